#include "platform/x11/screen.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/present.h"
#include "platform/resources/resources.h"
#include "platform/text/utf8.h"
#include "platform/ui/beep.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/screen_format.h"
#include "platform/ui/window_tree.h"
#include "platform/x11/resource_dpi.h"
#include "platform/x11/x11_internal.h"

// Xlib after our headers: its macros (None, Bool, CursorShape) would reach them.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
// clang-format on

namespace plat::x11::detail {

namespace {

std::string& LastText() {
    static std::string text;
    return text;
}

// Set by the error handlers: Xlib reports through them, not through results.
int g_lastXError = 0;
bool g_lost = false;
// Connections whose server went away: kept reachable, never used again.
std::vector<Display*>& LostDisplays() {
    static std::vector<Display*> lost;
    return lost;
}
// The graphics contexts of windows on such a connection: nothing may be
// sent to free them, so they stay reachable with it.
std::vector<GC>& LostContexts() {
    static auto* lost = new std::vector<GC>;  // never destroyed: reachable to the end
    return *lost;
}

int OnXError(Display* dpy, XErrorEvent* e) {
    g_lastXError = e->error_code;
    char text[128] = {};
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    // A window the window manager (or another client) destroyed under us
    // answers BadWindow until the next round forgets it.
    Log(std::string("X request ") + std::to_string(e->request_code) + " failed: " + text);
    return 0;
}

int OnIoError(Display*) {
    g_lost = true;
    return 0;
}

void OnIoErrorExit(Display*, void*) { g_lost = true; }

}  // namespace

State& S() {
    static State state;
    return state;
}

void Log(const std::string& message) {
    LastText() = message;
    std::fprintf(stderr, "vidcraft x11: %s\n", message.c_str());
}

HWND WindowOfX(::Window xid) {
    for (auto& [hwnd, shown] : S().windows)
        if (shown.xid == xid) return hwnd;
    return nullptr;
}

}  // namespace plat::x11::detail

namespace {

using namespace plat::x11::detail;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- Keys -----------------------------------------------------------------

struct KeyName {
    KeySym sym;
    int vk;
};
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},  {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},    {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},        {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},          {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},  {XK_Delete, VK_DELETE},     {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},  {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},     {XK_Alt_R, VK_MENU},        {XK_Meta_L, VK_MENU},
    {XK_Pause, 0x13},        {XK_Caps_Lock, 0x14},       {XK_Print, 0x2C},
    {XK_Super_L, 0x5B},      {XK_Super_R, 0x5C},         {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},          {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},       {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},  {XK_semicolon, 0xBA},       {XK_equal, 0xBB},
    {XK_comma, 0xBC},        {XK_minus, 0xBD},           {XK_period, 0xBE},
    {XK_slash, 0xBF},        {XK_grave, 0xC0},           {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},    {XK_bracketright, 0xDD},    {XK_apostrophe, 0xDE},
};

}  // namespace

namespace plat::x11 {

// The virtual-key code of an X key symbol (its unshifted form); 0 for none.
int VirtualKeyOf(unsigned long sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return VK_F1 + static_cast<int>(sym - XK_F1);
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return 0x60 + static_cast<int>(sym - XK_KP_0);
    for (const KeyName& k : kKeys)
        if (k.sym == sym) return k.vk;
    return 0;
}

}  // namespace plat::x11

namespace {

// Brings Shift, Ctrl and Alt in line with the X event's modifier state: a
// modifier pressed while another program had the keyboard still counts.
constexpr struct {
    unsigned int mask;
    int vk;
} kModifiers[] = {{ShiftMask, VK_SHIFT}, {ControlMask, VK_CONTROL}, {Mod1Mask, VK_MENU}};

// Brings Shift, Ctrl and Alt in line with the X event's modifier state: a
// modifier pressed while another program had the keyboard still counts.
// Compared with what was queued, since queued keys are routed later.
void SyncModifiers(unsigned int state) {
    State& s = S();
    for (const auto& m : kModifiers) {
        const bool held = (state & m.mask) != 0;
        if (held == ((s.modifiers & m.mask) != 0)) continue;
        plat::desktop::Key(m.vk, held);
        s.modifiers = held ? s.modifiers | m.mask : s.modifiers & ~m.mask;
    }
}

// A modifier key itself going down or up.
void NoteModifierKey(int vk, bool down) {
    State& s = S();
    for (const auto& m : kModifiers)
        if (m.vk == vk) s.modifiers = down ? s.modifiers | m.mask : s.modifiers & ~m.mask;
}

// The screen point of a pointer event. The server's root coordinates are our
// screen's (the X windows stand where the tree puts them, and follow the
// window manager's moves), and stay right while a move loop shifts the
// window under the pointer; events other clients make up carry only the
// window's coordinates.
POINT ScreenPoint(HWND hwnd, bool madeUp, int x, int y, int rootX, int rootY) {
    if (!madeUp) return POINT{rootX, rootY};
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{r.left + x, r.top + y};
}

// ---- Pixels ---------------------------------------------------------------

bool ComposeBuffer(LONG w, LONG h) {
    State& s = S();
    if (s.composeBits && s.composeSize.cx == w && s.composeSize.cy == h) return true;
    if (s.composeDc) {
        SelectObject(s.composeDc, s.composeOld);
        DeleteDC(s.composeDc);
        DeleteObject(s.composeBitmap);
        s.composeDc = nullptr;
        s.composeBits = nullptr;
    }
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    s.composeBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!s.composeBitmap) return false;
    s.composeDc = CreateCompatibleDC(nullptr);
    s.composeOld = SelectObject(s.composeDc, s.composeBitmap);
    s.composeBits = static_cast<uint32_t*>(bits);
    s.composeSize = SIZE{w, h};
    return true;
}

void FreeImage(Shown& shown) {
    State& s = S();
    if (shown.gc) {
        if (!g_lost) XFreeGC(s.dpy, shown.gc);
        else LostContexts().push_back(shown.gc);
        shown.gc = nullptr;
    }
    if (!shown.image) return;
    if (shown.shmAttached) {
        if (!g_lost) XShmDetach(s.dpy, &shown.shm);
        shmdt(shown.shm.shmaddr);
        shown.shmAttached = false;
        shown.image->data = nullptr;
    }
    XDestroyImage(shown.image);
    shown.image = nullptr;
}

