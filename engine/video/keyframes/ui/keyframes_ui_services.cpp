/*
 * Passes the host-services pointer on unchanged, null included, so a later call with an empty
 * record replaces earlier services.
 */
#include "engine/video/keyframes/ui/keyframes_ui_services.h"

#include "engine/video/keyframes/ui/kfa_dialog_services.h"

namespace vidcraft::video::keyframes {

void InstallKeyframesUiServices(const KeyframesUiServices& services) {
    SetKfaHostServices(services.kfaHostServices);
}

}  // namespace vidcraft::video::keyframes
