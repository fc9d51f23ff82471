/*
 * Turns the project's range into a snapped span and copies, cuts, deletes or extracts it, or
 * inserts the clip project at the play cursor. Copy and Cut fill a pending clip and commit it; Cut
 * then shares RemoveRangeSpan with Delete, while Paste runs through InsertClipProject, which opens
 * a gap before filling it. Wave projects move sample values and other projects move objects, so
 * most steps branch on the project type. Content moves first, then pi_Size is settled, and
 * AdjustAfterRangeEdit follows with the old length, which therefore has to be saved before the
 * edit.
 */
#include "app/arranger/editing/range_clipboard_commands.h"

#include <algorithm>

#include "app/arranger/editing/adjust_after_range_edit.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/wave_range_samples.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/view_zoom.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_copies.h"
#include "model/editing/object_removal.h"
#include "model/editing/object_splitting.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/markers/track_curve_ranges.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/projects/clips/clip_projects.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/numbered_ranges.h"
#include "model/undo/undo_history.h"

namespace {

// The range commands' snap: the grid of the active view, rounding down.
constexpr double kRangeCmdSnapMode = 0.0;
constexpr int kRangeCmdSnapRequest = 6;
// Copy flags of the objects a range copy takes into the clip.
constexpr uint32_t kRangeCmdCopyFlags = 0x200045;
// Project events broadcast for the clip.
constexpr int kRangeCmdClipFilled = 20;
constexpr int kRangeCmdClipCut = 21;
constexpr int kRangeCmdClipInserted = 22;

// Every type other than PI_TYPE_WAVE takes the arrangement path in this code.
bool IsRangeCmdWave(const ProjektInfo* pi) { return pi->pi_Type == PI_TYPE_WAVE; }
int RangeCmdClipKind(const ProjektInfo* pi) { return IsRangeCmdWave(pi) ? kClipWave : kClipVirtual; }
// Converts frames to single values, since a channel's data interleaves si_Channels values per
// frame: 1000 frames of a two-channel track are 2000 values. A channel count of 0 counts as 1. The
// 64-bit product leaves room for long projects.
int64_t RangeCmdValues(const SampleInfo* channel, int64_t frames) { return frames * std::max(1, channel->si_Channels); }

// Visits the pairs of tracks both projects have, in order.
template <class Visit>
bool ForEachRangeCmdTrackPair(ProjektInfo* a, ProjektInfo* b, Visit visit) {
    // The walk ends with the shorter list, and tracks left over in the longer one are not an
    // error: three tracks against two give two visits and true. False comes only from a visit that
    // refuses, and the later pairs are then not visited.
    auto* y = ListFirstAs<SampleInfo>(&b->pi_SampleInfoList);
    for (auto* x = ListFirstAs<SampleInfo>(&a->pi_SampleInfoList); x != nullptr && y != nullptr;
         x = ListNextAs(x), y = ListNextAs(y))
        if (!visit(x, y)) return false;
    return true;
}

// The next track is read after the visit, so a visit must leave the track itself in the list.
template <class Visit>
void ForEachRangeCmdTrack(ProjektInfo* pi, Visit visit) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) visit(si);
}

// A copied object that only touched the span has no length in the clip: it is left out.
void DropEmptyRangeCopies(SampleInfo* track) {
    auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
    while (o != nullptr) {
        // Fetched before the delete, after which this object can no longer lead to its successor.
        PlayListEntry* next = ListNextAs(o);
        if (o->ple_EndZeit <= o->ple_StartZeit) DeleteTrackObject(track, o);
        o = next;
    }
}

// The span of the project into the clip: samples, objects, curves, numbered
// ranges and markers. False when something could not be copied.
bool FillRangeClip(ProjektInfo* clip, ProjektInfo* pi, int32_t from, int32_t to) {
    const bool wave = IsRangeCmdWave(pi);
    const bool filled = ForEachRangeCmdTrackPair(pi, clip, [&](SampleInfo* source, SampleInfo* target) {
        // Both offsets and the count use the source's channel count. With two channels and a span
        // of 1000 to 3000, 4000 values are read from value 2000 on and land at value 0 of the
        // clip.
        if (wave)
            return CopyChannelValues(source, target, RangeCmdValues(source, from), 0, RangeCmdValues(source, to - from), false);
        // The lock only holds back the objects: the curves of a locked track still go into the
        // clip below.
        if (IsUnlockedTrack(source)) {
            if (!CopyTrackObjectsClipped(source, target, from, to, kRangeCmdCopyFlags)) return false;
            DropEmptyRangeCopies(target);
        }
        return CopyTrackCurvesRange(target, source, from, to);
    });
    // The clip may be partly filled at this point. The callers discard it, so no length, ranges or
    // markers are set.
    if (!filled) return false;
    clip->pi_Size = to - from;
    CopyRangesInSpan(pi, clip, from, to);
    CopyCursorEntriesInRange(pi, clip, from, to);
    return true;
}

