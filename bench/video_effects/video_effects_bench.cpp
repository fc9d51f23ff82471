// The object frame effects at 720x576 and 1920x1080, one thread, each next to
// a memcpy of the same frame (goals: nothing switched on within 1 % of it,
// table effects within 2x), the strength blend next to libyuv's
// InterpolatePlane computing the same bytes, each effect that libavfilter
// has a peer for next to that filter on one thread and a frame of the same
// size (BM_AvFilter_*; vflip followed by the copy that puts its answer into
// top-down rows, as the mirror leaves its frame), and the curve values at 10 .. 10,000 key-frames in
// frame order and at random positions: value + object curve, and the whole
// combined value with the track's curve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <libyuv/planar_functions.h>

#include "bench/video_effects/avfilter_peer.h"

#include "engine/video/placing/smooth_moves.h"
#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/vfx/render_effects.h"
#include "engine/video/vfx/source_corrections.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"

namespace {

using namespace vidcraft::video::vfx;

// One 24-bit picture with its header, used as source, target or both by the benchmarks below. bits
// and other hold noise, while alpha is an 8-bit plane of the same size that stays zero until
// something writes it. biHeight is positive, which in a DIB header means bottom-up rows.
struct BenchFrame {
    BitmapInfoHeader h{};
    std::vector<uint8_t> bits, other, alpha;
    BenchFrame(int32_t w, int32_t height) {
        h.biSize = 40;
        h.biWidth = w;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        // The row length comes from FrameStride, not from 3 * w, because DIB rows are padded to 4
        // bytes. At the sizes used here there is no padding to add: 720 pixels are 2160 bytes and
        // 1920 are 5760, both multiples of 4. That is why Bytes and the 3 * width * height of
        // AvFilter count the same amount per frame.
        bits.resize(FrameStride(w, 24) * height);
        other.resize(bits.size());
        alpha.resize(FrameStride(w, 8) * height);
        // The fixed seed gives the same noise in each run, so timings can be compared. One
        // generator fills both buffers in turn, so other continues the sequence and does not
        // repeat bits.
        std::mt19937 rng(1);
        for (auto& b : bits) b = static_cast<uint8_t>(rng());
        for (auto& b : other) b = static_cast<uint8_t>(rng());
    }
};

// A play list entry with an empty curve list, ready for effects to be switched on. The list has to
// be initialised before a curve can be added, and the destructor frees whatever curves the
// benchmark created, so callers don't clean up themselves.
struct BenchObject {
    PlayListEntry ple{};
    BenchObject() {
        ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
        ple.ple_Volume = 0xFFFF;
    }
    ~BenchObject() { ORFXFreeAllCurves(&ple); }
    // Switching an effect on takes both steps: the flag marks it active and the value sets its
    // amount. The id indexes ple_FXValues directly, so it must be a valid index of that array.
    void On(int32_t id, int32_t v) {
        ple.ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(id));
        ple.ple_FXValues[id] = v;
    }
};

// Call this after the timing loop, when state.iterations() is final. It counts the colour frame
// once per iteration, not reads plus writes: 720x576 gives 2160 * 576 = 1,244,160 bytes. The same
// count for effect and memcpy makes their rates directly comparable.
void Bytes(benchmark::State& state, const BenchFrame& f) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bits.size()));
}

// Starts with -> and has no semicolon, so it can be appended to a BENCHMARK(...) registration.
// Each Args pair arrives as state.range(0) = width and state.range(1) = height.
#define FRAME_SIZES ->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)

