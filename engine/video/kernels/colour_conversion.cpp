/*
 * Converts whole pictures between packed YUY2 and planar 4:2:0, and from bottom-up RGB24 into
 * both. Each conversion has one overload that asks ChosenVariant which arithmetic to run and one
 * that is given the choice. The latter checks its arguments before the first write, then walks the
 * rows, turning row numbers into pointers. It hands each row or row pair to a vector kernel or
 * computes it in a plain loop. YV12 to YUY2 has no plain loop: there the choice only decides how
 * chroma rows are mixed. The coefficient tables are the only state kept between calls.
 */
#include "engine/video/kernels/colour_conversion.h"

#include <algorithm>

#include "core/memory/processor_features.h"
#include "engine/video/kernels/colour_conversion_vector.h"

namespace vidcraft::video::kernels {
namespace {

bool EvenPositive(int n) { return n > 0 && n % 2 == 0; }

// The output row's chroma: its own chroma row for the first and last two
// rows, else a blend of the nearer and the farther chroma row.
const uint8_t* ChromaForRow(const uint8_t* plane, ptrdiff_t chromaRowLength, int row, int height, ChromaRows rows,
                            int pairs, uint8_t* scratch) {
    // The result may point into the plane or into `scratch`, so it holds only until the next call
    // that is given the same scratch.
    const uint8_t* nearer = plane + (row / 2) * chromaRowLength;
    // These guards also keep `farther` inside the plane. Row 2 reaches back to chroma row 0, and
    // row height - 3 reaches forward to the last chroma row, height / 2 - 1. With a height of 2 or
    // 4 no row is blended.
    if (rows == ChromaRows::Repeat || row < 2 || row >= height - 2) return nearer;
    // An even row is the upper one of its pair and leans on the chroma row above, an odd row on
    // the one below: rows 4 and 5 both have row 2 as nearer, with rows 1 and 3 as farther.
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

// The two variants can differ by one in chroma, never in luma: source values 10 and 13 give 11 in
// the plain loop and 12 in the vector kernel.
int ConvertYUY2ToYV12(const uint8_t* source, int rowBytes, ptrdiff_t sourceRowLength, uint8_t* luma, uint8_t* u,
                      uint8_t* v, ptrdiff_t lumaRowLength, ptrdiff_t chromaRowLength, int height,
                      KernelVariant variant) {
    // A row holds whole pixel pairs of four bytes each.
    if (!source || !luma || !u || !v || rowBytes <= 0 || rowBytes % 4 != 0 || !EvenPositive(height) ||
        sourceRowLength < rowBytes || lumaRowLength < rowBytes / 2 || chromaRowLength < rowBytes / 4)
        return kConversionBadArguments;
    const int pairs = rowBytes / 4;
    // The even height checked above guarantees that every `top` has a `bottom`. Both rows of the
    // pair feed one chroma row, hence row / 2.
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
    // The stricter question comes first. Asked the other way round, a processor that qualifies for
    // Averaged would already have been given Weighted.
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
    // Blended chroma goes through a stack buffer, a piece of the row at a time.
    constexpr int kChunk = 1024;
    // U blends into the first half and V into the second, because the kernel below reads both rows
    // at once; a shared half would give U the V samples.
    uint8_t scratch[2 * kChunk];
    for (int row = 0; row < height; ++row) {
        // `first` counts pixel pairs, so it advances chroma by 1, luma by 2 and output by 4 bytes
        // per pair. A width of 4096 has 2048 pairs and takes two pieces. Pairs don't depend on
        // each other, so cutting the row leaves the result unchanged.
        for (int first = 0; first < width / 2; first += kChunk) {
            const int pairs = std::min(kChunk, width / 2 - first);
            const uint8_t* uRow = ChromaForRow(u + first, chromaRowLength, row, height, rows, pairs, scratch);
            const uint8_t* vRow = ChromaForRow(v + first, chromaRowLength, row, height, rows, pairs, scratch + kChunk);
            vector::PlanarRowToYuy2(luma + row * lumaRowLength + 2 * first, uRow, vRow,
                                    destination + row * destinationRowLength + 4 * first, static_cast<size_t>(pairs));
        }
    }
    return 0;
}

int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, bool needsSse) {
    return ConvertRGB24ToYUY2(destination, source, destinationRowLength, sourceRowLength, width, height,
                              ChosenVariant(needsSse));
}

int ConvertRGB24ToYUY2(uint8_t* destination, const uint8_t* source, ptrdiff_t destinationRowLength,
                       ptrdiff_t sourceRowLength, int width, int height, KernelVariant variant) {
    if (!destination || !source || !EvenPositive(width) || !EvenPositive(height) ||
        destinationRowLength < 2 * width || sourceRowLength < 3 * width)
        return kConversionBadArguments;
    for (int row = 0; row < height; ++row) {
        // Output row 0 reads the last row in memory, which turns the picture upright.
        const uint8_t* in = source + (height - 1 - row) * sourceRowLength;
        uint8_t* out = destination + row * destinationRowLength;
        if (variant == KernelVariant::Vector) {
            vector::Rgb24RowToYuy2(in, out, static_cast<size_t>(width / 2));
            continue;
        }
        for (int x = 0; x < width; x += 2, in += 6, out += 4) {
            // 0x108000 is 16.5 in 16.16 fixed point: the offset of 16 plus a half for rounding.
            // Black gives 16 and white (14352420 + 1081344) >> 16 = 235, so luma fits a byte and
            // is stored below without Clip.
            const int y0 = (6416 * in[0] + 33039 * in[1] + 16829 * in[2] + 0x108000) >> 16;
            const int y1 = (6416 * in[3] + 33039 * in[4] + 16829 * in[5] + 0x108000) >> 16;
            // The pair's full-range luma sum in units of 1/32768.
            const int sum = (y0 + y1) * 38155 - 1220960;
            // Blue minus luma for the pair. Two pure blue pixels have y0 = y1 = 41, so sum =
            // 1907750 and tu = (16711680 - 1907750) >> 10 = 14456, which gives U = 240. The same
            // pair has tv = -1864 and V = 110. Negative values rely on the shift rounding down.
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

namespace {

// The plain RGB24 to 4:2:0 coefficients, one table per colour and product.
struct PlanarTables {
    float yR[256], yG[256], yB[256];
    float uR[256], uG[256], uB[256];
    float vR[256], vG[256], vB[256];
    // Each entry is coefficient times colour value, so a pixel costs three lookups per component.
    // The offsets 16 and 128 are not in the tables; the caller adds them.
    PlanarTables() {
        for (int c = 0; c < 256; ++c) {
            const float f = static_cast<float>(c);
            yR[c] = 0.257f * f, yG[c] = 0.504f * f, yB[c] = 0.098f * f;
            uR[c] = -0.148f * f, uG[c] = -0.291f * f, uB[c] = 0.439f * f;
            vR[c] = 0.439f * f, vG[c] = -0.368f * f, vB[c] = -0.071f * f;
        }
    }
};

// Built on the first call. The language makes initialising a local static safe across threads, and
// the tables are const afterwards.
const PlanarTables& Tables() {
    static const PlanarTables tables;
    return tables;
}

// The range tests must come before the cast, since converting an out-of-range float to uint8_t is
// undefined. At exactly 254.5 the sum is 255.0, which still fits.
uint8_t ToByte(float value) {
    if (value < 0.0f) return 0;
    if (value > 254.5f) return 255;
    return static_cast<uint8_t>(value + 0.5f);
}

}  // namespace

int ConvertRGB24ToYV12(uint8_t* luma, uint8_t* u, uint8_t* v, const uint8_t* source, int width, int height,
                       ptrdiff_t lumaRowLength) {
    return ConvertRGB24ToYV12(luma, u, v, source, width, height, lumaRowLength, ChosenVariant(false));
}

int ConvertRGB24ToYV12(uint8_t* luma, uint8_t* u, uint8_t* v, const uint8_t* source, int width, int height,
                       ptrdiff_t lumaRowLength, KernelVariant variant) {
    if (!luma || !u || !v || !source || !EvenPositive(width) || !EvenPositive(height) || lumaRowLength < width)
        return kConversionBadArguments;
    // Source rows carry no padding: a width of 6 means rows of 18 bytes, not 20. A picture with
    // aligned rows would come out skewed.
    const ptrdiff_t sourceRow = 3 * static_cast<ptrdiff_t>(width);
    // An odd luma row length rounds down, yet stays at least width / 2 because the width is even.
    const ptrdiff_t chromaRow = lumaRowLength / 2;
    const PlanarTables& t = Tables();
    for (int row = 0; row < height; row += 2) {
        // Picture row `row` is the memory row counted from the end.
        const uint8_t* top = source + (height - 1 - row) * sourceRow;
        // The next picture row lies earlier in memory. For the last pair, `below` is exactly
        // `source`.
        const uint8_t* below = top - sourceRow;
        uint8_t* lumaTop = luma + row * lumaRowLength;
        uint8_t* uRow = u + (row / 2) * chromaRow;
        uint8_t* vRow = v + (row / 2) * chromaRow;
        if (variant == KernelVariant::Vector) {
            vector::Rgb24RowPairToPlanar(top, below, lumaTop, lumaTop + lumaRowLength, uRow, vRow,
                                         static_cast<size_t>(width / 2));
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint8_t* a = top + 3 * x;
            const uint8_t* c = below + 3 * x;
            lumaTop[x] = ToByte(16.0f + t.yR[a[2]] + t.yG[a[1]] + t.yB[a[0]]);
            lumaTop[lumaRowLength + x] = ToByte(16.0f + t.yR[c[2]] + t.yG[c[1]] + t.yB[c[0]]);
        }
        for (int i = 0; i < width / 2; ++i) {
            // Chroma looks at one diagonal of the block only; the other two pixels affect luma
            // alone. Doubling and shifting by two equals a truncated mean: 100 and 103 give 406 >>
            // 2 = 101.
            const uint8_t* c1 = top + 6 * i;
            const uint8_t* c2 = below + 6 * i + 3;
            const int b = (c1[0] * 2 + c2[0] * 2) >> 2, g = (c1[1] * 2 + c2[1] * 2) >> 2,
                      r = (c1[2] * 2 + c2[2] * 2) >> 2;
            uRow[i] = ToByte(128.0f + t.uR[r] + t.uG[g] + t.uB[b]);
            vRow[i] = ToByte(128.0f + t.vR[r] + t.vG[g] + t.vB[b]);
        }
    }
    return 0;
}

}  // namespace vidcraft::video::kernels
