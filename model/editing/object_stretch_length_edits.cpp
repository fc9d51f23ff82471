/*
 * Moves one edge of an object while the other stays, and brings its samples, arrangement times and
 * transition offsets back into agreement. Both moves take the same path: the arrangement position
 * shifts first, then the sample edge, then a shared finishing step runs the correction, the source
 * range sync and the offset scaling. The old length is read before anything moves, because it is
 * gone once the sample edge has shifted. Sums go through 64 bits and are clamped to the int32_t
 * range.
 */
#include "model/editing/object_stretch_length_edits.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_times.h"
#include "model/objects/object_kinds.h"

namespace {

int32_t SaturateLength(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

int64_t SampleLength(const PlayListEntry* ple) {
    return static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
}

// After an edge move: the correction, the media project's range and, for a
// stretched object, offsets that keep their share of the length.
void FinishEdgeShift(PlayListEntry* ple, ProjektInfo* pi, int64_t oldLength) {
    // The correction comes first because it can still change the samples and arrangement times
    // that the steps below work from.
    CorrectStartAndEndSample(pi, ple);
    SyncSourceRange(ple->ple_Projekt, ple);
    // oldLength is 0 for an unstretched object, so its offsets stay; a stretched one growing from
    // 1000 to 1500 samples turns an offset of 200 into 300.
    if (oldLength > 0) ScaleObjectOffsets(ple, static_cast<double>(SampleLength(ple)) / oldLength);
    NoteTrackObjectReach(ple);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

void ShiftObjectStart(PlayListEntry* ple, int32_t delta, ProjektInfo* pi) {
    if (ple == nullptr || delta == 0) return;
    const bool stretched = IsObjectTimeStretched(ple);
    const int64_t oldLength = stretched ? SampleLength(ple) : 0;
    ple->ple_StartZeit = SaturateLength(static_cast<int64_t>(ple->ple_StartZeit) + delta);
    ShiftStartSampleEdge(ple, delta, pi, stretched);
    UpdateObjectAfterEdgeShift(ple, pi, kEdgeStart);
    FinishEdgeShift(ple, pi, oldLength);
}

void ShiftObjectEnd(PlayListEntry* ple, int32_t delta, ProjektInfo* pi) {
    if (ple == nullptr || delta == 0) return;
    const bool stretched = IsObjectTimeStretched(ple);
    const int64_t oldLength = stretched ? SampleLength(ple) : 0;
    ple->ple_EndZeit = SaturateLength(static_cast<int64_t>(ple->ple_EndZeit) + delta);
    ShiftEndSampleEdge(ple, delta, pi, stretched);
    UpdateObjectAfterEdgeShift(ple, pi, kEdgeEnd);
    FinishEdgeShift(ple, pi, oldLength);
}

void CorrectStartAndEndSample(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr || pi->pi_GridMode != kTimeFormatSmpte) return;
    const int32_t before = ple->ple_EndSample;
    if (!IsFreeLengthObject(ple) && (ple->ple_Flags & PLE_LOOP_ON) == 0 && !IsObjectTimeStretched(ple)) {
        const int32_t end = GetObjectPhysicalEnd(ple);
        if (ple->ple_EndSample > end) {
            TraceLine("%s(%ld) CorrectStartAndEndSample: %4ld samples beyond the end of physical object\n",
                      __FILE__, static_cast<long>(__LINE__), static_cast<long>(ple->ple_EndSample - int64_t{end}));
            ple->ple_EndSample = end;
        }
    }
    // A cut of a single sample passes without this second trace.
    if (std::llabs(static_cast<int64_t>(ple->ple_EndSample) - before) > 1)
        TraceLine("%s(%ld) CorrectStartAndEndSample: We have done more than just correct EndSample\n", __FILE__,
                  static_cast<long>(__LINE__));
    if (SFXIsActive(ple, kFxIdReverse)) {
        // With samples 100 to 1100 and the end at 5000, the start becomes 4000.
        ple->ple_StartZeit = SaturateLength(static_cast<int64_t>(ple->ple_EndZeit) + ple->ple_StartSample -
                                            ple->ple_EndSample);
    } else {
        ple->ple_EndZeit = SaturateLength(static_cast<int64_t>(ple->ple_StartZeit) - ple->ple_StartSample +
                                          ple->ple_EndSample);
        NoteTrackObjectReach(ple);
    }
}

int32_t ScaleObjectOffsets(PlayListEntry* ple, double factor) {
    if (ple == nullptr) return 0;
    // The comparison is false for a NaN factor and isfinite refuses infinity, so either leaves the
    // offsets as they are.
    if (std::fabs(factor - 1.0) > 1e-6 && std::isfinite(factor)) {
        if (ple->ple_StartOffset > 0) ple->ple_StartOffset = RoundToInt(ple->ple_StartOffset * factor, kRoundNearest);
        if (ple->ple_EndOffset > 0) ple->ple_EndOffset = RoundToInt(ple->ple_EndOffset * factor, kRoundNearest);
    }
    return ple->ple_EndOffset;
}
