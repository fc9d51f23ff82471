// The list box window, its view and items, the selection operations and the
// table of the control's notifications.
#include "gui/treelist/treelist_listbox.h"

#include <algorithm>
#include <cstdio>

#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

IMPLEMENT_DYNCREATE(CQZ_QZTLCBaseListbox, CWnd)

bool CQZ_QZTLCBaseListbox::pressedOutsideItem_ = false;

CQZ_QZTLCBaseListbox::CQZ_QZTLCBaseListbox() { SetViewItemMessage(kListboxItemMessage); }

CQZ_QZTLCBaseListbox::~CQZ_QZTLCBaseListbox() {
    if (m_hWnd != nullptr) DestroyWindow();
    if (view_ != nullptr) {
        DeleteAllItems();
        view_->SetColumnDrawer(nullptr);  // a view that outlives the list box draws its cells itself
    }
    view_ = nullptr;
    columnMenu_.reset();
    ownedView_.reset();
    if (container_ != nullptr) {
        while (container_->Release() > 0) {
        }
        container_ = nullptr;
    }
}

int CQZ_QZTLCBaseListbox::Create(CWnd* parent, UINT controlId, int left, int top, int right, int bottom,
                                 int reserved1, int reserved2, int reserved3) {
    if (m_hWnd == nullptr &&
        !CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 1, 1, parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(controlId)))) {
        return 1;
    }
    ownedView_ = std::make_unique<CQZ_QZTLCView>();
    char widths[32];
    std::snprintf(widths, sizeof widths, "1,%i", right - left - 20);
    ownedView_->SetColumns("0,1", widths, "\"\",\"Name\"");
    if (ownedView_->Create(parent, left, top, right, bottom, reserved1, reserved2, reserved3, nullptr, nullptr) !=
        0) {
        return 1;  // the view stays, unattached, until the list box goes
    }
    AttachView(ownedView_.get(), controlId, parent);
    return 0;
}

void CQZ_QZTLCBaseListbox::AttachView(CQZ_QZTLCView* view, UINT controlId, CWnd* parent) {
    if (parent == nullptr) parent = AfxGetMainWnd();
    if (m_hWnd == nullptr) {
        CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 1, 1, parent != nullptr ? parent->m_hWnd : nullptr,
                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(controlId)));
    }
    controlId_ = controlId & 0xFFFF;
    if (view_ != nullptr && view_ != view) {
        if (view_->GetControl() != nullptr) view_->GetControl()->SetNotifyTarget(0, nullptr);  // reports to nobody
        view_->SetColumnDrawer(nullptr);  // and draws its cells itself
    }
    view_ = view;
    if (view_ != nullptr) {
        if (view_->GetControl() != nullptr) view_->GetControl()->SetNotifyTarget(kListboxNotifyMessage, this);
        // Report columns are drawn through the list box, so its column listeners get the cells.
        view_->SetColumnDrawer(
            [this](HDC dc, RECT* rect, int key, CQZ_QZTLCViewItem* item) { return DrawColumn(dc, rect, key, item); });
    }
}

CWnd* CQZ_QZTLCBaseListbox::GetParentWindow() const {
    if (notifyParent_ != nullptr) return notifyParent_;
    return m_hWnd != nullptr ? GetParent() : nullptr;
}

HWND CQZ_QZTLCBaseListbox::ControlWindow() const {
    CQZTreeListBaseV1_16* control = GetControl();
    return control != nullptr ? control->m_hWnd : nullptr;
}

