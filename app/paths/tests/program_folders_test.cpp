/*
 * Covers loading the folder settings and the companion programs from the stored settings, the
 * installation and the registry, and saving them again. The fixture works in a temporary tree and
 * registers its settings as the application services. A test stores values, loads, and compares
 * the result with paths derived from the same tree. A recording service stands in for the parts
 * the loader calls, so that the order of the calls can be checked. The last test looks at the
 * program data delivered with the build instead.
 */
#include "app/paths/program_folders.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/app_services_ini.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "platform/text/nocase.h"

namespace {

using ini_test::Exists;

// Records what the program asks of the parts around the folder settings.
struct RecordingFolderServices : IProgramFolderServices {
    void CreateStyleAudioShortcut() override { calls.push_back("shortcut"); }
    std::string CreateDownloadsFolder() override {
        calls.push_back("downloads");
        return downloads;
    }
    std::vector<std::string> calls;
    // Handed back as the downloads folder. It is empty unless a test sets it, and the loaded
    // download folders are then empty too.
    std::string downloads;
};

class ProgramFoldersTest : public config_test::ConfigEnvironment {
protected:
    ProgramFoldersTest() {
        // The services are global, so the destructor has to withdraw them: its body runs before
        // the settings member is destroyed, and no dangling pointer remains for the next test.
        SetAppServices(&settings);
        for (const char* name : {"Videos", "Music", "Pictures"}) dir.Folder(std::string("home/") + name);
    }
    ~ProgramFoldersTest() override { SetAppServices(nullptr); }

    // Fills a fresh ProgramFolders on each call, while the settings live as long as the fixture,
    // so a second Load sees what Store wrote in between. hdDirectory is set beforehand because
    // altHdDirectory is expected to take its value.
    ProgramFolders Load(const CurrentFolders& current = {}) {
        ProgramFolders folders;
        folders.hdDirectory = "/audio/temp/";
        LoadFolderSettings(config.manager, settings, services, current, folders);
        return folders;
    }
    void Store(const char* section, const char* key, const std::string& value) {
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // and is still reported as failed.
        ASSERT_TRUE(settings.WriteIniText(section, key, value, nullptr));
    }
    // The default text tells a key that was never written from one stored with an empty value.
    std::string Stored(const char* section, const char* key) { return settings.GetIniText(section, key, "(none)"); }
    // The program's own machine key (named by the installation) and other products' keys.
    void WriteMachineRegistry(const std::string& text) { dir.Write("registry/registry-machine.ini", text); }
    // Makes a real file, because an editor named by the registry is dropped when its file does not
    // exist.
    std::string ExistingProgram(const std::string& name) {
        dir.Folder("tools");
        return dir.Write("tools/" + name, "#!/bin/sh\n");
    }

