/*
 * Keeps what each window still has to paint and tells its thread when something is due. Requests
 * pass through RedrawWindow to ChangeTreeLocked and ChangeLocked, which alter the window's update
 * fields under TreeLock; SyncPendingLocked then mirrors the outcome into the queue of the window's
 * thread. Painting takes the state back out with TakeUpdate. WM_PAINT is sent after TreeLock is
 * released, because a handler calls back into these functions.
 */
#include "platform/ui/update_region.h"

#include <algorithm>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/tree_internal.h"

using plat::ui::detail::LookupWindow;
using plat::ui::detail::TreeLock;
using plat::ui::detail::Window;
using WindowPtr = std::shared_ptr<Window>;

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges (0..10 and 20..30 give left 20, right 10);
    // they become the zero rectangle.
    return Empty(r) ? RECT{} : r;
}

// Empty operands are skipped, or a zero rectangle would pull the box to the origin: with
// {50,50,60,60} it would give {0,0,60,60}.
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

plat::ui::PaintHooks& Hooks() {
    static plat::ui::PaintHooks hooks;
    return hooks;
}

// A window with its redrawing turned off (WM_SETREDRAW), or inside the window
// of LockWindowUpdate, keeps what it has to paint without being painted;
// TreeLock held.
bool PaintingHeldLocked(const Window& w) {
    const HWND locked = plat::ui::detail::Desk().updateLocked;
    int depth = 0;
    // The walk starts at the window itself and goes up, so one held ancestor holds the whole
    // subtree. The depth limit ends it should the parents ever form a ring.
    for (const Window* a = &w; a && depth < 4096; ++depth) {
        if (a->redrawOff.load() || (locked && a->hwnd == locked)) return true;
        if (!a->parent || a->parent == HWND_MESSAGE) break;
        WindowPtr p = LookupWindow(a->parent);
        if (!p) break;
        a = p.get();
    }
    return false;
}

// A frame or an internal paint request makes painting due even with an empty area. A held window
// keeps all three but counts as having nothing to do.
bool NeedsPaint(const Window& w) {
    return (!Empty(w.update) || w.updateFrame || w.internalPaint) && !PaintingHeldLocked(w);
}

// Keeps the thread's list of windows to paint in step with the window; TreeLock held.
void SyncPendingLocked(Window& w) {
    plat::ui::detail::ThreadQueue& q = *w.queue;
    const bool needs = NeedsPaint(w);
    bool wake = false;
    {
        // The queue's lock is taken inside TreeLock, so this order must be kept. paintListed
        // prevents a second entry; a window that no longer needs painting stays listed with
        // needsPaint false.
        std::lock_guard lk(q.lock);
        w.needsPaint = needs;
        if (needs && !w.paintListed) {
            q.paintPending.push_back(w.hwnd);
            w.paintListed = true;
            wake = true;
        }
    }
    // Only a new entry wakes the thread, and after the queue's lock is released, so it does not
    // wake just to wait for it.
    if (wake) q.wake.Set();
}

// Changes one window's update state; TreeLock held.
void ChangeLocked(Window& w, const RECT* rect, UINT flags) {
    // w.client is in parent coordinates while the update area starts at the client corner:
    // {10,30,210,130} becomes {0,0,200,100}, and a request for {150,50,300,80} is clipped to
    // {150,50,200,80}.
    const RECT client{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    const RECT area = rect ? Intersect(*rect, client) : client;
    if (flags & RDW_INVALIDATE) {
        w.update = Union(w.update, area);
        if ((flags & RDW_ERASE) && !Empty(area)) w.updateErase = true;
        if (flags & RDW_FRAME) w.updateFrame = true;
    }
    if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
    if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
    // With {0,0,100,100} invalid, validating {0,0,100,50} changes nothing, while {0,0,200,100}
    // clears it all.
    if (flags & RDW_VALIDATE) {
        // The bounding box only shrinks when the whole of it is validated.
        if (!rect || (area.left <= w.update.left && area.top <= w.update.top &&
                      area.right >= w.update.right && area.bottom >= w.update.bottom)) {
            w.update = RECT{};
            w.updateErase = false;
        }
        if (flags & RDW_NOFRAME) w.updateFrame = false;
        if (!rect) w.updateFrame = false;
    }
    if (flags & RDW_NOERASE) w.updateErase = false;
    SyncPendingLocked(w);
}

// With flags 0 this alters no update state but recomputes needsPaint down the tree, which is how a
// new hold takes effect. Descendants get a null rectangle, since `rect` is in the top window's
// coordinates, and so are invalidated or validated whole.
void ChangeTreeLocked(const WindowPtr& w, const RECT* rect, UINT flags, bool children) {
    ChangeLocked(*w, rect, flags);
    if (!children) return;
    for (HWND c : w->children)
        if (WindowPtr cw = LookupWindow(c)) ChangeTreeLocked(cw, nullptr, flags & ~RDW_FRAME, true);
}

// Sends WM_PAINT to the window and, when asked, to its descendants.
void PaintNow(HWND hwnd, bool children) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) return;
    bool needs;
    std::vector<HWND> kids;
    {
        std::lock_guard lk(TreeLock());
        needs = NeedsPaint(*w);
        // Copied because a WM_PAINT handler may change the list; each handle is looked up again
        // before use, so a child destroyed meanwhile is skipped.
        if (children) kids = w->children;
    }
    if (needs && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
    // The children are painted after the parent, bottom of the z-order first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) PaintNow(*it, true);
}

}  // namespace

