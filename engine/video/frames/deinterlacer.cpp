/*
 * Rebuilds one field of an interlaced frame from the lines of the other and repairs interlaced
 * chroma. DeinterlaceVideoFrame is the full path: it repairs the chroma in the caller's bits if
 * asked, checks flags and header, has the DeinterlaceBuffer make room, and lets
 * DeinterlaceFrameBits write the new frame there. Each output line goes through LineOps, which
 * reads only the source and writes only the destination, so rebuilt lines never feed later ones.
 * The buffer's filled_ flag goes up last, so Header and Bits give null until a frame is complete.
 */
#include "engine/video/frames/deinterlacer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/video/frames/deinterlacer_vector.h"

namespace vidcraft::video::frames {

namespace {

constexpr size_t kBitsAlignment = 64;

// Bytes of one row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, and (120 +
// 31) / 32 * 4 = 16. Callers check for a positive width first, since a negative one would turn
// huge as size_t.
size_t Stride(const BitmapInfoHeader& h) { return (size_t(h.biBitCount) * size_t(h.biWidth) + 31) / 32 * 4; }
// A height of INT32_MIN has no positive line count: it reads as none, which every caller refuses.
int32_t Lines(const BitmapInfoHeader& h) {
    return h.biHeight == INT32_MIN ? 0 : h.biHeight < 0 ? -h.biHeight : h.biHeight;
}
bool IsYuy2(const BitmapInfoHeader& h) { return h.biCompression == kFourccYUY2; }

// The weights of p, q and r cancel out, so a flat area keeps its value: with all inputs at 100 the
// result is 100 + 25 - 25 = 100. The raw result runs from -63 to 318, hence the clamp. The vector
// path must truncate at the same three shifts to give the same bytes.
void FilterLinePlain(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* p, const uint8_t* q,
                     const uint8_t* r, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int v = ((a[i] + b[i]) >> 1) + (q[i] >> 2) - ((p[i] + r[i]) >> 3);
        out[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
}

// Each byte is halved before the sum, so 255 and 255 give 127 + 127 = 254, and 1 and 1 give 0. The
// vector version keeps this order, because (a + b) >> 1 would round differently.
void AverageLinePlain(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((a[i] >> 1) + (b[i] >> 1));
}

// The line operations of one call, on one path.
struct LineOps {
    const uint8_t* src;
    uint8_t* dst;
    size_t stride;
    bool vector;

    const uint8_t* In(int32_t line) const { return src + size_t(line) * stride; }
    uint8_t* Out(int32_t line) const { return dst + size_t(line) * stride; }
    void Copy(int32_t to, int32_t from) const { std::memcpy(Out(to), In(from), stride); }
    void Average(int32_t to, int32_t above, int32_t below) const {
        if (vector)
            vector::AverageLine(Out(to), In(above), In(below), stride);
        else
            AverageLinePlain(Out(to), In(above), In(below), stride);
    }
    // Line k of the dropped field from the surviving lines around it and the
    // dropped field's lines k - 2, k, k + 2.
    void Filter(int32_t k) const {
        // Needs k - 2 >= 0 and k + 2 below the line count; the loop in DeinterlaceFrameBits keeps
        // k in that range.
        if (vector)
            vector::FilterLine(Out(k), In(k - 1), In(k + 1), In(k - 2), In(k), In(k + 2), stride);
        else
            FilterLinePlain(Out(k), In(k - 1), In(k + 1), In(k - 2), In(k), In(k + 2), stride);
    }
};

bool UseVector(KernelVariant variant) {
    // Auto is settled here once per frame, so all lines of a frame take the same path.
    if (variant == KernelVariant::Auto) variant = kernels::ChosenVariant(false);
    return variant == KernelVariant::Vector;
}

// YUY2: chroma bytes of each pixel pair from the same field's lines two
// above and below.
void RestoreYuy2Line(uint8_t* line, const uint8_t* above, const uint8_t* below, size_t bytes) {
    // Only bytes 1 and 3 of each four change; the brightness in bytes 0 and 2 stays, and a tail of
    // less than 4 bytes is left alone.
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        line[i + 1] = static_cast<uint8_t>((above[i + 1] + below[i + 1]) >> 1);
        line[i + 3] = static_cast<uint8_t>((above[i + 3] + below[i + 3]) >> 1);
    }
}

// 24-bit RGB: the neighbours' average colour scaled to the pixel's own
// brightness (studio luma in 16.16 fixed point), each channel at most 255.
void RestoreRgbLine(uint8_t* line, const uint8_t* above, const uint8_t* below, size_t bytes) {
    // The added constant is 16 in 16.16, which keeps the divisor below at 16 or more, so black
    // neighbours cannot cause a division by zero. The largest sum, 56284 * 255 + 0x100000 =
    // 15400996, fits in 32 bits.
    auto luma = [](uint32_t b, uint32_t g, uint32_t r) { return 6416 * b + 33039 * g + 16829 * r + 0x100000u; };
    for (size_t i = 0; i + 3 <= bytes; i += 3) {
        const uint32_t mb = (uint32_t{above[i]} + below[i]) >> 1;
        const uint32_t mg = (uint32_t{above[i + 1]} + below[i + 1]) >> 1;
        const uint32_t mr = (uint32_t{above[i + 2]} + below[i + 2]) >> 1;
        // A 16.16 luma divided by a whole number leaves the gain in 16.16. For a grey 128 pixel
        // between grey 64 neighbours it is 8252928 / 70 = 117898, and (64 * 117898) >> 16 = 115.
        const uint64_t gain = luma(line[i], line[i + 1], line[i + 2]) / (luma(mb, mg, mr) >> 16);
        line[i] = static_cast<uint8_t>(std::min<uint64_t>((mb * gain) >> 16, 255));
        line[i + 1] = static_cast<uint8_t>(std::min<uint64_t>((mg * gain) >> 16, 255));
        line[i + 2] = static_cast<uint8_t>(std::min<uint64_t>((mr * gain) >> 16, 255));
    }
}

}  // namespace

int EffectiveFieldCode(uint32_t interlaceFlags, bool sameOrder) {
    // Bit 0 alone decides, so flags of 0x3 count as code 1. 3 - own swaps 1 and 2.
    const int own = (interlaceFlags & 0x1) != 0 ? 1 : 2;
    return sameOrder ? own : 3 - own;
}

bool CanDeinterlace(const BitmapInfoHeader& h) {
    if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || Lines(h) < 3 || Lines(h) > kMaxDibSide) return false;
    if (IsYuy2(h)) {
        if (h.biBitCount != 16) return false;
    } else if (h.biCompression != kBiRgb || (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
                                              h.biBitCount != 32)) {
        return false;
    }
    return h.biSizeImage == 0 || h.biSizeImage >= Stride(h) * size_t(Lines(h));
}

