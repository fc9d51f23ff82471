// Stretch arithmetic and the derivation of unstretched positions.

#include "model/editing/object_stretch.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_services.h"

namespace {

// NaN fails this comparison as well as the next test, so it counts as neither unit nor usable.
bool IsUnitFactor(double f) { return std::fabs(f - 1.0) <= 1e-6; }
bool IsUsableFactor(double f) { return f > 0.0 && std::isfinite(f); }

// Callers compute in 64 bits and clamp here, so an extreme difference ends at the int32_t limits
// instead of wrapping.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Finds the unstretched values that ScaleByStretchFactor rounds to the given stretched one. For 10
// at factor 2 the first estimate is 19 to 21; the loops then drop an end that does not scale back
// to 10. They stop when the ends meet, so the range never becomes empty. Zero, a unit factor or an
// unusable factor gives just the value itself.
void GetUnstretchedRange(int32_t stretched, double factor, int32_t* low, int32_t* high) {
    int32_t lo = stretched;
    int32_t hi = stretched;
    if (stretched != 0 && !IsUnitFactor(factor) && IsUsableFactor(factor)) {
        // The nearest roundings of the exact bounds miss the range by at most
        // one sample at each end, and only ever outwards.
        lo = RoundToInt((static_cast<double>(stretched) - 0.5) * factor, kRoundNearest);
        hi = RoundToInt((static_cast<double>(stretched) + 0.5) * factor, kRoundNearest);
        while (ScaleByStretchFactor(lo, factor) != stretched && lo < hi) ++lo;
        while (ScaleByStretchFactor(hi, factor) != stretched && lo < hi) --hi;
    }
    if (low != nullptr) *low = lo;
    if (high != nullptr) *high = hi;
}

bool IsUnstretchedConsistent(int32_t unstretched, int32_t stretched, double factor) {
    // INT_MAX stands for an open end and is not scaled; it matches only itself.
    if (stretched == INT_MAX) return unstretched == INT_MAX;
    int32_t lo = 0;
    int32_t hi = 0;
    GetUnstretchedRange(stretched, factor, &lo, &hi);
    return unstretched >= lo && unstretched <= hi;
}

int32_t UnstretchValue(int32_t stretched, double factor, int32_t lower, int32_t upper, double frameRate,
                       int32_t sampleRate, int endFlag) {
    if (IsUnitFactor(factor) || stretched <= 0 || !IsUsableFactor(factor)) return stretched;
    // With a factor up to one, neighbouring stretched values lie no further apart than one
    // unstretched sample, so a plain rounding is enough. The bounds are not applied on this path.
    if (factor <= 1.0) return RoundToInt(stretched * factor, kRoundNearest);
    int32_t lo = 0;
    int32_t hi = 0;
    GetUnstretchedRange(stretched, factor, &lo, &hi);
    // When the candidates lie wholly outside the bounds, the nearer bound is the answer:
    // candidates 38 to 41 with an upper bound of 30 give 30.
    if (lo > upper) return upper;
    if (hi < lower) return lower;
    lo = std::max(lo, lower);
    hi = std::min(hi, upper);
    if (lo == hi) return lo;
    if (frameRate > 0.0) {
        // An end goes to the earliest frame boundary of the candidates, a start to the latest.
        const int32_t first = SnapToFrameAtRateRounded(lo, sampleRate, frameRate, kRoundUp);
        const int32_t last = SnapToFrameAtRateRounded(hi, sampleRate, frameRate, kRoundDown);
        // If first lies behind last, no frame boundary falls among the candidates and the midpoint
        // is used. At 48000 Hz and 25 frames a second, boundaries are 1920 samples apart, so a
        // narrow range often has none.
        if (first <= last) {
            const int32_t r = endFlag != 0 ? first : last;
            if (r != -1) return r;
        }
    }
    // The midpoint rounds down: 38 to 41 gives 38 + 3 / 2 = 39. The subtraction is done in 64 bits
    // because the bounds may be far apart.
    return Saturate(lo + (static_cast<int64_t>(hi) - lo) / 2);
}

int32_t GetUnstretchedPosition(int32_t stretched, double factor, int32_t lower, int32_t upper, PlayListEntry* ple,
                               ProjektInfo* pi, int endFlag) {
    if (ple == nullptr) return -1;
    const SampleInfo* si = ple->ple_SampleInfo;
    if (si != nullptr && (si->si_Flags & SI_FLAG_VIDEO) != 0 && ple->ple_Projekt != nullptr && pi != nullptr) {
        double frameRate = 0.0;
        if (ObjectStretchServices().GetMediaFrameRate(ple, ple->ple_Projekt, &frameRate)) {
            const int32_t r = UnstretchValue(stretched, factor, lower, upper, frameRate, pi->pi_Periods, endFlag);
            if (r != -1) return r;
        }
    }
    // The negative frame rate switches frame snapping off, which leaves the sample rate and end
    // flag passed here without effect.
    return UnstretchValue(stretched, factor, lower, upper, -1.0, -1, 1);
}

// INT_MAX means no known limit. The channel count is raised to at least one so the division cannot
// be by zero: size 12 with 2 channels gives 6.
int32_t GetStretchMediaLength(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_SampleInfo == nullptr) return INT_MAX;
    const SampleInfo* si = ple->ple_SampleInfo;
    const int64_t frameSize = std::max(1, si->si_Channels);
    return Saturate(si->si_Size / frameSize);
}

