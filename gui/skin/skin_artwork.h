#pragma once
// The skin's artwork, drawn from a small text description of palette and
// geometry, so every picture is reviewable and made again byte for byte on
// every build. The description, one statement a line ("#" starts a comment):
//
//   colour <name> <red> <green> <blue>      a palette entry; inside a bitmap
//                                           it overrides the entry there only
//   colour <name> <other name>              the same, with another entry's colour
//   group <name> ... end                    drawing statements used by name
//   bitmap <file.bmp> <width> <height> <colour>   a new 24-bit picture, filled
//   fill <left> <top> <right> <bottom> <colour>   a rectangle (right, bottom excluded)
//   frame <left> <top> <right> <bottom> <colour>  its one-pixel outline
//   gradient <left> <top> <right> <bottom> <colour> <colour>   top to bottom
//   line <x0> <y0> <x1> <y1> <colour>       both ends included
//   use <group>                             the group's statements, here
//
// Drawing is clipped to the picture. Colours are resolved when drawn, so one
// group draws every state of a sheet in that state's colours.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/picture.h"

namespace vidcraft::skin {

struct ArtworkBitmap {
    std::string fileName;
    image::Picture picture;
};

// Parses and draws every bitmap. False with "line N: reason" in `error` and
// `out` empty for the first statement that is malformed: an unknown word, a
// missing or non-numeric field, an unknown colour or group, a size outside
// 1..4096, a file name that is not a plain relative ".bmp" name, a drawing
// statement before the first bitmap, a group used inside itself or a
// bitmap or group named twice.
bool DrawSkinArtwork(std::string_view description, std::vector<ArtworkBitmap>& out, std::string* error);

// Reads the description file and writes each bitmap into the folder.
bool WriteSkinArtwork(const std::string& descriptionFile, const std::string& folder, std::string* error);

}  // namespace vidcraft::skin
