// Icons: creation from bitmaps, drawing with mask and colour, and loading
// from the program's icon resources.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gdi/gdi_objects.h"
#include "platform/ui/window_tree.h"

namespace plat::gdi {
namespace {

// Icons are small pictures; a larger side is refused rather than allocated.
constexpr int kMaxIconSide = 4096;

// The source pixel of destination pixel i when `src` pixels cover `dest`.
int NearestOf(int i, int src, int dest) { return static_cast<int>((2LL * i + 1) * src / (2LL * dest)); }

// Nearest-neighbour resize. With NearestOf's (2i + 1) * src / (2 * dest), going from 32 to 16
// pixels reads source columns 1, 3, 5 and so on up to 31. Mask and colour are read at the same
// index, so each pixel keeps its pair.
Icon ScaledIcon(const Icon& from, int width, int height) {
    if (width == from.width && height == from.height) return from;
    // The copy carries the flags over (`isIcon`, `monochrome`, `alpha`, `shared`); a caller
    // wanting another `shared` value sets it afterwards.
    Icon to = from;
    to.width = width;
    to.height = height;
    // The hot spot goes the other way, from old picture to new, so the sizes swap places: 16 in a
    // 32-pixel icon scaled to 16 gives 33 * 16 / 64 = 8.
    to.hotX = static_cast<DWORD>(NearestOf(static_cast<int>(from.hotX), width, from.width));
    to.hotY = static_cast<DWORD>(NearestOf(static_cast<int>(from.hotY), height, from.height));
    to.andMask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    to.colour.assign(to.andMask.size(), 0);
    for (int y = 0; y < height; ++y) {
        const int sy = NearestOf(y, from.height, height);
        for (int x = 0; x < width; ++x) {
            const size_t s = static_cast<size_t>(sy) * static_cast<size_t>(from.width) +
                             static_cast<size_t>(NearestOf(x, from.width, width));
            const size_t d = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            to.andMask[d] = from.andMask[s];
            to.colour[d] = from.colour[s];
        }
    }
    return to;
}

// An all-zero 1-bit bitmap, top-down by Bitmap's default. Rows are padded to 16 bits: a width of
// 16 takes 2 bytes, 17 takes 4.
Bitmap MonoBitmap(int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.bpp = 1;
    b.stride = (width + 15) / 16 * 2;
    b.store.assign(static_cast<size_t>(b.stride) * static_cast<size_t>(height), 0);
    return b;
}


// Guards the finder alone; the shared icons below are reached under the table's lock instead.
std::mutex iconFinderMutex;
BitmapResourceFinder& IconFinder() {
    static BitmapResourceFinder finder;
    return finder;
}

// Shared icons by module, name and size.
using SharedKey = std::tuple<HINSTANCE, std::string, int, int>;
// Used with the table's lock held. The map is allocated and not destroyed at exit, and an entry
// stays once made, which is why DestroyIcon must leave shared icons alone.
std::map<SharedKey, HICON>& SharedIcons() {
    static auto* icons = new std::map<SharedKey, HICON>;
    return *icons;
}

// A resource name is either a string or a number of up to 16 bits stored in the pointer itself,
// which must not be dereferenced. The number 101 becomes "#101"; the longest, "#65535", needs 7 of
// the 8 bytes with its terminator.
std::string NameKey(const char* name) {
    const auto v = reinterpret_cast<uintptr_t>(name);
    if (v > 0xFFFF) return name;
    char number[8];
    std::snprintf(number, sizeof number, "#%u", static_cast<unsigned>(v));
    return number;
}

// The system's application icon, of our own drawing: a small window, 32 × 32,
// with a dark outline, a blue caption and a white inside, see-through
// around it.
Icon ApplicationIcon() {
    constexpr int kSide = 32;
    Icon icon;
    icon.width = icon.height = kSide;
    icon.hotX = icon.hotY = kSide / 2;
    icon.andMask.assign(kSide * kSide, 1);
    icon.colour.assign(kSide * kSide, 0);
    for (int y = 3; y < kSide - 3; ++y)
        for (int x = 2; x < kSide - 2; ++x) {
            // The window covers columns 2 to 29 and rows 3 to 28, and its outermost pixels form
            // the outline. The caption is then rows 4 to 9 and the white inside rows 10 to 27.
            const bool edge = x == 2 || x == kSide - 3 || y == 3 || y == kSide - 4;
            const size_t i = static_cast<size_t>(y * kSide + x);
            icon.andMask[i] = 0;
            icon.colour[i] = edge ? ToPixel(RGB(64, 64, 64)) : y < 10 ? ToPixel(RGB(10, 36, 106)) : ToPixel(RGB(255, 255, 255));
        }
    return icon;
}

// The message-box icons of the system, of our own drawing, 32 × 32 and
// see-through around the sign: a red disc with a white cross (IDI_HAND), a
// blue disc with a white question mark (IDI_QUESTION), a yellow triangle with
// a black exclamation mark (IDI_EXCLAMATION) and a blue disc with a white
// "i" (IDI_ASTERISK). The marks are 5 × 7 glyphs drawn three pixels a dot.
Icon SignIcon(WORD id) {
    constexpr int kSide = 32;
    static constexpr const char* kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
    static constexpr const char* kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
    static constexpr const char* kInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
    Icon icon;
    icon.width = icon.height = kSide;
    icon.hotX = icon.hotY = kSide / 2;
    icon.andMask.assign(kSide * kSide, 1);
    icon.colour.assign(kSide * kSide, 0);
    const bool triangle = id == 32515;
    // Ids other than 32513 and 32515 get the blue ground; the glyph choice below likewise falls
    // back to the "i".
    const COLORREF ground = id == 32513 ? RGB(200, 30, 30) : triangle ? RGB(250, 210, 40) : RGB(30, 80, 190);
    const COLORREF mark = triangle ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const char* const* glyph = id == 32514 ? kQuestion : id == 32515 ? kExclamation : kInformation;
    for (int y = 1; y < kSide - 1; ++y)
        for (int x = 1; x < kSide - 1; ++x) {
            // The centre lies at 15.5, between pixels, so doubling keeps the sums whole: the
            // disc's radius of 15 becomes 30. For the triangle, row 2 allows |dx| up to 2, which
            // is columns 15 and 16, and row 29 allows 32, the full width of the loop.
            const int dx = 2 * x - (kSide - 1), dy = 2 * y - (kSide - 1);  // twice the offset from the centre
            // The triangle's apex is at the top middle, its base on row 29.
            const bool inside = triangle ? (y >= 2 && y <= 29 && std::abs(dx) <= 2 * ((y - 2) * 15 / 27 + 1))
                                         : dx * dx + dy * dy <= (kSide - 2) * (kSide - 2);
            // Skipped pixels keep mask 1 and colour 0, the pair that leaves the screen unchanged
            // when drawn.
            if (!inside) continue;
            bool marked;
            if (id == 32513) {
                // Two diagonals three pixels wide, both cut to columns 9 to 22 so that the cross
                // ends inside the disc.
                marked = std::abs(x - y) <= 1 && x > 8 && x < kSide - 9;
                marked = marked || (std::abs(x + y - (kSide - 1)) <= 1 && x > 8 && x < kSide - 9);
            } else {
                // The glyph starts at column 8 and at row 6, or row 10 in the triangle. Division
                // rounds towards zero, so columns 6 and 7 would also give gx = 0, and smaller ones
                // a negative index; the tests on x and y rule these out before `glyph` is read.
                const int gx = (x - 8) / 3, gy = (y - (triangle ? 10 : 6)) / 3;
                marked = x >= 8 && y >= (triangle ? 10 : 6) && gx < 5 && gy < 7 && glyph[gy][gx] == '#';
            }
            const size_t i = static_cast<size_t>(y * kSide + x);
            icon.andMask[i] = 0;
            icon.colour[i] = ToPixel(marked ? mark : ground);
        }
    return icon;
}

// The icon resource decoded at its own size; false when missing or malformed.
bool FindIcon(HINSTANCE instance, const char* name, Icon& icon) {
    // The system's icons are drawn here when there is no module; the same ids with a module go to
    // the finder like other names.
    if (instance == nullptr && name == IDI_APPLICATION) {
        icon = ApplicationIcon();
        return true;
    }
    if (instance == nullptr && (name == IDI_HAND || name == IDI_QUESTION || name == IDI_EXCLAMATION ||
                                name == IDI_ASTERISK)) {
        icon = SignIcon(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
        return true;
    }
    // The finder is copied under its mutex and called after the mutex is released, so a slow
    // finder holds up nobody and one that calls SetIconResourceFinder does not deadlock.
    BitmapResourceFinder finder;
    {
        std::lock_guard<std::mutex> lock(iconFinderMutex);
        finder = IconFinder();
    }
    std::vector<uint8_t> data;
    Bitmap picture;
    // The data is a 4-byte colour key followed by a packed DIB. The length test has to come before
    // the decoding, because `data.size() - 4` would wrap round for shorter data.
    if (!finder || !finder(instance, name, data) || data.size() < 4 ||
        !DecodePackedDib(data.data() + 4, data.size() - 4, picture) || picture.width > kMaxIconSide ||
        picture.height > kMaxIconSide)
        return false;
    // The key is a COLORREF, or 0xFFFFFFFF for a picture without one. It is copied out because the
    // bytes carry no promise of alignment for a 32-bit read.
    uint32_t key;
    std::memcpy(&key, data.data(), 4);
    icon.width = picture.width;
    icon.height = picture.height;
    icon.hotX = static_cast<DWORD>(picture.width / 2);
    icon.hotY = static_cast<DWORD>(picture.height / 2);
    icon.andMask.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
    icon.colour.assign(icon.andMask.size(), 0);
    bool anyAlpha = false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) anyAlpha = anyAlpha || (picture.Get(x, y) >> 24) != 0;
    // Alpha counts if there is no key and at least one pixel has a non-zero top byte. A picture
    // whose top bytes are all zero is taken as opaque; read as alpha it would vanish entirely.
    icon.alpha = key == 0xFFFFFFFFu && anyAlpha;
    const uint32_t keyPixel = ToPixel(key & 0xFFFFFFu);
    size_t i = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x, ++i) {
            const uint32_t v = picture.Get(x, y);
            // A key of 0x000000FF (red) becomes the pixel 0xFF0000, and pixels of that colour turn
            // see-through. Without a key, `keyPixel` comes out as white, so the test against
            // 0xFFFFFFFF is what keeps white pixels opaque.
            const bool clear = icon.alpha ? (v >> 24) == 0 : key != 0xFFFFFFFFu && (v & 0xFFFFFFu) == keyPixel;
            icon.andMask[i] = clear ? 1 : 0;
            // See-through pixels must be stored as 0, since drawing XORs the colour onto the
            // screen where the mask is 1.
            icon.colour[i] = clear ? 0 : icon.alpha ? v : (v & 0xFFFFFFu);
        }
    }
    return true;
}

}  // namespace

