#pragma once
// Images that own their pixels: a description (size, channels, sample depth,
// colour model, layout) and one block of rows. 8-bit images are seen through
// View; one-channel float images serve as coordinate maps for Remap.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/pixels/pixel_view.h"
#include "platform/pixels/warp.h"

namespace vidcraft::pixels {

enum class SampleDepth : uint8_t { U8 = 8, F32 = 32 };
enum class DataOrder : uint8_t { Pixel = 0, Plane = 1 };
enum class Origin : uint8_t { TopLeft = 0, BottomLeft = 1 };

struct ImageFormat {
  int width = 0;
  int height = 0;
  int channels = 1;
  SampleDepth depth = SampleDepth::U8;
  int alphaChannel = 0;           // 0: none, else the channel number (1-based)
  char colourModel[5] = "GRAY";   // "RGB", "GRAY", ...
  char channelSequence[5] = "GRAY";
  DataOrder order = DataOrder::Pixel;
  Origin origin = Origin::TopLeft;
  int alignment = 4;              // rows start at multiples of this many bytes (4 or 8)
};

// Every field equal; the colour model and channel sequence without regard to case.
bool SameImageFormat(const ImageFormat& a, const ImageFormat& b);

// The one-channel float format of coordinate maps.
ImageFormat FloatMapFormat(int width, int height);

// Largest image Create accepts, in bytes of pixels.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 32;

class Image {
public:
  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Allocates the rows (contents undefined) for `format`. False, leaving the
  // image empty, for a size that is not positive, a channel count other than
  // 1 to 4, an alignment other than 4 or 8, more than kMaxImageBytes, or when
  // memory runs out.
  bool Create(const ImageFormat& format);
  void Release();
  bool Empty() const { return !data_; }

  const ImageFormat& Format() const { return format_; }
  ptrdiff_t Stride() const { return stride_; }  // bytes from row to row (of one plane)
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }

  // An 8-bit pixel-order image as a view; empty otherwise.
  View Pixels();
  // A one-channel float image's rows; null otherwise.
  float* FloatRow(int y);
  const float* FloatRow(int y) const;
  CoordinateMap AsMap() const;
  // Every sample of a float image set to `value`.
  void Fill(float value);

private:
  ImageFormat format_;
  ptrdiff_t stride_ = 0;
  size_t bytes_ = 0;
  std::unique_ptr<uint8_t[]> data_;
};

}  // namespace vidcraft::pixels
