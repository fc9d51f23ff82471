/*
 * Plays through one looping sound ring instead of a queue of buffers that come back.
 * CreateDirectSoundOutput opens a ring as large as one play buffer, PrimeDirectSoundBuffer copies
 * the first filled buffer into it, and StartDirectSound starts the ring and then a periodic timer.
 * A tick of that timer turns the play cursor into the play clock and refills a quarter of the ring
 * once that much has been heard. A tick cannot stop its own timer, so it posts a stop request that
 * OnRingStopCommand carries out. The recursive ring lock guards the ring and its counters; timers
 * are stopped and rings closed outside it.
 */
#include "engine/audio/play/ring_output.h"

#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_questions_ui.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/system/audio_pump_thread.h"
#include "core/messages/app_services.h"
#include "engine/audio/play/midi_sync.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "model/records/program_settings.h"
#include "platform/audio/devices.h"
#include "platform/audio/mm_timer.h"
#include "platform/audio/sound_ring.h"
#include "platform/base/clock.h"

namespace {

// Puts the platform's ring behind IPlayRing, so that a hook can supply another ring in its place.
// It owns the sink it was given through ring_.
class SoundRingAdapter final : public IPlayRing {
public:
    explicit SoundRingAdapter(std::unique_ptr<plat::audio::PcmSink> sink) : ring_(std::move(sink)) {}
    MMRESULT Open(const plat::audio::WaveFormat& format, DWORD ringBytes) override {
        return ring_.Open(format, ringBytes, plat::audio::SinkSettings{});
    }
    MMRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                  DWORD* secondBytes) override {
        return ring_.Lock(offset, bytes, first, firstBytes, second, secondBytes);
    }
    MMRESULT Unlock() override { return ring_.Unlock(); }
    MMRESULT Play() override { return ring_.Play(); }
    MMRESULT Stop() override { return ring_.Stop(); }
    // The write cursor is not asked for: the pump keeps its own write position in
    // pu_LastWritePosition.
    MMRESULT GetPlayCursor(DWORD* play) override { return ring_.GetCurrentPosition(play, nullptr); }
    bool IsPlaying() override { return (ring_.Status() & plat::audio::kRingPlaying) != 0; }
    void Close() override { ring_.Close(); }

private:
    plat::audio::SoundRing ring_;
};

// The timer used when no hook supplies one.
class PlatformPumpTimer final : public IPumpTimer {
public:
    bool Start(UINT periodMs, std::function<void()> tick) override {
        const plat::audio::TimerCaps caps = plat::audio::TimerDevCaps();
        // The period is brought into the range the timer supports, with a lower bound of at least
        // 1 ms even if the platform reports 0.
        const UINT period = std::clamp<UINT>(periodMs, std::max<UINT>(caps.periodMin, 1), caps.periodMax);
        return timer_.Start(period, std::move(tick)) == plat::audio::kOk;
    }
    void Stop() override { timer_.Stop(); }

private:
    plat::audio::PeriodicTimer timer_;
};

// Pump state. The timer object and the pending flag belong to the main loop;
// the rest is the pump's, under the ring lock.
struct PumpState {
    std::unique_ptr<IPumpTimer> timer;
    // Guards the body of a tick. The ring lock is recursive and would let the same thread in a
    // second time.
    std::atomic<bool> reentry{false};
    // Once set, further ticks return at once. StartDirectSound and OnRingStopCommand clear it.
    std::atomic<bool> stopPending{false};
    std::atomic<uint32_t> session{0};  // one per started ring: a stop asked for an earlier one is stale
    bool firstTick = true;
    // Set by WriteAheadDirectSound when a quarter could not be made or copied; the same tick then
    // ends the playback.
    bool fillFailed = false;
};
PumpState g_pump;
thread_local bool t_inPump = false;  // this thread is inside a pump tick

// Marks the thread for the length of a tick, through a destructor so that the early returns of
// DirectSoundPump clear the mark too.
struct InPump {
    InPump() { t_inPump = true; }
    ~InPump() { t_inPump = false; }
};

std::mutex g_hooksMutex;
RingOutputHooks g_ringHooks;
std::atomic<bool> g_ringOn{false};

