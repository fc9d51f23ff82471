#pragma once
// The typed form of a view layout record: twenty signed 32-bit values that
// carry a rectangle in pixels together with a time scale (project samples at
// its left and right edges) and a value scale (the values at its top and
// bottom edges). Each track keeps one per arranger view (SampleViewRecord's
// its svr_Rect, the same twenty values as svr_Values), and every drawing and
// mouse routine of the arranger computes deeper rectangles of the same shape.

#include <cstdint>

struct ViewRect {
    int32_t Left;         // upper-left pixel, in the coordinates Origin names
    int32_t Top;
    int32_t Width;        // size in pixels (Height 0 = the track is not shown)
    int32_t Height;
    int32_t TopValue;     // value shown at the top edge
    int32_t BottomValue;  // value shown at the bottom edge
    int32_t StartSample;  // project sample at the left edge
    int32_t EndSample;    // project sample at the right edge
    int32_t HeaderWidth;  // track header strip of a whole view; 0 deeper
    int32_t Depth;        // 1 view, 2 track area, 3 object, 4 media part
    int32_t Origin;       // 1 window, 2 the starting rectangle, 3 the object
    int32_t ViewIndex;    // 0, 1 or 2
    int32_t Flags;        // the flags the rectangle was computed with
    int32_t DrawnTopValue;  // the four scale values at the last drawing
    int32_t DrawnBottomValue;
    int32_t DrawnStartSample;
    int32_t DrawnEndSample;
    int32_t IsActiveView;  // 1 when this is the project's active view
    int32_t ForceRedraw;   // non-zero forces a redraw
    int32_t RedrawBits;    // kViewRectMustRedraw, kViewRectQuickDrawn
};
static_assert(sizeof(ViewRect) == 80, "twenty int32, no padding");

inline constexpr int32_t kViewRectMustRedraw = 0x2;  // RedrawBits: draw again
inline constexpr int32_t kViewRectQuickDrawn = 0x4;  // RedrawBits: last drawn in quick mode

// Depth and Origin values.
inline constexpr int32_t kViewDepthView = 1;
inline constexpr int32_t kViewDepthTrack = 2;
inline constexpr int32_t kViewDepthObject = 3;
inline constexpr int32_t kViewDepthMedia = 4;
inline constexpr int32_t kViewOriginWindow = 1;
inline constexpr int32_t kViewOriginRect = 2;
inline constexpr int32_t kViewOriginObject = 3;
