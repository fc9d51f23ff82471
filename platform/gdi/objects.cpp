/*
 * Keeps the drawing objects in one locked table, from number-like handles to the objects, and
 * builds the creating, selecting, saving and deleting calls on it. A public call takes the table
 * lock, looks its handles up by type and works on the objects in place; the internal helpers
 * expect that lock to be held already. Contexts refer to their objects by handle, and a bitmap
 * records in `selectedIn` the context that holds it, which selecting, saving, restoring and
 * deleting must keep in step. Deleted objects give back table entries, pixel stores and rectangle
 * lists for later ones to reuse.
 */
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/stock_object_switch.h"
#include "platform/ui/screen_format.h"
#include "platform/ui/window_tree.h"

namespace plat::gdi {
namespace {

// Handles are never reused, so a stale handle finds nothing; the entries
// behind them are (`spareNodes`), with the rectangles of deleted regions.
struct Table {
    using Objects = std::unordered_map<uintptr_t, Object>;
    // The most entries kept. TheTable reserves the list to this size, so handing an entry back in
    // EraseObject does not allocate.
    static constexpr size_t kSpareNodes = 256;
    static constexpr size_t kSpareRectStores = 64;
    static constexpr size_t kReadyNodes = 64;
    std::mutex mutex;
    Objects objects;
    std::vector<Objects::node_type> spareNodes;
    std::vector<std::vector<RECT>> spareRects;
    // Real handles start here, well above the keys 1 to 64 that the ready entries briefly use, and
    // go up in steps of 4.
    uintptr_t next = 0x1000;
    // Indexed by stock number. Numbers with no object here stay 0, and GetStockObject answers null
    // for them.
    uintptr_t stock[DEFAULT_GUI_FONT + 1] = {};
    // The one-pixel monochrome picture a fresh memory context holds: what the
    // first SelectObject of a bitmap answers, and selecting it back empties the context.
    uintptr_t defaultBitmap = 0;
    // Zero until ScreenDc makes the screen's context; the two sizes below are what it will be made
    // with.
    uintptr_t screen = 0;
    int screenWidth = 1024;
    int screenHeight = 768;
};

// Builds the table on first use, which the language makes happen once even with several threads.
// The table is never deleted, so it can still be used while static objects are destroyed at exit.
Table& TheTable() {
    static Table* table = [] {
        auto* t = new Table;
        t->spareNodes.reserve(Table::kSpareNodes);
        t->spareRects.reserve(Table::kSpareRectStores);
        // Entries ready for a first redraw's objects, so a drag reaching a
        // busier place than it has drawn so far still finds them.
        for (uintptr_t h = 1; h <= Table::kReadyNodes; ++h) {
            // An entry can only be made by the map itself, so each is inserted under a passing key
            // and taken out again at once.
            t->objects.emplace(h, Brush{});
            t->spareNodes.push_back(t->objects.extract(h));
        }
        const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                  RGB(64, 64, 64), RGB(0, 0, 0)};
        // Does by hand what AddObject does. AddObject calls TheTable, and entering that again
        // while its static is still being set up is not allowed.
        auto add = [t](Object o) {
            const uintptr_t h = t->next;
            t->next += 4;
            t->objects.emplace(h, std::move(o));
            return h;
        };
        // The grey array follows the order of the stock numbers, so `i` indexes both.
        for (int i = WHITE_BRUSH; i <= BLACK_BRUSH; ++i) t->stock[i] = add(Brush{false, greys[i], nullptr});
        t->stock[NULL_BRUSH] = add(Brush{true, 0, nullptr});
        t->stock[WHITE_PEN] = add(Pen{PS_SOLID, 1, RGB(255, 255, 255)});
        t->stock[BLACK_PEN] = add(Pen{PS_SOLID, 1, 0});
        t->stock[NULL_PEN] = add(Pen{PS_NULL, 1, 0});
        // The dialog font; its face is looked up on first use.
        Font gui;
        gui.logFont.lfHeight = -11;
        gui.logFont.lfWeight = FW_NORMAL;
        // The name is copied before the two `add` calls below, since each of them stores its own
        // copy of the font.
        std::strcpy(gui.logFont.lfFaceName, "MS Sans Serif");
        t->stock[SYSTEM_FONT] = add(gui);
        t->stock[DEFAULT_GUI_FONT] = add(gui);
        // The sixteen basic colours.
        Palette basic;
        for (const uint32_t c : {0x000000u, 0x800000u, 0x008000u, 0x808000u, 0x000080u, 0x800080u, 0x008080u,
                                 0xC0C0C0u, 0x808080u, 0xFF0000u, 0x00FF00u, 0xFFFF00u, 0x0000FFu, 0xFF00FFu,
                                 0x00FFFFu, 0xFFFFFFu})
            basic.entries.push_back(PALETTEENTRY{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                                 static_cast<BYTE>(c), 0});
        t->stock[DEFAULT_PALETTE] = add(basic);
        Bitmap onePixel;
        onePixel.width = onePixel.height = 1;
        onePixel.bpp = 1;
        onePixel.stride = 4;
        onePixel.store.assign(4, 0);
        t->defaultBitmap = add(std::move(onePixel));
        return t;
    }();
    return *table;
}

constexpr int kMaxObjectSide = 1 << 15;

// Both sides are at most 32768, so a row of 32-bit pixels is at most 131072 bytes and fits an int;
// the whole size is multiplied as size_t.
bool SizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxObjectSide && height <= kMaxObjectSide;
}

Bitmap MakeBitmap(int width, int height, int bpp, bool topDown) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bpp = bpp;
    b.topDown = topDown;
    // Monochrome rows end on a 2-byte boundary: 17 pixels take (17 + 15) / 16 * 2 = 4 bytes. Any
    // depth other than 32 is laid out as monochrome here, so CreateDIBSection sets its own row
    // length afterwards.
    b.stride = bpp == 32 ? width * 4 : (width + 15) / 16 * 2;
    // The store comes back zeroed, so a new bitmap is black.
    b.store = TakePixelStore(static_cast<size_t>(b.stride) * static_cast<size_t>(height));
    return b;
}

