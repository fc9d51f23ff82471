// The de-interlacer on generated frames: a PAL picture whose two fields show
// bars at different places (the bars moved between the fields), in RGB24
// (bottom-up) and YUY2 (top-down), each field order; the plain and vector
// paths on awkward sizes; the filter's clamps; the chroma repair's line
// pairs; and callers on two threads with their own buffers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/video/frames/deinterlacer.h"
#include "platform/base/tests/allocation_counter.h"

namespace deinterlacer_test {

using vidcraft::video::frames::CanDeinterlace;
using vidcraft::video::frames::DeinterlaceBuffer;
using vidcraft::video::frames::DeinterlaceFrameBits;
using vidcraft::video::frames::DeinterlaceVideoFrame;
using vidcraft::video::frames::EffectiveFieldCode;
using vidcraft::video::frames::KernelVariant;
using vidcraft::video::frames::RestoreInterlacedChroma;

constexpr uint32_t kTopFirstDeinterlace = 0x11;
constexpr uint32_t kBottomFirstDeinterlace = 0x12;

struct Frame {
    BitmapInfoHeader header{};
    std::vector<uint8_t> bits;
    size_t stride = 0;
    int32_t lines = 0;

    uint8_t* Line(int32_t memoryLine) { return bits.data() + size_t(memoryLine) * stride; }
    // The memory line of a picture line counted from the top.
    int32_t MemoryLine(int32_t pictureLine) const {
        return header.biCompression == kFourccYUY2 ? pictureLine : lines - 1 - pictureLine;
    }
};

Frame MakeFrame(bool yuy2, int32_t width, int32_t height) {
    Frame f;
    const uint16_t bitCount = yuy2 ? 16 : 24;
    f.stride = (size_t(bitCount) * size_t(width) + 31) / 32 * 4;
    f.lines = height;
    f.header = BitmapInfoHeader{40, width, height, 1, bitCount, yuy2 ? kFourccYUY2 : kBiRgb,
                                static_cast<uint32_t>(f.stride * size_t(height)), 0, 0, 0, 0};
    f.bits.assign(f.stride * size_t(height), 0);
    return f;
}

// Bytes of every line from a seed, the padding included.
void FillNoise(Frame* f, uint32_t seed) {
    for (uint8_t& b : f->bits) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
}

// PAL 720 x 576: white bars 40 pixels wide on grey, the upper field's bars
// `shift` pixels left of the lower field's (the picture moved between them).
Frame PalBars(bool yuy2, int32_t shift) {
    Frame f = MakeFrame(yuy2, 720, 576);
    for (int32_t y = 0; y < 576; ++y) {
        const int32_t offset = (y % 2 == 0) ? 0 : shift;  // picture line 0 belongs to the upper field
        uint8_t* line = f.Line(f.MemoryLine(y));
        for (int32_t x = 0; x < 720; ++x) {
            const bool bar = ((x + offset) / 40) % 2 == 0;
            const uint8_t level = bar ? 236 : 60;  // even: the averages keep them
            if (yuy2) {
                line[2 * x] = level;
                line[2 * x + 1] = 128;
            } else {
                std::memset(line + 3 * x, level, 3);
            }
        }
    }
    return f;
}

// The largest byte difference between picture lines y and y + 1 summed over
// the picture: zero for a picture without combing.
int64_t Combing(Frame& f, const uint8_t* bits) {
    int64_t total = 0;
    for (int32_t y = 0; y + 1 < f.lines; ++y) {
        const uint8_t* a = bits + size_t(f.MemoryLine(y)) * f.stride;
        const uint8_t* b = bits + size_t(f.MemoryLine(y + 1)) * f.stride;
        for (size_t i = 0; i < f.stride; ++i) total += std::abs(int{a[i]} - int{b[i]});
    }
    return total;
}

// Either field order, both storage orders: the field of the order survives
// line for line and the other field's lines follow it, so the bars no
// longer comb; the two paths agree byte for byte.
TEST(Deinterlacer, MovingBarsComeOutOfOneFieldInEitherOrder) {
    for (bool yuy2 : {false, true}) {
        for (uint32_t flags : {kTopFirstDeinterlace, kBottomFirstDeinterlace}) {
            SCOPED_TRACE(::testing::Message() << (yuy2 ? "YUY2" : "RGB24") << " flags " << flags);
            Frame f = PalBars(yuy2, 20);
            const int32_t kept = flags == kTopFirstDeinterlace ? 0 : 1;  // picture-line parity that survives
            DeinterlaceBuffer plain, vector;
            const BitmapInfoHeader* ph =
                DeinterlaceVideoFrame(&f.header, f.bits.data(), flags, true, false, 720, &plain, KernelVariant::Plain);
            const BitmapInfoHeader* vh = DeinterlaceVideoFrame(&f.header, f.bits.data(), flags, true, false, 720,
                                                               &vector, KernelVariant::Vector);
            ASSERT_NE(ph, nullptr);
            ASSERT_NE(vh, nullptr);
            EXPECT_EQ(std::memcmp(ph, &f.header, sizeof(BitmapInfoHeader)), 0);
            ASSERT_EQ(std::memcmp(plain.Bits(), vector.Bits(), f.bits.size()), 0);
            EXPECT_GT(Combing(f, f.bits.data()), 1000000);
            EXPECT_EQ(Combing(f, plain.Bits()), 0);
            for (int32_t y = 0; y < f.lines; ++y) {
                if (y % 2 != kept) continue;
                ASSERT_EQ(std::memcmp(plain.Bits() + size_t(f.MemoryLine(y)) * f.stride, f.Line(f.MemoryLine(y)),
                                      f.stride),
                          0)
                    << "surviving line " << y;
            }
            // The other order of the argument keeps the other field.
            DeinterlaceBuffer other;
            ASSERT_NE(DeinterlaceVideoFrame(&f.header, f.bits.data(), flags, false, false, 720, &other), nullptr);
            const int32_t y = 2 + (1 - kept);
            EXPECT_EQ(std::memcmp(other.Bits() + size_t(f.MemoryLine(y)) * f.stride, f.Line(f.MemoryLine(y)),
                                  f.stride),
                      0);
        }
    }
}

// Noise in every byte on the sizes where line ends and short frames bite:
// strides that are no multiple of 16 (or of 8), 3 to 13 lines; both paths
// give the same bytes, padding included, and write nothing outside the frame
// (the output lies between guard bytes).
TEST(Deinterlacer, PlainAndVectorPathsAgreeOnEveryEdgeFrame) {
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{1, 3}, {5, 3}, {7, 4}, {13, 5}, {21, 9}, {33, 10}, {50, 13}, {99, 31}, {720, 576}};
    for (bool yuy2 : {false, true}) {
        for (const Size& s : sizes) {
            for (int code : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << (yuy2 ? "YUY2 " : "RGB24 ") << s.width << "x" << s.height
                                                  << " code " << code);
                Frame f = MakeFrame(yuy2, s.width, s.height);
                FillNoise(&f, static_cast<uint32_t>(s.width * 131 + s.height * 7 + code));
                const size_t n = f.bits.size();
                std::vector<uint8_t> plain(n + 64, 0xA5), vector(n + 64, 0xA5);
                ASSERT_TRUE(DeinterlaceFrameBits(f.header, f.bits.data(), plain.data() + 32, code, KernelVariant::Plain));
                ASSERT_TRUE(
                    DeinterlaceFrameBits(f.header, f.bits.data(), vector.data() + 32, code, KernelVariant::Vector));
                ASSERT_EQ(plain, vector);
                for (size_t i = 0; i < 32; ++i) {
                    ASSERT_EQ(plain[i], 0xA5);
                    ASSERT_EQ(plain[n + 32 + i], 0xA5);
                }
            }
        }
    }
}

