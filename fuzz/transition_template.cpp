// Transition templates (".TRP" "KTRV" forms): whatever reads writes back to
// bytes that read to the same record, those bytes are stable, and every
// stored length either converts to samples or is refused.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/video/transitions/transition_info.h"
#include "fuzz/fuzz_target.h"
#include "model/projects/transition_template.h"

namespace fuzz_transition_template {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TransitionTemplate t;
    std::string error;
    if (!ReadTransitionTemplateBytes(bytes, t, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (t.info.tfi_Path.size() >= kTransitionFilePathSize) std::abort();
    for (double ms : {t.info.tfi_LengthMs, t.info.tfi_OffsetMs, t.info.tfi_FadeInMs, t.info.tfi_FadeOutMs}) {
        int32_t samples = 0;
        TransitionMsToSamples(ms, 48000.0, &samples);
    }
    // A template that reads is written whole, or the write says why (a header
    // path that filled its whole field without an end has no room for one).
    std::string written;
    error.clear();
    if (!TransitionTemplateBytes(t, written, &error)) {
        if (error.empty() || !written.empty()) std::abort();
        return 0;
    }
    TransitionTemplate back;
    if (!ReadTransitionTemplateBytes(written, back, &error)) std::abort();
    // The header's template name is cut where it fills its whole field (the
    // writer keeps room for its end): what reads back starts the name read.
    const std::string& name = t.header.fph_TemplateName;
    const std::string& nameBack = back.header.fph_TemplateName;
    if (back.hasInfo != t.hasInfo || back.info.tfi_Path != t.info.tfi_Path || back.info.tfi_Kind != t.info.tfi_Kind ||
        back.effectData != t.effectData || back.header.fph_DirName != t.header.fph_DirName ||
        back.header.fph_FileName != t.header.fph_FileName || name.compare(0, nameBack.size(), nameBack) != 0 ||
        (nameBack.size() < name.size() && name.size() < 127))
        std::abort();
    std::string again;
    if (!TransitionTemplateBytes(back, again, &error) || again != written) std::abort();
    return 0;
}

static std::string Written(const TransitionTemplate& t) {
    std::string bytes;
    if (!TransitionTemplateBytes(t, bytes)) std::abort();
    return bytes;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    TransitionTemplate t;
    t.header = DefaultFileProjectHeader(false);
    t.hasHeader = true;
    t.hasInfo = true;
    t.info.tfi_Kind = 4;
    t.info.tfi_LengthMs = 2000.0;
    seeds.push_back(Written(t));
    t.info.tfi_Kind = 5;
    t.info.tfi_Path = "/slides/Wipe.vfx";
    t.info.tfi_FadeInMs = 0.0;
    t.info.tfi_FadeOutMs = 0.0;
    t.effectData = "settings";
    t.hasEffectData = true;
    seeds.push_back(Written(t));
    seeds.push_back(Written(TransitionTemplate{}));
    return seeds;
}

}  // namespace fuzz_transition_template

VIDCRAFT_FUZZ_TARGET(transition_template)
