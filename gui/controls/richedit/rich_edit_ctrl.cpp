/*
 * Builds a rich edit from a design record and keeps skinned scroll bars beside it in step with its
 * text. The record's options run in a fixed order: get the window, move it, colour it, store the
 * flags, make the bars, copy the scroll state over. After that, EN_UPDATE, reflected to
 * OnChildNotify, refreshes the bars, and WM_NCCALCSIZE in WindowProc takes their room from the
 * client area and measures nonClientMargins_. Clipping reads those margins, so a frame pass has to
 * come before it.
 */
#include "gui/controls/richedit/rich_edit_ctrl.h"

#include "gui/controls/base/gui_utils.h"
#include "platform/desktop/common_controls/richedit_window.h"
#include "platform/module/built_in_modules.h"

IMPLEMENT_DYNAMIC(CQZ_RichEditCtrlEx, CRichEditCtrl)

namespace {

// The program-wide hold on the rich edit library, given back at exit.
// User-interface thread only.
struct CQZ_AFX_RICHEDITEX_STATE {
    HMODULE module = nullptr;
    ~CQZ_AFX_RICHEDITEX_STATE() {
        if (module != nullptr) ::FreeLibrary(module);
    }
};

CQZ_AFX_RICHEDITEX_STATE& RichEditState() {
    static CQZ_AFX_RICHEDITEX_STATE state;
    return state;
}

}  // namespace

bool CQZ_RichEditCtrlEx::LoadRichEditLibrary() {
    if (!AfxInitRichEdit2()) return false;
    CQZ_AFX_RICHEDITEX_STATE& state = RichEditState();
    // A null handle marks that no load has worked yet, so the next call tries again; once set, it
    // keeps a single reference however many rich edits are made.
    if (state.module == nullptr) state.module = ::LoadLibrary("RICHED20.DLL");
    return state.module != nullptr;
}

CQZ_RichEditCtrlEx::~CQZ_RichEditCtrlEx() {
    // Destroyed here, while this object is still whole: its last messages reach this class's
    // WindowProc, which reads the bar pointers. The bars are the parent's children and would
    // outlive the window, so they are deleted separately.
    if (m_hWnd != nullptr) DestroyWindow();
    DeleteScrollBars(3);
}

BOOL CQZ_RichEditCtrlEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!LoadRichEditLibrary()) return FALSE;
    return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

