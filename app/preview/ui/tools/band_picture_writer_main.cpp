// Writes the shuttle and jog band pictures and the transport bar's state
// pictures into a program data folder.
#include <cstdio>
#include <string>

#include "app/preview/ui/band_pictures.h"
#include "app/preview/ui/transport_bar_pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program data folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (WriteBandPictures(argv[1], &error) && WriteTransportBarPictures(argv[1], &error)) return 0;
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
}
