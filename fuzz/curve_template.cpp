// Curve templates (".moc", RIFF "SMOK"): the strict template reader, and a
// template that reads laid over a range of an object's curve, once and
// looping, through the rubber pointer.

#include "engine/video/keyframes/curve_edits.h"
#include "engine/video/keyframes/rubber_pointer.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/play_list_entry.h"

namespace fuzz_curve_template {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    using namespace vidcraft::video::keyframes;
    const std::string path = fuzz::WriteTempFile("template.moc", data, size);
    RubberPairs pairs;
    // The pairs serve only as a gate: an input the reader refuses ends here, before an entry is
    // created.
    if (!ReadRubberPairsTemplate(path, pairs)) return 0;
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return 0;
    ple->ple_StartSample = 0;
    ple->ple_EndSample = 48000;
    CRubberPointerOnPLE pointer;
    pointer.Attach(ple, 30);
    // Entry and pointer are shared by both passes, so the looping one is applied to the curve as
    // the first left it.
    for (bool loop : {false, true}) {
        KfaPresetEffect fill;
        fill.templateFile = path;
        fill.rangeStart = 0.1;
        fill.rangeEnd = 0.9;
        // Size 6 gives frequency 3.0 with amplitude 1.0, size 7 gives 4.0 with -0.5; a negative
        // amplitude thus comes only with frequency 2.0 or 4.0.
        fill.frequency = 1.0 + static_cast<double>(size % 4);
        fill.amplitude = size % 2 == 0 ? 1.0 : -0.5;
        fill.loop = loop;
        fill.Apply(pointer);
    }
    DeleteUnlinkedPlayListEntry(ple);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    using namespace vidcraft::video::keyframes;
    std::vector<std::string> seeds;
    // A two-point ramp, a four-point shape, and a lone point that touches neither 0.0 nor 1.0.
    const RubberPairs shapes[] = {{{0.0, -1.0}, {1.0, 1.0}}, {{0.0, 0.0}, {0.25, 0.5}, {0.5, -0.5}, {1.0, 0.0}}, {{0.5, 0.75}}};
    int32_t id = 0;
    for (const RubberPairs& shape : shapes) {
        const std::string path = fuzz::TempFolder() + "/seed.moc";
        if (WriteRubberPairsTemplate(path, shape, id)) seeds.push_back(fuzz::ReadWholeFile(path));
        // The ids run 0, 30, 60; only the middle one equals the 30 that FuzzOne passes to Attach.
        id += 30;
    }
    return seeds;
}

}  // namespace fuzz_curve_template

VIDCRAFT_FUZZ_TARGET(curve_template)
