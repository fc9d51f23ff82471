// The trim window headless: opened through the document's trim command on a
// real movie with a registered main frame, laid out from the shipped layout
// files, painted by the window layer with both monitors drawn through the
// "Trimmer" pool; stepped with its buttons and with keys pressed through the
// input layer on the virtual clock; closed with OK (one undo step) or Close
// and Escape (rolled back).

#include "app/arranger/trim/ui/trim_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/arranger/object_command_services.h"
#include "app/arranger/trim/tests/trim_test_support.h"
#include "app/arranger/trim/trim_editor.h"
#include "app/arranger/trim/ui/trim_monitors.h"
#include "app/arranger/trim/ui/trim_output_windows.h"
#include "app/arranger/trim/ui/trim_rendered_preview.h"
#include "core/log/tests/logger_test_support.h"
#include "app/arranger/trim_editor_services.h"
#include "app/frame/main_frame_access.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/import_table/file_import_controller.h"
#include "model/media/file_kinds_services.h"
#include "model/media/wave_import_services.h"
#include "gui/NewStyleMixer/sctrl_records.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "app/arranger/trim/ui/kit_window.h"
#include "model/records/program_settings.h"
#include "model/markers/cursor_entries.h"
#include "model/timecode/position_text.h"
#include "platform/base/clock.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace trim_window_test {

