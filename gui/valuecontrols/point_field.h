#pragma once
// The point field: points drawn with small bitmaps on a two-dimensional
// field, at positions in value units on an x and a y axis (y upwards). The
// mouse catches a point (weight before distance), drags it (with axis locks
// and drag bounds), resets it by a double click, turns its wheel value and
// reports a right click. The owner hears of it through its owner interface,
// the field's listener list and messages to the parent and owner windows.
//
// Painting runs in stages into an off-screen bitmap of the window's size,
// copied to the screen once (single-layer model), or captured stage by stage
// into layers with their own alpha and merged (multi-layer model). A
// joystick (platform/devices) can catch and move points like the mouse.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/simple_control.h"
#include "gui/observers/listener_list.h"
#include "platform/devices/joystick.h"

// Field flags.
inline constexpr uint32_t QZPF_POINT_DRAWNUMBER = 0x1;
inline constexpr uint32_t QZPF_INFO_NOINFO = 0x2;
inline constexpr uint32_t QZPF_INFO_LINES1 = 0x4;
inline constexpr uint32_t QZPF_INFO_LINES2 = 0x8;
inline constexpr uint32_t QZPF_INFO_LINES3 = 0x10;
inline constexpr uint32_t QZPF_ENABLE_RIGHTCLICK = 0x20;
inline constexpr uint32_t QZPF_ENABLE_LEFTDBCLICK = 0x40;
inline constexpr uint32_t QZPF_ENABLE_LOCK_MOVE_X = 0x80;
inline constexpr uint32_t QZPF_ENABLE_LOCK_MOVE_Y = 0x100;
inline constexpr uint32_t QZPF_NO_BACKGROUND = 0x200;
inline constexpr uint32_t QZPF_ENABLE_JOYSTICK = 0x400;
inline constexpr uint32_t QZPF_DISABLE_MESSAGES = 0x800;
inline constexpr uint32_t QZPF_USE_MULTI_LAYER_MODEL = 0x1000;

// Option bits of the creation record.
inline constexpr uint32_t QZPF_OPT_NONE = 0;
inline constexpr uint32_t QZPF_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZPF_OPT_CREATE = 0x2;
inline constexpr uint32_t QZPF_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZPF_OPT_INIT = 0x8;
inline constexpr uint32_t QZPF_OPT_BKGDIB = 0x10;
inline constexpr uint32_t QZPF_OPT_CLIPPING = 0x20;
inline constexpr uint32_t QZPF_OPT_INITPICTURES = 0x40;
inline constexpr uint32_t QZPF_OPT_DRAGGABLERGN = 0x80;

// Point flags.
inline constexpr uint32_t kPointNeverCaught = 0x2;
inline constexpr uint32_t kPointMouseMovable = 0x4;
inline constexpr uint32_t kPointJoystickMovable = 0x8;

// Messages: 0x476 to the parent (wParam the point's index in its low 16 bits,
// or all bits set for none), 0x5400 to the owner window on a right click
// (wParam MAKELONG of the click, lParam the index).
inline constexpr UINT kPointFieldReportMessage = 0x476;
inline constexpr UINT kPointFieldRightClickMessage = 0x5400;
// The wheel forwarded by the skinned dialog (wParam the signed delta).
inline constexpr UINT kForwardedWheelMessage = 0x4E0;
inline constexpr uintptr_t kPointFieldJoystickTimer = 666;
inline constexpr UINT kPointFieldJoystickInterval = 33;

// A draw order that stands for "by index" (the point gets -index).
inline constexpr float kPointFieldDefaultDrawOrder = 666.0f;

// Layer kinds of the multi-layer model.
inline constexpr int kPointFieldLayerBackground = 1;
inline constexpr int kPointFieldLayerBelow = 2;
inline constexpr int kPointFieldLayerAbove = 4;
inline constexpr int kPointFieldLayerPoints = 8;
inline constexpr int kPointFieldLayerOverlay = 16;

struct QZPointFieldPosition {
    double x = 0;
    double y = 0;
};

// One point. Texts are UTF-8 within their 64 bytes (with the terminator).
struct QZPointFieldPoint {
    QZPointFieldPosition position;
    QZPointFieldPosition defaultPosition;
    int32_t bitmapNumber = 0;  // 1-based
    int32_t reserved = 0;
    int32_t hidden = 0;
    int32_t wheelValue = 0;
    char infoTexts[3][64] = {};
    char valueTexts[2][64] = {};
    int32_t indexCopy = 0;
    uint8_t grabbed = 0;
    uint32_t flags = 0;
    uint32_t weight = 1;
    float drawOrder = 0;
    int32_t creationIndex = 0;
};

