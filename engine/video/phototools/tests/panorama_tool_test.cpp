// The panorama tool and its library wrapper with a small panorama library
// built by the tests and placed in a temporary module folder; the start
// dialog of the photo editing program; starting programs without a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "engine/video/phototools/panorama_tool.h"
#include "engine/video/phototools/photo_start_dialog.h"
#include "engine/video/frames/video_frame.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/jpeg.h"

namespace {

namespace fs = std::filesystem;

// Records what the tool asks of its dialog and gives the same prepared answer to each question, so
// a test can compare the calls afterwards.
class RecordingPanoramaUi : public IPanoramaToolUi {
public:
    void ShowControl(int id, bool show) override { shown[id] = show; }
    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    void ShowMessage(int id, const std::vector<std::string>&) override { messages.push_back(id); }
    bool Ask(int id, const std::vector<std::string>&, int, int) override {
        questions.push_back(id);
        return answer;
    }
    bool OpenAddress(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    void EndDialog(bool ok) override { ended.push_back(ok); }
    // Stands in for the event loop: opens the dialog and presses "Create" at once.
    bool RunModal(CPanoramaTool& tool) override {
        ++modal;
        tool.OnInitDialog();
        tool.OnCreate();
        return true;
    }
    std::map<int, bool> shown;
    std::map<int, std::string> texts;
    std::vector<int> messages, questions;
    std::vector<std::string> opened;
    std::vector<bool> ended;
    // True picks the first button, "Yes" or "Continue".
    bool answer = true;
    int modal = 0;
};

// Stands in for the arrangement and notes the edits made by OnOK without changing any project.
class RecordingEditing : public IPanoramaEditing {
public:
    PlayListEntry* LoadFileAsObject(ProjektInfo*, SampleInfo*, const std::string& path, PlayListEntry*,
                                    PlayListEntry*) override {
        loaded = path;
        // A non-null object is needed for OnOK to go on to the length, the deletions and the
        // camera movement.
        return &made;
    }
    // A fixed rate makes the expected lengths plain: one transition of 7 seconds is 336000
    // samples.
    int32_t SampleRate(ProjektInfo*) override { return 48000; }
    void SetObjectLength(PlayListEntry*, int32_t samples) override { length = samples; }
    void DeletePicture(PlayListEntry* p) override { deleted.push_back(p); }
    void ApplyCameraMovement(PlayListEntry*, int32_t command) override { camera = command; }
    void RecordFeatureUse(const char* section, const char* name) override {
        uses.push_back(std::string(section) + "/" + name);
    }
    PlayListEntry made{};
    std::string loaded;
    // A length of -1 shows that SetObjectLength was never called.
    int32_t length = -1, camera = 0;
    std::vector<PlayListEntry*> deleted;
    std::vector<std::string> uses;
};

// Gives each test its own cache and module folders and painted pictures instead of rendered ones.
// These settings are global, so TearDown has to undo them.
class PanoramaToolTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // The process id keeps test programs running at the same time out of each other's folders.
        root_ = fs::path(::testing::TempDir()) / ("panorama_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "modules");
        fs::create_directories(root_ / "empty");
        SetPanoramaCacheRoot((root_ / "cache").string());
        // An empty module folder is the default here, so the library is missing unless a test
        // calls InstallLibrary.
        SetPanoramaModuleFolders({(root_ / "empty").string()});
        // Each picture object shows its own shade on top and a darker one below.
        SetPanoramaPictureSource([this](PlayListEntry* object) -> IQZVideoFrame* {
            VideoFrameFormat format{};
            format.Set(MEDIASUBTYPE_RGB24, 40, 30, -1.0);
            IQZVideoFrame* frame = CreateVideoFrame(&format, 0, 12, __FILE__, __LINE__);
            // An object without an entry gets shade 0 and so a black picture.
            const uint8_t shade = shades_[object];
            auto* bits = static_cast<uint8_t*>(frame->GetBits());
            // A row is 40 pixels of 3 bytes, 120 in all, which is a multiple of 4 and needs no
            // padding.
            for (int y = 0; y < 30; ++y)  // bottom-up: memory rows 15.. are the top half
                std::memset(bits + y * 120, y >= 15 ? shade : shade / 2, 120);
            return frame;
        });
    }
    void TearDown() override {
        // The source captures this fixture, so it must be removed before the fixture is gone.
        SetPanoramaPictureSource({});
        SetPanoramaModuleFolders({});
        SetPanoramaCacheRoot("");
        fs::remove_all(root_);
        QueryFixture::TearDown();
    }
    // Tests call this before they build the tool, whose manager is then expected to be usable.
    void InstallLibrary() {
        fs::copy_file(TEST_PANOKIT_MODULE, root_ / "modules" / "panokit.so", fs::copy_options::overwrite_existing);
        SetPanoramaModuleFolders({(root_ / "modules").string()});
    }
    // n selected pictures on track 2, with shades 40, 80, 120 ...
    std::vector<PlayListEntry*> Pictures(int n) {
        std::vector<PlayListEntry*> out;
        for (int i = 0; i < n; ++i) {
            // Objects start 1000 apart and last 900, so they never overlap.
            PlayListEntry* p = Select(Add(2, i * 1000, i * 1000 + 900, SI_FLAG_PICTURE));
            // The shade wraps at 256: the seventh picture gets 280 - 256 = 24.
            shades_[p] = uint8_t(40 * (i + 1));
            out.push_back(p);
        }
        return out;
    }
    // A file that cannot be read gives a default picture, so tests check the size before they look
    // at pixels.
    static vidcraft::image::Picture ReadResult(const std::string& path) {
        bool ok = false;
        vidcraft::image::Picture picture;
        const std::vector<uint8_t> bytes = vidcraft::image::ReadWholeFile(path, &ok);
        if (ok) vidcraft::image::DecodeJpeg(bytes, {}, picture);
        return picture;
    }

