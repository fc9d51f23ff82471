// Movie backups: into a chosen folder that loads on its own, and onto a disc
// as a zip archive with its description file, restored from the disc into
// Backup00, then Backup01; a failed archive keeps the backup folder, a
// hostile archive is refused, and the description file is read bounded.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/backup/backup_description.h"
#include "model/backup/backup_into_folder.h"
#include "model/backup/backup_services.h"
#include "model/backup/movie_backup.h"
#include "model/backup/restore_backup_dialog.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/loading/project_loader.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_close.h"
#include "model/records/program_settings.h"
#include "platform/fs/volume_marks.h"
#include "platform/zip/zip_archive.h"
#include "platform/base/tests/file_bytes.h"

namespace movie_backup_test {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Opening the iterator with an error code makes a missing folder come back as an empty set instead
// of an exception. Subfolders are listed by name but not entered.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
    return out;
}

// The path join adds a separator where pi_DirName has none, so folders stored with and without a
// trailing slash give the same result.
std::string FullPathOf(const ProjektInfo* pi) { return (fs::path(pi->pi_DirName) / pi->pi_FileName).string(); }

// Records what the disc-authoring side and the folder chooser are asked.
class RecordingBackupServices : public IBackupServices {
public:
    void RefreshDiscEditPage() override { calls.push_back("refresh"); }
    // An empty answer plays the cancelled dialog: the folder is emptied and false comes back.
    bool ChooseFolder(long titleId, std::string& folder) override {
        calls.push_back("choose " + std::to_string(titleId));
        folder = answer;
        return !answer.empty();
    }
    void RecordFeatureUse(const char* group, const char* key) override {
        calls.push_back(std::string(group) + "/" + key);
    }
    // The base class does the real load, so tests can look at the movies it opens. The options are
    // noted before the load, and a failed load replaces an earlier result with null.
    ProjektInfo* LoadDiscProject(const std::string& path, int32_t options) override {
        calls.push_back("load " + std::to_string(options));
        loaded = IBackupServices::LoadDiscProject(path, options);
        return loaded;
    }
    void NotifyRestoreDone(int result) override { calls.push_back("notify " + std::to_string(result)); }
    // Saying yes lets an on-disc restore go on to its second load, which brings the former movies
    // back.
    bool AskAppendFormerMovies() override {
        calls.push_back("ask append");
        return true;
    }
    void MarkOnDiscMovie(ProjektInfo* movie, int64_t menuSize) override { marked.emplace_back(movie, menuSize); }
    std::vector<std::pair<ProjektInfo*, int64_t>> marked;
    // The fixed 7 is the option the movie had before a backup, so a backup that puts it back must
    // end with a set call of 7.
    int32_t GetMovieDiscOption(ProjektInfo*) override { return 7; }
    void SetMovieDiscOption(ProjektInfo*, int32_t option) override { discOptions.push_back(option); }
    // One list for several methods, so a comparison checks the order between them as well as the
    // calls. The disc option and menu size calls are kept in lists of their own.
    std::vector<std::string> calls;
    std::vector<int32_t> discOptions;
    std::string answer;
    // Not owned: after CloseEverything this still holds the address of a deleted project, so read
    // it before closing.
    ProjektInfo* loaded = nullptr;
};

class MovieBackupTest : public projekt_test::ProjektFixture {
protected:
    // The recorder and the restore state are program-wide. They are set after the base fixture is
    // ready and put back in TearDown, or one test would see the folders and ticks of the one
    // before.
    void SetUp() override {
        ProjektFixture::SetUp();
        source_ = TempPath("source") + "/";
        fs::create_directories(source_);
        SetBackupServices(&services_);
        ProgramRestoreState() = RestoreState();
    }
    // Volume marks outlive the test body, and a leftover one would show up as a drive in the next
    // dialog test. The services pointer is cleared because services_ dies with this fixture.
    void TearDown() override {
        for (const std::string& f : plat::MarkedVolumeFolders()) plat::UnmarkFolderAsVolume(f);
        ProgramRestoreState() = RestoreState();
        SetBackupServices(nullptr);
        ProjektFixture::TearDown();
    }

    ProjektInfo* Load(const std::string& path, ProjektInfo* vip) {
        return LoadProject(path.c_str(), kLoadModeNamed, vip, 0, 0, -1, 120.0f, nullptr);
    }

