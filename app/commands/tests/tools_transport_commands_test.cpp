// The document's tool, assistant and transport commands through the
// document's command table on real movies of the model: the online export entries opened through a recording launcher (only web
// addresses), Add track at the track limit, switching between shown movies,
// the dynamic effects dialog's message, the configured creation link, and
// the render measurement timed on the virtual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <deque>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/commands/tools_transport_commands.h"
#include "app/commands/tools_transport_services.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/discs/disc_split.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/track_insert.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace tools_transport_commands_test {

using document_command_test::RecordingCmdUI;

// Stands in for the program's side of the tool commands. Each override either answers from a
// public field the test sets beforehand or appends its arguments to a list the test reads
// afterwards, so a test sets fields, runs a command and compares the lists. With the default
// values no assistant runs and no upload is possible, while launching and rendering succeed.
class RecordingTools : public IToolsTransportServices {
public:
    bool RunSoundtrackAssistant(ProjektInfo*) override { return assistantRuns; }
    bool RunArrangementAssistant(ProjektInfo*) override { return assistantRuns; }
    // Hands the track out once: the field is cleared before returning, so a second request gets
    // null unless the test sets it again.
    SampleInfo* TakeRememberedEffectsTrack(ProjektInfo*) override {
        SampleInfo* t = remembered;
        remembered = nullptr;
        return t;
    }
    bool OpenTrackDynamicEffects(ProjektInfo*, SampleInfo*, const std::string& caption) override {
        captions.push_back(caption);
        return true;
    }
    bool UploadOnlineEntry(ProjektInfo*, const OnlineExportEntry& entry) override {
        uploads.push_back(entry.kind);
        return true;
    }
    bool CanUploadOnlineEntry(ProjektInfo*, const OnlineExportEntry&) override { return canUpload; }
    // The argument vector is logged before the answer is given, so a launch that reports failure
    // through launchWorks still counts as an attempt in the list.
    bool OpenUrlOrDocument(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return launchWorks;
    }
    // The position is logged and the clock moved on even when canRender is false, so a failed
    // first frame still leaves one entry. Moving the clock by frameMs is what gives a frame its
    // duration: 1000 frames of 40 ms make 40000 ms.
    bool RenderFrameForMeasurement(ProjektInfo*, int32_t position) override {
        positions.push_back(position);
        plat::clock::Advance(frameMs);
        return canRender;
    }
    // Escape counts as held once the number of rendered positions reaches escapeAfter; 0 means it
    // is never held. The count comes from the positions list, so a test that measures twice must
    // clear that list in between.
    bool IsEscapeHeld() override { return escapeAfter > 0 && static_cast<int>(positions.size()) >= escapeAfter; }
    // Answers with the scripted paths from front to back; an empty path, given once the script is
    // used up, plays the part of a cancelled dialog. The log joins title, filter and file name
    // with bars and leaves out the third argument. The filter contains bars of its own, so the
    // expected strings show several in a row.
    std::string ChooseWaveExportFile(const std::string& title, const std::string& filter, const std::string&,
                                     const std::string& fileName) override {
        dialogs.push_back(title + "|" + filter + "|" + fileName);
        if (chosenFiles.empty()) return {};
        std::string path = chosenFiles.front();
        chosenFiles.erase(chosenFiles.begin());
        return path;
    }
    bool HandOverExportedWave(const std::string& path) override {
        handedOver.push_back(path);
        return true;
    }
    // Only this one section and key pair has a configurable answer; any other setting reads as
    // empty.
    std::string InstallationText(const char* section, const char* key) override {
        return std::string(section) == "Web" && std::string(key) == "CreationLogo" ? creationLink : "";
    }

    bool assistantRuns = false;
    bool canUpload = false;
    bool launchWorks = true;
    bool canRender = true;
    // Milliseconds the virtual clock advances for each rendered frame.
    DWORD frameMs = 40;
    int escapeAfter = 0;
    SampleInfo* remembered = nullptr;
    std::string creationLink;
    std::vector<std::string> captions;
    std::vector<int> uploads;
    std::vector<std::vector<std::string>> launched;
    std::vector<int32_t> positions;
    std::vector<std::string> chosenFiles;
    std::vector<std::string> dialogs;
    std::vector<std::string> handedOver;
};