// Returns a copy, so the hooks are called without g_hooksMutex held and a hook may itself call
// SetRingOutputHooks.
RingOutputHooks RingHooks() {
    std::lock_guard lock(g_hooksMutex);
    return g_ringHooks;
}

constexpr const char* kDeviceSection = "DS-Treiber GUID";

// Fills `bytes` (whole frames) of the unit's first buffer by the unit's kind.
// The fill length stands in the unit's buffer fields during the call.
bool FillDirectSoundChunk(PlayUnit* pu, int32_t bytes) {
    const int32_t frames = bytes / pu->BlockAlign();
    const int32_t saveFill = pu->pu_FillSamples;
    const int32_t saveBytes = pu->pu_BufferBytes;
    // The fill code takes its length from these fields. They are set to the chunk for the call and
    // put back afterwards, because the chunk size itself is worked out from pu_BufferBytes.
    pu->pu_FillSamples = pu->pu_BufferSamples = frames;
    pu->pu_BufferBytes = bytes;
    const bool ok = FillPlayBuffer(pu, 0);
    pu->pu_FillSamples = saveFill;
    pu->pu_BufferBytes = saveBytes;
    pu->pu_BufferSamples = saveFill;
    pu->pu_RingWrittenFrames += frames;
    // The material ends inside what was just handed over: the pump ends the
    // playback once the cursor has passed it.
    if (pu->pu_RingEndFrame < 0 && (pu->pu_EndStage >= 1 || IsPlaybackEndFlagSet()))
        pu->pu_RingEndFrame = pu->pu_RingWrittenFrames;
    return ok;
}

// Copies the start of the unit's first buffer into the ring at byte `at`. The lock may return two
// pieces when the range runs over the ring's end: in a ring of 11 frames written 2 at a time, the
// chunk at frame 10 puts one frame at the end and one at the start. The source is one continuous
// run, so the second piece continues at firstBytes.
bool CopyIntoRing(PlayUnit* pu, int64_t at, int32_t bytes) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (pu->pu_Ring->Lock(static_cast<DWORD>(at), static_cast<DWORD>(bytes), &first, &firstBytes, &second,
                          &secondBytes) != plat::audio::kOk)
        return false;
    const uint8_t* from = pu->pu_Buffer[0].data();
    std::memcpy(first, from, firstBytes);
    if (secondBytes > 0) std::memcpy(second, from + firstBytes, secondBytes);
    pu->pu_Ring->Unlock();
    return true;
}

// Call it without the ring lock and not from a tick: a tick needs that lock, and stopping waits
// for the tick to end. The timer is moved out first, so a second call finds none and does no harm.
void StopPumpTimer() {
    std::unique_ptr<IPumpTimer> timer = std::move(g_pump.timer);
    if (timer) timer->Stop();
    ForgetAudioPumpThread();
}

bool OnPumpThread() { return t_inPump; }

}  // namespace

std::unique_ptr<IPlayRing> MakeSoundRing(std::unique_ptr<plat::audio::PcmSink> sink) {
    return std::make_unique<SoundRingAdapter>(std::move(sink));
}

std::unique_ptr<IPumpTimer> MakePlatformPumpTimer() { return std::make_unique<PlatformPumpTimer>(); }

// A hook's timer replaces the platform one, which lets the caller decide when ticks happen.
std::unique_ptr<IPumpTimer> MakeRingPumpTimer() {
    const RingOutputHooks hooks = RingHooks();
    return hooks.makeTimer ? hooks.makeTimer() : MakePlatformPumpTimer();
}

void SetRingOutputHooks(RingOutputHooks hooks) {
    std::lock_guard lock(g_hooksMutex);
    g_ringHooks = std::move(hooks);
}

// Recursive because DirectSoundPump holds it while it calls UpdateDirectSoundClock and
// WriteAheadDirectSound, which take it again for callers that do not hold it.
plat::RecursiveLock& RingLock() {
    static plat::RecursiveLock lock;
    return lock;
}

// --- Devices -------------------------------------------------------------------

