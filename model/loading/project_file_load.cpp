// Loading whole virtual project files.

#include "model/loading/project_file_load.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/file_checks.h"
#include "model/loading/project_loader.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "model/objects/object_transition_bounds.h"
#include "model/projects/movie_project_file.h"
#include "model/projects/placeholder_file.h"
#include "model/projects/project_save.h"
#include "model/projects/project_lists.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/file_project_header.h"
#include "model/records/file_version.h"
#include "model/records/ntsc_country.h"
#include "platform/fs/file_info.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/nocase.h"

namespace {

constexpr FOURCC ProjectChunkId(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }
constexpr int kMaxChildren = 100000;
constexpr int64_t kQuietMediaCount = 5;       // more media files than this show progress
constexpr uint32_t kLoadNoProgress = 0x8000;
constexpr long kStringLoading = 1554;

IProjectFileLoadServices g_defaultLoadServices;
IProjectFileLoadServices* g_loadServices = nullptr;

void Fail(std::string* error, std::string text) {
    if (error != nullptr && error->empty()) *error = std::move(text);
}

std::string ReadError(const std::string& path) { return "Read error in file \n" + path + "\n"; }

std::set<ProjektInfo*> WaveProjects() {
    std::set<ProjektInfo*> out;
    if (SampleBase* root = GetSampleBase())
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            out.insert(pi);
    return out;
}

// The media projects the movie's objects (on its tracks, among its place
// holders and in its sub-projects) play from.
void NoteUsedMedia(ProjektInfo* vip, std::set<ProjektInfo*>& used) {
    for (ListNode* n = ListFirst(&vip->pi_MidiProjects); n != nullptr; n = ListNext(n))
        if (n != &vip->pi_Node) NoteUsedMedia(reinterpret_cast<ProjektInfo*>(n), used);
    for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            used.insert(ple->ple_Projekt);
    for (auto* ple = ListFirstAs<PlayListEntry>(&vip->pi_TemplateList); ple != nullptr; ple = ListNextAs(ple))
        used.insert(ple->ple_Projekt);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty()) return name.empty() ? std::string() : name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The places a media file of the list is looked for, in order.
std::vector<std::string> Candidates(const FilePhysical& r, const std::string& projectFolder) {
    std::vector<std::string> out;
    for (const std::string& c : {Join(r.folder, r.fileName), Join(r.sourceFolder, r.sourceName),
                                 Join(projectFolder, r.fileName), r.parentVideo})
        if (!c.empty() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// The wave projects open when the load starts, by folder and name: a media
// file the program has open already is taken from here instead of being
// looked for again through the loader for each entry of the list.
std::unordered_map<std::string, ProjektInfo*> OpenWaveProjects() {
    std::unordered_map<std::string, ProjektInfo*> out;
    if (SampleBase* root = GetSampleBase())
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            char full[kProjektPathSize];
            if (pi->pi_Type == PI_TYPE_WAVE && GetProjektFullPath(pi, full, sizeof full)) out.emplace(full, pi);
        }
    return out;
}

}  // namespace

// One line for the whole list: how many of its media files were opened, and
// the ones that were not (as the list names them, the first kMissingNamed).
std::string MediaOpenedLine(const std::vector<FilePhysical>& records, const PhysicalProjectTable& opened) {
    constexpr size_t kMissingNamed = 32;
    size_t found = 0, named = 0;
    std::string missing;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i < opened.size() && opened[i] != nullptr) {
            ++found;
        } else if (named++ < kMissingNamed) {
            missing += missing.empty() ? "; missing: " : ", ";
            missing += Join(records[i].folder, records[i].fileName);
        }
    }
    if (named > kMissingNamed) missing += " and " + std::to_string(named - kMissingNamed) + " more";
    return std::to_string(found) + " of " + std::to_string(records.size()) + " media files opened" + missing + "\n";
}