// Notes which frame windows were asked to the front, in order, so a switch between movies can be
// checked without real windows.
class RecordingLookup : public IProjectLookupServices {
public:
    void ActivateFrameWindow(void* frame, bool) override { activated.push_back(frame); }
    std::vector<void*> activated;
};

// Installs the recorders as the program's services around each test. The services are registered
// by address and the recorders are members of the fixture, so they must be unregistered before the
// fixture goes away. The online export entries are cleared on both sides because the commands read
// them from shared state.
class ToolsTransport : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetAppServices(&app_);
        SetToolsTransportServices(&tools_);
        SetProjectLookupServices(&lookup_);
        ClearOnlineExportEntries();
        drainKeys();
    }
    void TearDown() override {
        drainKeys();
        ClearOnlineExportEntries();
        SetProjectLookupServices(nullptr);
        SetToolsTransportServices(nullptr);
        SetAppServices(nullptr);
        // The view and frame pointers lead into arrays of this fixture, so they are taken off the
        // projects before the base class tears down.
        for (ProjektInfo* pi : shown_) pi->pi_View = pi->pi_FrameWnd = nullptr;
        ObjectFixture::TearDown();
    }
    // Removes any queued keyboard message, so that a key left by one test cannot reach the next.
    // The loop has no body because PM_REMOVE already does the work.
    static void drainKeys() {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
    }
    bool Command(UINT id, ProjektInfo* pi) { return document_command_test::RunCommand(id, pi); }
    RecordingCmdUI Update(UINT id, ProjektInfo* pi) { return document_command_test::RunUpdate(id, pi); }
    // Makes a project count as shown by giving it a view and a frame. Only the distinct, non-null
    // addresses matter, not the integers behind them. The tag must be 0 to 2, the size of the
    // arrays, and should differ per project so that the activated frames can be told apart.
    void Show(ProjektInfo* pi, int frameTag) {
        pi->pi_View = &views_[frameTag];
        pi->pi_FrameWnd = &frames_[frameTag];
        shown_.push_back(pi);
    }
    int32_t Tracks(ProjektInfo* pi) {
        int32_t n = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) ++n;
        return n;
    }
    spindo_test::FakePlayback playback_;
    FakeAppServices app_;
    RecordingTools tools_;
    RecordingLookup lookup_;
    int views_[3] = {};
    int frames_[3] = {};
    std::vector<ProjektInfo*> shown_;
};

// --- online export entries --------------------------------------------------

TEST(OnlineLinks, OnlyWebAddressesWithAHostCount) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/news?id=4", true},
        {"HTTP://example.org", true},
        {"file:///bin/sh", false},
        {"/bin/sh", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--x", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(IsWebAddress(text), ok) << text;
    // This address is well formed but 1120 characters long (20 for the start plus 1100), so it is
    // refused for its length alone.
    EXPECT_FALSE(IsWebAddress("https://example.org/" + std::string(1100, 'a')));
}

TEST(OnlineLinks, TheDefaultLauncherStartsOnlyTheDesktopOpenerWithOneArgument) {
    // The interface's own base methods are the default services. The launcher must refuse a
    // different program, a third argument and an empty vector, the last without reading an element
    // that is not there.
    IToolsTransportServices defaults;
    EXPECT_FALSE(defaults.OpenUrlOrDocument({"/bin/sh", "-c", "true"}));
    EXPECT_FALSE(defaults.OpenUrlOrDocument({"xdg-open", "https://example.org", "--extra"}));
    EXPECT_FALSE(defaults.OpenUrlOrDocument({}));
    EXPECT_FALSE(defaults.RunSoundtrackAssistant(nullptr));
    EXPECT_FALSE(defaults.RenderFrameForMeasurement(nullptr, 0));
}

