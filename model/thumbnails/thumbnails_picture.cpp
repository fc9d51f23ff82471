#include "model/thumbnails/thumbnails_picture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/byte_order.h"
#include "platform/image/bmp.h"
#include "platform/image/exif.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"

namespace {
// Picture files beyond this are not thumbnail material.
constexpr int64_t kMaxPictureFileBytes = int64_t{512} << 20;

enum class FileRead { Ok, CannotOpen, Refused };

FileRead ReadWholeFile(const char* path, std::vector<uint8_t>& data) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return FileRead::CannotOpen;
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > kMaxPictureFileBytes) return FileRead::Refused;
    data.resize(static_cast<size_t>(length));
    in.seekg(0);
    return in.read(reinterpret_cast<char*>(data.data()), length) ? FileRead::Ok : FileRead::CannotOpen;
}

// A straight BGRA picture as a 24-bit packed bitmap, and, where `alpha` is
// given and the picture has real transparency, an 8-bit one of its alpha.
// The colour bitmap, or null when memory runs out. `bgra` is emptied.
void* SplitIntoPackedDibs(vidcraft::image::Picture& bgra, int64_t* colourSize, void** alpha, int64_t* alphaSize) {
    namespace image = vidcraft::image;
    image::Picture rgb, plane;
    const bool hasAlpha = image::SplitAlphaPlane(bgra, rgb, plane);
    bgra = image::Picture{};
    void* colour = PictureToPackedDib(rgb, colourSize);
    if (colour == nullptr || !hasAlpha || alpha == nullptr || alphaSize == nullptr) return colour;
    int64_t total = 0;
    void* block = CreatePackedDIBOfFormat(plane.width, plane.height, 8, kBiRgb, kThumbnailMemType, &total);
    if (block == nullptr) {
        TraceLine("Couldn't get alpha channel\n");
        return colour;
    }
    const size_t row = static_cast<size_t>(DibRowBytes(plane.width, 8));
    for (int y = 0; y < plane.height; ++y)  // both bottom-up, rows padded to four bytes
        std::memcpy(DibPixels(block) + static_cast<size_t>(y) * row,
                    plane.pixels.data() + static_cast<size_t>(y) * plane.stride, std::min(row, plane.stride));
    *alpha = block;
    *alphaSize = total;
    return colour;
}

// --- BMP -------------------------------------------------------------------

