#pragma once
// The colour wheel: a hue and saturation disc with a reticle on it. The
// reticle's direction from the centre is the hue (0 up, 90 left), its
// distance the saturation. The user drags the reticle (held on the rim),
// double-clicks to jump to the centre and back, and turns the wheel to move
// it outwards (Ctrl), rotate its hue (Shift) or zoom into the centre. It
// paints itself, or draws into its render context when its parent dialog
// composes its controls off screen.

#include <cstdint>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/simple_control.h"
#include "gui/designs/value_control_designs.h"
#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_drawing_manager.h"

// Wheel flags.
inline constexpr uint32_t QZCW_FLG_MOUSE_WHEEL_Y_INCREASE = 0x1;
inline constexpr uint32_t QZCW_FLG_MOUSE_WHEEL_LINEAR_VALUE_ADAPTION = 0x2;
inline constexpr uint32_t QZCW_FLG_ANTIALIASED_BACKGROUND = 0x4;
inline constexpr uint32_t QZCW_FLG_MOUSE_WHEEL_HUE_VALUE_ADAPTION = 0x8;
inline constexpr uint32_t QZCW_FLG_MARK_FUNDAMENTAL_COLORS = 0x10;

// Option bits of the creation record (create and subclass the other way
// round than most controls); the others are the design record's.
inline constexpr uint32_t QZCW_OPT_CREATE = 0x1;
inline constexpr uint32_t QZCW_OPT_SUBCLASS = 0x2;
inline constexpr uint32_t QZCW_OPT_MOVEWINDOW = 0x8;

class CQZ_ColorWheelListener : public virtual CQZ_Listener {
public:
    virtual void OnColorChanged(CQZ_Sender*) {}
    virtual void OnColorChangeFinished(CQZ_Sender*) {}
    virtual void OnZoomChanged(CQZ_Sender*) {}
};

class CQZ_ColorWheelListenerAccu : public CQZ_TypedListenerAccu<CQZ_ColorWheelListener> {
public:
    static constexpr uint32_t kColorChangeFinished = 0x2;
    static constexpr uint32_t kColorChanged = 0x4;
    static constexpr uint32_t kZoomChanged = 0x8;
    void NotifyColorChanged(CQZ_Sender* sender);
    void NotifyColorChangeFinished(CQZ_Sender* sender);
    void NotifyZoomChanged(CQZ_Sender* sender);
};

class CQZ_ColorWheel : public CQZ_SimpleControl,
                       public CQZMemoryRCDrawer,
                       public CQZ_ColorWheelListenerAccu {
    DECLARE_DYNAMIC(CQZ_ColorWheel)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_ColorWheel();
    ~CQZ_ColorWheel() override;

    // The design record as its template filled it: its first four unnamed
    // words are the rectangle (left, top, right, bottom), the fifth the
    // window style.
    int Create(CWnd* dialog, UINT id, const QZColorWheelDesign* record);
    void MarkDesignDirty() override;
    bool SetReticle(int kind, const CQZ_DIB* bitmap, const RECT* rect);
    bool SetColor(int kind, COLORREF colour);
    using CQZ_SimpleControl::SetColor;
    bool GetPointPercent(float* x, float* y);
    bool SetPointPercent(float x, float y);
    bool GetPointPolar(float* angle, float* saturation);
    bool SetPointPolar(float angle, float saturation);
    float SetZoom(float zoom, bool regenerate);
    float GetZoom() const { return zoom_; }
    float SetBrightness(float value);
    float GetBrightness() const { return brightness_; }
    void SetWheelFlags(uint32_t flags) { flags_ = flags; }
    void Refresh(bool erase = false);

    void AddColorWheelListener(CQZ_ColorWheelListener* listener, uint32_t mask) {
        CQZ_ColorWheelListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveColorWheelListener(CQZ_ColorWheelListener* listener) {
        CQZ_ColorWheelListenerAccu::RemoveListenerIfSet(listener);
    }

    // The drawer's side.
    void DrawToRC() override;
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override;
    bool HitTest(const POINT& point) override;

    // The generated disc (24 bits, the wheel's size); regenerated when stale.
    const CQZ_DIB& GenerateDisc(HDC like);
    bool IsDiscValid() const { return backgroundValid_; }
    int GetWheelWidth() const { return width_; }
    bool IsDragging() const { return dragState_ == 2; }

protected:
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMessageWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheelMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnForwardedWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindowMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChangingMessage(WPARAM wParam, LPARAM lParam);

private:
    struct Vec {
        float x = 0, y = 0;
    };
    // Takes the wheel size from the client area while none is known yet;
    // false when the window has no size.
    bool EnsureSize();
    Vec ReticleHalf() const;
    Vec Centre() const;
    void SetCentre(Vec centre);
    Vec WheelCoordinates(POINT p) const;
    void LimitToRim();
    void UpdateStepDirection();
    void UpdateCentreMarker();
    CQZ_Sender Sender();
    void Changed();
    void Finished();
    bool Managed();

    void Press(POINT p);
    void DragTo(POINT p);
    void Release();
    void DoubleClick();
    void Wheel(int delta, UINT keys);
    // Paints into the render context and copies it to `target` (clipped to the disc).
    void PaintInto(HDC target);

    int width_ = 0, height_ = 0;
    bool backgroundValid_ = false;
    bool discDrawn_ = false;
    bool layerValid_ = false;  // the disc layer holds the current disc
    CQZ_DIB disc_;
    CQZDCLayer discLayer_;
    CQZ_DIB reticle_;
    POINT press_{0, 0}, drag_{0, 0};
    Vec marker_;
    Vec grab_;
    int dragState_ = 1;
    COLORREF backgroundColour_ = 0;
    COLORREF lineColour_ = 0;
    uint32_t flags_ = 0;
    Vec step_;
    int32_t reticleOffset_ = 0;
    Vec centreMarker_;
    Vec savedMarker_;
    bool centred_ = false;
    bool notifying_ = false;
    float storedAngle_ = 0;
    float zoom_ = 1.0f;
    float brightness_ = 1.0f;
};

// The disc's pixels: w × h, hue 0 up and 90 left, saturation 0 at the centre
// to 1 / zoom at the rim, value `brightness`; `background` outside. Written
// into a 24-bit image of that size.
void GenerateHueSaturationDisc(CQZ_DIB& image, int w, int h, float zoom, float brightness,
                               COLORREF background);
