// The debug dialogs' remembered placement and open state, and the
// performance monitor: its tree of counters, the timing table, the
// commands, key routing and the layout of its controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/config/tests/ini_file_test_support.h"
#include "core/messages/app_services_memory.h"
#include "core/messages/message_box_ui.h"
#include "engine/video/counters/performance_counters.h"
#include "engine/video/ui/debug_dialog.h"
#include "engine/video/ui/performance_dialog.h"
#include "platform/base/clock.h"
#include "platform/config/profile.h"

namespace performance_dialog_test {

// Checks how debug dialogs keep their placement and open state in an ini file, and how the
// performance monitor presents the counters. The DebugDialogs fixture supplies a temporary config
// tree, a virtual clock, released counters and a recorder in place of message boxes. A test
// registers counters first, opens the monitor, calls its handlers as the window would, and
// refreshes with FillList or OnTimer before reading rows. Counters are reached by name through
// Row, whose handle is loaded to get the timer. Key routing and layout are static functions and
// are tested without the fixture.
PerformanceCounterHandle* Row(const char* name, int occurrence = 0) {
    return PerformanceCounterTableHandle(PerformanceCounterRow(name, occurrence));
}

// Both kinds of box land in one list and return 1 at once, so a test can count the messages
// without waiting for a user.
class RecordedBoxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return 1;
    }
    std::vector<std::string> texts;
};

// Settings in a temporary XDG tree, the counters released, the clock virtual.
class DebugDialogs : public ::testing::Test {
protected:
    DebugDialogs() : config_("XDG_CONFIG_HOME", dir.Root() + "/config") {}
    void SetUp() override {
        plat::clock::UseVirtual(true);
        InMemoryAppServices().Reset();
        ReleasePerformanceCounters();
        SetMessageBoxUi(&boxes);
    }
    void TearDown() override {
        // The dialog goes first, because destroying it still writes its state; the recorder, the
        // counters and the services it may use are taken away afterwards.
        DestroyPerformanceDialog();
        SetMessageBoxUi(nullptr);
        SetPerformanceDialog(nullptr, nullptr);
        ReleasePerformanceCounters();
        InMemoryAppServices().Reset();
        plat::clock::UseVirtual(false);
    }
    std::string IniPath() const { return dir.Root() + "/config/Tovek/vidcraft/" + kDebugDialogIniName; }

    ini_test::TempFolder dir;
    RecordedBoxes boxes;

private:
    // Comes after dir in declaration order, since the variable's value is built from dir.Root().
    // It is also destroyed first, so the environment is restored before the folder object goes.
    ini_test::ScopedEnv config_;
};

TEST_F(DebugDialogs, PlacementAndOpenStateSurviveTwoLifetimes) {
    // An id without an entry in the ini file counts as closed, so a first start reopens nothing.
    EXPECT_TRUE(IsDebugDialogClosed(kPerformanceDialogId));
    EXPECT_TRUE(DebugDialogsToReopen().empty());
    {
        CQZ_DebugDialog first(kPerformanceDialogId, kDebugDialogRemember);
        RECT r{};
        EXPECT_FALSE(first.RestorePlacement(&r));
        first.OnDestroy(RECT{10, 20, 610, 420});  // still open when the program ended
    }
    EXPECT_TRUE(ini_test::Exists(IniPath()));
    EXPECT_FALSE(IsDebugDialogClosed(kPerformanceDialogId));
    {
        CQZ_DebugDialog second(kPerformanceDialogId, kDebugDialogRemember);
        RECT r{};
        ASSERT_TRUE(second.RestorePlacement(&r));
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right, 610);
        EXPECT_EQ(r.bottom, 420);
        // OnClose before OnDestroy is what marks the dialog as closed. OnDestroy alone, as with
        // the first dialog, leaves it stored as open.
        second.OnClose();  // the user closed it this time
        second.OnDestroy(RECT{-5, 0, 100, 50});
    }
    EXPECT_TRUE(IsDebugDialogClosed(kPerformanceDialogId));
    char text[64] = {};
    // The section name is built from the dialog id, and the placement is kept as left, top, right,
    // bottom separated by blanks; a negative left edge survives.
    GetPrivateProfileStringA("dbgdlg_1654", "placement", "", text, sizeof text, kDebugDialogIniName);
    EXPECT_STREQ(text, "-5 0 100 50");

    // Without the remember bit nothing is read or written.
    CQZ_DebugDialog plain(2475, 0);
    plain.OnDestroy(RECT{1, 2, 3, 4});
    EXPECT_TRUE(IsDebugDialogClosed(2475));

    // Start-up reopens the open ones in its own order.
    WritePrivateProfileStringA("dbgdlg_1018", "status", "1", kDebugDialogIniName);
    WritePrivateProfileStringA("dbgdlg_2475", "status", "1", kDebugDialogIniName);
    WritePrivateProfileStringA("dbgdlg_1654", "status", "1", kDebugDialogIniName);
    // The entries were written as 1018, 2475, 1654, so the result shows that the order does not
    // come from the file.
    EXPECT_EQ(DebugDialogsToReopen(), (std::vector<int32_t>{2475, 1654, 1018}));
}

