/*
 * Works out a new visible sample range from the current one and applies it. Each public function
 * fetches the active view's rectangle, computes a start and an end, and passes them to Show, which
 * stores them, marks the rectangle for redrawing and carries the range to the tracks. A false
 * result means no rectangle, a refused zoom or an unchanged range. ZoomOutView may also lengthen
 * the project before it calls Show.
 */
#include "app/arranger/view_zoom.h"

#include <algorithm>

#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"

namespace {

// A negative view number counts as view 0 and a large one wraps, so the result can index
// si_ViewRecords.
int32_t ActiveView(const ProjektInfo* pi) {
    return pi->pi_CurrentView < 0 ? 0 : pi->pi_CurrentView % kProjektViewCount;
}

ViewRect* ActiveRect(ProjektInfo* pi) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// Stores the new range, spreads it to every track and redraws when asked.
bool Show(ProjektInfo* pi, ViewRect& rect, int32_t start, int32_t end, bool redraw) {
    if (rect.StartSample == start && rect.EndSample == end) return false;
    rect.StartSample = start;
    rect.EndSample = end;
    rect.RedrawBits |= kViewRectMustRedraw;
    // Every track takes the range, the first one too when the view's first
    // visible track is another.
    const int32_t view = ActiveView(pi);
    SpreadViewRangeFrom(pi, &rect, view);
    if (SampleInfo* first = GetTrack(pi, 0); first != nullptr && &first->si_ViewRecords[view].svr_Rect != &rect)
        CopyViewRange(&first->si_ViewRecords[view].svr_Rect, &rect);
    if (redraw) ArrangerServices().RedrawArrangement(pi, 0);
    return true;
}

}  // namespace

bool ZoomInView(ProjektInfo* pi, bool redraw) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr) return false;
    const int32_t start = rect->StartSample;
    const int32_t end = rect->EndSample;
    const int32_t length = end - start;
    // At the finest zoom already.
    if (length <= 7 || int64_t{3} * length < rect->Width) return false;
    const int32_t q = length / 4;
    const int32_t h = length / 2;
    const int32_t p = GetPlayCursorPosition(pi);
    const int32_t r = pi->pi_RangeInfo.ri_Right;
    const auto inside = [&](int32_t x) { return x > start && x < end; };
    int32_t from = 0;
    int32_t to = 0;
    // The play cursor p wins over the range end r, except when r is in view and p lies left of the
    // view: then r is the centre. Otherwise a p inside the view is the centre and a p outside it
    // becomes the new start. When p equals r and is not inside, neither is used and the middle
    // half of the view stays.
    if (p == r) {
        if (inside(p)) {
            from = p - q;
            to = p + q;
        } else {
            from = start + q;
            to = end - q;
        }
    } else if (inside(r)) {
        if (p < start) {
            from = r - q;
            to = r + q;
        } else if (p <= end) {
            from = p - q;
            to = p + q;
        } else {
            from = p;
            to = p + h;
        }
    } else if (!inside(p)) {
        from = p;
        to = p + h;
    } else {
        from = p - q;
        to = p + q;
    }
    // Moves the range back into the project instead of cutting it: p = 100 and q = 250 give -150
    // to 350, which becomes 0 to 500. It gets shorter only when the project is shorter than h.
    if (from < 0) {
        from = 0;
        to = h;
    } else if (to > pi->pi_Size) {
        to = pi->pi_Size;
        from = std::max(0, pi->pi_Size - h);
    }
    return Show(pi, *rect, from, to, redraw);
}

bool ZoomOutView(ProjektInfo* pi, bool redraw) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr) return false;
    const int64_t length = int64_t{rect->EndSample} - rect->StartSample;
    if (static_cast<double>(length) * 0.5 + rect->EndSample > static_cast<double>(kMaximumViewLength)) {
        ShowMessageID(kStringMaximumZoom, MB_OK);
        return false;
    }
    // The range 1000 to 5000 gives h = 2000 and so -1000 to 7000; the missing 1000 goes to the
    // end, making 0 to 8000.
    const int64_t h = length / 2;
    int64_t from = rect->StartSample - h;
    int64_t to = rect->EndSample + h;
    if (from < 0) {
        to -= from;
        from = 0;
    }
    // The part the start could not take went to the end: that end is held to the limit too.
    if (to > kMaximumViewLength && pi->pi_Type != PI_TYPE_WAVE) {
        ShowMessageID(kStringMaximumZoom, MB_OK);
        return false;
    }
    // A wave view is cut at the project's end, so near it the range less than doubles; at full
    // length Show finds no change and returns false.
    if (to > pi->pi_Size) {
        if (pi->pi_Type == PI_TYPE_WAVE)
            to = pi->pi_Size;
        else
            pi->pi_Size = static_cast<int32_t>(to);  // the arrangement grows with its view
    }
    return Show(pi, *rect, static_cast<int32_t>(from), static_cast<int32_t>(to), redraw);
}

bool ZoomOneSamplePerPixel(ProjektInfo* pi) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr) return false;
    // Added in 64 bits, as a late start plus the width could pass the int32_t range.
    const int64_t end = std::min<int64_t>(int64_t{rect->StartSample} + rect->Width, pi->pi_Size);
    return Show(pi, *rect, rect->StartSample, static_cast<int32_t>(end), true);
}

bool ZoomViewToContent(ProjektInfo* pi, bool redraw) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr) return false;
    return Show(pi, *rect, 0, GetEndOfLastObject(pi, 0), redraw);
}

bool ZoomViewToRange(ProjektInfo* pi, bool redraw) {
    ViewRect* rect = ActiveRect(pi);
    if (rect == nullptr) return false;
    const RangeInfo& range = pi->pi_RangeInfo;
    if (range.ri_Left >= range.ri_Right) return false;
    return Show(pi, *rect, range.ri_Left, range.ri_Right, redraw);
}