std::vector<RingDevice> EnumerateRingDevices() {
    std::vector<RingDevice> table;
    table.push_back({GUID_NULL, "primary sound-driver"});
    for (const plat::audio::OutputDevice& d : plat::audio::EnumerateOutputDevices()) {
        // The limit counts the primary driver's row as well.
        if (table.size() >= kMaxRingDevices) break;
        if (d.alsaName == "default") continue;  // the primary driver stands for it
        table.push_back({d.guid, d.description});
    }
    return table;
}

// Reads back what StoreRingDevice wrote. With nothing stored, the first real device after the
// primary row is chosen, or GUID_NULL without a name if there is none. A stored GUID_NULL is a
// different case: its Data1 is the text "0", not empty, so the choice of the primary driver is
// kept. A stored device missing from the table comes back with its GUID and an empty description.
RingDevice SelectedRingDevice(const std::vector<RingDevice>& table) {
    IAppServices& ini = AppServices();
    const std::string data1 = ini.GetIniText(kDeviceSection, "Data1", "");
    if (data1.empty()) {
        if (table.size() < 2) return {GUID_NULL, ""};
        return table[1];
    }
    RingDevice d;
    d.guid.Data1 = static_cast<uint32_t>(std::strtoul(data1.c_str(), nullptr, 10));
    d.guid.Data2 = static_cast<uint16_t>(ini.GetIniInt(kDeviceSection, "Data2", 0));
    d.guid.Data3 = static_cast<uint16_t>(ini.GetIniInt(kDeviceSection, "Data3", 0));
    for (int i = 0; i < 8; ++i)
        d.guid.Data4[i] = static_cast<uint8_t>(ini.GetIniInt(kDeviceSection, "Data4_" + std::to_string(i + 1), 0));
    for (const RingDevice& t : table)
        if (t.guid == d.guid) d.description = t.description;
    return d;
}

// Writes the GUID in the pieces SelectedRingDevice reads, with Data4 under the keys Data4_1 to
// Data4_8. The first failed write ends it with false, and the keys written before stay.
bool StoreRingDevice(const GUID& guid) {
    IAppServices& ini = AppServices();
    bool ok = ini.WriteIniText(kDeviceSection, "Data1", std::to_string(guid.Data1), nullptr) &&
              ini.WriteIniInt(kDeviceSection, "Data2", guid.Data2, nullptr) &&
              ini.WriteIniInt(kDeviceSection, "Data3", guid.Data3, nullptr);
    for (int i = 0; ok && i < 8; ++i)
        ok = ini.WriteIniInt(kDeviceSection, "Data4_" + std::to_string(i + 1), guid.Data4[i], nullptr);
    return ok;
}

// --- Switching the output ------------------------------------------------------

bool UseDirectSoundOutput() {
    // The output cannot change under a running playback.
    if (IsPlayingNow(nullptr, 1) || EnumerateRingDevices().empty()) return false;
    // One buffer is enough: the ring is filled from the unit's first buffer only.
    ProgramSettingsAccess()->PlayBufferNumber = 1;
    g_ringOn = true;
    SetRingOutputInUse(true);  // the mixer's buffer follows "StudioBufferDirectSound"
    PlayUnits()[0].pu_UseDirectSound = true;
    return true;
}

// The way back from UseDirectSoundOutput, refused during playback in the same way. It restores a
// queue of four buffers.
bool UseWaveOutOutput() {
    if (IsPlayingNow(nullptr, 1)) return false;
    ProgramSettingsAccess()->PlayBufferNumber = 4;
    g_ringOn = false;
    SetRingOutputInUse(false);
    PlayUnits()[0].pu_UseDirectSound = false;
    return true;
}

bool IsDirectSoundOutputOn() { return g_ringOn.load(); }

// --- The unit's ring -------------------------------------------------------------

