#include "platform/desktop/painting.h"

#include <map>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/desktop/menus.h"
#include "platform/ui/message_queue.h"

namespace {

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The pixels of one window: the client surface and, for a window with a
// frame, a surface of the whole window the frame is drawn on.
struct Surfaces {
    HBITMAP client = nullptr;
    HBITMAP frame = nullptr;
    SIZE clientSize{0, 0};
    SIZE frameSize{0, 0};
    HRGN region = nullptr;  // window coordinates; owned
};

struct Store {
    std::mutex lock;  // guards windows and contexts
    std::map<HWND, Surfaces> windows;
    std::map<HDC, HWND> contexts;  // handed out by GetDC/GetWindowDC/BeginPaint
};

Store& TheStore() {
    static Store* store = new Store;  // never destroyed, like the window table
    return *store;
}

void FreeSurfaces(Surfaces& s) {
    if (s.client) DeleteObject(s.client);
    if (s.frame) DeleteObject(s.frame);
    if (s.region) DeleteObject(s.region);
    s = Surfaces{};
}

// Drops the pixels of windows that no longer exist; store lock held.
void PruneLocked(Store& st) {
    for (auto it = st.windows.begin(); it != st.windows.end();) {
        if (IsWindow(it->first)) {
            ++it;
        } else {
            FreeSurfaces(it->second);
            it = st.windows.erase(it);
        }
    }
}

// A surface of `size`, keeping the old pixels that still fit.
HBITMAP Resized(HBITMAP old, SIZE oldSize, SIZE size) {
    HDC screen = GetDC(nullptr);
    HBITMAP fresh = CreateCompatibleBitmap(screen, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy));
    ReleaseDC(nullptr, screen);
    if (old) {
        HDC from = CreateCompatibleDC(nullptr);
        HDC to = CreateCompatibleDC(nullptr);
        HGDIOBJ a = SelectObject(from, old);
        HGDIOBJ b = SelectObject(to, fresh);
        BitBlt(to, 0, 0, std::min(size.cx, oldSize.cx), std::min(size.cy, oldSize.cy), from, 0, 0, SRCCOPY);
        SelectObject(from, a);
        SelectObject(to, b);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(old);
    }
    return fresh;
}

// The window's surfaces at its current sizes; store lock held.
Surfaces& SurfacesLocked(Store& st, HWND hwnd) {
    if (!st.windows.count(hwnd)) PruneLocked(st);
    Surfaces& s = st.windows[hwnd];
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    const SIZE cs{Width(client), Height(client)};
    const SIZE ws{Width(window), Height(window)};
    if (!s.client || cs.cx != s.clientSize.cx || cs.cy != s.clientSize.cy) {
        s.client = Resized(s.client, s.clientSize, cs);
        s.clientSize = cs;
    }
    const bool framed = ws.cx != cs.cx || ws.cy != cs.cy;
    if (framed && (!s.frame || ws.cx != s.frameSize.cx || ws.cy != s.frameSize.cy)) {
        s.frame = Resized(s.frame, s.frameSize, ws);
        s.frameSize = ws;
    }
    return s;
}

HDC WindowContext(HWND hwnd, bool wholeWindow) {
    if (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) == nullptr) return nullptr;
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    Surfaces& s = SurfacesLocked(st, hwnd);
    HBITMAP target = wholeWindow && s.frame ? s.frame : s.client;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, target);
    st.contexts[dc] = hwnd;
    return dc;
}

int ReleaseWindowContext(HWND hwnd, HDC hdc) {
    Store& st = TheStore();
    {
        std::lock_guard lk(st.lock);
        auto it = st.contexts.find(hdc);
        if (it == st.contexts.end() || it->second != hwnd) return 0;
        st.contexts.erase(it);
    }
    DeleteDC(hdc);
    return 1;
}

LRESULT EraseWithClassBrush(HWND hwnd, WPARAM hdc) {
    const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    if (!brush || !hdc) return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(reinterpret_cast<HDC>(hdc), &client, brush);
    return 1;
}

