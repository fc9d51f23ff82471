// Bitmap fonts from real files the test writes: a 24-bit BMP of four glyphs
// and its description. Drawing into memory contexts checks widths, scaling,
// blending over a colour and over a captured picture; bad descriptions and
// bitmaps fail the load and leave a loaded font as it was.
#include "gui/text/bitmap_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/bitmaps/dib_loaders.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "platform/afx/gdi_objects.h"

namespace bitmap_font_test {

namespace fs = std::filesystem;

constexpr COLORREF kSentinel = RGB(1, 2, 3);
constexpr COLORREF kText = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kGlyphHeight = 4;

// Glyphs in code order: "?" (63) 2 black columns, "A" (65) black, mid-grey
// and white columns, "C" (67) 2 black columns, "é" (233 in CP1252) 1 black.
constexpr const char* kDescription =
    "Test font\n1\n0x10\n010\n99\n"
    "Q. 63: 2\nA. 65: 3\nC. 67: 2\nE. 233: 1\nX. 300: 4\nY. -5: 4\n";

struct Canvas : LayerSurface {
    CDC cdc;
    Canvas(int w, int h, COLORREF fill = kSentinel) : LayerSurface(w, h, fill) { cdc.AttachTemporary(dc); }
    ~Canvas() { cdc.AttachTemporary(static_cast<HDC>(nullptr)); }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
    // The columns of row y that are not the sentinel, as [first, last + 1).
    std::pair<int, int> Painted(int y, int width) const {
        int first = -1, end = -1;
        for (int x = 0; x < width; ++x) {
            if (At(x, y) == kSentinel) continue;
            if (first < 0) first = x;
            end = x + 1;
        }
        return {first, end};
    }
};

class BitmapFont : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = (fs::temp_directory_path() / ("vidcraft_bitmap_font_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string() + "/";
        fs::create_directories(root_);
        WriteBitmap(root_ + "font.bmp", 8);
        Write(root_ + "font.bmp.description.txt", kDescription);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The glyph strip, `width` columns: the four glyphs, white past them;
    // 24-bit, 32-bit or 8-bit grey.
    static void WriteBitmap(const std::string& path, int width, int bits = 24) {
        CQZ_DIB dib;
        const int pixel = bits == 32 ? 4 : 3;
        ASSERT_TRUE(dib.CreateFromParams(width, kGlyphHeight, pixel * 8, 0));
        const uint8_t columns[8] = {0, 0, 0, 128, 255, 0, 0, 0};
        for (int y = 0; y < kGlyphHeight; ++y) {
            uint8_t* row = GetRowPointer(dib.GetHeader(), dib.GetBits(), y, dib.GetHeight());
            for (int x = 0; x < width; ++x) {
                const uint8_t v = x < 8 ? columns[x] : 255;
                std::memset(row + pixel * x, v, 3);
                if (pixel == 4) row[4 * x + 3] = 255;
            }
        }
        if (bits == 8) {
            ASSERT_TRUE(dib.ConvertBitCount(8));
        }
        ASSERT_EQ(dib.GetBitCount(), bits);
        ASSERT_TRUE(dib.WriteBMP(path));
    }
    std::string Font() const { return root_ + "font"; }
    std::string root_;
};

TEST_F(BitmapFont, LoadsTheDescriptionAndDrawsEachGlyphAtItsWidth) {
    CQZTexFontMapper font;
    Canvas canvas(40, 20);
    EXPECT_FALSE(font.DrawText(canvas.dc, 0, 0, "A", 1, 4));  // nothing loaded yet
    ASSERT_TRUE(font.Load(Font().c_str()));
    EXPECT_TRUE(font.IsLoaded());
    EXPECT_EQ(font.GetTitle(), "Test font");
    // "%i" numbers: decimal, hexadecimal, octal; the fourth is the bitmap's height.
    EXPECT_EQ(font.GetHeaderValue(1), 1);
    EXPECT_EQ(font.GetHeaderValue(2), 16);
    EXPECT_EQ(font.GetHeaderValue(3), 8);
    EXPECT_EQ(font.GetHeaderValue(4), kGlyphHeight);
    EXPECT_EQ(font.GetGlyphHeight(), kGlyphHeight);
    // Codes 300 and -5 were skipped; 66 lies in the range without a glyph.
    EXPECT_EQ(font.GetFirstChar(), 63);
    EXPECT_EQ(font.GetLastChar(), 233);
    EXPECT_EQ(font.GetCharWidth(65), 3);
    EXPECT_EQ(font.GetCharWidth(66), 0);

    font.SetTextColor(kText);
    font.SetBackgroundColor(kBlue);
    ASSERT_TRUE(font.DrawText(canvas.dc, 5, 6, "AC", 2, kGlyphHeight));
    // Black is the text colour, white the background, mid-grey an even mix.
    EXPECT_EQ(canvas.At(5, 6), kText);
    EXPECT_EQ(canvas.At(6, 7), RGB(100, 0, 127));
    EXPECT_EQ(canvas.At(7, 8), kBlue);
    EXPECT_EQ(canvas.At(8, 9), kText);
    EXPECT_EQ(canvas.At(9, 6), kText);
    EXPECT_EQ(canvas.Painted(6, 40), std::make_pair(5, 10));
    EXPECT_EQ(canvas.At(5, 5), kSentinel);
    EXPECT_EQ(canvas.At(5, 10), kSentinel);

    // Code 66 takes no room: "ABC" draws what "AC" draws.
    Canvas other(40, 20);
    ASSERT_TRUE(font.DrawText(other.dc, 5, 6, "ABC", 3, kGlyphHeight));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) ASSERT_EQ(other.At(x, y), canvas.At(x, y)) << x << "," << y;
    }
}

