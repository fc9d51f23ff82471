/*
 * Turns picture files into pictures and back by handing the bytes to one codec per format. Reading
 * takes the whole file into memory, picks the decoder from the content and passes the load options
 * on. Saving encodes into memory first and only then opens the target, so a picture that cannot be
 * encoded does not truncate an existing file.
 */
#include "platform/image/picture_file.h"

#include <cstdio>

#include "platform/image/bmp.h"
#include "platform/image/gif.h"
#include "platform/image/png.h"
#include "platform/image/tiff.h"

namespace vidcraft::image {

Status DecodePicture(std::span<const uint8_t> bytes, const LoadOptions& options, Picture& out) {
  switch (DetectFormat(bytes)) {
    // The second member, later_headers, lets in the longer headers that are answered with
    // BadHeaderSize when it is false.
    case Format::Bmp: return DecodeBmp(bytes, BmpOptions{options, true}, out);
    case Format::Jpeg: return DecodeJpeg(bytes, options, out);
    case Format::Png: return DecodePng(bytes, options, out);
    case Format::Tiff: return DecodeTiff(bytes, options, out);
    case Format::Gif: return DecodeGifPicture(bytes, options, out);
    case Format::None: break;
  }
  return Status::Unsupported;
}

Status LoadPictureFile(const std::string& path, const LoadOptions& options, Picture& out) {
  bool ok = false;
  const std::vector<uint8_t> bytes = ReadWholeFile(path, &ok);
  if (!ok) return Status::CannotOpen;
  return DecodePicture(bytes, options, out);
}

Status WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Status::WriteFailed;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only when they are flushed.
  return std::fclose(f) == 0 && written ? Status::Ok : Status::WriteFailed;
}

Status SaveBmpFile(const std::string& path, const Picture& picture) {
  const std::vector<uint8_t> bytes = EncodeBmp(picture);
  // EncodeBmp gives no status; an empty result is its failure.
  return bytes.empty() ? Status::WriteFailed : WriteWholeFile(path, bytes);
}

Status SavePngFile(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> bytes;
  Status s = EncodePng(picture, bytes);
  return s == Status::Ok ? WriteWholeFile(path, bytes) : s;
}

Status SaveTiffFile(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> bytes;
  Status s = EncodeTiff(picture, bytes);
  return s == Status::Ok ? WriteWholeFile(path, bytes) : s;
}

Status SaveGifFile(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> bytes;
  Status s = EncodeGifPicture(picture, bytes);
  return s == Status::Ok ? WriteWholeFile(path, bytes) : s;
}

Status SaveJpegFile(const std::string& path, const Picture& picture, const JpegSaveOptions& options) {
  std::vector<uint8_t> bytes;
  Status s = EncodeJpeg(picture, options, bytes);
  return s == Status::Ok ? WriteWholeFile(path, bytes) : s;
}

}  // namespace vidcraft::image