// The standard frame: a face-coloured border with a dark outline and the
// caption bar in the active or inactive caption colour.
void DrawStandardFrame(HWND hwnd) {
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    if (Width(window) == Width(client) && Height(window) == Height(client)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    const RECT whole{0, 0, Width(window), Height(window)};
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const RECT inner{origin.x - window.left, origin.y - window.top, origin.x - window.left + client.right,
                     origin.y - window.top + client.bottom};
    // Only the bands around the client area: the client surface covers the rest.
    const RECT bands[] = {{0, 0, whole.right, inner.top},
                          {0, inner.bottom, whole.right, whole.bottom},
                          {0, inner.top, inner.left, inner.bottom},
                          {inner.right, inner.top, whole.right, inner.bottom}};
    HBRUSH face = CreateSolidBrush(RGB(212, 208, 200));
    for (const RECT& band : bands) FillRect(dc, &band, face);
    DeleteObject(face);
    HBRUSH outline = CreateSolidBrush(RGB(64, 64, 64));
    FrameRect(dc, &whole, outline);
    DeleteObject(outline);
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int border = origin.x - window.left;
        const int captionHeight = GetSystemMetrics(
            (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        const RECT caption{border, border, Width(window) - border, border + captionHeight - 1};
        const bool active = GetActiveWindow() == hwnd;
        HBRUSH bar = CreateSolidBrush(active ? RGB(10, 36, 106) : RGB(128, 128, 128));
        FillRect(dc, &caption, bar);
        DeleteObject(bar);
    }
    plat::desktop::PaintMenuBar(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

void DefaultPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

const bool kInstalled = [] {
    plat::gdi::SetWindowDcProvider({WindowContext, ReleaseWindowContext});
    plat::ui::SetPaintHooks({DefaultPaint, EraseWithClassBrush, DrawStandardFrame});
    return true;
}();

// The screen rectangle of the window's client area.
RECT ClientOnScreen(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

// Puts one window and its children onto the screen context, inside `clip`
// (screen coordinates; owned by the caller).
void ComposeWindow(HDC screen, HWND hwnd, HRGN clip) {
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE)) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    HRGN mine = CreateRectRgnIndirect(&window);
    CombineRgn(mine, mine, clip, RGN_AND);
    Surfaces s;
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        s = SurfacesLocked(st, hwnd);
        if (s.region) {
            HRGN shape = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(shape, s.region, nullptr, RGN_COPY);
            OffsetRgn(shape, window.left, window.top);
            CombineRgn(mine, mine, shape, RGN_AND);
            DeleteObject(shape);
        }
    }
    const RECT client = ClientOnScreen(hwnd);
    HDC from = CreateCompatibleDC(nullptr);
    SelectClipRgn(screen, mine);
    if (s.frame) {
        HGDIOBJ old = SelectObject(from, s.frame);
        BitBlt(screen, window.left, window.top, Width(window), Height(window), from, 0, 0, SRCCOPY);
        SelectObject(from, old);
    }
    HGDIOBJ old = SelectObject(from, s.client);
    BitBlt(screen, client.left, client.top, Width(client), Height(client), from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    DeleteDC(from);
    // Children stay inside the client area; the bottom one goes first.
    HRGN inner = CreateRectRgnIndirect(&client);
    CombineRgn(inner, inner, mine, RGN_AND);
    for (HWND c = GetWindow(hwnd, GW_CHILD) ? GetWindow(GetWindow(hwnd, GW_CHILD), GW_HWNDLAST) : nullptr;
         c; c = GetWindow(c, GW_HWNDPREV))
        ComposeWindow(screen, c, inner);
    DeleteObject(inner);
    DeleteObject(mine);
}

// True when the window's region (if any) holds a screen point.
bool RegionHolds(HWND hwnd, POINT p) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    if (p.x < window.left || p.y < window.top || p.x >= window.right || p.y >= window.bottom) return false;
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    auto it = st.windows.find(hwnd);
    if (it == st.windows.end() || !it->second.region) return true;
    return PtInRegion(it->second.region, p.x - window.left, p.y - window.top) != FALSE;
}

// The deepest visible child of `hwnd` under a screen point.
HWND DeepestChildAt(HWND hwnd, POINT p) {
    const RECT client = ClientOnScreen(hwnd);
    if (p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom) return hwnd;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE) || !RegionHolds(c, p)) continue;
        return IsWindowEnabled(c) ? DeepestChildAt(c, p) : hwnd;
    }
    return hwnd;
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!IsWindow(hwnd) || !paint) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    (void)kInstalled;
    const plat::ui::PendingPaint pending = plat::ui::TakeUpdate(hwnd);
    if (pending.frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    HDC dc = GetDC(hwnd);
    if (!dc) return nullptr;
    IntersectClipRect(dc, pending.rect.left, pending.rect.top, pending.rect.right, pending.rect.bottom);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = pending.rect;
    paint->fErase = pending.erase ? (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0)
                                  : FALSE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    if (!IsWindow(hwnd)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        Surfaces& s = SurfacesLocked(st, hwnd);
        if (s.region) DeleteObject(s.region);
        s.region = region;
    }
    if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    auto it = st.windows.find(hwnd);
    if (!region || it == st.windows.end() || !it->second.region || !IsWindow(hwnd)) return ERROR;
    return CombineRgn(region, it->second.region, nullptr, RGN_COPY);
}

HWND WindowFromPoint(POINT point) {
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        if (!(GetWindowLongPtr(top, GWL_STYLE) & WS_VISIBLE) || !RegionHolds(top, point)) continue;
        return DeepestChildAt(top, point);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    RECT client{};
    if (!GetClientRect(parent, &client)) return nullptr;
    if (point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom)
        return nullptr;
    ClientToScreen(parent, &point);
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE) && RegionHolds(c, point)) return c;
    return parent;
}

namespace plat::desktop {

void ComposeScreen() {
    HDC screen = GetDC(nullptr);
    std::vector<HWND> order;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) order.push_back(top);
    HRGN all = CreateRectRgn(-32768, -32768, 32767, 32767);
    for (auto it = order.rbegin(); it != order.rend(); ++it) ComposeWindow(screen, *it, all);
    DeleteObject(all);
    SelectClipRgn(screen, nullptr);
    ReleaseDC(nullptr, screen);
}

}  // namespace plat::desktop
