/*
 * Checks the 16-bit, 24-bit and float sample kernels in two ways: against short hand-worked
 * buffers, and against plain scalar loops fed with the same seeded noise. The comparison tests run
 * inside ForEachInstructionSet, start a "got" and a "want" buffer from identical contents, pass
 * one to the kernel and the other to the plain loop, and demand exact equality. Clip counts are
 * checked along with the samples. The SampleKernels16 functions report clips through shared
 * counters, so a test resets these before the calls it measures, while the vector kernels add to
 * an array the caller passes in. Resampling keeps its position in a ResampleState, which must
 * travel from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/kernels/sample_kernels16_vector.h"
#include "platform/pixels/vector_kernels.h"

namespace sample_kernels16_test {

namespace sk = SampleKernels16;

using Samples = std::vector<int16_t>;

// The seed alone fixes the samples, so a failing case can be repeated. The cast keeps the low 16
// bits of each draw, which spreads the values over the full range from -32768 to 32767.
Samples Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Samples v(n);
    for (auto& s : v) s = static_cast<int16_t>(rng());
    return v;
}

// The plain saturating loop the mixers are held against: per channel
// (s >> shift) × gain >> 15 (32768 unity), written or added with clamping.
void PlainPan(const int16_t* src, bool mono, int16_t* dst, int frames, int shift, int32_t gainL, int32_t gainR,
              bool copy, sk::ClipCounts& clips) {
    // The caller's clip counts are added to and not cleared here, so they must start at zero for a
    // comparison with a single kernel call.
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            // A 32-bit value may not be shifted by 32 or more, hence the cap at 31. At that shift
            // a sample becomes 0, or -1 if it was negative.
            const int32_t s = (mono ? src[f] : src[2 * f + c]) >> std::min(shift, 31);
            const int32_t g = c == 0 ? gainL : gainR;
            // The right shift rounds down, not toward zero: -1001 at gain 16384 is -500.5 and
            // becomes -501. The kernels must round the same way to match.
            const auto x = static_cast<int32_t>((int64_t{s} * g) >> 15);
            // The sum is kept in 32 bits so that it can pass the 16-bit range and be noticed:
            // 30000 + 10000 is 40000 here, and is clamped only afterwards.
            int32_t v = copy ? x : dst[2 * f + c] + x;
            if (v > 32767 || v < -32768) {
                v = std::clamp(v, -32768, 32767);
                ++(c == 0 ? clips.left : clips.right);
            }
            // Written back even when the gain is 0, so copy mode silences a channel while add mode
            // leaves its value as it was.
            dst[2 * f + c] = static_cast<int16_t>(v);
        }
    }
}

struct Signal {
    Samples src;
    Samples dst;
};

// --- Every primitive, count 0 and below ----------------------------------------

TEST(SampleKernels16, CountsOfZeroOrLessChangeNothing) {
    // Loud enough that one stray add onto the 30000 in the destination would reach 42000, clip,
    // and show up both in the samples and in the counters.
    const Samples src(64, 12000);
    const std::vector<float> fsrc(64, 0.5f);
    using Run = std::function<void(int16_t*, float*, int)>;
    // Each entry takes both destinations and ignores the one it has no use for, so one loop can
    // drive the integer and the float kernels. For the entries that take sample counts, n * 2 + (n
    // == 0) turns 0 into 1, -1 into -2 and -64 into -128.
    const std::vector<std::pair<const char*, Run>> all = {
        {"MixStereo16", [&](int16_t* d, float*, int n) { sk::MixStereo16(src.data(), d, n, 0, false); }},
        {"MixStereo16ScaleLeft", [&](int16_t* d, float*, int n) { sk::MixStereo16ScaleLeft(src.data(), d, n, 9000, 0, false); }},
        {"MixStereo16ScaleRight", [&](int16_t* d, float*, int n) { sk::MixStereo16ScaleRight(src.data(), d, n, 9000, 0, false); }},
        {"MixStereo16RampLeft", [&](int16_t* d, float*, int n) { sk::MixStereo16RampLeft(src.data(), d, n, 0, 32768, 0, false); }},
        {"MixStereo16RampRight", [&](int16_t* d, float*, int n) { sk::MixStereo16RampRight(src.data(), d, n, 0, 32768, 0, false); }},
        {"MonoToStereo16", [&](int16_t* d, float*, int n) { sk::MonoToStereo16(src.data(), d, n, 0, true); }},
        {"MonoToOneChannel16", [&](int16_t* d, float*, int n) { sk::MonoToOneChannel16(src.data(), d, n, true, 0, true); }},
        {"MonoToStereo16ScaleLeft", [&](int16_t* d, float*, int n) { sk::MonoToStereo16ScaleLeft(src.data(), d, n, 9, 0, false); }},
        {"MonoToStereo16ScaleRight", [&](int16_t* d, float*, int n) { sk::MonoToStereo16ScaleRight(src.data(), d, n, 9, 0, false); }},
        {"MonoToStereo16RampLeft", [&](int16_t* d, float*, int n) { sk::MonoToStereo16RampLeft(src.data(), d, n, 0, 9, 0, false); }},
        {"MonoToStereo16RampRight", [&](int16_t* d, float*, int n) { sk::MonoToStereo16RampRight(src.data(), d, n, 0, 9, 0, false); }},
        // The dispatchers take sample counts: 1 is less than a frame.
        {"MixStereo16Pan", [&](int16_t* d, float*, int n) { sk::MixStereo16Pan(src.data(), d, n * 2 + (n == 0), 100, 0, false); }},
        {"MonoToStereo16Pan", [&](int16_t* d, float*, int n) { sk::MonoToStereo16Pan(src.data(), d, n * 2 + (n == 0), -100, 0, false); }},
        {"ScaleSamples16", [&](int16_t* d, float*, int n) { sk::ScaleSamples16(d, n, 0x30000); }},
        {"ApplyGainRamp16", [&](int16_t* d, float*, int n) { sk::ApplyGainRamp16(d, n, 0x30000, 0x10000); }},
        {"ApplyGainRamp16Scaled", [&](int16_t* d, float*, int n) { sk::ApplyGainRamp16Scaled(d, n, 1, 2, 3); }},
        {"Resample16", [&](int16_t* d, float*, int n) {
             sk::ResampleState st;
             // The return value is the number of source frames consumed, so it has to be 0 when
             // nothing is produced, for negative counts too.
             EXPECT_EQ(sk::Resample16(st, d, src.data(), n, 1.0, 2), 0);
         }},
        {"Resample24", [&](int16_t* d, float*, int n) {
             sk::ResampleState st;
             EXPECT_EQ(sk::Resample24(st, reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(src.data()), n, 1.0, 2), 0);
         }},
        {"MixStereoFloat", [&](int16_t*, float* d, int n) { sk::MixStereoFloat(fsrc.data(), d, n, false); }},
        {"MixStereoFloatPan", [&](int16_t*, float* d, int n) { sk::MixStereoFloatPan(fsrc.data(), d, n * 2 + (n == 0), 7, false); }},
        {"MonoFloatToStereoPan", [&](int16_t*, float* d, int n) { sk::MonoFloatToStereoPan(fsrc.data(), d, n * 2 + (n == 0), -7); }},
        {"MonoFloatToStereo", [&](int16_t*, float* d, int n) { sk::MonoFloatToStereo(fsrc.data(), d, n); }},
        {"MonoFloatToOneChannel", [&](int16_t*, float* d, int n) { sk::MonoFloatToOneChannel(fsrc.data(), d, n, false); }},
        {"MonoFloatToStereoScaleLeft", [&](int16_t*, float* d, int n) { sk::MonoFloatToStereoScaleLeft(fsrc.data(), d, n, 5); }},
    };
    for (const auto& [name, run] : all) {
        for (int count : {0, -1, -64}) {
            // Fresh buffers for each count, so a stray write is reported under the name and count
            // that caused it.
            Samples dst(64, 30000);
            std::vector<float> fdst(64, 0.75f);
            sk::ResetClipCounts();
            run(dst.data(), fdst.data(), count);
            EXPECT_EQ(dst, Samples(64, 30000)) << name << " count " << count;
            EXPECT_EQ(fdst, std::vector<float>(64, 0.75f)) << name << " count " << count;
            // Adding the two sides is enough here because the counts are unsigned: the sum of such
            // small numbers is 0 only if both are.
            EXPECT_EQ(sk::GetClipCounts().left + sk::GetClipCounts().right, 0u) << name << " count " << count;
        }
    }
}

// --- Every add path saturates and counts ------------------------------------------------

TEST(SampleKernels16, EveryAddPathSaturatesAndCountsClipsOnItsChannel) {
    // Three frames: each channel pushed over the top, under the bottom, or not at all.
    const Samples stereo = {20000, -20000, -20000, 20000, 100, -100};
    // The mono source meets opposite signs in the two destination channels: in frame 0 the left
    // reaches 40000 and clips, while the right goes from -20000 to 0. A clip must therefore be
    // charged to the left alone.
    const Samples mono = {20000, -20000, 100};
    // Frame 0 pushes left up and right down, frame 1 does the reverse, and frame 2 starts from
    // silence. Adding the stereo source gives 40000 and -40000, then -40000 and 40000, which makes
    // two clips per channel.
    const Samples start = {20000, -20000, -20000, 20000, 0, 0};
    struct Row {
        const char* name;
        std::function<void(int16_t*)> run;
        Samples expected;
        uint32_t left, right;
    };
    // Scale rows use gain 32768 and ramp rows use 32768 at both ends, so they must give the same
    // result as the plain add. In the one-sided rows the other channel keeps its starting values,
    // for example -20000, 20000, 0 on the right for "left".
    const std::vector<Row> rows = {
        {"MixStereo16", [&](int16_t* d) { sk::MixStereo16(stereo.data(), d, 3, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MixStereo16ScaleLeft unity", [&](int16_t* d) { sk::MixStereo16ScaleLeft(stereo.data(), d, 3, 32768, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MixStereo16ScaleRight unity", [&](int16_t* d) { sk::MixStereo16ScaleRight(stereo.data(), d, 3, 32768, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MixStereo16RampLeft flat", [&](int16_t* d) { sk::MixStereo16RampLeft(stereo.data(), d, 3, 32768, 32768, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MixStereo16RampRight flat", [&](int16_t* d) { sk::MixStereo16RampRight(stereo.data(), d, 3, 32768, 32768, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MonoToStereo16", [&](int16_t* d) { sk::MonoToStereo16(mono.data(), d, 3, 0, false); },
         {32767, 0, -32768, 0, 100, 100}, 2, 0},
        {"MonoToOneChannel16 left", [&](int16_t* d) { sk::MonoToOneChannel16(mono.data(), d, 3, false, 0, false); },
         {32767, -20000, -32768, 20000, 100, 0}, 2, 0},
        {"MonoToOneChannel16 right", [&](int16_t* d) { sk::MonoToOneChannel16(mono.data(), d, 3, true, 0, false); },
         {20000, 0, -20000, 0, 0, 100}, 0, 0},
        {"MonoToStereo16ScaleLeft unity", [&](int16_t* d) { sk::MonoToStereo16ScaleLeft(mono.data(), d, 3, 32768, 0, false); },
         {32767, 0, -32768, 0, 100, 100}, 2, 0},
        {"MonoToStereo16ScaleRight unity", [&](int16_t* d) { sk::MonoToStereo16ScaleRight(mono.data(), d, 3, 32768, 0, false); },
         {32767, 0, -32768, 0, 100, 100}, 2, 0},
        {"MonoToStereo16RampLeft flat", [&](int16_t* d) { sk::MonoToStereo16RampLeft(mono.data(), d, 3, 32768, 32768, 0, false); },
         {32767, 0, -32768, 0, 100, 100}, 2, 0},
        {"MonoToStereo16RampRight flat", [&](int16_t* d) { sk::MonoToStereo16RampRight(mono.data(), d, 3, 32768, 32768, 0, false); },
         {32767, 0, -32768, 0, 100, 100}, 2, 0},
        {"MixStereo16Pan centre", [&](int16_t* d) { sk::MixStereo16Pan(stereo.data(), d, 6, 0, 0, false); },
         {32767, -32768, -32768, 32767, 100, -100}, 2, 2},
        {"MonoToStereo16Pan far right", [&](int16_t* d) { sk::MonoToStereo16Pan(mono.data(), d, 6, 32767, 0, false); },
         {20000, 0, -20000, 0, 0, 100}, 0, 0},
    };
    for (const Row& row : rows) {
        // Each row adds onto its own copy of the start values; without it the clips of one row
        // would carry over into the next.
        Samples dst = start;
        sk::ResetClipCounts();
        row.run(dst.data());
        EXPECT_EQ(dst, row.expected) << row.name;
        // The sides are compared separately, since a kernel that charged a clip to the wrong
        // channel would still have the right total.
        EXPECT_EQ(sk::GetClipCounts().left, row.left) << row.name;
        EXPECT_EQ(sk::GetClipCounts().right, row.right) << row.name;
    }
}

// --- Pan, gain, shift and ramps: values ---------------------------------------------------

TEST(SampleKernels16, PanValuesRouteAndAttenuateTheRightChannel) {
    // The odd negative sample -1001 is there for the rounding: halved it must give -501, and
    // shifted right by 2 it must give -251.
    const Samples stereo = {1000, 1000, -1001, 2000};
    const Samples mono = {1000, -1001};
    struct Row {
        const char* name;
        bool mono;
        int32_t pan;
        int shift;
        Samples expected;  // copy mode
    };
    // Pan weakens only the side it moves away from: -16384 leaves left at full and gives right
    // 32768 - 16384 = 16384, so 2000 becomes 1000. At -32767 the right gain is 1, which turns 1000
    // into 0 but -1001 into -1. Mono at 32767 leaves the left at exactly 0, although 32768 - 32767
    // would still be a gain of 1.
    const std::vector<Row> rows = {
        {"stereo centre", false, 0, 0, {1000, 1000, -1001, 2000}},
        {"stereo half left", false, -16384, 0, {1000, 500, -1001, 1000}},
        {"stereo half right", false, 16384, 0, {500, 1000, -501, 2000}},
        {"stereo hard left", false, -32768, 0, {1000, 0, -1001, 0}},
        {"stereo shift 2", false, 0, 2, {250, 250, -251, 500}},
        {"stereo shift 31", false, 0, 31, {0, 0, -1, 0}},
        {"mono centre", true, 0, 0, {1000, 1000, -1001, -1001}},
        {"mono hard left", true, -32768, 0, {1000, 0, -1001, 0}},
        {"mono hard right", true, 32767, 0, {0, 1000, 0, -1001}},
        {"mono half right", true, 16384, 0, {500, 1000, -501, -1001}},
        {"mono nearly left", true, -32767, 0, {1000, 0, -1001, -1}},
    };
    for (const Row& row : rows) {
        // The filler 7777 shows whether copy mode writes both channels: a silenced side must come
        // out as 0, not keep the filler.
        Samples dst(4, 7777);
        if (row.mono) {
            sk::MonoToStereo16Pan(mono.data(), dst.data(), 4, row.pan, row.shift, true);
        } else {
            sk::MixStereo16Pan(stereo.data(), dst.data(), 4, row.pan, row.shift, true);
        }
        EXPECT_EQ(dst, row.expected) << row.name;
    }
    // Adding to one side leaves the other channel as it was.
    Samples dst = {5, 6, 7, 8};
    // The left gets 5 + 1000 = 1005 and 7 - 1001 = -994. At this pan the right has gain 0, so 6
    // and 8 stay.
    sk::MonoToStereo16Pan(mono.data(), dst.data(), 4, -32768, 0, false);
    EXPECT_EQ(dst, (Samples{1005, 6, -994, 8}));
}

TEST(SampleKernels16, RampsReachFullScaleAndMatchTheirConstantGainWhenFlat) {
    // 0 → 32768 over 4 frames: gains 0, 1/4, 1/2, 3/4 of full (the end is reached by the next block).
    const Samples mono = {8000, 8000, 8000, 8000};
    Samples dst(8, 0);
    // The count is in frames here, unlike the Pan functions, which take samples. Only the right
    // channel is ramped; the left is copied at full level.
    sk::MonoToStereo16RampRight(mono.data(), dst.data(), 4, 0, 32768, 0, true);
    EXPECT_EQ(dst, (Samples{8000, 0, 8000, 2000, 8000, 4000, 8000, 6000}));
    // Falling from unity: 32768 is a gain of its own, not -32768.
    sk::MonoToStereo16RampLeft(mono.data(), dst.data(), 4, 32768, 0, 0, true);
    EXPECT_EQ(dst, (Samples{8000, 8000, 6000, 8000, 4000, 8000, 2000, 8000}));

    // 37 is no multiple of 4, 8 or 16, so a kernel that works in blocks of these sizes has a
    // remainder to handle as well.
    const Samples src = Noise(2 * 37, 5);
    // 32767 and 32768 are both tried because they are different gains: full scale is 32768, and it
    // does not fit in a signed 16-bit value.
    for (int32_t gain : {0, 1, 12345, 32767, 32768}) {
        Samples ramp(src.size(), 3), scale(src.size(), 3);
        // Both buffers start from 3 and are added to here; the second pair of calls runs in copy
        // mode and replaces that result, so one pair of buffers serves both checks.
        sk::MixStereo16RampLeft(src.data(), ramp.data(), 37, gain, gain, 1, false);
        sk::MixStereo16ScaleLeft(src.data(), scale.data(), 37, gain, 1, false);
        EXPECT_EQ(ramp, scale) << gain;
        sk::MixStereo16RampRight(src.data(), ramp.data(), 37, gain, gain, 0, true);
        sk::MixStereo16ScaleRight(src.data(), scale.data(), 37, gain, 0, true);
        EXPECT_EQ(ramp, scale) << gain;
    }
}

// --- The vector path against the plain loop ------------------------------------------------

TEST(SampleKernels16, PanMixersMatchThePlainSaturatingLoopOnEveryInstructionSet) {
    // The generator is seeded inside the callback, so each instruction set meets the same sequence
    // of sources, pans and shifts, and a difference between sets points at the kernel.
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(17);
        // Lengths just below, at and just above 8, 16 and 32 frames, so that whole blocks,
        // leftovers and inputs too short for a block all occur.
        for (int frames : {1, 3, 7, 8, 15, 16, 17, 31, 33, 64, 100}) {
            for (int round = 0; round < 6; ++round) {
                // Odd rounds are mono and even ones stereo. Copy mode is used in round 4 alone, a
                // stereo round; the others add, which is where clipping happens.
                const bool mono = round % 2 == 1;
                const bool copy = round == 4;
                const int shift = static_cast<int>(rng() % 3);
                // The result covers the whole pan range, -32768 to 32767. The subtraction comes
                // after the cast because in unsigned arithmetic it would wrap.
                const auto pan = static_cast<int32_t>(rng() % 65536) - 32768;
                // One sample more than the frames need, since reading starts at index 1. A mono
                // round uses only the first half of what remains.
                const Samples src = Noise(2 * static_cast<size_t>(frames) + 1, rng());
                // Loud destinations, so that the adds clip often.
                const Samples start = Noise(2 * static_cast<size_t>(frames), rng());
                Samples got = start, want = start;
                // An odd start address for the source checks unaligned loads.
                const int16_t* s = src.data() + 1;
                sk::ResetClipCounts();
                if (mono) {
                    // Both dispatchers take the number of destination samples, so the frame count
                    // is doubled for the mono source too.
                    sk::MonoToStereo16Pan(s, got.data(), 2 * frames, pan, shift, copy);
                } else {
                    sk::MixStereo16Pan(s, got.data(), 2 * frames, pan, shift, copy);
                }
                // At pan 8192 the left gets 32768 - 8192 = 24576 and the right stays at 32768; at
                // pan -8192 it is the other way round.
                const int32_t gl = pan > 0 ? 32768 - pan : 32768, gr = pan < 0 ? pan + 32768 : 32768;
                sk::ClipCounts clips;
                // At the ends a mono source goes wholly to one side. Pan 32767 would otherwise
                // leave a left gain of 1, which adds -1 for each negative sample, so the reference
                // sets that gain to 0. A stereo source keeps the ordinary formula.
                const bool oneSide = mono && (pan == 32767 || pan == -32768);
                PlainPan(s, mono, want.data(), frames, shift, oneSide ? (pan > 0 ? 0 : 32768) : gl,
                         oneSide ? (pan > 0 ? 32768 : 0) : gr, copy, clips);
                const std::string what = std::string(set) + " frames " + std::to_string(frames) + " round " +
                                         std::to_string(round) + " pan " + std::to_string(pan);
                EXPECT_EQ(got, want) << what;
                EXPECT_EQ(sk::GetClipCounts().left, clips.left) << what;
                EXPECT_EQ(sk::GetClipCounts().right, clips.right) << what;
            }
        }
    });
}

// Compares two things with scalar loops: gain ramps on one channel of a mix, and in-place scaling
// by a 16.16 gain. The ramp reference recomputes the gain from the frame number, so any drift in a
// kernel that accumulates it would show.
TEST(SampleKernels16, RampsAndScalingMatchThePlainLoopOnEveryInstructionSet) {
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(29);
        for (int frames : {1, 3, 4, 5, 8, 9, 16, 17, 33, 100}) {
            for (int round = 0; round < 8; ++round) {
                // The three bits of the round number give the eight combinations of mono or stereo
                // source, left or right ramp, and add or copy.
                const bool mono = (round & 1) != 0, right = (round & 2) != 0, copy = (round & 4) != 0;
                const int shift = static_cast<int>(rng() % 2);
                // The ends, unity included, and anything between.
                const int32_t ends[] = {0, 32768, static_cast<int32_t>(rng() % 32769)};
                // The two ends are drawn independently, so rising, falling and flat ramps all can
                // occur, including one that stays at 0 or at full scale.
                const int32_t start = ends[rng() % 3], end = ends[rng() % 3];
                const Samples src = Noise(2 * static_cast<size_t>(frames), rng());
                const Samples begin = Noise(2 * static_cast<size_t>(frames), rng());
                Samples got = begin, want = begin;
                sk::ResetClipCounts();
                if (mono) {
                    (right ? sk::MonoToStereo16RampRight : sk::MonoToStereo16RampLeft)(src.data(), got.data(), frames,
                                                                                       start, end, shift, copy);
                } else {
                    (right ? sk::MixStereo16RampRight : sk::MixStereo16RampLeft)(src.data(), got.data(), frames, start,
                                                                                 end, shift, copy);
                }
                // The plain loop: a 64-bit gain word and a 64-bit product.
                sk::ClipCounts clips;
                // The gain is held with 16 extra fraction bits. Full scale is then 32768 << 16 =
                // 2^31, one more than a signed 32-bit value can hold, hence the 64-bit type. The
                // division truncates toward zero, and the kernel's step must agree or long ramps
                // would part from it.
                const int64_t step = ((int64_t{end} << 16) - (int64_t{start} << 16)) / frames;
                for (int f = 0; f < frames; ++f) {
                    // The last frame stops one step short of the end gain: from 0 to 32768 over 4
                    // frames the gains are 0, 8192, 16384 and 24576.
                    const int64_t word = (int64_t{start} << 16) + step * f;
                    for (int c = 0; c < 2; ++c) {
                        int32_t v = (mono ? src[f] : src[2 * f + c]) >> shift;
                        // Only the ramped channel is multiplied. The shift of 31 removes the 15
                        // bits of the gain and the 16 extra ones: 8000 × 2^29 >> 31 = 2000, a
                        // quarter. The sample shift has been applied before this, and that order
                        // affects the rounding.
                        if (c == (right ? 1 : 0)) v = static_cast<int32_t>((int64_t{v} * word) >> 31);
                        int32_t sum = copy ? v : want[2 * f + c] + v;
                        // Counted on the unclamped sum, as the clamped value no longer tells
                        // whether anything was cut off.
                        if (sum > 32767 || sum < -32768) ++(c == 0 ? clips.left : clips.right);
                        want[2 * f + c] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
                    }
                }
                const std::string what = std::string(set) + " frames " + std::to_string(frames) + " round " +
                                         std::to_string(round) + " ramp " + std::to_string(start) + ".." +
                                         std::to_string(end);
                EXPECT_EQ(got, want) << what;
                EXPECT_EQ(sk::GetClipCounts().left, clips.left) << what;
                EXPECT_EQ(sk::GetClipCounts().right, clips.right) << what;
            }
            // In-place scaling at gains up to the extremes of 16.16, from either channel.
            for (int32_t gain : {0, 0x10000, 0x18000, 0x7FFFFFFF, INT32_MIN, static_cast<int32_t>(rng())}) {
                // The extra sample leaves room for the run that starts at offset 1 and still
                // covers 2 × frames values.
                Samples buffer = Noise(2 * static_cast<size_t>(frames) + 1, rng());
                // Starting at index 1 swaps the channel on which the first sample is counted, and
                // makes the first sample sit off a 4-byte boundary if index 0 is on one.
                for (int offset : {0, 1}) {
                    Samples got = buffer, want = buffer;
                    uint32_t plain[2] = {0, 0};
                    for (int i = offset; i < 2 * frames + offset; ++i) {
                        const int64_t v = (int64_t{want[static_cast<size_t>(i)]} * gain) >> 16;
                        // The channel comes from the address, not from the index: an address
                        // divisible by 4 is left, one that is 2 above that is right. Stereo frames
                        // are expected to start on 4-byte boundaries.
                        const auto channel = (reinterpret_cast<uintptr_t>(want.data() + i) >> 1) & 1;
                        if (v > 32767 || v < -32768) ++plain[channel];
                        // The clamp works on the 64-bit value; narrowing first could wrap a huge
                        // product back into range and hide the overflow.
                        want[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
                    }
                    sk::ResetClipCounts();
                    sk::ScaleSamples16(got.data() + offset, 2 * frames, gain);
                    // Both buffers have the same alignment modulo 4, so the channels agree.
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(got.data()) % 4, reinterpret_cast<uintptr_t>(want.data()) % 4);
                    const std::string what = std::string(set) + " frames " + std::to_string(frames) + " gain " +
                                             std::to_string(gain) + " offset " + std::to_string(offset);
                    // The whole buffers are compared, so this also shows that the one sample
                    // outside the scaled range, at the front or at the back, was left alone.
                    EXPECT_EQ(got, want) << what;
                    EXPECT_EQ(sk::GetClipCounts().left, plain[0]) << what;
                    EXPECT_EQ(sk::GetClipCounts().right, plain[1]) << what;
                }
            }
        }
    });
}

// --- In-place gains -------------------------------------------------------------------------

TEST(SampleKernels16, GainRampsAndScaling) {
    // The identity ramp leaves every sample as it is.
    const Samples noise = Noise(101, 9);
    // An odd number of samples, so that the ramp cannot be handled in pairs or larger blocks
    // alone.
    Samples same = noise;
    sk::ResetClipCounts();
    sk::ApplyGainRamp16(same.data(), 101, 0x10000, 0x10000);
    EXPECT_EQ(same, noise);

    // Rising 0 → 1 over 4 samples, falling 1 → 0.
    Samples up(4, 1000);
    // The step is 0x10000 / 4 = 0x4000 per sample, giving gains 0, 1/4, 1/2 and 3/4. As in the
    // mixers, the end gain itself is not applied.
    sk::ApplyGainRamp16(up.data(), 4, 0, 0x10000);
    EXPECT_EQ(up, (Samples{0, 250, 500, 750}));
    Samples down(4, 1000);
    sk::ApplyGainRamp16(down.data(), 4, 0x10000, 0);
    EXPECT_EQ(down, (Samples{1000, 750, 500, 250}));
    // A step with a fraction: 0 → 1 over 3 samples keeps the remainder (0, 1/3, 2/3).
    Samples third(3, 3000);
    sk::ApplyGainRamp16(third.data(), 3, 0, 0x10000);
    // The results round down: a third of 0x10000 is 21845, and 3000 × 21845 >> 16 = 999; two
    // thirds is 43690 and gives 1999.
    EXPECT_EQ(third, (Samples{0, 999, 1999}));
    EXPECT_EQ(sk::GetClipCounts().left, 0u);

    // Gain 2 falling to 1 clips the loud samples and counts each on both counters.
    Samples loud = {20000, -20000, 100, 20000};
    // The gains are 2, 1.75, 1.5 and 1.25, so the samples become 40000, -35000, 150 and 25000 and
    // the first two clip. The counters were still at zero from the reset at the start of the test.
    sk::ApplyGainRamp16(loud.data(), 4, 0x20000, 0x10000);
    EXPECT_EQ(loud, (Samples{32767, -32768, 150, 25000}));
    EXPECT_EQ(sk::GetClipCounts().left, 2u);
    EXPECT_EQ(sk::GetClipCounts().right, 2u);

    // Scaled: scale × start / 16384 → 2 × 0x8000 = 0x10000 at both ends.
    Samples scaled = noise;
    sk::ApplyGainRamp16Scaled(scaled.data(), 101, 0x8000, 0x8000, 32768);
    EXPECT_EQ(scaled, noise);

    // ScaleSamples16 counts on the channel its address tells.
    alignas(4) int16_t frames[6] = {20000, -20000, 20000, 100, -100, -30000};
    sk::ResetClipCounts();
    sk::ScaleSamples16(frames, 6, 0x20000);
    EXPECT_EQ(Samples(frames, frames + 6), (Samples{32767, -32768, 32767, 200, -200, -32768}));
    EXPECT_EQ(sk::GetClipCounts().left, 2u);
    EXPECT_EQ(sk::GetClipCounts().right, 2u);
    sk::ResetClipCounts();
    // The sample at index 1 was clamped to -32768 by the call before, so doubling it clips once
    // more.
    sk::ScaleSamples16(frames + 1, 1, 0x20000);  // an odd position: the right channel
    EXPECT_EQ(sk::GetClipCounts().right, 1u);
    EXPECT_EQ(sk::GetClipCounts().left, 0u);
}

// For the constant gain, unity is 65535 rather than a power of two, so the kernel has to divide
// exactly, not just shift. The parabolic ramp takes a gain, a step and a change of step as
// floating-point values.
TEST(SampleKernels16, ConstantGainAndParabolicRampOfTheTrackMixer) {
    alignas(4) int16_t loud[4] = {30000, -30000, 1000, -1000};
    sk::ResetClipCounts();
    sk::ApplyConstantGain16(loud, 4, 65535);  // unity: untouched
    EXPECT_EQ(Samples(loud, loud + 4), (Samples{30000, -30000, 1000, -1000}));
    // 30000 × 32768 / 65535 is a little over 15000 and -30000 a little below -15000; both drop the
    // fraction toward zero. The buffer keeps this result for the next call.
    sk::ApplyConstantGain16(loud, 4, 32768);
    EXPECT_EQ(Samples(loud, loud + 4), (Samples{15000, -15000, 500, -500}));
    // Works on the halved values: 15000 becomes 45000 and clips, 500 becomes 1500. The product
    // 15000 × 196605 is larger than a signed 32-bit value can hold.
    sk::ApplyConstantGain16(loud, 4, 3 * 65535);  // a boost clips, counted per channel
    EXPECT_EQ(Samples(loud, loud + 4), (Samples{32767, -32768, 1500, -1500}));
    EXPECT_EQ(sk::GetClipCounts().left, 1u);
    EXPECT_EQ(sk::GetClipCounts().right, 1u);

    // Below unity every sample equals s · v / 65535 rounded toward zero.
    Samples every(65536);
    // The gains include both ends of the range below unity and the neighbours of 256 and 32768,
    // where a shortcut for the division by 65535 would be likely to go wrong by one.
    for (int32_t value : {0, 1, 2, 255, 256, 32767, 32768, 40000, 65533, 65534}) {
        // Refilled for each gain because the scaling happens in place.
        for (int32_t i = 0; i < 65536; ++i) every[static_cast<size_t>(i)] = static_cast<int16_t>(i - 32768);
        sk::ApplyConstantGain16(every.data(), 65536, value);
        // Integer division truncates toward zero, so -1 at gain 65534 must give 0, where a right
        // shift would give -1.
        for (int32_t i = 0; i < 65536; ++i)
            ASSERT_EQ(every[static_cast<size_t>(i)], int64_t{i - 32768} * value / 65535) << i << " at " << value;
    }

    // Gain 0, step 0.1 growing by 0.1: gains 0, 0.1, 0.3, 0.6, 1.0.
    Samples fade(5, 10000);
    // After each sample the gain grows by the step and the step by its change, so the steps run
    // 0.1, 0.2, 0.3, 0.4.
    sk::ApplyParabolicRamp16(fade.data(), 5, 0.0, 0.1, 0.1);
    EXPECT_EQ(fade, (Samples{0, 1000, 3000, 6000, 10000}));
    // Without step change it is a linear ramp; a gain past 1 saturates.
    Samples line(3, -20000);
    sk::ResetClipCounts();
    // The gains are 1, 1.5 and 2. Only the last product, -40000, leaves the range, which accounts
    // for the single clip.
    sk::ApplyParabolicRamp16(line.data(), 3, 1.0, 0.5, 0.0);
    EXPECT_EQ(line, (Samples{-20000, -30000, -32768}));
    EXPECT_EQ(sk::GetClipCounts().left + sk::GetClipCounts().right, 1u);
    // With a count of 0 even a gain of 5 must leave the buffer as the previous call made it.
    sk::ApplyParabolicRamp16(line.data(), 0, 5.0, 0.0, 0.0);
    EXPECT_EQ(line, (Samples{-20000, -30000, -32768}));
}

// --- Float mixers --------------------------------------------------------------------------------

TEST(SampleKernels16, FloatPanRoutesAndScales) {
    const std::vector<float> mono = {0.5f, -0.25f};
    struct Row {
        int32_t pan;
        std::vector<float> expected;  // added to 1.0 everywhere
    };
    // Values and gains are sums of a few powers of two, so float arithmetic is exact and equality
    // can be tested directly. At pan -16384 the right gets 1.0 + 0.5 × 0.5 = 1.25. At the two ends
    // the far side keeps exactly 1.0.
    const std::vector<Row> rows = {
        {0, {1.5f, 1.5f, 0.75f, 0.75f}},
        {-32768, {1.5f, 1.0f, 0.75f, 1.0f}},
        {32767, {1.0f, 1.5f, 1.0f, 0.75f}},
        {-16384, {1.5f, 1.25f, 0.75f, 0.875f}},
        {16384, {1.25f, 1.5f, 0.875f, 0.75f}},
    };
    for (const Row& row : rows) {
        std::vector<float> dst(4, 1.0f);
        sk::MonoFloatToStereoPan(mono.data(), dst.data(), 4, row.pan);
        EXPECT_EQ(dst, row.expected) << row.pan;
    }

    const std::vector<float> stereo = {0.5f, 0.5f, -1.0f, 1.0f};
    std::vector<float> dst(4, 1.0f);
    // The left is halved before the add: 1.0 + 0.25 = 1.25 and 1.0 - 0.5 = 0.5. The right is added
    // in full.
    sk::MixStereoFloatPan(stereo.data(), dst.data(), 4, 16384, false);
    EXPECT_EQ(dst, (std::vector<float>{1.25f, 1.5f, 0.5f, 2.0f}));
    // The last argument selects copying, so the sums from the call before disappear instead of
    // being added to.
    sk::MixStereoFloatPan(stereo.data(), dst.data(), 4, -16384, true);
    EXPECT_EQ(dst, (std::vector<float>{0.5f, 0.25f, -1.0f, 0.5f}));
    // In place: centre leaves the buffer alone, a pan scales one channel.
    std::vector<float> inPlace = stereo;
    // Source and destination are the same buffer. Although the flag asks for adding, the samples
    // must not be added to themselves: 0.5 stays 0.5 and does not become 1.0.
    sk::MixStereoFloatPan(inPlace.data(), inPlace.data(), 4, 0, false);
    EXPECT_EQ(inPlace, stereo);
    // Still in place, the pan scales the left by one half, 0.5 to 0.25 and -1.0 to -0.5, and the
    // right is untouched.
    sk::MixStereoFloatPan(inPlace.data(), inPlace.data(), 4, 16384, false);
    EXPECT_EQ(inPlace, (std::vector<float>{0.25f, 0.5f, -0.5f, 1.0f}));
}

// --- Resampling -------------------------------------------------------------------------------------

TEST(SampleKernels16, ResamplingWithUnitStepCopiesAndInterpolatesOtherwise) {
    // Step 1.0 from phase 0 copies the frames (one frame more is read at weight 0).
    const Samples stereo = {100, -100, 32767, -32768, -32768, 32767, 5, 6, 0, 0};
    Samples out(8, 0);
    sk::ResampleState st;
    // The count 8 is in output samples, the return value in source frames: 8 samples of 2 channels
    // are 4 frames, and at step 1.0 as many are consumed.
    EXPECT_EQ(sk::Resample16(st, out.data(), stereo.data(), 8, 1.0, 2), 4);
    EXPECT_EQ(out, Samples(stereo.begin(), stereo.begin() + 8));
    const Samples mono = {7, -32768, 32767, 9, 0};
    Samples monoOut(4, 0);
    // A cleared state starts a new stream; otherwise the previous samples and the position of the
    // stereo run would leak into the mono one.
    st = {};
    EXPECT_EQ(sk::Resample16(st, monoOut.data(), mono.data(), 4, 1.0, 1), 4);
    EXPECT_EQ(monoOut, Samples(mono.begin(), mono.begin() + 4));
    // Two frames of packed 3-byte samples are to be copied; the six zero bytes after them are the
    // extra frame that is read at weight 0.
    const uint8_t packed[] = {0x01, 0x02, 0x83, 0xFF, 0xFF, 0x7F, 0x10, 0x00, 0x80, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0};
    uint8_t packedOut[12] = {};
    st = {};
    EXPECT_EQ(sk::Resample24(st, packedOut, packed, 4, 1.0, 2), 2);
    EXPECT_TRUE(std::equal(packedOut, packedOut + 12, packed));

    // Half speed: every second output lies halfway, full-scale steps included.
    const Samples ramp = {0, 0, 100, -100, 32767, -32768, -32768, 32767, 0, 0};
    Samples half(12, 0);
    st = {};
    // Six output frames at half speed consume three. The first two are silent, one between the
    // cleared state and frame 0 and one on frame 0 itself. Later, halfway from 100 to 32767 is 100
    // + 16333 = 16433, the half being rounded down.
    EXPECT_EQ(sk::Resample16(st, half.data(), ramp.data(), 12, 0.5, 2), 3);
    EXPECT_EQ(half, (Samples{0, 0, 0, 0, 50, -50, 100, -100, 16433, -16434, 32767, -32768}));

    // Two calls continue where the first stopped.
    const Samples longer = Noise(2 * 200, 3);
    Samples whole(2 * 150), parts(2 * 150);
    st = {};
    sk::Resample16(st, whole.data(), longer.data(), 300, 1.3, 2);
    sk::ResampleState a;
    // Produces 50 frames and returns how many source frames were used up. The second call starts
    // at that frame, and the state supplies the fraction between frames and the previous samples,
    // so no seam may be heard or measured.
    const int first = sk::Resample16(a, parts.data(), longer.data(), 100, 1.3, 2);
    sk::Resample16(a, parts.data() + 100, longer.data() + 2 * first, 200, 1.3, 2);
    EXPECT_EQ(parts, whole);

    // 24-bit: negative samples keep their sign through the interpolation.
    const uint8_t neg[] = {0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 0};
    uint8_t negOut[18] = {};
    st = {};
    // Six samples are three output frames. The cleared previous samples stand for silence before
    // the first frame, so the first output already interpolates.
    sk::Resample24(st, negOut, neg, 6, 0.5, 2);
    // From silence: halfway to -2^23 (-2^22), -2^23, halfway back to 0.
    const uint8_t expected[] = {0x00, 0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x80,
                                0x00, 0x00, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xC0};
    EXPECT_TRUE(std::equal(negOut, negOut + 18, expected));
}

// The resampling walk as written down, one output after the other: phase +=
// step; while the phase passes a whole frame the walk steps over a frame.
struct PlainWalk {
    // The width is in bytes per sample, 2 or 3, and decides how samples are read and written; a
    // frame takes width × channels bytes.
    int width, channels;
    // Samples are put together byte by byte, lowest byte first, so the address needs no alignment.
    int32_t Read(const uint8_t* p) const {
        if (width == 2) return static_cast<int16_t>(p[0] | p[1] << 8);
        // Moves the 24 bits to the top of a 32-bit word and back down, which copies the sign bit
        // into the upper byte: 0x800000 becomes -8388608 instead of 8388608.
        return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
    }
    // Stores the low bytes only and does not clamp. That is enough because an interpolated value
    // never lies outside the two samples it was made from.
    void Write(uint8_t* p, int32_t v) const {
        for (int b = 0; b < width; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
    }
    // The phase is the fraction between the previous frame and the one at source, in 1/65536 of a
    // frame. The method moves source, destination, phase and previous samples together, so a later
    // call can go on from the same state.
    void Run(sk::ResampleState& st, int frames, uint32_t step) const {
        for (int f = 0; f < frames; ++f) {
            st.phase += step;
            // A step above 1.0 can pass several frames: at 0x3A000, which is 3.625, each output
            // steps over three or four. The previous samples must be read before source moves on,
            // since they belong to the frame being left behind.
            while (st.phase > 0xFFFF) {
                st.phase -= 0x10000;
                for (int c = 0; c < channels; ++c) st.previous[c] = Read(st.source + c * width);
                st.source += width * channels;
            }
            for (int c = 0; c < channels; ++c) {
                // The frame at source is read but not used up, so one frame beyond those consumed
                // must be readable, even when its weight is 0.
                const int32_t cur = Read(st.source + c * width);
                // The difference of two 24-bit samples times a 16-bit phase needs about 40 bits,
                // hence the 64-bit product. The shift rounds down: a difference of -32668 at phase
                // 0x8000 adds -16334, and 32667 adds 16333.
                const auto v = st.previous[c] + static_cast<int32_t>((int64_t{st.phase} * (cur - st.previous[c])) >> 16);
                Write(st.destination + c * width, v);
            }
            st.destination += width * channels;
        }
    }
};

// Calls the three fixed-format kernels on a prepared state instead of going through Resample16 and
// Resample24, which makes it possible to start at any phase and to compare the whole position
// afterwards.
TEST(SampleKernels16, ResamplingMatchesTheWalkOnEveryInstructionSet) {
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(41);
        for (int form = 0; form < 3; ++form) {
            // Form 0 is 16-bit mono, form 1 is 16-bit stereo and form 2 is 24-bit stereo.
            const PlainWalk walk{form == 2 ? 3 : 2, form == 0 ? 1 : 2};
            const int frameBytes = walk.width * walk.channels;
            // The steps cover exact copying, slowing down and speeding up. 0x10001 and 0xFFFF lie
            // right beside 1.0, where a shortcut meant for the unit step must not be taken.
            for (uint32_t step : {0x10000u, 0x8000u, 0x14CCCu, 0x3A000u, 0x1234u, 0x10001u, 0xFFFFu}) {
                const int frames = 1 + static_cast<int>(rng() % 90);
                // Full-scale noise: every difference size, and enough source for the walk.
                const size_t sourceFrames = static_cast<size_t>(frames) * (step >> 16) + frames + 4;
                std::vector<uint8_t> source(sourceFrames * static_cast<size_t>(frameBytes));
                for (auto& b : source) b = static_cast<uint8_t>(rng());
                std::vector<uint8_t> got(static_cast<size_t>(frames * frameBytes)), want(got.size());
                sk::ResampleState a, b;
                // Any starting fraction below one frame. A phase of 0x10000 or more would mean
                // that a frame had still to be passed.
                a.phase = b.phase = rng() & 0xFFFF;
                // Any values that are valid samples will do for the previous frame, so they are
                // taken from the noise. They must be equal in both states because the first
                // outputs interpolate from them.
                a.previous[0] = b.previous[0] = walk.Read(source.data() + frameBytes);
                a.previous[1] = b.previous[1] = walk.Read(source.data() + frameBytes + walk.width);
                a.source = b.source = source.data();
                a.destination = got.data();
                b.destination = want.data();
                // Two calls on the vector side, one walk on the plain side.
                const int first = frames / 3;
                // The mono kernel counts frames while the stereo ones count samples over both
                // channels, hence n in one case and 2 * n in the others.
                auto run = [&](sk::ResampleState& st, int n) {
                    if (form == 0) sk::ResampleMono16(st, n, step);
                    if (form == 1) sk::ResampleStereo16(st, 2 * n, step);
                    if (form == 2) sk::Resample24Stereo(st, 2 * n, step);
                };
                // With fewer than 3 frames the first part is empty, which checks that a call for 0
                // frames leaves the state as it was.
                run(a, first);
                run(a, frames - first);
                walk.Run(b, frames, step);
                const std::string what = std::string(set) + " form " + std::to_string(form) + " step " +
                                         std::to_string(step) + " frames " + std::to_string(frames);
                EXPECT_EQ(got, want) << what;
                // Equal output is not enough: a wrong source, phase or previous sample would only
                // be heard in the next call, so the state is compared too.
                EXPECT_EQ(a.source, b.source) << what;
                EXPECT_EQ(a.phase, b.phase) << what;
                EXPECT_EQ(a.previous[0], b.previous[0]) << what;
                // In mono the walk never updates the second previous sample, so there is nothing
                // to compare it with.
                if (walk.channels == 2) {
                    EXPECT_EQ(a.previous[1], b.previous[1]) << what;
                }
            }
        }
    });
}

// One gain for both sides (the mixers' unity adds among them) takes the
// values as they lie: the same samples and the same clips per side as the
// plain loop, on every instruction set.
TEST(SampleKernels16, PanWithOneGainForBothSidesMatchesThePlainLoop) {
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(61);
        for (int frames : {1, 7, 8, 9, 16, 17, 33, 100}) {
            // Full scale, an ordinary gain and silence. At 32768 the multiplication changes
            // nothing, at 0 an add must leave the destination as it was.
            for (const int32_t gain : {32768, 20000, 0}) {
                for (int round = 0; round < 4; ++round) {
                    const bool copy = round == 3;
                    // Rounds 1 and 3 halve the samples first. Rounds 0 and 2 add without a shift,
                    // so at gain 32768 they are plain saturating adds.
                    const int shift = round % 2;
                    const Samples src = Noise(2 * static_cast<size_t>(frames) + 1, rng());
                    const Samples start = Noise(2 * static_cast<size_t>(frames), rng());
                    Samples got = start, want = start;
                    uint32_t clips[2] = {0, 0};
                    // Takes a frame count and separate gains, with no pan value in between, and
                    // reports clips in the array, left at index 0 and right at index 1.
                    vidcraft::audio::kernels::vector::PanFrames16(src.data() + 1, false, got.data(),
                                                                  static_cast<size_t>(frames), shift, gain, gain,
                                                                  copy, clips);
                    sk::ClipCounts plain;
                    PlainPan(src.data() + 1, false, want.data(), frames, shift, gain, gain, copy, plain);
                    const std::string what = std::string(set) + " frames " + std::to_string(frames) + " gain " +
                                             std::to_string(gain) + " round " + std::to_string(round);
                    EXPECT_EQ(got, want) << what;
                    EXPECT_EQ(clips[0], plain.left) << what;
                    EXPECT_EQ(clips[1], plain.right) << what;
                }
            }
        }
    });
}

// The peaks of each channel on every instruction set against the plain
// loop: noise with the extremes at random places, every length around the
// vector widths.
TEST(SampleKernels16, StereoPeaksOnEveryInstructionSet) {
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(53);
        for (size_t frames = 0; frames <= 70; ++frames) {
            Samples v = Noise(2 * frames, rng());
            // Reduces the noise to about a quarter of the range, so that an extreme planted next
            // is certain to be the peak of its channel.
            for (auto& x : v) x = static_cast<int16_t>(x / 4);
            // The test for frames > 0 must come first: with an empty buffer the remainder would
            // divide by zero.
            if (frames > 0 && rng() % 2 == 0) v[rng() % v.size()] = -32768;
            if (frames > 0 && rng() % 2 == 0) v[rng() % v.size()] = 32767;
            int32_t wantLeft = 0, wantRight = 0;
            for (size_t f = 0; f < frames; ++f) {
                // Widened before the absolute value is taken: for -32768 the peak is 32768, which
                // a 16-bit result could not hold.
                wantLeft = std::max(wantLeft, std::abs(int32_t{v[2 * f]}));
                wantRight = std::max(wantRight, std::abs(int32_t{v[2 * f + 1]}));
            }
            // Starting at -1 shows that the kernel writes both results even for 0 frames, where
            // the peaks must be 0.
            int32_t left = -1, right = -1;
            vidcraft::audio::kernels::vector::StereoPeaks16(v.data(), frames, &left, &right);
            EXPECT_EQ(left, wantLeft) << set << ", " << frames << " frames";
            EXPECT_EQ(right, wantRight) << set << ", " << frames << " frames";
        }
    });
}

// The fused add and meter against the plain saturating add and the plain
// peaks: quiet stretches (no clip) beside loud ones (many) and quiet ones with
// a single clip (on the first value, the last one, or anywhere: a block of
// vectors tested once for clips must still count a lone one at its edge), an
// extreme on either side, every length around the vector widths and their
// multiples, an odd source address.
TEST(SampleKernels16, AddWithPeaksMatchesThePlainAddAndPeaksOnEveryInstructionSet) {
    // The order matters: the comparison kind > Kind::Loud below picks out the three kinds with a
    // planted clip, so these have to stay after Loud.
    enum class Kind { Quiet, Loud, FirstClips, LastClips, OneClips };
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(67);
        for (size_t frames = 0; frames <= 140; ++frames) {
            for (const Kind kind : {Kind::Quiet, Kind::Loud, Kind::FirstClips, Kind::LastClips, Kind::OneClips}) {
                const bool loud = kind == Kind::Loud;
                Samples src = Noise(2 * frames + 1, rng());
                Samples start = Noise(2 * frames, rng());
                if (!loud) {
                    // With both inputs within about ±8192 a sum stays within ±16384, so the noise
                    // alone cannot clip.
                    for (auto& x : src) x = static_cast<int16_t>(x / 4);
                    for (auto& x : start) x = static_cast<int16_t>(x / 4);
                }
                if (frames > 0 && kind > Kind::Loud) {
                    // Position 0, the last sample of the last frame, or a random one. The first is
                    // on the left and the last on the right, so both counters get their lone clip.
                    const size_t at = kind == Kind::FirstClips  ? 0
                                      : kind == Kind::LastClips ? 2 * frames - 1
                                                                : rng() % (2 * frames);
                    // Gives 30000 + 8000 = 38000 on the left or -38000 on the right, so both
                    // limits are tested. The source index is one higher because the kernel reads
                    // from src.data() + 1.
                    start[at] = at % 2 == 0 ? int16_t{30000} : int16_t{-30000};
                    src[1 + at] = at % 2 == 0 ? int16_t{8000} : int16_t{-8000};
                }
                // An extreme planted here can cause further clips or replace the planted source
                // sample. The expected values stay right because the plain loops run on the
                // finished buffers.
                if (frames > 0 && rng() % 2 == 0) src[1 + rng() % (2 * frames)] = -32768;
                if (frames > 0 && rng() % 2 == 0) src[1 + rng() % (2 * frames)] = 32767;
                const int16_t* s = src.data() + 1;
                Samples want = start, got = start;
                sk::ClipCounts wantClips;
                // With shift 0 and both gains at 32768 this reduces to a plain saturating add.
                PlainPan(s, false, want.data(), static_cast<int>(frames), 0, 32768, 32768, false, wantClips);
                int32_t wantLeft = 0, wantRight = 0;
                for (size_t f = 0; f < frames; ++f) {
                    // The peaks are those of the source samples, not of the mixed result, so they
                    // do not depend on what the destination held.
                    wantLeft = std::max(wantLeft, std::abs(int32_t{s[2 * f]}));
                    wantRight = std::max(wantRight, std::abs(int32_t{s[2 * f + 1]}));
                }
                int32_t left = -1, right = -1;
                // The kernel must add to the counts it finds. Two different starting values also
                // reveal a kernel that overwrites or swaps them.
                uint32_t clips[2] = {5, 7};
                // The destination at every frame offset from a cache line's
                // start in turn (the kernel steps up to a vector boundary
                // first), between guard values that must stay as they are.
                const size_t lead = (frames + static_cast<size_t>(kind)) % 17;
                // Room for the frames, the lead, up to 31 samples of padding to the next 64-byte
                // boundary, and a guard value at either end.
                Samples room(2 * frames + 2 * lead + 32 + 2, int16_t{0x5A5A});
                const auto base = reinterpret_cast<uintptr_t>(room.data() + 1);
                // Skips to the next 64-byte boundary and then on by the lead. If base is 2 bytes
                // past a boundary, 62 bytes or 31 samples are skipped; if it is on one, the outer
                // remainder makes the skip 0 instead of 64.
                int16_t* at = room.data() + 1 + ((64 - base % 64) % 64) / 2 + 2 * lead;
                std::copy(got.begin(), got.end(), at);
                vidcraft::audio::kernels::vector::AddStereo16WithPeaks(s, at, frames, &left, &right, clips);
                // Copied back out of the padded room so that the result can be compared as a
                // whole.
                got.assign(at, at + 2 * frames);
                const std::string what = std::string(set) + ", " + std::to_string(frames) + " frames, kind " +
                                         std::to_string(int(kind)) + ", " + std::to_string(lead) + " frames in";
                EXPECT_EQ(got, want) << what;
                // This element exists even without padding or lead, because base was taken one
                // sample into the room.
                EXPECT_EQ(at[-1], int16_t{0x5A5A}) << what;
                EXPECT_EQ(at[2 * frames], int16_t{0x5A5A}) << what;
                EXPECT_EQ(left, wantLeft) << what;
                EXPECT_EQ(right, wantRight) << what;
                EXPECT_EQ(clips[0], 5 + wantClips.left) << what;
                EXPECT_EQ(clips[1], 7 + wantClips.right) << what;
            }
        }
    });
}

// Widened in place at every length around the vector widths: each value on
// both sides, in order, and nothing past the stereo frames touched.
TEST(SampleKernels16, MonoToStereoInPlaceOnEveryInstructionSet) {
    vidcraft::pixels::vector::ForEachInstructionSet([](const char* set) {
        std::mt19937 rng(61);
        // Includes 0 frames, where the buffer holds nothing but guard values and must stay
        // unchanged.
        for (size_t frames = 0; frames <= 140; ++frames) {
            const Samples mono = Noise(frames, rng());
            // The buffer must have room for twice the mono length before the call. The three
            // samples beyond it are guards against writes past the end.
            Samples buffer(2 * frames + 3, int16_t{0x5A5A});
            std::copy(mono.begin(), mono.end(), buffer.begin());
            // The output overlaps unread input: frame 1 fills positions 2 and 3, where mono
            // samples 2 and 3 still lie. Working from the front one frame at a time would lose
            // them, and the comparison would show it.
            vidcraft::audio::kernels::vector::MonoToStereo16InPlace(buffer.data(), frames);
            Samples want(2 * frames + 3, int16_t{0x5A5A});
            for (size_t f = 0; f < frames; ++f) want[2 * f] = want[2 * f + 1] = mono[f];
            EXPECT_EQ(buffer, want) << set << ", " << frames << " frames";
        }
    });
}

}  // namespace sample_kernels16_test
