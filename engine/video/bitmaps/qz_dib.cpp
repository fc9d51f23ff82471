/*
 * Keeps one device-independent bitmap as a header pointer, a pixel pointer and a set of flags, and
 * loads, copies, converts and draws it. Loader objects fill a QZ_DIBResult that LoadWith adopts on
 * success, so old pixels go only once new ones exist; the owned flag then decides whether Free
 * releases the blocks. Colour pixels of 24 and 32 bits are stored blue, green, red, while a
 * COLORREF has red in its lowest byte. Some loops reach rows from the top through GetRowPointer,
 * others walk them in storage order, and mixing the two turns a bottom-up picture over.
 */
#include "engine/video/bitmaps/qz_dib.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/picture_files.h"
#include "platform/pixels/resize.h"
#include "platform/pixels/warp.h"

// MFC creates instances by class name through the default constructor, so that constructor has to
// stay.
IMPLEMENT_DYNCREATE(CQZ_DIBBase, CObject)

namespace {

// Magenta, which reads the same with red and blue swapped. DrawDirect leaves pixels of this colour
// out, and GetPixel returns it where it has no pixel to give.
constexpr COLORREF kDibSkinKey = 0xFF00FF;

// A negative height marks a bitmap stored top row first, so loops over rows need the magnitude.
int32_t Rows(const CQZ_DIBBase& image) { return std::abs(image.GetHeight()); }

// Turns stored blue, green, red into a COLORREF: the bytes 0x10, 0x20, 0x30 become 0x102030, with
// red 0x30 lowest.
COLORREF PixelColour(const uint8_t* p) {
    return static_cast<COLORREF>(p[0]) << 16 | static_cast<COLORREF>(p[1]) << 8 | p[2];
}

bool IsKey(const uint8_t* p, COLORREF key) {
    return p[0] == ((key >> 16) & 0xFF) && p[1] == ((key >> 8) & 0xFF) && p[2] == (key & 0xFF);
}

// The squared distance over the three channels, so tolerances compared with it are squared as
// well: a pixel 10 off in one channel only has distance 100. The largest value is 3 * 255 * 255 =
// 195075.
int KeyDistance(const uint8_t* p, COLORREF key) {
    const int db = p[0] - static_cast<int>((key >> 16) & 0xFF), dg = p[1] - static_cast<int>((key >> 8) & 0xFF),
              dr = p[2] - static_cast<int>(key & 0xFF);
    return db * db + dg * dg + dr * dr;
}

// A view of the rows counted from the top, whatever the storage order.
vidcraft::pixels::View TopView(BITMAPINFO* header, uint8_t* bits, int channels) {
    const int height = header->bmiHeader.biHeight;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(DibStride(header->bmiHeader.biWidth, header->bmiHeader.biBitCount));
    // In a bottom-up bitmap the top row is stored last, so the view starts there and steps
    // backwards. A 24-bit picture 10 pixels wide has rows of 32 bytes and gets a stride of -32.
    return {GetRowPointer(header, bits, 0, height), header->bmiHeader.biWidth, std::abs(height),
            height > 0 ? -stride : stride, channels};
}

// Channels of an image the resampler can describe, 0 for none.
int DescribedChannels(const CQZ_DIBBase& image) {
    // Resize and Rotate compare this number for both images, so 0 refuses the work. Colour images
    // need at least two pixels each way, while an 8-bit image only has to be non-empty.
    if (!image.IsUsable()) return 0;
    const int32_t w = image.GetWidth(), h = Rows(image);
    switch (image.GetBitCount()) {
        case 32: return w > 1 && h > 1 ? 4 : 0;
        case 24: return w >= 2 && h >= 2 ? 3 : 0;
        case 8: return w > 0 && h > 0 ? 1 : 0;
        default: return 0;
    }
}

// The shift that brings a mask's top bit to bit 7 (negative: to the right).
int ChannelShift(uint32_t mask) { return 7 - (31 - std::countl_zero(mask)); }

// Moves the masked bits so that the mask's top bit lands on bit 7. Mask 0x7C00 has its top bit at
// 14, so the shift is -7 and a full channel becomes 0x7C00 >> 7 = 248; mask 0x001F gets shift 3
// and also reaches 248.
uint8_t Channel(uint32_t pixel, uint32_t mask, int shift) {
    const uint32_t v = pixel & mask;
    return static_cast<uint8_t>(shift >= 0 ? (v << shift) : (v >> -shift));
}

// Fills the 24-bit target from a source of another depth, both in storage order.
bool ConvertTo24(const CQZ_DIBBase& source, CQZ_DIBBase& target) {
    const BITMAPINFO* sh = source.GetHeader();
    const int32_t w = source.GetWidth(), h = Rows(source);
    if (sh == nullptr || source.GetBits() == nullptr || w <= 0 || h <= 0) return false;
    const int bits = source.GetBitCount();
    // Source and target rows are padded separately, so each side needs its own stride: at 10
    // pixels, 8-bit rows take 12 bytes and 24-bit rows take 32.
    const int64_t sstride = DibStride(w, bits), tstride = DibStride(w, 24);
    const RGBQUAD* table = sh->bmiColors;
    const int entries = PaletteSize(&sh->bmiHeader);
    uint32_t masks[3] = {};  // red, green, blue
    if (bits == 16 || bits == 32) {
        if (sh->bmiHeader.biCompression == BI_BITFIELDS) {
            // With BI_BITFIELDS the three masks stand where the colour table would begin, in the
            // order red, green, blue. For 16-bit pixels only their lower halves can match
            // anything.
            std::memcpy(masks, sh->bmiColors, sizeof masks);
            if (bits == 16)
                for (uint32_t& m : masks) m &= 0xFFFF;
        } else if (bits == 16) {
            // Without masks a 16-bit pixel is read as 5-5-5, with the top bit unused.
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        }
        // A zero mask has no top bit to align, so such a picture is refused before ChannelShift
        // sees it.
        if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return false;
    }
    auto colour = [&](int index, uint8_t* out) {
        if (index >= entries) index = 0;  // an index past the table takes the first entry
        out[0] = table[index].rgbBlue, out[1] = table[index].rgbGreen, out[2] = table[index].rgbRed;
    };
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = source.GetBits() + y * sstride;
        uint8_t* out = target.GetBits() + y * tstride;
        for (int32_t x = 0; x < w; ++x, out += 3) {
            switch (bits) {
                // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right
                // by 5.
                case 1: colour((in[x / 8] >> (7 - x % 8)) & 1, out); break;
                // Even columns are in the upper half of the byte, odd ones in the lower half.
                case 4: colour(x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0xF, out); break;
                case 8: colour(in[x], out); break;
                case 16:
                case 32: {
                    const uint32_t p = bits == 16 ? plat::LoadLe16(in + 2 * x) : plat::LoadLe32(in + 4 * x);
                    out[0] = Channel(p, masks[2], ChannelShift(masks[2]));
                    out[1] = Channel(p, masks[1], ChannelShift(masks[1]));
                    out[2] = Channel(p, masks[0], ChannelShift(masks[0]));
                    break;
                }
                // The depth is the same for every pixel, so an unsupported one, 24 included, ends
                // at the first pixel with nothing written.
                default: return false;
            }
        }
    }
    return true;
}

