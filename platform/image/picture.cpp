#include "platform/image/picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace vidcraft::image {

const char* StatusText(Status status) {
  switch (status) {
    case Status::Ok: return "ok";
    case Status::CannotOpen: return "cannot open the file";
    case Status::ShortFileHeader: return "file header cut short";
    case Status::NotBitmap: return "not a bitmap file";
    case Status::ShortInfoHeader: return "bitmap header cut short";
    case Status::BadHeaderSize: return "bitmap header of unknown size";
    case Status::NoMemory: return "out of memory";
    case Status::Truncated: return "picture data cut short";
    case Status::Corrupt: return "damaged picture data";
    case Status::TooLarge: return "picture too large";
    case Status::Unsupported: return "picture kind not supported";
    case Status::WriteFailed: return "cannot write the picture";
  }
  return "unknown";
}

Format DetectFormat(std::span<const uint8_t> b) {
  auto starts = [&](std::initializer_list<uint8_t> magic) {
    if (b.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), b.begin());
  };
  if (starts({'B', 'M'})) return Format::Bmp;
  if (starts({0xFF, 0xD8, 0xFF})) return Format::Jpeg;
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Format::Png;
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return Format::Tiff;
  if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return Format::Gif;
  return Format::None;
}

const char* FormatName(Format format) {
  switch (format) {
    case Format::None: return "none";
    case Format::Bmp: return "BMP";
    case Format::Jpeg: return "JPEG";
    case Format::Png: return "PNG";
    case Format::Tiff: return "TIFF";
    case Format::Gif: return "GIF";
  }
  return "none";
}

static int LayoutBytes(Layout layout) {
  switch (layout) {
    case Layout::Bgr24: return 3;
    case Layout::Grey8: return 1;
    case Layout::Bgra32:
    case Layout::Bgra32Premul: return 4;
  }
  return 4;
}

int Picture::BytesPerPixel() const { return LayoutBytes(layout); }

uint8_t* Picture::Row(int y) {
  return pixels.data() + stride * static_cast<size_t>(BottomUp() ? height - 1 - y : y);
}
const uint8_t* Picture::Row(int y) const { return const_cast<Picture*>(this)->Row(y); }

std::optional<uint32_t> DibRowBytes(uint64_t width, uint32_t bits) {
  if (width > UINT32_MAX || bits > 64) return std::nullopt;
  uint64_t row = (width * bits + 31) / 32 * 4;
  if (row > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(row);
}

Status AllocatePicture(Picture& out, int64_t width, int64_t height, Layout layout,
                       uint64_t max_pixels) {
  if (width <= 0 || height <= 0) return Status::Corrupt;
  if (width > INT32_MAX / 8 || height > INT32_MAX / 8) return Status::TooLarge;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count > max_pixels) return Status::TooLarge;
  auto row = DibRowBytes(static_cast<uint64_t>(width), 8 * LayoutBytes(layout));
  if (!row) return Status::TooLarge;
  size_t stride = layout == Layout::Bgr24 || layout == Layout::Grey8
                      ? *row
                      : static_cast<size_t>(width) * 4;
  uint64_t total = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (total > SIZE_MAX / 2) return Status::TooLarge;
  try {
    out.pixels.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return Status::NoMemory;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.layout = layout;
  out.stride = stride;
  out.has_alpha = false;
  return Status::Ok;
}

Status Deliver(Status status, Picture& decoded, Picture& out) {
  if (status == Status::Ok) out = std::move(decoded);
  else out = Picture{};
  return status;
}

// One pixel to straight BGRA, and back.
static void ReadBgra(const Picture& p, const uint8_t* s, uint8_t* bgra) {
  switch (p.layout) {
    case Layout::Bgr24: bgra[0] = s[0]; bgra[1] = s[1]; bgra[2] = s[2]; bgra[3] = 255; break;
    case Layout::Grey8: bgra[0] = bgra[1] = bgra[2] = s[0]; bgra[3] = 255; break;
    case Layout::Bgra32: std::memcpy(bgra, s, 4); break;
    case Layout::Bgra32Premul: {
      const uint8_t a = s[3];
      for (int c = 0; c < 3; ++c)
        bgra[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (s[c] * 255 + a / 2) / a));
      bgra[3] = a;
      break;
    }
  }
}

