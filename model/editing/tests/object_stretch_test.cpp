// Object time stretching: the stretch arithmetic as tables of cases, the
// derivation of unstretched positions (towards frame boundaries for video),
// repair and application of a factor on real objects, and the tempo
// operations.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_stretch_services.h"

namespace {

// NaN fails every ordered comparison, so a guard written as "factor <= 0" would let it through.
// The tests feed it in next to zero and negative factors to hold the code to refusing it too.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Arithmetic.

struct ScaleCase {
    // The expected result is value / factor, rounded to the nearest integer with ties away from
    // zero: 100 / 1.5 = 66.67 gives 67.
    int32_t value;
    double factor;
    int32_t expected;
};

TEST(StretchArithmetic, ScaleByStretchFactorTable) {
    const ScaleCase cases[] = {
        {100, 2.0, 50},         {101, 2.0, 51},      // 50.5 rounds away from zero
        {-3, 2.0, -2},          {-5, 2.0, -3},       // -2.5 rounds away from zero
        {100, 0.5, 200},        {100, 1.0000005, 100},  // within 1e-6 of 1: unchanged
        {100, 1.5, 67},         {INT_MAX, 0.5, INT_MAX},  // saturates
        {7, 0.0, 7},            {7, -2.0, 7},        // refused factors leave the value
        {7, kNaN, 7},           {0, 3.0, 0},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(ScaleByStretchFactor(c.value, c.factor), c.expected) << c.value << " / " << c.factor;
    }
}

// low and high are both inclusive: the smallest and largest unstretched values that scale to the
// stretched one. For 100 at factor 3, 299 / 3 = 99.67 and 301 / 3 = 100.33 both round to 100.
struct RangeCase {
    int32_t stretched;
    double factor;
    int32_t low;
    int32_t high;
};

TEST(StretchArithmetic, GetUnstretchedRangeTable) {
    const RangeCase cases[] = {
        {50, 2.0, 99, 100},  // 99 / 2 = 49.5 rounds to 50, 101 / 2 to 51
        {0, 2.0, 0, 0},      {50, 1.0, 50, 50},  {-3, 2.0, -6, -5},
        {100, 1.5, 150, 150}, {100, 3.0, 299, 301}, {7, -1.0, 7, 7},
    };
    // At factor 1.5 the value 100 has a single source, since 149 gives 99 and 151 gives 101. A
    // refused factor such as -1 returns the stretched value as both ends.
    for (const RangeCase& c : cases) {
        int32_t low = 0;
        int32_t high = 0;
        GetUnstretchedRange(c.stretched, c.factor, &low, &high);
        EXPECT_EQ(low, c.low) << c.stretched << " x " << c.factor;
        EXPECT_EQ(high, c.high) << c.stretched << " x " << c.factor;
    }
}

TEST(StretchArithmetic, UnstretchedRangeIsExactlyThePreimage) {
    // Every value of the range scales back to the stretched value and the
    // neighbours just outside do not: the cheap candidates are never off.
    for (double f : {1.25, 1.5, 2.0, 2.7, 3.3, 4.0, 7.77}) {
        // The largest product, 30000000 x 7.77 = 233100000, is well inside int32_t, so the steps
        // to low - 1 and high + 1 below cannot overflow.
        for (int32_t s : {1, 2, 3, 17, 999, 48000, 1234567, 30000000}) {
            int32_t low = 0;
            int32_t high = 0;
            GetUnstretchedRange(s, f, &low, &high);
            // Needed before the loop: with low above high the loop would run zero times and pass
            // without checking anything.
            ASSERT_LE(low, high) << s << " x " << f;
            for (int32_t u = low; u <= high; ++u) ASSERT_EQ(ScaleByStretchFactor(u, f), s) << u << " / " << f;
            // These two checks make the range complete as well as correct; a range that was too
            // narrow would pass the loop above but fail here.
            EXPECT_NE(ScaleByStretchFactor(low - 1, f), s) << s << " x " << f;
            EXPECT_NE(ScaleByStretchFactor(high + 1, f), s) << s << " x " << f;
        }
    }
}

// At factor 2, 99 / 2 = 49.5 and 100 / 2 = 50 both give 50, while 98 gives 49 and 101 gives 51.
TEST(StretchArithmetic, ConsistencyOfPairs) {
    EXPECT_TRUE(IsUnstretchedConsistent(99, 50, 2.0));
    EXPECT_TRUE(IsUnstretchedConsistent(100, 50, 2.0));
    EXPECT_FALSE(IsUnstretchedConsistent(101, 50, 2.0));
    EXPECT_FALSE(IsUnstretchedConsistent(98, 50, 2.0));
    // No loop end is INT_MAX in both sets and nothing else.
    EXPECT_TRUE(IsUnstretchedConsistent(INT_MAX, INT_MAX, 2.0));
    // INT_MAX is a marker here and not a length, so it must match exactly; being one off, or
    // pairing it with a real position, counts as inconsistent.
    EXPECT_FALSE(IsUnstretchedConsistent(INT_MAX - 1, INT_MAX, 2.0));
    EXPECT_FALSE(IsUnstretchedConsistent(INT_MAX, 1000, 2.0));
    EXPECT_TRUE(IsUnstretchedConsistent(1000, 1000, 1.0));
    EXPECT_FALSE(IsUnstretchedConsistent(1001, 1000, 1.0));
}

// A frameRate and sampleRate of -1 leave the frame step out. endFlag tells an end (1) from a start
// (0) and decides which frame boundary in the range is taken. lower and upper limit the result for
// factors above 1.
struct UnstretchCase {
    int32_t stretched;
    double factor;
    int32_t lower;
    int32_t upper;
    double frameRate;
    int32_t sampleRate;
    int endFlag;
    int32_t expected;
};

TEST(StretchArithmetic, UnstretchValueTable) {
    const UnstretchCase cases[] = {
        {50, 2.0, 0, INT_MAX, -1.0, -1, 1, 99},   // middle of 99..100, truncated
        {50, 0.5, 0, INT_MAX, -1.0, -1, 1, 25},
        {50, 0.5, 0, 10, -1.0, -1, 1, 25},        // f <= 1 ignores the bounds
        {50, 1.0, 0, 10, -1.0, -1, 1, 50},
        {0, 2.0, 5, 10, -1.0, -1, 1, 0},
        {-4, 2.0, 0, 10, -1.0, -1, 1, -4},
        {50, 2.0, 120, 200, -1.0, -1, 1, 120},    // range below the bounds
        {50, 2.0, 0, 60, -1.0, -1, 1, 60},        // range above the bounds
        {50, 2.0, 100, 200, -1.0, -1, 1, 100},    // clamped to one value
        {100, 3.0, 0, INT_MAX, -1.0, -1, 0, 300},
        // 2 x 4000 covers 6000..9999; at 48 kHz / 25 fps the boundaries are 7680 and 9600.
        {2, 4000.0, 0, INT_MAX, 25.0, 48000, 1, 7680},   // an end: the earliest boundary
        {2, 4000.0, 0, INT_MAX, 25.0, 48000, 0, 9600},   // a start: the latest boundary
        // 5 x 1000 covers 4500..5499: no boundary inside, the middle is taken.
        {5, 1000.0, 0, INT_MAX, 25.0, 48000, 1, 4999},
        // Unusable sample rate: the frame step gives nothing.
        {2, 4000.0, 0, INT_MAX, 25.0, 0, 1, 7999},
        {50, kNaN, 0, INT_MAX, -1.0, -1, 1, 50},
    };
    // The order of the steps shows in the results: the range of the stretched value is found, cut
    // to the bounds, then searched for a frame boundary, and the truncated middle is the fallback.
    // For 2 x 4000 the range is 6000..9999, because 6000 / 4000 = 1.5 rounds up to 2 and 10000 /
    // 4000 = 2.5 would round to 3. A frame is 48000 / 25 = 1920 samples, so 4 x 1920 = 7680 and 5
    // x 1920 = 9600 lie inside.
    for (const UnstretchCase& c : cases) {
        EXPECT_EQ(UnstretchValue(c.stretched, c.factor, c.lower, c.upper, c.frameRate, c.sampleRate, c.endFlag),
                  c.expected)
            << c.stretched << " x " << c.factor << " in " << c.lower << ".." << c.upper << " fps " << c.frameRate;
    }
    // Without an object the call answers -1, whatever the other arguments are.
    EXPECT_EQ(GetUnstretchedPosition(50, 2.0, 0, INT_MAX, nullptr, nullptr, 1), -1);
}

// low and high enclose the permitted factors, both inclusive, and source and target are tempos.
// fits is the returned value and out the factor written, which is also defined when nothing fits.
struct FitCase {
    double low;
    double high;
    double source;
    double target;
    double current;
    bool fits;
    double out;
};

TEST(StretchArithmetic, FitTempoFactorTable) {
    const FitCase cases[] = {
        {0.5, 2.0, 60, 240, 1.0, true, 2.0},
        {0.5, 2.0, 60, 250, 1.0, true, 250.0 / 240.0},  // 4.17 -> 2.08 -> 1.0417
        {0.5, 2.0, 60, 15, 1.0, true, 0.5},             // 0.25, source halved once
        {0.5, 2.0, 120, 90, 1.0, true, 0.75},
        {0.5, 2.0, 60, 1000, 3.0, false, 1.0},  // current outside: no doubling, 1.0
        {0.5, 2.0, 1.0, 120, 1.5, false, 1.5},  // invalid source tempo keeps the current factor
        {2.0, 0.5, 60, 120, 1.0, false, 1.0},   // empty interval
        {0.5, 2.0, 60, 1.5, 0.75, false, 0.75},  // invalid target
    };
    // The plain factor is target / source, brought into the interval by doubling or halving the
    // source. For 60 to 240 the factor 4 becomes 2 and is accepted at the upper limit; for 60 to
    // 15 the factor 0.25 becomes 0.5 at the lower one.
    for (const FitCase& c : cases) {
        // No case expects -7, so a call that returns false without writing its output fails the
        // check below.
        double out = -7.0;
        EXPECT_EQ(FitTempoFactor(c.low, c.high, c.source, c.target, c.current, &out), c.fits)
            << c.source << " -> " << c.target;
        EXPECT_NEAR(out, c.out, 1e-9) << c.source << " -> " << c.target;
    }
}

// rounding is either one of the two direction constants or a fraction, where 0.5 picks the nearest
// boundary. An expected -1 stands for a refused rate.
struct SnapCase {
    int32_t position;
    double sampleRate;
    double frameRate;
    double rounding;
    int32_t expected;
};

TEST(StretchArithmetic, FrameSnappingTable) {
    const SnapCase cases[] = {
        {0, 48000, 25, kRoundUp, 0},        {1, 48000, 25, kRoundUp, 1920},
        {1920, 48000, 25, kRoundUp, 1920},  // on a boundary: stays
        {1919, 48000, 25, kRoundDown, 0},   {1000, 48000, 25, 0.5, 1920},
        {960, 48000, 25, 0.5, 1920},        // a tie goes up
        {959, 48000, 25, 0.5, 0},
        // 29.97 fps: frames of 1601.6 samples start at 0, 1602, 3203, 4805.
        {3203, 48000, 30000.0 / 1001.0, kRoundUp, 3203}, {3204, 48000, 30000.0 / 1001.0, kRoundUp, 4805},
        {3202, 48000, 30000.0 / 1001.0, kRoundDown, 1602}, {-1, 48000, 25, kRoundDown, -1920},
        {100, 0, 25, kRoundUp, -1},         {100, 48000, kNaN, kRoundUp, -1},
        // Frames no longer than a sample: every sample starts one.
        {INT32_MAX, 1, 1e12, kRoundDown, INT32_MAX}, {-7, 48000, 96000, kRoundUp, -7},
    };
    // Boundaries are multiples of the exact frame length, each rounded to a sample, so errors do
    // not add up: at 1601.6 samples a frame, 2 x 1601.6 = 3203.2 gives 3203 and 3 x 1601.6 =
    // 4804.8 gives 4805. That is why 3203 stays when rounding up and 3204 moves on to 4805.
    for (const SnapCase& c : cases) {
        EXPECT_EQ(SnapToFrameAtRateRounded(c.position, c.sampleRate, c.frameRate, c.rounding), c.expected)
            << c.position << " at " << c.sampleRate << "/" << c.frameRate << " mode " << c.rounding;
    }
}

// ---------------------------------------------------------------------------
// Objects.

class RecordingStretchServices : public IObjectStretchServices {
public:
    bool GetMediaFrameRate(const PlayListEntry*, ProjektInfo*, double* frameRate) override {
        // A rate of 0, the default, plays a media reader without an answer. The output is left
        // untouched then, so the caller has to go by the return value.
        if (videoFrameRate <= 0.0) return false;
        *frameRate = videoFrameRate;
        return true;
    }
    // The three counters let a test tell how often an operation reached its services, including
    // that a refused call did not.
    bool ResetChainEffectStates(PlayListEntry*) override {
        ++chainResets;
        return true;
    }
    void ChooseTSPSResAlgorithm(PlayListEntry*, ProjektInfo*) override { ++algorithmChoices; }
    void UpdateProjectTransitions(ProjektInfo*, int) override { ++transitionUpdates; }
    // It answers for any object, so the -1 expected for a synthesizer object without data has to
    // come from the code that calls it.
    bool GetSynthBPM(const PlayListEntry*, double* tempo) override {
        *tempo = synthTempo;
        return true;
    }
    // The result tells whether the tempo differed from the stored one, not whether the call
    // succeeded.
    bool SetSynthBPM(PlayListEntry*, double tempo) override {
        const bool changed = tempo != synthTempo;
        synthTempo = tempo;
        return changed;
    }

