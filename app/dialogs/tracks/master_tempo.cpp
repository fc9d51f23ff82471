/*
 * Carries a tempo change through an arrangement in one pass over its tracks and their objects.
 * SetMasterTempo decides whether there is anything to do, runs AdaptObjectsToMasterTempo, then
 * stores the tempo and settles the master chain, markers and view. The pass derives a new start
 * from the object's anchor rather than from its present start, so rounding does not build up over
 * several changes. pi_BPM has to hold the old tempo until the pass is over, because both the
 * anchor check and the stretch ratio read it.
 */
#include "app/dialogs/tracks/master_tempo.h"

#include <cmath>
#include <cstdint>

#include "core/memory/node_list.h"
#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "core/text/text_helpers.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_services.h"
#include "model/objects/object_kinds.h"
#include "model/projects/project_utilities.h"
#include "model/records/status_progress.h"

namespace {

constexpr long kAdaptingCaptionId = 1649;
// Materials stretched through their tempo effect, and the other sound media.
constexpr uint32_t kStretchedAudio = SI_FLAGS_AUDIO;
constexpr uint32_t kOtherSound = 0x8018;
// The user's tempo factor, tempo only, switching the effect on.
constexpr uint32_t kObjectTempoFlags = TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_TEMPO_ONLY |
                                       TSPS_RES_FLAG_SWITCH_ON_OFF;
constexpr uint32_t kMasterResetFlags = TSPS_RES_FLAG_TEMPO_ONLY | TSPS_RES_FLAG_SWITCH_ON_OFF;

// An object without a medium yields 0, so it matches neither sound mask but can still be taken as
// a free-length object.
uint32_t Material(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0u;
}

// An initial tempo below 1.0 counts as not set, which also keeps a zero from becoming the divisor
// in the anchor formulas.
bool HasSeparateInitialTempo(const ProjektInfo* pi) {
    return pi->pi_BPM != pi->pi_BPMInitial && pi->pi_BPMInitial >= 1.0;
}

// The next object is fetched after the visit returns, so visit must leave the object it was given
// linked in its track's list.
template <class Visit>
void ForEachObject(ProjektInfo* pi, Visit visit) {
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            visit(ple);
}

bool HasSoundingObject(ProjektInfo* pi) {
    bool found = false;
    ForEachObject(pi, [&](PlayListEntry* ple) { found = found || (Material(ple) & (kStretchedAudio | kOtherSound)) != 0; });
    return found;
}

// The tempo as the project's own: pi_BPM, and the initial tempo too while
// nothing sounds yet and none was valid.
void StoreProjectTempo(ProjektInfo* pi, double tempo) {
    pi->pi_BPM = tempo;
    if (!IsValidBPM(pi->pi_BPMInitial) && !HasSoundingObject(pi)) pi->pi_BPMInitial = tempo;
}

void SetObjectTempoFactor(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    // The setter takes factor and pitch together, so the present pitch is read first and handed
    // back with the new factor.
    double pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple, nullptr, &pitch);
    SetPlayListEntryTSPSResParams(ple, factor, pitch, kObjectTempoFlags, pi);
}

}  // namespace

bool StoreObjectTempoAnchor(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    ple->ple_TempoAnchor = HasSeparateInitialTempo(pi)
                               ? RoundToInt(ple->ple_StartZeit * pi->pi_BPM / pi->pi_BPMInitial, kRoundNearest)
                               : ple->ple_StartZeit;
    return true;
}

bool CheckObjectTempoAnchor(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    const int32_t anchor = ple->ple_TempoAnchor;
    bool kept = false;
    // A negative anchor counts as missing and is computed anew below.
    if (anchor >= 0) {
        if (HasSeparateInitialTempo(pi)) {
            const double ratio = pi->pi_BPM / pi->pi_BPMInitial;
            // The start is a rounded value, so the exact position may lie half a sample to either
            // side. At 240 BPM with 120 initially, start 98001 accepts anchors 196001 to 196003; a
            // remembered 196001 is kept although 98001 x 2 is 196002.
            const int32_t low = RoundToInt((ple->ple_StartZeit - 0.5) * ratio, kRoundNearest);
            const int32_t high = RoundToInt((ple->ple_StartZeit + 0.5) * ratio, kRoundNearest);
            kept = low <= anchor && anchor <= high;
        } else {
            kept = anchor == ple->ple_StartZeit;
        }
    }
    return kept || StoreObjectTempoAnchor(pi, ple);
}

