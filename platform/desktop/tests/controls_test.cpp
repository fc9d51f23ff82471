#include "platform/desktop/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tests/dialog_template.h"
#include "platform/gdi/tests/surface.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/beep.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursors.h"
#include "platform/ui/message_queue.h"

namespace {

using desktop_test::TemplateBuilder;

constexpr WORD kCtlButton = 0x80;
constexpr WORD kCtlEdit = 0x81;
constexpr WORD kCtlStatic = 0x82;
constexpr WORD kCtlList = 0x83;
constexpr WORD kCtlScroll = 0x84;
constexpr WORD kCtlCombo = 0x85;

// What the dialog procedure saw: "command <id> <code>" and a few others.
std::vector<std::string> g_ctlLog;
HBRUSH g_ctlStaticBrush = nullptr;
HBRUSH g_ctlDialogBrush = nullptr;
std::vector<DRAWITEMSTRUCT> g_ctlDrawn;
std::vector<ULONG_PTR> g_ctlDeleted;
LRESULT g_ctlVKeyAnswer = -1;

INT_PTR ControlsDialogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: {
            std::string entry =
                "command " + std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w));
            // A button's check as the parent hears about the click.
            char cls[16] = "";
            if (l) GetClassName(reinterpret_cast<HWND>(l), cls, sizeof cls);
            if (HIWORD(w) == BN_CLICKED && std::string(cls) == "Button")
                entry += " check " +
                         std::to_string(SendMessage(reinterpret_cast<HWND>(l), BM_GETCHECK, 0, 0));
            g_ctlLog.push_back(entry);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
            if (!g_ctlStaticBrush) return FALSE;
            SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
            return reinterpret_cast<INT_PTR>(g_ctlStaticBrush);
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(g_ctlDialogBrush);
        case WM_MEASUREITEM: {
            // Rows whose value is a small number are that high, all others 20.
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            m->itemHeight =
                m->itemData >= 5 && m->itemData < 100 ? static_cast<UINT>(m->itemData) : 20;
            g_ctlLog.push_back("measure " + std::to_string(static_cast<int>(m->itemID)));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            g_ctlDrawn.push_back(*d);
            HBRUSH b =
                CreateSolidBrush(d->itemState & ODS_SELECTED ? RGB(0, 200, 0) : RGB(0, 0, 200));
            FillRect(d->hDC, &d->rcItem, b);
            DeleteObject(b);
            return TRUE;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            g_ctlLog.push_back((msg == WM_HSCROLL ? "h " : "v ") + std::to_string(LOWORD(w)) + " " +
                               std::to_string(HIWORD(w)));
            return TRUE;
        case WM_DELETEITEM:
            g_ctlDeleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(l)->itemData);
            return TRUE;
        case WM_VKEYTOITEM: return static_cast<INT_PTR>(g_ctlVKeyAnswer);
        case WM_NOTIFY:
            // A handled notification answers through DWLP_MSGRESULT.
            SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 42);
            return TRUE;
        default: return FALSE;
    }
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ctlLog.clear();
        g_ctlDrawn.clear();
        g_ctlDeleted.clear();
        g_ctlStaticBrush = nullptr;
        g_ctlDialogBrush = nullptr;
        g_ctlVKeyAnswer = -1;
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        if (g_ctlStaticBrush) DeleteObject(g_ctlStaticBrush);
        if (g_ctlDialogBrush) DeleteObject(g_ctlDialogBrush);
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // Makes the dialog, visible and active, with its first paint done.
    HWND Make(TemplateBuilder& t) {
        dialog_ = CreateDialogIndirectParam(nullptr, t.Get(), nullptr, ControlsDialogProc, 0);
        EXPECT_NE(dialog_, nullptr);
        Pump();
        g_ctlLog.clear();
        return dialog_;
    }
    void Pump() {
        MSG m;
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (!IsWindow(dialog_) || !IsDialogMessage(dialog_, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }
    // A click `dx`, `dy` from the window's top-left corner, then the pump;
    // a second one soon after is a double click.
    void Click(HWND hwnd, int dx, int dy) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        plat::desktop::MouseMove(r.left + dx, r.top + dy);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        plat::clock::Advance(1000);  // no double click with the next one
    }
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    void Type(const char* text) {
        for (const char* p = text; *p; ++p) {
            const bool upper = *p >= 'A' && *p <= 'Z';
            if (upper) plat::desktop::Key(VK_SHIFT, true);
            Press(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
            if (upper) plat::desktop::Key(VK_SHIFT, false);
        }
    }
    static COLORREF Pixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    static std::string Text(HWND hwnd) {
        char buffer[256] = "";
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    TemplateBuilder Dialog() {
        return TemplateBuilder(WS_POPUP | WS_VISIBLE, 200, 120, "Tahoma", 8);
    }

    HWND dialog_ = nullptr;
};

TEST_F(ControlsTest, ButtonsClickCheckAndGroupRadios) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlButton, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14, 10, "Push")
        .Item(kCtlButton, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 25, 80, 10, 11, "Check")
        .Item(kCtlButton, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 40, 60, 10, 12, "One")
        .Item(kCtlButton, BS_AUTORADIOBUTTON, 5, 52, 60, 10, 13, "Two")
        .Item(kCtlButton, BS_AUTORADIOBUTTON, 5, 64, 60, 10, 14, "Three")
        .Item(kCtlButton, BS_CHECKBOX | WS_GROUP, 100, 25, 80, 10, 15, "Manual");
    Make(t);
    char cls[16];
    GetClassName(Item(10), cls, sizeof cls);
    EXPECT_STREQ(cls, "Button");

    // An auto check box changes before its parent hears BN_CLICKED; a manual one does not change.
    Click(Item(11), 5, 5);
    Click(Item(15), 5, 5);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 11 0 check 1", "command 15 0 check 0"}));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 11), BST_CHECKED);
    EXPECT_EQ(GetFocus(), Item(15));

    // An auto radio button checks itself and clears the rest of its group.
    CheckRadioButton(dialog_, 12, 14, 12);
    g_ctlLog.clear();
    Click(Item(14), 5, 5);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 12), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 14), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 15), BST_UNCHECKED);  // another group
    // An arrow key moves within the group and chooses the radio button it lands on.
    Press(VK_UP);
    EXPECT_EQ(GetFocus(), Item(13));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 13), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 14), BST_UNCHECKED);

    // Push buttons keep no check; space clicks the focused one, BM_CLICK any.
    SendMessage(Item(10), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(Item(10), BM_GETCHECK, 0, 0), 0);
    SetFocus(Item(10));
    g_ctlLog.clear();
    Press(VK_SPACE);
    SendMessage(Item(10), BM_CLICK, 0, 0);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 10 0 check 0", "command 10 0 check 0"}));

    // A press dragged off the button before the release is no click; a disabled button takes none.
    g_ctlLog.clear();
    RECT r{};
    GetWindowRect(Item(10), &r);
    plat::desktop::MouseMove(r.left + 5, r.top + 5);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_NE(SendMessage(Item(10), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    plat::desktop::MouseMove(r.right + 30, r.top + 5);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EnableWindow(Item(11), FALSE);
    SendMessage(Item(11), BM_CLICK, 0, 0);
    EXPECT_TRUE(g_ctlLog.empty());
    EXPECT_EQ(SendMessage(Item(10), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ControlsTest, ButtonPixelsAndOwnerDraw) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlButton, BS_PUSHBUTTON, 5, 5, 50, 14, 10, "")
        .Item(kCtlButton, BS_CHECKBOX, 5, 25, 80, 10, 11, "")
        .Item(kCtlButton, BS_OWNERDRAW, 5, 40, 50, 14, 12, "")
        .Item(kCtlButton, BS_DEFPUSHBUTTON, 60, 5, 50, 14, 13, "");
    Make(t);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Pixel(Item(10), 10, 10), face);
    EXPECT_EQ(Pixel(Item(10), 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));  // raised edge
    EXPECT_EQ(Pixel(Item(13), 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the default button's frame
    SendMessage(Item(10), BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_EQ(Pixel(Item(10), 0, 0), GetSysColor(COLOR_BTNSHADOW));  // pressed: flat shadow frame

    // The check box: white inside its box, the tick once checked.
    RECT r{};
    GetClientRect(Item(11), &r);
    const int boxTop = (r.bottom - 13) / 2;
    EXPECT_EQ(Pixel(Item(11), 5, boxTop + 8), GetSysColor(COLOR_WINDOW));
    SendMessage(Item(11), BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    EXPECT_EQ(Pixel(Item(11), 5, boxTop + 8), GetSysColor(COLOR_WINDOWTEXT));

    // Owner-drawn: the parent draws, told the state.
    ASSERT_FALSE(g_ctlDrawn.empty());
    EXPECT_EQ(g_ctlDrawn.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(g_ctlDrawn.back().CtlID, 12u);
    EXPECT_EQ(g_ctlDrawn.back().itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Pixel(Item(12), 3, 3), RGB(0, 0, 200));
    SendMessage(Item(12), BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_NE(g_ctlDrawn.back().itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Pixel(Item(12), 3, 3), RGB(0, 200, 0));
}

TEST_F(ControlsTest, StaticsAskForColoursPassClicksOnAndShowBitmaps) {
    g_ctlStaticBrush = CreateSolidBrush(RGB(200, 0, 0));
    TemplateBuilder t = Dialog();
    t.Item(kCtlStatic, SS_LEFT, 5, 5, 60, 10, 20, "Label")
        .Item(kCtlStatic, SS_LEFT | SS_NOTIFY, 5, 20, 60, 10, 21, "Link")
        .Item(kCtlStatic, SS_BITMAP, 100, 5, 40, 40, 22, "")
        .Item(kCtlStatic, SS_BITMAP | SS_CENTERIMAGE, 100, 60, 40, 40, 23, "")
        .Item(kCtlStatic, SS_BLACKRECT, 5, 40, 10, 10, 24, "");
    Make(t);
    char cls[16];
    GetClassName(Item(20), cls, sizeof cls);
    EXPECT_STREQ(cls, "Static");
    EXPECT_EQ(Pixel(Item(20), 58, 8), RGB(200, 0, 0));  // the parent's brush behind the text
    EXPECT_EQ(Pixel(Item(24), 2, 2), RGB(0, 0, 0));

    // Without SS_NOTIFY a click goes through to the dialog; with it the parent hears STN_CLICKED.
    Click(Item(20), 3, 3);
    Click(Item(21), 3, 3);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 21 0"}));

    // A 4 × 3 bitmap: the plain static takes its size, the centred one keeps its own
    // and fills the rest with the bitmap's top-left colour.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 3);
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    RECT all{0, 0, 4, 3};
    FillRect(mem, &all, green);
    SetPixel(mem, 3, 2, RGB(255, 255, 0));
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(green);
    EXPECT_EQ(SendMessage(Item(22), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)),
              0);
    SendMessage(Item(23), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(SendMessage(Item(22), STM_SETIMAGE, IMAGE_ICON, 0), 0);  // not an icon static
    Pump();
    RECT r{};
    GetClientRect(Item(22), &r);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(Pixel(Item(22), 3, 2), RGB(255, 255, 0));
    GetClientRect(Item(23), &r);
    EXPECT_GT(r.right, 4);
    EXPECT_EQ(Pixel(Item(23), 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(Item(23), (r.right - 4) / 2 + 3, (r.bottom - 3) / 2 + 2), RGB(255, 255, 0));
    EXPECT_EQ(SendMessage(Item(22), STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(bitmap));
    DestroyWindow(dialog_);
    DeleteObject(bitmap);
}

// A 4 x 4 icon, opaque red but for its see-through top-left pixel.
HICON RedIconWithHole() {
    const uint8_t maskRows[] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskRows);
    std::vector<uint32_t> red(16, 0xFF0000);
    red[0] = 0;
    HBITMAP colour = CreateBitmap(4, 4, 1, 32, red.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

TEST_F(ControlsTest, IconStaticsAndImageButtons) {
    g_ctlStaticBrush = CreateSolidBrush(RGB(0, 0, 200));
    TemplateBuilder t = Dialog();
    t.Item(kCtlStatic, SS_ICON, 5, 5, 40, 20, 40, "")
        .Item(kCtlStatic, SS_ICON | SS_CENTERIMAGE, 5, 30, 40, 20, 41, "")
        .Item(kCtlButton, BS_PUSHBUTTON | BS_ICON, 60, 5, 40, 20, 42, "Text")
        .Item(kCtlButton, BS_AUTOCHECKBOX | BS_BITMAP, 60, 30, 60, 20, 43, "Check")
        .Item(kCtlButton, BS_PUSHBUTTON, 60, 55, 40, 20, 44, "Plain");
    Make(t);
    HICON icon = RedIconWithHole();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SendMessage(Item(40), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
    SendMessage(Item(41), STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(SendMessage(Item(42), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
    SendMessage(Item(44), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    Pump();

    // The plain icon static takes the icon's size; its hole shows the parent's brush.
    RECT r{};
    GetClientRect(Item(40), &r);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(Pixel(Item(40), 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(Pixel(Item(40), 3, 3), RGB(255, 0, 0));
    // The centred one keeps its size and draws the icon in the middle.
    GetClientRect(Item(41), &r);
    const int cx = (r.right - 4) / 2, cy = (r.bottom - 4) / 2;
    EXPECT_EQ(Pixel(Item(41), cx + 1, cy + 1), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(Item(41), cx - 1, cy + 1), RGB(0, 0, 200));
    EXPECT_EQ(SendMessage(Item(41), STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));

    // BS_ICON: the icon in the middle of the face; BS_BITMAP without a bitmap shows nothing.
    GetClientRect(Item(42), &r);
    EXPECT_EQ(Pixel(Item(42), (r.right - 4) / 2 + 2, (r.bottom - 4) / 2 + 2), RGB(255, 0, 0));
    EXPECT_EQ(SendMessage(Item(42), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessage(Item(42), BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    // Disabled, the icon is embossed: shadow over its pixels, highlight one pixel down and right.
    EnableWindow(Item(42), FALSE);
    Pump();
    const int ix = (r.right - 4) / 2, iy = (r.bottom - 4) / 2;
    EXPECT_EQ(Pixel(Item(42), ix + 2, iy + 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(Item(42), ix + 4, iy + 4), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(Item(42), ix, iy), GetSysColor(COLOR_BTNFACE));  // the icon's hole
    GetClientRect(Item(44), &r);
    EXPECT_NE(Pixel(Item(44), (r.right - 4) / 2 + 2, (r.bottom - 4) / 2 + 2), RGB(255, 0, 0));  // text only

    // A 3 x 2 bitmap on the check box: drawn beside the box, where the text would go.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, 3, 2, WHITENESS);
    SelectObject(mem, old);
    DeleteDC(mem);
    SendMessage(Item(43), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(SendMessage(Item(43), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)),
              reinterpret_cast<LRESULT>(bitmap));
    Pump();
    GetClientRect(Item(43), &r);
    EXPECT_EQ(Pixel(Item(43), 13 + 4 + 1, (r.bottom - 2) / 2), RGB(255, 255, 255));
    DestroyWindow(dialog_);
    DeleteObject(bitmap);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(DrawStateTest, ImagesNormalDisabledAndRefused) {
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    HICON icon = RedIconWithHole();
    struct Case {
        UINT flags;
        COLORREF at11, at44, at00;  // pixels (1, 1), (4, 4) and the hole (0, 0) over black
    };
    const Case cases[] = {
        {DST_ICON | DSS_NORMAL, RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
        {DST_ICON | DSS_DISABLED, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        PatBlt(dc, 0, 0, 8, 8, BLACKNESS);
        EXPECT_TRUE(DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, c.flags));
        EXPECT_EQ(GetPixel(dc, 1, 1), c.at11) << c.flags;
        EXPECT_EQ(GetPixel(dc, 4, 4), c.at44) << c.flags;
        EXPECT_EQ(GetPixel(dc, 0, 0), c.at00) << c.flags;
    }
    // Text, callbacks, other states and bad handles are not drawn.
    EXPECT_FALSE(DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, 1));
    EXPECT_FALSE(DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0, DST_ICON | 0x80));
    EXPECT_FALSE(DrawState(dc, nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_BITMAP));
    DestroyIcon(icon);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST_F(ControlsTest, ThePointerTakesEachControlsClassCursor) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlButton, BS_PUSHBUTTON, 5, 5, 50, 14, 10, "Button")
        .Item(kCtlEdit, WS_BORDER, 5, 25, 100, 12, 30, "text");
    Make(t);
    auto shapeOver = [&](HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        plat::desktop::MouseMove(r.left + 3, r.top + 3);
        Pump();
        return plat::ui::CursorShapeOf(GetCursor());
    };
    EXPECT_EQ(shapeOver(Item(30)), 32513);  // the text cursor
    EXPECT_EQ(shapeOver(Item(10)), 32512);  // the arrow
    EXPECT_EQ(shapeOver(Item(30)), 32513);
    EXPECT_EQ(shapeOver(dialog_), 32512);
    DestroyWindow(dialog_);
}

TEST_F(ControlsTest, EditTypingSelectionLimitAndNotifications) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlButton, BS_PUSHBUTTON | WS_TABSTOP, 5, 5, 50, 14, 10, "First")
        .Item(kCtlEdit, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 5, 25, 100, 12, 30, "abc")
        .Item(kCtlEdit, ES_NUMBER | WS_TABSTOP, 5, 45, 100, 12, 31, "");
    Make(t);
    const HWND edit = Item(30);
    EXPECT_EQ(Text(edit), "abc");

    // Tab into the edit selects all of it; typing replaces the selection, each
    // change told as EN_UPDATE then EN_CHANGE.
    SetFocus(Item(10));
    Press(VK_TAB);
    ASSERT_EQ(GetFocus(), edit);
    DWORD from = 9, to = 9;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u);
    g_ctlLog.clear();
    Type("Hi");
    EXPECT_EQ(Text(edit), "Hi");
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 30 1024", "command 30 768",
                                                  "command 30 1024", "command 30 768"}));
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));

    // Keys: Home, Shift+Right selects, Delete removes, Backspace at the start does nothing.
    Press(VK_HOME);
    plat::desktop::Key(VK_SHIFT, true);
    Press(VK_RIGHT);
    plat::desktop::Key(VK_SHIFT, false);
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 1u);
    Press(VK_DELETE);
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), "i");

    // The limit refuses typing past it (EN_MAXTEXT) but EM_REPLACESEL cuts to fit.
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    Press(VK_END);
    Type("jk");
    g_ctlLog.clear();
    Type("l");
    EXPECT_EQ(Text(edit), "ijk");
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 30 1281"}));
    SendMessage(edit, EM_SETSEL, 1, 2);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("XYZ"));
    EXPECT_EQ(Text(edit), "iXk");
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);

    // A single line without ES_AUTOHSCROLL takes no more typing than fits.
    g_ctlLog.clear();
    SetFocus(Item(31));
    for (int i = 0; i < 40; ++i) Press('8');
    const std::string digits = Text(Item(31));
    EXPECT_GT(digits.size(), 5u);
    EXPECT_LT(digits.size(), 40u);
    EXPECT_EQ(g_ctlLog.back(), "command 31 1281");
    SetWindowText(Item(31), "");
    SetFocus(edit);

    // WM_SETTEXT ignores the limit, clears the modified flag and still reports the change.
    g_ctlLog.clear();
    SetWindowText(edit, "longer text");
    EXPECT_EQ(Text(edit), "longer text");
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 30 1024", "command 30 768"}));
    // Over the limit now: deleting still works, typing does not.
    SendMessage(edit, EM_SETSEL, 0, 1);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(Text(edit), "onger text");
    SetWindowText(edit, "longer text");

    // Ctrl+C and Ctrl+V through the clipboard; ES_NUMBER refuses letters.
    SendMessage(edit, EM_SETSEL, 0, 6);
    plat::desktop::Key(VK_CONTROL, true);
    Press('C');
    plat::desktop::Key(VK_CONTROL, false);
    SetFocus(Item(31));
    Type("1a2");
    plat::desktop::Key(VK_CONTROL, true);
    Press('V');
    plat::desktop::Key(VK_CONTROL, false);
    EXPECT_EQ(Text(Item(31)), "12longer");  // the number style holds typing only
}

// One undo step: EM_REPLACESEL with its undo flag, a run of typing, Ctrl+Z,
// and undoing twice redoes; set text and a replacement without the flag
// leave nothing to undo.
TEST_F(ControlsTest, EditUndoesItsLastChangeInOneStep) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlEdit, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 5, 25, 150, 12, 30, "start");
    Make(t);
    const HWND edit = Item(30);
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
    SendMessage(edit, EM_SETSEL, 5, 5);
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" here"));
    EXPECT_EQ(Text(edit), "start here");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    g_ctlLog.clear();
    EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(edit), "start");
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 30 1024", "command 30 768"}));
    DWORD from = 9, to = 9;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 5u);  // the selection as it was
    EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));  // the undo undone
    EXPECT_EQ(Text(edit), "start here");

    // Without the flag the replacement stays and forgets the step.
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(Text(edit), "start here!");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(edit), "start here!");

    // Typed characters are one step, undone by Ctrl+Z.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, 0);
    Type("abc");
    EXPECT_EQ(Text(edit), "abcstart here!");
    plat::desktop::Key(VK_CONTROL, true);
    Press('Z');
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(Text(edit), "start here!");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "abcstart here!");
    SetWindowText(edit, "new");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
    SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
}

