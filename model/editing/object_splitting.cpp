#include "model/editing/object_splitting.h"

#include <unordered_map>

#include "core/events/program_events.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_times.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/object_transition_bounds.h"

namespace {

// The object announcement after a split.
constexpr int kSplitSelectionEvent = 19;
constexpr int32_t kSplitWholeTimeline = 0x7FFFFFFF;

bool IsSplitProject(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

bool SplitCuts(const PlayListEntry* o, int32_t position) {
    return o->ple_StartZeit < position && position < o->ple_EndZeit;
}

template <class Visit>
void ForEachObjectToSplit(ProjektInfo* pi, Visit visit) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(si, o);
}

// SplitCuts one object; the right half, or null when none was made.
PlayListEntry* CutObjectAt(SampleInfo* track, PlayListEntry* o, int32_t position) {
    PlayListEntry* right = SplitPlayListEntry(track, o, position);
    if (right == nullptr) return nullptr;
    SplitObjectCurvesAt(o, right, position);
    // The left part's working end was the whole object's: both parts and their
    // neighbours get theirs, so the halves are drawn and found where they end.
    UpdateObjectTransitionBoundsNear(FindVirtualProjektOfTrack(track), track, {o, right});
    return right;
}

// Deselects (and marks for redraw) every object overlapping [a, b) on every track.
void DeselectSplitOverlap(ProjektInfo* pi, int32_t a, int32_t b) {
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if (IsSelectedObject(o) && o->ple_StartZeit < b && o->ple_EndZeit > a)
            o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_NEEDS_REDRAW;
    });
}

PlayListEntry* FirstSelectedAfterSplit(ProjektInfo* pi) {
    PlayListEntry* first = nullptr;
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if (first == nullptr && IsSelectedObject(o)) first = o;
    });
    return first;
}

}  // namespace

void SplitObjectCurvesAt(PlayListEntry* left, PlayListEntry* right, int32_t) {
    // Curve points hold curve time, so both parts already place them on the
    // material; each part keeps the points it plays. A reversed object plays
    // its media backwards, which curve time does not follow: its parts keep
    // the whole curve.
    if (!SFXIsActive(left, kFxIdReverse)) SplitObjectCurves(left, right);
}

bool SplitTrackObjectsAt(SampleInfo* track, int32_t position) {
    if (track == nullptr) return false;
    // The next object is taken first: the right half is linked in behind the
    // object it came from and must not be cut again.
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;) {
        PlayListEntry* next = ListNextAs(o);
        if (SplitCuts(o, position)) {
            PlayListEntry* right = CutObjectAt(track, o, position);
            if (right == nullptr) return false;
            if (next == right) next = ListNextAs(right);
        }
        o = next;
    }
    return true;
}

bool SplitSelectedObjectsAt(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            if (IsSelectedObject(o) && SplitCuts(o, position)) {
                PlayListEntry* right = CutObjectAt(si, o, position);
                if (right == nullptr) return false;
                if (next == right) next = ListNextAs(right);
            }
            o = next;
        }
    }
    return true;
}

int32_t CountObjectsCutAt(ProjektInfo* pi, int32_t position, bool selectedOnly) {
    if (pi == nullptr) return 0;
    int32_t count = 0;
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if ((!selectedOnly || IsSelectedObject(o)) && o->ple_StartZeit < position && position < o->ple_TempEndZeit)
            ++count;
    });
    return count;
}

bool SplitObjectsAtPosition(ProjektInfo* pi, int32_t position, uint32_t flags) {
    if (!IsSplitProject(pi)) return false;
    // A position that cuts nothing (an object's exact edge, say) changes
    // nothing at all, the selection included.
    bool cutsAny = false;
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) { cutsAny = cutsAny || SplitCuts(o, position); });
    if (!cutsAny) return false;
    const int32_t counted = CountObjectsCutAt(pi, position, true);
    const bool selectHalves = (flags & (kSplitSelectHalves | kSplitKeepLeftHalves)) != 0;
    if (counted == 0 && selectHalves) DeselectSplitOverlap(pi, 0, kSplitWholeTimeline);

    bool split = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;) {
            PlayListEntry* next = ListNextAs(o);
            if (SplitCuts(o, position) && (counted == 0 || IsSelectedObject(o))) {
                PlayListEntry* right = CutObjectAt(si, o, position);
                if (right != nullptr) {
                    split = true;
                    if (next == right) next = ListNextAs(right);
                    if (selectHalves || counted > 0) {
                        o->ple_Flags |= PLE_SELECTED | PLE_NEEDS_REDRAW;
                        right->ple_Flags |= PLE_SELECTED | PLE_NEEDS_REDRAW;
                    }
                }
            }
            o = next;
        }
    }
    if (!split) return false;

    // The right halves of a group form a group of their own.
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if (o->ple_StartZeit >= position) o->ple_Flags |= PLE_SPLIT_PART;
        else o->ple_Flags &= ~PLE_SPLIT_PART;
    });
    RenumberNewObjectGroups(pi);

    if ((flags & kSplitKeepLeftHalves) != 0)
        DeselectSplitOverlap(pi, position, pi->pi_Size > position ? pi->pi_Size : position + 1);
    else if ((flags & kSplitSelectHalves) != 0 || counted > 0)
        DeselectSplitOverlap(pi, 0, position);

    ObjectQueryServices().SetFocusObject(pi, nullptr);
    MarkProjektChanged(pi);
    if (PlayListEntry* first = FirstSelectedAfterSplit(pi)) BroadcastObjectEvent(pi, first, kSplitSelectionEvent);
    return true;
}

bool CanSplitWithoutFrameSnap(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return true;
    const bool selectedOnly = CountObjectsCutAt(pi, position, true) > 0;
    bool visual = false;
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if (visual || !SplitCuts(o, position) || (selectedOnly && !IsSelectedObject(o))) return;
        visual = (ObjectMaterial(o) & kVisualObjectMaterial) != 0;
    });
    return !visual;
}

void RenumberNewObjectGroups(ProjektInfo* pi) {
    if (pi == nullptr) return;
    std::unordered_map<int32_t, int32_t> fresh;
    auto renumbered = [&](int32_t old) {
        if (old == 0) return 0;
        auto it = fresh.find(old);
        if (it != fresh.end()) return it->second;
        const int32_t number = GetFreeGroupNumber();
        fresh.emplace(old, number);
        return number;
    };
    // A fresh number is one no object carries, and it is carried as soon as
    // it is handed out, so the next one differs.
    ForEachObjectToSplit(pi, [&](SampleInfo*, PlayListEntry* o) {
        if ((o->ple_Flags & PLE_SPLIT_PART) == 0) return;
        o->ple_GroupNumber = renumbered(o->ple_GroupNumber);
        o->ple_SavedGroupNumber = renumbered(o->ple_SavedGroupNumber);
        o->ple_Flags &= ~PLE_SPLIT_PART;
    });
}
