// The hot pixel primitives on full-HD frames next to FFmpeg's swscale doing
// the same job with the same filter, and a plain copy of the output bytes.
// Bilinear 1920 x 1080 -> 1280 x 720: ours blends the 2 x 2 source pixels
// around each target centre; swscale runs SWS_FAST_BILINEAR, its two-tap
// filter in each direction (SWS_BILINEAR widens its filter to about three
// taps when shrinking by 1.5, more work than ours; the fast one places its
// horizontal taps from the left edge, so its bytes differ from ours).
// Area 1920 x 1080 -> 1280 x 720: both average the source area each target
// pixel covers (ours exactly, swscale's SWS_AREA with its integer taps).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include <libyuv/planar_functions.h>

#include "platform/pixels/convert.h"
#include "platform/pixels/filter.h"
#include "platform/pixels/resize.h"
#include "platform/pixels/warp.h"

namespace {

using namespace vidcraft::pixels;

// Times the library's scaling, colour conversion, alpha and filter kernels, with vector and scalar
// paths side by side and, where there is one, a swscale or libyuv peer. Thin BM_ functions pass a
// mode and a KernelPath to shared bodies, so both paths run the same loop on the same input.
// Inputs come from lazily built statics that are only read; output buffers are allocated before
// the loop and reused. Kernels that work in place get a new copy of their input in each iteration,
// made while the timer is paused.
constexpr int kW = 1920, kH = 1080, kOutW = 1280, kOutH = 720;

const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> frame = [] {
    std::vector<uint8_t> f(static_cast<size_t>(kW) * kH * 4);
    // 7 * 4096 is a multiple of 256, so the first term repeats exactly from one 4096-byte run to
    // the next; i / 4096 shifts each run by one. Byte 0 is 0 and byte 4096 is 1.
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return f;
  }();
  return frame;
}

void Ours(benchmark::State& state, Interpolation mode, KernelPath path) {
  std::vector<uint8_t> out(static_cast<size_t>(kOutW) * kOutH * 4);
  const ConstView source{Frame().data(), kW, kH, kW * 4, 4};
  const View target{out.data(), kOutW, kOutH, kOutW * 4, 4};
  for (auto _ : state) {
    // The source is not written, so iterations need no reset and each one does the same work.
    Resize(source, target, mode, path);
    benchmark::DoNotOptimize(out.data());
  }
  // One item is one whole picture, so the reported items per second are pictures per second, here
  // and in Swscale.
  state.SetItemsProcessed(state.iterations());
}

