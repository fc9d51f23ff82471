#pragma once
// JPEG pictures through libjpeg-turbo: decoding straight into the picture
// layouts (blue-green-red order, bottom-up padded rows), and encoding with a
// quality and a chroma sampling.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::image {

struct JpegInfo {
  int width = 0;
  int height = 0;
  int components = 0;
  bool ycbcr = false;
  int luma_h = 0, luma_v = 0;  // luma sampling factors (2 × 2 is 4:2:0, 2 × 1 is 4:2:2)
  int max_h = 0, max_v = 0;    // the largest sampling factors of any component (the MCU is 8 × those)
  bool arithmetic = false;     // arithmetic rather than Huffman coding
};

// Reads the frame header only.
Status ReadJpegInfo(std::span<const uint8_t> jpeg, JpegInfo& info);

// Decodes a whole JPEG picture. Data that ends early is Status::Truncated
// (no partly decoded picture is returned) unless options.fill_truncated. With options.apply_orientation the
// Exif orientation turns the result.
Status DecodeJpeg(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out);

// Where DecodeJpegIntoRows writes: called once with the picture's size, it
// gives the bottom row of a bottom-up BGR24 buffer and sets the stride
// (bytes from a row to the one above, at least 3 × width); null refuses.
using BgrRowsTarget = std::function<uint8_t*(int width, int height, size_t& stride)>;
// Decodes straight into the caller's rows (options.layout must be Bgr24;
// orientation is not applied), saving a picture of its own and a copy.
// Row padding is not written. On failure the rows may be partly written.
Status DecodeJpegIntoRows(std::span<const uint8_t> jpeg, const LoadOptions& options, const BgrRowsTarget& target);

// Decodes the thumbnail embedded in the Exif block, when there is one.
Status DecodeJpegThumbnail(std::span<const uint8_t> jpeg, const LoadOptions& options, Picture& out);

enum class ChromaSampling : uint8_t { S420, S422, S444 };

struct JpegSaveOptions {
  int quality = 75;                        // 1 to 100; 0 or less: 75
  ChromaSampling sampling = ChromaSampling::S420;
  bool force_baseline = true;              // 8-bit quantisation tables
};

Status EncodeJpeg(const Picture& picture, const JpegSaveOptions& options, std::vector<uint8_t>& out);

// Planar 4:2:0 (Y, then Cb, then Cr planes, top row first, rows unpadded;
// chroma planes of (width + 1) / 2 × (height + 1) / 2), as a JPEG holds it.
struct JpegYuv420 {
  int width = 0, height = 0;
  std::vector<uint8_t> y, cb, cr;
};

// Decodes without colour conversion; only three-component YCbCr pictures with
// 2 × 2 luma and 1 × 1 chroma sampling qualify, others are Status::Unsupported.
Status DecodeJpegYuv420(std::span<const uint8_t> jpeg, const LoadOptions& options, JpegYuv420& out);

// Encodes the planes as they are (2 × 2 luma sampling), baseline tables forced.
Status EncodeJpegYuv420(const JpegYuv420& planes, int quality, std::vector<uint8_t>& out);

}  // namespace vidcraft::image
