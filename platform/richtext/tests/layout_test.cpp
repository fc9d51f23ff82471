/*
 * Compares the control's line breaks, positions and drawn pixels with widths and heights that GDI
 * reports for the same font. A test sets text and formats through small helpers, gives the control
 * a target device and a wrap width, then reads line indices and pixel positions back. The drawing
 * tests go through Render, which paints on a white surface and finds the box of changed pixels.
 * The control takes distances in twips while GDI and the surface work in pixels, so box sizes pass
 * through Twips on their way in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"
#include "platform/richtext/richedit.h"

namespace plat::richtext {
namespace {

using plat::gdi::testing::Surface;

// "Arial" resolves to Liberation Sans through the program's face aliases;
// expected widths come from the same font measured directly, so the checks
// hold whatever the face's exact advances are.
struct Measured {
    int width;
    int ascent;
    int descent;
};

// Measures `text` without the control. Ascent plus descent of the result is the line height the
// tests expect at single spacing.
Measured MeasureDirect(const char* text, int px, bool bold = false) {
    LOGFONT lf{};
    // A negative height asks for the em size; a positive one would mean the whole cell height and
    // select smaller letters than the control's text of the same size.
    lf.lfHeight = -px;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = GetScreenDC();
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text, -1, &size);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font goes back first, because a font still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    return {size.cx, tm.tmAscent, tm.tmDescent};
}

// 12 points at 96 dpi: 16 pixels.
constexpr LONG kTwips12 = 240;
// Must stay kTwips12 / 15, or the direct measurements no longer match the control's text.
constexpr int kPx12 = 16;

// Formats [first, last), with -1 as `last` reaching the end of the text. The range stays selected
// afterwards, so later calls that work on the selection act on it.
void Format(RichEdit& re, LONG first, LONG last, LONG height, bool bold = false) {
    re.SetSel(first, last);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_SIZE | CFM_FACE | CFM_BOLD;
    cf.yHeight = height;
    // CFM_BOLD is in the mask either way, so a false `bold` clears the effect instead of leaving
    // it as it was.
    cf.dwEffects = bold ? CFE_BOLD : 0;
    std::strcpy(cf.szFaceName, "Arial");
    re.SetCharFormat(SCF_SELECTION, cf);
}

// Alignment belongs to whole paragraphs, so selecting one character of a paragraph is enough to
// set it.
void Align(RichEdit& re, LONG first, LONG last, WORD alignment) {
    re.SetSel(first, last);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = alignment;
    re.SetParaFormat(pf);
}

// 1440 twips to the inch over 96 pixels gives 15, so Twips(20) is 300.
LONG Twips(int px) { return px * 15; }  // at 96 dpi

TEST(RichTextLayout, WrapsAtTheMeasuredWidthOfWords) {
    RichEdit re;
    re.SetText("aaa bbb ccc ddd");
    Format(re, 0, -1, kTwips12);
    const int twoWords = MeasureDirect("aaa bbb", kPx12).width;
    re.SetTargetDevice(GetScreenDC(), Twips(twoWords + 2));
    ASSERT_EQ(re.GetLineCount(), 2);
    EXPECT_EQ(re.LineIndex(1), 8);
    EXPECT_EQ(re.LineLength(0), 8);  // the space stays at the end of the first line
    EXPECT_EQ(re.LineFromChar(9), 1);
    // One pixel less: "bbb" no longer fits beside "aaa".
    re.SetTargetDevice(GetScreenDC(), Twips(twoWords - 1));
    // The lines are now "aaa ", "bbb ccc " and "ddd": c is narrower than a, so "bbb ccc" fits
    // where "aaa bbb" does not.
    EXPECT_EQ(re.GetLineCount(), 3);
    EXPECT_EQ(re.LineIndex(1), 4);
    // No wrapping: one line however narrow.
    re.SetTargetDevice(nullptr, 1);
    EXPECT_EQ(re.GetLineCount(), 1);
    // This width turns wrapping off even with a device set.
    re.SetTargetDevice(GetScreenDC(), kNoWrapWidth);
    EXPECT_EQ(re.GetLineCount(), 1);
}

TEST(RichTextLayout, IdeographsBreakBetweenAnyTwoAndADeletedTargetFallsBackToTheScreen) {
    RichEdit re;
    re.SetText("日本語日本語日本語");
    Format(re, 0, -1, kTwips12);
    HDC target = CreateCompatibleDC(nullptr);
    // An ideograph is about as wide as the em, 16 pixels, so a 64-pixel box takes four and nine of
    // them need three lines, though the text has no spaces to break at.
    re.SetTargetDevice(target, Twips(kPx12 * 4));
    EXPECT_GE(re.GetLineCount(), 3);
    const LONG lines = re.GetLineCount();
    DeleteDC(target);
    // The control still holds the deleted handle here. Replacing an empty selection with nothing
    // leaves the text alone but forces a new layout, which has to give the same line count without
    // that device.
    re.SetSel(0, 0);
    re.ReplaceSel("");  // lays out again
    EXPECT_EQ(re.GetLineCount(), lines);
}

TEST(RichTextLayout, AWordWiderThanTheLineBreaksBetweenCharacters) {
    RichEdit re;
    re.SetText("abcdefghij");
    Format(re, 0, -1, kTwips12);
    const int five = MeasureDirect("abcde", kPx12).width;
    re.SetTargetDevice(GetScreenDC(), Twips(five + 1));
    ASSERT_GE(re.GetLineCount(), 2);
    const LONG second = re.LineIndex(1);
    // Five characters and a pixel fit, so the break is due near index 5; one character either way
    // is accepted.
    EXPECT_GE(second, 4);
    EXPECT_LE(second, 6);
}

TEST(RichTextLayout, ParagraphsAndLineBreaksStartLines) {
    RichEdit re;
    re.SetText("one\ntwo\n\nfour");
    Format(re, 0, -1, kTwips12);
    re.SetTargetDevice(GetScreenDC(), Twips(400));
    ASSERT_EQ(re.GetLineCount(), 4);
    // "one" is 0 to 2, its break 3, "two" 4 to 6, its break 7, the empty paragraph's break 8, so
    // "four" starts at 9.
    EXPECT_EQ(re.LineIndex(3), 9);
    EXPECT_EQ(re.LineLength(8), 0);
    EXPECT_EQ(re.GetLine(1), "two\r");
    EXPECT_EQ(re.GetLine(3), "four");
    // A line number past the last line gives an empty string.
    EXPECT_EQ(re.GetLine(4), "");
    // Positions follow the lines down by the line height.
    const Measured m = MeasureDirect("one", kPx12);
    EXPECT_EQ(re.PosFromChar(4).y - re.PosFromChar(0).y, m.ascent + m.descent);
    EXPECT_NEAR(re.PosFromChar(3).x, m.width, 1);
    // A line break ("\line") starts a line inside the paragraph.
    re.SetText("a\x0B" "b");
    EXPECT_EQ(re.GetLineCount(), 2);
    EXPECT_EQ(re.LineIndex(1), 2);
    // A text ending in a break has an empty last line.
    re.SetText("end\n");
    EXPECT_EQ(re.GetLineCount(), 2);
}

// How a title's size is measured: a line feed appended gives the text's
// height as the top of the line after it; a space put after a line's last
// character gives its end.
TEST(RichTextLayout, AppendedBreaksAndSpacesMeasureTheText) {
    RichEdit re;
    re.SetText("Title\nsecond line");
    Format(re, 0, -1, kTwips12);
    re.SetTargetDevice(GetScreenDC(), Twips(400));
    const Measured m = MeasureDirect("Title", kPx12);
    // Puts the caret at the end of the text, so the break is appended.
    re.SetSel(-1, -1);
    re.ReplaceSel("\n");
    // The text is 18 characters long now, and position 18 is the empty third line, whose top is
    // the height of the two lines above it.
    EXPECT_EQ(re.PosFromChar(re.GetTextLength()).y, 2 * (m.ascent + m.descent));
    // Takes the appended break out again by selecting the last character and replacing it with
    // nothing.
    re.SetSel(re.GetTextLength() - 1, re.GetTextLength());
    re.ReplaceSel("");
    EXPECT_EQ(re.GetLineCount(), 2);
    re.SetSel(5, 5);
    re.ReplaceSel(" ");
    // The space went in at 5, so 6 is now the paragraph break, and its x includes the space's own
    // advance.
    EXPECT_NEAR(re.PosFromChar(6).x, MeasureDirect("Title ", kPx12).width, 1);
    EXPECT_EQ(re.LineFromChar(6), 0);
}

TEST(RichTextLayout, AlignmentPlacesTheLineInTheBox) {
    RichEdit re;
    re.SetText("left\ncentre\nright");
    Format(re, 0, -1, kTwips12);
    // Character 5 is the c of "centre" and 12 the r of "right", so paragraph 0 keeps its default
    // alignment.
    Align(re, 5, 6, PFA_CENTER);
    Align(re, 12, 13, PFA_RIGHT);
    const int box = 300;
    re.SetTargetDevice(GetScreenDC(), Twips(box));
    EXPECT_EQ(re.PosFromChar(0).x, 0);
    EXPECT_NEAR(re.PosFromChar(5).x, (box - MeasureDirect("centre", kPx12).width) / 2, 1);
    EXPECT_NEAR(re.PosFromChar(12).x, box - MeasureDirect("right", kPx12).width, 1);
}

TEST(RichTextLayout, MixedSizesShareABaselineAndSpacingScalesTheLine) {
    RichEdit re;
    re.SetText("small BIG\nnext");
    Format(re, 0, -1, kTwips12);
    Format(re, 6, 9, kTwips12 * 3, true);
    re.SetTargetDevice(GetScreenDC(), Twips(1000));
    const Measured small = MeasureDirect("small ", kPx12);
    const Measured big = MeasureDirect("BIG", kPx12 * 3, true);
    // On a shared baseline the tallest ascent and the deepest descent may come from different
    // runs, so the two maxima are taken apart before they are added.
    const int natural = std::max(small.ascent, big.ascent) + std::max(small.descent, big.descent);
    EXPECT_EQ(re.PosFromChar(10).y - re.PosFromChar(0).y, natural);
    EXPECT_NEAR(re.PosFromChar(6).x, small.width, 1);

    struct Case {
        BYTE rule;
        LONG value;
        int height;
    };
    // Rule 5 counts in twentieths of a line, so 30 is one and a half lines. Rule 4 holds even
    // below the natural height: 600 / 15 = 40 pixels, less than 48-pixel text needs. Rule 3 gives
    // way to the natural height when that is larger.
    const Case cases[] = {
        {0, 0, natural},
        {1, 0, natural * 3 / 2},
        {2, 0, natural * 2},
        {4, 600, 40},                  // exactly 600 twips
        {3, 15, natural},              // at least a pixel: the natural height wins
        {3, Twips(natural + 10), natural + 10},
        {5, 30, natural * 30 / 20},
    };
    for (const Case& c : cases) {
        // A caret at 0 limits the change to paragraph 0, so the top of "next", at 10, moves by
        // that paragraph's height alone. A later case overwrites the spacing the one before it
        // set.
        re.SetSel(0, 0);
        PARAFORMAT2 pf{};
        pf.dwMask = PFM_LINESPACING;
        pf.bLineSpacingRule = c.rule;
        pf.dyLineSpacing = c.value;
        re.SetParaFormat(pf);
        EXPECT_EQ(re.PosFromChar(10).y - re.PosFromChar(0).y, c.height) << int(c.rule) << " " << c.value;
    }
}

TEST(RichTextLayout, IndentsMoveTheLines) {
    RichEdit re;
    re.SetText("aaa bbb ccc ddd eee");
    Format(re, 0, -1, kTwips12);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_SPACEBEFORE;
    pf.dxStartIndent = Twips(20);
    // Counted from dxStartIndent, not from the box: the first line starts at 20 pixels, the lines
    // after it at 20 + 10 = 30.
    pf.dxOffset = Twips(10);
    pf.dySpaceBefore = Twips(7);
    re.SetParaFormat(pf);
    re.SetTargetDevice(GetScreenDC(), Twips(20 + MeasureDirect("aaa bbb", kPx12).width + 2));
    ASSERT_GE(re.GetLineCount(), 2);
    EXPECT_EQ(re.PosFromChar(0).x, 20);
    EXPECT_EQ(re.PosFromChar(0).y, 7);
    EXPECT_EQ(re.PosFromChar(re.LineIndex(1)).x, 30);
    PARAFORMAT2 back{};
    re.GetParaFormat(back);
    // Read back in twips as they were set, not rounded through the layout's pixels.
    EXPECT_EQ(back.dxStartIndent, Twips(20));
    EXPECT_EQ(back.dxOffset, Twips(10));
}

// A 32-bit surface with the document drawn at 96 dpi.
struct Render {
    Surface surface;
    // The white fill is what Ink compares against, so it has to come before drawing.
    Render(int w, int h) : surface(w, h), width(w), height(h) { surface.Fill(0xFFFFFF); }
    // Takes its rectangle in pixels and returns the first character that did not fit. With `draw`
    // false it measures and leaves the surface alone.
    LONG Draw(RichEdit& re, RECT px, LONG first = 0, LONG last = -1, bool draw = true, double scale = 1.0) {
        FORMATRANGE fr{};
        fr.hdc = fr.hdcTarget = surface.dc();
        fr.rc = RECT{Twips(px.left), Twips(px.top), Twips(px.right), Twips(px.bottom)};
        fr.rcPage = fr.rc;
        fr.chrg = CHARRANGE{first, last};
        const LONG next = re.FormatRange(draw, &fr, scale);
        // A null range ends the formatting run and releases what the control cached for it, as
        // with the Windows control, so the next call starts afresh.
        re.FormatRange(false, nullptr);
        return next;
    }
    // The box holding every pixel that is not white.
    RECT Ink() {
        // Starts inside out, so the first inked pixel sets all four sides. On a blank surface
        // `right` stays -1, which the tests use to tell that nothing was drawn. The right and
        // bottom sides are exclusive.
        RECT r{1 << 20, 1 << 20, -1, -1};
        for (int y = 0; y < h(); ++y)
            for (int x = 0; x < w(); ++x)
                if ((surface.at(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    int w() const { return width; }
    int h() const { return height; }
    int width;
    int height;
};

TEST(RichTextRender, FormatRangeAnswersTheFirstCharacterThatDidNotFit) {
    RichEdit re;
    re.SetText("line one\nline two\nline three");
    Format(re, 0, -1, kTwips12);
    const Measured m = MeasureDirect("line", kPx12);
    const int line = m.ascent + m.descent;
    Render r(200, 100);
    EXPECT_EQ(r.Draw(re, RECT{0, 0, 200, 3 * line}, 0, -1, false), re.GetTextLength());
    // The lines start at 0, 9 and 18. A line short by one pixel is left out whole, so the answer
    // is the start of the third.
    EXPECT_EQ(r.Draw(re, RECT{0, 0, 200, 3 * line - 1}, 0, -1, false), 18);
    EXPECT_EQ(r.Draw(re, RECT{0, 0, 200, line}, 0, -1, false), 9);
    EXPECT_EQ(r.Draw(re, RECT{0, 0, 200, line - 1}, 0, -1, false), 0);
    // The next band starts where the last one stopped.
    EXPECT_EQ(r.Draw(re, RECT{0, 0, 200, line}, 9, -1, false), 18);
    // Absurd rectangles answer without overflowing: nothing fits in a negative one.
    FORMATRANGE fr{};
    fr.hdc = r.surface.dc();
    fr.chrg = CHARRANGE{0, -1};
    fr.rc = RECT{0, 0, 0x7FFFFFFF, -0x7FFFFFFF};
    EXPECT_EQ(re.FormatRange(false, &fr, 64.0), 0);
    // This rectangle is 2^32 - 2 twips wide, more than a 32-bit LONG can hold, even before the
    // scale multiplies it by 64.
    fr.rc = RECT{-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    EXPECT_EQ(re.FormatRange(false, &fr, 64.0), re.GetTextLength());
    // Measuring draws nothing.
    EXPECT_EQ(r.Ink().right, -1);
}

TEST(RichTextRender, TextIsDrawnInItsColourInsideTheRectangle) {
    RichEdit re;
    re.SetText("Title");
    Format(re, 0, -1, kTwips12 * 2, true);
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_COLOR;
    // RGB keeps red in the low byte while the surface has it in bits 16 to 23, so the pixel checks
    // below also cover the swap of channels.
    cf.crTextColor = RGB(255, 0, 0);
    re.SetCharFormat(SCF_SELECTION, cf);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    re.SetParaFormat(pf);
    Render r(200, 60);
    r.Draw(re, RECT{20, 10, 180, 60});
    const RECT ink = r.Ink();
    ASSERT_GE(ink.right, 0);
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 180);
    // Centred: the ink's gaps to the rectangle's sides match within a few pixels.
    EXPECT_NEAR(ink.left - 20, 180 - ink.right, 4);
    const Measured m = MeasureDirect("Title", kPx12 * 2, true);
    EXPECT_NEAR(ink.right - ink.left, m.width, 4);
    // Fully covered pixels are pure red.
    int red = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const uint32_t p = r.surface.at(x, y) & 0xFFFFFF;
            if (p == 0xFF0000) ++red;  // BGRX: red in bits 16..23
            EXPECT_EQ(p & 0xFF0000, 0xFF0000u) << x << "," << y;  // white mixed with red keeps full red
        }
    EXPECT_GT(red, 20);
}

TEST(RichTextRender, DrawingStaysInsideTheRectangleAndLeavesTheClipAsItWas) {
    RichEdit re;
    re.SetText("A line far wider than its rectangle");
    Format(re, 0, -1, kTwips12 * 2);
    re.SetTargetDevice(nullptr, 1);  // no wrapping
    Render r(300, 60);
    r.Draw(re, RECT{10, 5, 60, 55});
    const RECT ink = r.Ink();
    ASSERT_GE(ink.right, 0);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 60);
    EXPECT_LE(ink.bottom, 55);
    RECT clip{};
    // A clip left over from drawing would show up as a right side of 60 instead of the surface's
    // 300.
    EXPECT_EQ(GetClipBox(r.surface.dc(), &clip), SIMPLEREGION);
    EXPECT_EQ(clip.right, 300);
    // A clip of the caller's own is put back.
    IntersectClipRect(r.surface.dc(), 0, 0, 200, 50);
    r.Draw(re, RECT{10, 5, 60, 55});
    GetClipBox(r.surface.dc(), &clip);
    EXPECT_EQ(clip.right, 200);
    EXPECT_EQ(clip.bottom, 50);
}

TEST(RichTextRender, BackgroundsFillTheRunAndScaleEnlargesTheText) {
    RichEdit re;
    re.SetText("ab");
    Format(re, 0, -1, kTwips12);
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_BACKCOLOR;
    cf.crBackColor = RGB(0, 0, 255);
    re.SetCharFormat(SCF_SELECTION, cf);
    Render r(100, 60);
    r.Draw(re, RECT{0, 0, 100, 60});
    const Measured m = MeasureDirect("ab", kPx12);
    EXPECT_EQ(r.surface.at(1, 1) & 0xFFFFFF, 0x0000FFu);  // blue in the lowest byte
    EXPECT_EQ(r.surface.at(m.width + 2, 1) & 0xFFFFFF, 0xFFFFFFu);
    const RECT ink = r.Ink();
    EXPECT_NEAR(ink.right, m.width, 1);
    EXPECT_NEAR(ink.bottom, m.ascent + m.descent, 1);

    // The mask still names CFM_BACKCOLOR, so this effect returns the background to automatic.
    // Otherwise Ink would measure the blue box instead of the letters.
    cf.dwEffects = CFE_AUTOBACKCOLOR;
    re.SetCharFormat(SCF_ALL, cf);
    Render small(200, 100);
    Render large(200, 100);
    small.Draw(re, RECT{0, 0, 100, 50});
    // Same rectangle, but text twice as large: the scale enlarges the content, not the box it is
    // laid out in.
    large.Draw(re, RECT{0, 0, 100, 50}, 0, -1, true, 2.0);
    const RECT a = small.Ink(), b = large.Ink();
    EXPECT_NEAR(b.right - b.left, 2 * (a.right - a.left), 3);
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 3);
}

TEST(RichTextRender, UnderlineAndStrikeOutDrawLinesAcrossTheRun) {
    // Ink rows that run across most of the text: the underline below the
    // baseline, the strike-out through the middle of the letters.
    auto fullRows = [](Render& r, int width) {
        std::vector<int> rows;
        for (int y = 0; y < r.h(); ++y) {
            int ink = 0;
            for (int x = 0; x < r.w(); ++x) ink += (r.surface.at(x, y) & 0xFFFFFF) != 0xFFFFFF;
            // Letters alone leave gaps between and inside the o's, so a row inked over nine tenths
            // of the width must be a drawn line. The pass with effect 0 checks that plain text has
            // no such row.
            if (ink >= width * 9 / 10) rows.push_back(y);
        }
        return rows;
    };
    const Measured m = MeasureDirect("oooo", kPx12 * 2);
    for (DWORD effect : {CFE_UNDERLINE, CFE_STRIKEOUT, DWORD{0}}) {
        RichEdit re;
        re.SetText("oooo");
        CHARFORMAT2 cf{};
        cf.dwMask = CFM_SIZE | CFM_FACE | CFM_UNDERLINE | CFM_STRIKEOUT;
        cf.yHeight = kTwips12 * 2;
        cf.dwEffects = effect;
        std::strcpy(cf.szFaceName, "Arial");
        re.SetCharFormat(SCF_ALL, cf);
        Render r(120, 50);
        r.Draw(re, RECT{0, 0, 120, 50});
        const std::vector<int> rows = fullRows(r, m.width);
        if (effect == 0) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_FALSE(rows.empty()) << effect;
        if (effect == CFE_UNDERLINE) {
            // The text starts at row 0, so row `ascent` is the first below the baseline: an
            // underline lies there or lower, a strike-out above it.
            EXPECT_GE(rows.front(), m.ascent);
        } else {
            EXPECT_LT(rows.back(), m.ascent);
        }
    }
}

}  // namespace
}  // namespace plat::richtext
