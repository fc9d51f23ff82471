#pragma once
// The player kit's level meters: a bar that lights part of a meter picture
// (linear or in decibels, in blocks, growing from an end or the middle,
// optionally falling under a timer) or a needle swinging over a dial; and a
// meter placed by a scale read from the skin, which maps the skin's own
// units (decibels, say) to pixels along the bar.

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/Spindo/kit_control_base.h"

class CDIB;

inline constexpr uint32_t kMeterHorizontal = 0x1;
inline constexpr uint32_t kMeterFalling = 0x2;
inline constexpr uint32_t kMeterDecibel = 0x4;
inline constexpr uint32_t kMeterReversed = 0x8;
inline constexpr uint32_t kMeterNeedle = 0x10;
inline constexpr uint32_t kMeterStretch = 0x20;
inline constexpr uint32_t kMeterBlocks = 0x40;
inline constexpr uint32_t kMeterNamedScale = 0x80;
inline constexpr uint32_t kMeterCentred = 0x100;

// A piecewise-linear map between pixels along a meter and values.
class CScale {
public:
    virtual ~CScale() = default;
    void SetPixelRange(int start, int end) { rangeStart_ = start, rangeEnd_ = end; }
    // Copies both arrays and normalises: pixels run from high to low, and
    // end segments are extended to cover the pixel range.
    void SetPoints(const int32_t* pixels, const float* values, int count, int mode);
    int ValueToPixel(float value) const;
    bool IsValid() const { return valid_; }
    float LowestValue() const { return lowest_; }
    float HighestValue() const { return highest_; }
    const std::vector<int32_t>& Pixels() const { return pixels_; }
    const std::vector<float>& Values() const { return values_; }

private:
    void Normalize();

    bool valid_ = false;
    int32_t mode_ = 0;
    std::vector<int32_t> pixels_;
    std::vector<float> values_;
    int32_t rangeStart_ = INT_MAX, rangeEnd_ = INT_MIN;
    float lowest_ = 3.4028235e38f, highest_ = -3.4028235e38f;
};

// "<name>_0", "<name>_1" … of the section (no section offset) until one is
// missing; the name is `scaleName` when not empty, else "<key>Scale". Each
// key's first number is a skin pixel, its second the value there. False
// when no point was read.
bool ReadSkinScale(const char* section, const char* key, std::vector<int32_t>* pixels, std::vector<float>* values,
                   const char* scaleName);

// The needle index of a raw level against the reference log10(maximum):
// 0 below 2, -15 dB at 128, 0 dB at 256 and -90 dB at 0.
int NeedleIndex(int level, float reference);

class RV_PeakMeterCtrl : public CStatic {
    DECLARE_DYNAMIC(RV_PeakMeterCtrl)
public:
    RV_PeakMeterCtrl();
    ~RV_PeakMeterCtrl() override;

    // Cuts the pictures at the source rectangle (a bad rectangle shows
    // "Wrong Peakmeter: …" and becomes 0,0,10,10) and starts the timer a
    // needle or a falling bar needs. The needle rectangle gives the dial's
    // inner arc: a1,b1 its left end, a2,b2 the inner arc's right end.
    void Setup(int id, int maximum, const CDIB* background, const CDIB* lit, uint32_t flags, int left, int top,
               int right, int bottom, int a1, int b1, int a2, int b2);
    void SetLevel(int level);
    // Only when blocks are enabled.
    void SetBlocks(int count);

    int LitLength() const { return lit_; }
    int BarLength() const { return barLength_; }
    int Blocks() const { return blocks_; }
    int TimerId() const { return timerId_; }
    // The index the needle was last drawn at (before the 255 limit).
    int HeldNeedleIndex() const { return held_; }
    int RawNeedleLevel() const { return needleLevel_; }
    POINT NeedleOuter(int index) const { return POINT{outerX_[index & 255], outerY_[index & 255]}; }
    POINT NeedleInner(int index) const { return POINT{innerX_[index & 255], innerY_[index & 255]}; }
    int LevelToLength(int level) const;
    bool HasPictures() const { return background_ != nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Horizontal() const { return (flags_ & kMeterHorizontal) != 0; }
    RECT Span(int from, int to) const;
    RECT Changed(int oldLength) const;
    void OnTimer();
    void OnSize();
    void Paint();
    void DrawBar(HDC dc);
    void DrawNeedle(HDC dc);
    void DrawPart(HDC dc, const CDIB* picture, RECT part) const;
    void BuildNeedleTables(int x1, int y1, int x2, int y2, int a1, int b1, int a2, int b2);
    int RaiseToBlock(double level) const;

    int maximum_ = 1;
    uint32_t flags_ = 0;
    bool needle_ = false, stretch_ = false;
    RECT bar_{};
    int barLength_ = 1, lit_ = 0;
    float floor_ = -50.0f, ceiling_ = 0.0f;
    int blocks_ = -1;
    float reference_ = 0.0f;
    int needleLevel_ = 0, held_ = 0;
    int16_t outerX_[256]{}, outerY_[256]{}, innerX_[256]{}, innerY_[256]{};
    int timerId_ = -1;
    std::unique_ptr<CDIB> background_, meter_;
    CKitSurface surface_;
};

// The common creation steps with MoveToSkinRect, Setup with the skin
// rectangle as source and no needle geometry, then "<key>Blocks" of the
// section (no section offset) as block count. False when the key is missing.
bool CreatePeakMeterFromSkin(RV_PeakMeterCtrl& meter, const char* key, int id, int maximum, uint32_t flags,
                             CWnd* parent, const char* section, const CDIB* background, const CDIB* lit,
                             const POINT* extraOffset);

// A bar meter whose level is a value in the skin scale's units: one level
// unit is one pixel of the bar.
class CScaledPeakMeter : public RV_PeakMeterCtrl, public CScale {
    DECLARE_DYNAMIC(CScaledPeakMeter)
public:
    bool CreateFromSkin(const char* key, int id, uint32_t flags, CWnd* parent, const char* section,
                        const CDIB* background, const CDIB* lit, const POINT* extraOffset, const char* scaleName,
                        const char* blocksKey);
    // The same, placed inside a skinned window (shifted by its frame border).
    bool CreateFromSkinInWindow(const char* key, int id, uint32_t flags, CWnd* parent, const char* section,
                                const CDIB* background, const CDIB* lit, const POINT* extraOffset,
                                const char* scaleName, const char* blocksKey);
    // The origin is the meter's left (horizontal) or bottom edge in skin pixels.
    bool LoadScale(const char* section, const char* key, int origin, uint32_t flags, const char* scaleName);
    // Ignored without a valid scale.
    void SetValue(float value);

private:
    bool inWindow_ = false;
};
