/*
 * Measures peaks of the mixed output and passes them on in three ways: meter slots in the master
 * record, a position-stamped ring that readers empty as playback reaches each entry, and the
 * highest dB level per channel. The measuring functions split a buffer into blocks, raise the
 * slots and queue one ring entry per block through QueuePeakPosition, which takes the playback
 * lock itself. ProcessMasterChannel runs the master processing first and meters afterwards, so its
 * meters show the processed signal. Clip counts gathered while mixing override the measured master
 * peaks.
 */
#include "engine/audio/mixing/peak_meter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/effect/channel_buffer_set.h"
#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/kernels/sample_kernels16_vector.h"
#include "engine/audio/mixing/master_channel.h"
#include "engine/audio/mixing/silence.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/records/playback_lock.h"

namespace {

// A ring of kPeakPositionLimit + 1 entries: the list may hold one more than
// the limit (the limit is checked before the append).
constexpr int kCapacity = kPeakPositionLimit + 1;
std::array<PeakPosition, kCapacity> g_positions{};  // guarded by PlaybackLock
int g_first = 0;                                     // guarded by PlaybackLock
int g_count = 0;                                     // guarded by PlaybackLock
// Atomic because SetPeakLatencyOffset stores it without the playback lock. Entries already queued
// keep the offset they were given.
std::atomic<int64_t> g_latency{0};

constexpr float kNoLevel = -200.0f;
std::array<std::atomic<float>, 6> g_dbHolds{kNoLevel, kNoLevel, kNoLevel, kNoLevel, kNoLevel, kNoLevel};

// The channel is not checked here, so callers must stay within the six holds. A failed exchange
// reloads `held`, and the loop ends as soon as the stored level is at least the new one, so a
// concurrent higher value is not lost.
void RaiseDbHold(int channel, int32_t peak) {
    const float level = PeakToDb(peak);
    float held = g_dbHolds[channel].load(std::memory_order_relaxed);
    while (level > held && !g_dbHolds[channel].compare_exchange_weak(held, level, std::memory_order_relaxed)) {
    }
}

// The peak of `count` float samples `stride` apart, on the 16-bit scale.
// Magnitudes as patterns without their sign bit order as the values do, so
// the maximum is an integer maximum (it vectorises).
int32_t FloatPeak(const float* f, int32_t count, int stride) {
    // Clearing the sign bit gives the magnitude: -0.5 is compared as 0.5 and comes out as 16384.
    uint32_t bits = 0;
    for (int32_t i = 0; i < count; ++i)
        bits = std::max(bits, std::bit_cast<uint32_t>(f[static_cast<int64_t>(i) * stride]) & 0x7FFFFFFFu);
    // Limited far beyond any meter's scale; NaN patterns read as the limit.
    const float v = std::bit_cast<float>(std::min(bits, 0x7F000000u));
    // The product can still overflow to infinity; the limit of 1e9 keeps the conversion to int32_t
    // defined.
    return static_cast<int32_t>(std::min(v * 32768.0f, 1e9f));
}

// Left and right peaks on the 16-bit scale of `frames` stereo frames.
void BlockPeaks(const void* samples, int format, int64_t first, int32_t frames, int32_t& left, int32_t& right) {
    left = 0;
    right = 0;
    if (format == kInternalFormatFloat) {
        const float* f = static_cast<const float*>(samples) + 2 * first;
        left = FloatPeak(f, frames, 2);
        right = FloatPeak(f + 1, frames, 2);
    } else {
        vidcraft::audio::kernels::vector::StereoPeaks16(static_cast<const int16_t*>(samples) + 2 * first,
                                                        static_cast<size_t>(frames), &left, &right);
    }
}

}  // namespace

bool IsMeteredPlayUnit(const PlayUnit* pu) {
    return pu != nullptr && (pu->pu_State == PU_STATE_PLAYING || IsPrimingForDevice(pu));
}