class TrimWindowFixture : public trim_test::TrimFixture {
protected:
    void SetUp() override {
        TrimFixture::SetUp();
        const std::filesystem::path kit(VIDCRAFT_SHIPPED_KIT_FOLDER);
        ::setenv("VIDCRAFT_DATA_DIR", kit.parent_path().parent_path().c_str(), 1);
        plat::clock::UseVirtual(true);
        plat::desktop::ResetInput();
        frame_ = std::make_unique<CMDIFrameWnd>();
        ASSERT_TRUE(frame_->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 640, 480,
                                     nullptr, nullptr));
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, frame_.get(), nullptr, nullptr}));
        InstallTrimWindow();
        // The program's media openers: the rendered preview's file loads through them.
        SetWaveImportServices(&MediaFileOpeners());
        CreateFileImportController();
        SetFileKindServices(&ImportControllerFileKinds());
        a_ = Video(0, 100);
        b_ = Video(100, 200);
        movie_->pi_Size = 200 * f_;
        Markers(0, 200 * f_);
        Cut(a_, b_);
    }
    void TearDown() override {
        UninstallTrimWindow();
        SetFileKindServices(nullptr);
        ReleaseFileImportController();
        SetWaveImportServices(nullptr);
        Pump();
        ClearMainFrame();
        frame_->DestroyWindow();
        frame_.reset();
        Pump();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        ::unsetenv("VIDCRAFT_DATA_DIR");
        TrimFixture::TearDown();
    }
    // The program's loop: the key filter first, then the windows.
    static void Pump() {
        MSG m;
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (TrimEditorServices().HandleTrimEditorKeys(&m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    ObjectToolAnswer Open(PlayListEntry* object, UINT command) {
        const ObjectToolAnswer answer = ObjectCommandServices().OpenTrimmer(movie_, object, command);
        Pump();
        return answer;
    }
    void Key(int vk, DWORD holdMs = 0) {
        plat::desktop::Key(vk, true);
        Pump();
        for (DWORD held = 0; held < holdMs; held += 40) {
            plat::clock::Advance(40);
            Pump();
        }
        plat::desktop::Key(vk, false);
        Pump();
    }

    static CTrimEditor* e() { return CurrentTrimEditor(); }

    std::unique_ptr<CMDIFrameWnd> frame_;
    PlayListEntry* a_ = nullptr;
    PlayListEntry* b_ = nullptr;
};

TEST_F(TrimWindowFixture, TheTrimCommandOpensTheWindowOnACutWithBothMonitorsDrawn) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    ASSERT_TRUE(IsTrimWindowOpen());
    EXPECT_TRUE(ObjectCommandServices().IsTrimmerOpen(movie_)) << "the command's check mark";
    HWND window = TrimWindowHandle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), frame_->m_hWnd);
    EXPECT_FALSE(IsWindowEnabled(frame_->m_hWnd)) << "the owner is disabled while the window is open";
    // The cut trimmer's layout: its step pairs and tabs, none of the object trimmer's.
    EXPECT_NE(SctrlFindById(TrimWindowRoot(), kTrimChangeEndIn, 1, -1), nullptr);
    EXPECT_EQ(SctrlFindById(TrimWindowRoot(), kTrimMoveSingle, 0, -1), nullptr);
    EXPECT_STREQ(TrimControlText(kTrimInTabFadeStart), "Start fade out");
    EXPECT_STREQ(TrimControlText(kTrimOutTabFirstFrame), "First frame");
    EXPECT_STREQ(TrimControlText(kTrimEndInDiff), "+0");
    EXPECT_STREQ(TrimControlText(kTrimInObjectName), a_->ple_Name);
    // The window's paint drew both monitors into their rectangles.
    CTrimMonitors* monitors = CurrentTrimMonitors();
    ASSERT_NE(monitors, nullptr);
    EXPECT_GT(monitors->drawn[0], 0);
    EXPECT_GT(monitors->drawn[1], 0);
    EXPECT_EQ(monitors->undrawn[0] + monitors->undrawn[1], 0);
    const RECT left = TrimMonitorRect(true), right = TrimMonitorRect(false);
    EXPECT_EQ(left.right - left.left, 320);
    EXPECT_LT(left.right, right.left);
    // Repeated paints reuse the pool's frames, and a monitor's draw allocates nothing.
    const int64_t made = GetVideoAllocatorNewFrames(monitors->Pool());
    InvalidateRect(window, nullptr, FALSE);
    Pump();
    EXPECT_EQ(GetVideoAllocatorNewFrames(monitors->Pool()), made);
    // A play mode's frames (the arrangement's, into the left monitor on the
    // window's context) allocate nothing once the first has been drawn.
    e()->playState = kTrimFramewise;
    ASSERT_TRUE(monitors->DrawArrangementFrame(movie_, 90 * f_));
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int32_t k = 1; k <= 5; ++k) monitors->DrawArrangementFrame(movie_, (90 + k) * f_);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0) << "a played frame allocated";
    e()->playState = kTrimIdle;
    // Idle, each monitor shows its object alone: after the first paint the
    // steady paints allocate nothing either.
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    for (const bool isLeft : {true, false}) ASSERT_TRUE(monitors->Draw(*e(), dc, isLeft ? left : right, isLeft));
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int k = 0; k < 5; ++k)
        for (const bool isLeft : {true, false}) monitors->Draw(*e(), dc, isLeft ? left : right, isLeft);
    allocation_test::CountAllocations(false);
    ReleaseDC(window, dc);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0) << "an idle monitor's paint allocated";
}

TEST_F(TrimWindowFixture, StepButtonsThenOkKeepOneUndoStepAndUndoPutsTheCutBack) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 1));
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 1));
    EXPECT_EQ(a_->ple_EndZeit, 102 * f_);
    EXPECT_EQ(b_->ple_StartZeit, 102 * f_);
    EXPECT_STREQ(TrimControlText(kTrimEndInDiff), "+2");
    EXPECT_STREQ(TrimControlText(kTrimOutObjectDiff), "+2");
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_FALSE(IsTrimEditorOpen());
    EXPECT_TRUE(IsWindowEnabled(frame_->m_hWnd));
    EXPECT_EQ(GetEndCursorPos(movie_), 200 * f_) << "END back where it was";
    EXPECT_EQ(On(1)[0]->ple_EndZeit, 102 * f_);
    UndoProjekt(movie_);
    EXPECT_EQ(On(1)[0]->ple_EndZeit, 100 * f_);
    EXPECT_EQ(On(1)[1]->ple_StartZeit, 100 * f_);
}