    double videoFrameRate = 0.0;
    double synthTempo = 100.0;
    int chainResets = 0;
    int algorithmChoices = 0;
    int transitionUpdates = 0;
};

// Two projects work together here: movie_ holds the two tracks that objects are placed on, and
// media_ holds the one track of 8000 samples they play. The tests change fields of an object
// directly, run one stretch operation and compare the stretched and the unstretched positions.
class StretchObjectTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // Set before the first project is made, so the services are in place for everything that
        // follows.
        SetObjectStretchServices(&services_);
        ProjektParams v = VirtualParams("Movie");
        v.pp_TrackCount = 2;
        movie_ = CreateProjekt(&v, 0);
        // A failed ASSERT in SetUp also keeps the test body from running, so the tests can use
        // these pointers without checking them.
        ASSERT_NE(movie_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
        secondTrack_ = ListNextAs(track_);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("media", folder.c_str(), SI_FLAG_RAM, 1, kMediaFrames);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        mediaTrack_ = ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList);
        ASSERT_NE(mediaTrack_, nullptr);
    }
    void TearDown() override {
        // The services stay set while the base class tears down. They are cleared before the
        // fixture is destroyed, because services_ is a member and the registered pointer would
        // dangle afterwards.
        ProjektFixture::TearDown();
        SetObjectStretchServices(nullptr);
    }

    // An object [start, start + (origEnd - origStart)) playing media [origStart, origEnd) at factor 1.
    PlayListEntry* AddObject(int32_t start, int32_t origStart, int32_t origEnd, SampleInfo* track = nullptr) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        // Each object takes its own lock on the media track. A test that swaps the media has to
        // release this lock first.
        ple->ple_SampleInfo = LockSample(mediaTrack_);
        ple->ple_Projekt = media_;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = start + (origEnd - origStart);
        // Stretched and unstretched positions start out equal, which is consistent at factor 1.
        // Tests of the repair then break one side on purpose.
        ple->ple_StartSample = ple->ple_OrigStartSample = origStart;
        ple->ple_EndSample = ple->ple_OrigEndSample = origEnd;
        // Inserting sorts the object into the list, so its times have to be set before this call.
        InsertObjectSorted(ple, track != nullptr ? track : track_, true);
        return ple;
    }

    static double UserFactor(const PlayListEntry* ple) {
        return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    }
    static double TotalFactor(const PlayListEntry* ple) {
        return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    }
    // Checked against the total factor and not the user factor alone, since an object can carry
    // several factors, such as a sample rate adaption beside the user's tempo.
    static bool Consistent(const PlayListEntry* ple) {
        return CheckObjectStretchConsistency(ple, TotalFactor(ple), __FILE__, __LINE__, "test");
    }

    static constexpr int32_t kMediaFrames = 8000;
    RecordingStretchServices services_;
    ProjektInfo* movie_ = nullptr;
    SampleInfo* track_ = nullptr;
    SampleInfo* secondTrack_ = nullptr;
    ProjektInfo* media_ = nullptr;
    SampleInfo* mediaTrack_ = nullptr;
};

