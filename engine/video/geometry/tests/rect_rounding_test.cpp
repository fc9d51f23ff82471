// Rectangles of doubles turned into pixels by the three rounding modes, and
// the small helpers on them: copy, emptiness, offset, inflate and the flip
// into bottom-up rows.
#include <gtest/gtest.h>

#include "engine/video/geometry/rect_rounding.h"

namespace rect_rounding_test {

TEST(RectRounding, ModesCoverBeCoveredOrRoundToNearest) {
    struct Case {
        double x, y, w, h, mode;
        DibRect expected;
    };
    const Case cases[] = {
        {0.5, 0.5, 1.0, 1.0, 1.0, {0, 0, 2, 2}},  // the covering rectangle
        {0.5, 0.5, 1.0, 1.0, 0.0, {1, 1, 1, 1}},  // the covered one: empty here
        {0.5, 0.5, 1.0, 1.0, 0.5, {1, 1, 2, 2}},
        {0.5, 0.5, 1.0, 1.0, 3.0, {1, 1, 2, 2}},  // any other mode: nearest
        // Within 1e-6 of a whole pixel counts as on it, in both directed modes.
        {2.0000004, 3.9999996, 1.9999995, 1.0000005, 1.0, {2, 4, 4, 5}},
        {2.0000004, 3.9999996, 1.9999995, 1.0000005, 0.0, {2, 4, 4, 5}},
    };
    for (const Case& c : cases) {
        DibRect out{-9, -9, -9, -9};
        RoundDoubleRect(c.x, c.y, c.w, c.h, &out, c.mode);
        EXPECT_EQ(out.left, c.expected.left) << c.x << " mode " << c.mode;
        EXPECT_EQ(out.top, c.expected.top) << c.y << " mode " << c.mode;
        EXPECT_EQ(out.right, c.expected.right) << c.x + c.w << " mode " << c.mode;
        EXPECT_EQ(out.bottom, c.expected.bottom) << c.y + c.h << " mode " << c.mode;
    }
    RoundDoubleRect(1, 1, 1, 1, nullptr, 1.0);  // nothing to write into: nothing happens
}

TEST(RectRounding, HelpersRefuseNullAndMoveTheEdges) {
    DoubleRect r{1, 2, 11, 22};
    DoubleRect copy{};
    EXPECT_TRUE(CopyDoubleRect(&copy, &r));
    EXPECT_EQ(copy, r);
    EXPECT_FALSE(CopyDoubleRect(nullptr, &r));
    EXPECT_FALSE(CopyDoubleRect(&copy, nullptr));

    EXPECT_TRUE(IsDoubleRectEmpty(nullptr));
    const DoubleRect noWidth{5, 0, 5, 10};  // right equal to left
    const DoubleRect upsideDown{0, 4, 10, 3};
    EXPECT_TRUE(IsDoubleRectEmpty(&noWidth));
    EXPECT_TRUE(IsDoubleRectEmpty(&upsideDown));
    EXPECT_FALSE(IsDoubleRectEmpty(&r));

    EXPECT_TRUE(OffsetDoubleRect(&r, 0.5, -2));
    EXPECT_EQ(r, (DoubleRect{1.5, 0, 11.5, 20}));
    EXPECT_FALSE(OffsetDoubleRect(nullptr, 1, 1));
    InflateDoubleRect(&r, 0.5, 1, 2, 3);
    EXPECT_EQ(r, (DoubleRect{1, -1, 13.5, 23}));
    InflateDoubleRect(nullptr, 1, 1, 1, 1);
}

TEST(RectRounding, FlipIntoBottomUpRowsWithInclusiveEdges) {
    DoubleRect out{};
    EXPECT_EQ(FlipDoubleRectToBottomUp(&out, 100, 100, DoubleRect{0, 0, 10, 10}), &out);
    EXPECT_EQ(out, (DoubleRect{0, 99, 9, 90}));
    // A frame without a size is taken as top + 1 rows high.
    FlipDoubleRectToBottomUp(&out, 0, 0, DoubleRect{2, 5, 4, 8});
    EXPECT_EQ(out, (DoubleRect{2, 0, 3, -2}));
    // A rectangle thinner than a pixel keeps one row and column.
    FlipDoubleRectToBottomUp(&out, 10, 10, DoubleRect{3, 3, 3.5, 3.5});
    EXPECT_EQ(out, (DoubleRect{3, 6, 3, 6}));
    EXPECT_EQ(FlipDoubleRectToBottomUp(nullptr, 10, 10, DoubleRect{}), nullptr);
}

}  // namespace rect_rounding_test