// The content moves and the fade steps from the window's buttons and keys;
// close rolls every one of them back.
TEST_F(TrimWindowFixture, ContentAndFadeButtonsStepTheEditorAndCloseRollsThemBack) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    const int32_t in = b_->ple_StartSample;  // the successor's media frame 100
    ASSERT_TRUE(PressTrimControl(kTrimMoveContentOut, 1));
    EXPECT_EQ(b_->ple_StartSample, in + f_);
    EXPECT_EQ(b_->ple_EndZeit, 200 * f_) << "the window of media slides, the object stays";
    EXPECT_STREQ(TrimControlText(kTrimStartOutDiff), "+1");
    ASSERT_TRUE(PressTrimControl(kTrimMoveContentStartOut, 1));
    EXPECT_EQ(b_->ple_StartSample, in + 2 * f_);
    EXPECT_EQ(b_->ple_EndZeit, 199 * f_) << "the first frame later, the last one kept";
    Key('J');  // the successor's media back one frame
    EXPECT_EQ(b_->ple_StartSample, in + f_);
    EXPECT_EQ(b_->ple_StartZeit, 100 * f_);
    ASSERT_TRUE(PressTrimControl(kTrimClose2Button));
    Pump();
    EXPECT_EQ(On(1)[1]->ple_StartSample, in);
    EXPECT_EQ(On(1)[1]->ple_EndZeit, 200 * f_);

    PlayListEntry* o = On(1)[1];
    ASSERT_EQ(Open(o, kCommandObjectTrimmer), ObjectToolAnswer::kDone);
    ASSERT_TRUE(PressTrimControl(kTrimFadeInSingle, 1));
    ASSERT_TRUE(PressTrimControl(kTrimFadeInSingle, 1));
    ASSERT_TRUE(PressTrimControl(kTrimFadeOutSingle, 0));  // the fade-out starts a frame earlier
    EXPECT_EQ(o->ple_StartOffset, 2 * f_);
    EXPECT_EQ(o->ple_EndOffset, f_);
    EXPECT_STREQ(TrimControlText(kTrimFadeInLength), "2");
    EXPECT_STREQ(TrimControlText(kTrimFadeOutLength), "1");
    Key('R');  // fade-in plus
    Key('I');  // the fade-out's start later: it closes
    EXPECT_EQ(o->ple_StartOffset, 3 * f_);
    EXPECT_EQ(o->ple_EndOffset, 0);
    ASSERT_TRUE(PressTrimControl(kTrimMoveContentSingle, 1));
    EXPECT_EQ(o->ple_StartSample, in + f_);
    EXPECT_EQ(o->ple_StartZeit, 100 * f_);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_EQ(On(1)[1]->ple_StartOffset, 0);
    EXPECT_EQ(On(1)[1]->ple_EndOffset, 0);
    EXPECT_EQ(On(1)[1]->ple_StartSample, in);
}

// Typed time codes run the editor's set forms; what is shown typed back
// changes nothing, and a text that is no time code is refused.
TEST_F(TrimWindowFixture, TypedTimeCodesMoveTheEdgesAndBadTextIsRefused) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    const std::string shown = TrimControlText(kTrimEndInPos);
    EXPECT_TRUE(TypeTrimTimeCode(kTrimEndInPos, shown.c_str()));
    EXPECT_EQ(a_->ple_EndZeit, 100 * f_) << "the display shows the last frame, one before the end";
    // The last frame typed two frames later: the end follows on the frame grid.
    const std::string last = FormatPositionTextAs(movie_->pi_TimeDisplayFormat, movie_, 201 * f_, 4, false);
    EXPECT_TRUE(TypeTrimTimeCode(kTrimEndInPos, last.c_str()));
    EXPECT_EQ(a_->ple_EndSample, 202 * f_);
    EXPECT_EQ(a_->ple_EndZeit, 102 * f_);
    EXPECT_STREQ(TrimControlText(kTrimEndInPos), last.c_str());
    const std::string later = FormatPositionTextAs(movie_->pi_TimeDisplayFormat, movie_, 103 * f_, 4, false);
    EXPECT_TRUE(TypeTrimTimeCode(kTrimOutObjectPos, later.c_str()));
    EXPECT_EQ(b_->ple_StartZeit, 103 * f_);
    EXPECT_STREQ(TrimControlText(kTrimOutObjectDiff), "+3");  // counted from the opening
    EXPECT_STREQ(TrimControlText(kTrimOutObjectPos), later.c_str());
    logger_test::TraceLineCapture log;
    ASSERT_TRUE(log.Ready());
    for (const char* bad : std::initializer_list<const char*>{"", "abc", "00:00:0x:01", nullptr}) {
        SCOPED_TRACE(bad != nullptr ? bad : "null");
        EXPECT_FALSE(TypeTrimTimeCode(kTrimOutObjectPos, bad));
    }
    EXPECT_FALSE(TypeTrimTimeCode(kTrimStartObjectPos, later.c_str())) << "the object trimmer's";
    EXPECT_EQ(b_->ple_StartZeit, 103 * f_);
    EXPECT_NE(log.Text().find("is not a time code"), std::string::npos);
    ASSERT_TRUE(PressTrimControl(kTrimClose2Button));
    Pump();
    EXPECT_EQ(On(1)[1]->ple_StartZeit, 100 * f_);
}

