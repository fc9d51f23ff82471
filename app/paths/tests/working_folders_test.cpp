#include "app/paths/working_folders.h"

#include "app/paths/path_names.h"
#include "app/paths/working_folder_lookup.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/config/app_services_ini.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/dialogs/requester_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"

namespace {

using ini_test::Exists;

class WorkingFolders : public config_test::ConfigEnvironment {
protected:
    WorkingFolders() {
        SetAppServices(&services);
        SetRequesterUi(nullptr);
        HeadlessRequesters().Reset();
        ClearWorkingFolders();
    }
    ~WorkingFolders() override {
        ClearWorkingFolders();
        HeadlessRequesters().Reset();
        SetAppServices(nullptr);
    }

    // A project keeping its own folder (with sub-folders) at `folder`.
    ProjektInfo* OwnFolderProject(const std::string& folder) {
        project = ProjektInfo{};
        EXPECT_EQ(SetProjectOwnFolder(&project, folder.c_str()), 1);
        return &project;
    }

    static std::string Get(int kind, const ProjektInfo* pi, uint32_t flags, HRESULT* hr = nullptr) {
        std::string text;
        const HRESULT result = GetFolderByTypeStr(kind, pi, &text, flags);
        if (hr != nullptr) *hr = result;
        return text;
    }

