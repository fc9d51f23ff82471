/*
 * Turns a bitmap file into a global memory block and hands out its parts, a palette and a device
 * bitmap. DibOpenFile calls DibReadHeader, which leaves the file at the pixels, so the bytes still
 * to come can be counted and read from there. The header and table are then copied into a larger
 * block and the pixels read or expanded behind them. The accessors recompute the pixel offset from
 * the header's colour count, so header and table must agree. A returned block belongs to the
 * caller; until then a local owner frees it on each failing path.
 */
#include "gui/NewStyleMixer/dib_files.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/image/bmp.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kCoreHeaderBytes = 12;
constexpr size_t kInfoHeaderBytes = 40;

struct BmpFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Frees its block at the end of the scope unless Release has taken it out, so the early returns
// below need no clean-up; copying is deleted because two owners would free the same block twice.
struct GlobalOwner {
    HGLOBAL block = nullptr;
    explicit GlobalOwner(HGLOBAL b) : block(b) {}
    GlobalOwner(const GlobalOwner&) = delete;
    GlobalOwner& operator=(const GlobalOwner&) = delete;
    ~GlobalOwner() {
        if (block != nullptr) GlobalFree(block);
    }
    HGLOBAL Release() {
        HGLOBAL b = block;
        block = nullptr;
        return b;
    }
};

bool ReadExactly(std::FILE* file, void* out, size_t bytes) {
    // Zero bytes succeed without touching the stream: a 24-bit picture without a colour table
    // reads an empty table here.
    return bytes == 0 || std::fread(out, 1, bytes, file) == bytes;
}

// Bytes left in the file from its current position (0 when unknown).
uint64_t BytesLeft(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    // The position goes back because the caller reads the pixels from it next.
    std::fseek(file, here, SEEK_SET);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

uint32_t TableEntries(const BITMAPINFOHEADER& h) { return h.biClrUsed; }

// The checks every header passes before any of its sizes is used.
bool HeaderAcceptable(const BITMAPINFOHEADER& h) {
    if (h.biWidth <= 0 || h.biWidth > kNsmDibMaxSide) return false;
    // A negative height marks a top-down picture. Bounding both signs lets later code negate the
    // height without overflow.
    if (h.biHeight == 0 || h.biHeight > kNsmDibMaxSide || h.biHeight < -kNsmDibMaxSide) return false;
    switch (h.biBitCount) {
        case 1: case 4: case 8: case 24: break;
        default: return false;
    }
    switch (h.biCompression) {
        case BI_RGB: break;
        // Run-length data goes with its own depth only and is refused for top-down pictures, so
        // ExpandRuns deals with bottom-up rows alone.
        case BI_RLE8: if (h.biBitCount != 8 || h.biHeight < 0) return false; break;
        case BI_RLE4: if (h.biBitCount != 4 || h.biHeight < 0) return false; break;
        default: return false;
    }
    if (h.biClrUsed > 256) return false;
    // A table may be shorter than the depth allows but not longer: at 4 bits, 16 entries pass and
    // 17 are refused.
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return false;
    return true;
}

// Fills in a zero image size and colour count as the header's depth gives them.
void FillInSizes(BITMAPINFOHEADER& h) {
    // Run-length pictures keep a zero size, since their length does not follow from width and
    // height; DibOpenFile then refuses them.
    if (h.biCompression == BI_RGB) {
        const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
        const uint64_t raw = DibRowLength(h.biWidth, h.biBitCount) * rows;
        if (h.biSizeImage == 0) h.biSizeImage = static_cast<DWORD>(raw);
    }
    // An 8-bit header with count 0 gets 256, a 1-bit one 2; a 24-bit one keeps 0 and so has no
    // table.
    if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
}

// Expands run-length data into the block's plain bottom-up rows: 8-bit
// indices as they are, 4-bit ones packed two a byte.
bool ExpandRuns(const std::vector<uint8_t>& runs, bool fourBit, int width, int height, uint8_t* out, uint64_t stride) {
    if (!fourBit) {
        return vidcraft::image::ExpandRle(runs, 8, width, height, out, stride) == vidcraft::image::Status::Ok;
    }
    // The 4-bit decoder is given one byte per index and a row length of width, so its output goes
    // to a scratch picture first.
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (vidcraft::image::ExpandRle(runs, 4, width, height, indices.data(), static_cast<size_t>(width)) !=
        vidcraft::image::Status::Ok)
        return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out + stride * static_cast<uint64_t>(y);
        const uint8_t* in = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t v = in[x] & 0x0F;
            // The left pixel of a pair takes the high half and overwrites the byte, the right one
            // is merged into the low half: indices 3 and 10 give 0x30, then 0x3A.
            row[x / 2] = (x & 1) ? static_cast<uint8_t>(row[x / 2] | v) : static_cast<uint8_t>(v << 4);
        }
    }
    return true;
}

}  // namespace