namespace {

ProjektInfo* LoadMedia(const std::string& path, ProjektInfo* vip,
                       const std::unordered_map<std::string, ProjektInfo*>& open, FileChecks& files) {
    if (!files.IsRegularFile(path)) return nullptr;
    if (const auto found = open.find(path); found != open.end()) return found->second;
    files.Forget();
    return LoadProject(path.c_str(), 2, vip, 0, 0, 0, 120.0f, nullptr);
}

void ApplyFilePhysical(ProjektInfo* media, FilePhysical r) {
    if (!r.volume.empty()) {
        const size_t n = std::min(r.volume.size(), sizeof media->pi_VolumeName - 1);
        std::copy_n(r.volume.data(), n, media->pi_VolumeName);
        media->pi_VolumeName[n] = '\0';
    }
    NormaliseFilePhysicalTempo(r);
    media->pi_BPM = r.bpm;
    media->pi_BPMInitial = r.bpmInitial;
    media->pi_BPMAdaptRealtime = r.bpmAdaptRealtime;
    media->pi_BPMMultipleToVIP = r.bpmMultipleToVip;
    // The record is normalised above: the pitch is a finite number of semitones within an octave.
    SetMediaTranspose(media, static_cast<int32_t>(r.pitch));
}

constexpr long kStringUnknownProgram = 117;
constexpr long kStringConvertConsent = 3579;

enum class ProgramAnswer { Refused, Own, Converted };

// A file of an unknown program is read as far as it goes, after saying so;
// one of a program whose movies may not stay editable there once converted
// is read only with the user's consent (a refusal is no error of its own).
ProgramAnswer AskAboutProgram(int32_t programKind) {
    bool needsConsent = false;
    if (!CheckProgramKind(programKind, needsConsent)) {
        ShowMessageText(FormatRuntimeArgs(LoadMessageText(kStringUnknownProgram).c_str(), GetProgramTitle()).c_str(),
                        MB_OK | MB_ICONEXCLAMATION);
        return ProgramAnswer::Own;
    }
    if (!needsConsent) return ProgramAnswer::Own;
    return AskTwoButtons(LoadMessageText(kStringConvertConsent).c_str(), kStringOK, kStringCancel, MB_ICONQUESTION) == 1
               ? ProgramAnswer::Converted
               : ProgramAnswer::Refused;
}

// A converted movie is ours from now on: a movie file name, and changed, so
// that closing it offers to save it in this program's format.
void MarkConverted(ProjektInfo* vip) {
    const std::string name = ChangeExtensionStr(vip->pi_FileName, ".ZUZ");
    if (!name.empty() && name.size() < sizeof vip->pi_FileName)
        std::copy_n(name.c_str(), name.size() + 1, vip->pi_FileName);
    MarkProjektChanged(vip);
}

// Creates the project the header describes (not yet anyone's but the caller's).
ProjektInfo* CreateFromHeader(const FileProjectHeader& h, const std::string& path, bool nameFromHeader) {
    const std::filesystem::path p(path);
    const std::string folder = p.parent_path().string();
    const std::string name = nameFromHeader && !h.fph_FileName.empty() ? h.fph_FileName : p.filename().string();
    ProjektParams params;
    params.Init();
    params.pp_TrackCount = static_cast<int32_t>(std::clamp<int64_t>(h.fph_Tracks, 1, kMaxProjectTracks));
    if (h.fph_Periods > 0) params.pp_Rate = h.fph_Periods;
    params.pp_FileName = name.c_str();
    params.pp_DirName = folder.c_str();
    return CreateProjekt(&params, 0);
}

// The file read into the project, list by list; false at the first failure.
bool ReadLists(ProjektInfo* vip, plat::MmioFile& file, const MMCKINFO& form, const std::string& path,
               const FileVersionRecord& version, uint32_t loadFlags) {
    PlaceHolderIdMap placeHolders;
    PhysicalProjectTable sources;
    ObjectLoadContext context;
    context.sources = &sources;
    context.version = &version;
    context.fileKind = ProjectChunkId("SVIP");
    context.placeHolders = &placeHolders;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    MMCKINFO child{};
    for (int walked = 0; walked < kMaxChildren && file.Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++walked) {
        bool ok = ChunkFitsParent(file, child, form);
        if (child.ckid == FOURCC_LIST) {
            const FOURCC type = child.fccType;
            if (type == ProjectChunkId("phys")) {
                std::vector<FilePhysical> records;
                ok = ReadPhysicalList(file, child, records);
                if (ok) sources = LoadPhysicalFiles(vip, records, folder, loadFlags);
            } else if (type == ProjectChunkId("trks")) {
                ok = ReadTrackList(vip, path, file, child, context, loadFlags);
            } else if (type == ProjectChunkId("brcs")) {
                ok = ReadRangeList(vip, file, child);
            } else if (type == ProjectChunkId("crss")) {
                ok = ReadCursorList(vip, file, child);
            } else if (type == kPlaceHolderListType) {
                ok = ReadPlaceHolderList(vip, file, child, path, context);
            }
        }
        if (!ok || file.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

}  // namespace

PhysicalProjectTable LoadPhysicalFiles(ProjektInfo* vip, const std::vector<FilePhysical>& records,
                                       const std::string& projectFolder, uint32_t loadFlags) {
    PhysicalProjectTable table;
    const std::unordered_map<std::string, ProjektInfo*> open = OpenWaveProjects();
    FileChecks files;
    bool skipAll = false;  // no more questions
    bool stopped = false;  // the user stopped the loading: the rest stay missing
    IProjectFileLoadServices& ui = ProjectFileLoadServices();
    const int64_t count = static_cast<int64_t>(records.size());
    const bool progress = count > kQuietMediaCount && (loadFlags & (kLoadNoProgress | 0x1)) == 0;
    const bool named = progress && ui.ShowsLoadProgressText();
    if (progress)
        ui.BeginLoadProgress(LoadMessageText(kStringLoading),
                             static_cast<int32_t>(std::min<int64_t>((count * 10000 - 10000) / 90, INT32_MAX)));
    for (size_t i = 0; i < records.size(); ++i) {
        ProjektInfo* media = nullptr;
        // Every file is a step (the user may stop at each); its name is made
        // only for a progress that shows it.
        if (progress && !stopped &&
            !ui.StepLoadProgress(static_cast<int32_t>(std::min<size_t>(i * 100, INT32_MAX)),
                                 named ? ShortenPath(Join(records[i].folder, records[i].fileName), 40, false)
                                       : std::string()))
            stopped = true;
        if (stopped) {
            table.push_back(nullptr);
            continue;
        }
        std::vector<std::string> candidates = Candidates(records[i], projectFolder);
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&files](const std::string& c) { return files.IsRegularFile(c); })) {
            const std::string moved =
                ui.FindMovedMedia(Join(records[i].folder, records[i].fileName), Join(projectFolder, records[i].fileName),
                                  Join(records[i].sourceFolder, records[i].sourceName), vip);
            files.Forget();
            if (!moved.empty()) candidates.insert(candidates.begin(), moved);
        }
        for (int asked = 0; media == nullptr && asked < 100; ++asked) {
            for (const std::string& path : candidates)
                if ((media = LoadMedia(path, vip, open, files)) != nullptr) break;
            if (media != nullptr || skipAll) break;
            std::string chosen;
            const std::string shown = candidates.empty() ? records[i].fileName : candidates.front();
            const HRESULT answer = ProjectFileLoadServices().AskForMissingFile(
                chosen, shown, static_cast<int32_t>(i), static_cast<int32_t>(records.size()), vip, 0);
            files.Forget();
            if (answer == kLoadFileChosen && !chosen.empty()) {
                candidates = {chosen};
                continue;
            }
            if (answer == kLoadRetry) continue;
            if (answer == kLoadSkipAll || answer == kLoadCancel) skipAll = true;
            break;
        }
        if (media != nullptr) ApplyFilePhysical(media, records[i]);
        table.push_back(media);
    }
    if (progress) ui.EndLoadProgress();
    TraceLevel(5, "%s", MediaOpenedLine(records, table).c_str());
    return table;
}