TEST_F(BitmapFont, ScalesEveryGlyphWithItsOwnRounding) {
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    font.SetTextColor(kText);
    struct Case {
        const char* text;
        int height;
        int width;
    };
    // At 1.5 times "A" is 4.5 → 5 and "C" 3; two "A" are 5 + 5, not 9.
    for (const Case& c : {Case{"AC", 4, 5}, Case{"AC", 8, 10}, Case{"AC", 6, 8}, Case{"AA", 6, 10},
                          Case{"A?", 2, 3}, Case{"\x01\xFF", 6, 0}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.height));
        const unsigned length = static_cast<unsigned>(std::strlen(c.text));
        EXPECT_EQ(font.GetTextWidth(c.text, length, c.height), c.width);
        Canvas canvas(40, 20);
        ASSERT_TRUE(font.DrawText(canvas.dc, 5, 2, c.text, length, c.height));
        const auto painted = canvas.Painted(2 + c.height - 1, 40);
        if (c.width == 0) {
            EXPECT_EQ(painted.first, -1);  // an empty strip
        } else {
            EXPECT_EQ(painted, std::make_pair(5, 5 + c.width));
            EXPECT_EQ(canvas.At(5, 2 + c.height), kSentinel);
        }
    }
    // The black "C" stays the text colour when stretched.
    Canvas canvas(40, 20);
    ASSERT_TRUE(font.DrawText(canvas.dc, 0, 0, "C", 1, 8));
    EXPECT_EQ(canvas.At(1, 3), kText);
    // No height, or a strip too large to make, draws nothing.
    Canvas unused(4, 4);
    EXPECT_FALSE(font.DrawText(unused.dc, 0, 0, "A", 1, 0));
    EXPECT_FALSE(font.DrawText(unused.dc, 0, 0, "A", 1, 100000));
    EXPECT_EQ(unused.At(0, 0), kSentinel);
}