    fs::path root_;
    std::map<PlayListEntry*, uint8_t> shades_;
};

TEST_F(PanoramaToolTest, WithoutTheLibraryCreateEndsInTheErrorMessage) {
    Pictures(3);
    Select(Add(4, 0, 900, SI_FLAG_PICTURE));  // another track: not listed
    RecordingPanoramaUi ui;
    RecordingEditing editing;
    CPanoramaTool tool(movie_, ui, editing);
    tool.OnInitDialog();
    EXPECT_FALSE(tool.Manager().IsUsable());
    EXPECT_EQ(tool.Pictures().size(), 3u);
    EXPECT_FALSE(ui.shown[kPanoStartProgram]);
    EXPECT_TRUE(ui.shown[kPanoMorePossibilities]);
    EXPECT_EQ(fs::path(tool.Destination()).filename(), "panorama.jpg");
    // Checks for three equal cells without fixing their width, which depends on the project's
    // resolution.
    EXPECT_EQ(tool.StripWidth(), 3 * (tool.StripWidth() / 3));
    // The 4 extra rows are the dark and light lines above and below the picture.
    EXPECT_EQ(tool.StripHeight(), kPanoStripPictureHeight + 4);
    // Three pictures raise no question, so the only message comes from the failed creation, and
    // the pictures stay.
    tool.OnCreate();
    EXPECT_EQ(ui.messages, std::vector<int>{kPanoStrFailed});
    EXPECT_EQ(ui.ended, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(tool.Destination()));
    EXPECT_TRUE(editing.deleted.empty());
}

TEST_F(PanoramaToolTest, FourPicturesBecomeOnePanoramaOf21Seconds) {
    InstallLibrary();
    const std::vector<PlayListEntry*> pictures = Pictures(4);
    RecordingPanoramaUi ui;
    RecordingEditing editing;
    CPanoramaTool tool(movie_, ui, editing);
    tool.OnInitDialog();
    ASSERT_TRUE(tool.Manager().IsUsable());
    // The camera is chosen before OnCreate, because a successful creation runs OnOK at once.
    tool.OnCameraMovement(kPanoCameraRightToLeft);
    tool.OnCreate();
    ASSERT_TRUE(ui.messages.empty());
    // Side by side, the top of each picture on top.
    const vidcraft::image::Picture result = ReadResult(tool.Destination());
    // Four pictures of 40 pixels stand side by side without overlap.
    ASSERT_EQ(result.width, 160);
    ASSERT_EQ(result.height, 30);
    for (int i = 0; i < 4; ++i) {
        // Samples the middle column of each picture, x = 20, 60, 100 and 140, once in the upper
        // and once in the lower half. The tolerance of 6 allows for JPEG losses.
        EXPECT_NEAR(result.Row(5)[(i * 40 + 20) * 3], 40 * (i + 1), 6) << i;
        EXPECT_NEAR(result.Row(25)[(i * 40 + 20) * 3], 20 * (i + 1), 6) << i;
    }
    // The library must have asked for each of the 30 rows once, in ascending order.
    std::vector<int32_t> rows(30);
    for (int32_t r = 0; r < 30; ++r) rows[size_t(r)] = r;
    EXPECT_EQ(tool.Manager().RequestedRows(), rows);
    // The arrangement work: 3 transitions of 7 s, pictures removed from the last back.
    EXPECT_EQ(editing.loaded, tool.Destination());
    EXPECT_EQ(editing.length, 48000 * 21);
    EXPECT_EQ(editing.deleted, std::vector<PlayListEntry*>(pictures.rbegin(), pictures.rend()));
    EXPECT_EQ(editing.camera, kPanRightToLeft);
    EXPECT_EQ(editing.uses, std::vector<std::string>{"MODULES/PanoramaTool_DllUsed"});
    EXPECT_EQ(ui.ended, std::vector<bool>{true});
    // The private temporary folder is left empty.
    const fs::path temp = root_ / "cache" / "PanTool";
    EXPECT_TRUE(fs::is_empty(temp));
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    // The folder must be open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file left behind would make the next tool in this folder propose panorama_1.jpg.
    fs::remove(tool.Destination());
}

TEST_F(PanoramaToolTest, SevenPicturesAskAndUseTheFirstSixInPanoramaOrder) {
    InstallLibrary();
    const std::vector<PlayListEntry*> pictures = Pictures(7);
    // "No" runs first and must leave neither a file nor an edit, so the "yes" run starts from the
    // same state.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        RecordingPanoramaUi ui;
        ui.answer = yes;
        RecordingEditing editing;
        CPanoramaTool tool(movie_, ui, editing);
        tool.OnInitDialog();
        // After the reversal the first six are pictures[6] down to pictures[1], and pictures[0] is
        // the one left out.
        tool.OnChangeSequence();  // the seventh picture comes first
        tool.OnCreate();
        EXPECT_EQ(ui.questions, std::vector<int>{kPanoStrTooMany});
        if (!yes) {
            EXPECT_FALSE(fs::exists(tool.Destination()));
            EXPECT_EQ(editing.length, -1);
            continue;
        }
        // Six pictures have 5 transitions of 7 seconds.
        EXPECT_EQ(editing.length, 48000 * 35);
        ASSERT_EQ(editing.deleted.size(), 6u);
        // OnOK deletes from the end of the panorama order, so its first picture, pictures[6], goes
        // last.
        EXPECT_EQ(editing.deleted.back(), pictures[6]);
        EXPECT_EQ(editing.deleted.front(), pictures[1]);
        // The unmarked picture is the one that OnOK must not touch.
        EXPECT_EQ(pictures[0]->ple_Flags & kPlePanoramaMark, 0u);
        const vidcraft::image::Picture result = ReadResult(tool.Destination());
        // Six pictures of 40 pixels; the seventh would have made it 280.
        EXPECT_EQ(result.width, 240);
        EXPECT_NEAR(result.Row(5)[20 * 3], uint8_t(280), 6);  // the seventh picture's shade comes first
        fs::remove(tool.Destination());
    }
}

