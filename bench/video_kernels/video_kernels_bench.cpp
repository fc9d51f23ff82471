// The colour conversions at 1920x1080, each variant next to libyuv and
// swscale doing the same conversion (YUY2ToI420 rounds chroma means up as the
// vector variant does; I420ToYUY2 repeats chroma rows as the plain variant
// does); the whole-frame kernels next to a memcpy of the frame and their plain
// loops.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

#include "engine/video/kernels/colour_conversion.h"
#include "engine/video/kernels/frame_kernels.h"

namespace {

using namespace vidcraft::video::kernels;

// Times colour conversions and whole-frame kernels on 1080p buffers, next to libyuv, swscale,
// plain loops and a memcpy. Each benchmark function builds its own buffers before the loop from a
// fixed seed, so the runs start from equal data and share no state. The benchmark arguments choose
// the kernel variant, the chroma row mode or the conversion, and are turned back into enums before
// the timing begins. Conversions report their speed through SetBytes and frame kernels through
// SetFrameBytes. The two count different bytes per pixel, so compare rates within a group and not
// across the groups.
constexpr int kWidth = 1920, kHeight = 1080;

// The members are initialised in the order they are declared, and u and v take their size from y,
// so y must stay ahead of them. The sizes come to 4147200 bytes for yuy2, 2073600 for y, 518400
// each for u and v, and 6220800 for rgb.
struct Frames {
    std::vector<uint8_t> yuy2, y, u, v, rgb;
    Frames()
        : yuy2(size_t{2} * kWidth * kHeight), y(size_t{kWidth} * kHeight), u(y.size() / 4), v(y.size() / 4),
          rgb(size_t{3} * kWidth * kHeight) {
        // The fixed seed gives the same noise in each benchmark, so the variants and the libraries
        // convert equal pictures.
        std::mt19937 rng(3);
        for (auto* plane : {&yuy2, &y, &u, &v, &rgb})
            for (auto& b : *plane) b = static_cast<uint8_t>(rng());
    }
};

// Counts 2 bytes per pixel, the size of a YUY2 frame, whatever the formats in use: 4147200 per
// round. With one common measure the rates of different conversions can be compared directly.
void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_Yuy2ToPlanar(benchmark::State& state) {
    Frames f;
    // Argument 0 runs the plain loop and 1 the vector one; the number shows up in the benchmark's
    // name.
    const auto variant = state.range(0) ? KernelVariant::Vector : KernelVariant::Plain;
    for (auto _ : state) {
        ConvertYUY2ToYV12(f.yuy2.data(), 2 * kWidth, 2 * kWidth, f.y.data(), f.u.data(), f.v.data(), kWidth,
                          kWidth / 2, kHeight, variant);
        // Makes the compiler treat memory as read and changed here, so the writes of the
        // conversion cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Yuy2ToPlanar)->Arg(0)->Arg(1);

void BM_LibyuvYuy2ToI420(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        libyuv::YUY2ToI420(f.yuy2.data(), 2 * kWidth, f.y.data(), kWidth, f.u.data(), kWidth / 2, f.v.data(),
                           kWidth / 2, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_LibyuvYuy2ToI420);

void BM_PlanarToYuy2(benchmark::State& state) {
    Frames f;
    // The argument is the enum value itself, cast to an integer at the registration below and back
    // here.
    const auto rows = static_cast<ChromaRows>(state.range(0));
    for (auto _ : state) {
        ConvertYV12ToYUY2(f.y.data(), f.u.data(), f.v.data(), f.yuy2.data(), kWidth, kHeight, kWidth, kWidth / 2,
                          2 * kWidth, rows);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_PlanarToYuy2)
    ->Arg(static_cast<int>(ChromaRows::Repeat))
    ->Arg(static_cast<int>(ChromaRows::Weighted))
    ->Arg(static_cast<int>(ChromaRows::Averaged));

void BM_LibyuvI420ToYuy2(benchmark::State& state) {
    Frames f;
    for (auto _ : state) {
        libyuv::I420ToYUY2(f.y.data(), kWidth, f.u.data(), kWidth / 2, f.v.data(), kWidth / 2, f.yuy2.data(),
                           2 * kWidth, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_LibyuvI420ToYuy2);

// ---- RGB24 sources ------------------------------------------------------------

void BM_Rgb24ToYuy2(benchmark::State& state) {
    Frames f;
    const auto variant = state.range(0) ? KernelVariant::Vector : KernelVariant::Plain;
    for (auto _ : state) {
        ConvertRGB24ToYUY2(f.yuy2.data(), f.rgb.data(), 2 * kWidth, 3 * kWidth, kWidth, kHeight, variant);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Rgb24ToYuy2)->Arg(0)->Arg(1);

void BM_Rgb24ToPlanar(benchmark::State& state) {
    Frames f;
    const auto variant = state.range(0) ? KernelVariant::Vector : KernelVariant::Plain;
    for (auto _ : state) {
        ConvertRGB24ToYV12(f.y.data(), f.u.data(), f.v.data(), f.rgb.data(), kWidth, kHeight, kWidth, variant);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_Rgb24ToPlanar)->Arg(0)->Arg(1);

// swscale at the same size (no scaling, its unscaled converters where it has
// them). The bottom-up RGB24 source is handed over with a negative stride.
enum SwsCase : int64_t { kSwsRgbToYuy2, kSwsRgbToPlanar, kSwsYuy2ToPlanar, kSwsPlanarToYuy2 };

void BM_Swscale(benchmark::State& state) {
    Frames f;
    const auto which = static_cast<SwsCase>(state.range(0));
    // Both RGB cases fall through to BGR24, which has the blue byte first in memory.
    const AVPixelFormat from = which == kSwsYuy2ToPlanar   ? AV_PIX_FMT_YUYV422
                               : which == kSwsPlanarToYuy2 ? AV_PIX_FMT_YUV420P
                                                           : AV_PIX_FMT_BGR24;
    // Two of the four cases end in YUY2; the other two end in planar 4:2:0.
    const AVPixelFormat to = which == kSwsRgbToYuy2 || which == kSwsPlanarToYuy2 ? AV_PIX_FMT_YUYV422
                                                                                  : AV_PIX_FMT_YUV420P;
    SwsContext* context = sws_getContext(kWidth, kHeight, from, kWidth, kHeight, to, SWS_POINT, nullptr, nullptr,
                                         nullptr);
    // The error is recorded and the function returns before the loop, so sws_scale is not called
    // with a null context.
    if (context == nullptr) {
        state.SkipWithError("swscale refused the conversion");
        return;
    }
    // Points at the row stored last, 5760 * 1079 = 6215040 bytes in. With a stride of -5760 the
    // 1080th row read is then the one at offset 0.
    const uint8_t* rgbTop = f.rgb.data() + size_t{3} * kWidth * (kHeight - 1);
    // Input and output name the same three planes. A single case uses one set or the other, so no
    // conversion reads and writes the same plane.
    const uint8_t* planarIn[3] = {f.y.data(), f.u.data(), f.v.data()};
    const int planarStrides[3] = {kWidth, kWidth / 2, kWidth / 2};
    uint8_t* planarOut[3] = {f.y.data(), f.u.data(), f.v.data()};
    uint8_t* packedOut[1] = {f.yuy2.data()};
    const int packedStride[1] = {2 * kWidth};
    for (auto _ : state) {
        // The case is tested once per frame, which costs next to nothing beside converting two
        // million pixels.
        if (which == kSwsRgbToYuy2 || which == kSwsRgbToPlanar) {
            const uint8_t* in[1] = {rgbTop};
            const int stride[1] = {-3 * kWidth};
            if (which == kSwsRgbToYuy2)
                sws_scale(context, in, stride, 0, kHeight, packedOut, packedStride);
            else
                sws_scale(context, in, stride, 0, kHeight, planarOut, planarStrides);
        } else if (which == kSwsYuy2ToPlanar) {
            const uint8_t* in[1] = {f.yuy2.data()};
            sws_scale(context, in, packedStride, 0, kHeight, planarOut, planarStrides);
        } else {
            sws_scale(context, planarIn, planarStrides, 0, kHeight, packedOut, packedStride);
        }
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    SetBytes(state);
}
BENCHMARK(BM_Swscale)->Arg(kSwsRgbToYuy2)->Arg(kSwsRgbToPlanar)->Arg(kSwsYuy2ToPlanar)->Arg(kSwsPlanarToYuy2);

// ---- Whole-frame kernels ----------------------------------------------------------

// Two 1080p RGB24 frames and a mask with mixed, transparent and opaque runs.
struct RgbFrames {
    // The order matters: source takes its size from destination in the initialiser list. The mask
    // has one byte per pixel, against three in the two frames.
    std::vector<uint8_t> destination, source, mask;
    RgbFrames()
        : destination(size_t{3} * kWidth * kHeight), source(destination.size()), mask(size_t{kWidth} * kHeight) {
        std::mt19937 rng(5);
        for (auto* plane : {&destination, &source}) {
            for (auto& b : *plane) b = static_cast<uint8_t>(rng());
        }
        // Runs of 64 pixels take turns: 0 to 63 are 0, 64 to 127 are 255, and 128 to 191 hold the
        // low byte of the index, so 128 to 191. Pixel 320 is in run 5, again a mixed one, and gets
        // 320 - 256 = 64. A row has 30 runs, a multiple of 3, so the three kinds line up as
        // vertical stripes.
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = (i / 64) % 3 == 0 ? 0 : (i / 64) % 3 == 1 ? 255 : uint8_t(i);
    }
};

// Counts one RGB24 frame per round, 6220800 bytes, and leaves out the source and the mask. The
// memcpy and the kernels use the same count, so their rates compare directly.
void SetFrameBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 3 * kWidth * kHeight);
}

// The yardstick for the kernels below: one frame read and one written, with no arithmetic.
void BM_FrameMemcpy(benchmark::State& state) {
    RgbFrames f;
    for (auto _ : state) {
        std::memcpy(f.destination.data(), f.source.data(), f.destination.size());
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
}
BENCHMARK(BM_FrameMemcpy);

enum FrameKernel : int64_t { kScale, kAdd, kAlpha, kAlphaOpacity, kCrossFade };

void BM_FrameKernel(benchmark::State& state) {
    RgbFrames f;
    const auto kernel = static_cast<FrameKernel>(state.range(0));
    // The second argument picks the SSE2 function over the plain one; both get the same buffers
    // and parameters.
    const bool vec = state.range(1) != 0;
    uint8_t* d = f.destination.data();
    const uint8_t* s = f.source.data();
    const uint8_t* m = f.mask.data();
    for (auto _ : state) {
        switch (kernel) {
        case kScale:
            // Scales in place, so each round starts from the result of the round before.
            vec ? ScaleBytesSSE2(d, 200, kWidth, kHeight) : ScaleBytesPlain(d, 200, kWidth, kHeight);
            break;
        case kAdd:
            vec ? AddBytesSaturatedSSE2(d, s, kWidth, kHeight) : AddBytesSaturatedPlain(d, s, kWidth, kHeight);
            break;
        case kAlpha:
            vec ? AlphaBlendSSE2(d, s, m, kWidth, kHeight) : AlphaBlendPlain(d, s, m, kWidth, kHeight);
            break;
        case kAlphaOpacity:
            vec ? AlphaBlendOpacitySSE2(d, s, m, kWidth, kHeight, 180)
                : AlphaBlendOpacityPlain(d, s, m, kWidth, kHeight, 180);
            break;
        case kCrossFade:
            // The two weights add up to 256.
            vec ? CrossFadeSSE2(d, 100, s, 156, kWidth, kHeight) : CrossFadePlain(d, 100, s, 156, kWidth, kHeight);
            break;
        }
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
}
// Registers each kernel with each variant, 5 x 2 = 10 runs. A new kernel needs an enum value, a
// case in the switch and an entry here.
BENCHMARK(BM_FrameKernel)->ArgsProduct({{kScale, kAdd, kAlpha, kAlphaOpacity, kCrossFade}, {0, 1}});

}  // namespace
