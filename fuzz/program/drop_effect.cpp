// Effect files (".cfx" presets of selected objects with their effects)
// dropped onto the current movie after the program's start-up, through its
// open-by-type path. Seeds: the preset the program writes for a selected wave
// object with fades.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/projects/takes/object_files.h"

namespace fuzz_drop_effect {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::OpenIntoMovie("input.cfx", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    if (ProjektInfo* movie = fuzz::SeedMovieWithMedia();
        movie != nullptr && WriteSelectedObjectsFileAt(movie, fuzz::TempFolder() + "/seed.cfx", kGroupPresetHeaderId, 0, "seed"))
        seeds.push_back(fuzz::TakeSeedFile("seed.cfx"));
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_drop_effect

VIDCRAFT_FUZZ_TARGET(drop_effect)
