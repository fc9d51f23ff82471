#pragma once
// The controls' off-screen surfaces as memory render contexts of the
// rendering layer (gui/controls/control_surface.h), installed with the
// control classes.

#include <memory>

#include "gui/controls/control_surface.h"

std::unique_ptr<IQZControlSurface> MakeRenderContextSurface();
