#pragma once
// The screen the program needs: at least 1019 x 763 pixels (a screen of
// 1024 x 768 less its edges), or the skin's own minimum, and 16 bits per pixel.

#include <functional>

struct ScreenSize {
    int width = 0;
    int height = 0;
};

inline constexpr ScreenSize kDefaultMinimumScreen{1019, 763};

// The skin's "minScreenSize" rectangle (left, top, right, bottom) when it
// has one (its width and height), else the default.
ScreenSize MinimumScreenSize(const int* skinRect);

// True when the program may go on. A smaller screen asks `askIgnoreOrCancel`
// (1: ignore, any other answer: cancel, which fails); fewer than 16 bits per
// pixel show `showDepthMessage` and fail.
bool CheckScreenRequirements(const ScreenSize& screen, int bitsPerPixel, const ScreenSize& minimum,
                             const std::function<int()>& askIgnoreOrCancel,
                             const std::function<void()>& showDepthMessage);
