// Insert commands: the focus classes they act on, switching the insert mode
// by command, inserting the focused window's selection, and the command
// models (menu, accelerators, palette, update states).

#include "model/insert/insert_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/insert/add_file.h"
#include "model/insert/insert_commands_menu.h"
#include "model/insert/insert_commands_services.h"
#include "model/insert/insert_mode.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"

namespace {

// Windows are tokens; the fake knows each token's layout window.
class FakeCommandServices : public IInsertCommandServices {
public:
    uint32_t KeyboardFlags() override { return keyboard; }
    // A pointer without an entry in the map, null included, is answered with false and info stays
    // untouched. That is how the tests model a window outside the layout: notLayout_ is never
    // registered.
    bool FindLayoutWindow(void* window, LayoutWindowInfo* info) override {
        auto it = windows.find(window);
        if (it == windows.end()) return false;
        *info = it->second;
        return true;
    }
    ProjektInfo* GetMainPreviewProject() override { return mainPreview; }
    std::string GetSmartPreviewSource() override { return smartSource; }
    // The file is recorded before the answer is given, so an offer that is refused appears in
    // templateFiles just like an accepted one.
    bool InsertSourceIntoTemplate(const FileToAdd& file) override {
        templateFiles.push_back(file);
        return templateTakes;
    }
    void EndSmartPreviewInsert() override { ++smartPreviewEnds; }
    std::vector<std::string> GetExplorerSelectedFiles() override { return explorerFiles; }
    std::vector<ProjektInfo*> GetSelectedBinProjects() override { return binProjects; }
    void RefreshExplorerUsedMarks() override { ++explorerRefreshes; }
    void RecordFeatureUse(const char* section, const char* key) override {
        features.emplace_back(section, key);
    }
    // Plain pointer equality: while movingAlong is null, a null object would be reported as moving
    // along.
    bool IsMovingAlong(const PlayListEntry* ple) override { return ple == movingAlong; }
    // False means no dialog is open and leaves out unwritten, so the caller has to get its
    // settings block elsewhere.
    bool GetSettingsDialogBlock(ProgramSettings* out) override {
        if (!dialogOpen) return false;
        *out = dialogBlock;
        return true;
    }

