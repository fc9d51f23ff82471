// The online services menu, link actions, workshops, the menus' web links and
// the news feed's events, over a program folder with a skin surface.ini and a
// tutorial video made by the test.

#include "app/online/online_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/online/online_route.h"
#include "app/online/redirect_links.h"
#include "app/online/tests/online_test_services.h"
#include "platform/afx/cmd_target.h"
#include "platform/fs/tests/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Takes the place of a menu item: an update handler's Enable call lands in a flag. The flag starts
// as false, so a handler that never calls Enable reads as disabled too.
class RecordingCmdUI : public CCmdUI {
public:
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

bool Enabled(void (*update)(CCmdUI*), UINT id) {
    RecordingCmdUI ui(id);
    update(&ui);
    return ui.enabled;
}

// Each test gets its own folder, settings file and recording services. The expectations compare
// whole vectors, so an extra or reordered call fails as surely as a missing one.
class OnlineCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders must exist before the files are written, since an ofstream creates no
        // folders. Each stream is a temporary that closes at the end of its statement, so the text
        // is on disk before a test reads it.
        services_.programFolder = folder_.Path() + "/program";
        fs::create_directories(services_.programFolder + "/Bitmaps/Default");
        fs::create_directories(services_.programFolder + "/Tutorials");
        std::ofstream(services_.programFolder + "/Tutorials/intro.mp4") << "video";
        // Redirect script that cannot be reached: the settings stay as written.
        std::ofstream(services_.ini) << "[WEB]\nURLScript=https://127.0.0.1:1/r\n"
                                        "CommunityLink=https://community.example.org\n"
                                        "URLShopDevicesInfrared=\n"
                                        "URLShopSoundPoolDVD=file:///bin/sh\n"
                                        "TovekHome=https://home.example.org\n";
        // The flag belongs to the process, not to the fixture: a successful refresh in an earlier
        // test would otherwise carry over into this one.
        ResetRedirectSettingsRefreshed();
    }
    void TearDown() override { ResetRedirectSettingsRefreshed(); }
    // Replaces the whole skin file; a test that doesn't call it runs without one.
    void Surface(const std::string& text) {
        std::ofstream(services_.programFolder + "/Bitmaps/Default/surface.ini") << text;
    }

    // Declared before services_, whose initializer needs the folder's path; members are built in
    // this order and destroyed in reverse.
    TestFolder folder_;
    RecordingOnlineServices services_{folder_.Path() + "/install.ini"};
};

}  // namespace

TEST_F(OnlineCommandsTest, ServicesMenuOpensItsSettingsLinksAndLeavesTheAlbumAlone) {
    // The link first tries the unreachable script, then falls back on CommunityLink as SetUp wrote
    // it.
    EXPECT_TRUE(OnOnlineService(52008));
    EXPECT_EQ(services_.opened, std::vector<std::string>{"https://community.example.org"});
    EXPECT_EQ(services_.uses, std::vector<std::string>{"ONLINE_SERVICES/OpenOnlineCommunity"});

    // Empty, missing and non-web settings open nothing; the album's commands
    // and the empty entries do nothing; every id of the ranges is taken.
    services_.opened.clear();
    for (const UINT id : {52005u, 52006u, 52004u, 52000u, 52002u, 52012u, 52013u, 52345u, 52039u, 52369u})
        EXPECT_TRUE(OnOnlineService(id)) << id;
    EXPECT_TRUE(services_.opened.empty());
    EXPECT_TRUE(services_.posted.empty());
    // 52039 was taken above and 52040 is not, so the first range ends there; 52339 lies below the
    // second one.
    EXPECT_FALSE(OnOnlineService(52040));
    EXPECT_FALSE(OnOnlineService(52339));

    EXPECT_TRUE(OnOnlineService(52344));
    EXPECT_EQ(services_.helpTopics, std::vector<uint32_t>{117880});

    EXPECT_TRUE(Enabled(OnUpdateOnlineService, 52008));
    EXPECT_TRUE(Enabled(OnUpdateOnlineService, 52000));
    // The command 52345 is taken above although its menu entry is disabled: taking a command and
    // enabling its entry are separate answers.
    EXPECT_FALSE(Enabled(OnUpdateOnlineService, 52345));
    EXPECT_FALSE(Enabled(OnUpdateOnlineService, 52346));
}

