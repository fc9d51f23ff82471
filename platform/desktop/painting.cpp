#include "platform/desktop/painting.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/system_modules.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/msg_critical_section.h"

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
    // Layering (WS_EX_LAYERED): nothing shows until attributes or content are given.
    DWORD layerFlags = 0;  // LWA_ALPHA / LWA_COLORKEY, or the ULW_ flags of the content
    bool byAttributes = false;
    COLORREF layerKey = 0;
    BYTE layerAlpha = 255;
    bool sourceAlpha = false;        // UpdateLayeredWindow's content has its own alpha
    HBITMAP content = nullptr;       // UpdateLayeredWindow's pixels (a DIB section); owned
    uint32_t* contentBits = nullptr;
    SIZE contentSize{0, 0};
    // Held by whoever draws into or reads the window's pixels: a thread with
    // one of its contexts (from GetDC to ReleaseDC) or composing it. Taken
    // without the store's lock held; shared with the contexts handed out, so
    // it outlives the entry.
    std::shared_ptr<CMsgCriticalSection> pixelsLock;
    int contextsOut = 0;  // contexts handed out and not given back
    // The window's own context, handed out again (reset) rather than made
    // anew for each GetDC, so a worker painting every frame allocates
    // nothing; a nested GetDC gets a fresh one. Owned.
    HDC spare = nullptr;
    bool spareOut = false;
};

// A window context handed out: its window, the lock it holds and the thread
// that holds it (the one that must give it back).
struct Context {
    HDC dc = nullptr;
    HWND hwnd = nullptr;
    std::shared_ptr<CMsgCriticalSection> pixelsLock;
    DWORD threadId = 0;
};

// Lock order: a window's pixels lock, then the store's lock; never wait for a
// pixels lock with the store's lock held.
struct Store {
    std::mutex lock;  // guards windows and contexts
    std::map<HWND, Surfaces> windows;
    // Handed out by GetDC/GetWindowDC/BeginPaint: a few at a time, kept in
    // room made once, so a worker's context per frame allocates nothing here.
    std::vector<Context> contexts;
    Store() { contexts.reserve(64); }
};

// Counts the changes a screen could show: contexts given back, regions and layering set.
std::atomic<uint32_t> g_paintGeneration{0};
// The same by top-level window: the changes any window may show (regions,
// layering, pixels marked painted), and per top-level window the contexts
// of its windows given back, so that a worker painting one window every
// frame does not have the screen compose every other window again.
std::atomic<uint32_t> g_sharedGeneration{0};
std::mutex g_topGenerationsLock;  // guards g_topGenerations and g_changes
std::map<HWND, uint32_t> g_topGenerations;  // one entry made per top-level window

// The children of a top-level window changed since a screen back-end last
// took its changes, so that a worker drawing one child every frame has the
// screen compose that child's area and not the whole window.
constexpr size_t kKeptChildren = 16;
struct TopChanges {
    bool whole = true;             // compose all of it (nothing taken yet, its own pixels, too many children)
    uint32_t sharedSeen = 0;       // g_sharedGeneration at the last take
    uint64_t layout = 0;           // LayoutSignature at the last take
    std::vector<HWND> children;    // room for kKeptChildren made once
};
std::map<HWND, TopChanges> g_changes;  // one entry made per top-level window

void CountSharedChange() {
    ++g_paintGeneration;
    ++g_sharedGeneration;
}

// One window's pixels changed: a child's area, or the whole top-level window.
void NoteChangedLocked(HWND top, HWND hwnd) {
    TopChanges& c = g_changes[top];
    if (c.whole) return;
    if (hwnd == top) {
        c.whole = true;
        return;
    }
    if (std::find(c.children.begin(), c.children.end(), hwnd) != c.children.end()) return;
    if (c.children.size() >= kKeptChildren) {
        c.whole = true;
        return;
    }
    if (c.children.capacity() < kKeptChildren) c.children.reserve(kKeptChildren);
    c.children.push_back(hwnd);
}

void CountContextGivenBack(HWND top, HWND hwnd) {
    ++g_paintGeneration;
    if (top == nullptr) {
        ++g_sharedGeneration;
        return;
    }
    std::lock_guard lk(g_topGenerationsLock);
    ++g_topGenerations[top];
    NoteChangedLocked(top, hwnd);
}

std::atomic<plat::desktop::ContextReleasedHook> g_contextReleased{nullptr};
// Set while EndPaint gives its context back (painting presents on its own).
thread_local bool t_endingPaint = false;

Store& TheStore() {
    static Store* store = new Store;  // never destroyed, like the window table
    return *store;
}

