// Sub-pixel moves: result codes, the columns and rows a move writes with
// their weights, clipping, the warning for a partial set of alpha planes and
// the premultiplying plain entries, against small hand-made bitmaps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/video/placing/smooth_moves.h"
#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"

namespace smooth_moves_test {

using vfx_test::VfxFrame;

struct TraceWatch {
    std::vector<std::string> lines;
    TraceWatch() {
        SetVideoEngineTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceWatch() { SetVideoEngineTraceSink(nullptr); }
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

// A source whose pixel (x, y) is (10x + y, 100 + x, 200 - y).
VfxFrame Source(int w, int h) {
    VfxFrame s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Set(x, y, uint8_t(10 * x + y), uint8_t(100 + x), uint8_t(200 - y));
    return s;
}

TEST(SmoothMoves, WholeAndOutsideMovesAndMissingBitmaps) {
    VfxFrame s = Source(4, 3), d(20, 6);
    d.Fill(7, 7, 7);
    const auto before = d.bits;
    const DibRect r{0, 0, 4, 3};
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), 10.0, 1, &s.h, s.bits.data(), r), kSmoothMoveNotNeeded);
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), 9.999, 1, &s.h, s.bits.data(), r), kSmoothMoveNotNeeded);
    EXPECT_EQ(SmoothShiftColorVert(&d.h, d.bits.data(), 1, 3.0, &s.h, s.bits.data(), r), kSmoothMoveNotNeeded);
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), 20.5, 1, &s.h, s.bits.data(), r), S_OK);  // right of it
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), -5.5, 1, &s.h, s.bits.data(), r), S_OK);   // left of it
    EXPECT_EQ(SmoothShiftColorVert(&d.h, d.bits.data(), 1, 6.5, &s.h, s.bits.data(), r), S_OK);     // below it
    EXPECT_EQ(d.bits, before);
    EXPECT_EQ(SmoothShiftColorHoriz(nullptr, d.bits.data(), 1.5, 0, &s.h, s.bits.data(), r), E_INVALIDARG);
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), 1.5, 0, &s.h, nullptr, r), E_INVALIDARG);
    EXPECT_EQ(SmoothMoveBitmapVert(&d.h, d.bits.data(), nullptr, nullptr, 0, 1.5, &s.h, nullptr, nullptr, nullptr, r),
              E_INVALIDARG);
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), std::nan(""), 0, &s.h, s.bits.data(), r), E_INVALIDARG);
    EXPECT_EQ(d.bits, before);
}

TEST(SmoothMoves, HalfPixelMoveOfAOnePixelWideRectangleWritesTwoColumns) {
    VfxFrame s = Source(4, 3), d(20, 6);
    d.Fill(7, 7, 7);
    const DibRect r{2, 0, 3, 3};  // column 2 only
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), 10.5, 1, &s.h, s.bits.data(), r), S_OK);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c) {
                int want = 7;
                if (y >= 1 && y <= 3 && (x == 10 || x == 11)) {
                    const int sx = x - 10 + 2;  // the column the pixel came from, and the one left of it
                    want = (128 * s.At(sx, y - 1)[c] + 128 * s.At(sx - 1, y - 1)[c]) >> 8;
                }
                ASSERT_EQ(d.At(x, y)[c], want) << x << "," << y;
            }
}

TEST(SmoothMoves, CutAtTheLeftEdgeAndNeighboursBeyondTheSource) {
    VfxFrame s = Source(8, 2), d(6, 2);
    d.Fill(9, 9, 9);
    const DibRect whole{0, 0, 8, 2};
    // x = -3.25: whole -4, f = 192; column 0 mixes source columns 4 and 3.
    EXPECT_EQ(SmoothShiftColorHoriz(&d.h, d.bits.data(), -3.25, 0, &s.h, s.bits.data(), whole), S_OK);
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(d.At(x, 0)[c], (64 * s.At(x + 4, 0)[c] + 192 * s.At(x + 3, 0)[c]) >> 8) << x;
    // Column 4, the strip's extra one, would take source column 8, past the
    // source: the destination's own pixel takes its place. Column 5 is beyond the strip.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(d.At(4, 0)[c], (64 * 9 + 192 * s.At(7, 0)[c]) >> 8);
        EXPECT_EQ(d.At(5, 0)[c], 9);
    }

    // At the source's left edge the missing left neighbour is the destination pixel.
    VfxFrame e(6, 2);
    e.Fill(40, 40, 40);
    EXPECT_EQ(SmoothShiftColorHoriz(&e.h, e.bits.data(), 1.25, 0, &s.h, s.bits.data(), DibRect{0, 0, 2, 2}), S_OK);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(e.At(1, 1)[c], (192 * s.At(0, 1)[c] + 64 * 40) >> 8);

    // Vertical: y = 0.75 over the whole source: o = 64; the top row mixes with the destination.
    VfxFrame v(8, 4);
    v.Fill(20, 20, 20);
    EXPECT_EQ(SmoothShiftColorVert(&v.h, v.bits.data(), 0, 0.75, &s.h, s.bits.data(), whole), S_OK);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(v.At(3, 0)[c], (64 * s.At(3, 0)[c] + 192 * 20) >> 8);
        EXPECT_EQ(v.At(3, 1)[c], (64 * s.At(3, 1)[c] + 192 * s.At(3, 0)[c]) >> 8);
        EXPECT_EQ(v.At(3, 2)[c], (64 * 20 + 192 * s.At(3, 1)[c]) >> 8);  // below the source's last row
        EXPECT_EQ(v.At(3, 3)[c], 20);
    }
}

