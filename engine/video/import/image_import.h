#pragma once
// Small readers that put a BMP or JPEG file into a caller's 24-bit packed
// bitmap (header, then pixels) without the general picture loader: the
// dispatcher `CImageImport` tries the JPEG reader, then the BMP reader, by
// the file name's last three letters ("jpg", "bmp", any case).
//
// Result codes: 0 success, 1 JPEG header unreadable, 3 file cannot be
// opened, no reader accepts the file, or the converter refuses the pair of
// bitmaps, 4 unsupported file (wrong extension, compressed BMP, pixel read
// failed, no converter), 5 no file name set, 6 the JPEG decoder cannot be
// set up, 7 bad arguments or target too small.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails_dib.h"

inline constexpr int32_t kImportOk = 0;
inline constexpr int32_t kImportBadJpegHeader = 1;
inline constexpr int32_t kImportCannotOpen = 3;
inline constexpr int32_t kImportUnsupported = 4;
inline constexpr int32_t kImportNoName = 5;
inline constexpr int32_t kImportNoDecoder = 6;
inline constexpr int32_t kImportBadArguments = 7;
// BMP sources (header, palette and rows) of this size or more are refused.
inline constexpr int64_t kImportMaxSourceBytes = 0x6400000;

struct ImageImportInfo {
    int32_t reserved[2];
    int32_t width;
    int32_t height;
    int32_t byteSize;  // pixels of a 24-bit packed bitmap of the picture (rows padded to 4 bytes)
    int32_t options;   // the reader's read options: 0x17 JPEG, 0 BMP
};

struct ImageReadParams {
    int32_t reserved0;
    int32_t width;
    int32_t height;
    int32_t reserved1;
    int32_t options;
};

class IImageImportInterface {
public:
    virtual ~IImageImportInterface() = default;
    virtual int32_t Open(const std::string& name) = 0;
    virtual int32_t GetInfo(ImageImportInfo* info, int32_t flag) = 0;
    // The picture at full size into `pixels` (`size` bytes), bottom-up BGR
    // rows padded to 4 bytes; `header` receives the 24-bit header. For the
    // BMP reader the header carries the wanted width and height on entry.
    virtual int32_t ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size,
                              const ImageReadParams* params) = 0;
    // ReadImage into a packed bitmap of `size` bytes (pixels right behind the header).
    int32_t ReadIntoDIB(void* packed, int64_t size, const ImageReadParams* params);
    static void InitReadParams(ImageReadParams* params);
};

// A reader of one kind: Open stores the name and accepts it (0) when its
// last three letters are the reader's extension, else 4.
class CImageImportBase : public IImageImportInterface {
public:
    int32_t Open(const std::string& name) override;

protected:
    virtual const char* Extension() const = 0;
    std::string name_;
};

class CJpgImport : public CImageImportBase {
public:
    int32_t GetInfo(ImageImportInfo* info, int32_t flag) override;
    int32_t ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size,
                      const ImageReadParams* params) override;

protected:
    const char* Extension() const override { return "jpg"; }

private:
    // The file as GetInfo read it, kept for the ReadImage that follows.
    bool LoadFile(std::vector<uint8_t>* bytes);
    std::vector<uint8_t> bytes_;
    std::string bytesName_;
};

class CBmpImport : public CImageImportBase {
public:
    int32_t GetInfo(ImageImportInfo* info, int32_t flag) override;
    int32_t ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size,
                      const ImageReadParams* params) override;

protected:
    const char* Extension() const override { return "bmp"; }
};

class CImageImport : public IImageImportInterface {
public:
    CImageImport() = default;
    explicit CImageImport(const std::string& name) { Open(name); }
    int32_t Open(const std::string& name) override;
    int32_t GetInfo(ImageImportInfo* info, int32_t flag) override;
    int32_t ReadImage(BitmapInfoHeader* header, uint8_t* pixels, int64_t size,
                      const ImageReadParams* params) override;
    // 0 JPEG, 1 BMP, -1 none.
    int32_t CurrentReader() const { return index_; }

private:
    bool MakeReader(int32_t index);

    std::string name_;
    std::unique_ptr<IImageImportInterface> reader_;
    int32_t index_ = -1;
    ImageImportInfo info_{};
};

// Format codes of a bitmap header that choose a converter: 24 bits 0, 8 bits
// 1, 4 bits 2, 32 bits 3, 1 bit 6, 16 bits 8; compressed, missing or other 11.
int32_t GetImportFormatCode(const BitmapInfoHeader* header);

// Converters of uncompressed packed bitmaps (header, palette, rows) to 24 bits.
class CImageConversionBase {
public:
    CImageConversionBase(int32_t source, int32_t target) : source_(source), target_(target) {}
    virtual ~CImageConversionBase() = default;
    // 0 when both codes are this converter's, else 8.
    int32_t CanConvert(int32_t source, int32_t target) const {
        return source == source_ && target == target_ ? 0 : 8;
    }
    // 0 done; 3 for a missing bitmap, unequal sizes, other bit counts or
    // blocks smaller than their headers say.
    int32_t Convert(const void* source, int64_t sourceSize, void* target, int64_t targetSize) const;

protected:
    // One stored row of `width` source pixels to BGR bytes; palette of `colours` entries.
    virtual void ConvertRow(const uint8_t* row, int32_t width, const uint8_t* palette, uint32_t colours,
                            uint8_t* out) const = 0;
    virtual int32_t SourceBits() const = 0;

private:
    int32_t source_, target_;
};

// The converter for a source format code, or null.
std::unique_ptr<CImageConversionBase> MakeImportConverter(int32_t sourceCode);
