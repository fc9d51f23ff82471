/*
 * Pins down how GUIDs are printed, parsed, generated and ordered. One constant sample is both the
 * result that good texts must give and the value preset before bad ones, so a wrong parse and a
 * stray write to the output both show as a mismatch. The ordering test edits copies of it field by
 * field.
 */
#include "platform/base/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const GUID kSample = {0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};

TEST(Guid, TextFormIsUpperCaseWithBraces) {
    EXPECT_EQ(plat::GuidToString(kSample), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    EXPECT_EQ(plat::GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, AcceptedTexts) {
    for (const char* text :
         {"{6B29FC40-CA47-1067-B31D-00DD010662DA}", "6B29FC40-CA47-1067-B31D-00DD010662DA",
          "{6b29fc40-ca47-1067-b31d-00dd010662da}", "6b29Fc40-cA47-1067-b31D-00dd010662DA"}) {
        // Starting from the null GUID catches a parser that returns true without storing anything.
        GUID g = GUID_NULL;
        EXPECT_TRUE(plat::GuidFromString(text, g)) << text;
        EXPECT_EQ(g, kSample) << text;
    }
}

TEST(Guid, MalformedTextsAreRejectedAndLeaveTheOutputAlone) {
    for (const char* text : {
             "", "{}",
             "{6B29FC40-CA47-1067-B31D-00DD010662DA",    // missing closing brace
             "6B29FC40-CA47-1067-B31D-00DD010662DA}",    // missing opening brace
             "(6B29FC40-CA47-1067-B31D-00DD010662DA)",   // wrong brackets
             "{6B29FC40-CA47-1067-B31D-00DD010662D}",    // one digit short
             "{6B29FC40-CA47-1067-B31D-00DD010662DAA}",  // one digit long
             "{6B29FC40CA47-1067-B31D-00DD010662DA0}",   // dash moved
             "{6B29FC40-CA47-1067-B31D00DD010662DA0}",   // dash missing
             "{6B29FC4G-CA47-1067-B31D-00DD010662DA}",   // non-hex digit
             "{6B29FC40-CA47-1067-B31D-00DD010662D }",   // space
             "{+B29FC40-CA47-1067-B31D-00DD010662DA}",   // sign
             " {6B29FC40-CA47-1067-B31D-00DD010662DA}",  // leading space
             "6B29FC40CA471067B31D00DD010662DA",         // no dashes at all
         }) {
        GUID g = kSample;
        EXPECT_FALSE(plat::GuidFromString(text, g)) << text;
        EXPECT_EQ(g, kSample) << text;
    }
    // An embedded NUL is a bad character, not an end of text.
    GUID g = kSample;
    // The explicit length of 38 (two braces, 32 digit places, four dashes) carries the text past
    // the NUL; built from the bare literal, the view would end there and test only a short text.
    EXPECT_FALSE(
        plat::GuidFromString(std::string_view("{6B29FC40-CA47-1067-B31D-00DD010662D\0}", 38), g));
}

TEST(Guid, NewGuidsAreDistinctAndRoundTrip) {
    std::set<GUID> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g = plat::NewGuid();
        EXPECT_NE(g, GUID_NULL);
        GUID back = GUID_NULL;
        ASSERT_TRUE(plat::GuidFromString(plat::GuidToString(g), back));
        EXPECT_EQ(back, g);
        // The set finds duplicates through operator<, and insert reports false in `second` when an
        // equal GUID is already there.
        EXPECT_TRUE(seen.insert(g).second);
    }
}

TEST(Guid, OrderFollowsFieldsInOrder) {
    GUID a = kSample, b = kSample;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    // Only the last byte differs, 0xDA against 0xDB, so the comparison has to reach the end of
    // Data4.
    b.Data4[7] = 0xDB;
    EXPECT_TRUE(a < b);
    b = kSample;
    b.Data1 = 0x6B29FC3F;  // lower first field wins over everything else
    b.Data2 = 0xFFFF;
    EXPECT_TRUE(b < a);
    EXPECT_NE(a, b);
}

}  // namespace