// An image of the window's size: shared memory when the server takes it.
bool MakeImage(Shown& shown, int w, int h, Visual* visual, int depth) {
    State& s = S();
    if (shown.image && shown.image->width == w && shown.image->height == h) return true;
    FreeImage(shown);
    if (s.shm) {
        shown.image =
            XShmCreateImage(s.dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                            &shown.shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (shown.image) {
            const size_t bytes =
                static_cast<size_t>(shown.image->bytes_per_line) * static_cast<size_t>(h);
            shown.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (shown.shm.shmid >= 0) {
                shown.shm.shmaddr = shown.image->data =
                    static_cast<char*>(shmat(shown.shm.shmid, nullptr, 0));
                shown.shm.readOnly = False;
                g_lastXError = 0;
                const bool attached = shown.shm.shmaddr != reinterpret_cast<char*>(-1) &&
                                      XShmAttach(s.dpy, &shown.shm);
                XSync(s.dpy, False);
                // Marked for removal now: it goes when both sides let go.
                shmctl(shown.shm.shmid, IPC_RMID, nullptr);
                if (attached && g_lastXError == 0) {
                    shown.shmAttached = true;
                    return true;
                }
                if (shown.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shown.shm.shmaddr);
            }
            shown.image->data = nullptr;
            XDestroyImage(shown.image);
            shown.image = nullptr;
        }
        // A remote server, or no shared memory: plain requests from now on.
        Log("shared memory images are not available; presenting with XPutImage");
        s.shm = false;
    }
    // Xlib works out the row length for the visual's pixel size.
    shown.image = XCreateImage(s.dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!shown.image) return false;
    shown.image->data = static_cast<char*>(
        std::calloc(static_cast<size_t>(shown.image->bytes_per_line) * static_cast<size_t>(h), 1));
    if (!shown.image->data) {
        XDestroyImage(shown.image);
        shown.image = nullptr;
    }
    return shown.image != nullptr;
}

// The X shape of an opaque layer: the runs of each pixel row it covers.
void ApplyCoverage(Shown& shown, const std::vector<uint8_t>& covered, LONG w, LONG h) {
    State& s = S();
    if (!s.shape) return;  // logged at connection: the layer shows as a rectangle
    std::vector<XRectangle> runs;
    for (LONG y = 0; y < h; ++y) {
        const uint8_t* row = covered.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (LONG x = 0; x < w;) {
            while (x < w && !row[x]) ++x;
            const LONG start = x;
            while (x < w && row[x]) ++x;
            if (x > start)
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
        }
    }
    XShapeCombineRectangles(s.dpy, shown.xid, ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, YXBanded);
}

// One row of our 0x00RRGGBB pixels as a 16-bit visual's 5-6-5 pixels, in
// the image's byte order.
void ToRgb565(const uint32_t* from, LONG count, char* to, bool mostSignificantFirst) {
    auto* out = reinterpret_cast<unsigned char*>(to);
    for (LONG x = 0; x < count; ++x) {
        const uint32_t p = from[x];
        const auto v = static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
        const auto high = static_cast<unsigned char>(v >> 8), low = static_cast<unsigned char>(v & 0xFF);
        out[2 * x] = mostSignificantFirst ? high : low;
        out[2 * x + 1] = mostSignificantFirst ? low : high;
    }
}

constexpr auto kRecomposeAfter = std::chrono::milliseconds(250);
// While only children change (a video picture every frame), the whole
// window is composed again this often all the same, for what was drawn
// through contexts that are kept and never given back.
constexpr auto kRecomposeWholeAfter = std::chrono::seconds(1);

// Composes the window and puts it on the screen when its pixels changed (or
// the server asked for them again). When only children were drawn (a video
// picture presented by a worker), only where they show is composed and
// compared: the rest of the window keeps what it shows.
void Present(HWND hwnd, Shown& shown) {
    State& s = S();
    const LONG w = Width(shown.rect), h = Height(shown.rect);
    // Nothing painted since: no composing, except now and then for painting
    // through a context that is kept and never given back.
    const uint32_t generation = plat::desktop::PaintGenerationOf(hwnd);
    const auto now = std::chrono::steady_clock::now();
    if (!shown.dirty && generation == shown.generation && now - shown.composedAt < kRecomposeAfter)
        return;
    const bool painted = generation != shown.generation;
    shown.generation = generation;
    shown.composedAt = now;
    if (!s.changedArea) s.changedArea = CreateRectRgn(0, 0, 0, 0);
    // Taken on every compose, so the next one sees only what changed after it.
    const bool onlyChildren = plat::desktop::TakeChangedArea(hwnd, s.changedArea);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The columns and rows composed: all, or the box around the children's area.
    RECT box{0, 0, w, h};
    const bool partial = onlyChildren && painted && !shown.dirty && !shown.argb && !shown.opaqueLayer &&
                         shown.shownPixels.size() == count && now - shown.wholeAt < kRecomposeWholeAfter;
    // Kept between frames: a fresh full-HD buffer each time costs its page faults.
    std::vector<uint32_t>& px = shown.nextPixels;
    // The frame to show: the layered pictures in px, a plain window read
    // straight from the composing buffer (no copy of the whole frame).
    const uint32_t* frame = nullptr;
    if (partial) {
        if (GetRgnBox(s.changedArea, &box) == NULLREGION) return;
        box.left = std::max<LONG>(box.left, 0);
        box.top = std::max<LONG>(box.top, 0);
        box.right = std::min(box.right, w);
        box.bottom = std::min(box.bottom, h);
        if (box.right <= box.left || box.bottom <= box.top) return;
        if (!ComposeBuffer(w, h)) return;
        // The buffer starts as the window shows inside the box (it holds the
        // last window composed): the area is composed over that.
        for (LONG y = box.top; y < box.bottom; ++y)
            std::memcpy(s.composeBits + static_cast<size_t>(y) * static_cast<size_t>(w) + box.left,
                        shown.shownPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) + box.left,
                        static_cast<size_t>(Width(box)) * 4);
        plat::desktop::ComposeTopLevelArea(hwnd, s.composeDc, s.changedArea);
        frame = s.composeBits;
        ++s.composed.areas;
        s.composed.areaPixels += static_cast<uint64_t>(Width(box)) * static_cast<uint64_t>(Height(box));
    } else {
        shown.wholeAt = now;
        if (shown.argb) {
            // The compositor blends it with what is below: the picture with its alpha.
            plat::desktop::LayeredPicture(hwnd, &px);
        } else if (shown.opaqueLayer) {
            // Nothing blends: the picture opaque, cut to the pixels it covers.
            std::vector<uint8_t>& covered = shown.nextCovered;
            if (!plat::desktop::OpaqueLayeredPicture(hwnd, &px, &covered)) return;
            if (covered != shown.covered) {
                ApplyCoverage(shown, covered, w, h);
                std::swap(shown.covered, covered);
            }
        } else {
            if (!ComposeBuffer(w, h)) return;
            plat::desktop::ComposeTopLevel(hwnd, s.composeDc);
            frame = s.composeBits;
        }
        ++s.composed.whole;
        s.composed.wholePixels += count;
    }
    if (!frame) {
        if (px.size() != count) return;
        frame = px.data();
    }
    // Only the band of rows that changed travels (all of them when exposed),
    // of the columns composed.
    const LONG x0 = box.left, bw = Width(box);
    const size_t rowBytes = static_cast<size_t>(bw) * 4;
    auto at = [&](const uint32_t* pixels, LONG y) {
        return pixels + static_cast<size_t>(y) * static_cast<size_t>(w) + x0;
    };
    LONG first = box.top, last = box.bottom;
    if (!shown.dirty && shown.shownPixels.size() == count) {
        auto rowSame = [&](LONG y) { return std::memcmp(at(frame, y), at(shown.shownPixels.data(), y), rowBytes) == 0; };
        while (first < box.bottom && rowSame(first)) ++first;
        if (first == box.bottom) return;
        while (last > first && rowSame(last - 1)) --last;
    }
    Visual* visual = shown.argb ? s.argbVisual : s.visual;
    const int depth = shown.argb ? 32 : s.depth;
    if (!MakeImage(shown, w, h, visual, depth)) return;
    const bool convert = s.rgb565 && !shown.argb;
    const size_t pixelBytes = convert ? 2 : 4;
    for (LONG y = first; y < last; ++y) {
        char* row = shown.image->data + static_cast<size_t>(y) * static_cast<size_t>(shown.image->bytes_per_line) +
                    static_cast<size_t>(x0) * pixelBytes;
        if (convert)
            ToRgb565(at(frame, y), bw, row, shown.image->byte_order == MSBFirst);
        else
            std::memcpy(row, at(frame, y), rowBytes);
    }
    // One graphics context a window, kept with its image (none made per frame).
    if (!shown.gc) shown.gc = XCreateGC(s.dpy, shown.xid, 0, nullptr);
    GC gc = shown.gc;
    const auto rows = static_cast<unsigned>(last - first);
    if (shown.shmAttached)
        XShmPutImage(s.dpy, shown.xid, gc, shown.image, x0, first, x0, first, static_cast<unsigned>(bw), rows,
                     False);
    else
        XPutImage(s.dpy, shown.xid, gc, shown.image, x0, first, x0, first, static_cast<unsigned>(bw), rows);
    // The shared segment is rewritten next time: wait until the server read it.
    if (shown.shmAttached) XSync(s.dpy, False);
    if (frame == px.data()) {
        std::swap(shown.shownPixels, px);
    } else {
        // What lies outside the band (and the box) is the same already.
        shown.shownPixels.resize(count);
        if (bw == w) {
            std::memcpy(shown.shownPixels.data() + static_cast<size_t>(first) * static_cast<size_t>(w),
                        frame + static_cast<size_t>(first) * static_cast<size_t>(w),
                        static_cast<size_t>(last - first) * static_cast<size_t>(w) * 4);
        } else {
            for (LONG y = first; y < last; ++y)
                std::memcpy(shown.shownPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) + x0,
                            at(frame, y), rowBytes);
        }
    }
    shown.dirty = false;
}

