/*
 * Runs a list of export jobs one after another and keeps the outcome of each. BatchExport fills a
 * CBatchExporter through AddEntry from an open movie, its objects or a list of files, lets an
 * optional configure step change the list, then calls RunAll. RunEntry loads or imports the
 * entry's movie, gets an exporter from the type table and drives one export. The type table and
 * the replaceable host, which handles questions, imports, output folders and shut-down, are shared
 * by all batches. Movies marked batchMade belong to the batch, which must delete them; other
 * movies stay the caller's.
 */
#include "export/batch_export.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_module_classes.h"
#include "export/export_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_file_load.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/movie_project_file.h"

namespace batch_export {

namespace fs = std::filesystem;

namespace {

constexpr long kStringExportSuccessful = 8401;
constexpr long kStringNotExported = 8402;
constexpr long kStringAbortByUser = 8403;
constexpr long kStringExportError = 8412;
constexpr long kStringImportFailed = 9084;
constexpr long kStringObjectLine = 8406;
constexpr long kStringMovieLine = 8409;
constexpr long kStringFileLine = 8410;
constexpr long kStringMixingDown = 8462;
constexpr long kStringNoEncoderInfo = 8465;
constexpr long kStringConvertibleFilter = 8463;

// The exporter status word that asks a module for its defaults.
constexpr uint32_t kStatusDefaults = 0x100000;

// Held while the type list is searched, extended or shortened. It is not recursive, so code that
// holds it must not call FindBatchExportType.
std::mutex g_typesMutex;
// The list is built on the first call, so a registration made during static start-up already finds
// the default type in it.
std::vector<BatchExportType>& Types() {
    static std::vector<BatchExportType> types{{kDefaultExportType, "MPEG-4 video (H.264/AAC)", "mp4", &CreateMpeg4ExportModule}};
    return types;
}

IBatchExportHost g_defaultHost;
// Null means that g_defaultHost answers.
IBatchExportHost* g_host = nullptr;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The result keeps its dot, so "clip.mp4" gives ".MP4", and a path without an extension gives an
// empty string.
std::string ExtensionOf(const std::string& path) { return Upper(fs::path(path).extension().string()); }
std::string FileTitle(const std::string& path) { return fs::path(path).stem().string(); }
std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// printf into a string; the formats are the program's own texts.
template <typename... Args>
std::string Format(const std::string& format, Args... args) {
    // The first pass only measures the text and the second writes it. Arguments pass through C
    // varargs, so strings must come as c_str() and the types must match the format.
    const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (size <= 0) return {};
    // One byte more than the text, because snprintf also writes a terminating zero; the resize
    // below drops it again.
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    out.resize(static_cast<size_t>(size));
    return out;
}

SampleInfo* FirstTrack(ProjektInfo* pi) {
    return pi == nullptr ? nullptr : ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
}

// Object number n (1-based) of the first track, linked parts skipped.
PlayListEntry* NthObject(ProjektInfo* pi, int32_t n) {
    // Numbering follows the same walk as CountObjectsSkipLinked, so 1 up to that count each find
    // an object. A number below 1 or above the count runs off the end and gives null.
    SampleInfo* track = FirstTrack(pi);
    if (track == nullptr) return nullptr;
    int32_t i = 1;
    for (PlayListEntry* ple = FirstObjectSkipLinked(track); ple != nullptr; ple = NextObjectSkipLinked(ple), ++i)
        if (i == n) return ple;
    return nullptr;
}

// A new empty movie for an entry's file, named after it.
ProjektInfo* CreateBatchProject(const std::string& path) {
    const std::string title = FileTitle(path);
    return CreateProjektLike(title.c_str(), nullptr);
}

int32_t CountObjectsSkipLinked(ProjektInfo* pi) {
    SampleInfo* track = FirstTrack(pi);
    int32_t count = 0;
    if (track != nullptr)
        for (PlayListEntry* ple = FirstObjectSkipLinked(track); ple != nullptr; ple = NextObjectSkipLinked(ple)) ++count;
    return count;
}

}  // namespace

const std::vector<BatchExportType>& BatchExportTypes() { return Types(); }

// The pointer leads into the type list itself. Use it at once and do not keep it, since
// registering or removing a type can move the elements.
const BatchExportType* FindBatchExportType(int32_t id) {
    std::lock_guard<std::mutex> lock(g_typesMutex);
    for (const BatchExportType& type : Types())
        if (type.id == id) return &type;
    return nullptr;
}

void RegisterBatchExportType(const BatchExportType& type) {
    std::lock_guard<std::mutex> lock(g_typesMutex);
    // An id occurs only once in the list: a second registration replaces the earlier type in place
    // and keeps its position.
    for (BatchExportType& known : Types())
        if (known.id == type.id) {
            known = type;
            return;
        }
    Types().push_back(type);
}

void UnregisterBatchExportType(int32_t id) {
    // The default type cannot be removed, because AddEntry falls back to it when the caller passes
    // -1.
    if (id == kDefaultExportType) return;
    std::lock_guard<std::mutex> lock(g_typesMutex);
    auto& types = Types();
    types.erase(std::remove_if(types.begin(), types.end(), [id](const BatchExportType& t) { return t.id == id; }),
                types.end());
}

bool IBatchExportHost::ImportFile(ProjektInfo* project, const std::string& path) {
    // Paths must leave room for the terminating zero in a buffer of kExportPathSize; AddEntry
    // applies the same limit.
    if (path.size() >= kExportPathSize) return false;
    return LoadFileAsObject(path.c_str(), path.c_str(), 0, INT_MAX, project, 0, 1, 0, kLoadNoTitleEditor, -1) != nullptr;
}

// An empty result is allowed and makes Complete try the source's folder, then the movie's own
// directory.
std::string IBatchExportHost::OutputFolder(const SBatchConfig& entry) {
    // The project's folder for exported media, else beside the source.
    return entry.project != nullptr ? ProjectLookupServices().GetFolderByType(7, entry.project) : std::string();
}

void IBatchExportHost::Say(const std::string& text) { ShowMessageText(text.c_str(), MB_OK); }

void IBatchExportHost::ShowResults(const std::vector<std::string>& lines, int) {
    for (const std::string& line : lines) TraceLine("Batch conversion: %s\n", line.c_str());
}

// BatchExport reads 1 as one entry per object and 2 as one entry for the whole movie; with another
// answer it ends without running.
int IBatchExportHost::AskBatchMethod() {
    TraceLine("Batch conversion: no question of the objects or the movie in this build; the movie is exported\n");
    return 2;
}

int IBatchExportHost::ShutDownAfterCountdown() {
    // The application's count-down and power-off, as after a single export.
    if (movie_export::ExportShutDown shutDown = movie_export::InstalledExportShutDown()) return shutDown();
    TraceLine("Batch conversion: shutting the computer down is not available in this build\n");
    return 0;
}

IBatchExportHost& BatchExportHost() { return g_host != nullptr ? *g_host : g_defaultHost; }
// The host is not owned and must stay alive while it is set. Passing null brings the default host
// back.
void SetBatchExportHost(IBatchExportHost* host) { g_host = host; }

CBatchExporter::CBatchExporter() = default;

CBatchExporter::~CBatchExporter() {
    for (SBatchConfig& entry : entries_) FreeProject(entry);
}

// batchMade is the ownership mark: only then is the movie deleted and the pointer cleared. A
// user's movie stays attached to its entry. params.project is set again each time so that it never
// keeps pointing to a deleted movie. A second call does nothing more, as the mark is gone.
void CBatchExporter::FreeProject(SBatchConfig& entry) {
    if (entry.batchMade && entry.project != nullptr) DeleteProjekt(entry.project);
    if (entry.batchMade) entry.project = nullptr;
    entry.params.project = entry.project;
    entry.batchMade = false;
}

bool CBatchExporter::IsConvertibleFile(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    // Turns away paths with no extension and names that end in a bare dot.
    if (extension.size() < 2) return false;
    // The file import's filter: movies, projects and every media kind it opens.
    static const std::set<std::string> kKnown = {
        ".ZUZ", ".MVP", ".AVI", ".MP4", ".MOV", ".MPG", ".MPEG", ".M2V", ".VOB", ".MTS", ".M2TS", ".TS",
        ".MKV", ".WMV", ".FLV", ".DV",  ".M4V", ".3GP", ".WEBM", ".WAV", ".MP3", ".OGG", ".FLAC", ".M4A",
        ".AAC", ".WMA", ".AIF", ".AIFF", ".JPG", ".JPEG", ".PNG", ".BMP", ".GIF", ".TIF", ".TIFF"};
    (void)kStringConvertibleFilter;
    return kKnown.count(extension) != 0;
}

std::string CBatchExporter::ResultText(HRESULT result) {
    // Result codes not named below, whatever the exporter returned, share the general export error
    // text.
    long id = kStringExportError;
    if (result == S_OK) id = kStringExportSuccessful;
    else if (result == kBatchNotRun) id = kStringNotExported;
    else if (result == kBatchCancelled) id = kStringAbortByUser;
    else if (result == kBatchImportFailed) id = kStringImportFailed;
    return LoadStringLogged(id);
}

// Fills in what follows from the entry's type, source and movie. AddEntry calls it before the
// entry joins entries_, so UniqueOutput compares the path only with earlier entries and not with
// the entry itself.
void CBatchExporter::Complete(SBatchConfig& entry) {
    TExportParams& params = entry.params;
    params.project = entry.project;
    // Silent: each entry's outcome goes into the result list, not a message.
    params.exportFlags |= kExportSilent | kExportNested;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeWhole;
    // A name that is already set is kept, so a second call changes only the parts that depend on
    // the type.
    if (entry.name.empty()) entry.name = FileTitle(entry.sourcePath);
    const BatchExportType* type = FindBatchExportType(entry.typeId);
    // An unknown type or one without a factory leaves the extension empty, and the output path is
    // then built without one.
    if (type == nullptr || type->factory == nullptr) {
        entry.encoderDescription = LoadStringLogged(kStringNoEncoderInfo);
        entry.outputExtension.clear();
    } else {
        entry.encoderDescription = type->name;
        entry.outputExtension = type->extension;
    }
    std::string folder = BatchExportHost().OutputFolder(entry);
    if (folder.empty()) folder = FolderOf(entry.sourcePath);
    if (folder.empty() && entry.project != nullptr) folder = entry.project->pi_DirName;
    std::string out = (fs::path(folder) / entry.name).string();
    if (!entry.outputExtension.empty()) out += "." + entry.outputExtension;
    // If the path cannot be stored, the file name becomes an empty string rather than keeping an
    // old value.
    if (!SetExportParamsFileName(&params, UniqueOutput(out, entry.outputExtension).c_str())) params.fileName[0] = '\0';
    SetExportParamsTitle(&params, entry.outputExtension.c_str());
}

std::string CBatchExporter::UniqueOutput(const std::string& wanted, const std::string& extension) const {
    // Two entries never write the same file: a later one gets a number.
    auto taken = [this](const std::string& path) {
        for (const SBatchConfig& other : entries_)
            if (path == other.params.fileName) return true;
        return false;
    };
    if (!taken(wanted)) return wanted;
    const std::string dot = extension.empty() ? std::string() : "." + extension;
    // With "out/clip.mp4" taken and extension "mp4", the stem is "out/clip" and the first
    // candidate is "out/clip (2).mp4". If that is taken too, the next is "out/clip (3).mp4".
    // Cutting by length relies on the wanted path ending in the extension.
    const std::string stem = dot.empty() ? wanted : wanted.substr(0, wanted.size() - dot.size());
    for (int n = 2;; ++n) {
        const std::string candidate = stem + " (" + std::to_string(n) + ")" + dot;
        if (!taken(candidate)) return candidate;
    }
}

// The caller owns the movie returned. On null, the reason is in error.
static ProjektInfo* LoadEntryMovie(const SBatchConfig& entry, std::string* error) {
    // A movie of a movie project file by its name, else the movie file itself.
    if (!entry.movieName.empty() && ExtensionOf(entry.sourcePath) == ".MVP")
        return LoadVirtualProjectByName(entry.sourcePath, entry.movieName, kLoadAllowOpenDuplicate, error);
    return LoadVirtualProjectFile(entry.sourcePath, kLoadAllowOpenDuplicate, error);
}

HRESULT CBatchExporter::AddMovieProjectFile(const std::string& path, const char* movieName, int32_t type,
                                            int32_t* outId) {
    // Adds one entry for each movie in the file, or only for those titled movieName when a name is
    // given. A file with three movies and no name asked for gives three entries, and outId ends as
    // the id of the third. If nothing matches, outId keeps the -1 that AddEntry put there.
    const std::vector<VipInformation> movies = ReadVipInformationList(path, kMovieListsMovies);
    for (const VipInformation& movie : movies) {
        const std::string title = movie.header.fph_FileName;
        if (title.empty() || (movieName != nullptr && *movieName != '\0' && title != movieName)) continue;
        SBatchConfig entry;
        entry.identifier = lastId_ + 1;
        entry.kind = kEntryFile;
        // No movie is loaded here; RunEntry loads it by its title when the entry's turn comes.
        entry.reload = true;
        entry.sourcePath = path;
        entry.movieName = title;
        entry.name = title;
        entry.typeId = type;
        ClearExportParams(&entry.params);
        Complete(entry);
        entries_.push_back(std::move(entry));
        ++added_;
        lastId_ = entries_.back().identifier;
        if (outId != nullptr) *outId = lastId_;
    }
    return type;
}

HRESULT CBatchExporter::AddEntry(int32_t kind, const std::string& path, const char* name, const char* movieName,
                                 int32_t type, ProjektInfo* project, int32_t objectNumber, int32_t* outId) {
    // Set before the first check, so a caller can tell from the id alone whether an entry was
    // added.
    if (outId != nullptr) *outId = -1;
    if (kind == kEntryFile && (path.empty() || !IsConvertibleFile(path))) return E_FAIL;
    if (path.size() >= kExportPathSize) return E_FAIL;
    // -1 asks for the default type. Replacing it before the lookup means that an entry always
    // stores a real type id.
    if (type == -1) type = kDefaultExportType;
    if (FindBatchExportType(type) == nullptr) return E_FAIL;

    SBatchConfig entry;
    entry.identifier = lastId_ + 1;
    entry.kind = kind;
    entry.sourcePath = path;
    entry.typeId = type;
    ClearExportParams(&entry.params);

    if (kind == kEntryObject || kind == kEntryMovie) {
        // 1 means that nothing was added because the movie has no enabled object, the object
        // number does not exist or the file does not open. As a positive HRESULT it passes
        // SUCCEEDED, so compare with S_OK or look at outId.
        if (project == nullptr || CountEnabledObjects(project) <= 0) return 1;
        entry.project = project;
        entry.objectNumber = objectNumber;
        // A whole-movie entry carries object number -1, which is looked up as object 1; only
        // object entries depend on the lookup succeeding.
        PlayListEntry* object = NthObject(project, objectNumber < 0 ? 1 : objectNumber);
        if (kind == kEntryObject && object == nullptr) return 1;
        if (kind == kEntryObject && object->ple_Name[0] != '\0') entry.name = object->ple_Name;
        else if (kind == kEntryMovie) entry.name = project->pi_FileName;
        if (entry.sourcePath.empty()) entry.sourcePath = project->pi_FileName;
    } else {
        const std::string extension = ExtensionOf(path);
        if (extension == ".MVP") return AddMovieProjectFile(path, movieName, type, outId);
        if (extension == ".ZUZ") {
            // The movie is loaded when the entry runs; here only whether it opens.
            entry.reload = true;
            std::string error;
            ProjektInfo* loaded = LoadVirtualProjectFile(path, kLoadAllowOpenDuplicate, &error);
            if (loaded == nullptr) {
                TraceLine("Batch conversion: %s does not open: %s\n", path.c_str(), error.c_str());
                return 1;
            }
            // The movie was opened only as a test. Deleting it here keeps a long list of movie
            // files from holding them all in memory until the run.
            DeleteProjekt(loaded);
        } else {
            // Media files get an empty movie of their own now, and the import into it waits for
            // RunEntry. batchMade hands its deletion to FreeProject.
            entry.project = CreateBatchProject(path);
            if (entry.project == nullptr) return E_FAIL;
            entry.batchMade = true;
        }
        // Without a name from the caller, Complete uses the file's title.
        if (entry.name.empty() && name != nullptr) entry.name = name;
    }
    Complete(entry);
    entries_.push_back(std::move(entry));
    ++added_;
    // Read from the list, because entry has been moved from.
    lastId_ = entries_.back().identifier;
    if (outId != nullptr) *outId = lastId_;
    return S_OK;
}

// The pointer leads into entries_ and is no longer valid once an entry is added or removed.
SBatchConfig* CBatchExporter::FindEntry(int32_t id) {
    for (SBatchConfig& entry : entries_)
        if (entry.identifier == id) return &entry;
    return nullptr;
}

HRESULT CBatchExporter::DuplicateEntry(int32_t id, int32_t* outId) {
    if (outId != nullptr) *outId = -1;
    SBatchConfig* source = FindEntry(id);
    if (source == nullptr) return E_FAIL;
    SBatchConfig copy = *source;
    copy.identifier = lastId_ + 1;
    // The source's own path is in the list and so counts as taken: a copy of "clip.mp4" gets "clip
    // (2).mp4".
    SetExportParamsFileName(&copy.params, UniqueOutput(source->params.fileName, source->outputExtension).c_str());
    copy.result = kBatchNotRun;
    // Two entries must not share a movie that the batch owns, or it would be deleted twice. A
    // user's movie is shared by the copy, as neither entry deletes it.
    if (source->batchMade) {
        // The copy gets its own empty movie.
        copy.project = CreateBatchProject(source->sourcePath);
        if (copy.project == nullptr) return E_FAIL;
        copy.params.project = copy.project;
    }
    // Adding can move the list's storage, so source must not be used after this step.
    entries_.push_back(std::move(copy));
    ++added_;
    lastId_ = entries_.back().identifier;
    if (outId != nullptr) *outId = lastId_;
    return S_OK;
}

HRESULT CBatchExporter::RemoveEntry(int32_t id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->identifier == id) {
            // The movie has to go first, since erasing the entry loses the only pointer the batch
            // has to it.
            FreeProject(*it);
            entries_.erase(it);
            return S_OK;
        }
    return E_FAIL;
}

