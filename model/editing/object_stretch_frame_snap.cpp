#include "model/editing/object_stretch_frame_snap.h"

#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"

int32_t SnapToFrame(const ProjektInfo* pi, int32_t position, double rounding) {
    double sampleRate = 0.0;
    double frameRate = 0.0;
    if (pi != nullptr) {
        sampleRate = pi->pi_Periods;
        frameRate = pi->pi_FrameRate;
    } else {
        const ProgramSettings settings = ProgramSettingsSnapshot();
        sampleRate = settings.SampleRate;
        frameRate = settings.FrameRate;
    }
    const int32_t snapped = SnapToFrameAtRateRounded(position, sampleRate, frameRate, rounding);
    return snapped == -1 && !(sampleRate > 0.0 && frameRate > 0.0) ? position : snapped;
}