    uint32_t keyboard = 0;
    std::map<void*, LayoutWindowInfo> windows;
    ProjektInfo* mainPreview = nullptr;
    std::string smartSource;
    bool templateTakes = false;
    std::vector<FileToAdd> templateFiles;
    int smartPreviewEnds = 0;
    std::vector<std::string> explorerFiles;
    std::vector<ProjektInfo*> binProjects;
    int explorerRefreshes = 0;
    std::vector<std::pair<std::string, std::string>> features;
    const PlayListEntry* movingAlong = nullptr;
    bool dialogOpen = false;
    // Value-initialised, so fields a test does not set are zero rather than garbage when the whole
    // block is copied out.
    ProgramSettings dialogBlock{};
};

class OptionWordServices : public load_test::RecordingLoadServices {
public:
    uint32_t ProgramOptionWord() override { return optionWord; }
    uint32_t optionWord = 0;
};

// A video of 1280x720 (16:9) for the one video project it knows.
class VideoFormatServices : public IMovieFormatServices {
public:
    // Projects other than the video get the base class's answer, so one test can hold a video with
    // a known format beside movies with the default handling.
    bool GetResolution(ProjektInfo* pi, int32_t& width, int32_t& height) override {
        if (pi != video) return IMovieFormatServices::GetResolution(pi, width, height);
        width = 1280;
        height = 720;
        return true;
    }
    double GetAspectRatio(ProjektInfo* pi) override {
        return pi == video ? 16.0 / 9.0 : IMovieFormatServices::GetAspectRatio(pi);
    }
    // Only counts the call and leaves the project's format alone. A movie that was "adjusted"
    // therefore still differs from the video, and a later insert cannot stay quiet merely because
    // the formats now match.
    void AdjustProjectVideoFormat(ProjektInfo*, int32_t, int32_t, double, double, uint32_t,
                                  uint32_t, int) override {
        ++adjusted;
    }
    ProjektInfo* video = nullptr;
    int adjusted = 0;
};

// Registers the fakes for each test and gives it a set of window tokens. Only the addresses of the
// int members matter, as map keys and as the window passed to OnFocusWindowChanged; their values
// are not used. The fakes are members of the fixture, so pointers registered to them must not
// outlive it.
class InsertCommandsTest : public load_test::AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        // Focus tracking is kept outside the fixture, so a previous class left from an earlier
        // test would otherwise decide what the arranger acts on here.
        ResetFocusTracking();
        SetInsertCommandServices(&services_);
        SetLoadFileServices(&options_);
        services_.windows[&explorer_] = {kLayoutKindExplorer, false, nullptr};
        services_.windows[&arranger_] = {kLayoutKindArranger, false, nullptr};
        services_.windows[&timeline_] = {kLayoutKindProjectWindow4096, false, nullptr};
        services_.windows[&bin_] = {kLayoutKindProjectBin, false, nullptr};
        services_.windows[&sidePreview_] = {kLayoutKindPreview, false, nullptr};
        services_.windows[&other_] = {77, false, nullptr};
    }
    // The fakes are unregistered while they still exist, and the focus history is cleared because
    // it may name a token or project of this test. The base fixture is taken down last, mirroring
    // SetUp.
    void TearDown() override {
        SetMovieFormatServices(nullptr);
        SetAppServices(nullptr);
        SetInsertCommandServices(nullptr);
        ResetFocusTracking();
        AddFileFixture::TearDown();
    }
    // The token is registered before the focus moves, so the lookup already finds the shown
    // project. To show another project, call this again: that replaces the map entry and reports
    // the focus anew.
    void FocusPreview(ProjektInfo* shown) {
        services_.windows[&mainPreview_] = {kLayoutKindPreview, true, shown};
        OnFocusWindowChanged(&mainPreview_);
    }
    // A project bin's own project holding one object.
    ProjektInfo* BinProject() {
        ProjektInfo* bin = MakeMovie("Bin.VIP", 1);
        if (bin == nullptr) return nullptr;
        // This flag sets the project apart from an ordinary movie such as movie_, whose preview
        // inserts nothing.
        bin->pi_VideoFlags |= PI_VIDEO_BIN;
        if (Place(bin, "Clip.wav", 0, 0, 3000) == nullptr) return nullptr;
        bin->pi_RangeInfo.ri_Left = 0;
        bin->pi_RangeInfo.ri_Right = 0;  // no range: the whole project
        return bin;
    }

    FakeCommandServices services_;
    OptionWordServices options_;
    app_test::AppWithMainFrame app_;
    VideoFormatServices format_;
    int explorer_ = 0, arranger_ = 0, timeline_ = 0, bin_ = 0, sidePreview_ = 0, mainPreview_ = 0,
        other_ = 0, notLayout_ = 0;
};

