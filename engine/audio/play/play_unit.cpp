/*
 * Runs playback through a fixed array of play units, each prepared, primed with filled buffers,
 * started, refilled as its buffers come back, stopped and closed. With wave output the device
 * callback only posts a message; OnWaveOutDone takes it on the receiving thread and leads through
 * WomData to the next SendOneBuffer. Ring output shares the preparation and priming but has its
 * own start and stop calls. Atomic flags carry the playing and end states between threads, while
 * the clock and the configuration have a mutex each. Starting a unit that was not primed does
 * nothing.
 */
#include "engine/audio/play/play_unit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "core/log/logger.h"
#include "engine/audio/play/play_buffer_queries.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/midi_sync.h"
#include "engine/audio/play/mixdown.h"
#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_questions_ui.h"
#include "engine/audio/play/ring_output.h"
#include "engine/audio/play/play_chains.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/records/playback_lock.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/audio/devices.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"

namespace {

// Project playback and previews both run on unit 0, which is also the one marked as main. The
// units have to stay in this one array, because a unit's number is worked out from its address.
PlayUnit g_units[kPlayUnitCount];
PlayClock g_clock;
std::mutex g_clockMutex;  // the clock is read by the display and written by the refills

// Shared across the refill thread, the device thread and the display: atomics.
std::atomic<bool> g_playing{false};
// True while PrimePlayUnit fills the first buffers. IsPlayingNow counts this as playing only when
// bit 0 of its flags is set.
std::atomic<bool> g_priming{false};
std::atomic<const PlayUnit*> g_primingForDevice{nullptr};
// Set when a source runs out, a fill fails or playback is stopped, and cleared only by priming.
// SendOneBuffer reads it after each fill to decide whether that buffer is the last one.
std::atomic<bool> g_endOfPlayback{false};
std::atomic<ProjektInfo*> g_playingProject{nullptr};
std::atomic<uint32_t> g_generation{1};  // 957 messages of an earlier opening are ignored

// Only the value 16 has an effect; with any other value the output stays at 24 bits unless an
// export runs.
std::atomic<int32_t> g_forcedBits{0};
std::atomic<bool> g_exportRunning{false};

// Guards the settings below up to the sound observer, and also the play mode word inside the
// project records. It is not recursive, so nothing that takes it, Notice included, may be called
// while it is held.
std::mutex g_configMutex;
GUID g_deviceGuid{};
PlaySinkFactory g_sinkFactory;
plat::audio::OutputChooser g_chooser;
std::vector<std::string> g_notices;
std::map<int32_t, PreviewFill> g_previewFills;
IPlayedSoundObserver g_noSoundObserver;
IPlayedSoundObserver* g_soundObserver = &g_noSoundObserver;  // under g_configMutex
std::atomic<plat::midi::MidiOut*> g_midiOut{nullptr};
std::atomic<HWND> g_notifyWindow{nullptr};
std::atomic<DWORD> g_uiThread{0};  // the thread that last started a playback

// The played project stays named after its playback ends, so a project deleted
// since must be forgotten: one made later at its address would pass for it
// (and be kept open as the played one).
void ForgetPlayedProject(const ProjektInfo* pi) {
    // The exchange clears the name only if it is still this project, so releasing one project
    // cannot wipe out another that has started playing since.
    ProjektInfo* expected = const_cast<ProjektInfo*>(pi);
    g_playingProject.compare_exchange_strong(expected, nullptr);
}
[[maybe_unused]] const bool g_playedProjectForgotten = AddProjektReleaseHook(ForgetPlayedProject);

void Notice(const std::string& line) {
    TraceLine("%s\n", line.c_str());
    // The lock is taken here, so callers must have released it. Only the newest 100 lines are
    // kept: the 101st pushes out the oldest.
    std::lock_guard lock(g_configMutex);
    g_notices.push_back(line);
    if (g_notices.size() > 100) g_notices.erase(g_notices.begin());
}

int32_t UnitIndex(const PlayUnit* pu) { return static_cast<int32_t>(pu - g_units); }

// The starting thread gets the unit's messages. Its queue is made here, before
// the device runs: a thread's queue exists only once it has asked for messages,
// and a done message posted before that would be lost.
DWORD NotifyThreadHere() {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    return plat::ui::CurrentThreadId();
}

// The window is tried first. The thread gets the message when there is no window or when posting
// to it fails; without either one the message is dropped.
void PostToOwner(const PlayUnit* pu, UINT message, WPARAM w, LPARAM l) {
    if (pu->pu_NotifyWnd != nullptr && PostMessage(pu->pu_NotifyWnd, message, w, l)) return;
    if (pu->pu_NotifyThread != 0) PostThreadMessage(pu->pu_NotifyThread, message, w, l);
}

void CloseFiles(PlayUnit* pu) {
    // Each descriptor is set to -1 once closed, so a second call closes nothing twice.
    for (int& fd : pu->pu_File) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    pu->pu_FileCount = 0;
}

// A single read may deliver fewer bytes than asked, so it loops until n bytes are in. End of file
// and a read error both give false, and the bytes read up to then stay in the target.
bool ReadFully(int fd, uint8_t* to, int64_t n) {
    int64_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, to + got, static_cast<size_t>(n - got));
        if (r <= 0) return false;
        got += r;
    }
    return true;
}

