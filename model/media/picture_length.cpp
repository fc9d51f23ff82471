/*
 * Turns the signed picture length setting into a sample count; the current project is looked up
 * before the sign is tested, so seconds and frames use the same project.
 */
#include "model/media/picture_length.h"

#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

int32_t DefaultPictureLengthFor(int32_t setting, const ProjektInfo* pi) {
    if (setting == 0) setting = 10;
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    if (setting > 0) {
        if (pi == nullptr) return 48000 * setting;
        return static_cast<int32_t>(static_cast<double>(pi->pi_Periods) * setting * 1000 * 0.001);
    }
    double fps = pi != nullptr ? pi->pi_FrameRate : ProgramSetting(&ProgramSettings::FrameRate);
    if (!(fps > 0.0)) fps = 25.0;
    const int32_t rate = pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : GetDefaultSampleRate();
    // With 48000 samples and 25 frames per second, -50 gives 50 * 48000 / 25 = 96000.
    return static_cast<int32_t>(static_cast<double>(-setting) * rate / fps);
}

int32_t GetDefaultPictureLength(const ProjektInfo* pi) {
    return DefaultPictureLengthFor(ProgramSetting(&ProgramSettings::PictureLength), pi);
}