TEST_F(BitmapFont, GlyphsScaledToOnePixelWideStillDraw) {
    // "?" is 2 black columns of 4 rows: at height 2 it is 1 x 2, "é" (1 wide)
    // at its own height 1 x 4; both are the text colour over blue.
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    font.SetTextColor(kText);
    font.SetBackgroundColor(kBlue);
    struct Case {
        const char* text;
        int height;
    };
    for (const Case& c : {Case{"?", 2}, Case{"\xE9", 4}, Case{"?", 1}, Case{"C", 3}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.height));
        EXPECT_EQ(font.GetTextWidth(c.text, 1, c.height), c.height <= 2 || c.text[0] == '\xE9' ? 1 : 2);
        Canvas canvas(10, 10);
        ASSERT_TRUE(font.DrawText(canvas.dc, 3, 2, c.text, 1, c.height));
        for (int y = 2; y < 2 + c.height; ++y) EXPECT_EQ(canvas.At(3, y), kText) << y;
        EXPECT_EQ(canvas.At(4 + (c.text[0] == 'C' ? 1 : 0), 2), kSentinel);
        EXPECT_EQ(canvas.At(3, 2 + c.height), kSentinel);
    }
}

TEST_F(BitmapFont, BlendsOverTheCapturedPictureUnderEachPixel) {
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    font.SetTextColor(kText);
    font.SetBackgroundColor(kBlue);
    Canvas canvas(40, 20);
    for (int x = 0; x < 40; ++x) {
        HBRUSH brush = CreateSolidBrush(RGB(x * 5, 100, 50));
        const RECT column{x, 0, x + 1, 20};
        FillRect(canvas.dc, &column, brush);
        DeleteObject(brush);
    }
    ASSERT_TRUE(font.SetBackground(&canvas.cdc, RECT{0, 0, 40, 20}));
    font.SetFlags(1);
    ASSERT_TRUE(font.DrawText(canvas.dc, 5, 6, "A", 1, kGlyphHeight));
    EXPECT_EQ(canvas.At(5, 6), kText);
    EXPECT_EQ(canvas.At(6, 7), RGB(115, 50, 25));  // half text, half the picture's (30, 100, 50)
    EXPECT_EQ(canvas.At(7, 8), RGB(35, 100, 50));  // white shows the picture's own pixel
    // Without the flag the colour is back.
    font.SetFlags(0);
    ASSERT_TRUE(font.DrawText(canvas.dc, 5, 6, "A", 1, kGlyphHeight));
    EXPECT_EQ(canvas.At(7, 8), kBlue);
    // Past the captured area the colour stands in for the picture.
    ASSERT_TRUE(font.SetBackground(&canvas.cdc, RECT{0, 0, 7, 20}));
    font.SetFlags(1);
    ASSERT_TRUE(font.DrawText(canvas.dc, 5, 12, "A", 1, kGlyphHeight));
    EXPECT_EQ(canvas.At(6, 13), RGB(115, 50, 25));
    EXPECT_EQ(canvas.At(7, 14), kBlue);
}

TEST_F(BitmapFont, GreyAndThirtyTwoBitBitmapsDrawLikeTwentyFourBit) {
    CQZTexFontMapper reference;
    ASSERT_TRUE(reference.Load(Font().c_str()));
    reference.SetTextColor(kText);
    Canvas expected(20, 10);
    ASSERT_TRUE(reference.DrawText(expected.dc, 1, 1, "?AC", 3, 6));
    for (int bits : {8, 32}) {
        SCOPED_TRACE(bits);
        const std::string path = root_ + "depth" + std::to_string(bits);
        WriteBitmap(path + ".bmp", 8, bits);
        Write(path + ".bmp.description.txt", kDescription);
        CQZTexFontMapper font;
        ASSERT_TRUE(font.Load(path.c_str()));
        font.SetTextColor(kText);
        Canvas canvas(20, 10);
        ASSERT_TRUE(font.DrawText(canvas.dc, 1, 1, "?AC", 3, 6));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.At(x, y), expected.At(x, y)) << x << "," << y;
        }
    }
}

