/*
 * Builds window regions by scanning pixels and keeping those that differ from a key colour. Scan
 * asks a pixel function for each point and passes the runs it finds to a collector, which unites
 * them with the target region in one step. The image and device-context builders differ only in
 * their pixel source. The skin builder draws the picture into a layer first, then uses one of
 * those two on the whole rectangle or on its border strips.
 */
#include "gui/windows/skin_regions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"

namespace {

// A COLORREF holds red at shift 0, green at 8 and blue at 16.
int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Collects the runs, then hands them to the region in one step.
class RunCollector {
public:
    void Add(LONG left, LONG top, LONG right, LONG bottom) { rects_.push_back(RECT{left, top, right, bottom}); }

    // Unites the runs with the region's handle (made when missing).
    void MergeInto(CRgn& region) const {
        HRGN runs = nullptr;
        if (!rects_.empty()) {
            // ExtCreateRegion takes one block, the header followed directly by the rectangles. A
            // single call for all runs avoids uniting them one at a time.
            std::vector<char> block(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
            auto* data = reinterpret_cast<RGNDATA*>(block.data());
            data->rdh.dwSize = sizeof(RGNDATAHEADER);
            data->rdh.iType = RDH_RECTANGLES;
            data->rdh.nCount = static_cast<DWORD>(rects_.size());
            data->rdh.nRgnSize = static_cast<DWORD>(rects_.size() * sizeof(RECT));
            // Starts from a real run; a zero rectangle would stretch the bounds to the origin.
            RECT bound = rects_.front();
            for (const RECT& r : rects_) {
                bound.left = std::min(bound.left, r.left);
                bound.top = std::min(bound.top, r.top);
                bound.right = std::max(bound.right, r.right);
                bound.bottom = std::max(bound.bottom, r.bottom);
            }
            data->rdh.rcBound = bound;
            std::memcpy(data->Buffer, rects_.data(), rects_.size() * sizeof(RECT));
            runs = ::ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()), data);
        }
        // The region takes over the new handle here, so it must not be deleted. Without any runs
        // it gets an empty region, so that it holds a handle either way.
        if (region.m_hObject == nullptr) {
            region.Attach(runs != nullptr ? runs : ::CreateRectRgn(0, 0, 0, 0));
            return;
        }
        // CombineRgn copies the shape, which leaves the temporary handle to be deleted here.
        if (runs != nullptr) {
            ::CombineRgn(region, region, runs, RGN_OR);
            ::DeleteObject(runs);
        }
    }

private:
    std::vector<RECT> rects_;
};

using PixelAt = std::function<COLORREF(LONG x, LONG y)>;

void Scan(const RECT& rect, bool byRows, COLORREF key, COLORREF tolerance, const PixelAt& pixel,
          RunCollector& runs) {
    if (byRows) {
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            LONG x = rect.left;
            while (x < rect.right) {
                while (x < rect.right && IsKeyColour(pixel(x, y), key, tolerance)) ++x;
                // For a row key, key, A, B, key starting at 0, x stops at 2, the run reaches 4 and
                // Add gets (2, y, 4, y + 1). The next pass skips the last key pixel and finds
                // start equal to x, so nothing is added.
                const LONG start = x;
                while (x < rect.right && !IsKeyColour(pixel(x, y), key, tolerance)) ++x;
                if (x > start) runs.Add(start, y, x, y + 1);
            }
        }
        return;
    }
    for (LONG x = rect.left; x < rect.right; ++x) {
        LONG y = rect.top;
        while (y < rect.bottom) {
            while (y < rect.bottom && IsKeyColour(pixel(x, y), key, tolerance)) ++y;
            const LONG start = y;
            while (y < rect.bottom && !IsKeyColour(pixel(x, y), key, tolerance)) ++y;
            if (y > start) runs.Add(x, start, x + 1, y);
        }
    }
}

// The image's pixel at (x, y) from the top: 24- and 32-bit rows are read
// directly, other depths through the image's own pixel query.
PixelAt ImagePixels(const CQZ_DIBBase& image) {
    const int bits = image.GetBitCount();
    const int32_t height = image.GetHeight();
    const int32_t rows = height < 0 ? -height : height;
    const int64_t stride = image.GetStride();
    const uint8_t* base = image.GetBits();
    if ((bits == 24 || bits == 32) && image.GetHeader()->bmiHeader.biCompression == BI_RGB) {
        const int step = bits / 8;
        return [=](LONG x, LONG y) {
            // A positive height means the rows are stored bottom-up: with 10 rows, y = 0 reads row
            // 9.
            const int64_t row = height > 0 ? rows - 1 - y : y;
            const uint8_t* p = base + row * stride + static_cast<int64_t>(x) * step;
            // The bytes lie in blue, green, red order and are swapped into COLORREF order.
            return static_cast<COLORREF>(p[2] | (p[1] << 8) | (p[0] << 16));
        };
    }
    // Holds a reference, and the direct reader above holds a raw pointer, so the image must
    // outlive the returned function.
    return [&image](LONG x, LONG y) { return image.GetPixel(POINT{x, y}); };
}

}  // namespace

