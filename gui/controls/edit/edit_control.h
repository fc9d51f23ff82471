#pragma once
// The skinned edit: an "Edit" window that, as a numeric edit (QZE_FLOAT_EDIT),
// holds a floating-point value with a minimum, a maximum and a step, shows it
// in a printf number format and lets the user change it by typing, the arrow,
// page, home and end keys, the mouse wheel and dragging up and down. Its
// listeners and its parent hear every change; the cause of the last change is
// kept in `lastChangeReason`. Numbers are read and written in the C locale.
// A value formatter (a value-name table) may show some values as words and
// read typed words back as numbers. Around and behind its text the edit
// paints its own colours (hatch brushes of the background colour, or a
// pattern brush cut from the frame picture), the frame picture in its
// non-client area, an owner-drawn border with corner marks, a level bar below
// the text and skinned scroll bars beside it in the parent.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/controls/control_base.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/designs/list_control_designs.h"
#include "gui/interfaces/value_formatter.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/controls.h"
#include "platform/afx/gdi_objects.h"

class CQZ_Static;

inline constexpr uint32_t QZE_FLG_NONE = 0x0;
inline constexpr uint32_t QZE_DONT_SHOW_UNIT_BITMAP = 0x1;
inline constexpr uint32_t QZE_RADIX_MS = 0x2;
inline constexpr uint32_t QZE_RADIX_HZ = 0x4;
inline constexpr uint32_t QZE_FLG_TEMPEDIT = 0x8;
inline constexpr uint32_t QZE_NOTIFY_ENTER = 0x20;
inline constexpr uint32_t QZE_USE_TIMER_FOR_UPDATES = 0x40;
inline constexpr uint32_t QZE_SEND_KILLFOCUS_ON_CHANGE = 0x80;
inline constexpr uint32_t QZE_LIKE_STATIC = 0x100;
inline constexpr uint32_t QZE_DONT_HANDLE_SHIFT = 0x200;
inline constexpr uint32_t QZE_FLOAT_EDIT = 0x400;
inline constexpr uint32_t QZE_BORDER_OWNERDRAWN = 0x800;
inline constexpr uint32_t QZE_LEVELDISPLAY = 0x2000;
inline constexpr uint32_t QZE_STANDARD_EDIT = 0x4000;
inline constexpr uint32_t QZE_DISABLE_MESSAGES = 0x8000;
inline constexpr uint32_t QZE_ENTER_PRESSED = 0x10000;
inline constexpr uint32_t QZE_BITMAPSIZE = 0x80000;
inline constexpr uint32_t QZE_ERASE_BKGND = 0x100000;
inline constexpr uint32_t QZE_LOSE_FOCUS_ON_ENTER = 0x200000;
inline constexpr uint32_t QZE_DONT_HANDLE_UP_DOWN = 0x400000;
inline constexpr uint32_t QZE_NO_NOTIFY_UP_DOWN = 0x800000;
inline constexpr uint32_t QZE_HIGH_PRECISION = 0x1000000;
inline constexpr uint32_t QZE_NOTIFY_LBUTTONUP = 0x2000000;
inline constexpr uint32_t QZE_WEMBASIS_FLAGS = 0x400;
inline constexpr uint32_t QZE_WEMDEFAULT_FLAGS = 0x4C0;
inline constexpr uint32_t QZE_SPINDOBASIS_FLAGS = 0x8;

inline constexpr uint32_t QZE_XFLG_COMBINEFLAGS = 0x1;
inline constexpr uint32_t QZE_XFLG_NOBORDERRESIZE = 0x4;
inline constexpr uint32_t QZE_XFLG_FORMATSETTEXT = 0x8;
inline constexpr uint32_t QZE_XFLG_USEQZSCROLLBARH = 0x10;
inline constexpr uint32_t QZE_XFLG_USEQZSCROLLBARV = 0x20;
inline constexpr uint32_t QZE_XFLG_USEQZSCROLLBARS = 0x30;
inline constexpr uint32_t QZE_XFLG_FIXSMEAREDCHARS = 0x40;
inline constexpr uint32_t QZE_XFLG_SELECTALLONFOCUS = 0x80;

