#include "model/thumbnails/thumbnails_picture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <span>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/image/bmp.h"
#include "platform/image/exif.h"
#include "platform/image/jpeg.h"

namespace {
// Picture files beyond this are not thumbnail material.
constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

bool ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
    if (path == nullptr || *path == 0) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > kMaxPictureFileBytes) return false;
    data.resize(static_cast<size_t>(length));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(data.data()), length));
}

// --- BMP -------------------------------------------------------------------

// Every depth, RLE and the core header through the one BMP reader of
// platform/image; the picture comes back as 24 bits.
void* BmpToPackedDib(const uint8_t* data, size_t length, int64_t* size) {
    // Sides beyond a packed bitmap's are refused before the reader takes memory.
    if (length >= 26) {
        int32_t width = 0, height = 0;
        std::memcpy(&width, data + 18, 4);
        std::memcpy(&height, data + 22, 4);
        if (data[14] == 40 && (width > kMaxDibSide || height > kMaxDibSide || height < -kMaxDibSide))
            return nullptr;
    }
    vidcraft::image::BmpOptions options;
    options.later_headers = false;
    vidcraft::image::Picture picture;
    if (vidcraft::image::DecodeBmp({data, length}, options, picture) != vidcraft::image::Status::Ok) return nullptr;
    return PictureToPackedDib(picture, size);
}

// --- JPEG ------------------------------------------------------------------

bool DecodeJpeg(const uint8_t* data, size_t length, bool quick, int32_t maxSide, void** out,
                int64_t* outSize) {
    namespace image = vidcraft::image;
    const std::span<const uint8_t> bytes(data, length);
    image::JpegInfo info;
    if (image::ReadJpegInfo(bytes, info) != image::Status::Ok) {
        TraceLine("Cannot read JPEG header!\n");
        return false;
    }
    // Every MCU of a Huffman-coded scan costs at least one bit, so the data
    // cannot fill a frame of more MCUs than it has bits: a few hundred bytes
    // stating a picture of gigabytes are refused before memory is taken (a
    // truncated file would otherwise decode to grey). Arithmetic coding can
    // spend less than a bit on an MCU and gets a wider margin.
    const int64_t mcuPixels = int64_t{64} * std::max(info.max_h, 1) * std::max(info.max_v, 1);
    const int64_t mcus = static_cast<int64_t>(info.width) * info.height / mcuPixels;
    const int64_t bits = static_cast<int64_t>(length) * 8 * (info.arithmetic ? 64 : 1);
    if (mcus > bits) {
        TraceLine("Image size %d x %d refused for %zu bytes of data\n", info.width, info.height, length);
        return false;
    }
    // The frame size is the file's word: a picture too large to hold is
    // refused here, before memory is taken for it.
    if (info.width <= 0 || info.height <= 0 || info.width > maxSide || info.height > maxSide) {
        TraceLine("Image size %d x %d refused\n", info.width, info.height);
        return false;
    }
    // A stream cut short still gives its picture, the rest filled in by the decoder.
    image::LoadOptions options;
    options.layout = image::Layout::Bgr24;
    options.quick = quick;
    options.fill_truncated = true;
    image::Picture picture;
    if (image::DecodeJpeg(bytes, options, picture) != image::Status::Ok) {
        TraceLine("Cannot read image data from %s file\n", "");
        return false;
    }
    int64_t size = 0;
    // Filled so the row padding is defined too.
    auto* block = static_cast<uint8_t*>(CreateFilledPackedDIB(
        picture.width, picture.height, 24, kThumbnailMemType, 0, &size));
    if (block == nullptr) {
        TraceLine("Cannot allocate memory for image\n");
        return false;
    }
    // Both hold bottom-up rows padded to four bytes.
    const int64_t row = DibRowBytes(picture.width, 24);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(DibPixels(block) + (picture.height - 1 - y) * row, picture.Row(y),
                    static_cast<size_t>(picture.width) * 3);
    *out = block;
    *outSize = size;
    return true;
}
}  // namespace

void* JpegToPackedDib(const uint8_t* data, size_t length, bool quick, int64_t* size,
                      int32_t maxSide) {
    if (size != nullptr) *size = 0;
    if (data == nullptr || length < 4 || size == nullptr || maxSide <= 0) return nullptr;
    void* block = nullptr;
    int64_t total = 0;
    if (!DecodeJpeg(data, length, quick, std::min(maxSide, kMaxDibSide), &block, &total))
        return nullptr;
    *size = total;
    return block;
}

bool PackedDibToJpeg(const void* dib, int64_t dibSize, int quality, std::vector<uint8_t>& out) {
    out.clear();
    const BitmapInfoHeader* h = CheckPackedDib(dib, dibSize);
    if (h == nullptr || h->biBitCount != 24 || h->biCompression != kBiRgb) return false;
    // The picture code's encoder takes its own picture: the rows are copied
    // over top row first, whichever way the bitmap holds them.
    namespace image = vidcraft::image;
    const int32_t rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    image::Picture picture;
    bool ok = image::AllocatePicture(picture, h->biWidth, rows, image::Layout::Bgr24, image::kDefaultMaxPixels) ==
              image::Status::Ok;
    const int64_t row = DibRowBytes(h->biWidth, 24);
    for (int32_t y = 0; ok && y < rows; ++y) {
        const int64_t line = h->biHeight > 0 ? rows - 1 - y : y;
        std::memcpy(picture.Row(y), DibPixels(dib) + line * row, static_cast<size_t>(h->biWidth) * 3);
    }
    const image::JpegSaveOptions options{std::clamp(quality, 1, 100), image::ChromaSampling::S420, true};
    if (!ok || image::EncodeJpeg(picture, options, out) != image::Status::Ok || out.empty()) {
        TraceLine("Cannot write to Jpg Buffer\n");
        out.clear();
        return false;
    }
    return true;
}