void CQZ_QZTLCBaseListbox::SendSelChange() {
    CWnd* parent = GetParentWindow();
    if (parent == nullptr || parent->m_hWnd == nullptr) return;
    ::SendMessage(parent->m_hWnd, WM_COMMAND, MAKEWPARAM(controlId_, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(ControlWindow()));
}

// ---- The window ----

LRESULT CQZ_QZTLCBaseListbox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            if (result == -1) return -1;
            return OnCreated(reinterpret_cast<CREATESTRUCT*>(lParam)) ? result : -1;
        }
        case WM_SIZE:
            if (ControlWindow() != nullptr) {
                ::SetWindowPos(ControlWindow(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case WM_MOVE:
            if (ControlWindow() != nullptr) {
                ::SetWindowPos(ControlWindow(), nullptr, static_cast<int16_t>(LOWORD(lParam)),
                               static_cast<int16_t>(HIWORD(lParam)), 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case kListboxNotifyMessage: return OnControlNotify(static_cast<UINT>(wParam), lParam);
        case kListboxItemMessage: return OnItemMessage(wParam, lParam);
        case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_ENABLE: OnEnable(wParam != 0); return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) >= kListboxColumnMenuFirst && LOWORD(wParam) <= kListboxColumnMenuLast) {
                OnColumnMenuCommand(LOWORD(wParam));
                return 0;
            }
            break;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CQZ_QZTLCBaseListbox::OnCreated(CREATESTRUCT* create) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x1, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnListboxCreated(&sender, create); });
    return true;
}

LRESULT CQZ_QZTLCBaseListbox::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    if (ControlWindow() == nullptr) return -1;
    ::SendMessage(ControlWindow(), WM_MOUSEWHEEL, wParam, lParam);
    return 0;
}

void CQZ_QZTLCBaseListbox::OnDestroy() {
    if (view_ == nullptr) return;
    DeleteAllItems();
    if (view_->GetControl() != nullptr) view_->GetControl()->SetNotifyTarget(0, nullptr);
    view_->SetColumnDrawer(nullptr);
    view_ = nullptr;
}

void CQZ_QZTLCBaseListbox::OnEnable(bool enabled) {
    // Kept as the lists expect: a list box cannot be disabled.
    if (!enabled && m_hWnd != nullptr) EnableWindow(TRUE);
}

void CQZ_QZTLCBaseListbox::OnSizeChanged() {
    if (view_ != nullptr) view_->OnResize();
}

// ---- Items ----

namespace {
HTREEITEM ListboxTreeNext(CQZTreeListBaseV1_16* control, HTREEITEM e);
}  // namespace

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::ItemOf(HTREEITEM element) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || element == nullptr) return nullptr;
    return reinterpret_cast<CQZ_QZTLCViewItem*>(control->GetItemData(element));
}

bool CQZ_QZTLCBaseListbox::AddItem(CQZ_QZTLCViewItem* item) { return InsertItem(item, nullptr, nullptr); }

bool CQZ_QZTLCBaseListbox::InsertItem(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* parent,
                                      CQZ_QZTLCViewItem* before) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return false;
    item->SetOwnerWindow(m_hWnd);
    HTREEITEM parentElement = parent != nullptr ? parent->GetElement() : nullptr;
    HTREEITEM after = TVI_LAST;
    if (before != nullptr && before->GetElement() != nullptr) {
        HTREEITEM previous = control->GetPrevSiblingItem(before->GetElement());
        after = previous != nullptr ? previous : TVI_FIRST;
    }
    HTREEITEM element = nullptr;
    if (item->GetElement() != nullptr) {
        element = control->InsertExistingItem(item->GetElement(), parentElement, after);
    } else {
        element = control->InsertItemExData(reinterpret_cast<LPARAM>(item), kListboxUnchecked, parentElement, after);
    }
    if (element == nullptr) return false;
    item->SetElement(element);
    return true;
}

bool CQZ_QZTLCBaseListbox::DetachItem(CQZ_QZTLCViewItem* item, bool keepElement) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    if (keepElement) return control->DetachItem(item->GetElement()) != FALSE;
    const bool done = control->DeleteItem(item->GetElement()) != FALSE;
    item->SetElement(nullptr);
    return done;
}

bool CQZ_QZTLCBaseListbox::DetachItemQuiet(CQZ_QZTLCViewItem* item, bool keepElement) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    if (keepElement) return control->DetachItemQuiet(item->GetElement()) != FALSE;
    return DetachItem(item, false);
}

