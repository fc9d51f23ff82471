/*
 * Resolves a skin colour from its section and key through a map built at the first look-up. The
 * map holds table indexes rather than colours, so each successful look-up still asks GetSkinColor
 * for the value.
 */
#include "app/arranger/drawing/arranger_colours.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/skin/skin_colours.h"

namespace {

// Section and key to the table's index, built at the first look-up.
const std::unordered_map<std::string, int>& Indexes() {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        for (int i = 0; i < kSkinColorCount; ++i) {
            const SkinColorEntry& e = SkinColorDefault(i);
            // For a repeated section and key, emplace keeps the first index; an entry without both
            // strings cannot be found by name.
            if (e.section != nullptr && e.key != nullptr) t.emplace(std::string(e.section) + '/' + e.key, i);
        }
        return t;
    }();
    return table;
}

}  // namespace

COLORREF ArrangerSkinColor(const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return kNoSkinColor;
    const auto& t = Indexes();
    const auto it = t.find(std::string(section) + '/' + key);
    return it != t.end() ? GetSkinColor(it->second) : kNoSkinColor;
}

COLORREF ArrangerSkinColorOr(const char* section, const char* key, COLORREF fallback) {
    const COLORREF c = ArrangerSkinColor(section, key);
    return c == kNoSkinColor ? fallback : c;
}
