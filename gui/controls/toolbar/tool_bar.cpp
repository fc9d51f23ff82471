#include "gui/controls/toolbar/tool_bar.h"

#include <algorithm>
#include <cstring>

#include "core/config/ini_file_reader.h"
#include "core/files/path_helpers.h"
#include "gui/controls/base/gui_utils.h"
#include "gui/dialogs/layout_manager.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/templates/control_templates.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kPaneClassName = "QZToolBarPane";
constexpr DWORD kPaneStyle = 0x56000100;
constexpr int kPaneId = 0xFFFF;
constexpr size_t kTemplateNameSize = 256;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT WindowRect(HWND window) {
    RECT r{0, 0, 0, 0};
    if (window != nullptr) ::GetWindowRect(window, &r);
    return r;
}

RECT ClientRect(HWND window) {
    RECT r{0, 0, 0, 0};
    if (window != nullptr) ::GetClientRect(window, &r);
    return r;
}

RECT RectIn(HWND window, HWND reference) {
    RECT r = WindowRect(window);
    ::MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameInfo(const SCROLLINFO& a, const SCROLLINFO& b) {
    return a.fMask == b.fMask && a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos &&
           a.nTrackPos == b.nTrackPos;
}

// The panes have no class brush: the bar's windows fill themselves with the
// dialog's colour, which differs from bar to bar.
void RegisterPaneClass() {
    // A second registration answers that the class exists, which is no failure.
    plat::ui::RegisterWindowClass(kPaneClassName, CS_HREDRAW | CS_VREDRAW, &CWnd::AfxWndProc, 0, 0,
                                  reinterpret_cast<intptr_t>(::LoadCursor(nullptr, IDC_ARROW)),
                                  reinterpret_cast<intptr_t>(::LoadIcon(nullptr, IDI_APPLICATION)));
}

}  // namespace

void CQZ_ButtonSheetListenerAccu::NotifyToolTipRequest(CQZ_Sender* sender, int controlId) {
    NotifyEach(kToolTipRequest,
               [&](CQZ_ButtonSheetListener& listener) { listener.OnButtonSheetToolTipRequest(sender, controlId); });
}

LRESULT CQZ_ToolBarPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND && brush != nullptr) {
        RECT client = ClientRect(m_hWnd);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CQZ_ButtonSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == TTN_NEEDTEXT) {
            const auto* info = reinterpret_cast<const NMTTDISPINFO*>(lParam);
            const int id = (info->uFlags & TTF_IDISHWND) != 0
                               ? ::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))
                               : static_cast<int>(header->idFrom);
            CQZ_Sender sender(this, 0);
            NotifyToolTipRequest(&sender, id);
            return 1;
        }
    }
    return CQZ_ToolBarPane::WindowProc(message, wParam, lParam);
}

CQZ_ToolBar::CQZ_ToolBar() {
    lastScrollInfo_.cbSize = sizeof lastScrollInfo_;
    Designer().AddListenerForEvents(static_cast<CQZ_BeautyDialogDesignerListener*>(this), 0);
    sheet_.AddListenerForEvents(static_cast<CQZ_ButtonSheetListener*>(this), 0);
}