IProjectFileLoadServices& ProjectFileLoadServices() {
    return g_loadServices != nullptr ? *g_loadServices : g_defaultLoadServices;
}

void SetProjectFileLoadServices(IProjectFileLoadServices* services) { g_loadServices = services; }

// The project of the file open in `file` (null when it could not be opened).
ProjektInfo* LoadWholeFile(const std::string& path, plat::MmioFile* file, uint32_t loadFlags, std::string* error);

namespace {

// Project files up to this size are read into memory whole before their chunks are walked.
constexpr int64_t kWholeProjectFileBytes = 64 << 20;
constexpr long kStringMovieNameExists = 2596;
// The header fields up to the sample rate (offsets 0 to 19).
constexpr uint32_t kMinProjectHeaderBytes = 20;

// An open movie of that folder and name (paths compare exactly).
bool IsOpenMovie(const std::string& path) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        char full[kProjektPathSize];
        if (GetProjektFullPath(pi, full, sizeof full) && path == full) return true;
    }
    return false;
}

// A movie project file: a "KTRV" form holding LIST "MVPL". Asked of the
// file from its start; the position is left anywhere.
bool HoldsMovieLists(plat::MmioFile* file) {
    MMCKINFO form{}, lists{};
    lists.fccType = ProjectChunkId("MVPL");
    return file != nullptr && file->Seek(0, SEEK_SET) == 0 && file->Descend(&form, nullptr, 0) == MMSYSERR_NOERROR &&
           form.ckid == FOURCC_RIFF && form.fccType == ProjectChunkId("KTRV") &&
           file->Descend(&lists, &form, MMIO_FINDLIST) == MMSYSERR_NOERROR;
}

