/*
 * Runs an edit control whose text can stand for a bounded number. Keys, wheel steps and vertical
 * mouse drags change the value, write its text through SetText and end in RequestNotify, which
 * tells the listeners and the parent at once or after a short timer. The window text is the
 * working copy and value_ the last committed number; CommitValue and GetValue read the one against
 * the other. WindowProc feeds all of this, and also drives the custom frame: OnNcCalcSize measures
 * the margins that the painting methods and the background brush then rely on.
 */
#include "gui/controls/edit/edit_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/controls/base/gui_utils.h"
#include "gui/controls/simple_control.h"
#include "gui/values/number_text.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/text/utf8.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_Edit, CEdit)

namespace {

// The high bit of GetKeyState is set while the key is down, as of the last input message this
// thread has taken from its queue.
bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// The dialog colour of like-static edits, taken once.
COLORREF StaticBackgroundColor() {
    static const COLORREF colour = ::GetSysColor(COLOR_BTNFACE);
    return colour;
}

}  // namespace

CQZ_Edit::CQZ_Edit(CQZ_Static* unitStatic, uint32_t flags, uint32_t extendedFlags)
    : flags_(flags),
      extendedFlags_(extendedFlags),
      unitStatic_(unitStatic),
      staticTextColor_(::GetSysColor(COLOR_BTNTEXT)),
      staticBackgroundColor_(StaticBackgroundColor()),
      levelBarColor_(::GetSysColor(COLOR_BTNFACE)) {
    frameOptions_.centerMode = 1;
}

// The order matters: killing the timer needs the window, and destroying the window still runs this
// class's message handling, which may use the brushes and scroll bars. The WM_DESTROY case does
// some of the same clean-up; handles are set to null when released, so doing it twice does no
// harm.
CQZ_Edit::~CQZ_Edit() {
    KillUpdateTimer();
    if (m_hWnd != nullptr) DestroyWindow();
    ReleaseBrushes();
    DeleteScrollBars(3);
}