CQZ_ToolBar::~CQZ_ToolBar() {
    tree_.reset();
    Reset();
    if (sheet_.m_hWnd != nullptr) sheet_.DestroyWindow();
    if (buttonWindow_.m_hWnd != nullptr) buttonWindow_.DestroyWindow();
    if (m_hWnd != nullptr) DestroyWindow();
    if (brush_ != nullptr) ::DeleteObject(brush_);
    Designer().RemoveListenerIfSet(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
}

bool CQZ_ToolBar::Create(const char* folder, const char* file, CWnd* parent, DWORD /*style*/) {
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr) return false;
    const UINT id = FindFreeControlId(parent->m_hWnd);
    if (!CreateEx(WS_EX_CONTROLPARENT, nullptr, "QZ ToolBarControl",
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 100, 10, parent->m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
        return false;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    if (folder == nullptr || file == nullptr || !LoadLayout(folder, file, this)) return false;

    brush_ = ::CreateSolidBrush(GetBackgroundColor());
    buttonWindow_.brush = brush_;
    sheet_.brush = brush_;
    RegisterPaneClass();
    if (!buttonWindow_.CreateEx(0, kPaneClassName, "QZ ToolBar Button Window", kPaneStyle, 0, 0, 100, 10, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kPaneId))) ||
        !sheet_.CreateEx(0, kPaneClassName, "QZ ToolBar Button Sheet Window", kPaneStyle, 0, 0, 100, 10,
                         buttonWindow_.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kPaneId))))
        return false;

    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry) || entry.control == nullptr) continue;
        if (auto* button = dynamic_cast<CQZ_UniButton*>(entry.control)) {
            button->AddListenerForEvents(static_cast<CQZ_UniButtonListener*>(this), 0);
        } else if (auto* bar = dynamic_cast<CQZ_ScrollBar*>(entry.control)) {
            CQZ_UniButton* less = bar->GetButton(true);
            CQZ_UniButton* more = bar->GetButton(false);
            if (less != nullptr && more != nullptr) {
                for (CQZ_UniButton* arrow : {less, more}) {
                    arrow->AddListenerForEvents(static_cast<CQZ_UniButtonListener*>(this), 0);
                    fixed_.insert(arrow);
                }
            }
            bar->AddListenerForEvents(static_cast<CQZ_ScrollBarListener*>(this), 0);
            fixed_.insert(bar);
        }
    }

    const std::string path = MakePathFromParts("", folder, file, "");
    if (std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(path.c_str())) {
        char value[kTemplateNameSize] = {};
        reader->GetString("dialog", "buttonStandardTemplate", "", value, sizeof value);
        standardTemplate_ = value;
    }
    return true;
}

bool CQZ_ToolBar::SetOptions(uint32_t options) {
    options_ = options;
    if (CQZLayoutManager* layout = GetLayoutManager()) layout->ModifyOptions(kLayoutOptionParentAsReference, 0);
    return true;
}

bool CQZ_ToolBar::SetFixedControls(const std::vector<std::string>& names) {
    if (SheetMode()) {
        for (const std::string& name : names)
            if (CWnd* control = FindControlByName(name)) fixed_.insert(control);
    }
    scrollBarReservation_ = 0;
    for (CWnd* control : fixed_)
        if (auto* bar = dynamic_cast<CQZ_ScrollBar*>(control); bar != nullptr && bar->m_hWnd != nullptr)
            scrollBarReservation_ += Width(ClientRect(bar->m_hWnd));
    RecalcLayout();
    return false;
}

void CQZ_ToolBar::SetMargins(const RECT& margins) {
    margins_ = margins;
    RecalcLayout();
}

CWnd* CQZ_ToolBar::FindControlByName(const std::string& name) const {
    QZLayoutControlEntry entry;
    return FindControlEntry(name, &entry) >= 0 ? entry.control : nullptr;
}

CWnd* CQZ_ToolBar::GetDlgItem(int id) const {
    HWND child = ::GetDlgItem(m_hWnd, id);
    if (child == nullptr && SheetMode() && sheet_.m_hWnd != nullptr) child = ::GetDlgItem(sheet_.m_hWnd, id);
    return child != nullptr ? CWnd::FromHandle(child) : nullptr;
}

CQZ_UniButton* CQZ_ToolBar::ButtonOf(const CQZ_Sender* sender, int* index, std::string* name) const {
    if (sender == nullptr || sender->owner == nullptr) return nullptr;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry) || entry.control == nullptr) continue;
        if (entry.control->m_hWnd == nullptr || static_cast<void*>(entry.control->m_hWnd) != sender->owner) continue;
        auto* button = dynamic_cast<CQZ_UniButton*>(entry.control);
        if (button == nullptr) return nullptr;
        if (index != nullptr) *index = i;
        if (name != nullptr) *name = entry.name;
        return button;
    }
    return nullptr;
}

bool CQZ_ToolBar::SelectButton(CQZ_UniButton* button) {
    if (!SheetMode()) return false;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        if (auto* each = dynamic_cast<CQZ_UniButton*>(entry.control)) each->SetCheck(each == button ? 1 : 0, true);
    }
    return true;
}

