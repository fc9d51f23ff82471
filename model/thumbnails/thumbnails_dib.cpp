/*
 * Computes the layout of packed device-independent bitmaps (header, colour table or masks, then
 * pixels), checks and allocates them, and reads, copies and scales their pixels. Size arithmetic
 * is done in 64 bits and reports -1 when it does not fit; the header and block checks build on it
 * and have to pass before pixels are addressed. Scaling tries the fast view-based routines first,
 * while a per-pixel reader serves the source formats and equal sizes they decline. Rectangles and
 * reader coordinates count from the top, so the code flips rows wherever a positive height marks
 * bottom-up storage. The only state shared between calls is a replaceable box reduction function.
 */
#include "model/thumbnails/thumbnails_dib.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/pixels/resize.h"

namespace {
bool SupportedBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Widens before negating, because the smallest 32-bit value has no positive 32-bit counterpart.
int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }
}  // namespace

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes. Returns -1 for a negative width, a bit count below 1, or a row that would
// not fit a signed 32-bit integer.
int64_t DibRowBytes(int64_t width, int bitCount) {
    if (width < 0 || bitCount <= 0) return -1;
    int64_t bits = 0;
    // The second test keeps the rounding addition below from overflowing.
    if (__builtin_mul_overflow(width, int64_t{bitCount}, &bits) || bits > INT64_MAX - 31) return -1;
    const int64_t bytes = (bits + 31) / 32 * 4;
    return bytes > INT32_MAX ? -1 : bytes;
}

int64_t DibImageBytes(int64_t width, int64_t height, int bitCount) {
    const int64_t row = DibRowBytes(width, bitCount);
    int64_t bytes = 0;
    if (row < 0 || height < 0 || __builtin_mul_overflow(row, height, &bytes)) return -1;
    return bytes;
}

// A stored size wins over the computed one, so the result may be smaller than the rows need;
// CheckPackedDib tests for that. A size that cannot be computed counts as 0.
int64_t GetDibImageSize(const BitmapInfoHeader& h) {
    if (h.biSizeImage != 0) return h.biSizeImage;
    const int64_t bytes = DibImageBytes(h.biWidth, Abs64(h.biHeight), h.biBitCount);
    return bytes < 0 ? 0 : bytes;
}

int64_t DibColourCount(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    // A palette picture that does not say how many colours it uses has them all.
    if (h.biBitCount >= 1 && h.biBitCount <= 8) return int64_t{1} << h.biBitCount;
    return 0;
}

int64_t DibColourTableBytes(const BitmapInfoHeader& h) {
    // Three 32-bit channel masks stand in the place of the colour table, and biClrUsed is not
    // consulted.
    if (h.biCompression == kBiBitfields) return 12;
    return 4 * DibColourCount(h);
}

// For a 5 x 3 picture of 8 bits with neither colours nor image size stated, this gives 40 + 1024 +
// 24 = 1088 bytes.
int64_t PackedDibSize(const BitmapInfoHeader& h) {
    const int64_t header = h.biSize == 0 ? 40 : h.biSize;
    return header + DibColourTableBytes(h) + GetDibImageSize(h);
}

// Gatekeeper for code that indexes pixels: it bounds the sides and limits the formats to those
// PixelReader can decode. A negative height passes, since it marks top-down rows, but a negative
// width does not. It looks at the header only and says nothing about how much memory follows it.
bool DibHeaderUsable(const BitmapInfoHeader& h) {
    if (h.biSize != 0 && h.biSize != 40) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxDibSide ||
        Abs64(h.biHeight) > kMaxDibSide)
        return false;
    if (!SupportedBitCount(h.biBitCount)) return false;
    if (h.biCompression != kBiRgb &&
        !(h.biCompression == kBiBitfields && (h.biBitCount == 16 || h.biBitCount == 32)))
        return false;
    // A palette may not hold more entries than an index can reach, so 4-bit pictures stop at 16.
    // Deeper pictures may still carry a table, limited to 256 entries by the next line.
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return false;
    return h.biClrUsed <= 256;
}

