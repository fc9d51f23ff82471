#include "gui/controls/datetime/date_time_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_DateTimeCtrl, CDateTimeCtrl)

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | 0x100;  // SS_NOTIFY
constexpr UINT kFrameChange = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

bool IsZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

bool CQZ_DateTimeCtrlListenerAccu::AskCustomDropDown(CQZ_Sender* sender, CQZ_UniButton* button,
                                                     const QZComboBoxDesign* design) {
    if (asking_ || IsEmpty()) return false;
    asking_ = true;
    const bool answered = NotifyFirstTrue(
        kCustomDropDown, [&](CQZ_DateTimeCtrlListener& l) { return l.OnCustomDropDown(sender, button, design); });
    asking_ = false;
    return answered;
}

bool CQZ_DateTimeCtrlListenerAccu::AskCustomSpin(CQZ_Sender* sender, CQZ_SpinButtonCtrl* spin,
                                                 const QZSpinButtonDesign* design) {
    if (asking_ || IsEmpty()) return false;
    asking_ = true;
    const bool answered = NotifyFirstTrue(
        kCustomSpin, [&](CQZ_DateTimeCtrlListener& l) { return l.OnCustomSpin(sender, spin, design); });
    asking_ = false;
    return answered;
}

CQZ_DateTimeCtrl::CQZ_DateTimeCtrl() { dropDown_.AddListenerForEvents(this, 0); }

CQZ_DateTimeCtrl::~CQZ_DateTimeCtrl() {
    dropDown_.RemoveListenerIfSet(this);
    background_.Free();
    // The picker goes first, its children (the spin and the button) with it.
    if (m_hWnd != nullptr) DestroyWindow();
    if (font_ != nullptr) ::DeleteObject(font_);
}

CQZ_Sender CQZ_DateTimeCtrl::Sender() {
    return CQZ_Sender(this, m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

bool CQZ_DateTimeCtrl::ApplyDateTimeTemplate(CWnd* parent, const QZDateTimeDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return false;
    const uint32_t options = record->options;
    const RECT r{static_cast<int32_t>(record->designer[0]), static_cast<int32_t>(record->designer[1]),
                 static_cast<int32_t>(record->designer[2]), static_cast<int32_t>(record->designer[3])};
    const auto id = static_cast<UINT>(record->designer[5]);
    if ((options & QZDTC_OPTION_CREATE) != 0 && m_hWnd == nullptr) {
        if (!CreateEx(record->unset[1], DATETIMEPICK_CLASS, "", record->unset[0], r.left, r.top, r.right - r.left,
                      r.bottom - r.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return false;
    }
    if ((options & QZDTC_OPTION_SUBCLASS) != 0 && m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || !SubclassWindow(item)) return false;
    }
    if (m_hWnd == nullptr) return false;
    if ((options & QZDTC_OPTION_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((options & QZDTC_OPTION_NONCLIENTEDGE) != 0) SetNonClientMargins(record->nonClientEdge);
    if ((options & QZDTC_OPTION_INIT) != 0) SetCustomFlags(record->flags, record->dropdown, record->spin);
    if ((options & QZDTC_OPTION_SETFONT) != 0) SetDateTimeFont(record->font, false);
    if ((options & QZDTC_OPTION_BACKGROUND) != 0 && record->background != nullptr)
        SetBackground(record->background, record->backgroundPlacement);
    return true;
}

bool CQZ_DateTimeCtrl::SetCustomFlags(uint32_t flags, const QZComboBoxDesign* buttonTemplate,
                                      const QZSpinButtonDesign* spinTemplate) {
    customFlags_ = flags;
    if ((flags & QZDTC_FLAG_CUSTOMDROPDOWN) != 0) CreateCustomDropDown(buttonTemplate);
    if ((flags & QZDTC_FLAG_CUSTOMSPIN) != 0) AttachCustomSpin(spinTemplate);
    return true;
}

void CQZ_DateTimeCtrl::CreateCustomDropDown(const QZComboBoxDesign* buttonTemplate) {
    if (m_hWnd == nullptr) return;
    if (dropDown_.m_hWnd == nullptr) {
        RECT c{};
        ::GetClientRect(m_hWnd, &c);
        const int width = ::GetSystemMetrics(SM_CXVSCROLL);
        const DWORD style = kButtonStyle | (::IsWindowEnabled(m_hWnd) ? 0 : WS_DISABLED);
        if (!dropDown_.CreateEx(0, "Static", "", style, c.right - width, c.top, width, c.bottom - c.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kDateTimeDropDownId))))
            return;  // the picker's own arrow stays
        dropDown_.SetId(kDateTimeDropDownId);
    }
    CQZ_Sender sender = Sender();
    if (!AskCustomDropDown(&sender, &dropDown_, buttonTemplate) && buttonTemplate != nullptr) {
        // The drop button of a combo box template: its pictures at its button placement.
        const QZComboBoxDesign& d = *buttonTemplate;
        CQZ_DIB* disabled = d.disabled != nullptr ? d.disabled : d.standard;
        if (d.standard != nullptr && d.pressed != nullptr)
            dropDown_.Init(kDateTimeDropDownId, d.standard, d.pressed, "", d.buttonFlags, d.standard, d.standard,
                           disabled, &d.buttonPlacement, d.buttonXFlags, true);
    }
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, ::GetWindowLongPtr(m_hWnd, GWL_STYLE) | WS_CLIPCHILDREN);
}

void CQZ_DateTimeCtrl::AttachCustomSpin(const QZSpinButtonDesign* spinTemplate) {
    if (m_hWnd == nullptr) return;
    if (spin_.m_hWnd == nullptr) {
        // The picker's up-down is its first child of its own (the drop-down
        // button, made before, is passed over).
        HWND child = ::GetWindow(m_hWnd, GW_CHILD);
        while (child != nullptr && child == dropDown_.m_hWnd) child = ::GetWindow(child, GW_HWNDNEXT);
        if (child == nullptr || !spin_.SubclassWindow(child)) return;  // the picker's own stays
    }
    CQZ_Sender sender = Sender();
    if (!AskCustomSpin(&sender, &spin_, spinTemplate) && spinTemplate != nullptr) {
        // The window is there and the picker places it: the template skins it.
        QZSpinButtonDesign design = *spinTemplate;
        design.options &= ~(QZSP_OPT_CREATE | QZSP_OPT_SUBCLASS | QZSP_OPT_MOVEWINDOW);
        CWnd* owner = CWnd::FromHandle(::GetParent(spin_.m_hWnd));
        spin_.ApplyTemplate(owner, static_cast<UINT>(::GetDlgCtrlID(spin_.m_hWnd)), &design);
    }
}

void CQZ_DateTimeCtrl::SetDateTimeFont(const LOGFONT& font, bool redraw) {
    HFONT made = ::CreateFontIndirect(&font);
    if (made == nullptr) return;
    HFONT old = font_;
    font_ = made;
    if (m_hWnd != nullptr) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_), redraw ? TRUE : FALSE);
    if (old != nullptr) ::DeleteObject(old);
}

