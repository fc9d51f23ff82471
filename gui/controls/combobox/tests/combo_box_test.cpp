// The skinned combo box in list mode over the platform's "ComboBox" on the
// head-less back-end: its owner-drawn styles, the separator index table,
// bitmap rows whose object addresses carry bit 28 or not, typed letters, a
// choice made with the keys in the dropped list (the parent's and the
// listeners' sequence), keyboard steps over empty rows and the drawn rows.
#include "gui/controls/combobox/combo_box.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/text/string_table.h"
#include "gui/controls/skinned_menu.h"
#include "gui/controls/uni_button.h"
#include "gui/controls/uni_button_drawing.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "gui/windows/safe_windows.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/message_queue.h"

namespace combo_box_test {

using Log = std::vector<std::string>;
constexpr UINT kId = 7;

std::string CodeName(WORD code) {
    switch (code) {
        case CBN_SELCHANGE: return "CBN_SELCHANGE";
        case CBN_SELENDOK: return "CBN_SELENDOK";
        case CBN_SELENDCANCEL: return "CBN_SELENDCANCEL";
        case CBN_DROPDOWN: return "CBN_DROPDOWN";
        case CBN_CLOSEUP: return "CBN_CLOSEUP";
        default: return {};
    }
}

// Records what the combo box tells it: the notifications the control did not
// take back itself, and the selection message.
class Parent : public CWnd {
public:
    Log* log = nullptr;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam))) return TRUE;
        const std::string name = CodeName(HIWORD(static_cast<DWORD>(wParam)));
        if (LOWORD(static_cast<DWORD>(wParam)) == kId && !name.empty()) log->push_back(name);
        return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kComboBoxSelectionMessage) log->push_back("0x55E " + std::to_string(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Listener : public CQZ_ComboBoxListener {
public:
    Log* log = nullptr;
    CQZ_ComboBox* combo = nullptr;
    void OnComboBoxSelChange(CQZ_Sender* s) override {
        log->push_back("listener " + std::to_string(s->id) + " row " + std::to_string(combo->GetCurSel()));
    }
};

class ComboBoxList : public ::testing::Test {
protected:
    Log log;
    Parent parent;
    Listener listener;
    std::unique_ptr<CQZ_ComboBox> combo;

    void SetUp() override {
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        parent.log = &log;
        listener.log = &log;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    }
    void TearDown() override {
        combo.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // A drop-down list combo box made by the control, with the rows given;
    // text rows are enabled unless their text starts with '-'.
    void Make(const std::vector<std::string>& rows, uint32_t flags = 0) {
        combo = std::make_unique<CQZ_ComboBox>();
        QZComboBoxDesign d;
        d.options = QZCB_OPT_CREATE;
        d.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
        d.position = RECT{10, 10, 160, 200};
        ASSERT_EQ(combo->Create(&parent, kId, &d), 1);
        CQZ_DIB standard, pressed;
        ASSERT_NE(standard.CreateFromParams(4, 4, 24, 0), 0);
        ASSERT_NE(pressed.CreateFromParams(4, 4, 24, 0), 0);
        combo->Init(&parent, &standard, &pressed, RECT{}, RECT{}, 0, QZCB_STYLE_ENABLE_DISABLE | flags, 0, 0);
        for (const std::string& row : rows) {
            const bool disabled = !row.empty() && row[0] == '-';
            const int at = combo->AddString(disabled ? row.c_str() + 1 : row.c_str());
            combo->SetItemData(at, disabled ? 0 : QZCB_DATA_ENABLE);
        }
        listener.combo = combo.get();
        combo->AddListenerForEvents(&listener, CQZ_ComboBoxListener::kSelChange);
        ::SetFocus(combo->m_hWnd);
        Pump();
        log.clear();
    }
    // The program's loop: PreTranslateMessage first, then translated and dispatched.
    void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    void AltDown() {
        plat::desktop::Key(VK_MENU, true);
        Press(VK_DOWN);
        plat::desktop::Key(VK_MENU, false);
        Pump();
    }
    LRESULT CharToItem(char c, int caret) {
        return combo->SendMessage(WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(c), static_cast<WORD>(caret)),
                                  reinterpret_cast<LPARAM>(combo->m_hWnd));
    }
    int Raw() const { return static_cast<int>(combo->SendMessage(CB_GETCURSEL)); }
};

TEST_F(ComboBoxList, SubclassingAndMakingGiveOwnerDrawnRowsAndInitNeedsBothPictures) {
    HWND plain = ::CreateWindowEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    CQZ_ComboBox subclassed;
    QZComboBoxDesign d;
    d.options = QZCB_OPT_SUBCLASS;
    ASSERT_EQ(subclassed.Create(&parent, 9, &d), 1);
    EXPECT_EQ(subclassed.GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS), CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    EXPECT_EQ(subclassed.GetFlags(), QZCB_STYLE_ENABLE_DISABLE);

    // Without both pictures nothing changes, the flags included.
    CQZ_DIB one;
    ASSERT_NE(one.CreateFromParams(4, 4, 24, 0), 0);
    subclassed.Init(&parent, &one, nullptr, RECT{}, RECT{}, 0, QZCB_INTERPRET_SEPARATOR, 0, 0);
    subclassed.Init(&parent, nullptr, &one, RECT{}, RECT{}, 0, QZCB_INTERPRET_SEPARATOR, 0, 0);
    EXPECT_EQ(subclassed.GetFlags(), QZCB_STYLE_ENABLE_DISABLE);

    // A second subclass of a taken item, and bad arguments, fail.
    CQZ_ComboBox again;
    EXPECT_EQ(again.Create(&parent, 9, &d), 0);
    EXPECT_EQ(again.Create(&parent, 99, &d), 0);
    EXPECT_EQ(again.Create(nullptr, 9, &d), 0);
    EXPECT_EQ(again.Create(&parent, 9, nullptr), 0);
    subclassed.DestroyWindow();

    Make({"a"});
    EXPECT_EQ(combo->GetStyle() & (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS), CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    EXPECT_NE(combo->GetFlags() & QZCB_STYLE_ENABLE_DISABLE, 0u);
}

TEST_F(ComboBoxList, SeparatorRowsAreLeftOutOfSelectionIndexesOnlyWithBothFlags) {
    const std::string sep = kComboBoxSeparatorText;
    constexpr uint32_t both = QZCB_INTERPRET_SEPARATOR | QZCB_IGNORE_SEPARATORS_ON_SEL;
    struct Case {
        std::vector<std::string> rows;
        uint32_t flags;
        int in;   // SetCurSel
        int raw;  // the row the window selects
        int out;  // GetCurSel
    };
    const std::vector<Case> cases = {
        {{"a", sep, "b"}, both, 1, 2, 1},
        {{sep, sep, "t", sep, "u"}, both, 1, 4, 1},
        {{sep, "a"}, both, 0, 1, 0},
        {{"a", sep, "b"}, QZCB_INTERPRET_SEPARATOR, 1, 1, 1},
        {{"a", sep, "b"}, QZCB_IGNORE_SEPARATORS_ON_SEL, 1, 1, 1},
        {{"a", sep, "b"}, both, -1, -1, -1},
        {{"a", sep, "b"}, both, 2, -1, -1},  // beyond the rows: no selection
        {{"a", sep}, both, 5, -1, -1},
        {{}, both, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("in " + std::to_string(c.in) + " flags " + std::to_string(c.flags) + " rows " +
                     std::to_string(c.rows.size()));
        Make(c.rows, c.flags);
        combo->SetCurSel(c.in);
        EXPECT_EQ(Raw(), c.raw);
        EXPECT_EQ(combo->GetCurSel(), c.out);
        combo.reset();
    }
    // A selected separator row itself counts as the row before it.
    Make({sep, "a"}, both);
    combo->SendMessage(CB_SETCURSEL, 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
}

// Two bitmap objects placed at addresses whose bit 28 is set and clear.
class PlacedBitmaps {
public:
    PlacedBitmaps() {
        for (int i = 0; i < 2; ++i) {
            void* hint = reinterpret_cast<void*>(i == 0 ? 0x7e0010000000ULL : 0x7e0020000000ULL);
            void* at = ::mmap(hint, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            pages[i] = at == MAP_FAILED ? nullptr : at;
            if (pages[i] != nullptr) bitmaps[i] = new (pages[i]) CBitmap();
        }
    }
    ~PlacedBitmaps() {
        for (int i = 0; i < 2; ++i) {
            if (bitmaps[i] != nullptr) bitmaps[i]->~CBitmap();
            if (pages[i] != nullptr) ::munmap(pages[i], 4096);
        }
    }
    void* pages[2] = {nullptr, nullptr};
    CBitmap* bitmaps[2] = {nullptr, nullptr};
};

TEST_F(ComboBoxList, BitmapRowsAreEnabledWhateverTheirObjectsAddress) {
    PlacedBitmaps placed;
    ASSERT_NE(placed.bitmaps[0], nullptr);
    ASSERT_NE(placed.bitmaps[1], nullptr);
    ASSERT_NE(reinterpret_cast<uintptr_t>(placed.bitmaps[0]) & QZCB_DATA_ENABLE, 0u);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(placed.bitmaps[1]) & QZCB_DATA_ENABLE, 0u);
    ASSERT_TRUE(placed.bitmaps[0]->CreateBitmap(12, 20, 1, 32, nullptr));
    ASSERT_TRUE(placed.bitmaps[1]->CreateBitmap(30, 8, 1, 32, nullptr));

    Make({"-off", "on"});
    EXPECT_EQ(combo->AddBitmapItem(placed.bitmaps[0], "set"), 2);
    EXPECT_EQ(combo->InsertBitmapItem(3, placed.bitmaps[1], nullptr), 3);
    CString text;
    combo->GetLBText(3, text);
    EXPECT_STREQ(text.GetString(), "");
    EXPECT_EQ(combo->GetRowBitmapSize().cx, 30);
    EXPECT_EQ(combo->GetRowBitmapSize().cy, 20);
    EXPECT_EQ(combo->SendMessage(CB_GETITEMHEIGHT, 0), 26);
    EXPECT_EQ(combo->SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)), 26);

    EXPECT_FALSE(combo->IsItemEnabled(0));
    EXPECT_TRUE(combo->IsItemEnabled(1));
    EXPECT_TRUE(combo->IsItemEnabled(2));
    EXPECT_TRUE(combo->IsItemEnabled(3));
    EXPECT_TRUE(combo->IsItemEnabled(-1));
    EXPECT_TRUE(combo->IsItemEnabled(4));
    // Typing finds the bitmap row, and confirming it stands.
    EXPECT_EQ(CharToItem('s', 1), 2);
    combo->SetCurSel(2);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(log, (Log{"0x55E 7", "listener 7 row 2"}));
}

TEST_F(ComboBoxList, ARemovedBitmapRowsAddressNoLongerEnablesATextRow) {
    PlacedBitmaps placed;
    ASSERT_NE(placed.bitmaps[1], nullptr);
    const auto address = reinterpret_cast<uintptr_t>(placed.bitmaps[1]);
    ASSERT_EQ(address & QZCB_DATA_ENABLE, 0u);
    ASSERT_TRUE(placed.bitmaps[1]->CreateBitmap(8, 8, 1, 32, nullptr));

    // Deleted by message, as a caller holding only the window would.
    Make({"on"});
    EXPECT_EQ(combo->AddBitmapItem(placed.bitmaps[1], "pic"), 1);
    EXPECT_EQ(combo->AddBitmapItem(placed.bitmaps[1], "again"), 2);
    combo->SendMessage(CB_DELETESTRING, 1);
    EXPECT_TRUE(combo->IsItemEnabled(1)) << "the other row of that bitmap stays a bitmap row";
    combo->SendMessage(CB_DELETESTRING, 1);
    const int row = static_cast<int>(combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("off")));
    combo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(address));
    EXPECT_FALSE(combo->IsItemEnabled(row));

    // The same after the whole content is reset by message.
    EXPECT_EQ(combo->AddBitmapItem(placed.bitmaps[1], "pic"), row + 1);
    combo->SendMessage(CB_RESETCONTENT);
    combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("off"));
    combo->SendMessage(CB_SETITEMDATA, 0, static_cast<LPARAM>(address));
    EXPECT_FALSE(combo->IsItemEnabled(0));
}