TEST_F(OnlineCommandsTest, LinkActionsByKind) {
    // The first argument picks the kind and the text is read accordingly: 1 a tutorial's file
    // name, 2 an address, 4 a help topic's number, 5 a command's number. Kind 9 is unknown and
    // does nothing.
    RunLinkAction(1, "intro.mp4");
    RunLinkAction(1, "../../etc/passwd");  // only files of the tutorials folder
    RunLinkAction(1, "missing.mp4");
    RunLinkAction(2, "https://example.org/doc");
    RunLinkAction(4, "1234");
    RunLinkAction(5, "33169");
    RunLinkAction(5, "34282");  // needs a picture object
    RunLinkAction(9, "33169");
    // Only the tutorial that exists is counted; the path leading out of the folder and the missing
    // file leave no trace.
    EXPECT_EQ(services_.uses, std::vector<std::string>{"TUTORIALS/intro.mp4"});
    EXPECT_EQ(services_.opened, std::vector<std::string>{"https://example.org/doc"});
    EXPECT_EQ(services_.helpTopics, std::vector<uint32_t>{1234});
    // 34282 is absent because services_ keeps the base class's CurrentMovieHasPictures, which
    // finds no picture here.
    EXPECT_EQ(services_.posted, std::vector<UINT>{33169});

    class WithPictures : public RecordingOnlineServices {
    public:
        using RecordingOnlineServices::RecordingOnlineServices;
        bool CurrentMovieHasPictures() override { return true; }
        bool DiscMakerVisible() override { return true; }
        void SwitchToEditingScreen() override { ++switches; }
        void ShowMessage(long id) override { messages.push_back(id); }
        int switches = 0;
        std::vector<long> messages;
    };
    // The constructor installs this object in place of services_, so the calls below are recorded
    // here. Its destructor restores the defaults and not services_, so nothing after it in this
    // test may count on services_ being installed.
    WithPictures pictures(services_.ini);
    pictures.programFolder = services_.programFolder;
    RunLinkAction(5, "34282");
    RunLinkAction(1, "intro.mp4");  // a tutorial keeps the disc maker's screen
    EXPECT_EQ(pictures.posted, std::vector<UINT>{34282});
    // Two actions ran but the screen changed once: that switch belongs to the posted command, not
    // to the tutorial.
    EXPECT_EQ(pictures.switches, 1);
    EXPECT_TRUE(pictures.messages.empty());
}

TEST_F(OnlineCommandsTest, HelpWizardEntriesTakeTheSkinsActionOverTheirBuiltInCommand) {
    // Both entries have a skin action, but only 404 has a valid kind. The address under 105 would
    // show up in opened if the kind were not checked.
    Surface("[SECTION_404]\nLNK_ACTIONFLAG=2\nLNK_ACTION=https://example.org/backup\n"
            "[SECTION_105]\nLNK_ACTIONFLAG=7\nLNK_ACTION=https://example.org/ignored\n");
    OnHelpWizardLink(404);
    OnHelpWizardLink(105);  // an invalid kind: the built-in command
    OnHelpWizardLink(999);  // neither: nothing
    OnHelpWizardLink(0);
    EXPECT_EQ(services_.opened, std::vector<std::string>{"https://example.org/backup"});
    // 33192 is the built-in command of entry 105. Nothing is posted for 404, since its skin action
    // ran instead.
    EXPECT_EQ(services_.posted, std::vector<UINT>{33192});
}

TEST_F(OnlineCommandsTest, WorkshopsAreEnabledOnlyForAnExistingTutorial) {
    // A workshop is looked up in two steps: the command's number gives a section name, and that
    // section gives the action. 52572 names a section that does not exist, so it fails at the
    // second step; 52589 has no line at all and fails at the first.
    Surface("[SHOW_WORKSHOP]\n52570=WS_INTRO\n52571=WS_WEB\n52572=WS_MISSING\n"
            "[WS_INTRO]\nLNK_ACTIONFLAG=1\nLNK_ACTION=intro.mp4\n"
            "[WS_WEB]\nLNK_ACTIONFLAG=2\nLNK_ACTION=https://example.org/workshop\n");
    EXPECT_TRUE(Enabled(OnUpdateWorkshopCommand, 52570));
    EXPECT_FALSE(Enabled(OnUpdateWorkshopCommand, 52571));  // an address is no tutorial file
    EXPECT_FALSE(Enabled(OnUpdateWorkshopCommand, 52572));
    EXPECT_FALSE(Enabled(OnUpdateWorkshopCommand, 52589));
    EXPECT_TRUE(OnWorkshopCommand(52570));
    EXPECT_TRUE(OnWorkshopCommand(52589));  // no definition: nothing runs
    // The first number past the range: it is not taken, whereas 52589 is taken even without a
    // definition.
    EXPECT_FALSE(OnWorkshopCommand(52590));
    EXPECT_EQ(services_.uses, std::vector<std::string>{"TUTORIALS/intro.mp4"});
    EXPECT_TRUE(services_.opened.empty());
}

TEST_F(OnlineCommandsTest, MenuLinksAndTheUpdateCheck) {
    // 33409 opens the TovekHome setting.
    EXPECT_TRUE(OnOnlineLinkCommand(33409));
    EXPECT_TRUE(OnOnlineLinkCommand(33410));  // no setting: nothing opens
    EXPECT_EQ(services_.opened, std::vector<std::string>{"https://home.example.org"});
    EXPECT_TRUE(OnOnlineLinkCommand(kCheckForUpdatesCommand));
    EXPECT_EQ(services_.updates, 1);
    EXPECT_FALSE(OnOnlineLinkCommand(33408));
    // The captureless lambda converts to the plain function pointer that Enabled takes and drops
    // any result of the handler.
    EXPECT_TRUE(Enabled([](CCmdUI* ui) { OnUpdateOnlineLinkCommand(ui); }, kCheckForUpdatesCommand));
}

