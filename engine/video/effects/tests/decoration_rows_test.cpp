// The decoration row: start and end of a decoration as fractions of its object.

#include <cmath>

#include "engine/video/effects/marker_data.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "model/arrangement/play_list_entry.h"

using namespace vidcraft::video::effects;
using effects_test::kLength;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace decoration_rows_test {

// Gives the row an object of 100 frames, fractions 0.25 and 0.5, and a view 1000 pixels wide over
// the same media range, so one frame is about 10 pixels.
class DecorationRows : public effects_test::EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // A longer object, so that a frame fits several times.
        object_->ple_EndZeit = kStart + 100 * kFrame;
        object_->ple_EndSample = kMediaStart + 100 * kFrame;
        ui_.group = true;
        ui_.from = 0.25;
        ui_.to = 0.5;
        range_ = std::make_unique<PLERangeObject>(object_, movie_);
        row_.SetRangeObject(range_.get());
        view_ = TimeLineView{0, 0, 1000, 20, kMediaStart, kMediaStart + 100 * kFrame};
    }
    int Pixel(int32_t local) { return SampleToPixel(view_, local); }
    // The base the fractions are multiplied by: the object's length less one frame, here about 99
    // frames. It is measured in timeline time, so the tests add kMediaStart to get a marker
    // position.
    int32_t Span() {
        return static_cast<int32_t>(std::trunc(object_->ple_EndZeit - FramesToSamples(movie_, 1.0) - kStart));
    }

    const int32_t kFrame = static_cast<int32_t>(FramesToSamples(nullptr, 1.0));
    std::unique_ptr<PLERangeObject> range_;
    CTimeLineDecoObjectRangeData row_;
    TimeLineView view_;
};

TEST_F(DecorationRows, MarkersFollowTheFractions) {
    TimeLineMarker m;
    ASSERT_TRUE(row_.GetFirst(&m));
    EXPECT_EQ(m.kind, TimeLineMarker::kStart);
    // A quarter of some 99 frames puts the start marker about 24.75 frames behind the media start.
    EXPECT_EQ(m.position, static_cast<int32_t>(std::trunc(Span() * 0.25 + kMediaStart)));
    ASSERT_TRUE(row_.GetNext(&m));
    EXPECT_EQ(m.kind, TimeLineMarker::kEnd);
    EXPECT_FALSE(row_.GetNext(&m));
    ui_.group = false;
    EXPECT_FALSE(row_.GetFirst(&m));
}

TEST_F(DecorationRows, EndDraggedPastTheMediaEndStopsAFrameBefore) {
    TimeLineMarker m;
    const int endX = Pixel(row_.EndMarker().position);
    ASSERT_TRUE(row_.OnButtonDown(&m, {endX, 10}, view_));
    EXPECT_EQ(m.kind, TimeLineMarker::kEnd);
    // Beyond the view's right edge the sample is still taken past the media end.
    const TimeLineView wide{0, 0, 1000, 20, kMediaStart, kMediaStart + 200 * kFrame};
    // In this view 1000 pixels stand for 200 frames, so x = 900 asks for frame 180, far behind the
    // media end at frame 100.
    ASSERT_TRUE(row_.OnDrag(&m, {900, 10}, wide));
    EXPECT_EQ(row_.EndMarker().position,
              static_cast<int32_t>(std::trunc(object_->ple_EndSample - FramesToSamples(movie_, 1.0))));
    row_.OnButtonUp(&m, {900, 10}, wide);
    // Counted after the release: the whole gesture must end in a single write of the fractions.
    EXPECT_EQ(ui_.rangeWrites, 1);
    EXPECT_NEAR(ui_.to, (row_.EndMarker().position - kMediaStart) / static_cast<double>(Span()), 0.02);
}

TEST_F(DecorationRows, PairShorterThanAFrameSnapsBack) {
    TimeLineMarker m;
    const int32_t start = row_.StartMarker().position;
    ASSERT_TRUE(row_.OnButtonDown(&m, {Pixel(row_.EndMarker().position), 10}, view_));
    // Two frames behind the start is still a valid end. It is the position the marker has to
    // return to after the next drag.
    ASSERT_TRUE(row_.OnDrag(&m, {Pixel(start + 2 * kFrame), 10}, view_));
    const int32_t valid = row_.EndMarker().position;
    // Dropping the end on the start would leave a length of zero, so the drag is accepted but both
    // markers stay where they were valid.
    ASSERT_TRUE(row_.OnDrag(&m, {Pixel(start), 10}, view_));
    EXPECT_EQ(row_.EndMarker().position, valid);
    EXPECT_EQ(row_.StartMarker().position, start);
}

TEST_F(DecorationRows, MovingBothKeepsTheLength) {
    TimeLineMarker m;
    const int32_t length = row_.EndMarker().position - row_.StartMarker().position;
    // The markers lie near pixels 247 and 495, so the click falls near 371, away from both. Such a
    // click takes hold of the pair and is reported as kStart.
    const int middle = (Pixel(row_.StartMarker().position) + Pixel(row_.EndMarker().position)) / 2;
    ASSERT_TRUE(row_.OnButtonDown(&m, {middle, 10}, view_));
    EXPECT_EQ(m.kind, TimeLineMarker::kStart);
    ASSERT_TRUE(row_.OnDrag(&m, {middle + 100, 10}, view_));
    EXPECT_EQ(row_.EndMarker().position - row_.StartMarker().position, length);
    row_.UpdateCursor({middle + 100, 10}, view_);
    ASSERT_FALSE(ui_.cursors.empty());
    EXPECT_EQ(ui_.cursors.back(), HoverCursor::Hand);
}

// An object of one frame has no span to take fractions of: nothing is written.
TEST_F(DecorationRows, ObjectOfOneFrameKeepsItsFractions) {
    TimeLineMarker m;
    const int32_t end = row_.EndMarker().position;
    ASSERT_TRUE(row_.OnButtonDown(&m, {Pixel(end), 10}, view_));
    // The object shrinks to one frame while the end is dragged.
    object_->ple_EndZeit = kStart + static_cast<int32_t>(FramesToSamples(movie_, 1.0));
    ASSERT_TRUE(row_.OnDrag(&m, {Pixel(end + 10 * kFrame), 10}, view_));
    // Proves that the drag did move the marker, so the missing write below comes from the empty
    // span and not from a drag without effect.
    ASSERT_NE(row_.EndMarker().position, end);
    row_.OnButtonUp(&m, {Pixel(end + 10 * kFrame), 10}, view_);
    EXPECT_EQ(ui_.rangeWrites, 0);
    EXPECT_EQ(ui_.from, 0.25);
    EXPECT_EQ(ui_.to, 0.5);
}

}  // namespace decoration_rows_test