TEST_F(PanoramaToolTest, ChangeSequenceTwiceRestoresTheOrder) {
    const std::vector<PlayListEntry*> pictures = Pictures(3);
    RecordingPanoramaUi ui;
    RecordingEditing editing;
    CPanoramaTool tool(movie_, ui, editing);
    tool.OnInitDialog();
    const std::vector<uint8_t> strip = tool.Strip();
    tool.OnChangeSequence();
    EXPECT_EQ(tool.PanoramaOrder(), std::vector<PlayListEntry*>(pictures.rbegin(), pictures.rend()));
    // The shades 40, 80 and 120 differ, so a reversed order must change the bytes of the strip.
    EXPECT_NE(tool.Strip(), strip);
    tool.OnChangeSequence();
    EXPECT_EQ(tool.PanoramaOrder(), pictures);
    EXPECT_EQ(tool.Strip(), strip);
}

TEST_F(PanoramaToolTest, CommandAsksForOnePictureAndRefusesNone) {
    RecordingEditing editing;
    {
        RecordingPanoramaUi ui;
        // Nothing is selected yet, so the command ends with the message and never opens the
        // dialog.
        RunPanoramaTool(movie_, ui, editing);
        EXPECT_EQ(ui.messages, std::vector<int>{kPanoStrNoObject});
        EXPECT_EQ(ui.modal, 0);
    }
    // The picture stays selected for both blocks below, which differ only in the answer given.
    Pictures(1);
    {
        RecordingPanoramaUi ui;
        ui.answer = false;
        RunPanoramaTool(movie_, ui, editing);
        EXPECT_EQ(ui.questions, std::vector<int>{kPanoStrOnlyOne});
        EXPECT_EQ(ui.modal, 0);
    }
    {
        // "Continue" opens the tool, whose "Create" then does nothing.
        RecordingPanoramaUi ui;
        RunPanoramaTool(movie_, ui, editing);
        EXPECT_EQ(ui.modal, 1);
        EXPECT_TRUE(ui.messages.empty());
        // OnCreate returns early with a single picture and leaves the dialog open, so no end is
        // recorded.
        EXPECT_TRUE(ui.ended.empty());
    }
}

