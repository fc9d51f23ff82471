#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/pixels/resize.h"

namespace {

namespace px = vidcraft::pixels;

struct StretchDib {
    void* block = nullptr;
    int64_t size = 0;
    StretchDib(int w, int h) {
        block = CreateFilledPackedDIB(w, h, 24, kThumbnailMemType, 0, &size);
        std::mt19937 rng(static_cast<uint32_t>(w * 31 + h));
        uint8_t* p = DibPixels(block);
        for (int64_t i = 0; i < DibImageBytes(w, h, 24); ++i) p[i] = static_cast<uint8_t>(rng());
    }
    ~StretchDib() { FreePackedDIB(block, size); }
    StretchDib(const StretchDib&) = delete;
    StretchDib& operator=(const StretchDib&) = delete;
    BitmapInfoHeader* H() const { return static_cast<BitmapInfoHeader*>(block); }
    px::View View() const { return DibView(H(), DibPixels(block)); }
};

int g_boxCalls = 0;
int g_boxAnswer = 1;
int SpyBox(const px::ConstView& s, const px::View& d) {
    ++g_boxCalls;
    if (g_boxAnswer == 0) return 0;
    // Marks its work so the test sees whose pixels landed.
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width * 3; ++x) d.Row(y)[x] = static_cast<uint8_t>(s.Row(2 * y)[x] ^ 1);
    return 1;
}

void SetVideoEngineFlags(int32_t flags) {
    ProgramSettingsAccess access;
    access->VEFlags = flags;
}

// What the pixels library gives for the same rectangles: the expected picture.
std::vector<uint8_t> ResizedLike(const StretchDib& source, int w, int h, px::Interpolation mode) {
    StretchDib expected(w, h);
    EXPECT_EQ(px::Resize(px::AsConst(source.View()), expected.View(), mode), px::Status::Ok);
    const uint8_t* p = DibPixels(expected.block);
    return {p, p + DibImageBytes(w, h, 24)};
}

std::vector<uint8_t> PixelsOf(const StretchDib& d) {
    const uint8_t* p = DibPixels(d.block);
    return {p, p + DibImageBytes(d.H()->biWidth, d.H()->biHeight, 24)};
}

TEST(StretchCopyDIBRect, ChoosesBoxSupersamplingOrLinearByScaleAndFlags) {
    const int32_t savedFlags = ProgramSettingsSnapshot().VEFlags;
    SetBoxReduction(SpyBox);
    StretchDib pal(720, 576);
    struct Case {
        int32_t flags;
        int boxAnswer;
        int w, h;
        int boxCalls;
        px::Interpolation expected;  // when the box did not do the work
    };
    const Case cases[] = {
        {4, 1, 360, 288, 1, px::Interpolation::Super},    // half: the box reduction
        {4, 0, 360, 288, 1, px::Interpolation::Super},    // box declines: supersampling
        {0, 1, 360, 288, 0, px::Interpolation::Linear},   // flag clear: linear
        {4, 1, 400, 300, 0, px::Interpolation::Linear},   // less than half: linear
        {4, 1, 1000, 700, 0, px::Interpolation::Linear},  // enlarging: linear
    };
    for (const Case& c : cases) {
        SetVideoEngineFlags(c.flags);
        g_boxCalls = 0;
        g_boxAnswer = c.boxAnswer;
        StretchDib out(c.w, c.h);
        ASSERT_TRUE(StretchCopyDIBRect(pal.block, pal.size, {0, 0, 720, 576}, out.block, out.size,
                                       {0, 0, c.w, c.h}));
        EXPECT_EQ(g_boxCalls, c.boxCalls) << c.w << " flags " << c.flags;
        if (c.boxCalls == 1 && c.boxAnswer == 1) {
            // Top row of the picture: the last memory row of both.
            EXPECT_EQ(DibPixels(out.block)[287 * DibRowBytes(360, 24)],
                      DibPixels(pal.block)[575 * DibRowBytes(720, 24)] ^ 1);
            continue;
        }
        EXPECT_EQ(PixelsOf(out), ResizedLike(pal, c.w, c.h, c.expected)) << c.w << " flags " << c.flags;
    }
    SetBoxReduction(nullptr);
    SetVideoEngineFlags(savedFlags);
}

TEST(StretchCopyDIBRect, RectanglesAddressTopDownRowsOfBottomUpBlocks) {
    StretchDib source(8, 8), target(4, 4);
    // The source's top-left 4 × 4 into the target's bottom-right 2 × 2.
    const int32_t savedFlags = ProgramSettingsSnapshot().VEFlags;
    SetVideoEngineFlags(0);
    const std::vector<uint8_t> before = PixelsOf(target);
    ASSERT_TRUE(StretchCopyDIBRect(source.block, source.size, {0, 0, 4, 4}, target.block, target.size,
                                   {2, 2, 4, 4}));
    StretchDib expected(2, 2);
    px::Resize(px::AsConst(source.View().Roi(0, 0, 4, 4)), expected.View(), px::Interpolation::Linear);
    EXPECT_EQ(0, std::memcmp(target.View().Roi(2, 2, 2, 2).Row(1), expected.View().Row(1), 6));
    EXPECT_EQ(target.View().Row(0)[0], before[3 * DibRowBytes(4, 24)]);  // outside the rectangle: as it was
    EXPECT_EQ(0, std::memcmp(target.View().Row(2), before.data() + DibRowBytes(4, 24), 6));
    SetVideoEngineFlags(savedFlags);
}

}  // namespace
