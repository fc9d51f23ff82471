// What the screen that shows the windows is like: its colour depth and its
// resolution in dots per inch, which the device questions of the display's
// contexts answer (GetDeviceCaps BITSPIXEL, LOGPIXELSX, LOGPIXELSY).
#pragma once

namespace plat::ui {

struct ScreenFormat {
    int bitsPerPixel = 32;
    int dpiX = 96;
    int dpiY = 96;
};

// Installed by a screen back-end for as long as it shows the windows (the X11
// screen from Connect to Disconnect); null removes it. The record is copied.
void SetBackEndScreenFormat(const ScreenFormat* format);
// The back-end's format while one is installed, else the head-less screen's
// (SetScreenFormat, window_tree.h).
// Safe from any thread.
ScreenFormat CurrentScreenFormat();

}  // namespace plat::ui
