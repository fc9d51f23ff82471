// Keeping an object's stretched and unstretched positions consistent:
// recomputing unstretched values, the consistency report, and deriving the
// stretched values from the unstretched ones.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_split_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/objects/object_kinds.h"

namespace {

bool IsNear(double f, double value) { return std::fabs(f - value) <= 1e-6; }

int32_t SaturateRepair(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The stretched length of the object (its media span in the arrangement).
int64_t StretchedLength(const PlayListEntry* ple) {
    return static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
}

// At factor 1 both sets are equal, so a plain copy is enough and an INT_MAX loop end carries over
// without special handling.
void CopyOriginalsToStretched(PlayListEntry* ple) {
    ple->ple_StartSample = ple->ple_OrigStartSample;
    ple->ple_EndSample = ple->ple_OrigEndSample;
    ple->ple_LoopStart = ple->ple_OrigLoopStart;
    ple->ple_LoopEnd = ple->ple_OrigLoopEnd;
}

// After the end snapped onto a frame: the samples follow the new span, kept
// inside the media; with PLE3_END_AT_MEDIA_END the end sample stays on the
// media's end and the start sample follows. (The correction every edit ends
// in goes the other way, the end following the samples, which would undo
// the snap.)
void FitSamplesToSpan(ProjektInfo* pi, PlayListEntry* ple) {
    // INT_MAX stands for unlimited media and must not be scaled, or it would turn into a real
    // limit. A real media length is brought into stretched time, the scale that ple_StartSample
    // and ple_EndSample use.
    int64_t media = IsFreeLengthObject(ple) ? INT_MAX : GetStretchMediaLength(ple);
    if (media != INT_MAX)
        media = ScaleByStretchFactor(static_cast<int32_t>(media),
                                     GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi));
    const int64_t span = std::max<int64_t>(0, static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit);
    int64_t start = std::max<int64_t>(0, ple->ple_StartSample);
    int64_t end = 0;
    // Media of 48000 and a span of 47999 give samples 1 to 48000; a span of 48001 cannot fit, so
    // the start stops at 0 and the span shrinks to 48000.
    if ((ple->ple_Flags3 & PLE3_END_AT_MEDIA_END) != 0 && media != INT_MAX) {
        end = media;
        start = std::max<int64_t>(0, end - span);
    } else {
        end = start + span;
        // A looping object may run past its media; the others are cut at its end, and a start
        // beyond that collapses to an empty range there.
        if ((ple->ple_Flags & PLE_LOOP_ON) == 0 && end > media) {
            end = media;
            start = std::min(start, end);
        }
    }
    ple->ple_StartSample = SaturateRepair(start);
    ple->ple_EndSample = SaturateRepair(end);
    // Written again from the final samples, since the cuts above can leave less than the span the
    // object came with.
    ple->ple_EndZeit = SaturateRepair(static_cast<int64_t>(ple->ple_StartZeit) + (end - start));
    NoteTrackObjectReach(ple);
    // Moving the samples can break the pairing with the unstretched set. Only a broken value is
    // recomputed, start before end, since the end's bounds rely on a consistent start.
    const double f = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
    if (!IsUnstretchedConsistent(ple->ple_OrigStartSample, ple->ple_StartSample, f))
        RecomputeOrigStartSample(ple, f, pi);
    if (!IsUnstretchedConsistent(ple->ple_OrigEndSample, ple->ple_EndSample, f)) RecomputeOrigEndSample(ple, f, pi);
}

void SetEndFromSamples(PlayListEntry* ple) {
    ple->ple_EndZeit = SaturateRepair(static_cast<int64_t>(ple->ple_StartZeit) + StretchedLength(ple));
    NoteTrackObjectReach(ple);
}

// One line of the consistency report for an inconsistent pair.
void TracePair(const char* name, int32_t unstretched, int32_t stretched, double factor) {
    if (!IsNear(factor, 1.0) && !IsNear(factor, 0.0)) {
        TraceLine("\tOriginal%s = %ld should equal TimeFactor * %s = %g\n", name, static_cast<long>(unstretched),
                  name, factor * stretched);
    } else {
        TraceLine("\tOriginal%s = %ld should equal TimeFactor * %s = %ld\n", name, static_cast<long>(unstretched),
                  name, static_cast<long>(stretched));
    }
}

}  // namespace

void RecomputeOrigLoopStart(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    if (ple == nullptr) return;
    ple->ple_OrigLoopStart =
        GetUnstretchedPosition(ple->ple_LoopStart, factor, 0, GetStretchMediaLength(ple), ple, pi, 0);
}

// Works like the loop start, between 0 and the media length, but the end flag prefers the earliest
// frame boundary. It does not test for INT_MAX; RepairObjectOriginalPositions settles that case
// before calling.
void RecomputeOrigLoopEnd(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    if (ple == nullptr) return;
    ple->ple_OrigLoopEnd = GetUnstretchedPosition(ple->ple_LoopEnd, factor, 0, GetStretchMediaLength(ple), ple, pi, 1);
}