inline constexpr uint32_t QZE_RUNTIME_MOUSE_ON_EDIT = 0x1;
inline constexpr uint32_t QZE_RUNTIME_MOUSE_SELECT = 0x2;
inline constexpr uint32_t QZE_RUNTIME_FOCUSED = 0x8;
inline constexpr uint32_t QZE_RUNTIME_HAS_EDITFRAME = 0x10;
inline constexpr uint32_t QZE_RUNTIME_HAS_ACTIVEFRAME = 0x20;

// The creation steps beside those of gui/designs/list_control_designs.h.
inline constexpr uint32_t QZE_OPT_NONE = 0x0;
inline constexpr uint32_t QZE_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZE_OPT_CREATE = 0x2;
inline constexpr uint32_t QZE_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZE_OPT_INIT = 0x8;
inline constexpr uint32_t QZE_OPT_INITFLAGS = 0x10;
inline constexpr uint32_t QZE_OPT_ACTIVEBORDER = 0x100;
inline constexpr uint32_t QZE_OPT_FORMATSTRING = 0x400;
inline constexpr uint32_t QZE_OPT_SET_DEFAULT_GUI_FONT = 0x4000;
inline constexpr uint32_t QZE_OPT_HIDESCROLLBARS = 0x8000;
inline constexpr uint32_t QZE_OPT_CREATEQZSCROLLBARS = 0x20000;
inline constexpr uint32_t QZE_OPT_COLORFRAME = 0x200000;

// The causes of the last change.
inline constexpr uint32_t kEditReasonEnter = 0x10000;
inline constexpr uint32_t kEditReasonTyping = 0x40000;
inline constexpr uint32_t kEditReasonDrag = 0x80000;
inline constexpr uint32_t kEditReasonPage = 0x100000;
inline constexpr uint32_t kEditReasonWheel = 0x200000;
inline constexpr uint32_t kEditReasonUp = 0x500000;
inline constexpr uint32_t kEditReasonDown = 0x900000;
inline constexpr uint32_t kEditReasonButtonUp = 0x1000000;

// A bound of exactly this value is not in force.
inline constexpr float kEditNoBound = 100000.0f;
// No colour set.
inline constexpr COLORREF kEditNoColor = static_cast<COLORREF>(-1);
inline constexpr uintptr_t kEditUpdateTimer = 61291;
inline constexpr UINT kEditUpdateDelayMs = 50;
// The skinned dialog's forwarded wheel.
inline constexpr UINT kEditForwardedWheel = 0x4E0;

class CQZ_EditListener : public virtual CQZ_Listener {
public:
    static constexpr uint32_t kChange = 0x1;
    static constexpr uint32_t kValueSet = 0x2;
    static constexpr uint32_t kSetFocus = 0x4;
    static constexpr uint32_t kEnable = 0x8;
    static constexpr uint32_t kDestroy = 0x10;
    static constexpr uint32_t kKillFocus = 0x20;
    ~CQZ_EditListener() override = default;
    virtual void OnEditChange(CQZ_Sender*) {}
    virtual void OnEditValueSet(CQZ_Sender*) {}
    virtual void OnEditSetFocus(CQZ_Sender*) {}
    virtual void OnEditEnable(CQZ_Sender*, bool /*enabled*/) {}
    virtual void OnEditDestroy(CQZ_Sender*) {}
    virtual void OnEditKillFocus(CQZ_Sender*) {}
};

