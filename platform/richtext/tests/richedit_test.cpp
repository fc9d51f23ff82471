#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/tests/surface.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtf.h"

namespace plat::richtext {
namespace {

// A byte source that hands out at most `chunk` bytes per request, as a title's
// text is streamed into the control.
struct Source {
    std::string bytes;
    size_t pos = 0;
    LONG chunk = 7;
    int requests = 0;
    static DWORD Read(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
        auto* s = reinterpret_cast<Source*>(cookie);
        ++s->requests;
        const size_t n = std::min<size_t>({static_cast<size_t>(cb), static_cast<size_t>(s->chunk),
                                            s->bytes.size() - s->pos});
        std::memcpy(buffer, s->bytes.data() + s->pos, n);
        s->pos += n;
        *pcb = static_cast<LONG>(n);
        return 0;
    }
};

struct Sink {
    std::string bytes;
    int chunks = 0;
    DWORD failAfter = 0;  // non-zero: refuse the chunk after this many
    static DWORD Write(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
        auto* s = reinterpret_cast<Sink*>(cookie);
        if (s->failAfter != 0 && static_cast<DWORD>(s->chunks) == s->failAfter) return 5;
        ++s->chunks;
        s->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
        *pcb = cb;
        return 0;
    }
};

CHARFORMAT2 Bold(bool on) {
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_BOLD;
    cf.dwEffects = on ? CFE_BOLD : 0;
    return cf;
}

TEST(RichEdit, StreamsRtfInAndOutThroughCallbacks) {
    RichEdit source;
    source.SetText("Hello\nworld");
    source.SetSel(0, 5);
    source.SetCharFormat(SCF_SELECTION, Bold(true));
    Sink sink;
    EDITSTREAM out{reinterpret_cast<uintptr_t>(&sink), 0, &Sink::Write};
    const LONG written = source.StreamOut(SF_RTF, out);
    EXPECT_EQ(written, static_cast<LONG>(sink.bytes.size()));
    EXPECT_EQ(sink.bytes, source.GetRtf());

    RichEdit target;
    Source src{sink.bytes};
    EDITSTREAM in{reinterpret_cast<uintptr_t>(&src), 0, &Source::Read};
    EXPECT_EQ(target.StreamIn(SF_RTF, in), 11);
    EXPECT_GT(src.requests, 2);
    EXPECT_EQ(target.GetText(), "Hello\rworld");
    EXPECT_TRUE(target.GetDocument() == source.GetDocument());
    EXPECT_EQ(target.ExGetSel().cpMin, 0);

    // Plain text goes out with CR LF line ends.
    Sink text;
    EDITSTREAM textOut{reinterpret_cast<uintptr_t>(&text), 0, &Sink::Write};
    target.StreamOut(SF_TEXT, textOut);
    EXPECT_EQ(text.bytes, "Hello\r\nworld");

    // A callback that refuses stops the stream with its error.
    RichEdit big;
    big.LimitText(1 << 20);
    big.SetText(std::string(20000, 'x'));
    Sink refusing;
    refusing.failAfter = 2;
    EDITSTREAM refused{reinterpret_cast<uintptr_t>(&refusing), 0, &Sink::Write};
    EXPECT_EQ(big.StreamOut(SF_RTF, refused), 2 * 4096);
    EXPECT_EQ(refused.dwError, 5u);
}

TEST(RichEdit, StreamingIntoTheSelectionSplicesRtf) {
    RichEdit re;
    re.SetText("ab");
    re.SetSel(1, 1);
    EXPECT_EQ(re.SetRtf("{\\rtf1 {\\b X}Y}", true), 2);
    EXPECT_EQ(re.GetText(), "aXYb");
    EXPECT_EQ(re.ExGetSel().cpMin, 3);
    // Bytes that are not RTF arrive as text.
    re.SetRtf("plain");
    EXPECT_EQ(re.GetText(), "plain");
}

TEST(RichEdit, TextLimitCutsWhatArrives) {
    RichEdit re;
    EXPECT_EQ(re.GetLimitText(), 32767);
    re.LimitText(5);
    re.SetText("abcdefgh");
    EXPECT_EQ(re.GetText(), "abcde");
    re.SetSel(5, 5);
    re.ReplaceSel("xyz");
    EXPECT_EQ(re.GetText(), "abcde");
    re.SetSel(0, 2);
    re.ReplaceSel("XYZ");
    EXPECT_EQ(re.GetText(), "XYcde");
}

TEST(RichEdit, CharFormatOfASelectionSaysWhichFieldsAgree) {
    RichEdit re;
    re.SetText("abcd");
    re.SetSel(0, 2);
    re.SetCharFormat(SCF_SELECTION, Bold(true));
    CHARFORMAT2 cf{};
    re.SetSel(0, 2);
    EXPECT_EQ(re.GetCharFormat(SCF_SELECTION, cf) & CFM_BOLD, CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_EQ(cf.wWeight, FW_BOLD);
    re.SetSel(1, 3);
    const DWORD mask = re.GetCharFormat(SCF_SELECTION, cf);
    EXPECT_EQ(mask & CFM_BOLD, 0u);
    EXPECT_EQ(mask & CFM_SIZE, CFM_SIZE);
    EXPECT_EQ(cf.dwMask, mask);
    // SCF_ALL sets every character; the whole text then agrees.
    CHARFORMAT2 red{};
    red.dwMask = CFM_COLOR | CFM_SIZE | CFM_FACE;
    red.crTextColor = RGB(200, 0, 0);
    red.yHeight = 480;
    std::strcpy(red.szFaceName, "Times New Roman");
    re.SetCharFormat(SCF_ALL, red);
    re.SetSel(0, -1);
    EXPECT_EQ(re.GetCharFormat(SCF_SELECTION, cf) & (CFM_COLOR | CFM_SIZE | CFM_FACE), CFM_COLOR | CFM_SIZE | CFM_FACE);
    EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(cf.yHeight, 480);
    EXPECT_STREQ(cf.szFaceName, "Times New Roman");
    // The default format is its own.
    re.GetCharFormat(SCF_DEFAULT, cf);
    EXPECT_TRUE(cf.dwEffects & CFE_AUTOCOLOR);
}

TEST(RichEdit, AFormatSetOnTheCaretIsWhatTypingGets) {
    RichEdit re;
    re.SetText("ab");
    re.SetSel(2, 2);
    re.SetCharFormat(SCF_SELECTION, Bold(true));
    re.ReplaceSel("CD");
    EXPECT_FALSE(re.GetDocument().FormatAt(1).bold);
    EXPECT_TRUE(re.GetDocument().FormatAt(2).bold);
    EXPECT_TRUE(re.GetDocument().FormatAt(3).bold);
    // Without one, new text takes the format of the character before it.
    re.SetSel(4, 4);
    re.ReplaceSel("e");
    EXPECT_TRUE(re.GetDocument().FormatAt(4).bold);
}

TEST(RichEdit, ReplacingAllTextKeepsTheSavedFormats) {
    // Select everything, read the formats, replace the text, put them back.
    RichEdit re;
    re.SetRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
              "\\pard\\qr\\f0\\fs56\\cf1 Old title\\par second\\par}");
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    PARAFORMAT2 pf{};
    re.GetCharFormat(SCF_SELECTION, cf);
    re.GetParaFormat(pf);
    ASSERT_TRUE(pf.dwMask & PFM_ALIGNMENT);
    re.ReplaceSel("New\ntext");
    re.SetCharFormat(SCF_SELECTION, cf);
    re.SetSel(0, -1);
    re.SetParaFormat(pf);
    const Document& d = re.GetDocument();
    EXPECT_EQ(d.Text(), "New\rtext");
    EXPECT_EQ(d.FormatAt(0).height, 560);
    EXPECT_EQ(d.FormatAt(5).color, RGB(0, 0, 255));
    EXPECT_EQ(d.Paragraph(0).alignment, Align::Right);
    EXPECT_EQ(d.Paragraph(1).alignment, Align::Right);
    // The paragraph formats of lines read one by one.
    re.SetSel(re.LineIndex(1), re.LineIndex(1) + re.LineLength(re.LineIndex(1)));
    PARAFORMAT2 line{};
    EXPECT_TRUE(re.GetParaFormat(line) & PFM_ALIGNMENT);
    EXPECT_EQ(line.wAlignment, PFA_RIGHT);
}

TEST(RichEdit, ParagraphFormatsOfASelectionSpanningParagraphs) {
    RichEdit re;
    re.SetText("a\nb\nc");
    re.SetSel(0, 0);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    re.SetParaFormat(pf);
    re.SetSel(0, 3);
    PARAFORMAT2 got{};
    EXPECT_EQ(re.GetParaFormat(got) & PFM_ALIGNMENT, 0u);
    re.SetSel(2, 5);
    EXPECT_EQ(re.GetParaFormat(got) & PFM_ALIGNMENT, PFM_ALIGNMENT);
    EXPECT_EQ(got.wAlignment, PFA_LEFT);
    // An alignment outside left, right and centre changes nothing.
    pf.wAlignment = 9;
    re.SetParaFormat(pf);
    re.GetParaFormat(got);
    EXPECT_EQ(got.wAlignment, PFA_LEFT);
}

TEST(RichEdit, FontSmoothingOffDrawsOnlyFullPixels) {
    RichEdit re;
    re.SetText("Wave");
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_SIZE | CFM_COLOR;
    cf.yHeight = 480;
    re.SetCharFormat(SCF_ALL, cf);
    for (bool smooth : {true, false}) {
        plat::gdi::testing::Surface s(120, 50);
        s.Fill(0xFFFFFF);
        re.SetFontSmoothing(smooth);
        FORMATRANGE fr{};
        fr.hdc = s.dc();
        fr.rc = RECT{0, 0, 120 * 15, 50 * 15};
        fr.chrg = CHARRANGE{0, -1};
        re.FormatRange(true, &fr);
        re.FormatRange(false, nullptr);
        int grey = 0, black = 0;
        for (uint32_t p : s.Pixels()) {
            p &= 0xFFFFFF;
            if (p == 0) ++black;
            else if (p != 0xFFFFFF) ++grey;
        }
        EXPECT_GT(black, 10);
        if (smooth) {
            EXPECT_GT(grey, 10);
        } else {
            EXPECT_EQ(grey, 0);
        }
    }
}

// The lines the control measured draw as FormatRange lays the same page out,
// without a second layout; one colour for all text (a mask) and a height that
// cuts lines off.
TEST(RichEdit, DrawingTheMeasuredLinesMatchesFormatRange) {
    RichEdit re;
    re.SetRtf("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}\\qc\\fs36 Harbour at \\cf1 dawn with boats\\par gulls}");
    HDC screen = GetScreenDC();
    re.SetTargetDevice(screen, 150 * 15);  // 150 pixels at 96 dpi
    ASSERT_GE(re.GetLineCount(), 3);  // wrapped
    plat::gdi::testing::Surface a(150, 120), b(150, 120);
    a.Fill(0xFFFFFF);
    b.Fill(0xFFFFFF);
    FORMATRANGE fr{};
    fr.hdc = a.dc();
    fr.hdcTarget = screen;
    fr.rc = RECT{0, 0, 150 * 15, 120 * 15};
    fr.rcPage = fr.rc;
    fr.chrg = CHARRANGE{0, -1};
    EXPECT_EQ(re.FormatRange(true, &fr), re.GetTextLength());
    re.FormatRange(false, nullptr);
    EXPECT_EQ(re.DrawLines(b.dc(), 0, 0, 120), re.GetTextLength());
    EXPECT_EQ(a.Pixels(), b.Pixels());
    int red = 0;
    for (uint32_t p : b.Pixels()) red += (p & 0xFFFFFF) == 0xC80000;
    EXPECT_GT(red, 10);

    // One colour: every pixel is a blend of it and the white background.
    plat::gdi::testing::Surface m(150, 120);
    m.Fill(0xFFFFFF);
    const COLORREF green = RGB(0, 255, 0);
    re.DrawLines(m.dc(), 0, 0, 120, &green);
    int ink = 0;
    for (uint32_t p : m.Pixels()) {
        p &= 0xFFFFFF;
        EXPECT_EQ(p >> 16, p & 0xFF);       // red and blue fall together
        EXPECT_EQ((p >> 8) & 0xFF, 0xFFu);  // green stays full
        ink += p != 0xFFFFFF;
    }
    EXPECT_GT(ink, 100);

    // Only the lines that fit in the height; the first one left out is answered.
    plat::gdi::testing::Surface c(150, 120);
    c.Fill(0xFFFFFF);
    const POINT second = re.PosFromChar(re.LineIndex(1));
    EXPECT_EQ(re.DrawLines(c.dc(), 0, 0, second.y + 1), re.LineIndex(1));
    for (int y = second.y; y < 120; ++y)
        for (int x = 0; x < 150; ++x) ASSERT_EQ(c.at(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

}  // namespace
}  // namespace plat::richtext
