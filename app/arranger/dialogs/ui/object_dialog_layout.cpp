#include "app/arranger/dialogs/ui/object_dialog_layout.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/config/ini_file_reader.h"
#include "core/config/program_folders.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr DWORD kSectionListBytes = 65536;
constexpr size_t kPathBytes = 260;

}  // namespace

std::vector<LayoutPlace> ReadLayoutPlaces(const std::string& path) {
    std::vector<LayoutPlace> places;
    CQZIniFileReader reader;
    if (!reader.Load(path.c_str())) return places;
    std::vector<char> names(kSectionListBytes, '\0');
    reader.GetSectionNames(names.data(), kSectionListBytes);
    for (const char* section = names.data(); *section != '\0'; section += std::strlen(section) + 1) {
        char type[64] = {}, position[128] = {};
        if (strcasecmp(section, "dialog") == 0) continue;
        if (reader.GetString(section, "type", "", type, sizeof type) > 0) continue;
        if (reader.GetString(section, "position", "", position, sizeof position) == 0) continue;
        LayoutPlace place;
        place.name = section;
        char rest = 0;
        int l = 0, t = 0, r = 0, b = 0;
        const int read = std::sscanf(position, " %d , %d , %d , %d %c", &l, &t, &r, &b, &rest);
        if (read != 4 || l >= r || t >= b) continue;
        place.position = RECT{l, t, r, b};
        places.push_back(place);
    }
    return places;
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
        const RECT& r = place.position;
        ::SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        ++placed;
    }
    return placed;
}
