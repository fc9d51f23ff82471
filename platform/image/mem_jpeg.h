#pragma once
// JPEG pictures held in memory converted to and from device-independent
// bitmaps (a 40-byte header followed by the pixels), in blue-green-red order
// and in planar and packed YUV. Each user keeps a context whose bitmap and
// work buffers are reused, so a stream of frames of one size is converted
// without new buffers once the first frame has sized them.
//
// Bitmap layouts by the header's compression field:
//   0                              24 bits, BGR rows padded to 4 bytes, bottom row first
//   "I420" "IYUV" "Y411" / "YV12"  12 bits, planes Y (W × H), U, V (W/2 × H/2 each),
//                                  top row first, unpadded; "YV12" has V before U
//   "YUY2" "YUYV" "YUNV" "V422"    16 bits, packed Y0 U Y1 V, top row first
//
// Failures answer 0; library errors on damaged data are traced as
// "IJG Library Exited" (platform trace sink).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vidcraft::image {

constexpr uint32_t MemJpegFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// The bitmap header, field for field as it precedes the pixels.
struct MemJpegDibHeader {
  uint32_t size;         // 40
  int32_t width;
  int32_t height;        // RGB: positive is bottom-up, negative top-down (encoding only)
  uint16_t planes;
  uint16_t bit_count;
  uint32_t compression;  // 0 or a FourCC of the table above
  uint32_t size_image;
  int32_t x_pels_per_meter;
  int32_t y_pels_per_meter;
  uint32_t clr_used;
  uint32_t clr_important;
};
static_assert(sizeof(MemJpegDibHeader) == 40);

// Pictures larger than this (in pixels of the bitmap) are refused: their sizes
// come from outside bytes.
inline constexpr uint64_t kMemJpegMaxPixels = uint64_t{16384} * 16384;

struct MemJpegContext {
  // Layout of the last JPEG decoded: "YV12" for 3-component YCbCr with 2 × 2
  // luma sampling, "YUY2" for 2 × 1, 0 for others; -1 before the first decode.
  int32_t nativeFourCC = -1;
  uint64_t maxPixels = kMemJpegMaxPixels;
  std::vector<uint8_t> decodeDib;     // header and pixels of the last decode
  std::vector<uint8_t> encodeBuffer;  // the caller's prefix, then the JPEG bytes
  // Work buffers per component slot: a row-pointer table and padded sample rows.
  std::vector<uint8_t*> rowTable[3];
  std::vector<uint8_t> samples[3];
};

// Creates the context when *context is null. False for a null address.
bool CreateMemJpegContext(MemJpegContext** context);
// Frees the context and sets the pointer to null; null does nothing.
void DestroyMemJpegContext(MemJpegContext** context);

// Decodes a JPEG into a bitmap of at least minWidth × minHeight of the wanted
// layout (`compression`): the picture fills the first rows and columns in
// memory (bottom-left of an RGB bitmap as shown) and the rest is black. 1 and *dib on success;
// the bitmap belongs to the context until its next decode. YUV layouts are
// decoded without colour conversion and need a 4:2:0 picture (planar) or a
// 4:2:2 one (packed).
int CopyJpegBuffToDib(MemJpegContext* context, const uint8_t* data, size_t size, MemJpegDibHeader** dib,
                      uint32_t compression, int minWidth, int minHeight);

// Encodes a bitmap. On entry *length is the number of prefix bytes to reserve
// in front of the JPEG; on success *out points at the first prefix byte (the
// JPEG follows them), *length is the JPEG's length without the prefix, and
// the result is 1. The buffer belongs to the context. quality: 0 to 100.
int CopyDibToJpegBuff(MemJpegContext* context, uint8_t** out, size_t* length, const MemJpegDibHeader* header,
                      const uint8_t* pixels, int quality);

// Encodes a bitmap whose pixels follow its header and writes the JPEG to a
// file (created or truncated). 1 only when every byte was written.
int SaveDibAsJpegFile(const MemJpegDibHeader* dib, const std::string& path, int quality);

}  // namespace vidcraft::image