    // A movie playing a WAV file, shown in the disc project "Movie.MVP".
    ProjektInfo* DiscWithMovie() {
        // 4000 frames give the object below enough material: it ends at 500.
        wave_test::WriteFile(source_ + "tone.wav", wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = 4000}));
        ProjektParams p = VirtualParams("Holiday.ZUZ");
        p.pp_DirName = source_.c_str();
        p.pp_TrackCount = 2;
        movie_ = CreateProjekt(&p, 0);
        ProjektInfo* tone = movie_ != nullptr ? Load(source_ + "tone.wav", movie_) : nullptr;
        // A function that returns a value cannot use ASSERT, so the failure is noted here and the
        // null result stops the test at its own ASSERT_NE.
        EXPECT_NE(tone, nullptr);
        if (tone == nullptr) return nullptr;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&tone->pi_SampleInfoList));
        ple->ple_Projekt = tone;
        ple->ple_EndZeit = 500;
        ple->ple_EndSample = ple->ple_OrigEndSample = 500;
        std::snprintf(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, "%s", tone->pi_SourceFileName);
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList), true);
        // The address merely serves as a non-null view that makes the movie count as shown. There
        // is no window behind it, so it must be cleared before the movie is deleted.
        movie_->pi_View = &view_;
        ProjektParams d = VirtualParams("Movie.MVP");
        d.pp_DirName = source_.c_str();
        ProjektInfo* disc = CreateProjekt(&d, 0);
        // BackupMovie takes its disc project from the host. With this pointer null it returns 0
        // and writes nothing.
        host_.disc = disc;
        return disc;
    }

    // The fake view and the host's disc pointer go first, so that deleting does not meet them.
    // Movies are deleted before the media their objects point to. Each loop takes the first entry
    // again and so relies on DeleteProjekt unlinking it from the list.
    void CloseEverything() {
        if (movie_ != nullptr) movie_->pi_View = nullptr;
        host_.disc = nullptr;
        SampleBase* root = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        movie_ = nullptr;
    }

    // Everything the loaded movie file plays, by path.
    static std::multiset<std::string> MediaOfLoadedMovies() {
        // A multiset, so that an object that was loaded twice shows up as a second entry instead
        // of vanishing in the comparison.
        std::multiset<std::string> media;
        // Walks from movie to track to object. Objects without a media project are left out.
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
            for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
                for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
                    if (ple->ple_Projekt != nullptr) media.insert(FullPathOf(ple->ple_Projekt));
        return media;
    }

    // A disc image: "Backup/Movie.ZIP" made by the backup and "Content.plv".
    std::string BurnDiscImage() {
        const std::string disc = TempPath("disc");
        fs::create_directories(disc + "/Backup");
        // The path has no extension: the backup first fills the folder Backup/Movie and then packs
        // it as Backup/Movie.ZIP.
        EXPECT_EQ(BackupMovie((disc + "/Backup/Movie").c_str(), true), 1);
        // The path carries the drive letter of the burning machine. A restore looks for it below
        // the disc root instead, so E:\VIDEO\render.wav is read from VIDEO/render.wav in this
        // folder.
        std::ofstream(disc + "/Content.plv") << "[DISK]\nName=Movie.MVP\n[Track_1]\nOrigin=Holiday.wav\nFile=Holiday\n"
                                                "Path=E:\\VIDEO\\render.wav\n";
        fs::create_directories(disc + "/VIDEO");
        // 2000 frames against the 4000 of tone.wav, so a byte comparison can tell the rendered
        // video from the movie's own sound.
        wave_test::WriteFile(disc + "/VIDEO/render.wav", wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = 2000}));
        // The mark is what makes a plain folder count as an optical drive, both for the dialog's
        // drive list and for the refusal to back up onto a disc.
        EXPECT_TRUE(plat::MarkFolderAsVolume(disc, plat::VolumeKind::Optical, "iso9660"));
        return disc;
    }

    // Ends with a slash, because file names are appended to it directly.
    std::string source_;
    ProjektInfo* movie_ = nullptr;
    int view_ = 0;
    RecordingBackupServices services_;
};

