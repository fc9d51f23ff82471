/*
 * Splits objects at a position or the play cursor, duplicates the selection in place, and copies
 * it to the clip project and back into an arrangement. Copying and pasting both pair the tracks of
 * two projects one to one through ForEachClipTrackPair. InsertClipAtPlayCursor makes its checks
 * and asks its question before it changes anything, then deselects, pastes through PasteClipTracks
 * and adjusts range, size and cursor. The last part places the play cursor split in front of the
 * installed scene edit services and forwards their other calls.
 */
#include "app/arranger/editing/object_split_commands.h"

#include <algorithm>
#include <climits>
#include <string>

#include "app/arranger/editing/object_selection.h"
#include "app/arranger/scene_edit_services.h"
#include "app/arranger/editing/snap_positions.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_copies.h"
#include "model/editing/object_splitting.h"
#include "model/editing/project_length.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/projects/clips/clip_projects.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kSplitCmdClipIntoClip = 1502;
constexpr long kSplitCmdClipboardEmpty = 1521;
constexpr long kSplitCmdInsertIntoClip = 1504;
constexpr long kSplitCmdPasteOverlap = 3568;
constexpr int kSplitCmdClipFilled = 20;
constexpr int kSplitCmdClipInserted = 22;
// The grid snap of the play cursor for an insert: nearest, in the active view.
constexpr double kSplitCmdSnapNearest = 2.0;
constexpr uint32_t kSplitCmdSnapRequest = 6;

bool IsSplitCmdArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

const ViewRect* SplitCmdViewRect(ProjektInfo* pi) {
    SampleViewRecord* record = GetCurrentViewTrackRecord(pi);
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// Pairing ends with the shorter side: a clip of three tracks that meets only two remaining target
// tracks has its third left out without notice. A visitor returning false ends the walk early.
template <class Visit>
void ForEachClipTrackPair(ProjektInfo* pi, ProjektInfo* clip, int32_t firstTrack, Visit visit) {
    SampleInfo* track = GetTrack(pi, firstTrack);
    for (auto* from = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList); from != nullptr && track != nullptr;
         from = ListNextAs(from), track = ListNextAs(track))
        if (!visit(from, track)) return;
}

}  // namespace

int32_t SplitPositionAtPlayCursor(ProjektInfo* pi) {
    const int32_t cursor = GetPlayCursorPosition(pi);
    // The cursor is pulled to a video frame unless the project can be split at exactly this
    // position; with kinds 0 no frame snap is requested.
    const uint32_t kinds = CanSplitWithoutFrameSnap(pi, cursor) ? 0u : kSnapVideoFrame;
    return SnapPositionInView(pi, SplitCmdViewRect(pi), cursor, 0.0, kinds);
}

bool SplitAtPlayCursor(ProjektInfo* pi, uint32_t flags) {
    if (!IsSplitCmdArrangement(pi)) return false;
    return SplitObjectsAtPosition(pi, SplitPositionAtPlayCursor(pi), flags);
}

int32_t SplitSelectedObjectsCommand(ProjektInfo* pi, int32_t position) {
    // The result is 1 for a split that happened, not a number of objects, and the undo snapshot is
    // taken only then.
    if (!IsSplitCmdArrangement(pi) || !SplitObjectsAtPosition(pi, position, kSplitSelectHalves)) return 0;
    CreateUndoSnapshot(pi);
    return 1;
}

int32_t DuplicateSelectedInPlace(ProjektInfo* pi) {
    if (!IsSplitCmdArrangement(pi)) return 0;
    int32_t left = 0, right = 0;
    GetSnappedRange(pi, &left, &right);
    const int32_t made = ApplyToUnlockedTracks(pi, left, right, kOpDuplicateInPlace);
    if (made > 0) {
        // The copies must not stay in their sources' groups, so the groups are renumbered as soon
        // as at least one copy exists.
        RenumberNewObjectGroups(pi);
        MarkProjektChanged(pi);
    }
    return made;
}