// The desktop opener found along PATH is started with the address as its one
// argument and no shell between; its exit code decides the answer.
TEST(OnlineLinks, TheDefaultLauncherRunsTheDesktopOpenerFromPathAndTakesItsExitCode) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path bin =
        std::filesystem::temp_directory_path() / ("vidcraft-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(bin);
    const std::string out = (bin / "args.txt").string();
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out
                                   << "'\n[ \"$1\" = https://example.org/fail ] && exit 4\nexit 0\n";
    // Without the execute permission the script could not be started from PATH.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    // The temporary directory is then put in front, so the script is found before a real opener.
    const std::string saved = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);

    IToolsTransportServices defaults;
    // The semicolon and the $(x) would be acted on by a shell. Finding them unchanged in the
    // output file, with a count of 1, shows that the address travelled as a single plain argument.
    const std::string address = "https://example.org/a;touch$(x)";
    EXPECT_TRUE(defaults.OpenUrlOrDocument({"xdg-open", address}));
    // Reading the file right after the call relies on the launcher waiting for the opener to end,
    // which it must do anyway to know the exit code.
    std::ifstream in(out);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "1|" + address);
    EXPECT_FALSE(defaults.OpenUrlOrDocument({"xdg-open", "https://example.org/fail"}));
    EXPECT_FALSE(defaults.OpenUrlOrDocument({"xdg-open", "javascript:alert(1)"}));  // refused, not started

    ::setenv("PATH", saved.c_str(), 1);
    // The error code overload keeps a failed cleanup from throwing and failing the test.
    std::error_code ignored;
    std::filesystem::remove_all(bin, ignored);
}