TEST_F(TrimWindowFixture, KeysActWhereverTheFocusIsHeldKeysRepeatEvery40msAndEscapeRollsBack) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    SetFocus(frame_->m_hWnd);
    Key('C');  // CHENDIN plus: one step on the press
    EXPECT_EQ(a_->ple_EndZeit, 101 * f_);
    Key('C', 120);  // held: the press, then a step every 40 ms while it is down
    EXPECT_EQ(a_->ple_EndZeit, 105 * f_);
    Key('Z');  // not the window's: nothing steps
    EXPECT_EQ(a_->ple_EndZeit, 105 * f_);
    Key(VK_ESCAPE);
    EXPECT_FALSE(IsTrimWindowOpen());
    // The roll-back copies the objects back from the restore point.
    EXPECT_EQ(On(1)[0]->ple_EndZeit, 100 * f_) << "rolled back";
    EXPECT_TRUE(IsWindowEnabled(frame_->m_hWnd));
    // Closed, the step keys are no longer taken.
    MSG key{nullptr, WM_KEYDOWN, 'C', 0, 0, {0, 0}};
    EXPECT_FALSE(TrimEditorServices().HandleTrimEditorKeys(&key));
}

TEST_F(TrimWindowFixture, TheObjectTrimmerHasItsOwnLayoutKeysAndTabTexts) {
    ASSERT_EQ(Open(b_, kCommandObjectTrimmer), ObjectToolAnswer::kDone);
    EXPECT_EQ(SctrlFindById(TrimWindowRoot(), kTrimChangeEndIn, 0, -1), nullptr);
    EXPECT_NE(SctrlFindById(TrimWindowRoot(), kTrimChangeEndSingle, 0, -1), nullptr);
    EXPECT_STREQ(TrimControlText(kTrimInTabFadeStart), "First frame");
    EXPECT_STREQ(TrimControlText(kTrimOutTabFirstFrame), "Start fade out");
    Key('N');  // CHENDSINGLE minus
    EXPECT_EQ(b_->ple_EndZeit, 199 * f_);
    EXPECT_STREQ(TrimControlText(kTrimEndObjectDiff), "-1");
    Key('X');  // the object trimmer's X is its start, not the cut's end
    EXPECT_EQ(b_->ple_StartZeit, 99 * f_);
    EXPECT_EQ(a_->ple_EndZeit, 99 * f_) << "the touching predecessor follows";
    ASSERT_TRUE(PressTrimControl(kTrimClose2Button));
    Pump();
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_EQ(On(1)[1]->ple_EndZeit, 200 * f_);
    EXPECT_EQ(On(1)[1]->ple_StartZeit, 100 * f_);
}

