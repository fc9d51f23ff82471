/*
 * Supplies the default for each activation step and holds the one pointer that can replace them
 * all. Four defaults pass the step on to a free function, the mixer default writes a log line, and
 * the others do nothing, so a child frame can run its whole sequence whether or not anything is
 * installed.
 */
#include "app/documents/project_activation_services.h"

#include "app/documents/project_document.h"
#include "app/preview/transport_commands.h"
#include "app/views/view_modes.h"
#include "core/log/logger.h"
#include "model/records/sample_memory_playback.h"

namespace {

IProjectActivationServices* g_activation = nullptr;

// Activation happens again and again in a session, so the static flag limits the log to one line
// per run.
void NotJoinedOnce() {
    static bool told = false;
    if (told) return;
    told = true;
    TraceLine("Project windows: the mixer, graphics windows and live output do not follow the "
              "active project yet (not yet joined)\n");
}

}  // namespace

void IProjectActivationServices::StopPlayback() { ::StopPlayback(kStopForProjectWindow); }
void IProjectActivationServices::SetMixerProject(ProjektInfo*) { NotJoinedOnce(); }
void IProjectActivationServices::SetPlayingProject(ProjektInfo*) {}
void IProjectActivationServices::NotifyGraphicsWindows(ProjektInfo*) {}
void IProjectActivationServices::ReleaseOtherProjectObjects(ProjektInfo*) {}
void IProjectActivationServices::ShowProjectTitle(ProjektInfo*) {}
void IProjectActivationServices::ProjectActivatedEvent(ProjektInfo*) {}
// The leading :: selects the free function; without it the member would call itself without end.
void IProjectActivationServices::UpdateStoryboardFlag(ProjektInfo* pi) { ::UpdateStoryboardFlag(pi); }
void IProjectActivationServices::UpdateDVLiveOutput(ProjektInfo*) {}
void IProjectActivationServices::NotifyPlayPositionChanged(ProjektInfo* pi) { ::NotifyPlayPositionChanged(pi, -1, false); }
void IProjectActivationServices::UpdateRangeInfoDisplay(ProjektInfo* pi) { ::UpdateRangeInfoDisplay(pi); }
void IProjectActivationServices::ActiveProjectWindowChanged(ProjektInfo*) {}

IProjectActivationServices& ProjectActivationServices() {
    static IProjectActivationServices fallback;
    // The pointer is read on each call, so a replacement takes effect with the next call, while a
    // reference fetched earlier still names the old object.
    return g_activation ? *g_activation : fallback;
}
void SetProjectActivationServices(IProjectActivationServices* services) { g_activation = services; }
