#pragma once
// Whether the user's country uses a 60 Hz television system (NTSC, PAL-M):
// new projects then default to 720 x 480 at 30000/1001 frames per second.
// The country is the territory of the user's locale (LC_ALL, else
// LC_MESSAGES, else LANG: "en_US.UTF-8" -> "US").

#include <optional>
#include <string>
#include <string_view>

bool IsNtscCountry();
// True for the two-letter territory codes of 60 Hz countries (any case).
bool IsNtscTerritory(std::string_view territory);
// The locale's territory code, empty when none is set ("C", "POSIX").
std::string LocaleTerritory();
// Puts a territory in place of the locale's (tests); nullopt reads the locale again.
void SetLocaleTerritoryOverride(std::optional<std::string> territory);
