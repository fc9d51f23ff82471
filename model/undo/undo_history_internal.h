#pragma once
// Shared by the undo history sources only.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

namespace undo_detail {

// Copy options of the arranger's object copy: into a snapshot, and back.
inline constexpr uint32_t kSnapshotCopyOptions = 0x1068;
inline constexpr uint32_t kRestoreCopyOptions = 0x202050;
// A snapshot's tracks: 10 samples, a stereo track of a virtual project, 16 bits, no name.
inline constexpr int32_t kSnapshotTrackSize = 10;
inline constexpr uint32_t kSnapshotTrackFlags = 0x8000080;
inline constexpr int32_t kSnapshotTrackBits = 16;
// Track display bits that follow undo.
inline constexpr uint32_t kUndoTrackDisplayBits = 0x20 | 0x40;
// The highest tempo a snapshot may bring back.
inline constexpr double kMaxRestoredTempo = 480.0;

// Copies of the ranges that lie inside [from, to], shifted by -from, appended
// in order. False when the pool gives no entry (the copies made stay).
bool CopyRangeEntries(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to);
// The end of the last object of the track; when that one is disabled, of the
// one before it. 0 for an empty track.
int32_t TrackContentEnd(SampleInfo* track);
// The effect curves of one track (flag words, values, points in order)
// appended to another's. False when the pool gives no point (the copies made stay).
bool CopyTrackEffectCurves(SampleInfo* from, SampleInfo* to);
// The largest TrackContentEnd of the project's tracks.
int32_t ProjektContentEnd(ProjektInfo* pi);
// The number of per-view records a copy takes: pi_ViewCount within 0..3.
int32_t CopiedViewCount(const ProjektInfo* pi);

}  // namespace undo_detail