int32_t CBatchExporter::RenumberEntries() {
    int32_t id = -1;
    // Ids become the list positions from 0: three entries get 0, 1 and 2, and 2 is returned. An
    // empty list returns -1, so the next entry gets 0. Ids a caller kept from before may now name
    // other entries.
    for (SBatchConfig& entry : entries_) entry.identifier = ++id;
    lastId_ = id;
    return id;
}

HRESULT CBatchExporter::SetEntryType(SBatchConfig& entry, int32_t type) {
    if (FindBatchExportType(type) == nullptr) return E_FAIL;
    // Saved exporter settings are bytes for one type's exporter, so they are dropped when the type
    // changes. Empty settings make RunEntry ask the new exporter for its defaults.
    if (entry.typeId != type) entry.settings.clear();
    entry.typeId = type;
    // Kept aside because Complete writes a newly made default path over it, which would lose a
    // path chosen by the user.
    const std::string out = entry.params.fileName;
    Complete(entry);
    // The output file keeps its folder and name, with the new type's extension.
    if (!out.empty()) {
        // With "out/holiday.mp4" and a new extension "wmv" the path becomes "out/holiday.wmv".
        fs::path path(out);
        if (!entry.outputExtension.empty()) path.replace_extension(entry.outputExtension);
        if (!SetExportParamsFileName(&entry.params, path.string().c_str())) return E_FAIL;
    }
    return S_OK;
}

