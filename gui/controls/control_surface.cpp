#include "gui/controls/control_surface.h"
#include "gui/controls/uni_button_drawing.h"

#include <utility>

namespace {
ControlSurfaceMaker& Maker() {
    static ControlSurfaceMaker maker;
    return maker;
}
UniButtonDrawingMaker& DrawingMaker() {
    static UniButtonDrawingMaker maker;
    return maker;
}
}  // namespace

ControlSurfaceMaker SetControlSurfaceMaker(ControlSurfaceMaker maker) { return std::exchange(Maker(), std::move(maker)); }

std::unique_ptr<IQZControlSurface> MakeControlSurface() { return Maker() ? Maker()() : nullptr; }

UniButtonDrawingMaker SetUniButtonDrawingMaker(UniButtonDrawingMaker maker) {
    return std::exchange(DrawingMaker(), std::move(maker));
}

std::unique_ptr<IQZUniButtonDrawing> MakeUniButtonDrawing() { return DrawingMaker() ? DrawingMaker()() : nullptr; }
