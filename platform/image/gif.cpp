/*
 * Reads and writes GIF files through giflib, with memory buffers in place of files. DecodeGif
 * collects the frames as palette indices, and DecodeGifPicture paints the first of them on a
 * canvas in the wanted layout. EncodeGif checks a whole animation before it writes a byte;
 * EncodeGifPicture reduces a picture to at most 256 colours and passes it on as an animation of
 * one frame. The giflib handle is closed on each way out, and results reach the caller's animation
 * or byte vector only after success.
 */
#include "platform/image/gif.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "platform/image/palette.h"

namespace vidcraft::image {

namespace {

// The read position of one decode; at never exceeds bytes.size(), which ReadProc relies on when it
// subtracts.
struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// Near the end of the data it returns fewer bytes than asked, which giflib reports as a read
// error.
int ReadProc(GifFileType* gif, GifByteType* buffer, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (n <= 0) return 0;
  const size_t count = std::min(static_cast<size_t>(n), s->bytes.size() - s->at);
  std::memcpy(buffer, s->bytes.data() + s->at, count);
  s->at += count;
  return static_cast<int>(count);
}

// Stores the colours as blue, green, red in 4-byte steps and leaves the fourth byte alone. Without
// a colour map the frame keeps its initial palette.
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

// Closes gif, which must not be used afterwards, and tells the two causes apart by position: input
// read to its end counts as cut short, anything else as damaged.
Status Fail(GifFileType* gif, const Source& source) {
  int error = 0;
  DGifCloseFile(gif, &error);
  return source.at >= source.bytes.size() ? Status::Truncated : Status::Corrupt;
}

}  // namespace

Status DecodeGif(std::span<const uint8_t> bytes, const LoadOptions& options, GifAnimation& out) {
  // The caller's animation is emptied at once and filled only at the end, so after an error it has
  // no frames.
  out = GifAnimation{};
  Source source{bytes, 0};
  int error = 0;
  // giflib keeps the pointer to source, so source has to live until the handle is closed.
  GifFileType* gif = DGifOpen(&source, ReadProc, &error);
  if (!gif) return source.at >= bytes.size() ? Status::Truncated : Status::Corrupt;
  GifAnimation result;
  result.screen_width = gif->SWidth;
  result.screen_height = gif->SHeight;
  GraphicsControlBlock control{};
  // Zero would be a valid transparent index, so "none" has to be set explicitly, here and after
  // each frame.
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
        // block[0] is the length of the sub-block and its data starts at block + 1. The values
        // wait in control for the next image.
        DGifExtensionToGCB(block[0], block + 1, &control);
      } else if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] >= 11 &&
                 (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0)) {
        netscape = true;
      }
      // Sub-blocks must be read up to the null block, even those of no interest, or the next
      // record would start in the middle of the extension.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(gif, source);
        // The loop sub-block is length 3, id 1, then the count with its low byte first: 3, 1, 44,
        // 1 gives 300.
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
    // The limit applies to the sum over the frames and is tested before the indices are allocated,
    // so many small frames count as much as a large one.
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
    // A frame's own colour table takes precedence over the one shared by the file.
    TakePalette(d.ColorMap ? d.ColorMap : gif->SColorMap, frame);
    frame.background_index = gif->SBackGroundColor;
    // GIF delays are in hundredths of a second.
    frame.delay_ms = control.DelayTime * 10;
    frame.disposal = control.DisposalMode;
    frame.transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
    frame.transparent_index = frame.transparent ? control.TransparentColor : 0;
    // Interlaced pictures come in four passes of rows.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    // Each line is decoded straight into its final row, so indices are top to bottom either way.
    // With 10 interlaced rows the passes fill 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int y = start; y < d.Height; y += step)
        if (DGifGetLine(gif, frame.indices.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
          return Fail(gif, source);
    }
    result.frames.push_back(std::move(frame));
    // A control block applies to one image only; without the reset the next frame would inherit
    // its delay and transparency.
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
  // The canvas grows where the frame sticks out of the screen: a screen 100 wide with a frame 20
  // wide at 90 gives 110. The row loop below relies on the frame fitting.
  const int w = std::max(animation.screen_width, f.left + f.width);
  const int h = std::max(animation.screen_height, f.top + f.height);
  s = AllocatePicture(out, w, h, options.layout, options.max_pixels);
  if (s != Status::Ok) return s;
  const bool alpha_layout = options.layout == Layout::Bgra32 || options.layout == Layout::Bgra32Premul;
  out.has_alpha = f.transparent && alpha_layout;
  const int bpp = out.BytesPerPixel();
  // Every palette entry and the background once in the picture's layout, then
  // each row in one pass: the background row where the frame does not reach,
  // the frame's pixels by table.
  uint8_t background[4] = {0, 0, 0, 255};
  // With an alpha layout the uncovered area is fully transparent; otherwise it takes the file's
  // background colour. The mask keeps the index within 256 entries.
  if (alpha_layout) background[3] = 0;
  else std::memcpy(background, &f.palette[4 * (f.background_index & 0xFF)], 3);
  uint8_t table[256][4];
  for (int i = 0; i < 256; ++i) {
    uint8_t bgra[4] = {f.palette[4 * i], f.palette[4 * i + 1], f.palette[4 * i + 2], 255};
    // The transparent index is mapped to the background, so the pixel loop needs no test for it.
    // All 256 entries are filled because an index byte may exceed the palette size.
    StoreBgra(options.layout, f.transparent && i == f.transparent_index ? background : bgra, table[i]);
  }
  std::vector<uint8_t> empty(static_cast<size_t>(w) * bpp);
  for (int x = 0; x < w; ++x) StoreBgra(options.layout, background, empty.data() + static_cast<size_t>(x) * bpp);
  for (int y = 0; y < h; ++y) {
    uint8_t* d = out.Row(y);
    std::memcpy(d, empty.data(), empty.size());
    // Rows above and below the frame are finished once the background is copied.
    if (y < f.top || y >= f.top + f.height) continue;
    const uint8_t* index = f.indices.data() + static_cast<size_t>(y - f.top) * f.width;
    uint8_t* p = d + static_cast<size_t>(f.left) * bpp;
    for (int x = 0; x < f.width; ++x, p += bpp) {
      const uint8_t* t = table[index[x]];
      for (int c = 0; c < bpp; ++c) p[c] = t[c];
    }
  }
  return Status::Ok;
}