// The common start of every new or reset context: stock handles are read straight from the table,
// so objects switched absent for GetStockObject are still given out here. The caller holds the
// lock.
Dc NewDc() {
    Table& t = TheTable();
    Dc dc;
    dc.brush = reinterpret_cast<HBRUSH>(t.stock[WHITE_BRUSH]);
    dc.pen = reinterpret_cast<HPEN>(t.stock[BLACK_PEN]);
    dc.font = reinterpret_cast<HFONT>(t.stock[SYSTEM_FONT]);
    dc.palette = reinterpret_cast<HPALETTE>(t.stock[DEFAULT_PALETTE]);
    return dc;
}

}  // namespace

namespace {

// Zero is caught first because the count of trailing zeros is undefined for it.
int Shift(uint32_t mask) { return mask == 0 ? 0 : __builtin_ctz(mask); }

// Widens each field to 8 bits, rounding to the nearest. A 5-bit field has top = 31, so the value
// 16 gives (16 * 255 + 15) / 31 = 132. The masks stand in the order red, green, blue, and red
// lands in bits 16 to 23. An empty mask gives 0 rather than a division by zero.
uint32_t Unpack16(const uint32_t masks[3], uint32_t v) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t top = masks[c] >> Shift(masks[c]);
        const uint32_t field = top == 0 ? 0 : ((v & masks[c]) >> Shift(masks[c]));
        out |= (top == 0 ? 0 : (field * 255 + top / 2) / top) << (16 - 8 * c);
    }
    return out;
}

// The reverse of Unpack16, also rounded: 132 in a 5-bit field gives (132 * 31 + 127) / 255 = 16,
// so a value read and written back does not drift.
uint32_t Pack16(const uint32_t masks[3], uint32_t pixel) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t top = masks[c] >> Shift(masks[c]);
        const uint32_t channel = (pixel >> (16 - 8 * c)) & 0xFF;
        out |= ((channel * top + 127) / 255) << Shift(masks[c]);
    }
    return out;
}

// The palette entry nearest to a colour (squared distance; the first of equals).
uint32_t NearestIndex(const std::vector<uint32_t>& palette, uint32_t pixel) {
    uint32_t best = 0;
    // -1 means nothing compared yet. An empty palette leaves the answer at index 0.
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const long d = static_cast<long>((palette[i] >> shift) & 0xFF) - static_cast<long>((pixel >> shift) & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) best = static_cast<uint32_t>(i), bestDistance = distance;
        // An exact match cannot be bettered, and the first of equal entries is the one wanted.
        if (distance == 0) break;
    }
    return best;
}

}  // namespace

// Answers a colour as 0xRRGGBB at 4, 8, 16 and 24 bits and the stored word at 32, but just the bit
// 0 or 1 for a monochrome bitmap; callers turn that into black and white themselves. The position
// is not checked, so it must lie inside the bitmap.
uint32_t Bitmap::Get(int x, int y) {
    const uint8_t* row = Row(y);
    // A palette may hold fewer colours than the depth allows; an index beyond it reads as black.
    auto colour = [this](uint32_t index) { return index < palette.size() ? palette[index] : 0u; };
    switch (bpp) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        // The left pixel of a pair sits in the high four bits.
        case 4: return colour((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0xFu);
        case 8: return colour(row[x]);
        case 16: return Unpack16(masks, static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)));
        case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
        default: {
            uint32_t v;
            std::memcpy(&v, row + x * 4, 4);
            return v;
        }
    }
}

