#pragma once
// Peak metering of the mixer's output: block peaks of a buffer into meter
// slots, the peak position list that the play cursor and the meters follow in
// time, the held dB levels of the master, and the master pass that ends every
// buffer. Everything runs on the output pump thread without allocating; the
// position list is a fixed array shared with its readers under the playback
// lock.

#include <cstdint>

struct ChannelBufferSet;
struct PlayUnit;

// A meter value that marks a clipped block.
inline constexpr int32_t kClippedPeak = 66000;
// The list takes entries while it holds at most this many.
inline constexpr int kPeakPositionLimit = 5000;
// Meter code of the master; surround channel c is -257 - c, tracks their index.
inline constexpr int32_t kMasterMeterCode = -1;
// pu_Flags: the last output buffer was silent.
inline constexpr uint32_t kPlayUnitSilent = 0x4;

// ProcessMasterChannel flags (the mixer passes 62 for 16-bit, 60 for float).
inline constexpr uint32_t kMasterPassConverter = 0x4;
inline constexpr uint32_t kMasterPassGains = 0x8;
inline constexpr uint32_t kMasterPassSilence = 0x10;
inline constexpr uint32_t kMasterPassMeters = 0x20;

struct PeakPosition {
    int64_t pp_Position;  // output position (with the latency offset) at which the peaks are heard
    int32_t pp_MeterCode;
    int32_t pp_Left;
    int32_t pp_Right;
};

// Whether the unit's output is metered: it plays (PU_STATE_PLAYING), or the
// buffers its sound device plays first are being primed.
bool IsMeteredPlayUnit(const PlayUnit* pu);

// Appends {position + latency offset, code, left, right} under the playback
// lock. Nothing while an export runs, when the unit is not metered
// (IsMeteredPlayUnit) or when the list holds more than kPeakPositionLimit
// entries; false then.
bool QueuePeakPosition(PlayUnit* pu, int64_t position, int32_t peakLeft, int32_t peakRight, int32_t meterCode);

// Readers: the entries due at `upTo` or earlier, oldest first, at most `max`
// of them, are copied out and leave the list; the count is returned.
int TakePeakPositions(int64_t upTo, PeakPosition* out, int max);
int PeakPositionCount();
void ClearPeakPositions();
// The output latency in frames added to every queued position (the ring
// output sets it; 0 until then).
void SetPeakLatencyOffset(int64_t frames);

// Peaks of `frames` stereo frames from frame `offset` of a buffer in the
// engine's format (16-bit, or float × 32768): fewer than 5 frames measure
// nothing; above 256 frames the buffer is cut into 16 blocks, else one. Each
// block's left and right peaks raise *holdLeft and *holdRight (either may be
// null). With a speed other than 0 a position per block is queued, starting
// at the unit's output position (pu_MixedSamples) minus positionBack and
// moving by block ÷ |speed|.
void MeasureBufferPeaks(PlayUnit* pu, const void* samples, int32_t offset, int32_t frames, int32_t* holdLeft,
                        int32_t* holdRight, int32_t meterCode, int64_t positionBack, double speed);
// MeasureBufferPeaks of a 16-bit stereo buffer with no position queued, and
// the buffer added to `target` with saturation (clips counted as the mixers
// count them) in the same pass. False, with nothing done, where the meter
// queues positions or measures nothing (then measure and add apart).
bool MeasurePeaksWhileAdding16(PlayUnit* pu, const int16_t* samples, int16_t* target, int32_t frames,
                               int32_t* holdLeft, int32_t* holdRight, double speed);

// The meter code of output channel c when there are more than two.
inline constexpr int32_t ChannelMeterCode(int32_t c) { return -257 - c; }

// With more than two output channels: the peaks of each of the first six
// float channels of the set (`frames` samples each) go into the master's
// channel slots of the meter index and raise that channel's dB hold; with a
// speed other than 0 a position per block is queued with the channel's code
// (its peak as the left value). Fewer than 5 frames measure nothing.
void MeasureChannelPeaks(PlayUnit* pu, const ChannelBufferSet* set, int32_t channels, int32_t frames,
                         int32_t meterIndex, double speed = 1.0);

// The same over an interleaved buffer of `channels` channels in the engine's
// format; the slots are raised, not reset (the mixer clears them once per
// output buffer, which it mixes in pieces).
void MeasureInterleavedChannelPeaks(PlayUnit* pu, const void* samples, int32_t channels, int32_t frames,
                                    int32_t meterIndex, double speed = 1.0);

// The highest level in dB seen per channel (left, right, four further)
// since ResetDbHolds; -200 after a reset.
float GetDbHold(int channel);
void ResetDbHolds();
// 20·log10((peak + 0.1) / 32767).
float PeakToDb(int32_t peak);

// The master pass at the end of every buffer (format of the engine):
// silence bookkeeping on the unit's silent bit, the master channel
// processing of the project's master record unless the buffer is known
// silent, and the master meters at meterIndex (0..9; negative: no meters).
// `second` (may be null) is a second buffer judged with the first. Nothing
// for a unit that is not metered or has more than two output channels.
// Returns 1.
int ProcessMasterChannel(PlayUnit* pu, void* buffer, void* second, int32_t frames, int32_t meterIndex,
                         uint32_t flags, double speed = 1.0);
