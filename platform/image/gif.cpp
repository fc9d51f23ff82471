#include "platform/image/gif.h"

#include <cstring>

#include <gif_lib.h>

namespace vidcraft::image {

namespace {

struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

int ReadProc(GifFileType* gif, GifByteType* buffer, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t count = std::min(static_cast<size_t>(n), s->bytes.size() - s->at);
  std::memcpy(buffer, s->bytes.data() + s->at, count);
  s->at += count;
  return static_cast<int>(count);
}

void TakePalette(const ColorMapObject* map, GifFrame& frame) {
  if (!map || !map->Colors) return;
  const int n = std::min(map->ColorCount, 256);
  for (int i = 0; i < n; ++i) {
    frame.palette[4 * i] = map->Colors[i].Blue;
    frame.palette[4 * i + 1] = map->Colors[i].Green;
    frame.palette[4 * i + 2] = map->Colors[i].Red;
  }
  frame.palette_size = n;
}

Status Fail(GifFileType* gif, const Source& source) {
  int error = 0;
  DGifCloseFile(gif, &error);
  return source.at >= source.bytes.size() ? Status::Truncated : Status::Corrupt;
}

}  // namespace

Status DecodeGif(std::span<const uint8_t> bytes, const LoadOptions& options, GifAnimation& out) {
  out = GifAnimation{};
  Source source{bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadProc, &error);
  if (!gif) return source.at >= bytes.size() ? Status::Truncated : Status::Corrupt;
  GifAnimation result;
  result.screen_width = gif->SWidth;
  result.screen_height = gif->SHeight;
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  uint64_t pixels = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(gif, source);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return Fail(gif, source);
      bool netscape = false;
      if (block && code == GRAPHICS_EXT_FUNC_CODE) {
        DGifExtensionToGCB(block[0], block + 1, &control);
      } else if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] >= 11 &&
                 (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0)) {
        netscape = true;
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(gif, source);
        if (netscape && block && block[0] >= 3 && block[1] == 1) result.loop_count = block[2] | block[3] << 8;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(gif, source);
    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || result.frames.size() >= 65536) {
      const Status s = d.Width <= 0 || d.Height <= 0 ? Status::Corrupt : Status::TooLarge;
      int ignored = 0;
      DGifCloseFile(gif, &ignored);
      return s;
    }
    pixels += static_cast<uint64_t>(d.Width) * static_cast<uint64_t>(d.Height);
    if (pixels > options.max_pixels) {
      int ignored = 0;
      DGifCloseFile(gif, &ignored);
      return Status::TooLarge;
    }
    GifFrame frame;
    frame.left = d.Left;
    frame.top = d.Top;
    frame.width = d.Width;
    frame.height = d.Height;
    frame.indices.assign(static_cast<size_t>(d.Width) * static_cast<size_t>(d.Height), 0);
    TakePalette(d.ColorMap ? d.ColorMap : gif->SColorMap, frame);
    frame.background_index = gif->SBackGroundColor;
    frame.delay_ms = control.DelayTime * 10;
    frame.disposal = control.DisposalMode;
    frame.transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
    frame.transparent_index = frame.transparent ? control.TransparentColor : 0;
    // Interlaced pictures come in four passes of rows.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int y = start; y < d.Height; y += step)
        if (DGifGetLine(gif, frame.indices.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
          return Fail(gif, source);
    }
    result.frames.push_back(std::move(frame));
    control = GraphicsControlBlock{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
  }
  DGifCloseFile(gif, &error);
  if (result.frames.empty()) return Status::Corrupt;
  out = std::move(result);
  return Status::Ok;
}

static Status ComposeFirstFrame(std::span<const uint8_t> gif, const LoadOptions& options, Picture& out) {
  GifAnimation animation;
  Status s = DecodeGif(gif, options, animation);
  if (s != Status::Ok) return s;
  const GifFrame& f = animation.frames.front();
  const int w = std::max(animation.screen_width, f.left + f.width);
  const int h = std::max(animation.screen_height, f.top + f.height);
  s = AllocatePicture(out, w, h, options.layout, options.max_pixels);
  if (s != Status::Ok) return s;
  const bool alpha_layout = options.layout == Layout::Bgra32 || options.layout == Layout::Bgra32Premul;
  out.has_alpha = f.transparent && alpha_layout;
  const int bpp = out.BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    uint8_t* d = out.Row(y);
    for (int x = 0; x < w; ++x, d += bpp) {
      const bool inside = x >= f.left && x < f.left + f.width && y >= f.top && y < f.top + f.height;
      const int index = inside ? f.indices[static_cast<size_t>(y - f.top) * f.width + (x - f.left)] : -1;
      uint8_t bgra[4] = {0, 0, 0, 255};
      if (index < 0 || (f.transparent && index == f.transparent_index)) {
        if (alpha_layout) bgra[3] = 0;
        else std::memcpy(bgra, &f.palette[4 * (f.background_index & 0xFF)], 3);
      } else {
        std::memcpy(bgra, &f.palette[4 * index], 3);
      }
      StoreBgra(options.layout, bgra, d);
    }
  }
  return Status::Ok;
}

Status DecodeGifPicture(std::span<const uint8_t> gif, const LoadOptions& options, Picture& out) {
  Picture decoded;
  return Deliver(ComposeFirstFrame(gif, options, decoded), decoded, out);
}

}  // namespace vidcraft::image