int CQZ_RichEditCtrlEx::Create(CWnd* parent, UINT id, const QZRichEditDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const QZRichEditDesign& d = *record;
    const uint32_t o = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZRE_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZRE_OPT_CREATE) != 0) {
        // After a successful subclass m_hWnd is set, so a record with both bits fails here.
        if (m_hWnd != nullptr || !Create(d.designer[0], rect, parent, id)) return 0;
    }
    if (m_hWnd == nullptr) return 0;
    // The record holds edges and SetWindowPos wants a size: 20, 20, 220, 100 becomes 200 by 80.
    if ((o & QZRE_OPT_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((o & QZRE_OPT_BACKGROUNDCOLOR) != 0) SetBackgroundColor(FALSE, d.backgroundColor);
    // This comes before the bars: SetFlags deletes those it finds, and CreateScrollBar does
    // nothing until the flag is stored.
    if ((o & QZRE_OPT_INIT) != 0) SetFlags(d.flags, d.scrollBarSize);
    for (int direction = 0; direction < 2; ++direction) {
        const bool vertical = direction == 1;
        if ((o & (vertical ? QZRE_OPT_QZSCROLLBARV : QZRE_OPT_QZSCROLLBARH)) == 0) continue;
        const QZScrollBarSpec& spec = vertical ? d.scrollBarV : d.scrollBarH;
        if (spec.design == nullptr) continue;
        QZScrollBarDesign copy = *spec.design;
        UINT barId = spec.unset;
        if ((o & QZRE_OPT_CREATEQZSCROLLBARS) != 0) {
            // The strip between the client area and the window's edge, in the parent.
            RECT window{};
            RECT client{};
            ::GetWindowRect(m_hWnd, &window);
            ::GetClientRect(m_hWnd, &client);
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
            // Both rectangles are in screen coordinates here. With the window ending at x = 220
            // and the client at 203 the strip is 203 to 220; with no system bar showing it can be
            // empty and gets its thickness below.
            RECT r = vertical ? RECT{client.right, window.top, window.right, window.bottom}
                              : RECT{window.left, client.bottom, window.right, window.bottom};
            // The rich edit shows its own bar only while the text needs it:
            // without it the strip is as thick as a system bar.
            if (vertical && r.right - r.left <= 0) r.left = r.right - ::GetSystemMetrics(SM_CXVSCROLL);
            if (!vertical && r.bottom - r.top <= 0) r.top = r.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
            ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            // With the subclass bit left in, the bar's Create would look for an existing item
            // under the new, free id and fail.
            copy.options = (copy.options & ~QZSB_OPT_SUBCLASS) | QZSB_OPT_CREATE;
            copy.designer[0] = spec.style;
            copy.designer[1] = static_cast<uint32_t>(r.left);
            copy.designer[2] = static_cast<uint32_t>(r.top);
            copy.designer[3] = static_cast<uint32_t>(r.right);
            copy.designer[4] = static_cast<uint32_t>(r.bottom);
            // Makes the bar's arrows and pages send messages to the rich edit and leave the
            // position to it; UpdateScrollBars brings the result back.
            copy.flags |= QZSB_FLAG_NOINTERNALUPDATE;
            barId = FindFreeControlId(parent->m_hWnd);
        }
        CreateScrollBar(direction, barId, spec.style, spec.exStyle, &copy);
    }
    UpdateScrollBars();
    return 1;
}

void CQZ_RichEditCtrlEx::SetFlags(uint32_t flags, POINT) {
    flags_ = flags;
    if ((flags & QZRE_FLAG_USEQZSCROLLBARS) == 0 || m_hWnd == nullptr) return;
    RecalcFrame();
    ClipHostScrollBarArea(m_hWnd, 3, nonClientMargins_);
    DeleteScrollBars(3);
    SetEventMask(GetEventMask() | ENM_UPDATE | ENM_REQUESTRESIZE);
}

CQZ_ScrollBar* CQZ_RichEditCtrlEx::GetScrollBar(int direction, bool create) {
    std::unique_ptr<CQZ_ScrollBar>& bar = direction == 1 ? vertical_ : horizontal_;
    if (!bar && create) bar = std::make_unique<CQZ_ScrollBar>();
    return bar.get();
}

void CQZ_RichEditCtrlEx::CreateScrollBar(int direction, UINT id, uint32_t style, uint32_t exStyle,
                                         const QZScrollBarDesign* record) {
    const bool vertical = direction == 1;
    if ((flags_ & QZRE_FLAG_USEQZSCROLLBARS) == 0 || m_hWnd == nullptr) return;
    HWND parentWindow = ::GetParent(m_hWnd);
    if (parentWindow == nullptr) return;
    CWnd* parent = CWnd::FromHandle(parentWindow);
    CQZ_ScrollBar* bar = GetScrollBar(direction, true);
    // A bar that has its window keeps it: the id, styles and record are then ignored, and the
    // steps after this block still run.
    if (bar->m_hWnd == nullptr) {
        if (record != nullptr) {
            bar->Create(parent, id, record);
        } else {
            RECT r{};
            ::GetWindowRect(m_hWnd, &r);
            ::MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&r), 2);
            if (vertical) r.left = r.right - ::GetSystemMetrics(SM_CXVSCROLL);
            else r.top = r.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
            const DWORD barStyle = style | WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : 0);
            if (bar->CreateEx(exStyle, "ScrollBar", nullptr, barStyle, r, parent, id))
                bar->Init(QZSB_FLAG_NOINTERNALUPDATE | (vertical ? QZSB_FLAG_VERTICAL : QZSB_FLAG_HORIZONTAL));
        }
    }
    // Without this the bar would report to its parent, the fallback of GetOwnerWindow.
    bar->SetOwnerWindow(m_hWnd);
    // The skinned bar stands in for the window's own, which goes (its values stay).
    if (bar->m_hWnd != nullptr && (GetStyle() & (vertical ? WS_VSCROLL : WS_HSCROLL)) != 0)
        ::ShowScrollBar(m_hWnd, vertical ? SB_VERT : SB_HORZ, FALSE);
    RecalcFrame();
    // The bars' room, taken from the client area now, is cut from the window so that they show.
    ClipHostScrollBarArea(m_hWnd, 3, nonClientMargins_);
}

