#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/records/ntsc_country.h"

namespace ntsc_country_test {

// Sets the three locale variables for one case and restores them afterwards.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* messages, const char* lang) {
        Save("LC_ALL", all);
        Save("LC_MESSAGES", messages);
        Save("LANG", lang);
    }
    ~LocaleVariables() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    void Save(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(NtscCountry, TerritoryOfTheFirstLocaleVariableSet) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* territory;
        bool ntsc;
    };
    const Case cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", "US", true},
        {nullptr, nullptr, "de_DE.UTF-8", "DE", false},
        {"ja_JP.eucJP", nullptr, "de_DE.UTF-8", "JP", true},   // LC_ALL wins
        {nullptr, "pt_BR@latin", "en_GB", "BR", false},         // then LC_MESSAGES; Brazil's PAL-M is no NTSC
        {nullptr, nullptr, "es_AR.UTF-8", "AR", false},          // Argentina is 50 Hz
        {nullptr, nullptr, "C", "", false},
        {nullptr, nullptr, nullptr, "", false},
        {"", nullptr, "ko_KR.UTF-8", "KR", true},               // empty variables do not count
    };
    for (const Case& c : cases) {
        LocaleVariables env(c.all, c.messages, c.lang);
        SetLocaleTerritoryOverride(std::nullopt);  // forgets the kept answer
        EXPECT_EQ(LocaleTerritory(), c.territory);
        EXPECT_EQ(IsNtscCountry(), c.ntsc) << c.territory;
    }
}

TEST(NtscCountry, TerritoryTableIgnoresCase) {
    for (const char* t : {"US", "ca", "Mx", "JP", "KR", "TW", "PH"}) EXPECT_TRUE(IsNtscTerritory(t)) << t;
    for (const char* t : {"DE", "GB", "FR", "AU", "CN", "", "USA"}) EXPECT_FALSE(IsNtscTerritory(t)) << t;
}

TEST(NtscCountry, OverrideReplacesTheLocale) {
    LocaleVariables env(nullptr, nullptr, "de_DE.UTF-8");
    SetLocaleTerritoryOverride("US");
    EXPECT_TRUE(IsNtscCountry());
    SetLocaleTerritoryOverride(std::nullopt);
    EXPECT_FALSE(IsNtscCountry());
}

// Lookups with injected ids: the first matching row in table order wins.
TEST(NtscCountry, CountryTableLookUp) {
    EXPECT_EQ(CountryTvRowCount(), 260u);
    struct Case {
        uint32_t nation;
        uint32_t locale;
        uint16_t dialling;
        uint32_t standard;
        uint16_t reportedDialling;
    };
    const Case cases[] = {
        {61, 0, 45, kTvSecamK, 253},      // nation 61's first row (253) before Denmark's (45)
        {0, 0x412, 850, kTvNtscM, 850},   // locale 0x412: dialling 82's row before 850's; the code stays
        {0, 0, 82, kTvNtscM, 82},
        {0, 0, 850, kTvSecamD, 850},
        {0, 0, 1, kTvNtscM, 1},
        {0, 0, 49, kTvPalB, 49},
        {0, 0, 55, kTvPalM, 55},          // Brazil
        {0, 0, 81, kTvNtscMJ, 81},
        {0, 0, 238, 0x15, 238},           // NTSC + PAL bits
        {0, 0, 999, 0, 999},              // no row
        {0, 0, 0, 0, 0},
        {12345, 0, 49, 0, 49},            // unknown nation: no fallback to the dialling code
        {0, 0x7777, 49, 0, 49},           // unknown locale id likewise
        {260, 0, 0, kTvPalB, 268},        // the row takes over its dialling code
    };
    for (const Case& c : cases) {
        const CountryTvMatch m = LookUpCountryTv(c.nation, c.locale, c.dialling);
        EXPECT_EQ(m.standard, c.standard) << c.nation << "/" << c.locale << "/" << c.dialling;
        EXPECT_EQ(m.diallingCode, c.reportedDialling) << c.nation << "/" << c.locale << "/" << c.dialling;
    }
}

TEST(NtscCountry, InjectedDiallingCode) {
    LocaleVariables env(nullptr, nullptr, "de_DE.UTF-8");
    struct Case {
        uint16_t code;
        bool ntsc;
        uint32_t standard;
    };
    const Case cases[] = {{1, true, kTvNtscM}, {49, false, kTvPalB}, {238, true, 0x15}, {55, false, kTvPalM}, {999, false, 0}};
    for (const Case& c : cases) {
        SetDiallingCodeOverride(c.code);
        uint32_t standard = 0xDEAD;
        uint16_t code = 0;
        std::string text = "stale";
        EXPECT_EQ(GetUserCountryTvInfo(&standard, &code, &text), c.ntsc) << c.code;
        EXPECT_EQ(standard, c.standard) << c.code;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(IsNtscCountry(), c.ntsc) << c.code;
        EXPECT_TRUE(GetUserCountryTvInfo(nullptr, nullptr, nullptr) == c.ntsc);  // null outputs are allowed
    }
    SetDiallingCodeOverride(std::nullopt);
    EXPECT_FALSE(IsNtscCountry());  // back to the locale's Germany
}

TEST(NtscCountry, FirstAnswerIsKept) {
    LocaleVariables env(nullptr, nullptr, "en_US.UTF-8");
    SetLocaleTerritoryOverride(std::nullopt);
    EXPECT_TRUE(IsNtscCountry());
    {
        LocaleVariables moved(nullptr, nullptr, "fr_FR.UTF-8");
        EXPECT_TRUE(IsNtscCountry());                               // the run keeps its first answer
        EXPECT_FALSE(GetUserCountryTvInfo(nullptr, nullptr, nullptr));  // the detail is asked afresh
    }
    SetLocaleTerritoryOverride(std::nullopt);
}

}  // namespace ntsc_country_test