// Another open movie of the project's folder and name.
bool HasOpenTwin(const ProjektInfo* vip) {
    char own[kProjektPathSize];
    if (!GetProjektFullPath(vip, own, sizeof own)) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        char full[kProjektPathSize];
        if (pi != vip && GetProjektFullPath(pi, full, sizeof full) && std::strcmp(own, full) == 0) return true;
    }
    return false;
}

// Asks 2596 for a loaded movie whose name another open movie has: "New
// name" renames it; false after "Cancel" (the caller closes it).
bool KeepUnderOwnName(ProjektInfo* vip, uint32_t loadFlags) {
    if ((loadFlags & kLoadAllowOpenDuplicate) != 0 || !HasOpenTwin(vip)) return true;
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringMovieNameExists).c_str(),
                                               std::string(vip->pi_FileName, strnlen(vip->pi_FileName, sizeof vip->pi_FileName)));
    if (AskTwoButtons(text.c_str(), kStringNewName, kStringCancel, MB_ICONQUESTION) != 1) return false;
    RenameProjekt(vip);
    return true;
}

}  // namespace

std::vector<ProjektInfo*> LoadMovieProjectFile(const std::string& path, uint32_t loadFlags, MovieFileContents* settings,
                                               std::string* error) {
    std::vector<ProjektInfo*> loaded;
    const std::set<ProjektInfo*> mediaBefore = WaveProjects();
    // All or nothing: a failure frees the movies read so far and the media only they opened.
    auto failed = [&] {
        for (ProjektInfo* pi : loaded) DeleteProjekt(pi);
        for (ProjektInfo* media : WaveProjects())
            if (mediaBefore.count(media) == 0) DeleteProjekt(media);
        loaded.clear();
        Fail(error, ReadError(path));
        return loaded;
    };
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    if (file != nullptr) file->BufferWholeFile(kWholeProjectFileBytes);
    MMCKINFO form{}, lists{};
    lists.fccType = ProjectChunkId("MVPL");
    if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR || form.fccType != ProjectChunkId("KTRV") ||
        file->Descend(&lists, &form, MMIO_FINDLIST) != MMSYSERR_NOERROR) {
        Fail(error, "Not a movie project file:\n" + path + "\n");
        return loaded;
    }
    const plat::MmioFile::Hold hold(*file);  // the handle is this load's alone
    if (!ChunkFitsParent(*file, lists, form)) return failed();
    MMCKINFO list{};
    for (int walked = 0; walked < kMaxChildren && file->Descend(&list, &lists, 0) == MMSYSERR_NOERROR; ++walked) {
        if (list.ckid == FOURCC_LIST && list.fccType == ProjectChunkId("VIPL")) {
            ProjektInfo* vip = LoadProjectFromList(path, *file, list, loadFlags, error);
            if (vip == nullptr) return failed();
            loaded.push_back(vip);
        }
        if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) return failed();
    }
    MovieFileContents own;
    if (!ReadMovieFileSettings(path, settings != nullptr ? *settings : own, loadFlags, error)) return failed();
    std::vector<ProjektInfo*> kept;
    bool closed = false;
    for (ProjektInfo* vip : loaded) {
        if (KeepUnderOwnName(vip, loadFlags)) {
            kept.push_back(vip);
        } else {
            DeleteProjekt(vip);
            closed = true;
        }
    }
    // The media that only a closed movie opened go with it.
    if (closed) {
        std::set<ProjektInfo*> used;
        for (ProjektInfo* vip : kept) NoteUsedMedia(vip, used);
        for (ProjektInfo* media : WaveProjects())
            if (mediaBefore.count(media) == 0 && used.count(media) == 0) DeleteProjekt(media);
    }
    if (kept.empty() && error != nullptr && error->empty()) *error = "No movie was loaded from\n" + path + "\n";
    return kept;
}

