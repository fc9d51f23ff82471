#pragma once
// A pad on which the user drags a crosshair to set two values at once (x
// grows rightwards, y upwards). Its picture is the pad's area of the panel's
// background, with the overlay picture shown between the lower-left corner
// and the crosshair through a mask anchored there, then shaded by a second
// mask; both masks are skin pictures shared by all pads. Every change the
// user makes posts 1279 (the pad, 0) to the parent.

#include <cstdint>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

inline constexpr UINT kMsgDualRingChanged = 1279;

// The skin pictures the pads share, as bytes one a pixel, row after row
// (bottom row first).
inline constexpr const char kDualRingShadingMask[] = "DualRingAlphaFGBG.bmp";
inline constexpr const char kDualRingOverlayMask[] = "DualRingAlphaFG.bmp";

// Moves the window to the rectangle shifted left and up by the dialog frame
// width (3 when the system reports 0) and, with the flag, further up by the
// caption height (19 when the system reports 0).
void MoveWindowInsideFrame(HWND window, const RECT& rect, bool withCaption, bool repaint);

class CDualRingCtrl : public CWnd {
public:
    CDualRingCtrl();
    ~CDualRingCtrl() override;
    CDualRingCtrl(const CDualRingCtrl&) = delete;
    CDualRingCtrl& operator=(const CDualRingCtrl&) = delete;

    void SetRangeX(int32_t minimum, int32_t maximum, int32_t defaultValue);
    void SetRangeY(int32_t minimum, int32_t maximum, int32_t defaultValue);
    void SetValueX(int32_t value);
    void SetValueY(int32_t value);
    int32_t GetValueX() const { return x_.current; }
    int32_t GetValueY() const { return y_.current; }
    // The pictures stay the caller's; the area is in background coordinates.
    void Setup(const CDIB* background, const CDIB* overlay, int left, int top, int right, int bottom,
               COLORREF colour, uint32_t flags);
    void Refresh();
    void SetInactive();
    void SetActive();

    POINT GetCrosshair() const { return crosshair_; }
    bool IsDragging() const { return dragging_; }
    uint32_t GetFlags() const { return flags_; }
    const CDIB& Picture() const { return picture_; }
    COLORREF MainColour() const { return mainColour_; }
    COLORREF DimColour() const { return dimColour_; }
    // Whether the shared masks were found (tests).
    static bool MasksLoaded();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Range {
        int32_t minimum = 0, maximum = 1, defaultValue = 0, current = 0;
    };
    void UpdateFromValues();
    void UpdateFromPosition();
    void Compose(double fx, double fy);
    void Paint();
    void PostChanged() const;
    void PostMouse(UINT message, WPARAM keys, int x, int y) const;

    Range x_, y_;
    RECT area_{};
    POINT crosshair_{};
    bool dragging_ = false, active_ = true;
    CDIB picture_;
    COLORREF mainColour_ = 0x0AC80A, dimColour_ = 0x0000FF;
    const CDIB* background_ = nullptr;
    const CDIB* overlay_ = nullptr;
    RECT source_{};
    uint32_t flags_ = 0, firstFlag_ = 0;
};
