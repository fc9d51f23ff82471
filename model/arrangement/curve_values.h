#pragma once
// Reading one key-frame curve at a position, for the curve store's own
// reads and for callers that hold a curve of a plug-in parameter.

#include <cstdint>

struct ObjectCurve;

// The curve's value at an arrangement position: linear between its points
// (binary search), the first or last level outside them; `fallback` for a
// missing or empty curve.
int32_t CurveValueAt(const ObjectCurve* curve, int32_t position, int32_t fallback);
