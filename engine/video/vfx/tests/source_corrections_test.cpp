// Source frame corrections: the red-eye ellipse, field interpolation and the
// quarter-turn rotations, on small frames checked pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"

namespace source_corrections_test {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

TEST(SourceCorrections, RedEyeEllipseChangesOnlyItsInside) {
    VfxFrame f(30, 30);
    f.Fill(0, 0, 255);
    f.Set(25, 25, 90, 90, 90);
    EXPECT_EQ(CorrectRedEyeEllipse(&f.h, f.bits.data(), 10, 10, 20, 20), 1);
    // Changed exactly where the ellipse (centre 15, 14; radii 5, 5) has d < 1:
    // columns 11 .. 19 and rows 10 .. 18.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool changed = f.At(x, y)[2] != 255 && !(x == 25 && y == 25);
            const bool inside = (x - 15) * (x - 15) + (y - 14) * (y - 14) < 25;
            EXPECT_EQ(changed, inside) << x << "," << y;
            if (changed) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, 11);
    EXPECT_EQ(maxX, 19);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 18);
    const uint8_t* centre = f.At(15, 14);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 51);
    // Grey is left as it is even inside an ellipse.
    VfxFrame grey(30, 30);
    grey.Fill(90, 90, 90);
    const auto g = grey.bits;
    EXPECT_EQ(CorrectRedEyeEllipse(&grey.h, grey.bits.data(), 10, 10, 20, 20), 1);
    EXPECT_EQ(grey.bits, g);

    struct Case {
        int32_t x0, y0, x1, y1;
        int result;
    };
    VfxFrame red(30, 30);
    red.Fill(0, 0, 255);
    const auto before = red.bits;
    for (const Case c : {Case{10, 10, 11, 20, 1}, Case{10, 10, 30, 20, 0}, Case{-1, 10, 20, 20, 0},
                         Case{10, 10, 10, 20, 0}, Case{10, 20, 20, 20, 0}, Case{10, 10, 20, 30, 0}}) {
        EXPECT_EQ(CorrectRedEyeEllipse(&red.h, red.bits.data(), c.x0, c.y0, c.x1, c.y1), c.result) << c.x0 << " " << c.x1;
        EXPECT_EQ(red.bits, before);
    }
    // Regions in fractions; hostile fractions are skipped.
    const RedEyeRegion regions[] = {{1e300, 0.0, -1e300, 1.0}, {10.0 / 30, 10.0 / 30, 20.0 / 30, 20.0 / 30}};
    DoRedEyeFX(&red.h, red.bits.data(), regions);
    EXPECT_EQ(red.At(15, 14)[2], 51);
}

TEST(SourceCorrections, FieldInterpolation) {
    // Height 2, mode 0: memory row 0 takes memory row 1, nothing else changes.
    VfxFrame two(3, 2);
    two.Noise(1);
    const VfxFrame twoBefore = two;
    InterpolateField(&two.h, two.bits.data(), 0);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(two.bits[i], twoBefore.bits[two.Stride() + i]);
        EXPECT_EQ(two.bits[two.Stride() + i], twoBefore.bits[two.Stride() + i]);
    }
    EXPECT_EQ(two.bits[9], twoBefore.bits[9]);  // padding stays
    // Height 1 (either mode): nothing, and nothing read outside the frame.
    VfxFrame one(3, 1);
    one.Noise(2);
    const auto oneBefore = one.bits;
    InterpolateField(&one.h, one.bits.data(), 1);
    InterpolateField(&one.h, one.bits.data(), 0);
    EXPECT_EQ(one.bits, oneBefore);
    // Height 5, mode 0: picture lines 1 and 3 become the means of their neighbours.
    VfxFrame five(2, 5);
    five.Noise(3);
    const VfxFrame fiveBefore = five;
    InterpolateField(&five.h, five.bits.data(), 0);
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 6; ++i) {
            const uint8_t want = (y % 2 == 1) ? static_cast<uint8_t>((const_cast<VfxFrame&>(fiveBefore).At(0, y - 1)[i] +
                                                                      const_cast<VfxFrame&>(fiveBefore).At(0, y + 1)[i]) >> 1)
                                              : const_cast<VfxFrame&>(fiveBefore).At(0, y)[i];
            EXPECT_EQ(five.At(0, y)[i], want) << y << " " << i;
        }
    // Mode 1 keeps the odd lines: the top line (last memory row) copies the line below it.
    VfxFrame four(1, 4);
    four.Noise(4);
    const VfxFrame fourBefore = four;
    InterpolateField(&four.h, four.bits.data(), 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(four.At(0, 0)[c], const_cast<VfxFrame&>(fourBefore).At(0, 1)[c]);
        EXPECT_EQ(four.At(0, 1)[c], const_cast<VfxFrame&>(fourBefore).At(0, 1)[c]);
        EXPECT_EQ(four.At(0, 2)[c], (const_cast<VfxFrame&>(fourBefore).At(0, 1)[c] +
                                     const_cast<VfxFrame&>(fourBefore).At(0, 3)[c]) >> 1);
    }
}

