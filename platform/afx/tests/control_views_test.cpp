/*
 * Builds a mini frame holding a splitter with a tree on the left and a table on the right, then
 * drives it with simulated mouse input. Creating the frame calls OnCreateClient, which makes the
 * splitter and then both views; a selection in the tree travels back up as WM_NOTIFY to the
 * frame's message map and lands in g_viewsLog. Input is queued, so PumpViews has to run before its
 * effects are checked. The virtual clock and the input state are shared by the whole process and
 * are put back at the end.
 */
#include "platform/afx/control_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/input.h"

namespace {

std::vector<std::string> g_viewsLog;

// A tree beside a table, as the program's monitor windows show them.
class CTreeTableFrame : public CMiniFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    CSplitterWnd m_split;
    BOOL OnCreateClient(CREATESTRUCT*, CCreateContext* context) override {
        // One row and two columns. The grid has to exist before CreateView can fill its panes, and
        // a FALSE from here makes the frame's creation fail.
        if (!m_split.CreateStatic(this, 1, 2)) return FALSE;
        // The 100 sets the width of the tree's column. The table below passes 0, as the last
        // column gets whatever room is left.
        if (!m_split.CreateView(0, 0, RUNTIME_CLASS(CTreeView), CSize(100, 0), context)) return FALSE;
        if (!m_split.CreateView(0, 1, RUNTIME_CLASS(CListView), CSize(0, 0), context)) return FALSE;
        Tree().ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
        // The list view types are values of one field, not separate bits, so the whole mask is
        // cleared before LVS_REPORT is set. Columns show only in report mode.
        List().ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
        List().InsertColumn(0, "name", LVCFMT_LEFT, 130);
        List().InsertColumn(1, "avg (ms)", LVCFMT_LEFT, 60);
        return TRUE;
    }
    // The casts here and in List are unchecked: they hold only after OnCreateClient has put a
    // CTreeView in column 0 and a CListView in column 1.
    CTreeCtrl& Tree() { return static_cast<CTreeView*>(m_split.GetPane(0, 0))->GetTreeCtrl(); }
    CListCtrl& List() { return static_cast<CListView*>(m_split.GetPane(0, 1))->GetListCtrl(); }
    void OnTreeSelChanged(NMHDR* hdr, LRESULT* result) {
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(hdr);
        // Logs the number stored with the newly selected item, so a test can tell items apart
        // without comparing handles.
        g_viewsLog.push_back("frame heard selection of " + std::to_string(nm->itemNew.lParam));
        *result = 0;
    }
};

void PumpViews() {
    MSG m;
    // The limit of 1000 messages ends the loop even if handling messages keeps posting new ones.
    for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

}  // namespace

// The entry is bound to the id of the first pane, row 0 and column 0, which is the tree's.
BEGIN_MESSAGE_MAP(CTreeTableFrame, CMiniFrameWnd)
    ON_NOTIFY(TVN_SELCHANGED, AFX_IDW_PANE_FIRST, OnTreeSelChanged)
END_MESSAGE_MAP()

TEST(AfxControlViews, ATreeBesideATableInAMiniFrame) {
    plat::desktop::RegisterStandardControls();
    plat::desktop::ResetInput();
    plat::clock::UseVirtual(true);
    g_viewsLog.clear();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    {
        // The inner scope ends the frame object's life before the owner window is destroyed.
        CTreeTableFrame frame;
        ASSERT_TRUE(frame.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 250), &owner, 5));
        EXPECT_TRUE(frame.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
        ASSERT_NE(frame.m_split.GetPane(0, 0), nullptr);
        EXPECT_TRUE(frame.m_split.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CTreeView)));
        // Indexes run from 0, so with one row and two columns both column 2 and row 1 lie outside
        // and give null.
        EXPECT_EQ(frame.m_split.GetPane(0, 2), nullptr);
        EXPECT_EQ(frame.m_split.GetPane(1, 0), nullptr);
        EXPECT_FALSE(frame.m_split.CreateView(0, 0, RUNTIME_CLASS(CListView), CSize(1, 1), nullptr));  // taken

        // The splitter fills the frame; the tree keeps its width, the table the rest.
        CRect client, tree, list;
        frame.GetClientRect(&client);
        frame.m_split.GetPane(0, 0)->GetWindowRect(&tree);
        frame.m_split.GetPane(0, 1)->GetWindowRect(&list);
        EXPECT_EQ(tree.Width(), 100);
        EXPECT_EQ(list.left - tree.right, CSplitterWnd::kBar);
        EXPECT_EQ(tree.Width() + CSplitterWnd::kBar + list.Width(), client.Width());
        EXPECT_EQ(frame.List().GetColumnWidth(1), 60);
        EXPECT_EQ(frame.List().GetStyle() & LVS_TYPEMASK, LVS_REPORT);

        // A click in the tree: the selection reaches the frame through the splitter.
        const HTREEITEM root = frame.Tree().InsertItem(TVIF_TEXT | TVIF_PARAM, "render", 0, 0, 0, 0, 7, TVI_ROOT, TVI_LAST);
        frame.Tree().InsertItem("decode", root);
        CRect label;
        ASSERT_TRUE(frame.Tree().GetItemRect(root, &label, TRUE));
        // The label rectangle is in the tree's client coordinates while the mouse functions take
        // screen ones, hence the conversion before the click.
        CPoint at = label.CenterPoint();
        ::ClientToScreen(frame.Tree().m_hWnd, &at);
        plat::desktop::MouseMove(at.x, at.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        PumpViews();
        plat::clock::Advance(1000);
        // Exactly one entry: the 7 given to InsertItem as the item's number, reported once for the
        // click.
        EXPECT_EQ(g_viewsLog, (std::vector<std::string>{"frame heard selection of 7"}));
        EXPECT_EQ(frame.Tree().GetSelectedItem(), root);

        // Dragging the bar 40 pixels to the right widens the tree.
        CPoint bar(tree.right + CSplitterWnd::kBar / 2, tree.top + 20);
        plat::desktop::MouseMove(bar.x, bar.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseMove(bar.x + 40, bar.y);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        PumpViews();
        int current = 0, min = -1;
        EXPECT_TRUE(frame.m_split.GetColumnInfo(0, current, min));
        // The starting width of 100 plus the 40 pixels dragged.
        EXPECT_EQ(current, 140);
        EXPECT_FALSE(frame.m_split.GetColumnInfo(2, current, min));

        // A frame grown: the table takes the new room.
        frame.MoveWindow(CRect(0, 0, 480, 250));
        // Both rectangles are read again, since the earlier values predate the drag and the
        // resize. The tree stays at 140, so the table alone absorbs the 80 extra pixels.
        frame.m_split.GetPane(0, 1)->GetWindowRect(&list);
        frame.GetClientRect(&client);
        EXPECT_EQ(140 + CSplitterWnd::kBar + list.Width(), client.Width());
        frame.DestroyWindow();  // the views go with their windows
    }
    // A splitter needs a parent and at least one row.
    EXPECT_FALSE(CSplitterWnd().CreateStatic(nullptr, 1, 2));
    EXPECT_FALSE(CSplitterWnd().CreateStatic(&owner, 0, 2));
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    plat::desktop::ResetInput();
    plat::clock::UseVirtual(false);
}
