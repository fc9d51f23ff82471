#pragma once
// Batch conversion: a queue of exports run one after the other, each from its
// own source (an object of the open movie, an open movie, or a file: media,
// a movie file ".ZUZ" or a movie project file ".MVP") into its own output
// file with its own export type, exporter settings and forced input
// properties. Every entry runs through the one CExport, so each has the
// export's progress, Escape cancel, disk-full handling and leaves no partial
// file. A failing entry keeps its result and the run goes on; only a cancel
// ends the run. The queue is read from and written to batch configuration
// files (".bcf", INI text).

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "engine/video/export/export_params.h"
#include "platform/base/hresult.h"

struct ProjektInfo;
namespace video_export {
struct IQZUserInterfaceCallback;
}

namespace batch_export {

// Results an entry or the batch keeps.
inline constexpr HRESULT kBatchNotRun = static_cast<HRESULT>(0x80040001);
inline constexpr HRESULT kBatchCancelled = static_cast<HRESULT>(0x80040006);
inline constexpr HRESULT kBatchImportFailed = static_cast<HRESULT>(0x80040008);
// SaveBatchFile: some entries could not be written (objects, unsaved movies).
inline constexpr HRESULT kBatchSavedIncompletely = 50;

// Entry kinds.
inline constexpr int32_t kEntryObject = 1;  // one object of the first track of an open movie
inline constexpr int32_t kEntryMovie = 2;   // an open movie
inline constexpr int32_t kEntryFile = 3;    // a file

// The export type an entry gets when none is asked for: H.264/AAC MP4.
inline constexpr int32_t kDefaultExportType = 42;

// Forced interlace: the mode in the low four bits, the method in the next four.
inline constexpr uint32_t kForceProgressive = 0;
inline constexpr uint32_t kForceTopFieldFirst = 1;
inline constexpr uint32_t kForceBottomFieldFirst = 2;
inline constexpr uint32_t kForceMethodAuto = 16;
inline constexpr uint32_t kForceMethodDeinterlace = 32;
inline constexpr uint32_t kForceMethodSplit = 64;

// Exporter settings blobs larger than this are neither read nor written.
inline constexpr size_t kMaxSettingsBlob = 20971520;

// An export type the batch can run: its identifier, its name for the lists,
// the output file's extension and the factory of its exporter.
struct BatchExportType {
    int32_t id = 0;
    std::string name;
    std::string extension;  // without the dot
    ExporterFactory factory = nullptr;
};

// The export types known to batch conversion: the MP4 type (42) at first.
const std::vector<BatchExportType>& BatchExportTypes();
const BatchExportType* FindBatchExportType(int32_t id);
// Adds (or replaces, by identifier) a type: exporter modules that offer
// more types register them here.
void RegisterBatchExportType(const BatchExportType& type);
// Removes a registered type; the built-in MP4 type stays.
void UnregisterBatchExportType(int32_t id);

// One conversion task.
struct SBatchConfig {
    int32_t identifier = -1;
    int32_t kind = kEntryFile;
    bool reload = false;        // a movie file, loaded as a movie when the entry runs
    int32_t objectNumber = -1;  // 1-based object on the first track (kind 1)
    std::string movieName;      // one movie of a movie project file, or empty
    std::string sourcePath;     // the file (kind 3) or the movie's file
    std::string name;           // the object's or movie's name, else the source's file title
    int32_t typeId = kDefaultExportType;
    std::vector<uint8_t> settings;  // the exporter's settings blob, or empty for its defaults
    TExportParams params{};         // project, output file and flags of the export
    std::string encoderDescription;
    std::string outputExtension;
    int32_t forcedFrameRate = 0;  // frames per second x 100; 0 not forced
    int32_t forcedWidth = 0, forcedHeight = 0;
    int32_t forcedAspectNumerator = 0, forcedAspectDenominator = 0;
    uint32_t forcedInterlace = 0;
    HRESULT result = kBatchNotRun;
    // The project the entry exports; owned by the batch when batchMade.
    ProjektInfo* project = nullptr;
    bool batchMade = false;
};

// What the batch asks of the program around it. The defaults: media are
// imported through the program's file import, the main window's progress
// and Escape serve every export, output files go into the project's folder
// for exported media (else beside their source), and the shut-down is the
// one the application installed for exports (without one: a log line).
class IBatchExportHost {
public:
    virtual ~IBatchExportHost() = default;
    // Imports `path` into the empty `project` as its first object; false when it fails.
    virtual bool ImportFile(ProjektInfo* project, const std::string& path);
    // The progress and cancel of each entry's export (null: the main window's).
    virtual video_export::IQZUserInterfaceCallback* UserInterface() { return nullptr; }
    // The folder output files of `entry` go into; empty: the source's folder.
    virtual std::string OutputFolder(const SBatchConfig& entry);
    // A message of the batch for the user.
    virtual void Say(const std::string& text);
    // Exporting a movie with several objects: 1 each object of the first
    // track, 2 the movie, anything else ends the batch.
    virtual int AskBatchMethod();
    // The result list after a run: one line per entry; with a time-out in
    // seconds it closes by itself. The default writes the lines to the log.
    virtual void ShowResults(const std::vector<std::string>& lines, int timeoutSeconds);
    // The count-down and power-off after the run; 1 when it was done.
    virtual int ShutDownAfterCountdown();
};
IBatchExportHost& BatchExportHost();
// Installs the host (null restores the defaults). The caller keeps ownership.
void SetBatchExportHost(IBatchExportHost* host);

class CBatchExporter {
public:
    CBatchExporter();
    virtual ~CBatchExporter();
    CBatchExporter(const CBatchExporter&) = delete;
    CBatchExporter& operator=(const CBatchExporter&) = delete;

