#pragma once
// The index of the key-frame dialog's seams: the preview and playback it asks of
// the program. The program's start-up installs them through InstallKeyframesUiServices.

namespace vidcraft::video::keyframes {

class IKfaHostServices;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct KeyframesUiServices {
    IKfaHostServices* kfaHostServices = nullptr;  // engine/video/keyframes/ui/kfa_dialog_services.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallKeyframesUiServices(const KeyframesUiServices& services);

}  // namespace vidcraft::video::keyframes