// Applies the steps whose option bits are set, in a fixed order, and returns 0 when no window
// results. Subclassing takes over an existing dialog item and creating makes a new window; asking
// for both fails, because the subclassed window already fills m_hWnd. With neither bit, an edit
// that already has its window is just configured.
int CQZ_Edit::Create(CWnd* parent, UINT id, const QZEditDesign* design) {
    if (parent == nullptr || parent->m_hWnd == nullptr || design == nullptr) return 0;
    const QZEditDesign& d = *design;
    const uint32_t o = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZE_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        // An item that already has a permanent CWnd belongs to another object and is refused,
        // since a window can be attached to one object at a time.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZE_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr || !CEdit::Create(d.designer[0], rect, parent, id)) return 0;
    }
    if (m_hWnd == nullptr) return 0;
    if ((o & QZE_OPT_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((o & QZE_OPT_NONCLIENTEDGE) != 0) SetNonClientEdge(d.nonClientEdge);
    // The flags go in before the border and the picture, because SetBorderIndent and
    // SetBackgroundPicture look at them to decide whether the window is resized.
    if ((o & QZE_OPT_INIT) != 0)
        Init(d.step, d.maximum, d.minimum, d.flags, d.fontObject, d.extendedFlags);
    if ((o & QZE_OPT_INITFLAGS) != 0) SetFlags(d.flags, d.extendedFlags);
    if ((o & QZE_OPT_CUSTOMCOLORS) != 0) SetColors(d.backgroundColor, d.textColor, d.dialogColor);
    if ((o & QZE_OPT_BACKGROUND) != 0) SetBackgroundPicture(1, d.background, &d.frame.source, &d.frame);
    if ((o & QZE_OPT_BORDERINDENT) != 0) SetBorderIndent(d.border);
    if ((o & QZE_OPT_ACTIVEBORDER) != 0)
        SetActiveBorder(d.border, static_cast<int>(d.activeBorderArms[0]), static_cast<int>(d.activeBorderArms[1]),
                        static_cast<int>(d.activeBorderThickness), d.activeBorderColor);
    if ((o & QZE_OPT_LEVELDISPLAY) != 0)
        SetLevelDisplay(d.levelDisplayColor, d.levelBackgroundColor, d.levelOffset, d.levelBarHeight);
    if ((o & QZE_OPT_FORMATSTRING) != 0) {
        const size_t n = ::strnlen(d.text, sizeof d.text);
        // A format that fills the whole field has no end and is refused.
        if (n < sizeof d.text) SetFormat(d.text);
    }
    if ((o & QZE_OPT_FONTINDIRECT) != 0) SetFontIndirect(d.font);
    if ((o & QZE_OPT_SET_DEFAULT_GUI_FONT) != 0) SetDefaultGuiFont();
    if ((o & QZE_OPT_HIDESCROLLBARS) != 0) {
        const uint32_t bars = extendedFlags_ & QZE_XFLG_USEQZSCROLLBARS;
        // The numbers follow the Windows bar constants: 1 is vertical, 0 horizontal and 3 both.
        // Both is also the result when neither flag is set.
        const int kind = bars == QZE_XFLG_USEQZSCROLLBARV ? 1 : bars == QZE_XFLG_USEQZSCROLLBARH ? 0 : 3;
        ClipHostScrollBarArea(m_hWnd, kind, nonClientMargins_);
    }
    for (int direction = 0; direction < 2; ++direction) {
        const bool vertical = direction == 1;
        if ((o & (vertical ? QZE_OPT_QZSCROLLBARV : QZE_OPT_QZSCROLLBARH)) == 0) continue;
        const QZScrollBarSpec& spec = vertical ? d.scrollBarV : d.scrollBarH;
        if (spec.design == nullptr) continue;
        // Works on a copy, because the rectangle, style and flags are filled in below and the
        // caller's design has to stay as it is.
        QZScrollBarDesign record = *spec.design;
        UINT barId = spec.unset;
        if ((o & QZE_OPT_CREATEQZSCROLLBARS) != 0) {
            RECT window{};
            RECT client{};
            ::GetWindowRect(m_hWnd, &window);
            ::GetClientRect(m_hWnd, &client);
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
            // The bar covers the strip between the client area and the window edge, in screen
            // coordinates until it is mapped to the parent. With a window of {0, 0, 200, 100} and
            // a client area ending at x = 183, the vertical bar gets {183, 0, 200, 100}. The
            // offsets then move each side inwards when they are positive.
            RECT r = vertical ? RECT{client.right, window.top, window.right, window.bottom}
                              : RECT{window.left, client.bottom, window.right, window.bottom};
            ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            const RECT& offset = vertical ? d.scrollBarVOffset : d.scrollBarHOffset;
            r.left += offset.left;
            r.top += offset.top;
            r.right -= offset.right;
            r.bottom -= offset.bottom;
            record.options |= QZSB_OPT_CREATE;
            record.designer[0] = spec.style;
            record.designer[1] = static_cast<uint32_t>(r.left);
            record.designer[2] = static_cast<uint32_t>(r.top);
            record.designer[3] = static_cast<uint32_t>(r.right);
            record.designer[4] = static_cast<uint32_t>(r.bottom);
            record.flags |= QZSB_FLAG_NOINTERNALUPDATE;
            barId = FindFreeControlId(parent->m_hWnd);
        }
        CreateScrollBar(direction, barId, spec.style, spec.exStyle, &record);
    }
    // New bars know nothing of the text yet; this copies the range and position that the edit
    // itself holds.
    UpdateScrollBars(3);
    return 1;
}

// The font is handed to the window and not stored here, so the caller has to keep it alive for as
// long as the window uses it.
void CQZ_Edit::Init(float step, float maximum, float minimum, uint32_t flags, HFONT font, uint32_t extendedFlags) {
    SetFlags(flags, extendedFlags);
    step_ = step;
    maximum_ = maximum;
    minimum_ = minimum;
    if (font != nullptr && m_hWnd != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The extended flags are always replaced, while the plain flags are added to the old ones when
// QZE_XFLG_COMBINEFLAGS is given. Several flags also set a field (radix_, likeStatic_, keyMask_,
// unitBitmapWidth_), and a later call without the flag does not set that field back.
void CQZ_Edit::SetFlags(uint32_t flags, uint32_t extendedFlags) {
    flags_ = (extendedFlags & QZE_XFLG_COMBINEFLAGS) != 0 ? (flags_ | flags) : flags;
    extendedFlags_ = extendedFlags;
    dragging_ = false;
    if (Has(QZE_DONT_SHOW_UNIT_BITMAP)) unitBitmapWidth_ = 0;
    if (Has(QZE_RADIX_HZ)) radix_ = 0;
    if (Has(QZE_RADIX_MS)) radix_ = 1;
    if (Has(QZE_LIKE_STATIC)) likeStatic_ = true;
    // Clears 0x10 and 0x20, the bits HandleKey tests for the Up and Down keys.
    if (Has(QZE_DONT_HANDLE_UP_DOWN)) keyMask_ &= ~0x30u;
    if (Has(QZE_BORDER_OWNERDRAWN) && m_hWnd != nullptr) {
        if ((extendedFlags_ & QZE_XFLG_NOBORDERRESIZE) != 0) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        } else {
            // The border is drawn around the old window: it grows by the indent on every side.
            RECT r{};
            ::GetWindowRect(m_hWnd, &r);
            // SetWindowPos takes the position of a child window in its parent's client
            // coordinates, while GetWindowRect gives screen coordinates.
            ScreenToParentClient(this, &r);
            r.left -= borderIndent_.left;
            r.top -= borderIndent_.top;
            r.right += borderIndent_.right;
            r.bottom += borderIndent_.bottom;
            ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    UpdateFrame();
}

// Reads the keys at the moment of the call, with Ctrl winning over Shift. OnSetCursor tests them
// in the same order, so that the drag cursor matches the step in force; keep the two alike.
double CQZ_Edit::GetStep() const {
    if (KeyHeld(VK_CONTROL)) return GetCoarseStep();
    if (KeyHeld(VK_SHIFT) && !Has(QZE_DONT_HANDLE_SHIFT)) return GetFineStep();
    return step_;
}

// The accepted format is later used with one double as its argument, so anything else must not get
// into format_. A refused format leaves the earlier one in force.
bool CQZ_Edit::SetFormat(const char* format) {
    if (!IsOneFloatingFormat(format)) return false;
    format_ = format;
    return true;
}

std::string CQZ_Edit::FormatValue(double value) const { return WriteNumberText(format_, value); }

// Both tests look at the value as it came in. The maximum test is written as a negation so that a
// NaN, for which every comparison is false, ends at the maximum when one is in force. With bounds
// 0 and 10, -3 gives 0 and 12 gives 10.
double CQZ_Edit::Clamp(double v) const {
    double r = v;
    if (MinimumInForce() && v < minimum_) r = minimum_;
    if (MaximumInForce() && !(v < maximum_)) r = maximum_;
    return r;
}

// Unlike Clamp, this lets a NaN through; the step methods use it on the starting value and check
// the bound again after the step.
double CQZ_Edit::Bounded(double v) const {
    if (MinimumInForce() && v < minimum_) v = minimum_;
    if (MaximumInForce() && v > maximum_) v = maximum_;
    return v;
}

// A caller can show words in place of the number. They are remembered as placeholder_, and while
// the field still reads the same, GetValue and CommitValue keep value_ instead of parsing the
// words. A focused like-static edit shows the number anyway, so that it can be edited. The value
// is stored as given, without clamping, and before the notification, so that listeners find the
// new state.
void CQZ_Edit::SetValue(double value, const char* text, bool notify) {
    std::string shown;
    if ((likeStatic_ && focused_) || text == nullptr) {
        shown = FormatValue(value);
    } else {
        shown = text;
        placeholder_ = text;
    }
    if (m_hWnd != nullptr) SetText(shown.c_str());
    const double previous = value_;
    value_ = value;
    if (value != previous && notify) RequestNotify();
}

// Parses what is in the window now, so typing that is not yet committed counts. It changes neither
// the text nor value_; text that is no number gives the last committed value, held to the bounds.
double CQZ_Edit::GetValue() {
    const std::string text = ReadText();
    if (!placeholder_.empty() && text == placeholder_) return value_;
    double v = value_;
    if (!ReadNumberText(text.c_str(), &v)) v = value_;
    return Clamp(v);
}

// Takes the typed text over into value_ and tells nobody; the callers announce it. Normally a
// changed value is written back in the display format, so its rounding becomes the value at the
// next commit: with two decimals, 1.23456 is shown as 1.23, and the next commit stores 1.23. With
// QZE_HIGH_PRECISION the typed text stays unless it was unreadable or out of bounds.
void CQZ_Edit::CommitValue() {
    const std::string text = ReadText();
    if (!placeholder_.empty() && text == placeholder_) return;
    double parsed = value_;
    const bool ok = ReadNumberText(text.c_str(), &parsed);
    if (!ok) parsed = value_;
    const double v = Clamp(parsed);
    if (v != value_) {
        value_ = v;
        if (!Has(QZE_HIGH_PRECISION) || !ok || v != parsed) SetText(FormatValue(v).c_str());
    } else if (Has(QZE_HIGH_PRECISION)) {
        if (!ok || v != parsed) SetText(FormatValue(v).c_str());
    }
}

// Stores the new value in value_ as well as returning its text; the caller has to put the text in
// the window. Mode 0x10 takes the coarse step, other modes the step chosen by the held keys.
// Unreadable text counts as 0. With a maximum of 10 and a step of 3, text of 9 goes to 12 and is
// cut back to 10.
std::string CQZ_Edit::IncrementText(const std::string& text, int mode) {
    double v = 0.0;
    if (!ReadNumberText(text.c_str(), &v)) v = 0.0;
    v = Bounded(v);
    v += mode == 0x10 ? GetCoarseStep() : GetStep();
    if (MaximumInForce() && !(v < maximum_)) v = maximum_;
    value_ = v;
    return FormatValue(v);
}

// The mirror of IncrementText: the start is brought within both bounds, and after the step only
// the minimum can be passed, so only that is checked again.
std::string CQZ_Edit::DecrementText(const std::string& text, int mode) {
    double v = 0.0;
    if (!ReadNumberText(text.c_str(), &v)) v = 0.0;
    v = Bounded(v);
    v -= mode == 0x10 ? GetCoarseStep() : GetStep();
    if (MinimumInForce() && !(v > minimum_)) v = minimum_;
    value_ = v;
    return FormatValue(v);
}

// Counts from the text held at the button press, not from the last move, so rounding does not add
// up and a key pressed during the drag rescales the whole distance. Ten pixels make one step and
// the division drops the rest: from 5 with a step of 0.5, 37 pixels upwards are 3 steps and give
// 6.5. Moves of less than ten pixels change nothing.
std::string CQZ_Edit::DragValue(const std::string& dragText, int mouseY) {
    double v = value_;
    if (ReadNumberText(dragText.c_str(), &v)) v = Bounded(v);
    else v = value_;
    const int steps = (dragStart_.y - mouseY) / 10;
    value_ = Clamp(v + GetStep() * steps);
    return FormatValue(value_);
}

void CQZ_Edit::SetText(const char* text) {
    if (m_hWnd != nullptr) ::SetWindowText(m_hWnd, DisplayText(text).c_str());
}

// This and ReadText are the two directions of the formatter and should undo each other. If parsing
// does not give back what was formatted, a commit sees another number, and a placeholder is no
// longer recognised.
std::string CQZ_Edit::DisplayText(const char* numberText) const {
    std::string text = numberText != nullptr ? numberText : "";
    if (formatter_ != nullptr) formatter_->FormatValueText(text);
    return text;
}

std::string CQZ_Edit::ReadText() const {
    std::string text = WindowText();
    if (formatter_ != nullptr) formatter_->ParseValueText(text);
    return text;
}

CString CQZ_Edit::GetText() const { return CString(ReadText()); }

// The buffer receives the parsed number when the formatter can supply one, but the result remains
// the length copied from the displayed text. With "12 dB" shown and "12" parsed, the buffer holds
// "12" and the result is 5, so callers must not take it for the length of the buffer's text.
int CQZ_Edit::GetTextBuf(char* buffer, int size) const {
    if (buffer == nullptr || size <= 0) return 0;
    const auto copy = [&](const std::string& text) {
        // One byte is held back for the terminator, so the text is cut to at most size - 1 bytes.
        const size_t n = plat::Utf8CutPoint(text, static_cast<size_t>(size) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    };
    const std::string shown = WindowText();
    const int length = copy(shown);
    std::string number = shown;
    if (formatter_ != nullptr && formatter_->ParseValueText(number)) copy(number);
    return length;
}

// The formatter is not owned and must outlive its use here; passing null turns formatting off. The
// text already in the window stays as it is until the next SetText.
IQZValueFormatter* CQZ_Edit::SetValueFormatter(IQZValueFormatter* formatter) {
    IQZValueFormatter* previous = formatter_;
    formatter_ = formatter;
    return previous;
}

std::string CQZ_Edit::WindowText() const {
    if (m_hWnd == nullptr) return std::string();
    const int length = ::GetWindowTextLength(m_hWnd);
    // Room for the terminator is added, so an empty window still gets a valid buffer of one byte.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    ::GetWindowText(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

// The order is the one OnSetCursor indexes by: plain, Ctrl, Shift. An identifier of -1 leaves the
// cursor unchanged in that state.
void CQZ_Edit::SetCursors(int plain, int control, int shift) {
    cursors_[0] = plain;
    cursors_[1] = control;
    cursors_[2] = shift;
}

bool CQZ_Edit::SetFontIndirect(const LOGFONT& font) {
    font_.DeleteObject();
    if (!font_.CreateFontIndirect(&font)) return false;
    if (m_hWnd != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font_)), TRUE);
    return true;
}

// The two dialog colours keep their old values when kEditNoColor is passed, while for the
// background and the text that value is stored and turns the colour off. customColors_ depends on
// the background alone, so OnCtlColor applies a text colour only if a background was given with
// it. Nothing is repainted here.
void CQZ_Edit::SetColors(COLORREF background, COLORREF text, COLORREF dialogBackground, COLORREF dialogText) {
    backgroundColor_ = background;
    textColor_ = text;
    if (dialogBackground != kEditNoColor) staticBackgroundColor_ = dialogBackground;
    if (dialogText != kEditNoColor) staticTextColor_ = dialogText;
    customColors_ = background != kEditNoColor;
}

// Gives the place recorded at the last WM_MOVE, in the parent's client coordinates, without asking
// the window. GetSize works in the same way from WM_SIZE.
CQZPoint<int> CQZ_Edit::GetPosition() const { return CQZPoint<int>{position_.x, position_.y}; }

// Moves without any redrawing, as SetSize does when it resizes, so the caller has to repaint the
// edit and the area it uncovered.
void CQZ_Edit::SetPosition(int x, int y) {
    if (m_hWnd == nullptr) return;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

CQZSize<int> CQZ_Edit::GetSize() const {
    return CQZSize<int>{sizeRect_.right - sizeRect_.left, sizeRect_.bottom - sizeRect_.top};
}

void CQZ_Edit::SetSize(int cx, int cy) {
    if (m_hWnd == nullptr) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool CQZ_Edit::SetDefaultGuiFont() {
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    if (font == nullptr || m_hWnd == nullptr) return false;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return true;
}

CQZ_Sender CQZ_Edit::Sender() const {
    return CQZ_Sender(const_cast<CQZ_Edit*>(this), m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

// The stored identifier is cleared even without a window, because a window's timers end with it.
void CQZ_Edit::KillUpdateTimer() {
    if (updateTimer_ != 0 && m_hWnd != nullptr) ::KillTimer(m_hWnd, kEditUpdateTimer);
    updateTimer_ = 0;
}

// In timer mode each request restarts the wait, so a quick run of changes, such as a drag, leads
// to one notification after kEditUpdateDelayMs without a further change. Otherwise the
// notification goes out before this returns.
void CQZ_Edit::RequestNotify() {
    if (Has(QZE_USE_TIMER_FOR_UPDATES) && m_hWnd != nullptr) {
        KillUpdateTimer();
        updateTimer_ = ::SetTimer(m_hWnd, kEditUpdateTimer, kEditUpdateDelayMs, nullptr);
        return;
    }
    NotifyChange();
}

// Tells the listeners first and then the parent, as EN_CHANGE. A listener may destroy the window,
// so it is tested again before the parent is looked up; the flags are copied at the start, so both
// parent messages follow one state even if a handler changes them.
void CQZ_Edit::NotifyChange() {
    const uint32_t flags = flags_;
    CQZ_Sender sender = Sender();
    Tell(CQZ_EditListener::kChange, [&](CQZ_EditListener& l) { l.OnEditChange(&sender); });
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd) || (flags & QZE_DISABLE_MESSAGES) != 0) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    const int id = ::GetDlgCtrlID(m_hWnd);
    // MFC reflects WM_COMMAND from the parent back to this control. The mark lets OnChildNotify
    // recognise its own message, so that the listeners do not hear of one change twice.
    sendingChange_ = true;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    if ((flags & QZE_SEND_KILLFOCUS_ON_CHANGE) != 0 && ::IsWindow(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(m_hWnd));
    sendingChange_ = false;
}

// Receives the messages that the parent reflects back. Returning TRUE ends the handling, FALSE
// lets the parent go on; a null brush therefore leaves the colours to the parent.
BOOL CQZ_Edit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam));
        if (brush == nullptr) return FALSE;
        if (result != nullptr) *result = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        const WORD code = HIWORD(static_cast<DWORD>(wParam));
        // Typing and scrolling move the edit's own hidden scroll state, and these codes are the
        // moment to copy it to the custom bars.
        if (code == EN_UPDATE) UpdateScrollBars(3);
        else if (code == EN_HSCROLL) UpdateScrollBars(0);
        else if (code == EN_VSCROLL) UpdateScrollBars(1);
    }
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) {
        // The change this edit announces itself was told to the listeners already.
        if (!sendingChange_) {
            CQZ_Sender sender = Sender();
            Tell(CQZ_EditListener::kChange, [&](CQZ_EditListener& l) { l.OnEditChange(&sender); });
        }
        // With messages disabled, a change typed by the user stops here: the listeners have been
        // told, but the parent's own handler does not run.
        if (!sendingChange_ && Has(QZE_DISABLE_MESSAGES)) {
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

// True means the key is used up and the edit does not get it; false passes it on, which can happen
// after the value has already changed, as with QZE_NO_NOTIFY_UP_DOWN. The bits of keyMask_ switch
// the keys on one by one: 0x1 Enter, 0x4 and 0x8 Page Up and Page Down, 0x10 and 0x20 Up and Down,
// 0x40 and 0x80 Home and End.
bool CQZ_Edit::HandleKey(UINT key) {
    keyText_ = ReadText();
    const auto masked = [&](uint32_t bit) { return (keyMask_ & bit) != 0; };
    switch (key) {
    case VK_RETURN:
        if (!masked(0x1)) return false;
        if (IsNumeric()) CommitValue();
        flags_ |= QZE_ENTER_PRESSED;
        lastChangeReason = kEditReasonEnter;
        if (!Has(QZE_NOTIFY_ENTER)) return false;
        KillUpdateTimer();
        // SetFocus does not return before WM_KILLFOCUS has been handled, so OnKillFocus may
        // already have committed and asked for a notification. In timer mode the request below
        // restarts that wait, and the two become one.
        if (Has(QZE_LOSE_FOCUS_ON_ENTER) && ::GetParent(m_hWnd) != nullptr) ::SetFocus(::GetParent(m_hWnd));
        RequestNotify();
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        if (!masked(key == VK_PRIOR ? 0x4 : 0x8)) return false;
        if (IsNumeric())
            SetText((key == VK_PRIOR ? IncrementText(keyText_, 0x10) : DecrementText(keyText_, 0x10)).c_str());
        lastChangeReason = kEditReasonPage;
        RequestNotify();
        return true;
    case VK_HOME:
    case VK_END: {
        if (!masked(key == VK_HOME ? 0x40 : 0x80)) return false;
        const bool inForce = key == VK_HOME ? MaximumInForce() : MinimumInForce();
        // Ctrl+Home jumps to the maximum and Ctrl+End to the minimum. Without Ctrl, or with no
        // such bound in force, the key keeps its usual caret movement.
        if (!KeyHeld(VK_CONTROL) || !IsNumeric() || !inForce) return false;
        const double bound = key == VK_HOME ? maximum_ : minimum_;
        value_ = bound;
        SetText(FormatValue(bound).c_str());
        lastChangeReason = kEditReasonPage;
        RequestNotify();
        return true;
    }
    case VK_UP:
    case VK_DOWN:
        if (!masked(key == VK_UP ? 0x10 : 0x20)) return false;
        if (IsNumeric()) SetText((key == VK_UP ? IncrementText(keyText_, 8) : DecrementText(keyText_, 8)).c_str());
        if (Has(QZE_NO_NOTIFY_UP_DOWN)) return false;
        lastChangeReason = key == VK_UP ? kEditReasonUp : kEditReasonDown;
        RequestNotify();
        return true;
    default:
        return false;
    }
}

// Sees keys before they are dispatched to the window. The reason is set to typing first, and
// HandleKey replaces it when the key turns out to be a command.
BOOL CQZ_Edit::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == m_hWnd && KeyHandlerActive()) {
        if (msg->message == WM_KEYDOWN) {
            lastChangeReason = kEditReasonTyping;
            if (HandleKey(static_cast<UINT>(msg->wParam))) return TRUE;
        } else if (msg->message == WM_CHAR && msg->wParam != '\r' && msg->wParam != '\t') {
            lastChangeReason = kEditReasonTyping;
            // The message is changed in place, so the edit itself receives a point and the decimal
            // comma never enters the text.
            if (IsNumeric() && msg->wParam == ',') msg->wParam = '.';
        }
    }
    return CEdit::PreTranslateMessage(msg);
}

// Runs after the base class has taken the focus. focused_ must be set before UpdateFrame, which
// reads it. A numeric edit brings its text into line with the value, selects it all so that typing
// replaces it, and asks for a notification even if the value is the same as before.
void CQZ_Edit::OnSetFocus() {
    CQZ_Sender sender = Sender();
    Tell(CQZ_EditListener::kSetFocus, [&](CQZ_EditListener& l) { l.OnEditSetFocus(&sender); });
    focused_ = true;
    runtimeFlags_ |= QZE_RUNTIME_MOUSE_ON_EDIT;
    if (likeStatic_) UpdateFrame();
    if (IsNumeric()) {
        CommitValue();
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET);
        Tell(CQZ_EditListener::kValueSet, [&](CQZ_EditListener& l) { l.OnEditValueSet(&sender); });
        RequestNotify();
    }
    if ((extendedFlags_ & QZE_XFLG_SELECTALLONFOCUS) != 0) {
        SendMessage(EM_SETSEL, 0, -1);
        SendMessage(EM_SCROLLCARET);
    }
}

// Runs before the base class handles the message, so the typed number is committed first. The
// result false tells WindowProc to destroy the window; in that case the value-set, change and
// kill-focus calls below are not made.
bool CQZ_Edit::OnKillFocus() {
    focused_ = false;
    runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_ON_EDIT;
    if (likeStatic_) UpdateFrame();
    if (IsNumeric()) {
        CommitValue();
        SendMessage(EM_SETSEL, 0, 0);
        SendMessage(EM_SCROLLCARET);
    }
    // A temporary edit only closes.
    if (Has(QZE_FLG_TEMPEDIT)) return false;
    CQZ_Sender sender = Sender();
    if (IsNumeric()) {
        Tell(CQZ_EditListener::kValueSet, [&](CQZ_EditListener& l) { l.OnEditValueSet(&sender); });
        RequestNotify();
    }
    Tell(CQZ_EditListener::kKillFocus, [&](CQZ_EditListener& l) { l.OnEditKillFocus(&sender); });
    return true;
}

// Records the start of a possible value drag: the point, and the text that DragValue will count
// from. A read-only edit does not drag.
void CQZ_Edit::OnLButtonDown(POINT point) {
    if ((::GetWindowLongPtr(m_hWnd, GWL_STYLE) & ES_READONLY) != 0) return;
    if ((extendedFlags_ & QZE_XFLG_SELECTALLONFOCUS) == 0) ::SetCapture(m_hWnd);
    dragging_ = true;
    focused_ = true;
    dragStart_ = dragPoint_ = point;
    runtimeFlags_ |= QZE_RUNTIME_MOUSE_SELECT;
    dragText_ = ReadText();
    // A placeholder has no number to count from, so the drag starts at value_, written with six
    // decimals instead of the display format.
    if (IsNumeric() && dragText_ == placeholder_ && !placeholder_.empty()) dragText_ = WriteNumberText("%f", value_);
    OnSetCursor();
}

void CQZ_Edit::OnMouseMove(POINT point) {
    bool changed = false;
    if (dragging_ && focused_) {
        dragPoint_ = point;
        if (IsNumeric()) {
            const std::string text = DragValue(dragText_, point.y);
            // Compares in the displayed form, so a move that makes no visible difference neither
            // rewrites the text nor notifies.
            if (DisplayText(text.c_str()) != WindowText()) {
                lastChangeReason = kEditReasonDrag;
                // The first real change turns the gesture from selecting text into dragging the
                // value; from the next move on, WindowProc keeps the moves of a numeric edit from
                // the base class.
                runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_SELECT;
                SetText(text.c_str());
                changed = true;
            }
        }
    }
    if (likeStatic_) {
        // A like-static edit shows its frame while the pointer is over it. It takes the capture on
        // the first move, because only then do moves outside the window still arrive and show that
        // the pointer has left.
        if (::GetCapture() != m_hWnd) {
            runtimeFlags_ |= QZE_RUNTIME_MOUSE_ON_EDIT;
            ::SetCapture(m_hWnd);
            UpdateFrame();
        } else if (!dragging_) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
                runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_ON_EDIT;
                UpdateFrame();
                ::ReleaseCapture();
            }
        }
    }
    // The notification comes last, since a listener may run any code, even destroy the window, and
    // the steps above need the window.
    if (changed) RequestNotify();
}