// Takes what Get answers. With a palette that is a colour, not an index, and the nearest entry is
// looked up for each pixel, so such writes cost a search.
void Bitmap::Put(int x, int y, uint32_t v) {
    uint8_t* row = Row(y);
    switch (bpp) {
        case 1: {
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
            // A monochrome pixel follows the lowest bit of `v`; a colour must be reduced to 0 or 1
            // before it comes here.
            row[x >> 3] = static_cast<uint8_t>((v & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
            return;
        }
        case 4: {
            const uint32_t index = NearestIndex(palette, v);
            uint8_t& b = row[x >> 1];
            // The neighbour sharing this byte keeps its four bits.
            b = static_cast<uint8_t>((x & 1) != 0 ? ((b & 0xF0) | index) : ((b & 0x0F) | (index << 4)));
            return;
        }
        case 8: row[x] = static_cast<uint8_t>(NearestIndex(palette, v)); return;
        case 16: {
            const uint32_t p = Pack16(masks, v);
            row[2 * x] = static_cast<uint8_t>(p);
            row[2 * x + 1] = static_cast<uint8_t>(p >> 8);
            return;
        }
        case 24:
            row[3 * x] = static_cast<uint8_t>(v);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            return;
        default: std::memcpy(row + x * 4, &v, 4);
    }
}

// The caller must keep the returned lock in a variable; dropped, it unlocks at once. The mutex is
// not recursive, so code that holds it must not call a function that locks again, such as the
// public calls.
std::unique_lock<std::mutex> LockTable() { return std::unique_lock<std::mutex>(TheTable().mutex); }

// Needs the table lock. A spare entry is filled with the new handle and object and put back into
// the map, which saves an allocation; with none left the map makes a new one.
void* AddObject(Object object) {
    Table& t = TheTable();
    const uintptr_t h = t.next;
    t.next += 4;
    if (t.spareNodes.empty()) {
        t.objects.emplace(h, std::move(object));
    } else {
        Table::Objects::node_type node = std::move(t.spareNodes.back());
        t.spareNodes.pop_back();
        node.key() = h;
        node.mapped() = std::move(object);
        t.objects.insert(std::move(node));
    }
    return reinterpret_cast<void*>(h);
}

// Removes the entry without any check on whether the object is stock or still in use: that is for
// the callers to settle first. An unknown handle is ignored.
void EraseObject(uintptr_t handle) {
    Table& t = TheTable();
    auto it = t.objects.find(handle);
    if (it == t.objects.end()) return;
    Table::Objects::node_type node = t.objects.extract(it);
    Object& o = node.mapped();
    auto keepRects = [&t](std::vector<RECT>& rects) {
        // A list that is not kept stays in the object and is freed with it below.
        if (rects.capacity() == 0 || t.spareRects.size() >= Table::kSpareRectStores) return;
        rects.clear();
        t.spareRects.push_back(std::move(rects));
    };
    // This takes the pixel stores' lock while the table's is held, which is the order the two must
    // have.
    if (auto* b = std::get_if<Bitmap>(&o)) KeepPixelStore(std::move(b->store));
    if (auto* r = std::get_if<Region>(&o)) keepRects(r->rects);
    if (auto* dc = std::get_if<Dc>(&o)) keepRects(dc->clip.rects);
    // Whatever else the object held goes now; its entry waits for the next object.
    o = Brush{};
    // When enough entries are kept already, this one is freed at the end of the function.
    if (t.spareNodes.size() < Table::kSpareNodes) t.spareNodes.push_back(std::move(node));
}

// The list comes back empty but with its old room, or without room when none is kept. Needs the
// table lock.
std::vector<RECT> TakeRectStore() {
    Table& t = TheTable();
    if (t.spareRects.empty()) return {};
    std::vector<RECT> rects = std::move(t.spareRects.back());
    t.spareRects.pop_back();
    return rects;
}

namespace {
// Pixel storage of deleted bitmaps, kept for bitmaps of about the same size.
// Its lock is taken last: never while it is held is another taken.
constexpr size_t kRoundedStoreBytes = size_t{1} << 20;
// `bytes` is the sum of the capacities of `stores`, not of their sizes; taking and keeping a store
// must both adjust it. The stores stand in order of age, the oldest first.
struct PixelStores {
    static constexpr size_t kStores = 64;
    static constexpr size_t kBytes = size_t{64} << 20;
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> stores;
    size_t bytes = 0;
};
PixelStores& ThePixelStores() {
    static PixelStores* stores = [] {
        auto* s = new PixelStores;
        s->stores.reserve(PixelStores::kStores);
        return s;
    }();
    return *stores;
}
}  // namespace

// Answers a zeroed store of exactly `bytes` bytes, taken from the kept ones if one fits. It may be
// called with or without the table lock, but not with the pixel stores' lock held.
std::vector<uint8_t> TakePixelStore(size_t bytes) {
    PixelStores& p = ThePixelStores();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // The smallest kept store that holds the pixels without wasting three quarters of itself.
        size_t best = p.stores.size();
        for (size_t i = 0; i < p.stores.size(); ++i) {
            const size_t room = p.stores[i].capacity();
            // For 1000 bytes a store of 4000 still passes (4000 / 4 = 1000) and one of 4004 does
            // not. A small bitmap thus cannot tie up a large store.
            if (room >= bytes && room / 4 <= bytes && (best == p.stores.size() || room < p.stores[best].capacity()))
                best = i;
        }
        if (best < p.stores.size()) {
            std::vector<uint8_t> store = std::move(p.stores[best]);
            // Erasing in place keeps the order of age that KeepPixelStore drops by.
            p.stores.erase(p.stores.begin() + static_cast<std::ptrdiff_t>(best));
            p.bytes -= store.capacity();
            // Clears the former bitmap's pixels; the room is already there, so nothing is
            // allocated.
            store.assign(bytes, 0);
            return store;
        }
    }
    // Room to grow: a bitmap made a little larger each time (an object trimmed
    // by a drag) finds this store again until it doubles. Large pictures
    // (whole tracks, the screen) get their exact size.
    std::vector<uint8_t> store;
    // 1000 bytes reserve 1024, so a bitmap that grows to 1010 bytes can take the same store again.
    if (bytes <= kRoundedStoreBytes) store.reserve(std::bit_ceil(bytes));
    store.assign(bytes, 0);
    return store;
}

void KeepPixelStore(std::vector<uint8_t> store) {
    const size_t room = store.capacity();
    // A store above the whole limit would push out all the others and still not fit, so it is just
    // freed.
    if (room == 0 || room > PixelStores::kBytes) return;
    PixelStores& p = ThePixelStores();
    std::lock_guard<std::mutex> lock(p.mutex);
    // The oldest stores make way; what is left over is freed as the lock is let go.
    while (!p.stores.empty() && (p.stores.size() >= PixelStores::kStores || p.bytes + room > PixelStores::kBytes)) {
        // Subtracted first, as the capacity cannot be read once the store is erased.
        p.bytes -= p.stores.front().capacity();
        p.stores.erase(p.stores.begin());
    }
    p.bytes += room;
    p.stores.push_back(std::move(store));
}

// Needs the table lock, and the pointer is good while that lock is held and the object is not
// erased. Adding other objects does not move it, since entries of an unordered_map stay where they
// are when it grows.
Object* FindObject(const void* handle) {
    Table& t = TheTable();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : &it->second;
}

void RemoveObject(const void* handle) { EraseObject(reinterpret_cast<uintptr_t>(handle)); }

bool IsStock(const void* handle) {
    const Table& t = TheTable();
    const auto h = reinterpret_cast<uintptr_t>(handle);
    // Null is ruled out first: unused stock slots hold 0 and would match it. The screen's context
    // and the default bitmap count as stock too, so they cannot be deleted.
    return h != 0 && (std::find(std::begin(t.stock), std::end(t.stock), h) != std::end(t.stock) || h == t.screen ||
                      h == t.defaultBitmap);
}

// Looked up by handle each time, so a context whose bitmap is gone, or that has none, gives null
// and not a stale pointer.
Bitmap* Surface(Dc* dc) { return dc != nullptr ? Find<Bitmap>(dc->bitmap) : nullptr; }

// Cuts the area to the surface and then to each clip rectangle. Right and bottom are exclusive,
// and what comes out lies inside the surface, so drawing code can write pixels without checking
// again.
RectList VisibleRects(Dc* dc, Bitmap* surface, RECT area) {
    RectList out;
    if (surface == nullptr) return out;
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, surface->width);
    area.bottom = std::min<LONG>(area.bottom, surface->height);
    if (area.left >= area.right || area.top >= area.bottom) return out;
    if (!dc->hasClip) {
        out.push_back(area);
        return out;
    }
    // A clip set but without rectangles hides everything, unlike no clip at all.
    for (const RECT& r : dc->clip.rects) {
        const RECT c{std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
                     std::min(r.bottom, area.bottom)};
        if (c.left < c.right && c.top < c.bottom) out.push_back(c);
    }
    return out;
}

