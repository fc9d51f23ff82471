/*
 * Moves objects and their sample windows while keeping arrangement positions, media samples and
 * the samples before the tempo factor consistent. An edge move runs from ShiftObjectEdges through
 * the shifts that respect reversal into UpdateObjectAfterEdgeShift, which either refits the tempo
 * or derives the original samples again, and then ends in the correction and the source range.
 * Whether an object counts as stretched, read from the mouse mode or its own flag, picks between
 * those two ways. The loop functions only read the object and share one loop length and one first
 * pass end, so passes and positions agree.
 */
#include "model/editing/object_times.h"

#include <algorithm>
#include <cmath>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_stretch.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/views/mouse_mode.h"

namespace {

constexpr uint32_t kMaterialEndless = 0x8;  // MIDI: no media end
// The tempo that stretching sets: the user's factor, tempo only.
constexpr uint32_t kStretchTempoFlags = TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x5;

// Callers add in 64 bits and come here last, so INT_MAX + 10 becomes INT_MAX instead of wrapping
// to a negative position.
int32_t TimesSaturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
bool TimesIsUnit(double f) { return std::fabs(f - 1.0) <= 1e-6; }
// Used to convert between shown and original samples, whereas GetObjectPhysicalEnd takes the
// user's factor alone.
double TimesTotalFactor(const PlayListEntry* ple, ProjektInfo* pi) {
    return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
}

// The next node is read after f has run, so f must not unlink or delete the object it is given.
// The project must not be null.
template <class F>
void ForEachObject(ProjektInfo* pi, F&& f) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) f(o);
}

// Stretched by the user: the whole media span fits into the new length.
void FitStretchToLength(PlayListEntry* ple, ProjektInfo* pi) {
    // The new factor is the rate-adapted media span over the new window length: 96000 samples in a
    // window of 48000 give 2.0.
    const double scaled = static_cast<double>(GetScaledOrigEnd(ple, kScaleByRateAdaption)) -
                          GetScaledOrigStart(ple, kScaleByRateAdaption);
    const int64_t n = static_cast<int64_t>(ple->ple_EndSample) - ple->ple_StartSample;
    // An empty or reversed window keeps the old tempo, which also avoids dividing by zero.
    if (n <= 0) return;
    // Tempo only: the pitch the object has stays.
    double pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple, nullptr, &pitch);
    SetPlayListEntryTSPSResParams(ple, scaled / static_cast<double>(n), pitch, kStretchTempoFlags, pi);
    ApplyObjectStretch(pi, ple, 0);
}

}  // namespace

bool IsObjectTimeStretched(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    // The flag lets SetObjectPlaySpeed have its end moves treated as stretching without the mouse
    // mode being on.
    const bool stretching = (GetMouseMode() & kMouseModeStretching) != 0 || (ple->ple_Flags & PLE_FOLLOWS_STRETCH) != 0;
    return stretching && (ObjectMaterial(ple) & kTimeStretchMaterial) != 0;
}

int32_t GetObjectPhysicalEnd(const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    if ((ObjectMaterial(ple) & kMaterialEndless) != 0) return kEndlessMediaEnd;
    const int32_t media = GetObjectMediaLength(ple);
    const double f = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    return ScaleByStretchFactor(media, f);
}

int32_t GetObjectPhysicalEndPosition(const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    // With a physical end of 48000, a start at 100000 and a start sample of 8000, the media runs
    // out at position 140000.
    return TimesSaturate(static_cast<int64_t>(GetObjectPhysicalEnd(ple)) + ple->ple_StartZeit - ple->ple_StartSample);
}

bool IsPhysicalEndOnFrame(const ProjektInfo* pi, const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    const int32_t end = GetObjectPhysicalEnd(ple);
    return SnapToFrame(pi, end, 0.5) == end;
}

void MarkObjectEndState(PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr) return;
    if ((ple->ple_Flags & PLE_LOOP_ON) == 0 && !IsObjectTimeStretched(ple)) {
        // The end is rounded up to its frame first. With frames of 1920 samples, an end at 3000
        // becomes 3840 and so reaches a media end at 3500.
        if (SnapToFrame(pi, ple->ple_EndZeit, 1.0) >= GetObjectPhysicalEndPosition(ple)) {
            ple->ple_Flags3 |= PLE3_END_AT_MEDIA_END;
            // Needs the mark just set on this object, because the call returns at once without it.
            MarkSameSpanObjects(pi, ple, PLE3_END_AT_MEDIA_END);
        }
    }
    if (IsPhysicalEndOnFrame(pi, ple)) ple->ple_Flags3 |= PLE3_END_ON_FRAME;
}