bool CreateDirectSoundOutput(PlayUnit* pu) {
    pu->pu_UseDirectSound = true;
    pu->pu_DeviceGuid = GUID_NULL;
    pu->pu_DefaultDevice = true;
    pu->pu_DSBufferSize = pu->pu_BufferBytes;
    // The devices are listed before the lock is taken, so the lock is not held during the listing.
    const RingDevice device = SelectedRingDevice(EnumerateRingDevices());
    PLAT_LOCK_GUARD(guard, RingLock());
    if (pu->pu_Ring) return true;
    if (pu->pu_DSBufferSize <= 0 || pu->BlockAlign() <= 0) return false;
    pu->pu_DeviceGuid = device.guid;
    pu->pu_DeviceName = device.description.empty() ? "primary sound-driver" : device.description;
    pu->pu_DefaultDevice = device.guid == GUID_NULL;
    // The null device is exempt from the presence check and stays selected.
    if (!pu->pu_DefaultDevice && device.guid != plat::audio::NullDeviceGuid() &&
        !plat::audio::FindOutputDevice(device.guid)) {
        // The configured device is gone: the default device plays.
        AddPlayEngineNotice("the configured sound device " + plat::GuidToString(device.guid) +
                            " is not present; the default device plays");
        pu->pu_DeviceGuid = GUID_NULL;
        pu->pu_DefaultDevice = true;
        pu->pu_DeviceName = "primary sound-driver";
    }
    std::unique_ptr<plat::audio::PcmSink> sink = OpenPlaySink(pu, pu->pu_DeviceGuid);
    if (!sink) return false;
    const RingOutputHooks hooks = RingHooks();
    std::unique_ptr<IPlayRing> ring = hooks.makeRing ? hooks.makeRing(std::move(sink)) : MakeSoundRing(std::move(sink));
    // Six channels go out as 5.1 (mask 0x3F), more than 16 bits in the extensible form.
    const plat::audio::WaveFormat format = plat::audio::MakeFormat(
        static_cast<DWORD>(pu->pu_Rate), static_cast<WORD>(pu->pu_Channels), static_cast<WORD>(pu->pu_Bits));
    // A hook that returns no ring is reported like a missing driver.
    const MMRESULT r = ring ? ring->Open(format, static_cast<DWORD>(pu->pu_DSBufferSize)) : plat::audio::kNoDriver;
    if (r != plat::audio::kOk) {
        AddPlayEngineNotice(DirectSoundErrorText(r));
        return false;
    }
    pu->pu_Ring = std::move(ring);
    pu->pu_LastWritePosition = pu->pu_PlayCursor = pu->pu_PrevPlayCursor = 0;
    return true;
}

// Expects the first buffer to be filled already and the ring not yet playing. Afterwards the whole
// ring holds fresh sound.
bool PrimeDirectSoundBuffer(PlayUnit* pu) {
    PLAT_LOCK_GUARD(guard, RingLock());
    if (!pu->pu_Ring || pu->pu_Buffer[0].empty()) return false;
    const int32_t bytes = std::min(pu->pu_BufferBytes, pu->pu_DSBufferSize);
    if (!CopyIntoRing(pu, 0, bytes)) return false;
    // Zero, although a full buffer was written: the write position has gone once round, and the
    // next quarter replaces the first one heard.
    pu->pu_LastWritePosition = 0;
    pu->pu_RingSamplesPlayed = 0;
    pu->pu_RingWrittenFrames = bytes / pu->BlockAlign();
    pu->pu_RingLateWrites = 0;
    // Short material can end within this first buffer. Its end frame is then known before the pump
    // runs; -1 means the end has not been handed over yet.
    pu->pu_RingEndFrame = pu->pu_EndStage >= 1 || IsPlaybackEndFlagSet() ? pu->pu_RingWrittenFrames : -1;
    pu->pu_Queued = 0;  // the ring holds the buffer, nothing comes back
    return true;
}

// Starts the ring first and the timer second. If the timer fails, the ring is stopped again but
// stays with the unit for its release.
bool StartDirectSound(PlayUnit* pu) {
    {
        PLAT_LOCK_GUARD(guard, RingLock());
        if (!pu->pu_Ring) return false;
        if (const MMRESULT r = pu->pu_Ring->Play(); r != plat::audio::kOk) {
            AddPlayEngineNotice(DirectSoundErrorText(r));
            return false;
        }
        pu->pu_PrevPlayCursor = 0;
        g_pump.firstTick = true;
        g_pump.fillFailed = false;
        g_pump.stopPending = false;
        // A new number for each started ring. Zero is skipped on overflow because
        // OnRingStopCommand takes 0 as a request that fits any session.
        if (++g_pump.session == 0) ++g_pump.session;
    }
    // Outside the lock, since a tick of an earlier timer could be waiting for it.
    StopPumpTimer();
    g_pump.timer = MakeRingPumpTimer();
    if (!g_pump.timer || !g_pump.timer->Start(kRingPumpPeriodMs, [] { DirectSoundPump(); })) {
        g_pump.timer.reset();
        AddPlayEngineNotice("No Timer 3");
        PLAT_LOCK_GUARD(guard, RingLock());
        pu->pu_Ring->Stop();
        return false;
    }
    return true;
}

