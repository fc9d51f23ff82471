/*
 * Hands drawing requests to one worker thread, or draws directly when the output settings do not
 * ask for threading. Request overwrites the stored set under lock_ and sets requestEvent_; Run
 * copies that set, draws without the lock and sets readyEvent_, on which WaitForReady waits. The
 * menu hook looks at busy_ to hold a menu command back while a draw runs. The idle end and new
 * requests are decided under the same lock_, so a worker that is just timing out does not lose a
 * request.
 */
#include "engine/video/output/threaded_drawer.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "engine/video/output/output_draw.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/project_lookup.h"
#include "platform/ui/hooks.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kPriorityIdle = -15;

// Thread priorities as nice values, and the idle class for the idle
// priority. A change the kernel refuses (raising needs a privilege) is
// traced once and ignored.
void ApplyDrawerThreadPriority(int tid, int32_t priority) {
    static std::atomic<bool> refusedOnce{false};
    int rc = 0;
    sched_param none{};
    if (priority <= kPriorityIdle) {
        rc = sched_setscheduler(tid, SCHED_IDLE, &none);
    } else {
        // The normal class is set first, since a thread may still be in the idle class from an
        // earlier change. In effect -15 and below mean idle, -14 to -1 nice 5, and 0 upwards nice
        // 0.
        rc = sched_setscheduler(tid, SCHED_OTHER, &none);
        if (rc == 0) rc = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), priority < 0 ? 5 : 0);
    }
    if (rc != 0 && !refusedOnce.exchange(true))
        VideoEngineTrace("%s(%ld): threaded drawer: priority %ld refused (errno %d), kept as it is\n", __FILE__,
                         static_cast<long>(__LINE__), static_cast<long>(priority), errno);
}

}  // namespace

CThreadedDRBAA& CThreadedDRBAA::Instance() {
    static CThreadedDRBAA* drawer = new CThreadedDRBAA();  // lives to the end: Stop joins its thread
    return *drawer;
}

bool CThreadedDRBAA::HasWorker() {
    std::lock_guard hold(lock_);
    return running_;
}

bool CThreadedDRBAA::Start(int32_t priority) {
    std::lock_guard hold(lock_);
    return StartLocked(priority);
}

bool CThreadedDRBAA::StartLocked(int32_t priority) {
    if (running_) {
        SetPriorityLocked(priority);
        return true;
    }
    // A worker that ended itself has left the loop; collect it first.
    if (thread_.joinable()) thread_.join();
    // Cleared before the new thread exists: a quit set by Stop just as the old worker timed out
    // would end the new one at once.
    endedEvent_.Reset();
    quitEvent_.Reset();
    // Zero marks the id as unpublished, so SetPriorityLocked waits for the new thread and does not
    // act on the id of the joined one.
    threadId_ = 0;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = true;
    priority_ = 0;
    SetPriorityLocked(priority);
    return true;
}

void CThreadedDRBAA::SetPriorityLocked(int32_t priority) {
    if (priority == priority_) return;
    // The worker publishes its id first thing; wait the moment that takes.
    while (threadId_.load() == 0) std::this_thread::yield();
    ApplyDrawerThreadPriority(threadId_.load(), priority);
    priority_ = priority;
}

int32_t CThreadedDRBAA::Request(ProjektInfo* project, int32_t position, uint32_t flags, int32_t priority,
                                PlayListEntry* object) {
    // The lock spans start and hand-over, so the worker cannot reach its idle end between them. If
    // positions 100 and 200 are requested before the worker wakes, only 200 is left to draw.
    std::lock_guard hold(lock_);
    if (!StartLocked(priority)) return 0;
    project_ = project;
    position_ = position;
    flags_ = flags;
    object_ = object;
    // A ready left by an earlier draw does not answer for this one.
    readyEvent_.Reset();
    requestEvent_.Set();
    return 1;
}

bool CThreadedDRBAA::WaitForReady(uint32_t timeoutMs) {
    // Without a worker there is nothing to wait for. HasWorker gives lock_ back before the wait,
    // because the worker needs it to pick up a request.
    if (!HasWorker()) return true;
    if (readyEvent_.Wait(timeoutMs)) return true;
    VideoEngineTrace("%s(%ld): CThreadedDRBAA::WaitForReady WARNING timeout while waiting for "
                     "DrawRealTimeBMPandAvi\n",
                     __FILE__, static_cast<long>(__LINE__));
    return false;
}