TEST_F(DebugDialogs, DamagedPlacementIsIgnored) {
    for (const char* value : {"", "1 2 3", "a b c d", "12"}) {
        WritePrivateProfileStringA("dbgdlg_1654", "placement", value, kDebugDialogIniName);
        CQZ_DebugDialog dialog(kPerformanceDialogId, kDebugDialogRemember);
        // The sevens are a marker: a failed restore must leave the caller's rectangle as it was,
        // so a partly read value such as "1 2 3" may not leak into it.
        RECT r{7, 7, 7, 7};
        EXPECT_FALSE(dialog.RestorePlacement(&r)) << value;
        EXPECT_EQ(r.left, 7) << value;
    }
}

TEST_F(DebugDialogs, TreeAndTableFollowTheCounters) {
    RegisterPermanentPerformanceCounters();
    CPerformanceDialog* dialog = OpenPerformanceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsPerformanceDialogOpen());
    EXPECT_EQ(dialog->TreeItems().size(), 14u);
    ASSERT_EQ(dialog->Rows().size(), 14u);
    EXPECT_EQ(dialog->Rows()[0][0], "One Frame");
    EXPECT_FALSE(dialog->IsDisableChecked());
    EXPECT_EQ(dialog->DisableCaption(), "Disable");
    EXPECT_TRUE(dialog->IsTimerRunning());
    EXPECT_EQ(dialog->UpdatePeriod(), kPerfDefaultPeriod);
    EXPECT_FALSE(dialog->IsDynamicEnabled());

    // Depth d is shown as 2 d blanks before the name.
    for (size_t i = 0; i < dialog->Rows().size(); ++i) {
        // Rows hold only the visible items, so row i is matched to its tree item through
        // VisibleItems, not by using i in the tree directly.
        const CPerformanceDialog::TreeItem& item = dialog->TreeItems()[static_cast<size_t>(dialog->VisibleItems()[i])];
        const std::string& name = dialog->Rows()[i][0];
        EXPECT_EQ(name, std::string(2 * static_cast<size_t>(item.node->displayDepth), ' ') + item.text);
    }

    // "All" brings the on-demand counters as announcements; the next tick inserts them.
    dialog->OnShowAll();
    dialog->OnTimer();
    EXPECT_EQ(dialog->TreeItems().size(), static_cast<size_t>(kPerformanceCounterRows));
    EXPECT_EQ(dialog->Rows().size(), static_cast<size_t>(kPerformanceCounterRows));
    // Finds the first item at depth 3, or -1 if there is none. Its row must then begin with 2 x 3
    // = 6 blanks, a depth looked up here to make sure the indentation is tested on a deep item.
    const int depth3 = [&] {
        for (const CPerformanceDialog::TreeItem& item : dialog->TreeItems())
            if (item.node->displayDepth == 3) return dialog->FindItem(item.node);
        return -1;
    }();
    ASSERT_GE(depth3, 0);
    const std::string& depth3Name = dialog->TreeItems()[static_cast<size_t>(depth3)].text;
    bool found = false;
    for (const CPerformanceDialog::Row& row : dialog->Rows())
        if (row[0] == "      " + depth3Name) found = true;
    EXPECT_TRUE(found);
    // A counter announced twice is shown once.
    dialog->OnCounterAdded(dialog->TreeItems()[5].node);
    EXPECT_EQ(dialog->TreeItems().size(), static_cast<size_t>(kPerformanceCounterRows));

    // Scrolling the tree moves the first row; collapsing hides the children.
    dialog->ScrollTree(3);
    // Scrolling and collapsing change only the tree's state here; the rows are read after FillList
    // has rebuilt them.
    dialog->FillList();
    EXPECT_EQ(dialog->Rows().size(), static_cast<size_t>(kPerformanceCounterRows) - 3);
    dialog->ScrollTree(0);
    size_t below = 0;
    // Walks the subtree of item 0 with a stack and counts each descendant, not just the direct
    // children, since collapsing the root hides all of them.
    for (std::vector<int> open = dialog->TreeItems()[0].children; !open.empty();) {
        const int i = open.back();
        open.pop_back();
        ++below;
        for (int c : dialog->TreeItems()[static_cast<size_t>(i)].children) open.push_back(c);
    }
    ASSERT_GT(below, 0u);
    dialog->SetExpanded(0, false);  // "One Frame" and nothing below it
    dialog->FillList();
    EXPECT_EQ(dialog->Rows().size(), static_cast<size_t>(kPerformanceCounterRows) - below);
    // With the first subtree hidden, the second row is the next top-level item, so its name
    // carries no blanks.
    EXPECT_EQ(dialog->Rows()[1][0], dialog->TreeItems()[static_cast<size_t>(dialog->VisibleItems()[1])].text);

    // "Dynamic Add" takes the on-demand counters away again.
    dialog->OnShowDynamicAdd();
    EXPECT_EQ(dialog->TreeItems().size(), 14u);
    EXPECT_EQ(dialog->CheckedDisplayChoice(), 1);
}

