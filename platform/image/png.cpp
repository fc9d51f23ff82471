/*
 * Reads and writes PNG in memory with libpng's simplified interface, which works on a png_image
 * control structure. Decoding goes through a straight BGRA picture in every case and converts
 * afterwards; encoding hands over the picture's rows as they lie, except that premultiplied colour
 * is made straight first.
 */
#include "platform/image/png.h"

#include <cstring>

#include <png.h>

namespace vidcraft::image {

namespace {

png_uint_32 PngFormat(Layout layout) {
  switch (layout) {
    case Layout::Bgr24: return PNG_FORMAT_BGR;
    case Layout::Grey8: return PNG_FORMAT_GRAY;
    case Layout::Bgra32:
    case Layout::Bgra32Premul: return PNG_FORMAT_BGRA;
  }
  return PNG_FORMAT_BGR;
}

Status FromMessage(const png_image& image) {
  // The simplified interface reports only a text; a stream that ends early
  // says so in it.
  const char* m = image.message;
  if (std::strstr(m, "end") || std::strstr(m, "EOF") || std::strstr(m, "truncat") || std::strstr(m, "short"))
    return Status::Truncated;
  return Status::Corrupt;
}

}  // namespace

Status DecodePng(std::span<const uint8_t> png, const LoadOptions& options, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Picture bgra;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    Status s = FromMessage(image);
    png_image_free(&image);
    return Deliver(s, bgra, out);
  }
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Only the header has been read so far, so the dimensions are checked before any pixel is
  // decompressed.
  Status s = AllocatePicture(bgra, image.width, image.height, Layout::Bgra32, options.max_pixels);
  if (s != Status::Ok) {
    // Releases the read state that begin set up, since png_image_finish_read is not reached on
    // this path.
    png_image_free(&image);
    return Deliver(s, bgra, out);
  }
  // Always read straight BGRA: the 24-bit layout keeps the colour as stored
  // (not composed), the callers take the alpha as a plane of its own.
  image.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&image, nullptr, bgra.pixels.data(), static_cast<png_int_32>(bgra.stride), nullptr)) {
    s = FromMessage(image);
    png_image_free(&image);
    return Deliver(s, bgra, out);
  }
  bgra.has_alpha = alpha;
  Picture converted = ConvertLayout(bgra, options.layout);
  return Deliver(converted.pixels.empty() ? Status::NoMemory : Status::Ok, converted, out);
}

Status EncodePng(const Picture& picture, std::vector<uint8_t>& out) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return Status::Corrupt;
  const Picture straight = picture.layout == Layout::Bgra32Premul ? ConvertLayout(picture, Layout::Bgra32) : picture;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(straight.width);
  image.height = static_cast<png_uint_32>(straight.height);
  image.format = PngFormat(straight.layout);
  // A negative stride tells libpng that the first row in memory is the bottom one; the pointer
  // still names the start of the buffer.
  const png_int_32 stride = static_cast<png_int_32>(straight.stride) * (straight.BottomUp() ? -1 : 1);
  png_alloc_size_t size = 0;
  // A macro that takes image and size by name and passes their addresses. It encodes without
  // storing, to learn the size.
  if (!png_image_write_get_memory_size(image, size, 0, straight.pixels.data(), stride, nullptr))
    return Status::WriteFailed;
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.pixels.data(), stride, nullptr)) {
    out.clear();
    return Status::WriteFailed;
  }
  // The write sets size to the bytes it produced.
  out.resize(size);
  return Status::Ok;
}

}  // namespace vidcraft::image
