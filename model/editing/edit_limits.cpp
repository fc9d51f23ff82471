/*
 * Cuts the delta of an object edit down to what the object's media, length and neighbours allow,
 * and snaps drags to the grid. The limits work in place: they compute in 64 bits, apply one bound
 * after another and saturate on the way back to 32 bits. An edge move first picks the media end
 * that belongs to the edge, limits it there, and hands the reduced delta on to the limits of the
 * arrangement position. For stretched objects the delta is turned into a new length, limited as a
 * length and turned back.
 */
#include "model/editing/edit_limits.h"

#include <algorithm>
#include <cmath>

#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_times.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/views/mouse_mode.h"

namespace {

// The object the user picked up last (ple_Flags).
constexpr uint32_t kHotObject = 0x400000;
// Audio material: its stretching stays between half and double.
constexpr uint32_t kStretchRatioMaterial = 0x802b;
// The largest end whose stretch is still computed safely.
constexpr double kStretchEndLimit = 2147483392.0;
// Stands in for the factor when the new length is not positive. A scaled end divided by it rounds
// to 0, so the overflow check passes such a length on unchanged.
constexpr double kNoFactor = 3.4028235e38;

// Keeps a result outside 32 bits at the nearest end instead of letting it wrap: the negation of
// INT_MIN, 2147483648, becomes 2147483647.
int32_t LimitsSaturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// A lower bound cuts only a negative delta, an upper bound only a positive
// one: an object already outside a bound is never pushed further, and a
// delta is never turned round.
int64_t AtLeast(int64_t d, int64_t low) { return d < 0 && d < low ? std::min<int64_t>(low, 0) : d; }
// With d = 10, a bound of 4 gives 4, and a bound of -3, already exceeded, gives 0. With d = -5 the
// bound has no say, as the object moves away from it.
int64_t AtMost(int64_t d, int64_t high) { return d > 0 && d > high ? std::max<int64_t>(high, 0) : d; }

bool IsReversed(const PlayListEntry* ple) { return SFXIsActive(ple, kFxIdReverse); }
bool IsLooped(const PlayListEntry* ple) { return (ple->ple_Flags & PLE_LOOP_ON) != 0; }
// An empty or inverted range counts as no loop range. The difference is taken in 64 bits so that
// it cannot overflow.
bool HasLoopRange(const PlayListEntry* ple) { return static_cast<int64_t>(ple->ple_LoopEnd) - ple->ple_LoopStart > 0; }

// The fade regions that count against the length: none for a stretched
// object, none at a joined start, none at an end with a transition.
int64_t CountedStartOffset(const PlayListEntry* ple) {
    // The conditional binds more loosely than the ||, so either condition alone gives 0.
    return IsObjectTimeStretched(ple) || (ple->ple_Flags & PLE_JOINED_PREV) != 0 ? 0 : ple->ple_StartOffset;
}
int64_t CountedEndOffset(const PlayListEntry* ple) {
    return IsObjectTimeStretched(ple) || (ple->ple_Flags & PLE_JOINED_NEXT) != 0 ? 0 : ple->ple_EndOffset;
}

double ScaledOrigLength(const PlayListEntry* ple) {
    return static_cast<double>(GetScaledOrigEnd(ple, kScaleByRateAdaption)) -
           GetScaledOrigStart(ple, kScaleByRateAdaption);
}

// The stretch limits of a new sample length n; the length finally allowed.
int64_t LimitStretchedLength(const PlayListEntry* ple, int64_t n) {
    const double scaled = ScaledOrigLength(ple);
    // The overflow check comes first and the ratio limit then works on its result, so for audio
    // the ratio has the last word.
    CheckDeltaStretchEndSample(scaled, &n, GetScaledOrigEnd(ple, kScaleByRateAdaption));
    if ((ObjectMaterial(ple) & kStretchRatioMaterial) != 0) LimitStretchRatio(scaled, &n);
    return n;
}

}  // namespace

