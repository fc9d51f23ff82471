// Writes the program's skin data at build time: the caption bitmap font,
// the artwork described in the skin's geometry file, the sparkle palettes and
// the main screen's pictures, skin file and installation settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/skin/caption_font_generator.h"
#include "gui/skin/main_screen_skin.h"
#include "gui/skin/skin_artwork.h"
#include "gui/skin/sparkle_palettes.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string error;
    if (mode == "caption-font" && argc == 5) {
        if (vidcraft::skin::WriteCaptionFont(argv[2], std::atoi(argv[3]), argv[4], &error)) return 0;
    } else if (mode == "artwork" && argc == 4) {
        if (vidcraft::skin::WriteSkinArtwork(argv[2], argv[3], &error)) return 0;
    } else if (mode == "mainscreen" && argc == 6) {
        if (vidcraft::skin::WriteMainScreenSkin(argv[2], argv[3], argv[4], argv[5], {}, &error)) return 0;
    } else if (mode == "palettes" && argc == 3) {
        if (vidcraft::skin::WriteSparklePalettes(argv[2], &error)) return 0;
    } else {
        std::fprintf(stderr,
                     "usage: %s caption-font <font.ttf> <pixels> <out path without .bmp>\n"
                     "       %s artwork <geometry file> <out folder>\n"
                     "       %s palettes <program data folder>\n"
                     "       %s mainscreen <artwork> <surface.ini> <install.cfg> <program data folder>\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
}
