// Putting the clip's objects into a target project: paste, insert, overwrite
// and move, and the track range the clip takes there.

#include <algorithm>
#include <climits>
#include <vector>

#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/ripple.h"
#include "model/editing/track_object_copy.h"
#include "model/import/virtual_clip.h"
#include "model/import/virtual_clip_stand_ins.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/placement/add_file_log.h"
#include "model/placement/insert_position.h"

namespace {

// Puts the objects gathered in the clip project into a target arrangement. The placing methods
// measure the clip, fit its used tracks into the target, open or clear the range there and then go
// through Paste, which leaves the copying to PasteProjectIntoTracks. The fit comes before any
// change, so a clip with too many tracks leaves the target untouched. MoveIntoTracks takes another
// path and hands over the objects themselves, while AppendObjectPart works the other way and fills
// the clip. They share m_clip and its reference count, and a temporary hold keeps the project open
// while it is measured and pasted.
constexpr uint32_t kTrackTakesNoMove = 0x40;
constexpr int kProjectEventPasted = 22;

// A part appended to the clip moves alone, without the source's group.
constexpr uint32_t kPartMoveFlags = kMoveObjectMode | kMoveNoGroupSelect;

bool TrackIndexInside(ProjektInfo* pi, int32_t track) { return track >= 0 && track < pi->pi_SampleInfoCount; }

// Widened before the subtraction, so the difference of two 32-bit times cannot overflow.
int64_t LengthOf(const PlayListEntry* ple) { return static_cast<int64_t>(ple->ple_EndZeit) - ple->ple_StartZeit; }

// The clip moves as one block: the shift is limited so that no object of it
// lands before the start or ends past INT_MAX.
int32_t BlockShift(ProjektInfo* clip, int64_t shift) {
    // The shift is subtracted from the times, so a positive one moves the block earlier. The
    // smallest start is its upper limit: with objects at 100 and 40 and a wanted shift of 100, it
    // becomes 40 and the objects land at 60 and 0.
    for (auto* t = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            shift = std::min<int64_t>(shift, o->ple_StartZeit);
            // The lower limit keeps the later of the two end times within INT_MAX. An end at
            // 2000000000 allows no shift below -147483647. With times from 0 to INT_MAX this limit
            // is at most 0 and the one above at least 0, so the two cannot contradict each other.
            shift = std::max<int64_t>(shift, static_cast<int64_t>(std::max(o->ple_EndZeit, o->ple_TempEndZeit)) - INT_MAX);
        }
    }
    return static_cast<int32_t>(shift);
}

// The target range of the clip's used tracks from the track index, fitted
// into the target; 1 for an empty clip, E_FAIL without a clip project.
HRESULT FitClipTracks(ProjektInfo* clip, ProjektInfo* target, int32_t track, int32_t* first, int32_t* last) {
    if (clip == nullptr) return E_FAIL;
    int32_t usedFirst = 0;
    int32_t usedLast = 0;
    const HRESULT used = GetUsedTrackRange(clip, &usedFirst, &usedLast);
    // S_FALSE for an empty clip is passed on as it is; callers must test for it, since FAILED does
    // not catch it.
    if (used != S_OK) return used;
    // Only the width of the used range counts here: clip tracks 0 to 2 placed at track 5 ask for 5
    // to 7.
    return FitTrackRange(target, track, track + usedLast - usedFirst, first, last);
}

}  // namespace

HRESULT GetUsedTrackRange(ProjektInfo* pi, int32_t* first, int32_t* last) {
    if (pi == nullptr || (first == nullptr && last == nullptr)) return E_INVALIDARG;
    int32_t lowest = -1;
    int32_t highest = -1;
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index) {
        // Empty tracks still advance the index, so the results are true track indices, and empty
        // tracks between two used ones lie inside the range.
        if (t->si_PlayListEntryCount <= 0) continue;
        if (lowest < 0) lowest = index;
        highest = index;
    }
    // The out values stay unwritten for an empty project; callers set them beforehand.
    if (lowest < 0) return S_FALSE;
    if (first != nullptr) *first = lowest;
    if (last != nullptr) *last = highest;
    return S_OK;
}

