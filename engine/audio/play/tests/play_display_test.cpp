// The display while playing: due cursor events (only the newest drawn, once),
// the cursor of the buffer being heard, frame preparation through the frame
// cache seam, the load report, the view following the cursor and the main
// frame's timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/ring_output.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "platform/base/thread_priority.h"
#include "platform/ui/message_queue.h"

namespace display_test {

using namespace play_test;

// A frame cache that records what playback asked of it.
class RecordingCache final : public IPlayFrameCache {
public:
    bool inUse = true;
    std::vector<int64_t> positions;
    std::vector<int64_t> shownAt;
    std::atomic<int> prepared{0};  // render-aheads (on the worker)

    void SetVideoPlayPosition(ProjektInfo*, int64_t position) override { positions.push_back(position); }
    bool IsFrameCacheInUse() override { return inUse; }
    int32_t PrepareFramesAhead(ProjektInfo*, const std::atomic<bool>*) override {
        ++prepared;
        return 1;
    }
    bool ShowCachedFrameAt(ProjektInfo*, int64_t position) override {
        shownAt.push_back(position);
        return true;
    }
};

class PlayDisplayTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        PlayDisplayHooks hooks;
        hooks.drawCursor = [this](ProjektInfo*, int32_t cursor) { drawn_.push_back(cursor); };
        SetPlayDisplayHooks(hooks);
    }
    void TearDown() override {
        SetPlayDisplayHooks({});
        SetPlayFrameCache(nullptr);  // before the playback stops: a test's cache is gone by now
        SetPlayDisplaySettings({});
        SetMainFrameTimerWork({});
        ClearTimedPlayEvents();
        PlayFixture::TearDown();
    }
    // A looping wave project playing on the null device, frozen in time.
    PlayUnit* Playing(int64_t frames = 200000) {
        ProjektInfo* pi = RamProject(frames, 2);
        pi->pi_FrameRate = 25;
        SetProjectPlayMode(pi, 0);
        EXPECT_EQ(StartPlayback(pi, 0, 0), 1);
        return &PlayUnits()[0];
    }

    std::vector<int32_t> drawn_;
};

TEST_F(PlayDisplayTest, OnlyTheNewestDueCursorEventIsDrawnAndOnlyOnce) {
    PlayUnit* pu = Playing();
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int32_t>> events;  // due, cursor
        bool quiet;
        std::vector<int32_t> drawn;
        size_t left;
    } cases[] = {
        {"three due, out of order", {{100, 10}, {300, 30}, {200, 20}}, false, {30}, 0},
        {"one due, one later", {{100, 10}, {2000, 99}}, false, {10}, 1},
        {"due exactly now is not yet due", {{1000, 10}}, false, {}, 1},
        {"quiet pops without drawing", {{100, 10}, {300, 30}}, true, {}, 0},
        {"nothing queued", {}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTimedPlayEvents();
        drawn_.clear();
        pu->pu_Cursor = pu->pu_CursorDrawn = -1;
        for (const auto& [due, cursor] : c.events) AddTimedCursorEvent(due, cursor);
        SetPlayClockFrames(1000, 1000);  // the clock keeps whole milliseconds: 1000 frames exactly
        ProcessTimedPlayEvents(pu, true, c.quiet);
        ProcessTimedPlayEvents(pu, true, c.quiet);  // nothing new is due: nothing drawn again
        EXPECT_EQ(drawn_, c.drawn);
        EXPECT_EQ(PendingCursorEvents(), c.left);
    }
    // Without the remove flag the due events stay, and an unchanged cursor is not drawn again.
    ClearTimedPlayEvents();
    drawn_.clear();
    AddTimedCursorEvent(10, 77);
    ProcessTimedPlayEvents(pu, false, false);
    ProcessTimedPlayEvents(pu, false, false);
    EXPECT_EQ(drawn_, std::vector<int32_t>{77});
    EXPECT_EQ(PendingCursorEvents(), 1u);
}