// Clearing must remove links themselves and leave their targets alone, and it does not touch real
// subfolders.
TEST_F(PanoramaToolTest, TemporaryFolderIsPrivateAndClearedWithoutFollowingLinks) {
    const fs::path outside = root_ / "outside";
    fs::create_directories(outside);
    {
        std::FILE* f = std::fopen((outside / "keep.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    CPanoramaManager manager;
    const fs::path temp = manager.GetTempFolder();
    ASSERT_FALSE(temp.empty());
    // One link to a file and one to a folder, since following either would reach keep.txt outside.
    fs::create_symlink(outside / "keep.txt", temp / "link.txt");
    fs::create_directory_symlink(outside, temp / "linked folder");
    fs::create_directories(temp / "sub");
    { std::FILE* f = std::fopen((temp / "old.bmp").c_str(), "w"); std::fclose(f); }
    manager.ClearTempFolder();
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // symlink_status looks at the link itself; a plain exists would follow it and find the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "link.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "linked folder")));
    EXPECT_FALSE(fs::exists(temp / "old.bmp"));
    EXPECT_TRUE(fs::is_directory(temp / "sub"));

    // A link standing where the folder belongs is refused.
    const fs::path other = root_ / "cache2";
    fs::create_directories(other);
    fs::create_directory_symlink(outside, other / "PanTool");
    SetPanoramaCacheRoot(other.string());
    CPanoramaManager refused;
    // An empty path is how the manager reports that it has no usable folder.
    EXPECT_EQ(refused.GetTempFolder(), "");
}

TEST(PanoramaLaunch, ProgramsGetTheirArgumentsWithoutAShell) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("launch_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // One file name with a space, a semicolon, quotes and a command substitution, which a shell
    // would split up or run.
    const fs::path odd = folder / "a b; touch \"$(echo x)\" 'q'";
    ASSERT_TRUE(LaunchPhotoToolProgram({"touch", odd.string()}));
    // The program is started without waiting, so the file may appear later; the loop allows up to
    // 200 * 10 ms = 2 seconds.
    for (int i = 0; i < 200 && !fs::exists(odd); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_FALSE(fs::exists(folder / "x"));
    // A program that does not exist must be reported by the start itself, and an empty argument
    // list is refused before any start.
    EXPECT_FALSE(LaunchPhotoToolProgram({"/nonexistent/program"}));
    EXPECT_FALSE(LaunchPhotoToolProgram({}));
    fs::remove_all(folder);
}

// Plays a layout that may fail to load or may lack the "No preselection" button; other controls
// are reported as present.
class ScriptedStartUi : public IPhotoStartDialogUi {
public:
    bool LoadLayout() override { return layout; }
    bool HasControl(int id) override { return id != kPhotoStartNoPreselection || hasNone; }
    void CheckControl(int id) override { checked = id; }
    bool layout = true, hasNone = true;
    int checked = 0;
};

TEST(PhotoStartDialog, ChecksTheFirstTaskAndFollowsTheRadioButtons) {
    // The cases are a full layout, one without the first button, where the next is checked and the
    // task is 1, and a failed layout, where nothing is checked and the task stays 0.
    const struct {
        bool layout, hasNone;
        int checked;
        int32_t task;
    } cases[] = {{true, true, 6231, 0}, {true, false, 6232, 1}, {false, true, 0, 0}};
    for (const auto& c : cases) {
        ScriptedStartUi ui;
        ui.layout = c.layout;
        ui.hasNone = c.hasNone;
        CMendrovaStartDlg dialog(ui);
        dialog.OnInitDialog();
        EXPECT_EQ(ui.checked, c.checked);
        EXPECT_EQ(dialog.TaskIndex(), c.task);
    }
    ScriptedStartUi ui;
    CMendrovaStartDlg dialog(ui);
    dialog.OnInitDialog();
    // The task is the distance from the first button: 6239 - 6231 = 8.
    dialog.OnRadio(6239, true);  // "Create panorama picture"
    EXPECT_EQ(dialog.TaskIndex(), 8);
    // A radio button losing its check must not overwrite the task set by the one that gained it.
    dialog.OnRadio(6244, false);  // unchecked: ignored
    EXPECT_EQ(dialog.TaskIndex(), 8);
    dialog.OnRadio(6244, true);  // "Remove objects"
    EXPECT_EQ(dialog.TaskIndex(), 13);
    // An id above the last task button, 6244, leaves the task at 13.
    dialog.OnRadio(7000, true);
    EXPECT_EQ(dialog.TaskIndex(), 13);
}

}  // namespace
