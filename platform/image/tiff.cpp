/*
 * Reads and writes TIFF images in memory by giving libtiff callbacks that work on a byte span or a
 * growing vector. Decoding opens the span, checks the size against the pixel limit, then takes one
 * of two paths: plain 8-bit RGB strips are copied row by row, and the rest goes through libtiff's
 * RGBA interface. The result is converted to the requested layout, turned if asked, and delivered.
 * Encoding writes LZW rows into a local vector that reaches the caller only on success. The source
 * or sink object must outlive its TIFF handle.
 */
#include "platform/image/tiff.h"

#include <cstring>
#include <mutex>
#include <vector>

#include <tiffio.h>

namespace vidcraft::image {

namespace {

struct TiffSource {
  std::span<const uint8_t> bytes;
  // May lie beyond the end after a seek. After a failure, a position at or past the end is taken
  // as a sign that the file was cut short.
  uint64_t at = 0;
};

// Gives a short count at the end of the data: with 100 bytes and the position at 90, a request for
// 20 returns 10.
tmsize_t ReadProc(thandle_t h, void* buffer, tmsize_t n) {
  auto* s = static_cast<TiffSource*>(h);
  if (n < 0 || s->at > s->bytes.size()) return 0;
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(n), s->bytes.size() - s->at);
  std::memcpy(buffer, s->bytes.data() + s->at, count);
  s->at += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }
// The offset is unsigned, so a backward seek arrives as a huge number and the addition wraps round
// to the right position. The result is not clamped; ReadProc deals with positions past the end.
toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
  s->at = base + offset;
  return s->at;
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
// Zero tells libtiff that mapping is not available, so it goes through the read callback.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

void Silent(const char*, const char*, va_list) {}

// libtiff's handlers are global to the process, so they are set once even with several threads,
// and other users of the library in the process are silenced too.
void QuietLibtiff() {
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    TIFFSetErrorHandler(Silent);
    TIFFSetWarningHandler(Silent);
  });
}

// A growing file in memory for libtiff's writer, which seeks back to patch
// directory offsets.
struct Sink {
  std::vector<uint8_t>* bytes;
  uint64_t at = 0;
};

tmsize_t SinkRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* s = static_cast<Sink*>(h);
  if (n < 0 || s->at > s->bytes->size()) return 0;
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(n), s->bytes->size() - s->at);
  std::memcpy(buffer, s->bytes->data() + s->at, count);
  s->at += count;
  return static_cast<tmsize_t>(count);
}
// Grows the vector only when the write passes its end, so patching 4 bytes at offset 4 of 100
// leaves the size at 100. If a seek went past the end, resize fills the gap with zeros.
tmsize_t SinkWrite(thandle_t h, void* buffer, tmsize_t n) {
  auto* s = static_cast<Sink*>(h);
  if (n < 0) return 0;
  const uint64_t end = s->at + static_cast<uint64_t>(n);
  if (end > s->bytes->size()) s->bytes->resize(end);
  std::memcpy(s->bytes->data() + s->at, buffer, static_cast<size_t>(n));
  s->at = end;
  return n;
}
toff_t SinkSeek(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Sink*>(h);
  uint64_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes->size() : 0;
  s->at = base + offset;
  return s->at;
}
toff_t SinkSize(thandle_t h) { return static_cast<Sink*>(h)->bytes->size(); }

}  // namespace

// 8-bit RGB and RGBA in strips: read as stored, so that unassociated alpha
// is not premultiplied on the way (libtiff's RGBA interface would).
static Status ReadContiguousRgb(TIFF* tif, int channels, Picture& rgba) {
  std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize64(tif)));
  // The line length comes from the file's tags and the loop reads width * channels bytes, so a
  // shorter line must be refused first. A 10-pixel RGB row needs 30.
  if (line.size() < static_cast<size_t>(rgba.width) * channels) return Status::Corrupt;
  for (int y = 0; y < rgba.height; ++y) {
    // Returns without closing the handle; the caller does that on every outcome.
    if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) return Status::Truncated;
    uint8_t* d = rgba.Row(y);
    for (int x = 0; x < rgba.width; ++x, d += 4) {
      const uint8_t* s = line.data() + x * channels;
      d[0] = s[2]; d[1] = s[1]; d[2] = s[0];
      d[3] = channels == 4 ? s[3] : 255;
    }
  }
  return Status::Ok;
}