TEST_F(StretchObjectTest, ApplyDerivesStretchedValuesAndScalesOffsets) {
    PlayListEntry* ple = AddObject(1000, 1000, 5000);
    ASSERT_NE(ple, nullptr);
    // Odd loop positions produce ties at factor 2: 1001 / 2 = 500.5 and 3001 / 2 = 1500.5, both
    // rounded up.
    ple->ple_OrigLoopStart = 1001;
    ple->ple_OrigLoopEnd = 3001;
    ple->ple_StartOffset = 400;
    ple->ple_EndOffset = 0;
    SetPlayListEntryTSPSResParams(ple, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // The factor set above is only stored; this call derives the positions from it. 1000 and 5000
    // become 500 and 2500, the length falls from 4000 to 2000, and the start offset shrinks in the
    // same ratio from 400 to 200.
    ApplyObjectStretch(movie_, ple, 0);
    EXPECT_EQ(ple->ple_StartSample, 500);
    EXPECT_EQ(ple->ple_EndSample, 2500);
    EXPECT_EQ(ple->ple_LoopStart, 501);   // 500.5 away from zero
    EXPECT_EQ(ple->ple_LoopEnd, 1501);
    EXPECT_EQ(ple->ple_EndZeit, 1000 + 2000);
    EXPECT_EQ(ple->ple_StartOffset, 200) << "offsets follow the new length";
    EXPECT_EQ(ple->ple_EndOffset, 0) << "an offset of 0 stays 0";
    EXPECT_TRUE(Consistent(ple));

    // Back to factor 1: the unstretched values are taken as they are.
    SetPlayListEntryTSPSResParams(ple, 1.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // Positions are derived from the unstretched values again and not from the stretched ones, so
    // going to factor 2 and back returns exactly 1000 and 5000.
    ApplyObjectStretch(movie_, ple, 0);
    EXPECT_EQ(ple->ple_StartSample, 1000);
    EXPECT_EQ(ple->ple_EndSample, 5000);
    EXPECT_EQ(ple->ple_EndZeit, 5000);
    EXPECT_EQ(ple->ple_StartOffset, 400);

    // Refused factors change nothing.
    EXPECT_EQ(ApplyStretchFactorToObject(movie_, ple, 0.0, 0), 0);
    EXPECT_EQ(ApplyStretchFactorToObject(movie_, ple, kNaN, 0), 0);
    EXPECT_EQ(ple->ple_EndSample, 5000);
}

TEST_F(StretchObjectTest, NoLoopEndSurvivesApplyAndRepair) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    ple->ple_OrigLoopStart = 0;
    ple->ple_OrigLoopEnd = INT_MAX;
    // A stale loop end, so that the call has to write INT_MAX itself and cannot pass by leaving
    // the field alone.
    ple->ple_LoopEnd = 12345;
    // Plain scaling would turn INT_MAX into a real loop end at factor 2. The marker has to come
    // through at factors above, below and at 1.
    for (double f : {2.0, 0.5, 1.0}) {
        ApplyStretchFactorToObject(movie_, ple, f, 0);
        EXPECT_EQ(ple->ple_LoopEnd, INT_MAX) << f;
        EXPECT_EQ(ple->ple_OrigLoopEnd, INT_MAX) << f;
        ple->ple_OrigLoopEnd = 777;  // a broken original is set back
        EXPECT_TRUE(RepairObjectOriginalPositions(movie_, ple, f));
        EXPECT_EQ(ple->ple_OrigLoopEnd, INT_MAX) << f;
        EXPECT_TRUE(CheckObjectStretchConsistency(ple, f, __FILE__, __LINE__, "test")) << f;
    }
}

TEST_F(StretchObjectTest, RepairMakesEveryPairConsistentStartBeforeEnd) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    const double f = 2.0;
    ple->ple_StartSample = 50;
    ple->ple_EndSample = 1050;
    ple->ple_LoopStart = 40;
    ple->ple_LoopEnd = 1100;
    // None of these originals scales to its stretched partner at factor 2, and the start and end
    // are only one sample apart. The repair has to work from the stretched values 50, 1050, 40 and
    // 1100.
    ple->ple_OrigStartSample = 5;
    ple->ple_OrigEndSample = 6;
    ple->ple_OrigLoopStart = 0;
    ple->ple_OrigLoopEnd = 0;
    EXPECT_FALSE(CheckObjectStretchConsistency(ple, f, "caller.cpp", 12, "Render"));
    // A missing project or object is answered with false, and the object is still unrepaired when
    // the real call follows.
    EXPECT_FALSE(RepairObjectOriginalPositions(nullptr, ple, f));
    EXPECT_FALSE(RepairObjectOriginalPositions(movie_, nullptr, f));
    EXPECT_TRUE(RepairObjectOriginalPositions(movie_, ple, f));
    EXPECT_EQ(ple->ple_OrigStartSample, 99);   // middle of 99..100
    EXPECT_EQ(ple->ple_OrigEndSample, 2099);   // middle of 2099..2100
    // The loop follows the same rule: 40 covers 79..80 and 1100 covers 2199..2200, and the
    // truncated middle is the lower value of each.
    EXPECT_EQ(ple->ple_OrigLoopStart, 79);
    EXPECT_EQ(ple->ple_OrigLoopEnd, 2199);
    EXPECT_TRUE(CheckObjectStretchConsistency(ple, f, __FILE__, __LINE__, "test"));

    // A consistent original is kept even where the middle would differ.
    ple->ple_OrigStartSample = 100;
    // Only the end is broken now. The start, 100, is consistent and must survive although a fresh
    // derivation would give 99.
    ple->ple_OrigEndSample = 7;
    EXPECT_TRUE(RepairObjectOriginalPositions(movie_, ple, f));
    EXPECT_EQ(ple->ple_OrigStartSample, 100);
    EXPECT_EQ(ple->ple_OrigEndSample, 2099);
}

