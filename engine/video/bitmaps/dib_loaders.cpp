/*
 * Builds device-independent bitmaps from parameters, GDI bitmaps, other images and picture files,
 * and writes them out as GDI bitmaps, BMP files or JPEG files. A loader empties the result record,
 * checks size and depth, allocates header and pixels as two separate blocks and marks them as
 * owned; when a later step fails, FreeResult gives both back and the record is empty again.
 * DibStride and GetRowPointer hold the common rules for row padding and row order. Cutting, tiling
 * and nine-part scaling work on temporary CQZ_DIB objects, whose blocks move into the record at
 * the end through TakeImage.
 */
#include "engine/video/bitmaps/dib_loaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/byte_order.h"
#include "platform/fs/file.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

// A size of 0 yields null, so callers see an empty request as a failed allocation. The memory is
// not cleared.
void* DIBAlloc(size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void DIBFree(void* block) { std::free(block); }
int DIBOutstanding() { return 0; }

// Bytes per row, rounded up to a multiple of four: 5 pixels of 24 bits are 120 bits, (120 + 31) /
// 32 gives 4 words, so 16 bytes. The 64-bit width keeps the product from overflowing.
int64_t DibStride(int64_t width, int bitCount) { return (bitCount * width + 31) / 32 * 4; }

int PaletteSize(const BITMAPINFOHEADER* header) {
    if (header == nullptr) return 0;
    // An explicit count wins at any depth, so a 24-bit header can also announce a table. The cap
    // of 256 matches the table filled by the loader from parameters.
    if (header->biSize == 40 && header->biClrUsed != 0) return static_cast<int>(std::min<DWORD>(header->biClrUsed, 256));
    switch (header->biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Row y is counted from the top of the picture, whatever the storage order. With height 10, row 0
// is the tenth in memory; with height -10 it is the first. A row outside the picture gives null.
// The stride comes from the header, but the row count and order come from the height argument, so
// both must describe the same picture.
const uint8_t* GetRowPointer(const BITMAPINFO* header, const uint8_t* bits, int y, int height) {
    const int64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
    if (static_cast<uint64_t>(static_cast<int64_t>(y)) >= static_cast<uint64_t>(rows) || y < 0) return nullptr;
    const int64_t stride = header != nullptr ? DibStride(header->bmiHeader.biWidth, header->bmiHeader.biBitCount) : 0;
    return height > 0 ? bits + (height - int64_t{y} - 1) * stride : bits + int64_t{y} * stride;
}

uint8_t* GetRowPointer(const BITMAPINFO* header, uint8_t* bits, int y, int height) {
    return const_cast<uint8_t*>(GetRowPointer(header, static_cast<const uint8_t*>(bits), y, height));
}

namespace {

// Frees the blocks only when the owned flag is set, so loaders set that flag before their first
// allocation can fail. DIBFree accepts null, which covers a half-made result.
void FreeResult(QZ_DIBResult& result) {
    if ((result.flags & QZDIB_FLAG_OWNED) != 0) {
        DIBFree(result.header);
        DIBFree(result.bits);
    }
    result = QZ_DIBResult{};
}

// Takes 64-bit values so that negating the smallest 32-bit height cannot overflow. Both sides are
// bounded before they are multiplied. A negative height is accepted, a zero one is not.
bool SizeUsable(int64_t width, int64_t height) {
    const int64_t rows = height < 0 ? -height : height;
    return width > 0 && rows > 0 && width <= kDibMaxSide && rows <= kDibMaxSide && width * rows <= kDibMaxPixels;
}

bool BitCountKnown(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

BITMAPINFO* NewHeader(size_t size) {
    auto* header = static_cast<BITMAPINFO*>(DIBAlloc(size));
    if (header != nullptr) std::memset(header, 0, size);
    return header;
}

// A zeroed 44-byte header of a true-colour image.
BITMAPINFO* SmallHeader(int32_t width, int32_t height, int bits) {
    BITMAPINFO* header = NewHeader(44);
    if (header == nullptr) return nullptr;
    header->bmiHeader.biSize = 40;
    header->bmiHeader.biWidth = width;
    header->bmiHeader.biHeight = height;
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = static_cast<WORD>(bits);
    header->bmiHeader.biCompression = BI_RGB;
    return header;
}

// Takes the image's pointers into the record (the image no longer owns them).
bool TakeImage(CQZ_DIB& image, QZ_DIBResult& result, bool alpha) {
    const QZ_DIBResult taken = image.DetachResult();
    if (taken.header == nullptr || taken.bits == nullptr) return false;
    result = taken;
    // The flags that came with the image are replaced, so the alpha mark depends on the argument
    // alone.
    result.flags = QZDIB_FLAG_OWNED | (alpha ? QZDIB_FLAG_ALPHA : 0);
    return true;
}

}  // namespace

namespace qzlibs::graphics {

// Makes a blank image with all pixels zero. The height keeps its sign in the header, and a
// negative one makes a top-down image.
bool CQZ_DIBLoaderFromParams::Load(QZ_DIBResult& result) {
    result = QZ_DIBResult{};
    if (!SizeUsable(width_, height_) || !BitCountKnown(bitCount_) || colorsUsed_ < 0 || colorsUsed_ > 256) return false;
    result.flags = QZDIB_FLAG_OWNED;
    result.header = NewHeader(kDibHeaderBlockBytes);
    const int64_t rows = height_ < 0 ? -int64_t{height_} : int64_t{height_};
    // Counts in 32-bit words and leaves room for the colours and 44 more bytes behind the rows.
    // For 10 x 10 pixels at 24 bits without colours, a row is 8 words, so (0 + 80) * 4 + 44 = 364
    // bytes, of which the rows use 320.
    const int64_t size = (colorsUsed_ + rows * ((int64_t{width_} * bitCount_ + 31) / 32)) * 4 + 44;
    result.bits = static_cast<uint8_t*>(DIBAlloc(static_cast<size_t>(size)));
    if (result.header == nullptr || result.bits == nullptr) {
        FreeResult(result);
        return false;
    }
    std::memset(result.bits, 0, static_cast<size_t>(size));
    BITMAPINFOHEADER& h = result.header->bmiHeader;
    h.biSize = 40;
    h.biWidth = width_;
    h.biHeight = height_;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount_);
    h.biCompression = BI_RGB;
    h.biClrUsed = static_cast<DWORD>(colorsUsed_);
    // The table becomes a grey ramp at any depth and whatever the colour count, so an 8-bit image
    // without colours of its own shows its bytes as grey levels.
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& q = result.header->bmiColors[i];
        q.rgbBlue = q.rgbGreen = q.rgbRed = static_cast<BYTE>(i);
        q.rgbReserved = 0;
    }
    return true;
}

bool CQZ_DIBLoaderFromBitmap::Load(QZ_DIBResult& result) {
    result = QZ_DIBResult{};
    if (bitmap_ == nullptr) return false;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    BITMAPINFO query{};
    query.bmiHeader.biSize = 40;
    // With a bit count of 0 and no buffer, GetDIBits only fills in the header with the bitmap's
    // size and format.
    bool ok = GetDIBits(screen, bitmap_, 0, 0, nullptr, &query, DIB_RGB_COLORS) != 0;
    const BITMAPINFOHEADER& q = query.bmiHeader;
    ok = ok && SizeUsable(q.biWidth, q.biHeight) && BitCountKnown(q.biBitCount);
    if (ok) {
        // The second GetDIBits writes the colour table or the three channel masks behind the
        // header, so the block must have room for them. A 24-bit bitmap needs none, and its header
        // block is just 40 bytes.
        int entries = 0;
        if (q.biBitCount == 1) entries = 2;
        if (q.biBitCount == 4) entries = 16;
        if (q.biBitCount == 8) entries = 256;
        if ((q.biBitCount == 16 || q.biBitCount == 32) && q.biCompression == BI_BITFIELDS) entries = 3;
        result.flags = QZDIB_FLAG_OWNED;
        result.header = NewHeader(40 + 4 * static_cast<size_t>(entries));
        const int64_t rows = q.biHeight < 0 ? -int64_t{q.biHeight} : int64_t{q.biHeight};
        result.bits = static_cast<uint8_t*>(DIBAlloc(static_cast<size_t>(DibStride(q.biWidth, q.biBitCount) * rows)));
        ok = result.header != nullptr && result.bits != nullptr;
        if (ok) {
            result.header->bmiHeader = q;
            // Fewer rows than asked for count as failure, and both blocks are given back.
            ok = GetDIBits(screen, bitmap_, 0, static_cast<UINT>(rows), result.bits, result.header, DIB_RGB_COLORS) ==
                 static_cast<int>(rows);
            if (q.biBitCount == 1) result.header->bmiHeader.biClrUsed = 2;
        }
        if (!ok) FreeResult(result);
    }
    ReleaseDC(nullptr, screen);
    return ok;
}

// Borders together with a size select the nine-part scaling, a region with a size the plain
// scaling, and a region alone an unscaled copy. A size counts only when width and height are both
// nonzero.
bool CQZ_DIBLoaderFromDIB::Load(QZ_DIBResult& result) {
    result = QZ_DIBResult{};
    if (source_ == nullptr || !source_->IsUsable()) return false;
    if (width_ != 0 && height_ != 0 && borders_ != nullptr) return NinePart(result);
    if (region_ == nullptr) return false;
    if (width_ != 0 && height_ != 0) return Scaled(*region_, result);
    return RegionCopy(*region_, result);
}

// The region is in top-down coordinates and has to lie wholly inside the source; it is refused
// rather than clipped. The copy is stored bottom row first, even when the source is top-down.
bool CQZ_DIBLoaderFromDIB::RegionCopy(const RECT& r, QZ_DIBResult& result) const {
    const CQZ_DIBBase& s = *source_;
    const int32_t rows = std::abs(s.GetHeight());
    if (r.left < 0 || r.top < 0 || r.right > s.GetWidth() || r.bottom > rows || r.left >= r.right ||
        r.top >= r.bottom)
        return false;
    const int bits = s.GetBitCount();
    // The row copy below counts in whole bytes per pixel, and only these three depths are taken.
    if (bits != 8 && bits != 24 && bits != 32) return false;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    CQZ_DIBLoaderFromParams made(w, h, bits, 0);
    if (!made.Load(result)) return false;
    // The source's header fields and colour table (or masks), the region's size.
    const BITMAPINFOHEADER& sh = s.GetHeader()->bmiHeader;
    BITMAPINFOHEADER& th = result.header->bmiHeader;
    // Copying the whole header brings along compression and resolution; the fields that describe
    // the size are then set again, because they still hold the source's values.
    th = sh;
    th.biSize = 40;
    th.biWidth = w;
    th.biHeight = h;
    th.biSizeImage = 0;
    // Masks have to travel with the copied compression field, or the grey ramp already in the
    // table would be read as masks.
    const int entries = sh.biCompression == BI_BITFIELDS ? 3 : PaletteSize(&sh);
    if (entries > 0) std::memcpy(result.header->bmiColors, s.GetHeader()->bmiColors, 4 * static_cast<size_t>(entries));
    th.biClrUsed = sh.biCompression == BI_BITFIELDS ? 0 : static_cast<DWORD>(PaletteSize(&sh));
    const size_t bpp = static_cast<size_t>(bits / 8);
    for (int32_t y = 0; y < h; ++y) {
        // Going through GetRowPointer on both sides evens out different row orders. At 24 bits, a
        // region starting at column 10 is read from byte 30 of the row.
        const uint8_t* from = GetRowPointer(s.GetHeader(), s.GetBits(), r.top + y, s.GetHeight());
        uint8_t* to = GetRowPointer(result.header, result.bits, y, h);
        std::memcpy(to, from + bpp * static_cast<size_t>(r.left), bpp * static_cast<size_t>(w));
    }
    if (s.HasAlpha() && bits == 32) result.flags |= QZDIB_FLAG_ALPHA;
    return true;
}

bool CQZ_DIBLoaderFromDIB::Scaled(const RECT& r, QZ_DIBResult& result) const {
    const int64_t rw = int64_t{r.right} - r.left, rh = int64_t{r.bottom} - r.top;
    // Only the region's own width and height make a plain copy: a 4 x 8
    // result asked of an 8 x 4 region is scaled like any other size.
    if (width_ <= 0 || height_ <= 0 || (width_ == rw && height_ == rh)) return RegionCopy(r, result);
    if (!SizeUsable(width_, height_)) return false;
    CQZ_DIB t;
    {
        // Works on a private copy of the region, so tiling and resizing do not touch the source.
        QZ_DIBResult copied;
        if (!RegionCopy(r, copied)) return false;
        t.AdoptResult(copied);
    }
    const int bits = source_->GetBitCount();
    int32_t workWidth = static_cast<int32_t>(rw);
    // Bit 2 repeats the region across the target width. A region 8 wide for a target 20 wide is
    // placed at 0, 8 and 16, the last copy reaching past the right edge.
    if ((flags_ & 2) != 0) {
        CQZ_DIB tiled;
        if (!tiled.CreateFromParams(width_, static_cast<int32_t>(rh), bits, 0)) return false;
        for (int64_t x = 0; x < width_; x += rw) t.CopyInto(tiled, static_cast<int32_t>(x), 0);
        // The old pixels are freed before the tiled ones are adopted. Detaching hands the blocks
        // over, so the temporary no longer owns them when it goes out of scope.
        t.Free();
        t.AdoptResult(tiled.DetachResult());
        workWidth = width_;
    }
    // Bit 4 repeats downwards, using the strip that may already have been widened; this is why the
    // working width is carried along.
    if ((flags_ & 4) != 0) {
        CQZ_DIB tiled;
        if (!tiled.CreateFromParams(workWidth, height_, bits, 0)) return false;
        for (int64_t y = 0; y < height_; y += rh) t.CopyInto(tiled, 0, static_cast<int32_t>(y));
        t.Free();
        t.AdoptResult(tiled.DetachResult());
    }
    CQZ_DIB out;
    if (!out.CreateFromParams(width_, height_, bits, 0)) return false;
    // Keep the source's table (8-bit images are drawn through it).
    std::memcpy(out.GetHeader()->bmiColors, t.GetHeader()->bmiColors, 256 * 4);
    out.GetHeader()->bmiHeader.biClrUsed = t.GetHeader()->bmiHeader.biClrUsed;
    // Bit 1 resizes the working picture to the target; without it the picture is copied unscaled
    // to the top left corner. After tiling in both directions it already has the target's size.
    const bool ok = (flags_ & 1) != 0 ? t.Resize(out, interpolation_) : t.CopyInto(out, 0, 0);
    if (!ok) return false;
    return TakeImage(out, result, source_->HasAlpha() && bits == 32);
}

// Draws a picture with a frame: corners keep their size, edges and centre are fitted to the
// target. With borders of 4 all round, a region 20 wide and a target 100 wide, the centre goes
// from columns 4 to 16 into columns 4 to 96.
bool CQZ_DIBLoaderFromDIB::NinePart(QZ_DIBResult& result) const {
    const RECT r = region_ != nullptr ? *region_ : RECT{0, 0, 0, 0};
    const RECT b = *borders_;
    // Without a real frame the job is the ordinary scaling, which needs a region.
    if (width_ <= 0 || height_ <= 0 || (b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0)) {
        if (region_ == nullptr) return false;
        return Scaled(r, result);
    }
    if (!SizeUsable(width_, height_)) return false;
    const int bits = source_->GetBitCount();
    CQZ_DIB out;
    if (!out.CreateFromParams(width_, height_, bits, 0)) return false;
    const int32_t w = width_, h = height_;
    auto positive = [](const RECT& q) { return q.right > q.left && q.bottom > q.top; };
    auto piece = [&](const RECT& from, const RECT& to, uint32_t flags) {
        // Skips pieces that have no area. If borders of 8 and 8 meet a target 10 wide, the centre
        // would run from 8 to 2 and is left out.
        if (positive(to) && positive(from)) out.StretchInto(*source_, from, to, flags, interpolation_);
    };
    const uint32_t f = flags_;
    // The optional modes are indexed left, top, right, bottom; without them the edges use the same
    // flags as the centre.
    auto side = [&](int i) { return sideModes_ != nullptr ? static_cast<uint32_t>(sideModes_[i]) : f; };
    piece({r.left + b.left, r.top + b.top, r.right - b.right, r.bottom - b.bottom},
          {b.left, b.top, w - b.right, h - b.bottom}, f);
    if (b.left != 0)
        piece({r.left, r.top + b.top, r.left + b.left, r.bottom - b.bottom}, {0, b.top, b.left, h - b.bottom}, side(0));
    if (b.top != 0)
        piece({r.left + b.left, r.top, r.right - b.right, r.top + b.top}, {b.left, 0, w - b.right, b.top}, side(1));
    if (b.right != 0)
        piece({r.right - b.right, r.top + b.top, r.right, r.bottom - b.bottom}, {w - b.right, b.top, w, h - b.bottom},
              side(2));
    if (b.bottom != 0)
        piece({r.left + b.left, r.bottom - b.bottom, r.right - b.right, r.bottom}, {b.left, h - b.bottom, w - b.right, h},
              side(3));
    // Source and target of a corner have the same size, so flags of 0, meaning neither tiling nor
    // resizing, are enough.
    if (b.left > 0 && b.top > 0) piece({r.left, r.top, r.left + b.left, r.top + b.top}, {0, 0, b.left, b.top}, 0);
    if (b.right > 0 && b.top > 0)
        piece({r.right - b.right, r.top, r.right, r.top + b.top}, {w - b.right, 0, w, b.top}, 0);
    if (b.right > 0 && b.bottom > 0)
        piece({r.right - b.right, r.bottom - b.bottom, r.right, r.bottom}, {w - b.right, h - b.bottom, w, h}, 0);
    if (b.left > 0 && b.bottom > 0)
        piece({r.left, r.bottom - b.bottom, r.left + b.left, r.bottom}, {0, h - b.bottom, b.left, h}, 0);
    return TakeImage(out, result, source_->HasAlpha() && bits == 32);
}

// Reads the headers piece by piece and checks them before anything is allocated. From then on,
// failures go through FreeResult.
bool CQZ_DIBLoaderFromBMP::Load(QZ_DIBResult& result) {
    result = QZ_DIBResult{};
    if (path_.empty()) return false;
    plat::File file = plat::File::Open(path_, plat::kRead);
    if (!file.IsOpen()) return false;
    // The pixel offset in the file header counts from the start of the bitmap, so that position is
    // remembered for the seek.
    const int64_t start = file.Tell();
    uint8_t fileHeader[14];
    // The letters B and M read as a little-endian number.
    if (file.Read(fileHeader, 14) != 14 || plat::LoadLe16(fileHeader) != 0x4D42) return false;
    const uint32_t pixelOffset = plat::LoadLe32(fileHeader + 10);

    uint8_t info[40] = {};
    // The first four bytes give the header's own length and decide which form follows, so they are
    // read alone.
    if (file.Read(info, 4) != 4) return false;
    const uint32_t headerSize = plat::LoadLe32(info);
    BITMAPINFOHEADER h{};
    const bool core = headerSize == 12;
    if (headerSize == 40) {
        if (file.Read(info + 4, 36) != 36) return false;
        // Fields are read one at a time as little-endian values, independent of the structure's
        // layout in memory.
        plat::ByteReader in(info, sizeof info);
        uint32_t u32 = 0;
        uint16_t u16 = 0;
        in.Le32(h.biSize);
        in.Le32(u32), h.biWidth = static_cast<LONG>(u32);
        in.Le32(u32), h.biHeight = static_cast<LONG>(u32);
        in.Le16(u16), h.biPlanes = u16;
        in.Le16(u16), h.biBitCount = u16;
        in.Le32(h.biCompression);
        in.Le32(h.biSizeImage);
        in.Le32(u32), h.biXPelsPerMeter = static_cast<LONG>(u32);
        in.Le32(u32), h.biYPelsPerMeter = static_cast<LONG>(u32);
        in.Le32(h.biClrUsed);
        in.Le32(h.biClrImportant);
    } else if (core) {
        if (file.Read(info + 4, 8) != 8) return false;
        // The 12-byte form is converted into the 40-byte one. Compression and colour count stay 0
        // from the initialisation, which means uncompressed and a full table for the depth.
        h.biSize = 40;
        h.biWidth = plat::LoadLe16(info + 4);
        h.biHeight = static_cast<int16_t>(plat::LoadLe16(info + 6));
        h.biPlanes = plat::LoadLe16(info + 8);
        h.biBitCount = plat::LoadLe16(info + 10);
    } else {
        return false;  // later header forms are not read
    }
    // Only what the drawing code can read safely.
    if (!SizeUsable(h.biWidth, h.biHeight) || !BitCountKnown(h.biBitCount)) return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    const bool fields = h.biCompression == BI_BITFIELDS;
    if (fields && h.biBitCount != 16 && h.biBitCount != 32) return false;
    // A table may not be larger than the pixels can address: at 4 bits, 16 entries pass and 17 are
    // refused.
    if (h.biBitCount <= 8 && h.biClrUsed > (DWORD{1} << h.biBitCount)) return false;
    // Deeper pictures may carry a table as well, and it must still fit the header block.
    if (h.biClrUsed > 256) return false;

    int entries = fields ? 0 : PaletteSize(&h);
    result.flags = QZDIB_FLAG_OWNED;
    result.header = NewHeader(kDibHeaderBlockBytes);
    if (result.header == nullptr) return false;
    // With BI_BITFIELDS the three channel masks stand where the table would be, and they are kept
    // in its first three slots. A mask of 0 would leave a channel without bits, so it is refused.
    if (fields) {
        uint8_t masks[12];
        if (file.Read(masks, 12) != 12) return FreeResult(result), false;
        for (int i = 0; i < 3; ++i) {
            const uint32_t mask = plat::LoadLe32(masks + 4 * i);
            if (mask == 0) return FreeResult(result), false;
            std::memcpy(&result.header->bmiColors[i], &mask, 4);
        }
        h.biClrUsed = 0;
    } else if (core) {
        // Entries behind a 12-byte header have three bytes, blue first and without the reserved
        // byte, so they cannot be read straight into the table.
        for (int i = 0; i < entries; ++i) {
            uint8_t bgr[3];
            if (file.Read(bgr, 3) != 3) return FreeResult(result), false;
            result.header->bmiColors[i] = RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
        }
    } else if (entries > 0) {
        if (file.Read(result.header->bmiColors, 4 * int64_t{entries}) != 4 * int64_t{entries})
            return FreeResult(result), false;
    }
    // The count becomes explicit: an 8-bit file that says 0 ends up with 256.
    if (!fields) h.biClrUsed = static_cast<DWORD>(entries);
    result.header->bmiHeader = h;

    // Exactly the rows the header describes, whatever the file header's size says.
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    const int64_t size = DibStride(h.biWidth, h.biBitCount) * rows;
    result.bits = static_cast<uint8_t*>(DIBAlloc(static_cast<size_t>(size)));
    // Seeking skips any gap between table and pixels. A file that ends before the last row is
    // refused rather than filled up.
    if (result.bits == nullptr || file.Seek(start + pixelOffset) != start + pixelOffset ||
        file.Read(result.bits, size) != size) {
        FreeResult(result);
        return false;
    }
    return true;
}

// Type 6 gives 32 bits with premultiplied alpha and the alpha flag, type 2 gives 32 bits with the
// alpha bytes forced to 255, and other types give 24 bits. GDI+ must be available, although the
// decoding here is done by the image library.
bool CQZ_DIBLoaderFromGDIPlus::Load(QZ_DIBResult& result) {
    namespace img = vidcraft::image;
    result = QZ_DIBResult{};
    if (path_.empty() || !EnsureGdiPlus()) return false;
    bool read = false;
    const std::vector<uint8_t> bytes = img::ReadWholeFile(path_, &read);
    if (!read) return false;
    img::LoadOptions options;
    // The pixel limit is passed to the decoder too, so an oversized picture can be turned down
    // there; the check of both sides follows after decoding.
    options.max_pixels = static_cast<uint64_t>(kDibMaxPixels);
    options.layout = type_ == 6 ? img::Layout::Bgra32Premul : type_ == 2 ? img::Layout::Bgra32 : img::Layout::Bgr24;
    img::Picture picture;
    if (img::DecodePicture(bytes, options, picture) != img::Status::Ok) return false;
    if (!SizeUsable(picture.width, picture.height)) return false;
    const int bits = options.layout == img::Layout::Bgr24 ? 24 : 32;
    const int64_t stride = DibStride(picture.width, bits);
    result.flags = QZDIB_FLAG_OWNED | (type_ == 6 ? QZDIB_FLAG_ALPHA : 0);
    result.header = SmallHeader(picture.width, picture.height, bits);
    result.bits = static_cast<uint8_t*>(DIBAlloc(static_cast<size_t>(stride * picture.height)));
    if (result.header == nullptr || result.bits == nullptr) {
        FreeResult(result);
        return false;
    }
    // The first stored row is the bottom row.
    for (int y = 0; y < picture.height; ++y) {
        // Turns the picture over: with 3 rows, picture row 0 goes to memory row 2 and row 2 to
        // memory row 0.
        uint8_t* to = result.bits + int64_t{picture.height - 1 - y} * stride;
        // Clears the whole row first, so the padding bytes at its end are not left undefined.
        std::memset(to, 0, static_cast<size_t>(stride));
        std::memcpy(to, picture.Row(y), static_cast<size_t>(picture.width) * static_cast<size_t>(bits / 8));
        if (type_ == 2)
            for (int x = 0; x < picture.width; ++x) to[4 * x + 3] = 255;
    }
    return true;
}

// A negative width or height stands for the source's own, while 0 is refused. The new bitmap goes
// to the target object, which owns it afterwards.
bool CQZ_DIBWriterToBitmap::Write(const QZ_DIBSource& source) {
    if (source.header == nullptr || source.bits == nullptr || target_ == nullptr) return false;
    const BITMAPINFOHEADER& ih = source.header->bmiHeader;
    const int64_t iw = ih.biWidth, ihh = ih.biHeight < 0 ? -int64_t{ih.biHeight} : int64_t{ih.biHeight};
    if (iw <= 0 || ihh <= 0) return false;
    int64_t w = width_ < 0 ? iw : width_, h = height_ < 0 ? ihh : height_;
    if (w <= 0 || h <= 0 || !SizeUsable(w, h)) return false;
    // Enlarges the drawn size so that the picture keeps its proportions and covers the target. A
    // 200 x 100 picture for a 100 x 100 target is drawn 200 x 100, and what overhangs on the right
    // or at the bottom is cut off.
    int64_t dw = w, dh = h;
    if (h * iw != ihh * w) {
        if (h * iw < ihh * w)
            dh = ihh * w / iw;
        else
            dw = h * iw / ihh;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return false;
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen context, because a bitmap compatible with the fresh memory context
    // would be monochrome.
    HBITMAP made = memory != nullptr ? CreateCompatibleBitmap(screen, static_cast<int>(w), static_cast<int>(h)) : nullptr;
    bool ok = false;
    if (made != nullptr) {
        // The target's old bitmap is given up only once the new one exists. If the drawing then
        // fails, the target still keeps the new bitmap, although the result is false.
        target_->DeleteObject();
        target_->Attach(made);
        HGDIOBJ previous = SelectObject(memory, made);
        const int mode = SetStretchBltMode(memory, HALFTONE);
        POINT origin{};
        SetBrushOrgEx(memory, 0, 0, &origin);
        if (dw != w || dh != h) {
            HBRUSH brush = CreateSolidBrush(background_);
            const RECT all{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
            FillRect(memory, &all, brush);
            DeleteObject(brush);
        }
        // A copy of the plain header: true-colour rows need no table.
        BITMAPINFO plain{};
        plain.bmiHeader = ih;
        const BITMAPINFO* info = ih.biBitCount > 8 && ih.biCompression == BI_RGB ? &plain : source.header;
        ok = StretchDIBits(memory, 0, 0, static_cast<int>(dw), static_cast<int>(dh), 0, 0, static_cast<int>(iw),
                           static_cast<int>(ihh), source.bits, info, DIB_RGB_COLORS, SRCCOPY) > 0;
        SetBrushOrgEx(memory, origin.x, origin.y, nullptr);
        SetStretchBltMode(memory, mode);
        // Deselects the bitmap before the context is deleted, since it now belongs to the target
        // object.
        SelectObject(memory, previous);
    }
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

// Puts the whole file together in memory and opens the path last, so a source that is refused
// leaves an existing file untouched.
bool CQZ_DIBWriterToBMP::Write(const QZ_DIBSource& source) {
    if (source.header == nullptr || source.bits == nullptr || path_.empty()) return false;
    const BITMAPINFOHEADER& h = source.header->bmiHeader;
    if (!SizeUsable(h.biWidth, h.biHeight) || !BitCountKnown(h.biBitCount)) return false;
    const int entries = h.biCompression == BI_BITFIELDS ? 3 : PaletteSize(&h);
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    const int64_t pixels = DibStride(h.biWidth, h.biBitCount) * rows;
    // The pixels follow the file header, the info header and the table: with 256 colours they
    // start at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(entries);
    std::vector<uint8_t> out(offset);
    out[0] = 'B', out[1] = 'M';
    plat::StoreLe32(&out[2], static_cast<uint32_t>(offset + pixels));
    plat::StoreLe32(&out[10], offset);
    uint8_t* p = &out[14];
    plat::StoreLe32(p, 40);
    plat::StoreLe32(p + 4, static_cast<uint32_t>(h.biWidth));
    // The sign of the height is kept, so the rows can be written in memory order for either
    // orientation.
    plat::StoreLe32(p + 8, static_cast<uint32_t>(h.biHeight));
    plat::StoreLe16(p + 12, 1);
    plat::StoreLe16(p + 14, h.biBitCount);
    plat::StoreLe32(p + 16, h.biCompression);
    plat::StoreLe32(p + 20, static_cast<uint32_t>(pixels));
    plat::StoreLe32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    plat::StoreLe32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    // Masks take up three slots behind the header but are no colours, so the count stays 0 for
    // them.
    plat::StoreLe32(p + 32, h.biCompression == BI_BITFIELDS ? 0 : static_cast<uint32_t>(entries));
    plat::StoreLe32(p + 36, h.biClrImportant);
    if (entries > 0) std::memcpy(p + 40, source.header->bmiColors, 4 * static_cast<size_t>(entries));
    out.insert(out.end(), source.bits, source.bits + pixels);
    plat::File file = plat::File::Open(path_, plat::kWrite | plat::kCreate);
    // Success means that the write took every byte; a short write returns false.
    return file.IsOpen() && file.Write(out.data(), static_cast<int64_t>(out.size())) == static_cast<int64_t>(out.size());
}

}  // namespace qzlibs::graphics

// Decodes straight into the final pixel block without a picture in between. The record stays empty
// until the decoder has reported success.
bool CQZ_DIBLoaderFromJPG::Load(QZ_DIBResult& result) {
    namespace img = vidcraft::image;
    result = QZ_DIBResult{};
    if (path_.empty()) return false;
    bool read = false;
    const std::vector<uint8_t> bytes = img::ReadWholeFile(path_, &read);
    if (!read) return false;
    img::LoadOptions options;
    options.max_pixels = static_cast<uint64_t>(kDibMaxPixels);
    QZ_DIBResult made;
    made.flags = QZDIB_FLAG_OWNED;
    const img::Status status =
        img::DecodeJpegIntoRows(bytes, options, [&](int width, int height, size_t& stride) -> uint8_t* {
            if (!SizeUsable(width, height)) return nullptr;  // bounded before anything is allocated
            stride = static_cast<size_t>(DibStride(width, 24));
            made.header = SmallHeader(width, height, 24);
            made.bits = static_cast<uint8_t*>(DIBAlloc(stride * static_cast<size_t>(height)));
            if (made.header == nullptr || made.bits == nullptr) return nullptr;
            std::memset(made.bits, 0, stride * static_cast<size_t>(height));  // the rows' padding
            return made.bits;
        });
    // The callback may have allocated one block but not the other, so a failure frees whatever the
    // local record holds.
    if (status != img::Status::Ok || made.header == nullptr || made.bits == nullptr) {
        FreeResult(made);
        return false;
    }
    result = made;
    return true;
}

// Takes uncompressed 24-bit images only; other depths are refused, not converted.
bool CQZ_DIBWriterToJPG::Write(const QZ_DIBSource& source) {
    namespace img = vidcraft::image;
    // Values outside 0 to 1 are pulled to the nearest end, so 1.5 is written as 100. Values
    // between are rounded: 0.756 becomes 76.
    const float quality = std::clamp(quality_, 0.0f, 1.0f);
    if (source.header == nullptr || source.bits == nullptr || path_.empty()) return false;
    const BITMAPINFOHEADER& h = source.header->bmiHeader;
    if (h.biBitCount != 24 || h.biCompression != BI_RGB || !SizeUsable(h.biWidth, h.biHeight)) return false;
    const int rows = std::abs(h.biHeight);
    img::Picture picture;
    if (img::AllocatePicture(picture, h.biWidth, rows, img::Layout::Bgr24, img::kDefaultMaxPixels) != img::Status::Ok)
        return false;
    // GetRowPointer delivers the rows from the top for either orientation. Only width * 3 bytes
    // are copied, which leaves out the padding of the source rows.
    for (int y = 0; y < rows; ++y)
        std::memcpy(picture.Row(y), GetRowPointer(source.header, source.bits, y, h.biHeight),
                    static_cast<size_t>(h.biWidth) * 3);
    img::JpegSaveOptions options;
    // The encoder takes 1 to 100; a quality of 0 writes the coarsest it has.
    options.quality = std::max(1, static_cast<int>(quality * 100 + 0.5f));
    options.sampling = img::ChromaSampling::S420;
    return img::SaveJpegFile(path_, picture, options) == img::Status::Ok;
}
