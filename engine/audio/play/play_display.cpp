#include "engine/audio/play/play_display.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"
#include "model/arrangement/project_info.h"
#include "model/records/playback_lock.h"
#include "platform/base/clock.h"
#include "platform/base/thread_priority.h"
#include "platform/ui/timers.h"
#include "platform/ui/worker_thread.h"

namespace {

struct CursorEvent {
    int64_t due;
    int32_t position;
};

// Under the playback lock. Room for the most events is taken at the first
// one and kept (a queue of blocks would take and free a block every few
// hundred events while playing).
std::vector<CursorEvent> g_cursorEvents;
std::vector<TimedLevelEvent> g_levelEvents;

template <typename Event>
void AddTimedEvent(std::vector<Event>& events, const Event& event) {
    if (events.capacity() < kMaxTimedEvents) events.reserve(kMaxTimedEvents);
    if (events.size() >= kMaxTimedEvents) events.erase(events.begin());
    events.push_back(event);
}
// The newest cursor event popped: still the one due until a newer one is.
CursorEvent g_lastPopped{-1, -1};

std::mutex g_displayMutex;  // settings, hooks, the latest load report
PlayDisplaySettings g_settings;
PlayDisplayHooks g_hooks;
PlayLoadReport g_latestLoad;
std::function<void()> g_timerWork;

std::mutex g_statsMutex;  // pu_VideoMs, pu_FramesDrawn, pu_FramesSkipped
std::atomic<int64_t> g_lastFrame{-1};
std::atomic<DWORD> g_lastCacheTell{0};

// The video time callback's state, under its lock.
std::mutex g_videoMutex;
std::unique_ptr<IPumpTimer> g_videoTimer;
int64_t g_videoFrame = -1;
DWORD g_videoFrameTime = 0;
double g_drawMs[2] = {0, 0};  // the pump's last two frame draws

PlayDisplayHooks Hooks() {
    std::lock_guard lock(g_displayMutex);
    return g_hooks;
}

double FrameRateOf(const ProjektInfo* pi) { return pi != nullptr && pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0; }

// Set on the render-ahead worker's thread, with the play cursor the
// heartbeat handed it for the render running now.
thread_local bool t_onRenderAhead = false;
thread_local int32_t t_renderAheadCursor = -1;

double ElapsedMs(int64_t since) {
    return static_cast<double>(plat::clock::PerformanceCounter() - since) * 1000.0 /
           static_cast<double>(plat::clock::PerformanceFrequency());
}

// Shows the frame of the position through the frame cache and counts it;
// the time it took.
double ShowFrame(PlayUnit* pu, int64_t position) {
    const int64_t t0 = plat::clock::PerformanceCounter();
    const bool shown = PlayFrameCache().ShowCachedFrameAt(pu->pu_Project, position);
    const double ms = ElapsedMs(t0);
    std::lock_guard lock(g_statsMutex);
    pu->pu_VideoMs += ms;
    if (shown) pu->pu_FramesDrawn += 1;
    return ms;
}

bool UnitRuns(const PlayUnit* pu) { return pu->pu_State == PU_STATE_PLAYING && IsPlayingNow(nullptr, 0); }

}  // namespace

// --- Timed events -------------------------------------------------------------------

void AddTimedCursorEvent(int64_t due, int32_t position) {
    PLAYBACK_LOCK_GUARD(guard);
    AddTimedEvent(g_cursorEvents, CursorEvent{due, position});
}

void AddTimedLevelEvent(const TimedLevelEvent& event) {
    PLAYBACK_LOCK_GUARD(guard);
    AddTimedEvent(g_levelEvents, event);
}

void ClearTimedPlayEvents() {
    PLAYBACK_LOCK_GUARD(guard);
    g_cursorEvents.clear();
    g_levelEvents.clear();
    g_lastPopped = {-1, -1};
}

size_t PendingCursorEvents() {
    PLAYBACK_LOCK_GUARD(guard);
    return g_cursorEvents.size();
}

