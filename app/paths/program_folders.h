#pragma once
// The program's folders of the settings file and the paths of the companion
// programs it starts: the content folders (effects, styles, titles, borders,
// presets ...), the user's video, music and picture folders, the recording,
// temporary, import and export folders, read at the settings load and
// written at the save; and the photo, cover and audio editors, the media and
// library programs, the panorama program and the professional audio editor.
//
// On this system:
// - The content folder is the configuration manager's (GetContentFolder):
//   "UserContentPath" of the installation file, else the user's data area.
//   The program data ships no "_Content" folder, so the read-only
//   installation never becomes it; its sub-folders are made there.
// - Registry keys of other products read as absent (platform/config), so a
//   companion path comes from the program's own keys, the installation file
//   or the settings file, and stays empty where none has one.
// - Every folder ends with '/'. A stored path that does not fit a path field
//   (260 characters with its terminator) is refused and logged: the default
//   holds, never a path cut into another one.

#include <string>

class CConfigurationManager;
class IAppServices;

inline constexpr size_t kProgramPathSize = 260;

struct ProgramFolders {
    // Content folders (section "Paths").
    std::string afxDirectory;                 // "AFXDirectory"
    std::string synthDirectory;               // "SynthDirectory"
    std::string scorebuilderStyles;           // "ScorebuilderStyles"
    std::string noisePrintSamplesDirectory;   // "NoisePrintSamplesDirectory"
    std::string ifxDirectory;                 // "IFXDirectory"
    std::string styleDirectory;               // "StyleDirectory"
    std::string audioDirectoryForStyles;      // "AudioDirectoryForStyles"
    std::string introOutroDirectory;          // "IntroOutroDirectory"
    std::string backgroundObjectsDirectory1;  // "BackgroundObjectsDirectory1": pictures
    std::string backgroundObjectsDirectory2;  // "BackgroundObjectsDirectory2": videos
    std::string backgroundObjectsDirectory3;  // "BackgroundObjectsDirectory3"
    std::string portraitEffects;              // "PortraitEffects"
    std::string overlayFxDirectory;           // "OverlayFXDirectory"
    std::string episodesDirectory;            // "EpisodesDirectory" (not made)
    std::string userImageFxDirectory;         // "UserImageFXDirectory"
    std::string borderDirectory;              // "BorderDirectory"
    std::string defaultDirectory;             // no key: "Default/"
    std::string titleDirectory;               // "TitleDirectory"
    std::string slideDirectory;               // "SlideDirectory"
    std::string transitionSeriesDirectory;    // "3DTransitionSeriesDirectory"
    std::string dvdDirectory;                 // "DVDDirectory": the content folder itself
    std::string rubberPresets;                // "RubberPresets"
    // The user's content paths (section "ContentPath"), the system's folders.
    std::string videoPath;
    std::string audioPath;
    std::string picturePath;
    // Recording and temporary folders.
    std::string captureDirectory;  // "VideoCapture" "CaptureDirectory"
    std::string tempDirectory;     // "TempDirectory"
    std::string takeDirectory;     // "TakeDirectory"
    // Import and export (section "Paths" unless noted).
    std::string importDirectory1;
    std::string importDirectory2;
    std::string importDirectory3;
    std::string exportDirectory;
    std::string exportDirectoryDirect;
    std::string lastPlayoutDirectory;
    std::string userImportDirectory1;
    std::string userImportDirectory2;
    std::string userImportDirectory3;
    std::string alternateImportDirectory;
    std::string sepiolaDirectory;
    std::string visualsDirectory;
    std::string downloadDirectory;  // the online services' downloads folder ("DownloadDirectory")
    std::string soundPoolHdDirectory;
    std::string hdDirectory;     // "HDDirectory": the audio temporary folder, set by the working folders
    std::string altHdDirectory;  // "AltHDDirectory"
    std::string vipDirectory;    // "VipDirectory": the project folder, set by the working folders
    std::string lastDownloadDirectory;  // "OCL" "LastDownloadDirectory"
    std::string scanDirectory;          // "Twain Settings" "ScanDirectory"
    std::string imageProcessingPluginsDirectory;
};

struct CompanionPrograms {
    std::string photoEditor;   // "PhotoEditorPath", "ExternalProgramName1"
    std::string coverEditor;   // "SleevenPath"
    std::string audioEditor;   // "TrellanPath", "ExternalProgramName2"
    std::string mediaProgram;  // the companion media program ("jukebox_Path")
    std::string mediaLibrary;  // "Orlisk_Path"
    std::string photoLibrary;  // "Galvard_Path"
    std::string musicLibrary;  // "tamblor_Path"
    std::string panoramaProgram;
    std::string halvory;  // the professional audio editor ("FileNameForHalvory")
};

// What the folder and program settings ask of other parts of the program.
// The defaults answer for parts that are not there: nothing made, nothing
// found, with a log line where something was asked for.
class IProgramFolderServices {
public:
    virtual ~IProgramFolderServices() = default;
    // The video style wizard's shortcut to the audio folder for styles.
    virtual void CreateStyleAudioShortcut();
    // Makes the online services' downloads folder; its path, empty without one.
    virtual std::string CreateDownloadsFolder();
    // The photo manager found by its own registration; empty when none.
    virtual std::string RefreshGalvardPath();
    // The panorama program; empty when none is installed.
    virtual std::string FindPanoramaProgram();
};

// The current folders the defaults of the import, export, take and scan
// folders are taken from (the working folders before the load).
struct CurrentFolders {
    std::string import;
    std::string exportFolder;
    std::string take;
    std::string scan;
};

// Reads every folder of the record from the settings (missing entries give
// their defaults, below the content folder, the user data folder or the
// program folder), makes the folders that are made, and writes the user's
// content paths into section "ContentPath" (replacing what was stored there).
// The record's hdDirectory and userImportDirectory1 are taken as they are
// (the defaults of "AltHDDirectory" and "UserImportDirectory1"). A folder
// that cannot be made stays as configured; what uses it reports that.
void LoadFolderSettings(CConfigurationManager& manager, IAppServices& settings, IProgramFolderServices& services,
                        const CurrentFolders& current, ProgramFolders& folders);

// Reads the companion programs' paths from the program's registry keys, the
// installation file and the settings; a program that is not an existing
// file is looked for beside the program, else its path stays empty.
void LoadCompanionPrograms(IAppServices& settings, IProgramFolderServices& services, CompanionPrograms& programs);

// Writes the folders against the snapshot (only what changed) and those
// written every time, with the companion editors' paths. False when a write
// failed (the others are still written).
bool SaveFolderSettings(IAppServices& settings, const ProgramFolders& folders, const ProgramFolders& snapshot,
                        const CompanionPrograms& programs);
