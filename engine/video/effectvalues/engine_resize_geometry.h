#pragma once
// The video engine's answers to the resize arithmetic: an object's
// destination rectangle as shown (mode 0, rounded) and unrounded (mode 1),
// the base rectangle its position values move it in, its position value,
// its track's curves and the stabiliser curve that goes with a size or
// position effect. The values the arithmetic writes without a position
// (static values) are measured at the object's start.

#include "engine/video/effectvalues/resize_values.h"

namespace bwds_compat {

// One program-wide instance; start-up installs it with SetResizeGeometryServices.
IResizeGeometryServices& EngineResizeGeometry();

}  // namespace bwds_compat
