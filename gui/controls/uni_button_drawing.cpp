/*
 * Swaps and calls one maker shared by the whole process.
 */
#include "gui/controls/uni_button_drawing.h"

#include <utility>

namespace {
UniButtonDrawingMaker& DrawingMaker() {
    // Built on first use, whatever the static initialisation order.
    static UniButtonDrawingMaker maker;
    return maker;
}
}  // namespace

UniButtonDrawingMaker SetUniButtonDrawingMaker(UniButtonDrawingMaker maker) {
    return std::exchange(DrawingMaker(), std::move(maker));
}

// Calling an empty std::function would throw.
std::unique_ptr<IQZUniButtonDrawing> MakeUniButtonDrawing() { return DrawingMaker() ? DrawingMaker()() : nullptr; }