// The mode is the command minus 34558, for results up to 7: 34560 gives 2 and 34564 gives 6.
// Command 34566 is past the end and gives 0. Names exist only for modes 1 to 6, so 34565 has mode
// 7 but still reads MODE_UNKNOWN.
TEST(InsertModeCommands, CommandsMapToModesAndNames) {
    const struct {
        uint32_t command;
        int32_t mode;
        const char* name;
    } cases[] = {
        {34558, 0, "MODE_UNKNOWN"}, {34559, 1, "APPEND"},       {34560, 2, "INSERT"},
        {34561, 3, "INSERT_TRACK"}, {34562, 4, "INSERT_RANGE"}, {34563, 5, "REPLACE"},
        {34564, 6, "OVERWRITE"},    {34565, 7, "MODE_UNKNOWN"}, {34566, 0, "MODE_UNKNOWN"},
        {0, 0, "MODE_UNKNOWN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModeFromCommand(c.command), c.mode) << c.command;
        EXPECT_STREQ(InsertModeCommandName(c.command), c.name) << c.command;
    }
    // A second block of ids lies 635 above the first: 35194 - 635 = 34559 and 35204 - 635 = 34569.
    // The id just past the block, 35205, and ids already in the first block come back unchanged.
    EXPECT_EQ(NormalizeInsertModeCommand(35194), 34559u);
    EXPECT_EQ(NormalizeInsertModeCommand(35204), 34569u);
    EXPECT_EQ(NormalizeInsertModeCommand(35205), 35205u);
    EXPECT_EQ(NormalizeInsertModeCommand(34560), 34560u);
}

TEST_F(InsertCommandsTest, FocusClassesFollowTheLayoutWindows) {
    EXPECT_EQ(GetCurrentFocusClass(), kFocusNone);
    EXPECT_FALSE(IsInsertModeCommandEnabled());

    // The arranger without a focus history: nothing to act on.
    OnFocusWindowChanged(&arranger_);
    EXPECT_EQ(GetCurrentFocusClass(), kFocusProjectWindow);
    // A project window is a target, not a source, so the acting class is taken from the class
    // focused before it. With no earlier class there is none.
    EXPECT_EQ(GetActingFocusClass(), kFocusNone);
    EXPECT_FALSE(IsInsertModeCommandEnabled());

    OnFocusWindowChanged(&explorer_);
    EXPECT_EQ(GetCurrentFocusClass(), kFocusExplorer);
    EXPECT_TRUE(IsInsertModeCommandEnabled());
    OnFocusWindowChanged(&timeline_);
    EXPECT_EQ(GetPreviousFocusClass(), kFocusExplorer);
    EXPECT_EQ(GetActingFocusClass(), kFocusExplorer);
    EXPECT_TRUE(IsInsertModeCommandEnabled());
    // The same class again keeps the history.
    OnFocusWindowChanged(&arranger_);
    // Timeline and arranger share the project window class. If moving between them shifted the
    // history, the previous class would become the project window and the explorer's selection
    // would no longer be found.
    EXPECT_EQ(GetPreviousFocusClass(), kFocusExplorer);

    // A preview that is not the main preview, an unknown kind and a window
    // outside the layout all count as nothing.
    for (void* window : {static_cast<void*>(&sidePreview_), static_cast<void*>(&other_),
                         static_cast<void*>(&notLayout_), static_cast<void*>(nullptr)}) {
        // Going back to the explorer first gives each window the same starting point, with the
        // explorer as the class being left.
        OnFocusWindowChanged(&explorer_);
        OnFocusWindowChanged(window);
        EXPECT_EQ(GetCurrentFocusClass(), kFocusNone);
        EXPECT_EQ(GetPreviousFocusClass(), kFocusExplorer);
        // Unlike a project window, a focus that counts as nothing does not fall back to the
        // previous class, even though the explorer is still remembered there.
        EXPECT_FALSE(IsInsertModeCommandEnabled());
    }
    OnFocusWindowChanged(&bin_);
    EXPECT_EQ(GetCurrentFocusClass(), kFocusProjectBin);
    FocusPreview(movie_);
    EXPECT_EQ(GetCurrentFocusClass(), kFocusPreview);
}

TEST_F(InsertCommandsTest, AutomaticInsertWithArrangerFocusedAfterExplorerInsertsTheSelection) {
    // Starts from a mode other than Append, so the check after the command proves that the command
    // switched it.
    ASSERT_EQ(SetInsertMode(kInsertModeOverwrite), S_OK);
    const std::string wav = Wav("Song.wav");
    load_test::WriteBytes(TempPath("Collage.ctf"), "not a template");
    // One file that can be inserted and one that cannot: the single object expected below shows
    // that the bad file is skipped without failing the whole selection.
    services_.explorerFiles = {wav, TempPath("Collage.ctf")};
    OnFocusWindowChanged(&explorer_);
    OnFocusWindowChanged(&arranger_);

    EXPECT_TRUE(RunInsertModeCommand(34559));
    EXPECT_EQ(GetInsertMode(), kInsertModeAppend);
    ASSERT_EQ(ObjectCount(movie_), 1);
    PlayListEntry* placed = nullptr;
    // Looks through the tracks instead of assuming which one the insert chose. The count above is
    // 1, so the first object found is the only one.
    for (int32_t t = 0; t < kTrackCount && placed == nullptr; ++t)
        if (!Objects(movie_, t).empty()) placed = Objects(movie_, t)[0];
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(std::strstr(placed->ple_SourceFileName, "Song.wav"), nullptr);
    EXPECT_EQ(services_.features,
              (std::vector<std::pair<std::string, std::string>>{{"ARRANGER_ACTIONS", "APPEND"}}));
    // One refresh for the whole selection of two files.
    EXPECT_EQ(services_.explorerRefreshes, 1);
}

TEST_F(InsertCommandsTest, NothingFocusedOrNothingSelectedInsertsNothing) {
    const Unchanged before = Observe(movie_);
    // The mode still changes and the use is counted.
    EXPECT_FALSE(RunInsertModeCommand(34564));
    EXPECT_EQ(GetInsertMode(), kInsertModeOverwrite);
    ASSERT_EQ(services_.features.size(), 1u);
    EXPECT_EQ(services_.features[0].second, "OVERWRITE");

    // An explorer selection of files that cannot be inserted.
    load_test::WriteBytes(TempPath("Movie.edl"), "edl");
    services_.explorerFiles = {TempPath("Movie.edl")};
    OnFocusWindowChanged(&explorer_);
    EXPECT_FALSE(RunInsertModeCommand(35194));  // stands for "Automatically insert"
    EXPECT_EQ(services_.features.back().second, "APPEND");
    EXPECT_EQ(GetInsertMode(), kInsertModeAppend);
    // The project bin with nothing selected.
    OnFocusWindowChanged(&bin_);
    EXPECT_FALSE(InsertFocusedSelection());
    EXPECT_EQ(Observe(movie_), before);
    // The marks are refreshed only after something was inserted; neither the unusable file nor the
    // empty bin selection causes it.
    EXPECT_EQ(services_.explorerRefreshes, 0);
}

TEST_F(InsertCommandsTest, ProjectBinSelectionAndBinPreviewAreInsertedAsProjects) {
    SetInsertMode(kInsertModeAppend);
    ASSERT_EQ(GetInsertMode(), kInsertModeAppend);
    ProjektInfo* bin = BinProject();
    ASSERT_NE(bin, nullptr);
    services_.binProjects = {bin};
    OnFocusWindowChanged(&bin_);
    OnFocusWindowChanged(&arranger_);
    EXPECT_TRUE(InsertFocusedSelection());
    // Append into an empty movie starts at 0, so the bin's object keeps its span. The next insert
    // starts where this one ends, giving 3000 to 6000.
    EXPECT_EQ(Spans(movie_, 0), (std::vector<std::pair<int32_t, int32_t>>{{0, 3000}}));

    // The main preview shows the bin's project: it is inserted once more.
    FocusPreview(bin);
    EXPECT_TRUE(InsertFocusedSelection());
    EXPECT_EQ(Spans(movie_, 0),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 3000}, {3000, 6000}}));
    // The bin keeps its object: inserting a project copies its content and does not move it.
    EXPECT_EQ(ObjectCount(bin), 1);

    // A preview of an ordinary movie inserts nothing.
    FocusPreview(movie_);
    EXPECT_FALSE(InsertFocusedSelection());
    const std::vector<ProjektInfo*> none;
    EXPECT_FALSE(InsertProjects(none, movie_, 0, 0, 0));
}

