// Frame statistics: histogram differences and scene changes, black frames
// and letterbox bars, on RGB24 and packed 4:2:2 frames made here.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/video/scenes/image_info.h"
#include "platform/base/wintypes.h"

namespace {

// A bottom-up RGB24 (or top-down packed 4:2:2) frame whose pixels come from a
// function of (x, y) with y counted from the top.
struct InfoFrame {
    BitmapInfoHeader header{};
    std::vector<uint8_t> bits;

    static InfoFrame Rgb(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& bgr) {
        InfoFrame f;
        f.header.biSize = 40;
        f.header.biWidth = w;
        f.header.biHeight = h;
        f.header.biBitCount = 24;
        f.header.biCompression = kBiRgb;
        const int64_t stride = (int64_t{w} * 3 + 3) & ~3;
        f.bits.assign(static_cast<size_t>(stride * h), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t c = bgr(x, y);
                uint8_t* p = &f.bits[static_cast<size_t>(stride * (h - 1 - y) + 3 * x)];
                p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
            }
        return f;
    }
    static InfoFrame Yuy2(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& luma) {
        InfoFrame f;
        f.header.biSize = 40;
        f.header.biWidth = w;
        f.header.biHeight = h;
        f.header.biBitCount = 16;
        f.header.biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
        const int64_t stride = (int64_t{w} * 2 + 3) & ~3;
        f.bits.assign(static_cast<size_t>(stride * h), 128);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) f.bits[static_cast<size_t>(stride * y + 2 * x)] = luma(x, y);
        return f;
    }
};

InfoFrame InfoFlat(int32_t w, int32_t h, uint32_t bgr) {
    return InfoFrame::Rgb(w, h, [bgr](int32_t, int32_t) { return bgr; });
}

// The caller's sequence: analyse, then hand the current state to the previous one.
int InfoStep(CImageInfo& current, CImageInfo& previous, InfoFrame& f, int what = 1) {
    current.AnalyzeFrame(&f.header, f.bits.data(), &previous, what);
    const int flags = current.flags;
    previous.CopyFrom(current);
    current.Reset();
    return flags;
}

TEST(ImageInfo, HistogramDifferencesAndSceneChanges) {
    CImageInfo current, previous;
    previous.Reset();
    current.Reset();
    current.firstFrame = 1;
    InfoFrame grey = InfoFlat(64, 48, 0x808080);
    InfoFrame other = InfoFlat(64, 48, 0x10E040);
    EXPECT_EQ(InfoStep(current, previous, grey), 0);  // first frame: never a scene change
    EXPECT_EQ(current.diffRed[0], 50);                // ...but its difference (to nothing) enters the history
    EXPECT_EQ(InfoStep(current, previous, grey), 0);  // identical frames
    EXPECT_EQ(current.diffRed[0], 0);
    EXPECT_EQ(current.diffGreen[0], 0);
    EXPECT_EQ(current.diffRed[1], 50);

    // Disjoint colours: 100 per channel; the threshold is twice the six-frame mean (30 here).
    current.AnalyzeFrame(&other.header, other.bits.data(), &previous, 1);
    EXPECT_EQ(current.diffRed[0], 100);
    EXPECT_EQ(current.diffGreen[0], 100);
    EXPECT_EQ(current.diffBlue[0], 100);
    EXPECT_EQ(current.diffMean[0], 100);
    EXPECT_EQ(current.diffMean[1], 0);
    EXPECT_EQ(current.diffMean[2], 25);  // (0 + 50) per channel over two frames
    EXPECT_EQ(current.diffMean[6], 15);
    EXPECT_EQ(current.flags, IMAGEINFO_SCENE_CHANGE);
    previous.CopyFrom(current);
    current.Reset();

    // A change in one channel alone is not a scene change; two are.
    InfoFrame oneChannel = InfoFlat(64, 48, 0x10E080);
    InfoFrame twoChannels = InfoFlat(64, 48, 0x10A0A0);
    EXPECT_EQ(InfoStep(current, previous, oneChannel), 0);
    EXPECT_EQ(current.diffBlue[0], 100);
    EXPECT_EQ(current.diffRed[0], 0);
    EXPECT_EQ(InfoStep(current, previous, twoChannels), IMAGEINFO_SCENE_CHANGE);
}

