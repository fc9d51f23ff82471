// The threaded drawer against a head-less preview and a renderer that can be
// held inside a draw: only the running and the newest request are drawn,
// menu commands wait for a running draw, an object's track is left out of
// the draw without touching its flags, and an idle worker ends by itself.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/output/output_draw.h"
#include "engine/video/output/threaded_drawer.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace threaded_drawer_test {

// The renderer: records each position, optionally holds the draw until the
// gate opens, and notes whether the watched object took part.
std::mutex g_lock;
std::vector<int32_t> g_drawn;
std::atomic<bool> g_holdDraws{false};
plat::Event g_entered(false, false);
plat::Event g_gate(true, false);
std::atomic<int> g_finished{0};
PlayListEntry* g_watched = nullptr;
std::vector<bool> g_watchedListed;
IQZVideoFrame* g_frame = nullptr;

IQZVideoFrame* HeldRender(ProjektInfo* project, int32_t position, const VideoFrameFormat*, uint32_t,
                          IQZVideoAllocator*, void*) {
    {
        std::lock_guard hold(g_lock);
        g_drawn.push_back(position);
        if (g_watched != nullptr) {
            bool listed = false;
            for (const ListedObject& o : ListRenderedObjects(project, position, 0, nullptr))
                listed = listed || o.object == g_watched;
            g_watchedListed.push_back(listed);
        }
    }
    g_entered.Set();
    if (g_holdDraws) g_gate.Wait();
    ++g_finished;
    if (g_frame != nullptr) g_frame->AddRef();
    return g_frame;
}

std::vector<int32_t> Drawn() {
    std::lock_guard hold(g_lock);
    return g_drawn;
}

// Waits (bounded, as a guard against a hang) until the condition holds.
template <typename Condition>
bool Eventually(Condition done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

class ThreadedDrawer : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = 32;
        movie_->pi_Res[1] = 18;
        movie_->pi_AspectRatio = 16.0 / 9.0;
        g_drawn.clear();
        g_watchedListed.clear();
        g_watched = nullptr;
        g_holdDraws = false;
        g_finished = 0;
        g_gate.Reset();
        g_entered.Reset();
        SetOutputFrameRenderer(HeldRender);
        SetVideoEngineTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(traceLock_);
            traces_.push_back(line);
        });
    }
    void TearDown() override {
        g_gate.Set();
        CThreadedDRBAA::Instance().Stop();
        CThreadedDRBAA::Instance().SetIdleTimeout(kDrawerIdleMs);
        CThreadedDRBAA::Instance().SetIdleEndHook(nullptr);
        OutputSettings().threadedArranger = 0;
        SetVideoEngineTraceSink(nullptr);
        SetOutputFrameRenderer(nullptr);
        QueryFixture::TearDown();
    }
    bool Traced(const std::string& part) {
        std::lock_guard<std::mutex> hold(traceLock_);
        for (const auto& line : traces_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    HeadlessOutputWindows preview_{32, 18};
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

// Ten requests while the first draw runs: the running one and the newest
// are drawn, the eight between are dropped.
TEST_F(ThreadedDrawer, QuickRequestsDrawTheRunningOneAndTheNewest) {
    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    g_holdDraws = true;
    ASSERT_EQ(drawer.Request(movie_, 0, 0, 0, nullptr), 1);
    ASSERT_TRUE(g_entered.Wait(5000));
    EXPECT_TRUE(drawer.IsBusy());
    for (int32_t position = 1; position < 10; ++position) EXPECT_EQ(drawer.Request(movie_, position, 0, 0, nullptr), 1);
    g_gate.Set();
    ASSERT_TRUE(Eventually([] { return g_finished.load() >= 2; }));
    drawer.Stop();  // joins: a third draw would have happened by now
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{0, 9}));
    EXPECT_FALSE(drawer.HasWorker());
    EXPECT_FALSE(drawer.IsBusy());
}