// Counts what callers have created and not yet deleted. The screen takes off two, its context and
// its bitmap.
size_t LiveObjectCount() {
    auto lock = LockTable();
    Table& t = TheTable();
    const auto stock = static_cast<size_t>(std::count_if(std::begin(t.stock), std::end(t.stock), [](uintptr_t h) { return h != 0; }));
    return t.objects.size() - stock - (t.defaultBitmap != 0 ? 1 : 0) - (t.screen != 0 ? 2 : 0);
}

}  // namespace plat::gdi

using namespace plat::gdi;

HDC CreateCompatibleDC(HDC hdc) {
    auto lock = LockTable();
    // Null is allowed; a handle that is no context is refused. The handle is used for this check
    // alone, as each new context starts from the same state.
    if (hdc != nullptr && FindDc(hdc) == nullptr) return nullptr;
    Dc dc = NewDc();
    dc.clip.rects = TakeRectStore();  // a clip selected into it needs no new room
    return static_cast<HDC>(AddObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || IsStock(hdc)) return FALSE;
    // A display context shares the screen's surface, which stays selected.
    // A window's surface shared into this context stays with the context that holds it.
    if (Bitmap* b = Surface(dc); b != nullptr && !dc->screen && b->selectedIn == hdc) b->selectedIn = nullptr;
    for (const DcState& state : dc->saved)
        if (Bitmap* b = Find<Bitmap>(state.bitmap); b != nullptr && !dc->screen && b->selectedIn == hdc)
            b->selectedIn = nullptr;
    EraseObject(reinterpret_cast<uintptr_t>(hdc));
    return TRUE;
}

// Puts a bitmap into a context without claiming it: its `selectedIn` is left alone, so one surface
// can be shown to several contexts at a time. The later steps that free a bitmap compare
// `selectedIn` with the context and so pass over a shared one.
BOOL plat::gdi::ShareWindowSurface(HDC hdc, HBITMAP bitmap) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    Bitmap* b = Find<Bitmap>(bitmap);
    if (dc == nullptr || b == nullptr || IsStock(hdc) || dc->screen || dc->information) return FALSE;
    // The former bitmap becomes free, unless a saved state of this context would bring it back in
    // RestoreDC.
    if (Bitmap* old = Surface(dc); old != nullptr && old->selectedIn == hdc && !HeldBySavedState(*dc, dc->bitmap))
        old->selectedIn = nullptr;
    dc->bitmap = bitmap;
    dc->hasClip = false;
    dc->clip.rects.clear();
    return TRUE;
}

// Brings a kept context back to its first state under the same handle. Its bitmaps are let go,
// while the window flag and the room of its two lists are carried over.
BOOL plat::gdi::ResetContext(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || IsStock(hdc) || dc->screen || dc->information) return FALSE;
    auto leave = [&](HBITMAP bitmap) {
        if (Bitmap* b = Find<Bitmap>(bitmap); b != nullptr && b->selectedIn == hdc) b->selectedIn = nullptr;
    };
    leave(dc->bitmap);
    for (const DcState& state : dc->saved) leave(state.bitmap);
    const bool window = dc->window;
    // Moved out before the context is overwritten below, which would free the list's room.
    std::vector<DcState> saved = std::move(dc->saved);
    saved.clear();  // its room is kept for the next SaveDC
    // So is the clip's: the next BeginPaint clips a window's kept context again.
    std::vector<RECT> clipRoom = std::move(dc->clip.rects);
    clipRoom.clear();
    *dc = NewDc();
    dc->window = window;
    dc->saved = std::move(saved);
    dc->clip.rects = std::move(clipRoom);
    return TRUE;
}

void SetScreenSize(int width, int height) {
    // A size that is not allowed is ignored and the old one stays.
    if (!SizeOk(width, height)) return;
    auto lock = LockTable();
    Table& t = TheTable();
    t.screenWidth = width;
    t.screenHeight = height;
    // Before the screen exists the new size is only noted, and ScreenDc uses it later. Otherwise
    // the bitmap is replaced under its old handle, so the contexts made by CreateDC see the new
    // one.
    if (Dc* dc = FindDc(reinterpret_cast<HDC>(t.screen))) {
        if (Bitmap* b = Surface(dc)) {
            *b = MakeBitmap(width, height, 32, true);
            // The replacement is a fresh bitmap and has lost its mark; without it the screen's
            // surface could be selected elsewhere or deleted.
            b->selectedIn = reinterpret_cast<HDC>(t.screen);
        }
    }
}

namespace {
// Makes the screen's bitmap and context on first use and answers the same handle from then on.
// Needs the table lock.
HDC ScreenDc() {
    Table& t = TheTable();
    if (t.screen == 0) {
        Bitmap b = MakeBitmap(t.screenWidth, t.screenHeight, 32, true);
        auto* bitmap = static_cast<HBITMAP>(AddObject(std::move(b)));
        Dc dc = NewDc();
        dc.bitmap = bitmap;
        dc.screen = true;
        t.screen = reinterpret_cast<uintptr_t>(AddObject(std::move(dc)));
        // The context's handle is known only now, so the mark is set last, on the bitmap in the
        // table and not on the moved-from local.
        Find<Bitmap>(bitmap)->selectedIn = reinterpret_cast<HDC>(t.screen);
    }
    return reinterpret_cast<HDC>(t.screen);
}
}  // namespace

HDC GetScreenDC() {
    auto lock = LockTable();
    return ScreenDc();
}

HDC CreateDC(const char* driver, const char* device, const char* output, const void* mode) {
    (void)device;
    (void)output;
    (void)mode;
    if (driver == nullptr || (std::strcmp(driver, "DISPLAY") != 0 && std::strcmp(driver, "display") != 0))
        return nullptr;
    auto lock = LockTable();
    Dc dc = NewDc();
    // The new context uses the screen's own bitmap, so what it draws shows there. DeleteDC leaves
    // the bitmap's mark alone because `screen` is set.
    dc.bitmap = FindDc(ScreenDc())->bitmap;
    dc.screen = true;
    return static_cast<HDC>(AddObject(std::move(dc)));
}

