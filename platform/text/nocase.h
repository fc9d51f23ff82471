// Case-insensitive comparison of ASCII letters, as INI section and key names,
// file extensions and similar program-made names need. Bytes outside A-Z/a-z
// (UTF-8 sequences included) compare exactly.
#pragma once

#include <string>
#include <string_view>

namespace plat {

inline char AsciiToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
inline char AsciiToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}
std::string AsciiToLower(std::string_view s);
std::string AsciiToUpper(std::string_view s);

bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0, >0 comparing letters folded to lower case and bytes as unsigned;
// a proper prefix orders first.
int CompareNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);
// Position of the first case-insensitive occurrence of `needle`, or npos.
size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from = 0);

// Orders std::map / std::set keys case-insensitively.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNoCase(a, b) < 0;
    }
};

}  // namespace plat