void BM_Memcpy(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    for (auto _ : state) {
        std::memcpy(f.other.data(), f.bits.data(), f.bits.size());
        // Makes the compiler treat memory as observed at this point. Without it the copy could be
        // dropped, since nothing reads the target.
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_Memcpy) FRAME_SIZES;

void BM_PipelineNothingOn(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    // On is not called for this object, so the time is what the pipeline needs to get through a
    // frame with no effect requested. Bytes still reports the full frame, which puts the figure on
    // the same scale as BM_Memcpy.
    BenchObject o;
    RenderEffectsArgs a;
    a.colourHeader = &f.h;
    a.colourBits = f.bits.data();
    a.object = &o.ple;
    for (auto _ : state) {
        ApplyRenderEffects(a);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_PipelineNothingOn) FRAME_SIZES;

// One effect switched on (and a second one when given), through the whole pipeline.
void PipelineWith(benchmark::State& state, int32_t id, int32_t value, int32_t id2 = -1, int32_t value2 = 0) {
    // Frame, object and arguments are set up once outside the loop. The picture is not refilled
    // between iterations, so each call gets the bytes the previous one left, and the noise is the
    // input of the first call alone.
    BenchFrame f(state.range(0), state.range(1));
    BenchObject o;
    o.On(id, value);
    // A negative id2 means there is no second effect, and value2 is then ignored.
    if (id2 >= 0) o.On(id2, value2);
    RenderEffectsArgs a;
    a.colourHeader = &f.h;
    a.colourBits = f.bits.data();
    a.object = &o.ple;
    for (auto _ : state) {
        ApplyRenderEffects(a);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
// 9000 is also the value given to LutExpression for brightness, contrast and gamma, so an effect
// and its lutrgb peer work from the same parameter. Change both together.
void BM_Brightness(benchmark::State& s) { PipelineWith(s, 12, 9000); }
// The value packs two limits, high in the upper 16 bits and low in the lower 16. 255 therefore
// means high 0 and low 255, while BM_AutoLevels packs high 200 and low 20.
void BM_AutoLevelsAnalysed(benchmark::State& s) { PipelineWith(s, 92, 255); }  // high < low: every frame analysed
void BM_Contrast(benchmark::State& s) { PipelineWith(s, 15, 9000); }
void BM_Gamma(benchmark::State& s) { PipelineWith(s, 76, 9000); }
void BM_ColourCompression(benchmark::State& s) { PipelineWith(s, 85, 0); }
void BM_ColourCorrection(benchmark::State& s) { PipelineWith(s, 79, 9000); }
void BM_RGBShift(benchmark::State& s) { PipelineWith(s, 65, 9000); }
void BM_AutoLevels(benchmark::State& s) { PipelineWith(s, 92, (200 << 16) | 20); }
BENCHMARK(BM_Brightness) FRAME_SIZES;
BENCHMARK(BM_Contrast) FRAME_SIZES;
BENCHMARK(BM_Gamma) FRAME_SIZES;
BENCHMARK(BM_ColourCompression) FRAME_SIZES;
BENCHMARK(BM_ColourCorrection) FRAME_SIZES;
BENCHMARK(BM_RGBShift) FRAME_SIZES;
BENCHMARK(BM_AutoLevels) FRAME_SIZES;
BENCHMARK(BM_AutoLevelsAnalysed) FRAME_SIZES;

void BM_Blend(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    for (auto _ : state) {
        // 12345 / 32768 is about 0.3767, the opacity BM_AvFilter_Blend uses. In 256ths that is
        // 96.4, which cut to a whole number is the 96 passed to libyuv below.
        DoBlendFX(&f.h, f.bits.data(), f.other.data(), 12345);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_Blend) FRAME_SIZES;

// libyuv's plane interpolation: (src0 × (256 − f) + src1 × f) >> 8, the peer of the blend.
void BM_BlendLibyuvInterpolate(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    const int stride = static_cast<int>(FrameStride(f.h.biWidth, 24));
    for (auto _ : state) {
        // The plane is treated as plain bytes, so the width is 3 * biWidth, 5760 for 1920 pixels.
        // With a fraction of 96 the result is (other * 160 + bits * 96) >> 8. It goes back into
        // bits, so repeated iterations draw bits towards other.
        libyuv::InterpolatePlane(f.other.data(), stride, f.bits.data(), stride, f.bits.data(), stride, 3 * f.h.biWidth,
                                 f.h.biHeight, 96);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_BlendLibyuvInterpolate) FRAME_SIZES;

void BM_Fade(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    for (auto _ : state) {
        FadeBitmap(&f.h, f.bits.data(), 200, true);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_Fade) FRAME_SIZES;

void BM_AntiFlicker(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    for (auto _ : state) {
        DoAntiFlimmer(&f.h, f.bits.data());
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_AntiFlicker) FRAME_SIZES;

void GenAlphaBench(benchmark::State& state, uint32_t mixFlags, const KeyingParams& k) {
    BenchFrame f(state.range(0), state.range(1));
    // The alpha header is a copy of the colour header with only the depth changed. It matches the
    // alpha buffer, which BenchFrame sized with an 8-bit stride.
    BitmapInfoHeader ah = f.h;
    ah.biBitCount = 8;
    const DibRect whole{0, 0, f.h.biWidth, f.h.biHeight};
    for (auto _ : state) {
        GenAlpha(&ah, f.alpha.data(), &f.h, f.bits.data(), mixFlags, k, whole);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
void BM_GenAlphaWhite(benchmark::State& state) {
    KeyingParams k{};
    k.values[10] = 80;
    k.values[11] = 20;
    GenAlphaBench(state, 0x4000, k);
}
void BM_GenAlphaColourKey(benchmark::State& state) {
    KeyingParams k{};
    // Fills three pairs: values 0, 2 and 4 become 100, and values 1, 3 and 5 become 120. The
    // remaining values stay zero from k{}.
    for (int i = 0; i < 6; i += 2) k.values[i] = 100, k.values[i + 1] = 120;
    GenAlphaBench(state, 0x1000, k);
}
BENCHMARK(BM_GenAlphaWhite) FRAME_SIZES;
BENCHMARK(BM_GenAlphaColourKey) FRAME_SIZES;

void BM_FieldInterpolation(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    for (auto _ : state) {
        InterpolateField(&f.h, f.bits.data(), 0);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_FieldInterpolation) FRAME_SIZES;

void BM_RotateQuarter(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    // The call hands back a turned frame of its own, so the cost of getting that frame is part of
    // the time. BM_RotateQuarterInto measures the turn without it.
    for (auto _ : state) benchmark::DoNotOptimize(RotateBitmapQuarter(&f.h, f.bits.data(), 1));
    Bytes(state, f);
}
BENCHMARK(BM_RotateQuarter) FRAME_SIZES;

// The same turn into a frame that exists already (as transpose gets one from its pool).
void BM_RotateQuarterInto(benchmark::State& state) {
    // The target swaps width and height, since a quarter turn of 720x576 gives 576x720. The
    // rectangle below is in source coordinates.
    BenchFrame f(state.range(0), state.range(1)), turned(state.range(1), state.range(0));
    const DibRect whole{0, 0, f.h.biWidth, f.h.biHeight};
    for (auto _ : state) {
        benchmark::DoNotOptimize(RotateRectQuarter(&turned.h, turned.bits.data(), &f.h, f.bits.data(), whole, 1));
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
BENCHMARK(BM_RotateQuarterInto) FRAME_SIZES;

// libavfilter on one thread, the same frame size, fed the same frame.
void AvFilter(benchmark::State& state, AVPixelFormat format, const std::string& filter, int inputs = 1) {
    // Parsing and configuring the graph happens here, outside the timing. If it fails, the
    // benchmark is reported as skipped with the filter text and the loop is not entered.
    AvFilterPeer peer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), format, filter, inputs);
    if (!peer.Ok()) {
        state.SkipWithError(("no graph for " + filter).c_str());
        return;
    }
    // This also keeps a copy out of the timing. With one input and an empty result, Run first
    // copies the noise frame, and after that it feeds back the frame that came out.
    peer.Run();  // a filter that waits for a second frame has it from here on
    int64_t frames = 0;
    // Only frames that came out are counted, so a filter that holds one back is not credited for
    // it.
    for (auto _ : state) frames += peer.Run() ? 1 : 0;
    if (frames == 0) state.SkipWithError("no frame came out");
    // Three bytes per pixel whatever the format, so the BGRA run, with four bytes per pixel in
    // memory, is still rated on the same picture size as the 24-bit effects.
    state.SetBytesProcessed(frames * 3 * state.range(0) * state.range(1));
}

// The table of PixelLut's mode as a lutrgb expression of `val` (the table's
// own formula: truncated, limited to 0..255).
std::string LutExpression(int mode, int32_t a) {
    char e[256];
    if (mode == 1) {
        // Above 1 the line is lifted at the dark end; at or below 1 it is simply scaled. For a =
        // 9000, g is 1.2747, giving 70.3125 + val * 0.7253: 0 becomes 70 and 255 stays 255. For a
        // = -16384, g is 0.5 and 200 becomes 100.
        const double g = a / 32768.0 + 1.0;
        if (g > 1.0)
            std::snprintf(e, sizeof e, "%.17g+val*%.17g", (g - 1.0) * 256.0, 2.0 - g);
        else
            std::snprintf(e, sizeof e, "val*%.17g", g);
    } else if (mode == 2) {
        // A parabola that leaves both ends fixed: at val = 255 the bracket is exactly 127, so the
        // result is 255 for any g. For a = 9000, g is 1.2197 and the middle value 127 becomes 155.
        // With a = 0 the table changes nothing.
        const double g = a / 40960.0 + 1.0;
        std::snprintf(e, sizeof e, "val*((%.17g)+val*(%.17g))/127", 255.0 * g - 128.0, 1.0 - g);
    } else {
        // Modes other than 1 and 2 land here; the contrast benchmark passes 5. Values are
        // stretched around 128, quadratically for positive k and linearly for negative k. For a =
        // 9000 the factor is about 2.13, so 150 becomes 174, and for a = -32768 it is 0 and
        // everything becomes 128.
        const double k = a / 32768.0;
        std::snprintf(e, sizeof e, "128+(val-128)*%.17g", k >= 0.0 ? 1.0 + 15.0 * k * k : 1.0 + k);
    }
    // Truncation comes before limiting, as in the table. The single quotes added in the next line
    // are needed because a bare comma would end the filter in a libavfilter graph description.
    const std::string v = std::string("clip(trunc(") + e + "),0,255)";
    return "lutrgb=r='" + v + "':g='" + v + "':b='" + v + "'";
}

void BM_AvFilter_LutBrightness(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, LutExpression(1, 9000)); }
void BM_AvFilter_LutContrast(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, LutExpression(5, 9000)); }
void BM_AvFilter_LutGamma(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, LutExpression(2, 9000)); }
// The fade-in is so many frames long that it does not finish during a run. Once finished, the
// filter would pass frames on unchanged and the timing would mean nothing.
void BM_AvFilter_Fade(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, "fade=t=in:s=0:n=100000000"); }
void BM_AvFilter_Blend(benchmark::State& s) {
    // Needs two inputs. GBRP keeps each colour in its own plane, still three bytes per pixel.
    AvFilter(s, AV_PIX_FMT_GBRP, "blend=all_mode=normal:all_opacity=0.3767", 2);
}
void BM_AvFilter_ColorKey(benchmark::State& s) {
    // 0x6E is 110 in each channel, midway between the 100 and 120 that BM_GenAlphaColourKey sets.
    AvFilter(s, AV_PIX_FMT_BGRA, "colorkey=color=0x6E6E6E:similarity=0.05:blend=0");
}
void BM_AvFilter_ColorChannelMixer(benchmark::State& s) {
    AvFilter(s, AV_PIX_FMT_BGR24, "colorchannelmixer=rr=0.9:rg=0.1:gg=0.9:gb=0.1:bb=0.9:br=0.1");
}
void BM_AvFilter_ColorBalance(benchmark::State& s) {
    AvFilter(s, AV_PIX_FMT_BGR24, "colorbalance=rs=0.3:gs=-0.1:bs=-0.1:pl=1");
}
void BM_AvFilter_Normalize(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, "normalize=smoothing=0:independence=1"); }
void BM_AvFilter_Transpose(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, "transpose=clock"); }
BENCHMARK(BM_AvFilter_LutBrightness) FRAME_SIZES;
BENCHMARK(BM_AvFilter_LutContrast) FRAME_SIZES;
BENCHMARK(BM_AvFilter_LutGamma) FRAME_SIZES;
BENCHMARK(BM_AvFilter_Fade) FRAME_SIZES;
BENCHMARK(BM_AvFilter_Blend) FRAME_SIZES;
BENCHMARK(BM_AvFilter_ColorKey) FRAME_SIZES;
BENCHMARK(BM_AvFilter_ColorChannelMixer) FRAME_SIZES;
BENCHMARK(BM_AvFilter_ColorBalance) FRAME_SIZES;
BENCHMARK(BM_AvFilter_Normalize) FRAME_SIZES;
BENCHMARK(BM_AvFilter_Transpose) FRAME_SIZES;

// The effects of the geometry and colour groups at 1920 x 1080 through the
// whole pipeline, next to their libavfilter peers on one thread, and the
// sub-pixel move next to a memcpy of the placed rows.
#define FULL_HD ->Args({1920, 1080})->Unit(benchmark::kMicrosecond)

// Three values of the same effect, registered below next to the 3x3, 5x5 and 7x7 box convolutions
// in turn.
void BM_Blur3(benchmark::State& s) { PipelineWith(s, 19, -20000); }
void BM_Blur5(benchmark::State& s) { PipelineWith(s, 19, 0); }
void BM_Blur7(benchmark::State& s) { PipelineWith(s, 19, 32767); }
void BM_Sharpen(benchmark::State& s) { PipelineWith(s, 26, 32767); }
void BM_Dilate(benchmark::State& s) { PipelineWith(s, 22, -28671); }
void BM_Erode(benchmark::State& s) { PipelineWith(s, 21, -28671); }
void BM_Contour3x3(benchmark::State& s) { PipelineWith(s, 48, 0); }
void BM_ContourSobel(benchmark::State& s) { PipelineWith(s, 51, 0); }
void BM_Fisheye(benchmark::State& s) { PipelineWith(s, 17, 8000); }  // the maps are built once
void BM_Whirlpool(benchmark::State& s) { PipelineWith(s, 16, 8000); }
void BM_Hue(benchmark::State& s) { PipelineWith(s, 14, 16384); }
void BM_Saturation(benchmark::State& s) { PipelineWith(s, 13, 16384); }
// A value of 0 does not mean off: On still sets the effect's flag. The same goes for the zeros in
// the lines that follow.
void BM_Echo(benchmark::State& s) { PipelineWith(s, 59, 0); }
void BM_Inverse(benchmark::State& s) { PipelineWith(s, 29, 0); }
void BM_MirrorHoriz(benchmark::State& s) { PipelineWith(s, 46, 0); }
void BM_MirrorVert(benchmark::State& s) { PipelineWith(s, 45, 0); }
void BM_Mosaic(benchmark::State& s) { PipelineWith(s, 24, 0); }
void BM_Posterize(benchmark::State& s) { PipelineWith(s, 27, 0); }
void BM_Solarize(benchmark::State& s) { PipelineWith(s, 25, 0); }
void BM_Emboss(benchmark::State& s) { PipelineWith(s, 23, 0); }
void BM_Quantize(benchmark::State& s) { PipelineWith(s, 36, 0); }
void BM_FalseColour(benchmark::State& s) { PipelineWith(s, 33, 0); }
// Rebuilding the fisheye maps every frame (an animated value).
void BM_FisheyeRebuild(benchmark::State& state) {
    BenchFrame f(state.range(0), state.range(1));
    BenchObject o;
    // Sets the flag once; the value given here is replaced before the first call.
    o.On(17, 0);
    RenderEffectsArgs a;
    a.colourHeader = &f.h;
    a.colourBits = f.bits.data();
    a.object = &o.ple;
    int32_t v = 0;
    for (auto _ : state) {
        // The value changes on each iteration, so maps built for the previous frame don't fit the
        // next one. It starts at -27952 and climbs by 2048 to 29392, and the 30th step wraps round
        // to -28560.
        o.ple.ple_FXValues[17] = (v += 2048) % 60000 - 30000;
        ApplyRenderEffects(a);
        benchmark::ClobberMemory();
    }
    Bytes(state, f);
}
void BM_SelectiveBlur(benchmark::State& s) { PipelineWith(s, 19, -32767, 74, 0); }  // radius 1
// Moves the picture by a quarter pixel along one axis and by 0 along the other, from src into a
// separate dst. The offsets are passed as x then y, so the 0.25 changes place between the two
// calls.
void SmoothMove(benchmark::State& state, bool horizontal) {
    BenchFrame src(state.range(0), state.range(1)), dst(state.range(0), state.range(1));
    const DibRect r{0, 0, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    for (auto _ : state) {
        if (horizontal)
            SmoothShiftColorHoriz(&dst.h, dst.bits.data(), 0.25, 0, &src.h, src.bits.data(), r);
        else
            SmoothShiftColorVert(&dst.h, dst.bits.data(), 0, 0.25, &src.h, src.bits.data(), r);
        benchmark::ClobberMemory();
    }
    Bytes(state, dst);
}
void BM_SmoothMoveHoriz(benchmark::State& s) { SmoothMove(s, true); }
void BM_SmoothMoveVert(benchmark::State& s) { SmoothMove(s, false); }
// Writes n * n equal cells separated by single spaces, with none in front: n = 3 and "1" give "1 1
// 1 1 1 1 1 1 1".
std::string Matrix(int n, const char* cell) {
    std::string m;
    for (int i = 0; i < n * n; ++i) m += std::string(i ? " " : "") + cell;
    return m;
}
std::string ConvolutionBox(int n) {
    // The divisor is the number of cells, so the sum of ones becomes a mean: 1/9 for n = 3 and
    // 1/49 for n = 7. Matrix and divisor are then repeated for planes 0 to 2, joined by colons,
    // because the filter takes them per plane.
    const std::string m = Matrix(n, "1"), div = "1/" + std::to_string(n * n);
    std::string f = "convolution=";
    for (int p = 0; p < 3; ++p)
        f += (p ? ":" : "") + std::to_string(p) + "m='" + m + "':" + std::to_string(p) + "rdiv=" + div;
    return f;
}
void BM_AvFilter_Convolution3(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, ConvolutionBox(3)); }
void BM_AvFilter_Convolution5(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, ConvolutionBox(5)); }
void BM_AvFilter_Convolution7(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, ConvolutionBox(7)); }
void BM_AvFilter_Laplacian3(benchmark::State& s) {
    std::string f = "convolution=";
    // The weights add up to 0 (8 minus eight ones), so flat areas give 0 and edges remain.
    for (int p = 0; p < 3; ++p) f += (p ? ":" : "") + std::to_string(p) + "m='-1 -1 -1 -1 8 -1 -1 -1 -1'";
    AvFilter(s, AV_PIX_FMT_GBRP, f);
}
void BM_AvFilter_Sobel(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, "sobel"); }
// YUV444P keeps chroma at full resolution, so the three planes together are three bytes per pixel,
// as AvFilter counts them.
void BM_AvFilter_Smartblur(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_YUV444P, "smartblur=lr=1:ls=1:lt=0:cr=1:cs=1:ct=0"); }
void BM_AvFilter_Unsharp(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_YUV444P, "unsharp=3:3:1.5:3:3:1.5"); }
void BM_AvFilter_Dilation(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, "dilation"); }
void BM_AvFilter_Erosion(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, "erosion"); }
void BM_AvFilter_Hue(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_YUV444P, "hue=h=90"); }
void BM_AvFilter_Saturation(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_YUV444P, "hue=s=1.5"); }
// Mixes two successive frames. The untimed Run in AvFilter supplies the first of them.
void BM_AvFilter_Tmix(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_GBRP, "tmix=frames=2:weights='1 1'"); }
void BM_AvFilter_Negate(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, "negate"); }
void BM_AvFilter_Hflip(benchmark::State& s) { AvFilter(s, AV_PIX_FMT_BGR24, "hflip"); }
// vflip alone moves no pixel: it hands out the frame with its first row
// pointer at the bottom and a negative line size. The mirror turns the rows
// of its frame over in place, so the peer writes vflip's answer into a frame
// of its own with the usual top-down rows (av_frame_copy): every byte of the
// picture read and written once on each side, the same bytes out.
void BM_AvFilter_VflipCopied(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    AvFilterPeer peer(w, h, AV_PIX_FMT_BGR24, "vflip");
    // Allocated before the checks, so both the error path and the normal end have to free it.
    // Width, height and format must be set before av_frame_get_buffer, which works out the plane
    // sizes from them.
    AVFrame* out = av_frame_alloc();
    out->width = w;
    out->height = h;
    out->format = AV_PIX_FMT_BGR24;
    if (!peer.Ok() || av_frame_get_buffer(out, 64) < 0) {
        state.SkipWithError("no graph for vflip");
        av_frame_free(&out);
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        // A frame counts only when it came out of the graph and was copied. The copy is timed on
        // purpose, as the part of the work that moves pixels.
        if (peer.Run() && av_frame_copy(out, peer.Result()) >= 0) ++frames;
        benchmark::ClobberMemory();
    }
    av_frame_free(&out);
    if (frames == 0) state.SkipWithError("no frame came out");
    state.SetBytesProcessed(frames * 3 * state.range(0) * state.range(1));
}
// Each effect is registered directly before its libavfilter peer where it has one, so the two
// appear on neighbouring lines of the report.
BENCHMARK(BM_Blur3) FULL_HD;
BENCHMARK(BM_AvFilter_Convolution3) FULL_HD;
BENCHMARK(BM_Blur5) FULL_HD;
BENCHMARK(BM_AvFilter_Convolution5) FULL_HD;
BENCHMARK(BM_Blur7) FULL_HD;
BENCHMARK(BM_AvFilter_Convolution7) FULL_HD;
BENCHMARK(BM_SelectiveBlur) FULL_HD;
BENCHMARK(BM_AvFilter_Smartblur) FULL_HD;
BENCHMARK(BM_Sharpen) FULL_HD;
BENCHMARK(BM_AvFilter_Unsharp) FULL_HD;
BENCHMARK(BM_Dilate) FULL_HD;
BENCHMARK(BM_AvFilter_Dilation) FULL_HD;
BENCHMARK(BM_Erode) FULL_HD;
BENCHMARK(BM_AvFilter_Erosion) FULL_HD;
BENCHMARK(BM_Contour3x3) FULL_HD;
BENCHMARK(BM_AvFilter_Laplacian3) FULL_HD;
BENCHMARK(BM_ContourSobel) FULL_HD;
BENCHMARK(BM_AvFilter_Sobel) FULL_HD;
BENCHMARK(BM_Fisheye) FULL_HD;
BENCHMARK(BM_FisheyeRebuild) FULL_HD;
BENCHMARK(BM_Whirlpool) FULL_HD;
BENCHMARK(BM_Hue) FULL_HD;
BENCHMARK(BM_AvFilter_Hue) FULL_HD;
BENCHMARK(BM_Saturation) FULL_HD;
BENCHMARK(BM_AvFilter_Saturation) FULL_HD;
BENCHMARK(BM_Echo) FULL_HD;
BENCHMARK(BM_AvFilter_Tmix) FULL_HD;
BENCHMARK(BM_Inverse) FULL_HD;
BENCHMARK(BM_AvFilter_Negate) FULL_HD;
BENCHMARK(BM_MirrorHoriz) FULL_HD;
BENCHMARK(BM_AvFilter_Hflip) FULL_HD;
BENCHMARK(BM_MirrorVert) FULL_HD;
BENCHMARK(BM_AvFilter_VflipCopied) FULL_HD;
BENCHMARK(BM_Mosaic) FULL_HD;
BENCHMARK(BM_Posterize) FULL_HD;
BENCHMARK(BM_Solarize) FULL_HD;
BENCHMARK(BM_Emboss) FULL_HD;
BENCHMARK(BM_Quantize) FULL_HD;
BENCHMARK(BM_FalseColour) FULL_HD;
BENCHMARK(BM_SmoothMoveHoriz) FULL_HD;
BENCHMARK(BM_SmoothMoveVert) FULL_HD;