// Later sources override earlier ones: the media length, then the loop, then the stored original
// positions. A looping object has no upper limit from its media.
void GetUnstretchedBounds(const PlayListEntry* ple, double factor, int32_t* lower, int32_t* upper) {
    int32_t lo = 0;
    int32_t hi = GetStretchMediaLength(ple);
    if (ple != nullptr) {
        if ((ple->ple_Flags & PLE_LOOP_ON) != 0) {
            hi = INT_MAX;
        } else if (static_cast<int64_t>(ple->ple_OrigLoopEnd) - ple->ple_OrigLoopStart > 0) {
            lo = ple->ple_OrigLoopStart;
            hi = ple->ple_OrigLoopEnd;
        }
        // Each stored position counts only while it still scales to the current one. At factor 2,
        // a stored start of 20 fits a start sample of 10 and pins the lower bound to 20; start and
        // end are tested separately.
        if (IsUnstretchedConsistent(ple->ple_OrigStartSample, ple->ple_StartSample, factor))
            lo = ple->ple_OrigStartSample;
        if (IsUnstretchedConsistent(ple->ple_OrigEndSample, ple->ple_EndSample, factor))
            hi = ple->ple_OrigEndSample;
    }
    if (lower != nullptr) *lower = lo;
    if (upper != nullptr) *upper = hi;
}

// Rate adaption wins when both bits are set; with neither, the value comes back unscaled.
int32_t ScaleUnstretchedByMode(const PlayListEntry* ple, int32_t value, uint32_t mode) {
    if ((mode & kScaleByRateAdaption) != 0)
        return ScaleByStretchFactor(value, GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, nullptr));
    if ((mode & kScaleByUserTempo) != 0)
        return ScaleByStretchFactor(value, GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr));
    return value;
}

int32_t GetScaledOrigStart(const PlayListEntry* ple, uint32_t mode) {
    return ple == nullptr ? 0 : ScaleUnstretchedByMode(ple, ple->ple_OrigStartSample, mode);
}

int32_t GetScaledOrigEnd(const PlayListEntry* ple, uint32_t mode) {
    return ple == nullptr ? 0 : ScaleUnstretchedByMode(ple, ple->ple_OrigEndSample, mode);
}

// Both ends are scaled and rounded first and then subtracted, so the length agrees with the two
// scaled positions.
int32_t GetScaledOrigLength(const PlayListEntry* ple, uint32_t mode) {
    return Saturate(static_cast<int64_t>(GetScaledOrigEnd(ple, mode)) - GetScaledOrigStart(ple, mode));
}