void* DecodePictureAsDIB(const uint8_t* data, size_t length, uint32_t options, int64_t* size) {
    if (size != nullptr) *size = 0;
    if (data == nullptr || size == nullptr || length < 4) return nullptr;
    if (data[0] == 'B' && data[1] == 'M') return BmpToPackedDib(data, length, size);
    if (data[0] == 0xFF && data[1] == 0xD8)
        return JpegToPackedDib(data, length, (options & kPictureReaderFullQuality) == 0, size);
    return nullptr;
}

void* LoadPictureAsDIB(const char* path, uint32_t options, int64_t* size) {
    if (size != nullptr) *size = 0;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path, data)) return nullptr;
    return DecodePictureAsDIB(data.data(), data.size(), options, size);
}

void* PictureToPackedDib(const vidcraft::image::Picture& picture, int64_t* size) {
    if (size != nullptr) *size = 0;
    if (picture.layout != vidcraft::image::Layout::Bgr24 || size == nullptr) return nullptr;
    int64_t total = 0;
    void* block = CreatePackedDIB(picture.width, picture.height, 24, kThumbnailMemType, &total);
    if (block == nullptr) return nullptr;
    // Both hold bottom-up rows of 24-bit pixels.
    const size_t row = static_cast<size_t>(DibRowBytes(picture.width, 24));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(DibPixels(block) + static_cast<size_t>(y) * row, picture.pixels.data() + y * picture.stride,
                    std::min(row, picture.stride));
    *size = total;
    return block;
}

// --- Orientation -------------------------------------------------------------

int PictureOrientationFromBytes(const uint8_t* data, size_t length) {
    if (data == nullptr) return 0;
    const int orientation = vidcraft::image::ReadExif({data, length}).orientation;
    return orientation >= 1 && orientation <= 8 ? orientation : 0;
}

int GetPictureOrientation(const char* path) {
    if (path == nullptr) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    // The Exif block sits at the start of the file and is at most 64 KiB.
    std::vector<uint8_t> head(70000);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return PictureOrientationFromBytes(head.data(), head.size());
}

void* RotateBitmapToOrientation(const void* dib, int64_t dibSize, int orientation,
                                int64_t* newSize) {
    if (newSize != nullptr) *newSize = 0;
    const BitmapInfoHeader* h = CheckPackedDib(dib, dibSize);
    if (h == nullptr || newSize == nullptr || orientation < 2 || orientation > 8) return nullptr;
    if ((h->biBitCount != 24 && h->biBitCount != 8) || h->biCompression != kBiRgb) return nullptr;
    const int32_t w = h->biWidth;
    const int32_t hh = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const bool swap = orientation >= 5;
    const int32_t nw = swap ? hh : w, nh = swap ? w : hh;
    int64_t total = 0;
    auto* out =
        static_cast<uint8_t*>(CreateFilledPackedDIB(nw, nh, h->biBitCount, kThumbnailMemType, 0, &total));
    if (out == nullptr) return nullptr;
    const int bpp = h->biBitCount / 8;
    if (bpp == 1) {
        // Keep the picture's own palette.
        auto* oh = reinterpret_cast<BitmapInfoHeader*>(out);
        const int64_t colours = std::min<int64_t>(DibColourCount(*h), 256);
        oh->biClrUsed = 0;
        std::memcpy(out + 40, static_cast<const uint8_t*>(dib) + 40,
                    static_cast<size_t>(colours * 4));
    }
    const int64_t sRow = DibRowBytes(w, h->biBitCount), tRow = DibRowBytes(nw, h->biBitCount);
    const uint8_t* sp = DibPixels(dib);
    uint8_t* tp = DibPixels(out);
    // Orientations 2..8: swapped axes, then mirrored source columns and rows.
    struct Turn {
        bool swap, mirrorX, mirrorY;
    };
    static constexpr Turn kTurns[7] = {
        {false, true, false}, {false, true, true}, {false, false, true}, {true, false, false},
        {true, false, true},  {true, true, true},  {true, true, false}};
    const Turn t = kTurns[orientation - 2];
    for (int32_t y = 0; y < nh; ++y) {
        for (int32_t x = 0; x < nw; ++x) {
            // The source pixel shown at (x, y) of the upright picture (top-down coordinates).
            const int32_t u = t.swap ? y : x, v = t.swap ? x : y;
            const int32_t sx = t.mirrorX ? w - 1 - u : u;
            const int32_t sy = t.mirrorY ? hh - 1 - v : v;
            const int64_t sLine = h->biHeight > 0 ? hh - 1 - sy : sy;
            const int64_t tLine = nh - 1 - y;
            std::memcpy(tp + tLine * tRow + x * bpp, sp + sLine * sRow + sx * bpp,
                        static_cast<size_t>(bpp));
        }
    }
    *newSize = total;
    return out;
}