// A subclass that swallows WM_CHAR keeps the character from the text; what
// it lets through is typed. Its refusal beeps, and the beep is recorded.
static LRESULT DigitsOnlyEdit(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    const auto base = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (msg == WM_CHAR && (w < '0' || w > '9') && w != '\b') {
        MessageBeep(0);  // the "OK" sound
        return 0;
    }
    return CallWindowProc(base, hwnd, msg, w, l);
}

TEST_F(ControlsTest, ACharacterTheSubclassSwallowsNeverReachesTheText) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlEdit, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, 5, 25, 150, 12, 30, "12");
    Make(t);
    const HWND edit = Item(30);
    SetWindowLongPtr(edit, GWLP_USERDATA, GetWindowLongPtr(edit, GWLP_WNDPROC));
    SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<intptr_t>(DigitsOnlyEdit));
    plat::ui::TakeBeeps();
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 2, 2);
    g_ctlLog.clear();
    Type("3a4");
    EXPECT_EQ(Text(edit), "1234");
    EXPECT_EQ(plat::ui::TakeBeeps(), std::vector<UINT>{0});
    SendMessage(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(edit), "1234");
    EXPECT_EQ(plat::ui::TakeBeeps(), std::vector<UINT>{0});
    EXPECT_TRUE(plat::ui::TakeBeeps().empty());
    // Two changes, each told once.
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 30 1024", "command 30 768", "command 30 1024",
                                                   "command 30 768"}));
}

