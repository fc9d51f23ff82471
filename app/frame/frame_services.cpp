/*
 * One unlocked global pointer decides which object answers.
 */
#include "app/frame/frame_services.h"

namespace {
IFrameServices g_default;
IFrameServices* g_installed = nullptr;
}  // namespace

IFrameServices& FrameServices() { return g_installed != nullptr ? *g_installed : g_default; }

// Install null before destroying `services`, or the pointer dangles.
void InstallFrameServices(IFrameServices* services) { g_installed = services; }
