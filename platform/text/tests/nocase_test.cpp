/*
 * Checks that the case-blind text helpers fold the ASCII letters and nothing else. Equality,
 * ordering, prefix, suffix and search all have to treat bytes of 0x80 and up as they stand, so the
 * multi-byte characters of UTF-8 text are neither confused with each other nor changed.
 */
#include "platform/text/nocase.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(NoCase, EqualityFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(plat::EqualsNoCase("Video Settings", "VIDEO settings"));
    EXPECT_TRUE(plat::EqualsNoCase("", ""));
    EXPECT_FALSE(plat::EqualsNoCase("abc", "abcd"));
    EXPECT_FALSE(plat::EqualsNoCase("[", "{"));                // 0x5B vs 0x7B differ only in bit 5
    EXPECT_FALSE(plat::EqualsNoCase("\xC3\xB6", "\xC3\x96"));  // ö vs Ö stay distinct
    EXPECT_TRUE(plat::EqualsNoCase("\xC3\xB6X", "\xC3\xB6x"));
}

TEST(NoCase, OrderIsLowerCaseByteOrder) {
    EXPECT_EQ(plat::CompareNoCase("abc", "ABC"), 0);
    EXPECT_LT(plat::CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(plat::CompareNoCase("b", "A"), 0);
    EXPECT_LT(plat::CompareNoCase("ab", "ABC"), 0);  // prefix first
    EXPECT_GT(plat::CompareNoCase("abc", "AB"), 0);
    EXPECT_LT(plat::CompareNoCase("_", "a"), 0);  // letters fold down, so '_' sorts before them
    EXPECT_LT(plat::CompareNoCase("z", "\xC3\xB6"), 0);  // high bytes compare unsigned

    // Neither key sorts before the other, so the second assignment lands on the first entry and
    // replaces its value with 2.
    std::map<std::string, int, plat::LessNoCase> keys;
    keys["Data1"] = 1;
    keys["DATA1"] = 2;
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.find("data1")->second, 2);
}

TEST(NoCase, PrefixSuffixAndSearch) {
    EXPECT_TRUE(plat::EndsWithNoCase("clip.AVI", ".avi"));
    EXPECT_FALSE(plat::EndsWithNoCase("avi", ".avi"));
    EXPECT_TRUE(plat::StartsWithNoCase("/Home/Plugins/x", "/home/plugins"));
    EXPECT_FALSE(plat::StartsWithNoCase("/ho", "/home"));
    // The match starts at the slash after the eight characters of "C:/Video".
    EXPECT_EQ(plat::FindNoCase("C:/Video/PLUGINS/a", "/plugins"), 8u);
    EXPECT_EQ(plat::FindNoCase("abcabc", "ABC", 1), 3u);
    EXPECT_EQ(plat::FindNoCase("abc", "x"), std::string::npos);
    // An empty needle is found at the end of the text, start 3 of 3, but not at start 4, beyond
    // it.
    EXPECT_EQ(plat::FindNoCase("abc", "", 3), 3u);
    EXPECT_EQ(plat::FindNoCase("abc", "", 4), std::string::npos);
    EXPECT_EQ(plat::FindNoCase("ab", "abc"), std::string::npos);
    EXPECT_EQ(plat::AsciiToUpper("mixed-\xC3\xB6-Case"), "MIXED-\xC3\xB6-CASE");
    EXPECT_EQ(plat::AsciiToLower("MIXED-Case"), "mixed-case");
}

}  // namespace
