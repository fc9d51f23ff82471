#include "layout/windows/window_frame.h"

#include <cstdlib>

#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// The frame of each side: left, top, right, bottom.
bool FrameOf(HWND hwnd, RECT& frame) {
    if (hwnd == nullptr || !IsWindow(hwnd)) return false;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    const bool menu = (style & WS_CHILD) == 0 && plat::ui::GetWindowMenuBar(hwnd) != nullptr;
    RECT r{0, 0, 0, 0};
    if (!AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, exStyle)) return false;
    frame = RECT{std::abs(r.left), std::abs(r.top), std::abs(r.right), std::abs(r.bottom)};
    return true;
}

}  // namespace

void RemoveWindowFrame(HWND hwnd, RECT* rect) {
    RECT frame;
    if (rect == nullptr || !FrameOf(hwnd, frame)) return;
    rect->left += frame.left;
    rect->top += frame.top;
    rect->right -= frame.right;
    rect->bottom -= frame.bottom;
}

void AddWindowFrame(HWND hwnd, RECT* rect) {
    RECT frame;
    if (rect == nullptr || !FrameOf(hwnd, frame)) return;
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
}

}  // namespace layout