int32_t DueCursorPosition(int64_t at) {
    PLAYBACK_LOCK_GUARD(guard);
    const CursorEvent* best = g_lastPopped.due >= 0 && g_lastPopped.due < at ? &g_lastPopped : nullptr;
    for (const CursorEvent& e : g_cursorEvents)
        if (e.due < at && (best == nullptr || e.due > best->due)) best = &e;
    return best != nullptr ? best->position : -1;
}

bool DueCursorEvent(int64_t at, int64_t* due, int32_t* position) {
    PLAYBACK_LOCK_GUARD(guard);
    const CursorEvent* best = g_lastPopped.due >= 0 && g_lastPopped.due < at ? &g_lastPopped : nullptr;
    for (const CursorEvent& e : g_cursorEvents)
        if (e.due < at && (best == nullptr || e.due > best->due)) best = &e;
    if (best == nullptr) return false;
    *due = best->due;
    *position = best->position;
    return true;
}

void ProcessTimedPlayEvents(PlayUnit* pu, bool remove, bool quiet) {
    // The cache's cursor drawing between frames it renders ahead asks for
    // this; on the render-ahead's own worker the heartbeat keeps drawing the
    // cursor (and ending the playback) on the user-interface thread instead.
    if (t_onRenderAhead) return;
    const int64_t position = GetPlayPosition();
    const int64_t end = GetPlayClock().endPosition;
    if (end >= 0 && end < position) {
        EndPlayback(pu->pu_Project);
        return;
    }
    const bool drop = remove && UnitRuns(pu);
    bool found = false;
    int32_t cursor = -1;
    {
        PLAYBACK_LOCK_GUARD(guard);
        int64_t bestDue = INT64_MIN;
        for (auto it = g_cursorEvents.begin(); it != g_cursorEvents.end();) {
            if (it->due >= position) {
                ++it;
                continue;
            }
            // Several due events: only the newest is drawn.
            if (it->due > bestDue) {
                bestDue = it->due;
                cursor = it->position;
                found = true;
            }
            if (drop && it->due > g_lastPopped.due) g_lastPopped = *it;
            it = drop ? g_cursorEvents.erase(it) : it + 1;
        }
    }
    if (found && !quiet) {
        pu->pu_Cursor = cursor;
        DrawPlayCursor(pu);
    }
    const PlayDisplayHooks hooks = Hooks();
    bool anyLevel = false;
    {
        PLAYBACK_LOCK_GUARD(guard);
        for (auto it = g_levelEvents.begin(); it != g_levelEvents.end();) {
            if (it->due >= position) {
                ++it;
                continue;
            }
            anyLevel = true;
            if (hooks.showLevels) hooks.showLevels(*it);
            it = drop ? g_levelEvents.erase(it) : it + 1;
        }
    }
    if (anyLevel && pu->pu_IsMain && hooks.levelsDone) hooks.levelsDone();
}

// --- Cursor and video frame -------------------------------------------------------------

int64_t FollowCursorViewStart(int64_t start, int64_t end, int64_t cursor, int64_t playStart, bool mouseDown,
                              bool pageFollow, bool rangeInView) {
    if (mouseDown || end <= start) return -1;
    const int64_t width = end - start;
    if (cursor < start || cursor > end) {
        const int64_t tenth = width / 10;
        int64_t h = std::max<int64_t>(0, cursor - tenth);
        if (cursor > end && cursor <= 2 * end - start) h = end;  // one page on
        if (std::llabs(cursor - playStart) <= tenth) h = std::max<int64_t>(0, playStart);
        return h;
    }
    if (pageFollow && !rangeInView && cursor > start + width * 3 / 4) return end;
    return -1;
}

int64_t GetLastFrameNumber() { return g_lastFrame.load(); }
void SetLastFrameNumber(int64_t frame) { g_lastFrame = frame; }