// 4096 positions over `keys` key-frames 1000 samples apart: in order or at random.
std::vector<int32_t> CurvePositions(int32_t keys, bool random) {
    // The size must remain a power of two: the timing loops pick positions with i++ & 4095, which
    // covers exactly these 4096 entries and then starts again.
    std::vector<int32_t> positions(4096);
    std::mt19937 rng(3);
    // Both kinds of position lie in 0 to keys * 1000 - 1, so some fall after the last key at (keys
    // - 1) * 1000. In order, 10 keys give steps of about 2.4 samples, with many reads between the
    // same two keys, while 10,000 keys give steps of about 2441, passing over keys. The product is
    // computed in size_t because 4095 * 10,000 * 1000 does not fit 32 bits.
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = random ? static_cast<int32_t>(rng() % (keys * 1000u)) : static_cast<int32_t>(i * keys * 1000 / positions.size());
    return positions;
}

// The combined value of a curve-animated effect: value + object curve.
void CurveValues(benchmark::State& state, bool random) {
    BenchObject o;
    o.On(12, 100);
    ObjectCurve* c = ORFXFindOrCreateCurve(&o.ple, 12, nullptr, nullptr);
    const int32_t keys = static_cast<int32_t>(state.range(0));
    // Keys go in by ascending position. The multiplication scatters the levels over the whole
    // 16-bit range, so neighbours differ: key 0 is -32768, key 1 is -24849 and key 9 is -27033.
    for (int32_t k = 0; k < keys; ++k) AddCurvePoint(c, {k * 1000, (k * 7919) % 65536 - 32768, 0, -1.0});
    ORFXSetActive(&o.ple, 12, true);
    const std::vector<int32_t> positions = CurvePositions(keys, random);
    size_t i = 0;
    for (auto _ : state) {
        const int32_t p = positions[i++ & 4095];
        // Adds the stored 100 to the curve's value without limiting the sum; CombinedValues does
        // the clamping.
        benchmark::DoNotOptimize(o.ple.ple_FXValues[12] + ORFXGetValueAt(&o.ple, p, 12));
    }
    state.SetItemsProcessed(state.iterations());
}
// The whole combined value: the track's curve (the same key-frames) + the
// stored value + the object's curve, clamped to 16 bits.
void CombinedValues(benchmark::State& state, bool random) {
    BenchObject o;
    o.On(12, 100);
    ObjectCurve* c = ORFXFindOrCreateCurve(&o.ple, 12, nullptr, nullptr);
    const int32_t keys = static_cast<int32_t>(state.range(0));
    auto track = std::make_unique<SampleInfo>();
    TrackEffectCurve& curve = track->si_TrackCurves[12];
    ListInit(&curve.tec_Points, &curve.tec_PointCount);
    // Sized in full before the loop, because the list links the nodes inside these elements by
    // address. Growing the vector afterwards would move them and leave the list pointing at freed
    // memory.
    std::vector<RubberListEntry> points(static_cast<size_t>(keys));
    for (int32_t k = 0; k < keys; ++k) {
        // The track's curve and the object's curve get the same level at the same position, so
        // both searches face the same number of keys.
        const int32_t level = (k * 7919) % 65536 - 32768;
        AddCurvePoint(c, {k * 1000, level, 0, -1.0});
        points[static_cast<size_t>(k)].rle_StartZeit = k * 1000;
        points[static_cast<size_t>(k)].rle_Upper = level;
        // Appending at the tail keeps the list in ascending time, as the loop produces it.
        ListAddTail(&curve.tec_Points, &points[static_cast<size_t>(k)].rle_Node, &curve.tec_PointCount, kListLockGlobal);
    }
    ORFXSetActive(&o.ple, 12, true);
    ProjektInfo project{};
    // The project is as long as the range CurvePositions draws from.
    project.pi_Size = keys * 1000;
    const std::vector<int32_t> positions = CurvePositions(keys, random);
    size_t i = 0;
    for (auto _ : state) {
        const int32_t p = positions[i++ & 4095];
        // Starting with a 64-bit term makes the whole addition 64-bit, so it cannot overflow
        // before the clamp. Where both curves read -32768, the sum with the stored 100 is -65436
        // and is limited to -32768.
        const int64_t sum = int64_t{GetTrackCurveValueAt(&project, track.get(), p, 12)} + o.ple.ple_FXValues[12] +
                            ORFXGetValueAt(&o.ple, p, 12);
        benchmark::DoNotOptimize(std::clamp<int64_t>(sum, -32768, 32767));
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_CombinedValueFrameOrder(benchmark::State& s) { CombinedValues(s, false); }
void BM_CombinedValueRandom(benchmark::State& s) { CombinedValues(s, true); }
// From 10 to 10,000 keys, the growth in time shows how the lookup scales, and the gap between
// frame order and random shows what reading neighbouring positions in turn is worth.
BENCHMARK(BM_CombinedValueFrameOrder)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CombinedValueRandom)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CurveValueFrameOrder(benchmark::State& s) { CurveValues(s, false); }
void BM_CurveValueRandom(benchmark::State& s) { CurveValues(s, true); }
BENCHMARK(BM_CurveValueFrameOrder)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CurveValueRandom)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