TEST_F(PlayDisplayTest, DueLevelEventsGoToTheMetersInOrderThenTheMixerDisplayIsFinished) {
    std::vector<int32_t> kinds;
    int finished = 0;
    PlayDisplayHooks hooks;
    hooks.showLevels = [&](const TimedLevelEvent& e) { kinds.push_back(e.kind * 1000 + e.values[0]); };
    hooks.levelsDone = [&] { ++finished; };
    SetPlayDisplayHooks(hooks);
    PlayUnit* pu = Playing();
    ClearTimedPlayEvents();
    for (const auto& [due, kind, value] : std::vector<std::tuple<int64_t, int32_t, int32_t>>{
             {100, 0, 7}, {200, -1, 8}, {5000, 0, 9}}) {
        TimedLevelEvent e;
        e.due = due;
        e.kind = kind;
        e.values[0] = value;
        AddTimedLevelEvent(e);
    }
    SetPlayClockFrames(1000, 1000);
    ProcessTimedPlayEvents(pu, true, false);
    EXPECT_EQ(kinds, (std::vector<int32_t>{7, -992}));
    EXPECT_EQ(finished, 1);
    ProcessTimedPlayEvents(pu, true, false);  // popped: not shown twice, the later one not yet
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_EQ(finished, 1);
}

TEST_F(PlayDisplayTest, TheCursorShowsTheBufferTheDeviceIsPlaying) {
    PlayUnit* pu = Playing();
    // The fills queued the start of every primed buffer.
    EXPECT_EQ(PendingCursorEvents(), 4u);
    for (const auto& [heard, cursor] : std::vector<std::pair<int64_t, int32_t>>{{100, 0}, {4200, 4096}, {9000, 8192}}) {
        SetPlayClockFrames(heard, 44100);
        PrepCacheFrame(pu);
        EXPECT_EQ(pu->pu_Cursor, cursor) << heard;
    }
    EXPECT_EQ(drawn_, (std::vector<int32_t>{0, 4096, 8192}));
    // Stopping forgets what was queued and erases the cursor.
    StopPlaybackNow(0);
    EXPECT_EQ(PendingCursorEvents(), 0u);
    EXPECT_EQ(drawn_.back(), -1);
}

TEST_F(PlayDisplayTest, EachTickHasTheFrameCachePrepareAheadAndShowsTheCursorsFrame) {
    RecordingCache cache;
    SetPlayFrameCache(&cache);
    PlayDisplaySettings s;
    s.useDynamicFrameCache = true;
    SetPlayDisplaySettings(s);
    PlayUnit* pu = Playing();
    SetPlayClockFrames(4200, 44100);
    PrepCacheFrame(pu);  // cursor 4096: frame 2 at 25 frames per second
    ASSERT_EQ(pu->pu_Cursor, 4096);
    // The display worker shows it; the render-ahead worker prepares ahead.
    EXPECT_TRUE(IsPlayDisplayWorkerRunning());
    EXPECT_TRUE(IsRenderAheadWorkerRunning());
    ASSERT_TRUE(WaitForPlayDisplay(5000));
    ASSERT_TRUE(WaitForRenderAhead(5000));
    EXPECT_EQ(GetLastFrameNumber(), 2);
    EXPECT_EQ(cache.positions, std::vector<int64_t>{4096});
    EXPECT_EQ(cache.prepared, 1);
    // The frame is shown by its first sample, not by the cursor inside it.
    EXPECT_EQ(cache.shownAt, std::vector<int64_t>{FrameToPosition(pu->pu_Project, 2, pu->pu_Rate)});

    // Neither the setting nor the cache in use: the cursor moves, nothing is prepared.
    s.useDynamicFrameCache = false;
    SetPlayDisplaySettings(s);
    cache.inUse = false;
    AddTimedCursorEvent(8192, 8192);
    SetPlayClockFrames(9000, 44100);
    PrepCacheFrame(pu);
    EXPECT_EQ(pu->pu_Cursor, 8192);
    EXPECT_EQ(cache.prepared, 1);
    // The cache in use is enough.
    cache.inUse = true;
    PrepCacheFrame(pu);
    ASSERT_TRUE(WaitForRenderAhead(5000));
    EXPECT_EQ(cache.prepared, 2);

    // Stopped: nothing is prepared any more, and both workers are gone.
    StopPlaybackNow(0);
    EXPECT_FALSE(IsPlayDisplayWorkerRunning());
    EXPECT_FALSE(IsRenderAheadWorkerRunning());
    PrepCacheFrame(pu);
    EXPECT_FALSE(IsRenderAheadWorkerRunning());
    EXPECT_EQ(cache.prepared, 2);

    // The default seam: nothing in use, nothing prepared, nothing shown.
    SetPlayFrameCache(nullptr);
    EXPECT_FALSE(PlayFrameCache().IsFrameCacheInUse());
    EXPECT_EQ(PlayFrameCache().PrepareFramesAhead(pu->pu_Project, nullptr), 0);
    EXPECT_FALSE(PlayFrameCache().ShowCachedFrameAt(pu->pu_Project, 0));
}

