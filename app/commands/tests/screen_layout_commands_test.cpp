// The screen, layout and display commands of the document through the
// document's dispatch, on a real movie and a real layout manager with an
// embedded and a free standard layout and the maximised overview: the
// window toggles as a table, the partner layout, the overview's size, the
// draw modes by table, the movie overview and the display option switches,
// and the sound pool variants behind the arranger's seam.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/arranger/arranger_display_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/commands/document_commands.h"
#include "app/commands/screen_layout_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/frame/screen_modes.h"
#include "core/usage/feature_use.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_symbols.h"
#include "model/arrangement/arranger_services.h"
#include "model/editing/project_length.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "platform/afx/wnd.h"

namespace screen_layout_commands_test {

using document_command_test::RecordingCmdUI;
using namespace layout;

class ManagerServices : public ILayoutServices {
public:
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    // Not owned. The fixture's manager_ holds the object, and StartLayouts must set this pointer
    // again whenever it builds a new one.
    ILayoutWndManager* manager = nullptr;
};

// Counts marker redraws by project, which is how the draw mode test tells the timeline command
// from the other two.
class Arranger : public IArrangerServices {
public:
    void DrawMarkers(ProjektInfo* pi) override { markerRedraws.push_back(pi); }
    std::vector<ProjektInfo*> markerRedraws;
};

class SoundPool : public IArrangerDisplayServices {
public:
    // The answer given for every project, so a test can switch the two variant commands between
    // enabled and greyed.
    bool item = true;
    bool IsSoundPoolItemObject(ProjektInfo*) override { return item; }
    void StepSoundPoolVariant(ProjektInfo*, int step) override { steps.push_back(step); }
    std::vector<int> steps;
};

class Screen : public IMainScreenServices {
public:
    void RefreshVideoPreview(ProjektInfo* pi) override { previews.push_back(pi); }
    std::vector<ProjektInfo*> previews;
};

// All layouts of these tests start with this same set, so a switch between partners can be checked
// for leaving the windows unchanged.
constexpr _tLayoutWndID kStandardWindows =
    LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_MDICLIENT | LAYOUT_WINDOW_VISIBLE_VIDEO;

// Only the name, number, kind and allowed windows differ between the layouts.
_tLayoutDescription Layout(const char* name, _tLayoutNumber number, int32_t options, _tLayoutWndID allowed) {
    _tLayoutDescription d;
    d.name = name;
    d.number = number;
    d.options = options;
    d.visibleWindows = kStandardWindows;
    d.allowedWindows = allowed;
    return d;
}

class ScreenLayoutCommands : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetArrangerServices(&arranger_);
        SetMainScreenServices(&screen_);
        SetGuiAppServices(&options_);
        // The counts outlive a single test. They start at zero here because the overview test
        // compares absolute values, 0 and then 1.
        vidcraft::ResetFeatureUseStatistics();
        movie_->pi_DrawMode = 0;
    }
    void TearDown() override {
        // The services lead to the manager, so they are uninstalled before the manager is
        // destroyed.
        InstallLayoutServices(nullptr);
        manager_.reset();
        // The sound pool test registers a local object and leaves the clearing to this line.
        SetArrangerDisplayServices(nullptr);
        SetGuiAppServices(nullptr);
        SetMainScreenServices(nullptr);
        SetArrangerServices(nullptr);
        QueryFixture::TearDown();
    }
    // The embedded standard layout (current), with its free partner when asked,
    // and the maximised overview. Every window but the project window is allowed.
    void StartLayouts(bool partner, int32_t options = LAYOUT_OPT_EMBEDDED) {
        std::vector<_tLayoutDescription> layouts = {
            Layout("edit", LAYOUT_NUM_EDIT, options, 0xFFFF & ~LAYOUT_WINDOW_VISIBLE_PROJECT_FREE),
            Layout("overview", LAYOUT_NUM_MAX_ARRANGER, LAYOUT_OPT_EMBEDDED, 0xFFFF)};
        // The partner has the same number as the edit layout and differs in its kind, free instead
        // of embedded.
        if (partner) layouts.push_back(Layout("edit free", LAYOUT_NUM_EDIT, LAYOUT_OPT_FREE, 0xFFFF));
        // Some tests call this twice. The assignment destroys the earlier manager, so
        // services_.manager is stale until it is set again below; no command may be dispatched in
        // between.
        manager_ = std::make_unique<CLayoutWndManager>();
        manager_->Init(layouts, LAYOUT_NUM_EDIT);
        ASSERT_NE(manager_->GetCurrentLayout(), nullptr);
        // Both sides are masked to the embedded bit. For a free layout both are 0, which confirms
        // that the manager did not start with an embedded one.
        ASSERT_EQ(manager_->GetOptions() & LAYOUT_OPT_EMBEDDED, options & LAYOUT_OPT_EMBEDDED);
        services_.manager = manager_.get();
        InstallLayoutServices(&services_);
    }
    // The static form takes the project explicitly, for the cases with a null project; the short
    // form below always uses movie_.
    static bool Command(UINT id, ProjektInfo* pi) { return document_command_test::RunCommand(id, pi); }
    bool Command(UINT id) { return Command(id, movie_); }
    static RecordingCmdUI Update(UINT id, ProjektInfo* pi) { return document_command_test::RunUpdate(id, pi); }
    RecordingCmdUI Update(UINT id) { return Update(id, movie_); }
    _tLayoutWndID Visible() const { return manager_->GetVisibleWindows(); }
    // Takes a pointer to a member, so that a table row can name the settings word it is about.
    static int32_t Setting(int32_t ProgramSettings::*word) { return (*ProgramSettingsAccess()).*word; }

    Arranger arranger_;
    Screen screen_;
    document_command_test::OptionFlags options_;
    ManagerServices services_;
    std::unique_ptr<CLayoutWndManager> manager_;
};