class CQZ_Edit : public CEdit, public CQZ_TypedListenerAccu<CQZ_EditListener>, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_Edit)
public:
    CQZ_Edit(CQZ_Static* unitStatic = nullptr, uint32_t flags = 0, uint32_t extendedFlags = 0);
    ~CQZ_Edit() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_TypedListenerAccu<CQZ_EditListener>::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener)
    {
        CQZ_TypedListenerAccu<CQZ_EditListener>::RemoveListenerIfSet(listener);
    }

    // Subclass, create, move, Init, SetFlags, the colours, SetFormat and the
    // fonts under the record's options. 1 on success; 0 for a null parent or record, a missing or taken
    // item to subclass or a window that cannot be made (steps done stay).
    int Create(CWnd* parent, UINT id, const QZEditDesign* design);
    using CEdit::Create;
    void Init(float step, float maximum, float minimum, uint32_t flags, HFONT font = nullptr, uint32_t extendedFlags = 0);
    void SetFlags(uint32_t flags, uint32_t extendedFlags);
    uint32_t GetFlags() const { return flags_; }
    uint32_t GetExtendedFlags() const { return extendedFlags_; }
    uint32_t GetKeyMask() const { return keyMask_; }

    void SetMinValue(float v) { minimum_ = v; }
    void SetMaxValue(float v) { maximum_ = v; }
    float GetMinValue() const { return minimum_; }
    float GetMaxValue() const { return maximum_; }
    void SetStep(float v) { step_ = v; }
    // The step for the modifier keys held now.
    double GetStep() const;
    double GetCoarseStep() const { return static_cast<double>(step_) * coarseFactor_; }
    double GetFineStep() const { return static_cast<double>(step_) / fineDivisor_; }

    // Takes a format with exactly one floating conversion (flags, width,
    // precision, an optional 'l', one of e E f F g G), "%%" beside it, shorter
    // than 512 bytes; anything else keeps the previous format (false).
    bool SetFormat(const char* format);
    const std::string& GetFormat() const { return format_; }
    // The value written with the number format in the C locale.
    std::string FormatValue(double value) const;

    void SetValue(double value, const char* text = nullptr, bool notify = false);
    double GetValue();
    double GetStoredValue() const { return value_; }
    void CommitValue();
    double Clamp(double value) const;
    std::string IncrementText(const std::string& text, int mode);
    std::string DecrementText(const std::string& text, int mode);
    std::string DragValue(const std::string& dragText, int mouseY);

    // Shows the text, first made display text by the value formatter; the
    // control base's text property does the same.
    void SetText(const char* text);
    void SetText(CString text) override { SetText(text.GetString()); }
    // The window text, then made number text by the value formatter.
    CString GetText() const override;
    // The window text into `buffer` (at most size - 1 bytes and the end, cut
    // at a character boundary), replaced by the formatter's number text when
    // it made one; answers the length of the window text copied.
    int GetTextBuf(char* buffer, int size) const;
    // The text the window shows, as it is.
    std::string WindowText() const;
    // The previous formatter. Not owned; null shows every text as it is.
    IQZValueFormatter* SetValueFormatter(IQZValueFormatter* formatter);
    IQZValueFormatter* GetValueFormatter() const { return formatter_; }

    void SetCursors(int plain, int control, int shift);
    // The edit's own font, made from `font` (replacing one made before), and
    // WM_SETFONT with redraw. False when the font cannot be made.
    bool SetFontIndirect(const LOGFONT& font);
    // WM_SETFONT with the stock DEFAULT_GUI_FONT; false without it or without a window.
    bool SetDefaultGuiFont();
    // The background and text colour are always kept (kEditNoColor: none);
    // the dialog colours only when they are not kEditNoColor. Custom colours
    // are in force while there is a background colour.
    void SetColors(COLORREF background, COLORREF text, COLORREF dialogBackground = kEditNoColor,
                   COLORREF dialogText = kEditNoColor);
    COLORREF GetBackgroundColor() const { return backgroundColor_; }
    COLORREF GetTextColor() const { return textColor_; }
    bool HasCustomColors() const { return customColors_; }

    // --- frame, colours, level bar and scroll bars ---
    // Cuts `placement` (clipped to the picture) out of `picture` as the frame
    // picture; `options` (when given) say how it is drawn. 0 for a null or
    // empty picture or a placement that leaves nothing once clipped; with
    // apply other than 1 only the options are copied (0). With
    // QZE_BITMAPSIZE the window takes the picture's size. 1 when taken.
    int SetBackgroundPicture(int apply, const CQZ_DIBBase* picture, const RECT* placement,
                             const QZBitmapPlacement* options);
    const CQZ_DIB& GetBackgroundPicture() const { return backgroundPicture_; }
    const QZBitmapPlacement& GetFrameOptions() const { return frameOptions_; }
    // Each answers the value it replaced.
    RECT SetNonClientEdge(const RECT& edge);
    RECT SetBorderIndent(const RECT& indent);
    void SetActiveBorder(const RECT& indent, int horizontalArm, int verticalArm, int thickness, COLORREF colour);
    void SetLevelDisplay(COLORREF bar, COLORREF background, int offset, int barHeight);
    // Set by code that wants them: no operation of the edit sets the explicit
    // level (range 0: the level comes from the text and the bounds) or the
    // corner marks of the active border.
    void SetExplicitLevel(float range, float value)
    {
        levelRange_ = range;
        levelValue_ = value;
    }
    void SetActiveFrame(bool on)
    {
        if (on) runtimeFlags_ |= QZE_RUNTIME_HAS_ACTIVEFRAME;
        else runtimeFlags_ &= ~QZE_RUNTIME_HAS_ACTIVEFRAME;
    }
    // The level bar's fill of a strip `stripWidth` wide, 0 .. stripWidth.
    int LevelBarWidth(int stripWidth) const;
    RECT GetNonClientMargins() const { return nonClientMargins_; }
    RECT GetBorderIndent() const { return borderIndent_; }
    // The window rectangle (screen), less the border indent when the border
    // is owner-drawn around the window.
    RECT GetInnerWindowRect() const;
    // direction 0 horizontal, 1 vertical. Nothing without the matching
    // QZE_XFLG_USEQZSCROLLBAR flag or without a parent.
    void CreateScrollBar(int direction, UINT id, uint32_t style, uint32_t exStyle, const QZScrollBarDesign* record);
    // The skinned bar of the direction; made (without a window) when asked to.
    CQZ_ScrollBar* GetScrollBar(int direction, bool create = false);
    // which: 0 horizontal, 1 vertical, 3 both.
    void DeleteScrollBars(int which);
    // Copies the edit's own scroll state into the skinned bars.
    void UpdateScrollBars(int which);
    // How often the picture brush was made from the frame picture.
    int PictureBrushesMade() const { return pictureBrushesMade_; }

    // The control base's geometry: the position kept on WM_MOVE, the size on WM_SIZE.
    CQZPoint<int> GetPosition() const override;
    void SetPosition(int x, int y) override;
    CQZSize<int> GetSize() const override;
    void SetSize(int cx, int cy) override;

    void RequestNotify();
    void NotifyChange();

    bool IsNumeric() const { return (flags_ & QZE_FLOAT_EDIT) != 0; }
    bool IsFocused() const { return focused_; }
    uint32_t GetRuntimeFlags() const { return runtimeFlags_; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // The cause of the last change, read by program code.
    uint32_t lastChangeReason = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // True when the key was handled (the message is eaten).
    bool HandleKey(UINT key);
    void OnSetFocus();
    // False for a temporary edit, which then only closes.
    bool OnKillFocus();
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp();
    bool OnSetCursor();
    void StepByWheel(int delta);
    void OnCaptureChanged(HWND gaining);
    // A like-static edit shows its frame while hovered or focused.
    void UpdateFrame();
    // The colours of a reflected WM_CTLCOLOR: the brush to paint with.
    HBRUSH OnCtlColor(HDC dc);
    void OnNcCalcSize(RECT* rect);
    // True when the frame was painted (no default processing).
    bool OnNcPaint();
    // The frame picture over a window-sized rectangle at `origin` of dc.
    void DrawFrame(CDC* dc, POINT origin, SIZE window);
    void DrawActiveBorder(HDC dc, SIZE window);
    void DrawLevelBar(HDC dc, SIZE window);
    HBRUSH PictureBrush();
    void ReleasePictureBrush();
    void ReleaseBrushes();
    void RecalcFrame();

private:
    bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
    bool KeyHandlerActive() const { return IsNumeric() || Has(QZE_STANDARD_EDIT) || Has(QZE_NOTIFY_ENTER); }
    bool MinimumInForce() const { return minimum_ != kEditNoBound; }
    bool MaximumInForce() const { return maximum_ != kEditNoBound; }
    // Into the bounds in force (for a text read before a step).
    double Bounded(double v) const;
    void KillUpdateTimer();
    // The text read through the formatter, and number text made display text.
    std::string ReadText() const;
    std::string DisplayText(const char* numberText) const;
    // Tells the listeners of one event; none while another edit event is told.
    template <typename Call>
    void Tell(uint32_t bit, Call&& call)
    {
        if (telling_) return;
        telling_ = true;
        CQZ_TypedListenerAccu<CQZ_EditListener>::NotifyEach(bit, call);
        telling_ = false;
    }
    CQZ_Sender Sender() const;

    uint32_t flags_ = 0;
    uint32_t extendedFlags_ = 0;
    bool likeStatic_ = false;
    bool dragging_ = false;
    bool focused_ = false;
    bool sendingChange_ = false;
    bool telling_ = false;
    uint32_t runtimeFlags_ = QZE_RUNTIME_HAS_EDITFRAME;
    int unitBitmapWidth_ = 19;
    int radix_ = 0;
    uintptr_t updateTimer_ = 0;
    CQZ_Static* unitStatic_ = nullptr;
    uint32_t keyMask_ = 0xFD;
    double value_ = 0.0;
    float step_ = 1.0f;
    float maximum_ = 0.0f;
    float minimum_ = 0.0f;
    int coarseFactor_ = 10;
    int fineDivisor_ = 10;
    std::string format_ = "%.2f";
    std::string dragText_;
    std::string keyText_;
    std::string placeholder_;
    POINT dragStart_{0, 0};
    POINT dragPoint_{0, 0};
    int cursors_[3] = {-1, -1, -1};
    IQZValueFormatter* formatter_ = nullptr;
    CFont font_;
    bool customColors_ = false;
    COLORREF textColor_ = kEditNoColor;
    COLORREF backgroundColor_ = kEditNoColor;
    COLORREF staticTextColor_;
    COLORREF staticBackgroundColor_;
    RECT borderIndent_{3, 3, 3, 3};
    HBRUSH backgroundBrush_ = nullptr;
    HBRUSH staticBackgroundBrush_ = nullptr;
    HBRUSH pictureBrush_ = nullptr;
    HBITMAP pictureBitmap_ = nullptr;
    int pictureBrushesMade_ = 0;
    bool recalculating_ = false;
    CQZ_DIB backgroundPicture_;
    QZBitmapPlacement frameOptions_;
    RECT nonClientEdge_{0, 0, 0, 0};
    RECT nonClientMargins_{0, 0, 0, 0};
    int activeArmH_ = 5;
    int activeArmV_ = 5;
    int activeThickness_ = 1;
    COLORREF activeColor_ = 0x0000FF;
    COLORREF levelBarColor_;
    COLORREF levelBackgroundColor_ = 0xFFFFFF;
    int levelOffset_ = 5;
    int levelBarHeight_ = 2;
    float levelRange_ = 0.0f;
    float levelValue_ = -1.0f;
    std::unique_ptr<CQZ_ScrollBar> scrollBarH_;
    std::unique_ptr<CQZ_ScrollBar> scrollBarV_;
    RECT sizeRect_{0, 0, 0, 0};
    POINT position_{0, 0};
};
