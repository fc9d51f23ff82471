/*
 * Builds pictures from fixed formulas and encodes them as JPEG, PNG, TIFF, GIF and BMP, so a test
 * can compute the pixels it expects instead of keeping sample files. Pattern feeds the PNG and
 * TIFF builders and Gradient the JPEG one, while the GIF and BMP builders work out palette indices
 * of their own. JPEG and PNG go through the project's encoders, CMYK JPEG, TIFF and GIF through
 * the format libraries, and BMP is laid out byte by byte. TIFF takes a detour through a temporary
 * file; the other builders write straight to memory.
 */
#pragma once
// Small pictures and files of every format, made by the tests themselves.

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/image/bmp.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture.h"
#include "platform/image/png.h"
#include "platform/base/tests/file_bytes.h"

namespace vidcraft::image::fixtures {

// A picture whose every pixel differs from its neighbours.
inline Picture Pattern(int w, int h, Layout layout) {
  Picture p;
  AllocatePicture(p, w, h, Layout::Bgra32, kDefaultMaxPixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Row(y) + 4 * x;
      px[0] = static_cast<uint8_t>(x * 37 + y * 11);
      px[1] = static_cast<uint8_t>(x * 5 + y * 71);
      px[2] = static_cast<uint8_t>(200 - x * 13 - y * 3);
      // Alpha falls by 9 a step from an opaque top left corner: a 5 × 4 picture ends at 255 - 7 *
      // 9 = 192. It wraps round once x + y passes 28.
      px[3] = static_cast<uint8_t>(255 - (x + y) * 9);
    }
  p.has_alpha = true;
  if (layout == Layout::Bgra32) return p;
  // Other layouts are converted from the same Bgra32 pixels, so files made in different layouts
  // show one picture.
  return ConvertLayout(p, layout);
}

// A smooth picture JPEG keeps well.
inline Picture Gradient(int w, int h) {
  Picture p;
  AllocatePicture(p, w, h, Layout::Bgr24, kDefaultMaxPixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.Row(y) + 3 * x;
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      // Stays within a byte while x and y differ by less than 512.
      px[2] = static_cast<uint8_t>(128 + (x - y) / 4);
    }
  return p;
}

// Largest difference between two bytes at the same place. Only width times bytes per pixel is
// compared, so stride padding has no say.
inline int MaxDifference(const Picture& a, const Picture& b) {
  // 1000 is more than two bytes can differ by (255), so a wrong size or layout fails any tolerance
  // a byte comparison would use.
  if (a.width != b.width || a.height != b.height || a.layout != b.layout) return 1000;
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int i = 0; i < a.width * a.BytesPerPixel(); ++i)
      worst = std::max(worst, std::abs(a.Row(y)[i] - b.Row(y)[i]));
  return worst;
}

inline std::vector<uint8_t> JpegBytes(int w, int h, int quality = 90) {
  std::vector<uint8_t> out;
  EncodeJpeg(Gradient(w, h), JpegSaveOptions{quality, ChromaSampling::S420, true}, out);
  return out;
}

