// Edit decision lists (".EDL") opened with the program's Load command after
// its start-up. Seeds: the list the program writes for a movie with one wave
// object.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/edl/edl_project.h"
#include "model/records/file_access.h"

namespace fuzz_load_edl {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::LoadAsDocument("input.EDL", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    if (ProjektInfo* movie = fuzz::SeedMovieWithMedia()) {
        const std::string path = fuzz::TempFolder() + "/seed.EDL";
        if (HMMIO file = FileOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE, 0)) {
            const bool written = WriteEdlText(movie, file, path.c_str(), false, nullptr) == 1;
            FileClose(file);
            if (written) seeds.push_back(fuzz::TakeSeedFile("seed.EDL"));
        }
    }
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_load_edl

VIDCRAFT_FUZZ_TARGET(load_edl)
