// Internal to platform/ui: the table of live windows behind the window handles.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/thread_queue.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

namespace plat::ui::detail {

struct Window {
    enum State { kAlive, kDestroying, kDead };

    HWND hwnd = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;  // the owning thread's
    std::string className;
    std::string text;
    std::atomic<DWORD> style{0};
    std::atomic<DWORD> exStyle{0};
    HWND parent = nullptr;
    // The procedure: `fn` when set, else `proc`. Read and changed only on the
    // owning thread.
    WNDPROC proc = nullptr;
    std::shared_ptr<const WindowProcFn> fn;
    std::atomic<intptr_t> userData{0};
    std::atomic<intptr_t> icons[2] = {0, 0};  // WM_SETICON's small and big icon
    std::vector<intptr_t> extra;  // the class's extra values; owning thread only

    // The tree, guarded by TreeLock(). Rectangles are in the parent's client
    // coordinates (screen coordinates for top-level windows).
    HWND owner = nullptr;
    HWND lastActivePopup = nullptr;  // the last window of this owner group activated
    std::vector<HWND> children;  // top of the z-order first
    RECT rect{};                 // the window
    RECT client{};               // its client area
    RECT normal{};               // the restored window rectangle while maximised or minimised
    bool maximized = false;
    bool minimized = false;
    intptr_t id = 0;  // a child's control id
    std::atomic<HMENU> menuBar{nullptr};  // a top-level window's menu bar (read by any thread)
    UINT classStyle = 0;
    intptr_t classBrush = 0;  // the class's background brush (an HBRUSH)
    intptr_t classCursor = 0;  // the class cursor (an HCURSOR)
    intptr_t classIcon = 0;    // the class icon (an HICON), kept for whoever asks
    // What needs painting: the bounding box of the invalid client area (in
    // client coordinates, empty when valid), whether it wants erasing first,
    // and whether the frame needs WM_NCPAINT.
    RECT update{};
    bool updateErase = false;
    bool updateFrame = false;
    bool internalPaint = false;
    // Whether the window needs WM_PAINT, and whether it stands in its
    // thread's list of windows to paint (guarded by the queue's lock; the
    // list drops windows that no longer need painting when it is read).
    std::atomic<bool> needsPaint{false};
    bool paintListed = false;
    // How the frame is drawn: the last WM_NCACTIVATE DefWindowProc handled.
    std::atomic<bool> frameActive{false};
    std::atomic<bool> redrawOff{false};  // WM_SETREDRAW(FALSE) reached DefWindowProc
    // Moves to kDead under queue->lock, so that a post checked under that lock
    // never lands after the window's messages were dropped.
    std::atomic<int> state{kAlive};
};

// Guards the tree members of every window and the focus, activation and
// capture state. Never held while a window procedure runs.
std::mutex& TreeLock();

// Gives `w` a fresh handle and enters it; null when the table is full.
HWND AddWindow(std::shared_ptr<Window> w);
// The live (alive or being destroyed) window of `hwnd`; null for a stale,
// foreign or null handle.
std::shared_ptr<Window> LookupWindow(HWND hwnd);
// Frees the handle of a destroyed window.
void RemoveWindow(HWND hwnd);
// Every window of thread `threadId`.
std::vector<std::shared_ptr<Window>> WindowsOfThread(DWORD threadId);
// True when a window of class `className` (compared without case) exists.
bool ClassHasWindows(const std::string& className);

// Calls the window's procedure; the window is kept alive for the call.
LRESULT CallProcedure(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat::ui::detail
