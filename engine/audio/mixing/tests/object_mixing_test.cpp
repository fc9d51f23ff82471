// Mixing objects into a track buffer, checked against sums worked out by
// hand: fades of each kind and shape at chosen points, the regions of an
// object in a window, volumes, pans, balance, mono pairs, the object's
// volume and pan curves, clipping with the clip counters, objects cut by
// their neighbours, the covered window, and no allocation on the way.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/mixing/object_mixing.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/mixing/track_channels.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"

namespace object_mixing_test {
namespace {

using mixing_test::MixingFixture;

class ObjectMixing : public MixingFixture {
protected:
    // Every frame left, right.
    SampleInfo* Constant(int32_t bits, float left, float right, int32_t frames = 1000) {
        return MakeMedia(bits, 2, frames, [=](int64_t v) { return v % 2 == 0 ? left : right; });
    }
    std::vector<float> MixFloat(PlayListEntry* ple, const ObjectMixTrack& track, int64_t position, int32_t frames,
                                bool covered = false, float fill = 0.0f) {
        std::vector<float> out(static_cast<size_t>(frames) * 2, fill), work(out.size());
        const ObjectMixWindow window{position, frames, MixFormat::Float, covered};
        EXPECT_TRUE(MixObject(ple, track, window, work.data(), out.data()));
        return out;
    }
    std::vector<int16_t> MixShort(PlayListEntry* ple, const ObjectMixTrack& track, int64_t position, int32_t frames,
                                  int16_t fill = 0) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, fill), work(out.size());
        const ObjectMixWindow window{position, frames, MixFormat::Short, false};
        EXPECT_TRUE(MixObject(ple, track, window, work.data(), out.data()));
        return out;
    }
};

struct FadeCase {
    const char* name;
    bool start;
    int32_t shape;
    bool cosine;
    int32_t volume;
    int32_t index;  // interleaved value in a fade of 4 frames (8 values)
    double gain;
};

// Gains worked out from the fade formulas for L = 8.
const FadeCase kFades[] = {
    {"linear in", true, 0, false, 65535, 2, 0.25},
    {"linear in", true, 0, false, 65535, 5, 0.625},
    {"linear in, half volume", true, 0, false, 32768, 4, 0.5 * 32768 / 65535},
    {"parabolic in +100", true, 100, false, 65535, 2, 0.46875},
    {"parabolic in +100", true, 100, false, 65535, 4, 0.8125},
    {"parabolic in -100", true, -100, false, 65535, 4, 0.1875},
    {"cosine in +100", true, 100, true, 65535, 2, 0.5 * (1 - std::cos(M_PI / 4))},
    {"cosine in +100", true, 100, true, 65535, 4, 0.5},
    {"cosine in 0", true, 0, true, 65535, 2, 0.25},
    {"linear out", false, 0, false, 65535, 2, 0.75},
    {"parabolic out +100", false, 100, false, 65535, 4, 0.8125},
    {"cosine out +100", false, 100, true, 65535, 2, 1.5 - 0.5 * (std::cos(M_PI / 4) + 1)},
    {"cosine out 0", false, 0, true, 65535, 2, 0.75},
};

void Fade(const FadeCase& c, void* buffer, MixFormat format, int32_t samples, int64_t from, int32_t shape) {
    if (c.start)
        ApplyStartFade(buffer, format, samples, from, 4, c.volume, shape, c.cosine);
    else
        ApplyEndFade(buffer, format, samples, from, 4, c.volume, shape, c.cosine);
}

