#pragma once
// The player kit's rotary knob: a knob picture with a pointer line drawn
// over it, or one frame of a frame-strip picture chosen by the value. The
// value runs from 0 to a maximum over 300 degrees (lower left through the
// top to lower right) or, in full-circle mode, 360 degrees from the bottom.
// It turns by dragging around its centre, by clicks on its halves, by the
// kit's wheel message and by double-clicks to the default and back.

#include <cstdint>
#include <memory>

#include "gui/Spindo/kit_control_base.h"

class CDIB;

inline constexpr uint32_t kKnobTransparent = 0x1;
inline constexpr uint32_t kKnobFullCircle = 0x2;
inline constexpr uint32_t kKnobRedrawAtOnce = 0x4;
inline constexpr uint32_t kKnobShorter6 = 0x20;
inline constexpr uint32_t kKnobShorter3 = 0x40;
inline constexpr uint32_t kKnobWheelSnaps = 0x100;
inline constexpr uint32_t kKnobFrameStrip = 0x200;

// Degrees from straight down, clockwise, of a value (kept within 0..maximum).
double KnobAngleDegrees(int value, int maximum, bool fullCircle);
// The frame of a strip of `count` frames that shows the value.
int KnobFrameIndex(int value, int maximum, int count);

class CTilKnob : public CStatic {
    DECLARE_DYNAMIC(CTilKnob)
public:
    CTilKnob();
    ~CTilKnob() override;

    virtual bool SetupFrameStrip(int id, int maximum, int defaultValue, const char* pictureName, int value,
                                 HWND owner, uint32_t flags, int columns, int rows);
    virtual void SetupBitmap(int id, int maximum, int defaultValue, const CDIB* skin, int value, HWND owner,
                             uint32_t flags, int left, int top, int right, int bottom);
    virtual void Init(int id, int maximum, int defaultValue, COLORREF marker, int value, HWND owner, uint32_t flags);

    void SetValue(int value);
    int GetValue() const { return value_; }
    void SetColors(COLORREF pointer, COLORREF atDefault) { pointer_ = pointer, pointerAtDefault_ = atDefault; }
    COLORREF PointerColor() const { return pointer_; }
    COLORREF PointerColorAtDefault() const { return pointerAtDefault_; }
    void StepBy(int amount);
    // The frame the strip shows now (-1 outside frame-strip mode).
    int CurrentFrame() const;
    int PaintCount() const { return paintCount_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    void Draw(HDC dc, int side);
    void Report() const;
    void OnPress(int x);
    void OnDrag(int x, int y);
    void Repaint();

    int id_ = 0;
    HWND owner_ = nullptr;
    int maximum_ = 0, value_ = 0, default_ = 0, remembered_ = 0;
    uint32_t flags_ = 0;
    COLORREF marker_ = 0;
    COLORREF pointer_ = 0xFFFFFF, pointerAtDefault_ = 0xA0A0A0;
    bool frameStrip_ = false;
    int columns_ = 0, rows_ = 0, frames_ = 0;
    std::unique_ptr<CDIB> strip_, picture_;
    int dragPhase_ = 0;
    CKitSurface surface_;
    int paintCount_ = 0;
};

// The common creation steps, then SetupBitmap (maximum 240, the default as
// value, flags 0) and the pointer colours from the skin (defaults 0x640000
// and 0x000064). False when the placement key is missing.
bool CreateKnobFromSkin(CTilKnob& knob, const char* key, int id, int defaultValue, CWnd* owner, const char* section,
                        const CDIB* skin, const POINT* extraOffset);
// "<key>Color" and "<key>ColorDefPos" of the section, three numbers 0..255
// each, over the given colours (no "TEXT_COLOR" fallback).
void ReadKnobColors(CTilKnob& knob, const char* section, const char* key, COLORREF pointer, COLORREF atDefault);
// Without flag 0x200: CreateKnobFromSkin with the section's name as the key
// of the fallback section. With it, a frame-strip knob from the bitmap
// section: its "rcPlacement" (with the section offset and the extra offset),
// the strip picture "BitmapName" in "NumFramesXY" frames, maximum 240 and
// the default as value. False when the section (or key) is missing, the
// knob then left 1 x 1 and not set up, or when the strip did not load.
bool CreateKnobFromSkinSection(CTilKnob& knob, const char* section, int id, int defaultValue, CWnd* owner,
                               const char* fallbackSection, const CDIB* skin, uint32_t flags,
                               const POINT* extraOffset);
