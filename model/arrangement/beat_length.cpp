// The length of one grid division at the project's tempo.

#include <cmath>
#include <cstdint>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"

namespace {
constexpr double kTempoTolerance = 1e-6;
constexpr double kMaxPosition = 2147483647.0;
}  // namespace

int32_t GetBeatLengthSamples(const ProjektInfo* pi, int32_t division) {
    if (pi == nullptr) return 1;
    const double tempo = pi->pi_Type == PI_TYPE_WAVE ? GetTempoInfoBPM(pi, 0) : pi->pi_BPM;
    const int32_t d = division > 0 ? division : pi->pi_GridDivision;
    if (std::fabs(tempo) < kTempoTolerance || d == 0 || !std::isfinite(tempo)) return 1;
    // Divisions count notes in a bar of four beats; a whole bar and the
    // triplet divisions follow the project's metre.
    const int32_t beats = (d == 1 || d == 6 || d == 12) ? pi->pi_BarMeasures[0] : 4;
    const double length = std::trunc(static_cast<double>(pi->pi_Periods) * beats * 60.0 / (d * tempo));
    if (!(length >= 1.0)) return 1;
    return length >= kMaxPosition ? INT32_MAX : static_cast<int32_t>(length);
}