HRESULT FitTrackRange(ProjektInfo* pi, int32_t first, int32_t last, int32_t* outFirst, int32_t* outLast) {
    if (pi == nullptr || (outFirst == nullptr && outLast == nullptr)) return E_INVALIDARG;
    const int32_t count = pi->pi_SampleInfoCount;
    // A range no wider than the project can be moved up without first falling below 0, which is
    // why the width is tested before the move.
    if (first < 0 || last < first || last - first >= count) return E_FAIL;
    if (last >= count) {
        // The old value of last is needed here, so first is computed before last is overwritten.
        // With 6 tracks, 5 to 7 becomes 3 to 5.
        first = first + count - last - 1;
        last = count - 1;
    }
    if (outFirst != nullptr) *outFirst = first;
    if (outLast != nullptr) *outLast = last;
    return S_OK;
}

HRESULT CVirtClip::Paste(ProjektInfo* target, int32_t position, int32_t track) {
    // Paste does not make a clip project: without one there is nothing to copy, and the call
    // fails.
    if (m_clip == nullptr) return E_FAIL;
    return PasteProjectIntoTracks(target, position, track, m_clip) ? S_OK : E_FAIL;
}

HRESULT CVirtClip::PasteAt(ProjektInfo* target, int32_t position, int32_t track, uint32_t /*flags*/) {
    if (target == nullptr || !TrackIndexInside(target, track)) return E_INVALIDARG;
    if (GetClipProject() == nullptr) return E_FAIL;
    // Taken only once the project exists. If nobody else holds the clip, the end of this scope
    // closes it, after Paste has finished reading it.
    CVirtClipUse hold(*this, true);
    const int32_t span = GetTrackSpan();
    // A clip on a single track keeps the position and track it was given. A wider one lets
    // FindInsertPosition rewrite both through the pointers, and Paste then uses the new values.
    if (span > 1) {
        int32_t length = GetLength();
        FindInsertPosition(target, GetCurrentViewTrackRecord(target), &position, &track, m_clip, span, &length,
                           nullptr, 0, 0);
    }
    return Paste(target, position, track);
}

HRESULT CVirtClip::InsertRange(ProjektInfo* target, int32_t position, int32_t track) {
    // Both track bounds are passed as -1 here, where InsertTracks passes the fitted range.
    const HRESULT room = MakeRoomAt(target, position, GetLength(), -1, -1, false);
    if (FAILED(room)) return room;
    return Paste(target, position, track);
}

HRESULT CVirtClip::InsertTracks(ProjektInfo* target, int32_t position, int32_t track, bool withNeighbours) {
    CVirtClipUse hold(*this, true);
    int32_t first = 0;
    int32_t last = 0;
    const HRESULT fit = FitClipTracks(m_clip, target, track, &first, &last);
    // S_FALSE is a success code, so without this test an empty clip would go on to MakeRoomAt with
    // the range 0 to 0.
    if (fit == S_FALSE) {
        INSERT_MODE_LOG("%s(%ld) CVirtClip::InsertTracks:  WARNING nothing in clip VIP to insert\n");
        return S_FALSE;
    }
    // A clip with more tracks than the target is not placed at all.
    if (FAILED(fit)) return fit;
    const HRESULT room = MakeRoomAt(target, position, GetLength(), first, last, withNeighbours);
    if (FAILED(room)) return room;
    // Pasted at the fitted first track, not at the requested one: the range may have been moved
    // up, and room was made only there.
    return Paste(target, position, first);
}

HRESULT CVirtClip::Overwrite(ProjektInfo* target, int32_t position, int32_t track) {
    if (target == nullptr || !TrackIndexInside(target, track)) return E_INVALIDARG;
    CVirtClipUse hold(*this, true);
    int32_t first = 0;
    int32_t last = 0;
    const HRESULT fit = FitClipTracks(m_clip, target, track, &first, &last);
    if (fit == S_FALSE) {
        INSERT_MODE_LOG("%s(%ld) CVirtClip::Overwrite:  WARNING nothing in clip VIP to insert\n");
        return S_FALSE;
    }
    if (FAILED(fit)) return fit;
    // Clears just the block the clip will cover: its length in time, and the fitted tracks.
    const HRESULT cleared = ClearRange(target, position, GetLength(), first, last);
    if (FAILED(cleared)) return cleared;
    return Paste(target, position, first);
}

