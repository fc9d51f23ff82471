#include "core/audio/sample_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/audio/dither_noise.h"
#include "core/audio/sample_conversion_settings.h"

namespace {

int32_t Packed24(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                static_cast<uint32_t>(p[2]) << 24) >>
           8;
}

// The generator's next draw from this seed is 0.
constexpr uint32_t kSeedDrawingZero = 2708534849u;

std::vector<float> ConstantTable(float value) { return std::vector<float>(kDitherNoiseEntries, value); }

// Every test starts and ends without dither, with the default seed.
class SampleConversion : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        SetDitherSettings(1, 0.0);
        SetDitherNoiseSeed(1);
        InitDitherNoise();
        PublishConversionDither();
        SeedConversionRandom(1);
    }
};

TEST_F(SampleConversion, FloatToShortWithoutDitherRoundsAndClamps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        int16_t out;
    } cases[] = {
        {1.0f, 32767},   {-1.0f, -32768}, {1.5f, 32767},      {0.5f, 16384}, {-0.5f, -16384},
        {0.0f, 0},       {-1.5f, -32768}, {1.0f / 32768, 1},  {inf, 32767},  {-inf, -32768},
        {nan, -32768},  // NaN is held at the lower bound rather than being undefined
    };
    for (const auto& c : cases) {
        int16_t out = 12345;
        FloatToShortSamples(&out, &c.in, 1);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST_F(SampleConversion, FloatToShortRoundsHalvesToEven) {
    // A constant noise table puts the value on exact halves: (0 + t) / 256.
    const struct {
        float noise;
        int16_t out;
    } cases[] = {{128.0f, 0}, {384.0f, 2}, {640.0f, 2}, {-128.0f, 0}, {-384.0f, -2}, {127.0f, 0}, {129.0f, 1}};
    for (const auto& c : cases) {
        const std::vector<float> table = ConstantTable(c.noise);
        const float zero = 0.0f;
        int16_t out = 999;
        FloatToShortSamplesDither(&out, &zero, 1, ConversionDither{2, table.data()});
        EXPECT_EQ(out, c.out) << c.noise;
    }
}

TEST_F(SampleConversion, CountsOfZeroOrLessAndNullBuffersDoNothing) {
    const float in[2] = {0.5f, 0.5f};
    int16_t shorts[2] = {7, 7};
    uint8_t packed[6] = {1, 2, 3, 4, 5, 6};
    FloatToShortSamples(shorts, in, 0);
    FloatToShortSamples(shorts, in, -5);
    FloatToShortSamples(nullptr, in, 2);
    FloatTo24Samples(packed, in, 0, 0, 0);
    FloatTo24Samples(packed, in, 0, 0, -1);
    FloatTo24Samples(packed, in, -1, 0, 1);
    EXPECT_EQ(shorts[0], 7);
    EXPECT_EQ(shorts[1], 7);
    EXPECT_EQ(packed[0], 1);
    EXPECT_EQ(packed[5], 6);
}

TEST_F(SampleConversion, FloatToShortInPlaceMatchesSeparateBuffers) {
    // An odd count: the last samples take the single-sample path.
    std::vector<float> in(1003);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(static_cast<float>(i) * 0.37f) * 1.2f;
    std::vector<int16_t> separate(in.size());
    FloatToShortSamples(separate.data(), in.data(), static_cast<int>(in.size()));

    std::vector<float> buffer = in;
    auto* shorts = reinterpret_cast<int16_t*>(buffer.data());
    FloatToShortSamples(shorts, buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(0, std::memcmp(shorts, separate.data(), separate.size() * sizeof(int16_t)));
    for (size_t i = 0; i < in.size(); ++i) {
        const double exact = std::clamp(static_cast<double>(in[i]) * 32768.0, -32768.0, 32767.0);
        ASSERT_LE(std::abs(separate[i] - exact), 1.0) << i;
    }
}

TEST_F(SampleConversion, BlocksAndSingleSamplesConvertAlike) {
    // Blocks go through the vector path, single samples through the scalar
    // one; both must round, clamp and dither the same way.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> in = {0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, nan, 0.0f, 1.0f / 65536, 3.0f / 65536};
    for (int i = 0; i < 203; ++i) in.push_back(std::cos(static_cast<float>(i) * 1.7f) * 1.05f);
    std::vector<float> noise(kDitherNoiseEntries);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>(static_cast<int>(i % 512) - 256);
    const int count = static_cast<int>(in.size());
    for (const ConversionDither dither : {ConversionDither{1, nullptr}, ConversionDither{2, noise.data()}}) {
        std::vector<int16_t> shorts(in.size());
        std::vector<uint8_t> packed(3 * in.size());
        SeedConversionRandom(3);
        FloatToShortSamplesDither(shorts.data(), in.data(), count, dither);
        SeedConversionRandom(3);
        FloatTo24SamplesDither(packed.data(), in.data(), 0, 0, count, dither);
        // The single-sample runs get the chunk's noise by pointing at it.
        SeedConversionRandom(3);
        const int start16 = ConversionRandom() * 40000 / 32767;
        SeedConversionRandom(3);
        const int start24 = ConversionRandom() * 20000 / 32767;
        for (int i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i);
            ConversionDither one16 = dither, one24 = dither;
            if (dither.noise != nullptr) {
                one16.noise = noise.data() + start16 + i;
                one24.noise = noise.data() + start24 + i;
            }
            int16_t s = 0;
            uint8_t p[3] = {};
            SeedConversionRandom(kSeedDrawingZero);  // the noise pointer itself is used
            FloatToShortSamplesDither(&s, &in[at], 1, one16);
            SeedConversionRandom(kSeedDrawingZero);
            FloatTo24SamplesDither(p, &in[at], 0, 0, 1, one24);
            ASSERT_EQ(s, shorts[at]) << i << " dither " << dither.mode;
            ASSERT_EQ(Packed24(p), Packed24(&packed[3 * at])) << i << " dither " << dither.mode;
        }
    }
}

TEST_F(SampleConversion, FloatTo24WithoutDitherRoundsClampsAndPacksLittleEndian) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {1.0f, 8388352},    // clamped at 0x7FFF00
        {-1.0f, -8388607},  //
        {2.0f, 8388352},    {-2.0f, -8388608},
        {0.5f, 4194304},    // 4194303.5: the half goes to the even neighbour
        {-0.5f, -4194304},  {0.0f, 0},
    };
    for (const auto& c : cases) {
        uint8_t out[3] = {};
        FloatTo24Samples(out, &c.in, 0, 0, 1);
        EXPECT_EQ(Packed24(out), c.out) << c.in;
    }
    // Byte order, and the start indexes: samples before them stay untouched.
    const float in[3] = {9.0f, 9.0f, static_cast<float>(0x123456) / 8388607.0f};
    uint8_t out[9] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0};
    FloatTo24Samples(out, in, 2, 2, 1);
    EXPECT_EQ(out[5], 0xAA);
    EXPECT_EQ(out[6], 0x56);
    EXPECT_EQ(out[7], 0x34);
    EXPECT_EQ(out[8], 0x12);
    // By bytes of float input: 8 bytes are two samples.
    const float two[3] = {-1.0f, 1.0f, 0.5f};
    uint8_t packed[9] = {};
    FloatTo24SamplesBytes(two, packed, 8);
    EXPECT_EQ(Packed24(packed), -8388607);
    EXPECT_EQ(Packed24(packed + 3), 8388352);
    EXPECT_EQ(Packed24(packed + 6), 0);
}

