// The control's programming interface: the factory and the "QZTLC" module
// entry, the version casts, the binding order of the operations, the error
// history, refused arguments and records, image lists and view modes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/treelist/tests/treelist_test_support.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/module/built_in_modules.h"

namespace treelist_test {
namespace {

// Checks the control through its public classes: the layout of the virtual operations, creation
// and destruction, how errors and refused calls are answered, and how records, image lists, view
// modes and metrics are applied. Operations that are refused return a failure value, and many of
// them also push a code onto a ten-entry history that GetLastError reads with 0 as the newest.
// Setters tend to return the previous value, and several notify the parent window, whose received
// list the tests clear before the calls that count. Most tests use the control made by the base
// fixture; a few create a second one and must destroy it themselves.
class TreeListInterfaceTest : public TreeListTest {};

// The slot of a virtual operation in its class's table, read from the
// Itanium ABI's member-function pointer (the table offset plus one).
template <typename F>
std::ptrdiff_t SlotOf(F f) {
    // Such a pointer consists of two words, the function part and the adjustment of the object
    // pointer; a different size would mean that the reading below does not apply.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    // Copied byte by byte, since a member-function pointer cannot be cast to an integer.
    std::memcpy(words, &f, sizeof words);
    EXPECT_EQ(words[0] & 1, 1) << "not a virtual operation";
    // The offset is in bytes. With 8-byte pointers a first word of 17 gives (17 - 1) / 8, which is
    // slot 2.
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Callers built against the class reach an operation by its position in the table, so inserting,
// moving or removing one shifts the operations behind it. No control is needed for this, hence a
// plain TEST without the fixture.
TEST(TreeListInterfaceOrder, OperationsKeepTheirSlotsAcrossAllVersions) {
    using B = CQZTreeListBase;
    using V5 = CQZTreeListBaseV1_5;
    using V14 = CQZTreeListBaseV1_14;
    using V16 = CQZTreeListBaseV1_16;
    // Slots are compared relative to this operation, so whatever the base classes put in front of
    // it does not matter.
    const std::ptrdiff_t first = SlotOf(&B::SetColumnTextCallback);
    // The order of this list is the expected order of the table. Overloaded operations need a cast
    // to name the one that is meant. New operations belong at the end, behind those of the older
    // versions.
    const std::vector<std::ptrdiff_t> slots = {
        SlotOf(&B::SetColumnTextCallback), SlotOf(&B::Reserved1), SlotOf(&B::InsertColumn), SlotOf(&B::SetAreaRect),
        SlotOf(&B::SetBackgroundBitmap), SlotOf(&B::SetHoverDelay), SlotOf(&B::GetItem), SlotOf(&B::SetItem),
        SlotOf(&B::GetItemRect), SlotOf(&B::GetCount), SlotOf(&B::GetIndent), SlotOf(&B::SetIndent),
        SlotOf(&B::Reserved12), SlotOf(&B::Reserved13), SlotOf(&B::GetNextItem), SlotOf(&B::GetChildItem),
        SlotOf(&B::GetNextSiblingItem), SlotOf(&B::GetPrevSiblingItem), SlotOf(&B::GetParentItem),
        SlotOf(&B::GetFirstVisibleItem), SlotOf(&B::GetNextVisibleItem), SlotOf(&B::GetPrevVisibleItem),
        SlotOf(&B::GetFirstSelectedVisibleItem), SlotOf(&B::GetRootItem), SlotOf(&B::GetItemText),
        SlotOf(&B::GetItemData), SlotOf(&B::SetItemText), SlotOf(&B::SetItemData), SlotOf(&B::ItemHasChildren),
        SlotOf(&B::GetVisibleCount), SlotOf(&B::GetBkColor), SlotOf(&B::SetBkColor), SlotOf(&B::GetTextColor),
        SlotOf(&B::SetTextColor), SlotOf(&B::GetSelectedBkColor), SlotOf(&B::SetSelectedBkColor),
        SlotOf(&B::GetItemHeight), SlotOf(&B::SetItemHeight), SlotOf(&B::GetSelectedCount),
        SlotOf(&B::GetNextSelectedItem), SlotOf(&B::SetFont), SlotOf(&B::SetStyle), SlotOf(&B::GetStyle),
        SlotOf(&B::SetHeaderInfo), SlotOf(&B::GetHeaderInfo), SlotOf(&B::GetItemImages), SlotOf(&B::SetItemImages),
        SlotOf(&B::SetItemState), SlotOf(&B::GetItemState), SlotOf(&B::ModifyItemState),
        SlotOf(&B::SetHeaderTextColor), SlotOf(&B::DeleteItem), SlotOf(&B::DeleteAllItems), SlotOf(&B::DetachItem),
        SlotOf(&B::Expand), SlotOf(&B::ExpandEx), SlotOf(&B::InsertExistingItem), SlotOf(&B::InsertItem),
        SlotOf(&B::InsertItemData), SlotOf(&B::InsertItemText), SlotOf(&B::InsertItemEx),
        SlotOf(&B::InsertItemExData), SlotOf(&B::InsertItemExText), SlotOf(&B::Reserved63), SlotOf(&B::SelectItem),
        SlotOf(&B::ScrollItemToTop), SlotOf(&B::HitTest), SlotOf(&B::EnsureVisible), SlotOf(&B::GetColumnsWidth),
        SlotOf(&B::GetImageList), SlotOf(&B::SetImageList), SlotOf(&B::SetViewMode), SlotOf(&B::GetViewMode),
        SlotOf(static_cast<CSize (B::*)(int, int)>(&B::SetCellSize)),
        SlotOf(static_cast<CSize (B::*)(CSize)>(&B::SetCellSize)), SlotOf(&B::GetCellSize),
        SlotOf(&B::SetArrangement), SlotOf(&B::GetArrangement), SlotOf(&B::SetImageSize), SlotOf(&B::GetImageSize),
        SlotOf(static_cast<BOOL (B::*)(HTREEITEM, int, BOOL)>(&B::SortChildren)),
        SlotOf(static_cast<BOOL (B::*)(HTREEITEM, int, int, BOOL)>(&B::SortChildrenWithCallback)),
        SlotOf(&B::GetLastError), SlotOf(&B::Reserved83), SlotOf(&B::Reserved84), SlotOf(&B::Reserved85),
        SlotOf(&B::SetNotifyTarget), SlotOf(&B::Reserved87), SlotOf(&B::GetHeaderCtrl), SlotOf(&B::Reserved89),
        SlotOf(&B::GetInterfaceInfo), SlotOf(&B::Reserved91), SlotOf(&B::EnableCheckToggle),
        SlotOf(&B::EnableDragMove), SlotOf(&B::SetFontIndirect), SlotOf(&B::SetViewModeEx), SlotOf(&B::RedrawItem),
        SlotOf(static_cast<BOOL (B::*)(HTREEITEM, int, BOOL, int)>(&B::SortChildren)),
        SlotOf(static_cast<BOOL (B::*)(HTREEITEM, int, int, BOOL, QZTreeListCompareFunction)>(
            &B::SortChildrenWithCallback)),
        SlotOf(&B::GetHotScrollButton),
        // 1.1 to 1.5
        SlotOf(&V5::EditLabel), SlotOf(&V5::PreTranslateHostMessage), SlotOf(&V5::GetTextFormat),
        SlotOf(&V5::SetTextFormat), SlotOf(&V5::SetExStyle), SlotOf(&V5::GetExStyle),
        SlotOf(&V5::GetNotificationData), SlotOf(&V5::GetScrollBarCtrl), SlotOf(&V5::HideHeader),
        SlotOf(&V5::SetScrollBarOptions), SlotOf(&V5::GetScrollBarOptions),
        // 1.6 to 1.14
        SlotOf(&V14::ShowInsertMarkAt), SlotOf(&V14::GetAreaRect), SlotOf(&V14::SetRegionCornerSize),
        SlotOf(&V14::GetRegionCornerSize), SlotOf(&V14::GetPaintRowInfo), SlotOf(&V14::SetAltTextColor),
        SlotOf(&V14::GetAltTextColor), SlotOf(&V14::SetItemInsets), SlotOf(&V14::GetItemInsets),
        SlotOf(&V14::SetItemInnerRect), SlotOf(&V14::GetLastVisibleItem), SlotOf(&V14::InvalidateLayout),
        SlotOf(&V14::SetScrollPos), SlotOf(&V14::GetScrollPos), SlotOf(&V14::GetScrollRange),
        SlotOf(&V14::CalcControlRect), SlotOf(&V14::EnsureVisibleEx),
        // 1.15 and 1.16
        SlotOf(&V16::DetachItemQuiet), SlotOf(&V16::SetItemCustomDraw),
        // the control's own
        SlotOf(&CQZTreeListCtrl::GetNeighbourItem), SlotOf(&CQZTreeListCtrl::RefreshLayer)};
    // The sum follows the groups of the list: base, 1.1 to 1.5, 1.6 to 1.14, 1.15 and 1.16, and
    // the control's own, 132 in all. It catches an entry that was left out before the positions
    // are compared.
    ASSERT_EQ(slots.size(), 100u + 11u + 17u + 2u + 2u);
    // The failure message carries the index, so the first one printed points to the operation
    // where the order breaks.
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i] - first, static_cast<std::ptrdiff_t>(i)) << i;
}

// Pins the state of a fresh control: window styles, default colours, sizes and an empty error
// history. Other tests build on these defaults, for example on the 64 by 64 cell.
TEST_F(TreeListInterfaceTest, TheFactoryMakesAChildWindowOfEveryVersion) {
    EXPECT_NE(dynamic_cast<CQZTreeListBaseV1_5*>(base_), nullptr);
    EXPECT_NE(dynamic_cast<CQZTreeListBaseV1_16*>(base_), nullptr);
    ASSERT_NE(base_->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(base_->m_hWnd), parent_.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(base_->m_hWnd), 77);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(base_->m_hWnd, GWL_STYLE));
    // Comparing the masked value with the whole mask demands that all three bits are set, not just
    // one of them.
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_NE(::GetWindowLongPtr(base_->m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    EXPECT_EQ(base_->GetStyle(), kTLFactoryStyle);
    EXPECT_NE(base_->GetHeaderCtrl(), nullptr) << "the factory style has the header";
    EXPECT_EQ(base_->GetHeaderCtrl()->GetDlgCtrlID(), 1005);
    EXPECT_EQ(base_->GetBkColor(), 0xFFFFFFu);
    EXPECT_EQ(base_->GetIndent(), 10u);
    EXPECT_EQ(base_->GetCellSize(), CSize(64, 64));
    EXPECT_EQ(base_->GetImageSize(TRUE), CSize(32, 32));
    EXPECT_EQ(base_->GetImageSize(FALSE), CSize(16, 16));
    EXPECT_EQ(base_->GetArrangement(), 1);
    // S_OK in all ten places means that creating the control recorded no error.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(base_->GetLastError(n), S_OK);
    // Destroying null is allowed and answers 0, where a real control answers 1.
    EXPECT_EQ(DestroyQZTreeListCtrl(nullptr), 0);
}

// Reaches the factory the way a client of the module does, by library name and exported function
// names, and then uses the control through its base class only.
TEST_F(TreeListInterfaceTest, TheModuleTableAnswersQZTLCWithTheProgramsFactory) {
    HMODULE module = LoadLibrary("QZTLC.dll");
    ASSERT_NE(module, nullptr);
    using Create4 = CQZTreeListBase* (*)(CWnd*, const RECT*, const char*, const char*);
    using Destroy = int (*)(CQZTreeListBase*);
    // The exported entry is called with four arguments, while the factory function used directly
    // elsewhere also takes a control id and a state bitmap. The step through void* avoids a direct
    // cast between unrelated function types.
    auto create = reinterpret_cast<Create4>(reinterpret_cast<void*>(GetProcAddress(module, "CreateQZTreeListCtrl")));
    auto destroy = reinterpret_cast<Destroy>(reinterpret_cast<void*>(GetProcAddress(module, "DestroyQZTreeListCtrl")));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    const RECT r{0, 0, 200, 100};
    CQZTreeListBase* control = create(&parent_, &r, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    // SetStyle replaces the whole style. The multi-select bit alone lacks the header bit, so the
    // header goes away, as checked below.
    control->SetStyle(kTLStyleMultiSelect);
    auto* v15 = dynamic_cast<CQZTreeListBaseV1_5*>(control);
    ASSERT_NE(v15, nullptr);
    v15->SetExStyle(0x2);
    EXPECT_EQ(v15->GetExStyle(), 0x2u);
    EXPECT_EQ(control->GetHeaderCtrl(), nullptr) << "the style without header took it away";
    HTREEITEM item = control->InsertItem("via the module", 3, nullptr, nullptr);
    EXPECT_EQ(control->GetItemData(item), 3);
    // The control is destroyed through the module's own function, and before the library is
    // released.
    EXPECT_EQ(destroy(control), 1);
    EXPECT_TRUE(FreeLibrary(module));
}

// Items, count and selection work on the object alone; only the window and the header, which needs
// one, are absent.
TEST_F(TreeListInterfaceTest, WithoutAParentTheObjectComesBackWithoutAWindowAndStillAnswers) {
    const RECT r{0, 0, 50, 50};
    CQZTreeListBase* orphan = CreateQZTreeListCtrl(nullptr, &r);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->m_hWnd, nullptr);
    HTREEITEM item = orphan->InsertItem("kept", 1, nullptr, nullptr);
    EXPECT_EQ(orphan->GetCount(), 1u);
    EXPECT_TRUE(orphan->SelectItem(item));
    EXPECT_EQ(orphan->GetHeaderCtrl(), nullptr);
    EXPECT_EQ(DestroyQZTreeListCtrl(orphan), 1);
}

TEST_F(TreeListInterfaceTest, NotificationsGoToTheTargetUnlessTheExtendedStyleSuppressesThem) {
    HTREEITEM item = tree_->InsertItem("a", 0, nullptr, nullptr);
    // Drops whatever the insertion reported, so that the list holds just the one selection notice
    // afterwards.
    parent_.received.clear();
    tree_->SelectItem(item);
    ASSERT_EQ(parent_.Count(kTLNSelectionChanged), 1);
    EXPECT_EQ(parent_.received.back().data, 1) << "cause 1: the interface";
    tree_->SetExStyle(0x1);
    // With extended style 0x1 neither the selection nor the deletion adds a notice, so the size
    // stays 1.
    tree_->SelectItem(item);
    tree_->DeleteItem(item);
    EXPECT_EQ(parent_.received.size(), 1u);
    tree_->SetExStyle(0);
    // Message number 0 switches the window notifications off by another route, with the extended
    // style cleared again.
    tree_->SetNotifyTarget(0, nullptr);
    tree_->InsertItem("b", 0, nullptr, nullptr);
    tree_->DeleteAllItems();
    EXPECT_EQ(parent_.received.size(), 1u) << "message 0: no window notifications";
    // The two kinds differ in whether a target is needed for them: removal needs one, a change of
    // selection does not.
    EXPECT_TRUE(TreeListNotificationNeedsTarget(kTLNItemsRemoved));
    EXPECT_FALSE(TreeListNotificationNeedsTarget(kTLNSelectionChanged));
}

TEST_F(TreeListInterfaceTest, AFontFromItsDescriptionSetsTheAutomaticRowHeight) {
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading, here 20 pixels.
    // The automatic row height adds 3, which gives 23.
    font.lfHeight = -20;
    std::strcpy(font.lfFaceName, "Arial");
    ASSERT_TRUE(tree_->SetFontIndirect(&font));
    EXPECT_EQ(tree_->GetItemHeight(), 23);
    EXPECT_FALSE(tree_->SetFontIndirect(nullptr));
    EXPECT_EQ(tree_->GetItemHeight(), 23) << "a refused call keeps the font";
}

TEST_F(TreeListInterfaceTest, RefusedCallsRecordTheirErrorInATenEntryHistory) {
    EXPECT_EQ(tree_->GetChildItem(nullptr), nullptr);
    EXPECT_EQ(tree_->GetLastError(0), E_POINTER);
    // Valid places run from 0 to 9. Asking outside them answers E_FAIL and records nothing itself,
    // as the two entries read further down show.
    EXPECT_EQ(tree_->GetLastError(10), E_FAIL);
    EXPECT_EQ(tree_->GetLastError(-1), E_FAIL);
    EXPECT_EQ(tree_->GetImageList(1), nullptr);
    EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
    // The newer error pushed the earlier one from place 0 to place 1.
    EXPECT_EQ(tree_->GetLastError(1), E_POINTER);
    // Together with the two errors above this makes eleven, so the first E_POINTER has dropped out
    // and E_INVALIDARG has reached the last place.
    for (int i = 0; i < 9; ++i) tree_->GetParentItem(nullptr);
    EXPECT_EQ(tree_->GetLastError(9), E_INVALIDARG) << "the oldest of ten";
    // One more error pushes E_INVALIDARG out as well.
    tree_->GetParentItem(nullptr);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(tree_->GetLastError(n), E_POINTER) << n;
}

// Every operation that refuses a null item or pointer, with the value it answers.
TEST_F(TreeListInterfaceTest, NullItemsAndPointersAnswerTheirFailureValueWithEPointer) {
    RECT r{};
    TVITEM noHandle{};
    // The mask lacks TVIF_HANDLE although hItem is filled in below; the call goes by the mask and
    // refuses the record.
    noHandle.mask = TVIF_TEXT;
    noHandle.hItem = tree_->InsertItem("x", 0, nullptr, nullptr);
    struct Case {
        const char* name;
        // Answers true when the call returned its failure value, which may be FALSE, null, an
        // empty text or -1 depending on the operation.
        std::function<bool()> refused;
    };
    const std::vector<Case> cases = {
        {"GetItem(null)", [&] { return tree_->GetItem(nullptr) == FALSE; }},
        {"GetItem without TVIF_HANDLE", [&] { return tree_->GetItem(&noHandle) == FALSE; }},
        {"SetItem(null)", [&] { return tree_->SetItem(nullptr) == FALSE; }},
        {"GetItemRect(null item)", [&] { return tree_->GetItemRect(nullptr, &r, FALSE) == FALSE; }},
        {"GetItemRect(null rect)", [&] { return tree_->GetItemRect(noHandle.hItem, nullptr, FALSE) == FALSE; }},
        {"GetChildItem", [&] { return tree_->GetChildItem(nullptr) == nullptr; }},
        {"GetNextSiblingItem", [&] { return tree_->GetNextSiblingItem(nullptr) == nullptr; }},
        {"GetPrevSiblingItem", [&] { return tree_->GetPrevSiblingItem(nullptr) == nullptr; }},
        {"GetParentItem", [&] { return tree_->GetParentItem(nullptr) == nullptr; }},
        {"GetNextVisibleItem", [&] { return tree_->GetNextVisibleItem(nullptr) == nullptr; }},
        {"GetPrevVisibleItem", [&] { return tree_->GetPrevVisibleItem(nullptr) == nullptr; }},
        {"GetItemText", [&] { return tree_->GetItemText(nullptr).empty(); }},
        {"GetItemData", [&] { return tree_->GetItemData(TVI_ROOT) == -1; }},
        {"SetItemText(null item)", [&] { return tree_->SetItemText(nullptr, "a") == FALSE; }},
        {"SetItemText(null text)", [&] { return tree_->SetItemText(noHandle.hItem, nullptr) == FALSE; }},
        {"SetItemData", [&] { return tree_->SetItemData(nullptr, 1) == FALSE; }},
        {"ItemHasChildren", [&] { return tree_->ItemHasChildren(nullptr) == FALSE; }},
        {"SetFont", [&] { return tree_->SetFont(nullptr) == FALSE; }},
        {"DeleteItem", [&] { return tree_->DeleteItem(nullptr) == FALSE; }},
        {"DetachItem", [&] { return tree_->DetachItem(nullptr) == FALSE; }},
        {"InsertExistingItem", [&] { return tree_->InsertExistingItem(nullptr, nullptr, nullptr) == nullptr; }},
        {"InsertItem", [&] { return tree_->InsertItem(nullptr, 0, nullptr, nullptr) == nullptr; }},
        {"InsertItemEx", [&] { return tree_->InsertItemEx(nullptr, 0, 0, nullptr, nullptr) == nullptr; }},
        {"SelectItem", [&] { return tree_->SelectItem(nullptr) == FALSE; }},
        {"ScrollItemToTop", [&] { return tree_->ScrollItemToTop(nullptr) == FALSE; }},
        {"EnsureVisibleEx", [&] { return tree_->EnsureVisibleEx(nullptr, FALSE) == FALSE; }},
        {"SetAreaRect(null)", [&] {
             // This operation returns nothing, so the case can be judged only by the recorded
             // error.
             tree_->SetAreaRect(kTLAreaItems, nullptr);
             return true;
         }},
    };
    // Taken before the calls, to show at the end that none of the refused insertions and deletions
    // touched the tree.
    const UINT count = tree_->GetCount();
    for (const Case& c : cases) {
        tree_->GetLastError(0);
        EXPECT_TRUE(c.refused()) << c.name;
        EXPECT_EQ(tree_->GetLastError(0), E_POINTER) << c.name;
        tree_->SetIndent(10);  // a call that records nothing
        tree_->GetRootItem();
    }
    EXPECT_EQ(tree_->GetCount(), count);
    EXPECT_STREQ(tree_->GetItemText(noHandle.hItem).c_str(), "x");
}

// Wrong record sizes are answered with FALSE alone. Code that calls these operations cannot find
// the reason in the error history.
TEST_F(TreeListInterfaceTest, RecordsWithAWrongSizeAreRefusedWithoutAnErrorEntry) {
    QZTreeListInterfaceInfo info;
    // A recognisable pattern in all bytes lets the comparison below notice any write into a
    // refused record.
    std::memset(&info, 0x5A, sizeof info);
    // One byte short of the accepted 272.
    info.size = 271;
    const QZTreeListInterfaceInfo before = info;
    EXPECT_FALSE(tree_->GetInterfaceInfo(&info));
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    info.size = 272;
    ASSERT_TRUE(tree_->GetInterfaceInfo(&info));
    EXPECT_EQ(info.version, 2u);
    EXPECT_EQ(info.reserved, 0u);
    EXPECT_STRNE(info.moduleFileName, "");
    // The name is that of the running program, which Linux exposes as the target of this link.
    EXPECT_EQ(std::string(info.moduleFileName), std::filesystem::read_symlink("/proc/self/exe").string());

    QZTreeListHeaderInfo header{};
    header.size = 107;
    header.mask = kTLHeaderTreeLineColor;
    EXPECT_FALSE(tree_->SetHeaderInfo(&header));
    EXPECT_FALSE(tree_->GetHeaderInfo(&header));
    // Unlike a null item, a null record here leaves no E_POINTER behind, which the loop over the
    // history confirms.
    EXPECT_FALSE(tree_->SetHeaderInfo(nullptr));
    for (int n = 0; n < 10; ++n) EXPECT_EQ(tree_->GetLastError(n), S_OK);
}

TEST_F(TreeListInterfaceTest, HeaderInformationAppliesWithAndWithoutAHeaderWindow) {
    // Clears the header bit and keeps the others, so the header window is gone while the rest of
    // the style stays.
    tree_->SetStyle(tree_->GetStyle() & ~kTLStyleHeader);
    ASSERT_EQ(tree_->GetHeaderCtrl(), nullptr);
    QZTreeListHeaderInfo info{};
    info.size = sizeof info;
    info.mask = kTLHeaderTreeLineColor | kTLHeaderInsertMarkColor | kTLHeaderTextColor;
    info.treeLineColor = 0x123456;
    info.insertMarkColor = 0x654321;
    info.textColor = 0xABCDEF;
    ASSERT_TRUE(tree_->SetHeaderInfo(&info));
    QZTreeListHeaderInfo read{};
    // The size has to be set for reading too; a record with a wrong one is refused. The mask then
    // selects the fields to be filled.
    read.size = sizeof read;
    read.mask = kTLHeaderTreeLineColor | kTLHeaderInsertMarkColor | kTLHeaderThumbStyle;
    ASSERT_TRUE(tree_->GetHeaderInfo(&read));
    EXPECT_EQ(read.treeLineColor, 0x123456u);
    EXPECT_EQ(read.insertMarkColor, 0x654321u);
    EXPECT_EQ(read.thumbPenStyle, 0x6464FF) << "no fader scroll bars";

    tree_->SetStyle(tree_->GetStyle() | kTLStyleHeader);
    ASSERT_NE(tree_->GetHeaderCtrl(), nullptr);
    // The record is used again with a new mask. The text colour is still 0xABCDEF from above and
    // is applied this time to a header that exists.
    info.mask = kTLHeaderLineColor | kTLHeaderShadow | kTLHeaderValue | kTLHeaderTextColor;
    info.lineColor = 0x010203;
    info.shadowOn = FALSE;
    info.shadowColor = 0x0A0B0C;
    info.headerValue = 7;
    ASSERT_TRUE(tree_->SetHeaderInfo(&info));
    // The record has a single line colour, and it goes to both lines of the header, the right edge
    // and the bottom.
    EXPECT_EQ(tree_->Header().GetLineColor(0), 0x010203u);
    EXPECT_EQ(tree_->Header().GetLineColor(1), 0x010203u);
    EXPECT_FALSE(tree_->Header().GetTextShadow());
    EXPECT_EQ(tree_->Header().GetShadowColor(), 0x0A0B0Cu);
    EXPECT_EQ(tree_->Header().GetHeaderValue(), 7);
    EXPECT_EQ(tree_->Header().GetTextColor(), 0xABCDEFu);
}

// A state list needs at least five images. A shorter one is not kept, and the built-in list takes
// over, which callers see as null.
TEST_F(TreeListInterfaceTest, AStateListOfFewerThanFiveImagesGivesWayToTheBuiltInList) {
    CImageList four, five, normal;
    ASSERT_TRUE(four.Create(16, 16, ILC_COLOR24, 4, 0));
    ASSERT_TRUE(five.Create(16, 16, ILC_COLOR24, 5, 0));
    CBitmap strip;
    // A strip of four 16-pixel images side by side. Its content does not matter, because only the
    // number of images is checked.
    ASSERT_TRUE(strip.CreateBitmap(16 * 4, 16, 1, 32, nullptr));
    ASSERT_EQ(four.Add(&strip, static_cast<CBitmap*>(nullptr)), 0);
    CBitmap strip5;
    ASSERT_TRUE(strip5.CreateBitmap(16 * 5, 16, 1, 32, nullptr));
    five.Add(&strip5, static_cast<CBitmap*>(nullptr));
    ASSERT_EQ(four.GetImageCount(), 4);
    ASSERT_EQ(five.GetImageCount(), 5);

    // The result is the previous list; null stands for the built-in one that served until now.
    EXPECT_EQ(tree_->SetImageList(&four, 3), nullptr);
    EXPECT_EQ(tree_->GetImageList(3), nullptr) << "the built-in list serves";
    EXPECT_EQ(tree_->SetImageList(&five, 3), nullptr) << "the built-in one answers as null";
    EXPECT_EQ(tree_->GetImageList(3), &five);
    // Passing null takes the caller's list out again and hands it back.
    EXPECT_EQ(tree_->SetImageList(nullptr, 3), &five);
    EXPECT_EQ(tree_->SetImageList(&normal, 0), nullptr);
    EXPECT_EQ(tree_->GetImageList(0), &normal);
    EXPECT_EQ(tree_->SetImageList(&normal, 2), nullptr);
    // Types 0, 2 and 3 are accepted; the values around and between them are refused.
    for (int type : {-1, 1, 4}) {
        EXPECT_EQ(tree_->SetImageList(&normal, type), nullptr);
        EXPECT_EQ(tree_->GetLastError(0), E_INVALIDARG);
    }
    EXPECT_EQ(tree_->GetImageList(0), &normal) << "a refused type changes nothing";
    // The control keeps the pointer it was given, and these lists are local variables, so they are
    // taken out before the function ends.
    tree_->SetImageList(nullptr, 0);
    tree_->SetImageList(nullptr, 2);
}

TEST_F(TreeListInterfaceTest, TheFactorysStateBitmapBecomesTheBuiltInStateList) {
    EXPECT_EQ(tree_->BuiltInStateList(), nullptr) << "none named";
    const RECT r{0, 0, 100, 100};
    // The last two arguments are the control's id and the resource id of the state bitmap.
    auto* withStates = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(
        &parent_, &r, nullptr, nullptr, 79, gui_test_resources_ids::IDB_TREELIST_STATES));
    ASSERT_NE(withStates, nullptr);
    const CImageList* states = withStates->BuiltInStateList();
    ASSERT_NE(states, nullptr);
    // The bitmap is cut into five images of 16 by 16 pixels, which meets the minimum for a state
    // list.
    EXPECT_EQ(states->GetImageCount(), 5);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(states->GetSafeHandle(), &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    EXPECT_EQ(withStates->GetImageList(3), nullptr) << "the built-in list answers as null";
    DestroyQZTreeListCtrl(withStates);
    // The control is created all the same; only the list is absent, so a caller has to check for
    // null.
    auto* missing = dynamic_cast<CQZTreeListCtrl*>(CreateQZTreeListCtrl(&parent_, &r, nullptr, nullptr, 80, 9999));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->BuiltInStateList(), nullptr) << "a resource that is not there makes no list";
    DestroyQZTreeListCtrl(missing);
}

// Reading gives access to the item's own text, writing changes only what the mask names.
TEST_F(TreeListInterfaceTest, GetItemHandsOutThePointerIntoTheItemAndSetItemAppliesByMask) {
    HTREEITEM item = tree_->InsertItem("label", 9, nullptr, nullptr);
    tree_->InsertItem("child", 0, item, nullptr);
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE;
    info.hItem = item;
    ASSERT_TRUE(tree_->GetItem(&info));
    EXPECT_EQ(info.lParam, 9);
    EXPECT_EQ(info.cChildren, 1);
    // -1 stands for an item that was given no image.
    EXPECT_EQ(info.iImage, -1);
    EXPECT_EQ(info.state, kTreeItemShown);
    ASSERT_NE(info.pszText, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(item) + offsetof(TreeElement, text), info.pszText) << "no copy";
    tree_->SetItemText(item, "renamed");
    // The pointer fetched before the change shows the new text, because it leads into the item. It
    // must not be used after the item is deleted.
    EXPECT_STREQ(info.pszText, "renamed");

    TVITEM change{};
    change.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_TEXT;
    change.hItem = item;
    change.iImage = 2;
    change.iSelectedImage = 3;
    change.lParam = 11;
    // pszText points to non-const characters, so a string literal cannot be passed directly.
    char text[] = "set";
    change.pszText = text;
    ASSERT_TRUE(tree_->SetItem(&change));
    int image = 0, selected = 0;
    ASSERT_TRUE(tree_->GetItemImages(item, &image, &selected));
    EXPECT_EQ(image, 2);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(tree_->GetItemData(item), 11);
    EXPECT_EQ(tree_->GetItemText(item), "set");
}

TEST_F(TreeListInterfaceTest, SetViewModeExNotifiesOnlyForAChangeOrWhenForced) {
    // Twenty rows in an area 40 pixels high make sure there is something to scroll.
    PlaceItemsArea(100, 40);
    for (int i = 0; i < 20; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    tree_->SetScrollPos(POINT{0, 30}, FALSE);
    EXPECT_EQ(tree_->GetScrollPos().y, 30);
    parent_.received.clear();
    // Mode 0 is already active and nothing is forced: the call just returns the mode, and the
    // position stays at 30.
    EXPECT_EQ(tree_->SetViewModeEx(0, FALSE), 0);
    EXPECT_EQ(parent_.Count(kTLNViewModeChanged), 0);
    EXPECT_EQ(tree_->GetScrollPos().y, 30);
    // Forcing the same mode runs the full change, with its notification and the scroll position
    // back at 0.
    EXPECT_EQ(tree_->SetViewModeEx(0, TRUE), 0);
    EXPECT_EQ(parent_.Count(kTLNViewModeChanged), 1);
    EXPECT_EQ(tree_->GetScrollPos().y, 0);
    // SetViewMode returns the mode it replaces, here 0.
    EXPECT_EQ(tree_->SetViewMode(1), 0);
    EXPECT_EQ(tree_->GetViewMode(), 1);
    EXPECT_EQ(parent_.Count(kTLNViewModeChanged), 2);
}

// GetScrollPos fills one record common to the controls and returns a reference to it, so a caller
// must copy the position before asking another control.
TEST_F(TreeListInterfaceTest, TheScrollPositionRecordIsSharedByAllControls) {
    PlaceItemsArea(100, 40);
    for (int i = 0; i < 20; ++i) tree_->InsertItem("row", 0, nullptr, nullptr);
    const RECT r{0, 0, 100, 100};
    auto* other = dynamic_cast<CQZTreeListBaseV1_16*>(CreateQZTreeListCtrl(&parent_, &r));
    ASSERT_NE(other, nullptr);
    tree_->SetScrollPos(POINT{0, 15}, FALSE);
    const POINT& shared = tree_->GetScrollPos();
    EXPECT_EQ(shared.y, 15);
    // This call writes the second control's position, 0, into the record that shared still refers
    // to.
    EXPECT_EQ(&other->GetScrollPos(), &shared);
    EXPECT_EQ(shared.y, 0) << "overwritten by the other control's answer";
    DestroyQZTreeListCtrl(other);
}

TEST_F(TreeListInterfaceTest, MetricSettersNotifyWhichMetricChanged) {
    parent_.received.clear();
    // The factory size again, so nothing changes and no notice is sent. The same holds for the
    // repeated arrangement and for the small images of 16 by 16 below.
    tree_->SetCellSize(64, 64);
    tree_->SetCellSize(CSize(80, 90));
    tree_->SetArrangement(2);
    tree_->SetArrangement(2);
    tree_->SetImageSize(TRUE, 48, 48);
    tree_->SetImageSize(FALSE, 16, 16);
    std::vector<LPARAM> which;
    for (const auto& n : parent_.received) {
        if (n.code == kTLNMetricsChanged) which.push_back(n.data);
    }
    // In the order of the calls: 4 for the cell size, 8 for the arrangement, 1 for the large
    // images.
    EXPECT_EQ(which, (std::vector<LPARAM>{4, 8, 1}));
    // The answer is the previous setting, and -1 means automatic; passing -1 later brings the
    // automatic height back and returns the 20 set here.
    EXPECT_EQ(tree_->SetItemHeight(20), -1);
    EXPECT_EQ(tree_->GetItemHeight(), 20);
    EXPECT_EQ(tree_->SetItemHeight(-1), 20);
    EXPECT_EQ(tree_->GetItemHeight(), 12 + 3) << "automatic: the 9-point font's 12 pixels plus 3";
    EXPECT_EQ(tree_->SetScrollBarOptions(TRUE, FALSE, 0x1, 0x8), 0x4029u);
    // The 0x8 passed as the last argument shows in the setter's answer, 0x4029, but not in what is
    // read afterwards, 0x4021.
    EXPECT_EQ(tree_->GetScrollBarOptions(TRUE, FALSE), 0x4021u);
    EXPECT_EQ(tree_->GetScrollBarOptions(FALSE, TRUE), 0u);
}

}  // namespace
}  // namespace treelist_test
