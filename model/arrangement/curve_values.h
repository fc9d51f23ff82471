#pragma once
// Reading one key-frame curve at a position, for the curve store's own
// reads and for callers that hold a curve of a plug-in parameter.

#include <cstdint>

struct ObjectCurve;

// The curve's value at a curve time (media position x tempo factor): linear
// between its points, along the Bezier of a segment with control points (a
// curve with CURVE_HAS_CONTROL_POINTS), the first or last level outside them;
// `fallback` for a missing or empty curve. Searches from the segment the calling thread found
// last, so rising times cost a step each; any order gives the same answers.
int32_t CurveValueAt(const ObjectCurve* curve, int32_t position, int32_t fallback);