TEST_F(SampleConversion, DitherChunksTakeConsecutiveNoiseFromARandomStart) {
    // Noise of i % 1000 steps at table index i turns silence into the index
    // the sample read, so the output shows where each chunk started.
    std::vector<float> table(kDitherNoiseEntries);
    for (int i = 0; i < kDitherNoiseEntries; ++i) table[static_cast<size_t>(i)] = static_cast<float>(i % 1000) * 256.0f;
    const ConversionDither dither{3, table.data()};
    const int count = 2 * kDitherChunkSamples + 1234;
    const std::vector<float> silence(static_cast<size_t>(count), 0.0f);

    std::vector<int16_t> shorts(static_cast<size_t>(count));
    std::vector<uint8_t> packed(3 * static_cast<size_t>(count));
    for (uint32_t seed : {1u, 7u, 99u, 2024u}) {
        SeedConversionRandom(seed);
        FloatToShortSamplesDither(shorts.data(), silence.data(), count, dither);
        FloatTo24SamplesDither(packed.data(), silence.data(), 0, 0, count, dither);
        for (int i = 1; i < count; ++i) {
            if (i % kDitherChunkSamples == 0) continue;  // a new chunk may start anywhere
            ASSERT_EQ(shorts[static_cast<size_t>(i)], (shorts[static_cast<size_t>(i) - 1] + 1) % 1000) << i;
            ASSERT_EQ(Packed24(&packed[3 * static_cast<size_t>(i)]),
                      (Packed24(&packed[3 * static_cast<size_t>(i) - 3]) + 1) % 1000)
                << i;
        }
    }
}

