#pragma once
// Track curves that follow the track's faders, and the edits the mixer, the
// curve commands and the automation recording make on them.
//
// A point of the volume curve (id 0) keeps its level relative to the track
// volume, and a point of the filter curve (id 1) its level offset by the
// track balance, so that when the fader moves the points are derived again
// from what was stored and never drift through repeated rounding. Points
// that came without a stored level (read from a project file, made before
// this was known) take theirs from the old fader value on the first change.
//
// Every walk and change takes CListAccess, which the engines' readers of the
// curves take too. Redrawing and undo steps are the caller's.

#include <cstdint>

#include "model/records/rubber_list_entry.h"

struct ProjektInfo;
struct SampleInfo;

// rle_State of a track curve point: its stored level is known (memory only).
inline constexpr int32_t kTrackCurveLevelStored = 0x10;

// Stores the point's level for curve `id` of the track from its value: the
// volume curve relative to the track volume, the filter curve offset by the
// balance; other curves keep no level. Null arguments are ignored.
void StoreTrackCurveLevel(const SampleInfo* track, RubberListEntry* point, int32_t id);

// A point in the track and, when given, the same point in its partner track,
// at the position (a negative one counts as 0). The track's point, or null
// when it could not be made (the track's curves hidden, a bad id, no memory).
RubberListEntry* InsertTrackCurvePair(SampleInfo* track, SampleInfo* partner, int32_t position, int32_t value,
                                      int32_t id);

// When the two points before `point` both carry its value, the nearer of
// them adds nothing to the curve and is removed. True when a point went.
bool RemoveRedundantPoint(SampleInfo* track, RubberListEntry* point, int32_t id);

// With a < b the points with a <= position < b, with a >= b those with
// b < position <= a; nothing while the track's curves are hidden. The
// number removed.
int32_t RemoveTrackPointsInRange(SampleInfo* track, int32_t a, int32_t b, int32_t id);

// In an arrangement, removes every selected point of curve `id` on each
// track whose curves are shown; such a track's change marks become 1, all
// others' 0. The number removed (0 changes nothing but the marks).
int32_t DeleteSelectedTrackPoints(ProjektInfo* pi, int32_t id);

// The mixer reports a fader change. Volume (id 0): every point takes
// value = (new + 32768.1) x level - 32768 while the track's curves are
// shown. Filter (id 1): the curve is derived again with the new level as
// the offset. Every other curve, the balance (id 30) among them, keeps its
// points: they store no level to follow.
void TrackVolumeChanged(SampleInfo* track, int32_t oldLevel, int32_t newLevel, int32_t id);

// Every point of curve `id` takes value = level - offset while the track's
// curves are shown; a point without a stored level first takes its level
// from `oldOffset`.
void RederiveBalanceCurve(SampleInfo* track, int32_t oldOffset, int32_t offset, int32_t id);

// Negates every point of all the track's curves (-32768 becomes 32767).
// The number of points changed.
int32_t InvertTrackCurves(SampleInfo* track);

// What the play unit tells automation recording about the playback.
struct TrackAutomationPlayback {
    int32_t blockSamples = 0;       // the play unit's block length
    int32_t playBufferSamples = 0;  // one play buffer
    int32_t rangeStart = 0;         // the range being played, [start, end]
    int32_t rangeEnd = 0;
};

// Records a fader or panner value into curve `id` while playback runs, from
// the last recorded position to this one: in normal progress the points
// after the last position up to 100 ms after this one are replaced by one
// point here; when playback wrapped from the range's end to its start, the
// points from the start to here are replaced by one at the start and one
// here. Anything else (a seek, a stall) writes nothing. True when written.
bool WriteTrackAutomation(const TrackAutomationPlayback& play, const ProjektInfo* pi, SampleInfo* track,
                          int32_t value, int32_t lastPosition, int32_t position, int32_t id);