namespace {
// Kept in a function so that it exists as soon as it is first used, even from another file's
// static set-up. The table lock does not cover it.
plat::gdi::WindowDcProvider& WindowDcs() {
    static plat::gdi::WindowDcProvider provider;
    return provider;
}
}  // namespace

void plat::gdi::SetWindowDcProvider(WindowDcProvider provider) { WindowDcs() = provider; }

namespace {
// Takes the lock itself. A handle that is no context, null included, passes through unmarked.
HDC MarkedWindowDc(HDC hdc) {
    auto lock = LockTable();
    if (Dc* dc = FindDc(hdc)) dc->window = true;
    return hdc;
}
}  // namespace

HDC GetDC(HWND hwnd) {
    if (hwnd == nullptr) return GetScreenDC();
    // The provider runs before the table lock is taken. It may then call the functions here, which
    // would wait for ever on a lock held by their own thread. Without a provider a window has no
    // context.
    return WindowDcs().get ? MarkedWindowDc(WindowDcs().get(hwnd, false)) : nullptr;
}
HDC GetWindowDC(HWND hwnd) {
    if (hwnd == nullptr) return GetScreenDC();
    return WindowDcs().get ? MarkedWindowDc(WindowDcs().get(hwnd, true)) : nullptr;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (hwnd != nullptr) return WindowDcs().release ? WindowDcs().release(hwnd, hdc) : 0;
    auto lock = LockTable();
    // The screen's context is shared and lives on, so releasing it frees nothing and just confirms
    // the handle.
    return hdc != nullptr && reinterpret_cast<uintptr_t>(hdc) == TheTable().screen ? 1 : 0;
}

HDC CreateIC(const char* driver, const char* device, const char* output, const void* mode) {
    (void)device;
    (void)output;
    (void)mode;
    if (driver == nullptr || !(std::strcmp(driver, "DISPLAY") == 0 || std::strcmp(driver, "display") == 0))
        return nullptr;
    auto lock = LockTable();
    Dc dc = NewDc();
    // An information context has no surface: drawing finds nothing to draw into, SelectObject
    // refuses it a bitmap, and GetDeviceCaps falls back on the screen's size.
    dc.information = true;
    return static_cast<HDC>(AddObject(std::move(dc)));
}

int GetDeviceCaps(HDC hdc, int index) {
    // Asked for before the table lock is taken, so that lock is not held during the call.
    const plat::ui::ScreenFormat screen = plat::ui::CurrentScreenFormat();
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return 0;
    Bitmap* s = Surface(dc);
    switch (index) {
        // A DIB section or a mask has its own depth; the screen, display and
        // information contexts and the surfaces made compatible with the
        // screen (windows' among them) have the screen's: the back-end's while
        // one shows the windows, else the head-less setting.
        case BITSPIXEL: return s != nullptr && (s->dibSection || s->bpp != 32) ? s->bpp : screen.bitsPerPixel;
        case PLANES: return 1;
        case LOGPIXELSX: return screen.dpiX;
        case LOGPIXELSY: return screen.dpiY;
        case HORZRES: return s != nullptr ? s->width : TheTable().screenWidth;
        case VERTRES: return s != nullptr ? s->height : TheTable().screenHeight;
        default: return 0;
    }
}

// The object's type decides which slot it goes to. The answer is what was there before, so that
// the caller can select it back; for a region it is the kind of region, and null means failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    Object* o = FindObject(object);
    if (dc == nullptr || o == nullptr) return nullptr;
    if (auto* b = std::get_if<Bitmap>(o)) {
        // Screen contexts keep the screen's surface and information contexts have none, so neither
        // takes a bitmap.
        if (dc->screen || dc->information) return nullptr;
        const uintptr_t defaultBitmap = TheTable().defaultBitmap;
        const bool toDefault = reinterpret_cast<uintptr_t>(object) == defaultBitmap;
        // A bitmap belongs to one context at a time. The default bitmap is exempt, since any
        // number of contexts may be empty together.
        if (!toDefault && b->selectedIn != nullptr && b->selectedIn != hdc) return nullptr;
        HBITMAP previous = dc->bitmap != nullptr ? dc->bitmap : reinterpret_cast<HBITMAP>(defaultBitmap);
        // The old mark is cleared before the new one is set. When the same bitmap is selected
        // again both are the same object, and the other order would leave it unmarked.
        if (Bitmap* old = Surface(dc); old != nullptr && old->selectedIn == hdc && !HeldBySavedState(*dc, dc->bitmap))
            old->selectedIn = nullptr;
        if (toDefault) {
            // An empty context stores null and not the default bitmap's handle, so its Surface is
            // null and drawing does nothing.
            dc->bitmap = nullptr;
        } else {
            b->selectedIn = hdc;
            dc->bitmap = static_cast<HBITMAP>(object);
        }
        // The clip of a memory context follows its surface (its storage stays for the next clip).
        dc->hasClip = false;
        dc->clip.rects.clear();
        return previous;
    }
    if (std::holds_alternative<Brush>(*o)) return std::exchange(dc->brush, static_cast<HBRUSH>(object));
    if (std::holds_alternative<Pen>(*o)) return std::exchange(dc->pen, static_cast<HPEN>(object));
    if (std::holds_alternative<Font>(*o)) return std::exchange(dc->font, static_cast<HFONT>(object));
    if (auto* r = std::get_if<Region>(o)) {
        dc->hasClip = true;
        // The region is copied, so the caller may change or delete it afterwards.
        dc->clip = *r;
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r->Kind()));
    }
    // Palettes end here as well: they are selected by SelectPalette.
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto lock = LockTable();
    Object* o = FindObject(object);
    if (o == nullptr || std::holds_alternative<Dc>(*o) || std::holds_alternative<Icon>(*o) ||
        std::holds_alternative<ImageList>(*o))
        return FALSE;
    // Stock objects report success but stay. This comes before the checks for use, as nearly every
    // context has some selected.
    if (IsStock(object)) return TRUE;
    // A selected bitmap must leave its context first. Saved states count as well, because they
    // keep the mark set.
    if (auto* b = std::get_if<Bitmap>(o); b != nullptr && b->selectedIn != nullptr) return FALSE;
    // Brushes, pens, fonts and palettes may be a context's current object (a
    // scan of the contexts); bitmaps know their context and regions are copied.
    const bool selectable = !std::holds_alternative<Bitmap>(*o) && !std::holds_alternative<Region>(*o);
    for (auto& [h, other] : TheTable().objects) {
        if (!selectable) break;
        if (auto* dc = std::get_if<Dc>(&other)) {
            if (dc->brush == object || dc->pen == object || dc->font == object || dc->palette == object ||
                HeldBySavedState(*dc, object))
                return FALSE;
        }
    }
    // No context refers to the handle now. A brush's pattern and the other contents go with it.
    EraseObject(reinterpret_cast<uintptr_t>(object));
    return TRUE;
}

