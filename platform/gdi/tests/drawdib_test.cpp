/*
 * Checks the DrawDib calls by drawing small 24-bit pictures into a memory surface and comparing
 * its pixels. Picture24 builds the header and bits that the draws take, and Surface supplies the
 * target context and reads the result back. The tests cover exact and stretched output, rejected
 * arguments and closed handles, and the buffer kept between frames. Each test opens its own handle
 * and closes it at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/tests/allocation_counter.h"
#include "platform/gdi/drawdib.h"
#include "platform/gdi/tests/surface.h"

namespace {

using plat::gdi::testing::Surface;

// A bottom-up 24-bit picture of `w` × `h` from 0x00RRGGBB pixels given top row first.
struct Picture24 {
    BITMAPINFOHEADER header;
    std::vector<uint8_t> bits;
    // The list may hold at most w × h pixels, since one more would give y = h and an address
    // before the buffer. Pixels left out stay black.
    Picture24(int w, int h, std::initializer_list<uint32_t> topFirst)
        : header{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0} {
        // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
        // width of 2 needs 6 and takes 8.
        const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
        bits.assign(stride * static_cast<size_t>(h), 0);
        size_t i = 0;
        for (uint32_t p : topFirst) {
            const int x = static_cast<int>(i % static_cast<size_t>(w));
            const int y = static_cast<int>(i / static_cast<size_t>(w));
            // Flips the rows: in a 2 × 2 picture the third value has x = 0, y = 1 and lands in the
            // first stored row.
            uint8_t* px = bits.data() + static_cast<size_t>(h - 1 - y) * stride + static_cast<size_t>(x) * 3;
            px[0] = static_cast<uint8_t>(p), px[1] = static_cast<uint8_t>(p >> 8), px[2] = static_cast<uint8_t>(p >> 16);
            ++i;
        }
    }
};

TEST(GdiDrawDib, DrawsExactlyAtOneToOneAndSmoothlyWhenStretched) {
    HDRAWDIB dd = DrawDibOpen();
    ASSERT_NE(dd, nullptr);
    const Picture24 picture(2, 2, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF});
    Surface s(4, 2);
    s.Fill(0);
    SetStretchBltMode(s.dc(), COLORONCOLOR);
    EXPECT_EQ(DrawDibBegin(dd, s.dc(), 2, 2, &picture.header, 2, 2, 0), TRUE);
    // The -1 sizes take the picture's own 2 × 2, so at x = 1 only columns 1 and 2 are painted.
    ASSERT_EQ(DrawDibDraw(dd, s.dc(), 1, 0, -1, -1, &picture.header, picture.bits.data(), 0, 0, -1, -1, DDF_SAME_HDC),
              TRUE);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{0, 0x00FF0000, 0x0000FF00, 0, 0, 0x000000FF, 0x00FFFFFF, 0}));
    EXPECT_EQ(GetStretchBltMode(s.dc()), COLORONCOLOR);  // the caller's mode comes back

    // Black to white over four pixels: a ramp, exact at the ends.
    const Picture24 ramp(2, 1, {0x00000000, 0x00FFFFFF});
    Surface wide(4, 1);
    ASSERT_EQ(DrawDibDraw(dd, wide.dc(), 0, 0, 4, 1, &ramp.header, ramp.bits.data(), 0, 0, 2, 1, 0), TRUE);
    EXPECT_EQ(wide.at(0, 0), 0u);
    EXPECT_EQ(wide.at(3, 0), 0x00FFFFFFu);
    // Only the order of the middle pixels is checked, so the test does not depend on exact filter
    // weights.
    EXPECT_GT(wide.at(2, 0) & 0xFF, wide.at(1, 0) & 0xFF);
    EXPECT_GT(wide.at(1, 0) & 0xFF, 0u);
    EXPECT_EQ(DrawDibEnd(dd), TRUE);
    EXPECT_EQ(DrawDibClose(dd), TRUE);
}

TEST(GdiDrawDib, BadHandlesAndRectanglesFailAndDrawNothing) {
    HDRAWDIB dd = DrawDibOpen();
    const Picture24 picture(2, 2, {1, 2, 3, 4});
    Surface s(2, 2);
    // 9 is not among the picture's values 1 to 4, so a stray write would show.
    s.Fill(9);
    const void* bits = picture.bits.data();
    EXPECT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, 2, 2, &picture.header, bits, 1, 0, 2, 2, 0), FALSE);  // off the picture
    EXPECT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, 0, 2, &picture.header, bits, 0, 0, 2, 2, 0), FALSE);
    EXPECT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, 2, 2, nullptr, bits, 0, 0, 2, 2, DDF_UPDATE), FALSE);
    EXPECT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, 2, 2, &picture.header, nullptr, 0, 0, 2, 2, 0), FALSE);
    EXPECT_EQ(DrawDibDraw(dd, nullptr, 0, 0, 2, 2, &picture.header, bits, 0, 0, 2, 2, 0), FALSE);
    EXPECT_EQ(DrawDibBegin(dd, s.dc(), -2, 2, &picture.header, 2, 2, 0), FALSE);
    EXPECT_EQ(s.Pixels(), std::vector<uint32_t>(4, 9));
    EXPECT_EQ(DrawDibClose(dd), TRUE);
    EXPECT_EQ(DrawDibClose(dd), FALSE);
    // These arguments are otherwise valid, so the closed handle alone accounts for the failure.
    EXPECT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, 2, 2, &picture.header, bits, 0, 0, 2, 2, 0), FALSE);
    EXPECT_EQ(DrawDibEnd(dd), FALSE);
}

}  // namespace

namespace {

// A stream of frames of one shape drawn at their own size with a kept
// buffer: after the first frame nothing is allocated, each frame shows its
// own pixels, and the end of the stream frees the buffer.
TEST(GdiDrawDib, FramesOfOneShapeAtTheirOwnSizeAllocateNothingAfterTheFirst) {
    HDRAWDIB dd = DrawDibOpen();
    const Picture24 first(3, 2, {1, 2, 3, 4, 5, 6});
    const Picture24 second(3, 2, {7, 8, 9, 10, 11, 12});
    Surface s(4, 2);
    s.Fill(0);
    // Taken after the surface exists, so a later difference comes from the draws.
    const size_t live = plat::gdi::LiveObjectCount();
    ASSERT_EQ(DrawDibDraw(dd, s.dc(), 1, 0, -1, -1, &first.header, first.bits.data(), 0, 0, -1, -1, DDF_KEEP_BUFFER),
              TRUE);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{0, 1, 2, 3, 0, 4, 5, 6}));
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    // The result is held until counting is off, which keeps the assertion's own allocations out of
    // the count.
    const BOOL drawn =
        DrawDibDraw(dd, s.dc(), 1, 0, -1, -1, &second.header, second.bits.data(), 0, 0, -1, -1, DDF_KEEP_BUFFER);
    allocation_test::CountAllocations(false);
    ASSERT_EQ(drawn, TRUE);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{0, 7, 8, 9, 0, 10, 11, 12}));
    // Another shape takes a new buffer and still draws right.
    const Picture24 tall(1, 2, {13, 14});
    ASSERT_EQ(DrawDibDraw(dd, s.dc(), 0, 0, -1, -1, &tall.header, tall.bits.data(), 0, 0, -1, -1, DDF_KEEP_BUFFER),
              TRUE);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{13, 7, 8, 9, 14, 10, 11, 12}));
    // The kept buffer outlives the draw, and DrawDibEnd must release it before the handle is
    // closed.
    EXPECT_GT(plat::gdi::LiveObjectCount(), live);
    EXPECT_EQ(DrawDibEnd(dd), TRUE);
    EXPECT_EQ(plat::gdi::LiveObjectCount(), live);
    EXPECT_EQ(DrawDibClose(dd), TRUE);
}

}  // namespace