TEST_F(SampleConversion, DitherFromTheTableAveragesOutSubStepLevels) {
    // Triangular noise of +-1 step: a constant 0.3 of a 16-bit step, which
    // plain rounding turns into silence, keeps its level on average.
    SetDitherSettings(3, 1.0);
    SetDitherNoiseSeed(4711);
    InitDitherNoise();
    PublishConversionDither();
    ASSERT_EQ(GetConversionDither().mode, 3);

    const int count = 100000;
    const std::vector<float> in(static_cast<size_t>(count), 0.3f / 32768.0f);
    std::vector<int16_t> out(static_cast<size_t>(count));
    FloatToShortSamples(out.data(), in.data(), count);
    double sum = 0.0;
    for (int16_t v : out) {
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 2);
        sum += v;
    }
    EXPECT_NEAR(sum / count, 0.3, 0.03);

    std::vector<uint8_t> packed(3 * static_cast<size_t>(count));
    const std::vector<float> in24(static_cast<size_t>(count), 0.3f / 8388607.0f);
    FloatTo24Samples(packed.data(), in24.data(), 0, 0, count);
    sum = 0.0;
    for (int i = 0; i < count; ++i) sum += Packed24(&packed[3 * static_cast<size_t>(i)]);
    EXPECT_NEAR(sum / count, 0.3, 0.03);

    // The same seed gives the same dithered block.
    std::vector<int16_t> first(static_cast<size_t>(count)), second(static_cast<size_t>(count));
    SeedConversionRandom(5);
    FloatToShortSamples(first.data(), in.data(), count);
    SeedConversionRandom(5);
    FloatToShortSamples(second.data(), in.data(), count);
    EXPECT_EQ(first, second);

    // Back to mode 1 once published: plain rounding again.
    SetDitherSettings(1, 0.0);
    InitDitherNoise();
    PublishConversionDither();
    FloatToShortSamples(out.data(), in.data(), count);
    for (int16_t v : out) ASSERT_EQ(v, 0);
}

TEST_F(SampleConversion, PublishedTablesOutliveTheirReplacement) {
    // A table taken by a conversion stays valid after a new one is published.
    auto table = std::make_shared<DitherNoiseTable>(ConstantTable(256.0f));
    SetConversionDither(2, table);
    const ConversionDither taken = GetConversionDither();
    table.reset();
    SetConversionDither(2, std::make_shared<DitherNoiseTable>(ConstantTable(-256.0f)));
    const float zero = 0.0f;
    int16_t out = 0;
    FloatToShortSamplesDither(&out, &zero, 1, taken);
    EXPECT_EQ(out, 1);
    FloatToShortSamples(&out, &zero, 1);
    EXPECT_EQ(out, -1);
    // A short table is refused: silence without dither.
    SetConversionDither(2, std::make_shared<DitherNoiseTable>(10, 512.0f));
    EXPECT_EQ(GetConversionDither().mode, 1);
    FloatToShortSamples(&out, &zero, 1);
    EXPECT_EQ(out, 0);
}

