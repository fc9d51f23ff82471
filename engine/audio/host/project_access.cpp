/*
 * Unwraps the handle records that plug-ins pass in, works on the model record behind the pointer,
 * and wraps the result in a fresh handle. The values in a handle are a snapshot taken when it was
 * made; only its pointer leads back to the live record, and the methods here use nothing but that
 * pointer from a handle they receive. The sample access keeps a locked list of the sample pointers
 * it opened, each with its track. The project access shares that object, so that closing a project
 * first frees the pointers into its tracks and only then closes the project.
 */
#include "engine/audio/host/project_access.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <string>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "engine/audio/audio_trace.h"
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

namespace {
// A null handle and a handle with a null pointer both come out as null here, so callers need a
// single test for "nothing given".
ProjektInfo* ProjectOf(const DspProjectHandle* handle) { return handle != nullptr ? handle->project : nullptr; }
SampleInfo* TrackOf(const DspTrackHandle* handle) { return handle != nullptr ? handle->track : nullptr; }
PlayListEntry* ObjectOf(const DspObjectHandle* handle) { return handle != nullptr ? handle->object : nullptr; }

// Shared ending of the methods that answer with a handle. A null record still overwrites out, with
// an empty handle, so a failed lookup never leaves the caller's previous contents standing. The
// return value is out itself, hence null when the caller passed null.
template <typename Handle, typename Record>
Handle* Write(Handle* out, Handle (*make)(Record*), Record* record) {
    if (out != nullptr) *out = make(record);
    return out;
}

// The wave-audio media an object plays: memory blocks, a paged data file
// or a wave file.
bool IsWaveAudioObject(const PlayListEntry* ple) {
    // One bit of the mask is enough to qualify, but a video, picture or MIDI flag overrules it. An
    // object without a sample record does not count as wave audio.
    return ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & 0x23u) != 0 &&
           (ple->ple_SampleInfo->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_MIDI)) == 0;
}

// The lookup delivers the track through its second argument. Starting from null makes an untouched
// argument read as "no track".
SampleInfo* FindTrackHolding(PlayListEntry* ple) {
    SampleInfo* track = nullptr;
    FindVirtualProjektAndTrackOfObject(ple, &track);
    return track;
}

// The name without folder and extension.
std::string FileTitle(const char* fileName) {
    // The folder goes first, so that a dot in a folder name is not taken for the start of an
    // extension. "C:\a.b\take.1.wav" becomes "take.1.wav" and then "take.1", as only the last dot
    // counts. A name such as ".wav", whose only dot is at index 0, stays whole.
    std::string name(fileName);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// The length is tested before the cast, since a negative value would turn into a huge size_t. True
// means that there was a buffer to write to, not that the whole text fitted.
bool CopyOut(const char* source, char* text, int32_t length) {
    if (text == nullptr || length <= 0) return false;
    CopyStringTerminated(text, source, static_cast<size_t>(length));
    return true;
}
}  // namespace

// The kind bits add up: the virtual bit comes from IsVirtualProjekt and the other two from the
// type field, so one project can carry several. Track count and length do not follow later changes
// of the project; a caller needs a new handle to see them.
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

// The channel count is derived from the stereo flag alone: 2 when it is set, otherwise 1. The
// flags themselves are passed on unfiltered.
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

CSampleAccess::~CSampleAccess() {
    // Only pointers still in the list are freed here. FreePointersOf erases what it frees, so none
    // is freed twice.
    for (const Opened& o : opened_) FreeVPointer(o.pointer);
}

VPointer* CSampleAccess::OpenSamplePointer(const DspTrackHandle* track, int64_t start, int64_t /*end*/,
                                           const char* /*mode*/, int32_t /*a*/, int32_t /*b*/) {
    SampleInfo* si = TrackOf(track);
    // The position just behind the last sample is accepted too: a track of 1000 samples takes
    // starts 0 to 1000, while 1001 gives null.
    if (si == nullptr || start < 0 || start > si->si_Size) return nullptr;
    VPointer* vp = CreateVPointerForSample(si, start, VP_READ);
    if (vp == nullptr) return nullptr;
    // The lock covers only the list, not the creation of the pointer. The track is stored beside
    // the pointer because FreePointersOf finds its entries by track.
    std::lock_guard<std::mutex> guard(lock_);
    opened_.push_back({si, vp});
    return vp;
}

// A null pointer reads as 0 and nothing is advanced; ReadShort does the same.
float CSampleAccess::ReadFloat(VPointer* pointer) { return pointer != nullptr ? ReadSampleAsFloat(pointer) : 0.0f; }

