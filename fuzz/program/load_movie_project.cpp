// Movie project files (".MVP": several movies, the project list, the bin
// folders) opened with the program's Load command after its start-up. Seeds:
// a movie project of one movie with a wave object and one menu, as the
// program saves it.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/projects/movie_project_file.h"

namespace fuzz_load_movie_project {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::LoadAsDocument("input.MVP", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    if (ProjektInfo* movie = fuzz::SeedMovieWithMedia()) {
        MovieFileContents contents;
        contents.movies = {movie};
        if (SaveMovieProjectFile(contents, fuzz::TempFolder() + "/seed.MVP"))
            seeds.push_back(fuzz::TakeSeedFile("seed.MVP"));
    }
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_load_movie_project

VIDCRAFT_FUZZ_TARGET(load_movie_project)