// Half the amplitude of unsigned 8-bit samples around 128.
void HalveSamples8(uint8_t* p, int64_t n) {
    // The sample 228 lies 100 above the middle and becomes 178; 28 lies 100 below and becomes 78.
    // Silence at 128 stays 128.
    for (int64_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>((p[i] - 128) / 2 + 128);
}

// Kind 8: silence, then the file data (one interleaved file, or left and right).
bool FillRawPcm(PlayUnit* pu, uint8_t* out, int64_t bytes) {
    // Unsigned 8-bit silence is 0x80, not zero. Filling the whole buffer first keeps the rest
    // silent when the file data ends partway through it.
    std::memset(out, pu->pu_Bits == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
    if (pu->pu_FileBytesLeft <= 0) {
        g_endOfPlayback = true;
        return true;
    }
    int64_t n;
    if (pu->pu_FileCount == 2) {
        // Each file supplies one channel and so half of the buffer. The count of bytes left is
        // therefore per file here, while for a single interleaved file it covers the whole data.
        n = std::min(bytes / 2, pu->pu_FileBytesLeft);
        std::vector<uint8_t> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        // A failed read ends the material but still returns true, so the silent buffer is sent and
        // marked as the last one. Returning false would make SendOneBuffer report a failed fill.
        if (!ReadFully(pu->pu_File[0], left.data(), n) || !ReadFully(pu->pu_File[1], right.data(), n)) {
            g_endOfPlayback = true;
            return true;
        }
        const int64_t w = pu->pu_BytesPerSample;
        for (int64_t i = 0; i < n / w; ++i) {
            // With 16-bit samples w is 2: the second left sample lands at bytes 4 and 5 and the
            // second right one at bytes 6 and 7.
            std::memcpy(out + i * 2 * w, left.data() + i * w, static_cast<size_t>(w));
            std::memcpy(out + i * 2 * w + w, right.data() + i * w, static_cast<size_t>(w));
        }
    } else {
        n = std::min(bytes, pu->pu_FileBytesLeft);
        if (!ReadFully(pu->pu_File[0], out, n)) g_endOfPlayback = true;
    }
    if (pu->pu_Bits == 8) HalveSamples8(out, bytes);
    pu->pu_FileBytesLeft -= n;
    if (pu->pu_FileBytesLeft <= 0) {
        pu->pu_FileBytesLeft = 0;
        g_endOfPlayback = true;
    }
    return true;
}

int32_t BufferFramesFor(const ProjektInfo* pi, bool ring) {
    // One snapshot supplies all the sizes. Of the four settings, the output type and whether the
    // project is an arrangement select one, which is then held between 64 and 1048576 frames.
    const ProgramSettings s = ProgramSettingsSnapshot();
    const bool arrangement = pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL;
    const int32_t frames = ring ? (arrangement ? s.StudioBufferDirectSound : s.TestBuffer2)
                                : (arrangement ? s.StudioBuffer : s.TestBuffer1);
    return std::clamp(frames, 64, 1 << 20);
}

// Channels and track range of a project; false for a project that cannot play.
bool ProjectChannels(ProjektInfo* pi, int32_t& channels, int32_t& lastTrack) {
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return false;
    lastTrack = pi->pi_SampleInfoCount;
    if (pi->pi_Type == PI_TYPE_VIRTUAL) {
        channels = GetArrangementOutputChannels(pi);
        return true;
    }
    const auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // Two or more sample infos play as stereo, and so does a single one that carries the stereo
    // flag; anything else is mono.
    channels = pi->pi_SampleInfoCount > 1 || (first != nullptr && (first->si_Flags & SI_FLAG_STEREO) != 0) ? 2 : 1;
    return true;
}

IPlayedSoundObserver& SoundObserver() {
    std::lock_guard lock(g_configMutex);
    return *g_soundObserver;
}

// Needs the fill size, channels, buffer count and buffer bytes of the unit to be set already. The
// observer hears of an opening only for a unit with a device, and pu_SoundObserved records this so
// that CloseWaveOut reports a matching close.
bool AllocMixMemory(PlayUnit* pu) {
    pu->pu_TrackMix.assign(static_cast<size_t>(pu->pu_FillSamples) * std::max(pu->pu_Channels, 1), 0);
    if (!AllocPlayBuffers(pu)) return false;
    if (pu->pu_Device != -1) {
        SoundObserver().Opened(pu->pu_BufferCount, pu->pu_BufferBytes, pu->pu_Channels);
        pu->pu_SoundObserved = true;
    }
    return true;
}

}  // namespace

PlayUnit* PlayUnits() { return g_units; }

// --- Settings and devices -------------------------------------------------

int32_t ConfiguredPlayBufferCount() {
    // The upper limit matters because the unit's buffers and wave instances are indexed up to this
    // count, and closing walks kMaxPlayBuffers entries.
    return std::clamp(ProgramSetting(&ProgramSettings::PlayBufferNumber), 1, kMaxPlayBuffers);
}

// A running export yields 16 bits whatever is forced. PreparePlayUnit copies the answer into the
// unit, so a change reaches project playback at the next preparation.
int32_t GetOutputBitDepth() { return g_exportRunning.load() || g_forcedBits.load() == 16 ? 16 : 24; }
void SetOutputBitDepthFlags(int32_t bits) { g_forcedBits = bits; }
void SetExportRunning(bool running) { g_exportRunning = running; }
bool IsExportRunning() { return g_exportRunning.load(); }

void SetPlayNotifyWindow(HWND window) { g_notifyWindow = window; }

void SetPlayDeviceGuid(const GUID& guid) {
    std::lock_guard lock(g_configMutex);
    g_deviceGuid = guid;
}

void SetPlaySinkFactory(PlaySinkFactory factory) {
    std::lock_guard lock(g_configMutex);
    g_sinkFactory = std::move(factory);
}

std::vector<std::string> PlayEngineNotices() {
    std::lock_guard lock(g_configMutex);
    return g_notices;
}

void ClearPlayEngineNotices() {
    std::lock_guard lock(g_configMutex);
    g_notices.clear();
}

// --- Play mode ---------------------------------------------------------------

// The word lives in the project record, so it goes with the project.
uint32_t GetProjectPlayMode(const ProjektInfo* pi) {
    std::lock_guard lock(g_configMutex);
    return pi == nullptr ? 0 : pi->pi_PlayMode;
}

void SetProjectPlayMode(ProjektInfo* pi, uint32_t mode) {
    std::lock_guard lock(g_configMutex);
    if (pi != nullptr) pi->pi_PlayMode = mode;
}

void SelectDefaultPlayMode(ProjektInfo* pi) { SetProjectPlayMode(pi, GetProjectPlayMode(pi) | 5); }

PlayUnit* FindProjectPlayUnit(const ProjektInfo* project) {
    if (project == nullptr) return nullptr;
    // The project is read before the kind, the reverse of the order in which they are stored. A
    // reader that sees a new project therefore also sees the kind that belongs to it.
    for (PlayUnit& pu : g_units)
        if (pu.pu_Project.load() == project && pu.pu_Kind.load() == PU_KIND_PROJECT) return &pu;
    return nullptr;
}

// --- Life cycle ---------------------------------------------------------------

bool PreparePlayUnit(PlayUnit* pu, ProjektInfo* pi, int32_t device, HWND notify) {
    int32_t channels = 0;
    int32_t lastTrack = 0;
    // Checked before anything is closed or changed, so a project that cannot play leaves the unit
    // as it was.
    if (!ProjectChannels(pi, channels, lastTrack)) return false;
    CloseWaveOut(pu);
    pu->pu_Kind = PU_KIND_PROJECT;  // before the project: see PlayUnit
    pu->pu_Project = pi;
    g_playingProject = pi;
    pu->pu_IsMain = pu == &g_units[0];
    pu->pu_MixedSamples = 0;
    pu->pu_EndStage = 0;
    pu->pu_Position = pu->pu_StartParam = 0;
    // The mode is copied here, so a caller that wants another one has to set it before the
    // preparation.
    pu->pu_PlayModeAtStart = GetProjectPlayMode(pi);
    pu->pu_Channels = channels;
    pu->pu_FirstTrack = 0;
    pu->pu_LastTrack = lastTrack;
    pu->pu_Bits = GetOutputBitDepth();
    pu->pu_BytesPerSample = pu->pu_Bits / 8;
    pu->pu_Rate = pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    // A device of -1 means mixing without a sound device: no wave output or ring is opened, no
    // cursor events are queued and the observer is not told.
    pu->pu_Device = device;
    pu->pu_NotifyWnd = notify;
    pu->pu_NotifyThread = NotifyThreadHere();
    g_uiThread = pu->pu_NotifyThread;
    pu->pu_BufferCount = ConfiguredPlayBufferCount();
    // The cleared bits include 0x100, which MarkPlayingProjectChanged sets, so a change noted
    // during an earlier playback does not carry over.
    pu->pu_Flags &= ~0x307u;
    pu->pu_UseDirectSound = device != -1 && pu == &g_units[0] && IsDirectSoundOutputOn();
    // Ring output works from one fill buffer, so priming mixes a single buffer before the ring
    // itself is primed.
    if (pu->pu_UseDirectSound) pu->pu_BufferCount = 1;
    pu->pu_FillSamples = pu->pu_BufferSamples = BufferFramesFor(pi, pu->pu_UseDirectSound);
    NoteOpenedPlayBufferFrames(pu->pu_BufferSamples);
    if (device != -1) {
        if (!pu->pu_UseDirectSound && !OpenWaveOut(pu)) {
            CloseWaveOut(pu);
            return false;
        }
        pu->pu_State = PU_STATE_PREPARED;
    }
    // For 24-bit stereo and 4096 frames this is 3 * 2 * 4096 = 24576 bytes. It must be known
    // before AllocMixMemory, which sizes the play buffers with it.
    pu->pu_BufferBytes = pu->pu_BytesPerSample * channels * pu->pu_FillSamples;
    // The ring is created only after the buffers exist. Any failure closes the whole unit here, so
    // the caller has nothing to clean up.
    if (!AllocMixMemory(pu) || (pu->pu_UseDirectSound && !CreateDirectSoundOutput(pu))) {
        CloseWaveOut(pu);
        return false;
    }
    return true;
}

bool PrimePlayUnit(PlayUnit* pu, int64_t startParam) {
    // The chains know the stream before the first buffer is mixed; one that
    // refuses to start plays through unprocessed.
    if (pu->pu_Project != nullptr && !StartEffectChainsForPlay(pu->pu_Project, kChainStartNoSynth))
        Notice("An audio effect chain could not be started for playback");
    pu->pu_Queued = 0;
    pu->pu_StartParam = pu->pu_Position = startParam;
    pu->pu_SentFrames = 0;
    pu->pu_EndStage = 0;
    // Cleared before the fills, because a short source can already end while priming; the flag
    // must then survive to mark its last buffer.
    g_endOfPlayback = false;
    pu->pu_MixIndex = 100;
    // The device is held so that buffers written during priming wait in its queue. StartPlayUnit
    // lets them go together once the clock has been reset.
    if (pu->pu_WaveOut) pu->pu_WaveOut->Pause();
    g_priming = true;
    if (pu->pu_Device != -1) g_primingForDevice = pu;
    // Buffers go out in index order. One that cannot be filled or written ends the priming and
    // closes the unit, so a caller that gets false must prepare it again.
    for (int32_t i = 0; i < pu->pu_BufferCount; ++i) {
        if (!SendOneBuffer(pu, i)) {
            g_primingForDevice = nullptr;
            CloseWaveOut(pu);
            g_priming = false;
            return false;
        }
    }
    g_primingForDevice = nullptr;
    g_priming = false;
    if (pu->pu_Ring && !PrimeDirectSoundBuffer(pu)) {
        CloseWaveOut(pu);
        return false;
    }
    pu->pu_State = PU_STATE_PRIMED;
    PlayFrameCache().FrameCachePlayStart(pu->pu_Project, startParam);
    return true;
}

bool IsPrimingForDevice(const PlayUnit* pu) { return pu != nullptr && g_primingForDevice.load() == pu; }

bool StartPlayUnit(PlayUnit* pu, bool setPlaying) {
    // A unit in any other state is left alone and reported as a success, so true does not prove
    // that sound has started.
    if (pu->pu_State != PU_STATE_PRIMED) return true;
    pu->pu_Status = 0;
    // Set before the device runs, because WomData refills nothing while this flag is off.
    if (setPlaying) g_playing = true;
    // The clock starts from the current tick just before the device does, so that the reported
    // position and the sound begin together.
    ResetPlayClock(pu->pu_Rate);
    ResetPlayDisplay(pu);
    if (pu->pu_WaveOut && pu->pu_WaveOut->Restart() != plat::audio::kOk) return false;
    pu->pu_State = PU_STATE_PLAYING;
    // The state already says playing when the ring starts, and goes back to primed if that fails.
    if (pu->pu_Ring && !StartDirectSound(pu)) {
        pu->pu_State = PU_STATE_PRIMED;
        return false;
    }
    if (!pu->pu_Ring && pu->pu_Device != -1) StartVideoTimer();
    if (pu->pu_IsMain) PlayMidiSync().StartOut(g_midiOut.load(), plat::clock::TickCount());
    return true;
}

void StopPlayUnit(PlayUnit* pu) {
    // This part needs g_playing to be still set, so callers clear the flag only after the call.
    // The steps below the block run in either case.
    if (g_playing.load()) {
        StopVideoTimer();
        StopPlayDisplayWorker();  // no frame is drawn after the stop's
        ClearTimedPlayEvents();
        g_endOfPlayback = true;
        pu->pu_Cursor = -1;
        if (pu->pu_IsMain) PlayMidiSync().StopOut();
        if (pu->pu_WaveOut) pu->pu_WaveOut->Reset();
        if (pu->pu_Ring) StopDirectSound(pu);
        DrawPlayCursor(pu);  // erases it: the cursor is -1 now
        // From here on a returning buffer only lowers pu_Queued, because WomData goes no further
        // for a unit that is not playing. CloseStoppedWaveOut waits for that count to reach zero.
        pu->pu_State = PU_STATE_STOPPED;
        PlayFrameCache().FrameCachePlayStop(pu->pu_Project);
    }
    // Also after a prime that never played; chains that do not play are left alone.
    if (pu->pu_Project != nullptr && IsLoadedProjekt(pu->pu_Project)) StopEffectChainsForPlay(pu->pu_Project, 0);
    CloseMixToFile(pu);
    // Only the bits in PLAY_MODE_KEPT_AT_STOP survive a stop; the others have to be set again
    // before the next start.
    if (pu->pu_Project != nullptr)
        SetProjectPlayMode(pu->pu_Project, GetProjectPlayMode(pu->pu_Project) & PLAY_MODE_KEPT_AT_STOP);
}

// Brings a unit back to the free state from any stage, so the failure paths of preparing and
// priming use it too. False means that the device refused to close; everything is released even
// then.
bool CloseWaveOut(PlayUnit* pu) {
    bool ok = true;
    ++g_generation;  // late 957 messages of this opening are ignored
    ReleaseDirectSound(pu);  // the pump is joined before the chains stop under it
    // A unit primed but never started still has its chains started.
    if (pu->pu_Project != nullptr && IsLoadedProjekt(pu->pu_Project)) StopEffectChainsForPlay(pu->pu_Project, 0);
    if (pu->pu_WaveOut) {
        pu->pu_WaveOut->Reset();
        const MMRESULT r = pu->pu_WaveOut->Close(200);
        if (r != plat::audio::kOk) {
            // The unit is freed all the same: a device that cannot close is gone for us.
            Notice("Cannot close waveform device for playback!\nReason:\n" + plat::audio::ResultText(r));
            ok = false;
        }
        pu->pu_WaveOut.reset();
    }
    // This comes after the device is closed, because the wave headers live in the instances and
    // point into the buffers. Swapping with an empty vector gives the memory back, which clearing
    // would not do.
    for (int32_t i = 0; i < kMaxPlayBuffers; ++i) {
        pu->pu_WaveInstance[i].reset();
        plat::CacheAlignedVector<uint8_t>().swap(pu->pu_Buffer[i]);
    }
    decltype(pu->pu_TrackMix)().swap(pu->pu_TrackMix);
    // The flag is dropped before the report, so closing the unit again does not report a second
    // close.
    if (pu->pu_SoundObserved) {
        pu->pu_SoundObserved = false;
        SoundObserver().Closed();
    }
    pu->pu_Queued = 0;
    pu->pu_State = 0;
    pu->pu_OnNullDevice = false;
    // A free unit names no project: the project may be deleted, and a new one
    // made at its address must not find this unit as its own.
    pu->pu_Project = nullptr;
    return ok;
}

void CloseAllWaveOut() {
    for (PlayUnit& pu : g_units) CloseWaveOut(&pu);
}

void CloseStoppedWaveOut() {
    // A stopped unit keeps its device and buffers until the last queued buffer has come back.
    // While anything plays, no unit is closed.
    if (g_playing.load()) return;
    for (PlayUnit& pu : g_units)
        if (pu.pu_State == PU_STATE_STOPPED && pu.pu_Queued.load() == 0) CloseWaveOut(&pu);
}

// --- Public start and stop -----------------------------------------------------

int StartPlayback(ProjektInfo* pi, int defer, int64_t startParam) {
    // A playback already running counts as success and goes on unchanged, even if it belongs to
    // another project.
    if (g_playing.load()) return 1;
    if (pi == nullptr) return 0;
    CloseAllWaveOut();
    ClearTimedPlayEvents();
    {
        std::lock_guard lock(g_clockMutex);
        // ResetPlayClock carries the end position over, so one left from the last playback has to
        // be removed here, before priming.
        g_clock.endPosition = -1;
    }
    PlayUnit* pu = &g_units[0];
    if (!PreparePlayUnit(pu, pi, 0, g_notifyWindow.load())) return 0;
    if (!OpenMixToFileIfAsked(pu)) {
        // Preparing and priming close the unit themselves when they fail; this step in between
        // does not, so it is done here.
        CloseWaveOut(pu);
        return 0;
    }
    if (!PrimePlayUnit(pu, startParam)) return 0;
    // A nonzero defer leaves the unit primed but silent and is returned as it is. The sound begins
    // when StartPlayUnit is called later.
    if (defer != 0) return defer;
    return StartPlayUnit(pu, true) ? 1 : 0;
}

void EndPlayback(ProjektInfo* /*pi*/) {
    // The order counts: StopPlayUnit skips the device and display work once the flag is off.
    StopPlayUnit(&g_units[0]);
    g_playing = false;
}

bool StopPlaybackNow(uint32_t /*flags*/) {
    if (g_playing.load()) {
        g_endOfPlayback = true;
        g_units[0].pu_Cursor = -1;
        EndPlayback(GetPlayingProjectNow());
    }
    // The result tells whether something still plays, so false is the normal answer after a stop.
    return IsPlayingNow(nullptr, 0);
}

void AbortPlaybackNow() {
    if (!g_playing.load()) return;
    PlayUnit* pu = &g_units[0];
    g_endOfPlayback = true;
    pu->pu_Cursor = -1;
    StopPlayUnit(pu);
    g_playing = false;
    // Unlike the ordinary stop, an abort also closes the raw PCM files at once instead of leaving
    // them to the next preview.
    CloseFiles(pu);
}

bool IsPlayingNow(const ProjektInfo* pi, uint32_t flags) {
    // A null project asks about any playback. Otherwise the project has to be the one last named
    // as played, which stays named after its playback ends.
    const bool on = g_playing.load() || ((flags & 1) != 0 && g_priming.load());
    return on && (pi == nullptr || pi == g_playingProject.load());
}

ProjektInfo* GetPlayingProjectNow() {
    ProjektInfo* pi = g_playingProject.load();
    // The stored pointer is compared with the loaded projects before it is handed out, so the
    // result is a loaded project or null.
    return pi != nullptr && IsLoadedProjekt(pi) ? pi : nullptr;
}

void SetPlaybackEnded(PlayUnit* pu) {
    // Stage 1 says that the material has ended. The next fill writes silence and moves to 2, which
    // marks that buffer as the last; its return sets 3. Only stage 0 is changed here, so a
    // repeated call cannot set the sequence back.
    if (pu->pu_EndStage == 0) pu->pu_EndStage = 1;
}

bool StartPreviewPlaybackNow(const PreviewStart& start, std::string& error) {
    const bool raw = start.kind == PU_KIND_RAW_PCM;
    PreviewFill fill = nullptr;
    if (!raw) {
        std::lock_guard lock(g_configMutex);
        // This lookup only makes sure that a source exists. Each fill looks it up again, so a
        // source exchanged meanwhile takes effect with the next buffer.
        auto it = g_previewFills.find(start.kind);
        if (it != g_previewFills.end()) fill = it->second;
    }
    if (!raw && fill == nullptr) {
        error = "no sound source for preview kind " + std::to_string(start.kind);
        Notice(error);
        return false;
    }
    // Kind and format are checked before the running playback is touched, so a refused request
    // does not interrupt it.
    if (start.channels < 1 || start.channels > 8 || (start.bits != 8 && start.bits != 16 && start.bits != 24) ||
        start.rate <= 0 || (raw && (start.fileCount < 1 || start.fileCount > 2))) {
        error = "the preview format cannot be played";
        return false;
    }
    g_playing = false;
    CloseAllWaveOut();
    PlayUnit* pu = &g_units[0];
    if (pu->pu_PreviewUser != nullptr) TraceLine("PlayUnits[0].pu_PreviewUserPtr already set\n");
    pu->pu_PreviewUser = start.user;
    pu->pu_Kind = start.kind;  // before the project: see PlayUnit
    pu->pu_Project = start.project;
    g_playingProject = start.project;
    pu->pu_Rate = start.rate;
    pu->pu_Bits = start.bits;
    pu->pu_BytesPerSample = start.bits / 8;
    pu->pu_Channels = start.channels;
    pu->pu_NotifyWnd = g_notifyWindow.load();
    pu->pu_NotifyThread = NotifyThreadHere();
    pu->pu_Device = 0;
    pu->pu_BufferCount = ConfiguredPlayBufferCount();
    // Files of an earlier preview are closed before the new descriptors are stored. From here the
    // unit holds those in start.files, and closing the device does not close them.
    CloseFiles(pu);
    for (int i = 0; i < start.fileCount && i < 2; ++i) pu->pu_File[i] = start.files[i];
    pu->pu_FileCount = start.fileCount;
    pu->pu_FileBytesLeft = start.bytes;
    pu->pu_UseDirectSound = IsDirectSoundOutputOn();
    if (pu->pu_UseDirectSound) pu->pu_BufferCount = 1;
    // Previews use a fixed size instead of the buffer settings for projects: 8192 frames last
    // about 186 ms at 44100 Hz.
    pu->pu_FillSamples = pu->pu_BufferSamples = 8192;
    NoteOpenedPlayBufferFrames(pu->pu_BufferSamples);
    pu->pu_BufferBytes = pu->pu_FillSamples * pu->BlockAlign();
    // Evaluated from left to right: the wave device, then the memory, then the ring. The first
    // failure skips the rest, and CloseWaveOut releases what was already made.
    if ((!pu->pu_UseDirectSound && !OpenWaveOut(pu)) || !AllocMixMemory(pu) ||
        (pu->pu_UseDirectSound && !CreateDirectSoundOutput(pu))) {
        CloseWaveOut(pu);
        error = "the sound device cannot play the preview";
        return false;
    }
    pu->pu_State = PU_STATE_PREPARED;
    if (!PrimePlayUnit(pu, 0) || !StartPlayUnit(pu, true)) {
        error = "the preview source failed";
        return false;
    }
    return true;
}

void IPlayedSoundObserver::Opened(int32_t, int32_t, int32_t) {}
void IPlayedSoundObserver::Played(const uint8_t*, int32_t, int32_t, int32_t) {}
void IPlayedSoundObserver::Closed() {}

void SetPlayedSoundObserver(IPlayedSoundObserver* observer) {
    std::lock_guard lock(g_configMutex);
    // Null brings back the observer that does nothing, so the pointer is never null and its users
    // need no test.
    g_soundObserver = observer != nullptr ? observer : &g_noSoundObserver;
}

void SetPreviewFillNow(int32_t kind, PreviewFill fill) {
    std::lock_guard lock(g_configMutex);
    // Removing the source of a preview that is playing ends it: the next fill finds none, leaves a
    // notice and fails.
    if (fill == nullptr)
        g_previewFills.erase(kind);
    else
        g_previewFills[kind] = fill;
}

// --- Buffer pump -----------------------------------------------------------------

std::unique_ptr<plat::audio::PcmSink> OpenPlaySink(PlayUnit* pu, const GUID& wanted) {
    std::unique_ptr<plat::audio::PcmSink> sink;
    {
        // The factory runs with the configuration lock held, so it must not call back into
        // functions that take it, such as AddPlayEngineNotice.
        std::lock_guard lock(g_configMutex);
        if (g_sinkFactory) sink = g_sinkFactory();
    }
    pu->pu_OnNullDevice = false;
    // The device chooser is asked only when no factory is installed or the factory gave nothing.
    if (!sink) {
        plat::audio::OutputChoice choice = g_chooser.Choose(wanted);
        if (!choice.notice.empty()) Notice(choice.notice);
        pu->pu_OnNullDevice = choice.isNull;
        sink = std::move(choice.sink);
    }
    if (!sink) Notice("no sound device can be opened");
    return sink;
}

void PostPlayUnitMessage(const PlayUnit* pu, UINT message, WPARAM w, LPARAM l) { PostToOwner(pu, message, w, l); }
bool IsPlaybackEndFlagSet() { return g_endOfPlayback.load(); }
void SetPlaybackEndFlag() { g_endOfPlayback = true; }
void AddPlayEngineNotice(const std::string& line) { Notice(line); }

bool OpenWaveOut(PlayUnit* pu) {
    using namespace plat::audio;
    GUID wanted;
    {
        // The identifier is copied and the lock released before OpenPlaySink, which takes the same
        // lock itself.
        std::lock_guard lock(g_configMutex);
        wanted = g_deviceGuid;
    }
    std::unique_ptr<PcmSink> sink = OpenPlaySink(pu, wanted);
    if (!sink) return false;
    const WaveFormat format = MakeFormat(static_cast<DWORD>(pu->pu_Rate), static_cast<WORD>(pu->pu_Channels),
                                         static_cast<WORD>(pu->pu_Bits));
    auto out = std::make_unique<WaveOut>(std::move(sink));
    const PlayUnit* owner = pu;
    // Captured once for this opening. Every close raises the counter, so buffers that report later
    // carry an outdated number and are dropped by OnWaveOutDone.
    const uint32_t generation = g_generation.load();
    const MMRESULT r = out->Open(format, SinkSettings{}, [owner, generation](WaveHeader* h) {
        // Unit and buffer share one number: buffer 3 of unit 1 gives 259, which OnWaveOutDone
        // splits into 259 / 256 = 1 and 259 % 256 = 3. Buffer indexes must therefore stay below
        // 256.
        const LPARAM code = static_cast<LPARAM>(UnitIndex(owner) * 256 + static_cast<int32_t>(h->user));
        PostToOwner(owner, kMsgWaveOutDone, generation, code);
    });
    if (r == kOk) {
        pu->pu_WaveOut = std::move(out);
        return true;
    }
    const std::string reason = ResultText(r);
    // Only a refused format above 16 bits leads to the question. Agreeing does not rescue this
    // opening, which still fails; the lower depth applies from the next preparation.
    if (r == kBadFormat && pu->pu_Bits > 16) {
        const std::string text = "Cannot open waveform device for playback!\nReason:\n";
        if (PlayQuestionsUi().ForceSixteenBitOutput(text)) SetOutputBitDepthFlags(16);
        Notice(text + reason);
    } else {
        Notice("Cannot open waveform device for playback!\nReason:\n" + reason);
    }
    return false;
}

bool AllocPlayBuffers(PlayUnit* pu) {
    for (int32_t i = 0; i < pu->pu_BufferCount; ++i) {
        // The 1000 bytes beyond the buffer size are spare room in memory; the device is given only
        // pu_BufferBytes.
        pu->pu_Buffer[i].assign(static_cast<size_t>(pu->pu_BufferBytes) + 1000, 0);
        auto wi = std::make_unique<WaveInstance>();
        wi->wi_Unit = pu;
        wi->wi_Index = i;
        // The index travels in the header so that the done callback can tell which buffer came
        // back.
        wi->wi_Header.user = static_cast<uintptr_t>(i);
        pu->pu_WaveInstance[i] = std::move(wi);
    }
    return true;
}

bool FillPlayBuffer(PlayUnit* pu, int32_t index) {
    uint8_t* out = pu->pu_Buffer[index].data();
    const int64_t bytes = pu->pu_BufferBytes;
    // Each fill begins with the full frame count. What the field holds after the mix is what gets
    // added to pu_MixedSamples.
    pu->pu_BufferSamples = pu->pu_FillSamples;
    if (pu->pu_Kind == PU_KIND_PROJECT) {
        if (pu->pu_EndStage >= 1) {
            // The material ended in an earlier buffer: silence, never a jump back to the start.
            pu->pu_EndStage = 2;
            std::memset(out, 0, static_cast<size_t>(bytes));
            return FinishPlayBuffer(pu, out, bytes);
        }
        PLAYBACK_LOCK_GUARD(guard);
        if (PrepareMixBuffer(pu) == 0) return false;
        // The cursor shows this buffer's start when the device plays it.
        if (pu->pu_Device != -1) AddTimedCursorEvent(pu->pu_MixedSamples, static_cast<int32_t>(pu->pu_Position));
        if (MixPlayBuffer(pu, true, out) == 0) return false;
        // The sum is the stream position at which the next buffer starts, and its cursor event is
        // queued under it. With 4096 frames per buffer, the third one is due at 8192.
        pu->pu_MixedSamples += pu->pu_BufferSamples;
        return FinishPlayBuffer(pu, out, bytes);
    }
    if (pu->pu_Kind == PU_KIND_RAW_PCM) return FillRawPcm(pu, out, bytes);
    PreviewFill fill = nullptr;
    {
        std::lock_guard lock(g_configMutex);
        // The source is copied out under the lock and called after its release, so a long fill
        // does not block the other users of the configuration.
        auto it = g_previewFills.find(pu->pu_Kind);
        if (it != g_previewFills.end()) fill = it->second;
    }
    if (fill == nullptr) {
        Notice("the sound source of preview kind " + std::to_string(pu->pu_Kind) + " is gone");
        return false;
    }
    PreviewFillRequest request;
    request.buffer = out;
    request.bytes = static_cast<uint32_t>(bytes);
    request.frames = static_cast<uint32_t>(pu->pu_BufferSamples);
    request.channels = pu->pu_Channels;
    request.bits = pu->pu_Bits;
    request.kind = pu->pu_Kind;
    request.user = pu->pu_PreviewUser;
    PLAYBACK_LOCK_GUARD(guard);
    return fill(request);
}

// Fills one buffer and, with wave output, hands it to the device. Ring output has no pu_WaveOut,
// so there the buffer is only filled, marked and counted.
bool SendOneBuffer(PlayUnit* pu, int32_t index) {
    if (index < 0 || index >= pu->pu_BufferCount || !pu->pu_WaveInstance[index]) return false;
    WaveInstance* wi = pu->pu_WaveInstance[index].get();
    if (!FillPlayBuffer(pu, index)) {
        Notice("the play buffer could not be filled: playback ends");
        g_endOfPlayback = true;
        return false;
    }
    // Two ways lead to a last buffer: the end flag, set for instance when a raw file runs out, and
    // stage 2, the silent buffer after a project's material.
    wi->wi_LastBuffer = g_endOfPlayback.load() || pu->pu_EndStage == 2;
    if (pu->pu_WaveOut) {
        plat::audio::WaveHeader& h = wi->wi_Header;
        h.data = pu->pu_Buffer[index].data();
        h.bytes = static_cast<DWORD>(pu->pu_BufferBytes);
        // The header remembers that it is prepared, so a buffer is prepared on its first sending
        // and only written again on later rounds.
        if ((h.flags & plat::audio::kHeaderPrepared) == 0 && pu->pu_WaveOut->Prepare(&h) != plat::audio::kOk) {
            Notice("Cannot prepare wave-header");
            return false;
        }
        if (pu->pu_WaveOut->Write(&h) != plat::audio::kOk) {
            Notice("Failed to WaveOutWrite! ");
            return false;
        }
        const int64_t frames = BytesToFrames(pu, pu->pu_BufferBytes);
        // The observer gets the samples only after the device has accepted them, so a failed write
        // is not reported as played.
        SoundObserver().Played(pu->pu_Buffer[index].data(), static_cast<int32_t>(frames), pu->pu_Bits, pu->pu_Channels);
        pu->pu_SentFrames += frames;
    }
    pu->pu_Queued += 1;
    return true;
}

void WomData(WaveInstance* wi) {
    PlayUnit* pu = wi->wi_Unit;
    // Lowered before any early return, because buffers that come back after a stop have to be
    // counted too.
    pu->pu_Queued -= 1;
    if (!g_playing.load() || pu->pu_State != PU_STATE_PLAYING) return;
    const int64_t refillStart = plat::clock::PerformanceCounter();
    PlayMidiSync().CheckTimeout(plat::clock::TickCount());
    PlayMidiSync().Pump(plat::clock::TickCount());
    uint64_t frames = 0;
    // The clock is tied to the device's own position at each returned buffer, which corrects the
    // drift of the tick count between refills.
    if (pu->pu_WaveOut && pu->pu_WaveOut->GetPosition(frames) == plat::audio::kOk)
        AnchorPlayClock(static_cast<int64_t>(frames), pu->pu_Rate, pu->pu_FillSamples);
    // The last buffer has now been played, so the stop cuts off no sound. The owner is told after
    // EndPlayback and thus finds playback already stopped.
    if (wi->wi_LastBuffer) {
        pu->pu_EndStage = 3;
        g_endOfPlayback = true;
        ProjektInfo* pi = pu->pu_Project;
        EndPlayback(pi);
        PostToOwner(pu, kMsgEndOfMaterial, 0, reinterpret_cast<LPARAM>(pi));
        return;
    }
    // The end is already known, but this was not the last buffer. It is not refilled; the marked
    // one is still in the queue and will finish the playback.
    if (g_endOfPlayback.load()) {
        pu->pu_Cursor = -1;
        return;
    }
    if (!SendOneBuffer(pu, wi->wi_Index)) {
        // A failed fill ends the playback now: nothing later would carry the end.
        ProjektInfo* pi = pu->pu_Project;
        EndPlayback(pi);
        PostToOwner(pu, kMsgEndOfMaterial, 0, reinterpret_cast<LPARAM>(pi));
        return;
    }
    // Count and summed milliseconds cover completed refills only; their quotient is the mean time
    // per refill.
    pu->pu_PumpCount += 1;
    pu->pu_PumpMsSum += static_cast<double>(plat::clock::PerformanceCounter() - refillStart) * 1000.0 /
                        static_cast<double>(plat::clock::PerformanceFrequency());
}

bool OnWaveOutDone(WPARAM generation, LPARAM code) {
    if (generation != g_generation.load()) return true;  // a buffer of a closed opening
    const int32_t unit = static_cast<int32_t>(code / 256);
    const int32_t index = static_cast<int32_t>(code % 256);
    // Codes outside the arrays are dropped. The result is true for these and for outdated messages
    // as well, so it says nothing about a refill.
    if (unit < 0 || unit >= kPlayUnitCount || index >= kMaxPlayBuffers) return true;
    PlayUnit* pu = &g_units[unit];
    // A closed unit has no instances, so there is nothing to refill.
    if (!pu->pu_WaveInstance[index]) return true;
    WomData(pu->pu_WaveInstance[index].get());
    return true;
}

// Drives playback for a thread without its own message loop. PeekMessage sees only the calling
// thread's messages, so it must run on the thread that receives the unit's messages.
int PumpWaveOutDone(DWORD ms) {
    int handled = 0;
    plat::Event* none[1] = {};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, kMsgWaveOutDone, kMsgWaveOutDone, PM_REMOVE)) {
            OnWaveOutDone(msg.wParam, msg.lParam);
            ++handled;
        }
        while (PeekMessage(&msg, nullptr, kMsgStopPlayback, kMsgStopPlayback, PM_REMOVE)) {
            OnRingStopCommand(msg.wParam);
            ++handled;
        }
        const auto now = std::chrono::steady_clock::now();
        // With ms at 0, one pass over the waiting messages is made and the call returns without
        // waiting.
        if (ms == 0 || now >= deadline) return handled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The remaining time is cut to whole milliseconds, so 0.4 ms would become 0. Adding one
        // makes the wait last a moment instead of spinning until the deadline.
        plat::ui::MsgWaitForEvents(std::span<plat::Event* const>(none, 0), static_cast<DWORD>(left) + 1,
                                   QS_POSTMESSAGE);
    }
}

