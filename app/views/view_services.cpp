/*
 * Holds the default answers to what the project views ask of transport, drawing and preview, and
 * the pointer that selects who answers. ProjectViewServices returns the installed object or else
 * one shared default instance. Some defaults forward to free functions, others write a log line
 * once per call name, and the rest return a fixed false or null. The pointer and the set of
 * reported names are statics without a lock, so calls must stay on one thread.
 */
#include "app/views/view_services.h"

#include <set>
#include <string>

#include "app/preview/transport_commands.h"
#include "app/views/view_mouse.h"
#include "core/log/logger.h"
#include "engine/audio/play/play_transport.h"
#include "model/arrangement/project_lookup.h"
#include "model/objects/object_transition_bounds.h"
#include "model/projects/project_save_services.h"

namespace {

// Not owned. An installed object must be replaced or reset to null before it is destroyed, or the
// next call goes through a dangling pointer.
IProjectViewServices* g_installed = nullptr;

// One line per call the first time it goes unanswered.
void NotJoined(const char* call) {
    static std::set<std::string> told;
    // insert reports false in `second` when the name is already in the set, which lasts as long as
    // the program does, whatever services are installed in between.
    if (!told.insert(call).second) return;
    TraceLine("Project views: %s is not available in this build yet\n", call);
}

}  // namespace

void IProjectViewServices::SetPlayingProject(ProjektInfo*) { NotJoined("SetPlayingProject"); }
void IProjectViewServices::NotifyGraphicsWindows(ProjektInfo*) { NotJoined("NotifyGraphicsWindows"); }
void IProjectViewServices::ActivateVirtualProjectAudio(ProjektInfo*) { NotJoined("ActivateVirtualProjectAudio"); }
void IProjectViewServices::ActivateMainPreviewWindow() { NotJoined("ActivateMainPreviewWindow"); }
void IProjectViewServices::ToggleProjectPlayback(ProjektInfo* pi, int) { ::TogglePlayback(pi); }
// The leading :: is essential: without it the name finds this member itself and the call recurses
// without end. The same holds for the other forwarders that share their name with a free function.
void IProjectViewServices::StopPlaybackForEdit(ProjektInfo* pi, int flags) { ::StopPlaybackForEdit(pi, flags); }
void IProjectViewServices::StartRangePreview(ProjektInfo*, int32_t, int32_t) { NotJoined("StartRangePreview"); }
void IProjectViewServices::TogglePlayMarkedRange(ProjektInfo* pi) { ::TogglePlayMarkedRange(pi); }
// State queries answer without a log line, so the caller goes on as if no machine control were
// running.
bool IProjectViewServices::IsMMCOutputActive() { return false; }
bool IProjectViewServices::IsMMCRemotePlaying() { return false; }
void IProjectViewServices::SendMMCPlay(ProjektInfo*) { NotJoined("SendMMCPlay"); }
void IProjectViewServices::SendMMCStop(ProjektInfo*) { NotJoined("SendMMCStop"); }
bool IProjectViewServices::SmartPreviewKeyDown(UINT, UINT, UINT, ProjektInfo*) { return false; }
void IProjectViewServices::SetActiveTrackNumber(ProjektInfo*, int32_t) { NotJoined("SetActiveTrackNumber"); }
bool IProjectViewServices::ShowObjectTip(ProjektInfo* pi, POINT point) { return ShowObjectTipAt(pi, point); }
void IProjectViewServices::NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, int flags) {
    ::NotifyPlayPositionChanged(pi, position, flags != 0);
}
void IProjectViewServices::UpdateRangeInfoDisplay(ProjektInfo* pi) { ::UpdateRangeInfoDisplay(pi); }
void IProjectViewServices::ShowProjectTitle(ProjektInfo*) { NotJoined("ShowProjectTitle"); }
// The caption is the projects' own (built into the project, shown by its windows).
void IProjectViewServices::UpdateProjectCaption(ProjektInfo* pi, int) { ProjektSaveServices().UpdateProjectCaption(pi); }
bool IProjectViewServices::RefreshCurrentVideoMode() {
    // RefreshProjectViews comes here on each refresh, even for a null project; the log still gets
    // a single line.
    NotJoined("the preview's video modes");
    return false;
}
bool IProjectViewServices::IsStyleWizardVisible() { return false; }
bool IProjectViewServices::IsAudioRecording() { return false; }
// `out` is left unwritten, so a caller must not read the rectangle after false.
bool IProjectViewServices::GetMainGraphicsWindowRect(HWND, RECT*) { return false; }
// With this default both stages of DrawAllViewsFastThenSlow draw nothing.
void IProjectViewServices::RedrawChangedViews(ProjektInfo*, int, int) {
    NotJoined("drawing the arrangement (RedrawChangedViews)");
}
// The model works a track's bounds out itself: the view layout asks it for
// each visible track.
void IProjectViewServices::UpdateObjectTransitionBounds(ProjektInfo* pi, int32_t track) {
    // A null project never reaches GetTrack, and a track that is not found ends the call quietly.
    if (SampleInfo* si = pi != nullptr ? GetTrack(pi, track) : nullptr) ::UpdateObjectTransitionBounds(pi, si);
}
void IProjectViewServices::FitViewsToProjectLength(ProjektInfo*, int) { NotJoined("FitViewsToProjectLength"); }
void* IProjectViewServices::BuildViewRegion(ProjektInfo*) { return nullptr; }

IProjectViewServices& ProjectViewServices() {
    // Built on first use. The choice is made on each call, so a reference kept across
    // SetProjectViewServices still addresses the former object.
    static IProjectViewServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void SetProjectViewServices(IProjectViewServices* services) { g_installed = services; }
