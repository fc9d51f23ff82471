/*
 * Finds the marker whose label lies under a point by walking the project's cursor list for a ruler
 * strip that contains the point, and makes it the project's focus marker. The first view with a
 * hit answers; views without one are passed over.
 */
#include "app/arranger/mouse/ruler_marker_query.h"

#include "app/arranger/mouse/ruler_strip.h"
#include "model/arrangement/project_info.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

RulerMarker KindOf(const MarkerListEntry* m) {
    switch (m->mle_Kind) {
        case MARKER_START: return RulerMarker::Start;
        case MARKER_END: return RulerMarker::End;
        case MARKER_PLAY: return RulerMarker::Play;
        case MARKER_POSITION:
        case MARKER_CHAPTER: return RulerMarker::ChapterLike;
        default: return IsCommercialMarker(m) ? RulerMarker::AdBreak : RulerMarker::Other;
    }
}

bool IsRangeOrPlay(RulerMarker kind) {
    return kind == RulerMarker::Start || kind == RulerMarker::End || kind == RulerMarker::Play;
}

}  // namespace

RulerHit QueryRulerMarker(ProjektInfo* pi, int32_t x, int32_t y, MarkerListEntry** hit) {
    if (hit != nullptr) *hit = nullptr;
    if (pi == nullptr) return {};
    for (int view = 0; view < kProjektViewCount; ++view) {
        RECT strip{};
        ViewRect area;
        if (!RulerStripOf(pi, view, &strip) || RulerRowAt(strip, x, y) == 0 || !RulerViewArea(pi, view, &area)) continue;
        MarkerListEntry* found = nullptr;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
            if (!IsCursorEntryClickable(m) || !IsOverMarkerLabelInStrip(x, y, m, pi, area, strip)) continue;
            // START, END and PLAY end the walk at once, because no other kind outranks them.
            if (IsRangeOrPlay(KindOf(m))) {
                found = m;
                break;
            }
            // Kept as a fallback while the walk goes on, in case a range or play marker further
            // down the list overlaps it.
            if (found == nullptr) found = m;
        }
        if (found == nullptr) continue;
        // Without a hit the earlier focus marker stays.
        pi->pi_FocusCursor = found;
        if (hit != nullptr) *hit = found;
        // A marker is hit only through its label, which is its symbol.
        return RulerHit{KindOf(found), true};
    }
    return {};
}
