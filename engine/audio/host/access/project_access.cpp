/*
 * Answers plug-in requests about projects, tracks and objects by unwrapping a handle, calling the
 * model and wrapping the result in a fresh handle. Sample pointers opened for a plug-in are
 * remembered per access and must be freed before their project goes, which the closing calls and a
 * release hook see to. The mark in pi_DspValue records which wave projects belong to plug-in work,
 * and CloseTrackedProjects closes those not marked -1. Side-chain recording lends the plug-in a
 * buffer and turns what its capture record reports into a saved wave project.
 */
#include "engine/audio/host/access/project_access.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "engine/audio/trace/audio_trace.h"
#include "core/text/text_helpers.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/offline_dsp_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_close.h"
#include "model/records/sample_memory_playback.h"
#include "core/events/program_event_services.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/chains/project_rate.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_save.h"
#include "model/projects/wave/audio_project_files.h"
#include "model/records/status_progress.h"
#include "model/records/project_services.h"

namespace {
// A null handle and a handle with a null pointer both unwrap to null, so callers test only the
// result.
ProjektInfo* ProjectOf(const DspProjectHandle* handle) { return handle != nullptr ? handle->project : nullptr; }
SampleInfo* TrackOf(const DspTrackHandle* handle) { return handle != nullptr ? handle->track : nullptr; }
PlayListEntry* ObjectOf(const DspObjectHandle* handle) { return handle != nullptr ? handle->object : nullptr; }

// Called with a null record too: the makers then return a zeroed handle, so a failed search
// overwrites whatever the caller's handle held before. With a null out nothing is written and null
// is returned.
template <typename Handle, typename Record>
Handle* Write(Handle* out, Handle (*make)(Record*), Record* record) {
    if (out != nullptr) *out = make(record);
    return out;
}

// The wave-audio media an object plays: memory blocks, a paged data file
// or a wave file.
bool IsWaveAudioObject(const PlayListEntry* ple) {
    // Any one bit of 0x23 is enough, but a video, picture or MIDI flag rules the object out even
    // then. An object without a SampleInfo fails first.
    return ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & 0x23u) != 0 &&
           (ple->ple_SampleInfo->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_MIDI)) == 0;
}

// Only the track is wanted, so the lookup's return value is ignored; the track stays null if the
// lookup does not set it.
SampleInfo* FindTrackHolding(PlayListEntry* ple) {
    SampleInfo* track = nullptr;
    FindVirtualProjektAndTrackOfObject(ple, &track);
    return track;
}

// The name without folder and extension.
std::string FileTitle(const char* fileName) {
    std::string name(fileName);
    // Both separators are accepted. "a/take.1.wav" becomes "take.1", since only the last dot
    // counts, and ".wav" stays whole because a dot at position 0 does not start an extension.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The plug-in mark of a project is its pi_DspValue: -1 (neutral) for
// every project the program makes; a project a plug-in opens or makes
// through the project access starts with 0 (or the mark it asks for).
int32_t PluginMarkOf(const ProjektInfo* pi) { return pi->pi_DspValue; }
void SetPluginMark(ProjektInfo* pi, int32_t mark) { pi->pi_DspValue = mark; }

// Serves as a snapshot taken before a load. The pointers are later only compared, so it does no
// harm if one of the projects has gone by then.
std::vector<ProjektInfo*> LoadedWaveProjects() {
    std::vector<ProjektInfo*> loaded;
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return loaded;
    for (ListNode* n = ListFirst(&base->sb_ProjektList); n != nullptr; n = ListNext(n)) {
        loaded.push_back(reinterpret_cast<ProjektInfo*>(n));
    }
    return loaded;
}

// Gives the mark to every wave project loaded since the snapshot.
void MarkProjectsLoadedSince(const std::vector<ProjektInfo*>& before, int32_t mark) {
    // Comparing with the snapshot also catches projects that were loaded along the way. A project
    // that was already loaded keeps its mark, so a plug-in that opens the user's project again
    // does not make CloseTrackedProjects close it.
    for (ProjektInfo* pi : LoadedWaveProjects()) {
        if (std::find(before.begin(), before.end(), pi) == before.end()) SetPluginMark(pi, mark);
    }
}

// A plug-in's text of a project (100 characters), kept beside the model.
// An entry holds the project's creation time and file name, so that a new
// project at a closed one's address does not inherit it.
struct PluginText {
    int64_t created = 0;
    std::string fileName;
    std::string text;
};
// Guards the map below; both functions that use the map take it for their whole run.
std::mutex g_pluginTextLock;
std::unordered_map<const ProjektInfo*, PluginText>& PluginTexts() {
    // Allocated once and not destroyed, so a call during program exit still finds a valid map.
    static auto* texts = new std::unordered_map<const ProjektInfo*, PluginText>;
    return *texts;
}

std::string PluginTextOf(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> guard(g_pluginTextLock);
    auto it = PluginTexts().find(pi);
    if (it == PluginTexts().end()) return std::string();
    // The address alone proves nothing, as a new project may reuse it, so creation time and file
    // name must match as well. A changed file name, for example through property 11, therefore
    // also ends the text.
    if (it->second.created != pi->pi_CreationTime || it->second.fileName != pi->pi_FileName) {
        PluginTexts().erase(it);
        return std::string();
    }
    return it->second.text;
}

void SetPluginText(const ProjektInfo* pi, const char* text) {
    std::lock_guard<std::mutex> guard(g_pluginTextLock);
    // Entries of projects that are gone are dropped (addresses compared only).
    for (auto it = PluginTexts().begin(); it != PluginTexts().end();) {
        // erase returns the next entry, so the loop does not step from a removed one. This
        // clean-up on each write keeps the map from growing with closed projects.
        it = IsLoadedProjekt(it->first) ? std::next(it) : PluginTexts().erase(it);
    }
    // Creates the entry or overwrites the older one, and stores the project's present identity for
    // the check in PluginTextOf.
    PluginText& entry = PluginTexts()[pi];
    entry.created = pi->pi_CreationTime;
    entry.fileName = pi->pi_FileName;
    // strnlen looks at no more than 100 characters, so a text of 130 is stored as its first 100
    // and a full 100-character field needs no terminator.
    entry.text.assign(text, strnlen(text, 100));
}

// Atomic because it can be replaced while another thread reads it. Null means that playback cannot
// be started.
std::atomic<DspPlaybackStarter> g_playbackStarter{nullptr};

// The numbers in the names are the property codes under which GetProjectProperty and
// SetProjectProperty read and write these bits of pi_State.
constexpr uint32_t kStateFlag6 = 0x20000000;
constexpr uint32_t kStateFlag7 = 0x2000000;
constexpr uint32_t kStateFlag21 = 0x800000;

void SetStateFlag(ProjektInfo* pi, uint32_t flag, bool on) {
    if (on) {
        pi->pi_State |= flag;
    } else {
        pi->pi_State &= ~flag;
    }
}

// Goes track by track, so a selected object on an earlier track wins over one on a later track,
// whatever their times.
PlayListEntry* FirstSelectedObject(ProjektInfo* pi) {
    for (ListNode* t = ListFirst(&pi->pi_SampleInfoList); t != nullptr; t = ListNext(t)) {
        auto* track = reinterpret_cast<SampleInfo*>(t);
        for (ListNode* n = ListFirst(&track->si_PlayListEntryList); n != nullptr; n = ListNext(n)) {
            auto* ple = reinterpret_cast<PlayListEntry*>(n);
            if ((ple->ple_Flags & PLE_SELECTED) != 0) return ple;
        }
    }
    return nullptr;
}

// Null while there is no sample base; callers have to test for it.
NodeList* WaveProjects() {
    SampleBase* base = GetSampleBase();
    return base != nullptr ? &base->sb_ProjektList : nullptr;
}

NodeList* VirtualProjects() {
    SampleBase* base = GetSampleBase();
    return base != nullptr ? &base->sb_PLProjektList : nullptr;
}

// The project is only compared by address and not read, so this may be asked about one that has
// just been closed. CloseTrackedProjects and GetNextProject rely on that.
bool InList(NodeList* list, const ProjektInfo* pi) {
    if (list == nullptr) return false;
    for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n)) {
        if (reinterpret_cast<const ProjektInfo*>(n) == pi) return true;
    }
    return false;
}