TEST(SmoothMoves, AlphaWarningsAndPremultiplyingEntries) {
    VfxFrame s = Source(3, 2), d(6, 3), sa(3, 2, 8), daPlane(6, 3, 8);
    const DibRect r{0, 0, 3, 2};
    {
        TraceWatch trace;
        d.Fill(5, 5, 5);
        EXPECT_EQ(SmoothMoveBitmapHoriz(&d.h, d.bits.data(), &daPlane.h, daPlane.bits.data(), 1.5, 0, &s.h,
                                        s.bits.data(), nullptr, nullptr, r),
                  S_OK);
        EXPECT_EQ(trace.Count("SmoothMoveBitmapHoriz WARNING: src or dest alpha channel missing"), 1);
        EXPECT_EQ(SmoothMovePremultipliedBitmapVert(&d.h, d.bits.data(), nullptr, nullptr, 0, 0.5, &s.h,
                                                    s.bits.data(), &sa.h, sa.bits.data(), r),
                  S_OK);
        EXPECT_EQ(trace.Count("SmoothMovePremultipliedBitmapVert WARNING: src or dest alpha channel missing"), 1);
        EXPECT_NE(trace.lines[0].find("smooth_moves.cpp("), std::string::npos);  // source file and line first
    }
    // Plain entry, source alpha 0 everywhere: colours and alpha of the placed block become 0.
    d.Fill(5, 5, 5);
    std::fill(daPlane.bits.begin(), daPlane.bits.end(), uint8_t{255});
    std::fill(sa.bits.begin(), sa.bits.end(), uint8_t{0});
    EXPECT_EQ(SmoothMoveBitmapHoriz(&d.h, d.bits.data(), &daPlane.h, daPlane.bits.data(), 1.5, 0, &s.h, s.bits.data(),
                                    &sa.h, sa.bits.data(), r),
              kSmoothMoveAlphaDone);
    for (int x = 2; x <= 3; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(d.At(x, 1)[c], 0) << x;
        EXPECT_EQ(daPlane.At(x, 1)[0], 0) << x;
    }
    EXPECT_EQ(d.At(1, 0)[0], (uint64_t{128} * 65536 / 255 * 255 * 5) >> 24);  // the destination's own pixel as neighbour
    EXPECT_EQ(daPlane.At(1, 0)[0], 127);
    EXPECT_EQ(d.At(0, 0)[0], 5);  // outside the block

    // Opaque source: plain colours come out almost unchanged (x 255/255 in 8.24 fixed point).
    std::fill(sa.bits.begin(), sa.bits.end(), uint8_t{255});
    VfxFrame p(6, 3), pa(6, 3, 8);
    EXPECT_EQ(SmoothMoveBitmapVert(&p.h, p.bits.data(), &pa.h, pa.bits.data(), 1, 0.5, &s.h, s.bits.data(), &sa.h,
                                   sa.bits.data(), r),
              kSmoothMoveAlphaDone);
    const uint64_t w = uint64_t{128} * 65536 / 255;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(p.At(2, 1)[c], (w * 255 * s.At(1, 1)[c] + w * 255 * s.At(1, 0)[c]) >> 24) << c;
    EXPECT_EQ(pa.At(2, 1)[0], 255);

    // Premultiplied entry: alpha mixed like a colour.
    VfxFrame q(6, 3), qa(6, 3, 8);
    sa.Noise(4);
    EXPECT_EQ(SmoothMovePremultipliedBitmapHoriz(&q.h, q.bits.data(), &qa.h, qa.bits.data(), 0.5, 0, &s.h,
                                                 s.bits.data(), &sa.h, sa.bits.data(), r),
              kSmoothMoveAlphaDone);
    EXPECT_EQ(qa.At(1, 1)[0], (128 * sa.At(1, 1)[0] + 128 * sa.At(0, 1)[0]) >> 8);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(q.At(1, 1)[c], (128 * s.At(1, 1)[c] + 128 * s.At(0, 1)[c]) >> 8);
}

}  // namespace smooth_moves_test