void StoreBgra(Layout layout, const uint8_t* bgra, uint8_t* d) {
  switch (layout) {
    case Layout::Bgr24: d[0] = bgra[0]; d[1] = bgra[1]; d[2] = bgra[2]; break;
    case Layout::Grey8:
      // BT.601 luma weights in 8.8 fixed point, as the grey conversions use.
      d[0] = static_cast<uint8_t>((bgra[2] * 77 + bgra[1] * 150 + bgra[0] * 29 + 128) >> 8);
      break;
    case Layout::Bgra32: std::memcpy(d, bgra, 4); break;
    case Layout::Bgra32Premul:
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((bgra[c] * bgra[3] + 127) / 255);
      d[3] = bgra[3];
      break;
  }
}

Picture ConvertLayout(const Picture& in, Layout layout) {
  if (in.layout == layout) return in;
  Picture out;
  if (AllocatePicture(out, in.width, in.height, layout, UINT64_MAX) != Status::Ok) return out;
  out.has_alpha = in.has_alpha && (layout == Layout::Bgra32 || layout == Layout::Bgra32Premul);
  const int ib = in.BytesPerPixel(), ob = out.BytesPerPixel();
  for (int y = 0; y < in.height; ++y) {
    const uint8_t* s = in.Row(y);
    uint8_t* d = out.Row(y);
    uint8_t bgra[4];
    for (int x = 0; x < in.width; ++x, s += ib, d += ob) {
      ReadBgra(in, s, bgra);
      StoreBgra(layout, bgra, d);
    }
  }
  return out;
}

bool SplitAlphaPlane(const Picture& bgra, Picture& colour, Picture& alpha) {
  alpha = Picture{};
  if (bgra.layout != Layout::Bgra32 && bgra.layout != Layout::Bgra32Premul) {
    colour = ConvertLayout(bgra, Layout::Bgr24);
    return false;
  }
  // One pass over the picture into both planes: a large canvas is never
  // copied whole on the way.
  colour = Picture{};
  if (AllocatePicture(colour, bgra.width, bgra.height, Layout::Bgr24, UINT64_MAX) != Status::Ok) return false;
  const bool planed =
      bgra.has_alpha && AllocatePicture(alpha, bgra.width, bgra.height, Layout::Grey8, UINT64_MAX) == Status::Ok;
  const bool premultiplied = bgra.layout == Layout::Bgra32Premul;
  bool any = false;
  for (int y = 0; y < bgra.height; ++y) {
    const uint8_t* s = bgra.Row(y);
    uint8_t* d = colour.Row(y);
    uint8_t* a = planed ? alpha.Row(y) : nullptr;
    if (premultiplied) {
      for (int x = 0; x < bgra.width; ++x, s += 4, d += 3) {
        uint8_t straight[4];
        ReadBgra(bgra, s, straight);
        d[0] = straight[0], d[1] = straight[1], d[2] = straight[2];
      }
    } else {
      for (int x = 0; x < bgra.width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
    if (a) {
      const uint8_t* sa = bgra.Row(y) + 3;
      uint8_t seen = 0;
      for (int x = 0; x < bgra.width; ++x, sa += 4) seen |= a[x] = *sa;
      any = any || seen != 0;
    }
  }
  if (!any) alpha = Picture{};
  return any;
}

Picture Orient(const Picture& in, int orientation) {
  if (orientation < 2 || orientation > 8) return in;
  const bool swap = orientation >= 5;
  Picture out;
  if (AllocatePicture(out, swap ? in.height : in.width, swap ? in.width : in.height, in.layout,
                      UINT64_MAX) != Status::Ok)
    return in;
  out.has_alpha = in.has_alpha;
  const int w = in.width, h = in.height, bpp = in.BytesPerPixel();
  for (int y = 0; y < out.height; ++y) {
    uint8_t* d = out.Row(y);
    for (int x = 0; x < out.width; ++x, d += bpp) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                   // mirrored
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;   // turned half way
        case 4: sy = h - 1 - y; break;                   // flipped
        case 5: sx = y; sy = x; break;                   // transposed
        case 6: sx = y; sy = h - 1 - x; break;           // shown turned right
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;   // transverse
        case 8: sx = w - 1 - y; sy = x; break;           // shown turned left
      }
      std::memcpy(d, in.Row(sy) + static_cast<size_t>(sx) * bpp, bpp);
    }
  }
  return out;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path, bool* ok) {
  std::vector<uint8_t> bytes;
  *ok = false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  *ok = !std::ferror(f);
  std::fclose(f);
  return bytes;
}

}  // namespace vidcraft::image