TEST_F(TrimWindowFixture, RefusedTargetsOpenNoWindowAndTheToggleClosesKeepingTheChanges) {
    Cut(nullptr, nullptr);
    EXPECT_EQ(Open(a_, kCommandCutTrimmer), ObjectToolAnswer::kRefused) << "no neighbour to the left";
    EXPECT_EQ(Open(nullptr, kCommandObjectTrimmer), ObjectToolAnswer::kRefused);
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_FALSE(IsTrimEditorOpen());
    EXPECT_TRUE(IsWindowEnabled(frame_->m_hWnd));

    EXPECT_EQ(On(1)[0], a_) << "a refused open leaves the objects' records where they are";
    Cut(a_, b_);
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    ASSERT_TRUE(PressTrimControl(kTrimMoveOut, 0));  // the successor cannot move into the predecessor
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));
    EXPECT_EQ(a_->ple_EndZeit, 99 * f_);
    EXPECT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone) << "the command again closes it";
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_EQ(a_->ple_EndZeit, 99 * f_);
    UndoProjekt(movie_);
    EXPECT_EQ(On(1)[0]->ple_EndZeit, 100 * f_);
}

TEST_F(TrimWindowFixture, TheSavedPlacementIsReusedAndScaledIntoTheScreen) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    RECT first{};
    GetWindowRect(TrimWindowHandle(), &first);
    MoveWindow(TrimWindowHandle(), 30, 40, first.right - first.left, first.bottom - first.top, TRUE);
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    RECT again{};
    GetWindowRect(TrimWindowHandle(), &again);
    EXPECT_EQ(again.left, 30);
    EXPECT_EQ(again.top, 40);
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    // Twice the screen's width: scaled down in proportion and moved onto it.
    const RECT screen = GetScreenRect();
    {
        ProgramSettingsAccess s;
        s->TrimEditorWindowLeft = -500;
        s->TrimEditorWindowTop = 0;
        s->TrimEditorWindowRight = -500 + 2 * screen.right;
        s->TrimEditorWindowBottom = screen.bottom;
    }
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    RECT fitted{};
    GetWindowRect(TrimWindowHandle(), &fitted);
    EXPECT_EQ(fitted.left, 0);
    EXPECT_EQ(fitted.right, screen.right);
    EXPECT_EQ(fitted.bottom - fitted.top, screen.bottom / 2);
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    ProgramSettingsAccess s;
    s->TrimEditorWindowLeft = s->TrimEditorWindowTop = s->TrimEditorWindowRight = s->TrimEditorWindowBottom = -1;
}

// The monitors show the frames that meet at the cut: the predecessor's last
// frame on the left, the successor's first on the right; the tabs switch a
// monitor to its other position, a step moves what it shows, and a monitor
// whose output cannot be opened is left undrawn.
TEST_F(TrimWindowFixture, TheMonitorsShowTheFramesThatMeetAndAnOutputThatCannotOpenIsNotDrawn) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    CTrimMonitors* m = CurrentTrimMonitors();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ShownPosition(true), 99 * f_);
    EXPECT_EQ(m->ShownPosition(false), 100 * f_);
    // The monitor's picture is in the window: the empty frame where the clip gives none is black,
    // beside it the window's own background.
    HDC dc = GetDC(TrimWindowHandle());
    const RECT left = TrimMonitorRect(true);
    EXPECT_EQ(GetPixel(dc, (left.left + left.right) / 2, (left.top + left.bottom) / 2), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(dc, left.right + 2, left.top + 2), RGB(0, 0, 0));
    ReleaseDC(TrimWindowHandle(), dc);

    const int32_t leftDraws = m->drawn[0], rightDraws = m->drawn[1];
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 1));
    Pump();
    EXPECT_EQ(m->ShownPosition(true), 100 * f_) << "the last frame moved with the end";
    EXPECT_GT(m->drawn[0], leftDraws) << "the left monitor drawn again";
    ASSERT_TRUE(PressTrimControl(kTrimInTabFadeStart));
    Pump();
    EXPECT_EQ(m->left.option, 0);
    EXPECT_EQ(SctrlFindById(TrimWindowRoot(), kTrimInTabFadeStart, -1, -1)->value, 1);
    EXPECT_EQ(SctrlFindById(TrimWindowRoot(), kTrimInTabLastFrame, -1, -1)->value, 0);
    EXPECT_EQ(m->ShownPosition(true), e()->TransitionStart());
    EXPECT_GE(m->drawn[1], rightDraws);

    const int32_t refused = m->undrawn[0];
    EXPECT_FALSE(m->Draw(*e(), nullptr, left, true)) << "no device context";
    EXPECT_FALSE(m->Draw(*e(), GetDC(nullptr), RECT{10, 10, 10, 50}, true)) << "an empty rectangle";
    EXPECT_EQ(m->undrawn[0], refused + 2);
}

