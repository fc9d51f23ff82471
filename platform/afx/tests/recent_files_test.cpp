/*
 * Tests the recent file list in two halves. The first covers the order, the size limit and a round
 * trip through a profile file belonging to a CWinApp. The second covers shortened display names
 * and how the list fills a menu in place of a placeholder item.
 */
#include "platform/afx/recent_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/afx/app.h"

namespace {

// GetSize counts slots, not files, so a list with free slots yields empty strings at its end.
std::vector<std::string> NamesOf(const CRecentFileList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i].str());
    return out;
}

}  // namespace

TEST(AfxRecentFiles, NewestFirstMovedUpCappedAndKeptInTheProfile) {
    CWinApp app("recent");
    // The process id keeps test runs that share a temp directory from using the same file.
    const std::string ini = testing::TempDir() + "afx_recent_" + std::to_string(getpid()) + ".ini";
    app.m_pszProfileName = ini.c_str();
    CRecentFileList list(57616, "Recent File List", "File%d", 3);
    // After four adds the three slots hold d, c, b and a has dropped out. The empty name is
    // ignored, and adding b again moves it up, giving b, d, c.
    for (const char* p : {"/a.vcp", "/b.vcp", "/c.vcp", "/d.vcp", "", "/b.vcp"}) list.Add(p);
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"/b.vcp", "/d.vcp", "/c.vcp"}));
    list.Remove(1);
    list.Remove(7);  // outside: nothing
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"/b.vcp", "/c.vcp", ""}));
    list.WriteList();
    CRecentFileList again(57616, "Recent File List", "File%d", 3);
    again.ReadList();
    EXPECT_EQ(NamesOf(again), NamesOf(list));
    EXPECT_EQ(app.GetProfileString("Recent File List", "File3", "gone"), "gone");  // empty slots leave no entry
    std::remove(ini.c_str());
}

TEST(AfxRecentFiles, DisplayNamesAndTheMenu) {
    // The last argument limits display names to 32 characters. The 31 of the Tom & Jerry path fit;
    // the holiday path is cut to 26, because keeping "summer/" as well would make 33.
    CRecentFileList list(57616, "Recent File List", "File%d", 4, 32);
    list.Add(std::string(40, 'n').append(".vcp").c_str());
    list.Add("/media/user/projects/2026/summer/holiday/final/cut.vcp");
    list.Add("/home/ann/clips/Tom & Jerry.vcp");
    CString name;
    struct Case {
        int index;
        const char* folder;
        const char* shown;
    } const cases[] = {
        {0, nullptr, "/home/ann/clips/Tom & Jerry.vcp"},
        {0, "/home/ann", "clips/Tom & Jerry.vcp"},
        {1, nullptr, "/.../holiday/final/cut.vcp"},
        {2, nullptr, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.vcp"},  // the name alone, however long
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list.GetDisplayName(name, c.index, c.folder)) << c.index;
        EXPECT_EQ(name, c.shown) << c.index;
    }
    // Slot 3 exists in this list of four but holds no file.
    EXPECT_FALSE(list.GetDisplayName(name, 3));

    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, 57616, "Recent File");
    ::AppendMenu(popup, MF_STRING, 57665, "E&xit");
    CCmdUI ui;
    ui.m_hMenu = popup;
    ui.m_nIndex = 0;
    ui.m_nID = 57616;
    // The placeholder gives way to three files with consecutive ids from 57616, which with Exit
    // makes four items.
    list.UpdateMenu(&ui);
    ASSERT_EQ(::GetMenuItemCount(popup), 4);
    char text[80];
    ::GetMenuString(popup, 0, text, sizeof text, MF_BYPOSITION);
    // The ampersand in the file name is doubled so the menu shows it instead of underlining the
    // next character; the single one marks the digit as the access key.
    EXPECT_STREQ(text, "&1 /home/ann/clips/Tom && Jerry.vcp");
    EXPECT_EQ(::GetMenuItemID(popup, 1), 57617u);
    EXPECT_EQ(::GetMenuItemID(popup, 3), 57665u);
    CRecentFileList empty(57616, "Recent File List", "File%d", 4);
    // With no files the three entries shrink back to one greyed item under the first id, followed
    // by Exit.
    empty.UpdateMenu(&ui);
    EXPECT_EQ(::GetMenuItemCount(popup), 2);
    EXPECT_TRUE(::GetMenuState(popup, 57616, MF_BYCOMMAND) & MF_GRAYED);
    ::DestroyMenu(popup);
}
