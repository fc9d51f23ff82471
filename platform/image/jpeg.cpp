/*
 * Turns JPEG data into picture rows or raw 4:2:0 planes and back through libjpeg-turbo.
 * Interleaved decoding runs in DecodeInto, which the info, picture, caller's-rows and thumbnail
 * entry points call with different arguments, while both encoders hand Compress one callback for
 * the codec's settings and one for the samples. Raw plane decoding checks the header through
 * ReadJpegInfo and then runs a codec of its own. A codec run keeps its error manager on the stack
 * beside it, and a fatal library error jumps back to that run's setjmp, which destroys the codec
 * and returns a Status.
 */
#include "platform/image/jpeg.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/exif.h"
#include "platform/image/jpeg_error_exit.h"

namespace vidcraft::image {

namespace {

using ErrorManager = JpegErrorExit;

void InstallErrors(ErrorManager& err, jpeg_common_struct* cinfo) { InstallJpegErrorExit(err, cinfo); }

// Straight and premultiplied alpha share one output format because the library fills the alpha
// byte with 255, and at full opacity the two layouts hold the same values.
J_COLOR_SPACE SpaceFor(Layout layout) {
  switch (layout) {
    case Layout::Bgr24: return JCS_EXT_BGR;
    case Layout::Grey8: return JCS_GRAYSCALE;
    case Layout::Bgra32:
    case Layout::Bgra32Premul: return JCS_EXT_BGRA;
  }
  return JCS_EXT_BGR;
}

// Runs one compression into memory: `setup` describes the input after the
// defaults are set, `write` hands over the rows. Library errors jump back here.
Status Compress(int width, int height, int components, J_COLOR_SPACE space, int quality, bool baseline,
                const std::function<void(jpeg_compress_struct&)>& setup,
                const std::function<void(jpeg_compress_struct&)>& write, std::vector<uint8_t>& out) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  InstallErrors(err, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return Status::WriteFailed;
  }
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults are derived from in_color_space, so the input description has to be in place
  // before this call.
  jpeg_set_defaults(&cinfo);
  // A quality of 0 or less means 75 and anything above 100 is cut to 100, so 250 encodes like 100.
  jpeg_set_quality(&cinfo, quality > 0 ? std::min(quality, 100) : 75, baseline ? TRUE : FALSE);
  // The callback has to sit between the defaults, which would overwrite its sampling factors and
  // raw-data flag, and the start call, which builds the pipeline from them.
  setup(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // `write` must deliver the full image height; jpeg_finish_compress raises a fatal error when
  // rows are missing, which ends as WriteFailed.
  write(cinfo);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The memory destination publishes its final buffer and size during jpeg_finish_compress, so
  // neither may be used earlier.
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return Status::Ok;
}

// Sets the luma factors against 1 × 1 chroma: 2, 2 halves chroma both ways, 2, 1 halves it across,
// 1, 1 keeps it whole. It assumes three components, which is why EncodeJpeg skips it for grey.
void SetSampling(jpeg_compress_struct& cinfo, int h, int v) {
  cinfo.comp_info[0].h_samp_factor = h;
  cinfo.comp_info[0].v_samp_factor = v;
  for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
}

// A row of CMYK samples as libjpeg-turbo's tools turn them into RGB: the
// samples are stored inverted (as Adobe's programs write them), so each
// colour is its sample times the black sample, rounded.
void InkRowToLayout(const JSAMPLE* ink, JDIMENSION width, Layout layout, uint8_t* out) {
  const int step = layout == Layout::Bgr24 ? 3 : layout == Layout::Grey8 ? 1 : 4;
  for (JDIMENSION x = 0; x < width; ++x, ink += 4, out += step) {
    const unsigned k = ink[3];
    // Adding 255 before dividing by 510 rounds sample × black / 255 to the nearest integer. A
    // sample of 200 with black 128 gives (51200 + 255) / 510 = 100, and black 255 leaves 200
    // unchanged. The third ink sample becomes blue and the first red.
    const uint8_t bgra[4] = {static_cast<uint8_t>((2 * ink[2] * k + 255) / 510),
                             static_cast<uint8_t>((2 * ink[1] * k + 255) / 510),
                             static_cast<uint8_t>((2 * ink[0] * k + 255) / 510), 255};
    StoreBgra(layout, bgra, out);
  }
}

// The decoder keeps no pointer into a C++ object with a destructor across the
// jump; everything it owns is released by jpeg_destroy_decompress.
Status DecodeInto(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out, JpegInfo* header_only,
                  const BgrRowsTarget* target = nullptr) {
  // The size limit matters where unsigned long has 32 bits: the cast for jpeg_mem_src would
  // otherwise cut the length down.
  if (jpeg.empty() || jpeg.size() > ULONG_MAX) return Status::Truncated;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  InstallErrors(err, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  jpeg_create_decompress(&cinfo);
  Status status = Status::Ok;
  // Fatal errors raised below land here. The picture is emptied so that no partial rows get out,
  // and ran_out tells input that stopped early from input that is malformed.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    out.pixels.clear();
    return err.ran_out ? Status::Truncated : Status::Corrupt;
  }
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return Status::Truncated;
  }
  // The memory source answers the end of its data with a made-up end marker and a warning, so the
  // header call can succeed on cut data. fill_truncated is not consulted here; it covers missing
  // rows, not a missing header.
  if (err.ran_out) {
    jpeg_destroy_decompress(&cinfo);
    return Status::Truncated;
  }
  if (header_only) {
    header_only->width = static_cast<int>(cinfo.image_width);
    header_only->height = static_cast<int>(cinfo.image_height);
    header_only->components = cinfo.num_components;
    header_only->ycbcr = cinfo.jpeg_color_space == JCS_YCbCr;
    header_only->luma_h = cinfo.comp_info[0].h_samp_factor;
    header_only->luma_v = cinfo.comp_info[0].v_samp_factor;
    header_only->max_h = cinfo.max_h_samp_factor;
    header_only->max_v = cinfo.max_v_samp_factor;
    header_only->arithmetic = cinfo.arith_code;
    jpeg_destroy_decompress(&cinfo);
    return Status::Ok;
  }
  // The caller's rows, or a picture of our own.
  uint8_t* rows = nullptr;
  size_t stride = 0;
  if (target != nullptr) {
    const uint64_t count = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height;
    // The size is judged before the target is called, so a refused picture does not make the
    // caller allocate anything. Other layouts are refused because the rows are written with three
    // bytes per pixel.
    status = options.layout != Layout::Bgr24 ? Status::Unsupported
             : count > options.max_pixels    ? Status::TooLarge
                                             : Status::Ok;
    if (status == Status::Ok) {
      rows = (*target)(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), stride);
      // A null pointer or a stride shorter than a row counts as a refusal: a picture 5 pixels wide
      // needs at least 15 bytes per row.
      if (rows == nullptr || stride < static_cast<size_t>(cinfo.image_width) * 3) status = Status::NoMemory;
    }
  } else {
    status = AllocatePicture(out, cinfo.image_width, cinfo.image_height, options.layout, options.max_pixels);
  }
  if (status != Status::Ok) {
    jpeg_destroy_decompress(&cinfo);
    return status;
  }
  // jpeg_read_header sets a default output format and jpeg_start_decompress acts on it, so the
  // choice has to be made between the two.
  cinfo.out_color_space = SpaceFor(options.layout);
  // Gives up some accuracy for speed: a coarser inverse transform, and chroma samples repeated
  // instead of interpolated.
  if (options.quick) {
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
  }
  // CMYK (and YCCK, which the library turns into CMYK) is read as ink and
  // shown as libjpeg-turbo's own tools show it. The ink row belongs to the
  // decoder, so a failure's jump leaves nothing behind.
  const bool ink = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  if (ink) cinfo.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&cinfo);
  // output_width is settled by jpeg_start_decompress, so the row can't be allocated sooner. Four
  // bytes per pixel hold the four inks.
  JSAMPARRAY inkRow = ink ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                       cinfo.output_width * 4, 1)
                          : nullptr;
  const Layout layout = rows != nullptr ? Layout::Bgr24 : options.layout;
  while (cinfo.output_scanline < cinfo.output_height) {
    // `rows` is the bottom row of the caller's buffer while scanlines arrive from the top: with a
    // height of 4, scanline 0 goes to rows + 3 * stride and scanline 3 to rows itself.
    JSAMPROW row = rows != nullptr ? rows + (cinfo.output_height - 1 - cinfo.output_scanline) * stride
                                   : out.Row(static_cast<int>(cinfo.output_scanline));
    if (ink) {
      jpeg_read_scanlines(&cinfo, inkRow, 1);
      InkRowToLayout(inkRow[0], cinfo.output_width, layout, row);
    } else {
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // With fill_truncated the loop carries on, since the library keeps producing filler rows after
    // the data has ended, and so the full height gets written.
    if (err.ran_out && !options.fill_truncated) break;
  }
  // Leaving the loop early rules out jpeg_finish_decompress, which treats unread rows as a fatal
  // error; destroying the codec is enough. The value is taken before finishing, so an end of data
  // first met while looking for the end marker does not spoil a complete picture.
  const bool ran_out = err.ran_out && !options.fill_truncated;
  if (!ran_out) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (ran_out) {
    out.pixels.clear();
    return Status::Truncated;
  }
  return Status::Ok;
}

}  // namespace