TEST_F(DebugDialogs, TimingsTotalsAndBracketCounters) {
    RegisterAllPerformanceCounters();
    CPerformanceDialog* dialog = OpenPerformanceDialog();
    // The handle yields a timer only once the counter is registered, hence the null check before
    // use.
    ProfileTimer* frame = Row("One Frame")->load();
    ASSERT_NE(frame, nullptr);
    frame->Start();
    plat::clock::Advance(40);
    frame->Stop();
    plat::clock::Advance(60);  // 100 ms since the time base, 40 of them measured
    dialog->FillList();
    const CPerformanceDialog::Row& row = dialog->Rows()[0];
    EXPECT_EQ(row[1], "");
    // One run of 40 ms within 100 ms reads as 40.0 both as a time and as a percentage, so these
    // columns agree.
    EXPECT_EQ(row[2], "40.0");
    EXPECT_EQ(row[3], "40.0");
    EXPECT_EQ(row[5], "40.0");
    EXPECT_EQ(row[6], "40.0");

    // Right after "Reset" every total is 0; bracket counters show "-" but a total.
    dialog->OnReset();
    // Gives the totals a span of 10 ms to be measured against, in which no counter ran.
    plat::clock::Advance(10);
    dialog->FillList();
    for (const CPerformanceDialog::Row& r : dialog->Rows()) {
        // The total is padded to four characters, so zero has a leading blank.
        EXPECT_EQ(r[6], " 0.0") << r[0];
        // Strips the indentation so that the name can be compared whatever the counter's depth.
        const std::string name = r[0].substr(r[0].find_first_not_of(' '));
        if (name == "TimeFuncVideo" || name == "VCRUpdate" || name == "FrameExportTotal") {
            EXPECT_EQ(r[2], "-");
            EXPECT_EQ(r[5], "-");
        }
    }

    // Disabled counters keep their last values; the timer stops.
    frame->Start();
    plat::clock::Advance(20);
    frame->Stop();
    dialog->OnDisableClicked(true);
    EXPECT_EQ(dialog->DisableCaption(), "Enable");
    EXPECT_FALSE(dialog->IsTimerRunning());
    // This run of 70 ms happens while the counters are disabled and must leave no trace: the row
    // still shows the 20.0 of the run before.
    frame->Start();
    plat::clock::Advance(70);
    frame->Stop();
    dialog->FillList();
    EXPECT_EQ(dialog->Rows()[0][5], "20.0");
    dialog->OnDisableClicked(false);
    EXPECT_TRUE(dialog->IsTimerRunning());
    EXPECT_EQ(dialog->DisableCaption(), "Disable");
}

