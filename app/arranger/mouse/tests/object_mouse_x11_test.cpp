// The object gestures with a real pointer: a movie shown by a real project
// view on a private X server, the pointer moved and its button pressed by a
// second client through XTest, so the presses, moves and releases arrive as
// the window layer makes them of X events. Each gesture must leave the
// arrangement as the same steps fed to the arranger headless do.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/object_command_services.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/views/tests/view_test_support.h"
#include "model/objects/object_queries.h"
#include "model/markers/cursor_entries.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

// Xlib after our headers: its macros would reach them.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace object_mouse_x11_test {

namespace {

using namespace view_layout_test;

// SetUp sets the zoom of the view to this scale, so the pixel distances in the tests read as
// frames: a drag of 12 pixels is three frames, one of 20 is five.
constexpr int32_t kPixelsPerFrame = 4;
constexpr int32_t kX11AreaLeft = kViewLeft + kHeader;

// A real project view showing the movie, on the X server or headless.
class ViewGestures : public editing_test::EditingFixture {
protected:
    // SetUp and TearDown both ask this, so one fixture serves both kinds of run: the X part is
    // skipped where it answers false.
    virtual bool OnXServer() const { return false; }
    void SetUp() override {
        // The X part comes before anything else is built. A skip or a failed assertion here
        // returns with connected_ still false, and TearDown, which gtest runs all the same, then
        // undoes only the X part.
        if (OnXServer()) {
            server_ = std::make_unique<plat::x11::testing::XvfbServer>(1280, 600);
            if (server_->display().empty()) GTEST_SKIP() << "no X server for this test: " << server_->error();
            plat::desktop::ResetInput();
            ASSERT_TRUE(plat::x11::Connect(server_->display().c_str())) << plat::x11::LastMessage();
            other_ = XOpenDisplay(server_->display().c_str());
            ASSERT_NE(other_, nullptr);
            int event = 0, error = 0, major = 0, minor = 0;
            if (!XTestQueryExtension(other_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest on the server";
        }
        EditingFixture::SetUp();
        connected_ = true;
        SetDrawModeWindowFactoryForTests(&view_test::FakeFactory);
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "views", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 500, nullptr, nullptr));
        doc_ = std::make_unique<view_test::ProjectDocument>();
        doc_->project = movie_;
        view_ = std::make_unique<view_test::TestView>();
        doc_->AddView(view_.get());
        ASSERT_TRUE(view_->CreateEx(0, nullptr, "Movie", WS_CHILD | WS_VISIBLE, 0, 0, 1180, 480, parent_.m_hWnd,
                                    nullptr));
        // A plain pointer that owns nothing: view_ keeps the object, and TearDown clears this
        // field before it deletes the view.
        movie_->pi_View = static_cast<CView*>(view_.get());
        movie_->pi_RasterOn = 0;
        std::vector<SampleInfo*> tracks;
        for (int32_t n = 0; n < kTrackCount; ++n) tracks.push_back(Track(n));
        LayOutViews(movie_, tracks, 1);
        // Four pixels a video frame, so that a drag of whole pixels is whole frames.
        frame_ = static_cast<int32_t>(GetStepLength(movie_, 2));
        // Objects() divides by this length and every position is a multiple of it, so zero must
        // stop the test here.
        ASSERT_GT(frame_, 0);
        // Shows as many frames as kAreaWidth has groups of four pixels. The integer division comes
        // first, so the scale is exact only while kAreaWidth is a multiple of kPixelsPerFrame. X()
        // also counts on the view starting at frame 0.
        for (SampleInfo* t : tracks) t->si_ViewRecords[0].svr_Rect.EndSample = kAreaWidth / kPixelsPerFrame * frame_;
        InstallRulerMouseActions();  // the view's presses go to the rulers first
        InstallArrangerMouse();
        if (!OnXServer()) return;
        ASSERT_TRUE(Pump([&] { return plat::x11::XWindowOf(parent_.m_hWnd) != 0; }));
        // The condition never holds, so this is a plain wait that keeps events and messages
        // running; its false result is expected.
        Pump([] { return false; }, 300);  // mapped and exposed
    }
    void TearDown() override {
        // SetUp stopped in its X part: there is no view, no installed mouse and no base fixture to
        // take down, just the connections opened so far.
        if (!connected_) {
            if (other_ != nullptr) XCloseDisplay(other_);
            if (server_ != nullptr && !server_->display().empty()) plat::x11::Disconnect();
            return;
        }
        UninstallArrangerMouse();
        UninstallRulerMouseActions();
        if (view_ != nullptr && view_->m_hWnd != nullptr) view_->DestroyWindow();
        // The base TearDown still runs after this, and must not find a pointer to the view deleted
        // on the next line.
        movie_->pi_View = nullptr;
        view_.reset();
        doc_.reset();
        parent_.DestroyWindow();
        SetDrawModeWindowFactoryForTests(nullptr);
        CWnd::DeleteTempMap();
        EditingFixture::TearDown();
        if (!OnXServer()) return;
        // Both connections close here, while server_ still runs; it goes with the fixture
        // afterwards. Xlib by default ends the process when a server vanishes under an open
        // connection.
        plat::x11::Disconnect();
        XCloseDisplay(other_);
        plat::desktop::ResetInput();
    }

