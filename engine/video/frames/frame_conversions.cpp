/*
 * Rebuilds one field of a packed bitmap in place and turns YUY2 rows into 24-bit ones. Both field
 * routines address picture lines from the end of the buffer, as bottom-up bitmaps store them, and
 * write only lines of the dropped parity, so a kept line is still original whenever it is read.
 * The YUY2 routine does the row stepping and leaves the pixel arithmetic to the vector kernel.
 */
#include "engine/video/frames/frame_conversions.h"

#include <cstddef>
#include <cstring>

#include "engine/video/frames/dib_measures.h"
#include "engine/video/kernels/colour_conversion_vector.h"

void DoubleFieldLines(BitmapInfoHeader* bitmap, int field) {
    if (bitmap == nullptr || bitmap->biWidth < 1 || bitmap->biHeight < 1) return;
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 units, so 16 bytes.
    const int64_t rowBytes = ((int64_t{bitmap->biWidth} * bitmap->biBitCount + 31) / 32) * 4;
    const int32_t lines = bitmap->biHeight;
    uint8_t* bits = GetDibBits(bitmap);
    // Line i from the top is memory row lines - 1 - i.
    auto line = [&](int32_t i) { return bits + (lines - 1 - i) * rowBytes; };
    for (int32_t i = field == 0 ? 1 : 0; i < lines; i += 2) {
        const int32_t from = i + 1 < lines ? i + 1 : i - 1;
        if (from < 0) continue;  // a one-line picture keeps its line
        std::memcpy(line(i), line(from), static_cast<size_t>(rowBytes));
    }
}

void ConvertYUY2ToRGB24(uint8_t* dest, const uint8_t* source, int32_t pairs, int32_t rows, int64_t destStep,
                        int32_t sourcePadding) {
    if (dest == nullptr || source == nullptr || pairs <= 0 || rows <= 0) return;
    for (int32_t row = 0; row < rows; ++row) {
        uint8_t* d = dest + row * destStep;
        const uint8_t* s = source + int64_t{row} * (int64_t{pairs} * 4 + sourcePadding);
        vidcraft::video::kernels::vector::Yuy2RowToRgb24(s, d, static_cast<size_t>(pairs));
    }
}

namespace vidcraft::video::vfx {

void InterpolateField(const BitmapInfoHeader* h, uint8_t* bits, int mode) {
    if (h == nullptr || bits == nullptr || h->biWidth <= 0 || h->biHeight < 2 || h->biBitCount != 24) return;
    const int32_t height = h->biHeight;
    const size_t stride = static_cast<size_t>(DibRowBytes(h->biWidth, 24)), n = 3 * static_cast<size_t>(h->biWidth);
    // Memory row r is picture line height - 1 - r; mode 0 rebuilds the odd lines.
    const int32_t rebuiltParity = mode == 0 ? 1 : 0;
    for (int32_t r = 0; r < height; ++r) {
        if (((height - 1 - r) & 1) != rebuiltParity) continue;
        uint8_t* row = bits + static_cast<size_t>(r) * stride;
        // The outermost rows have a single neighbour, which the height check on entry guarantees.
        if (r == 0) {
            std::memcpy(row, row + stride, n);
        } else if (r == height - 1) {
            std::memcpy(row, row - stride, n);
        } else {
            const uint8_t* below = row - stride;
            const uint8_t* above = row + stride;
            // The sum is formed as int, so it cannot wrap at 255; the shift rounds down, 10 and 13
            // giving 11.
            for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>((above[i] + below[i]) >> 1);
        }
    }
}

}  // namespace vidcraft::video::vfx