TEST_F(DebugDialogs, UpdatePeriodOptionsAndClosing) {
    RegisterPermanentPerformanceCounters();
    CPerformanceDialog* dialog = OpenPerformanceDialog();
    struct Case {
        const char* text;
        bool taken;
        int period;
        const char* message;
    };
    // The order matters, as the cases share one dialog. Rejected input keeps the period at 500, 0
    // and 1000001 lie just outside the range, and text that is no number gets a different message.
    // The last case leaves 1000000, which the closing checks below expect in the ini file.
    const Case cases[] = {
        {"0", false, 500, "Please enter an integer between 1 and 1000000."},
        {"1000001", false, 500, "Please enter an integer between 1 and 1000000."},
        {"abc", false, 500, "Please enter an integer."},
        {"", false, 500, "Please enter an integer."},
        {"250", true, 250, nullptr},
        {"1000000", true, 1000000, nullptr},
    };
    for (const Case& c : cases) {
        boxes.texts.clear();
        EXPECT_EQ(dialog->OnSetUpdatePeriod(c.text), c.taken) << c.text;
        EXPECT_EQ(dialog->UpdatePeriod(), c.period) << c.text;
        if (c.message != nullptr) {
            ASSERT_EQ(boxes.texts.size(), 1u) << c.text;
            EXPECT_EQ(boxes.texts[0], c.message);
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << c.text;
        }
    }
    EXPECT_TRUE(dialog->OnVideoEngineOptions());
    EXPECT_FALSE(dialog->OnVideoEngineOptions());  // one at a time
    dialog->OnOptionsClosed();
    EXPECT_TRUE(dialog->OnVideoEngineOptions());

    // Closing writes the period and the placement; the next dialog comes back there.
    dialog->SetWindowRect(RECT{100, 50, 800, 500});
    // The toggle returns null when it closes the dialog and the new dialog when it opens one; the
    // old pointer is not used after this.
    EXPECT_EQ(TogglePerformanceDialog(), nullptr);
    EXPECT_FALSE(IsPerformanceDialogOpen());
    EXPECT_EQ(InMemoryAppServices().GetIniInt("Video Settings", "Performance Update Period", 0), 1000000);
    EXPECT_TRUE(IsDebugDialogClosed(kPerformanceDialogId));
    CPerformanceDialog* again = TogglePerformanceDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->HasRestoredPlacement());
    EXPECT_EQ(again->WindowRect().left, 100);
    EXPECT_EQ(again->WindowRect().bottom, 500);
    EXPECT_EQ(again->UpdatePeriod(), 1000000);
    // Gone with the program still running it: reopened at the next start.
    DestroyPerformanceDialog();
    EXPECT_FALSE(IsDebugDialogClosed(kPerformanceDialogId));
}

TEST(PerformanceDialogKeys, RoutingTable) {
    using Route = CPerformanceDialog::KeyRoute;
    struct Case {
        uint32_t key;
        bool inEdit;
        Route route;
    };
    // Space goes to the main frame even from the edit field. Letters and Enter go to the parent
    // unless the edit field has the focus, when the dialog keeps them; Escape and F4 stay with the
    // dialog.
    const Case cases[] = {
        {0x20, false, Route::MainFrame}, {0x20, true, Route::MainFrame}, {'A', false, Route::Parent},
        {'A', true, Route::Dialog},      {0x1B, false, Route::Dialog},   {0x73, false, Route::Dialog},
        {0x0D, false, Route::Parent},    {0x0D, true, Route::Dialog},
    };
    for (const Case& c : cases) EXPECT_EQ(CPerformanceDialog::RouteKeyDown(c.key, c.inEdit), c.route) << c.key;
}