// Ready answers for the draw asked for, not an earlier one, and a request
// the worker had not taken when it was stopped is dropped with it: each
// round draws its own position exactly once.
TEST_F(ThreadedDrawer, ReadyAnswersForTheLatestRequestAndAStopDropsWhatWasNotTaken) {
    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    for (int round = 0; round < 50; ++round) {
        const size_t before = Drawn().size();
        ASSERT_EQ(drawer.Request(movie_, round, 0, 0, nullptr), 1);
        ASSERT_TRUE(drawer.WaitForReady(5000));
        std::vector<int32_t> drawn = Drawn();
        ASSERT_EQ(drawn.size(), before + 1) << "round " << round << ": ready before the draw";
        EXPECT_EQ(drawn.back(), round);
        if (round % 2 == 1) drawer.Stop();  // the next round starts a new worker
        drawn = Drawn();
        ASSERT_EQ(drawn.size(), before + 1) << "round " << round << ": drawn again";
    }
}

// The switch: threaded arranger handling bits 1 and 2 send draws through the
// worker; otherwise they are drawn at once on the calling thread.
TEST_F(ThreadedDrawer, DrawsGoThroughTheWorkerOnlyWhenSwitchedOn) {
    struct Case {
        int32_t flags;
        bool threaded;
    } cases[] = {{0, false}, {0x1, false}, {0x2, false}, {0x3, true}, {0xB, true}};
    for (const Case& c : cases) {
        OutputSettings().threadedArranger = c.flags;
        const int before = g_finished.load();
        EXPECT_EQ(DrawRealTimeFrame(movie_, 40, 0), 1);
        if (!c.threaded) {
            EXPECT_EQ(g_finished.load(), before + 1) << c.flags;  // drawn before returning
        }
        EXPECT_EQ(CThreadedDRBAA::Instance().HasWorker(), c.threaded) << c.flags;
        EXPECT_TRUE(Eventually([&] { return g_finished.load() == before + 1; })) << c.flags;
        CThreadedDRBAA::Instance().Stop();
    }
    // A project that is not a loaded arrangement is not drawn, and the worker is ready again.
    ProjektInfo stray{};
    ASSERT_EQ(CThreadedDRBAA::Instance().Request(&stray, 1, 0, 0, nullptr), 1);
    EXPECT_TRUE(CThreadedDRBAA::Instance().WaitForReady());
    EXPECT_EQ(Drawn().size(), 5u);
}

// Menu commands sent to the user-interface thread wait for the running
// draw; control notifications (high word set) do not; a draw that does not
// end lets the command run after the time-out, traced.
std::atomic<int> g_finishedAtCommand{-1};
std::atomic<int> g_finishedAtNotice{-1};
LRESULT CommandWindow(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_COMMAND) return DefWindowProc(hwnd, message, w, l);
    (HIWORD(w) == 0 ? g_finishedAtCommand : g_finishedAtNotice) = g_finished.load();
    return 0;
}

TEST_F(ThreadedDrawer, MenuCommandsWaitForTheRunningDraw) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("DrawerCommandWindow", 0, CommandWindow));
    const HWND window =
        CreateWindowEx(0, "DrawerCommandWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(InstallDrawerMenuHook());
    ASSERT_TRUE(InstallDrawerMenuHook());  // counted: one removal leaves it in place
    RemoveDrawerMenuHook();

    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    g_holdDraws = true;
    ASSERT_EQ(drawer.Request(movie_, 3, 0, 0, nullptr), 1);
    ASSERT_TRUE(g_entered.Wait(5000));
    EXPECT_FALSE(drawer.WaitForReady(20));
    EXPECT_TRUE(Traced("WaitForReady WARNING timeout"));

    SendMessage(window, WM_COMMAND, (1u << 16) | 7u, 0);  // a notification: no wait
    EXPECT_EQ(g_finishedAtNotice.load(), 0);
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        g_gate.Set();
    });
    SetDrawerMenuWaitMs(60000);  // the gate opens after 50 ms; a loaded machine may take long to finish the draw
    SendMessage(window, WM_COMMAND, 7, 0);
    SetDrawerMenuWaitMs(kDrawerReadyWaitMs);
    opener.join();
    EXPECT_EQ(g_finishedAtCommand.load(), 1);

    RemoveDrawerMenuHook();
    drawer.Stop();
    DestroyWindow(window);
    plat::ui::UnregisterWindowClass("DrawerCommandWindow");
}