TEST(SourceCorrections, QuarterTurns) {
    VfxFrame src(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) src.Set(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
    struct Case {
        int turns;
        int32_t w, h;
        int (*sx)(int X, int Y);
        int (*sy)(int X, int Y);
    };
    const Case cases[] = {
        {1, 3, 4, [](int, int Y) { return Y; }, [](int X, int) { return 2 - X; }},
        {2, 4, 3, [](int X, int) { return 3 - X; }, [](int, int Y) { return 2 - Y; }},
        {3, 3, 4, [](int, int Y) { return 3 - Y; }, [](int X, int) { return X; }},
    };
    for (const Case& c : cases) {
        auto r = RotateBitmapQuarter(&src.h, src.bits.data(), c.turns);
        ASSERT_TRUE(r.has_value()) << c.turns;
        ASSERT_EQ(r->header.biWidth, c.w);
        ASSERT_EQ(r->header.biHeight, c.h);
        VfxFrame view(c.w, c.h);
        view.bits = r->bits;
        for (int Y = 0; Y < c.h; ++Y)
            for (int X = 0; X < c.w; ++X) {
                EXPECT_EQ(view.At(X, Y)[0], c.sx(X, Y)) << c.turns << " " << X << "," << Y;
                EXPECT_EQ(view.At(X, Y)[1], c.sy(X, Y)) << c.turns << " " << X << "," << Y;
            }
    }
    EXPECT_FALSE(RotateBitmapQuarter(&src.h, src.bits.data(), 4).has_value());
    VfxFrame deep(4, 3, 32), small(2, 2), grey(4, 4, 8);
    EXPECT_FALSE(RotateBitmapQuarter(&deep.h, deep.bits.data(), 1).has_value());
    EXPECT_FALSE(RotateRectQuarter(&small.h, small.bits.data(), &src.h, src.bits.data(), {0, 0, 4, 3}, 1));
    EXPECT_FALSE(RotateRectQuarter(&grey.h, grey.bits.data(), &src.h, src.bits.data(), {0, 0, 4, 3}, 1));
    EXPECT_FALSE(RotateRectQuarter(&src.h, src.bits.data(), &src.h, src.bits.data(), {1, 1, 1, 2}, 2));
    EXPECT_FALSE(RotateRectQuarter(&src.h, src.bits.data(), &src.h, src.bits.data(), {0, 0, 5, 3}, 2));
}

// Pictures larger than the tiles the turn copies in: turning back gives the
// picture (or the turned part of it) again, at either depth.
TEST(SourceCorrections, QuarterTurnsOfLargePicturesAndPartsTurnBack) {
    for (const uint16_t depth : {24, 8}) {
        VfxFrame src(130, 70, depth);  // rows padded (390 and 130 bytes of pixels)
        src.Noise(depth);
        for (size_t i = 0; i < src.bits.size(); ++i)
            if (i % src.Stride() >= 130u * depth / 8) src.bits[i] = 0;  // a turned picture's padding is 0
        for (const int turns : {1, 2, 3}) {
            auto once = RotateBitmapQuarter(&src.h, src.bits.data(), turns);
            ASSERT_TRUE(once.has_value());
            auto back = RotateBitmapQuarter(&once->header, once->bits.data(), 4 - turns);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->bits, src.bits) << depth << " " << turns;
        }
        // A part of the picture: turned and turned back it is the part itself.
        const DibRect part{5, 7, 121, 69};  // 116 x 62
        const int32_t pw = part.right - part.left, ph = part.bottom - part.top;
        VfxFrame turned(ph, pw, depth), crop(pw, ph, depth);
        ASSERT_TRUE(RotateRectQuarter(&turned.h, turned.bits.data(), &src.h, src.bits.data(), part, 1));
        ASSERT_TRUE(RotateRectQuarter(&crop.h, crop.bits.data(), &turned.h, turned.bits.data(), {0, 0, ph, pw}, 3));
        const size_t px = depth / 8;
        for (int32_t y = 0; y < ph; ++y)
            for (int32_t x = 0; x < pw; ++x)
                ASSERT_EQ(std::memcmp(crop.At(x, y), src.At(part.left + x, part.top + y), px), 0) << depth << " " << x << "," << y;
    }
}

