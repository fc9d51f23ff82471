// The Window menu of the main frame lists the shown movies: the frame's
// menu opened over a model of arrangements, closed with Escape.
#include "app/frame/main_frame_menus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/tests/frame_test_support.h"
#include "gui/Spindo/main_menu_bar.h"
#include "gui/Spindo/tq_menu.h"
#include "platform/desktop/input.h"

namespace {

class BarHost final : public IMainMenuBarHost {
public:
    explicit BarHost(CWnd& frame) : frame_(frame) {}
    HWND MainFrameWindow() override { return frame_.m_hWnd; }
    void OpenMenuOfButton(uint32_t) override {}

private:
    CWnd& frame_;
};

class MainFrameMenus : public frame_test::ModelRoot {
protected:
    const MainFramePopupRecord& OpenWindowMenu() {
        CMDIFrameWnd& frame = MakeFrame();
        BarHost host(frame);
        CMainMenuBar bar(&host);
        plat::desktop::Key(VK_ESCAPE, true);
        plat::desktop::Key(VK_ESCAPE, false);
        EXPECT_TRUE(ShowMainFramePopupMenu(bar, &frame, kWindowMenu, RECT{10, 10, 60, 30}, false));
        return LastMainFramePopup();
    }
};

TEST_F(MainFrameMenus, TheWindowMenuListsNineShownMoviesByNameAndMoreWindows) {
    // Twelve shown, given out of order, and one that is not shown.
    for (int n : {7, 3, 12, 1, 9, 5, 11, 2, 8, 4, 10, 6}) {
        char name[32];
        std::snprintf(name, sizeof name, "Movie %02d.mvd", n);
        Arrangement(name, SomeView(static_cast<size_t>(n)));
    }
    Arrangement("Hidden.mvd", nullptr);
    const MainFramePopupRecord& shown = OpenWindowMenu();
    const std::vector<UINT> ids{57650, 57651, 0, 32854, 32855, 32856, 32857, 32858,
                                32859, 32860, 32861, 32862, 34546};
    EXPECT_EQ(shown.ids, ids);
    ASSERT_EQ(shown.texts.size(), ids.size());
    EXPECT_EQ(shown.texts[3], "Movie 01");
    EXPECT_EQ(shown.texts[11], "Movie 09");
    EXPECT_EQ(shown.texts[12], "More windows...");
}

TEST_F(MainFrameMenus, WithoutAShownMovieTheWindowMenuEndsWithoutASeparator) {
    Arrangement("Hidden.mvd", nullptr);
    EXPECT_EQ(OpenWindowMenu().ids, (std::vector<UINT>{57650, 57651}));
}

TEST(MainFrameMenuTexts, MovieNamesLoseTheirExtensionAndCharactersFileNamesCannotHold) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Holiday.mvd", "Holiday"}, {"a.b.mvd", "a.b"}, {"No extension", "No extension"},
        {"What?.mvd", "What"},      {".mvd", ".mvd"},   {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MovieWindowMenuText(c.name), c.text) << c.name;
    EXPECT_EQ(MovieWindowMenuText(nullptr), "");
}

}  // namespace

namespace {

std::vector<std::string> Entries(TQ_Menu& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        char text[128] = {};
        const HMENU sub = ::GetSubMenu(menu.m_hMenu, i);
        const uintptr_t id = sub != nullptr ? reinterpret_cast<uintptr_t>(sub) : menu.GetMenuItemID(i);
        menu.GetItemText(id, text, sizeof text, MF_BYCOMMAND);
        texts.emplace_back(text);
    }
    return texts;
}

TEST(MainFrameServicesMenu, OnlineEntriesGoUnlessTheInstallationAllowsThem) {
    {
        TQ_Menu menu;
        menu.LoadFromResource(7401, kTQMenuDefaultStyle);
        ApplyServicesSecurity(menu, MenuWebSettings{});
        EXPECT_EQ(Entries(menu), (std::vector<std::string>{"New", "Community", "Exit"}));
    }
    {
        TQ_Menu menu;
        menu.LoadFromResource(7401, kTQMenuDefaultStyle);
        ApplyServicesSecurity(menu, MenuWebSettings{"on", "Friends"});
        EXPECT_EQ(Entries(menu), (std::vector<std::string>{"New", "Secure services", "Friends", "Exit"}));
    }
}

}  // namespace