// A text too long for the buffer is cut and still answered with true; false means that there was
// no usable buffer.
bool CopyOut(const char* source, char* text, int32_t length) {
    if (text == nullptr || length <= 0) return false;
    CopyStringTerminated(text, source, static_cast<size_t>(length));
    return true;
}
}  // namespace

// The handle is a snapshot: later changes of rate, length or track count do not show in it, and
// only the project pointer leads to the current values. Kind bits add up, so an arrangement for
// which IsVirtualProjekt holds gets 1 + 2 = 3.
DspProjectHandle MakeDspProjectHandle(ProjektInfo* pi) {
    DspProjectHandle handle{};
    if (pi == nullptr) return handle;
    handle.sampleRate = pi->pi_Periods;
    if (IsVirtualProjekt(pi)) handle.kind |= DSP_PROJECT_VIRTUAL;
    if (pi->pi_Type == PI_TYPE_VIRTUAL) handle.kind |= DSP_PROJECT_ARRANGEMENT;
    if (pi->pi_Type == PI_TYPE_WAVE) handle.kind |= DSP_PROJECT_WAVE;
    handle.trackCount = pi->pi_SampleInfoCount;
    handle.length = pi->pi_Size;
    handle.project = pi;
    return handle;
}

// The flags are passed on raw, and the channel count is derived from the stereo bit alone, so it
// is 1 or 2.
DspTrackHandle MakeDspTrackHandle(SampleInfo* si) {
    DspTrackHandle handle{};
    if (si == nullptr) return handle;
    handle.length = si->si_Size;
    handle.flags = si->si_Flags;
    handle.channels = (si->si_Flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
    handle.track = si;
    return handle;
}

DspObjectHandle MakeDspObjectHandle(PlayListEntry* ple) {
    DspObjectHandle handle{};
    if (ple == nullptr) return handle;
    handle.startTime = ple->ple_StartZeit;
    handle.endTime = ple->ple_EndZeit;
    handle.startSample = ple->ple_StartSample;
    handle.endSample = ple->ple_EndSample;
    handle.origStartSample = ple->ple_OrigStartSample;
    handle.origEndSample = ple->ple_OrigEndSample;
    handle.object = ple;
    return handle;
}

// ---- samples

namespace {

// The sample accesses alive; lock order: g_accessesLock, then an access's own lock.
std::mutex g_accessesLock;
std::vector<CSampleAccess*>& Accesses() {
    static auto* accesses = new std::vector<CSampleAccess*>();  // never destroyed: projects may be freed during exit
    return *accesses;
}

// FreePointersOf walks the project's track list, so this hook has to run while that list is still
// intact.
void FreePointersOfFreedProject(ProjektInfo* pi) {
    std::lock_guard<std::mutex> guard(g_accessesLock);
    for (CSampleAccess* access : Accesses()) access->FreePointersOf(pi);
}

// Registering the hook is a side effect of initialising this constant. Its value is not read,
// hence maybe_unused.
[[maybe_unused]] const bool g_pointersReleased = AddProjektTracksReleaseHook(FreePointersOfFreedProject);

}  // namespace

// Registration lets the release hook reach the pointers opened through this access.
CSampleAccess::CSampleAccess() {
    std::lock_guard<std::mutex> guard(g_accessesLock);
    Accesses().push_back(this);
}

CSampleAccess::~CSampleAccess() {
    // Held through the whole destructor, so the release hook cannot call FreePointersOf on an
    // access that is being taken apart.
    std::lock_guard<std::mutex> guard(g_accessesLock);
    std::vector<CSampleAccess*>& accesses = Accesses();
    accesses.erase(std::remove(accesses.begin(), accesses.end(), this), accesses.end());
    // What is left points into projects that still exist.
    for (const Opened& o : opened_) FreeVPointer(o.pointer);
}

VPointer* CSampleAccess::OpenSamplePointer(const DspTrackHandle* track, int64_t start, int64_t /*end*/,
                                           const char* /*mode*/, int32_t /*a*/, int32_t /*b*/) {
    SampleInfo* si = TrackOf(track);
    // A start equal to si_Size is accepted and places the pointer at the end of the track. The
    // requested end and mode are not looked at; the pointer is always opened for reading.
    if (si == nullptr || start < 0 || start > si->si_Size) return nullptr;
    VPointer* vp = CreateVPointerForSample(si, start, VP_READ);
    if (vp == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    // The track is kept beside the pointer because FreePointersOf finds a project's pointers by
    // track. The access owns the pointer, so it stays open until its project goes or the access is
    // destroyed.
    opened_.push_back({si, vp});
    return vp;
}

float CSampleAccess::ReadFloat(VPointer* pointer) { return pointer != nullptr ? ReadSampleAsFloat(pointer) : 0.0f; }

double CSampleAccess::ReadShort(VPointer* pointer) { return pointer != nullptr ? ReadSampleAsShort(pointer) : 0.0; }

void CSampleAccess::Advance(VPointer* pointer) {
    if (pointer != nullptr) AdvanceVPointer(pointer);
}

void CSampleAccess::NextPage(VPointer* pointer, const char* /*file*/, int32_t /*line*/) {
    // The leading :: is needed to reach the model's function, since inside the class the plain
    // name means this method.
    if (pointer != nullptr) ::NextPage(pointer);
}

// For each opened pointer the project's tracks are searched for the remembered track, by address
// only. The project must therefore still have its tracks, which is why the closing calls come here
// before they close.
void CSampleAccess::FreePointersOf(ProjektInfo* project) {
    if (project == nullptr) return;
    std::lock_guard<std::mutex> guard(lock_);
    auto it = opened_.begin();
    while (it != opened_.end()) {
        bool ofProject = false;
        for (ListNode* n = ListFirst(&project->pi_SampleInfoList); n != nullptr; n = ListNext(n)) {
            if (reinterpret_cast<SampleInfo*>(n) == it->track) ofProject = true;
        }
        if (ofProject) {
            FreeVPointer(it->pointer);
            // erase returns the following entry, so the loop advances by hand only when nothing
            // was removed.
            it = opened_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- projects

bool CProjectAccess::GetProjectPath(const DspProjectHandle* project, char* buffer, int32_t length) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr || buffer == nullptr || length <= 0) return false;
    return GetProjektFullPath(pi, buffer, static_cast<size_t>(length));
}

// The text lives in a member buffer, so it is valid only until the next call of this method on the
// same access; a caller who needs it longer has to copy it.
const char* CProjectAccess::GetProjectPathText(const DspProjectHandle* project) {
    return GetProjectPath(project, pathText_, sizeof pathText_) ? pathText_ : nullptr;
}

DspProjectHandle* CProjectAccess::FindProjectByName(DspProjectHandle* out, const char* name, int32_t flags,
                                                    int32_t /*unused*/, const char* secondName) {
    // The second name steps in only for a null first name; an empty first name is still used as it
    // is.
    const char* wanted = name != nullptr ? name : secondName;
    return Write(out, MakeDspProjectHandle, wanted != nullptr ? FindLoadedProjektByName(wanted, flags) : nullptr);
}

DspProjectHandle* CProjectAccess::OpenWaveProject(DspProjectHandle* out, const char* path, int32_t /*unused*/,
                                                  int32_t /*asProject*/, int32_t sampleRate, int32_t mark) {
    // Taken before the load, so that only projects the load brings in receive the plug-in's mark.
    // A negative sample rate is passed on as 0.
    const std::vector<ProjektInfo*> before = LoadedWaveProjects();
    ProjektInfo* pi = path != nullptr ? LoadWaveProjektAtRate(path, 0, -1, std::max(sampleRate, 0), false) : nullptr;
    MarkProjectsLoadedSince(before, mark);
    return Write(out, MakeDspProjectHandle, pi);
}

DspProjectHandle* CProjectAccess::GetMixerProjectHandle(DspProjectHandle* out) {
    return Write(out, MakeDspProjectHandle, GetMixerProject());
}

DspProjectHandle* CProjectAccess::GetObjectSource(DspProjectHandle* out, const DspObjectHandle* object) {
    PlayListEntry* ple = ObjectOf(object);
    return Write(out, MakeDspProjectHandle, ple != nullptr ? ple->ple_Projekt : nullptr);
}

DspProjectHandle* CProjectAccess::GetPlayingProjectHandle(DspProjectHandle* out) {
    return Write(out, MakeDspProjectHandle, GetPlayingProject());
}

DspTrackHandle* CProjectAccess::GetTrackOfObject(DspTrackHandle* out, const DspObjectHandle* object) {
    PlayListEntry* ple = ObjectOf(object);
    return Write(out, MakeDspTrackHandle, ple != nullptr ? FindTrackHolding(ple) : nullptr);
}

DspProjectHandle* CProjectAccess::GetProjectHandle(DspProjectHandle* out, ProjektInfo* project) {
    return Write(out, MakeDspProjectHandle, project);
}

ProjektInfo* CProjectAccess::GetProjectPointer(const DspProjectHandle* project) { return ProjectOf(project); }

DspObjectHandle* CProjectAccess::GetObjectAt(DspObjectHandle* out, const DspProjectHandle* /*project*/,
                                             const DspTrackHandle* track, int64_t position) {
    PlayListEntry* found = nullptr;
    if (SampleInfo* si = TrackOf(track)) {
        for (ListNode* n = ListFirst(&si->si_PlayListEntryList); n != nullptr; n = ListNext(n)) {
            auto* ple = reinterpret_cast<PlayListEntry*>(n);
            // The end is exclusive: with objects at 0 to 1000 and 1000 to 2000, position 1000
            // belongs to the second. Where objects overlap, the first in list order is taken.
            if (position >= ple->ple_StartZeit && position < ple->ple_EndZeit) {
                found = ple;
                break;
            }
        }
    }
    // Tested after the search, so a video, picture or MIDI object at the position gives the empty
    // handle instead of making the search go on to an object behind it.
    if (found != nullptr && !IsWaveAudioObject(found)) found = nullptr;
    return Write(out, MakeDspObjectHandle, found);
}

DspObjectHandle* CProjectAccess::GetObjectOfEffect(DspObjectHandle* out, IAudioEffect* effect,
                                                   const DspProjectHandle* project) {
    PlayListEntry* ple = effect != nullptr ? FindObjectOfEffect(effect, ProjectOf(project), nullptr, 0x08) : nullptr;
    return Write(out, MakeDspObjectHandle, ple);
}

void CProjectAccess::CloseProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return;
    // Must come before the closing, which may free the tracks these pointers read from. Handles to
    // the project are stale afterwards.
    if (samples_ != nullptr) samples_->FreePointersOf(pi);
    CloseProjekt(pi);
}

bool CProjectAccess::IsWaveProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE;
}

int64_t CProjectAccess::GetStartCursor(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    return pi != nullptr ? GetStartCursorPos(pi) : 0;
}

DspTrackHandle* CProjectAccess::GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    SampleInfo* first = pi != nullptr ? reinterpret_cast<SampleInfo*>(ListFirst(&pi->pi_SampleInfoList)) : nullptr;
    return Write(out, MakeDspTrackHandle, first);
}

