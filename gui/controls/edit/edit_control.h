#pragma once
// The skinned edit: an "Edit" window that, as a numeric edit (QZE_FLOAT_EDIT),
// holds a floating-point value with a minimum, a maximum and a step, shows it
// in a printf number format and lets the user change it by typing, the arrow,
// page, home and end keys, the mouse wheel and dragging up and down. Its
// listeners and its parent hear every change; the cause of the last change is
// kept in `lastChangeReason`. Numbers are read and written in the C locale.
// The frame, colours, level bar and skinned scroll bars are not drawn yet:
// those messages get the window's default processing.

#include <cstdint>
#include <string>

#include "gui/controls/control_base.h"
#include "gui/designs/list_control_designs.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/controls.h"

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
inline constexpr uint32_t QZE_XFLG_SELECTALLONFOCUS = 0x80;

inline constexpr uint32_t QZE_RUNTIME_MOUSE_ON_EDIT = 0x1;
inline constexpr uint32_t QZE_RUNTIME_MOUSE_SELECT = 0x2;
inline constexpr uint32_t QZE_RUNTIME_FOCUSED = 0x8;
inline constexpr uint32_t QZE_RUNTIME_HAS_EDITFRAME = 0x10;

// The creation steps beside those of gui/designs/list_control_designs.h.
inline constexpr uint32_t QZE_OPT_NONE = 0x0;
inline constexpr uint32_t QZE_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZE_OPT_CREATE = 0x2;
inline constexpr uint32_t QZE_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZE_OPT_INIT = 0x8;
inline constexpr uint32_t QZE_OPT_INITFLAGS = 0x10;
inline constexpr uint32_t QZE_OPT_FORMATSTRING = 0x400;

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

    // Subclass, create, move, Init, SetFlags and SetFormat under the record's
    // options. 1 on success; 0 for a null parent or record, a missing or taken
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

    void SetText(const char* text);
    // The window text.
    CString GetText() const override;
    std::string WindowText() const;

    void SetCursors(int plain, int control, int shift);
    bool SetDefaultGuiFont();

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
    void OnKillFocus();
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp();
    bool OnSetCursor();
    void StepByWheel(int delta);

private:
    bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
    bool KeyHandlerActive() const { return IsNumeric() || Has(QZE_STANDARD_EDIT) || Has(QZE_NOTIFY_ENTER); }
    bool MinimumInForce() const { return minimum_ != kEditNoBound; }
    bool MaximumInForce() const { return maximum_ != kEditNoBound; }
    // Into the bounds in force (for a text read before a step).
    double Bounded(double v) const;
    void KillUpdateTimer();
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
};

// Reads a number in the C locale; false when the text does not start with one.
bool ParseEditNumber(const char* text, double* value);
// True for a format SetFormat takes.
bool IsValidEditFormat(const char* format);
