#include "gui/dropdown/drop_down_dialog.h"

#include "gui/dialogs/beauty_dialog.h"
#include "gui/dropdown/drop_down_container.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window_tree.h"

CQZ_DropDownDialog::CQZ_DropDownDialog(CQZ_DropDownContainer* container, CWnd* parent) : container_(container) {
    HWND owner = nullptr;
    if (parent != nullptr && parent->m_hWnd != nullptr) owner = ::GetAncestor(parent->m_hWnd, GA_ROOT);
    CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, owner, nullptr);
    if (m_hWnd != nullptr) ::SetLayeredWindowAttributes(m_hWnd, 0, alpha_, LWA_ALPHA);
}

CQZ_DropDownDialog::~CQZ_DropDownDialog() {
    DestroyContent();
    if (m_hWnd != nullptr) DestroyWindow();
}

HWND CQZ_DropDownDialog::Owner() const {
    return m_hWnd != nullptr ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
}

void CQZ_DropDownDialog::DestroyContent() {
    if (content_ == nullptr) return;
    CQZ_BeautyDialog* content = content_;
    content_ = nullptr;
    if (content->m_hWnd != nullptr) content->DestroyWindow();
    delete content;
}

// A content window lives inside this one, at its top-left corner.
static void AdoptAsChild(HWND popup, HWND content) {
    if (popup == nullptr || content == nullptr) return;
    intptr_t style = ::GetWindowLongPtr(content, GWL_STYLE);
    ::SetWindowLongPtr(content, GWL_STYLE, (style & ~static_cast<intptr_t>(WS_POPUP)) | WS_CHILD);
    ::SetParent(content, popup);
    ::SetWindowPos(content, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CQZ_DropDownDialog::SetContent(CQZ_BeautyDialog* dialog) {
    if (dialog == nullptr) return;
    if (content_ != dialog) DestroyContent();
    content_ = dialog;
    AdoptAsChild(m_hWnd, content_->m_hWnd);
}

void CQZ_DropDownDialog::FitToContent(HWND after) {
    if (m_hWnd == nullptr || content_ == nullptr || content_->m_hWnd == nullptr) return;
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(content_->m_hWnd, &r);
    UINT flags = SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW;
    if (after == nullptr) flags |= SWP_NOZORDER;
    ::SetWindowPos(m_hWnd, after, 0, 0, r.right - r.left, r.bottom - r.top, flags);
}

bool CQZ_DropDownDialog::LoadContent(const char* folder, const char* file, uint32_t resourceId) {
    if (m_hWnd == nullptr) return false;
    if (content_ == nullptr) content_ = new CQZ_BeautyDialog();
    if (content_->m_hWnd == nullptr) {
        if (!content_->Create(resourceId, this)) return false;
        AdoptAsChild(m_hWnd, content_->m_hWnd);
    }
    const bool loaded = content_->LoadLayout(folder != nullptr ? folder : "", file != nullptr ? file : "", content_);
    FitToContent(nullptr);
    return loaded;
}

void CQZ_DropDownDialog::SetAlphaNow(uint8_t alpha) {
    alpha_ = alpha;
    if (m_hWnd != nullptr) ::SetLayeredWindowAttributes(m_hWnd, 0, alpha_, LWA_ALPHA);
}

void CQZ_DropDownDialog::OnShown() {
    if ((flags_ & QZDDC_FADE_IN) != 0 && fadeTime_ != 0) {
        SetAlphaNow(0);
        fadeStart_ = plat::clock::TickCount();
        ::SetTimer(m_hWnd, kDropDownFadeTimer, kDropDownFadeStepMs, nullptr);
    } else {
        SetAlphaNow(255);
    }
}

void CQZ_DropDownDialog::OnFadeTick() {
    const DWORD elapsed = plat::clock::TickCount() - fadeStart_;
    if (elapsed >= fadeTime_) {
        ::KillTimer(m_hWnd, kDropDownFadeTimer);
        SetAlphaNow(255);
        return;
    }
    SetAlphaNow(static_cast<uint8_t>(255u * elapsed / fadeTime_));
}

void CQZ_DropDownDialog::OnActivated(bool active, HWND other) {
    HWND owner = Owner();
    if (active) {
        if (container_ != nullptr) container_->ShowChildContainers(SW_HIDE);
        // The owner lost the activation to this popup: its caption stays drawn active.
        if (owner != nullptr) ::SendMessage(owner, WM_NCACTIVATE, TRUE, 0);
        return;
    }
    if (container_ != nullptr && container_->IsChildContainerWindow(other)) return;
    ::KillTimer(m_hWnd, kDropDownFadeTimer);
    ShowWindow(SW_HIDE);
    if (container_ != nullptr) {
        if (CQZ_DropDownContainerOpener* opener = container_->GetOpener()) opener->SendToOpener(BM_SETCHECK, 0);
        CQZ_DropDownContainer::HideContainerChain(container_->GetParentContainer(), other);
    }
    // Another drop-down of the same owner keeps the owner's caption active.
    auto* otherDropDown = dynamic_cast<CQZ_DropDownDialog*>(CWnd::FromHandlePermanent(other));
    const bool ownersOwn = other == owner || (otherDropDown != nullptr && otherDropDown->Owner() == owner);
    if (owner != nullptr && !ownersOwn) ::SendMessage(owner, WM_NCACTIVATE, FALSE, 0);
}

LRESULT CQZ_DropDownDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        OnActivated(LOWORD(wParam) != WA_INACTIVE, reinterpret_cast<HWND>(lParam));
        break;
    case WM_SHOWWINDOW:
        if (wParam != 0) OnShown();
        break;
    case WM_TIMER:
        if (wParam == kDropDownFadeTimer) {
            OnFadeTick();
            return 0;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
