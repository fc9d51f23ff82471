/*
 * Scripts keyboard and mouse input against the platform's menus and checks the messages the owner
 * window receives, the item chosen, the geometry and the painted pixels. The fixtures register
 * window classes whose procedures record into globals, and SetUp resets those records. Tracking a
 * menu does not return until an item is chosen or the menu is left, so input is queued beforehand,
 * or supplied by a poller from inside the loop, and the records are compared once tracking
 * returns. Popups are tracked directly through TrackPopupMenu, while a menu bar is driven by
 * dispatching the queued messages to its window. Commands that are posted rather than returned
 * show up only after the queue has been pumped.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/tests/surface.h"
#include "platform/ui/message_queue.h"

namespace {

// Holds the low word of each WM_MENUSELECT. The message that ends tracking is logged as well, as
// 0, which is why the expected lists finish with 0.
std::vector<UINT> g_selected;
std::vector<UINT> g_commands;
uintptr_t g_measuredData = 0;
int g_drawn = 0;

// A window procedure has no access to the fixture object, so everything it sees goes into the
// globals above. The fixed 80 x 30 answer to WM_MEASUREITEM keeps the owner-drawn row independent
// of any font.
LRESULT MenuOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_MENUSELECT: g_selected.push_back(LOWORD(w)); return 0;
        case WM_COMMAND: g_commands.push_back(LOWORD(w)); return 0;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            g_measuredData = mi->itemData;
            mi->itemWidth = 80;
            mi->itemHeight = 30;
            return TRUE;
        }
        case WM_DRAWITEM: ++g_drawn; return TRUE;
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

// The popup holds, by position, Cut (0), a separator (1), the greyed Copy (2), Paste (3) and an
// owner-drawn item (4). Having a separator next to a greyed item lets one key press test that both
// are skipped.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_selected.clear();
        g_commands.clear();
        g_measuredData = 0;
        g_drawn = 0;
        // Input state belongs to the whole process and not to the fixture, so it is reset both
        // here and in TearDown to keep one test's keys and buttons out of the next.
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("MenuOwner", 0, MenuOwnerProc);
        owner_ = CreateWindowEx(0, "MenuOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_STRING, 1, "Cut");
        AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu_, MF_STRING | MF_GRAYED, 2, "Copy");
        AppendMenu(menu_, MF_STRING, 3, "Paste");
        // An owner-drawn item has no text; the pointer argument carries an application value
        // instead. The 77 given here must come back as itemData in WM_MEASUREITEM.
        AppendMenu(menu_, MF_OWNERDRAW, 4, reinterpret_cast<const char*>(uintptr_t{77}));
    }
    void TearDown() override {
        // The popup is attached to no window, so nothing else destroys it. The window has to go
        // before its class is unregistered, since Win32 refuses to unregister a class that still
        // has windows.
        DestroyMenu(menu_);
        DestroyWindow(owner_);
        plat::ui::UnregisterWindowClass("MenuOwner");
        plat::desktop::ResetInput();
    }
    // Queues one full key stroke. Nothing acts on it until a menu loop or Pump takes it from the
    // queue.
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    // Without TPM_RETURNCMD the chosen id is posted as WM_COMMAND, so g_commands fills only once
    // this has run. The limit of 1000 messages stops a test from hanging if messages keep
    // producing new ones.
    static void Pump() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(MenuTest, PointerChoosesTheItemUnderIt) {
    // The menu window's client area starts at (101, 101); "Paste" is the
    // fourth row, below two rows of 19 pixels, a separator and a margin.
    plat::desktop::MouseMove(111, 101 + 2 + 19 + 8 + 19 + 5);
    // The pointer is at y 154. Rows begin at 103, and Cut, the separator and Copy take 19 + 8 + 19
    // pixels, so Paste begins at 149 and the press lands 5 pixels into it.
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    // With TPM_RETURNCMD the result is the id of the chosen item, or 0 when nothing was chosen,
    // and not a success flag.
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 3);
    EXPECT_EQ(g_measuredData, 77u);
    EXPECT_GT(g_drawn, 0);
    EXPECT_EQ(g_selected, (std::vector<UINT>{3, 0}));
}

TEST_F(MenuTest, KeysSkipSeparatorsAndGreyedItems) {
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_TRUE(TrackPopupMenu(menu_, TPM_LEFTALIGN, 100, 100, 0, owner_, nullptr));
    // The first Down lands on Cut (1). The second passes the separator and the greyed Copy and
    // lands on Paste (3), and the last entry is the closing message.
    EXPECT_EQ(g_selected, (std::vector<UINT>{1, 3, 0}));
    Pump();
    EXPECT_EQ(g_commands, (std::vector<UINT>{3}));

    // Escape and a click outside choose nothing; a greyed item cannot be clicked.
    Press(VK_ESCAPE);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    // y is 135, 5 pixels into the Copy row that spans 130 to 148. That click must neither choose
    // nor close, so the second click at (500, 350) is the one that ends tracking with 0.
    plat::desktop::MouseMove(111, 101 + 2 + 19 + 8 + 5);  // "Copy"
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    plat::desktop::MouseMove(500, 350);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    EXPECT_EQ(GetMenuState(menu_, 2, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Position 1 is the separator, which reports all ones and not the 0 it was appended with.
    EXPECT_EQ(GetMenuItemID(menu_, 1), 0xFFFFFFFFu);
    // CheckMenuItem returns the previous state, so 0 here means that Paste was unchecked before
    // the call and not that the call failed.
    EXPECT_EQ(CheckMenuItem(menu_, 3, MF_CHECKED), 0u);
    EXPECT_EQ(GetMenuState(menu_, 3, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // With MF_POPUP the third argument must be a menu handle, and 0 is none, so the item is
    // refused.
    EXPECT_FALSE(AppendMenu(menu_, MF_POPUP, 0, "sub"));
}

}  // namespace

namespace {

// What a window with a menu bar is told while its menus are tracked.
struct BarSeen {
    std::vector<std::pair<HMENU, int>> initPopups;  // menu and the position that opened it
    // WM_MENUCHAR is logged in this list too, with a mark for its high word, so that its place
    // among the selections can be checked.
    std::vector<std::pair<UINT, UINT>> selected;    // low and high word of WM_MENUSELECT
    std::vector<UINT> commands;
    // Counts WM_INITMENU, which is expected once for a whole run along the bar, however many
    // popups open during it.
    int initMenu = 0;
    int exits = 0;
};
BarSeen g_bar;
// Gives the handle to a g_barOnSelect callback, which is a plain function pointer and so cannot
// capture a local.
HMENU g_menuForRect = nullptr;
void (*g_barOnSelect)(HWND owner) = nullptr;  // called on each WM_MENUSELECT and WM_INITMENUPOPUP
LRESULT g_barMenuChar = 0;                     // the answer to WM_MENUCHAR

LRESULT BarOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_INITMENU: ++g_bar.initMenu; return 0;
        case WM_INITMENUPOPUP:
            g_bar.initPopups.emplace_back(reinterpret_cast<HMENU>(w), LOWORD(l));
            // The record is added before the callback runs, here and under WM_MENUSELECT, so a
            // callback that tests the size of a list counts the current message too.
            if (g_barOnSelect) g_barOnSelect(hwnd);
            return 0;
        case WM_MENUSELECT:
            g_bar.selected.emplace_back(LOWORD(w), HIWORD(w));
            if (g_barOnSelect) g_barOnSelect(hwnd);
            return 0;
        case WM_EXITMENULOOP: ++g_bar.exits; return 0;
        case WM_MENUCHAR:
            // The low word is the character. A high word of MF_POPUP means that a popup was active
            // and is logged as 0xC0DE; otherwise the key was pressed on the bar and 0xBA is
            // logged.
            g_bar.selected.emplace_back(LOWORD(w), HIWORD(w) == MF_POPUP ? 0xC0DE : 0xBA);  // logged with a mark
            return g_barMenuChar;
        case WM_COMMAND: g_bar.commands.push_back(LOWORD(w)); return 0;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            mi->itemWidth = 80;
            mi->itemHeight = 30;
            return TRUE;
        }
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

// A main window 400 x 300 at (50, 40) with the bar "&File" (Open 101,
// "&Recent" with First 110 and Second 111, Exit 102), "&Edit" (Undo 120,
// Redo 121) and the command "&Help" (150).
class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bar = BarSeen{};
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("BarOwner", 0, BarOwnerProc);
        // Menus are built from the inside out, because AppendMenu with MF_POPUP needs the handle
        // of a sub-menu that already exists.
        recent_ = CreatePopupMenu();
        AppendMenu(recent_, MF_STRING, 110, "&First");
        AppendMenu(recent_, MF_STRING, 111, "&Second");
        file_ = CreatePopupMenu();
        // Positions in "File" are Open 0, Recent 1, separator 2 and Exit 3. Tests that work by
        // position depend on this order.
        AppendMenu(file_, MF_STRING, 101, "&Open\tCtrl+O");
        AppendMenu(file_, MF_POPUP, reinterpret_cast<uintptr_t>(recent_), "&Recent");
        AppendMenu(file_, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file_, MF_STRING, 102, "E&xit");
        edit_ = CreatePopupMenu();
        AppendMenu(edit_, MF_STRING, 120, "&Undo");
        AppendMenu(edit_, MF_STRING, 121, "&Redo");
        bar_ = CreateMenu();
        AppendMenu(bar_, MF_POPUP, reinterpret_cast<uintptr_t>(file_), "&File");
        AppendMenu(bar_, MF_POPUP, reinterpret_cast<uintptr_t>(edit_), "&Edit");
        AppendMenu(bar_, MF_STRING, 150, "&Help");
        // Passing bar_ at creation ties the bar to the window, which then destroys it together
        // with the menus hanging from it.
        main_ = CreateWindowEx(0, "BarOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 400, 300, nullptr,
                               bar_, nullptr, nullptr);
    }
    void TearDown() override {
        // Both globals outlive the fixture. A callback or answer left set would act on the
        // messages of the next MenuBarTest.
        g_barOnSelect = nullptr;
        g_barMenuChar = 0;
        DestroyWindow(main_);  // takes the bar and its menus with it
        plat::ui::UnregisterWindowClass("BarOwner");
        plat::desktop::ResetInput();
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    // A button event carries no position of its own, so the pointer is moved first. Passing up as
    // false leaves the button held, which is how a drag is scripted.
    static void Click(POINT p, bool down = true, bool up = true) {
        plat::desktop::MouseMove(p.x, p.y);
        if (down) plat::desktop::MouseButton(VK_LBUTTON, true);
        if (up) plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    // For the bar this is where tracking takes place: dispatching the first key or click enters
    // the menu loop, which then takes the rest of the script itself. TranslateMessage is needed
    // because Alt with a letter reaches the bar as a translated character message.
    static void Pump() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // GetMenuItemRect answers in screen coordinates, which is also what MouseMove takes. A
    // function that returns a value cannot use ASSERT, so r starts zeroed and a failed call yields
    // (0, 0) besides the reported failure.
    POINT BarItemCentre(int position) const {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(main_, bar_, static_cast<UINT>(position), &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    HMENU bar_ = nullptr, file_ = nullptr, edit_ = nullptr, recent_ = nullptr;
    HWND main_ = nullptr;
};

TEST_F(MenuBarTest, TheBarTakesARowFromTheClientArea) {
    EXPECT_EQ(GetMenu(main_), bar_);
    RECT client{}, window{};
    GetClientRect(main_, &client);
    GetWindowRect(main_, &window);
    RECT expected = client;
    // The TRUE argument adds a menu row when the client size is turned back into a window size, so
    // the heights agree only if the bar really took one row.
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, 0);
    EXPECT_EQ(expected.bottom - expected.top, window.bottom - window.top);

    // The bar's items are hit as HTMENU, just below the caption.
    const POINT file = BarItemCentre(0), edit = BarItemCentre(1);
    EXPECT_LT(file.x, edit.x);
    EXPECT_EQ(SendMessage(main_, WM_NCHITTEST, 0, MAKELPARAM(file.x, file.y)), HTMENU);
    POINT origin{0, 0};
    ClientToScreen(main_, &origin);
    // The client area begins where the bar ends. The centre is rounded down, so the distance from
    // it to the client area is the larger half: a row of 19 has its centre 9 down and leaves 10.
    EXPECT_EQ(origin.y - file.y, GetSystemMetrics(SM_CYMENU) / 2 + GetSystemMetrics(SM_CYMENU) % 2);

    // Removing the bar gives the row back; a child window takes no bar.
    ASSERT_TRUE(SetMenu(main_, nullptr));
    RECT without{};
    GetClientRect(main_, &without);
    EXPECT_EQ(without.bottom - client.bottom, GetSystemMetrics(SM_CYMENU));
    HWND child = CreateWindowEx(0, "BarOwner", "", WS_CHILD, 0, 0, 10, 10, main_, nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetMenu(child, bar_));
    EXPECT_FALSE(SetMenu(main_, reinterpret_cast<HMENU>(uintptr_t{12345})));
    // The bar is put back so that TearDown's DestroyWindow destroys it; a detached bar would have
    // no owner.
    EXPECT_TRUE(SetMenu(main_, bar_));
    EXPECT_FALSE(DrawMenuBar(child));
    EXPECT_TRUE(DrawMenuBar(main_));
}

TEST_F(MenuBarTest, TheBarGoesWithItsWindow) {
    DestroyWindow(main_);
    // GetMenuItemCount gives -1 for a handle that is no longer a menu. recent_ hangs two levels
    // below the bar, so its -1 shows that destruction reaches nested menus.
    EXPECT_EQ(GetMenuItemCount(bar_), -1);
    EXPECT_EQ(GetMenuItemCount(recent_), -1);
}

TEST_F(MenuBarTest, AltOpensTheBarAndKeysWalkIntoASubMenu) {
    // Alt alone highlights "File"; Down opens it on "Open"; Down to "Recent",
    // Right opens it on "First"; Down to "Second"; Enter chooses.
    Press(VK_MENU);
    for (int key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) Press(key);
    Pump();
    EXPECT_EQ(g_bar.commands, (std::vector<UINT>{111}));
    EXPECT_EQ(g_bar.initMenu, 1);
    EXPECT_EQ(g_bar.initPopups, (std::vector<std::pair<HMENU, int>>{{file_, 0}, {recent_, 1}}));
    // An item that opens a sub-menu is reported by position with MF_POPUP, while a plain item is
    // reported by id. "Recent" therefore appears as 1 and Open as 101. The pair {0, 0xFFFF} marks
    // the end of tracking.
    const std::vector<std::pair<UINT, UINT>> selected = {
        {0, MF_POPUP | MF_HILITE},  // "File" on the bar, by position
        {101, MF_HILITE}, {1, MF_POPUP | MF_HILITE}, {110, MF_HILITE}, {111, MF_HILITE}, {0, 0xFFFF}};
    EXPECT_EQ(g_bar.selected, selected);
    EXPECT_EQ(g_bar.exits, 1);
}

TEST_F(MenuBarTest, KeyboardPathsThroughTheBar) {
    struct Case {
        const char* name;
        // Virtual key codes are positive, so the sign is free to mark a key that stays down, such
        // as Alt in Alt+E. Letters are written as characters because their key codes equal the
        // capital letters.
        std::vector<int> keys;  // pressed and released in turn; negative: held down until the end
        std::vector<UINT> commands;
    };
    // Tracing "Left closes the sub-menu only": F10 highlights File, Down opens it on Open, R opens
    // Recent, Left closes just that, Down passes the separator to Exit, and Enter chooses 102. In
    // the case that moves along the bar, Left wraps from File to Help and a second Left reaches
    // Edit with its menu open, so Enter takes Undo, 120.
    const Case cases[] = {
        {"F10, Right to Edit, open, Enter", {VK_F10, VK_RIGHT, VK_RETURN, VK_RETURN}, {120}},
        {"Alt+E opens Edit on Undo", {-VK_MENU, 'E', VK_DOWN, VK_RETURN}, {121}},
        {"letters choose", {VK_F10, 'F', 'R', 'S'}, {111}},
        {"Left closes the sub-menu only", {VK_F10, VK_DOWN, 'R', VK_LEFT, VK_DOWN, VK_RETURN}, {102}},
        {"Left from a bar menu moves along the bar", {VK_F10, VK_DOWN, VK_LEFT, VK_LEFT, VK_RETURN}, {120}},
        {"a command on the bar", {VK_F10, VK_LEFT, VK_RETURN}, {150}},
        {"Escape on a command stops opening menus", {VK_F10, VK_DOWN, VK_LEFT, VK_ESCAPE, VK_LEFT, VK_ESCAPE}, {}},
        {"Alt+H chooses the command on the bar", {-VK_MENU, 'H'}, {150}},
        {"End and Home", {VK_F10, VK_DOWN, VK_END, VK_HOME, VK_RETURN}, {101}},
        {"Alt with a letter no item has", {-VK_MENU, 'Q', VK_RETURN}, {}},
        {"Escape closes a menu, then leaves the bar", {VK_F10, VK_DOWN, VK_ESCAPE, VK_ESCAPE, VK_RETURN}, {}},
        {"Alt again leaves", {VK_MENU, VK_MENU, VK_RETURN}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so the record of the previous case is dropped here.
        g_bar = BarSeen{};
        for (int k : c.keys) {
            if (k < 0)
                plat::desktop::Key(-k, true);
            else
                Press(k);
        }
        // Held keys are released only after every stroke is queued, so Alt counts as down for all
        // that follow it in the script.
        for (int k : c.keys)
            if (k < 0) plat::desktop::Key(-k, false);
        Pump();
        // Several scripts press Enter after the bar should have been left. An empty command list
        // then shows that the key no longer reached a menu.
        EXPECT_EQ(g_bar.commands, c.commands);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(MenuBarTest, PointerPressOnTheBarDragsIntoItsMenu) {
    // Press on "Edit", drag down to its second row, release: "Redo".
    const POINT edit = BarItemCentre(1);
    const int row = GetSystemMetrics(SM_CYMENU);
    // Only the press is sent; the button stays down while the pointer moves into the open menu,
    // and the release makes the choice.
    Click(edit, true, false);
    // From the centre of the bar item this adds the lower half of the bar, a border of 1, a margin
    // of 2, the whole first row and half of the second. With rows of 19 that is 9 + 1 + 2 + 19 + 9
    // = 40 pixels.
    plat::desktop::MouseMove(edit.x, edit.y + row / 2 + 1 + 2 + row + row / 2);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(g_bar.commands, (std::vector<UINT>{121}));

    // A click opens "File"; moving over "Edit" switches menus; a click outside ends it all.
    g_bar = BarSeen{};
    // Press and release on the same bar item leave its menu open, unlike a release over a menu
    // row, which chooses.
    Click(BarItemCentre(0));
    plat::desktop::MouseMove(edit.x, edit.y);
    Click(POINT{edit.x + 300, edit.y + 200});
    Pump();
    EXPECT_TRUE(g_bar.commands.empty());
    EXPECT_EQ(g_bar.initPopups, (std::vector<std::pair<HMENU, int>>{{file_, 0}, {edit_, 1}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuBarTest, PointerOpensSubMenusOfAPopup) {
    // Owner-drawn rows of 80 x 30 fix the geometry: the menu at (100, 100)
    // has its client area at (101, 101), rows from y 103; its sub-menu opens
    // at its right edge (186 - 2) level with the row.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_OWNERDRAW, 21, nullptr);
    AppendMenu(sub, MF_OWNERDRAW, 22, nullptr);
    HMENU root = CreatePopupMenu();
    AppendMenu(root, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<uintptr_t>(sub), nullptr);
    AppendMenu(root, MF_OWNERDRAW, 5, nullptr);
    // The three moves must be seen one by one. If they were merged into the last position, the
    // sub-menu would open once and not twice as expected below.
    plat::desktop::MouseMove(110, 110);  // the sub-menu item: opens it
    plat::desktop::MouseMove(110, 140);  // the plain item: closes it again
    plat::desktop::MouseMove(110, 110);  // open again
    // The sub-menu's rows also start at y 103, so its second row starts at 133 and y 143 lies 10
    // pixels into it. x 200 is to the right of the sub-menu's left edge at 184.
    Click(POINT{200, 103 + 30 + 10});    // its second row
    EXPECT_EQ(TrackPopupMenu(root, TPM_RETURNCMD, 100, 100, 0, main_, nullptr), 22);
    // The popup passed to TrackPopupMenu is reported with position 0. sub has position 0 as well,
    // as the first item of root, and appears twice because the plain item closed it in between.
    EXPECT_EQ(g_bar.initPopups, (std::vector<std::pair<HMENU, int>>{{root, 0}, {sub, 0}, {sub, 0}}));
    // root is attached to no window and must be destroyed by hand, which also takes sub.
    DestroyMenu(root);
    EXPECT_EQ(GetMenuItemCount(sub), -1);
}

TEST_F(MenuBarTest, ItemsAreEditedInPlaceAndThroughTheirRecords) {
    // By command the insertion finds "First" inside "Recent"; past the end appends.
    ASSERT_TRUE(InsertMenu(bar_, 110, MF_STRING, 109, "&Zero"));
    // File has four items, so position 99 is past the end and the item lands at position 4. An id
    // that does not exist, as in the next call, is refused and not appended.
    ASSERT_TRUE(InsertMenu(file_, 99, MF_BYPOSITION | MF_OWNERDRAW, 103, reinterpret_cast<const char*>(uintptr_t{42})));
    EXPECT_FALSE(InsertMenu(bar_, 999, MF_STRING, 1, "x"));
    EXPECT_EQ(GetMenuItemID(recent_, 0), 109u);
    EXPECT_EQ(GetMenuItemID(file_, 4), 103u);
    // For an item with a sub-menu, the byte above the flags holds the number of items in it; 3
    // counts the "&Zero" inserted above.
    EXPECT_EQ(GetMenuState(file_, 1, MF_BYPOSITION), (3u << 8) | MF_POPUP);  // "Recent" with three items

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    // fMask chooses the fields that take part; the others are neither filled on reading nor
    // applied on writing. The later SetMenuItemInfo leaves out MIIM_ID, so the item stays findable
    // as 101.
    info.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfo(bar_, 103, FALSE, &info));
    EXPECT_EQ(info.dwItemData, 42u);
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_DATA;
    // dwTypeData is a plain char pointer because the same field serves as the output buffer when
    // reading. Setting only reads the text, so the cast does not lead to a write into the literal.
    info.dwTypeData = const_cast<char*>("&Öffnen");
    info.fState = MFS_GRAYED;
    info.dwItemData = 7;
    ASSERT_TRUE(SetMenuItemInfo(file_, 0, TRUE, &info));
    // Ö takes two bytes, so "&Öf" is four bytes and fills the buffer of five with its terminator.
    char text[5];
    // The cch field goes in as the buffer size, 5, and comes back as the number of bytes copied
    // without the terminator, 4.
    MENUITEMINFO back{sizeof back, MIIM_STRING | MIIM_STATE | MIIM_DATA | MIIM_SUBMENU, 0, 0, 0, nullptr, nullptr,
                      nullptr, 0, text, sizeof text, nullptr};
    ASSERT_TRUE(GetMenuItemInfo(file_, 101, FALSE, &back));
    EXPECT_STREQ(text, "&Öf");  // cut to the buffer
    EXPECT_EQ(back.cch, 4u);
    EXPECT_EQ(back.fState, MFS_GRAYED);
    EXPECT_EQ(back.dwItemData, 7u);
    EXPECT_EQ(back.hSubMenu, nullptr);
    EXPECT_FALSE(GetMenuItemInfo(file_, 999, FALSE, &back));

    // The default item, also through a popup.
    EXPECT_EQ(GetMenuDefaultItem(file_, FALSE, 0), 0xFFFFFFFFu);
    ASSERT_TRUE(SetMenuDefaultItem(recent_, 111, FALSE));
    ASSERT_TRUE(SetMenuDefaultItem(file_, 1, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(file_, TRUE, 0), 1u);
    // The default of "File" is "Recent", which opens a sub-menu, so GMDI_GOINTOPOPUPS goes on to
    // that menu's own default, 111, and does not stop at the item itself.
    EXPECT_EQ(GetMenuDefaultItem(file_, FALSE, GMDI_GOINTOPOPUPS), 111u);
    ASSERT_TRUE(SetMenuDefaultItem(file_, 101, FALSE));  // greyed above
    // Item 101 is the default but greyed, so it is reported as if no default existed unless
    // GMDI_USEDISABLED is given.
    EXPECT_EQ(GetMenuDefaultItem(file_, FALSE, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuDefaultItem(file_, FALSE, GMDI_USEDISABLED), 101u);
    ASSERT_TRUE(SetMenuDefaultItem(file_, 1, TRUE));

    // RemoveMenu keeps the sub-menu, DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(file_, 1, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(recent_), 3);
    ASSERT_TRUE(AppendMenu(file_, MF_POPUP, reinterpret_cast<uintptr_t>(recent_), "&Recent"));
    ASSERT_TRUE(DeleteMenu(bar_, 110, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(recent_), 2);
    // "Recent" was appended again at the end of the menu, so it is addressed by the last position
    // and no longer by 1.
    ASSERT_TRUE(DeleteMenu(file_, static_cast<UINT>(GetMenuItemCount(file_) - 1), MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(recent_), -1);
    EXPECT_FALSE(RemoveMenu(file_, 50, MF_BYPOSITION));
}

// A new text (a shortcut after the tab) keeps the item's id, state and
// sub-menu; other kinds replace it, and a sub-menu no longer opened goes.
TEST_F(MenuBarTest, ModifyMenuReplacesTextsKeepingIdStateAndSubMenu) {
    // The buffer starts empty, so a call that writes nothing gives an empty string and not
    // leftover memory.
    const auto text = [](HMENU menu, UINT item, UINT flags) {
        char buffer[64] = "";
        GetMenuString(menu, item, buffer, sizeof buffer, flags);
        return std::string(buffer);
    };
    // EnableMenuItem returns the previous state, and 0 is a valid one. Only -1 means that no such
    // item exists, hence the comparison.
    ASSERT_TRUE(EnableMenuItem(file_, 101, MF_BYCOMMAND | MF_GRAYED) != static_cast<BOOL>(-1));
    CheckMenuItem(bar_, 111, MF_BYCOMMAND | MF_CHECKED);
    // By command, found in a sub-menu of the bar.
    ASSERT_TRUE(ModifyMenu(bar_, 101, MF_BYCOMMAND | MF_STRING, 101, "&Open\tCtrl+O, Alt+O"));
    EXPECT_EQ(text(file_, 101, MF_BYCOMMAND), "&Open\tCtrl+O, Alt+O");
    EXPECT_EQ(GetMenuItemID(file_, 0), 101u);
    // The flags passed to ModifyMenu did not include MF_GRAYED, so the grey seen here is carried
    // over from before the new text.
    EXPECT_EQ(GetMenuState(file_, 101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    ASSERT_TRUE(ModifyMenu(recent_, 111, MF_BYCOMMAND | MF_STRING, 111, "Second\tF2"));
    EXPECT_EQ(GetMenuState(recent_, 111, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // A sub-menu's item keeps its sub-menu.
    ASSERT_TRUE(ModifyMenu(file_, 1, MF_BYPOSITION | MF_STRING, 0, "Re&cent files"));
    EXPECT_EQ(GetSubMenu(file_, 1), recent_);
    EXPECT_EQ(text(file_, 1, MF_BYPOSITION), "Re&cent files");
    EXPECT_EQ(GetMenuItemCount(recent_), 2);
    // A plain item may take another id.
    ASSERT_TRUE(ModifyMenu(file_, 102, MF_BYCOMMAND | MF_STRING, 105, "&Quit"));
    EXPECT_EQ(GetMenuItemID(file_, 3), 105u);
    // No such item, a bad sub-menu: refused, nothing changed.
    EXPECT_FALSE(ModifyMenu(file_, 999, MF_BYCOMMAND | MF_STRING, 1, "x"));
    EXPECT_FALSE(ModifyMenu(file_, 40, MF_BYPOSITION | MF_STRING, 1, "x"));
    // A menu placed inside itself would form a cycle that opening or destroying could follow
    // without end, so it is refused. Position 0 must still hold its earlier text afterwards.
    EXPECT_FALSE(ModifyMenu(file_, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(file_), "self"));
    EXPECT_EQ(text(file_, 0, MF_BYPOSITION), "&Open\tCtrl+O, Alt+O");
    // Made a separator, the item no longer opens its sub-menu, which goes.
    ASSERT_TRUE(ModifyMenu(file_, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuState(file_, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemCount(recent_), -1);
}

TEST_F(MenuBarTest, TheHotBarItemIsDrawnHighlighted) {
    // A pixel near the left edge of "Edit", in window coordinates.
    RECT edit{}, window{};
    GetMenuItemRect(main_, bar_, 1, &edit);
    GetWindowRect(main_, &window);
    // Static, because the callback below is a plain function pointer and its lambda may not
    // capture. The pixel lambda can use it without a capture for the same reason.
    static POINT at;
    // The bar lies outside the client area, so the pixel is read through a window DC, whose origin
    // is the window's corner. Subtracting window.left and window.top converts the screen
    // rectangle, and 1 steps inside the item.
    at = POINT{edit.left - window.left + 1, edit.top - window.top + 1};
    auto pixel = [](HWND hwnd) {
        HDC dc = GetWindowDC(hwnd);
        const COLORREF c = GetPixel(dc, at.x, at.y);
        ReleaseDC(hwnd, dc);
        return c;
    };
    // WM_NCPAINT with 1 asks for the whole frame, which puts the bar on the window before the idle
    // colour is read.
    SendMessage(main_, WM_NCPAINT, 1, 0);
    const COLORREF idle = pixel(main_);
    static COLORREF whileHot;
    // CLR_INVALID stands for "not sampled yet" and makes the callback keep only its first reading.
    whileHot = CLR_INVALID;
    g_barOnSelect = [](HWND owner) {  // as "Edit" opens
        // Position 1 is "Edit". The popup's record is already in the list when the callback runs,
        // so the sample is taken as that menu opens and its bar item is highlighted.
        if (whileHot == CLR_INVALID && !g_bar.initPopups.empty() && g_bar.initPopups.back().second == 1) {
            HDC dc = GetWindowDC(owner);
            whileHot = GetPixel(dc, at.x, at.y);
            ReleaseDC(owner, dc);
        }
    };
    // The highlight goes from File to Edit, Down opens the menu, the first Escape closes it and
    // the second leaves the bar, so the item is idle again when it is read at the end.
    for (int key : {VK_F10, VK_RIGHT, VK_DOWN, VK_ESCAPE, VK_ESCAPE}) Press(key);
    Pump();
    EXPECT_EQ(idle, RGB(212, 208, 200));
    EXPECT_EQ(whileHot, RGB(10, 36, 106));
    EXPECT_EQ(pixel(main_), idle);  // drawn plain again afterwards
}

TEST_F(MenuBarTest, MenusChangedOrOwnerDestroyedUnderTheLoop) {
    // The owner empties "File" while its first item is highlighted: keys go on, nothing is chosen.
    g_barOnSelect = [](HWND owner) {
        HMENU file = GetSubMenu(GetMenu(owner), 0);
        // The first selection is "File" on the bar and the second is "Open" as the menu drops, so
        // the items vanish while one of them is highlighted. The menu itself stays, and the Down
        // and Enter still queued then meet an empty popup.
        if (g_bar.selected.size() == 2)
            while (GetMenuItemCount(file) > 0) DeleteMenu(file, 0, MF_BYPOSITION);
    };
    for (int key : {VK_F10, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}) Press(key);
    Pump();
    EXPECT_TRUE(g_bar.commands.empty());
    EXPECT_EQ(GetCapture(), nullptr);

    // The owner goes while a sub-menu opens: the loop ends with it.
    g_bar = BarSeen{};
    g_barOnSelect = [](HWND owner) {
        // The first popup is "Edit" and the second "More", so the window is destroyed from inside
        // its own WM_INITMENUPOPUP for the nested menu.
        if (g_bar.initPopups.size() == 2) DestroyWindow(owner);
    };
    HMENU more = CreatePopupMenu();
    AppendMenu(more, MF_STRING, 130, "&Again");
    AppendMenu(edit_, MF_POPUP, reinterpret_cast<uintptr_t>(more), "&More");
    // Right reaches Edit and Down opens it on Undo. Up wraps round to "More" at the end and Right
    // opens it. The last Down and Enter come after the owner is gone and must have no effect.
    for (int key : {VK_F10, VK_RIGHT, VK_DOWN, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}) Press(key);
    Pump();
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetMenuItemCount(edit_), -1);
}

TEST_F(MenuBarTest, TheBarAsksItsOwnerAboutKeysNoItemClaims) {
    // On the bar, "Q" is nobody's letter: the owner's answer opens "Edit".
    g_barMenuChar = MAKELPARAM(1, MNC_EXECUTE);
    // The list type is spelled out because 'Q' is a char among integer key codes, and a braced
    // list of mixed types cannot be deduced.
    for (int key : std::initializer_list<int>{VK_F10, 'Q', VK_DOWN, VK_RETURN}) Press(key);
    Pump();
    EXPECT_EQ(g_bar.selected, (std::vector<std::pair<UINT, UINT>>{
                                  {0, MF_POPUP | MF_HILITE}, {'Q', 0xBA}, {1, MF_POPUP | MF_HILITE}, {120, MF_HILITE},
                                  {121, MF_HILITE}, {0, 0xFFFF}}));
    EXPECT_EQ(g_bar.commands, (std::vector<UINT>{121}));
}

TEST_F(MenuBarTest, AMenuBackgroundPaintsItsPopups) {
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    MENUINFO mi{sizeof mi, MIM_BACKGROUND | MIM_APPLYTOSUBMENUS, 0, 0, green, 0, 0};
    // The brush is set on the bar but read back from recent_, two levels down, so
    // MIM_APPLYTOSUBMENUS has to reach nested menus.
    ASSERT_TRUE(SetMenuInfo(bar_, &mi));
    MENUINFO read{28, MIM_BACKGROUND, 0, 0, nullptr, 0, 0};
    ASSERT_TRUE(GetMenuInfo(recent_, &read));
    EXPECT_EQ(read.hbrBack, green);
    mi.cbSize = 12;
    // A record size of 12 is refused, whereas 28 was accepted for the read above.
    EXPECT_FALSE(SetMenuInfo(bar_, &mi));

    // The popup's margin, read while "Open" is highlighted.
    static COLORREF margin;
    margin = CLR_INVALID;
    g_barOnSelect = [](HWND owner) {
        RECT r{};
        HMENU file = GetSubMenu(GetMenu(owner), 0);
        // The callback also runs while only the bar is active. The popup then has no rectangle to
        // give, and the sample is skipped.
        if (!GetMenuItemRect(owner, file, 0, &r)) return;
        HWND window = WindowFromPoint(POINT{r.left, r.top});
        HDC dc = GetDC(window);
        // Client pixel (1, 1) lies within the two-pixel margin, above and left of the first row,
        // so it shows the menu's background and not an item.
        margin = GetPixel(dc, 1, 1);
        ReleaseDC(window, dc);
    };
    Press(VK_F10);
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    Pump();
    EXPECT_EQ(margin, RGB(0, 160, 0));
    DeleteObject(green);
}

TEST_F(MenuBarTest, AlignmentFlagsPlaceThePopup) {
    // Two owner-drawn rows of 80 x 30 make a menu window of 86 x 66; its
    // first row starts 3 pixels in (border and margin).
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 1, nullptr);
    AppendMenu(menu, MF_OWNERDRAW, 2, nullptr);
    static RECT first;
    g_menuForRect = menu;
    g_barOnSelect = [](HWND owner) {
        // Rectangles can be read only while the popup is open, so this happens at the first
        // selection, which the queued Down produces. Escape then closes the menu.
        if (g_bar.selected.size() == 1) GetMenuItemRect(owner, g_menuForRect, 0, &first);
    };
    struct Case {
        UINT flags;
        POINT topLeft;
    };
    const Case cases[] = {
        {TPM_LEFTALIGN | TPM_TOPALIGN, {300, 200}},
        {TPM_RIGHTALIGN | TPM_RIGHTBUTTON, {300 - 86, 200}},
        {TPM_CENTERALIGN, {300 - 43, 200}},
        {TPM_BOTTOMALIGN, {300, 200 - 66}},
        {TPM_CENTERALIGN | TPM_VCENTERALIGN, {300 - 43, 200 - 33}},
        {TPM_RIGHTALIGN, {0, 200}},  // at x 40 the menu would leave the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        g_bar = BarSeen{};
        // Cleared so that a case whose callback never stores a rectangle fails and does not pass
        // on the values of the previous one.
        first = RECT{};
        Press(VK_DOWN);
        Press(VK_ESCAPE);
        // A topLeft.x of 0 marks the case at the screen's edge. Aligned right at x 40, the
        // 86-pixel window would begin at -46, so it is expected to be moved to 0.
        const int x = c.topLeft.x == 0 ? 40 : 300;
        TrackPopupMenu(menu, c.flags | TPM_RETURNCMD, x, 200, 0, main_, nullptr);
        // For right alignment the window starts at 300 - 86 = 214 and its first row at 217; the 3
        // is the border of 1 and the margin of 2.
        EXPECT_EQ(first.left, c.topLeft.x + 3);
        EXPECT_EQ(first.top, c.topLeft.y + 3);
    }
    DestroyMenu(menu);
}

TEST(MenuTemplate, CutTemplatesAreRefused) {
    // "A" (1) and a popup "B" holding "C" (2): flags, id, UTF-16 text.
    const std::vector<uint8_t> whole = {0, 0, 0, 0, 0x00, 0, 1, 0, 'A', 0, 0, 0, 0x90, 0, 'B', 0,
                                        0,  0, 0x80, 0, 2, 0, 'C', 0, 0,   0};
    HMENU menu = plat::desktop::MenuFromTemplate(whole.data(), whole.size());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), 2u);
    DestroyMenu(menu);
    // The cuts run from an empty template to one that lacks only its last byte, 25 of 26. The
    // length passed must be respected, since the bytes beyond the cut are still in memory.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, size_t{20}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        // Cleared each time so that the error must come from this call and not from the cut before
        // it.
        plat::SetLastError(0);
        EXPECT_EQ(plat::desktop::MenuFromTemplate(whole.data(), cut), nullptr);
        EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_DATA);
    }
}

}  // namespace

TEST(WindowMenuTest, TheCaptionIconOpensTheWindowMenuWithWhatTheWindowAllows) {
    plat::desktop::ResetInput();
    plat::ui::RegisterWindowClass("WindowMenuOwner", 0, DefWindowProc);
    const HWND w = CreateWindowEx(0, "WindowMenuOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    // Restore is greyed for a normal window: the first key lands on Move,
    // the fourth on Maximise.
    for (int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    // SendMessage returns only when the menu loop ends, so the keys are queued first. The result
    // is checked with no pump in between, which means the command must have taken effect by then.
    SendMessage(w, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, 0);
    EXPECT_TRUE(IsZoomed(w));
    // Maximised: Restore is the first item that can be chosen.
    for (int key : {VK_DOWN, VK_RETURN}) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    SendMessage(w, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, 0);
    EXPECT_FALSE(IsZoomed(w));
    // Escape chooses nothing.
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    SendMessage(w, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, 0);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsZoomed(w));
    DestroyWindow(w);
    plat::ui::UnregisterWindowClass("WindowMenuOwner");
    plat::desktop::ResetInput();
}

namespace {

// An owner that measures its owner-drawn items 20 x 6 and paints them by
// state: green selected, blue otherwise, a grey corner when disabled, a
// black bottom line when checked; every draw is logged as "id action state".
std::vector<std::string> g_paintedLog;
std::vector<UINT> g_paintedSelected;  // WM_MENUSELECT's items
// Counts WM_MEASUREITEM to show that an item is measured once per opening and not again on each
// redraw.
int g_paintedMeasures = 0;
// Makes the owner destroy itself from within WM_DRAWITEM, while the menu is still painting.
bool g_paintedDestroyOnDraw = false;

LRESULT PaintedMenuOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_MENUSELECT: g_paintedSelected.push_back(LOWORD(w)); return 0;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            mi->itemWidth = 20;
            mi->itemHeight = 6;
            ++g_paintedMeasures;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            // itemAction is 1 for a whole draw and 2 for a change of highlight. itemState adds up
            // 1 selected, 2 greyed, 4 disabled and 8 checked, so "1 2 9" is item 1 redrawn as
            // selected and checked.
            g_paintedLog.push_back(std::to_string(d->itemID) + " " + std::to_string(d->itemAction) + " " +
                                   std::to_string(d->itemState));
            auto fill = [&](RECT r, COLORREF c) {
                HBRUSH b = CreateSolidBrush(c);
                FillRect(d->hDC, &r, b);
                DeleteObject(b);
            };
            const RECT& r = d->rcItem;
            // The whole row is filled first; the disabled corner and the checked line are then
            // painted over it and would be lost in any other order.
            fill(r, (d->itemState & ODS_SELECTED) ? RGB(0, 200, 0) : RGB(0, 0, 200));
            if (d->itemState & ODS_DISABLED) fill(RECT{r.left, r.top, r.left + 4, r.top + 4}, RGB(128, 128, 128));
            if (d->itemState & ODS_CHECKED) fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, RGB(0, 0, 0));
            // Destroyed only after painting is finished, so the fills above do not use the DC
            // after the window is gone.
            if (g_paintedDestroyOnDraw) DestroyWindow(hwnd);
            return TRUE;
        }
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

// Walks the top-level windows from the front and returns the first visible one of the class
// "#32768", the Win32 menu class, or null when no menu is open.
HWND OpenMenuWindow() {
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        char name[16] = "";
        GetClassName(top, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(top)) return top;
    }
    return nullptr;
}

// The open menu window as the screen shows it, one character per pixel:
// B blue, G green, g grey, k black, . the menu face, o the outline.
std::vector<std::string> MenuPicture() {
    const HWND window = OpenMenuWindow();
    RECT r{};
    GetWindowRect(window, &r);
    plat::gdi::testing::Surface s(r.right - r.left, r.bottom - r.top);
    // Draws the window into a surface of its own size, so row and column numbers in the picture
    // count from the window's corner.
    if (!plat::desktop::ComposeTopLevel(window, s.dc())) return {};
    std::vector<std::string> rows;
    for (int y = 0; y < r.bottom - r.top; ++y) {
        std::string row;
        for (int x = 0; x < r.right - r.left; ++x) {
            // The mask drops the top byte. Surface pixels hold red in the high byte, the reverse
            // of a COLORREF, so RGB(0, 0, 200) is matched as 0x0000C8.
            switch (s.at(x, y) & 0xFFFFFFu) {
                case 0x0000C8: row += 'B'; break;
                case 0x00C800: row += 'G'; break;
                case 0x808080: row += 'g'; break;
                case 0x000000: row += 'k'; break;
                case 0xD4D0C8: row += '.'; break;
                case 0x404040: row += 'o'; break;
                // An unexpected colour becomes a visible '?' in the failing picture, so it cannot
                // pass for one of the known colours.
                default: row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// What the poller does each time the scripted input runs dry inside the menu loop.
std::vector<std::vector<std::string>> g_paintedPictures;
// Keys for the poller, handed out one per call from the front.
std::vector<int> g_paintedKeys;
class PictureThenKey final : public plat::desktop::IEventPoller {
public:
    void PollEvents() override {
        // The picture is taken before the key is sent, so picture 0 shows the menu as opened and
        // picture 1 the effect of the first key. When the keys run out Escape is sent, which ends
        // the loop.
        g_paintedPictures.push_back(MenuPicture());
        const int key = g_paintedKeys.empty() ? VK_ESCAPE : g_paintedKeys.front();
        if (!g_paintedKeys.empty()) g_paintedKeys.erase(g_paintedKeys.begin());
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
};
PictureThenKey g_pictureThenKeyPoller;

class PaintedMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_paintedLog.clear();
        g_paintedSelected.clear();
        g_paintedMeasures = 0;
        g_paintedDestroyOnDraw = false;
        g_paintedPictures.clear();
        g_paintedKeys.clear();
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("PaintedMenuOwner", 0, PaintedMenuOwnerProc);
        owner_ = CreateWindowEx(0, "PaintedMenuOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
        menu_ = CreatePopupMenu();
    }
    void TearDown() override {
        // The poller is detached before the menu and window it takes pictures of are destroyed.
        plat::desktop::SetEventPoller(nullptr);
        DestroyMenu(menu_);
        // One test has its owner destroyed while drawing, so the handle may already be dead here.
        if (IsWindow(owner_)) DestroyWindow(owner_);
        plat::ui::UnregisterWindowClass("PaintedMenuOwner");
        plat::desktop::ResetInput();
    }
    static void Keys(std::initializer_list<int> keys) {
        for (int key : keys) {
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
    }
    HWND owner_ = nullptr;
    HMENU menu_ = nullptr;
};

TEST_F(PaintedMenuTest, ThreeOwnerDrawnItemsAreDrawnWithTheirStates) {
    AppendMenu(menu_, MF_OWNERDRAW | MF_CHECKED, 1, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW | MF_GRAYED, 2, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 3, nullptr);
    // Set before the menu opens, so that tracking starts with item 3 highlighted and the first Up
    // moves away from it.
    EXPECT_TRUE(HiliteMenuItem(owner_, menu_, 3, MF_BYCOMMAND | MF_HILITE));
    EXPECT_TRUE(GetMenuState(menu_, 3, MF_BYCOMMAND) & MF_HILITE);
    // These keys go through the poller and not straight into the queue; queued ahead, they would
    // be used before the first picture was taken.
    g_paintedKeys = {VK_UP, VK_RETURN};
    plat::desktop::SetEventPoller(&g_pictureThenKeyPoller);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 1);
    plat::desktop::SetEventPoller(nullptr);

    // Each item measured and drawn whole once, the highlighted one selected;
    // Up passes the greyed item, and the two whose highlight changed are drawn again.
    EXPECT_EQ(g_paintedMeasures, 3);
    // The first three entries are the opening: 8 is checked, 6 is greyed plus disabled, 1 is
    // selected. Up then redraws item 3 without its highlight (0) and item 1 as checked and
    // selected (9); item 2 is not touched.
    EXPECT_EQ(g_paintedLog, (std::vector<std::string>{"1 1 8", "2 1 6", "3 1 1", "3 2 0", "1 2 9"}));
    EXPECT_FALSE(GetMenuState(menu_, 3, MF_BYCOMMAND) & MF_HILITE);  // gone when the menu closed
    // One picture precedes Up and one precedes Enter. ASSERT is used because the indexing below
    // would run past a shorter list.
    ASSERT_GE(g_paintedPictures.size(), 2u);
    // Opened: 1 checked (its bottom line), 2 greyed (its corner), 3 highlighted.
    const std::vector<std::string> opened = {
        "oooooooooooooooooooooooooo",
        "o........................o",
        "o........................o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..kkkkkkkkkkkkkkkkkkkk..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o........................o",
        "o........................o",
        "oooooooooooooooooooooooooo",
    };
    EXPECT_EQ(g_paintedPictures[0], opened);
    // After Up: 1 selected and still checked, 3 drawn plain again.
    const std::vector<std::string> moved = {
        "oooooooooooooooooooooooooo",
        "o........................o",
        "o........................o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..GGGGGGGGGGGGGGGGGGGG..o",
        "o..kkkkkkkkkkkkkkkkkkkk..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..ggggBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o..BBBBBBBBBBBBBBBBBBBB..o",
        "o........................o",
        "o........................o",
        "oooooooooooooooooooooooooo",
    };
    EXPECT_EQ(g_paintedPictures[1], moved);
}

TEST_F(PaintedMenuTest, MenuBreaksMakeColumnsThatTheArrowsCross) {
    AppendMenu(menu_, MF_OWNERDRAW, 1, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 2, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW | MF_MENUBREAK, 3, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 4, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 5, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW | MF_MENUBARBREAK, 6, nullptr);
    MENUITEMINFO info{sizeof info, MIIM_FTYPE, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr};
    ASSERT_TRUE(GetMenuItemInfo(menu_, 2, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_OWNERDRAW | MFT_MENUBREAK);

    // Measured and laid out side by side: three columns of items 20 wide,
    // with a line before the third.
    g_paintedKeys = {};
    plat::desktop::SetEventPoller(&g_pictureThenKeyPoller);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    plat::desktop::SetEventPoller(nullptr);
    ASSERT_EQ(g_paintedPictures.size(), 1u);
    const std::vector<std::string>& open = g_paintedPictures[0];
    // Borders of one pixel, margins of two; the middle column is three high.
    ASSERT_EQ(open.size(), 1u + 2u + 3 * 6 + 2u + 1u);
    // The width adds up to 72: items 1 and 2 occupy columns 3 to 22, items 3 to 5 columns 23 to
    // 42, a gap of 6 holds the line, and item 6 starts at 49.
    EXPECT_EQ(open[0].size(), 1u + 2u + 20 + 20 + 6 + 20 + 2u + 1u);
    EXPECT_EQ(open[3].substr(3, 20), std::string(20, 'B'));   // item 1
    EXPECT_EQ(open[3].substr(23, 20), std::string(20, 'B'));  // item 3 beside it
    EXPECT_EQ(open[3][46], 'g');                              // the bar break's line
    EXPECT_EQ(open[3].substr(49, 20), std::string(20, 'B'));  // item 6
    // Rows are 6 pixels high from row 3 on, so row 9 is the second item of a column and row 15 the
    // third.
    EXPECT_EQ(open[15].substr(23, 20), std::string(20, 'B')); // item 5 below 3 and 4
    EXPECT_EQ(open[9].substr(49, 20), std::string(20, '.'));  // nothing below item 6

    // Down takes item 1; Right goes across to 3 and 6 and no further; Left
    // back to 3, Down to 4, Left to 2 beside it; Enter chooses 2.
    g_paintedSelected.clear();
    Keys({VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_DOWN, VK_LEFT, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 2);
    // The third Right adds no entry, since the highlight stays on 6 when there is no column beyond
    // it. The 0 at the end is the closing message.
    EXPECT_EQ(g_paintedSelected, (std::vector<UINT>{1, 3, 6, 3, 4, 2, 0}));
}

TEST_F(PaintedMenuTest, AnOwnerDrawnSeparatorIsMeasuredAndDrawnByItsOwner) {
    AppendMenu(menu_, MF_OWNERDRAW, 1, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 2, nullptr);
    // Down, Down passes the separator: 2 is chosen.
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 2);
    EXPECT_EQ(g_paintedMeasures, 3);
    ASSERT_GE(g_paintedLog.size(), 3u);
    // The separator is drawn whole with id 0 and no state. It comes second, so items are drawn in
    // menu order.
    EXPECT_EQ(g_paintedLog[1], "0 1 0");
}

TEST_F(PaintedMenuTest, AMenuBreakOnTheFirstItemOpensNoEmptyColumn) {
    AppendMenu(menu_, MF_OWNERDRAW | MF_MENUBREAK, 1, nullptr);
    AppendMenu(menu_, MF_OWNERDRAW, 2, nullptr);
    plat::desktop::SetEventPoller(&g_pictureThenKeyPoller);
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    plat::desktop::SetEventPoller(nullptr);
    ASSERT_EQ(g_paintedPictures.size(), 1u);
    EXPECT_EQ(g_paintedPictures[0][0].size(), 1u + 2u + 20 + 2u + 1u);  // one column
    EXPECT_EQ(g_paintedPictures[0].size(), 1u + 2u + 2 * 6 + 2u + 1u);  // both items in it
    // Row 9 is where the second item starts, directly below the first, so the break on the first
    // item did not push anything sideways.
    EXPECT_EQ(g_paintedPictures[0][9].substr(3, 20), std::string(20, 'B'));
}

TEST_F(PaintedMenuTest, AnOwnerDestroyedWhileItDrawsEndsTheMenu) {
    for (UINT id = 1; id <= 3; ++id) AppendMenu(menu_, MF_OWNERDRAW, id, nullptr);
    // The first WM_DRAWITEM already destroys the owner, so the queued Down and Enter must not
    // choose anything.
    g_paintedDestroyOnDraw = true;
    Keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner_, nullptr), 0);
    EXPECT_FALSE(IsWindow(owner_));
    EXPECT_EQ(OpenMenuWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(HiliteMenuItem(nullptr, menu_, 9, MF_BYCOMMAND | MF_HILITE));  // no such item
}

}  // namespace

namespace {

// What the owner of a popup of owner-drawn items (no "&" marks) sees, as text.
struct MenuLoopSeen {
    std::vector<std::string> log;
    LRESULT menuChar = 0;      // the answer to WM_MENUCHAR
    bool destroyOnChar = false;
    // 0 means never, because the counter it is compared with is at least 1 by then.
    int cancelOnSelect = 0;    // sends itself WM_CANCELMODE at this WM_MENUSELECT
    HMENU rectMenu = nullptr;  // read where its first item is at the first WM_MENUSELECT
    RECT first{};
    int selects = 0;
};
MenuLoopSeen g_menuLoop;

// Turns the messages of a menu loop into a list of words, so that their order can be compared as a
// whole, including where the loop starts and ends.
LRESULT MenuLoopOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_ENTERMENULOOP: g_menuLoop.log.push_back("enter"); return 0;
        case WM_EXITMENULOOP: g_menuLoop.log.push_back("exit"); return 0;
        case WM_INITMENUPOPUP: g_menuLoop.log.push_back("init"); return 0;
        case WM_MENUSELECT:
            // A high word of 0xFFFF marks the end of tracking. It returns early so that it is not
            // counted as a selection.
            if (HIWORD(w) == 0xFFFF) {
                g_menuLoop.log.push_back("end");
                return 0;
            }
            g_menuLoop.log.push_back("select " + std::to_string(LOWORD(w)));
            // The increment comes first in the condition so that it happens on every selection,
            // whether or not a rectangle is wanted; the next line relies on the count.
            if (++g_menuLoop.selects == 1 && g_menuLoop.rectMenu) GetMenuItemRect(hwnd, g_menuLoop.rectMenu, 0, &g_menuLoop.first);
            if (g_menuLoop.selects == g_menuLoop.cancelOnSelect) SendMessage(hwnd, WM_CANCELMODE, 0, 0);
            return 0;
        case WM_MENUCHAR:
            g_menuLoop.log.push_back(std::string("char ") + static_cast<char>(LOWORD(w)) +
                                 (HIWORD(w) == MF_POPUP ? " popup" : " bar"));
            // The window goes before the answer is returned, so the menu loop gets a reply from an
            // owner that no longer exists. The reply is read from a global and does not depend on
            // the window.
            if (g_menuLoop.destroyOnChar) DestroyWindow(hwnd);
            return g_menuLoop.menuChar;
        case WM_MEASUREITEM: {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            mi->itemWidth = 80;
            mi->itemHeight = 30;
            return TRUE;
        }
        case WM_DRAWITEM: return TRUE;
        default: return DefWindowProc(hwnd, msg, w, l);
    }
}

// A popup of owner-drawn items 11, 12, a separator and 13 (rows of 80 x 30:
// a menu window of 86 x 104).
class MenuLoopTest : public ::testing::Test {
protected:
    // No owner is created here; each test makes its own through Owner() and must destroy it before
    // TearDown unregisters the class.
    void SetUp() override {
        g_menuLoop = MenuLoopSeen{};
        plat::desktop::ResetInput();
        plat::ui::RegisterWindowClass("LoopOwner", 0, MenuLoopOwnerProc);
        menu_ = CreatePopupMenu();
        AppendMenu(menu_, MF_OWNERDRAW, 11, nullptr);
        AppendMenu(menu_, MF_OWNERDRAW, 12, nullptr);
        // This separator is not owner-drawn and takes 8 pixels, so the window is 3 * 30 + 8 for
        // the items plus 6 for borders and margins, 104 high.
        AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu_, MF_OWNERDRAW, 13, nullptr);
    }
    void TearDown() override {
        DestroyMenu(menu_);
        plat::ui::UnregisterWindowClass("LoopOwner");
        plat::desktop::ResetInput();
    }
    static HWND Owner() {
        return CreateWindowEx(0, "LoopOwner", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                              nullptr, nullptr, nullptr);
    }
    static void Keys(std::initializer_list<int> keys) {
        for (int key : keys) {
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
    }
    // Throws out keys that the menu loop left unread because it ended early; otherwise they would
    // be taken by the loop of the next case.
    static void Drain() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) DispatchMessage(&m);
    }
    HMENU menu_ = nullptr;
};

TEST_F(MenuLoopTest, KeysNoItemClaimsAreAnsweredByTheOwner) {
    using Log = std::vector<std::string>;
    struct Case {
        const char* what;
        std::initializer_list<int> keys;
        LRESULT answer;
        bool destroy;
        UINT chosen;
        Log log;
    };
    // Answers name positions: 0 is item 11, 1 is 12, 2 the separator and 3 is 13. MNC_SELECT only
    // highlights, so Enter must follow, while MNC_EXECUTE chooses at once. A position that cannot
    // be chosen keeps the loop running until Escape. When the owner dies, its log stops after
    // "char", since there is no window left to tell about the end.
    const Case cases[] = {
        {"execute", {'B'}, MAKELPARAM(1, MNC_EXECUTE), false, 12,
         {"enter", "init", "char B popup", "select 12", "end", "exit"}},
        {"select, then Enter", {'C', VK_RETURN}, MAKELPARAM(3, MNC_SELECT), false, 13,
         {"enter", "init", "char C popup", "select 13", "end", "exit"}},
        {"ignore keeps the loop", {'X', VK_DOWN, VK_RETURN}, MAKELPARAM(0, MNC_IGNORE), false, 11,
         {"enter", "init", "char X popup", "select 11", "end", "exit"}},
        {"close", {'Z', VK_DOWN, VK_RETURN}, MAKELPARAM(0, MNC_CLOSE), false, 0,
         {"enter", "init", "char Z popup", "end", "exit"}},
        {"a position past the items", {'Q', VK_ESCAPE}, MAKELPARAM(9, MNC_EXECUTE), false, 0,
         {"enter", "init", "char Q popup", "end", "exit"}},
        {"a separator's position", {'Q', VK_ESCAPE}, MAKELPARAM(2, MNC_EXECUTE), false, 0,
         {"enter", "init", "char Q popup", "end", "exit"}},
        {"the owner goes while it answers", {'D', VK_DOWN, VK_RETURN}, MAKELPARAM(0, MNC_EXECUTE), true, 0,
         {"enter", "init", "char D popup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_menuLoop = MenuLoopSeen{};
        g_menuLoop.menuChar = c.answer;
        g_menuLoop.destroyOnChar = c.destroy;
        // Made anew for each case, because one of them destroys its owner inside the loop.
        const HWND owner = Owner();
        Keys(c.keys);
        EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner, nullptr)), c.chosen);
        EXPECT_EQ(g_menuLoop.log, c.log);
        EXPECT_EQ(GetCapture(), nullptr);
        Drain();
        DestroyWindow(owner);
    }
}

TEST_F(MenuLoopTest, CancelModeToTheOwnerEndsTheLoopWithNothingChosen) {
    const HWND owner = Owner();
    // The first Down selects 11 and the second 12, where the cancel is sent. The Enter still in
    // the queue must not choose 12.
    g_menuLoop.cancelOnSelect = 2;
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 0);
    EXPECT_EQ(g_menuLoop.log, (std::vector<std::string>{"enter", "init", "select 11", "select 12", "end", "exit"}));
    EXPECT_EQ(GetCapture(), nullptr);
    Drain();
    // Without a loop it is only the capture that goes.
    SetCapture(owner);
    SendMessage(owner, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(owner);
}

// Kept in a global because the hook procedure itself removes the hook and has to find the handle.
HHOOK g_menuFilterHook = nullptr;
int g_menuFiltered = 0;

// Takes the first key of the menu loop and unhooks itself while doing so.
LRESULT TakeFirstMenuKey(int code, WPARAM w, LPARAM l) {
    const auto* m = reinterpret_cast<const MSG*>(l);
    if (code == MSGF_MENU && m->message == WM_KEYDOWN && g_menuFilterHook) {
        ++g_menuFiltered;
        // The handle is cleared before the unhooking takes place, so the procedure cannot take a
        // second key or unhook twice. Returning TRUE afterwards tells the loop that the message
        // has been dealt with.
        UnhookWindowsHookEx(std::exchange(g_menuFilterHook, nullptr));
        return TRUE;
    }
    return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(MenuLoopTest, AFilterThatUnhooksItselfInsideTheLoop) {
    const HWND owner = Owner();
    g_menuFilterHook = SetWindowsHookEx(WH_MSGFILTER, TakeFirstMenuKey, nullptr, 0);
    ASSERT_NE(g_menuFilterHook, nullptr);
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});  // the first Down never reaches the menu
    // With the first Down swallowed, the second highlights 11 and Enter chooses it; had both
    // arrived, the result would be 12.
    EXPECT_EQ(TrackPopupMenu(menu_, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 11);
    EXPECT_EQ(g_menuFiltered, 1);
    Drain();
    DestroyWindow(owner);
}

TEST_F(MenuLoopTest, AnExclusionRectangleMovesTheMenuBesideIt) {
    const LONG w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // The cases use fixed points up to x 380, so a smaller screen would shift the menus for
    // reasons the expected values do not cover.
    ASSERT_GT(w, 400);
    ASSERT_GT(h, 300);
    const HWND owner = Owner();
    g_menuLoop.rectMenu = menu_;
    struct Case {
        const char* what;
        UINT flags;
        POINT at;
        RECT exclude;
        POINT topLeft;
    };
    // In "below it" the menu would start at y 200 and cover the rectangle, so it moves to the
    // bottom edge, 220. Bottom-aligned at 220 it would start at 116 and overlap, so its lower edge
    // moves up to 200 and it starts at 96. Where the preferred side leaves the screen, the
    // opposite side is used.
    const Case cases[] = {
        {"clear of it already", TPM_VERTICAL, {300, 220}, {300, 200, 380, 220}, {300, 220}},
        {"below it", TPM_VERTICAL, {300, 200}, {300, 200, 380, 220}, {300, 220}},
        {"above, at the screen's bottom", TPM_VERTICAL, {300, h - 20}, {300, h - 20, 380, h}, {300, h - 20 - 104}},
        {"above, bottom-aligned", TPM_VERTICAL | TPM_BOTTOMALIGN, {300, 220}, {300, 200, 380, 220}, {300, 200 - 104}},
        {"bottom-aligned at the screen's top", TPM_VERTICAL | TPM_BOTTOMALIGN, {300, 20}, {300, 0, 380, 20},
         {300, 20}},
        {"to the right", TPM_HORIZONTAL, {300, 200}, {300, 200, 380, 220}, {380, 200}},
        {"to the left, at the screen's edge", TPM_HORIZONTAL, {w - 50, 200}, {w - 50, 200, w, 220},
         {w - 50 - 86, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the counter and the rectangle are cleared, because replacing the whole record would
        // also drop rectMenu. The counter must restart, as the rectangle is read at selection 1
        // only.
        g_menuLoop.selects = 0;
        g_menuLoop.first = RECT{};
        Keys({VK_DOWN, VK_ESCAPE});
        const TPMPARAMS params{sizeof(TPMPARAMS), c.exclude};
        TrackPopupMenuEx(menu_, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, owner, &params);
        EXPECT_EQ(g_menuLoop.first.left, c.topLeft.x + 3);
        EXPECT_EQ(g_menuLoop.first.top, c.topLeft.y + 3);
        Drain();
    }
    // TrackPopupMenu ignores its rectangle; a short record is refused before any loop.
    g_menuLoop.selects = 0;
    g_menuLoop.log.clear();
    Keys({VK_DOWN, VK_ESCAPE});
    const RECT button{300, 200, 380, 220};
    TrackPopupMenu(menu_, TPM_RETURNCMD, 300, 200, 0, owner, &button);
    // 203 is the requested y of 200 plus border and margin, so the menu lies over the rectangle;
    // had it been respected, the row would start at 223.
    EXPECT_EQ(g_menuLoop.first.top, 203);
    Drain();
    g_menuLoop.log.clear();
    // The size field of 4 is smaller than the record. The empty log shows that the owner was not
    // told of a menu loop at all.
    const TPMPARAMS shortRecord{4, button};
    EXPECT_FALSE(TrackPopupMenuEx(menu_, TPM_RETURNCMD, 300, 200, owner, &shortRecord));
    EXPECT_TRUE(g_menuLoop.log.empty());
    DestroyWindow(owner);
}

}  // namespace
