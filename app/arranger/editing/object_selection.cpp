/*
 * Applies one operation, chosen by number, to the objects of an arrangement, and offers queries
 * and flag changes over the same lists. ApplyToUnlockedTracks walks the tracks and
 * ApplyToTrackObjects the objects of one track, which hands each object to ApplyToObject or, when
 * the list itself may change, to RemoveOrCopy. These inner steps neither redraw nor take an undo
 * snapshot; SelectAllUnlockedObjects and ApplyValueToUnlockedTracks do that once at the end. The
 * selection lives in the flags of the objects.
 */
#include "app/arranger/editing/object_selection.h"

#include <algorithm>
#include <cstring>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/editing/object_snap_points.h"
#include "app/arranger/editing/snap_positions.h"
#include "core/events/program_events.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_removal.h"
#include "model/undo/undo_history.h"
#include "platform/text/utf8.h"

namespace {

// Object events broadcast when a group number is set aside and restored.
constexpr int kEventGroupSaved = 47;
constexpr int kEventGroupRestored = 46;
// The range ends snap to the nearest grid line of the active view.
constexpr double kSnapNearest = 2.0;
constexpr uint32_t kSnapRequestGrid = 6;

// Also the null test for the functions that start with it.
bool IsArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

// The edges do not count: an object at 100..200 is missed by the span 200..300. An empty span
// strictly inside it, such as 150..150, does hit it.
bool Overlaps(const PlayListEntry* o, int32_t a, int32_t b) { return o->ple_StartZeit < b && o->ple_EndZeit > a; }
bool Selected(const PlayListEntry* o) { return (o->ple_Flags & kObjectSelected) != 0; }

// Sets or clears bits; true when the word changed.
bool SetBits(uint32_t& word, uint32_t bits) {
    const uint32_t before = word;
    word |= bits;
    return word != before;
}
bool ClearBits(uint32_t& word, uint32_t bits) {
    const uint32_t before = word;
    word &= ~bits;
    return word != before;
}

// What one object of the walk does; true when the object changed.
bool ApplyToObject(SampleInfo* track, PlayListEntry* o, int32_t a, int32_t b, int op, const char* text,
                   bool* deselected) {
    // The meaning of a and b depends on the operation: a time span for selecting and deselecting,
    // a position in a for splitting and the hot offset, and a group number or colour in a for
    // others.
    switch (op) {
    case kOpSelectInSpan: return Overlaps(o, a, b) && SetBits(o->ple_Flags, kObjectSelected);
    case kOpDeselectInSpan:
        if (!Overlaps(o, a, b) || !Selected(o)) return false;
        o->ple_Flags = (o->ple_Flags & ~kObjectSelected) | kObjectSelectionRedraw;
        *deselected = true;
        return true;
    // Works on each object it is given, selected or not, so the count covers them all.
    case kOpToggleSelection: o->ple_Flags ^= kObjectSelected; return true;
    case kOpLockSelected: return Selected(o) && SetBits(o->ple_Flags, kObjectLocked);
    case kOpUnlockSelected: return Selected(o) && ClearBits(o->ple_Flags, kObjectLocked);
    case kOpSplitSelectedAt:
        // Both comparisons are strict, because a cut at the start or the end would leave a part
        // without length.
        return Selected(o) && o->ple_StartZeit < a && a < o->ple_EndZeit &&
               SplitPlayListEntry(track, o, a) != nullptr;
    case kOpSetHotOffsetAt: {
        if (!Selected(o)) return false;
        const int32_t offset = HotOffsetFromPosition(o, a);
        // An unchanged offset is not counted as a change.
        if (offset == o->ple_HotOffset) return false;
        o->ple_HotOffset = offset;
        return true;
    }
    case kOpSaveAndSetGroup:
        if (!Selected(o)) return false;
        // There is room for one saved number only, so a second run before the restore replaces the
        // first one.
        o->ple_SavedGroupNumber = o->ple_GroupNumber;
        o->ple_GroupNumber = a;
        BroadcastObjectEventHeldBy(nullptr, o, kEventGroupSaved);
        return true;
    case kOpRestoreGroup:
        if (!Selected(o)) return false;
        o->ple_GroupNumber = o->ple_SavedGroupNumber;
        o->ple_SavedGroupNumber = 0;
        // Dropping the selection also makes a second restore pass this object by; otherwise the
        // saved number, now 0, would be written over its group.
        o->ple_Flags &= ~kObjectSelected;
        BroadcastObjectEventHeldBy(nullptr, o, kEventGroupRestored);
        return true;
    case kOpSelectGroup:
        // Goes by the group number alone and needs no selection beforehand. With a = 0 it picks
        // the objects that are in no group.
        if (o->ple_GroupNumber != a) return false;
        o->ple_Flags = (o->ple_Flags | kObjectSelected) & ~kObjectGroupMemberMark;
        return true;
    case kOpSetColour:
    case kOpSetContentColour: {
        // Every object is marked; only the selected ones take the colour.
        o->ple_Flags |= kObjectChanged | kObjectColourChanged;
        // An object that is only marked is not counted as changed.
        if (!Selected(o)) return false;
        uint32_t& colour = op == kOpSetColour ? o->ple_BackColor : o->ple_ForeColor;
        colour = static_cast<uint32_t>(a);
        return true;
    }
    case kOpSetName: {
        if (!Selected(o) || text == nullptr) return false;
        // The name field is fixed: a longer text is cut, never in a character.
        const size_t n = plat::Utf8CutPoint(text, sizeof o->ple_Name - 1);
        std::memcpy(o->ple_Name, text, n);
        o->ple_Name[n] = '\0';
        return true;
    }
    default: return false;
    }
}

// The operations that remove or copy the current object; true when it was acted on.
bool RemoveOrCopy(SampleInfo* track, PlayListEntry* o, int op, PlayListEntry** next, int32_t* remaining) {
    switch (op) {
    case kOpRemoveSelected:
    case kOpRemoveUnselected:
        // One test serves both operations: an object is passed by when its selection state is not
        // the one being removed.
        if (Selected(o) != (op == kOpRemoveSelected)) return false;
        // The walk's next object and its remaining count go along by pointer, so that they can be
        // corrected when the linked part disappears too.
        RemoveObjectWithLinkedPart(track, o, next, remaining);
        return true;
    case kOpDuplicateInPlace: return Selected(o) && DuplicateObjectInPlace(track, o) != nullptr;
    case kOpDuplicateHot: return (o->ple_Flags & kObjectHot) != 0 && DuplicateObjectInPlace(track, o) != nullptr;
    default: return false;
    }
}

// Has to name the same operations as the switch in RemoveOrCopy. One missing here would reach
// ApplyToObject and do nothing.
bool RemovesOrCopies(int op) {
    return op == kOpRemoveSelected || op == kOpRemoveUnselected || op == kOpDuplicateInPlace || op == kOpDuplicateHot;
}

// Every loaded arrangement.
template <class Visit>
void ForEachArrangement(Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (IsArrangement(pi)) visit(pi);
}

// The next object is read only after the visit, so a visitor may change flags but must not remove
// the object.
template <class Visit>
void ForEachObject(ProjektInfo* pi, Visit visit) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(si, o);
}

}  // namespace