// --- Play clock ---------------------------------------------------------------

PlayClock& GetPlayClock() { return g_clock; }

void ResetPlayClock(int32_t rate) {
    std::lock_guard lock(g_clockMutex);
    // The end position outlives the reset, because priming runs before it and may have stored one.
    const int64_t end = g_clock.endPosition;
    g_clock = PlayClock{};
    g_clock.startTime = g_clock.lastUpdate = plat::clock::TickCount();
    g_clock.rate = rate;
    g_clock.endPosition = end;
}

void AnchorPlayClock(int64_t deviceFrames, int32_t rate, int32_t fillSamples) {
    std::lock_guard lock(g_clockMutex);
    int64_t pos = deviceFrames;
    const DWORD now = plat::clock::TickCount();
    // The test looks at the previous report. Until one above 120 frames has been stored, a report
    // is only remembered and the clock keeps running from its start tick.
    if (g_clock.lastDevicePosition > 120) {
        // A device reset sends the position back: go on from where it was.
        if (pos < g_clock.lastDevicePosition) pos = g_clock.lastDevicePosition + fillSamples;
        g_clock.rate = rate;
        g_clock.samplesPlayed = pos;
        // At 44100 Hz, 88200 frames give an offset of 2000 ms. GetPlayPosition adds the time
        // passed since startTime to it.
        g_clock.offsetMs = rate > 0 ? static_cast<int64_t>(static_cast<double>(pos) * 1000.0 / rate) : 0;
        g_clock.startTime = now;
    }
    // The corrected position is stored, not the raw one, so that the next comparison continues
    // from the adjusted count.
    g_clock.lastDevicePosition = pos;
    g_clock.lastUpdate = now;
}