void FreeSurfaces(Surfaces& s) {
    if (s.client) DeleteObject(s.client);
    if (s.frame) DeleteObject(s.frame);
    if (s.region) DeleteObject(s.region);
    if (s.content) DeleteObject(s.content);
    if (s.spare) DeleteDC(s.spare);
    s = Surfaces{};
}

// Drops the pixels of windows that no longer exist; store lock held. A
// window whose pixels are in use (a context still out, another thread
// composing it) keeps them until a later look.
void PruneLocked(Store& st) {
    for (auto it = st.windows.begin(); it != st.windows.end();) {
        Surfaces& s = it->second;
        if (IsWindow(it->first) || s.contextsOut > 0 || !s.pixelsLock->TryLock()) {
            ++it;
            continue;
        }
        const std::shared_ptr<CMsgCriticalSection> lock = s.pixelsLock;
        FreeSurfaces(s);
        {
            // The changes noted for it as a top-level window go too: a window made
            // later at its handle starts whole, with no children of this one. (Its
            // generation stays: a count a screen has seen never goes back.)
            std::lock_guard changes(g_topGenerationsLock);
            g_changes.erase(it->first);
        }
        it = st.windows.erase(it);
        lock->Unlock();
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

// The window's entry as it stands (its pixels possibly at an older size);
// store lock held.
Surfaces& EntryLocked(Store& st, HWND hwnd) {
    if (!st.windows.count(hwnd)) PruneLocked(st);
    Surfaces& s = st.windows[hwnd];
    if (!s.pixelsLock) s.pixelsLock = std::make_shared<CMsgCriticalSection>();
    return s;
}

// The window's pixels lock, taken (waiting, with sent messages handled);
// store lock not held.
std::shared_ptr<CMsgCriticalSection> LockPixels(HWND hwnd) {
    Store& st = TheStore();
    std::shared_ptr<CMsgCriticalSection> lock;
    {
        std::lock_guard lk(st.lock);
        lock = EntryLocked(st, hwnd).pixelsLock;
    }
    lock->Lock(__FILE__, __LINE__);
    return lock;
}

// The window's surfaces at its current sizes; store lock and the window's
// pixels lock held (resizing replaces the surfaces).
Surfaces& SurfacesLocked(Store& st, HWND hwnd) {
    Surfaces& s = EntryLocked(st, hwnd);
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

// A context of the window's pixels for any thread: it holds the window's
// pixels lock until ReleaseDC, so one thread at a time draws into a window
// and nobody composes it meanwhile.
HDC WindowContext(HWND hwnd, bool wholeWindow) {
    if (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) == nullptr) return nullptr;
    const std::shared_ptr<CMsgCriticalSection> lock = LockPixels(hwnd);
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    if (!IsWindow(hwnd)) {  // destroyed while we waited
        lock->Unlock();
        return nullptr;
    }
    Surfaces& s = SurfacesLocked(st, hwnd);
    HBITMAP target = wholeWindow && s.frame ? s.frame : s.client;
    HDC dc;
    if (!s.spareOut) {
        if (!s.spare) s.spare = CreateCompatibleDC(nullptr);
        dc = s.spare;
        s.spareOut = true;
    } else {
        dc = CreateCompatibleDC(nullptr);
    }
    // A second context of the window while the first is out shares its surface.
    if (SelectObject(dc, target) == nullptr && target != nullptr) plat::gdi::ShareWindowSurface(dc, target);
    ++s.contextsOut;
    st.contexts.push_back(Context{dc, hwnd, lock, plat::ui::CurrentThreadId()});
    return dc;
}

int ReleaseWindowContext(HWND hwnd, HDC hdc) {
    Store& st = TheStore();
    std::shared_ptr<CMsgCriticalSection> lock;
    {
        std::lock_guard lk(st.lock);
        auto it = std::find_if(st.contexts.begin(), st.contexts.end(), [&](const Context& c) { return c.dc == hdc; });
        if (it == st.contexts.end() || it->hwnd != hwnd) return 0;
        // The lock is the getting thread's: another thread cannot give it back.
        if (it->threadId != plat::ui::CurrentThreadId()) {
            plat::SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        lock = std::move(it->pixelsLock);
        if (it != st.contexts.end() - 1) *it = std::move(st.contexts.back());
        st.contexts.pop_back();
        auto w = st.windows.find(hwnd);
        if (w != st.windows.end() && w->second.contextsOut > 0) --w->second.contextsOut;
        if (w != st.windows.end() && w->second.spare == hdc) {
            // Back to a new context's state before anyone may take it again
            // (which also lets go of the window's bitmap, free to be resized).
            if (!plat::gdi::ResetContext(hdc)) w->second.spare = nullptr;  // the caller deleted it
            w->second.spareOut = false;
            hdc = nullptr;
        }
    }
    if (hdc) DeleteDC(hdc);
    lock->Unlock();
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    CountContextGivenBack(top, hwnd);
    if (!t_endingPaint)
        if (auto hook = g_contextReleased.load()) {
            if (top != nullptr) hook(top);
        }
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
        const bool active = plat::ui::IsFrameDrawnActive(hwnd);
        HBRUSH bar = CreateSolidBrush(active ? RGB(10, 36, 106) : RGB(128, 128, 128));
        FillRect(dc, &caption, bar);
        DeleteObject(bar);
    }
    plat::desktop::PaintMenuBar(hwnd, dc);
    plat::desktop::PaintWindowScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

void DefaultPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
}

const bool kPaintingInstalled = [] {
    plat::gdi::SetWindowDcProvider({WindowContext, ReleaseWindowContext});
    plat::ui::SetPaintHooks({DefaultPaint, EraseWithClassBrush, DrawStandardFrame, SetScreenSize});
    plat::desktop::EnterSystemModules();
    return true;
}();

// The screen rectangle of the window's client area.
RECT Shifted(const RECT& r, POINT origin) {
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

RECT ClientOnScreen(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
}

bool HasWindowRegion(HWND hwnd) {
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    auto it = st.windows.find(hwnd);
    return it != st.windows.end() && it->second.region;
}

// What composing one window keeps between frames, one set per depth of the
// window tree on each composing thread: its clip regions, its memory
// context and its lists, so that a frame after the first makes nothing.
struct ComposeLevel {
    HRGN mine = CreateRectRgn(0, 0, 0, 0);
    HRGN inner = CreateRectRgn(0, 0, 0, 0);
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    HRGN piece = CreateRectRgn(0, 0, 0, 0);
    HDC from = CreateCompatibleDC(nullptr);
    // Selected between frames, so that a window's bitmap selected for a
    // compose is let go of again when this is selected back.
    HBITMAP parked = CreateBitmap(1, 1, 1, 32, nullptr);
    HGDIOBJ empty = SelectObject(from, parked);
    std::vector<RECT> covers;
    ComposeLevel() { covers.reserve(8); }
    ~ComposeLevel() {
        SelectObject(from, empty);
        DeleteDC(from);
        DeleteObject(parked);
        for (HRGN r : {mine, inner, uncovered, piece}) DeleteObject(r);
    }
    ComposeLevel(const ComposeLevel&) = delete;
    ComposeLevel& operator=(const ComposeLevel&) = delete;
};

struct ComposeScratch {
    std::vector<std::unique_ptr<ComposeLevel>> levels;
    std::vector<LONG> edges;
    std::vector<std::pair<LONG, LONG>> spans;
    int depth = 0;
    ComposeLevel& Level() {
        while (static_cast<int>(levels.size()) <= depth) levels.push_back(std::make_unique<ComposeLevel>());
        return *levels[static_cast<size_t>(depth)];
    }
};

ComposeScratch& TheComposeScratch() {
    thread_local ComposeScratch scratch;
    return scratch;
}

// Makes `into` the part of `area` no rectangle of `covers` holds, built band
// by band in scan order (each piece appended, no region unions).
void UncoveredRegion(HRGN into, HRGN piece, const RECT& area, const std::vector<RECT>& covers, ComposeScratch& k) {
    std::vector<LONG>& edges = k.edges;
    edges.clear();
    edges.push_back(area.top);
    edges.push_back(area.bottom);
    for (const RECT& c : covers) {
        if (c.top > area.top && c.top < area.bottom) edges.push_back(c.top);
        if (c.bottom > area.top && c.bottom < area.bottom) edges.push_back(c.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    SetRectRgn(into, 0, 0, 0, 0);
    auto add = [&](LONG left, LONG top, LONG right, LONG bottom) {
        SetRectRgn(piece, left, top, right, bottom);
        CombineRgn(into, into, piece, RGN_OR);
    };
    std::vector<std::pair<LONG, LONG>>& spans = k.spans;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const LONG top = edges[i], bottom = edges[i + 1];
        spans.clear();
        for (const RECT& c : covers)
            if (c.top <= top && c.bottom >= bottom && c.right > area.left && c.left < area.right)
                spans.emplace_back(std::max(c.left, area.left), std::min(c.right, area.right));
        std::sort(spans.begin(), spans.end());
        LONG x = area.left;
        for (const auto& [from, to] : spans) {
            if (from > x) add(x, top, from, bottom);
            x = std::max(x, to);
        }
        if (x < area.right) add(x, top, area.right, bottom);
    }
}

// Puts one window and its children onto the screen context, inside `clip`
// (owned by the caller); `origin` is the screen point at the context's 0, 0.
void ComposeWindow(HDC screen, HWND hwnd, HRGN clip, POINT origin = {0, 0}) {
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE)) return;
    ComposeScratch& k = TheComposeScratch();
    ComposeLevel& level = k.Level();
    // The level stays taken until this window is done: its children, and a
    // compose run by a sent message while a pixels lock is awaited, take the next.
    struct Taken {
        int& depth;
        ~Taken() { --depth; }
    } taken{++k.depth};
    RECT window{};
    GetWindowRect(hwnd, &window);
    window = Shifted(window, origin);
    HRGN mine = level.mine;
    SetRectRgn(mine, window.left, window.top, window.right, window.bottom);
    // Nothing of it (nor of its children, which stay inside it) is wanted:
    // its pixels are not read and their lock is not waited for.
    if (CombineRgn(mine, mine, clip, RGN_AND) == NULLREGION) return;
    // Held while this window's own pixels are read; its children take theirs.
    const std::shared_ptr<CMsgCriticalSection> lock = LockPixels(hwnd);
    Surfaces s;
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        s = SurfacesLocked(st, hwnd);
        if (s.region) {
            HRGN shape = level.piece;
            CombineRgn(shape, s.region, nullptr, RGN_COPY);
            OffsetRgn(shape, window.left, window.top);
            CombineRgn(mine, mine, shape, RGN_AND);
        }
    }
    RECT client = ClientOnScreen(hwnd);
    client = Shifted(client, origin);
    HDC from = level.from;
    SelectClipRgn(screen, mine);
    if (s.frame) {
        // Only the bands around the client area: the client surface covers the rest.
        HGDIOBJ old = SelectObject(from, s.frame);
        const RECT bands[] = {{window.left, window.top, window.right, client.top},
                              {window.left, client.bottom, window.right, window.bottom},
                              {window.left, client.top, client.left, client.bottom},
                              {client.right, client.top, window.right, client.bottom}};
        for (const RECT& b : bands)
            if (b.right > b.left && b.bottom > b.top)
                BitBlt(screen, b.left, b.top, Width(b), Height(b), from, b.left - window.left, b.top - window.top,
                       SRCCOPY);
        SelectObject(from, old);
    }
    // Children stay inside the client area. Those drawn whole over it (no
    // window region, not layered) cover their rectangles, so the client
    // surface is not copied there.
    HRGN inner = level.inner;
    SetRectRgn(inner, client.left, client.top, client.right, client.bottom);
    CombineRgn(inner, inner, mine, RGN_AND);
    std::vector<RECT>& covers = level.covers;
    covers.clear();
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!(GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE) || (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_LAYERED) ||
            HasWindowRegion(c))
            continue;
        RECT r{};
        GetWindowRect(c, &r);
        covers.push_back(Shifted(r, origin));  // in the target's coordinates, as the client area is
    }
    if (!covers.empty()) {
        HRGN uncovered = level.uncovered;
        UncoveredRegion(uncovered, level.piece, client, covers, k);
        CombineRgn(uncovered, uncovered, inner, RGN_AND);
        SelectClipRgn(screen, uncovered);
    }
    HGDIOBJ old = SelectObject(from, s.client);
    BitBlt(screen, client.left, client.top, Width(client), Height(client), from, 0, 0, SRCCOPY);
    SelectObject(from, old);
    lock->Unlock();
    // The bottom child goes first.
    for (HWND c = GetWindow(hwnd, GW_CHILD) ? GetWindow(GetWindow(hwnd, GW_CHILD), GW_HWNDLAST) : nullptr;
         c; c = GetWindow(c, GW_HWNDPREV))
        ComposeWindow(screen, c, inner, origin);
}