bool CQZ_QZTLCBaseListbox::DeleteItem(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    // The subtree's item objects, deepest first, then the element.
    std::vector<CQZ_QZTLCViewItem*> doomed;
    std::vector<HTREEITEM> walk{item->GetElement()};
    while (!walk.empty()) {
        HTREEITEM e = walk.back();
        walk.pop_back();
        if (CQZ_QZTLCViewItem* each = ItemOf(e)) doomed.push_back(each);
        for (HTREEITEM c = control->GetChildItem(e); c != nullptr; c = control->GetNextSiblingItem(c)) {
            walk.push_back(c);
        }
    }
    for (CQZ_QZTLCViewItem* each : doomed) {
        if (container_ != nullptr) container_->RemoveItem(each);
        if (hotItem_ == each) hotItem_ = nullptr;
        if (hoverItem_ == each) hoverItem_ = nullptr;
        if (focus_ == each->GetElement()) focus_ = nullptr;
    }
    const bool done = control->DeleteItem(item->GetElement()) != FALSE;
    for (CQZ_QZTLCViewItem* each : doomed) delete each;
    return done;
}

void CQZ_QZTLCBaseListbox::DeleteAllItems() {
    CQZTreeListBaseV1_16* control = GetControl();
    ReleaseDropContainer();
    if (control == nullptr) return;
    while (HTREEITEM first = control->GetChildItem(TVI_ROOT)) {
        CQZ_QZTLCViewItem* item = ItemOf(first);
        if (item == nullptr || !DeleteItem(item)) {
            control->DeleteItem(first);
        }
    }
    hotItem_ = hoverItem_ = nullptr;
    focus_ = nullptr;
}

bool CQZ_QZTLCBaseListbox::InsertItemAt(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* parent, int n) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return false;
    if (n <= 0) return InsertItem(item, parent, GetFirstChild(parent));
    // The child after the n-th one, counted in tree order under the parent.
    CQZ_QZTLCViewItem* before = GetFirstChild(parent);
    for (int i = 0; i < n && before != nullptr; ++i) before = GetNextSibling(before);
    return InsertItem(item, parent, before);
}

void CQZ_QZTLCBaseListbox::ClearControl() {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return;
    while (HTREEITEM first = control->GetChildItem(TVI_ROOT)) {
        CQZ_QZTLCViewItem* item = ItemOf(first);
        if (!control->DeleteItem(first)) break;
        if (item != nullptr) item->SetElement(nullptr);
    }
}

void CQZ_QZTLCBaseListbox::DeleteSelectedItems() {
    std::vector<CQZ_QZTLCViewItem*> selected;
    for (CQZ_QZTLCViewItem* s = GetFirstSelectedItem(); s != nullptr; s = GetNextSelectedItem(s)) {
        selected.push_back(s);
    }
    // A selected row inside another selected row goes with it.
    for (CQZ_QZTLCViewItem* s : selected) {
        bool inside = false;
        for (CQZ_QZTLCViewItem* p = GetParentItem(s); p != nullptr && !inside; p = GetParentItem(p)) {
            inside = std::find(selected.begin(), selected.end(), p) != selected.end();
        }
        if (!inside) DeleteItem(s);
    }
}

void CQZ_QZTLCBaseListbox::DeleteChildren(CQZ_QZTLCViewItem* item) {
    if (item == nullptr) return;
    while (CQZ_QZTLCViewItem* child = GetFirstChild(item)) {
        if (!DeleteItem(child)) break;
    }
}

void CQZ_QZTLCBaseListbox::SetParentWindow(CWnd* parent) {
    if (parent == nullptr) return;
    if (m_hWnd != nullptr) ::SetParent(m_hWnd, parent->m_hWnd);
    if (ControlWindow() != nullptr) ::SetParent(ControlWindow(), parent->m_hWnd);
}

