/*
 * Checks the life of single windows: registering classes, creating, reading and subclassing
 * windows, and destroying them. Most checks use a class whose procedure records each message in
 * globals and takes its creation answers from other globals, so a test sets an answer, creates a
 * window and compares the recorded sequence. The globals outlive a test, so the fixture resets the
 * record and the answers before each one. Tests about posted messages and threads use message-only
 * windows made from function objects instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "ui_test_support.h"

namespace {

// What the class procedure below saw, in order.
std::vector<UINT> g_seen;
// Class and window name as WM_CREATE carried them, joined by a slash.
std::string g_createName;
void* g_createParam = nullptr;
// Returned from WM_CREATE; -1 makes the creation fail after both creation messages.
LRESULT g_createAnswer = 0;
// Returned from WM_NCCREATE; FALSE stops the creation before WM_CREATE is sent.
BOOL g_ncCreateAnswer = TRUE;

// Both creation messages are answered here without the default procedure, so the globals alone
// decide whether a creation succeeds.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    g_seen.push_back(msg);
    if (msg == WM_NCCREATE) return g_ncCreateAnswer;
    if (msg == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
        g_createName = std::string(cs->lpszClass) + "/" + cs->lpszName;
        g_createParam = cs->lpCreateParams;
        return g_createAnswer;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

LRESULT AnswerTwo(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_USER ? 2 : 0; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_createAnswer = 0;
        g_ncCreateAnswer = TRUE;
        ASSERT_TRUE(plat::ui::RegisterWindowClass("QzCacheThreadMsgWindow", CS_HREDRAW | CS_VREDRAW,
                                                  RecordingProc));
    }
    // The result is ignored because a test may already have unregistered the class itself.
    void TearDown() override { plat::ui::UnregisterWindowClass("QzCacheThreadMsgWindow"); }

    // HWND_MESSAGE as parent makes a message-only window, so creation records just the two
    // creation messages, with no sizing or showing.
    HWND Create(const char* cls = "QzCacheThreadMsgWindow", HWND parent = HWND_MESSAGE,
                void* param = nullptr) {
        return CreateWindowEx(WS_EX_TOOLWINDOW, cls, "cache", WS_POPUPWINDOW, 0, 0, 0, 0, parent,
                              nullptr, nullptr, param);
    }
};

TEST_F(WindowTest, ClassesAreFoundWithoutCase) {
    // Differs from the fixture's class only in case, so it counts as a duplicate.
    EXPECT_FALSE(plat::ui::RegisterWindowClass("qzcachethreadmsgwindow", 0, Ignore));
    EXPECT_EQ(plat::GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_FALSE(plat::ui::RegisterWindowClass("", 0, Ignore));
    EXPECT_FALSE(plat::ui::RegisterWindowClass("NoProc", 0, nullptr));

    int marker = 0;
    const HWND hwnd = Create("QZCACHETHREADMSGWINDOW", HWND_MESSAGE, &marker);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    // The procedure sees the class name as the caller spelled it, not as it was registered.
    EXPECT_EQ(g_createName, "QZCACHETHREADMSGWINDOW/cache");
    EXPECT_EQ(g_createParam, &marker);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_STYLE), static_cast<LONG>(WS_POPUPWINDOW));
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));

    EXPECT_FALSE(
        plat::ui::UnregisterWindowClass("QzCacheThreadMsgWindow"));  // a window still uses it
    EXPECT_EQ(plat::GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_TRUE(plat::ui::UnregisterWindowClass("qzCacheThreadMsgWindow"));
    // The line before removed the class under yet another spelling, so nothing is left to find.
    EXPECT_FALSE(plat::ui::UnregisterWindowClass("QzCacheThreadMsgWindow"));
    EXPECT_EQ(plat::GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowTest, CreationFailures) {
    EXPECT_EQ(Create("Vfx3dErrorMsgWindow"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(Create("QzCacheThreadMsgWindow", reinterpret_cast<HWND>(static_cast<uintptr_t>(0x12345))),
              nullptr);  // no such parent
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Both creations failed before any message was sent, so the procedure saw nothing.
    EXPECT_TRUE(g_seen.empty());

    g_createAnswer = -1;
    EXPECT_EQ(Create(), nullptr);
    // A window refused in WM_CREATE already exists, so it is taken down with the full pair of
    // destroy messages.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    g_seen.clear();
    g_ncCreateAnswer = FALSE;
    EXPECT_EQ(Create(), nullptr);
    // Refused at WM_NCCREATE, the window gets WM_NCDESTROY but no WM_DESTROY.
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
    EXPECT_TRUE(
        plat::ui::UnregisterWindowClass("QzCacheThreadMsgWindow"));  // nothing was left behind
    ASSERT_TRUE(plat::ui::RegisterWindowClass("QzCacheThreadMsgWindow", 0, RecordingProc));
}

TEST_F(WindowTest, StaleHandlesAreRefusedAndNotSoonReused) {
    std::set<HWND> seen;
    for (int i = 0; i < 2000; ++i) {
        const HWND hwnd = plat::ui::CreateMessageWindow(Ignore);
        ASSERT_NE(hwnd, nullptr);
        // Each window is gone before the next is made, so a handle reused at once would fail the
        // insert on the second round.
        EXPECT_TRUE(seen.insert(hwnd).second) << "handle came back after " << i << " windows";
        ASSERT_TRUE(DestroyWindow(hwnd));
    }
    // Every handle in the set has been destroyed, so the first serves as well as another.
    const HWND stale = *seen.begin();
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(HWND_MESSAGE));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x12345678))));
    EXPECT_FALSE(DestroyWindow(stale));
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // 0 is also a valid old value, so only the last error tells a failure from an empty slot.
    EXPECT_EQ(SetWindowLongPtr(stale, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetWindowThreadProcessId(stale, nullptr), 0u);
}

TEST_F(WindowTest, DestroyDropsOnlyThatWindowsMessages) {
    const HWND doomed = plat::ui::CreateMessageWindow(Ignore);
    const HWND kept = plat::ui::CreateMessageWindow(Ignore);
    ASSERT_TRUE(PostMessage(doomed, WM_USER, 0, 1));
    ASSERT_TRUE(PostMessage(kept, WM_USER, 0, 2));
    // The doomed window's messages stand on both sides of the kept one, so dropping them must
    // leave the middle of the queue intact.
    ASSERT_TRUE(PostMessage(doomed, WM_USER, 0, 3));
    // A message posted to itself while it is being destroyed is dropped too.
    const HWND selfPoster =
        plat::ui::CreateMessageWindow([](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_DESTROY) {
                EXPECT_TRUE(PostMessage(hwnd, WM_USER, 0, 4));
            }
            return 0;
        });
    ASSERT_TRUE(DestroyWindow(doomed));
    ASSERT_TRUE(DestroyWindow(selfPoster));
    MSG m;
    // Of the four messages posted, only the one with lParam 2 may come out.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, kept);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(kept);
}

TEST_F(WindowTest, OnlyTheOwningThreadDestroys) {
    LoopThread loop(Ignore);
    // The LoopThread constructor returns only after the window exists, so its handle can be used
    // at once.
    EXPECT_FALSE(DestroyWindow(loop.Window()));
    EXPECT_EQ(plat::GetLastError(), ERROR_WINDOW_OF_OTHER_THREAD);
    EXPECT_TRUE(IsWindow(loop.Window()));
    // The default answer to WM_CLOSE destroys it on its own thread.
    LoopThread closable(
        [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); });
    // SendMessage returns after the other thread has handled WM_CLOSE, so the window can be
    // checked without waiting.
    SendMessage(closable.Window(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(closable.Window()));
}

TEST_F(WindowTest, UserDataAndSubclassing) {
    const HWND hwnd = Create();
    ASSERT_NE(hwnd, nullptr);
    int owner = 0;
    EXPECT_EQ(SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<intptr_t>(&owner)), 0);
    // GWL_USERDATA and GWLP_USERDATA name the same slot.
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWL_USERDATA), reinterpret_cast<intptr_t>(&owner));
    std::thread([hwnd, &owner] {  // readable from any thread
        EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), reinterpret_cast<intptr_t>(&owner));
    })
        .join();
    EXPECT_EQ(GetWindowLongPtr(hwnd, 12345), 0);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);

    // Setting the procedure returns the one it replaces, which a subclass needs in order to pass
    // messages on.
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(AnswerTwo)));
    EXPECT_EQ(old, RecordingProc);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 2);
    // Calls the old procedure directly while AnswerTwo is still installed, and the record shows
    // that it ran.
    EXPECT_EQ(CallWindowProc(old, hwnd, WM_NULL, 0, 0), 0);
    EXPECT_EQ(g_seen.back(), WM_NULL);
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(old));
    DestroyWindow(hwnd);

    // A window made with a function object reads as having no plain procedure.
    const HWND fnWindow =
        plat::ui::CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 9; });
    EXPECT_EQ(GetWindowLongPtr(fnWindow, GWLP_WNDPROC), 0);
    EXPECT_EQ(SendMessage(fnWindow, WM_USER, 0, 0), 9);
    DestroyWindow(fnWindow);
    // An empty function object is refused at creation, like the null procedure at registration.
    EXPECT_EQ(plat::ui::CreateMessageWindow(plat::ui::WindowProcFn()), nullptr);
}

}  // namespace