// ---- Shapes ---------------------------------------------------------------

// The X shape of a window region: the runs of each pixel row it holds.
void ApplyShape(HWND hwnd, Shown& shown) {
    State& s = S();
    if (!s.shape) return;
    // The region is read into a probe kept between passes; it becomes the
    // window's own only when the shape changed.
    static HRGN probe = nullptr;
    if (probe == nullptr) probe = CreateRectRgn(0, 0, 0, 0);
    HRGN region = probe;
    const bool has = GetWindowRgn(hwnd, region) != ERROR;
    const bool same = has ? (shown.shape && EqualRgn(region, shown.shape)) : !shown.shape;
    if (same) return;
    if (shown.shape) DeleteObject(shown.shape);
    shown.shape = has ? region : nullptr;
    if (has) probe = nullptr;
    if (!has) {
        XShapeCombineMask(s.dpy, shown.xid, ShapeBounding, 0, 0, 0, ShapeSet);
        return;
    }
    const LONG w = Width(shown.rect), h = Height(shown.rect);
    std::vector<XRectangle> runs;
    for (LONG y = 0; y < h; ++y) {
        LONG x = 0;
        while (x < w) {
            while (x < w && !PtInRegion(region, x, y)) ++x;
            const LONG start = x;
            while (x < w && PtInRegion(region, x, y)) ++x;
            if (x > start)
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
        }
    }
    XShapeCombineRectangles(s.dpy, shown.xid, ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, Unsorted);
}

// ---- Cursors --------------------------------------------------------------

struct CursorName {
    WORD shape;
    const char* name;
    unsigned int font;
};
constexpr CursorName kCursors[] = {
    {32512, "left_ptr", XC_left_ptr},
    {32513, "xterm", XC_xterm},
    {32514, "watch", XC_watch},
    {32515, "crosshair", XC_crosshair},
    {32516, "center_ptr", XC_center_ptr},
    {32642, "bottom_right_corner", XC_bottom_right_corner},
    {32643, "bottom_left_corner", XC_bottom_left_corner},
    {32644, "sb_h_double_arrow", XC_sb_h_double_arrow},
    {32645, "sb_v_double_arrow", XC_sb_v_double_arrow},
    {32646, "fleur", XC_fleur},
    {32648, "crossed_circle", XC_X_cursor},
    {32649, "hand2", XC_hand2},
    {32650, "left_ptr_watch", XC_watch},
    {32651, "question_arrow", XC_question_arrow},
};

// The program's own picture as an X cursor (0 when the server cannot take
// it); Xcursor wants its pixels premultiplied.
::Cursor PictureCursor(Display* dpy, const plat::ui::CursorPicture& picture) {
    XcursorImage* image = XcursorImageCreate(picture.width, picture.height);
    if (!image) return 0;
    image->xhot = static_cast<XcursorDim>(picture.hotX);
    image->yhot = static_cast<XcursorDim>(picture.hotY);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t p = picture.pixels[i], a = p >> 24;
        auto channel = [&](int shift) { return (((p >> shift) & 0xFFu) * a + 127) / 255 << shift; };
        image->pixels[i] = (a << 24) | channel(16) | channel(8) | channel(0);
    }
    const ::Cursor cursor = XcursorImageLoadCursor(dpy, image);
    XcursorImageDestroy(image);
    return cursor;
}

void SyncCursor() {
    State& s = S();
    const HCURSOR now = GetCursor();
    if (now == s.cursorHandle && s.cursorShown) return;
    s.cursorHandle = now;
    ::Cursor cursor = 0;
    if (const plat::ui::CursorPicture* picture = plat::ui::CursorPictureOf(now)) cursor = PictureCursor(s.dpy, *picture);
    if (!cursor) {
        const WORD number = CursorNumber(now);
        const CursorName* found = &kCursors[0];
        for (const CursorName& c : kCursors)
            if (c.shape == number) found = &c;
        cursor = XcursorLibraryLoadCursor(s.dpy, found->name);
        if (!cursor) cursor = XCreateFontCursor(s.dpy, found->font);
    }
    for (auto& [hwnd, shown] : s.windows) XDefineCursor(s.dpy, shown.xid, cursor);
    if (s.cursorShown) XFreeCursor(s.dpy, s.cursorShown);
    s.cursorShown = cursor;
}

// ---- Capture --------------------------------------------------------------

