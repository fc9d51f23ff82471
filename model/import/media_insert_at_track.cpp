// Inserting the import project at a track after making room for it.

#include <algorithm>
#include <cstdlib>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/media_project_insert.h"
#include "model/objects/track_insert.h"

namespace {
// Every insert option but bit 4.
constexpr uint32_t kInsertAtTrackOptions = ~0x10u;
}  // namespace

// Makes room on the target track first, then lets InsertVideoSoundtrack build the objects from the
// same import project. Tracks added here are not taken back if that call returns null.
PlayListEntry* InsertMediaAtTrack(ProjektInfo* pi, int32_t x, int32_t track, uint32_t background,
                                  uint32_t foreground, uint32_t stateFlags, const char* name, bool useRange) {
    if (pi == nullptr) return nullptr;
    SampleBase* root = GetSampleBase();
    ProjektInfo* media = root != nullptr ? root->sb_CurrentWaveProjekt : nullptr;
    // Without media no track is made for it.
    if (media == nullptr) return nullptr;
    // InsertVideoSoundtrack reads a negative index as the master track, so it must be raised to 0
    // first.
    if (track < 0) track = 0;
    const int32_t count = pi->pi_SampleInfoCount;
    if (track < count) {
        // The range ends may be in either order; 64 bits keep their difference from overflowing.
        const int64_t range =
            std::llabs(static_cast<int64_t>(media->pi_RangeInfo.ri_Right) - media->pi_RangeInfo.ri_Left);
        const int32_t length = useRange ? static_cast<int32_t>(std::min<int64_t>(range, INT32_MAX)) : pi->pi_Size;
        if (!IsTrackSpanFree(pi, track, useRange ? x : 0, length)) {
            if (track == 0)
                InsertTracks(pi, 1, kInsertTracksAtTop, -1);
            else
                InsertTracks(pi, 1, kInsertTracksBehindMarker, track - 1);
        }
    } else {
        // With 4 tracks and index 6, three are appended (4, 5 and 6), so the index exists.
        InsertTracks(pi, track - count + 1, kInsertTracksAppend, -1);
    }
    // The mask leaves the redraw and size update bits set.
    return InsertVideoSoundtrack(pi, x, track, background, foreground, stateFlags, 0, name, nullptr,
                                 kInsertAtTrackOptions);
}
