// The program's recent-file list over the real settings file: what a read
// takes (existing movie projects only, each once, never cut), what exit
// writes back, the size limits, which files enter, and the File menu.
#include "app/documents/recent_movies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/application_profile.h"
#include "core/config/tests/config_manager_test_support.h"
#include "platform/afx/app.h"
#include "platform/afx/menu.h"

namespace recent_movies_test {

class RecentMovies : public config_test::ConfigEnvironment {
protected:
    RecentMovies() {
        dir.Folder("movies");
        dir.Folder("movies/Folder.MVP");
    }
    ~RecentMovies() override { delete app.m_pRecentFileList, app.m_pRecentFileList = nullptr; }
    std::string Movie(const std::string& name) const { return dir.Write("movies/" + name, "movie"); }
    void Entry(int n, const std::string& path) {
        ASSERT_TRUE(ApplicationProfile().WriteIniText(kRecentFileSection, "File" + std::to_string(n), path, nullptr));
    }
    std::vector<std::string> Section() {
        std::vector<std::string> out;
        for (const std::string& key : ApplicationProfile().GetIniSection(kRecentFileSection))
            out.push_back(key + "=" + ApplicationProfile().GetIniText(kRecentFileSection, key, ""));
        return out;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        GetRecentFileNames(&names);
        return names;
    }

    config_test::OwnConfigManager config;
    CWinApp app{"recent"};
};

TEST_F(RecentMovies, AReadTakesOnlyExistingMovieProjectsOnceAndExitWritesThemBack) {
    const std::string kept = Movie("Holiday.MVP");
    const std::string lower = Movie("trip.mvp");
    const std::string other = Movie("Party.ZUZ");
    std::string deep = "movies/" + std::string(200, 'd');
    dir.Folder(deep);
    const std::string overlong = Movie(std::string(200, 'd') + "/" + std::string(60, 'n') + ".MVP");
    ASSERT_GT(overlong.size(), kRecentFileMaxPath);
    Entry(1, dir.Path("movies/Folder.MVP"));    // a folder
    Entry(2, kept);
    Entry(3, dir.Path("movies/Missing.MVP"));   // no such file
    Entry(4, other);                            // not a movie project
    Entry(5, kept);                             // twice
    Entry(6, overlong);                         // longer than a path may be
    Entry(7, lower);
    Entry(8, kept + "\t");                      // a control character
    ASSERT_NE(CreateRecentFileList(8, &ApplicationProfile()), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{kept, lower}));

    // The trip's file goes before exit: it is not written back.
    std::remove(lower.c_str());
    GetRecentFileList()->WriteList();
    EXPECT_EQ(Section(), std::vector<std::string>{"File1=" + kept});
}

TEST_F(RecentMovies, TheSizeComesFromTheSettingCappedAtSixteenAndOnlyMovieProjectsEnter) {
    EXPECT_EQ(CreateRecentFileList(0, &ApplicationProfile()), nullptr);
    EXPECT_EQ(app.m_pRecentFileList, nullptr);
    AddToRecentFileList(Movie("NoList.MVP"));  // no list: nothing, no failure
    CQZCRecentFileList* list = CreateRecentFileList(40, &ApplicationProfile());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSize(), 16);

    AddToRecentFileList(Movie("Clip.ZUZ"));
    EXPECT_TRUE(Names().empty());
    const std::string lower = Movie("small.mvp");
    AddToRecentFileList(lower);
    AddToRecentFileList(dir.Path("movies/Gone.MVP"));  // a movie project that is not there
    EXPECT_EQ(Names(), std::vector<std::string>{lower});
    for (int i = 0; i < 20; ++i) AddToRecentFileList(Movie("m" + std::to_string(i) + ".MVP"));
    EXPECT_EQ(Names().size(), 16u);
    EXPECT_EQ(Names().front(), dir.Path("movies/m19.MVP"));
}

// The File menu of the tests: New, a separator, the recent items, a separator, Exit.
HMENU FileMenu() {
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, ID_FILE_MRU_FILE1, "Recent file");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, ID_APP_EXIT, "E&xit");
    return menu;
}

std::string ItemText(HMENU menu, int position) {
    char text[256] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(RecentMovies, TheMenuShowsTheEntriesWithoutNumbersAndAnEmptyListLeavesOneSeparator) {
    CQZCRecentFileList* list = CreateRecentFileList(4, &ApplicationProfile());
    ASSERT_NE(list, nullptr);
    const std::string amp = Movie("Rock & Roll.MVP");
    const std::string plain = Movie("Plain.MVP");
    list->Add(plain.c_str());
    list->Add(amp.c_str());
    CMDIFrameWnd frame;  // the route of the menu's update requests ends at the application
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));

    HMENU menu = FileMenu();
    AfxUpdateMenuItems(menu, &frame, true);
    ASSERT_EQ(::GetMenuItemCount(menu), 6);
    EXPECT_EQ(::GetMenuItemID(menu, 2), ID_FILE_MRU_FILE1);
    EXPECT_EQ(::GetMenuItemID(menu, 3), ID_FILE_MRU_FILE1 + 1);
    EXPECT_NE(ItemText(menu, 2).find("Rock && Roll.MVP"), std::string::npos);
    EXPECT_EQ(ItemText(menu, 2).rfind("&1", 0), std::string::npos);  // no number prefix
    EXPECT_EQ(list->OriginalItemText(), "Recent file");
    EXPECT_EQ(::GetMenuItemID(menu, 5), ID_APP_EXIT);
    ::DestroyMenu(menu);

    // Nothing to show: the items go, and the two separators become one.
    list->Remove(0);
    list->Remove(0);
    menu = FileMenu();
    AfxUpdateMenuItems(menu, &frame, true);
    ASSERT_EQ(::GetMenuItemCount(menu), 3);
    EXPECT_EQ(::GetMenuItemID(menu, 0), ID_FILE_NEW);
    EXPECT_EQ(::GetMenuItemID(menu, 2), ID_APP_EXIT);
    ::DestroyMenu(menu);

    // The recent items in a sub-menu: an empty list takes the sub-menu out.
    menu = ::CreatePopupMenu();
    HMENU recent = ::CreatePopupMenu();
    ::AppendMenu(recent, MF_STRING, ID_FILE_MRU_FILE1, "Recent file");
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent movies");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, ID_APP_EXIT, "E&xit");
    CCmdUI state;
    state.m_hMenu = menu;
    state.m_nID = ID_FILE_MRU_FILE1;
    list->UpdateMenu(&state);
    EXPECT_EQ(::GetMenuItemCount(menu), 3);
    EXPECT_EQ(::GetMenuItemID(menu, 2), ID_APP_EXIT);
    ::DestroyMenu(menu);
    frame.DestroyWindow();
}

}  // namespace recent_movies_test
