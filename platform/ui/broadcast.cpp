#include "platform/ui/broadcast.h"

#include <mutex>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/tree_internal.h"
#include "platform/ui/window.h"

namespace plat::ui {
namespace {

// The top-level windows now; the messages go out after the lock is left, so
// a window's handler may make or destroy windows.
std::vector<HWND> BroadcastTargets() {
    std::lock_guard lk(detail::TreeLock());
    return detail::Desk().topLevel;
}

}  // namespace

int PostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    int posted = 0;
    for (HWND hwnd : BroadcastTargets())
        if (IsWindow(hwnd) && PostMessage(hwnd, message, wParam, lParam)) ++posted;
    return posted;
}

int SendToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs) {
    int answered = 0;
    for (HWND hwnd : BroadcastTargets()) {
        DWORD_PTR result = 0;
        if (IsWindow(hwnd) && SendMessageTimeout(hwnd, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result))
            ++answered;
    }
    return answered;
}

}  // namespace plat::ui
