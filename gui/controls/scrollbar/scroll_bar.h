#pragma once
// The skinned scroll bar: a "ScrollBar" window that keeps range, page and
// position as the standard bar does, while up to five sibling windows in the
// same parent show it: two arrow buttons, a fader between them and two end
// statics. The bar mirrors its scroll state onto the fader, turns arrow
// presses, track clicks and thumb drags into WM_HSCROLL/WM_VSCROLL messages
// to its owner, and tells its own listeners. Orientation is the window style
// SBS_VERT; the flags QZSB_FLAG_HORIZONTAL and QZSB_FLAG_VERTICAL set or clear
// it in Init and alone decide the relayout on WM_SIZE. Unskinned, the bar is
// a plain scroll bar and its calls fall back to the window's own.

#include <array>
#include <cstdint>
#include <memory>

#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/control_base.h"
#include "gui/controls/static/static_control.h"
#include "gui/controls/uni_button.h"
#include "gui/designs/list_control_designs.h"
#include "gui/designs/static_design.h"
#include "gui/designs/uni_button_design.h"
#include "gui/designs/value_control_designs.h"
#include "gui/observers/listener_list.h"
#include "gui/valuecontrols/fader.h"
#include "platform/afx/controls.h"

// The bar's flags (its control base's design style) beside the two
// orientation flags of gui/designs/list_control_designs.h.
inline constexpr uint32_t QZSB_FLAG_NONE = 0x0;
inline constexpr uint32_t QZSB_FLAG_USEQZCONTROLS = 0x1;
inline constexpr uint32_t QZSB_FLAG_DYNAMICHIDE = 0x2;
inline constexpr uint32_t QZSB_FLAG_NOINTERNALUPDATE = 0x4;
inline constexpr uint32_t QZSB_FLAG_NO_MESSAGES = 0x20;
inline constexpr uint32_t QZSB_FLAG_NO_QZCONTROL_MESSAGES = 0x40;

// The steps of Create beside those of the design record's header.
inline constexpr uint32_t QZSB_OPT_NONE = 0x0;
inline constexpr uint32_t QZSB_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZSB_OPT_CREATE = 0x2;
inline constexpr uint32_t QZSB_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZSB_OPT_CREATEQZCONTROLS = 0x10;

// Part indexes.
inline constexpr int kScrollBarLessButton = 1;
inline constexpr int kScrollBarMoreButton = 2;
inline constexpr int kScrollBarFader = 3;
inline constexpr int kScrollBarLessStatic = 4;
inline constexpr int kScrollBarMoreStatic = 5;

// The creation record of one part: the field of the part's kind is used.
struct QZScrollBarPartRecord {
    QZUniButtonDesign button;
    QZFaderDesign fader;
    QZStaticDesign label;
};

class CQZ_ScrollBar;

// What a bar tells its listeners; the scroll info is taken after the step.
class CQZ_ScrollBarListener : public virtual CQZ_Listener {
public:
    ~CQZ_ScrollBarListener() override = default;
    virtual void OnScrollBarPosition(CQZ_Sender*, const SCROLLINFO*) {}
    virtual void OnScrollBarArrowButton(CQZ_Sender*, const SCROLLINFO*, bool /*lessButton*/) {}
};

class CQZ_ScrollBarListenerAccu : public CQZ_TypedListenerAccu<CQZ_ScrollBarListener> {
public:
    static constexpr uint32_t kArrowButton = 0x1;
    static constexpr uint32_t kPosition = 0x2;

protected:
    // One notifying flag for both events: a notification raised while
    // another of the same bar runs is skipped.
    void NotifyPosition(CQZ_Sender* sender, const SCROLLINFO* info);
    void NotifyArrowButton(CQZ_Sender* sender, const SCROLLINFO* info, bool less);

private:
    bool barNotifying_ = false;
};

