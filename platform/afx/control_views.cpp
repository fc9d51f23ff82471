/*
 * Implements views that are themselves a tree or list control, a splitter that tiles child panes
 * in a grid, and a small frame that can follow its owner's activation. The splitter keeps a
 * wanted, a least and a current size for each row and column. CreateStatic must succeed before
 * CreateView can fill a cell; layout then turns wanted sizes into current ones, and dragging a bar
 * changes a wanted size and lays out again. Panes are found by child id, and their commands and
 * notifications are passed up to the splitter's parent when the splitter does not handle them.
 */
#include "platform/afx/control_views.h"

#include <algorithm>
#include <utility>

#include "platform/afx/gdi_objects.h"

// CreateView makes its pane through CreateObject, which needs a DYNCREATE class; the DYNAMIC ones
// support run-time type checks only.
IMPLEMENT_DYNAMIC(CCtrlView, CView)
IMPLEMENT_DYNCREATE(CTreeView, CCtrlView)
IMPLEMENT_DYNCREATE(CListView, CCtrlView)
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    // Replacing the class before the base call makes the view's own window the control, with no
    // child window in between.
    cs.lpszClass = className_;
    cs.style |= style_;
    return CView::PreCreateWindow(cs);
}

LRESULT CCtrlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The control paints itself; the view's own painting would cover it.
    if (message == WM_PAINT) return DefWindowProc(message, wParam, lParam);
    return CView::WindowProc(message, wParam, lParam);
}

// tree_ only borrows the view's handle. Clearing it here means the member's destructor, which runs
// next, finds no window to act on.
CTreeView::~CTreeView() { tree_.m_hWnd = nullptr; }

CTreeCtrl& CTreeView::GetTreeCtrl() const {
    // Refreshed on each call, so the wrapper follows the view's present window. The reference is
    // good only as long as the view lives.
    tree_.m_hWnd = m_hWnd;
    return tree_;
}

// As with the tree, the borrowed handle is dropped before list_ is destroyed.
CListView::~CListView() { list_.m_hWnd = nullptr; }

CListCtrl& CListView::GetListCtrl() const {
    list_.m_hWnd = m_hWnd;
    return list_;
}

// ---- Splitter ----

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
    if (!parent || m_hWnd || rows < 1 || rows > 16 || columns < 1 || columns > 16) return FALSE;
    // The lines are set up before the window exists, so a WM_SIZE during creation already finds
    // the right counts.
    rows_.assign(static_cast<size_t>(rows), Line{});
    columns_.assign(static_cast<size_t>(columns), Line{});
    CRect client;
    parent->GetClientRect(&client);
    return CreateEx(0, nullptr, "", style | WS_CHILD, client, parent, id);
}

// Fills an empty cell and fails if the cell is taken, the class cannot be created or the object is
// not a window. On each failure after creation the new object is deleted here, so the caller never
// has to clean up.
BOOL CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                              CCreateContext* context) {
    if (!m_hWnd || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() || !viewClass ||
        GetPane(row, column))
        return FALSE;
    CObject* made = viewClass->CreateObject();
    CWnd* pane = DYNAMIC_DOWNCAST(CWnd, made);
    if (!pane) {
        delete made;
        return FALSE;
    }
    if (!pane->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, initial.cx, initial.cy), this,
                        static_cast<UINT>(IdFromRowCol(row, column)), context)) {
        delete pane;
        return FALSE;
    }
    if (auto* view = DYNAMIC_DOWNCAST(CView, pane)) {
        // Set only after the window was created, since until then this method deletes the pane
        // itself on failure.
        view->m_bAutoDelete = true;
        if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
    }
    // The wanted size only grows here: panes 100 and 150 wide in one column leave it at 150, and a
    // larger value from SetColumnInfo stays.
    rows_[static_cast<size_t>(row)].ideal = std::max<int>(rows_[static_cast<size_t>(row)].ideal, initial.cy);
    columns_[static_cast<size_t>(column)].ideal = std::max<int>(columns_[static_cast<size_t>(column)].ideal, initial.cx);
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
    if (!m_hWnd || row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
    const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
    return pane ? FromHandle(pane) : nullptr;
}

// Stores the sizes without moving anything; RecalcLayout applies them. The minimum limits dragging
// only, as Lay does not look at it.
void CSplitterWnd::SetColumnInfo(int column, int ideal, int min) {
    if (column < 0 || column >= GetColumnCount()) return;
    columns_[static_cast<size_t>(column)].ideal = std::max(ideal, 0);
    columns_[static_cast<size_t>(column)].min = std::max(min, 0);
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int min) {
    if (row < 0 || row >= GetRowCount()) return;
    rows_[static_cast<size_t>(row)].ideal = std::max(ideal, 0);
    rows_[static_cast<size_t>(row)].min = std::max(min, 0);
}

// Reports the width from the last layout, which can differ from the wanted one. On FALSE the
// outputs are left untouched.
BOOL CSplitterWnd::GetColumnInfo(int column, int& current, int& min) const {
    if (column < 0 || column >= GetColumnCount()) return FALSE;
    current = columns_[static_cast<size_t>(column)].current;
    min = columns_[static_cast<size_t>(column)].min;
    return TRUE;
}

