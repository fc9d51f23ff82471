/*
 * Runs the integer conversions on small blocks whose expected results are written out by hand or
 * taken from the source data. The cases concentrate on what is easily broken: conversion inside
 * one buffer, sign bits, full-scale values, incomplete samples at the end and sizes given in bytes
 * or frames. Spare elements with known contents show whether a function writes too far. Split and
 * interleave functions are also run one after the other, which must give the original block back.
 */
#include "core/audio/sample_conversion_integer.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Shorts = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

TEST(SampleConversionInteger, Convert8To16InPlace) {
    const struct {
        uint8_t in;
        bool isUnsigned;
        int16_t out;
    } cases[] = {
        {128, true, 0},     {255, true, 32512},  {0, true, -32768},  {129, true, 256},
        {0x80, false, -32768}, {0x7F, false, 32512}, {0xFF, false, -256}, {0, false, 0},
    };
    for (const auto& c : cases) {
        // In place: the bytes sit at the start of the 16-bit buffer.
        int16_t buffer[3] = {};
        auto* bytes = reinterpret_cast<uint8_t*>(buffer);
        // Only indices 1 and 2 are checked because they depend on the loop direction: a forward
        // loop would write out[0] over bytes 0 and 1 and lose the input at index 1.
        bytes[0] = 1;
        bytes[1] = c.in;
        bytes[2] = c.in;
        Convert8To16(buffer, bytes, 3, 8, c.isUnsigned);
        EXPECT_EQ(buffer[1], c.out) << int{c.in} << ' ' << c.isUnsigned;
        EXPECT_EQ(buffer[2], c.out);
    }
    int16_t untouched[1] = {77};
    const uint8_t one[1] = {200};
    Convert8To16(untouched, one, 1, 16, true);  // a shift that cannot fit 16 bits
    Convert8To16(untouched, one, 1, -1, true);
    EXPECT_EQ(untouched[0], 77);
}

TEST(SampleConversionInteger, Packed24And16) {
    // 24 to 16: the upper 16 bits; byteCount / 3 samples (a partial one is not read).
    const Bytes packed = {0x11, 0x34, 0x12, 0xFF, 0x00, 0x80, 0xAA};
    Shorts out(3, 5);
    // Seven bytes hold two samples, so 0xAA is left over and the third output keeps its 5.
    Convert24To16(out.data(), packed.data(), static_cast<int>(packed.size()));
    EXPECT_EQ(out, (Shorts{0x1234, -32768, 5}));

    // 16 to 24 in place: x << 8.
    Bytes buffer(9, 0);
    const int16_t in[3] = {0x1234, -1, -32768};
    std::memcpy(buffer.data(), in, sizeof in);
    // The size is that of the input: 6 bytes are three samples, which grow to fill the 9-byte
    // buffer.
    Convert16To24(buffer.data(), reinterpret_cast<const int16_t*>(buffer.data()), 6);
    EXPECT_EQ(buffer, (Bytes{0x00, 0x34, 0x12, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80}));

    const int16_t stereo[4] = {1, -2, 0x7FFF, -32768};
    Bytes left(6), right(6);
    // Eight bytes are two frames. The right sample -2 becomes -512, stored as 00 FE FF.
    SplitStereo16To24(left.data(), right.data(), stereo, 8);
    EXPECT_EQ(left, (Bytes{0x00, 0x01, 0x00, 0x00, 0xFF, 0x7F}));
    EXPECT_EQ(right, (Bytes{0x00, 0xFE, 0xFF, 0x00, 0x00, 0x80}));

    const Bytes stereo24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    Bytes l24(6, 0), r24(6, 0);
    // Of 13 bytes, two frames of 6 are used and the last byte is ignored.
    SplitStereo24(l24.data(), r24.data(), stereo24.data(), static_cast<int>(stereo24.size()));
    EXPECT_EQ(l24, (Bytes{1, 2, 3, 7, 8, 9}));
    EXPECT_EQ(r24, (Bytes{4, 5, 6, 10, 11, 12}));
}

