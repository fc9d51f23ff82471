// The main frame's monitor, explorer, video, demo and settings-reset commands.

#include "app/frame/main_frame_monitor_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/system/version_info.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "platform/afx/cmd_target.h"

namespace fs = std::filesystem;

namespace {

// Drives the monitor commands by their numeric ids against a fake set of services and checks what
// reaches that fake. A test prepares the fake's answers in plain fields, sends an id through
// OnCommand or OnUpdate, then reads the recorded calls, questions, messages and sizes, or the
// state left in the menu element. Actions land in one list as text, so comparing that list checks
// order and count along with the arguments. The time display settings live outside the fixture
// behind TimeDisplay(), which is why they are put back around a test.
class RecordingMonitor : public IMainFrameMonitorServices {
public:
    std::vector<std::string> calls;
    std::vector<std::string> questions;
    std::vector<bool> answers;  // taken from the front; empty: the second button
    std::vector<long> messages;
    // Written by SetMonitorSize and read back by MonitorVideoSize, so a size command changes what
    // the next update request sees as shown.
    int width = 0, height = 0;
    bool hasMonitor = true;
    SelectionSize selection = SelectionSize::None;
    int selectedWidth = 0, selectedHeight = 0;
    int tutorialFoundAfter = -1;  // questions before the disc is "inserted"; -1 never
    bool commercialFound = false;
    bool colourChosen = false;
    COLORREF colour = 0;
    std::string demo, dataFolder, iniPath = "/home/someone/.config/x.ini";
    bool movieOpens = true;
    bool restartGoes = true;
    int resetFlag = 0;
    bool chosenMedia = false;

