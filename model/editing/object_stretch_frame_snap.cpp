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
        ProgramSettingsAccess settings;
        sampleRate = settings->SampleRate;
        frameRate = settings->FrameRate;
    }
    // Rounding up leaves a position on a boundary, or one sample past it
    // (a boundary rounded down on the way), on that boundary.
    if (sampleRate > 0.0 && frameRate > 0.0 && sampleRate / frameRate <= 1.0) return position;
    const int32_t from = rounding == 1.0 && position > 0 ? position - 1 : position;
    const int32_t snapped = SnapToFrameAtRateRounded(from, sampleRate, frameRate, rounding);
    return snapped == -1 && !(sampleRate > 0.0 && frameRate > 0.0) ? position : snapped;
}
