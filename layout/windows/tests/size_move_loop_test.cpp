#include "layout/windows/size_move_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/windows/tests/layout_wnd_test_support.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/hooks.h"
#include "platform/ui/monitors.h"

namespace size_move_loop_test {

using namespace layout;

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

plat::ui::Monitor MonitorAt(RECT area, bool primary = false) {
    plat::ui::Monitor m;
    m.area = m.work = area;
    m.primary = primary;
    return m;
}

// A window that logs the loop's messages and may set its maximum tracking width.
class LoopWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_MOVING: log.push_back("moving " + RectText(*reinterpret_cast<RECT*>(lParam))); break;
            case WM_SIZING:
                log.push_back("sizing " + std::to_string(wParam) + " " + RectText(*reinterpret_cast<RECT*>(lParam)));
                break;
            case WM_ENTERSIZEMOVE: log.push_back("enter"); break;
            case WM_EXITSIZEMOVE: log.push_back("exit"); break;
            case WM_SETCURSOR:
                if (HIWORD(lParam) == WM_MOUSEMOVE && parkedAt.x < 0) GetCursorPos(&parkedAt);
                break;
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
                // The press starts the loop, as a caption or border press does.
                if (startOn != 0) {
                    const WPARAM command = startOn;
                    startOn = 0;
                    DoSizeMove(m_hWnd, command);
                    ran = true;
                    return 0;
                }
                break;
            case WM_GETMINMAXINFO:
                if (maxTrackWidth > 0) reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize.x = maxTrackWidth;
                break;
            default: break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    RECT Rect() const {
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        return r;
    }
    std::vector<std::string> log;
    WPARAM startOn = 0;
    bool ran = false;
    POINT parkedAt{-1, -1};
    int maxTrackWidth = 0;
};

int Count(const std::vector<std::string>& log, const std::string& prefix) {
    int n = 0;
    for (const auto& line : log) n += line.rfind(prefix, 0) == 0;
    return n;
}

// The pixels of the part of a window's client area where the drags run.
std::vector<COLORREF> Pixels(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return pixels;
}

// Watches the loop's messages: the most pixels of the parent found changed
// from its first picture while the loop waited.
struct OutlineWatch {
    static LRESULT Filter(int code, WPARAM wParam, LPARAM lParam) {
        if (code == MSGF_SIZE && active != nullptr) {
            const auto now = Pixels(active->parent);
            int changed = 0;
            for (size_t i = 0; i < now.size() && i < active->before.size(); ++i) changed += now[i] != active->before[i];
            active->mostChanged = std::max(active->mostChanged, changed);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    explicit OutlineWatch(HWND p) : parent(p), before(Pixels(p)) {
        active = this;
        hook = SetWindowsHookEx(WH_MSGFILTER, &Filter, nullptr, plat::ui::CurrentThreadId());
    }
    ~OutlineWatch() {
        UnhookWindowsHookEx(hook);
        active = nullptr;
    }
    static inline OutlineWatch* active = nullptr;
    HWND parent;
    std::vector<COLORREF> before;
    int mostChanged = 0;
    HHOOK hook = nullptr;
};

class SizeMoveLoopTest : public ::testing::Test {
protected:
    SizeMoveLoopTest() {
        plat::ui::SetMonitors({MonitorAt(RECT{0, 0, 1280, 1024}, true),
                               MonitorAt(RECT{1280, 0, 2560, 1024})});
        plat::desktop::ResetInput();
        frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }
    ~SizeMoveLoopTest() override {
        BOOL on = TRUE;
        SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, on, nullptr, 0);
        ClipCursor(nullptr);
        plat::desktop::ResetInput();
        plat::ui::SetMonitors({});
    }
    // A top-level window with a thick frame and caption.
    std::unique_ptr<LoopWnd> TopLevel(RECT r) {
        auto w = std::make_unique<LoopWnd>();
        w->CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, frame.m_hWnd, nullptr);
        return w;
    }
    std::unique_ptr<LoopWnd> Child(RECT r) {
        auto w = std::make_unique<LoopWnd>();
        w->CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, r.left, r.top,
                    r.right - r.left, r.bottom - r.top, frame.m_hWnd, reinterpret_cast<HMENU>(7));
        return w;
    }
    // The pointer goes to `p` and presses there: the window starts the loop
    // with `command` (the input queued before runs inside it).
    static void DragFrom(LoopWnd& w, POINT p, WPARAM command, const std::function<void()>& input) {
        plat::desktop::MouseMove(p.x, p.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        input();
        w.startOn = command;
        MSG m;
        while (!w.ran && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        ASSERT_TRUE(w.ran);
    }
    static void Press(int vk) {
        plat::desktop::Key(vk, true);
        plat::desktop::Key(vk, false);
    }
    CWnd frame;
};

TEST_F(SizeMoveLoopTest, AKeyboardMoveParksOnTheCaptionAndStepsEightPixels) {
    auto w = TopLevel({100, 100, 400, 300});
    ::SetFocus(w->m_hWnd);
    const std::vector<HWND> order = layout_test::ZOrderOf(w->m_hWnd);
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Press(VK_DOWN);
    Press(VK_LEFT);
    Press(VK_UP);
    Press(VK_UP);
    Press(VK_RETURN);
    DoSizeMove(w->m_hWnd, SC_MOVE);
    // Halfway between left + button and right, under the top border.
    const int button = GetSystemMetrics(SM_CXSIZE) + 1;
    EXPECT_EQ(w->parkedAt.x, (100 + button + 400) / 2);
    EXPECT_EQ(w->parkedAt.y, 100 + GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYSIZE) / 2);
    EXPECT_EQ(RectText(w->Rect()), "108,92,408,292");
    ASSERT_EQ(Count(w->log, "moving"), 6);
    EXPECT_EQ(w->log[1], "moving 108,100,408,300");
    EXPECT_EQ(w->log.front(), "enter");
    EXPECT_EQ(w->log.back(), "exit");
    EXPECT_EQ(layout_test::ZOrderOf(w->m_hWnd), order);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SizeMoveLoopTest, EscapeCancelsInBothDragModes) {
    struct Case {
        bool fullDrag;
        int endKey;  // 0: the button goes up
        const char* expected;
    } cases[] = {
        {true, VK_ESCAPE, "50,40,250,140"},
        {false, VK_ESCAPE, "50,40,250,140"},
        {true, 0, "80,60,280,160"},
        {false, 0, "80,60,280,160"},
        {false, VK_RETURN, "80,60,280,160"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fullDrag ? "full" : "outline") + " " + std::to_string(c.endKey));
        SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, c.fullDrag, nullptr, 0);
        auto w = Child({50, 40, 250, 140});
        ::SetFocus(w->m_hWnd);
        OutlineWatch watch(frame.m_hWnd);
        DragFrom(*w, {60, 45}, SC_MOVE | HTCAPTION, [&] {
            plat::desktop::MouseMove(75, 55);
            plat::desktop::MouseMove(90, 65);
            if (c.endKey != 0)
                Press(c.endKey);
            else
                plat::desktop::MouseButton(VK_LBUTTON, false);
        });
        EXPECT_EQ(RectText(w->Rect()), c.expected);
        EXPECT_EQ(Count(w->log, "moving"), 2);
        EXPECT_EQ(w->log[2], "moving 80,60,280,160");  // parent coordinates
        // An outline was drawn while dragging, into the parent, and is gone.
        if (!c.fullDrag) {
            EXPECT_GT(watch.mostChanged, 0);
        }
        EXPECT_EQ(Pixels(frame.m_hWnd), watch.before);
    }
}

