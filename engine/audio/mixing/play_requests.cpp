/*
 * Carries requests from callers into buffer mixing through two paths. The start position is one
 * atomic slot, which the exchange that reads it also empties. Queue values wait in a ring per
 * track number until AdvanceTrackValueQueues moves one into the ring's current value, which
 * TrackQueueValue reports until the next advance. Every access to the rings holds the playback
 * lock, while the slot and the on/off switch are plain atomics.
 */
#include "engine/audio/mixing/play_requests.h"

#include <array>
#include <atomic>

#include "core/memory/node_list.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/records/playback_lock.h"

namespace {

std::atomic<int64_t> g_pendingStart{-1};
std::atomic<bool> g_queuesOn{false};

struct ValueQueue {
    std::array<int32_t, kTrackValueQueueSize> values{};
    int32_t read = 0;
    int32_t write = 0;
    int32_t current = 0;
};
std::array<ValueQueue, kTrackValueQueueTracks> g_queues;  // guarded by PlaybackLock

bool IsQueueTrack(int32_t track) { return track >= 0 && track < kTrackValueQueueTracks; }

}  // namespace

void SetPendingStartPosition(int64_t position) { g_pendingStart = position < 0 ? -1 : position; }
int64_t PendingStartPosition() { return g_pendingStart.load(); }

// The exchange comes before the checks, so a request outside the range is dropped, not kept for a
// later buffer. With range 0 to 100, a request for 40 and position 30, playing forwards moves to
// 40 and playing backwards to 100.
bool TakePendingStartPosition(PlayUnit* pu, bool backwards) {
    const int64_t p = g_pendingStart.exchange(-1);
    if (pu == nullptr || p <= pu->pu_LoopStart || p >= pu->pu_LoopEnd) return false;
    pu->pu_LoopStart = p;
    // Backwards, the position is the edge above the next frame heard, so the range's end is a
    // valid position and its start is not; forwards it is the reverse.
    const bool inside = backwards ? pu->pu_Position > p && pu->pu_Position <= pu->pu_LoopEnd
                                  : pu->pu_Position >= p && pu->pu_Position < pu->pu_LoopEnd;
    if (!inside) pu->pu_Position = backwards ? pu->pu_LoopEnd.load() : p;
    return true;
}

void SetTrackValueQueuesOn(bool on) { g_queuesOn = on; }
bool TrackValueQueuesOn() { return g_queuesOn.load(); }

bool PushTrackValue(int32_t track, int32_t value) {
    if (!IsQueueTrack(track)) return false;
    PLAYBACK_LOCK_GUARD(hold);
    ValueQueue& q = g_queues[static_cast<size_t>(track)];
    // With 256 slots, 255 values fit: at read 0 and write 255, next is 0 and the push is refused.
    const int32_t next = (q.write + 1) % kTrackValueQueueSize;
    if (next == q.read) return false;
    q.values[static_cast<size_t>(q.write)] = value;
    q.write = next;
    return true;
}

int32_t TrackQueueValue(int32_t track) {
    if (!IsQueueTrack(track)) return 0;
    PLAYBACK_LOCK_GUARD(hold);
    return g_queues[static_cast<size_t>(track)].current;
}

void ClearTrackValueQueues() {
    PLAYBACK_LOCK_GUARD(hold);
    g_queues.fill(ValueQueue{});
}

void AdvanceTrackValueQueues(const ProjektInfo* pi, int32_t outputNumber) {
    if (pi == nullptr || !g_queuesOn.load()) return;
    PLAYBACK_LOCK_GUARD(hold);
    int32_t index = 0;
    // The index counts skipped tracks too, so it stays the track's place in the list, the number
    // PushTrackValue is given.
    for (auto* t = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList));
         t != nullptr && IsQueueTrack(index); t = ListNextAs(t), ++index) {
        if ((t->si_TrackFlags & kTrackReadsValueQueue) == 0 || !TrackTakesPart(pi, t, outputNumber)) continue;
        ValueQueue& q = g_queues[static_cast<size_t>(index)];
        if (q.read == q.write) {
            q.current = 0;
            continue;
        }
        q.current = q.values[static_cast<size_t>(q.read)];
        q.read = (q.read + 1) % kTrackValueQueueSize;
    }
}
