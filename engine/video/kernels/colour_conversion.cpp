#include "engine/video/kernels/colour_conversion.h"

#include <cstring>
#include <vector>

#include "core/memory/processor_features.h"
#include "engine/video/kernels/colour_conversion_vector.h"

namespace vidcraft::video::kernels {
namespace {

bool EvenPositive(int n) { return n > 0 && n % 2 == 0; }

// The output row's chroma: its own chroma row for the first and last two
// rows, else a blend of the nearer and the farther chroma row.
const uint8_t* ChromaForRow(const uint8_t* plane, ptrdiff_t chromaRowLength, int row, int height, ChromaRows rows,
                            int pairs, uint8_t* scratch) {
    const uint8_t* nearer = plane + (row / 2) * chromaRowLength;
    if (rows == ChromaRows::Repeat || row < 2 || row >= height - 2) return nearer;
    const uint8_t* farther = nearer + (row % 2 == 0 ? -chromaRowLength : chromaRowLength);
    vector::BlendChromaRow(nearer, farther, scratch, static_cast<size_t>(pairs), rows == ChromaRows::Weighted);
    return scratch;
}

uint8_t Clip(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

}  // namespace

int ConvertYUY2ToYV12(const uint8_t* source, int rowBytes, ptrdiff_t sourceRowLength, uint8_t* luma, uint8_t* u,
                      uint8_t* v, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength, int height) {
    return ConvertYUY2ToYV12(source, rowBytes, sourceRowLength, luma, u, v, lumaRowLength, chromaRowLength, height,
                             ChosenVariant(true));
}

int ConvertYUY2ToYV12(const uint8_t* source, int rowBytes, ptrdiff_t sourceRowLength, uint8_t* luma, uint8_t* u,
                      uint8_t* v, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength, int height,
                      KernelVariant variant) {
    // A row holds whole pixel pairs of four bytes each.
    if (!source || !luma || !u || !v || rowBytes <= 0 || rowBytes % 4 != 0 || !EvenPositive(height) ||
        sourceRowLength < rowBytes || lumaRowLength < rowBytes / 2 || chromaRowLength < rowBytes / 4)
        return kConversionBadArguments;
    const int pairs = rowBytes / 4;
    for (int row = 0; row < height; row += 2) {
        const uint8_t* top = source + row * sourceRowLength;
        const uint8_t* bottom = top + sourceRowLength;
        uint8_t* lumaTop = luma + row * lumaRowLength;
        uint8_t* uRow = u + (row / 2) * chromaRowLength;
        uint8_t* vRow = v + (row / 2) * chromaRowLength;
        if (variant == KernelVariant::Vector) {
            vector::Yuy2RowPairToPlanar(top, bottom, lumaTop, lumaTop + lumaRowLength, uRow, vRow,
                                        static_cast<size_t>(pairs));
            continue;
        }
        for (int i = 0; i < pairs; ++i) {
            const uint8_t* a = top + 4 * i;
            const uint8_t* b = bottom + 4 * i;
            lumaTop[2 * i] = a[0];
            lumaTop[2 * i + 1] = a[2];
            lumaTop[lumaRowLength + 2 * i] = b[0];
            lumaTop[lumaRowLength + 2 * i + 1] = b[2];
            uRow[i] = static_cast<uint8_t>((a[1] + b[1]) >> 1);
            vRow[i] = static_cast<uint8_t>((a[3] + b[3]) >> 1);
        }
    }
    return 0;
}

int ConvertYV12ToYUY2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* destination, int width,
                      int height, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength,
                      ptrdiff_t destinationRowLength) {
    ChromaRows rows = ChromaRows::Repeat;
    if (ChosenVariant(true) == KernelVariant::Vector)
        rows = ChromaRows::Averaged;
    else if (ChosenVariant(false) == KernelVariant::Vector)
        rows = ChromaRows::Weighted;
    return ConvertYV12ToYUY2(luma, u, v, destination, width, height, lumaRowLength, chromaRowLength,
                             destinationRowLength, rows);
}

int ConvertYV12ToYUY2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* destination, int width,
                      int height, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength,
                      ptrdiff_t destinationRowLength, ChromaRows rows) {
    if (!luma || !u || !v || !destination || !EvenPositive(width) || !EvenPositive(height) ||
        lumaRowLength < width || chromaRowLength < width / 2 || destinationRowLength < 2 * width)
        return kConversionBadArguments;
    const int pairs = width / 2;
    std::vector<uint8_t> scratch(rows == ChromaRows::Repeat ? 0 : 2 * static_cast<size_t>(pairs));
    for (int row = 0; row < height; ++row) {
        const uint8_t* uRow = ChromaForRow(u, chromaRowLength, row, height, rows, pairs, scratch.data());
        const uint8_t* vRow = ChromaForRow(v, chromaRowLength, row, height, rows, pairs, scratch.data() + pairs);
        vector::PlanarRowToYuy2(luma + row * lumaRowLength, uRow, vRow, destination + row * destinationRowLength,
                                static_cast<size_t>(pairs));
    }
    return 0;
}

int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, bool /*needsSse*/) {
    if (!destination || !source || !EvenPositive(width) || !EvenPositive(height) ||
        destinationRowLength < 2 * width || sourceRowLength < 3 * width)
        return kConversionBadArguments;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = source + (height - 1 - row) * sourceRowLength;
        uint8_t* out = destination + row * destinationRowLength;
        for (int x = 0; x < width; x += 2, in += 6, out += 4) {
            const int y0 = (6416 * in[0] + 33039 * in[1] + 16829 * in[2] + 0x108000) >> 16;
            const int y1 = (6416 * in[3] + 33039 * in[4] + 16829 * in[5] + 0x108000) >> 16;
            // The pair's full-range luma sum in units of 1/32768.
            const int sum = (y0 + y1) * 38155 - 1220960;
            const int tu = (((in[0] + in[3]) << 15) - sum) >> 10;
            const int tv = (((in[2] + in[5]) << 15) - sum) >> 10;
            out[0] = static_cast<uint8_t>(y0);
            out[1] = Clip((tu * 507 + 0x808000) >> 16);
            out[2] = static_cast<uint8_t>(y1);
            out[3] = Clip((tv * 642 + 0x808000) >> 16);
        }
    }
    return 0;
}

}  // namespace vidcraft::video::kernels