// The top byte is ignored and the match is exact: 0xFFFFFF gives 1, 0xFFFFFE gives 0.
uint8_t MaskBit(Bitmap& mask, int x, int y) {
    const uint32_t v = mask.Get(x, y);
    return mask.bpp == 1 ? static_cast<uint8_t>(v & 1u) : static_cast<uint8_t>((v & 0xFFFFFFu) == 0xFFFFFFu);
}

// Each channel is weighted by the alpha of `s` and rounded to nearest: 255 at alpha 128 over 0
// gives (32640 + 127) / 255 = 128. An alpha of 0 returns `d` unchanged.
uint32_t BlendStraight(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
        out |= c << shift;
    }
    // The alpha of `d` fills what `s` leaves uncovered: 128 over 255 gives 128 + 127 = 255, so an
    // opaque destination stays opaque.
    const uint32_t da = d >> 24;
    return out | ((a + (da * (255 - a) + 127) / 255) << 24);
}

// Replaces the finder for later loads. Shared icons already made keep their pictures, as LoadImage
// returns the handle it has for the same key.
void SetIconResourceFinder(BitmapResourceFinder finder) {
    std::lock_guard<std::mutex> lock(iconFinderMutex);
    IconFinder() = std::move(finder);
}

}  // namespace plat::gdi

