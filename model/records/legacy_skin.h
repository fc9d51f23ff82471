#pragma once
// The older skin INI file of the player windows and the arranger (colours of
// the play cursor, the timeline and the objects) and the program's skin
// number. The skin code sets both at start-up; until then no file is set and
// every key reads as missing.

#include <cstdint>
#include <string>

void SetLegacySkinIniPath(const std::string& path);
std::string LegacySkinIniPath();

// The program's skin number (0 = the standard skin).
int32_t GetSkinNumber();
void SetSkinNumber(int32_t number);

// Reads up to maxCount decimal numbers of a key (separated by commas, blanks
// or semicolons); the count read, 0 when the key is missing or has none.
int ReadSkinNumbers(const char* section, const char* key, int32_t* values, int maxCount);