bool CQZ_QZTLCBaseListbox::ColumnFromPoint(int x, int, int* key, RECT* rect) {
    CQZTreeListBaseV1_16* control = GetControl();
    CHeaderCtrl* header = control != nullptr ? control->GetHeaderCtrl() : nullptr;
    if (header == nullptr || header->m_hWnd == nullptr) return false;
    RECT controlWindow{}, headerWindow{};
    ::GetWindowRect(control->m_hWnd, &controlWindow);
    ::GetWindowRect(header->m_hWnd, &headerWindow);
    const int shift = controlWindow.left - headerWindow.left;
    const int headerX = x + shift;
    bool found = false;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        RECT r{};
        if (!header->GetItemRect(i, &r) || headerX < r.left || headerX >= r.right || 1 < r.top || 1 >= r.bottom) {
            continue;
        }
        HDITEM column{};
        column.mask = HDI_LPARAM;
        header->GetItem(i, &column);
        if (key != nullptr) *key = static_cast<int>(column.lParam);
        if (rect != nullptr) *rect = RECT{r.left - shift, r.top, r.right - shift, r.bottom};
        found = true;
    }
    return found;
}

int CQZ_QZTLCBaseListbox::GetCount() {
    CQZTreeListBaseV1_16* control = GetControl();
    return control != nullptr ? static_cast<int>(control->GetCount()) : -1;
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetFocusItem() { return view_ != nullptr ? ItemOf(focus_) : nullptr; }

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetFirstSelectedItem() {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return nullptr;
    for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = ListboxTreeNext(control, e)) {
        if ((control->GetItemState(e) & TVIS_SELECTED) != 0) return ItemOf(e);
    }
    return nullptr;
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetNextSelectedItem(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return nullptr;
    for (HTREEITEM e = ListboxTreeNext(control, item->GetElement()); e != nullptr; e = ListboxTreeNext(control, e)) {
        if ((control->GetItemState(e) & TVIS_SELECTED) != 0) return ItemOf(e);
    }
    return nullptr;
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetFirstChild(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return nullptr;
    return ItemOf(control->GetChildItem(item != nullptr ? item->GetElement() : TVI_ROOT));
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetNextSibling(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return nullptr;
    return ItemOf(control->GetNextSiblingItem(item->GetElement()));
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetParentItem(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return nullptr;
    return ItemOf(control->GetParentItem(item->GetElement()));
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::GetNextVisible(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return nullptr;
    if (item == nullptr) return ItemOf(control->GetChildItem(TVI_ROOT));
    return ItemOf(control->GetNextVisibleItem(item->GetElement()));
}

bool CQZ_QZTLCBaseListbox::ItemHasChildren(CQZ_QZTLCViewItem* item) {
    CQZTreeListBaseV1_16* control = GetControl();
    return control != nullptr && item != nullptr && control->ItemHasChildren(item->GetElement()) != FALSE;
}

namespace {
// The element after `e` in tree order (children first), null at the end.
HTREEITEM ListboxTreeNext(CQZTreeListBaseV1_16* control, HTREEITEM e) {
    if (HTREEITEM child = control->GetChildItem(e)) return child;
    for (HTREEITEM at = e; at != nullptr; at = control->GetParentItem(at)) {
        if (HTREEITEM next = control->GetNextSiblingItem(at)) return next;
    }
    return nullptr;
}
UINT ListboxStateOf(CQZTreeListBaseV1_16* control, CQZ_QZTLCViewItem* item) {
    if (control == nullptr || item == nullptr || item->GetElement() == nullptr) return 0;
    return control->GetItemState(item->GetElement());
}
}  // namespace

bool CQZ_QZTLCBaseListbox::IsSelected(CQZ_QZTLCViewItem* item) {
    return (ListboxStateOf(GetControl(), item) & TVIS_SELECTED) != 0;
}
bool CQZ_QZTLCBaseListbox::IsChecked(CQZ_QZTLCViewItem* item) {
    return (ListboxStateOf(GetControl(), item) & kListboxChecked) != 0;
}
bool CQZ_QZTLCBaseListbox::IsPartlyChecked(CQZ_QZTLCViewItem* item) {
    return (ListboxStateOf(GetControl(), item) & kListboxPartlyChecked) != 0;
}
bool CQZ_QZTLCBaseListbox::IsExpanded(CQZ_QZTLCViewItem* item) {
    return (ListboxStateOf(GetControl(), item) & kTreeItemExpanded) != 0;
}

bool CQZ_QZTLCBaseListbox::Expand(CQZ_QZTLCViewItem* item, bool open) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return false;
    return control->Expand(item->GetElement(), open ? TVE_EXPAND : TVE_COLLAPSE) != FALSE;
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::ItemFromPoint(POINT client) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return nullptr;
    return ItemOf(control->HitTest(client.x, client.y, nullptr));
}

// ---- Selection ----

bool CQZ_QZTLCBaseListbox::SelectItem(CQZ_QZTLCViewItem* item, bool select, bool add) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (checksFollowSelection_ && control != nullptr && item != nullptr) {
        if (!add) {
            for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = ListboxTreeNext(control, e)) {
                SetItemChecked(ItemOf(e), false, false);
            }
        }
        SetItemChecked(item, select, false);
    }
    return SetItemSelected(item, select, add);
}

bool CQZ_QZTLCBaseListbox::SetItemSelected(CQZ_QZTLCViewItem* item, bool select, bool add) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr) return false;
    if (item == nullptr) {
        // Every item goes out of the selection.
        std::vector<HTREEITEM> selected;
        for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = ListboxTreeNext(control, e)) {
            if ((control->GetItemState(e) & TVIS_SELECTED) != 0) selected.push_back(e);
        }
        for (HTREEITEM e : selected) control->ModifyItemState(e, 0, TVIS_SELECTED);
        return true;
    }
    if (item->GetElement() == nullptr) return false;
    const bool before = IsSelected(item);
    if (!add) {
        std::vector<HTREEITEM> selected;
        for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = ListboxTreeNext(control, e)) {
            if (e != item->GetElement() && (control->GetItemState(e) & TVIS_SELECTED) != 0) selected.push_back(e);
        }
        for (HTREEITEM e : selected) control->ModifyItemState(e, 0, TVIS_SELECTED);
    }
    const bool selectable = !select || item->IsSelectable();
    if (selectable) {
        if (select) control->ModifyItemState(item->GetElement(), TVIS_SELECTED, 0);
        else control->ModifyItemState(item->GetElement(), 0, TVIS_SELECTED);
    }
    const bool after = IsSelected(item);
    CQZ_Sender sender = Sender();
    RaiseEach(0x10, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnItemSelected(&sender, item, select, add); });
    if (before != after) {
        RaiseEach(0x20000,
                  [&](CQZ_QZTLCBaseListboxListener& l) { l.OnItemSelectionChanged(&sender, item, select, add); });
    }
    return selectable;
}