TEST_F(MovieBackupTest, AMovieBackedUpIntoAFolderLoadsOnItsOwn) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string target = TempPath("chosen");
    fs::create_directories(target);
    services_.answer = target;
    // The backup must leave the program's audio folder as it was. This copy is compared after the
    // successful backup and again after the refused one.
    const std::string audioFolder = ProgramSettingsSnapshot().ssb_HDDirectory;
    ASSERT_EQ(BackupFilmIntoFolderCommand(movie_), S_OK);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"choose 2706", "MODULES/FilmBackupInVerzeichnis"}));
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_HDDirectory, audioFolder);
    EXPECT_EQ(Names(target), (std::set<std::string>{"Holiday.ZUZ", "tone.wav"}));

    CloseEverything();
    // With the source gone, tone.wav can be found nowhere but beside the backup, so a path still
    // leading to the old folder would show in the comparison below.
    fs::remove_all(source_);
    ProjektInfo* loaded = LoadProject((target + "/Holiday.ZUZ").c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(MediaOfLoadedMovies(), std::multiset<std::string>{target + "/tone.wav"});

    // A cancelled choice does nothing; a folder on a CD/DVD is refused.
    services_.answer.clear();
    // The empty answer makes the chooser return false, which the command reports as a failure.
    EXPECT_EQ(BackupFilmIntoFolderCommand(loaded), E_FAIL);
    const std::string cd = TempPath("cd");
    fs::create_directories(cd);
    ASSERT_TRUE(plat::MarkFolderAsVolume(cd, plat::VolumeKind::Optical, "iso9660"));
    // Called directly, without the chooser, to reach the check on the target. The folder is still
    // empty afterwards, so the refusal comes before any file is left there.
    EXPECT_EQ(BackupProjectIntoFolder(loaded, cd), E_FAIL);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_NE(boxes_.texts.back().find("links to a CD/DVD drive"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(cd));
    EXPECT_EQ(ProgramSettingsSnapshot().ssb_HDDirectory, audioFolder);
}

TEST_F(MovieBackupTest, TheDiscProjectBackedUpIntoAFolderLoadsOnItsOwn) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string target = TempPath("chosen");
    fs::create_directories(target);
    services_.answer = target;
    ASSERT_EQ(BackupDiscProjectIntoFolderCommand(), S_OK);
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"choose 2706", "MODULES/ProjektBackupInVerzeichnis"}));
    // No Holiday.ZUZ is written here, unlike in BackupMovie, yet the movie plays again after
    // loading: Movie.MVP carries it.
    EXPECT_EQ(Names(target), (std::set<std::string>{"Movie.MVP", "tone.wav"}));

    CloseEverything();
    fs::remove_all(source_);
    // This goes through the recorder to the real loader. The source folder is already gone, so the
    // media must come from the chosen folder.
    ASSERT_NE(BackupServices().LoadDiscProject(target + "/Movie.MVP", kDiscLoadRestored), nullptr);
    EXPECT_EQ(MediaOfLoadedMovies(), std::multiset<std::string>{target + "/tone.wav"});
    // Without a disc project there is nothing to back up.
    EXPECT_EQ(BackupDiscProjectIntoFolderCommand(), E_FAIL);
}

TEST_F(MovieBackupTest, ABackupDiscIsRestoredIntoBackup00ThenBackup01) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string disc = BurnDiscImage();
    EXPECT_EQ(Names(disc + "/Backup"), std::set<std::string>{"Movie.ZIP"});  // the folder went into the archive
    // The one call comes from BackupMovie inside BurnDiscImage. Neither a folder choice nor a
    // feature use is recorded on this way.
    EXPECT_EQ(services_.calls, std::vector<std::string>{"refresh"});
    CloseEverything();
    fs::remove_all(source_);

    const std::string restore = TempPath("restore");
    fs::create_directories(restore);
    // The restore reads its target and the disc root from this program-wide state, not from its
    // arguments.
    ProgramRestoreState().restoreFolder = restore;
    ProgramRestoreState().discRoot = disc;
    std::string folder;
    ASSERT_EQ(RestoreBackup(disc + "/Content.plv", folder, false), kRestoreDone);
    // The first free number is taken, starting at 00. The folder comes back with a trailing slash,
    // so file names can be appended to it.
    EXPECT_EQ(folder, restore + "/Backup00/");
    // These are the contents of the archive. The rendered video named in the description is not
    // among them, since copying it belongs to the dialog's ticked rows.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Holiday.ZUZ", "Movie.MVP", "tone.wav"}));
    ASSERT_NE(services_.loaded, nullptr);
    EXPECT_EQ(MediaOfLoadedMovies(), std::multiset<std::string>{folder + "tone.wav"});
    CloseEverything();

    // Closing the projects leaves Backup00 on the disk, so the second restore has to move on to
    // the next number.
    ASSERT_EQ(RestoreBackup(disc + "/Content.plv", folder, false), kRestoreDone);
    EXPECT_EQ(folder, restore + "/Backup01/");
    CloseEverything();

    // Images only: the project files go, the media stay.
    ProgramRestoreState().imageFilesOnly = true;
    // This run uses up Backup02, which is why the loop below starts at 3: 00 to 02 exist already,
    // and 03 to 99 fill the remaining numbers.
    ASSERT_EQ(RestoreBackup(disc + "/Content.plv", folder, false), kRestoreImagesOnly);
    EXPECT_EQ(Names(folder), std::set<std::string>{"tone.wav"});
    EXPECT_EQ(RestoreResultStringId(kRestoreImagesOnly, false), 3561);

    // Every numbered folder taken: the restore fails with 1.
    for (int i = 3; i < 100; ++i) fs::create_directories(restore + "/Backup" + (i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(RestoreBackup(disc + "/Content.plv", folder, false), kRestoreUnpackFailed);
    // No description, no archive.
    EXPECT_EQ(RestoreBackup(disc + "/none.plv", folder, false), kRestoreBadDescription);
    fs::remove(disc + "/Backup/Movie.ZIP");
    // Likewise the missing archive is reported ahead of the lack of a free folder number.
    EXPECT_EQ(RestoreFromBackupFolder(disc + "/Backup", folder, "Movie.MVP", false), kRestoreNoBackup);
}

// The chapter markers carry the backup mark and the movie's disc option is 1
// only in what the backup writes; the movie itself keeps both.
TEST_F(MovieBackupTest, ChapterMarksAndDiscOptionsAreSetOnlyInTheBackup) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    // One chapter and one general marker, so the test sees both that the mark is set and that it
    // is not set too widely.
    MarkerListEntry* chapter = SetCursorEntry(movie_, "Beach", MARKER_CHAPTER, 100, 0);
    MarkerListEntry* plain = SetCursorEntry(movie_, "Note", MARKER_GENERAL, 200, 0);
    ASSERT_TRUE(chapter != nullptr && plain != nullptr);
    // Kept to show that the open movie has its old flags again once the backup is written.
    const uint32_t chapterFlags = chapter->mle_Flags, plainFlags = plain->mle_Flags;
    const std::string staging = TempPath("staging");
    // Without an archive the folder stays, so its project file can be loaded directly below.
    ASSERT_EQ(BackupMovie((staging + "/Movie").c_str(), false), 1);
    EXPECT_EQ(chapter->mle_Flags, chapterFlags);
    EXPECT_EQ(plain->mle_Flags, plainFlags);
    // The option is set to 1 for writing and then put back to the 7 that GetMovieDiscOption
    // reported. One movie gives one such pair.
    EXPECT_EQ(services_.discOptions, (std::vector<int32_t>{1, 7}));

    CloseEverything();
    ASSERT_NE(BackupServices().LoadDiscProject(staging + "/Movie/Movie.MVP", kDiscLoadRestored), nullptr);
    // Both markers are counted, because a backup that lost "Note" altogether must fail too.
    // Exactly one of each also rules out doubled markers.
    int marked = 0, unmarked = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr; mle = ListNextAs(mle)) {
            if (std::string(mle->mle_Name) == "Beach") marked += (mle->mle_Flags & kChapterMarkBackedUp) != 0;
            if (std::string(mle->mle_Name) == "Note") unmarked += (mle->mle_Flags & kChapterMarkBackedUp) == 0;
        }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(unmarked, 1);
}

