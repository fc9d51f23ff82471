#include "model/thumbnails/thumbnails_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>


namespace {

namespace px = vidcraft::pixels;

int32_t Rows(const BitmapInfoHeader* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }

bool Usable(const BitmapInfoHeader* h, const uint8_t* pixels) {
    return h != nullptr && pixels != nullptr && DibHeaderUsable(*h);
}

bool Plain(const BitmapInfoHeader* h, const uint8_t* pixels, int bits) {
    return Usable(h, pixels) && h->biBitCount == bits && h->biCompression == kBiRgb;
}

// The rectangle cut to a picture of w x h; false when nothing is left.
bool Cut(const DibRect& r, int32_t w, int32_t h, DibRect& out) {
    out = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h)};
    return out.left < out.right && out.top < out.bottom;
}

// A whole source, the rectangle cut into it, and the destination rectangle
// with the part of it inside the destination.
struct StretchRects {
    DibRect source, rect, inside;
    int64_t Width() const { return rect.right - rect.left; }
    int64_t Height() const { return rect.bottom - rect.top; }
};

bool MakeRects(const BitmapInfoHeader* dh, const DibRect& dr, const BitmapInfoHeader* sh, const DibRect& sr,
               StretchRects& r) {
    r.rect = dr;
    return dr.left < dr.right && dr.top < dr.bottom && Cut(sr, sh->biWidth, Rows(sh), r.source) &&
           Cut(dr, dh->biWidth, Rows(dh), r.inside);
}

// Output index i of n (counted from the start of the cut part) to a source
// index of the stepped walk: ceil((i + 1) × step / 65536) − 1, `skip` further.
int64_t NearestIndex(int64_t i, int64_t step, int64_t skip, int64_t size) {
    return std::clamp<int64_t>(skip + ((i + 1) * step + 65535) / 65536 - 1, 0, size - 1);
}

void NearestStretch(const px::ConstView& s, const px::View& d, const StretchRects& r, int copyBytes) {
    const DibRect& S = r.source;
    const DibRect& D = r.inside;
    const int64_t sw = S.right - S.left, sh = S.bottom - S.top;
    const int64_t sx = (sw << 16) / r.Width(), sy = (sh << 16) / r.Height();
    const int64_t skipRows = (r.rect.bottom - D.bottom) * sy / 65536;
    const int64_t skipColumns = (D.left - r.rect.left) * sx / 65536;
    const int width = D.right - D.left;
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        columns[i] = static_cast<int32_t>(S.left + NearestIndex(i, sx, skipColumns, sw)) * s.channels;
    int64_t previous = -1;
    for (int j = 0; j < D.bottom - D.top; ++j) {
        // Rows from the bottom: row 0 is the first one, row j the walk's
        // j-th step less one; a unit step keeps the rows as they are.
        int64_t k = j;
        if (sy != 65536) k = j == 0 ? 0 : (j * sy + 65535) / 65536 - 1;
        k = std::clamp<int64_t>(skipRows + k, 0, sh - 1);
        uint8_t* out = d.Row(D.bottom - 1 - j) + static_cast<ptrdiff_t>(D.left) * copyBytes;
        if (k == previous) {
            std::memcpy(out, d.Row(D.bottom - j) + static_cast<ptrdiff_t>(D.left) * copyBytes,
                        static_cast<size_t>(width) * copyBytes);
            continue;
        }
        previous = k;
        const uint8_t* in = s.Row(static_cast<int>(S.bottom - 1 - k));
        if (copyBytes == 1) {
            for (int i = 0; i < width; ++i) out[i] = in[columns[i]];
        } else {
            for (int i = 0; i < width; ++i, out += 3) std::memcpy(out, in + columns[i], 3);
        }
    }
}

// A position of the bilinear walk: the source index and the fraction
// towards the next one, in (0, 65536] once the walk has moved.
struct Tap {
    int32_t index, next;
    uint32_t fraction;
};

Tap BilinearTap(int64_t position, int64_t size) {
    const int64_t base = position > 0 ? (position - 1) >> 16 : 0;
    const auto fraction = static_cast<uint32_t>(std::min<int64_t>(position - base * 65536, 65536));
    const int64_t index = std::min(base, size - 1);
    return {static_cast<int32_t>(index), static_cast<int32_t>(std::min(index + 1, size - 1)), fraction};
}

int64_t BilinearStep(int64_t sourceSize, int64_t size) {
    return size == 1 ? sourceSize << 16 : ((sourceSize << 16) - 65536) / (size - 1);
}