int64_t PositionToFrame(const ProjektInfo* pi, int64_t position, int32_t rate) {
    if (rate <= 0) return 0;
    return static_cast<int64_t>(std::floor(static_cast<double>(position) * FrameRateOf(pi) / rate + 1e-9));
}

// The frame's first sample: rounding to the nearest sample could land one
// before the frame (29.97 fps), which PositionToFrame gives the frame before.
int64_t FrameToPosition(const ProjektInfo* pi, int64_t frame, int32_t rate) {
    return static_cast<int64_t>(std::ceil(static_cast<double>(frame) * rate / FrameRateOf(pi) - 1e-9));
}

namespace {

// The video time callback or the ring pump draw the frames themselves.
bool CursorDrawsFrames(const PlayUnit* pu) {
    if (IsVideoTimerEnabled()) return false;
    return !(pu->pu_UseDirectSound && GetPlayDisplaySettings().pumpDrivesVideo);
}

// The frame of `position` when it is not the one shown last. On the
// user-interface thread (`inline`) a buffer queue the device has nearly
// drained keeps its refills first; the display worker draws every frame.
void DrawFrameAt(PlayUnit* pu, int64_t position, bool onWorker) {
    if (position < 0 || !CursorDrawsFrames(pu)) return;
    const int64_t frame = PositionToFrame(pu->pu_Project, position, pu->pu_Rate);
    const int64_t last = g_lastFrame.load();
    if (frame == last) return;
    if (last >= 0 && frame > last + 1) {
        std::lock_guard lock(g_statsMutex);
        pu->pu_FramesSkipped += static_cast<int32_t>(frame - last - 1);
    }
    g_lastFrame = frame;
    // On the buffer queue only while the device holds nearly every buffer:
    // drawing must not starve the refills on this thread.
    if (onWorker || pu->pu_UseDirectSound || pu->pu_BufferCount - pu->pu_Queued.load() < 2)
        ShowFrame(pu, FrameToPosition(pu->pu_Project, frame, pu->pu_Rate));
}

// Renders and presents the frames of the main unit off the user-interface
// thread. The heartbeat and the cursor events hand it the newest position;
// a position not drawn yet is replaced by a newer one (one slot, never a
// queue). It starts with the first position of a playback and is joined
// when the playback stops or the window it draws into goes.
class DisplayWorker {
public:
    ~DisplayWorker() { Stop(); }

    // False when the worker cannot take it (no thread could be made).
    bool Post(PlayUnit* pu, int64_t position) {
        std::unique_lock lock(mutex_);
        if (!thread_.joinable()) {
            if (failed_) return false;
            stop_ = false;
            pending_ = -1;
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                failed_ = true;
                AddPlayEngineNotice("The display worker could not be started; frames are drawn by the timer");
                return false;
            }
        }
        pu_ = pu;
        pending_ = position;
        wake_.notify_one();
        return true;
    }

    void Stop() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            pending_ = -1;
            wake_.notify_one();
            thread = std::move(thread_);
            failed_ = false;
        }
        // From a draw of its own (a stop the draw led to): it ends after it.
        if (thread.joinable() && thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
        std::lock_guard lock(mutex_);
        busy_ = false;
        idle_.notify_all();
    }

    bool WaitIdle(int timeoutMs) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return pending_ < 0 && !busy_; });
    }

    bool Running() {
        std::lock_guard lock(mutex_);
        return thread_.joinable();
    }

private:
    void Run() {
        // Below the user-interface thread: on a busy machine the picture
        // skips frames (the newest position wins) rather than the sound's
        // refills, the meters and the input waiting for it.
        plat::SetCurrentThreadPriority(plat::THREAD_PRIORITY_BELOW_NORMAL);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || pending_ >= 0; });
            if (stop_) return;
            const int64_t position = pending_;
            PlayUnit* pu = pu_;
            pending_ = -1;
            busy_ = true;
            lock.unlock();
            DrawFrameAt(pu, position, true);
            lock.lock();
            busy_ = false;
            if (pending_ < 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::thread thread_;
    PlayUnit* pu_ = nullptr;
    int64_t pending_ = -1;
    bool stop_ = false, busy_ = false, failed_ = false;
};