TEST_F(InsertCommandsTest, FirstVideoIntoAMovieWithoutVideoOffersItsFormatOnce) {
    VideoFormatServices& format = format_;
    SetAppServices(&app_);
    SetMovieFormatServices(&format_);
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("video", folder.c_str(), SI_FLAG_VIDEO, 1, 100000);
    format.video = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(format.video, nullptr);
    ProjektInfo* bin = MakeMovie("Videos.VIP", 1);
    ASSERT_NE(bin, nullptr);
    PlayListEntry* clip = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(clip, nullptr);
    clip->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&format.video->pi_SampleInfoList));
    clip->ple_Projekt = format.video;
    // All end fields get the same value, so the clip is 3000 long with no trimmed end, well inside
    // the 100000 samples of its source.
    clip->ple_EndZeit = clip->ple_TempEndZeit = clip->ple_EndSample = clip->ple_OrigEndSample =
        3000;
    InsertObjectSorted(clip, GetTrack(bin, 0), true);
    bin->pi_RangeInfo.ri_Left = 0;
    bin->pi_RangeInfo.ri_Right = 0;
    // 720x576 at 4:3 differs from the video's 1280x720 at 16:9, which gives the insert a reason to
    // offer the new format.
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;

    requesters_.Script(RequesterAction::Press(1));  // "Adjust"
    ProjektInfo* const projects[] = {bin};
    // No target project and positions of -1 leave the choice to the insert; the check on movie_
    // below shows that it picks the current movie.
    EXPECT_TRUE(InsertProjects(projects, nullptr, -1, -1, 0));
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(format.adjusted, 1);
    ASSERT_NE(FindFirstVideoFileObject(movie_), nullptr);
    // The movie has its video now: nothing is offered again.
    EXPECT_TRUE(InsertProjects(projects, nullptr, -1, -1, 0));
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(format.adjusted, 1);
}