// The clip takes the place of the old one: its range cleared, its views reset.
bool CommitRangeClip(ProjektInfo* clip, ProjektInfo* pi, int event) {
    // Nothing else is touched unless the commit succeeds; the event goes out last, when the clip
    // already has its cleared range and reset views.
    if (!CommitPendingClipProjekt(clip)) return false;
    clip->pi_RangeInfo.ri_Left = 0;
    clip->pi_RangeInfo.ri_Right = 0;
    ResetProjectViews(clip);
    BroadcastProjectEvent(clip, pi, event, 0);
    return true;
}

// A new clip for the span, complete, or null (the old clip kept).
ProjektInfo* BuildRangeClip(ProjektInfo* pi, int32_t from, int32_t to, int event) {
    ProjektInfo* clip = CreatePendingClipProjekt(pi, to - from);
    if (clip == nullptr) {
        ShowMessageID(kStringClipboardEmpty, MB_OK);
        return nullptr;
    }
    if (!FillRangeClip(clip, pi, from, to)) {
        // The pending clip has to be given up here, as no caller learns of it once null is
        // returned.
        DiscardPendingClipProjekt(clip);
        return nullptr;
    }
    return CommitRangeClip(clip, pi, event) ? clip : nullptr;
}

int32_t CountRangeCmdObjects(ProjektInfo* pi) {
    int32_t n = 0;
    ForEachRangeCmdTrack(pi, [&](SampleInfo* si) { n += si->si_PlayListEntryCount; });
    return n;
}

// Takes the scene markers of the half-open span: with 1000 to 2000, markers at 1000 and 1999 go
// and one at 2000 stays. Only Cut uses it, after the clip is filled and before the gap closes,
// while the markers still stand at their old positions.
void DeleteRangeSceneMarkers(ProjektInfo* pi, int32_t from, int32_t to) {
    bool deleted = false;
    auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList);
    while (m != nullptr) {
        MarkerListEntry* next = ListNextAs(m);
        if (m->mle_Kind == MARKER_SCENE && m->mle_StartSample >= from && m->mle_StartSample < to) {
            DeleteCursorEntry(pi, m);
            deleted = true;
        }
        m = next;
    }
    // One redraw after the loop serves all deleted markers, and none is needed when nothing was
    // deleted.
    if (deleted) ArrangerServices().DrawMarkers(pi);
}

// The span removed and the gap closed, with everything that follows.
int RemoveRangeSpan(ProjektInfo* pi, int32_t from, int32_t to) {
    // Kept because the steps below still need it after the tracks and pi_Size have changed. A
    // length of 10000 with 2000 to 3000 removed gives 9000.
    const int32_t oldLength = pi->pi_Size;
    const int32_t newLength = oldLength + from - to;
    bool lockedTrack = false;
    ForEachRangeCmdTrack(pi, [&](SampleInfo* si) {
        if (IsRangeCmdWave(pi)) {
            // The tail behind the span slides down to its start before the channel is shortened;
            // the other order would cut off the tail's last values. Wave tracks are not tested for
            // a lock.
            CopyChannelValues(si, si, RangeCmdValues(si, to), RangeCmdValues(si, from), RangeCmdValues(si, oldLength - to), false);
            SetSampleSize(pi, si, RangeCmdValues(si, newLength));
        } else if (IsUnlockedTrack(si)) {
            DeleteTrackRange(si, from, to, true);
        } else {
            // One locked track is enough to keep the old project length, even though the unlocked
            // tracks have closed the gap.
            lockedTrack = true;
        }
    });
    // The movies whose objects play the moved samples are drawn again and marked changed.
    if (IsRangeCmdWave(pi) && ShiftWaveObjects(pi, from, to, true) > 0) RedrawProjektsUsingSource(pi, true);
    // A locked track keeps its content behind the span, and the project its length.
    if (!lockedTrack) pi->pi_Size = newLength;
    AdjustAfterRangeEdit(pi, oldLength, from, to, kRangeEditRemoved, 0.0);
    RenumberNewObjectGroups(pi);
    // Taken after the content, length and group numbers are final, so the step holds the finished
    // edit. Further changes to the content belong above this line.
    CreateUndoSnapshot(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    return 1;
}

}  // namespace

