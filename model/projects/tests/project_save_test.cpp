// Saving projects: the change counter around the writers, save-as with its
// file types and the guard against overwriting another open movie, the
// exported copy and renaming.

#include "model/projects/project_save.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/dialogs/requester_ui.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "model/arrangement/project_info.h"
#include "model/projects/tests/project_save_test_support.h"

namespace {

using save_test::SaveFixture;

class ProjektSaveTest : public SaveFixture {};

TEST_F(ProjektSaveTest, DefaultWritersSaveMoviesButRefuseWaveProjects) {
    // Taking the recording services away brings in the default writers, so this test writes a real
    // file, unlike the others.
    SetProjektSaveServices(nullptr);
    // The movie's folder decides where that real file lands, so it is pointed at the test's own
    // folder.
    std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s", Folder().c_str());  // not the working folder
    SetChangeCount(movie_, 3);
    SetChangeCount(media_, 2);
    EXPECT_TRUE(SaveProjekt(movie_));  // the project file writer
    EXPECT_EQ(GetChangeCount(movie_), 0);
    char path[kProjektPathSize];
    ASSERT_TRUE(GetProjektFullPath(movie_, path, sizeof path));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    // A refused save leaves the counter at 2, so the project still counts as changed.
    EXPECT_FALSE(SaveProjekt(media_));  // no wave project writer yet
    EXPECT_EQ(GetChangeCount(media_), 2);
    EXPECT_FALSE(SaveProjekt(nullptr));
}

TEST_F(ProjektSaveTest, SuccessfulWriteClearsTheChangeCounterUnlessTheProjectKeepsIt) {
    // One row is one save that starts with a counter of 4: countAfter is 0 when the write clears
    // it and 4 when the flag or a failure keeps it.
    struct Case {
        const char* what;
        bool movie;
        uint32_t videoFlags;
        bool writes;
        int32_t countAfter;
    };
    const Case cases[] = {
        {"movie written", true, 0, true, 0},
        {"movie keeps its counter", true, PI_VIDEO_KEEP_CHANGE_COUNT, true, 4},
        {"movie write fails", true, 0, false, 4},
        {"wave project written", false, 0, true, 0},
        {"wave project write fails", false, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* pi = c.movie ? movie_ : media_;
        // The flags are set before the save and compared after it. The bit is taken out of what
        // the writer sees and must be back in the project afterwards, whether or not the write
        // worked.
        pi->pi_VideoFlags = c.videoFlags;
        SetChangeCount(pi, 4);
        save_.writeResult = c.writes;
        save_.writes.clear();
        EXPECT_EQ(SaveProjekt(pi, 9), c.writes);
        EXPECT_EQ(GetChangeCount(pi), c.countAfter);
        EXPECT_EQ(pi->pi_VideoFlags, c.videoFlags);
        if (c.movie) {
            // A failing write is recorded too, so one entry is expected in all the movie rows.
            ASSERT_EQ(save_.writes.size(), 1u);
            // The file never carries the keep-the-counter bit.
            EXPECT_EQ(save_.writes[0].videoFlags & PI_VIDEO_KEEP_CHANGE_COUNT, 0u);
            EXPECT_EQ(save_.writes[0].option, 9);
        }
    }
    // A type that is neither movie nor wave project has no writer and is refused. The real type is
    // put back so that the fixture can treat the project as a movie again.
    movie_->pi_Type = 3;
    EXPECT_FALSE(SaveProjekt(movie_));
    movie_->pi_Type = PI_TYPE_VIRTUAL;
}

TEST_F(ProjektSaveTest, SaveOrAskAsksOnlyForProjectsNeverWritten) {
    save_.answers.push_back(Folder() + "First");
    EXPECT_TRUE(SaveProjektOrAsk(movie_, 0));
    ASSERT_EQ(save_.dialogs.size(), 1u);
    EXPECT_EQ(save_.dialogs[0].title, kStringSaveMovieAs);
    EXPECT_EQ(save_.dialogs[0].filter, kStringMovieFilter);
    EXPECT_TRUE(IsProjectSaved(movie_));

    // No further answer is queued. The movie is marked as saved by now, so the second call writes
    // straight to its file: two writes, still one dialog.
    EXPECT_TRUE(SaveProjektOrAsk(movie_, 0));
    EXPECT_EQ(save_.dialogs.size(), 1u);
    EXPECT_EQ(save_.writes.size(), 2u);
    EXPECT_FALSE(SaveProjektOrAsk(nullptr, 0));
}

TEST_F(ProjektSaveTest, SaveAsGivesTheMovieTheChosenNameAndFolder) {
    SetChangeCount(movie_, 2);
    // The name is copied because pi_FileName is overwritten by the save, and the rename record is
    // checked against the old one.
    const std::string oldName = movie_->pi_FileName;
    // The typed extension does not count: .avi is replaced by the movie's own, which gives
    // Holiday.ZUZ.
    save_.answers.push_back(Folder() + "Holiday.avi");
    // It starts as true, so finding false afterwards proves that the call set it.
    bool cancelled = true;
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, &cancelled, nullptr), 1);
    EXPECT_FALSE(cancelled);
    EXPECT_STREQ(movie_->pi_FileName, "Holiday.ZUZ");
    EXPECT_EQ(std::string(movie_->pi_DirName), Folder());
    EXPECT_TRUE(IsProjectSaved(movie_));
    EXPECT_EQ(GetChangeCount(movie_), 0);
    ASSERT_EQ(save_.writes.size(), 1u);
    EXPECT_EQ(save_.writes[0].name, "Holiday.ZUZ");
    EXPECT_EQ(save_.documentNames, std::vector<std::string>{"Holiday.ZUZ"});
    EXPECT_EQ(save_.transfers, std::vector<std::string>{Folder() + "Holiday.ZUZ"});
    // The files beside the movie were renamed while it still had its old name, before the write.
    EXPECT_EQ(save_.renames, std::vector<std::string>{std::string(oldName) + " -> " + Folder() + "Holiday.ZUZ"});
    EXPECT_EQ(save_.captions, 1);
    EXPECT_EQ(save_.usersRedrawn, 1);
    EXPECT_TRUE(save_.discEvents.empty());
}

