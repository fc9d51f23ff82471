#pragma once
// Turning a dragged handle of an object's quadrangle back into effect values:
// the size and position effects of its rectangle and the corner effects
// (101-104), as the object's own values or as curve points at a position.
// The picture-plane rotation is taken back first; the quadrangle is kept a
// rectangle, or a rectangle at a target aspect ratio, when the handle word
// asks; objects turned about their horizontal or vertical axis are measured
// against the quadrangle as shown.

#include <cstdint>

#include "engine/video/geometry/object_quads.h"
#include "platform/base/hresult.h"

struct PlayListEntry;
struct SampleInfo;

// Handle word: the handle code in bits 0-3 and two keep flags.
inline constexpr uint32_t kHandleNone = 0;
inline constexpr uint32_t kHandleLeftTop = 1;
inline constexpr uint32_t kHandleRightTop = 2;
inline constexpr uint32_t kHandleRightBottom = 3;
inline constexpr uint32_t kHandleLeftBottom = 4;
inline constexpr uint32_t kHandleLeft = 5;
inline constexpr uint32_t kHandleTop = 6;
inline constexpr uint32_t kHandleRight = 7;
inline constexpr uint32_t kHandleBottom = 8;
inline constexpr uint32_t kHandleMove = 9;
inline constexpr uint32_t kHandleCodeMask = 0xF;
inline constexpr uint32_t kHandleKeepRect = 0x10;
inline constexpr uint32_t kHandleKeepAspect = 0x20;

// The arguments every drag entry point takes: the object and its track, the
// arrangement position, the output frame and its display aspect, the dragged
// quadrangle (frame pixels), the target display aspect and the handle word.
struct HandleDrag {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    int32_t position = 0;
    FrameSize frame;
    double frameAspect = 0.0;
    CDblQuad dragged;
    double targetAspect = 0.0;
    uint32_t handle = 0;
};

// FitRectToAspect flags that keep the side or corner opposite the handle.
uint32_t HandleAlignmentFlags(uint32_t handle);
// The neighbours of the dragged handle follow it so the quadrangle stays a
// rectangle; a handle dragged across the opposite side leaves width or height 0.
void MoveQuadHandle(CDblQuad* quad, uint32_t handle);
// The linear map of [a0, a1] onto [c0, c1], exact at both ends; c0 for an
// empty or reversed range.
double RemapCoordinate(double v, double a0, double a1, double c0, double c1);
// Fits the quadrangle's bounds to the pixel aspect, anchored as the handle asks.
void FitQuadToAspectForHandle(CDblQuad* quad, double pixelAspect, uint32_t handle);
// Corner offsets (left, top, right, bottom) that pull the rectangle's corners onto the quadrangle.
CornerOffsets CornerOffsetsFromQuad(const CDblQuad& quad, const DoubleRect& rect);
// Own corner values beyond what the curves give; effect 101 off when nothing remains.
void SetCornerEffectsFromQuad(PlayListEntry* object, SampleInfo* track, int32_t position, const DoubleRect& rect,
                              const CDblQuad& quad);
void SetCornerCurvesFromQuad(PlayListEntry* object, int32_t position, const CDblQuad& quad, const DoubleRect& rect);

// The dragged quadrangle in the object's unrotated frame, made rectangular
// or fitted to the target aspect as the handle word asks.
CDblQuad GetDraggedQuad(const HandleDrag& drag);
// Writes the drag into the object's own values (3D-turned objects through DragHandle3D).
HRESULT ApplyDraggedHandle(const HandleDrag& drag);
// Writes the drag as curve points at the position; always S_OK.
HRESULT ApplyDraggedHandleToCurves(const HandleDrag& drag);
// The drag of an object turned in 3D, measured against the quadrangle as
// shown. E_FAIL, changing nothing, when that quadrangle is degenerate.
HRESULT DragHandle3D(const HandleDrag& drag);
