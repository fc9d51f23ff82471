// Track curve values at arrangement positions: defaults, interpolation,
// vertical steps, the project's end, the surround clamps and bad arguments.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"

namespace {

class TrackCurveValueTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams v = VirtualParams("Curves.VIP");
        pi_ = CreateProjekt(&v, 0);
        ASSERT_NE(pi_, nullptr);
        track_ = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
        ASSERT_NE(track_, nullptr);
        pi_->pi_Size = 10000;
    }
    void TearDown() override {
        SetTrackSurroundPositionSource(nullptr);
        ProjektFixture::TearDown();
    }
    void Points(int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        TrackEffectCurve& curve = track_->si_TrackCurves[id];
        for (auto [position, value] : points) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
            ASSERT_NE(p, nullptr);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        }
    }
    int32_t At(int32_t position, int32_t id) { return GetTrackCurveValueAt(pi_, track_, position, id); }

    ProjektInfo* pi_ = nullptr;
    SampleInfo* track_ = nullptr;
};

TEST_F(TrackCurveValueTest, ValuesAlongACurve) {
    Points(0, {{1000, 100}, {3000, 300}, {5000, -500}, {5000, 700}, {8000, 700}});
    struct Case {
        int32_t position;
        int32_t value;
    } cases[] = {
        {0, 100},       // before the first point: the first point's value, not the default
        {500, 100},
        {1000, 100},
        {2000, 200},    // linear
        {2999, 299},    // truncated towards zero
        {4000, -100},   // towards the first of two points at one place
        {4999, -499},
        {5000, -500},   // at the step: the first point's value
        {5001, 700},    // right of it: continues from the second
        {9000, 700},    // after the last point: its value up to the end
        {20000, 700},   // beyond the project's end: the end value
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.position, 0), c.value) << c.position;
    EXPECT_EQ(GetTrackStartValue(track_, 0), 100);
    EXPECT_EQ(GetTrackEndValue(track_, 0), 700);
    // The track's own project is found for the short form.
    EXPECT_EQ(GetTrackCurveValue(track_, 2000, 0), 200);
}

TEST_F(TrackCurveValueTest, EmptyCurvesGiveTheirDefaults) {
    EXPECT_EQ(At(0, 5), SFXGetDefaultValue(5));
    EXPECT_EQ(At(7777, 5), SFXGetDefaultValue(5));
    // Surround curves default to the track's position: the centre without an answer.
    EXPECT_EQ(At(100, 69), 0);
    EXPECT_EQ(GetTrackCurveDefault(track_, 70), static_cast<int32_t>(-((333 - 666) / 666.0 * 65536.0) - 32768.0));
    SetTrackSurroundPositionSource([](const SampleInfo*, int32_t* x, int32_t* y) {
        *x = 0;
        *y = 666;
    });
    EXPECT_EQ(At(100, 69), 32767);  // 32768 clamped to 16 bits
    EXPECT_EQ(At(100, 70), -32768);
}

TEST_F(TrackCurveValueTest, OnlySurroundCurvesAreClamped) {
    Points(69, {{0, 40000}});
    Points(3, {{0, 40000}});
    EXPECT_EQ(At(10, 69), 32767);
    EXPECT_EQ(At(10, 3), 40000);
}

TEST_F(TrackCurveValueTest, BadArgumentsGiveZero) {
    Points(0, {{0, 1234}});
    EXPECT_EQ(GetTrackCurveValueAt(nullptr, track_, 10, 0), 0);
    EXPECT_EQ(GetTrackCurveValueAt(pi_, nullptr, 10, 0), 0);
    EXPECT_EQ(At(-1, 0), 0);
    EXPECT_EQ(At(10, -1), 0);
    EXPECT_EQ(At(10, 119), 0);
    EXPECT_EQ(GetTrackStartValue(nullptr, 0), 0);
    EXPECT_EQ(GetTrackEndValue(track_, 119), 0);
    // A track no project holds.
    SampleInfo loose{};
    EXPECT_EQ(GetTrackCurveValue(&loose, 10, 0), 0);
}

}  // namespace

namespace {

// A track effect counts only while the track's effects are switched on as a
// whole; an object's effect is in use as a value, a curve or its track's.
TEST_F(TrackCurveValueTest, TrackEffectSwitchesAndEffectsInUse) {
    constexpr int32_t kRotation = 11;
    EXPECT_FALSE(MasterFXIsActive(nullptr, kRotation));
    track_->si_EffectFlags.Include(CEffFlags::FromFlagNumber(kRotation));
    EXPECT_FALSE(MasterFXIsActive(track_, kRotation));
    track_->si_TrackFlags |= kTrackEffectsOn;
    EXPECT_TRUE(MasterFXIsActive(track_, kRotation));
    EXPECT_FALSE(MasterFXIsActive(track_, 12));
    EXPECT_FALSE(MasterFXIsActive(track_, 119));
    // Crop edges share one flag.
    track_->si_EffectFlags.Include(CEffFlags::FromFlagNumber(86));
    EXPECT_TRUE(MasterFXIsActive(track_, 88));

    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple, nullptr);
    EXPECT_FALSE(IsEffectInUse(nullptr, track_, kRotation, 0));
    EXPECT_TRUE(IsEffectInUse(ple, track_, kRotation, 0));  // through the track
    EXPECT_FALSE(IsEffectInUse(ple, nullptr, kRotation, 0));
    ORFXSetActive(ple, kRotation, true);
    EXPECT_TRUE(IsEffectInUse(ple, nullptr, kRotation, 0));
    ORFXSetActive(ple, kRotation, false);
    SFXSetActive(ple, kRotation);
    EXPECT_TRUE(IsEffectInUse(ple, nullptr, kRotation, 0));
    SetEffectsDisabled(ple, CEffFlags::FromFlagNumber(kRotation), true);
    EXPECT_TRUE(IsEffectInUse(ple, track_, kRotation, 0));
    EXPECT_FALSE(IsEffectInUse(ple, track_, kRotation, kSfxCountDisabled));
    FreePlayListEntry(ple);
}

}  // namespace
