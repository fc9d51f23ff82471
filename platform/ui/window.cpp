/*
 * Registers window classes, creates and destroys windows, and gives the default answers to their
 * messages. CreateWindowEx copies a class into a Window record, and CreateWindowRecord enters that
 * record in the handle table and the tree and sends the creation messages; CreateMessageWindow
 * takes the same path with a callable instead of a class. DestroyWindow moves the state from
 * kAlive through kDestroying to kDead, with WM_DESTROY going down the tree before WM_NCDESTROY
 * comes back up. The class registry has its own lock, while window text and ids are guarded by
 * TreeLock.
 */
#include "platform/ui/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/nocase.h"
#include "platform/ui/cursors.h"
#include "platform/ui/hooks.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/tree_internal.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_table.h"

using plat::ui::detail::CallProcedure;
using plat::ui::detail::LookupWindow;
using plat::ui::detail::Window;

namespace {

// What a class hands to its windows. CreateWindowEx copies these values into the window, so
// changing a window's copy leaves the class alone.
struct WindowClass {
    UINT style;
    WNDPROC proc;
    intptr_t background;
    int extraBytes;
    intptr_t cursor;
    intptr_t icon;
};

// Names are compared without regard to case, and the key keeps the spelling of the registration.
struct ClassRegistry {
    std::mutex lock;  // guards classes
    std::map<std::string, WindowClass, plat::LessNoCase> classes;
};

ClassRegistry& Classes() {
    static ClassRegistry* registry = new ClassRegistry;  // never destroyed, like the windows
    return *registry;
}

// Enters a new window for the calling thread and lets its procedure see the
// creation messages (WM_NCCREATE only when `ncCreate`; the tree's messages
// only for windows of the tree).
HWND CreateWindowRecord(std::shared_ptr<Window> w, CREATESTRUCTA& cs, bool ncCreate,
                        const RECT& rect = RECT{}, DWORD askedStyle = 0) {
    // Thread and queue are filled in before AddWindow, because from then on other threads can find
    // the record by its handle.
    w->threadId = plat::ui::detail::CurrentThreadId();
    w->queue = plat::ui::detail::CurrentQueue();
    const HWND hwnd = plat::ui::detail::AddWindow(w);
    if (!hwnd) {
        plat::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool inTree = w->parent != HWND_MESSAGE;
    const bool child = inTree && (w->style.load() & WS_CHILD);
    // The rectangle is in place before the first message, so a handler that asks for the window's
    // position gets an answer.
    plat::ui::detail::LinkWindow(w, rect);
    // As on Windows, a top-level window with a caption or sizing border gets this message before
    // WM_NCCREATE, so a procedure must cope with it before its own data is set up. The answer is
    // not used here.
    if (inTree && !child && (w->style.load() & (WS_CAPTION | WS_THICKFRAME))) {
        MINMAXINFO mmi = plat::ui::detail::DefaultMinMaxInfo(*w);
        CallProcedure(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    }
    if (ncCreate && !CallProcedure(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        // A window that refuses WM_NCCREATE gets WM_NCDESTROY but no WM_DESTROY. The state changes
        // first, so a DestroyWindow call from that handler finds the destruction under way and
        // returns at once.
        w->state = Window::kDestroying;
        CallProcedure(w, WM_NCDESTROY, 0, 0);
        {
            // The state turns kDead under the queue's lock, as in FreeWindow, so it cannot do so
            // while another thread holds that lock.
            std::lock_guard lk(w->queue->lock);
            w->state = Window::kDead;
        }
        plat::ui::detail::UnlinkWindow(*w);
        plat::ui::detail::RemoveWindow(hwnd);
        return nullptr;
    }
    if (inTree) {
        // With wParam FALSE the message carries one rectangle, which goes in as the window's and
        // comes out as the client's. A procedure that leaves it alone gets a client area as large
        // as the window. TreeLock is taken after the call, since the procedure may call back into
        // the tree.
        RECT client = rect;
        CallProcedure(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
        std::lock_guard lk(plat::ui::detail::TreeLock());
        w->client = client;
    }
    // Here the window already counts as created, so refusing it runs the full destruction,
    // WM_DESTROY included.
    if (CallProcedure(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!inTree) return hwnd;
    RECT client;
    {
        // Read again because the WM_CREATE handler may have moved or resized the window.
        std::lock_guard lk(plat::ui::detail::TreeLock());
        client = w->client;
    }
    // WM_SIZE carries the size and WM_MOVE the corner: a client rectangle {8,31,392,292} gives 384
    // by 261, then 8, 31.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(client.right - client.left, client.bottom - client.top));
    // Each message may end in the window's destruction, so the handle is checked before each
    // further step and once more for the answer.
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    // The show bits come from the style the caller asked for, since CreateWindowEx has taken them
    // out of the stored one. Maximised wins over minimised.
    if (IsWindow(hwnd) && (askedStyle & WS_VISIBLE))
        ShowWindow(hwnd, (askedStyle & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (askedStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                      : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// The name pointers lead into the record's own strings, so the structure must not outlive the
// record; moving the shared pointer does not disturb them. The style is the stored one, without
// the show bits CreateWindowEx removed.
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

// The class's extra value at a byte offset (whole pointer-sized values only).
intptr_t* ExtraSlot(Window& w, int index) {
    // With 8-byte slots, offset 16 is slot 2 and offset 4 is refused. Negative offsets must go
    // before the cast to size_t, which would turn them into huge indices.
    if (index < 0 || index % static_cast<int>(sizeof(intptr_t))) return nullptr;
    const auto i = static_cast<size_t>(index) / sizeof(intptr_t);
    return i < w.extra.size() ? &w.extra[i] : nullptr;
}

// The shared pointer keeps the record alive for the caller even if the window is destroyed
// meanwhile.
std::shared_ptr<Window> ValidWindow(HWND hwnd) {
    std::shared_ptr<Window> w = LookupWindow(hwnd);
    if (!w) plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

}  // namespace

namespace plat::ui {

bool RegisterWindowClass(const char* name, UINT style, WNDPROC proc, intptr_t background, int extraBytes,
                         intptr_t cursor, intptr_t icon) {
    if (!name || !*name || !proc || extraBytes < 0 || extraBytes > 40) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ClassRegistry& r = Classes();
    std::lock_guard lk(r.lock);
    // emplace leaves an existing class untouched, so a second registration fails without changing
    // the first.
    if (!r.classes.emplace(name, WindowClass{style, proc, background, extraBytes, cursor, icon}).second) {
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

// Such a window has no class and skips WM_NCCREATE and the size, move and show messages, so
// WM_CREATE is the first one sent here. Answering -1 to it still destroys the window.
HWND CreateMessageWindow(WindowProcFn proc, const char* windowName) {
    if (!proc) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto w = std::make_shared<Window>();
    w->text = windowName ? windowName : "";
    w->parent = HWND_MESSAGE;
    // Held by shared pointer, so whoever has a copy keeps the callable alive when SetWindowLongPtr
    // drops it.
    w->fn = std::make_shared<const WindowProcFn>(std::move(proc));
    CREATESTRUCTA cs = MakeCreateStruct(*w, nullptr, HWND_MESSAGE);
    return CreateWindowRecord(std::move(w), cs, false);
}

}  // namespace plat::ui

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
    const bool messageOnly = parent == HWND_MESSAGE;
    if (!messageOnly && parent && !LookupWindow(parent)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!messageOnly && (style & WS_CHILD) && !parent) {
        plat::SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    WindowClass cls{};
    std::string registeredName;
    {
        // The class is copied and the lock released before any message goes out: a WM_CREATE
        // handler often creates windows itself and would otherwise block on this mutex.
        ClassRegistry& r = Classes();
        std::lock_guard lk(r.lock);
        auto it = className ? r.classes.find(className) : r.classes.end();
        if (it == r.classes.end()) {
            plat::SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        cls = it->second;
        registeredName = it->first;
    }
    const bool child = !messageOnly && (style & WS_CHILD);
    auto w = std::make_shared<Window>();
    // GetClassName answers the name as it was registered.
    w->className = messageOnly ? std::string(className) : registeredName;
    w->text = windowName ? windowName : "";
    // Visibility and the show state come from ShowWindow after creation.
    w->style = messageOnly ? style : style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->proc = cls.proc;
    w->classStyle = cls.style;
    w->classBrush = cls.background;
    w->classCursor = cls.cursor;
    w->classIcon = cls.icon;
    // Whole slots only, starting at zero: 40 bytes give 5 slots of 8 bytes.
    w->extra.assign(static_cast<size_t>(cls.extraBytes) / sizeof(intptr_t), 0);
    if (child) {
        w->parent = parent;
        // For a child the menu argument carries its id, which GWLP_ID reads back.
        w->id = reinterpret_cast<intptr_t>(menu);
    } else if (!messageOnly) {
        // The owner is a top-level window: when a child is named as parent, the root above it is
        // taken.
        w->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        w->menuBar = menu;
    } else {
        w->parent = HWND_MESSAGE;
    }
    if (!child && !messageOnly) {
        // The system's choice for a default place and size: the work area's
        // corner and three quarters of it.
        RECT wa{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
        // CW_USEDEFAULT in x replaces y as well, and in width replaces height, whatever the caller
        // gave for them. A work area of 1920 by 1040 gives 1440 by 780.
        if (x == CW_USEDEFAULT) x = wa.left, y = wa.top;
        if (width == CW_USEDEFAULT) width = (wa.right - wa.left) * 3 / 4, height = (wa.bottom - wa.top) * 3 / 4;
    }
    CREATESTRUCTA cs = MakeCreateStruct(*w, param, parent);
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    // A negative size counts as 0 here, while the creation structure still shows the values asked
    // for.
    const RECT rect{x, y, x + std::max(0, width), y + std::max(0, height)};
    return CreateWindowRecord(std::move(w), cs, true, rect, style);
}

namespace {

// WM_DESTROY to the window and then its children, parents first: during each
// message every window below still exists. Every window told is kept in
// `told`, so one that a handler moves elsewhere meanwhile is freed all the same.
void SendDestroy(const std::shared_ptr<Window>& w, std::vector<std::shared_ptr<Window>>& told) {
    told.push_back(w);
    CallProcedure(w, WM_DESTROY, 0, 0);
    // The children are listed after the window's own WM_DESTROY, so those its handler destroyed or
    // moved away are not visited.
    for (HWND c : plat::ui::detail::ChildrenOf(w->hwnd)) {
        std::shared_ptr<Window> cw = LookupWindow(c);
        int expected = Window::kAlive;
        // The exchange claims the child: one whose destruction has already begun is skipped and
        // does not get a second WM_DESTROY.
        if (cw && cw->state.compare_exchange_strong(expected, Window::kDestroying)) SendDestroy(cw, told);
    }
}

// WM_NCDESTROY children first, then the handles go.
void FreeWindow(const std::shared_ptr<Window>& w) {
    for (HWND c : plat::ui::detail::ChildrenOf(w->hwnd))
        if (std::shared_ptr<Window> cw = LookupWindow(c)) FreeWindow(cw);
    // Sent while the handle still resolves, so the procedure can reach its window data one last
    // time.
    CallProcedure(w, WM_NCDESTROY, 0, 0);
    const HWND hwnd = w->hwnd;
    std::vector<MSG> discarded;
    {
        plat::ui::detail::ThreadQueue& q = *w->queue;
        // Marking the window dead and dropping its posts and timers happen under one hold of the
        // lock, so the thread cannot take one of them out in between. The posts are set aside and
        // dealt with after the lock is released.
        std::lock_guard lk(q.lock);
        w->state = Window::kDead;
        q.posted.EraseIf([hwnd, &discarded](const MSG& m) {
            if (m.hwnd != hwnd) return false;
            discarded.push_back(m);
            return true;
        });
        std::erase_if(q.timers,
                      [hwnd](const plat::ui::detail::Timer& t) { return t.hwnd == hwnd; });
    }
    plat::ui::detail::FreeDiscardedPosts(discarded);
    plat::ui::detail::UnlinkWindow(*w);
    plat::ui::detail::RemoveWindow(hwnd);
    // The menu bar goes with its window.
    const HMENU bar = w->menuBar.exchange(nullptr);
    if (auto destroy = plat::ui::GetMenuBarHooks().destroy; bar && destroy) destroy(bar);
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return FALSE;
    if (w->threadId != plat::ui::detail::CurrentThreadId()) {
        plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return FALSE;
    }
    // A CBT hook that answers non-zero keeps the window. Only a living tree window is asked about,
    // so a nested call during destruction does not run the hooks again.
    if (w->state == Window::kAlive && w->parent != HWND_MESSAGE &&
        plat::ui::detail::RunHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0))
        return FALSE;
    int expected = Window::kAlive;
    // One caller wins the step to kDestroying; a second call, for example from a WM_DESTROY
    // handler, reports success and leaves the work to the first.
    if (!w->state.compare_exchange_strong(expected, Window::kDestroying))
        return TRUE;  // already on its way
    // Owned windows go completely before their owner hears anything of its own destruction.
    for (HWND owned : plat::ui::detail::OwnedWindows(hwnd)) DestroyWindow(owned);
    // With the visible bit gone, the window no longer qualifies as a visible one when LeaveTree
    // looks for the next to activate.
    w->style &= ~WS_VISIBLE;
    plat::ui::detail::LeaveTree(hwnd);
    std::vector<std::shared_ptr<Window>> told;
    SendDestroy(w, told);
    FreeWindow(w);
    // FreeWindow follows the tree as it is now, so a window that heard WM_DESTROY and was then
    // moved to another parent is caught here. The state check keeps the others from being freed
    // twice.
    for (const std::shared_ptr<Window>& t : told)
        if (t->state != Window::kDead) FreeWindow(t);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return LookupWindow(hwnd) ? TRUE : FALSE; }

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // CreateWindowRecord gives up on 0, so a procedure that handles WM_NCCREATE without
        // passing it on must answer non-zero.
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_QUERYENDSESSION: return TRUE;  // a window that does not object lets the session end
        case WM_CANCELMODE:  // modal tracking that holds the capture (the menu loop) ends
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_SETREDRAW: plat::ui::SetRedraw(hwnd, wParam != 0); return 0;
        case WM_PAINT:
            // Without a hook the update is still taken; left invalid, the window would be sent
            // WM_PAINT again and again.
            if (auto paint = plat::ui::GetPaintHooks().paint)
                paint(hwnd);
            else
                plat::ui::TakeUpdate(hwnd);
            return 0;
        case WM_ERASEBKGND:
            if (auto erase = plat::ui::GetPaintHooks().erase) return erase(hwnd, wParam);
            return 0;
        case WM_NCPAINT:
            if (auto frame = plat::ui::GetPaintHooks().frame) frame(hwnd);
            return 0;
        case WM_PRINT:
            // A hidden window prints nothing when the caller asks it to check.
            if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
            if (lParam & PRF_CLIENT) SendMessage(hwnd, WM_PRINTCLIENT, wParam, lParam);
            return 0;
        case WM_SETICON:
        case WM_GETICON: {
            std::shared_ptr<Window> w = LookupWindow(hwnd);
            // wParam indexes the icon array, so it is checked first. ICON_SMALL2 can only be read:
            // it has no entry and answers the small icon, or the big one when no small one is set.
            if (!w || wParam > (message == WM_SETICON ? ICON_BIG : ICON_SMALL2)) return 0;
            if (message == WM_SETICON) return w->icons[wParam].exchange(lParam);
            if (wParam == ICON_SMALL2) return w->icons[ICON_SMALL] ? w->icons[ICON_SMALL].load() : w->icons[ICON_BIG].load();
            return w->icons[wParam].load();
        }
        case WM_SETCURSOR: {
            // A child's parent chooses first; then the window under the
            // pointer (wParam; its parents only pass the question up) shows
            // its class cursor over the client area (none leaves the pointer
            // alone), the sizing arrows over the borders and the arrow over
            // the rest of the frame.
            const HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
            // The parent's default handling asks its own parent in turn, then answers FALSE
            // because wParam names another window; TRUE from any level ends the search.
            if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
            // The hit code is signed: HTERROR (-2) arrives as 0xFFFE and must go through short to
            // match its case.
            const auto hit = static_cast<LRESULT>(static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))));
            WORD shape = 32512;  // the arrow
            switch (hit) {
                case HTCLIENT: {
                    const auto cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
                    if (!cursor) return FALSE;
                    SetCursor(cursor);
                    return TRUE;
                }
                case HTERROR:
                case HTTRANSPARENT: return FALSE;
                case HTLEFT:
                case HTRIGHT: shape = 32644; break;
                case HTTOP:
                case HTBOTTOM: shape = 32645; break;
                case HTTOPLEFT:
                case HTBOTTOMRIGHT: shape = 32642; break;
                case HTTOPRIGHT:
                case HTBOTTOMLEFT: shape = 32643; break;
                default: break;
            }
            SetCursor(plat::ui::SystemCursor(shape));
            return TRUE;
        }
        case WM_SETTEXT:
            if (std::shared_ptr<Window> w = LookupWindow(hwnd)) {
                std::lock_guard lk(plat::ui::detail::TreeLock());
                w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
                return TRUE;
            }
            return FALSE;
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            std::shared_ptr<Window> w = LookupWindow(hwnd);
            if (!w) return 0;
            std::string text;
            {
                std::lock_guard lk(plat::ui::detail::TreeLock());
                text = w->text;
            }
            if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
            auto* buffer = reinterpret_cast<char*>(lParam);
            // A zero size is turned away first, since wParam - 1 would wrap to a huge count.
            if (!buffer || wParam == 0) return 0;
            // wParam counts the terminator: a buffer of 5 for "Window" receives "Wind" and a zero,
            // and the answer is 4.
            const size_t n = std::min<size_t>(wParam - 1, text.size());
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        default: break;
    }
    LRESULT result = 0;
    // The result stays 0 for a message the tree does not handle either.
    plat::ui::detail::DefTreeMessage(hwnd, message, wParam, lParam, &result);
    return result;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // GWLP_WNDPROC answers 0 for a window run by a callable; chaining to that value then gives 0
    // instead of calling through null.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

intptr_t GetWindowLongPtr(HWND hwnd, int index) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_USERDATA: return w->userData;
        case GWLP_ID: {
            std::lock_guard lk(plat::ui::detail::TreeLock());
            return w->id;
        }
        // The cast to LONG extends the sign, so a style with the top bit set (WS_POPUP) comes back
        // negative; callers should test bits rather than compare whole values.
        case GWL_STYLE: return static_cast<LONG>(w->style.load());
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle.load());
        case GWLP_WNDPROC:
            if (w->threadId != plat::ui::detail::CurrentThreadId()) {
                plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
                return 0;
            }
            return w->fn ? 0 : reinterpret_cast<intptr_t>(w->proc);
        default:
            // System slots have negative indices and extra bytes start at 0, so the two cannot
            // collide.
            if (intptr_t* slot = ExtraSlot(*w, index)) return *slot;
            plat::SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_USERDATA: return w->userData.exchange(value);
        case GWLP_ID: {
            std::lock_guard lk(plat::ui::detail::TreeLock());
            return std::exchange(w->id, value);
        }
        case GWL_STYLE:
        case GWL_EXSTYLE: {
            // The window hears of a change before and after it (the first
            // message may still change the new style).
            std::atomic<DWORD>& slot = index == GWL_STYLE ? w->style : w->exStyle;
            STYLESTRUCT change{slot.load(), static_cast<DWORD>(value)};
            // Writing the same style sends no messages.
            if (change.styleNew == change.styleOld) return static_cast<LONG>(change.styleOld);
            SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                        reinterpret_cast<LPARAM>(&change));
            // The handler may have destroyed the window; the new style is then not stored.
            if (w->state != Window::kAlive) return static_cast<LONG>(change.styleOld);
            // The handler may also have set the style itself, so WM_STYLECHANGED reports the value
            // really replaced, not the one read before.
            const DWORD old = slot.exchange(change.styleNew);
            if (index == GWL_STYLE) {
                // The maximise and minimise bits are the window's state: a caller
                // clearing or setting them changes what IsZoomed and the next
                // ShowWindow see, as the style says.
                std::lock_guard lk(plat::ui::detail::TreeLock());
                w->maximized = (change.styleNew & WS_MAXIMIZE) != 0;
                // With both bits set, maximised wins.
                w->minimized = !w->maximized && (change.styleNew & WS_MINIMIZE) != 0;
            }
            change.styleOld = old;
            SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<intptr_t>(index)),
                        reinterpret_cast<LPARAM>(&change));
            return static_cast<LONG>(old);
        }
        case GWLP_WNDPROC: {
            // The procedure is read on the owning thread without a lock.
            if (w->threadId != plat::ui::detail::CurrentThreadId()) {
                plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
                return 0;
            }
            // Read before the callable is dropped, since a window run by one answers 0. The
            // callable has to go, or GWLP_WNDPROC would go on answering 0 after the new procedure
            // is set.
            const intptr_t old = w->fn ? 0 : reinterpret_cast<intptr_t>(w->proc);
            w->fn.reset();
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        }
        default:
            if (intptr_t* slot = ExtraSlot(*w, index)) return std::exchange(*slot, value);
            plat::SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::shared_ptr<Window> w = ValidWindow(hwnd);
    if (!w) return 0;
    // Window handles belong to this process's own table, so the answer is this process's id
    // whichever thread owns the window.
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->threadId;
}
