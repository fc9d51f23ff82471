// A title-sized document read from RTF, laid out and drawn on a full-HD
// surface (one frame at 50 fps is 20 ms), next to DrawText of the same plain
// text in one font; and reading and writing 100 kB of RTF.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/platform_richtext/title_bench_support.h"
#include "platform/gdi/gdi.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtf.h"

namespace {

using namespace plat::richtext;

constexpr int kW = 1920, kH = 1080;

using title_bench::Dib;

const char* const kWords[] = {"Sunrise", "over", "the", "harbour,", "with", "boats", "and", "gulls", "in",
                              "morning", "light"};

// 20 lines of about 40 characters, centred, 28 points (37 pixels), every
// line with a bold word and a coloured one.
std::string TitleText() {
    std::string text;
    for (int line = 0; line < 20; ++line) {
        for (int w = 0; w < 6; ++w) {
            if (w) text += ' ';
            text += kWords[(line * 3 + w) % 11];
        }
        if (line < 19) text += '\n';
    }
    return text;
}

std::string TitleRtf() {
    RichEdit re;
    title_bench::FormatAsTitle(re, TitleText(), 560);
    for (LONG line = 0; line < re.GetLineCount(); ++line) {
        const LONG start = re.LineIndex(line);
        re.SetSel(start, start + 5);
        CHARFORMAT2 bold{};
        bold.dwMask = CFM_BOLD | CFM_COLOR;
        bold.dwEffects = CFE_BOLD;
        bold.crTextColor = RGB(255, 200, 0);
        re.SetCharFormat(SCF_SELECTION, bold);
    }
    return re.GetRtf();
}

FORMATRANGE FullFrame(HDC dc) {
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    fr.rc = RECT{0, 0, kW * 15, kH * 15};
    fr.rcPage = fr.rc;
    fr.chrg = CHARRANGE{0, -1};
    return fr;
}

// The whole title path: read the RTF, measure, draw, free the fonts.
void BM_TitleReadLayOutDraw(benchmark::State& state) {
    static Dib dib(kW, kH);
    const std::string rtf = TitleRtf();
    const FORMATRANGE fr = FullFrame(dib.dc);
    for (auto _ : state) {
        RichEdit re;
        re.SetRtf(rtf);
        benchmark::DoNotOptimize(re.FormatRange(false, &fr));
        re.FormatRange(true, &fr);
        re.FormatRange(false, nullptr);
    }
}
BENCHMARK(BM_TitleReadLayOutDraw)->Unit(benchmark::kMillisecond);

// Drawing again with the fonts kept (an editor repainting).
void BM_TitleDrawWarm(benchmark::State& state) {
    static Dib dib(kW, kH);
    RichEdit re;
    re.SetRtf(TitleRtf());
    const FORMATRANGE fr = FullFrame(dib.dc);
    re.FormatRange(true, &fr);
    for (auto _ : state) re.FormatRange(true, &fr);
}
BENCHMARK(BM_TitleDrawWarm)->Unit(benchmark::kMillisecond);

// The peer: DrawText of the same words, one font, centred and wrapped.
void BM_DrawTextSamePlainText(benchmark::State& state) {
    static Dib dib(kW, kH);
    const std::string text = TitleText();
    for (auto _ : state) title_bench::DrawTextOnce(dib.dc, text, 37, kW, kH);
}
BENCHMARK(BM_DrawTextSamePlainText)->Unit(benchmark::kMillisecond);

// About 100 kB of RTF: 700 paragraphs with runs in three formats.
std::string LargeRtf() {
    Document d;
    CharFormat plain;
    CharFormat bold = plain;
    bold.bold = true;
    CharFormat red = plain;
    red.autoColor = false;
    red.color = RGB(200, 0, 0);
    red.face = "Times New Roman";
    for (int p = 0; p < 700; ++p) {
        d.Replace(d.Length(), d.Length(), "Paragraph text with ", plain);
        d.Replace(d.Length(), d.Length(), "bold words", bold);
        d.Replace(d.Length(), d.Length(), " and a red Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", red);
        if (p < 699) d.Replace(d.Length(), d.Length(), "\n", plain);
    }
    return WriteRtf(d);
}

void BM_Rtf100kRead(benchmark::State& state) {
    const std::string rtf = LargeRtf();
    for (auto _ : state) {
        Document d;
        benchmark::DoNotOptimize(ReadRtf(rtf, d));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.size()));
    state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}
BENCHMARK(BM_Rtf100kRead)->Unit(benchmark::kMillisecond);

void BM_Rtf100kWrite(benchmark::State& state) {
    const std::string rtf = LargeRtf();
    Document d;
    ReadRtf(rtf, d);
    for (auto _ : state) benchmark::DoNotOptimize(WriteRtf(d));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_Rtf100kWrite)->Unit(benchmark::kMillisecond);

}  // namespace
