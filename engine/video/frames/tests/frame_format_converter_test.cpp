// Frames converted for a reader's caller: YUY2 into upright RGB, RGB scaled,
// private copies with one field doubled or interpolated, refused pairs.

#include "engine/video/frames/frame_format_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace frame_format_converter_test {

using namespace video_export;

// A packed bitmap in one buffer: header, then pixels.
struct Frame {
    std::vector<uint8_t> bytes;
    BitmapInfoHeader* Header() { return reinterpret_cast<BitmapInfoHeader*>(bytes.data()); }
    uint8_t* Pixels() { return bytes.data() + sizeof(BitmapInfoHeader); }
};
BitmapInfoHeader HeaderOf(int32_t w, int32_t h, uint16_t bits, uint32_t compression) {
    const uint32_t row = compression == kCompressionYuy2 ? static_cast<uint32_t>(w * 2) : static_cast<uint32_t>((w * bits / 8 + 3) & ~3);
    return {40, w, h, 1, bits, compression, row * static_cast<uint32_t>(h < 0 ? -h : h), 0, 0, 0, 0};
}
Frame MakeFrame(const BitmapInfoHeader& h) {
    Frame f;
    f.bytes.assign(sizeof h + h.biSizeImage, 0);
    std::memcpy(f.bytes.data(), &h, sizeof h);
    return f;
}
// A bottom-up 24-bit frame whose line y (from the top) is filled with 10 + y.
Frame LinesFrame(int32_t w, int32_t h) {
    Frame f = MakeFrame(HeaderOf(w, h, 24, kBiRgb));
    const size_t row = static_cast<size_t>((w * 3 + 3) & ~3);
    for (int32_t y = 0; y < h; ++y) std::memset(f.Pixels() + row * static_cast<size_t>(h - 1 - y), 10 + y, static_cast<size_t>(w) * 3);
    return f;
}
uint8_t LineValue(BitmapInfoHeader* h, int32_t y) {
    const size_t row = static_cast<size_t>((h->biWidth * 3 + 3) & ~3);
    return (reinterpret_cast<uint8_t*>(h) + sizeof *h)[row * static_cast<size_t>(h->biHeight - 1 - y)];
}

TEST(FrameFormatConverter, Yuy2BecomesUprightRgbWithOneBuffer) {
    // Top half white (Y 235), bottom half black (Y 16), no colour.
    Frame yuy2 = MakeFrame(HeaderOf(720, 576, 16, kCompressionYuy2));
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            yuy2.Pixels()[(y * 720 + x) * 2] = y < 288 ? 235 : 16;
            yuy2.Pixels()[(y * 720 + x) * 2 + 1] = 128;
        }
    const BitmapInfoHeader target = HeaderOf(720, 576, 24, kBiRgb);
    FrameFormatConverter converter;
    BitmapInfoHeader* out = nullptr;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(converter.Convert(yuy2.Header(), &target, &out, 0), S_OK);
        EXPECT_EQ(std::memcmp(out, &target, sizeof target), 0);
        EXPECT_EQ(LineValue(out, 0), 255);  // the top line is the last row in memory
        EXPECT_EQ(LineValue(out, 575), 0);
    }
    EXPECT_EQ(converter.Allocations(), 1);
}

TEST(FrameFormatConverter, RgbScalesButYuy2ToAnotherSizeIsRefused) {
    Frame big = MakeFrame(HeaderOf(720, 576, 24, kBiRgb));
    std::memset(big.Pixels(), 90, big.Header()->biSizeImage);
    const BitmapInfoHeader small = HeaderOf(360, 288, 24, kBiRgb);
    FrameFormatConverter converter;
    BitmapInfoHeader* out = nullptr;
    ASSERT_EQ(converter.Convert(big.Header(), &small, &out, 0), S_OK);
    EXPECT_EQ(out->biWidth, 360);
    EXPECT_EQ(out->biHeight, 288);
    EXPECT_EQ(LineValue(out, 100), 90);
    const Frame yuy2 = MakeFrame(HeaderOf(720, 576, 16, kCompressionYuy2));
    EXPECT_EQ(converter.Convert(const_cast<Frame&>(yuy2).Header(), &small, &out, 0), E_FAIL);
    EXPECT_TRUE(converter.IsIdle());
}

