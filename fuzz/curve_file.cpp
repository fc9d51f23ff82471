// Envelope curve files (".MOK", RIFF "SMOK"): the curve reader, and the
// curve loaded onto an object under its own id and under another.

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/play_list_entry.h"
#include "model/projects/object_curve_chunks.h"

namespace fuzz_curve_file {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string path = fuzz::WriteTempFile("curve.MOK", data, size);
    // The parity of the input's size picks the second argument, so both values of it are reached
    // without spending an input byte.
    ORFXFreeCurve(LoadObjectRubberBandFromFile(path, (size & 1) != 0));
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    // Both loads go onto this one entry, so the second meets whatever curve state the first left
    // behind.
    if (ple != nullptr) {
        (void)LoadCurveFileIntoObject(ple, path, false, -1, nullptr, nullptr);
        uint8_t key[16] = {};
        // An input shorter than 16 bytes leaves the rest of the key zero.
        for (size_t i = 0; i < size && i < sizeof key; ++i) key[i] = data[i];
        (void)LoadCurveFileIntoObject(ple, path, true, 109, key, nullptr);
        DeleteUnlinkedPlayListEntry(ple);
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (int32_t id : {0, 12, 109}) {
        ObjectCurve* curve = ORFXCreateCurve(id, nullptr, nullptr);
        curve->oc_Flags = static_cast<uint32_t>(id & 5);
        // Ids 0, 12 and 109 give 1, 3 and 5 points, so the point with -1.0 (i == 2) occurs in the
        // last two seeds only.
        for (int32_t i = 0; i < id % 5 + 1; ++i) AddCurvePoint(curve, {i * 1000, i * 300 - 32768, i, i == 2 ? -1.0 : 0.5});
        const std::string path = fuzz::TempFolder() + "/seed.MOK";
        // The path is reused for each id, so the bytes are read back before the next save.
        if (SaveCurveFile(curve, path)) seeds.push_back(fuzz::ReadWholeFile(path));
        ORFXFreeCurve(curve);
    }
    return seeds;
}

}  // namespace fuzz_curve_file

VIDCRAFT_FUZZ_TARGET(curve_file)
