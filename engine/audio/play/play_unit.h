#pragma once
// Play units: the record that carries one running (or prepared) audio
// output. The program has four; every play path uses PlayUnits()[0]. A unit
// goes prepare → prime → start → stop → close:
//   PreparePlayUnit   opens the device (or none: device -1, for mixdown) and
//                     allocates the output buffers;
//   PrimePlayUnit     fills every buffer and queues it on the paused device;
//   StartPlayUnit     lets the device play and starts the play clock;
//   StopPlayUnit      ends the feeding and resets the device;
//   CloseWaveOut      releases the device and the memories.
// Returned buffers come back as message 957 to the unit's notify window (or
// the preparing thread) and are refilled there (OnWaveOutDone). The end of
// the material posts 2062 with the project.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/audio/pcm_sink.h"
#include "platform/audio/wave_header.h"
#include "platform/audio/wave_out.h"
#include "platform/base/aligned_allocator.h"
#include "platform/base/guid.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

inline constexpr int32_t kMaxPlayBuffers = 10;
inline constexpr int32_t kPlayUnitCount = 4;

// Messages to the main frame.
inline constexpr UINT kMsgWaveOutDone = 957;
inline constexpr UINT kMsgEndOfMaterial = 2062;

// pu_State
inline constexpr uint32_t PU_STATE_PREPARED = 0x100;
inline constexpr uint32_t PU_STATE_PRIMED = 0x200;
inline constexpr uint32_t PU_STATE_PLAYING = 0x300;
inline constexpr uint32_t PU_STATE_STOPPED = 0x400;

// pu_Kind: 1 a project (arrangement or wave project), 8 raw PCM from files;
// the other preview kinds play through their installed fills.
inline constexpr int32_t PU_KIND_PROJECT = 1;
inline constexpr int32_t PU_KIND_RAW_PCM = 8;

// pu_Flags
inline constexpr uint32_t PU_FLAG_JUMP_TO_START = 0x200;

// Play mode word of a project.
inline constexpr uint32_t PLAY_MODE_ONCE = 0x08;
inline constexpr uint32_t PLAY_MODE_BACKWARDS = 0x10;
inline constexpr uint32_t PLAY_MODE_OUTSIDE = 0x40;
inline constexpr uint32_t PLAY_MODE_KEPT_AT_STOP = 0x08;

struct PlayUnit;
class IPlayRing;