    config_test::OwnConfigManager config;
    CProgramIniAppServices settings;
    RecordingFolderServices services;
};

TEST_F(ProgramFoldersTest, AFreshStartPutsEveryContentFolderBelowTheContentFolderAndMakesThem) {
    // The four current folders are, as the checks below show, those for imports, exports, takes
    // and scans. They are used where nothing is stored.
    const ProgramFolders f = Load({"/imports/", "/exports/", "/takes/", "/scans/"});
    const std::string content = config.manager.GetContentFolder();
    // Never the read-only program data: the user's data area.
    EXPECT_EQ(content.rfind(DataHome(), 0), 0u) << content;
    // Each row gives a loaded folder, its place below the content folder, and whether loading must
    // have created it. The episodes folder is the one that is named but not made. An empty place
    // means the content folder itself, as for dvdDirectory.
    const struct {
        const std::string& folder;
        const char* below;
        bool made;
    } rows[] = {
        {f.afxDirectory, "AudioEffects/", true},
        {f.synthDirectory, "Synth/", true},
        {f.scorebuilderStyles, "Scorebuilder Styles/", true},
        {f.noisePrintSamplesDirectory, "NoisePrintSamples/", true},
        {f.ifxDirectory, "VideoEffects/", true},
        {f.styleDirectory, "VideoEffects/Styles/", true},
        {f.audioDirectoryForStyles, "Tarrow Music/", true},
        {f.introOutroDirectory, "IntroOutro/", true},
        {f.backgroundObjectsDirectory1, "VideoEffects/BackgroundEffects/Pictures/", true},
        {f.backgroundObjectsDirectory2, "VideoEffects/BackgroundEffects/Videos/", true},
        {f.backgroundObjectsDirectory3, "VideoEffects/BackgroundEffects/", true},
        {f.portraitEffects, "VideoEffects/PortraitEffects/", true},
        {f.overlayFxDirectory, "OverlayFX/", true},
        {f.episodesDirectory, "Episodes/", false},
        {f.userImageFxDirectory, "UserVideoEffects/", true},
        {f.borderDirectory, "Borders/", true},
        {f.defaultDirectory, "Default/", true},
        {f.titleDirectory, "Titles/", true},
        {f.slideDirectory, "Plugins/", true},
        {f.transitionSeriesDirectory, "Plugins/3dSeries/", true},
        {f.dvdDirectory, "", true},
        {f.rubberPresets, "CurvePresets/", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.below);
        EXPECT_EQ(row.folder, content + row.below);
        EXPECT_EQ(Exists(row.folder), row.made);
    }
    // The capture and temporary folders belong to the user data folder rather than the content
    // folder, and both are created.
    const std::string data = config.manager.GetUserDataFolder();
    EXPECT_EQ(f.captureDirectory, data + "My Record/");
    EXPECT_EQ(f.tempDirectory, data + "Disc Images/");
    EXPECT_TRUE(Exists(f.captureDirectory));
    EXPECT_TRUE(Exists(f.tempDirectory));
    EXPECT_EQ(f.videoPath, Home() + "/Videos/");
    EXPECT_EQ(f.audioPath, Home() + "/Music/");
    EXPECT_EQ(f.picturePath, Home() + "/Pictures/");
    // The system's picture folder is also written back to the settings, not just returned.
    EXPECT_EQ(Stored("ContentPath", "PicturePath"), Home() + "/Pictures/");

    EXPECT_EQ(f.takeDirectory, "/takes/");
    EXPECT_EQ(f.importDirectory1, "/imports/");
    EXPECT_EQ(f.importDirectory3, "/imports/");
    EXPECT_EQ(f.alternateImportDirectory, "/imports/");
    EXPECT_EQ(f.exportDirectoryDirect, "/exports/");
    EXPECT_EQ(f.scanDirectory, "/scans/");
    EXPECT_EQ(f.altHdDirectory, "/audio/temp/");
    // This one has no default, so it stays empty when nothing is stored.
    EXPECT_EQ(f.lastPlayoutDirectory, "");
    EXPECT_EQ(f.imageProcessingPluginsDirectory, ProgramFolder() + "ImageProcessingPlugins/");
    // The program's data is the installation's: no folder is made in it.
    EXPECT_EQ(f.visualsDirectory, ProgramFolder() + "Visuals/");
    // The folder is checked to be absent because loading must only name it.
    EXPECT_FALSE(Exists(f.visualsDirectory));
    // The style wizard's shortcut comes right after its music folder, then the downloads.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"shortcut", "downloads"}));
    // The downloads service was called but returned an empty path, so both folders stay empty.
    EXPECT_EQ(f.downloadDirectory, "");
    EXPECT_EQ(f.lastDownloadDirectory, "");
}

// With no scan folder stored or current, scanned pictures go to the capture
// folder, "My Record" of the user data, which a project's own folder uses for
// them too; a stored one holds.
TEST_F(ProgramFoldersTest, WithoutAScanFolderScansGoToTheRecordFolder) {
    const ProgramFolders fresh = Load();
    EXPECT_EQ(fresh.scanDirectory, config.manager.GetUserDataFolder() + "My Record/");
    EXPECT_TRUE(Exists(fresh.scanDirectory));
    const std::string mine = dir.Folder("my scans") + "/";
    // The first Load stored no scan folder that could get in the way, so this value alone decides
    // the second one.
    Store("Twain Settings", "ScanDirectory", mine);
    EXPECT_EQ(Load().scanDirectory, mine);
}

TEST_F(ProgramFoldersTest, StoredFoldersHoldAndBadOnesGiveTheirDefaults) {
    const std::string mine = dir.Path("mine") + "/";
    const std::string exports = dir.Path("exports") + "/";
    // Stored without a trailing separator; the loaded path must have one, as must "/second" below.
    Store("Paths", "AFXDirectory", mine + "fx");
    Store("Paths", "ImportDirectory1", std::string(300, 'i'));  // would be cut into another folder
    Store("Paths", "ImportDirectory2", "/second");
    Store("Paths", "ExportDirectory", exports);
    Store("Paths", "RubberPresets", mine + "curves/");
    const std::string blocked = dir.Write("blocker", "") + "/titles/";  // cannot be made below a file
    Store("Paths", "TitleDirectory", blocked);
    Store("ContentPath", "VideoPath", "/somewhere/else/");  // replaced by the system's folder
    services.downloads = "/downloads/";
    // Makes the parent folder, while "fx" inside it is left for the load to create.
    dir.Folder("mine");

    // The current import folder fills the places without a usable value: the first, whose stored
    // text is too long, and the third, which has none. The second keeps its stored folder. The
    // current export folder must not appear at all, because a stored one holds over it.
    const ProgramFolders f = Load({"/imports/", "/unused/", "", ""});
    EXPECT_EQ(f.afxDirectory, mine + "fx/");
    EXPECT_TRUE(Exists(f.afxDirectory));
    EXPECT_EQ(f.rubberPresets, mine + "curves/");
    // A folder that cannot be created is still reported as stored, so the user's setting is not
    // silently replaced by the default.
    EXPECT_EQ(f.titleDirectory, blocked);  // stays as configured
    EXPECT_FALSE(Exists(blocked));
    EXPECT_EQ(f.importDirectory1, "/imports/");
    EXPECT_EQ(f.importDirectory2, "/second/");
    EXPECT_EQ(f.importDirectory3, "/imports/");
    EXPECT_EQ(f.exportDirectory, exports);
    EXPECT_TRUE(Exists(exports));  // made when missing
    // With no value of its own stored, the direct export folder follows the stored export folder,
    // not the current one.
    EXPECT_EQ(f.exportDirectoryDirect, exports);
    EXPECT_EQ(f.videoPath, Home() + "/Videos/");
    EXPECT_EQ(Stored("ContentPath", "VideoPath"), Home() + "/Videos/");
    EXPECT_EQ(f.lastDownloadDirectory, "/downloads/");
}

TEST_F(ProgramFoldersTest, TheCaptureFolderIsUnsetUntilARealFolderIsStored) {
    const std::string data = config.manager.GetUserDataFolder();
    const std::string own = dir.Path("captures") + "/";
    const std::string tooLong = "/" + std::string(300, 'c');
    // The cases share one settings store and nothing is removed between them, so the case with
    // nothing stored has to come first. The marker text counts as unset in upper and lower case,
    // and so do an empty text and a path of 301 characters. The last case shows that a real folder
    // is taken and created.
    const struct {
        const char* stored;  // null: nothing stored
        std::string expected;
    } cases[] = {
        {nullptr, data + "My Record/"},
        {"notyetinitialized", data + "My Record/"},
        {"NOTYETINITIALIZED", data + "My Record/"},
        {"", data + "My Record/"},
        {tooLong.c_str(), data + "My Record/"},
        {own.c_str(), own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        if (c.stored) Store("VideoCapture", "CaptureDirectory", c.stored);
        const ProgramFolders f = Load();
        EXPECT_EQ(f.captureDirectory, c.expected);
        EXPECT_TRUE(Exists(f.captureDirectory));
    }
}

TEST_F(ProgramFoldersTest, CompanionProgramsStayEmptyWhereNoStoreNamesThem) {
    // No installation file, registry or setting has been written, so each path must come back
    // empty rather than as a guess.
    CompanionPrograms p;
    LoadCompanionPrograms(settings, services, p);
    for (const std::string* path : {&p.photoEditor, &p.coverEditor, &p.audioEditor, &p.mediaProgram, &p.mediaLibrary,
                                    &p.photoLibrary, &p.musicLibrary, &p.panoramaProgram, &p.halvory})
        EXPECT_EQ(*path, "");
}

TEST_F(ProgramFoldersTest, CompanionProgramsComeFromTheRegistryTheInstallationAndTheSettings) {
    const std::string cover = ExistingProgram("cover");
    const std::string audio = ExistingProgram("audio");
    const std::string chosenAudio = ExistingProgram("chosen-audio");
    // RegKey names the machine key that the registry text below uses for its first section. The
    // cover editor is named both here and in that section, with different paths, to show which
    // source wins.
    WriteInstallCfg("[install]\nRegKey=vidcraft\n[Install]\nSleevenPath=" + cover + "\nOrlisk_Path=/opt/orlisk\n");
    WriteMachineRegistry("[Software\\Tovek\\vidcraft]\n\"PhotoEditorPath\"=\"abc\"\n\"TrellanPath\"=\"" + audio +
                         "\"\n\"SleevenPath\"=\"/registry/cover\"\n"
                         "[Software\\Tovek\\Orlisk_gold]\n\"ProgramPath\"=\"/opt/orlisk/\"\n\"ProgramExe\"=\"orlisk\"\n"
                         "[Software\\Tovek\\spindo-jukebox]\n\"ProgramPath\"=\"/opt/jukebox/\"\n"
                         "[Software\\Tovek\\ProgramPathes]\n\"Halvory\"=\"/opt/halvory\"\n");
    // Not stored: the photo editor beside the program.
    const std::string mendrova = dir.Write("program/vidcraft/Mendrova.EXE", "");
    Store("Paths", "ExternalProgramName1", "none");
    // The registry names an existing audio editor as well, so this shows that a stored choice goes
    // before a valid registry entry.
    Store("Paths", "ExternalProgramName2", chosenAudio);
    Store("Paths", "FileNameForHalvory", "");

    CompanionPrograms p;
    LoadCompanionPrograms(settings, services, p);
    EXPECT_EQ(p.coverEditor, cover);  // the installation over the registry
    EXPECT_EQ(p.photoEditor, mendrova);  // "none" keeps the editor found beside the program
    EXPECT_EQ(p.audioEditor, chosenAudio);
    // The folder and the file name of the product's key are joined: "/opt/orlisk/" and "orlisk".
    EXPECT_EQ(p.mediaProgram, "/opt/orlisk/orlisk");  // the first product key there is
    EXPECT_EQ(p.mediaLibrary, "/opt/orlisk");
    EXPECT_EQ(p.halvory, "/opt/halvory");  // an empty stored name takes the registry's

    // A registry editor that is not there is looked for beside the program, else dropped.
    std::filesystem::remove(mendrova);
    // Replaces the audio editor chosen above, so that the registry's missing one is what decides.
    // The word is accepted in upper case too.
    Store("Paths", "ExternalProgramName2", "NONE");
    WriteMachineRegistry("[Software\\Tovek\\vidcraft]\n\"PhotoEditorPath\"=\"/gone/photo\"\n"
                         "\"TrellanPath\"=\"/gone/audio\"\n");
    // A fresh object, so no path left over from the first load can pass for a result of the
    // second.
    CompanionPrograms q;
    LoadCompanionPrograms(settings, services, q);
    EXPECT_EQ(q.photoEditor, "");
    EXPECT_EQ(q.audioEditor, "");
}

TEST_F(ProgramFoldersTest, SavingWritesChangedFoldersAndTheAlwaysWrittenOnes) {
    // The stored text differs from the "/same/" held by both sets below, so an unwanted write of
    // the unchanged folder would show.
    Store("Paths", "ImportDirectory2", "/on disc/");
    Store("Paths", "ExternalProgramName1", "/old/photo");
    ProgramFolders snapshot;
    snapshot.importDirectory1 = "/a/";
    snapshot.importDirectory2 = "/same/";
    snapshot.rubberPresets = "/curves/";
    snapshot.videoPath = "/videos/";
    // Starts as a copy, so the two sets differ just in the import and capture folders changed
    // next. The curve presets and the video path stay equal and are still expected in the
    // settings, being written on each save.
    ProgramFolders now = snapshot;
    now.importDirectory1 = "/b/";
    now.captureDirectory = "/captures/";
    CompanionPrograms programs;
    programs.photoEditor = "/new/photo";
    EXPECT_TRUE(SaveFolderSettings(settings, now, snapshot, programs));
    EXPECT_EQ(Stored("Paths", "ImportDirectory1"), "/b/");
    EXPECT_EQ(Stored("Paths", "ImportDirectory2"), "/on disc/");  // unchanged: not written
    EXPECT_EQ(Stored("VideoCapture", "CaptureDirectory"), "/captures/");
    // The companion programs are passed without a snapshot to compare with, and the new path
    // replaces the old one.
    EXPECT_EQ(Stored("Paths", "ExternalProgramName1"), "/new/photo");
    EXPECT_EQ(Stored("Paths", "RubberPresets"), "/curves/");
    EXPECT_EQ(Stored("ContentPath", "VideoPath"), "/videos/");
    EXPECT_EQ(Stored("Paths", "AFXDirectory"), "(none)");  // only ever set by hand
}

TEST(ShippedProgramData, HoldsNoContentFolder) {
    namespace fs = std::filesystem;
    const fs::path shipped = VIDCRAFT_SHIPPED_DATA_FOLDER;
    // Skipping keeps a run before the data is built from failing; it also means that such a run
    // proves nothing here.
    if (!fs::exists(shipped)) GTEST_SKIP() << "the program's data is not built yet";
    for (const auto& entry : fs::directory_iterator(shipped))
        EXPECT_FALSE(plat::EqualsNoCase(entry.path().filename().string(), "_Content")) << entry.path();
}

}  // namespace
