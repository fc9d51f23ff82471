#include "gui/dropdown/drop_down_container.h"

#include <algorithm>

#include "core/log/logger.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/dropdown/drop_down_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

void CQZ_DropDownContainerListenerAccu::NotifyDropDownOpened(CQZ_Sender* sender, int32_t value) {
    NotifyEach(kOpened, [&](CQZ_DropDownContainerListener& l) { l.OnDropDownOpened(sender, value); });
}

bool CQZ_DropDownContainerListenerAccu::NotifyQueryCloseOnCommand(CQZ_Sender* sender, int32_t value) {
    return NotifyAllAgree(kCloseQuery,
                          [&](CQZ_DropDownContainerListener& l) { return l.QueryCloseOnCommand(sender, value); });
}

void CQZ_DropDownContainerListenerAccu::NotifyContentLayout(CQZ_Sender* sender, CQZ_BeautyDialog* content) {
    NotifyEach(kContentLayout, [&](CQZ_DropDownContainerListener& l) { l.OnContentLayout(sender, content); });
}

void CQZ_DropDownContainerListenerAccu::NotifyContentControl(CQZ_Sender* sender, CQZ_BeautyDialog* content,
                                                             int32_t controlId) {
    NotifyEach(kContentControl,
               [&](CQZ_DropDownContainerListener& l) { l.OnContentControl(sender, content, controlId); });
}

RECT PlaceDropDown(const RECT& o, int w, int h, uint32_t placement, int g) {
    switch (placement) {
    case QZDDC_LEFT_TOP:
        return RECT{o.left - g - w, o.top, o.left - g, o.top + h};
    case QZDDC_RIGHT_TOP:
        return RECT{o.right + g, o.top, o.right + g + w, o.top + h};
    case QZDDC_ABOVE_LEFT:
        return RECT{o.left, o.top - g - h, o.left + w, o.top - g};
    case QZDDC_ABOVE_RIGHT:
        return RECT{o.right - w, o.top - g - h, o.right, o.top - g};
    case QZDDC_BELOW_RIGHT:
        return RECT{o.right - w, o.bottom + g, o.right, o.bottom + g + h};
    default:
        return RECT{o.left, o.bottom + g, o.left + w, o.bottom + g + h};
    }
}

CQZ_DropDownContainer::CQZ_DropDownContainer() = default;

CQZ_DropDownContainer::~CQZ_DropDownContainer() {
    for (CQZ_DropDownContainerOpener* opener : registeredWith_) opener->RemoveListener(this);
    registeredWith_.clear();
    opener_ = nullptr;
    if (CQZ_BeautyDialog* content = GetContentDialog()) content->RemoveListenerIfSet(this);
    window_.reset();
    closeCommands_.clear();
    children_.clear();
}

bool CQZ_DropDownContainer::InitFromSetup(const QZDropDownContainerSetup& setup) {
    const bool relayOnly = (setup.flags & QZDDC_RELAY_ONLY) != 0;
    InitContainer(setup.parent, setup.ownerValue, !relayOnly);
    if (setup.listener != nullptr) AddListenerForEvents(setup.listener, 0);
    SetOpener(setup.opener);
    if (!relayOnly) {
        if (setup.content != nullptr) {
            SetContentDialog(setup.content);
        } else {
            LoadContent(setup.layoutFolder.c_str(), setup.layoutFile.c_str(), setup.contentResourceId);
        }
    }
    SetContainerFlags(setup.flags);
    SetPlacement(setup.placement, setup.gap);
    if (window_) window_->SetFadeDuration(setup.fadeTime);
    return true;
}

bool CQZ_DropDownContainer::InitContainer(CWnd* parent, uint32_t ownerValue, bool create) {
    if (parent == nullptr) return false;
    parentWindow_ = parent;
    ownerValue_ = ownerValue;
    if (create) EnsureWindow();
    return true;
}

bool CQZ_DropDownContainer::EnsureWindow() {
    if (!window_) {
        window_ = std::make_unique<CQZ_DropDownDialog>(this, parentWindow_);
        window_->SetFadeFlags(flags_);
    }
    return window_->m_hWnd != nullptr;
}

void CQZ_DropDownContainer::LeaveOpener(CQZ_DropDownContainerOpener* opener) {
    opener->RemoveListener(this);
    std::erase(registeredWith_, opener);
}