int64_t GetPlayPosition() {
    std::lock_guard lock(g_clockMutex);
    // Subtracting as unsigned 32-bit values survives the tick counter's wrap: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    const int64_t t = static_cast<int64_t>(static_cast<DWORD>(plat::clock::TickCount() - g_clock.startTime)) +
                      g_clock.offsetMs;
    const int32_t rate = g_clock.rate == 0 ? 1 : g_clock.rate;
    const auto pos = static_cast<int64_t>(static_cast<double>(rate) * static_cast<double>(t) * 0.001);
    // The position never steps back between resets: after 44100 was reported, a fresh anchor
    // giving 44000 still yields 44100. Asking also stores the answer, so even readers need the
    // lock.
    if (g_clock.lastReported > 0 && g_clock.lastReported > pos) return g_clock.lastReported;
    g_clock.lastReported = pos;
    return pos;
}

// Takes the given frames as they are, without the 120-frame threshold or the correction for a
// device reset that AnchorPlayClock applies.
void SetPlayClockFrames(int64_t frames, int32_t rate) {
    std::lock_guard lock(g_clockMutex);
    const DWORD now = plat::clock::TickCount();
    g_clock.rate = rate;
    g_clock.samplesPlayed = frames;
    g_clock.offsetMs = rate > 0 ? static_cast<int64_t>(static_cast<double>(frames) * 1000.0 / rate) : 0;
    g_clock.startTime = g_clock.lastUpdate = now;
    g_clock.lastDevicePosition = frames;
}