// The image drawn whole through StretchDIBits, as the non-24-bit paths do.
void DrawWhole(const CQZ_DIBBase& image, CDC* dc, int x, int y) {
    HDC hdc = dc->GetSafeHdc();
    // Windows wants the brush origin set again after HALFTONE is chosen, otherwise the brush
    // pattern can be misaligned; hence the call that follows.
    SetStretchBltMode(hdc, HALFTONE);
    SetBrushOrgEx(hdc, 0, 0, nullptr);
    StretchDIBits(hdc, x, y, image.GetWidth(), Rows(image), 0, 0, image.GetWidth(), Rows(image), image.GetBits(),
                  image.GetHeader(), DIB_RGB_COLORS, SRCCOPY);
}

bool Drawable(const CQZ_DIBBase& image, const CDC* dc) {
    return image.IsUsable() && dc != nullptr && dc->GetSafeHdc() != nullptr;
}

}  // namespace

CQZ_DIBBase::CQZ_DIBBase() = default;

// Copies the pixels through a loader instead of taking over the pointers; two images owning the
// same blocks would both release them.
CQZ_DIBBase::CQZ_DIBBase(const CQZ_DIBBase& source) : CObject() {
    const RECT whole{0, 0, source.GetWidth(), Rows(source)};
    CopyFrom(source, &whole);
}

CQZ_DIBBase::~CQZ_DIBBase() { Free(); }

// Blocks that were only attached stay with their owner. The flags are cleared too, so a second
// call finds nothing to release; fileName_ and imageRect_ are left as they are.
void CQZ_DIBBase::Free() {
    if ((flags_ & QZDIB_FLAG_OWNED) != 0) {
        DIBFree(header_);
        DIBFree(bits_);
    }
    header_ = nullptr;
    bits_ = nullptr;
    flags_ = 0;
}

// The old blocks are released before the new pointers are stored, so the arguments must not be
// blocks this image owns itself.
void CQZ_DIBBase::Attach(BITMAPINFO* header, uint8_t* bits, bool owned, bool alpha) {
    Free();
    header_ = header;
    bits_ = bits;
    flags_ = (owned ? QZDIB_FLAG_OWNED : 0) | (alpha ? QZDIB_FLAG_ALPHA : 0);
}

// Takes over the result's blocks; of its flags only ownership and alpha are carried on. The
// constant 1 lets loading methods return this call directly.
int CQZ_DIBBase::AdoptResult(const QZ_DIBResult& result) {
    Attach(result.header, result.bits, (result.flags & QZDIB_FLAG_OWNED) != 0, (result.flags & QZDIB_FLAG_ALPHA) != 0);
    return 1;
}

// The flags are 0, so Free will not release these blocks: the caller has to keep them alive for as
// long as the image uses them.
int CQZ_DIBBase::AttachUnowned(BITMAPINFO* header, uint8_t* bits) {
    if (header == nullptr || bits == nullptr) return 0;
    return AdoptResult({header, bits, 0});
}

// The loader finishes before the present image is touched. That lets an image be cropped or scaled
// from itself, and a failed load leaves the old picture in place. What a failing loader already
// allocated and marked as owned is released here.
int CQZ_DIBBase::LoadWith(IQZ_DIBLoader& loader) {
    QZ_DIBResult result;
    if (loader.Load(result)) return AdoptResult(result);
    if ((result.flags & QZDIB_FLAG_OWNED) != 0) {
        DIBFree(result.header);
        DIBFree(result.bits);
    }
    return 0;
}