BOOL CSplitterWnd::GetRowInfo(int row, int& current, int& min) const {
    if (row < 0 || row >= GetRowCount()) return FALSE;
    current = rows_[static_cast<size_t>(row)].current;
    min = rows_[static_cast<size_t>(row)].min;
    return TRUE;
}

// The lines before the last keep their wanted sizes while they fit; the last takes the rest.
void CSplitterWnd::Lay(std::vector<Line>& lines, int total) {
    int left = total;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        // With a total of 300, a bar of, say, 6 and a first line wanting 100, the lines get 100
        // and 194. If the first wants 400 it gets 294 and the last 0. The wanted size is not
        // changed, so it returns when the window grows.
        lines[i].current = last ? std::max(left, 0) : std::clamp(lines[i].ideal, 0, std::max(left - kBar, 0));
        left -= lines[i].current + kBar;
    }
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    Lay(columns_, client.Width());
    Lay(rows_, client.Height());
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        int x = 0;
        const int h = rows_[static_cast<size_t>(r)].current;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int w = columns_[static_cast<size_t>(c)].current;
            // An empty cell is skipped but keeps its space, since x moves on regardless.
            if (const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(r, c)))
                ::SetWindowPos(pane, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
            x += w + kBar;
        }
        y += h + kBar;
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Returns whether the bar divides columns, and the index of the line before it; an index of -1
// means no bar. Columns are tested first, so where two bars cross the column bar wins. The last
// line has no bar after it.
std::pair<bool, int> CSplitterWnd::BarAt(CPoint point) const {
    int x = 0;
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        x += columns_[static_cast<size_t>(c)].current;
        if (point.x >= x && point.x < x + kBar) return {true, c};
        x += kBar;
    }
    int y = 0;
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        y += rows_[static_cast<size_t>(r)].current;
        if (point.y >= y && point.y < y + kBar) return {false, r};
        y += kBar;
    }
    return {false, -1};
}

void CSplitterWnd::Paint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));  // the panes cover the rest
}

LRESULT CSplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            RecalcLayout();
            return 0;
        // Claims the erase as done, because Paint fills the whole client area anyway.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_LBUTTONDOWN: {
            const auto [column, index] = BarAt(CPoint(lParam));
            if (index < 0) break;
            trackColumn_ = column;
            tracking_ = index;
            // The line's size follows the press's distance from the line's start.
            const CPoint at(lParam);
            // If column 0 is 100 wide and pressed at x = 103, this stores 3; moving to 153 then
            // gives a width of 150, without a jump at the start.
            trackStart_ = (column ? at.x : at.y) - (column ? columns_ : rows_)[static_cast<size_t>(index)].current;
            ::SetCapture(m_hWnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (tracking_ >= 0) {
                const CPoint at(lParam);
                Line& line = (trackColumn_ ? columns_ : rows_)[static_cast<size_t>(tracking_)];
                // The lower limit is applied here, the upper one by Lay, which keeps the line
                // within the space left.
                line.ideal = std::max((trackColumn_ ? at.x : at.y) - trackStart_, line.min);
                RecalcLayout();
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (tracking_ >= 0) {
                // Cleared before the release, which itself sends WM_CAPTURECHANGED.
                tracking_ = -1;
                if (::GetCapture() == m_hWnd) ::ReleaseCapture();
                return 0;
            }
            break;
        // Losing the capture to another window ends the drag; the size reached so far stays.
        case WM_CAPTURECHANGED: tracking_ = -1; break;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    // A pane's parent is the splitter, so without this the window around it would not hear of the
    // pane's commands.
    if (const HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnNotify(wParam, lParam, result)) return TRUE;
    // The parent's answer becomes the result, so it can still steer the control that sent the
    // notification.
    if (const HWND parent = ::GetParent(m_hWnd)) *result = ::SendMessage(parent, WM_NOTIFY, wParam, lParam);
    return TRUE;
}

// ---- Mini frame ----

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM status, LPARAM) {
    const bool follows = (GetStyle() & MFS_SYNCACTIVE) != 0;
    // This is a question, not a change: the answer is returned before the other flags are looked
    // at.
    if (status & FS_SYNCACTIVE) return follows ? TRUE : FALSE;
    if (follows && (status & (FS_ACTIVATE | FS_DEACTIVATE))) {
        const bool active = (status & FS_ACTIVATE) != 0;
        if (active)
            m_nFlags |= WF_STAYACTIVE;
        else
            m_nFlags &= ~WF_STAYACTIVE;
        // Sent after the flag is updated, so that its handling sees the new state.
        SendMessage(WM_NCACTIVATE, active ? TRUE : FALSE);  // drawn as its frame is
    }
    // Enabling and disabling apply whether or not the window follows its frame's activation.
    if (status & FS_ENABLE) EnableWindow(TRUE);
    if (status & FS_DISABLE) EnableWindow(FALSE);
    return 0;
}

BOOL CMiniFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                           UINT id) {
    return CreateEx(0, className, title, style, rect, parent, id);
}
