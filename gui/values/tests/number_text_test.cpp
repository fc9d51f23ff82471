// Number text of numeric fields: a number read from the start of a text, and a
// value written with a checked format whose text never ends in a split character.
#include "gui/values/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf8.h"

namespace number_text_test {

TEST(NumberText, ReadsTheNumberAtTheStartOfATextOnly) {
    struct Case {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"2.5", true, 2.5},       {"  -7.25 dB", true, -7.25}, {"12345.67", true, 12345.67},
        {"1e3x", true, 1000.0},   {"dB 2", false, 0.0},        {"", false, 0.0},
        {"   ", false, 0.0},      {"1,5", true, 1.0},  // a comma ends the number
    };
    for (const Case& c : cases) {
        double v = -99.0;
        EXPECT_EQ(ReadNumberText(c.text, &v), c.read) << c.text;
        EXPECT_EQ(v, c.read ? c.value : -99.0) << "an unread text leaves the value: " << c.text;
    }
    double v = 0.0;
    EXPECT_FALSE(ReadNumberText(nullptr, &v));
}

TEST(NumberText, AWideNumberIsCutBeforeACharacterItWouldSplit) {
    EXPECT_EQ(WriteNumberText("%.1f", 2.25), "2.2");
    EXPECT_EQ(WriteNumberText("%s", 2.25), "") << "a refused format writes nothing";
    // 1000 columns of number, then euro signs past the end of the text's room.
    std::string format = "%1000.0f";
    for (int i = 0; i < 12; ++i) format += "\xE2\x82\xAC";
    ASSERT_TRUE(IsOneFloatingFormat(format.c_str()));
    const std::string text = WriteNumberText(format, 1.0);
    EXPECT_TRUE(plat::IsValidUtf8(text)) << "no character is split";
    EXPECT_EQ(text.size(), 1000u + 3u * 7u) << "as many whole characters as fit";
    EXPECT_EQ(text.substr(995, 5), "    1");
}

}  // namespace number_text_test
