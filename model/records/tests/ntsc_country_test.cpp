#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/records/ntsc_country.h"

namespace {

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
        {nullptr, "pt_BR@latin", "en_GB", "BR", true},          // then LC_MESSAGES; Brazil is 60 Hz (PAL-M)
        {nullptr, nullptr, "es_AR.UTF-8", "AR", false},          // Argentina is 50 Hz
        {nullptr, nullptr, "C", "", false},
        {nullptr, nullptr, nullptr, "", false},
        {"", nullptr, "ko_KR.UTF-8", "KR", true},               // empty variables do not count
    };
    for (const Case& c : cases) {
        LocaleVariables env(c.all, c.messages, c.lang);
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

}  // namespace