class CQZ_ScrollBar : public CScrollBar,
                      public CQZ_UniButtonListener,
                      public CQZ_FaderListener,
                      public CQZ_ControlBase,
                      public CQZ_ScrollBarListenerAccu {
    DECLARE_DYNAMIC(CQZ_ScrollBar)
public:
    CQZ_ScrollBar();
    ~CQZ_ScrollBar() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_ScrollBarListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener) { CQZ_ScrollBarListenerAccu::RemoveListenerIfSet(listener); }

    // Subclass, create, move, Init, then the parts under their option bits.
    // The record's part templates are the button's record for parts 1 and
    // 2, the fader's for 3 and the static's for 4 and 5.
    // 1 on success; 0 for a null parent or record, a missing or taken item to
    // subclass or a window that cannot be made (the steps before stay). A
    // part that cannot be made is missing, which is no failure.
    int Create(CWnd* parent, UINT id, const QZScrollBarDesign* design);
    using CScrollBar::Create;  // the plain window, as the tree-list makes it
    void Init(uint32_t flags);
    // Creates and places one part; nothing unless skinned with a parent, for
    // an index outside 1..5 or a null record.
    void CreatePart(int index, UINT id, QZScrollBarPartRecord* record, const RECT* offset);
    // The part with that index (made, without a window, when asked to);
    // null outside 1..5.
    CWnd* GetPart(int index, bool create = false);
    CQZ_UniButton* GetButton(bool less) const;
    CQZ_Fader* GetFader() const;
    CQZ_Static* GetStatic(bool less) const;
    // 0 every part, 1..5 that one.
    void DestroyParts(int index);

    // The window's results; skinned, the state is mirrored onto the fader.
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int SetScrollPos(int position, BOOL redraw = TRUE);
    void SetThumbSize(float percent);
    // Skinned: the previous show command.
    int Show(int command);
    bool IsVisible() const;
    // The previous pair.
    POINT SetLineSteps(int horizontal, int vertical);
    // The bar in screen coordinates; skinned, as thick as its thickest part.
    void GetBoundingRect(RECT* rect) const;
    // The window the scroll messages go to: this one when set, else the
    // window's owner, else its parent.
    void SetOwnerWindow(HWND owner) { ownerWindow_ = owner; }
    HWND GetOwnerWindow() const;

    bool IsSkinned() const { return (GetDesignStyle() & QZSB_FLAG_USEQZCONTROLS) != 0; }
    bool IsVertical() const;

    // The listener sides: arrow presses, the fader's value and its page asks.
    void OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonDoubleClick(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnFaderValueChanged(CQZ_Sender* sender, long value, int horizontal) override;
    bool OnFaderPageStep(CQZ_Sender* sender, long step) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnArrowButton(CQZ_Sender* sender);
    void OnFaderPosition(long value);
    // True when a page message was sent.
    bool OnFaderPage(long step);
    void OnMove(int x, int y);
    void OnSize();

private:
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    RECT RectInParent(HWND window) const;
    void SendScroll(UINT code, int position);
    bool FaderAtMaximum() const;
    bool FaderAtMinimum() const;
    void TellPosition();
    void ShowParts(int command);
    CQZ_Sender Sender() const;

    std::array<std::unique_ptr<CWnd>, 5> parts_{};
    int showCommand_ = SW_SHOWNORMAL;
    bool partsVisible_ = false;
    POINT lastPosition_{-1, -1};
    int lineStepH_ = 1;
    int lineStepV_ = 1;
    HWND ownerWindow_ = nullptr;
    unsigned positionReports_ = 0;  // counts OnFaderPosition
};

// Moves the host's skinned bars (either may be null) to its proposed client
// rectangle's bottom and right edges and shrinks the rectangle by their
// thickness; true when a bar was moved.
bool LayoutHostScrollBars(CQZ_ScrollBar* horizontal, CQZ_ScrollBar* vertical, RECT* rect);
// Hides the host's non-client scroll bar strips with a window region: kind 0
// cuts the bottom strip, 1 the right one, 3 both.
void ClipHostScrollBarArea(HWND host, int kind, const RECT& margins);