DisplayWorker g_displayWorker;

// Renders the frames the frame cache lacks ahead of the frame shown, off the
// user-interface thread. Each heartbeat of a playback asks for one
// render-ahead; asks that come while one runs make one more after it (never
// a queue). It starts with the first ask of a playback. Its stop cancels
// the render running between two frames and waits for it, handling the
// messages the render sends the stopping thread meanwhile.
class RenderAheadWorker {
public:
    ~RenderAheadWorker() { Stop(); }

    // False when no thread could be made: the caller renders itself.
    bool Post(PlayUnit* pu) {
        std::unique_lock lock(mutex_);
        if (failed_) return false;
        if (!thread_.IsRunning()) {
            stop_ = false;
            cancel_.store(false);
            asked_ = false;
            bool started = false;
            try {
                started = thread_.Start([this] { Run(); });
            } catch (const std::system_error&) {
                started = false;
            }
            if (!started) {
                failed_ = true;
                AddPlayEngineNotice("The render-ahead worker could not be started; the frames ahead are rendered by the timer");
                return false;
            }
        }
        pu_ = pu;
        project_ = pu->pu_Project;
        cursor_ = pu->pu_Cursor;
        asked_ = true;
        wake_.notify_one();
        return true;
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            asked_ = false;
            cancel_.store(true, std::memory_order_release);
            wake_.notify_one();
            failed_ = false;
        }
        // From its own render (nothing there stops a playback): nothing to wait for.
        if (t_onRenderAhead) return;
        thread_.JoinDispatchingMessages();
        std::lock_guard lock(mutex_);
        busy_ = false;
        idle_.notify_all();
    }

    bool WaitIdle(int timeoutMs) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !asked_ && !busy_; });
    }

    bool Running() {
        std::lock_guard lock(mutex_);
        return thread_.IsRunning();
    }

    int64_t Renders() {
        std::lock_guard lock(mutex_);
        return renders_;
    }

private:
    void Run() {
        // Below the user-interface thread, as the display worker: on a busy
        // machine the frames ahead come later (the picture skips) rather
        // than the input, the meters and the painting waiting.
        plat::SetCurrentThreadPriority(plat::THREAD_PRIORITY_BELOW_NORMAL);
        t_onRenderAhead = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || asked_; });
            if (stop_) return;
            PlayUnit* pu = pu_;
            ProjektInfo* pi = project_;
            t_renderAheadCursor = cursor_;
            asked_ = false;
            busy_ = true;
            lock.unlock();
            const int64_t t0 = plat::clock::PerformanceCounter();
            PlayFrameCache().PrepareFramesAhead(pi, &cancel_);
            const double ms = ElapsedMs(t0);
            {
                std::lock_guard stats(g_statsMutex);
                pu->pu_VideoMs += ms;
            }
            lock.lock();
            busy_ = false;
            ++renders_;
            if (!asked_) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    plat::ui::WorkerThread thread_;
    std::atomic<bool> cancel_{false};
    PlayUnit* pu_ = nullptr;
    ProjektInfo* project_ = nullptr;
    int32_t cursor_ = -1;
    int64_t renders_ = 0;
    bool stop_ = false, asked_ = false, busy_ = false, failed_ = false;
};

RenderAheadWorker g_renderAheadWorker;

// The main unit's frames go to the worker while it plays; any other draws here.
void ShowFrameOf(PlayUnit* pu, int64_t position) {
    if (position < 0 || !CursorDrawsFrames(pu)) return;
    if (pu == &PlayUnits()[0] && UnitRuns(pu) && g_displayWorker.Post(pu, position)) return;
    DrawFrameAt(pu, position, false);
}

}  // namespace