TEST_F(ControlsTest, EditDrawsItsSelectionAndMultiLineEditsKeepLines) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlEdit, ES_MULTILINE | WS_TABSTOP, 5, 5, 100, 40, 30, "")
        .Item(kCtlEdit, ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, 5, 50, 100, 40, 31, "")
        .Item(kCtlButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 5, 50, 14, IDOK, "OK");
    Make(t);
    const HWND plain = Item(30), wants = Item(31);

    // Enter in a multi-line edit without ES_WANTRETURN is the dialog's default button.
    SetFocus(plain);
    Type("ab");
    Press(VK_RETURN);
    EXPECT_EQ(g_ctlLog.back(), "command 1 0 check 0");
    EXPECT_EQ(Text(plain), "ab");
    SetFocus(wants);
    Type("ab");
    Press(VK_RETURN);
    Type("cd");
    EXPECT_EQ(Text(wants), "ab\r\ncd");
    EXPECT_EQ(SendMessage(wants, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(wants, EM_LINEINDEX, 1, 0), 4);
    EXPECT_EQ(SendMessage(wants, EM_LINELENGTH, 5, 0), 2);
    // Up keeps the column; Backspace over a line break takes it whole.
    Press(VK_UP);
    DWORD from = 0, to = 0;
    SendMessage(wants, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 2u);
    Press(VK_DOWN);
    Press(VK_HOME);
    Press(VK_BACK);
    EXPECT_EQ(Text(wants), "abcd");
    // Without ES_AUTOHSCROLL long lines wrap after the last space that fits.
    std::string words;
    for (int i = 0; i < 20; ++i) words += "word ";
    SetWindowText(plain, words.c_str());
    const LRESULT lines = SendMessage(plain, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    for (LRESULT line = 1; line < lines; ++line) {
        const LRESULT at = SendMessage(plain, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        EXPECT_EQ(words[static_cast<size_t>(at) - 1], ' ') << line;
        EXPECT_EQ(at % 5, 0) << line;
    }
    SetWindowText(
        plain,
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");  // no space: inside the word
    EXPECT_GT(SendMessage(plain, EM_GETLINECOUNT, 0, 0), 1);

    // Without ES_AUTOVSCROLL no more lines are taken than fit the height.
    SetWindowText(wants, "");
    SetFocus(wants);
    for (int i = 0; i < 12; ++i) Press(VK_RETURN);
    const LRESULT fitting = SendMessage(wants, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(fitting, 3);
    EXPECT_LT(fitting, 12);
    EXPECT_EQ(g_ctlLog.back(), "command 31 1281");

    // Multi-line edits do not report text set by WM_SETTEXT.
    g_ctlLog.clear();
    SetWindowText(wants, "x\r\ny");
    EXPECT_TRUE(g_ctlLog.empty());

    // The focused edit's selection is drawn in the highlight colour.
    SetWindowText(wants, "WWWW");
    SendMessage(wants, EM_SETSEL, 0, -1);
    Pump();
    EXPECT_EQ(Pixel(wants, 2, 0), GetSysColor(COLOR_HIGHLIGHT));
    SendMessage(wants, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    Pump();
    EXPECT_EQ(Pixel(wants, 2, 0), GetSysColor(COLOR_WINDOW));
    // A click puts the caret at the nearest character.
    Click(wants, 1, 5);
    SendMessage(wants, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);

    // The formatting rectangle moves the text: nothing is drawn left of it,
    // and positions are found inside it.
    RECT client{}, format{};
    GetClientRect(wants, &client);
    SendMessage(wants, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.left, 1);
    EXPECT_EQ(format.right, client.right - 1);
    const RECT narrowed{20, 2, client.right - 1, client.bottom};
    SendMessage(wants, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&narrowed));
    SendMessage(wants, EM_SETSEL, 0, -1);
    Pump();
    EXPECT_EQ(Pixel(wants, 10, 3), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(wants, 21, 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(
        LOWORD(static_cast<uintptr_t>(SendMessage(wants, EM_CHARFROMPOS, 0, MAKELPARAM(21, 5)))),
        0);
    SendMessage(wants, EM_SETRECT, 0, 0);
    SendMessage(wants, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.left, 1);
}

TEST_F(ControlsTest, ListBoxRowsSelectionAndNotifications) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlList, LBS_NOTIFY | LBS_SORT | LBS_WANTKEYBOARDINPUT | WS_TABSTOP, 5, 5, 80, 60, 40,
           "")
        .Item(kCtlList, LBS_EXTENDEDSEL, 100, 5, 80, 60, 41, "");
    Make(t);
    const HWND list = Item(40);
    for (const char* s : {"pear", "Apple", "fig", "apricot"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char text[32];
    std::vector<std::string> rows;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Apple", "apricot", "fig", "pear"}));

    // Whole rows only, unless LBS_NOINTEGRALHEIGHT.
    RECT made{5, 5, 85, 65}, client{};
    MapDialogRect(dialog_, &made);
    GetClientRect(list, &client);
    const LRESULT rowHeight = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_EQ(client.bottom % rowHeight, 0);
    EXPECT_GT(client.bottom + rowHeight, made.bottom - made.top);

    // Finding: prefixes and whole rows without case, from after the start row round to it.
    struct Case {
        UINT message;
        intptr_t start;
        const char* text;
        LRESULT row;
    };
    const Case cases[] = {{LB_FINDSTRING, -1, "AP", 0},
                          {LB_FINDSTRING, 0, "ap", 1},
                          {LB_FINDSTRING, 1, "ap", 0},
                          {LB_FINDSTRINGEXACT, -1, "FIG", 2},
                          {LB_FINDSTRINGEXACT, -1, "fi", LB_ERR},
                          {LB_FINDSTRING, -1, "kiwi", LB_ERR}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(list, c.message, static_cast<WPARAM>(c.start),
                              reinterpret_cast<LPARAM>(c.text)),
                  c.row)
            << c.text << " from " << c.start;

    // LB_SETCURSEL sends no notification; -1 clears and still answers LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_TRUE(g_ctlLog.empty());

    // A click selects the row under it (LBN_SELCHANGE), a second one soon after is a double click.
    const int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    RECT r{};
    GetWindowRect(list, &r);
    plat::desktop::MouseMove(r.left + 10, r.top + h + h / 2);
    for (int i = 0; i < 2; ++i) {
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    Pump();
    plat::clock::Advance(1000);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 40 1", "command 40 2"}));
    // The selected row is drawn highlighted.
    EXPECT_EQ(Pixel(list, 60, h + h / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(list, 60, h / 2), GetSysColor(COLOR_WINDOW));

    // Keys go to the owner first: -2 keeps them, -1 lets the list move.
    g_ctlLog.clear();
    g_ctlVKeyAnswer = -2;
    Press(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    g_ctlVKeyAnswer = -1;
    Press(VK_DOWN);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 40 1"}));

    // Deleting rows keeps the selection on its row; item data stays with its row.
    SendMessage(list, LB_SETITEMDATA, 3, 77);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 77);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")),
              0);  // not sorted
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);

    // Extended selection: Ctrl adds a row, Shift a range.
    const HWND multi = Item(41);
    for (const char* s : {"a", "b", "c", "d"})
        SendMessage(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 0, 0), LB_ERR);
    Click(multi, 10, h / 2);
    plat::desktop::Key(VK_CONTROL, true);
    Click(multi, 10, 2 * h + h / 2);
    plat::desktop::Key(VK_CONTROL, false);
    int selected[4] = {};
    EXPECT_EQ(SendMessage(multi, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[1], 2);
    plat::desktop::Key(VK_SHIFT, true);
    Click(multi, 10, 3 * h + h / 2);
    plat::desktop::Key(VK_SHIFT, false);
    EXPECT_EQ(SendMessage(multi, LB_GETSELCOUNT, 0, 0), 2);  // rows 2 and 3 from the anchor
    EXPECT_EQ(SendMessage(multi, LB_GETSEL, 3, 0), 1);
    EXPECT_EQ(SendMessage(multi, LB_GETSEL, 0, 0), 0);
}

TEST_F(ControlsTest, OwnerDrawnListsMeasureDrawAndDeleteThroughTheParent) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlList, LBS_OWNERDRAWFIXED, 5, 5, 80, 60, 40, "");
    Make(t);
    const HWND list = Item(40);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);  // the parent's answer at creation
    SendMessage(list, LB_ADDSTRING, 0, 0x1234);                // no strings: the value is the row
    SendMessage(list, LB_ADDSTRING, 0, 0x5678);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    g_ctlDrawn.clear();
    Pump();
    ASSERT_EQ(g_ctlDrawn.size(), 2u);
    EXPECT_EQ(g_ctlDrawn[1].itemID, 1u);
    EXPECT_EQ(g_ctlDrawn[1].itemData, 0x5678u);
    EXPECT_EQ(g_ctlDrawn[1].rcItem.top, 20);
    EXPECT_NE(g_ctlDrawn[1].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Pixel(list, 5, 25), RGB(0, 200, 0));
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), 0x5678), 1);
    ULONG_PTR value = 0;
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&value)),
              static_cast<LRESULT>(sizeof value));
    EXPECT_EQ(value, 0x1234u);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(g_ctlDeleted, (std::vector<ULONG_PTR>{0x1234, 0x5678}));

    // Variable rows are measured one by one as they come and laid out by their own heights.
    SetWindowLongPtr(
        list, GWL_STYLE,
        (GetWindowLongPtr(list, GWL_STYLE) & ~LBS_OWNERDRAWFIXED) | LBS_OWNERDRAWVARIABLE);
    g_ctlLog.clear();
    SendMessage(list, LB_ADDSTRING, 0, 10);
    SendMessage(list, LB_ADDSTRING, 0, 30);
    SendMessage(list, LB_ADDSTRING, 0, 0x9999);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"measure 0", "measure 1", "measure 2"}));
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 1, 0), 30);
    RECT second{};
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(second.top, 40);
    EXPECT_EQ(second.bottom, 60);
    Click(list, 5, 35);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(
        HIWORD(static_cast<uintptr_t>(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 45)))),
        0);
    EXPECT_EQ(
        LOWORD(static_cast<uintptr_t>(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 45)))),
        2);
}

