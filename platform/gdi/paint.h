// Pixel values and the paint that drawing calls write with: raster
// operation truth tables, brush patterns, hatches and the mix mode. Only the
// sources of this folder include it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_objects.h"

namespace plat::gdi {

// Evaluates a raster operation's truth table bitwise: bit (P·4 + S·2 + D) of
// the code byte is the result for pattern bit P, source bit S, destination bit D.
inline uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x33: return ~s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return ~0u;
        case 0x55: return ~d;
        case 0x5A: return p ^ d;
        default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (((code >> i) & 1) == 0) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

inline uint8_t RopCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
inline bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Colours in the value domain of a surface: BGRX for 32-bit, all ones or
// all zeros for monochrome (light colours are white).
inline uint32_t ColorValue(const Bitmap* surface, COLORREF c) {
    if (surface->Colour()) return ToPixel(c);
    const int sum = static_cast<int>(c & 0xFF) + static_cast<int>((c >> 8) & 0xFF) + static_cast<int>((c >> 16) & 0xFF);
    return sum >= 3 * 128 ? ~0u : 0u;
}

inline uint32_t ReadValue(Bitmap* b, int x, int y) {
    const uint32_t v = b->Get(x, y);
    return b->Colour() ? v : (v != 0 ? ~0u : 0u);
}

inline void WriteValue(Bitmap* b, int x, int y, uint32_t v) { b->Put(x, y, b->Colour() ? v : (v & 1u)); }

// The pattern of a brush in a surface's value domain: one value, or a bitmap
// tiled from the context's brush origin (monochrome patterns draw 0 in the
// text colour and 1 in the background colour).
struct Paint {
    uint32_t solid = 0;
    Bitmap* bits = nullptr;
    POINT origin{0, 0};
    uint32_t zero = 0;
    uint32_t one = 0;
    const Bitmap* dest = nullptr;
    int hatch = -1;          // HS_ style: `solid` on the lines, `zero` between them
    bool gapsKept = false;   // a hatch in TRANSPARENT mode leaves its gaps alone

    Paint(uint32_t value) : solid(value) {}  // NOLINT: a plain value paints solid

    static int Wrap(int v, LONG origin, int period) {
        return static_cast<int>(((static_cast<long long>(v) - origin) % period + period) % period);
    }
    bool OnHatch(int x, int y) const {
        const int px = Wrap(x, origin.x, 8);
        const int py = Wrap(y, origin.y, 8);
        switch (hatch) {
            case HS_HORIZONTAL: return py == 0;
            case HS_VERTICAL: return px == 0;
            case HS_FDIAGONAL: return px == py;
            case HS_BDIAGONAL: return px + py == 7;
            case HS_CROSS: return px == 0 || py == 0;
            default: return px == py || px + py == 7;
        }
    }
    // A pixel the pattern leaves alone.
    bool Keeps(int x, int y) const { return gapsKept && !OnHatch(x, y); }