void CVirtClip::MoveIntoTracks(ProjektInfo* target, int32_t position, int32_t track) {
    if (target == nullptr || m_clip == nullptr || !TrackIndexInside(target, track)) return;
    // The size is saved before the moves and written back after them, so the target's length field
    // stays as it was whatever the moves do to it.
    const int32_t keptSize = target->pi_Size;
    // Must come before the moves, since the renumbering walks the clip's own tracks and would no
    // longer find objects that have left them.
    if (IsVirtualProjekt(m_clip)) RenewGroupNumbers(m_clip);
    auto* clipTrack = ListFirstAs<SampleInfo>(&m_clip->pi_SampleInfoList);
    auto* firstObject = clipTrack != nullptr ? ListFirstAs<PlayListEntry>(&clipTrack->si_PlayListEntryList) : nullptr;
    const int32_t shift =
        BlockShift(m_clip, static_cast<int64_t>(firstObject != nullptr ? firstObject->ple_StartZeit : 0) - position);
    const bool virtualTarget = IsVirtualProjekt(target);
    // Both lists advance together, also past a skipped track, so the following clip tracks still
    // meet their own target tracks. The loop ends with the shorter list; objects that are not
    // moved stay in the clip.
    for (SampleInfo* to = GetTrack(target, track); to != nullptr && clipTrack != nullptr;
         to = ListNextAs(to), clipTrack = ListNextAs(clipTrack)) {
        if (!virtualTarget || (to->si_TrackFlags & kTrackTakesNoMove) != 0) continue;
        MoveTrackObjects(clipTrack, to, shift);
    }
    target->pi_Size = keptSize;
    BroadcastProjectEvent(target, nullptr, kProjectEventPasted, 0);
}

HRESULT CVirtClip::AppendObjectPart(PlayListEntry* source, int32_t from, int32_t to) {
    if (source == nullptr) return E_INVALIDARG;
    ProjektInfo* clip = GetClipProject();
    // Counted before the checks below, so the caller owes a release even after E_FAIL, but not
    // after E_INVALIDARG for a null source.
    AddRef();  // held for the caller, who releases or closes the clip
    if (clip == nullptr || to <= from) return E_FAIL;
    auto* first = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList);
    if (first == nullptr) return E_FAIL;
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&first->si_PlayListEntryList));
    // The part is joined to the end of the last object, or starts at 0 on an empty track.
    const int32_t startAt = last != nullptr ? last->ple_EndZeit : 0;
    PlayListEntry* copy = CopyObjectIntoTrack(first, source, last, startAt - source->ple_StartZeit);
    if (copy == nullptr) return E_FAIL;
    // At least 1, because the frame length is a divisor below.
    const int64_t frame = std::max(GetFrameLengthSamples(clip), 1);
    // Free-length objects skip the media offset and the looping and only get their length set at
    // the end.
    const bool freeLength = IsFreeLengthObject(copy);
    // Rounded up to whole frames: 1000 to 2500 with a frame of 1000 gives 2000. The second limit
    // keeps the end of the copy within INT_MAX.
    const int64_t wanted = std::min<int64_t>((static_cast<int64_t>(to) - from + frame - 1) / frame * frame,
                                             static_cast<int64_t>(INT_MAX) - startAt);
    if (!freeLength) {
        // The copy begins with the material found at `from` (a frame boundary).
        const int64_t offset = from / frame * frame - static_cast<int64_t>(source->ple_StartZeit);
        // Dragging the media keeps the length: the copy first keeps no more
        // than the material behind that point.
        if (offset > 0) {
            // A copy of length 5000 with offset 800 and wanted 2000 keeps 2000 and is changed by
            // -3000. At least one sample stays, even when the offset lies behind the object's end.
            const int64_t keep = std::max<int64_t>(std::min(wanted, LengthOf(copy) - offset), 1);
            ShiftObjectWithNextLink(clip, static_cast<int32_t>(keep - LengthOf(copy)), copy, kPartMoveFlags);
        }
        MoveMediaStart(clip, static_cast<int32_t>(-offset), copy, kPartMoveFlags);
    }
    // Measured again, because the steps above may have changed the copy's length.
    const int64_t length = LengthOf(copy);
    // The material is shorter than the wanted length, so the part in use becomes the loop before
    // the object is lengthened. An object that already loops keeps its own loop bounds.
    if (wanted > length && !freeLength && (copy->ple_Flags & PLE_LOOP_ON) == 0) {
        copy->ple_LoopStart = copy->ple_StartSample;
        copy->ple_LoopEnd = copy->ple_EndSample;
        copy->ple_OrigLoopStart = copy->ple_OrigStartSample;
        copy->ple_OrigLoopEnd = copy->ple_OrigEndSample;
        copy->ple_Flags |= PLE_LOOP_ON;
    }
    ShiftObjectWithNextLink(clip, static_cast<int32_t>(wanted - length), copy, kPartMoveFlags);
    return S_OK;
}