// A top-down 32-bit DIB section and a context holding it.
struct Pixels {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    Pixels(LONG width, LONG height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        dc = CreateCompatibleDC(nullptr);
        if (bitmap) old = SelectObject(dc, bitmap);
    }
    ~Pixels() {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
};

// The layered picture's pixel as premultiplied ARGB: the key colour clear,
// else the source (with its own alpha when it has one) times the constant alpha.
uint32_t LayerPixel(uint32_t src, const Surfaces& s) {
    const bool keyed = s.layerFlags & (s.byAttributes ? LWA_COLORKEY : ULW_COLORKEY);
    const bool alpha = s.layerFlags & (s.byAttributes ? LWA_ALPHA : ULW_ALPHA);
    // COLORREF 0x00BBGGRR as a pixel 0xAARRGGBB.
    const uint32_t key = ((s.layerKey & 0xFF) << 16) | (s.layerKey & 0xFF00) | ((s.layerKey >> 16) & 0xFF);
    if (keyed && (src & 0xFFFFFF) == key) return 0;
    if (!alpha) return src | 0xFF000000u;
    const uint32_t ca = s.layerAlpha;
    const uint32_t sa = s.sourceAlpha ? src >> 24 : 255;
    uint32_t out = ((sa * ca + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) out |= ((((src >> shift) & 0xFF) * ca + 127) / 255) << shift;
    return out;
}

// The window's layered picture (its own painting, or UpdateLayeredWindow's
// content) before the layering is applied; false while it is not shown.
// `own` composes the window's own painting into a context at its origin.
bool LayerSource(HWND hwnd, Surfaces* s, Pixels& above, LONG w, LONG h, const std::function<void(HDC)>& own) {
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        *s = EntryLocked(st, hwnd);  // the layering; its own pixels are composed under their lock
    }
    if (!s->byAttributes && !s->content) return false;  // not shown until told how
    if (!above.bits) return false;
    if (s->content) {
        for (LONG y = 0; y < std::min(h, s->contentSize.cy); ++y)
            for (LONG x = 0; x < std::min(w, s->contentSize.cx); ++x)
                above.bits[y * w + x] = s->contentBits[y * s->contentSize.cx + x];
    } else {
        own(above.dc);
    }
    return true;
}

// Puts a layered window onto the screen: its picture (its own painting, or
// UpdateLayeredWindow's content) blended with what is below it.
void ComposeLayered(HDC screen, HWND hwnd, HRGN clip) {
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE)) return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const LONG w = Width(window), h = Height(window);
    if (w <= 0 || h <= 0) return;
    Pixels below(w, h), above(w, h);
    if (!below.bits) return;
    BitBlt(below.dc, 0, 0, w, h, screen, window.left, window.top, SRCCOPY);
    Surfaces s;
    const bool shown = LayerSource(hwnd, &s, above, w, h, [&](HDC into) {
        ComposeWindow(screen, hwnd, clip);
        SelectClipRgn(screen, nullptr);
        BitBlt(into, 0, 0, w, h, screen, window.left, window.top, SRCCOPY);
    });
    if (!shown) return;
    for (LONG i = 0; i < w * h; ++i) {
        const uint32_t p = LayerPixel(above.bits[i], s), d = below.bits[i];
        const uint32_t keep = 255 - (p >> 24);
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min<uint32_t>(255, ((p >> shift) & 0xFF) + (((d >> shift) & 0xFF) * keep + 127) / 255)
                   << shift;
        below.bits[i] = out;
    }
    HRGN mine = CreateRectRgnIndirect(&window);
    CombineRgn(mine, mine, clip, RGN_AND);
    if (s.region) {
        HRGN shape = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(shape, s.region, nullptr, RGN_COPY);
        OffsetRgn(shape, window.left, window.top);
        CombineRgn(mine, mine, shape, RGN_AND);
        DeleteObject(shape);
    }
    SelectClipRgn(screen, mine);
    BitBlt(screen, window.left, window.top, w, h, below.dc, 0, 0, SRCCOPY);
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