TEST_F(InsertCommandsTest, PreviewOfAProjectNoLongerLoadedFallsBackToTheMainPreview) {
    ProjektInfo* bin = BinProject();
    ASSERT_NE(bin, nullptr);
    ProjektInfo* gone = MakeMovie("Gone.VIP", 1);
    ASSERT_NE(gone, nullptr);
    FocusPreview(gone);
    // The focus was on a preview of this project, so the remembered pointer now names a freed
    // record. The insert must notice that without reading through it and use mainPreview, whose
    // one object ends up in the movie.
    DeleteProjekt(gone);
    services_.mainPreview = bin;
    EXPECT_TRUE(InsertPreviewProject());
    EXPECT_EQ(ObjectCount(movie_), 1);
}

TEST_F(InsertCommandsTest, SmartPreviewSourceGoesToTheTemplateOrTheInsertMode) {
    ProjektInfo* smart = MakeMovie("smart.prv", 1);
    ASSERT_NE(smart, nullptr);
    SetCursorEntry(smart, nullptr, MARKER_START, 1000, 0);
    SetCursorEntry(smart, nullptr, MARKER_END, 4000, 0);
    // The range is read back from the cursors, so the checks below compare with what the project
    // reports and not with the numbers passed in.
    const int32_t start = GetStartCursorPos(smart);
    const int32_t end = GetEndCursorPos(smart);
    ASSERT_LT(start, end);

    // No source: nothing.
    FocusPreview(smart);
    EXPECT_FALSE(InsertFocusedSelection());
    EXPECT_TRUE(services_.templateFiles.empty());

    services_.smartSource = Wav("Source.wav", load_test::WavSpec{.frames = 20000});
    services_.templateTakes = true;
    EXPECT_TRUE(InsertFocusedSelection());
    ASSERT_EQ(services_.templateFiles.size(), 1u);
    EXPECT_EQ(services_.templateFiles[0].path, services_.smartSource);
    EXPECT_EQ(services_.templateFiles[0].start, start);
    EXPECT_EQ(services_.templateFiles[0].end, end);
    EXPECT_EQ(services_.smartPreviewEnds, 1);
    // Once the template takes the source, the insert mode is not used as well, so the movie stays
    // empty.
    EXPECT_EQ(ObjectCount(movie_), 0);

    // The template does not take it: the current insert mode adds the range.
    services_.templateTakes = false;
    SetInsertMode(kInsertModeAppend);
    ASSERT_EQ(GetInsertMode(), kInsertModeAppend);
    // The preview insert is ended on this path too, which brings the count to 2.
    EXPECT_TRUE(InsertSmartPreviewSource(smart, nullptr, -1, -1, 0));
    EXPECT_EQ(services_.smartPreviewEnds, 2);
    ASSERT_EQ(ObjectCount(movie_), 1);
    // Only the smart preview project offers its source.
    EXPECT_FALSE(InsertSmartPreviewSource(movie_, nullptr, -1, -1, 0));
}

