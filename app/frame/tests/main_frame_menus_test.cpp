// The Window menu of the main frame lists the shown movies: the frame's
// menu opened over a model of arrangements, closed with Escape.
#include "app/frame/main_frame_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/main_frame_tools.h"
#include "app/frame/tests/frame_bar_host.h"
#include "app/frame/tests/frame_test_support.h"
#include "app/shell/application_profile.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "gui/Spindo/main_menu_bar.h"
#include "gui/Spindo/tq_menu.h"
#include "platform/desktop/input.h"

namespace {

// Opens the frame's menu of the resource, closed at once with Escape.
const MainFramePopupRecord& OpenMenu(CWnd& frame, uint32_t resource) {
    // Escape is pressed and released before the menu opens, since the call that shows it returns
    // only once it has closed; the waiting key ends it at once. The record of what was shown
    // outlives the bar and its host. It describes the last menu, so callers read it before they
    // open another.
    frame_test::FrameBarHost host(frame);
    CMainMenuBar bar(&host);
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    EXPECT_TRUE(ShowMainFramePopupMenu(bar, &frame, resource, RECT{10, 10, 60, 30}, false));
    return LastMainFramePopup();
}

class MainFrameMenus : public frame_test::ModelRoot {
protected:
    const MainFramePopupRecord& OpenWindowMenu() { return OpenMenu(MakeFrame(), kWindowMenu); }
};

TEST_F(MainFrameMenus, TheWindowMenuListsNineShownMoviesByNameAndMoreWindows) {
    // Twelve shown, given out of order, and one that is not shown.
    for (int n : {7, 3, 12, 1, 9, 5, 11, 2, 8, 4, 10, 6}) {
        char name[32];
        std::snprintf(name, sizeof name, "Movie %02d.mvd", n);
        // The view number only has to make the arrangement count as shown; the menu's order comes
        // from the names.
        Arrangement(name, SomeView(static_cast<size_t>(n)));
    }
    // "Hidden" would sort before "Movie 01", so if it were listed it would take the first place
    // among the movies.
    Arrangement("Hidden.mvd", nullptr);
    const MainFramePopupRecord& shown = OpenWindowMenu();
    // Without a layout manager the workspace block is only its two commands.
    const std::vector<UINT> ids{57650, 57651, 0, 36841, 36842, 36890, 0, 32854, 32855, 32856, 32857, 32858,
                                32859, 32860, 32861, 32862, 34546};
    // A 0 in the list is a separator. Nine movies take 32854 to 32862, and the three left over are
    // reached only through the last item.
    EXPECT_EQ(shown.ids, ids);
    ASSERT_EQ(shown.texts.size(), ids.size());
    // The movies start at index 7, after six commands and separators and the separator of their
    // own block. Index 15 is thus the ninth movie and 16 the item for more.
    EXPECT_EQ(shown.texts[7], "Movie 01");
    EXPECT_EQ(shown.texts[15], "Movie 09");
    EXPECT_EQ(shown.texts[16], "More windows...");
}

TEST_F(MainFrameMenus, WithoutAShownMovieTheWindowMenuEndsWithoutASeparator) {
    Arrangement("Hidden.mvd", nullptr);
    // Not just the movies are missing: the separator that would stand before them goes too, so the
    // menu ends with a command.
    EXPECT_EQ(OpenWindowMenu().ids, (std::vector<UINT>{57650, 57651, 0, 36841, 36842, 36890}));
}

// The disc module's window, as the tools ask whether it shows.
struct DiscMakerShown final : IMainFrameToolServices {
    bool IsDiscMakerWindowVisible() override { return true; }
};

TEST_F(MainFrameMenus, WhileTheDiscMakersWindowShowsTheFileButtonsOwnMenuIsTheDiscMakers) {
    EXPECT_EQ(FixedMenuOfButton(5819), kFileMenu);
    DiscMakerShown shown;
    SetMainFrameToolServices(&shown);
    // The same button gives another menu only because the services now report the disc window as
    // visible; the choice is made at the time of asking.
    EXPECT_EQ(FixedMenuOfButton(5819), kDiscMakerFileMenu);
    EXPECT_EQ(FixedMenuOfButton(5820), kEditMenu);  // the other buttons keep theirs
    // The services object is a local, so it is taken out again. The menu below is opened by its
    // resource and does not need it.
    SetMainFrameToolServices(nullptr);
    // Its items: the disc project's file commands.
    const MainFramePopupRecord& menu = OpenMenu(MakeFrame(), kDiscMakerFileMenu);
    EXPECT_EQ(menu.resource, kDiscMakerFileMenu);
    EXPECT_EQ(menu.ids, (std::vector<UINT>{36790, 36791, 36792, 34411, 0, 57665}));
}

TEST(MainFrameMenuTexts, MovieNamesLoseTheirExtensionAndCharactersFileNamesCannotHold) {
    // Only the last extension is cut, so "a.b.mvd" keeps "a.b". ".mvd" stays whole because cutting
    // it would leave no text, and a null name, checked after the loop, gives an empty one.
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
        // An entry that opens a sub-menu has no command id of its own; it is looked up by the
        // sub-menu's handle instead.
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
        // Default settings remove the "Secure services" entry, while "Community" stays under the
        // name it has in the resource.
        ApplyServicesSecurity(menu, MenuWebSettings{});
        EXPECT_EQ(Entries(menu), (std::vector<std::string>{"New", "Community", "Exit"}));
    }
    {
        // A menu is loaded afresh for this case, because applying the settings changes it in
        // place.
        TQ_Menu menu;
        menu.LoadFromResource(7401, kTQMenuDefaultStyle);
        ApplyServicesSecurity(menu, MenuWebSettings{"on", "Friends"});
        // The second setting gives the community entry its text, and the first lets the secure
        // entry stay.
        EXPECT_EQ(Entries(menu), (std::vector<std::string>{"New", "Secure services", "Friends", "Exit"}));
    }
}

}  // namespace

