/*
 * Holds a picture as one tracked memory block, a 40-byte header followed by four-byte colour
 * entries and padded pixel rows, and loads, joins, recolours, resizes and draws it. New blocks
 * come from AllocDIBBlock and are swapped in by Create or Attach, which free the old one; since
 * freeing works the size out again from the header, the header must keep describing the
 * allocation. Plain pictures are drawn straight from the block, while CLayerDIB draws from a copy
 * kept in a memory context and falls back to the block without one. The objects share a
 * reference-counted record of blend functions, a drawing lock and a DrawDib handle.
 */
#include "engine/video/bitmaps/cdib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "core/config/program_folders.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/message_box.h"
#include "engine/video/bitmaps/gdi_helpers.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/gdi/drawdib.h"

// Held around the StretchDIBits calls of CDIB::StretchDraw and CLayerDIB::EnsureLayer. The mutex
// is not recursive, so code that already holds it must not call either of them.
std::mutex& DrawingLock() {
    static std::mutex lock;
    return lock;
}

namespace {
// Guards the shared pointer and the count changes made through AcquireDrawCapabilities and
// ReleaseDrawCapabilities.
std::mutex g_capabilitiesLock;
CSystemDrawCapabilities* g_capabilities = nullptr;

// Works out from the header the size AllocDIBBlock returned, because no separate size is stored. A
// 2 × 2 picture of 24 bits has rows of 6 bytes padded to 8, so 40 + 0 + 16 = 56. Changing
// biClrUsed or biSizeImage on a live block changes the size given back on freeing.
int64_t BlockSize(const BitmapInfoHeader* h) {
    return h == nullptr ? 0 : 40 + int64_t{GetDIBHeaderColorCount(h)} * 4 + h->biSizeImage;
}
}  // namespace

// The step from 0 to 1 looks the functions up, so later holders find them already loaded.
int CSystemDrawCapabilities::AddRef() {
    if (++m_refs == 1) LoadFunctions();
    return m_refs;
}

// The count is kept in a local because the object, and m_refs with it, is gone after the delete.
int CSystemDrawCapabilities::Release() {
    const int refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
}

// Looked up once for the record's lifetime. CLayerDIB::DrawTransparent does not use these copies
// but asks for the binding at each draw.
void CSystemDrawCapabilities::LoadFunctions() {
    m_transparentBlt = plat::gdi::BoundBlendFunction("Msimg32.dll", "TransparentBlt");
    m_alphaBlend = plat::gdi::BoundBlendFunction("Msimg32.dll", "AlphaBlend");
}

// Creating the record and counting the new holder happen under one lock; otherwise another
// thread's last release could delete the record between the two steps.
CSystemDrawCapabilities* AcquireDrawCapabilities() {
    std::lock_guard<std::mutex> lock(g_capabilitiesLock);
    if (g_capabilities == nullptr) g_capabilities = new CSystemDrawCapabilities;
    g_capabilities->AddRef();
    return g_capabilities;
}

// Clears the caller's pointer, so a second call with it does nothing. When the last holder leaves,
// the shared pointer is cleared too, and the next AcquireDrawCapabilities makes a new record.
void ReleaseDrawCapabilities(CSystemDrawCapabilities*& capabilities) {
    if (capabilities == nullptr) return;
    std::lock_guard<std::mutex> lock(g_capabilitiesLock);
    if (capabilities->Release() == 0 && g_capabilities == capabilities) g_capabilities = nullptr;
    capabilities = nullptr;
}