    // Adds one entry (a movie project file: one per movie, or the one named
    // `movieName`). 0 when added, 1 when nothing was added, E_FAIL when the
    // file is not convertible or the type does not exist. `outId` gets the
    // new (last) entry's identifier, -1 when none was added.
    HRESULT AddEntry(int32_t kind, const std::string& path, const char* name, const char* movieName,
                     int32_t type, ProjektInfo* project, int32_t objectNumber, int32_t* outId);
    HRESULT DuplicateEntry(int32_t id, int32_t* outId);
    HRESULT RemoveEntry(int32_t id);
    // Identifiers 0, 1, 2 ... in list order; the last, -1 for an empty list.
    int32_t RenumberEntries();
    SBatchConfig* FindEntry(int32_t id);
    // Stores another export type in the entry: its settings go back to the
    // type's defaults and the output file gets the type's extension.
    HRESULT SetEntryType(SBatchConfig& entry, int32_t type);

    // Runs the entries in list order until the list ends or one is
    // cancelled; the batch result is the outcome of the last entry run.
    HRESULT RunAll();
    HRESULT RunEntry(SBatchConfig& entry, int position);

    // The batch configuration file: the number of entries added; messages
    // for what could not be read go to the host.
    int LoadBatchFile(const std::string& path);
    // S_OK, kBatchSavedIncompletely when entries had to be left out, E_FAIL
    // for an empty list or a file that cannot be written.
    HRESULT SaveBatchFile(const std::string& path);

    // One line for the lists: the number, with `withResult` the result text,
    // the source (its full path with `fullPaths`, else its file title) and the output file.
    std::string EntryText(const SBatchConfig& entry, bool fullPaths, bool withResult) const;
    static std::string ResultText(HRESULT result);
    static bool IsConvertibleFile(const std::string& path);

    // The usage counters of a run of two or more entries.
    void RecordBatchStatistics() const;

    std::list<SBatchConfig>& Entries() { return entries_; }
    const std::list<SBatchConfig>& Entries() const { return entries_; }
    int32_t shutDownMode = 0;  // 0 none, 3 after the run
    bool showResults = true;
    bool startedInDialog = false;
    HRESULT batchResult = kBatchNotRun;

private:
    void Complete(SBatchConfig& entry);
    HRESULT WriteBatchFile(const std::string& path) const;
    std::string UniqueOutput(const std::string& wanted, const std::string& extension) const;
    void FreeProject(SBatchConfig& entry);
    HRESULT AddMovieProjectFile(const std::string& path, const char* movieName, int32_t type, int32_t* outId);

    std::list<SBatchConfig> entries_;
    int32_t added_ = 0;
    int32_t lastId_ = -1;
};

// Applies an entry's forced frame rate, resolution and aspect to its project
// and its forced interlace to the project's first visual object. E_POINTER
// without a project, E_FAIL when it has no visual object.
HRESULT ApplyForcedInput(const SBatchConfig& entry, ProjektInfo* project);

// The whole batch of the program's command: the entries from the open movie
// (`fromProject`) or from `files`, the configuration step (`configure`: 0
// runs the batch, anything else ends it; null runs at once), the run, the
// result lines, usage counters and the shut-down when asked for. The batch
// result; `resultLines` receives the result list's lines.
using BatchConfigureStep = int (*)(CBatchExporter& batch, void* context);
HRESULT BatchExport(bool fromProject, ProjektInfo* project, const std::vector<std::string>& files,
                    BatchConfigureStep configure, void* context, std::vector<std::string>* resultLines);

}  // namespace batch_export
