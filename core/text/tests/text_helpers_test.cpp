/*
 * Checks the text helpers: number and size formatting, bounded copies, search and replace, parsing
 * of typed numbers, file name suffixes, splitting and wide text. The functions that write into a
 * caller's buffer are tested at the exact size where text and terminator just fit or just fail to.
 * Parsers are tested with their failure results, which differ: ParseDigitsToFloat returns 0, while
 * ParseDecimal and ParseRatio return -1.
 */
#include "core/text/text_helpers.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, ThousandsGroupsWithOneLeadingMinus)
{
    EXPECT_EQ(FormatThousands(1234567), "1.234.567");
    EXPECT_EQ(FormatThousands(999), "999");
    EXPECT_EQ(FormatThousands(1000), "1.000");
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatThousands(1000000005), "1.000.000.005");
    EXPECT_EQ(FormatThousands(-1234567), "-1.234.567");
    EXPECT_EQ(FormatThousands(-5), "-5");
    // The smallest int32_t has no positive counterpart in 32 bits, so simply negating it would
    // overflow.
    EXPECT_EQ(FormatThousands(std::numeric_limits<int32_t>::min()), "-2.147.483.648");
    EXPECT_EQ(FormatThousands64(1000000000000LL), "1.000.000.000.000");
    EXPECT_EQ(FormatThousands64(999999999999LL), "999.999.999.999");
    // At most four groups of three are split off; what is left stays together in front, here
    // 12345.
    EXPECT_EQ(FormatThousands64(12345000000000000LL), "12345.000.000.000.000");
    EXPECT_EQ(FormatThousands64(std::numeric_limits<int64_t>::min()),
              "-9223372.036.854.775.808");
    EXPECT_EQ(FormatThousands64Wrap(-1000), "-1.000");
}

TEST(TextHelpers, ByteSizes)
{
    // 1500000 / 1024 = 1464.84. That is above the threshold of 100, so the one decimal is dropped
    // and the value rounds to 1465.
    EXPECT_EQ(FormatByteSize(1500000, 100.0f, 1), "1465 KB");
    // 100000 / 1024 = 97.66 stays below the threshold and keeps its decimal.
    EXPECT_EQ(FormatByteSize(100000, 100.0f, 1), "97.7 KB");
    // 3000000000 / 1024^3 = 2.79, shown with one decimal as 2.8.
    EXPECT_EQ(FormatByteSize(3000000000LL, 100.0f, 1), "2.8 GB");
    EXPECT_EQ(FormatByteSize(209715200, 100.0f, 1), "200 MB");
    // Negative sizes count as zero.
    EXPECT_EQ(FormatByteSize(-5, 100.0f, 1), FormatByteSize(0, 100.0f, 1));
    EXPECT_EQ(FormatByteSize(0, 100.0f, 1), "0.0 KB");
    EXPECT_EQ(FormatByteSize(1500000, 0.0f, 1), "1464.8 KB");  // no threshold
    EXPECT_EQ(FormatByteSize(1500000, 100.0f, 0), "1465 KB");  // never below 0 decimals
}