// A nonzero biClrUsed wins over the depth, except in the 12-byte core header, which has no such
// field. Depths such as 16, 24 and 32 count 0 unless biClrUsed says otherwise. The result is not
// range-checked here: a huge biClrUsed turns negative in the cast, and AllocDIBBlock refuses
// counts below 0 or above 256.
int32_t GetDIBHeaderColorCount(const BitmapInfoHeader* header) {
    if (header == nullptr) return 0;
    if (header->biSize != 12 && header->biClrUsed != 0) return static_cast<int32_t>(header->biClrUsed);
    switch (header->biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Returns the whole block's size, or 0 with *block null. A negative height (rows stored top-down)
// is kept in the header, while its absolute value gives the row count. For 10 × 2 at 8 bits with
// 256 colours the rows are 12 bytes, so the size is 24 + 1024 + 40 = 1088. The colour table and
// pixels are left for the caller to fill.
int64_t AllocDIBBlock(BitmapInfoHeader** block, int32_t width, int32_t height, int bitCount, int32_t colours) {
    *block = nullptr;
    const int64_t row = DibRowBytes(width, bitCount);
    const int64_t rows = height < 0 ? -int64_t{height} : height;
    // The products are 64-bit, so they are tested before anything is narrowed; the pixel bytes
    // must fit the 32-bit biSizeImage.
    if (width <= 0 || height == 0 || width > kMaxDibSide || rows > kMaxDibSide || row <= 0 || colours < 0 ||
        colours > 256 || row * rows > UINT32_MAX)
        return 0;
    const int64_t size = row * rows + int64_t{colours} * 4 + 40;
    auto* h = static_cast<BitmapInfoHeader*>(TrackedAlloc(size, kCdibMemType));
    if (h == nullptr) {
        TraceLine("Not enough memory to Create DIB\n");
        return 0;
    }
    *h = BitmapInfoHeader{};
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    h->biSizeImage = static_cast<uint32_t>(row * rows);
    h->biClrUsed = static_cast<uint32_t>(colours);
    *block = h;
    return size;
}

// The size is read from the header before the block goes, and the caller's pointer is cleared, so
// freeing twice is harmless.
void FreeDIBBlock(BitmapInfoHeader*& block) {
    if (block != nullptr) TrackedFree(block, BlockSize(block), kCdibMemType);
    block = nullptr;
}

CDIB::CDIB() : m_capabilities(AcquireDrawCapabilities()) {}

// Takes its own reference to the capabilities. Create gives the same layout as the other block, so
// one copy carries header, table and pixels. If the allocation fails, the new object is simply
// empty.
CDIB::CDIB(const CDIB& other) : m_capabilities(AcquireDrawCapabilities()) {
    if (other.m_block != nullptr &&
        Create(other.GetWidth(), other.GetHeight(), other.GetBitCount(), other.GetColorCount()))
        std::memcpy(m_block, other.m_block, static_cast<size_t>(GetTotalSize()));
}

CDIB::~CDIB() {
    Free();
    ReleaseDrawCapabilities(m_capabilities);
}

// Includes the padding to a multiple of four bytes: 3 pixels of 24 bits take 12 bytes, not 9. Row
// steps must use this rather than width × 3.
int CDIB::GetRowLength() const { return m_block != nullptr ? static_cast<int>(DibRowBytes(GetWidth(), GetBitCount())) : 0; }

// Uncompressed pictures may carry a biSizeImage of 0. It is worked out on first request and
// written into the header, although the method is const.
int CDIB::GetImageSize() const {
    if (m_block == nullptr) return 0;
    if (m_block->biSizeImage == 0) m_block->biSizeImage = static_cast<uint32_t>(GetDibImageSize(*m_block));
    return static_cast<int>(m_block->biSizeImage);
}

int CDIB::GetTotalSize() const { return m_block != nullptr ? static_cast<int>(BlockSize(m_block)) : 0; }

// The table's length decides where the pixels start, so biClrUsed must not be altered while the
// block is in use.
uint8_t* CDIB::Pixels() const {
    return m_block == nullptr ? nullptr
                              : reinterpret_cast<uint8_t*>(m_block) + 40 + int64_t{GetColorCount()} * 4;
}

// Takes y from the top, while rows are stored from the bottom: with a height of 10, y = 0 lies in
// stored row 9 and y = 9 in row 0. It expects a positive height, and x and y are not checked, so
// callers test their rectangle first, as BlendRectThroughMask does.
uint8_t* CDIB::GetPixelAddress(int x, int y) const {
    if (m_block == nullptr || GetBitCount() != 24) return nullptr;
    return Pixels() + int64_t{GetHeight() - y - 1} * GetRowLength() + int64_t{x} * 3;
}

// The new block is made before the old one is freed, so a failed call leaves the current picture
// as it was. Loaders that must end up empty on failure call Free themselves.
bool CDIB::Create(int width, int height, int bitCount, int colours) {
    BitmapInfoHeader* block = nullptr;
    if (AllocDIBBlock(&block, width, height, bitCount, colours) == 0) return false;
    Free();
    m_block = block;
    return true;
}

void CDIB::Free() { FreeDIBBlock(m_block); }

// Takes over ownership. The block must be one that FreeDIBBlock can give back, and not the one
// already held, since that is freed first.
void CDIB::Attach(BitmapInfoHeader* block) {
    Free();
    m_block = block;
}

// Ownership passes to the caller, who frees the block with FreeDIBBlock or attaches it elsewhere.
BitmapInfoHeader* CDIB::Detach() {
    BitmapInfoHeader* block = m_block;
    m_block = nullptr;
    return block;
}

bool CDIB::CreateFromHeader(const BitmapInfoHeader* header, const void* pixels) {
    if (header == nullptr || pixels == nullptr ||
        !Create(header->biWidth, header->biHeight, header->biBitCount, static_cast<int>(header->biClrUsed)))
        return false;
    const int64_t image = GetImageSize();
    std::memcpy(m_block, header, static_cast<size_t>(GetTotalSize() - image));
    // The copied header brings its own biSizeImage, which may be 0. The size that belongs to the
    // allocation is put back, because GetTotalSize and FreeDIBBlock rely on it.
    m_block->biSizeImage = static_cast<uint32_t>(image);
    std::memcpy(Pixels(), pixels, static_cast<size_t>(image));
    return true;
}

// Mixes a 24-bit source towards one colour: `amount` is the share of the source that stays, so 1
// keeps nearly everything and 0 gives the plain colour. Pixels equal to `key` become the plain
// colour whatever the amount. The object cannot be its own source, because Create replaces the
// block the rows would be read from.
bool CDIB::CreateTinted(const CDIB* source, uint32_t key, uint32_t colorref, double amount) {
    if (source == nullptr || source->m_block == nullptr || source->GetBitCount() != 24 || source == this) return false;
    if (!Create(source->GetWidth(), source->GetHeight(), 24, source->GetColorCount())) return false;
    amount = std::clamp(amount, 0.0, 1.0);
    // Weights in 256ths, both rounded down, so they add up to at most 256 and a table entry fits a
    // byte. With amount 0.25 they are s = 64 and e = 192; a source value of 100 and a colour value
    // of 200 give (192 * 200 + 100 * 64) >> 8 = 175.
    const int s = static_cast<int>(amount * 256), e = static_cast<int>((1 - amount) * 256);
    // A COLORREF has red in its low byte, while pixels are stored blue, green, red; the array is
    // put into pixel order.
    const uint8_t colour[3] = {static_cast<uint8_t>(colorref >> 16), static_cast<uint8_t>(colorref >> 8),
                               static_cast<uint8_t>(colorref)};
    uint8_t table[3][256];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) table[c][i] = static_cast<uint8_t>((e * colour[c] + i * s) >> 8);
    const int rows = std::abs(GetHeight()), row = GetRowLength();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in = source->Pixels() + int64_t{y} * row;
        uint8_t* out = Pixels() + int64_t{y} * row;
        for (int x = 0; x < GetWidth(); ++x, in += 3, out += 3) {
            // Here the key has red in the high byte, the reverse of `colorref`: pure red is
            // 0xFF0000 as key but 0x0000FF as colorref.
            const uint32_t rgb = uint32_t{in[2]} << 16 | uint32_t{in[1]} << 8 | in[0];
            for (int c = 0; c < 3; ++c) out[c] = rgb == key ? colour[c] : table[c][in[c]];
        }
    }
    return true;
}

