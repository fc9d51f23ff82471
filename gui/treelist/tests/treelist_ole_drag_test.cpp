// Tree-list controls in drags between windows: the items of one list dragged
// out by its owner through the platform's drag loop into another window that
// holds a list, with scripted mouse input, and file lists from another program
// dropped on a list's window, malformed ones refused with nothing touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/treelist/drop_target.h"
#include "gui/treelist/tests/drop_test_support.h"
#include "gui/treelist/tests/treelist_test_support.h"
#include "platform/desktop/input.h"

namespace treelist_test {
namespace ole_drag {
namespace {

using drop_test::Header;
using drop_test::NarrowList;
using drop_test::Offering;
using drop_test::WideList;

// The drop target a list's window registers: it asks its list for the item
// under the pointer and keeps what is dropped and where.
class ListWindowTarget : public CQzDragDrop {
public:
    explicit ListWindowTarget(CQZTreeListCtrl* list) : list_(list) {}
    HRESULT QueryDragEnterEffect(DWORD keys, IDropData* data, DWORD* effect) override {
        ++enters;
        const HRESULT result = CQzDragDrop::QueryDragEnterEffect(keys, data, effect);
        if (data != nullptr) *effect = DROPEFFECT_COPY;
        return result;
    }
    HRESULT QueryDragOverEffect(DWORD, LONG x, LONG y, DWORD* effect, IDropData*) override {
        hovered = ItemAt(x, y);
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    bool OnDrop(IDropData* data, POINTL point) override {
        ++drops;
        kind = data->GetKind();
        if (kind == kDropDataFiles) files = static_cast<CDroppedFiles*>(data)->GetFiles();
        if (kind == kDropDataText) text = static_cast<CDroppedText*>(data)->GetText();
        droppedOn = ItemAt(point.x, point.y);
        return true;
    }
    int enters = 0;
    int drops = 0;
    int kind = 0;
    std::vector<std::string> files;
    std::string text;
    HTREEITEM hovered = nullptr;
    HTREEITEM droppedOn = nullptr;

private:
    HTREEITEM ItemAt(LONG x, LONG y) {
        POINT p{x, y};
        ::ScreenToClient(list_->m_hWnd, &p);
        return list_->HitTest(p.x, p.y, nullptr);
    }
    CQZTreeListCtrl* list_;
};

// A drag source that drops when the left button goes up and stops on Escape.
class ButtonDropSource final : public IDropSource {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource) ? this : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }  // lives on the test's stack
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

class TreeListOleDragTest : public TreeListTest {
protected:
    void SetUp() override {
        TreeListTest::SetUp();
        plat::desktop::ResetInput();
        tree_->SetStyle(kTLStyleMultiSelect);
        PlaceItemsArea(200, 200);
        tree_->SetItemHeight(20);
        for (int i = 0; i < 4; ++i) items_.push_back(AddRow(tree_, "/media/Straße " + std::to_string(i) + ".mp4", i));
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        TreeListTest::TearDown();
    }
    static HTREEITEM AddRow(CQZTreeListCtrl* list, const std::string& text, int data) {
        HTREEITEM item = list->InsertItem(text.c_str(), data, nullptr, TVI_LAST);
        list->SetItemState(item, kTreeItemShown | kTreeItemAcceptsDrop);
        return item;
    }
    static std::vector<int> Order(CQZTreeListCtrl* list) {
        std::vector<int> order;
        for (HTREEITEM h = list->GetChildItem(TVI_ROOT); h != nullptr; h = list->GetNextSiblingItem(h)) {
            order.push_back(static_cast<int>(list->GetItemData(h)));
        }
        return order;
    }
    POINT ScreenOf(CWnd* window, POINT client) {
        ::ClientToScreen(window->m_hWnd, &client);
        return client;
    }
    // The codes with which a list tells of drags and moves of its items.
    static int DragCodes(const ParentWindow& owner) {
        return owner.Count(kTLNExternalDrag) + owner.Count(kTLNExternalDrop) + owner.Count(kTLNItemMoving) +
               owner.Count(kTLNItemsMoved) + owner.Count(kTLNItemsRemoved);
    }
    std::vector<HTREEITEM> items_;
};

// The owner of the first list turns the list's first external-drag report
// into a drag of the dragged items' paths; it ends, as the program's windows
// do, by handing the list a button-up at the release point.
TEST_F(TreeListOleDragTest, ItemsDraggedOutReachAListInAnotherWindowAndTheReleaseEndsThePress) {
    ParentWindow otherOwner;
    ASSERT_TRUE(otherOwner.Make());
    ASSERT_TRUE(::MoveWindow(otherOwner.m_hWnd, 660, 0, 300, 250, FALSE));
    const RECT r{10, 10, 260, 210};
    CQZTreeListBase* otherBase = CreateQZTreeListCtrl(&otherOwner, &r, nullptr, nullptr, 78);
    auto* other = dynamic_cast<CQZTreeListCtrl*>(otherBase);
    ASSERT_NE(other, nullptr);
    other->SetNotifyTarget(kNotifyMessage, &otherOwner);
    const RECT area{0, 0, 250, 200};
    other->SetAreaRect(kTLAreaControl, &area);
    other->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &area);
    other->SetItemHeight(20);
    std::vector<HTREEITEM> others;
    for (int i = 0; i < 4; ++i) others.push_back(AddRow(other, "bin " + std::to_string(i), 10 + i));
    auto* target = new ListWindowTarget(other);
    ASSERT_EQ(target->Register(otherOwner.m_hWnd), S_OK);
    EXPECT_EQ(target->Register(otherOwner.m_hWnd), DRAGDROP_E_ALREADYREGISTERED);

