// Draw modes by the program-wide table: the cycle rule, explicit requests,
// the alternative arranger modes shared by every shown movie, leaving the
// storyboard, projects of old files, the storyboard flag and the commands.
#include "app/views/tests/view_test_support.h"

#include "app/views/view_modes.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "platform/afx/cmd_target.h"

namespace view_test {
namespace {

// The entry for mode 0 in most tables here. Its second word is 0, so the mode is neither skipped
// nor unused.
constexpr DrawModeEntry kArranger{0x53, 0};

class DrawModes : public ViewFixture {
protected:
    void TearDown() override {
        // The option bits are program-wide. A test that ends in a storyboard mode would otherwise
        // hand its set bits to the next one.
        SetDrawModeOptions(GetDrawModeOptions() & ~kDrawModeOptionSlots);
        ViewFixture::TearDown();
    }
    // Reads the mode from the program settings, where SetProjectViewMode stores it besides the
    // project's own pi_DrawMode.
    static int32_t LastDrawMode() { return ProgramSettingsSnapshot().DrawMode; }
};

TEST_F(DrawModes, TheStartUpTableCyclesThroughAllFourAndKeepsTheStoryboardUnreachable) {
    // The table a new root record holds: no storyboard mode, no second-word flags.
    const DrawModeTableWords table = GetDrawModeTable();
    // The two flag arguments belong to the first and the second word of an entry; -1 means that no
    // mode carries the flag.
    EXPECT_EQ(FindDrawModeByFlags(table, 0, kDrawModeStoryboardWindow), -1);
    EXPECT_EQ(FindDrawModeByFlags(table, kDrawModeStoryboard, 0), -1);
    CWem4View* view = ShowMovie("Holiday");
    ProjektInfo* pi = view->GetProject();
    for (int32_t expected : {1, 2, 3, 0}) {
        // A mode of -1 asks for the next one in the cycle, so four calls from mode 0 pass 1, 2 and
        // 3 and come back to 0.
        SetProjectViewMode(pi, -1, false);
        EXPECT_EQ(pi->pi_DrawMode, expected);
        EXPECT_EQ(LastDrawMode(), expected);
    }
    SetProjectViewMode(nullptr, -1, true);  // nothing, and no fault
}

TEST_F(DrawModes, CyclingSkipsMarkedAndUnusedModesButARequestReachesThem) {
    // Each row gives a table, a starting mode and the mode that must follow. In the third row
    // modes 1 to 3 are all passed over, and the search from 0 comes round to 0 again.
    struct Case {
        const char* what;
        DrawModeTableWords table;
        int32_t from;
        int32_t next;
    } cases[] = {
        {"mode 1 skipped", {{kArranger, {0x2, kDrawModeSkipCycling}, {0, 0}, {0, 0}}}, 0, 2},
        {"mode 2 unused", {{kArranger, {0x2, 0}, {0, kDrawModeUnused}, {0, 0}}}, 1, 3},
        {"all others skipped: mode 0 always comes",
         {{kArranger, {0, kDrawModeSkipCycling}, {0, kDrawModeSkipCycling}, {0, kDrawModeUnused}}}, 0, 0},
        {"from the last", {{kArranger, {0, 0}, {0, 0}, {0, 0}}}, 3, 0},
    };
    for (const Case& c : cases) {
        SetDrawModeTable(c.table);
        EXPECT_EQ(NextDrawModeByCycle(c.from), c.next) << c.what;
    }
    // Mode 1 is left out of the cycle as in the first row, yet the explicit request below still
    // sets it.
    SetDrawModeTable({{kArranger, {0x2, kDrawModeSkipCycling}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday");
    ProjektInfo* pi = view->GetProject();
    SetProjectViewMode(pi, 1, false);
    EXPECT_EQ(pi->pi_DrawMode, 1);
}

TEST_F(DrawModes, BetweenTheAlternativeArrangerModesEveryShownMovieFollows) {
    SetDrawModeTable({{kArranger, {0x2, 0}, {kDrawModeAlternativeA, 0}, {kDrawModeAlternativeB, 0}}});
    ProjektInfo* holiday = ShowMovie("Holiday")->GetProject();
    ProjektInfo* trip = ShowMovie("Trip")->GetProject();
    holiday->pi_DrawMode = trip->pi_DrawMode = 2;
    // The step from 2 to 3 stays within the alternative modes, so the project that was not named
    // in the call changes too.
    SetProjectViewMode(holiday, 3, false);
    EXPECT_EQ(holiday->pi_DrawMode, 3);
    EXPECT_EQ(trip->pi_DrawMode, 3);
    // Out of them only the one project moves.
    SetProjectViewMode(holiday, 0, false);
    EXPECT_EQ(holiday->pi_DrawMode, 0);
    EXPECT_EQ(trip->pi_DrawMode, 3);
}

TEST_F(DrawModes, LeavingTheStoryboardLandsOnTheAlternativeTheSettingNames) {
    // The marks on modes 2 and 3 keep the plain cycle away from them. Landing there from mode 1
    // can thus come only from the rule for leaving the storyboard.
    SetDrawModeTable({{{0x53, kDrawModeSkipCycling},
                       {kDrawModeStoryboard, 0},
                       {kDrawModeAlternativeA, kDrawModeSkipCycling},
                       {kDrawModeAlternativeB, kDrawModeSkipCycling}}});
    ProjektInfo* pi = ShowMovie("Holiday")->GetProject();
    for (const auto& [second, expected] : {std::pair{false, 2}, std::pair{true, 3}}) {
        {
            // The inner scope ends the access to the settings before the mode calls below need
            // them.
            ProgramSettingsAccess settings;
            settings->DrawModeArranger = second ? 1 : 0;
        }
        pi->pi_DrawMode = 1;
        // pi_DrawMode was written directly, which leaves the option bits as they were; this call
        // brings them in line with the storyboard mode.
        UpdateStoryboardFlag(pi);
        EXPECT_NE(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
        SetProjectViewMode(pi, -1, false);
        EXPECT_EQ(pi->pi_DrawMode, expected) << "setting bit " << second;
        // SetProjectViewMode clears the bits itself on the way out, with no further
        // UpdateStoryboardFlag from the caller.
        EXPECT_EQ(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
    }
}

TEST_F(DrawModes, AProjectOfAnOldFileKeepsItsModeExceptBetweenTheAlternatives) {
    SetDrawModeTable({{kArranger, {0x2, 0}, {kDrawModeAlternativeA, 0}, {kDrawModeAlternativeB, 0}}});
    ProjektInfo* pi = ShowMovie("Old")->GetProject();
    // An engine value of 0 is what makes the project count as one of an old file.
    pi->pi_EngineValue = 0;
    SetProjectViewMode(pi, -1, false);
    EXPECT_EQ(pi->pi_DrawMode, 0);
    SetProjectViewMode(pi, 1, false);
    EXPECT_EQ(pi->pi_DrawMode, 0);
    pi->pi_DrawMode = 2;
    SetProjectViewMode(pi, 0, false);
    // Mode 0 was requested, but from one alternative such a project goes to the other, whatever
    // mode is named.
    EXPECT_EQ(pi->pi_DrawMode, 3);
}

TEST_F(DrawModes, TheStoryboardFlagFollowsOnlyArrangements) {
    SetDrawModeTable({{kArranger, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
    ProjektInfo* movie = ShowMovie("Holiday")->GetProject();
    movie->pi_DrawMode = 1;
    UpdateStoryboardFlag(movie);
    EXPECT_NE(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
    // The zeroed record has draw mode 0, which is no storyboard. Were the wave taken into account,
    // the bits would be cleared, so their staying set shows that it is ignored.
    ProjektInfo wave{};
    wave.pi_Type = PI_TYPE_WAVE;
    UpdateStoryboardFlag(&wave);  // left alone
    EXPECT_NE(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
    movie->pi_DrawMode = 0;
    UpdateStoryboardFlag(movie);
    EXPECT_EQ(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
}

// A command's state as a menu item or as a control sets it.
class RecordedState : public CCmdUI {
public:
    // -1 means that the update handler never made the call, as distinct from 0 for a call that
    // switched the state off.
    int enabled = -1, check = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int c) override { check = c; }
};

TEST_F(DrawModes, TheViewCommandsSetTheModeAndShowItsState) {
    SetDrawModeTable({{kArranger, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday");
    ProjektInfo* pi = view->GetProject();
    EXPECT_TRUE(OnViewDrawModeCommand(view, kCommandDrawModeStoryboard));
    EXPECT_EQ(pi->pi_DrawMode, 1);
    EXPECT_NE(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);
    RecordedState item, control;
    // Any handle other than null marks the state as a menu item's; this one names no real menu and
    // must not be passed to a menu function.
    item.m_hMenu = reinterpret_cast<HMENU>(1);
    EXPECT_TRUE(OnUpdateViewDrawModeCommand(view, kCommandToggleStoryboard, &item));
    EXPECT_TRUE(OnUpdateViewDrawModeCommand(view, kCommandToggleStoryboard, &control));
    // The same command in the same mode reports 2 to a menu item and 0 to a control.
    EXPECT_EQ(item.check, 2);
    EXPECT_EQ(control.check, 0);
    EXPECT_TRUE(OnViewDrawModeCommand(view, kCommandDrawModeTimeline));
    EXPECT_EQ(pi->pi_DrawMode, 0);
    RecordedState next;
    EXPECT_TRUE(OnUpdateViewDrawModeCommand(view, kCommandNextDrawMode, &next));
    EXPECT_EQ(next.check, 1);
    EXPECT_TRUE(OnViewDrawModeCommand(view, kCommandNextDrawMode));
    EXPECT_EQ(pi->pi_DrawMode, 1);
    // A command id that is not a draw mode command is refused, so the caller can tell that it was
    // not handled.
    EXPECT_FALSE(OnViewDrawModeCommand(view, 1));
}

}  // namespace
}  // namespace view_test
