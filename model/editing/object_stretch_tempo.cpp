// Tempo of objects: reading and setting it in BPM, fitting a tempo factor,
// adapting an object to the project tempo and changing its play speed.

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/events/program_events.h"
#include "core/messages/app_services.h"
#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/project_length.h"

namespace {

// Bounds the octave search in FitTempoFactor: each step doubles or halves the source tempo, so
// both loops end after at most 100 steps whatever the input.
constexpr int kFitSteps = 100;
// 1073741824 samples, about half the int32_t range, used both as the longest play length and as
// the last end position a speed change asks for.
constexpr int64_t kMaxPlayLength = int64_t{1} << 30;
// Flag words handed with a tempo factor set here (user factor, with the
// effect's own option bits).
constexpr uint32_t kTempoSetFlags = 533;
constexpr uint32_t kExactSpeedFlags = 517;
// "Factors"/"Flags6" bit: objects are not adapted to the project tempo.
constexpr int kNoTempoAdaptionOption = 0x8000;

// An object without sample info yields 0, so every material test fails and GetObjectBPM reports
// -1.
uint32_t MaterialFlags(const PlayListEntry* ple) {
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0u;
}

double UserFactor(const PlayListEntry* ple, ProjektInfo* pi) {
    return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
}

// Factor and pitch are stored by one call, so a tempo edit has to read the pitch first and hand it
// back.
double CurrentPitch(const PlayListEntry* ple) {
    double pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple, nullptr, &pitch);
    return pitch;
}

// Stores the user factor; the object's pitch shift stays as the user set it.
void SetUserFactor(PlayListEntry* ple, double factor, uint32_t flags, ProjektInfo* pi) {
    SetPlayListEntryTSPSResParams(ple, factor, CurrentPitch(ple), flags, pi);
}

// Where the rounding of the lengths would give another speed than asked
// for, the asked factor is stored exactly.
void KeepExactSpeed(PlayListEntry* ple, double factor) {
    // Written as a negation so that NaN is turned away too. Slow-downs are left out because
    // SetObjectPlaySpeed rounds their length to nearest, while the interval test below assumes
    // rounding down.
    if (ple == nullptr || !(factor > 1.0)) return;
    const double media = static_cast<double>(ple->ple_OrigEndSample) - ple->ple_OrigStartSample;
    const double length = static_cast<double>(ple->ple_EndSample) - ple->ple_StartSample;
    if (length <= 0.0) return;
    // A length n cut down from media / factor means media / (n + 1) < factor <= media / n. Media
    // 1000 at factor 3 gives n = 333, and 3 lies between 2.994 and 3.003, so 3 is stored. An exact
    // division such as factor 2 needs no store, and a length that the edit limits changed falls
    // outside the interval and keeps its own factor.
    if (media / (length + 1.0) < factor && factor < media / length) SetUserFactor(ple, factor, kExactSpeedFlags, nullptr);
}

}  // namespace

// Scales the current factor by target over source tempo and, when that leaves the range, folds it
// back by octaves. With 0.5 to 2.0, source 60, target 150 and current 1, the result 2.5 is too
// high; doubling the source to 120 gives 1.25. The out value is usable even when false is
// returned.
bool FitTempoFactor(double low, double high, double sourceTempo, double targetTempo, double current, double* out) {
    double result = 0.0;
    if (low < high && sourceTempo >= 2.0 && targetTempo >= 2.0) {
        const double m = targetTempo * current;
        result = m / sourceTempo;
        // Folding starts only if the current factor was still below the limit; otherwise the
        // fallback at the end decides.
        if (result > high && current < high) {
            for (int i = 0; i < kFitSteps && result > high; ++i) {
                sourceTempo *= 2.0;
                result = m / sourceTempo;
            }
        } else if (result < low && current > low) {
            for (int i = 0; i < kFitSteps && result < low; ++i) {
                sourceTempo *= 0.5;
                result = m / sourceTempo;
            }
        }
    }
    const bool fits = low <= result && result <= high;
    // Also reached for NaN, which fails both comparisons, and for refused tempos when low is
    // positive, because result is then still 0.
    if (!fits) result = (low <= current && current <= high) ? current : 1.0;
    if (out != nullptr) *out = result;
    return fits;
}

// Audio has no tempo of its own here: a media project at 120 BPM with user factor 1.25 reads as
// 150. The -1.0 for objects without a tempo is meant to be passed through IsValidBPM, as both
// callers below do.
double GetObjectBPM(const PlayListEntry* ple) {
    if (ple == nullptr) return -1.0;
    const uint32_t flags = MaterialFlags(ple);
    IObjectStretchServices& services = ObjectStretchServices();
    if ((flags & SI_FLAGS_AUDIO) != 0 && ple->ple_Projekt != nullptr)
        return services.GetProjektBaseTempo(ple->ple_Projekt) * UserFactor(ple, nullptr);
    if ((flags & SI_FLAG_SYNTH) != 0 && ple->ple_pGeneralSynthiData != nullptr) {
        double tempo = -1.0;
        return services.GetSynthBPM(ple, &tempo) ? tempo : -1.0;
    }
    if ((flags & SI_FLAG_MIDI) != 0) return ple->ple_BPM;
    return -1.0;
}

