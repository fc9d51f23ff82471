#pragma once
// Reads what the X server shows of a window: every pixel of its w x h area
// as 0x00RRGGBB, row by row from the top, the layout of the drawing layer's
// 32-bit top-down DIB sections read as 32-bit words with the unused byte
// cleared, so a screenshot compares word for word with a headless picture
// of the same state. Empty when the server cannot give the image.
// Include after the program's headers (Xlib's macros).

#include <cstdint>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat::x11::testing {

inline std::vector<uint32_t> ReadWindowPixels(Display* display, ::Window window, int w, int h) {
    std::vector<uint32_t> out;
    if (display == nullptr || window == 0 || w <= 0 || h <= 0) return out;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
}

}  // namespace plat::x11::testing
