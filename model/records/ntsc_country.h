#pragma once
// Whether the user's country uses a 60 Hz NTSC-type television system: new
// projects then default to 720 x 480 at 30000/1001 frames per second.
// The country is found by its international dialling code: the telephone data
// of the user's locale (LC_ALL, else LC_MESSAGES, else LANG) where that locale
// is installed, else the locale's territory ("en_US.UTF-8" -> "US") through a
// table of ours. The code then picks the analogue standard from the country
// table (the first matching row wins). Brazil (PAL-M) counts as not NTSC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Analogue video standard bits of the country table.
inline constexpr uint32_t kTvNtscM = 0x1;
inline constexpr uint32_t kTvNtscMJ = 0x2;
inline constexpr uint32_t kTvNtsc433 = 0x4;
inline constexpr uint32_t kTvPalB = 0x10;
inline constexpr uint32_t kTvPalD = 0x20;
inline constexpr uint32_t kTvPalI = 0x100;
inline constexpr uint32_t kTvPalM = 0x200;
inline constexpr uint32_t kTvPalN = 0x400;
inline constexpr uint32_t kTvSecamB = 0x1000;
inline constexpr uint32_t kTvSecamD = 0x2000;
inline constexpr uint32_t kTvSecamG = 0x4000;
inline constexpr uint32_t kTvSecamK = 0x10000;
inline constexpr uint32_t kTvSecamL = 0x40000;
inline constexpr uint32_t kTvAnyNtsc = kTvNtscM | kTvNtscMJ | kTvNtsc433;

struct CountryTvMatch {
    uint32_t standard = 0;  // 0 when no row matched
    uint16_t diallingCode = 0;
};

// The country table's lookup: by nation id when non-zero (the dialling code
// becomes the row's), else by locale id when non-zero (the dialling code stays
// the given one), else by dialling code. Linux has neither id, so the program
// itself always looks up by dialling code.
CountryTvMatch LookUpCountryTv(uint32_t nationId, uint32_t localeId, uint16_t diallingCode);
// Number of rows of the country table.
size_t CountryTvRowCount();

// The user's country's standard, dialling code and country name (up to 127
// characters; empty when the locale has no address data); each may be null.
// True when the standard has an NTSC bit.
bool GetUserCountryTvInfo(uint32_t* standard, uint16_t* diallingCode, std::string* countryText);
// True for an NTSC-type country; the first answer is kept until an override changes.
bool IsNtscCountry();

// True for the two-letter territory codes of NTSC-type countries (any case).
bool IsNtscTerritory(std::string_view territory);
// The dialling code of a two-letter territory code (any case), 0 when unknown.
uint16_t TerritoryDiallingCode(std::string_view territory);
// The locale's territory code, empty when none is set ("C", "POSIX").
std::string LocaleTerritory();
// Puts a territory in place of the locale's (tests, settings); nullopt reads
// the locale again. Either override forgets the kept answer of IsNtscCountry.
void SetLocaleTerritoryOverride(std::optional<std::string> territory);
// Puts a dialling code in place of the locale's; it wins over the territory.
void SetDiallingCodeOverride(std::optional<uint16_t> code);
