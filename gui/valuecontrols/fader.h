#pragma once
// The library's slider: a simple control holding an integer value between a
// minimum and a maximum, shown as a thumb on a track. The thumb is dragged,
// the track clicked for page steps, the thumb double-clicked for the default
// value, the wheel forwarded by skinned dialogs turns it, and with
// QZF_ACCEPT_TBMESSAGES it answers the trackbar messages. Changes reach the
// parent as WM_HSCROLL/WM_VSCROLL (codes 4 released, 5 tracking, 6 and 7 the
// two ends), the fader's listeners, and the property-changed events 18-21 of
// position, default, minimum and maximum. Its drawing object decides the
// geometry. A zoom fader's thumb is resized by its edges; an inert fader
// follows its target in steps on timer 1639.

#include <cstdint>
#include <memory>

#include "gui/controls/simple_control.h"
#include "core/memory/smart_pointer.h"
#include "gui/designs/value_control_designs.h"
#include "gui/drawing/objects/fader_gui_base.h"
#include "gui/drawing/per_pixel_alpha_window.h"
#include "gui/valuecontrols/fader_precision_drag.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "gui/rendering/memory_drawing_manager.h"

// Fader flags (the control base's style word).
inline constexpr uint32_t QZF_HORIZONTAL = 0x1;
inline constexpr uint32_t QZF_BACKBITMAPSIZE = 0x4;
inline constexpr uint32_t QZF_SIZEFROMBITMAP = 0x4;
inline constexpr uint32_t QZF_GADGETFADER = 0x8;
inline constexpr uint32_t QZF_DISABLE_USERINPUT = 0x10;
inline constexpr uint32_t QZF_SYNCHRONDRAWING = 0x20;
inline constexpr uint32_t QZF_WINDOWSBKG = 0x40;
inline constexpr uint32_t QZF_SMALLCONTROL = 0x80;
inline constexpr uint32_t QZF_HILITE_ZERO = 0x100;
inline constexpr uint32_t QZF_ALWAYS_VSCROLL = 0x200;
inline constexpr uint32_t QZF_SHIFTACCURACY = 0x800;
inline constexpr uint32_t QZF_SMART_CONTROL = 0x1000;
inline constexpr uint32_t QZF_INPUT_NOTIFICATION = 0x2000;
inline constexpr uint32_t QZF_DISABLE_MESSAGES = 0x4000;
inline constexpr uint32_t QZF_GENERIC_GRAPHICS = 0x8000;
inline constexpr uint32_t QZF_SEND_MESSAGES = 0x10000;
inline constexpr uint32_t QZF_HALDOR_FADER = 0x20000;
inline constexpr uint32_t QZF_ACCEPT_TBMESSAGES = 0x40000;
inline constexpr uint32_t QZF_ENABLE_RESIZE = 0x80000;
inline constexpr uint32_t QZF_TRANSPARENT_THUMB = 0x100000;
inline constexpr uint32_t QZF_INERT_FADER = 0x200000;
inline constexpr uint32_t QZF_GENERIC_DRAWING = 0x400000;
inline constexpr uint32_t QZF_NO_DEFAULT_VALUE_VIA_DBL_CLICK = 0x800000;
inline constexpr uint32_t QZF_POSITIONINDICATOR = 0x1000000;
inline constexpr uint32_t QZF_ZOOMFADER = 0x2000000;
inline constexpr uint32_t QZF_DEFAULT_FLAGS = 0x1;
inline constexpr uint32_t QZF_TUVODEFAULT_FLAGS = 0x24;
inline constexpr uint32_t QZF_WEMDEFAULT_FLAGS = 0x24;
inline constexpr uint32_t QZF_XFLG_NONE = 0;
inline constexpr uint32_t QZF_DEFAULT_XFLAGS = 0;