// Whether a layered top-level window takes the pointer at a screen point
// inside it: never while it is not shown or with WS_EX_TRANSPARENT; with
// UpdateLayeredWindow's content where the pixel's alpha is not 0 (key
// pixels have none); by its attributes everywhere but on key pixels.
bool LayerHolds(HWND hwnd, POINT p) {
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    if (!(exStyle & WS_EX_LAYERED)) return true;
    if (exStyle & WS_EX_TRANSPARENT) return false;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const LONG x = p.x - window.left, y = p.y - window.top;
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        auto it = st.windows.find(hwnd);
        if (it == st.windows.end() || (!it->second.byAttributes && !it->second.content)) return false;
        const Surfaces& s = it->second;
        if (s.content) {
            if (x >= s.contentSize.cx || y >= s.contentSize.cy) return false;
            return (LayerPixel(s.contentBits[y * s.contentSize.cx + x], s) >> 24) != 0;
        }
        if (!(s.layerFlags & LWA_COLORKEY)) return true;
    }
    const LONG w = Width(window), h = Height(window);
    Pixels own(w, h);
    Surfaces s;
    if (!LayerSource(hwnd, &s, own, w, h, [&](HDC into) { plat::desktop::ComposeTopLevel(hwnd, into); })) return false;
    const uint32_t key = ((s.layerKey & 0xFF) << 16) | (s.layerKey & 0xFF00) | ((s.layerKey >> 16) & 0xFF);
    return (own.bits[y * w + x] & 0xFFFFFF) != key;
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

