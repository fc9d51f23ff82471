#include "model/media/tempo/tempo_adaption.h"

#include <cmath>

#include "core/messages/app_services.h"
#include "core/text/numeric_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/editing/object_stretch.h"
#include "model/objects/object_queries.h"

namespace {

constexpr int kDefaultFlags4 = 2656;
constexpr int kShortNeedsTempo = 0x40;
constexpr int kAdaptLongFiles = 0x80;
constexpr int kAdaptByProcessing = 0x100;
constexpr int kNoTempoAdaption = 0x8000;

double LengthSeconds(const ProjektInfo* w) {
    return w->pi_Periods > 0 ? static_cast<double>(w->pi_Size) / w->pi_Periods : 0.0;
}

}  // namespace

ImportedTempoResult AdaptImportedTempo(ProjektInfo* v, ProjektInfo* w, float t) {
    ImportedTempoResult result;
    result.project = w;
    if (w == nullptr) return result;
    w->pi_BPMAdaptRealtime = 0.0;
    w->pi_BPMMultipleToVIP = 1.0;
    if (v == nullptr) return result;

    const int flags4 = AppServices().GetIniInt("Factors", "Flags4", kDefaultFlags4);
    const int flags6 = AppServices().GetIniInt("Factors", "Flags6", 0);
    const double source = GetTempoInfoBPM(w, 0);
    const double target = t;

    bool loop = false;
    bool longFile = false;
    if (LengthSeconds(w) <= kLoopSecondsLimit) {
        loop = source >= 2.0 || (flags4 & kShortNeedsTempo) == 0;
    } else {
        longFile = (flags4 & kAdaptLongFiles) != 0;
    }
    const bool adapt = (flags6 & kNoTempoAdaption) == 0 && IsValidBPM(source) &&
                       std::fabs(source - target) >= 1e-6 && CountAudibleObjects(v) > 0 && (loop || longFile);
    if (!adapt) return result;

    if (!loop || (flags4 & kAdaptByProcessing) != 0) {
        result.adaption = ImportedTempoAdaption::kNotAvailable;
        return result;
    }
    double factor = 1.0;
    if (!FitTempoFactor(0.5, 2.0, source, target, 1.0, &factor)) return result;
    w->pi_BPMAdaptRealtime = source * factor;
    if (IsValidBPM(w->pi_BPMAdaptRealtime)) w->pi_BPMMultipleToVIP = target / w->pi_BPMAdaptRealtime;
    result.adaption = ImportedTempoAdaption::kRealtime;
    result.factor = factor;
    return result;
}