TEST_F(ComboBoxList, TypedLettersNeverChooseADisabledRow) {
    Make({"Alpha", "-Beta", "Bravo", "-Gamma", "delta"});
    EXPECT_EQ(CharToItem('b', 0), -2);  // the next row starting so is disabled
    EXPECT_EQ(CharToItem('B', 1), 2);
    EXPECT_EQ(CharToItem('g', 0), -2);
    EXPECT_EQ(CharToItem('z', 0), -1);
    EXPECT_EQ(CharToItem('a', 2), 0);  // wraps around
    EXPECT_EQ(CharToItem('D', -1), 4);

    combo->SetCurSel(2);
    Press('G');
    EXPECT_EQ(Raw(), 2);
    EXPECT_TRUE(log.empty());
    Press('D');
    EXPECT_EQ(Raw(), 4);
    EXPECT_EQ(log, (Log{"CBN_SELENDOK", "CBN_SELCHANGE", "listener 7 row 4"}));
}

TEST_F(ComboBoxList, AChoiceInTheDroppedListIsConfirmedOrPutBack) {
    Make({"one", "-two", "three"});
    combo->SetCurSel(0);
    // Alt+Down drops the list, Down moves, Enter confirms an enabled row.
    AltDown();
    EXPECT_TRUE(combo->SendMessage(CB_GETDROPPEDSTATE) != 0);
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(log, (Log{"CBN_DROPDOWN", "CBN_SELCHANGE", "CBN_SELCHANGE", "0x55E 7", "listener 7 row 2",
                        "CBN_CLOSEUP"}));

    // A disabled row confirmed gives way to the choice that stood.
    log.clear();
    AltDown();
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(log, (Log{"CBN_DROPDOWN", "CBN_SELCHANGE", "CBN_CLOSEUP", "CBN_SELCHANGE"}));
}

