/*
 * Holds the text rules the INI functions share: cutting results into a caller's buffer, removing
 * quotes, and refusing names or lines that would read back as something else. The functions keep
 * no state, and the views they return point into the text passed in, which must outlive them.
 */
#include "platform/config/profile_text.h"

#include <algorithm>
#include <cstring>

#include "platform/config/ascii_text.h"

namespace plat::profile_text {

using config_text::IsBlank;
using config_text::TrimBlanks;

DWORD CopyValue(std::string_view value, char* out, DWORD size) {
    if (out == nullptr || size == 0) return 0;
    // One character is kept for the terminator: "hello" with size 4 is stored as "hel" and returns
    // 3.
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<std::string>& items, char* out, DWORD size) {
    if (out == nullptr || size == 0) return 0;
    size_t total = 0;
    for (const std::string& s : items) total += s.size() + 1;
    if (total + 1 <= size) {
        char* p = out;
        for (const std::string& s : items) {
            std::memcpy(p, s.c_str(), s.size() + 1);
            p += s.size() + 1;
        }
        *p = '\0';
        // An empty list gets both terminators when there is room, as callers look for a double
        // one.
        if (total == 0 && size >= 2) out[1] = '\0';
        return static_cast<DWORD>(total);
    }
    if (size < 2) {
        out[0] = '\0';
        return 0;
    }
    // For "ab" and "cde" the full list needs 8 characters. With size 6 the room is 4: "ab", its
    // terminator and "c" are copied, two terminators follow and 4 is returned. Size 1 was handled
    // above, where this subtraction would wrap.
    const size_t room = size - 2;
    size_t p = 0;
    for (const std::string& s : items) {
        if (p >= room) break;
        const size_t n = std::min(s.size() + 1, room - p);
        std::memcpy(out + p, s.c_str(), n);
        p += n;
    }
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

std::string_view Unquote(std::string_view value) {
    // The length test keeps a lone quote, which is its own first and last character, as a value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::string_view DefaultText(const char* def) {
    std::string_view d = def != nullptr ? def : "";
    while (!d.empty() && IsBlank(d.back())) d.remove_suffix(1);
    return d;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(std::string_view section) {
    return !TrimBlanks(section).empty() && !HasLineBreak(section) &&
           section.find_first_of("[]") == std::string_view::npos &&
           section.find('\0') == std::string_view::npos;
}

bool ValidKey(std::string_view key) {
    const std::string_view t = TrimBlanks(key);
    return !t.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           t[0] != '[' && t[0] != ';';
}

bool ValidValue(std::string_view value) { return !HasLineBreak(value); }

bool ValidSectionLine(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    // '=' is refused only in front, where the key would be empty.
    return !t.empty() && !HasLineBreak(line) && t[0] != '[' && t[0] != ';' && t[0] != '=';
}

}  // namespace plat::profile_text