void CThreadedDRBAA::Stop() {
    std::thread worker;
    {
        std::lock_guard hold(lock_);
        if (!thread_.joinable()) return;
        quitEvent_.Set();
        // Moved out so that the join happens without lock_: Run may need that lock before it gets
        // back to the quit event.
        worker = std::move(thread_);
    }
    worker.join();
    std::lock_guard hold(lock_);
    running_ = false;
    // What the stopped worker had not taken goes with it: a later worker draws only what it is asked.
    requestEvent_.Reset();
}

void CThreadedDRBAA::Run() {
    // Must come before Run takes lock_, since SetPriorityLocked spins for this id while holding
    // it.
    threadId_ = static_cast<int>(syscall(SYS_gettid));
    for (;;) {
        const int which = plat::WaitAny({&quitEvent_, &requestEvent_}, idleMs_.load());
        if (which == 0) break;
        if (which < 0) {
            if (void (*hook)() = idleEndHook_.load(); hook != nullptr) hook();
            // The idle end is decided under the request lock: a request that
            // came meanwhile is served first.
            std::lock_guard hold(lock_);
            if (requestEvent_.IsSet()) continue;
            // After this block the worker takes lock_ no more, so StartLocked can join it while
            // holding the lock.
            running_ = false;
            break;
        }
        // An earlier draw may have set ready after this request came in; cleared here, waiters
        // wait for the new picture.
        readyEvent_.Reset();
        ProjektInfo* project = nullptr;
        PlayListEntry* object = nullptr;
        int32_t position = 0;
        uint32_t flags = 0;
        {
            std::lock_guard hold(lock_);
            project = project_;
            position = position_;
            flags = flags_;
            object = object_;
        }
        if (IsVirtualProjekt(project)) {
            busy_ = true;
            ScopedRenderHiddenTrack hide(object != nullptr ? FindTrackOfObjectIn(project, object) : nullptr);
            DrawRealTimeBMPandAvi(project, position, flags);
            busy_ = false;
        }
        // Set also when the project check failed and nothing was drawn, or a waiter would run into
        // its time-out.
        readyEvent_.Set();
    }
    endedEvent_.Set();
}

namespace {

bool ThreadedDrawing() {
    const int32_t threading = OutputSettings().threadedArranger.load();
    return (threading & 0x1) != 0 && (threading & 0x2) != 0;
}

}  // namespace

int32_t DrawRealTimeFrame(ProjektInfo* project, int32_t position, uint32_t flags) {
    return DrawRealTimeFrameWithoutObject(project, position, flags, nullptr);
}

int32_t DrawRealTimeFrameWithoutObject(ProjektInfo* project, int32_t position, uint32_t flags,
                                       PlayListEntry* object) {
    // This path returns the draw's own result; the drawer answers just 1 for accepted or 0 when no
    // worker could start.
    if (!ThreadedDrawing()) return DrawRealTimeBMPandAvi(project, position, flags);
    return CThreadedDRBAA::Instance().Request(project, position, flags, OutputSettings().drawerPriority.load(),
                                              object);
}

namespace {

std::mutex g_hookLock;
HHOOK g_menuHook = nullptr;
int g_menuHookUses = 0;
std::atomic<uint32_t> g_menuWaitMs{kDrawerReadyWaitMs};

LRESULT DrawerMenuHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // A high word of 0 marks a menu choice, where an accelerator carries 1. The command is
        // passed on after the wait, whether the draw finished or the time ran out.
        if (sent != nullptr && sent->message == WM_COMMAND && HIWORD(sent->wParam) == 0 &&
            CThreadedDRBAA::Instance().IsBusy())
            CThreadedDRBAA::Instance().WaitForReady(g_menuWaitMs.load());
    }
    HHOOK self = nullptr;
    {
        std::lock_guard hold(g_hookLock);
        self = g_menuHook;
    }
    return CallNextHookEx(self, code, wParam, lParam);
}

}  // namespace

void SetDrawerMenuWaitMs(uint32_t milliseconds) { g_menuWaitMs = milliseconds; }

bool InstallDrawerMenuHook() {
    std::lock_guard hold(g_hookLock);
    // Only the first owner installs the hook; a failed install puts the count back to 0, so a
    // later call tries again.
    if (g_menuHookUses++ > 0) return true;
    g_menuHook = SetWindowsHookEx(WH_CALLWNDPROC, DrawerMenuHook, nullptr, 0);
    if (g_menuHook != nullptr) return true;
    g_menuHookUses = 0;
    return false;
}

void RemoveDrawerMenuHook() {
    std::lock_guard hold(g_hookLock);
    if (g_menuHookUses == 0 || --g_menuHookUses > 0) return;
    UnhookWindowsHookEx(g_menuHook);
    g_menuHook = nullptr;
}