TEST(SourceCorrections, WhatTheSourcePassNeeds) {
    PlayListEntry ple{};
    const CEffFlags redEye = CEffFlags::FromFlagNumber(90);
    EXPECT_FALSE(NeedsSourceFrameFX(&ple, kEmptyEffFlags, 0, 0));
    EXPECT_TRUE(NeedsSourceFrameFX(&ple, kEmptyEffFlags, kSourceInterpolateField, 0));
    EXPECT_TRUE(NeedsSourceFrameFX(&ple, redEye, 0, 1));
    ple.ple_FXDisabled = redEye;
    ple.ple_FXDisabledFeatures = 0x10;
    EXPECT_FALSE(NeedsSourceFrameFX(&ple, redEye, kSourceInterpolateField, 1));
    EXPECT_TRUE(NeedsSourceFrameFX(&ple, redEye, kSourceInterpolateField, 0));  // disabled only counts with bit 0
    EXPECT_FALSE(HasActiveVideoPluginChain(&ple, 0));
    EXPECT_FALSE(NeedsJPXCorrection(&ple, 0));

    VfxFrame f(30, 30);
    f.Fill(0, 0, 255);
    const RedEyeRegion region{10.0 / 30, 10.0 / 30, 20.0 / 30, 20.0 / 30};
    DoSourceFrameFX(&f.h, f.bits.data(), &ple, redEye, 0, 1, {&region, 1});
    EXPECT_EQ(f.At(15, 14)[2], 255);  // disabled
    DoSourceFrameFX(&f.h, f.bits.data(), &ple, redEye, 0, 0, {&region, 1});
    EXPECT_EQ(f.At(15, 14)[2], 51);
}