// Looks for the unstretched start inside the bounds that GetUnstretchedBounds finds for the
// object. With a positive stretched length the upper bound drops by one, so bounds of 0 and 1000
// allow at most 999.
int32_t RecomputeOrigStartSample(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    if (ple == nullptr) return 0;
    int32_t lower = 0;
    int32_t upper = 0;
    GetUnstretchedBounds(ple, factor, &lower, &upper);
    // A start leaves room for at least one sample before the end.
    if (StretchedLength(ple) > 0 && upper > INT_MIN) --upper;
    ple->ple_OrigStartSample = GetUnstretchedPosition(ple->ple_StartSample, factor, lower, upper, ple, pi, 0);
    return ple->ple_OrigStartSample;
}

int32_t RecomputeOrigEndSample(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    if (ple == nullptr) return 0;
    int32_t lower = 0;
    int32_t upper = 0;
    GetUnstretchedBounds(ple, factor, &lower, &upper);
    // The mirror of the start's rule: for a non-empty object a lower bound of 200 becomes 201. The
    // test against INT_MAX avoids an overflow.
    if (StretchedLength(ple) > 0 && lower < INT_MAX) ++lower;
    ple->ple_OrigEndSample = GetUnstretchedPosition(ple->ple_EndSample, factor, lower, upper, ple, pi, 1);
    return ple->ple_OrigEndSample;
}

// Takes the stretched values as given and changes only the unstretched ones. The loop comes first
// because it can supply the bounds for start and end.
bool RepairObjectOriginalPositions(ProjektInfo* pi, PlayListEntry* ple, double factor) {
    if (pi == nullptr || ple == nullptr) return false;
    if (!IsUnstretchedConsistent(ple->ple_OrigLoopStart, ple->ple_LoopStart, factor))
        RecomputeOrigLoopStart(ple, factor, pi);
    // The marker is copied, because the recompute works within the media length and could make a
    // real position of it.
    if (ple->ple_LoopEnd == INT_MAX) {
        ple->ple_OrigLoopEnd = INT_MAX;
    } else if (!IsUnstretchedConsistent(ple->ple_OrigLoopEnd, ple->ple_LoopEnd, factor)) {
        RecomputeOrigLoopEnd(ple, factor, pi);
    }
    // The start first: the end's bounds use the start once it is consistent.
    if (!IsUnstretchedConsistent(ple->ple_OrigStartSample, ple->ple_StartSample, factor))
        RecomputeOrigStartSample(ple, factor, pi);
    if (!IsUnstretchedConsistent(ple->ple_OrigEndSample, ple->ple_EndSample, factor))
        RecomputeOrigEndSample(ple, factor, pi);
    return true;
}

// The static instance has no state and lives until the program ends, so the reference can be kept.
// Inside the override the leading :: picks the free function; without it the method would call
// itself.
IObjectSplitServices& StretchObjectSplitRepair() {
    struct Repair : IObjectSplitServices {
        bool RepairObjectOriginalPositions(ProjektInfo* pi, PlayListEntry* ple, double factor) override {
            return ::RepairObjectOriginalPositions(pi, ple, factor);
        }
    };
    static Repair repair;
    return repair;
}

bool CheckObjectStretchConsistency(const PlayListEntry* ple, double factor, const char* file, long line,
                                   const char* caller) {
    if (ple == nullptr) return false;
    const bool loopStart = IsUnstretchedConsistent(ple->ple_OrigLoopStart, ple->ple_LoopStart, factor);
    const bool loopEnd = IsUnstretchedConsistent(ple->ple_OrigLoopEnd, ple->ple_LoopEnd, factor);
    const bool start = IsUnstretchedConsistent(ple->ple_OrigStartSample, ple->ple_StartSample, factor);
    const bool end = IsUnstretchedConsistent(ple->ple_OrigEndSample, ple->ple_EndSample, factor);
    if (loopStart && loopEnd && start && end) return true;

    TraceLine("%s(%ld) %s - ERROR original variables not consistent with stretched variables for PLE %s:\n",
              file != nullptr ? file : "", line, caller != nullptr ? caller : "", ple->ple_Name);
    if (!loopStart) TracePair("LoopStart", ple->ple_OrigLoopStart, ple->ple_LoopStart, factor);
    if (!loopEnd) TracePair("LoopEnd", ple->ple_OrigLoopEnd, ple->ple_LoopEnd, factor);
    if (!start) TracePair("StartSample", ple->ple_OrigStartSample, ple->ple_StartSample, factor);
    if (!end) TracePair("EndSample", ple->ple_OrigEndSample, ple->ple_EndSample, factor);
    if (start && end) return false;  // only the loop was off

    // Two questions pick the verdict: do the arranged and stretched lengths agree, and does the
    // unstretched length fit the arranged one. At factor 2, lengths of 1000, 1000 and 2000 mean
    // only the positions are shifted; 1000, 990 and 2000 blame the stretched samples.
    const int32_t arranged = SaturateRepair(static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit);
    const int32_t stretched = SaturateRepair(StretchedLength(ple));
    const int32_t unstretched = SaturateRepair(static_cast<int64_t>(ple->ple_OrigEndSample) - ple->ple_OrigStartSample);
    const bool lengthFits = IsUnstretchedConsistent(unstretched, arranged, factor);
    const char* verdict = arranged == stretched
                              ? (lengthFits ? " -> originals offset from stretched variables\n"
                                            : " -> originals not set correctly\n")
                              : (lengthFits ? " -> stretched variables not set correctly\n"
                                            : " -> totally inconsistent\n");
    if (!IsNear(factor, 1.0) && !IsNear(factor, 0.0)) {
        TraceLine("\t\tEndZeit - StartZeit = %ld, EndSample - StartSample = %ld, (OriginalEndSample - "
                  "OriginalStartSample) / TimeFactor = %g%s",
                  static_cast<long>(arranged), static_cast<long>(stretched), unstretched / factor, verdict);
    } else {
        TraceLine("\t\tEndZeit - StartZeit = %ld, EndSample - StartSample = %ld, (OriginalEndSample - "
                  "OriginalStartSample) / TimeFactor = %ld%s",
                  static_cast<long>(arranged), static_cast<long>(stretched), static_cast<long>(unstretched), verdict);
    }
    return false;
}