// Once another window has the capture, moves outside this one are no longer reported, so the hover
// has to end now.
void CQZ_Edit::OnCaptureChanged(HWND gaining) {
    if (!likeStatic_ || gaining == m_hWnd) return;
    runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_ON_EDIT;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// QZE_RUNTIME_HAS_EDITFRAME records what is on the screen, and the frame is redone only when that
// differs from what is wanted. The flag changes before SetWindowPos, because the frame messages
// this causes lead to OnNcPaint, which reads it.
void CQZ_Edit::UpdateFrame() {
    if (!likeStatic_ || m_hWnd == nullptr) return;
    const bool wanted = (runtimeFlags_ & QZE_RUNTIME_MOUSE_ON_EDIT) != 0 || focused_;
    const bool shown = (runtimeFlags_ & QZE_RUNTIME_HAS_EDITFRAME) != 0;
    if (wanted == shown) return;
    if (wanted) runtimeFlags_ |= QZE_RUNTIME_HAS_EDITFRAME;
    else runtimeFlags_ &= ~QZE_RUNTIME_HAS_EDITFRAME;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CQZ_Edit::OnLButtonUp() {
    lastChangeReason = 0;
    if (dragging_) {
        // While a like-static edit is hovered, the capture also serves to notice the pointer
        // leaving, so the end of a drag does not release it here.
        const bool hovered = likeStatic_ && (runtimeFlags_ & QZE_RUNTIME_MOUSE_ON_EDIT) != 0;
        if ((extendedFlags_ & QZE_XFLG_SELECTALLONFOCUS) == 0 && !hovered && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        dragging_ = false;
    }
    if (Has(QZE_NOTIFY_LBUTTONUP)) {
        lastChangeReason = kEditReasonButtonUp;
        RequestNotify();
    }
}

bool CQZ_Edit::OnSetCursor() {
    if (!IsNumeric() || !dragging_) return false;
    int id = cursors_[0];
    if (KeyHeld(VK_CONTROL)) id = cursors_[1];
    else if (KeyHeld(VK_SHIFT) && !Has(QZE_DONT_HANDLE_SHIFT)) id = cursors_[2];
    if (id != -1) {
        HCURSOR cursor = ::LoadCursor(::AfxGetResourceHandle(), MAKEINTRESOURCE(id));
        if (cursor != nullptr) ::SetCursor(cursor);
    }
    // True even when no cursor was set: during a drag the default handling would put the usual
    // text cursor back.
    return true;
}

// Only the sign counts: deltas of 120 and 360 both make one step. The modifier keys still choose
// the size of the step, through GetStep.
void CQZ_Edit::StepByWheel(int delta) {
    const std::string text = ReadText();
    if (delta > 0) SetText(IncrementText(text, 8).c_str());
    else if (delta < 0) SetText(DecrementText(text, 8).c_str());
    lastChangeReason = kEditReasonWheel;
    RequestNotify();
}

LRESULT CQZ_Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The macros keep the sign, which matters under capture: a pointer left of or above the client
    // area has negative coordinates.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_DESTROY: {
        // The timer goes first, while the window still exists. Listeners hear of the end after the
        // base class has handled the message but before the brushes and the font are released.
        KillUpdateTimer();
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        CQZ_Sender sender = Sender();
        Tell(CQZ_EditListener::kDestroy, [&](CQZ_EditListener& l) { l.OnEditDestroy(&sender); });
        ReleaseBrushes();
        font_.DeleteObject();
        return r;
    }
    case WM_CHAR:
        if (wParam == '\b' && (extendedFlags_ & QZE_XFLG_FIXSMEAREDCHARS) != 0) ::InvalidateRect(m_hWnd, nullptr, TRUE);
        // A temporary edit closes on Enter. It returns at once, because the window that the base
        // class would work on is gone.
        if ((wParam == '\r' || wParam == '\n') && Has(QZE_FLG_TEMPEDIT)) {
            DestroyWindow();
            return 0;
        }
        break;
    case WM_SETFOCUS: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnSetFocus();
        return r;
    }
    case WM_KILLFOCUS:
        if (!OnKillFocus()) {
            // The base class finishes losing the focus while the window still exists; only then is
            // the temporary edit destroyed.
            CEdit::WindowProc(message, wParam, lParam);
            DestroyWindow();
            return 0;
        }
        break;
    case WM_ENABLE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        CQZ_Sender sender = Sender();
        Tell(CQZ_EditListener::kEnable, [&](CQZ_EditListener& l) { l.OnEditEnable(&sender, wParam != 0); });
        return r;
    }
    case WM_LBUTTONDOWN: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnLButtonDown(point);
        return r;
    }
    case WM_MOUSEMOVE: {
        // Read before OnMouseMove, which may clear the flag, so the move that starts a value drag
        // still reaches the base class. After that, a numeric edit keeps moves to itself and no
        // text selection follows the drag.
        const bool selecting = (runtimeFlags_ & QZE_RUNTIME_MOUSE_SELECT) != 0;
        OnMouseMove(point);
        if (!IsNumeric() || selecting) return CEdit::WindowProc(message, wParam, lParam);
        return 0;
    }
    case WM_LBUTTONUP: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnLButtonUp();
        return r;
    }
    case WM_SETCURSOR:
        if (OnSetCursor()) return 1;
        break;
    case WM_TIMER:
        if (IsNumeric() && wParam == kEditUpdateTimer) {
            // A Windows timer repeats until it is killed, so this makes it fire once for each
            // request.
            KillUpdateTimer();
            NotifyChange();
            return 0;
        }
        if (wParam == kEditUpdateTimer && Has(QZE_USE_TIMER_FOR_UPDATES)) {
            // A text edit's delayed notification is told the same way.
            KillUpdateTimer();
            NotifyChange();
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (!IsNumeric()) break;
        StepByWheel(static_cast<int16_t>(HIWORD(static_cast<DWORD>(wParam))));
        return 1;
    case kEditForwardedWheel:
        if (!IsNumeric()) return 0;
        // WM_MOUSEWHEEL goes to the window with the focus, so an edit that has it steps in the
        // case above and must not step here as well.
        if (::GetFocus() == m_hWnd) return 1;
        ::SetFocus(m_hWnd);
        StepByWheel(static_cast<int16_t>(static_cast<uint16_t>(wParam)));
        // Taking the focus ran OnSetFocus first, so the step started from committed text. The
        // result 1 says the wheel was used, 0 above that this edit is not numeric.
        return 1;
    case WM_CAPTURECHANGED: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return r;
    }
    case WM_ERASEBKGND: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (Has(QZE_ERASE_BKGND) && backgroundColor_ != kEditNoColor && wParam != 0) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            HBRUSH brush = ::CreateSolidBrush(backgroundColor_);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            ::DeleteObject(brush);
            return 1;
        }
        return r;
    }
    case WM_SIZE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (pictureBitmap_ != nullptr) {
            // The brush bitmap has the size of the old client area. It is dropped here, and
            // PictureBrush builds a new one at the next colour request.
            ReleasePictureBrush();
            RecalcFrame();
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        sizeRect_ = RECT{0, 0, window.right - window.left, window.bottom - window.top};
        return r;
    }
    case WM_MOVE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (pictureBitmap_ != nullptr && !recalculating_) {
            // RecalcFrame goes through SetWindowPos, which can bring further position messages;
            // the mark keeps this case from entering itself again.
            recalculating_ = true;
            RecalcFrame();
            recalculating_ = false;
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        ScreenToParentClient(this, &window);
        position_ = POINT{window.left, window.top};
        return r;
    }
    case WM_SETTEXT: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (IsNumeric()) {
            CQZ_Sender sender = Sender();
            Tell(CQZ_EditListener::kValueSet, [&](CQZ_EditListener& l) { l.OnEditValueSet(&sender); });
        }
        UpdateScrollBars(3);
        return r;
    }
    case WM_NCCALCSIZE: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (lParam != 0)
            OnNcCalcSize(wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                     : reinterpret_cast<RECT*>(lParam));
        return r;
    }
    case WM_NCPAINT:
        if (OnNcPaint()) return 0;
        break;
    case WM_PAINT:
        if (Has(QZE_LEVELDISPLAY)) {
            // The level bar lies below the client area, which a client device context cannot
            // reach, so it is drawn through the window's own before the usual painting.
            if (HDC dc = ::GetWindowDC(m_hWnd)) {
                RECT window{};
                ::GetWindowRect(m_hWnd, &window);
                DrawLevelBar(dc, SIZE{Width(window), Height(window)});
                ::ReleaseDC(m_hWnd, dc);
            }
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// Puts numeric text into the display format on its way into the control, whoever set it. Text that
// is not a number, or that has no end within kNumberFormatField bytes, goes through unchanged.
// value_ is not touched.
LRESULT CQZ_Edit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && IsNumeric() && (extendedFlags_ & QZE_XFLG_FORMATSETTEXT) != 0 && lParam != 0) {
        const char* text = reinterpret_cast<const char*>(lParam);
        double v = 0.0;
        if (::strnlen(text, kNumberFormatField) < kNumberFormatField && ReadNumberText(text, &v)) {
            const std::string formatted = FormatValue(v);
            return CEdit::DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(formatted.c_str()));
        }
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}

