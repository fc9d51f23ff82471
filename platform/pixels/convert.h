#pragma once
// Colour conversions: planar 4:2:0 YUV to BGRA and back (BT.601 and BT.709,
// limited or full range), premultiplying alpha and back, and RGB ↔ HLS. The scalar kernels compute
// the exact formula rounded; the vector path is libyuv's (except BT.709
// limited range, where libyuv's coefficients fall short, see the .cpp).

#include <cstdint>

#include "platform/pixels/pixel_view.h"

namespace vidcraft::pixels {

enum class YuvMatrix : uint8_t { Bt601, Bt709 };
enum class YuvRange : uint8_t { Limited, Full };

struct Yuv420 {
  const uint8_t* y = nullptr;
  const uint8_t* u = nullptr;
  const uint8_t* v = nullptr;
  int y_stride = 0, u_stride = 0, v_stride = 0;
  int width = 0, height = 0;
};

Status Yuv420ToBgra(const Yuv420& source, const View& target, YuvMatrix matrix, YuvRange range,
                    KernelPath path = KernelPath::Auto);

// The other way: BGRA (alpha ignored) to planar 4:2:0. Luma per pixel; each
// chroma sample from the mean colour of its 2 × 2 block (fewer pixels at an
// odd edge). The scalar kernel computes the exact formula rounded; BT.601
// has libyuv's kernels as the vector path (within 2 of the reference, its
// coefficients being 7- and 8-bit), BT.709 runs the reference.
struct Yuv420Target {
  uint8_t* y = nullptr;
  uint8_t* u = nullptr;
  uint8_t* v = nullptr;
  int y_stride = 0, u_stride = 0, v_stride = 0;
};
Status BgraToYuv420(const ConstView& source, const Yuv420Target& target, YuvMatrix matrix, YuvRange range,
                    KernelPath path = KernelPath::Auto);

// 4-channel views only: colour × alpha / 255, and back (colour 0 where alpha
// is 0). Premultiplying runs libyuv's kernel, the way back our own vector one.
Status Premultiply(const View& pixels, KernelPath path = KernelPath::Auto);
Status Unpremultiply(const View& pixels, KernelPath path = KernelPath::Auto);

// HLS as the imaging library's 8-bit conversion holds it: the standard
// hexcone model with hue in 2-degree steps 0..179 (180 wraps to 0), lightness
// (max + min) / 2 and saturation scaled to 0..255, each rounded to nearest.
// RGB pixels are B, G, R (the DIB order); HLS pixels are H, L, S in channels
// 0, 1, 2. A fourth channel is copied. 3- or 4-channel views of one size;
// source and target may be the same region.
Status RgbToHls(const ConstView& source, const View& target);
Status HlsToRgb(const ConstView& source, const View& target);

}  // namespace vidcraft::pixels
