/*
 * Serves the program's version texts from a constant table; the two named getters use the same
 * lookup by key, and the product version is cleaned up on the way out.
 */
#include "core/system/version_info.h"

#include <cstring>

#ifndef VIDCRAFT_VERSION
#error "VIDCRAFT_VERSION must be defined by the build (the project version)"
#endif

namespace {

struct VersionEntry {
    const char* key;
    const char* value;
};

// Both version entries come from the one build macro, so they cannot differ.
constexpr VersionEntry kVersionTexts[] = {
    {"CompanyName", "Tovek"},
    {"InternalName", "vidcraft"},
    {"OriginalFilename", "vidcraft"},
    {"ProductName", "vidcraft"},
    {"FileDescription", "vidcraft video editor"},
    {"ProductVersion", VIDCRAFT_VERSION},
    {"FileVersion", VIDCRAFT_VERSION},
};

}  // namespace

std::string GetProgramVersionString(const char* key) {
    if (key == nullptr) return {};
    // The comparison is exact and case-sensitive, so "companyname" finds nothing.
    for (const VersionEntry& e : kVersionTexts) {
        if (std::strcmp(e.key, key) == 0) return e.value;
    }
    return {};
}

// Only the blank character is dropped; tabs and other text pass through. A text already in the
// final form comes back unchanged.
std::string NormaliseVersionText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c == ',') ? '.' : c;
    }
    return out;
}

std::string GetProductVersion() { return NormaliseVersionText(GetProgramVersionString("ProductVersion")); }

std::string GetProductName() { return GetProgramVersionString("ProductName"); }