    // Our loop until `done`, at most `ms` milliseconds; false when it never was.
    bool Pump(const std::function<bool()>& done, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            // X events are taken in first and the message queue is emptied after them, so `done`
            // looks at the state once the messages waiting by then have been dispatched.
            plat::x11::Pump();
            while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // `through` must hold at least one point: Headless takes its last one for the release, and
    // OnScreen releases wherever the last move left the pointer.
    struct Gesture {
        POINT from;
        std::vector<POINT> through;  // the last one is where the button comes up
    };
    // Through the real pointer: every point in the view's client coordinates.
    void OnScreen(const Gesture& g) {
        // The point is taken by value because it is converted in place to the screen coordinates
        // XTest wants. Without the flush the request could stay in the second client's buffer
        // while Pump serves only our own connection.
        auto moveTo = [&](POINT p) {
            ::ClientToScreen(view_->m_hWnd, &p);
            XTestFakeMotionEvent(other_, DefaultScreen(other_), p.x, p.y, CurrentTime);
            XFlush(other_);
            Pump([] { return false; }, 40);
        };
        moveTo(g.from);
        XTestFakeButtonEvent(other_, 1, True, CurrentTime);
        XFlush(other_);
        Pump([] { return false; }, 60);
        for (POINT p : g.through) moveTo(p);
        XTestFakeButtonEvent(other_, 1, False, CurrentTime);
        XFlush(other_);
        Pump([] { return false; }, 100);
        // Far away and later, so that the next press is no double click.
        moveTo(POINT{1100, 460});
        Pump([] { return false; }, 600);
    }
    // The same steps as the view feeds them to the arranger, without a screen.
    void Headless(const Gesture& g) {
        IArrangerMouseServices& mouse = ArrangerMouseServices();
        // The action is begun with the track under the press before the press itself is fed in.
        // The moves carry MK_LBUTTON and the release carries no key, as a left button coming up
        // reports it.
        mouse.BeginViewMouseAction(movie_, mouse.HitTestTrack(movie_, g.from), false);
        mouse.RulerButtonDown(nullptr, movie_, g.from, MK_LBUTTON);
        for (POINT p : g.through) mouse.RulerMouseMove(movie_, p, false, MK_LBUTTON, 0, 1);
        mouse.RulerButtonUp(nullptr, movie_, g.through.back(), 0, 100);
    }
    // Gives each run the same start, whatever the run before left. Object 0:20-60 is the one
    // dragged and trimmed, 1:40-50 overlaps it in time on the next track, and 2:100-120 lies
    // wholly behind it, where a ripple shows.
    void Arrange() {
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n)) DeleteTrackObject(Track(n), o);
        Add(0, 20 * frame_, 60 * frame_);
        Add(1, 40 * frame_, 50 * frame_);
        Add(2, 100 * frame_, 120 * frame_);
    }
    // The client x of a frame: X(40) is 160 pixels into the track area, the middle of the object
    // at 20-60 and well away from its ends.
    int32_t X(int32_t frames) const { return kX11AreaLeft + frames * kPixelsPerFrame; }
    // One "track:start-end " per object in whole frames, with a star when it is selected. The
    // division drops fractions, so an object less than a frame past its place still reads as being
    // there.
    std::string Objects() {
        std::string out;
        for (int32_t n = 0; n < kTrackCount; ++n)
            for (PlayListEntry* o : On(n))
                out += std::to_string(n) + ":" + std::to_string(o->ple_StartZeit / frame_) + "-" +
                       std::to_string(o->ple_EndZeit / frame_) + ((o->ple_Flags & PLE_SELECTED) != 0 ? "*" : "") +
                       " ";
        return out;
    }

