// The converter's WAV exporter over the mixdown.

#include "engine/audio/play/conversion_mixdown.h"

#include <string>

#include "engine/audio/play/mixdown.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/import/conversion/conversion_services.h"

namespace {

// The one object of the arrangement, or null when it has none or several.
PlayListEntry* OnlyObject(ProjektInfo* pi) {
    // Objects hang below their samples, so both list levels are walked. The search ends at the
    // second object, as the answer is then already null.
    PlayListEntry* only = nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
            if (only != nullptr) return nullptr;
            only = ple;
        }
    }
    return only;
}

class MixdownConversion final : public IConversionServices {
public:
    bool WriteWaveMixdown(ProjektInfo* pi, const std::string& path, int64_t frames) override {
        if (pi == nullptr || frames <= 0) return false;
        // Other project types skip the search for a single object and are mixed as they are.
        if (pi->pi_Type == PI_TYPE_VIRTUAL) {
            PlayListEntry* ple = OnlyObject(pi);
            ProjektInfo* media = ple != nullptr ? ple->ple_Projekt : nullptr;
            // The object must start at position 0, play from sample 0 and reach at least the
            // media's end; a later or trimmed object needs the arrangement mix. The length passed
            // on is then the media's own pi_Size instead of frames.
            if (media != nullptr && media->pi_Type == PI_TYPE_WAVE && ple->ple_StartZeit == 0 &&
                ple->ple_StartSample == 0 && ple->ple_EndSample >= media->pi_Size)
                return WriteMixToWaveFile(media, path, media->pi_Size, false, 0);
        }
        return WriteMixToWaveFile(pi, path, frames, false, 0);
    }
};

}  // namespace

// The static object is built on the first call and lives until the program ends.
IConversionServices& MixdownConversionServices() {
    static MixdownConversion services;
    return services;
}