// --- frame, colours, level bar and scroll bars ---

void CQZ_Edit::ReleasePictureBrush() {
    // Brush and bitmap go together, and the null pointers make PictureBrush build both again.
    if (pictureBrush_ != nullptr) ::DeleteObject(pictureBrush_);
    if (pictureBitmap_ != nullptr) ::DeleteObject(pictureBitmap_);
    pictureBrush_ = nullptr;
    pictureBitmap_ = nullptr;
}

void CQZ_Edit::ReleaseBrushes() {
    ReleasePictureBrush();
    if (backgroundBrush_ != nullptr) ::DeleteObject(backgroundBrush_);
    if (staticBackgroundBrush_ != nullptr) ::DeleteObject(staticBackgroundBrush_);
    backgroundBrush_ = nullptr;
    staticBackgroundBrush_ = nullptr;
}

// Size and position stay; SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so OnNcCalcSize
// measures nonClientMargins_ afresh. Call this after changing anything that method uses.
void CQZ_Edit::RecalcFrame() {
    if (m_hWnd == nullptr) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Copies the part of the picture that lies inside it, so the caller keeps its own. A placement of
// {80, 10, 130, 30} on a picture 100 wide and 40 high is cut to {80, 10, 100, 30}. Heights are
// taken without sign, because a bitmap stored top-down may have a negative one.
int CQZ_Edit::SetBackgroundPicture(int apply, const CQZ_DIBBase* picture, const RECT* placement,
                                   const QZBitmapPlacement* options) {
    if (picture == nullptr || !picture->IsUsable() || placement == nullptr) return 0;
    const RECT whole{0, 0, picture->GetWidth(), std::abs(picture->GetHeight())};
    // A placement of all zeros is the whole picture.
    const RECT wanted = AllZero(*placement) ? whole : *placement;
    const RECT clipped{std::max(wanted.left, whole.left), std::max(wanted.top, whole.top),
                       std::min(wanted.right, whole.right), std::min(wanted.bottom, whole.bottom)};
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return 0;
    // The options are taken over even if apply is not 1; that call then returns 0 without changing
    // the picture.
    if (options != nullptr) frameOptions_ = *options;
    if (apply != 1) return 0;
    // The part is cut into a separate bitmap first, so a failed cut leaves the old background in
    // place.
    CQZ_DIB cut;
    if (cut.CopyFrom(*picture, &clipped) == 0 || !cut.IsUsable()) return 0;
    const RECT all{0, 0, cut.GetWidth(), std::abs(cut.GetHeight())};
    if (backgroundPicture_.CopyFrom(cut, &all) == 0) return 0;
    ReleasePictureBrush();
    if (Has(QZE_BITMAPSIZE) && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, backgroundPicture_.GetWidth(), std::abs(backgroundPicture_.GetHeight()),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (m_hWnd != nullptr)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    return 1;
}

// The given edge takes the place of the system's sunken or static edge, so those styles are
// removed. Windows applies a changed style to the frame only when it is recalculated.
RECT CQZ_Edit::SetNonClientEdge(const RECT& edge) {
    const RECT previous = nonClientEdge_;
    nonClientEdge_ = edge;
    if (m_hWnd == nullptr) return previous;
    const auto ex = ::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE);
    constexpr decltype(ex) kEdges = 0x800200;  // WS_EX_CLIENTEDGE and the static edge of the frame
    if ((ex & kEdges) != 0) {
        ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, ex & ~kEdges);
        RecalcFrame();
    } else if (!SameRect(previous, edge)) {
        RecalcFrame();
    }
    return previous;
}