void CQZ_QZTLCBaseListbox::SelectSingle(CQZ_QZTLCViewItem* item, bool select, bool add) {
    selectionEventSent_ = false;
    SetItemSelected(item, select, add);
    if (!selectionEventSent_) {
        selectionEventSent_ = true;
        CQZ_Sender sender = Sender();
        RaiseEach(0x8, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnSelectionChanged(&sender, kSelectionByProgram); });
    }
}

void CQZ_QZTLCBaseListbox::SelectRange(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* anchor) {
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || item == nullptr) return;
    if (anchor == nullptr) anchor = item;
    selectionEventSent_ = false;
    bool inside = false;
    for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = control->GetNextVisibleItem(e)) {
        CQZ_QZTLCViewItem* each = ItemOf(e);
        const bool end = each == item || each == anchor;
        const bool takes = inside || end;
        if (end && item != anchor) inside = !inside;
        if (takes != IsSelected(each)) SetItemSelected(each, takes, true);
    }
    focus_ = anchor->GetElement();
    if (!selectionEventSent_) {
        selectionEventSent_ = true;
        CQZ_Sender sender = Sender();
        RaiseEach(0x8, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnSelectionChanged(&sender, kSelectionByProgram); });
    }
}

void CQZ_QZTLCBaseListbox::SetFocusItem(CQZ_QZTLCViewItem* item) {
    if (view_ == nullptr) return;
    focus_ = item != nullptr ? item->GetElement() : nullptr;
}

