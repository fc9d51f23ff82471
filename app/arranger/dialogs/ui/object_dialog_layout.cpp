/*
 * Turns the position entries of an INI layout into rectangles and moves dialog controls to them.
 * The two readers differ only in where the bytes come from: both pass a loaded reader to the same
 * walk over its sections. PlaceLayoutControls joins the steps: build the path, read the places,
 * look up each section name in the caller's map, move the control. A layout that fails to load
 * yields an empty list, and then no control moves.
 */
#include "app/arranger/dialogs/ui/object_dialog_layout.h"

#include <cstring>
#include <strings.h>

#include "core/config/ini_file_reader.h"
#include "core/config/program_folders.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr DWORD kSectionListBytes = 65536;
constexpr size_t kPathBytes = 260;

// "l, t, r, b": four whole numbers of at most six digits, blanks allowed
// around them, nothing else.
bool ParsePlace(const char* text, RECT* rect) {
    int values[4] = {};
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        const bool negative = *p == '-';
        if (negative) ++p;
        int digits = 0, value = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            // A seventh digit is refused before it is added, so value stays at or below 999999 and
            // cannot overflow.
            if (digits == 6) return false;
            value = value * 10 + (*p - '0');
        }
        if (digits == 0) return false;
        values[i] = negative ? -value : value;
        while (*p == ' ' || *p == '\t') ++p;
        // A comma is consumed only between numbers. In "1,2,3,4,5" the fourth comma is still there
        // when the end of the text is checked, so the text is refused.
        if (i < 3 && *p++ != ',') return false;
    }
    if (*p != '\0' || values[0] >= values[2] || values[1] >= values[3]) return false;
    *rect = RECT{values[0], values[1], values[2], values[3]};
    return true;
}

std::vector<LayoutPlace> PlacesOf(CQZIniFileReader& reader) {
    std::vector<LayoutPlace> places;
    std::vector<char> names(kSectionListBytes, '\0');
    reader.GetSectionNames(names.data(), kSectionListBytes);
    // The names lie one after another, each with its own terminator, and an empty name ends the
    // list.
    for (const char* section = names.data(); *section != '\0'; section += std::strlen(section) + 1) {
        char type[64] = {}, position[128] = {};
        if (strcasecmp(section, "dialog") == 0) continue;
        if (reader.GetString(section, "type", "", type, sizeof type) > 0) continue;
        if (reader.GetString(section, "position", "", position, sizeof position) == 0) continue;
        LayoutPlace place;
        place.name = section;
        if (ParsePlace(position, &place.position)) places.push_back(place);
    }
    return places;
}

}  // namespace

std::vector<LayoutPlace> ReadLayoutPlaces(const std::string& path) {
    CQZIniFileReader reader;
    if (!reader.Load(path.c_str())) return {};
    return PlacesOf(reader);
}

std::vector<LayoutPlace> ReadLayoutPlacesFromText(const char* text, size_t length) {
    CQZIniFileReader reader;
    if (!reader.LoadFromMemory(text, length)) return {};
    return PlacesOf(reader);
}

std::string SkinLayoutPath(const char* fileName) {
    char buffer[kPathBytes] = {};
    const std::string relative = std::string("Bitmaps\\qzgui.4.0\\") + fileName;
    const DWORD copied = GetProgramFilePath(buffer, relative.c_str(), sizeof buffer);
    if (copied == 0 || copied >= kPathBytes) return {};
    std::string path = buffer;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

int PlaceLayoutControls(HWND dialog, const char* fileName, const std::map<std::string, int>& names) {
    int placed = 0;
    for (const LayoutPlace& place : ReadLayoutPlaces(SkinLayoutPath(fileName))) {
        auto it = names.find(place.name);
        HWND control = it != names.end() ? ::GetDlgItem(dialog, it->second) : nullptr;
        if (control == nullptr) continue;
        // The file gives edges, the window call wants a size: "20, 10, 120, 40" becomes 100 by 30
        // at (20, 10).
        const RECT& r = place.position;
        ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ++placed;
    }
    return placed;
}