// Joins the given picture beneath the held one; an empty object just takes a copy. A null header
// changes nothing and counts as success, and null pixels mean that they follow the header's table.
// Width, depth and colour count must match, and both heights must be positive, when there is a
// picture to join.
bool CDIB::AppendPicture(const BitmapInfoHeader* header, const void* pixels) {
    if (header == nullptr) return true;
    const int32_t colours = GetDIBHeaderColorCount(header);
    if (pixels == nullptr) pixels = reinterpret_cast<const uint8_t*>(header) + header->biSize + int64_t{colours} * 4;
    if (m_block != nullptr && (header->biWidth != GetWidth() || header->biBitCount != GetBitCount() ||
                               colours != GetColorCount() || header->biHeight < 0 || GetHeight() < 0))
        return false;
    // Summed in 64 bits and compared with the limit before it is narrowed for AllocDIBBlock.
    const int64_t height = int64_t{header->biHeight} + GetHeight();
    if (height > kMaxDibSide) return false;
    BitmapInfoHeader* block = nullptr;
    if (AllocDIBBlock(&block, header->biWidth, static_cast<int32_t>(height), header->biBitCount, colours) == 0)
        return false;
    // The given header may be longer than 40 bytes, so its table is found through biSize, while
    // the new block's table starts at 40.
    std::memcpy(reinterpret_cast<uint8_t*>(block) + 40, reinterpret_cast<const uint8_t*>(header) + header->biSize,
                static_cast<size_t>(colours) * 4);
    uint8_t* out = reinterpret_cast<uint8_t*>(block) + 40 + int64_t{colours} * 4;
    const int64_t given = DibImageBytes(header->biWidth, std::abs(header->biHeight), header->biBitCount);
    std::memcpy(out, pixels, static_cast<size_t>(given));  // the given picture ends up below
    // Rows are stored from the bottom, so the held picture goes behind the given one. With 5 given
    // rows and 10 held, stored rows 0 to 4 are the given ones and 5 to 14 the held ones.
    if (m_block != nullptr) std::memcpy(out + given, Pixels(), static_cast<size_t>(GetImageSize()));
    // Attach frees the old block, so it comes after the copying. That order also lets a picture be
    // appended to itself.
    Attach(block);
    return true;
}

// An empty `other` passes a null header and so succeeds without a change; a null pointer is
// refused.
bool CDIB::AppendDIB(const CDIB* other) {
    return other != nullptr && AppendPicture(other->m_block, other->Pixels());
}