HRESULT ApplyForcedInput(const SBatchConfig& entry, ProjektInfo* project) {
    if (project == nullptr) return E_POINTER;
    // The rate is stored in hundredths: 2997 becomes 29.97 frames per second. 0 means that it is
    // not forced.
    const double rate = entry.forcedFrameRate * 0.01;
    // Both parts must be set, which also avoids a division by zero; 16 and 9 give about 1.778, and
    // 0.0 stands for not forced.
    const double aspect = entry.forcedAspectNumerator != 0 && entry.forcedAspectDenominator != 0
                              ? static_cast<double>(entry.forcedAspectNumerator) / entry.forcedAspectDenominator
                              : 0.0;
    // Size, rate and aspect go through one format change here; without a forced aspect the movie's
    // present one is passed on.
    if (entry.forcedWidth > 0 && entry.forcedHeight > 0 && rate > 0)
        MovieFormatServices().AdjustProjectVideoFormat(project, entry.forcedWidth, entry.forcedHeight,
                                                       aspect > 0 ? aspect : project->pi_AspectRatio, rate, 0, 0, 7);
    else if (rate > 0)
        project->pi_FrameRate = rate;
    if (aspect > 0 && !(entry.forcedWidth > 0 && entry.forcedHeight > 0)) project->pi_AspectRatio = aspect;
    // Rate and aspect are already applied at this point, so E_FAIL here means only that there is
    // no visual object to take the interlace word.
    PlayListEntry* visual = FindFirstVisualObject(project);
    if (visual == nullptr) return E_FAIL;
    if (entry.forcedInterlace != 0) {
        // The object's word knows the field order and deinterlacing; "auto"
        // and "split" keep the field order alone.
        uint32_t word = entry.forcedInterlace & 0x0F;
        if ((entry.forcedInterlace & kForceMethodDeinterlace) != 0) word |= kInterlaceDeinterlace;
        SetObjectInterlaceWord(visual, word);
    }
    return S_OK;
}

