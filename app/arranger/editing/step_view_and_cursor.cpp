/*
 * Works out where a view and the play cursor go in one step, then applies it. StepViewAndCursor
 * fills a request for the active view and hands it to StepView, which lets ComputeStep choose the
 * target by kind and then moves the cursor before it scrolls. In the storyboard view mode pages
 * and snap units count whole slots of the span table, otherwise samples. ComputeStep and StepView
 * check the project and the rectangle for null; the step functions they lead to rely on that.
 */
#include "app/arranger/editing/step_view_and_cursor.h"

#include <algorithm>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/views/storyboard_spans.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/view_rect.h"
#include "model/editing/snapping.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"

namespace {

// Move flags of the play cursor: its markers are not drawn again when the view moves as well.
constexpr uint32_t kStepCursorNoMarkerRedraw = 0x8;
constexpr int32_t kStepCursorNoScroll = -1;

bool StepsForwards(const StepRequest& r) { return r.direction == kStepRight; }

// Both ends are allowed, so a position equal to pi_Size passes; StepView then declines to put the
// cursor there. pi_Size must not be negative, as std::clamp needs its bounds in order.
int32_t StepClamp(const ProjektInfo* pi, int64_t position) {
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, pi->pi_Size));
}

// The ruler's fine unit, at least one video frame.
int32_t StepSnapUnitLength(ProjektInfo* pi) {
    // The units stay 0 when the ruler gives no scale; the frame length, or at least 1, then
    // decides, so a step is never empty.
    int32_t units[3] = {0, 0, 0};
    const int32_t ruler = ArrangerServices().GetRulerScale(pi, units) ? units[0] : 0;
    return std::max({ruler, GetFrameLengthSamples(pi), 1});
}

// The slot of a sample: the first whose span ends after it, the last one past the row.
size_t SlotAt(const StoryboardSpanTable& table, int32_t sample) {
    // The table must hold a span, since size() - 1 would wrap round on an empty one;
    // StepStoryboard returns before that can happen.
    return std::min(table.FirstEndingAfter(sample), table.Spans().size() - 1);
}

// Counts signed so that a step before the first slot cannot wrap: slot 2 moved by -5 gives -3 and
// is held at 0. In a table of 10, slot 8 moved by 5 is held at 9.
size_t SlotMovedBy(const StoryboardSpanTable& table, size_t slot, int64_t by) {
    return static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(slot) + by, 0,
                                                   static_cast<int64_t>(table.Spans().size()) - 1));
}

// A page or a snap unit of a storyboard: whole slots.
void StepStoryboard(const StepRequest& request, int64_t slots, int32_t* start, int32_t* cursor) {
    ProjektInfo* pi = request.pi;
    // Both outputs get the present values first, so an empty table leaves the view start and the
    // cursor as they are.
    const int32_t b = request.rect->StartSample;
    const int32_t p = GetPlayCursorPosition(pi);
    *start = b;
    *cursor = p;
    const StoryboardSpanScope scope(pi);
    const StoryboardSpanTable& table = scope.Table();
    if (table.Spans().empty()) return;
    const int64_t by = StepsForwards(request) ? slots : -slots;
    const size_t first = SlotAt(table, b);
    const size_t to = SlotMovedBy(table, first, by);
    *start = table.Spans()[to].start;
    // A single slot moves the cursor from its own slot, in view or not. A page moves it only when
    // its slot is among those shown and keeps its place among them: with 5 slots shown from slot
    // 10 and the cursor in slot 12, a page forwards starts at 15 and puts the cursor at the start
    // of slot 17.
    const size_t at = SlotAt(table, p);
    if (slots == 1)
        *cursor = table.Spans()[SlotMovedBy(table, at, by)].start;
    else if (at >= first && at < first + static_cast<size_t>(slots))
        *cursor = table.Spans()[SlotMovedBy(table, to, static_cast<int64_t>(at - first))].start;
}

}  // namespace

// The division drops a slot shown in part: a width of 500 at a pitch of 120 gives 4. StepPage
// raises a result of 0 to 1 so that a page still moves.
int32_t GetVisibleSlotCount(const ViewRect* rect) {
    const int32_t pitch = GetStoryboardSlotPitch(true);
    return rect != nullptr && pitch > 0 ? rect->Width / pitch : 0;
}

void StepPage(const StepRequest& request, int32_t* start, int32_t* cursor) {
    ProjektInfo* pi = request.pi;
    if (IsStoryboardViewMode(pi))
        return StepStoryboard(request, std::max(1, GetVisibleSlotCount(request.rect)), start, cursor);
    const int32_t b = request.rect->StartSample;
    const int32_t e = request.rect->EndSample;
    // The view keeps its length and stops at the project's ends. A view of 200 to 600 in a project
    // of 900 would go to 600, but 600 + 400 passes the end, so it starts at 500. Where the view is
    // longer than the project, the start becomes 0.
    const int64_t length = int64_t{e} - b;
    int64_t s = StepsForwards(request) ? b + length : b - length;
    if (s + length > pi->pi_Size) s = pi->pi_Size - length;
    *start = static_cast<int32_t>(std::max<int64_t>(0, s));
    const int32_t p = GetPlayCursorPosition(pi);
    *cursor = p;
    // A cursor inside the view keeps its distance from the left edge: at 300 in that example it
    // goes to 500 + 300 - 200 = 600. One outside stays.
    if (p >= b && p < e) *cursor = StepClamp(pi, int64_t{*start} + p - b);
}

