#pragma once
// Where a skinned button gets its image animations (gui/drawing/gui_animation.h):
// the kinds are made by number through one maker. InstallGuiControls
// installs the real kinds (MakeButtonAnimation); without a maker no
// animation is made (a button then simply does not animate). The button keeps an image's untouched pixels itself and
// copies them back when an animation stops.

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/drawing/gui_animation.h"

// Animation types of a button: 1 colour fade, 2 fisheye, 3..5 sparkles of
// variant 1..3, 6 contour, 7 hue and saturation, 8 stars, 9 lightness and
// saturation, 10 lightness and hue, 11 blit; any other number is the fisheye.
using GuiAnimationFactory = std::function<std::unique_ptr<CGUIAnimation>(int32_t type)>;

// Installs the maker of the kinds (an empty one: none); returns the previous one.
GuiAnimationFactory SetGuiAnimationFactory(GuiAnimationFactory factory);
// The animation of the type, null while no maker is installed or it makes none.
std::unique_ptr<CGUIAnimation> MakeGuiAnimation(int32_t type);
