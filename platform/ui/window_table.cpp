#include "platform/ui/window_table.h"

#include <deque>
#include <mutex>

#include "platform/text/nocase.h"

namespace plat::ui::detail {

namespace {

// A handle is (generation << 16) | (slot + 1). The generation runs 1..0x7FFF,
// so a handle is never below 0x10000 (clear of the special handle values) and
// stays positive as a 32-bit number.
constexpr uint32_t kMaxSlots = 0xFFFF;
constexpr uint16_t kMaxGeneration = 0x7FFF;
// A freed slot is reused only after this many others were freed, so that a
// handle kept by mistake does not soon name a new window.
constexpr size_t kReuseDelay = 256;

struct Slot {
    uint16_t generation = 1;
    std::shared_ptr<Window> window;
};

struct WindowTable {
    std::mutex lock;  // guards slots and freeSlots
    std::vector<Slot> slots;
    std::deque<uint32_t> freeSlots;  // oldest first
};

WindowTable& Table() {
    static WindowTable* table =
        new WindowTable;  // never destroyed: threads may end after static destruction
    return *table;
}

uint32_t HandleValue(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }

HWND MakeHandle(uint32_t slot, uint16_t generation) {
    return reinterpret_cast<HWND>(
        static_cast<uintptr_t>((uint32_t(generation) << 16) | (slot + 1)));
}

// The slot of a handle, or -1 for a value that cannot be a window handle.
int64_t SlotOf(HWND hwnd, uint16_t* generation) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(hwnd);
    if (raw > 0x7FFFFFFFu) return -1;
    const uint32_t v = HandleValue(hwnd);
    const uint32_t low = v & 0xFFFF;
    *generation = static_cast<uint16_t>(v >> 16);
    if (low == 0 || *generation == 0) return -1;
    return low - 1;
}

}  // namespace

HWND AddWindow(std::shared_ptr<Window> w) {
    WindowTable& t = Table();
    std::lock_guard lk(t.lock);
    uint32_t slot;
    if (t.freeSlots.size() > kReuseDelay || (t.slots.size() >= kMaxSlots && !t.freeSlots.empty())) {
        slot = t.freeSlots.front();
        t.freeSlots.pop_front();
    } else if (t.slots.size() < kMaxSlots) {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    } else {
        return nullptr;
    }
    Slot& s = t.slots[slot];
    const HWND hwnd = MakeHandle(slot, s.generation);
    w->hwnd = hwnd;
    s.window = std::move(w);
    return hwnd;
}

std::shared_ptr<Window> LookupWindow(HWND hwnd) {
    uint16_t generation = 0;
    const int64_t slot = SlotOf(hwnd, &generation);
    if (slot < 0) return nullptr;
    WindowTable& t = Table();
    std::lock_guard lk(t.lock);
    if (static_cast<size_t>(slot) >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[static_cast<size_t>(slot)];
    if (s.generation != generation || !s.window || s.window->state == Window::kDead) return nullptr;
    return s.window;
}

void RemoveWindow(HWND hwnd) {
    uint16_t generation = 0;
    const int64_t slot = SlotOf(hwnd, &generation);
    if (slot < 0) return;
    std::shared_ptr<Window> doomed;  // released outside the lock
    WindowTable& t = Table();
    std::lock_guard lk(t.lock);
    if (static_cast<size_t>(slot) >= t.slots.size()) return;
    Slot& s = t.slots[static_cast<size_t>(slot)];
    if (s.generation != generation || !s.window) return;
    doomed = std::move(s.window);
    s.generation = s.generation == kMaxGeneration ? 1 : static_cast<uint16_t>(s.generation + 1);
    t.freeSlots.push_back(static_cast<uint32_t>(slot));
}

std::vector<std::shared_ptr<Window>> WindowsOfThread(DWORD threadId) {
    std::vector<std::shared_ptr<Window>> result;
    WindowTable& t = Table();
    std::lock_guard lk(t.lock);
    for (const Slot& s : t.slots)
        if (s.window && s.window->threadId == threadId) result.push_back(s.window);
    return result;
}

bool ClassHasWindows(const std::string& className) {
    WindowTable& t = Table();
    std::lock_guard lk(t.lock);
    for (const Slot& s : t.slots)
        if (s.window && s.window->state != Window::kDead &&
            plat::EqualsNoCase(s.window->className, className))
            return true;
    return false;
}

LRESULT CallProcedure(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    // Copies keep the procedure valid even if it replaces itself while running.
    const std::shared_ptr<const WindowProcFn> fn = w->fn;
    if (fn) return (*fn)(w->hwnd, message, wParam, lParam);
    const WNDPROC proc = w->proc;
    return proc ? proc(w->hwnd, message, wParam, lParam) : 0;
}

}  // namespace plat::ui::detail