bool CQZ_DIBBase::WriteWith(IQZ_DIBWriter& writer) const { return writer.Write({header_, bits_}); }

// Hands the blocks over together with their ownership flag: whoever takes the result must adopt or
// release them. The image is left empty, so its destructor frees nothing.
QZ_DIBResult CQZ_DIBBase::DetachResult() {
    const QZ_DIBResult result{header_, bits_, flags_};
    header_ = nullptr;
    bits_ = nullptr;
    flags_ = 0;
    return result;
}

int CQZ_DIBBase::CreateFromParams(int32_t width, int32_t height, int32_t bitCount, int32_t colorsUsed) {
    qzlibs::graphics::CQZ_DIBLoaderFromParams loader(width, height, bitCount, colorsUsed);
    return LoadWith(loader);
}

int CQZ_DIBBase::LoadFromBitmap(HBITMAP bitmap) {
    qzlibs::graphics::CQZ_DIBLoaderFromBitmap loader(bitmap);
    return LoadWith(loader);
}

int CQZ_DIBBase::LoadFromResource(UINT id) {
    HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    if (bitmap == nullptr) return 0;
    const int loaded = LoadFromBitmap(bitmap);
    // The handle was obtained here, so it is deleted whether or not the load worked.
    DeleteObject(bitmap);
    return loaded;
}

int CQZ_DIBBase::LoadBMP(const std::string& path) {
    qzlibs::graphics::CQZ_DIBLoaderFromBMP loader(path);
    return LoadWith(loader);
}

int CQZ_DIBBase::LoadJPG(const std::string& path) {
    CQZ_DIBLoaderFromJPG loader(path);
    return LoadWith(loader);
}

int CQZ_DIBBase::LoadPNG(const std::string& path) {
    qzlibs::graphics::CQZ_DIBLoaderFromGDIPlus loader(path, 6);
    return LoadWith(loader);
}

bool CQZ_DIBBase::WriteJPG(const std::string& path, float quality) const {
    CQZ_DIBWriterToJPG writer(path, quality);
    return WriteWith(writer);
}

bool CQZ_DIBBase::WriteBMP(const std::string& path) const {
    qzlibs::graphics::CQZ_DIBWriterToBMP writer(path);
    return WriteWith(writer);
}

bool CQZ_DIBBase::WriteToBitmap(CBitmap* bitmap, int32_t width, int32_t height, COLORREF background) const {
    qzlibs::graphics::CQZ_DIBWriterToBitmap writer(bitmap, width, height, background);
    return WriteWith(writer);
}

int CQZ_DIBBase::CopyFrom(const CQZ_DIBBase& source, const RECT* rect) {
    return CopyFromRegion(source, rect, 0, 0, 0, 1);
}

// Replaces this image by a region of source, which may be this image itself. The file name follows
// the pixels from another source, and imageRect_ records the region taken. If the loader fails,
// picture, name and rectangle stay unchanged.
int CQZ_DIBBase::CopyFromRegion(const CQZ_DIBBase& source, const RECT* rect, int32_t width, int32_t height,
                                uint32_t flags, int32_t interpolation) {
    if (rect == nullptr) return 0;
    const RECT region = *rect;  // the rectangle may belong to this image
    qzlibs::graphics::CQZ_DIBLoaderFromDIB loader(&source, &region, width, height, flags, nullptr, nullptr,
                                                 interpolation);
    if (!LoadWith(loader)) return 0;
    if (&source != this) fileName_ = source.fileName_;
    imageRect_ = region;
    return 1;
}

// Works like CopyFromRegion, but also hands the loader border widths and a mode for each side.
int CQZ_DIBBase::CopyFromScaled(const CQZ_DIBBase& source, const RECT* rect, const RECT* borders, int32_t width,
                                int32_t height, uint32_t flags, const int32_t* sideModes, int32_t interpolation) {
    if (rect == nullptr) return 0;
    const RECT region = *rect;
    qzlibs::graphics::CQZ_DIBLoaderFromDIB loader(&source, &region, width, height, flags, sideModes, borders,
                                                 interpolation);
    if (!LoadWith(loader)) return 0;
    if (&source != this) fileName_ = source.fileName_;
    imageRect_ = region;
    return 1;
}