// Snapping comes before clamping because a snapped position may lie outside the project. With
// length 10000, snapped ends of 9000 and 12000 give 9000 to 10000. The lower bound of the second
// clamp is the first result, so reversed ends such as 5000 and 3000 collapse to 5000 and 5000,
// which the commands treat as nothing to do.
void GetRangeCommandSpan(ProjektInfo* pi, int32_t* from, int32_t* to) {
    IArrangerServices& arranger = ArrangerServices();
    *from = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Left, kRangeCmdSnapMode, kRangeCmdSnapRequest);
    *to = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Right, kRangeCmdSnapMode, kRangeCmdSnapRequest);
    *from = std::clamp(*from, 0, std::max(0, pi->pi_Size));
    *to = std::clamp(*to, *from, std::max(0, pi->pi_Size));
}

int CopyRangeToNewProject(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t from = 0, to = 0;
    GetRangeCommandSpan(pi, &from, &to);
    if (from >= to) return 0;
    // The new clip would replace the very project it is being filled from. An empty span has
    // already returned, without this message.
    if (pi == FindClipProjekt(RangeCmdClipKind(pi))) {
        ShowMessageID(kStringClipIntoClip, MB_OK);
        return 0;
    }
    ProjektInfo* clip = BuildRangeClip(pi, from, to, kRangeCmdClipFilled);
    if (clip == nullptr) return 0;
    TraceLine("RANGE %s copied %d..%d into the clip: %d objects\n", pi->pi_FileName, from, to,
              CountRangeCmdObjects(clip));
    return 1;
}

ProjektInfo* CutRange(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    int32_t from = 0, to = 0;
    GetRangeCommandSpan(pi, &from, &to);
    if (from >= to) return nullptr;
    // The refusals all come before the pending clip is created, so none of them has anything to
    // undo.
    if (IsRangeCmdWave(pi) && IsWaveRangeUsed(pi, from, to)) {
        ShowMessageID(kStringSamplesUsedByObjects, MB_OK);
        return nullptr;
    }
    if (pi == FindClipProjekt(RangeCmdClipKind(pi))) {
        ShowMessageID(kStringCutOutOfClip, MB_OK);
        return nullptr;
    }
    ProjektInfo* clip = CreatePendingClipProjekt(pi, to - from);
    if (clip == nullptr) {
        ShowMessageID(kStringClipboardEmpty, MB_OK);
        return nullptr;
    }
    // From here CutRangeIntoClip looks after the pending clip, including discarding it when the
    // fill fails.
    return CutRangeIntoClip(clip, pi, from, to) ? clip : nullptr;
}

// Expects a span already clamped to the project: neither the project length nor samples in use by
// objects are tested again here.
bool CutRangeIntoClip(ProjektInfo* clip, ProjektInfo* pi, int32_t from, int32_t to) {
    if (clip == nullptr || pi == nullptr || from >= to) return false;
    // The span is copied first and leaves the project only once the clip holds it.
    if (!FillRangeClip(clip, pi, from, to)) {
        DiscardPendingClipProjekt(clip);
        return false;
    }
    // Without a committed clip the project keeps its span, so the content is never in neither
    // place.
    if (!CommitRangeClip(clip, pi, kRangeCmdClipCut)) return false;
    DeleteRangeSceneMarkers(pi, from, to);
    RemoveRangeSpan(pi, from, to);
    return true;
}

// Leaves the clip project alone and, unlike Cut, also runs when the project is itself the clip.
int DeleteRange(ProjektInfo* pi, long /*progressText*/) {
    if (pi == nullptr) return 0;
    int32_t from = 0, to = 0;
    GetRangeCommandSpan(pi, &from, &to);
    if (from >= to) return 0;
    if (IsRangeCmdWave(pi) && IsWaveRangeUsed(pi, from, to)) {
        ShowMessageID(kStringSamplesUsedByObjects, MB_OK);
        return 0;
    }
    return RemoveRangeSpan(pi, from, to);
}

