// A 30-character caption drawn by a bitmap font at height 17, over the
// background colour and over a captured picture, against DrawText of the
// same string in a 17-pixel FreeType face through platform/gdi. The bitmap
// font is made in the run from that face (printable ASCII, black on white),
// with glyphs 17 pixels high (drawn as they are) and 24 high (scaled down).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "gui/text/bitmap_font.h"
#include "platform/afx/gdi_objects.h"
#include "platform/gdi/gdi.h"

namespace {

namespace fs = std::filesystem;

constexpr const char kCaption[] = "Export settings for My Movie 1";  // 30 characters
// sizeof counts the closing null, hence the minus one. The benchmarks pass the length as a literal
// 30, so a caption of another length must stop the build here.
static_assert(sizeof kCaption - 1 == 30);
constexpr int kHeight = 17;

HFONT MakeFace(int height) {
    LOGFONT lf{};
    // A negative height asks GDI for the character height; a positive one would mean the whole
    // cell, including internal leading.
    lf.lfHeight = -height;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return CreateFontIndirect(&lf);
}

using Surface = LayerSurface;

// Writes "<folder>/caption<h>.bmp" and its description; the font path, empty on failure.
std::string MakeBitmapFont(const std::string& folder, int glyphHeight) {
    HFONT face = MakeFace(glyphHeight);
    if (face == nullptr) return {};
    // Indexed by character code; only 32 to 126 are filled, the 95 printable ASCII characters.
    int widths[128] = {};
    int total = 0;
    {
        // A small surface serves for measuring only, since the strip's width is not known until
        // all the widths are summed.
        Surface probe(8, 8, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(probe.dc, face);
        for (int c = 32; c < 127; ++c) {
            const char ch = static_cast<char>(c);
            SIZE size{0, 0};
            GetTextExtentPoint32(probe.dc, &ch, 1, &size);
            // At least one pixel, so each character keeps a column of its own in the strip.
            widths[c] = size.cx > 0 ? size.cx : 1;
            total += widths[c];
        }
        SelectObject(probe.dc, old);
    }
    Surface strip(total, glyphHeight, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(strip.dc, face);
    SetBkMode(strip.dc, TRANSPARENT);
    SetTextColor(strip.dc, RGB(0, 0, 0));
    // The header of the description ends with the glyph height; one line per character follows in
    // the loop below.
    std::string description = "bench caption\n1\n2\n3\n" + std::to_string(glyphHeight) + "\n";
    int x = 0;
    for (int c = 32; c < 127; ++c) {
        const char ch = static_cast<char>(c);
        TextOut(strip.dc, x, 0, &ch, 1);
        // Written in the same pass and order as the drawing, so widths and strip agree: code 65
        // with width 12 gives "g. 65: 12", and the next glyph starts 12 pixels further right.
        description += "g. " + std::to_string(c) + ": " + std::to_string(widths[c]) + "\n";
        x += widths[c];
    }
    // The face must be out of the context before DeleteObject, as GDI does not delete a font that
    // is still selected.
    SelectObject(strip.dc, old);
    DeleteObject(face);
    CQZ_DIB dib;
    // Converts only when the loaded picture is not already 24-bit; a failed load or conversion
    // gives the empty path.
    if (!dib.LoadFromBitmap(strip.bitmap) || (dib.GetBitCount() != 24 && !dib.ConvertBitCount(24))) return {};
    const std::string path = folder + "/caption" + std::to_string(glyphHeight);
    if (!dib.WriteBMP(path + ".bmp")) return {};
    // The description's name is the bitmap's full name plus a suffix, while the returned path has
    // no extension.
    std::ofstream(path + ".bmp.description.txt", std::ios::binary) << description;
    return path;
}

struct Fonts {
    std::string folder;
    std::string paths[2];
    // If the folder cannot be made, both paths stay empty and the benchmark reports an error
    // instead of running.
    Fonts() {
        char name[] = "/tmp/vidcraft-bitmap-font-XXXXXX";
        if (::mkdtemp(name) == nullptr) return;
        folder = name;
        paths[0] = MakeBitmapFont(folder, 17);
        paths[1] = MakeBitmapFont(folder, 24);
    }
    ~Fonts() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
};

const Fonts& TheFonts() {
    // Built on the first call and kept until the program exits, so all argument pairs share one
    // set of files.
    static const Fonts fonts;
    return fonts;
}

// range(0): glyph height 17 or 24; range(1): 1 = over a captured picture.
void BM_BitmapFontCaption(benchmark::State& state) {
    const std::string& path = TheFonts().paths[state.range(0) == 17 ? 0 : 1];
    CQZTexFontMapper font;
    if (path.empty() || !font.Load(path.c_str())) {
        state.SkipWithError("the bitmap font could not be made");
        return;
    }
    Surface target(400, 40, RGB(210, 220, 230));
    font.SetTextColor(RGB(95, 104, 117));
    font.SetBackgroundColor(RGB(210, 220, 230));
    if (state.range(1) != 0) {
        // Paints 100 bands of 4 pixels, so the captured background varies under the text; the red
        // part wraps to 0 at x = 256.
        for (int x = 0; x < 400; x += 4) {
            HBRUSH brush = CreateSolidBrush(RGB(x % 256, 200, 150));
            const RECT band{x, 0, x + 4, 40};
            FillRect(target.dc, &band, brush);
            DeleteObject(brush);
        }
        CDC cdc;
        cdc.AttachTemporary(target.dc);
        font.SetBackground(&cdc, RECT{0, 0, 400, 40});
        // Lets go of the borrowed context before cdc is destroyed, as target.dc is still drawn
        // into below.
        cdc.AttachTemporary(static_cast<HDC>(nullptr));
        font.SetFlags(1);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.DrawText(target.dc, 10, 10, kCaption, 30, kHeight));
    }
    state.counters["width"] = font.GetTextWidth(kCaption, 30, kHeight);
}

void BM_GdiDrawTextCaption(benchmark::State& state) {
    HFONT face = MakeFace(kHeight);
    if (face == nullptr) {
        state.SkipWithError("no FreeType face");
        return;
    }
    Surface target(400, 40, RGB(210, 220, 230));
    HGDIOBJ old = SelectObject(target.dc, face);
    SetBkMode(target.dc, TRANSPARENT);
    SetTextColor(target.dc, RGB(95, 104, 117));
    for (auto _ : state) {
        // Set up afresh on each pass because DrawText takes the rectangle by a writable pointer.
        RECT r{10, 10, 390, 10 + kHeight};
        benchmark::DoNotOptimize(DrawText(target.dc, kCaption, 30, &r, DT_LEFT | DT_TOP | DT_SINGLELINE));
    }
    SelectObject(target.dc, old);
    DeleteObject(face);
}

}  // namespace

BENCHMARK(BM_BitmapFontCaption)->ArgNames({"glyphs", "picture"})->Args({17, 0})->Args({17, 1})->Args({24, 0})->Args({24, 1});
BENCHMARK(BM_GdiDrawTextCaption);
