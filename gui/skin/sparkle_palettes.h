#pragma once
// The palette pictures of the buttons' sparkle animations, drawn at build
// time into the program's data folder as "Palette/blend1.jpg" to
// "Palette/blend3.jpg": small soft glows of three colours, smaller than
// any button they sparkle on.

#include <string>

#include "platform/image/picture.h"

namespace vidcraft::skin {

// Palette picture 1, 2 or 3 (a 24-bit picture).
image::Picture DrawSparklePalette(int number);
// Writes the three JPEG files into folder/Palette; false with a reason.
bool WriteSparklePalettes(const std::string& folder, std::string* error);

}  // namespace vidcraft::skin