// Works in two steps: positions are derived from the unstretched set, then at factor 1 the end may
// be snapped to a frame. A project with a grid mode other than 3 stops after the first. At factor
// 2, unstretched 48000 to 144000 becomes 24000 to 72000, and an object at 10000 ends at 58000.
int ApplyStretchFactorToObject(ProjektInfo* pi, PlayListEntry* ple, double factor, int frameGrid) {
    if (ple == nullptr || !(factor > 0.0) || !std::isfinite(factor)) return 0;
    const int64_t oldLength = StretchedLength(ple);
    const bool unit = IsNear(factor, 1.0);
    const bool gridOnly = frameGrid != 0 && (pi == nullptr || pi->pi_GridMode == 3);
    bool finished = false;

    if (!gridOnly) {
        if (unit) {
            CopyOriginalsToStretched(ple);
        } else {
            // Each position is rounded by itself, so the length can differ from the scaled length:
            // at factor 3, 1 to 5 becomes 0 to 2, although 4 / 3 rounds to 1.
            ple->ple_StartSample = ScaleByStretchFactor(ple->ple_OrigStartSample, factor);
            ple->ple_EndSample = ScaleByStretchFactor(ple->ple_OrigEndSample, factor);
            ple->ple_LoopStart = ScaleByStretchFactor(ple->ple_OrigLoopStart, factor);
            // No loop end stays no loop end in both sets.
            ple->ple_LoopEnd =
                ple->ple_OrigLoopEnd == INT_MAX ? INT_MAX : ScaleByStretchFactor(ple->ple_OrigLoopEnd, factor);
        }
        SetEndFromSamples(ple);
        finished = pi != nullptr && pi->pi_GridMode != 3;
    }

    if (!finished && unit) {
        CopyOriginalsToStretched(ple);
        SetEndFromSamples(ple);
        // The flag serves the fit below, which then holds the end sample at the media end and
        // moves the start; it is cleared afterwards even if it was set before the call.
        if ((ple->ple_Flags & PLE_LOOP_ON) == 0 && ple->ple_EndSample == GetStretchMediaLength(ple))
            ple->ple_Flags3 |= PLE3_END_AT_MEDIA_END;
        // Only a rounding slip of one sample is pulled onto the frame boundary.
        const int32_t snapped = SnapToFrame(pi, ple->ple_EndZeit, 0.5);
        // At 48000 Hz and 25 frames an end at 48001 moves to 48000, while one at 48010 stays.
        if (std::llabs(static_cast<int64_t>(snapped) - ple->ple_EndZeit) == 1) ple->ple_EndZeit = snapped;
        // The fit must precede the correction: it makes the samples match the snapped span, so
        // deriving the times from them again keeps the snap.
        FitSamplesToSpan(pi, ple);
        CorrectStartAndEndSample(pi, ple);
        ple->ple_Flags3 &= ~PLE3_END_AT_MEDIA_END;
    }

    // An old length of 0 or less gives no usable ratio, so the offsets stay.
    if (oldLength > 0) ScaleObjectOffsets(ple, static_cast<double>(StretchedLength(ple)) / oldLength);
    return 1;
}

void ApplyObjectStretch(ProjektInfo* pi, PlayListEntry* ple, int frameGrid) {
    if (ple == nullptr) return;
    ApplyStretchFactorToObject(pi, ple, GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi), frameGrid);
}