TEST_F(StretchObjectTest, RecomputeKeepsTheStartBelowTheEndAndInsideTheMedia) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    const double f = 3.0;
    // Stretched 10..11 covers unstretched 29..31 and 32..34.
    ple->ple_StartSample = 10;
    ple->ple_EndSample = 11;
    // A consistent end serves as the upper bound for the start. The middle of 29..31 is 30, which
    // lies below 33 and is taken unchanged.
    ple->ple_OrigEndSample = 33;  // consistent
    ple->ple_OrigStartSample = 0;
    EXPECT_EQ(RecomputeOrigStartSample(ple, f, movie_), 30);
    // The end at the media's end: the unstretched end cannot pass it.
    ple->ple_StartSample = 2600;
    ple->ple_OrigStartSample = 7800;
    ple->ple_EndSample = 2667;    // covers 7999..8002
    // The broken end forces a derivation. The middle, 8001, would lie past the 8000 samples of the
    // media, so the media length as upper bound brings the result to 8000.
    ple->ple_OrigEndSample = 0;
    EXPECT_EQ(RecomputeOrigEndSample(ple, f, movie_), 8000);
    EXPECT_EQ(RecomputeOrigStartSample(nullptr, f, movie_), 0);
    EXPECT_EQ(RecomputeOrigEndSample(nullptr, f, movie_), 0);
}