void StepSnapUnit(const StepRequest& request, int32_t* start, int32_t* cursor) {
    ProjektInfo* pi = request.pi;
    if (IsStoryboardViewMode(pi)) return StepStoryboard(request, 1, start, cursor);
    const int32_t b = request.rect->StartSample;
    const int32_t d = StepSnapUnitLength(pi);
    // A step that would reach or pass the project's end leaves the start at b; one before the
    // beginning goes to 0.
    const int64_t s = StepsForwards(request) ? int64_t{b} + d : int64_t{b} - d;
    *start = static_cast<int32_t>(std::max<int64_t>(0, s < pi->pi_Size ? s : b));
    *cursor = GetPlayCursorPosition(pi);
}

int32_t StepToObjectBorder(const StepRequest& request, int32_t r) {
    ProjektInfo* pi = request.pi;
    // The previous edge's distance is negative; none is 0 either way.
    const int64_t to = StepsForwards(request) ? int64_t{r} + MinDistanceToNextEdge(pi, r)
                                         : int64_t{r} + MinDistanceToPrevEdge(pi, r);
    return StepClamp(pi, to);
}

// A negative search result means that no marker matched, and r itself is returned.
int32_t StepToMarker(const StepRequest& request, int32_t r) {
    const int32_t found =
        FindNeighbourCursorPos(request.pi, r, StepsForwards(request) ? 1 : -1, request.filter1, request.filter2);
    return StepClamp(request.pi, found >= 0 ? found : r);
}

StepResult ComputeStep(const StepRequest& request) {
    StepResult result;
    ProjektInfo* pi = request.pi;
    if (pi == nullptr || request.rect == nullptr) return result;
    const bool storyboard = IsStoryboardViewMode(pi);
    // A storyboard steps by slots, so an object border request becomes a step of one slot there.
    const int kind = storyboard && request.kind == kStepObjectEdge ? kStepSnapUnit : request.kind;
    const int32_t p = GetPlayCursorPosition(pi);
    const bool cursorVisible = p >= request.rect->StartSample && p < request.rect->EndSample;
    // Borders and markers are searched from the cursor while it is in view (the end sample no
    // longer counts), otherwise from the left edge of what the user sees.
    const int32_t r = cursorVisible ? p : request.rect->StartSample;
    result.cursor = p;
    switch (kind) {
        case kStepPage:
        case kStepSnapUnit:
            if (kind == kStepPage) {
                StepPage(request, &result.viewPosition, &result.cursor);
                // Only a page asks for the cursor to move, and only if it was in view. For a snap
                // unit moveCursor stays false, so StepView just scrolls.
                result.moveCursor = cursorVisible;
            } else {
                StepSnapUnit(request, &result.viewPosition, &result.cursor);
            }
            result.changed = result.viewPosition != r;
            result.anchor = kScrollAnchorLeft;
            return result;
        case kStepObjectEdge:
        case kStepMarker: {
            const int32_t t = kind == kStepObjectEdge ? StepToObjectBorder(request, r) : StepToMarker(request, r);
            if (t < 0) return result;
            result.viewPosition = t;
            result.cursor = t;
            result.changed = true;
            result.moveCursor = true;
            result.anchor = kScrollAnchorEighth;
            return result;
        }
        default: return result;
    }
}

bool StepView(const StepRequest& request) {
    ProjektInfo* pi = request.pi;
    if (pi == nullptr || request.rect == nullptr) return false;
    const StepResult step = ComputeStep(request);
    // The cursor is set only when it really changes and lies before the project's end. Its marker
    // redraw is left out only when the view is about to scroll as well.
    if (step.moveCursor && step.cursor != GetPlayCursorPosition(pi) && step.cursor < pi->pi_Size)
        SetPlayCursorPosition(pi, step.cursor, kStepCursorNoScroll, step.changed ? kStepCursorNoMarkerRedraw : 0);
    if (!step.changed) return false;
    return ScrollViewToPosition(pi, request.rect, step.viewPosition, step.anchor, 0);
}

bool StepViewAndCursor(ProjektInfo* pi, int kind, int direction, int32_t filter1, int32_t filter2) {
    StepRequest request;
    request.pi = pi;
    request.rect = ActiveViewTrackRect(pi);
    request.kind = kind;
    request.direction = direction;
    request.filter1 = filter1;
    request.filter2 = filter2;
    return StepView(request);
}