    uint32_t At(int x, int y) const {
        if (hatch >= 0) return OnHatch(x, y) ? solid : zero;
        if (bits == nullptr) return solid;
        const int px = static_cast<int>(((static_cast<long long>(x) - origin.x) % bits->width + bits->width) %
                                        bits->width);
        const int py = static_cast<int>(((static_cast<long long>(y) - origin.y) % bits->height + bits->height) %
                                        bits->height);
        const uint32_t v = bits->Get(px, py);
        if (bits->bpp == 1) return v != 0 ? one : zero;
        return ColorValue(dest, ToColor(v & 0xFFFFFFu));
    }
};

inline Paint BrushPaint(Dc* dc, Bitmap* surface, const Brush* b) {
    if (b == nullptr || b->hollow) return Paint(0u);
    if (b->hatch >= 0) {
        Paint p(ColorValue(surface, b->color));
        p.hatch = b->hatch;
        p.origin = dc->brushOrg;
        p.zero = ColorValue(surface, dc->bkColor);
        p.gapsKept = dc->bkMode == TRANSPARENT;
        return p;
    }
    if (b->pattern == nullptr) return Paint(ColorValue(surface, b->color));
    Paint p(0u);
    p.bits = b->pattern.get();
    p.origin = dc->brushOrg;
    p.zero = ColorValue(surface, dc->textColor);
    p.one = ColorValue(surface, dc->bkColor);
    p.dest = surface;
    return p;
}

inline Paint PatternValue(Dc* dc, Bitmap* surface) { return BrushPaint(dc, surface, Find<Brush>(dc->brush)); }

// Writes `count` copies of a 32-bit value from `row` on, doubling what is written.
inline void FillRow32(uint8_t* row, int count, uint32_t value) {
    if (count <= 0) return;
    std::memcpy(row, &value, 4);
    const size_t total = static_cast<size_t>(count) * 4;
    for (size_t done = 4; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(row + done, row, n);
        done += n;
    }
}

// Applies `code` to every visible pixel of `area`; `source(x, y)` answers the
// source value for a destination pixel.
template <class Source>
inline void Apply(Dc* dc, Bitmap* dest, RECT area, uint8_t code, const Paint& pattern, Source&& source) {
    const bool usesPattern = ((code >> 4) & 0x0F) != (code & 0x0F);
    const bool mayKeep = usesPattern && pattern.gapsKept;
    if (dest->bpp == 32 && !UsesSource(code) && pattern.bits == nullptr && pattern.hatch < 0) {
        // A plain colour (or none) on 32-bit pixels: whole rows at a time, a
        // fill as one block, anything with the destination pixel by pixel.
        const uint32_t p = pattern.solid;
        const bool constant = ((code >> 1) & 0x55) == (code & 0x55);  // the result ignores the destination
        for (const RECT& r : VisibleRects(dc, dest, area)) {
            for (int y = r.top; y < r.bottom; ++y) {
                uint8_t* row = dest->Row(y) + static_cast<size_t>(r.left) * 4;
                if (constant) {
                    FillRow32(row, r.right - r.left, Rop3(code, p, 0, 0));
                    continue;
                }
                if (code == 0x5A || code == 0x55) {
                    // The inverting outlines (PATINVERT, DSTINVERT) along the row.
                    const uint32_t mask = code == 0x5A ? p : ~0u;
                    for (int x = r.left; x < r.right; ++x, row += 4) {
                        uint32_t d;
                        std::memcpy(&d, row, 4);
                        d ^= mask;
                        std::memcpy(row, &d, 4);
                    }
                    continue;
                }
                for (int x = r.left; x < r.right; ++x, row += 4) {
                    uint32_t d;
                    std::memcpy(&d, row, 4);
                    d = Rop3(code, p, 0, d);
                    std::memcpy(row, &d, 4);
                }
            }
        }
        return;
    }
    for (const RECT& r : VisibleRects(dc, dest, area)) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (mayKeep && pattern.Keeps(x, y)) continue;
                WriteValue(dest, x, y, Rop3(code, pattern.At(x, y), source(x, y), ReadValue(dest, x, y)));
            }
        }
    }
}

inline void FillArea(Dc* dc, Bitmap* dest, RECT area, const Paint& value) {
    Apply(dc, dest, area, 0xF0, value, [](int, int) { return 0u; });
}

// The context's mix mode for pens and shape fills as a raster operation code:
// bit (2·P + D) of (mode − 1) is the result for pen bit P and destination bit D.
inline uint8_t MixCode(const Dc* dc) {
    const int table = dc->mixMode - 1;
    uint8_t code = 0;
    for (int i = 0; i < 8; ++i)
        if ((table >> (((i >> 2) << 1) | (i & 1))) & 1) code = static_cast<uint8_t>(code | (1u << i));
    return code;
}

// Shapes and lines draw through the mix mode.
inline void ShapeArea(Dc* dc, Bitmap* dest, RECT area, const Paint& value) {
    Apply(dc, dest, area, MixCode(dc), value, [](int, int) { return 0u; });
}

inline void Plot(Dc* dc, Bitmap* s, int x, int y, uint32_t value) {
    WriteValue(s, x, y, dc->mixMode == R2_COPYPEN ? value : Rop3(MixCode(dc), value, 0, ReadValue(s, x, y)));
}

inline RECT Rect(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

inline bool InsideVisible(const RectList& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

}  // namespace plat::gdi
