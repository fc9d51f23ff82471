// The "RichEdit20A" window as a user meets it: scripted presses and drags on
// the headless screen, typed characters, scroll codes, and what the parent
// hears under the event mask.
#include "platform/desktop/common_controls/richedit_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/module/built_in_modules.h"
#include "platform/ui/message_queue.h"

namespace {

std::vector<std::string> g_reLog;
UINT g_reDestroyOn = 0;  // a code on which the parent destroys the rich edit

LRESULT RichEditHostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_COMMAND && l) {
        const auto from = reinterpret_cast<HWND>(l);
        const WORD code = HIWORD(w);
        std::string entry = code == EN_UPDATE ? "update" : code == EN_CHANGE ? "change" : std::to_string(code);
        if (code == EN_UPDATE) {
            // The bar already holds the new lines when the parent hears of them.
            SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
            GetScrollInfo(from, SB_VERT, &si);
            entry += " " + std::to_string(si.nMax);
        }
        g_reLog.push_back(entry);
        if (g_reDestroyOn == code) DestroyWindow(from);
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const auto* h = reinterpret_cast<const NMHDR*>(l);
        if (h->code == EN_REQUESTRESIZE) {
            const auto* rr = reinterpret_cast<const REQRESIZE*>(l);
            g_reLog.push_back("resize " + std::to_string(rr->rc.right - rr->rc.left) + " " +
                              std::to_string(rr->rc.bottom - rr->rc.top));
            if (g_reDestroyOn == EN_REQUESTRESIZE) DestroyWindow(h->hwndFrom);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

class RichEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reLog.clear();
        g_reDestroyOn = 0;
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        plat::ui::RegisterWindowClass("RichEditHost", 0, RichEditHostProc, 0);
        host_ = CreateWindowEx(0, "RichEditHost", "", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(host_)) DestroyWindow(host_);
        plat::ui::UnregisterWindowClass("RichEditHost");
        plat::SetBuiltInAbsent("riched20.dll", "", false);
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    HWND Make(DWORD style, int height = 60) {
        const HWND edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, height,
                                         host_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
        EXPECT_NE(edit, nullptr);
        Pump();
        return edit;
    }
    static void Pump() {
        MSG m;
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    static void MoveTo(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        plat::desktop::MouseMove(p.x, p.y);
        Pump();
    }
    static void Button(bool down) {
        plat::desktop::MouseButton(VK_LBUTTON, down);
        Pump();
        if (!down) plat::clock::Advance(1000);  // no double click with the next press
    }
    static plat::richtext::CHARRANGE Selection(HWND edit) {
        plat::richtext::CHARRANGE r{-1, -1};
        SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static void Type(HWND edit, const std::string& text) {
        for (const char c : text) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    HWND host_ = nullptr;
};

TEST_F(RichEditWindowTest, DraggingSelectsWithTheCaptureHeld) {
    const HWND edit = Make(0x0004);  // ES_MULTILINE
    SetWindowText(edit, "hello world\rsecond line");
    // A press before the first character puts the caret there.
    MoveTo(edit, 1, 5);
    Button(true);
    EXPECT_EQ(GetCapture(), edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit).cpMin, 0);
    EXPECT_EQ(Selection(edit).cpMax, 0);
    // Dragging past the first line's end stops before its break.
    for (int x = 20; x <= 190; x += 30) MoveTo(edit, x, 5);
    EXPECT_EQ(Selection(edit).cpMin, 0);
    EXPECT_EQ(Selection(edit).cpMax, 11);
    Button(false);
    EXPECT_EQ(GetCapture(), nullptr);
    // Moving with the button up selects nothing more.
    MoveTo(edit, 1, 5);
    EXPECT_EQ(Selection(edit).cpMax, 11);

    // From the middle of the word down into the second line and back above the text.
    MoveTo(edit, 40, 5);
    Button(true);
    const LONG middle = Selection(edit).cpMin;
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 11);
    MoveTo(edit, 190, 40);
    EXPECT_EQ(Selection(edit).cpMin, middle);
    EXPECT_EQ(Selection(edit).cpMax, 23);  // the end of the text
    MoveTo(edit, 1, -20);  // above the window: the capture still follows
    EXPECT_EQ(Selection(edit).cpMin, 0);
    EXPECT_EQ(Selection(edit).cpMax, middle);
    Button(false);

    // Shift and a press extend from the selection's start.
    plat::desktop::Key(VK_SHIFT, true);
    MoveTo(edit, 190, 5);
    Button(true);
    Button(false);
    plat::desktop::Key(VK_SHIFT, false);
    EXPECT_EQ(Selection(edit).cpMin, 0);
    EXPECT_EQ(Selection(edit).cpMax, 11);
}

TEST_F(RichEditWindowTest, UpdateAndResizeNotificationsFollowTheEventMask) {
    struct Case {
        DWORD mask;
        std::vector<std::string> typingA;  // typing "a" into an empty box
        bool resizes;
    };
    const Case cases[] = {
        {0, {}, false},
        {ENM_CHANGE, {"change"}, false},
        {ENM_UPDATE, {"update 0"}, false},
        {ENM_UPDATE | ENM_CHANGE, {"update 0", "change"}, false},
        {ENM_REQUESTRESIZE, {}, true},
    };
    for (const Case& c : cases) {
        const HWND edit = Make(0x0004 | WS_VSCROLL);
        SendMessage(edit, EM_SETEVENTMASK, 0, static_cast<LPARAM>(c.mask));
        g_reLog.clear();
        Type(edit, "a");
        if (!c.resizes) {
            EXPECT_EQ(g_reLog, c.typingA) << c.mask;
        } else {
            // The first line's height; the width is the window's.
            ASSERT_EQ(g_reLog.size(), 1u);
            EXPECT_EQ(g_reLog[0].rfind("resize 200 ", 0), 0u) << g_reLog[0];
            const int oneLine = std::stoi(g_reLog[0].substr(11));
            EXPECT_GT(oneLine, 0);
            // Same height: nothing; a second line: twice the height.
            g_reLog.clear();
            Type(edit, "b");
            EXPECT_TRUE(g_reLog.empty());
            Type(edit, "\rc");
            EXPECT_EQ(g_reLog, (std::vector<std::string>{"resize 200 " + std::to_string(2 * oneLine)}));
            // Asked for, it comes even unchanged.
            g_reLog.clear();
            SendMessage(edit, EM_REQUESTRESIZE, 0, 0);
            EXPECT_EQ(g_reLog, (std::vector<std::string>{"resize 200 " + std::to_string(2 * oneLine)}));
        }
        DestroyWindow(edit);
    }

    // EN_UPDATE comes with the bar's new range, for a text set as well.
    const HWND edit = Make(0x0004 | WS_VSCROLL);
    SendMessage(edit, EM_SETEVENTMASK, 0, ENM_UPDATE);
    g_reLog.clear();
    SetWindowText(edit, "1\r2\r3\r4\r5\r6\r7\r8");
    EXPECT_EQ(g_reLog, (std::vector<std::string>{"update 7"}));
}

TEST_F(RichEditWindowTest, ScrollCodesMoveTheLinesAndTheBar) {
    const HWND edit = Make(0x0004 | WS_VSCROLL, 60);
    SetWindowText(edit, "line0\rline1\rline2\rline3\rline4\rline5\rline6\rline7\rline8\rline9");
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(edit, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 9);
    const int page = static_cast<int>(si.nPage);
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 10);
    EXPECT_NE(GetWindowLongPtr(edit, GWL_STYLE) & WS_VSCROLL, 0);

    // A bar of another window sends its codes here too.
    const HWND other = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 250, 10, 15, 60, host_,
                                      reinterpret_cast<HMENU>(8), nullptr, nullptr);
    struct Step {
        WORD code;
        int thumb;
        LONG first;
    };
    const Step steps[] = {
        {SB_LINEDOWN, 0, 1}, {SB_LINEDOWN, 0, 2},       {SB_LINEUP, 0, 1},  {SB_PAGEDOWN, 0, 1 + page},
        {SB_BOTTOM, 0, 10 - page}, {SB_LINEDOWN, 0, 10 - page}, {SB_THUMBPOSITION, 3, 3}, {SB_TOP, 0, 0},
        {SB_THUMBTRACK, 500, 10 - page},
    };
    for (const Step& s : steps) {
        SendMessage(edit, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), reinterpret_cast<LPARAM>(other));
        EXPECT_EQ(SendMessage(edit, 0x00CE, 0, 0), s.first) << s.code;  // EM_GETFIRSTVISIBLELINE
        GetScrollInfo(edit, SB_VERT, &si);
        EXPECT_EQ(si.nPos, s.first) << s.code;
    }
    // The shown lines are the scrolled ones: a press at the top lands on line 3.
    SendMessage(edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    MoveTo(edit, 1, 2);
    Button(true);
    Button(false);
    EXPECT_EQ(Selection(edit).cpMin, 18);  // "line3" starts after three lines of six characters

    // Sideways over a line that does not wrap (in the same place).
    DestroyWindow(edit);
    const HWND wide = Make(0x0004 | WS_HSCROLL, 60);
    SendMessage(wide, EM_SETTARGETDEVICE, 0, 1);  // no wrapping
    SetWindowText(wide, "a line far longer than the two hundred pixels of the window it is shown in");
    GetScrollInfo(wide, SB_HORZ, &si);
    EXPECT_GT(si.nMax, 200);
    EXPECT_NE(GetWindowLongPtr(wide, GWL_STYLE) & WS_HSCROLL, 0);
    SendMessage(wide, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    GetScrollInfo(wide, SB_HORZ, &si);
    EXPECT_GT(si.nPos, 0);
    SendMessage(wide, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    GetScrollInfo(wide, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage));
    // A press at the left edge lands on a character scrolled in from the right.
    MoveTo(wide, 1, 5);
    Button(true);
    Button(false);
    EXPECT_GT(Selection(wide).cpMin, 20);
    SendMessage(wide, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
    GetScrollInfo(wide, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, 0);
}

TEST_F(RichEditWindowTest, TheCaretShowsWhileTheEditHasTheFocus) {
    const HWND edit = Make(0x0004);
    auto pixel = [&](int x, int y) {
        Pump();
        HDC dc = GetDC(edit);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(edit, dc);
        return c;
    };
    SetFocus(edit);
    EXPECT_EQ(pixel(0, 4), RGB(0, 0, 0));
    EXPECT_NE(pixel(3, 4), RGB(0, 0, 0));
    SetFocus(host_);
    EXPECT_NE(pixel(0, 4), RGB(0, 0, 0));
}

TEST_F(RichEditWindowTest, CreationFailsWhileTheModuleIsAbsent) {
    plat::SetBuiltInAbsent("riched20.dll", "", true);
    EXPECT_EQ(CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD, 0, 0, 50, 20, host_, nullptr, nullptr, nullptr),
              nullptr);
    plat::SetBuiltInAbsent("riched20.dll", "", false);
    const HWND edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD, 0, 0, 50, 20, host_, nullptr, nullptr, nullptr);
    EXPECT_NE(edit, nullptr);
}

TEST_F(RichEditWindowTest, AParentDestroyingTheEditInItsNotificationIsSurvived) {
    for (const UINT code : {UINT{EN_UPDATE}, UINT{EN_CHANGE}, EN_REQUESTRESIZE}) {
        const HWND edit = Make(0x0004 | WS_VSCROLL | WS_HSCROLL);
        SendMessage(edit, EM_SETEVENTMASK, 0, ENM_UPDATE | ENM_CHANGE | ENM_REQUESTRESIZE);
        g_reDestroyOn = code;
        Type(edit, "x\ry");
        EXPECT_FALSE(IsWindow(edit)) << code;
        Pump();
    }
}

}  // namespace
