#pragma once
// What a skinned button needs of an image animation: an object that rewrites
// the pixels of one skin image frame by frame in place, from the time
// elapsed, working in two buffers the button allocates once. The kinds
// (colour cycling, fish-eye, sparkle, contour, hue and lightness shifts,
// blit fades) derive from it (gui/drawing/button_animations.h).

#include <cstdint>
#include <span>

class CGUIAnimation {
public:
    virtual ~CGUIAnimation() = default;
    // Copies the image's pixels into `work2` and starts the time. While the
    // animation fades out it only asks for a restart. The three buffers hold
    // the image's rows; buffers of different sizes are refused (false).
    virtual bool Init(std::span<uint8_t> pixels, std::span<uint8_t> work1, std::span<uint8_t> work2, int width,
                      int absHeight, int intervalMs, int param1, int param2, int bitsPerPixel) = 0;
    // Writes the next frame; true when the animation has ended (after its
    // fade-out; a pending restart restarts it instead).
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    // Starts fading back out from the level reached.
    virtual void FadeOut() = 0;
    // Whether the level has reached full (above 254).
    virtual bool IsFullyFadedIn() const = 0;
};