struct QZPointFieldRange {
    double minimum = 0;
    double maximum = 100;
    int32_t scaleMode = 1;
    uint8_t flag = 0;
};

// The owner interface: every operation does nothing (the queries agree), so
// an owner overrides only what it needs.
class CIQZ_PointFieldInterface {
public:
    virtual ~CIQZ_PointFieldInterface() = default;
    virtual void DrawOverlay(CDC* /*dc*/) {}
    virtual void DrawAfterBackground(CWnd* /*owner*/, CDC* /*dc*/) {}
    virtual void DrawBackground(CWnd* /*owner*/, CDC* /*dc*/) {}
    virtual void PointDrawn(int /*index*/, POINT /*pixel*/, CDC* /*dc*/) {}
    virtual bool MayMovePoint(int /*index*/, QZPointFieldPosition /*to*/) { return true; }
    virtual bool PointMoved(int /*index*/) { return true; }
    virtual void ButtonDown(UINT /*keyFlags*/, int /*x*/, int /*y*/, int /*index*/) {}
    virtual void RightButtonDown(UINT /*keyFlags*/, int /*x*/, int /*y*/, int /*index*/) {}
    virtual void ButtonUp(UINT /*keyFlags*/, int /*x*/, int /*y*/) {}
    virtual void Reserved(int32_t, int32_t, int32_t) {}
    virtual void PositionReport(int /*x*/, int /*y*/, int /*index*/) {}
};

class CQZ_PointFieldListener : public virtual CQZ_Listener {
public:
    virtual void OnPointButtonDown(CQZ_Sender*, UINT /*keyFlags*/, int /*x*/, int /*y*/,
                                   int /*index*/) {}
    virtual void OnPointRightButtonDown(CQZ_Sender*, UINT /*keyFlags*/, int /*x*/, int /*y*/,
                                        int /*index*/) {}
    virtual void OnPointButtonUp(CQZ_Sender*, UINT /*keyFlags*/, int /*x*/, int /*y*/) {}
    virtual void OnPointPosition(CQZ_Sender*, int /*x*/, int /*y*/, int /*index*/) {}
    virtual void OnPointDrawn(CQZ_Sender*, int /*index*/, POINT /*pixel*/, CDC* /*dc*/) {}
    virtual void OnDrawOverlay(CQZ_Sender*, CDC* /*dc*/) {}
    virtual void OnDrawBackground(CQZ_Sender*, CDC* /*dc*/) {}
    virtual bool OnMayMovePoint(CQZ_Sender*, int /*index*/, QZPointFieldPosition /*to*/) {
        return true;
    }
    virtual bool OnPointMoved(CQZ_Sender*, int /*index*/) { return true; }
    virtual void OnDrawAfterBackground(CQZ_Sender*, CDC* /*dc*/) {}
};

// The listener list. One notification at a time: while any notification of
// the list runs, every other one is skipped.
class CQZ_PointFieldListenerAccu : public CQZ_TypedListenerAccu<CQZ_PointFieldListener> {
public:
    static constexpr uint32_t kButtonDown = 0x1;
    static constexpr uint32_t kRightButtonDown = 0x2;
    static constexpr uint32_t kButtonUp = 0x4;
    static constexpr uint32_t kPosition = 0x8;
    static constexpr uint32_t kPointDrawn = 0x10;
    static constexpr uint32_t kDrawOverlay = 0x20;
    static constexpr uint32_t kDrawAfterBackground = 0x40;
    static constexpr uint32_t kDrawBackground = 0x80;
    static constexpr uint32_t kMayMovePoint = 0x100;
    static constexpr uint32_t kPointMoved = 0x200;

protected:
    template <typename Call>
    void Each(uint32_t bit, Call&& call) {
        if (notifying_ != 0) return;
        NotifyEach(bit, call);
    }
};

// The creation record of Create.
struct QZPointFieldCreate {
    uint32_t options = 0;
    uint32_t style = 0;
    RECT rect{0, 0, 0, 0};
    uint32_t fieldFlags = 0;
    CWnd* fieldWindow = nullptr;
    int32_t reservedValue = 0;
    int32_t alpha = -1;
    CQZ_DIB* background = nullptr;
    RECT backgroundRect{0, 0, 0, 0};
    RECT clipRect{0, 0, 0, 0};
    CQZ_DIB* const* bitmaps = nullptr;
    int32_t bitmapCount = 0;
    RECT dragBounds{0, 0, 0, 0};
};

