/*
 * Checks the RTF reader and writer against each other and against RTF written by hand. Documents
 * built through the model are written, read back and compared, and the same set is the raw
 * material for the random edits of the mutation test. The hand-written cases pin down what the
 * reader makes of code pages, escapes, a closing "\par", broken groups and numbers out of range.
 * The last test reads into the middle of a document that already has text.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/richtext/rtf.h"

namespace plat::richtext {
namespace {

// Reads into an empty document and reports a failure without stopping, since gtest's ASSERT macros
// need a function that returns void. Damage is not checked here.
Document Read(std::string_view rtf) {
    Document d;
    EXPECT_TRUE(ReadRtf(rtf, d).ok) << rtf;
    return d;
}

// `height` is in twips: 480 is 24 points.
CharFormat Format(const char* face, int32_t height) {
    CharFormat f;
    f.face = face;
    f.height = height;
    return f;
}

// Documents built through the model, each written and read back.
std::vector<Document> RoundTripDocuments() {
    std::vector<Document> docs;
    docs.emplace_back();  // empty
    {
        Document d;
        d.Replace(0, 0, "Hello", Format("Arial", 480));
        docs.push_back(d);
    }
    {
        Document d;
        CharFormat bold = Format("Times New Roman", 360);
        bold.bold = true;
        bold.autoColor = false;
        bold.color = RGB(255, 0, 0);
        d.Replace(0, 0, "First line\nsecond", Format("Arial", 720));
        // Covers "First" alone. The break is at 10 and "second" runs from 11 to 17, so the
        // paragraph holds two formats, and " line" and the break keep the original one.
        d.SetFormat(0, 5, bold);
        CharFormat other = Format("Courier New", 200);
        other.italic = other.underline = other.strike = true;
        other.autoBack = false;
        other.backColor = RGB(0, 0, 255);
        other.charset = 204;
        other.pitchAndFamily = 0x31;
        other.offset = 60;
        d.SetFormat(11, 17, other);
        ParaFormat p;
        p.alignment = Align::Center;
        p.leftIndent = 720;
        // A hanging indent: the first line starts at 720 - 360 = 360 twips, so the negative number
        // has to survive the trip.
        p.firstIndent = -360;
        p.rightIndent = 144;
        p.spaceBefore = 120;
        p.spaceAfter = 240;
        p.lineSpacingRule = 4;
        p.lineSpacing = 500;
        d.SetParagraph(0, p);
        p.alignment = Align::Right;
        p.lineSpacingRule = 5;
        p.lineSpacing = 25;
        d.SetParagraph(1, p);
        docs.push_back(d);
    }
    {
        // Non-Latin text, characters beyond 16 bits, escapes, tabs, empty paragraphs.
        Document d;
        d.Replace(0, 0, "Grüße {\\} \t€ Привет 日本語 😀\n\n\nend\n", Format("Arial", 400));
        ParaFormat p;
        p.lineSpacingRule = 1;
        // Paragraphs 2 and 4 are both empty, 4 being the one after the final break. Their formats
        // have no text to hang on and must still come back.
        d.SetParagraph(2, p);
        p.lineSpacingRule = 3;
        p.lineSpacing = 400;
        d.SetParagraph(4, p);
        docs.push_back(d);
    }
    {
        Document d;
        // The face name itself is outside ASCII, so the font table needs escaping too.
        d.Replace(0, 0, "x", Format("Ünïcode Face", 200));
        docs.push_back(d);
    }
    return docs;
}

TEST(Rtf, WrittenDocumentsReadBackTheSame) {
    for (const Document& d : RoundTripDocuments()) {
        const std::string rtf = WriteRtf(d);
        Document back;
        const RtfReadResult r = ReadRtf(rtf, back);
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.damaged) << rtf;
        EXPECT_EQ(back.Text(), d.Text()) << rtf;
        EXPECT_EQ(back.ParagraphCount(), d.ParagraphCount()) << rtf;
        // Equality also covers the formats; the text and paragraph checks before it show more
        // directly what differs.
        EXPECT_TRUE(back == d) << rtf;
        // And once more: the writer's output is stable.
        EXPECT_EQ(WriteRtf(back), rtf);
    }
}

TEST(Rtf, WriterStatesEveryRunsSizeInHalfPoints) {
    Document d;
    d.Replace(0, 0, "ab", Format("Arial", 480));
    d.SetFormat(1, 2, Format("Arial", 300));
    const std::string rtf = WriteRtf(d);
    // A half point is 10 twips, so 480 becomes "\fs48" and 300 becomes "\fs30".
    EXPECT_NE(rtf.find("\\fs48 a"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fs30 b"), std::string::npos) << rtf;
}

TEST(Rtf, ReadsWhatOtherWritersProduce) {
    const Document d = Read(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset204{\\*\\panose 0000}Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
        "{\\*\\generator Some writer}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1"
        "\\pard\\qc\\cf1\\b\\f0\\fs40 Caf\\'e9\\b0  \\u8364?\\par\r\n"
        "\\pard\\qr\\li100\\cf2\\i\\f1 \\'cf\\'f0\\uc0\\u1080\\par\r\n}");
    EXPECT_EQ(d.Text(), "Café €\rПри");
    ASSERT_EQ(d.ParagraphCount(), 2);
    EXPECT_EQ(d.Paragraph(0).alignment, Align::Center);
    EXPECT_EQ(d.Paragraph(1).alignment, Align::Right);
    EXPECT_EQ(d.Paragraph(1).leftIndent, 100);
    EXPECT_EQ(d.FormatAt(0).face, "Arial");
    EXPECT_TRUE(d.FormatAt(0).bold);
    // Index 4 is the space after "Café", the first character after "\b0".
    EXPECT_FALSE(d.FormatAt(4).bold);
    EXPECT_EQ(d.FormatAt(0).height, 400);
    // The empty entry before the first ";" is colour 0, so "\cf1" is the red and "\cf2" the green.
    EXPECT_EQ(d.FormatAt(0).color, RGB(255, 0, 0));
    EXPECT_FALSE(d.FormatAt(0).autoColor);
    EXPECT_EQ(d.FormatAt(7).face, "Times New Roman");
    EXPECT_EQ(d.FormatAt(7).charset, 204);
    EXPECT_EQ(d.FormatAt(7).color, RGB(0, 128, 0));
    EXPECT_TRUE(d.FormatAt(7).italic);
}

TEST(Rtf, CodePagesAndUnicodeEscapes) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", "Пр"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "あ"},
        {"{\\rtf1\\ansi \\u-10179?\\u-8704?}", "😀"},
        {"{\\rtf1\\ansi\\uc2 \\u233 xxy}", "éy"},
        {"{\\rtf1\\ansi \\u55357?z}", "\xEF\xBF\xBDz"},  // a lone high surrogate
        {"{\\rtf1\\ansi a\\~b\\_c\\{\\}\\\\}", "a\xC2\xA0" "b\xE2\x80\x91" "c{}\\"},
        {"{\\rtf1\\ansi a\\line b\\tab c}", "a\x0B" "b\tc"},
        {"{\\rtf1\\ansi {\\*\\unknown hidden}shown{\\info{\\title t}}}", "shown"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf).Text(), c.text) << c.rtf;
}

TEST(Rtf, ALastParBeforeTheEndAddsNoParagraph) {
    EXPECT_EQ(Read("{\\rtf1 a\\par}").ParagraphCount(), 1);
    // The first "\par" ends the paragraph of "a"; the second is the document's own end and leaves
    // paragraph 1 empty.
    EXPECT_EQ(Read("{\\rtf1 a\\par\\par}").ParagraphCount(), 2);
    EXPECT_EQ(Read("{\\rtf1 a\\par b}").ParagraphCount(), 2);
}

TEST(Rtf, HostileInputIsReadAsFarAsItIsSound) {
    struct Case {
        std::string rtf;
        bool ok;
        bool damaged;
        const char* text;
    };
    // Damage means structure: unbalanced or cut-off groups, or nesting past kMaxRtfDepth, where
    // "x" is skipped but "y", back at the outer level, is read. Odd numbers and unknown words do
    // not count. "\bin4" takes the four bytes "}}{{" as data, so the next brace closes the picture
    // and "a" is text.
    const Case cases[] = {
        {"", false, false, ""},
        {"plain text", false, false, ""},
        {"{\\rtf1 abc", true, true, "abc"},                          // unclosed
        {"{\\rtf1 abc}}}} more", true, false, "abc"},                 // what follows the end is not read
        {"{\\rtf1 {{{{ab}}", true, true, "ab"},                       // unbalanced inside
        {std::string("{\\rtf1 ") + std::string(100000, '{') + "x" + std::string(100000, '}') + "y}", true, true,
         "y"},                                                        // deep nesting
        {"{\\rtf1 \\fs99999999999999999999 a\\cf99999999 b\\f-2147483648 c}", true, false, "abc"},
        {"{\\rtf1 \\u99999999999? \\u-99999?x}", true, false, "\xEF\xBF\xBD \xEF\xBF\xBDx"},
        {"{\\rtf1 \\'zz\\'4 \\'0d\\'}", true, false, "zz "},
        {"{\\rtf1 \\", true, true, ""},
        {"{\\rtf1 \\averyveryveryveryveryveryveryveryveryverylongcontrolword123 x}", true, false, "x"},
        {"{\\rtf1{\\colortbl;\\red999\\green-5\\blue3;}\\cf1 a\\cf7 b}", true, false, "ab"},
        {"{\\rtf1{\\fonttbl{\\f99999999 Huge;}{\\f1" + std::string(500, 'x') + ";}}\\f99999999 a\\f1 b}", true, false,
         "ab"},
        {"{\\rtf1\\ansicpg99999 \\'e9}", true, false, "é"},
        {"{\\rtf1 {\\*\\pict\\bin4 }}{{}a}", true, false, "a"},   // binary data holding braces
        {"{\\rtf1 \\bin99999999 }", true, true, ""},
        {"{\\rtf1\\li-999999999\\sl-2147483648\\sb99999999 a}", true, false, "a"},
    };
    for (const Case& c : cases) {
        Document d;
        const RtfReadResult r = ReadRtf(c.rtf, d);
        EXPECT_EQ(r.ok, c.ok) << c.rtf.substr(0, 80);
        EXPECT_EQ(r.damaged, c.damaged) << c.rtf.substr(0, 80);
        EXPECT_EQ(d.Text(), c.text) << c.rtf.substr(0, 80);
        for (int32_t i = 0; i < d.Length(); ++i) {
            // The text alone would not show an oversized "\fs" or a 500-byte face name kept as
            // given, so the formats are held to the model's limits as well.
            EXPECT_LE(d.FormatAt(i).height, kMaxFontHeight);
            EXPECT_LE(d.FormatAt(i).face.size(), kMaxFaceBytes);
        }
        EXPECT_LE(d.Paragraph(0).leftIndent, kMaxDistance);
        EXPECT_GE(d.Paragraph(0).leftIndent, -kMaxDistance);
    }
}

// Written RTF with bytes changed, cut and repeated: every document read
// writes back to RTF that reads the same (the fuzz target's rule, here under
// the test build's sanitizers).
TEST(Rtf, MutatedRtfStillRoundTrips) {
    // A fixed seed gives the same edits in each run, so a failure can be repeated. The state must
    // not be zero, as shifts and xors would keep it there.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const char* const pieces[] = {"{", "}", "\\", "\\par ", "\\u-3", "\\'e9", "\\fs9999 ", "\\cf7 ", "\\f3 ",
                                  "{\\*\\x ", "\\sl-20\\slmult1 ", ";", "\\uc0 "};
    const std::vector<Document> docs = RoundTripDocuments();
    for (int round = 0; round < 3000; ++round) {
        std::string rtf = WriteRtf(docs[static_cast<size_t>(round) % docs.size()]);
        for (int edits = 1 + static_cast<int>(next() % 4); edits > 0; --edits) {
            // Needs a non-empty string, as the modulus would otherwise be zero.
            const size_t at = next() % rtf.size();
            switch (next() % 4) {
                case 0: rtf[at] = static_cast<char>(next()); break;
                case 1: rtf.erase(at, next() % 8); break;
                case 2: rtf.insert(at, pieces[next() % std::size(pieces)]); break;
                default: rtf.insert(at, rtf.substr(at, next() % 32)); break;
            }
            // Erasing can take the last bytes, so a lone brace keeps the next edit's modulus above
            // zero.
            if (rtf.empty()) rtf = "{";
        }
        Document d;
        // An edit that breaks the "{\rtf" opening leaves nothing to compare.
        if (!ReadRtf(rtf, d).ok) continue;
        Document back;
        // The comparison is with what was read, not with the document before the edits, since an
        // edit may rightly change the meaning. Whatever the reader accepts, the writer has to
        // express in full.
        ASSERT_TRUE(ReadRtf(WriteRtf(d), back).ok);
        ASSERT_TRUE(back == d) << rtf;
    }
}

TEST(Rtf, ReadingIntoARangeSplicesTextAndFormats) {
    Document d;
    d.Replace(0, 0, "abXYcd", Format("Arial", 200));
    const RtfReadResult r = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\b 12\\par 3}", d, 2, 4);
    EXPECT_TRUE(r.ok);
    // The four characters "12\r3" replace "XY", so "c" moves from 4 to 6. The "\par" counts as a
    // break here because text follows it.
    EXPECT_EQ(d.Text(), "ab12\r3cd");
    EXPECT_TRUE(d.FormatAt(2).bold);
    EXPECT_EQ(d.FormatAt(2).face, "Courier New");
    // Index 6 is the old "c", which must not pick up the bold of the text read in before it.
    EXPECT_FALSE(d.FormatAt(6).bold);
}

}  // namespace
}  // namespace plat::richtext