// The header-only path returns before a picture is allocated, so the default options have no
// effect. `info` is left as it was on failure.
Status ReadJpegInfo(std::span<const uint8_t> jpeg, JpegInfo& info) {
  Picture unused;
  return DecodeInto(jpeg, LoadOptions{}, unused, &info);
}

Status DecodeJpeg(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out) {
  Picture decoded;
  Status s = DecodeInto(jpeg, options, decoded, nullptr);
  if (s == Status::Ok && options.apply_orientation) {
    const int orientation = ReadExif(jpeg).orientation;
    // Orientation 1 is the stored position and needs no work; values outside 1 to 8 are ignored.
    if (orientation >= 2 && orientation <= 8) decoded = Orient(decoded, orientation);
  }
  return Deliver(s, decoded, out);
}

// The spare picture is there for the failure path, which clears it; the pixels go through
// `target`.
Status DecodeJpegIntoRows(std::span<const uint8_t> jpeg, const LoadOptions& options, const BgrRowsTarget& target) {
  Picture unused;
  return DecodeInto(jpeg, options, unused, nullptr, &target);
}

Status DecodeJpegThumbnail(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out) {
  const ExifInfo exif = ReadExif(jpeg);
  // A length of zero is how ReadExif's result shows that there is no thumbnail.
  if (!exif.thumbnail_length) return Status::Unsupported;
  LoadOptions plain = options;
  plain.apply_orientation = false;
  Picture decoded;
  // The embedded thumbnail is a JPEG stream of its own, so the cut-out bytes go through the same
  // decoder, under the same pixel limit, as a full picture.
  const Status s = DecodeInto(jpeg.subspan(static_cast<size_t>(exif.thumbnail_offset),
                                           static_cast<size_t>(exif.thumbnail_length)),
                              plain, decoded, nullptr);
  return Deliver(s, decoded, out);
}