TEST_F(MovieBackupTest, AFailedArchiveKeepsTheBackupFolder) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string staging = TempPath("staging");
    fs::create_directories(staging + "/Movie.ZIP");  // the archive's name is taken by a folder
    // After a successful archive the folder is removed, as the disc test shows. Here the packing
    // fails, so the folder is the one copy of the backup and has to stay complete.
    EXPECT_EQ(BackupMovie((staging + "/Movie").c_str(), true), 0);
    EXPECT_EQ(Names(staging + "/Movie"), (std::set<std::string>{"Holiday.ZUZ", "Movie.MVP", "tone.wav"}));
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_NE(boxes_.texts.back().find("creating a zip file"), std::string::npos);
    // For the same path, its archive name still taken, the callback returns 1 where BackupMovie
    // returned 0. The two results must not be read alike.
    EXPECT_EQ(DiscModuleBackupCallback((staging + "/Movie").c_str(), 1), 1);
    // Without a disc project nothing is written.
    host_.disc = nullptr;
    // The disc project is checked before the target is created, hence no empty folder is left
    // behind.
    EXPECT_EQ(BackupMovie((staging + "/Other").c_str(), false), 0);
    EXPECT_FALSE(fs::exists(staging + "/Other"));
}

TEST_F(MovieBackupTest, AnArchiveLeadingOutOfTheRestoreFolderIsRefused) {
    const std::string disc = TempPath("disc");
    fs::create_directories(disc + "/Backup");
    const std::string payload = TempPath("payload");
    fs::create_directories(payload + "/sub");
    std::ofstream(payload + "/sub/evil.txt") << "x";
    // The archive holds the project file that is asked for, so the refusal below is due to the
    // other entry and not to a missing project.
    std::ofstream(payload + "/Movie.MVP") << "x";
    ASSERT_TRUE(plat::ZipFolder(payload, disc + "/Backup/Movie.ZIP", {}));
    // Rename the entry to climb out: same length, so the archive stays valid.
    std::string bytes = Bytes(disc + "/Backup/Movie.ZIP");
    // A zip file stores an entry's name in its local header and again in the central directory, so
    // every occurrence is changed. "sub/evil.txt" becomes "../.evil.txt", 12 characters both
    // times, which keeps the stored lengths and offsets right. The search ends because the new
    // text no longer matches.
    for (size_t at = bytes.find("sub/evil.txt"); at != std::string::npos; at = bytes.find("sub/evil.txt", at))
        bytes.replace(at, 4, "../.");
    std::ofstream(disc + "/Backup/Movie.ZIP", std::ios::binary) << bytes;

    const std::string restore = TempPath("restore");
    fs::create_directories(restore);
    ProgramRestoreState().restoreFolder = restore;
    std::string folder;
    EXPECT_EQ(RestoreFromBackupFolder(disc + "/Backup", folder, "Movie.MVP", false), kRestoreUnpackFailed);
    // Not even a numbered folder remains after the refusal.
    EXPECT_TRUE(fs::is_empty(restore));
    EXPECT_FALSE(fs::exists(restore + "/evil.txt"));
    // From a numbered folder such as Backup00, the entry "../.evil.txt" would land exactly here,
    // one level up.
    EXPECT_FALSE(fs::exists(restore + "/.evil.txt"));
}