// While a window of ours has the mouse capture (move and size loops, drags,
// scroll thumbs) the pointer stays ours outside our X windows too.
void SyncPointerGrab() {
    State& s = S();
    const HWND capture = GetCapture();
    ::Window want = 0;
    if (capture) {
        auto it = s.windows.find(GetAncestor(capture, GA_ROOT));
        if (it != s.windows.end() && it->second.mapped) want = it->second.xid;
    }
    if (want == s.grabbed) return;
    if (s.grabbed) XUngrabPointer(s.dpy, CurrentTime);
    s.grabbed = 0;
    if (want &&
        XGrabPointer(s.dpy, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess)
        s.grabbed = want;
}

// ---- Windows --------------------------------------------------------------

// True when a window manager announces itself on the root window.
bool WindowManagerRunning() {
    State& s = S();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(s.dpy, s.root, s.atoms.wmCheck, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
}

// True when the window manager marked the window iconic (WM_STATE); an unmap
// without it is a withdrawal or the window's destruction.
bool Iconified(::Window xid) {
    State& s = S();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool iconic =
        XGetWindowProperty(s.dpy, xid, s.atoms.wmState, 0, 2, False, s.atoms.wmState, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count >= 1 && reinterpret_cast<const long*>(data)[0] == IconicState;
    if (data) XFree(data);
    return iconic;
}

// Popups without a caption (menus, lists, tooltips) bypass the window manager.
bool Unmanaged(HWND hwnd) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

bool Layered(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

// A layered window goes through a 32-bit visual while a compositor blends it.
bool ThroughArgb(HWND hwnd) {
    const State& s = S();
    return Layered(hwnd) && s.composited && s.argbVisual;
}

// Without a compositor, per-pixel and colour-keyed layers show opaque and
// shaped (drop-downs, the shuttle thumb); a constant alpha without a key
// (the darkening sheets) would cover what it should tint, and stays hidden.
bool LayerShows(HWND hwnd) { return !Layered(hwnd) || ThroughArgb(hwnd) || plat::desktop::ShowsWithoutBlending(hwnd); }

void CreateXWindow(HWND hwnd, Shown& shown, const RECT& r) {
    State& s = S();
    XSetWindowAttributes a{};
    unsigned long mask = CWEventMask | CWOverrideRedirect | CWBackPixel | CWBorderPixel;
    a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    a.override_redirect = Unmanaged(hwnd) ? True : False;
    a.background_pixel = 0;
    a.border_pixel = 0;
    Visual* visual = s.visual;
    int depth = s.depth;
    shown.argb = ThroughArgb(hwnd);
    shown.opaqueLayer = Layered(hwnd) && !shown.argb;
    if (shown.argb) {
        visual = s.argbVisual;
        depth = 32;
        a.colormap = s.argbColormap;
        mask |= CWColormap;
    }
    shown.xid = XCreateWindow(s.dpy, s.root, r.left, r.top,
                              static_cast<unsigned>(std::max<LONG>(1, Width(r))),
                              static_cast<unsigned>(std::max<LONG>(1, Height(r))), 0, depth,
                              InputOutput, visual, mask, &a);
    shown.rect = r;
    // The window manager's close, and its ping: answered whenever the
    // connection is read, so a long export is not taken for a hung program.
    Atom protocols[2] = {s.atoms.deleteWindow, s.atoms.netWmPing};
    XSetWMProtocols(s.dpy, shown.xid, protocols, 2);
    // No decorations: the frame is drawn by the window itself.
    const long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(s.dpy, shown.xid, s.atoms.motifHints, s.atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = r.left;
    hints.y = r.top;
    hints.width = Width(r);
    hints.height = Height(r);
    XSetWMNormalHints(s.dpy, shown.xid, &hints);
    // Who we are for task bars and window rules; owned captioned windows are dialogs.
    // The instance part is the window's class name ("MainWindow_vidcraft" for
    // the main frame), so that rules can tell our windows apart; the class
    // part stays the program's, so that they group as one program.
    char className[256] = {};
    if (GetClassName(hwnd, className, sizeof className) <= 0) std::strcpy(className, "vidcraft");
    XClassHint classHint{className, const_cast<char*>("Vidcraft")};
    XSetClassHint(s.dpy, shown.xid, &classHint);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(s.dpy, shown.xid, s.atoms.wmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    const Atom kind = Unmanaged(hwnd)             ? s.atoms.typePopup
                      : GetWindow(hwnd, GW_OWNER) ? s.atoms.typeDialog
                                                  : s.atoms.typeNormal;
    XChangeProperty(s.dpy, shown.xid, s.atoms.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kind), 1);
    const long dndVersion = 5;
    XChangeProperty(s.dpy, shown.xid, s.atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dndVersion), 1);
    if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
        auto it = s.windows.find(owner);
        if (it != s.windows.end()) XSetTransientForHint(s.dpy, shown.xid, it->second.xid);
    }
    if (s.cursorShown) XDefineCursor(s.dpy, shown.xid, s.cursorShown);
    if (s.im) {
        shown.ic = XCreateIC(s.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                             XNClientWindow, shown.xid, XNFocusWindow, shown.xid, nullptr);
        // The input method may want more events than ours (its own key releases).
        long more = 0;
        if (shown.ic && !XGetICValues(shown.ic, XNFilterEvents, &more, nullptr) && more)
            XSelectInput(s.dpy, shown.xid, a.event_mask | more);
    }
    shown.dirty = true;
}

void SyncTitle(HWND hwnd, Shown& shown) {
    State& s = S();
    char text[512] = {};
    GetWindowText(hwnd, text, sizeof text);
    if (shown.title == text && shown.mapped) return;
    shown.title = text;
    XStoreName(s.dpy, shown.xid, text);
    XChangeProperty(s.dpy, shown.xid, s.atoms.netWmName, s.atoms.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text),
                    static_cast<int>(std::strlen(text)));
}

void Forget(HWND hwnd, bool destroyX) {
    State& s = S();
    auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) return;
    FreeImage(it->second);
    if (it->second.shape) DeleteObject(it->second.shape);
    if (it->second.ic && !g_lost) XDestroyIC(it->second.ic);
    if (destroyX && !g_lost) XDestroyWindow(s.dpy, it->second.xid);
    if (s.focused == hwnd) s.focused = nullptr;
    if (s.grabbed == it->second.xid) s.grabbed = 0;  // a grab ends with its window
    s.windows.erase(it);
}

constexpr LONG kLargestWindow = 16384;

// Brings the X windows in line with the tree's top-level windows.
void SyncWindows() {
    State& s = S();
    const DWORD me = plat::ui::CurrentThreadId();
    // The lists are kept between passes (the loop's thread alone syncs); a
    // pass inside a pass (a sent message run while composing) has its own.
    static int depth = 0;
    static std::vector<HWND> keptOrder;
    static std::vector<::Window> keptStack;
    std::vector<HWND> ownOrder;
    std::vector<::Window> ownStack;
    struct Nested {
        int& depth;
        ~Nested() { --depth; }
    } nested{depth};
    std::vector<HWND>& order = depth++ == 0 ? keptOrder : ownOrder;  // ours that should show, top first
    std::vector<::Window>& stack = depth == 1 ? keptStack : ownStack;
    order.clear();
    stack.clear();
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(top, nullptr) != me) continue;
        if (!IsWindowVisible(top) || IsIconic(top)) continue;
        if (!LayerShows(top)) continue;
        RECT r{};
        GetWindowRect(top, &r);
        if (Width(r) <= 0 || Height(r) <= 0) continue;
        if (Width(r) > kLargestWindow || Height(r) > kLargestWindow) {
            // X sizes end at 32767, and such a surface would take gigabytes.
            if (s.tooLarge.insert(top).second)  // said once per window
                Log("a window of " + std::to_string(Width(r)) + " x " + std::to_string(Height(r)) +
                    " pixels is not shown");
            continue;
        }
        order.push_back(top);
    }
    for (auto it = s.windows.begin(); it != s.windows.end();) {
        const HWND hwnd = it->first;
        ++it;
        if (!IsWindow(hwnd)) {
            Forget(hwnd, true);
        } else if (std::find(order.begin(), order.end(), hwnd) == order.end()) {
            Shown& shown = s.windows[hwnd];
            const bool minimised =
                IsIconic(hwnd) && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE);
            if (minimised && shown.iconic) continue;
            if (minimised && shown.mapped && !Unmanaged(hwnd) && WindowManagerRunning()) {
                // The window manager keeps it (a task bar entry) and unmaps it itself.
                XIconifyWindow(s.dpy, shown.xid, s.screen);
                shown.iconic = true;
                continue;
            }
            if (shown.mapped) {
                XUnmapWindow(s.dpy, shown.xid);
                shown.unmapAsked = true;
            }
            shown.mapped = false;
        }
    }
    for (HWND hwnd : order) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // A compositor came or went: the layer is made again for the other way.
        if (auto it = s.windows.find(hwnd); it != s.windows.end() && it->second.xid && it->second.argb != ThroughArgb(hwnd))
            Forget(hwnd, true);
        Shown& shown = s.windows[hwnd];
        if (!shown.xid) CreateXWindow(hwnd, shown, r);
        if (!SameRect(r, shown.rect)) {
            XMoveResizeWindow(s.dpy, shown.xid, r.left, r.top, static_cast<unsigned>(Width(r)),
                              static_cast<unsigned>(Height(r)));
            shown.rect = r;
            shown.dirty = true;
        }
        SyncTitle(hwnd, shown);
        if (!shown.opaqueLayer) ApplyShape(hwnd, shown);
        // A layer with WS_EX_TRANSPARENT lets the pointer through to any program's window below.
        const bool through = Layered(hwnd) && (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
        if (s.shape && through != shown.passThrough) {
            if (through)
                XShapeCombineRectangles(s.dpy, shown.xid, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
            else
                XShapeCombineMask(s.dpy, shown.xid, ShapeInput, 0, 0, 0, ShapeSet);
            shown.passThrough = through;
        }
        if (!shown.mapped || shown.iconic) {
            XMapWindow(s.dpy, shown.xid);  // also takes an iconified window back
            shown.mapped = true;
            shown.iconic = false;
            shown.dirty = true;
        }
        Present(hwnd, shown);
    }
    // Stacking as in the tree.
    for (HWND hwnd : order) stack.push_back(s.windows[hwnd].xid);
    if (stack != s.stacking && !stack.empty()) {
        XRaiseWindow(s.dpy, stack.front());
        XRestackWindows(s.dpy, stack.data(), static_cast<int>(stack.size()));
        s.stacking = stack;
    }
    // The keyboard goes where our activation is.
    const HWND active = GetActiveWindow();
    if (active != s.focused) {
        auto it = s.windows.find(active);
        if (it != s.windows.end() && it->second.mapped) {
            XWindowAttributes attr{};
            if (XGetWindowAttributes(s.dpy, it->second.xid, &attr) &&
                attr.map_state == IsViewable) {
                XSetInputFocus(s.dpy, it->second.xid, RevertToParent, CurrentTime);
                s.focused = active;
            }
        } else {
            s.focused = nullptr;
        }
    }
    SyncCursor();
    SyncPointerGrab();
}

