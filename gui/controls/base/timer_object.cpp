/*
 * Turns thread timer messages into listener calls that carry measured time. StartTimer files a
 * listener and a fresh clock under the id the system hands out; the system later calls the static
 * TimerProc with that id, which finds the entry, measures the interval and calls OnTimer. The
 * table is file-level state, made by the constructor and dropped by the destructor, so nothing
 * starts without a live instance. It holds listeners as plain pointers it does not own: a listener
 * must stop its timers before it is destroyed.
 */
#include "gui/controls/base/timer_object.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/base/performance_counter.h"
#include "platform/ui/timers.h"

CQZTextException::CQZTextException(const char* format, ...) {
    char buffer[kBufferSize] = {};
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        // The result is the length of the uncut text, so 600 is limited to 511 bytes, while a
        // negative result (a formatting error) gives an empty text.
        const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        size_t length = written < 0 ? 0 : std::min(static_cast<size_t>(written), sizeof buffer - 1);
        // A text cut by the buffer ends before the character it would split.
        if (written >= static_cast<int>(sizeof buffer)) {
            // Steps back over UTF-8 continuation bytes to the last lead byte and compares the
            // bytes present with the bytes it calls for. A three-byte character starting at index
            // 509 has only two bytes within 511, so the length drops to 509.
            size_t start = length;
            while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80) --start;
            if (start > 0 && static_cast<unsigned char>(buffer[start - 1]) >= 0xC0) {
                const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
                const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                if (length - (start - 1) < need) length = start - 1;
            }
        }
        text_.assign(buffer, length);
    }
}

namespace {

// Seconds per counter tick and the last reading, both left 0 (unset) when
// the machine has no performance counter: its ticks then report no time.
struct TimerClock {
    TimerClock() {
        LARGE_INTEGER frequency{};
        LARGE_INTEGER now{};
        if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && QueryPerformanceCounter(&now)) {
            secondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
            lastReading = now.QuadPart;
        }
    }
    double secondsPerTick = 0.0;
    int64_t lastReading = 0;
};

struct TimerEntry {
    CIQZTimerObjectInterface* listener = nullptr;
    TimerClock clock;
};

struct TimerTable {
    std::map<uintptr_t, TimerEntry> timers;
    const void* thread = nullptr;
};

int32_t g_instances = 0;
std::unique_ptr<TimerTable> g_table;

// Each running thread has its own copy of the mark, so its address identifies the thread without a
// system call.
const void* TimerTableThreadMark() {
    thread_local char mark;
    return &mark;
}

void CheckThread() { assert(g_table == nullptr || g_table->thread == TimerTableThreadMark()); }

}  // namespace

CQZTimerObject::CQZTimerObject() {
    // Thrown before the count rises: the destructor does not run for a refused object, so the
    // count stays right for the first one.
    if (g_instances > 0) throw CQZTextException("%s", kSecondInstanceText);
    ++g_instances;
    if (!g_table) {
        g_table = std::make_unique<TimerTable>();
        g_table->thread = TimerTableThreadMark();
    }
}

CQZTimerObject::~CQZTimerObject() {
    if (--g_instances > 0 || !g_table) return;
    CheckThread();
    // The table is the only record of the ids, so the timers are killed before it goes.
    for (const auto& [id, entry] : g_table->timers) ::KillTimer(nullptr, id);
    g_table.reset();
}

intptr_t CQZTimerObject::StartTimer(int intervalMs, CIQZTimerObjectInterface* listener) {
    if (intervalMs <= 0 || listener == nullptr || !g_table) return -1;
    CheckThread();
    // Without a window the system ignores the id passed in and returns a new one, which becomes
    // the table key.
    const uintptr_t id = ::SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), &CQZTimerObject::TimerProc);
    if (id == 0) return 0;
    TimerEntry& entry = g_table->timers[id];
    entry.listener = listener;
    entry.clock = TimerClock();
    return static_cast<intptr_t>(id);
}

bool CQZTimerObject::StopTimer(CIQZTimerObjectInterface* listener, uintptr_t timerId) {
    if (listener == nullptr || !g_table) return false;
    CheckThread();
    auto found = g_table->timers.find(timerId);
    if (found == g_table->timers.end()) return false;
    ::KillTimer(nullptr, timerId);
    // KillTimer leaves a WM_TIMER already queued; with the entry erased, TimerProc finds nothing
    // for it and returns.
    g_table->timers.erase(found);
    return true;
}

void CQZTimerObject::TimerProc(HWND, UINT, uintptr_t timerId, DWORD) {
    if (!g_table) return;
    CheckThread();
    auto found = g_table->timers.find(timerId);
    if (found == g_table->timers.end() || found->second.listener == nullptr) return;
    TimerClock& clock = found->second.clock;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // At 10,000,000 counts a second, a difference of 160,000 gives 0.016 seconds.
    const double elapsed = static_cast<double>(now.QuadPart - clock.lastReading) * clock.secondsPerTick;
    // Stored before the call, so time spent in the listener counts towards the next tick and the
    // entry is not touched afterwards.
    clock.lastReading = now.QuadPart;
    // The listener may stop this timer (or start others) while it runs.
    found->second.listener->OnTimer(timerId, elapsed);
}

bool CQZTimerObject::Exists() { return g_instances > 0; }

size_t CQZTimerObject::TimerCount() { return g_table ? g_table->timers.size() : 0; }
