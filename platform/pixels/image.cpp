/*
 * Allocates and describes owned pixel blocks and hands out typed access to them. Create works out
 * the stride and total size from the format and is the one place that allocates the block; Release
 * drops it and resets the description. The pixel, row and map accessors check the block and the
 * stored format first, and return an empty view, null or an empty map when these do not suit.
 */
#include "platform/pixels/image.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace vidcraft::pixels {

namespace {

// Stops at a shared terminator, so bytes after it do not count. The casts matter because tolower
// is undefined for negative char values.
bool SameName(const char (&a)[5], const char (&b)[5]) {
  for (int i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

bool IsFloatMap(const ImageFormat& f) { return f.depth == SampleDepth::F32 && f.channels == 1; }

}  // namespace

bool SameImageFormat(const ImageFormat& a, const ImageFormat& b) {
  return a.width == b.width && a.height == b.height && a.channels == b.channels && a.depth == b.depth &&
         a.alphaChannel == b.alphaChannel && a.order == b.order && a.origin == b.origin &&
         a.alignment == b.alignment && SameName(a.colourModel, b.colourModel) &&
         SameName(a.channelSequence, b.channelSequence);
}

ImageFormat FloatMapFormat(int width, int height) {
  ImageFormat f;
  f.width = width;
  f.height = height;
  f.depth = SampleDepth::F32;
  return f;
}

bool Image::Create(const ImageFormat& format) {
  // The former pixels go first, so they are lost even when the new format is refused.
  Release();
  if (format.width <= 0 || format.height <= 0 || format.channels < 1 || format.channels > 4) return false;
  if (format.alignment != 4 && format.alignment != 8) return false;
  const uint64_t sample = format.depth == SampleDepth::F32 ? 4 : 1;
  const uint64_t perRow = format.order == DataOrder::Pixel ? uint64_t(format.width) * format.channels : format.width;
  const uint64_t align = static_cast<uint64_t>(format.alignment);
  // Rounds up to the alignment: 5 pixels of 3 bytes take 15, which becomes 16 at alignment 4.
  const uint64_t stride = (perRow * sample + align - 1) / align * align;
  const uint64_t planes = format.order == DataOrder::Pixel ? 1 : static_cast<uint64_t>(format.channels);
  const uint64_t bytes = stride * static_cast<uint64_t>(format.height) * planes;
  if (bytes > kMaxImageBytes) return false;
  data_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
  if (!data_) return false;
  format_ = format;
  stride_ = static_cast<ptrdiff_t>(stride);
  bytes_ = static_cast<size_t>(bytes);
  return true;
}

void Image::Release() {
  data_.reset();
  format_ = ImageFormat{};
  format_.width = format_.height = 0;
  stride_ = 0;
  bytes_ = 0;
}

View Image::Pixels() {
  if (!data_ || format_.depth != SampleDepth::U8 || format_.order != DataOrder::Pixel) return {};
  return {data_.get(), format_.width, format_.height, stride_, format_.channels};
}

float* Image::FloatRow(int y) {
  if (!data_ || !IsFloatMap(format_) || y < 0 || y >= format_.height) return nullptr;
  return reinterpret_cast<float*>(data_.get() + y * stride_);
}

const float* Image::FloatRow(int y) const { return const_cast<Image*>(this)->FloatRow(y); }

CoordinateMap Image::AsMap() const {
  if (!data_ || !IsFloatMap(format_)) return {};
  // The map's stride counts floats; the division is exact because Create makes strides multiples
  // of 4 or 8 bytes.
  return {reinterpret_cast<const float*>(data_.get()), stride_ / static_cast<ptrdiff_t>(sizeof(float))};
}

void Image::Fill(float value) {
  if (!data_ || format_.depth != SampleDepth::F32) return;
  float* f = reinterpret_cast<float*>(data_.get());
  // Covers row padding and every plane too, since bytes_ is the whole block.
  std::fill(f, f + bytes_ / sizeof(float), value);
}

}  // namespace vidcraft::pixels