// Limits the start sample alone; it is not compared with the end sample here, which is why
// ClampContentDragDelta makes that comparison itself.
void ClampStartSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched) {
    if (ple == nullptr || delta == nullptr) return;
    int64_t d = AtMost(*delta, static_cast<int64_t>(kLastObjectPosition) - ple->ple_StartSample);
    *delta = LimitsSaturate(d);
    // The delta is already written back at this point, because the returns from here on must leave
    // the upper limit in force and the stretch branch reads the delta again.
    if (IsFreeLengthObject(ple)) return;
    if (stretched) {
        ClampStretchStartDelta(ple, delta);
        return;
    }
    if (IsLooped(ple)) return;
    d = AtLeast(d, -static_cast<int64_t>(ple->ple_StartSample));
    // The tighter bound wins, since each step can only bring the delta nearer to 0. With the start
    // sample at 300 and the loop start at 100, a delta of -500 becomes -300 and then -200.
    if (HasLoopRange(ple)) d = AtLeast(d, static_cast<int64_t>(ple->ple_LoopStart) - ple->ple_StartSample);
    *delta = LimitsSaturate(d);
}

void ClampEndSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched) {
    if (ple == nullptr || delta == nullptr) return;
    int64_t d = AtMost(*delta, static_cast<int64_t>(kLastObjectPosition) - ple->ple_EndSample);
    *delta = LimitsSaturate(d);
    if (IsFreeLengthObject(ple)) return;
    if (stretched) {
        ClampStretchEndDelta(ple, delta);
        return;
    }
    if (IsLooped(ple)) return;
    // With the end sample at 900, the physical end at 1000 and a loop end at 950, a delta of 200
    // becomes 100 here and 50 in the next step.
    d = AtMost(d, static_cast<int64_t>(GetObjectPhysicalEnd(ple)) - ple->ple_EndSample);
    if (HasLoopRange(ple)) d = AtMost(d, static_cast<int64_t>(ple->ple_LoopEnd) - ple->ple_EndSample);
    *delta = LimitsSaturate(d);
}

// A reversed object plays its media end at its start edge, so the delta is negated, limited at the
// end sample and negated back. Pulling the edge by -50 with only 20 samples left after the end
// sample gives 50, then 20, and the edge moves by -20.
void ClampStartEdgeSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched) {
    if (ple == nullptr || delta == nullptr) return;
    if (!IsReversed(ple)) {
        ClampStartSampleDelta(ple, delta, stretched);
        return;
    }
    int32_t mirrored = LimitsSaturate(-static_cast<int64_t>(*delta));
    ClampEndSampleDelta(ple, &mirrored, stretched);
    *delta = LimitsSaturate(-static_cast<int64_t>(mirrored));
}

void ClampEndEdgeSampleDelta(const PlayListEntry* ple, int32_t* delta, bool stretched) {
    if (ple == nullptr || delta == nullptr) return;
    if (!IsReversed(ple)) {
        ClampEndSampleDelta(ple, delta, stretched);
        return;
    }
    // Negated in 64 bits, as INT_MIN has no positive counterpart in 32.
    int32_t mirrored = LimitsSaturate(-static_cast<int64_t>(*delta));
    ClampStartSampleDelta(ple, &mirrored, stretched);
    *delta = LimitsSaturate(-static_cast<int64_t>(mirrored));
}

void ClampStartPositionDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t start = ple->ple_StartZeit, end = ple->ple_EndZeit;
    int64_t d = AtMost(*delta, kLastObjectPosition - start);
    // One sample stays: an object of no length is drawn nowhere and no
    // click reaches it.
    d = AtMost(d, end - start - 1);
    d = AtLeast(d, -start);
    // For an object from 1000 to 2000 with regions of 200 and 300 the start can move by at most
    // 500. Where the regions already overlap the bound is negative and a move to the right becomes
    // 0.
    d = AtMost(d, end - CountedEndOffset(ple) - start - CountedStartOffset(ple));
    *delta = LimitsSaturate(d);
}

void ClampEndPositionDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t start = ple->ple_StartZeit, end = ple->ple_EndZeit;
    int64_t d = AtMost(*delta, kLastObjectPosition - end);
    d = AtLeast(d, start + 1 - end);  // one sample stays
    // The same object's end can move left by 500 at most: 1000 + 200 + 300 - 2000 = -500.
    d = AtLeast(d, start + CountedStartOffset(ple) + CountedEndOffset(ple) - end);
    *delta = LimitsSaturate(d);
}

void ClampStartEdgeDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    // Samples go first; the position limits after them can only bring the delta closer to 0.
    ClampStartEdgeSampleDelta(ple, delta, IsObjectTimeStretched(ple));
    ClampStartPositionDelta(ple, delta);
}

void ClampObjectEndDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    ClampEndEdgeSampleDelta(ple, delta, IsObjectTimeStretched(ple));
    ClampEndPositionDelta(ple, delta);
}

// The media moves against its sample window, so the delta is negated for the start edge. For a
// reversed object it is negated once more inside that call and so reaches the end sample with its
// own sign.
void ClampContentDragDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    int32_t mirrored = LimitsSaturate(-static_cast<int64_t>(*delta));
    ClampStartEdgeSampleDelta(ple, &mirrored, false);
    *delta = LimitsSaturate(-static_cast<int64_t>(mirrored));
    // A drag that would bring the start sample to the end sample or past it is dropped whole, not
    // shortened: with samples 100 to 600, a delta of -550 would put the start at 650 and becomes
    // 0.
    if (static_cast<int64_t>(ple->ple_StartSample) - *delta >= ple->ple_EndSample) *delta = 0;
    ClampEndPositionDelta(ple, delta);
}

void ClampObjectMove(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    // The neighbour lookups are called with a non-const pointer; nothing is written through it
    // here.
    auto* self = const_cast<PlayListEntry*>(ple);
    const int64_t start = ple->ple_StartZeit, end = ple->ple_EndZeit;
    int64_t d = AtLeast(*delta, -start);
    d = AtMost(d, kLastObjectPosition - end);
    // A neighbour it rolls with is not crossed.
    PlayListEntry* prev = PrevObjectSkipLinked(self);
    PlayListEntry* next = NextObjectSkipLinked(self);
    if (prev != nullptr && ((ple->ple_Flags4 & PLE4_ROLL_AT_START) != 0 || (prev->ple_Flags4 & PLE4_ROLL_AT_END) != 0)) {
        // With the neighbour ending at 500 and this object starting at 800, a delta of -400
        // becomes -300. If they overlap already, a move to the left becomes 0.
        d = AtLeast(d, static_cast<int64_t>(prev->ple_EndZeit) - start);
    } else if (next != nullptr &&
               ((ple->ple_Flags4 & PLE4_ROLL_AT_END) != 0 || (next->ple_Flags4 & PLE4_ROLL_AT_START) != 0)) {
        d = AtMost(d, static_cast<int64_t>(next->ple_StartZeit) - end);
    }
    *delta = LimitsSaturate(d);
}

void ClampTrackDelta(ProjektInfo* pi, const PlayListEntry* ple, int32_t trackIndex, int32_t* trackDelta) {
    if (pi == nullptr || ple == nullptr || trackDelta == nullptr) return;
    if (IsMouseModeActive(kMouseModeIntelligent, pi) && (ple->ple_Flags & kHotObject) == 0) return;
    // A project without tracks gives 0 here, not -1, because std::clamp needs an upper bound that
    // is not below the lower one.
    const int64_t last = std::max<int64_t>(0, static_cast<int64_t>(pi->pi_SampleInfoCount) - 1);
    // With 8 tracks, an object on track 6 and a delta of 5, the target 11 becomes 7 and the delta
    // 1.
    const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(trackIndex) + *trackDelta, 0, last);
    *trackDelta = LimitsSaturate(target - trackIndex);
}

void ClampStretchStartDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t length = static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
    // Moving the start to the right shortens the object, hence the minus. For audio with a length
    // and a scaled length of 1000, a delta of 700 asks for 300, gets 500, and comes back as 500.
    const int64_t n = LimitStretchedLength(ple, length - *delta);
    *delta = LimitsSaturate(length - n);
}

void ClampStretchEndDelta(const PlayListEntry* ple, int32_t* delta) {
    if (ple == nullptr || delta == nullptr) return;
    const int64_t length = static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
    // Here the delta lengthens: with the same audio, 1500 asks for 2500, gets 2000, and comes back
    // as 1000.
    const int64_t n = LimitStretchedLength(ple, length + *delta);
    *delta = LimitsSaturate(n - length);
}

bool CheckDeltaStretchEndSample(double scaledLength, int64_t* newLength, double scaledEnd) {
    if (newLength == nullptr) return false;
    auto endAt = [&](double n) {
        const double factor = n > 0.0 ? scaledLength / n : kNoFactor;
        return std::llround(scaledEnd / factor);
    };
    if (endAt(static_cast<double>(*newLength)) <= kLastObjectPosition) return false;
    // Solves the scaled end for the length: with a scaled length of 1000000 and an end of 2000000,
    // a length of 2000000000 would put the end at 4000000000, so it becomes 1073741696, half the
    // limit.
    const int64_t g = std::llround(scaledLength / (scaledEnd / kStretchEndLimit));
    if (endAt(static_cast<double>(g)) > kLastObjectPosition)
        TraceLine("%s(%ld) CheckDeltaStretchEndSample:  ERROR overflow prevention failed\n", __FILE__,
                  static_cast<long>(__LINE__));
    *newLength = g;
    return true;
}