namespace plat::gdi {
// Null in `object` matches a state saved without a bitmap, so callers pass a handle they have
// already found.
bool HeldBySavedState(const Dc& dc, const void* object) {
    for (const DcState& state : dc.saved) {
        if (state.bitmap == object || state.brush == object || state.pen == object || state.font == object ||
            state.palette == object)
            return true;
    }
    return false;
}
}  // namespace plat::gdi

int SaveDC(HDC hdc) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return 0;
    // The values must stand in the order of DcState's members. The clip is copied, and the handles
    // stay in use: DeleteObject searches the saved states, and a saved bitmap keeps its mark.
    dc->saved.push_back(DcState{dc->bitmap, dc->brush, dc->pen, dc->font, dc->palette, dc->hasClip, dc->clip,
                                dc->bkColor, dc->textColor, dc->bkMode, dc->stretchMode, dc->polyFillMode,
                                dc->mixMode, dc->textAlign, dc->brushOrg, dc->pos});
    // The new depth, counted from 1, which RestoreDC accepts as its level.
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || level == 0) return FALSE;
    const int64_t depth = static_cast<int64_t>(dc->saved.size());
    // A negative level counts back from the latest: with three states saved, -1 gives 3 and -3
    // gives 1, while -4 gives 0 and is refused. The sum is done in 64 bits so that the lowest int
    // cannot overflow it.
    const int64_t target = level > 0 ? level : depth + 1 + static_cast<int64_t>(level);
    if (target < 1 || target > depth) return FALSE;
    // The bitmaps the current state and the dropped states hold; those no
    // state holds afterwards leave the context.
    std::vector<HBITMAP> released{dc->bitmap};
    // States are counted from 1 but stored from 0, so index `target` is the first one above the
    // restored state. Restoring 1 of 3 drops indexes 1 and 2.
    for (int64_t i = target; i < depth; ++i) released.push_back(dc->saved[static_cast<size_t>(i)].bitmap);
    DcState state = std::move(dc->saved[static_cast<size_t>(target - 1)]);
    // The restored state leaves the list as well, so a level can be restored once. It was moved
    // out first for that reason.
    dc->saved.resize(static_cast<size_t>(target - 1));
    dc->bitmap = state.bitmap;
    dc->brush = state.brush;
    dc->pen = state.pen;
    dc->font = state.font;
    dc->palette = state.palette;
    dc->hasClip = state.hasClip;
    dc->clip = std::move(state.clip);
    dc->bkColor = state.bkColor;
    dc->textColor = state.textColor;
    dc->bkMode = state.bkMode;
    dc->stretchMode = state.stretchMode;
    dc->polyFillMode = state.polyFillMode;
    dc->mixMode = state.mixMode;
    dc->textAlign = state.textAlign;
    dc->brushOrg = state.brushOrg;
    dc->pos = state.pos;
    if (!dc->screen) {
        // Marks are cleared after the context has its restored bitmap and the shorter list, as
        // both decide what is still held. A bitmap may occur twice in `released`; the second time
        // its mark is already gone.
        for (HBITMAP b : released) {
            Bitmap* bitmap = Find<Bitmap>(b);
            if (bitmap != nullptr && bitmap->selectedIn == hdc && b != dc->bitmap && !HeldBySavedState(*dc, b))
                bitmap->selectedIn = nullptr;
        }
    }
    return TRUE;
}

namespace {
// Stock objects switched absent (SetStockObjectAbsent), one bit per index.
std::atomic<uint32_t> g_absentStock{0};
}  // namespace

void plat::gdi::SetStockObjectAbsent(int index, bool absent) {
    // The highest stock number is 17, so one bit for each fits in 32.
    if (index < 0 || index > DEFAULT_GUI_FONT) return;
    const uint32_t bit = uint32_t{1} << index;
    if (absent)
        g_absentStock.fetch_or(bit);
    else
        g_absentStock.fetch_and(~bit);
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
    // Answers as if the object did not exist, although it stays in the table. The bits are atomic,
    // so they need no table lock.
    if (g_absentStock.load() & (uint32_t{1} << index)) return nullptr;
    auto lock = LockTable();
    return reinterpret_cast<HGDIOBJ>(TheTable().stock[index]);
}

// Tries the types in turn and gives the description that belongs to the handle. Null for `out`
// asks for the size needed; too small a `size` answers 0 and writes nothing.
int GetObject(HGDIOBJ object, int size, void* out) {
    auto lock = LockTable();
    // Answers the description's size, or copies it when `out` has room.
    auto give = [&](const auto& description) {
        const int bytes = static_cast<int>(sizeof description);
        if (out == nullptr) return bytes;
        if (size < bytes) return 0;
        std::memcpy(out, &description, sizeof description);
        return bytes;
    };
    if (const Bitmap* b = Find<Bitmap>(object))
        return give(BITMAP{0, b->width, b->height, b->stride, 1, static_cast<WORD>(b->bpp),
                           b->dibSection ? const_cast<uint8_t*>(b->store.data()) : nullptr});
    if (const Font* f = Find<Font>(object)) return give(f->logFont);
    if (const Pen* p = Find<Pen>(object))
        return give(LOGPEN{static_cast<UINT>(p->style | p->endCap | p->join), POINT{p->width, 0}, p->color});
    if (const Brush* b = Find<Brush>(object)) {
        // Hollow comes before hatched and hatched before patterned; a negative `hatch` means no
        // hatch.
        const UINT style = b->hollow ? BS_NULL : b->hatch >= 0 ? BS_HATCHED : b->pattern != nullptr ? BS_PATTERN : BS_SOLID;
        return give(LOGBRUSH{style, b->color, static_cast<uintptr_t>(b->hatch >= 0 ? b->hatch : 0)});
    }
    if (const Palette* p = Find<Palette>(object)) {
        // A palette's description is just its number of entries; GetPaletteEntries reads the
        // entries.
        const WORD entries = static_cast<WORD>(p->entries.size());
        return give(entries);
    }
    return 0;
}