TEST_F(MovieBackupTest, TheRestoreDialogListsTicksAndRestores) {
    {
        // Needs a state with no volume marked as optical, so it comes before the first mark of
        // this test.
        RestoreProjectBackupDlg none(false);
        EXPECT_FALSE(none.OnInitDialog());  // no optical drive here
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_NE(boxes_.texts[0].find("No CD-ROM/DVD drive found."), std::string::npos);
    }
    // A disc without a description file: nothing listed, "Restore" disabled.
    const std::string blank = TempPath("blank");
    fs::create_directories(blank);
    std::ofstream(blank + "/readme.txt") << "x";
    ASSERT_TRUE(plat::MarkFolderAsVolume(blank, plat::VolumeKind::Optical, "iso9660"));
    {
        RestoreProjectBackupDlg dlg(false);
        // A disc without a backup does not stop the dialog from opening. It shows a message and
        // keeps "Restore" disabled.
        ASSERT_TRUE(dlg.OnInitDialog());
        EXPECT_TRUE(dlg.Rows().empty());
        EXPECT_FALSE(dlg.RestoreEnabled());
        EXPECT_NE(boxes_.texts.back().find("No backup found on the CD/DVD"), std::string::npos);
    }
    // Otherwise the next dialog would list two drives, and the check for a single one would fail.
    plat::UnmarkFolderAsVolume(blank);

    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string disc = BurnDiscImage();
    CloseEverything();
    const std::string restore = TempPath("restore");
    fs::create_directories(restore);
    ProgramRestoreState().restoreFolder = restore;
    RestoreProjectBackupDlg dlg(false);
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(dlg.Drives().size(), 1u);
    // The dialog keeps the resolved path, so the expected value is resolved too, in case the
    // temporary folder lies behind a symbolic link.
    EXPECT_EQ(ProgramRestoreState().discRoot, fs::canonical(disc).string());
    ASSERT_EQ(dlg.Rows().size(), 1u);
    EXPECT_EQ(dlg.Rows()[0].text, "Holiday.ZUZ");
    EXPECT_TRUE(dlg.Rows()[0].checked);
    EXPECT_TRUE(dlg.RestoreEnabled());
    // The label has room for 32 characters, so a longer restore path has to be shortened for
    // display. The full path stays in the restore state.
    EXPECT_LE(dlg.FolderLabel().size(), 32u);

    // Nothing ticked: a message, and the dialog stays as it was.
    dlg.Rows()[0].checked = false;
    // -1 means that no restore was started, as opposed to the kRestore results of a finished
    // attempt.
    EXPECT_EQ(dlg.OnRestore(), -1);
    EXPECT_NE(boxes_.texts.back().find("Please choose a movie."), std::string::npos);
    // Images only works without ticked rows and disables the list.
    dlg.OnImageFilesOnlyClicked();
    EXPECT_FALSE(dlg.ListEnabled());
    // This run unpacks into Backup00, so the full restore further down ends up in Backup01.
    EXPECT_EQ(dlg.OnRestore(), kRestoreImagesOnly);
    EXPECT_NE(boxes_.texts.back().find("The original photos could be successfully restored."), std::string::npos);
    // Each click toggles the choice, so the second one brings the list back.
    dlg.OnImageFilesOnlyClicked();
    EXPECT_TRUE(dlg.ListEnabled());
    dlg.Rows()[0].checked = true;
    EXPECT_EQ(dlg.OnRestore(), kRestoreDone);
    EXPECT_NE(boxes_.texts.back().find("The backup project has been restored successfully."), std::string::npos);
    EXPECT_TRUE(fs::exists(restore + "/Backup01/Movie.MVP"));
    // The ticked movie got the disc's rendered video at the end of track 0.
    EXPECT_TRUE(Bytes(restore + "/Backup01/Holiday.wav") == Bytes(disc + "/VIDEO/render.wav"));
    // The copied video must be used by exactly one object. Being present in the folder is not
    // enough.
    EXPECT_EQ(MediaOfLoadedMovies().count(restore + "/Backup01/Holiday.wav"), 1u);

    // A restore folder that went away.
    services_.answer = TempPath("gone");
    // The folder is never created. Choosing it goes through, and the missing path is noticed when
    // the restore starts.
    dlg.OnChooseFolder();
    EXPECT_EQ(dlg.OnRestore(), -1);
    EXPECT_NE(boxes_.texts.back().find("Path not found"), std::string::npos);
}