ProjektInfo* LoadVirtualProjectFile(const std::string& path, uint32_t loadFlags, std::string* error) {
    // One handle for the question and the load: the file read whole at once (it is read
    // through from start to end), a larger one than kWholeProjectFileBytes mapped once.
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    // A movie project file brings all its movies: the last one is the answer.
    if (HoldsMovieLists(file.get())) {
        file.reset();
        const std::vector<ProjektInfo*> movies = LoadMovieProjectFile(path, loadFlags, nullptr, error);
        return movies.empty() ? nullptr : movies.back();
    }
    if (file != nullptr) file->BufferWholeFile(kWholeProjectFileBytes);
    // The same movie open twice would be saved over itself: it needs a new name.
    bool rename = false;
    if ((loadFlags & kLoadAllowOpenDuplicate) == 0 && IsOpenMovie(path)) {
        const std::string text = FormatRuntimeArgs(LoadMessageText(kStringMovieNameExists).c_str(),
                                                   std::filesystem::path(path).filename().string());
        if (AskTwoButtons(text.c_str(), kStringNewName, kStringCancel, MB_ICONQUESTION) != 1) {
            Fail(error, "The movie is open already:\n" + path + "\n");
            return nullptr;
        }
        rename = true;
    }
    ProjektInfo* vip = LoadWholeFile(path, file.get(), loadFlags, error);
    file.reset();
    if (vip != nullptr && rename) RenameProjekt(vip);
    if (vip != nullptr) ProjectFileLoadServices().ReapplyCurrentLayout();
    return vip;
}

ProjektInfo* LoadWholeFile(const std::string& path, plat::MmioFile* file, uint32_t loadFlags, std::string* error) {
    if (file == nullptr) {
        Fail(error, "Cannot open file\n" + path + "\n");
        return nullptr;
    }
    // The handle is this load's alone: its lock once for the many small reads.
    const plat::MmioFile::Hold hold(*file);
    MMCKINFO form{};
    if (file->Seek(0, SEEK_SET) != 0 || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR || form.ckid != FOURCC_RIFF ||
        form.fccType != ProjectChunkId("KTRV")) {
        Fail(error, "Not a project file:\n" + path + "\n");
        return nullptr;
    }
    // A file shorter than its form says was cut: what is left would load as
    // a project with parts missing.
    uint8_t claimed[4] = {};
    if (file->Seek(4, SEEK_SET) != 4 || file->Read(claimed, 4) != 4 ||
        static_cast<int64_t>(file_fields::GetU32(claimed)) + 8 > file->Size() ||
        file->Seek(static_cast<int64_t>(form.dwDataOffset) + 4, SEEK_SET) < 0) {
        Fail(error, "The file is cut short:\n" + path + "\n");
        return nullptr;
    }
    return LoadProjectFromList(path, *file, form, loadFlags, error);
}

