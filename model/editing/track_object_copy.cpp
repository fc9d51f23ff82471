/*
 * Makes copies of objects and links them into a track, either shifted in time or clipped to a
 * span. Both ways duplicate the source first, correct the times on the duplicate alone and link it
 * last, so the track receives an object with its final times and the source stays unchanged.
 */
#include "model/editing/track_object_copy.h"

#include <algorithm>
#include <climits>

#include "core/memory/node_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_stretch.h"

namespace {

void LinkBehind(SampleInfo* track, PlayListEntry* copy, PlayListEntry* after) {
    LinkTrackObjectAfter(track, copy, after);
}

}  // namespace

PlayListEntry* CopyObjectIntoTrack(SampleInfo* track, const PlayListEntry* source, PlayListEntry* after,
                                   int32_t shift) {
    if (track == nullptr || source == nullptr) return nullptr;
    const int64_t start = static_cast<int64_t>(source->ple_StartZeit) + shift;
    const int64_t end = static_cast<int64_t>(std::max(source->ple_EndZeit, source->ple_TempEndZeit)) + shift;
    // Tested in 64 bits and before duplicating, so the 32-bit additions below cannot overflow and
    // a refusal leaves nothing to free. A start of 1000 with a shift of -1001 gives -1 and is
    // refused.
    if (start < 0 || end > INT_MAX) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntryWithFlags(source, PLE_COPY_NEW_OBJECT);
    if (copy == nullptr) return nullptr;
    copy->ple_StartZeit += shift;
    copy->ple_EndZeit += shift;
    copy->ple_TempEndZeit += shift;
    LinkBehind(track, copy, after);
    return copy;
}

PlayListEntry* CopyObjectClipped(SampleInfo* source, SampleInfo* target, const PlayListEntry* ple,
                                 PlayListEntry* after, int32_t from, int32_t to, uint32_t copyFlags) {
    if (source == nullptr || target == nullptr || ple == nullptr || to < from) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntryWithFlags(ple, copyFlags);
    if (copy == nullptr) return nullptr;
    const bool reversed = SFXIsActive(copy, kFxIdReverse);
    const int64_t length = static_cast<int64_t>(to) - from;
    int64_t start = static_cast<int64_t>(copy->ple_StartZeit) - from;
    int64_t end = static_cast<int64_t>(copy->ple_EndZeit) - from;
    // The media is cut by the same amount as the span: the media positions
    // are stretched ones, so a time cut is a media cut.
    if (start < 0) {
        // Span 100 to 300, object 50 to 400, media 0 to 350: 50 is cut in front and 100 behind,
        // leaving media 50 to 250 for the times 0 to 200. Reversed, the front cut comes off the
        // media end, leaving 100 to 300.
        const auto cut = static_cast<int32_t>(-start);
        if (reversed) {
            copy->ple_EndSample -= cut;
        } else {
            copy->ple_StartSample += cut;
        }
        start = 0;
    }
    if (end > length) {
        const auto cut = static_cast<int32_t>(end - length);
        if (reversed) {
            copy->ple_StartSample += cut;
        } else {
            copy->ple_EndSample -= cut;
        }
        end = length;
    }
    // Keeps the end from falling before the start, which the clamp of the working end below needs
    // as ordered bounds.
    end = std::max(end, start);
    copy->ple_StartZeit = static_cast<int32_t>(start);
    copy->ple_EndZeit = static_cast<int32_t>(end);
    copy->ple_TempEndZeit = static_cast<int32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(copy->ple_TempEndZeit) - from, start, end));
    const int32_t span = copy->ple_EndZeit - copy->ple_StartZeit;
    copy->ple_StartOffset = std::clamp(copy->ple_StartOffset, 0, span);
    // The start offset has priority: in a span of 200 with offsets 150 and 100, the end offset
    // shrinks to 50.
    copy->ple_EndOffset = std::clamp(copy->ple_EndOffset, 0, span - copy->ple_StartOffset);
    ProjektInfo* pi = FindVirtualProjektOfTrack(target);
    if (pi == nullptr) pi = FindVirtualProjektOfTrack(source);
    RepairObjectOriginalPositions(pi, copy, GetPlayListEntryTempoFactor(copy, TSPS_RES_FLAG_TOTAL_FACTORS, pi));
    LinkBehind(target, copy, after);
    return copy;
}
