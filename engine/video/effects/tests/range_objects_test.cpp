// Time ranges of an object and of a whole arrangement.

#include <cmath>

#include "engine/video/effects/range_objects.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

using effects_test::kLength;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace range_objects_test {

class RangeObjects : public effects_test::EffectFixture {
protected:
    // Expected end of a range that stops one frame early. The frame length may be fractional and
    // the result is cut towards zero: a frame of 32.5 samples would turn 800 into 767.
    int32_t LessFrame(int32_t v) { return static_cast<int32_t>(std::trunc(v - FramesToSamples(movie_, 1.0))); }
};

TEST_F(RangeObjects, ObjectRangeMapsMediaAndArrangementTime) {
    PLERangeObject range(object_, movie_);
    EXPECT_EQ(range.GetTrack(), track_);
    EXPECT_EQ(range.GetLocalStart(), kMediaStart);
    EXPECT_EQ(range.GetLocalEnd(), LessFrame(kMediaStart + kLength));
    EXPECT_EQ(range.GetGlobalStart(), kStart);
    EXPECT_EQ(range.GetGlobalEnd(), LessFrame(kStart + kLength));
    // The conversion is a plain shift, media 500 to arrangement 1000, and is not limited to the
    // object. Positions before its start, such as 0 and -5, must survive the round trip too.
    for (int32_t local : {kMediaStart, kMediaStart + 17, 0, -5}) {
        EXPECT_EQ(range.GlobalToLocal(range.LocalToGlobal(local)), local);
    }
    EXPECT_EQ(range.LocalToGlobal(kMediaStart + 10), kStart + 10);
    // The inner end coincides with the media end: one frame less.
    EXPECT_EQ(range.GetInnerStart(), kMediaStart);
    EXPECT_EQ(range.GetInnerEnd(), LessFrame(kMediaStart + kLength));
    // An end offset (a transition out) is not reduced by a frame.
    object_->ple_EndOffset = 40;
    // 500 + 300 - 40 = 760. The offset was changed after the range object was built, so the range
    // reads the object at each call.
    EXPECT_EQ(range.GetInnerEnd(), kMediaStart + kLength - 40);
}

// An object without a project counts as missing as well. With neither, conversions hand the value
// back unchanged, and the inner bounds answer -1, which cannot be mistaken for a start at 0.
TEST_F(RangeObjects, MissingObjectOrProjectAnswersNeutral) {
    PLERangeObject noProject(object_, nullptr);
    PLERangeObject nothing(nullptr, nullptr);
    for (PLERangeObject* r : {&noProject, &nothing}) {
        EXPECT_EQ(r->GetLocalStart(), 0);
        EXPECT_EQ(r->GetLocalEnd(), 0);
        EXPECT_EQ(r->GetGlobalStart(), 0);
        EXPECT_EQ(r->GetGlobalEnd(), 0);
        EXPECT_EQ(r->GetTrack(), nullptr);
    }
    EXPECT_EQ(nothing.LocalToGlobal(123), 123);
    EXPECT_EQ(nothing.GlobalToLocal(123), 123);
    EXPECT_EQ(nothing.GetInnerStart(), -1);
    EXPECT_EQ(nothing.GetInnerEnd(), -1);
    // An arrangement range without a project still spans 48 samples, so its length is not zero.
    // Setting its cursor has no effect.
    VIPRangeObject empty(nullptr);
    EXPECT_EQ(empty.GetLocalStart(), 0);
    EXPECT_EQ(empty.GetLocalEnd(), 48);
    EXPECT_EQ(empty.GetInnerStart(), 0);
    EXPECT_EQ(empty.GetInnerEnd(), 48);
    empty.SetCursor(10, true, false, false);
    EXPECT_EQ(empty.GetCursor(), 0);
}

TEST_F(RangeObjects, ArrangementCursorFollowsThePlayback) {
    effects_test::AddPlayRange(movie_, 50000);
    VIPRangeObject range(movie_);
    // The inner end comes from the end marker, the local end from the project length.
    EXPECT_EQ(range.GetInnerEnd(), 50000);
    EXPECT_EQ(range.GetLocalEnd(), 100000);
    range.SetCursor(5000, true, false, false);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 5000);
    // Skip leaves everything as it is.
    range.SetCursor(7000, true, true, false);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 5000);
    // During playback the arrangement range answers the playback position, while the object range
    // stays with the play cursor at 5000. A playback position of 0 makes the arrangement range
    // fall back to the play cursor.
    arranger_.playing = true;
    arranger_.playbackPosition = 8000;
    EXPECT_EQ(range.GetCursor(), 8000);
    PLERangeObject object(object_, movie_);
    EXPECT_EQ(object.GetCursor(), 5000);
    arranger_.playbackPosition = 0;
    EXPECT_EQ(range.GetCursor(), 5000);
}

}  // namespace range_objects_test