// A mark of where the windows of a top-level window stand: their places,
// sizes, which show and their order. Two takes of the same mark saw no
// window move, size, show, hide or change places in the z-order.
void MixLayout(uint64_t& mark, uint64_t value) {
    mark ^= value;
    mark *= 1099511628211ull;
}
void LayoutOf(HWND hwnd, uint64_t& mark) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const auto style = static_cast<uint64_t>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<uint64_t>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    MixLayout(mark, reinterpret_cast<uintptr_t>(hwnd));
    MixLayout(mark, (static_cast<uint64_t>(static_cast<uint32_t>(r.left)) << 32) | static_cast<uint32_t>(r.top));
    MixLayout(mark, (static_cast<uint64_t>(static_cast<uint32_t>(r.right)) << 32) | static_cast<uint32_t>(r.bottom));
    MixLayout(mark, ((style & WS_VISIBLE) ? 1 : 0) | ((exStyle & WS_EX_LAYERED) ? 2 : 0));
    if (!(style & WS_VISIBLE)) return;  // what is inside a hidden window does not show
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) LayoutOf(c, mark);
    MixLayout(mark, 0xFFFFFFFFull);  // the end of a window's children
}
uint64_t LayoutSignature(HWND top) {
    uint64_t mark = 14695981039346656037ull;
    if (IsWindow(top)) LayoutOf(top, mark);
    return mark;
}