// The chain summary's source stages (0x02, 0x20) start the source pass; the
// object-time stages do not, and switching the feature off counts only with
// mode bit 0.
TEST(SourceCorrections, SourceStagesOfTheChainSummary) {
    struct Case {
        int32_t count;
        uint32_t stages;
        uint32_t disabledFeatures;
        uint32_t mode;
        bool expected;
    };
    const Case cases[] = {
        {0, kPluginStageSource, 0, 0, false},
        {1, kPluginStageSource, 0, 0, true},
        {2, kPluginStageRaw, 0, 0, true},
        {1, 0x01 | 0x04, 0, 0, false},
        {1, kPluginStageSource, kSourcePluginsOff, 1, false},
        {1, kPluginStageSource, kSourcePluginsOff, 0, true},
        {1, kPluginStageSource, 0x80000000u, 1, true},
    };
    for (const Case& c : cases) {
        PlayListEntry ple{};
        ple.ple_VideoPluginCount = c.count;
        ple.ple_VideoPluginStages = c.stages;
        ple.ple_FXDisabledFeatures = c.disabledFeatures;
        EXPECT_EQ(HasPluginChainFlag22Entries(&ple, c.mode), c.expected) << c.count << " " << c.stages;
        EXPECT_EQ(NeedsSourceFrameFX(&ple, kEmptyEffFlags, 0, c.mode), c.expected) << c.count << " " << c.stages;
    }
    EXPECT_FALSE(HasPluginChainFlag22Entries(nullptr, 0));
    PlayListEntry all4{};
    all4.ple_VideoPluginCount = 1;
    all4.ple_VideoPluginStages = 0x01 | 0x04;
    EXPECT_TRUE(HasActiveVideoPluginChainAllFlag4(&all4, 0));
    all4.ple_VideoPluginStages = 0x01;
    EXPECT_FALSE(HasActiveVideoPluginChainAllFlag4(&all4, 0));
}

std::vector<uint32_t> g_masks;
IQZVideoFrame* g_renderedFrame = nullptr;
// Records the masks; stage 0x20 sets the first byte to 200, stage 0x02 inverts it.
struct RecordingRenderer final : IObjectPluginRenderer {
    bool RenderObjectPlugins(IQZVideoFrame* frame, IQZVideoFrame* destination, PlayListEntry*, int32_t,
                             uint32_t mask) override {
        g_masks.push_back(mask);
        g_renderedFrame = destination;
        if (mask == kPluginStageRaw) frame->GetBits()[0] = 200;
        if (mask == kPluginStageSource) frame->GetBits()[0] = static_cast<uint8_t>(255 - frame->GetBits()[0]);
        return true;
    }
};

// The raw stage runs before the red-eye correction and the source stage after
// it, both in place on the frame; without a renderer nothing runs.
TEST(SourceCorrections, PassRendersTheChainAroundTheCorrections) {
    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, 30, 30, 1.0);
    IQZVideoFrame* frame = CreateVideoFrame(&format, VIDEOFRAME_CREATE_BLACK, 18, __FILE__, __LINE__);
    ASSERT_NE(frame, nullptr);
    const size_t stride = FrameStride(30, 24);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) frame->GetBits()[static_cast<size_t>(y) * stride + x * 3 + 2] = 255;
    PlayListEntry ple{};
    ple.ple_VideoPluginCount = 1;
    ple.ple_VideoPluginStages = kPluginStageSource;
    const RedEyeRegion region{10.0 / 30, 10.0 / 30, 20.0 / 30, 20.0 / 30};
    const CEffFlags redEye = CEffFlags::FromFlagNumber(90);

    DoSourceFrameFX(frame, &ple, kEmptyEffFlags, 0, 0, 0, {&region, 1});
    EXPECT_TRUE(g_masks.empty());
    EXPECT_EQ(frame->GetBits()[0], 0);

    RecordingRenderer renderer;
    SetObjectPluginRenderer(&renderer);
    DoSourceFrameFX(frame, &ple, redEye, 0, 0, 0, {&region, 1});
    SetObjectPluginRenderer(nullptr);
    EXPECT_EQ(g_masks, (std::vector<uint32_t>{kPluginStageRaw, kPluginStageSource}));
    EXPECT_EQ(g_renderedFrame, frame);
    EXPECT_EQ(frame->GetBits()[0], 55);  // 200, then inverted
    // Red eye ran too: its ellipse's centre lost its red.
    EXPECT_EQ(frame->GetBits()[(29 - 14) * stride + 15 * 3 + 2], 51);
    g_masks.clear();
    g_renderedFrame = nullptr;
    frame->Release();
}

}  // namespace source_corrections_test
