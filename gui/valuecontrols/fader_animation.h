#pragma once
// Glides of a fader's position: the animation instance of 32-bit values for
// CQZ_Fader. The fader keeps its position as a long; the animation carries
// it, its differences and its increments in 32 bits.

#include <cstdint>

#include "gui/animation/animation_manager.h"
#include "gui/valuecontrols/fader.h"

namespace qzlibs::animation {

template <>
struct AnimatedValue<CQZ_Fader, int32_t> {
    using Type = long;
};

}  // namespace qzlibs::animation

using CQZ_FaderAnimation = qzlibs::animation::Animation<int32_t, CQZ_Fader>;
