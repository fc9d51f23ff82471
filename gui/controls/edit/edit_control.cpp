#include "gui/controls/edit/edit_control.h"

#include <locale.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_Edit, CEdit)

namespace {

// The C locale for numbers, made once.
locale_t CLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : previous_(::uselocale(CLocale())) {}
    ~CLocaleScope() { ::uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

constexpr size_t kFormatField = 512;

}  // namespace

bool ParseEditNumber(const char* text, double* value) {
    if (text == nullptr) return false;
    CLocaleScope scope;
    double v = 0.0;
    if (std::sscanf(text, "%lf", &v) != 1) return false;
    *value = v;
    return true;
}

bool IsValidEditFormat(const char* format) {
    if (format == nullptr) return false;
    const size_t length = std::strlen(format);
    if (length >= kFormatField) return false;
    int conversions = 0;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < length && format[i] == '%') continue;
        while (i < length && std::strchr("-+ #0", format[i]) != nullptr) ++i;
        while (i < length && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        if (i < length && format[i] == '.') {
            ++i;
            while (i < length && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        }
        if (i < length && format[i] == 'l') ++i;
        if (i >= length || std::strchr("eEfFgG", format[i]) == nullptr) return false;
        ++conversions;
    }
    return conversions == 1;
}

CQZ_Edit::CQZ_Edit(CQZ_Static* unitStatic, uint32_t flags, uint32_t extendedFlags)
    : flags_(flags), extendedFlags_(extendedFlags), unitStatic_(unitStatic) {}

CQZ_Edit::~CQZ_Edit() {
    KillUpdateTimer();
    if (m_hWnd != nullptr) DestroyWindow();
}

int CQZ_Edit::Create(CWnd* parent, UINT id, const QZEditDesign* design) {
    if (parent == nullptr || parent->m_hWnd == nullptr || design == nullptr) return 0;
    const QZEditDesign& d = *design;
    const uint32_t o = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZE_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZE_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr || !CEdit::Create(d.designer[0], rect, parent, id)) return 0;
    }
    if (m_hWnd == nullptr) return 0;
    if ((o & QZE_OPT_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((o & QZE_OPT_INIT) != 0)
        Init(d.step, d.maximum, d.minimum, d.flags, d.fontObject, d.extendedFlags);
    if ((o & QZE_OPT_INITFLAGS) != 0) SetFlags(d.flags, d.extendedFlags);
    if ((o & QZE_OPT_FORMATSTRING) != 0) {
        const size_t n = ::strnlen(d.text, sizeof d.text);
        // A format that fills the whole field has no end and is refused.
        if (n < sizeof d.text) SetFormat(d.text);
    }
    return 1;
}

void CQZ_Edit::Init(float step, float maximum, float minimum, uint32_t flags, HFONT font, uint32_t extendedFlags) {
    SetFlags(flags, extendedFlags);
    step_ = step;
    maximum_ = maximum;
    minimum_ = minimum;
    if (font != nullptr && m_hWnd != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void CQZ_Edit::SetFlags(uint32_t flags, uint32_t extendedFlags) {
    flags_ = (extendedFlags & QZE_XFLG_COMBINEFLAGS) != 0 ? (flags_ | flags) : flags;
    extendedFlags_ = extendedFlags;
    dragging_ = false;
    if (Has(QZE_DONT_SHOW_UNIT_BITMAP)) unitBitmapWidth_ = 0;
    if (Has(QZE_RADIX_HZ)) radix_ = 0;
    if (Has(QZE_RADIX_MS)) radix_ = 1;
    if (Has(QZE_LIKE_STATIC)) likeStatic_ = true;
    if (Has(QZE_DONT_HANDLE_UP_DOWN)) keyMask_ &= ~0x30u;
}

double CQZ_Edit::GetStep() const {
    if (KeyHeld(VK_CONTROL)) return GetCoarseStep();
    if (KeyHeld(VK_SHIFT) && !Has(QZE_DONT_HANDLE_SHIFT)) return GetFineStep();
    return step_;
}

bool CQZ_Edit::SetFormat(const char* format) {
    if (!IsValidEditFormat(format)) return false;
    format_ = format;
    return true;
}

std::string CQZ_Edit::FormatValue(double value) const {
    CLocaleScope scope;
    char buffer[kFormatField + 64];
    // format_ holds one checked floating conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buffer, sizeof buffer, format_.c_str(), value);
#pragma GCC diagnostic pop
    if (n < 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

double CQZ_Edit::Clamp(double v) const {
    double r = v;
    if (MinimumInForce() && v < minimum_) r = minimum_;
    if (MaximumInForce() && !(v < maximum_)) r = maximum_;
    return r;
}

double CQZ_Edit::Bounded(double v) const {
    if (MinimumInForce() && v < minimum_) v = minimum_;
    if (MaximumInForce() && v > maximum_) v = maximum_;
    return v;
}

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

double CQZ_Edit::GetValue() {
    const std::string text = WindowText();
    if (!placeholder_.empty() && text == placeholder_) return value_;
    double v = value_;
    if (!ParseEditNumber(text.c_str(), &v)) v = value_;
    return Clamp(v);
}

void CQZ_Edit::CommitValue() {
    const std::string text = WindowText();
    if (!placeholder_.empty() && text == placeholder_) return;
    double parsed = value_;
    const bool ok = ParseEditNumber(text.c_str(), &parsed);
    if (!ok) parsed = value_;
    const double v = Clamp(parsed);
    if (v != value_) {
        value_ = v;
        if (!Has(QZE_HIGH_PRECISION) || !ok || v != parsed) SetText(FormatValue(v).c_str());
    } else if (Has(QZE_HIGH_PRECISION)) {
        if (!ok || v != parsed) SetText(FormatValue(v).c_str());
    }
}

std::string CQZ_Edit::IncrementText(const std::string& text, int mode) {
    double v = 0.0;
    if (!ParseEditNumber(text.c_str(), &v)) v = 0.0;
    v = Bounded(v);
    v += mode == 0x10 ? GetCoarseStep() : GetStep();
    if (MaximumInForce() && !(v < maximum_)) v = maximum_;
    value_ = v;
    return FormatValue(v);
}

std::string CQZ_Edit::DecrementText(const std::string& text, int mode) {
    double v = 0.0;
    if (!ParseEditNumber(text.c_str(), &v)) v = 0.0;
    v = Bounded(v);
    v -= mode == 0x10 ? GetCoarseStep() : GetStep();
    if (MinimumInForce() && !(v > minimum_)) v = minimum_;
    value_ = v;
    return FormatValue(v);
}

std::string CQZ_Edit::DragValue(const std::string& dragText, int mouseY) {
    double v = value_;
    if (ParseEditNumber(dragText.c_str(), &v)) v = Bounded(v);
    else v = value_;
    const int steps = (dragStart_.y - mouseY) / 10;
    value_ = Clamp(v + GetStep() * steps);
    return FormatValue(value_);
}

void CQZ_Edit::SetText(const char* text) {
    if (m_hWnd != nullptr) ::SetWindowText(m_hWnd, text != nullptr ? text : "");
}

CString CQZ_Edit::GetText() const { return CString(WindowText()); }

std::string CQZ_Edit::WindowText() const {
    if (m_hWnd == nullptr) return std::string();
    const int length = ::GetWindowTextLength(m_hWnd);
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    ::GetWindowText(m_hWnd, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

void CQZ_Edit::SetCursors(int plain, int control, int shift) {
    cursors_[0] = plain;
    cursors_[1] = control;
    cursors_[2] = shift;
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

void CQZ_Edit::KillUpdateTimer() {
    if (updateTimer_ != 0 && m_hWnd != nullptr) ::KillTimer(m_hWnd, kEditUpdateTimer);
    updateTimer_ = 0;
}

void CQZ_Edit::RequestNotify() {
    if (Has(QZE_USE_TIMER_FOR_UPDATES) && m_hWnd != nullptr) {
        KillUpdateTimer();
        updateTimer_ = ::SetTimer(m_hWnd, kEditUpdateTimer, kEditUpdateDelayMs, nullptr);
        return;
    }
    NotifyChange();
}

void CQZ_Edit::NotifyChange() {
    const uint32_t flags = flags_;
    CQZ_Sender sender = Sender();
    Tell(CQZ_EditListener::kChange, [&](CQZ_EditListener& l) { l.OnEditChange(&sender); });
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd) || (flags & QZE_DISABLE_MESSAGES) != 0) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    const int id = ::GetDlgCtrlID(m_hWnd);
    sendingChange_ = true;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    if ((flags & QZE_SEND_KILLFOCUS_ON_CHANGE) != 0 && ::IsWindow(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(m_hWnd));
    sendingChange_ = false;
}

BOOL CQZ_Edit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) {
        // The change this edit announces itself was told to the listeners already.
        if (!sendingChange_) {
            CQZ_Sender sender = Sender();
            Tell(CQZ_EditListener::kChange, [&](CQZ_EditListener& l) { l.OnEditChange(&sender); });
        }
        if (!sendingChange_ && Has(QZE_DISABLE_MESSAGES)) {
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

bool CQZ_Edit::HandleKey(UINT key) {
    keyText_ = WindowText();
    const auto masked = [&](uint32_t bit) { return (keyMask_ & bit) != 0; };
    switch (key) {
    case VK_RETURN:
        if (!masked(0x1)) return false;
        if (IsNumeric()) CommitValue();
        flags_ |= QZE_ENTER_PRESSED;
        lastChangeReason = kEditReasonEnter;
        if (!Has(QZE_NOTIFY_ENTER)) return false;
        KillUpdateTimer();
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

BOOL CQZ_Edit::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->hwnd == m_hWnd && KeyHandlerActive()) {
        if (msg->message == WM_KEYDOWN) {
            lastChangeReason = kEditReasonTyping;
            if (HandleKey(static_cast<UINT>(msg->wParam))) return TRUE;
        } else if (msg->message == WM_CHAR && msg->wParam != '\r' && msg->wParam != '\t') {
            lastChangeReason = kEditReasonTyping;
            if (IsNumeric() && msg->wParam == ',') msg->wParam = '.';
        }
    }
    return CEdit::PreTranslateMessage(msg);
}

void CQZ_Edit::OnSetFocus() {
    CQZ_Sender sender = Sender();
    Tell(CQZ_EditListener::kSetFocus, [&](CQZ_EditListener& l) { l.OnEditSetFocus(&sender); });
    focused_ = true;
    runtimeFlags_ |= QZE_RUNTIME_MOUSE_ON_EDIT;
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

void CQZ_Edit::OnKillFocus() {
    focused_ = false;
    runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_ON_EDIT;
    if (IsNumeric()) {
        CommitValue();
        SendMessage(EM_SETSEL, 0, 0);
        SendMessage(EM_SCROLLCARET);
    }
    CQZ_Sender sender = Sender();
    if (IsNumeric()) {
        Tell(CQZ_EditListener::kValueSet, [&](CQZ_EditListener& l) { l.OnEditValueSet(&sender); });
        RequestNotify();
    }
    Tell(CQZ_EditListener::kKillFocus, [&](CQZ_EditListener& l) { l.OnEditKillFocus(&sender); });
}

void CQZ_Edit::OnLButtonDown(POINT point) {
    if ((::GetWindowLongPtr(m_hWnd, GWL_STYLE) & ES_READONLY) != 0) return;
    if ((extendedFlags_ & QZE_XFLG_SELECTALLONFOCUS) == 0) ::SetCapture(m_hWnd);
    dragging_ = true;
    focused_ = true;
    dragStart_ = dragPoint_ = point;
    runtimeFlags_ |= QZE_RUNTIME_MOUSE_SELECT;
    dragText_ = WindowText();
    if (IsNumeric() && dragText_ == placeholder_ && !placeholder_.empty()) {
        CLocaleScope scope;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%f", value_);
        dragText_ = buffer;
    }
    OnSetCursor();
}

void CQZ_Edit::OnMouseMove(POINT point) {
    if (!dragging_ || !focused_) return;
    dragPoint_ = point;
    if (!IsNumeric()) return;
    const std::string text = DragValue(dragText_, point.y);
    if (text == WindowText()) return;
    lastChangeReason = kEditReasonDrag;
    runtimeFlags_ &= ~QZE_RUNTIME_MOUSE_SELECT;
    SetText(text.c_str());
    RequestNotify();
}

void CQZ_Edit::OnLButtonUp() {
    lastChangeReason = 0;
    if (dragging_) {
        if ((extendedFlags_ & QZE_XFLG_SELECTALLONFOCUS) == 0 && ::GetCapture() == m_hWnd) ::ReleaseCapture();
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
    return true;
}

void CQZ_Edit::StepByWheel(int delta) {
    const std::string text = WindowText();
    if (delta > 0) SetText(IncrementText(text, 8).c_str());
    else if (delta < 0) SetText(DecrementText(text, 8).c_str());
    lastChangeReason = kEditReasonWheel;
    RequestNotify();
}

LRESULT CQZ_Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_DESTROY: {
        KillUpdateTimer();
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        CQZ_Sender sender = Sender();
        Tell(CQZ_EditListener::kDestroy, [&](CQZ_EditListener& l) { l.OnEditDestroy(&sender); });
        return r;
    }
    case WM_CHAR:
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
        OnKillFocus();
        if (Has(QZE_FLG_TEMPEDIT)) {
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
        if (::GetFocus() == m_hWnd) return 1;
        ::SetFocus(m_hWnd);
        StepByWheel(static_cast<int16_t>(static_cast<uint16_t>(wParam)));
        return 1;
    case WM_SETTEXT: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        if (IsNumeric()) {
            CQZ_Sender sender = Sender();
            Tell(CQZ_EditListener::kValueSet, [&](CQZ_EditListener& l) { l.OnEditValueSet(&sender); });
        }
        return r;
    }
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

LRESULT CQZ_Edit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && IsNumeric() && (extendedFlags_ & QZE_XFLG_FORMATSETTEXT) != 0 && lParam != 0) {
        const char* text = reinterpret_cast<const char*>(lParam);
        double v = 0.0;
        if (::strnlen(text, kFormatField) < kFormatField && ParseEditNumber(text, &v)) {
            const std::string formatted = FormatValue(v);
            return CEdit::DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(formatted.c_str()));
        }
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}
