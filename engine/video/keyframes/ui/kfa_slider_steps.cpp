// The slider steps of the key-frame dialog's pages. Apart from the pages
// because the framework's control header and the message box header both
// name the dialog results.

#include "engine/video/keyframes/ui/kfa_curve_pages.h"

#include "platform/desktop/controls.h"

namespace vidcraft::video::keyframes {

int ScrollSliderPosition(int code, int h, int sliderPosition) {
    switch (code) {
    case SB_LINEUP: return h - 500;
    case SB_LINEDOWN: return h + 500;
    case SB_PAGEUP: return h - 5000;
    case SB_PAGEDOWN: return h + 5000;
    case SB_TOP: return h - 50;
    case SB_BOTTOM: return h + 50;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return sliderPosition;
    default: return h;
    }
}

}  // namespace vidcraft::video::keyframes
