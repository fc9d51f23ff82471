/*
 * Picks the services the dialog talks to: the installed object, or a static default when the
 * pointer is null. Nothing here takes ownership, so an installed object must live until it is
 * replaced.
 */
#include "engine/video/keyframes/ui/kfa_dialog_services.h"

#include "core/usage/feature_use.h"
#include "model/timecode/position_text.h"

namespace vidcraft::video::keyframes {

namespace {

IKfaHostServices g_defaultServices;
IKfaHostServices* g_services = nullptr;

}  // namespace

// The program-wide counter takes the key first, so the two arguments change places.
void IKfaHostServices::RecordFeatureUse(const char* section, const char* key) {
    ::vidcraft::RecordFeatureUse(key, section);
}

std::string IKfaHostServices::FormatTimecodeEx(ProjektInfo* project, int64_t samples, int flags) {
    return ::FormatTimecodeEx(project, static_cast<double>(samples), static_cast<uint32_t>(flags), 0);
}

IKfaHostServices& KfaHostServices() {
    return g_services != nullptr ? *g_services : g_defaultServices;
}

void SetKfaHostServices(IKfaHostServices* services) { g_services = services; }

}  // namespace vidcraft::video::keyframes