// Frame-wise play from the window's button runs on the frame timer: the
// window keeps being painted while it plays, a mouse move goes on, a click
// stops it.
TEST_F(TrimWindowFixture, FramewisePlayFromItsButtonKeepsTheWindowPaintedAndAClickStopsIt) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    CTrimMonitors* m = CurrentTrimMonitors();
    ASSERT_TRUE(PressTrimControl(kTrimPlayFramewise));
    EXPECT_EQ(e()->playState, kTrimFramewise);
    const int32_t rightDraws = m->drawn[1];
    for (int i = 0; i < 5; ++i) {
        plat::clock::Advance(40);
        InvalidateRect(TrimWindowHandle(), nullptr, FALSE);
        Pump();
    }
    EXPECT_EQ(m->Playback().FramesDrawn(), 6);
    EXPECT_GT(m->drawn[1], rightDraws) << "paint messages are served while it plays";
    RECT r{};
    GetWindowRect(TrimWindowHandle(), &r);
    plat::desktop::MouseMove(r.left + 400, r.top + 100);
    plat::clock::Advance(40);
    Pump();
    EXPECT_TRUE(m->Playback().IsPlaying()) << "a mouse move does not stop it";
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_FALSE(m->Playback().IsPlaying());
    EXPECT_EQ(e()->playState, kTrimStopped);
    EXPECT_TRUE(IsTrimWindowOpen()) << "the click only stopped the play";
}

// A click on a step button steps one frame, with Ctrl five; so does a step
// key with Ctrl.
TEST_F(TrimWindowFixture, CtrlWithAStepButtonOrKeyStepsFiveFrames) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    SctrlControl* minus = SctrlFindById(TrimWindowRoot(), kTrimChangeEndIn, 0, -1);
    ASSERT_NE(minus, nullptr);
    POINT at{(minus->left + minus->right) / 2, (minus->top + minus->bottom) / 2};
    ClientToScreen(TrimWindowHandle(), &at);
    plat::desktop::MouseMove(at.x, at.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(a_->ple_EndZeit, 99 * f_) << "a click steps one frame";
    plat::desktop::Key(VK_CONTROL, true);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(a_->ple_EndZeit, 94 * f_) << "with Ctrl five";
    Key('X');
    EXPECT_EQ(a_->ple_EndZeit, 89 * f_) << "a step key with Ctrl five too";
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
    Key('C');
    EXPECT_EQ(a_->ple_EndZeit, 90 * f_);
}

// F1 (wherever the focus is) asks the application for the trim window's
// help topic and marks the request; the application's help entry clears it.
class HelpApp : public CWinApp {
public:
    void WinHelp(DWORD_PTR data, UINT command) override { topics.push_back({data, command}); }
    std::vector<std::pair<DWORD_PTR, UINT>> topics;
};

