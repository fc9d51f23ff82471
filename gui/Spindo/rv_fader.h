#pragma once
// The player kit's slider: a thumb picture moving along a track picture,
// horizontally or vertically, over an integer range from 0. It reports every
// change to its owner with the kit's messages and the scroll messages,
// returns to its default (and back) on a double-click and follows the wheel
// (message 1248). Its pictures are cut from the window's skin pictures at
// the fader's skin rectangle.

#include <cstdint>
#include <memory>

#include "gui/Spindo/kit_control_base.h"

class CDIB;
class CQZ_DIB;

// The arguments of RV_Fader::SetupWithoutThumb, for RV_Fader::CreateWithArea.
struct RV_FaderArea {
    int id = 0;
    int maximum = 0;
    int defaultValue = 0;
    int initial = 0;
    HWND owner = nullptr;
    const CDIB* background = nullptr;
    uint32_t flags = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Set-up flags.
inline constexpr uint32_t kFaderHorizontal = 0x1;
inline constexpr uint32_t kFaderTransparent = 0x2;
inline constexpr uint32_t kFaderAreaFromBackground = 0x4;
inline constexpr uint32_t kFaderStretchedThumb = 0x8;
inline constexpr uint32_t kFaderRedrawAtOnce = 0x10;
inline constexpr uint32_t kFaderStepwise = 0x20;
inline constexpr uint32_t kFaderThreeSliceThumb = 0x40;
inline constexpr uint32_t kFaderNoDoubleClick = 0x80;
inline constexpr uint32_t kFaderBigClickArea = 0x100;
inline constexpr uint32_t kFaderRedAtStart = 0x200;
inline constexpr uint32_t kFaderSmoothThumb = 0x2000;
inline constexpr uint32_t kFaderSystemTrack = 0x4000;
inline constexpr uint32_t kFaderDefaultMarker = 0x8000;
inline constexpr uint32_t kFaderNotifyAsVertical = 0x10000;

class RV_Fader : public CStatic, public CNotifyCtrl {
    DECLARE_DYNAMIC(RV_Fader)
public:
    RV_Fader();
    ~RV_Fader() override;

    void Setup(int id, int maximum, int defaultValue, int initial, HWND owner, const CDIB* background,
               const CDIB* thumb, uint32_t flags, int left, int top, int right, int bottom, int thumbWidth,
               int thumbHeight);
    void SetupWithoutThumb(int id, int maximum, int defaultValue, int initial, HWND owner, const CDIB* background,
                           uint32_t flags, int left, int top, int right, int bottom);
    // SetupWithoutThumb; with border sizes (left, top, right and bottom widths
    // of the background's frame) the background is also kept as a bordered
    // picture whose frame is drawn unscaled. Plain stretching stays when that
    // copy cannot be made.
    void CreateWithArea(const RV_FaderArea& setup, const RECT* borders);
    // The picture drawn between the two ends of the marked range.
    void LoadAreaBackgroundBitmap(const CDIB* skin, int left, int top, int right, int bottom);
    // The marked range; repainted when it changed and redraw is asked.
    void SetArea(int start, int end, bool redraw);
    int GetAreaStart() const { return areaStart_; }
    int GetAreaEnd() const { return areaEnd_; }
    bool HasBorderedBackground() const { return bordered_ != nullptr; }
    // Cuts the thumb (and, unless stretched, the thumb at default) out of the
    // picture; the thumb size becomes the thumb rectangle's, the page step 10.
    void LoadThumbBitmaps(const CDIB* thumb, const RECT& thumbRect, const RECT& defaultRect);

    // Ignored while dragging (unless forced), outside the range and at the
    // current position.
    void SetPos(int value, bool notify, bool force = false);
    void SetPosSilent(int value);
    int GetPos() const { return position_; }
    void SetRange(int minimum, int maximum) { minimum_ = minimum, maximum_ = maximum; }
    void SetDefault(int value) { default_ = value; }
    int GetRangeMin() const { return minimum_; }
    int GetRangeMax() const { return maximum_; }
    void SetThumbSize(int width, int height);
    void SetEnabledLook(bool enabled);
    // The position plus the amount, clamped to the range.
    void StepBy(int amount);
    virtual bool HitThumb(int x, int y);