bool QueuePeakPosition(PlayUnit* pu, int64_t position, int32_t peakLeft, int32_t peakRight, int32_t meterCode) {
    if (IsExportRunning() || !IsMeteredPlayUnit(pu)) return false;
    PLAYBACK_LOCK_GUARD(hold);
    // With exactly 5000 entries one more is accepted, which fills the 5001 places of the ring.
    // After that new entries are dropped and the old ones stay, so the write index cannot run into
    // g_first.
    if (g_count > kPeakPositionLimit) return false;
    g_positions[(g_first + g_count) % kCapacity] =
        PeakPosition{position + g_latency.load(std::memory_order_relaxed), meterCode, peakLeft, peakRight};
    ++g_count;
    return true;
}

int TakePeakPositions(int64_t upTo, PeakPosition* out, int max) {
    PLAYBACK_LOCK_GUARD(hold);
    int taken = 0;
    // Only the head is tested, so an entry that is not yet due holds back everything queued behind
    // it. With a null `out` the due entries are discarded but still counted.
    while (taken < max && g_count > 0 && g_positions[g_first].pp_Position <= upTo) {
        if (out != nullptr) out[taken] = g_positions[g_first];
        g_first = (g_first + 1) % kCapacity;
        --g_count;
        ++taken;
    }
    return taken;
}

int PeakPositionCount() {
    PLAYBACK_LOCK_GUARD(hold);
    return g_count;
}

void ClearPeakPositions() {
    PLAYBACK_LOCK_GUARD(hold);
    g_first = 0;
    g_count = 0;
}

void SetPeakLatencyOffset(int64_t frames) { g_latency = frames; }

// The 0.1 keeps the logarithm finite: a peak of 0 gives about -110 dB, still above the -200 of a
// hold that was never raised. kClippedPeak (66000) gives about +6 dB.
float PeakToDb(int32_t peak) { return static_cast<float>(20.0 * std::log10((peak + 0.1) / 32767.0)); }

float GetDbHold(int channel) {
    if (channel < 0 || channel >= static_cast<int>(g_dbHolds.size())) return kNoLevel;
    return g_dbHolds[channel].load(std::memory_order_relaxed);
}

void ResetDbHolds() {
    for (auto& hold : g_dbHolds) hold = kNoLevel;
}

void MeasureBufferPeaks(PlayUnit* pu, const void* samples, int32_t offset, int32_t frames, int32_t* holdLeft,
                        int32_t* holdRight, int32_t meterCode, int64_t positionBack, double speed) {
    if (samples == nullptr || frames < 5) return;
    const int format = GetInternalSampleFormat();
    if (format != kInternalFormatFloat && format != kInternalFormat16Bit) return;
    if (speed == 0.0 || IsExportRunning() || !IsMeteredPlayUnit(pu)) {
        // No block's position is queued (a mixdown, a stopped unit): the holds
        // take the peaks of the whole buffer, which are the largest of its blocks'.
        int32_t left = 0;
        int32_t right = 0;
        BlockPeaks(samples, format, offset, frames, left, right);
        if (holdLeft != nullptr) *holdLeft = std::max(*holdLeft, left);
        if (holdRight != nullptr) *holdRight = std::max(*holdRight, right);
        return;
    }
    const int blocks = frames > 256 ? 16 : 1;
    const int32_t block = frames / blocks;
    // Kept as a double so that the fractions of a block's step at odd speeds add up instead of
    // being cut off per block; only the queued value is truncated.
    double position = static_cast<double>((pu != nullptr ? pu->pu_MixedSamples : 0) - positionBack);
    // 1000 frames make 16 blocks of 62, the last one taking 70.
    for (int b = 0; b < blocks; ++b) {
        // The last block takes what the division left over.
        const int32_t n = b + 1 == blocks ? frames - block * b : block;
        int32_t left = 0;
        int32_t right = 0;
        BlockPeaks(samples, format, int64_t{offset} + int64_t{block} * b, n, left, right);
        if (holdLeft != nullptr) *holdLeft = std::max(*holdLeft, left);
        if (holdRight != nullptr) *holdRight = std::max(*holdRight, right);
        if (speed != 0.0) {
            // Advanced before queueing, so an entry carries the position of its block's end. At
            // speed 2 a block of 62 frames moves it by 31; the absolute value makes reverse play
            // move forward too.
            position += n / std::fabs(speed);
            QueuePeakPosition(pu, static_cast<int64_t>(position), left, right, meterCode);
        }
    }
}

