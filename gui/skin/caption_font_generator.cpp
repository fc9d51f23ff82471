/*
 * Renders the CP1252 characters of a font file through FreeType into one horizontal strip, black
 * on white, and saves it as a BMP with a text description of the cell widths. Glyphs are first
 * collected in code order, because the strip's width is the sum of their cells; only then is the
 * picture allocated, painted and written. A failure stops the work with false and a message.
 */
#include "gui/skin/caption_font_generator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

namespace vidcraft::skin {
namespace {

constexpr int kFirst = 32;
constexpr int kLast = 255;

// Unicode of the CP1252 bytes 0x80..0x9F; 0 where the code page defines no character.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F, CP1252 codes equal their Unicode values, so 0xE9 maps to itself, while
// 0x80 takes table entry 0, U+20AC. The answer 0 means there is no character to draw.
uint32_t UnicodeOf(int code) {
    if (code == 0x7F) return 0;  // DEL, a control
    if (code >= 0x80 && code <= 0x9F) return kHighControls[code - 0x80];
    return static_cast<uint32_t>(code);
}

// Releases FreeType on every return path. The face goes first because FT_Done_FreeType also
// destroys the faces of its library; the null checks cover returns before both are open.
struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Holds one cell: width is the advance, left and top place the bitmap relative to the pen position
// and the baseline, and coverage is rows * columns bytes without padding.
struct Glyph {
    int code = 0;
    int width = 0;
    int left = 0;
    int top = 0;
    int rows = 0;
    int columns = 0;
    std::vector<uint8_t> coverage;
};

}  // namespace

bool WriteCaptionFont(const std::string& fontFile, int pixelHeight, const std::string& outPath, std::string* error) {
    // Returns false so that callers can write return fail(...). The error pointer may be null, and
    // the string is left untouched on success.
    auto fail = [error](const std::string& text) {
        if (error != nullptr) *error = text;
        return false;
    };
    if (pixelHeight < 6 || pixelHeight > 96) return fail("the size must be 6 to 96 pixels");
    Library ft;
    if (FT_Init_FreeType(&ft.library) != 0) return fail("FreeType cannot start");
    if (FT_New_Face(ft.library, fontFile.c_str(), 0, &ft.face) != 0) return fail("not a font file: " + fontFile);
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
        return fail("the font has no size " + std::to_string(pixelHeight));

    std::vector<Glyph> glyphs;
    std::string missing;
    for (int code = kFirst; code <= kLast; ++code) {
        const uint32_t unicode = UnicodeOf(code);
        if (unicode == 0) continue;  // undefined in the code page: no glyph line
        const FT_UInt index = FT_Get_Char_Index(ft.face, unicode);
        // Index 0 is the font's missing-glyph shape. The loop goes on, so that one message can
        // name all the absent characters.
        if (index == 0) {
            char text[16];
            std::snprintf(text, sizeof text, " U+%04X", static_cast<unsigned>(unicode));
            missing += text;
            continue;
        }
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            return fail("the glyph of code " + std::to_string(code) + " cannot be drawn");
        const FT_GlyphSlot slot = ft.face->glyph;
        // The copy below takes one byte of coverage per pixel; a font's embedded bitmaps can come
        // in other formats.
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return fail("the glyph of code " + std::to_string(code) + " is not a grey bitmap");
        Glyph glyph;
        glyph.code = code;
        // The advance is in 1/64 pixel and is rounded to the nearest whole one: 480 (7.5 pixels)
        // gives (480 + 32) >> 6 = 8. At least 1 keeps every cell present in the strip.
        glyph.width = std::max(1, static_cast<int>((slot->advance.x + 32) >> 6));
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        glyph.columns = static_cast<int>(slot->bitmap.width);
        glyph.coverage.resize(static_cast<size_t>(glyph.rows) * static_cast<size_t>(glyph.columns));
        for (int y = 0; y < glyph.rows; ++y) {
            // Source rows are pitch bytes apart and may be padded, while coverage is packed. The
            // copy is needed because the next FT_Load_Glyph reuses the slot.
            const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
            std::copy(row, row + glyph.columns, glyph.coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.columns);
        }
        glyphs.push_back(std::move(glyph));
    }
    if (!missing.empty()) return fail("the font lacks glyphs of CP1252 characters:" + missing);

    const FT_Size_Metrics& metrics = ft.face->size->metrics;
    // Both metrics are in 1/64 pixel and rounded up, the descender being negative below the
    // baseline. An ascender of 950 gives 15 and a descender of -250 gives 4, so the strip is 19
    // rows high.
    const int ascender = static_cast<int>((metrics.ascender + 63) >> 6);
    const int height = std::max(1, ascender + static_cast<int>((-metrics.descender + 63) >> 6));
    int width = 0;
    for (const Glyph& glyph : glyphs) width += glyph.width;

    image::Picture picture;
    if (image::AllocatePicture(picture, width, height, image::Layout::Bgr24, uint64_t{1} << 24) != image::Status::Ok)
        return fail("the strip is too large");
    // Starts all white, three bytes per pixel, since painting below can only darken.
    for (int y = 0; y < height; ++y) std::fill_n(picture.Row(y), static_cast<size_t>(width) * 3, uint8_t{255});
    int x0 = 0;
    for (const Glyph& glyph : glyphs) {
        // Clipped to the glyph's own cell: an overhang never reaches a neighbour.
        for (int gy = 0; gy < glyph.rows; ++gy) {
            // The baseline lies ascender rows down and top counts upwards from it: with ascender
            // 15 and top 12 the glyph starts at row 3. Rows outside the strip are dropped.
            const int y = ascender - glyph.top + gy;
            if (y < 0 || y >= height) continue;
            uint8_t* row = picture.Row(y);
            for (int gx = 0; gx < glyph.columns; ++gx) {
                const int x = glyph.left + gx;
                if (x < 0 || x >= glyph.width) continue;
                // Coverage is inverted into ink: 255 becomes black, 0 stays white.
                const uint8_t grey = static_cast<uint8_t>(255 - glyph.coverage[static_cast<size_t>(gy * glyph.columns + gx)]);
                uint8_t* pixel = row + static_cast<size_t>(x0 + x) * 3;
                pixel[0] = pixel[1] = pixel[2] = std::min(pixel[0], grey);
            }
        }
        // Advances by the same width the description lists, so a glyph's left edge is the sum of
        // the widths listed before it. Undefined codes take no columns.
        x0 += glyph.width;
    }

    std::ostringstream description;
    // After the title line come the first code, the last code, the requested pixel size and the
    // strip height, one per line; the glyph lines then follow in strip order.
    description << "vidcraft caption font: " << ft.face->family_name << ' ' << ft.face->style_name << ", "
                << pixelHeight << " px\n"
                << kFirst << '\n'
                << kLast << '\n'
                << pixelHeight << '\n'
                << height << '\n';
    for (const Glyph& glyph : glyphs) description << "glyph. " << glyph.code << ": " << glyph.width << '\n';

    if (image::SaveBmpFile(outPath + ".bmp", picture) != image::Status::Ok)
        return fail("cannot write " + outPath + ".bmp");
    std::ofstream out(outPath + ".bmp.description.txt", std::ios::binary | std::ios::trunc);
    out << description.str();
    // Buffered text may reach the disk only on close, so the stream is checked afterwards. If this
    // fails, the BMP written before it stays behind.
    out.close();
    if (!out) return fail("cannot write " + outPath + ".bmp.description.txt");
    return true;
}

}  // namespace vidcraft::skin