bool CQZ_DropDownContainer::SetOpener(CQZ_DropDownContainerOpener* opener) {
    if (opener_ != nullptr) {
        LeaveOpener(opener_);
        opener_ = nullptr;
    }
    if (opener == nullptr) return false;
    opener->AddListenerForEvents(this, 0);
    if (std::find(registeredWith_.begin(), registeredWith_.end(), opener) == registeredWith_.end())
        registeredWith_.push_back(opener);
    opener_ = opener;
    return true;
}

CQZ_DropDownContainerOpener* CQZ_DropDownContainer::DetachOpener() {
    CQZ_DropDownContainerOpener* opener = opener_;
    opener_ = nullptr;
    return opener;
}

void CQZ_DropDownContainer::OnOpenerDestroyed(CQZ_DropDownContainerOpener* opener) {
    std::erase(registeredWith_, opener);
    if (opener_ == opener) opener_ = nullptr;
}

CQZ_BeautyDialog* CQZ_DropDownContainer::GetContentDialog() const {
    return window_ ? window_->GetDialog() : nullptr;
}

void CQZ_DropDownContainer::JoinContent(CQZ_BeautyDialog* content) {
    content->AddListenerForEvents(this, 0);
    content->ModifyDialogFlags(QZBDLG_FLG_NOTIFY_WINDOW_PROC, false);
}

static HWND RootOf(CWnd* window) {
    return window != nullptr && window->m_hWnd != nullptr ? ::GetAncestor(window->m_hWnd, GA_ROOT) : nullptr;
}

bool CQZ_DropDownContainer::SetContentDialog(CQZ_BeautyDialog* dialog) {
    if (dialog == nullptr) return false;
    EnsureWindow();
    window_->SetDialog(dialog);
    JoinContent(dialog);
    window_->FitToDialog(RootOf(parentWindow_));
    return true;
}

bool CQZ_DropDownContainer::LoadContent(const char* folder, const char* file, uint32_t resourceId) {
    if (!EnsureWindow()) return false;
    if (window_->GetDialog() == nullptr) window_->SetDialog(new CQZ_BeautyDialog());
    CQZ_BeautyDialog* content = window_->GetDialog();
    JoinContent(content);  // before the layout is read, so that its notice arrives
    const bool loaded = window_->LoadDialog(folder, file, resourceId);
    if (content->m_hWnd == nullptr) return false;
    content->ModifyDialogFlags(QZBDLG_FLG_NOTIFY_WINDOW_PROC, false);
    NotifyContentControls(content);
    return loaded;
}

