/*
 * Records that a window's pixels were drawn and tells a screen back-end where. A present clips its
 * rectangle to the client area, marks the window painted, logs the present, then calls the hook,
 * if one is set, on the presenting thread. The log is shared by all threads under its own mutex;
 * the hook is a separate atomic.
 */
#include "platform/desktop/present.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/base/hresult.h"
#include "platform/desktop/painting.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace plat::desktop {

namespace {

// A ring of the newest presents, made once: recording allocates nothing.
struct Log {
    std::mutex lock;  // guards the members below
    std::array<PresentRecord, kPresentLogSize> ring{};
    uint64_t count = 0;  // presents since the last clear; the newest is ring[(count - 1) % size]
};

Log& TheLog() {
    static Log* log = new Log;  // never destroyed: workers may present during exit
    return *log;
}

std::atomic<PresentHook> g_hook{nullptr};

int64_t NowUs() {
    const int64_t counter = plat::clock::PerformanceCounter();
    const int64_t frequency = plat::clock::PerformanceFrequency();
    // Whole seconds and remainder are scaled apart so that a large counter does not overflow when
    // multiplied: 25000000 ticks at 10000000 per second give 2000000 + 500000.
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

}  // namespace

BOOL PresentWindow(HWND hwnd, const RECT* changed) {
    const HWND top = IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!top) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT area = changed ? *changed : client;
    area.left = std::max(area.left, client.left);
    area.top = std::max(area.top, client.top);
    area.right = std::min(area.right, client.right);
    area.bottom = std::min(area.bottom, client.bottom);
    // An empty client area also ends here, before anything is marked or logged.
    if (area.right <= area.left || area.bottom <= area.top) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MarkWindowPainted(hwnd);
    {
        Log& log = TheLog();
        std::lock_guard hold(log.lock);
        PresentRecord& r = log.ring[log.count % kPresentLogSize];
        r = PresentRecord{hwnd, top, area, plat::ui::CurrentThreadId(), NowUs(), log.count + 1};
        ++log.count;
    }
    // Runs after the log's lock is released, so a hook may call PresentLog without deadlocking.
    // One load serves both test and call.
    if (const PresentHook hook = g_hook.load()) {
        // The area in the top-level window's coordinates.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        RECT window{};
        GetWindowRect(top, &window);
        // With the client origin at 108,130 and the window at 100,100, the area moves by 8,30.
        const LONG dx = origin.x - window.left, dy = origin.y - window.top;
        hook(top, RECT{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy});
    }
    return TRUE;
}

std::vector<PresentRecord> PresentLog(HWND hwnd) {
    Log& log = TheLog();
    std::lock_guard hold(log.lock);
    std::vector<PresentRecord> out;
    const uint64_t kept = std::min<uint64_t>(log.count, kPresentLogSize);
    // Oldest first; the window filter sees only records still in the ring.
    for (uint64_t i = log.count - kept; i < log.count; ++i) {
        const PresentRecord& r = log.ring[i % kPresentLogSize];
        if (!hwnd || r.hwnd == hwnd) out.push_back(r);
    }
    return out;
}

uint64_t PresentCount() {
    Log& log = TheLog();
    std::lock_guard hold(log.lock);
    return log.count;
}

void ClearPresentLog() {
    Log& log = TheLog();
    std::lock_guard hold(log.lock);
    // Old records stay in the ring but are out of reach; numbering restarts at 1.
    log.count = 0;
}

// A present that has already loaded the old hook may still call it after this returns.
void SetPresentHook(PresentHook hook) { g_hook = hook; }

}  // namespace plat::desktop