void MarkSameSpanObjects(ProjektInfo* pi, const PlayListEntry* ple, uint32_t bits) {
    if (pi == nullptr || ple == nullptr || (ple->ple_Flags3 & PLE3_END_AT_MEDIA_END) == 0) return;
    ForEachObject(pi, [&](PlayListEntry* o) {
        // Start and end must both match exactly; an object one sample longer is not marked.
        if (IsSelectedObject(o) && o->ple_StartZeit == ple->ple_StartZeit && o->ple_EndZeit == ple->ple_EndZeit)
            o->ple_Flags3 |= bits;
    });
}

int32_t ClearObjectEndMarks(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    ForEachObject(pi, [](PlayListEntry* o) {
        o->ple_Flags3 &= ~PLE3_END_AT_MEDIA_END;
        o->ple_Flags4 &= ~(PLE4_ROLL_AT_START | PLE4_ROLL_AT_END);
    });
    return pi->pi_SampleInfoCount;
}

// keepOriginal is set for a stretched object: its media span has to stay fixed, because the tempo
// is about to be fitted to it.
void ShiftStartSample(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal) {
    if (ple == nullptr) return;
    ple->ple_StartSample = TimesSaturate(static_cast<int64_t>(ple->ple_StartSample) + delta);
    if (!keepOriginal) RecomputeOrigStartSample(ple, TimesTotalFactor(ple, pi), pi);
}

void ShiftEndSample(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal) {
    if (ple == nullptr) return;
    ple->ple_EndSample = TimesSaturate(static_cast<int64_t>(ple->ple_EndSample) + delta);
    if (!keepOriginal) RecomputeOrigEndSample(ple, TimesTotalFactor(ple, pi), pi);
}

void ShiftStartSampleEdge(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal) {
    if (ple == nullptr) return;
    if (SFXIsActive(ple, kFxIdReverse)) {
        // Negated in 64 bits, since -INT_MIN does not fit into int32_t.
        ShiftEndSample(ple, TimesSaturate(-static_cast<int64_t>(delta)), pi, keepOriginal);
    } else {
        ShiftStartSample(ple, delta, pi, keepOriginal);
    }
}

void ShiftEndSampleEdge(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool keepOriginal) {
    if (ple == nullptr) return;
    if (SFXIsActive(ple, kFxIdReverse)) {
        ShiftStartSample(ple, TimesSaturate(-static_cast<int64_t>(delta)), pi, keepOriginal);
    } else {
        ShiftEndSample(ple, delta, pi, keepOriginal);
    }
}

// The cases are tried in order, and the stretched and free-length ones return early because they
// settle tempo and originals themselves. Only the loop case goes on to the common derivation at
// the end.
void UpdateObjectAfterEdgeShift(PlayListEntry* ple, ProjektInfo* pi, int which) {
    if (ple == nullptr) return;
    if (IsObjectTimeStretched(ple)) {
        FitStretchToLength(ple, pi);
        return;
    }
    if (IsFreeLengthObject(ple) && ple->ple_StartSample < 0) {
        ple->ple_StartSample = 0;
        // The window takes the length of the object in the arrangement: positions 1000 to 5000
        // give samples 0 to 4000. The originals can be plain copies because the factor is set to 1
        // below.
        ple->ple_EndSample = TimesSaturate(static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit);
        ple->ple_OrigStartSample = ple->ple_StartSample;
        ple->ple_OrigEndSample = ple->ple_EndSample;
        double pitch = 0.0;
        GetPlayListEntryTSPSResParams(ple, nullptr, &pitch);
        SetPlayListEntryTSPSResParams(ple, 1.0, pitch, kStretchTempoFlags, pi);
        return;
    }
    const int64_t loop = static_cast<int64_t>(ple->ple_LoopEnd) - ple->ple_LoopStart;
    if ((ple->ple_Flags & PLE_LOOP_ON) != 0 && loop > 0 && ple->ple_StartSample < ple->ple_LoopStart) {
        // Whole loops at once: a start dragged far back costs one step.
        const int64_t origLoop = static_cast<int64_t>(ple->ple_OrigLoopEnd) - ple->ple_OrigLoopStart;
        // Rounded up so that the start lands inside the loop. For a loop from 500 to 1500 and a
        // start at -1700, (2200 + 999) / 1000 gives 3 passes and a new start of 1300.
        const int64_t n = (static_cast<int64_t>(ple->ple_LoopStart) - ple->ple_StartSample + loop - 1) / loop;
        ple->ple_StartSample = TimesSaturate(ple->ple_StartSample + n * loop);
        ple->ple_EndSample = TimesSaturate(ple->ple_EndSample + n * loop);
        // The originals move by the loop length before the tempo factor; at factor 2, a shown loop
        // of 1000 stands for 2000 original samples.
        ple->ple_OrigStartSample = TimesSaturate(ple->ple_OrigStartSample + n * origLoop);
        ple->ple_OrigEndSample = TimesSaturate(ple->ple_OrigEndSample + n * origLoop);
    }
    const double f = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
    // At factor 1 both ends are copied, whatever which says, so no rounding comes in.
    if (TimesIsUnit(f)) {
        ple->ple_OrigStartSample = ple->ple_StartSample;
        ple->ple_OrigEndSample = ple->ple_EndSample;
        return;
    }
    // Only the edge that moved is derived again, so the other original value is not rounded once
    // more.
    if ((which & kEdgeStart) != 0) RecomputeOrigStartSample(ple, f, pi);
    if ((which & kEdgeEnd) != 0) RecomputeOrigEndSample(ple, f, pi);
}