TEST_F(ScreenLayoutCommands, WindowCommandsShowAndHideTheLayoutsWindows) {
    // Without a layout manager nothing happens and the entries keep their state.
    for (UINT id : {33321u, 33474u, 36800u, 36801u, 36834u}) {
        // The command still reports itself as handled. In the update entries -1 is the recorder's
        // untouched value, different from a deliberate 0.
        EXPECT_TRUE(Command(id)) << id;
        if (id == 33474) continue;  // no update entry
        const RecordingCmdUI ui = Update(id);
        EXPECT_EQ(ui.enabled, -1) << id;
        EXPECT_EQ(ui.checked, -1) << id;
    }
    StartLayouts(false);
    const struct {
        UINT id;
        _tLayoutWndID window;
        bool allowed;
    } rows[] = {{33321, LAYOUT_WINDOW_VISIBLE_EXPLORER, true},
                {33474, LAYOUT_WINDOW_VISIBLE_VIDEO, true},
                {36800, LAYOUT_WINDOW_VISIBLE_PROJECT_FREE, false},
                {36801, LAYOUT_WINDOW_VISIBLE_BIN, true},
                {36834, LAYOUT_WINDOW_VISIBLE_VIDEO2, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // The starting state differs by row: the video window belongs to the standard set and is
        // hidden by the first command, while the others lie outside it and are shown first.
        // Reading it here lets one loop cover both directions.
        const bool before = (Visible() & r.window) != 0;
        ASSERT_TRUE(Command(r.id));
        // A window the layout does not allow is neither shown nor reported.
        const bool shown = r.allowed ? !before : before;
        EXPECT_EQ((Visible() & r.window) != 0, shown);
        if (r.id != 33474) {
            EXPECT_EQ(Update(r.id).checked, shown ? 1 : 0);
        }
        // The enabled state is checked for the entries from 36800 on: greyed for the project
        // window, which the layout does not allow, and enabled for the rest.
        if (r.id >= 36800) {
            EXPECT_EQ(Update(r.id).enabled, r.allowed ? 1 : 0);
        }
        // The second command must lead back to the starting state, which also prepares the next
        // row. For the project window both commands change nothing.
        ASSERT_TRUE(Command(r.id));
        EXPECT_EQ((Visible() & r.window) != 0, before);
    }
    // No window command may have opened a box, not even the refused one for the project window.
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(ScreenLayoutCommands, ShowingTheProjectFolderMarksItUsedAndHidingKeepsTheMark) {
    StartLayouts(false);
    // Starting from 0 makes the comparisons below exact: the command sets this one option bit and
    // no other.
    options_.flags = 0;
    ASSERT_TRUE(Command(36801));
    EXPECT_NE(Visible() & LAYOUT_WINDOW_VISIBLE_BIN, 0);
    EXPECT_EQ(options_.flags, kProgramOptionProjectFolderUsed);
    ASSERT_TRUE(Command(36801));
    EXPECT_EQ(Visible() & LAYOUT_WINDOW_VISIBLE_BIN, 0);
    // The window is hidden again, yet the mark stays. It records that the folder was used, not
    // that it is visible.
    EXPECT_EQ(options_.flags, kProgramOptionProjectFolderUsed);
}

TEST_F(ScreenLayoutCommands, VideoWindowsStayWhileTheMovieIsInMulticamMode) {
    StartLayouts(false);
    // The movie is made the current project as well, in addition to being the one the command is
    // sent to.
    host_.current = movie_;
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    const _tLayoutWndID before = Visible();
    ASSERT_TRUE(Command(33474));
    ASSERT_TRUE(Command(36834));
    // Comparing the whole mask rules out side effects on other windows, not only on the two video
    // windows.
    EXPECT_EQ(Visible(), before);
    // One box for each refused command.
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_NE(boxes_.texts[0].find("Multicam mode must be deactivated"), std::string::npos) << boxes_.texts[0];
    // The media pool is no video window.
    ASSERT_TRUE(Command(33321));
    EXPECT_NE(Visible() & LAYOUT_WINDOW_VISIBLE_EXPLORER, 0);
}

TEST_F(ScreenLayoutCommands, StandardLayoutSwitchesToThePartnerKind) {
    StartLayouts(false);
    ASSERT_TRUE(Command(33320));  // no partner: nothing
    EXPECT_NE(manager_->GetOptions() & LAYOUT_OPT_EMBEDDED, 0);
    EXPECT_EQ(Update(33320).checked, 1);

    // Builds a fresh manager, this time with two layouts under the edit number.
    StartLayouts(true);
    ASSERT_TRUE(Command(33320));
    // Masking both kinds at once shows that the free bit replaced the embedded one and was not
    // merely added.
    EXPECT_EQ(manager_->GetOptions() & (LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE), LAYOUT_OPT_FREE);
    EXPECT_EQ(Visible(), kStandardWindows);  // the same windows
    EXPECT_EQ(Update(33320).checked, 0);
    ASSERT_TRUE(Command(33320));
    EXPECT_NE(manager_->GetOptions() & LAYOUT_OPT_EMBEDDED, 0);
}

TEST_F(ScreenLayoutCommands, TheOverviewIsMaximisedAndRestoredOnlyFromAnEmbeddedLayout) {
    StartLayouts(false, LAYOUT_OPT_FREE);
    ASSERT_TRUE(Command(34737));
    EXPECT_EQ(manager_->GetCurrentNumber(), LAYOUT_NUM_EDIT);
    // A refused maximise is not counted as a use of the feature.
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "UseFotoOverviewMAXInSessions_BUTTON"), 0);

    StartLayouts(false);
    ASSERT_TRUE(Command(34737));
    EXPECT_EQ(manager_->GetCurrentNumber(), LAYOUT_NUM_MAX_ARRANGER);
    // The edit layout is remembered as the one to return to, and 34740 leads back to it below.
    EXPECT_EQ(manager_->GetReturnNumber(), LAYOUT_NUM_EDIT);
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "UseFotoOverviewMAXInSessions_BUTTON"), 1);
    ASSERT_TRUE(Command(34740));
    EXPECT_EQ(manager_->GetCurrentNumber(), LAYOUT_NUM_EDIT);
    // As plain entries both stay enabled whichever layout is current; only buttons in a bar are
    // hidden.
    for (UINT id : {34737u, 34740u}) EXPECT_EQ(Update(id).enabled, 1) << id;

    // As buttons of a dialog bar only the one that applies is shown.
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "bar", WS_OVERLAPPEDWINDOW, 0, 0, 200, 40, nullptr, nullptr));
    CWnd buttons[2];
    const UINT ids[2] = {34737, 34740};
    // The buttons are created visible, so a missing WS_VISIBLE later on is the work of the update
    // command.
    for (CWnd& b : buttons) ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, bar.m_hWnd, nullptr));
    // Activates the layout if it is not already current, sends the update to both buttons through
    // m_pOther and returns which are still shown. The style bit is read instead of asking whether
    // the window is visible, because the bar itself is never shown and its children would then all
    // count as invisible.
    const auto shown = [&](_tLayoutNumber number) {
        std::vector<bool> out;
        if (number != manager_->GetCurrentNumber()) manager_->ActivateLayout(number);
        for (int i = 0; i < 2; ++i) {
            RecordingCmdUI ui(ids[i]);
            ui.m_pOther = &buttons[i];
            EXPECT_TRUE(DispatchDocumentCommand(nullptr, movie_, ids[i], CN_UPDATE_COMMAND_UI, &ui, nullptr));
            out.push_back((buttons[i].GetStyle() & WS_VISIBLE) != 0);
        }
        return out;
    };
    EXPECT_EQ(shown(LAYOUT_NUM_EDIT), (std::vector<bool>{true, false}));
    EXPECT_EQ(shown(LAYOUT_NUM_MAX_ARRANGER), (std::vector<bool>{false, true}));
    // The buttons are children of the bar, so they are destroyed before it.
    for (CWnd& b : buttons) b.DestroyWindow();
    bar.DestroyWindow();
}

