// The document's save, backup, new-movie and optimise commands on a real
// movie: saving writes the movie file in a temporary folder through the
// program's savers, and a write that fails (a write-protected folder, a full
// disk) tells the user the file and the hint; a cancelled dialog and a movie
// never written stay silent. Through the document's command table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/document_commands.h"
#include "app/commands/save_backup_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/text/string_table.h"
#include "disc/disc_movie_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/backup/backup_services.h"
#include "model/import/multitrack_import_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/projects/project_save_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/records/project_services.h"
#include "app/views/project_view.h"
#include "platform/afx/frame.h"
#include "platform/fs/atomic_file.h"

namespace save_backup_commands_test {

namespace fs = std::filesystem;
using document_command_test::RecordingCmdUI;

// The real writers, with the file dialog answered from a script (then Cancel).
class ScriptedSaveDialog : public IProjektSaveServices {
public:
    // Each call logs its title before the answer is looked up, so a cancelled dialog is counted as
    // well. A result of 2 means Cancel and leaves the path as it was; 1 means confirmed, with the
    // path replaced by the next scripted answer.
    int ShowFileDialogById(std::string& path, long titleId, const std::string&, const std::string&, long,
                           int) override {
        titles.push_back(titleId);
        if (answers.empty()) return 2;
        path = answers.front();
        answers.pop_front();
        return 1;
    }
    // Consumed from the front, one answer per dialog. An empty queue is how a test asks for
    // Cancel.
    std::deque<std::string> answers;
    std::vector<long> titles;
};

// The movies' part: what the new-movie command asked of it.
class RecordingMovies : public IMultiTrackImportServices {
public:
    // The argument goes into the log text, so one comparison of the vector checks the calls, their
    // order and their arguments together.
    ProjektInfo* GetOpenMovieForDisc(int ask) override {
        calls.push_back("open movie " + std::to_string(ask));
        return openMovie;
    }
    // Hands back the movie the test made beforehand; nothing is created here, and the test keeps a
    // pointer to the result it can inspect.
    ProjektInfo* CreateNewProject(ProjektInfo*, int mode, const void*) override {
        calls.push_back("new movie " + std::to_string(mode));
        return made;
    }
    ProjektInfo* openMovie = nullptr;
    ProjektInfo* made = nullptr;
    std::vector<std::string> calls;
};

// Logs only the two calls that rebuild the disc menu, both in one vector so that their order is
// compared too. The other methods have empty bodies or return an empty name.
class RecordingDiscMovies : public IDiscMovieServices {
public:
    void AddMovieToDiscProject(ProjektInfo*) override {}
    std::string GetDiscProjectDirectory(ProjektInfo*) override { return {}; }
    void SetDiscProjectFileName(ProjektInfo*, const std::string&) override {}
    bool ReplaceDiscMenuProject(ProjektInfo*) override {
        calls.push_back("replace menu");
        return true;
    }
    void RemoveMovieFromDiscProject(ProjektInfo*) override { calls.push_back("remove from disc"); }
    void HideDiscEditTab() override {}
    void UpdateDiscProjectView() override {}
    std::vector<std::string> calls;
};

// The whole playback state is the one pointer: null means idle, and both ways of stopping simply
// clear it.
class PlayingEngine : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return playing; }
    // A null project asks whether anything plays at all. With movie_ playing, null and movie_ give
    // true and another project gives false.
    bool IsPlaying(ProjektInfo* pi, uint32_t) override { return playing != nullptr && (pi == nullptr || pi == playing); }
    void StopPlayback(uint32_t) override { playing = nullptr; }
    void AbortPlayback() override { playing = nullptr; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string&) override { return false; }
    void SetPreviewFill(int32_t, PreviewFill) override {}
    ProjektInfo* playing = nullptr;
};

// A document whose frame agrees or refuses to close.
class ClosingDocument : public CDocument {
public:
    BOOL CanCloseFrame(CFrameWnd*) override {
        ++asked;
        return agrees ? TRUE : FALSE;
    }
    bool agrees = true;
    int asked = 0;
};

