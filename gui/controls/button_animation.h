#pragma once
// The image animations a skinned button runs on one of its skin images: an
// animation object rewrites the image's pixels frame by frame in place and
// restores nothing itself; the button keeps the untouched pixels and copies
// them back when the animation stops. The kinds are made by number through
// one factory; until the kinds exist none is installed and no animation is
// made (a button then simply does not animate).

#include <cstdint>
#include <functional>
#include <memory>

class CGUIAnimation {
public:
    virtual ~CGUIAnimation() = default;
    // Takes the animated image's pixels, the scratch buffer (for the blit
    // kind: the target image's pixels), the keeping buffer, which it fills
    // with the untouched pixels, the width, absolute height, interval in ms,
    // the two parameters and the bits per pixel, and starts the time. While
    // the animation fades out it only asks for a restart.
    virtual void Init(uint8_t* pixels, uint8_t* scratch, uint8_t* kept, int32_t width, int32_t height,
                      int32_t interval, int32_t parameter1, int32_t parameter2, int32_t bitCount) = 0;
    // Writes the next frame from the time elapsed; true when the animation
    // has ended (after fading out; a pending restart restarts it instead).
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    // Starts fading out from the current level.
    virtual void StartFadeOut() = 0;
    // The level has reached full (above 254).
    virtual bool IsFullyFadedIn() const = 0;
};

// Animation types of a button: 1 colour fade, 2 fisheye, 3..5 sparkles of
// variant 1..3, 6 contour, 7 hue and saturation, 8 stars, 9 lightness and
// saturation, 10 lightness and hue, 11 blit; any other number is the fisheye.
using GuiAnimationFactory = std::function<std::unique_ptr<CGUIAnimation>(int32_t type)>;

// Installs the maker of the kinds (an empty one: none); returns the previous one.
GuiAnimationFactory SetGuiAnimationFactory(GuiAnimationFactory factory);
// The animation of the type, null while no maker is installed or it makes none.
std::unique_ptr<CGUIAnimation> MakeGuiAnimation(int32_t type);