int ExtractRange(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t from = 0, to = 0;
    GetRangeCommandSpan(pi, &from, &to);
    if (from >= to) return 0;
    if (IsRangeCmdWave(pi)) {
        // Only the parts about to be dropped must be free of users, first 0 to the range start,
        // then the range end to the project end. The kept span may be in use, since its objects
        // are shifted along with the samples below.
        if (IsWaveRangeUsed(pi, 0, from)) {
            ShowMessageID(kStringSamplesBeforeRangeUsed, MB_OK);
            return 0;
        }
        if (IsWaveRangeUsed(pi, to, pi->pi_Size)) {
            ShowMessageID(kStringSamplesAfterRangeUsed, MB_OK);
            return 0;
        }
    }
    const int32_t oldLength = pi->pi_Size;
    ForEachRangeCmdTrack(pi, [&](SampleInfo* si) {
        if (IsRangeCmdWave(pi)) {
            // The kept values move to the front before the channel is shortened, otherwise a span
            // near the end would be cut off first.
            CopyChannelValues(si, si, RangeCmdValues(si, from), 0, RangeCmdValues(si, to - from), false);
            SetSampleSize(pi, si, RangeCmdValues(si, to - from));
        } else {
            // No lock is tested here, so locked tracks are reduced to the span too and the project
            // length can always follow.
            KeepTrackRange(si, from, to);
        }
    });
    // For the objects playing these samples, this is the removal of everything before the span:
    // they shift from the span's start to 0.
    if (IsRangeCmdWave(pi) && ShiftWaveObjects(pi, 0, from, true) > 0) RedrawProjektsUsingSource(pi, true);
    pi->pi_Size = to - from;
    AdjustAfterRangeEdit(pi, oldLength, from, to, kRangeEditKept, 0.0);
    SetRangeCursors(pi, 0, to - from);
    // The kept content now begins at 0, so a span of 2000 to 3500 becomes the range 0 to 1500.
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = to - from;
    ArrangerServices().RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    return 1;
}

int PasteRange(ProjektInfo* pi, unsigned commandId, uint32_t flags) {
    if (pi == nullptr || commandId != kPasteRangeCommand || IsSlotDrawMode(pi)) return 0;
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    const MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    // Both markers must exist and enclose at least one sample. Their positions are copied out now
    // because the insert adjusts the markers, and the old range is to be put back afterwards.
    const bool valid = start != nullptr && end != nullptr && start->mle_StartSample < end->mle_StartSample;
    const int32_t left = valid ? start->mle_StartSample : 0;
    const int32_t right = valid ? end->mle_StartSample : 0;
    // The result is not passed on: Paste returns 1 and sets the cursors even when the insert was
    // refused.
    InsertClipProject(pi, 1, flags);
    if (valid) {
        SetRangeCursors(pi, left, right);
    } else {
        SetRangeCursors(pi, 0, GetEndOfLastObject(pi, 0));
    }
    DrawInvalidatedTracks(pi);
    return 1;
}