RECT CQZ_Edit::SetBorderIndent(const RECT& indent) {
    const RECT previous = borderIndent_;
    borderIndent_ = indent;
    if (!Has(QZE_BORDER_OWNERDRAWN) || m_hWnd == nullptr) return previous;
    if ((extendedFlags_ & QZE_XFLG_NOBORDERRESIZE) != 0) {
        RecalcFrame();
        return previous;
    }
    // The client area keeps its place: the window grows or shrinks by the change of each side.
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ScreenToParentClient(this, &r);
    // Only the difference to the old indent moves a side. When the left indent goes from 2 to 5, a
    // window at x = 100 moves to 97, and the client area still starts at 102.
    r.left -= indent.left - previous.left;
    r.top -= indent.top - previous.top;
    r.right += indent.right - previous.right;
    r.bottom += indent.bottom - previous.bottom;
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, Width(r), Height(r),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return previous;
}

void CQZ_Edit::SetActiveBorder(const RECT& indent, int horizontalArm, int verticalArm, int thickness,
                               COLORREF colour) {
    activeArmH_ = horizontalArm;
    activeArmV_ = verticalArm;
    // Stored in 16 bits, like the offset and height of the level bar, so larger values do not
    // survive.
    activeThickness_ = static_cast<int16_t>(thickness);
    activeColor_ = colour;
    SetBorderIndent(indent);
}