// Adds to `area` (window coordinates of the top-level window at `top`) where
// `child` shows: its rectangle inside its ancestors' client areas, less the
// siblings above it (at each level) that are drawn whole over it.
void AddShownPart(HWND topLevel, const RECT& top, HWND child, HRGN area) {
    if (!IsWindow(child) || GetAncestor(child, GA_ROOT) != topLevel || child == topLevel) return;
    thread_local struct Scratch {
        HRGN part = CreateRectRgn(0, 0, 0, 0);
        HRGN cover = CreateRectRgn(0, 0, 0, 0);
        ~Scratch() {
            DeleteObject(part);
            DeleteObject(cover);
        }
    } k;
    RECT r{};
    GetWindowRect(child, &r);
    SetRectRgn(k.part, r.left - top.left, r.top - top.top, r.right - top.left, r.bottom - top.top);
    for (HWND w = child; w && w != topLevel; w = GetAncestor(w, GA_PARENT)) {
        if (!(GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE)) return;
        for (HWND above = GetWindow(w, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
            if (!(GetWindowLongPtr(above, GWL_STYLE) & WS_VISIBLE) ||
                (GetWindowLongPtr(above, GWL_EXSTYLE) & WS_EX_LAYERED) || HasWindowRegion(above))
                continue;
            RECT c{};
            GetWindowRect(above, &c);
            SetRectRgn(k.cover, c.left - top.left, c.top - top.top, c.right - top.left, c.bottom - top.top);
            if (CombineRgn(k.part, k.part, k.cover, RGN_DIFF) == NULLREGION) return;
        }
        const HWND parent = GetAncestor(w, GA_PARENT);
        if (!parent) return;
        const RECT client = ClientOnScreen(parent);
        SetRectRgn(k.cover, client.left - top.left, client.top - top.top, client.right - top.left,
                   client.bottom - top.top);
        if (CombineRgn(k.part, k.part, k.cover, RGN_AND) == NULLREGION) return;
    }
    if (!(GetWindowLongPtr(topLevel, GWL_STYLE) & WS_VISIBLE)) return;
    CombineRgn(area, area, k.part, RGN_OR);
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!IsWindow(hwnd) || !paint) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    (void)kPaintingInstalled;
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
    t_endingPaint = true;
    ReleaseDC(hwnd, paint->hdc);
    t_endingPaint = false;
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    HDC dc = (flags & DCX_WINDOW) ? GetWindowDC(hwnd) : GetDC(hwnd);
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        if (dc) {
            if (flags & DCX_INTERSECTRGN) {
                SelectClipRgn(dc, clip);
            } else {
                RECT area{};
                if (flags & DCX_WINDOW) {
                    GetWindowRect(hwnd, &area);
                    area = RECT{0, 0, area.right - area.left, area.bottom - area.top};
                } else if (hwnd) {
                    GetClientRect(hwnd, &area);
                } else {
                    area = RECT{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
                }
                HRGN rest = CreateRectRgnIndirect(&area);
                CombineRgn(rest, rest, clip, RGN_DIFF);
                SelectClipRgn(dc, rest);
                DeleteObject(rest);
            }
        }
        DeleteObject(clip);
    }
    return dc;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    CountSharedChange();
    if (!IsWindow(hwnd)) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        Surfaces& s = EntryLocked(st, hwnd);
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
        if (!(GetWindowLongPtr(top, GWL_STYLE) & WS_VISIBLE) || !RegionHolds(top, point) || !LayerHolds(top, point))
            continue;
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

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    CountSharedChange();
    if (!IsWindow(hwnd) || !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        Surfaces& s = EntryLocked(st, hwnd);
        s.byAttributes = true;
        s.layerFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
        s.layerKey = key;
        s.layerAlpha = alpha;
        s.sourceAlpha = false;
        if (s.content) DeleteObject(s.content);
        s.content = nullptr;
        s.contentBits = nullptr;
    }
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    auto it = st.windows.find(hwnd);
    if (!IsWindow(hwnd) || it == st.windows.end() || !it->second.byAttributes) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key) *key = it->second.layerKey;
    if (alpha) *alpha = it->second.layerAlpha;
    if (flags) *flags = it->second.layerFlags;
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* position, const SIZE* size, HDC source, const POINT* sourceAt,
                         COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
    CountSharedChange();
    bool refused = !IsWindow(hwnd) || !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) ||
                   ((flags & ULW_ALPHA) && !blend);
    if (!refused) {
        Store& st = TheStore();
        std::lock_guard lk(st.lock);
        refused = EntryLocked(st, hwnd).byAttributes;  // the attributes way stays until the style is set again
    }
    if (refused) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (position || size)
        SetWindowPos(hwnd, nullptr, position ? position->x : 0, position ? position->y : 0, size ? size->cx : 0,
                     size ? size->cy : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
    RECT window{};
    GetWindowRect(hwnd, &window);
    const SIZE wanted{Width(window), Height(window)};
    std::unique_ptr<Pixels> fresh;
    if (source) {
        fresh = std::make_unique<Pixels>(wanted.cx, wanted.cy);
        if (!fresh->bits) return FALSE;
        BitBlt(fresh->dc, 0, 0, wanted.cx, wanted.cy, source, sourceAt ? sourceAt->x : 0, sourceAt ? sourceAt->y : 0,
               SRCCOPY);
    }
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    Surfaces& s = EntryLocked(st, hwnd);
    if (fresh) {
        SelectObject(fresh->dc, fresh->old);
        fresh->old = nullptr;
        if (s.content) DeleteObject(s.content);
        s.content = std::exchange(fresh->bitmap, nullptr);
        s.contentBits = fresh->bits;
        s.contentSize = wanted;
    }
    s.layerFlags = flags & (ULW_ALPHA | ULW_COLORKEY | ULW_OPAQUE);
    s.layerKey = key;
    s.layerAlpha = blend && (flags & ULW_ALPHA) ? blend->SourceConstantAlpha : 255;
    s.sourceAlpha = blend && (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    return s.content ? TRUE : FALSE;
}

namespace plat::desktop {

void ComposeScreen() {
    HDC screen = GetDC(nullptr);
    std::vector<HWND> order;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) order.push_back(top);
    HRGN all = CreateRectRgn(-32768, -32768, 32767, 32767);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (GetWindowLongPtr(*it, GWL_EXSTYLE) & WS_EX_LAYERED) ComposeLayered(screen, *it, all);
        else ComposeWindow(screen, *it, all);
    }
    DeleteObject(all);
    SelectClipRgn(screen, nullptr);
    ReleaseDC(nullptr, screen);
}