TEST_F(ObjectMixing, FadesOfEachKindAndShapeGiveTheirGainsInBothFormats) {
    for (const FadeCase& c : kFades) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.index));
        std::vector<float> f(8, 1.0f);
        Fade(c, f.data(), MixFormat::Float, 8, 0, c.shape);
        EXPECT_NEAR(f[static_cast<size_t>(c.index)], c.gain, 1e-6);
        std::vector<int16_t> s(8, 16384);
        Fade(c, s.data(), MixFormat::Short, 8, 0, c.shape);
        EXPECT_NEAR(s[static_cast<size_t>(c.index)], 16384 * c.gain, 1.0);
        // A window that starts inside the fade goes on where the whole fade stands.
        std::vector<float> tail(4, 1.0f);
        Fade(c, tail.data(), MixFormat::Float, 4, 2, c.shape);
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(tail[k], f[4 + k], 1e-6) << k;
        // Shapes beyond ±100 are held at ±100.
        std::vector<float> clamped(8, 1.0f);
        Fade(c, clamped.data(), MixFormat::Float, 8, 0, c.shape == 100 ? 127 : c.shape == -100 ? -127 : c.shape);
        EXPECT_EQ(clamped, f);
    }
}

// An object [100, 200) with a 10-frame start fade and a 20-frame end fade in
// a window [95, 223): silence, the linear fade in, the middle, the fade out,
// silence.
TEST_F(ObjectMixing, AnObjectIsMixedInItsFourPartsOfTheWindow) {
    PlayListEntry* ple = AddObjectOn(Constant(32, 0.5f, -0.25f), 100, 200);
    ple->ple_TempStartOffset = 10;
    ple->ple_TempEndOffset = 20;
    const std::vector<float> out = MixFloat(ple, ObjectMixTrack{}, 95, 128);
    for (int x = 95; x < 223; ++x) {
        double l = 0, r = 0;
        if (x >= 100 && x < 110) {
            l = 0.5 * (2 * (x - 100)) / 20;
            r = -0.25 * (2 * (x - 100) + 1) / 20;
        } else if (x >= 110 && x < 180) {
            l = 0.5;
            r = -0.25;
        } else if (x >= 180 && x < 200) {
            l = 0.5 * (40 - 2 * (x - 180)) / 40;
            r = -0.25 * (40 - 2 * (x - 180) - 1) / 40;
        }
        const auto at = static_cast<size_t>(2 * (x - 95));
        ASSERT_NEAR(out[at], l, 1e-6) << x;
        ASSERT_NEAR(out[at + 1], r, 1e-6) << x;
    }
}

TEST_F(ObjectMixing, ObjectAndTrackVolumesScaleTheMiddleAndTheFadeCarriesTheObjectVolume) {
    PlayListEntry* ple = AddObjectOn(Constant(32, 0.5f, 0.5f), 0, 100);
    ple->ple_TempStartOffset = 4;
    ple->ple_Volume = 32768;
    ObjectMixTrack track;
    track.volume = 0;  // (0 + 32768) / 65535
    const double half = 32768.0 / 65535;
    const std::vector<float> out = MixFloat(ple, track, 0, 50);
    EXPECT_NEAR(out[2 * 2], 0.5 * half * 4 / 8 * half, 1e-6);  // in the fade: value 4 of 8
    EXPECT_NEAR(out[2 * 20], 0.5 * half * half, 1e-6);
}