void CQZ_Edit::SetLevelDisplay(COLORREF bar, COLORREF background, int offset, int barHeight) {
    levelBarColor_ = bar;
    levelBackgroundColor_ = background;
    levelOffset_ = static_cast<int16_t>(offset);
    levelBarHeight_ = static_cast<int16_t>(barHeight);
    RecalcFrame();
}

// In screen coordinates, this takes off the indent by which the window was grown for its own
// border. With QZE_XFLG_NOBORDERRESIZE it never grew, and the whole window is returned.
RECT CQZ_Edit::GetInnerWindowRect() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd == nullptr) return r;
    ::GetWindowRect(m_hWnd, &r);
    if (Has(QZE_BORDER_OWNERDRAWN) && (extendedFlags_ & QZE_XFLG_NOBORDERRESIZE) == 0) {
        r.left += borderIndent_.left;
        r.top += borderIndent_.top;
        r.right -= borderIndent_.right;
        r.bottom -= borderIndent_.bottom;
    }
    return r;
}

// The share comes from levelValue_ and levelRange_ when a range is set, else from the displayed
// number between the bounds. On a strip of 200 pixels with bounds 0 and 10, text of 2.5 fills 50.
// An empty range or unreadable text gives no bar, and the result stays between 0 and the strip
// width.
int CQZ_Edit::LevelBarWidth(int stripWidth) const {
    if (stripWidth <= 0) return 0;
    double fraction = 0.0;
    if (levelRange_ != 0.0f) {
        fraction = static_cast<double>(levelValue_) / levelRange_;
    } else {
        const double range = static_cast<double>(maximum_) - minimum_;
        if (range == 0.0) return 0;
        double v = 0.0;
        const std::string text = WindowText();
        if (!ReadNumberText(text.c_str(), &v)) return 0;
        fraction = (v - minimum_) / range;
    }
    const double w = stripWidth * fraction;
    // Written as a negation so that a NaN gives no bar either, instead of being converted to an
    // integer.
    if (!(w > 0.0)) return 0;
    if (w >= stripWidth) return stripWidth;
    return static_cast<int>(w);
}