TEST_F(ScreenLayoutCommands, DrawModeCommandsByTable) {
    struct Row {
        const char* what;
        DrawModeTableWords table;
        // Chooses between the two timeline entries of the full table: 0 leads to draw mode 2 and 1
        // to draw mode 3.
        int32_t arrangerChoice;  // "DrawModeArranger"
        int32_t from;
        UINT id;
        int32_t to;
    };
    // The position in the table is the draw mode. Here entries 2 and 3 are empty, so the timeline
    // falls back to mode 0, and 34734 and 34735 just step from 0 to 1 and from 1 to 2.
    const DrawModeTableWords startUp = {{{0x53, 0}, {0x2, 0}, {0, 0}, {0, 0}}};
    const DrawModeTableWords full = {{{0x53, 0}, {0x100, kDrawModeStoryboardWindow}, {0x2000, 0}, {0x10000, 0}}};
    const Row rows[] = {
        // The start-up table has no scene overview or storyboard mode: the project steps on.
        {"start-up, scene overview", startUp, 0, 0, 34734, 1},
        {"start-up, storyboard", startUp, 0, 1, 34735, 2},
        {"full, scene overview", full, 0, 0, 34734, 1},
        {"full, timeline", full, 0, 1, 34736, 2},
        {"full, timeline by the second choice", full, 1, 1, 34736, 3},
        // Without an alternative arranger mode the timeline is draw mode 0.
        {"start-up, timeline", startUp, 1, 1, 34736, 0},
        {"start-up, timeline shown", startUp, 0, 0, 34736, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetDrawModeTable(r.table);
        ProgramSettingsAccess()->DrawModeArranger = r.arrangerChoice;
        movie_->pi_DrawMode = r.from;
        arranger_.markerRedraws.clear();
        ASSERT_TRUE(Command(r.id));
        EXPECT_EQ(movie_->pi_DrawMode, r.to);
        // The timeline command redraws the markers once even when the mode does not change, as in
        // the last row from 0 to 0.
        EXPECT_EQ(arranger_.markerRedraws.size(), r.id == 34736 ? 1u : 0u);
    }
    // The check marks: the scene overview's mode, the storyboard entry's, else the timeline.
    SetDrawModeTable(full);
    // In mode 1 of the full table only 34734 is checked, although the entry also has the
    // storyboard window word. Modes 0 and 2 both belong to the timeline entry.
    const struct {
        int32_t mode;
        int checks[3];  // 34734, 34735, 34736
    } checks[] = {{0, {0, 0, 1}}, {1, {1, 0, 0}}, {2, {0, 0, 1}}};
    for (const auto& c : checks) {
        movie_->pi_DrawMode = c.mode;
        for (UINT id = 34734; id <= 34736; ++id) {
            const RecordingCmdUI ui = Update(id);
            EXPECT_EQ(ui.enabled, 1);
            EXPECT_EQ(ui.checked, c.checks[id - 34734]) << c.mode << " " << id;
        }
    }
    // The next draw mode; without a project nothing.
    movie_->pi_DrawMode = 0;
    // Steps from 0 to the next entry of the full table.
    ASSERT_TRUE(Command(35227));
    EXPECT_EQ(movie_->pi_DrawMode, 1);
    EXPECT_TRUE(Command(34736, nullptr));
    // Without a project the check is explicitly 0 and not the untouched -1, so the entry does set
    // a state.
    EXPECT_EQ(Update(34736, nullptr).checked, 0);
}

TEST_F(ScreenLayoutCommands, MovieOverviewIsGreyedInAStoryboardModeAndSwitchesBack) {
    SetDrawModeTable({{{0x53, 0}, {0x100, 0}, {0, 0}, {0, 0}}});
    // The flag lives in the program settings and its starting value is not fixed here, so
    // everything below is compared with this value or its opposite.
    const bool before = (Setting(&ProgramSettings::Flags) & kMovieOverviewFlag) != 0;
    ASSERT_TRUE(Command(33314));
    EXPECT_NE((Setting(&ProgramSettings::Flags) & kMovieOverviewFlag) != 0, before);
    EXPECT_EQ(Update(33314).checked, before ? 0 : 1);
    // 34664 is the counterpart of 33314: it is checked exactly when the overview flag is clear.
    EXPECT_EQ(Update(34664).checked, before ? 1 : 0);
    ASSERT_TRUE(Command(33314));
    EXPECT_EQ((Setting(&ProgramSettings::Flags) & kMovieOverviewFlag) != 0, before);
    EXPECT_EQ(Update(33314).enabled, 1);
    movie_->pi_DrawMode = 1;  // the storyboard
    // The same entry was enabled in mode 0 just above; entry 1 of this table is what greys it.
    EXPECT_EQ(Update(33314).enabled, 0);

    // Starts from the second layer so that 34664 has something to switch back from. Afterwards it
    // alone is checked: the overview flag is clear and 34200 has lost its mark.
    SetSecondDisplayLayer(true);
    ASSERT_TRUE(Command(34664));
    EXPECT_EQ(Setting(&ProgramSettings::Flags) & kMovieOverviewFlag, 0);
    EXPECT_EQ(Update(34664).checked, 1);
    EXPECT_EQ(Update(34200).checked, 0);
}

TEST_F(ScreenLayoutCommands, DisplayOptionSwitches) {
    struct Row {
        UINT id;
        int32_t ProgramSettings::*word;
        int32_t bit;
        // True where the bit means that something is off. For 34544 a set bit means no object
        // snap, so the entry is checked while the bit is clear.
        bool checkedWhenClear;
    };
    const Row rows[] = {{33312, &ProgramSettings::TimeWindowFlags, kTimeWindowShown, false},
                        {34544, &ProgramSettings::GridFlags, kGridFlagNoObjectSnap, true},
                        {34456, &ProgramSettings::Flags, kProgramFlagPlaybackOption, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const int32_t before = Setting(r.word);
        // Two rounds cover both directions whatever the starting value was, and the second
        // restores the setting.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Command(r.id));
            const bool set = (Setting(r.word) & r.bit) != 0;
            EXPECT_EQ(Setting(r.word) & ~r.bit, before & ~r.bit);  // only the one bit
            // The inequality flips the mark for inverted bits: with the bit set, 33312 gives true
            // != false, so 1, and 34544 gives true != true, so 0.
            EXPECT_EQ(Update(r.id).checked, set != r.checkedWhenClear ? 1 : 0);
        }
        EXPECT_EQ(Setting(r.word), before);
    }
    // The time code display redraws the document's project's preview, else the current one's.
    EXPECT_EQ(screen_.previews, (std::vector<ProjektInfo*>{movie_, movie_}));
    host_.current = movie_;
    // With no project passed, the preview refresh has to fall back on the current one set above.
    ASSERT_TRUE(Command(33312, nullptr));
    EXPECT_EQ(screen_.previews.back(), movie_);
    EXPECT_EQ(Update(34544).enabled, 1);

    // The simple interface switch needs the main window.
    const uint32_t options = GetDrawModeOptions();
    // The command is reported as handled, yet the options stay as they were because the test has
    // no main window.
    ASSERT_TRUE(Command(33475));
    EXPECT_EQ(GetDrawModeOptions(), options);
}

TEST_F(ScreenLayoutCommands, SoundPoolVariantsStepThroughTheArranger) {
    // While the arranger is not built no object is a sound pool item.
    EXPECT_EQ(Update(35184).enabled, 0);
    SoundPool pool;
    SetArrangerDisplayServices(&pool);
    EXPECT_EQ(Update(35184).enabled, 1);
    EXPECT_EQ(Update(35185).enabled, 1);
    // Without a project the entry is greyed even though the pool would answer yes.
    EXPECT_EQ(Update(35185, nullptr).enabled, 0);
    ASSERT_TRUE(Command(35184));
    ASSERT_TRUE(Command(35185));
    ASSERT_TRUE(Command(35185, nullptr));
    // 35184 steps forward and 35185 back. Only two steps are recorded, so the command without a
    // project never reached the arranger.
    EXPECT_EQ(pool.steps, (std::vector<int>{1, -1}));
    // The answer is asked for again at each update, so the entry greys as soon as the object is no
    // longer a sound pool item.
    pool.item = false;
    EXPECT_EQ(Update(35184).enabled, 0);
}

}  // namespace screen_layout_commands_test