// The render-ahead first: its run holds the draw lock the display worker's
// painting waits for.
void StopPlayDisplayWorker() {
    g_renderAheadWorker.Stop();
    g_displayWorker.Stop();
}
bool WaitForPlayDisplay(int timeoutMs) { return g_displayWorker.WaitIdle(timeoutMs); }
bool IsPlayDisplayWorkerRunning() { return g_displayWorker.Running(); }
bool WaitForRenderAhead(int timeoutMs) { return g_renderAheadWorker.WaitIdle(timeoutMs); }
bool IsRenderAheadWorkerRunning() { return g_renderAheadWorker.Running(); }
int64_t RenderAheadCount() { return g_renderAheadWorker.Renders(); }

bool RenderAheadCursor(int32_t* cursor) {
    if (!t_onRenderAhead) return false;
    if (cursor != nullptr) *cursor = t_renderAheadCursor;
    return true;
}

void DrawPlayCursor(PlayUnit* pu) {
    if (pu->pu_Cursor != pu->pu_CursorDrawn) {
        if (const PlayDisplayHooks hooks = Hooks(); hooks.drawCursor) hooks.drawCursor(pu->pu_Project, pu->pu_Cursor);
        pu->pu_CursorDrawn = pu->pu_Cursor;
    }
    ShowFrameOf(pu, pu->pu_Cursor);
}

void PrepCacheFrame(PlayUnit* pu) {
    const bool playing = IsPlayingNow(nullptr, 0);
    ProcessTimedPlayEvents(pu, true, !playing);
    if (!playing) return;
    // Between the buffers' cursor events the picture follows the position heard:
    // a buffer lasts several frames.
    // The worker draws it; this thread only hands the position over.
    if (pu == &PlayUnits()[0] && UnitRuns(pu)) ShowFrameOf(pu, GetAudiblePlayPosition());
    IPlayFrameCache& cache = PlayFrameCache();
    ProjektInfo* pi = pu->pu_Project;
    cache.SetVideoPlayPosition(pi, pu->pu_Cursor);
    if (!GetPlayDisplaySettings().useDynamicFrameCache && !cache.IsFrameCacheInUse()) return;
    // The cache renders what it lacks ahead of the frame shown. The main
    // unit's playback has it done by the render-ahead worker: this thread
    // only asks and goes on, so input, meters and painting never wait for
    // the render workers; a render still running takes the ask as its next.
    if (pu == &PlayUnits()[0] && UnitRuns(pu) && g_renderAheadWorker.Post(pu)) return;
    const int64_t t0 = plat::clock::PerformanceCounter();
    cache.PrepareFramesAhead(pi, nullptr);
    std::lock_guard lock(g_statsMutex);
    pu->pu_VideoMs += ElapsedMs(t0);
}

void SetPlayDisplaySettings(const PlayDisplaySettings& settings) {
    std::lock_guard lock(g_displayMutex);
    g_settings = settings;
}

PlayDisplaySettings GetPlayDisplaySettings() {
    std::lock_guard lock(g_displayMutex);
    return g_settings;
}

void SetPlayDisplayHooks(PlayDisplayHooks hooks) {
    std::lock_guard lock(g_displayMutex);
    g_hooks = std::move(hooks);
}

void ResetPlayDisplay(PlayUnit* pu) {
    {
        std::lock_guard lock(g_statsMutex);
        pu->pu_VideoMs = 0;
        pu->pu_FramesDrawn = pu->pu_FramesSkipped = 0;
    }
    pu->pu_CursorDrawn = -1;
    pu->pu_PumpCount = 0;
    pu->pu_PumpMsSum = 0;
    g_lastFrame = -1;
    g_lastCacheTell = plat::clock::TickCount();
    std::lock_guard lock(g_videoMutex);
    g_drawMs[0] = g_drawMs[1] = 0;
}

