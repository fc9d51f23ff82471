// Envelope curve files (".MOK") loaded onto an object of the current movie
// after the program's start-up, as its curve load does, with and without
// "fit to object". Seeds: a curve saved from an object, as the program saves it.

#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"
#include "model/arrangement/object_curves.h"
#include "model/projects/object_curve_chunks.h"

namespace fuzz_load_curve {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureProgram();
    if (PlayListEntry* object = fuzz::FirstObject(fuzz::SeedMovieWithMedia())) {
        const std::string path = fuzz::WriteTempFile("input.MOK", data, size);
        (void)LoadCurveFileIntoObject(object, path, (size & 1) != 0, -1, nullptr, nullptr);
        ::unlink(path.c_str());
    }
    fuzz::DropAllProjects();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    if (PlayListEntry* object = fuzz::FirstObject(fuzz::SeedMovieWithMedia())) {
        for (int32_t id : {12, 15}) {
            ObjectCurve* curve = ORFXFindOrCreateCurve(object, id, nullptr, nullptr);
            AddCurvePoint(curve, {0, 100, 0, 0.0});
            AddCurvePoint(curve, {1500, 300, 0, -1.0});
            AddCurvePoint(curve, {3000, 200, 0, 1.0});
            curve->oc_Flags |= CURVE_FIT_TO_OBJECT;
            if (SaveCurveFile(curve, fuzz::TempFolder() + "/seed.MOK")) seeds.push_back(fuzz::TakeSeedFile("seed.MOK"));
        }
    }
    fuzz::DropAllProjects();
    return seeds;
}

}  // namespace fuzz_load_curve

VIDCRAFT_FUZZ_TARGET(load_curve)