void CQZ_QZTLCBaseListbox::ChecksFollowSelection() {
    CQZTreeListBaseV1_16* control = GetControl();
    if (!checksFollowSelection_ || control == nullptr) return;
    for (HTREEITEM e = control->GetChildItem(TVI_ROOT); e != nullptr; e = control->GetNextVisibleItem(e)) {
        CQZ_QZTLCViewItem* item = ItemOf(e);
        SetItemChecked(item, IsSelected(item), false);
    }
}

void CQZ_QZTLCBaseListbox::SetCheckFollowsSelection(bool on) {
    checksFollowSelection_ = on;
    ChecksFollowSelection();
}

void CQZ_QZTLCBaseListbox::SetHotItem(CQZ_QZTLCViewItem* item) {
    if (hotItem_ == item) return;
    CQZTreeListBaseV1_16* control = GetControl();
    if (control != nullptr && hotItem_ != nullptr) control->RedrawItem(hotItem_->GetElement());
    hotItem_ = item;
    if (control != nullptr && hotItem_ != nullptr) control->RedrawItem(hotItem_->GetElement());
}

// ---- Events and drawing ----

bool CQZ_QZTLCBaseListbox::OnRightButtonUp(POINT screen) {
    CQZ_Sender sender = Sender();
    if (RaiseFirstTrue(0x100, [&](CQZ_QZTLCBaseListboxListener& l) { return l.OnRightButtonUp(&sender, screen); })) {
        return true;
    }
    CQZTreeListBaseV1_16* control = GetControl();
    if (control == nullptr || control->GetHeaderCtrl() == nullptr) return false;
    RECT header{};
    control->GetHeaderCtrl()->GetWindowRect(&header);
    if (screen.x < header.left || screen.x >= header.right || screen.y < header.top || screen.y >= header.bottom) return false;
    ShowColumnMenu(screen);
    return true;
}

void CQZ_QZTLCBaseListbox::OnRightButtonDownItem(POINT point, CQZ_QZTLCViewItem* item) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x10000, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnRightButtonDown(&sender, point, item); });
}

void CQZ_QZTLCBaseListbox::OnItemsDropped(CQZ_QZTLCDropContainer* container) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x40000, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnItemsDropped(&sender, container); });
}

HRESULT CQZ_QZTLCBaseListbox::DrawItem(HDC dc, RECT* rect, UINT flags, CQZ_QZTLCViewItem* item) {
    CQZ_Sender sender = Sender();
    if (RaiseFirstTrue(0x4, [&](CQZ_QZTLCBaseListboxListener& l) { return l.OnDrawItem(&sender, dc, rect, flags, item); })) {
        return S_OK;
    }
    if (view_ == nullptr) return E_FAIL;
    tagsTLCNDrawMessageData record;
    record.dc = dc;
    if (rect != nullptr) record.draw = *rect;
    record.flags = flags;
    record.item = item != nullptr ? item->GetElement() : nullptr;
    return view_->DrawItem(&record);
}

bool CQZ_QZTLCBaseListbox::DrawColumn(HDC dc, RECT* rect, int key, CQZ_QZTLCViewItem* item) {
    if (item == nullptr || rect == nullptr) return false;
    const bool selected = IsSelected(item);
    CQZ_Sender sender = Sender();
    if (RaiseFirstTrue(0x4000, [&](CQZ_QZTLCBaseListboxListener& l) {
            return l.OnDrawColumn(&sender, dc, rect, key, selected, item);
        })) {
        return true;
    }
    return item->DrawColumn(dc, *rect, key);
}

void CQZ_QZTLCBaseListbox::OnHoverActivate(CQZ_QZTLCViewItem* item) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x800, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnHoverActivate(&sender, item); });
}