TEST_F(ToolsTransport, ANetworkLinkOpensAsAnArgvAndALocalProgramIsRefused) {
    // Both entries are web links and differ only in the address, so the different outcome below
    // comes from the address check and not from the kind of entry.
    SetOnlineExportEntry(7430, {1, 0, kOnlineServiceWebLink, "https://example.org/news/1"});
    SetOnlineExportEntry(7431, {1, 0, kOnlineServiceWebLink, "file:///bin/sh"});

    EXPECT_TRUE(Command(7430, movie_));
    ASSERT_EQ(tools_.launched.size(), 1u);
    EXPECT_EQ(tools_.launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/news/1"}));
    EXPECT_EQ(Update(7430, movie_).enabled, 1);

    // The command still returns true: it was handled, even though the address was refused. The
    // unchanged list is what shows that nothing started.
    EXPECT_TRUE(Command(7431, movie_));
    EXPECT_EQ(tools_.launched.size(), 1u);  // nothing started
    EXPECT_TRUE(tools_.uploads.empty());

    EXPECT_TRUE(Command(7440, movie_));  // no entry: nothing
    // Here -1 means that the update handler left the entry's state untouched, as opposed to 0 for
    // disabled and 1 for enabled.
    EXPECT_EQ(Update(7440, movie_).enabled, -1);
    EXPECT_TRUE(tools_.launched.size() == 1u && tools_.uploads.empty());
}

TEST_F(ToolsTransport, UploadEntriesGoToTheUploadsByKind) {
    // The first number is the kind, which the recorder logs. Kind 3 is a known upload; kind 9 is
    // not, so its update state stays untouched and its command uploads nothing, even while uploads
    // are possible.
    SetOnlineExportEntry(7426, {3, 7, 2, "Album"});
    SetOnlineExportEntry(7427, {9, 7, 2, "Unknown"});
    EXPECT_EQ(Update(7426, movie_).enabled, 0);
    tools_.canUpload = true;
    EXPECT_EQ(Update(7426, movie_).enabled, 1);
    EXPECT_EQ(Update(7427, movie_).enabled, -1);
    Command(7426, movie_);
    Command(7427, movie_);
    EXPECT_EQ(tools_.uploads, std::vector<int>{3});
    EXPECT_TRUE(tools_.launched.empty());
}

// --- tracks and movies ------------------------------------------------------

TEST_F(ToolsTransport, AddTrackAppendsOneTrackUntilTheMovieHas99) {
    const int32_t before = Tracks(movie_);
    EXPECT_TRUE(Command(33302, movie_));
    EXPECT_EQ(Tracks(movie_), before + 1);

    // Fills the movie exactly to the limit in one step, whatever number of tracks it began with;
    // the next line confirms this before the command is tried at the limit.
    InsertTracks(movie_, kMaxMovieTracks - Tracks(movie_), kInsertTracksAppend, 0);
    ASSERT_EQ(Tracks(movie_), kMaxMovieTracks);
    EXPECT_TRUE(Command(33302, movie_));
    EXPECT_EQ(Tracks(movie_), kMaxMovieTracks);

    // The media project keeps its single track: the command is handled but adds nothing outside a
    // movie.
    EXPECT_TRUE(Command(33302, media_));  // not a movie
    EXPECT_EQ(Tracks(media_), 1);
}

TEST_F(ToolsTransport, NextAndPreviousMovieNeedAnotherShownMovie) {
    // With a single shown movie there is nowhere to go in either direction, so both entries are
    // disabled.
    Show(movie_, 0);
    EXPECT_EQ(Update(35288, movie_).enabled, 0);
    EXPECT_EQ(Update(35289, movie_).enabled, 0);  // the media project is not shown

    ProjektParams p = VirtualParams("Second");
    ProjektInfo* second = CreateProjekt(&p, 0);
    ASSERT_NE(second, nullptr);
    Show(second, 1);
    // The order does not wrap around: the first movie has only a next one (35289) and the second
    // only a previous one (35288).
    EXPECT_EQ(Update(35289, movie_).enabled, 1);
    EXPECT_EQ(Update(35288, movie_).enabled, 0);
    EXPECT_EQ(Update(35288, second).enabled, 1);
    EXPECT_EQ(Update(35289, second).enabled, 0);

    EXPECT_TRUE(Command(35289, movie_));
    EXPECT_TRUE(Command(35288, second));
    // The activated frames are compared in the order of the two commands: first the second
    // movie's, then the first one's.
    EXPECT_EQ(lookup_.activated, (std::vector<void*>{second->pi_FrameWnd, movie_->pi_FrameWnd}));
}

TEST_F(ToolsTransport, TheStartMarkerStepsByAFrameOrAPixelWhileNothingPlays) {
    const double frame = GetStepLength(movie_, 2);
    ASSERT_GT(frame, 1.0);
    // A frame's length may be fractional, so the start is 46 whole frames cut down to an integer.
    // The expected result is 47 frames cut down once, not the old position plus a rounded length,
    // which could be one off.
    const int32_t start = static_cast<int32_t>(46 * frame);  // on a frame
    ASSERT_NE(SetCursorEntry(movie_, "START", MARKER_START, start, 0), nullptr);
    EXPECT_TRUE(Command(33375, movie_));
    const int32_t afterFrame = GetStartCursorPos(movie_);
    EXPECT_EQ(afterFrame, static_cast<int32_t>(47 * frame));

    // While the movie plays the command is still handled, but the marker must stay where it was.
    playback_.playing = movie_;
    EXPECT_TRUE(Command(33375, movie_));
    EXPECT_EQ(GetStartCursorPos(movie_), afterFrame);
    playback_.playing = nullptr;

    // The width of a pixel step is not fixed here; the test only asks that the marker moves
    // forward and that the opposite command brings it back to exactly the same position.
    EXPECT_TRUE(Command(33379, movie_));
    const int32_t afterPixel = GetStartCursorPos(movie_);
    EXPECT_GT(afterPixel, afterFrame);
    EXPECT_TRUE(Command(33382, movie_));
    EXPECT_EQ(GetStartCursorPos(movie_), afterFrame);
}

// The disc authoring side for one movie of 1500 MB: it is cut onto three CDs.
class RecordingDiscHost : public IDiscSplitHost {
public:
    explicit RecordingDiscHost(ProjektInfo* movie) : movie_(movie) {}
    // Sizes are in bytes: a shift by 20 turns megabytes into bytes. The given movie has 1500 MB
    // and any other project, such as a part created during the split, has 500 MB.
    int64_t EstimateMovieSize(ProjektInfo* movie) override {
        return movie == movie_ ? int64_t{1500} << 20 : int64_t{500} << 20;
    }
    int32_t FirstObjectStart(ProjektInfo*) override { return 0; }
    int32_t LastObjectEnd(ProjektInfo*) override { return 1500000; }
    int32_t SnapToGrid(ProjektInfo*, int32_t position) override { return position; }
    ProjektInfo* CreatePartProject(ProjektInfo*, int32_t, int32_t) override {
        // The parts live in a deque because adding at its end leaves the addresses of earlier
        // elements valid, and the caller is given such an address.
        parts.push_back(ProjektInfo{});
        return &parts.back();
    }
    void PrepareNewPart(ProjektInfo*) override {}
    ProjektInfo* CurrentMovie() override { return movie_; }
    void SetExclusionOnOtherMovies(ProjektInfo*, bool) override {}
    void ClearExclusionOnAllMovies() override {}
    void SetMovieFileName(ProjektInfo*, const std::string& name) override { names.push_back(name); }
    void SetStartAndEndMarkers(ProjektInfo*) override {}
    void SetDiscProjectFileName(const std::string&) override {}
    void ShowDiscPage(ProjektInfo*) override { ++pagesShown; }
    bool SaveDiscProject() override { return true; }
    // The base name of this path reappears in the movie names: "Trip.MVP" leads to
    // "Trip_disc1.ZUZ".
    std::string DiscProjectPath() override { return "/discs/Trip.MVP"; }
    void ReloadDiscProject(const std::string&) override { ++reloads; }

    ProjektInfo* movie_;
    std::deque<ProjektInfo> parts;
    std::vector<std::string> names;
    int pagesShown = 0;
    int reloads = 0;
};

TEST_F(ToolsTransport, SplittingOntoCdsCutsTheMovieQuietlyOrWithEachDiscsPage) {
    // No host is set yet, so the command can only report this; one message box is expected.
    EXPECT_TRUE(Command(33600, movie_));  // no disc authoring: said so
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("not available"), std::string::npos);

    for (UINT id : {33600u, 33601u}) {
        SCOPED_TRACE(id);
        RecordingDiscHost host(movie_);
        SetDiscSplitHost(&host);
        EXPECT_TRUE(Command(id, movie_));
        // Taken away before the checks: the host is local to this round of the loop, and a failing
        // ASSERT leaves the function at once, which would keep a pointer to a dead object
        // registered.
        SetDiscSplitHost(nullptr);
        EXPECT_EQ(host.parts.size(), 1u);  // the 500 MB left over fit on the second CD
        ASSERT_FALSE(host.names.empty());
        EXPECT_EQ(host.names[0], "Trip_disc1.ZUZ");
        EXPECT_EQ(host.reloads, 1);
        // Compares two truth values, so it checks both ways: 33601 must show at least one disc
        // page and 33600 none at all.
        EXPECT_EQ(host.pagesShown > 0, id == 33601u);
    }
}

