#pragma once
// The track curves of an arrangement over range edits: the points of a span
// copied into a clip's track, a clip's points pasted at an offset, and every
// curve of every track following a removed, inserted or kept span. Every
// walk and change takes CListAccess. Redrawing and undo are the caller's.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Kinds of AdjustTrackCurvesForRangeEdit (the range edit kinds they share).
inline constexpr int kCurveRangeRemoved = 1;
inline constexpr int kCurveRangeInserted = 2;
inline constexpr int kCurveRangeKept = 3;

// Every point of every curve of the source with a <= position <= b, into
// the target at position - a, in position order (value, flags and level
// copied). False when a point could not be made (those copied stay).
bool CopyTrackCurvesRange(SampleInfo* target, SampleInfo* source, int32_t a, int32_t b);
// For each pair of tracks both projects have, every point of the source
// track's curves into the target's at position + offset, in order. False
// when a point could not be made.
bool PasteTrackCurves(ProjektInfo* source, ProjektInfo* target, int32_t offset);
// Arrangements only, every curve of every track. Removed [a, b]: points
// behind b move left by b - a, those in (a, b] go. Inserted at a, b its end:
// points behind a move right by b - a. Kept [a, b]: points behind b go to
// the project's length, those inside move left by a, those before a to 0.
// The number of points moved or removed.
int32_t AdjustTrackCurvesForRangeEdit(ProjektInfo* pi, int32_t a, int32_t b, int kind);
