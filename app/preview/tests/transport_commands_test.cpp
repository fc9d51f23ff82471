// The transport's commands on a real play unit (the null device, the
// virtual clock): play and stop, the step and locate commands, the marked
// range looped until Stop, and the play position told to its followers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/arranger/object_command_services.h"
#include "app/preview/source_preview.h"
#include "app/preview/tests/transport_test_support.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_services.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window.h"

namespace {


using TransportTest = preview_test::TransportFixture;

// The first toggle starts from the play cursor at 4800, and the second stops and writes the
// position the sound had reached back into that cursor.
TEST_F(TransportTest, TogglePlaybackPlaysAndThenStopsAtTheHeardPosition) {
    ProjektInfo* pi = Shown();
    ASSERT_NE(pi, nullptr);
    SetProjectPlayMode(pi, 5);
    SetPlayCursorPosition(pi, 4800, 0, 0);
    EXPECT_EQ(TogglePlayback(pi), 0);
    ASSERT_TRUE(IsPlaying(pi, 0));
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_ARRANGER_PLAYBACK);
    Run(500);
    // Read before the second toggle, because once nothing plays there is no audible position left
    // to compare the cursor with.
    const int32_t heard = GetAudiblePlayPosition();
    // Up to half a second heard (the null device's position may lag the clock).
    EXPECT_GT(heard, 4800);
    // The limits count 48 samples a millisecond: 500 ms are 24000 samples, so the sound can have
    // got to 28800 at most.
    EXPECT_LE(heard, 4800 + 48 * 500);
    EXPECT_EQ(TogglePlayback(pi), 0);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
    // Where the sound was at the stop: the device may have reported a little more meanwhile.
    EXPECT_GE(GetPlayCursorPosition(pi), heard);
    // The tolerance of 4096 samples is about 85 ms at that rate.
    EXPECT_LT(GetPlayCursorPosition(pi), heard + 4096);
}

TEST_F(TransportTest, WithoutRangeMarkersTheStopMovesTheRangesLeftEnd) {
    ProjektInfo* pi = RamProject(96000, 2, 48000);
    ASSERT_NE(pi, nullptr);
    // The premise of the test: with a START marker present, the stop could simply move that marker
    // and this case would not be reached.
    ASSERT_EQ(FindCursorEntry(pi, MARKER_START, nullptr), nullptr);
    // This project does not come from Shown(), so the test itself names it as the host's main
    // preview.
    host.mainPreview = pi;
    SetProjectPlayMode(pi, 5);
    TogglePlayback(pi);
    ASSERT_TRUE(IsPlaying(pi, 0));
    Run(300);
    const int32_t heard = GetAudiblePlayPosition();
    TogglePlayback(pi);
    EXPECT_GT(heard, 0);
    // Where the sound was at the stop: the device may have reported a little more meanwhile.
    EXPECT_GE(GetPlayCursorPosition(pi), heard);
    EXPECT_LT(GetPlayCursorPosition(pi), heard + 4096);
    // The next start goes on from there.
    const int32_t stopped = GetPlayCursorPosition(pi);
    TogglePlayback(pi);
    // The cursor was read before this third toggle, so the new unit's start is compared with what
    // the stop left behind.
    EXPECT_EQ(PlayUnits()[0].pu_StartParam, stopped);
    StopPlaybackNow(0);
}