TEST_F(TrimWindowFixture, F1OpensTheHelpTopicAndTheHelpEntryClearsTheRequest) {
    HelpApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    Key(VK_F1);
    ASSERT_EQ(app.topics.size(), 1u);
    EXPECT_EQ(app.topics[0].first, 98938u);
    EXPECT_EQ(app.topics[0].second, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_TRUE(e()->helpPending);
    EXPECT_EQ(ResetTrimEditorHelpState(), 0);
    EXPECT_FALSE(e()->helpPending);
    EXPECT_TRUE(IsTrimWindowOpen()) << "help leaves the window open";
}

// The navigation buttons move the same window to the next object (the
// object trimmer's layout) and to a cut (the cut trimmer's); what was
// trimmed before moving on is kept as its own undo step, so a later Close
// rolls back only what came after.
TEST_F(TrimWindowFixture, NavigationMovesTheWindowBetweenCutsAndObjectsKeepingWhatWasDone) {
    PlayListEntry* c = Video(200, 300);
    movie_->pi_Size = 300 * f_;
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    HWND window = TrimWindowHandle();
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));  // a's end and b one frame earlier
    ASSERT_EQ(b_->ple_StartZeit, 99 * f_);
    ASSERT_TRUE(PressTrimControl(kTrimNextObject));
    Pump();
    EXPECT_EQ(TrimWindowHandle(), window) << "the same window";
    ASSERT_EQ(e()->GetMode(), 1);
    EXPECT_EQ(e()->Object(), b_) << "from a cut the next object is its successor";
    EXPECT_NE(SctrlFindById(TrimWindowRoot(), kTrimMoveSingle, 0, -1), nullptr) << "the object trimmer's layout";
    EXPECT_EQ(SctrlFindById(TrimWindowRoot(), kTrimChangeEndIn, 0, -1), nullptr);
    EXPECT_STREQ(TrimControlText(kTrimInTabFadeStart), "First frame");
    ASSERT_TRUE(PressTrimControl(kTrimNextObject));
    Pump();
    EXPECT_EQ(e()->Object(), c);
    Cut(b_, c);
    ASSERT_TRUE(PressTrimControl(kTrimPrevCut));  // the cut before c
    Pump();
    ASSERT_GT(e()->GetMode(), 1);
    EXPECT_EQ(e()->Transition()->b, c);
    EXPECT_NE(SctrlFindById(TrimWindowRoot(), kTrimChangeEndIn, 1, -1), nullptr) << "the cut trimmer's layout again";
    EXPECT_STREQ(TrimControlText(kTrimInObjectName), b_->ple_Name);
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));  // b's end one frame earlier
    ASSERT_TRUE(PressTrimControl(kTrimCloseButton));
    Pump();
    EXPECT_FALSE(IsTrimWindowOpen());
    EXPECT_EQ(On(1)[1]->ple_StartZeit, 99 * f_) << "the step before moving on stays";
    EXPECT_EQ(On(1)[1]->ple_EndZeit, 199 * f_) << "the step after it is rolled back";
}

// While the window is open the video engine's preview drawing asks the
// output windows, from its display worker, and hands its position to the
// left monitor instead (loop playback shows there); a step shows the edit's
// own place again. Closed, the preview draws as before.
TEST_F(TrimWindowFixture, ThePreviewsPositionsGoToTheLeftMonitorWhileTheWindowIsOpen) {
    TrimAwareOutputWindows& windows = ProgramTrimAwareOutputWindows();
    EXPECT_FALSE(windows.IsTrimEditorOpen());
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    CTrimMonitors* m = CurrentTrimMonitors();
    bool open = false;
    std::thread worker([&] {
        open = windows.IsTrimEditorOpen();
        windows.ShowTrimEditorPosition(150 * f_);
    });
    worker.join();
    EXPECT_TRUE(open);
    const int32_t draws = m->drawn[0];
    Pump();
    EXPECT_EQ(m->ShownPosition(true), 150 * f_);
    EXPECT_EQ(e()->currentPosition, 150 * f_);
    EXPECT_GT(m->drawn[0], draws) << "the left monitor drew the position";
    EXPECT_EQ(e()->playState, kTrimStopped) << "the draw took the waiting position";
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));
    EXPECT_EQ(m->ShownPosition(true), 98 * f_) << "a step shows the edit's place again";
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    EXPECT_FALSE(windows.IsTrimEditorOpen());
}