DspObjectHandle* CProjectAccess::GetNextObject(DspObjectHandle* out, const DspObjectHandle* object) {
    PlayListEntry* ple = ObjectOf(object);
    PlayListEntry* next = ple != nullptr ? reinterpret_cast<PlayListEntry*>(ListNext(&ple->ple_Node)) : nullptr;
    return Write(out, MakeDspObjectHandle, next);
}

DspTrackHandle* CProjectAccess::GetNextTrack(DspTrackHandle* out, const DspTrackHandle* track) {
    SampleInfo* si = TrackOf(track);
    SampleInfo* next = si != nullptr ? reinterpret_cast<SampleInfo*>(ListNext(&si->si_Node)) : nullptr;
    return Write(out, MakeDspTrackHandle, next);
}

bool CProjectAccess::GetProjectProperty(const DspProjectHandle* project, int32_t code, int64_t* value, double* real,
                                        char* text, int32_t length) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return false;
    // Fills whichever of the two number outputs the caller supplied and returns true, so that a
    // case can return it directly.
    auto number = [&](int64_t v) {
        if (value != nullptr) *value = v;
        if (real != nullptr) *real = static_cast<double>(v);
        return true;
    };
    switch (code) {
    case 0: return number(pi->pi_RangeInfo.ri_Left);
    case 1: return number(pi->pi_RangeInfo.ri_Right);
    case 2: return CopyOut(PluginTextOf(pi).c_str(), text, length);
    case 3: {
        // A wave project answers for itself. An arrangement answers for the source project of its
        // first selected object, and with no selection, or no source, the answer is 0.
        const ProjektInfo* holder = pi;
        if (pi->pi_Type == PI_TYPE_VIRTUAL) {
            PlayListEntry* selected = FirstSelectedObject(pi);
            holder = selected != nullptr ? selected->ple_Projekt : nullptr;
        }
        return number(holder != nullptr && (holder->pi_DropOptions & 0x8u) != 0 ? 1 : 0);
    }
    case 4: return number(IsWaveProjekt(pi) ? 1 : 0);
    case 5: return number((pi->pi_DropOptions & 0x1u) != 0 ? 1 : 0);
    case 6: return number((pi->pi_State & kStateFlag6) != 0 ? 1 : 0);
    case 7: return number((pi->pi_State & kStateFlag7) != 0 ? 1 : 0);
    case 9: return number(pi->pi_ChangeCount);
    case 10: {
        std::string title = FileTitle(pi->pi_FileName);
        // At most 19 characters remain, so the title with its terminator fits a field of 20.
        if (title.size() > 19) title.resize(19);
        return CopyOut(title.c_str(), text, length);
    }
    case 11: return CopyOut(pi->pi_FileName, text, length);
    case 12: return CopyOut(pi->pi_DirName, text, length);
    case 14: return number(PluginMarkOf(pi));
    case 15: return number(pi->pi_FrameWnd != nullptr ? 1 : 0);
    case 16: return number(IsPlaying(pi, 0) ? 1 : 0);
    case 17: return number(GetPlayStartPosition(pi));
    case 21: return number((pi->pi_State & kStateFlag21) != 0 ? 1 : 0);
    case 20:
        number(GetStartCursorPos(pi));
        return false;
    default: return false;
    }
}