// --- dialogs, links and assistants -------------------------------------------

TEST_F(ToolsTransport, DynamicEffectsNamesTheObjectsTrackElseTheRememberedOneElseSaysWhy) {
    // Neither a selected object nor a remembered track exists yet, so the command ends in the
    // message and opens no dialog.
    EXPECT_TRUE(Command(34182, movie_));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadMessageText(kStringNoTrackForDynamicEffects));
    EXPECT_TRUE(tools_.captions.empty());

    tools_.remembered = track_;
    EXPECT_TRUE(Command(34182, movie_));
    EXPECT_EQ(tools_.captions, std::vector<std::string>{"Dynamic Effects: Track 1"});
    EXPECT_EQ(tools_.remembered, nullptr);  // forgotten once taken

    PlayListEntry* object = AddObject(0, 1000, 0);
    ASSERT_NE(object, nullptr);
    object->ple_Flags |= PLE_SELECTED;
    // The caption's number comes from the track's present place in the movie: a new track on top
    // moves the object's track from 1 to 2, and the caption has to follow.
    InsertTracks(movie_, 1, kInsertTracksAtTop, 0);  // the object's track is now the second
    EXPECT_TRUE(Command(34182, movie_));
    EXPECT_EQ(tools_.captions.back(), "Dynamic Effects: Track 2");
    EXPECT_EQ(boxes_.texts.size(), 1u);
}

TEST_F(ToolsTransport, TheCreationLinkOpensWhenConfiguredAndAFailureIsTold) {
    EXPECT_TRUE(Command(34731, movie_));  // not configured: nothing
    // The text "notfound" is treated like a missing setting, so there is neither a launch nor a
    // message.
    tools_.creationLink = "notfound";
    EXPECT_TRUE(Command(34731, movie_));
    EXPECT_TRUE(tools_.launched.empty());
    EXPECT_TRUE(boxes_.texts.empty());

    tools_.creationLink = "/usr/share/doc/vidcraft/logo.pdf";  // a settings link may name a document
    EXPECT_TRUE(Command(34731, movie_));
    ASSERT_EQ(tools_.launched.size(), 1u);
    // Element 0 of the argument vector is the program, so the link itself is element 1.
    EXPECT_EQ(tools_.launched[0][1], tools_.creationLink);
    EXPECT_TRUE(boxes_.texts.empty());

    tools_.launchWorks = false;
    EXPECT_TRUE(Command(34731, movie_));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadMessageText(kStringLinkFailed));
}