void CQZ_QZTLCBaseListbox::OnMouseMove(POINT screen) {
    CQZ_Sender sender = Sender();
    if (RaiseFirstTrue(0x8000, [&](CQZ_QZTLCBaseListboxListener& l) { return l.OnMouseMove(&sender, screen); })) {
        return;
    }
    POINT client = screen;
    if (ControlWindow() != nullptr) ::ScreenToClient(ControlWindow(), &client);
    SetHotItem(ItemFromPoint(client));
}

void CQZ_QZTLCBaseListbox::OnDoubleClick(CQZ_QZTLCViewItem* item, POINT screen) {
    if (item != nullptr) {
        CWnd* parent = GetParentWindow();
        if (parent != nullptr && parent->m_hWnd != nullptr) {
            ::PostMessage(parent->m_hWnd, WM_COMMAND, MAKEWPARAM(controlId_, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(m_hWnd));
        }
    }
    CQZ_Sender sender = Sender();
    RaiseEach(0x80, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnDoubleClick(&sender, item, screen); });
}

void CQZ_QZTLCBaseListbox::OnKeyNotify(tagsTLCNKeyMessageData* record) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x400, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnKey(&sender, record); });
}

void CQZ_QZTLCBaseListbox::OnFocusChanged(bool gained) {
    if (!gained) ReleaseDropContainer();
}

LRESULT CQZ_QZTLCBaseListbox::OnMeasureItem(tagsTLCNMeasureMessageData* record) {
    CQZ_Sender sender = Sender();
    if (RaiseFirstTrue(0x2, [&](CQZ_QZTLCBaseListboxListener& l) { return l.OnMeasureItem(&sender, record); })) {
        return 0;
    }
    // The view does not measure rows yet: an unmeasured row takes the
    // control's row height, so that the variable modes still show rows.
    CQZTreeListBaseV1_16* control = GetControl();
    if (record != nullptr && control != nullptr && record->height <= 0) {
        record->height = std::max(1, control->GetItemHeight());
    }
    return 0;
}

void CQZ_QZTLCBaseListbox::OnLabelEdited(CQZ_QZTLCViewItem* item, const char* text) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x1000, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnLabelEdited(&sender, item, text); });
}

void CQZ_QZTLCBaseListbox::OnItemsRemovedNotify(tagsTLCNItemsMessageData* record) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x100000, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnItemsRemoved(&sender, record); });
    hotItem_ = nullptr;
    hoverItem_ = nullptr;
}

void CQZ_QZTLCBaseListbox::OnBeforeDeleteNotify(tagsTLCNItemsMessageData* record) {
    CQZ_Sender sender = Sender();
    RaiseEach(0x80000, [&](CQZ_QZTLCBaseListboxListener& l) { l.OnBeforeDelete(&sender, record); });
}

// ---- The control's notifications ----

POINT CQZ_QZTLCBaseListbox::RecordPoint(const tagsTLCNItemsMessageData* record) {
    return record != nullptr ? POINT{record->x, record->y} : POINT{-1, -1};
}

CQZ_QZTLCViewItem* CQZ_QZTLCBaseListbox::RecordItem(const tagsTLCNItemsMessageData* record) {
    if (record == nullptr || record->count < 1 || record->items == nullptr) return nullptr;
    return ItemOf(record->items[0]);
}

LRESULT CQZ_QZTLCBaseListbox::OnDrawItemNotify(tagsTLCNDrawMessageData* record) {
    if (record == nullptr) return -1;
    if (record->size != kListboxDrawRecordSize) return E_FAIL;
    CQZ_QZTLCViewItem* item = ItemOf(record->item);
    if (item == nullptr) return E_FAIL;
    RECT rect = record->draw;
    return DrawItem(record->dc, &rect, record->flags, item);
}

