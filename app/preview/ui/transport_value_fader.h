#pragma once
// The transport bar's position fader: the player kit's fader whose thumb is
// easy to take while the bar marks the preview's In and Out on it (a press
// anywhere between the marks, 3 pixels wider on each side and over the
// whole height, takes the thumb), that redraws at once when it is enabled
// or disabled, and that lets go of the mouse when it is disabled mid-drag.

#include "gui/Spindo/rv_fader.h"

class CMyBigClickAreaThumbFader : public RV_Fader {
public:
    // The bar's fader is horizontal: the marks are measured along x.
    bool HitThumb(int x, int y) override;
    // The marks are shown while the marked range is not empty.
    bool MarksShown() const { return GetAreaEnd() > GetAreaStart(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
