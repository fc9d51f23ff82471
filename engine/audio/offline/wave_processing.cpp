/*
 * Implements the model's wave processing interface by passing every command straight to the
 * offline function that does the work and handing its bool result back.
 */
#include "engine/audio/offline/wave_processing.h"

#include "engine/audio/offline/normalise.h"
#include "engine/audio/offline/stereo_split.h"
#include "engine/audio/offline/wave_edits.h"
#include "model/editing/wave_processing_services.h"

namespace {

class OfflineWaveProcessingServices final : public IWaveProcessingServices {
public:
    // The leading :: is needed: inside the class the plain name would find this member again and
    // recurse.
    bool NormaliseProject(ProjektInfo* pi) override { return ::NormaliseProject(pi); }
    bool NormaliseObjectVolume(ProjektInfo* wave) override { return ::NormaliseObjectVolume(wave); }
    bool MakeSurround(ProjektInfo* pi) override { return ::MakeSurround(pi); }
    bool ReverseRange(ProjektInfo* pi) override { return ::ReverseRange(pi); }
    bool SplitStereo(ProjektInfo* pi) override { return SplitStereoCommand(pi); }
};

}  // namespace

IWaveProcessingServices& OfflineWaveProcessing() {
    static OfflineWaveProcessingServices services;
    return services;
}