bool CopySelectionToClip(ProjektInfo* pi) {
    if (!IsSplitCmdArrangement(pi)) return false;
    if (pi == FindClipProjekt(kClipVirtual)) {
        ShowMessageID(kSplitCmdClipIntoClip, MB_OK);
        return false;
    }
    // The start values are chosen so that any selected object replaces them: objects over 1000 to
    // 3000 and 2000 to 5000 on two tracks give 1000 and 5000, hence a clip of 4000. With nothing
    // selected they stay meaningless, so the count is tested before to - from is used.
    int32_t from = INT32_MAX, to = 0, selected = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        selected += GetSelectedExtentOfTrack(si, &from, &to);
    if (selected == 0) return false;
    ProjektInfo* clip = CreateClipProjekt(pi, to - from);
    if (clip == nullptr) {
        ShowMessageID(kSplitCmdClipboardEmpty, MB_OK);
        return false;
    }
    bool copied = true;
    // The roles are turned round here: the arrangement is walked as the source and the new clip's
    // tracks are the targets. A failed copy ends the walk, yet the clip keeps what it has received
    // and is still sized and announced.
    ForEachClipTrackPair(clip, pi, 0, [&](SampleInfo* source, SampleInfo* target) {
        copied = CopySelectedTrackObjects(source, target, from, to);
        return copied;
    });
    clip->pi_Size = to - from;
    ResetProjectViews(clip);
    MarkProjektChanged(pi);
    BroadcastProjectEvent(clip, pi, kSplitCmdClipFilled, 0);
    return copied;
}

bool WouldPasteOverlap(ProjektInfo* pi, ProjektInfo* clip, int32_t position) {
    if (pi == nullptr || clip == nullptr) return false;
    bool overlap = false;
    ForEachClipTrackPair(pi, clip, 0, [&](SampleInfo* from, SampleInfo* track) {
        for (auto* c = ListFirstAs<PlayListEntry>(&from->si_PlayListEntryList); c != nullptr && !overlap;
             c = ListNextAs(c)) {
            // The sum is 64 bits wide because start plus position can exceed int32_t. A clip
            // object at 500 pasted at 1000 lands at 1500 and so hits an object over 1200 to 2000;
            // one landing exactly on an object's end does not hit it.
            const int64_t at = int64_t{c->ple_StartZeit} + position;
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (o->ple_StartZeit <= at && at < o->ple_EndZeit) {
                    overlap = true;
                    break;
                }
        }
        return !overlap;
    });
    return overlap;
}

int32_t GetLongestTrackSpan(ProjektInfo* pi, ProjektInfo* clip) {
    if (pi == nullptr || clip == nullptr) return 0;
    int32_t longest = 0;
    ForEachClipTrackPair(pi, clip, 0, [&](SampleInfo* from, SampleInfo*) {
        auto* first = ListFirstAs<PlayListEntry>(&from->si_PlayListEntryList);
        auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&from->si_PlayListEntryList));
        // A marked last object is passed over in favour of the one before it, unless it is the
        // track's only object. The span relies on the list being in position order.
        if (last != nullptr && (last->ple_Flags & kObjectGroupMemberMark) != 0 && last != first)
            last = reinterpret_cast<PlayListEntry*>(ListPrev(&last->ple_Node));
        if (first != nullptr && last != nullptr)
            longest = std::max(longest, last->ple_EndZeit - first->ple_StartZeit);
        return true;
    });
    return longest;
}

bool PasteClipTracks(ProjektInfo* pi, int32_t position, int32_t firstTrack, ProjektInfo* clip) {
    if (!IsSplitCmdArrangement(pi) || clip == nullptr || GetTrack(pi, firstTrack) == nullptr)
        return false;
    bool pasted = true;
    ForEachClipTrackPair(pi, clip, firstTrack, [&](SampleInfo* from, SampleInfo* track) {
        // A locked track still uses up its clip track, so the following clip tracks keep their
        // places.
        if (!IsUnlockedTrack(track)) return true;
        for (auto* c = ListFirstAs<PlayListEntry>(&from->si_PlayListEntryList); c != nullptr; c = ListNextAs(c)) {
            PlayListEntry* copy = InsertCopyShiftedSorted(track, c, position);
            // Copies inserted before a failure stay, and the steps after the walk still run, so
            // groups and project size match what was pasted.
            if (copy == nullptr) {
                pasted = false;
                return false;
            }
            // The pasted groups become groups of their own below.
            copy->ple_Flags |= PLE_SPLIT_PART | PLE_SELECTED | PLE_NEEDS_REDRAW;
        }
        return true;
    });
    RenumberNewObjectGroups(pi);
    UpdateProjektSize(pi, false, true, true);
    MarkProjektChanged(pi);
    BroadcastProjectEvent(pi, clip, kSplitCmdClipInserted, 0);
    return pasted;
}

