// Wrapping an icon cell's label into the lines its box holds: paragraphs cut
// at blanks, words too wide shortened (plainly or ending in ".."), and a
// label taller than the box keeping its first lines and its last one, joined
// by "..\n..".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

struct TreeListLabelMeasure {
    std::function<int(std::string_view)> width;  // pixels of one line of text
    int lineHeight = 1;
};

// The measure of the font selected into `dc`.
TreeListLabelMeasure MeasureOfContext(HDC dc);

// The label as lines separated by line feeds, for a box of `width` x
// `height` pixels; `dots` shortens words too wide with "..".
std::string WrapLabelText(const TreeListLabelMeasure& measure, int width, int height, std::string_view label,
                          bool dots);