// Widening in place in blocks: every length around the block size, every
// value at its place, the extremes kept, nothing written past the pairs.
TEST(SampleConversionInteger, MonoToStereoInPlaceAtEveryLength) {
    // Lengths up to 41 cover zero to five whole blocks of eight, with every remainder from 0 to 7
    // for the single-value loop.
    for (int count = 0; count <= 41; ++count) {
        SCOPED_TRACE(count);
        // The four extra values past the pairs act as a guard area and must keep 0x5A5A.
        Shorts buffer(size_t(2 * count) + 4, 0x5A5A);
        Shorts mono(static_cast<size_t>(count));
        // For large i, 1000 * i - 7 exceeds 16 bits and the cast wraps it. That is harmless
        // because the expected values come from the same array.
        for (int i = 0; i < count; ++i) mono[size_t(i)] = static_cast<int16_t>(i % 3 == 0 ? -32768 : 1000 * i - 7);
        if (count > 0) mono.back() = 32767;
        std::copy(mono.begin(), mono.end(), buffer.begin());
        MonoToStereo16(buffer.data(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(buffer[size_t(2 * i)], mono[size_t(i)]) << i;
            EXPECT_EQ(buffer[size_t(2 * i + 1)], mono[size_t(i)]) << i;
        }
        for (size_t i = size_t(2 * count); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x5A5A) << "past the end";
    }
}

TEST(SampleConversionInteger, InPlaceReshaping) {
    // Three samples need room for six, so the buffer is padded with zeros.
    Shorts mono = {1, -2, 3, 0, 0, 0};
    MonoToStereo16(mono.data(), 3);
    EXPECT_EQ(mono, (Shorts{1, 1, -2, -2, 3, 3}));

    Shorts stereo = {1, 2, 3, 4, 5, 6};
    ExtractLeft16(stereo.data(), 3);
    // Only the first half is compared, since the rest still holds leftovers of the stereo data.
    EXPECT_EQ((Shorts{stereo[0], stereo[1], stereo[2]}), (Shorts{1, 3, 5}));
    stereo = {1, 2, 3, 4, 5, 6};
    ExtractRight16(stereo.data(), 3);
    EXPECT_EQ((Shorts{stereo[0], stereo[1], stereo[2]}), (Shorts{2, 4, 6}));
    ExtractLeft16(nullptr, 3);

    // (left + right) >> 1: halves round towards minus infinity, no overflow.
    Shorts mix = {-3, 0, 32767, 32767, -32768, -32768, 3, 0};
    // -3 + 0 shifts to -2, while 3 + 0 shifts to 1. The full-scale pairs sum to 65534 and -65536,
    // which only fit because the addition is done in int.
    MixStereoToMono16(mix.data(), 4);
    EXPECT_EQ((Shorts{mix[0], mix[1], mix[2], mix[3]}), (Shorts{-2, 32767, -32768, 1}));

    Bytes signs = {0, 128, 255, 127};
    ToggleSign8(signs.data(), 4);
    EXPECT_EQ(signs, (Bytes{128, 0, 127, 255}));
    // The second toggle must bring back the starting bytes.
    ToggleSign8Alt(signs.data(), 4);
    EXPECT_EQ(signs, (Bytes{0, 128, 255, 127}));

    Bytes swap = {1, 2, 3, 4, 5};
    SwapBytes16(swap.data(), 5);  // two samples; the odd byte stays
    EXPECT_EQ(swap, (Bytes{2, 1, 4, 3, 5}));
}

TEST(SampleConversionInteger, ChannelsSplitAndInterleaveBackAgain) {
    const Bytes stereo8 = {10, 20, 138, 148};
    Bytes l(2), r(2), back(4);
    SplitStereo8(stereo8.data(), l.data(), r.data(), 2);
    EXPECT_EQ(l, (Bytes{10, 138}));
    InterleaveStereo8(l.data(), r.data(), back.data(), 2);
    EXPECT_EQ(back, stereo8);
    // The values in each channel differ by 128, so the offset makes them trade places: 10 and 138
    // become 138 and 10.
    SplitStereo8Signed(stereo8.data(), l.data(), r.data(), 2);
    EXPECT_EQ(l, (Bytes{138, 10}));
    EXPECT_EQ(r, (Bytes{148, 20}));
    InterleaveStereo8Signed(l.data(), r.data(), back.data(), 2);
    EXPECT_EQ(back, stereo8);

    // 0xFF7F and 0x0080 swap to 0x7FFF and 0x8000, so a swap that let sign bits spread would fail
    // here.
    const Shorts bigEndian = {0x0102, 0x0304, static_cast<int16_t>(0xFF7F), 0x0080};
    Shorts left(2), right(2), again(4);
    SplitStereo16Swapped(bigEndian.data(), left.data(), right.data(), 2);
    EXPECT_EQ(left, (Shorts{0x0201, 0x7FFF}));
    EXPECT_EQ(right, (Shorts{0x0403, static_cast<int16_t>(0x8000)}));
    InterleaveStereo16Swapped(again.data(), left.data(), right.data(), 2);
    EXPECT_EQ(again, bigEndian);

    const Shorts stereo = {1, -1, 2, -2, 3, -3};
    Shorts l16(3, 0), r16(3, 0), s16(6, 0);
    SplitStereo16(stereo.data(), l16.data(), r16.data(), 4);  // 4 bytes per channel: two frames
    EXPECT_EQ(l16, (Shorts{1, 2, 0}));
    // Refills both channels with all three frames, which the interleaving below needs to rebuild
    // the whole block.
    SplitStereo16Count(stereo.data(), l16.data(), r16.data(), 3);
    EXPECT_EQ(r16, (Shorts{-1, -2, -3}));
    // The 99 goes to the unused last parameter and must have no effect.
    InterleaveStereo16(l16.data(), r16.data(), s16.data(), 0, 99);  // nothing for 0 bytes
    EXPECT_EQ(s16, (Shorts(6, 0)));
    // Six bytes per channel are three frames, so all six stereo values are written.
    InterleaveStereo16(l16.data(), r16.data(), s16.data(), 6, 99);
    EXPECT_EQ(s16, stereo);
    // The channels are passed crosswise to pin the argument order: the first one after the output
    // lands in the even positions.
    InterleaveStereo16Count(s16.data(), r16.data(), l16.data(), 1);
    EXPECT_EQ(s16[0], -1);
    EXPECT_EQ(s16[1], 1);

    Shorts copy(3, 0);
    Copy16Samples(copy.data(), l16.data(), 3);
    EXPECT_EQ(copy, l16);
    // With the same buffer as source and target the call returns early and the contents stay.
    Copy16SamplesWrap(copy.data(), copy.data(), 3);
    EXPECT_EQ(copy, l16);
}

}  // namespace