// Each step runs only if hr is still a success, and failures fall through to the shared end, where
// the exporter is released and the movie given back. Do not return early from the middle, or both
// would leak.
HRESULT CBatchExporter::RunEntry(SBatchConfig& entry, int position) {
    HRESULT hr = S_OK;
    // Works on a copy, so the range, exporter and status text of this run do not stay in the
    // entry, which can be run again.
    TExportParams params = entry.params;
    if (entry.kind == kEntryObject) {
        PlayListEntry* object = NthObject(entry.project, entry.objectNumber);
        if (entry.project == nullptr || FirstTrack(entry.project) == nullptr || object == nullptr) hr = E_FAIL;
        else {
            // The object's stretch of the movie, without moving the user's markers.
            params.rangeMode = kExportRangeExplicit;
            params.rangeStart = object->ple_StartZeit;
            // Start 2000 and end 5000 give a length of 3000. The cast widens the end before the
            // subtraction.
            params.rangeLength = static_cast<int64_t>(object->ple_EndZeit) - object->ple_StartZeit;
        }
    } else if (entry.kind == kEntryMovie) {
        if (entry.project == nullptr) hr = E_FAIL;
    } else if (entry.reload) {
        // Gives back a movie still held from before, so that loading does not overwrite the only
        // pointer to it.
        FreeProject(entry);
        std::string error;
        entry.project = LoadEntryMovie(entry, &error);
        entry.batchMade = entry.project != nullptr;
        if (entry.project == nullptr) {
            TraceLine("Batch conversion: %s does not load: %s\n", entry.sourcePath.c_str(), error.c_str());
            hr = kBatchImportFailed;
        }
    } else {
        // A finished entry gave its movie back: a new run imports into a new one.
        if (entry.project == nullptr) {
            entry.project = CreateBatchProject(entry.sourcePath);
            entry.batchMade = entry.project != nullptr;
        }
        // The import expects an empty movie; one that already has enabled objects would mix them
        // into the export, so it is refused.
        if (entry.project == nullptr || CountEnabledObjects(entry.project) > 0) hr = E_FAIL;
        else if (!BatchExportHost().ImportFile(entry.project, entry.sourcePath)) hr = kBatchImportFailed;
    }

    IQZVideoExport* exporter = nullptr;
    if (SUCCEEDED(hr)) {
        params.project = entry.project;
        // The result is deliberately unused here: a movie without a visual object, such as an
        // imported sound file, still goes on to the export.
        ApplyForcedInput(entry, entry.project);
        const BatchExportType* type = FindBatchExportType(entry.typeId);
        exporter = type != nullptr && type->factory != nullptr ? type->factory() : nullptr;
        if (exporter == nullptr) {
            TraceLine("Batch conversion: no exporter for type %d\n", entry.typeId);
            hr = E_POINTER;
        }
    }
    if (SUCCEEDED(hr)) {
        IQZStatus* status = nullptr;
        // An exporter without the status interface is not an error; it runs without being given
        // settings.
        if (SUCCEEDED(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status))) && status != nullptr) {
            const HRESULT set = entry.settings.empty()
                                    ? status->SetStatus(nullptr, 0, kStatusDefaults)
                                    : status->SetStatus(entry.settings.data(), static_cast<int64_t>(entry.settings.size()),
                                                        params.exporterFlags);
            status->Release();
            // Checked after Release, so the interface is given back on failure too.
            if (FAILED(set)) hr = set;
        }
    }
    if (SUCCEEDED(hr)) {
        params.exporter = exporter;
        params.userInterface = BatchExportHost().UserInterface();
        const std::string title = Format(LoadStringLogged(kStringMixingDown), position, static_cast<int>(entries_.size()));
        SetExportParamsStatusText(&params, title.c_str());
        // Lives only in this block, so it is gone before the exporter it used is released below.
        movie_export::CExport run;
        hr = run.Export(&params);
        if (FAILED(hr))
            TraceLine("Batch conversion: entry %d (%s) ended with 0x%08X: %s\n", position, entry.sourcePath.c_str(),
                      static_cast<unsigned>(hr), run.Engine().FailureText().c_str());
    }
    if (exporter != nullptr) exporter->Release();
    // A movie the batch made for a file is given back once its entry ran.
    if (entry.kind == kEntryFile) FreeProject(entry);
    // Any success code is stored as plain S_OK, because the statistics and the shut-down decision
    // compare with S_OK exactly.
    entry.result = SUCCEEDED(hr) ? S_OK : hr;
    // Overwritten by each entry, so after a run it holds the outcome of the last entry that ran.
    batchResult = entry.result;
    return entry.result;
}