Status DecodeGifPicture(std::span<const uint8_t> gif, const LoadOptions& options, Picture& out) {
  Picture decoded;
  return Deliver(ComposeFirstFrame(gif, options, decoded), decoded, out);
}

namespace {

// Appends to the vector given to EGifOpen and reports the full count, since giflib takes a smaller
// one as a failure.
int WriteProc(GifFileType* gif, const GifByteType* buffer, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  if (n > 0) out->insert(out->end(), buffer, buffer + n);
  return n;
}

// Holds what PutFrame relies on: the frame lies on the screen, there is one index per pixel, and
// each index has a palette entry. The longest delay, 655350 ms, is 65535 hundredths, the most its
// 16-bit field can store.
bool FrameIsWritable(const GifAnimation& a, const GifFrame& f) {
  return f.left >= 0 && f.top >= 0 && f.width > 0 && f.height > 0 && f.left + f.width <= a.screen_width &&
         f.top + f.height <= a.screen_height &&
         f.indices.size() == static_cast<size_t>(f.width) * static_cast<size_t>(f.height) &&
         f.palette_size >= 1 && f.palette_size <= 256 && f.delay_ms >= 0 && f.delay_ms <= 655350 &&
         f.disposal >= 0 && f.disposal <= 3 && (!f.transparent || f.transparent_index < f.palette_size) &&
         f.transparent_index >= 0 &&
         std::all_of(f.indices.begin(), f.indices.end(), [&](uint8_t i) { return i < f.palette_size; });
}

// Writes one frame with its own colour table and a control block.
bool PutFrame(GifFileType* gif, const GifFrame& f) {
  GraphicsControlBlock control{};
  control.DisposalMode = f.disposal;
  // Rounds down to hundredths of a second: 25 ms is written as 2.
  control.DelayTime = f.delay_ms / 10;
  control.TransparentColor = f.transparent ? f.transparent_index : NO_TRANSPARENT_COLOR;
  GifByteType block[4];
  const size_t n = EGifGCBToExtension(&control, block);
  // The control block has to come before the image it describes.
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block) == GIF_ERROR) return false;
  // Colour tables hold a power of two entries; the extra ones stay black.
  std::array<GifColorType, 256> colours{};
  for (int i = 0; i < f.palette_size; ++i)
    colours[i] = GifColorType{f.palette[4 * i + 2], f.palette[4 * i + 1], f.palette[4 * i]};
  // Five colours need 3 bits, so the table gets 8 entries.
  ColorMapObject* map = GifMakeMapObject(1 << GifBitSize(f.palette_size), colours.data());
  if (!map) return false;
  bool ok = EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, map) != GIF_ERROR;
  // giflib has made its own copy of the table by now, so the map is freed whether or not the call
  // succeeded.
  GifFreeMapObject(map);
  // EGifPutLine wants a buffer it may change, and the frame is const, so each row is copied first.
  std::vector<GifPixelType> line(static_cast<size_t>(f.width));
  for (int y = 0; y < f.height && ok; ++y) {
    std::copy_n(f.indices.begin() + static_cast<std::ptrdiff_t>(y) * f.width, f.width, line.begin());
    ok = EGifPutLine(gif, line.data(), f.width) != GIF_ERROR;
  }
  return ok;
}

}  // namespace