bool DeinterlaceFrameBits(const BitmapInfoHeader& header, const uint8_t* source, uint8_t* destination,
                          int fieldCode, KernelVariant variant) {
    if (source == nullptr || destination == nullptr || (fieldCode != 1 && fieldCode != 2) ||
        !CanDeinterlace(header))
        return false;
    const int32_t h = Lines(header);
    const LineOps ops{source, destination, Stride(header), UseVector(variant)};
    // YUY2 lies top-down, every other frame bottom-up: the odd memory lines
    // are the upper field exactly when the frame is bottom-up and code 1
    // asks for the upper one (on an even number of lines).
    const bool oddSurvive = !IsYuy2(header) == (fieldCode == 1);
    int32_t k = 0;
    if (oddSurvive) {
        ops.Copy(0, 1);
        ops.Copy(1, 1);
        k = 2;
    } else {
        ops.Copy(0, 0);
        ops.Average(1, 0, 2);
        ops.Copy(2, 2);
        k = 3;
    }
    for (; h - k > 2; k += 2) {
        ops.Filter(k);
        ops.Copy(k + 1, k + 1);
    }
    if (h - k == 2) {
        ops.Average(k, k - 1, k + 1);
        ops.Copy(k + 1, k + 1);
    } else if (h - k == 1) {
        // The last line has no survivor below it, so it repeats the one above.
        ops.Copy(k, k - 1);
    }
    return true;
}

