#include "model/thumbnails/thumbnails_picture.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_dib.h"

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

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// --- BMP -------------------------------------------------------------------

void* BmpToPackedDib(const uint8_t* data, size_t length, int64_t* size) {
    constexpr size_t kFileHeader = 14;
    if (length < kFileHeader + 40 || data[0] != 'B' || data[1] != 'M') return nullptr;
    const uint32_t pixelOffset = Le32(data + 10);
    const uint32_t infoSize = Le32(data + 14);
    if (infoSize < 40 || infoSize > length - kFileHeader) return nullptr;
    BitmapInfoHeader h;
    std::memcpy(&h, data + kFileHeader, 40);
    h.biSize = 40;
    // Masks of a bit-field picture follow a 40-byte header or sit inside a larger one.
    uint8_t masks[12] = {};
    const size_t tableStart = kFileHeader + infoSize;
    if (h.biCompression == kBiBitfields) {
        const size_t at = infoSize >= 52 ? kFileHeader + 40 : tableStart;
        if (at + 12 > length) return nullptr;
        std::memcpy(masks, data + at, 12);
    }
    // The sizes come from the file: checked in 64 bits, and against the
    // file's length, before any memory is taken for the picture.
    int64_t total = 0;
    if (!SizePackedDib(h, &total)) return nullptr;
    const int64_t tableBytes = DibColourTableBytes(h);
    if (pixelOffset > length || h.biSizeImage > length - pixelOffset) return nullptr;
    if (h.biCompression != kBiBitfields && tableStart + tableBytes > length) return nullptr;

    auto* block = static_cast<uint8_t*>(TrackedAlloc(total, kThumbnailMemType));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &h, 40);
    if (h.biCompression == kBiBitfields) {
        std::memcpy(block + 40, masks, 12);
    } else {
        std::memcpy(block + 40, data + tableStart, static_cast<size_t>(tableBytes));
    }
    std::memcpy(block + 40 + tableBytes, data + pixelOffset, h.biSizeImage);
    if (CheckPackedDib(block, total) == nullptr) {
        TrackedFree(block, total, kThumbnailMemType);
        return nullptr;
    }
    *size = total;
    return block;
}

// --- JPEG ------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

// Kept free of C++ objects with destructors: libjpeg leaves by longjmp.
bool DecodeJpeg(const uint8_t* data, size_t length, bool quick, int32_t maxSide, void** out,
                int64_t* outSize) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegSilence;
    uint8_t* volatile block = nullptr;
    volatile int64_t total = 0;
    if (setjmp(err.jump) != 0) {
        TraceLine("Cannot read image data from %s file\n", "");
        jpeg_destroy_decompress(&info);
        if (block != nullptr) TrackedFree(block, total, kThumbnailMemType);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        TraceLine("Cannot read JPEG header!\n");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Every MCU of a Huffman-coded scan costs at least one bit, so the data
    // cannot fill a frame of more MCUs than it has bits: a few hundred bytes
    // stating a picture of gigabytes are refused before memory is taken (a
    // truncated file would otherwise decode to grey). Arithmetic coding can
    // spend less than a bit on an MCU and gets a wider margin.
    const int64_t mcuPixels = int64_t{64} * std::max(info.max_h_samp_factor, 1) *
                              std::max(info.max_v_samp_factor, 1);
    const int64_t mcus = static_cast<int64_t>(info.image_width) * info.image_height / mcuPixels;
    const int64_t bits = static_cast<int64_t>(length) * 8 * (info.arith_code ? 64 : 1);
    if (mcus > bits) {
        TraceLine("Image size %u x %u refused for %zu bytes of data\n", info.image_width,
                  info.image_height, length);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    if (quick) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_calc_output_dimensions(&info);
    // The frame size is the file's word: a picture too large to hold is
    // refused here or by CreatePackedDIB, before memory is taken for it.
    const auto side = static_cast<JDIMENSION>(maxSide);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > side ||
        info.output_height > side) {
        TraceLine("Image size %u x %u refused\n", info.output_width, info.output_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    int64_t size = 0;
    // Black where a cut file leaves rows undecoded.
    block = static_cast<uint8_t*>(CreateFilledPackedDIB(static_cast<int32_t>(info.output_width),
                                                        static_cast<int32_t>(info.output_height), 24,
                                                        kThumbnailMemType, 0, &size));
    total = size;
    if (block == nullptr) {
        TraceLine("Cannot allocate memory for image\n");
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int64_t row = DibRowBytes(info.output_width, 24);
    uint8_t* pixels = DibPixels(block);
    while (info.output_scanline < info.output_height) {
        // Bottom-up rows: the first scan line is the last row of the block.
        JSAMPROW line =
            pixels + (static_cast<int64_t>(info.output_height) - 1 - info.output_scanline) * row;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *out = block;
    *outSize = total;
    return true;
}

bool EncodeJpeg(const void* dib, const BitmapInfoHeader& h, int quality, unsigned char** buffer,
                unsigned long* length) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegSilence;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, length);
    info.image_width = static_cast<JDIMENSION>(h.biWidth);
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    info.image_height = static_cast<JDIMENSION>(rows);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const int64_t row = DibRowBytes(h.biWidth, 24);
    const uint8_t* pixels = DibPixels(dib);
    while (info.next_scanline < info.image_height) {
        const int64_t line = h.biHeight > 0 ? rows - 1 - info.next_scanline : info.next_scanline;
        JSAMPROW p = const_cast<uint8_t*>(pixels + line * row);
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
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
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    const bool ok = EncodeJpeg(dib, *h,
                               quality < 1     ? 1
                               : quality > 100 ? 100
                                               : quality,
                               &buffer, &length);
    if (ok && buffer != nullptr) out.assign(buffer, buffer + length);
    std::free(buffer);
    if (!ok || out.empty()) {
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

// --- Orientation -------------------------------------------------------------

int PictureOrientationFromBytes(const uint8_t* data, size_t length) {
    if (data == nullptr || length < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
    size_t pos = 2;
    while (pos + 4 <= length && data[pos] == 0xFF) {
        const uint8_t marker = data[pos + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // image data: no more headers
        const size_t segment = static_cast<size_t>(data[pos + 2] << 8 | data[pos + 3]);
        if (segment < 2 || pos + 2 + segment > length) break;
        const uint8_t* s = data + pos + 4;
        const size_t n = segment - 2;
        if (marker == 0xE1 && n >= 14 && std::memcmp(s, "Exif\0\0", 6) == 0) {
            const uint8_t* tiff = s + 6;
            const size_t tn = n - 6;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
            auto u16 = [&](size_t at) -> uint32_t {
                return little ? Le16(tiff + at)
                              : static_cast<uint32_t>(tiff[at] << 8 | tiff[at + 1]);
            };
            auto u32 = [&](size_t at) -> uint32_t {
                return little ? Le32(tiff + at) : (u16(at) << 16 | u16(at + 2));
            };
            const uint32_t ifd = u32(4);
            if (ifd > tn || tn - ifd < 2) return 0;
            const uint32_t count = u16(ifd);
            for (uint32_t i = 0; i < count; ++i) {
                const size_t entry = ifd + 2 + static_cast<size_t>(i) * 12;
                if (entry + 12 > tn) return 0;
                if (u16(entry) == 0x0112) {
                    const uint32_t value = u16(entry + 8);
                    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
                }
            }
            return 0;
        }
        pos += 2 + segment;
    }
    return 0;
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