LRESULT CQZ_QZTLCBaseListbox::OnEraseNotify(tagsTLCNDrawMessageData* record) {
    if (record == nullptr) return -1;
    if (record->size != kListboxDrawRecordSize) return E_FAIL;
    // The view paints the background from its bitmaps or colour.
    return view_ != nullptr ? view_->DrawBackground(record) : E_FAIL;
}

void CQZ_QZTLCBaseListbox::OnKeyMessageNotify(tagsTLCNKeyMessageData* record) {
    if (record == nullptr || record->size != kListboxKeyRecordSize) return;
    CWnd* parent = GetParentWindow();
    if (parent == nullptr || parent->m_hWnd == nullptr) return;
    OnKeyNotify(record);
    const UINT scan = (static_cast<UINT>(record->keyFlags) >> 16) & 0xFF;
    ::SendMessage(parent->m_hWnd, (record->flags & 1) != 0 ? WM_KEYDOWN : WM_KEYUP, record->key,
                  static_cast<LPARAM>((scan << 16) | (record->repeat & 0xFFFF)));
}

void CQZ_QZTLCBaseListbox::OnHeaderClickNotify(NMHEADER* header) {
    if (header != nullptr) OnHeaderColumnClick(header);
}

LRESULT CQZ_QZTLCBaseListbox::OnControlNotify(UINT code, LPARAM data) {
    if (view_ == nullptr) return -1;
    auto* items = reinterpret_cast<tagsTLCNItemsMessageData*>(data);
    switch (code) {
        case kTLNExternalDrag: return OnExternalDragNotify(items);
        case kTLNExternalDrop: OnExternalDropNotify(items); return 0;
        case kTLNLButtonDown: OnButtonDownNotify(items); return 0;
        case kTLNRButtonDown: OnRightButtonDownNotify(items); return 0;
        case kTLNLButtonUp: OnButtonUpNotify(items); return 0;
        case kTLNRButtonUp: return OnRightButtonUp(RecordPoint(items)) ? 1 : 0;
        case kTLNLButtonDblClk: OnDoubleClickNotify(items); return 0;
        case kTLNItemCollapsed: OnItemCollapsed(RecordItem(items)); return 0;
        case kTLNItemExpanded: OnItemExpanded(RecordItem(items)); return 0;
        case kTLNSelectionChanged: return data != 0 ? OnSelectionChanged(static_cast<int>(data)) : 0;
        case kTLNItemsRemoved: OnItemsRemovedNotify(items); return 0;
        case kTLNDeleteRequest: OnBeforeDeleteNotify(items); return 0;
        case kTLNEraseBackground: return OnEraseNotify(reinterpret_cast<tagsTLCNDrawMessageData*>(data));
        case kTLNDrawItem: return OnDrawItemNotify(reinterpret_cast<tagsTLCNDrawMessageData*>(data));
        case kTLNQueryCursor: OnMouseMove(RecordPoint(items)); return 0;
        case kTLNHasButton: {
            CQZ_QZTLCViewItem* item = ItemOf(reinterpret_cast<HTREEITEM>(data));
            return item != nullptr && item->HasExpander() ? 1 : 0;
        }
        case kTLNKey: OnKeyMessageNotify(reinterpret_cast<tagsTLCNKeyMessageData*>(data)); return 0;
        case kTLNSized: OnSizeChanged(); return 0;
        case kTLNMeasureItem: return OnMeasureItem(reinterpret_cast<tagsTLCNMeasureMessageData*>(data));
        case kTLNFocus: OnFocusChanged(data != 0); return 0;
        case kTLNLabelEdited:
            if (items != nullptr) OnLabelEdited(ItemOf(items->second), reinterpret_cast<const char*>(items->flags));
            return 0;
        case kTLNHeaderClick: OnHeaderClickNotify(reinterpret_cast<NMHEADER*>(data)); return 0;
        case kTLNHoverActivate: OnHoverActivate(ItemOf(reinterpret_cast<HTREEITEM>(data))); return 0;
        case kTLNPaintBegins: return 0;
        case kTLNFillRegion: return 0;
        case kTLNBackgroundErased: return 1;
        default: return -1;
    }
}
