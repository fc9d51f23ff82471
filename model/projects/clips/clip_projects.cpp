/*
 * Makes, finds, replaces and closes the internal clip and noise projects, and tells which
 * arrangements play a wave project. Creation closes a project already holding the name, fills
 * ProjektParams from the source, calls CreateProjekt and then copies the source's view state.
 * Lookups walk the root's wave or virtual list afresh, so no project pointer is kept between
 * calls. A pending clip must end in a commit or a discard, and both closing paths run through
 * CloseClipProjekt, which drops a lock and moves playback before the project goes.
 */
#include "model/projects/clips/clip_projects.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/projects/project_close.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/text/nocase.h"

namespace {

// Used while nothing is installed, so ClipProjectServices can return a reference without a null
// case.
IClipProjectServices g_defaults;
// Not owned. The release store and acquire load let a thread that sees the pointer also see the
// object it points to fully built.
std::atomic<IClipProjectServices*> g_installed{nullptr};

// Indexed by kClipWave (1) and kClipVirtual (2); slot 0 is filler because the kinds start at 1.
constexpr const char* kClipNames[] = {"", "Clip", "VirtClip"};
// Cleared from the source channel's flags before they are used to create a project.
constexpr uint32_t kTrackFlagNotInherited = 0x20000000;
constexpr uint32_t kNoiseSampleCreateFlags = 0x22;  // file-backed
constexpr uint32_t kDrawModeTableSlots = 0x100;
constexpr const char* kFolderFailure = "Couldn't create necessary directory.";

NodeList* WaveList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_ProjektList : nullptr;
}
NodeList* VirtualList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_PLProjektList : nullptr;
}

// The first match in list order wins, so a second project of the same name stays hidden behind it.
ProjektInfo* FindInListNoCase(NodeList* list, const std::string& name) {
    for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi)) {
        if (plat::EqualsNoCase(pi->pi_FileName, name)) return pi;
    }
    return nullptr;
}

// Compares record pointers, not file names: another project loaded from the same file does not
// count as the source.
bool ObjectsUse(NodeList* objects, const ProjektInfo* source) {
    for (auto* o = ListFirstAs<PlayListEntry>(objects); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_Projekt == source) return true;
    }
    return false;
}

