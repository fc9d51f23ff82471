// A track's layout record and its typed rectangle are one object: writing a
// named field is reading the value at its place in the record.

#include <gtest/gtest.h>

#include <cstddef>

#include "model/arrangement/sample_info.h"
#include "model/arrangement/view_rect.h"

namespace {

TEST(ViewRectRecord, NamedFieldsAreTheRecordValuesInOrder) {
    static_assert(offsetof(ViewRect, StartSample) == 6 * sizeof(int32_t));
    static_assert(offsetof(ViewRect, RedrawBits) == 19 * sizeof(int32_t));
    SampleViewRecord record{};
    record.svr_Rect.Height = 64;
    record.svr_Rect.StartSample = 1000;
    record.svr_Rect.EndSample = 48000;
    record.svr_Rect.RedrawBits = kViewRectMustRedraw;
    EXPECT_EQ(record.svr_Values[kSampleViewTrackHeight], 64);
    EXPECT_EQ(record.svr_Values[6], 1000);
    EXPECT_EQ(record.svr_Values[7], 48000);
    EXPECT_EQ(record.svr_Values[19], kViewRectMustRedraw);
    record.svr_Values[0] = -5;
    EXPECT_EQ(record.svr_Rect.Left, -5);
}

}  // namespace
