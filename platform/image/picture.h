#pragma once
// Decoded pictures in the memory layouts the drawing and video code use, the
// status codes every reader answers, and the checked size arithmetic they share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vidcraft::image {

// Memory layouts of a decoded picture.
enum class Layout : uint8_t {
  Bgr24,          // blue, green, red; rows padded to 4 bytes, bottom row first (a DIB)
  Bgra32,         // blue, green, red, alpha straight; top row first
  Bgra32Premul,   // as Bgra32 with colour multiplied by alpha
  Grey8,          // one byte a pixel, rows padded to 4 bytes, bottom row first
};

// Answers of the readers and writers. 11 to 16 are the codes the picture file
// layer shows as "Graphic Error # n"; the others stay on the trace log.
enum class Status : int {
  Ok = 0,
  CannotOpen = 11,
  ShortFileHeader = 12,
  NotBitmap = 13,
  ShortInfoHeader = 14,
  BadHeaderSize = 15,
  NoMemory = 16,
  Truncated = 17,      // the data ends before the picture does
  Corrupt = 18,        // a field or stream the decoder cannot accept
  TooLarge = 19,       // dimensions beyond the pixel limit or the size arithmetic
  Unsupported = 20,    // a valid file of a kind not read here
  WriteFailed = 21,
};
const char* StatusText(Status status);

// File formats identified by content.
enum class Format : uint8_t { None, Bmp, Jpeg, Png, Tiff, Gif };
Format DetectFormat(std::span<const uint8_t> bytes);
const char* FormatName(Format format);

// A decompression bomb (a small file declaring a huge picture) is refused
// before any pixel memory is taken.
inline constexpr uint64_t kDefaultMaxPixels = uint64_t{1} << 27;  // 134 megapixels

struct LoadOptions {
  Layout layout = Layout::Bgr24;
  uint64_t max_pixels = kDefaultMaxPixels;
  bool apply_orientation = false;  // turn JPEG and TIFF pictures as their Exif tag says
  // JPEG only: the quicker, slightly less exact decode (fast integer
  // transform, plain chroma upsampling) that previews may take.
  bool quick = false;
  // JPEG only: data that ends early gives the picture with the rest filled in
  // by the decoder (grey) instead of Status::Truncated.
  bool fill_truncated = false;
};

struct Picture {
  int width = 0;
  int height = 0;
  Layout layout = Layout::Bgr24;
  size_t stride = 0;              // bytes from one row in memory to the next
  std::vector<uint8_t> pixels;
  bool has_alpha = false;         // the source carried an alpha channel

  int BytesPerPixel() const;
  bool BottomUp() const { return layout == Layout::Bgr24 || layout == Layout::Grey8; }
  // Row `y` counted from the top of the picture, whatever the memory order.
  uint8_t* Row(int y);
  const uint8_t* Row(int y) const;
};

// Bytes per row of a DIB: bit count × width rounded up to 32 bits; nullopt
// when it does not fit 32 bits (the DIB header's size fields).
std::optional<uint32_t> DibRowBytes(uint64_t width, uint32_t bits);

// Checks width × height against the limit and the stride arithmetic, then
// sizes `out` for `layout`. Status::TooLarge or NoMemory on failure.
Status AllocatePicture(Picture& out, int64_t width, int64_t height, Layout layout,
                       uint64_t max_pixels);

// Hands a decoded picture to the caller only on success: a failed decode
// leaves `out` empty, never half a picture.
Status Deliver(Status status, Picture& decoded, Picture& out);

// Converts between layouts; from Bgr24/Grey8 alpha becomes 255.
Picture ConvertLayout(const Picture& in, Layout layout);

// Stores one straight blue-green-red-alpha pixel in `layout`.
void StoreBgra(Layout layout, const uint8_t* bgra, uint8_t* out);

// Splits a straight BGRA picture into 24-bit colour and an 8-bit alpha plane
// (both bottom-up, rows padded). The plane is left empty, and the result
// false, when the picture has no alpha or its alpha is 0 everywhere.
bool SplitAlphaPlane(const Picture& bgra, Picture& colour, Picture& alpha);

// Applies an Exif orientation (1 to 8); other values leave the picture as it is.
Picture Orient(const Picture& in, int orientation);

std::vector<uint8_t> ReadWholeFile(const std::string& path, bool* ok);

}  // namespace vidcraft::image