Status EncodeGif(const GifAnimation& animation, std::vector<uint8_t>& out) {
  out.clear();
  const GifAnimation& a = animation;
  // Screen sizes and the loop count are 16-bit fields in the file. A loop count of -1 means that
  // no loop block is written, while 0 does write one.
  if (a.frames.empty() || a.screen_width <= 0 || a.screen_height <= 0 || a.screen_width > 65535 ||
      a.screen_height > 65535 || a.loop_count < -1 || a.loop_count > 65535)
    return Status::Corrupt;
  for (const GifFrame& f : a.frames)
    if (!FrameIsWritable(a, f)) return Status::Corrupt;
  std::vector<uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteProc, &error);
  if (!gif) return Status::WriteFailed;
  // Extensions, used here for control and loop blocks, belong to the 89a version of the format.
  EGifSetGifVersion(gif, true);
  // No shared colour table is written, because PutFrame gives every frame its own.
  bool ok = EGifPutScreenDesc(gif, a.screen_width, a.screen_height, 8, a.frames.front().background_index & 0xFF,
                              nullptr) != GIF_ERROR;
  if (ok && a.loop_count >= 0) {
    // Id 1 and the count, low byte first: 300 becomes 44, 1.
    const GifByteType loop[3] = {1, static_cast<GifByteType>(a.loop_count & 0xFF),
                                 static_cast<GifByteType>(a.loop_count >> 8)};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
         EGifPutExtensionBlock(gif, 3, loop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
  }
  for (const GifFrame& f : a.frames)
    if (ok) ok = PutFrame(gif, f);
  // The close comes first in the expression so that it runs after a failure too. It also writes
  // the trailer, so bytes is complete only from here on.
  ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
  if (!ok) return Status::WriteFailed;
  out = std::move(bytes);
  return Status::Ok;
}