// The number of objects acted on goes to *changed; the return value is true only for a deselection
// that hit something.
bool ApplyToTrackObjects(ProjektInfo* pi, SampleInfo* track, int32_t a, int32_t b, int op, const char* text,
                         int32_t* changed) {
    (void)pi;
    if (track == nullptr || track->si_PlayListEntryCount <= 0) return false;
    bool deselected = false;
    int32_t count = 0;
    // The number to visit is taken first: an object the operation inserts
    // behind the current one (a split's second part) is never visited.
    int32_t remaining = track->si_PlayListEntryCount;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr && remaining > 0;
         --remaining) {
        // Fetched before the operation, which may delete the current object.
        PlayListEntry* next = ListNextAs(o);
        const bool acted = RemovesOrCopies(op) ? RemoveOrCopy(track, o, op, &next, &remaining)
                                               : ApplyToObject(track, o, a, b, op, text, &deselected);
        if (acted) ++count;
        o = next;
    }
    // Added to and not set, so that one counter can run over several tracks; the caller starts it
    // at 0.
    if (changed != nullptr) *changed += count;
    return op == kOpDeselectInSpan && deselected;
}

// A null track does not count as unlocked, so callers need no test of their own.
bool IsUnlockedTrack(const SampleInfo* track) {
    return track != nullptr && (track->si_TrackFlags & kTrackFlagLocked) == 0;
}

