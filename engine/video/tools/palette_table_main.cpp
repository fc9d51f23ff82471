// Writes the palette effect's table picture among the program's data at build time.
#include <cstdio>

#include "engine/video/vfx/palette_effect.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Palette.bmp>\n", argv[0]);
        return 2;
    }
    if (!WritePaletteTablePicture(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