// Each case copies the plain Space message and changes one field. A result of true means the key
// was used up, false that it goes on to whoever else wants it.
TEST_F(TransportTest, SpaceTogglesTheCurrentProjectButNotInAFieldThatTypesIt) {
    ProjektInfo* pi = Shown();
    SetProjectPlayMode(pi, 5);
    ITransportServices& transport = TransportServices();
    MSG space{};
    space.message = WM_KEYDOWN;
    space.wParam = VK_SPACE;
    EXPECT_FALSE(transport.HandleTransportKeys(&space));  // no current project
    host_.current = pi;
    // The "Edit" window class has to be registered before a window of it can be created.
    plat::desktop::RegisterStandardControls();
    const HWND edit = ::CreateWindowEx(0, "Edit", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    MSG typed = space;
    // The message's target window decides here: a Space on its way to an edit field must stay a
    // typed character, even though a current project is now set.
    typed.hwnd = edit;
    EXPECT_FALSE(transport.HandleTransportKeys(&typed));
    ::DestroyWindow(edit);
    MSG held = space;
    // Bit 30 of a WM_KEYDOWN's lParam says that the key was already down. Such a repeat is used up
    // without toggling; otherwise a held Space would start and stop the playback over and over.
    held.lParam = 1L << 30;  // the key's repeat
    EXPECT_TRUE(transport.HandleTransportKeys(&held));
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_TRUE(transport.HandleTransportKeys(&space));
    EXPECT_TRUE(IsPlaying(pi, 0));
    Run(100);
    EXPECT_TRUE(transport.HandleTransportKeys(&space));
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    MSG other = space;
    other.wParam = 'J';
    EXPECT_FALSE(transport.HandleTransportKeys(&other));
}

TEST_F(TransportTest, TheContextHelpOrMachineControlTakesTheCommand) {
    ProjektInfo* pi = Shown();
    host.helpTakesCommands = true;
    // A non-zero result reports that the command was not carried out. The step and locate calls
    // below give no result here, so the cursor still at 0 has to show that they did nothing.
    EXPECT_NE(TogglePlayback(pi), 0);
    StepForward(pi);
    GoToEnd(pi);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_EQ(GetPlayCursorPosition(pi), 0);
}

TEST_F(TransportTest, StepsAreClampedAndGoToEndReachesTheContentsEnd) {
    ProjektInfo* pi = Shown();
    // The play cursor of its own (the START marker cannot stand at the very end).
    SetSeparatePlayCursorMode(pi, true);
    ASSERT_TRUE(UsesSeparatePlayCursor());
    StepBackward(pi);
    EXPECT_EQ(GetPlayCursorPosition(pi), 0);
    // Puts the cursor on the upper limit, so that a step forward has nowhere to go and a step back
    // must still work.
    SetPlayCursorPosition(pi, pi->pi_Size, 0, 0);
    StepForward(pi);
    EXPECT_EQ(GetPlayCursorPosition(pi), pi->pi_Size);
    StepBackward(pi);
    EXPECT_LT(GetPlayCursorPosition(pi), pi->pi_Size);
    GoToStart(pi);
    EXPECT_EQ(GetPlayCursorPosition(pi), 0);
    GoToEnd(pi);
    // The target is the end of the last object, not pi_Size, as a project may run on past its
    // contents.
    EXPECT_EQ(GetPlayCursorPosition(pi), GetEndOfLastObject(pi, 0));
    // UsesSeparatePlayCursor() takes no project, so the mode is put back instead of being left on
    // for the next test.
    SetSeparatePlayCursorMode(pi, false);
}

TEST_F(TransportTest, StartAndPositionMoveTheStartMarkerWithoutAPlayCursorOfItsOwn) {
    ProjektInfo* pi = Shown();
    MarkRange(pi, 9600, 19200);
    GoToStart(pi);
    EXPECT_EQ(GetPlayCursorPosition(pi), 0);
    // Past the range's end: the range moves along instead of falling back to the whole project.
    const int32_t length = Marker(pi, MARKER_END) - Marker(pi, MARKER_START);
    // The length is taken after GoToStart, so the check on END holds either way: 9600 samples if
    // END moved along with START, 19200 if it stayed where it was.
    GoToPosition(pi, 48000);
    EXPECT_EQ(GetPlayCursorPosition(pi), 48000);
    EXPECT_EQ(Marker(pi, MARKER_END), 48000 + length);
    GoToPosition(pi, 1000);
    EXPECT_EQ(GetPlayCursorPosition(pi), 1000);
}

TEST_F(TransportTest, TheLoopReplaysTheMarkedRangeUntilStop) {
    ProjektInfo* pi = Shown();
    const int32_t start = 9600, end = 19200;  // 200 ms
    MarkRange(pi, start, end);
    // The loop command: the marked range without the once-through bit.
    SetProjectPlayMode(pi, 0);
    TogglePlayback(pi);
    ASSERT_TRUE(IsPlaying(pi, 0));
    EXPECT_EQ(PlayUnits()[0].pu_LoopStart, start);
    EXPECT_EQ(PlayUnits()[0].pu_LoopEnd, end);
    // Each turn runs exactly one range length, 200 ms or 9600 samples. Without the loop the sound
    // would be due at 19200 after the first turn and at 38400 after the third, outside the limits.
    // The end itself is exclusive.
    for (int lap = 0; lap < 3; ++lap) {
        Run(200);
        const int32_t heard = GetAudiblePlayPosition();
        EXPECT_GE(heard, start) << lap;
        EXPECT_LT(heard, end) << lap;
        ASSERT_TRUE(IsPlaying(pi, 0)) << lap;
    }
    // Another 70 ms, or 3360 samples, puts the stop in the middle of a lap instead of at its seam.
    Run(70);
    StopPreview(pi);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
}

TEST_F(TransportTest, TheMarkedRangePlaysOnceFromTheCursorAndPausesWhereHeard) {
    ProjektInfo* pi = Shown();
    // The range lasts a second, so after 250 ms it is still playing and there is something to
    // pause.
    MarkRange(pi, 0, 48000);
    ASSERT_TRUE(TogglePlayMarkedRange(pi));
    // This bit is what separates the command from the loop, which runs with mode 0.
    EXPECT_NE(GetProjectPlayMode(pi) & PLAY_MODE_ONCE, 0u);
    Run(250);
    const int32_t heard = GetAudiblePlayPosition();
    EXPECT_GT(heard, 0);
    ASSERT_TRUE(PausePlayback(pi));
    // Where the sound was (the clock stands still meanwhile), inside the range.
    const int32_t paused = GetPlayCursorPosition(pi);
    EXPECT_GE(paused, heard);
    EXPECT_LT(paused, 48000);
    EXPECT_FALSE(PausePlayback(pi));  // nothing plays any more
    EXPECT_FALSE(TogglePlayMarkedRange(nullptr));
}

TEST_F(TransportTest, APositionOfMinusOneFollowsTheState) {
    ProjektInfo* pi = Shown();
    // Nothing registers the follower by a call: existing as a PlayPositionListener is enough for
    // it to be told.
    struct Follower final : PlayPositionListener {
        void OnPlayPositionChanged(ProjektInfo* p, int32_t position) override {
            project = p;
            positions.push_back(position);
        }
        ProjektInfo* project = nullptr;
        std::vector<int32_t> positions;
    } follower;
    // START stands at an odd place so that its position cannot be mistaken for 0 or for the
    // playback's start at 5000.
    MarkRange(pi, 1234, 20000);
    NotifyPlayPositionChanged(pi, -1, false);  // idle: the START marker
    SetPendingPreviewFile("/m/clip.mov");
    NotifyPlayPositionChanged(pi, -1, false);  // a file waits: 0
    SetPendingPreviewFile(nullptr);
    SetProjectPlayMode(pi, 0);
    StartPlayback(pi, 0, 5000);
    // No time is run after the start, so the position to expect is exactly 5000.
    NotifyPlayPositionChanged(pi, -1, false);  // the arrangement plays: where it started
    StopPlaybackNow(0);
    NotifyPlayPositionChanged(pi, 777, true);
    NotifyPlayPositionChanged(nullptr, 5, false);  // no project: nobody is told
    EXPECT_EQ(follower.positions, (std::vector<int32_t>{1234, 0, 5000, 777}));
    EXPECT_EQ(follower.project, pi);
    // Five notifications were sent, but the one without a project reaches neither the windows nor
    // the wizard, which leaves four of each.
    EXPECT_EQ(host.windowUpdates, 4);
    EXPECT_EQ(host.wizardTexts.size(), 4u);
}

TEST_F(TransportTest, AListenerThatIsGoneIsNeverTold) {
    ProjektInfo* pi = Shown();
    struct Follower final : PlayPositionListener {
        // The counter lives outside the follower, so it can still be read after the follower has
        // been destroyed.
        explicit Follower(int* calls) : calls(calls) {}
        void OnPlayPositionChanged(ProjektInfo*, int32_t) override { ++*calls; }
        int* calls;
    };
    int calls = 0;
    auto gone = std::make_unique<Follower>(&calls);
    // Destroying a listener must also take it off the list; otherwise the next notification would
    // call through a dangling pointer.
    gone.reset();
    NotifyPlayPositionChanged(pi, 10, false);
    EXPECT_EQ(calls, 0);
    // One removed by another while the position goes round is skipped.
    struct Remover final : PlayPositionListener {
        // Destroys another listener while the notification is still going round, so the walk over
        // the list has to survive an entry vanishing under it.
        void OnPlayPositionChanged(ProjektInfo*, int32_t) override { victim->reset(); }
        std::unique_ptr<Follower>* victim = nullptr;
    };
    int second = 0;
    // The remover is made before its victim so that its turn comes first. Told the other way
    // round, the victim would have counted one call before it went.
    auto remover = std::make_unique<Remover>();
    auto victim = std::make_unique<Follower>(&second);
    remover->victim = &victim;
    NotifyPlayPositionChanged(pi, 11, false);
    // Shows that the remover really ran; a count of 0 alone would also fit a notification that
    // reached nobody.
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(second, 0);
}

TEST_F(TransportTest, TheRangeTextsAreTimeCodes) {
    ProjektParams p = VirtualParams("movie.vip");
    ProjektInfo* movie = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(movie, nullptr);
    movie->pi_Size = movie->pi_Periods * 10;
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_START, 0, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie, nullptr, MARKER_END, 0, 0), nullptr);
    // pi_Periods is the number of samples in a second, so the range goes from second 1 to second 3
    // and its length reads 00:00:02:00.
    MarkRange(movie, movie->pi_Periods, movie->pi_Periods * 3);
    UpdateRangeInfoDisplay(movie);
    ASSERT_EQ(host.rangeTexts.size(), 4u);
    // rfind with position 0 can only match at the very beginning, which makes it a test for the
    // prefix.
    EXPECT_EQ(host.rangeTexts[0].rfind("In: ", 0), 0u) << host.rangeTexts[0];
    EXPECT_EQ(host.rangeTexts[2].rfind("Length: ", 0), 0u);
    EXPECT_NE(host.rangeTexts[2].find("00:00:02:00"), std::string::npos) << host.rangeTexts[2];
    // END before START publishes nothing.
    host.rangeTexts.clear();
    // Moves START to second 5, past END at second 3. The check below runs only if the move really
    // left the two in that order.
    MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr), movie->pi_Periods * 5, 0, 0, nullptr);
    if (Marker(movie, MARKER_START) > Marker(movie, MARKER_END)) {
        UpdateRangeInfoDisplay(movie);
        EXPECT_TRUE(host.rangeTexts.empty());
    }
    UpdateRangeInfoDisplay(nullptr);
}

