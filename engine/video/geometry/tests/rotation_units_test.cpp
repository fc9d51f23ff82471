// Rotation values: degrees, radians and effect units, the reductions into one
// turn with their trace lines, and the rotation summed over an object's own
// value, its curve and its track's curve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/geometry/rotation_units.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

// Collects the engine's trace lines for one test.
class RotationTraceLines {
public:
    // The sink captures this, so it must not outlive the object. One instance at the top of a
    // scope gathers every line traced after it.
    RotationTraceLines() {
        SetVideoEngineTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Clearing the sink here ends the capture even when a failed ASSERT leaves the test early;
    // otherwise later traces would call into a destroyed object.
    ~RotationTraceLines() { SetVideoEngineTraceSink(nullptr); }
    // Matches any part of a line, so a test can look for a fragment such as "OVERFLOW" without
    // knowing the whole text.
    bool Has(const char* text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Both 0 and 360 are valid results, and the way in decides which one comes out: 360 stays as it
// is, 720 reduces to 0, while -360 and -720 come up from below and end at 360. 1e6 is 2777 turns
// plus 280.
TEST(RotationUnits, DegreesNormaliseIntoOneTurn) {
    const struct {
        double in, out;
    } cases[] = {{-30, 330}, {-370, 350}, {400, 40}, {-360, 360}, {360, 360}, {720, 0}, {0, 0}, {359.5, 359.5},
                 {-720, 360}, {1e6, 280}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormaliseDegrees(c.in), c.out) << c.in;
    // 4 * atan(1) is pi, so the check needs no constant from the code under test.
    EXPECT_DOUBLE_EQ(DegreesToRadians(180.0), 4.0 * std::atan(1.0));
    EXPECT_DOUBLE_EQ(RadiansToDegrees(DegreesToRadians(-37.5)), -37.5);
}

// The modulus itself is a possible result, as with the degrees: 65536 stays whole and -144000
// gives 72000, but 65537 wraps to 1. Code using the result as an index or a remainder must allow
// for that upper end.
TEST(RotationUnits, PositiveModuloAndReductionOfSums) {
    const struct {
        int64_t v;
        int32_t m, out;
    } cases[] = {{-65536, 65536, 65536}, {65537, 65536, 1}, {65536, 65536, 65536}, {0, 65536, 0},
                 {-1, 72000, 71999},     {144001, 72000, 1}, {-144000, 72000, 72000}};
    for (const auto& c : cases) EXPECT_EQ(PositiveModulo(c.v, c.m), c.out) << c.v << " mod " << c.m;

    RotationTraceLines trace;
    // Both ends of the 32-bit range pass through unreduced and untraced, although they are many
    // turns. Reduction begins one step beyond either end.
    EXPECT_EQ(ReduceRotationValue(INT32_MAX, kRotationZ), INT32_MAX);
    EXPECT_EQ(ReduceRotationValue(INT32_MIN, kRotationZ), INT32_MIN);
    EXPECT_TRUE(trace.lines.empty());
    // 2^31 is a whole multiple of 65536, so nothing remains.
    EXPECT_EQ(ReduceRotationValue(int64_t{1} << 31, kRotationZ), 0);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(trace.Has("ROTATION EFFECT VALUE ERROR: OVERFLOW - reducing to 0->360 range\n"));
    // One below the 32-bit range leaves a remainder of -1, which comes up by one turn to 65535.
    EXPECT_EQ(ReduceRotationValue(-(int64_t{1} << 31) - 1, kRotationZ), 65535);
    EXPECT_TRUE(trace.Has("ROTATION EFFECT VALUE ERROR: UNDERFFLOW - reducing to 0->360 range\n"));
    // Ids other than 11 count 72000 units per turn.
    EXPECT_EQ(ReduceRotationValue((int64_t{1} << 31) + 5, FX_ROTATION_X), 11653);  // 2^31 = 29826 turns + 11648
}

// The value is degrees * units / 360, rounded to the nearest whole unit: 90 * 65536 / 360 = 16384.
// Turns and signs survive while the result fits 32 bits, so 720 degrees stays two turns, 131072.
TEST(RotationUnits, DegreesToEffectUnits) {
    const struct {
        double degrees;
        int32_t units, value;
    } cases[] = {{90, 65536, 16384}, {90, 72000, 18000}, {-45, 72000, -9000}, {720, 65536, 131072},
                 {0.0027, 65536, 0}, {0.0028, 65536, 1}};  // 0.5 unit = 0.00274658 degrees
    for (const auto& c : cases) EXPECT_EQ(DegToEffectValue(c.degrees, c.units), c.value) << c.degrees;
    EXPECT_DOUBLE_EQ(EffectValueToDegrees(16384, 65536), 90.0);
    EXPECT_DOUBLE_EQ(EffectValueToDegrees(-9000, 72000), -45.0);

    // Beyond what 32 bits hold: traced, then normalised first.
    RotationTraceLines trace;
    // The largest value that fits makes the round trip through degrees unchanged and without a
    // trace, which pins the limit from the inside.
    EXPECT_EQ(DegToEffectValue(EffectValueToDegrees(INT32_MAX, 65536), 65536), INT32_MAX);
    EXPECT_TRUE(trace.lines.empty());
    // 1e9 + 90 degrees reduces to 10 degrees, which is 1820 units. Whole turns are lost on this
    // path, unlike for values that fit.
    EXPECT_EQ(DegToEffectValue(1e9 + 90, 65536), DegToEffectValue(NormaliseDegrees(1e9 + 90), 65536));
    EXPECT_TRUE(trace.Has("DegToEffectValue ERROR: OVERFLOW"));
    // -1e9 degrees leaves -280, normalised to 80 degrees, or 16000 units at 72000 per turn.
    EXPECT_EQ(DegToEffectValue(-1e9, 72000), DegToEffectValue(NormaliseDegrees(-1e9), 72000));
    EXPECT_TRUE(trace.Has("DegToEffectValue ERROR: UNDERFFLOW"));
}

class RotationSources : public query_test::QueryFixture {
protected:
    // The base class runs first because the lines after it use its movie_ and Add. A fatal failure
    // here makes gtest skip the test body, so the tests use object_ without checking it.
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Size = 100000;
        object_ = Add(0, 0, 50000, SI_FLAG_VIDEO);
        ASSERT_NE(object_, nullptr);
    }
    // Points go to the tail in the order given, so callers list them by rising position. Both the
    // track's general switch and the flag of this id are set, since the curve is meant to count. A
    // failed ASSERT leaves only this helper, not the calling test.
    void TrackCurve(int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        SampleInfo* t = Track(0);
        TrackEffectCurve& curve = t->si_TrackCurves[id];
        for (auto [position, value] : points) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
            ASSERT_NE(p, nullptr);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        }
        t->si_TrackFlags |= kTrackEffectsOn;
        t->si_EffectFlags.Include(CEffFlags::FromFlagNumber(id));
    }
    // The leading :: below names the curve type, because inside this class the plain name means
    // this method. The curve is switched on last, and a test can switch it off again without
    // losing its points.
    void ObjectCurve(int32_t id, std::vector<std::pair<int32_t, int32_t>> points) {
        ::ObjectCurve* c = ORFXFindOrCreateCurve(object_, id, nullptr, nullptr);
        ASSERT_NE(c, nullptr);
        for (auto [position, value] : points) AddCurvePoint(c, {position, value, 0, -1.0});
        ORFXSetActive(object_, id, true);
    }
    PlayListEntry* object_ = nullptr;
};

// Sources are added one by one and then taken away in turn, so each expected sum differs from the
// last by exactly one source.
TEST_F(RotationSources, TheThreeSourcesAddUpAndOnlyWhenSwitchedOn) {
    SampleInfo* track = Track(0);
    EXPECT_EQ(GetRotationValue(object_, track, 1000, kRotationZ), 0);
    SFXSetValue(object_, kRotationZ, 1000, 0);  // stored but off: not counted
    EXPECT_EQ(GetRotationValue(object_, track, 1000, kRotationZ), 0);
    SFXSetActive(object_, kRotationZ);
    TrackCurve(kRotationZ, {{0, 100}, {2000, 300}});
    ObjectCurve(kRotationZ, {{0, 10}, {2000, 10}});
    // At 1000 the track's curve is halfway from 100 to 300 and gives 200; the object's curve is
    // level at 10. With the own value of 1000 that makes 1210.
    EXPECT_EQ(GetRotationValue(object_, track, 1000, kRotationZ), 1000 + 200 + 10);
    track->si_TrackFlags &= ~kTrackEffectsOn;  // the track's effects switched off as a whole
    EXPECT_EQ(GetRotationValue(object_, track, 1000, kRotationZ), 1010);
    ORFXSetActive(object_, kRotationZ, false);
    EXPECT_EQ(GetRotationValue(object_, track, 1000, kRotationZ), 1000);
    EXPECT_EQ(GetRotationValue(nullptr, nullptr, 1000, kRotationZ), 0);

    // Other ids have no rotation.
    SFXSetValue(object_, 9, 1000, 1);
    // The value for id 9 is stored and switched on, so the zero comes from the id and not from a
    // source that is off.
    EXPECT_EQ(GetRotationValue(object_, track, 1000, 9), 0);
    EXPECT_EQ(GetRotationDegrees(object_, track, 1000, 9), 0.0);
    EXPECT_EQ(GetOwnRotationDegrees(object_, 9), 0.0);

    // A sum beyond 32 bits comes back into one turn.
    RotationTraceLines trace;
    // The own value alone still fits 32 bits; the curve's single unit pushes the sum over. The
    // expected sum is widened to 64 bits before adding, and 2^31 reduced by 72000 is 11648.
    SFXSetValue(object_, FX_ROTATION_Y, INT32_MAX, 1);
    ObjectCurve(FX_ROTATION_Y, {{0, 1}});
    EXPECT_EQ(GetRotationValue(object_, track, 0, FX_ROTATION_Y), PositiveModulo(int64_t{INT32_MAX} + 1, 72000));
    EXPECT_TRUE(trace.Has("OVERFLOW"));
}

// Setting a total writes only the own value, as the total less what the curves give. With 10
// degrees from the track, asking for 30 stores 20, and asking for 10 leaves nothing to store.
TEST_F(RotationSources, SettingDegreesLeavesTheCurvesTheirShare) {
    SampleInfo* track = Track(0);
    TrackCurve(FX_ROTATION_X, {{0, 2000}});  // 10 degrees
    SetRotationDegrees(object_, track, 500, FX_ROTATION_X, 30.0);
    EXPECT_TRUE(SFXIsActive(object_, FX_ROTATION_X));
    EXPECT_DOUBLE_EQ(GetOwnRotationDegrees(object_, FX_ROTATION_X), 20.0);
    EXPECT_DOUBLE_EQ(GetRotationDegrees(object_, track, 500, FX_ROTATION_X), 30.0);
    // Back to what the track alone gives: the own value returns to its default and goes off.
    SetRotationDegrees(object_, track, 500, FX_ROTATION_X, 10.0);
    EXPECT_FALSE(SFXIsActive(object_, FX_ROTATION_X));
    EXPECT_DOUBLE_EQ(GetRotationDegrees(object_, track, 500, FX_ROTATION_X), 10.0);

    // Without a track the own value carries the whole angle. The plain getters keep its sign, -90
    // degrees or -pi/2, and only the normalised one turns it into 270.
    SetRotationDegrees(object_, nullptr, 0, kRotationZ, -90.0);
    EXPECT_DOUBLE_EQ(GetRotationZDegrees(object_, nullptr, 0), -90.0);
    EXPECT_DOUBLE_EQ(GetNormalisedRotationDegrees(object_, nullptr, 0, kRotationZ), 270.0);
    EXPECT_DOUBLE_EQ(GetRotationZRadians(object_, nullptr, 0), -2.0 * std::atan(1.0));
}

}  // namespace