int32_t ApplyToUnlockedTracks(ProjektInfo* pi, int32_t a, int32_t b, int op, const char* text) {
    AssertOnArrangerThread();
    if (!IsArrangement(pi)) return 0;
    int32_t changed = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (IsUnlockedTrack(si)) ApplyToTrackObjects(pi, si, a, b, op, text, &changed);
    return changed;
}

bool DeselectObjectsInRange(ProjektInfo* pi, int32_t a, int32_t b) {
    AssertOnArrangerThread();
    if (!IsArrangement(pi)) return false;
    bool result = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        result = ApplyToTrackObjects(pi, si, a, b, kOpDeselectInSpan);
    return result;
}

// Only reads the project's range and writes the snapped ends to the two pointers. It tests none of
// its arguments, so the project and both pointers must be valid.
void GetSnappedRange(ProjektInfo* pi, int32_t* left, int32_t* right) {
    IArrangerServices& arranger = ArrangerServices();
    *left = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Left, kSnapNearest, kSnapRequestGrid);
    *right = arranger.SnapToGridInActiveView(pi, pi->pi_RangeInfo.ri_Right, kSnapNearest, kSnapRequestGrid);
}

int32_t SelectAllUnlockedObjects(ProjektInfo* pi) {
    AssertOnArrangerThread();
    if (!IsArrangement(pi)) return 0;
    // Objects of locked tracks lose their selection too; then they are passed by.
    DeselectObjectsInRange(pi, 0, pi->pi_Size);
    // Only newly set bits are counted. Because the same span was deselected just before, the
    // number covers each object selected now, including those that were selected already.
    const int32_t selected = ApplyToUnlockedTracks(pi, 0, pi->pi_Size, kOpSelectInSpan);
    MarkSelectionChangesForRedraw(pi);
    ArrangerServices().DrawMarkers(pi);
    CreateUndoSnapshot(pi);
    return selected;
}

int32_t ApplyValueToUnlockedTracks(ProjektInfo* pi, uint32_t value, int op) {
    AssertOnArrangerThread();
    if (!IsArrangement(pi)) return 0;
    // The cast keeps the bit pattern, so a colour with its top bit set travels as a negative
    // number and is turned back unchanged in ApplyToObject.
    const auto a = static_cast<int32_t>(value);
    // The value is handed over as both a and b. That suits operations that read only a; a span
    // operation would see an empty span.
    const int32_t changed = ApplyToUnlockedTracks(pi, a, a, op);
    ArrangerServices().RedrawArrangement(pi, 0);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    return changed;
}

// Returns the first hit in track and list order. *track is written only when an object is found.
PlayListEntry* FindObjectSpanningPosition(ProjektInfo* pi, int32_t position, SampleInfo** track, bool selectedOnly) {
    if (!IsArrangement(pi)) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (selectedOnly && !Selected(o)) continue;
            // Both edges count here, unlike in Overlaps, and the end is ple_TempEndZeit. If one
            // object ends at 200 and the next starts there, position 200 gives the one that comes
            // first in the list.
            if (o->ple_StartZeit <= position && position <= o->ple_TempEndZeit) {
                if (track != nullptr) *track = si;
                return o;
            }
        }
    }
    return nullptr;
}