// A cache whose first show is held until the test lets it go.
class HeldCache final : public IPlayFrameCache {
public:
    void SetVideoPlayPosition(ProjektInfo*, int64_t) override {}
    bool IsFrameCacheInUse() override { return false; }
    int32_t PrepareFramesAhead(ProjektInfo*, const std::atomic<bool>*) override { return 0; }
    bool ShowCachedFrameAt(ProjektInfo*, int64_t position) override {
        std::unique_lock lock(mutex);
        shownAt.push_back(position);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
        return true;
    }
    bool WaitEntered(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return shownAt.size() >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int64_t> shownAt;
    bool released = false;
};

// The timer never waits for a frame being drawn: while the first frame is
// still presenting, the ticks go on and hand newer positions over, and of
// those only the newest is drawn next.
TEST_F(PlayDisplayTest, TheTimerHandsTheHeardPositionToTheWorkerAndTheNewestWins) {
    HeldCache cache;
    SetPlayFrameCache(&cache);
    PlayUnit* pu = Playing();
    SetPlayClockFrames(4200, 44100);  // heard: frame 2
    PrepCacheFrame(pu);
    ASSERT_TRUE(cache.WaitEntered(1));
    for (const int64_t heard : {9000, 12300, 14000}) {  // frames 5, 6 and 7
        SetPlayClockFrames(heard, 44100);
        PrepCacheFrame(pu);  // returns while the worker still presents frame 2
    }
    EXPECT_FALSE(WaitForPlayDisplay(0));
    cache.Release();
    ASSERT_TRUE(WaitForPlayDisplay(5000));
    {
        std::lock_guard lock(cache.mutex);
        EXPECT_EQ(cache.shownAt, (std::vector<int64_t>{FrameToPosition(pu->pu_Project, 2, pu->pu_Rate),
                                                       FrameToPosition(pu->pu_Project, 7, pu->pu_Rate)}));
    }
    EXPECT_EQ(GetLastFrameNumber(), 7);
    // The stop joins the worker; the next playback starts a fresh one.
    StopPlaybackNow(0);
    EXPECT_FALSE(IsPlayDisplayWorkerRunning());
    EXPECT_TRUE(WaitForPlayDisplay(0));
    Playing();
    SetPlayClockFrames(4200, 44100);
    PrepCacheFrame(pu);
    EXPECT_TRUE(IsPlayDisplayWorkerRunning());
    ASSERT_TRUE(WaitForPlayDisplay(5000));
    StopPlaybackNow(0);
    std::lock_guard lock(cache.mutex);
    EXPECT_EQ(cache.shownAt.size(), 3u);
}

TEST_F(PlayDisplayTest, TheLoadIsReportedAfterFiveSecondsOrThreeHundredMillisecondsAtMixIndexZero) {
    PlayUnit* pu = Playing();
    pu->pu_Project->pi_FrameRate = 25;
    struct Case {
        int64_t pumps;
        int32_t mixIndex;
        bool due;
    } cases[] = {{499, 1, false}, {500, 1, true}, {30, 0, false}, {31, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pumps) + " pumps, mix index " + std::to_string(c.mixIndex));
        pu->pu_BufferMs = 10;
        pu->pu_PumpCount = c.pumps;
        pu->pu_PumpMsSum = 0;
        pu->pu_MixIndex = c.mixIndex;
        EXPECT_EQ(ComputePlayLoad(pu, nullptr), c.due);
        EXPECT_EQ(pu->pu_PumpCount, c.due ? 0 : c.pumps);  // the counters restart with a report
    }
    // 1000 ms of pumping in 5000 ms of output, 20 frames drawn in 400 ms, 5 skipped.
    pu->pu_BufferMs = 10;
    pu->pu_PumpCount = 500;
    pu->pu_PumpMsSum = 1000;
    pu->pu_VideoMs = 400;
    pu->pu_FramesDrawn = 20;
    pu->pu_FramesSkipped = 5;
    PlayLoadReport r;
    ASSERT_TRUE(ComputePlayLoad(pu, &r));
    EXPECT_FLOAT_EQ(r.audio, 20);
    EXPECT_FLOAT_EQ(r.video, 50);  // 20 ms a frame of 40
    EXPECT_FLOAT_EQ(r.total, 30);  // (400 + 1000 + 5 × 20) of 5000
    EXPECT_EQ(r.framesDrawn, 20);
    EXPECT_EQ(r.framesSkipped, 5);
    EXPECT_EQ(pu->pu_FramesDrawn, 0);
    // Drawing slower than the frame rate: all of it, the rest is video.
    pu->pu_PumpCount = 500;
    pu->pu_PumpMsSum = 1000;
    pu->pu_VideoMs = 1000;
    pu->pu_FramesDrawn = 10;
    ASSERT_TRUE(ComputePlayLoad(pu, &r));
    EXPECT_FLOAT_EQ(r.total, 100);
    EXPECT_FLOAT_EQ(r.video, 80);
    // Posted, the report waits for the main frame.
    PostPlayLoad(r, true);
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, kMsgPlayLoad, kMsgPlayLoad, PM_REMOVE));
    EXPECT_FLOAT_EQ(LatestPlayLoad().video, 80);
}