TEST_F(OnlineCommandsTest, NewsFeedCommandsAndEvents) {
    const struct {
        const char* text;
        UINT posted;
    } commands[] = {{"cmd_open_kvb", 34408}, {"CMD_OPEN_FLENDA", 34178}, {"Cmd_Play_MainTutorial", 33338}};
    // The three spellings differ in case, so the texts must be matched without regard to it.
    for (const auto& c : commands) {
        services_.posted.clear();
        EXPECT_TRUE(RunNewsFeedCommand(c.text)) << c.text;
        EXPECT_EQ(services_.posted, std::vector<UINT>{c.posted}) << c.text;
    }
    EXPECT_TRUE(RunNewsFeedCommand("CMD_AUTOUPDATE"));
    EXPECT_EQ(services_.updates, 1);
    EXPECT_FALSE(RunNewsFeedCommand("CMD_FORMAT_DISK"));

    // A clicked item: counted by its kind, its link opened only as a web address.
    services_.uses.clear();
    const NewsFeedItem web{1, 1, "https://example.org/news", ""};
    const NewsFeedItem local{2, 1, "/usr/bin/xterm", ""};
    const NewsFeedItem command{3, 2, "", "cmd_open_kvb"};
    services_.posted.clear();
    // The event carries the item's address in its LPARAM, so the item has to live until the call
    // returns.
    for (const NewsFeedItem* item : {&web, &local, &command})
        EXPECT_EQ(OnNewsFeedEvent(1, reinterpret_cast<LPARAM>(item)), 0);
    // The item's first number picks the counter: 1 workshop, 2 update, 3 sale. The local path is
    // counted as well, although it is then not opened.
    EXPECT_EQ(services_.uses, (std::vector<std::string>{"NEWSFEED/NFCWorkshopClicked", "NEWSFEED/NFCUpdateClicked",
                                                        "NEWSFEED/NFCSaleClicked"}));
    EXPECT_EQ(services_.opened, std::vector<std::string>{"https://example.org/news"});
    EXPECT_EQ(services_.posted, std::vector<UINT>{34408});
    // An event without an item answers nonzero, where a handled one answers 0.
    EXPECT_NE(OnNewsFeedEvent(1, 0), 0);

    EXPECT_EQ(OnNewsFeedEvent(3, 5), 0);
    EXPECT_EQ(services_.helpTopics, std::vector<uint32_t>{0x20005});
    // Without the news feed control its requests do nothing.
    EXPECT_EQ(OnNewsFeedEvent(6, 0x16), 0);
    EXPECT_EQ(OnNewsFeedEvent(5, 0), 0);
    // Still the one command from the clicked item; posted was not cleared in between.
    EXPECT_EQ(services_.posted.size(), 1u);
}

// The main frame's messages and commands reach the online side through its route.
TEST_F(OnlineCommandsTest, TheFrameRouteCarriesCommandsAndMessages) {
    // Has to come before the route is fetched, as the calls below go through the installed one.
    InstallOnlineSide();
    IMainFrameOnlineRoute& route = MainFrameOnlineRoute();
    EXPECT_TRUE(route.OnCommand(52008));
    EXPECT_TRUE(route.OnCommand(kCheckForUpdatesCommand));
    EXPECT_FALSE(route.OnCommand(33115));
    RecordingCmdUI upload(52345);
    // True says that the entry belongs to the online side, not that it is enabled.
    EXPECT_TRUE(route.OnUpdate(&upload));
    EXPECT_FALSE(upload.enabled);
    RecordingCmdUI other(33115);
    EXPECT_FALSE(route.OnUpdate(&other));

    const char* address = "https://example.org/from-a-view";
    EXPECT_TRUE(route.RunLinkAction(2, reinterpret_cast<LPARAM>(address)));
    EXPECT_TRUE(route.RunLinkAction(2, 0));  // no text: nothing
    // For kind 5 the LPARAM is the command's number itself; for kind 2 it points to the text.
    EXPECT_TRUE(route.RunLinkAction(5, 33169));
    const int entry = 105;
    // The WPARAM points to the entry's number. No skin file was written in this test, so entry 105
    // posts its built-in 33192.
    EXPECT_TRUE(route.OnHelpWizardLink(reinterpret_cast<WPARAM>(&entry), 0));
    LRESULT answer = 0;
    // The return value says the event was taken; the handler's own result comes back through
    // answer.
    EXPECT_TRUE(route.OnNewsFeedEvent(1, 0, &answer));
    EXPECT_NE(answer, 0);
    // The route outlives the test unless it is removed. The last expectation fetches it again and
    // finds that nothing takes the command any more.
    SetMainFrameOnlineRoute(nullptr);

    EXPECT_EQ(services_.opened, (std::vector<std::string>{"https://community.example.org", address}));
    EXPECT_EQ(services_.updates, 1);
    EXPECT_EQ(services_.posted, (std::vector<UINT>{33169, 33192}));
    EXPECT_FALSE(MainFrameOnlineRoute().OnCommand(52008));
}
