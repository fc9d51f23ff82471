/*
 * Renders each character of a small fixed set once through GDI, keeps the pictures as packed
 * 24-bit bitmaps, and stamps texts by copying those pictures side by side. DrawTextToBitmap
 * rebuilds the set when needed, measures the text, then copies straight into a 24-bit target or
 * goes through a shared work picture for a YV12 one. One mutex guards the glyphs and the work
 * picture: the public functions that touch them take it, and the internal helpers expect it to be
 * held.
 */
#include "engine/video/bitmaps/text_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "core/log/logger.h"
#include "engine/video/bitmaps/bitmap_conversions.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr int32_t kGlyphMemType = 33;  // "Video Monitor"
constexpr int32_t kWorkMemType = 18;   // "Video"
// A character's place in this string is its glyph index, so the order must match what callers
// expect of TextGlyphIndex.
constexpr char kGlyphChars[kTextGlyphCount + 1] = " 0123456789:.-ABCDEFGHIJKLMNOPQRSTUVWXYZ()";

// Each size is kept beside its block because FreePackedDIB needs it again. `work` is the picture
// in which YV12 texts are put together.
struct GlyphSet {
    void* glyph[kTextGlyphCount] = {};
    int64_t size[kTextGlyphCount] = {};
    bool built = false;
    void* work = nullptr;
    int64_t workSize = 0;
};
// One set for every thread that stamps text.
std::mutex g_glyphLock;
GlyphSet g_glyphs;

// The caller holds g_glyphLock. Pointers and sizes are cleared too, so the set can be rebuilt or
// freed again afterwards.
void FreeGlyphsLocked() {
    for (int i = 0; i < kTextGlyphCount; ++i) {
        FreePackedDIB(g_glyphs.glyph[i], g_glyphs.size[i], kGlyphMemType);
        g_glyphs.glyph[i] = nullptr;
        g_glyphs.size[i] = 0;
    }
    FreePackedDIB(g_glyphs.work, g_glyphs.workSize, kWorkMemType);
    g_glyphs.work = nullptr;
    g_glyphs.workSize = 0;
    g_glyphs.built = false;
}

// The caller holds g_glyphLock. A character that cannot be measured or created leaves a null slot,
// and the set still counts as built, so one failed glyph does not cause a rebuild on every draw.
void BuildLocked(int height, uint32_t textColour, uint32_t backColour) {
    FreeGlyphsLocked();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    LOGFONT font{};
    font.lfHeight = height;
    // A height of 16 gives a width of 9.
    font.lfWidth = height * 3 / 5;
    // The zeroed LOGFONT keeps its last byte as the terminator, since the copy stops one short of
    // the array.
    std::strncpy(font.lfFaceName, "Liberation Sans", sizeof font.lfFaceName - 1);
    HFONT hfont = CreateFontIndirect(&font);
    HGDIOBJ oldFont = SelectObject(memory, hfont);
    for (int i = 0; i < kTextGlyphCount; ++i) {
        SIZE extent{};
        if (!GetTextExtentPoint32(memory, &kGlyphChars[i], 1, &extent) || extent.cx <= 0 || extent.cy <= 0) continue;
        void* glyph = CreatePackedDIB(extent.cx, extent.cy, 24, kGlyphMemType, &g_glyphs.size[i]);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, extent.cx, extent.cy);
        if (glyph == nullptr || bitmap == nullptr) {
            TraceLine("DrawText()-Bitmap %2d could not be created!\n", i);
            FreePackedDIB(glyph, g_glyphs.size[i], kGlyphMemType);
            g_glyphs.size[i] = 0;
            if (bitmap != nullptr) DeleteObject(bitmap);
            continue;
        }
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const RECT all{0, 0, extent.cx, extent.cy};
        HBRUSH brush = CreateSolidBrush(backColour);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        SetTextColor(memory, textColour);
        SetBkColor(memory, backColour);
        TextOut(memory, 0, 0, &kGlyphChars[i], 1);
        const auto* h = static_cast<const BitmapInfoHeader*>(glyph);
        for (int y = 0; y < extent.cy; ++y)
            for (int x = 0; x < extent.cx; ++x) {
                const COLORREF c = GetPixel(memory, x, y);
                // GDI counts rows from the top, the packed bitmap from the bottom: of 16 rows, y 0
                // goes to memory row 15.
                uint8_t* p = DibPixels(glyph) + DibRowBytes(h->biWidth, 24) * (extent.cy - 1 - y) + x * 3;
                // A COLORREF is 0x00BBGGRR, while the bitmap stores blue, green, red in that byte
                // order.
                p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
            }
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first.
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        g_glyphs.glyph[i] = glyph;
    }
    SelectObject(memory, oldFont);
    DeleteObject(hfont);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    g_glyphs.built = true;
}

