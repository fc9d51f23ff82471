#pragma once
// What the program-wide broadcasts need from outside core, as two seams:
//
// - IProgramEventModel: questions about the project model (is a project
//   loaded, which project holds an object, the root's listener set) and the
//   few follow-up steps that work on model records. The model installs its
//   implementation together with its root record; without one the broadcasts
//   see no listener set and no loaded project.
// - IProgramEventFollowUps: the fixed reactions of other subsystems (frame
//   cache, project bin, views, MIDI, video mode, transport, effect windows)
//   that run after the listeners, one operation per reaction in the order the
//   broadcasts call them. The layers above install their implementation at
//   start-up; the defaults do nothing and answer "not there".
//
// Both run on the user-interface thread, as the broadcasts do.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/guid.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;
class CGeneralProgramListenerAccu;

class IProgramEventModel {
public:
    virtual ~IProgramEventModel() = default;

    // The root record's listener set; null without a root.
    virtual CGeneralProgramListenerAccu* ListenerAccu() { return nullptr; }
    virtual ProjektInfo* FindVirtualProjektOfObject(PlayListEntry* /*ple*/) { return nullptr; }
    virtual bool IsLoadedProjekt(const ProjektInfo* /*pi*/) { return false; }
    virtual bool IsVirtualProjekt(const ProjektInfo* /*pi*/) { return false; }
    virtual bool IsWaveProjekt(const ProjektInfo* /*pi*/) { return false; }
    // The objects of every track of the project whose flag word shares a bit with the mask.
    virtual std::vector<PlayListEntry*> ObjectsWithFlags(ProjektInfo* /*pi*/, uint32_t /*mask*/) { return {}; }
    // Whether the project is mixed as surround (the effects rack is told so).
    virtual bool IsSurroundProjekt(const ProjektInfo* /*pi*/) { return false; }
    virtual int32_t MarkerKind(const MarkerListEntry* /*mle*/) { return 0; }

    // Project event 1: a removed project that was shown or was the project
    // bin's leaves the disc project changed.
    virtual void MarkDiscProjectChanged(ProjektInfo* /*pi*/) {}
    // Object event 10: a MIDI object takes a private copy of its MIDI
    // project, and an undo step of the current project is recorded.
    virtual void TakePrivateMidiCopy(PlayListEntry* /*ple*/) {}
    // Project events 24 and 25: the media readers of the visual partners of
    // objects linked to a picture are opened again.
    virtual void ReopenLinkedPictureReaders(ProjektInfo* /*pi*/) {}
};

class IProgramEventFollowUps {
public:
    virtual ~IProgramEventFollowUps() = default;

    // Object family.
    virtual void CloseDynamicFxDialogFor(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    virtual void NotifyRecorderOfObject(PlayListEntry* /*ple*/) {}
    virtual void FrameCacheDropObject(PlayListEntry* /*ple*/, int /*cacheIndex*/) {}
    virtual void NotifyDynamicFxDialogObject(PlayListEntry* /*ple*/) {}
    // The project structure view, when open, shows the object (marker) anew.
    virtual void UpdateStructureViewObject(PlayListEntry* /*ple*/) {}
    virtual void ShowMarkerInStructureView(MarkerListEntry* /*mle*/) {}
    // A private copy of a MIDI project, or null.
    virtual ProjektInfo* DuplicateMidiProject(ProjektInfo* /*current*/, ProjektInfo* /*midi*/, int /*a*/, int /*b*/,
                                              int /*c*/) {
        return nullptr;
    }

    // Project family.
    virtual void TakeOverMidiData(ProjektInfo* /*pi*/, ProjektInfo* /*other*/) {}
    virtual void ApplyProjectVideoFormat(ProjektInfo* /*pi*/) {}
    virtual void RefreshProjectViews(ProjektInfo* /*pi*/, int /*option*/) {}
    virtual void RefreshProjectBinWindows() {}
    virtual void ReopenMediaReader(ProjektInfo* /*mediaProject*/, SampleInfo* /*media*/, const std::string& /*path*/,
                                   uint32_t /*programFlags*/, const GUID& /*outputSubtype*/) {}
    virtual void SmartPreviewTakeProject(ProjektInfo* /*pi*/) {}
    virtual void MixerTakeProject(ProjektInfo* /*pi*/) {}

    // Play state family.
    virtual void NotifyVideoModePlayState(ProjektInfo* /*pi*/, int /*event*/) {}
    // The project view's play-state interface receives (event, 0) when the view has one.
    virtual void NotifyViewPlayStateSink(ProjektInfo* /*pi*/, int /*event*/) {}
    virtual void MultiTrackPlayStart(ProjektInfo* /*pi*/) {}
    virtual void MultiTrackPlayStop(ProjektInfo* /*pi*/) {}
    virtual void ResetTransportShuttle() {}
    virtual void NotifyEffectsRackPlayState(int /*on*/, int /*flags*/, int /*reserved*/) {}
    virtual void SetTrimEditorPlayState(int /*on*/) {}
    virtual void SongWizardPlayStart() {}
    virtual void SongWizardPlayStop() {}
    virtual void SetSmartPreviewActive(int /*on*/) {}
    virtual bool IsDVLivePlayerActive() { return false; }
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/, int /*a*/, int /*b*/, int /*c*/) {}
    virtual void FrameCacheSetPlaying(int /*on*/, int /*cacheIndex*/) {}
    virtual void NotifyDiscMakerMonitor(ProjektInfo* /*pi*/, int /*event*/) {}
    virtual bool IsDiscMakerNotifySuppressed() { return false; }
    virtual void SendMachineControlStop(ProjektInfo* /*pi*/) {}
    virtual void FinishFrameCachePreparation(ProjektInfo* /*pi*/, int /*a*/, int /*b*/) {}
    virtual bool RestorePositionAfterPlay(ProjektInfo* /*pi*/) { return false; }
    virtual void EndEffectPreviewState(ProjektInfo* /*pi*/) {}
    virtual void NotifyDeviceTransferPlayState(int /*event*/, ProjektInfo* /*pi*/) {}
    // The program's flag that asks for a redraw of the arrangement after playback stops.
    virtual bool IsRedrawAfterStopSet() { return false; }
    virtual void RedrawArrangement(ProjektInfo* /*pi*/, int /*option*/) {}
    virtual void ReportPlaybackStopToMainFrame(int /*source*/, int /*flag*/) {}
    virtual void ClearProjectWindowPlayMarks() {}
    // Posts a message to the main window of the calling thread; nothing without one.
    virtual void PostToMainWindow(uint32_t /*message*/) {}

    // Marker family.
    virtual void RefreshArrangerCursor() {}

    // MIDI machine control.
    virtual void LocateMachineControl(ProjektInfo* /*pi*/, int32_t /*position*/, int /*flag*/) {}
};

// The installed seams, or the do-nothing defaults.
IProgramEventModel& ProgramEventModel();
IProgramEventFollowUps& ProgramEventFollowUps();
// Install (null restores the default). The caller keeps ownership and
// uninstalls before destroying the object.
void SetProgramEventModel(IProgramEventModel* model);
void SetProgramEventFollowUps(IProgramEventFollowUps* followUps);
