/*
 * Checks that RegisterWindowMessage gives one number per name, whatever the case of its letters
 * and whichever thread asks, and that it answers 0 for an empty or null name.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ui/registered_messages.h"

TEST(RegisterWindowMessage, SameNameSameNumber) {
    const UINT a = RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
    // Registered messages live in 0xC000 to 0xFFFF, apart from the WM_USER and WM_APP ranges.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("wm_displaychange_no_topmost"), a);
    EXPECT_EQ(RegisterWindowMessage("WM_DisplayChange_No_TopMost"), a);

    const UINT b = RegisterWindowMessage("MyListBox.QueryDrop");
    const UINT c = RegisterWindowMessage("MyListBox.DoDrop");
    EXPECT_NE(b, a);
    EXPECT_NE(c, b);
    EXPECT_GE(b, 0xC000u);

    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(RegisterWindowMessage, ThreadsAgreeOnTheNumbers) {
    constexpr int kThreads = 4;
    const char* names[] = {"CmOpenMessage", "CmCloseMessage", "CmSyncMessage", "CMOPENMESSAGE"};
    std::vector<std::vector<UINT>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread starts at another name, so thread 1 asks for 1, 2, 3, 0 and first
            // registrations can collide. It appends just to its own, already allocated got[t], so
            // no lock is needed.
            for (int i = 0; i < 4; ++i) got[t].push_back(RegisterWindowMessage(names[(i + t) % 4]));
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[t][i], RegisterWindowMessage(names[(i + t) % 4]));
    EXPECT_EQ(RegisterWindowMessage("CmOpenMessage"), RegisterWindowMessage("CMOPENMESSAGE"));
}
