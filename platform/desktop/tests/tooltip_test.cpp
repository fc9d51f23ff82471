#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/message_queue.h"

namespace {

std::vector<std::string> g_tipLog;
HWND g_tipWindow = nullptr;  // the tooltip the owner relays its mouse messages to
const char* g_tipText = "Save the project";
UINT g_tipNumber = 0;  // when set, TTN_NEEDTEXT answers this string resource number
const HINSTANCE kTipModule = reinterpret_cast<HINSTANCE>(0x7000);

std::string TipStrings(HINSTANCE module, UINT id) {
    return module == kTipModule && id == 7 ? "Save the project" : "";
}

LRESULT TipOwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && g_tipWindow) {
        MSG m{hwnd, msg, w, l, 0, {}};
        SendMessage(g_tipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (msg == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (header->code == TTN_NEEDTEXT) {
            g_tipLog.push_back("need " + std::to_string(header->idFrom == w));
            auto* info = reinterpret_cast<NMTTDISPINFO*>(l);
            std::snprintf(info->szText, 80, "%s", g_tipText);
            if (g_tipNumber) {
                info->lpszText = const_cast<char*>(MAKEINTRESOURCE(g_tipNumber));
                info->hinst = kTipModule;
            }
        } else if (header->code == TTN_SHOW) {
            g_tipLog.push_back("show");
        } else if (header->code == TTN_POP) {
            g_tipLog.push_back("pop");
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

LRESULT TipToolProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return DefWindowProc(hwnd, msg, w, l);
}

class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_tipLog.clear();
        g_tipText = "Save the project";
        g_tipNumber = 0;
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        plat::ui::RegisterWindowClass("TipOwner", 0, TipOwnerProc);
        plat::ui::RegisterWindowClass("TipTool", 0, TipToolProc);
        owner_ = CreateWindowEx(0, "TipOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
        button_ = CreateWindowEx(0, "TipTool", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, owner_,
                                 reinterpret_cast<HMENU>(5), nullptr, nullptr);
        tip_ = CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, owner_,
                              nullptr, nullptr, nullptr);
        // The child is a window tool watched by subclassing; a corner of the
        // owner a rectangle tool fed by relaying.
        TOOLINFO window{sizeof(TOOLINFO),
                        TTF_IDISHWND | TTF_SUBCLASS,
                        owner_,
                        reinterpret_cast<UINT_PTR>(button_),
                        {},
                        nullptr,
                        LPSTR_TEXTCALLBACK,
                        0};
        TOOLINFO corner{sizeof(TOOLINFO),   0, owner_, 9, {200, 100, 300, 200}, nullptr,
                        LPSTR_TEXTCALLBACK, 0};
        EXPECT_TRUE(SendMessage(tip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&window)));
        EXPECT_TRUE(SendMessage(tip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&corner)));
        g_tipWindow = tip_;
        Pump();
    }
    void TearDown() override {
        g_tipWindow = nullptr;
        DestroyWindow(owner_);
        plat::ui::UnregisterWindowClass("TipOwner");
        plat::ui::UnregisterWindowClass("TipTool");
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        plat::desktop::SetStringResourceLoader(nullptr);
    }
    static void Pump() {
        MSG m;
        for (int n = 0; n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    static void Wait(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
    }
    static void MoveTo(int x, int y) {
        plat::desktop::MouseMove(x, y);
        Pump();
    }
    HWND owner_ = nullptr, button_ = nullptr, tip_ = nullptr;
};

TEST_F(TooltipTest, ShowsAfterTheDelayAndHidesOnLeave) {
    EXPECT_EQ(SendMessage(tip_, TTM_GETTOOLCOUNT, 0, 0), 2);
    MoveTo(20, 20);
    Wait(GetDoubleClickTime() - 1);
    EXPECT_FALSE(IsWindowVisible(tip_));
    Wait(1);
    ASSERT_TRUE(IsWindowVisible(tip_));
    EXPECT_EQ(g_tipLog, (std::vector<std::string>{"need 1", "show"}));
    // Below the pointer, in the tooltip colours, wide enough for its text.
    RECT r{};
    GetWindowRect(tip_, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_GT(r.top, 20);
    EXPECT_GT(r.right - r.left, 40);
    HDC dc = GetDC(tip_);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(GetPixel(dc, 2, 1), GetSysColor(COLOR_INFOBK));
    ReleaseDC(tip_, dc);

    // From one tool to the next while the tip shows: the reshow delay only.
    MoveTo(250, 150);
    EXPECT_FALSE(IsWindowVisible(tip_));
    Wait(GetDoubleClickTime() / 5);
    EXPECT_TRUE(IsWindowVisible(tip_));
    MoveTo(20, 20);
    Wait(GetDoubleClickTime() / 5);
    EXPECT_TRUE(IsWindowVisible(tip_));

    // Leaving the tool puts it away.
    MoveTo(150, 150);
    Wait(100);
    EXPECT_FALSE(IsWindowVisible(tip_));
    EXPECT_EQ(g_tipLog.back(), "pop");

    // A press puts it away too, and so does the pop-up delay.
    MoveTo(30, 20);
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(tip_));
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip_));
    MoveTo(150, 150);
    MoveTo(30, 20);
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(tip_));
    Wait(GetDoubleClickTime() * 10);
    EXPECT_FALSE(IsWindowVisible(tip_));
}

