#include "platform/ui/window.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/text/nocase.h"
#include "platform/ui/window_table.h"

using plat::ui::detail::CallProcedure;
using plat::ui::detail::LookupWindow;
using plat::ui::detail::Window;

namespace {

struct WindowClass {
    UINT style;
    WNDPROC proc;
};

struct ClassRegistry {
    std::mutex lock;  // guards classes
    std::map<std::string, WindowClass, plat::LessNoCase> classes;
};

ClassRegistry& Classes() {
    static ClassRegistry* registry = new ClassRegistry;  // never destroyed, like the windows
    return *registry;
}

// Enters a new window for the calling thread and lets its procedure see the
// creation messages (WM_NCCREATE only when `ncCreate`).
HWND CreateWindowRecord(std::shared_ptr<Window> w, CREATESTRUCTA& cs, bool ncCreate) {
    w->threadId = plat::ui::detail::CurrentThreadId();
    w->queue = plat::ui::detail::CurrentQueue();
    const HWND hwnd = plat::ui::detail::AddWindow(w);
    if (!hwnd) {
        plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (ncCreate && !CallProcedure(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        w->state = Window::kDestroying;
        CallProcedure(w, WM_NCDESTROY, 0, 0);
        {
            std::lock_guard lk(w->queue->lock);
            w->state = Window::kDead;
        }
        plat::ui::detail::RemoveWindow(hwnd);
        return nullptr;
    }
    if (CallProcedure(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    return hwnd;
}

CREATESTRUCTA MakeCreateStruct(const Window& w, void* param, HWND parent) {
    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.style = static_cast<LONG>(w.style.load());
    cs.lpszName = w.text.c_str();
    cs.lpszClass = w.className.c_str();
    cs.dwExStyle = w.exStyle;
    return cs;
}

std::shared_ptr<Window> ValidWindow(HWND hwnd) {
    std::shared_ptr<Window> w = LookupWindow(hwnd);
    if (!w) plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

}  // namespace

namespace plat::ui {

bool RegisterWindowClass(const char* name, UINT style, WNDPROC proc) {
    if (!name || !*name || !proc) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ClassRegistry& r = Classes();
    std::lock_guard lk(r.lock);
    if (!r.classes.emplace(name, WindowClass{style, proc}).second) {
        plat::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return false;
    }
    return true;
}

bool UnregisterWindowClass(const char* name) {
    if (!name) {
        plat::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    ClassRegistry& r = Classes();
    std::lock_guard lk(r.lock);
    auto it = r.classes.find(name);
    if (it == r.classes.end()) {
        plat::SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (detail::ClassHasWindows(name)) {
        plat::SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    r.classes.erase(it);
    return true;
}

HWND CreateMessageWindow(WindowProcFn proc, const char* windowName) {
    if (!proc) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto w = std::make_shared<Window>();
    w->text = windowName ? windowName : "";
    w->parent = HWND_MESSAGE;
    w->fn = std::make_shared<const WindowProcFn>(std::move(proc));
    CREATESTRUCTA cs = MakeCreateStruct(*w, nullptr, HWND_MESSAGE);
    return CreateWindowRecord(std::move(w), cs, false);
}

}  // namespace plat::ui

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
    if (parent != HWND_MESSAGE) {
        // Only message-only windows exist without a screen.
        plat::SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    WindowClass cls{};
    {
        ClassRegistry& r = Classes();
        std::lock_guard lk(r.lock);
        auto it = className ? r.classes.find(className) : r.classes.end();
        if (it == r.classes.end()) {
            plat::SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        cls = it->second;
    }
    auto w = std::make_shared<Window>();
    w->className = className;
    w->text = windowName ? windowName : "";
    w->style = style;
    w->exStyle = exStyle;
    w->parent = parent;
    w->proc = cls.proc;
    CREATESTRUCTA cs = MakeCreateStruct(*w, param, parent);
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    return CreateWindowRecord(std::move(w), cs, true);
}

BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return FALSE;
    if (w->threadId != plat::ui::detail::CurrentThreadId()) {
        plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return FALSE;
    }
    int expected = Window::kAlive;
    if (!w->state.compare_exchange_strong(expected, Window::kDestroying))
        return TRUE;  // already on its way
    CallProcedure(w, WM_DESTROY, 0, 0);
    CallProcedure(w, WM_NCDESTROY, 0, 0);
    {
        plat::ui::detail::ThreadQueue& q = *w->queue;
        std::lock_guard lk(q.lock);
        w->state = Window::kDead;
        std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
        std::erase_if(q.timers,
                      [hwnd](const plat::ui::detail::Timer& t) { return t.hwnd == hwnd; });
    }
    plat::ui::detail::RemoveWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookupWindow(hwnd) ? TRUE : FALSE; }

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        default: return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

intptr_t GetWindowLongPtr(HWND hwnd, int index) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_USERDATA: return w->userData;
        case GWL_STYLE: return static_cast<LONG>(w->style.load());
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle.load());
        case GWLP_WNDPROC:
            if (w->threadId != plat::ui::detail::CurrentThreadId()) {
                plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
                return 0;
            }
            return w->fn ? 0 : reinterpret_cast<intptr_t>(w->proc);
        default: plat::SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_USERDATA: return w->userData.exchange(value);
        case GWL_STYLE: return static_cast<LONG>(w->style.exchange(static_cast<DWORD>(value)));
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle.exchange(static_cast<DWORD>(value)));
        case GWLP_WNDPROC: {
            // The procedure is read on the owning thread without a lock.
            if (w->threadId != plat::ui::detail::CurrentThreadId()) {
                plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
                return 0;
            }
            const intptr_t old = w->fn ? 0 : reinterpret_cast<intptr_t>(w->proc);
            w->fn.reset();
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        }
        default: plat::SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->threadId;
}