int64_t BytesToFrames(const PlayUnit* pu, int64_t bytes) {
    const int32_t align = pu->BlockAlign();
    // A unit whose format is not set yet has no frame size; it gives 0 frames instead of a
    // division by zero.
    return align > 0 ? bytes / align : 0;
}

// The output is read when the main unit starts, so an exchange during playback takes effect at the
// next start.
void SetMidiSyncOutput(plat::midi::MidiOut* out) { g_midiOut = out; }

MidiSync& PlayMidiSync() {
    // Called on the MIDI input thread: only the atomics name the receiver.
    static MidiSync sync([](unsigned message, int64_t w, int64_t l) {
        const auto wp = static_cast<WPARAM>(w);
        const auto lp = static_cast<LPARAM>(l);
        // The window is tried first, then the thread that last started a playback. Before either
        // exists the message is dropped.
        HWND window = g_notifyWindow.load();
        if (window != nullptr && PostMessage(window, message, wp, lp)) return;
        if (const DWORD thread = g_uiThread.load()) PostThreadMessage(thread, message, wp, lp);
    });
    return sync;
}

// --- The engine as the model sees it ---------------------------------------------

namespace {

class PlaybackEngine final : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return GetPlayingProjectNow(); }
    bool IsPlaying(ProjektInfo* pi, uint32_t flags) override { return IsPlayingNow(pi, flags); }
    void StopPlayback(uint32_t options) override { StopPlaybackNow(options); }
    void AbortPlayback() override { AbortPlaybackNow(); }
    int32_t GetPlayStartPosition(ProjektInfo* pi) override {
        return IsPlayingNow(pi, 0) ? static_cast<int32_t>(g_units[0].pu_StartParam) : -1;
    }
    void MarkPlayingProjectChanged(ProjektInfo* pi, int32_t, int32_t) override {
        // The mark is set only for the project that is playing now and stays until the next
        // preparation clears it.
        if (IsPlayingNow(pi, 0)) g_units[0].pu_Flags |= 0x100;
    }
    bool StartPreviewPlayback(const PreviewStart& start, std::string& error) override {
        return StartPreviewPlaybackNow(start, error);
    }
    void SetPreviewFill(int32_t kind, PreviewFill fill) override { SetPreviewFillNow(kind, fill); }
};

}  // namespace

IPlaybackServices& PlaybackEngineServices() {
    static PlaybackEngine engine;
    return engine;
}