using PointFieldDrawCallback = void (*)(CWnd* owner, CDC* dc);

class CQZ_PointField : public CQZ_SimpleControl, public CQZ_PointFieldListenerAccu {
    DECLARE_DYNAMIC(CQZ_PointField)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_PointField(CWnd* owner, PointFieldDrawCallback drawCallback,
                   CIQZ_PointFieldInterface* ownerInterface);
    ~CQZ_PointField() override;

    // 0 for a missing dialog or record, or when subclassing or creating fails.
    int Create(CWnd* dialog, UINT id, const QZPointFieldCreate* record);
    int SetLayout(CWnd* fieldWindow, int32_t reservedValue, uint32_t fieldFlags, int32_t alpha);
    // The rectangle in screen coordinates.
    void SetLayoutRect(int left, int top, int right, int bottom, int32_t reservedValue,
                       uint32_t fieldFlags, int32_t alpha);
    void SetXRange(double minimum, double maximum, int32_t scaleMode, uint8_t flag);
    void SetYRange(double minimum, double maximum, int32_t scaleMode, uint8_t flag);
    bool SetBackground(const CQZ_DIB* bitmap, const RECT* source);
    void SetClipRect(int left, int top, int right, int bottom);
    bool SetPointBitmaps(const CQZ_DIB* bitmaps, int count);
    bool SetPointBitmapList(CQZ_DIB* const* bitmaps, int count);
    void SetDragBounds(const RECT* bounds);
    void SetReverseDrawOrder(bool reverse) { reverseOrder_ = reverse; }

    int AddPoint(int bitmapNumber, QZPointFieldPosition position, uint32_t extraFlags,
                 float drawOrder);
    void SetPoint(int index, QZPointFieldPosition position);
    QZPointFieldPosition GetPoint(int index);
    void SetPointDefault(int index, QZPointFieldPosition position);
    void SetPointHidden(int index, bool hidden);
    bool IsPointHidden(int index) const;
    bool SelectPoint(int index, uint32_t flagMask, uint8_t enable);
    void SetPointFlags(int index, uint32_t bits);
    void ClearPointFlags(int index, uint32_t bits);
    void SetPointJoystickMovable(int index, bool movable);
    void SetPointWeight(int index, uint32_t weight);
    void SetPointBitmapNumber(int index, int number);
    void SetPointWheelValue(int index, int32_t value);
    int32_t GetPointWheelValue(int index) const;
    void SetPointInfo(int index, const char* text1, const char* text2, const char* text3,
                      COLORREF boxColour, COLORREF textColour);
    void SetPointValueTexts(int index, double first, double second);
    // Null for an invalid index.
    const QZPointFieldPoint* GetPointRecord(int index) const;

    POINT ValueToPixel(QZPointFieldPosition position) const;
    QZPointFieldPosition PixelToValue(POINT pixel) const;
    // Catches the point for a client position: its index (also the selected
    // point) or -1. A caught point moves the mouse cursor onto it and turns
    // the position into that screen position.
    int HitTest(POINT* position);