// A timer the test ticks by hand.
struct HandTimerState {
    std::function<void()> tick;
    bool running = false;
};
class HandTimer final : public IPumpTimer {
public:
    explicit HandTimer(HandTimerState* s) : s_(s) {}
    bool Start(UINT, std::function<void()> tick) override {
        s_->tick = std::move(tick);
        s_->running = true;
        return true;
    }
    void Stop() override { s_->running = false; }

private:
    HandTimerState* s_;
};

TEST_F(PlayDisplayTest, TheVideoTimerShowsAFrameOnlyWhenMoreThanTenFramesAway) {
    RecordingCache cache;
    SetPlayFrameCache(&cache);
    PlayDisplaySettings s;
    s.useDynamicFrameCache = true;
    s.videoTimer = true;
    SetPlayDisplaySettings(s);
    HandTimerState timer;
    RingOutputHooks hooks;
    hooks.makeTimer = [&timer] { return std::make_unique<HandTimer>(&timer); };
    SetRingOutputHooks(hooks);
    PlayUnit* pu = Playing();
    ASSERT_TRUE(timer.running);
    // The timer draws the frames: the cursor drawing shows none.
    SetPlayClockFrames(4200, 44100);
    PrepCacheFrame(pu);
    EXPECT_EQ(pu->pu_Cursor, 4096);
    EXPECT_TRUE(cache.shownAt.empty());
    timer.tick();  // the first due position only sets the frame: 2
    EXPECT_EQ(GetLastFrameNumber(), 2);
    EXPECT_TRUE(cache.shownAt.empty());
    SetPlayClockFrames(12300, 44100);
    timer.tick();  // frame 6: within ten frames
    EXPECT_TRUE(cache.shownAt.empty());
    AddTimedCursorEvent(20000, 45000);
    SetPlayClockFrames(20100, 44100);
    timer.tick();  // frame 25, late in it: shown by its first sample, not rounded on to 26
    EXPECT_EQ(cache.shownAt, std::vector<int64_t>{44100});
    EXPECT_EQ(GetLastFrameNumber(), 25);
    StopPlaybackNow(0);
    EXPECT_FALSE(timer.running);
    SetRingOutputHooks({});
}