CQZ_UniButton* CQZ_ToolBar::GetFirstVisibleButton(bool horizontal) {
    if (!SheetMode()) return nullptr;
    CQZ_UniButton* found = nullptr;
    int bestTop = 0;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        auto* button = dynamic_cast<CQZ_UniButton*>(entry.control);
        if (button == nullptr || button->m_hWnd == nullptr || IsFixedControl(button)) continue;
        const RECT r = RectIn(button->m_hWnd, m_hWnd);
        if (horizontal) {
            if (r.left <= 0 && r.right > 0) found = button;
        } else if (r.bottom > 0 && (found == nullptr || r.top <= bestTop)) {
            found = button;
            bestTop = r.top;
        }
    }
    firstVisible_ = found;
    return found;
}

RECT CQZ_ToolBar::GetSheetRect() const {
    return SheetMode() && sheet_.m_hWnd != nullptr ? WindowRect(sheet_.m_hWnd) : RECT{0, 0, 0, 0};
}

RECT CQZ_ToolBar::GetButtonWindowRect() const {
    return SheetMode() && buttonWindow_.m_hWnd != nullptr ? WindowRect(buttonWindow_.m_hWnd) : RECT{0, 0, 0, 0};
}

CQZ_ScrollBar* CQZ_ToolBar::GetScrollBar() const {
    if (!SheetMode()) return nullptr;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        if (auto* bar = dynamic_cast<CQZ_ScrollBar*>(entry.control)) return bar;
    }
    return nullptr;
}

void CQZ_ToolBar::InvalidateAll() {
    for (HWND window : {buttonWindow_.m_hWnd, sheet_.m_hWnd, m_hWnd})
        if (window != nullptr) ::InvalidateRect(window, nullptr, TRUE);
}

void CQZ_ToolBar::EnableSheetToolTips(bool enable) {
    if (sheet_.m_hWnd != nullptr) sheet_.EnableToolTips(enable ? TRUE : FALSE);
}

bool CQZ_ToolBar::AskFullWidth(const RECT& client) {
    CQZ_Sender sender = BarSender();
    return NotifyToolBarFirstTrue(kQueryFullWidth,
                           [&](CQZ_ToolBarListener& listener) { return listener.OnToolBarQueryFullWidth(&sender, client); });
}

