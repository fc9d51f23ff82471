#pragma once
// The parameter record of an export run, the export settings kept in the
// registry beside the last export file ("LastFile" and the two choices the
// export dialogs remember), and the exporter modules the program can make.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;
struct IQZVideoExport;

// Flags of an export run.
inline constexpr uint32_t kExportFlagRange = 0x1;           // rangeStart/rangeLength hold the range
inline constexpr uint32_t kExportFlagMeasuring = 0x2;       // with kExportFlagAnalysis: a measuring run
inline constexpr uint32_t kExportFlagsFixed = 0xC0;         // set by every audio export
inline constexpr uint32_t kExportFlagAnalysis = 0x80000;    // the exporter only measures
inline constexpr uint32_t kExportFlagCompressed = 0x8000000;  // compressed audio (MP3)

// Makes the exporter of a run (one reference), or null.
using ExporterFactory = IQZVideoExport* (*)(void* user);

inline constexpr size_t kExportTitleMax = 255;
inline constexpr size_t kExportFileNameMax = 259;

struct ExportParams {
    ProjektInfo* project = nullptr;
    std::string filter;     // the file dialog filter of the format
    std::string extension;  // "WAV", "MP3" ...
    std::string title;      // at most kExportTitleMax characters
    std::string fileName;   // at most kExportFileNameMax bytes
    uint32_t flags = 0;
    int64_t rangeStart = 0;   // with kExportFlagRange, in project samples
    int64_t rangeLength = 0;
    long progressTextId = 0;  // shown while the run goes; 0 none
    // The exporter of the run: `exporter` when set (the caller keeps its
    // reference), else one made by `factory`.
    IQZVideoExport* exporter = nullptr;
    ExporterFactory factory = nullptr;
    void* factoryUser = nullptr;
    // The audio format written: 0 leaves it to the exporter's own choice for
    // the project.
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
};

void ClearExportParams(ExportParams& params);
void CopyExportParams(ExportParams& destination, const ExportParams& source);
// False (the record unchanged) when the text is too long.
bool SetExportParamsTitle(ExportParams& params, const std::string& title);
bool SetExportParamsFileName(ExportParams& params, const std::string& fileName);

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

// The exporters of outside modules: the MP3 export module and the Windows
// Media and wave exporters of the export module. None of those modules ships
// with this program: each answers null unless a module maker is installed.
enum class ExportModule { Wave, Mp3, WindowsMedia };
// Makes an exporter of an outside module with one reference, or null.
using ExportModuleMaker = IQZVideoExport* (*)(ExportModule module);
// Installs the maker (null: none, every outside exporter is absent).
void SetExportModuleMaker(ExportModuleMaker maker);

IQZVideoExport* CreateMp3ExportObject();
IQZVideoExport* CreateWindowsMediaExportModule();
IQZVideoExport* CreateWaveExportObject();