    bool SetMonitorSize(int w, int h) override {
        width = w, height = h;
        calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    }
    // Fills in the size even when it returns false, so a caller has to go by the result and not by
    // the numbers.
    bool MonitorVideoSize(int* w, int* h) override {
        *w = width, *h = height;
        return hasMonitor;
    }
    void RefreshVideoPreview() override { calls.push_back("refresh"); }
    void RebuildTimeDisplay() override { calls.push_back("rebuild"); }
    bool ChooseColour(COLORREF* c) override {
        if (colourChosen) *c = colour;
        return colourChosen;
    }
    SelectionSize SelectedObjectSize(int* w, int* h) override {
        *w = selectedWidth, *h = selectedHeight;
        return selection;
    }
    void ExplorerRunCommand(int operation) override { calls.push_back("explorer " + std::to_string(operation)); }
    bool ExplorerHasChosenMedia() override { return chosenMedia; }
    bool FindTutorialVideo(int n, std::string* path) override {
        // Compares with the questions asked so far: with 0 the search succeeds at once, with 1 it
        // fails first and succeeds after one question. The negative value is tested first, since a
        // count is always above -1.
        if (tutorialFoundAfter < 0 || static_cast<int>(questions.size()) < tutorialFoundAfter) return false;
        *path = "/media/dvd/tutorial" + std::to_string(n) + ".mp4";
        return true;
    }
    bool FindCommercialVideo(int n, std::string* path) override {
        *path = "/opt/videos/commercial" + std::to_string(n) + ".mp4";
        return commercialFound;
    }
    bool PlayVideo(const std::string& path) override {
        calls.push_back("play " + path);
        return true;
    }
    bool Ask(const std::string& text, long first, long second) override {
        // Recorded before an answer is picked, so a cancelled question counts too. The two button
        // ids are appended, giving an ending such as [2719/1583] that the tests search for.
        questions.push_back(text + " [" + std::to_string(first) + "/" + std::to_string(second) + "]");
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void ShowMessageId(long id) override { messages.push_back(id); }
    std::string DemoDefault() override { return demo; }
    std::string UserDataFile(const std::string& name) override { return dataFolder.empty() ? "" : dataFolder + "/" + name; }
    bool OpenMovie(const std::string& path) override {
        calls.push_back("open " + path);
        return movieOpens;
    }
    void RunUnavailable(UINT command, const char*) override { calls.push_back("unavailable " + std::to_string(command)); }
    void SetResetFlag() override { ++resetFlag; }
    bool RequestRestart() override {
        calls.push_back("restart");
        return restartGoes;
    }
    std::string IniPath() override { return iniPath; }
};

class MonitorCommandsTest : public ::testing::Test {
protected:
    // The settings outlive the fixture: resetting them before and after keeps a switch flipped
    // here from reaching another test.
    void SetUp() override { TimeDisplay() = MonitorTimeDisplay{}; }
    void TearDown() override { TimeDisplay() = MonitorTimeDisplay{}; }
    // Has to stand before commands, which is built with its address; members are made in this
    // order and destroyed in reverse.
    RecordingMonitor services;
    MainFrameMonitorCommands commands{&services};
};

}  // namespace

// Every preset gives its size and is checked while the monitor shows it;
// 34981 has no preset: it does nothing and its element is left alone.
TEST_F(MonitorCommandsTest, ResolutionPresetsSizeTheMonitorAndCheckTheShownOne) {
    // The sizes are distinct as pairs but share single dimensions: 34984 and 34990 are both 720
    // wide, 34984 and 34985 both 576 high. A check on width or height alone would mark two
    // elements.
    const struct {
        UINT command;
        int width, height;
    } presets[] = {{34982, 320, 240}, {34983, 640, 480},  {34984, 720, 576},  {34985, 768, 576},  {34986, 360, 288},
                   {34987, 384, 288}, {34988, 512, 288},  {34989, 640, 360},  {34990, 720, 480},  {34991, 360, 240},
                   {34992, 1024, 576}, {34993, 1280, 720}, {34994, 480, 270}, {34995, 960, 540}};
    for (const auto& p : presets) {
        ASSERT_TRUE(commands.OnCommand(p.command));
        EXPECT_EQ(services.width, p.width) << p.command;
        EXPECT_EQ(services.height, p.height) << p.command;
        for (const auto& q : presets) {
            RecordingCmdUi ui(q.command);
            ASSERT_TRUE(commands.OnUpdate(&ui));
            EXPECT_EQ(ui.check, q.command == p.command ? 1 : 0) << p.command << " shown, " << q.command;
        }
    }
    services.calls.clear();
    // The command is still claimed: true with no call made, unlike an id of another part, which
    // gives false.
    EXPECT_TRUE(commands.OnCommand(34981));
    EXPECT_TRUE(services.calls.empty());
    RecordingCmdUi none(34981);
    EXPECT_TRUE(commands.OnUpdate(&none));
    EXPECT_EQ(none.check, -1);
    // Without a monitor nothing is checked.
    services.hasMonitor = false;
    // The last preset left 960x540 in the fake, exactly the size of 34995, so the missing monitor
    // alone has to clear the check.
    RecordingCmdUi shown(34995);
    commands.OnUpdate(&shown);
    EXPECT_EQ(shown.check, 0);
}

TEST_F(MonitorCommandsTest, TimeDisplaySwitchesAndColours) {
    // Taken as the base for the comparisons below, so they hold whatever the default flags are.
    const uint8_t start = TimeDisplay().flags;
    commands.OnCommand(33312);
    EXPECT_EQ(TimeDisplay().flags, start ^ kTimeDisplayCode);
    commands.OnCommand(33313);
    commands.OnCommand(33158);
    EXPECT_EQ(TimeDisplay().flags, start ^ kTimeDisplayCode ^ kTimeDisplayTransparent ^ kTimeDisplayThird);
    RecordingCmdUi transparent(33313);
    ASSERT_TRUE(commands.OnUpdate(&transparent));
    EXPECT_EQ(transparent.check, (start & kTimeDisplayTransparent) != 0 ? 0 : 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"refresh", "refresh", "refresh"}));

    // A cancelled colour dialog changes nothing; a chosen colour is kept and shown.
    services.calls.clear();
    const COLORREF background = TimeDisplay().background;
    // colourChosen is still false here, so the dialog counts as cancelled; not even a refresh may
    // follow.
    commands.OnCommand(33156);
    EXPECT_EQ(TimeDisplay().background, background);
    EXPECT_TRUE(services.calls.empty());
    services.colourChosen = true;
    services.colour = 0x00123456;
    commands.OnCommand(33157);
    EXPECT_EQ(TimeDisplay().foreground, 0x00123456u);
    EXPECT_EQ(TimeDisplay().background, background);
    // A new colour needs the rebuild before the refresh, while the switches above got by with a
    // refresh.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"rebuild", "refresh"}));
}