TEST_F(TooltipTest, RectangleToolsAnEmptyTextAndDeactivation) {
    // A relayed rectangle tool: shown after the delay.
    MoveTo(250, 150);
    Wait(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip_));
    // An empty text shows nothing.
    g_tipText = "";
    MoveTo(150, 150);
    g_tipLog.clear();
    MoveTo(20, 20);
    Wait(GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(tip_));
    EXPECT_EQ(g_tipLog, (std::vector<std::string>{"need 1"}));
    // Switched off, the tooltip asks for nothing.
    g_tipText = "Open";
    g_tipLog.clear();
    SendMessage(tip_, TTM_ACTIVATE, FALSE, 0);
    MoveTo(150, 150);
    MoveTo(20, 20);
    Wait(GetDoubleClickTime());
    EXPECT_TRUE(g_tipLog.empty());
    // A tooltip going first gives the tool window its own procedure back.
    DestroyWindow(tip_);
    g_tipWindow = nullptr;
    EXPECT_EQ(GetWindowLongPtr(button_, GWLP_WNDPROC), reinterpret_cast<intptr_t>(TipToolProc));
}

TEST_F(TooltipTest, TextsGivenAsStringNumbersComeFromTheResources) {
    auto tipWidth = [&] {
        MoveTo(150, 150);
        Wait(100);
        MoveTo(20, 20);
        Wait(GetDoubleClickTime());
        RECT r{};
        GetWindowRect(tip_, &r);
        return IsWindowVisible(tip_) ? r.right - r.left : 0;
    };
    const int literal = tipWidth();
    ASSERT_GT(literal, 0);
    // Without a loader a number names nothing; with one, its string in the
    // module the owner gave, laid out as the literal text was.
    g_tipNumber = 7;
    EXPECT_EQ(tipWidth(), 0);
    plat::desktop::SetStringResourceLoader(TipStrings);
    EXPECT_EQ(tipWidth(), literal);
    g_tipNumber = 8;
    EXPECT_EQ(tipWidth(), 0);
    // A tool added with a number for its text.
    TOOLINFO numbered{sizeof(TOOLINFO), 0, owner_, 11, {0, 100, 100, 200}, kTipModule,
                      const_cast<char*>(MAKEINTRESOURCE(7)), 0};
    ASSERT_TRUE(SendMessage(tip_, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&numbered)));
    MoveTo(150, 150);
    MoveTo(50, 150);
    Wait(GetDoubleClickTime());
    ASSERT_TRUE(IsWindowVisible(tip_));
    RECT r{};
    GetWindowRect(tip_, &r);
    EXPECT_EQ(r.right - r.left, literal);
}

}  // namespace