// Writes this image into the existing pixels of target with its top-left corner at (x, y).
// Different depths are first brought to the target's in a temporary image, which works for 24- and
// 32-bit targets only.
bool CQZ_DIBBase::CopyInto(CQZ_DIBBase& target, int32_t x, int32_t y) const {
    if (!IsUsable() || !target.IsUsable() || &target == this) return false;
    const CQZ_DIBBase* from = this;
    CQZ_DIB converted;
    const int bits = target.GetBitCount();
    if (GetBitCount() != bits) {
        // Through the display's format: drawn into a 32-bit surface and read
        // back in the target's depth (24 or 32 bits).
        if ((bits != 24 && bits != 32) || !converted.CreateFromParams(GetWidth(), Rows(*this), bits, 0)) return false;
        // A 24-bit target is converted straight from the pixels by ConvertTo24; only 32 bits takes
        // the way through a screen-compatible surface.
        if (bits == 24) {
            if (!ConvertTo24(*this, converted)) return false;
        } else {
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            HBITMAP surface = CreateCompatibleBitmap(screen, GetWidth(), Rows(*this));
            bool ok = memory != nullptr && surface != nullptr;
            if (ok) {
                HGDIOBJ previous = SelectObject(memory, surface);
                ok = StretchDIBits(memory, 0, 0, GetWidth(), Rows(*this), 0, 0, GetWidth(), Rows(*this), bits_,
                                   header_, DIB_RGB_COLORS, SRCCOPY) > 0;
                // GetDIBits requires that the bitmap is not selected into a device context, so the
                // surface is taken out before it is read back.
                SelectObject(memory, previous);
                BITMAPINFO* th = converted.GetHeader();
                // Fewer rows than asked for would leave part of the temporary image unfilled, so
                // that counts as a failure.
                ok = ok && GetDIBits(screen, surface, 0, static_cast<UINT>(Rows(*this)), converted.GetBits(), th,
                                     DIB_RGB_COLORS) == Rows(*this);
            }
            // Success and failure both pass through this cleanup, which is why ok is tested only
            // after it.
            if (memory != nullptr) DeleteDC(memory);
            if (surface != nullptr) DeleteObject(surface);
            ReleaseDC(nullptr, screen);
            if (!ok) return false;
        }
        from = &converted;
    }
    const int32_t tw = target.GetWidth(), th = Rows(target);
    // The position wraps around the target: at width 100, x = 130 becomes 30, and x = -30 stays
    // -30 after the remainder and then becomes 70. Only the corner wraps; what reaches past the
    // right or bottom edge is cut off.
    x = tw != 0 ? x % tw : 0;
    y = th != 0 ? y % th : 0;
    if (x < 0) x += tw;
    if (y < 0) y += th;
    const int32_t rows = std::min(Rows(*from), th - y), columns = std::min(from->GetWidth(), tw - x);
    int bpp = 0;
    if (bits == 8) bpp = 1;
    if (bits == 15 || bits == 16) bpp = 2;
    if (bits == 24) bpp = 3;
    if (bits == 32) bpp = 4;
    // Having nothing to copy is a success as long as the depth is one that can be copied.
    if (bpp == 0 || rows <= 0 || columns <= 0) return bpp != 0;
    for (int32_t i = 0; i < rows; ++i) {
        // Both pointers count rows from the top, so source and target may be stored in opposite
        // orders.
        uint8_t* to = GetRowPointer(target.header_, target.bits_, y + i, target.GetHeight());
        const uint8_t* in = GetRowPointer(from->header_, static_cast<const uint8_t*>(from->bits_), i, from->GetHeight());
        std::memcpy(to + static_cast<size_t>(x) * bpp, in, static_cast<size_t>(columns) * bpp);
    }
    // Only a 32-bit target can carry per-pixel alpha.
    if (HasAlpha() && bits == 32) target.flags_ |= QZDIB_FLAG_ALPHA;
    return true;
}

// The scale follows from the size target already has; nothing is allocated. Both images need the
// same number of channels, and viewing both from the top keeps the picture upright when their
// storage orders differ.
bool CQZ_DIBBase::Resize(CQZ_DIBBase& target, int32_t interpolation) const {
    const int channels = DescribedChannels(*this);
    if (channels == 0 || DescribedChannels(target) != channels || &target == this) return false;
    namespace px = vidcraft::pixels;
    const px::View from = TopView(header_, bits_, channels);
    const px::View to = TopView(target.header_, target.bits_, channels);
    return px::Resize(px::AsConst(from), to, px::InterpolationFromCode(interpolation)) == px::Status::Ok;
}

// Fills this image, which must already exist with as many channels as source. The size is not
// adapted to the angle.
bool CQZ_DIBBase::Rotate(const CQZ_DIBBase& source, double xCenter, double yCenter, double angle) {
    const int channels = DescribedChannels(source);
    if (channels == 0 || DescribedChannels(*this) != channels || &source == this) return false;
    // The pixels will come from source, so its alpha state replaces the one this image had.
    flags_ = (flags_ & ~QZDIB_FLAG_ALPHA) | (source.flags_ & QZDIB_FLAG_ALPHA);
    namespace px = vidcraft::pixels;
    // Memory order, bottom row first: the imaging library's bottom-left origin.
    auto memoryView = [channels](BITMAPINFO* h, uint8_t* b) {
        return px::View{b, h->bmiHeader.biWidth, std::abs(h->bmiHeader.biHeight),
                        static_cast<ptrdiff_t>(DibStride(h->bmiHeader.biWidth, h->bmiHeader.biBitCount)), channels};
    };
    double xs = 0, ys = 0;
    // The rotation call takes an angle and a shift rather than a centre, so the centre is first
    // turned into the matching shift.
    px::RotationShift(xCenter, yCenter, angle, xs, ys);
    return px::Rotate(px::AsConst(memoryView(source.header_, source.bits_)), memoryView(header_, bits_), angle, xs,
                      ys, px::Sampling::Linear) == px::Status::Ok;
}