// A play unit field written on the user interface thread while other threads
// read it (the frame cache's worker asks which unit plays a project, and
// where and how it plays). Every
// read and write is one atomic access, seen by all threads in one order; it
// reads and assigns as the plain value does.
template <typename T>
class PlayUnitSharedField {
public:
    PlayUnitSharedField() = default;
    PlayUnitSharedField(T value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    PlayUnitSharedField(const PlayUnitSharedField&) = delete;
    PlayUnitSharedField& operator=(const PlayUnitSharedField&) = delete;
    PlayUnitSharedField& operator=(T value) {
        value_.store(value);
        return *this;
    }
    operator T() const { return value_.load(); }  // NOLINT(google-explicit-constructor)
    T load() const { return value_.load(); }
    T operator->() const
        requires std::is_pointer_v<T>
    {
        return value_.load();
    }

private:
    std::atomic<T> value_{};
};

// One output buffer: its header, the device's view of it and its index.
struct WaveInstance {
    plat::audio::WaveHeader wi_Header;
    PlayUnit* wi_Unit = nullptr;
    int32_t wi_Index = 0;
    bool wi_LastBuffer = false;
    bool wi_Release = false;  // the unit closed: free when the buffer comes back
};

struct PlayUnit {
    // The two fields FindProjectPlayUnit reads from any thread. A unit names
    // no project while it is free; whoever gives it a project sets pu_Kind
    // first and pu_Project last, so a reader that finds the project (read
    // first) also sees the kind it plays as.
    PlayUnitSharedField<ProjektInfo*> pu_Project{nullptr};
    PlayUnitSharedField<int32_t> pu_Kind{0};
    bool pu_IsMain = false;
    // Also read by the frame cache's worker while it renders ahead (the
    // state, rate, start, loop and cursor of the unit playing a project).
    PlayUnitSharedField<uint32_t> pu_State{0};
    uint32_t pu_Status = 0;
    uint32_t pu_Flags = 0;
    int32_t pu_Device = -1;        // -1: no device (mixdown); else the configured output
    HWND pu_NotifyWnd = nullptr;
    DWORD pu_NotifyThread = 0;     // where 957 and 2062 go without a window
    int32_t pu_Channels = 0;
    int32_t pu_Bits = 16;
    int32_t pu_BytesPerSample = 2;
    PlayUnitSharedField<int32_t> pu_Rate{0};
    int32_t pu_FirstTrack = 0;
    int32_t pu_LastTrack = 0;
    int32_t pu_BufferCount = 0;
    int32_t pu_BufferSamples = 0;  // frames in the buffer being filled
    int32_t pu_FillSamples = 0;
    int32_t pu_BufferBytes = 0;
    // On cache lines, as the arrangement mixer may mix straight into them.
    plat::CacheAlignedVector<uint8_t> pu_Buffer[kMaxPlayBuffers];
    // The 16-bit mix of one buffer, on a cache line as the mixer's other
    // buffers: the vector adds into it start on a vector boundary.
    plat::CacheAlignedVector<int16_t> pu_TrackMix;
    // While the arrangement mixer runs: the output buffer (null when none is
    // written). A mixer that wrote it at the unit's format itself (a float mix
    // straight to 24 bits, or a 16-bit mix without a headroom shift mixed in
    // place of pu_TrackMix) sets pu_MixOutWritten, and the 16-bit mix is not
    // converted into it.
    uint8_t* pu_MixOut = nullptr;
    bool pu_MixOutWritten = false;
    std::unique_ptr<WaveInstance> pu_WaveInstance[kMaxPlayBuffers];
    std::unique_ptr<plat::audio::WaveOut> pu_WaveOut;
    bool pu_OnNullDevice = false;
    // Play position in project frames, advanced by every fill, and the range.
    int64_t pu_Position = 0;
    PlayUnitSharedField<int64_t> pu_StartParam{0};
    PlayUnitSharedField<int64_t> pu_LoopStart{0};
    PlayUnitSharedField<int64_t> pu_LoopEnd{0};
    int32_t pu_MixIndex = 0;
    PlayUnitSharedField<uint32_t> pu_PlayModeAtStart{0};
    int32_t pu_EndStage = 0;
    std::atomic<int32_t> pu_Queued{0};
    int64_t pu_SentFrames = 0;     // frames queued to the device (block alignment, never bytes ÷ 4)
    int64_t pu_MixedSamples = 0;
    PlayUnitSharedField<int32_t> pu_Cursor{-1};
    // Kind 8.
    int pu_File[2] = {-1, -1};
    int32_t pu_FileCount = 0;
    int64_t pu_FileBytesLeft = 0;
    void* pu_PreviewUser = nullptr;
    // Load statistics of the refills.
    int64_t pu_PumpCount = 0;
    double pu_PumpMsSum = 0;
    // The ring output (unit 0 with UseDirectSoundOutput). Written by the pump
    // under the ring lock once the pump runs.
    bool pu_UseDirectSound = false;
    std::unique_ptr<IPlayRing> pu_Ring;
    GUID pu_DeviceGuid{};
    bool pu_DefaultDevice = true;
    std::string pu_DeviceName;
    int32_t pu_DSBufferSize = 0;       // bytes, one play buffer
    int64_t pu_LastWritePosition = 0;  // bytes into the ring
    int64_t pu_PlayCursor = 0;
    int64_t pu_PrevPlayCursor = 0;
    int64_t pu_RingSamplesPlayed = 0;  // frames heard, from the play cursor
    int64_t pu_RingWrittenFrames = 0;  // frames handed to the ring
    int64_t pu_RingEndFrame = -1;      // the last material frame handed to the ring ends here
    int64_t pu_RingLateWrites = 0;     // ticks that found the writing more than half a ring behind
    double pu_BufferMs = 0;            // one quarter of the ring
    int32_t pu_ShuttleMode = 0;
    // The display while playing.
    int32_t pu_CursorDrawn = -1;
    double pu_VideoMs = 0;
    int32_t pu_FramesDrawn = 0;
    int32_t pu_FramesSkipped = 0;
    float pu_AudioLoad = 0;
    bool pu_SoundObserved = false;  // the played-sound observer was told of the opening