// Gives the movie a name and a folder of its own on disk, so that the real savers have somewhere
// to write. Everything registered or changed globally in SetUp is taken back in TearDown.
class SaveBackupCommands : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        // Has to come first, because the lines below already write into movie_.
        ObjectFixture::SetUp();
        // A main window for the questions to be asked over.
        SetAppServices(&app_);
        SetProjektSaveServices(&dialog_);
        std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
        // The slash at the end matters: MoviePath() joins folder and file name by plain
        // concatenation, and the movie's directory name is filled from the same string.
        folder_ = TempFolder() + "/movies/";
        fs::create_directories(folder_);
        // Bounded by the size of the field, so an overlong temporary path would be cut off and not
        // run over the end.
        std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s", folder_.c_str());
    }
    void TearDown() override {
        // An ASSERT can leave a test in the middle of a row, with the rename failure still armed
        // or the folder still write-protected. Both are undone here before the base class tears
        // down.
        plat::FailNextAtomicRenameForTests(0);
        ::chmod(folder_.c_str(), 0755);
        // The registered services are members of this fixture, so the global pointers must be
        // cleared before it is destroyed.
        SetProjektSaveServices(nullptr);
        SetAppServices(nullptr);
        ObjectFixture::TearDown();
    }
    // Always sends movie_ as the project. Tests of the case without a project have to call
    // DispatchDocumentCommand themselves.
    void Command(UINT id, CDocument* document = nullptr) {
        DispatchDocumentCommand(document, movie_, id, CN_COMMAND, nullptr, nullptr);
    }
    std::string MoviePath() const { return folder_ + "Movie.ZUZ"; }

    FakeAppServices app_;
    ScriptedSaveDialog dialog_;
    std::string folder_;
};

