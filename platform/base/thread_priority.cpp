/*
 * Translates the three priority steps into a scheduling policy plus a nice value for the calling
 * thread, and reads them back from the kernel. Nothing is remembered here except whether a refusal
 * has been traced, so the getter also reflects changes made elsewhere.
 */
#include "platform/base/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/base/trace.h"

namespace plat {

namespace {

constexpr int kBelowNormalNice = 5;

std::atomic<bool> g_refusalTraced{false};

bool Refused(const char* what, int error) {
    // The exchange hands back the old value, so when several threads are refused at once just one
    // of them writes the line.
    if (!g_refusalTraced.exchange(true))
        PlatformTrace("thread priority: the kernel refused %s (%s); the thread keeps its priority\n", what,
                      std::strerror(error));
    return false;
}

pid_t ThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

}  // namespace

bool SetCurrentThreadPriority(int priority) {
    const pid_t tid = ThreadId();
    // The static priority stays 0, the one value Linux accepts for both SCHED_IDLE and
    // SCHED_OTHER.
    sched_param param{};
    if (priority == THREAD_PRIORITY_IDLE) {
        if (sched_setscheduler(tid, SCHED_IDLE, &param) != 0) return Refused("SCHED_IDLE", errno);
        return true;
    }
    // Leaving SCHED_IDLE first: nice values mean nothing to an idle thread.
    if (sched_getscheduler(tid) != SCHED_OTHER && sched_setscheduler(tid, SCHED_OTHER, &param) != 0)
        return Refused("SCHED_OTHER", errno);
    const int nice = priority == THREAD_PRIORITY_BELOW_NORMAL ? kBelowNormalNice : 0;
    // On Linux PRIO_PROCESS with a thread id changes only that thread.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0) return Refused("a nice value", errno);
    return true;
}

int CurrentThreadPriority() {
    const pid_t tid = ThreadId();
    if (sched_getscheduler(tid) == SCHED_IDLE) return THREAD_PRIORITY_IDLE;
    // getpriority may return -1 as a genuine nice value, so errno, cleared first, is what tells
    // failure apart.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    // Any positive nice value counts as below normal, not just 5; a failed query counts as normal.
    return errno == 0 && nice > 0 ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_NORMAL;
}

}  // namespace plat