// Needs a resource finder to be set. On failure the object ends up empty, not with its earlier
// picture.
bool CDIB::LoadFromResource(const char* name) {
    std::vector<uint8_t> resource;
    const plat::gdi::BitmapResourceFinder finder = plat::gdi::GetBitmapResourceFinder();
    BitmapInfoHeader found{};
    if (name == nullptr || !finder || !finder(nullptr, name, resource) || resource.size() < sizeof found) {
        Free();
        return false;
    }
    std::memcpy(&found, resource.data(), sizeof found);
    // Only plain info headers whose table and rows the resource holds.
    if (found.biSize != 40 || found.biCompression != kBiRgb || !DibHeaderUsable(found) ||
        !Create(found.biWidth, found.biHeight, found.biBitCount, GetDIBHeaderColorCount(&found)) ||
        resource.size() < static_cast<size_t>(GetTotalSize())) {
        Free();
        return false;
    }
    // Table and pixels from the resource; the header stays the one Create made.
    const BitmapInfoHeader made = *m_block;
    // The copy includes the resource's header, whose size fields may differ from the allocation.
    // Saving Create's header and putting it back keeps BlockSize right.
    std::memcpy(m_block, resource.data(), static_cast<size_t>(GetTotalSize()));
    *m_block = made;
    return true;
}

// The old picture goes first, so a failed load leaves the object empty. The loader returns its own
// packed block, whose pixels are copied here before that block is freed.
bool CDIB::LoadFromJpegFile(const char* path) {
    Free();
    void* dib = nullptr;
    int64_t size = 0;
    uint32_t flags = LOADPIC_QUIET_OPEN;
    if (path == nullptr || std::strlen(path) < 4 || !LoadPictureAsDIB(&dib, &size, nullptr, nullptr, path, &flags))
        return false;
    const auto* h = static_cast<const BitmapInfoHeader*>(dib);
    // The one picture loader gives 24 bits for every format it reads.
    const bool ok = h->biBitCount == 24 && Create(h->biWidth, h->biHeight, 24, 0);
    if (ok) std::memcpy(Pixels(), DibPixels(dib), static_cast<size_t>(GetImageSize()));
    // Reached whether or not the copy was made, so the loader's block does not leak when Create
    // fails.
    FreePackedDIB(dib, size);
    return ok;
}

// Works in place on 24-bit pictures: mode 1 averages the three channels to grey, mode 2 halves
// them. A pixel of 10, 20, 60 becomes 30, 30, 30 in mode 1 and 5, 10, 30 in mode 2.
void CDIB::ConvertColors(int mode) {
    if (GetBitCount() != 24 || (mode != 1 && mode != 2)) return;
    const int rows = std::abs(GetHeight());
    for (int y = 0; y < rows; ++y) {
        uint8_t* p = Pixels() + int64_t{y} * GetRowLength();
        for (int x = 0; x < GetWidth(); ++x, p += 3) {
            if (mode == 1)
                p[0] = p[1] = p[2] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
            else
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] >> 1);
        }
    }
}

// Reads a bitmap that begins at the stream's current position, which need not be the start of the
// file; later seeks are counted from there. A null stream leaves the held picture alone, while
// later failures empty the object. The caller keeps the stream and closes it.
bool CDIB::LoadFromBmpStream(std::FILE* file) {
    if (file == nullptr) return false;
    const long start = std::ftell(file);
    uint8_t fileHeader[14] = {}, info[40] = {};
    auto fail = [this] {
        Free();
        return false;
    };
    if (start < 0 || std::fread(fileHeader, 1, 14, file) != 14 || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return fail();
    auto le32 = [](const uint8_t* p) { return uint32_t{p[0]} | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; };
    auto le16 = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); };
    const uint32_t pixelOffset = le32(fileHeader + 10);
    const size_t got = std::fread(info, 1, 40, file);
    BitmapInfoHeader h{};
    bool core = false;
    // Four bytes are enough to tell the header kinds apart. The 40-byte read went past a core
    // header, so the stream is set back to 14 + 12 = 26, where its colour entries begin. If the
    // file ended early, the zero-filled buffer yields a zero size, which is refused below.
    if (got >= 4 && le32(info) == 12) {
        // Core header: 16-bit sizes, three-byte colour entries.
        if (std::fseek(file, start + 14 + 12, SEEK_SET) != 0) return fail();
        core = true;
        // A size of 12 makes GetDIBHeaderColorCount go by the depth alone. The block that Create
        // builds still gets a full 40-byte header.
        h.biSize = 12;
        h.biWidth = le16(info + 4);
        h.biHeight = le16(info + 6);
        h.biPlanes = le16(info + 8);
        h.biBitCount = le16(info + 10);
    } else if (got == 40 && le32(info) == 40) {
        std::memcpy(&h, info, 40);
    } else {
        return fail();
    }
    const int32_t colours = GetDIBHeaderColorCount(&h);
    if (colours < 0 || colours > 256 || h.biWidth <= 0 || h.biHeight <= 0 ||
        !Create(h.biWidth, h.biHeight, h.biBitCount, colours))
        return fail();
    uint8_t* table = reinterpret_cast<uint8_t*>(m_block) + 40;
    // Core entries have three bytes, blue, green and red; they are widened to the four-byte
    // entries the block uses, with the last byte 0.
    for (int32_t i = 0; i < colours; ++i) {
        uint8_t entry[4] = {};
        if (std::fread(entry, 1, core ? 3 : 4, file) != (core ? 3u : 4u)) return fail();
        std::memcpy(table + 4 * i, entry, 4);
        if (core) table[4 * i + 3] = 0;
    }
    const auto image = static_cast<size_t>(GetImageSize());
    // The pixels are found through the file header's offset, so a gap behind the table is skipped.
    // The length comes from the block Create sized, and a shorter file fails.
    if (std::fseek(file, start + static_cast<long>(pixelOffset), SEEK_SET) != 0 ||
        std::fread(Pixels(), 1, image, file) != image)
        return fail();
    return true;
}