int SetMapMode(HDC hdc, int mode) {
    auto lock = LockTable();
    // Coordinates are pixels throughout, so MM_TEXT is the one mode accepted and also the former
    // mode answered. 0 means failure.
    return FindDc(hdc) != nullptr && mode == MM_TEXT ? MM_TEXT : 0;
}

int GetMapMode(HDC hdc) {
    auto lock = LockTable();
    return FindDc(hdc) != nullptr ? MM_TEXT : 0;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr || !SizeOk(width, height)) return nullptr;
    // Everything is 32-bit except bitmaps made for a monochrome surface.
    const Bitmap* s = Surface(dc);
    const int bpp = s != nullptr && s->bpp == 1 ? 1 : 32;
    return static_cast<HBITMAP>(AddObject(MakeBitmap(width, height, bpp, true)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!SizeOk(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    Bitmap b = MakeBitmap(width, height, static_cast<int>(bitsPerPixel), true);
    // The source must hold rows as MakeBitmap lays them out, top row first: 2-byte boundaries for
    // monochrome, 4 bytes a pixel otherwise. Without bits the bitmap stays black.
    if (bits != nullptr) std::memcpy(b.store.data(), bits, b.store.size());
    auto lock = LockTable();
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    // Cleared first, so each refusal below leaves the caller with null and not an old address.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    const bool fields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    // The lowest LONG is refused because the next step negates the height, which would overflow
    // for it.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) ||
        (h.biCompression != BI_RGB && !fields) || h.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!SizeOk(h.biWidth, height)) return nullptr;
    // A negative height means the rows are stored from the top down. The store made here fits 1 or
    // 32 bits a pixel; the depth and row length are corrected below.
    Bitmap b = MakeBitmap(h.biWidth, height, bpp == 1 ? 1 : 32, h.biHeight < 0);
    b.bpp = bpp;
    b.dibSection = true;
    // DIB rows end on a 4-byte boundary.
    b.stride = static_cast<int>((static_cast<int64_t>(h.biWidth) * bpp + 31) / 32 * 4);
    // An 8-bit picture 10 wide needs (80 + 31) / 32 * 4 = 12 bytes a row, but 40 were taken. The
    // store goes back and one of the right size is taken, so `store.size()` stays stride times
    // height.
    if (const size_t bytes = static_cast<size_t>(b.stride) * static_cast<size_t>(height); b.store.size() != bytes) {
        KeepPixelStore(std::move(b.store));
        b.store = TakePixelStore(bytes);
    }
    // The colours or masks follow the header, whose length is taken from biSize so that longer
    // headers work too.
    const auto* colours = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    if (bpp <= 8) {
        const DWORD most = 1u << bpp;
        if (h.biClrUsed > most) return nullptr;
        // Zero used colours means a full table. The caller's memory must hold that many 4-byte
        // entries, as they are read from it directly.
        const DWORD count = h.biClrUsed != 0 ? h.biClrUsed : most;
        for (DWORD i = 0; i < count; ++i) {
            uint32_t q;
            std::memcpy(&q, colours + 4 * i, 4);
            b.palette.push_back(q & 0xFFFFFFu);
        }
    } else if (fields) {
        uint32_t m[3];
        std::memcpy(m, colours, sizeof m);
        // 16-bit fields of up to 8 bits each; 32-bit pixels only in the BGRX layout.
        if (bpp == 32 && (m[0] != 0xFF0000u || m[1] != 0xFF00u || m[2] != 0xFFu)) return nullptr;
        for (uint32_t mask : m)
            if (mask == 0 || (bpp == 16 && mask > 0xFFFFu) || __builtin_popcount(mask) > 8 ||
                ((mask >> __builtin_ctz(mask)) & ((mask >> __builtin_ctz(mask)) + 1)) != 0)
                return nullptr;
        std::memcpy(b.masks, m, sizeof m);
    }
    auto lock = LockTable();
    // The context is only checked; it does not affect the bitmap.
    if (hdc != nullptr && FindDc(hdc) == nullptr) return nullptr;
    auto* handle = static_cast<HBITMAP>(AddObject(std::move(b)));
    // Taken from the bitmap in the table. The address is good until the bitmap is deleted, after
    // which its store may serve another bitmap.
    if (bits != nullptr) *bits = Find<Bitmap>(handle)->store.data();
    return handle;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
    auto lock = LockTable();
    Bitmap* b = Find<Bitmap>(bitmap);
    if (b == nullptr || size < 0 || bits == nullptr) return 0;
    // Rows top-down whatever the storage order.
    LONG copied = 0;
    // Whole rows only: with 4 bytes a row and room for 10, two rows are copied and the answer is
    // 8.
    for (int y = 0; y < b->height && copied + b->stride <= size; ++y, copied += b->stride)
        std::memcpy(static_cast<uint8_t*>(bits) + copied, b->Row(y), static_cast<size_t>(b->stride));
    return copied;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    auto lock = LockTable();
    // The source uses this bitmap's own row length, just as GetBitmapBits gives it, so the two
    // calls can pass pixels between bitmaps of the same layout.
    Bitmap* b = Find<Bitmap>(bitmap);
    if (b == nullptr || bits == nullptr) return 0;
    LONG copied = 0;
    for (int y = 0; y < b->height && static_cast<DWORD>(copied + b->stride) <= size; ++y, copied += b->stride)
        std::memcpy(b->Row(y), static_cast<const uint8_t*>(bits) + copied, static_cast<size_t>(b->stride));
    return copied;
}

namespace {

template <class T>
T Exchange(HDC hdc, T Dc::*field, T value, T fail) {
    // One body for the plain settings of a context: the member pointer says which field, and
    // `fail` is what a bad handle answers. Values must be checked or masked before they come here.
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    return dc != nullptr ? std::exchange(dc->*field, value) : fail;
}

template <class T>
T Read(HDC hdc, T Dc::*field, T fail) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    return dc != nullptr ? dc->*field : fail;
}

}  // namespace