// A DVD title set of three files gives three objects named _1, _2 and _3;
// a movie named Film matches Film_backup as well.
TEST_F(MovieBackupTest, ATitleSetIsRestoredFileByFile) {
    const std::string disc = TempPath("dvd");
    fs::create_directories(disc + "/VIDEO_TS");
    // Each file has its own length, 1000, 2000 and 3000 frames, so a comparison of bytes tells
    // which part landed under which name.
    for (int m = 1; m <= 3; ++m)
        wave_test::WriteFile(disc + "/VIDEO_TS/VTS_02_" + std::to_string(m) + ".VOB",
                             wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = 1000 * m}));
    // The entry names just the first file of the set. The others are found by raising the last
    // number: VTS_02_1, VTS_02_2, VTS_02_3.
    std::ofstream(disc + "/Content.plv") << "[DISK]\nName=Movie.MVP\n[Track_1]\nOrigin=a.wav\nFile=Other\nPath=E:\\a.wav\n"
                                            "[Track_2]\nOrigin=Film.mpg\nFile=Film\nPath=E:\\VIDEO_TS\\VTS_02_1.VOB\n";
    ProgramRestoreState().discRoot = disc;
    const std::string restore = TempPath("restore") + "/";
    fs::create_directories(restore);
    // This name is needed for the second part, which must then move to another one and leave this
    // file in place.
    std::ofstream(restore + "Film_2.mpg") << "taken";
    ProjektParams p = VirtualParams("Film_backup.ZUZ");
    p.pp_DirName = restore.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* film = CreateProjekt(&p, 0);
    ASSERT_NE(film, nullptr);

    // The 2 selects section Track_2, whose File=Film leads to the open movie Film_backup.
    EXPECT_EQ(RestoreContentEntry(restore, "Film.mpg", 2, disc + "/Content.plv"), kRestoreDone);
    // The taken Film_2.mpg stays, and the second part gets 000 appended to its name:
    // Film_2000.mpg.
    EXPECT_EQ(Names(restore), (std::set<std::string>{"Film_1.mpg", "Film_2.mpg", "Film_2000.mpg", "Film_3.mpg"}));
    EXPECT_TRUE(Bytes(restore + "Film_2000.mpg") == Bytes(disc + "/VIDEO_TS/VTS_02_2.VOB"));
    std::vector<std::string> placed;
    // The objects are read from the movie's first track in list order, which has to match the
    // order of the files on the disc.
    for (auto* ple = ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&film->pi_SampleInfoList)->si_PlayListEntryList);
         ple != nullptr; ple = ListNextAs(ple)) {
        placed.push_back(fs::path(ple->ple_SourceFileName).filename().string());
        EXPECT_NE(ple->ple_Flags4 & PLE4_RESTORED_FROM_DISC, 0u) << placed.back();
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"Film_1.mpg", "Film_2000.mpg", "Film_3.mpg"}));

    // No movie of that name, a missing section, a file missing on the disc.
    EXPECT_EQ(RestoreContentEntry(restore, "a.wav", 1, disc + "/Content.plv"), kRestoreBadDescription);
    EXPECT_EQ(RestoreContentEntry(restore, "x.wav", 3, disc + "/Content.plv"), kRestoreBadDescription);
}

// The original pictures of the movies are kept beside the backup: once per
// movie that shows them, with their ".jpx" companions; borders and linked
// copies stay out.
TEST_F(MovieBackupTest, OriginalPicturesAreCopiedOncePerMovieWithTheirCompanions) {
    fs::create_directories(source_ + "borders");
    std::ofstream(source_ + "photo.jpg") << "jpeg bytes";
    std::ofstream(source_ + "photo.jpx") << "companion";
    std::ofstream(source_ + "borders/frame.jpg") << "border";
    std::ofstream(source_ + "linked.jpg") << "linked";
    const std::string sourceFolder = source_;
    // The parameters take a plain character pointer, so the text needs a named string that is
    // still alive when CreateProjekt reads it.
    const std::string borders = source_ + "borders/";
    ProjektParams pp = WaveParams("photo.jpg", sourceFolder.c_str(), kMaterialPicture, 1, 100);
    ProjektInfo* photo = CreateProjekt(&pp, 0);
    // The border's parameters differ from the photo's in name and folder alone, so those have to
    // tell it apart.
    ProjektParams bp = WaveParams("frame.jpg", borders.c_str(), kMaterialPicture, 1, 100);
    ProjektInfo* border = CreateProjekt(&bp, 0);
    ProjektParams lp = WaveParams("linked.jpg", sourceFolder.c_str(), kMaterialPicture, 1, 100);
    ProjektInfo* linked = CreateProjekt(&lp, 0);
    ASSERT_TRUE(photo != nullptr && border != nullptr && linked != nullptr);
    int shown = 0;
    auto movie = [&](const char* name) {
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = sourceFolder.c_str();
        p.pp_TrackCount = 1;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        pi->pi_View = &shown;
        return pi;
    };
    auto place = [](ProjektInfo* pi, ProjektInfo* media, bool linkedCopy) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_EndZeit = ple->ple_EndSample = ple->ple_OrigEndSample = 100;
        // The link is noted on the object and not on the picture, which is why IsLinkedPictureUse
        // asks for the movie as well.
        if (linkedCopy) {
            ple->ple_LinkNumber = 3;
            ple->ple_Flags2 |= PLE2_LINKED_COPY;
        }
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), true);
    };
    ProjektInfo* first = movie("One.ZUZ");
    ProjektInfo* second = movie("Two.ZUZ");
    place(first, photo, false);
    place(first, border, false);
    place(first, linked, true);
    // The photo is now in both movies, and it is the one picture expected in the backup, once for
    // each of them.
    place(second, photo, false);

    EXPECT_TRUE(IsBorderPicture(border));
    EXPECT_FALSE(IsBorderPicture(photo));
    EXPECT_TRUE(IsLinkedPictureUse(first, linked));
    EXPECT_FALSE(IsLinkedPictureUse(first, photo));

    const std::string backup = TempPath("backup");
    // Two copies of the photo count, the companions do not, although four files are written.
    EXPECT_EQ(BackupOriginalPictures(backup), 2);
    const std::string pictures = backup + "/OriginalPictures/";
    // The second copy gets 000 appended, and its companion takes the same new name, so the pair
    // still belongs together.
    EXPECT_EQ(Names(pictures), (std::set<std::string>{"photo.jpg", "photo.jpx", "photo000.jpg", "photo000.jpx"}));
    EXPECT_EQ(Bytes(pictures + "photo000.jpg"), "jpeg bytes");
    EXPECT_EQ(Bytes(pictures + "photo000.jpx"), "companion");
    // The views point at a local variable, so they are cleared before it goes out of scope and the
    // fixture deletes the movies.
    first->pi_View = nullptr;
    second->pi_View = nullptr;
}

