// A frame keeps the mini frames that follow it (MFS_SYNCACTIVE) drawn in
// step with itself while the activation moves among them.
#include <gtest/gtest.h>

#include <functional>

#include "platform/afx/control_views.h"

namespace float_status_test {

constexpr DWORD kMini = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

TEST(AfxFloatStatus, MiniFramesFollowTheirFrameAndTheFrameStaysActiveWhileOneOfThemIs) {
    CFrameWnd frame, stranger;
    CMiniFrameWnd first, second, loner;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(first.CreateEx(0, nullptr, "first", kMini | MFS_SYNCACTIVE, 20, 20, 150, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(second.CreateEx(0, nullptr, "second", kMini | MFS_SYNCACTIVE, 200, 20, 150, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(loner.CreateEx(0, nullptr, "loner", kMini, 380, 20, 150, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(stranger.CreateEx(0, nullptr, "stranger", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200, 100, nullptr,
                                  nullptr));
    EXPECT_EQ(first.SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE), TRUE);
    EXPECT_EQ(loner.SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE), FALSE);
    EXPECT_EQ(frame.SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE), FALSE) << "a frame does not follow anybody";

    auto drawn = [](const CWnd& w) { return plat::ui::IsFrameDrawnActive(w.m_hWnd) ? '1' : '0'; };
    auto state = [&] {
        return std::string{drawn(frame), drawn(first), drawn(second), drawn(loner), drawn(stranger)};
    };
    struct Case {
        const char* what;
        CWnd* activate;
        const char* drawnActive;  // frame, first, second, loner, stranger
        bool frameStays;
    };
    const Case cases[] = {
        {"the frame", &frame, "11100", true},
        {"a following mini frame", &first, "11100", true},
        {"from one to the other", &second, "11100", true},
        {"an unrelated window", &stranger, "00001", false},
        {"back through a mini frame", &first, "11100", true},
        {"a mini frame that does not follow", &loner, "00010", false},
        {"the frame again", &frame, "11100", true},
    };
    for (const Case& c : cases) {
        ::SetActiveWindow(c.activate->m_hWnd);
        EXPECT_EQ(::GetActiveWindow(), c.activate->m_hWnd) << c.what;
        EXPECT_EQ(state(), c.drawnActive) << c.what;
        EXPECT_EQ((frame.m_nFlags & WF_STAYACTIVE) != 0, c.frameStays) << c.what;
    }

    // Disabled and enabled with the frame (a modal loop's doing).
    frame.EnableWindow(FALSE);
    EXPECT_FALSE(first.IsWindowEnabled());
    EXPECT_FALSE(second.IsWindowEnabled());
    frame.EnableWindow(TRUE);
    EXPECT_TRUE(first.IsWindowEnabled());
    EXPECT_TRUE(loner.IsWindowEnabled());

    for (CWnd* w : std::initializer_list<CWnd*>{&loner, &second, &first, &stranger, &frame}) w->DestroyWindow();
    ::SetActiveWindow(nullptr);
}

}  // namespace float_status_test