// The size from the selection: no video or picture (a title, say) gives
// 3964; an empty picture size ends the command; a size goes to the monitor.
TEST_F(MonitorCommandsTest, TheMonitorTakesTheSelectedVideosSize) {
    services.selection = SelectionSize::None;
    commands.OnCommand(kMonitorFromSelectionCommand);
    EXPECT_EQ(services.messages, (std::vector<long>{kStringNoVideoSelected}));
    services.messages.clear();
    for (SelectionSize answer : {SelectionSize::Empty, SelectionSize::Size}) {
        services.selection = answer;
        services.selectedWidth = answer == SelectionSize::Size ? 1280 : 0;
        services.selectedHeight = 720;
        commands.OnCommand(kMonitorFromSelectionCommand);
    }
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(services.calls, (std::vector<std::string>{"size 1280x720"}));
}

// The program's own answer without a movie: nothing is selected, so 3964.
TEST_F(MonitorCommandsTest, WithoutAMovieNothingIsSelectedForTheMonitorSize) {
    // Overrides just the two calls it records; the selection is answered by the interface's own
    // default, which is what this test is about.
    struct OnlyMessages : IMainFrameMonitorServices {
        std::vector<long> messages;
        int sized = 0;
        void ShowMessageId(long id) override { messages.push_back(id); }
        bool SetMonitorSize(int, int) override { return ++sized > 0; }
    } own;
    MainFrameMonitorCommands plain(&own);
    plain.OnCommand(kMonitorFromSelectionCommand);
    EXPECT_EQ(own.messages, (std::vector<long>{kStringNoVideoSelected}));
    EXPECT_EQ(own.sized, 0);
}

// A tutorial video that is found plays at once; without it the disc is asked
// for: Cancel ends, OK looks again (and asks again while it is missing).
TEST_F(MonitorCommandsTest, TutorialVideosAskForTheDiscUntilFoundOrCancelled) {
    services.tutorialFoundAfter = 0;
    commands.OnCommand(33338);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play /media/dvd/tutorial1.mp4"}));
    EXPECT_TRUE(services.questions.empty());

    services.calls.clear();
    services.tutorialFoundAfter = -1;
    // OK, then Cancel: the search fails again after the first answer, which brings the second
    // question, and the false ends the command without playing.
    services.answers = {true, false};
    commands.OnCommand(33342);
    EXPECT_EQ(services.questions.size(), 2u);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_NE(services.questions[0].find(GetProductName()), std::string::npos) << services.questions[0];
    EXPECT_NE(services.questions[0].find("[2719/1583]"), std::string::npos);

    // The fake compares against the number of questions, so the two from before have to go; left
    // in, the disc would count as found before asking.
    services.questions.clear();
    services.tutorialFoundAfter = 1;
    services.answers = {true};
    commands.OnCommand(33340);
    EXPECT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play /media/dvd/tutorial3.mp4"}));
}

TEST_F(MonitorCommandsTest, CommercialVideosPlayOnlyWhenFound) {
    RecordingCmdUi ui(34203);
    commands.OnUpdate(&ui);
    EXPECT_EQ(ui.enabled, 0);
    // The fake writes a path here as well, so the empty call list shows that its false result was
    // respected.
    commands.OnCommand(34203);
    EXPECT_TRUE(services.calls.empty());
    services.commercialFound = true;
    commands.OnUpdate(&ui);
    EXPECT_EQ(ui.enabled, 1);
    commands.OnCommand(34203);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play /opt/videos/commercial2.mp4"}));
}

