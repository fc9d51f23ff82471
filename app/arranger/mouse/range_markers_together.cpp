/*
 * Moves START and END as one by applying the pointer's distance since the previous call, and tests
 * points against the span the two enclose. The mode flag and the last pointer position are shared
 * by all projects, so a drag must be switched on with its position before the first move.
 */
#include "app/arranger/mouse/range_markers_together.h"

#include <algorithm>

#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/views/arrangement_views.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

bool g_together = false;
int32_t g_lastPosition = 0;

MarkerListEntry* Find(ProjektInfo* pi, int32_t kind) { return FindCursorEntry(pi, kind, nullptr); }

// The pixels of START and END in the area, in order.
bool RangePixels(ProjektInfo* pi, const ViewRect& area, int32_t* from, int32_t* to) {
    MarkerListEntry* start = Find(pi, MARKER_START);
    MarkerListEntry* end = Find(pi, MARKER_END);
    if (start == nullptr || end == nullptr) return false;
    *from = SampleToPixelInView(start->mle_StartSample, &area, pi);
    *to = SampleToPixelInView(end->mle_StartSample, &area, pi);
    if (*from > *to) std::swap(*from, *to);
    return true;
}

}  // namespace

bool IsPointOnRangeMarkers(ProjektInfo* pi, int32_t x) {
    ViewRect area{};
    if (pi == nullptr || !RulerViewArea(pi, ActiveViewIndex(pi), &area)) return false;
    MarkerListEntry* start = Find(pi, MARKER_START);
    MarkerListEntry* end = Find(pi, MARKER_END);
    // A label counts even when the other marker is missing; the span between them needs both.
    if ((start != nullptr && IsOverMarkerLabel(x, start, pi, &area)) || (end != nullptr && IsOverMarkerLabel(x, end, pi, &area)))
        return true;
    int32_t from = 0, to = 0;
    return RangePixels(pi, area, &from, &to) && x >= from && x <= to;
}

bool AreMarkersGroupable(const MarkerListEntry* start, const MarkerListEntry* end) {
    if (start == nullptr || end == nullptr) return false;
    // A shared non-zero group is enough even when a marker carries the range block flag; 0 means
    // no group.
    if (start->mle_Group != 0 && start->mle_Group == end->mle_Group) return true;
    return ((start->mle_Flags | end->mle_Flags) & kMarkerFlagRangeBlock) == 0;
}

void SetRangeMarkersTogether(bool on, int32_t position) {
    g_together = on;
    g_lastPosition = position;
}

bool AreRangeMarkersTogether() { return g_together; }

void MoveRangeMarkersTogether(ProjektInfo* pi, int32_t position) {
    MarkerListEntry* start = pi != nullptr ? Find(pi, MARKER_START) : nullptr;
    MarkerListEntry* end = pi != nullptr ? Find(pi, MARKER_END) : nullptr;
    if (start == nullptr || end == nullptr || position == g_lastPosition) return;
    // Crossed markers count as length 0.
    const int64_t length = std::max<int64_t>(0, int64_t{end->mle_StartSample} - start->mle_StartSample);
    // With START 1000, END 3000, last position 500 and project size 10000, position 9000 asks for
    // 9500 and is held at 8000, so that END lands on 10000.
    const int64_t to = std::clamp<int64_t>(int64_t{start->mle_StartSample} + position - g_lastPosition, 0,
                                           std::max<int64_t>(0, pi->pi_Size - length));
    // Stored even when the target was clamped, so the range turns back as soon as the pointer
    // does.
    g_lastPosition = position;
    if (to == start->mle_StartSample) return;
    constexpr uint32_t kQuiet = MCE_START_ALONE | MCE_NO_RANGE_RESET | MCE_NO_GROUP_UPDATE;
    // Ungrouped, START moves alone, though the length still limits it.
    const bool grouped = end->mle_Group != 0 && end->mle_Group == start->mle_Group;
    // The leading marker moves first, so that START never passes END.
    if (grouped && to > start->mle_StartSample) MoveCursorEntry(pi, end, static_cast<int32_t>(to + length), -1, kQuiet, nullptr);
    MoveCursorEntry(pi, start, static_cast<int32_t>(to), -1, kQuiet, nullptr);
    // On a move to the left END follows here, after START.
    if (grouped && end->mle_StartSample != to + length)
        MoveCursorEntry(pi, end, static_cast<int32_t>(to + length), -1, kQuiet, nullptr);
    // Read back from the markers, so that the record shows where they really landed.
    pi->pi_RangeInfo.ri_Left = start->mle_StartSample;
    pi->pi_RangeInfo.ri_Right = end->mle_StartSample;
}

bool IsOverRangeStrip(ProjektInfo* pi, int32_t x, int32_t y) {
    if (pi == nullptr || !UsesSeparatePlayCursor()) return false;
    for (int view = 0; view < kProjektViewCount; ++view) {
        RECT strip{};
        ViewRect area{};
        if (!RulerStripOf(pi, view, &strip) || RulerRowAt(strip, x, y) != 1 || !RulerViewArea(pi, view, &area)) continue;
        int32_t from = 0, to = 0;
        // The bounds are exclusive here, unlike in IsPointOnRangeMarkers.
        if (RangePixels(pi, area, &from, &to) && x > from && x < to) return true;
    }
    return false;
}