TEST_F(StretchObjectTest, VideoEndsGoToFrameBoundaries) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    // Raised far above 9999, so that the media's length cannot cut the range the end is searched
    // in.
    mediaTrack_->si_Size = 100000000;
    movie_->pi_Periods = 48000;
    const double f = 4000.0;
    ple->ple_StartSample = 0;
    ple->ple_OrigStartSample = 0;
    ple->ple_EndSample = 2;  // covers 6000..9999
    // Without an answer from the media reader, the middle.
    EXPECT_EQ(RecomputeOrigEndSample(ple, f, movie_), 7999);
    // From here the media reader answers 25 frames a second, which at 48000 samples a second puts
    // boundaries at 7680 and 9600 inside the range. The end takes the first of them and the start
    // the last.
    services_.videoFrameRate = 25.0;
    EXPECT_EQ(RecomputeOrigEndSample(ple, f, movie_), 7680);
    EXPECT_EQ(GetUnstretchedPosition(2, f, 0, INT_MAX, ple, movie_, 0), 9600);
    // No project given: no frame rate is asked for.
    EXPECT_EQ(GetUnstretchedPosition(2, f, 0, INT_MAX, ple, nullptr, 1), 7999);
    mediaTrack_->si_Flags &= ~SI_FLAG_VIDEO;
}