TEST_F(SampleConversion, WideningConversionsRunInPlace) {
    // 16-bit to float: 7 samples are one group of four and three single ones.
    for (int count : {1, 3, 4, 7, 300}) {
        std::vector<float> buffer(static_cast<size_t>(count));
        auto* shorts = reinterpret_cast<int16_t*>(buffer.data());
        for (int i = 0; i < count; ++i) shorts[i] = static_cast<int16_t>(i * 100 - 16384);
        std::vector<float> copy = buffer;
        ShortToFloatSamples(buffer.data(), shorts, count);
        ShortToFloatSamplesBackward(copy.data(), reinterpret_cast<int16_t*>(copy.data()), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(buffer[static_cast<size_t>(i)], static_cast<float>(i * 100 - 16384) / 32768.0f) << count;
            ASSERT_EQ(copy[static_cast<size_t>(i)], buffer[static_cast<size_t>(i)]) << count;
        }
        // Separate buffers give the same values.
        std::vector<int16_t> apart(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) apart[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100 - 16384);
        std::vector<float> converted(static_cast<size_t>(count));
        ShortToFloatSamples(converted.data(), apart.data(), count);
        ASSERT_EQ(converted, copy) << count;
    }
    // 8-bit to float, unsigned and signed.
    std::vector<float> floats(4);
    auto* bytes = reinterpret_cast<uint8_t*>(floats.data());
    const uint8_t u8[4] = {0, 128, 255, 192};
    std::memcpy(bytes, u8, 4);
    Convert8ToFloat(floats.data(), bytes, 4, true);
    EXPECT_EQ(floats, (std::vector<float>{-1.0f, 0.0f, 127.0f / 128, 0.5f}));
    std::memcpy(bytes, u8, 4);
    Convert8ToFloat(floats.data(), bytes, 4, false);
    EXPECT_EQ(floats, (std::vector<float>{0.0f, -1.0f, -1.0f / 128, -0.5f}));
    // 24-bit to float.
    std::vector<float> wide(3);
    const uint8_t packed[9] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00};
    std::memcpy(wide.data(), packed, 9);
    Convert24ToFloat(wide.data(), reinterpret_cast<uint8_t*>(wide.data()), 9);
    EXPECT_FLOAT_EQ(wide[0], 8388607 * 1.1920930e-7f);
    EXPECT_FLOAT_EQ(wide[1], -8388608 * 1.1920930e-7f);
    EXPECT_EQ(wide[2], 1.1920930e-7f);
    EXPECT_GT(wide[2], std::ldexp(1.0f, -23));  // the float just above 2^-23
    // Mono to stereo.
    std::vector<float> mono = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f};
    MonoToStereoFloat(mono.data(), 3);
    EXPECT_EQ(mono, (std::vector<float>{1, 1, 2, 2, 3, 3}));
}

TEST_F(SampleConversion, Packed24InPlaceAndStereoPairs) {
    // 16 bytes: four packed samples from byte 4 on become four floats.
    uint8_t buffer[16] = {};
    const int32_t samples[4] = {8388607, -8388608, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const uint32_t u = static_cast<uint32_t>(samples[i]);
        buffer[4 + 3 * i] = static_cast<uint8_t>(u);
        buffer[5 + 3 * i] = static_cast<uint8_t>(u >> 8);
        buffer[6 + 3 * i] = static_cast<uint8_t>(u >> 16);
    }
    Convert24ToFloatInPlace(buffer, 16);
    float out[4];
    std::memcpy(out, buffer, sizeof out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], static_cast<float>(samples[i]) / 8388608.0f) << i;

    // A trailing partial frame is not read (the buffer is exactly 9 bytes, so
    // reading a second frame would overrun it).
    std::vector<uint8_t> stereo = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 1, 2, 3};
    float left[2] = {9, 9}, right[2] = {9, 9};
    Stereo24ToFloatPair(left, right, stereo.data(), static_cast<int>(stereo.size()));
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(right[0], -0.5f);
    EXPECT_EQ(left[1], 9.0f);

    const int16_t shorts[4] = {16384, -32768, 0, 32767};
    float l2[2], r2[2];
    StereoShortToFloatPair(l2, r2, shorts, 2);
    EXPECT_EQ(l2[0], 0.5f);
    EXPECT_EQ(r2[0], -1.0f);
    EXPECT_EQ(l2[1], 0.0f);
    EXPECT_EQ(r2[1], 32767.0f / 32768.0f);
}

TEST_F(SampleConversion, CopiesSkipTheSameBuffer) {
    std::vector<float> a = {1, 2, 3}, b = {0, 0, 0};
    CopyFloatSamples(b.data(), a.data(), 3);
    EXPECT_EQ(b, a);
    CopyFloatSamples(a.data(), a.data(), 3);  // nothing to do, and no overlapping copy
    EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
}

}  // namespace
