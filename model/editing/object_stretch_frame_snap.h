#pragma once
// Snapping sample positions to video frame boundaries. Frame k starts at
// sample k x sample rate / frame rate rounded to nearest, so boundaries are
// whole samples even where a frame is not (48000 Hz at 29.97 frames).

#include <cstdint>

#include "model/timecode/time_units.h"

struct ProjektInfo;

// Rounding modes: 0.0 down, 1.0 up, anything else nearest (ties go up).
// SnapToFrameAtRateRounded, the snap at given rates, is a time conversion.
// The position snapped to a frame boundary of the project (pi_Periods and
// pi_FrameRate); without a project the program's current rates (the new
// project defaults) are used. Unchanged when no usable rates are known.
// Rounding up (exactly 1.0) snaps position - 1, so a position on a boundary
// or one sample past it stays on that boundary.
int32_t SnapToFrame(const ProjektInfo* pi, int32_t position, double rounding);