namespace {

// The entries of a menu, sub-menus in brackets and separators as "-".
std::string Outline(TQ_Menu& menu) {
    std::string text;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (i > 0) text += '|';
        const HMENU sub = ::GetSubMenu(menu.m_hMenu, i);
        // The separator flag is tested only for entries without a sub-menu. For the others the
        // high byte of the state holds the number of items, and a sub-menu of eight would look
        // like a separator.
        if (sub == nullptr && (menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) {
            text += '-';
            continue;
        }
        char item[128] = {};
        const uintptr_t id = sub != nullptr ? reinterpret_cast<uintptr_t>(sub) : menu.GetMenuItemID(i);
        menu.GetItemText(id, item, sizeof item, MF_BYCOMMAND);
        text += item;
        // The sub-menu's handle is matched with the menu objects owned by this one, and the match
        // is outlined in turn. This gives forms such as "Uploads(Upload to|Drafts)".
        if (sub != nullptr)
            for (const auto& own : menu.SubMenus())
                if (own->m_hMenu == sub) text += "(" + Outline(*own) + ")";
    }
    return text;
}

// An online client that answers as told.
struct ScriptedClient final : IOnlineMenuClient {
    // Everything starts as false or empty, so a client left as it is answers like one that is
    // absent.
    bool account = false;
    std::string first, second;
    bool mainService = false, transfer = false, host = false, guest = false, firstMode = false, uploads = false;
    std::vector<OnlineIdentity> identities;
    // Both texts are written even when the answer is false, so the caller must go by the answer.
    bool AccountTexts(std::string* a, std::string* b) override {
        *a = first;
        *b = second;
        return account;
    }
    bool OffersMainService() override { return mainService; }
    bool HasScreenTransfer() override { return transfer; }
    bool ScreenTransferHostAvailable() override { return host; }
    bool ScreenTransferGuestAvailable() override { return guest; }
    bool AvailableInFirstMode() override { return firstMode; }
    bool ReadUploadDestinations() override { return uploads; }
    std::vector<OnlineIdentity> Identities() override { return identities; }
};

TEST(MainFrameServicesMenu, TheOnlineClientDecidesWhichOfItsEntriesStay) {
    // Builds a client from the defaults and lets each row of the table change just the answers it
    // is about.
    const auto client = [](auto tweak) {
        ScriptedClient c;
        tweak(c);
        return c;
    };
    const struct {
        const char* what;
        ScriptedClient client;
        MenuWebSettings web;
        // The expected outline after the client's answers are applied. In the first-mode row
        // "Publish" goes, which would leave the separator at the end, so that goes as well and
        // "New" is last.
        const char* outline;
    } cases[] = {
        {"absent: everything of it goes, the rest is left as it is", ScriptedClient{}, {},
         "Account|Uploads(Upload to|Drafts)|New|-|Publish"},
        {"account texts show their first ampersand; the main service keeps its item",
         client([](ScriptedClient& c) { c.account = true; c.first = "Me & you"; c.mainService = true; }), {},
         "Me && you|Album|Uploads(Upload to|Drafts)|New|-|Publish"},
        {"an empty account text leaves the item's own",
         client([](ScriptedClient& c) { c.account = true; }), {}, "Account|Uploads(Upload to|Drafts)|New|-|Publish"},
        {"screen transfer with its host side only",
         client([](ScriptedClient& c) { c.transfer = true; c.host = true; }), {},
         "Account|Screen transfer(Host)|Uploads(Upload to|Drafts)|New|-|Publish"},
        {"screen transfer with neither side", client([](ScriptedClient& c) { c.transfer = true; }), {},
         "Account|Uploads(Upload to|Drafts)|New|-|Publish"},
        {"first mode: the community names the upload item and the separator left last goes",
         client([](ScriptedClient& c) { c.firstMode = true; c.uploads = true; }), {"", "Friends"},
         "Account|Uploads(Friends)|New"},
        {"first mode without the upload destinations: their sub-menu goes",
         client([](ScriptedClient& c) { c.firstMode = true; }), {"", "Friends"}, "Account|New"},
    };
    for (const auto& c : cases) {
        TQ_Menu menu;
        menu.LoadFromResource(7403, kTQMenuDefaultStyle);
        // The table is constant and the client's methods are not, so each case works on its own
        // copy.
        ScriptedClient answers = c.client;
        ApplyServicesSecurity(menu, c.web, answers);
        EXPECT_EQ(Outline(menu), c.outline) << c.what;
    }
}

TEST(MainFrameServicesMenu, OnlyTheFirstAmpersandIsDoubled) {
    // A single ampersand in a menu text marks the access key, so one meant to be seen has to be
    // doubled. The second one in "A & B & C" stays single.
    EXPECT_EQ(ShowFirstAmpersand("A & B & C"), "A && B & C");
    EXPECT_EQ(ShowFirstAmpersand("plain"), "plain");
    EXPECT_EQ(ShowFirstAmpersand(""), "");
}

// The File menu of a frame over the program's own settings file, closed with Escape.
class MainFrameIdentities : public config_test::ConfigEnvironment {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateSampleBase());
        // The chosen identity is kept in the settings file, so the application's profile has to be
        // in place before a menu is opened or a choice stored.
        SetAppServices(&ApplicationProfile());
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                   nullptr));
    }
    void TearDown() override {
        // The identities are kept outside the fixture, so they are emptied here to keep them out
        // of later tests.
        SetMainFrameIdentities({});
        frame.DestroyWindow();
        SetAppServices(nullptr);
        ReleaseSampleBase();
        CWnd::DeleteTempMap();
    }
    const MainFramePopupRecord& OpenFileMenu() { return OpenMenu(frame, kFileMenu); }
    config_test::OwnConfigManager config;
    CFrameWnd frame;
};

