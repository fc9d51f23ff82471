#include "gui/dropdown/drop_down_dialog.h"

#include "gui/dialogs/beauty_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

CQZ_DropDownDialog::CQZ_DropDownDialog(CQZ_DropDownContainer* container, CWnd* owner)
    : CQZ_ConstantAlphaWindow(owner), container_(container), timer_(std::make_unique<CQZHighPerformanceTimer>()) {
    // Hidden until the container shows it.
    if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

CQZ_DropDownDialog::~CQZ_DropDownDialog() {
    DestroyDialog();
    if (m_hWnd != nullptr) ::KillTimer(m_hWnd, kDropDownFadeTimer);
    timer_.reset();
}

HWND CQZ_DropDownDialog::Owner() const {
    return m_hWnd != nullptr ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
}

void CQZ_DropDownDialog::DestroyDialog() {
    if (dialog_ == nullptr) return;
    CQZ_BeautyDialog* dialog = dialog_;
    dialog_ = nullptr;
    if (dialog->m_hWnd != nullptr) dialog->DestroyWindow();
    delete dialog;
}

// A dialog window lives inside this one, at its top-left corner.
static void AdoptAsChild(HWND popup, HWND dialog) {
    if (popup == nullptr || dialog == nullptr) return;
    intptr_t style = ::GetWindowLongPtr(dialog, GWL_STYLE);
    ::SetWindowLongPtr(dialog, GWL_STYLE, (style & ~static_cast<intptr_t>(WS_POPUP)) | WS_CHILD);
    ::SetParent(dialog, popup);
    ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CQZ_DropDownDialog::SetDialog(CQZ_BeautyDialog* dialog) {
    if (dialog == nullptr) return;
    if (dialog_ != dialog) DestroyDialog();
    dialog_ = dialog;
    AdoptAsChild(m_hWnd, dialog_->m_hWnd);
}

void CQZ_DropDownDialog::FitToDialog(HWND after) {
    if (m_hWnd == nullptr || dialog_ == nullptr || dialog_->m_hWnd == nullptr) return;
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(dialog_->m_hWnd, &r);
    UINT flags = SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW;
    if (after == nullptr) flags |= SWP_NOZORDER;
    ::SetWindowPos(m_hWnd, after, 0, 0, r.right - r.left, r.bottom - r.top, flags);
}

bool CQZ_DropDownDialog::LoadDialog(const char* folder, const char* file, uint32_t templateId) {
    if (m_hWnd == nullptr) return false;
    if (dialog_ == nullptr) dialog_ = new CQZ_BeautyDialog();
    if (dialog_->m_hWnd == nullptr) {
        if (!dialog_->Create(templateId, this)) return false;
        AdoptAsChild(m_hWnd, dialog_->m_hWnd);
    }
    if (!dialog_->LoadLayout(folder != nullptr ? folder : "", file != nullptr ? file : "", dialog_)) return false;
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(dialog_->m_hWnd, &r);
    const HWND owner = Owner();
    ::SetWindowPos(m_hWnd, owner, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | SWP_HIDEWINDOW | (owner == nullptr ? SWP_NOZORDER : 0));
    return true;
}

void CQZ_DropDownDialog::OnShowWindow(bool shown) {
    if (!shown) {
        ::KillTimer(m_hWnd, kDropDownFadeTimer);
        return;
    }
    if ((fadeFlags_ & QZDDC_FADE_IN) != 0) {
        // Without a counter frequency or a duration there is nothing to time
        // the fade by: the window shows at its final alpha at once.
        const bool timed = timer_->SecondsPerTick() > 0.0 && fadeDuration_ != 0;
        SetAlphaAndColorKey(timed ? 0 : 255, kDropDownColorKey);
    } else if ((fadeFlags_ & QZDDC_OPAQUE) != 0) {
        SetAlphaAndColorKey(255, kDropDownColorKey);
    }
    ::SetTimer(m_hWnd, kDropDownFadeTimer, kDropDownFadeStepMs, nullptr);
    timer_->Restart();
}

void CQZ_DropDownDialog::OnFadeTimer() {
    if ((fadeFlags_ & QZDDC_FADE_IN) == 0 || fadeDuration_ == 0) return;
    const int alpha = GetAlpha() & 0xFF;
    if (alpha > 250) return;
    // 255 per FadeDuration, whatever the timer's real period. The small
    // allowance keeps a step of exactly n from being cut to n - 1 by rounding.
    const double step = timer_->Lap() * (255.0 / fadeDuration_) * 1000.0;
    const double raised = step + alpha + 1e-6;
    propAlpha.Set(static_cast<int16_t>(raised >= 255.0 ? 255 : static_cast<int>(raised)));
}

void CQZ_DropDownDialog::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc != nullptr) {
        RECT r{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &r);
        CDC::FromHandle(dc)->FillSolidRect(&r, GetColorKey());
    }
    ::EndPaint(m_hWnd, &paint);
}

void CQZ_DropDownDialog::OnActivate(UINT state, HWND other) {
    if (container_ == nullptr) return;
    const HWND owner = Owner();
    if (state != WA_INACTIVE) {
        container_->ShowChildContainers(SW_HIDE);
        // The owner lost the activation to this popup: its caption stays drawn active.
        if (state == WA_ACTIVE && owner != nullptr) ::SendMessage(owner, WM_NCACTIVATE, TRUE, -1);
        return;
    }
    if (container_->IsChildContainerWindow(other)) return;
    ShowWindow(SW_HIDE);
    if (CQZ_DropDownContainerOpener* opener = container_->GetOpener()) opener->SendToOpener(BM_SETCHECK, 0);
    CQZ_DropDownContainer::HideContainerChain(container_->GetParentContainer(), other);
    // A window outside the owner and its drop-downs took the activation: the
    // caption kept active for this popup goes inactive.
    auto* otherDropDown = dynamic_cast<CQZ_DropDownDialog*>(CWnd::FromHandlePermanent(other));
    const bool ownersOwn = other == owner || (otherDropDown != nullptr && otherDropDown->Owner() == owner);
    if (owner != nullptr && !ownersOwn) ::SendMessage(owner, WM_NCACTIVATE, FALSE, 0);
}

LRESULT CQZ_DropDownDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE: {
        const LRESULT result = CQZ_ConstantAlphaWindow::WindowProc(message, wParam, lParam);
        OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return result;
    }
    case WM_SHOWWINDOW:
        OnShowWindow(wParam != 0);
        break;
    case WM_TIMER:
        if (wParam == kDropDownFadeTimer) {
            CQZ_ConstantAlphaWindow::WindowProc(message, wParam, lParam);
            OnFadeTimer();
            return 0;
        }
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        break;
    }
    return CQZ_ConstantAlphaWindow::WindowProc(message, wParam, lParam);
}