bool LimitStretchRatio(double scaledLength, int64_t* newLength) {
    if (newLength == nullptr) return false;
    const int64_t n = *newLength;
    // Adding 1 rounds an odd length up, so the ratio stays within 2: 1001 gives 501, while 500
    // would stretch by 2.002.
    const int64_t half = static_cast<int64_t>((scaledLength + 1.0) / 2.0);
    // A length of 0 or less has no usable ratio and would divide by zero below, so it takes the
    // shortest length allowed.
    if (n <= 0) {
        *newLength = half;
    } else {
        const double ratio = scaledLength / static_cast<double>(n);
        if (ratio >= 2.0) {
            *newLength = half;
        } else if (ratio <= 0.5) {
            *newLength = static_cast<int64_t>(2.0 * scaledLength);
        }
    }
    return *newLength != n;
}

int32_t GetStartOffsetEnd(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    // A linked part takes precedence over the object's own offset, which is the working one
    // (ple_TempStartOffset) and not the ple_StartOffset that the position limits count.
    if (const PlayListEntry* part = PrevLinkedPart(ple)) return part->ple_EndZeit;
    return LimitsSaturate(static_cast<int64_t>(ple->ple_StartZeit) + ple->ple_TempStartOffset);
}

int32_t GetEndOffsetStart(PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    if (const PlayListEntry* part = NextLinkedPart(ple)) return part->ple_StartZeit;
    return LimitsSaturate(static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_TempEndOffset);
}

int32_t GetDragReferencePosition(PlayListEntry* ple, DragMode mode) {
    if (ple == nullptr) return 0;
    switch (mode) {
        case DragMode::TrimStart:
        case DragMode::RollStart:
            return ple->ple_StartZeit;
        case DragMode::TrimEnd:
        case DragMode::RollEnd:
            return ple->ple_EndZeit;
        case DragMode::EndOffset:
            return GetEndOffsetStart(ple);
        case DragMode::StartOffset:
            return GetStartOffsetEnd(ple);
        // This and the next mode answer with a position in the media, not in the arrangement.
        case DragMode::ContentDrag:
            return ple->ple_StartSample;
        case DragMode::SampleDrag:
            return ple->ple_EndSample;
        case DragMode::WholeObject:
            break;
    }
    return IsReversed(ple) ? ple->ple_EndZeit : ple->ple_StartZeit;
}

int32_t SnapDragDelta(ProjektInfo* pi, PlayListEntry* reference, int32_t delta, DragMode mode) {
    // Both pointers are checked before the project is asked for its selection.
    if (pi == nullptr || reference == nullptr) return delta;
    return SnapDragDeltaFor(pi, reference, delta, mode, HasSelectedVisualObject(pi));
}

int32_t SnapDragDeltaFor(ProjektInfo* pi, PlayListEntry* reference, int32_t delta, DragMode mode,
                         bool visualSelected) {
    if (pi == nullptr || reference == nullptr) return delta;
    const bool content = mode == DragMode::ContentDrag;
    const int64_t d = content ? -static_cast<int64_t>(delta) : delta;
    const int64_t r = GetDragReferencePosition(reference, mode);
    // Held in range before the cast, so a drag beyond the start snaps from 0.
    const auto target = static_cast<int32_t>(std::clamp<int64_t>(r + d, 0, INT_MAX));
    const uint32_t request = visualSelected ? 0u : kSnapRequestFrames;
    const int64_t snapped = ArrangerServices().SnapToGridInActiveView(pi, target, 0.5, static_cast<int>(request));
    // With a reference of 1000 and a grid of 100, a delta of 130 aims at 1130, snaps to 1100 and
    // returns 100; a content drag aims at 870, snaps to 900 and also returns 100. Snapping can
    // lengthen a delta too, 170 to 200, so a limit applied before it need not hold afterwards.
    return LimitsSaturate(content ? r - snapped : snapped - r);
}