TEST_F(ComboBoxList, AFixedTextKeepsARefusedRowAndDisabledMessagesOnlyTellListeners) {
    Make({"one", "-two"}, QZCB_FIXED_TEXT | QZCB_DISABLE_MESSAGES);
    combo->SetCurSel(0);
    combo->SendMessage(CB_SETCURSEL, 1);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(Raw(), 1);
    EXPECT_TRUE(log.empty());
    combo->SendMessage(CB_SETCURSEL, 0);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(log, (Log{"listener 7 row 0"}));
}

TEST_F(ComboBoxList, KeyStepsSkipEmptyRowsInRawRowsAndAnnounceEachMove) {
    // Rows 0..14; rows 10, 11 and 14 are empty.
    std::vector<std::string> rows;
    for (int i = 0; i < 15; ++i) rows.push_back(i == 10 || i == 11 || i == 14 ? "" : "r" + std::to_string(i));
    Make(rows);
    combo->SelectNext(1);  // no selection: row 0, told to nobody
    EXPECT_EQ(Raw(), 0);
    EXPECT_TRUE(log.empty());
    combo->SelectNext(10);  // lands on empty row 10, goes on to 12
    EXPECT_EQ(Raw(), 12);
    EXPECT_EQ(log, (Log{"CBN_SELENDOK", "CBN_SELCHANGE", "listener 7 row 12"}));
    combo->SelectNext(10);  // capped at the empty last row, back to 13
    EXPECT_EQ(Raw(), 13);
    combo->SelectPrevious(2);  // row 11 empty, back on to row 9
    EXPECT_EQ(Raw(), 9);
    combo->SelectPrevious(100);
    EXPECT_EQ(Raw(), 0);
    log.clear();
    combo->SelectPrevious(1);  // at row 0 nothing happens
    EXPECT_TRUE(log.empty());

    // With both separator flags the steps count raw rows; only GetCurSel translates.
    const std::string sep = kComboBoxSeparatorText;
    Make({"a", sep, "b", "c"}, QZCB_INTERPRET_SEPARATOR | QZCB_IGNORE_SEPARATORS_ON_SEL);
    combo->SetCurSel(0);
    combo->SelectNext(2);
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(log, (Log{"CBN_SELENDOK", "CBN_SELCHANGE", "listener 7 row 1"}));
}

// The row drawn into a 24-bit picture: its paper and the inks found on it.
struct DrawnRow {
    COLORREF paper = 0;
    bool hasInk = false;
    bool hasOtherDark = false;
};