// Rendered play: START to END rendered once into a temporary QZV file,
// loaded and played into the left monitor on the frame timer; pressed again
// without changes it plays the same file, a trim forces a new render; a
// click stops it where it is; frame steps move in the preview and never
// before its start; the file goes with the window.
TEST_F(TrimWindowFixture, RenderedPlayRendersOncePlaysOnTheTimerAndRendersAgainAfterATrim) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    CTrimMonitors* m = CurrentTrimMonitors();
    CTrimRenderedPreview& preview = m->Rendered();
    ASSERT_TRUE(PressTrimControl(kTrimPlayRendered));
    ASSERT_EQ(preview.Renders(), 1);
    ASSERT_NE(preview.Media(), nullptr) << "the rendered file is loaded";
    const std::string path = preview.Path();
    EXPECT_TRUE(std::filesystem::exists(path));
    // START and END lie a second around the cut: about two seconds of film.
    EXPECT_NEAR(static_cast<double>(preview.LengthMs()), 2000.0, 80.0);
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_EQ(e()->playState, kTrimRendering);
    const int32_t leftDraws = m->drawn[0];
    for (int i = 0; i < 10; ++i) {
        plat::clock::Advance(40);
        Pump();
    }
    EXPECT_EQ(preview.PositionMs(), 400) << "the position follows the clock";
    EXPECT_GE(m->drawn[0], leftDraws + 10) << "each tick drew the left monitor";
    // A click on the window stops it where it is.
    RECT r{};
    GetWindowRect(TrimWindowHandle(), &r);
    plat::desktop::MouseMove(r.left + 400, r.top + 100);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(e()->playState, kTrimRenderedLoaded);
    EXPECT_EQ(preview.PositionMs(), 400);
    StepTrimFrame(true);
    EXPECT_EQ(preview.PositionMs(), 440) << "a frame step moves in the preview";

    // Again without changes: the same file plays to its end.
    ASSERT_TRUE(PressTrimControl(kTrimPlayRendered));
    EXPECT_EQ(preview.Renders(), 1);
    for (int i = 0; i < 60 && preview.IsPlaying(); ++i) {
        plat::clock::Advance(40);
        Pump();
    }
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(e()->playState, kTrimRenderedLoaded);
    EXPECT_EQ(preview.PositionMs(), 0) << "at the end the preview goes back to its start";
    StepTrimFrame(false);
    EXPECT_EQ(preview.PositionMs(), 0) << "never before the preview's start";

    // A trim changes what the file shows: a new render.
    ASSERT_TRUE(PressTrimControl(kTrimChangeEndIn, 0));
    ASSERT_TRUE(PressTrimControl(kTrimPlayRendered));
    EXPECT_EQ(preview.Renders(), 2);
    // Each render writes a file of its own, made under a fresh name; the old one is gone.
    EXPECT_NE(preview.Path(), path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(preview.Path()));
    preview.Stop();
    // So does sliding the successor's media under the cut.
    ASSERT_TRUE(PressTrimControl(kTrimMoveContentOut, 1));
    ASSERT_TRUE(PressTrimControl(kTrimPlayRendered));
    EXPECT_EQ(preview.Renders(), 3);
    preview.Stop();
    const std::string last = preview.Path();
    ASSERT_TRUE(PressTrimControl(kTrimOkButton));
    Pump();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the preview file goes with the window";
    EXPECT_FALSE(std::filesystem::exists(last));
}

TEST_F(TrimWindowFixture, AFailedRenderTracesItsFailureAndEndsAtPlayState64) {
    ASSERT_EQ(Open(b_, kCommandCutTrimmer), ObjectToolAnswer::kDone);
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TMPDIR", "/nonexistent-folder-of-the-trim-test", 1);
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    ASSERT_TRUE(PressTrimControl(kTrimPlayRendered));
    const std::string text = trace.Text();
    if (old != nullptr) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_NE(text.find("NSTrimPlay: Failed to render file"), std::string::npos) << text;
    CTrimRenderedPreview& preview = CurrentTrimMonitors()->Rendered();
    EXPECT_EQ(preview.Media(), nullptr);
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(e()->playState, kTrimRenderedLoaded);
    EXPECT_TRUE(IsTrimWindowOpen());
}

}  // namespace trim_window_test
