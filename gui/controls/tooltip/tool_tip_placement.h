#pragma once
// Where a rich tooltip goes and what shape it takes: below and right of the
// point (or above it), grown by the beak of a balloon and the corners of a
// rounded outline, flipped to the other side of the point at the screen's
// right and bottom edges.

#include "platform/gdi/gdi.h"

struct ToolTipPlacement {
    POINT position{0, 0};  // top-left corner in screen coordinates
    SIZE size{0, 0};       // the window's size, grown by beak and corners
    POINT bodyOffset{0, 0};
    // Balloon: the beak triangle in window coordinates and which edge it is on.
    bool hasBeak = false;
    bool beakOnTop = false;
    POINT beak[3]{};
    // The body: rounded with the corner ellipse, or a plain rectangle.
    RECT body{0, 0, 0, 0};
    bool roundedBody = false;
};

// The placement of a tip of the measured size shown at the point. The screen
// is the desktop's rectangle, or the virtual screen's when the point lies
// right of the desktop. outlineStyle: bit 0 rounded corners, bit 1 balloon.
ToolTipPlacement PlaceToolTip(POINT point, SIZE measured, int outlineStyle, SIZE corner, bool above,
                              const RECT& desktop, const RECT& virtualScreen);
