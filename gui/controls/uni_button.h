#pragma once
// The universal skinned button: push button, check box, radio button,
// auto-repeat button, colour button and caption button in one class, chosen
// by its QZB_ flags (design style) and QZB_XFLG_ flags (design extended
// style). It is a simple control on a "Button" window (or on a "Static" when
// a combo box or date control makes it, or on whichever item it subclasses),
// keeps its pressed, hovered, captured, focused and checked state in the
// control base's state word, reports to its listeners and, as the standard
// button does, to its parent with WM_COMMAND, and paints one of four looks
// through its drawing object. Its image animations (a hover highlight, or a
// fade between two of its images) run only while the process-wide switch of
// GUI animations is on. It carries an animated icon (timer 6238) and opens
// drop-downs: its presses and hovers reach the containers registered with it.
//
// Its look is painted into the render context of its off-screen drawer. When
// its parent composes its children off screen (an active drawing handler),
// the drawer is registered there: the button then paints, repaints and takes
// the mouse through the parent's drawing manager, which hands the mouse back
// in the button's coordinates. Otherwise it paints its own window.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory/smart_pointer.h"
#include "gui/controls/base/animated_icon.h"
#include "gui/controls/base/uni_button_flags.h"
#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/button_animation.h"
#include "gui/controls/drop_down_opener.h"
#include "gui/controls/simple_control.h"
#include "gui/controls/uni_button_drawing.h"
#include "gui/designs/uni_button_design.h"
#include "gui/drawing/uni_button_gui_listener.h"
#include "gui/rendering/memory_drawing_manager.h"

// The options of the record that say how Create builds the window (the
// names the dialog designer uses).
inline constexpr uint32_t QZB_BUILD_SUBCLASS = QZB_OPT_SUBCLASS;
inline constexpr uint32_t QZB_BUILD_CREATE = QZB_OPT_CREATE;
inline constexpr uint32_t QZB_BUILD_POSITION = QZB_OPT_MOVEWINDOW;