void Swscale(benchmark::State& state, int flags) {
  std::vector<uint8_t> out(static_cast<size_t>(kOutW) * kOutH * 4);
  // Created once before the loop, so building swscale's filter tables is not timed. Both formats
  // are BGRA, which leaves only the scaling chosen by flags.
  SwsContext* context = sws_getContext(kW, kH, AV_PIX_FMT_BGRA, kOutW, kOutH, AV_PIX_FMT_BGRA, flags,
                                       nullptr, nullptr, nullptr);
  const uint8_t* in[1] = {Frame().data()};
  const int in_stride[1] = {kW * 4};
  uint8_t* dst[1] = {out.data()};
  const int dst_stride[1] = {kOutW * 4};
  for (auto _ : state) {
    sws_scale(context, in, in_stride, 0, kH, dst, dst_stride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(context);
  state.SetItemsProcessed(state.iterations());
}

void BM_ScaleBilinear_Vector(benchmark::State& s) { Ours(s, Interpolation::Linear, KernelPath::Vector); }
void BM_ScaleBilinear_Scalar(benchmark::State& s) { Ours(s, Interpolation::Linear, KernelPath::Scalar); }
void BM_ScaleBilinear_Swscale(benchmark::State& s) { Swscale(s, SWS_FAST_BILINEAR); }
// Interpolation::Super is the area filter, hence SWS_AREA as its peer below.
void BM_ScaleArea_Vector(benchmark::State& s) { Ours(s, Interpolation::Super, KernelPath::Vector); }
void BM_ScaleArea_Scalar(benchmark::State& s) { Ours(s, Interpolation::Super, KernelPath::Scalar); }
void BM_ScaleArea_Swscale(benchmark::State& s) { Swscale(s, SWS_AREA); }
BENCHMARK(BM_ScaleBilinear_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBilinear_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleBilinear_Swscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleArea_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleArea_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleArea_Swscale)->Unit(benchmark::kMillisecond);

struct I420 {
  std::vector<uint8_t> y, u, v;
  // v takes its size from u, which works because members are initialised in declaration order and
  // u is declared before v.
  I420() : y(static_cast<size_t>(kW) * kH), u(static_cast<size_t>(kW / 2) * (kH / 2)), v(u.size()) {
    // Values stay within limited range: luma runs from 16 to 234, and in the next loop u runs from
    // 16 to 239 and v from 240 down to 17.
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(16 + i % 219);
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<uint8_t>(16 + i * 3 % 224), v[i] = static_cast<uint8_t>(240 - i % 224);
  }
};

const I420& Yuv() {
  static const I420 yuv;
  return yuv;
}

void YuvOurs(benchmark::State& state, KernelPath path) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  // The strides are in bytes: 1920 for luma and 960 for each chroma plane, which has half the
  // width and half the height.
  const Yuv420 source{Yuv().y.data(), Yuv().u.data(), Yuv().v.data(), kW, kW / 2, kW / 2, kW, kH};
  for (auto _ : state) {
    Yuv420ToBgra(source, View{out.data(), kW, kH, kW * 4, 4}, YuvMatrix::Bt601, YuvRange::Limited, path);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the BGRA output, 8,294,400 bytes per picture. The swscale and memcpy versions count the
  // same, so the rates compare directly with the copy's.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
void BM_Yuv420ToBgra_Vector(benchmark::State& s) { YuvOurs(s, KernelPath::Vector); }
void BM_Yuv420ToBgra_Scalar(benchmark::State& s) { YuvOurs(s, KernelPath::Scalar); }

void BM_Yuv420ToBgra_Swscale(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  // Source and target sizes are equal, so SWS_POINT matters only for chroma, which is repeated
  // rather than interpolated. No colour details are set, so swscale's default BT.601 limited-range
  // coefficients apply, as in YuvOurs.
  SwsContext* context = sws_getContext(kW, kH, AV_PIX_FMT_YUV420P, kW, kH, AV_PIX_FMT_BGRA, SWS_POINT,
                                       nullptr, nullptr, nullptr);
  const uint8_t* in[3] = {Yuv().y.data(), Yuv().u.data(), Yuv().v.data()};
  const int in_stride[3] = {kW, kW / 2, kW / 2};
  uint8_t* dst[1] = {out.data()};
  const int dst_stride[1] = {kW * 4};
  for (auto _ : state) {
    sws_scale(context, in, in_stride, 0, kH, dst, dst_stride);
    benchmark::DoNotOptimize(out.data());
  }
  sws_freeContext(context);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

// The floor: writing the same number of output bytes.
void BM_Yuv420ToBgra_MemcpyOfOutput(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  for (auto _ : state) {
    std::memcpy(out.data(), Frame().data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

BENCHMARK(BM_Yuv420ToBgra_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yuv420ToBgra_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yuv420ToBgra_Swscale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yuv420ToBgra_MemcpyOfOutput)->Unit(benchmark::kMillisecond);

// BGRA 1080p to 4:2:0 (BT.601 limited range), as a video writer feeds its encoder.
void ToYuvOurs(benchmark::State& state, KernelPath path) {
  // The constructor's pattern does not matter here; the object only supplies planes of the right
  // sizes, which the conversion overwrites.
  I420 out;
  const Yuv420Target target{out.y.data(), out.u.data(), out.v.data(), kW, kW / 2, kW / 2};
  for (auto _ : state) {
    BgraToYuv420(ConstView{Frame().data(), kW, kH, kW * 4, 4}, target, YuvMatrix::Bt601, YuvRange::Limited, path);
    benchmark::DoNotOptimize(out.y.data());
  }
  // Counts the BGRA bytes read, not the 4:2:0 bytes written, which are 3,110,400 per picture. The
  // swscale version must count the same way for the rates to compare.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Frame().size()));
}
void BM_BgraToYuv420_Vector(benchmark::State& s) { ToYuvOurs(s, KernelPath::Vector); }
void BM_BgraToYuv420_Scalar(benchmark::State& s) { ToYuvOurs(s, KernelPath::Scalar); }
void BM_BgraToYuv420_Swscale(benchmark::State& state) {
  I420 out;
  SwsContext* context = sws_getContext(kW, kH, AV_PIX_FMT_BGRA, kW, kH, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                       nullptr, nullptr);
  const uint8_t* in[1] = {Frame().data()};
  const int in_stride[1] = {kW * 4};
  uint8_t* dst[3] = {out.y.data(), out.u.data(), out.v.data()};
  const int dst_stride[3] = {kW, kW / 2, kW / 2};
  for (auto _ : state) {
    sws_scale(context, in, in_stride, 0, kH, dst, dst_stride);
    benchmark::DoNotOptimize(out.y.data());
  }
  sws_freeContext(context);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Frame().size()));
}
BENCHMARK(BM_BgraToYuv420_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgraToYuv420_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgraToYuv420_Swscale)->Unit(benchmark::kMillisecond);

// Un-premultiplying a 1080p BGRA frame (half-transparent pixels of every
// level); libyuv's kernel is the peer (it rounds through a reciprocal table,
// so its bytes differ slightly from ours).
const std::vector<uint8_t>& Premultiplied() {
  static const std::vector<uint8_t> frame = [] {
    std::vector<uint8_t> f = Frame();
    // f is a copy, so Frame() stays as it was. Fixing the scalar path gives the vector, scalar and
    // libyuv runs the same input.
    Premultiply(View{f.data(), kW, kH, kW * 4, 4}, KernelPath::Scalar);
    return f;
  }();
  return frame;
}

void UnpremultiplyOurs(benchmark::State& state, KernelPath path) {
  std::vector<uint8_t> work(Premultiplied().size());
  for (auto _ : state) {
    // Unpremultiply overwrites work, so the premultiplied pixels must be put back before each
    // pass; otherwise the second pass would divide colours that are already straight. The pause
    // keeps that copy out of the figure.
    state.PauseTiming();
    std::memcpy(work.data(), Premultiplied().data(), work.size());
    state.ResumeTiming();
    Unpremultiply(View{work.data(), kW, kH, kW * 4, 4}, path);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(work.size()));
}
void BM_Unpremultiply_Vector(benchmark::State& s) { UnpremultiplyOurs(s, KernelPath::Vector); }
void BM_Unpremultiply_Scalar(benchmark::State& s) { UnpremultiplyOurs(s, KernelPath::Scalar); }
void BM_Unpremultiply_Libyuv(benchmark::State& state) {
  std::vector<uint8_t> work(Premultiplied().size());
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.data(), Premultiplied().data(), work.size());
    state.ResumeTiming();
    // libyuv names ARGB by the 32-bit word, which in little-endian memory is the byte order B, G,
    // R, A used here. Source and target are the same buffer, so this also works in place.
    libyuv::ARGBUnattenuate(work.data(), kW * 4, work.data(), kW * 4, kW, kH);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(work.size()));
}
BENCHMARK(BM_Unpremultiply_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpremultiply_Scalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpremultiply_Libyuv)->Unit(benchmark::kMillisecond);

// The 5 × 5 Laplacian (fixed filter 5) on a 1080p BGR frame, as the colour
// effects run it per frame; no installed library offers the same filter.
void FixedFilterOurs(benchmark::State& state, KernelPath path) {
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 3);
  // Reads the first 6,220,800 bytes of the BGRA frame as packed BGR with a stride of 5760. The
  // pixels mean something else that way, but the bytes are only test data.
  const ConstView source{Frame().data(), kW, kH, kW * 3, 3};
  for (auto _ : state) {
    // The result goes to a separate buffer, so unlike in DilateOurs the source needs no restoring
    // between iterations.
    ApplyFixedFilter(source, View{out.data(), kW, kH, kW * 3, 3}, 5, path);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
void BM_Laplacian5x5_Vector(benchmark::State& s) { FixedFilterOurs(s, KernelPath::Vector); }
void BM_Laplacian5x5_Scalar(benchmark::State& s) { FixedFilterOurs(s, KernelPath::Scalar); }
BENCHMARK(BM_Laplacian5x5_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Laplacian5x5_Scalar)->Unit(benchmark::kMillisecond);

// Dilating a 1080p BGR frame 7 times (the dilate effect at its middle value).
void DilateOurs(benchmark::State& state, KernelPath path) {
  std::vector<uint8_t> work(static_cast<size_t>(kW) * kH * 3);
  for (auto _ : state) {
    state.PauseTiming();
    // Dilate works in place and spreads bright values, so without this reset each iteration would
    // start from an already flattened picture. Only the first three quarters of Frame() fit the
    // 3-byte layout.
    std::memcpy(work.data(), Frame().data(), work.size());
    state.ResumeTiming();
    Dilate(View{work.data(), kW, kH, kW * 3, 3}, 7, path);
    benchmark::DoNotOptimize(work.data());
  }
  // Counts the frame once per dilation pass: 6,220,800 * 7 = 43,545,600 bytes per iteration. The
  // factor must follow the count given to Dilate.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(work.size()) * 7);
}
void BM_Dilate7_Vector(benchmark::State& s) { DilateOurs(s, KernelPath::Vector); }
void BM_Dilate7_Scalar(benchmark::State& s) { DilateOurs(s, KernelPath::Scalar); }
BENCHMARK(BM_Dilate7_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dilate7_Scalar)->Unit(benchmark::kMillisecond);

}  // namespace
