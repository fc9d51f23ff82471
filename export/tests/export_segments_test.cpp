// What the segment stand-in calls each frame: one unchanged video object is
// copied, one picture is a still, anything else is rendered.

#include <gtest/gtest.h>

#include "export/export_segments.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace export_segments_test {
namespace {

class ExportSegmentsTest : public query_test::QueryFixture {};

TEST_F(ExportSegmentsTest, OnlyAFrameOfOneUnchangedVideoObjectIsCopied) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    Add(1, 0, 3000, SI_FLAG_RAM);  // sound under it all along changes no picture
    PlayListEntry* picture = Add(0, 2000, 3000, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(0, 4000, 5000, SI_FLAG_VIDEO);
    PlayListEntry* off = Add(3, 4000, 4400, SI_FLAG_PICTURE);  // switched off: not seen
    off->ple_Flags |= PLE_DISABLED;
    Add(2, 4500, 5000, SI_FLAG_TITLE);  // a title over the second clip's end
    PlayListEntry* effect = Add(0, 6000, 7000, SI_FLAG_VIDEO);
    effect->ple_EffectFlagsC = 0x1000;
    PlayListEntry* transition = Add(0, 8000, 9000, SI_FLAG_VIDEO);
    transition->ple_StartOffset = 200;
    Add(0, 10000, 11000, SI_FLAG_TITLE);
    struct Case {
        int32_t position;
        ExportSegmentKind kind;
        const PlayListEntry* object;
    };
    const Case cases[] = {
        {500, ExportSegmentKind::Copy, video},        {1500, ExportSegmentKind::Render, nullptr},  // a gap
        {2500, ExportSegmentKind::Still, picture},    {4200, ExportSegmentKind::Copy, second},
        {4700, ExportSegmentKind::Render, nullptr},   {6500, ExportSegmentKind::Render, nullptr},
        {8500, ExportSegmentKind::Render, nullptr},   {10500, ExportSegmentKind::Render, nullptr},
    };
    for (const Case& c : cases) {
        const ExportSegment s = ExportSegmentAt(movie_, c.position);
        EXPECT_EQ(s.kind, c.kind) << c.position;
        EXPECT_EQ(s.object, c.object) << c.position;
    }
    EXPECT_EQ(ExportSegmentAt(nullptr, 500).kind, ExportSegmentKind::Render);
}

}  // namespace
}  // namespace export_segments_test