    std::unique_ptr<plat::x11::testing::XvfbServer> server_;
    // The second client's own connection. Fake input sent on it reaches the view by way of the
    // server, not by a call inside our window layer.
    Display* other_ = nullptr;
    // Says that SetUp got past its X part, so it becomes true in the headless runs as well.
    bool connected_ = false;
    CWnd parent_;
    std::unique_ptr<view_test::ProjectDocument> doc_;
    std::unique_ptr<view_test::TestView> view_;
    int32_t frame_ = 0;
};

class ObjectMouseX11 : public ViewGestures {
protected:
    bool OnXServer() const override { return true; }
};

// The view's own messages, as the window layer delivers them.
class ObjectMouseThroughTheView : public ViewGestures {
protected:
    // SendMessage returns after the view has handled the message, so these tests can check at once
    // without pumping. The point is in client coordinates.
    void Send(UINT message, POINT p, WPARAM keys) {
        ::SendMessage(view_->m_hWnd, message, keys, MAKELPARAM(p.x, p.y));
    }
};

TEST_F(ObjectMouseThroughTheView, ItsOwnReleaseEndsTheDragAndALostCaptureCancelsIt) {
    const int32_t y0 = kTrackTop[0] + 45;
    Arrange();
    Send(WM_LBUTTONDOWN, POINT{X(40), y0}, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), view_->m_hWnd);
    // Eight pixels are two frames, so 20-60 becomes 22-62.
    Send(WM_MOUSEMOVE, POINT{X(40) + 8, y0}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{X(40) + 8, y0}, 0);
    EXPECT_EQ(Objects(), "0:22-62* 1:40-50 2:100-120 ") << "giving its capture back at the release cancels nothing";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);

    Arrange();
    Send(WM_LBUTTONDOWN, POINT{X(40), y0}, MK_LBUTTON);
    Send(WM_MOUSEMOVE, POINT{X(40) + 20, y0}, MK_LBUTTON);
    // Checked before the capture is taken, so that the cancel has a real move of five frames to
    // undo. After it the star remains: the selection made by the press is not taken back.
    EXPECT_EQ(Objects(), "0:25-65* 1:40-50 2:100-120 ");
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    ::SetCapture(other.m_hWnd);  // another window takes the mouse in the middle of the drag
    EXPECT_EQ(Objects(), "0:20-60* 1:40-50 2:100-120 ") << "the drag ends as a cancel";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    ::ReleaseCapture();
    // The button comes up where the drag had reached 25-65; a gesture still alive would apply
    // those five frames again.
    Send(WM_LBUTTONUP, POINT{X(40) + 20, y0}, 0);
    EXPECT_EQ(Objects(), "0:20-60* 1:40-50 2:100-120 ") << "the late release changes nothing";

    Arrange();
    Send(WM_LBUTTONDOWN, POINT{X(40), y0}, MK_LBUTTON);
    Send(WM_MOUSEMOVE, POINT{X(40) + 20, y0}, MK_LBUTTON);
    // The third way out of a drag: no other window takes the capture, yet the view must give it up
    // as well as put the object back.
    Send(WM_CANCELMODE, POINT{}, 0);
    EXPECT_EQ(Objects(), "0:20-60* 1:40-50 2:100-120 ") << "the system's cancel of the mode cancels the drag";
    EXPECT_NE(::GetCapture(), view_->m_hWnd);
    EXPECT_FALSE(IsObjectMouseGestureActive());
    other.DestroyWindow();
}

// A press on an object's button opens its dialog with the mouse given back
// by the view, so that the dialog gets the clicks; its release changes nothing.
class PropertiesAsked final : public IObjectCommandServices {
public:
    // Starts as a value that is neither null nor a real window, so a null found later can only
    // have been recorded by the call below.
    HWND captureWhenAsked = reinterpret_cast<HWND>(1);
    int asked = 0;
    bool OpenObjectProperties(ProjektInfo*, PlayListEntry*) override {
        ++asked;
        // Read inside the call, because the order is what counts: the capture must be gone by the
        // time the dialog would open, not just after the press.
        captureWhenAsked = ::GetCapture();
        return true;
    }
};