bool CProjectAccess::GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) {
    SampleInfo* si = TrackOf(track);
    // Code 0, the track number, is the only property. A null value pointer still gives true.
    if (si == nullptr || code != 0) return false;
    if (value != nullptr) *value = GetTrackNumber(si);
    return true;
}

bool CProjectAccess::GetObjectText(const DspObjectHandle* object, int32_t code, int32_t /*a*/, int32_t /*b*/,
                                   char* text, int32_t length) {
    PlayListEntry* ple = ObjectOf(object);
    if (ple == nullptr || code != 0) return false;
    return CopyOut(ple->ple_Name, text, length);
}

bool CProjectAccess::SetProjectProperty(const DspProjectHandle* project, int32_t code, int32_t value, double real,
                                        const char* text, int32_t /*length*/) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return false;
    // The integer has priority and the real number is rounded only when the integer is 0: value 0
    // with real 2.6 gives 3, value 5 with real 2.6 stays 5. A real that is not finite leaves the
    // 0.
    const int32_t number = value != 0 || !std::isfinite(real) ? value : static_cast<int32_t>(std::lround(real));
    switch (code) {
    case 0: pi->pi_RangeInfo.ri_Left = number; return true;
    case 1: pi->pi_RangeInfo.ri_Right = number; return true;
    case 2:
        if (text == nullptr) return false;
        SetPluginText(pi, text);
        return true;
    // The switch codes and the mark look at the integer alone, so a value passed only as a real
    // number does not reach them.
    case 6: SetStateFlag(pi, kStateFlag6, value != 0); return true;
    case 7: SetStateFlag(pi, kStateFlag7, value != 0); return true;
    case 21: SetStateFlag(pi, kStateFlag21, value != 0); return true;
    case 14: SetPluginMark(pi, value); return true;
    case 18: ProgramEventFollowUps().RefreshProjectViews(pi, 0); return true;
    case 8: ++pi->pi_ChangeCount; return false;
    case 9: SetChangeCount(pi, number); return true;
    case 11:
    case 12: {
        // The longest text accepted has kProjektPathSize - 1 characters, which leaves room for the
        // terminator.
        if (text == nullptr || std::strlen(text) >= kProjektPathSize) return false;  // never cut a path
        CopyStringTerminated(code == 11 ? pi->pi_FileName : pi->pi_DirName, text, kProjektPathSize);
        return true;
    }
    default: return false;
    }
}

// Locks and unlocks have to be paired by the plug-in. The first track of a project from
// CreateWaveProject arrives with a lock already taken, which a call with lock false gives back.
void CProjectAccess::LockTrackSample(const DspTrackHandle* track, bool lock) {
    SampleInfo* si = TrackOf(track);
    if (si == nullptr) return;
    if (lock) {
        LockSample(si);
    } else {
        UnLockSample(si);
    }
}

// ---- finding, making and closing projects