// Every depth, RLE, bit fields and every header kind (the core header, the
// 40-byte one and the later ones of 52 to 124 bytes, which carry the masks
// and alpha) through the one BMP reader of platform/image; the colour comes
// back as 24 bits, and an alpha plane when the masks name alpha that is not
// opaque everywhere.
void* BmpToPackedDib(const uint8_t* data, size_t length, int64_t* size, vidcraft::image::Status* status = nullptr,
                     void** alpha = nullptr, int64_t* alphaSize = nullptr) {
    namespace image = vidcraft::image;
    if (status != nullptr) *status = image::Status::TooLarge;
    // Sides beyond a packed bitmap's are refused before the reader takes memory.
    if (length >= 26 && plat::LoadLe32(data + 14) >= 40) {
        const auto width = static_cast<int32_t>(plat::LoadLe32(data + 18));
        const auto height = static_cast<int32_t>(plat::LoadLe32(data + 22));
        if (width > kMaxDibSide || height > kMaxDibSide || height < -kMaxDibSide) return nullptr;
    }
    // Alpha only when it is asked for: colour alone decodes straight to 24 bits.
    image::BmpOptions options;
    options.load.layout = alpha != nullptr ? image::Layout::Bgra32 : image::Layout::Bgr24;
    image::Picture picture;
    const image::Status decoded = image::DecodeBmp({data, length}, options, picture);
    if (status != nullptr) *status = decoded;
    if (decoded != image::Status::Ok) return nullptr;
    void* dib = alpha != nullptr ? SplitIntoPackedDibs(picture, size, alpha, alphaSize) : PictureToPackedDib(picture, size);
    if (dib == nullptr && status != nullptr) *status = image::Status::NoMemory;
    return dib;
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
    // Straight into the packed bitmap: both hold bottom-up rows padded to four bytes.
    void* block = nullptr;
    int64_t size = 0;
    const int64_t row = DibRowBytes(info.width, 24);
    const image::BgrRowsTarget target = [&](int width, int height, size_t& stride) -> uint8_t* {
        if (width != info.width || height != info.height) return nullptr;
        // The decoder writes every row (a cut file's rest filled) and the padding is cleared below.
        block = CreatePackedDIBUncleared(width, height, 24, kThumbnailMemType, &size);
        stride = static_cast<size_t>(row);
        return block != nullptr ? DibPixels(block) : nullptr;
    };
    const image::Status status = image::DecodeJpegIntoRows(bytes, options, target);
    if (status != image::Status::Ok) {
        FreePackedDIB(block, size);
        if (status == image::Status::NoMemory)
            TraceLine("Cannot allocate memory for image\n");
        else
            TraceLine("Cannot read image data from %s file\n", "");
        return false;
    }
    for (int y = 0; y < info.height; ++y)  // the padding the decoder leaves
        std::memset(DibPixels(block) + y * row + info.width * 3, 0, static_cast<size_t>(row - info.width * 3));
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

void* DecodePictureAsDIB(const uint8_t* data, size_t length, uint32_t flags, int64_t* size) {
    if (size != nullptr) *size = 0;
    if (data == nullptr || size == nullptr || length < 4) return nullptr;
    if (data[0] == 'B' && data[1] == 'M') return BmpToPackedDib(data, length, size);
    if (data[0] == 0xFF && data[1] == 0xD8)
        return JpegToPackedDib(data, length, (flags & LOADPIC_QUICK) != 0, size);
    return nullptr;
}

int ShowGraphicError(long error) {
    char text[64];
    std::snprintf(text, sizeof text, "Graphic Error # %ld !", error);
    // The message seam marshals the box to the user interface (or logs it
    // head-less), so a loader on a worker thread is never held.
    ShowMessage(text);
    return 0;
}

namespace {
namespace image = vidcraft::image;

bool IsExcludedExtension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strchr(dot, '/') != nullptr) return false;
    std::string ext(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".qzc" || ext == ".qzc2";
}

// A 40-byte header alone, describing the whole 24-bit picture.
void* JpegHeaderOnly(std::span<const uint8_t> bytes, int64_t* size) {
    image::JpegInfo info;
    if (image::ReadJpegInfo(bytes, info) != image::Status::Ok || info.width <= 0 || info.height <= 0 ||
        info.width > kMaxDibSide || info.height > kMaxDibSide) {
        TraceLine("Cannot read JPEG file header\n");
        return nullptr;
    }
    auto* h = static_cast<BitmapInfoHeader*>(TrackedAlloc(sizeof(BitmapInfoHeader), kThumbnailMemType));
    if (h == nullptr) return nullptr;
    *h = BitmapInfoHeader{};
    h->biSize = 40;
    h->biWidth = info.width;
    h->biHeight = info.height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biCompression = kBiRgb;
    h->biSizeImage = static_cast<uint32_t>(DibImageBytes(info.width, info.height, 24));
    *size = sizeof(BitmapInfoHeader);
    return h;
}

// The Exif thumbnail of a JPEG file, decoded; null when there is none.
void* ExifThumbnail(const std::vector<uint8_t>& data, bool quick, int64_t* size) {
    const image::ExifInfo exif = image::ReadExif(data);
    if (exif.thumbnail_offset == 0 || exif.thumbnail_length == 0 || exif.thumbnail_offset >= data.size() ||
        exif.thumbnail_length > data.size() - exif.thumbnail_offset) {
        TraceLine("No thumbnail found.\n");
        return nullptr;
    }
    return JpegToPackedDib(data.data() + exif.thumbnail_offset, static_cast<size_t>(exif.thumbnail_length),
                           quick, size);
}

// PNG, TIFF and GIF through their libraries: colour as 24 bits, and an alpha
// plane when the picture has real transparency.
bool LibraryPicture(const std::vector<uint8_t>& data, void** colour, int64_t* colourSize, void** alpha,
                    int64_t* alphaSize) {
    image::LoadOptions options;
    options.layout = image::Layout::Bgra32;
    image::Picture bgra;
    const image::Status status = image::DecodePicture(data, options, bgra);
    if (status != image::Status::Ok) {
        TraceLine("Cannot read picture: %s\n", image::StatusText(status));
        return false;
    }
    if (bgra.width > kMaxDibSide || bgra.height > kMaxDibSide) return false;
    *colour = SplitIntoPackedDibs(bgra, colourSize, alpha, alphaSize);
    return *colour != nullptr;
}
}  // namespace