TEST_F(ControlsTest, ComboBoxDropsDownAndReportsTheChoiceInOrder) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 80, 60, 50, "")
        .Item(kCtlCombo, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 100, 5, 80, 60, 51, "");
    Make(t);
    const HWND combo = Item(50);
    char cls[16];
    GetClassName(combo, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboBox");
    for (const char* s : {"red", "green", "blue"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);

    // The window is as high as the field; the dropped rectangle keeps the made height.
    RECT w{}, dropped{};
    GetWindowRect(combo, &w);
    EXPECT_EQ(w.bottom - w.top,
              SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT made{5, 5, 85, 65};
    MapDialogRect(dialog_, &made);
    EXPECT_EQ(dropped.bottom - dropped.top, made.bottom - made.top);

    // Selection by message: no notification; out of range clears and answers CB_ERR.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(Text(combo), "green");
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("BL")),
              2);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("RED")),
              0);
    char row[16];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row)), 3);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(row)), CB_ERR);
    EXPECT_TRUE(g_ctlLog.empty());

    // A click drops the list; a click on its first row picks it.
    Click(combo, 10, 5);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND popup = nullptr;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        char name[16];
        GetClassName(top, name, sizeof name);
        if (std::string(name) == "ComboLBox" && IsWindowVisible(top)) popup = top;
    }
    ASSERT_NE(popup, nullptr);
    RECT p{};
    GetWindowRect(popup, &p);
    EXPECT_EQ(p.top, w.bottom);
    Click(popup, 10, 5);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 50 7", "command 50 9", "command 50 8",
                                                  "command 50 1"}));
    EXPECT_EQ(Text(combo), "red");
    EXPECT_EQ(GetFocus(), combo);
    // The focused field shows its row highlighted, the button beside it in the face colour.
    Pump();
    RECT field{};
    GetClientRect(combo, &field);
    EXPECT_EQ(Pixel(combo, field.right - 40, 5), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(combo, field.right - 5, 4), GetSysColor(COLOR_BTNFACE));

    // Dropped again, each arrow key moves the selection and tells it; Escape
    // cancels and puts the selection back.
    g_ctlLog.clear();
    Press(VK_F4);
    Press(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    Press(VK_ESCAPE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 50 7", "command 50 1", "command 50 10",
                                                  "command 50 8"}));
    // Enter keeps what the arrows chose without telling it twice; an arrow
    // at the end of the list changes nothing and tells nothing.
    g_ctlLog.clear();
    Press(VK_F4);
    for (int i = 0; i < 4; ++i) Press(VK_DOWN);
    Press(VK_UP);
    Press(VK_RETURN);
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), count - 2);
    std::vector<std::string> expected = {"command 50 7"};
    for (LRESULT i = 1; i < count; ++i) expected.push_back("command 50 1");
    expected.insert(expected.end(), {"command 50 1", "command 50 9", "command 50 8"});
    EXPECT_EQ(g_ctlLog, expected);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    // Closed, an arrow key moves the selection and reports it.
    g_ctlLog.clear();
    Press(VK_DOWN);
    EXPECT_EQ(Text(combo), "green");
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 50 1"}));

    // A drop-down combo box has an edit: typing there is the combo box's text.
    const HWND editable = Item(51);
    for (const char* s : {"b", "a"})
        SendMessage(editable, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(editable, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>("a")),
              0);
    g_ctlLog.clear();
    SetFocus(editable);
    Type("x");
    EXPECT_EQ(Text(editable), "x");
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"command 50 4", "command 51 3", "command 51 6",
                                                  "command 51 5"}));
    SendMessage(editable, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(editable), "b");
}

