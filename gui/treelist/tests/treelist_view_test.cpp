// The tree-list view over a real control in a headless window: made through
// the factory (an older control refused with one message), the frame's areas
// handed to the control and kept across bad resizes, the nine modes, and the
// columns carried across modes and through INI files in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "core/files/tests/file_access_test_support.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "gui/treelist/tests/older_version_control.h"
#include "gui/treelist/tests/treelist_test_support.h"
#include "gui/treelist/treelist_view.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/base/tests/file_bytes.h"

namespace treelist_test {
namespace view {
namespace {

std::string Str(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class TreeListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
    }
    void TearDown() override {
        view_.Destroy();
        parent_.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    void Make() { ASSERT_EQ(view_.Create(&parent_, 20, 30, 320, 230, 0, 0, 0, nullptr, nullptr), 0); }
    RECT ControlArea(UINT type) {
        RECT r{-1, -1, -1, -1};
        view_.GetControl()->GetAreaRect(type, &r);
        return r;
    }
    // The header's columns as "key:width:name" in display order.
    std::vector<std::string> Columns() {
        std::vector<std::string> out;
        CHeaderCtrl* header = view_.GetControl()->GetHeaderCtrl();
        if (header == nullptr) return out;
        for (int i = 0; i < header->GetItemCount(); ++i) {
            char text[300] = {};
            HDITEM column{};
            column.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
            column.pszText = text;
            column.cchTextMax = 300;
            header->GetItem(header->OrderToIndex(i), &column);
            out.push_back(std::to_string(column.lParam) + ":" + std::to_string(column.cxy) + ":" + text);
        }
        return out;
    }
    ParentWindow parent_;
    CQZ_QZTLCView view_;
};

TEST_F(TreeListViewTest, CreateMakesAVersion16ControlInTheFrameWithTheDefaultAreas) {
    Make();
    CQZTreeListBaseV1_16* control = view_.GetControl();
    ASSERT_NE(control, nullptr);
    EXPECT_NE(dynamic_cast<CQZTreeListCtrl*>(control), nullptr);
    EXPECT_EQ(::GetParent(control->m_hWnd), parent_.m_hWnd);
    EXPECT_EQ(view_.GetViewStyle(), 0xF28707u);
    EXPECT_EQ(view_.GetViewMode(), kQZTLCViewListVariable);
    EXPECT_EQ(control->GetIndent(), 15u);
    EXPECT_EQ(control->GetItemHeight(), 17);

    // A 2-pixel border; the header strip on top ends 17 pixels before the
    // right edge, the scroll bars take 16 pixels right and below.
    EXPECT_EQ(Str(view_.GetHeaderRect()), Str(RECT{22, 32, 301, 50}));
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{23, 50, 300, 210}));
    EXPECT_EQ(Str(view_.GetVScrollRect()), Str(RECT{302, 32, 318, 212}));
    EXPECT_EQ(Str(view_.GetHScrollRect()), Str(RECT{22, 212, 302, 228}));
    // Mode 1 has no header: the items take its strip, relative to the frame.
    EXPECT_EQ(control->GetStyle() & 0x400, 0u);
    EXPECT_EQ(Str(view_.GetItemsArea()), Str(RECT{3, 2, 280, 180}));
    EXPECT_EQ(Str(ControlArea(kTLAreaItems)), Str(RECT{3, 2, 280, 180}));
    EXPECT_EQ(Str(ControlArea(kTLAreaVScroll)), Str(RECT{282, 2, 298, 182}));

    // The mode switches leave the rows to the control; the view draws the
    // rows of its view items when handed their records, not a record without one.
    EXPECT_EQ(control->GetStyle() & kTLStyleOwnerDraw, 0u);
    tagsTLCNDrawMessageData record;
    EXPECT_EQ(view_.DrawItem(&record), E_FAIL);
    CQZ_QZTLCViewItem item;
    item.SetText("row");
    item.SetElement(control->InsertItem("row", reinterpret_cast<LPARAM>(&item), nullptr, TVI_LAST));
    LayerSurface surface(40, 20, RGB(255, 255, 255));
    record.dc = surface.dc;
    record.draw = RECT{0, 0, 40, 20};
    record.item = item.GetElement();
    EXPECT_EQ(view_.DrawItem(&record), 0) << "drawn";