TEST_F(ToolsTransport, TheMessagesWithoutProgramTextHaveWordingOfTheirOwn) {
    for (long id : {kStringNoTrackForDynamicEffects, kStringLinkFailed}) {
        // Other tests compare a message box with this same lookup and would also pass if both were
        // empty. Here the text must be longer than 20 characters and free of a percent sign, so no
        // unfilled placeholder reaches the user.
        const std::string text = LoadMessageText(id);
        EXPECT_GT(text.size(), 20u) << id;
        EXPECT_EQ(text.find('%'), std::string::npos) << id;
    }
}

TEST_F(ToolsTransport, AnAssistantCountsItsUseOnlyWhenItRan) {
    // The counts outlive a single command, so they are set back to zero before exact numbers are
    // expected.
    vidcraft::ResetFeatureUseStatistics();
    EXPECT_TRUE(Command(34750, movie_));
    EXPECT_TRUE(Command(34178, movie_));
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "Scorebuilder_BUTTON"), 0);
    tools_.assistantRuns = true;
    EXPECT_TRUE(Command(34750, movie_));
    EXPECT_TRUE(Command(34178, movie_));
    // The count is 1 although the command ran twice, because the first run was refused by the
    // recorder.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "Scorebuilder_BUTTON"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "UseVideoStyleWizard_BUTTON"), 1);

    // The soundtrack assistant works on the plain timeline: another draw mode goes back to it,
    // and the markers are drawn again.
    movie_->pi_DrawMode = 1;
    // Taken as a baseline because the earlier commands may have redrawn markers already; only the
    // one extra redraw matters.
    const int markerRedraws = arranger_.markerRedraws;
    EXPECT_TRUE(Command(34750, movie_));
    EXPECT_EQ(arranger_.markerRedraws, markerRedraws + 1);
}

// --- the movie's sound as a wave file --------------------------------------

std::string ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty string, and the empty braces stand for the
    // end-of-stream iterator.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The arrangement mixer of these tests: every sample 1000.
struct ConstantMixer final : IArrangementMixer {
    // Fills one value per sample and channel but moves the position by samples only: 100 samples
    // in stereo are 200 values and a step of 100. Without that step the mixdown would not get
    // ahead.
    bool MixIntoPlayBuffer(PlayUnit* pu) override {
        for (int64_t i = 0; i < pu->pu_BufferSamples * pu->pu_Channels; ++i) pu->pu_TrackMix[static_cast<size_t>(i)] = 1000;
        pu->pu_Position += pu->pu_BufferSamples;
        return true;
    }
};

class MovieSoundExport : public ToolsTransport {
protected:
    // The play engine is prepared after the base fixture and reset before it, so it only exists
    // while the services and the movie do.
    void SetUp() override {
        ToolsTransport::SetUp();
        play_test::PreparePlayEngineForTest();
        SetArrangementMixer(&mixer_);
    }
    ConstantMixer mixer_;
    void TearDown() override {
        play_test::ResetPlayEngineAfterTest();
        ToolsTransport::TearDown();
    }
};

TEST_F(MovieSoundExport, TheMixdownIsWrittenAfterTheOverwriteQuestionAndCancelChangesNothing) {
    // The movie's file name supplies the suggestion in the dialog: "Trip.ZUZ" becomes "Trip.wav".
    std::strcpy(movie_->pi_FileName, "Trip.ZUZ");
    movie_->pi_Size = 22050;
    const std::string taken = TempPath("taken.wav");
    std::ofstream(taken) << "keep";
    const std::string fresh = TempPath("Trip.wav");
    // The taken file: Cancel at the question shows the dialog again; then a fresh name.
    requesters_.Script(RequesterAction::Escape());
    tools_.chosenFiles = {taken, fresh};
    EXPECT_TRUE(Command(34169, movie_));
    ASSERT_EQ(tools_.dialogs.size(), 2u);
    EXPECT_EQ(tools_.dialogs[0], "Export movie...|Wave files (*.wav)|*.wav|All files (*.*)|*.*|||Trip.wav");
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_NE(requesters_.Shown()[0].text.find(taken), std::string::npos);
    EXPECT_EQ(ReadAll(taken), "keep");
    ASSERT_TRUE(std::filesystem::exists(fresh));
    // The size 22050 counts samples per channel; two channels of two bytes make 88200 bytes, and
    // with the 44 byte header 88244.
    EXPECT_EQ(std::filesystem::file_size(fresh), 44u + 22050u * 4u);  // 16-bit stereo after the header
    const std::string wave = ReadAll(fresh);
    EXPECT_EQ(wave.compare(0, 4, "RIFF"), 0);
    // Bytes 44 and 45 are the first sample, low byte first: 0xE8 + 0x03 * 256 = 232 + 768 = 1000.
    // The unsigned casts matter because 0xE8 would be negative as a signed char.
    EXPECT_EQ(static_cast<uint8_t>(wave[44]) | static_cast<uint8_t>(wave[45]) << 8, 1000);  // the mix itself
    EXPECT_EQ(tools_.handedOver, std::vector<std::string>{fresh});

    // Cancel in the dialog: nothing written, nothing handed on.
    tools_.dialogs.clear();
    // Both scripted names are used up, so the recorder now returns an empty path, which the
    // command takes as Cancel.
    EXPECT_TRUE(Command(34169, movie_));
    EXPECT_EQ(tools_.dialogs.size(), 1u);
    EXPECT_EQ(tools_.handedOver.size(), 1u);

    // Not a movie: said so, no dialog.
    EXPECT_TRUE(Command(34169, media_));
    EXPECT_EQ(tools_.dialogs.size(), 1u);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_EQ(boxes_.texts.back(), "Operation only possible for movies!");
}