// Widens *from and *to and never resets them, so the extent of several tracks can be gathered by
// repeated calls. The caller has to start with a large *from and a small *to; without a selected
// object they stay as they were.
int32_t GetSelectedExtentOfTrack(SampleInfo* track, int32_t* from, int32_t* to) {
    if (track == nullptr) return 0;
    int32_t count = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        if (!Selected(o)) continue;
        ++count;
        *from = std::min(*from, o->ple_StartZeit);
        *to = std::max(*to, o->ple_EndZeit);
    }
    return count;
}

int32_t GetLongestSelectedLength(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int64_t longest = 0;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
        // Subtracted in 64 bits so that extreme positions cannot overflow; the result is capped to
        // 32 bits below.
        if (Selected(o)) longest = std::max(longest, int64_t{o->ple_EndZeit} - o->ple_StartZeit);
    });
    return static_cast<int32_t>(std::min<int64_t>(longest, INT32_MAX));
}

// The kind must match as a whole value, not as a set of bits. Objects without a source project are
// passed by.
PlayListEntry* FindObjectWithSourceKind(ProjektInfo* pi, uint32_t kind) {
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_Projekt != nullptr && o->ple_Projekt->pi_CreateFlags == kind) return o;
    return nullptr;
}

// A condition of 0 means that each object gets the flags.
void SetObjectFlags(ProjektInfo* pi, uint32_t mask) { SetObjectFlagsWhere(pi, 0, mask); }

void ClearObjectFlags(ProjektInfo* pi, uint32_t mask) {
    if (!IsArrangement(pi)) return;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) { o->ple_Flags &= ~mask; });
}

void SetObjectFlagsWhere(ProjektInfo* pi, uint32_t any, uint32_t mask) {
    if (!IsArrangement(pi)) return;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
        // One common bit with any is enough.
        if (any == 0 || (o->ple_Flags & any) != 0) o->ple_Flags |= mask;
    });
}

void ClearObjectStateFlags(ProjektInfo* pi, uint32_t mask, bool mark) {
    if (!IsArrangement(pi)) return;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
        // The clearing stands first in the condition on purpose: with mark first, a false mark
        // would skip it and leave the bits set. Only objects that really lost a bit are marked as
        // changed.
        if (ClearBits(o->ple_Flags3, mask) && mark) o->ple_Flags |= kObjectChanged;
    });
}

void ClearObjectViewFlags(ProjektInfo* pi, uint32_t mask, bool mark) {
    if (!IsArrangement(pi)) return;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
        // The same order as in ClearObjectStateFlags, and for the same reason, on the word
        // ple_Flags4.
        if (ClearBits(o->ple_Flags4, mask) && mark) o->ple_Flags |= kObjectChanged;
    });
}

// Changes the redraw bits of the tracks themselves; the flags of their objects stay as they are.
void ClearTrackRedrawFlags(ProjektInfo* pi, uint32_t mask) {
    if (!IsArrangement(pi)) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        si->si_RedrawFlags &= ~mask;
}

void ClearStateFlagsInAllProjects(uint32_t mask, bool mark) {
    ForEachArrangement([&](ProjektInfo* pi) { ClearObjectStateFlags(pi, mask, mark); });
}

// Reaches arrangements only; projects of another type in the same list keep their state.
void SetProjectStateFlags(uint32_t mask) {
    ForEachArrangement([&](ProjektInfo* pi) { pi->pi_State |= mask; });
}

void ClearProjectStateFlags(uint32_t mask) {
    ForEachArrangement([&](ProjektInfo* pi) { pi->pi_State &= ~mask; });
}