// The point counts from the top left. A position outside the image, or a depth that is not a whole
// number of bytes, gives the magenta key, which callers cannot tell from a real magenta pixel.
COLORREF CQZ_DIBBase::GetPixel(POINT point) const {
    if (!IsUsable() || point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= Rows(*this) ||
        GetBitCount() % 8 != 0)
        return kDibSkinKey;
    const uint8_t* row = GetRowPointer(header_, static_cast<const uint8_t*>(bits_), point.y, GetHeight());
    return PixelColour(row + static_cast<size_t>(point.x) * (GetBitCount() / 8));
}

int CQZ_DIBBase::Draw(CDC* dc, int x, int y, DWORD rop) const {
    return DrawStretched(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), rop);
}

int CQZ_DIBBase::DrawPart(CDC* dc, int x, int y, int w, int h, int srcX, int srcY) const {
    return DrawStretched(dc, x, y, w, h, srcX, srcY, w, h, SRCCOPY);
}

int CQZ_DIBBase::StretchDraw(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                             DWORD rop) const {
    return DrawStretched(dc, x, y, w, h, srcX, srcY, srcW, srcH, rop);
}

// The other stretching and partial draws end here. Without alpha the result is that of
// StretchDIBits. An image with alpha ignores rop and returns 0 even when it was drawn, so 0 alone
// does not mean failure.
int CQZ_DIBBase::DrawStretched(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                               DWORD rop) const {
    if (!Drawable(*this, dc)) return 0;
    HDC hdc = dc->GetSafeHdc();
    SetStretchBltMode(hdc, HALFTONE);
    if (HasAlpha()) {
        // Source rows count from the top on both paths here.
        DrawAlphaBlended(dc, x, y, w, h, srcX, srcY, srcW, srcH, 255);
        return 0;
    }
    SetBrushOrgEx(hdc, 0, 0, nullptr);
    return StretchDIBits(hdc, x, y, w, h, srcX, srcY, srcW, srcH, bits_, header_, DIB_RGB_COLORS, rop);
}

// AlphaBlend reads from a device context, not from memory, so the pixels are first copied into a
// temporary section. The blend takes colours already multiplied by their alpha, as
// PremultiplyAlpha leaves them; the alpha argument fades the whole picture on top of that.
bool CQZ_DIBBase::DrawAlphaBlended(CDC* dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                                   BYTE alpha) const {
    if (!Drawable(*this, dc) || !HasAlpha() || GetBitCount() != 32) return false;
    const AlphaBlendProc blend = GetAlphaBlendProc();
    if (blend == nullptr) return false;
    HDC hdc = dc->GetSafeHdc();
    BITMAPINFO info{};
    // The height is taken over with its sign, so the section has the same row order and the pixels
    // can be copied as one block.
    info.bmiHeader = header_->bmiHeader;
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = 0;
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC memory = CreateCompatibleDC(hdc);
    bool drawn = false;
    if (section != nullptr && memory != nullptr && pixels != nullptr) {
        // Rows of 32-bit pixels are multiples of four bytes by nature and have no padding, so 4 *
        // width * rows covers the whole picture.
        std::memcpy(pixels, bits_, static_cast<size_t>(4) * GetWidth() * Rows(*this));
        HGDIOBJ previous = SelectObject(memory, section);
        drawn = blend(hdc, x, y, w, h, memory, srcX, srcY, srcW, srcH, BLENDFUNCTION{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA});
        // A bitmap cannot be deleted while it is selected, so the previous one goes back before
        // the cleanup.
        SelectObject(memory, previous);
    }
    if (memory != nullptr) DeleteDC(memory);
    if (section != nullptr) DeleteObject(section);
    return drawn;
}

void CQZ_DIBBase::DrawDirect(CDC* dc, int x, int y) const {
    if (!Drawable(*this, dc)) return;
    // Only 24-bit pixels are tested against the key; other depths are drawn whole, magenta
    // included.
    if (GetBitCount() != 24) return DrawWhole(*this, dc, x, y);
    for (int32_t r = 0; r < Rows(*this); ++r) {
        const uint8_t* p = GetRowPointer(header_, static_cast<const uint8_t*>(bits_), r, GetHeight());
        for (int32_t c = 0; c < GetWidth(); ++c, p += 3)
            if (!IsKey(p, kDibSkinKey)) dc->SetPixel(x + c, y + r, RGB(p[2], p[1], p[0]));
    }
}

void CQZ_DIBBase::DrawTransparentPixels(CDC* dc, int x, int y, int srcX, int srcY, int w, int h,
                                        COLORREF key) const {
    if (!Drawable(*this, dc)) return;
    if (GetBitCount() != 24) {
        DrawPart(dc, x, y, w, h, srcX, srcY);
        return;
    }
    if (w == -1) w = GetWidth();
    if (h == -1) h = Rows(*this);
    // The sums are made in 64 bits so that large arguments cannot overflow. A part that does not
    // fit inside the image is not clipped: nothing is drawn.
    if (srcX < 0 || srcY < 0 || w <= 0 || h <= 0 || int64_t{srcX} + w > GetWidth() || int64_t{srcY} + h > Rows(*this))
        return;
    const int64_t stride = GetStride();
    for (int i = 0; i < h; ++i) {
        // srcY counts stored rows here, and the first one taken lands at the bottom: with y = 5
        // and h = 10, row 0 is drawn at 14 and row 9 at 5.
        const uint8_t* p = bits_ + (srcY + i) * stride + int64_t{srcX} * 3;  // storage order
        for (int c = 0; c < w; ++c, p += 3)
            if (!IsKey(p, key)) dc->FillSolidRect(x + c, y + h - 1 - i, 1, 1, RGB(p[2], p[1], p[0]));
    }
}

