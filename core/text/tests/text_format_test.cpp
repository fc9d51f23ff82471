/*
 * Checks formatting with formats known only at run time, where each argument carries its kind, and
 * with ordinary printf-style calls. The main rule is that a place without a fitting argument is
 * copied to the output as written.
 */
#include "core/text/text_format.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, RunTimeFormatsTakeMatchingArguments)
{
    EXPECT_EQ(FormatRuntimeArgs("%s has %d frames at %.2f fps", "clip.avi", 250, 25.0),
              "clip.avi has 250 frames at 25.00 fps");
    EXPECT_EQ(FormatRuntimeArgs("%ld/%lu/%x/%05d/%-4d|", -7L, 7UL, 255u, 42, 3),
              "-7/7/ff/00042/3   |");
    EXPECT_EQ(FormatRuntimeArgs("%c%c", 'o', 'k'), "ok");
    EXPECT_EQ(FormatRuntimeArgs("100%% of %s", std::string("it")), "100% of it");
    const int64_t big = 1LL << 40;
    // A plain "%d" prints all 64 bits, as the length comes from the stored argument and not from
    // the format.
    EXPECT_EQ(FormatRuntimeArgs("%d", big), "1099511627776");
    EXPECT_EQ(FormatRuntimeArgs("%.3s", "abcdef"), "abc");
}

TEST(TextFormat, PlacesWithoutAFittingArgumentStayLiteral)
{
    EXPECT_EQ(FormatRuntime("50% done", {}), "50% done");
    EXPECT_EQ(FormatRuntime("%s and %d", {}), "%s and %d");
    // The text is used up by "%d" although it doesn't fit, so "%s" meets the 5 and stays literal
    // as well.
    EXPECT_EQ(FormatRuntimeArgs("%d %s", "text", 5), "%d %s");  // kinds swapped: nothing read wrongly
    EXPECT_EQ(FormatRuntimeArgs("%s %s", "one"), "one %s");
    EXPECT_EQ(FormatRuntimeArgs("%n%p", 1, 2), "%n%p");
    EXPECT_EQ(FormatRuntimeArgs("%*d", 5, 3), "%*d");
    EXPECT_EQ(FormatRuntimeArgs("trailing %", 1), "trailing %");
    EXPECT_EQ(FormatRuntimeArgs("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(FormatRuntime(nullptr, {}), "");
}

TEST(TextFormat, CompilerCheckedFormats)
{
    EXPECT_EQ(FormatText("%s=%d", "a", 1), "a=1");
    // A long result must arrive whole, not cut to some buffer size.
    EXPECT_EQ(FormatText("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

}  // namespace