// Stops the timer, then the ring, then releases the ring. A stop error is noted and returned as
// false, but the ring is released all the same. From inside a tick it only raises stopPending and
// returns false, with nothing stopped yet.
bool StopDirectSound(PlayUnit* pu) {
    if (OnPumpThread()) {
        // The pump cannot join itself: the main loop stops it.
        g_pump.stopPending = true;
        return false;
    }
    StopPumpTimer();
    bool ok = true;
    {
        PLAT_LOCK_GUARD(guard, RingLock());
        if (pu->pu_Ring) {
            if (const MMRESULT r = pu->pu_Ring->Stop(); r != plat::audio::kOk) {
                AddPlayEngineNotice(DirectSoundErrorText(r));
                ok = false;
            }
        }
    }
    ReleaseDirectSound(pu);
    return ok;
}

void ReleaseDirectSound(PlayUnit* pu) {
    // The pump serves unit 0 alone, so releasing another unit must leave its timer running.
    if (pu == &PlayUnits()[0] && !OnPumpThread()) StopPumpTimer();
    std::unique_ptr<IPlayRing> ring;
    {
        PLAT_LOCK_GUARD(guard, RingLock());
        // Taken out under the lock, so that a tick arriving now finds no ring and returns.
        // Releasing twice does nothing the second time.
        ring = std::move(pu->pu_Ring);
    }
    // Closing joins the ring's feeder: outside the lock.
    if (ring) ring->Close();
}

// --- The pump ---------------------------------------------------------------------

void DirectSoundPump() {
    if (g_pump.stopPending.load()) return;  // asked already; the main loop stops the pump
    InPump inPump;
    NoteAudioPumpThread();
    PlayMidiSync().CheckTimeout(plat::clock::TickCount());
    PlayUnit* pu = &PlayUnits()[0];
    bool report = false;
    PlayLoadReport load;
    {
        PLAT_LOCK_GUARD(guard, RingLock());
        if (!pu->pu_Ring || !IsPlayingNow(nullptr, 0)) return;
        bool overload = false;
        if (!g_pump.reentry.exchange(true)) {
            const DWORD tickStart = plat::clock::TickCount();
            UpdateDirectSoundClock(pu);
            // Frames in a quarter of the ring. With 49152 bytes at 6 bytes a frame these are 2048,
            // and at 44100 Hz pu_BufferMs becomes about 46.4.
            const int32_t quarter = pu->pu_DSBufferSize / pu->BlockAlign() / 4;
            pu->pu_BufferMs = pu->pu_Rate > 0 ? quarter * 1000.0 / pu->pu_Rate : 0;
            // Every tick looks and writes as soon as a whole quarter is free.
            // Waiting a quarter's time between writes instead would let the
            // writing fall behind by up to a tick per quarter, until it is late
            // and the ring repeats itself. The first tick only starts: the
            // primed ring holds a whole buffer.
            if (!g_pump.firstTick) WriteAheadDirectSound(pu);
            g_pump.firstTick = false;
            const DWORD took = plat::clock::TickCount() - tickStart;
            // Ticks too short for the millisecond counter are left out of the load statistics.
            if (took > 0) {
                pu->pu_PumpCount += 1;
                pu->pu_PumpMsSum += took;
                report = ComputePlayLoad(pu, &load);
            }
            // Both limits must be passed. With quarters of 46.4 ms, forty of them are about 1858
            // ms, so the 2000 ms limit decides; with longer quarters the first one does.
            overload = took > 40 * pu->pu_BufferMs && took > 2000;
            g_pump.reentry = false;
        }
        // The end frame only says what was written. Playback lasts until the cursor has passed it,
        // so the tail still in the ring is heard.
        const bool heard = pu->pu_RingEndFrame >= 0 && pu->pu_RingSamplesPlayed >= pu->pu_RingEndFrame;
        const RingOutputHooks hooks = RingHooks();
        // Escape counts only while the program is in the foreground, and only if both hooks are
        // installed.
        const bool abort = hooks.escapeDown && hooks.escapeDown() && hooks.inForeground && hooks.inForeground();
        if (overload || abort || heard || g_pump.fillFailed) {
            SetPlaybackEndFlag();
            pu->pu_Status = overload ? PU_STATUS_OVERLOAD : PU_STATUS_PUMP_ENDED;
            // Silences later ticks until the stop request has been handled, so the messages below
            // are posted once.
            g_pump.stopPending = true;
            if (heard) PostPlayUnitMessage(pu, kMsgEndOfMaterial, 0, reinterpret_cast<LPARAM>(pu->pu_Project.load()));
            // Carries the session number, by which OnRingStopCommand recognises a request left
            // over from an earlier ring.
            PostPlayUnitMessage(pu, kMsgStopPlayback, g_pump.session.load(), 0);
        } else {
            TellFrameCacheWhilePumping(pu);
        }
    }
    // Posted after the ring lock has been released.
    if (report) PostPlayLoad(load, true);
}