// Chooses by state: the dialog colours for a read-only or resting like-static edit, else the
// edit's own background, and the picture when no colour applies. The brush returned stays owned by
// this object, so the receiver must not delete it.
HBRUSH CQZ_Edit::OnCtlColor(HDC dc) {
    if (customColors_ && textColor_ != kEditNoColor) ::SetTextColor(dc, textColor_);
    const bool readOnly = m_hWnd != nullptr && (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & ES_READONLY) != 0;
    if ((likeStatic_ && !focused_) || readOnly) {
        if (staticTextColor_ != kEditNoColor) ::SetTextColor(dc, staticTextColor_);
        if (staticBackgroundColor_ != kEditNoColor) {
            ::SetBkColor(dc, staticBackgroundColor_);
            if (staticBackgroundBrush_ != nullptr) ::DeleteObject(staticBackgroundBrush_);
            // The gaps of a hatch brush are filled with the background colour of the device
            // context. Lines and gaps have the same colour here, so the area comes out solid; it
            // is made anew each time to follow a changed colour.
            staticBackgroundBrush_ = ::CreateHatchBrush(HS_CROSS, staticBackgroundColor_);
            return staticBackgroundBrush_;
        }
    } else if (backgroundColor_ != kEditNoColor) {
        ::SetBkColor(dc, backgroundColor_);
        if (backgroundBrush_ != nullptr) ::DeleteObject(backgroundBrush_);
        backgroundBrush_ = ::CreateHatchBrush(HS_CROSS, backgroundColor_);
        return backgroundBrush_;
    }
    if (backgroundPicture_.IsUsable()) {
        if (backgroundBrush_ == nullptr || (extendedFlags_ & QZE_XFLG_FIXSMEAREDCHARS) != 0)
            ::SetBkMode(dc, TRANSPARENT);
        if (HBRUSH brush = PictureBrush()) return brush;
    }
    return backgroundBrush_;
}