// A write that fails leaves the project with the name, folder and written
// mark it had: it never claims a file that was not written.
TEST_F(ProjektSaveTest, FailedSaveAsKeepsTheOldNameAndFolder) {
    struct Case {
        const char* what;
        bool movie;
        int32_t written;
    };
    // Both values of the written mark are tried, since restoring a fixed value would pass one row
    // and fail the other. The RAM wave project goes through a different writer but has to obey the
    // same rule.
    const Case cases[] = {{"movie never saved", true, 0},
                          {"movie saved before", true, 1},
                          {"RAM wave project", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjektInfo* pi = c.movie ? movie_ : media_;
        const std::string name = pi->pi_FileName;
        const std::string folder = pi->pi_DirName;
        SetProjectSavedFlag(pi, c.written);
        SetChangeCount(pi, 3);
        save_.writeResult = false;
        // The recorder lives through all the rows, so its logs are emptied to leave just this
        // row's entries.
        save_.documentNames.clear();
        save_.transfers.clear();
        save_.answers.push_back(Folder() + "Elsewhere");
        bool cancelled = true;
        EXPECT_EQ(SaveProjektAs(pi, 0, nullptr, &cancelled, nullptr), 0);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(std::string(pi->pi_FileName), name);
        EXPECT_EQ(std::string(pi->pi_DirName), folder);
        EXPECT_EQ(pi->pi_Saved, c.written);
        EXPECT_EQ(GetChangeCount(pi), 3);
        // Nothing is handed on as a finished file, because that step belongs after a successful
        // write.
        EXPECT_TRUE(save_.transfers.empty());
        if (c.movie) {
            // The document took the new name for the write and has its own back.
            ASSERT_EQ(save_.documentNames.size(), 2u);
            EXPECT_EQ(save_.documentNames[0], "Elsewhere.ZUZ");
            EXPECT_EQ(save_.documentNames[1], name);
        }
    }
    // The same target written successfully renames the project.
    save_.writeResult = true;
    save_.answers.push_back(Folder() + "Elsewhere");
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(movie_->pi_FileName, "Elsewhere.ZUZ");
}

TEST_F(ProjektSaveTest, CancelledOrUnusableTargetsChangeNothing) {
    std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
    bool cancelled = false;
    // No answer is queued, which the recorded dialog treats as Cancel.
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, &cancelled, nullptr), 0);
    EXPECT_TRUE(cancelled);

    // A name too long for the project's fields is refused, never cut.
    save_.answers.push_back(Folder() + std::string(300, 'n'));
    // The result is 0 as with Cancel, but cancelled is false: the user did choose a name, and the
    // caller can tell the two apart.
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, &cancelled, nullptr), 0);
    EXPECT_FALSE(cancelled);

    // An existing file the user does not overwrite.
    Touch(Folder() + "Taken.ZUZ");
    save_.answers.push_back(Folder() + "Taken");
    // The second button declines the overwrite question.
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, &cancelled, nullptr), 0);

    // The checks stand after the last attempt, so they cover all three refusals at once.
    EXPECT_STREQ(movie_->pi_FileName, "Movie.ZUZ");
    EXPECT_FALSE(IsProjectSaved(movie_));
    EXPECT_TRUE(save_.writes.empty());
}

