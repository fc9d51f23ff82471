/*
 * Finds where the start of a dragged object comes to rest. Except for a content drag,
 * SnapDraggedObject tries groups of targets in a fixed order and stops at the first group that
 * holds. For each group SnapObjectSpan offers the start, the end and the hot point to TryPoint,
 * which keeps the candidate that moves the start least. The winner then goes through one last grid
 * snap.
 */
#include "app/arranger/editing/object_edit_snapping.h"

#include <algorithm>
#include <cstdlib>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/editing/snap_positions.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/ui/input_state.h"

namespace {

constexpr double kNearest = 0.5;
constexpr double kDown = 0.0;
// The request word of the final grid snap: the grid (frames in the frame formats) only.
constexpr uint32_t kGridOnlyRequest = 6;

int64_t Distance(int64_t a, int64_t b) { return std::llabs(a - b); }

// Tries one point of the object (start + offset); takes it when it held and
// lies nearer to the position than what held before.
void TryPoint(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position, int64_t offset,
              uint32_t kinds, int64_t* best, bool* found) {
    // Added in 64 bits because position plus offset can leave the 32-bit range; a point outside
    // 0..INT32_MAX is dropped, not clamped.
    const int64_t point = static_cast<int64_t>(position) + offset;
    if (point < 0 || point > INT32_MAX) return;
    uint32_t applied = 0;
    const int64_t at = SnapPositionRounded(pi, track, rect, static_cast<int32_t>(point), kNearest, kinds, &applied);
    if (applied == 0) return;
    // Converts the snapped point back to a start: with position 1000 and offset 500 the point 1500
    // may snap to 1510, which gives the start 1010.
    const int64_t start = at - offset;
    // Until something held, best is the position itself at distance 0, which no candidate could
    // beat, so the first hit is taken without comparing. On equal distances the earlier point
    // stays.
    if (!*found || Distance(start, position) < Distance(*best, position)) *best = start;
    *found = true;
}

// The cast relies on si_Node lying at the very start of SampleInfo.
SampleInfo* PrevTrack(SampleInfo* si) { return reinterpret_cast<SampleInfo*>(ListPrev(&si->si_Node)); }

int32_t ClampedPosition(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

}  // namespace

int32_t SnapObjectSpan(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                       int32_t hotOffset, int32_t length, uint32_t kinds, bool* snapped) {
    AssertOnArrangerThread();
    if (snapped != nullptr) *snapped = false;
    if (pi == nullptr || pi->pi_RasterOn == 0) return position;
    int64_t best = position;
    bool found = false;
    TryPoint(pi, track, rect, position, 0, kinds, &best, &found);
    if (length > 0) TryPoint(pi, track, rect, position, length, kinds, &best, &found);
    // With the right button down the user holds the object by its edges only.
    if ((::GetAsyncKeyState(VK_RBUTTON) & 0x8000) == 0)
        TryPoint(pi, track, rect, position, hotOffset, kinds, &best, &found);
    if (snapped != nullptr) *snapped = found;
    // A start worked back from a snapped end can be negative: an end at 300 with length 500 gives
    // -200, which becomes 0.
    return ClampedPosition(best);
}

int32_t SnapDraggedObject(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                          int32_t hotOffset, int32_t length, DragMode mode) {
    AssertOnArrangerThread();
    if (pi == nullptr || pi->pi_RasterOn == 0) return position;
    if (mode == DragMode::ContentDrag) return SnapPositionInView(pi, rect, position, kDown, 0);
    bool held = false;
    int32_t result = SnapObjectSpan(pi, track, rect, position, hotOffset, length, kSnapRangeStart | kSnapPlayCursor,
                                    &held);
    if (!held) result = SnapObjectSpan(pi, track, rect, position, hotOffset, length, kSnapUnselectedObjectEdges, &held);
    // The neighbouring tracks, one step further each round; a direction that
    // runs out of tracks is done.
    auto* above = track != nullptr ? PrevTrack(track) : nullptr;
    auto* below = track != nullptr ? ListNextAs(track) : nullptr;
    // With a null track both directions are empty and the search is skipped. Both sides of a round
    // are tried before deciding, so the nearer result can win.
    while (!held && (above != nullptr || below != nullptr)) {
        bool up = false, down = false;
        const int32_t a = above != nullptr ? SnapObjectSpan(pi, above, rect, position, hotOffset, length,
                                                            kSnapUnselectedObjectEdges, &up)
                                           : position;
        const int32_t b = below != nullptr ? SnapObjectSpan(pi, below, rect, position, hotOffset, length,
                                                            kSnapUnselectedObjectEdges, &down)
                                           : position;
        // On equal distances the track above wins.
        if (up && (!down || Distance(a, position) <= Distance(b, position))) {
            result = a;
        } else if (down) {
            result = b;
        }
        held = up || down;
        if (above != nullptr) above = PrevTrack(above);
        if (below != nullptr) below = ListNextAs(below);
    }
    if (!held)
        result = SnapObjectSpan(pi, track, rect, position, hotOffset, length, kSnapGridNear | kSnapVideoFrame, &held);
    // This also applies to a result that held on a cursor or an object edge, so the returned start
    // can differ from that target.
    return SnapToGridInView(pi, rect, result, kNearest, kGridOnlyRequest);
}