// Scroll codes of the fader's reports.
inline constexpr int kFaderReleased = 4;
inline constexpr int kFaderTracking = 5;
inline constexpr int kFaderAtMinimumEnd = 6;
inline constexpr int kFaderAtMaximumEnd = 7;
// Messages to the parent.
inline constexpr UINT kFaderTrackingMessage = 0x9019;
inline constexpr UINT kFaderRightButtonMessage = 0x9024;
// The mouse wheel a skinned dialog forwards to the window under the pointer.
inline constexpr UINT kForwardedMouseWheel = 0x4E0;
inline constexpr UINT_PTR kFaderInertTimer = 1639;
inline constexpr UINT_PTR kFaderPrecisionTimer = 1638;
inline constexpr UINT kFaderInertInterval = 30;
// Property-changed events beside 18 (position).
inline constexpr int32_t kFaderDefaultEvent = 19;
inline constexpr int32_t kFaderMinimumEvent = 20;
inline constexpr int32_t kFaderMaximumEvent = 21;
// State bits of the fader beside dragging and thumb shown.
inline constexpr uint32_t kFaderCleared = 0x100;
inline constexpr uint32_t kFaderLayered = 0x400;

// What a fader tells the objects listening to it; the sender carries the
// fader and its dialog control id. Values are the scaled position.
class CQZ_FaderListener : public virtual CQZ_Listener {
public:
    ~CQZ_FaderListener() override = default;
    virtual void OnFaderValueChanged(CQZ_Sender*, long /*value*/, int /*horizontal*/) {}
    virtual void OnFaderKeyDown(CQZ_Sender*, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    virtual void OnFaderKeyUp(CQZ_Sender*, UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
    // Phase 1 after a press the fader handled, 3 on every release.
    virtual void OnFaderTracking(CQZ_Sender*, int /*phase*/, UINT /*controlId*/) {}
    // True: the listener painted the stretch window's middle.
    virtual bool OnFaderDrawStretch(CQZ_Sender*, CDC*, const RECT*) { return false; }
    // False vetoes the page step.
    virtual bool OnFaderPageStep(CQZ_Sender*, long /*step*/) { return true; }
    virtual void OnFaderPageStepped(CQZ_Sender*, long /*step*/) {}
};

// The fader's listeners. One notifying flag covers every event: a
// notification raised while another of the same fader runs is skipped.
class CQZ_FaderListenerAccu : public CQZ_TypedListenerAccu<CQZ_FaderListener> {
public:
    static constexpr uint32_t kValueChanged = 0x1;
    static constexpr uint32_t kKeyDown = 0x4;
    static constexpr uint32_t kKeyUp = 0x8;
    static constexpr uint32_t kTracking = 0x10;
    static constexpr uint32_t kDrawStretch = 0x20;
    static constexpr uint32_t kPageStep = 0x40;
    static constexpr uint32_t kPageStepped = 0x80;

    bool IsFaderNotifying() const { return faderNotifying_; }

protected:
    template <typename Send>
    bool Guarded(bool whenBusy, Send&& send)
    {
        if (faderNotifying_ || IsEmpty()) return whenBusy;
        faderNotifying_ = true;
        const bool answer = send();
        faderNotifying_ = false;
        return answer;
    }
    void NotifyValueChanged(CQZ_Sender* sender, long value, int horizontal);
    void NotifyKey(bool down, CQZ_Sender* sender, UINT key, UINT repeat, UINT flags);
    void NotifyTracking(CQZ_Sender* sender, int phase, UINT id);
    // True unless a listener vetoes.
    bool NotifyPageStep(CQZ_Sender* sender, long step);
    void NotifyPageStepped(CQZ_Sender* sender, long step);
    bool NotifyDrawStretch(CQZ_Sender* sender, CDC* dc, const RECT* middle);

private:
    bool faderNotifying_ = false;
};

// The bitmaps and geometry InitWithBitmaps takes in one record.
struct QZFaderBitmapsInit {
    UINT id = 0;
    long maximum = 0;
    long defaultValue = 0;
    long position = 0;
    CWnd* parent = nullptr;
    const CQZ_DIB* background = nullptr;
    const CQZ_DIB* thumb = nullptr;
    uint32_t flags = QZF_DEFAULT_FLAGS;
    RECT backgroundPlacement{0, 0, 0, 0};  // x, y, width, height
    int thumbWidth = 0;
    int thumbHeight = 0;
    uint32_t extendedFlags = 0;
    bool markDirty = false;
};

class CQZ_Fader : public CQZ_SimpleControl,
                  public CQZ_FaderListenerAccu,
                  public IQZ_PerPixelAlphaWindowListener,
                  public CQZ_FaderGUIBaseListener,
                  public CQZMemoryRCDrawer,
                  public IQZFaderValues {
    DECLARE_DYNAMIC(CQZ_Fader)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_Fader();
    ~CQZ_Fader() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_FaderListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener) { CQZ_FaderListenerAccu::RemoveListenerIfSet(listener); }
    CQZ_ControlBase& Control() { return *this; }

    // A child "Static" window of the parent (WS_CHILD | WS_VISIBLE).
    bool CreateFader(CWnd* parent, const RECT& rect, UINT id);
    // Runs the record's steps in order (subclass, create, extended style,
    // move, generic options, Init, range, bitmaps, thumb margins, areas and
    // minimum size), then marks the design. The record's designer words are
    // the window style, the rectangle (left, top, right, bottom) and the
    // extended style; after the flags come the init maximum (range), the
    // init position, the init default and the extended flags, and the two
    // words after the generic background are the range's minimum and
    // maximum. 0 with a null parent or record or when a window step fails
    // (the steps before stay), else 1.
    int ApplyTemplate(CWnd* parent, UINT id, const QZFaderDesign* record);

    // --- the value model ---
    virtual void StorePos(long value);
    long GetPos() const override { return position_; }
    virtual void PutPos(long value);
    long GetDefault() const override { return default_; }
    // The precision drag's thumb pieces, once the fader has reported.
    bool GetShuttleThumb(QZFaderShuttleThumb* out) const override;
    virtual void PutDefault(long value);
    long GetMin() const override { return minimum_; }
    virtual void PutMin(long value);
    long GetMax() const override { return maximum_; }
    virtual void PutMax(long value);

    // Sets id, parent, flags, range 0..maximum, defaults, position (not
    // clamped) and page size 10; the inert timer runs with QZF_INERT_FADER.
    void Init(UINT id, long maximum, long defaultValue, long position, CWnd* parent, uint32_t flags,
              uint32_t extendedFlags, bool markDirty);
    void InitWithBitmaps(const QZFaderBitmapsInit& init);
    void SetFlags(uint32_t flags, uint32_t extendedFlags);
    // 0 without a drawing object or for a part out of range, else 1.
    int SetPartBitmap(int part, const CQZ_DIB* bitmap, const RECT& placement);

    // Generic drawing options of part 0 background, 1 thumb, 2 indicator;
    // false without a drawing object or for another part.
    bool SetGenericOptions(const QZBitmapPlacement& options, int part);
    void SetThumbMargins(const RECT& margins);
    RECT GetThumbMargins() const;
    void SetThumbSize(int width, int height);
    bool GetThumbSize(int* width, int* height) const;
    void SetThumbSizePercent(double percent);
    double GetThumbSizePercent() const;
    void SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c);
    BOOL GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const;
    // True when the thumb was hidden before.
    bool HideThumb(bool hide);
    CQZSize<int> GetClientSize() const;
    void EnableUserInput(bool enable, bool refresh);