const BitmapInfoHeader* GlyphLocked(int index) {
    return index >= 0 && index < kTextGlyphCount ? static_cast<const BitmapInfoHeader*>(g_glyphs.glyph[index])
                                                 : nullptr;
}
int GlyphWidth(int index) {
    const BitmapInfoHeader* g = GlyphLocked(index);
    return g != nullptr ? g->biWidth : 0;
}
}  // namespace

int TextGlyphIndex(char c) {
    // strchr would find the string's terminator for a zero character and give index 42, one past
    // the last glyph.
    const char* at = c != 0 ? std::strchr(kGlyphChars, c) : nullptr;
    return at != nullptr ? static_cast<int>(at - kGlyphChars) : 0;
}

void BuildTextGlyphs(int height, uint32_t textColour, uint32_t backColour) {
    std::lock_guard<std::mutex> lock(g_glyphLock);
    BuildLocked(height, textColour, backColour);
}

void FreeTextBitmapCache() {
    std::lock_guard<std::mutex> lock(g_glyphLock);
    FreeGlyphsLocked();
}

// The lock is left on return, so the picture lasts only until the next build or free.
const BitmapInfoHeader* TextGlyph(int index) {
    std::lock_guard<std::mutex> lock(g_glyphLock);
    return GlyphLocked(index);
}

void DrawTextToBitmap(BitmapInfoHeader* target, int x, int y, int height, const char* text, uint32_t textColour,
                      uint32_t backColour, bool force) {
    if (target == nullptr || text == nullptr || height <= 0) return;
    if (target->biBitCount != 24 && target->biBitCount != 12) return;
    std::lock_guard<std::mutex> lock(g_glyphLock);
    // The '0' glyph stands for the height of the whole set. Colours are not compared, so a caller
    // that changes them must set force.
    const BitmapInfoHeader* zero = GlyphLocked(TextGlyphIndex('0'));
    if (!g_glyphs.built || (zero != nullptr && zero->biHeight != height) || force)
        BuildLocked(height, textColour, backColour);
    std::string shown = text;
    int width = 0;
    // A missing glyph has width 0 and is skipped again when copying, so measuring and drawing
    // agree.
    for (char c : shown) width += GlyphWidth(TextGlyphIndex(c));
    if (target->biWidth < width) {
        shown = "---";
        width = 3 * GlyphWidth(TextGlyphIndex('-'));
    }
    if (width <= 0) return;
    BitmapInfoHeader* drawing = target;
    const bool yv12 = target->biBitCount == 12;
    if (yv12) {
        const auto* work = static_cast<const BitmapInfoHeader*>(g_glyphs.work);
        // The work picture is kept between calls and replaced only when the text's width or height
        // changes.
        if (work == nullptr || work->biWidth != width || work->biHeight != height) {
            FreePackedDIB(g_glyphs.work, g_glyphs.workSize, kWorkMemType);
            g_glyphs.work = CreateFilledPackedDIB(width, height, 24, kWorkMemType, 0, &g_glyphs.workSize);
            if (g_glyphs.work == nullptr) {
                g_glyphs.workSize = 0;
                return;
            }
        }
        drawing = static_cast<BitmapInfoHeader*>(g_glyphs.work);
        // The row asked for belongs to the target; the work picture holds nothing but the text.
        y = 0;
    }
    // A text 45 wide in a frame 200 wide starts at 100 - 22 = 78.
    if (x == -1) x = drawing->biWidth / 2 - width / 2;
    for (char c : shown) {
        const BitmapInfoHeader* g = GlyphLocked(TextGlyphIndex(c));
        if (g == nullptr) continue;
        CopyRGB24Rect(drawing, y, x, g, 0, 0, std::abs(g->biHeight), g->biWidth);
        x += g->biWidth;
    }
    if (!yv12) return;
    // White where any byte of the text picture is set, into the last rows of
    // the luma plane, centred and cut to the frame.
    const int64_t lumaRow = (int64_t{target->biWidth} + 3) & ~int64_t{3};
    const int64_t frameRows = std::abs(target->biHeight);
    const int64_t workRow = DibRowBytes(width, 24);
    const int rows = static_cast<int>(std::min<int64_t>(height, frameRows));
    // A text 18 wide in a frame 64 wide starts at column 23.
    const int64_t left = std::max<int64_t>(0, (target->biWidth - width) / 2);
    const int columns = static_cast<int>(std::min<int64_t>(width, target->biWidth));
    uint8_t* luma = DibPixels(target);
    const uint8_t* work = DibPixels(g_glyphs.work);
    for (int r = 0; r < rows; ++r) {
        const uint8_t* in = work + (height - 1 - r) * workRow;  // from the picture's top row
        // Luma rows run from the top down. With 24 frame rows and 16 text rows, r 0 lands in row
        // 8; a frame of 6 rows gets the top 6 rows of the text.
        uint8_t* out = luma + (frameRows - rows + r) * lumaRow + left;
        for (int c = 0; c < columns; ++c) out[c] = (in[3 * c] | in[3 * c + 1] | in[3 * c + 2]) != 0 ? 255 : 0;
    }
}