class CQZ_UniButton : public CQZ_SimpleControl,
                      public CQZ_UniButtonListenerAccu,
                      public CQZAnimatedIconControl,
                      public CQZ_UniButtonGUIBaseListener,
                      public CQZMemoryRCDrawer,
                      public CQZ_DropDownContainerOpener {
    DECLARE_DYNAMIC(CQZ_UniButton)
    DECLARE_MESSAGE_MAP()
public:
    using Drawing = IQZUniButtonDrawing;
    CQZ_UniButton();
    ~CQZ_UniButton() override;

    // The listener lists of the button: AddListenerForEvents registers for
    // its events, Control() holds the property listeners.
    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask) { Clicks().AddListenerForEvents(listener, mask); }
    void RemoveListenerIfSet(CQZ_Listener* listener) { Clicks().RemoveListenerIfSet(listener); }
    CQZ_UniButtonListenerAccu& Clicks() { return *this; }
    CQZ_ControlBase& Control() { return *this; }

    // --- creation and setup ---
    // A child "Button" window without text (WS_CHILD | WS_VISIBLE), as the
    // skinned dialog makes its caption buttons.
    bool CreateButton(const RECT& rect, CWnd* parent, UINT id);
    // Runs the record's steps in order (subclass, create, extended style,
    // move, generic options, font, text offsets and format, Init, colours,
    // images, marker, indexes, animation, keys), then marks the design
    // complete. False with a null parent or record, when the item to
    // subclass is missing or taken, the window cannot be made, or neither
    // subclassing nor creation leaves the button a window; later steps then
    // do not run.
    bool Create(CWnd* parent, UINT id, const QZUniButtonDesign* design);
    bool Create(CWnd* parent, UINT id, const QZUniButtonDesign& design) { return Create(parent, id, &design); }
    const QZUniButtonDesign& GetButtonDesign() const { return design_; }
    void Init(UINT commandId, CQZ_DIB* standard, CQZ_DIB* pressed, const char* text, uint32_t flags,
              CQZ_DIB* second, CQZ_DIB* third, CQZ_DIB* disabled, const RECT* placement, uint32_t extendedFlags,
              bool markDesign);
    void SetHandledKeys(uint32_t mask) { handledKeys_ = mask; }
    uint32_t GetHandledKeys() const { return handledKeys_; }
    // Changes the parent window; the previous one. The drawer leaves the old
    // parent's manager and joins the new parent's when that draws off screen.
    HWND SetParent(HWND parent);
    uint32_t GetStyleFlags(bool extended) const { return extended ? GetDesignStyleEx() : GetDesignStyle(); }
    UINT GetCommandId() const { return commandId_; }

    // --- the drawing object ---
    // Takes the drawing object (null: none; the button then paints nothing)
    // and registers it for the button's property changes when it listens.
    // The constructor takes the one the installed maker makes.
    void SetDrawingObject(std::unique_ptr<Drawing> drawing);
    Drawing* GetDrawingObject() const { return drawing_.get(); }

    // --- check state ---
    // 0 without a window; BST_INDETERMINATE counts as checked.
    int SetCheck(int value, bool redraw);
    int GetCheck() const { return (GetDesignState() & kButtonChecked) != 0 ? 1 : 0; }

    // --- look and text (each needs the drawing object) ---
    int SetButtonText(const char* text);
    bool SetTextColor(COLORREF colour, uint32_t selector, bool redraw);
    // -1 for the background (32), other selectors or without drawing object.
    COLORREF GetTextColor(uint32_t selector) const;
    COLORREF SetAllTextColors(COLORREF colour);
    void SetTextColors(COLORREF text, COLORREF pressed, COLORREF mouseOver);
    void SetTextColorsEx(COLORREF text, COLORREF pressed, COLORREF mouseOver, COLORREF hilite, COLORREF disabled,
                         COLORREF ignored);
    uint32_t SetTextFormat(uint32_t format);
    uint32_t GetTextFormat() const;
    bool SetFont(const LOGFONT* font, uint32_t selector, bool redraw);
    // The old extent; (0, 0) without drawing object.
    CQZSize<int> SetMinTextExtent(CQZSize<int> extent);
    CQZSize<int> SetMaxTextExtent(CQZSize<int> extent);
    // The generic options' border rectangle and, when not 0, type.
    void SetGenericOffset(const RECT& border, uint32_t type);
    // A copy of the record; null: nothing.
    void SetGenericOptions(const QZBitmapPlacement* options);
    CQZSize<int> GetTextExtent();
    void FitToText();
    // Sets one image of the drawing object (a running animation is stopped first).
    bool SetDib(int32_t index, CQZ_DIB* image, const RECT* source);
    SmartPointer<CQZ_DIB> GetDib(int32_t index) const;
    bool SetHoverDib(CQZ_DIB* image, const RECT* source) { return SetDib(QZB_DIB_MOUSEOVER, image, source); }
    bool SetHoverDibIndexes(int16_t hover, int16_t hoverChecked);
    bool SetDisabledDibIndexes(int16_t disabled, int16_t disabledChecked);
    void SetFaceIndex(int32_t index);
    int32_t GetFaceIndex() const;
    void SetMarker(COLORREF colour, int left, int top, int right, int bottom, uint32_t style);
    // Overwrites the drawing object's border style field by field: flags,
    // width, inset, corner width and height, pen colour and pen style.
    void SetBorderStyle(uint32_t flags, const RECT& inset, uint16_t width, int32_t cornerWidth,
                        int32_t cornerHeight, uint32_t penColour, uint32_t penStyle);
    void SetBorderStyleStruct(const tagsQZBBorderStyle& style);
    void SetFocusState(bool focused);
    // Presses and releases at the centre of the client rectangle.
    void SimulateClick();
    // The chosen marker colour, -1 when the chooser was cancelled.
    int64_t ChooseMarkerColor();

    // --- animations ---
    void SetAnimation(int32_t type, int32_t interval, int32_t parameter1, int32_t parameter2, bool fadeMode);
    void CreateAnimation();
    // From and to null: the images of the current state.
    void RunAnimation(bool start, SmartPointer<CQZ_DIB> from = {}, SmartPointer<CQZ_DIB> to = {});
    void StopAnimation(bool reset, bool endHover);
    bool SetIconIndexes(int16_t normal, int16_t alternate);
    bool StartIconFade(bool loop);
    bool StopIconFade();
    void PauseIconFade(bool pause);
    bool IsAnimationRunning() const { return animationRunning_; }
    bool IsAnimationCreated() const { return animationCreated_; }
    int32_t GetAnimationInterval() const { return animationInterval_; }
    int32_t GetAnimationType() const { return animationType_; }
    const CGUIAnimation* GetAnimation() const { return animation_.get(); }
    UINT_PTR GetAnimationTimer() const { return animationTimer_; }
    bool IsHoverAnimationActive() const { return hoverAnimationActive_; }
    bool IsFadePaused() const { return fadePaused_; }
    // The image whose pixels the running animation rewrites (null when none).
    const CQZ_DIB* GetAnimatedImage() const { return animatedImage_.get(); }

    // --- repeat ---
    uint32_t GetRepeatInterval() const { return repeatInterval_; }

    // Redraws the window unless the button is inactive, and always tells the drawing object.
    void Redraw(int erase = 0) override;
    void RedrawRect(const RECT* rect, bool erase);
    void MarkDesignDirty() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetControlText(CString text) override;
    bool GetDesignBool() const override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    uint32_t GetDesignValue() const override;
    void SetDesignValue(uint32_t value) override;
    // The icon's own invalidation, then a redraw with erasing.
    bool InvalidateIcon() override;
    // The drawing object's reports: the listeners hear of the background; the icon is drawn.
    void OnBackgroundDrawn(CQZ_Sender* sender, CDC* dc) override;
    void OnDrawIcon(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon, const CQZRect<int>& rect) override;

    // The drawer's side: the current look into the render context, and a
    // mouse event its manager hands back (parent coordinates in the record).
    void DrawToRC() override;
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override;

    // The mouse as the window's messages bring it (client coordinates).
    void HandleLButtonDown(UINT flags, POINT point);
    void HandleLButtonUp(UINT flags, POINT point);
    void HandleLButtonDblClk(UINT flags, POINT point);
    void HandleRButtonDown(UINT flags, POINT point);
    void HandleRButtonUp(UINT flags, POINT point);
    void HandleMouseMove(UINT flags, POINT point);
    void HandleKey(UINT key);
    bool IsMouseInside() const;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    LRESULT OnStyleChanging(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocusMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocusMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnMoveButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDlgCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheckMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheckMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChangedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDownButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowPosChangingButton(WPARAM wParam, LPARAM lParam);

private:
    void InitState(const char* text, uint32_t flags, uint32_t extendedFlags);
    void UpdateLook(CDC* dc, const RECT& rect);
    // A mouse message of a managed button goes to its manager (true); moves
    // not while the button holds the capture.
    bool RouteToManager(int32_t type, int32_t button, WPARAM wParam, LPARAM lParam);
    // The window rectangle in the parent's client coordinates.
    RECT RectInParent() const;
    void RegisterWithParent();
    void SetStateBits(uint32_t set, uint32_t clear);
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    bool HasEx(uint32_t flag) const { return (GetDesignStyleEx() & flag) != 0; }
    CQZ_Sender Sender() const;
    RECT Client() const;
    // WM_COMMAND with the command id and `code` to the parent; sent or posted.
    void Report(unsigned code, bool post);
    void UncheckRadioSiblings();
    void SetRepeatInterval(int32_t interval);
    void StopRepeat();
    void OnCaptureLost();
    void OnMouseLeave();
    void StopHoverAnimation();
    void OnAnimationTimer();
    SmartPointer<CQZ_DIB> DibByIndex(int32_t index) const;
    UINT_PTR AnimationTimerId() const;

    QZUniButtonDesign design_;
    std::unique_ptr<Drawing> drawing_;
    bool contextOpen_ = false;
    UINT commandId_ = 0;
    uint32_t handledKeys_ = QZB_HANDLE_DEFAULT;
    bool textFormatSet_ = false;
    POINT lastMouse_{0, 0};

    UINT_PTR repeatTimer_ = 0;
    uint32_t repeatInterval_ = 160;
    UINT_PTR hoverPollTimer_ = 0;

    bool animationCreated_ = false;
    bool animationRunning_ = false;
    bool fadeLoop_ = false;
    bool fadeMode_ = false;
    bool fadePaused_ = false;
    bool fadingOut_ = false;
    UINT_PTR hoverDelayTimer_ = 0;
    UINT_PTR hoverAnimationTimer_ = 0;
    bool hoverAnimationActive_ = false;
    bool paintedSinceLastFrame_ = true;
    UINT_PTR animationTimer_ = 0;
    // Sized to the animated image at each start: scratch (the blit kind's
    // target pixels) and the image's untouched pixels.
    std::vector<uint8_t> scratchBuffer_;
    std::vector<uint8_t> keptBuffer_;
    std::unique_ptr<CGUIAnimation> animation_;
    SmartPointer<CQZ_DIB> animatedImage_;
    SmartPointer<CQZ_DIB> fadeFrom_;
    SmartPointer<CQZ_DIB> fadeTo_;
    int32_t animationType_ = 0;
    int32_t animationInterval_ = 500;
    int32_t animationParameter1_ = 0;
    int32_t animationParameter2_ = 0;
    int16_t normalFadeIndex_ = -1;
    int16_t alternateFadeIndex_ = -1;
};
