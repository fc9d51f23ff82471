// Takes (".TAK" object files) dropped onto the current movie after the
// program's start-up, through its open-by-type path: the header, the object
// list and the media it names inserted at the drop. Seeds: a take of a wave
// object, as the program writes it.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/takes/object_files.h"

namespace fuzz_drop_take {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::OpenIntoMovie("input.TAK", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    ProjektInfo* movie = fuzz::SeedMovieWithMedia();
    if (PlayListEntry* object = fuzz::FirstObject(movie)) {
        SampleInfo* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
        if (WriteObjectFileAt(movie, track, object, fuzz::TempFolder() + "/seed.TAK"))
            seeds.push_back(fuzz::TakeSeedFile("seed.TAK"));
    }
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_drop_take

VIDCRAFT_FUZZ_TARGET(drop_take)
