// Writes the key-frame dialog's minimal skin into the program's data folder
// given as the only argument (its "Bitmaps/kfa" folder is made).
#include <cstdio>

#include "engine/video/keyframes/ui/kfa_skin.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    if (!vidcraft::video::keyframes::WriteKfaSkin(argv[1])) {
        std::fprintf(stderr, "%s: cannot write the skin into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
