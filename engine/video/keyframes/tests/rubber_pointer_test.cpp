// The rubber pointer on an object's curve: positions on whole samples,
// values through the level scale, keys set, held to the end, found, deleted,
// exchanged as pair arrays, and the cached relative positions of the points.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/video/keyframes/rubber_pointer.h"
#include "engine/video/keyframes/tests/curve_test_support.h"
#include "model/arrangement/project_info.h"

namespace rubber_pointer_test {

using namespace vidcraft::video::keyframes;
using curve_test::kEffect;
using curve_test::kMediaStart;

// The numbers below assume an object of 300 samples from kMediaStart: position r is sample
// kMediaStart + 300 * r, and a value v is stored as level v * 32768, held within -32768..32767.
class RubberPointerTest : public curve_test::CurveFixture {};

// Flattens a curve to its stored integers, so tests can compare samples and levels exactly,
// without the pointer's own conversions in between. A null curve gives an empty list.
std::vector<std::pair<int32_t, int32_t>> PointsOf(const ObjectCurve* c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (c != nullptr)
        for (const CurvePoint& p : c->oc_Points) out.emplace_back(p.Position, p.Level);
    return out;
}

TEST_F(RubberPointerTest, PositionsFallOnWholeSamples) {
    // 0.33333 * 300 = 99.999 rounds to sample 100, so 100/300 is read back; 1.5 and -0.2 are held
    // at the ends.
    const std::pair<double, double> cases[] = {{1.5, 1.0}, {-0.2, 0.0}, {0.33333, 100.0 / 300.0}, {0.5, 0.5}};
    for (const auto& [asked, stored] : cases) {
        pointer_.SetPosition(asked);
        EXPECT_DOUBLE_EQ(pointer_.GetPosition(), stored) << asked;
    }
    EXPECT_DOUBLE_EQ(pointer_.GetPositionStep(), 1.0 / 300.0);
    EXPECT_DOUBLE_EQ(pointer_.GetValueStep(), 1.0 / 32768.0);
    EXPECT_EQ(pointer_.ToSampleOffset(0.5), 150);
}

TEST_F(RubberPointerTest, AValueOnAnEmptyCurveHoldsFromTheStart) {
    pointer_.SetPosition(0.4);
    EXPECT_EQ(pointer_.GetValue(), 0.0);
    // Writing has to raise the project's change count; the test asks for a rise, not for a
    // particular step.
    const int64_t changes = movie_->pi_ChangeCount;
    pointer_.SetValue(0.5);
    EXPECT_GT(movie_->pi_ChangeCount, changes);
    // 0.4 * 300 = 120 and 0.5 * 32768 = 16384. The second key at the start carries the same level,
    // which makes the curve flat.
    EXPECT_EQ(PointsOf(Curve()), (std::vector<std::pair<int32_t, int32_t>>{{kMediaStart, 16384}, {kMediaStart + 120, 16384}}));
    for (double r : {0.0, 0.4, 1.0}) EXPECT_EQ(ValueAt(r), 0.5) << r;
    EXPECT_EQ(pointer_.CountKeys(0.0, 1.0), 2);
    // The keys stand at 0.0 and 0.4, both just outside this range.
    EXPECT_EQ(pointer_.CountKeys(0.1, 0.39), 0);
}

TEST_F(RubberPointerTest, LevelsSaturateAtTheCurveRange) {
    pointer_.SetPosition(0.0);
    pointer_.SetValue(1.0);
    // 1.0 * 32768 is one more than the largest level, so 32767 is stored and a little less than
    // 1.0 is read back. -1.0 fits exactly.
    EXPECT_EQ(Curve()->oc_Points[0].Level, 32767);
    EXPECT_EQ(pointer_.GetValue(), 32767.0 / 32768.0);
    pointer_.SetValue(-1.0);
    EXPECT_EQ(Curve()->oc_Points[0].Level, -32768);
    EXPECT_EQ(pointer_.GetValue(), -1.0);
    pointer_.SetValue(-7.0);
    EXPECT_EQ(Curve()->oc_Points[0].Level, -32768);
    ASSERT_EQ(Curve()->oc_Points.size(), 1u);  // a key at the start needs no extra start key
    // A stored level beyond the scale (a curve loaded from a template) reads as 1.0.
    ORFXFindCurve(object_, kEffect)->oc_Points[0].Level = 32768;
    EXPECT_EQ(pointer_.GetValue(), 1.0);
}

// Before the write the curve reads 0.25 everywhere. The key added at the start keeps that level
// (0.25 * 32768 = 8192), unlike on an empty curve, where the start key takes the new value.
TEST_F(RubberPointerTest, SettingOnAKeyWithoutEarlierKeyKeepsTheOldLevelAtTheStart) {
    Lay({{0.5, 0.25}});
    pointer_.SetPosition(0.5);
    ASSERT_TRUE(pointer_.IsOnKey());
    pointer_.SetValue(-0.5);
    EXPECT_EQ(PointsOf(Curve()), (std::vector<std::pair<int32_t, int32_t>>{{kMediaStart, 8192}, {kMediaStart + 150, -16384}}));
}

TEST_F(RubberPointerTest, HoldingAValueToTheEndReplacesTheLaterKeys) {
    Lay({{0.0, 0.0}, {0.6, 0.5}, {0.8, -0.5}, {1.0, 0.25}});
    pointer_.SetPosition(1.0);
    pointer_.SetValueToEnd(0.75);  // on the last key: no end key added
    EXPECT_EQ(PointsOf(Curve()).back(), (std::pair<int32_t, int32_t>{kMediaStart + 300, 24576}));
    EXPECT_EQ(Curve()->oc_Points.size(), 4u);

    pointer_.SetPosition(0.5);
    pointer_.SetValueToEnd(-0.25);
    // The keys at 0.6, 0.8 and 1.0 are gone. The new key at sample 150 and an end key at sample
    // 300 share the level -8192, so the value holds between them.
    EXPECT_EQ(PointsOf(Curve()), (std::vector<std::pair<int32_t, int32_t>>{
                                     {kMediaStart, 0}, {kMediaStart + 150, -8192}, {kMediaStart + 300, -8192}}));
    pointer_.Attach(object_, kEffect);
    EXPECT_EQ(ValueAt(0.9), -0.25);
}

TEST_F(RubberPointerTest, NeighbouringKeysAreFoundPastKeysOfTheSamePlace) {
    pointer_.SetPosition(0.5);
    // Without keys the two ends of the object, 0.0 and 1.0, stand in for the neighbours.
    EXPECT_EQ(pointer_.GetPrevKeyPosition(), 0.0);
    EXPECT_EQ(pointer_.GetNextKeyPosition(), 1.0);
    Lay({{0.2, 0.1}, {0.7, 0.3}});
    pointer_.SetPosition(0.7);
    EXPECT_DOUBLE_EQ(pointer_.GetPrevKeyPosition(), 0.2);
    // No key follows 0.7, so the end of the object is given although no key stands there.
    EXPECT_EQ(pointer_.GetNextKeyPosition(), 1.0);
    pointer_.SetPosition(0.5);
    EXPECT_DOUBLE_EQ(pointer_.GetPrevKeyPosition(), 0.2);
    EXPECT_DOUBLE_EQ(pointer_.GetNextKeyPosition(), 0.7);
    // A step: two keys at 0.7; from the step both neighbours lie elsewhere.
    ORFXInsertUnplacedPoint(object_, kEffect, kMediaStart + 210, 16384);
    // Sample offset 270 is position 0.9, which gives the step at 0.7 a later neighbour.
    ORFXInsertUnplacedPoint(object_, kEffect, kMediaStart + 270, 0);
    pointer_.SetPosition(0.7);
    EXPECT_DOUBLE_EQ(pointer_.GetPrevKeyPosition(), 0.2);
    EXPECT_DOUBLE_EQ(pointer_.GetNextKeyPosition(), 0.9);
    EXPECT_EQ(pointer_.GetValue(), 0.5);  // the last key of the place
    // Half way from 0.5 at 0.7 to 0.0 at 0.9; the line starts from the last key of the step, not
    // the first.
    EXPECT_NEAR(ValueAt(0.8), 0.25, 1e-12);
}

TEST_F(RubberPointerTest, DeletingKeys) {
    Lay({{0.0, 0.1}, {0.3, 0.2}, {0.6, 0.3}, {1.0, 0.4}});
    pointer_.SetPosition(0.5);
    // Off a key nothing is removed and the count is 0.
    EXPECT_EQ(pointer_.DeleteKey(), 0);
    pointer_.SetPosition(0.3);
    EXPECT_EQ(pointer_.DeleteKey(), 1);
    pointer_.DeleteKeys(0.5, 1.0);
    // The range includes its upper end, so the key at 1.0 went too. 0.1 * 32768 = 3276.8 is not a
    // whole level, so the expected value must take the same way through the level scale.
    EXPECT_EQ(Keys(), (RubberPairs{{0.0, RubberValueOf(RubberLevelOf(0.1))}}));
    pointer_.DeleteAllKeys();
    // The emptied curve stays on the object; its points are gone, not the curve.
    EXPECT_TRUE(Curve()->oc_Points.empty());
    EXPECT_EQ(ValueAt(0.5), 0.0);
}

TEST_F(RubberPointerTest, KeysTravelAsPairsWholeOrInARange) {
    Lay({{0.0, 0.5}, {0.5, -0.5}, {1.0, 0.5}});
    RubberPairs part;
    pointer_.GetKeys(part, true, 0.4, 1.0);
    EXPECT_EQ(part, (RubberPairs{{0.5, -0.5}, {1.0, 0.5}}));
    // Only the range is replaced, and only by the pairs inside it.
    pointer_.SetKeys(RubberPairs{{0.2, 1.0}, {0.6, 0.25}, {0.8, 0.0}}, true, 0.4, 1.0);
    pointer_.Attach(object_, kEffect);
    // The pair at 0.2 lies outside the range and is dropped, while the old key at 0.0 survives.
    EXPECT_EQ(Keys(), (RubberPairs{{0.0, 0.5}, {0.6, 0.25}, {0.8, 0.0}}));
}

TEST_F(RubberPointerTest, AttachRebuildsThePlacesAfterTheObjectChanges) {
    Lay({{0.0, 0.0}, {1.0, 1.0}});
    object_->ple_EndSample = kMediaStart + 600;  // the object grew
    EXPECT_DOUBLE_EQ(Keys().back().position, 1.0);  // cached places stay until attached
    pointer_.Attach(object_, kEffect);
    // The point stays at sample offset 300, but the length is now 600, hence 300 / 600 = 0.5.
    EXPECT_DOUBLE_EQ(Keys().back().position, 0.5);
    // Past the last key its level is held, which is 1.0 saturated to 32767.
    EXPECT_DOUBLE_EQ(ValueAt(0.75), 1.0 * 32767 / 32768);
}

TEST_F(RubberPointerTest, AnObjectWithoutLengthUsesTheFixedLengthAndPlacesEveryPointAtZero) {
    Lay({{0.0, 0.0}, {0.5, 0.5}});
    object_->ple_EndSample = object_->ple_StartSample;
    pointer_.Attach(object_, kEffect);
    // 1073741824 is 2^30, the length used in place of zero so that the step stays finite.
    EXPECT_EQ(pointer_.GetPositionStep(), 1.0 / 1073741824.0);
    for (const TRubberPair& k : Keys()) EXPECT_EQ(k.position, 0.0);
    EXPECT_EQ(pointer_.GetDuration(), 0.0);
}

TEST_F(RubberPointerTest, WithoutObjectNothingIsReadOrWritten) {
    CRubberPointerOnPLE none;
    none.SetPosition(0.5);
    EXPECT_EQ(none.GetPositionStep(), 1.0 / 1073741824.0);
    EXPECT_EQ(none.GetValue(), 0.0);
    EXPECT_EQ(none.GetPrevKeyPosition(), 0.0);
    EXPECT_EQ(none.GetNextKeyPosition(), 1.0);
    EXPECT_EQ(none.CountKeys(0.0, 1.0), 0);
    EXPECT_FALSE(none.IsOnKey());
    EXPECT_EQ(none.DeleteKey(), 0);
    EXPECT_EQ(none.GetDuration(), 0.0);
    none.SetValue(0.5);
    none.SetValueToEnd(0.5);
    none.SetKeys(RubberPairs{{0.5, 0.5}});
    // Starts with a pair in it to show that GetKeys empties the output even without an object.
    RubberPairs out{{1, 1}};
    none.GetKeys(out);
    EXPECT_TRUE(out.empty());
    // An id without a curve reads as an empty curve and is made on writing.
    CRubberPointerOnPLE other;
    other.Attach(object_, 31);
    EXPECT_EQ(other.GetValue(), 0.0);
    // Reading must not create the curve; the write below does.
    EXPECT_EQ(ORFXFindCurve(object_, 31), nullptr);
    other.SetValue(0.5);
    ASSERT_NE(ORFXFindCurve(object_, 31), nullptr);
}

TEST_F(RubberPointerTest, ClonesStandWhereTheOriginalStood) {
    pointer_.SetPosition(0.25);
    std::unique_ptr<IKfaRubberPointer> copy(pointer_.Clone());
    EXPECT_EQ(copy->GetPosition(), 0.25);
    copy->SetValue(0.5);
    // The clone writes to the same object's curve, so the original sees the value at its own
    // position.
    EXPECT_EQ(pointer_.GetValue(), 0.5);
    // The unique_ptr gives up the clone first, so that it is not freed twice. Release also accepts
    // null.
    IKfaRubberPointer::Release(copy.release());
    IKfaRubberPointer::Release(nullptr);
}

TEST_F(RubberPointerTest, TheDurationIsTheObjectLengthInSeconds) {
    movie_->pi_Periods = 100;
    // 300 samples at 100 per second.
    EXPECT_DOUBLE_EQ(pointer_.GetDuration(), 3.0);
}

TEST_F(RubberPointerTest, TheTailTakenAsideGoesBackAfterTheRewrittenHead) {
    Lay({{0.0, 0.0}, {0.4, 0.4}, {0.6, 0.6}, {1.0, 1.0}});
    CurvePointList tail;
    // The order matters: cut the tail, write to the head, then paste the tail back from the same
    // position.
    pointer_.CutKeysFrom(0.5, tail);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(Curve()->oc_Points.size(), 2u);
    pointer_.SetPosition(0.7);
    pointer_.SetValue(-0.5);  // a key at 0.7: later than the tail's first key
    pointer_.PasteKeysAfter(0.5, tail);
    EXPECT_TRUE(tail.empty());
    // The new key after 0.5 is gone; both tail keys are back behind the head.
    EXPECT_EQ(PointsOf(Curve()), (std::vector<std::pair<int32_t, int32_t>>{
                                     {kMediaStart, 0}, {kMediaStart + 120, 13107}, {kMediaStart + 180, 19661},
                                     {kMediaStart + 300, 32767}}));
    CurvePointList none;
    pointer_.CutKeysFrom(1.5, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace rubber_pointer_test