TEST(PlayCursorFollow, TheViewScrollsForTheCursorUnlessTheMouseHoldsIt) {
    struct Case {
        int64_t cursor, playStart;
        bool mouseDown, pageFollow, rangeInView;
        int64_t start;
    } cases[] = {
        {1500, 0, false, true, false, -1},    // inside, before three quarters
        {1800, 0, false, true, false, 2000},  // past three quarters: the next page
        {1800, 0, false, false, false, -1},   // paging off
        {1800, 0, false, true, true, -1},     // the play range fits the view
        {2500, 0, false, false, false, 2000}, // just right of the view: a page on
        {5000, 0, false, false, false, 4900}, // far right: a tenth before the cursor
        {500, 0, false, false, false, 400},   // left of the view
        {350, 300, false, false, false, 300}, // near the play start: from there
        {5000, 0, true, true, false, -1},     // the left button is down
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowCursorViewStart(1000, 2000, c.cursor, c.playStart, c.mouseDown, c.pageFollow, c.rangeInView),
                  c.start)
            << c.cursor;
}

TEST_F(PlayDisplayTest, TheMainFrameTimerPreparesEveryTwentyMilliseconds) {
    int ticks = 0;
    SetMainFrameTimerWork([&] { ++ticks; });
    PlayUnit* pu = Playing();
    ASSERT_TRUE(StartMainFrameTimer(nullptr));
    auto dispatch = [] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessage(&msg);
    };
    SetPlayClockFrames(4200, 44100);
    plat::clock::Advance(10);
    dispatch();
    EXPECT_EQ(ticks, 0);
    plat::clock::Advance(10);
    dispatch();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(pu->pu_Cursor, 4096);
    StopMainFrameTimer();
    plat::clock::Advance(40);
    dispatch();
    EXPECT_EQ(ticks, 1);
}

// A render-ahead that renders until the test lets it go or the playback
// stops it, recording what it saw on its thread.
class SlowRenderCache final : public IPlayFrameCache {
public:
    bool IsFrameCacheInUse() override { return true; }
    int32_t PrepareFramesAhead(ProjektInfo*, const std::atomic<bool>* stop) override {
        std::unique_lock lock(mutex);
        ++entered;
        onTickThread = std::this_thread::get_id() == tickThread;
        priority = plat::CurrentThreadPriority();
        handed = RenderAheadCursor(&cursor);
        rendering = true;
        changed.notify_all();
        // A frame at a time, as the cache's run asks its sink between frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!released && std::chrono::steady_clock::now() < until) {
            if (stop != nullptr && stop->load()) {
                ++cancelled;
                break;
            }
            changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        rendering = false;
        return 1;
    }
    void FrameCachePlayStop(ProjektInfo*) override {
        std::lock_guard lock(mutex);
        flushedWhileRendering = rendering;
        ++flushes;
    }
    bool WaitEntered(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered >= count; });
    }
    void Release(bool on) {
        std::lock_guard lock(mutex);
        released = on;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id tickThread = std::this_thread::get_id();
    int entered = 0, cancelled = 0, flushes = 0, priority = 0;
    int32_t cursor = -1;
    bool released = false, rendering = false, onTickThread = true, handed = false, flushedWhileRendering = false;
};

// The heartbeat only asks: while a render-ahead runs on its worker (below
// the heartbeat's priority, with the cursor handed to it), the ticks go on
// drawing the cursor, and their asks come to one render after it.
TEST_F(PlayDisplayTest, TheRenderAheadRunsOnItsOwnWorkerAndTheHeartbeatNeverWaitsForIt) {
    SlowRenderCache cache;
    SetPlayFrameCache(&cache);
    PlayUnit* pu = Playing();
    SetPlayClockFrames(4200, 44100);
    PrepCacheFrame(pu);  // returns while the render-ahead is held
    ASSERT_TRUE(cache.WaitEntered(1));
    EXPECT_FALSE(WaitForRenderAhead(0));
    for (const int64_t heard : {9000, 12300, 14000}) {
        SetPlayClockFrames(heard, 44100);
        PrepCacheFrame(pu);
    }
    EXPECT_EQ(drawn_, (std::vector<int32_t>{4096, 8192, 12288}));
    const int64_t before = RenderAheadCount();
    cache.Release(true);
    ASSERT_TRUE(WaitForRenderAhead(5000));
    EXPECT_EQ(RenderAheadCount() - before, 2) << "the held one and one for the three asks";
    {
        std::lock_guard lock(cache.mutex);
        EXPECT_EQ(cache.entered, 2);
        EXPECT_FALSE(cache.onTickThread);
        EXPECT_TRUE(cache.handed);
        EXPECT_EQ(cache.cursor, 12288) << "the cursor of the last ask";
        // Below normal where the kernel lets the process lower a thread (it always may).
        EXPECT_EQ(cache.priority, plat::THREAD_PRIORITY_BELOW_NORMAL);
    }
    int32_t cursor = 0;
    EXPECT_FALSE(RenderAheadCursor(&cursor)) << "the heartbeat's thread is not the worker";
    StopPlaybackNow(0);
    EXPECT_FALSE(IsRenderAheadWorkerRunning());
}

