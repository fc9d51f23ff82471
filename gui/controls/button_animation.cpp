/*
 * Keeps one maker in a function-local static, so it exists before first use, even from another
 * file's static initialiser.
 */
#include "gui/controls/button_animation.h"

#include <utility>

namespace {
GuiAnimationFactory& Factory() {
    static GuiAnimationFactory factory;
    return factory;
}
}  // namespace

GuiAnimationFactory SetGuiAnimationFactory(GuiAnimationFactory factory) {
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<CGUIAnimation> MakeGuiAnimation(int32_t type) {
    if (!Factory()) return nullptr;
    return Factory()(type);
}