HRESULT CBatchExporter::RunAll() {
    // Stays like this when the list is empty.
    batchResult = kBatchNotRun;
    int position = 0;
    for (SBatchConfig& entry : entries_) {
        // Only a cancel stops the batch; after any other failure the next entry still runs.
        // Entries behind a cancelled one keep the result they had.
        if (RunEntry(entry, ++position) == kBatchCancelled) break;
    }
    return batchResult;
}

std::string CBatchExporter::EntryText(const SBatchConfig& entry, bool fullPaths, bool withResult) const {
    const std::string result = withResult ? ResultText(entry.result) + ": " : std::string();
    std::string source = fullPaths ? entry.sourcePath : FileName(entry.sourcePath);
    if (!entry.movieName.empty()) source = entry.movieName + " (" + source + ")";
    const std::string out = fullPaths ? std::string(entry.params.fileName) : FileName(entry.params.fileName);
    // RenumberEntries counts from 0, while the list shown to the user starts at 1.
    const int number = entry.identifier + 1;
    // The arguments of each line must keep the order and types that its string table text expects,
    // as Format cannot check them.
    if (entry.kind == kEntryObject)
        return Format(LoadStringLogged(kStringObjectLine), number, result.c_str(), entry.objectNumber, source.c_str(),
                      out.c_str(), "");
    if (entry.kind == kEntryMovie)
        return Format(LoadStringLogged(kStringMovieLine), number, (result + source).c_str(), out.c_str(), "");
    return Format(LoadStringLogged(kStringFileLine), number, (result + source).c_str(), out.c_str(), "");
}

