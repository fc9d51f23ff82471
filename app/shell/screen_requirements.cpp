#include "app/shell/screen_requirements.h"

ScreenSize MinimumScreenSize(const int* skinRect) {
    if (skinRect == nullptr) return kDefaultMinimumScreen;
    return {skinRect[2] - skinRect[0], skinRect[3] - skinRect[1]};
}

bool CheckScreenRequirements(const ScreenSize& screen, int bitsPerPixel, const ScreenSize& minimum,
                             const std::function<int()>& askIgnoreOrCancel,
                             const std::function<void()>& showDepthMessage) {
    if (screen.width < minimum.width || screen.height < minimum.height) {
        if (!askIgnoreOrCancel || askIgnoreOrCancel() != 1) return false;
    }
    if (bitsPerPixel <= 15) {
        if (showDepthMessage) showDepthMessage();
        return false;
    }
    return true;
}