    void SetRangeAndDefault(long minimum, long maximum, long defaultValue);
    void SetRangeAndDefaults(long minimum, long maximum, long defaultValue, long secondDefault);
    // False unless minimum < maximum.
    bool SetRange(long minimum, long maximum);
    // False for a value outside the range.
    bool SetDefaultValue(long value);
    long GetSecondDefault() const { return secondDefault_; }
    // Ignored while the user drags unless forced.
    void SetPosClamped(long value, bool notify, bool force);
    void SetPos(long value, bool respectDrag, bool notify) { SetPosClamped(value, notify, !respectDrag); }
    void MoveBy(long delta) { SetPosClamped(position_ + delta, true, false); }
    long GetScaledPos() const;
    long SetPageSize(long size);
    long GetPageSize() const { return pageSize_; }
    long GetInertTarget() const { return inertTarget_; }
    void SetGrabZones(const RECT& widths) { zones_ = widths; }
    void SetMinThumbSize(int size) { minThumbSize_ = size; }
    int GetActiveGrabZone() const { return activeZone_; }

    void Refresh(bool erase);
    void Notify(int code);

    // Input (client coordinates), as the window's messages run it.
    void ButtonDown(UINT keyFlags, int x, int y);
    void MouseMove(UINT keyFlags, int x, int y);
    int DragTo(UINT keyFlags, int x, int y);
    void ButtonUp();
    void DoubleClick(UINT keyFlags, int x, int y);
    void PageStep(int x, int y);
    // 0 none, 1 left, 2 top, 3 right, 4 bottom.
    int HitTestThumbEdge(POINT point) const;
    bool ResizeThumbTo(int x, int y);
    bool ApplyThumbRect(const RECT& rect);
    void RightButtonUpReport();