bool IsKeyColour(COLORREF pixel, COLORREF key, COLORREF tolerance) {
    for (int shift : {0, 8, 16}) {
        // The limit is inclusive: with key channel 255 and tolerance 20, 235 still counts as key
        // and 234 does not. One channel outside its limit is enough to reject the pixel.
        if (std::abs(Channel(pixel, shift) - Channel(key, shift)) > Channel(tolerance, shift)) return false;
    }
    return true;
}

bool BuildRegionFromImage(CRgn* region, const CQZ_DIBBase* image, const RECT& rect, COLORREF key,
                          COLORREF tolerance, bool byRows) {
    if (region == nullptr || image == nullptr || !image->IsUsable()) return false;
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight() < 0 ? -image->GetHeight() : image->GetHeight();
    // The direct pixel reader has no bounds check of its own, so the rectangle has to be refused
    // here.
    if (rect.left < 0 || rect.top < 0 || rect.right > width || rect.bottom > height) {
        if (region->m_hObject == nullptr) region->Attach(::CreateRectRgn(0, 0, 0, 0));
        return false;
    }
    RunCollector runs;
    Scan(rect, byRows, key, tolerance, ImagePixels(*image), runs);
    runs.MergeInto(*region);
    return true;
}

bool BuildRegionFromDC(CRgn* region, HDC dc, const RECT& rect, COLORREF key, COLORREF tolerance, bool byRows) {
    if (region == nullptr || dc == nullptr) return false;
    RunCollector runs;
    Scan(rect, byRows, key, tolerance, [dc](LONG x, LONG y) { return ::GetPixel(dc, x, y); }, runs);
    runs.MergeInto(*region);
    return true;
}

bool BuildSkinWindowRegion(CRgn* region, const RECT& rect, const RECT& borders, const CQZ_DIBBase* image,
                           const QZBitmapPlacement& placement, COLORREF key, COLORREF tolerance) {
    if (region == nullptr || image == nullptr) return false;
    // The scans add to whatever the region already holds, so the old shape goes first. A false
    // return after this point leaves the region without a handle.
    region->DeleteObject();
    CQZDCLayer layer(::GetScreenDC(), rect, false);
    if (!layer.IsValid()) return false;
    const bool hasBorders = borders.left != 0 || borders.top != 0 || borders.right != 0 || borders.bottom != 0;
    // For a rectangle (0, 0, 200, 100) with borders 5, 20, 5, 5 this is (5, 20, 195, 95).
    const RECT inner{rect.left + borders.left, rect.top + borders.top, rect.right - borders.right,
                     rect.bottom - borders.bottom};
    // The middle joins the region whole and is not scanned, so it need not be drawn.
    if (hasBorders) ::ExcludeClipRect(layer.GetDC(), inner.left, inner.top, inner.right, inner.bottom);
    CDC dc;
    dc.AttachTemporary(layer.GetDC());
    DrawPlaced(*image, &dc, rect, placement);
    dc.AttachTemporary(nullptr);

    // The layer's pixels: a copy of its bitmap when it is 32-bit, else the context itself.
    CQZ_DIB copy;
    const bool deep = ::GetDeviceCaps(layer.GetDC(), BITSPIXEL) == 32;
    if (deep) {
        if (layer.GetBitmap() == nullptr) return false;
        // Sized by right and bottom instead of width and height, so the parts scanned below can
        // keep the coordinates of rect.
        if (!copy.CreateFromParams(rect.right, rect.bottom, 32, 0)) return false;
        if (::GetDIBits(layer.GetDC(), layer.GetBitmap(), 0, static_cast<UINT>(rect.bottom), copy.GetBits(),
                        copy.GetHeader(), DIB_RGB_COLORS) == 0) {
            return false;
        }
    }
    auto scan = [&](const RECT& part, bool byRows) {
        return deep ? BuildRegionFromImage(region, &copy, part, key, tolerance, byRows)
                    : BuildRegionFromDC(region, layer.GetDC(), part, key, tolerance, byRows);
    };
    if (!hasBorders) {
        scan(rect, true);
        return true;
    }
    // Attaching relies on the region having been emptied at the start; the strips are then united
    // with this rectangle.
    region->Attach(::CreateRectRgnIndirect(&inner));
    // Scanning the sides by columns keeps the rectangles few: a solid strip 5 wide and 100 high
    // gives 5 runs instead of 100. Corners are covered by two strips, which does no harm in a
    // union.
    if (borders.left != 0) scan(RECT{rect.left, rect.top, rect.left + borders.left, rect.bottom}, false);
    if (borders.top != 0) scan(RECT{rect.left, rect.top, rect.right, rect.top + borders.top}, true);
    if (borders.right != 0) scan(RECT{rect.right - borders.right, rect.top, rect.right, rect.bottom}, false);
    if (borders.bottom != 0) scan(RECT{rect.left, rect.bottom - borders.bottom, rect.right, rect.bottom}, true);
    return true;
}
