/*
 * Makes copies of arrangement objects, shifted or clipped in time, and links them into tracks. The
 * shifted copies share one path: the shift is tested, the object duplicated, converted to the
 * target's rate where two projects are known, moved, and only then linked behind a given object or
 * by its start. Clipped copies go through CopyObjectClipped instead. The duplicate command builds
 * on the shifted path and recognises its copies afterwards by PLE_SPLIT_PART, which it uses to
 * select them before the undo step is taken.
 */
#include "model/editing/object_copies.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_splitting.h"
#include "model/editing/project_length.h"
#include "model/editing/track_object_copy.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"

namespace {

constexpr uint32_t kDuplicateSourceClears = PLE_SELECTED | 0x2;
constexpr uint32_t kCopyLockFlag = 0x4;
constexpr int32_t kDuplicateShiftPart = 5;

PlayListEntry* FirstCopySource(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); }

// Tests the source's own positions in 64 bits, before any rate conversion, and uses the later of
// the end and the working end. The clamps in MakeShiftedCopy hold the converted values.
bool CopyShiftFits(const PlayListEntry* ple, int32_t shift) {
    const int64_t start = int64_t{ple->ple_StartZeit} + shift;
    const int64_t end = int64_t{std::max(ple->ple_EndZeit, ple->ple_TempEndZeit)} + shift;
    return start >= 0 && end <= INT_MAX;
}

// An unlinked copy moved by shift, converted from the rate of `from` to
// that of `to` first (either may be null: no conversion); null when none
// could be made.
PlayListEntry* MakeShiftedCopy(const PlayListEntry* ple, int32_t shift, const ProjektInfo* from = nullptr,
                               const ProjektInfo* to = nullptr) {
    if (!CopyShiftFits(ple, shift)) return nullptr;
    PlayListEntry* copy = DuplicatePlayListEntryWithFlags(ple, PLE_COPY_NEW_OBJECT);
    if (copy == nullptr) return nullptr;
    // Conversion must come before the shift, which is in target samples. From rate 96000 to 48000,
    // a start of 96000 with shift 1000 becomes 48000 + 1000 = 49000; the other order would give
    // 48500.
    ConvertCopyToProjectRate(copy, from, to);
    copy->ple_StartZeit = static_cast<int32_t>(std::clamp<int64_t>(int64_t{copy->ple_StartZeit} + shift, 0, INT_MAX));
    copy->ple_EndZeit = static_cast<int32_t>(std::clamp<int64_t>(int64_t{copy->ple_EndZeit} + shift, 0, INT_MAX));
    copy->ple_TempEndZeit =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{copy->ple_TempEndZeit} + shift, 0, INT_MAX));
    copy->ple_ChapterId = GetFreeChapterId();
    return copy;
}

// The arrangements a copy comes from and goes to, for its rate.
ProjektInfo* SourceArrangementOf(const PlayListEntry* ple) {
    return FindVirtualProjektOfObject(const_cast<PlayListEntry*>(ple));
}

// Returns -1 when nothing is selected, which the caller must tell apart from 0, the result when
// the selected objects have no length.
int32_t LongestSelectedToCopy(ProjektInfo* pi) {
    int64_t longest = 0;
    bool any = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = FirstCopySource(si); o != nullptr; o = ListNextAs(o))
            if (IsSelectedObject(o)) {
                any = true;
                longest = std::max(longest, int64_t{o->ple_EndZeit} - o->ple_StartZeit);
            }
    return any ? static_cast<int32_t>(std::min<int64_t>(longest, INT32_MAX)) : -1;
}

}  // namespace

// Source and target must differ, because copies linked into the list being walked could be reached
// by the walk itself. On failure the copies already linked stay in the target.
bool CopyTrackObjectsClipped(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to, uint32_t copyFlags) {
    if (source == nullptr || target == nullptr || source == target || to < from) return false;
    PlayListEntry* after = FirstCopySource(target);
    for (auto* o = FirstCopySource(source); o != nullptr; o = ListNextAs(o)) {
        if (o->ple_StartZeit > to || o->ple_EndZeit < from) continue;
        PlayListEntry* copy = CopyObjectClipped(source, target, o, after, from, to, copyFlags);
        if (copy == nullptr) return false;
        // Chaining each copy behind the one before keeps the source order in the target.
        after = copy;
    }
    return true;
}

// There is no span test before the copy, so a selected object outside the span is handed to
// CopyObjectClipped too.
bool CopySelectedTrackObjects(SampleInfo* source, SampleInfo* target, int32_t from, int32_t to) {
    if (source == nullptr || target == nullptr || source == target || to < from) return false;
    PlayListEntry* after = FirstCopySource(target);
    for (auto* o = FirstCopySource(source); o != nullptr; o = ListNextAs(o)) {
        if (!IsSelectedObject(o)) continue;
        PlayListEntry* copy = CopyObjectClipped(source, target, o, after, from, to, PLE_COPY_TO_CLIP);
        if (copy == nullptr) return false;
        after = copy;
    }
    return true;
}

void ConvertCopyToProjectRate(PlayListEntry* copy, const ProjektInfo* from, const ProjektInfo* to) {
    // Rates of zero or less are refused before the division. Equal rates leave the values exactly
    // as they are.
    if (copy == nullptr || from == nullptr || to == nullptr || from->pi_Periods <= 0 || to->pi_Periods <= 0 ||
        from->pi_Periods == to->pi_Periods)
        return;
    const double factor = static_cast<double>(to->pi_Periods) / from->pi_Periods;
    // Each value is rounded by itself, so end minus start can differ by a sample from the scaled
    // length: with factor 1.5, 1 to 2 becomes 2 to 3, a length of 1 where 1.5 would round to 2.
    auto scaled = [factor](int32_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(std::llround(v * factor), INT_MIN, INT_MAX));
    };
    for (int32_t* v : {&copy->ple_StartZeit, &copy->ple_EndZeit, &copy->ple_TempEndZeit, &copy->ple_StartOffset,
                       &copy->ple_EndOffset, &copy->ple_TempStartOffset, &copy->ple_TempEndOffset})
        *v = scaled(*v);
}