// ---- Monitors -------------------------------------------------------------

RECT WorkAreaProperty() {
    State& s = S();
    RECT work{0, 0, DisplayWidth(s.dpy, s.screen), DisplayHeight(s.dpy, s.screen)};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(s.dpy, s.root, s.atoms.netWorkArea, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        if (v[2] > 0 && v[3] > 0)
            work = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]),
                        static_cast<LONG>(v[0] + v[2]), static_cast<LONG>(v[1] + v[3])};
    }
    if (data) XFree(data);
    return work;
}

// The windows' monitor list from the server's monitors (Monitors below).
void TakeScreenSize() {
    std::vector<plat::ui::Monitor> list;
    for (const plat::x11::Monitor& m : plat::x11::Monitors())
        list.push_back(plat::ui::Monitor{m.area, m.workArea, m.primary, ""});
    plat::ui::SetMonitors(std::move(list));
}

// ---- Events ---------------------------------------------------------------

void HandleConfigure(HWND hwnd, Shown& shown, const XConfigureEvent& e) {
    State& s = S();
    int x = e.x, y = e.y;
    ::Window child = 0;
    if (!e.send_event) XTranslateCoordinates(s.dpy, shown.xid, s.root, 0, 0, &x, &y, &child);
    const RECT now{x, y, x + e.width, y + e.height};
    if (SameRect(now, shown.rect)) return;
    if (Width(now) != Width(shown.rect) || Height(now) != Height(shown.rect)) shown.dirty = true;
    shown.rect = now;
    // The window manager moved or sized it: the tree follows.
    SetWindowPos(hwnd, nullptr, now.left, now.top, Width(now), Height(now),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The virtual key of a key event and whether it is the key's extended form.
// The pad's keys are its digits and point with Num Lock on (the symbol the
// event's state gives), else its navigation keys, never extended; the pad's
// Enter and "/" and the right Ctrl and Alt are extended.
int KeyOfEvent(XKeyEvent& key, bool* extended) {
    const KeySym plain = XLookupKeysym(&key, 0);
    int vk = plat::x11::VirtualKeyOf(plain);
    if (!vk && IsKeypadKey(plain)) {
        KeySym effective = 0;
        char text[8];
        XLookupString(&key, text, sizeof text, &effective, nullptr);
        vk = plat::x11::VirtualKeyOf(effective);
        static constexpr struct {
            KeySym sym;
            int vk;
        } kPadNavigation[] = {{XK_KP_Home, VK_HOME},   {XK_KP_End, VK_END},       {XK_KP_Prior, VK_PRIOR},
                              {XK_KP_Next, VK_NEXT},   {XK_KP_Left, VK_LEFT},     {XK_KP_Right, VK_RIGHT},
                              {XK_KP_Up, VK_UP},       {XK_KP_Down, VK_DOWN},     {XK_KP_Insert, VK_INSERT},
                              {XK_KP_Delete, VK_DELETE}, {XK_KP_Begin, VK_CLEAR}};
        for (const auto& n : kPadNavigation)
            if (!vk && n.sym == effective) vk = n.vk;
        *extended = false;
        return vk;
    }
    *extended = plat::ui::IsExtendedKey(vk) || plain == XK_KP_Enter || plain == XK_Control_R || plain == XK_Alt_R;
    return vk;
}

// A server without detectable repeats tells a held key's repeat as a release
// and a press of the same key at the same time: the release is dropped, so
// the press reaches the program as one of a key already down.
bool IsRepeatRelease(Display* dpy, const XKeyEvent& release) {
    if (XEventsQueued(dpy, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(dpy, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time &&
           next.xkey.window == release.window;
}

// What a key press types: through the input method when one runs (it also
// composes dead keys), else the key symbol's character.
std::u32string TypedCharacters(Shown& shown, XKeyEvent& key) {
    std::u32string out;
    if (shown.ic) {
        char small[64];
        std::string text;
        KeySym sym = 0;
        Status status = 0;
        int n = Xutf8LookupString(shown.ic, &key, small, sizeof small, &sym, &status);
        if (status == XBufferOverflow) {
            text.resize(static_cast<size_t>(n));
            n = Xutf8LookupString(shown.ic, &key, text.data(), n, &sym, &status);
        } else {
            text.assign(small, static_cast<size_t>(std::max(n, 0)));
        }
        if (status != XLookupChars && status != XLookupBoth) return out;
        text.resize(static_cast<size_t>(std::max(n, 0)));
        for (size_t pos = 0; pos < text.size();) {
            char32_t c = 0;
            pos += plat::DecodeUtf8Char(text, pos, c);
            out.push_back(c);
        }
        return out;
    }
    char text[8] = {};
    KeySym sym = 0;
    const int n = XLookupString(&key, text, sizeof text, &sym, nullptr);
    if (const char32_t c = plat::x11::CharacterOfKeysym(sym)) out.push_back(c);
    else if (n == 1) out.push_back(static_cast<unsigned char>(text[0]));
    return out;
}

void HandleEvent(XEvent& e) {
    State& s = S();
    if (s.fixes && e.type == s.fixesEvent + XFixesSelectionNotify &&
        reinterpret_cast<const XFixesSelectionNotifyEvent&>(e).selection == s.atoms.compositor) {
        s.composited = plat::x11::CompositorRunning();  // the next round moves the layers over
        return;
    }
    if (HandleSelectionEvent(e)) return;
    if (s.randr && (e.type == s.randrEvent + RRScreenChangeNotify || e.type == s.randrEvent + RRNotify)) {
        // The screen's size or its monitors changed.
        if (e.type == s.randrEvent + RRScreenChangeNotify) XRRUpdateConfiguration(&e);
        TakeScreenSize();
        return;
    }
    const HWND hwnd = WindowOfX(e.xany.window);
    if (!hwnd) return;
    Shown& shown = s.windows[hwnd];
    switch (e.type) {
        case Expose: shown.dirty = true; break;
        case MapNotify:
            // The window manager gave back a window it had iconified.
            if (shown.iconic || IsIconic(hwnd)) {
                shown.iconic = false;
                shown.mapped = true;
                if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
            }
            break;
        case UnmapNotify:
            if (shown.unmapAsked) {
                shown.unmapAsked = false;
            } else if (!IsIconic(hwnd) && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) &&
                       Iconified(shown.xid)) {
                // The window manager iconified it (a task bar click): the tree follows.
                shown.iconic = true;
                ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
            }
            break;
        case ConfigureNotify: HandleConfigure(hwnd, shown, e.xconfigure); break;
        case DestroyNotify:
            // Destroyed by someone else (a window manager): our window lives on
            // and gets a new X window in the next round.
            Log("an X window of ours was destroyed by another client");
            shown.xid = 0;
            Forget(hwnd, false);
            break;
        case ClientMessage:
            if (static_cast<Atom>(e.xclient.message_type) == s.atoms.protocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == s.atoms.netWmPing) {
                XEvent pong = e;
                pong.xclient.window = s.root;
                XSendEvent(s.dpy, s.root, False, SubstructureNotifyMask | SubstructureRedirectMask, &pong);
                XFlush(s.dpy);
                break;
            }
            if (static_cast<Atom>(e.xclient.message_type) == s.atoms.protocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == s.atoms.deleteWindow) {
                // A disabled window (the owner of a modal dialog) takes no
                // close, as its own close button would not: the dialog's
                // caller still works on what the close would destroy.
                if (IsWindowEnabled(hwnd))
                    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    MessageBeep(0);
            }
            break;
        case FocusIn:
            if (shown.ic) XSetICFocus(shown.ic);
            if (e.xfocus.mode == NotifyNormal && GetActiveWindow() != hwnd &&
                IsWindowEnabled(hwnd)) {
                s.focused = hwnd;
                plat::ui::ActivateWindow(hwnd, WA_ACTIVE);
            }
            break;
        case FocusOut:
            if (shown.ic) XUnsetICFocus(shown.ic);
            // Where the keyboard went is known once the events are read.
            if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyInferior)
                s.focusLeft = true;
            break;
        case KeyPress:
        case KeyRelease: {
            SyncModifiers(e.xkey.state);
            bool extended = false;
            const int vk = KeyOfEvent(e.xkey, &extended);
            // The layout's characters ('.' or '!' here, 'z' and 'y' swapped elsewhere,
            // umlauts, other scripts, what a dead key composed); control characters
            // stay with the default table.
            std::u32string typed;
            if (e.type == KeyPress) {
                for (char32_t c : TypedCharacters(shown, e.xkey))
                    if (c >= 0x20 && c != 0x7F) typed.push_back(c);
            }
            if (vk) {
                if (e.type == KeyPress) plat::ui::SetKeyCharacter(vk, typed.empty() ? 0 : typed[0]);
                plat::desktop::Key(vk, e.type == KeyPress, extended);
                NoteModifierKey(vk, e.type == KeyPress);
                if (!typed.empty()) typed.erase(0, 1);
            }
            // Characters without a key of ours travel as packets, one press each.
            for (char32_t c : typed) {
                plat::ui::SetKeyCharacter(VK_PACKET, c);
                plat::desktop::Key(VK_PACKET, true);
                plat::desktop::Key(VK_PACKET, false);
            }
            break;
        }
        case MotionNotify: {
            const POINT p = ScreenPoint(hwnd, e.xmotion.send_event, e.xmotion.x, e.xmotion.y,
                                        e.xmotion.x_root, e.xmotion.y_root);
            plat::desktop::MouseMove(p.x, p.y);
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            SyncModifiers(e.xbutton.state);
            const POINT p = ScreenPoint(hwnd, e.xbutton.send_event, e.xbutton.x, e.xbutton.y,
                                        e.xbutton.x_root, e.xbutton.y_root);
            plat::desktop::MouseMove(p.x, p.y);
            const bool down = e.type == ButtonPress;
            switch (e.xbutton.button) {
                case Button1: plat::desktop::MouseButton(VK_LBUTTON, down); break;
                case Button2: plat::desktop::MouseButton(VK_MBUTTON, down); break;
                case Button3: plat::desktop::MouseButton(VK_RBUTTON, down); break;
                case Button4:
                    if (down) plat::desktop::MouseWheel(WHEEL_DELTA);
                    break;
                case Button5:
                    if (down) plat::desktop::MouseWheel(-WHEEL_DELTA);
                    break;
                default: break;
            }
            // Without a window manager nobody else gives a clicked window the keyboard.
            if (down && Unmanaged(hwnd) == false)
                XSetInputFocus(s.dpy, shown.xid, RevertToParent, e.xbutton.time);
            break;
        }
        default: break;
    }
}

// The keyboard went to another program: our active window is no longer active.
void CheckFocusLeft() {
    State& s = S();
    s.focusLeft = false;
    ::Window to = 0;
    int revert = 0;
    XGetInputFocus(s.dpy, &to, &revert);
    if (WindowOfX(to)) return;
    const HWND active = GetActiveWindow();
    if (!active || !s.windows.count(active)) return;
    s.focused = nullptr;
    plat::ui::ActivateWindow(nullptr, WA_INACTIVE);
}

void Lost() {
    State& s = S();
    Log("the X server went away; the program goes on without a screen");
    LostDisplays().push_back(s.dpy);
    // Nothing may be sent any more: let go of the X side locally only.
    for (auto& [hwnd, shown] : s.windows) {
        if (!shown.shmAttached) continue;
        shmdt(shown.shm.shmaddr);
        shown.shmAttached = false;
        shown.image->data = nullptr;
    }
    plat::x11::Disconnect();
}

// Wakes the message loop's thread when the server sends something: a thread
// message (WM_NULL) ends its wait, and its next look for input pumps. Only
// the socket is watched here; Xlib is used on the loop's thread alone.
struct Watcher {
    std::thread thread;
    int stop[2] = {-1, -1};
    std::atomic<bool> pumped{true};  // the loop pumped since the last wake

    void Start(int fd, DWORD loopThread) {
        if (pipe(stop) != 0) return;
        thread = std::thread([this, fd, loopThread] {
            for (;;) {
                if (!pumped) {
                    // Woken already: the socket stays readable until the loop reads it.
                    pollfd p{stop[0], POLLIN, 0};
                    if (poll(&p, 1, 10) > 0) return;
                    continue;
                }
                pollfd p[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
                if (poll(p, 2, -1) < 0) continue;
                if (p[1].revents) return;
                if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) && pumped.exchange(false))
                    PostThreadMessage(loopThread, WM_NULL, 0, 0);
            }
        });
    }
    void Stop() {
        if (!thread.joinable()) return;
        const char c = 0;
        (void)!write(stop[1], &c, 1);
        thread.join();
        close(stop[0]);
        close(stop[1]);
        stop[0] = stop[1] = -1;
    }
};

Watcher& TheWatcher() {
    static Watcher* watcher = new Watcher;
    return *watcher;
}

// Composing every window on every look for input would keep a busy loop
// (PeekMessage animations) composing; between server events it is done at
// most this often.
constexpr auto kSyncInterval = std::chrono::milliseconds(4);
std::chrono::steady_clock::time_point g_lastSync;

// The thread that connected: the only one that talks to the server (Xlib is
// not set up for threads), though every thread's message loop polls.
std::atomic<DWORD> g_loopThread{0};
// Set when another thread presented a window: the loop is woken once, and
// its next look for input composes and pushes the changed rows.
std::atomic<bool> g_presentPending{false};

// What the message loops ask for input: the connection is pumped on the
// thread that connected.
class ScreenEventPoller final : public plat::desktop::IEventPoller {
public:
    void PollEvents() override {
        if (g_loopThread.load() != plat::ui::CurrentThreadId()) return;
        State& s = S();
        // Set before reading, so that what comes after the read wakes the loop again.
        TheWatcher().pumped = true;
        if (s.dpy && (g_lost || g_presentPending.load() || XPending(s.dpy) > 0 ||
                      std::chrono::steady_clock::now() - g_lastSync >= kSyncInterval))
            plat::x11::Pump();
    }
};
ScreenEventPoller g_eventPoller;

// The async key state from the server, on the connection's own thread: a
// loop that pumps only paint messages (an export) still sees Escape go down
// and up, without any event being taken out of order or handled early. A key
// counts only while the keyboard is one of our windows'. The window manager's
// pings waiting meanwhile are answered here too, so the program is not taken
// for hung. Asked at most every 5 ms.
struct AsyncKeys {
    std::chrono::steady_clock::time_point asked{};
    char keys[32] = {};
    bool ours = false;
};
AsyncKeys g_asyncKeys;

Bool IsPing(Display*, XEvent* e, XPointer) {
    State& s = S();
    return e->type == ClientMessage && static_cast<Atom>(e->xclient.message_type) == s.atoms.protocols &&
           static_cast<Atom>(e->xclient.data.l[0]) == s.atoms.netWmPing;
}

void AnswerPings(State& s) {
    XEvent e;
    while (XCheckIfEvent(s.dpy, &e, IsPing, nullptr)) {
        e.xclient.window = s.root;
        XSendEvent(s.dpy, s.root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    }
    XFlush(s.dpy);
}

int AsyncKey(int virtualKey) {
    if (g_loopThread.load() != plat::ui::CurrentThreadId()) return -1;
    State& s = S();
    if (!s.dpy || g_lost) return -1;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) return -1;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_asyncKeys.asked >= std::chrono::milliseconds(5)) {
        g_asyncKeys.asked = now;
        AnswerPings(s);
        XQueryKeymap(s.dpy, g_asyncKeys.keys);
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(s.dpy, &focus, &revert);
        g_asyncKeys.ours = focus != 0 && focus != PointerRoot && WindowOfX(focus) != nullptr;
    }
    if (!g_asyncKeys.ours) return 0;
    for (int code = 8; code < 256; ++code) {
        if ((g_asyncKeys.keys[code / 8] & (1 << (code % 8))) == 0) continue;
        const KeySym sym = XkbKeycodeToKeysym(s.dpy, static_cast<KeyCode>(code), 0, 0);
        if (plat::x11::VirtualKeyOf(sym) == virtualKey) return 1;
    }
    return 0;
}

// The input method typed characters come through (nullptr: plain key lookup).
// Xlib's methods follow the character locale: a program still in "C" takes the
// user's, else C.UTF-8, for its character type only.
XIM OpenInputMethod(Display* dpy) {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string old = before ? before : "C";
    if (old == "C" || old == "POSIX") {
        if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale() ||
            std::string(std::setlocale(LC_CTYPE, nullptr)) == "C")
            std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    if (!XSupportsLocale()) {
        std::setlocale(LC_CTYPE, old.c_str());
        Log("the character locale has no X input method: typing without one");
        return nullptr;
    }
    // The user's choice (XMODIFIERS) first; the built-in method when it is not running.
    XSetLocaleModifiers("");
    XIM im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    if (!im) {
        XSetLocaleModifiers("@im=none");
        im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    }
    if (!im) Log("no X input method opened: typing without one");
    return im;
}

}  // namespace

