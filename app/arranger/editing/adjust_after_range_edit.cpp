/*
 * Rewrites stored timeline positions in place once a span edit has changed pi_Size. Both entry
 * points run the same pass over the tracks' view records and the numbered ranges;
 * AdjustAfterRangeEdit goes on to the markers, the range selection, the track curves and the
 * caption. pi_Size must hold the new length before either call, because a view or range that loses
 * its span falls back to 0 .. pi_Size. In slot draw mode both refit the views and return before
 * any of this.
 */
#include "app/arranger/editing/adjust_after_range_edit.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/editing/fit_views_to_project_length.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/views/view_services.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/track_curve_ranges.h"
#include "model/placement/target_track.h"
#include "model/records/marker_list_entry.h"
#include "model/records/range_list_entry.h"

namespace {

// Halving drops the remainder, so 7 becomes 3. Doubling goes through 64 bits and stops at
// INT32_MAX. The factor counts for the last case alone, where the product is clamped as a double
// because casting one out of range is undefined; 1001 times 1.5 gives 1501.
int32_t RangeEditScaled(int32_t value, int kind, double factor) {
    switch (kind) {
        case kRangeEditHalved: return value / 2;
        case kRangeEditDoubled: return static_cast<int32_t>(std::min<int64_t>(int64_t{value} * 2, INT32_MAX));
        default: return static_cast<int32_t>(std::clamp(std::trunc(value * factor), 0.0, 2147483647.0));
    }
}

// One track's record of one view.
void RangeEditViewRecord(ViewRect& r, int32_t oldLength, int32_t from, int32_t to, int kind, double factor,
                      int32_t size) {
    const int32_t start = r.StartSample;
    const int32_t end = r.EndSample;
    int32_t s = start, e = end;
    const int32_t cut = to - from;
    switch (kind) {
        case kRangeEditRemoved:
            // An empty project had no span worth following, so the view shows the whole new
            // length.
            if (oldLength == 0) {
                s = 0, e = size;
                break;
            }
            // Ends behind from move back by the full cut, even from inside the removed span, so a
            // view behind it keeps its width unless it meets 0. Removing 100 .. 200 turns 150 ..
            // 400 into 50 .. 300.
            if (s > from) s = std::max(0, s - cut);
            if (e > from) e = std::max(0, e - cut);
            if (s >= e) s = 0, e = size;
            break;
        case kRangeEditInserted:
            // A view as wide as the old project grows with it; others keep their frames.
            if (e - s == oldLength) e = size;
            break;
        case kRangeEditKept: s = 0, e = size; break;
        default:
            s = RangeEditScaled(s, kind, factor);
            e = RangeEditScaled(e, kind, factor);
            break;
    }
    r.StartSample = s;
    r.EndSample = e;
    // The drawn span is set to the new one too, so comparing them shows no change. The redraw bit
    // carries that news for a removal or an insertion.
    r.DrawnStartSample = s;
    r.DrawnEndSample = e;
    if ((kind == kRangeEditRemoved || kind == kRangeEditInserted) && (s != start || e != end))
        r.RedrawBits |= kViewRectMustRedraw;
}

void RangeEditNumberedRange(RangeListEntry& range, int32_t oldLength, int32_t from, int32_t to, int kind, double factor,
                 int32_t size) {
    int32_t& s = range.ble_StartPos;
    int32_t& e = range.ble_EndPos;
    const int32_t span = to - from;
    switch (kind) {
        case kRangeEditRemoved: {
            if (oldLength == 0) {
                s = 0, e = size;
                break;
            }
            // Unlike a view's ends, a position inside the removed span lands on from: with 100 ..
            // 200 removed, 50 stays, 150 becomes 100 and 260 becomes 160.
            const auto follow = [&](int32_t& p) {
                if (p <= from) return;
                p = p <= to ? from : p - span;
            };
            follow(s);
            follow(e);
            // A range wholly inside the removed span has collapsed to nothing and becomes the
            // whole project.
            if (s >= e) s = 0, e = size;
            break;
        }
        case kRangeEditInserted:
            if (s == 0 && e == oldLength) {
                e = size;
                break;
            }
            // The two comparisons differ on purpose of the edges: with 50 inserted at 100, 100 ..
            // 200 moves to 150 .. 250, 40 .. 100 stays, and 40 .. 160 grows to 40 .. 210.
            if (s >= from) s += span;
            if (e > from) e += span;
            break;
        case kRangeEditKept:
            // With 100 .. 300 kept, 150 .. 250 becomes 50 .. 150, 50 .. 200 becomes 0 .. 100, and
            // 200 .. 400 becomes 100 .. size. The last case takes ranges reaching over both edges
            // and those outside the kept span.
            if (s >= from && e <= to) {
                s -= from, e -= from;
            } else if (s <= from && e >= from && e <= to) {
                s = 0, e -= from;
            } else if (s >= from && s <= to && e > to) {
                s -= from, e = size;
            } else {
                s = 0, e = size;
            }
            break;
        default:
            s = RangeEditScaled(s, kind, factor);
            e = RangeEditScaled(e, kind, factor);
            break;
    }
}

// The marker pass leaves these kinds alone; AdjustAfterRangeEdit sets start and end from the range
// selection afterwards.
bool IsRangeEditFixedMarker(int32_t kind) { return kind == MARKER_START || kind == MARKER_END || kind == MARKER_PLAY; }

void RangeEditMarkers(ProjektInfo* pi, int32_t from, int32_t to, int kind) {
    const int32_t span = to - from;
    auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList);
    while (m != nullptr) {
        // Fetched first, since m may be deleted below.
        MarkerListEntry* next = ListNextAs(m);
        if (!IsRangeEditFixedMarker(m->mle_Kind)) {
            const int32_t at = m->mle_StartSample;
            if (kind == kRangeEditRemoved && at >= from) {
                // With 100 .. 200 removed, markers at 100 to 199 go and one at 200 moves to 100.
                if (at < to) {
                    DeleteCursorEntry(pi, m);
                } else {
                    m->mle_StartSample -= span;
                    m->mle_SetStartSample -= span;
                }
            } else if (kind == kRangeEditInserted && at >= from) {
                m->mle_StartSample += span;
            } else if (kind == kRangeEditKept) {
                // The kept span is half open as well: a marker at from moves to 0, one at to is
                // deleted.
                if (at < from || at >= to) {
                    DeleteCursorEntry(pi, m);
                } else {
                    m->mle_StartSample -= from;
                    m->mle_SetStartSample -= from;
                }
            }
        }
        m = next;
    }
}