bool CQZ_DateTimeCtrl::SetBackground(const CQZ_DIBBase* image, const QZBitmapPlacement& placement) {
    if (image == nullptr || !image->IsUsable()) return false;
    placement_ = placement;
    RECT source = placement.source;
    if (IsZero(source)) source = RECT{0, 0, image->GetWidth(), std::abs(image->GetHeight())};
    if (!background_.CopyFrom(*image, &source)) return false;
    // The stored image is the whole of what the placement draws.
    placement_.source = RECT{0, 0, 0, 0};
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

RECT CQZ_DateTimeCtrl::SetNonClientMargins(const RECT& margins) {
    const RECT old = margins_;
    margins_ = margins;
    if (m_hWnd == nullptr) return old;
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, exStyle & ~WS_EX_CLIENTEDGE);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kFrameChange);
    } else if (!Same(old, margins)) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kFrameChange);
    }
    return old;
}

bool CQZ_DateTimeCtrl::HasMargins() const { return !IsZero(margins_); }

void CQZ_DateTimeCtrl::OnUniButtonDown(CQZ_Sender*, UINT flags, POINT* point) {
    ForwardFromButton(WM_LBUTTONDOWN, flags, point);
}

void CQZ_DateTimeCtrl::OnUniButtonUp(CQZ_Sender*, UINT flags, POINT* point) {
    ForwardFromButton(WM_LBUTTONUP, flags, point);
}

void CQZ_DateTimeCtrl::ForwardFromButton(UINT message, UINT flags, const POINT* point) {
    if (m_hWnd == nullptr || dropDown_.m_hWnd == nullptr) return;
    POINT p = point != nullptr ? *point : POINT{0, 0};
    ::MapWindowPoints(dropDown_.m_hWnd, m_hWnd, &p, 1);
    SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

bool CQZ_DateTimeCtrl::EraseWithImage(HDC dc) {
    if (!background_.IsUsable() || dc == nullptr) return false;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    // The image without the strips the border takes.
    QZBitmapPlacement inside = placement_;
    inside.source = RECT{margins_.left, margins_.top, background_.GetWidth() - margins_.right,
                         std::abs(background_.GetHeight()) - margins_.bottom};
    if (inside.source.right <= inside.source.left || inside.source.bottom <= inside.source.top) return false;
    DrawPlaced(background_, CDC::FromHandle(dc), c, inside);
    return true;
}

void CQZ_DateTimeCtrl::PaintFrame() {
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr) return;
    RECT w{}, c{};
    ::GetWindowRect(m_hWnd, &w);
    ::GetClientRect(m_hWnd, &c);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&c), 2);
    const RECT whole{0, 0, w.right - w.left, w.bottom - w.top};
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, c.left - w.left, c.top - w.top, c.right - w.left, c.bottom - w.top);
    DrawPlaced(background_, CDC::FromHandle(dc), whole, placement_);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CQZ_DateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ENABLE: {
            const LRESULT answer = CDateTimeCtrl::WindowProc(message, wParam, lParam);
            if ((customFlags_ & QZDTC_FLAG_CUSTOMDROPDOWN) != 0 && dropDown_.m_hWnd != nullptr)
                ::EnableWindow(dropDown_.m_hWnd, wParam != 0);
            return answer;
        }
        case WM_ERASEBKGND:
            if (EraseWithImage(reinterpret_cast<HDC>(wParam))) return 1;
            break;
        case WM_NCCALCSIZE:
            if (HasMargins() && lParam != 0) {
                RECT* r = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                      : reinterpret_cast<RECT*>(lParam);
                r->left += margins_.left;
                r->top += margins_.top;
                r->right = std::max(r->left, r->right - margins_.right);
                r->bottom = std::max(r->top, r->bottom - margins_.bottom);
            }
            break;
        case WM_NCPAINT: {
            // The default frame first: it fills every non-client band, and
            // the image's border goes over it.
            const LRESULT answer = CDateTimeCtrl::WindowProc(message, wParam, lParam);
            if (background_.IsUsable() && HasMargins()) PaintFrame();
            return answer;
        }
        default: break;
    }
    return CDateTimeCtrl::WindowProc(message, wParam, lParam);
}
