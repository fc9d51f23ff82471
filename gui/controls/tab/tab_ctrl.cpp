#include "gui/controls/tab/tab_ctrl.h"

#include "gui/controls/base/uni_button_flags.h"
#include "gui/windows/window_anchoring.h"
#include "platform/desktop/painting.h"

IMPLEMENT_DYNAMIC(CQZ_TabCtrl, CTabCtrl)

void CQZ_TabCtrlListenerAccu::NotifyPaint(CQZ_Sender* sender, CDC* dc, const RECT* page) {
    NotifyEach(CQZ_TabCtrlListener::kPaint, [&](CQZ_TabCtrlListener& l) { l.OnTabCtrlPaint(sender, dc, page); });
}

CQZ_TabCtrl::~CQZ_TabCtrl() {
    // Last to first: each button, then its text.
    while (!entries_.empty()) {
        entries_.back()->button.reset();
        entries_.pop_back();
    }
    region_.reset();
    if (m_hWnd != nullptr) DestroyWindow();
}

LONG CQZ_TabCtrl::InsertTab(int index, const char* text) {
    const LONG at = InsertItem(TCIF_TEXT, index, text, 0, 0);
    // The entries follow the native tabs, so they are added only where a tab was.
    if (ButtonMode() && at >= 0) {
        auto entry = std::make_unique<Entry>();
        entry->text = text != nullptr ? text : "";
        entry->button = std::make_unique<CQZ_UniButton>();
        entry->button->AddListenerForEvents(this, 0);
        const size_t place = std::min(static_cast<size_t>(at), entries_.size());
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(place), std::move(entry));
    }
    return at;
}

bool CQZ_TabCtrl::CreateTabButton(int index, UINT id, const QZUniButtonDesign& record) {
    CQZ_UniButton* button = GetTabButton(index);
    if (button == nullptr || m_hWnd == nullptr) return false;
    HWND parentWindow = ::GetParent(m_hWnd);
    if (parentWindow == nullptr) return false;
    QZUniButtonDesign design = record;
    design.flags |= QZB_STATUS;
    if (!button->Create(CWnd::FromHandle(parentWindow), id, design)) return false;
    if ((options_ & QZTC_OPTION_BUTTONTEXT) != 0)
        button->SetWindowText(entries_[static_cast<size_t>(index)]->text);
    if (!region_) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        RECT row{};
        GetTabRect(0, &row);
        client.top += row.bottom - row.top;
        region_ = std::make_unique<CRgn>();
        if (region_->CreateRectRgnIndirect(&client)) {
            // The window takes over a copy; the control keeps its own.
            HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(copy, *region_, nullptr, RGN_COPY);
            ::SetWindowRgn(m_hWnd, copy, TRUE);
        }
    }
    return true;
}

CQZ_UniButton* CQZ_TabCtrl::GetTabButton(int index) const {
    if (!ButtonMode() || index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
    return entries_[static_cast<size_t>(index)]->button.get();
}

int CQZ_TabCtrl::FindTabOfButton(const CQZ_UniButton* button) const {
    if (!ButtonMode() || button == nullptr) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->button.get() == button) return static_cast<int>(i);
    return -1;
}

int CQZ_TabCtrl::FindTabOfWindow(const void* window) const {
    if (!ButtonMode() || window == nullptr) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->button->m_hWnd == window) return static_cast<int>(i);
    return -1;
}

BOOL CQZ_TabCtrl::GetTabRect(int index, RECT* rect) const {
    if (rect == nullptr) return FALSE;
    const BOOL result = GetItemRect(index, rect);
    if (!ButtonMode()) return result;
    *rect = RECT{0, 0, 0, 0};
    const CQZ_UniButton* button = GetTabButton(index);
    if (button == nullptr || button->m_hWnd == nullptr) return result;
    ::GetWindowRect(button->m_hWnd, rect);
    if (HWND parent = ::GetParent(button->m_hWnd))
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(rect), 2);
    return result;
}

LRESULT CQZ_TabCtrl::NotifyParent(int code) {
    if (m_hWnd == nullptr) return 0;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return 0;
    NMHDR header{};
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
    header.code = static_cast<UINT>(code);
    return ::SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CQZ_TabCtrl::UpdateButtonChecks(int selected, bool check) {
    if (selected < 0 || static_cast<size_t>(selected) >= entries_.size()) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        CQZ_UniButton* button = entries_[i]->button.get();
        if (static_cast<int>(i) != selected) button->SetCheck(0, true);
    }
    if (check) entries_[static_cast<size_t>(selected)]->button->SetCheck(1, true);
}

void CQZ_TabCtrl::OnUniButtonDown(CQZ_Sender* sender, UINT, POINT*) {
    if (!ButtonMode() || sender == nullptr) return;
    const int tab = FindTabOfWindow(sender->owner);
    if (tab < 0) return;
    SetCurSel(tab);
    NotifyParent(TCN_SELCHANGE);
    UpdateButtonChecks(tab, false);
}

void CQZ_TabCtrl::OnUniButtonUp(CQZ_Sender* sender, UINT, POINT*) {
    if (!ButtonMode() || sender == nullptr) return;
    const int tab = FindTabOfWindow(sender->owner);
    if (tab >= 0) UpdateButtonChecks(tab, true);
}

void CQZ_TabCtrl::LayOutButtons() {
    CWnd* previous = nullptr;
    for (const auto& entry : entries_) {
        CQZ_UniButton* button = entry->button.get();
        if (button->m_hWnd == nullptr) continue;
        if (previous == nullptr) {
            AlignWindowToWindow(button, this, QZGUI_LEFT, QZGUI_LEFT, false, nullptr, 0);
            if (::IsWindowVisible(button->m_hWnd)) previous = button;
        } else if (::IsWindowVisible(button->m_hWnd)) {
            AlignWindowToWindow(button, previous, QZGUI_RIGHT | QZGUI_TOP, QZGUI_LEFT | QZGUI_TOP, false, nullptr, 0);
            previous = button;
        }
    }
}

void CQZ_TabCtrl::OnPaint(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CPaintDC dc(this);
    if ((options_ & QZTC_OPTION_LAYOUT) != 0) {
        LayOutButtons();
        UpdateButtonChecks(GetCurSel(), true);
        RECT page{};
        ::GetClientRect(m_hWnd, &page);
        RECT row{};
        GetTabRect(0, &row);
        page.top += row.bottom - row.top;
        CQZ_Sender sender = Sender();
        NotifyPaint(&sender, &dc, &page);
    }
    *result = CTabCtrl::WindowProc(WM_PAINT, wParam, lParam);
}

LRESULT CQZ_TabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            LRESULT result = 0;
            OnPaint(wParam, lParam, &result);
            return result;
        }
        case WM_LBUTTONDOWN:
            // The native tabs never react while the buttons stand in for them.
            if (ButtonMode()) return 0;
            break;
        default: break;
    }
    return CTabCtrl::WindowProc(message, wParam, lParam);
}

CQZ_Sender CQZ_TabCtrl::Sender() const {
    return CQZ_Sender(const_cast<CQZ_TabCtrl*>(this), m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}