namespace {
void Count(const char* key, int value = 0) {
    vidcraft::RecordFeatureUse(key, "BATCH", vidcraft::kFeatureUseExactKey, value);
}
}  // namespace

void CBatchExporter::RecordBatchStatistics() const {
    // A single export is not counted as a batch.
    if (entries_.size() < 2) return;
    // Not run and cancelled are compared by value before the general failure test, so each is
    // counted under its own key.
    if (batchResult == kBatchNotRun) {
        Count("NofBatchRunsErrorNotStarted");
        return;
    }
    if (batchResult == kBatchCancelled) {
        Count("NofBatchRunsFailUsercancel");
        return;
    }
    if (FAILED(batchResult)) {
        Count("NofBatchRunsFailExporterror");
        return;
    }
    Count("NofBatchRunsSuccessful");
    int ok = 0;
    for (const SBatchConfig& entry : entries_) ok += entry.result == S_OK ? 1 : 0;
    Count("NofItemsSuccessfulExported", ok);
    const int32_t firstKind = entries_.front().kind;
    Count(firstKind == kEntryObject  ? "NofBatchRunsModeOpenVipObjects"
          : firstKind == kEntryMovie ? "NofBatchRunsModeOpenVips"
                                     : "NofBatchRunsModeMultifile");
    if (shutDownMode == 3) Count("NofBatchRunsWithShutdown");
    std::set<std::string> sources;
    int zuz = 0, mvp = 0, other = 0, typeChanges = 0;
    // Starting with the first entry's type means that only real switches count: types 1, 1, 2, 1
    // give two changes.
    int32_t lastType = entries_.front().typeId;
    for (const SBatchConfig& entry : entries_) {
        sources.insert(entry.sourcePath);
        const std::string extension = ExtensionOf(entry.sourcePath);
        // AddMovieProjectFile gives its entries a movie name, so this is tested before the
        // extension.
        if (!entry.movieName.empty()) ++mvp;
        else if (extension == ".ZUZ") ++zuz;
        else ++other;
        if (entry.typeId != lastType) ++typeChanges;
        lastType = entry.typeId;
    }
    // The set drops repeated paths, so equal sizes mean that every entry has its own source. Fewer
    // sources than entries, tested further down, mean that some source was exported more than
    // once.
    if (sources.size() == entries_.size() && typeChanges > 0)
        Count("NofBatchRunsInputDifferentOutputDifferent");
    if (zuz > 0) Count("NofBatchRunsInputZUZ", zuz);
    if (mvp > 0) Count("NofBatchRunsInputMVP", mvp);
    if (other > 0) Count("NofBatchRunsInputMultimedia", other);
    if (sources.size() < entries_.size() && typeChanges > 0) {
        Count(mvp > 0 ? "NofBatchRunsInputMVPMVDOuttputDifferent" : "NofBatchRunsInputSameOutputDifferent");
        for (const SBatchConfig& entry : entries_)
            if (const BatchExportType* type = FindBatchExportType(entry.typeId))
                vidcraft::RecordFeatureUse(type->extension.c_str(), "EXPORT_TYPES_BATCH", vidcraft::kFeatureUseExactKey);
    }
}

