#include "gui/controls/control_surface.h"

#include <utility>

namespace {
ControlSurfaceMaker& Maker() {
    static ControlSurfaceMaker maker;
    return maker;
}
}  // namespace

ControlSurfaceMaker SetControlSurfaceMaker(ControlSurfaceMaker maker) { return std::exchange(Maker(), std::move(maker)); }

std::unique_ptr<IQZControlSurface> MakeControlSurface() { return Maker() ? Maker()() : nullptr; }
