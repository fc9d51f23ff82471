/*
 * Folds ASCII letters byte by byte, so lengths never change; the prefix, suffix and search
 * functions compare slices through EqualsNoCase.
 */
#include "platform/text/nocase.h"

namespace plat {

std::string AsciiToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiToLower(c);
    return out;
}

std::string AsciiToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiToUpper(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Plain char may be signed; without the cast a byte such as 0xE9 could turn negative and
        // order before 'a'.
        const auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    // The size check must run first, since a suffix longer than s would make the unsigned
    // subtraction wrap.
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view haystack, std::string_view needle, size_t from) {
    // A start equal to the size is let through, so an empty needle matches at the end: in "abc",
    // from 3 gives 3 and from 4 gives npos.
    if (from > haystack.size()) return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (EqualsNoCase(haystack.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

}  // namespace plat
