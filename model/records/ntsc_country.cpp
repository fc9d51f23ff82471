#include "model/records/ntsc_country.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/text/nocase.h"

namespace {

std::mutex g_overrideLock;  // guards g_override
std::optional<std::string> g_override;

// Countries broadcasting at 60 Hz: NTSC in North America, most of Central and
// South America, the Caribbean, Japan, South Korea, Taiwan, the Philippines,
// Myanmar and the US Pacific territories; PAL-M in Brazil.
constexpr std::string_view kNtscTerritories[] = {
    "US", "CA", "MX", "JP", "KR", "TW", "PH", "MM",
    "BZ", "CR", "SV", "GT", "HN", "NI", "PA",
    "CO", "VE", "PE", "EC", "BO", "CL", "SR", "BR",
    "CU", "DO", "HT", "JM", "PR", "BS", "BB", "TT", "AG", "AW", "DM", "GD", "KN", "LC", "VC",
    "VI", "VG", "KY", "BM", "MS", "AI", "TC", "BQ", "CW", "SX",
    "GU", "AS", "MP", "FM", "MH", "PW", "UM",
};

// "ll_TT.codeset@modifier" -> "TT".
std::string TerritoryOf(std::string_view locale) {
    const size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    std::string_view rest = locale.substr(underscore + 1);
    rest = rest.substr(0, std::min(rest.find('.'), rest.find('@')));
    return std::string(rest);
}

}  // namespace

bool IsNtscTerritory(std::string_view territory) {
    return std::any_of(std::begin(kNtscTerritories), std::end(kNtscTerritories),
                       [&](std::string_view t) { return plat::EqualsNoCase(t, territory); });
}

std::string LocaleTerritory() {
    {
        std::lock_guard<std::mutex> hold(g_overrideLock);
        if (g_override) return *g_override;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return TerritoryOf(value);  // the first one set decides
    }
    return {};
}

bool IsNtscCountry() { return IsNtscTerritory(LocaleTerritory()); }

void SetLocaleTerritoryOverride(std::optional<std::string> territory) {
    std::lock_guard<std::mutex> hold(g_overrideLock);
    g_override = std::move(territory);
}