Status EncodeJpeg(const Picture& picture, const JpegSaveOptions& options, std::vector<uint8_t>& out) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return Status::Corrupt;
  // Premultiplied colour is written as it would be shown over black.
  const bool grey = picture.layout == Layout::Grey8;
  // The BGRX format makes the library skip the fourth byte, so alpha is dropped and colours are
  // encoded as they are stored.
  const J_COLOR_SPACE space = grey ? JCS_GRAYSCALE : picture.layout == Layout::Bgr24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  return Compress(
      picture.width, picture.height, picture.BytesPerPixel(), space, options.quality, options.force_baseline,
      [&](jpeg_compress_struct& cinfo) {
        // Grey has no chroma to sample. For the others S420 becomes 2 × 2, S422 2 × 1 and S444 1 ×
        // 1.
        if (!grey)
          SetSampling(cinfo, options.sampling == ChromaSampling::S444 ? 1 : 2,
                      options.sampling == ChromaSampling::S420 ? 2 : 1);
      },
      [&](jpeg_compress_struct& cinfo) {
        while (cinfo.next_scanline < cinfo.image_height) {
          // The library takes non-const row pointers but only reads them while compressing, so the
          // cast does not lead to a write into the picture.
          JSAMPROW row = const_cast<JSAMPROW>(picture.Row(static_cast<int>(cinfo.next_scanline)));
          jpeg_write_scanlines(&cinfo, &row, 1);
        }
      },
      out);
}