ProjektInfo* LoadProjectFromList(const std::string& path, plat::MmioFile& file, const MMCKINFO& form,
                                 uint32_t loadFlags, std::string* error) {
    // The header comes first: a list before it belongs to no project.
    if (file.Seek(static_cast<int64_t>(form.dwDataOffset) + 4, SEEK_SET) < 0) {
        Fail(error, ReadError(path));
        return nullptr;
    }
    FileProjectHeader header = DefaultFileProjectHeader(IsNtscCountry());
    MMCKINFO child{};
    bool haveHeader = false;
    while (!haveHeader && file.Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == FOURCC_LIST) break;
        if (child.ckid == ProjectChunkId("SVIP")) {
            // A record too short for the fields a project is made from (length,
            // tracks, preset, rate) was cut: it would load as a project of defaults.
            if (child.cksize < kMinProjectHeaderBytes) {
                Fail(error, "The file is cut short:\n" + path + "\n");
                return nullptr;
            }
            if (!ReadFileProjectHeaderChunk(file, child, header)) {
                Fail(error, ReadError(path));
                return nullptr;
            }
            haveHeader = true;
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    if (!haveHeader) {
        Fail(error, "Not a project file:\n" + path + "\n");
        return nullptr;
    }
    const ProgramAnswer program =
        (loadFlags & kLoadSkipProgramKind) != 0 ? ProgramAnswer::Own : AskAboutProgram(header.fph_ProgramKind);
    if (program == ProgramAnswer::Refused) return nullptr;
    if (!CheckUsedTrackLimit(header, loadFlags)) {
        Fail(error, TooManyTracksMessage());
        return nullptr;
    }
    const std::set<ProjektInfo*> mediaBefore = WaveProjects();
    // A project of a movie file is named by its header, a project file by its path.
    ProjektInfo* vip = CreateFromHeader(header, path, form.ckid == FOURCC_LIST);
    if (vip == nullptr) {
        Fail(error, "Not enough memory to load\n" + path + "\n");
        return nullptr;
    }
    const FileVersionRecord version = FileVersionFromHeader(header);
    const int64_t children = static_cast<int64_t>(form.dwDataOffset) + 4;
    bool ok = file.Seek(children, SEEK_SET) == children &&
              ReadVirtualProjectChunks(vip, path, file, form, loadFlags, error) &&
              file.Seek(children, SEEK_SET) == children && ReadLists(vip, file, form, path, version, loadFlags);
    if (!ok) {
        Fail(error, ReadError(path));
        // Nothing of a failed load stays: the project and the media only it opened.
        DeleteProjekt(vip);
        for (ProjektInfo* media : WaveProjects())
            if (mediaBefore.count(media) == 0) DeleteProjekt(media);
        return nullptr;
    }
    ReadExtraChunksOf(vip, &file, form, path.c_str());
    // The working bounds (where each object's own part ends beside its
    // neighbours) are not kept in the file: the renders, the mix and the
    // position queries read them, so every track gets them before use.
    for (auto* si = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        UpdateObjectTransitionBounds(vip, si);
    UpdateObjectTransitionBounds(vip, GetMasterTrack(vip));
    LeaveMulticamModeOfLoad(vip);
    SetProjectSavedFlag(vip, 1);
    SetChangeCount(vip, 0);
    if (program == ProgramAnswer::Converted) MarkConverted(vip);
    return vip;
}

ProjektInfo* LoadVirtualProjectFromMovieFile(const std::string& path, int32_t id, uint32_t loadFlags,
                                             uint32_t selection, std::string* error) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    MMCKINFO form{}, lists{};
    lists.fccType = ProjectChunkId("MVPL");
    if (id < 0 || file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR ||
        form.fccType != ProjectChunkId("KTRV") || file->Descend(&lists, &form, MMIO_FINDLIST) != MMSYSERR_NOERROR) {
        Fail(error, "Cannot open file\n" + path + "\n");
        return nullptr;
    }
    int32_t counted = 0;
    MMCKINFO list{};
    while (file->Descend(&list, &lists, 0) == MMSYSERR_NOERROR) {
        const bool selected = list.ckid == FOURCC_LIST &&
                              ((list.fccType == ProjectChunkId("VIPL") && (selection & 0x1) != 0) ||
                               (list.fccType == ProjectChunkId("MENL") && (selection & 0x2) != 0));
        if (selected && counted++ == id) return LoadProjectFromList(path, *file, list, loadFlags, error);
        if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
    }
    Fail(error, "No such movie in\n" + path + "\n");
    return nullptr;
}

ProjektInfo* LoadVirtualProjectByName(const std::string& path, const std::string& name, uint32_t loadFlags,
                                      std::string* error) {
    for (const VipInformation& info : ReadVipInformationList(path, kMovieListsMovies | kMovieListsMenus))
        if (plat::EqualsNoCase(info.header.fph_FileName, name))
            return LoadVirtualProjectFromMovieFile(path, info.id, loadFlags, kMovieListsMovies | kMovieListsMenus, error);
    Fail(error, "No movie \"" + name + "\" in\n" + path + "\n");
    return nullptr;
}
