#include "platform/ui/hooks.h"

#include <algorithm>
#include <atomic>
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
};

Chains& TheChains() {
    static Chains* chains = new Chains;
    return *chains;
}

// The hook after `after` (null: the first) in the calling thread's chain of `kind`.
bool NextHook(int kind, HHOOK after, Hook* out) {
    Chains& c = TheChains();
    const DWORD thread = plat::ui::CurrentThreadId();
    std::lock_guard lk(c.lock);
    bool passed = after == nullptr;
    for (const Hook& h : c.hooks) {
        if (h.kind != kind || h.threadId != thread) continue;
        if (passed) {
            *out = h;
            return true;
        }
        if (h.handle == after) passed = true;
    }
    return false;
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
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    int kind = 0;
    {
        Chains& c = TheChains();
        std::lock_guard lk(c.lock);
        auto it = std::find_if(c.hooks.begin(), c.hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
        if (it == c.hooks.end()) return 0;
        kind = it->kind;
    }
    Hook next{};
    return NextHook(kind, hook, &next) ? next.proc(code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(MSG* msg, int code) {
    if (!msg) return FALSE;
    return plat::ui::detail::RunHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

namespace plat::ui::detail {

bool HasHooks(int kind) {
    if (TheChains().count.load() == 0) return false;
    Hook h{};
    return NextHook(kind, nullptr, &h);
}

LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
    if (TheChains().count.load() == 0) return 0;
    Hook first{};
    return NextHook(kind, nullptr, &first) ? first.proc(code, wParam, lParam) : 0;
}

}  // namespace plat::ui::detail