// Blends in place, with the mask weighing each colour byte separately. Rectangles are measured
// from the top and must lie wholly inside their pictures: what sticks out is refused, not clipped.
// The three pictures must be 24-bit, and source and mask need positive heights.
bool CDIB::BlendRectThroughMask(const BitmapInfoHeader* source, const RECT& sourceRect, const BitmapInfoHeader* mask,
                                POINT maskPoint, POINT destination, bool additive) {
    if (source == nullptr || mask == nullptr || m_block == nullptr) return false;
    if (source->biBitCount != 24 || mask->biBitCount != 24 || GetBitCount() != 24) return false;
    if (source->biHeight <= 0 || mask->biHeight <= 0) return false;
    const int w = sourceRect.right - sourceRect.left, h = sourceRect.bottom - sourceRect.top;
    if (w <= 0 || h <= 0 || sourceRect.left < 0 || sourceRect.top < 0 || sourceRect.right > source->biWidth ||
        sourceRect.bottom > source->biHeight)
        return false;
    if (destination.x < 0 || destination.y < 0 || destination.x + w > GetWidth() || destination.y + h > GetHeight())
        return false;
    if (maskPoint.x < 0 || maskPoint.y < 0 || maskPoint.x + w > mask->biWidth || maskPoint.y + h > mask->biHeight)
        return false;
    // Rows counted from the top on all three pictures; pixels right behind each header.
    auto top = [](const BitmapInfoHeader* b, int x, int y) {
        const auto* pixels = reinterpret_cast<const uint8_t*>(b) + 40;
        return pixels + DibRowBytes(b->biWidth, 24) * (b->biHeight - 1 - y) + x * 3;
    };
    for (int i = 0; i < h; ++i) {
        const uint8_t* s = top(source, sourceRect.left, sourceRect.top + i);
        const uint8_t* m = top(mask, maskPoint.x, maskPoint.y + i);
        uint8_t* d = GetPixelAddress(destination.x, destination.y + i);
        for (int j = 0; j < w * 3; ++j) {
            // The mask says how much of the destination gives way, and 127 is added for rounding.
            // With mask 128, destination 100 and source 200, the plain blend gives (12700 + 25600
            // + 127) / 255 = 150. Additive takes the source in full: (12700 + 51000 + 127) / 255 =
            // 250. The cap of 65025 = 255 * 255 keeps bright sums at 255 instead of wrapping.
            const int keep = (255 - m[j]) * d[j];
            const int add = (additive ? 255 : m[j]) * s[j];
            d[j] = static_cast<uint8_t>(std::min(keep + add + 127, 65025) / 255);
        }
    }
    return true;
}

// Builds the resized picture in a second block and swaps it in only on success, so a refused size
// or depth leaves the picture unchanged.
bool CDIB::Resize(int width, int height) {
    if (m_block == nullptr) return false;
    BitmapInfoHeader* block = nullptr;
    const int colours = GetColorCount();
    if (AllocDIBBlock(&block, width, height, GetBitCount(), colours) == 0) return false;
    std::memcpy(reinterpret_cast<uint8_t*>(block) + 40, reinterpret_cast<const uint8_t*>(m_block) + 40,
                static_cast<size_t>(colours) * 4);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(block) + 40 + colours * 4;
    // 24-bit pictures by the bilinear resize; it writes no pixels of other
    // depths, so 8-bit pictures keep the general resize and others are refused.
    const int bits = GetBitCount();
    const bool resized = bits == 24   ? ResizeRGB24Bilinear(m_block, Pixels(), block, pixels, 0, 0, width, height)
                         : bits == 8 ? ResizeDIB(block, pixels, m_block, Pixels(), false)
                                     : false;
    if (!resized) {
        FreeDIBBlock(block);
        return false;
    }
    Attach(block);
    return true;
}

// Answers StretchDIBits' result, the number of scan lines, or 0 for an empty picture or null
// context. srcY counts from the picture's bottom.
int CDIB::StretchDraw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                      int srcHeight) {
    if (m_block == nullptr || dc == nullptr) return 0;
    // The header and its colours are laid out as a BITMAPINFO.
    std::lock_guard<std::mutex> lock(DrawingLock());
    return StretchDIBits(dc, x, y, width, height, srcX, srcY, srcWidth, srcHeight, Pixels(),
                         reinterpret_cast<const BITMAPINFO*>(m_block), DIB_RGB_COLORS, SRCCOPY);
}