// Writes at most one quarter at pu_LastWritePosition. Returns 0 only when the writing is late. 1
// covers a written quarter, nothing to do and a failure, which is told apart by g_pump.fillFailed.
int WriteAheadDirectSound(PlayUnit* pu) {
    PLAT_LOCK_GUARD(guard, RingLock());
    if (pu->pu_State != PU_STATE_PLAYING || !pu->pu_Ring || !pu->pu_Ring->IsPlaying()) return 1;
    DWORD play = 0;
    if (pu->pu_Ring->GetPlayCursor(&play) != plat::audio::kOk) return 1;
    const int64_t size = pu->pu_DSBufferSize;
    if (pu->pu_LastWritePosition < 0 || pu->pu_LastWritePosition >= size) {
        TraceLine("PlayUnit->pu_LastWritePosition%ld\n", static_cast<long>(pu->pu_LastWritePosition));
        pu->pu_LastWritePosition = 0;
    }
    const int64_t align = pu->BlockAlign();
    // The bytes already heard since the last write. With a ring of 49152 bytes, a write position
    // of 36864 and the cursor at 1200, the difference is -35664, which wraps to 13488. Equal
    // positions give 0 and count as a full ring.
    int64_t free = static_cast<int64_t>(play) - pu->pu_LastWritePosition;
    if (free < 0) free += size;
    free = free / align * align;
    if (free > pu->pu_BufferBytes / 2) {
        pu->pu_RingLateWrites += 1;
        return 0;  // late: the next tick tries again
    }
    // Divided into frames before the quarter is taken, so that the chunk holds whole frames: 49152
    // / 6 / 4 * 6 gives 12288 bytes.
    const int32_t chunk = static_cast<int32_t>(pu->pu_BufferBytes / align / 4 * align);
    if (chunk <= 0 || free < chunk) return 1;
    // The sound is made before the ring is locked, so the ring stays locked only for the copy.
    if (!FillDirectSoundChunk(pu, chunk)) {
        AddPlayEngineNotice("the play buffer could not be filled: playback ends");
        g_pump.fillFailed = true;
        return 1;
    }
    if (!CopyIntoRing(pu, pu->pu_LastWritePosition, chunk)) {
        AddPlayEngineNotice("the sound ring could not be written: playback ends");
        g_pump.fillFailed = true;
        return 1;
    }
    pu->pu_LastWritePosition = (pu->pu_LastWritePosition + chunk) % size;
    return 1;
}

