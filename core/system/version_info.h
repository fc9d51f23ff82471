#pragma once
// The program's own version texts, compiled in from the build's project version
// (the keys a version resource would carry).

#include <string>

// "CompanyName", "InternalName", "OriginalFilename", "ProductName", "ProductVersion", "FileVersion",
// "FileDescription"; "" for a null or unknown key.
std::string GetProgramVersionString(const char* key);
// "ProductVersion" with every blank removed and every comma made a full stop.
std::string GetProductVersion();
// That clean-up for any version text ("8, 0, 0, 12" gives "8.0.0.12").
std::string NormaliseVersionText(const std::string& text);
std::string GetProductName();
