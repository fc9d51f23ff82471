#include "platform/ui/hooks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"

namespace {

inline constexpr DWORD ERROR_INVALID_HOOK_FILTER = 1426;
inline constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

struct Hook {
    HHOOK handle;
    int kind;
    HOOKPROC proc;
    DWORD threadId;
};

struct Chains {
    std::mutex lock;          // guards hooks
    std::vector<Hook> hooks;  // newest first
    uintptr_t next = 1;
    std::atomic<int> count{0};
    std::atomic<uint64_t> removals{0};  // hooks taken out so far
};

Chains& TheChains() {
    static Chains* chains = new Chains;
    return *chains;
}

// One walk of a chain: the hooks of the thread's chain when it started
// (newest first) and the one running now. Hooks taken out during the walk are
// skipped when their turn comes, so a procedure may unhook itself or any other
// hook and the rest of the chain still runs.
struct Walk {
    std::vector<Hook>& hooks;
    size_t at = 0;
    uint64_t removals = 0;  // as the walk began: while unchanged, every hook of it is still in
};
thread_local std::vector<Walk*> t_walks;  // innermost last
// The hook lists of the thread's walks, one per depth of nesting, kept with
// their room: a message sent every tick walks its hooks without allocating.
// A deque, so that a deeper walk's new list leaves the outer ones in place.
thread_local std::deque<std::vector<Hook>> t_walkLists;

bool StillHooked(HHOOK handle) {
    Chains& c = TheChains();
    std::lock_guard lk(c.lock);
    return std::any_of(c.hooks.begin(), c.hooks.end(), [handle](const Hook& h) { return h.handle == handle; });
}

// The hooks of `kind` on this thread into `hooks` (emptied first).
void Snapshot(int kind, std::vector<Hook>& hooks) {
    Chains& c = TheChains();
    const DWORD thread = plat::ui::CurrentThreadId();
    hooks.clear();
    std::lock_guard lk(c.lock);
    for (const Hook& h : c.hooks)
        if (h.kind == kind && h.threadId == thread) hooks.push_back(h);
}

// Calls the first hook of the walk from `from` on that is still hooked; 0 past the end.
LRESULT CallFrom(Walk& walk, size_t from, int code, WPARAM wParam, LPARAM lParam) {
    for (size_t i = from; i < walk.hooks.size(); ++i) {
        if (TheChains().removals.load() != walk.removals && !StillHooked(walk.hooks[i].handle)) continue;
        const size_t outer = walk.at;
        walk.at = i;
        const LRESULT result = walk.hooks[i].proc(code, wParam, lParam);
        walk.at = outer;
        return result;
    }
    return 0;
}

}  // namespace

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (kind != WH_MSGFILTER && kind != WH_CALLWNDPROC && kind != WH_CBT && kind != WH_CALLWNDPROCRET) {
        plat::SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (!proc) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Chains& c = TheChains();
    std::lock_guard lk(c.lock);
    const auto handle = reinterpret_cast<HHOOK>(c.next++);
    c.hooks.insert(c.hooks.begin(), Hook{handle, kind, proc, threadId ? threadId : plat::ui::CurrentThreadId()});
    ++c.count;
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    Chains& c = TheChains();
    std::lock_guard lk(c.lock);
    const auto removed = std::erase_if(c.hooks, [hook](const Hook& h) { return h.handle == hook; });
    if (!removed) {
        plat::SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    --c.count;
    ++c.removals;
    return TRUE;
}

// The hook handle is not needed to find the place in the chain: the running
// walk knows it (so a hook that unhooked itself still passes on).
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    if (t_walks.empty()) return 0;
    Walk& walk = *t_walks.back();
    return CallFrom(walk, walk.at + 1, code, wParam, lParam);
}

BOOL CallMsgFilter(MSG* msg, int code) {
    if (!msg) return FALSE;
    return plat::ui::detail::RunHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

namespace plat::ui::detail {

bool HasHooks(int kind) {
    Chains& c = TheChains();
    if (c.count.load() == 0) return false;
    const DWORD thread = plat::ui::CurrentThreadId();
    std::lock_guard lk(c.lock);
    return std::any_of(c.hooks.begin(), c.hooks.end(),
                       [&](const Hook& h) { return h.kind == kind && h.threadId == thread; });
}

LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
    if (TheChains().count.load() == 0) return 0;
    const uint64_t removals = TheChains().removals.load();
    if (t_walkLists.size() <= t_walks.size()) t_walkLists.emplace_back();
    Walk walk{t_walkLists[t_walks.size()], 0, removals};
    Snapshot(kind, walk.hooks);
    if (walk.hooks.empty()) return 0;
    t_walks.push_back(&walk);
    const LRESULT result = CallFrom(walk, 0, code, wParam, lParam);
    t_walks.pop_back();
    return result;
}

}  // namespace plat::ui::detail