void CQZ_DropDownContainer::NotifyContentControls(CQZ_BeautyDialog* content) {
    if (content == nullptr || content->m_hWnd == nullptr) return;
    for (HWND child = ::GetWindow(content->m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        CQZ_Sender sender = Sender();
        NotifyContentControl(&sender, content, ::GetDlgCtrlID(child));
    }
}

void CQZ_DropDownContainer::AddCloseCommand(int32_t controlId, int32_t value, uint16_t code) {
    closeCommands_[controlId] = CloseCommand{value, code};
}

void CQZ_DropDownContainer::SetContainerFlags(uint32_t flags) {
    flags_ = flags;
    if (window_) window_->SetFadeFlags(flags);
}

void CQZ_DropDownContainer::SetPlacement(uint32_t placement, int32_t gap) {
    placement_ = placement;
    gap_ = gap;
}

CQZ_DropDownContainer* CQZ_DropDownContainer::AddChildContainer(std::unique_ptr<CQZ_DropDownContainer> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

bool CQZ_DropDownContainer::ComputeDropDownRect(RECT* rect) {
    CQZ_BeautyDialog* content = GetContentDialog();
    if (rect == nullptr || opener_ == nullptr || content == nullptr || content->m_hWnd == nullptr) return false;
    RECT o{0, 0, 0, 0};
    if (!opener_->GetOpenerRect(&o)) return false;
    RECT c{0, 0, 0, 0};
    ::GetWindowRect(content->m_hWnd, &c);
    *rect = PlaceDropDown(o, c.right - c.left, c.bottom - c.top, placement_, gap_);
    return true;
}

bool CQZ_DropDownContainer::ShowDropDown(bool show) {
    if (!window_ || window_->m_hWnd == nullptr) return false;
    if (!show) {
        window_->ShowWindow(SW_HIDE);
        return true;
    }
    // Without an opener's or a content's rectangle the drop-down has no place.
    const char* missing = nullptr;
    CQZ_BeautyDialog* content = GetContentDialog();
    if (opener_ == nullptr) {
        missing = "it has no opener";
    } else if (content == nullptr || content->m_hWnd == nullptr) {
        missing = "it has no content dialog";
    }
    RECT r{0, 0, 0, 0};
    if (missing == nullptr && !ComputeDropDownRect(&r)) missing = "its opener has no window";
    if (missing != nullptr) {
        TraceLine("Drop-down %p not shown: %s\n", static_cast<void*>(this), missing);
        return false;
    }
    ::SetWindowPos(window_->m_hWnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    window_->ShowWindow(SW_SHOW);
    return true;
}

void CQZ_DropDownContainer::ActivateRootOwner() {
    CQZ_DropDownContainer* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    if (HWND owner = RootOf(root->parentWindow_)) ::SetActiveWindow(owner);
}

void CQZ_DropDownContainer::HideContainerChain(CQZ_DropDownContainer* container, HWND activated) {
    for (CQZ_DropDownContainer* c = container; c != nullptr; c = c->parent_) {
        if (!c->window_ || c->window_->m_hWnd == nullptr) continue;
        if (c->window_->m_hWnd == activated) return;
        c->window_->ShowWindow(SW_HIDE);
    }
}

void CQZ_DropDownContainer::ShowChildContainers(int command) {
    for (const auto& child : children_) {
        if (child->window_ && child->window_->m_hWnd != nullptr) child->window_->ShowWindow(command);
        child->ShowChildContainers(command);
    }
}

bool CQZ_DropDownContainer::IsChildContainerWindow(HWND window) const {
    if (window == nullptr) return false;
    for (const auto& child : children_) {
        if (child->window_ && child->window_->m_hWnd == window) return true;
    }
    return false;
}

void CQZ_DropDownContainer::OnOpenerPressed(CQZ_Sender* /*sender*/, int32_t value) {
    if ((flags_ & QZDDC_OPEN_ON_PRESS) == 0) return;
    const bool shown = ShowDropDown(true);
    // A container without a window relays the press; one that could not place its window stays quiet.
    if (!shown && window_) return;
    CQZ_Sender sender = Sender();
    NotifyDropDownOpened(&sender, value);
}

void CQZ_DropDownContainer::OnOpenerHover(CQZ_Sender* sender, int32_t /*value*/) {
    auto activateParent = [this] {
        if (parent_ != nullptr && parent_->window_ && parent_->window_->m_hWnd != nullptr)
            ::SetActiveWindow(parent_->window_->m_hWnd);
    };
    if (!window_) {
        activateParent();
        return;
    }
    if (sender == nullptr || opener_ == nullptr || sender->owner != static_cast<void*>(opener_)) return;
    if ((flags_ & QZDDC_OPEN_ON_HOVER) == 0 || window_->m_hWnd == nullptr || window_->IsWindowVisible()) return;
    if (parent_ != nullptr) {
        activateParent();
        opener_->SendToOpener(BM_SETCHECK, 1);
    }
    ShowDropDown(true);
}

bool CQZ_DropDownContainer::qzbddWindowProc(CQZ_Sender* /*sender*/, LRESULT* /*result*/, UINT message,
                                            WPARAM wParam, LPARAM /*lParam*/) {
    if (message != WM_COMMAND) return false;
    auto found = closeCommands_.find(static_cast<int32_t>(LOWORD(wParam)));
    if (found == closeCommands_.end() || found->second.code != HIWORD(wParam)) return false;
    CQZ_Sender sender = Sender();
    if (NotifyQueryCloseOnCommand(&sender, found->second.value)) ActivateRootOwner();
    return false;  // the content handles its command as usual
}

void CQZ_DropDownContainer::qzbddDialogSectionRead(CQZ_Sender* /*sender*/, const char* /*dialogName*/,
                                                   void* /*layoutReader*/) {
    CQZ_Sender sender = Sender();
    NotifyContentLayout(&sender, GetContentDialog());
}
