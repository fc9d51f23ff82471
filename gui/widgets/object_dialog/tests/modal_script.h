#pragma once
// Driving modal dialogs in tests: each dialog that is activated runs the
// next step of a script, which posts what the user does; the dialog's own
// loop then carries it out in order. Later runs a function from inside the
// loop after the input posted before it.

#include <deque>
#include <functional>
#include <set>

#include "platform/ui/hooks.h"
#include "platform/ui/window.h"

namespace modal_script {

class Script {
public:
    explicit Script(std::deque<std::function<void(HWND)>> steps) {
        steps_ = std::move(steps);
        hook_ = ::SetWindowsHookEx(WH_CBT, &Script::Hook, nullptr, 0);
    }
    ~Script() {
        ::UnhookWindowsHookEx(hook_);
        steps_.clear();
        seen_.clear();
    }

private:
    static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam) {
        const HWND hwnd = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_DESTROYWND) seen_.erase(hwnd);
        if (code == HCBT_ACTIVATE && seen_.insert(hwnd).second && !steps_.empty()) {
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step(hwnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::deque<std::function<void(HWND)>> steps_;
    static inline std::set<HWND> seen_;
    HHOOK hook_ = nullptr;
};

class Later {
public:
    Later() { window_ = plat::ui::CreateMessageWindow(&Later::Proc); }
    ~Later() { ::DestroyWindow(window_); }
    static void Post(std::function<void()> fn) {
        pending_.push_back(std::move(fn));
        ::PostMessage(window_, WM_APP, 0, 0);
    }

private:
    static LRESULT Proc(HWND, UINT message, WPARAM, LPARAM) {
        if (message != WM_APP) return 0;
        auto fn = std::move(pending_.front());
        pending_.pop_front();
        fn();
        return 0;
    }
    static inline HWND window_ = nullptr;
    static inline std::deque<std::function<void()>> pending_;
};

// A click of the dialog's button as its notification, and the button's own click.
inline void Press(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
inline void Click(HWND dialog, int id) { ::PostMessage(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

}  // namespace modal_script
