/*
 * Runs the save command of the CD track list against an image on disk and checks the files,
 * playlist, frame counts, messages and dialog state that result. Scripted objects answer the save
 * dialog, the requesters and the free space query, so a test can steer the save into one branch.
 * OnCommand returns when the save is over, and LastCdSaveResult then holds its outcome. A
 * confirmed run of the save dialog uses up one answer, so a test that saves again has to supply
 * new ones first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/files/file_system_limits.h"
#include "engine/video/cd/cd_copy_engine.h"
#include "engine/video/cd/cd_track_save.h"
#include "engine/video/cd/tests/cd_test_support.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/base/tests/file_bytes.h"

namespace cd_track_save_test {

// The save dialog as a user fills it: a path, a format, one file or many.
class ScriptedSaveDialog final : public ICdImportSaveDialog {
public:
    int Run(CdImportSaveChoice& choice) override {
        ++runs;
        defaultName = choice.fileName;
        // Cancelling once the answers are used up ends a save that keeps asking for another path.
        if (answers <= 0) return IDCANCEL;
        --answers;
        choice.fileName = path;
        choice.format = format;
        choice.eachTrackOwnFile = eachTrack;
        return IDOK;
    }
    void AddRecentFolder(const std::string& folder) override { recent.push_back(folder); }
    std::string path;
    int32_t format = 0;
    bool eachTrack = true;
    int answers = 1;
    int runs = 0;
    std::string defaultName;
    std::vector<std::string> recent;
};

// Installs the dialog for the lifetime of this object, so the global pointer is cleared even when
// a failed ASSERT leaves the test early.
struct SaveScope {
    explicit SaveScope(ICdImportSaveDialog* d) { SetCdImportSaveDialog(d); }
    ~SaveScope() { SetCdImportSaveDialog(nullptr); }
};

// A negative byte count makes the query fail, which stands for a volume whose free space cannot be
// read; that is the initial state.
class FreeSpace final : public IFreeSpaceSource {
public:
    bool GetFreeSpace(const std::string&, plat::FreeSpace& out) override {
        if (bytes < 0) return false;
        out.availableToUser = out.totalFree = static_cast<uint64_t>(bytes);
        out.totalSize = out.availableToUser * 2;
        return true;
    }
    int64_t bytes = -1;
};

struct Fixture {
    Fixture() : map(1), record(*map.GetInfo(0)), dialog(&record, &map, nullptr), scope(&save) {
        dialog.OnInitDialog();
        out = image.Folder() + "/out";
        std::filesystem::create_directories(out);
        // The trailing number is replaced by the number of each saved track: disc_07.wav leads to
        // disc_01.WAV and disc_03.WAV, and the playlist drops it altogether.
        save.path = out + "/disc_07.wav";
    }
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CMapDrive map;
    TDriveInfo record;
    TrackListDlg dialog;
    ScriptedSaveDialog save;
    // Declared after the save dialog, so it is destroyed first and the global pointer is gone
    // before the dialog it points to.
    SaveScope scope;
    std::string out;
};

TEST(CdTrackSave, EachTrackInItsOwnFileWithAPlaylist) {
    Fixture f;
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnRowSelected(2, true);
    f.dialog.OnCommand(cdlist::kSave);
    EXPECT_EQ(f.save.defaultName, "Track_01.WAV");
    ASSERT_EQ(f.save.recent.size(), 1u);
    EXPECT_EQ(f.save.recent[0], f.out);
    const CdSaveResult& r = LastCdSaveResult();
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0], f.out + "/disc_01.WAV");
    EXPECT_EQ(r.files[1], f.out + "/disc_03.WAV");
    // BinBytes takes a first sector and a sector count: row 0 covers 0 to 375 and row 2 covers 600
    // to 750.
    EXPECT_EQ(cd_test::WaveData(r.files[0]), f.image.BinBytes(0, 375));
    EXPECT_EQ(cd_test::WaveData(r.files[1]), f.image.BinBytes(600, 150));
    EXPECT_EQ(r.playlist, f.out + "/disc.m3u");
    const std::string playlist = test_files::ReadFileBytes(r.playlist);
    // Entries are bare file names with CR LF endings, so the list works relative to its own
    // folder.
    EXPECT_EQ(playlist, "disc_01.WAV\r\ndisc_03.WAV\r\n");
    // There is one count per row of the list, and rows that were not selected stay at 0.
    EXPECT_EQ(r.copiedFrames, (std::vector<long>{375 * 588, 0, 150 * 588, 0}));
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(f.dialog.busy, 0);
    EXPECT_TRUE(f.dialog.controlsEnabled);
}

TEST(CdTrackSave, AllTracksInOneFileKeepTheMarks) {
    Fixture f;
    f.save.eachTrack = false;
    f.save.path = f.out + "/whole.wav";
    // The marks narrow the read range: row 1 spans 375 to 600 and now starts at 400, leaving 200
    // sectors; row 2 starts at 600 and now stops at 700, leaving 100.
    f.dialog.readStart[1] = 400;
    f.dialog.readEnd[2] = 700;
    f.dialog.OnRowSelected(1, true);
    f.dialog.OnRowSelected(2, true);
    f.dialog.OnCommand(cdlist::kSave);
    const CdSaveResult& r = LastCdSaveResult();
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(cd_test::WaveData(r.files[0]), f.image.BinBytes(400, 200) + f.image.BinBytes(600, 100));
    EXPECT_EQ(r.copiedFrames, (std::vector<long>{0, 200 * 588, 100 * 588, 0}));
}

TEST(CdTrackSave, NoSelectionSavesEveryAudioTrackAndDataTracksAreSkipped) {
    Fixture f;
    f.dialog.OnCommand(cdlist::kSave);
    EXPECT_EQ(LastCdSaveResult().files.size(), 3u);
    // With nothing selected the data track is passed over silently; the message is expected only
    // when the user picked that track, and the selected audio track is still saved then.
    EXPECT_FALSE(f.env.Shown("CD track is a data track!"));

    f.save.answers = 1;
    f.save.path = f.out + "/data.wav";
    f.dialog.OnCommand(cdlist::kSelectNone);
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnRowSelected(3, true);
    f.dialog.OnCommand(cdlist::kSave);
    EXPECT_TRUE(f.env.Shown("CD track is a data track!"));
    EXPECT_EQ(LastCdSaveResult().files.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.out + "/data_04.WAV"));
}

TEST(CdTrackSave, ACancelledCopyAbortsWithUserAbort) {
    Fixture f;
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnRowSelected(1, true);
    // The user clicks "Cancel" once the copy runs: the click is a message the
    // copy's own pump dispatches.
    HWND user = plat::ui::CreateMessageWindow([](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_USER + 1) {
            // Posted and not sent, so the cancel reaches the progress window through the copy's
            // message loop like a real click.
            if (HWND progress = GetRunningCopyWindow()) PostMessage(progress, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, w, l);
    });
    // Queued before the save starts, because OnCommand does not return until the copy has ended.
    PostMessage(user, WM_USER + 1, 0, 0);
    f.dialog.OnCommand(cdlist::kSave);
    DestroyWindow(user);
    const CdSaveResult& r = LastCdSaveResult();
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(f.env.Shown("User abort!"));
    // The interrupted track counts as 0 frames, yet its file is still listed in the result.
    EXPECT_EQ(r.copiedFrames, (std::vector<long>{0, 0, 0, 0}));
    EXPECT_EQ(r.files.size(), 1u);  // the second track was never started
    EXPECT_EQ(f.dialog.busy, 0);
    EXPECT_TRUE(f.dialog.controlsEnabled);
}

TEST(CdTrackSave, ExistingFilesAskBeforeOverwriting) {
    Fixture f;
    std::ofstream(f.out + "/disc_01.WAV") << "keep";
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnCommand(cdlist::kSave);  // headless answer: Cancel
    EXPECT_TRUE(LastCdSaveResult().files.empty());
    std::ifstream kept(f.out + "/disc_01.WAV");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    const auto shown = f.env.requester.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The file\n 'disc_01.WAV'  already exists!\nOverwrite?");

    // The first save used up the only answer, so the dialog needs another one to get as far as the
    // overwrite question.
    f.save.answers = 1;
    f.env.requester.Script(RequesterAction::Press(1));
    f.dialog.OnCommand(cdlist::kSave);
    ASSERT_EQ(LastCdSaveResult().files.size(), 1u);
    EXPECT_EQ(cd_test::WaveData(f.out + "/disc_01.WAV"), f.image.BinBytes(0, 375));
}

TEST(CdTrackSave, FreeSpaceQuestionsNameTheVolume) {
    Fixture f;
    FreeSpace space;
    SetFreeSpaceSource(&space);
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnCommand(cdlist::kSave);  // cannot be asked: Cancel stops
    ASSERT_EQ(f.env.requester.Shown().size(), 1u);
    // Byte counts are grouped with dots, so 888.890 means 888890 bytes.
    EXPECT_NE(f.env.requester.Shown()[0].text.find("cannot be determined, your new file requires 888.890."),
              std::string::npos);
    EXPECT_TRUE(LastCdSaveResult().files.empty());

    space.bytes = 1000;
    // Two answers cover both passes: the first question is answered with the other folder, which
    // runs the dialog again, and the second finds no script and cancels. Together with the earlier
    // save that makes three runs.
    f.save.answers = 2;
    f.env.requester.Reset();
    f.env.requester.Script(RequesterAction::Press(1));  // "Other folder"
    f.dialog.OnCommand(cdlist::kSave);
    EXPECT_EQ(f.save.runs, 3);
    ASSERT_EQ(f.env.requester.Shown().size(), 2u);
    EXPECT_NE(f.env.requester.Shown()[0].text.find("is\n1.000 bytes, but this project requires\n888.890 bytes!"),
              std::string::npos);
    EXPECT_TRUE(LastCdSaveResult().files.empty());
    // The source is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    SetFreeSpaceSource(nullptr);
}

TEST(CdTrackSave, AFileThatCannotBeMadeStopsTheSave) {
    Fixture f;
    // The folder is missing, so creating the wave file fails after the dialog was confirmed; the
    // dialog must still become usable again.
    f.save.path = f.out + "/no/such/folder/disc.wav";
    f.dialog.OnRowSelected(0, true);
    f.dialog.OnCommand(cdlist::kSave);
    EXPECT_TRUE(f.env.Shown("Error while opening the wave file!"));
    EXPECT_TRUE(LastCdSaveResult().files.empty());
    EXPECT_TRUE(LastCdSaveResult().aborted);
    EXPECT_EQ(f.dialog.busy, 0);
    EXPECT_TRUE(f.dialog.controlsEnabled);
}

TEST(CdTrackSave, EmptyListsAndLoneDataTracks) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CMapDrive map(1);
    TDriveInfo record = *map.GetInfo(0);
    TrackListDlg dialog(&record, &map, nullptr);
    // The image is removed before the dialog fills its list, so the list starts empty.
    image.Remove();
    dialog.OnInitDialog();
    dialog.OnCommand(cdlist::kSave);
    EXPECT_TRUE(env.Shown("No CD track selected!"));
    TrackRow data;
    data.info.number = 1;
    data.info.data = 1;
    data.info.length = 10;
    // A data track that is alone in the list brings up the message even without a selection,
    // unlike one that stands beside audio tracks.
    dialog.rows.push_back(data);
    dialog.OnCommand(cdlist::kSave);
    EXPECT_TRUE(env.Shown("CD track is a data track!"));
}

TEST(CdTrackSave, CopiedLengthRule) {
    // 100 sectors are 58800 frames. Up to 2000 missing frames still count as the full length, 2001
    // missing give the written length, and anything beyond the nominal length is cut to it.
    const struct {
        long sectors;
        long written;
        long expected;
    } cases[] = {{100, 58800, 58800}, {100, 58800 - 2000, 58800}, {100, 58800 - 2001, 58800 - 2001},
                 {100, 0, 0},         {0, 0, 0},                   {100, 60000, 58800}};
    for (const auto& c : cases) EXPECT_EQ(CopiedTrackFrames(c.sectors, c.written), c.expected) << c.written;
}

}  // namespace cd_track_save_test