TEST_F(ControlsTest, SimpleComboBoxShowsItsListBelowTheEdit) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlCombo, CBS_SIMPLE | WS_TABSTOP, 5, 5, 80, 70, 52, "");
    Make(t);
    const HWND combo = Item(52);
    for (const char* s : {"alpha", "beta"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    RECT made{5, 5, 85, 75}, w{};
    MapDialogRect(dialog_, &made);
    GetWindowRect(combo, &w);
    EXPECT_EQ(w.bottom - w.top, made.bottom - made.top);  // keeps its height
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // A click on the second row chooses it at once; a double click is told too.
    const int h = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    Click(list, 10, h + h / 2);
    EXPECT_EQ(Text(combo), "beta");
    EXPECT_EQ(g_ctlLog.back(), "command 52 1");
    RECT lw{};
    GetWindowRect(list, &lw);
    plat::desktop::MouseMove(lw.left + 10, lw.top + h / 2);
    for (int i = 0; i < 2; ++i) {
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    }
    Pump();
    EXPECT_EQ(Text(combo), "alpha");
    EXPECT_EQ(g_ctlLog.back(), "command 52 2");
}

TEST_F(ControlsTest, ScrollValuesKeepWithinRangeAndPage) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlScroll, SBS_HORZ, 5, 5, 100, 10, 60, "");
    Make(t);
    const HWND bar = Item(60);
    struct Case {
        int min, max;
        UINT page;
        int pos;
        int expectPos;
        UINT expectPage;
    };
    const Case cases[] = {
        {0, 100, 10, 95, 91, 10},   // the last page starts at max - (page - 1)
        {0, 100, 0, 150, 100, 0},   // no page: up to max
        {0, 100, 200, 50, 0, 101},  // the page is at most the range
        {-10, 10, 1, -20, -10, 1},
    };
    for (const Case& c : cases) {
        SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), c.expectPos) << c.pos;
        SCROLLINFO back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &back));
        EXPECT_EQ(back.nPos, c.expectPos);
        EXPECT_EQ(back.nPage, c.expectPage);
    }
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, FALSE), -10);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
    // A window's own bar keeps its values too; SB_CTL of anything but a scroll bar has none.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_POS, 0, 50, 0, 20, 0};
    EXPECT_EQ(SetScrollInfo(dialog_, SB_VERT, &si, FALSE), 20);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(dialog_, SB_VERT, &lo, &hi));
    EXPECT_EQ(hi, 50);
    EXPECT_FALSE(GetScrollInfo(dialog_, SB_CTL, &si));
    EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &si));
}