TEST(ImageInfo, SmallFramesCountedLargerOnesSampled) {
    // 180 x 144 counts every pixel; 182 x 144 samples every second pixel of every second row, weight 4.
    const struct {
        int32_t w, h, sum;
    } sizes[] = {{180, 144, 180 * 144}, {182, 144, 4 * 91 * 72}, {181, 145, 4 * 90 * 72}};
    for (const auto& c : sizes) {
        CImageInfo cur, prev;
        InfoFrame f = InfoFrame::Rgb(c.w, c.h, [](int32_t x, int32_t y) { return uint32_t((x + y) % 2 == 0 ? 0x10 : 0xF0); });
        cur.AnalyzeFrame(&f.header, f.bits.data(), &prev, 1);
        int32_t sum = 0;
        for (int v : cur.histBlue) sum += v;
        EXPECT_EQ(sum, c.sum) << c.w;
        EXPECT_EQ(cur.pixelCount, c.w * c.h);
        // The sampled grid of a checkerboard sees one colour only.
        EXPECT_EQ(cur.histBlue[0x10] == 0 || cur.histBlue[0xF0] == 0, c.w > 180) << c.w;
    }

    // What 1 without a previous object, or on a 4:2:2 frame, changes nothing.
    CImageInfo cur, prev;
    InfoFrame f = InfoFlat(16, 16, 0x808080);
    cur.AnalyzeFrame(&f.header, f.bits.data(), nullptr, 1);
    EXPECT_EQ(cur.pixelCount, 0);
    InfoFrame y = InfoFrame::Yuy2(16, 16, [](int32_t, int32_t) { return uint8_t(16); });
    cur.AnalyzeFrame(&y.header, y.bits.data(), &prev, 1);
    EXPECT_EQ(cur.pixelCount, 0);
    EXPECT_EQ(cur.diffRed[0], 10);
}

TEST(ImageInfo, BlackFramesAndLetterbox) {
    const int32_t w = 240, h = 180;
    const struct {
        const char* name;
        std::function<uint32_t(int32_t, int32_t)> pixel;
        int what, flags;
    } cases[] = {
        {"black", [](int32_t, int32_t) { return 0u; }, 2, IMAGEINFO_BLACK_FRAME},
        {"black, letterbox untested", [](int32_t, int32_t) { return 0u; }, 6,
         IMAGEINFO_BLACK_FRAME | IMAGEINFO_LETTERBOX},
        {"bright centre", [](int32_t x, int32_t y) { return x > 100 && x < 140 && y > 60 && y < 120 ? 0xFFFFFFu : 0u; },
         2, 0},
        {"bright corner", [](int32_t x, int32_t y) { return x > 200 && y > 140 ? 0xFFFFFFu : 0u; }, 2, 0},
        {"noise", [](int32_t x, int32_t y) { return (x * 7 + y * 13) % 5 == 0 ? 0x141414u : 0u; }, 2, 0},
        {"bars", [](int32_t, int32_t y) { return y < 20 || y >= h - 20 ? 0u : 0x8080FFu; }, 4, IMAGEINFO_LETTERBOX},
        // One bright strip among the six at the top is tolerated, two are not.
        {"one bright strip", [](int32_t x, int32_t y) { return y >= 20 && y < h - 20 ? 0x8080FFu : x < 40 ? 0xFFFFFFu : 0u; },
         4, IMAGEINFO_LETTERBOX},
        {"two bright strips", [](int32_t x, int32_t y) { return y >= 20 && y < h - 20 ? 0x8080FFu : x < 80 ? 0xFFFFFFu : 0u; },
         4, 0},
        {"full picture", [](int32_t, int32_t) { return 0x8080FFu; }, 6, 0},
    };
    for (const auto& c : cases) {
        CImageInfo info;
        InfoFrame f = InfoFrame::Rgb(w, h, c.pixel);
        info.AnalyzeFrame(&f.header, f.bits.data(), nullptr, c.what);
        EXPECT_EQ(info.flags, c.flags) << c.name;
    }

    // Packed 4:2:2 black is luma 16.
    CImageInfo yuv;
    InfoFrame y = InfoFrame::Yuy2(w, h, [](int32_t, int32_t) { return uint8_t(16); });
    yuv.AnalyzeFrame(&y.header, y.bits.data(), nullptr, 6);
    EXPECT_EQ(yuv.flags, IMAGEINFO_BLACK_FRAME | IMAGEINFO_LETTERBOX);
    CImageInfo grey;
    InfoFrame g = InfoFrame::Yuy2(w, h, [](int32_t, int32_t) { return uint8_t(120); });
    grey.AnalyzeFrame(&g.header, g.bits.data(), nullptr, 6);
    EXPECT_EQ(grey.flags, 0);
}