uint32_t PaintGeneration() { return g_paintGeneration.load(); }
uint32_t PaintGenerationOf(HWND topLevel) {
    uint32_t own = 0;
    {
        std::lock_guard lk(g_topGenerationsLock);
        if (auto it = g_topGenerations.find(topLevel); it != g_topGenerations.end()) own = it->second;
    }
    return g_sharedGeneration.load() + own;
}
void MarkPainted() { CountSharedChange(); }
void MarkWindowPainted(HWND hwnd) {
    const HWND top = IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    CountContextGivenBack(top, hwnd);
}

bool TakeChangedArea(HWND topLevel, HRGN area) {
    SetRectRgn(area, 0, 0, 0, 0);
    // The children taken, copied out so the geometry is read without the lock.
    thread_local std::vector<HWND> children = [] {
        std::vector<HWND> v;
        v.reserve(kKeptChildren);
        return v;
    }();
    children.clear();
    bool whole = false;
    const uint64_t layout = LayoutSignature(topLevel);
    {
        std::lock_guard lk(g_topGenerationsLock);
        TopChanges& c = g_changes[topLevel];
        const uint32_t shared = g_sharedGeneration.load();
        whole = c.whole || shared != c.sharedSeen || layout != c.layout;
        children.assign(c.children.begin(), c.children.end());
        c.children.clear();
        c.whole = false;
        c.sharedSeen = shared;
        c.layout = layout;
    }
    if (whole) return false;
    RECT top{};
    GetWindowRect(topLevel, &top);
    for (HWND child : children) AddShownPart(topLevel, top, child, area);
    return true;
}
void SetContextReleasedHook(ContextReleasedHook hook) { g_contextReleased = hook; }

