// Merging a filled collage template into the arrangement in place of the
// objects that filled its slots.
#include <algorithm>
#include <vector>

#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/templates/collage_members.h"
#include "model/templates/collage_services.h"
#include "model/templates/collage_template.h"
#include "model/undo/undo_history.h"

namespace {

// Every object of the project's tracks.
std::vector<PlayListEntry*> AllObjects(ProjektInfo* pi) {
    // Holding the pointers apart from the track lists lets callers move or delete objects while
    // they loop.
    std::vector<PlayListEntry*> objects;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            objects.push_back(o);
    }
    return objects;
}

// Groups every object of the template around the collage object and marks
// the members; the visual ones follow the anchor's anti-cropping.
bool GroupTemplate(CollageJob& job, PlayListEntry* collage) {
    const int32_t group = GetFreeGroupNumber();
    if (group == 0) return false;
    const bool antiCrop = SFXIsActive(job.cj_Anchor, kFxAntiCropping);
    for (PlayListEntry* o : AllObjects(job.cj_Template)) {
        o->ple_Flags |= PLE_SELECTED;
        o->ple_GroupNumber = group;
        if (o == collage) {
            o->ple_Flags2 |= PLE2_COLLAGE;
        } else if ((o->ple_Flags2 & PLE2_COLLAGE_SLOT) == 0) {
            o->ple_Flags2 |= PLE2_COLLAGE_DECORATION;
            // A failure here is only logged; the object still joins the group as a decoration and
            // the merge goes on.
            const HRESULT hr = CollageServices().SetObjectAspectRatio(o, job.cj_Target->pi_AspectRatio);
            if (FAILED(hr))
                TraceLevel(4, "GroupTemplate: aspect ratio of \"%s\" not set to the movie's (0x%08X)\n", o->ple_Name,
                           static_cast<unsigned>(hr));
        }
        // Slot members, decorations and the collage object are treated alike here, as long as they
        // are visual.
        if (ObjectMatches(o, kMaterialVisualCore)) {
            if (antiCrop) {
                SFXSetActive(o, kFxAntiCropping);
            } else {
                SFXSetPassive(o, kFxAntiCropping);
            }
        }
    }
    return true;
}

// Moves the whole template group by trackDelta tracks; false (nothing
// moved) when a member would leave the template's tracks.
bool MoveGroupToTrack(ProjektInfo* pi, int32_t trackDelta) {
    if (trackDelta == 0) return true;
    std::vector<std::pair<PlayListEntry*, SampleInfo*>> moves;
    // Destinations are collected for the whole group before the first object moves. Moving while
    // checking would leave the group torn apart when a later object has no track to go to.
    for (PlayListEntry* o : AllObjects(pi)) {
        SampleInfo* to = GetTrack(pi, FindTrackIndexOfObject(pi, o) + trackDelta);
        if (to == nullptr) return false;
        moves.emplace_back(o, to);
    }
    for (auto& [o, to] : moves) {
        UnlinkTrackObject(FindTrackOfObjectIn(pi, o), o);
        InsertObjectSorted(o, to, true);
    }
    return true;
}

// The pasted collage: on the track, the collage object starting at the
// position that is none of the slot objects.
PlayListEntry* FindPastedCollage(SampleInfo* track, int32_t position, const CollageJob& job) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if ((o->ple_Flags2 & PLE2_COLLAGE) == 0 || o->ple_StartZeit != position) continue;
        // A slot object can itself be a collage that starts at the same position. Without this
        // test it could be taken for the pasted one, and DeleteSlotObjects would then delete the
        // object the merge goes on using.
        const bool slotObject = std::any_of(job.cj_Slots.begin(), job.cj_Slots.end(),
                                            [o](const CollageSlot& s) { return s.cs_Target == o; });
        if (!slotObject) return o;
    }
    return nullptr;
}

// Deletes the objects that filled slots, with their groups. An object whose
// slot took nothing is not in the collage and stays.
void DeleteSlotObjects(CollageJob& job) {
    std::vector<PlayListEntry*> doomed;
    std::vector<int32_t> groups;
    for (const CollageSlot& s : job.cj_Slots) {
        if (s.cs_Target == nullptr || !s.cs_Filled) continue;
        doomed.push_back(s.cs_Target);
        // Group 0 is left out, since the loop below would otherwise doom the ungrouped objects of
        // the whole arrangement.
        if (s.cs_Target->ple_GroupNumber != 0) groups.push_back(s.cs_Target->ple_GroupNumber);
    }
    for (PlayListEntry* o : AllObjects(job.cj_Target)) {
        if (std::find(groups.begin(), groups.end(), o->ple_GroupNumber) != groups.end()) doomed.push_back(o);
    }
    // A grouped slot object enters the list twice, once as a target and once through its group.
    // Sorting and removing duplicates keeps it from being deleted twice.
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (PlayListEntry* o : doomed) {
        o->ple_Flags |= PLE_SELECTED;
        DeleteTrackObject(FindTrackOfObjectIn(job.cj_Target, o), o);
    }
    // The pointers are cleared even for unfilled slots whose objects remain, and the anchor with
    // them. MergeCollage therefore returns 0 if it is called again with the same job.
    for (CollageSlot& s : job.cj_Slots) s.cs_Target = nullptr;
    job.cj_Anchor = nullptr;
}

}  // namespace

