/*
 * Turns JPEG and BMP files into uncompressed 24-bit pixel rows, padded to 4 bytes and described by
 * a 40-byte bitmap header. CImageImport keeps one reader at a time, chosen when the name is
 * opened, and moves on to a later reader when the current one fails. A caller opens a name first,
 * asks GetInfo for the size and then hands ReadImage a buffer of that size. JPEG bytes loaded by
 * GetInfo are kept for the following ReadImage, while BMP files are opened again in each call. BMP
 * depths other than 24 bits pass through a converter picked by a format code shared by
 * GetImportFormatCode, MakeImportConverter and the converter constructors.
 */
#include "engine/video/import/image_import.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/log/logger.h"
#include "platform/base/byte_order.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"

namespace {

constexpr int32_t kCodeRgb24 = 0;
// MakeImportConverter has no converter for this code, so a header that gets it ends as
// unsupported.
constexpr int32_t kCodeNone = 11;
constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kInfoHeaderBytes = 40;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The pointer is null when the file cannot be opened, and fclose is then not called.
File OpenFile(const std::string& name) { return File(std::fopen(name.c_str(), "rb"), &std::fclose); }

// A short read counts as a failure. Zero bytes succeed without touching the file, which pictures
// without a palette rely on when their empty palette is read.
bool ReadAt(FILE* f, int64_t offset, void* out, int64_t bytes) {
    if (bytes == 0) return true;
    if (offset < 0 || std::fseek(f, long(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size_t(bytes), f) == size_t(bytes);
}

// Only the last three characters are compared, in any case, so ext has to be three characters long
// and comes without a dot.
bool EndsWith3(const std::string& name, const char* ext) {
    return name.size() >= 3 && ::strcasecmp(name.c_str() + name.size() - 3, ext) == 0;
}

// Rows of `bits` per pixel padded to 4 bytes, in 64 bits.
int64_t StoredRow(int64_t width, int64_t bits) { return (width * bits + 31) / 32 * 4; }
// The size of a whole 24-bit picture, padding included: a width of 5 needs 120 bits, which round
// up to 16 bytes a row, so 3 rows take 48 bytes.
int64_t Rgb24Bytes(int64_t width, int64_t height) { return StoredRow(width, 24) * height; }

bool ValidBits(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The two headers of a BMP file, checked: positive width, non-zero height,
// a bit count the readers know, no compression, colours within the depth,
// sizes in 64 bits under the bound.
struct BmpHeaders {
    BitmapInfoHeader info{};
    int64_t pixelOffset = 0;
    int64_t height = 0;      // rows, whatever the order
    bool topDown = false;
    uint32_t colours = 0;    // palette entries stored after the header
    // Counted with a 40-byte header even when the file's own header is longer, because ReadImage
    // builds its source block that way.
    int64_t sourceBytes = 0; // header + palette + rows
};

// 0, or the code the caller returns.
int32_t ReadBmpHeaders(FILE* f, BmpHeaders* out, int32_t unreadable) {
    // A file shorter than these 54 bytes fails as unreadable. The caller chooses that code:
    // GetInfo and ReadImage of the BMP reader report it differently.
    uint8_t raw[kFileHeaderBytes + kInfoHeaderBytes];
    if (!ReadAt(f, 0, raw, sizeof raw) || raw[0] != 'B' || raw[1] != 'M') return unreadable;
    std::memcpy(&out->info, raw + kFileHeaderBytes, sizeof out->info);
    const BitmapInfoHeader& h = out->info;
    // Headers longer than 40 bytes are accepted and only their first 40 bytes are used; biSize
    // still matters later, since the palette starts behind the full header.
    if (h.biSize < kInfoHeaderBytes || h.biCompression != kBiRgb) return kImportUnsupported;
    // INT32_MIN is refused because its positive counterpart does not fit the 32-bit height that
    // the callers store.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || !ValidBits(h.biBitCount))
        return kImportUnsupported;
    // A 4-bit picture may name at most 16 colours and an 8-bit one at most 256.
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return kImportUnsupported;
    out->height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    out->topDown = h.biHeight < 0;
    // Each factor under the bound first, so that no product below can overflow.
    if (StoredRow(h.biWidth, 32) >= kImportMaxSourceBytes || out->height >= kImportMaxSourceBytes)
        return kImportCannotOpen;
    // A count of zero means the full palette for depths up to 8 bits, so 4 bits give 16 entries,
    // and no palette for deeper pictures.
    out->colours = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0u);
    if (out->colours > 256) return kImportUnsupported;  // only depths of 8 bits and less use a palette
    out->pixelOffset = plat::LoadLe32(raw + 10);
    // An 8-bit picture of 10 by 4 with a full palette takes 40 + 1024 + 12 * 4 = 1112 bytes.
    out->sourceBytes = kInfoHeaderBytes + int64_t(out->colours) * 4 + StoredRow(h.biWidth, h.biBitCount) * out->height;
    // The result needs its own check, as a shallow source grows in conversion: 1 bit per pixel
    // becomes 24.
    if (Rgb24Bytes(h.biWidth, out->height) >= kImportMaxSourceBytes) return kImportCannotOpen;
    return 0;
}

// The 24-bit header the readers hand out.
void Fill24BitHeader(BitmapInfoHeader* header, int32_t width, int32_t height) {
    *header = BitmapInfoHeader{40, width, height, 1, 24, kBiRgb, uint32_t(Rgb24Bytes(width, height)), 0, 0, 0, 0};
}

// The first constructor argument of each converter has to equal the code GetImportFormatCode
// returns for its depth, here 6 for 1 bit.
class CBmp1to24 : public CImageConversionBase {
public:
    CBmp1to24() : CImageConversionBase(6, kCodeRgb24) {}

protected:
    int32_t SourceBits() const override { return 1; }
    // The highest bit of a byte is its leftmost pixel: pixel 10 is read from row[1] shifted right
    // by 5.
    void ConvertRow(const uint8_t* row, int32_t width, const uint8_t*, uint32_t, uint8_t* out) const override {
        // A set bit is white, a clear one black; the palette is not consulted.
        for (int32_t x = 0; x < width; ++x, out += 3) std::memset(out, (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0, 3);
    }
};

// Palette entry or black past the palette.
void PaletteEntry(const uint8_t* palette, uint32_t colours, uint32_t index, uint8_t* out) {
    // Entries are 4 bytes long and the fourth is dropped. The index comes from the file's pixels
    // and may exceed a shortened palette, so it is checked before the entry is read.
    if (index < colours) {
        std::memcpy(out, palette + size_t(index) * 4, 3);
    } else {
        std::memset(out, 0, 3);
    }
}

class CBmp4to24 : public CImageConversionBase {
public:
    CBmp4to24() : CImageConversionBase(2, kCodeRgb24) {}

protected:
    int32_t SourceBits() const override { return 4; }
    // The high half of a byte is the left pixel: 0x3A gives entry 3 for an even x and entry 10 for
    // the odd x after it.
    void ConvertRow(const uint8_t* row, int32_t width, const uint8_t* palette, uint32_t colours,
                    uint8_t* out) const override {
        for (int32_t x = 0; x < width; ++x, out += 3)
            PaletteEntry(palette, colours, (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4, out);
    }
};

class CBmp8to24 : public CImageConversionBase {
public:
    CBmp8to24() : CImageConversionBase(1, kCodeRgb24) {}

protected:
    int32_t SourceBits() const override { return 8; }
    void ConvertRow(const uint8_t* row, int32_t width, const uint8_t* palette, uint32_t colours,
                    uint8_t* out) const override {
        for (int32_t x = 0; x < width; ++x, out += 3) PaletteEntry(palette, colours, row[x], out);
    }
};

class CBmp16to24 : public CImageConversionBase {
public:
    CBmp16to24() : CImageConversionBase(8, kCodeRgb24) {}

protected:
    int32_t SourceBits() const override { return 16; }
    void ConvertRow(const uint8_t* row, int32_t width, const uint8_t*, uint32_t, uint8_t* out) const override {
        for (int32_t x = 0; x < width; ++x, out += 3) {
            // The bytes are joined low byte first. Each 5-bit part moves to the top of its output
            // byte with the low three bits clear, so 0x7FFF becomes 248, 248, 248 and not 255; the
            // highest bit of p is ignored.
            const uint32_t p = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;  // 5-5-5
            out[0] = uint8_t((p & 0x1F) << 3);
            out[1] = uint8_t((p >> 2) & 0xF8);
            out[2] = uint8_t((p >> 7) & 0xF8);
        }
    }
};

class CBmp32to24 : public CImageConversionBase {
public:
    CBmp32to24() : CImageConversionBase(3, kCodeRgb24) {}

protected:
    int32_t SourceBits() const override { return 32; }
    void ConvertRow(const uint8_t* row, int32_t width, const uint8_t*, uint32_t, uint8_t* out) const override {
        // The fourth byte of each pixel is dropped.
        for (int32_t x = 0; x < width; ++x, out += 3) std::memcpy(out, row + 4 * x, 3);
    }
};

}  // namespace

// A null or compressed header gets kCodeNone. The numbers are the ones MakeImportConverter
// switches on, so a new depth has to be added in both places.
int32_t GetImportFormatCode(const BitmapInfoHeader* h) {
    if (h == nullptr || h->biCompression != kBiRgb) return kCodeNone;
    switch (h->biBitCount) {
    case 24: return 0;
    case 8: return 1;
    case 4: return 2;
    case 32: return 3;
    case 1: return 6;
    case 16: return 8;
    default: return kCodeNone;
    }
}

// Code 0 yields null as well: 24-bit pictures need no converter, and CBmpImport::ReadImage copies
// their rows before it would ask for one.
std::unique_ptr<CImageConversionBase> MakeImportConverter(int32_t sourceCode) {
    switch (sourceCode) {
    case 6: return std::make_unique<CBmp1to24>();
    case 2: return std::make_unique<CBmp4to24>();
    case 1: return std::make_unique<CBmp8to24>();
    case 8: return std::make_unique<CBmp16to24>();
    case 3: return std::make_unique<CBmp32to24>();
    default: return nullptr;
    }
}

// Both blocks are a 40-byte header followed by data. The target's header must already be filled
// in, with 24 bits, the source's width and a positive height equal to the source's row count. The
// checks come before the first write, so a refused call leaves the target unchanged.
int32_t CImageConversionBase::Convert(const void* source, int64_t sourceSize, void* target,
                                      int64_t targetSize) const {
    if (source == nullptr || target == nullptr || sourceSize < kInfoHeaderBytes || targetSize < kInfoHeaderBytes)
        return kImportCannotOpen;
    BitmapInfoHeader s, t;
    std::memcpy(&s, source, sizeof s);
    std::memcpy(&t, target, sizeof t);
    if (s.biBitCount != SourceBits() || t.biBitCount != 24 || s.biWidth <= 0 || s.biWidth != t.biWidth ||
        s.biHeight == 0 || s.biHeight == INT32_MIN || t.biHeight <= 0)
        return kImportCannotOpen;
    const int64_t rows = s.biHeight < 0 ? -int64_t(s.biHeight) : s.biHeight;
    if (rows != t.biHeight) return kImportCannotOpen;
    // The same rule as in ReadBmpHeaders; the two have to agree, or the rows would be looked for
    // at the wrong place behind the palette.
    const uint32_t colours = s.biClrUsed != 0 ? s.biClrUsed : (s.biBitCount <= 8 ? 1u << s.biBitCount : 0u);
    // Bounding the row length and the row count here keeps the products below within 64 bits.
    if (colours > 256 || StoredRow(s.biWidth, 32) >= kImportMaxSourceBytes || rows >= kImportMaxSourceBytes)
        return kImportCannotOpen;
    const int64_t srcRow = StoredRow(s.biWidth, s.biBitCount), dstRow = StoredRow(t.biWidth, 24);
    const int64_t paletteBytes = int64_t(colours) * 4;
    if (sourceSize < kInfoHeaderBytes + paletteBytes + srcRow * rows || targetSize < kInfoHeaderBytes + dstRow * rows)
        return kImportCannotOpen;
    // The palette is expected right behind 40 bytes and the header's biSize is not consulted, so
    // the caller has to pack the block that way.
    const uint8_t* palette = static_cast<const uint8_t*>(source) + kInfoHeaderBytes;
    const uint8_t* in = palette + paletteBytes;
    uint8_t* out = static_cast<uint8_t*>(target) + kInfoHeaderBytes;
    for (int64_t r = 0; r < rows; ++r) {
        // A top-down source's first stored row is the picture's top: the target is bottom-up.
        const int64_t to = s.biHeight < 0 ? rows - 1 - r : r;
        uint8_t* line = out + to * dstRow;
        ConvertRow(in + r * srcRow, s.biWidth, palette, colours, line);
        // ConvertRow fills only width * 3 bytes. At a width of 5 that is 15 of 16, and the
        // remaining byte is cleared here.
        std::memset(line + int64_t(s.biWidth) * 3, 0, size_t(dstRow - int64_t(s.biWidth) * 3));
    }
    return kImportOk;
}

void IImageImportInterface::InitReadParams(ImageReadParams* params) {
    if (params != nullptr) *params = ImageReadParams{};
}

// Splits one block into header and pixels, and passes on the size of the pixel part only. Pixels
// directly behind the header are what CBmpImport::ReadImage recognises as a packed block. The
// header is also input there: for depths other than 24 bits, its width and height must be zero or
// the picture's own.
int32_t IImageImportInterface::ReadIntoDIB(void* packed, int64_t size, const ImageReadParams* params) {
    if (packed == nullptr || size < kInfoHeaderBytes) return kImportBadArguments;
    auto* header = static_cast<BitmapInfoHeader*>(packed);
    return ReadImage(header, static_cast<uint8_t*>(packed) + kInfoHeaderBytes, size - kInfoHeaderBytes, params);
}

// ---- JPEG

int32_t CImageImportBase::Open(const std::string& name) {
    // The name is stored even when its ending is refused; the file itself is not opened here.
    name_ = name;
    return EndsWith3(name, Extension()) ? kImportOk : kImportUnsupported;
}

// Hands out the bytes kept by GetInfo once, if they belong to the current name, and otherwise
// reads the file. A GetInfo followed by ReadImage thus loads the file once, and a second ReadImage
// loads it again.
bool CJpgImport::LoadFile(std::vector<uint8_t>* bytes) {
    if (bytesName_ == name_ && !bytes_.empty()) {
        *bytes = std::move(bytes_);
        bytesName_.clear();
        return true;
    }
    bool ok = false;
    *bytes = vidcraft::image::ReadWholeFile(name_, &ok);
    return ok;
}

int32_t CJpgImport::GetInfo(ImageImportInfo* info, int32_t) {
    if (name_.empty()) return kImportNoName;
    if (info == nullptr) return kImportBadArguments;
    std::vector<uint8_t> bytes;
    const bool ok = LoadFile(&bytes);
    vidcraft::image::JpegInfo jpeg;
    // The byte count is reported as a 32-bit number, so a picture whose padded rows exceed
    // INT32_MAX is refused.
    if (!ok || vidcraft::image::ReadJpegInfo(bytes, jpeg) != vidcraft::image::Status::Ok || jpeg.width <= 0 ||
        jpeg.height <= 0 || Rgb24Bytes(jpeg.width, jpeg.height) > INT32_MAX) {
        TraceLevel(3, "Cannot read JPEG file header from %s file\n", name_.c_str());
        return kImportBadJpegHeader;
    }
    *info = ImageImportInfo{{0, 0}, jpeg.width, jpeg.height, int32_t(Rgb24Bytes(jpeg.width, jpeg.height)), 0x17};
    // Kept only after the header has proved readable, so a failed call leaves no bytes behind for
    // ReadImage.
    bytes_ = std::move(bytes);
    bytesName_ = name_;
    return kImportOk;
}

int32_t CJpgImport::ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size, const ImageReadParams*) {
    if (header == nullptr || pixels == nullptr) return kImportBadArguments;
    if (name_.empty()) return kImportNoName;
    std::vector<uint8_t> bytes;
    const bool ok = LoadFile(&bytes);
    vidcraft::image::JpegInfo jpeg;
    if (!ok || vidcraft::image::ReadJpegInfo(bytes, jpeg) != vidcraft::image::Status::Ok || jpeg.width <= 0 ||
        jpeg.height <= 0) {
        TraceLevel(3, "Cannot read JPEG file header from %s file\n", name_.c_str());
        return kImportBadJpegHeader;
    }
    const int64_t need = Rgb24Bytes(jpeg.width, jpeg.height);
    // The buffer has to hold the padded rows, not just width * 3 bytes for each.
    if (size < need || need > INT32_MAX) return kImportCannotOpen;
    const int64_t stride = StoredRow(jpeg.width, 24);
    vidcraft::image::LoadOptions options;
    const vidcraft::image::Status status = vidcraft::image::DecodeJpegIntoRows(
        bytes, options, [&](int w, int h, size_t& rowStride) -> uint8_t* {
            // The buffer was measured against the header parsed above, so a decoder reporting
            // another size gets no memory to write to.
            if (w != jpeg.width || h != jpeg.height) return nullptr;
            rowStride = size_t(stride);
            return pixels;
        });
    if (status != vidcraft::image::Status::Ok) {
        TraceLevel(3, "Cannot read image data from %s file\n", name_.c_str());
        return kImportUnsupported;
    }
    // Row padding is not written by the decoder.
    if (stride > int64_t(jpeg.width) * 3)
        for (int64_t r = 0; r < jpeg.height; ++r)
            std::memset(pixels + r * stride + int64_t(jpeg.width) * 3, 0, size_t(stride - int64_t(jpeg.width) * 3));
    // Written last, so the caller's header stays as it was when decoding fails.
    Fill24BitHeader(header, jpeg.width, jpeg.height);
    return kImportOk;
}

// ---- BMP

int32_t CBmpImport::GetInfo(ImageImportInfo* info, int32_t) {
    if (name_.empty()) return kImportNoName;
    if (info == nullptr) return kImportBadArguments;
    File f = OpenFile(name_);
    if (!f) return kImportUnsupported;
    BmpHeaders b;
    // Whatever the reason for the refusal, the answer is kImportUnsupported; ReadImage passes the
    // particular code on.
    if (ReadBmpHeaders(f.get(), &b, kImportUnsupported) != 0) return kImportUnsupported;
    *info = ImageImportInfo{{0, 0}, b.info.biWidth, int32_t(b.height), int32_t(Rgb24Bytes(b.info.biWidth, b.height)), 0};
    return kImportOk;
}

int32_t CBmpImport::ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size, const ImageReadParams*) {
    if (name_.empty()) return kImportNoName;
    if (header == nullptr || pixels == nullptr) return kImportBadArguments;
    File f = OpenFile(name_);
    if (!f) return kImportCannotOpen;
    BmpHeaders b;
    if (const int32_t code = ReadBmpHeaders(f.get(), &b, kImportCannotOpen); code != 0) return code;
    const int32_t width = b.info.biWidth, height = int32_t(b.height);
    const int64_t need = Rgb24Bytes(width, height);
    if (size < need) return kImportBadArguments;
    if (b.info.biBitCount == 24) {
        const int64_t stride = StoredRow(width, 24);
        if (!b.topDown) {
            // A bottom-up 24-bit file already has the target's row order and padding, so the whole
            // picture is read in one go.
            if (!ReadAt(f.get(), b.pixelOffset, pixels, need)) return kImportCannotOpen;
            Fill24BitHeader(header, width, height);
            return kImportOk;
        }
        for (int64_t r = 0; r < height; ++r) {
            const int64_t to = b.topDown ? height - 1 - r : r;
            if (!ReadAt(f.get(), b.pixelOffset + r * stride, pixels + to * stride, stride)) return kImportCannotOpen;
        }
        Fill24BitHeader(header, width, height);
        return kImportOk;
    }
    // Checked before the allocation, since the size is derived from numbers in the file.
    if (b.sourceBytes <= 0 || b.sourceBytes >= kImportMaxSourceBytes) return kImportCannotOpen;
    // The source block: header, palette (after the file's header) and rows (at the pixel offset).
    std::vector<uint8_t> source(size_t(b.sourceBytes));
    std::memcpy(source.data(), &b.info, sizeof b.info);
    const int64_t paletteBytes = int64_t(b.colours) * 4;
    // The palette follows the file's full header, at byte 138 for a biSize of 124, and the rows
    // start at the stored pixel offset. Any gap between the two disappears in the block built
    // here.
    if (!ReadAt(f.get(), kFileHeaderBytes + b.info.biSize, source.data() + kInfoHeaderBytes, paletteBytes) ||
        !ReadAt(f.get(), b.pixelOffset, source.data() + kInfoHeaderBytes + paletteBytes,
                b.sourceBytes - kInfoHeaderBytes - paletteBytes))
        return kImportCannotOpen;
    // Convert works out the row position from this header, so it must describe the block just
    // built and not the file's layout.
    reinterpret_cast<BitmapInfoHeader*>(source.data())->biClrUsed = b.colours;
    reinterpret_cast<BitmapInfoHeader*>(source.data())->biSize = 40;

    // The caller's header carries the wanted size (none given: the picture's).
    const int32_t wantW = header->biWidth != 0 ? header->biWidth : width;
    // A wanted size only confirms the picture's size: nothing is scaled, and Convert refuses a
    // width or height that differs.
    const int32_t wantH = header->biHeight != 0 ? header->biHeight : height;
    Fill24BitHeader(header, wantW, wantH);
    std::unique_ptr<CImageConversionBase> converter = MakeImportConverter(GetImportFormatCode(&b.info));
    if (!converter || converter->CanConvert(GetImportFormatCode(&b.info), kCodeRgb24) != 0) return kImportUnsupported;
    // In a packed block the rows can be converted in place behind the caller's header. Otherwise
    // Convert, which needs header and rows together, works on a temporary block and the pixels are
    // copied out only on success.
    const bool packed = reinterpret_cast<uint8_t*>(header) + kInfoHeaderBytes == pixels;
    if (packed) return converter->Convert(source.data(), b.sourceBytes, header, kInfoHeaderBytes + size);
    std::vector<uint8_t> target(size_t(kInfoHeaderBytes + need));
    std::memcpy(target.data(), header, sizeof *header);
    const int32_t code = converter->Convert(source.data(), b.sourceBytes, target.data(), int64_t(target.size()));
    if (code == kImportOk) std::memcpy(pixels, target.data() + kInfoHeaderBytes, size_t(need));
    return code;
}

// ---- the dispatcher

bool CImageImport::MakeReader(int32_t index) {
    // The old reader goes first, together with any bytes it kept, so a failure leaves no reader
    // and an index of -1.
    reader_.reset();
    index_ = -1;
    if (index == 0) reader_ = std::make_unique<CJpgImport>();
    if (index == 1) reader_ = std::make_unique<CBmpImport>();
    if (!reader_ || reader_->Open(name_) != kImportOk) {
        reader_.reset();
        return false;
    }
    index_ = index;
    return true;
}

// The JPEG reader is asked before the BMP reader, and the first one that accepts the name stays.
int32_t CImageImport::Open(const std::string& name) {
    name_ = name;
    for (int32_t i = 0; i < 2; ++i)
        if (MakeReader(i)) return kImportOk;
    return kImportCannotOpen;
}

int32_t CImageImport::GetInfo(ImageImportInfo* info, int32_t flag) {
    if (name_.empty()) return kImportNoName;
    if (!reader_) return kImportCannotOpen;
    // The result goes to info_ first, so a caller may pass null and ReadImage can later compare
    // the options.
    const int32_t first = reader_->GetInfo(&info_, flag);
    if (first == kImportOk) {
        if (info != nullptr) *info = info_;
        return kImportOk;
    }
    // The start value is taken from index_ before MakeReader resets it to -1. Only readers behind
    // the current one are tried.
    for (int32_t i = index_ + 1; i < 2; ++i)
        if (MakeReader(i) && reader_->GetInfo(&info_, flag) == kImportOk) {
            if (info != nullptr) *info = info_;
            return kImportOk;
        }
    // When no reader succeeds, later calls answer kImportCannotOpen until Open is called again.
    // The code returned is the first reader's, not that of the last attempt.
    reader_.reset();
    index_ = -1;
    return first;
}

int32_t CImageImport::ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size,
                                const ImageReadParams* params) {
    if (name_.empty()) return kImportNoName;
    if (!reader_) return kImportCannotOpen;
    const int32_t first = reader_->ReadImage(header, pixels, size, params);
    if (first == kImportOk) return kImportOk;
    const int32_t wanted = params != nullptr ? params->options : 0;
    for (int32_t i = index_ + 1; i < 2; ++i) {
        // GetInfo is needed before reading because info_ still describes the previous reader, and
        // the option check below has to see the new one's.
        if (!MakeReader(i) || reader_->GetInfo(&info_, 1) != kImportOk) continue;
        // One missing bit is enough to skip the reader: wanted options 5 against offered options 1
        // leave 4.
        if ((wanted & ~info_.options) != 0) continue;  // the reader cannot honour the options
        if (reader_->ReadImage(header, pixels, size, params) == kImportOk) return kImportOk;
    }
    // As in GetInfo, a complete failure drops the reader and reports the first reader's code.
    reader_.reset();
    index_ = -1;
    return first;
}