DrawnRow Draw(CQZ_ComboBox& combo, int row, UINT state, COLORREF ink) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 120;
    info.bmiHeader.biHeight = -20;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP picture = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, picture);
    DRAWITEMSTRUCT item{ODT_COMBOBOX, kId, static_cast<UINT>(row), ODA_DRAWENTIRE, state, combo.m_hWnd, dc,
                        RECT{0, 0, 120, 20}, 0};
    combo.DrawItem(&item);
    DrawnRow drawn;
    drawn.paper = ::GetPixel(dc, 119, 19);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            if (c == ink) drawn.hasInk = true;
            else if (c != drawn.paper && c == 0) drawn.hasOtherDark = true;
        }
    ::SelectObject(dc, old);
    ::DeleteObject(picture);
    ::DeleteDC(dc);
    return drawn;
}

TEST_F(ComboBoxList, RowsAreDrawnInTheirStateColours) {
    Make({"Enabled", "-Disabled"});
    const DrawnRow plain = Draw(*combo, 0, 0, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(plain.paper, ::GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(plain.hasInk);
    const DrawnRow chosen = Draw(*combo, 0, ODS_SELECTED, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(chosen.paper, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(chosen.hasInk);
    // A disabled row stays grey on the window colour, selected or not.
    const DrawnRow grey = Draw(*combo, 1, ODS_SELECTED, 0x808080);
    EXPECT_EQ(grey.paper, ::GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(grey.hasInk);
    EXPECT_FALSE(grey.hasOtherDark);
    // A disabled window greys every row.
    combo->EnableWindow(FALSE);
    EXPECT_TRUE(Draw(*combo, 0, 0, 0x808080).hasInk);
}

TEST_F(ComboBoxList, BadArgumentsAnswerFalseAndChangeNothing) {
    Make({"a"});
    QZBitmapPlacement options;
    EXPECT_FALSE(combo->SetCustomBackground(nullptr, options));
    CQZ_DIB picture;
    ASSERT_NE(picture.CreateFromParams(8, 8, 24, 0), 0);
    EXPECT_TRUE(combo->SetCustomBackground(&picture, options));
    EXPECT_FALSE(combo->SetWindowTextFromResource(-12345));
    ASSERT_FALSE(ProgramStringCatalogue().empty());
    EXPECT_TRUE(combo->SetWindowTextFromResource(ProgramStringCatalogue().front().id));
    // The list mode shows rows only: a window text selects nothing.
    EXPECT_EQ(Raw(), -1);
    CQZ_ComboBox windowless;
    EXPECT_EQ(windowless.SetCurSel(0), CB_ERR);
    EXPECT_EQ(windowless.GetCurSel(), CB_ERR);
    EXPECT_EQ(windowless.InsertBitmapItem(0, nullptr, "x"), CB_ERR);
    EXPECT_FALSE(windowless.SetWindowTextFromResource(ProgramStringCatalogue().front().id));
    windowless.SelectNext(1);
    EXPECT_TRUE(windowless.IsItemEnabled(0));
}

// ---- button mode ----

// A skin picture whose columns are one colour each: column x is (x * 10, base, 0).
CQZ_DIB Skin(int width, int height, BYTE base) {
    CQZ_DIB skin;
    skin.CreateFromParams(width, height, 24, 0);
    const int64_t stride = skin.GetStride();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = skin.GetBits() + y * stride + 3 * x;
            p[0] = 0, p[1] = base, p[2] = static_cast<uint8_t>(x * 10);
        }
    return skin;
}

class ItemTexts : public CQZ_ComboBoxListener {
public:
    Log* log = nullptr;
    void OnComboBoxMenuOpening(CQZ_Sender*) override { log->push_back("menu opening"); }
    bool OnComboBoxItemText(CQZ_Sender* s, int row, CString& text) override {
        if (std::string(text.GetString()) != "two") return false;
        log->push_back("item text " + std::to_string(row) + " sender " + std::to_string(s->id));
        return false;
    }
};

class ComboBoxButton : public ComboBoxList {
protected:
    UniButtonDrawingMaker before;
    CQZ_DIB standard = Skin(20, 10, 0x40);
    CQZ_DIB pressed = Skin(20, 10, 0x80);
    ItemTexts texts;

    void SetUp() override {
        ComboBoxList::SetUp();
        before = SetUniButtonDrawingMaker(
            []() -> std::unique_ptr<IQZUniButtonDrawing> { return std::make_unique<CQZ_UniButtonGUIBase>(); });
        texts.log = &log;
    }
    void TearDown() override {
        ComboBoxList::TearDown();
        SetUniButtonDrawingMaker(std::move(before));
    }
    // A combo box 150 pixels wide in button mode over the rows; the skin's
    // combo piece is its first 12 columns, the drop button the last 8.
    void MakeButton(const std::vector<std::string>& rows, uint32_t flags = 0, int selected = -1) {
        combo = std::make_unique<CQZ_ComboBox>();
        QZComboBoxDesign d;
        d.options = QZCB_OPT_CREATE;
        d.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
        d.position = RECT{10, 10, 160, 200};
        ASSERT_EQ(combo->Create(&parent, kId, &d), 1);
        for (const std::string& row : rows) combo->SetItemData(combo->AddString(row.c_str()), QZCB_DATA_ENABLE);
        if (selected >= 0) combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selected));
        ::SetFocus(combo->m_hWnd);
        combo->Init(&parent, &standard, &pressed, RECT{0, 0, 12, 10}, RECT{12, 0, 20, 10}, 55,
                    QZCB_STYLE_OTHER | flags, 0, 0);
        ASSERT_NE(combo->GetButton(), nullptr);
        listener.combo = combo.get();
        combo->AddListenerForEvents(&listener, CQZ_ComboBoxListener::kSelChange);
        combo->AddListenerForEvents(&texts, CQZ_ComboBoxListener::kMenuOpening | CQZ_ComboBoxListener::kItemText);
        Pump();
        log.clear();
    }
    // Keys queued, not yet pumped: a menu loop opened by earlier input takes them.
    static void Queue(std::initializer_list<int> keys) {
        for (int key : keys) {
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
    }
    std::string ButtonText() const { return combo->GetButton()->GetText().GetString(); }
    void ClickButton() {
        RECT b{};
        ::GetWindowRect(combo->GetButton()->m_hWnd, &b);
        plat::desktop::MouseMove(b.left + 20, b.top + 5);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
};

TEST_F(ComboBoxButton, ComposesItsPicturesFromTheSkinPieces) {
    MakeButton({"one"});
    for (const CQZ_DIB* picture : {combo->GetNormalPicture(), combo->GetPressedPicture()}) {
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetWidth(), 150);
        ASSERT_EQ(std::abs(picture->GetHeight()), 10);
        const BYTE base = picture == combo->GetNormalPicture() ? 0x40 : 0x80;
        for (int x = 0; x < 150; ++x) {
            // The first 6 columns as they are, column 6 stretched, the drop button's 8 at the end.
            const int from = x < 6 ? x : x < 142 ? 6 : 12 + (x - 142);
            for (int y = 0; y < 10; y += 9)
                ASSERT_EQ(picture->GetPixel(POINT{x, y}), RGB(from * 10, base, 0)) << "x " << x << " y " << y;
        }
    }
}

TEST_F(ComboBoxButton, AStaticButtonStandsInForTheHiddenComboBox) {
    MakeButton({"one", "two"}, 0, 1);
    CQZ_UniButton* button = combo->GetButton();
    char cls[32] = {};
    ::GetClassName(button->m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "Static");
    EXPECT_EQ(::GetDlgCtrlID(button->m_hWnd), 55);
    EXPECT_FALSE(combo->IsWindowVisible());
    EXPECT_TRUE(button->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), button->m_hWnd);
    EXPECT_EQ(ButtonText(), "two");
    RECT b{}, c{};
    ::GetWindowRect(button->m_hWnd, &b);
    ::GetWindowRect(combo->m_hWnd, &c);
    EXPECT_EQ(b.left, c.left);
    EXPECT_EQ(b.right, c.right);
    // Showing goes to the button, also through the safe window calls.
    EXPECT_TRUE(ShowWindowSafe(combo.get(), SW_HIDE));
    EXPECT_FALSE(button->IsWindowVisible());
    EXPECT_FALSE(combo->IsWindowVisible());
    combo->Show(SW_SHOW);
    EXPECT_TRUE(button->IsWindowVisible());
    // A selection and a window text become the button's text; a text past
    // 511 bytes is cut before a whole character.
    combo->SetCurSel(0);
    EXPECT_EQ(ButtonText(), "one");
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "\xC3\xA9";  // e acute, two bytes
    combo->SetWindowText(wide.c_str());
    EXPECT_EQ(ButtonText(), wide.substr(0, 510));
    combo->ResetContent();
    EXPECT_EQ(ButtonText(), "");
}

TEST_F(ComboBoxButton, AMenuChoiceSelectsTheRowAndIsAnnouncedInOrder) {
    const std::string sep = kComboBoxSeparatorText;
    MakeButton({"one", "", "two", sep, "three"}, QZCB_INTERPRET_SEPARATOR, 0);
    // A click opens the menu; its loop takes the keys queued after it:
    // separators are passed over, so the second item down is "two".
    ClickButton();
    Queue({VK_DOWN, VK_DOWN, VK_RETURN});
    Pump();
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(ButtonText(), "two");
    // The chosen row's text reaches the button before the choice is announced.
    EXPECT_EQ(log, (Log{"menu opening", "item text 2 sender 0", "item text 0 sender 0", "CBN_SELENDOK",
                        "CBN_SELCHANGE", "listener 7 row 2"}));
    // The menu's items are gone again.
    EXPECT_EQ(::GetMenuItemCount(combo->GetMenu()->m_hMenu), 0);

    // Escape chooses nothing and tells nothing but the opening.
    log.clear();
    ClickButton();
    Queue({VK_ESCAPE});
    Pump();
    EXPECT_EQ(Raw(), 2);
    EXPECT_EQ(log, (Log{"menu opening", "item text 2 sender 0"}));
}

class MenuCommands : public CQZ_ComboBoxListener {
public:
    Log* log = nullptr;
    void OnComboBoxMenuCommand(CQZ_Sender* s, UINT command) override {
        log->push_back("command " + std::to_string(command) + " sender " + std::to_string(s->id));
    }
};

TEST_F(ComboBoxButton, TheAttachedMenusCommandsFollowTheRowsAndReachTheListener) {
    // Top level: "Copy" 1, a sub-menu holding 9, "Paste" 3. The sub-menu's
    // command does not count towards the highest id: the rows are 4 and 5.
    CMenu attached, more;
    ASSERT_TRUE(attached.CreatePopupMenu());
    ASSERT_TRUE(more.CreatePopupMenu());
    more.AppendMenu(MF_STRING, 9, "Deep");
    attached.AppendMenu(MF_STRING, 1, "Copy");
    attached.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(more.Detach()), "More");
    attached.AppendMenu(MF_STRING, 3, "Paste");
    MakeButton({"one", "two"}, 0, 0);
    MenuCommands commands;
    commands.log = &log;
    combo->AddListenerForEvents(&commands, CQZ_ComboBoxListener::kMenuCommand);
    combo->UpdateMaxMenuId();
    EXPECT_EQ(combo->GetMaxMenuId(), 0u);  // nothing attached yet
    combo->SetMenu(&attached, false);
    combo->UpdateMaxMenuId();
    EXPECT_EQ(combo->GetMaxMenuId(), 3u);

    // Items: one, two, Copy, More, Paste. Paste is the attached command 3:
    // it reaches the listener and the selection stays.
    ClickButton();
    Queue({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    Pump();
    EXPECT_EQ(Raw(), 0);
    EXPECT_EQ(ButtonText(), "one");
    EXPECT_EQ(log, (Log{"menu opening", "item text 1 sender 0", "command 3 sender 7"}));
    EXPECT_EQ(::GetMenuItemCount(combo->GetMenu()->m_hMenu), 0);
    EXPECT_EQ(attached.GetMenuItemCount(), 3);  // the attached menu is left as it was

    // A row still selects with its id above the attached ones.
    log.clear();
    ClickButton();
    Queue({VK_DOWN, VK_DOWN, VK_RETURN});
    Pump();
    EXPECT_EQ(Raw(), 1);
    EXPECT_EQ(log, (Log{"menu opening", "item text 1 sender 0", "item text 0 sender 0", "CBN_SELENDOK",
                        "CBN_SELCHANGE", "listener 7 row 1"}));

    // With the first sub-menu: the bar's first entry opens the commands.
    CMenu bar;
    ASSERT_TRUE(bar.CreatePopupMenu());
    CMenu inner;
    ASSERT_TRUE(inner.CreatePopupMenu());
    inner.AppendMenu(MF_STRING, 20, "Twenty");
    inner.AppendMenu(MF_STRING, 12, "Twelve");
    bar.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(inner.Detach()), "File");
    combo->SetMenu(&bar, true);
    combo->UpdateMaxMenuId();
    EXPECT_EQ(combo->GetMaxMenuId(), 20u);
    log.clear();
    ClickButton();
    Queue({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // one, two, Twenty, Twelve
    Pump();
    EXPECT_EQ(Raw(), 1);
    EXPECT_EQ(log, (Log{"menu opening", "item text 1 sender 0", "command 12 sender 7"}));
    combo->SetMenu(nullptr, false);
}

TEST_F(ComboBoxButton, CreateAppliesTheRecordsLookToTheButtonAndTheMenu) {
    CQZ_DIB disabled = Skin(30, 10, 0x20), hover = Skin(30, 10, 0x60);
    QZComboBoxDesign d;
    d.options = QZCB_OPT_CREATE | QZCB_OPT_INIT | QZCB_OPT_GETBUTTONID | QZCB_OPT_CHANGEFONT |
                QZCB_OPT_MENUCOLOR | QZCB_OPT_DISTEXTCOLOR | QZCB_OPT_SETDISABLED | QZCB_OPT_MOUSEOVERSTATE |
                QZCB_OPT_BORDERSTYLE | QZCB_OPT_BUTTONTEXTCOLOR | QZCB_OPT_BUTTONTEXTOFFSET | QZCB_OPT_MENUBREAK |
                QZCB_OPT_MENUPROPS;
    d.style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
    d.position = RECT{10, 10, 160, 200};
    d.flags = QZCB_STYLE_OTHER;
    d.standard = &standard;
    d.pressed = &pressed;
    d.comboPlacement = RECT{0, 0, 12, 10};
    d.buttonPlacement = RECT{12, 0, 20, 10};
    d.unset1 = 55;  // not used: the button takes the first free id
    std::strncpy(d.font.lfFaceName, "Courier", sizeof d.font.lfFaceName - 1);
    d.font.lfHeight = 17;
    d.backgroundColor = 0x010101, d.backgroundSelectedColor = 0x020202;
    d.textColor = 0x030303, d.selectedTextColor = 0x040404, d.disabledTextColor = 0x050505;
    d.buttonTextColor = 0x0A, d.buttonPressedColor = 0x0B, d.buttonMouseOverColor = 0x0C;
    d.buttonHighlightColor = 0x0D, d.buttonDisabledColor = 0x0E, d.buttonBackgroundColor = 0x0F;
    d.disabled = &disabled, d.comboDisabledPlacement = RECT{0, 0, 30, 10};
    d.hilite = &hover, d.comboMouseOverPlacement = RECT{0, 0, 30, 10};
    d.unsetPointer = reinterpret_cast<void*>(uintptr_t{QZB_BST_DOTTED});
    d.unsetRect1 = RECT{1, 2, 3, 4};
    d.unset16 = 5;
    d.unsetRect2 = RECT{6, 7, 0x0808, PS_DASH};
    d.buttonTextOffset = RECT{9, 1, 9, 1};
    d.buttonTextFormat = DT_RIGHT;
    d.menuBreakString = "|";
    d.menu.options = QZM_OPT_ITEMMARGINS;
    d.menu.itemMargins = RECT{4, 3, 2, 1};
    combo = std::make_unique<CQZ_ComboBox>();
    ASSERT_EQ(combo->Create(&parent, kId, &d), 1);
    CQZ_UniButton* button = combo->GetButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(combo->GetButtonId(), 101u);
    EXPECT_EQ(::GetDlgCtrlID(button->m_hWnd), 101);

    LOGFONT font{};
    combo->GetFont(font);
    EXPECT_STREQ(font.lfFaceName, "Courier");
    const QZMenuProperties& menu = combo->GetMenu()->GetProperties();
    EXPECT_STREQ(menu.font.lfFaceName, "Courier");
    EXPECT_EQ(menu.backgroundColor, 0x010101u);
    EXPECT_EQ(menu.selectedBackgroundColor, 0x020202u);
    EXPECT_EQ(menu.textColor, 0x030303u);
    EXPECT_EQ(menu.disabledColor, 0x050505u);
    EXPECT_EQ(menu.itemMargins.left, 4);
    EXPECT_EQ(menu.itemMargins.bottom, 1);
    // The button's own text colours come last and win over the row colours.
    const std::pair<uint32_t, COLORREF> colours[] = {{QZB_COLOR_TEXT, 0x0A},     {QZB_COLOR_PRESSED, 0x0B},
                                                    {QZB_COLOR_MOUSEOVER, 0x0C}, {QZB_COLOR_HILITE, 0x0D},
                                                    {QZB_COLOR_DISABLED, 0x0E}};
    for (const auto& [selector, colour] : colours) EXPECT_EQ(button->GetTextColor(selector), colour) << selector;
    ASSERT_NE(button->GetDib(QZB_DIB_DISABLED).get(), nullptr);
    EXPECT_EQ(button->GetDib(QZB_DIB_DISABLED)->GetPixel(POINT{0, 0}), RGB(0, 0x20, 0));
    ASSERT_NE(button->GetDib(QZB_DIB_MOUSEOVER).get(), nullptr);
    EXPECT_EQ(button->GetDib(QZB_DIB_MOUSEOVER)->GetPixel(POINT{0, 0}), RGB(0, 0x60, 0));
    auto* drawing = button->GetDrawingObject();
    const tagsQZBBorderStyle border = drawing->GetBorderStyle();
    EXPECT_EQ(border.flags, QZB_BST_DOTTED);
    EXPECT_EQ(border.thickness, 5);
    EXPECT_EQ(border.inset.left, 1);
    EXPECT_EQ(border.inset.bottom, 4);
    EXPECT_EQ(border.cornerWidth, 6);
    EXPECT_EQ(border.cornerHeight, 7);
    EXPECT_EQ(border.penColor, 0x0808u);
    EXPECT_EQ(border.penStyle, static_cast<uint32_t>(PS_DASH));
    EXPECT_EQ(drawing->GetOffset().left, 9);
    EXPECT_EQ(button->GetTextFormat() & DT_RIGHT, static_cast<uint32_t>(DT_RIGHT));
    EXPECT_EQ(combo->GetMenuBreakString(), "|");

    // Later colours still reach the menu and the button; -1 as disabled
    // colour is the menu background.
    combo->SetMenuColors(0x111111, 0x222222);
    combo->SetTextColors(0x333333, 0x444444, static_cast<COLORREF>(-1));
    EXPECT_EQ(menu.backgroundColor, 0x111111u);
    EXPECT_EQ(menu.selectedTextColor, 0x444444u);
    EXPECT_EQ(menu.disabledColor, 0x111111u);
    EXPECT_EQ(button->GetTextColor(QZB_COLOR_TEXT), 0x333333u);
    EXPECT_EQ(button->GetTextColor(QZB_COLOR_MOUSEOVER), 0x444444u);
    EXPECT_EQ(button->GetTextColor(QZB_COLOR_DISABLED), 0x111111u);

    // In list mode the options for the button and the menu find neither and
    // are skipped; the font goes to the window.
    d.flags = QZCB_STYLE_ENABLE_DISABLE;
    CQZ_ComboBox list;
    ASSERT_EQ(list.Create(&parent, kId + 1, &d), 1);
    EXPECT_EQ(list.GetButton(), nullptr);
    EXPECT_EQ(list.GetMenu(), nullptr);
    list.GetFont(font);
    EXPECT_STREQ(font.lfFaceName, "Courier");
    EXPECT_NE(list.SendMessage(WM_GETFONT), 0);
}

TEST_F(ComboBoxButton, TheButtonsTextKeepsClearOfTheEndsAndItFollowsTheComboBoxsSize) {
    MakeButton({"one"}, 0, 0);
    CQZ_UniButton* button = combo->GetButton();
    // Left pixels 6, drop button 8.
    const CQZRect<int> margins = button->GetDrawingObject()->GetOffset();
    EXPECT_EQ((std::vector<int>{margins.left, margins.top, margins.right, margins.bottom}),
              (std::vector<int>{6, 0, 8, 0}));
    RECT before{};
    ::GetWindowRect(button->m_hWnd, &before);
    combo->SetWindowPos(nullptr, 0, 0, 90, 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT b{}, c{};
    ::GetWindowRect(button->m_hWnd, &b);
    ::GetWindowRect(combo->m_hWnd, &c);
    EXPECT_EQ(b.right - b.left, c.right - c.left);
    EXPECT_EQ(b.bottom - b.top, c.bottom - c.top);
    EXPECT_EQ(b.right - b.left, 90);
    EXPECT_EQ(b.left, before.left);  // sized, not moved
    EXPECT_EQ(b.top, before.top);
}

TEST_F(ComboBoxButton, TheSelectedRowsMenuPictureIsDrawnOnTheButton) {
    MakeButton({"a", "b", "c", "d"}, QZCB_SHOW_ROW_PICTURE, 3);
    CQZ_DIB first = Skin(5, 4, 0x11), second = Skin(7, 3, 0x22);
    const std::vector<const CQZ_DIBBase*> pictures{&first, &second};
    ASSERT_TRUE(combo->GetMenu()->LoadFromResource(0, QZM_DEFAULT_FLAGS | QZM_FLG_CUSTOM_PICTURES, &pictures));
    combo->SetPictureOffset(POINT{2, 1});
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap surface;
    ASSERT_TRUE(surface.CreateBitmap(20, 10, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&surface);
    // Row 3 of two pictures: the second. The button tells of its drawn
    // background; the combo box takes the picture's size and offset.
    combo->GetButton()->OnBackgroundDrawn(nullptr, &dc);
    RECT c{};
    ::GetWindowRect(combo->m_hWnd, &c);
    EXPECT_EQ(c.right - c.left, 9);
    EXPECT_EQ(c.bottom - c.top, 4);
    const RECT client{3, 2, 20, 10};
    combo->OnUniButtonBackgroundDrawn(nullptr, &dc, &client);
    EXPECT_EQ(::GetPixel(dc, 5, 3), RGB(0, 0x22, 0));   // the picture's first column at (3 + 2, 2 + 1)
    EXPECT_EQ(::GetPixel(dc, 11, 5), RGB(60, 0x22, 0));  // its column 6
    // Without the flag nothing is drawn.
    combo->GetMenu()->SetFlags(QZM_DEFAULT_FLAGS);
    ::SetPixel(dc, 5, 3, 0);
    combo->OnUniButtonBackgroundDrawn(nullptr, &dc, &client);
    EXPECT_EQ(::GetPixel(dc, 5, 3), 0u);
    dc.SelectObject(old);
}

TEST_F(ComboBoxButton, KeysOnTheButtonStepOpenAndCanBeTurnedOff) {
    std::vector<std::string> rows;
    for (int i = 0; i < 14; ++i) rows.push_back(i == 10 ? "" : "r" + std::to_string(i));
    MakeButton(rows, 0, 0);
    ::SetFocus(combo->GetButton()->m_hWnd);
    Pump();
    log.clear();
    Press(VK_NEXT);  // ten rows on lands on the empty row 10, goes on to 11
    EXPECT_EQ(Raw(), 11);
    EXPECT_EQ(ButtonText(), "r11");
    Press(VK_UP);
    EXPECT_EQ(Raw(), 9);  // back over the empty row
    EXPECT_EQ(log, (Log{"CBN_SELENDOK", "CBN_SELCHANGE", "listener 7 row 11", "CBN_SELENDOK", "CBN_SELCHANGE",
                        "listener 7 row 9"}));
    // Alt+Down opens the menu (Escape closes it).
    log.clear();
    plat::desktop::Key(VK_MENU, true);
    Queue({VK_DOWN});
    plat::desktop::Key(VK_MENU, false);
    Queue({VK_ESCAPE});
    Pump();
    EXPECT_EQ(log, (Log{"menu opening"}));

    // Without the combo box's key steps Page Down is the button's own: a click.
    combo = nullptr;
    MakeButton(rows, QZCB_NO_UNIBUTTON_KEYNAVI, 0);
    ::SetFocus(combo->GetButton()->m_hWnd);
    Pump();
    log.clear();
    Queue({VK_NEXT, VK_ESCAPE});
    Pump();
    EXPECT_EQ(Raw(), 0);
    EXPECT_EQ(log, (Log{"menu opening"}));
}

TEST_F(ComboBoxButton, WithoutButtonOrMenuTheCallsDoNothing) {
    // List mode: no button, ShowMenu does nothing, Show is the window's own.
    Make({"a"});
    EXPECT_EQ(combo->GetButton(), nullptr);
    combo->ShowMenu();
    EXPECT_TRUE(log.empty());
    combo->Show(SW_HIDE);
    EXPECT_FALSE(combo->IsWindowVisible());
    // Button mode without a window to stand in: Init makes nothing.
    CQZ_ComboBox windowless;
    windowless.Init(&parent, &standard, &pressed, RECT{0, 0, 12, 10}, RECT{12, 0, 20, 10}, 55, QZCB_STYLE_OTHER, 0,
                    0);
    EXPECT_EQ(windowless.GetButton(), nullptr);
    windowless.ShowMenu();
    EXPECT_EQ(windowless.Show(SW_SHOW), FALSE);
}

// ---- custom mode ----

TEST_F(ComboBoxButton, CustomModePutsASkinnedDropButtonOverTheArrow) {
    combo = std::make_unique<CQZ_ComboBox>();
    QZComboBoxDesign d;
    d.options = QZCB_OPT_CREATE;
    d.style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWN;
    d.position = RECT{10, 10, 160, 200};
    ASSERT_EQ(combo->Create(&parent, kId, &d), 1);
    for (const char* row : {"one", "two"}) combo->AddString(row);
    EXPECT_TRUE(combo->SetCustom(nullptr, nullptr));
    EXPECT_NE(combo->GetFlags() & QZCB_CUSTOM_ACTIVE, 0u);
    EXPECT_NE(combo->GetStyle() & WS_CLIPCHILDREN, 0u);
    EXPECT_EQ(combo->GetCustomEdit(), nullptr);  // the slot stays empty
    CQZ_UniButton* button = combo->GetCustomButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(button->m_hWnd), combo->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(button->m_hWnd), 101);
    RECT b{}, c{};
    ::GetWindowRect(button->m_hWnd, &b);
    ::MapWindowPoints(nullptr, combo->m_hWnd, reinterpret_cast<POINT*>(&b), 2);
    ::GetClientRect(combo->m_hWnd, &c);
    EXPECT_EQ(b.left, combo->CustomEditArea().right);
    EXPECT_EQ(b.right, c.right);
    // Window texts and selections are the combo box's own in custom mode.
    combo->SetWindowText("typed");
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "typed");
    // A click on the drop button drops the list.
    ::GetWindowRect(button->m_hWnd, &b);
    plat::desktop::MouseMove((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_TRUE(combo->SendMessage(CB_GETDROPPEDSTATE) != 0);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
}

}  // namespace combo_box_test