TEST_F(StretchObjectTest, UnstretchedBoundsComeFromMediaLoopAndConsistentOriginals) {
    PlayListEntry* ple = AddObject(0, 100, 600);
    ASSERT_NE(ple, nullptr);
    // At factor 1 an original is consistent only when it equals the stretched position, so
    // assigning the originals below switches their influence on the bounds on and off.
    auto bounds = [ple] {
        int32_t lower = -1;
        int32_t upper = -1;
        GetUnstretchedBounds(ple, 1.0, &lower, &upper);
        return std::pair<int32_t, int32_t>(lower, upper);
    };
    ple->ple_OrigStartSample = 7;  // inconsistent at factor 1
    ple->ple_OrigEndSample = 9;
    // With neither a usable original nor a loop, only the media limits the range.
    EXPECT_EQ(bounds(), std::make_pair(0, kMediaFrames));
    ple->ple_OrigLoopStart = 50;
    ple->ple_OrigLoopEnd = 700;
    EXPECT_EQ(bounds(), std::make_pair(50, 700));
    ple->ple_Flags |= PLE_LOOP_ON;  // no media end
    EXPECT_EQ(bounds(), std::make_pair(0, INT_MAX));
    // Both originals match 100 and 600 again, and they set the bounds even while the loop is on.
    ple->ple_OrigStartSample = 100;
    ple->ple_OrigEndSample = 600;
    EXPECT_EQ(bounds(), std::make_pair(100, 600));
    // An entry without a media track has no media length, so INT_MAX stands for no limit.
    PlayListEntry bare{};
    EXPECT_EQ(GetStretchMediaLength(&bare), INT_MAX);
}

TEST_F(StretchObjectTest, FrameGridApplySnapsAOneSampleSlipOnly) {
    PlayListEntry* ple = AddObject(0, 0, 1919);
    ASSERT_NE(ple, nullptr);
    // 48000 / 25 gives frames of 1920 samples, so an object of 1919 samples starting at 0 ends one
    // sample short of the first boundary.
    movie_->pi_Periods = 48000;
    movie_->pi_FrameRate = 25.0;
    movie_->pi_GridMode = 3;
    ApplyStretchFactorToObject(movie_, ple, 1.0, 1);
    EXPECT_EQ(ple->ple_EndZeit, 1920) << "one sample short of a frame is pulled onto it";
    // The snap lengthens the played media and the unstretched end along with the arrangement end;
    // moving only ple_EndZeit would leave the positions out of step.
    EXPECT_EQ(ple->ple_EndSample - ple->ple_StartSample, 1920);
    EXPECT_EQ(ple->ple_OrigEndSample, 1920);

    PlayListEntry* other = AddObject(4000, 0, 1910);
    ASSERT_NE(other, nullptr);
    ApplyStretchFactorToObject(movie_, other, 1.0, 1);
    // 4000 + 1910 = 5910 lies between the boundaries 5760 and 7680, 150 samples from the nearer
    // one.
    EXPECT_EQ(other->ple_EndZeit, 5910) << "further away: not snapped";

    // An end on the media's end stays there; the start moves instead.
    PlayListEntry* tail = AddObject(9600, 6081, kMediaFrames);
    ASSERT_NE(tail, nullptr);  // 9600 + 1919 = 11519, one short of frame 6 at 11520
    ApplyStretchFactorToObject(movie_, tail, 1.0, 1);
    EXPECT_EQ(tail->ple_EndZeit, 11520);
    // The media has no sample behind 8000, so the extra one is gained at the front: the start goes
    // from 6081 to 6080 and the length from 1919 to 1920.
    EXPECT_EQ(tail->ple_EndSample, kMediaFrames);
    EXPECT_EQ(tail->ple_StartSample, 6080);
    EXPECT_EQ(tail->ple_Flags3 & PLE3_END_AT_MEDIA_END, 0u);
    EXPECT_TRUE(Consistent(tail));
}

TEST_F(StretchObjectTest, EndDeltaIsLimitedByLengthMediaAndDirection) {
    PlayListEntry* ple = AddObject(1000, 0, 4000);  // [1000, 5000), media 0..4000 of 8000
    ASSERT_NE(ple, nullptr);
    struct Case {
        int32_t request;
        int32_t expected;
    };
    // Growing is limited by the media left behind the end, 8000 - 4000 = 4000 samples. Shrinking
    // stops at -3999, so that one sample of the object remains.
    for (const Case& c : {Case{100, 100}, Case{10000, 4000}, Case{-10000, -3999}, Case{0, 0}}) {
        int32_t delta = c.request;
        ClampObjectEndDelta(ple, &delta);
        EXPECT_EQ(delta, c.expected) << c.request;
    }
    ple->ple_Flags |= PLE_LOOP_ON;
    int32_t delta = INT_MAX;
    ClampObjectEndDelta(ple, &delta);
    // A looped object never runs out of media. What remains is the range of positions: the end,
    // now at 5000, may reach INT_MAX - 1 at most.
    EXPECT_EQ(delta, INT_MAX - 1 - 5000);
    ple->ple_Flags &= ~PLE_LOOP_ON;
    SFXSetActive(ple, kFxIdReverse);  // reversed: the media start runs out first
    // Moving the end of a reversed object to the right uses up media before its start sample, and
    // only 300 samples are left there.
    ple->ple_StartSample = 300;
    delta = 1000;
    ClampObjectEndDelta(ple, &delta);
    EXPECT_EQ(delta, 300);
    // The shift takes the 300 samples from the start sample, leaving 0, and moves the arrangement
    // end from 5000 to 5300.
    ShiftObjectEnd(ple, delta, movie_);
    EXPECT_EQ(ple->ple_StartSample, 0);
    EXPECT_EQ(ple->ple_EndZeit, 5300);
}