    ButtonDropSource source;
    bool dragging = false;
    DWORD effect = 0xFF;
    tagsTLCNItemsMessageData dropReport;
    parent_.onNotify = [&](UINT code, LPARAM data) {
        const auto* record = reinterpret_cast<const tagsTLCNItemsMessageData*>(data);
        if (code == kTLNExternalDrop) dropReport = *record;
        if (code != kTLNExternalDrag || dragging) return;
        dragging = true;
        std::vector<std::string> paths;
        for (int i = 0; i < record->count; ++i) paths.push_back(tree_->GetItemText(record->items[i]));
        IDataObject* object = Offering({{CF_HDROP, WideList(paths)}});
        ::DoDragDrop(object, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        object->Release();
        POINT at;
        ::GetCursorPos(&at);
        ::ScreenToClient(tree_->m_hWnd, &at);
        ::PostMessage(tree_->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };

    // Press the second row, leave the list downwards, cross into the other
    // window over its third row and let go there.
    const POINT press = ScreenOf(tree_, POINT{10, 30});
    plat::desktop::MouseMove(press.x, press.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    ASSERT_TRUE(tree_->LeftButtonDown());
    const POINT below = ScreenOf(tree_, POINT{10, 250});
    const POINT over = ScreenOf(other, POINT{20, 50});
    plat::desktop::MouseMove(below.x, below.y);
    plat::desktop::MouseMove(over.x, over.y - 3);
    plat::desktop::MouseMove(over.x, over.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();

    ASSERT_TRUE(dragging);
    EXPECT_EQ(target->enters, 1);
    EXPECT_EQ(target->drops, 1);
    EXPECT_EQ(target->files, (std::vector<std::string>{"/media/Straße 1.mp4"}));
    EXPECT_EQ(target->hovered, others[2]);
    EXPECT_EQ(target->droppedOn, others[2]);  // the point of the last DragOver
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY)) << "the source hears a copy, never a move";

    // The list's press ended at the release point as an external drop; no
    // item moved on either side and the other list heard nothing.
    EXPECT_FALSE(tree_->LeftButtonDown());
    EXPECT_NE(::GetCapture(), tree_->m_hWnd);
    EXPECT_EQ(parent_.Count(kTLNExternalDrop), 1);
    EXPECT_EQ(dropReport.x, over.x);
    EXPECT_EQ(dropReport.y, over.y);
    EXPECT_EQ(dropReport.count, 1);
    EXPECT_EQ(parent_.Count(kTLNItemMoving) + parent_.Count(kTLNItemsMoved), 0);
    EXPECT_EQ(Order(tree_), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Order(other), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(DragCodes(otherOwner), 0);

    // Escape over the other list stops the drag: that window gets nothing,
    // and the posted button-up still ends the press with nothing moved. The
    // list cannot tell a stopped drag from a drop: its owner hears the
    // release as an external drop again.
    dragging = false;
    parent_.received.clear();
    plat::desktop::MouseMove(press.x, press.y - 20);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    ASSERT_TRUE(tree_->LeftButtonDown());
    plat::desktop::MouseMove(below.x, below.y);
    plat::desktop::MouseMove(over.x, over.y);
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    ASSERT_TRUE(dragging);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target->enters, 2);
    EXPECT_EQ(target->drops, 1);
    EXPECT_EQ(target->GetDropData(), nullptr) << "the drag left the other window";
    EXPECT_FALSE(tree_->LeftButtonDown());
    EXPECT_EQ(parent_.Count(kTLNExternalDrop), 1);
    EXPECT_EQ(parent_.Count(kTLNItemMoving) + parent_.Count(kTLNItemsMoved), 0);
    EXPECT_EQ(Order(tree_), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Order(other), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(DragCodes(otherOwner) + otherOwner.Count(kTLNLButtonUp), 0) << "the late release is no click there";

    EXPECT_EQ(target->GetRegisteredWindow(), otherOwner.m_hWnd);
    EXPECT_EQ(target->Revoke(otherOwner.m_hWnd), S_OK);
    EXPECT_EQ(target->GetRegisteredWindow(), nullptr);
    EXPECT_EQ(target->Revoke(otherOwner.m_hWnd), DRAGDROP_E_NOTREGISTERED);
    target->Release();
    EXPECT_EQ(DestroyQZTreeListCtrl(otherBase), 1);
    otherOwner.DestroyWindow();
}

// A file list or text from another program arrives at the target of the
// list's window; a malformed file list is refused, and neither touches the
// list nor makes it report anything. The drop itself always answers no
// effect, so the other program hears it as not taken.
TEST_F(TreeListOleDragTest, DropsFromAnotherProgramReachTheListsWindowAndMalformedListsNothing) {
    auto* target = new ListWindowTarget(tree_);
    ASSERT_EQ(target->Register(parent_.m_hWnd), S_OK);
    const POINT at = ScreenOf(tree_, POINT{30, 30});  // over the second row

    std::string loneSurrogate = Header(20, 0, 0, true);
    for (char16_t u : {char16_t{0xD800}, char16_t{'a'}, char16_t{0}, char16_t{0}}) plat::AppendLe16(loneSurrogate, u);
    const std::string narrow = NarrowList({"/a.avi", "/b.avi"});
    const std::pair<const char*, std::string> malformed[] = {
        {"list offset past the block", Header(4000, 0, 0, false) + std::string("/a\0\0", 4)},
        {"name running off the block", narrow.substr(0, 24)},
        {"unpaired surrogate in a name", loneSurrogate},
    };
    for (const auto& [name, bytes] : malformed) {
        IDataObject* object = Offering({{CF_HDROP, bytes}});
        DWORD effect = 0xFF;
        EXPECT_EQ(plat::desktop::DropFromOutside(object, at, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL) << name;
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << name;
        object->Release();
    }
    EXPECT_EQ(target->drops, 0);

    const std::vector<std::string> paths = {"/home/jürgen/Filme/Straße – 日本.mp4", "/tmp/b.avi"};
    std::string unicode;
    for (char16_t u : plat::Utf8ToUtf16("Grüße")) plat::AppendLe16(unicode, u);
    plat::AppendLe16(unicode, 0);
    struct Case {
        std::vector<std::pair<CLIPFORMAT, std::string>> blocks;
        int kind;
    };
    const Case good[] = {{{{CF_HDROP, WideList(paths)}}, kDropDataFiles},
                         {{{CF_HDROP, NarrowList(paths)}}, kDropDataFiles},
                         {{{CF_UNICODETEXT, unicode}}, kDropDataText}};
    for (const Case& c : good) {
        IDataObject* object = Offering(c.blocks);
        DWORD effect = 0xFF;
        // Taken: the other program hears that its drop landed, as a copy.
        EXPECT_EQ(plat::desktop::DropFromOutside(object, at, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_EQ(target->kind, c.kind);
        object->Release();
    }
    EXPECT_EQ(target->drops, 3);
    EXPECT_EQ(target->files, paths);
    EXPECT_EQ(target->text, "Grüße");

    EXPECT_EQ(DragCodes(parent_), 0);
    EXPECT_EQ(Order(tree_), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(target->Revoke(parent_.m_hWnd), S_OK);
    target->Release();
}

}  // namespace
}  // namespace ole_drag
}  // namespace treelist_test