    EXPECT_EQ(view_.Create(&parent_, 0, 0, 10, 10, 0, 0, 0, nullptr, nullptr), 1) << "one control per view";
    EXPECT_TRUE(view_.Destroy());
    EXPECT_EQ(view_.GetControl(), nullptr);
    EXPECT_EQ(view_.GetParentWindow(), nullptr);
    EXPECT_EQ(Str(view_.GetOuterRect()), Str(RECT{0, 0, 0, 0}));
}

TEST_F(TreeListViewTest, AnOlderControlIsRefusedWithOneMessageAndTheViewAnswersNothing) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    OlderModule::made = OlderModule::destroyed = 0;
    view_.SetControlFactory(&OlderModule::Create, &OlderModule::Destroy);
    EXPECT_EQ(view_.Create(&parent_, 20, 30, 320, 230, 0, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_EQ(boxes.ui.shown[0].text, "Incompatible DLL Version! QZTLC not instantiated.");
    EXPECT_EQ(boxes.ui.shown[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(OlderModule::made, 1);
    EXPECT_EQ(OlderModule::destroyed, 1) << "the refused control is given back, not leaked";
    EXPECT_EQ(view_.GetControl(), nullptr);

    file_access_test::TempTree folder;
    const std::string path = folder.Write("view.ini", "[List]\nColData=0\nColWidths=10\nColNames=\"A\"\n");
    CQZIniFileReader ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    EXPECT_EQ(view_.SetViewMode(kQZTLCViewReport), kQZTLCViewListVariable);
    EXPECT_EQ(view_.GetViewMode(), kQZTLCViewReport);
    EXPECT_EQ(view_.GetStyle(), 0u);
    EXPECT_EQ(view_.GetExStyle(), 0u);
    EXPECT_EQ(view_.GetColumnCount(), 0);
    EXPECT_EQ(view_.RebuildColumns(), 0);
    EXPECT_FALSE(view_.ReadBackColumns());
    EXPECT_FALSE(view_.LoadColumns(&ini, "List", nullptr));
    EXPECT_FALSE(view_.SaveColumns(&ini, "List", nullptr));
    EXPECT_FALSE(ini.IsModified());
    view_.OnResize();
    view_.UpdateAreas();
    EXPECT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_TRUE(view_.Destroy());
    EXPECT_EQ(OlderModule::destroyed, 1);
}

// Each mode's control styles, view mode and arrangement; anything above 8 is 0.
TEST_F(TreeListViewTest, NineModesSetTheControlsStylesViewModeAndArrangement) {
    Make();
    CQZTreeListBaseV1_16* control = view_.GetControl();
    struct Row {
        int mode, stored;
        bool header, measured;
        int controlMode, arrangement;
        bool cellColumns;
    };
    const Row rows[] = {
        {0, 0, false, false, 0, 1, false}, {1, 1, false, true, 0, 1, false}, {2, 2, true, false, 0, 1, false},
        {3, 3, true, true, 0, 1, false},   {4, 4, false, false, 1, 1, false}, {5, 5, false, false, 1, 2, false},
        {6, 6, false, false, 1, 2, true},  {7, 7, false, false, 3, 1, false}, {8, 8, false, true, 3, 1, false},
        {9, 0, false, false, 0, 1, false}, {-1, 0, false, false, 0, 1, false},
    };
    for (const Row& r : rows) {
        view_.SetViewMode(r.mode);
        const DWORD style = control->GetStyle();
        EXPECT_EQ(view_.GetViewMode(), r.stored) << r.mode;
        EXPECT_EQ((style & 0x400) != 0, r.header) << r.mode;
        EXPECT_EQ(control->GetHeaderCtrl() != nullptr, r.header) << r.mode;
        EXPECT_EQ((style & 0x10000) != 0, r.measured) << r.mode;
        EXPECT_EQ((style & 0x100) != 0, true) << r.mode;  // the view style has the scroll bar anyway
        EXPECT_EQ(control->GetViewMode(), r.controlMode) << r.mode;
        EXPECT_EQ(control->GetArrangement(), r.arrangement) << r.mode;
        EXPECT_EQ((control->GetExStyle() & 0x8000) != 0, r.cellColumns) << r.mode;
        EXPECT_EQ((style & 0x20000000) != 0, r.cellColumns) << r.mode;  // smooth scrolling in mode 6 only
    }
    // The icon cells: 92 x 92 icons with margins 4 and two 17-pixel lines.
    view_.SetViewMode(kQZTLCViewCells);
    EXPECT_EQ(control->GetCellSize(), CSize(100, 134));
    EXPECT_EQ(control->GetImageSize(TRUE), CSize(100, 134));
    EXPECT_EQ(Str(view_.GetCellRect()), Str(RECT{-50, -67, 50, 67}));
    EXPECT_EQ(Str(view_.GetCellTextRect()), Str(RECT{-46, 31, 46, 65}));
    EXPECT_EQ(Str(view_.GetCellIconRect()), Str(RECT{-46, -63, 46, 29}));
    view_.SetViewMode(kQZTLCViewDetailCells);
    EXPECT_EQ(control->GetCellSize(), CSize(5, 5));
}

TEST_F(TreeListViewTest, ColumnsSurviveAModeWithoutHeaderAndFollowTheUsersOrder) {
    Make();
    view_.SetViewMode(kQZTLCViewReport);
    view_.SetColumns("0,1,5", "1,180,60", "\"\",\"Name\",\"Größe, in \"\"MB\"\"\"");
    EXPECT_EQ(Columns(), (std::vector<std::string>{"0:1:", "1:180:Name", "5:60:Größe, in \"\"MB\"\""}));
    EXPECT_EQ(view_.GetColumnCount(), 3);

    // The user drags the last column first and widens "Name".
    CHeaderCtrl* header = view_.GetControl()->GetHeaderCtrl();
    int order[3] = {2, 0, 1};
    ASSERT_TRUE(header->SetOrderArray(3, order));
    HDITEM wider{};
    wider.mask = HDI_WIDTH;
    wider.cxy = 222;
    ASSERT_TRUE(header->SetItem(1, &wider));

    view_.SetViewMode(kQZTLCViewList);
    EXPECT_EQ(view_.GetColumnCount(), 0);
    EXPECT_EQ(view_.GetColumnOrder(), "5,0,1");
    EXPECT_EQ(view_.GetColumnWidths(), "60,1,222");
    EXPECT_EQ(view_.GetColumnNames(), "\"Größe, in \"\"MB\"\"\",\"\",\"Name\"");
    view_.SetViewMode(kQZTLCViewReport);
    EXPECT_EQ(Columns(), (std::vector<std::string>{"5:60:Größe, in \"\"MB\"\"", "0:1:", "1:222:Name"}));
    ASSERT_TRUE(view_.ReadBackColumns());
    EXPECT_EQ(view_.GetColumnOrder(), "5,0,1");
    EXPECT_EQ(view_.GetColumnWidths(), "60,1,222");
}

// The INI texts a user's file may hold, loaded with the prefix "Files".
TEST_F(TreeListViewTest, ColumnTextsLoadFromIniTextsOfEveryShape) {
    Make();
    view_.SetViewMode(kQZTLCViewReport);
    struct Case {
        const char* name;
        const char* keys;
        bool result;
        std::vector<std::string> columns;
        const char* names;
    };
    const Case cases[] = {
        {"quoted", "Files_ColData=0,1\nFiles_ColWidths=1,180\nFiles_ColNames=\"\",\"Name\"\n", true,
         {"0:1:", "1:180:Name"}, "\"\",\"Name\""},
        {"unquoted", "Files_ColData=0,1\nFiles_ColWidths=1,180\nFiles_ColNames=Name,Size\n", true,
         {"0:1:Name,Size"}, "\"Name,Size\""},
        {"opening quote only", "Files_ColData=3,4\nFiles_ColWidths=30,40\nFiles_ColNames=\"A\",\"B\n", true,
         {"3:30:A", "4:40:B"}, "\"A\",\"B\""},
        {"closing quote only", "Files_ColData=3\nFiles_ColWidths=30\nFiles_ColNames=A\"\n", true, {"3:30:A"},
         "\"A\""},
        {"a lone quote: an empty value", "Files_ColData=3\nFiles_ColWidths=30\nFiles_ColNames=\"\n", false, {}, ""},
        {"one empty name", "Files_ColData=3\nFiles_ColWidths=30\nFiles_ColNames=\"\"\n", true, {"3:30:"}, "\"\""},
        {"widths that do not scan, missing commas", "Files_ColData=7 8\nFiles_ColWidths=wide,12\nFiles_ColNames=\"A\",\"B\"\n",
         true, {"7:0:A"}, "\"A\",\"B\""},
        {"fewer names than keys", "Files_ColData=1,2,3\nFiles_ColWidths=10,20,30\nFiles_ColNames=\"A\"\n", true,
         {"1:10:A"}, "\"A\""},
        {"string resources", "Files_ColData=0,1,2\nFiles_ColWidths=1,100,50\nFiles_ColStringRes=0,730,731\n", true,
         {"0:1: ", "1:100:Name", "2:50:Größe"}, "\" \",\"Name\",\"Größe\""},
        {"string resources, one missing", "Files_ColData=0,1\nFiles_ColWidths=1,100\nFiles_ColStringRes=739,731\n",
         true, {"0:1:Größe"}, "\"Größe\""},
        {"no string resource found", "Files_ColData=0\nFiles_ColWidths=1\nFiles_ColStringRes=739\n", false, {}, ""},
        {"empty names", "Files_ColData=0,1\nFiles_ColWidths=1,180\nFiles_ColNames=\n", false, {}, ""},
        {"no keys", "Other=1\n", false, {}, ""},
    };
    file_access_test::TempTree folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("list.ini", std::string("[Lists]\n") + c.keys);
        CQZIniFileReader ini;
        ASSERT_TRUE(ini.Load(path.c_str())) << c.name;
        view_.SetColumns("9", "99", "\"old\"");
        EXPECT_EQ(view_.LoadColumns(&ini, "Lists", "Files"), c.result) << c.name;
        EXPECT_EQ(Columns(), c.columns) << c.name;
        EXPECT_EQ(view_.GetColumnNames(), c.names) << c.name;
    }
}

TEST_F(TreeListViewTest, LoadingNeedsAFileASectionAndAHeader) {
    Make();
    file_access_test::TempTree folder;
    const std::string path = folder.Write("list.ini", "[Lists]\nColData=0\nColWidths=10\nColNames=\"A\"\n");
    CQZIniFileReader ini, notLoaded;
    ASSERT_TRUE(ini.Load(path.c_str()));
    view_.SetViewMode(kQZTLCViewReport);
    view_.SetColumns("9", "99", "\"old\"");
    EXPECT_FALSE(view_.LoadColumns(nullptr, "Lists", nullptr));
    EXPECT_FALSE(view_.LoadColumns(&notLoaded, "Lists", nullptr));
    EXPECT_FALSE(view_.LoadColumns(&ini, "", nullptr));
    EXPECT_FALSE(view_.LoadColumns(&ini, nullptr, nullptr));
    EXPECT_EQ(Columns(), (std::vector<std::string>{"9:99:old"}));
    view_.SetViewMode(kQZTLCViewList);  // no header
    EXPECT_FALSE(view_.LoadColumns(&ini, "Lists", nullptr));
    EXPECT_EQ(view_.GetColumnNames(), "\"old\"");
    view_.SetViewMode(kQZTLCViewReport);
    EXPECT_TRUE(view_.LoadColumns(&ini, "Lists", nullptr));  // without prefix: the plain keys
    EXPECT_EQ(Columns(), (std::vector<std::string>{"0:10:A"}));
}

// Saved columns read back into another view give the same three texts, byte
// for byte; without a file, section or header nothing is written.
TEST_F(TreeListViewTest, SavedColumnsRoundTripByteExactlyThroughTheIniFile) {
    Make();
    view_.SetViewMode(kQZTLCViewReportVariable);
    view_.SetColumns("0,1,42", "1,280,75", "\"\",\"Name – Straße 日本\",\"a, b\"");
    file_access_test::TempTree folder;
    const std::string original = "; the program's lists\n[Bin]\nKeep=me\n";
    const std::string path = folder.Write("lists.ini", original);

    CQZIniFileReader ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    EXPECT_FALSE(view_.SaveColumns(&ini, "", "Files"));
    EXPECT_FALSE(view_.SaveColumns(nullptr, "Bin", "Files"));
    view_.SetViewMode(kQZTLCViewList);
    EXPECT_FALSE(view_.SaveColumns(&ini, "Bin", "Files"));  // no header
    EXPECT_FALSE(ini.IsModified());
    view_.SetViewMode(kQZTLCViewReportVariable);
    ASSERT_TRUE(view_.SaveColumns(&ini, "Bin", "Files"));
    ASSERT_TRUE(ini.Save());
    const std::string saved = test_files::ReadFileBytes<std::string>(path);
    for (const char* line : {"Keep=me\r\n", "Files_ColData=0,1,42\r\n", "Files_ColWidths=1,280,75\r\n",
                             "Files_ColNames=\"\",\"Name – Straße 日本\",\"a, b\"\r\n"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(saved.find("ColStringRes"), std::string::npos);

    CQZ_QZTLCView other;
    ASSERT_EQ(other.Create(&parent_, 20, 240, 320, 440, 0, 0, 0, nullptr, nullptr), 0);
    other.SetViewMode(kQZTLCViewReport);
    CQZIniFileReader again;
    ASSERT_TRUE(again.Load(path.c_str()));
    ASSERT_TRUE(other.LoadColumns(&again, "Bin", "Files"));
    EXPECT_EQ(other.GetColumnOrder(), view_.GetColumnOrder());
    EXPECT_EQ(other.GetColumnWidths(), view_.GetColumnWidths());
    EXPECT_EQ(other.GetColumnNames(), view_.GetColumnNames());
    ASSERT_TRUE(other.ReadBackColumns());
    EXPECT_EQ(other.GetColumnNames(), "\"\",\"Name – Straße 日本\",\"a, b\"");
    other.Destroy();
}

// Without control style 0x4 (which the view leaves to the control until it
// draws items itself) only the top level is selected; with it every level.
TEST_F(TreeListViewTest, SelectAllReachesBelowTheTopLevelOnlyWithStyleBit4) {
    Make();
    CQZTreeListBaseV1_16* control = view_.GetControl();
    const HTREEITEM a = control->InsertItem("a", 0, TVI_ROOT, TVI_LAST);
    const HTREEITEM a1 = control->InsertItem("a1", 0, a, TVI_LAST);
    const HTREEITEM a11 = control->InsertItem("a11", 0, a1, TVI_LAST);
    const HTREEITEM b = control->InsertItem("b", 0, TVI_ROOT, TVI_LAST);
    auto selected = [&] {
        std::string out;
        for (HTREEITEM h : {a, a1, a11, b}) out += (control->GetItemState(h) & 0x2) != 0 ? "S" : "-";
        return out;
    };
    view_.SelectAll(true);
    EXPECT_EQ(selected(), "S--S");
    EXPECT_EQ(view_.GetFocusElement(), a);
    control->SetStyle(control->GetStyle() | 0x4);
    view_.SelectAll(true);
    EXPECT_EQ(selected(), "SSSS");
    view_.SelectAll(false);
    EXPECT_EQ(selected(), "----");
    EXPECT_EQ(view_.GetFocusElement(), a);
    view_.SetViewMode(kQZTLCViewList);  // the view's style comes back
    EXPECT_EQ(control->GetStyle() & 0x4, 0u);
}

// The frame follows the control's client area; a size that would leave an
// area of 5 pixels or less, or one below the minimum, keeps the last good areas.
TEST_F(TreeListViewTest, ResizesFollowTheClientAreaUnlessAnAreaWouldVanish) {
    Make();
    CQZTreeListBaseV1_16* control = view_.GetControl();
    ASSERT_TRUE(::MoveWindow(control->m_hWnd, 20, 30, 400, 250, FALSE));  // 100 wider, 50 higher
    view_.OnResize();
    EXPECT_EQ(Str(view_.GetOuterRect()), Str(RECT{20, 30, 420, 280}));
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{23, 50, 400, 260}));
    EXPECT_EQ(Str(view_.GetHeaderRect()), Str(RECT{22, 32, 401, 50}));
    EXPECT_EQ(Str(view_.GetVScrollRect()), Str(RECT{402, 32, 418, 262}));
    EXPECT_EQ(Str(view_.GetHScrollRect()), Str(RECT{22, 262, 402, 278}));
    EXPECT_EQ(Str(ControlArea(kTLAreaItems)), Str(RECT{3, 2, 380, 230}));
    const RECT good = view_.GetTreeListRect();

    struct Size {
        int width, height;
    };
    // The tree-list area would be 5 px high, 5 px wide, or nothing.
    for (const Size s : {Size{400, 45}, Size{28, 250}, Size{2, 2}}) {
        ASSERT_TRUE(::MoveWindow(control->m_hWnd, 20, 30, s.width, s.height, FALSE));
        view_.OnResize();
        EXPECT_EQ(Str(view_.GetTreeListRect()), Str(good)) << s.width << " x " << s.height;
        EXPECT_EQ(Str(view_.GetOuterRect()), Str(RECT{20, 30, 420, 280})) << s.width << " x " << s.height;
    }
    view_.SetMinimumSize(300, 100);
    ASSERT_TRUE(::MoveWindow(control->m_hWnd, 20, 30, 299, 200, FALSE));
    view_.OnResize();
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(good));
    EXPECT_EQ(view_.SetMinimumSize(0, 0).cx, 300);
    ASSERT_TRUE(::MoveWindow(control->m_hWnd, 20, 30, 400, 46, FALSE));  // 6 px are enough
    view_.OnResize();
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{23, 50, 400, 56}));

    // Moved within the parent: every area moves with the control.
    ASSERT_TRUE(::MoveWindow(control->m_hWnd, 50, 70, 400, 46, FALSE));
    view_.UpdateAreas();
    EXPECT_EQ(Str(view_.GetOuterRect()), Str(RECT{50, 70, 450, 116}));
    EXPECT_EQ(Str(view_.GetTreeListRect()), Str(RECT{53, 90, 430, 96}));
    EXPECT_EQ(Str(view_.GetItemsArea()), Str(RECT{3, 2, 380, 26}));
}

}  // namespace
}  // namespace view
}  // namespace treelist_test