// Draws the picture with colours near key left out, either through TransparentBlt or, when that is
// not available or forcePixels is set, pixel by pixel. The tolerance is a squared distance, as
// KeyDistance returns it.
void CQZ_DIBBase::DrawColorKeyed(CDC* dc, int x, int y, COLORREF key, int tolerance, bool forcePixels) {
    if (!Drawable(*this, dc)) return;
    if (GetBitCount() != 24) return DrawWhole(*this, dc, x, y);
    HDC hdc = dc->GetSafeHdc();
    const TransparentBltProc transparent = GetTransparentBltProc();
    const int32_t w = GetWidth(), h = Rows(*this);
    if (transparent != nullptr && !forcePixels) {
        // TransparentBlt leaves out one exact colour, so near matches are first set to the key.
        // This changes the image's own pixels, which is why the method is not const, and later
        // draws see the changed colours.
        const uint8_t exact[3] = {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                                  static_cast<uint8_t>(key)};
        for (int32_t r = 0; r < h; ++r) {
            uint8_t* p = GetRowPointer(header_, bits_, r, GetHeight());
            for (int32_t c = 0; c < w; ++c, p += 3)
                if (KeyDistance(p, key) < tolerance) std::memcpy(p, exact, 3);
        }
        HDC memory = CreateCompatibleDC(hdc);
        HBITMAP surface = CreateCompatibleBitmap(hdc, w, h);
        if (memory != nullptr && surface != nullptr) {
            HGDIOBJ previous = SelectObject(memory, surface);
            StretchDIBits(memory, 0, 0, w, h, 0, 0, w, h, bits_, header_, DIB_RGB_COLORS, SRCCOPY);
            transparent(hdc, x, y, w, h, memory, 0, 0, w, h, key);
            SelectObject(memory, previous);
        }
        if (memory != nullptr) DeleteDC(memory);
        if (surface != nullptr) DeleteObject(surface);
        return;
    }
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* p = GetRowPointer(header_, static_cast<const uint8_t*>(bits_), r, GetHeight());
        for (int32_t c = 0; c < w; ++c, p += 3)
            if (KeyDistance(p, key) > tolerance) SetPixelV(hdc, x + c, y + r, RGB(p[2], p[1], p[0]));
    }
}

void CQZ_DIBBase::DrawKeyedAlpha(HDC hdc, int x, int y, COLORREF key, BYTE alpha) const {
    if (!IsUsable() || hdc == nullptr || GetBitCount() != 24 || alpha == 0) return;
    const int32_t w = GetWidth(), h = Rows(*this);
    const int64_t stride = GetStride();
    // Describes a single row as a bitmap of height 1, so each row can be sent to the device on its
    // own.
    BITMAPINFO line{};
    line.bmiHeader = header_->bmiHeader;
    line.bmiHeader.biHeight = 1;
    line.bmiHeader.biClrUsed = 0;
    for (int32_t k = 0; k < h; ++k) {
        const uint8_t* row = bits_ + k * stride;
        const int deviceRow = y + h - k;
        // At full opacity nothing has to be read back, so neighbouring pixels that are not the key
        // go out in one call. In a row of key, key, A, B, C, key the run starts at 2, ends before
        // 5 and sends three pixels.
        if (alpha == 255) {
            for (int32_t c = 0; c < w;) {
                if (IsKey(row + 3 * c, key)) {
                    ++c;
                    continue;
                }
                int32_t end = c;
                while (end < w && !IsKey(row + 3 * end, key)) ++end;
                SetDIBitsToDevice(hdc, x + c, deviceRow, static_cast<DWORD>(end - c), 1, c, 0, 0, 1, row, &line,
                                  DIB_RGB_COLORS);
                c = end;
            }
            continue;
        }
        for (int32_t c = 0; c < w; ++c) {
            const uint8_t* p = row + 3 * c;
            if (IsKey(p, key)) continue;
            const COLORREF under = ::GetPixel(hdc, x + c, deviceRow);
            // No colour can be read outside the clipping region, so there is nothing to mix with
            // and the pixel is left out.
            if (under == CLR_INVALID) continue;
            // Dividing by 256 through the shift gives 200 over 100 at alpha 128 as (25600 + 12700)
            // >> 8 = 149. The result rounds down and reaches at most 254.
            auto mix = [alpha](int top, int bottom) { return static_cast<uint8_t>((top * alpha + bottom * (255 - alpha)) >> 8); };
            SetPixelV(hdc, x + c, deviceRow,
                      RGB(mix(p[2], under & 0xFF), mix(p[1], (under >> 8) & 0xFF), mix(p[0], (under >> 16) & 0xFF)));
        }
    }
}