TEST_F(MovieSoundExport, AFailedMixdownLeavesNoFileAndSaysSo) {
    SetArrangementMixer(nullptr);  // nothing can mix
    movie_->pi_Size = 4410;
    tools_.chosenFiles = {TempPath("Movie.wav")};
    EXPECT_TRUE(Command(34169, movie_));
    EXPECT_FALSE(std::filesystem::exists(TempPath("Movie.wav")));
    // One message naming the target path is expected, while no file remains on disk and nothing is
    // handed over.
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find(TempPath("Movie.wav")), std::string::npos);
    EXPECT_TRUE(tools_.handedOver.empty());
}

TEST_F(MovieSoundExport, WhileSomethingPlaysTheCommandOnlyStopsIt) {
    playback_.playing = movie_;
    // A name is ready, so the missing file below cannot be put down to a cancelled dialog: the
    // command has to stop before it asks.
    tools_.chosenFiles = {TempPath("x.wav")};
    EXPECT_TRUE(Command(34169, movie_));
    EXPECT_TRUE(tools_.dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(TempPath("x.wav")));
}

// --- measurement ------------------------------------------------------------

class RenderMeasurementTest : public ToolsTransport {
protected:
    // On the virtual clock time passes only when the recorder advances it for a frame, so the
    // measured durations are exact and do not depend on the machine. The real clock is restored
    // before the base class tears down.
    void SetUp() override {
        ToolsTransport::SetUp();
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        plat::clock::UseVirtual(false);
        ToolsTransport::TearDown();
    }
};

TEST_F(RenderMeasurementTest, ThousandFramesTimedOnTheProgramClock) {
    EXPECT_TRUE(Command(34270, movie_));
    ASSERT_EQ(tools_.positions.size(), 1000u);
    // Frame i is rendered at i * 1764, starting from 0, so the last of the 1000 frames lies at 999
    // * 1764 = 1762236.
    EXPECT_EQ(tools_.positions[1], 1764);
    EXPECT_EQ(tools_.positions.back(), 999 * 1764);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "Duration: 40000 ms\nAverage per Frame 40 ms\nPercent Realtime 100");

    // Must be cleared because the Escape check counts these entries; with the 1000 old ones left
    // in, Escape would count as held from the start.
    tools_.positions.clear();
    tools_.frameMs = 10;
    tools_.escapeAfter = 100;
    const RenderMeasurement early = MeasureRendering(movie_);
    // The frame after which Escape is noticed is included: 100 frames of 10 ms give 1000 ms.
    EXPECT_EQ(early.frames, 100);
    EXPECT_EQ(early.durationMs, 1000u);
    EXPECT_EQ(RenderMeasurementText(early), "Duration: 1000 ms\nAverage per Frame 1 ms\nPercent Realtime 2");
}

TEST_F(RenderMeasurementTest, NothingToRenderShowsNoFigures) {
    tools_.canRender = false;
    EXPECT_TRUE(Command(34270, movie_));
    // The measurement gives up after the first frame that fails instead of trying the remaining
    // ones, and shows no message box.
    EXPECT_EQ(tools_.positions.size(), 1u);
    EXPECT_TRUE(boxes_.texts.empty());
}

}  // namespace tools_transport_commands_test