void BilinearStretch(const px::ConstView& s, const px::View& d, const StretchRects& r) {
    const DibRect& S = r.source;
    const DibRect& D = r.inside;
    const int c = s.channels;
    const int64_t sw = S.right - S.left, sh = S.bottom - S.top;
    const int64_t sx = BilinearStep(sw, r.Width()), sy = BilinearStep(sh, r.Height());
    const int width = D.right - D.left;
    std::vector<Tap> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) columns[i] = BilinearTap((D.left - r.rect.left + i) * sx, sw);
    int64_t previous = -1;
    for (int j = 0; j < D.bottom - D.top; ++j) {
        const int64_t position = (r.rect.bottom - D.bottom + j) * sy;
        uint8_t* out = d.Row(D.bottom - 1 - j) + static_cast<ptrdiff_t>(D.left) * c;
        if (position == previous) {
            std::memcpy(out, d.Row(D.bottom - j) + static_cast<ptrdiff_t>(D.left) * c, static_cast<size_t>(width) * c);
            continue;
        }
        previous = position;
        if (sx == 65536 && sy == 65536) {  // unit steps (equal sizes): the row as it is
            const int64_t k = r.rect.bottom - D.bottom + j;
            std::memcpy(out, s.Row(static_cast<int>(S.bottom - 1 - k)) + (S.left + D.left - r.rect.left) * c,
                        static_cast<size_t>(width) * c);
            continue;
        }
        // Rows counted from the bottom of S: `index` and the one above it.
        const Tap row = BilinearTap(position, sh);
        const uint8_t* lower = s.Row(S.bottom - 1 - row.index) + static_cast<ptrdiff_t>(S.left) * c;
        const uint8_t* upper = s.Row(S.bottom - 1 - row.next) + static_cast<ptrdiff_t>(S.left) * c;
        const uint32_t fy = row.fraction;
        for (int i = 0; i < width; ++i) {
            const Tap& t = columns[i];
            const uint8_t* a = lower + t.index * c;
            const uint8_t* b = lower + t.next * c;
            const uint8_t* au = upper + t.index * c;
            const uint8_t* bu = upper + t.next * c;
            for (int k = 0; k < c; ++k) {
                const uint32_t left = (a[k] * (65536 - fy) + au[k] * fy) >> 16;
                const uint32_t right = (b[k] * (65536 - fy) + bu[k] * fy) >> 16;
                *out++ = static_cast<uint8_t>((left * (65536 - t.fraction) + right * t.fraction) >> 16);
            }
        }
    }
}

px::ConstView ConstPlane(const BitmapInfoHeader* h, const uint8_t* pixels) {
    return px::AsConst(DibPlaneView(h, const_cast<uint8_t*>(pixels)));
}

bool Bilinear(const BitmapInfoHeader* dh, uint8_t* dp, const DibRect& dr, const BitmapInfoHeader* sh,
              const uint8_t* sp, const DibRect& sr, int bits) {
    StretchRects r;
    if (!Plain(dh, dp, bits) || !Plain(sh, sp, bits) || !MakeRects(dh, dr, sh, sr, r)) return false;
    BilinearStretch(ConstPlane(sh, sp), DibPlaneView(dh, dp), r);
    return true;
}

// One output row of the resize: each pixel mixes the source pixel at or
// before its column position with the next one (the last column repeats),
// on the lower and the upper source row, then the two by the row fraction.
void ResizeRow(const uint8_t* lower, const uint8_t* upper, const std::vector<Tap>& columns, uint32_t fy,
               uint8_t* out) {
    for (const Tap& t : columns) {
        const uint32_t fx = t.fraction;
        const uint8_t* a = lower + t.index * 3;
        const uint8_t* b = lower + t.next * 3;
        const uint8_t* au = upper + t.index * 3;
        const uint8_t* bu = upper + t.next * 3;
        for (int k = 0; k < 3; ++k) {
            const uint32_t low = (a[k] * (65536 - fx) + b[k] * fx) >> 16;
            const uint32_t high = (au[k] * (65536 - fx) + bu[k] * fx) >> 16;
            *out++ = static_cast<uint8_t>((low * (65536 - fy) + high * fy) >> 16);
        }
    }
}