void TellFrameCacheWhilePumping(PlayUnit* pu) {
    const PlayDisplaySettings s = GetPlayDisplaySettings();
    if (s.pumpDrivesVideo && pu->pu_Kind == PU_KIND_PROJECT && PendingCursorEvents() < 2000) {
        const int32_t position = DueCursorPosition(GetPlayPosition());
        if (position > 0) {
            const int64_t frame = PositionToFrame(pu->pu_Project, position, pu->pu_Rate);
            const int64_t last = g_lastFrame.load();
            double aheadFrames;
            {
                std::lock_guard lock(g_videoMutex);
                aheadFrames = (g_drawMs[0] + g_drawMs[1]) / 2 * FrameRateOf(pu->pu_Project) / 1000.0;
            }
            if (last < 0 || frame < last - 10 || static_cast<double>(frame - last) > aheadFrames) {
                if (last >= 0 && frame > last + 1) {
                    std::lock_guard lock(g_statsMutex);
                    pu->pu_FramesSkipped += static_cast<int32_t>(frame - last - 1);
                }
                g_lastFrame = frame;
                const double ms = ShowFrame(pu, FrameToPosition(pu->pu_Project, frame, pu->pu_Rate));
                std::lock_guard lock(g_videoMutex);
                g_drawMs[1] = g_drawMs[0];
                g_drawMs[0] = ms;
            }
        }
    }
    const DWORD now = plat::clock::TickCount();
    if (static_cast<DWORD>(now - g_lastCacheTell.load()) < 40) return;
    g_lastCacheTell = now;
    const int64_t frame = g_lastFrame.load();
    if (frame >= 0) PlayFrameCache().SetCurrentCachedFrame(pu->pu_Project, frame);
}

// --- Video time callback ---------------------------------------------------------------

bool IsVideoTimerEnabled() {
    const PlayDisplaySettings s = GetPlayDisplaySettings();
    return s.videoTimer && (s.useDynamicFrameCache || PlayFrameCache().IsFrameCacheInUse());
}

bool StartVideoTimer() {
    if (!IsVideoTimerEnabled()) return false;
    StopVideoTimer();
    const PlayDisplaySettings s = GetPlayDisplaySettings();
    std::unique_ptr<IPumpTimer> timer = MakeRingPumpTimer();
    if (!timer->Start(std::max<UINT>(1, s.videoTimerMs), [] { VideoTimeCallback(); })) {
        AddPlayEngineNotice("No Timer 3");
        return false;
    }
    std::lock_guard lock(g_videoMutex);
    g_videoTimer = std::move(timer);
    g_videoFrame = -1;
    g_videoFrameTime = plat::clock::TickCount();
    return true;
}

void StopVideoTimer() {
    std::unique_ptr<IPumpTimer> timer;
    {
        std::lock_guard lock(g_videoMutex);
        timer = std::move(g_videoTimer);
    }
    if (timer) timer->Stop();  // joins: outside the lock the tick takes
}

void VideoTimeCallback() {
    if (IsPlaybackEndFlagSet()) return;
    PlayUnit* pu = &PlayUnits()[0];
    if (!UnitRuns(pu)) return;
    IPlayFrameCache& cache = PlayFrameCache();
    const int32_t rate = pu->pu_Rate;
    int64_t position = DueCursorPosition(GetPlayPosition());
    std::lock_guard lock(g_videoMutex);
    const DWORD now = plat::clock::TickCount();
    if (position > 0) {
        g_videoFrame = PositionToFrame(pu->pu_Project, position, rate);
        g_videoFrameTime = now;
    } else if (g_videoFrame >= 0) {
        // No event due: go on from the last one at the frame rate.
        const double frames = static_cast<DWORD>(now - g_videoFrameTime) * FrameRateOf(pu->pu_Project) / 1000.0;
        position = FrameToPosition(pu->pu_Project, g_videoFrame + static_cast<int64_t>(frames), rate);
    }
    if (position <= 0) {
        cache.DrawFrameCacheDiagnostics(0);
        return;
    }
    const int64_t frame = PositionToFrame(pu->pu_Project, position, rate);
    if (g_lastFrame.load() == -1) g_lastFrame = frame;
    if (std::llabs(frame - g_lastFrame.load()) <= 10) {
        cache.DrawFrameCacheDiagnostics(1);
        return;
    }
    g_lastFrame = frame;
    // The frame's own start: the cache rounds positions to the nearest frame,
    // so a position late in this frame would show the next one.
    ShowFrame(pu, FrameToPosition(pu->pu_Project, frame, rate));
    cache.DrawFrameCacheDiagnostics(2);
}