// Sets pixel by pixel whatever differs from `key`, here a COLORREF with red in the low byte,
// unlike CreateTinted's key. A width or height of -1 means the picture's own. A source rectangle
// reaching outside the picture draws nothing and answers 0.
int CDIB::DrawTransparent(HDC dc, int x, int y, int srcX, int srcY, int width, int height, uint32_t key) {
    if (m_block == nullptr || dc == nullptr) return 0;
    // Other depths have no key test here and are drawn opaque at full size.
    if (GetBitCount() != 24) return StretchDraw(dc, x, y, GetWidth(), GetHeight(), srcX, srcY, GetWidth(), GetHeight());
    if (width == -1) width = GetWidth();
    if (height == -1) height = GetHeight();
    if (srcX < 0 || srcY < 0 || width <= 0 || height <= 0 || srcX + width > GetWidth() ||
        srcY + height > GetHeight())
        return 0;
    for (int r = 0; r < height; ++r) {
        const uint8_t* p = Pixels() + int64_t{srcY + r} * GetRowLength() + int64_t{srcX} * 3;
        for (int c = 0; c < width; ++c, p += 3) {
            const COLORREF colour = RGB(p[2], p[1], p[0]);
            // Stored rows run upwards, so they are placed from the bottom of the target: with a
            // height of 3, r = 0 lands on y + 2 and r = 2 on y.
            if (colour != key) SetPixel(dc, x + c, y + height - 1 - r, colour);
        }
    }
    return 1;
}

namespace {
// The one drawer: a DrawDib handle and a memory context kept for the context
// it was made for; destroyed at exit.
struct DibDrawer {
    std::mutex lock;
    HDRAWDIB drawDib = nullptr;
    HDC madeFor = nullptr;
    HDC memory = nullptr;
    HBITMAP placeholder = nullptr;  // selected when a new bitmap is let go
    // Set after a successful draw into the current memory context and cleared when a new one is
    // made; it decides whether DDF_SAME_HDC may be passed.
    bool begun = false;
    ~DibDrawer() {
        // The context goes before the placeholder, because GDI does not delete a bitmap that is
        // still selected into a context.
        if (drawDib != nullptr) DrawDibClose(drawDib);
        if (memory != nullptr) DeleteDC(memory);
        if (placeholder != nullptr) DeleteObject(placeholder);
    }
};

DibDrawer& Drawer() {
    static DibDrawer drawer;
    return drawer;
}
}  // namespace

// Returns a new bitmap that the caller must delete, or null when the context or bitmap cannot be
// made. A picture that fails to draw still yields the bitmap in its fill colour. Pixels are read
// right behind the 40-byte header, so the picture must have no colour table. The lock is held
// throughout because the calls share one memory context.
HBITMAP DrawDIBIntoNewBitmap(HDC dc, int width, int height, const BitmapInfoHeader* header, const RECT& source,
                             const RECT& destination, COLORREF fill) {
    DibDrawer& d = Drawer();
    std::lock_guard<std::mutex> lock(d.lock);
    // The kept context is compatible with one device context; for another it is dropped and made
    // anew.
    if (d.memory != nullptr && d.madeFor != dc) {
        DeleteDC(d.memory);
        d.memory = nullptr;
    }
    if (d.memory == nullptr) {
        d.begun = false;
        d.memory = CreateCompatibleDC(dc);
        d.madeFor = dc;
        if (d.memory == nullptr) return nullptr;
    }
    if (d.drawDib == nullptr) d.drawDib = DrawDibOpen();
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (bitmap == nullptr) return nullptr;
    HGDIOBJ previous = SelectObject(d.memory, bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(d.memory, &all, brush);
    DeleteObject(brush);
    // Without a picture, or with one of zero size, the bitmap stays plain fill.
    if (header != nullptr && header->biWidth != 0 && header->biHeight != 0) {
        const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(header);
        const UINT flags = d.begun ? DDF_SAME_HDC : 0;
        const int dw = destination.right - destination.left, dh = destination.bottom - destination.top;
        const int sw = source.right - source.left, sh = source.bottom - source.top;
        if (DrawDibBegin(d.drawDib, d.memory, dw, dh, info, sw, sh, flags) &&
            DrawDibDraw(d.drawDib, d.memory, destination.left, destination.top, dw, dh, info,
                        reinterpret_cast<const uint8_t*>(header) + 40, source.left, source.top, sw, sh, flags))
            d.begun = true;
    }
    // A fresh memory context holds no bitmap to select back: a one-pixel
    // placeholder takes its place, so the caller's bitmap is free to select.
    if (previous == nullptr && d.placeholder == nullptr) d.placeholder = CreateCompatibleBitmap(dc, 1, 1);
    // A bitmap can be selected into only one context at a time, so the new one is taken out before
    // it is handed over.
    SelectObject(d.memory, previous != nullptr ? previous : d.placeholder);
    return bitmap;
}

namespace {
// The objects' one DrawDib handle: opened on first use, closed at exit.
HDRAWDIB SharedDrawDib() {
    struct Handle {
        HDRAWDIB drawDib = DrawDibOpen();
        ~Handle() {
            if (drawDib != nullptr) DrawDibClose(drawDib);
        }
    };
    static Handle handle;
    return handle.drawDib;
}

// Draws a whole 24-bit block (pixels behind its header) at 1:1 and frees it.
bool DrawScratchBlock(HDC dc, int x, int y, void* block, int64_t size, int32_t memType, bool filled) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(block);
    // When scaling failed nothing is drawn, but the block is still freed below, with the size and
    // memory type it was allocated under.
    const bool drawn = filled && DrawDibDraw(SharedDrawDib(), dc, x, y, header->biWidth, header->biHeight, header,
                                             DibPixels(block), 0, 0, header->biWidth, header->biHeight, 0);
    FreePackedDIB(block, size, memType);
    return drawn;
}

// Scratch blocks of the scaled draw.
constexpr int32_t kScratchMemType = 12;
}  // namespace