// The top byte is cut off, so a stored colour can never equal CLR_INVALID, the answer for a bad
// handle.
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &Dc::bkColor, color & 0xFFFFFFu, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &Dc::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &Dc::textColor, color & 0xFFFFFFu, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &Dc::textColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) {
    // An unknown mode is refused before the context is looked at and leaves the old one set; 0 is
    // the failure answer, not a mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Exchange(hdc, &Dc::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return Read(hdc, &Dc::bkMode, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Exchange(hdc, &Dc::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) { return Read(hdc, &Dc::stretchMode, 0); }

namespace {

BOOL SetPoint(HDC hdc, POINT Dc::*field, int x, int y, POINT* previous) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    if (dc == nullptr) return FALSE;
    // Read before the field is overwritten, so the caller can put the old point back.
    if (previous != nullptr) *previous = dc->*field;
    dc->*field = POINT{x, y};
    return TRUE;
}

}  // namespace

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) { return SetPoint(hdc, &Dc::brushOrg, x, y, previous); }
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    {
        // The lock ends with this block because SetPoint takes it again, and the mutex would block
        // its own thread.
        auto lock = LockTable();
        Dc* dc = FindDc(hdc);
        if (dc == nullptr) return FALSE;
        if (previous != nullptr) *previous = dc->pos;
        // When the path takes the move, the context's own position is not changed here.
        if (PathTakesMoveTo(dc, POINT{x, y})) return TRUE;
    }
    return SetPoint(hdc, &Dc::pos, x, y, nullptr);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto lock = LockTable();
    return static_cast<HBRUSH>(AddObject(Brush{false, color & 0xFFFFFFu, nullptr}));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto lock = LockTable();
    const Bitmap* b = Find<Bitmap>(bitmap);
    if (b == nullptr || b->width <= 0 || b->height <= 0) return nullptr;
    // The brush owns a copy of the pixels, so the bitmap may be redrawn or deleted without
    // changing the brush.
    auto copy = std::make_shared<Bitmap>(*b);
    // The copy is in no context, even if the bitmap it came from is.
    copy->selectedIn = nullptr;
    copy->dibSection = false;
    Brush brush;
    brush.pattern = std::move(copy);
    return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

namespace {

// The shared end of both pen calls: splits the style into line, cap and join, refuses unknown bits
// in it, and stores the parts separately. Width 0 becomes 1.
HPEN MakePen(int style, int width, COLORREF color) {
    const int line = style & PS_STYLE_MASK;
    const int cap = style & PS_ENDCAP_MASK;
    const int join = style & PS_JOIN_MASK;
    if ((line > PS_DOT && line != PS_NULL) || width < 0 || width > 1000 || cap > PS_ENDCAP_FLAT ||
        join > PS_JOIN_MITER || (style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) != 0)
        return nullptr;
    // Styled pens wider than a pixel draw solid.
    if ((line == PS_DASH || line == PS_DOT) && width > 1) style = PS_SOLID;
    auto lock = LockTable();
    return static_cast<HPEN>(AddObject(Pen{style & PS_STYLE_MASK, std::max(width, 1), color & 0xFFFFFFu, cap, join}));
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
    // The type bits belong to ExtCreatePen; caps and joins are let through to MakePen.
    if ((style & PS_TYPE_MASK) != 0) return nullptr;
    return MakePen(style, width, color);
}

// Accepts a plain solid brush and no custom dash list. The width is tested here while still
// unsigned, since a huge value would turn negative as an int.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    if (brush == nullptr || brush->lbStyle != BS_SOLID || styleCount != 0 || styles != nullptr || width > 1000)
        return nullptr;
    const DWORD type = style & PS_TYPE_MASK;
    if (type != PS_COSMETIC && type != PS_GEOMETRIC) return nullptr;
    // A cosmetic pen is always a pixel wide.
    return MakePen(static_cast<int>(style), type == PS_COSMETIC ? 1 : static_cast<int>(width), brush->lbColor);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    Brush brush;
    brush.color = color & 0xFFFFFFu;
    brush.hatch = hatch;
    auto lock = LockTable();
    return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return Exchange(hdc, &Dc::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC hdc) { return Read(hdc, &Dc::polyFillMode, 0); }

UINT SetTextAlign(HDC hdc, UINT align) {
    // TA_CENTER and TA_BASELINE are two-bit values that include TA_RIGHT and TA_BOTTOM, so those
    // pass the mask as well. Other bits are dropped silently.
    return Exchange(hdc, &Dc::textAlign, align & (TA_UPDATECP | TA_CENTER | TA_BASELINE), GDI_ERROR);
}
UINT GetTextAlign(HDC hdc) { return Read(hdc, &Dc::textAlign, GDI_ERROR); }

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > 256)
        return nullptr;
    Palette p;
    // The entries are copied from the caller's memory, which must hold as many as palNumEntries
    // says.
    p.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    auto lock = LockTable();
    return static_cast<HPALETTE>(AddObject(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    auto lock = LockTable();
    Dc* dc = FindDc(hdc);
    // An unknown palette is refused and the old one stays selected. The last parameter has no
    // effect.
    if (dc == nullptr || Find<Palette>(palette) == nullptr) return nullptr;
    return std::exchange(dc->palette, palette);
}

UINT RealizePalette(HDC hdc) {
    auto lock = LockTable();
    // Reports that no entries were remapped; the call just checks the handle.
    return FindDc(hdc) != nullptr ? 0 : GDI_ERROR;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto lock = LockTable();
    const Palette* p = Find<Palette>(palette);
    if (p == nullptr) return 0;
    // Without a buffer the answer is the number of entries, whatever `start` and `count` say.
    if (entries == nullptr) return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size()) return 0;
    // Of 16 entries, start 10 and count 20 give 6. The test before it is needed: with `start` past
    // the end this unsigned subtraction would wrap to a huge number.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

BOOL GdiFlush() { return TRUE; }
