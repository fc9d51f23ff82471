#include "platform/base/clock.h"

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat::clock {

namespace {

// The counter runs at 10 MHz: fine enough for profiling and frame timing, and
// coarse enough that callers multiplying it by 1000 do not overflow in years.
constexpr int64_t kCounterHz = 10'000'000;
constexpr int64_t kNsPerCount = 1'000'000'000 / kCounterHz;

int64_t RealMonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t RealUnixMs() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Offset of local time from UTC at `unixMs`, daylight saving included.
int64_t LocalOffsetMs(int64_t unixMs) {
    time_t secs = static_cast<time_t>(unixMs / 1000);
    tm local{};
    localtime_r(&secs, &local);
    return int64_t(local.tm_gmtoff) * 1000;
}

// Local wall time counted as milliseconds since 1970-01-01 00:00 local.
SystemTime FromLocalMs(int64_t localMs) {
    using namespace std::chrono;
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(localMs)));
    const int64_t msOfDay = localMs - duration_cast<milliseconds>(day.time_since_epoch()).count();
    const year_month_day ymd(day);
    SystemTime t;
    t.wYear = static_cast<WORD>(int(ymd.year()));
    t.wMonth = static_cast<WORD>(unsigned(ymd.month()));
    t.wDay = static_cast<WORD>(unsigned(ymd.day()));
    t.wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
    t.wHour = static_cast<WORD>(msOfDay / 3'600'000);
    t.wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
    t.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    return t;
}

// False for a date or time that does not exist (month 13, 31 April, 25:00 ...).
bool ToLocalMs(const SystemTime& t, int64_t& localMs) {
    using namespace std::chrono;
    const year_month_day ymd{year(t.wYear), month(t.wMonth), day(t.wDay)};
    if (!ymd.ok() || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999)
        return false;
    const int64_t dayMs = duration_cast<milliseconds>(sys_days(ymd).time_since_epoch()).count();
    localMs = dayMs + int64_t(t.wHour) * 3'600'000 + int64_t(t.wMinute) * 60'000 +
              int64_t(t.wSecond) * 1000 + t.wMilliseconds;
    return true;
}

struct VirtualTime {
    int64_t monoNs = 0;
    int64_t unixMs = 0;
    int64_t localOffsetMs = 0;  // frozen when virtual mode starts, so Advance never jumps an hour
};

struct Listener {
    uint64_t id;
    std::function<void()> fn;
};

std::atomic<bool> g_virtual{false};
std::mutex g_timeLock;  // guards g_time
VirtualTime g_time;

std::mutex g_listenersLock;  // guards g_listeners and g_nextListenerId
std::vector<Listener> g_listeners;
uint64_t g_nextListenerId = 1;
// Held while listeners run, so that RemoveListener can wait for a running call.
// Recursive: a listener may add or remove listeners, or advance the clock.
std::recursive_mutex g_dispatchLock;

VirtualTime ReadVirtual() {
    std::lock_guard lk(g_timeLock);
    return g_time;
}

}  // namespace

DWORD TickCount() {
    const int64_t ns = g_virtual ? ReadVirtual().monoNs : RealMonotonicNs();
    return static_cast<DWORD>(static_cast<uint64_t>(ns / 1'000'000));
}

int64_t PerformanceCounter() {
    const int64_t ns = g_virtual ? ReadVirtual().monoNs : RealMonotonicNs();
    return ns / kNsPerCount;
}

int64_t PerformanceFrequency() { return kCounterHz; }

SystemTime LocalTime() {
    if (g_virtual) {
        const VirtualTime v = ReadVirtual();
        return FromLocalMs(v.unixMs + v.localOffsetMs);
    }
    const int64_t now = RealUnixMs();
    return FromLocalMs(now + LocalOffsetMs(now));
}

int64_t UnixTimeMs() { return g_virtual ? ReadVirtual().unixMs : RealUnixMs(); }

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();  // 0 gives up the rest of the time slice
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtual(bool on) {
    std::lock_guard lk(g_timeLock);
    if (on && !g_virtual) {
        g_time.monoNs = RealMonotonicNs();
        g_time.unixMs = RealUnixMs();
        g_time.localOffsetMs = LocalOffsetMs(g_time.unixMs);
    }
    g_virtual = on;
}

bool IsVirtual() { return g_virtual; }

void Advance(DWORD ms) {
    {
        std::lock_guard lk(g_timeLock);
        if (!g_virtual) return;
        g_time.monoNs += int64_t(ms) * 1'000'000;
        g_time.unixMs += ms;
    }
    std::lock_guard dispatch(g_dispatchLock);
    // The ids of the listeners as the step began; the usual few on the stack,
    // so that a test's every step allocates nothing. A listener may advance
    // the clock again, so no buffer is shared between steps.
    constexpr size_t kOnStack = 16;
    std::array<uint64_t, kOnStack> onStack{};
    std::vector<uint64_t> onHeap;
    const uint64_t* ids = onStack.data();
    size_t count = 0;
    {
        std::lock_guard lk(g_listenersLock);
        count = g_listeners.size();
        if (count <= kOnStack) {
            for (size_t i = 0; i < count; ++i) onStack[i] = g_listeners[i].id;
        } else {
            for (const Listener& l : g_listeners) onHeap.push_back(l.id);
            ids = onHeap.data();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // Look the listener up again: an earlier one may have removed it.
        std::function<void()> fn;
        {
            std::lock_guard lk(g_listenersLock);
            for (const Listener& l : g_listeners)
                if (l.id == ids[i]) fn = l.fn;
        }
        if (fn) fn();
    }
}

void SetVirtualLocalTime(const SystemTime& t) {
    int64_t localMs;
    if (!ToLocalMs(t, localMs)) return;
    std::lock_guard lk(g_timeLock);
    if (!g_virtual) return;
    g_time.unixMs = localMs - g_time.localOffsetMs;
}

uint64_t AddListener(std::function<void()> fn) {
    std::lock_guard lk(g_listenersLock);
    const uint64_t id = g_nextListenerId++;
    g_listeners.push_back({id, std::move(fn)});
    return id;
}

void RemoveListener(uint64_t id) {
    std::lock_guard dispatch(g_dispatchLock);
    std::function<void()> doomed;  // destroyed outside the list lock
    std::lock_guard lk(g_listenersLock);
    for (auto it = g_listeners.begin(); it != g_listeners.end(); ++it) {
        if (it->id == id) {
            doomed = std::move(it->fn);
            g_listeners.erase(it);
            break;
        }
    }
}

}  // namespace plat::clock