using namespace plat::gdi;

// Builds an icon by copying the pixels of both bitmaps, which stay the caller's. The mask is
// required. The table stays locked throughout, because `mask` and `colour` point into it.
HICON CreateIconIndirect(const ICONINFO* info) {
    if (info == nullptr) return nullptr;
    auto lock = LockTable();
    Bitmap* mask = Find<Bitmap>(info->hbmMask);
    Bitmap* colour = info->hbmColor != nullptr ? Find<Bitmap>(info->hbmColor) : nullptr;
    if (mask == nullptr || (info->hbmColor != nullptr && colour == nullptr)) return nullptr;
    Icon icon;
    icon.isIcon = info->fIcon != FALSE;
    icon.monochrome = colour == nullptr;
    icon.width = mask->width;
    // Without a colour bitmap the mask holds two pictures, the AND mask above the XOR picture: 32
    // × 64 makes a 32 × 32 icon. A height of 1 halves to 0 and is refused below.
    icon.height = icon.monochrome ? mask->height / 2 : mask->height;
    if (icon.height <= 0 || icon.width > kMaxIconSide || icon.height > kMaxIconSide ||
        (colour != nullptr && (colour->width != mask->width || colour->height != mask->height)))
        return nullptr;
    // Icons have their hot spot at the centre whatever the caller gave; cursors take the caller's.
    icon.hotX = icon.isIcon ? static_cast<DWORD>(icon.width / 2) : info->xHotspot;
    icon.hotY = icon.isIcon ? static_cast<DWORD>(icon.height / 2) : info->yHotspot;
    icon.andMask.reserve(static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height));
    icon.colour.reserve(icon.andMask.capacity());
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            icon.andMask.push_back(MaskBit(*mask, x, y));
            if (icon.monochrome) {
                // Mask 1 with white here inverts the screen when drawn; mask 1 with black leaves
                // it.
                icon.colour.push_back(MaskBit(*mask, x, y + icon.height) ? 0xFFFFFFu : 0u);
            } else {
                uint32_t v = colour->Get(x, y);
                if (colour->bpp == 1) v = v ? 0xFFFFFFu : 0u;  // a monochrome picture: white and black
                icon.colour.push_back(colour->bpp == 32 ? v : (v & 0xFFFFFFu));
                // A single 32-bit pixel with a non-zero top byte makes the whole icon an alpha
                // one, which DrawIconEx blends without consulting the mask.
                icon.alpha = icon.alpha || (colour->bpp == 32 && (v >> 24) != 0);
            }
        }
    }
    return static_cast<HICON>(AddObject(std::move(icon)));
}