TEST_F(ProjektSaveTest, SaveAsOntoAnotherOpenMovieAsksForAnotherName) {
    ProjektInfo* other = AddMovie("Other.ZUZ", Folder());
    ASSERT_NE(other, nullptr);
    // The file exists on disk as well, so the overwrite question could apply too. The single
    // requester counted below shows that the question about the open movie comes first and that
    // its Cancel ends the save.
    Touch(Folder() + "Other.ZUZ");
    std::strcpy(movie_->pi_FileName, "Mine.ZUZ");

    // Cancel: nothing is saved and the project keeps its name.
    save_.answers.push_back(Folder() + "Other.ZUZ");
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(RequesterTexts().size(), 1u);
    EXPECT_NE(RequesterTexts()[0].find("\"Other.ZUZ\" is already open"), std::string::npos);
    EXPECT_TRUE(save_.writes.empty());
    EXPECT_STREQ(movie_->pi_FileName, "Mine.ZUZ");

    // "New name": the dialog comes again, in the folder of the refused file.
    save_.answers.push_back(Folder() + "Other");
    save_.answers.push_back(Folder() + "Fresh");
    // One button press is enough: the second name, Fresh, belongs to no open movie and no existing
    // file, so nothing more is asked.
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 1);
    // One dialog comes from the cancelled attempt and two from this one, so index 2 is the
    // repeated dialog.
    ASSERT_EQ(save_.dialogs.size(), 3u);
    EXPECT_EQ(save_.dialogs[2].folder, Folder());
    EXPECT_EQ(save_.dialogs[2].name, "Other.ZUZ");
    EXPECT_STREQ(movie_->pi_FileName, "Fresh.ZUZ");
    EXPECT_STREQ(other->pi_FileName, "Other.ZUZ");

    // The disc maker's own project is no open movie in that sense; the
    // overwrite question still guards the file.
    other->pi_VideoFlags |= PI_VIDEO_DISC_MAKER;
    save_.answers.push_back(Folder() + "Other");
    // Here the first button answers the overwrite question with yes, not the question about the
    // open movie.
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(movie_->pi_FileName, "Other.ZUZ");
}