// Three lines whose even lines survive: line 0, the average of lines 0 and
// 2, line 2. Four lines keeping the odd lines: 1, 1, average of 1 and 3, 3.
TEST(Deinterlacer, ShortFramesKeepTheirFieldAndAverageTheRest) {
    for (KernelVariant v : {KernelVariant::Plain, KernelVariant::Vector}) {
        Frame three = MakeFrame(true, 8, 3);  // YUY2, code 1: even memory lines survive
        for (int32_t l = 0; l < 3; ++l) std::memset(three.Line(l), 10 + 61 * l, three.stride);
        std::vector<uint8_t> out(three.bits.size());
        ASSERT_TRUE(DeinterlaceFrameBits(three.header, three.bits.data(), out.data(), 1, v));
        EXPECT_EQ(out[0], 10);
        EXPECT_EQ(out[three.stride], (10 >> 1) + (132 >> 1));
        EXPECT_EQ(out[2 * three.stride], 132);

        Frame four = MakeFrame(false, 8, 4);  // RGB, code 1: odd memory lines survive
        for (int32_t l = 0; l < 4; ++l) std::memset(four.Line(l), 7 + 50 * l, four.stride);
        out.assign(four.bits.size(), 0);
        ASSERT_TRUE(DeinterlaceFrameBits(four.header, four.bits.data(), out.data(), 1, v));
        const uint8_t expected[] = {57, 57, (57 >> 1) + (157 >> 1), 157};
        for (int32_t l = 0; l < 4; ++l) EXPECT_EQ(out[size_t(l) * four.stride], expected[l]) << l;
    }
}