namespace {

// Row pointers for one band of raw data: `rows` rows of `width` bytes each.
struct Band {
  // `rows` points into `bytes`. The samples may not be resized without rebuilding the pointers
  // through Make, and a copied Band would still point at the samples of its source.
  std::vector<uint8_t> bytes;
  std::vector<JSAMPROW> rows;
  size_t width = 0;
  void Make(size_t w, int count) {
    width = w;
    bytes.assign(w * static_cast<size_t>(count), 0);
    rows.resize(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) rows[r] = bytes.data() + w * static_cast<size_t>(r);
  }
};

}  // namespace

Status DecodeJpegYuv420(std::span<const uint8_t> jpeg, const LoadOptions& options, JpegYuv420& out) {
  JpegInfo info;
  Status s = ReadJpegInfo(jpeg, info);
  if (s != Status::Ok) return s;
  if (!info.ycbcr || info.components != 3 || info.luma_h != 2 || info.luma_v != 2) return Status::Unsupported;
  // The product needs 64 bits: 65500 × 65500 is 4,290,250,000, beyond a 32-bit int.
  if (static_cast<uint64_t>(info.width) * static_cast<uint64_t>(info.height) > options.max_pixels)
    return Status::TooLarge;
  JpegYuv420 planes;
  planes.width = info.width;
  planes.height = info.height;
  // Odd sizes round up, so a picture 5 pixels wide has 3 chroma columns.
  const size_t cw = static_cast<size_t>(info.width + 1) / 2, ch = static_cast<size_t>(info.height + 1) / 2;
  // Band buffers live outside the jump's reach (allocated before setjmp).
  Band bands[3];
  try {
    planes.y.assign(static_cast<size_t>(info.width) * static_cast<size_t>(info.height), 0);
    planes.cb.assign(cw * ch, 0);
    planes.cr.assign(cw * ch, 0);
    // Raw output comes in whole blocks, so band rows are padded to 16 luma samples: a width of 100
    // gives 112 luma and 56 chroma bytes. The planes have unpadded rows, hence the detour through
    // bands.
    const size_t luma_blocks = (static_cast<size_t>(info.width) + 15) / 16 * 16;
    bands[0].Make(luma_blocks, 16);
    bands[1].Make(luma_blocks / 2, 8);
    bands[2].Make(luma_blocks / 2, 8);
  } catch (const std::bad_alloc&) {
    return Status::NoMemory;
  }
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  InstallErrors(err, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return err.ran_out ? Status::Truncated : Status::Corrupt;
  }
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // The header was checked above; the same bytes give the same answer.
  cinfo.raw_data_out = TRUE;
  // raw_data_out has to be set by now, because this call builds the pipeline and leaves out
  // upsampling and colour conversion on its account.
  jpeg_start_decompress(&cinfo);
  JSAMPARRAY arrays[3] = {bands[0].rows.data(), bands[1].rows.data(), bands[2].rows.data()};
  for (int top = 0; top < info.height && !err.ran_out; top += 16) {
    // A raw read handles one row of 16 × 16 units and reports 16 lines even when the picture ends
    // inside it.
    if (jpeg_read_raw_data(&cinfo, arrays, 16) != 16) break;
    // The surplus lines of the last band are dropped: at height 20 the second band supplies luma
    // rows 16 to 19 and chroma rows 8 and 9.
    for (int r = 0; r < 16 && top + r < info.height; ++r)
      std::memcpy(planes.y.data() + static_cast<size_t>(top + r) * info.width, bands[0].rows[r], static_cast<size_t>(info.width));
    for (int r = 0; r < 8 && static_cast<size_t>(top / 2 + r) < ch; ++r) {
      std::memcpy(planes.cb.data() + (top / 2 + r) * cw, bands[1].rows[r], cw);
      std::memcpy(planes.cr.data() + (top / 2 + r) * cw, bands[2].rows[r], cw);
    }
  }
  // output_scanline moves in steps of 16 and can pass the height (32 for a height of 20), so the
  // test is not for equality.
  const bool complete = cinfo.output_scanline >= cinfo.output_height && !err.ran_out;
  if (complete) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // ran_out is tested again because finishing looks for the end marker. Unlike DecodeInto, this
  // function reports a missing marker as Truncated, and it does not consult fill_truncated. `out`
  // is replaced only after this point.
  if (!complete || err.ran_out) return Status::Truncated;
  out = std::move(planes);
  return Status::Ok;
}