void RangeEditViewsAndRanges(ProjektInfo* pi, int32_t oldLength, int32_t from, int32_t to, int kind, double factor) {
    const int32_t size = pi->pi_Size;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (int32_t v = 0; v < kProjektViewCount; ++v)
            RangeEditViewRecord(si->si_ViewRecords[v].svr_Rect, oldLength, from, to, kind, factor, size);
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r))
        RangeEditNumberedRange(*r, oldLength, from, to, kind, factor, size);
}

}  // namespace

void AdjustViewsToLengthChange(ProjektInfo* pi, int32_t oldLength, int32_t a, int32_t b, int kind) {
    if (pi == nullptr || (kind != kRangeEditRemoved && kind != kRangeEditInserted)) return;
    if (IsSlotDrawMode(pi)) {
        FitViewsToProjectLength(pi, true);
        return;
    }
    // The factor is not read for these two kinds.
    RangeEditViewsAndRanges(pi, oldLength, a, b, kind, 0.0);
    NoteViewChanged();
}

void AdjustAfterRangeEdit(ProjektInfo* pi, int32_t oldLength, int32_t from, int32_t to, int kind, double factor) {
    if (pi == nullptr || kind < kRangeEditRemoved || kind > kRangeEditScaled) return;
    if (IsSlotDrawMode(pi)) {
        FitViewsToProjectLength(pi, true);
        return;
    }
    const int32_t size = pi->pi_Size;
    RangeEditViewsAndRanges(pi, oldLength, from, to, kind, factor);
    // Rescaling kinds change just the views and numbered ranges here.
    if (kind <= kRangeEditKept) {
        RangeEditMarkers(pi, from, to, kind);
        RangeInfo& range = pi->pi_RangeInfo;
        if (kind == kRangeEditRemoved) {
            range.ri_Left = from;
            // The selection stays in place but may not pass the new end: removing 600 .. 900 of
            // 1000 leaves 600 .. 700. After an insertion it is not changed.
            range.ri_Right = std::min(to, size);
        } else if (kind == kRangeEditKept) {
            range.ri_Left = 0;
            range.ri_Right = size;
        }
        // Needs the selection updated above, as both markers are placed from it.
        SetCursorEntry(pi, nullptr, MARKER_END, range.ri_Right, 0);
        SetCursorEntry(pi, nullptr, MARKER_START, range.ri_Left, 0);
        if (kind == kRangeEditKept && UsesSeparatePlayCursor()) SetPlayCursor(pi, range.ri_Left, -1, 0);
        AdjustTrackCurvesForRangeEdit(pi, from, to, kind);
    }
    NoteViewChanged();
    ProjectViewServices().UpdateProjectCaption(pi, 0);
}