PlayListEntry* CopyObjectShifted(SampleInfo* target, const PlayListEntry* ple, PlayListEntry* after, int32_t shift) {
    if (target == nullptr || ple == nullptr) return nullptr;
    // The shift and the duplicate are settled before the target list is touched, so a null result
    // leaves the target as it was.
    PlayListEntry* copy = MakeShiftedCopy(ple, shift, SourceArrangementOf(ple), FindVirtualProjektOfTrack(target));
    if (copy != nullptr) LinkTrackObjectAfter(target, copy, after);
    return copy;
}

bool CopyTrackObjectsShifted(SampleInfo* source, SampleInfo* target, int32_t shift, int32_t limit) {
    if (source == nullptr || target == nullptr || source == target) return false;
    PlayListEntry* after = nullptr;
    // Stops at the first object that starts at or after limit, so the target must be sorted by
    // start. With starts 0, 400 and 1000 and limit 1000, the copies go behind the object at 400;
    // if the first start is already at the limit, they go to the head.
    for (auto* o = FirstCopySource(target); o != nullptr && o->ple_StartZeit < limit; o = ListNextAs(o)) after = o;
    for (auto* o = FirstCopySource(source); o != nullptr; o = ListNextAs(o)) {
        PlayListEntry* copy = CopyObjectShifted(target, o, after, shift);
        if (copy == nullptr) return false;
        after = copy;
    }
    return true;
}

PlayListEntry* InsertCopyShiftedSorted(SampleInfo* target, const PlayListEntry* ple, int32_t shift) {
    if (target == nullptr || ple == nullptr) return nullptr;
    PlayListEntry* copy = MakeShiftedCopy(ple, shift, SourceArrangementOf(ple), FindVirtualProjektOfTrack(target));
    if (copy != nullptr) LinkTrackObjectSorted(target, copy, true);
    return copy;
}

// Each copy looks for its own place, so the copies can end up between existing target objects,
// unlike those of CopyTrackObjectsShifted, which form one run.
bool InsertCopiesShiftedSorted(SampleInfo* source, SampleInfo* target, int32_t shift) {
    if (source == nullptr || target == nullptr || source == target) return false;
    for (auto* o = FirstCopySource(source); o != nullptr; o = ListNextAs(o))
        if (InsertCopyShiftedSorted(target, o, shift) == nullptr) return false;
    return true;
}

bool DuplicateObjectShifted(SampleInfo* track, PlayListEntry* ple, int32_t shift) {
    if (track == nullptr || ple == nullptr) return false;
    // No projects are passed, since the copy stays on the same track and needs no rate conversion.
    PlayListEntry* copy = MakeShiftedCopy(ple, shift);
    if (copy == nullptr) return false;
    // The copy begins with the source's group numbers; DuplicateSelectedObjects has them
    // renumbered once all copies are in.
    copy->ple_GroupNumber = ple->ple_GroupNumber;
    copy->ple_SavedGroupNumber = ple->ple_SavedGroupNumber;
    // The source's flags change only after the copy exists, so a failed duplicate leaves the
    // source selected and unmarked.
    ple->ple_Flags = (ple->ple_Flags & ~kDuplicateSourceClears) | PLE_NEEDS_REDRAW;
    copy->ple_Flags = (copy->ple_Flags & ~(PLE_SELECTED | kCopyLockFlag)) | PLE_SPLIT_PART;
    LinkTrackObjectSorted(track, copy, true);
    return true;
}

DuplicateResult DuplicateSelectedObjects(ProjektInfo* pi) {
    DuplicateResult result;
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return result;
    const int32_t longest = LongestSelectedToCopy(pi);
    if (longest < 0) return result;
    // One shift for the whole selection keeps the copies in the same relation to each other. The
    // division drops the remainder: a longest length of 1003 gives 200, and one below 5 gives 0,
    // which puts the copies exactly on their sources.
    const int32_t shift = longest / kDuplicateShiftPart;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && !result.stopped;
         si = ListNextAs(si)) {
        // The selected objects are taken before any copy goes in: a copy is
        // linked in sorted, possibly among objects the walk has yet to visit.
        std::vector<PlayListEntry*> selected;
        for (auto* o = FirstCopySource(si); o != nullptr; o = ListNextAs(o))
            if (IsSelectedObject(o)) selected.push_back(o);
        for (PlayListEntry* o : selected) {
            if (!DuplicateObjectShifted(si, o, shift)) {
                result.stopped = true;
                break;
            }
            ++result.made;
        }
    }
    // With no copy made nothing in the project has changed, so no undo step is recorded, even when
    // the first attempt failed.
    if (result.made == 0) return result;
    // The copies are found by their flag in a second walk, since the first one keeps no list of
    // them. DuplicateObjectShifted has already deselected the sources.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = FirstCopySource(si); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags & PLE_SPLIT_PART) != 0) o->ple_Flags |= PLE_SELECTED | PLE_NEEDS_REDRAW;
    MarkProjektChanged(pi);
    // Selection and groups must be final before the snapshot below, so that the undo step holds
    // the finished state.
    RenumberNewObjectGroups(pi);
    // Also after a stop: the copies made are one undo step.
    CreateUndoSnapshot(pi);
    UpdateProjektSize(pi, false, true, true);
    ArrangerServices().RedrawArrangement(pi, 0);
    return result;
}
