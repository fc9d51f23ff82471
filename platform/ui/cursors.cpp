#include "platform/ui/cursors.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_cursorLock;
HCURSOR g_cursor = nullptr;

bool KnownShape(WORD shape) {
    return (shape >= 32512 && shape <= 32516) || (shape >= 32642 && shape <= 32651 && shape != 32647);
}

}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard lk(g_cursorLock);
    return std::exchange(g_cursor, cursor);
}

HCURSOR GetCursor() {
    std::lock_guard lk(g_cursorLock);
    return g_cursor;
}

namespace plat::ui {

// A system shape's handle is its number.
HCURSOR SystemCursor(WORD shape) {
    return KnownShape(shape) ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(shape)) : nullptr;
}

WORD CursorShapeOf(HCURSOR cursor) {
    const auto v = reinterpret_cast<uintptr_t>(cursor);
    return v <= 0xFFFF && KnownShape(static_cast<WORD>(v)) ? static_cast<WORD>(v) : 0;
}

}  // namespace plat::ui