TEST(FrameFormatConverter, OneFieldIsKeptAndTheOtherRebuilt) {
    struct Case {
        uint32_t flags;
        std::vector<uint8_t> lines;  // values of lines 0..5 from the top
    };
    const Case cases[] = {
        {0, {10, 11, 12, 13, 14, 15}},
        {kKeepTopFieldDoubled, {10, 12, 12, 14, 14, 14}},
        {kKeepTopFieldDoubledToo, {10, 12, 12, 14, 14, 14}},
        {kKeepBottomFieldDoubled, {11, 11, 13, 13, 15, 15}},
        {kKeepTopFieldInterpolated, {10, 11, 12, 13, 14, 14}},
        {kKeepBottomFieldInterpolated, {11, 11, 12, 13, 14, 15}},
        {kKeepTopFieldDoubled | kKeepBottomFieldInterpolated, {10, 12, 12, 14, 14, 14}},  // the first that is set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Frame f = LinesFrame(8, 6);
        const Frame original = f;
        FrameFormatConverter converter;
        BitmapInfoHeader* out = nullptr;
        ASSERT_EQ(converter.Convert(f.Header(), f.Header(), &out, c.flags), S_OK);
        std::vector<uint8_t> got;
        for (int32_t y = 0; y < 6; ++y) got.push_back(LineValue(out, y));
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(f.bytes, original.bytes);  // the source stays as it was
    }
}

TEST(FrameFormatConverter, UnsupportedPairsAreRefused) {
    FrameFormatConverter converter;
    const BitmapInfoHeader rgb = HeaderOf(64, 48, 24, kBiRgb);
    const BitmapInfoHeader yuy2 = HeaderOf(64, 48, 16, kCompressionYuy2);
    const BitmapInfoHeader rgb32 = HeaderOf(64, 48, 32, kBiRgb);
    EXPECT_EQ(converter.Prepare(nullptr, &rgb, 0), E_POINTER);
    EXPECT_EQ(converter.Prepare(&rgb, &yuy2, 0), E_FAIL);             // a compressed target of another format
    EXPECT_EQ(converter.Prepare(&yuy2, &yuy2, kKeepTopFieldDoubled), E_FAIL);  // de-interlacing needs RGB
    EXPECT_EQ(converter.Prepare(&rgb32, &rgb, 0), E_FAIL);            // a copy larger than the result
    BitmapInfoHeader empty = rgb;
    empty.biWidth = 0;
    EXPECT_EQ(converter.Prepare(&empty, &empty, 0), E_FAIL);
    EXPECT_TRUE(converter.IsIdle());
    EXPECT_EQ(converter.Prepare(&yuy2, &yuy2, 0), S_OK);
    EXPECT_FALSE(converter.IsIdle());
    BitmapInfoHeader* out = nullptr;
    EXPECT_EQ(converter.Convert(&rgb, &rgb, nullptr, 0), E_POINTER);
    EXPECT_EQ(out, nullptr);
}

TEST(FrameFormatConverter, ACopyWithAnotherHeaderKeepsItsBufferFrameAfterFrame) {
    // Same size and format, headers differing only in the resolution field:
    // each result carries the source's header, and the buffer stays.
    Frame f = LinesFrame(64, 48);
    f.Header()->biXPelsPerMeter = 2835;
    const BitmapInfoHeader target = HeaderOf(64, 48, 24, kBiRgb);
    FrameFormatConverter converter;
    BitmapInfoHeader* out = nullptr;
    for (int pass = 0; pass < 5; ++pass) {
        ASSERT_EQ(converter.Convert(f.Header(), &target, &out, 0), S_OK);
        EXPECT_EQ(out->biXPelsPerMeter, 2835);
        EXPECT_EQ(LineValue(out, 7), 17);
    }
    EXPECT_EQ(converter.Allocations(), 1);
    // Another source of the same result size is set up again in the same buffer.
    Frame other = LinesFrame(64, 48);
    ASSERT_EQ(converter.Convert(other.Header(), &target, &out, kKeepTopFieldDoubled), S_OK);
    EXPECT_EQ(LineValue(out, 1), 12);
    EXPECT_EQ(converter.Allocations(), 1);
}

TEST(FrameFormatConverter, AColourTableThatCannotBeThereIsRefused) {
    // The pixels would start a colour table of a billion entries after the header.
    Frame f = LinesFrame(16, 8);
    f.Header()->biClrUsed = 1u << 30;
    FrameFormatConverter converter;
    BitmapInfoHeader* out = nullptr;
    EXPECT_EQ(converter.Convert(f.Header(), f.Header(), &out, 0), E_FAIL);
    EXPECT_TRUE(converter.IsIdle());
    f.Header()->biClrUsed = 0;
    f.Header()->biSize = 12;  // an old-style core header is not this layout
    EXPECT_EQ(converter.Convert(f.Header(), f.Header(), &out, 0), E_FAIL);
}

}  // namespace frame_format_converter_test
