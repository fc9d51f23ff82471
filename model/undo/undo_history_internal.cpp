// Small helpers of the undo history: range copies, content ends, plain tracks.

#include "model/undo/undo_history_internal.h"

#include <algorithm>

#include "core/memory/entry_pool.h"
#include "core/memory/list_access.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/records/range_list_entry.h"

namespace undo_detail {

namespace {
// Track flag bits of tracks that are no plain tracks (bits 1 and 2).
}  // namespace

// Provides the copying and measuring steps that recording and restoring a snapshot share. The copy
// functions allocate new entries and append them to the target in source order without clearing it
// first, so the target has to start out empty to become an exact copy. They stop at the first
// failed allocation and leave the entries made so far to the target's owner. The measuring
// functions only read.
bool CopyRangeEntries(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to) {
    if (source == nullptr || target == nullptr || source == target) return true;
    for (auto* r = ListFirstAs<RangeListEntry>(&source->pi_RangeList); r != nullptr; r = ListNextAs(r)) {
        // Ranges that cross a limit are left out, not cut. For from 100 and to 500, a range
        // 150..400 becomes 50..300, while 80..200 is skipped.
        if (r->ble_StartPos < from || r->ble_EndPos > to) continue;
        // Same pool and class as the range code frees them from.
        auto* copy = static_cast<RangeListEntry*>(
            AllocElement(CommonEntryPool(), kRangeEntryPoolClass, sizeof(RangeListEntry), __FILE__, __LINE__));
        if (copy == nullptr) return false;
        *copy = *r;
        copy->ble_StartPos -= from;
        copy->ble_EndPos -= from;
        // The struct assignment also copied the source's list links; linking the copy into the
        // target has to replace them.
        ListAddTail(&target->pi_RangeList, &copy->ble_Node, &target->pi_RangeCount, kListLockGlobal);
    }
    return true;
}

// Unlike CopyRangeEntries, a null or identical track counts as failure here. On restore,
// EmptyTracks has freed the old curves beforehand, so points do not pile up.
bool CopyTrackEffectCurves(SampleInfo* from, SampleInfo* to) {
    if (from == nullptr || to == nullptr || from == to) return false;
    CListAccess lock;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        TrackEffectCurve& in = from->si_TrackCurves[id];
        TrackEffectCurve& out = to->si_TrackCurves[id];
        out.tec_Flags = in.tec_Flags;
        out.tec_Value = in.tec_Value;
        for (auto* p = ListFirstAs<RubberListEntry>(&in.tec_Points); p != nullptr; p = ListNextAs(p)) {
            RubberListEntry* copy = CopyRubberListEntry(p);
            if (copy == nullptr) return false;
            ListAddTail(&out.tec_Points, &copy->rle_Node, &out.tec_PointCount, kListLockGlobal);
        }
    }
    return true;
}

int32_t TrackContentEnd(SampleInfo* track) {
    if (track == nullptr) return 0;
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
    // Looks back one entry only: if the last object is disabled and ends at 900 and the one before
    // ends at 600, the result is 600, even if that one is disabled too.
    if (last != nullptr && (last->ple_Flags & PLE_DISABLED) != 0)
        last = reinterpret_cast<PlayListEntry*>(ListPrev(&last->ple_Node));
    return last != nullptr ? last->ple_EndZeit : 0;
}

// Starts from 0, so a null project or one without objects gives 0.
int32_t ProjektContentEnd(ProjektInfo* pi) {
    int32_t end = 0;
    if (pi == nullptr) return end;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        end = std::max(end, TrackContentEnd(t));
    return end;
}

// Keeps loops over si_ViewRecords within the array: -1 gives 0, and a count above kSampleViewCount
// gives kSampleViewCount.
int32_t CopiedViewCount(const ProjektInfo* pi) { return std::clamp(pi->pi_ViewCount, 0, kSampleViewCount); }

}  // namespace undo_detail
