/*
 * Refuses every inhibit request, leaving the object inactive with a fixed reason kept for WhyNot.
 */
#include "platform/audio/screen_saver.h"

namespace plat::audio {

bool ScreenSaverInhibit::Request(const std::string&) {
    active_ = false;
    whyNot_ = "screen-saver inhibit is not available in this build (no D-Bus client)";
    return false;
}

void ScreenSaverInhibit::Release() { active_ = false; }

}  // namespace plat::audio