void SetDspPlaybackStarter(DspPlaybackStarter starter) { g_playbackStarter.store(starter); }
DspPlaybackStarter GetDspPlaybackStarter() { return g_playbackStarter.load(); }

// Gives every wave project loaded at this moment the neutral mark, so that CloseTrackedProjects
// leaves it alone. Without a sample base there is nothing to mark.
void BeginDspProjectTracking() {
    NodeList* list = WaveProjects();
    if (list == nullptr) return;
    for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n)) {
        SetPluginMark(reinterpret_cast<ProjektInfo*>(n), -1);
    }
}

DspProjectHandle* CProjectAccess::FindWaveProjectByPath(DspProjectHandle* out, const char* name, int32_t /*unused*/,
                                                        const char* folder) {
    // Either the name or the folder is enough for a search; with neither, the empty handle is
    // written.
    return Write(out, MakeDspProjectHandle,
                 name != nullptr || folder != nullptr ? FindWaveProjektByPath(name, folder) : nullptr);
}

DspProjectHandle* CProjectAccess::FindNoiseSampleProject(DspProjectHandle* out, int32_t flags) {
    return Write(out, MakeDspProjectHandle, FindNoiseSampleProjekt(flags));
}

DspProjectHandle* CProjectAccess::CreateNoiseSampleProject(DspProjectHandle* out, const DspProjectHandle* project,
                                                           int32_t length, int32_t flags) {
    ProjektInfo* pi = ProjectOf(project);
    ProjektInfo* noise = pi != nullptr && length >= 0 ? CreateNoiseSampleProjekt(pi, length, flags) : nullptr;
    // Mark 0 makes the new project a tracked one, so CloseTrackedProjects closes it unless its
    // mark has been set back to -1 before.
    if (noise != nullptr) SetPluginMark(noise, 0);
    return Write(out, MakeDspProjectHandle, noise);
}

DspProjectHandle* CProjectAccess::FindExternalNoiseSampleProject(DspProjectHandle* out) {
    return Write(out, MakeDspProjectHandle, FindNoiseSampleExternProjekt());
}

DspProjectHandle* CProjectAccess::CreateWaveProject(DspProjectHandle* out, const DspProjectHandle* templ,
                                                    int64_t length, const char* fileName, int32_t nameLength) {
    // Cleared at the start, so every early return below leaves the caller with an empty handle.
    if (out != nullptr) *out = DspProjectHandle{};
    ProjektInfo* source = ProjectOf(templ);
    // The model keeps the size in 32 bits, so a longer request is refused here instead of being
    // cut by the cast below.
    if (source == nullptr || fileName == nullptr || length < 0 || length > INT32_MAX) return out;
    // No more than nameLength characters are read: "take.wav" with a length of 4 gives "take". A
    // length of 0 or less gives an empty name, which is refused.
    std::string name(fileName, strnlen(fileName, nameLength > 0 ? static_cast<size_t>(nameLength) : 0));
    // A plug-in names a file, never a folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return out;
    // Only the last extension is replaced: "take.wav" gives the title "take", the project file
    // "take.HDP" and the source name "take.WAV". The new project goes into the template's folder.
    const size_t dot = name.find_last_of('.');
    const std::string title = dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
    const std::string hdp = title + ".HDP";
    std::string folder = source->pi_DirName;
    if (!folder.empty() && folder.back() != '/') folder += '/';

    ProjektParams p;
    p.Init();
    p.sp_Size = static_cast<int32_t>(length);
    // A template without tracks still gives a project with one track.
    p.pp_TrackCount = source->pi_SampleInfoCount > 0 ? source->pi_SampleInfoCount : 1;
    p.pp_Type = source->pi_Type;
    p.pp_Rate = source->pi_Periods;
    p.pp_Tempo = source->pi_BPM;
    // The parameters hold bare pointers into hdp and folder, so both strings have to outlive the
    // CreateProjekt call.
    p.pp_FileName = hdp.c_str();
    p.pp_DirName = folder.c_str();
    auto* first = reinterpret_cast<SampleInfo*>(ListFirst(&source->pi_SampleInfoList));
    if (first != nullptr) {
        p.sp_Bits = first->si_Bits;
        // The bit depth and flags follow the template's first track. Bits 0x22 are added, which
        // lie within the mask IsWaveAudioObject tests, and the external-reader flag is dropped
        // instead of being inherited.
        p.sp_Flags = (first->si_Flags | 0x22u) & ~SI_FLAG_EXTERNAL_READER;
    } else {
        p.sp_Flags = 0x22u;
    }
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return out;
    pi->pi_BPM = source->pi_BPM;
    const std::string wav = folder + title + ".WAV";
    CopyStringTerminated(pi->pi_SourceFileName, wav.c_str(), sizeof pi->pi_SourceFileName);
    CopyStringTerminated(pi->pi_OriginalFileNameForHDP, wav.c_str(), sizeof pi->pi_OriginalFileNameForHDP);
    ProjectServices().ResetProjectViews(pi);
    for (ListNode* n = ListFirst(&pi->pi_SampleInfoList); n != nullptr; n = ListNext(n)) {
        // Every track gets the length the created project reports, not the requested one.
        reinterpret_cast<SampleInfo*>(n)->si_Size = pi->pi_Size;
    }
    if (auto* made = reinterpret_cast<SampleInfo*>(ListFirst(&pi->pi_SampleInfoList))) LockSample(made);
    // Mark 0 makes this a tracked project, which CloseTrackedProjects later closes.
    SetPluginMark(pi, 0);
    return Write(out, MakeDspProjectHandle, pi);
}

DspProjectHandle* CProjectAccess::GetMixerProjectHandle2(DspProjectHandle* out) { return GetMixerProjectHandle(out); }

DspProjectHandle* CProjectAccess::GetFirstVirtualProject(DspProjectHandle* out) {
    NodeList* list = VirtualProjects();
    return Write(out, MakeDspProjectHandle,
                 list != nullptr ? reinterpret_cast<ProjektInfo*>(ListFirst(list)) : nullptr);
}