// A stop (and a seek, which stops and starts again) while a render-ahead
// runs cancels it between two frames, waits for it, and only then has the
// cache flushed; the next playback starts a fresh worker.
TEST_F(PlayDisplayTest, AStopDuringARenderAheadCancelsItAndFlushesTheCacheAfterIt) {
    SlowRenderCache cache;
    SetPlayFrameCache(&cache);
    PlayUnit* pu = Playing();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "stop" : "seek");
        SetPlayClockFrames(4200, 44100);
        PrepCacheFrame(pu);
        ASSERT_TRUE(cache.WaitEntered(round));
        StopPlaybackNow(0);
        EXPECT_FALSE(IsRenderAheadWorkerRunning());
        EXPECT_TRUE(WaitForRenderAhead(0));
        std::lock_guard lock(cache.mutex);
        EXPECT_EQ(cache.cancelled, round);
        EXPECT_EQ(cache.flushes, round);
        EXPECT_FALSE(cache.flushedWhileRendering);
        if (round == 1) {
            EXPECT_EQ(StartPlayback(pu->pu_Project, 0, 44100), 1);  // from one second on
        }
    }
}

// The stop, a seek and the start while render-aheads run, under
// ThreadSanitizer (label concurrency): a cache whose render-ahead stores
// frames in a list that the display worker reads and the stop flushes.
class StoringCache final : public IPlayFrameCache {
public:
    bool IsFrameCacheInUse() override { return true; }
    int32_t PrepareFramesAhead(ProjektInfo*, const std::atomic<bool>* stop) override {
        int32_t cursor = -1;
        RenderAheadCursor(&cursor);
        for (int i = 0; i < 4; ++i) {
            if (stop != nullptr && stop->load()) return i;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a frame's render
            std::lock_guard lock(mutex);
            frames.push_back(cursor + i);
        }
        return 4;
    }
    bool ShowCachedFrameAt(ProjektInfo*, int64_t) override {
        std::lock_guard lock(mutex);
        shown += !frames.empty();
        return true;
    }
    void FrameCachePlayStop(ProjektInfo*) override {
        std::lock_guard lock(mutex);
        frames.clear();
        ++flushes;
    }
    std::mutex mutex;
    std::vector<int64_t> frames;
    int shown = 0, flushes = 0;
};

TEST_F(PlayDisplayTest, StartSeekAndStopWhileRenderAheadsRunStayConsistent) {
    StoringCache cache;
    SetPlayFrameCache(&cache);
    PlayUnit* pu = Playing();
    ProjektInfo* pi = pu->pu_Project;
    for (int round = 0; round < 30; ++round) {
        for (int tick = 0; tick < 5; ++tick) {
            SetPlayClockFrames(4200 + 1800 * tick, 44100);
            PrepCacheFrame(pu);
            if (tick == 2) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        StopPlaybackNow(0);
        ASSERT_FALSE(IsRenderAheadWorkerRunning());
        {
            std::lock_guard lock(cache.mutex);
            EXPECT_TRUE(cache.frames.empty()) << "nothing is stored after the stop's flush";
        }
        ASSERT_EQ(StartPlayback(pi, 0, (round % 3) * 44100), 1);  // the seek's new start
    }
    StopPlaybackNow(0);
    std::lock_guard lock(cache.mutex);
    EXPECT_EQ(cache.flushes, 31);
}

}  // namespace display_test