int InsertClipProject(ProjektInfo* pi, int32_t count, uint32_t flags) {
    if (pi == nullptr) return 0;
    ProjektInfo* clip = FindClipProjekt(RangeCmdClipKind(pi));
    if (clip == nullptr) {
        ShowMessageID(kStringClipboardEmpty, MB_OK);
        return 0;
    }
    if (clip == pi) {
        ShowMessageID(kStringInsertIntoClip, MB_OK);
        return 0;
    }
    if (count > 1) ShowMessageText("Number >1", MB_OK);
    // A count below 1 is raised to 1 after its message, while a larger count only shows its
    // message and goes on unchanged.
    if (count < 1) {
        ShowMessageText("Number <1", MB_OK);
        count = 1;
    }
    if (clip->pi_Size <= 0) {
        ShowMessageID(kStringPastedClipEmpty, MB_OK);
        return 0;
    }
    // Clamping to the project length makes an insert at the very end the furthest one possible: it
    // appends.
    const int32_t p = std::clamp(ArrangerServices().SnapToGridInActiveView(pi, GetPlayCursorPosition(pi),
                                                                           kRangeCmdSnapMode, kRangeCmdSnapRequest),
                                 0, std::max(0, pi->pi_Size));
    const bool wave = IsRangeCmdWave(pi);
    // An object playing across the insert position would have foreign samples pushed into its
    // middle, so one sample there is tested.
    if (wave && IsWaveRangeUsed(pi, p, p + 1)) {
        ShowMessageID(kStringSamplesUsedByObjects, MB_OK);
        return 0;
    }
    // Computed in 64 bits and narrowed only after the limit test: a clip of 1000000000 three times
    // is 3000000000, more than an int32_t holds.
    const int64_t d = int64_t{clip->pi_Size} * count;
    const int32_t e = pi->pi_Size;
    if (e + d > kMaximumViewLength) {
        ShowMessageID(kStringMaximumZoom, MB_OK);
        return 0;
    }
    const auto shift = static_cast<int32_t>(d);
    // The channels must grow before the tail is moved, as it needs the new room behind the old
    // end.
    if (wave && !SetWaveProjectLength(pi, e + shift)) {
        // A channel that cannot grow: all of them are back at the old length.
        SetWaveProjectLength(pi, e);
        return 0;
    }
    // Opens the gap before anything is inserted, or the clip would overwrite the tail. With length
    // 10000, position 4000 and a clip of 500 twice, 4000 to 10000 moves to 5000 to 11000. This
    // move towards the end is the only copy here that passes true as its last argument.
    ForEachRangeCmdTrack(pi, [&](SampleInfo* si) {
        if (wave)
            CopyChannelValues(si, si, RangeCmdValues(si, p), RangeCmdValues(si, p + int64_t{shift}), RangeCmdValues(si, e - p), true);
        else if (IsUnlockedTrack(si))
            ShiftTrackObjectsFrom(si, p, p + shift);
    });
    const bool usersMoved = wave && ShiftWaveObjects(pi, p, p + shift, false) > 0;
    if (!wave) MakeProjectGroupsUnique(clip);
    // All project tracks were shifted above, but only those with a partner in the clip receive
    // content; the others keep an empty gap.
    ForEachRangeCmdTrackPair(pi, clip, [&](SampleInfo* track, SampleInfo* clipTrack) {
        InsertClipIntoTrack(pi, clip, track, clipTrack, p, clip->pi_Size, count);
        return true;
    });
    // The repointing stands first in the condition on purpose: behind usersMoved it would be
    // skipped by the short circuit whenever objects had moved.
    if ((wave && RepointObjectsToProject(clip, pi, p) > 0) || usersMoved) RedrawProjektsUsingSource(pi, true);
    pi->pi_Size = e + shift;
    pi->pi_RangeInfo.ri_Left = p;
    pi->pi_RangeInfo.ri_Right = p + shift;
    AdjustAfterRangeEdit(pi, e, p, p + shift, kRangeEditInserted, 0.0);
    // Follows the adjustment above, so that only the project's own markers and ranges are moved by
    // it and not the ones just brought in from the clip.
    CopyCursorEntriesShifted(clip, pi, p, 0, 0);
    CopyRangesIntoSpan(clip, pi, p, p + shift);
    if (!wave) PasteTrackCurves(clip, pi, p);
    if ((flags & kPasteRedraw) != 0) ArrangerServices().RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    BroadcastProjectEvent(pi, clip, kRangeCmdClipInserted, 0);
    // Without this flag the caller has to record the undo step.
    if ((flags & kPasteUndoStep) != 0) CreateUndoSnapshot(pi);
    TraceLine("RANGE %s pasted %d samples at %d: %d objects, length %d\n", pi->pi_FileName, shift, p,
              CountRangeCmdObjects(pi), pi->pi_Size);
    return 1;
}

void InsertClipIntoTrack(ProjektInfo* pi, ProjektInfo* clip, SampleInfo* track, SampleInfo* clipTrack,
                         int32_t position, int32_t clipLength, int32_t count) {
    if (pi == nullptr || clip == nullptr || track == nullptr || clipTrack == nullptr) return;
    // Writes at fixed steps into a gap the caller has already opened: position 4000, length 500
    // and count 3 fill 4000, 4500 and 5000.
    for (int32_t i = 0; i < count; ++i, position += clipLength) {
        if (IsRangeCmdWave(pi)) {
            // Values are copied only between tracks of equal si_MemBytesPerSample; another pair is
            // passed over without a message.
            if (clipTrack->si_MemBytesPerSample == track->si_MemBytesPerSample)
                CopyChannelValues(clipTrack, track, 0, RangeCmdValues(track, position), RangeCmdValues(track, clipLength), false);
        } else if (IsUnlockedTrack(track)) {
            CopyTrackObjectsShifted(clipTrack, track, position, position + clipLength);
        }
    }
}
