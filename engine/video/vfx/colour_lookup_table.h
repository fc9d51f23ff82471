#pragma once
// Colour corrections as 256-entry byte tables applied to 24-bit frames in
// place (three bytes per pixel: blue, green, red; rows padded to 4 bytes),
// and the frame histograms behind the automatic buttons of the correction
// dialogs. Instances are not locked: each caller owns its own or serialises.

#include <cstddef>
#include <cstdint>

namespace vidcraft::video::vfx {

// Requests and results of the automatic levels, in this order.
struct LevelsRecord {
    int32_t lumaRequest = 0, channelRequest = 0;
    int32_t lumaValid = 0, lowLuma = 0, highLuma = 255;
    int32_t channelValid = 0;
    int32_t lowBlue = 0, highBlue = 255, lowGreen = 0, highGreen = 255, lowRed = 0, highRed = 255;
};

// The curves a colour balance proposal is measured after (type 0 = none).
struct CurvePreCorrection {
    int32_t type = 0, a = 0, b = 0, c = 0;
    int32_t secondType = 0, secondA = 0;
};

class CColorLookupTable {
public:
    // Curve types: 1 brightness, 2 gamma, 3 S-curve, 4 video range 16..235,
    // 5 contrast, 6 tone (a strength, b pivot, c width), 8 levels (a start,
    // b end), 9 knee, 10 tint (a strength, b hue; fills the channel tables).
    // Strengths are clamped to -32768..32767, levels and the pivot to 0..255.
    // Nothing is rebuilt when type and parameters equal the stored ones;
    // an unknown type changes no table.
    void SetCurve(int32_t type, int32_t a, int32_t b = 0, int32_t c = 0);
    // Mode 1: every byte through `table`; 2, 3, 4: only red, green or blue.
    void ApplyTable(int32_t mode, uint8_t* bits, int32_t width, int32_t height) const;
    void ApplyChannelTables(uint8_t* bits, int32_t width, int32_t height) const;

    // Rows are `stride` bytes apart when it is positive (at least 3 × width,
    // else nothing is counted), else padded to 4 bytes.
    void CountHistograms(const uint8_t* bits, int32_t width, int32_t height, int32_t stride);
    // The histograms the frame would have after ApplyTable mode 1.
    void RemapHistograms();
    // Per channel (blue, green, red) the first and last level counted at
    // least `threshold` times; 256 and -1 when there is none.
    void FindChannelLevels(uint64_t threshold, int32_t low[3], int32_t high[3]) const;
    // Luma of the channel levels at 1/2560 of `pixelCount`; true unless the
    // full range 0..255 is used.
    bool FindLevels(int32_t& low, int32_t& high, uint64_t pixelCount) const;

    // Proposals for the gamma (type 2) and contrast (type 5) curves; 0 with
    // both outputs 0 for missing bits or an empty frame.
    int32_t AutoBrightnessContrast(int32_t& brightness, int32_t& contrast, const uint8_t* bits, int32_t width,
                                   int32_t height);
    // Tint strengths per channel that pull the channel means to grey.
    int32_t AutoColorBalance(int32_t& red, int32_t& green, int32_t& blue, const uint8_t* bits, int32_t width,
                             int32_t height, const CurvePreCorrection* pre = nullptr);
    // Answers the record's request (the per-channel one first); 1 when a
    // result was written.
    int32_t AutoLevels(const uint8_t* bits, int32_t width, int32_t height, int32_t stride, LevelsRecord& levels);
    void ApplyLevels(uint8_t* bits, int32_t width, int32_t height, const LevelsRecord& levels);
    // Channel tables that turn the colour (0x00BBGGRR) into grey; a zero
    // component makes its channel black.
    void SetWhiteBalance(uint32_t colour);

    uint8_t table[256] = {};
    uint8_t channelTables[3][256] = {};  // blue, green, red
    int32_t curveType = 0, paramA = 0, paramB = 0, paramC = 0;
    double controlPoints[5][2] = {};
    uint32_t histograms[3][256] = {};  // blue, green, red

private:
    void BuildBezier(int degree);
};

}  // namespace vidcraft::video::vfx