// The project folder the OnDisc restore unpacks into.
class ProjectFolderLookups final : public IProjectLookupServices {
public:
    // Kind 1 leads to the test's folder. Other kinds keep the normal lookup.
    std::string GetFolderByType(int kind, ProjektInfo* pi) override {
        return kind == 1 ? folder : IProjectLookupServices::GetFolderByType(kind, pi);
    }
    std::string folder;
};

// Editing a burnt disc again: the backup is restored into the project
// folder, the restored movie plays the title set on the disc itself, the
// former movies may be appended, and the movie learns its menu file's size.
TEST_F(MovieBackupTest, OnDiscRestorePlaysTheTitleSetFromTheDisc) {
    ASSERT_NE(DiscWithMovie(), nullptr);
    const std::string disc = BurnDiscImage();
    // Renamed after the burn: the backup still holds Holiday.ZUZ, while the movie that stays open
    // gets another name, so the search below can find the restored one.
    std::snprintf(movie_->pi_FileName, sizeof movie_->pi_FileName, "%s", "Former.ZUZ");
    fs::create_directories(disc + "/VIDEO_TS");
    for (int m = 1; m <= 2; ++m)
        wave_test::WriteFile(disc + "/VIDEO_TS/VTS_01_" + std::to_string(m) + ".VOB",
                             wave_test::BuildWav({.channels = 1, .rate = 8000, .frames = 1000 * m}));
    // The file numbered 0 is the menu file. Its 1234 bytes are the size reported at the end, and
    // it must not turn up among the played files.
    std::ofstream(disc + "/VIDEO_TS/VTS_01_0.VOB") << std::string(1234, 'm');
    // Replaces the description made by BurnDiscImage, whose track pointed to a single WAV file,
    // with one that points to a title set.
    std::ofstream(disc + "/Content.plv", std::ios::trunc)
        << "[DISK]\nName=Movie.MVP\n[Track_1]\nOrigin=Holiday.mpg\nFile=Holiday\nPath=E:\\VIDEO_TS\\VTS_01_1.VOB\n";
    ProgramRestoreState().discRoot = disc;
    ProjectFolderLookups lookups;
    lookups.folder = TempPath("projects") + "/";
    fs::create_directories(lookups.folder);
    SetProjectLookupServices(&lookups);
    // Drops the "refresh" of the burn, so the list below holds the calls of the restore alone.
    services_.calls.clear();

    OnDiscRestore restore;
    restore.Init();
    // Counted before the restore: the former movie with its one object is what there is to append
    // later.
    EXPECT_EQ(OnDiscRestore::CountMoviesWithObjects(), 1);
    EXPECT_EQ(restore.Restore(), kRestoreDone);
    // The backup is loaded and its result announced before the question is asked. The second load
    // follows because the recorder answers yes.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"load 20", "notify 5", "ask append", "load 24"}));
    EXPECT_NE(boxes_.texts.back().find("OnDisc Editing project successfully loaded."), std::string::npos);
    // Nothing was copied from the disc: the objects play its files.
    EXPECT_EQ(Names(lookups.folder + "Backup00"), (std::set<std::string>{"Holiday.ZUZ", "Movie.MVP", "tone.wav"}));
    ProjektInfo* holiday = nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (holiday == nullptr && std::string(pi->pi_FileName) == "Holiday.ZUZ") holiday = pi;  // the restored one
    ASSERT_NE(holiday, nullptr);
    std::vector<std::string> played;
    for (auto* ple = ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&holiday->pi_SampleInfoList)->si_PlayListEntryList);
         ple != nullptr; ple = ListNextAs(ple)) {
        if ((ple->ple_Flags4 & PLE4_RESTORED_FROM_DISC) != 0) played.push_back(ple->ple_SourceFileName);
    }
    // Playing starts at number 1 and goes on to number 2, the last file of this set. The paths
    // lead to the disc itself and not into Backup00.
    EXPECT_EQ(played, (std::vector<std::string>{disc + "/VIDEO_TS/VTS_01_1.VOB", disc + "/VIDEO_TS/VTS_01_2.VOB"}));
    restore.MarkOnDiscProject(holiday);
    fs::remove(disc + "/VIDEO_TS/VTS_01_0.VOB");
    // The same call with the menu file gone: the first reports 1234, this one -1 for an unknown
    // size.
    restore.MarkOnDiscProject(holiday);
    EXPECT_EQ(services_.marked, (std::vector<std::pair<ProjektInfo*, int64_t>>{{holiday, 1234}, {holiday, -1}}));
    // lookups is local to this test, so the program must not keep its address.
    SetProjectLookupServices(nullptr);
}

