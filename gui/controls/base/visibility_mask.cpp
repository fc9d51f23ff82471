/*
 * Builds, resizes and queries a one-bit-per-pixel mask. Both builders empty the old mask, have
 * Allocate size a zeroed bit array, and set bits through Mark; IsVisible then reads them.
 * CreateMaskBitmap turns the finished bits into a GDI bitmap, which ResizeMask requires before it
 * will work. The object owns that bitmap, so a handle taken from GetMaskBitmap dies with the next
 * build, reset or successful resize.
 */
#include "gui/controls/base/visibility_mask.h"

#include <climits>
#include <new>
#include <utility>

#include "engine/video/bitmaps/qz_dib.h"

namespace {
int MaskRowBytes(int rowBits) { return rowBits / 8; }
int ColorChannel(COLORREF color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }
}  // namespace

CVisibilityMask::~CVisibilityMask() { ResetMask(); }

void CVisibilityMask::DeleteBitmap() {
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

void CVisibilityMask::ResetMask() {
    DeleteBitmap();
    // Clearing alone keeps the vector's capacity; shrink_to_fit asks for the memory back.
    bits_.clear();
    bits_.shrink_to_fit();
    rowBits_ = rows_ = width_ = height_ = 0;
}

bool CVisibilityMask::Allocate(int width, int height) {
    ResetMask();
    if (width <= 0 || height <= 0 || width > INT_MAX - 15) return false;
    // Rows are whole 16-bit words because CreateBitmap reads its bits that way. A width of 20
    // gives 35 / 16 * 16 = 32 bits, or 4 bytes a row; the limit above keeps width + 15 from
    // overflowing.
    const int rowBits = (width + 15) / 16 * 16;
    try {
        bits_.assign(static_cast<size_t>(MaskRowBytes(rowBits)) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only once the array exists, so after a failed allocation the sizes stay 0 and match the
    // empty bits.
    rowBits_ = rowBits;
    rows_ = height;
    width_ = width;
    height_ = height;
    return true;
}

// Sets one bit without a range check, so callers must stay inside the allocated width and height.
// For x = 10 it is byte 1 of the row and 0x80 >> 2 = 0x20.
void CVisibilityMask::Mark(int x, int y) {
    bits_[static_cast<size_t>(y) * static_cast<size_t>(MaskRowBytes(rowBits_)) + static_cast<size_t>(x / 8)] |=
        static_cast<uint8_t>(0x80u >> (x % 8));
}

bool CVisibilityMask::BuildFromImage(const CQZ_DIB* image, POINT key) {
    ResetMask();
    if (image == nullptr || image->GetBits() == nullptr) return false;
    const int width = image->GetWidth();
    const int height = image->GetHeight() < 0 ? -image->GetHeight() : image->GetHeight();
    if (!Allocate(width, height)) return false;
    const COLORREF keyColor = image->GetPixel(key);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = image->GetPixel(POINT{x, y});
            const int dr = ColorChannel(c, 0) - ColorChannel(keyColor, 0);
            const int dg = ColorChannel(c, 8) - ColorChannel(keyColor, 8);
            const int db = ColorChannel(c, 16) - ColorChannel(keyColor, 16);
            // Comparing squares avoids a root. Differences of 20, 20 and 14 sum to 996 and mark
            // the pixel; 20, 20 and 15 sum to 1025 and do not.
            if (dr * dr + dg * dg + db * db < 1024) Mark(x, y);
        }
    }
    return true;
}

bool CVisibilityMask::BuildFromBitmap(HBITMAP bitmap, bool topDown) {
    ResetMask();
    BITMAP info{};
    // GetObject returns the number of bytes it stored, so anything but the full structure means
    // the handle is not a usable bitmap.
    if (bitmap == nullptr || ::GetObject(bitmap, sizeof info, &info) != sizeof info) return false;
    const int width = info.bmWidth;
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (width <= 0 || height <= 0) return false;
    if (info.bmBitsPixel != 32) {
        // Only 32-bit pixels carry alpha: the whole picture counts.
        if (!Allocate(width, height)) return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) Mark(x, y);
        }
        return true;
    }
    const int64_t stride = static_cast<int64_t>(width) * 4;
    std::vector<uint8_t> copy;
    const uint8_t* rows = static_cast<const uint8_t*>(info.bmBits);
    if (rows == nullptr) {
        // A bitmap that is not a section hands its rows out top-down.
        copy.resize(static_cast<size_t>(stride) * static_cast<size_t>(height));
        if (::GetBitmapBits(bitmap, static_cast<LONG>(copy.size()), copy.data()) != static_cast<LONG>(copy.size())) {
            return false;
        }
        rows = copy.data();
        topDown = true;
    } else if (info.bmWidthBytes < stride) {
        return false;
    }
    // A section's rows are stepped by its own byte width, which may exceed width * 4; the copy is
    // packed.
    const int64_t rowStep = rows == copy.data() ? stride : info.bmWidthBytes;
    if (!Allocate(width, height)) return false;
    for (int y = 0; y < height; ++y) {
        // Mask rows run top-down, so a bottom-up section is read from its end: with 10 rows, mask
        // row 0 takes memory row 9.
        const uint8_t* row = rows + rowStep * (topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] != 0) Mark(x, y);
        }
    }
    return true;
}