TEST(PerformanceDialogLayout, ControlsFollowTheSize) {
    // All rectangles start at the origin, so only their sizes matter; LayOut moves them in place.
    std::vector<std::pair<int, RECT>> rects = {
        {0, RECT{0, 0, 500, 300}},
        {kPerfResetButton, RECT{0, 0, 75, 21}},
        {kPerfDisableButton, RECT{0, 0, 75, 21}},
        {kPerfOptionsButton, RECT{0, 0, 141, 21}},
        {kPerfSetPeriodButton, RECT{0, 0, 141, 21}},
        {kPerfPeriodEdit, RECT{0, 0, 46, 21}},
        {kPerfPeriodUnit, RECT{0, 0, 13, 12}},
        {kPerfShowAll, RECT{0, 0, 60, 15}},
        {kPerfShowDynamicAdd, RECT{0, 0, 90, 15}},
        {kPerfShowDynamic, RECT{0, 0, 66, 15}},
        {kPerfDisplayGroup, RECT{0, 0, 285, 44}},
    };
    CPerformanceDialog::LayOut(800, 600, rects);
    // An id that is not in the list gives an empty rectangle, so a lost control fails the checks
    // instead of stopping the search.
    auto at = [&rects](int id) {
        for (const auto& [cid, r] : rects)
            if (cid == id) return r;
        return RECT{};
    };
    EXPECT_EQ(at(0).right, 800);
    EXPECT_EQ(at(0).bottom, 490);
    // The margin is 15 on both edges: 800 - 15 = 785 and 600 - 15 = 585. The buttons then run
    // leftwards with gaps of 10, so Disable ends at 785 - 75 - 10 = 700.
    EXPECT_EQ(at(kPerfResetButton).right, 785);
    EXPECT_EQ(at(kPerfResetButton).bottom, 585);
    EXPECT_EQ(at(kPerfDisableButton).right, 785 - 75 - 10);
    EXPECT_EQ(at(kPerfOptionsButton).left, 15);
    const int t = at(kPerfOptionsButton).top;
    // The options button sits on the same bottom margin: 585 less its height of 21. The period
    // controls are placed upwards from this top edge.
    EXPECT_EQ(t, 564);
    EXPECT_EQ(at(kPerfSetPeriodButton).bottom, t - 15);
    EXPECT_EQ(at(kPerfPeriodEdit).left, 15 + 141);
    EXPECT_EQ(at(kPerfPeriodUnit).left, 15 + 141 + 46);
    EXPECT_EQ(at(kPerfPeriodUnit).bottom, t - 22);
    EXPECT_EQ(at(kPerfShowDynamic).right, 775);
    EXPECT_EQ(at(kPerfShowDynamicAdd).right, 775 - 66 - 10);
    const RECT all = at(kPerfShowAll);
    EXPECT_EQ(all.right, 775 - 66 - 10 - 90 - 10);
    const RECT group = at(kPerfDisplayGroup);
    // The group is sized around the boxes instead of keeping its 285 x 44. "All" ends at 599, so
    // at a width of 60 the group runs from 529 to 785.
    EXPECT_EQ(group.left, all.left - 10);
    EXPECT_EQ(group.top, all.top - 20);
    EXPECT_EQ(group.right, 785);
    EXPECT_EQ(group.bottom, all.bottom + 10);

    // A missing control is skipped; the next is placed from where it would have been.
    std::vector<std::pair<int, RECT>> some = {{kPerfDisableButton, RECT{0, 0, 75, 21}},
                                              {kPerfShowAll, RECT{0, 0, 60, 15}}};
    CPerformanceDialog::LayOut(800, 600, some);
    // The absent Reset button takes no width, but its gap of 10 remains.
    EXPECT_EQ(some[0].second.right, 785 - 10);
    // Two boxes are absent to the right of this one, so only their two gaps are taken off: 775 -
    // 20 = 755.
    EXPECT_EQ(some[1].second.right, 775 - 10 - 10);
    EXPECT_EQ(some[1].second.bottom, 585 - 20);
}

}  // namespace performance_dialog_test