TEST_F(ProjektSaveTest, WaveProjectsUseTheWriterAndFilterOfTheirKind) {
    // The result column is what SaveProjektAs returns. It differs by kind, so a caller has to test
    // for non-zero rather than for 1.
    struct Case {
        const char* what;
        uint32_t createFlags;
        long filter;
        int result;
        const char* path;  // what the writer got
    };
    const Case cases[] = {
        {"disk project", PI_CREATE_DISK, kStringHdProjectFilter, 5, "Song.HDP"},
        {"MIDI project", 0x8, kStringMidiProjectFilter, 7, "Song.mid"},
        {"RAM project", 0, kStringRamProjectFilter, 1, "Song.RAP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is reset in place, which clears all logs and queued answers while the
        // object itself stays the same one.
        save_ = save_test::RecordingSaveServices();
        media_->pi_CreateFlags = c.createFlags;
        // The disk and RAM rows get a .wav name and must end up with .HDP and .RAP, while the MIDI
        // name keeps its extension.
        save_.answers.push_back(Folder() + (c.createFlags == 0x8 ? "Song.mid" : "Song.wav"));
        EXPECT_EQ(SaveProjektAs(media_, 0, nullptr, nullptr, nullptr), c.result);
        ASSERT_EQ(save_.dialogs.size(), 1u);
        EXPECT_EQ(save_.dialogs[0].title, kStringSaveMovieAs);
        EXPECT_EQ(save_.dialogs[0].filter, c.filter);
        const std::string expected = Folder() + c.path;
        // The disk and MIDI writers receive a full path. The RAM writer works from the project
        // itself, so its record shows the name the project had already taken when the write began.
        if (c.createFlags == PI_CREATE_DISK) {
            EXPECT_EQ(save_.diskCopies, std::vector<std::string>{expected});
        }
        if (c.createFlags == 0x8) {
            EXPECT_EQ(save_.midiWrites, std::vector<std::string>{expected});
        }
        if (c.createFlags == 0) {
            EXPECT_EQ(save_.waveWrites, std::vector<std::string>{"Song.RAP"});
            EXPECT_STREQ(media_->pi_FileName, "Song.RAP");
        }
    }
    // The kind is put back to RAM, the state the fixture started with.
    media_->pi_CreateFlags = 0;
}

TEST_F(ProjektSaveTest, DiscAuthoringTakesPartInMainScreenModeOne) {
    save_.screenMode = 1;
    save_.answers.push_back(Folder() + "Disc");
    // The two events frame the save: one is sent before it and one after. In other screen modes
    // none is expected, as the plain save-as test checks.
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(save_.discEvents, (std::vector<std::string>{"before", "after"}));

    save_.discEvents.clear();
    // With this flag set the movie stays out of disc authoring even in screen mode 1, though the
    // save itself still succeeds.
    movie_->pi_VideoFlags |= PI_VIDEO_KEEP_CHANGE_COUNT;
    save_.answers.push_back(Folder() + "Disc2");
    EXPECT_EQ(SaveProjektAs(movie_, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(save_.discEvents.empty());
}

TEST_F(ProjektSaveTest, WaveProjectIfChangedWritesOnlyDiskProjects) {
    // A movie or null is not a wave project and gives false, which differs from the true of a wave
    // project that needs no writing.
    EXPECT_FALSE(SaveWaveProjektIfChanged(movie_));
    EXPECT_FALSE(SaveWaveProjektIfChanged(nullptr));
    SetChangeCount(media_, 2);
    // True means that there is no failure to report, not that something was saved: the counter is
    // still 2 afterwards.
    EXPECT_TRUE(SaveWaveProjektIfChanged(media_));  // RAM project: nothing to write
    EXPECT_TRUE(save_.waveWrites.empty());
    EXPECT_EQ(GetChangeCount(media_), 2);

    media_->pi_CreateFlags = PI_CREATE_DISK;
    // The failed write comes first, so the counter must survive it at 2 for the successful one to
    // have something to clear.
    save_.writeResult = false;
    EXPECT_FALSE(SaveWaveProjektIfChanged(media_));
    EXPECT_EQ(GetChangeCount(media_), 2);
    save_.writeResult = true;
    EXPECT_TRUE(SaveWaveProjektIfChanged(media_));
    EXPECT_EQ(GetChangeCount(media_), 0);
    media_->pi_CreateFlags = 0;
}

TEST_F(ProjektSaveTest, ExportedCopyLeavesTheProjectAsItWas) {
    int view = 0;
    // Any non-null view makes the project count as shown, which the export requires.
    movie_->pi_View = &view;
    std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
    // This folder need not exist, because the recorder writes nothing. It is there to be seen as
    // the dialog's starting folder and to be compared afterwards.
    std::strcpy(movie_->pi_DirName, "/projects/");
    SetChangeCount(movie_, 5);
    save_.answers.push_back(Folder() + "Copy");
    SaveProjektCopyAs(movie_);

    ASSERT_EQ(save_.dialogs.size(), 1u);
    EXPECT_EQ(save_.dialogs[0].title, kStringExportMovieFile);
    EXPECT_EQ(save_.dialogs[0].filter, kStringMovieFilter);
    EXPECT_EQ(save_.dialogs[0].folder, "/projects/");
    ASSERT_EQ(save_.writes.size(), 1u);
    // During the write the project carries the copy's name and folder, since the writer takes them
    // from the project. Both are put back afterwards, as the next checks show.
    EXPECT_EQ(save_.writes[0].name, "Copy.ZUZ");
    EXPECT_EQ(save_.writes[0].folder, Folder());
    EXPECT_STREQ(movie_->pi_FileName, "Movie.ZUZ");
    EXPECT_STREQ(movie_->pi_DirName, "/projects/");
    // The changes went into the copy and not into the movie's own file, so the counter must stay
    // at 5 or closing could lose them without a question.
    EXPECT_EQ(GetChangeCount(movie_), 5);
    EXPECT_FALSE(IsProjectSaved(movie_));

    // Multicam mode refuses with its message; a project not shown is left alone.
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    SaveProjektCopyAs(movie_);
    EXPECT_TRUE(BoxesMention("Multicam mode must be deactivated"));
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    movie_->pi_View = nullptr;
    SaveProjektCopyAs(movie_);
    // The count is still the one from the first export: neither the multicam refusal nor the
    // missing view got as far as the dialog.
    EXPECT_EQ(save_.dialogs.size(), 1u);
}

TEST_F(ProjektSaveTest, ExportedCopyNeverReplacesAnotherOpenMoviesFile) {
    int view = 0;
    movie_->pi_View = &view;
    std::strcpy(movie_->pi_FileName, "Mine.ZUZ");
    ProjektInfo* other = AddMovie("Other.ZUZ", Folder());
    ASSERT_NE(other, nullptr);
    Touch(Folder() + "Other.ZUZ", "other movie");

    // Cancel: nothing is written, not even after the overwrite question.
    save_.answers.push_back(Folder() + "Other");
    // A single press is queued and a single requester counted, so Cancel ends the export and does
    // not lead on to the overwrite question.
    requesters_.Script(RequesterAction::Press(2));
    SaveProjektCopyAs(movie_);
    ASSERT_EQ(RequesterTexts().size(), 1u);
    EXPECT_NE(RequesterTexts()[0].find("\"Other.ZUZ\" is already open"), std::string::npos);
    EXPECT_TRUE(save_.writes.empty());

    // "New name": the export dialog comes again in the refused file's folder.
    save_.answers.push_back(Folder() + "Other.ZUZ");
    save_.answers.push_back(Folder() + "Copy");
    requesters_.Script(RequesterAction::Press(1));
    SaveProjektCopyAs(movie_);
    // One dialog from the cancelled export and two from this one. The last of them opens with the
    // refused name, so the user can alter it.
    ASSERT_EQ(save_.dialogs.size(), 3u);
    EXPECT_EQ(save_.dialogs[2].title, kStringExportMovieFile);
    EXPECT_EQ(save_.dialogs[2].folder, Folder());
    EXPECT_EQ(save_.dialogs[2].name, "Other.ZUZ");
    // The earlier cancelled export wrote nothing, so this one entry is the copy under its accepted
    // name.
    ASSERT_EQ(save_.writes.size(), 1u);
    EXPECT_EQ(save_.writes[0].name, "Copy.ZUZ");
    EXPECT_STREQ(movie_->pi_FileName, "Mine.ZUZ");
    EXPECT_STREQ(other->pi_FileName, "Other.ZUZ");
}

TEST_F(ProjektSaveTest, RenameTakesANewNameThatNoOtherMovieHas) {
    std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
    ASSERT_NE(AddMovie("Other.ZUZ", Folder()), nullptr);
    HeadlessSmallDialogs& dialogs = HeadlessSmallDialogBoxes();

    // Unchanged (ignoring case), empty, a path, or Cancel: nothing happens.
    for (SmallDialogAnswer answer :
         {SmallDialogAnswer::Ok("MOVIE"), SmallDialogAnswer::Ok(""),
          SmallDialogAnswer::Ok("../Elsewhere"), SmallDialogAnswer::Cancel()}) {
        // One answer is queued for one call. None of the four leads to a second dialog, which the
        // total of six below confirms.
        dialogs.Script(answer);
        RenameProjekt(movie_);
    }
    EXPECT_STREQ(movie_->pi_FileName, "Movie.ZUZ");
    EXPECT_EQ(GetChangeCount(movie_), 0);

    // A taken name: the message, then the generated name is offered.
    dialogs.Script(SmallDialogAnswer::Ok("other"));
    // An Ok without text accepts what the dialog offers, here the generated name.
    dialogs.Script(SmallDialogAnswer::Ok());
    RenameProjekt(movie_);
    EXPECT_TRUE(BoxesMention("a movie already exists with the name you entered"));
    const std::vector<ShownSmallDialog> shown = dialogs.Shown();
    // Four dialogs come from the loop and two from the last rename, so index 5 is the one that
    // offers the generated name.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].caption, "Rename movie");
    // The dialog shows the name without its extension; the rename adds .ZUZ again.
    EXPECT_EQ(shown[0].edit, "Movie");
    // The typed name differs from Other.ZUZ only in case and still counts as taken. The suggestion
    // keeps the user's spelling and adds a number.
    EXPECT_EQ(shown[5].edit, "other (2)");
    EXPECT_STREQ(movie_->pi_FileName, "other (2).ZUZ");
    // A rename counts as one change, while the four attempts without effect left the counter at 0.
    EXPECT_EQ(GetChangeCount(movie_), 1);
    EXPECT_TRUE(IsProjectSaved(movie_));
}

}  // namespace