void RestoreInterlacedChroma(const BitmapInfoHeader& header, uint8_t* bits, int32_t frameWidth) {
    if (bits == nullptr || header.biWidth <= 0 || header.biWidth > kMaxDibSide) return;
    const bool yuy2 = IsYuy2(header) && header.biBitCount == 16;
    const bool rgb = header.biCompression == kBiRgb && header.biBitCount == 24;
    const int32_t h = Lines(header);
    if ((!yuy2 && !rgb) || h < 10 || h > kMaxDibSide) return;
    const size_t stride = Stride(header);
    if (header.biSizeImage != 0 && header.biSizeImage < stride * size_t(h)) return;
    const int32_t width = frameWidth > 0 && frameWidth < header.biWidth ? frameWidth : header.biWidth;
    const size_t bytes = std::min(size_t(header.biBitCount) * size_t(width) / 8, stride);
    const int32_t pairs = (h - 6) / 4;
    auto line = [&](int32_t n) { return bits + size_t(n) * stride; };
    for (int32_t i = 0; i < pairs; ++i) {
        // YUY2 from the seventh and sixth lines before the end towards the
        // start, RGB from lines 5 and 6 towards the end.
        const int32_t first = yuy2 ? h - 7 - 4 * i : 5 + 4 * i;
        for (int32_t n : {first, first + 1}) {
            if (yuy2)
                RestoreYuy2Line(line(n), line(n - 2), line(n + 2), bytes);
            else
                RestoreRgbLine(line(n), line(n - 2), line(n + 2), bytes);
        }
    }
}

const BitmapInfoHeader* DeinterlaceBuffer::Header() const {
    return filled_ ? reinterpret_cast<const BitmapInfoHeader*>(storage_.data() + bitsOffset_ -
                                                               sizeof(BitmapInfoHeader))
                   : nullptr;
}

const uint8_t* DeinterlaceBuffer::Bits() const { return filled_ ? storage_.data() + bitsOffset_ : nullptr; }

uint8_t* DeinterlaceBuffer::Prepare(const BitmapInfoHeader& header, size_t imageBytes) {
    // Rounding the header's end up to a multiple of 64 costs at most 63 bytes, which the slack
    // covers. With a 40-byte header and storage 16 bytes past such a multiple, the bits start at
    // offset 48 and the header at 8.
    const size_t need = imageBytes + sizeof(BitmapInfoHeader) + 2 * kBitsAlignment;
    if (storage_.size() < need) storage_.resize(need);  // grows, never shrinks
    // The offset is worked out anew on each use, since a resize can move the storage to an address
    // with another alignment.
    const auto base = reinterpret_cast<uintptr_t>(storage_.data());
    const uintptr_t bits = (base + sizeof(BitmapInfoHeader) + kBitsAlignment - 1) / kBitsAlignment * kBitsAlignment;
    bitsOffset_ = bits - base;
    std::memcpy(storage_.data() + bitsOffset_ - sizeof(BitmapInfoHeader), &header, sizeof(header));
    return storage_.data() + bitsOffset_;
}

const BitmapInfoHeader* DeinterlaceVideoFrame(const BitmapInfoHeader* header, uint8_t* bits,
                                              uint32_t interlaceFlags, bool sameOrder, bool restoreChroma,
                                              int32_t frameWidth, DeinterlaceBuffer* out, KernelVariant variant) {
    if (header == nullptr || bits == nullptr) return nullptr;
    // Runs before the flag checks, so the caller's bits can change even when null is returned.
    if (restoreChroma) RestoreInterlacedChroma(*header, bits, frameWidth);
    if ((interlaceFlags & kInterlaceModeBits) == 0 || (interlaceFlags & kInterlaceFieldOrderBits) == 0) return nullptr;
    if (out == nullptr || !CanDeinterlace(*header)) return nullptr;
    // Lowered before Prepare touches the storage, so a use that fails midway leaves Header and
    // Bits null instead of describing a half-written frame.
    out->filled_ = false;
    uint8_t* destination = out->Prepare(*header, Stride(*header) * size_t(Lines(*header)));
    if (!DeinterlaceFrameBits(*header, bits, destination, EffectiveFieldCode(interlaceFlags, sameOrder), variant))
        return nullptr;
    out->filled_ = true;
    return out->Header();
}

}  // namespace vidcraft::video::frames