    // The precision-drag state (null until the fader first reported).
    SmartPointer<haldorFaderState> GetHaldorState() const { return haldor_; }

    CQZ_FaderGUIBase* GetDrawingObject() const { return drawing_.get(); }
    // Detaches and deletes the drawing object (the fader then answers as without one).
    void DropDrawingObject();

    // Registers the fader with a parent that composes off screen.
    void MarkDesignDirty() override;
    // The off-screen drawer: the look into the render context, the hit test
    // (always while dragging) and the mouse records a manager hands back.
    void DrawToRC() override;
    // The look into the render context (an up-to-date look is kept); 0 without a drawing object.
    int DrawToMemoryRC(CDC* dc);
    bool HitTest(const POINT& point) override;
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;

    conceptual::Property<CQZ_Fader, long, conceptual::kReadWrite> propPos;
    conceptual::Property<CQZ_Fader, long, conceptual::kReadWrite> propDefault;
    conceptual::Property<CQZ_Fader, long, conceptual::kReadWrite> propMin;
    conceptual::Property<CQZ_Fader, long, conceptual::kReadWrite> propMax;
    conceptual::Property<CQZ_Fader, SmartPointer<haldorFaderState>, conceptual::kReadOnly> propHaldorState;

protected:
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeFader(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnForwardedWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownFader(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUpFader(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableFader(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMoveFader(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChangingMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindowMessage(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The stretch window's painting.
    void PaintPerPixelWindow(CDC* dc, const RECT& window, bool* useColorKey) override;
    void PaintPerPixelWindowDone(CDC* dc, const RECT& window) override;

private:
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    bool Horizontal() const { return Has(QZF_HORIZONTAL); }
    bool Dragging() const { return (GetDesignState() & kFaderDragging) != 0; }
    void SetStateBits(uint32_t set, uint32_t clear);
    CQZ_Sender Sender() const;
    UINT ControlId() const;
    HWND ParentWindow() const;
    void InertStep();
    LRESULT KeyMessage(bool down, UINT message, WPARAM wParam, LPARAM lParam);
    // A mouse message of a managed fader that is not dragging goes to its manager.
    bool RouteThroughManager(int32_t type, WPARAM wParam, LPARAM lParam);
    RECT RectInParent() const;
    // The precision drag (QZF_HALDOR_FADER).
    void UpdateHaldorState();
    void RefreshPrecisionStep();
    void StartPrecisionDrag(POINT press);
    bool PrecisionDragActive() const;
    void HaldorDragMove(int x, int y);
    void EndPrecisionDrag();
    void PrecisionTick();
    void PlaceStretchWindow(int mouseX);

    CQZ_Fader* self_ = nullptr;
    HWND owner_ = nullptr;  // the window the fader reports to (set by Init)
    std::unique_ptr<CQZ_FaderGUIBase> drawing_;
    SmartPointer<haldorFaderState> haldor_;
    long inertTarget_ = 0;
    POINT lastMouse_{0, 0};
    double thumbPixel_ = 0.0;
    POINT pressPoint_{0, 0};
    RECT pressThumb_{0, 0, 0, 0};
    int activeZone_ = 0;
    RECT zones_{0, 10, 0, 10};
    int minThumbSize_ = 25;
    long position_ = 0;
    long maximum_ = 0;
    long minimum_ = 0;
    long default_ = 0;
    long secondDefault_ = 0;
    long pageSize_ = 0;
    uint16_t curveMode_ = 0;
    float curveExponent_ = 1.0f;
};
