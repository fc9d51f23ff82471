#pragma once
// What the arrangement mixer takes up at the start of every output buffer
// besides the play unit's own fields: a start position asked for from
// outside (taken once), and the per-track value queues, rings of values that
// others fill and that advance by one value per buffer for every track that
// asks for it. Both live under the playback lock; nothing here allocates.

#include <cstdint>

struct PlayUnit;
struct ProjektInfo;

// --- Pending start position ----------------------------------------------

// The position the next arrangement buffer starts its range at; -1 none.
void SetPendingStartPosition(int64_t position);
int64_t PendingStartPosition();
// Takes the pending position (it is -1 afterwards). When it lies strictly
// inside the unit's range (pu_LoopStart, pu_LoopEnd), the range of this
// buffer starts there (a wrap comes back to it) and a position outside the
// new range moves to its start (its end while playing backwards). True when
// taken up.
bool TakePendingStartPosition(PlayUnit* pu, bool backwards);

// --- Track value queues -----------------------------------------------------

// si_TrackFlags: the track reads its value queue.
inline constexpr uint32_t kTrackReadsValueQueue = 0x100;
inline constexpr int32_t kTrackValueQueueTracks = 128;
// Values a queue holds (one slot stays free to tell full from empty).
inline constexpr int32_t kTrackValueQueueSize = 256;

// Switches the reading of the queues on or off for every arrangement buffer.
void SetTrackValueQueuesOn(bool on);
bool TrackValueQueuesOn();
// Appends a value to the queue of track number `track`; false when the
// number is outside 0..127 or the queue is full.
bool PushTrackValue(int32_t track, int32_t value);
// The value the last buffer took for the track (0 when its queue was empty).
int32_t TrackQueueValue(int32_t track);
void ClearTrackValueQueues();
// While the queues are on: every track of the project that plays on
// `outputNumber` and has kTrackReadsValueQueue takes its next value, or 0
// when its queue is empty.
void AdvanceTrackValueQueues(const ProjektInfo* pi, int32_t outputNumber);
