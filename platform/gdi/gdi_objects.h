// The handle table behind the drawing calls and the objects it holds. Only
// the sources of this folder include it.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/gdi/gdi.h"

namespace plat::gdi {

// A region in y-x banded form: rectangles sorted by top then left, each band
// (rectangles of equal top and bottom) holding disjoint, non-touching runs,
// and two adjacent bands never holding the same runs.
struct Region {
    std::vector<RECT> rects;

    bool Empty() const { return rects.empty(); }
    RECT Box() const;
    int Kind() const;
    static Region FromRect(int left, int top, int right, int bottom);
};

Region Combine(const Region& a, const Region& b, int mode);
// Combine into `dest` (which may be `a` or `b`), reusing its storage.
void CombineInto(Region& dest, const Region& a, const Region& b, int mode);
// Adds a rectangle lying below the region or right of the runs of its last
// band, keeping the banded form; false (region unchanged) for any other rectangle.
bool AppendInScanOrder(Region& a, const RECT& b);
// Corners are quarter ellipses of the given width and height; the full size
// gives an ellipse. Only rows firstRow to endRow (exclusive) are built.
Region RoundRectRegion(int left, int top, int right, int bottom, int width, int height, LONG firstRow = -(1 << 28),
                       LONG endRow = 1 << 28);
// Pixels whose centres lie inside the polygon, rows firstRow to endRow
// (exclusive) only; the points must be valid.
Region PolygonRegion(const POINT* points, int count, int fillMode, LONG firstRow = -(1 << 28),
                     LONG endRow = 1 << 28);
// Closed figures in pixel coordinates (a pixel's centre is at +0.5), filled
// together: the pixels whose centres lie inside, rows firstRow to endRow
// (exclusive) only.
struct PointF {
    double x;
    double y;
};
using Figure = std::vector<PointF>;
Region FiguresRegion(const std::vector<Figure>& figures, int fillMode, LONG firstRow = -(1 << 28),
                     LONG endRow = 1 << 28);
// A point list the shape calls take: at least `minimum` points, a sane count,
// and coordinates small enough that the scan conversion cannot overflow.
inline bool ValidPolygon(const POINT* points, int count, int minimum) {
    if (points == nullptr || count < minimum || count > 100000) return false;
    for (int i = 0; i < count; ++i)
        if (points[i].x < -(1 << 27) || points[i].x > (1 << 27) || points[i].y < -(1 << 27) || points[i].y > (1 << 27))
            return false;
    return true;
}
// Pixels of a bitmap are read and written as 32-bit BGRX values whatever
// the storage: palette colours (4 and 8 bits), 16-bit fields, 24-bit BGR.
// Monochrome (1-bit) bitmaps hold the values 0 and 1.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bpp = 32;       // 32, or 1, 4, 8, 16, 24 for DIB sections (and 1 for masks)
    int stride = 0;     // bytes per row in `bits`
    bool topDown = true;
    bool dibSection = false;
    std::vector<uint8_t> store;
    HDC selectedIn = nullptr;
    std::vector<uint32_t> palette;                  // BGRX colours of 1-, 4- and 8-bit pixels
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};   // red, green and blue of 16-bit pixels

    bool Colour() const { return bpp != 1; }

    uint8_t* Row(int y) {
        const int row = topDown ? y : height - 1 - y;
        return store.data() + static_cast<size_t>(row) * static_cast<size_t>(stride);
    }
    uint32_t Get(int x, int y);        // 32-bit BGRX, or 0 / 1 for monochrome
    void Put(int x, int y, uint32_t v);
};

struct Brush {
    bool hollow = false;
    COLORREF color = 0;
    // A pattern brush's own copy of its bitmap, tiled from the brush origin.
    std::shared_ptr<Bitmap> pattern;
    int hatch = -1;  // HS_ style of a hatch brush
};

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    int endCap = PS_ENDCAP_ROUND;  // of pens wider than a pixel
    int join = PS_JOIN_ROUND;
};

// A logical palette; on the 32-bit surfaces it only holds its entries.
struct Palette {
    std::vector<PALETTEENTRY> entries;
};

struct FontFace;  // the resolved, sized face; text.cpp owns it

struct Font {
    LOGFONT logFont{};
    std::shared_ptr<FontFace> face;
};

// A path being recorded between BeginPath and EndPath, then kept until
// PathToRegion, FillPath or StrokePath takes it: figures in pixel
// coordinates, each open or closed.
struct PathFigure {
    std::vector<POINT> points;
    bool closed = false;
};
struct Path {
    bool recording = true;      // between BeginPath and EndPath
    bool broken = false;        // a call failed while recording: EndPath fails
    size_t points = 0;
    std::vector<PathFigure> figures;
    bool figureOpen = false;    // the last figure takes LineTo
};
// More points than this make the path fail.
inline constexpr size_t kMaxPathPoints = 100000;

// What SaveDC keeps of a context: its selected objects, clip, colours and
// modes. The path is not part of it.
struct DcState {
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    bool hasClip = false;
    Region clip;
    COLORREF bkColor = 0;
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mixMode = R2_COPYPEN;
    UINT textAlign = 0;
    POINT brushOrg{0, 0};
    POINT pos{0, 0};
};

