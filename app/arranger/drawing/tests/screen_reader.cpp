#include "app/arranger/drawing/tests/screen_reader.h"

#include "platform/x11/screen.h"
// Xlib after our headers: its macros would reach them.
// clang-format off
#include "platform/x11/tests/window_capture.h"
// clang-format on

namespace drawing_test {

ScreenReader::ScreenReader(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

ScreenReader::~ScreenReader() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

void ScreenReader::Sync() {
    if (display_ != nullptr) XSync(static_cast<Display*>(display_), False);
}

bool ScreenReader::Viewable(HWND hwnd) {
    const ::Window xid = plat::x11::XWindowOf(hwnd);
    XWindowAttributes a{};
    return display_ != nullptr && xid != 0 && XGetWindowAttributes(static_cast<Display*>(display_), xid, &a) &&
           a.map_state == IsViewable;
}

std::vector<uint32_t> ScreenReader::Pixels(HWND hwnd, int w, int h) {
    if (!Viewable(hwnd)) return {};
    return plat::x11::testing::ReadWindowPixels(static_cast<Display*>(display_), plat::x11::XWindowOf(hwnd), w, h);
}

}  // namespace drawing_test

// This source may be compiled together with others (it is listed last):
// Xlib's macros end here.
#undef Status
#undef Bool
#undef None
#undef True
#undef False
#undef Success
#undef Always
#undef Complex
#undef Convex
#undef CurrentTime
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Above
#undef Below
#undef Unsorted
#undef DestroyAll
#undef CursorShape