// Null for a project without channels, hence the checks before si_Flags or si_Bits is read.
SampleInfo* FirstChannel(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

// The views, draw mode and rate of the source; the program-wide slot option
// follows the new project's draw mode.
void TakeViewsOf(ProjektInfo* pi, const ProjektInfo* source) {
    std::memcpy(pi->pi_ViewFirstTrack, source->pi_ViewFirstTrack, sizeof pi->pi_ViewFirstTrack);
    std::memcpy(pi->pi_ViewEndTrack, source->pi_ViewEndTrack, sizeof pi->pi_ViewEndTrack);
    pi->pi_ViewCount = source->pi_ViewCount;
    pi->pi_CurrentView = source->pi_CurrentView;
    pi->pi_DrawMode = source->pi_DrawMode;
    pi->pi_Periods = source->pi_Periods;
    const ProgramSettings settings = ProgramSettingsSnapshot();
    const int32_t mode = pi->pi_DrawMode;
    // The range test must come first, as it guards the table index. Mode 2 with a program mode of
    // 0 and 0x100 set in DrawModeTable[2] turns the slots on; mode 5 stops before the table is
    // read and turns them off, as does a mode equal to the program's own.
    const bool slots = mode >= 0 && mode <= 3 && mode != settings.DrawMode &&
                       (settings.DrawModeTable[mode] & kDrawModeTableSlots) != 0;
    const uint32_t options = GetDrawModeOptions();
    SetDrawModeOptions(slots ? options | kDrawModeOptionSlots : options & ~kDrawModeOptionSlots);
    ClipProjectServices().SetActiveViewFlags(pi);
    ProjectServices().ResetProjectViews(pi);
    MarkRangeUnreadForAllSamples(pi, 0, pi->pi_Size);
}

// Closes the old internal project; false (message shown) when it stayed.
template <typename Find>
bool CloseOld(Find find) {
    // Success is judged by a second lookup, not through `old`, which may be gone after the close.
    // A project with two locks loses one, is still found, and gives the message and false.
    ProjektInfo* old = find();
    if (old == nullptr) return true;
    CloseClipProjekt(old);
    if (find() == nullptr) return true;
    ShowMessageID(kStringInternalProjectInUse, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Size, channels, kind, rate and sample width of the source.
ProjektParams ParamsLike(ProjektInfo* source, int32_t size, const char* name) {
    ProjektParams p;
    p.Init();
    p.sp_Size = size;
    p.pp_TrackCount = source->pi_SampleInfoCount;
    p.pp_Type = source->pi_Type;
    p.pp_Rate = source->pi_Periods;
    p.pp_FileName = name;
    // A source without channels leaves sp_Bits as Init set it.
    if (SampleInfo* first = FirstChannel(source)) p.sp_Bits = first->si_Bits;
    return p;
}

// Swaps the extension and keeps the rest: "a/take.WAV" with ".HDP" gives "a/take.HDP".
std::string WithExtension(const std::string& name, const char* extension) {
    const PathParts parts = SplitPathParts(name);
    return MakePathFromParts(parts.drive, parts.folder, parts.title, extension);
}

}  // namespace

// Stays empty when no audio folder is set; CreateNoiseSampleProjekt treats that as a folder
// failure instead of writing to a relative path.
std::string IClipProjectServices::NoiseSampleFolder() {
    std::string folder = ProgramSettingsSnapshot().ssb_HDDirectory;
    if (folder.empty()) return folder;
    AppendBackslash(folder);
    return folder + "NoiseSample/";
}

IClipProjectServices& ClipProjectServices() {
    IClipProjectServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

// The object must stay alive until another one or null is installed, since callers use it through
// a plain reference.
void SetClipProjectServices(IClipProjectServices* services) {
    g_installed.store(services, std::memory_order_release);
}

bool ProjektUsesSource(ProjektInfo* pi, ProjektInfo* source) {
    if (pi == nullptr || source == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        if (ObjectsUse(&si->si_PlayListEntryList, source)) return true;
    }
    return ObjectsUse(&pi->pi_TemplateList, source);
}

// An arrangement is redrawn once however many of its objects play the wave, because the usage test
// is a yes or no for the whole project.
void RedrawProjektsUsingSource(ProjektInfo* wave, bool markChanged) {
    if (wave == nullptr || wave->pi_Type != PI_TYPE_WAVE) return;
    for (auto* v = ListFirstAs<ProjektInfo>(VirtualList()); v != nullptr; v = ListNextAs(v)) {
        if (!ProjektUsesSource(v, wave)) continue;
        ProjectServices().RedrawArrangement(v, 0);
        if (markChanged) MarkProjektChanged(v);
    }
}

ProjektInfo* FindWaveProjektByPath(const char* name, const char* folderOrPath) {
    std::string file = name != nullptr ? name : "";
    std::string folder = folderOrPath != nullptr ? folderOrPath : "";
    if (name == nullptr) {
        // The file name has to be taken first: the next line overwrites the full path with its
        // folder part.
        file = FileNameOfPath(folder.c_str());
        folder = GetFolderOfPath(folder.c_str());
    }
    if (file.empty()) return nullptr;
    if (!folder.empty()) AppendBackslash(folder);
    for (auto* pi = ListFirstAs<ProjektInfo>(WaveList()); pi != nullptr; pi = ListNextAs(pi)) {
        if (file != pi->pi_FileName) continue;
        // Changes the project record itself, even when the folder then turns out not to match.
        if (pi->pi_DirName[0] != '\0') AppendBackslash(pi->pi_DirName);
        // An empty folder accepts a project from anywhere. Both sides go to forward slashes, so
        // "a\b\" equals "a/b/".
        if (folder.empty() || ToForwardSlashes(folder) == ToForwardSlashes(pi->pi_DirName)) return pi;
    }
    // Reached after the whole list has failed, so a loaded ".WAV" wins over its ".HDP". The
    // recursion goes one level deep, since the ".HDP" name fails this test.
    if (HasExtension(file.c_str(), ".WAV")) {
        const std::string hdp = WithExtension(file, ".HDP");
        return FindWaveProjektByPath(hdp.c_str(), folder.c_str());
    }
    return nullptr;
}

ProjektInfo* FindClipProjekt(int kind) {
    if (kind == kClipWave) return FindInListNoCase(WaveList(), kClipNames[kClipWave]);
    if (kind == kClipVirtual) return FindInListNoCase(VirtualList(), kClipNames[kClipVirtual]);
    return nullptr;
}

namespace {

// The clip of the source's kind under a name: the clip's own, or the name a
// clip is built under before it replaces the old one.
ProjektInfo* MakeClipProjekt(ProjektInfo* source, int32_t size, int kind, const char* name) {
    SampleInfo* first = FirstChannel(source);
    ProjektParams p = ParamsLike(source, size, name);
    std::string folder;
    if (kind == kClipWave) {
        folder = source->pi_DirName;
        // A wave clip takes over its source's storage flags, so material held in memory is first
        // asked for in memory again.
        if (first != nullptr) p.sp_Flags = first->si_Flags & ~kTrackFlagNotInherited;
    } else {
        folder = ProjectLookupServices().GetFolderByType(1, source);
        p.pp_StyleIndex = static_cast<uint32_t>(source->pi_StyleIndex);
        p.pp_Tempo = source->pi_BPM;
        p.sp_Flags = PI_CREATE_VIRTUAL;
    }
    p.pp_DirName = folder.c_str();
    ProjektInfo* clip = CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
    // The flags must equal SI_FLAG_RAM exactly. A virtual clip, or a wave clip with further flag
    // bits, is not retried and the failure stands.
    if (clip == nullptr && p.sp_Flags == SI_FLAG_RAM) {
        // Not enough memory for the material: page it through a file instead.
        folder = ProjectLookupServices().GetFolderByType(6, source);
        // Assigning to `folder` may move its buffer, so the pointer has to be fetched again before
        // the second attempt.
        p.pp_DirName = folder.c_str();
        p.sp_Flags = PI_CREATE_DISK;
        clip = CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
    }
    if (clip == nullptr) return nullptr;
    // Project creation starts every project at its default tempo.
    if (kind == kClipVirtual) clip->pi_BPM = source->pi_BPM;
    TakeViewsOf(clip, source);
    if (kind == kClipVirtual) ClipProjectServices().HideProjektWindow(clip);
    return clip;
}

// Any type other than virtual counts as wave.
int ClipKindOf(const ProjektInfo* pi) { return pi->pi_Type == PI_TYPE_VIRTUAL ? kClipVirtual : kClipWave; }

// The name a clip is built under; FindClipProjekt never finds it.
std::string PendingClipName(int kind) { return std::string(kClipNames[kind]) + "~building"; }

}  // namespace

// The old clip is closed before the new one is built, so a failed build leaves no clip of that
// kind. Use the pending functions where the old clip must survive.
ProjektInfo* CreateClipProjekt(ProjektInfo* source, int32_t size) {
    if (source == nullptr) return nullptr;
    const int kind = ClipKindOf(source);
    if (!CloseOld([kind] { return FindClipProjekt(kind); })) return nullptr;
    return MakeClipProjekt(source, size, kind, kClipNames[kind]);
}

ProjektInfo* CreatePendingClipProjekt(ProjektInfo* source, int32_t size) {
    if (source == nullptr) return nullptr;
    const int kind = ClipKindOf(source);
    const std::string name = PendingClipName(kind);
    // A pending clip left behind by an earlier failure goes first.
    if (!CloseOld([kind, &name] { return FindInListNoCase(kind == kClipWave ? WaveList() : VirtualList(), name); }))
        return nullptr;
    return MakeClipProjekt(source, size, kind, name.c_str());
}

bool CommitPendingClipProjekt(ProjektInfo* pending) {
    if (pending == nullptr) return false;
    const int kind = ClipKindOf(pending);
    // The pending clip still has its "~building" name here, so the lookup sees the old clip alone;
    // renaming first would let CloseOld pick the pending one.
    if (!CloseOld([kind] { return FindClipProjekt(kind); })) {
        // The pending project is given up here, so after false the caller must neither use nor
        // discard its pointer.
        CloseClipProjekt(pending);
        return false;
    }
    std::snprintf(pending->pi_FileName, sizeof pending->pi_FileName, "%s", kClipNames[kind]);
    return true;
}

void DiscardPendingClipProjekt(ProjektInfo* pending) { CloseClipProjekt(pending); }

void CloseClipProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // The lock goes before CloseProjekt because a channel still in use keeps the project open. One
    // hold is dropped; clips from MakeClipProjekt take none, hence the count test.
    if (SampleInfo* first = FirstChannel(pi); first != nullptr && first->si_Users > 0) UnLockSample(first);
    // Must precede the close, or playback would still refer to the project being closed.
    if (pi == GetPlayingProject()) ClipProjectServices().SetPlayingProject(ProjectServices().GetCurrentPI());
    CloseProjekt(pi);
}

std::string GetNoiseSampleName(int flags) {
    return (flags & kNoiseSampleExtern) != 0 ? "NoiseSampleExtern" : "NoiseSample";
}

// Tries the bare name, which a project has during creation, before the ".HDP" name it is given
// afterwards.
ProjektInfo* FindNoiseSampleProjekt(int flags) {
    const std::string name = GetNoiseSampleName(flags);
    if (ProjektInfo* pi = FindInListNoCase(WaveList(), name)) return pi;
    return FindInListNoCase(WaveList(), name + ".HDP");
}

ProjektInfo* FindNoiseSampleExternProjekt() {
    for (auto* pi = ListFirstAs<ProjektInfo>(WaveList()); pi != nullptr; pi = ListNextAs(pi)) {
        // Compares the title alone, so any extension matches.
        if (plat::EqualsNoCase(SplitPathParts(pi->pi_FileName).title, "NoiseSampleExtern")) return pi;
    }
    return nullptr;
}

ProjektInfo* CreateNoiseSampleProjekt(ProjektInfo* source, int32_t size, int flags) {
    if (source == nullptr) return nullptr;
    if (!CloseOld([flags] { return FindNoiseSampleProjekt(flags); })) return nullptr;

    std::string folder = ClipProjectServices().NoiseSampleFolder();
    std::error_code ec;
    // The comma makes the error code decide: create_directories also returns false when the folder
    // already exists, which is no failure here.
    if (folder.empty() || (std::filesystem::create_directories(folder, ec), ec) ||
        !std::filesystem::is_directory(folder, ec)) {
        ShowMessageText(kFolderFailure, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    AppendBackslash(folder);
    const std::string name = GetNoiseSampleName(flags);
    SampleInfo* first = FirstChannel(source);
    ProjektParams p = ParamsLike(source, size, name.c_str());
    p.pp_Tempo = source->pi_BPM;
    p.pp_Ticks = source->pi_TickResolution;
    p.pp_DirName = folder.c_str();
    p.sp_Flags = kNoiseSampleCreateFlags;
    if (first != nullptr) {
        // Kept in its file, not in memory blocks.
        p.sp_Flags |= first->si_Flags & ~(kTrackFlagNotInherited | SI_FLAG_RAM);
    }
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    // The noise print outlives the project: its files stay when it closes.
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    // Set on the record as well, since creation starts a project at its default tempo.
    pi->pi_BPM = source->pi_BPM;
    pi->pi_TickResolution = source->pi_TickResolution;
    const std::string wav = folder + name + ".WAV";
    SetProjektFileName(pi, (name + ".HDP").c_str());
    StorePathInBuffer(wav, pi->pi_OriginalFileNameForHDP, sizeof pi->pi_OriginalFileNameForHDP);
    StorePathInBuffer(wav, pi->pi_SourceFileName, sizeof pi->pi_SourceFileName);
    TakeViewsOf(pi, source);
    // Balanced by the UnLockSample in CloseClipProjekt when this noise sample is replaced.
    LockSample(FirstChannel(pi));
    return pi;
}
