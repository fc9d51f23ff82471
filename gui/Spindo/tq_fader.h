#pragma once
// The older picture fader of the player kit: a horizontal or vertical slider
// drawn from skin pictures (background, thumb, and a thumb shown at the
// default value). Value changes go to the owner as 1077 (horizontal) or 1078
// (vertical), a release over the control as 1079, each with the control id
// and the value. A double-click toggles between the default and the value
// held before; the space bar stops the playing project.

#include <cstdint>
#include <memory>

#include "platform/afx/controls.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

class CDIB;

inline constexpr uint32_t kTqFaderHorizontal = 0x1;
inline constexpr uint32_t kTqFaderParentBackground = 0x2;
inline constexpr uint32_t kTqFaderShadingArea = 0x4;
inline constexpr uint32_t kTqFaderThreePartThumb = 0x8;
inline constexpr uint32_t kTqFaderEveryStep = 0x20;
inline constexpr uint32_t kTqFaderStretch = 0x40;

inline constexpr UINT kMsgTqFaderHorizontal = 1077;
inline constexpr UINT kMsgTqFaderVertical = 1078;
inline constexpr UINT kMsgTqFaderReleased = 1079;

// Where the thumb lies for a client of w x h: positions along the fader and
// the thumb rectangle, in 16-bit arithmetic. An empty range (maximum value
// not above the minimum) keeps the thumb at the minimum position.
struct TqFaderGeometry {
    int16_t position = 0, minPosition = 0, maxPosition = 0;
    RECT thumb{};
};
TqFaderGeometry TqFaderThumbGeometry(int w, int h, bool horizontal, int16_t thumbWidth, int16_t thumbHeight,
                                     int16_t value, int16_t maxValue, int16_t minValue);
// The value a thumb position stands for (the drag rule); `current` when the
// positions coincide on a horizontal fader.
int16_t TqFaderValueAt(const TqFaderGeometry& g, bool horizontal, int16_t maxValue, int16_t minValue,
                       int16_t current);

class TQ_Fader : public CStatic {
public:
    TQ_Fader();
    ~TQ_Fader() override;

    // Loads the three skin pictures by name, then Setup. False when one is
    // missing (the fader then draws without it).
    bool Init(int id, int16_t maxValue, int16_t defaultValue, int16_t stored, int16_t initial, CWnd* owner,
              const char* thumb, const char* defaultThumb, const char* background, uint32_t flags);
    // Takes the pictures (null: none).
    void Setup(int id, int16_t maxValue, int16_t defaultValue, int16_t stored, int16_t initial, CWnd* owner,
               std::unique_ptr<CDIB> thumb, std::unique_ptr<CDIB> defaultThumb, std::unique_ptr<CDIB> background,
               uint32_t flags);
    void SetThumbSize(int16_t width, int16_t height);
    // Clamped to the range; an unchanged value does nothing.
    void SetValue(int16_t value, bool notify);
    int16_t GetValue() const { return value_; }
    int16_t GetThumbPosition() const { return Geometry().position; }
    RECT GetThumbRect() const { return Geometry().thumb; }
    bool IsDragging() const { return dragging_; }

    bool m_doubleClickDisabled = false;
    // The bitmap whose size and AND-mask shape the parent-background look;
    // owned by the owner.
    HBITMAP m_shadingBitmap = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Horizontal() const { return (flags_ & kTqFaderHorizontal) != 0; }
    TqFaderGeometry Geometry() const;
    void Apply(int16_t value, bool always);
    void Notify(UINT message, int16_t value) const;
    void NotifyValue(int16_t value) const;
    void PageStep(int x, int y);
    void OnLeftDown(int x, int y);
    void OnMove(int x, int y);
    void OnDoubleClick(int x, int y);
    void RepaintNow();
    void Paint();
    void DrawThumb(HDC dc, const RECT& r);

    int id_ = 0;
    int16_t default_ = 0, previous_ = 0, value_ = 0, maxValue_ = 0, minValue_ = 0, stored_ = 0;
    HWND owner_ = nullptr;
    uint32_t flags_ = 0;
    int16_t thumbWidth_ = 10, thumbHeight_ = 20, step_ = 2;
    bool dragging_ = false;
    int lastX_ = 0, lastY_ = 0;
    int16_t dragPosition_ = 0;
    bool backgroundTaken_ = false;
    HDC memory_ = nullptr;
    HBITMAP memoryBitmap_ = nullptr, parentBitmap_ = nullptr;
    HGDIOBJ memoryOld_ = nullptr;
    int memoryWidth_ = 0, memoryHeight_ = 0;
    std::unique_ptr<CDIB> thumb_, defaultThumb_, background_;
};