// Where the dropped field's own lines push the filter past either end, the
// byte stops at 255 and at 0.
TEST(Deinterlacer, FilterClampsAtBothEnds) {
    for (KernelVariant v : {KernelVariant::Plain, KernelVariant::Vector}) {
        Frame f = MakeFrame(true, 32, 6);  // even lines survive: line 3 is filtered
        // line: 0 1 2 3 4 5; line 3 = ((2 + 4) >> 1) + (3 >> 2) - ((1 + 5) >> 3)
        const uint8_t bright[] = {0, 0, 255, 255, 255, 0};
        const uint8_t dark[] = {0, 255, 0, 0, 0, 255};
        for (const uint8_t* levels : {bright, dark}) {
            for (int32_t l = 0; l < 6; ++l) std::memset(f.Line(l), levels[l], f.stride);
            std::vector<uint8_t> out(f.bits.size());
            ASSERT_TRUE(DeinterlaceFrameBits(f.header, f.bits.data(), out.data(), 1, v));
            const uint8_t want = levels == bright ? 255 : 0;
            for (size_t i = 0; i < f.stride; ++i) ASSERT_EQ(out[3 * f.stride + i], want) << i;
        }
    }
}

// What is refused or left alone: no field order, no mode, too few lines,
// formats without rows of bytes, an image size short of the lines, a missing
// buffer. Flags without a field order still repair the chroma when asked.
TEST(Deinterlacer, RefusesWhatItCannotDoAndChangesNothing) {
    Frame f = MakeFrame(false, 16, 12);
    FillNoise(&f, 3);
    const std::vector<uint8_t> before = f.bits;
    DeinterlaceBuffer out;
    EXPECT_EQ(DeinterlaceVideoFrame(&f.header, f.bits.data(), 0x10, true, false, 16, &out), nullptr);
    EXPECT_EQ(DeinterlaceVideoFrame(&f.header, f.bits.data(), 0x01, true, false, 16, &out), nullptr);
    EXPECT_EQ(DeinterlaceVideoFrame(&f.header, f.bits.data(), 0x11, true, false, 16, nullptr), nullptr);
    EXPECT_EQ(DeinterlaceVideoFrame(nullptr, f.bits.data(), 0x11, true, false, 16, &out), nullptr);
    EXPECT_EQ(f.bits, before);
    EXPECT_EQ(out.Header(), nullptr);

    EXPECT_EQ(DeinterlaceVideoFrame(&f.header, f.bits.data(), 0x10, true, true, 16, &out), nullptr);
    EXPECT_NE(f.bits, before) << "no field order: the chroma is repaired all the same";

    BitmapInfoHeader h = f.header;
    h.biHeight = 2;
    EXPECT_FALSE(CanDeinterlace(h));
    h = f.header;
    h.biSizeImage = static_cast<uint32_t>(f.bits.size() - 1);
    EXPECT_FALSE(CanDeinterlace(h));
    h = f.header;
    h.biCompression = kFourccYV12;
    EXPECT_FALSE(CanDeinterlace(h));
    h = f.header;
    h.biCompression = kFourccYUY2;  // YUY2 needs 16 bits
    EXPECT_FALSE(CanDeinterlace(h));
    EXPECT_FALSE(DeinterlaceFrameBits(f.header, f.bits.data(), f.bits.data() + 1, 3));

    EXPECT_EQ(EffectiveFieldCode(0x11, true), 1);
    EXPECT_EQ(EffectiveFieldCode(0x11, false), 2);
    EXPECT_EQ(EffectiveFieldCode(0x12, true), 2);
    EXPECT_EQ(EffectiveFieldCode(0x12, false), 1);
}

