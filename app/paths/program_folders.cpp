/*
 * Fills the program's folder fields from the settings, finds the companion programs, and writes
 * both back. LoadFolderSettings runs in a fixed order because later folders take earlier ones as
 * their default. LoadCompanionPrograms lets each later source overrule the earlier ones: registry,
 * installation file, program folder, then the user's settings. SaveFolderSettings compares most
 * folders with a snapshot handed in by the caller and writes the rest unconditionally. Paths are
 * measured against kProgramPathSize on the way in, and services that are not available answer
 * through the default IProgramFolderServices methods.
 */
#include "app/paths/program_folders.h"

#include <optional>

#include "core/config/config_manager.h"
#include "core/config/config_manager_paths.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/text_helpers.h"
#include "platform/config/registry.h"
#include "platform/text/nocase.h"

namespace {

// The installation file's settings of the companion programs.
constexpr uint32_t kInstallKind = 0x70009;
// The string naming the music folder for styles.
constexpr long kStyleMusicFolderString = 6415;

// The comparison is strict because the terminator needs a place too: the longest path taken has
// kProgramPathSize - 1 characters.
bool Fits(const std::string& path) { return path.size() < kProgramPathSize; }

// The stored folder, else the default; a stored one too long for a path
// field is refused with a log line.
std::string ReadFolder(IAppServices& settings, const char* section, const char* key, const std::string& def) {
    // This read serves the log line alone; the folder returned comes from ReadFolderSetting. The
    // closing slash is counted, so a text of kProgramPathSize - 1 characters without one is
    // already too long.
    const std::string stored = settings.GetIniText(section, key, "");
    if (!Fits(config_paths::WithSlash(stored)))
        TraceLine("settings: %s/%s is longer than a path and is ignored\n", section, key);
    return ReadFolderSetting(settings, section, key, def);
}

// A stored program path: empty and too long ones give nothing.
std::optional<std::string> StoredPath(std::optional<std::string> value, const char* what) {
    // An empty text counts as missing, so callers that test the result keep the path they had
    // before.
    if (!value || value->empty()) return std::nullopt;
    if (!Fits(*value)) {
        TraceLine("settings: the path of %s is longer than a path and is ignored\n", what);
        return std::nullopt;
    }
    return value;
}

// A missing key, a missing value, an empty text and an overlong one all give nullopt, so the
// caller needs a single test.
std::optional<std::string> MachineValue(const std::string& key, const char* name) {
    const auto opened = plat::RegistryKey::Open(plat::Hive::LocalMachine, "Software\\Tovek\\" + key, false);
    return opened ? StoredPath(opened->GetString(name), name) : std::nullopt;
}

// The empty default turns a missing entry into an empty text, which StoredPath then reports as
// nothing.
std::optional<std::string> InstallValue(const char* key) {
    return StoredPath(ReadInstallSetting(kInstallKind, "Install", key, ""), key);
}

bool IsNone(const std::string& text) { return plat::EqualsNoCase(text, "none"); }

// One content folder setting: where it is stored, which folder it defaults to, whether that folder
// is to be made, and which field receives it. The field is a pointer to member, so ReadContentRow
// can serve every row without a branch per folder. A new content folder needs a row here and, if
// it is to be saved, an entry in SaveFolderSettings as well.
struct ContentRow {
    const char* key;  // null: the default folder, which has no entry
    const char* folder;  // below the content folder; null: the styles' music folder by its string
    bool create;
    std::string ProgramFolders::*member;
};

// In the order they are read.
constexpr ContentRow kContentBeforeUserPaths[] = {
    {"AFXDirectory", "AudioEffects", true, &ProgramFolders::afxDirectory},
    {"SynthDirectory", "Synth", true, &ProgramFolders::synthDirectory},
    {"ScorebuilderStyles", "Scorebuilder Styles", true, &ProgramFolders::scorebuilderStyles},
    {"NoisePrintSamplesDirectory", "NoisePrintSamples", true, &ProgramFolders::noisePrintSamplesDirectory},
    {"IFXDirectory", "VideoEffects", true, &ProgramFolders::ifxDirectory},
    {"StyleDirectory", "VideoEffects/Styles", true, &ProgramFolders::styleDirectory},
    {"AudioDirectoryForStyles", nullptr, true, &ProgramFolders::audioDirectoryForStyles},
    {"IntroOutroDirectory", "IntroOutro", true, &ProgramFolders::introOutroDirectory},
    {"BackgroundObjectsDirectory1", "VideoEffects/BackgroundEffects/Pictures", true,
     &ProgramFolders::backgroundObjectsDirectory1},
    {"BackgroundObjectsDirectory2", "VideoEffects/BackgroundEffects/Videos", true,
     &ProgramFolders::backgroundObjectsDirectory2},
    {"BackgroundObjectsDirectory3", "VideoEffects/BackgroundEffects", true,
     &ProgramFolders::backgroundObjectsDirectory3},
    {"PortraitEffects", "VideoEffects/PortraitEffects", true, &ProgramFolders::portraitEffects},
    {"OverlayFXDirectory", "OverlayFX", true, &ProgramFolders::overlayFxDirectory},
    {"EpisodesDirectory", "Episodes", false, &ProgramFolders::episodesDirectory},
    {"UserImageFXDirectory", "UserVideoEffects", true, &ProgramFolders::userImageFxDirectory},
};
// The row without a key skips the length check in ReadContentRow and hands on a null section and
// key.
constexpr ContentRow kContentAfterUserPaths[] = {
    {"BorderDirectory", "Borders", true, &ProgramFolders::borderDirectory},
    {nullptr, "Default", true, &ProgramFolders::defaultDirectory},
    {"TitleDirectory", "Titles", true, &ProgramFolders::titleDirectory},
    {"SlideDirectory", "Plugins", true, &ProgramFolders::slideDirectory},
    {"3DTransitionSeriesDirectory", "Plugins/3dSeries", true, &ProgramFolders::transitionSeriesDirectory},
    {"DVDDirectory", "", true, &ProgramFolders::dvdDirectory},
    {"RubberPresets", "CurvePresets", true, &ProgramFolders::rubberPresets},
};

// Reads one row into the field it names. The ReadFolder call is there for its log line and its
// result is dropped; InitContentFolderSetting is what sets the field.
void ReadContentRow(CConfigurationManager& manager, IAppServices& settings, IProgramFolderServices& services,
                    const ContentRow& row, ProgramFolders& folders) {
    const std::string name = row.folder ? row.folder : LoadStringTemp(kStyleMusicFolderString);
    if (row.key) ReadFolder(settings, "Paths", row.key, "");  // logs a stored path that is too long
    InitContentFolderSetting(&manager, &settings, folders.*row.member, name.c_str(), row.key ? "Paths" : nullptr,
                             row.key, row.create);
    // Comes after the field is set, so the service is called once the music folder is known. The
    // row is recognised by its field, not by its key or its place in the table.
    if (row.member == &ProgramFolders::audioDirectoryForStyles) services.CreateStyleAudioShortcut();
}

// The user's video, music and picture folders are written into the settings
// at every start and read back: what was stored there is replaced.
void ReadUserContentPaths(IAppServices& settings, ProgramFolders& folders) {
    const struct {
        int kind;
        const char* key;
        std::string ProgramFolders::*member;
    } paths[] = {{kFolderVideos, "VideoPath", &ProgramFolders::videoPath},
                 {kFolderMusic, "AudioPath", &ProgramFolders::audioPath},
                 {kFolderPictures, "PicturePath", &ProgramFolders::picturePath}};
    for (const auto& p : paths) {
        // Declared inside the loop so that each kind starts from an empty text and cannot show the
        // folder of the kind before it.
        char folder[kProgramPathSize] = {};
        GetSpecialWindowsFolder(folder, sizeof folder, p.kind | kFolderCreate);
        settings.WriteIniText("ContentPath", p.key, folder, nullptr);
        // The folder just written is also the default, so the field gets it even if the entry
        // cannot be read back.
        folders.*p.member = settings.GetIniText("ContentPath", p.key, folder);
    }
}

// A plain comparison of the leading characters, with case: "/opt/app/Visuals/" lies inside
// "/opt/app/" because its first nine characters are the same. An empty folder contains nothing;
// without that test it would contain every path.
bool Inside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

void IProgramFolderServices::CreateStyleAudioShortcut() {
    TraceLine("the video style wizard is not available: no shortcut to its music folder\n");
}

// The empty result becomes downloadDirectory and, through it, the default of
// LastDownloadDirectory.
std::string IProgramFolderServices::CreateDownloadsFolder() {
    TraceLine("the online services are not available: no downloads folder\n");
    return {};
}

// Asked only when the installation names no photo library; the empty answer leaves that path
// empty.
std::string IProgramFolderServices::RefreshGalvardPath() { return {}; }

std::string IProgramFolderServices::FindPanoramaProgram() { return {}; }

// Fills the folders in an order that matters: the capture folder must be set before the scan
// folder, the first import folder before the others, the export folder before the direct one, and
// the downloads folder before the last download folder. Two fields have to be filled by the caller
// beforehand, since they are used here as defaults: hdDirectory for AltHDDirectory, and
// userImportDirectory1 for its own entry.
void LoadFolderSettings(CConfigurationManager& manager, IAppServices& settings, IProgramFolderServices& services,
                        const CurrentFolders& current, ProgramFolders& folders) {
    for (const ContentRow& row : kContentBeforeUserPaths) ReadContentRow(manager, settings, services, row, folders);
    ReadUserContentPaths(settings, folders);
    for (const ContentRow& row : kContentAfterUserPaths) ReadContentRow(manager, settings, services, row, folders);

    // The capture folder: a real stored folder, else "My Record" of the user data.
    const std::string capture = settings.GetIniText("VideoCapture", "CaptureDirectory", "NotYetInitialized");
    // A missing entry comes back as "NotYetInitialized", and the same text stored in the settings
    // is treated alike. The length is tested with the slash added, because that is the form kept
    // in the field.
    const std::string stored = config_paths::WithSlash(capture);
    if (!capture.empty() && !plat::EqualsNoCase(capture, "NotYetInitialized") && Fits(stored)) {
        folders.captureDirectory = stored;
        manager.PrepareUserFolder(stored.c_str());
    } else {
        if (!Fits(stored)) TraceLine("settings: VideoCapture/CaptureDirectory is longer than a path and is ignored\n");
        // No section or key is passed, so the entry just turned down is not asked for again.
        InitUserFolderSetting(&manager, &settings, folders.captureDirectory, "My Record", nullptr, nullptr, true);
    }
    // Called for its log line only; the next call sets the field.
    ReadFolder(settings, "Paths", "TempDirectory", "");
    InitUserFolderSetting(&manager, &settings, folders.tempDirectory, "Disc Images", "Paths", "TempDirectory", true);
    folders.takeDirectory = ReadFolder(settings, "Paths", "TakeDirectory", current.take);
    // The media explorer's shortcuts to the content folder's "_" folders need
    // an icon location, which this system has not: none is made.

    folders.importDirectory1 = ReadFolder(settings, "Paths", "ImportDirectory1", current.import);
    // The second and third folders both fall back to the first, not to each other. With only
    // ImportDirectory1 stored as "D:/In/", all three are "D:/In/", and so is the alternate folder
    // further down.
    folders.importDirectory2 = ReadFolder(settings, "Paths", "ImportDirectory2", folders.importDirectory1);
    folders.importDirectory3 = ReadFolder(settings, "Paths", "ImportDirectory3", folders.importDirectory1);
    folders.exportDirectory = ReadFolder(settings, "Paths", "ExportDirectory", current.exportFolder);
    // An empty folder means that neither the settings nor the caller named one, so there is
    // nothing to make.
    if (!folders.exportDirectory.empty()) manager.EnsureFolder(folders.exportDirectory, true, nullptr, false);
    folders.exportDirectoryDirect = ReadFolder(settings, "Paths", "ExportDirectoryDirect", folders.exportDirectory);
    if (!folders.exportDirectoryDirect.empty())
        manager.EnsureFolder(folders.exportDirectoryDirect, true, nullptr, false);
    folders.lastPlayoutDirectory = ReadFolder(settings, "Paths", "LastPlayoutDirectory", "");
    // The field's incoming value is its own default, so what the caller put there survives when
    // nothing is stored.
    folders.userImportDirectory1 = ReadFolder(settings, "Paths", "UserImportDirectory1", folders.userImportDirectory1);
    folders.userImportDirectory2 = ReadFolder(settings, "Paths", "UserImportDirectory2", folders.userImportDirectory1);
    folders.userImportDirectory3 = ReadFolder(settings, "Paths", "UserImportDirectory3", folders.userImportDirectory1);
    folders.alternateImportDirectory =
        ReadFolder(settings, "Paths", "AlternateImportDirectory", folders.importDirectory1);

    // Base of the default folders for SepiolaDirectory, VisualsDirectory and
    // ImageProcessingPluginsDirectory.
    const std::string program = manager.GetProgramFolder();
    folders.sepiolaDirectory =
        ReadFolder(settings, "Paths", "SepiolaDirectory", config_paths::Join(program, "VintageEffectSuite/"));
    folders.visualsDirectory = ReadFolder(settings, "Paths", "VisualsDirectory", config_paths::Join(program, "Visuals/"));
    // The program's data is the installation's, read-only: nothing is made in it.
    if (!Inside(folders.visualsDirectory, program))
        manager.EnsureFolder(folders.visualsDirectory, true, nullptr, false);

    folders.downloadDirectory = services.CreateDownloadsFolder();
    folders.soundPoolHdDirectory = ReadFolder(settings, "Paths", "SoundPoolHDDirectory", "");
    folders.altHdDirectory = ReadFolder(settings, "Paths", "AltHDDirectory", folders.hdDirectory);
    folders.lastDownloadDirectory = ReadFolder(settings, "OCL", "LastDownloadDirectory", folders.downloadDirectory);
    // Scanned pictures go where a project's own folder keeps them, "My Record": on a fresh
    // profile the capture folder, so that the first scan has somewhere to be saved.
    folders.scanDirectory = ReadFolder(settings, "Twain Settings", "ScanDirectory",
                                       current.scan.empty() ? folders.captureDirectory : current.scan);
    // Only read, like SepiolaDirectory: no folder is made for it here.
    folders.imageProcessingPluginsDirectory = ReadFolder(settings, "Paths", "ImageProcessingPluginsDirectory",
                                                         config_paths::Join(program, "ImageProcessingPlugins/"));
}

// Each step overwrites a path only when it has something to offer. A photo editor named in both
// the registry and the installation file is taken from the file; if that program does not exist,
// the one beside the program replaces it or the path is emptied; a usable entry in the settings
// then wins over all of these.
void LoadCompanionPrograms(IAppServices& settings, IProgramFolderServices& services, CompanionPrograms& programs) {
    // The program's own registry key, named by the installation.
    const std::string regKey = ReadInstallSetting(kInstallKind, "Install", "RegKey", "");
    if (!regKey.empty()) {
        const std::optional<std::string> photo = MachineValue(regKey, "PhotoEditorPath");
        // Only the photo editor has these extra tests: a text of three characters or fewer, as
        // short as "C:/", and the word "none" are both passed over.
        if (photo && photo->size() > 3 && !IsNone(*photo)) programs.photoEditor = *photo;
        if (auto cover = MachineValue(regKey, "SleevenPath")) programs.coverEditor = *cover;
        if (auto audio = MachineValue(regKey, "TrellanPath")) programs.audioEditor = *audio;
    }
    if (auto photo = InstallValue("PhotoEditorPath")) programs.photoEditor = *photo;
    if (auto cover = InstallValue("SleevenPath")) programs.coverEditor = *cover;
    if (auto audio = InstallValue("TrellanPath")) programs.audioEditor = *audio;

    // The companion media program: the first product key there is.
    static constexpr const char* kMediaProducts[] = {
        "Galvard_2005",       "Tamblor_2005",    "Orlisk_2004_platinum", "Orlisk_2004_gold", "Orlisk_2004_silver",
        "Orlisk_diamond",     "Orlisk_platinum", "Orlisk_gold",          "Orlisk_silver",    "spindo-jukebox"};
    for (const char* product : kMediaProducts) {
        const auto key = plat::RegistryKey::Open(plat::Hive::LocalMachine, std::string("Software\\Tovek\\") + product,
                                                 false);
        if (!key) continue;
        // A missing value counts as an empty part of the path, so a key without its values does
        // not stop the load.
        const std::string path =
            config_paths::Join(key->GetString("ProgramPath").value_or(""), key->GetString("ProgramExe").value_or(""));
        if (Fits(path))
            programs.mediaProgram = path;
        else
            TraceLine("registry: the path of %s is longer than a path and is ignored\n", product);
        // The first key that opens ends the search, even when its path was too long to take; later
        // products are not tried.
        break;
    }
    if (auto path = InstallValue("jukebox_Path")) programs.mediaProgram = *path;
    if (auto path = InstallValue("Orlisk_Path")) programs.mediaLibrary = *path;
    if (auto path = InstallValue("Galvard_Path")) programs.photoLibrary = *path;
    if (auto path = InstallValue("tamblor_Path")) programs.musicLibrary = *path;
    // Must follow the installation's entry, since the service is only a fallback here. The
    // panorama program has no other source, so its field is always overwritten.
    if (programs.photoLibrary.empty()) programs.photoLibrary = services.RefreshGalvardPath();
    programs.panoramaProgram = services.FindPanoramaProgram();

    // An editor that is not there: the one beside the program, else none.
    const std::string program = GetProgramFolder();
    // Keeps a path whose file exists. Otherwise it looks for the name beside the program without
    // regard to case, and empties the path when that fails too, so that no dead path is passed on
    // to the settings step below. The cover editor does not go through this check.
    const auto besideProgram = [&](std::string& path, const char* name) {
        if (!path.empty() && config_paths::IsExistingFile(path)) return;
        const std::string beside = config_paths::FindInFolderNoCase(program, name);
        path = config_paths::IsExistingFile(beside) ? beside : std::string();
    };
    besideProgram(programs.audioEditor, "trellan/trellan.exe");
    besideProgram(programs.photoEditor, "mendrova.exe");

    // The user's own choice of editors; "none" keeps the one found.
    const auto chosen = [&](std::string& path, const char* key) {
        // The path found so far is the default, so a missing entry changes nothing. A stored
        // choice is taken without a look at whether the file exists, because the check above has
        // already run.
        const std::string text = settings.GetIniText("Paths", key, path);
        if (text.empty() || IsNone(text)) return;
        if (Fits(text))
            path = text;
        else
            TraceLine("settings: Paths/%s is longer than a path and is ignored\n", key);
    };
    // Number 2 is the audio editor and number 1 the photo editor; SaveFolderSettings uses the same
    // pairing. It stores the path in use, so the next load reads that path as the user's choice.
    chosen(programs.audioEditor, "ExternalProgramName2");
    chosen(programs.photoEditor, "ExternalProgramName1");

    const std::string halvory = MachineValue("ProgramPathes", "Halvory").value_or("");
    programs.halvory = settings.GetIniText("Paths", "FileNameForHalvory", halvory);
    // The registry value has already passed the length test in StoredPath, so this fallback fits
    // or is empty.
    if (programs.halvory.empty() || !Fits(programs.halvory)) programs.halvory = halvory;
}

// Writes the folders and editor paths back and returns false if any write failed. Of the content
// folders in the two tables, only StyleDirectory, AudioDirectoryForStyles and RubberPresets are
// saved; the others are just read.
bool SaveFolderSettings(IAppServices& settings, const ProgramFolders& folders, const ProgramFolders& snapshot,
                        const CompanionPrograms& programs) {
    bool ok = true;
    const auto changed = [&](const char* section, const char* key, std::string ProgramFolders::*member) {
        // The write stands before "&& ok" on purpose: the other way round, one failure would skip
        // all the writes after it. The snapshot's field goes along as the value to compare with.
        ok = settings.WriteIniText(section, key, folders.*member, &(snapshot.*member)) && ok;
    };
    const auto always = [&](const char* section, const char* key, const std::string& text) {
        // Null in place of a snapshot value: there is nothing to compare with, so the text is
        // written each time.
        ok = settings.WriteIniText(section, key, text, nullptr) && ok;
    };
    // Entries of the "Paths" section only. HDDirectory and VipDirectory are saved here although
    // LoadFolderSettings does not read them, so their fields must be filled elsewhere before a
    // save.
    const struct {
        const char* key;
        std::string ProgramFolders::*member;
    } paths[] = {{"ImportDirectory1", &ProgramFolders::importDirectory1},
                 {"ImportDirectory2", &ProgramFolders::importDirectory2},
                 {"ImportDirectory3", &ProgramFolders::importDirectory3},
                 {"ExportDirectory", &ProgramFolders::exportDirectory},
                 {"ExportDirectoryDirect", &ProgramFolders::exportDirectoryDirect},
                 {"LastPlayoutDirectory", &ProgramFolders::lastPlayoutDirectory},
                 {"AlternateImportDirectory", &ProgramFolders::alternateImportDirectory},
                 {"UserImportDirectory1", &ProgramFolders::userImportDirectory1},
                 {"UserImportDirectory2", &ProgramFolders::userImportDirectory2},
                 {"UserImportDirectory3", &ProgramFolders::userImportDirectory3},
                 {"HDDirectory", &ProgramFolders::hdDirectory},
                 {"TakeDirectory", &ProgramFolders::takeDirectory},
                 {"StyleDirectory", &ProgramFolders::styleDirectory},
                 {"AudioDirectoryForStyles", &ProgramFolders::audioDirectoryForStyles},
                 {"DownloadDirectory", &ProgramFolders::downloadDirectory},
                 {"SoundPoolHDDirectory", &ProgramFolders::soundPoolHdDirectory},
                 {"TempDirectory", &ProgramFolders::tempDirectory},
                 {"AltHDDirectory", &ProgramFolders::altHdDirectory},
                 {"VipDirectory", &ProgramFolders::vipDirectory}};
    for (const auto& p : paths) changed("Paths", p.key, p.member);
    changed("VideoCapture", "CaptureDirectory", &ProgramFolders::captureDirectory);
    changed("Twain Settings", "ScanDirectory", &ProgramFolders::scanDirectory);

    always("Paths", "ExternalProgramName1", programs.photoEditor);
    always("Paths", "ExternalProgramName2", programs.audioEditor);
    always("Paths", "RubberPresets", folders.rubberPresets);
    always("Paths", "FileNameForHalvory", programs.halvory);
    always("OCL", "LastDownloadDirectory", folders.lastDownloadDirectory);
    // ReadUserContentPaths replaces these three at the next load, so a change saved here does not
    // outlast it.
    always("ContentPath", "VideoPath", folders.videoPath);
    always("ContentPath", "AudioPath", folders.audioPath);
    always("ContentPath", "PicturePath", folders.picturePath);
    return ok;
}