namespace plat::ui {

PendingPaint TakeUpdate(HWND hwnd) {
    PendingPaint p;
    WindowPtr w = LookupWindow(hwnd);
    if (!w) return p;
    // Reading and clearing under one hold of the lock keeps an invalidation from another thread
    // from being lost in between.
    std::lock_guard lk(TreeLock());
    p.rect = w->update;
    p.erase = w->updateErase;
    p.frame = w->updateFrame;
    w->update = RECT{};
    w->updateErase = w->updateFrame = w->internalPaint = false;
    SyncPendingLocked(*w);
    return p;
}

void SetRedraw(HWND hwnd, bool on) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w || w->parent == HWND_MESSAGE) return;
    // redrawOff holds the opposite of `on`. Asking for the state already set ends here, so a
    // repeated "on" does not invalidate again.
    if (w->redrawOff.exchange(!on) == !on) return;
    if (on) {
        // redrawOff is already cleared, so the windows no longer count as held when their
        // needsPaint is recomputed.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    std::lock_guard lk(TreeLock());
    ChangeTreeLocked(w, nullptr, 0, true);  // what was due waits
}

void SetPaintHooks(PaintHooks hooks) { Hooks() = hooks; }
PaintHooks GetPaintHooks() { return Hooks(); }

}  // namespace plat::ui

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard lk(TreeLock());
    if (rect) *rect = w->update;
    return Empty(w->update) ? FALSE : TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* /*region*/, UINT flags) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w || w->parent == HWND_MESSAGE) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // RDW_NOCHILDREN wins when both flags are given.
    const bool children = (flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN);
    {
        std::lock_guard lk(TreeLock());
        ChangeTreeLocked(w, rect, flags, children);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(hwnd, children);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!LookupWindow(hwnd)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PaintNow(hwnd, false);
    return TRUE;
}

intptr_t GetClassLongPtr(HWND hwnd, int index) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::lock_guard lk(TreeLock());
    if (index == GCLP_HBRBACKGROUND) return w->classBrush;
    if (index == GCLP_HCURSOR) return w->classCursor;
    if (index == GCLP_HICON) return w->classIcon;
    if (index == GCL_STYLE) return w->classStyle;
    plat::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

intptr_t SetClassLongPtr(HWND hwnd, int index, intptr_t value) {
    WindowPtr w = LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::lock_guard lk(TreeLock());
    if (index == GCLP_HBRBACKGROUND) return std::exchange(w->classBrush, value);
    if (index == GCLP_HCURSOR) return std::exchange(w->classCursor, value);
    if (index == GCLP_HICON) return std::exchange(w->classIcon, value);
    if (index == GCL_STYLE) return std::exchange(w->classStyle, static_cast<UINT>(value));
    plat::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

BOOL LockWindowUpdate(HWND hwnd) {
    if (hwnd) {
        WindowPtr w = LookupWindow(hwnd);
        if (!w || w->parent == HWND_MESSAGE) {
            plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        std::lock_guard lk(TreeLock());
        // This also refuses the window that already holds the lock.
        if (plat::ui::detail::Desk().updateLocked) return FALSE;  // one window at a time
        plat::ui::detail::Desk().updateLocked = hwnd;
        ChangeTreeLocked(w, nullptr, 0, true);
        return TRUE;
    }
    HWND was;
    {
        std::lock_guard lk(TreeLock());
        // The lock is cleared before the redraw below, which would otherwise find the windows
        // still held. The window may have been destroyed while locked, hence the lookup.
        was = std::exchange(plat::ui::detail::Desk().updateLocked, nullptr);
    }
    if (was && LookupWindow(was))
        RedrawWindow(was, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}