bool AdaptObjectsToMasterTempo(ProjektInfo* pi, double newTempo, PlayListEntry* except) {
    // The negated comparisons also refuse NaN, and pi_BPM is checked because the ratio divides by
    // it.
    if (pi == nullptr || !(newTempo > 0.0) || !std::isfinite(newTempo) || !(pi->pi_BPM > 0.0)) return false;
    // Anchors count in the time of the initial tempo. Without one the anchor equals the present
    // start, so the old tempo is the reference.
    const double reference = pi->pi_BPMInitial > 1.0 ? pi->pi_BPMInitial : pi->pi_BPM;
    const double ratio = newTempo / pi->pi_BPM;

    int32_t count = 0;
    ForEachObject(pi, [&](PlayListEntry*) { ++count; });
    OpenStatusProgressText(0, count, LoadStringTempOr(kAdaptingCaptionId, "ADAPTING OBJECTS TO NEW MASTER TEMPO"),
                           0, 0, 0);
    IObjectStretchServices& services = ObjectStretchServices();
    int32_t index = 0;
    ForEachObject(pi, [&](PlayListEntry* ple) {
        // Progress moves on before the skip because `except` was counted in the total too.
        SetStatusProgress(index++, true);
        if (ple == except) return;
        // Has to run before the start is overwritten, since it compares the anchor with the old
        // start at the old tempo.
        CheckObjectTempoAnchor(pi, ple);
        ple->ple_StartZeit = RoundToInt(ple->ple_TempoAnchor * reference / newTempo, kRoundNearest);
        // Multiplying keeps a stretch the object already had: a factor of 1.5 becomes 3.0 when the
        // tempo goes from 120 to 240.
        const double factor = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi) * ratio;
        const uint32_t material = Material(ple);
        if ((material & kStretchedAudio) != 0) {
            services.ResetChainEffectStates(ple);
            SetObjectTempoFactor(ple, factor, pi);
            services.ChooseTSPSResAlgorithm(ple, pi);
            ApplyObjectStretch(pi, ple, 0);
        } else if ((material & kOtherSound) != 0) {
            SetObjectTempoFactor(ple, factor, pi);
            ApplyObjectStretch(pi, ple, 0);
        } else if (IsFreeLengthObject(ple)) {
            const double length = static_cast<double>(ple->ple_EndSample) - ple->ple_StartSample;
            const auto newLength = static_cast<int32_t>(length / ratio);
            ple->ple_EndSample = ple->ple_StartSample + newLength;
            // Built on the start moved above, so the end follows both the new position and the new
            // length.
            ple->ple_EndZeit = ple->ple_StartZeit + newLength;
        }
    });
    CloseStatusProgress();
    return true;
}

HRESULT SetMasterTempo(ProjektInfo* pi, double newTempo, double currentFactor, PlayListEntry* except) {
    if (pi == nullptr || !(newTempo > 0.0) || !std::isfinite(newTempo)) return E_FAIL;
    const double factor =
        std::fabs(currentFactor) < 1e-6 ? GetVIPTempoFactor(pi, TSPS_RES_FLAG_TOTAL_FACTORS) : currentFactor;
    // Compares with the tempo as played, master factor included: 120 BPM at factor 1.25 already
    // plays at 150, so asking for 150 gives 1.
    const double scale = newTempo / (factor * pi->pi_BPM);
    // Catches a zero factor or a zero pi_BPM, which would make the quotient infinite.
    if (!std::isfinite(scale)) return E_FAIL;
    if (std::fabs(scale - 1.0) < 1e-6) return 1;
    if (!AdaptObjectsToMasterTempo(pi, newTempo, except)) return E_FAIL;
    StoreProjectTempo(pi, newTempo);
    // The objects now carry the change themselves; a master factor left in place would be applied
    // on top of it.
    SetVIPTSPSResParams(pi, 1.0, 0.0, kMasterResetFlags);
    ScaleStartEndMarkersByTempo(pi, scale);
    ScaleViewRangeByTempo(pi, scale);
    return 0;
}
