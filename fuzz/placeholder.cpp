// Template placeholder descriptions: a section of the template's INI file
// read into a placeholder record (texts, fit, aspect ratio, sound name).

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/records/placeholder_info.h"
#include "model/templates/placeholder_description.h"
#include "platform/config/profile.h"

namespace fuzz_placeholder {

// Reads both sections the seed defines from each input; a section that gives no record is passed
// over.
static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    static unsigned counter = 0;
    // Neighbouring inputs get different file names, which come round again after 4096.
    const std::string path =
        fuzz::WriteTempFile("template-" + std::to_string(++counter % 4096) + ".ini", data, size);
    for (const char* section : {"Slot1", "Slot2"}) {
        if (PlaceHolderInfo* phi = ReadPlaceHolderDescription(path.c_str(), section)) ReleasePlaceHolder(phi);
    }
    unlink(path.c_str());
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/seed-template.ini";
    // Writing a profile entry updates an existing file, so a leftover would mix its entries into
    // the seed.
    unlink(path.c_str());
    WritePrivateProfileStringA("Slot1", "Description", "Your best holiday picture", path.c_str());
    WritePrivateProfileStringA("Slot1", "Fit", "MATERIAL_TO_PLACE_HOLDER", path.c_str());
    // A decimal comma, so the seed covers that spelling of a ratio.
    WritePrivateProfileStringA("Slot1", "AspectRatio", "1,5", path.c_str());
    WritePrivateProfileStringA("Slot1", "AUDIO", "Music bed", path.c_str());
    // UTF-8 text; the literal is split because the "e" would otherwise be read as part of the hex
    // escape.
    WritePrivateProfileStringA("Slot2", "Description", "Gr\xC3\xBC\xC3\x9F" "e", path.c_str());
    WritePrivateProfileStringA("Slot2", "Fit", "PLACE_HOLDER_TO_MATERIAL", path.c_str());
    std::string seed = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return {seed};
}

}  // namespace fuzz_placeholder

VIDCRAFT_FUZZ_TARGET(placeholder)