// Builds a brush that holds the picture as seen through the client area, and keeps it until the
// size or the picture changes. If the brush cannot be made, the next call tries again, because
// both handles are tested.
HBRUSH CQZ_Edit::PictureBrush() {
    if (pictureBitmap_ != nullptr && pictureBrush_ != nullptr) return pictureBrush_;
    ReleasePictureBrush();
    if (m_hWnd == nullptr) return nullptr;
    RECT client{};
    RECT window{};
    ::GetClientRect(m_hWnd, &client);
    ::GetWindowRect(m_hWnd, &window);
    if (Width(client) <= 0 || Height(client) <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = Width(client);
    // A negative height makes the rows run from the top down, as window coordinates do.
    info.bmiHeader.biHeight = -Height(client);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (bitmap == nullptr || memory == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (memory != nullptr) ::DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The window's frame picture, less the non-client margins: the part under the client area.
    DrawFrame(CDC::FromHandle(memory), POINT{-nonClientMargins_.left, -nonClientMargins_.top},
              SIZE{Width(window), Height(window)});
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    pictureBitmap_ = bitmap;
    pictureBrush_ = ::CreatePatternBrush(bitmap);
    ++pictureBrushesMade_;
    return pictureBrush_;
}

void CQZ_Edit::DrawFrame(CDC* dc, POINT origin, SIZE window) {
    if (!backgroundPicture_.IsUsable()) return;
    const RECT dest{origin.x, origin.y, origin.x + window.cx, origin.y + window.cy};
    const RECT source{0, 0, backgroundPicture_.GetWidth(), std::abs(backgroundPicture_.GetHeight())};
    const int32_t sides[4] = {frameOptions_.leftMode, frameOptions_.topMode, frameOptions_.rightMode,
                              frameOptions_.bottomMode};
    // Four zero modes are passed on as null, that is, as no side modes at all.
    const bool anySide = sides[0] != 0 || sides[1] != 0 || sides[2] != 0 || sides[3] != 0;
    DrawWithBorders(backgroundPicture_, dc, dest, source, frameOptions_.borders, frameOptions_.centerMode,
                    anySide ? sides : nullptr, nullptr, -1);
}

// Draws the corners only, each as a horizontal and a vertical arm. In a window of 100 by 40 with
// arms of 10 and 8 and a thickness of 2, the top right corner is {90, 0, 100, 2} and {98, 0, 100,
// 8}.
void CQZ_Edit::DrawActiveBorder(HDC dc, SIZE window) {
    HBRUSH brush = ::CreateSolidBrush(activeColor_);
    const int t = activeThickness_;
    const int h = activeArmH_;
    const int v = activeArmV_;
    const int w = window.cx;
    const int b = window.cy;
    const RECT arms[8] = {
        {0, 0, h, t},         {0, 0, t, v},          // top left
        {w - h, 0, w, t},     {w - t, 0, w, v},      // top right
        {0, b - t, h, b},     {0, b - v, t, b},      // bottom left
        {w - h, b - t, w, b}, {w - t, b - v, w, b},  // bottom right
    };
    for (const RECT& r : arms) ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// Draws into the bottom margin, directly under the client area. With a window height of 30, a
// bottom margin of 8, an offset of 2 and a bar height of 4, the strip runs from 22 to 28 and the
// bar from 24 to 28. The edge or border must leave a margin of at least offset plus bar height.
void CQZ_Edit::DrawLevelBar(HDC dc, SIZE window) {
    const int stripWidth = window.cx - nonClientMargins_.left - nonClientMargins_.right;
    if (stripWidth <= 0) return;
    const int top = window.cy - nonClientMargins_.bottom;
    const RECT strip{nonClientMargins_.left, top, nonClientMargins_.left + stripWidth,
                     top + levelOffset_ + levelBarHeight_};
    HBRUSH back = ::CreateSolidBrush(levelBackgroundColor_);
    ::FillRect(dc, &strip, back);
    ::DeleteObject(back);
    const int filled = LevelBarWidth(stripWidth);
    if (filled <= 0 || levelBarHeight_ <= 0) return;
    const RECT bar{strip.left, top + levelOffset_, strip.left + filled, top + levelOffset_ + levelBarHeight_};
    HBRUSH brush = ::CreateSolidBrush(levelBarColor_);
    ::FillRect(dc, &bar, brush);
    ::DeleteObject(brush);
}

// Shrinks the rectangle in turn by the scroll bars, the edge and the owner-drawn border, and
// records what was taken on each side. The margins count from the rectangle as it arrives, and the
// frame, the level bar and the background brush all take their places from them.
void CQZ_Edit::OnNcCalcSize(RECT* rect) {
    const RECT window = *rect;
    LayoutHostScrollBars(scrollBarH_ ? scrollBarH_.get() : nullptr, scrollBarV_ ? scrollBarV_.get() : nullptr, rect);
    rect->left += nonClientEdge_.left;
    rect->top += nonClientEdge_.top;
    rect->right -= nonClientEdge_.right;
    rect->bottom -= nonClientEdge_.bottom;
    if (Has(QZE_BORDER_OWNERDRAWN)) {
        rect->left += borderIndent_.left;
        rect->top += borderIndent_.top;
        rect->right -= borderIndent_.right;
        rect->bottom -= borderIndent_.bottom;
    }
    // A window smaller than its borders would end up with its sides crossed. With 10 taken on both
    // sides of a width of 15, the left side is 10 and the right 5, so the right is set to 10 and
    // the client area is empty.
    rect->right = std::max(rect->left, rect->right);
    rect->bottom = std::max(rect->top, rect->bottom);
    nonClientMargins_ = RECT{rect->left - window.left, rect->top - window.top, window.right - rect->right,
                             window.bottom - rect->bottom};
}

// True means the non-client area is dealt with and the system draws no frame. That includes a
// like-static edit at rest, which paints nothing and so looks borderless; false leaves the
// standard frame to the base class.
bool CQZ_Edit::OnNcPaint() {
    if (!Has(QZE_BORDER_OWNERDRAWN)) {
        if (likeStatic_ && (runtimeFlags_ & QZE_RUNTIME_HAS_EDITFRAME) == 0) return true;
        if (!backgroundPicture_.IsUsable() || AllZero(nonClientMargins_)) return false;
    }
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const SIZE size{Width(window), Height(window)};
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr) return true;
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, nonClientMargins_.left, nonClientMargins_.top, size.cx - nonClientMargins_.right,
                      size.cy - nonClientMargins_.bottom);
    if ((runtimeFlags_ & QZE_RUNTIME_HAS_EDITFRAME) != 0) DrawFrame(CDC::FromHandle(dc), POINT{0, 0}, size);
    if ((runtimeFlags_ & QZE_RUNTIME_HAS_ACTIVEFRAME) != 0) DrawActiveBorder(dc, size);
    if (Has(QZE_LEVELDISPLAY)) DrawLevelBar(dc, size);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(m_hWnd, dc);
    return true;
}

// Asking with create makes the object only; its window comes from CreateScrollBar. The edit owns
// the bar, so the pointer is good until DeleteScrollBars.
CQZ_ScrollBar* CQZ_Edit::GetScrollBar(int direction, bool create) {
    std::unique_ptr<CQZ_ScrollBar>& bar = direction == 1 ? scrollBarV_ : scrollBarH_;
    if (!bar && create) bar = std::make_unique<CQZ_ScrollBar>();
    return bar.get();
}

void CQZ_Edit::CreateScrollBar(int direction, UINT id, uint32_t style, uint32_t exStyle,
                               const QZScrollBarDesign* record) {
    const bool vertical = direction == 1;
    if ((extendedFlags_ & (vertical ? QZE_XFLG_USEQZSCROLLBARV : QZE_XFLG_USEQZSCROLLBARH)) == 0) return;
    if (m_hWnd == nullptr) return;
    HWND parentWindow = ::GetParent(m_hWnd);
    // The bar becomes a child of the edit's parent, beside the edit and not inside it, and learns
    // through SetOwnerWindow which edit it serves.
    CWnd* parent = parentWindow != nullptr ? CWnd::FromHandle(parentWindow) : nullptr;
    if (parent == nullptr) return;
    CQZ_ScrollBar* bar = GetScrollBar(direction, true);
    if (bar->m_hWnd == nullptr) {
        if (record != nullptr) {
            bar->Create(parent, id, record);
        } else {
            RECT window{};
            ::GetWindowRect(m_hWnd, &window);
            ScreenToParentClient(this, &window);
            RECT r = window;
            // Without a design, the bar lies along the right or bottom edge of the edit, as thick
            // as the system's own scroll bars.
            if (vertical) r.left = r.right - ::GetSystemMetrics(SM_CXVSCROLL);
            else r.top = r.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
            const DWORD barStyle = style | WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : 0);
            if (bar->CreateEx(exStyle, "ScrollBar", nullptr, barStyle, r, parent, id))
                bar->Init(QZSB_FLAG_NOINTERNALUPDATE | (vertical ? QZSB_FLAG_VERTICAL : QZSB_FLAG_HORIZONTAL));
        }
    }
    bar->SetOwnerWindow(m_hWnd);
    // Lets OnNcCalcSize make room for the new bar, which it passes to LayoutHostScrollBars.
    RecalcFrame();
}

// Numbered like the Windows constants, as in UpdateScrollBars: 0 horizontal, 1 vertical, 3 both.
// Deleting a bar that does not exist does nothing.
void CQZ_Edit::DeleteScrollBars(int which) {
    if (which == 0 || which == 3) scrollBarH_.reset();
    if (which == 1 || which == 3) scrollBarV_.reset();
}

// The edit keeps its own scroll state, and the custom bars are a copy of it. A bar without a
// window is skipped, and one for which the edit has no scroll information keeps its last state.
void CQZ_Edit::UpdateScrollBars(int which) {
    if (m_hWnd == nullptr) return;
    const auto update = [&](CQZ_ScrollBar* bar, int kind) {
        if (bar == nullptr || bar->m_hWnd == nullptr) return;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        if (!::GetScrollInfo(m_hWnd, kind, &info)) return;
        bar->SetScrollInfo(&info, TRUE);
    };
    if (which == 0 || which == 3) update(scrollBarH_.get(), SB_HORZ);
    if (which == 1 || which == 3) update(scrollBarV_.get(), SB_VERT);
}