TEST_F(MainFrameIdentities, TheFileMenuOffersTheIdentitiesWhenThereIsAChoice) {
    const std::vector<UINT> plain{33114, 57601, 57602, 0, 34846, 35407, 34419, 0, 57616, 0, 57665};
    EXPECT_EQ(OpenFileMenu().ids, plain);
    SetMainFrameIdentities({{"tovek", "Tovek (default)"}});
    EXPECT_EQ(OpenFileMenu().ids, plain) << "one identity is no choice";

    // The stored identity is matched without regard to case; the default is "tovek".
    SetMainFrameIdentities({{"anna", "Anna"}, {"tovek", "Tovek"}, {"bert", "Bert & co"}});
    const MainFramePopupRecord& shown = OpenFileMenu();
    std::vector<UINT> ids = plain;
    // The identities come after the ordinary items: one separator, then one command for each,
    // numbered from 34528 in the order in which they were given.
    for (UINT id : {0u, 34528u, 34529u, 34530u}) ids.push_back(id);
    EXPECT_EQ(shown.ids, ids);
    EXPECT_EQ(shown.texts.back(), "Bert & co");
    // Nothing has been stored yet, so the middle entry, the default "tovek", carries the check
    // mark.
    EXPECT_EQ(std::vector<bool>(shown.checked.end() - 3, shown.checked.end()), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(ApplicationProfile().WriteIniText("ybn", "impersonate", "BERT", nullptr));
    // The check marks are copied out of the record, and the entry stored as "BERT" is found as
    // "bert".
    const std::vector<bool> checked = OpenFileMenu().checked;
    EXPECT_EQ(std::vector<bool>(checked.end() - 3, checked.end()), (std::vector<bool>{false, false, true}));

    // Choosing one stores its name; a command beyond the records writes nothing.
    EXPECT_TRUE(ChooseOnlineIdentity(34528));
    EXPECT_EQ(ChosenOnlineIdentity(), "anna");
    // With three identities the valid commands are 34528 to 34530. 34531 is the first one past
    // them and 34543 the last of the sixteen places; both are refused and "anna" stays stored.
    EXPECT_FALSE(ChooseOnlineIdentity(34531));
    EXPECT_FALSE(ChooseOnlineIdentity(34543));
    EXPECT_EQ(ChosenOnlineIdentity(), "anna");
}

TEST_F(MainFrameIdentities, SixteenIdentitiesAtMost) {
    std::vector<OnlineIdentity> many;
    // Twenty are offered, four more than the menu takes.
    for (int i = 0; i < 20; ++i) many.push_back({"id" + std::to_string(i), "Identity " + std::to_string(i)});
    SetMainFrameIdentities(many);
    const MainFramePopupRecord& shown = OpenFileMenu();
    EXPECT_EQ(shown.ids.back(), kFirstIdentityCommand + kMaxIdentityItems - 1);
    // The ordinary File menu has three separators and eleven entries in all. One more separator
    // and sixteen identities make four and 28, which shows that the extra identities leave no
    // trace.
    EXPECT_EQ(std::count(shown.ids.begin(), shown.ids.end(), 0u), 4);
    EXPECT_EQ(shown.ids.size(), 11u + 1u + kMaxIdentityItems);
}

TEST(FindDescendantControl, ADirectChildWinsOverADeeperOneThatComesFirst) {
    CWnd top, first, deep, direct;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // This child is made first and holds the deeper control with id 7. A search that went down
    // into each child before looking at the next would find that one first.
    ASSERT_TRUE(first.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 50, 50, top.m_hWnd, reinterpret_cast<HMENU>(1)));
    ASSERT_TRUE(deep.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, first.m_hWnd, reinterpret_cast<HMENU>(7)));
    ASSERT_TRUE(direct.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, top.m_hWnd, reinterpret_cast<HMENU>(7)));
    EXPECT_EQ(FindDescendantControl(top.m_hWnd, 7), direct.m_hWnd);
    // With the direct child gone, the same search has to go a level deeper to find the id.
    direct.DestroyWindow();
    EXPECT_EQ(FindDescendantControl(top.m_hWnd, 7), deep.m_hWnd);
    EXPECT_EQ(FindDescendantControl(top.m_hWnd, 8), nullptr);
    EXPECT_EQ(FindDescendantControl(nullptr, 7), nullptr);
    top.DestroyWindow();
}

}  // namespace
