#include "platform/ui/cursors.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace {

std::mutex g_cursorLock;
HCURSOR g_cursor = nullptr;

// The pictures, never freed: a handle stays valid while the program runs.
std::mutex g_pictureLock;
std::set<const plat::ui::CursorPicture*>& Pictures() {
    static auto* pictures = new std::set<const plat::ui::CursorPicture*>;
    return *pictures;
}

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

HCURSOR CreatePictureCursor(CursorPicture picture) {
    if (picture.width < 1 || picture.width > 256 || picture.height < 1 || picture.height > 256 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) ||
        picture.hotX < 0 || picture.hotX >= picture.width || picture.hotY < 0 || picture.hotY >= picture.height)
        return nullptr;
    const auto* kept = new CursorPicture(std::move(picture));
    std::lock_guard lk(g_pictureLock);
    Pictures().insert(kept);
    // A heap address is far above the shape numbers.
    return reinterpret_cast<HCURSOR>(const_cast<CursorPicture*>(kept));
}

const CursorPicture* CursorPictureOf(HCURSOR cursor) {
    const auto* picture = reinterpret_cast<const CursorPicture*>(cursor);
    std::lock_guard lk(g_pictureLock);
    return Pictures().count(picture) ? picture : nullptr;
}

}  // namespace plat::ui
