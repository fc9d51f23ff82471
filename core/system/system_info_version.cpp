/*
 * Answers version queries for the running program's own file, parses four-part version numbers and
 * maps language identifiers to the program's short codes.
 */
#include "core/system/system_info_version.h"

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

#include "core/system/version_info.h"

namespace {

// One "%d" as sscanf reads it: blanks, an optional sign, digits. False on no
// digits or a number beyond int (where sscanf would be undefined).
bool ReadNumber(const char*& p, int& out) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p++ - '0');
        // Checked after each digit, so the long long cannot overflow. One more than INT_MAX is let
        // through because the sign is not applied yet: 2147483648 is valid as -2147483648, and the
        // later range check refuses it without the minus.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

// Compares the identity of the files, not the spelling of the paths, so a relative path or a link
// to the executable matches. A path that cannot be examined counts as another file.
bool IsProgramFile(const char* path) {
    std::error_code error;
    return std::filesystem::equivalent(path, "/proc/self/exe", error) && !error;
}

}  // namespace

std::string GetFileVersionString(const char* path, const char* key) {
    if (path == nullptr || key == nullptr || !IsProgramFile(path)) return {};
    return GetProgramVersionString(key);
}

bool ParseVersionNumbers(int* a, int* b, int* c, int* d, const char* text) {
    if (text == nullptr) return false;
    // Collected here first, so "1.2.3" fails without changing the caller's values.
    int numbers[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *p++ != '.') return false;
        if (!ReadNumber(p, numbers[i])) return false;
    }
    int* const outs[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if (outs[i] != nullptr) *outs[i] = numbers[i];
    }
    return true;
}

int GetProgramLanguageId() { return 1033; }

std::string GetLanguageCode(int languageId) {
    static const struct {
        int id;
        const char* code;
    } kCodes[] = {{1031, "D"},  {1033, "US"}, {2057, "UK"}, {1036, "F"},  {1043, "NL"},
                  {1040, "I"},  {1041, "JP"}, {1045, "PL"}, {3082, "ES"}, {1053, "SKAN"}};
    for (const auto& entry : kCodes) {
        if (entry.id == languageId) return entry.code;
    }
    return {};
}

std::string GetProgramLanguageCode() { return GetLanguageCode(GetProgramLanguageId()); }
