// GIF pictures opened with the program's Load command after its start-up (the
// kind by content, the picture project, its first picture). Seeds: pictures
// the program's GIF writer makes.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"

namespace fuzz_load_gif {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::LoadAsDocument("input.gif", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    for (int width : {16, 37}) {
        vidcraft::image::Picture picture;
        picture.width = width;
        picture.height = 9;
        picture.layout = vidcraft::image::Layout::Bgr24;
        picture.stride = static_cast<size_t>((width * 3 + 3) & ~3);
        picture.pixels.resize(picture.stride * 9);
        for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7);
        if (vidcraft::image::SaveGifFile(fuzz::TempFolder() + "/seed.gif", picture) == vidcraft::image::Status::Ok)
            seeds.push_back(fuzz::TakeSeedFile("seed.gif"));
    }
    return seeds;
}

}  // namespace fuzz_load_gif

VIDCRAFT_FUZZ_TARGET(load_gif)