HRESULT BatchExport(bool fromProject, ProjektInfo* project, const std::vector<std::string>& files,
                    BatchConfigureStep configure, void* context, std::vector<std::string>* resultLines) {
    CBatchExporter batch;
    bool anyAdded = false;
    if (fromProject) {
        if (project == nullptr) return kBatchNotRun;
        // With one object or none there is nothing to choose, so the host is not asked and the
        // whole movie is taken.
        const int method = CountObjectsSkipLinked(project) > 1 ? BatchExportHost().AskBatchMethod() : 2;
        if (method == 1) {
            const int32_t count = CountObjectsSkipLinked(project);
            for (int32_t n = 1; n <= count; ++n) {
                int32_t id = -1;
                if (batch.AddEntry(kEntryObject, project->pi_FileName, nullptr, nullptr, -1, project, n, &id) == S_OK)
                    anyAdded = true;
            }
        } else if (method == 2) {
            int32_t id = -1;
            anyAdded = batch.AddEntry(kEntryMovie, project->pi_FileName, nullptr, nullptr, -1, project, -1, &id) == S_OK;
        } else {
            return kBatchNotRun;
        }
    } else {
        if (files.empty()) {
            BatchExportHost().Say(LoadStringLogged(8411));
            return kBatchNotRun;
        }
        for (const std::string& file : files) {
            int32_t id = -1;
            // The return value alone is not enough: a file that does not open gives 1, and a movie
            // project file gives its type instead of S_OK. The id is -1 unless an entry was really
            // added.
            if (batch.AddEntry(kEntryFile, file, nullptr, nullptr, -1, nullptr, -1, &id) >= 0 && id >= 0) anyAdded = true;
        }
    }
    HRESULT result = kBatchNotRun;
    // The configure step may change the batch before it runs; a result other than 0 from it leaves
    // the batch not run.
    if (anyAdded && (configure == nullptr || configure(batch, context) == 0)) result = batch.RunAll();
    int decision = 0;
    // 0 means no shut-down, 1 one after success and 2 one after another outcome. It is settled
    // before the results are shown, because ShowResults needs to know whether a shut-down follows.
    if (result != kBatchCancelled && batch.shutDownMode == 3) decision = result == S_OK ? 1 : 2;
    if (batch.showResults && batch.batchResult != kBatchNotRun) {
        std::vector<std::string> lines;
        for (const SBatchConfig& entry : batch.Entries()) lines.push_back(batch.EntryText(entry, true, true));
        // With a shut-down to come the list closes by itself.
        BatchExportHost().ShowResults(lines, decision != 0 ? 15 : 0);
        // Moved out only after the host has shown the lines. The caller's list is left untouched
        // when results are switched off or nothing ran.
        if (resultLines != nullptr) *resultLines = std::move(lines);
    }
    // Comes before the shut-down, which might not return in time for the counts to be recorded.
    batch.RecordBatchStatistics();
    if (result != kBatchCancelled && ((decision == 1 && SUCCEEDED(result)) || (decision == 2 && FAILED(result))))
        BatchExportHost().ShutDownAfterCountdown();
    return result;
}

}  // namespace batch_export