// Draws each pixel moved towards its grey value, the mean of the three channels; the image itself
// stays unchanged. Strength 0 keeps the colours, larger values come closer to grey, and -1 or less
// gives pure grey.
void CQZ_DIBBase::DrawDesaturated(CDC* dc, int x, int y, int strength) const {
    if (!Drawable(*this, dc)) return;
    if (GetBitCount() != 24) return DrawWhole(*this, dc, x, y);
    for (int32_t r = 0; r < Rows(*this); ++r) {
        const uint8_t* p = GetRowPointer(header_, static_cast<const uint8_t*>(bits_), r, GetHeight());
        for (int32_t c = 0; c < GetWidth(); ++c, p += 3) {
            const int gray = (p[0] + p[1] + p[2]) / 3;
            // This branch also keeps -1 away from the division below, where strength + 1 would be
            // 0. The multiplication copies the grey into all three channels: 0x80 becomes
            // 0x808080.
            if (strength <= -1) {
                dc->SetPixel(x + c, y + r, static_cast<COLORREF>(gray) * 0x010101);
                continue;
            }
            // A weighted mean: strength 3, grey 100 and channel 200 give (300 + 200) / 4 = 125.
            auto toward = [&](int channel) { return static_cast<uint8_t>((strength * gray + channel) / (strength + 1)); };
            dc->SetPixel(x + c, y + r, RGB(toward(p[2]), toward(p[1]), toward(p[0])));
        }
    }
}

// Replaces the pixels by a version in 8 or 24 bits; other targets return 0. The image must own its
// blocks, since they are released at the end. Asking for 24 bits when the image has them already
// also returns 0.
int CQZ_DIBBase::ConvertBitCount(int target) {
    if ((flags_ & QZDIB_FLAG_OWNED) == 0 || !IsUsable()) return 0;
    CQZ_DIB made;
    if (target == 8) {
        // The grey values are computed from 24-bit pixels, so other depths take that step first.
        // If creating the 8-bit image then fails, this image remains at 24 bits.
        if (GetBitCount() != 24 && !ConvertBitCount(24)) return 0;
        if (GetBitCount() != 24 || !made.CreateFromParams(GetWidth(), GetHeight(), 8, 0)) return 0;
        const int64_t from = GetStride(), to = made.GetStride();
        for (int32_t r = 0; r < Rows(*this); ++r) {
            const uint8_t* in = bits_ + r * from;
            uint8_t* out = made.GetBits() + r * to;
            // Each target byte is the mean of the three channels: 10, 20 and 60 give 30.
            for (int32_t c = 0; c < GetWidth(); ++c, in += 3) out[c] = static_cast<uint8_t>((in[0] + in[1] + in[2]) / 3);
        }
    } else if (target == 24) {
        if (GetBitCount() == 24 || !made.CreateFromParams(GetWidth(), GetHeight(), 24, 0) || !ConvertTo24(*this, made))
            return 0;
    } else {
        return 0;
    }
    Free();
    // Detaching empties the temporary image, so its destructor does not release the blocks this
    // image has just taken over.
    AdoptResult(made.DetachResult());
    return 1;
}

// Works on the given buffer alone and changes only the fourth byte: pixels whose colour equals key
// get opaqueAlpha, the others otherAlpha. Row order does not matter, and 32-bit rows have no
// padding, so one running index is enough.
void CQZ_DIBBase::SetAlphaFromKey(const BITMAPINFO* header, uint8_t* bits, BYTE opaqueAlpha, COLORREF key,
                                  BYTE otherAlpha) {
    if (header == nullptr || bits == nullptr || header->bmiHeader.biBitCount != 32) return;
    const int32_t w = header->bmiHeader.biWidth, h = std::abs(header->bmiHeader.biHeight);
    if (w <= 0) return;
    for (int64_t i = 0; i < int64_t{w} * h; ++i) {
        uint8_t* p = bits + 4 * i;
        p[3] = PixelColour(p) == key ? opaqueAlpha : otherAlpha;
    }
}

// Turns a picture into a mask in one colour: its brightness becomes alpha, and the colour is
// replaced by rgb, given as red, green, blue with only the low byte of each used.
void CQZ_DIBBase::AlphaFromBrightness(const BITMAPINFO* header, uint8_t* bits, const uint16_t* rgb) {
    if (header == nullptr || bits == nullptr || rgb == nullptr || header->bmiHeader.biBitCount != 32) return;
    const int32_t w = header->bmiHeader.biWidth, h = std::abs(header->bmiHeader.biHeight);
    if (w <= 0) return;
    for (int64_t i = 0; i < int64_t{w} * h; ++i) {
        uint8_t* p = bits + 4 * i;
        // The mean has to be taken before the three colour bytes are overwritten: 30, 60 and 90
        // give alpha 60.
        p[3] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
        p[0] = static_cast<uint8_t>(rgb[2]);
        p[1] = static_cast<uint8_t>(rgb[1]);
        p[2] = static_cast<uint8_t>(rgb[0]);
    }
}

// The extension alone chooses the loader, without regard to case. An empty path, or one with
// another extension, loads nothing and returns 0.
int CQZ_DIB::LoadFile(const std::string& path) {
    if (path.empty()) return 0;
    const std::string ext = vidcraft::video::LowerExtension(path);
    int loaded = 0;
    if (ext == ".jpg" || ext == ".jpeg")
        loaded = LoadJPG(path);
    else if (ext == ".bmp")
        loaded = LoadBMP(path);
    else if (ext == ".png")
        loaded = LoadPNG(path);
    fileName_ = path;
    // Set after the load, because the rectangle takes its size from the image the object then
    // holds.
    imageRect_ = RECT{0, 0, GetWidth(), std::abs(GetHeight())};
    return loaded;
}

