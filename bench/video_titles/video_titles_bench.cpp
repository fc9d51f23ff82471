// A 5-line title rendered into colour and alpha bitmaps (one layout, drawn
// once or twice, crop, unpremultiply) at 720x576 and 1920x1080, next to one layout
// and draw of the same document into a DC and DrawText of the same plain
// text; and unpremultiplying a full-HD pair by table and directly.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/platform_richtext/title_bench_support.h"
#include "engine/video/titles/title_render.h"
#include "platform/gdi/gdi.h"
#include "platform/richtext/richedit.h"

namespace {

using namespace plat::richtext;

const char* const kLines[] = {"The Harbour at Dawn", "a film by the morning crew", "with boats and gulls",
                              "music: the tide", "2026"};

std::string PlainText() {
    std::string t;
    for (int i = 0; i < 5; ++i) t += std::string(i ? "\n" : "") + kLines[i];
    return t;
}

// Authored against the 180-pixel reference height: 20 points.
std::string TitleRtf() {
    RichEdit re;
    title_bench::FormatAsTitle(re, PlainText(), 400);
    return re.GetRtf();
}

using title_bench::Dib;

void BM_CreateBitmapFromRTF(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    TitleData d;
    SetTitleRtf(d, TitleRtf());
    TitleRenderFlags flags;
    flags.editFlags = kTitleEditOnBlack;  // white text, edited on black
    for (auto _ : state) {
        IQZVideoFrame* f = CreateBitmapFromRTF(&d, w, h, static_cast<double>(w) / h, nullptr, flags);
        benchmark::DoNotOptimize(f);
        if (f) f->Release();
    }
    delete[] d.td_pText;
}
BENCHMARK(BM_CreateBitmapFromRTF)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The same document at the same font scale, read, laid out and drawn once.
void BM_RichTextLayoutAndDrawOnly(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    const std::string rtf = ScaleRtfFontSizes(TitleRtf(), h / 180.0);
    Dib dib(w, h, 24);
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dib.dc;
    fr.rc = RECT{0, 0, w * 15, h * 15};
    fr.rcPage = fr.rc;
    fr.chrg = CHARRANGE{0, -1};
    for (auto _ : state) {
        RichEdit re;
        re.SetRtf(rtf);
        re.FormatRange(true, &fr);
        re.FormatRange(false, nullptr);
    }
}
BENCHMARK(BM_RichTextLayoutAndDrawOnly)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// platform/gdi DrawText of the same lines in one font of the same size.
void BM_DrawTextSameText(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
    Dib dib(w, h, 24);
    const std::string text = PlainText();
    const auto pixels = static_cast<LONG>(20.0 * 96 / 72 * h / 180.0);
    for (auto _ : state) title_bench::DrawTextOnce(dib.dc, text, pixels, w, h);
}
BENCHMARK(BM_DrawTextSameText)->Args({720, 576})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

struct Pair {
    BitmapInfoHeader ch{}, ah{};
    std::vector<uint8_t> colour, alpha;
    Pair() {
        InitDIBHeader(&ch, 1920, 1080, 24, 0, false);
        InitDIBHeader(&ah, 1920, 1080, 8, 0, false);
        colour.resize(static_cast<size_t>(1920 * 3) * 1080);
        alpha.resize(static_cast<size_t>(1920) * 1080);
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 7);
        for (size_t i = 0; i < colour.size(); ++i) colour[i] = static_cast<uint8_t>(i * 13);
    }
};

void BM_UnpremultiplyTable(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        std::vector<uint8_t> c = p.colour;
        RemovePremultiplication(&p.ch, c.data(), &p.ah, p.alpha.data(), 0xFFFFFF);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_UnpremultiplyTable)->Unit(benchmark::kMillisecond);

void BM_UnpremultiplyDirect(benchmark::State& state) {
    Pair p;
    for (auto _ : state) {
        std::vector<uint8_t> c = p.colour;
        RemovePremultiplicationDirect(&p.ch, c.data(), &p.ah, p.alpha.data(), 0xFFFFFF);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_UnpremultiplyDirect)->Unit(benchmark::kMillisecond);

}  // namespace