// Adds the distance the cursor moved since the last call to the frames heard. It must run at least
// once per turn of the ring, as a full turn cannot be seen from the cursor alone.
void UpdateDirectSoundClock(PlayUnit* pu) {
    PLAT_LOCK_GUARD(guard, RingLock());
    if (!pu->pu_Ring) {
        TraceLine("NOT if(PU->pu_pDSBSecondary && PU->pu_pDSBSecondary->GetStatus(&dwStatus) == DS_OK)\n");
        return;
    }
    if (!pu->pu_Ring->IsPlaying()) {
        TraceLine("NOT if(dwStatus & DSBSTATUS_PLAYING )\n");
        return;
    }
    DWORD play = 0;
    if (pu->pu_Ring->GetPlayCursor(&play) != plat::audio::kOk) return;
    pu->pu_PlayCursor = play;
    int64_t delta = pu->pu_PlayCursor - pu->pu_PrevPlayCursor;
    // The cursor went past the ring's end. From 45000 to 3000 in a ring of 49152 bytes gives 7152
    // bytes, or 1192 frames of 6 bytes.
    if (delta < 0) delta += pu->pu_DSBufferSize;
    pu->pu_PrevPlayCursor = pu->pu_PlayCursor;
    // Whole frames at the unit's block alignment (24-bit and 5.1 frames are not 4 bytes).
    pu->pu_RingSamplesPlayed += delta / pu->BlockAlign();
    SetPlayClockFrames(pu->pu_RingSamplesPlayed, pu->pu_Rate);
}

// Carries out the stop a tick asked for, on a thread that may stop the timer. Returns whether the
// freeze warning was due, not how it was answered; a stale request returns false and changes
// nothing.
bool OnRingStopCommand(WPARAM session) {
    // The pump of an earlier playback asked: this one plays on.
    if (session != 0 && session != g_pump.session.load()) return false;
    PlayUnit* pu = &PlayUnits()[0];
    StopPlaybackNow(0);
    StopDirectSound(pu);  // when the playback had already ended without the ring
    // Cleared only after the timer is gone, so that no late tick starts working again.
    g_pump.stopPending = false;
    // Read before the call below, which clears the bit.
    const bool warn = (pu->pu_Status & PU_STATUS_WARN_FREEZE) != 0;
    ShowDirectSoundFreezeWarning(pu);
    return warn;
}

bool IsRingStopPending() { return g_pump.stopPending.load(); }

// Meant for failures only: a code without its own case, success included, gets the last text.
std::string DirectSoundErrorText(uint32_t code) {
    switch (code) {
        case plat::audio::kAllocated:
            return "The DirectSound device cannot be opened as it is already in use.";
        case plat::audio::kNoMemory:
            return "DirectSound Error:\nOut of memory";
        case plat::audio::kInvalidParam:
        case plat::audio::kBadFormat:
            return "DirectSound Error:\nInvalid parameter";
        case plat::audio::kNoDriver:
            return "DirectSound Error:\nNo driver";
        case plat::audio::kInvalidHandle:
            return "DirectSound Error:\nInvalid call";
        case plat::audio::kNotSupported:
            return "DirectSound Error:\nControl not available";
        case plat::audio::kError:
            return "DirectSound Error:\nGeneric error";
        default:
            return "DirectSound Error:\nDirectSound Create failed";
    }
}

bool AskFreezeWarning() {
    const std::string text =
        "Direct Sound playback has pushed the computer to the limits of its capabilities. You should switch "
        "playback to the wave driver.\n\nThese new settings can be changed at any time using the \"Playback "
        "parameters\" dialog. To do so, open the File menu -> Program settings ->\"Playback\" tab.";
    // Cancel is the default, and answers Escape: without a user the ring output stays.
    const uint32_t style = (kReqCancelAnswersButton1 << 1) | (kReqDefaultButton1 << 1);
    return RunRequesterEx(style, text, {ReqButtonSpec{"Switch to wave driver"}, ReqButtonSpec{"Cancel"}}, 0, nullptr,
                          "Hint") == 1;
}

// Returns 1 if the user switched to the wave driver, else 0. Call it after the playback has
// stopped, since UseWaveOutOutput refuses while one runs.
int ShowDirectSoundFreezeWarning(PlayUnit* pu) {
    if ((pu->pu_Status & PU_STATUS_WARN_FREEZE) == 0) return 0;
    // Cleared before the question, so one freeze is asked about once, whatever the answer.
    pu->pu_Status &= ~PU_STATUS_WARN_FREEZE;
    const bool switchOutput = PlayQuestionsUi().SwitchToWaveDriver();
    if (!switchOutput) return 0;
    UseWaveOutOutput();
    return 1;
}