TEST_F(BitmapFont, ProgramTextIsDrawnInTheFontsCodePage) {
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    font.SetTextColor(kText);
    struct Case {
        const char* utf8;
        int width;
    };
    // "é" is byte 233 of the code page; "Ω" is not in it and draws as "?".
    for (const Case& c : {Case{"\xC3\xA9", 1}, Case{"\xCE\xA9", 2}, Case{"A\xC3\xA9", 4}}) {
        SCOPED_TRACE(c.utf8);
        Canvas canvas(20, 8);
        ASSERT_TRUE(font.DrawUtf8Text(canvas.dc, 2, 1, c.utf8, kGlyphHeight));
        EXPECT_EQ(canvas.Painted(1, 20), std::make_pair(2, 2 + c.width));
    }
}

TEST_F(BitmapFont, TitleIsCutAtACharacterBoundary) {
    // 126 bytes and a two-byte character: the character does not fit in 127.
    Write(Font() + ".bmp.description.txt", std::string(126, 't') + "\xC3\xA9 and more\n1\n2\n3\n4\nA. 65: 3\n");
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    EXPECT_EQ(font.GetTitle(), std::string(126, 't'));
}

TEST_F(BitmapFont, BadFilesFailTheLoadAndKeepTheFontLoadedBefore) {
    CQZTexFontMapper font;
    ASSERT_TRUE(font.Load(Font().c_str()));
    const std::string header = "T\n1\n2\n3\n4\n";
    struct Case {
        const char* what;
        std::string description;  // empty: no description file
        bool bitmap;
    };
    const Case cases[] = {
        {"no bitmap", header + "A. 65: 3\n", false},
        {"no description", "", true},
        {"three header numbers", "T\n1\n2\n3\n", true},
        {"a header word", "T\n1\n2\nthree\n4\nA. 65: 3\n", true},
        {"a header beyond 32 bits", "T\n1\n2\n3\n0x100000000\nA. 65: 3\n", true},
        {"no full stop", header + "A 65: 3\n", true},
        {"no colon", header + "A. 65 3\n", true},
        {"code 0", header + "A. 0: 3\n", true},
        {"no code", header + "A. x: 3\n", true},
        {"a full stop at the end", header + "A. 65: 3\nB.\n", true},
        {"a colon at the end", header + "A. 65:\n", true},
        {"a negative width", header + "A. 65: -3\n", true},
        {"a blank line", header + "A. 65: 3\n\nC. 67: 2\n", true},
        {"glyphs past the bitmap", header + "A. 65: 3\nC. 67: 6\n", true},
        {"a width beyond 32 bits", header + "A. 65: 99999999999\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = root_ + "bad" + std::to_string(n++);
        if (c.bitmap) WriteBitmap(path + ".bmp", 8);
        if (!c.description.empty()) Write(path + ".bmp.description.txt", c.description);
        EXPECT_FALSE(font.Load(path.c_str()));
        EXPECT_TRUE(font.IsLoaded());
        EXPECT_EQ(font.GetTitle(), "Test font");
        EXPECT_EQ(font.GetCharWidth(65), 3);
        EXPECT_EQ(font.GetCharWidth(67), 2);
    }
    // A bitmap that is no picture, and a path whose description name would pass 255 bytes.
    Write(root_ + "junk.bmp", "BM not a picture");
    Write(root_ + "junk.bmp.description.txt", kDescription);
    EXPECT_FALSE(font.Load((root_ + "junk").c_str()));
    for (const size_t size : {size_t{255}, size_t{256}}) {
        const std::string deep = root_ + std::string(size - root_.size() - 20, 'd');
        ASSERT_EQ((deep + ".bmp.description.txt").size(), size);
        WriteBitmap(deep + ".bmp", 8);
        Write(deep + ".bmp.description.txt", kDescription);
        CQZTexFontMapper fresh;
        EXPECT_EQ(fresh.Load(deep.c_str()), size == 255) << size;
    }
    EXPECT_FALSE(font.Load(nullptr));
    EXPECT_FALSE(font.Load(""));
    // The font still draws as before.
    Canvas canvas(20, 8);
    EXPECT_TRUE(font.DrawText(canvas.dc, 0, 0, "AC", 2, kGlyphHeight));
    EXPECT_EQ(canvas.Painted(0, 20), std::make_pair(0, 5));
}

TEST_F(BitmapFont, EveryCutOfTheDescriptionAndBitmapLoadsOrFailsCleanly) {
    const std::string description = kDescription;
    for (size_t n = 0; n <= description.size(); ++n) {
        Write(Font() + ".bmp.description.txt", description.substr(0, n));
        CQZTexFontMapper font;
        if (!font.Load(Font().c_str())) continue;
        // A cut glyph line keeps a shorter number or fails; never a wider glyph.
        EXPECT_LE(font.GetCharWidth(65), 3) << n;
        Canvas canvas(20, 8);
        EXPECT_TRUE(font.DrawText(canvas.dc, 0, 0, "?AC\xE9", 4, 6)) << n;
    }
    Write(Font() + ".bmp.description.txt", description);
    std::ifstream in(Font() + ".bmp", std::ios::binary);
    const std::string bitmap((std::istreambuf_iterator<char>(in)), {});
    in.close();
    for (size_t n = 0; n < bitmap.size(); n += 3) {
        Write(Font() + ".bmp", bitmap.substr(0, n));
        CQZTexFontMapper font;
        if (font.Load(Font().c_str())) {
            Canvas canvas(20, 8);
            EXPECT_TRUE(font.DrawText(canvas.dc, 0, 0, "AC", 2, 4)) << n;
        }
    }
}

}  // namespace bitmap_font_test