DspProjectHandle* CProjectAccess::GetResampledProject(DspProjectHandle* out, const DspProjectHandle* project,
                                                      int32_t sampleRate, int32_t close, int32_t mark) {
    ProjektInfo* pi = ProjectOf(project);
    // Only wave projects are converted; an arrangement or an empty handle gives the empty handle.
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) return Write(out, MakeDspProjectHandle, pi = nullptr);
    // With no usable rate, or the rate the project already has, the project itself is handed back,
    // even when close is set. Its mark and open pointers stay as they are.
    if (sampleRate <= 0 || sampleRate == pi->pi_Periods) return Write(out, MakeDspProjectHandle, pi);
    const std::vector<ProjektInfo*> before = LoadedWaveProjects();
    // With close set the original may go away during the conversion, so the plug-in's pointers
    // into it are freed first.
    if (close != 0 && samples_ != nullptr) samples_->FreePointersOf(pi);
    ProjektInfo* copy = GetProjectAtRate(pi, sampleRate, close != 0);
    // The mark is reduced to 1 or 0. Neither is -1, so whatever was loaded for the conversion
    // counts as tracked.
    MarkProjectsLoadedSince(before, mark != 0 ? 1 : 0);
    // A project at any rate other than the requested one counts as a failure and is not handed
    // out.
    if (copy != nullptr && copy->pi_Periods != sampleRate) copy = nullptr;
    return Write(out, MakeDspProjectHandle, copy);
}

DspProjectHandle* CProjectAccess::MakeProjectHandle(DspProjectHandle* out, const DspObjectHandle* /*object*/,
                                                    ProjektInfo* project, int32_t, int32_t, int32_t, int32_t,
                                                    int32_t) {
    return Write(out, MakeDspProjectHandle, project);
}

float CProjectAccess::GetObjectTempoFactor(const DspObjectHandle* object, uint32_t flags,
                                           const DspProjectHandle* other) {
    PlayListEntry* ple = ObjectOf(object);
    return ple != nullptr ? GetPlayListEntryTempoFactor(ple, flags, ProjectOf(other)) : 0.0f;
}

int32_t CProjectAccess::GetObjectTempoAlgorithm(const DspObjectHandle* object, int32_t /*value*/) {
    PlayListEntry* ple = ObjectOf(object);
    return ple != nullptr ? GetPlayListEntryTSPSResAlgorithm(ple) : 0;
}

bool CProjectAccess::CopyProjectSamples(const DspProjectHandle* project, const DspProjectHandle* other, int64_t start,
                                        int64_t end, int64_t offset, int32_t mode) {
    ProjektInfo* from = ProjectOf(project);
    ProjektInfo* to = ProjectOf(other);
    // Copying within one project is refused, since reads and writes could then overlap. An empty
    // range, with end equal to start, is allowed.
    if (from == nullptr || to == nullptr || from == to || start < 0 || end < start || offset < 0) return false;
    const int64_t count = end - start;
    // Every pair of tracks must hold the range before anything is written.
    ListNode* s = ListFirst(&from->pi_SampleInfoList);
    ListNode* t = ListFirst(&to->pi_SampleInfoList);
    if (s == nullptr || t == nullptr) return false;
    // Tracks are paired in list order and surplus tracks on either side are ignored. With start
    // 100, end 300 and offset 50 the count is 200, so each source track needs 300 samples and each
    // target track 250.
    for (; s != nullptr && t != nullptr; s = ListNext(s), t = ListNext(t)) {
        auto* source = reinterpret_cast<SampleInfo*>(s);
        auto* target = reinterpret_cast<SampleInfo*>(t);
        if (end > source->si_Size || offset + count > target->si_Size) return false;
    }
    const char* caption = mode == 0 ? "Creating noise sample..." : mode == 1 ? "Analyzing..." : "";
    OpenStatusProgressText(0, count, caption, 0, 0, 0);
    bool ok = true;
    s = ListFirst(&from->pi_SampleInfoList);
    t = ListFirst(&to->pi_SampleInfoList);
    for (; ok && s != nullptr && t != nullptr; s = ListNext(s), t = ListNext(t)) {
        // With an empty range no pointers are opened, and the call still succeeds.
        if (count == 0) break;
        VPointer* read = CreateVPointerForSample(reinterpret_cast<SampleInfo*>(s), start, VP_READ);
        VPointer* write = CreateVPointerForSample(reinterpret_cast<SampleInfo*>(t), offset, VP_WRITE);
        // If either pointer is missing the sample loop does not run, the one that was made is
        // still freed below, and the outer loop ends.
        ok = read != nullptr && write != nullptr;
        for (int64_t i = 0; ok && i < count; ++i) {
            // Passing the value on as a float lets the two tracks differ in sample format.
            WriteSampleFromFloat(write, ReadSampleAsFloat(read));
            // Progress is reported once in 65536 samples, at 0, 65536, 131072 and so on, to keep
            // the display from slowing the copy.
            if ((i & 0xFFFF) == 0) SetStatusProgress(i);
        }
        if (read != nullptr) FreeVPointer(read);
        if (write != nullptr) FreeVPointer(write);
    }
    // Reached on success and on failure alike, so the progress display opened above does not stay
    // up.
    CloseStatusProgress();
    if (ok) MarkProjektChanged(to);
    return ok;
}

bool CProjectAccess::AbortPlaybackUnlessPlaying(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    // Only the project that is playing right now is spared. An empty handle names no project, so
    // it always aborts playback.
    if (pi != nullptr && pi == GetPlayingProject()) return false;
    AbortPlayback();
    return true;
}

void CProjectAccess::ActivateProjectWindow(const DspProjectHandle* project) {
    if (ProjektInfo* pi = ProjectOf(project)) ActivateProjektWindow(pi);
}

bool CProjectAccess::DeleteAudioProject(const char* fileName, int32_t withData) {
    if (fileName == nullptr || *fileName == '\0') return false;
    return DeleteAudioProjectFiles(fileName, withData != 0);
}

void CProjectAccess::PlayProjectHandle(const DspProjectHandle* project, int32_t /*flag*/, int32_t /*unused*/) {
    ProjektInfo* pi = ProjectOf(project);
    // A nonzero host switch 3 keeps this call from starting playback.
    const bool heldBack = host_ != nullptr && host_->GetHostSwitch(3) != 0;
    // Playback starts only when a project is given, nothing is playing and the host does not hold
    // it back. In every other case control falls through to StopPlayback, so a second call during
    // playback stops it.
    if (pi != nullptr && !IsPlaying(nullptr, 0) && !heldBack) {
        DspPlaybackStarter start = g_playbackStarter.load();
        if (start == nullptr || !start(pi)) AudioTrace("CProjectAccess::PlayProjectHandle: playback is not available\n");
        return;
    }
    StopPlayback(0);
}

bool CProjectAccess::SaveWaveProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    return pi != nullptr && SaveWaveProjektIfChanged(pi);
}