TEST_F(ObjectMouseThroughTheView, AButtonsDialogOpensWithTheMouseGivenBack) {
    PropertiesAsked properties;
    SetObjectCommandServices(&properties);
    Arrange();
    bool has = false;
    const POINT at = mouse_test::HandleCentre(movie_, Track(0), On(0).front(), kHandleLabelEnd, &has);
    ASSERT_TRUE(has);
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    EXPECT_EQ(properties.asked, 1);
    EXPECT_EQ(properties.captureWhenAsked, nullptr) << "the view's capture was given back first";
    // With a drag running, these 20 pixels would move the object by five frames; the unchanged
    // 20-60 shows that the press started none.
    Send(WM_MOUSEMOVE, POINT{at.x + 20, at.y}, MK_LBUTTON);
    Send(WM_LBUTTONUP, POINT{at.x + 20, at.y}, 0);
    EXPECT_EQ(Objects(), "0:20-60* 1:40-50 2:100-120 ");
    EXPECT_EQ(properties.asked, 1);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
    // The registered object is a local of this test, so it is taken out before it goes out of
    // scope.
    SetObjectCommandServices(nullptr);
}

TEST_F(ObjectMouseX11, DragTrimAndLassoWithTheRealPointerDoWhatTheHeadlessStepsDo) {
    const int32_t y0 = kTrackTop[0] + 45, y1 = kTrackTop[0] + kTrackHeight + 45;
    // The drag's 12 pixels take 20-60 to 23-63. The trim goes from 3 to 11 pixels before the end,
    // so its 8 pixels make 60 into 58 and 100-120 into 98-118, while 40-50, which starts before
    // that end, stays. The lasso spans frames 5 to 45 over two tracks and also picks the objects
    // it covers only in part.
    struct Family {
        const char* name;
        Gesture gesture;
        const char* expected;
    } const families[] = {
        {"an object dragged by three frames",
         {{X(40), y0}, {{X(40) + 6, y0}, {X(40) + 12, y0}}},
         "0:23-63* 1:40-50 2:100-120 "},
        {"its end trimmed by two frames, what lies behind it below following (the intelligent mode's ripple)",
         {{X(60) - 3, y0}, {{X(60) - 6, y0}, {X(60) - 11, y0}}},
         "0:20-58* 1:40-50 2:98-118 "},
        {"a lasso over two objects",
         {{X(5), kTrackTop[0] + 5}, {{X(30), y0}, {X(45), y1}}},
         "0:20-60* 1:40-50* 2:100-120 "},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        Arrange();
        Headless(f.gesture);
        const std::string headless = Objects();
        // The headless result is held against the fixed text first, so a failure tells a wrong
        // gesture from a real pointer that merely differs from the headless steps.
        EXPECT_EQ(headless, f.expected);
        Arrange();
        OnScreen(f.gesture);
        EXPECT_EQ(Objects(), headless) << "the real pointer did what the headless steps did";
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);
        EXPECT_FALSE(IsObjectMouseGestureActive());
    }
}

TEST_F(ObjectMouseX11, EscapeOnTheRealKeyboardCancelsADrag) {
    const int32_t y0 = kTrackTop[0] + 45;
    Arrange();
    const std::string before = Objects();
    auto moveTo = [&](POINT p) {
        ::ClientToScreen(view_->m_hWnd, &p);
        XTestFakeMotionEvent(other_, DefaultScreen(other_), p.x, p.y, CurrentTime);
        XFlush(other_);
        Pump([] { return false; }, 40);
    };
    auto button = [&](bool down) {
        XTestFakeButtonEvent(other_, 1, down ? True : False, CurrentTime);
        XFlush(other_);
        Pump([] { return false; }, 60);
    };
    moveTo(POINT{X(40), y0});
    button(true);
    moveTo(POINT{X(40) + 20, y0});
    EXPECT_NE(Objects(), before) << "the drag moved the object";
    // XTest wants key codes, which depend on the server's keymap, hence the lookup from the key
    // symbol. The key stays down over the next move, and XSync waits until the server has
    // processed it.
    XTestFakeKeyEvent(other_, XKeysymToKeycode(other_, XK_Escape), True, CurrentTime);
    XSync(other_, False);
    moveTo(POINT{X(40) + 24, y0});
    XTestFakeKeyEvent(other_, XKeysymToKeycode(other_, XK_Escape), False, CurrentTime);
    XFlush(other_);
    // The button is still down with Escape already up: neither this move nor the release may take
    // the cancelled drag up again.
    moveTo(POINT{X(40) + 30, y0});
    button(false);
    std::string after = Objects();
    // Compared with a written text and not with `before`, which was taken ahead of the press and
    // so lacks the star of the selection.
    EXPECT_EQ(after, "0:20-60* 1:40-50 2:100-120 ") << "Escape held during the drag put the object back";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

}  // namespace

}  // namespace object_mouse_x11_test