TEST_F(SizeMoveLoopTest, APointerAtTheLimitsStopsTheDrag) {
    // A left border cannot pull the window wider than its maximum tracking width.
    auto sized = TopLevel({500, 100, 700, 300});
    sized->maxTrackWidth = 300;
    ::SetFocus(sized->m_hWnd);
    DragFrom(*sized, {500, 200}, SC_SIZE | WMSZ_LEFT, [] {
        plat::desktop::MouseMove(350, 210);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    });
    EXPECT_EQ(RectText(sized->Rect()), "400,100,700,300");
    EXPECT_EQ(sized->log.back(), "exit");
    EXPECT_EQ(sized->log[1], "sizing 1 400,100,700,300");

    // A child stays inside its parent's client area (800 x 600).
    auto child = Child({600, 400, 700, 500});
    ::SetFocus(child->m_hWnd);
    DragFrom(*child, {610, 405}, SC_MOVE | HTCAPTION, [] {
        plat::desktop::MouseMove(1500, 900);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    });
    EXPECT_EQ(RectText(child->Rect()), "789,594,889,694");

    // A top-level window crosses onto the second monitor.
    auto top = TopLevel({1000, 100, 1200, 200});
    ::SetFocus(top->m_hWnd);
    DragFrom(*top, {1010, 110}, SC_MOVE | HTCAPTION, [] {
        plat::desktop::MouseMove(1610, 210);
        plat::desktop::MouseButton(VK_LBUTTON, false);
    });
    EXPECT_EQ(RectText(top->Rect()), "1600,200,1800,300");
}

TEST_F(SizeMoveLoopTest, TheLoopEndsAtOnceOrWhenTheQueueQuits) {
    auto w = TopLevel({100, 100, 300, 200});
    ::ShowWindow(w->m_hWnd, SW_MAXIMIZE);
    const RECT maximised = w->Rect();
    w->log.clear();
    DoSizeMove(w->m_hWnd, SC_MOVE);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(RectText(w->Rect()), RectText(maximised));

    auto hidden = TopLevel({100, 100, 300, 200});
    ::ShowWindow(hidden->m_hWnd, SW_HIDE);
    hidden->log.clear();
    DoSizeMove(hidden->m_hWnd, SC_SIZE);
    EXPECT_TRUE(hidden->log.empty());

    // WM_QUIT ends the drag and stays in the queue for the outer loop.
    auto quits = TopLevel({100, 100, 300, 200});
    ::SetFocus(quits->m_hWnd);
    DragFrom(*quits, {110, 110}, SC_MOVE | HTCAPTION, [] { PostQuitMessage(5); });
    EXPECT_EQ(quits->log.back(), "exit");
    EXPECT_EQ(GetCapture(), nullptr);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 5u);
}

}  // namespace size_move_loop_test