TEST_F(ControlsTest, ScrollBarReportsArrowsTrackAndThumbWithoutMovingItself) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlScroll, SBS_HORZ, 5, 5, 150, 10, 60, "");
    Make(t);
    const HWND bar = Item(60);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    RECT c{};
    GetClientRect(bar, &c);
    Click(bar, 2, c.bottom / 2);             // the left arrow
    Click(bar, c.right - 20, c.bottom / 2);  // the track right of the thumb
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"h 0 0", "h 8 0", "h 3 0", "h 8 0"}));
    // The thumb, dragged to the far end, tracks to the last page's start.
    g_ctlLog.clear();
    RECT w{};
    GetWindowRect(bar, &w);
    plat::desktop::MouseMove(w.left + c.bottom + 3, w.top + c.bottom / 2);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(w.right + 50, w.top + c.bottom / 2);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"h 5 90", "h 4 90", "h 8 0"}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // the owner moves it

    // The thumb is drawn where the position puts it: its raised edge moves along.
    Pump();
    const int thumbStart = c.bottom;  // right after the left arrow at position 0
    EXPECT_EQ(Pixel(bar, thumbStart, c.bottom / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    SetScrollPos(bar, SB_CTL, 90, TRUE);
    Pump();
    EXPECT_NE(Pixel(bar, thumbStart, c.bottom / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ControlsTest, TrackBarMovesItsThumbAndReportsTheCodes) {
    TemplateBuilder t = Dialog();
    Make(t);
    RECT place{5, 5, 105, 25};
    MapDialogRect(dialog_, &place);
    const HWND track =
        CreateWindowEx(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left,
                       place.top, place.right - place.left, place.bottom - place.top, dialog_,
                       reinterpret_cast<HMENU>(70), nullptr, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(SendMessage(track, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessage(track, TBM_GETPAGESIZE, 0, 0), 20);
    SendMessage(track, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-50), 50));
    EXPECT_EQ(SendMessage(track, TBM_GETRANGEMIN, 0, 0), -50);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 0);
    SendMessage(track, TBM_SETPOS, TRUE, 80);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), 50);  // held in the range
    SendMessage(track, TBM_SETPOS, TRUE, 0);

    // Keys: a line, then the end; each key's release ends the track.
    SetFocus(track);
    Press(VK_RIGHT);
    Press(VK_END);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"h 1 1", "h 8 1", "h 7 50", "h 8 50"}));

    // The thumb dragged to the left end; a press beside it pages towards the press.
    g_ctlLog.clear();
    RECT thumb{};
    SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(track, &centre);
    RECT w{};
    GetWindowRect(track, &w);
    plat::desktop::MouseMove(centre.x, centre.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(w.left - 40, centre.y);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), -50);
    EXPECT_EQ(g_ctlLog,
              (std::vector<std::string>{"h 5 " + std::to_string(static_cast<WORD>(-50)),
                                        "h 4 " + std::to_string(static_cast<WORD>(-50)),
                                        "h 8 " + std::to_string(static_cast<WORD>(-50))}));
    // The thumb is drawn at its rectangle.
    Pump();
    SendMessage(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_EQ(Pixel(track, thumb.left, thumb.top + 3), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(track, thumb.left + 4, thumb.top + 4), GetSysColor(COLOR_BTNFACE));
    g_ctlLog.clear();
    Click(track, w.right - w.left - 3, centre.y - w.top);
    EXPECT_EQ(SendMessage(track, TBM_GETPOS, 0, 0), -30);
    EXPECT_EQ(g_ctlLog.front(), "h 3 " + std::to_string(static_cast<WORD>(-30)));
}

TEST_F(ControlsTest, ListsAndEditsKeepTheirScrollBarValuesAndFollowThem) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlList, WS_VSCROLL, 5, 5, 80, 60, 40, "")
        .Item(kCtlEdit, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, 100, 5, 80, 40,
              30, "");
    Make(t);
    const HWND list = Item(40), edit = Item(30);
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(std::to_string(100 + i).c_str()));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    const int page = static_cast<int>(si.nPage);
    EXPECT_EQ(si.nMax, 19);
    EXPECT_GT(page, 2);
    EXPECT_LT(page, 20);
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - page);
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 3);

    std::string text;
    for (int i = 0; i < 12; ++i) text += "line\r\n";
    SetWindowText(edit, text.c_str());
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 12);
    SendMessage(edit, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage));
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), static_cast<int>(si.nPage));
}

TEST_F(ControlsTest, BadArgumentsAreRefusedAndChangeNothing) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlList, 0, 5, 5, 80, 60, 40, "")
        .Item(kCtlCombo, CBS_DROPDOWNLIST, 100, 5, 80, 60, 50, "")
        .Item(kCtlEdit, 0, 5, 70, 80, 12, 30, "keep");
    Make(t);
    const HWND list = Item(40), combo = Item(50), edit = Item(30);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    struct Case {
        const char* what;
        HWND to;
        UINT message;
        WPARAM w;
        LPARAM l;
        LRESULT expected;
    };
    const Case cases[] = {
        {"list text into no buffer", list, LB_GETTEXT, 0, 0, LB_ERR},
        {"list text of a missing row", list, LB_GETTEXTLEN, 5, 0, LB_ERR},
        {"list data of a negative row", list, LB_GETITEMDATA, static_cast<WPARAM>(-3), 0, LB_ERR},
        {"list row height of 0", list, LB_SETITEMHEIGHT, 0, 0, LB_ERR},
        {"list rectangle into nothing", list, LB_GETITEMRECT, 0, 0, LB_ERR},
        {"multi-selection calls on a single list", list, LB_GETSELCOUNT, 0, 0, LB_ERR},
        {"combo text of a missing row", combo, CB_GETLBTEXT, 3, 0, CB_ERR},
        {"combo dropped rectangle into nothing", combo, CB_GETDROPPEDCONTROLRECT, 0, 0, CB_ERR},
        {"edit limit on a list-only combo", combo, CB_LIMITTEXT, 5, 0, CB_ERR},
        {"combo field height of 0", combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 0, CB_ERR},
        {"tool without a window", nullptr, TTM_ADDTOOL, 0, 0, FALSE},
    };
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, dialog_, nullptr,
                              nullptr, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(c.to ? c.to : tip, c.message, c.w, c.l), c.expected) << c.what;
    TOOLINFO orphan{sizeof(TOOLINFO), 0, reinterpret_cast<HWND>(0x7777), 1, {}, nullptr,
                    nullptr,          0};
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&orphan)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    // Nothing changed on the way.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Text(edit), "keep");
    // Null out-pointers of EM_GETSEL are allowed; a null EM_REPLACESEL text inserts nothing.
    SendMessage(edit, EM_SETSEL, 1, 2);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELPARAM(1, 2));
    SendMessage(edit, EM_SETSEL, 0, 0);
    SendMessage(edit, EM_REPLACESEL, FALSE, 0);
    EXPECT_EQ(Text(edit), "keep");
    // Scroll functions without a scroll bar or information.
    EXPECT_EQ(SetScrollInfo(list, SB_CTL, nullptr, TRUE), 0);
    SCROLLINFO none{sizeof none, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(list, SB_VERT, &none));  // asks for nothing
    EXPECT_FALSE(SetScrollRange(nullptr, SB_CTL, 0, 1, FALSE));
}