void CQZ_ToolBar::PlaceButtonWindow(bool fullWidth, const RECT& client) {
    if (buttonWindow_.m_hWnd == nullptr) return;
    const int cx = std::max(0, Width(client) - static_cast<int>(margins_.left + margins_.right));
    const int cy = std::max(0, Height(client) - static_cast<int>(margins_.top + margins_.bottom));
    if (fullWidth)
        ::SetWindowPos(buttonWindow_.m_hWnd, nullptr, client.left + margins_.left, client.top + margins_.top, cx, cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    else
        ::SetWindowPos(buttonWindow_.m_hWnd, nullptr, 0, 0, std::max(0, cx - scrollBarReservation_), cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQZ_ToolBar::SizeButtonWindow() { PlaceButtonWindow(false, ClientRect(m_hWnd)); }

bool CQZ_ToolBar::RecalcLayout() {
    if (buttonWindow_.m_hWnd == nullptr || sheet_.m_hWnd == nullptr) return true;
    int left = 66666, top = 66666, right = -66666, bottom = -66666;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        auto* button = dynamic_cast<CQZ_UniButton*>(entry.control);
        if (button == nullptr || button->m_hWnd == nullptr) continue;
        // Outside sheet mode the buttons stay on the bar.
        if (!SheetMode() || IsFixedControl(button)) {
            if (SheetMode()) button->SetParent(m_hWnd);
            continue;
        }
        button->SetParent(sheet_.m_hWnd);
        const RECT r = RectIn(button->m_hWnd, sheet_.m_hWnd);
        left = std::min(left, static_cast<int>(r.left));
        top = std::min(top, static_cast<int>(r.top));
        right = std::max(right, static_cast<int>(r.right));
        bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    const RECT client = ClientRect(m_hWnd);
    const int cx = std::max(Width(client), right + 1 - left);
    const int cy = std::max(Height(client), bottom + 10 - top);
    ::SetWindowPos(sheet_.m_hWnd, nullptr, offsetX_, offsetY_, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceButtonWindow(AskFullWidth(client), client);
    return true;
}

void CQZ_ToolBar::BarSize() {
    if (buttonWindow_.m_hWnd != nullptr) {
        const RECT w = WindowRect(m_hWnd);
        const RECT client = ClientRect(m_hWnd);
        const RECT s = GetSheetRect();
        if (Height(w) < Height(s) && w.bottom > previousWindowRect_.bottom) {
            // Growing downwards while the sheet is scrolled: its bottom follows
            // the bar's, so that no gap opens below it.
            if (w.bottom > s.bottom) {
                ::SetWindowPos(buttonWindow_.m_hWnd, nullptr, 0, 0,
                               std::max(0, Width(w) - static_cast<int>(margins_.left + margins_.right)),
                               std::max(0, Height(w) - static_cast<int>(margins_.top + margins_.bottom)),
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                RECT moved = s;
                moved.top += w.bottom - s.bottom;
                moved.bottom += w.bottom - s.bottom;
                ::MapWindowPoints(nullptr, buttonWindow_.m_hWnd, reinterpret_cast<POINT*>(&moved), 2);
                offsetY_ = std::min(0, static_cast<int>(moved.top));
            }
        } else {
            PlaceButtonWindow(AskFullWidth(client), client);
        }
    }
    previousWindowRect_ = WindowRect(m_hWnd);
    RecalcLayout();
}

int CQZ_ToolBar::ScrollBy(int dx, int dy) {
    if (!SheetMode() || sheet_.m_hWnd == nullptr || buttonWindow_.m_hWnd == nullptr) return 0;
    const RECT sheet = WindowRect(sheet_.m_hWnd);
    const RECT view = WindowRect(buttonWindow_.m_hWnd);
    const int spareX = std::max(0, Width(sheet) - Width(view));
    const int spareY = std::max(0, Height(sheet) - Height(view));
    offsetX_ = std::clamp(offsetX_ + dx, -spareX, 0);
    offsetY_ = std::clamp(offsetY_ + dy, -spareY, 0);
    ::SetWindowPos(sheet_.m_hWnd, nullptr, offsetX_, offsetY_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

void CQZ_ToolBar::Reanchor(bool apply) {
    CQZLayoutManager* layout = GetLayoutManager();
    if (layout == nullptr || tree_ == nullptr) return;
    layout->ClearCurrentSet();
    if (std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(alignmentPath_.c_str()))
        CQZ_BeautyDialogDesigner::ReadAlignments(reader.get());
    tree_->AddAnchors(tree_->GetRoot(), 0, layout);
    if (apply) {
        const RECT client = ClientRect(m_hWnd);
        layout->ApplyLayout(Width(client), Height(client));
    }
    RecalcLayout();
    SizeButtonWindow();
}

void CQZ_ToolBar::OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) {
    std::string name = kToolBarNoButtonName;
    if (SheetMode() && sender != nullptr) {
        int pressedIndex = -1;
        std::string pressedName;
        if (CQZ_UniButton* pressed = ButtonOf(sender, &pressedIndex, &pressedName)) {
            name = pressedName;
            if (!IsFixedControl(pressed)) {
                for (int i = 0; i < GetControlEntryCount(); ++i) {
                    QZLayoutControlEntry entry;
                    if (!CopyControlEntry(i, &entry)) continue;
                    auto* button = dynamic_cast<CQZ_UniButton*>(entry.control);
                    if (button == nullptr || IsFixedControl(button)) continue;
                    if (button == pressed) {
                        if (i == selected_) button->SetCheck(1, true);
                        else selected_ = i;
                    } else {
                        button->SetCheck(0, true);
                    }
                }
            }
        }
        if (tree_ != nullptr && GetLayoutManager() != nullptr) {
            const auto found = tree_->Find(TreeAlignmentBuilder::TreeElementNameComparer(name));
            if (found) {
                tree_->SetExpanded(tree_->GetRoot(), name, !found->payload.expanded);
                Reanchor(true);
            }
        }
    }
    NotifyToolBar(kButtonDown, [&](CQZ_ToolBarListener& l) { l.OnToolBarButtonDown(sender, name, flags, point); });
}

void CQZ_ToolBar::OnUniButtonUp(CQZ_Sender* sender, UINT flags, POINT* point) {
    if (!SheetMode() || sender == nullptr) return;
    std::string name;
    int index = -1;
    if (CQZ_UniButton* button = ButtonOf(sender, &index, &name); button != nullptr && index == selected_)
        button->SetCheck(1, true);
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        auto* bar = dynamic_cast<CQZ_ScrollBar*>(entry.control);
        if (bar == nullptr) continue;
        CQZ_UniButton* less = bar->GetButton(true);
        CQZ_UniButton* more = bar->GetButton(false);
        const bool isLess = less != nullptr && less->m_hWnd != nullptr && sender->owner == less->m_hWnd;
        const bool isMore = more != nullptr && more->m_hWnd != nullptr && sender->owner == more->m_hWnd;
        if (!isLess && !isMore) continue;
        CQZ_Sender bar_sender = BarSender();
        NotifyToolBar(kScrollStep, [&](CQZ_ToolBarListener& l) { l.OnToolBarScrollStep(&bar_sender, isLess); });
        break;
    }
    NotifyToolBar(kButtonUp, [&](CQZ_ToolBarListener& l) { l.OnToolBarButtonUp(sender, name, flags, point); });
}

void CQZ_ToolBar::OnUniButtonRightDown(CQZ_Sender* sender, UINT flags, POINT* point) {
    std::string name;
    ButtonOf(sender, nullptr, &name);
    NotifyToolBar(kRightButtonDown, [&](CQZ_ToolBarListener& l) { l.OnToolBarRightButtonDown(sender, name, flags, point); });
}

void CQZ_ToolBar::OnScrollBarPosition(CQZ_Sender*, const SCROLLINFO* info) {
    if (info == nullptr || SameInfo(*info, lastScrollInfo_)) return;
    CQZ_Sender sender = BarSender();
    const SCROLLINFO copy = *info;
    NotifyToolBar(kScrollInfoChanged, [&](CQZ_ToolBarListener& l) { l.OnToolBarScrollInfoChanged(&sender, copy); });
    lastScrollInfo_ = copy;
}

void CQZ_ToolBar::OnScrollBarArrowButton(CQZ_Sender*, const SCROLLINFO* info, bool less) {
    if (info == nullptr || SameInfo(*info, lastScrollInfo_)) return;
    CQZ_Sender sender = BarSender();
    NotifyToolBar(kScrollStep, [&](CQZ_ToolBarListener& l) { l.OnToolBarScrollStep(&sender, less); });
    lastScrollInfo_ = *info;
}

void CQZ_ToolBar::OnButtonSheetToolTipRequest(CQZ_Sender*, int controlId) {
    const char* found = GetControlName(controlId);
    if (found == nullptr) return;
    const std::string name = found;
    CQZ_Sender sender = BarSender();
    NotifyToolBar(kToolTipRequest, [&](CQZ_ToolBarListener& l) { l.OnToolBarToolTipRequest(&sender, controlId, name); });
}

CQZ_LabelDlg* CQZ_ToolBar::BeginLabelEdit(const std::string& name) {
    auto* button = dynamic_cast<CQZ_UniButton*>(FindControlByName(name));
    if (button == nullptr || button->m_hWnd == nullptr) return nullptr;
    const RECT client = ClientRect(button->m_hWnd);
    char caption[256] = {};
    ::GetWindowText(button->m_hWnd, caption, sizeof caption);
    auto* dialog = new CQZ_LabelDlg;
    dialog->AddListenerForEvents(static_cast<CQZ_LabelDlgListener*>(this), 0);
    if (!dialog->Create(button, caption, client, button, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void CQZ_ToolBar::OnLabelDlgClosed(CQZ_Sender* sender) {
    auto* dialog = sender != nullptr ? static_cast<CQZ_LabelDlg*>(sender->owner) : nullptr;
    if (dialog == nullptr) return;
    auto* button = dynamic_cast<CQZ_UniButton*>(dialog->GetOwner());
    CQZ_Sender bar = BarSender();
    NotifyToolBar(kLabelEdited, [&](CQZ_ToolBarListener& l) { l.OnToolBarLabelEdited(&bar, dialog, button); });
}

CQZ_UniButton* CQZ_ToolBar::AddButton(const char* text, const char* name, const RECT* rect) {
    if (!SheetMode() || name == nullptr || *name == '\0') return nullptr;
    CQZControlTemplateCacheEntry* templates = GetControlTemplateFile();
    if (standardTemplate_.empty() || templates == nullptr || templates->FindTemplateIndex(standardTemplate_.c_str()) < 0)
        return nullptr;
    QZLayoutControlEntry entry;
    entry.type = "CQZ_UniButton";
    entry.name = name;
    entry.templateName = standardTemplate_;
    entry.create = true;
    entry.complete = true;
    entry.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    entry.styleEx = 0;
    entry.text = text != nullptr ? text : "";
    entry.position = rect != nullptr ? *rect : RECT{0, 0, 1, 1};
    const int index = AddControlEntry(&entry);
    if (index < 0 || !CreateControl(index) || !ApplyControlTemplate(index)) {
        DestroyControl(index, false);
        RemoveControlEntry(index);
        return nullptr;
    }
    auto* button = dynamic_cast<CQZ_UniButton*>(FindControlByName(name));
    if (button != nullptr) {
        button->AddListenerForEvents(static_cast<CQZ_UniButtonListener*>(this), 0);
        button->SetParent(sheet_.m_hWnd);
    }
    CQZLayoutManager* layout = GetLayoutManager();
    if (layout != nullptr) {
        const RECT client = ClientRect(m_hWnd);
        layout->ApplyLayout(Width(client), Height(client));
    }
    if (tree_ != nullptr) {
        TreeAlignmentBuilderNode node;
        node.name = name;
        const auto added = tree_->AddChild(tree_->GetRoot(), node);
        hasTree_ = true;
        const auto before = tree_->GetSibling(added, false);
        CWnd* model = before ? FindControlByName(before->payload.name) : nullptr;
        if (button != nullptr && model != nullptr && model->m_hWnd != nullptr) {
            const RECT size = ClientRect(model->m_hWnd);
            ::SetWindowPos(button->m_hWnd, nullptr, 0, 0, Width(size), Height(size),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Reanchor(false);
    }
    RecalcLayout();
    return button;
}

bool CQZ_ToolBar::RemoveButton(const std::string& name, bool deferred) {
    QZLayoutControlEntry entry;
    const int index = FindControlEntry(name, &entry);
    if (index < 0) return false;
    if (deferred) {
        if (entry.control != nullptr &&
            std::find(pendingRemovals_.begin(), pendingRemovals_.end(), entry.control) == pendingRemovals_.end())
            pendingRemovals_.push_back(entry.control);
        SetTimer(kToolBarRemovalTimer, kToolBarRemovalDelay);
    } else {
        std::erase(pendingRemovals_, entry.control);
        DestroyControl(index, false);
        RemoveControlEntry(index);
    }
    if (tree_ != nullptr) {
        while (const auto element = tree_->Find(TreeAlignmentBuilder::TreeElementNameComparer(name)))
            tree_->Remove(element);
        hasTree_ = !tree_->GetRoot()->children.empty();
        Reanchor(false);
    }
    return true;
}

void CQZ_ToolBar::OnRemovalTimer() {
    // Each waiting removal is looked up by its window: entries added or
    // removed meanwhile have moved the indices, and one already gone is skipped.
    std::vector<CWnd*> pending;
    pending.swap(pendingRemovals_);
    for (CWnd* control : pending) {
        for (int i = 0; i < GetControlEntryCount(); ++i) {
            QZLayoutControlEntry entry;
            if (!CopyControlEntry(i, &entry) || entry.control != control) continue;
            DestroyControl(i, false);
            RemoveControlEntry(i);
            break;
        }
    }
    KillTimer(kToolBarRemovalTimer);
    RecalcLayout();
    CQZ_Sender sender = BarSender();
    NotifyToolBar(kButtonRemoved, [&](CQZ_ToolBarListener& l) { l.OnToolBarButtonRemoved(&sender); });
}

std::string CQZ_ToolBar::GetTreeNeighbourName(const std::string& name, bool next) const {
    if (tree_ == nullptr) return {};
    const auto element = tree_->Find(TreeAlignmentBuilder::TreeElementNameComparer(name));
    const auto sibling = element ? tree_->GetSibling(element, next) : decltype(tree_->GetSibling(element, next))();
    return sibling ? sibling->payload.name : std::string();
}

void CQZ_ToolBar::MoveTreeElement(const std::string& name, bool next) {
    if (tree_ == nullptr) return;
    const auto element = tree_->Find(TreeAlignmentBuilder::TreeElementNameComparer(name));
    if (!element) return;
    const auto sibling = tree_->GetSibling(element, next);
    if (!sibling) return;
    tree_->Swap(element, sibling);
    CQZLayoutManager* layout = GetLayoutManager();
    if (layout == nullptr) return;
    layout->ClearCurrentSet();
    if (std::shared_ptr<CQZIniFileReader> reader = GetCachedIniFileReader(alignmentPath_.c_str()))
        CQZ_BeautyDialogDesigner::ReadAlignments(reader.get());
    tree_->AddAnchors(tree_->GetRoot(), 0, layout);
    const RECT client = ClientRect(m_hWnd);
    layout->ApplyLayout(Width(client), Height(client));
    RecalcLayout();
}

BOOL CQZ_ToolBar::PreTranslateMessage(MSG* msg) {
    if (NotifyToolBarFirstTrue(kPreTranslateMessage,
                        [&](CQZ_ToolBarListener& l) { return l.OnToolBarPreTranslateMessage(msg); }))
        return TRUE;
    return CQZ_BeautyDialog::PreTranslateMessage(msg);
}

int CQZ_ToolBar::GetFreeControlId(CWnd*) {
    int id = 101;
    for (HWND window : {m_hWnd, buttonWindow_.m_hWnd, sheet_.m_hWnd})
        if (window != nullptr) id = std::max(id, static_cast<int>(FindFreeControlId(window)));
    return id;
}

void CQZ_ToolBar::ReadAlignments(CQZIniFileReader* reader) {
    CQZ_BeautyDialogDesigner::ReadAlignments(reader);
    if (reader == nullptr) return;
    tree_ = std::make_shared<TreeAlignmentBuilder>(reader, &Designer());
    hasTree_ = !tree_->GetRoot()->children.empty();
    alignmentPath_ = reader->GetPath();
}

bool CQZ_ToolBar::qzbddAcceptControlType(CQZ_Sender*, const std::string& type) {
    return type == "CQZ_UniButton" || type == "CQZ_ScrollBar";
}

LRESULT CQZ_ToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const LRESULT result = CQZ_BeautyDialog::WindowProc(message, wParam, lParam);
            BarSize();
            return result;
        }
        case WM_TIMER:
            if (wParam == kToolBarRemovalTimer) OnRemovalTimer();
            return 0;
        case WM_MOUSEMOVE: {
            const LRESULT result = CQZ_BeautyDialog::WindowProc(message, wParam, lParam);
            hover_ = 0;
            CQZ_Sender sender = BarSender();
            NotifyToolBar(kMouseMove, [&](CQZ_ToolBarListener& l) { l.OnToolBarMouseMove(&sender, hover_, POINT{0, 0}); });
            return result;
        }
        case WM_RBUTTONDOWN: {
            const LRESULT result = CQZ_BeautyDialog::WindowProc(message, wParam, lParam);
            CQZ_Sender sender = BarSender();
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const UINT flags = static_cast<UINT>(wParam);
            NotifyToolBar(kRightButtonDown,
                       [&](CQZ_ToolBarListener& l) { l.OnToolBarRightButtonDown(&sender, std::string(), flags, &point); });
            return result;
        }
        default:
            return CQZ_BeautyDialog::WindowProc(message, wParam, lParam);
    }
}