Status EncodeGifPicture(const Picture& picture, const GifPaletteOptions& options, std::vector<uint8_t>& out) {
  out.clear();
  // An empty picture gets 0, which the next test refuses. The tests on stride and buffer size make
  // sure the row reads below stay inside the pixels.
  const int bpp = picture.pixels.empty() ? 0 : picture.BytesPerPixel();
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 65535 || picture.height > 65535 || !bpp ||
      picture.stride < static_cast<size_t>(picture.width) * bpp ||
      picture.pixels.size() < picture.stride * static_cast<size_t>(picture.height))
    return Status::Corrupt;
  // Colours must be straight before they are counted. bpp stays valid, as both 32-bit layouts have
  // the same pixel size.
  const Picture straight = picture.layout == Layout::Bgra32Premul ? ConvertLayout(picture, Layout::Bgra32) : picture;
  const bool alpha_layout = straight.layout == Layout::Bgra32;
  // Opaque colours as 0xRRGGBB, transparent pixels as -1.
  PackedColours colours(static_cast<size_t>(picture.width) * picture.height);
  bool transparent = false;
  for (int y = 0; y < straight.height; ++y) {
    const uint8_t* s = straight.Row(y);
    for (int x = 0; x < straight.width; ++x, s += bpp) {
      // Multiplying a grey value by 0x010101 repeats it in all three channels: 0x80 becomes
      // 0x808080.
      int32_t c = bpp == 1 ? s[0] * 0x010101 : s[2] << 16 | s[1] << 8 | s[0];
      // GIF has no partial transparency: alpha 127 becomes transparent, 128 fully opaque.
      if (alpha_layout && s[3] < 128) {
        c = -1;
        transparent = true;
      }
      colours[static_cast<size_t>(y) * straight.width + x] = c;
    }
  }
  GifAnimation a;
  a.screen_width = straight.width;
  a.screen_height = straight.height;
  GifFrame f;
  f.width = straight.width;
  f.height = straight.height;
  // One of the 256 indices is kept back when there are transparent pixels.
  const int room = transparent ? 255 : 256;
  // The fitted palette is exact for a picture of `room` colours or fewer.
  std::vector<int32_t> palette = MedianCutPalette(colours, room);
  // The search needs sorted colours; palette itself keeps its order.
  std::vector<int32_t> sorted = palette;
  std::sort(sorted.begin(), sorted.end());
  const bool exact = std::all_of(colours.begin(), colours.end(), [&](int32_t c) {
    return c < 0 || std::binary_search(sorted.begin(), sorted.end(), c);
  });
  // A palette that holds every opaque colour is kept even when adaptive is off. Otherwise a fixed
  // cube of 6 x 6 x 6 = 216 colours is used, in steps of 51: r 1, g 2, b 5 gives 0x3366FF.
  if (!exact && !options.adaptive) {
    palette.clear();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) palette.push_back(r * 51 << 16 | g * 51 << 8 | b * 51);
  }
  for (int32_t c : palette) {
    f.palette[4 * f.palette_size] = c & 0xFF;
    f.palette[4 * f.palette_size + 1] = c >> 8 & 0xFF;
    f.palette[4 * f.palette_size + 2] = c >> 16 & 0xFF;
    ++f.palette_size;
  }
  if (transparent) {
    f.transparent = true;
    // The transparent entry follows the opaque ones, at index 255 at most, and counts in
    // palette_size so that FrameIsWritable accepts it.
    f.transparent_index = f.palette_size++;
  }
  // An exact palette leaves no colour error to spread, so dithering is switched off for it.
  f.indices = MapToPalette(colours, straight.width, palette, options.dither && !exact,
                           static_cast<uint8_t>(f.transparent_index));
  a.frames.push_back(std::move(f));
  return EncodeGif(a, out);
}

Status EncodeGifPicture(const Picture& picture, std::vector<uint8_t>& out) {
  return EncodeGifPicture(picture, GifPaletteOptions{}, out);
}

}  // namespace vidcraft::image
