#pragma once
// The low-latency output of play unit 0: one looping ring of one play buffer
// on platform/audio's ring mode, written a quarter at a time behind the play
// cursor by a 2 ms pump on a timer thread of its own. The pump drives the
// play clock from the ring's play cursor (whole frames at the unit's block
// alignment, so 24-bit and 5.1 run at the right pace), watches its own load
// and, when the playback must end (the material was heard to its end, a tick
// overloaded, Escape in the foreground), only asks: it marks the end and
// posts the stop command to the main loop, whose handler (OnRingStopCommand)
// stops the pump and joins its thread. The pump never stops itself.
//
// Locks: the ring lock (RingLock) serialises the pump with the buffer
// operations; the playback lock is taken inside it by the fill (ring lock
// first, never the other way round). The pump timer is stopped (joined) with
// neither lock held: stopping the playback while holding the playback lock
// would wait for a pump that waits for that lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_result.h"
#include "platform/audio/pcm_sink.h"
#include "platform/audio/wave_format.h"
#include "platform/base/guid.h"
#include "platform/base/lock.h"
#include "platform/ui/ui_types.h"

struct PlayUnit;

// The stop command posted to the main frame ("Stops playback").
inline constexpr UINT kMsgStopPlayback = 33191;

// pu_Status after the pump ended the playback; bit 0x10 asks for the freeze
// warning after the stop.
inline constexpr uint32_t PU_STATUS_PUMP_ENDED = 2;
inline constexpr uint32_t PU_STATUS_OVERLOAD = 18;
inline constexpr uint32_t PU_STATUS_WARN_FREEZE = 0x10;

inline constexpr UINT kRingPumpPeriodMs = 2;

// The ring the pump writes: platform/audio's SoundRing on a device, or a
// test's stand-in with a play cursor of its own.
class IPlayRing {
public:
    virtual ~IPlayRing() = default;
    virtual MMRESULT Open(const plat::audio::WaveFormat& format, DWORD ringBytes) = 0;
    virtual MMRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                          DWORD* secondBytes) = 0;
    virtual MMRESULT Unlock() = 0;
    virtual MMRESULT Play() = 0;
    virtual MMRESULT Stop() = 0;
    virtual MMRESULT GetPlayCursor(DWORD* play) = 0;
    virtual bool IsPlaying() = 0;
    virtual void Close() = 0;
};

// The ring on a device sink (SoundRing).
std::unique_ptr<IPlayRing> MakeSoundRing(std::unique_ptr<plat::audio::PcmSink> sink);

// The pump's periodic timer. Stop waits for a tick in progress; it is never
// called from inside a tick.
class IPumpTimer {
public:
    virtual ~IPumpTimer() = default;
    virtual bool Start(UINT periodMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
};

// A platform timer thread (plat::audio::PeriodicTimer).
std::unique_ptr<IPumpTimer> MakePlatformPumpTimer();
// The timer the pumps use: the test's hook when set, else the platform's.
std::unique_ptr<IPumpTimer> MakeRingPumpTimer();

// What tests and the program exchange: the ring and the timer made for a
// playback (empty: SoundRing on the play device, the platform timer), and
// the abort key (Escape down, program in the foreground; default: never).
struct RingOutputHooks {
    std::function<std::unique_ptr<IPlayRing>(std::unique_ptr<plat::audio::PcmSink>)> makeRing;
    std::function<std::unique_ptr<IPumpTimer>()> makeTimer;
    std::function<bool()> escapeDown;
    std::function<bool()> inForeground;
};
void SetRingOutputHooks(RingOutputHooks hooks);

plat::RecursiveLock& RingLock();

// --- Devices ---------------------------------------------------------------

// One entry of the device table: the primary driver first (no GUID), then
// the ALSA devices with platform/audio's GUIDs; at most 127.
struct RingDevice {
    GUID guid{};
    std::string description;
};
inline constexpr size_t kMaxRingDevices = 127;
std::vector<RingDevice> EnumerateRingDevices();

// The device of the program settings' section "DS-Treiber GUID" (Data1 as
// decimal text, Data2, Data3, Data4_1 ... Data4_8); without Data1 the zero
// GUID when fewer than two devices are listed, else the second entry.
RingDevice SelectedRingDevice(const std::vector<RingDevice>& table);
// Stores the device's GUID there.
bool StoreRingDevice(const GUID& guid);

// --- Switching the output --------------------------------------------------

// While nothing plays: the ring output with one play buffer, or the buffer
// queue with four. False when playing (nothing changes).
bool UseDirectSoundOutput();
bool UseWaveOutOutput();
bool IsDirectSoundOutputOn();

// --- The unit's ring ----------------------------------------------------------

// Opens the ring of pu_BufferBytes on the selected device (a GUID that no
// longer exists falls back to the default device). False: nothing left open.
bool CreateDirectSoundOutput(PlayUnit* pu);
// Copies the primed first buffer into the ring.
bool PrimeDirectSoundBuffer(PlayUnit* pu);
// Starts the ring and the pump.
bool StartDirectSound(PlayUnit* pu);
// Stops the pump (joining its thread: never from the pump) and the ring,
// closes the preview files and releases the ring.
bool StopDirectSound(PlayUnit* pu);
void ReleaseDirectSound(PlayUnit* pu);

// One pump tick (the timer calls it every 2 ms).
void DirectSoundPump();
// Writes a quarter behind the play cursor when there is room; 0 when late
// (more than half a buffer free: the next tick retries), else 1.
int WriteAheadDirectSound(PlayUnit* pu);
// The play clock from the ring's play cursor.
void UpdateDirectSoundClock(PlayUnit* pu);

// The main loop's handler of the stop command (wParam as posted: the ring's
// playback, 0 for any): stops the playback (the pump thread is joined here)
// and tells whether the freeze warning was due. A stop asked by the pump of
// an earlier playback is ignored.
bool OnRingStopCommand(WPARAM session = 0);
// True once the pump asked for the stop and the main loop has not yet handled it.
bool IsRingStopPending();

// The text of a ring or device failure.
std::string DirectSoundErrorText(uint32_t code);

// The overload question after a stop with status bit 0x10 (true: switch to
// the buffer queue), asked through IPlayQuestionsUi::SwitchToWaveDriver
// (play_questions_ui.h), whose default is this: the requester "Hint" with
// "Switch to wave driver" and "Cancel" (the default button: headless, the ring stays).
bool AskFreezeWarning();
// Asks when pu_Status has bit 0x10 (clearing it); 1 when switched.
int ShowDirectSoundFreezeWarning(PlayUnit* pu);