void ReduceByBox(const uint8_t* source, uint8_t* destination, int width, int height, int fx, int fy, int c) {
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || fx <= 0 || fy <= 0) return;
    const size_t inRow = (static_cast<size_t>(width) * fx * c + 3) & ~size_t{3};
    const size_t outRow = (static_cast<size_t>(width) * c + 3) & ~size_t{3};
    const uint32_t count = static_cast<uint32_t>(fx) * static_cast<uint32_t>(fy);
    std::vector<uint32_t> sums(static_cast<size_t>(width) * c);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = 0; r < fy; ++r) {
            const uint8_t* in = source + (static_cast<size_t>(y) * fy + r) * inRow;
            for (int x = 0; x < width * fx; ++x)
                for (int k = 0; k < c; ++k) sums[static_cast<size_t>(x / fx) * c + k] += in[x * c + k];
        }
        uint8_t* out = destination + static_cast<size_t>(y) * outRow;
        for (size_t i = 0; i < sums.size(); ++i) out[i] = static_cast<uint8_t>(sums[i] / count);
    }
}

}  // namespace

bool StretchNearestToRGB24(const BitmapInfoHeader* dh, uint8_t* dp, const DibRect& dr, const BitmapInfoHeader* sh,
                           const uint8_t* sp, const DibRect& sr) {
    StretchRects r;
    if (!Plain(dh, dp, 24) || !Usable(sh, sp) || !MakeRects(dh, dr, sh, sr, r)) return false;
    const px::View to = DibPlaneView(dh, dp);
    if ((sh->biBitCount == 24 || sh->biBitCount == 32) && sh->biCompression == kBiRgb) {
        NearestStretch(ConstPlane(sh, sp), to, r, 3);
        return true;
    }
    // Palettes, 16 bits and bit fields: a 24-bit copy of the whole source first.
    const int64_t bytes = DibImageBytes(sh->biWidth, Rows(sh), 24);
    if (bytes <= 0 || bytes > kMaxPackedDibBytes) return false;
    std::vector<uint8_t> copy;
    try {
        copy.resize(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t row = DibRowBytes(sh->biWidth, 24);
    const px::View whole{copy.data(), sh->biWidth, Rows(sh), static_cast<ptrdiff_t>(row), 3};
    if (!ReadDibAsRGB24(sh, sp, whole)) return false;
    NearestStretch(px::AsConst(whole), to, r, 3);
    return true;
}

bool StretchNearestGrey8(const BitmapInfoHeader* dh, uint8_t* dp, const DibRect& dr, const BitmapInfoHeader* sh,
                         const uint8_t* sp, const DibRect& sr) {
    StretchRects r;
    if (!Plain(dh, dp, 8) || !Plain(sh, sp, 8) || !MakeRects(dh, dr, sh, sr, r)) return false;
    NearestStretch(ConstPlane(sh, sp), DibPlaneView(dh, dp), r, 1);
    return true;
}

bool StretchBilinearRGB24(const BitmapInfoHeader* dh, uint8_t* dp, const DibRect& dr, const BitmapInfoHeader* sh,
                          const uint8_t* sp, const DibRect& sr) {
    return Bilinear(dh, dp, dr, sh, sp, sr, 24);
}

bool StretchBilinearGrey8(const BitmapInfoHeader* dh, uint8_t* dp, const DibRect& dr, const BitmapInfoHeader* sh,
                          const uint8_t* sp, const DibRect& sr) {
    return Bilinear(dh, dp, dr, sh, sp, sr, 8);
}

bool ResizeRGB24Bilinear(const BitmapInfoHeader* sh, const uint8_t* sp, const BitmapInfoHeader* dh, uint8_t* dp,
                         int x, int y, int width, int height) {
    if (sh == nullptr || sp == nullptr || sh->biSize != 40 || sh->biCompression == 1 || sh->biCompression == 2 ||
        sh->biWidth == 0 || sh->biHeight == 0 || width <= 0 || height <= 0)
        return false;
    if (sh->biBitCount != 24) return true;
    if (!Plain(sh, sp, 24) || !Plain(dh, dp, 24)) return false;
    const px::ConstView s = ConstPlane(sh, sp);
    const px::View d = DibPlaneView(dh, dp);
    const int left = std::max(x, 0);
    // Image row of the output's bottom row: y + height − 1, at most the last one.
    const int64_t bottom = d.height - 1 - std::max<int64_t>(int64_t{d.height} - y - height, 0);
    const int columns = static_cast<int>(std::min<int64_t>(width, int64_t{d.width} - left));
    if (columns <= 0 || bottom < 0) return false;
    const int64_t sx = (int64_t{s.width} << 16) / width, sy = (int64_t{s.height} << 16) / height;
    const size_t bytes = static_cast<size_t>(columns) * 3;
    auto sourceRow = [&](int64_t fromBottom) {  // the last source row repeats itself
        return s.Row(static_cast<int>(s.height - 1 - std::min<int64_t>(fromBottom, s.height - 1)));
    };
    auto outRow = [&](int64_t j) { return d.Row(static_cast<int>(bottom - j)) + static_cast<ptrdiff_t>(left) * 3; };
    const int64_t rows = std::min<int64_t>(height, bottom + 1);
    if (sx == 65536 && sy == 65536) {
        for (int64_t j = 0; j < rows; ++j) std::memcpy(outRow(j), sourceRow(j), bytes);
        return true;
    }
    // Column i sits at i × sx: the source column of its whole part and the
    // next one, mixed by the part below 65536.
    std::vector<Tap> taps(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const int64_t position = i * sx;
        const auto index = static_cast<int32_t>(std::min<int64_t>(position >> 16, s.width - 1));
        taps[i] = {index, std::min(index + 1, s.width - 1), static_cast<uint32_t>(position & 0xFFFF)};
    }
    // Rows from the bottom: the sum gains sy per row; once it reaches 65536
    // the source row moves on by its whole part and the sum keeps the rest,
    // the fraction towards the row above (source row × 65536 + sum is always
    // j × sy). Before that the row repeats the one below.
    int64_t sourceIndex = 0, sum = 0;
    bool repeated = false;
    for (int64_t j = 0; j < rows; ++j) {
        uint8_t* out = outRow(j);
        if (j > 0) {
            sum += sy;
            if (sum < 65536) {
                std::memcpy(out, outRow(j - 1), bytes);
                repeated = true;
                continue;
            }
            sourceIndex += sum >> 16;
            sum &= 0xFFFF;
        }
        ResizeRow(sourceRow(sourceIndex), sourceRow(sourceIndex + 1), taps, static_cast<uint32_t>(sum), out);
        if (repeated) {  // the repeat right below becomes the mean of itself and this row
            uint8_t* below = outRow(j - 1);
            for (size_t k = 0; k < bytes; ++k) below[k] = static_cast<uint8_t>((below[k] + out[k]) >> 1);
            repeated = false;
        }
    }
    return true;
}

void ReduceRGB24ByBox(const uint8_t* source, uint8_t* destination, int width, int height, int fx, int fy) {
    ReduceByBox(source, destination, width, height, fx, fy, 3);
}

void ReduceGrey8ByBox(const uint8_t* source, uint8_t* destination, int width, int height, int fx, int fy) {
    ReduceByBox(source, destination, width, height, fx, fy, 1);
}

bool WarpDIBAffine(const BitmapInfoHeader* dh, uint8_t* dp, const DibRectD& target, const BitmapInfoHeader* sh,
                   const uint8_t* sp, const DibRect& sr) {
    if (!Usable(dh, dp) || !Usable(sh, sp) || dh->biBitCount != sh->biBitCount || dh->biCompression != kBiRgb ||
        sh->biCompression != kBiRgb)
        return false;
    DibRect s;
    if (!Cut(sr, sh->biWidth, Rows(sh), s)) return false;
    const px::ConstView from = ConstPlane(sh, sp).Roi(s.left, s.top, s.right - s.left, s.bottom - s.top);
    return WarpIplAffine(from, DibPlaneView(dh, dp), target, px::Sampling::Linear);
}

bool WarpIplAffine(const px::ConstView& source, const px::View& destination, const DibRectD& target,
                   px::Sampling interpolation, px::Status* status) {
    px::Status result = px::Status::BadArgument;
    if (source.Valid() && std::isfinite(target.left) && std::isfinite(target.top) && std::isfinite(target.right) &&
        std::isfinite(target.bottom)) {
        // The source's first pixel on the target's, its last column and row
        // one pixel inside the target's right and bottom edges.
        const int w = source.width, h = source.height;
        const double lastX = target.left + std::max(target.right - target.left - 1, 0.0);
        const double lastY = target.top + std::max(target.bottom - target.top - 1, 0.0);
        const double c[2][3] = {{w > 1 ? (lastX - target.left) / (w - 1) : 1.0, 0.0, target.left},
                                {0.0, h > 1 ? (lastY - target.top) / (h - 1) : 1.0, target.top}};
        result = px::WarpAffine(source, destination, c, interpolation);
    }
    if (status != nullptr) *status = result;
    return result == px::Status::Ok;
}