TEST(ImageInfo, OtherFormatsTinyFramesAndUnplacedRegions) {
    InfoFrame f = InfoFlat(64, 48, 0);
    for (uint32_t compression : {MAKEFOURCC('U', 'Y', 'V', 'Y'), MAKEFOURCC('Y', 'V', '1', '2')}) {
        CImageInfo info;
        f.header.biCompression = compression;
        info.AnalyzeFrame(&f.header, f.bits.data(), nullptr, 7);
        EXPECT_EQ(info.flags, 0);
    }
    f.header.biCompression = kBiRgb;
    f.header.biBitCount = 32;
    CImageInfo rgb32;
    rgb32.AnalyzeFrame(&f.header, f.bits.data(), nullptr, 7);
    EXPECT_EQ(rgb32.flags, 0);
    rgb32.AnalyzeFrame(nullptr, f.bits.data(), nullptr, 7);
    rgb32.AnalyzeFrame(&f.header, nullptr, nullptr, 7);
    EXPECT_EQ(rgb32.flags, 0);

    // Small frames: regions that do not fit fail, the rest is read inside the frame only.
    const struct {
        int32_t side;
        int flags;
    } tiny[] = {{1, 0}, {8, 0}, {9, 0}, {10, IMAGEINFO_BLACK_FRAME}, {12, IMAGEINFO_BLACK_FRAME}, {16, IMAGEINFO_BLACK_FRAME}};
    for (const auto& c : tiny) {
        CImageInfo info;
        InfoFrame small = InfoFlat(c.side, c.side, 0);
        info.AnalyzeFrame(&small.header, small.bits.data(), nullptr, 6);
        EXPECT_EQ(info.flags & IMAGEINFO_BLACK_FRAME, c.flags) << c.side;
    }
    // A region with a negative side fails instead of reading before the frame.
    CImageInfo moved;
    InfoFrame black64 = InfoFlat(64, 48, 0);
    moved.AnalyzeFrame(&black64.header, black64.bits.data(), nullptr, 2);
    ASSERT_EQ(moved.flags, IMAGEINFO_BLACK_FRAME);
    moved.Reset();
    moved.blackRegions[0].left = -4;
    moved.AnalyzeFrame(&black64.header, black64.bits.data(), nullptr, 2);
    EXPECT_EQ(moved.flags, 0);

    // A reset object never told about a first frame places its regions on first use.
    CImageInfo info;
    info.Reset();
    InfoFrame black = InfoFlat(160, 120, 0);
    info.AnalyzeFrame(&black.header, black.bits.data(), nullptr, 2);
    EXPECT_EQ(info.flags, IMAGEINFO_BLACK_FRAME);
    EXPECT_EQ(info.blackRegions[4].right, 160 - 8);
}

}  // namespace