TEST_F(ControlsTest, DialogProceduresAnswerThroughTheMessageResult) {
    g_ctlStaticBrush = CreateSolidBrush(RGB(1, 2, 3));
    TemplateBuilder t = Dialog();
    Make(t);
    NMHDR header{dialog_, 0, 0};
    EXPECT_EQ(SendMessage(dialog_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 42);
    // Colour requests answer the procedure's own return value.
    EXPECT_EQ(SendMessage(dialog_, WM_CTLCOLORSTATIC, 0, 0),
              reinterpret_cast<LRESULT>(g_ctlStaticBrush));
    // An unhandled message does not see an earlier result.
    EXPECT_EQ(SendMessage(dialog_, WM_USER + 9, 0, 0), 0);
    // The background: the face colour, or the brush the procedure gives for WM_CTLCOLORDLG.
    EXPECT_EQ(Pixel(dialog_, 5, 5), GetSysColor(COLOR_BTNFACE));
    g_ctlDialogBrush = CreateSolidBrush(RGB(9, 99, 199));
    InvalidateRect(dialog_, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(dialog_, 5, 5), RGB(9, 99, 199));
    // The dialog's extra values end at DLGWINDOWEXTRA and are whole values only.
    SetWindowLongPtr(dialog_, DWLP_USER, 7);
    EXPECT_EQ(GetWindowLongPtr(dialog_, DWLP_USER), 7);
    for (int index : {DLGWINDOWEXTRA, 4}) {
        plat::SetLastError(0);
        EXPECT_EQ(GetWindowLongPtr(dialog_, index), 0);
        EXPECT_EQ(plat::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << index;
    }
}

}  // namespace

namespace {

// Typed characters arrive as UTF-16 units; the edit keeps UTF-8 and a
// character beyond the first plane needs both of its halves.
TEST_F(ControlsTest, EditTakesEveryCharacterAsUtf16Units) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlEdit, WS_TABSTOP, 5, 5, 100, 14, 30, "").Item(kCtlEdit, ES_NUMBER | WS_TABSTOP, 5, 25, 100, 14, 31, "");
    Make(t);
    const HWND edit = Item(30);
    SetFocus(edit);
    for (WPARAM unit : {WPARAM{'a'}, WPARAM{0x00E4}, WPARAM{0x20AC}, WPARAM{0xD83D}, WPARAM{0xDE00}, WPARAM{0xDE00}})
        SendMessage(edit, WM_CHAR, unit, 0);
    EXPECT_EQ(Text(edit), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");  // the lone second half typed nothing
    SendMessage(edit, WM_CHAR, '\b', 0);  // Backspace takes the whole last character
    EXPECT_EQ(Text(edit), "a\xC3\xA4\xE2\x82\xAC");
    SendMessage(Item(31), WM_CHAR, 0x00E4, 0);
    EXPECT_EQ(Text(Item(31)), "");  // a number field takes digits only
}

}  // namespace

namespace {

// A picture of `child`'s whole window (frame and bars included) as the
// screen shows `top`, one character per pixel: B blue, G green, w white (the
// highlight and the window colour), . the face colour, s shadow, d dark
// shadow, k black.
std::vector<std::string> PictureOf(HWND top, HWND child) {
    RECT t{}, c{};
    GetWindowRect(top, &t);
    GetWindowRect(child, &c);
    plat::gdi::testing::Surface s(t.right - t.left, t.bottom - t.top);
    EXPECT_TRUE(plat::desktop::ComposeTopLevel(top, s.dc()));
    const struct {
        COLORREF colour;
        char mark;
    } legend[] = {{RGB(0, 0, 200), 'B'},         {RGB(0, 200, 0), 'G'},
                  {GetSysColor(COLOR_BTNHIGHLIGHT), 'w'}, {GetSysColor(COLOR_BTNFACE), '.'},
                  {GetSysColor(COLOR_BTNSHADOW), 's'},    {GetSysColor(COLOR_3DDKSHADOW), 'd'},
                  {GetSysColor(COLOR_BTNTEXT), 'k'}};
    std::vector<std::string> rows;
    for (LONG y = c.top - t.top; y < c.bottom - t.top; ++y) {
        std::string row;
        for (LONG x = c.left - t.left; x < c.right - t.left; ++x) {
            const uint32_t p = s.at(x, y) & 0xFFFFFFu;
            const COLORREF colour = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            char mark = '?';
            for (const auto& l : legend)
                if (l.colour == colour && mark == '?') mark = l.mark;
            row += mark;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(ControlsTest, EditReportsItsScrollingToTheParent) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlEdit, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, 5, 5, 80, 30, 30, "")
        .Item(kCtlEdit, ES_AUTOHSCROLL | WS_HSCROLL, 5, 50, 40, 20, 31, "");
    Make(t);
    const HWND edit = Item(30);
    const std::string vscroll = "command 30 " + std::to_string(EN_VSCROLL);
    auto count = [](const std::string& entry) { return std::count(g_ctlLog.begin(), g_ctlLog.end(), entry); };
    // The bar stays shown while every line fits.
    SetFocus(edit);
    EXPECT_TRUE(GetWindowLongPtr(edit, GWL_STYLE) & WS_VSCROLL);
    const int visible = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
    int lines = 1;
    for (; lines < 20 && count(vscroll) == 0; ++lines) {
        Type("ab");
        Press(VK_RETURN);
    }
    // The first line that goes past the bottom scrolls the text, once.
    EXPECT_EQ(count(vscroll), 1);
    EXPECT_GT(lines, visible + 1);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
    const size_t at = static_cast<size_t>(std::find(g_ctlLog.begin(), g_ctlLog.end(), vscroll) - g_ctlLog.begin());
    EXPECT_EQ(g_ctlLog[at - 1], "command 30 " + std::to_string(EN_CHANGE));  // after the change it scrolls for
    // Text set from outside scrolls back without a report; Ctrl+End scrolls with one.
    g_ctlLog.clear();
    SetWindowText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
    EXPECT_EQ(count(vscroll), 0);
    plat::desktop::Key(VK_CONTROL, true);
    Press(VK_END);
    plat::desktop::Key(VK_CONTROL, false);
    EXPECT_EQ(count(vscroll), 1);

    // A single line that scrolls sideways reports EN_HSCROLL.
    g_ctlLog.clear();
    SetFocus(Item(31));
    Type("abcdefghijklmnopqrstuvwxyz");
    const std::string hscroll = "command 31 " + std::to_string(EN_HSCROLL);
    EXPECT_GE(count(hscroll), 1);
    EXPECT_EQ(count("command 31 " + std::to_string(EN_VSCROLL)), 0);
    // Its horizontal bar holds the text's pixels, a page of the field and the scrolled part.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(Item(31), SB_HORZ, &si));
    EXPECT_GT(si.nMax, static_cast<int>(si.nPage));
    EXPECT_GT(si.nPos, 0);
    // The bar's codes scroll it back, reported again.
    g_ctlLog.clear();
    SendMessage(Item(31), WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(GetScrollPos(Item(31), SB_HORZ), 0);
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{hscroll}));
    SendMessage(Item(31), WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_GT(GetScrollPos(Item(31), SB_HORZ), 0);
}

TEST_F(ControlsTest, OwnerDrawStylesGivenToAComboBoxAfterCreationReachItsListAndField) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlCombo, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 5, 80, 60, 50, "");
    Make(t);
    const HWND combo = Item(50);
    for (const char* s : {"red", "green", "blue"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    Pump();
    g_ctlDrawn.clear();
    // As a subclass does before the control is used.
    const intptr_t style = GetWindowLongPtr(combo, GWL_STYLE);
    SetWindowLongPtr(combo, GWL_STYLE, style | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);  // the next message brings the change
    EXPECT_EQ(g_ctlLog, (std::vector<std::string>{"measure 0", "measure -1"}));
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    // The field without a selection is drawn as row -1; the strings stay.
    Pump();
    ASSERT_FALSE(g_ctlDrawn.empty());
    EXPECT_EQ(g_ctlDrawn.back().CtlType, ODT_COMBOBOX);
    EXPECT_EQ(static_cast<int>(g_ctlDrawn.back().itemID), -1);
    EXPECT_TRUE(g_ctlDrawn.back().itemState & ODS_COMBOBOXEDIT);
    char row[16] = "";
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(row)), 4);
    EXPECT_STREQ(row, "blue");
    // The dropped list draws its rows through the parent too, as combo box rows.
    g_ctlDrawn.clear();
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    bool rowDrawn = false;
    for (const DRAWITEMSTRUCT& d : g_ctlDrawn)
        rowDrawn |= d.CtlType == ODT_COMBOBOX && d.itemID == 2 && !(d.itemState & ODS_COMBOBOXEDIT);
    EXPECT_TRUE(rowDrawn);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Taking the styles away again draws the field as text.
    SetWindowLongPtr(combo, GWL_STYLE, style);
    g_ctlDrawn.clear();
    InvalidateRect(combo, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(g_ctlDrawn.empty());
}

TEST_F(ControlsTest, AListBoxScrollsSidewaysOverItsHorizontalExtent) {
    TemplateBuilder t = Dialog();
    Make(t);
    const HWND list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                                     10, 10, 60, 50, dialog_, reinterpret_cast<HMENU>(46), nullptr, nullptr);
    // A skinned bar elsewhere in the dialog sends its scrolling to the list.
    const HWND other = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 70, 60, 15,
                                      dialog_, reinterpret_cast<HMENU>(47), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(other, nullptr);
    for (const char* row : {"a rather long first row", "two", "three", "four", "five", "six", "seven", "eight"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    auto barShown = [&] { return (GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL) != 0; };
    auto rowLeft = [&] {
        RECT r{};
        SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.left;
    };
    auto scroll = [&](UINT message, WORD code, int thumb) {
        SendMessage(list, message, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(other));
    };
    // Nothing wider than the box yet: no bar.
    EXPECT_FALSE(barShown());
    RECT client{};
    GetClientRect(list, &client);
    const int width = client.right;

    SendMessage(list, LB_SETHORIZONTALEXTENT, 200, 0);
    EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 200);
    EXPECT_TRUE(barShown());
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_HORZ, &si);
    EXPECT_EQ(si.nMax, 199);
    EXPECT_EQ(static_cast<int>(si.nPage), width);