// A picture has no length of its own: its end moves freely past its media.
TEST_F(StretchObjectTest, PictureEndIsNotLimitedByItsMedia) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("picture", folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 100);
    ProjektInfo* picture = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(picture, nullptr);
    PlayListEntry* ple = AddObject(1000, 0, 100);
    ASSERT_NE(ple, nullptr);
    // The lock AddObject took on the wave media is given back before the picture's track takes its
    // place, so that both user counts stay balanced.
    UnLockSample(ple->ple_SampleInfo);
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&picture->pi_SampleInfoList));
    ple->ple_Projekt = picture;
    int32_t delta = 50000;
    ClampObjectEndDelta(ple, &delta);
    EXPECT_EQ(delta, 50000);
    // The arrangement end goes to 1100 + 50000 = 51100 and the end sample to 100 + 50000 = 50100,
    // although the picture's media has only 100 samples.
    ShiftObjectEnd(ple, delta, movie_);
    EXPECT_EQ(ple->ple_EndZeit, 51100);
    EXPECT_EQ(ple->ple_EndSample, 50100);
}

TEST_F(StretchObjectTest, TempoOfAudioObjectsFollowsTheSourceProject) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    // The factors below rest on this source tempo: the user factor is the asked tempo divided by
    // 120.
    ASSERT_DOUBLE_EQ(media_->pi_BPM, 120.0);
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), 120.0);
    EXPECT_EQ(SetObjectBPM(nullptr, 100.0, movie_, true), E_INVALIDARG);
    EXPECT_EQ(SetObjectBPM(ple, 1.0, movie_, true), E_INVALIDARG);
    EXPECT_EQ(SetObjectBPM(ple, 500.0, movie_, true), E_INVALIDARG);
    // A tempo this close to the current one is treated as no change. S_FALSE still passes a
    // SUCCEEDED check, so callers that need to know have to compare with S_OK.
    EXPECT_EQ(SetObjectBPM(ple, 120.00005, movie_, true), S_FALSE);

    EXPECT_EQ(SetObjectBPM(ple, 60.0, movie_, true), S_OK);
    EXPECT_DOUBLE_EQ(UserFactor(ple), 0.5);
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), 60.0);
    // One each, from the only call that changed the tempo so far; the refused calls and the
    // unchanged one must not reach the services.
    EXPECT_EQ(services_.chainResets, 1);
    EXPECT_EQ(services_.algorithmChoices, 1);
    // 4000 / 0.5 = 8000 samples.
    EXPECT_EQ(ple->ple_EndSample, 8000) << "applied: twice as long at half the tempo";
    EXPECT_EQ(ple->ple_EndZeit, 8000);
    EXPECT_TRUE(Consistent(ple));

    // A tempo beyond the range of factors is fitted by whole tempo multiples.
    EXPECT_EQ(SetObjectBPM(ple, 250.0, movie_, false), S_OK);
    // 250 / 120 = 2.083 is too large a factor, so the source tempo is doubled once to 240.
    EXPECT_NEAR(UserFactor(ple), 250.0 / 240.0, 1e-6);
    // With false as last argument the factor is stored but the positions stay as they were until
    // it is applied.
    EXPECT_EQ(ple->ple_EndSample, 8000) << "not applied";

    PlayListEntry bare{};
    EXPECT_EQ(SetObjectBPM(&bare, 100.0, movie_, true), E_FAIL);
    EXPECT_DOUBLE_EQ(GetObjectBPM(&bare), -1.0);
    EXPECT_DOUBLE_EQ(GetObjectBPM(nullptr), -1.0);
}

TEST_F(StretchObjectTest, MidiAndSynthesizerTempo) {
    SampleInfo midi{};
    midi.si_Flags = SI_FLAG_MIDI;
    // This entry is never inserted into a track, so the test has to free it at the end.
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple, nullptr);
    // The media track is a local variable, assigned without a lock.
    ple->ple_SampleInfo = &midi;
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), 120.0);
    EXPECT_EQ(SetObjectBPM(ple, 140.0, movie_, false), S_OK);
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), 140.0);

    SampleInfo synth{};
    synth.si_Flags = SI_FLAG_SYNTH;
    int synthData = 0;
    ple->ple_SampleInfo = &synth;
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), -1.0) << "no synthesizer data";
    // The address only has to be non-null: the recording services ignore the object and answer
    // from synthTempo.
    ple->ple_pGeneralSynthiData = &synthData;
    EXPECT_DOUBLE_EQ(GetObjectBPM(ple), 100.0);
    EXPECT_EQ(SetObjectBPM(ple, 90.0, movie_, false), S_OK);
    EXPECT_DOUBLE_EQ(services_.synthTempo, 90.0);
    // Both pointers lead to local variables that the entry does not own, so they are detached
    // before the entry is freed.
    ple->ple_pGeneralSynthiData = nullptr;
    ple->ple_SampleInfo = nullptr;
    FreePlayListEntry(ple);
}