TEST(TextHelpers, BoundedCopiesAlwaysTerminate)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyStringTerminated(buffer, "abcdefghij", sizeof buffer), buffer);
    // Seven characters and the terminator fill the eight bytes.
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(CopyStringTerminated(buffer, "ab", sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(buffer[7], '\0');
    EXPECT_EQ(CopyStringTerminated(nullptr, "ab", 4), nullptr);
    // A null source returns null here, whereas SafeStrCopy below turns it into an empty text.
    EXPECT_EQ(CopyStringTerminated(buffer, nullptr, 4), nullptr);

    EXPECT_EQ(SafeStrCopy(buffer, "short", sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "short");
    // Eight characters leave no byte for the terminator, so the last one is dropped.
    SafeStrCopy(buffer, "exactly8", sizeof buffer);
    EXPECT_STREQ(buffer, "exactly");
    SafeStrCopy(buffer, nullptr, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(SafeStrCopy(nullptr, "a", 4), nullptr);
    buffer[0] = 'q';
    SafeStrCopy(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], 'q');  // no room: nothing written

    // A character is never split: "ä" is two bytes and does not fit behind "abcde".
    char small[7];
    // Five letters, two bytes and the terminator need 8 bytes, but 7 are there. Cutting by bytes
    // would leave a lone 0xC3 behind.
    SafeStrCopy(small, "abcde\xc3\xa4", sizeof small);
    EXPECT_STREQ(small, "abcde");
}

TEST(TextHelpers, AppendCharIfMissing)
{
    char text[6] = "abc";
    EXPECT_TRUE(AppendCharIfMissing(text, sizeof text, '/'));
    EXPECT_STREQ(text, "abc/");
    EXPECT_TRUE(AppendCharIfMissing(text, sizeof text, '/'));  // already there
    EXPECT_STREQ(text, "abc/");
    EXPECT_TRUE(AppendCharIfMissing(text, sizeof text, 'x'));
    EXPECT_STREQ(text, "abc/x");
    // "abc/x" and its terminator already fill all 6 bytes.
    EXPECT_FALSE(AppendCharIfMissing(text, sizeof text, 'y'));  // no room for char and terminator
    char empty[4] = "";
    // An empty text is refused although there is room for the character.
    EXPECT_FALSE(AppendCharIfMissing(empty, sizeof empty, '/'));
    EXPECT_FALSE(AppendCharIfMissing(nullptr, 4, '/'));
}

TEST(TextHelpers, ReplaceFindAndUpperCase)
{
    std::string text = "aaaa";
    // The search goes on behind the inserted text. Looking into it again would find "aa" in each
    // replacement and never finish.
    EXPECT_EQ(ReplaceAll(text, "aa", "aaa"), 2);
    EXPECT_EQ(text, "aaaaaa");
    // An empty search text matches everywhere, so it counts as no match.
    EXPECT_EQ(ReplaceAll(text, "", "x"), 0);
    std::string path = "a%b%c";
    EXPECT_EQ(ReplaceAll(path, "%", "%%"), 2);
    EXPECT_EQ(path, "a%%b%%c");

    const char* hay = "Hello World";
    // The result points into the searched text, so it gives the position as well.
    EXPECT_EQ(FindNoCase(hay, "WORLD"), hay + 6);
    EXPECT_EQ(FindNoCase(hay, "planet"), nullptr);
    EXPECT_EQ(FindNoCase(nullptr, "x"), nullptr);
    EXPECT_EQ(FindNoCase(hay, nullptr), nullptr);

    EXPECT_EQ(ToUpperLatin1('a'), static_cast<unsigned>('A'));
    // In Latin-1 these small umlauts lie 0x20 above their capitals: 0xE4 - 0x20 = 0xC4.
    EXPECT_EQ(ToUpperLatin1(0xE4), 0xC4u);
    EXPECT_EQ(ToUpperLatin1(0xF6), 0xD6u);
    EXPECT_EQ(ToUpperLatin1(0xFC), 0xDCu);
    EXPECT_EQ(ToUpperLatin1(0xDF), 0xDFu);  // sharp s has no capital here
    EXPECT_EQ(ToUpperLatin1('1'), static_cast<unsigned>('1'));
}

TEST(TextHelpers, ZeroTexts)
{
    // Blanks and a single minus may stand before the zeros. At least one zero is required, and
    // nothing else may follow, not even a decimal point.
    EXPECT_TRUE(IsZeroText(" - 000"));
    EXPECT_TRUE(IsZeroText("0"));
    EXPECT_FALSE(IsZeroText("0.0"));
    EXPECT_FALSE(IsZeroText(""));
    EXPECT_FALSE(IsZeroText("-"));
    EXPECT_FALSE(IsZeroText("0-"));
    EXPECT_FALSE(IsZeroText("--0"));
    EXPECT_FALSE(IsZeroText(nullptr));
}

TEST(TextHelpers, DigitParser)
{
    struct Case {
        const char* text;
        int ok;
        float value;
    };
    // Letters between digits are skipped, so "1a2" reads as 12, but a line feed or 0x1f after a
    // digit fails the whole text. A leading tab is accepted. The 38-digit number still lies within
    // the range of float.
    const Case cases[] = {
        {"12.5", 1, 12.5f},      {"-3.25", 1, -3.25f},   {"0007", 1, 7.0f},
        {".5", 1, 0.5f},         {"1a2", 1, 12.0f},      {"000", 1, 0.0f},
        {"\t4", 1, 4.0f},        {"", 0, 0.0f},          {"abc", 0, 0.0f},
        {"1\n2", 0, 0.0f},       {"1\x1f", 0, 0.0f},     {"12345678901234567890123456789012345678", 1,
                                                          1.2345679e37f},
    };
    for (const Case& c : cases) {
        // None of the cases expects -99, so a success that forgets to write the value is noticed.
        float value = -99.0f;
        EXPECT_EQ(ParseDigitsToFloat(c.text, &value), c.ok) << c.text;
        if (c.ok == 1) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(ParseDigitsToFloat("12", nullptr), 0);
}

TEST(TextHelpers, LetterSuffix)
{
    char path[64] = "C:\\a\\take.wav";
    // The number becomes 27 / 26 = 1 letter Z followed by letter 27 % 26 = 1, which is B, and goes
    // in before the extension.
    EXPECT_TRUE(AppendLetterSuffix(path, sizeof path, 27));
    EXPECT_STREQ(path, "C:\\a\\takeZB.wav");

    char plain[64] = "/home/u/take.wav";
    EXPECT_TRUE(AppendLetterSuffix(plain, sizeof plain, 0));
    EXPECT_STREQ(plain, "/home/u/takeA.wav");

    char noExtension[64] = "/home/u.d/take";
    // The dot belongs to the directory, so there is no extension and the letter goes to the end.
    EXPECT_TRUE(AppendLetterSuffix(noExtension, sizeof noExtension, 25));
    EXPECT_STREQ(noExtension, "/home/u.d/takeZ");

    char other[64] = "take.wav";
    EXPECT_FALSE(AppendLetterSuffix(other, sizeof other, 234));  // 234 / 26 = 9
    EXPECT_FALSE(AppendLetterSuffix(other, sizeof other, -1));
    // 233 is the largest number accepted: 233 / 26 = 8 times Z, then letter 25, again Z, which
    // makes nine.
    EXPECT_TRUE(AppendLetterSuffix(other, sizeof other, 233));
    EXPECT_STREQ(other, "takeZZZZZZZZZ.wav");

    char tight[11] = "take.wav";
    EXPECT_FALSE(AppendLetterSuffix(tight, sizeof tight, 52));  // "takeZZA.wav" needs 12
    // A refused suffix leaves the path as it was.
    EXPECT_STREQ(tight, "take.wav");
    // "takeB.wav" needs 10 bytes with its terminator and fits into 11.
    EXPECT_TRUE(AppendLetterSuffix(tight, sizeof tight, 1));
    EXPECT_STREQ(tight, "takeB.wav");

    std::string longTitle(258, 't');
    std::string longPath = "/x/" + longTitle + ".wav";
    std::vector<char> buffer(longPath.begin(), longPath.end());
    // The characters were copied without a terminator; the zeros added here supply it. They also
    // leave so much room that only the limit on the name can cause the refusal below.
    buffer.resize(600, '\0');
    // The limit applies to the name without directory and extension: 258 letters grow to 259,
    // while the whole path is longer than that.
    EXPECT_TRUE(AppendLetterSuffix(buffer.data(), buffer.size(), 0));  // 259 characters
    EXPECT_FALSE(AppendLetterSuffix(buffer.data(), buffer.size(), 0));  // would reach 260
}

TEST(TextHelpers, DecimalsAndRatiosAsTyped)
{
    // A comma is read as the decimal point.
    EXPECT_DOUBLE_EQ(ParseDecimal("3,5"), 3.5);
    EXPECT_DOUBLE_EQ(ParseDecimal(" 12.25"), 12.25);
    EXPECT_DOUBLE_EQ(ParseDecimal("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(ParseDecimal("1.2.3"), -1.0);
    EXPECT_DOUBLE_EQ(ParseDecimal("12a"), -1.0);
    EXPECT_DOUBLE_EQ(ParseDecimal(""), -1.0);
    EXPECT_DOUBLE_EQ(ParseDecimal(nullptr), -1.0);
    // Exactly 30 characters, the longest text accepted.
    EXPECT_DOUBLE_EQ(ParseDecimal("123456789012345678901234567890"), 123456789012345678901234567890.0);
    // Longer than 30 characters: refused, not silently cut to another number.
    EXPECT_DOUBLE_EQ(ParseDecimal("1234567890123456789012345678901"), -1.0);

    EXPECT_NEAR(ParseRatio("16:9"), 16.0 / 9.0, 1e-12);
    EXPECT_DOUBLE_EQ(ParseRatio("16:0"), -1.0);
    EXPECT_DOUBLE_EQ(ParseRatio(":9"), -1.0);
    // With a colon both sides must be plain whole numbers; decimals and exponents are refused.
    EXPECT_DOUBLE_EQ(ParseRatio("1.5:1"), -1.0);
    EXPECT_DOUBLE_EQ(ParseRatio("4:3:2"), -1.0);
    EXPECT_DOUBLE_EQ(ParseRatio("1e1:2"), -1.0);
    // Without a colon the text is read as a single decimal number.
    EXPECT_DOUBLE_EQ(ParseRatio("1,85"), 1.85);
    EXPECT_DOUBLE_EQ(ParseRatio("16/9"), -1.0);
    EXPECT_DOUBLE_EQ(ParseRatio(std::string(41, '1').c_str()), -1.0);
}

TEST(TextHelpers, AspectRatioNames)
{
    EXPECT_EQ(FormatAspectRatio(1.5, 0.01), "3:2");
    // No named ratio lies within 0.01 of 1.85, so the number itself is printed with six decimals.
    EXPECT_EQ(FormatAspectRatio(1.85, 0.01), "1.850000");
    EXPECT_EQ(FormatAspectRatio(0, 0.01), "???");
    EXPECT_EQ(FormatAspectRatio(-1, 0.01), "???");
    EXPECT_EQ(FormatAspectRatio(16.0 / 9.0, 0.01), "16:9");
    // 4 / 3 differs from 1.333 by about 0.0003, well within the tolerance.
    EXPECT_EQ(FormatAspectRatio(1.333, 0.01), "4:3");
    EXPECT_EQ(FormatAspectRatio(1.6, 0.01), "16:10");
    EXPECT_EQ(FormatAspectRatio(2.21, 0.01), "2.21:1");
    EXPECT_EQ(FormatAspectRatio(1.25, 0.01), "5:4");
}

TEST(TextHelpers, SplitAtText)
{
    char before[8];
    char after[8];
    // The result is the position of the separator, which here equals the length of the first part.
    EXPECT_EQ(SplitAtText("key=value", "=", before, after, sizeof before, sizeof after), 3);
    EXPECT_STREQ(before, "key");
    EXPECT_STREQ(after, "value");

    // Parts that do not fit stay empty rather than being cut.
    EXPECT_EQ(SplitAtText("averylongkey=v", "=", before, after, sizeof before, sizeof after), 12);
    EXPECT_STREQ(before, "");
    EXPECT_STREQ(after, "v");

    // Not found: the text, as much as fits, terminated.
    std::memset(before, 'x', sizeof before);
    EXPECT_EQ(SplitAtText("no separator here", "=", before, after, sizeof before, sizeof after), -1);
    // Seven characters and the terminator; unlike a part that was split off, a text without the
    // separator is cut to fit.
    EXPECT_STREQ(before, "no sepa");
    EXPECT_STREQ(after, "");

    EXPECT_EQ(SplitAtText(nullptr, "=", before, after, sizeof before, sizeof after), -1);
    EXPECT_EQ(SplitAtText("a=b", nullptr, before, after, sizeof before, sizeof after), -1);
    EXPECT_EQ(SplitAtText("a=b", "", before, after, sizeof before, sizeof after), -1);
}

TEST(TextHelpers, StringTableTextsByValue)
{
    EXPECT_EQ(LoadStringTemp(7181), "KB");
    EXPECT_EQ(LoadStringTemp(999999), "");
    EXPECT_EQ(LoadStringTempOr(999999, "fallback"), "fallback");
    // A null fallback gives an empty text; building a std::string from null would be undefined.
    EXPECT_EQ(LoadStringTempOr(999999, nullptr), "");
    EXPECT_EQ(LoadStringTempOr(7182, "fallback"), "MB");
    // Two texts at once: each keeps its own copy.
    const std::string first = LoadStringTemp(7181);
    const std::string second = LoadStringTemp(7183);
    EXPECT_EQ(first + second, "KBGB");
}

TEST(TextHelpers, WideText)
{
    std::u16string wide;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x9fe"
    // would be read as one escape.
    EXPECT_TRUE(AnsiToWide("Gr\xc3\xbc\xc3\x9f" "e", &wide));
    EXPECT_EQ(wide, u"Grüße");
    // An empty text is reported as a failure, just like null.
    EXPECT_FALSE(AnsiToWide("", &wide));
    EXPECT_FALSE(AnsiToWide(nullptr, &wide));
    EXPECT_FALSE(AnsiToWide("abc", nullptr));
    // The byte 0xff can't occur in UTF-8, so the conversion is refused.
    EXPECT_FALSE(AnsiToWide("bad \xff byte", &wide));
}

}  // namespace
