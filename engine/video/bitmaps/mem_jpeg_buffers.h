#pragma once
// libjpeg connected to memory blocks instead of files. MemJpegDestination
// collects one compressed picture in a block that keeps a reserved area at
// its front, so a caller can write its own header (a chunk header of a video
// file) before the JPEG data without copying. MemJpegPicture feeds
// compressed bytes to the decompressor and owns the bitmap (40-byte header,
// colour table or masks where the format has them, pixel rows) a picture is
// decoded into. Both blocks are kept between pictures and replaced only when
// a larger one is needed: a stream of equal frames allocates once.
//
// The codec objects' client_data must point at the buffer object whose
// manager they use; fatal conditions end through the codec's error_exit.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video {

inline constexpr uint32_t MemJpegCode(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// Pictures with more pixels than this are refused: their sizes come from
// the headers of outside data.
inline constexpr uint64_t kMemJpegPictureMaxPixels = uint64_t{16384} * 16384;

class MemJpegDestination {
public:
    enum State : int32_t { kIdle = 0, kCompressing = 2, kFinished = 3 };

    MemJpegDestination() = default;
    MemJpegDestination(const MemJpegDestination&) = delete;
    MemJpegDestination& operator=(const MemJpegDestination&) = delete;
    ~MemJpegDestination() { Free(); }

    void Free();
    // Installs the three callbacks and points the manager at the block; 1.
    int32_t FillDestinationManager(jpeg_destination_mgr* manager);
    // 1 with the block and `length` (the reserve included) when bytes were
    // written; 0 without a block or bytes.
    int32_t GetData(uint8_t** data, int32_t* length) const;

    uint8_t* buffer = nullptr;  // owned
    int32_t capacity = 0;
    int32_t length = 0;   // bytes written, counted from the block's start
    int32_t reserve = 0;  // bytes kept at the front, set before compressing
    int32_t state = kIdle;

private:
    static void Init(j_compress_ptr cinfo);
    static boolean Empty(j_compress_ptr cinfo);
    static void Term(j_compress_ptr cinfo);
    // A block of `size` bytes holding the first `keep` bytes of the old one.
    bool Replace(int64_t size, int64_t keep);
};

class MemJpegPicture {
public:
    MemJpegPicture() = default;
    MemJpegPicture(const MemJpegPicture&) = delete;
    MemJpegPicture& operator=(const MemJpegPicture&) = delete;
    ~MemJpegPicture() { Free(); }

    void Free();
    // 1 (and sourceSet) when data is not null. The bytes must stay valid
    // while the decompressor reads them.
    int32_t SetSource(const uint8_t* data, int32_t length, int32_t startOffset);
    // Installs the five callbacks; 1.
    int32_t FillSourceManager(jpeg_source_mgr* manager);

    // Sizes the bitmap (header filled in) for a picture of width × height at
    // `bitCount` with `compression` (0, 3 bit fields or a four-character
    // code), with at least `minimumImageSize` bytes of pixels. The block is
    // kept when large enough. 0 for bit count 0 or above 32, more pixels than
    // kMemJpegPictureMaxPixels, a block beyond 32-bit sizes, or no memory.
    int32_t AllocatePicture(int32_t width, int32_t height, uint32_t compression, uint16_t bitCount,
                            uint32_t minimumImageSize);
    // Row `row` of packed formats (0, 3, "RGBA", "YUY2", "YUYV", "YUNV",
    // "V422") counted from the end of the 40-byte header; the start of the
    // pixels for planar formats. Null without a picture or for a row outside it.
    uint8_t* GetRowPointer(int32_t row) const;
    BitmapInfoHeader* Header() const { return reinterpret_cast<BitmapInfoHeader*>(picture); }

    const uint8_t* data = nullptr;  // not owned
    int32_t dataLength = 0;
    int32_t startOffset = 0;
    int32_t skipped = 0;
    uint8_t* picture = nullptr;  // owned
    int32_t pictureCapacity = 0;
    int32_t pictureWidth = 0, pictureHeight = 0;
    int32_t sourceSet = 0;
    uint8_t endMarker[2] = {0xFF, 0xD9};

private:
    static void Init(j_decompress_ptr cinfo);
    static boolean Fill(j_decompress_ptr cinfo);
    static void Skip(j_decompress_ptr cinfo, long count);
    static void Term(j_decompress_ptr cinfo);
};

}  // namespace vidcraft::video