uint64_t DibRowLength(int64_t width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    // Rounds the bits up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, 271 / 32 = 8
    // words, 32 bytes.
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

HGLOBAL DibReadHeader(std::FILE* file) {
    if (file == nullptr) return nullptr;
    const long start = std::ftell(file);
    if (start < 0) return nullptr;
    uint8_t fileHeader[kFileHeaderBytes];
    long pixelOffset = -1;
    // The bytes "BM" announce a file header. Without them the two bytes already belong to the info
    // header, so the file is wound back to the start.
    if (ReadExactly(file, fileHeader, 2) && plat::LoadLe16(fileHeader) == 0x4D42) {
        if (!ReadExactly(file, fileHeader + 2, kFileHeaderBytes - 2)) return nullptr;
        // The stored offset counts from the file header, which need not lie at the beginning of
        // the file.
        pixelOffset = start + static_cast<long>(plat::LoadLe32(fileHeader + 10));
    } else if (std::fseek(file, start, SEEK_SET) != 0) {
        return nullptr;
    }
    uint8_t raw[kInfoHeaderBytes] = {};
    if (!ReadExactly(file, raw, 4)) return nullptr;
    const uint32_t headerSize = plat::LoadLe32(raw);
    // Only these two sizes are read, which also keeps the next read within raw and headerSize - 4
    // from wrapping round.
    if (headerSize != kCoreHeaderBytes && headerSize != kInfoHeaderBytes) return nullptr;
    if (!ReadExactly(file, raw + 4, headerSize - 4)) return nullptr;

    BITMAPINFOHEADER h{};
    h.biSize = kInfoHeaderBytes;
    const bool core = headerSize == kCoreHeaderBytes;
    // The core header has 16-bit sides and no compression, image size or colour count fields, so
    // the last two stay 0 until FillInSizes.
    if (core) {
        h.biWidth = plat::LoadLe16(raw + 4);
        h.biHeight = plat::LoadLe16(raw + 6);
        h.biPlanes = plat::LoadLe16(raw + 8);
        h.biBitCount = plat::LoadLe16(raw + 10);
        h.biCompression = BI_RGB;
    } else {
        h.biWidth = static_cast<LONG>(plat::LoadLe32(raw + 4));
        h.biHeight = static_cast<LONG>(plat::LoadLe32(raw + 8));
        h.biPlanes = plat::LoadLe16(raw + 12);
        h.biBitCount = plat::LoadLe16(raw + 14);
        h.biCompression = plat::LoadLe32(raw + 16);
        h.biSizeImage = plat::LoadLe32(raw + 20);
        h.biXPelsPerMeter = static_cast<LONG>(plat::LoadLe32(raw + 24));
        h.biYPelsPerMeter = static_cast<LONG>(plat::LoadLe32(raw + 28));
        h.biClrUsed = plat::LoadLe32(raw + 32);
        h.biClrImportant = plat::LoadLe32(raw + 36);
    }
    // The check comes before FillInSizes, whose shift and products rely on the accepted depth and
    // sides.
    if (!HeaderAcceptable(h)) return nullptr;
    FillInSizes(h);
    if (h.biCompression == BI_RGB) {
        const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
        if (h.biSizeImage < DibRowLength(h.biWidth, h.biBitCount) * rows) return nullptr;
    }

    const uint32_t colours = TableEntries(h);
    // A core file with 4 bits holds 16 × 3 = 48 table bytes, which become 64 in the block.
    const size_t entryBytes = core ? 3 : 4;
    std::vector<uint8_t> table(static_cast<size_t>(colours) * entryBytes);
    if (!ReadExactly(file, table.data(), table.size())) return nullptr;

    // GHND gives zeroed memory, so the fourth byte of each entry, which the copy below leaves out,
    // is 0.
    GlobalOwner block(GlobalAlloc(GHND, kInfoHeaderBytes + size_t{colours} * 4));
    if (block.block == nullptr) return nullptr;
    auto* out = static_cast<uint8_t*>(GlobalLock(block.block));
    if (out == nullptr) return nullptr;
    std::memcpy(out, &h, sizeof h);
    for (uint32_t c = 0; c < colours; ++c) {
        std::memcpy(out + kInfoHeaderBytes + size_t{c} * 4, table.data() + size_t{c} * entryBytes, 3);
    }
    GlobalUnlock(block.block);

    // A file header's offset moves to the pixels; one that points back into
    // the headers is not believed.
    const long afterTable = std::ftell(file);
    if (pixelOffset >= 0 && pixelOffset >= afterTable) std::fseek(file, pixelOffset, SEEK_SET);
    return block.Release();
}

HGLOBAL DibOpenFile(const char* path) {
    if (path == nullptr) return nullptr;
    std::unique_ptr<std::FILE, BmpFileCloser> file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    GlobalOwner header(DibReadHeader(file.get()));
    if (header.block == nullptr) return nullptr;
    BITMAPINFOHEADER h{};
    DibGetInfo(header.block, &h);
    const size_t tableBytes = DibColorTableSize(&h);
    const bool topDown = h.biHeight < 0;
    const LONG rows = topDown ? -h.biHeight : h.biHeight;
    const uint64_t stride = DibRowLength(h.biWidth, h.biBitCount);
    const uint64_t pixelBytes = stride * static_cast<uint64_t>(rows);
    const uint64_t left = BytesLeft(file.get());

    std::vector<uint8_t> runs;
    if (h.biCompression == BI_RGB) {
        if (left < pixelBytes) return nullptr;  // never allocate for bytes the file lacks
    } else {
        // The size of the expanded picture comes from the header, but the runs must fit in the
        // file before a buffer of their length is made.
        if (h.biSizeImage == 0 || h.biSizeImage > left) return nullptr;
        runs.resize(h.biSizeImage);
        if (!ReadExactly(file.get(), runs.data(), runs.size())) return nullptr;
    }

    GlobalOwner dib(GlobalAlloc(GHND, kInfoHeaderBytes + tableBytes + pixelBytes));
    if (dib.block == nullptr) return nullptr;
    auto* out = static_cast<uint8_t*>(GlobalLock(dib.block));
    const auto* in = static_cast<const uint8_t*>(GlobalLock(header.block));
    if (out == nullptr || in == nullptr) return nullptr;
    std::memcpy(out, in, kInfoHeaderBytes + tableBytes);
    GlobalUnlock(header.block);
    uint8_t* bits = out + kInfoHeaderBytes + tableBytes;
    if (h.biCompression == BI_RGB) {
        if (!ReadExactly(file.get(), bits, pixelBytes)) return nullptr;
        // Swaps rows from both ends inwards; with three rows, 0 and 2 change places and 1 stays.
        if (topDown) {
            std::vector<uint8_t> row(stride);
            for (LONG a = 0, b = rows - 1; a < b; ++a, --b) {
                uint8_t* ra = bits + stride * static_cast<uint64_t>(a);
                uint8_t* rb = bits + stride * static_cast<uint64_t>(b);
                std::memcpy(row.data(), ra, stride);
                std::memcpy(ra, rb, stride);
                std::memcpy(rb, row.data(), stride);
            }
        }
    } else {
        if (!ExpandRuns(runs, h.biCompression == BI_RLE4, h.biWidth, rows, bits, stride)) return nullptr;
    }
    auto* outHeader = reinterpret_cast<BITMAPINFOHEADER*>(out);
    // The copied header still describes the file's form. It must now state a positive height, no
    // compression and the expanded size, because DibBits and the drawing code rely on them.
    outHeader->biHeight = rows;
    outHeader->biCompression = BI_RGB;
    outHeader->biSizeImage = static_cast<DWORD>(pixelBytes);
    GlobalUnlock(dib.block);
    return dib.Release();
}

int DibGetInfo(HGLOBAL dib, BITMAPINFOHEADER* header) {
    if (dib == nullptr || header == nullptr) return 0;
    const BITMAPINFOHEADER* h = DibHeader(dib);
    if (h == nullptr) return 0;
    *header = *h;
    if (header->biSize != kCoreHeaderBytes) FillInSizes(*header);
    return 1;
}

DWORD DibColorTableSize(const BITMAPINFOHEADER* header) {
    if (header == nullptr) return 0;
    DWORD colours = header->biClrUsed;
    // A count of 0 means the full table here too, so a block that DibReadHeader did not fill in
    // gives the same offset.
    if (colours == 0 && header->biBitCount <= 8 && header->biBitCount > 0) colours = 1u << header->biBitCount;
    if (colours > 256) colours = 256;
    return colours * (header->biSize == kCoreHeaderBytes ? 3 : 4);
}

const BITMAPINFOHEADER* DibHeader(HGLOBAL dib) {
    // The size test comes first, so the returned pointer covers a whole 40-byte header.
    if (dib == nullptr || GlobalSize(dib) < kInfoHeaderBytes) return nullptr;
    return static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
}

const uint8_t* DibBits(HGLOBAL dib) {
    const BITMAPINFOHEADER* h = DibHeader(dib);
    if (h == nullptr) return nullptr;
    const size_t offset = kInfoHeaderBytes + DibColorTableSize(h);
    const uint64_t need = offset + DibRowLength(h->biWidth, h->biBitCount) *
                                       static_cast<uint64_t>(h->biHeight < 0 ? -int64_t{h->biHeight} : h->biHeight);
    if (GlobalSize(dib) < need) return nullptr;  // a header-only block has no pixels
    return reinterpret_cast<const uint8_t*>(h) + offset;
}

HPALETTE DibCreatePalette(HGLOBAL dib) {
    const BITMAPINFOHEADER* h = DibHeader(dib);
    if (h == nullptr || h->biSize != kInfoHeaderBytes) return nullptr;
    const DWORD colours = DibColorTableSize(h) / 4;
    // LOGPALETTE already contains one entry, so there is room for 256 and one spare.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    PALETTEENTRY* entries = palette->palPalEntry;
    if (colours > 0) {
        const auto* table = reinterpret_cast<const uint8_t*>(h) + kInfoHeaderBytes;
        palette->palNumEntries = static_cast<WORD>(colours);
        for (DWORD c = 0; c < colours; ++c) {
            // The table stores blue, green, red; a palette entry starts with red.
            entries[c] = PALETTEENTRY{table[c * 4 + 2], table[c * 4 + 1], table[c * 4], 0};
        }
    } else if (h->biBitCount == 24) {
        // 8 × 8 × 4 = 256 entries, with levels from 0 to 224 for red and green and from 0 to 192
        // for blue.
        palette->palNumEntries = 256;
        int i = 0;
        for (int r = 0; r < 8; ++r)
            for (int g = 0; g < 8; ++g)
                for (int b = 0; b < 4; ++b, ++i)
                    entries[i] = PALETTEENTRY{static_cast<BYTE>(r * 32), static_cast<BYTE>(g * 32),
                                                           static_cast<BYTE>(b * 64), 0};
    } else {
        return nullptr;
    }
    return CreatePalette(palette);
}

HBITMAP DibToDeviceBitmap(HGLOBAL dib, HPALETTE palette) {
    const BITMAPINFOHEADER* h = DibHeader(dib);
    const uint8_t* bits = DibBits(dib);
    if (h == nullptr || bits == nullptr) return nullptr;
    HDC screen = GetScreenDC();
    // The palette has to be selected and realized before CreateDIBitmap converts the colours, and
    // the earlier one is put back afterwards.
    HPALETTE old = palette != nullptr ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette != nullptr) RealizePalette(screen);
    HBITMAP bitmap = CreateDIBitmap(screen, h, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
    if (palette != nullptr) SelectPalette(screen, old, FALSE);
    return bitmap;
}