// A CMYK JPEG as libjpeg-turbo writes one (with the Adobe marker it writes
// for CMYK; stored as YCCK when asked): `ink` holds four bytes a pixel, top
// row first.
inline std::vector<uint8_t> CmykJpegBytes(int width, int height, const std::vector<uint8_t>& ink, bool ycck) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error handler must be in place before the compressor is created, since creation itself may
  // report through it. The standard handler ends the process on a fatal error, so no return codes
  // are looked at below.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, the library allocates and grows its own; the caller has to free it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // Must follow jpeg_set_defaults, which picks the stored colour space from in_color_space and
  // would undo this choice.
  if (ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The cast to size_t comes first so that the product is not computed in 32 bits. The
    // const_cast only satisfies the library's row type.
    JSAMPROW row = const_cast<JSAMPROW>(ink.data() + size_t(cinfo.next_scanline) * width * 4);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Finishing flushes the last bytes and settles buffer and size, so both are read only after it.
  // Destroying the compressor does not free the buffer.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// What libjpeg-turbo shows a CMYK JPEG as, blue, green and red top row first:
// its CMYK samples (stored inverted, as Adobe's programs write them) taken to
// RGB the way libjpeg-turbo's own tools do, each colour times black.
inline std::vector<uint8_t> LibjpegCmykAsBgr(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  // Has to sit between reading the header, which sets a default, and starting the decompressor. A
  // YCCK file is turned into CMYK by the library here.
  cinfo.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  // output_width is known only once decompression has started.
  std::vector<uint8_t> ink(size_t(cinfo.output_width) * 4), bgr;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = ink.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    for (size_t x = 0; x < cinfo.output_width; ++x) {
      const uint8_t* p = ink.data() + x * 4;
      // Inverted samples mean 255 is no ink, so colour times black gives light directly. Samples
      // 200, 100, 50 with black 128 give blue 25, green 50 and red 100.
      for (int c : {2, 1, 0}) bgr.push_back(static_cast<uint8_t>(p[c] * p[3] / 255.0 + 0.5));
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return bgr;
}

inline std::vector<uint8_t> PngBytes(int w, int h, Layout layout) {
  std::vector<uint8_t> out;
  EncodePng(Pattern(w, h, layout), out);
  return out;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

// An 8-bit RGB(A) TIFF of Pattern, one strip per row, written through libtiff.
inline std::vector<uint8_t> TiffBytes(int w, int h, bool alpha, uint16_t compression = COMPRESSION_NONE,
                                      uint16_t orientation = 0) {
  // The process id keeps test programs running side by side off each other's file.
  const std::string path = ::testing::TempDir() + "fixture_" + std::to_string(getpid()) + "_" +
                           std::to_string(w) + (alpha ? "a" : "") +
                           std::to_string(compression) + "_" + std::to_string(orientation) + ".tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  const int channels = alpha ? 4 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // Zero leaves the tag out altogether, which differs from writing orientation 1.
  if (orientation) TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
  if (alpha) {
    // Unassociated alpha, because Pattern's colours are not multiplied by it.
    uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  const Picture p = Pattern(w, h, Layout::Bgra32);
  std::vector<uint8_t> row(static_cast<size_t>(w) * channels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = p.Row(y) + 4 * x;
      uint8_t* d = row.data() + x * channels;
      // Pattern holds blue first, TIFF wants red first.
      d[0] = s[2]; d[1] = s[1]; d[2] = s[0];
      if (alpha) d[3] = s[3];
    }
    TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
  }
  // Closing writes the directory, so the file is complete only from here on.
  TIFFClose(tif);
  std::vector<uint8_t> bytes = FileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// Output callback for giflib: appends to the vector handed to EGifOpen as user data. Returning n
// reports that every byte was taken; a smaller count would count as a write error.
inline int GifWriteProc(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// A 4-colour animation on a 6 × 4 screen: frame 0 full (index (x + y) % 4,
// 120 ms), frame 1 a 2 × 2 patch at (3, 1) with transparent index 3,
// disposal 2, 50 ms; loops `loops` times.
inline std::vector<uint8_t> GifBytes(int loops = 3, bool interlace = false) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWriteProc, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Must come before the screen descriptor, which writes the version into the file header.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 6, 4, 2, 1, map);
  unsigned char netscape[11];
  std::memcpy(netscape, "NETSCAPE2.0", 11);
  // Sub-block id 1, then the count low byte first: 300 loops become 1, 44, 1.
  unsigned char loop[3] = {1, static_cast<unsigned char>(loops & 0xFF), static_cast<unsigned char>(loops >> 8)};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, netscape);
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);

  GraphicsControlBlock gcb{};
  gcb.DelayTime = 12;
  // The zeroed block would otherwise name index 0, black, as transparent.
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  size_t n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  EGifPutImageDesc(gif, 0, 0, 6, 4, interlace, nullptr);
  for (int y = 0; y < 4; ++y) {
    // Interlaced files store rows in pass order.
    static const int kOrder[4] = {0, 2, 1, 3};
    // Only the order of the rows changes; each row keeps the indices of its real position, so both
    // variants show the same picture.
    const int row = interlace ? kOrder[y] : y;
    GifPixelType line[6];
    for (int x = 0; x < 6; ++x) line[x] = static_cast<GifPixelType>((x + row) % 4);
    EGifPutLine(gif, line, 6);
  }
  gcb.DelayTime = 5;
  gcb.DisposalMode = DISPOSE_BACKGROUND;
  gcb.TransparentColor = 3;
  n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  EGifPutImageDesc(gif, 3, 1, 2, 2, false, nullptr);
  // Index 3 lets frame 0 show through at (4, 1), where its index is (4 + 1) % 4 = 1, red.
  GifPixelType patch[4] = {1, 3, 2, 1};
  EGifPutLine(gif, patch, 2);
  EGifPutLine(gif, patch + 2, 2);
  EGifCloseFile(gif, &error);
  // The screen descriptor took a copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

// A BMP file of `bits` per pixel from a palette-index function; truecolour
// depths store the palette colour of the index.
struct BmpSpec {
  int width = 5, height = 3;
  int bits = 24;
  bool top_down = false;
  // 12 selects the old core header with 16-bit sizes and 3-byte palette entries.
  uint32_t header_size = 40;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  // Written only with compression 3. Pixels at 16 bits are then packed 5-6-5 whatever stands here,
  // so the masks should say the same.
  uint32_t masks[3] = {0, 0, 0};
};

inline const uint8_t* SpecColour(int index) {  // blue, green, red; components 0 or 255
  static const uint8_t kColours[8][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0},
                                         {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
  return kColours[index & 7];
}

// Uses indices 0 to 7, or 0 and 1 at one bit, where 2 * y drops out and all rows are alike. A
// palette shortened by colours_used needs 8 entries to cover every pixel.
inline int SpecIndex(const BmpSpec& s, int x, int y) { return (x + 2 * y) % (s.bits == 1 ? 2 : 8); }

inline std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
  const bool core = s.header_size == 12;
  const int entries = s.bits <= 8 ? (s.colours_used ? static_cast<int>(s.colours_used) : 1 << s.bits) : 0;
  const int entry = core ? 3 : 4;
  const uint32_t masks_bytes = s.compression == 3 ? 12 : 0;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take (120 + 31) / 32 * 4 =
  // 16.
  const uint32_t row = static_cast<uint32_t>((s.bits * s.width + 31) / 32 * 4);
  const uint32_t offset = 14 + s.header_size + masks_bytes + static_cast<uint32_t>(entries * entry);
  // Zero filling matters: padding, unset header fields and the fourth palette byte rely on it, and
  // packed pixels are OR-ed in.
  std::vector<uint8_t> f(offset + row * s.height, 0);
  uint8_t* p = f.data();
  plat::StoreLe16(p, 0x4D42);
  plat::StoreLe32(p + 2, static_cast<uint32_t>(f.size()));
  plat::StoreLe32(p + 10, offset);
  plat::StoreLe32(p + 14, s.header_size);
  if (core) {
    plat::StoreLe16(p + 18, static_cast<uint16_t>(s.width));
    plat::StoreLe16(p + 20, static_cast<uint16_t>(s.height));
    plat::StoreLe16(p + 22, 1);
    plat::StoreLe16(p + 24, static_cast<uint16_t>(s.bits));
  } else {
    plat::StoreLe32(p + 18, static_cast<uint32_t>(s.width));
    // A negative height marks rows stored top first. The core header has no sign for this, so
    // top_down belongs with the longer headers.
    plat::StoreLe32(p + 22, static_cast<uint32_t>(s.top_down ? -s.height : s.height));
    plat::StoreLe16(p + 26, 1);
    plat::StoreLe16(p + 28, static_cast<uint16_t>(s.bits));
    plat::StoreLe32(p + 30, s.compression);
    plat::StoreLe32(p + 46, s.colours_used);
    for (int i = 0; i < 3 && masks_bytes; ++i) plat::StoreLe32(p + 54 + 4 * i, s.masks[i]);
  }
  uint8_t* palette = p + 14 + s.header_size + masks_bytes;
  for (int i = 0; i < entries; ++i) std::memcpy(palette + i * entry, SpecColour(i), 3);
  for (int r = 0; r < s.height; ++r) {
    // y is the row as seen, so both storage orders hold the same picture.
    const int y = s.top_down ? r : s.height - 1 - r;
    uint8_t* d = p + offset + r * row;
    for (int x = 0; x < s.width; ++x) {
      const int index = SpecIndex(s, x, y);
      const uint8_t* c = SpecColour(index);
      switch (s.bits) {
        case 1: case 4: case 8: {
          const int per = 8 / s.bits;
          // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x = 1 by 0.
          d[x / per] |= static_cast<uint8_t>(index << (8 - s.bits * (x % per + 1)));
          break;
        }
        case 16: {
          uint16_t v;
          if (s.compression == 3)  // 5-6-5
            v = static_cast<uint16_t>((c[2] >> 3) << 11 | (c[1] >> 2) << 5 | c[0] >> 3);
          else
            v = static_cast<uint16_t>((c[2] >> 3) << 10 | (c[1] >> 3) << 5 | c[0] >> 3);
          plat::StoreLe16(d + 2 * x, v);
          break;
        }
        case 24: std::memcpy(d + 3 * x, c, 3); break;
        case 32: d[4 * x] = c[0]; d[4 * x + 1] = c[1]; d[4 * x + 2] = c[2]; break;
      }
    }
  }
  return f;
}

}  // namespace vidcraft::image::fixtures