bool MeasurePeaksWhileAdding16(PlayUnit* pu, const int16_t* samples, int16_t* target, int32_t frames,
                               int32_t* holdLeft, int32_t* holdRight, double speed) {
    if (samples == nullptr || target == nullptr || frames < 5 || GetInternalSampleFormat() != kInternalFormat16Bit)
        return false;
    // The combined pass yields a single peak pair for the whole buffer, while a metered unit needs
    // one entry per block. Nothing has been added to `target` yet, so the caller must do both
    // steps itself on false.
    if (speed != 0.0 && !IsExportRunning() && IsMeteredPlayUnit(pu)) return false;
    int32_t left = 0;
    int32_t right = 0;
    uint32_t clips[2] = {0, 0};
    vidcraft::audio::kernels::vector::AddStereo16WithPeaks(samples, target, static_cast<size_t>(frames), &left,
                                                           &right, clips);
    // These counts feed the clip check that ProcessMasterChannel makes when it meters.
    SampleKernels16::AddClipCounts(clips[0], clips[1]);
    if (holdLeft != nullptr) *holdLeft = std::max(*holdLeft, left);
    if (holdRight != nullptr) *holdRight = std::max(*holdRight, right);
    return true;
}

int ProcessMasterChannel(PlayUnit* pu, void* buffer, void* second, int32_t frames, int32_t meterIndex,
                         uint32_t flags, double speed) {
    if (!IsMeteredPlayUnit(pu) || pu->pu_Channels > 2 || buffer == nullptr) return 1;
    ProjektInfo* pi = pu->pu_Project;
    MixerChannelRecord* master = GetMasterChannelRecord(pi, 0);
    if (master == nullptr) return 1;
    const int format = GetInternalSampleFormat();
    const auto silent = [&] {
        return IsStretchSilent(buffer, format, frames) && (second == nullptr || IsStretchSilent(second, format, frames));
    };
    // Must come before the processing: a silent bit left from the previous buffer would otherwise
    // skip the master channel for a buffer that has sound again.
    if ((flags & kMasterPassSilence) != 0 && (pu->pu_Flags & kPlayUnitSilent) != 0 && !silent())
        pu->pu_Flags &= ~kPlayUnitSilent;
    if ((pu->pu_Flags & kPlayUnitSilent) == 0) {
        // Only the converter and gain bits go on to the processing; flags of 62 become 12.
        const uint32_t pass = flags & (kMasterPassConverter | kMasterPassGains);
        if (format == kInternalFormatFloat)
            ProcessMasterChannelFloat(pi, static_cast<float*>(buffer), frames, pass);
        else if (format == kInternalFormat16Bit)
            ProcessMasterChannel16(pi, static_cast<int16_t*>(buffer), frames, pass);
    }
    // Judged again on the processed samples, since the master pass may have changed them. The bit
    // then holds for the next buffer.
    if ((flags & kMasterPassSilence) != 0 && (pu->pu_Flags & kPlayUnitSilent) == 0 && silent())
        pu->pu_Flags |= kPlayUnitSilent;
    if ((flags & kMasterPassMeters) == 0 || meterIndex < 0 || meterIndex >= kMeterIndexCount) return 1;

    const SampleKernels16::ClipCounts clips = SampleKernels16::GetClipCounts();
    int32_t& slotLeft = master->mcr_Peaks[0][meterIndex];
    int32_t& slotRight = master->mcr_Peaks[1][meterIndex];
    // With both sides clipped the slots are settled, so the samples are not measured.
    if (clips.left != 0 && clips.right != 0) {
        slotLeft = kClippedPeak;
        slotRight = kClippedPeak;
        QueuePeakPosition(pu, pu->pu_MixedSamples, kClippedPeak, kClippedPeak, kMasterMeterCode);
        return 1;
    }
    // The clip entry is stamped with the buffer's start, ahead of the block entries that
    // MeasureBufferPeaks queues next. The side that did not clip is sent as 0.
    if (clips.left != 0 || clips.right != 0)
        QueuePeakPosition(pu, pu->pu_MixedSamples, clips.left != 0 ? kClippedPeak : 0,
                          clips.right != 0 ? kClippedPeak : 0, kMasterMeterCode);
    // Cleared first because MeasureBufferPeaks only raises its holds; otherwise the previous
    // buffer's peak would remain.
    slotLeft = 0;
    slotRight = 0;
    MeasureBufferPeaks(pu, buffer, 0, frames, &slotLeft, &slotRight, kMasterMeterCode, 0, speed);
    // Set after measuring, since saturated 16-bit samples measure at most 32768 and would not show
    // that clipping happened.
    if (clips.left != 0) slotLeft = kClippedPeak;
    if (clips.right != 0) slotRight = kClippedPeak;
    RaiseDbHold(0, slotLeft);
    RaiseDbHold(1, slotRight);
    return 1;
}

