#pragma once
// The object dialogs' own layout files in the program's skin folder: a
// "[dialog]" section for the skinned dialog, and one section per control,
// named as the dialog names it, whose "position" (client pixels: left,
// top, right, bottom) places the control. Sections that name a control
// type are the skin designer's; the others are placed here.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

struct LayoutPlace {
    std::string name;
    RECT position{};
};

// The places of a layout file; empty when it cannot be read. A position
// that is not four numbers with left < right and top < bottom is left out.
std::vector<LayoutPlace> ReadLayoutPlaces(const std::string& path);
// The same from the file's bytes.
std::vector<LayoutPlace> ReadLayoutPlacesFromText(const char* text, size_t length);
// The path of a layout file of the program's skin folder; empty when too long.
std::string SkinLayoutPath(const char* fileName);
// Moves each control of `names` (name → id) that the file places; the
// number placed.
int PlaceLayoutControls(HWND dialog, const char* fileName, const std::map<std::string, int>& names);
