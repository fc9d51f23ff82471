/*
 * Scans the text once, line by line and without copying it, ranking each line's name so that the
 * most particular one met so far decides the result.
 */
#include "platform/x11/resource_dpi.h"

#include <charconv>
#include <string_view>

namespace plat::x11 {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// How particular a resource name is for the font resolution (0: another name).
int DpiNameRank(std::string_view name) {
    if (name == "Xft.dpi") return 3;
    if (name == "Xft*dpi") return 2;
    if (name == "*dpi") return 1;
    return 0;
}

}  // namespace

int DpiFromResources(const char* resources) {
    if (!resources) return 0;
    const std::string_view text(resources);
    int rank = 0;
    int dpi = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // After a last line without a newline this is one past the text's size, which ends the
        // loop.
        at = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const int lineRank = DpiNameRank(TrimBlanks(line.substr(0, colon)));
        // An equal rank passes, so a later line of the same name replaces the result, even with 0.
        if (lineRank == 0 || lineRank < rank) continue;
        rank = lineRank;
        const std::string_view value = TrimBlanks(line.substr(colon + 1));
        double d = 0;
        const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), d);
        // The number must fill the whole value: "96dpi" stops at the "d" and is refused.
        const bool number = error == std::errc() && stop == value.data() + value.size() && !value.empty();
        // NaN, which from_chars accepts, fails both comparisons; 95.6 becomes 96.1, cut to 96.
        dpi = number && d >= kLowestDpi && d <= kHighestDpi ? static_cast<int>(d + 0.5) : 0;
    }
    return dpi;
}

}  // namespace plat::x11
