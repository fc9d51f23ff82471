/*
 * Checks font matching, measuring and drawing by rendering text onto pixel surfaces and looking at
 * where the ink or the opaque cell lands. TextSurface ties a font to a surface for the length of a
 * test, with white text on black, so any non-zero colour is ink until a test turns on an opaque
 * background. Many expected values come from widths and metrics measured on the same context, so
 * they follow the face instead of fixed pixel counts. The matching cases do name Liberation and
 * DejaVu files, so those fonts and the alias file must be installed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace plat::gdi {
namespace {

using testing::Surface;

// DejaVu Sans is the face the tests measure with (fonts-dejavu-core).
HFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE quality = ANTIALIASED_QUALITY) {
    // A negative height asks for the character height, a positive one for the whole cell. The
    // caller owns the result.
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = quality;
    // The structure starts zeroed and the copy stops one byte short, so a long name is cut but
    // still ends in a null.
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

// Takes ownership of the font it is given: tests pass a fresh handle and must not delete it
// themselves.
struct TextSurface : Surface {
    HFONT font;
    HGDIOBJ old;
    explicit TextSurface(HFONT f, int w = 200, int h = 40) : Surface(w, h), font(f) {
        old = SelectObject(dc(), font);
        SetBkMode(dc(), TRANSPARENT);
        SetTextColor(dc(), RGB(255, 255, 255));
        Fill(0);
    }
    ~TextSurface() {
        // A selected font cannot be deleted, so the old one goes back first. This runs before the
        // base destructor deletes the context.
        SelectObject(dc(), old);
        DeleteObject(font);
    }
    int Width(const char* s) {
        // A count of -1 measures up to the null; a failed call leaves the zeroed size, so the
        // width reads 0.
        SIZE size{};
        GetTextExtentPoint32(dc(), s, -1, &size);
        return size.cx;
    }
    // Columns holding any ink.
    std::pair<int, int> InkColumns(int w, int h) {
        // Columns are scanned left to right, so last ends at the rightmost ink. A blank area
        // answers {-1, -1}, which callers use to detect missing text. The area must lie within the
        // surface.
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if ((at(x, y) & 0xFFFFFF) != 0) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
};

TEST(GdiText, FacesResolveThroughTheProgramsAliases) {
    // Without a loaded alias file the answer is empty, and the matches below would depend on the
    // system's own setup.
    EXPECT_NE(std::string(FontAliasFile()), "");
    struct Case {
        const char* face;
        LONG weight;
        // Only a part of the path, since the font folder differs between systems.
        const char* file;
    };
    const Case cases[] = {
        {"Arial", FW_NORMAL, "LiberationSans-Regular"},   {"arial", FW_BOLD, "LiberationSans-Bold"},
        {"Tahoma", FW_NORMAL, "LiberationSans-Regular"},  {"MS Sans Serif", FW_NORMAL, "LiberationSans-Regular"},
        {"", FW_NORMAL, "LiberationSans-Regular"},        {"Times New Roman", FW_NORMAL, "LiberationSerif-Regular"},
        {"Courier New", FW_NORMAL, "LiberationMono-Regular"}, {"Verdana", FW_NORMAL, "DejaVuSans.ttf"},
        {"DejaVu Sans", FW_BOLD, "DejaVuSans-Bold"},
    };
    for (const Case& c : cases) {
        HFONT font = Font(c.face, -11, c.weight);
        ASSERT_NE(font, nullptr) << c.face;
        EXPECT_NE(std::string(GetFontFile(font)).find(c.file), std::string::npos) << c.face << ": " << GetFontFile(font);
        DeleteObject(font);
    }
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
}

// The dialog layouts are made for base units of 6 x 13 at the dialog font.
TEST(GdiText, SwissFamilyWithoutAFaceIsSansSerifAndEscapementIsKeptButNotDrawn) {
    LOGFONT swiss{};
    swiss.lfHeight = -12;
    // With no face name the family decides: FF_SWISS asks for sans-serif, the same request as the
    // named font, while the dialog font below has neither and gets the dialog face.
    swiss.lfPitchAndFamily = FF_SWISS;
    HFONT generic = CreateFontIndirect(&swiss);
    HFONT named = Font("sans-serif", -12);
    HFONT dialog = Font("", -12);
    ASSERT_NE(generic, nullptr);
    EXPECT_STREQ(GetFontFile(generic), GetFontFile(named));
    EXPECT_NE(std::string(GetFontFile(dialog)).find("LiberationSans-Regular"), std::string::npos);
    // The generic font is not deleted here because the level surface below takes it over.
    DeleteObject(named);
    DeleteObject(dialog);

    // Rotation is asked for and read back, but the text is drawn as if level.
    LOGFONT turned = swiss;
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    turned.lfEscapement = 900;
    turned.lfOrientation = 900;
    TextSurface level(generic), rotated(CreateFontIndirect(&turned));
    LOGFONT back{};
    ASSERT_EQ(GetObject(rotated.font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfEscapement, 900);
    EXPECT_EQ(back.lfOrientation, 900);
    EXPECT_EQ(back.lfPitchAndFamily, FF_SWISS);
    ASSERT_TRUE(TextOut(level.dc(), 2, 2, "Tip", 3));
    ASSERT_TRUE(TextOut(rotated.dc(), 2, 2, "Tip", 3));
    // Two blank surfaces would also compare equal, so ink has to be shown first.
    EXPECT_NE(level.InkColumns(200, 40).first, -1);
    EXPECT_EQ(rotated.Pixels(), level.Pixels());
}

TEST(GdiText, DialogBaseUnitsMeetTheReference) {
    // The width sits in the low word and the height in the high word: 6 by 13 is 13 * 65536 + 6 =
    // 851974.
    const LONG units = GetDialogBaseUnits();
    EXPECT_EQ(units & 0xFFFF, 6);
    EXPECT_EQ(units >> 16, 13);
    TextSurface s(Font("MS Sans Serif", -11));
    TEXTMETRIC tm{};
    LONG height = 0;
    // The answer is the average width over the 52 upper and lower case letters, rounded to a whole
    // pixel.
    EXPECT_EQ(GdiGetCharDimensions(s.dc(), &tm, &height), 6);
    EXPECT_EQ(height, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(GdiGetCharDimensions(nullptr, &tm, &height), 0);
}

TEST(GdiText, ShapingKernsAndFallsBackForMissingCharacters) {
    TextSurface s(Font("Arial", -16), 200, 30);
    EXPECT_LT(s.Width("AV"), s.Width("A") + s.Width("V"));  // the face's kerning pair
    // A combining accent adds no width.
    EXPECT_EQ(s.Width("e\xCC\x81"), s.Width("e"));

    // Han characters come from a face that has them, each one em wide.
    const int han = s.Width("\xE4\xB8\xAD\xE6\x96\x87");
    // Two characters at an em of 16 pixels make 32.
    EXPECT_NEAR(han, 32, 2);
    EXPECT_EQ(s.Width("a\xE4\xB8\xAD"), s.Width("a") + han / 2);
    TextOut(s.dc(), 0, 0, "\xE4\xB8\xAD", -1);
    auto [first, last] = s.InkColumns(200, 30);
    EXPECT_GE(first, 0);
    // One character of 16 pixels would end near column 15; the bound leaves room for a slight
    // overhang.
    EXPECT_LE(last, 17);
    EXPECT_GT(last - first, 8);

    // Advances given per character place the glyphs; the opaque cell follows them.
    s.Fill(0);
    const int dx[] = {40, 40};  // "l" and the Han character, whose three bytes count as one
    SetBkMode(s.dc(), OPAQUE);
    SetBkColor(s.dc(), RGB(0, 0, 1));
    EXPECT_EQ(ExtTextOut(s.dc(), 0, 0, 0, nullptr, "l\xE4\xB8\xAD", -1, dx), TRUE);
    EXPECT_EQ(s.at(79, 0), 1u);  // the cell spans both advances
    EXPECT_EQ(s.at(80, 0), 0u);
    // The background now holds 1, so only values above 1 are ink. The scan starts at column 10 to
    // pass the "l" drawn near column 0, and should meet the Han glyph near its given start of 40.
    int secondInk = -1;
    for (int x = 10; x < 80 && secondInk < 0; ++x)
        for (int y = 0; y < 30; ++y)
            if ((s.at(x, y) & 0xFFFFFF) > 1) secondInk = x;
    EXPECT_NEAR(secondInk, 40, 2);
    SetBkMode(s.dc(), TRANSPARENT);

    // Broken UTF-8 measures and draws as replacement characters.
    EXPECT_GT(s.Width("\xFF\xFE"), 0);
    EXPECT_EQ(TextOut(s.dc(), 0, 0, "\xC3", -1), TRUE);
}

TEST(GdiText, MetricsHeightsAndExtents) {
    TextSurface s(Font("DejaVu Sans", -13));
    TEXTMETRIC tm{};
    ASSERT_EQ(GetTextMetrics(s.dc(), &tm), TRUE);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 13, 1);  // negative height is the character height
    EXPECT_GT(tm.tmAveCharWidth, 4);
    EXPECT_LT(tm.tmAveCharWidth, 10);
    const int one = s.Width("abc");
    EXPECT_EQ(s.Width("abcabc"), 2 * one);
    EXPECT_EQ(s.Width(""), 0);
    SIZE size{};
    // A count of 2 measures just "ab", hence narrower than the three letters.
    EXPECT_EQ(GetTextExtentPoint32(s.dc(), "abc", 2, &size), TRUE);  // byte count
    EXPECT_LT(size.cx, one);
    EXPECT_EQ(size.cy, tm.tmHeight);

    // A positive height is the cell height.
    TextSurface cell(Font("DejaVu Sans", 20));
    ASSERT_EQ(GetTextMetrics(cell.dc(), &tm), TRUE);
    // The descent is what remains after rounding the ascent, so the two add up to the requested
    // height without a rounding error.
    EXPECT_EQ(tm.tmHeight, 20);
}

// Fonts made per layout share one opened face: the second font of the same
// face, size and style goes neither through fontconfig nor FreeType, and
// threads making, measuring and drawing such fonts at once see the same text.
TEST(GdiText, FontsOfOneFaceAndSizeShareTheOpenedFace) {
    // The counter runs for the whole process, so only differences from here mean anything. Heights
    // -37 and -38 must stay unused by the other tests, or their faces could already be open and
    // the counts below would fail.
    const size_t before = FontFacesOpened();
    int width = 0;
    for (int i = 0; i < 3; ++i) {
        // Each round deletes its font, yet the face stays in the cache, so only the first round
        // opens it.
        TextSurface s(Font("DejaVu Sans", -37));
        if (i == 0) width = s.Width("Harbour");
        EXPECT_EQ(s.Width("Harbour"), width);
    }
    EXPECT_EQ(FontFacesOpened(), before + 1);
    // Another size, weight or quality is another face.
    DeleteObject(Font("DejaVu Sans", -38));
    DeleteObject(Font("DejaVu Sans", -37, FW_BOLD));
    DeleteObject(Font("DejaVu Sans", -37, FW_NORMAL, NONANTIALIASED_QUALITY));
    // One face from the loop plus three variants: another size, bold, and monochrome.
    EXPECT_EQ(FontFacesOpened(), before + 4);

    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    // The index is captured by copy because the loop changes it while earlier threads are already
    // running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Heights cycle through -37, -38 and -39, with the threads starting at different
                // points, so they ask for both shared and differing faces at once. Only a
                // remainder of 0 gives -37, the height the reference width was measured at.
                TextSurface s(Font("DejaVu Sans", -37 - (i + t) % 3), 120, 50);
                const int w = s.Width("Harbour");
                TextOut(s.dc(), 0, 0, "Harbour", -1);
                if ((i + t) % 3 == 0 && w != width) ++mismatches;
                if (s.InkColumns(120, 50).first < 0) ++mismatches;
            }
        });
    for (auto& t : threads) t.join();
    // Read after the joins, so every thread's count is in.
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(GdiText, DrawTextAlignsAndAnswersTheHeight) {
    TextSurface s(Font("DejaVu Sans", -12), 200, 60);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc(), &tm);
    const int w = s.Width("Hello");
    RECT r{0, 0, 200, 60};
    EXPECT_EQ(DrawText(s.dc(), "Hello", -1, &r, DT_LEFT | DT_TOP), tm.tmHeight);
    auto [first, last] = s.InkColumns(200, 60);
    EXPECT_GE(first, 0);
    EXPECT_LE(last, w + 1);

    s.Fill(0);
    EXPECT_EQ(DrawText(s.dc(), "Hello", -1, &r, DT_RIGHT | DT_SINGLELINE), tm.tmHeight);
    std::tie(first, last) = s.InkColumns(200, 60);
    EXPECT_GE(first, 200 - w - 1);
    EXPECT_LE(last, 199);

    s.Fill(0);
    EXPECT_EQ(DrawText(s.dc(), "Hello", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE),
              (60 - tm.tmHeight) / 2 + tm.tmHeight);
    std::tie(first, last) = s.InkColumns(200, 60);
    EXPECT_NEAR((first + last) / 2, 100, 3);

    // Lines and word breaks multiply the height; CALCRECT only measures.
    RECT narrow{0, 0, s.Width("Hello") + 2, 60};
    EXPECT_EQ(DrawText(s.dc(), "Hello Hello Hello", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(narrow.bottom, 3 * tm.tmHeight);
    RECT two{0, 0, 200, 60};
    EXPECT_EQ(DrawText(s.dc(), "a\r\nb", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
    // A single line drops the line break and measures "ab" as one line. The rectangle was already
    // shrunk by the call before, which does not matter without word breaks.
    EXPECT_EQ(DrawText(s.dc(), "a\r\nb", -1, &two, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST(GdiText, PrefixesTabsAndEllipses) {
    TextSurface s(Font("DejaVu Sans", -12), 300, 40);
    RECT calc{0, 0, 300, 40};
    DrawText(s.dc(), "&Save", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The rectangle starts at 0, so its right edge is the measured width. The single "&" marks the
    // next letter for underlining and takes no room.
    EXPECT_EQ(calc.right, s.Width("Save"));
    // Measuring overwrites the right and bottom edges, so the rectangle is set afresh for each
    // case.
    calc = RECT{0, 0, 300, 40};
    DrawText(s.dc(), "&Save", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, s.Width("&Save"));
    calc = RECT{0, 0, 300, 40};
    DrawText(s.dc(), "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, s.Width("a&b"));
    calc = RECT{0, 0, 300, 40};
    DrawText(s.dc(), "a\tb", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    // Stops lie eight average widths apart, so the tab moves "b" much further than one space
    // would.
    EXPECT_GT(calc.right, s.Width("a b"));

    // End ellipsis: the drawn text fits the width and ends in dots.
    const char* longText = "A rather long title that cannot fit";
    // The dots need room too, so fewer letters than these survive.
    const int width = s.Width("A rather long");
    s.Fill(0);
    RECT r{0, 0, width, 40};
    DrawText(s.dc(), longText, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    auto [first, last] = s.InkColumns(300, 40);
    EXPECT_LT(last, width);
    // Characters are dropped one at a time until the text with its dots fits, so the gap left at
    // the right is less than about one wide letter.
    EXPECT_GT(last, width - s.Width("M...") - 2);

    // Path ellipsis keeps the file name.
    const char* path = "C:\\Projects\\Holiday\\Clips\\beach.avi";
    // The part from the last backslash is kept and letters before it are dropped, so this width
    // leaves exactly "C:\Pro" in front of the dots.
    const int pathWidth = s.Width("C:\\Pro...\\beach.avi");
    s.Fill(0);
    RECT p{0, 0, pathWidth, 40};
    DrawText(s.dc(), path, -1, &p, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    std::tie(first, last) = s.InkColumns(300, 40);
    EXPECT_LT(last, pathWidth);
    EXPECT_GT(last, pathWidth - s.Width("i") - 4);  // the name's end reaches the right side
}

TEST(GdiText, CoverageBecomesBrightnessAndClipsToTheRectangle) {
    TextSurface s(Font("DejaVu Sans", -20), 100, 30);
    // The first "W" already reaches past 12 pixels at this size, so drawing without DT_NOCLIP has
    // to cut it.
    RECT r{0, 0, 12, 30};
    DrawText(s.dc(), "WWWW", -1, &r, DT_SINGLELINE);
    bool grey = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            // White on black makes each colour byte equal to the coverage: 128 gives (255 * 128 +
            // 127) / 255 = 128. Values between 0 and 255 therefore prove smoothed edges.
            const uint32_t v = s.at(x, y) & 0xFF;
            if (x >= 12) {
                EXPECT_EQ(v, 0u) << x << "," << y;
            }
            if (v > 0 && v < 255) grey = true;
        }
    EXPECT_TRUE(grey);

    // Monochrome quality draws full pixels only.
    TextSurface mono(Font("DejaVu Sans", -20, FW_NORMAL, NONANTIALIASED_QUALITY), 100, 30);
    RECT m{0, 0, 100, 30};
    DrawText(mono.dc(), "WWWW", -1, &m, DT_SINGLELINE);
    for (uint32_t v : mono.Pixels()) EXPECT_TRUE((v & 0xFF) == 0 || (v & 0xFF) == 255);

    // Opaque mode fills the cell with the background colour.
    TextSurface opaque(Font("DejaVu Sans", -12), 60, 20);
    SetBkMode(opaque.dc(), OPAQUE);
    SetBkColor(opaque.dc(), RGB(0, 0, 255));
    EXPECT_EQ(TextOut(opaque.dc(), 0, 0, "ab", -1), TRUE);
    // Blue is the low byte of a pixel. The top left corner lies in the cell but above the small
    // letters, so it shows plain background.
    EXPECT_EQ(opaque.at(0, 0), 0x000000FFu);
    EXPECT_EQ(opaque.at(59, 19), 0u);
    // The refusal leaves the handle valid for the destructor, which deselects it and then deletes
    // it.
    EXPECT_EQ(DeleteObject(opaque.font), FALSE);  // still selected
}

TEST(GdiText, AlignmentPointsAndTheCurrentPosition) {
    TextSurface s(Font("DejaVu Sans", -12), 200, 40);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc(), &tm);
    const int w = s.Width("Hello");
    struct Case {
        UINT align;
        int left;  // where the cell starts for the point (100, 30)
        int top;
    };
    const Case cases[] = {{TA_LEFT | TA_TOP, 100, 30},
                          {TA_RIGHT | TA_TOP, 100 - w, 30},
                          {TA_CENTER | TA_BASELINE, 100 - w / 2, 30 - tm.tmAscent},
                          {TA_LEFT | TA_BOTTOM, 100, 30 - tm.tmHeight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        s.Fill(0);
        // Success returns the previous alignment, which may be 0 for left and top, so the result
        // is compared with the error value and not tested for being non-zero.
        EXPECT_EQ(SetTextAlign(s.dc(), c.align) != GDI_ERROR, true);
        EXPECT_EQ(GetTextAlign(s.dc()), c.align);
        SetBkMode(s.dc(), OPAQUE);
        SetBkColor(s.dc(), RGB(0, 0, 1));
        ASSERT_EQ(TextOut(s.dc(), 100, 30, "Hello", -1), TRUE);
        // The opaque cell shows exactly where the text went.
        int misplaced = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inCell = x >= c.left && x < c.left + w && y >= c.top && y < c.top + tm.tmHeight;
                // Background and ink are both non-zero, so the whole cell must be set and all else
                // clear. Counting gives one failure per case instead of thousands.
                misplaced += (s.at(x, y) != 0) != inCell;
            }
        EXPECT_EQ(misplaced, 0);
    }
    SetBkMode(s.dc(), TRANSPARENT);
    SetTextAlign(s.dc(), TA_UPDATECP);
    // In this mode the point passed to TextOut is ignored and the text starts at the current
    // position, 5, which then moves on by the text's width.
    MoveToEx(s.dc(), 5, 0, nullptr);
    TextOut(s.dc(), 0, 0, "Hello", -1);
    POINT at{};
    // Moving again is how the position is read: the former one comes back in the last argument.
    MoveToEx(s.dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 5 + w);
    EXPECT_EQ(SetTextAlign(nullptr, TA_LEFT), GDI_ERROR);
}

TEST(GdiText, EditControlBreaksAndModifiedStrings) {
    TextSurface s(Font("DejaVu Sans", -12), 300, 60);
    TEXTMETRIC tm{};
    GetTextMetrics(s.dc(), &tm);
    // A word wider than the rectangle: kept whole, or broken between characters.
    RECT r{0, 0, s.Width("abcd"), 200};
    EXPECT_EQ(DrawText(s.dc(), "abcdefgh", -1, &r, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    // The first call widened the rectangle to the whole word, so the narrow width has to be
    // restored.
    r = RECT{0, 0, s.Width("abcd"), 200};
    // Breaking between characters gives "abcd" and "efgh", two lines.
    EXPECT_EQ(DrawText(s.dc(), "abcdefgh", -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_LE(r.right, s.Width("abcd"));

    // The shortened text comes back when asked for, as drawn.
    char buffer[260] = "* A rather long project title";
    const int width = s.Width("* A rather...");
    RECT title{0, 0, width, 20};
    // Shortening happens before the measuring call returns, so the buffer is changed although
    // nothing is drawn.
    EXPECT_EQ(DrawText(s.dc(), buffer, -1, &title, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT),
              tm.tmHeight);
    EXPECT_EQ(std::string(buffer).substr(std::string(buffer).size() - 3), "...");
    EXPECT_LE(s.Width(buffer), width);
    EXPECT_EQ(std::string(buffer).rfind("* A rather", 0), 0u);
    char fits[32] = "short";
    RECT wide{0, 0, 300, 20};
    DrawText(s.dc(), fits, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    // Text that fits is never shortened, so the buffer is left as it was.
    EXPECT_STREQ(fits, "short");
}

// The opaque rectangle of ExtTextOut (the framework's solid fills) fills the
// visible part of the rectangle, row by row, and nothing the clip keeps out.
TEST(GdiText, OpaqueRectangleFillsOnlyTheVisiblePart) {
    Surface s(8, 4);
    s.Fill(7);
    HRGN clip = CreateRectRgn(0, 0, 8, 4);
    HRGN hole = CreateRectRgn(2, 1, 5, 3);
    // The clip becomes the full surface less columns 2 to 4 of rows 1 and 2.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    SelectClipRgn(s.dc(), clip);
    SetBkColor(s.dc(), RGB(0, 0, 9));
    const RECT r{1, 0, 7, 4};
    // The text is empty, so only the rectangle is filled.
    EXPECT_EQ(ExtTextOut(s.dc(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr), TRUE);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            // In row 1 just columns 1, 5 and 6 turn to 9: 0 and 7 are outside the rectangle, and 2
            // to 4 lie in the hole.
            const bool filled = x >= 1 && x < 7 && !(x >= 2 && x < 5 && y >= 1 && y < 3);
            EXPECT_EQ(s.at(x, y) & 0xFFFFFF, filled ? 9u : 7u) << x << "," << y;
        }
    }
    SelectClipRgn(s.dc(), nullptr);
    DeleteObject(hole);
    DeleteObject(clip);
}

}  // namespace
}  // namespace plat::gdi