// Fills in biSize and biSizeImage and reports the whole block's size. On failure neither the
// header nor total is changed. A 5 x 3 picture of 24 bits without a colour table gets 16 * 3 = 48
// image bytes and a total of 88.
bool SizePackedDib(BitmapInfoHeader& h, int64_t* total) {
    if (!DibHeaderUsable(h)) return false;
    // Sides of at most 65535 pixels keep every term far from overflowing 64
    // bits; the cap is checked before anything narrows to the 32-bit field.
    const int64_t image = DibImageBytes(h.biWidth, Abs64(h.biHeight), h.biBitCount);
    const int64_t bytes = 40 + DibColourTableBytes(h) + image;
    if (image <= 0 || bytes > kMaxPackedDibBytes) return false;
    h.biSize = 40;
    h.biSizeImage = static_cast<uint32_t>(image);
    if (total != nullptr) *total = bytes;
    return true;
}

// The result points into the given block, so it lives only as long as the block does. The length
// test comes first because the header fields cannot be read from a shorter block.
const BitmapInfoHeader* CheckPackedDib(const void* block, int64_t blockSize) {
    if (block == nullptr || blockSize < static_cast<int64_t>(sizeof(BitmapInfoHeader)))
        return nullptr;
    const auto* h = static_cast<const BitmapInfoHeader*>(block);
    if (!DibHeaderUsable(*h)) return nullptr;
    // The pixels must hold every row, whatever the stored image size says.
    const int64_t needed = DibImageBytes(h->biWidth, Abs64(h->biHeight), h->biBitCount);
    if (GetDibImageSize(*h) < needed) return nullptr;
    // Header, table and stated image size must all lie inside the block; a block longer than that
    // is accepted.
    if (PackedDibSize(*h) > blockSize) return nullptr;
    return h;
}

namespace {

void* NewPackedDib(int32_t width, int32_t height, int bitCount, int32_t memType, int64_t* size, bool clearPixels) {
    // Cleared first, so that every failing return below leaves the caller with size 0.
    if (size != nullptr) *size = 0;
    if (bitCount <= 0 || bitCount > 32) return nullptr;
    BitmapInfoHeader h{};
    if (!InitDIBHeader(&h, width, height, bitCount, 0, false)) return nullptr;
    const int64_t total = GetPackedDIBSize(&h);
    auto* block = static_cast<uint8_t*>(TrackedAlloc(total, memType));
    if (block == nullptr) return nullptr;
    // A palette that the header counts is made defined (black) so that no reader sees garbage.
    std::memcpy(block, &h, sizeof h);
    const auto table = static_cast<size_t>(DibColourTableBytes(h));
    // The colour table is zeroed in both cases; clearPixels only extends the fill to the pixels
    // behind it.
    std::memset(block + sizeof h, 0, clearPixels ? static_cast<size_t>(total) - sizeof h : table);
    if (size != nullptr) *size = total;
    return block;
}

}  // namespace

void* CreatePackedDIB(int32_t width, int32_t height, int bitCount, int32_t memType, int64_t* size) {
    return NewPackedDib(width, height, bitCount, memType, size, true);
}

// The pixels are left undefined, so the caller has to write them before anything reads them.
void* CreatePackedDIBUncleared(int32_t width, int32_t height, int bitCount, int32_t memType, int64_t* size) {
    return NewPackedDib(width, height, bitCount, memType, size, false);
}

void FreePackedDIB(void* block, int64_t size, int32_t memType) {
    if (block != nullptr) TrackedFree(block, size, memType);
}

// Trusts the header for the offset and tests nothing, so the block must have been checked or built
// here before.
const uint8_t* DibPixels(const void* block) {
    const auto* h = static_cast<const BitmapInfoHeader*>(block);
    const int64_t header = h->biSize == 0 ? 40 : h->biSize;
    return static_cast<const uint8_t*>(block) + header + DibColourTableBytes(*h);
}

uint8_t* DibPixels(void* block) {
    return const_cast<uint8_t*>(DibPixels(static_cast<const void*>(block)));
}