bool InsertClipAtPlayCursor(ProjektInfo* pi, uint32_t flags) {
    if (!IsSplitCmdArrangement(pi)) return false;
    ProjektInfo* clip = FindClipProjekt(kClipVirtual);
    if (clip == nullptr) {
        ShowMessageID(kSplitCmdClipboardEmpty, MB_OK);
        return false;
    }
    if (clip == pi) {
        ShowMessageID(kSplitCmdInsertIntoClip, MB_OK);
        return false;
    }
    const int32_t position =
        ArrangerServices().SnapToGridInActiveView(pi, GetPlayCursorPosition(pi), kSplitCmdSnapNearest, kSplitCmdSnapRequest);
    if (clip->pi_Size <= 0) {
        ShowMessageID(kStringClipIsEmpty, MB_OK);
        return false;
    }
    if (WouldPasteOverlap(pi, clip, position) &&
        AskRememberedByIDs(kSplitCmdPasteOverlap, kStringOK, kStringCancel, 0) != 1)
        return false;
    // Kept from before the paste, because PasteClipTracks updates the project size.
    const int32_t oldSize = pi->pi_Size;
    // Clears the locked tracks too, so that afterwards the pasted copies, which are marked
    // selected, form the whole selection.
    DeselectObjectsInRange(pi, 0, INT32_MAX);
    const bool pasted = PasteClipTracks(pi, position, 0, clip);
    // The range ends at the clip's end but not beyond the old project end: position 90000 with a
    // clip of 30000 in a project of 100000 gives 100000.
    pi->pi_RangeInfo.ri_Right =
        static_cast<int32_t>(std::min<int64_t>(oldSize, int64_t{position} + clip->pi_Size));
    UpdateProjektSize(pi, false, true, true);
    if (UsesSeparatePlayCursor()) SetPlayCursor(pi, position + GetLongestTrackSpan(pi, clip), 0, 0);
    if ((flags & kInsertClipUndoStep) != 0) CreateUndoSnapshot(pi);
    if ((flags & kInsertClipRedraw) != 0) ArrangerServices().RedrawArrangement(pi, 0);
    return pasted;
}

namespace {

// Handles the cut at the play cursor itself and hands the rest to others_, which it does not own
// and which must be set before a forwarded call arrives.
class CutSceneServices final : public ISceneEditServices {
public:
    bool CutObjectsAtPlayCursor(ProjektInfo* pi) override { return SplitAtPlayCursor(pi, kSplitSelectHalves); }
    bool RemoveSceneStart(ProjektInfo* pi) override { return others_->RemoveSceneStart(pi); }
    bool RemoveSceneEnd(ProjektInfo* pi) override { return others_->RemoveSceneEnd(pi); }
    bool RemoveScene(ProjektInfo* pi) override { return others_->RemoveScene(pi); }
    ProjektInfo* CreateMovieFromRange(ProjektInfo* pi, int32_t from, int32_t to, const std::string& name) override {
        return others_->CreateMovieFromRange(pi, from, to, name);
    }
    bool HasJoinableFollower(ProjektInfo* pi, PlayListEntry* object) override {
        return others_->HasJoinableFollower(pi, object);
    }
    bool JoinSceneWithNext(ProjektInfo* pi, PlayListEntry* object) override {
        return others_->JoinSceneWithNext(pi, object);
    }

    ISceneEditServices* others_ = nullptr;
};

CutSceneServices g_cutSceneServices;

}  // namespace

void InstallCutScene() {
    ISceneEditServices& current = SceneEditServices();
    // Installing twice would make others_ point to this object itself, and each forwarded call
    // would then recurse without end.
    if (&current == &g_cutSceneServices) return;
    g_cutSceneServices.others_ = &current;
    SetSceneEditServices(&g_cutSceneServices);
}

void UninstallCutScene() {
    // Acts only while this object is the current one; if another has taken its place, that one may
    // still forward here and others_ must stay.
    if (&SceneEditServices() != &g_cutSceneServices) return;
    SetSceneEditServices(g_cutSceneServices.others_);
    g_cutSceneServices.others_ = nullptr;
}