    config_test::OwnConfigManager config;
    CProgramIniAppServices services;
    ProjektInfo project{};
};

TEST_F(WorkingFolders, KindsLoadFromTheProfileWithTheProjectAndAudioFoldersMade) {
    const std::string exports = dir.Path("exports") + "/";
    ASSERT_TRUE(AppServices().WriteIniText("Paths", "ExportDirectory", exports, nullptr));
    ASSERT_TRUE(AppServices().WriteIniText("VideoCapture", "CaptureDirectory", std::string(300, 'c'), nullptr));
    ASSERT_TRUE(LoadWorkingFolders());

    const std::string data = config.manager.GetUserDataFolder();
    EXPECT_EQ(Get(1, nullptr, 0), data);
    EXPECT_EQ(Get(6, nullptr, 0), data + "AudioTemp/");
    EXPECT_TRUE(Exists(data + "AudioTemp"));
    EXPECT_EQ(Get(7, nullptr, 0), exports);
    EXPECT_FALSE(Exists(exports));  // a program-wide folder is neither made nor tested
    EXPECT_EQ(Get(2, nullptr, 0), "");  // a text too long for a folder is not taken
}

TEST_F(WorkingFolders, ProjectOverrideByKindAndFlags) {
    ASSERT_EQ(SetFolderByType(2, nullptr, "/wide/rec/", 0), S_OK);
    ASSERT_EQ(SetFolderByType(5, nullptr, "/wide/tmp/", 0), S_OK);
    ASSERT_EQ(SetFolderByType(7, nullptr, "/wide/export/", 0), S_OK);
    const std::string own = dir.Path("movie");
    dir.Folder("movie");

    ProjektInfo plain{};
    std::strcpy(plain.pi_DirName, own.c_str());

    struct Case {
        const char* what;
        int kind;
        bool ownFolder;
        uint32_t flags;
        std::string expected;
    };
    const Case cases[] = {
        {"folder set but not kept: program-wide", 2, false, 0x01, "/wide/rec/"},
        {"flag 0x08 takes the folder anyway", 7, false, kFolderAnyProjectDir, own},
        {"own folder, kind with a sub-folder", 2, true, 0x01, own + "/My Record/"},
        {"own folder, kind without one", 7, true, 0x01, own},
        {"own folder, takes", 4, true, 0x01, own + "/Takes/"},
        {"temporary files never the project's", 5, true, 0x01, "/wide/tmp/"},
        {"0x04 ignores the project", 2, true, kFolderProgramWide, "/wide/rec/"},
        {"0x10 ignores the project", 2, true, kFolderProgramWideAlt, "/wide/rec/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProjektInfo* pi = c.ownFolder ? OwnFolderProject(own) : &plain;
        HRESULT hr = E_FAIL;
        EXPECT_EQ(Get(c.kind, pi, c.flags, &hr), c.expected);
        EXPECT_EQ(hr, S_OK);
    }
    EXPECT_TRUE(Exists(own + "/My Record"));  // an own sub-folder is made on demand

    // Missing own folder with "do not create": an error, the path kept.
    const std::string missing = dir.Path("gone");
    HRESULT hr = S_OK;
    EXPECT_EQ(Get(4, OwnFolderProject(missing), kFolderNoCreate, &hr), missing + "/Takes/");
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(Exists(missing + "/Takes"));
}

TEST_F(WorkingFolders, BadArgumentsAndSmallBuffersAreRefused) {
    ASSERT_EQ(SetFolderByType(7, nullptr, "/e/x/", 0), S_OK);  // 5 characters
    char buffer[16];
    for (int kind : {0, 3, 10, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetFolderByType(kind, nullptr, buffer, sizeof buffer, 0), E_INVALIDARG);
        EXPECT_EQ(SetFolderByType(kind, nullptr, "/x/", kFolderProgramWide), E_INVALIDARG);
    }
    EXPECT_EQ(GetFolderByType(7, nullptr, nullptr, 16, 0), E_INVALIDARG);
    EXPECT_EQ(GetFolderByType(7, nullptr, buffer, -1, 0), E_INVALIDARG);
    EXPECT_EQ(GetFolderByTypeStr(7, nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(SetFolderByType(7, nullptr, nullptr, 0), E_INVALIDARG);

    // No room for the terminator: refused and the whole buffer zero-filled.
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetFolderByType(7, nullptr, buffer, 5, 0), E_INVALIDARG);
    EXPECT_EQ(std::string(buffer, 5), std::string(5, '\0'));
    EXPECT_EQ(buffer[5], 'z');  // nothing written past the length given
    EXPECT_EQ(GetFolderByType(7, nullptr, buffer, 6, 0), S_OK);
    EXPECT_STREQ(buffer, "/e/x/");

    // Keep the buffer (0x02): a failed copy leaves what was there.
    std::strcpy(buffer, "kept");
    EXPECT_EQ(GetFolderByType(7, nullptr, buffer, 5, kFolderKeepBuffer), E_INVALIDARG);
    EXPECT_STREQ(buffer, "kept");

    // Paths are never cut: 259 characters fit, 260 and 300 are refused and change nothing.
    const std::string fits = "/" + std::string(258, 'a');
    EXPECT_EQ(SetFolderByType(7, nullptr, fits.c_str(), 0), S_OK);
    EXPECT_EQ(SetFolderByType(7, nullptr, std::string(260, 'b').c_str(), 0), E_INVALIDARG);
    EXPECT_EQ(SetFolderByType(7, nullptr, std::string(300, 'b').c_str(), 0), E_INVALIDARG);
    EXPECT_EQ(Get(7, nullptr, 0), fits);

    // A project's own folder too long for its field is not taken.
    ProjektInfo pi{};
    EXPECT_EQ(SetProjectOwnFolder(&pi, std::string(260, 'p').c_str()), 0);
    EXPECT_EQ(pi.pi_VideoFlags, 0u);
    EXPECT_EQ(SetProjectOwnFolder(nullptr, "/x"), 0);
}

TEST_F(WorkingFolders, SettingIsRefusedForAProjectThatKeepsItsOwnFolder) {
    ASSERT_EQ(SetFolderByType(4, nullptr, "/old/", 0), S_OK);
    const ProjektInfo* pi = OwnFolderProject("/own");
    EXPECT_EQ(SetFolderByType(4, pi, "/new/", 0), E_ACCESSDENIED);
    EXPECT_EQ(SetFolderByType(4, nullptr, "/new/", kFolderAnyProjectDir), E_ACCESSDENIED);
    EXPECT_EQ(SetFolderByTypeChecked(4, nullptr, "/new/", 0x01), E_ACCESSDENIED);
    EXPECT_EQ(Get(4, nullptr, 0), "/old/");
    EXPECT_EQ(SetFolderByType(4, pi, "/new/", kFolderProgramWideAlt), S_OK);
    EXPECT_EQ(Get(4, pi, kFolderProgramWide), "/new/");
}

TEST_F(WorkingFolders, ProjectFilePathJoinsFolderAndName) {
    ProjektInfo pi{};
    EXPECT_EQ(GetProjectFilePath(nullptr), "");
    EXPECT_EQ(GetProjectFilePath(&pi), "");
    std::strcpy(pi.pi_FileName, "movie.zuz");
    EXPECT_EQ(GetProjectFilePath(&pi), "");
    std::strcpy(pi.pi_DirName, "/p/films");
    EXPECT_EQ(GetProjectFilePath(&pi), "/p/films/movie.zuz");
    std::strcpy(pi.pi_DirName, "/p/films/");
    EXPECT_EQ(GetProjectFilePath(&pi), "/p/films/movie.zuz");
}

TEST(ProjectOwnFolder, AnEmptyOwnFolderIsOfferedForDeletion) {
    RequesterFixture env;  // questions go through the main window
    env.app.hasMainFrame = true;
    file_access_test::TempTree dir;
    ProjektInfo project{};
    const auto OwnFolderProject = [&](const std::string& folder) {
        EXPECT_EQ(SetProjectOwnFolder(&project, folder.c_str()), 1);
        return &project;
    };
    const std::string own = dir.Folder("own");
    dir.Folder("own/AudioTemp");
    dir.Write("own/movie.zuz", "x");
    const ProjektInfo* pi = OwnFolderProject(own);

    // A folder that still holds a file is never asked about; the empty audio folder goes.
    DeleteProjectDir(pi);
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
    EXPECT_FALSE(Exists(own + "/AudioTemp"));
    EXPECT_TRUE(Exists(own + "/movie.zuz"));

    std::remove((own + "/movie.zuz").c_str());
    HeadlessRequesters().Script(RequesterAction::Press(2));
    DeleteProjectDir(pi);
    ASSERT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_NE(HeadlessRequesters().Shown()[0].text.find(own), std::string::npos);
    EXPECT_TRUE(Exists(own));  // "No" keeps it

    HeadlessRequesters().Script(RequesterAction::Press(1));
    DeleteProjectDir(pi);
    EXPECT_FALSE(Exists(own));

    // A project without its own folder: nothing at all.
    ProjektInfo plain{};
    std::strcpy(plain.pi_DirName, dir.Folder("plain").c_str());
    DeleteProjectDir(&plain);
    EXPECT_TRUE(Exists(dir.Path("plain")));
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 2u);

    // Without a main window the question is not shown and the folder stays.
    env.app.hasMainFrame = false;
    DeleteProjectDir(OwnFolderProject(dir.Folder("later")));
    EXPECT_TRUE(Exists(dir.Path("later")));
}

// A folder that cannot be listed may hold anything: it is neither deleted
// nor offered for deletion (the superuser lists every folder, so the case
// needs an ordinary user).
TEST(ProjectOwnFolder, AFolderThatCannotBeListedIsNeverTakenForEmpty) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser can list every folder";
    RequesterFixture env;
    env.app.hasMainFrame = true;
    file_access_test::TempTree dir;
    ProjektInfo project{};
    const std::string own = dir.Folder("locked");
    dir.Folder("locked/AudioTemp");
    dir.Write("locked/AudioTemp/take.wav", "x");
    dir.Write("locked/movie.zuz", "x");
    ASSERT_EQ(SetProjectOwnFolder(&project, own.c_str()), 1);
    // Writable, not readable.
    ::chmod((own + "/AudioTemp").c_str(), 0300);
    ::chmod(own.c_str(), 0300);
    HeadlessRequesters().Script(RequesterAction::Press(1));
    DeleteProjectDir(&project);
    ::chmod(own.c_str(), 0700);
    ::chmod((own + "/AudioTemp").c_str(), 0700);
    EXPECT_TRUE(Exists(own + "/AudioTemp/take.wav"));
    EXPECT_TRUE(Exists(own + "/movie.zuz"));
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
}

TEST_F(WorkingFolders, TempReplayFilesAndTheirCompanions) {
    const std::string audio = dir.Folder("audio");
    ASSERT_EQ(SetFolderByType(6, nullptr, (audio + "/").c_str(), 0), S_OK);
    char name[300];
    ASSERT_TRUE(GetTempReplayFileName(name, sizeof name, ".QZV"));
    EXPECT_EQ(std::string(name), audio + "/TempReplay.QZV");
    char small[8] = "x";
    EXPECT_FALSE(GetTempReplayFileName(small, sizeof small, ".QZV"));
    EXPECT_STREQ(small, "");

    EXPECT_FALSE(DeleteTempReplayFiles(name));  // not there: nothing to do
    for (const char* ext : {".QZV", ".WAV", ".HDP"}) dir.Write(std::string("audio/TempReplay") + ext, "x");
    dir.Write("audio/TempReplay.txt", "x");
    EXPECT_TRUE(DeleteTempReplayFiles(name));
    EXPECT_FALSE(Exists(audio + "/TempReplay.QZV"));
    EXPECT_FALSE(Exists(audio + "/TempReplay.WAV"));
    EXPECT_FALSE(Exists(audio + "/TempReplay.HDP"));
    EXPECT_TRUE(Exists(audio + "/TempReplay.txt"));
}

TEST_F(WorkingFolders, TheMixDownsLastFileLivesInTheRegistry) {
    std::string key;
    ASSERT_TRUE(GetExportConfiguratorKey(key));
    EXPECT_EQ(key, "Software\\Tovek\\vidcraft\\ExportConfigurator");

    // Nothing stored: the export folder and "export.wav".
    ASSERT_EQ(SetFolderByType(7, nullptr, "/media/exports/", 0), S_OK);
    char buffer[300];
    ASSERT_TRUE(GetExportLastFile(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/media/exports/export.wav");

    ASSERT_TRUE(SetExportLastFile("/media/mixes/Take 1.wav"));
    ASSERT_TRUE(GetExportLastFile(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/media/mixes/Take 1.wav");
    char small[8] = "x";
    EXPECT_FALSE(GetExportLastFile(small, sizeof small));  // refused, not cut
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(SetExportLastFile(nullptr));
}

}  // namespace

namespace {

TEST_F(WorkingFolders, TheModelsFolderLookupsAnswerWithTheWorkingFolders) {
    const std::string exports = dir.Folder("exports");
    ASSERT_EQ(SetFolderByType(7, nullptr, exports.c_str(), 4), S_OK);  // no trailing separator
    InstallWorkingFolderLookup();
    IProjectLookupServices& lookup = ProjectLookupServices();
    EXPECT_EQ(lookup.GetFolderByType(7, nullptr), exports + "/");
    EXPECT_EQ(lookup.GetFolderByType(3, nullptr), "");  // not a kind
    // A project's own folder, with its sub-folder of the kind, is made when asked for.
    ProjektInfo* pi = OwnFolderProject(dir.Path("own"));
    EXPECT_EQ(lookup.GetFolderByType(4, pi), dir.Path("own") + "/Takes/");
    EXPECT_TRUE(Exists(dir.Path("own/Takes")));
    // An own folder that cannot be had answers nothing rather than a path that does not work.
    pi = OwnFolderProject(dir.Write("file", "x"));
    EXPECT_EQ(lookup.GetFolderByType(1, pi), "");
    RemoveWorkingFolderLookup();
    EXPECT_NE(&ProjectLookupServices(), static_cast<IProjectLookupServices*>(nullptr));
    EXPECT_EQ(ProjectLookupServices().GetFolderByType(3, nullptr), "");
}

}  // namespace