// A request with an object draws without the object's track, and the track's
// flags stay as they were (hidden or not) during and after the draw.
TEST_F(ThreadedDrawer, ObjectTrackIsLeftOutWithoutTouchingItsFlags) {
    PlayListEntry* object = Add(1, 0, 44100, SI_FLAG_VIDEO);
    ASSERT_NE(object, nullptr);
    SampleInfo* track = FindTrackOfObjectIn(movie_, object);
    ASSERT_NE(track, nullptr);
    bool listedAlone = false;
    for (const ListedObject& o : ListRenderedObjects(movie_, 100, 0, nullptr)) listedAlone |= o.object == object;
    ASSERT_TRUE(listedAlone);

    g_watched = object;
    const uint32_t flags = track->si_TrackFlags;
    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    g_holdDraws = true;
    ASSERT_EQ(drawer.Request(movie_, 100, 0, 0, object), 1);
    ASSERT_TRUE(g_entered.Wait(5000));
    EXPECT_EQ(track->si_TrackFlags, flags);  // mid-draw
    g_gate.Set();
    ASSERT_TRUE(drawer.WaitForReady());
    ASSERT_EQ(drawer.Request(movie_, 100, 0, 0, nullptr), 1);
    ASSERT_TRUE(Eventually([] { return g_finished.load() >= 2; }));
    drawer.Stop();
    EXPECT_EQ(track->si_TrackFlags, flags);
    EXPECT_EQ(g_watchedListed, (std::vector<bool>{false, true}));
}

// An idle worker ends by itself; the next request starts a new one and is drawn.
TEST_F(ThreadedDrawer, IdleWorkerEndsAndTheNextRequestStartsAnother) {
    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    drawer.SetIdleTimeout(30);
    ASSERT_EQ(drawer.Request(movie_, 1, 0, 0, nullptr), 1);
    ASSERT_TRUE(Eventually([&] { return !drawer.HasWorker(); }));
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{1}));
    // The second worker must not end on its own before it is looked at: on a
    // loaded machine this thread can sleep longer than a short idle time.
    drawer.SetIdleTimeout(600000);
    ASSERT_EQ(drawer.Request(movie_, 2, 0, -15, nullptr), 1);
    EXPECT_TRUE(drawer.HasWorker());
    ASSERT_TRUE(Eventually([] { return g_finished.load() >= 2; }));
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 2}));
    drawer.Stop();
    drawer.Stop();  // nothing left to stop
}

// A request that comes just as the idle worker decides to end is still
// drawn: the end is decided under the request lock and only with nothing
// pending.
ProjektInfo* g_lateProject = nullptr;
std::atomic<bool> g_lateSent{false};
void RequestAtTheIdleEnd() {
    if (!g_lateSent.exchange(true)) CThreadedDRBAA::Instance().Request(g_lateProject, 77, 0, 0, nullptr);
}

TEST_F(ThreadedDrawer, RequestAtTheIdleEndIsStillServed) {
    CThreadedDRBAA& drawer = CThreadedDRBAA::Instance();
    g_lateProject = movie_;
    g_lateSent = false;
    drawer.SetIdleTimeout(5);
    drawer.SetIdleEndHook(RequestAtTheIdleEnd);
    ASSERT_EQ(drawer.Request(movie_, 1, 0, 0, nullptr), 1);
    ASSERT_TRUE(Eventually([&] { return !drawer.HasWorker(); }));
    drawer.SetIdleEndHook(nullptr);
    EXPECT_TRUE(g_lateSent.load());
    EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 77}));
}

}  // namespace threaded_drawer_test