TEST(BackupDescription, ReadBoundedAndInOrder) {
    BackupDescription d;
    // The input mixes cases, line ends and blanks: "[disk]" and "NAME = " must be found like
    // "[DISK]" and "Name=", and neither the carriage return nor the blanks may end up in a value.
    ASSERT_TRUE(ParseBackupDescription("[disk]\r\nNAME = Movie.MVP\r\n[Track_1]\nOrigin=a.mpg\nFile=A\nPath=/d/a.mpg\n"
                                       "[Track_2]\nFile=B\n[Track_4]\nOrigin=d.mpg\n; note\n",
                                       d));
    EXPECT_EQ(d.discName, "Movie.MVP");
    ASSERT_EQ(d.tracks.size(), 2u);  // Track_3 is missing: the list ends there
    EXPECT_EQ(d.tracks[0].origin, "a.mpg");
    EXPECT_EQ(d.tracks[0].path, "/d/a.mpg");
    EXPECT_EQ(d.tracks[1].file, "B");
    // A key that is missing from a section leaves its field empty and does not end the list.
    EXPECT_TRUE(d.tracks[1].origin.empty());

    ASSERT_TRUE(ParseBackupDescription("[DISK]\nName=" + std::string(5000, 'x') + "\n", d));
    // An overlong value is cut to 259 characters, and the description still counts as read.
    EXPECT_EQ(d.discName.size(), 259u);
    EXPECT_FALSE(ParseBackupDescription("", d));
    // A key ahead of a section belongs to nothing, and "[DISK" without its closing bracket opens
    // no section.
    EXPECT_FALSE(ParseBackupDescription("Name=no section\n[DISK\n", d));
    // 14 bytes of valid text plus the filler exceed the limit by 14. Such a description is refused
    // as a whole, not cut like a long value.
    EXPECT_FALSE(ParseBackupDescription("[DISK]\nName=x\n" + std::string(kMaxBackupDescriptionBytes, ';'), d));
    EXPECT_EQ(BackupTrackSection(12), "Track_12");
}

TEST(EncodeBase64, SizesItsOutputForEveryLength) {
    struct Case {
        const char* data;
        size_t length;
        size_t needed;
        const char* text;
    };
    // The needed size is four characters for each started group of three bytes, plus the
    // terminating zero: 4 bytes make two groups, so 8 + 1 = 9. Empty input still needs 1.
    const Case cases[] = {{"", 0, 1, ""}, {"f", 1, 5, "Zg=="}, {"fo", 2, 5, "Zm8="}, {"foo", 3, 5, "Zm9v"},
                          {"foob", 4, 9, "Zm9vYg=="}};
    for (const Case& c : cases) {
        size_t size = 0;
        // A null output asks for the size: the call returns 0 and stores the needed bytes.
        EXPECT_EQ(EncodeBase64(c.data, c.length, nullptr, &size, 0), 0);
        EXPECT_EQ(size, c.needed) << c.length;
        // Filled with a non-zero byte, so a terminator that was not written would show in the text
        // comparison.
        std::vector<char> out(size, '\x7f');
        // The result counts the terminating zero, so one byte of input gives 5 and not 4.
        EXPECT_EQ(EncodeBase64(c.data, c.length, out.data(), &size, 0), static_cast<int>(c.needed)) << c.length;
        EXPECT_STREQ(out.data(), c.text);
        size_t small = c.needed - 1;
        // One byte too few is enough for a refusal with -1, even where the text alone would fit.
        EXPECT_EQ(EncodeBase64(c.data, c.length, out.data(), &small, 0), -1) << c.length;
    }
}

}  // namespace movie_backup_test
