/*
 * Computes the new visible range from the sample under the pixel and hands it to
 * ShowActiveViewRange. Where the range would pass the project's end, a wave project has it pushed
 * back and an arrangement is lengthened first.
 */
#include "app/arranger/editing/zoom_view_around_pixel.h"

#include <algorithm>

#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/view_zoom.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/view_rect.h"

bool ZoomViewAroundPixel(ProjektInfo* pi, int32_t x, bool in, bool redraw) {
    ViewRect* rect = ActiveViewTrackRect(pi);
    if (rect == nullptr) return false;
    if (rect->Width <= 0 || x < rect->Left || x >= rect->Left + rect->Width)
        return in ? ZoomInView(pi, redraw) : ZoomOutView(pi, redraw);
    const int64_t length = int64_t{rect->EndSample} - rect->StartSample;
    const int64_t offset = x - rect->Left;
    // At the finest zoom already (the zoom-in command's limits).
    if (in && (length <= 7 || 3 * length < rect->Width)) return false;
    const int64_t newLength = in ? length / 2 : std::max<int64_t>(2 * length, 2);
    // With a width of 100, offset 25, start 1000 and length 400, the sample is 1100. Zooming in
    // gives length 200 and start 1050, and pixel 25 shows 1100 again.
    const int64_t under = rect->StartSample + offset * length / rect->Width;
    int64_t start = std::max<int64_t>(0, under - offset * newLength / rect->Width);
    int64_t end = start + newLength;
    if (end > pi->pi_Size) {
        if (pi->pi_Type == PI_TYPE_WAVE) {
            end = pi->pi_Size;
            start = std::max<int64_t>(0, end - newLength);
        } else if (!SetProjectLengthForViews(pi, end)) {
            return false;
        }
    }
    return ShowActiveViewRange(pi, rect, start, end, redraw);
}