// Wraps the caller's memory in an unowned image for the length of the call and copies from it.
// Since the wrapper owns nothing, its destructor leaves that memory alone.
int CQZ_DIB::CopyFromBitmapInfo(const BITMAPINFO* info, const uint8_t* bits) {
    if (info == nullptr || bits == nullptr) return 0;
    CQZ_DIB attached;
    attached.AttachUnowned(const_cast<BITMAPINFO*>(info), const_cast<uint8_t*>(bits));
    const RECT whole{0, 0, attached.GetWidth(), Rows(attached)};
    return CopyFrom(attached, &whole);
}

// Scales the source part into a temporary image of the target rectangle's size and copies that in.
// This image must exist already, and CopyInto's rules for wrapping the position and cutting at the
// edges apply.
bool CQZ_DIB::StretchInto(const CQZ_DIBBase& source, const RECT& sourceRect, const RECT& targetRect, uint32_t flags,
                          int32_t interpolation) {
    CQZ_DIB scaled;
    if (!scaled.CopyFromRegion(source, &sourceRect, targetRect.right - targetRect.left,
                               targetRect.bottom - targetRect.top, flags, interpolation))
        return false;
    return scaled.CopyInto(*this, targetRect.left, targetRect.top);
}

// Right and bottom are exclusive, so they may equal the size. At width 100, a left of -20 and a
// right of 150 become 0 and 100, while 120 and 150 both become 100 and leave an empty rectangle.
void CQZ_DIB::ClampRect(RECT& rect) const {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::max<LONG>(rect.right, 0);
    rect.bottom = std::max<LONG>(rect.bottom, 0);
    rect.left = std::min<LONG>(rect.left, GetWidth());
    rect.right = std::min<LONG>(rect.right, GetWidth());
    rect.top = std::min<LONG>(rect.top, GetHeight());
    rect.bottom = std::min<LONG>(rect.bottom, GetHeight());
}

void CQZ_DIB::Fill(COLORREF colour) {
    if (!IsUsable() || GetBitCount() != 24) return;
    const uint8_t b = static_cast<uint8_t>(colour >> 16), g = static_cast<uint8_t>(colour >> 8),
                  r = static_cast<uint8_t>(colour);
    const int64_t stride = GetStride();
    // For a grey all bytes are equal, so the whole block, row padding included, can be set at
    // once.
    if (b == g && g == r) {
        std::memset(bits_, b, static_cast<size_t>(stride * Rows(*this)));
        return;
    }
    for (int32_t y = 0; y < Rows(*this); ++y) {
        uint8_t* p = bits_ + y * stride;
        for (int32_t x = 0; x < GetWidth(); ++x, p += 3) p[0] = b, p[1] = g, p[2] = r;
    }
}

void CQZ_DIB::DrawLine(const RECT& rect, COLORREF colour) {
    if (!IsUsable() || GetBitCount() != 24) return;
    const int64_t stride = GetStride(), rows = Rows(*this), width = GetWidth();
    int64_t dx = int64_t{rect.right} - rect.left, dy = int64_t{rect.bottom} - rect.top;
    int64_t col = rect.left, row = 0;
    const int64_t rowStep = dy < 0 ? -1 : 1;
    if (dy < 0) dy = -dy;
    const int64_t n = dx < 0 ? -dx : dx;
    const int64_t colStep = dx < 0 ? -1 : 1;
    const uint8_t bgr[3] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour >> 16)};
    // Pixels outside the buffer are skipped rather than written.
    auto put = [&]() {
        if (col >= 0 && col < width && row >= 0 && row < rows) std::memcpy(bits_ + row * stride + 3 * col, bgr, 3);
    };
    put();
    if (n != 0 && dy != 0) {
        // f and g hold the position of the next column and row crossing, scaled by n * dy to stay
        // in whole numbers; the nearer one is taken. With n = 4 and dy = 2 the limit is 8, and the
        // steps are column, row, column, column, row, column. Only one axis moves at a time, so
        // the line has no diagonal gaps.
        int64_t f = dy, g = n;
        const int64_t limit = n * dy;
        while (f <= limit || g <= limit) {
            if (f < g) {
                col += colStep;
                f += dy;
            } else {
                row += rowStep;
                g += n;
            }
            put();
        }
    } else if (n != 0) {
        for (int64_t i = 0; i < n; ++i) col += colStep, put();
    } else {
        // Also reached when both distances are 0; the loop then does nothing and the single
        // starting pixel remains.
        for (int64_t i = 0; i < dy; ++i) row += rowStep, put();
    }
}

// Multiplies each colour by its alpha: 200 at alpha 128 becomes 200 * 128 / 255 = 100. The alpha
// flag refuses a second call, which would darken the picture again.
bool CQZ_DIB::PremultiplyAlpha() {
    if (HasAlpha() || !IsUsable() || GetBitCount() != 32) return false;
    const int64_t count = int64_t{GetWidth()} * Rows(*this);
    for (int64_t i = 0; i < count; ++i) {
        uint8_t* p = bits_ + 4 * i;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
    }
    // From here on DrawStretched takes the blending path for this image, which needs the
    // multiplied colours.
    flags_ |= QZDIB_FLAG_ALPHA;
    return true;
}
