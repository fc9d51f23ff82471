// The project length: pi_Size follows the end of the content, and the
// automatic START and END markers follow the ends.

#include "model/editing/project_length.h"

#include <algorithm>
#include <cmath>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_pages.h"
#include "model/editing/project_length_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/objects/object_queries.h"

namespace {

// A marker at an automatic place follows the project's ends.
bool IsAutomatic(const MarkerListEntry* mle) { return mle != nullptr && (mle->mle_Flags & kMarkerFlagRangeBlock) != 0; }

// The position is stored before the entry is sorted again, so the resort works with the new place.
void PlaceMarker(ProjektInfo* pi, MarkerListEntry* mle, int32_t position) {
    mle->mle_StartSample = position;
    ResortCursorEntry(pi, mle);
}

}  // namespace

double GetSamplesPerBeat(const ProjektInfo* pi) {
    if (pi == nullptr) return 0.0;
    const double tempo = pi->pi_BPM != 0.0 ? pi->pi_BPM : 120.0;
    // A rate of 44,100 at tempo 120 gives 22,050 samples per beat.
    return pi->pi_Periods * 60.0 / tempo;
}

int32_t GetFourBarLength(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    // With 4 beats per bar and 22,050 samples per beat this is 4 x 22,050 x 4 = 352,800.
    const double length = pi->pi_BarMeasures[0] * GetSamplesPerBeat(pi) * 4.0;
    // Written as a negation so that NaN also ends as 0, along with zero and negative lengths.
    if (!(length > 0.0)) return 0;
    // The limit is tested before the cast, because converting a double outside the int32_t range
    // is undefined.
    return length >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(length);
}

void SetRangeInfo(ProjektInfo* pi, int32_t left, int32_t right) {
    if (pi == nullptr || pi->pi_Size == 0) return;
    pi->pi_RangeInfo.ri_Left = left;
    pi->pi_RangeInfo.ri_Right = right;
}

void UpdateProjektSize(ProjektInfo* pi, bool force, bool updateMarkers, bool fourBars) {
    if (pi == nullptr) return;
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    // Both marker positions are read before the views adapt to the new length; the branch without
    // updateMarkers needs them to undo any shift.
    const int32_t startBefore = start != nullptr ? start->mle_StartSample : 0;
    const int32_t endBefore = end != nullptr ? end->mle_StartSample : 0;

    const int32_t contentEnd = GetEndOfLastObject(pi, 0);
    const int32_t oldLength = pi->pi_Size;
    const int32_t fourBarLength = GetFourBarLength(pi);
    // The four-bar minimum applies to the project length, not to the content end: with content
    // ending at 100,000 and four bars of 352,800 the length is 352,800, while an automatic END
    // marker goes to 100,000.
    const int32_t length = fourBars ? std::max(contentEnd, fourBarLength) : contentEnd;
    // With an old length of 500,000 and a new one of 400,000, pi_Size stays at 500,000 unless
    // force is set.
    if (length > oldLength || force) pi->pi_Size = length;

    if (pi->pi_Size > oldLength) {
        // Both calls pass the old length first and then the stretch that was gained or lost,
        // shorter length before longer one. The last argument tells the direction.
        ProjectLengthServices().AdjustViewsToLengthChange(pi, oldLength, oldLength, pi->pi_Size, kLengthGrown);
    } else if (pi->pi_Size < oldLength) {
        ProjectLengthServices().AdjustViewsToLengthChange(pi, oldLength, pi->pi_Size, oldLength, kLengthShrunk);
    }

    int changedMarkers = 0;
    if (updateMarkers) {
        // From here s and t collect the ends of the range. The marker is read again, since the
        // views may have moved it since startBefore was taken.
        int32_t s = start != nullptr ? start->mle_StartSample : 0;
        if (IsAutomatic(start)) {
            PlaceMarker(pi, start, 0);
            ++changedMarkers;
            s = 0;
        }
        // Stands as the right end of the range when the project has no END marker.
        int32_t t = length;
        if (IsAutomatic(end)) {
            PlaceMarker(pi, end, contentEnd > 0 ? contentEnd : fourBarLength);
            ++changedMarkers;
            t = end->mle_StartSample;
        } else if (end != nullptr) {
            t = end->mle_StartSample;
        }
        // A START marker the user placed can lie behind an END that follows shrinking content, for
        // example 300,000 against 200,000. START then returns to 0 so that the range never runs
        // backwards.
        if (s > t) {
            if (start != nullptr) {
                PlaceMarker(pi, start, 0);
                ++changedMarkers;
            }
            s = 0;
        }
        SetRangeInfo(pi, s, t);
        // A play cursor left beyond the new end is brought back to the start of the range.
        if (UsesSeparatePlayCursor() && GetPlayCursorPos(pi) > pi->pi_Size) SetPlayCursor(pi, s, -1, 0);
    } else {
        // The views may have moved the range markers while adapting: put them back.
        if (start != nullptr && start->mle_StartSample != startBefore) {
            MoveCursorEntry(pi, start, startBefore, 0, 0, nullptr);
            ++changedMarkers;
        }
        if (end != nullptr && end->mle_StartSample != endBefore) {
            MoveCursorEntry(pi, end, endBefore, 0, 0, nullptr);
            ++changedMarkers;
        }
    }
    // The markers are drawn once, after the last of them has its final place.
    if (changedMarkers > 0) ArrangerServices().DrawMarkers(pi);
    // Called even when pi_Size did not change: the overview takes its end from the objects, which
    // may end earlier while an unforced length stays.
    UpdateOverviewViewRange(pi);
}

void UpdateProjektSizeAndRedraw(ProjektInfo* pi, bool force) {
    if (pi == nullptr) return;
    const int32_t before = pi->pi_Size;
    UpdateProjektSize(pi, force, true, true);
    if (pi->pi_Size != before) {
        ProjectLengthServices().SetTracksRedrawState(pi);
        ArrangerServices().RedrawArrangement(pi, 0);
    } else if (IsOverviewViewDirty(pi)) {
        ProjectLengthServices().DrawInvalidatedTracks(pi);
    }
}

void TrimPageList() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    // Held from the test of both project lists to the last page removed, so the lists cannot
    // change in between.
    CListAccess hold;
    if (!ListIsEmpty(&root->sb_ProjektList) || !ListIsEmpty(&root->sb_PLProjektList)) return;
    // Two pages stay for the next project.
    while (root->sb_PageCount > 2) {
        ListNode* page = ListRemoveHead(&root->sb_PageList, &root->sb_PageCount, kListLockGlobal);
        // Ends the loop should the list run out before the count says so.
        if (page == nullptr) break;
        FreePageRecord(reinterpret_cast<PageEntry*>(page));
    }
}