TEST_F(StretchObjectTest, AdaptToProjectTempoUnlessSwitchedOff) {
    PlayListEntry* ple = AddObject(0, 0, 4000);
    ASSERT_NE(ple, nullptr);
    movie_->pi_BPM = 120.0;
    EXPECT_FALSE(AdaptObjectToProjektTempo(movie_, ple, true)) << "already at the project tempo";
    movie_->pi_BPM = 500.0;
    EXPECT_FALSE(AdaptObjectToProjektTempo(movie_, ple, true)) << "no valid project tempo";
    movie_->pi_BPM = 180.0;
    // This bit in the settings switches the adaption off. It is cleared again below, as otherwise
    // the next call would be refused as well.
    InMemoryAppServices().WriteIniInt("Factors", "Flags6", 0x8000, nullptr);
    EXPECT_FALSE(AdaptObjectToProjektTempo(movie_, ple, true));
    InMemoryAppServices().WriteIniInt("Factors", "Flags6", 0, nullptr);
    EXPECT_TRUE(AdaptObjectToProjektTempo(movie_, ple, true));
    // The object goes from 120 to 180, a factor of 1.5, which needs no doubling or halving.
    EXPECT_NEAR(GetObjectBPM(ple), 180.0, 1e-4);
    EXPECT_FALSE(AdaptObjectToProjektTempo(nullptr, ple, true));
}

TEST_F(StretchObjectTest, PlaySpeedChangesTheLengthAndKeepsTheAskedSpeed) {
    PlayListEntry* ple = AddObject(1000, 0, 8000);  // [1000, 9000)
    PlayListEntry* partner = AddObject(20000, 0, 8000, secondTrack_);
    ASSERT_TRUE(ple != nullptr && partner != nullptr);
    // At speed 2 the 8000 samples last 4000, so the end moves by -4000 to 5000. The partner's end
    // gets the same delta and goes from 28000 to 24000.
    SetObjectPlaySpeed(ple, partner, 2.0, movie_);
    EXPECT_EQ(ple->ple_EndZeit, 5000);
    EXPECT_DOUBLE_EQ(UserFactor(ple), 2.0);
    EXPECT_EQ(ple->ple_EndSample - ple->ple_StartSample, 4000);
    EXPECT_EQ(partner->ple_EndZeit, 20000 + 8000 - 4000) << "the partner's end moves by the same delta";
    EXPECT_TRUE(Consistent(ple));
    EXPECT_TRUE(Consistent(partner));
    EXPECT_EQ(ple->ple_Flags & PLE_FOLLOWS_STRETCH, 0u);
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // One update covers the object and its partner together.
    EXPECT_EQ(services_.transitionUpdates, 1);

    // 8000 / 1.5 = 5333.3: the rounded length alone would give 1.50009.
    SetObjectPlaySpeed(ple, nullptr, 1.5, movie_);
    EXPECT_EQ(ple->ple_EndZeit, 1000 + 5333);
    // The length is a whole number of samples, but the factor kept is the one asked for. Deriving
    // it back from 8000 / 5333 would let it drift with every change.
    EXPECT_FLOAT_EQ(UserFactor(ple), 1.5f);
    EXPECT_TRUE(Consistent(ple));

    // Refused factors and the same factor again change nothing.
    for (double f : {-1.0, kNaN, 1.5}) {
        SetObjectPlaySpeed(ple, nullptr, f, movie_);
        EXPECT_EQ(ple->ple_EndZeit, 1000 + 5333) << f;
    }
    // Only the changes to 2.0 and 1.5 counted; the three calls in the loop must not update the
    // transitions.
    EXPECT_EQ(services_.transitionUpdates, 2);

    // Factor 0 asks for the longest length; audio stretches to at most
    // double its media length (8000 samples).
    SetObjectPlaySpeed(ple, nullptr, 0.0, movie_);
    // Twice the 8000 media samples gives 16000, counted from the start at 1000.
    EXPECT_EQ(ple->ple_EndZeit, 1000 + 16000);
    EXPECT_TRUE(Consistent(ple));
    EXPECT_GE(movie_->pi_Size, 17000) << "the project grew with it";
}

TEST_F(StretchObjectTest, ScaledOriginalsByMode) {
    PlayListEntry* ple = AddObject(0, 1000, 3000);
    ASSERT_NE(ple, nullptr);
    // Two different factors are stored side by side, so each mode below shows which of them it
    // divides by: 1000 / 2 = 500 for the user tempo and 1000 / 0.5 = 2000 for the rate adaption.
    SetPlayListEntryTSPSResParams(ple, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    SetPlayListEntryTSPSResParams(ple, 0.5, 0.0, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_);
    EXPECT_EQ(GetScaledOrigStart(ple, kScaleByUserTempo), 500);
    EXPECT_EQ(GetScaledOrigEnd(ple, kScaleByUserTempo), 1500);
    EXPECT_EQ(GetScaledOrigLength(ple, kScaleByUserTempo), 1000);
    EXPECT_EQ(GetScaledOrigStart(ple, kScaleByRateAdaption), 2000);
    // With both modes asked for, the rate adaption wins. Combining the factors would give 2 x 0.5
    // = 1 and leave the start at 1000.
    EXPECT_EQ(GetScaledOrigStart(ple, kScaleByRateAdaption | kScaleByUserTempo), 2000);
    // Mode 0 applies no factor, so the length is the plain 3000 - 1000.
    EXPECT_EQ(GetScaledOrigLength(ple, 0), 2000);
}

}  // namespace