// --- Load --------------------------------------------------------------------------------

bool ComputePlayLoad(PlayUnit* pu, PlayLoadReport* out) {
    const double a = pu->pu_BufferMs * static_cast<double>(pu->pu_PumpCount);
    if (!(a >= 5000 || (pu->pu_MixIndex == 0 && a > 300))) return false;
    const double audio = pu->pu_PumpMsSum * 100.0 / a;
    pu->pu_AudioLoad = static_cast<float>(audio);
    std::lock_guard lock(g_statsMutex);
    if (out != nullptr) {
        const double h = 1000.0 / FrameRateOf(pu->pu_Project);
        const double d = pu->pu_FramesDrawn > 0 ? pu->pu_VideoMs / pu->pu_FramesDrawn : 0;
        double base = h < pu->pu_BufferMs ? h * pu->pu_FramesDrawn : a;
        if (base <= 0) base = a;
        double video = d * 100.0 / h;
        double total;
        if (video > 100) {
            total = 100;
            video = 100 - audio;
        } else {
            total = std::min(100.0, (pu->pu_VideoMs + pu->pu_PumpMsSum + d * pu->pu_FramesSkipped) * 100.0 / base);
        }
        *out = PlayLoadReport{static_cast<float>(total), static_cast<float>(video), static_cast<float>(audio),
                              pu->pu_FramesDrawn, pu->pu_FramesSkipped};
    }
    pu->pu_PumpCount = 0;
    pu->pu_PumpMsSum = 0;
    pu->pu_VideoMs = 0;
    pu->pu_FramesDrawn = pu->pu_FramesSkipped = 0;
    return true;
}

void PostPlayLoad(const PlayLoadReport& report, bool post) {
    {
        std::lock_guard lock(g_displayMutex);
        g_latestLoad = report;
    }
    if (post)
        PostPlayUnitMessage(&PlayUnits()[0], kMsgPlayLoad, 0, 0);
    else
        ShowPlayLoad(&report);
}

PlayLoadReport LatestPlayLoad() {
    std::lock_guard lock(g_displayMutex);
    return g_latestLoad;
}

void ShowPlayLoad(const PlayLoadReport* report) {
    if (const PlayDisplayHooks hooks = Hooks(); hooks.showLoad) hooks.showLoad(report);
}

void ClearPlayLoadDisplay() { ShowPlayLoad(nullptr); }

// --- The main frame's timer ----------------------------------------------------------------

namespace {

constexpr uintptr_t kMainTimerId = 0x5A20;
HWND g_timerWindow = nullptr;
uintptr_t g_timerId = 0;

void MainFrameTimerTick(HWND, UINT, uintptr_t, DWORD) { RunMainFrameTimerWork(); }

}  // namespace

void RunMainFrameTimerWork() {
    PrepCacheFrame(&PlayUnits()[0]);
    std::function<void()> work;
    {
        std::lock_guard lock(g_displayMutex);
        work = g_timerWork;
    }
    if (work) work();
}

bool StartMainFrameTimer(HWND window) {
    StopMainFrameTimer();
    g_timerWindow = window;
    g_timerId = SetTimer(window, kMainTimerId, kMainFrameTimerMs, MainFrameTimerTick);
    return g_timerId != 0;
}

void StopMainFrameTimer() {
    if (g_timerId != 0) KillTimer(g_timerWindow, g_timerId);
    g_timerId = 0;
    g_timerWindow = nullptr;
}

void SetMainFrameTimerWork(std::function<void()> work) {
    std::lock_guard lock(g_displayMutex);
    g_timerWork = std::move(work);
}