// Returns 1 once the collage stands in the target and 0 otherwise. The template is a working copy
// for this purpose: its placeholders, tracks, group numbers and object positions can be changed
// even when the merge fails.
int MergeCollage(CollageJob& job) {
    if (job.cj_Template == nullptr || job.cj_Target == nullptr || job.cj_Anchor == nullptr) return 0;
    ICollageServices& services = CollageServices();
    ProjektInfo* target = job.cj_Target;
    PlayListEntry* collage = FindObjectByNameIn(job.cj_Template, kCollageObjectName);
    if (collage == nullptr) return 0;

    services.OpenStatusProgress(3, kStringLoadingCollage);
    services.SetArrangerViewMode(job.cj_Template);
    services.SetArrangerViewMode(target);
    // Draw mode and range are noted before the paste. The draw mode is put back on success and
    // failure alike, the range cursors after a successful paste.
    const int32_t drawMode = target->pi_DrawMode;
    const int32_t rangeStart = GetStartCursorPos(target);
    const int32_t rangeEnd = GetEndCursorPos(target);

    int result = 0;
    services.RemoveUnfilledPlaceholders(job.cj_Template);
    services.SetStatusProgress(1);
    const int32_t anchorTrack = FindTrackIndexOfObject(target, job.cj_Anchor);
    // With 12 tracks in the target and 8 in the template, 4 are added to give MoveGroupToTrack
    // room below.
    const int32_t missingTracks = target->pi_SampleInfoCount - job.cj_Template->pi_SampleInfoCount;
    // Tracks the template lacks are only needed when the group must move down to them.
    if (missingTracks > 0) services.InsertTracks(job.cj_Template, missingTracks);
    // An anchor on track 3 and a collage on track 1 shift the group by 2. That puts the collage on
    // the anchor's track number, which is the track FindPastedCollage searches in the target.
    if (GroupTemplate(job, collage) &&
        MoveGroupToTrack(job.cj_Template, anchorTrack - FindTrackIndexOfObject(job.cj_Template, collage))) {
        const int32_t from = GetStartOfFirstObject(job.cj_Template);
        const int32_t to = GetEndOfLastObject(job.cj_Template, 0);
        SetRangeCursors(job.cj_Template, from, to);
        services.SetStatusProgress(2);

        const int32_t anchorStart = job.cj_Anchor->ple_StartZeit;
        SetPlayCursorPosition(target, anchorStart, 0, 0);
        SampleInfo* track = GetTrack(target, anchorTrack);
        PlayListEntry* pasted = nullptr;
        if (services.PasteRangeInto(job.cj_Template, from, to, target, anchorStart))
            pasted = FindPastedCollage(track, anchorStart, job);
        // The slot objects go only once the pasted collage has been found, so a failed paste does
        // not cost the arrangement its originals.
        if (pasted != nullptr) {
            ClearObjectSelection(target, nullptr);
            DeleteSlotObjects(job);
            // The material behind the slot objects closes up to the collage.
            PlayListEntry* next = NextObjectSkipLinked(pasted);
            while (next != nullptr && next->ple_GroupNumber == pasted->ple_GroupNumber) next = NextObjectSkipLinked(next);
            // A collage ending at 500 with the next object at 620 gives a shift of -120. An object
            // that touches or overlaps the collage is not moved.
            if (next != nullptr && next->ple_StartZeit > pasted->ple_EndZeit)
                ReinsertObject(target, next, pasted->ple_EndZeit - next->ple_StartZeit);
            SetRangeCursors(target, rangeStart, rangeEnd);
            SetPlayCursorPosition(target, pasted->ple_StartZeit, 0, 0);
            services.ScrollViewTo(target, pasted->ple_StartZeit);
            for (PlayListEntry* o : AllObjects(target)) {
                if (o->ple_GroupNumber == pasted->ple_GroupNumber) o->ple_Flags |= PLE_SELECTED;
            }
            // Comes after the gap is closed, as the parts can depend on the overlap with the
            // neighbours.
            AlignCollageMembers(target, pasted);
            services.RedrawArrangement(target);
            // Taken last, so that the snapshot holds the aligned collage and the closed gap as one
            // step.
            CreateUndoSnapshot(target);
            result = 1;
        }
    }
    // Reached on failure of the paste too, so the progress display opened above is closed either
    // way.
    services.SetStatusProgress(3);
    services.CloseStatusProgress();
    target->pi_DrawMode = drawMode;
    return result;
}
