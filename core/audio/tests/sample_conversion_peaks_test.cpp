/*
 * Checks peak meters and channel clearing for 16-bit, float and packed 24-bit audio, with expected
 * peaks in 16-bit units whatever the input format. Some meters raise the peaks the caller passes
 * in, while others overwrite their outputs with the result of one block. The dispatching calls
 * depend on a global format setting, so their test selects it before each group of calls and the
 * fixture puts 16-bit back.
 */
#include "core/audio/sample_conversion_peaks.h"

#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/audio/sample_conversion_settings.h"

namespace {

class SamplePeaks : public ::testing::Test {
protected:
    // The dispatch test ends with format 3 selected, which would otherwise stay in force for the
    // next test.
    void TearDown() override { SetInternalSampleFormat(kInternalFormat16Bit); }
};

// Packs each sample's low three bytes, lowest first; -8388608 is 0xFF800000 and becomes 00 00 80.
std::vector<uint8_t> Stereo24(const std::vector<int32_t>& samples) {
    std::vector<uint8_t> out;
    for (int32_t s : samples) {
        const uint32_t u = static_cast<uint32_t>(s);
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
        out.push_back(static_cast<uint8_t>(u >> 16));
    }
    return out;
}

TEST_F(SamplePeaks, StereoPeak16TracksFromTheStartingPeaks) {
    const struct {
        std::vector<int16_t> frames;
        int skip;
        int startLeft, startRight;
        int left, right;
    } cases[] = {
        {{-32768, 5, 100, -7}, 0, 0, 0, 32767, 7},   // -32768 counts as -32767
        {{10, -20, -30, 40}, 0, 0, 0, 30, 40},
        {{10, -20, -30, 40}, 0, 500, 35, 500, 40},   // the starting peaks count
        {{1, 2, 999, 3, -4, 999}, 2, 0, 0, 3, 4},    // two bytes skipped after each frame
        {{}, 0, 12, 34, 12, 34},
        {{3, -4}, 0, -2147483647 - 1, -5, 3, 4},  // a negative start is no peak
    };
    for (const auto& c : cases) {
        int left = c.startLeft, right = c.startRight;
        const int stride = 4 + c.skip;
        // The added 2 lets a last frame count without its two skip bytes: five values with skip 2
        // are 10 bytes, and (10 + 2) / 6 gives 2 frames.
        const int frames = c.frames.empty() ? 0 : static_cast<int>(c.frames.size() * 2 + 2) / stride;
        GetStereoPeak16(c.frames.data(), frames, &left, &right, c.skip);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    // An odd skip leaves the frames unaligned.
    std::vector<uint8_t> bytes(11, 0);
    // The first frame fills bytes 0 to 3 and byte 4 is skipped, so the second starts at byte 5 and
    // has to be copied in bytewise.
    const int16_t second[2] = {-300, 200};
    std::memcpy(bytes.data() + 5, second, sizeof second);
    int left = 0, right = 0;
    GetStereoPeak16(bytes.data(), 2, &left, &right, 1);
    EXPECT_EQ(left, 300);
    EXPECT_EQ(right, 200);
}

TEST_F(SamplePeaks, StereoPeakFloatInSixteenBitUnits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float denormal = std::numeric_limits<float>::denorm_min();
    // Expected values are the magnitude times 32768: 0.5 gives 16384, and 0.99999 gives 32767.67,
    // cut to 32767.
    const struct {
        std::vector<float> frames;
        int startLeft, startRight;
        int left, right;
    } cases[] = {
        {{0.5f, -0.25f}, 0, 0, 16384, 8192},
        {{0.5f, -0.25f}, 20000, 100, 20000, 8192},
        {{0.0f, denormal, -0.0f, nan}, 0, 0, 0, 0},
        {{1.5f, -0.99999f}, 0, 0, 49152, 32767},  // truncated; above full scale reads above 32767
        {{inf, 0.0f}, 0, 0, 2147483647, 0},       // held in range rather than undefined
    };
    for (const auto& c : cases) {
        int left = c.startLeft, right = c.startRight;
        GetStereoPeakFloat(c.frames.data(), static_cast<int>(c.frames.size() / 2), &left, &right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    // Stride 2 reads 0.1, -0.25 and 0.0, so the peak is 0.25 * 32768 = 8192; reading a 0.9 would
    // give 29491.
    const float strided[6] = {0.1f, 0.9f, -0.25f, 0.9f, 0.0f, 0.9f};
    int peak = 0;
    GetPeakFloatStrided(strided, 3, &peak, 2);
    EXPECT_EQ(peak, 8192);
    GetPeakFloatStrided(strided, 3, &peak, 0);  // no stride: nothing
    EXPECT_EQ(peak, 8192);
}

TEST_F(SamplePeaks, DispatchAndClearFollowTheInternalFormat) {
    // Float, 16-bit frame size 4: float frames are 8 bytes, every second float cleared.
    SetInternalSampleFormat(kInternalFormatFloat);
    std::vector<float> floats = {1, 2, 3, 4, 5, 6};
    ClearChannel(floats.data(), 0, 3, 4);
    EXPECT_EQ(floats, (std::vector<float>{0, 2, 0, 4, 0, 6}));
    ClearChannel(floats.data(), 1, 3, 4);
    EXPECT_EQ(floats, (std::vector<float>(6, 0.0f)));
    const float frame[2] = {0.5f, -0.25f};
    int left = 0, right = 0;
    GetStereoPeak(frame, 1, &left, &right, 0);
    EXPECT_EQ(left, 16384);
    EXPECT_EQ(right, 8192);

    SetInternalSampleFormat(kInternalFormat16Bit);
    std::vector<int16_t> shorts = {1, 2, 3, 4, 5, 6, 7, 8};
    ClearChannel(shorts.data(), 1, 2, 8);  // 8-byte frames of four channels
    EXPECT_EQ(shorts, (std::vector<int16_t>{1, 0, 3, 4, 5, 0, 7, 8}));
    const int16_t pair[2] = {-5, 6};
    left = right = 0;
    GetStereoPeak(pair, 1, &left, &right, 0);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 6);

    SetInternalSampleFormat(3);  // no such format: nothing happens
    // Starting at 1 makes a stray measurement visible, since this pair would raise the peaks to 5
    // and 6.
    left = right = 1;
    GetStereoPeak(pair, 1, &left, &right, 0);
    ClearChannel(shorts.data(), 0, 2, 8);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(shorts[0], 1);
}

TEST_F(SamplePeaks, SixteenBitBlocks) {
    const int16_t block[6] = {100, -32768, -200, 50, 300, 40};
    EXPECT_EQ(GetPeak16(block, 6), 32767);
    EXPECT_EQ(GetPeak16(block, 1), 100);
    EXPECT_EQ(GetPeak16(block + 2, 1), 200);
    EXPECT_EQ(GetPeak16(block, 0), 0);

    int16_t lMax, lMin, rMax, rMin;
    // The 6 counts single values, so left is 100, -200, 300 and right is -32768, 50, 40. The
    // minimum can keep -32768, whereas a peak stops at 32767 to fit int16_t.
    GetStereoMinMax16(block, 6, &lMax, &lMin, &rMax, &rMin);
    EXPECT_EQ(lMax, 300);
    EXPECT_EQ(lMin, -200);
    EXPECT_EQ(rMax, 50);
    EXPECT_EQ(rMin, -32768);
    // One value is less than a stereo frame, yet lMax drops from 300 to 0: the outputs are reset
    // even with nothing to measure.
    GetStereoMinMax16(block, 1, &lMax, &lMin, &rMax, &rMin);
    EXPECT_EQ(lMax, 0);

    int16_t left = 0, right = 0;
    GetStereoPeak16Block(block, 6, &left, &right);
    EXPECT_EQ(left, 300);
    EXPECT_EQ(right, 32767);
}

TEST_F(SamplePeaks, StereoPeak24MeasuresTheWholeBlock) {
    // Peaks are the 24-bit magnitude divided by 256, so 100 << 8 reads as 100, and -8388608 is
    // held at 32767 instead of 32768.
    const struct {
        std::vector<int32_t> samples;  // left, right, ...
        int16_t left, right;
    } cases[] = {
        // A falling block: the first sample is the peak.
        {{100 << 8, 1 << 8, 50 << 8, 2 << 8, 10 << 8, 3 << 8}, 100, 3},
        {{-8388608, 8388607, 0, 0}, 32767, 32767},
        {{32500 << 8, -(32500 << 8), 32600 << 8, 0}, 32600, 32500},
        // The peak sits in the last frame, which a meter covering only part of
        // the block would miss.
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -(9000 << 8), 7 << 8}, 9000, 7},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Stereo24(c.samples);
        int16_t left = -1, right = -1;
        // The length is given in 16-bit units: three frames are 18 bytes, passed as 9.
        GetStereoPeak24(bytes.data(), static_cast<int>(bytes.size() / 2), &left, &right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    // A null block with a nonzero length must still overwrite the -1 markers with silence.
    int16_t left = -1, right = -1;
    GetStereoPeak24(nullptr, 6, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

}  // namespace