TEST_F(ObjectMixing, PansBalanceAndMonoPairsPlaceTheObject) {
    PlayListEntry* ple = AddObjectOn(Constant(16, 10000, 10000), 0, 100);
    const struct {
        const char* name;
        int32_t pan;
        int32_t outputs;
        int32_t channels;
        bool pairLeft;
        float balance;
        int16_t left, right;
        float objectPan = 0;
    } cases[] = {
        {"centre", 0, 2, 2, false, 0, 10000, 10000},
        {"half left", -16384, 2, 2, false, 0, 10000, 5000},
        {"half right", 16384, 2, 2, false, 0, 5000, 10000},
        {"track pan off above two outputs", 16384, 4, 2, false, 0, 10000, 10000},
        {"left of a mono pair", 0, 2, 1, true, 0, 10000, 0},
        {"right of a mono pair", 0, 2, 1, false, 0, 0, 10000},
        {"balance right", 0, 2, 2, false, 0.5f, 5000, 10000},
        {"balance left", 0, 2, 2, false, -0.25f, 10000, 7500},
        {"object panned fully left", 0, 2, 2, false, 0, 10000, 0, -1.0f},
        {"object panned a quarter right", 0, 2, 2, false, 0, 7500, 10000, 0.25f},
        {"object pan and balance both lower", 0, 2, 2, false, -0.5f, 10000, 2500, -0.5f},
        {"object pan with the track's pan", -16384, 2, 2, false, 0, 7500, 5000, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectMixTrack track;
        track.pan = c.pan;
        track.outputChannels = c.outputs;
        track.channels = c.channels;
        track.monoPairLeft = c.pairLeft;
        ple->ple_Balance = c.balance;
        ple->ple_Pan = c.objectPan;
        const std::vector<int16_t> s = MixShort(ple, track, 10, 8);
        EXPECT_NEAR(s[6], c.left, 1);
        EXPECT_NEAR(s[7], c.right, 1);
        const std::vector<float> f = MixFloat(ple, track, 10, 8);
        EXPECT_NEAR(f[6], c.left / 32768.0, 1e-4);
        EXPECT_NEAR(f[7], c.right / 32768.0, 1e-4);
    }
}

TEST_F(ObjectMixing, TheObjectsVolumeCurveRampsBetweenItsPoints) {
    PlayListEntry* ple = AddObjectOn(Constant(32, 1.0f, 1.0f), 0, 100);
    ORFXInsertPoint(ple, 0, 0, 32767);
    ORFXInsertPoint(ple, 0, 50, -32768);
    ORFXInsertPoint(ple, 0, 100, 32767);
    ORFXSetActive(ple, 0, true);
    const std::vector<float> out = MixFloat(ple, ObjectMixTrack{}, 0, 100);
    // Gains (value + 32768) / 4 / 16384, linear between the points.
    EXPECT_NEAR(out[0], 1.0, 1e-3);
    EXPECT_NEAR(out[2 * 25], 0.5, 1e-3);
    EXPECT_NEAR(out[2 * 50], 0.0, 1e-3);
    EXPECT_NEAR(out[2 * 75], 0.5, 1e-3);
    // Values beyond the track's bounds are held at them.
    ObjectMixTrack bounded;
    bounded.lowerBound = 0;
    EXPECT_NEAR(MixFloat(ple, bounded, 0, 100)[2 * 50], 0.5, 1e-3);
    ORFXSetActive(ple, 0, false);
    EXPECT_NEAR(MixFloat(ple, ObjectMixTrack{}, 0, 100)[2 * 50], 1.0, 1e-6);
}

// From full left (the right side silent) over the centre to full right; the
// segment is split where it crosses the centre.
TEST_F(ObjectMixing, TheObjectsPanCurveLowersOneSideAndChangesSidesAtTheCentre) {
    PlayListEntry* ple = AddObjectOn(Constant(16, 16384, 16384), 0, 100);
    ORFXInsertPoint(ple, 30, 0, 32767);
    ORFXInsertPoint(ple, 30, 100, -32767);
    ORFXSetActive(ple, 30, true);
    const std::vector<int16_t> s = MixShort(ple, ObjectMixTrack{}, 0, 100);
    const struct {
        int frame;
        double left, right;
    } points[] = {{0, 1, 0}, {25, 1, 0.5}, {50, 1, 1}, {75, 0.5, 1}, {99, 0.02, 1}};
    for (const auto& p : points) {
        EXPECT_NEAR(s[static_cast<size_t>(2 * p.frame)], 16384 * p.left, 200) << p.frame;
        EXPECT_NEAR(s[static_cast<size_t>(2 * p.frame + 1)], 16384 * p.right, 200) << p.frame;
    }
}

// The track's own curves: the volume envelope replaces the track volume and
// keeps its end value to the arrangement's end; the pan curve places every
// object of the track. Without the arrangement they are not applied.
TEST_F(ObjectMixing, TheTracksVolumeEnvelopeAndPanCurveApplyToItsObjects) {
    PlayListEntry* ple = AddObjectOn(Constant(32, 1.0f, 1.0f), 0, 200);
    ple->ple_Volume = 32768;
    movie_->pi_Size = 200;
    const auto addPoint = [&](int32_t id, int32_t at, int32_t level) {
        RubberListEntry* e = NewRubberListEntry(__FILE__, __LINE__, at, level, 0, 0, 0, nullptr, -1.0);
        ListAddTail(&track_->si_TrackCurves[id].tec_Points, &e->rle_Node, &track_->si_TrackCurves[id].tec_PointCount,
                    0);
        track_->si_EffectFlags.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
    };
    track_->si_TrackFlags |= kTrackEffectsOn;
    addPoint(0, 0, 32767);
    addPoint(0, 100, -32768);
    ObjectMixTrack mixTrack;
    mixTrack.volume = -32768;  // replaced by the envelope
    mixTrack.project = movie_;
    std::vector<float> out(2 * 200), work(out.size());
    const ObjectMixWindow window{0, 200, MixFormat::Float, false};
    ASSERT_TRUE(MixTrackObjects(track_, mixTrack, window, work.data(), out.data()));
    const double half = 32768.0 / 65535;
    EXPECT_NEAR(out[0], half, 1e-3);
    EXPECT_NEAR(out[2 * 50], half / 2, 1e-3);
    EXPECT_NEAR(out[2 * 150], 0.0, 1e-6);

    addPoint(30, 0, 32767);  // pan full left
    std::fill(out.begin(), out.end(), 0.0f);
    ASSERT_TRUE(MixTrackObjects(track_, mixTrack, window, work.data(), out.data()));
    EXPECT_NEAR(out[2 * 50], half / 2, 1e-3);
    EXPECT_NEAR(out[2 * 50 + 1], 0.0, 1e-6);

    mixTrack.project = nullptr;
    mixTrack.volume = 32767;
    std::fill(out.begin(), out.end(), 0.0f);
    ASSERT_TRUE(MixTrackObjects(track_, mixTrack, window, work.data(), out.data()));
    EXPECT_NEAR(out[2 * 150], half, 1e-6);
    EXPECT_NEAR(out[2 * 150 + 1], half, 1e-6);
}

// The object's send curves add its sound into the AUX buses at the curve's
// level (a ramp between points, here from 0 at the object's start to unity
// at frame 100, and a constant half), at the window's place in the bus, in
// both formats; the track buffer gets the object as it is.
TEST_F(ObjectMixing, TheObjectsSendCurvesFeedTheAuxBuses) {
    PlayListEntry* ple = AddObjectOn(Constant(16, 10000, -6000), 0, 100);
    ORFXInsertPoint(ple, 4, 0, -32768);
    ORFXInsertPoint(ple, 4, 100, 32767);
    ORFXInsertPoint(ple, 5, 0, 0);
    ORFXInsertPoint(ple, 5, 100, 0);
    ORFXSetActive(ple, 4, true);
    ORFXSetActive(ple, 5, true);
    ObjectMixTrack mixTrack;
    mixTrack.curves = track_;
    for (int bus : {0, 1}) ClearAuxBus(bus, 100);
    const std::vector<float> out = MixFloat(ple, mixTrack, 20, 50);
    const auto* bus0 = static_cast<const float*>(GetAuxBusBuffer(0));
    const auto* bus1 = static_cast<const float*>(GetAuxBusBuffer(1));
    for (int k : {0, 10, 49}) {
        const double ramp = (20.0 + k) / 100.0;  // the send level at arrangement frame 20 + k
        EXPECT_NEAR(bus0[2 * k], 10000.0 / 32768 * ramp, 1e-3) << k;
        EXPECT_NEAR(bus0[2 * k + 1], -6000.0 / 32768 * ramp, 1e-3) << k;
        EXPECT_NEAR(bus1[2 * k], 10000.0 / 32768 * 0.5, 1e-6) << k;
        EXPECT_NEAR(out[2 * k], 10000.0 / 32768, 1e-6) << k;
    }
    EXPECT_EQ(bus0[2 * 50], 0.0f);
    for (int bus : {0, 1}) ClearAuxBus(bus, 100);
    MixShort(ple, mixTrack, 0, 100);
    const auto* short1 = static_cast<const int16_t*>(GetAuxBusBuffer(1));
    EXPECT_EQ(short1[20], 5000);
    EXPECT_EQ(short1[21], -3000);
    ORFXSetActive(ple, 4, false);
    ORFXSetActive(ple, 5, false);
    for (int bus : {0, 1}) ClearAuxBus(bus, 100);
    MixFloat(ple, mixTrack, 0, 100);
    EXPECT_EQ(static_cast<const float*>(GetAuxBusBuffer(0))[10], 0.0f);
}

// The object's distortion and filter curves run the track's kernels on the
// track's filter states: full drive (curve at its top) multiplies a sample
// below the threshold by 10^d and bends a loud one, d = 16383 / 16384 (the
// curve level is whole);
// the smooth filter at the middle value (1000 Hz, 500 Hz wide, at the
// arrangement's 48 kHz) answers an impulse with b0, −a1·b0, ... .
TEST_F(ObjectMixing, TheObjectsDistortionAndFilterCurvesUseTheTracksKernels) {
    movie_->pi_Periods = 48000;
    ObjectMixTrack mixTrack;
    mixTrack.curves = track_;
    mixTrack.project = movie_;
    PlayListEntry* loud = AddObjectOn(Constant(16, 500, 16384), 0, 100);
    ORFXInsertPoint(loud, 3, 0, 32767);
    ORFXInsertPoint(loud, 3, 100, 32767);
    ORFXSetActive(loud, 3, true);
    const std::vector<int16_t> bent = MixShort(loud, mixTrack, 0, 100);
    EXPECT_EQ(bent[20], 4999);            // 500 · 10^d = 4999.3
    EXPECT_NEAR(bent[21], 25753.4, 1.0);  // the knee formula at 16384
    ORFXSetActive(loud, 3, false);
    EXPECT_EQ(MixShort(loud, mixTrack, 0, 100)[20], 500);

    PlayListEntry* click = AddObjectOn(MakeMedia(32, 2, 100, [](int64_t v) { return v < 2 ? 1.0f : 0.0f; }), 0, 100);
    ORFXInsertPoint(click, 1, 0, 0);
    ORFXInsertPoint(click, 1, 100, 0);
    ORFXSetActive(click, 1, true);
    track_->si_Mix.tms_SmoothFilter = FilterState{};
    const std::vector<float> rung = MixFloat(click, mixTrack, 0, 100);
    const double a2 = std::exp(-2 * M_PI * 500 / 48000);
    const double a1 = -4 * a2 / (1 + a2) * std::cos(2 * M_PI * 1000 / 48000);
    const double b0 = std::sqrt(((1 + a2) * (1 + a2) - a1 * a1) * (1 - a2) / (1 + a2));
    const double y1 = -a1 * b0;
    const double y2 = -a1 * y1 - a2 * b0;
    for (int side : {0, 1}) {
        EXPECT_NEAR(rung[side], b0, 1e-5);
        EXPECT_NEAR(rung[2 + side], y1, 1e-5);
        EXPECT_NEAR(rung[4 + side], y2, 1e-5);
    }
    EXPECT_NE(track_->si_Mix.tms_SmoothFilter.fs_Y1[0], 0.0f);  // the state is the track's
}

TEST_F(ObjectMixing, SixteenBitSumsSaturateAndCountTheirClips) {
    PlayListEntry* ple = AddObjectOn(Constant(16, 10000, -10000), 0, 100);
    SampleKernels16::ResetClipCounts();
    const std::vector<int16_t> s = MixShort(ple, ObjectMixTrack{}, 0, 16, 30000);
    for (size_t i = 0; i < s.size(); i += 2) {
        EXPECT_EQ(s[i], 32767);
        EXPECT_EQ(s[i + 1], 20000);
    }
    EXPECT_EQ(SampleKernels16::GetClipCounts().left, 16u);
    EXPECT_EQ(SampleKernels16::GetClipCounts().right, 0u);
}

// Only an object strictly shorter than its two fades is skipped: fades that
// exactly fill it still sound.
TEST_F(ObjectMixing, AnObjectShorterThanItsFadesIsSkipped) {
    {
        PlayListEntry* ple = AddObjectOn(Constant(32, 0.5f, 0.5f), 0, 100);
        ple->ple_TempStartOffset = 60;
        ple->ple_TempEndOffset = 50;
        audio_test::TraceLines trace;
        EXPECT_EQ(MixFloat(ple, ObjectMixTrack{}, 0, 64), std::vector<float>(128, 0.0f));
        EXPECT_EQ(trace.Get(), (std::vector<std::string>{"***************************** PLE->ple_TempStartOffset+PLE->"
                                                         "ple_TempEndOffset) > (PLE->ple_TempEndZeit-PLE->ple_StartZeit)"
                                                         "***\n"}));
    }
    PlayListEntry* filled = AddObjectOn(Constant(32, 0.5f, 0.5f), 200, 300);
    filled->ple_TempStartOffset = 60;
    filled->ple_TempEndOffset = 40;
    audio_test::TraceLines trace;
    const std::vector<float> out = MixFloat(filled, ObjectMixTrack{}, 200, 100);
    EXPECT_TRUE(trace.Get().empty());
    ASSERT_EQ(out.size(), 200u);
    EXPECT_GT(out[2 * 59], 0.25f);  // the top of the fade-in
    EXPECT_GT(out[2 * 61 + 1], 0.25f);  // the start of the fade-out
    EXPECT_LT(out[2 * 5], out[2 * 59]);  // rising
}

// The next object cuts the one before it unless it is joined to it; a window
// wholly inside one object's middle is covered, and is then stored.
TEST_F(ObjectMixing, NeighboursCutEachOtherAndACoveredWindowIsStored) {
    PlayListEntry* a = AddObjectOn(Constant(32, 0.25f, 0.25f), 0, 100);
    PlayListEntry* b = AddObjectOn(Constant(32, 0.5f, 0.5f), 60, 160);
    a->ple_TempEndOffset = 10;
    std::vector<float> out(2 * 100, 0.0f), work(out.size());
    ASSERT_TRUE(MixTrackObjects(track_, ObjectMixTrack{}, ObjectMixWindow{0, 100, MixFormat::Float, false}, work.data(),
                                out.data()));
    EXPECT_NEAR(out[2 * 59], 0.25, 1e-6);  // the cut leaves a's end fade unheard
    EXPECT_NEAR(out[2 * 60], 0.5, 1e-6);
    b->ple_Flags |= PLE_JOINED_PREV;
    std::fill(out.begin(), out.end(), 0.0f);
    ASSERT_TRUE(MixTrackObjects(track_, ObjectMixTrack{}, ObjectMixWindow{0, 100, MixFormat::Float, false}, work.data(),
                                out.data()));
    EXPECT_NEAR(out[2 * 95], 0.5 + 0.25 * (20 - 2 * 5) / 20, 1e-6);  // both, a fading out

    EXPECT_TRUE(FindCoveringObject(track_, 10, 50));
    EXPECT_FALSE(FindCoveringObject(track_, 50, 20));   // two objects
    EXPECT_FALSE(FindCoveringObject(track_, 85, 10));   // a's fade out
    EXPECT_FALSE(FindCoveringObject(track_, 150, 20));  // runs past b
    const std::vector<float> stored = MixFloat(a, ObjectMixTrack{}, 10, 50, true, 7.0f);
    EXPECT_EQ(stored, std::vector<float>(100, 0.25f));
}

// A 16-bit window that one object covers is mixed in the track's buffer
// itself: whatever the pan, volume, balance or pan curve, it holds what the
// same window mixed onto silence holds, and nothing of what lay there before.
TEST_F(ObjectMixing, ACoveredSixteenBitWindowIsStoredAsItsMixOntoSilence) {
    // Left and right differ and change every frame, so a swapped or shifted value shows.
    PlayListEntry* ple = AddObjectOn(
        MakeMedia(16, 2, 1000, [](int64_t v) { return static_cast<float>((v % 2 == 0 ? 97 : -61) * (v % 301)); }),
        0, 1000);
    const struct {
        const char* name;
        int32_t pan;
        int32_t volume;
        float balance;
        bool panCurve;
    } cases[] = {
        {"centre", 0, 32767, 0, false},         {"half left", -16384, 32767, 0, false},
        {"right", 32767, 32767, 0, false},      {"track volume", 0, 12000, 0, false},
        {"balance", -8000, 32767, 0.5f, false}, {"pan curve", 0, 32767, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ORFXSetActive(ple, 30, false);
        if (c.panCurve) {
            ORFXInsertPoint(ple, 30, 0, 32767);
            ORFXInsertPoint(ple, 30, 1000, -32767);
            ORFXSetActive(ple, 30, true);
        }
        ple->ple_Balance = c.balance;
        ObjectMixTrack track;
        track.pan = c.pan;
        track.volume = c.volume;
        const ObjectMixWindow covered{100, 333, MixFormat::Short, true};
        const ObjectMixWindow added{100, 333, MixFormat::Short, false};
        std::vector<int16_t> stored(2 * 333, int16_t{7}), work(stored.size());
        std::vector<int16_t> onSilence(stored.size(), int16_t{0});
        ASSERT_TRUE(MixObject(ple, track, covered, work.data(), stored.data()));
        ASSERT_TRUE(MixObject(ple, track, added, work.data(), onSilence.data()));
        EXPECT_EQ(stored, onSilence);
        EXPECT_NE(onSilence[2 * 200 + 1], 0);
    }
}

// A scripted chain: doubles what it is given, rings (0.125) on silence, and
// records its calls.
class ScriptedEffects : public IObjectEffectSeam {
public:
    bool RunObjectChain(PlayListEntry* ple, void* work, int32_t frames, MixFormat format, const ProjektInfo*) override {
        calls.push_back({ple, frames, format});
        auto* f = static_cast<float*>(work);
        for (int32_t i = 0; i < 2 * frames; ++i) f[i] = f[i] == 0.0f ? 0.125f : 2 * f[i];
        return true;
    }
    int32_t EffectTailFrames() override { return 8; }
    void ObjectChainEnded(PlayListEntry* ple) override { ended.push_back(ple); }

    struct Call {
        PlayListEntry* ple;
        int32_t frames;
        MixFormat format;
    };
    std::vector<Call> calls;
    std::vector<PlayListEntry*> ended;
};

// The chain runs over every part of the object after its volume and balance;
// with the tail bit it rings out for the effect tail on silence, and it
// hears once that the object ended.
TEST_F(ObjectMixing, TheObjectsEffectsRunThroughTheSeamAndRingOutOnTheTail) {
    PlayListEntry* ple = AddObjectOn(Constant(32, 0.25f, 0.25f), 0, 20);
    ple->ple_TempStartOffset = 4;
    ple->ple_Balance = 0.5f;
    ple->ple_TailWord = 1;
    ScriptedEffects effects;
    SetObjectEffectSeam(&effects);
    const std::vector<float> out = MixFloat(ple, ObjectMixTrack{}, 0, 32);
    const std::vector<float> next = MixFloat(ple, ObjectMixTrack{}, 32, 32);
    SetObjectEffectSeam(nullptr);
    ASSERT_EQ(effects.calls.size(), 3u);  // fade in, middle, tail
    EXPECT_EQ(effects.calls[0].frames, 4);
    EXPECT_EQ(effects.calls[1].frames, 16);
    EXPECT_EQ(effects.calls[2].frames, 8);
    EXPECT_EQ(effects.calls[1].ple, ple);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f);      // left: balance 0.5, doubled
    EXPECT_FLOAT_EQ(out[2 * 10 + 1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 20], 0.125f);     // the tail rings
    EXPECT_FLOAT_EQ(out[2 * 27 + 1], 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 28], 0.0f);
    EXPECT_EQ(effects.ended, std::vector<PlayListEntry*>{ple});
    EXPECT_EQ(next, std::vector<float>(64, 0.0f));
    // A synthesiser object renders nothing yet, but its effects run; media
    // without sound (pictures) are left out.
    SampleInfo* synth = Constant(32, 0.25f, 0.25f);
    PlayListEntry* generated = AddObjectOn(synth, 100, 120);
    synth->si_Flags |= SI_FLAG_SYNTH;
    effects.calls.clear();
    SetObjectEffectSeam(&effects);
    const std::vector<float> rendered = MixFloat(generated, ObjectMixTrack{}, 100, 4);
    synth->si_Flags = (synth->si_Flags & ~SI_FLAG_SYNTH) | SI_FLAG_PICTURE;
    const std::vector<float> picture = MixFloat(generated, ObjectMixTrack{}, 100, 4);
    synth->si_Flags &= ~SI_FLAG_PICTURE;
    SetObjectEffectSeam(nullptr);
    EXPECT_EQ(rendered, std::vector<float>(8, 0.125f));
    EXPECT_EQ(effects.calls.size(), 1u);
    EXPECT_EQ(picture, std::vector<float>(8, 0.0f));
    // Without a seam the object plays dry and has no tail.
    const std::vector<float> dry = MixFloat(ple, ObjectMixTrack{}, 0, 32);
    EXPECT_FLOAT_EQ(dry[2 * 10 + 1], 0.25f);
    EXPECT_FLOAT_EQ(dry[2 * 20], 0.0f);
}