TEST_F(InsertCommandsTest, SimpleInterfaceHidesUnselectedObjectsThatDoNotMoveAlong) {
    PlayListEntry* placed = Place(movie_, "A.wav", 0, 0, 1000);
    ASSERT_NE(placed, nullptr);
    // Cleared explicitly so that selection cannot be what makes the object usable in the checks
    // that follow.
    placed->ple_Flags &= ~PLE_SELECTED;
    EXPECT_FALSE(IsInterfaceSwitchSet());
    EXPECT_TRUE(IsObjectUsableInInterface(placed));
    options_.optionWord = kOptionInterfaceSwitch;
    EXPECT_TRUE(IsInterfaceSwitchSet());
    EXPECT_FALSE(IsObjectUsableInInterface(placed));
    services_.movingAlong = placed;
    EXPECT_TRUE(IsObjectUsableInInterface(placed));
    services_.movingAlong = nullptr;
    placed->ple_Flags |= PLE_SELECTED;
    EXPECT_TRUE(IsObjectUsableInInterface(placed));
    // Here movingAlong is null again, so the fake would say yes to a null object. The false answer
    // must come from a null check made before the services are asked.
    EXPECT_FALSE(IsObjectUsableInInterface(nullptr));
}

TEST_F(InsertCommandsTest, SettingsBlockComesFromTheOpenDialogElseTheDefaults) {
    ProgramSettings defaults{};
    SetProgramSettingsDefaults(defaults, IsNtscCountry());
    EXPECT_EQ(GetProgramSettingsBlock().TrackNumber, defaults.TrackNumber);
    EXPECT_EQ(GetProgramSettingsBlock().FrameRate, defaults.FrameRate);
    services_.dialogOpen = true;
    // Five more than the default makes the two sources distinguishable; with equal values the test
    // would pass whichever block was returned.
    services_.dialogBlock.TrackNumber = defaults.TrackNumber + 5;
    EXPECT_EQ(GetProgramSettingsBlock().TrackNumber, defaults.TrackNumber + 5);
}

TEST_F(InsertCommandsTest, MenuAcceleratorsAndPaletteCarryTheModeCommands) {
    const std::vector<CommandItem> menu = InsertMenuItems();
    ASSERT_EQ(menu.size(), 6u);
    for (size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].id, 34559u + i);
    EXPECT_STREQ(menu[0].text, "Automatically insert");
    EXPECT_STREQ(menu[5].text, "Overwrite");

    const std::vector<CommandAccelerator> keys = InsertModeAccelerators();
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].key, '1');
    EXPECT_EQ(keys[5].key, '6');
    // The digit equals the mode: key 6 carries 34564, and 34564 - 34558 = 6.
    EXPECT_EQ(keys[5].command, 34564u);
    EXPECT_EQ(keys[2].modifiers, kAccelAlt | kAccelShift);

    // The palette's extra buttons select no mode.
    int selecting = 0;
    for (const CommandItem& button : ModePaletteButtons()) {
        if (ModeFromCommand(button.id) != 0) ++selecting;
        if (std::strncmp(button.text, "Mode ", 5) == 0) {
            EXPECT_EQ(ModeFromCommand(button.id), 0) << button.text;
        }
    }
    // Exactly one button for each of the six modes' worth of commands; a button that lost its
    // command or an extra one that gained a mode would change the count.
    EXPECT_EQ(selecting, 6);
}

TEST_F(InsertCommandsTest, CommandStateFollowsFocusAndCurrentMode) {
    ASSERT_EQ(SetInsertMode(kInsertModeInsert), S_OK);
    CommandState s = GetInsertModeCommandState(34560, false);
    // Enabled and checked are independent: without a focused source the command is disabled, yet
    // it still shows the current mode.
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(s.checked);
    OnFocusWindowChanged(&explorer_);
    s = GetInsertModeCommandState(35195, false);  // stands for 34560
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(s.checked);
    s = GetInsertModeCommandState(34559, false);
    EXPECT_FALSE(s.checked);
    EXPECT_TRUE(s.shown);
    // In a draw-mode window a mode button is shown only while its mode is current.
    EXPECT_TRUE(GetInsertModeCommandState(34560, true).shown);
    EXPECT_FALSE(GetInsertModeCommandState(34559, true).shown);
    EXPECT_FALSE(GetInsertModeCommandState(34559, true).checked);
}

}  // namespace