bool LoadPictureAsDIB(void** colour, int64_t* colourSize, void** alpha, int64_t* alphaSize,
                      const char* path, uint32_t* flags) {
    if (colour != nullptr) *colour = nullptr;
    if (colourSize != nullptr) *colourSize = 0;
    if (alpha != nullptr) *alpha = nullptr;
    if (alphaSize != nullptr) *alphaSize = 0;
    if (path == nullptr || *path == 0) return false;
    uint32_t localFlags = 0;
    uint32_t& f = flags != nullptr ? *flags : localFlags;

    std::vector<uint8_t> data;
    const FileRead read = ReadWholeFile(path, data);
    if (read == FileRead::CannotOpen && (f & LOADPIC_QUIET_OPEN) == 0)
        ShowGraphicError(static_cast<long>(image::Status::CannotOpen));
    const image::Format format =
        read != FileRead::Ok || IsExcludedExtension(path) ? image::Format::None : image::DetectFormat(data);
    if (format == image::Format::None) return false;

    void* colourDib = nullptr;
    int64_t colourBytes = 0;
    void* alphaDib = nullptr;
    int64_t alphaBytes = 0;
    const bool quick = (f & LOADPIC_QUICK) != 0;
    if (format == image::Format::Jpeg) {
        if ((f & LOADPIC_HEADER_ONLY) != 0) {
            colourDib = JpegHeaderOnly(data, &colourBytes);
        } else {
            if ((f & LOADPIC_THUMBNAIL) != 0) {
                colourDib = ExifThumbnail(data, quick, &colourBytes);
                if (colourDib == nullptr) f &= ~LOADPIC_THUMBNAIL;
            }
            if (colourDib == nullptr) colourDib = JpegToPackedDib(data.data(), data.size(), quick, &colourBytes);
        }
    } else {
        // Neither BMP nor the library formats give a header alone.
        if ((f & LOADPIC_HEADER_ONLY) != 0) {
            f &= ~LOADPIC_HEADER_ONLY;
            if ((f & LOADPIC_THUMBNAIL) == 0) return false;
        }
        f &= ~LOADPIC_THUMBNAIL;
        if (format == image::Format::Bmp) {
            image::Status status = image::Status::Ok;
            colourDib = BmpToPackedDib(data.data(), data.size(), &colourBytes, &status, &alphaDib, &alphaBytes);
            const int code = static_cast<int>(status);
            if (colourDib == nullptr) {
                TraceLine("Cannot read BMP file: %s\n", image::StatusText(status));
                if (code >= 11 && code <= 16) ShowGraphicError(code);
            }
        } else if (!LibraryPicture(data, &colourDib, &colourBytes, &alphaDib, &alphaBytes)) {
            colourDib = nullptr;
        }
    }
    if (colourDib == nullptr) return false;
    // Without a place for the colour the call only tested that the file reads.
    if (colour == nullptr || colourSize == nullptr) {
        FreePackedDIB(colourDib, colourBytes);
        FreePackedDIB(alphaDib, alphaBytes);
        return true;
    }
    *colour = colourDib;
    *colourSize = colourBytes;
    if (alpha != nullptr && alphaSize != nullptr) {
        *alpha = alphaDib;
        *alphaSize = alphaBytes;
    } else {
        FreePackedDIB(alphaDib, alphaBytes);
    }
    return true;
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
