#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp1252.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace {

using namespace std::string_literals;

TEST(Cp1252, BytesToUtf8) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"plain ASCII\t\n", "plain ASCII\t\n"},
        {"\x80", "\u20AC"},  // euro sign
        {"\xB0", "\u00B0"},  // degree sign of channel-file extensions
        {"vi\xF1t_cl\xF6p_", "vi\u00F1t_cl\u00F6p_"},
        {"\x8A\x9F\x99", "\u0160\u0178\u2122"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes kept
        {"\xA0\xFF", "\u00A0\u00FF"},
        {"a\0b"s, "a\0b"s},  // an embedded NUL is an ordinary character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = plat::Cp1252ToUtf8(all);
    EXPECT_TRUE(plat::IsValidUtf8(utf8));
    EXPECT_EQ(plat::Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, MissingCharactersAndBadSequencesAreReplaced) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"\u4E2D\u6587", "??"},  // one replacement per character, not per byte
        {"\U0001F600x", "?x"},   // outside the basic plane
        {"a\xFF"
         "b",
         "a?b"},            // invalid byte
        {"\xE2\x82", "?"},  // truncated euro sign: one bad unit
        {"\xE2\x82"
         "A",
         "?A"},
        {"\xC0\xAF", "??"},       // overlong '/' never decodes to '/'
        {"\xED\xA0\x80", "???"},  // encoded surrogate
        {"\u0100", "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
    EXPECT_EQ(plat::Utf8ToCp1252("\u4E2D\u20AC", '_'), "_\x80");
}

TEST(Utf8, Validity) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"ASCII", true},
        {"\u00B0\u20AC\U0010FFFF", true},
        {"\xEF\xBF\xBD", true},       // U+FFFD spelled out is fine
        {"\x80", false},              // stray continuation byte
        {"\xC3", false},              // truncated
        {"\xC1\xBF", false},          // overlong
        {"\xE0\x9F\xBF", false},      // overlong 3-byte
        {"\xF0\x8F\xBF\xBF", false},  // overlong 4-byte
        {"\xED\xB0\x80", false},      // low surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF1\x80\x80"
         "A",
         false},  // 4-byte lead with only 3 bytes
        {"\xF5\x80\x80\x80", false},
        {"vi\xF1t_cl\xF6p_", false},  // CP1252 bytes are not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(plat::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Utf8, LegacyBytesAreTakenAsCp1252OnlyWhenNotUtf8) {
    EXPECT_EQ(plat::TextFromLegacyBytes("vi\xF1t_cl\xF6p_"), "vi\u00F1t_cl\u00F6p_");
    EXPECT_EQ(plat::TextFromLegacyBytes("vi\u00F1t_cl\u00F6p_"), "vi\u00F1t_cl\u00F6p_");
    EXPECT_EQ(plat::TextFromLegacyBytes("clip.\xB0"
                                        "01"),
              "clip.\u00B0"
              "01");
    EXPECT_EQ(plat::TextFromLegacyBytes("plain"), "plain");
    // Mixed text (mostly UTF-8 with one stray byte) is not valid UTF-8: all CP1252.
    EXPECT_EQ(plat::TextFromLegacyBytes("\xC3\xB6\xB0"), "\u00C3\u00B6\u00B0");
}

TEST(Utf16, RoundTripsAndReplacement) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"vi\u00F1t_cl\u00F6p_", u"vi\u00F1t_cl\u00F6p_"},
        {"\u20AC\u00B0", u"\u20AC\u00B0"},
        {"\U0001F600", u"\U0001F600"},  // surrogate pair
        {"\U0010FFFF", u"\U0010FFFF"},
        {"a\0b"s, u"a\0b"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(plat::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    EXPECT_EQ(plat::Utf16ToUtf8(u"\U0001F600").size(), 4u);
}

TEST(Utf16, BadInputIsReplacedNeverFatal) {
    struct ToUtf8 {
        std::u16string utf16;
        std::string utf8;
    } lone[] = {
        {std::u16string(1, char16_t(0xD800)), "\uFFFD"},      // lone high at end
        {std::u16string{char16_t(0xDC00), u'a'}, "\uFFFDa"},  // lone low
        {std::u16string{char16_t(0xD83D), u'x', char16_t(0xDE00)}, "\uFFFDx\uFFFD"},
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "\uFFFD\U0001F600"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\uFFFD\uFFFD"},  // reversed pair
    };
    for (const ToUtf8& c : lone) {
        const std::string out = plat::Utf16ToUtf8(c.utf16);
        EXPECT_EQ(out, c.utf8);
        EXPECT_TRUE(plat::IsValidUtf8(out));
    }

    struct ToUtf16 {
        std::string utf8;
        std::u16string utf16;
    } bad[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xE2\x82", u"a\uFFFD"},  // truncated at the end
        {"\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // surrogates are not smuggled through
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"},
    };
    for (const ToUtf16& c : bad) EXPECT_EQ(plat::Utf8ToUtf16(c.utf8), c.utf16);
}

TEST(Utf8, CutPointNeverSplitsACharacter) {
    const std::string s = "a\u00F6\u20AC\U0001F600b";  // 1 + 2 + 3 + 4 + 1 bytes
    struct Case {
        size_t maxBytes;
        size_t cut;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 3},   {4, 3},   {5, 3},   {6, 6},
        {7, 6}, {8, 6}, {9, 6}, {10, 10}, {11, 11}, {12, 11}, {1000, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::Utf8CutPoint(s, c.maxBytes), c.cut) << c.maxBytes;

    // Invalid sequences are whole units: never cut inside, never swallow a good prefix.
    EXPECT_EQ(plat::Utf8CutPoint("ab\xE2\x82"
                                 "cd",
                                 3),
              2u);
    EXPECT_EQ(plat::Utf8CutPoint("ab\xE2\x82"
                                 "cd",
                                 4),
              4u);
    EXPECT_EQ(plat::Utf8CutPoint("\x80\x80\x80", 2), 2u);  // stray bytes are one unit each
    // A fixed field of 260 bytes with a terminator holds 259 bytes of text.
    std::string longName(258, 'x');
    longName += "\u00F6";  // 2 bytes straddling the limit
    EXPECT_EQ(plat::Utf8CutPoint(longName, 259), 258u);
}

TEST(Utf8, DecodeAndAppendAgree) {
    for (char32_t cp :
         {U'\0', U'A', U'\u00FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        plat::AppendUtf8(s, cp);
        char32_t back = 0;
        EXPECT_EQ(plat::DecodeUtf8Char(s, 0, back), s.size());
        EXPECT_EQ(back, cp);
    }
    std::string s;
    plat::AppendUtf8(s, 0xD800);
    plat::AppendUtf8(s, 0x110000);
    EXPECT_EQ(s, "\uFFFD\uFFFD");
}

}  // namespace