bool LayeredPicture(HWND hwnd, std::vector<uint32_t>* pixels) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    const LONG w = Width(window), h = Height(window);
    pixels->assign(static_cast<size_t>(std::max<LONG>(0, w)) * static_cast<size_t>(std::max<LONG>(0, h)), 0);
    if (w <= 0 || h <= 0 || !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    Pixels above(w, h);
    Surfaces s;
    if (!LayerSource(hwnd, &s, above, w, h, [&](HDC into) { ComposeTopLevel(hwnd, into); })) return false;
    for (LONG i = 0; i < w * h; ++i) (*pixels)[static_cast<size_t>(i)] = LayerPixel(above.bits[i], s);
    return true;
}

bool ShowsWithoutBlending(HWND hwnd) {
    if (!IsWindow(hwnd) || !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    Store& st = TheStore();
    std::lock_guard lk(st.lock);
    auto it = st.windows.find(hwnd);
    if (it == st.windows.end() || (!it->second.byAttributes && !it->second.content)) return false;
    const Surfaces& s = it->second;
    const bool keyed = s.layerFlags & (s.byAttributes ? LWA_COLORKEY : ULW_COLORKEY);
    const bool alpha = s.layerFlags & (s.byAttributes ? LWA_ALPHA : ULW_ALPHA);
    return !alpha || keyed || s.sourceAlpha;
}

bool OpaqueLayeredPicture(HWND hwnd, std::vector<uint32_t>* pixels, std::vector<uint8_t>* covered) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    const LONG w = Width(window), h = Height(window);
    const size_t n = static_cast<size_t>(std::max<LONG>(0, w)) * static_cast<size_t>(std::max<LONG>(0, h));
    pixels->assign(n, 0);
    covered->assign(n, 0);
    if (w <= 0 || h <= 0 || !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
    Pixels above(w, h);
    Surfaces s;
    if (!LayerSource(hwnd, &s, above, w, h, [&](HDC into) { ComposeTopLevel(hwnd, into); })) return false;
    const bool keyed = s.layerFlags & (s.byAttributes ? LWA_COLORKEY : ULW_COLORKEY);
    const bool alpha = s.layerFlags & (s.byAttributes ? LWA_ALPHA : ULW_ALPHA);
    const bool perPixel = alpha && s.sourceAlpha;
    if (alpha && !keyed && !perPixel) return false;
    const uint32_t key = ((s.layerKey & 0xFF) << 16) | (s.layerKey & 0xFF00) | ((s.layerKey >> 16) & 0xFF);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t src = above.bits[i];
        bool on = !keyed || (src & 0xFFFFFF) != key;
        uint32_t out = src | 0xFF000000u;
        if (perPixel) {
            const uint32_t a = src >> 24;
            on = on && a >= 128;
            out = 0xFF000000u;
            for (int shift = 0; shift < 24 && a > 0; shift += 8)
                out |= std::min<uint32_t>(255, ((((src >> shift) & 0xFF) * 255) + a / 2) / a) << shift;
        }
        (*pixels)[i] = out;
        (*covered)[i] = on ? 1 : 0;
    }
    return true;
}

bool ComposeTopLevel(HWND hwnd, HDC target) {
    if (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) != hwnd) return false;
    RECT window{};
    GetWindowRect(hwnd, &window);
    // The whole window's clip is kept per thread, as the levels' are.
    thread_local struct AllRegion {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ~AllRegion() { DeleteObject(region); }
    } all;
    SetRectRgn(all.region, 0, 0, window.right - window.left, window.bottom - window.top);
    ComposeWindow(target, hwnd, all.region, POINT{window.left, window.top});
    SelectClipRgn(target, nullptr);
    return true;
}

bool ComposeTopLevelArea(HWND hwnd, HDC target, HRGN area) {
    if (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) != hwnd || area == nullptr) return false;
    RECT window{};
    GetWindowRect(hwnd, &window);
    thread_local struct AreaRegion {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        ~AreaRegion() { DeleteObject(region); }
    } wanted;
    SetRectRgn(wanted.region, 0, 0, window.right - window.left, window.bottom - window.top);
    if (CombineRgn(wanted.region, wanted.region, area, RGN_AND) != NULLREGION)
        ComposeWindow(target, hwnd, wanted.region, POINT{window.left, window.top});
    SelectClipRgn(target, nullptr);
    return true;
}

}  // namespace plat::desktop