    int32_t BlockAlign() const { return pu_Channels * pu_BytesPerSample; }
};

PlayUnit* PlayUnits();
// The unit playing `project` as a project (kind 1), or null. Safe on any
// thread while units start and stop: it reads only the two fields published
// for it (see pu_Project).
PlayUnit* FindProjectPlayUnit(const ProjektInfo* project);

// --- Settings and devices -------------------------------------------------

// "PlayBufferNumber", clamped to 1..10.
int32_t ConfiguredPlayBufferCount();
// 16 while an export runs or 16-bit output is forced; otherwise 24.
int32_t GetOutputBitDepth();
void SetOutputBitDepthFlags(int32_t bits);   // 16 forces 16-bit output; 0 clears
void SetExportRunning(bool running);
bool IsExportRunning();
// The main frame's message-only window: 957 and 2062 go there (null: to the
// thread that starts the playback, whose loop hands 957 to OnWaveOutDone).
void SetPlayNotifyWindow(HWND window);

// The device wanted for playback (GUID_NULL: the default device).
void SetPlayDeviceGuid(const GUID& guid);
// Tests and the mixdown make their own devices: the factory is asked first;
// returning null falls back to the configured device. Empty restores.
using PlaySinkFactory = std::function<std::unique_ptr<plat::audio::PcmSink>()>;
void SetPlaySinkFactory(PlaySinkFactory factory);

// The question asked when the device refuses a format above 16 bits is
// IPlayQuestionsUi::ForceSixteenBitOutput (play_questions_ui.h).

// The lines the engine logged for the user (missing device, failed fills),
// newest last; for diagnostics and tests.
std::vector<std::string> PlayEngineNotices();
void ClearPlayEngineNotices();

// --- Play mode of a project -----------------------------------------------

uint32_t GetProjectPlayMode(const ProjektInfo* pi);
void SetProjectPlayMode(ProjektInfo* pi, uint32_t mode);
// ORs in 5 (the whole project).
void SelectDefaultPlayMode(ProjektInfo* pi);

// --- Life cycle ------------------------------------------------------------

// device: 0 the configured output, -1 none. False (nothing left open) for a
// missing project or track list, a refused routing mode or device failure.
bool PreparePlayUnit(PlayUnit* pu, ProjektInfo* pi, int32_t device, HWND notify);
bool PrimePlayUnit(PlayUnit* pu, int64_t startParam);
// True while PrimePlayUnit fills the first buffers of `pu` for its sound
// device: those are heard first, so they are metered as playing ones are.
bool IsPrimingForDevice(const PlayUnit* pu);
bool StartPlayUnit(PlayUnit* pu, bool setPlaying);
void StopPlayUnit(PlayUnit* pu);
// Releases everything of the unit; a close error of the device is reported
// (returned false) and the unit is freed all the same.
bool CloseWaveOut(PlayUnit* pu);
void CloseAllWaveOut();
void CloseStoppedWaveOut();

// --- Public start and stop -------------------------------------------------

// 0 failure; the playing flag when already playing; else 1 (or `defer` when
// set: primed, the caller starts the unit).
int StartPlayback(ProjektInfo* pi, int defer, int64_t startParam);
bool StopPlaybackNow(uint32_t flags);
void AbortPlaybackNow();
bool IsPlayingNow(const ProjektInfo* pi, uint32_t flags);
ProjektInfo* GetPlayingProjectNow();
void EndPlayback(ProjektInfo* pi);
// Marks the material ended (the mixer's stage 1).
void SetPlaybackEnded(PlayUnit* pu);

// Preview playback on unit 0: kind 8 plays raw PCM, other kinds need their
// installed fill. False with the reason in `error`.
bool StartPreviewPlaybackNow(const struct PreviewStart& start, std::string& error);
void SetPreviewFillNow(int32_t kind, bool (*fill)(struct PreviewFillRequest&));

// Who watches the sound a unit hands to its device (the video side's ring of
// recently played sound; app/startup installs it, the default watches
// nothing). `Opened` comes once the unit's buffers exist (not for mixdown
// units without a device), `Played` for every block queued to the device, in
// the unit's format, and `Closed` when that unit closes.
class IPlayedSoundObserver {
public:
    virtual ~IPlayedSoundObserver() = default;
    virtual void Opened(int32_t bufferCount, int32_t bufferBytes, int32_t channels);
    virtual void Played(const uint8_t* block, int32_t frames, int32_t bits, int32_t channels);
    virtual void Closed();
};
// Null puts the default back.
void SetPlayedSoundObserver(IPlayedSoundObserver* observer);

// --- Buffer pump -----------------------------------------------------------

bool OpenWaveOut(PlayUnit* pu);
bool AllocPlayBuffers(PlayUnit* pu);
// Fills the buffer of the header by the unit's kind and queues it (when the
// unit has a device). False when the fill failed (the playback then ends).
bool SendOneBuffer(PlayUnit* pu, int32_t index);
// Fills the buffer without queueing it (mixdown and the ring output).
bool FillPlayBuffer(PlayUnit* pu, int32_t index);
// A buffer came back from the device.
void WomData(WaveInstance* wi);
// The main frame's handler of message 957 (wParam, lParam as posted).
bool OnWaveOutDone(WPARAM generation, LPARAM code);
// Dispatches the 957 messages of the calling thread for up to ms of real time
// (or until none is left when ms is 0); returns how many were handled.
int PumpWaveOutDone(DWORD ms);

// --- For the ring output --------------------------------------------------

// The sink for unit pu: the test factory, else the wanted device (GUID_NULL:
// the default) or the null device when it is absent (said once).
std::unique_ptr<plat::audio::PcmSink> OpenPlaySink(PlayUnit* pu, const GUID& wanted);
// Posts to the unit's window, or its thread without one.
void PostPlayUnitMessage(const PlayUnit* pu, UINT message, WPARAM w, LPARAM l);
bool IsPlaybackEndFlagSet();
void SetPlaybackEndFlag();
// Appends one line to PlayEngineNotices.
void AddPlayEngineNotice(const std::string& line);

// --- Play clock ------------------------------------------------------------

struct PlayClock {
    DWORD startTime = 0;
    int64_t offsetMs = 0;
    int64_t samplesPlayed = 0;
    int64_t lastDevicePosition = 0;
    int64_t lastReported = 0;
    DWORD lastUpdate = 0;
    int32_t rate = 0;
    int64_t endPosition = -1;
};
PlayClock& GetPlayClock();
void ResetPlayClock(int32_t rate);
// Re-anchors the clock on a device position in frames (only past 120; a
// position going backwards continues from the last one plus a buffer).
void AnchorPlayClock(int64_t deviceFrames, int32_t rate, int32_t fillSamples);
// The sample position heard now; never moves backwards during a playback.
int64_t GetPlayPosition();
// Sets the clock to `frames` heard now (the ring pump's cursor clock).
void SetPlayClockFrames(int64_t frames, int32_t rate);
// Frames of a byte count at the unit's block alignment.
int64_t BytesToFrames(const PlayUnit* pu, int64_t bytes);

// MIDI clock and time code sent while unit 0 plays (null: none), and the
// program's sync state; its messages go where the unit's messages go.
namespace plat::midi { class MidiOut; }
class MidiSync;
void SetMidiSyncOutput(plat::midi::MidiOut* out);
MidiSync& PlayMidiSync();

// The engine as the model's playback seam (app/startup installs it).
class IPlaybackServices;
IPlaybackServices& PlaybackEngineServices();
