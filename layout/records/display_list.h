// The displays of the system as the layouts place windows on them: the list
// taken from the platform's monitors when it is made, the display nearest to
// another one, and the centre of the primary screen.
#pragma once

#include <vector>

#include "platform/ui/ui_types.h"

namespace layout {

class DisplayList {
public:
    struct Display {
        RECT area{};
        RECT work{};
        bool primary = false;
    };
    // The monitors at the time it is made.
    DisplayList();
    const std::vector<Display>& Displays() const { return displays_; }
    // The area of the display nearest to the one holding `reference` (the
    // one with most of it, else the nearest), other than that one, as the
    // monitors are now; false and `out` unchanged when there is no other.
    bool GetNearestOtherScreenRect(RECT* out, const RECT& reference) const;

private:
    std::vector<Display> displays_;
};

// Moves the rectangle, keeping its size, so that its centre is the centre of
// (0, 0, SM_CXSCREEN, SM_CYSCREEN).
void CentreRectOnPrimaryScreen(RECT* rect);

}  // namespace layout
