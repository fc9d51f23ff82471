// Lines of a rich-text document: word wrap by the widths the fonts measure
// (text shaped by HarfBuzz through the device context's text calls), mixed
// fonts and sizes on one baseline, indents, alignment, paragraph spacing and
// line spacing; drawing the lines into a device context.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/richtext/document.h"

namespace plat::richtext {

// Fonts made for a device context at one scale, kept between layouts.
class FontCache {
public:
    struct Font {
        HFONT font = nullptr;
        int ascent = 0;
        int descent = 0;
    };
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font of `f` at `pixelsPerTwip`, measured in `dc`, grey-scale
    // (smooth) or monochrome; its `font` is null when no face could be had
    // (its text then measures empty and is not drawn).
    const Font& Get(HDC dc, const CharFormat& f, double pixelsPerTwip, bool smooth);
    void Clear();

private:
    using Key = std::tuple<std::string, int, bool, bool, bool, bool, uint8_t, uint8_t, bool>;
    std::map<Key, Font> fonts_;
};

struct LayoutRun {
    int32_t first = 0;
    int32_t last = 0;  // exclusive
    int x = 0;         // from the line's left
    int width = 0;
    bool tab = false;  // a tab: room, nothing drawn
};

struct LayoutLine {
    int32_t first = 0;
    int32_t last = 0;     // exclusive; holds the trailing spaces and the break
    int32_t visible = 0;  // just past the last character that is not a space or break
    int top = 0;
    int height = 0;
    int before = 0;    // the paragraph's space above the line, from top
    int baseline = 0;  // from top
    int left = 0;      // x of the line's first character, from the box's left
    int width = 0;     // of the visible characters
    std::vector<LayoutRun> runs;
};

struct Layout {
    std::vector<LayoutLine> lines;
    int height = 0;
    int32_t next = 0;  // the first character that did not fit (the range's end when all did)
};

struct LayoutBox {
    int width = 0;             // pixels; the lines wrap at it
    int height = 0x7FFFFFFF;   // pixels; lines below it do not fit
    bool wrap = true;          // false: a line ends only at a break
    double pixelsPerTwipX = 96.0 / 1440;
    double pixelsPerTwipY = 96.0 / 1440;
    bool smoothing = true;  // grey-scale edges; false: monochrome
};

// Lays out [first, last) of `doc` (last -1: to the end) in `box`, measuring
// with fonts of `cache` in `dc`.
Layout LayOut(const Document& doc, int32_t first, int32_t last, const LayoutBox& box, HDC dc, FontCache& cache);

// x of character `pos` on its line (from the box's left); the line's end for
// a position past its last character.
int XOfChar(const Document& doc, const LayoutLine& line, int32_t pos, const LayoutBox& box, HDC dc,
            FontCache& cache);

// Draws the lines of `layout` with their top left at (x, y): each run's
// background when it has one, then its text in its colour (the automatic
// colour is `autoColor`). With `onlyColor` every character is drawn in that
// colour and no run gets a background.
void Draw(const Document& doc, const Layout& layout, const LayoutBox& box, HDC dc, FontCache& cache, int x, int y,
          COLORREF autoColor, const COLORREF* onlyColor = nullptr);

}  // namespace plat::richtext