void CProjectAccess::CloseClipProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return;
    // As in CloseProject, the plug-in's pointers go before the project they read from.
    if (samples_ != nullptr) samples_->FreePointersOf(pi);
    CloseClipProjekt(pi);
}

void CProjectAccess::CloseAndDeleteProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return;
    std::string path;
    // The files are deleted only for a wave project with bit 0x4 in its drop options; any other
    // project is just closed. The path is taken now because the project can no longer be asked
    // once it is closed.
    if (pi->pi_Type == PI_TYPE_WAVE && (pi->pi_DropOptions & 0x4u) != 0) {
        char full[kProjektPathSize] = {};
        if (GetProjektFullPath(pi, full, sizeof full)) path = full;
    }
    CloseProject(project);
    if (!path.empty()) DeleteAudioProjectFiles(path, true);
}

int32_t CProjectAccess::CloseTrackedProjects(const DspProjectHandle* keep) {
    ProjektInfo* kept = ProjectOf(keep);
    // The kept wave project and the noise sample project get the neutral mark, so they survive
    // this call and later ones as well. Without a wave project to keep, the noise sample project
    // is treated like the others.
    if (kept != nullptr && kept->pi_Type == PI_TYPE_WAVE) {
        SetPluginMark(kept, -1);
        if (ProjektInfo* noise = FindNoiseSampleProjekt(0)) SetPluginMark(noise, -1);
    }
    NodeList* list = WaveProjects();
    if (list == nullptr) return 0;
    int32_t closed = 0;
    // Closing changes the list: start over after each close.
    for (bool again = true; again;) {
        again = false;
        for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n)) {
            auto* pi = reinterpret_cast<ProjektInfo*>(n);
            // The neutral mark means that the project is not the plug-in's business.
            if (PluginMarkOf(pi) == -1) continue;
            const DspProjectHandle handle = MakeDspProjectHandle(pi);
            CloseProject(&handle);
            // The project may be freed by now, so only its address is looked up in the list. Each
            // pass either removes a project or sets its mark to -1, which is what makes the outer
            // loop end.
            if (InList(list, pi)) {
                SetPluginMark(pi, -1);  // could not be closed: never asked again
            } else {
                ++closed;
            }
            again = true;
            break;
        }
    }
    return closed;
}

void CProjectAccess::DeleteAllObjects(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) return;
    for (ListNode* t = ListFirst(&pi->pi_SampleInfoList); t != nullptr; t = ListNext(t)) {
        auto* track = reinterpret_cast<SampleInfo*>(t);
        // The first object is fetched anew each time because the previous one has been deleted.
        // The loop ends when the track's list is empty, so DeleteTrackObject has to take the
        // object out of it.
        while (auto* ple = reinterpret_cast<PlayListEntry*>(ListFirst(&track->si_PlayListEntryList))) {
            DeleteTrackObject(track, ple);
        }
    }
    MarkProjektChanged(pi);
}

bool CProjectAccess::SetMixerProjectHandle(const DspProjectHandle* project) {
    // An empty handle is passed on as null, and the answer is true in that case too.
    SetMixerProject(ProjectOf(project));
    return true;
}

bool CProjectAccess::MarkMixerProjectChanged() {
    ProjektInfo* pi = GetMixerProject();
    if (pi == nullptr) return false;
    // Raises the change count directly, without going through MarkProjektChanged.
    ++pi->pi_ChangeCount;
    return true;
}