// The copy is not shared even when its source is, so DestroyIcon really removes it.
HICON CopyIcon(HICON icon) {
    auto lock = LockTable();
    const Icon* from = Find<Icon>(icon);
    if (from == nullptr) return nullptr;
    Icon copy = *from;
    copy.shared = false;
    return static_cast<HICON>(AddObject(std::move(copy)));
}

BOOL DestroyIcon(HICON icon) {
    auto lock = LockTable();
    const Icon* i = Find<Icon>(icon);
    if (i == nullptr) return FALSE;
    // A shared icon still counts as success but stays in the table, as SharedIcons would hand out
    // its handle again.
    if (!i->shared) RemoveObject(icon);
    return TRUE;
}

// The reverse of CreateIconIndirect: a monochrome icon gives a double-height mask and no colour
// bitmap. The bitmaps are new objects on each call, and the caller has to delete them.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    if (info == nullptr) return FALSE;
    auto lock = LockTable();
    const Icon* i = Find<Icon>(icon);
    if (i == nullptr) return FALSE;
    Bitmap mask = MonoBitmap(i->width, i->monochrome ? i->height * 2 : i->height);
    // Bitmap's defaults already say 32 bits and top-down, so just the size and stride are set.
    Bitmap colour;
    if (!i->monochrome) {
        colour.width = i->width;
        colour.height = i->height;
        colour.stride = i->width * 4;
        colour.store.assign(static_cast<size_t>(colour.stride) * static_cast<size_t>(i->height), 0);
    }
    size_t k = 0;
    for (int y = 0; y < i->height; ++y) {
        for (int x = 0; x < i->width; ++x, ++k) {
            mask.Put(x, y, i->andMask[k]);
            if (i->monochrome)
                mask.Put(x, y + i->height, i->colour[k] != 0 ? 1u : 0u);
            else
                colour.Put(x, y, i->colour[k]);
        }
    }
    info->fIcon = i->isIcon ? TRUE : FALSE;
    info->xHotspot = i->hotX;
    info->yHotspot = i->hotY;
    info->hbmMask = static_cast<HBITMAP>(AddObject(std::move(mask)));
    info->hbmColor = i->monochrome ? nullptr : static_cast<HBITMAP>(AddObject(std::move(colour)));
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flickerBrush, UINT flags) {
    if ((flags & DI_NORMAL) == 0 || cx < 0 || cy < 0) return FALSE;
    int width = cx;
    int height = cy;
    {
        // This first lock checks the handles and settles zero sizes, then is released before
        // FillRect, which needs the table itself; the mutex cannot be taken twice by one thread.
        auto lock = LockTable();
        const Icon* i = Find<Icon>(icon);
        if (i == nullptr || FindDc(hdc) == nullptr) return FALSE;
        if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : i->width;
        if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : i->height;
    }
    if (flickerBrush != nullptr) {
        const RECT area{x, y, x + width, y + height};
        if (FillRect(hdc, &area, flickerBrush) == 0) return FALSE;
    }
    auto lock = LockTable();
    // The handles are looked up afresh, since another thread may have deleted the objects while
    // the table was unlocked.
    const Icon* i = Find<Icon>(icon);
    Dc* dc = FindDc(hdc);
    Bitmap* surface = Surface(dc);
    if (i == nullptr || dc == nullptr) return FALSE;
    if (surface == nullptr) return TRUE;  // nothing to draw into
    const bool mask = (flags & DI_MASK) != 0;
    const bool image = (flags & DI_IMAGE) != 0;
    // Source columns are worked out once per visible rectangle and reused for its rows.
    std::vector<int> columns;
    for (const RECT& r : VisibleRects(dc, surface, RECT{x, y, x + width, y + height})) {
        columns.resize(static_cast<size_t>(r.right - r.left));
        // Offsets count from the icon's left edge, not the rectangle's, so a clipped icon shows
        // the same pixels as a whole one. A 32-pixel icon drawn 64 wide reads column 11 * 32 / 128
        // = 2 at offset 5.
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c] = NearestOf(r.left + static_cast<int>(c) - x, i->width, width);
        for (int dy = r.top; dy < r.bottom; ++dy) {
            const size_t row = static_cast<size_t>(NearestOf(dy - y, i->height, height)) * static_cast<size_t>(i->width);
            for (size_t c = 0; c < columns.size(); ++c) {
                const size_t k = row + static_cast<size_t>(columns[c]);
                const int dx = r.left + static_cast<int>(c);
                uint32_t out;
                if (image && i->alpha) {
                    out = mask ? BlendStraight(i->colour[k], surface->Get(dx, dy)) : i->colour[k];
                } else if (mask && image) {
                    // Mask 0 replaces the screen with the colour; mask 1 XORs the colour onto it,
                    // so 0 keeps the screen and 0xFFFFFF inverts it.
                    out = (i->andMask[k] ? surface->Get(dx, dy) : 0u) ^ i->colour[k];
                } else if (mask) {
                    out = i->andMask[k] ? 0xFFFFFFu : 0u;
                } else {
                    out = i->colour[k];
                }
                surface->Put(dx, dy, surface->bpp == 1 ? ((out & 0xFFFFFFu) == 0xFFFFFFu ? 1u : 0u) : out);
            }
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    // The zero sizes together with DI_DEFAULTSIZE select the system's icon size, not the icon's
    // own.
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    // Being shared, repeated loads of one name return the same handle.
    return static_cast<HICON>(LoadImage(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int cx, int cy, UINT flags) {
    if (name == nullptr || cx < 0 || cy < 0) return nullptr;
    if (type == IMAGE_BITMAP) {
        if (cx > (1 << 15) || cy > (1 << 15)) return nullptr;
        HBITMAP loaded = LoadBitmap(instance, name);
        // Two zeros mean the bitmap's own size, so it is returned as loaded. A single zero keeps
        // that side: 64 by 0 on a 32 × 32 bitmap gives 64 × 32.
        if (loaded == nullptr || (cx == 0 && cy == 0)) return loaded;
        // Stretched to the size asked for.
        BITMAP bm{};
        GetObject(loaded, sizeof bm, &bm);
        HDC from = CreateCompatibleDC(nullptr);
        HDC to = CreateCompatibleDC(nullptr);
        HBITMAP sized = CreateCompatibleBitmap(from, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight);
        HGDIOBJ oldFrom = SelectObject(from, loaded);
        HGDIOBJ oldTo = SelectObject(to, sized);
        StretchBlt(to, 0, 0, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight, from, 0, 0, bm.bmWidth, bm.bmHeight,
                   SRCCOPY);
        // Both bitmaps are deselected before the contexts go, so that `loaded` can be deleted and
        // `sized` reaches the caller free to be selected elsewhere.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(loaded);
        return sized;
    }
    if (type != IMAGE_ICON) return nullptr;
    Icon icon;
    // Decoding comes before the table is locked, so the finder runs without that lock. It happens
    // even for a shared icon already made, as the size in the key may come from the picture.
    if (!FindIcon(instance, name, icon)) return nullptr;
    const int width = cx ? cx : (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon.width;
    const int height = cy ? cy : (flags & LR_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon.height;
    if (width > kMaxIconSide || height > kMaxIconSide) return nullptr;
    // The key holds the final size, so a default size and the same size given explicitly find one
    // shared icon.
    const SharedKey key{instance, NameKey(name), width, height};
    auto lock = LockTable();
    // The search and the insertion below happen under one lock, so two threads loading the same
    // icon end up with one handle.
    if (flags & LR_SHARED) {
        auto it = SharedIcons().find(key);
        if (it != SharedIcons().end()) return it->second;
    }
    Icon sized = ScaledIcon(icon, width, height);
    sized.shared = (flags & LR_SHARED) != 0;
    auto handle = static_cast<HICON>(AddObject(std::move(sized)));
    if (flags & LR_SHARED) SharedIcons().emplace(key, handle);
    return handle;
}