// S_OK means something was changed, S_FALSE that the tempo was already there or could not be
// moved, E_FAIL that the object has no valid tempo to start from.
HRESULT SetObjectBPM(PlayListEntry* ple, double tempo, ProjektInfo* pi, bool applyStretch) {
    if (ple == nullptr || !IsValidBPM(tempo)) return E_INVALIDARG;
    const double current = GetObjectBPM(ple);
    if (!IsValidBPM(current)) return E_FAIL;
    if (std::fabs(current - tempo) <= 1e-4) return S_FALSE;

    IObjectStretchServices& services = ObjectStretchServices();
    const uint32_t flags = MaterialFlags(ple);
    bool changed = false;
    if ((flags & SI_FLAGS_AUDIO) != 0) {
        const double factor = UserFactor(ple, pi);
        double fitted = factor;
        // The current tempo already contains the factor, so the factor cancels out: base 120 at
        // 1.25 reads 150, and a target of 180 gives 180 * 1.25 / 150 = 1.5, which is 180 / 120. If
        // no octave fits, a factor already in range comes back unchanged and nothing is stored.
        FitTempoFactor(0.5, 2.0, current, tempo, factor, &fitted);
        if (std::fabs(fitted - factor) >= 1e-6) {
            services.ResetChainEffectStates(ple);
            SetUserFactor(ple, fitted, kTempoSetFlags, pi);
            services.ChooseTSPSResAlgorithm(ple, pi);
            changed = true;
        }
    } else if ((flags & SI_FLAG_SYNTH) != 0) {
        changed = services.SetSynthBPM(ple, tempo);
    } else if ((flags & SI_FLAG_MIDI) != 0) {
        changed = services.SetMidiBPM(ple, tempo);
    }
    if (changed && applyStretch) ApplyObjectStretch(pi, ple, 0);
    return changed ? S_OK : S_FALSE;
}

// True only when SetObjectBPM really changed the object; its S_FALSE counts as not adapted.
bool AdaptObjectToProjektTempo(ProjektInfo* pi, PlayListEntry* ple, bool applyStretch) {
    if (pi == nullptr || ple == nullptr) return false;
    if ((AppServices().GetIniInt("Factors", "Flags6", 0) & kNoTempoAdaptionOption) != 0) return false;
    if (!IsValidBPM(pi->pi_BPM)) return false;
    const double current = GetObjectBPM(ple);
    if (!IsValidBPM(current) || std::fabs(current - pi->pi_BPM) <= 1e-6) return false;
    return SetObjectBPM(ple, pi->pi_BPM, pi, applyStretch) == S_OK;
}

// The speed is changed by moving the end: 48000 media samples at factor 2 ask for a length of
// 24000, and the stretch flag makes the end move refit the tempo. The partner's end moves by the
// same delta, not to a length computed from its own media.
void SetObjectPlaySpeed(PlayListEntry* ple, PlayListEntry* partner, double factor, ProjektInfo* pi) {
    if (ple == nullptr || pi == nullptr) return;
    if (!(factor >= 0.0) || !std::isfinite(factor)) return;  // negative or not a number
    if (GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi) == static_cast<float>(factor)) return;
    const int64_t media = static_cast<int64_t>(ple->ple_OrigEndSample) - ple->ple_OrigStartSample;
    if (media <= 0) return;  // no media span: there is no speed to change

    // The stretch follows the length while the ends move.
    PlayListEntry* const pair[2] = {ple, partner};
    // Remembers which bits were set here, so that an object already following the stretch keeps
    // its bit afterwards. If both pointers name one object, only the first entry is marked.
    bool marked[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (pair[i] != nullptr && (pair[i]->ple_Flags & PLE_FOLLOWS_STRETCH) == 0) {
            pair[i]->ple_Flags |= PLE_FOLLOWS_STRETCH;
            marked[i] = true;
        }
    }

    int64_t length = kMaxPlayLength;
    if (factor != 0.0) {
        const double quotient = static_cast<double>(media) / factor;
        // Compared as a double before the conversion, since a tiny factor gives a quotient no
        // integer type could hold. Such a factor, like 0, keeps the maximum length.
        if (quotient < static_cast<double>(kMaxPlayLength))
            length = RoundToInt64(quotient, factor > 1.0 ? kRoundDown : kRoundNearest);
    }
    const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(ple->ple_StartZeit) + length, kMaxPlayLength);
    int32_t delta = static_cast<int32_t>(std::clamp<int64_t>(wanted - ple->ple_EndZeit, INT_MIN, INT_MAX));
    // Both limits narrow the same delta before either end moves, so the two objects cannot drift
    // apart.
    ClampObjectEndDelta(ple, &delta);
    if (partner != nullptr) ClampObjectEndDelta(partner, &delta);
    ShiftObjectEnd(ple, delta, pi);
    if (partner != nullptr) ShiftObjectEnd(partner, delta, pi);
    // Has to follow the shifts, because it compares the factor with the new lengths.
    KeepExactSpeed(ple, factor);
    KeepExactSpeed(partner, factor);

    for (int i = 0; i < 2; ++i) {
        if (marked[i]) pair[i]->ple_Flags &= ~PLE_FOLLOWS_STRETCH;
    }
    ObjectStretchServices().UpdateProjectTransitions(pi, 0);
    for (PlayListEntry* o : pair) {
        if (o != nullptr) o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    UpdateProjektSizeAndRedraw(pi, true);
    BroadcastObjectEvent(pi, ple, 3);
}