bool CProjectAccess::GetTempFileName(const DspProjectHandle* /*unused*/, char* buffer) {
    if (buffer == nullptr) return false;
    std::string name;
    // The call has no length argument, so the plug-in's buffer must hold 260 bytes: a name of up
    // to 259 characters and its terminator. A longer name is refused, not cut.
    if (!MakeTempFileName(&name) || name.size() >= 260) return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

bool CProjectAccess::ProjectUsesSource(const DspProjectHandle* project, const DspProjectHandle* source) {
    return ProjektUsesSource(ProjectOf(project), ProjectOf(source));
}

IAudioEffect* CProjectAccess::FindObjectEffect(const DspObjectHandle* object, int32_t type, int32_t create,
                                               IAudioEffect*** chains, const DspProjectHandle* project) {
    PlayListEntry* ple = ObjectOf(object);
    if (ple == nullptr) return nullptr;
    return GetOrCreateObjectEffect(ple, type, create != 0, chains, ProjectOf(project));
}

DspProjectHandle* CProjectAccess::GetNextProject(DspProjectHandle* out, const DspProjectHandle* project) {
    // The list test compares addresses and does not read the project, so a handle whose project
    // has left both lists gives the empty handle.
    ProjektInfo* pi = ProjectOf(project);
    ProjektInfo* next = nullptr;
    // Only a project of one of the two lists has a list neighbour to give.
    if (pi != nullptr && (InList(WaveProjects(), pi) || InList(VirtualProjects(), pi))) {
        next = reinterpret_cast<ProjektInfo*>(ListNext(&pi->pi_Node));
    }
    return Write(out, MakeDspProjectHandle, next);
}

// ---- side-chain recording

namespace {
// Gives the capture buffer back and resets the plug-in's values.
void ReleaseCapture(DspSideChainCapture* capture) {
    // Pairs with the calloc in RecordSideChain. The plug-in's pointer and counters are reset with
    // it, so they do not refer to freed memory.
    std::free(*capture->buffer);
    *capture->buffer = nullptr;
    *capture->size = 0;
    *capture->count = 0;
    *capture->status = 0;
    *capture->format = 0;
}

// Writes the recorded values (16-bit or float, as the track holds them) at
// the start of the track's sample data.
bool WriteTrackValues(SampleInfo* track, const void* data, int64_t bytes, bool wide) {
    VPointer* vp = CreateVPointerForSample(track, 0, VP_WRITE);
    if (vp == nullptr) return false;
    // Counts single values, not stereo pairs: 1000 bytes are 250 float or 500 16-bit values.
    // Interleaved channels are written in the order in which they lie in the buffer.
    const int64_t values = bytes / (wide ? 4 : 2);
    for (int64_t i = 0; i < values; ++i) {
        const float value = wide ? static_cast<const float*>(data)[i]
                                 : static_cast<float>(static_cast<const int16_t*>(data)[i]);
        WriteSampleFromFloat(vp, value);
    }
    FreeVPointer(vp);
    return true;
}

// The recorded data as a wave project "SCRecord.HDP" in the folder; null
// when no project could be made.
ProjektInfo* MakeSideChainProject(const std::string& folder, int32_t rate, const DspSideChainCapture& capture) {
    const int32_t format = *capture.format;
    const bool wide = (format & 0x1) != 0;
    const bool stereo = (format & 0x2) != 0;
    // The plug-in reports the byte count itself, so it is capped at the size of the buffer the
    // host allocated.
    const int64_t bytes = std::min<int64_t>(*capture.count, *capture.size);
    // The project's length comes from the buffer size, not from the recorded count. A buffer of
    // 8000 bytes gives 2000 float values, which are 1000 samples when two channels are
    // interleaved.
    int64_t length = *capture.size / (wide ? 4 : 2);
    if (stereo) length /= 2;
    ProjektParams p;
    p.Init();
    p.pp_FileName = "SCRecord.HDP";
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 1;
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_Rate = rate;
    p.pp_Tempo = 120.0;
    p.pp_Ticks = 384;
    p.sp_Bits = wide ? 32 : 16;
    p.sp_Size = static_cast<int32_t>(length);
    // 162 is 0xA2, the two-channel bit 0x80 plus the 0x22 that CreateWaveProject also sets. 610 is
    // 0x262, which contains the same 0x22 but not the two-channel bit.
    p.sp_Flags = stereo ? 162u : 610u;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    if (pi == nullptr) return nullptr;
    auto* first = reinterpret_cast<SampleInfo*>(ListFirst(&pi->pi_SampleInfoList));
    if (first == nullptr) {
        // A project without a track cannot take the recording, so it is closed here instead of
        // staying loaded with no one holding it.
        CloseProjekt(pi);
        return nullptr;
    }
    // A failed write is only traced; the project is still saved and returned.
    if (!WriteTrackValues(first, *capture.buffer, bytes, wide)) {
        AudioTrace("CProjectAccess::RecordSideChain: the recording could not be written\n");
    }
    // Needed before the next call, which saves only a project that counts as changed.
    MarkProjektChanged(pi);
    SaveWaveProjektIfChanged(pi);
    return pi;
}
}  // namespace

DspProjectHandle* CProjectAccess::RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project,
                                                  IAudioEffect* effect, int32_t /*unused*/, int32_t sampleRate,
                                                  int64_t length, DspSideChainCapture* capture) {
    // Emptied first, so each early return below hands back a handle that stands for no project.
    if (out != nullptr) *out = DspProjectHandle{};
    ProjektInfo* pi = ProjectOf(project);
    if (pi == nullptr) {
        ShowMessage("INTERNAL ERROR: No arrangement project found.");
        return out;
    }
    if (effect == nullptr) {
        ShowMessage("INTERNAL ERROR: No effect available");
        return out;
    }
    // All five pointers are written through from here on, so a record with any of them missing is
    // refused without a message.
    if (capture == nullptr || capture->count == nullptr || capture->status == nullptr || capture->buffer == nullptr ||
        capture->size == nullptr || capture->format == nullptr) {
        return out;
    }
    // The buffer takes 8 bytes per sample and its size is a 32-bit field.
    if (length < 0 || length > INT32_MAX / 8) {
        // The limit is 2147483647 / 8 = 268435455 samples, so that length * 8 still fits the
        // 32-bit size field.
        AudioTrace("CProjectAccess::RecordSideChain: a length of %lld samples is refused\n",
                   static_cast<long long>(length));
        return out;
    }
    // Looked up in advance but used only at the end, to decide whether the hint about an effect
    // that is not calculating makes sense.
    const bool ownerFound =
        FindObjectOfEffect(effect, pi, nullptr, 0x08) != nullptr || FindTrackOfEffect(effect, pi) != nullptr;
    const int64_t start = pi->pi_RangeInfo.ri_Left;
    // The recording begins at the left edge of the project's range and is cut at the project's
    // end: start 900 and length 300 in a project of 1000 leave 100. A start beyond the end leaves
    // 0.
    if (start + length > pi->pi_Size) length = std::max<int64_t>(0, pi->pi_Size - start);
    *capture->buffer = length > 0 ? std::calloc(static_cast<size_t>(length), 8) : nullptr;
    *capture->count = 0;
    *capture->status = 0;
    *capture->format = 0;
    *capture->size = *capture->buffer != nullptr ? static_cast<int32_t>(length * 8) : 0;
    // Covers both a length of 0 and a failed allocation. The plug-in's values have been reset by
    // now, so nothing needs releasing.
    if (*capture->buffer == nullptr) return out;
    // The right edge of the range is moved to the end of the recording; it is not set back
    // afterwards.
    pi->pi_RangeInfo.ri_Right = static_cast<int32_t>(std::min<int64_t>(start + length, pi->pi_Size));

    // Remembers whether the effect was off, so that only an effect switched on here is switched
    // off again.
    const bool switchedOn = !effect->IsOn();
    if (switchedOn) effect->SetOn(true, 0, false);
    const std::string folder = ProjectLookupServices().GetFolderByType(5, nullptr);
    if (switchedOn) effect->SetOn(false, 0, false);
    if (folder.empty()) {
        // From the allocation on, every way out has to release the capture, or the buffer would
        // leak.
        ReleaseCapture(capture);
        return out;
    }
    // What the capture record holds now is the recording.
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    // The caller's rate comes first, then that of the current project. With neither the rate is 0,
    // and no project is made.
    const int32_t rate = sampleRate > 0 ? sampleRate : current != nullptr ? current->pi_Periods : 0;
    ProjektInfo* made = nullptr;
    // A project is made only when bytes were recorded and the plug-in set the status to 1.
    if (rate > 0 && *capture->count > 0 && *capture->status == 1) made = MakeSideChainProject(folder, rate, *capture);
    if (made == nullptr) {
        // Data without a valid status and no data at all get different messages. The second one is
        // shown only if the effect was found on an object or track of this project.
        if (*capture->count != 0 && *capture->status == 0) {
            ShowMessage("No valid samples was recorded! Please change the selections for analysis of valid data!");
        } else if (*capture->count == 0 && ownerFound) {
            ShowMessage("No samples was recorded! Please take care for the effect of this dialog is calculating!");
        }
    }
    // The samples are in the new project by now, so the buffer is freed on success as well. The
    // plug-in finds a null buffer and zeroed values after the call and must not keep the old
    // address.
    ReleaseCapture(capture);
    return Write(out, MakeDspProjectHandle, made);
}