// Every row starts from the same state, runs one command and then checks four things: the file on
// disk, the change count, the number of dialogs and the last message box.
TEST_F(SaveBackupCommands, SavingWritesTheMovieAndAFailedWriteNamesTheFileWithTheHint) {
    enum class Failure { kNone, kReadOnlyFolder, kFullDisk };
    struct Case {
        const char* what;
        UINT id;
        // Becomes the project's saved flag, which decides whether 33116 writes at once or goes
        // through the file dialog first.
        bool writtenBefore;
        Failure failure;
        const char* dialogAnswer;  // null: the dialog is cancelled
        // Stands for two expectations: the file exists at MoviePath(), and the change count has
        // dropped to 0. Without a write the count must keep its 3.
        bool written;
        bool message;
    };
    // The same full disk is reported differently by command. 33116 on a movie written before and a
    // confirmed 33119 show the message; 57603 does not, and neither does 33116 on a movie never
    // written, even though its dialog was confirmed.
    const Case cases[] = {
        {"save of a movie written before", 33116, true, Failure::kNone, nullptr, true, false},
        {"write-protected folder", 33116, true, Failure::kReadOnlyFolder, nullptr, false, true},
        {"full disk", 33116, true, Failure::kFullDisk, nullptr, false, true},
        {"never written, save-as cancelled", 33116, false, Failure::kNone, nullptr, false, false},
        {"never written, full disk", 33116, false, Failure::kFullDisk, "Movie", false, false},
        {"save as, cancelled", 33119, true, Failure::kNone, nullptr, false, false},
        {"save as, confirmed", 33119, false, Failure::kNone, "Movie", true, false},
        {"save as, confirmed, full disk", 33119, true, Failure::kFullDisk, "Movie", false, true},
        {"File Save, full disk", 57603, true, Failure::kFullDisk, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by an earlier row would otherwise pass for one written by this row. Removing
        // a file that does not exist is no error.
        fs::remove(MoviePath());
        boxes_.texts.clear();
        dialog_.titles.clear();
        dialog_.answers.clear();
        // The scripted answer is "Movie" without an extension, while the file is looked for as
        // Movie.ZUZ.
        if (c.dialogAnswer != nullptr) dialog_.answers.push_back(folder_ + c.dialogAnswer);
        SetProjectSavedFlag(movie_, c.writtenBefore ? 1 : 0);
        // Any count other than 0 would do: it makes a reset by a successful save distinguishable
        // from a count nobody touched.
        SetChangeCount(movie_, 3);
        if (c.failure == Failure::kReadOnlyFolder) {
            ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
            // The superuser writes into any folder: the write then fails as it would for anyone else.
            if (::geteuid() == 0) plat::FailNextAtomicRenameForTests(EACCES);
        } else if (c.failure == Failure::kFullDisk) {
            // A full disk is hard to produce for real, so the rename that ends the atomic write is
            // made to fail with ENOSPC. It is armed directly before the command.
            plat::FailNextAtomicRenameForTests(ENOSPC);
        }

        Command(c.id);

        // A command that never reaches the rename, such as a cancelled one, would leave the
        // failure armed for the next row. The folder must be writable again for the next row's
        // fs::remove.
        plat::FailNextAtomicRenameForTests(0);
        ::chmod(folder_.c_str(), 0755);
        EXPECT_EQ(fs::is_regular_file(MoviePath()), c.written);
        EXPECT_EQ(GetChangeCount(movie_), c.written ? 0 : 3);
        // One dialog is expected for save-as in every case and for a movie never written; a movie
        // written before is saved under its own name without a question.
        EXPECT_EQ(dialog_.titles.size(), c.writtenBefore && c.id != 33119 ? 0u : 1u);
        // Composed after the command has run, so it contains the path the movie has at that
        // moment.
        const std::string expected = CannotSaveMessageText(movie_);
        // Only the last box is compared. A different text there counts as not shown, so the silent
        // rows rule out this message and not every box.
        const bool shown = !boxes_.texts.empty() && boxes_.texts.back() == expected;
        EXPECT_EQ(shown, c.message);
    }
}

TEST_F(SaveBackupCommands, TheFailureMessageNamesThePathAndAlwaysCarriesTheHint) {
    const std::string text = CannotSaveMessageText(movie_);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix. The text after it is left to the two checks below.
    EXPECT_EQ(text.rfind("Cannot save file \"" + MoviePath() + "\".", 0), 0u) << text;
    EXPECT_NE(text.find(LoadMessageText(kStringWritePermissionHint)), std::string::npos);
    EXPECT_NE(text.find("not full or write-protected"), std::string::npos);
    // A null project yields an empty text, and showing the message for it must not open an empty
    // box.
    EXPECT_EQ(CannotSaveMessageText(nullptr), "");
    ShowCannotSaveMessage(nullptr);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(SaveBackupCommands, WithoutAProjectNothingIsSavedOrAsked) {
    for (UINT id : {33116u, 33119u, 57603u, 57604u, 35039u, 35095u, 33134u, 33122u}) {
        SCOPED_TRACE(id);
        DispatchDocumentCommand(nullptr, nullptr, id, CN_COMMAND, nullptr, nullptr);
    }
    EXPECT_TRUE(dialog_.titles.empty());
    EXPECT_TRUE(boxes_.texts.empty());
}

// The folder chooser answers from the test; the copy itself is the model's.
class ChosenBackupFolder : public IBackupServices {
public:
    // Logs the folder it was handed before overwriting it, and logs it for a cancelled choice too.
    // An empty answer plays the part of Cancel.
    bool ChooseFolder(long, std::string& folder) override {
        asked.push_back(folder);
        if (answer.empty()) return false;
        folder = answer;
        return true;
    }
    void RecordFeatureUse(const char* group, const char* key) override { uses.push_back(std::string(group) + "/" + key); }
    std::string answer;
    std::vector<std::string> asked;
    std::vector<std::string> uses;
};

TEST_F(SaveBackupCommands, BackupCopiesTheMovieIntoTheChosenFolder) {
    ChosenBackupFolder chooser;
    SetBackupServices(&chooser);
    // The object rule of the backups: greyed without a movie, enabled for one.
    for (UINT id : {33134u, 33135u}) {
        // One recorder per dispatch, because a shared one would carry the state set by the first
        // call into the second check.
        RecordingCmdUI none(id), one(id);
        DispatchDocumentCommand(nullptr, nullptr, id, CN_UPDATE_COMMAND_UI, &none, nullptr);
        DispatchDocumentCommand(nullptr, movie_, id, CN_UPDATE_COMMAND_UI, &one, nullptr);
        EXPECT_EQ(none.enabled, 0) << id;
        EXPECT_EQ(one.enabled, 1) << id;
    }
    // Cancel in the folder chooser copies nothing.
    Command(33134);
    EXPECT_EQ(chooser.asked.size(), 1u);
    EXPECT_TRUE(chooser.uses.empty());

    const std::string backup = TempFolder() + "/backup";
    fs::create_directories(backup);
    chooser.answer = backup;
    Command(33134);
    // Exactly one entry also proves that the cancelled attempt above left no count behind.
    EXPECT_EQ(chooser.uses, (std::vector<std::string>{"MODULES/FilmBackupInVerzeichnis"}));
    bool movieCopied = false;
    // The search goes through all subfolders, since the test does not fix where below the chosen
    // folder the copy is placed.
    for (const auto& entry : fs::recursive_directory_iterator(backup)) {
        if (entry.path().extension() == ".ZUZ") movieCopied = true;
    }
    EXPECT_TRUE(movieCopied);

    // The whole project needs the disc project, which this program does not have: no folder is asked.
    chooser.asked.clear();
    Command(33135);
    // The chooser still has an answer ready, so an empty list means it was never opened, not that
    // it was cancelled.
    EXPECT_TRUE(chooser.asked.empty());
    SetBackupServices(nullptr);
}

TEST_F(SaveBackupCommands, NewMovieAsksTheDiscMenuQuestionAndTheOpenMovieOnlyWhenTheyApply) {
    RecordingMovies movies;
    RecordingDiscMovies disc;
    PlayingEngine engine;
    SetMultiTrackImportServices(&movies);
    SetDiscMovieServices(&disc);
    SetPlaybackServices(&engine);
    ProjektParams p = VirtualParams("New");
    // One movie serves all rows as the result of the new-movie call; its saved flag is set again
    // in each row.
    movies.made = CreateProjekt(&p, 0);
    ASSERT_NE(movies.made, nullptr);
    ClosingDocument document;

    struct Case {
        const char* what;
        bool playing;
        bool discMenu;
        // Button 1 replaces the menu, 2 cancels and 3 adds the movie. Rows without a question
        // carry 0, and the first row's 1 is never used because playback stops the command earlier.
        int answer;           // of the disc-menu question
        bool openMovie;
        bool frameAgrees;
        std::vector<std::string> movieCalls;
        std::vector<std::string> discCalls;
        size_t questions;
    };
    const Case cases[] = {
        {"while playing nothing happens", true, true, 1, true, true, {}, {}, 0},
        {"plain: a movie is made at once", false, false, 0, false, true, {"open movie 1", "new movie 4"}, {}, 0},
        {"open movie, frame agrees", false, false, 0, true, true, {"open movie 1", "new movie 4"}, {}, 0},
        {"open movie, frame refuses", false, false, 0, true, false, {"open movie 1"}, {}, 0},
        {"disc menu, Cancel", false, true, 2, false, true, {}, {}, 1},
        {"disc menu, replace it", false, true, 1, false, true, {"open movie 1", "new movie 4"},
         {"replace menu", "remove from disc"}, 1},
        {"disc menu, add the movie", false, true, 3, false, true, {"open movie 1", "new movie 4"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movies.calls.clear();
        disc.calls.clear();
        engine.playing = c.playing ? movie_ : nullptr;
        host_.current = movie_;
        // Only this bit is switched and the rest of the state is kept. With it set the command
        // asks the disc-menu question.
        movie_->pi_State = c.discMenu ? (movie_->pi_State | PI_STATE_KEEP_OPEN) : (movie_->pi_State & ~PI_STATE_KEEP_OPEN);
        movies.openMovie = c.openMovie ? movie_ : nullptr;
        document.agrees = c.frameAgrees;
        SetChangeCount(movie_, 2);
        // Starts as saved so that the command's effect can be seen: a movie it has made must end
        // up as not saved, while a row that stops early leaves the flag alone.
        SetProjectSavedFlag(movies.made, 1);
        // The list of shown requesters grows over all rows, so each row counts only the
        // difference.
        const size_t before = requesters_.Shown().size();
        // An answer scripted for a question that never comes would be taken by a later row, hence
        // none while playing.
        if (c.discMenu && !c.playing) requesters_.Script(RequesterAction::Press(c.answer));

        Command(33114, &document);

        EXPECT_EQ(movies.calls, c.movieCalls);
        EXPECT_EQ(disc.calls, c.discCalls);
        EXPECT_EQ(requesters_.Shown().size() - before, c.questions);
        // Read from the row's expected calls: the command got through to the end exactly when "new
        // movie 4" is the last of them.
        const bool made = !c.movieCalls.empty() && c.movieCalls.back() == "new movie 4";
        EXPECT_EQ(IsProjectSaved(movies.made), !made);
        // Only a frame that agreed to close has its movie marked unchanged.
        EXPECT_EQ(GetChangeCount(movie_), c.openMovie && c.frameAgrees && made ? 0 : 2);
    }
    // The last row sets the bit, and the movie should not enter the tear-down with it.
    movie_->pi_State &= ~PI_STATE_KEEP_OPEN;
    SetPlaybackServices(nullptr);
    SetDiscMovieServices(nullptr);
    SetMultiTrackImportServices(nullptr);
}

// START and END at the positions, made afresh and not automatic.
void PlaceRange(ProjektInfo* pi, int32_t start, int32_t end) {
    // Searches from the beginning after each deletion, because the entry just found no longer
    // exists. The loop ends when no marker of the kind is left, so duplicates go as well.
    for (int32_t kind : {MARKER_START, MARKER_END})
        while (MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr)) DeleteCursorEntry(pi, mle);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_NE(SetCursorEntry(pi, "START", MARKER_START, start, 0), nullptr);
    ASSERT_NE(SetCursorEntry(pi, "END", MARKER_END, end, 0), nullptr);
    for (int32_t kind : {MARKER_START, MARKER_END})
        FindCursorEntry(pi, kind, nullptr)->mle_Flags &= ~kMarkerFlagRangeBlock;
}

TEST_F(SaveBackupCommands, OptimiseResetsTheRangeMarkersUnlessTheyLieInsideTheMovie) {
    CWem4View view;
    movie_->pi_View = &view;
    // This object is the content the ranges are measured against: 1000 to 2000 lies inside it,
    // 9000 behind its end.
    ASSERT_NE(AddObject(0, 8000, 0), nullptr);
    // Forced by the command: markers inside the movie become automatic all the same.
    PlaceRange(movie_, 1000, 2000);
    Command(33122);
    EXPECT_EQ(GetStartCursorPos(movie_), 0);
    EXPECT_NE(FindCursorEntry(movie_, MARKER_END, nullptr)->mle_Flags & kMarkerFlagRangeBlock, 0u);

    // Without force, markers inside the content stay where they are ...
    PlaceRange(movie_, 1000, 2000);
    // Returns 1 although no marker moved: the result tells that the project was handled, not that
    // something changed.
    EXPECT_EQ(UpdateProjectState(movie_, false), 1);
    EXPECT_EQ(GetStartCursorPos(movie_), 1000);
    EXPECT_EQ(GetEndCursorPos(movie_), 2000);
    // ... and a separate play cursor goes to START.
    SetSeparatePlayCursorMode(movie_, true);
    // 5000 is neither 0 nor START, so the move to 1000 cannot be mistaken for a cursor left alone
    // or reset.
    SetPlayCursor(movie_, 5000, -1, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 5000);
    EXPECT_EQ(UpdateProjectState(movie_, false), 1);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 1000);
    SetSeparatePlayCursorMode(movie_, false);
    // An END behind the last object resets both.
    PlaceRange(movie_, 1000, 9000);
    // START at 1000 would be valid on its own. The END at 9000 is enough to send START back to 0
    // and make it automatic again.
    EXPECT_EQ(UpdateProjectState(movie_, false), 1);
    EXPECT_EQ(GetStartCursorPos(movie_), 0);
    EXPECT_NE(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_Flags & kMarkerFlagRangeBlock, 0u);

    // A project that is not shown is left alone.
    PlaceRange(movie_, 1000, 2000);
    movie_->pi_View = nullptr;
    // Even force does not help without a view: the result is 0 and START stays at 1000. Clearing
    // pi_View also keeps the movie from pointing at the local view after the test.
    EXPECT_EQ(UpdateProjectState(movie_, true), 0);
    EXPECT_EQ(GetStartCursorPos(movie_), 1000);
}

}  // namespace save_backup_commands_test
