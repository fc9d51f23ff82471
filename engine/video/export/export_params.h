#pragma once
// The request record of an export run and the engine's record made from it,
// the export settings kept in the registry beside the last export file
// ("LastFile" and the two choices the export dialogs remember), and the
// exporter modules the program can make.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;
struct IQZVideoExport;
namespace video_export {
struct IQZUserInterfaceCallback;
}

// Bits of the export flag word (64 bits; bits not named are carried unchanged).
inline constexpr uint64_t kExportSilent = 1ull << 6;         // no message, question or opening of the file
inline constexpr uint64_t kExportNested = 1ull << 7;         // the exported file is not opened afterwards
inline constexpr uint64_t kExportFlagsFixed = kExportSilent | kExportNested;  // every audio export
inline constexpr uint64_t kExportNoAudio = 1ull << 15;
inline constexpr uint64_t kExportNoVideo = 1ull << 16;
inline constexpr uint64_t kExportNoProgress = 1ull << 17;
inline constexpr uint64_t kExportEscapeWithoutAsking = 1ull << 26;
inline constexpr uint64_t kExportDirect = 1ull << 27;        // the exporter is given and configured
inline constexpr uint64_t kExportQuiet = 1ull << 30;         // no progress, status text or steps
inline constexpr uint64_t kExportNumberedName = 1ull << 45;  // an existing file gets a free numbered name

// Range modes.
inline constexpr int32_t kExportRangeWhole = 0;
inline constexpr int32_t kExportRangeAsk = 1;
inline constexpr int32_t kExportRangeExplicit = 2;

// Makes the exporter of a run (one reference, owned by the run), or null.
using ExporterFactory = IQZVideoExport* (*)();

inline constexpr size_t kExportPathSize = 260;
inline constexpr size_t kExportTitleSize = 256;
inline constexpr size_t kExportTitleMax = kExportTitleSize - 1;
inline constexpr size_t kExportFileNameMax = kExportPathSize - 1;

// The request of one export: plain data, cleared with ClearExportParams and
// copied by value. Interface pointers are borrowed for the run.
struct TExportParams {
    ProjektInfo* project;
    ExporterFactory exporterFactory;  // used when no exporter is given
    IQZVideoExport* exporter;         // the run takes its own reference
    int32_t fileFilterId;             // string of the save dialog's filter
    char fileName[kExportPathSize];
    video_export::IQZUserInterfaceCallback* userInterface;
    char title[kExportTitleSize];  // default extension, without dot
    char statusText[kExportPathSize];
    uint32_t sourceOption;   // SetSource's option word
    uint32_t exporterFlags;  // SetSource's and InitWriter's flags
    uint32_t spare1;
    uint64_t exportFlags;
    uint32_t spare2;
    int32_t rangeMode;
    int64_t rangeStart;   // samples at the project rate
    int64_t rangeLength;
    char sourcePath[kExportPathSize];
    char sourcePath2[kExportPathSize];
    int32_t shutDownMode;  // 0 none, 1 after success, 2 after failure, 3 always
    uint32_t spare3;
    uint32_t transferMode;
    char transferTarget[kExportPathSize];
    char transferFolder[kExportPathSize];
    uint32_t spare4;
    uint64_t maxFileSize;  // bytes per output file; 0 no limit
    // The audio format an audio export writes (this program's audio export
    // picks it in its dialog); 0 leaves it to the exporter.
    uint32_t audioSampleRate;
    uint32_t audioChannels;
};

// The engine's own record, made from a TExportParams before a run.
struct TExportEngineSettings {
    ProjektInfo* project;
    ExporterFactory exporterFactory;
    IQZVideoExport* exporter;
    int32_t fileFilterId;
    char fileName[kExportPathSize];
    video_export::IQZUserInterfaceCallback* userInterface;
    char title[kExportTitleSize];
    char statusText[kExportPathSize];
    uint32_t sourceOption;
    uint32_t exporterFlags;
    uint32_t spare1;
    uint64_t exportFlags;
    int32_t rangeMode;
    uint32_t spare2;
    int64_t rangeStart;
    int64_t rangeLength;
    int32_t shutDownMode;
    uint32_t transferMode;
    char transferTarget[kExportPathSize];
    char transferFolder[kExportPathSize];
    uint64_t maxFileSize;
    uint32_t audioSampleRate;
    uint32_t audioChannels;
};

void ClearExportParams(TExportParams* params);
void CopyExportParams(TExportParams* destination, const TExportParams* source);
// Paths: false and the field unchanged when the text does not fit (a path is
// never cut); null empties the field.
bool SetExportParamsFileName(TExportParams* params, const char* text);
bool SetExportParamsSourcePath(TExportParams* params, const char* text);
bool SetExportParamsSourcePath2(TExportParams* params, const char* text);
bool SetExportParamsTransferTarget(TExportParams* params, const char* text);
bool SetExportParamsTransferFolder(TExportParams* params, const char* text);
// Display texts: cut to the field at a UTF-8 character boundary; null empties.
void SetExportParamsTitle(TExportParams* params, const char* text);
void SetExportParamsStatusText(TExportParams* params, const char* text);
// From the string table; a missing string leaves the field empty.
void SetExportParamsTitleFromId(TExportParams* params, long stringId);
void SetExportParamsStatusTextFromId(TExportParams* params, long stringId);

void ClearExportEngineSettings(TExportEngineSettings* settings);
// Clears, then takes every field both records have; the source paths stay behind.
void MakeExportEngineSettings(TExportEngineSettings* settings, const TExportParams* params);
void CopyExportEngineSettings(TExportEngineSettings* destination, const TExportEngineSettings* source);
bool SetEngineSettingsTransferTarget(TExportEngineSettings* settings, const char* text);
bool SetEngineSettingsTransferFolder(TExportEngineSettings* settings, const char* text);

// Copies `text` into a fixed field of `size` bytes, cut at a UTF-8 character
// boundary; null empties it.
void CopyTextField(char* field, size_t size, const char* text);
// False (field unchanged) when the text does not fit whole.
bool CopyPathField(char* field, size_t size, const char* text);

// The export settings of the registry: the last export file, and whether an
// existing file is overwritten without a warning and whether only the
// selected range is exported. Absent values read as empty and false.
struct LastExportFile {
    std::string path;
    bool overwriteWithoutWarning = false;
    bool selectedRangeOnly = false;
};
LastExportFile ReadLastExportFile();
// False when the settings could not be written.
bool WriteLastExportFile(const LastExportFile& settings);

// The exporters of the export modules: MP3 ("qzmp3s"), Windows Media
// ("qzexp") through the module pool, and the wave exporter (the built-in
// CWAVExport). Each has one reference, or is null when its module is missing.
enum class ExportModule { Wave, Mp3, WindowsMedia };
// A maker that takes their place (tests), with one reference, or null.
using ExportModuleMaker = IQZVideoExport* (*)(ExportModule module);
// Installs the maker (null: the program's modules again).
void SetExportModuleMaker(ExportModuleMaker maker);

IQZVideoExport* CreateMp3ExportObject();
IQZVideoExport* CreateWindowsMediaExportModule();
IQZVideoExport* CreateWaveExportObject();