namespace {
// Reads pixels of a checked bitmap as blue, green, red.
class PixelReader {
public:
    // The colour table (or bit fields) lies right behind the 40-byte header.
    PixelReader(const BitmapInfoHeader& header, const uint8_t* pixels) : h_(header), pixels_(pixels) {
        row_ = DibRowBytes(h_.biWidth, h_.biBitCount);
        palette_ = reinterpret_cast<const uint8_t*>(&header) + 40;
        colours_ = DibColourCount(h_);
        // The masks are stored in the order red, green, blue. Without stored masks, 16-bit pixels
        // take five bits a channel and 32-bit pixels take eight; the other depths never use them.
        if (h_.biCompression == kBiBitfields) {
            std::memcpy(masks_, palette_, sizeof masks_);
        } else if (h_.biBitCount == 16) {
            masks_[0] = 0x7C00;
            masks_[1] = 0x03E0;
            masks_[2] = 0x001F;
        } else {
            masks_[0] = 0xFF0000;
            masks_[1] = 0x00FF00;
            masks_[2] = 0x0000FF;
        }
    }

    // x, y in top-down coordinates; out: blue, green, red.
    void Read(int32_t x, int32_t y, uint32_t out[3]) const {
        const int64_t line = h_.biHeight > 0 ? h_.biHeight - 1 - y : y;
        const uint8_t* p = pixels_ + line * row_;
        switch (h_.biBitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                return Palette((p[x >> 3] >> (7 - (x & 7))) & 1, out);
            case 4:
                // An even x is in the high half of the byte, an odd x in the low half.
                return Palette((p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, out);
            case 8:
                return Palette(p[x], out);
            case 16:
                return Masked(static_cast<uint32_t>(p[2 * x] | (p[2 * x + 1] << 8)), out);
            case 24:
                out[0] = p[3 * x];
                out[1] = p[3 * x + 1];
                out[2] = p[3 * x + 2];
                return;
            default: {
                uint32_t v;
                std::memcpy(&v, p + 4 * x, 4);
                return Masked(v, out);
            }
        }
    }

private:
    void Palette(uint32_t index, uint32_t out[3]) const {
        // A table may be shorter than the index range, for example 10 colours in a 4-bit picture.
        // An index of 12 then gives black instead of a read past the table.
        if (index >= colours_) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        const uint8_t* e = palette_ + 4 * index;
        out[0] = e[0];
        out[1] = e[1];
        out[2] = e[2];
    }
    // Stretches a channel of the mask's width to 0..255: with mask 0x03E0 the value 0x0200 becomes
    // 16 of 31, and 16 * 255 / 31 = 131. An empty mask has to return first, as counting the
    // trailing zeros of 0 is undefined.
    static uint32_t Channel(uint32_t v, uint32_t mask) {
        if (mask == 0) return 0;
        int shift = __builtin_ctz(mask);
        const uint32_t max = mask >> shift;
        return max == 0 ? 0 : ((v & mask) >> shift) * 255 / max;
    }
    // Masks run red to blue but the output runs blue to red, hence the crossed indexes.
    void Masked(uint32_t v, uint32_t out[3]) const {
        out[2] = Channel(v, masks_[0]);
        out[1] = Channel(v, masks_[1]);
        out[0] = Channel(v, masks_[2]);
    }

    const BitmapInfoHeader& h_;
    const uint8_t* pixels_;
    const uint8_t* palette_;
    int64_t row_;
    int64_t colours_;
    uint32_t masks_[3];
};

}  // namespace

// Converts a picture of any usable format without scaling, so the view must have exactly its
// dimensions. Bytes are written blue first. No buffer length is passed in, so the caller must make
// sure that all rows, and the table behind the header, are present.
bool ReadDibAsRGB24(const BitmapInfoHeader* header, const uint8_t* pixels, const vidcraft::pixels::View& out) {
    if (header == nullptr || pixels == nullptr || !DibHeaderUsable(*header) || !out.Valid() || out.channels != 3 ||
        out.width != header->biWidth || out.height != Abs64(header->biHeight))
        return false;
    const PixelReader reader(*header, pixels);
    uint32_t px[3];
    for (int y = 0; y < out.height; ++y) {
        uint8_t* row = out.Row(y);
        for (int x = 0; x < out.width; ++x, row += 3) {
            reader.Read(x, y, px);
            row[0] = static_cast<uint8_t>(px[0]);
            row[1] = static_cast<uint8_t>(px[1]);
            row[2] = static_cast<uint8_t>(px[2]);
        }
    }
    return true;
}

namespace {
// Right and bottom are exclusive, and an empty rectangle is refused, which keeps the divisions by
// width and height in the scaling code away from zero.
bool RectInside(const DibRect& r, int32_t width, int32_t height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
           r.bottom <= height;
}
}  // namespace

namespace {
// Atomic, so that the function can be replaced while another thread is scaling.
std::atomic<BoxReductionFunction> g_boxReduction{nullptr};

// The scaled copies of a 24-bit source: box reduction, supersampling or
// linear interpolation; false (nothing written) for other sources and equal
// sizes, which the general loop handles.
bool ScaleRgb24(const BitmapInfoHeader* sh, const uint8_t* sp, const DibRect& sr,
                const BitmapInfoHeader* th, uint8_t* tp, const DibRect& tr) {
    namespace px = vidcraft::pixels;
    const int32_t sw = sr.right - sr.left, shh = sr.bottom - sr.top;
    const int32_t tw = tr.right - tr.left, thh = tr.bottom - tr.top;
    if (sw == tw && shh == thh) return false;
    const px::View whole = DibView(sh, const_cast<uint8_t*>(sp));
    if (!whole.Valid()) return false;
    const px::ConstView from = px::AsConst(whole).Roi(sr.left, sr.top, sw, shh);
    const px::View to = DibView(th, tp).Roi(tr.left, tr.top, tw, thh);
    // One flag read in place: a snapshot would copy every setting per frame.
    uint32_t engineFlags = 0;
    {
        ProgramSettingsAccess settings;
        engineFlags = static_cast<uint32_t>(settings->VEFlags);
    }
    // Both directions must shrink at least by half: 400 x 300 to 200 x 150 qualifies, to 200 x 160
    // does not, as 300 < 320.
    const bool halving = (engineFlags & 4) != 0 && sw >= 2 * tw && shh >= 2 * thh;
    if (halving) {
        // Loaded once, so the null test and the call see the same function. Any result other than
        // 1 falls through to the library's supersampling.
        const BoxReductionFunction box = g_boxReduction.load();
        if (box != nullptr && box(from, to) == 1) return true;
    }
    return px::Resize(from, to, halving ? px::Interpolation::Super : px::Interpolation::Linear) == px::Status::Ok;
}
}  // namespace

void SetBoxReduction(BoxReductionFunction reduction) { g_boxReduction.store(reduction); }

// Wraps the pixels without copying them; an invalid view is returned for anything but uncompressed
// 24-bit.
vidcraft::pixels::View DibView(const BitmapInfoHeader* h, uint8_t* pixels) {
    if (h == nullptr || pixels == nullptr || h->biBitCount != 24 || h->biCompression != kBiRgb ||
        h->biWidth <= 0 || h->biHeight == 0)
        return {};
    const int64_t row = DibRowBytes(h->biWidth, 24);
    const int32_t height = static_cast<int32_t>(Abs64(h->biHeight));
    if (h->biHeight < 0) return {pixels, h->biWidth, height, static_cast<ptrdiff_t>(row), 3};
    // Bottom-up pictures start at the last stored row and step backwards, so that view row 0 is
    // the top one. With 4 rows of 16 bytes, the view starts at byte 48 with a stride of -16.
    return {pixels + (height - 1) * row, h->biWidth, height, -static_cast<ptrdiff_t>(row), 3};
}

vidcraft::pixels::View DibPlaneView(const BitmapInfoHeader* h, uint8_t* pixels) {
    if (h == nullptr || (h->biBitCount != 8 && h->biBitCount != 32)) return DibView(h, pixels);
    // Poses as 24-bit to reuse DibView's checks. Start, stride and channel count are then set from
    // the real depth, since the row length differs: 5 pixels take 16 bytes at 24 bits, but 8 at 8
    // bits and 20 at 32.
    BitmapInfoHeader as24 = *h;
    as24.biBitCount = 24;
    vidcraft::pixels::View v = DibView(&as24, pixels);
    if (!v.Valid()) return v;
    const int64_t row = DibRowBytes(h->biWidth, h->biBitCount);
    v.channels = h->biBitCount / 8;
    v.data = h->biHeight < 0 ? pixels : pixels + (v.height - 1) * row;
    v.stride = h->biHeight < 0 ? row : -row;
    return v;
}

// Scales one rectangle into another, from any usable source format to an uncompressed 24-bit
// target. Both blocks are checked against their sizes and both rectangles against their pictures
// before a pixel is touched.
bool StretchCopyDIBRect(const void* source, int64_t sourceSize, const DibRect& sr, void* target,
                        int64_t targetSize, const DibRect& tr) {
    const BitmapInfoHeader* sh = CheckPackedDib(source, sourceSize);
    const BitmapInfoHeader* th = CheckPackedDib(target, targetSize);
    if (sh == nullptr || th == nullptr || th->biBitCount != 24 || th->biCompression != kBiRgb)
        return false;
    const int32_t sHeight = static_cast<int32_t>(Abs64(sh->biHeight));
    const int32_t tHeight = static_cast<int32_t>(Abs64(th->biHeight));
    if (!RectInside(sr, sh->biWidth, sHeight) || !RectInside(tr, th->biWidth, tHeight))
        return false;

    // False here is not an error: the averaging loop below then does the work.
    if (ScaleRgb24(sh, DibPixels(source), sr, th, DibPixels(target), tr)) return true;

    const PixelReader reader(*sh, DibPixels(source));
    const int64_t sw = sr.right - sr.left, shh = sr.bottom - sr.top;
    const int64_t tw = tr.right - tr.left, thh = tr.bottom - tr.top;
    const int64_t tRow = DibRowBytes(th->biWidth, 24);
    uint8_t* tPixels = DibPixels(target);
    // Column spans of the source for each target column, computed once.
    std::vector<int32_t> x0(tw), x1(tw);
    for (int64_t tx = 0; tx < tw; ++tx) {
        x0[tx] = static_cast<int32_t>(sr.left + tx * sw / tw);
        // Each span has at least one column, so enlarging repeats source pixels. Shrinking 10
        // columns to 4 gives the spans 0-2, 2-5, 5-7 and 7-10, end excluded; enlarging 2 to 5
        // starts them at 0, 0, 0, 1, 1.
        x1[tx] = std::max<int32_t>(x0[tx] + 1, static_cast<int32_t>(sr.left + (tx + 1) * sw / tw));
    }
    for (int64_t ty = 0; ty < thh; ++ty) {
        const int32_t y0 = static_cast<int32_t>(sr.top + ty * shh / thh);
        const int32_t y1 =
            std::max<int32_t>(y0 + 1, static_cast<int32_t>(sr.top + (ty + 1) * shh / thh));
        const int64_t tLine = th->biHeight > 0 ? tHeight - 1 - (tr.top + ty) : tr.top + ty;
        uint8_t* out = tPixels + tLine * tRow + 3 * tr.left;
        for (int64_t tx = 0; tx < tw; ++tx) {
            uint64_t sum[3] = {0, 0, 0};
            uint32_t px[3];
            uint64_t n = 0;
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0[tx]; x < x1[tx]; ++x) {
                    reader.Read(x, y, px);
                    sum[0] += px[0];
                    sum[1] += px[1];
                    sum[2] += px[2];
                    ++n;
                }
            }
            // Adding half the count rounds to nearest: a sum of 7 over 2 pixels gives 4. The count
            // cannot be 0, because spans are never empty.
            for (int c = 0; c < 3; ++c)
                out[3 * tx + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return true;
}

// ---- Resizing whole bitmaps ------------------------------------------------------

namespace {

// Stricter than DibHeaderUsable: only 8 and 24 bits, and only bottom-up rows, which the box
// reduction in ResizeDIB relies on.
bool ResizeAccepts(const BitmapInfoHeader* h, const uint8_t* pixels) {
    return h != nullptr && pixels != nullptr && (h->biBitCount == 8 || h->biBitCount == 24) &&
           h->biCompression == kBiRgb && h->biWidth > 0 && h->biHeight > 0 && h->biWidth <= kMaxDibSide &&
           h->biHeight <= kMaxDibSide;
}

}  // namespace

// Both bitmaps must have the same depth, and the caller supplies the target's pixel memory. The
// cases are tried in order: nearest pixel, plain copy, whole-number box reduction, then general
// scaling.
bool ResizeDIB(const BitmapInfoHeader* dh, uint8_t* dp, const BitmapInfoHeader* sh, const uint8_t* sp,
               bool nearest) {
    namespace px = vidcraft::pixels;
    if (!ResizeAccepts(dh, dp) || !ResizeAccepts(sh, sp) || dh->biBitCount != sh->biBitCount) return false;
    const int sw = sh->biWidth, shh = sh->biHeight, dw = dh->biWidth, dhh = dh->biHeight;
    const bool rgb = sh->biBitCount == 24;
    const DibRect whole{0, 0, sw, shh}, wholeTarget{0, 0, dw, dhh};
    if (nearest)
        return rgb ? StretchNearestToRGB24(dh, dp, wholeTarget, sh, sp, whole)
                   : StretchNearestGrey8(dh, dp, wholeTarget, sh, sp, whole);
    // Has to come before the scaling below, because ScaleRgb24 declines equal sizes.
    if (sw == dw && shh == dhh) return CopyDIBRect(dh, dp, 0, 0, sh, sp, whole);
    // 600 x 400 to 200 x 100 averages blocks of 3 x 4. Enlarging a side never gets here, since the
    // remainder is then the source side itself: 100 % 200 = 100.
    if (sw % dw == 0 && shh % dhh == 0) {
        // Both bottom-up with whole blocks of rows: memory rows group as image rows do.
        (rgb ? ReduceRGB24ByBox : ReduceGrey8ByBox)(sp, dp, dw, dhh, sw / dw, shh / dhh);
        return true;
    }
    if (rgb) return ScaleRgb24(sh, sp, whole, dh, dp, wholeTarget);
    // The 8-bit values are interpolated directly, without a palette lookup, so the result only
    // makes sense where neighbouring indexes have similar colours, as in a grey ramp.
    const px::ConstView from = px::AsConst(DibPlaneView(sh, const_cast<uint8_t*>(sp)));
    return px::Resize(from, DibPlaneView(dh, dp), px::Interpolation::Linear) == px::Status::Ok;
}

// Returns a new block that the caller owns and must free with the reported size. Null, with size
// 0, means either a failure or that the picture already has the wanted size; no copy is made in
// that case, so the caller goes on using the source.
void* ResizePackedDIB(const BitmapInfoHeader* source, const uint8_t* pixels, int32_t width, int32_t height,
                      bool nearest, int64_t* size) {
    if (size != nullptr) *size = 0;
    if (!ResizeAccepts(source, pixels) || (width == source->biWidth && height == source->biHeight)) return nullptr;
    int64_t blockSize = 0;
    void* block = CreatePackedDIB(width, height, source->biBitCount, kThumbnailMemType, &blockSize);
    if (block == nullptr) return nullptr;
    auto* header = static_cast<BitmapInfoHeader*>(block);
    // Copies no more than the smaller of the two tables. Target entries beyond a short source
    // palette stay black, as CreatePackedDIB cleared them.
    if (source->biBitCount == 8 && source->biSize == 40)  // the palette goes with the indexes
        std::memcpy(header + 1, reinterpret_cast<const uint8_t*>(source) + source->biSize,
                    static_cast<size_t>(std::min<int64_t>(DibColourTableBytes(*source), DibColourTableBytes(*header))));
    if (!ResizeDIB(header, DibPixels(block), source, pixels, nearest)) {
        FreePackedDIB(block, blockSize);
        return nullptr;
    }
    if (size != nullptr) *size = blockSize;
    return block;
}
