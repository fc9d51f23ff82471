#pragma once
// Version texts of program files and the program's language. Linux files
// carry no version resource: the program's own file answers with the texts
// compiled into it (core/system/version_info.h), any other file with "".

#include <string>

// The value of `key` ("CompanyName", "ProductVersion", ...) in the version
// texts of the file at `path`; "" for a null key or path, another file, or a
// key that is missing.
std::string GetFileVersionString(const char* path, const char* key);

// Reads "%d.%d.%d.%d". Only when all four numbers were read does each given
// out value receive its number; the result says whether they were.
bool ParseVersionNumbers(int* a, int* b, int* c, int* d, const char* text);

// The language identifier of the program's version texts (1033, US English).
int GetProgramLanguageId();
// The program's code of a language identifier: 1031 "D", 1033 "US",
// 2057 "UK", 1036 "F", 1043 "NL", 1040 "I", 1041 "JP", 1045 "PL", 3082 "ES",
// 1053 "SKAN"; "" for any other.
std::string GetLanguageCode(int languageId);
std::string GetProgramLanguageCode();