namespace {

// The block peaks of output channel c (peakOf(first frame, frames)) raise the
// master's slot and the channel's dB hold; positions are queued per block.
template <class PeakOf>
void RaiseChannelSlot(PlayUnit* pu, int32_t& slot, int32_t c, int32_t frames, double speed, PeakOf peakOf) {
    // The same block split and position steps as in MeasureBufferPeaks, so channel entries line up
    // with stereo ones.
    const int blocks = frames > 256 ? 16 : 1;
    const int32_t block = frames / blocks;
    double position = static_cast<double>(pu->pu_MixedSamples);
    for (int b = 0; b < blocks; ++b) {
        const int32_t n = b + 1 == blocks ? frames - block * b : block;
        const int32_t peak = peakOf(int64_t{block} * b, n);
        slot = std::max(slot, peak);
        if (speed != 0.0) {
            position += n / std::fabs(speed);
            QueuePeakPosition(pu, static_cast<int64_t>(position), peak, 0, ChannelMeterCode(c));
        }
    }
    // Uses the slot rather than the last block's peak, so the hold sees the loudest block,
    // including whatever the slot held on entry.
    RaiseDbHold(c, slot);
}

}  // namespace

void MeasureChannelPeaks(PlayUnit* pu, const ChannelBufferSet* set, int32_t channels, int32_t frames,
                         int32_t meterIndex, double speed) {
    if (pu == nullptr || set == nullptr || frames < 5 || meterIndex < 0 || meterIndex >= kMeterIndexCount) return;
    MixerChannelRecord* master = GetMasterChannelRecord(pu->pu_Project, 0);
    if (master == nullptr) return;
    for (int32_t c = 0; c < std::min(channels, kMasterMeterChannels); ++c) {
        const auto* data = static_cast<const float*>(GetChannel(set, c));
        int32_t& slot = master->mcr_Peaks[c][meterIndex];
        // Reset before the null test, so a channel without a buffer shows 0 instead of its
        // previous level.
        slot = 0;
        if (data == nullptr) continue;
        RaiseChannelSlot(pu, slot, c, frames, speed,
                         [data](int64_t first, int32_t n) { return FloatPeak(data + first, n, 1); });
    }
}

void MeasureInterleavedChannelPeaks(PlayUnit* pu, const void* samples, int32_t channels, int32_t frames,
                                    int32_t meterIndex, double speed) {
    if (pu == nullptr || samples == nullptr || frames < 5 || meterIndex < 0 || meterIndex >= kMeterIndexCount)
        return;
    MixerChannelRecord* master = GetMasterChannelRecord(pu->pu_Project, 0);
    const int format = GetInternalSampleFormat();
    if (master == nullptr || (format != kInternalFormatFloat && format != kInternalFormat16Bit)) return;
    for (int32_t c = 0; c < std::min(channels, kMasterMeterChannels); ++c) {
        // The slot is not cleared here: a later piece of the same output buffer must not erase the
        // peak of an earlier one.
        RaiseChannelSlot(pu, master->mcr_Peaks[c][meterIndex], c, frames, speed, [&](int64_t first, int32_t n) {
            if (format == kInternalFormatFloat)
                return FloatPeak(static_cast<const float*>(samples) + first * channels + c, n, channels);
            const int16_t* s = static_cast<const int16_t*>(samples) + first * channels + c;
            int32_t peak = 0;
            // Widened to 32 bits before the absolute value, so -32768 gives 32768 instead of
            // overflowing. The stride of `channels` steps over the other channels' samples.
            for (int32_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int32_t{s[int64_t{i} * channels]}));
            return peak;
        });
    }
}