void CQZ_RichEditCtrlEx::DeleteScrollBars(int which) {
    if (which == 0 || which == 3) horizontal_.reset();
    if (which == 1 || which == 3) vertical_.reset();
}

// SWP_FRAMECHANGED forces a WM_NCCALCSIZE although nothing moves; the zero coordinates are ignored
// because of the no-move and no-size bits.
void CQZ_RichEditCtrlEx::RecalcFrame() {
    if (m_hWnd == nullptr) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CQZ_RichEditCtrlEx::UpdateScrollBars() {
    if ((flags_ & QZRE_FLAG_USEQZSCROLLBARS) == 0 || m_hWnd == nullptr) return;
    const auto update = [&](CQZ_ScrollBar* bar, int kind) {
        if (bar == nullptr || bar->m_hWnd == nullptr) return;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        if (!::GetScrollInfo(m_hWnd, kind, &info)) return;
        bar->SetScrollInfo(&info, TRUE);
    };
    update(horizontal_.get(), SB_HORZ);
    update(vertical_.get(), SB_VERT);
}

BOOL CQZ_RichEditCtrlEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_UPDATE) {
        UpdateScrollBars();
        // TRUE marks the notification as handled, so it goes on to neither the base class nor the
        // parent's own handlers.
        return TRUE;
    }
    return CRichEditCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CQZ_RichEditCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_STYLECHANGING && static_cast<int>(wParam) == GWL_STYLE && lParam != 0 &&
        (flags_ & QZRE_FLAG_USEQZSCROLLBARS) != 0) {
        // The text would bring the window's own bar back beside a skinned one: it stays away.
        auto* change = reinterpret_cast<STYLESTRUCT*>(lParam);
        if (vertical_ && vertical_->m_hWnd != nullptr) change->styleNew &= ~WS_VSCROLL;
        if (horizontal_ && horizontal_->m_hWnd != nullptr) change->styleNew &= ~WS_HSCROLL;
    }
    if (message == WM_NCCALCSIZE && lParam != 0) {
        // With wParam set the rectangle is the first of NCCALCSIZE_PARAMS, otherwise lParam points
        // at it directly. It comes in as the window and leaves as the client area, hence the copy
        // taken next.
        RECT* rect = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(lParam);
        const RECT window = *rect;
        const LRESULT r = CRichEditCtrl::WindowProc(message, wParam, lParam);
        // Runs after the base class has taken off the borders, so the bars sit inside them and
        // their room adds to the margins.
        LayoutHostScrollBars(horizontal_.get(), vertical_.get(), rect);
        // A window of 10 pixels beside a 17-pixel bar would end 7 left of its start; the client
        // area becomes empty instead.
        rect->right = std::max(rect->left, rect->right);
        rect->bottom = std::max(rect->top, rect->bottom);
        nonClientMargins_ = RECT{rect->left - window.left, rect->top - window.top, window.right - rect->right,
                                 window.bottom - rect->bottom};
        return r;
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}