// Rows come out as stored; `orientation` receives the file's tag (1 when absent).
static Status DecodeTiffInto(std::span<const uint8_t> bytes, const LoadOptions& options, Picture& out,
                             int& orientation) {
  QuietLibtiff();
  if (bytes.size() < 8) return Status::Truncated;
  TiffSource source{bytes, 0};
  TIFF* tif = TIFFClientOpen("memory", "rm", &source, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                             MapProc, UnmapProc);
  if (!tif) return source.at >= bytes.size() ? Status::Truncated : Status::Corrupt;
  uint32_t w = 0, h = 0;
  uint16_t extra = 0, bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
  // Points into memory owned by the handle, so it must be read before TIFFClose.
  uint16_t* kinds = nullptr;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
  // The defaulted getters fill in the standard's value when a tag is absent, while plain
  // TIFFGetField leaves the variable as initialised.
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  uint16_t stored_orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &stored_orientation);
  orientation = stored_orientation;
  Picture rgba;
  // The pixel limit applies before any image data is decoded, so an oversized header costs no
  // decoding.
  Status s = AllocatePicture(rgba, w, h, Layout::Bgra32, options.max_pixels);
  if (s != Status::Ok) {
    TIFFClose(tif);
    return s;
  }
  rgba.has_alpha = extra > 0;
  const bool associated = extra > 0 && kinds && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
  // Only this form can be read as interleaved rows; tiles, separate planes, palettes and other
  // depths need libtiff's conversion.
  if (photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4) &&
      planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tif)) {
    s = ReadContiguousRgb(tif, samples, rgba);
    // The samples are already premultiplied in the file, so only the label changes.
    if (associated) rgba.layout = Layout::Bgra32Premul;
  } else {
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tif, message)) {
      TIFFClose(tif);
      return Status::Unsupported;
    }
    // 0xAABBGGRR words, colour premultiplied whenever there is alpha. Asking
    // for the file's own orientation keeps libtiff from flipping (it cannot
    // transpose anyway); Orient turns the rows when the caller asks for it.
    auto* raster = reinterpret_cast<uint32_t*>(rgba.pixels.data());
    // The last argument makes libtiff stop at the first error, so a damaged file fails here.
    if (TIFFReadRGBAImageOriented(tif, w, h, raster, stored_orientation, 1)) {
      for (size_t i = 0; i < rgba.pixels.size(); i += 4) std::swap(rgba.pixels[i], rgba.pixels[i + 2]);
      if (extra > 0) rgba.layout = Layout::Bgra32Premul;
    } else {
      s = source.at >= bytes.size() ? Status::Truncated : Status::Corrupt;
    }
  }
  TIFFClose(tif);
  if (s != Status::Ok) return s;
  out = ConvertLayout(rgba, options.layout);
  return out.pixels.empty() ? Status::NoMemory : Status::Ok;
}

Status DecodeTiff(std::span<const uint8_t> bytes, const LoadOptions& options, Picture& out) {
  Picture decoded;
  int orientation = 1;
  const Status s = DecodeTiffInto(bytes, options, decoded, orientation);
  if (s == Status::Ok && options.apply_orientation) decoded = Orient(decoded, orientation);
  return Deliver(s, decoded, out);
}

Status EncodeTiff(const Picture& picture, std::vector<uint8_t>& out) {
  // Cleared before any check, so every failure leaves the caller with an empty result.
  out.clear();
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return Status::Corrupt;
  const int channels = picture.BytesPerPixel();
  // The row loop reads width * channels bytes from each row, so both the stride and the whole
  // buffer must cover that.
  if (picture.stride < static_cast<size_t>(picture.width) * channels ||
      picture.pixels.size() < picture.stride * static_cast<size_t>(picture.height))
    return Status::Corrupt;
  QuietLibtiff();
  std::vector<uint8_t> bytes;
  Sink sink{&bytes, 0};
  TIFF* tif = TIFFClientOpen("memory", "w", &sink, SinkRead, SinkWrite, SinkSeek, CloseProc, SinkSize, MapProc,
                             UnmapProc);
  if (!tif) return Status::WriteFailed;
  const bool grey = picture.layout == Layout::Grey8;
  const bool alpha = channels == 4;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(picture.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(picture.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Must come after the size, sample and depth tags, because libtiff derives the default strip
  // height from the length of a row.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  if (alpha) {
    // Records whether colour is premultiplied, so that decoding the file picks the matching layout
    // again.
    uint16_t kind = picture.layout == Layout::Bgra32Premul ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  std::vector<uint8_t> line(static_cast<size_t>(picture.width) * channels);
  bool ok = true;
  for (int y = 0; y < picture.height && ok; ++y) {
    const uint8_t* s = picture.Row(y);
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = s + x * channels;
      uint8_t* d = line.data() + x * channels;
      if (grey) {
        d[0] = p[0];
        continue;
      }
      d[0] = p[2]; d[1] = p[1]; d[2] = p[0];
      if (alpha) d[3] = p[3];
    }
    ok = TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  // The call stands left of && so that it runs even when a row has failed.
  ok = TIFFWriteDirectory(tif) && ok;
  // Closing can still write through the sink, so the vector is moved out only afterwards.
  TIFFClose(tif);
  if (!ok) return Status::WriteFailed;
  out = std::move(bytes);
  return Status::Ok;
}

}  // namespace vidcraft::image