namespace plat::x11 {

namespace {
// The depth of the last display refused for too few colours (0: none).
int g_refusedDepth = 0;

// The resolution the desktop set for fonts (the "Xft.dpi" resource), else 96.
int ResourceDpi(Display* dpy) {
    const char* resources = XResourceManagerString(dpy);
    const int dpi = DpiFromResources(resources);
    if (dpi > 0) return dpi;
    if (resources && std::strstr(resources, "Xft.dpi"))
        Log("the Xft.dpi resource is not a usable resolution: 96 dpi");
    return 96;
}

// MessageBeep's sound: the server's bell, rung from the loop's thread only
// (other threads' beeps are recorded and stay silent).
void RingBell(UINT) {
    State& s = S();
    if (!s.dpy || g_lost || g_loopThread.load() != plat::ui::CurrentThreadId()) return;
    XBell(s.dpy, 0);
    XFlush(s.dpy);
}

// A context fetched outside painting was given back: the window shows what
// was drawn now, not at the loop's next pass (from the loop's thread only;
// another thread's drawing shows when it presents, or with the next pass).
void PresentReleasedContext(HWND top) {
    State& s = S();
    if (!s.dpy || g_lost || g_loopThread.load() != plat::ui::CurrentThreadId()) return;
    auto it = s.windows.find(top);
    if (it == s.windows.end() || !it->second.xid || !it->second.mapped) return;
    Present(top, it->second);
    XFlush(s.dpy);
}

// A window presented from any thread: on the loop's thread it is pushed at
// once; another thread wakes the loop (once until it has pumped), which
// pushes the changed rows of every window on its next look for input.
// Xlib stays on the loop's thread.
void PresentFromAnyThread(HWND top, const RECT&) {
    const DWORD loop = g_loopThread.load();
    if (!loop) return;
    if (loop == plat::ui::CurrentThreadId()) {
        PresentReleasedContext(top);
        return;
    }
    if (!g_presentPending.exchange(true)) PostThreadMessage(loop, WM_NULL, 0, 0);
}
}  // namespace

bool Connect(const char* display) {
    State& s = S();
    if (s.dpy) return true;
    // Only a display this call refuses for its depth is recorded: a later
    // start without a display, or with one that cannot be opened, has none.
    g_refusedDepth = 0;
    const char* name = display ? display : std::getenv("DISPLAY");
    if (!name || !*name) {
        detail::LastText() = "no display: running headless";  // the usual case: not worth a line
        return false;
    }
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIoError);
    g_lost = false;
    // The wake-up thread posts to this thread: its queue must exist first.
    MSG none;
    PeekMessage(&none, nullptr, 0, 0, PM_NOREMOVE);
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        Log(std::string("cannot open display ") + name + ": running headless");
        return false;
    }
    XSetIOErrorExitHandler(dpy, OnIoErrorExit, nullptr);
    const int screen = DefaultScreen(dpy);
    XVisualInfo want{};
    want.screen = screen;
    want.depth = DefaultDepth(dpy, screen);
    want.c_class = TrueColor;
    Visual* visual = DefaultVisual(dpy, screen);
    const bool trueColour = visual->c_class == TrueColor;
    const bool rgb888 = (want.depth == 24 || want.depth == 32) && trueColour && visual->red_mask == 0xFF0000 &&
                        visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    const bool rgb565 = want.depth == 16 && trueColour && visual->red_mask == 0xF800 &&
                        visual->green_mask == 0x07E0 && visual->blue_mask == 0x001F;
    if (!rgb888 && !rgb565) {
        if (want.depth < 16) {
            // Kept for the start-up, which tells the user the program needs more colours.
            g_refusedDepth = want.depth;
            Log("the display has " + std::to_string(want.depth) +
                "-bit colour; at least 16 bits are needed: running headless");
        } else {
            Log("the display has no 16-, 24- or 32-bit true-colour visual: running headless");
        }
        XCloseDisplay(dpy);
        return false;
    }
    s = State{};
    s.dpy = dpy;
    s.screen = screen;
    s.root = RootWindow(dpy, screen);
    s.visual = visual;
    s.depth = want.depth;
    s.rgb565 = rgb565;
    for (const auto& m : kModifiers)
        if (GetKeyState(m.vk) & 0x8000) s.modifiers |= m.mask;
    s.oldMonitors = plat::ui::GetMonitors();
    int major = 0, minor = 0, base = 0, error = 0;
    Bool pixmaps = False;
    s.shm = XShmQueryVersion(dpy, &major, &minor, &pixmaps) != 0;
    s.shape = XShapeQueryExtension(dpy, &base, &error) != 0;
    s.randr = XRRQueryExtension(dpy, &s.randrEvent, &error) != 0;
    s.fixes = XFixesQueryExtension(dpy, &s.fixesEvent, &error) != 0;
    Atoms& a = s.atoms;
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_MOTIF_WM_HINTS",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WORKAREA",
                           "CLIPBOARD",
                           "TARGETS",
                           "INCR",
                           "text/uri-list",
                           "text/plain;charset=utf-8",
                           "STRING",
                           "TEXT",
                           "VIDCRAFT_TEXT",
                           "VIDCRAFT_URIS",
                           "VIDCRAFT_DROP",
                           "XdndAware",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndTypeList",
                           "XdndActionCopy",
                           "WM_TRANSIENT_FOR",
                           "_NET_SUPPORTING_WM_CHECK",
                           "WM_STATE",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU"};
    Atom got[std::size(names)] = {};
    XInternAtoms(dpy, const_cast<char**>(names), static_cast<int>(std::size(names)), False, got);
    Atom* fields[] = {
        &a.protocols,      &a.deleteWindow, &a.motifHints,   &a.netWmName,     &a.utf8,
        &a.netWorkArea,    &a.clipboard,    &a.targets,      &a.incr,          &a.uriList,
        &a.textPlain,      &a.string,       &a.text,         &a.ourText,       &a.ourUris,
        &a.ourDrop,        &a.xdndAware,    &a.xdndEnter,    &a.xdndPosition,  &a.xdndStatus,
        &a.xdndLeave,      &a.xdndDrop,     &a.xdndFinished, &a.xdndSelection, &a.xdndTypeList,
        &a.xdndActionCopy, &a.transientFor, &a.wmCheck,      &a.wmState,       &a.wmPid,
        &a.windowType,     &a.typeNormal,   &a.typeDialog,   &a.typePopup};
    static_assert(std::size(fields) == std::size(names));
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = got[i];
    a.compositor = XInternAtom(dpy, ("_NET_WM_CM_S" + std::to_string(screen)).c_str(), False);
    a.netWmPing = XInternAtom(dpy, "_NET_WM_PING", False);
    XVisualInfo argb{};
    if (XMatchVisualInfo(dpy, screen, 32, TrueColor, &argb)) {
        s.argbVisual = argb.visual;
        s.argbColormap = XCreateColormap(dpy, s.root, argb.visual, AllocNone);
    }
    s.composited = CompositorRunning();
    // What the display's contexts answer (and WM_DISPLAYCHANGE tells): 16 for
    // the 16-bit visual, else our 32-bit pixels; the resolution the desktop
    // chose for its fonts.
    const int dpi = ResourceDpi(dpy);
    const plat::ui::ScreenFormat format{rgb565 ? 16 : 32, dpi, dpi};
    plat::ui::SetBackEndScreenFormat(&format);
    if (s.randr)
        XRRSelectInput(dpy, s.root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    TakeScreenSize();
    s.helper = XCreateSimpleWindow(dpy, s.root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy, s.helper, PropertyChangeMask);
    // A compositing manager started or stopped later switches the layers between their two ways.
    if (s.fixes)
        XFixesSelectSelectionInput(dpy, s.helper, a.compositor,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    else
        Log("no XFixes: a compositing manager started later is not seen");
    if (!s.shape) Log("no shape extension: layered windows without a compositor show as rectangles");
    SetUpSelections();
    s.im = OpenInputMethod(dpy);
    WatchKeyboardMapping(dpy);
    plat::ui::SetBell(RingBell);
    plat::desktop::SetEventPoller(&g_eventPoller);
    plat::ui::SetAsyncKeySource(AsyncKey);
    plat::desktop::SetContextReleasedHook(PresentReleasedContext);
    XFlush(dpy);
    g_loopThread = plat::ui::CurrentThreadId();
    g_presentPending = false;
    plat::desktop::SetPresentHook(PresentFromAnyThread);
    TheWatcher().Start(ConnectionNumber(dpy), plat::ui::CurrentThreadId());
    return true;
}

bool Connected() { return S().dpy != nullptr; }

int RefusedDepth() { return g_refusedDepth; }

void Disconnect() {
    State& s = S();
    if (!s.dpy) return;
    TheWatcher().Stop();
    plat::desktop::SetPresentHook(nullptr);
    plat::desktop::SetContextReleasedHook(nullptr);
    g_asyncKeys = AsyncKeys{};
    plat::ui::SetAsyncKeySource(nullptr);
    plat::desktop::SetEventPoller(nullptr);
    plat::ui::SetBackEndScreenFormat(nullptr);
    plat::ui::SetBell(nullptr);
    ForgetKeyboardMapping();
    std::vector<HWND> all;
    for (auto& [hwnd, shown] : s.windows) all.push_back(hwnd);
    for (HWND hwnd : all) Forget(hwnd, true);
    ComposeBuffer(0, 0);
    if (s.changedArea) DeleteObject(s.changedArea);
    if (!g_lost) {
        TearDownSelections();
        if (s.cursorShown) XFreeCursor(s.dpy, s.cursorShown);
        if (s.argbColormap) XFreeColormap(s.dpy, s.argbColormap);
        if (s.im) XCloseIM(s.im);
        XDestroyWindow(s.dpy, s.helper);
        XCloseDisplay(s.dpy);
    }
    plat::ui::SetMonitors(s.oldMonitors);
    s = State{};
}

bool Pump() {
    State& s = S();
    if (!s.dpy || g_loopThread.load() != plat::ui::CurrentThreadId()) return false;
    TheWatcher().pumped = true;
    while (!g_lost && XPending(s.dpy) > 0) {
        XEvent e;
        XNextEvent(s.dpy, &e);
        // The keyboard layout changed (another layout chosen, keys remapped).
        if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
        if (IsKeyboardMappingEvent(e)) ReadKeyboardMapping(s.dpy);
        if (IsKeyRepeatEvent(e)) ReadKeyRepeat(s.dpy);
        if (e.type == KeyRelease && IsRepeatRelease(s.dpy, e.xkey)) continue;
        // Dead keys and other composing keys go to the input method first.
        if (s.im && XFilterEvent(&e, 0)) continue;
        HandleEvent(e);
    }
    if (!g_lost && s.focusLeft) CheckFocusLeft();
    if (!g_lost) {
        g_lastSync = std::chrono::steady_clock::now();
        // Cleared before composing: a present that comes meanwhile wakes the loop again.
        g_presentPending = false;
        SyncWindows();
        SyncClipboard();
        XFlush(s.dpy);
        // Events read while waiting for replies wait in Xlib's queue, where the
        // watcher cannot see them: the loop is told to come back for them.
        if (!g_lost && XEventsQueued(s.dpy, QueuedAlready) > 0) PostMessage(nullptr, WM_NULL, 0, 0);
    }
    if (g_lost) {
        Lost();
        return false;
    }
    return true;
}

ComposeCounts Composed() { return S().composed; }

unsigned long XWindowOf(HWND hwnd) {
    auto it = S().windows.find(hwnd);
    return it == S().windows.end() ? 0 : it->second.xid;
}

bool CompositorRunning() {
    State& s = S();
    return s.dpy && !g_lost && XGetSelectionOwner(s.dpy, s.atoms.compositor) != 0;
}

std::vector<Monitor> Monitors() {
    State& s = S();
    std::vector<Monitor> out;
    if (!s.dpy || g_lost) return out;
    const RECT work = WorkAreaProperty();
    if (s.randr) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(s.dpy, s.root, True, &count);
        for (int i = 0; info && i < count; ++i) {
            const RECT area{info[i].x, info[i].y, info[i].x + info[i].width,
                            info[i].y + info[i].height};
            // The work area is the desktop's, cut to the monitor.
            RECT w{std::max(area.left, work.left), std::max(area.top, work.top),
                   std::min(area.right, work.right), std::min(area.bottom, work.bottom)};
            if (w.right <= w.left || w.bottom <= w.top) w = area;
            out.push_back(Monitor{area, w, info[i].primary != 0});
        }
        if (info) XRRFreeMonitors(info);
    }
    if (out.empty()) {
        const RECT area{0, 0, DisplayWidth(s.dpy, s.screen), DisplayHeight(s.dpy, s.screen)};
        out.push_back(Monitor{area, work, true});
    }
    return out;
}

std::string LastMessage() { return detail::LastText(); }

}  // namespace plat::x11
