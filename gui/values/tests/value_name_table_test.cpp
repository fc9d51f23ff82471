// Named values of a numeric field: numbers shown by name and names read back
// as numbers, always in the C locale's number syntax.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/values/value_name_table.h"

namespace value_name_table_test {

CQZValueNameTable AutoTable(const std::string& displayTemplate = "<STR>") {
    CQZValueNameTable table;
    table.AddValueName(-1.0, "Auto");
    table.SetDisplayTemplate(displayTemplate);
    table.SetNumberFormat("%.1f");
    return table;
}

struct Case {
    const char* text;
    bool converted;
    const char* result;  // the text afterwards
};

TEST(ValueNameTable, NumberTextIsShownByNameOnlyForANamedValue) {
    const CQZValueNameTable table = AutoTable();
    const Case cases[] = {
        {"-1", true, "Auto"},
        {"  -1.000 dB", true, "Auto"},        // leading number, blanks skipped
        {"2", false, "2"},                     // 2 has no name
        {"-1.0000000000000002", false, "-1.0000000000000002"},  // exact comparison
        {"Auto", false, "Auto"},               // not a number
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(table.ValueTextToDisplay(text), c.converted) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(ValueNameTable, EnteredTextReadsBackAsNumberText) {
    const CQZValueNameTable table = AutoTable();
    const Case cases[] = {
        {"aUtO", true, "-1.0"},
        {"  AUTO please", true, "-1.0"},  // the first word counts
        {"2", true, "2.0"},
        {"3 Auto", true, "3.0"},          // a number followed by a name is the number
        {"1.5", true, "1.5"},
        {"Automatic", false, "Automatic"},  // unknown word: left as typed
        {"   ", false, "   "},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(table.DisplayToValueText(text), c.converted) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(ValueNameTable, TemplateTokensRepeatAndCombine) {
    const CQZValueNameTable table = AutoTable("<STR> (<VAL>) <STR>");
    std::string text = "-1";
    ASSERT_TRUE(table.ValueTextToDisplay(text));
    EXPECT_EQ(text, "Auto (-1.0) Auto");
}

TEST(ValueNameTable, FindsTheFirstEntryByExactValueAndByNameWithoutCase) {
    CQZValueNameTable table;
    table.AddValueName(0.0, "Off");
    table.AddValueName(0.0, "Zero");
    table.AddValueName(100.0, "off");
    ASSERT_TRUE(table.FindByValue(0.0));
    EXPECT_EQ(table.FindByValue(0.0)->name, "Off");
    EXPECT_EQ(table.FindByName("OFF")->value, 0.0);
    EXPECT_FALSE(table.FindByValue(0.5));
    EXPECT_FALSE(table.FindByName("Of"));
}

// A format that is not exactly one conversion of a double would read an
// argument that was never passed: it is refused, and the table keeps writing
// with the format it had.
TEST(ValueNameTable, AFormatOtherThanOneDoubleConversionIsRefusedAndThePreviousStays) {
    const std::string tooLong = "%f" + std::string(598, 'x');
    for (const std::string& format :
         {std::string("%s"), std::string("%n"), std::string("%f%f"), std::string("%d"), std::string("%.1f %.1f"),
          std::string("no number"), std::string("%Lf"), std::string("%*f"), std::string("%n%f"), std::string("%a"),
          std::string("%f\0%s", 4), tooLong}) {
        CQZValueNameTable table = AutoTable();
        EXPECT_FALSE(table.SetNumberFormat(format)) << format;
        EXPECT_EQ(table.GetNumberFormat(), "%.1f") << format;
        std::string shown = "-1";
        EXPECT_TRUE(table.ValueTextToDisplay(shown)) << format;
        EXPECT_EQ(shown, "Auto") << format;
        std::string typed = "2";
        EXPECT_TRUE(table.DisplayToValueText(typed)) << format;
        EXPECT_EQ(typed, "2.0") << format;
    }
    struct Accepted {
        const char* format;
        const char* typed2;
    } accepted[] = {{"%.3lf", "2.000"}, {"%% %g", "% 2"}, {"100%% of %+08.3lf", "100% of +002.000"}};
    for (const Accepted& a : accepted) {
        CQZValueNameTable table = AutoTable();
        ASSERT_TRUE(table.SetNumberFormat(a.format)) << a.format;
        std::string typed = "2";
        ASSERT_TRUE(table.DisplayToValueText(typed)) << a.format;
        EXPECT_EQ(typed, a.typed2);
    }
}

// A German number locale writes "1,5"; the field keeps the C syntax. The
// locale is taken from the system when installed, else compiled into a
// temporary folder when the locale sources are there.
TEST(ValueNameTable, GermanNumberLocaleDoesNotChangeTheNumbers) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::filesystem::path compiled;
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        if (::access("/usr/bin/localedef", X_OK) != 0 || !std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
            GTEST_SKIP() << "no German locale";
        }
        compiled = std::filesystem::temp_directory_path() / ("vidcraft_locale_" + std::to_string(::getpid()));
        std::filesystem::create_directories(compiled);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (compiled / "de_DE.UTF-8").string() +
                                    "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ::setenv("LOCPATH", compiled.c_str(), 1);
        const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        ::unsetenv("LOCPATH");
        if (!set) {
            std::filesystem::remove_all(compiled);
            GTEST_SKIP() << "the German locale could not be made";
        }
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale really is in force

    CQZValueNameTable table = AutoTable("<STR> <VAL>");
    table.AddValueName(0.5, "Half");
    std::string typed = "1.5";
    EXPECT_TRUE(table.DisplayToValueText(typed));
    EXPECT_EQ(typed, "1.5");
    std::string comma = "1,5";  // read as 1 followed by text, as in the C locale
    EXPECT_TRUE(table.DisplayToValueText(comma));
    EXPECT_EQ(comma, "1.0");
    std::string shown = "0.5";
    EXPECT_TRUE(table.ValueTextToDisplay(shown));
    EXPECT_EQ(shown, "Half 0.5");
    std::string name = "auto";
    EXPECT_TRUE(table.DisplayToValueText(name));
    EXPECT_EQ(name, "-1.0");

    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!compiled.empty()) std::filesystem::remove_all(compiled);
}

}  // namespace value_name_table_test
