/*
 * Converts frames into one reused buffer that holds a header followed directly by pixels. Convert
 * compares both headers with those stored by SetUp and sets up again when either differs or the
 * converter is idle. It then takes one of three paths, YUY2 to RGB, same-size copy or stretch, and
 * last rebuilds a field in place if a flag asks for it. A refused pair leaves the converter idle,
 * so the next call starts with a new set-up.
 */
#include "engine/video/frames/frame_format_converter.h"

#include <cstdlib>
#include <cstring>

#include "engine/video/frames/frame_conversions.h"

namespace video_export {

namespace {

// Results beyond this are refused rather than allocated.
constexpr int64_t kMaxImageBytes = int64_t{1} << 31;

// A colour table holds at most 256 entries: a larger count would put the
// pixels far beyond the frame.
bool Usable(const BitmapInfoHeader& h) {
    // INT32_MIN must be ruled out before std::abs, since its magnitude does not fit an int32_t;
    // keep the order of these tests.
    return h.biWidth > 0 && h.biHeight != 0 && h.biHeight != INT32_MIN && h.biWidth <= 65536 &&
           std::abs(h.biHeight) <= 65536 && h.biClrUsed <= 256 && (h.biSize == 0 || h.biSize >= 40) &&
           h.biSize <= 1024;
}

int64_t RowBytes(const BitmapInfoHeader& h) {
    // YUY2 takes 2 bytes a pixel, rounded up to a multiple of 4: width 5 gives 10 + 3 = 13, masked
    // to 12.
    return h.biCompression == kCompressionYuy2 ? (int64_t{h.biWidth} * 2 + 3) & ~int64_t{3} : DibRowBytes(h.biWidth, h.biBitCount);
}

// The image bytes the header stands for: its own size field, else rows × row length.
int64_t ImageBytes(const BitmapInfoHeader& h) {
    // The height is widened before the abs because SetUp calls this before Usable has checked it.
    return h.biSizeImage != 0 ? int64_t{h.biSizeImage} : RowBytes(h) * std::abs(int64_t{h.biHeight});
}

int64_t HeaderAndColours(const BitmapInfoHeader& h) {
    // A size of 0 counts as the plain 40-byte header. With 256 colours the pixels start at 40 +
    // 1024 = 1064; bitfields put three 4-byte masks there instead.
    const int64_t size = h.biSize == 0 ? 40 : h.biSize;
    return size + (h.biCompression == kBiBitfields ? 12 : int64_t{h.biClrUsed} * 4);
}

}  // namespace

void FrameFormatConverter::Reset() {
    idle_ = true;
    source_ = {};
    target_ = {};
    buffer_.clear();
    buffer_.shrink_to_fit();
}

HRESULT FrameFormatConverter::Prepare(const BitmapInfoHeader* source, const BitmapInfoHeader* target, uint32_t flags) {
    if (source == nullptr || target == nullptr) return E_POINTER;
    Reset();
    return SetUp(source, target, flags);
}

// Prepare without giving the buffer back first: a stream whose headers
// change but whose result keeps its size is set up again without allocating.
HRESULT FrameFormatConverter::SetUp(const BitmapInfoHeader* source, const BitmapInfoHeader* target, uint32_t flags) {
    // Heights are compared with their sign: 576 and -576 are different sizes, so such an RGB pair
    // is stretched rather than copied.
    const bool sameSize = source->biWidth == target->biWidth && source->biHeight == target->biHeight;
    const bool bothRgb = source->biCompression == kBiRgb && target->biCompression == kBiRgb;
    const bool formatsPair = source->biCompression == target->biCompression ||
                             (target->biCompression == kBiRgb && source->biCompression == kCompressionYuy2);
    const bool deinterlaceOk = (flags & kDeinterlaceFlags) == 0 || target->biCompression == kBiRgb;
    const int64_t targetBytes = ImageBytes(*target);
    // Equal sizes and formats copy the source image into the result.
    const bool copyFits =
        !(sameSize && source->biCompression == target->biCompression) || ImageBytes(*source) <= targetBytes;
    if (!(sameSize || bothRgb) || !formatsPair || !deinterlaceOk || !copyFits || !Usable(*source) || !Usable(*target) ||
        targetBytes <= 0 || targetBytes > kMaxImageBytes) {
        Reset();
        return E_FAIL;
    }
    source_ = *source;
    target_ = *target;
    idle_ = false;
    const size_t bytes = static_cast<size_t>(targetBytes) + sizeof(BitmapInfoHeader);
    // Counted before the assign, which raises the capacity. A result that fits the present
    // capacity reuses the memory and is only zeroed.
    if (bytes > buffer_.capacity()) ++allocations_;
    buffer_.assign(bytes, 0);
    std::memcpy(buffer_.data(), target, sizeof(BitmapInfoHeader));
    return S_OK;
}

HRESULT FrameFormatConverter::Convert(const BitmapInfoHeader* sourceFrame, const BitmapInfoHeader* target,
                                      BitmapInfoHeader** out, uint32_t flags) {
    if (sourceFrame == nullptr || target == nullptr || out == nullptr) return E_POINTER;
    if (idle_ || std::memcmp(sourceFrame, &source_, sizeof source_) != 0 ||
        std::memcmp(&target_, target, sizeof *target) != 0) {
        if (const HRESULT hr = SetUp(sourceFrame, target, flags); hr != S_OK) return hr;
    } else {
        std::memcpy(buffer_.data(), target, sizeof *target);  // a copy before may have left the source's header
    }
    auto* result = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
    uint8_t* resultPixels = buffer_.data() + sizeof(BitmapInfoHeader);
    const auto* sourceBytes = reinterpret_cast<const uint8_t*>(sourceFrame);
    const uint8_t* sourcePixels = sourceBytes + HeaderAndColours(*sourceFrame);
    const int64_t sourceImage = ImageBytes(*sourceFrame);
    if (sourceFrame->biCompression == kCompressionYuy2 && target->biCompression == kBiRgb) {
        // YUY2 rows run from the top; a positive target height is bottom-up.
        const int32_t rows = std::abs(target->biHeight);
        const int64_t stride = DibRowBytes(target->biWidth, 24);
        // For 4 rows of 2160 bytes the first source row lands at offset 6480 and each later one
        // 2160 lower, ending at 0.
        uint8_t* first = target->biHeight > 0 ? resultPixels + stride * (rows - 1) : resultPixels;
        const auto padding = static_cast<int32_t>(RowBytes(*sourceFrame) - int64_t{sourceFrame->biWidth} * 2);
        ConvertYUY2ToRGB24(first, sourcePixels, sourceFrame->biWidth / 2, rows, target->biHeight > 0 ? -stride : stride,
                           padding);
    } else if (sourceFrame->biWidth == target->biWidth && sourceFrame->biHeight == target->biHeight) {
        // The result takes the source's header with the pixels.
        std::memcpy(result, sourceFrame, sizeof *result);
        // The pixels are placed right after the plain header, so a longer or zero size taken from
        // the source would point readers elsewhere.
        result->biSize = sizeof *result;
        // SetUp has refused same-size pairs whose source image exceeds the target's, which keeps
        // this copy inside the buffer.
        std::memcpy(resultPixels, sourcePixels, static_cast<size_t>(sourceImage));
    } else {
        const DibRect from{0, 0, sourceFrame->biWidth, std::abs(sourceFrame->biHeight)};
        const DibRect to{0, 0, target->biWidth, std::abs(target->biHeight)};
        if (!StretchCopyDIBRect(sourceFrame, HeaderAndColours(*sourceFrame) + sourceImage, from, buffer_.data(),
                                static_cast<int64_t>(buffer_.size()), to))
            return E_FAIL;
    }
    // Doubling is tested before interpolation, so 0x04 together with 0x10 doubles. Both routines
    // return without a change when the result's height is negative.
    if ((flags & (kKeepTopFieldDoubled | kKeepTopFieldDoubledToo)) != 0)
        DoubleFieldLines(result, 0);
    else if ((flags & (kKeepBottomFieldDoubled | kKeepBottomFieldDoubledToo)) != 0)
        DoubleFieldLines(result, 1);
    else if ((flags & kKeepTopFieldInterpolated) != 0)
        vidcraft::video::vfx::InterpolateField(result, resultPixels, 0);
    else if ((flags & kKeepBottomFieldInterpolated) != 0)
        vidcraft::video::vfx::InterpolateField(result, resultPixels, 1);
    *out = result;
    return S_OK;
}

}  // namespace video_export
