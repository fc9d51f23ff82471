#pragma once
// Bitmap fonts: text drawn from a font made of pictures. One bitmap
// ("<font>.bmp") holds black-on-white glyphs side by side in ascending code
// order, all as high as the bitmap; its description ("<font>.bmp.description.txt")
// gives a title line, four header numbers and one line per glyph such as
// "A. 65: 11" (code 65, 11 pixels wide). Drawing scales every glyph to the
// requested height and blends the text colour by each pixel's darkness over
// a background colour or a captured background picture.
//
// Glyphs are indexed by CP1252 byte; DrawUtf8Text converts program text
// first, with "?" for characters the code page lacks. User-interface thread
// only; a mapper belongs to the window that draws with it.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"

class CDC;
class CQZ_DIB;
class CQZDCLayer;

// Fonts' files are parsed once: a first load of a font into a mapper takes
// the description and glyph strip an earlier first load of the same path
// parsed, as long as both files still hold the same bytes. The library
// object empties the cache when it shuts down.
void ClearBitmapFontCache();
// How often Load has read and parsed a font's files.
uint64_t GetBitmapFontFileReads();

class CQZTexFontMapper {
public:
    CQZTexFontMapper();
    virtual ~CQZTexFontMapper();
    CQZTexFontMapper(const CQZTexFontMapper&) = delete;
    CQZTexFontMapper& operator=(const CQZTexFontMapper&) = delete;

    // Reads "<fontPath>.bmp" and its description and cuts the glyphs. False,
    // with the mapper as it was (loaded or not), when either file is missing
    // or unreadable, the path is too long for the description's name (255
    // bytes), the header does not give four numbers, a glyph line has no
    // full stop or colon, a code of 0 or no number, a negative width, or the
    // glyphs reach past the bitmap. Codes outside 0..255 are skipped.
    bool Load(const char* fontPath);

    // Draws `length` bytes of `text` with its top-left corner at (x, y),
    // scaled to `height` pixels. Bytes outside the described range take no
    // room. False when no font is loaded, the height is not positive or the
    // drawing surfaces cannot be made; a text with no described byte draws
    // nothing and answers true.
    bool DrawText(HDC dc, int x, int y, const char* text, unsigned length, int height);
    // The same for program text (UTF-8), converted to the font's code page.
    bool DrawUtf8Text(HDC dc, int x, int y, std::string_view text, int height);
    // The width DrawText takes for the text at that height (0 when nothing is loaded).
    int GetTextWidth(const char* text, unsigned length, int height) const;

    // A colour equal to the stored one changes nothing.
    void SetTextColor(COLORREF color);
    void SetBackgroundColor(COLORREF color);
    // Captures the area of the context (from 0, 0 to the area's right and
    // bottom) as the picture drawn under the text when flag bit 0 is set.
    bool SetBackground(CDC* dc, const RECT& area);
    // Bit 0: draw over the captured background instead of the background colour.
    void SetFlags(int flags);

    bool IsLoaded() const { return loaded_; }
    int GetGlyphHeight() const { return glyphHeight_; }
    int GetFirstChar() const { return firstChar_; }
    int GetLastChar() const { return lastChar_; }
    int GetCharWidth(int code) const;
    const std::string& GetTitle() const { return title_; }
    // Header values 1 to 4 as read (the fourth becomes the bitmap's height after a load).
    int GetHeaderValue(int number) const;
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBackgroundColor() const { return backgroundColor_; }
    int GetFlags() const { return flags_; }

    struct ParsedFont;
    static std::list<std::shared_ptr<const ParsedFont>>& ParsedFonts();

private:
    // What a description gives; a load takes it only when the whole load succeeds.
    struct Description {
        std::string title;
        int32_t header[4] = {0, 0, 0, 0};
        std::vector<int32_t> widths;
        int32_t firstChar = 255;
        int32_t lastChar = 0;
    };
    // Parses the description's bytes over what earlier loads gave.
    static bool ReadDescription(std::string_view text, Description* description);
    // The drawing strip: 32-bit pixels, rows from the top.
    struct Strip {
        uint8_t* bits;
        int width;
        int height;
        uint8_t* At(int x, int y) const { return bits + (static_cast<size_t>(y) * width + x) * 4; }
        void Set(int x, int y, COLORREF c) const {
            uint8_t* p = At(x, y);
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = 0;
        }
    };
    int ScaledWidth(int code, int height) const;
    void DrawGlyph(Strip& target, const CQZ_DIB& glyph, int gx, int w, int h, bool overPicture) const;

    std::string descriptionPath_;
    std::string bitmapPath_;
    std::vector<int32_t> widths_;
    std::array<std::unique_ptr<CQZ_DIB>, 256> glyphs_;
    int32_t firstChar_ = 255;
    int32_t lastChar_ = 0;
    std::string title_;
    int32_t glyphHeight_ = 0;
    int32_t header_[4] = {0, 0, 0, 0};
    COLORREF textColor_ = 0x000000;
    COLORREF backgroundColor_ = 0xFFFFFF;
    std::unique_ptr<CQZDCLayer> backgroundLayer_;
    int flags_ = 0;
    RECT backgroundRect_{0, 0, 0, 0};
    bool loaded_ = false;
};