Status EncodeJpegYuv420(const JpegYuv420& p, int quality, std::vector<uint8_t>& out) {
  const size_t cw = static_cast<size_t>(p.width + 1) / 2, ch = static_cast<size_t>(p.height + 1) / 2;
  // Planes larger than needed are accepted and their excess ignored; short ones would be read past
  // their end.
  if (p.width <= 0 || p.height <= 0 || p.y.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) ||
      p.cb.size() < cw * ch || p.cr.size() < cw * ch)
    return Status::Corrupt;
  const size_t luma_blocks = (static_cast<size_t>(p.width) + 15) / 16 * 16;
  Band bands[3];
  bands[0].Make(luma_blocks, 16);
  bands[1].Make(luma_blocks / 2, 8);
  bands[2].Make(luma_blocks / 2, 8);
  // Rows and columns beyond the picture repeat its last ones.
  auto fill = [](Band& band, const uint8_t* plane, size_t w, size_t h, size_t top, int count) {
    for (int r = 0; r < count; ++r) {
      // With 10 chroma rows and top 8, r = 0 and 1 take rows 8 and 9, and the remaining six repeat
      // row 9.
      const uint8_t* src = plane + std::min(top + static_cast<size_t>(r), h - 1) * w;
      uint8_t* dst = band.rows[static_cast<size_t>(r)];
      std::memcpy(dst, src, w);
      // Repeating the edge sample keeps a hard step out of the border blocks, where it would ring
      // into visible pixels. A width of 100 in a 112-byte row repeats column 99 twelve times.
      std::memset(dst + w, src[w - 1], band.width - w);
    }
  };
  return Compress(
      p.width, p.height, 3, JCS_YCbCr, quality, true,
      [](jpeg_compress_struct& cinfo) {
        // The planes already have the JPEG's colour space and sampling, so raw input bypasses
        // conversion and downsampling.
        cinfo.raw_data_in = TRUE;
        SetSampling(cinfo, 2, 2);
      },
      [&](jpeg_compress_struct& cinfo) {
        JSAMPARRAY arrays[3] = {bands[0].rows.data(), bands[1].rows.data(), bands[2].rows.data()};
        // One pass feeds 16 luma and 8 chroma lines, the unit jpeg_write_raw_data demands for 2 ×
        // 2 sampling, which is why chroma starts at top / 2.
        for (size_t top = 0; top < static_cast<size_t>(p.height); top += 16) {
          fill(bands[0], p.y.data(), static_cast<size_t>(p.width), static_cast<size_t>(p.height), top, 16);
          fill(bands[1], p.cb.data(), cw, ch, top / 2, 8);
          fill(bands[2], p.cr.data(), cw, ch, top / 2, 8);
          jpeg_write_raw_data(&cinfo, arrays, 16);
        }
      },
      out);
}

}  // namespace vidcraft::image