TEST_F(ObjectMixing, MixingAllocatesNothing) {
    for (int i = 0; i < 10; ++i) {
        PlayListEntry* ple = AddObjectOn(Constant(i % 2 == 0 ? 16 : 32, 0.25f, -0.25f, 3000), 100 * i, 100 * i + 900);
        ple->ple_TempStartOffset = 50;
        ple->ple_TempEndOffset = 70;
        ple->ple_Flags |= PLE_JOINED_PREV;
        ple->ple_MixFlags |= i % 2 == 0 ? PLE_MIX_COSINE_START_FADE : 0u;
        ple->ple_StartFadeShape = 40;
        ORFXInsertPoint(ple, 0, 100 * i, 0);
        ORFXInsertPoint(ple, 0, 100 * i + 400, 32767);
        ORFXSetActive(ple, 0, true);
        ORFXInsertPoint(ple, 30, 100 * i, -20000);
        ORFXInsertPoint(ple, 30, 100 * i + 900, 20000);
        ORFXSetActive(ple, 30, i % 3 == 0);
    }
    // The track's own volume envelope too.
    movie_->pi_Size = 2000;
    for (int32_t at : {0, 700, 1500}) {
        RubberListEntry* e = NewRubberListEntry(__FILE__, __LINE__, at, at == 700 ? 0 : 30000, 0, 0, 0, nullptr, -1.0);
        ListAddTail(&track_->si_TrackCurves[0].tec_Points, &e->rle_Node, &track_->si_TrackCurves[0].tec_PointCount, 0);
    }
    track_->si_TrackFlags |= kTrackEffectsOn;
    track_->si_EffectFlags.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(0)));
    ObjectMixTrack mixTrack;
    mixTrack.project = movie_;
    std::vector<float> out(2 * 1024), work(out.size());
    for (MixFormat format : {MixFormat::Float, MixFormat::Short}) {
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        bool ok = true;
        for (int64_t p = 0; p < 2000; p += 512)
            ok = ok && MixTrackObjects(track_, mixTrack, ObjectMixWindow{p, 1024, format, false}, work.data(),
                                       out.data());
        allocation_test::CountAllocations(false);
        EXPECT_TRUE(ok);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    }
}

}  // namespace
}  // namespace object_mixing_test