double CSampleAccess::ReadShort(VPointer* pointer) { return pointer != nullptr ? ReadSampleAsShort(pointer) : 0.0; }

void CSampleAccess::Advance(VPointer* pointer) {
    if (pointer != nullptr) AdvanceVPointer(pointer);
}

void CSampleAccess::NextPage(VPointer* pointer, const char* /*file*/, int32_t /*line*/) {
    // The leading :: selects the global function. Without it the name would resolve to this
    // three-argument method and the call would not compile.
    if (pointer != nullptr) ::NextPage(pointer);
}

// Checks every opened pointer against the project's current track list, so it has to run while
// that list still exists. The stored track is only compared by address, never read. The lock is
// held for the whole pass, which keeps the iterator valid against a pointer being opened on
// another thread.
void CSampleAccess::FreePointersOf(ProjektInfo* project) {
    if (project == nullptr) return;
    std::lock_guard<std::mutex> guard(lock_);
    auto it = opened_.begin();
    while (it != opened_.end()) {
        bool ofProject = false;
        for (ListNode* n = ListFirst(&project->pi_SampleInfoList); n != nullptr; n = ListNext(n)) {
            // The cast relies on the list node standing at the very start of the track record.
            if (reinterpret_cast<SampleInfo*>(n) == it->track) ofProject = true;
        }
        if (ofProject) {
            FreeVPointer(it->pointer);
            // erase returns the following entry, so the iterator is stepped on only in the other
            // branch.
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

// The text lives in a member buffer that the next call overwrites, so a caller must copy whatever
// it wants to keep.
const char* CProjectAccess::GetProjectPathText(const DspProjectHandle* project) {
    return GetProjectPath(project, pathText_, sizeof pathText_) ? pathText_ : nullptr;
}

DspProjectHandle* CProjectAccess::FindProjectByName(DspProjectHandle* out, const char* name, int32_t flags,
                                                    int32_t /*unused*/, const char* secondName) {
    // The second name steps in only when the first is null, not when the first is empty or finds
    // nothing.
    const char* wanted = name != nullptr ? name : secondName;
    return Write(out, MakeDspProjectHandle, wanted != nullptr ? FindLoadedProjektByName(wanted, flags) : nullptr);
}

DspProjectHandle* CProjectAccess::OpenWaveProject(DspProjectHandle* out, const char* path, int32_t /*unused*/,
                                                  int32_t /*asProject*/, int32_t sampleRate, int32_t /*mark*/) {
    // A negative rate is treated as 0. Path and rate are the only arguments that influence the
    // loading.
    ProjektInfo* pi = path != nullptr ? LoadWaveProjektAtRate(path, 0, -1, std::max(sampleRate, 0), false) : nullptr;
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

DspProjectHandle* CProjectAccess::RecordSideChain(DspProjectHandle* out, const DspProjectHandle* project,
                                                  IAudioEffect* effect, int32_t /*unused*/, int32_t /*sampleRate*/,
                                                  int64_t length, DspSideChainCapture* capture) {
    // Cleared before the checks, so each early return below leaves an empty handle behind.
    if (out != nullptr) *out = DspProjectHandle{};
    if (ProjectOf(project) == nullptr) {
        ShowMessage("INTERNAL ERROR: No arrangement project found.");
        return out;
    }
    if (effect == nullptr) {
        ShowMessage("INTERNAL ERROR: No effect available");
        return out;
    }
    // An incomplete capture record is refused without a message, unlike a missing project or
    // effect. None of its fields is written here.
    if (capture == nullptr || capture->count == nullptr || capture->status == nullptr || capture->buffer == nullptr ||
        capture->size == nullptr || capture->format == nullptr) {
        return out;
    }
    // The buffer takes 8 bytes per sample and its size is a 32-bit field.
    if (length < 0 || length > INT32_MAX / 8) {
        // The limit is 268435455 samples, or 2147483640 bytes; one sample more would make
        // 2147483648, which is past the largest 32-bit signed value.
        AudioTrace("CProjectAccess::RecordSideChain: a length of %lld samples is refused\n",
                   static_cast<long long>(length));
        return out;
    }
    AudioTrace("CProjectAccess::RecordSideChain: side-chain recording is not available\n");
    return out;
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
            // The end is exclusive: an object from 100 to 200 covers 100 and 199 but not 200, so
            // of two adjoining objects only the later one matches at the seam.
            if (position >= ple->ple_StartZeit && position < ple->ple_EndZeit) {
                found = ple;
                break;
            }
        }
    }
    // The media test follows the search instead of being part of it. Where objects overlap, the
    // first in list order decides, and if it is not wave audio the answer is empty even when a
    // wave object lies there too.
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
    // Must precede CloseProjekt, because FreePointersOf walks the project's track list.
    if (samples_ != nullptr) samples_->FreePointersOf(pi);
    CloseProjekt(pi);
}

bool CProjectAccess::IsWaveProject(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    // Reads the type field directly, whereas property code 4 asks IsWaveProjekt.
    return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE;
}

int64_t CProjectAccess::GetStartCursor(const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    // A missing project answers 0, which a caller cannot tell from a cursor standing at 0.
    return pi != nullptr ? GetStartCursorPos(pi) : 0;
}

// Starts a walk over the tracks that GetNextTrack continues; the walk ends when a handle with a
// null pointer comes back.
DspTrackHandle* CProjectAccess::GetFirstTrack(DspTrackHandle* out, const DspProjectHandle* project) {
    ProjektInfo* pi = ProjectOf(project);
    SampleInfo* first = pi != nullptr ? reinterpret_cast<SampleInfo*>(ListFirst(&pi->pi_SampleInfoList)) : nullptr;
    return Write(out, MakeDspTrackHandle, first);
}

// Follows the list link in the live object, so the object must still exist. Unlike GetObjectAt it
// does not filter by media and can return video or MIDI objects.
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
    // Numeric answers go to both outputs, each of them optional, and the constant true lets a case
    // return the call directly. Text codes leave both outputs alone and fail without a usable
    // buffer.
    auto number = [&](int64_t v) {
        if (value != nullptr) *value = v;
        if (real != nullptr) *real = static_cast<double>(v);
        return true;
    };
    switch (code) {
    case 0: return number(pi->pi_RangeInfo.ri_Left);
    case 1: return number(pi->pi_RangeInfo.ri_Right);
    case 4: return number(IsWaveProjekt(pi) ? 1 : 0);
    case 9: return number(pi->pi_ChangeCount);
    case 10: {
        std::string title = FileTitle(pi->pi_FileName);
        if (title.size() > 19) title.resize(19);
        return CopyOut(title.c_str(), text, length);
    }
    case 11: return CopyOut(pi->pi_FileName, text, length);
    case 12: return CopyOut(pi->pi_DirName, text, length);
    case 15: return number(pi->pi_FrameWnd != nullptr ? 1 : 0);
    case 20:
        // The position is written although the answer is false, so a caller interested in it has
        // to look at the value and not at the result.
        number(GetStartCursorPos(pi));
        return false;
    default: return false;
    }
}

bool CProjectAccess::GetTrackProperty(const DspTrackHandle* track, int32_t code, int64_t* value) {
    SampleInfo* si = TrackOf(track);
    if (si == nullptr || code != 0) return false;
    // A null value pointer still answers true, so it can be used to ask whether the code is
    // supported.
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
    // A non-zero integer wins; otherwise the real number is rounded. Value 5 with 2.6 gives 5,
    // value 0 with 2.6 gives 3. Infinity and NaN cannot be rounded meaningfully and leave the
    // integer, which is 0 in that case.
    const int32_t number = value != 0 || !std::isfinite(real) ? value : static_cast<int32_t>(std::lround(real));
    switch (code) {
    case 0: pi->pi_RangeInfo.ri_Left = number; return true;
    case 1: pi->pi_RangeInfo.ri_Right = number; return true;
    case 8: ++pi->pi_ChangeCount; return false;
    case 9: SetChangeCount(pi, number); return true;
    case 11:
    case 12: {
        // The terminator needs room as well, so the longest accepted text has kProjektPathSize - 1
        // characters. A refused text leaves the old name in place.
        if (text == nullptr || std::strlen(text) >= kProjektPathSize) return false;  // never cut a path
        CopyStringTerminated(code == 11 ? pi->pi_FileName : pi->pi_DirName, text, kProjektPathSize);
        return true;
    }
    default: return false;
    }
}

// No count of locks is kept here, so matching each lock with an unlock is up to the caller.
void CProjectAccess::LockTrackSample(const DspTrackHandle* track, bool lock) {
    SampleInfo* si = TrackOf(track);
    if (si == nullptr) return;
    if (lock) {
        LockSample(si);
    } else {
        UnLockSample(si);
    }
}
