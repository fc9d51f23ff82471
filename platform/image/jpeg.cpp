#include "platform/image/jpeg.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/exif.h"

namespace vidcraft::image {

namespace {

// The library reports fatal errors by calling error_exit; it must not return,
// so it jumps back to the call that set up the decoder.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool ran_out = false;
};

void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0) {
    ++err->base.num_warnings;
    if (err->base.msg_code == JWRN_JPEG_EOF) err->ran_out = true;
  }
}

void OutputMessage(j_common_ptr) {}

void InstallErrors(ErrorManager& err, jpeg_common_struct* cinfo) {
  cinfo->err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.emit_message = EmitMessage;
  err.base.output_message = OutputMessage;
}

J_COLOR_SPACE SpaceFor(Layout layout) {
  switch (layout) {
    case Layout::Bgr24: return JCS_EXT_BGR;
    case Layout::Grey8: return JCS_GRAYSCALE;
    case Layout::Bgra32:
    case Layout::Bgra32Premul: return JCS_EXT_BGRA;
  }
  return JCS_EXT_BGR;
}

// The decoder keeps no pointer into a C++ object with a destructor across the
// jump; everything it owns is released by jpeg_destroy_decompress.
Status DecodeInto(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out, JpegInfo* header_only) {
  if (jpeg.empty() || jpeg.size() > ULONG_MAX) return Status::Truncated;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  InstallErrors(err, reinterpret_cast<jpeg_common_struct*>(&cinfo));
  jpeg_create_decompress(&cinfo);
  Status status = Status::Ok;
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
    jpeg_destroy_decompress(&cinfo);
    return Status::Ok;
  }
  status = AllocatePicture(out, cinfo.image_width, cinfo.image_height, options.layout, options.max_pixels);
  if (status != Status::Ok) {
    jpeg_destroy_decompress(&cinfo);
    return status;
  }
  cinfo.out_color_space = SpaceFor(options.layout);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&cinfo);
    return Status::Unsupported;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.Row(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (err.ran_out) break;
  }
  const bool ran_out = err.ran_out;
  if (!ran_out) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (ran_out || err.ran_out) {
    out.pixels.clear();
    return Status::Truncated;
  }
  return Status::Ok;
}

}  // namespace

Status ReadJpegInfo(std::span<const uint8_t> jpeg, JpegInfo& info) {
  Picture unused;
  return DecodeInto(jpeg, LoadOptions{}, unused, &info);
}

Status DecodeJpeg(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out) {
  Picture decoded;
  Status s = DecodeInto(jpeg, options, decoded, nullptr);
  if (s == Status::Ok && options.apply_orientation) {
    const int orientation = ReadExif(jpeg).orientation;
    if (orientation >= 2 && orientation <= 8) decoded = Orient(decoded, orientation);
  }
  return Deliver(s, decoded, out);
}

Status DecodeJpegThumbnail(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out) {
  const ExifInfo exif = ReadExif(jpeg);
  if (!exif.thumbnail_length) return Status::Unsupported;
  LoadOptions plain = options;
  plain.apply_orientation = false;
  Picture decoded;
  const Status s = DecodeInto(jpeg.subspan(static_cast<size_t>(exif.thumbnail_offset),
                                           static_cast<size_t>(exif.thumbnail_length)),
                              plain, decoded, nullptr);
  return Deliver(s, decoded, out);
}

Status EncodeJpeg(const Picture& picture, const JpegSaveOptions& options, std::vector<uint8_t>& out) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return Status::Corrupt;
  // Premultiplied colour is written as it would be shown over black.
  const bool grey = picture.layout == Layout::Grey8;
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
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = picture.BytesPerPixel();
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : picture.layout == Layout::Bgr24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  const int quality = options.quality > 0 ? std::min(options.quality, 100) : 75;
  jpeg_set_quality(&cinfo, quality, options.force_baseline ? TRUE : FALSE);
  if (!grey) {
    const int h = options.sampling == ChromaSampling::S444 ? 1 : 2;
    const int v = options.sampling == ChromaSampling::S420 ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = h;
    cinfo.comp_info[0].v_samp_factor = v;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return Status::Ok;
}

}  // namespace vidcraft::image