namespace bitmap_font_test {

// A font's files are parsed by the first mapper that loads them; later first
// loads take that, until a file's bytes change.
TEST_F(BitmapFont, AFontsFilesAreParsedOnceUntilTheyChange) {
    ClearBitmapFontCache();
    const uint64_t reads = GetBitmapFontFileReads();
    {
        CQZTexFontMapper first;
        ASSERT_TRUE(first.Load(Font().c_str()));
    }
    CQZTexFontMapper second;
    ASSERT_TRUE(second.Load(Font().c_str()));
    EXPECT_EQ(GetBitmapFontFileReads(), reads + 1);
    EXPECT_EQ(second.GetCharWidth(65), 3);
    EXPECT_EQ(second.GetTitle(), "Test font");
    Canvas canvas(20, 8);
    ASSERT_TRUE(second.DrawText(canvas.dc, 0, 0, "AC", 2, kGlyphHeight));
    EXPECT_EQ(canvas.Painted(0, 20), std::make_pair(0, 5));

    // The same length, other bytes: read again.
    std::string changed = kDescription;
    changed.replace(0, 9, "Other fon");
    Write(root_ + "font.bmp.description.txt", changed);
    CQZTexFontMapper third;
    ASSERT_TRUE(third.Load(Font().c_str()));
    EXPECT_EQ(third.GetTitle(), "Other fon");
    EXPECT_EQ(GetBitmapFontFileReads(), reads + 2);
    // A broken file fails the load as ever, whatever was parsed before.
    Write(root_ + "font.bmp.description.txt", "T\n1\n2\n3\n");
    CQZTexFontMapper fourth;
    EXPECT_FALSE(fourth.Load(Font().c_str()));
    // A mapper that has loaded before reads for itself.
    Write(root_ + "font.bmp.description.txt", kDescription);
    ASSERT_TRUE(third.Load(Font().c_str()));
    ASSERT_TRUE(third.Load(Font().c_str()));
    EXPECT_EQ(GetBitmapFontFileReads(), reads + 5);
    ClearBitmapFontCache();
}

}  // namespace bitmap_font_test
