#pragma once
// Snapping a position in the view where the user works: onto the range
// start, the play cursor, an object edge or a grid line when one lies less
// than ten pixels away, then optionally onto a video frame. The kinds asked
// for are a bit set; the program's "GridFlags" setting takes kinds away
// whatever the caller asks, and in the frame time formats positions snap to
// frames ("AlwaysSnapToFrames"). Nothing is kept between calls. User-interface
// thread.

#include <cstdint>

#include "model/arrangement/view_rect.h"

struct ProjektInfo;
struct SampleInfo;
union SampleViewRecord;

// Snap kinds.
inline constexpr uint32_t kSnapRangeStart = 0x01;
inline constexpr uint32_t kSnapPlayCursor = 0x02;
inline constexpr uint32_t kSnapAllObjectEdges = 0x04;        // selected objects included
inline constexpr uint32_t kSnapUnselectedObjectEdges = 0x08;
inline constexpr uint32_t kSnapGridNear = 0x10;               // a grid line within the snap distance
inline constexpr uint32_t kSnapGridAlways = 0x20;
inline constexpr uint32_t kSnapVideoFrame = 0x40;             // applied after the others

// "GridFlags" bits.
inline constexpr uint32_t kGridFlagNoRangeStart = 0x02;
inline constexpr uint32_t kGridFlagNoObjects = 0x04;
inline constexpr uint32_t kGridFlagNoPlayCursor = 0x20;

inline constexpr int kSnapDistancePixels = 10;

// True when both positions (truncated) lie less than ten pixels apart in the
// rectangle; false for a missing rectangle, a height below 1 or no time span.
bool IsWithinSnapDistance(double a, double b, const ViewRect* rect);
// Moves the position onto the nearest grid line (with kSnapGridNear only when
// it is within the snap distance); true when it moved. A grid type outside
// 1..4 writes a trace line and leaves the position.
bool SnapToGrid(double* position, const ProjektInfo* pi, const ViewRect* rect, double mode, uint32_t kinds);
// The kinds a request word (exclusion bits 0x02, 0x04, 0x20; 0x40 adds
// video frames) asks for.
uint32_t DefaultSnapKinds(const ProjektInfo* pi, uint32_t request);
// The kinds that apply in the rectangle (settings, storyboard, zoom).
uint32_t FilterSnapKinds(const ProjektInfo* pi, const ViewRect* rect, uint32_t kinds);
// The position snapped by the kinds; the kinds that took effect in *applied.
// Object edges come from the track when one is given, else from all tracks.
double SnapPosition(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, double position, double mode,
                    uint32_t kinds, uint32_t* applied);
int32_t SnapPositionRounded(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                            double mode, uint32_t kinds, uint32_t* applied);
int32_t SnapPositionInView(ProjektInfo* pi, const ViewRect* rect, int32_t position, double mode, uint32_t kinds);
double SnapPositionByDefault(ProjektInfo* pi, const ViewRect* rect, double position, double mode,
                             uint32_t request);
int32_t SnapToGridInView(ProjektInfo* pi, const ViewRect* rect, int32_t position, double mode, uint32_t request);
// SnapToGridInView in the project's active view.
int32_t SnapToGridInActiveView(ProjektInfo* pi, int32_t position, double mode, uint32_t request);

// Answers the model's snapping questions with the functions above (start-up
// installs it after the arranger's view answers).
void InstallArrangerSnapping();
void UninstallArrangerSnapping();