    scroll(WM_HSCROLL, SB_THUMBPOSITION, 100);
    EXPECT_EQ(rowLeft(), -100);
    GetScrollInfo(list, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, 100);
    scroll(WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_GT(rowLeft(), -100);
    EXPECT_LT(rowLeft(), 0);
    scroll(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(rowLeft(), width - 200);
    scroll(WM_HSCROLL, SB_THUMBPOSITION, 5000);  // clamped to the last position
    EXPECT_EQ(rowLeft(), width - 200);
    scroll(WM_HSCROLL, SB_PAGELEFT, 0);
    EXPECT_EQ(rowLeft(), std::min(0, 2 * width - 200));
    scroll(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);

    // An extent narrower than the box, 0 or negative takes the bar away and scrolls back.
    for (const intptr_t extent : {intptr_t{30}, intptr_t{0}, intptr_t{-5}}) {
        SendMessage(list, LB_SETHORIZONTALEXTENT, 200, 0);
        scroll(WM_HSCROLL, SB_RIGHT, 0);
        SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
        EXPECT_FALSE(barShown()) << extent;
        EXPECT_EQ(rowLeft(), 0) << extent;
        EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), extent > 0 ? extent : 0);
    }
}

TEST_F(ControlsTest, AListBoxDrawsItsOwnScrollBarBesideTheRows) {
    TemplateBuilder t = Dialog();
    Make(t);
    // 44 pixels of rows 20 high, and the bar: six rows, two of them shown.
    const HWND list = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED |
                                                           LBS_NOINTEGRALHEIGHT,
                                     10, 10, 60, 50, dialog_, reinterpret_cast<HMENU>(45), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 6; ++i) SendMessage(list, LB_ADDSTRING, 0, 0);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Pump();
    // Each golden row: the colour of its 44 row pixels, then the bar's 16.
    struct Row {
        char rows;
        const char* bar;
    };
    auto expand = [](const std::vector<Row>& golden) {
        std::vector<std::string> out;
        for (const Row& r : golden) out.push_back(std::string(44, r.rows) + r.bar);
        return out;
    };
    // Rows 0 to 2, row 1 selected; the arrows, the thumb of 8 pixels at the top.
    const std::vector<Row> atTop = {
        {'B', "wwwwwwwwwwwwwwwd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.......k.....sd"},
        {'B', "w......kkk....sd"},
        {'B', "w.....kkkkk...sd"},
        {'B', "w....kkkkkkk..sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "wssssssssssssssd"},
        {'B', "dddddddddddddddd"},
        {'B', "wwwwwwwwwwwwwwwd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'G', "w.............sd"},
        {'G', "w.............sd"},
        {'G', "wssssssssssssssd"},
        {'G', "dddddddddddddddd"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "................"},
        {'G', "wwwwwwwwwwwwwwwd"},
        {'G', "w.............sd"},
        {'G', "w.............sd"},
        {'G', "w.............sd"},
        {'G', "w.............sd"},
        {'G', "w.............sd"},
        {'B', "w....kkkkkkk..sd"},
        {'B', "w.....kkkkk...sd"},
        {'B', "w......kkk....sd"},
        {'B', "w.......k.....sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "wssssssssssssssd"},
        {'B', "dddddddddddddddd"},
    };
    EXPECT_EQ(PictureOf(dialog_, list), expand(atTop));
    // Scrolled to the end by the bar's lower arrow: rows 4 and 5, the window
    // colour below them, the thumb at the end of the track.
    for (int i = 0; i < 4; ++i) Click(list, 52, 45);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
    Pump();
    const std::vector<Row> atEnd = {
        {'B', "wwwwwwwwwwwwwwwd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.......k.....sd"},
        {'B', "w......kkk....sd"},
        {'B', "w.....kkkkk...sd"},
        {'B', "w....kkkkkkk..sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "wssssssssssssssd"},
        {'B', "dddddddddddddddd"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "................"},
        {'B', "wwwwwwwwwwwwwwwd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "wssssssssssssssd"},
        {'B', "dddddddddddddddd"},
        {'B', "wwwwwwwwwwwwwwwd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'B', "w.............sd"},
        {'w', "w....kkkkkkk..sd"},
        {'w', "w.....kkkkk...sd"},
        {'w', "w......kkk....sd"},
        {'w', "w.......k.....sd"},
        {'w', "w.............sd"},
        {'w', "w.............sd"},
        {'w', "w.............sd"},
        {'w', "w.............sd"},
        {'w', "wssssssssssssssd"},
        {'w', "dddddddddddddddd"},
    };
    EXPECT_EQ(PictureOf(dialog_, list), expand(atEnd));
}

TEST_F(ControlsTest, ADroppedListScrollsByItsOwnBarAndStaysOpen) {
    TemplateBuilder t = Dialog();
    t.Item(kCtlCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 5, 5, 80, 50, 50, "");
    Make(t);
    const HWND combo = Item(50);
    for (int i = 0; i < 12; ++i)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
    Click(combo, 10, 5);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND popup = nullptr;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        char name[16];
        GetClassName(top, name, sizeof name);
        if (std::string(name) == "ComboLBox" && IsWindowVisible(top)) popup = top;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(GetWindowLongPtr(popup, GWL_STYLE) & WS_VSCROLL);  // more rows than fit
    RECT w{};
    GetWindowRect(popup, &w);
    // Two presses on the bar's lower arrow: two rows down, the list still open and holding the pointer.
    Click(popup, w.right - w.left - 8, w.bottom - w.top - 5);
    Click(popup, w.right - w.left - 8, w.bottom - w.top - 5);
    EXPECT_EQ(SendMessage(popup, LB_GETTOPINDEX, 0, 0), 2);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetCapture(), popup);
    // The first row shown now is row 2; a click on it picks it.
    Click(popup, 10, 5);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Text(combo), "row 2");
}