    // Geometry along the track, in pixels from the area's near edge.
    int LowestCentre() const;
    int HighestCentre() const;
    int CentreOf(int value) const;
    RECT ThumbRect() const;
    // The thumb centre as drawn: the drag position while dragging.
    int ThumbCentre() const;

    // Paints so far (each one memory drawing and one blit to the screen).
    int PaintCount() const { return paintCount_; }

    // Public options the owners set directly.
    bool m_hideThumb = false;
    bool m_levelBar = false;
    COLORREF m_barColor = 0x00A000;
    COLORREF m_barColorAtDefault = static_cast<COLORREF>(-1);
    bool m_snap = false;
    int m_snapGrid = 0;
    int m_snapTolerance = 0;
    bool m_flash = false;
    bool m_keepWindowEnabled = false;
    std::unique_ptr<CDIB> m_thumbDisabled;
    // The level bar's picture: the part under the bar is copied; on a
    // horizontal fader above its default, with a cap width, a start cap, a
    // middle stretched from a strip of the middle width (when set) and an
    // end cap under the thumb. The picture then holds start cap, middle strip
    // and end cap side by side.
    std::unique_ptr<CDIB> m_bar;
    int m_barCapWidth = 0;
    int m_barMiddleWidth = 0;
    // Drawn unscaled from the left edge to the thumb centre (horizontal faders).
    std::unique_ptr<CDIB> m_passedPart;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Horizontal() const { return (flags_ & kFaderHorizontal) != 0; }
    void Paint();
    void Draw(HDC dc, const RECT& client);
    RECT DrawingArea(const RECT& client) const;
    void DrawBackgroundPieces(HDC dc, const RECT& area);
    // The strip of the background picture into the destination: bordered
    // (frame widths kept, those not inside the strip dropped) or stretched.
    void DrawBackground(HDC dc, const RECT& destination, const RECT& strip);
    void DrawBarPicture(HDC dc, const RECT& area);
    void DrawSystemTrack(HDC dc, const RECT& area);
    void DrawLevelBar(HDC dc, const RECT& area);
    void DrawThumb(HDC dc, const RECT& area);
    void TakeParentBackground(const RECT& client);
    void Repaint();
    void OnPress(int x, int y);
    void OnDrag(int x, int y);
    void OnRelease(WPARAM flags, LPARAM point);
    void OnDoubleClick(int x, int y);
    void Notify(int old, int code);
    void Send(UINT message, WPARAM wParam, LPARAM lParam) const;

    int id_ = 0;
    HWND owner_ = nullptr;
    int minimum_ = 0, maximum_ = 0, default_ = 0, remembered_ = 0, position_ = 0;
    uint32_t flags_ = 0;
    int thumbWidth_ = 0, thumbHeight_ = 0, pageStep_ = 0;
    bool enabledLook_ = true;
    bool dragging_ = false;
    int lastX_ = 0, lastY_ = 0, dragCentre_ = 0;
    RECT source_{};
    int areaStart_ = 0, areaEnd_ = 0;
    RECT borders_{};
    std::unique_ptr<CDIB> background_, thumb_, thumbDefault_, thumbFlash_, areaBackground_;
    std::unique_ptr<CQZ_DIB> bordered_;
    CKitSurface surface_;
    CKitSurface parentBackground_;
    bool parentTaken_ = false;
    int paintCount_ = 0;
};

// The common creation steps at the skin rectangle of `key`, then Setup with
// that rectangle as the source rectangle. False when the key is missing.
bool CreateFaderFromSkin(RV_Fader& fader, const char* key, int id, int maximum, int defaultValue, int initial,
                         int thumbWidth, int thumbHeight, uint32_t flags, CWnd* owner, const char* section,
                         const CDIB* background, const CDIB* thumb, const POINT* extraOffset);