    // The field's own listener list (the control base keeps another).
    void AddPointFieldListener(CQZ_PointFieldListener* listener, uint32_t mask) {
        CQZ_PointFieldListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemovePointFieldListener(CQZ_PointFieldListener* listener) {
        CQZ_PointFieldListenerAccu::RemoveListenerIfSet(listener);
    }

    int GetPointCount() const { return count_; }
    int GetSelectedPoint() const { return selected_; }
    const RECT& GetFieldRect() const { return field_; }
    const RECT& GetDragBounds() const { return dragBounds_; }
    uint32_t GetFieldFlags() const { return fieldFlags_; }
    int32_t GetPointAlpha() const { return alpha_; }
    int32_t GetPointSize() const { return pointSize_; }
    bool HasBackground() const { return background_.IsUsable(); }
    size_t GetPointBitmapCount() const { return bitmaps_.size(); }

    // Drawing (the stages of a paint).
    void OnPaint();
    void DrawPoints(CDC* dc);
    virtual bool DrawInfoBox(CDC* dc);
    void DrawJoystickCross(CDC* dc);
    void CompositeLayers(CDC* dc);
    void SetLayerAlpha(int kind, BYTE alpha);

    // The joystick.
    bool StartJoystick();
    void StopJoystick();
    void OnActivateJoystick(bool active, CWnd* other, bool minimised);
    bool IsJoystickActive() const { return joystickActive_; }
    POINT GetJoystickPosition() const {
        return POINT{static_cast<LONG>(joystickX_), static_cast<LONG>(joystickY_)};
    }

    virtual void DrawOverlayHook(CDC* /*dc*/) {}
    virtual void DrawBackgroundHook(CDC* /*dc*/) {}
    virtual void DrawAfterBackgroundHook(CDC* /*dc*/) {}
    virtual bool MayMovePointHook(int /*index*/, QZPointFieldPosition /*to*/) { return true; }
    // -1 after a press, -2 after a release or loss of capture, the index after a move or reset.
    virtual bool SelectionHook(int /*index*/) { return true; }

protected:
    // Opens the joystick the field follows: the first attached one.
    virtual bool OpenJoystick(plat::devices::Joystick& joystick);
    // The one copy of the finished picture to the paint context (single-layer model).
    virtual void PresentPicture(HDC paint, HDC picture, int width, int height);

    LRESULT OnPaintMessage(WPARAM, LPARAM);
    LRESULT OnSizeIgnored(WPARAM, LPARAM) { return 0; }
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnForwardedWheel(WPARAM wParam, LPARAM lParam);

private:
    bool Valid(int index) const { return index >= 0 && index < count_; }
    QZPointFieldPosition Clamped(QZPointFieldPosition position) const;
    CQZ_Sender Sender() const;
    // Appends a copy of the first source's size of `source` (the first of a call when `first`).
    void AppendPointBitmap(const CQZ_DIB* source, bool first);
    void PostReport(int index, bool send);
    void ClearGrabbed();
    POINT ClampToDragBounds(POINT p) const;
    // One drag step of the selected point towards a client position.
    void DragStep(POINT position);
    void PollJoystick();
    bool ReadJoystick(plat::devices::JoystickState* state);

    // The paint's own objects and stages.
    void CreateGdiObjects(HDC paint);
    void Capture(int kind);
    void ClearStage();
    int LayerSlot(int kind) const;
    // Point bitmap `number` (0-based) at (x, y) with the key colour left out.
    void DrawKeyed(HDC target, CDC* cdc, size_t number, int x, int y);
    void MergeLayer(CQZDCLayer& into, const CQZDCLayer& layer) const;

    bool oldWindows_ = false;
    COLORREF backgroundColour_ = 0;
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HBRUSH brush_ = nullptr;
    HPEN pen_ = nullptr;
    HFONT font_ = nullptr;
    bool created_ = false;
    int layerOrder_[5] = {1, 2, 4, 8, 16};
    CQZDCLayer stageLayers_[5];
    CQZDCLayer overlayLayers_[5];
    BYTE layerAlpha_[5] = {0, 0, 0, 0, 0};
    uint32_t overlayMask_ = 0;
    RECT field_{0, 0, 0, 0};
    int32_t pointSize_ = 100;
    float joystickX_ = 0, joystickY_ = 0;
    float previousJoystickX_ = 0, previousJoystickY_ = 0;
    int32_t previousJoystickButton_ = 0;
    CIQZ_PointFieldInterface* ownerInterface_ = nullptr;
    std::unique_ptr<CRgn> clip_;
    bool joystickActive_ = false;
    bool joystickHolding_ = false;
    bool joystickAcquired_ = false;  // the device is held (not given up on deactivation)
    bool reverseOrder_ = false;
    RECT dragBounds_{0, 0, 0, 0};
    CQZ_DIB background_;
    CWnd* owner_ = nullptr;
    PointFieldDrawCallback drawCallback_ = nullptr;
    std::vector<QZPointFieldPoint> points_;
    std::vector<std::unique_ptr<CQZ_DIB>> bitmaps_;
    std::vector<POINT> hotspots_;
    // The point bitmaps in memory contexts, made on first use.
    struct PointSurface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        PointSurface() = default;
        PointSurface(const PointSurface&) = delete;
        PointSurface& operator=(const PointSurface&) = delete;
        ~PointSurface();
    };
    std::vector<std::unique_ptr<PointSurface>> surfaces_;
    POINT firstBitmapSize_{0, 0};
    RECT mappingField_{0, 0, 0, 0};
    RECT ownWindow_{0, 0, 0, 0};
    int32_t reservedValue_ = 0;
    int count_ = -1;
    int selected_ = -1;
    QZPointFieldRange xRange_;
    QZPointFieldRange yRange_;
    uint32_t fieldFlags_ = 0;
    bool infoBox_ = false;
    bool rightClick_ = false;
    COLORREF infoBoxColour_ = 0xFFFFFF;
    COLORREF infoTextColour_ = 0xFFFFFF;
    int32_t alpha_ = -1;
    plat::devices::Joystick joystick_;
};