// Equal sizes are drawn straight from the block. Otherwise the source rectangle is scaled
// bilinearly into a 24-bit scratch block, which is then drawn 1:1, so DrawDib itself does no
// stretching.
bool CDIB::DrawDibDrawScaled(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                             int srcHeight) {
    if (m_block == nullptr || dc == nullptr || width <= 0 || height <= 0 || SharedDrawDib() == nullptr) return false;
    if (width == srcWidth && height == srcHeight)
        return DrawDibDraw(SharedDrawDib(), dc, x, y, width, height, reinterpret_cast<const BITMAPINFOHEADER*>(m_block),
                           Pixels(), srcX, srcY, srcWidth, srcHeight, 0);
    int64_t size = 0;
    void* scaled = CreatePackedDIB(width, height, 24, kScratchMemType, &size);
    if (scaled == nullptr) return false;
    const bool filled = StretchBilinearRGB24(static_cast<BitmapInfoHeader*>(scaled), DibPixels(scaled),
                                             {0, 0, width, height}, m_block, Pixels(),
                                             {srcX, srcY, srcX + srcWidth, srcY + srcHeight});
    return DrawScratchBlock(dc, x, y, scaled, size, kScratchMemType, filled);
}

// Scales the whole picture to the given size, going through a scratch block even when the size
// already matches. DrawScratchBlock frees that block.
bool CDIB::DrawDibDrawSized(HDC dc, int x, int y, int width, int height) {
    if (m_block == nullptr || dc == nullptr || width <= 0 || height <= 0 || SharedDrawDib() == nullptr) return false;
    int64_t size = 0;
    void* sized = CreatePackedDIB(width, height, 24, kCdibMemType, &size);
    if (sized == nullptr) return false;
    const bool filled = StretchCopyDIBRect(m_block, GetTotalSize(), {0, 0, GetWidth(), std::abs(GetHeight())},
                                           sized, size, {0, 0, width, height});
    return DrawScratchBlock(dc, x, y, sized, size, kCdibMemType, filled);
}