// The demo project: an empty setting, a missing file or a movie that does
// not open show 7022; a file that opens shows nothing.
TEST_F(MonitorCommandsTest, TheDemoProjectOpensOrShows7022) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("vidcraft-demo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command looks for it. Its text is never read as a movie, because OpenMovie is faked.
    std::ofstream(folder / "Demo.mvp") << "movie";
    services.dataFolder = folder.string();
    // In the first two rows opening would succeed, so 7022 must come from the empty setting or the
    // missing file; the third row has the file and fails in OpenMovie.
    const struct {
        const char* setting;
        bool opens;
        bool shows7022;
    } cases[] = {{"", true, true}, {"Missing.mvp", true, true}, {"Demo.mvp", false, true}, {"Demo.mvp", true, false}};
    for (const auto& c : cases) {
        services.demo = c.setting;
        services.movieOpens = c.opens;
        services.messages.clear();
        commands.OnCommand(kDemoProjectCommand);
        EXPECT_EQ(services.messages, c.shows7022 ? std::vector<long>{kStringNoDemoProject} : std::vector<long>{})
            << c.setting << " " << c.opens;
    }
    // The call list is not cleared between the rows, so back() is the opening from the last one,
    // with the setting turned into a full path in the data folder.
    EXPECT_EQ(services.calls.back(), "open " + (folder / "Demo.mvp").string());
    fs::remove_all(folder);
}

TEST_F(MonitorCommandsTest, ExplorerCommandsRunTheirOperations) {
    // The operations do not follow the order of the ids: 33285 gives 2 and 33286 gives 1, so they
    // cannot be worked out from the id.
    const std::pair<UINT, int> rows[] = {{33285, 2}, {33286, 1}, {33288, 0},  {33293, 4},  {33408, 5},
                                         {33621, 6}, {33622, 7}, {33415, 8},  {33421, 9},  {34523, 10},
                                         {34524, 11}, {34974, 21}, {34975, 22}, {33623, 12}, {33391, 3}};
    for (const auto& [command, operation] : rows) {
        services.calls.clear();
        ASSERT_TRUE(commands.OnCommand(command));
        EXPECT_EQ(services.calls, (std::vector<std::string>{"explorer " + std::to_string(operation)})) << command;
    }
    // The chosen media decides whether the element is enabled, not whether the command runs: 33391
    // ran in the loop above with chosenMedia false.
    for (bool chosen : {false, true}) {
        services.chosenMedia = chosen;
        RecordingCmdUi burn(33391);
        commands.OnUpdate(&burn);
        EXPECT_EQ(burn.enabled, chosen ? 1 : 0);
    }
}

// The reset asks first, naming the backup beside the settings file; Cancel
// changes nothing, Continue sets the reset flag and restarts.
TEST_F(MonitorCommandsTest, ResetAsksAndWithContinueSetsTheFlagAndRestarts) {
    // No answer is prepared, so Ask returns false, which is the Cancel case.
    commands.OnCommand(kResetSettingsCommand);
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_NE(services.questions[0].find("/home/someone/.config/x.bak"), std::string::npos) << services.questions[0];
    EXPECT_NE(services.questions[0].find("[1633/1583]"), std::string::npos);
    EXPECT_EQ(services.resetFlag, 0);
    EXPECT_TRUE(services.calls.empty());

    services.answers = {true};
    // Called directly, past the command id, so that its result can be checked too; the fake grants
    // the restart here.
    EXPECT_TRUE(ResetProgramSettings(services));
    EXPECT_EQ(services.resetFlag, 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"restart"}));
}

TEST_F(MonitorCommandsTest, CommandsOfOtherPartsAreLeftToTheRoute) {
    EXPECT_FALSE(commands.OnCommand(33058));
    RecordingCmdUi ui(33058);
    EXPECT_FALSE(commands.OnUpdate(&ui));
    // 34554 is claimed but leaves no recorded call, so it ends here and does not travel on.
    EXPECT_TRUE(commands.OnCommand(34554));
    EXPECT_TRUE(services.calls.empty());
}
