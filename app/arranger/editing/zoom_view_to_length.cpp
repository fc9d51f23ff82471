/*
 * Turns a wanted length into a start and an end inside the project and passes them to
 * ShowActiveViewRange. The cursor and seconds variants only work out their arguments and end in
 * ZoomViewToLength.
 */
#include "app/arranger/editing/zoom_view_to_length.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/editing/scroll_view_to_position.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/view_rect.h"
#include "model/markers/play_cursor.h"

bool ZoomViewToLength(ProjektInfo* pi, ViewRect* rect, int32_t length, int32_t position, bool redraw) {
    if (pi == nullptr || rect == nullptr || length <= 0) return false;
    int64_t start = 0;
    int64_t end = length;
    if (length > pi->pi_Size) {
        if (pi->pi_Type == PI_TYPE_WAVE) {
            end = pi->pi_Size;  // a wave project never grows
        } else if (!SetProjectLengthForViews(pi, length)) {
            return false;
        }
    } else {
        const bool visible = position >= rect->StartSample && position < rect->EndSample;
        const int64_t centre = visible ? position : (int64_t{rect->StartSample} + rect->EndSample) / 2;
        // With a project of 1000, length 400 and centre 900, the range 700 to 1100 is pushed back
        // to 600 to 1000, so the length is kept at the edges.
        start = centre - length / 2;
        end = start + length;
        if (start < 0) {
            start = 0;
            end = length;
        } else if (end > pi->pi_Size) {
            end = pi->pi_Size;
            start = std::max<int64_t>(0, end - length);
        }
    }
    return ShowActiveViewRange(pi, rect, start, end, redraw);
}

bool ZoomViewToLengthAtCursor(ProjektInfo* pi, ViewRect* rect, int32_t length, bool redraw) {
    return pi != nullptr && ZoomViewToLength(pi, rect, length, GetPlayCursorPosition(pi), redraw);
}

bool ZoomViewToSeconds(ProjektInfo* pi, double seconds, bool redraw) {
    // Written as a negated comparison so that a NaN is refused too.
    if (pi == nullptr || !(seconds > 0.0)) return false;
    const double samples = std::trunc(static_cast<double>(pi->pi_Periods) * seconds);
    // Compared while still a double, because casting a value beyond the int32_t range would be
    // undefined.
    if (samples > static_cast<double>(kMaximumViewLength)) {
        ShowMessageID(kStringMaximumZoom, MB_OK);
        return false;
    }
    return ZoomViewToLengthAtCursor(pi, ActiveViewTrackRect(pi), static_cast<int32_t>(samples), redraw);
}
