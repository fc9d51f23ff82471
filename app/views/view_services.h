#pragma once
// What the project views ask of subsystems that are not built yet or live
// above them: the arranger's drawing, the preview and transport, playback's
// current project. Until each is joined the default answers as a program
// without it (nothing drawn, no preview window) and says so in the log once
// per call. Tests install a recording fake. User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;

class IProjectViewServices {
public:
    virtual ~IProjectViewServices() = default;
    // Playback and the preview follow the view that got the focus or a click.
    virtual void SetPlayingProject(ProjektInfo* pi);
    virtual void NotifyGraphicsWindows(ProjektInfo* pi);
    virtual void ActivateVirtualProjectAudio(ProjektInfo* pi);
    virtual void ActivateMainPreviewWindow();
    // Starts or stops the arrangement playback of the project (the key repeat's
    // restart). This and the two playback calls below are the transport's by default.
    virtual void ToggleProjectPlayback(ProjektInfo* pi, int flags);
    // The keys' playback: a stop that leaves the marker where playback
    // stopped, the one-frame range preview (`length` samples from `start`)
    // and the marked range played once.
    virtual void StopPlaybackForEdit(ProjektInfo* pi, int flags);
    virtual void StartRangePreview(ProjektInfo* pi, int32_t length, int32_t start);
    virtual void TogglePlayMarkedRange(ProjektInfo* pi);
    // MIDI machine control sent to other machines, and the smart preview's keys.
    virtual bool IsMMCOutputActive();
    virtual bool IsMMCRemotePlaying();
    virtual void SendMMCPlay(ProjektInfo* pi);
    virtual void SendMMCStop(ProjektInfo* pi);
    virtual bool SmartPreviewKeyDown(UINT key, UINT repeat, UINT flags, ProjektInfo* pi);
    // The track a menu or command acts on.
    virtual void SetActiveTrackNumber(ProjektInfo* pi, int32_t track);
    // The tip of the object under a point of the view's panes; false when
    // there is none (by default the view's own, over the arranger's hit tests).
    virtual bool ShowObjectTip(ProjektInfo* pi, POINT point);
    // The displays of the project's position (-1: its current one) and range
    // (by default the transport's publication), title and caption (by default
    // the project's caption, through the projects' save services).
    virtual void NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, int flags);
    virtual void UpdateRangeInfoDisplay(ProjektInfo* pi);
    virtual void ShowProjectTitle(ProjektInfo* pi);
    virtual void UpdateProjectCaption(ProjektInfo* pi, int refresh);
    // The preview's current video mode is told to refresh; false without one.
    virtual bool RefreshCurrentVideoMode();
    virtual bool IsStyleWizardVisible();
    // An audio recording runs (painting then only marks the project).
    virtual bool IsAudioRecording();
    // The main preview window's rectangle in the view's client coordinates;
    // false without one.
    virtual bool GetMainGraphicsWindowRect(HWND view, RECT* out);
    // The arranger's drawing: the changed views of a project drawn in full,
    // the transitions of a track, the views fitted to the project, the clip
    // region of the visible tracks (null: none).
    virtual void RedrawChangedViews(ProjektInfo* pi, int full, int flags);
    virtual void UpdateObjectTransitionBounds(ProjektInfo* pi, int32_t track);
    virtual void FitViewsToProjectLength(ProjektInfo* pi, int redraw);
    virtual void* BuildViewRegion(ProjektInfo* pi);
};

// The installed services, else the defaults.
IProjectViewServices& ProjectViewServices();
// Null restores the defaults. The caller keeps ownership.
void SetProjectViewServices(IProjectViewServices* services);
