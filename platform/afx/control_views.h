// Views over common controls (CTreeView, CListView), the static splitter that
// puts views side by side (CSplitterWnd) and the small frame that holds such
// windows (CMiniFrameWnd).
#pragma once

#include <vector>

#include "platform/afx/common_controls.h"
#include "platform/afx/frame.h"

// A view that is a control: the control paints itself (OnDraw is not called).
class CCtrlView : public CView {
    DECLARE_DYNAMIC(CCtrlView)
public:
    explicit CCtrlView(const char* className, DWORD style) : className_(className), style_(style) {}
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    const char* className_;
    DWORD style_;
};

// A view that is a tree view; its styles come from PreCreateWindow's record.
class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView() : CCtrlView(WC_TREEVIEW, 0) {}
    ~CTreeView() override;
    // The tree control of this view's window.
    CTreeCtrl& GetTreeCtrl() const;

private:
    mutable CTreeCtrl tree_;  // lent this view's window
};

// A view that is a list view (report style when PreCreateWindow sets it).
class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView() : CCtrlView(WC_LISTVIEW, 0) {}
    ~CListView() override;
    CListCtrl& GetListCtrl() const;

private:
    mutable CListCtrl list_;  // lent this view's window
};

// Panes in fixed rows and columns with bars between them the user drags.
// Each pane is a child with id IdFromRowCol; the last row and column take
// what the others leave. Notifications and commands of the panes go on to
// the splitter's parent when the pane's own object does not take them.
class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    // 1 to 16 rows and columns; FALSE without parent or with other counts.
    virtual BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                              UINT id = AFX_IDW_PANE_FIRST);
    // The pane at (row, column): an object of `viewClass` (a CWnd) with the
    // initial size as the row's height and the column's width. A view joins
    // the context's document and is deleted with its window.
    virtual BOOL CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE initial,
                            CCreateContext* context);
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    int IdFromRowCol(int row, int column) const {
        return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + column;
    }
    // Null outside the grid or where no pane was made.
    CWnd* GetPane(int row, int column) const;
    // The wanted size and the smallest the user may drag it to.
    void SetColumnInfo(int column, int ideal, int min);
    void SetRowInfo(int row, int ideal, int min);
    // The size now (after RecalcLayout) and the smallest; FALSE outside the grid.
    BOOL GetColumnInfo(int column, int& current, int& min) const;
    BOOL GetRowInfo(int row, int& current, int& min) const;
    virtual void RecalcLayout();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    static constexpr int kBar = 6;  // the width of a bar between panes

private:
    struct Line {
        int ideal = 0, min = 0, current = 0;
    };
    // The bar under a point: {is a column bar, index}, index -1 for none.
    std::pair<bool, int> BarAt(CPoint point) const;
    static void Lay(std::vector<Line>& lines, int total);
    void Paint();

    std::vector<Line> rows_, columns_;
    bool trackColumn_ = false;
    int tracking_ = -1;
    int trackStart_ = 0;  // the press less the tracked line's size
};

// A frame window with a small caption, or none as a child; otherwise a CFrameWnd.
// With MFS_SYNCACTIVE in its style it follows its owner frame: answers
// WM_FLOATSTATUS(FS_SYNCACTIVE) with TRUE, stays drawn active while the frame
// is active (FS_ACTIVATE sets its WF_STAYACTIVE, FS_DEACTIVATE clears it) and
// is enabled and disabled with the frame (FS_ENABLE, FS_DISABLE).
class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    LRESULT OnFloatStatus(WPARAM status, LPARAM);
    // `className` null: the frames' class.
    BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                UINT id = 0) override;
};