// The arranger's multicam answers, as far as the keys reach them.
class MulticamKeyPicks final : public IObjectCommandServices {
public:
    // Notes the camera number and reports success, so the test sees both which keys arrive and
    // that they count as used.
    bool SelectMulticamSource(ProjektInfo*, int n) override {
        picked.push_back(n);
        return true;
    }
    std::vector<int> picked;
};

TEST_F(TransportTest, TheKeysOneToFourPickCamerasOnlyInMulticamMode) {
    ProjektInfo* pi = Shown();
    host_.current = pi;
    MulticamKeyPicks picks;
    SetObjectCommandServices(&picks);
    MSG key{};
    key.message = WM_KEYDOWN;
    key.wParam = '2';
    ITransportServices& transport = TransportServices();
    // The flag is not set yet, so the key is passed on and nothing is picked; the list compared at
    // the end would show it.
    EXPECT_FALSE(transport.HandleTransportKeys(&key)) << "outside the mode the key keeps its own use";
    pi->pi_Flags2 |= PI_FLAG2_MULTICAM;
    EXPECT_TRUE(transport.HandleTransportKeys(&key));
    key.wParam = '4';
    EXPECT_TRUE(transport.HandleTransportKeys(&key));
    // One past the last camera key: it is passed on even in multicam mode, and no 5 appears among
    // the picks.
    key.wParam = '5';
    EXPECT_FALSE(transport.HandleTransportKeys(&key));
    EXPECT_EQ(picks.picked, (std::vector<int>{2, 4}));
    pi->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    // The services point at the local picks object, so they must be taken out before it goes out
    // of scope.
    SetObjectCommandServices(nullptr);
}

}  // namespace
