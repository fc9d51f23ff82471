#pragma once
// The loaders that fill a device-independent bitmap (from parameters, a GDI
// bitmap, another bitmap, BMP, JPEG and PNG files) and the writers that turn
// one into a GDI bitmap or a JPEG file, with the pixel conventions they share:
// rows padded to 4 bytes, a positive height stored bottom-up, pixels blue,
// green, red (and alpha).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

class CQZ_DIBBase;
class CBitmap;

// Flag bits of a bitmap and of a loader's result.
inline constexpr uint32_t QZDIB_FLAG_OWNED = 0x1;  // header and pixels are freed with the bitmap
inline constexpr uint32_t QZDIB_FLAG_ALPHA = 0x2;  // 32-bit premultiplied blue, green, red, alpha

// Header blocks made here hold room for a full colour table.
inline constexpr size_t kDibHeaderBlockBytes = 40 + 256 * 4;
// The largest side a loader accepts (a skin or picture, never more).
inline constexpr int32_t kDibMaxSide = 32768;
// The largest pixel count a loader accepts.
inline constexpr int64_t kDibMaxPixels = int64_t{1} << 26;

// What a loader fills and the bitmap adopts.
struct QZ_DIBResult {
    BITMAPINFO* header = nullptr;
    uint8_t* bits = nullptr;
    uint32_t flags = 0;
};

// What a writer reads.
struct QZ_DIBSource {
    const BITMAPINFO* header = nullptr;
    const uint8_t* bits = nullptr;
};

// The one allocator of headers and pixels: null for 0 bytes.
void* DIBAlloc(size_t size);
void DIBFree(void* block);
// No counts are kept: always 0.
int DIBOutstanding();

// Bytes per stored row: bit count × width rounded up to 32 bits.
int64_t DibStride(int64_t width, int bitCount);
// Entries of the colour table: 2, 16 or 256 by bit count (a non-zero
// biClrUsed instead for a 40-byte header), 0 above 8 bits.
int PaletteSize(const BITMAPINFOHEADER* header);
// Row y counted from the top, or null when y ≥ |height|.
uint8_t* GetRowPointer(const BITMAPINFO* header, uint8_t* bits, int y, int height);
const uint8_t* GetRowPointer(const BITMAPINFO* header, const uint8_t* bits, int y, int height);

class IQZ_DIBLoader {
public:
    virtual ~IQZ_DIBLoader() = default;
    // Fills the record; on failure leaves it all zero and nothing allocated.
    virtual bool Load(QZ_DIBResult& result) = 0;
};

class IQZ_DIBWriter {
public:
    virtual ~IQZ_DIBWriter() = default;
    virtual bool Write(const QZ_DIBSource& source) = 0;
};

namespace qzlibs::graphics {

// A zero-filled image with a grey colour table.
class CQZ_DIBLoaderFromParams : public IQZ_DIBLoader {
public:
    CQZ_DIBLoaderFromParams(int32_t width, int32_t height, int32_t bitCount, int32_t colorsUsed)
        : width_(width), height_(height), bitCount_(bitCount), colorsUsed_(colorsUsed) {}
    bool Load(QZ_DIBResult& result) override;

private:
    int32_t width_, height_, bitCount_, colorsUsed_;
};

// The rows of a GDI bitmap, in its own format.
class CQZ_DIBLoaderFromBitmap : public IQZ_DIBLoader {
public:
    explicit CQZ_DIBLoaderFromBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
    bool Load(QZ_DIBResult& result) override;

private:
    HBITMAP bitmap_;
};

// A region of another image: copied, scaled (tiled or stretched) or drawn
// in nine parts around borders kept at their size.
class CQZ_DIBLoaderFromDIB : public IQZ_DIBLoader {
public:
    CQZ_DIBLoaderFromDIB(const CQZ_DIBBase* source, const RECT* region, int32_t width, int32_t height,
                         uint32_t flags, const int32_t* sideModes, const RECT* borders, int32_t interpolation)
        : source_(source), region_(region), width_(width), height_(height), flags_(flags & 0xFFFF),
          sideModes_(sideModes), borders_(borders), interpolation_(interpolation) {}
    bool Load(QZ_DIBResult& result) override;

private:
    bool RegionCopy(const RECT& region, QZ_DIBResult& result) const;
    bool Scaled(const RECT& region, QZ_DIBResult& result) const;
    bool NinePart(QZ_DIBResult& result) const;

    const CQZ_DIBBase* source_;
    const RECT* region_;
    int32_t width_, height_;
    uint32_t flags_;
    const int32_t* sideModes_;
    const RECT* borders_;
    int32_t interpolation_;
};

// A BMP file with a 40-byte or a 12-byte header, 1 to 32 bits a pixel,
// uncompressed or with bit fields.
class CQZ_DIBLoaderFromBMP : public IQZ_DIBLoader {
public:
    explicit CQZ_DIBLoaderFromBMP(std::string path) : path_(std::move(path)) {}
    bool Load(QZ_DIBResult& result) override;

private:
    std::string path_;
};

// A PNG file (or any picture the platform's readers take): type 0 gives
// 24 bits, type 2 32 bits with alpha 255, type 6 32 bits premultiplied.
class CQZ_DIBLoaderFromGDIPlus : public IQZ_DIBLoader {
public:
    CQZ_DIBLoaderFromGDIPlus(std::string path, int32_t type) : path_(std::move(path)), type_(type) {}
    bool Load(QZ_DIBResult& result) override;

private:
    std::string path_;
    int32_t type_;
};

// The image drawn into a new screen-compatible bitmap of the size, covering
// it with the image's aspect kept (cropped at the right or bottom).
class CQZ_DIBWriterToBitmap : public IQZ_DIBWriter {
public:
    CQZ_DIBWriterToBitmap(CBitmap* target, int32_t width, int32_t height, COLORREF background)
        : target_(target), width_(width), height_(height), background_(background) {}
    bool Write(const QZ_DIBSource& source) override;

private:
    CBitmap* target_;
    int32_t width_, height_;
    COLORREF background_;
};

// A BMP file: file header, the 40-byte header, the colour table or masks
// and the rows as stored.
class CQZ_DIBWriterToBMP : public IQZ_DIBWriter {
public:
    explicit CQZ_DIBWriterToBMP(std::string path) : path_(std::move(path)) {}
    bool Write(const QZ_DIBSource& source) override;

private:
    std::string path_;
};

}  // namespace qzlibs::graphics

// A JPEG file as a 24-bit image, stored bottom-up.
class CQZ_DIBLoaderFromJPG : public IQZ_DIBLoader {
public:
    explicit CQZ_DIBLoaderFromJPG(std::string path) : path_(std::move(path)) {}
    bool Load(QZ_DIBResult& result) override;

private:
    std::string path_;
};

// A 24-bit image written as a YCbCr JPEG with 2 × 2 chroma subsampling;
// quality 0 to 1.
class CQZ_DIBWriterToJPG : public IQZ_DIBWriter {
public:
    CQZ_DIBWriterToJPG(std::string path, float quality) : path_(std::move(path)), quality_(quality) {}
    bool Write(const QZ_DIBSource& source) override;

private:
    std::string path_;
    float quality_;
};