struct Dc {
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    bool hasClip = false;
    Region clip;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = 0;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mixMode = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT brushOrg{0, 0};
    POINT pos{0, 0};
    bool screen = false;
    bool information = false;  // CreateIC: answers questions, holds no bitmap
    bool window = false;       // a window's (GetDC): asked about the device, it answers for the screen
    std::shared_ptr<Path> path;
    // SaveDC's stack, oldest first: level n is saved[n - 1]. The objects a
    // saved state holds stay in use (a bitmap stays selected in this context).
    std::vector<DcState> saved;
};

// True when one of the context's saved states holds the object.
bool HeldBySavedState(const Dc& dc, const void* object);

// While the context records a path, the line and shape calls add to it
// instead of drawing: these answer whether they did (with `ok` the call's
// answer).
bool PathTakesMoveTo(Dc* dc, POINT to);
bool PathTakesLines(Dc* dc, const POINT* points, int count, bool fromCurrent, bool closed, BOOL* ok);

// An icon's pictures, top-down, one value per pixel.
struct Icon {
    int width = 0;
    int height = 0;
    DWORD hotX = 0;
    DWORD hotY = 0;
    bool isIcon = true;
    bool monochrome = false;        // made from a double-height mask alone
    bool alpha = false;             // the colour picture carries alpha
    bool shared = false;            // handed out by LoadIcon: DestroyIcon leaves it
    std::vector<uint8_t> andMask;   // 1: the screen shows through
    std::vector<uint32_t> colour;   // XORed onto the masked screen (BGRX, or BGRA with `alpha`)
};

// An image list: pictures of one size, each an icon-like pair of colour and
// mask (1: the screen shows through), top-down.
struct ImageList {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    int grow = 1;
    COLORREF background = CLR_NONE;
    std::vector<Icon> images;
};

using Object = std::variant<Bitmap, Brush, Pen, Region, Dc, Font, Palette, Icon, ImageList>;

// One lock guards the whole table; every call takes it once.
std::unique_lock<std::mutex> LockTable();
void* AddObject(Object object);
Object* FindObject(const void* handle);
void RemoveObject(const void* handle);
// Erases an object of the table (the lock held). Its table entry and its
// storage (a bitmap's pixels, a region's rectangles) are kept for the next
// objects made, so drawing that makes and deletes the same objects again and
// again, as every redraw does, stops allocating once it has run once.
void EraseObject(uintptr_t handle);
// Zeroed pixel storage of `bytes` bytes, from a deleted bitmap's when one of a
// fitting size is kept (any thread, with or without the table's lock).
std::vector<uint8_t> TakePixelStore(size_t bytes);
void KeepPixelStore(std::vector<uint8_t> store);
// Empty rectangle storage for a region, from a deleted region's (the lock held).
std::vector<RECT> TakeRectStore();
template <class T>
T* Find(const void* handle) {
    Object* o = FindObject(handle);
    return o != nullptr ? std::get_if<T>(o) : nullptr;
}
inline Dc* FindDc(HDC hdc) { return Find<Dc>(hdc); }
// Converts `rows` rows of a DIB into a top-down 32-bit bitmap; false for a
// header or format not drawn from.
bool DecodeDib(const BITMAPINFO* info, const void* bits, int rows, Bitmap& out);
// The same for a packed DIB (header, colours or masks, rows) of `size` bytes,
// checked against its size.
bool DecodePackedDib(const uint8_t* dib, size_t size, Bitmap& out);
// The bitmap a context draws into, or null when it has none.
Bitmap* Surface(Dc* dc);
bool IsStock(const void* handle);

// 0x00BBGGRR to the pixel value 0x00RRGGBB and back.
inline uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ToColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// A mask bitmap's pixel as 0 or 1: colour masks count white as 1.
uint8_t MaskBit(Bitmap& mask, int x, int y);
// Straight (not premultiplied) alpha of `s` over `d`, alpha included.
uint32_t BlendStraight(uint32_t s, uint32_t d);

// A short list of rectangles kept in place: a drawing call's visible parts
// are one rectangle without a clip and a few with most clips, so a call makes
// no allocation unless a clip has more parts than the list holds in place.
class RectList {
public:
    static constexpr size_t kInPlace = 8;

    RectList() = default;
    RectList(const RectList& other) { *this = other; }
    RectList& operator=(const RectList& other) {
        if (this == &other) return *this;
        spilled_ = other.spilled_;
        size_ = other.size_;
        if (spilled_) {
            heap_ = other.heap_;
        } else {
            heap_.clear();
            std::copy(other.inPlace_, other.inPlace_ + size_, inPlace_);
        }
        return *this;
    }

    void push_back(const RECT& r) {
        if (!spilled_ && size_ < kInPlace) {
            inPlace_[size_++] = r;
            return;
        }
        if (!spilled_) {
            heap_.assign(inPlace_, inPlace_ + size_);
            spilled_ = true;
        }
        heap_.push_back(r);
        ++size_;
    }
    const RECT* begin() const { return spilled_ ? heap_.data() : inPlace_; }
    const RECT* end() const { return begin() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const RECT& front() const { return *begin(); }
    const RECT& operator[](size_t i) const { return begin()[i]; }

private:
    RECT inPlace_[kInPlace]{};
    std::vector<RECT> heap_;
    size_t size_ = 0;
    bool spilled_ = false;
};

// The rectangles of `area` a context may draw in: the surface bounds, cut by
// the clip region.
RectList VisibleRects(Dc* dc, Bitmap* surface, RECT area);

}  // namespace plat::gdi