// An empty or inverted rectangle gives a size of zero or less, which DrawDibDrawSized refuses.
bool CDIB::DrawDibDrawToRect(HDC dc, const RECT& rect) {
    return DrawDibDrawSized(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Copies the picture into a bitmap that suits the context, then lets DrawTransparentBitmap leave
// out `key`. If no scan line could be copied nothing is drawn; the bitmap is deleted either way.
void CDIB::DrawTransparentMasked(HDC dc, int x, int y, uint32_t key) {
    if (m_block == nullptr || dc == nullptr) return;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, GetWidth(), GetHeight());
    if (bitmap == nullptr) return;
    if (SetDIBits(dc, bitmap, 0, static_cast<UINT>(GetHeight()), Pixels(),
                  reinterpret_cast<const BITMAPINFO*>(m_block), DIB_RGB_COLORS) > 0)
        DrawTransparentBitmap(dc, bitmap, x, y, key);
    DeleteObject(bitmap);
}

// Greys a temporary copy, so the held picture keeps its colours. Depths other than 24 and 8 are
// drawn as they are.
void CDIB::DrawGrey(HDC dc, int x, int y) {
    if (m_block == nullptr) return;
    if (GetBitCount() != 24 && GetBitCount() != 8) {
        Draw(dc, x, y);
        return;
    }
    CDIB grey;
    if (!grey.Create(GetWidth(), GetHeight(), 24, 0)) return;
    if (GetBitCount() == 24) {
        std::memcpy(grey.Pixels(), Pixels(), static_cast<size_t>(GetImageSize()));
        grey.ConvertColors(1);
    } else {
        for (int row = 0; row < GetHeight(); ++row) {
            const uint8_t* from = Pixels() + int64_t{row} * GetRowLength();
            uint8_t* to = grey.Pixels() + int64_t{row} * grey.GetRowLength();
            // The 8-bit value itself becomes the grey level, without a look at the colour table:
            // index 200 gives 200, 200, 200.
            for (int i = 0; i < GetWidth(); ++i) to[3 * i] = to[3 * i + 1] = to[3 * i + 2] = from[i];
        }
    }
    grey.Draw(dc, x, y);
}

// The context is created here, so it is deleted with DeleteDC; EnsureLayer borrows one with GetDC
// and gives it back with ReleaseDC.
void CDIB::DrawOnScreen(int x, int y) {
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (display == nullptr) return;
    if (GetBitCount() == 8)
        DrawGrey(display, x, y);
    else
        Draw(display, x, y);
    DeleteDC(display);
}

// Makes the memory-context copy on first use and again when its area no longer matches the width
// and row count. True means that a layer was made just now; an existing layer answers false, as a
// failure does, so the drawing methods test m_layer instead.
bool CLayerDIB::EnsureLayer() {
    if (Header() == nullptr) return false;
    if (m_layer != nullptr && m_layer->GetArea() != nullptr && m_layer->GetArea()->right == GetWidth() &&
        m_layer->GetArea()->bottom == std::abs(GetHeight()))
        return false;
    m_layer.reset();
    HDC screen = GetDC(nullptr);
    auto layer = std::make_unique<CQZDCLayer>(screen, RECT{0, 0, GetWidth(), std::abs(GetHeight())}, BYTE{0});
    const bool made = layer->GetArea() != nullptr;
    if (made) {
        std::lock_guard<std::mutex> lock(DrawingLock());
        StretchDIBits(layer->GetDC(), 0, 0, GetWidth(), std::abs(GetHeight()), 0, 0, GetWidth(),
                      std::abs(GetHeight()), Pixels(), reinterpret_cast<const BITMAPINFO*>(Header()), DIB_RGB_COLORS,
                      SRCCOPY);
        m_layer = std::move(layer);
    }
    ReleaseDC(nullptr, screen);
    return made;
}

// Falls back to the block when there is no layer. Callers should test for nonzero only: StretchBlt
// answers a BOOL, the base method a number of scan lines.
int CLayerDIB::StretchDraw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                           int srcHeight) {
    EnsureLayer();
    if (m_layer == nullptr || dc == nullptr || m_layer->GetArea() == nullptr)
        return CDIB::StretchDraw(dc, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    // Source rows count from the picture's bottom; the layer's from its top.
    return StretchBlt(dc, x, y, width, height, m_layer->GetDC(), srcX, std::abs(srcY + srcHeight - GetHeight()),
                      srcWidth, srcHeight, SRCCOPY);
}

int CLayerDIB::DrawTransparent(HDC dc, int x, int y, int srcX, int srcY, int width, int height, uint32_t key) {
    EnsureLayer();
    if (m_layer == nullptr || dc == nullptr || m_layer->GetArea() == nullptr)
        return CDIB::DrawTransparent(dc, x, y, srcX, srcY, width, height, key);
    if (width == -1) width = m_layer->GetArea()->right;
    if (height == -1) height = m_layer->GetArea()->bottom;
    // Worked out after -1 has been replaced, since the real height is part of the sum.
    const int top = std::abs(srcY + height - GetHeight());
    const RECT target{x, y, x + width, y + height}, source{srcX, top, srcX + width, top + height};
    if (TransparentBlitLayer(dc, target, m_layer->GetDC(), source, key)) return TRUE;
    // If the system function is bound, the blit failed for another reason and that is reported;
    // the slow loop serves only systems without it.
    if (width <= 0 || height <= 0 || plat::gdi::BoundBlendFunction("Msimg32.dll", "TransparentBlt") != nullptr)
        return FALSE;
    // Without the system's transparent blit: pixel by pixel, the key left out.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const COLORREF colour = GetPixel(m_layer->GetDC(), srcX + col, top + row);
            if (colour != CLR_INVALID && colour != key) SetPixelV(dc, x + col, y + row, colour);
        }
    return TRUE;
}

// A null path shows as an empty name, and a long one is cut off to fit the buffer.
void ShowBitmapLoadError(const char* path) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "File \"%s\" could not be loaded.\nPlease install the program again, or contact customer service.",
                  path != nullptr ? path : "");
    ShowMessage(text);
}

namespace {
// The folder and the name are joined as they are, with no separator put between them.
std::string PicturePath(const char* name, bool relative) {
    return relative ? GetProgramFolder() + name : std::string(name);
}
}  // namespace

// Once the arguments pass, *out holds a new object even when false is returned, so the caller must
// delete it after a failure too. The message appears only when the file cannot be opened; a file
// with unusable contents just answers false.
bool LoadDIBFromFile(const char* name, CDIB** out, bool relative, bool layered) {
    if (out == nullptr || name == nullptr) return false;
    *out = layered ? new CLayerDIB : new CDIB;
    const std::string path = PicturePath(name, relative);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ShowBitmapLoadError(path.c_str());
        return false;
    }
    const bool loaded = (*out)->LoadFromBmpStream(file);
    std::fclose(file);
    return loaded;
}

// Fills an object the caller already owns, unlike LoadDIBFromFile, and shows no message of its own
// when loading fails.
bool LoadSkinDIBFromFile(const char* name, CQZ_DIB* bitmap, bool relative) {
    if (name == nullptr || name[0] == '\0' || bitmap == nullptr) return false;
    return bitmap->LoadFile(PicturePath(name, relative));
}