bool CVisibilityMask::CreateMaskBitmap() {
    if (bitmap_ != nullptr) return true;
    if (bits_.empty()) return false;
    // The bitmap is rowBits_ wide, not width_, so it includes the padding columns, whose bits are
    // 0.
    bitmap_ = ::CreateBitmap(rowBits_, rows_, 1, 1, bits_.data());
    return bitmap_ != nullptr;
}

// Works into a separate array and replaces the members only after the new bitmap exists, so any
// failure leaves the old mask whole. It resamples the current bits, not the source picture: detail
// lost by shrinking does not return on growing.
void CVisibilityMask::ResizeMask(int width, int height) {
    if (bitmap_ == nullptr || width <= 0 || width > INT_MAX - 15 || height <= 0 || width_ <= 0 || height_ <= 0) return;
    const int newRowBits = (width + 15) / 16 * 16;
    std::vector<uint8_t> resized;
    try {
        resized.assign(static_cast<size_t>(MaskRowBytes(newRowBits)) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    const size_t oldRowBytes = static_cast<size_t>(MaskRowBytes(rowBits_));
    for (int y = 0; y < height; ++y) {
        // Going from 10 rows to 5, row 3 reads source row 10 * 3 / 5 = 6. The 64-bit product
        // cannot overflow.
        const int64_t sourceY = static_cast<int64_t>(height_) * y / height;
        for (int x = 0; x < width; ++x) {
            // Padding columns stay 0; the source column never passes the old width.
            int64_t sourceX = static_cast<int64_t>(x) * width_ / width;
            if (sourceX > width_ - 1) sourceX = width_ - 1;
            const uint8_t byte = bits_[static_cast<size_t>(sourceY) * oldRowBytes + static_cast<size_t>(sourceX / 8)];
            if ((byte & (0x80u >> (sourceX % 8))) != 0) {
                resized[static_cast<size_t>(y) * static_cast<size_t>(MaskRowBytes(newRowBits)) +
                        static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    HBITMAP remade = ::CreateBitmap(newRowBits, height, 1, 1, resized.data());
    if (remade == nullptr) return;
    DeleteBitmap();
    bitmap_ = remade;
    bits_ = std::move(resized);
    rowBits_ = newRowBits;
    rows_ = height;
    width_ = width;
    height_ = height;
}

// A negative coordinate converted to unsigned becomes huge and fails the range test. The test uses
// the real width, so padding columns never count.
bool CVisibilityMask::IsVisible(unsigned x, unsigned y) const {
    if (bits_.empty() || x >= static_cast<unsigned>(width_) || y >= static_cast<unsigned>(height_)) return false;
    return (bits_[static_cast<size_t>(y) * static_cast<size_t>(MaskRowBytes(rowBits_)) + x / 8] & (0x80u >> (x % 8))) != 0;
}