// The chroma repair works one pair of lines in every four: none below 10
// lines, exactly one pair for 10 to 13 (YUY2: lines h - 7 and h - 6; RGB:
// lines 5 and 6), two from 14; YUY2 luma never changes.
TEST(Deinterlacer, ChromaRepairTouchesItsLinePairsOnly) {
    struct Case {
        bool yuy2;
        int32_t height;
        std::vector<int32_t> changed;
    };
    const Case cases[] = {
        {true, 9, {}},        {false, 9, {}},          {true, 10, {3, 4}},          {true, 13, {6, 7}},
        {false, 13, {5, 6}},  {true, 14, {3, 4, 7, 8}}, {false, 14, {5, 6, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.yuy2 ? "YUY2 " : "RGB24 ") << c.height);
        Frame f = MakeFrame(c.yuy2, 12, c.height);
        // Each line one level, far from the level of its same-field neighbours.
        for (int32_t l = 0; l < c.height; ++l) std::memset(f.Line(l), l % 4 < 2 ? 40 + l : 200 - l, f.stride);
        const std::vector<uint8_t> before = f.bits;
        RestoreInterlacedChroma(f.header, f.bits.data(), 0);
        for (int32_t l = 0; l < c.height; ++l) {
            const bool expectChange = std::find(c.changed.begin(), c.changed.end(), l) != c.changed.end();
            const bool changed = std::memcmp(f.Line(l), before.data() + size_t(l) * f.stride, f.stride) != 0;
            EXPECT_EQ(changed, expectChange) << "line " << l;
            if (c.yuy2) {
                EXPECT_EQ(f.Line(l)[0], before[size_t(l) * f.stride]) << "luma of line " << l;
            }
        }
    }
    // RGB: a bright pixel between dark neighbours keeps its brightness in
    // their colour, each channel stopping at 255.
    Frame rgb = MakeFrame(false, 4, 10);
    for (int32_t l = 0; l < 10; ++l) std::memset(rgb.Line(l), 10, rgb.stride);
    rgb.Line(3)[0] = 0, rgb.Line(3)[1] = 0, rgb.Line(3)[2] = 40;  // neighbours of line 5: red-ish
    rgb.Line(7)[0] = 0, rgb.Line(7)[1] = 0, rgb.Line(7)[2] = 40;
    std::memset(rgb.Line(5), 250, 3);
    RestoreInterlacedChroma(rgb.header, rgb.bits.data(), 0);
    EXPECT_EQ(rgb.Line(5)[0], 0);
    EXPECT_EQ(rgb.Line(5)[1], 0);
    EXPECT_EQ(rgb.Line(5)[2], 255);
}

// Each caller's result lives in its own buffer: two threads de-interlacing
// different frames a thousand times each always get what one thread alone
// gets, and a steady frame size allocates nothing after its first frame.
TEST(DeinterlacerConcurrency, TwoCallersWithTheirOwnBuffersNeverMeet) {
    Frame frames[2] = {PalBars(false, 12), PalBars(true, 30)};
    std::vector<uint8_t> expected[2];
    for (int i = 0; i < 2; ++i) {
        DeinterlaceBuffer alone;
        ASSERT_NE(DeinterlaceVideoFrame(&frames[i].header, frames[i].bits.data(), 0x11, true, false, 720, &alone),
                  nullptr);
        expected[i].assign(alone.Bits(), alone.Bits() + frames[i].bits.size());
    }
    int mismatches[2] = {0, 0};
    auto worker = [&](int i) {
        DeinterlaceBuffer mine;
        for (int n = 0; n < 1000; ++n) {
            if (n == 1) allocation_test::CountAllocations(true);
            const BitmapInfoHeader* h =
                DeinterlaceVideoFrame(&frames[i].header, frames[i].bits.data(), 0x11, true, false, 720, &mine);
            if (h == nullptr || std::memcmp(mine.Bits(), expected[i].data(), expected[i].size()) != 0) ++mismatches[i];
        }
        allocation_test::CountAllocations(false);
    };
    allocation_test::ResetCountedAllocations();
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
}

}  // namespace deinterlacer_test