void ShiftObjectEdges(PlayListEntry* ple, int32_t endDelta, int32_t startSampleDelta, int32_t endSampleDelta,
                      ProjektInfo* pi) {
    if (ple == nullptr) return;
    // Read once and passed to both shifts as keepOriginal, so both ends follow the same rule.
    const bool stretched = IsObjectTimeStretched(ple);
    // The end position goes first, because the free-length case of UpdateObjectAfterEdgeShift
    // takes the new length from the positions.
    ple->ple_EndZeit = TimesSaturate(static_cast<int64_t>(ple->ple_EndZeit) + endDelta);
    NoteTrackObjectReach(ple);
    ShiftStartSampleEdge(ple, startSampleDelta, pi, stretched);
    ShiftEndSampleEdge(ple, endSampleDelta, pi, stretched);
    UpdateObjectAfterEdgeShift(ple, pi, kEdgeBoth);
    CorrectStartAndEndSample(pi, ple);
    // Follows the correction, so that the media range shows the final samples.
    SyncSourceRange(ple->ple_Projekt, ple);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

// The start snaps to the nearest frame and the end moves with it; then the
// end snaps only when it is off by exactly one sample.
static void SnapObjectToFramesAlways(ProjektInfo* pi, PlayListEntry* ple) {
    const int32_t start = SnapToFrame(pi, ple->ple_StartZeit, 0.5);
    // Has to come before the start is overwritten, since the shift is measured from the old start.
    // With frames of 1920, a start at 1000 goes to 1920 and an end at 4841 to 5761.
    ple->ple_EndZeit = TimesSaturate(static_cast<int64_t>(ple->ple_EndZeit) + start - ple->ple_StartZeit);
    ple->ple_StartZeit = start;
    // Only a rounding slip of one sample is pulled onto the frame.
    const int32_t end = SnapToFrame(pi, ple->ple_EndZeit, 0.5);
    // That 5761 is one off the frame at 5760 and is pulled in; an end further away stays, so a
    // length that is no whole number of frames survives.
    if (std::llabs(static_cast<int64_t>(end) - ple->ple_EndZeit) == 1) ple->ple_EndZeit = end;
}

void ShiftObjectInTrack(PlayListEntry* ple, int32_t delta, ProjektInfo* pi) {
    if (ple == nullptr || delta == 0) return;
    ShiftObjectInTrackSnapping(ple, delta, pi, HasSelectedVisualObject(pi));
}

void ShiftObjectInTrackSnapping(PlayListEntry* ple, int32_t delta, ProjektInfo* pi, bool snapToFrames) {
    if (ple == nullptr || delta == 0) return;
    ple->ple_StartZeit = TimesSaturate(static_cast<int64_t>(ple->ple_StartZeit) + delta);
    ple->ple_EndZeit = TimesSaturate(static_cast<int64_t>(ple->ple_EndZeit) + delta);
    if (snapToFrames) SnapObjectToFramesAlways(pi, ple);
    CorrectStartAndEndSample(pi, ple);
    NoteTrackObjectReach(ple);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void SnapObjectToFrames(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr || !HasSelectedVisualObject(pi)) return;
    SnapObjectToFramesAlways(pi, ple);
}

int64_t FoldIntoLoop(const PlayListEntry* ple, int64_t sample) {
    if (ple == nullptr || (ple->ple_Flags & PLE_LOOP_ON) == 0) return sample;
    const int64_t loop = static_cast<int64_t>(ple->ple_LoopEnd) - ple->ple_LoopStart;
    // The loop start itself is returned here; the remainder 0 below would otherwise turn it into
    // the loop end.
    if (loop <= 0 || sample <= ple->ple_LoopStart) return sample;
    // A sample exactly on a later loop end is the end of a whole pass.
    const int64_t past = sample - ple->ple_LoopStart;
    // In a loop from 1000 to 1400, sample 1900 lies 900 past the start, leaves 100 and becomes
    // 1100, while 1800 leaves 0 and becomes 1400.
    const int64_t within = past % loop;
    return ple->ple_LoopStart + (within == 0 ? loop : within);
}

namespace {

// Returns 0 for loop off as well as for an empty or reversed loop, so callers need one test before
// dividing.
int64_t LoopLength(const PlayListEntry* ple) {
    if ((ple->ple_Flags & PLE_LOOP_ON) == 0) return 0;
    return std::max<int64_t>(0, static_cast<int64_t>(ple->ple_LoopEnd) - ple->ple_LoopStart);
}

// Where the first pass ends: the media window reaches the loop end.
int64_t FirstPassEnd(const PlayListEntry* ple) {
    // A window starting at sample 1300 in a loop from 1000 to 1400 has a first pass of 100
    // samples, shorter than the later ones of 400. The minimum of 1 keeps the first pass from
    // being empty.
    const int64_t shown = ObjectMediaSampleAt(ple, ple->ple_StartZeit);
    return static_cast<int64_t>(ple->ple_StartZeit) + std::max<int64_t>(1, ple->ple_LoopEnd - shown);
}

}  // namespace

int64_t ObjectMediaSampleAt(const PlayListEntry* ple, int64_t position) {
    if (ple == nullptr) return 0;
    int64_t sample = static_cast<int64_t>(ple->ple_StartSample) + (position - ple->ple_StartZeit);
    const int64_t loop = LoopLength(ple);
    // Unlike FoldIntoLoop, which handles range ends, a sample on the loop end becomes the loop
    // start here, because it is the next sample to be shown.
    if (loop > 0 && sample >= ple->ple_LoopEnd) sample = ple->ple_LoopStart + (sample - ple->ple_LoopStart) % loop;
    return sample;
}

bool GetObjectLoopPass(const PlayListEntry* ple, int64_t pass, int64_t* from, int64_t* to) {
    if (ple == nullptr || pass < 0) return false;
    const int64_t start = ple->ple_StartZeit, end = ple->ple_EndZeit;
    const int64_t loop = LoopLength(ple);
    int64_t a = start, b = end;
    if (loop > 0) {
        const int64_t first = FirstPassEnd(ple);
        // For an object from 10000 to 10900 with that window and loop, pass 0 is 10000 to 10100,
        // pass 1 ends at 10500, pass 2 at 10900, and pass 3 is refused.
        a = pass == 0 ? start : first + (pass - 1) * loop;
        b = std::min(end, first + pass * loop);
    } else if (pass > 0) {
        return false;
    }
    // Pass 0 is exempt, so even an object of zero length reports its one, empty span.
    if (pass > 0 && a >= end) return false;
    if (from != nullptr) *from = a;
    if (to != nullptr) *to = b;
    return true;
}

int64_t GetObjectLoopPassIndex(const PlayListEntry* ple, int64_t position) {
    if (ple == nullptr) return 0;
    const int64_t loop = LoopLength(ple);
    if (loop <= 0) return 0;
    const int64_t first = FirstPassEnd(ple);
    // Not clipped to the object: a position behind its end still gets a pass number, one that
    // GetObjectLoopPass refuses.
    return position < first ? 0 : 1 + (position - first) / loop;
}

void SyncSourceRange(ProjektInfo* media, const PlayListEntry* ple) {
    if (media == nullptr || ple == nullptr) return;
    const int64_t a = FoldIntoLoop(ple, ple->ple_StartSample);
    const int64_t b = FoldIntoLoop(ple, ple->ple_EndSample);
    // Folding can swap the two ends: in a loop from 1000 to 1400, a window from 1300 to 1500 folds
    // to 1300 and 1100, so the range is put in order first.
    SetRangeSelection(media, TimesSaturate(std::min(a, b)), TimesSaturate(std::max(a, b)));
}

// Walks the lists itself instead of using ForEachObject, so that it can stop at the first match.
bool HasSelectedVisualObject(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsSelectedObject(o) && (ObjectMaterial(o) & kVisualObjectMaterial) != 0) return true;
    return false;
}
