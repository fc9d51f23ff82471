// Image lists: pictures of one size with their masks, added from bitmaps and
// drawn by index, transparent, onto a background or mixed with a colour.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/gdi/gdi_objects.h"

namespace plat::gdi {
namespace {

// With this bound on both sides, width times height stays below 2^25, so the size sums further
// down cannot overflow.
constexpr int kMaxImageSide = 4096;
// A list never asks for more than this much picture memory at once.
constexpr uint64_t kMaxImageListBytes = 256ull << 20;

bool Masked(const ImageList& list) { return (list.flags & ILC_MASK) != 0; }
// The mask 0xFE drops the ILC_MASK bit and compares the depth bits as a whole: ILC_COLOR32 |
// ILC_MASK is 0x21, which gives 0x20 and matches.
bool Colour32(const ImageList& list) { return (list.flags & 0xFEu) == ILC_COLOR32; }

// Five bytes a pixel: four of colour and one of mask. A 16 x 16 picture costs 1280 bytes; of the
// largest size, 4096 x 4096, three pictures fit (251,658,240 bytes) and a fourth is refused.
// Callers ask before they reserve or append, so a refusal leaves the list as it was.
bool RoomFor(const ImageList& list, size_t more) {
    const uint64_t pixels = static_cast<uint64_t>(list.width) * static_cast<uint64_t>(list.height);
    return (static_cast<uint64_t>(list.images.size()) + more) * pixels * 5 <= kMaxImageListBytes;
}

// Grows the list's room by its grow step, as the list promises.
void Reserve(ImageList& list, size_t more) {
    // With 4 pictures in a room of 4 and a grow step of 10, adding one needs 5 and reserves 14.
    // Reserving may move the pictures, so a reference to one does not survive this call.
    const size_t needed = list.images.size() + more;
    if (needed <= list.images.capacity()) return;
    const size_t step = static_cast<size_t>(std::max(list.grow, 1));
    list.images.reserve(std::max(needed, list.images.capacity() + step));
}

// Cuts `image` into pictures and appends them; `maskOf(x, y)` answers 1 where
// the screen shows through. -1 (list unchanged) when nothing fits.
template <class MaskOf>
int AppendPictures(ImageList& list, Bitmap& image, MaskOf maskOf, bool clearMasked) {
    // The checks come before the first change, which is what keeps a refused list untouched. The
    // caller holds the table lock, since list and image are used in place.
    if (image.height < list.height || image.width < list.width) return -1;
    // Pictures are cut from left to right out of the top rows. An image 70 wide in a list of width
    // 16 gives 4 pictures; the last 6 columns and the rows below the list's height are ignored.
    const size_t count = static_cast<size_t>(image.width / list.width);
    if (!RoomFor(list, count)) return -1;
    Reserve(list, count);
    const int first = static_cast<int>(list.images.size());
    const size_t pixels = static_cast<size_t>(list.width) * static_cast<size_t>(list.height);
    for (size_t n = 0; n < count; ++n) {
        Icon picture;
        picture.width = list.width;
        picture.height = list.height;
        picture.andMask.assign(pixels, 0);
        picture.colour.assign(pixels, 0);
        const int left = static_cast<int>(n) * list.width;
        size_t k = 0;
        for (int y = 0; y < list.height; ++y) {
            for (int x = 0; x < list.width; ++x, ++k) {
                uint32_t v = image.Get(left + x, y);
                if (image.bpp == 1) v = v ? 0xFFFFFFu : 0u;  // a monochrome picture: white and black
                const bool alpha = Colour32(list) && image.bpp == 32;
                // One pixel with a non-zero top byte is enough to make the whole picture an alpha
                // picture. It is tested before the mask is asked, so a masked pixel counts too.
                picture.alpha = picture.alpha || (alpha && (v >> 24) != 0);
                // A list made without ILC_MASK never asks for the mask, so its pictures are opaque
                // whatever mask or key colour was given. The coordinates passed are those of the
                // whole image, not of the single picture.
                const uint8_t masked = Masked(list) ? maskOf(left + x, y) : 0;
                picture.andMask[k] = masked;
                picture.colour[k] = masked && clearMasked ? 0u : alpha ? v : (v & 0xFFFFFFu);
            }
        }
        // Pictures without alpha anywhere are opaque colours.
        if (!picture.alpha)
            for (uint32_t& c : picture.colour) c &= 0xFFFFFFu;
        list.images.push_back(std::move(picture));
    }
    // The index of the first new picture; the others follow it without a gap.
    return first;
}

// Averages the three colour channels one by one, halves rounded up: 255 with 0 gives 128, 10 with
// 13 gives 12. The top byte is taken from `a` alone.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu) + 1u) >> 1) << shift;
    return out | (a & 0xFF000000u);
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

// `initial` only reserves room: the new list still counts zero pictures. A bad size, a negative
// count or too large a reservation answers null before anything enters the object table.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide || initial < 0 || grow < 0) return nullptr;
    ImageList list;
    list.width = cx;
    list.height = cy;
    list.flags = flags;
    list.grow = std::max(grow, 1);
    if (!RoomFor(list, static_cast<size_t>(initial))) return nullptr;
    list.images.reserve(static_cast<size_t>(initial));
    auto lock = LockTable();
    return static_cast<HIMAGELIST>(AddObject(std::move(list)));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    auto lock = LockTable();
    // The lookup is by type as well as by handle, so a bitmap's or a brush's handle is refused
    // here and stays alive.
    if (Find<ImageList>(list) == nullptr) return FALSE;
    RemoveObject(list);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    auto lock = LockTable();
    const ImageList* l = Find<ImageList>(list);
    return l != nullptr ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto lock = LockTable();
    const ImageList* l = Find<ImageList>(list);
    if (l == nullptr || cx == nullptr || cy == nullptr) return FALSE;
    *cx = l->width;
    *cy = l->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    auto lock = LockTable();
    ImageList* l = Find<ImageList>(list);
    Bitmap* picture = Find<Bitmap>(image);
    Bitmap* maskBitmap = mask != nullptr ? Find<Bitmap>(mask) : nullptr;
    // A null mask means no mask, but a mask handle that finds no bitmap is an error; the two cases
    // are kept apart here.
    if (l == nullptr || picture == nullptr || (mask != nullptr && maskBitmap == nullptr)) return -1;
    if (maskBitmap != nullptr && (maskBitmap->width != picture->width || maskBitmap->height != picture->height))
        return -1;
    // Without a mask bitmap each pixel answers 0, opaque, even in a list that keeps masks.
    if (maskBitmap == nullptr) return AppendPictures(*l, *picture, [](int, int) -> uint8_t { return 0; }, false);
    // The last argument leaves the colours under the mask as they were; ImageList_AddMasked passes
    // true and turns them black.
    return AppendPictures(*l, *picture, [&](int x, int y) { return MaskBit(*maskBitmap, x, y); }, false);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key) {
    auto lock = LockTable();
    ImageList* l = Find<ImageList>(list);
    Bitmap* picture = Find<Bitmap>(image);
    if (l == nullptr || picture == nullptr) return -1;
    // The key is brought into pixel form once, so the test for each pixel is a plain comparison of
    // 24 bits; the top byte of neither side counts.
    const uint32_t keyPixel = ToPixel(key & 0xFFFFFFu);
    return AppendPictures(
        *l, *picture,
        [&](int x, int y) -> uint8_t {
            uint32_t v = picture->Get(x, y);
            // The same widening as in AppendPictures. Without it a monochrome pixel would be
            // compared as 0 or 1, and a white key would match nothing.
            if (picture->bpp == 1) v = v ? 0xFFFFFFu : 0u;
            return (v & 0xFFFFFFu) == keyPixel ? 1 : 0;
        },
        true);
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    auto lock = LockTable();
    ImageList* l = Find<ImageList>(list);
    if (l == nullptr) return FALSE;
    // Index -1 empties the list but keeps the list itself and its reserved room.
    if (index == -1) {
        l->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    // The pictures behind the removed one move down by one, so indexes a caller kept for them must
    // be lowered too.
    l->images.erase(l->images.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
    auto lock = LockTable();
    ImageList* l = Find<ImageList>(list);
    if (l == nullptr) return CLR_NONE;
    // CLR_NONE is stored whole, as it means "no background". Other values lose their top byte, so
    // that no plain colour can be taken for it. The answer is the former background.
    return std::exchange(l->background, colour == CLR_NONE ? CLR_NONE : (colour & 0xFFFFFFu));
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    auto lock = LockTable();
    const ImageList* l = Find<ImageList>(list);
    return l != nullptr ? l->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
    // Zero sizes stand for the whole picture, and CLR_DEFAULT selects the list's own background
    // and the standard blend colour.
    return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// Works out once what background, transparency and mixing apply, then paints the visible
// rectangles row by row. The table lock is held throughout, because the picture and the surface
// are used through pointers into the table.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    auto lock = LockTable();
    const ImageList* l = Find<ImageList>(list);
    Dc* dc = FindDc(hdc);
    if (l == nullptr || dc == nullptr || index < 0 || index >= static_cast<int>(l->images.size()) || dx < 0 || dy < 0)
        return FALSE;
    Bitmap* surface = Surface(dc);
    if (surface == nullptr) return TRUE;  // nothing to draw into
    const Icon& picture = l->images[static_cast<size_t>(index)];
    // dx and dy can cut the picture off at the right and the bottom but not enlarge it: for a
    // picture 16 wide, dx 10 draws 10 columns and dx 40 draws 16.
    const int width = dx == 0 ? l->width : std::min(dx, l->width);
    const int height = dy == 0 ? l->height : std::min(dy, l->height);
    const COLORREF back = background == CLR_DEFAULT ? l->background : background;
    // A list without a background draws transparently even if the style does not ask for it.
    const bool transparent = (style & ILD_TRANSPARENT) != 0 || back == CLR_NONE;
    const uint32_t backPixel = transparent ? 0u : ToPixel(back & 0xFFFFFFu);
    // Both blend styles mix half and half through Mix; a foreground of CLR_NONE switches the
    // mixing off.
    const bool mix = (style & (ILD_BLEND25 | ILD_BLEND50)) != 0 && foreground != CLR_NONE;
    const uint32_t mixPixel = ToPixel((foreground == CLR_DEFAULT ? kImageListBlendColour : foreground) & 0xFFFFFFu);
    // Opaque pictures onto 32-bit surfaces: straight through the rows.
    const bool direct = surface->bpp == 32 && !picture.alpha && !mix;
    // The rectangles lie inside both the surface and the drawn area, so the loops index without
    // further checks. Drawn at x = -5, a row starts at r.left = 0 and reads picture column 5.
    for (const RECT& r : VisibleRects(dc, surface, RECT{x, y, x + width, y + height})) {
        for (int py = r.top; py < r.bottom; ++py) {
            // The row offset uses the list's full width even when dx draws fewer columns, because
            // the pictures are stored at full width.
            const size_t row = static_cast<size_t>(py - y) * static_cast<size_t>(l->width);
            if (direct) {
                const size_t first = row + static_cast<size_t>(r.left - x);
                const uint32_t* colour = picture.colour.data() + first;
                const uint8_t* masked = picture.andMask.data() + first;
                uint32_t* d = reinterpret_cast<uint32_t*>(surface->Row(py)) + r.left;
                const int n = r.right - r.left;
                if (transparent) {
                    for (int i = 0; i < n; ++i)
                        if (masked[i] == 0) d[i] = colour[i];
                } else {
                    for (int i = 0; i < n; ++i) d[i] = masked[i] != 0 ? backPixel : colour[i];
                }
                continue;
            }
            for (int px = r.left; px < r.right; ++px) {
                const size_t k = row + static_cast<size_t>(px - x);
                uint32_t out;
                if (picture.andMask[k] != 0) {
                    if (transparent) continue;
                    out = backPixel;
                } else {
                    out = picture.colour[k];
                    // Alpha is blended with what will lie behind the picture: the surface's
                    // present pixel when transparent, the background colour otherwise. Mixing
                    // comes after it, so the mix colour acts on the finished pixel.
                    if (picture.alpha) out = BlendStraight(out, transparent ? surface->Get(px, py) : backPixel);
                    if (mix) out = Mix(out, mixPixel);
                }
                // Put looks at the lowest bit alone on a monochrome surface, so the colour is
                // first reduced to white or not white. Passed as it is, pure blue (0x0000FF) would
                // come out white.
                surface->Put(px, py, surface->bpp == 1 ? ((out & 0xFFFFFFu) == 0xFFFFFFu ? 1u : 0u) : out);
            }
        }
    }
    return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
    auto lock = LockTable();
    const ImageList* l = Find<ImageList>(list);
    if (l == nullptr || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
    // A full copy: the hot spot and the blackened pixels below do not reach the list, and the icon
    // outlives the list it came from.
    Icon icon = l->images[static_cast<size_t>(index)];
    icon.hotX = static_cast<DWORD>(icon.width / 2);
    icon.hotY = static_cast<DWORD>(icon.height / 2);
    // An icon shows the screen where its mask is set and its colour is black.
    for (size_t k = 0; k < icon.colour.size(); ++k)
        if (icon.andMask[k] != 0 && !icon.alpha) icon.colour[k] = 0;
    return static_cast<HICON>(AddObject(std::move(icon)));
}
