// Movie files (".ZUZ") opened with the program's Load command after its
// start-up, as a user opens one: the header, tracks, objects and the media of
// the physical-file list. Seeds: a movie with one wave object, as the program
// saves it.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/projects/project_file.h"

namespace fuzz_load_movie {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::LoadAsDocument("input.ZUZ", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    if (ProjektInfo* movie = fuzz::SeedMovieWithMedia();
        movie != nullptr && SaveProjectFile(movie, fuzz::TempFolder() + "/seed.ZUZ"))
        seeds.push_back(fuzz::TakeSeedFile("seed.ZUZ"));
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_load_movie

VIDCRAFT_FUZZ_TARGET(load_movie)
