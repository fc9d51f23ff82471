/*
 * Carries announcements to the registered listeners and then to fixed reactions elsewhere in the
 * program. A broadcast function checks or completes its arguments, the event number selects a
 * listener method, and a second switch picks the follow-ups. Listener set and reactions are
 * reached through two replaceable interfaces, held in g_model and g_followUps, which fall back to
 * do-nothing objects. Event numbers belong to their family, so the same number selects a different
 * method for objects, projects and markers. Object parameter and application state events end with
 * the listeners.
 */
#include "core/events/program_events.h"

#include <atomic>

#include "core/events/program_event_services.h"
#include "core/events/program_listener.h"

// The seams live with the broadcasts: whoever installs one links the real
// broadcast functions into the program.
namespace {
IProgramEventModel g_defaultModel;
IProgramEventFollowUps g_defaultFollowUps;
// The release store and acquire load let a thread that sees the pointer also see what was written
// to the object before it was installed. They do not keep the object alive.
std::atomic<IProgramEventModel*> g_model{nullptr};
std::atomic<IProgramEventFollowUps*> g_followUps{nullptr};
}  // namespace

IProgramEventModel& ProgramEventModel() {
    IProgramEventModel* model = g_model.load(std::memory_order_acquire);
    // The fallback lets callers use the result without a null test. A reference obtained before a
    // new install still points at the earlier object.
    return model != nullptr ? *model : g_defaultModel;
}

IProgramEventFollowUps& ProgramEventFollowUps() {
    IProgramEventFollowUps* followUps = g_followUps.load(std::memory_order_acquire);
    return followUps != nullptr ? *followUps : g_defaultFollowUps;
}

void SetProgramEventModel(IProgramEventModel* model) { g_model.store(model, std::memory_order_release); }

void SetProgramEventFollowUps(IProgramEventFollowUps* followUps) {
    g_followUps.store(followUps, std::memory_order_release);
}

namespace {

CGeneralProgramListenerAccu* Accu() { return ProgramEventModel().ListenerAccu(); }

// Picks the method once and then calls it on the listeners. pi and ple go through unchanged and
// either may be null, so an implementation has to cope with both.
void CallObjectListeners(ProjektInfo* pi, PlayListEntry* ple, int event) {
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IObjectListener::*op)(ProjektInfo*, PlayListEntry*) = nullptr;
    switch (event) {
    case 1: op = &IObjectListener::OnObjectRemoved; break;
    case 3: op = &IObjectListener::OnObjectMoved; break;
    case 9: op = &IObjectListener::OnObjectEvent9; break;
    case 10: op = &IObjectListener::OnObjectMidiChanged; break;
    case 11: op = &IObjectListener::OnObjectAudioParamsChanged; break;
    case 19: op = &IObjectListener::OnObjectGeometryChanged; break;
    case 40: op = &IObjectListener::OnObjectEvent40; break;
    case 42: op = &IObjectListener::OnObjectAdded; break;
    case 46: op = &IObjectListener::OnObjectEvent46; break;
    case 47: op = &IObjectListener::OnObjectEvent47; break;
    case 53: op = &IObjectListener::OnObjectEvent53; break;
    case 54: op = &IObjectListener::OnObjectChanged; break;
    case 55: op = &IObjectListener::OnObjectEvent55; break;
    case 56: op = &IObjectListener::OnObjectEvent56; break;
    default: return;  // events without an operation reach no listener
    }
    accu->ForEachObjectListener([&](IObjectListener* l) { (l->*op)(pi, ple); });
}

// Events 20 to 22, 29 and 43 to 45 have no method here, though BroadcastProjectEvent acts on them
// afterwards. That caller lets a null project through for 37 and 38 alone, which have no case
// either, so the methods below receive a non-null pi.
void CallProjectListeners(ProjektInfo* pi, int event) {
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IProjectListener::*op)(ProjektInfo*) = nullptr;
    switch (event) {
    case 1: op = &IProjectListener::OnProjectRemoved; break;
    case 23: op = &IProjectListener::OnProjectVideoFormatChanged; break;
    case 24: op = &IProjectListener::OnProjectLoaded; break;
    case 25: op = &IProjectListener::OnProjectEvent25; break;
    case 39: op = &IProjectListener::OnProjectActivated; break;
    case 41: op = &IProjectListener::OnProjectEvent41; break;
    default: return;
    }
    accu->ForEachProjectListener([&](IProjectListener* l) { (l->*op)(pi); });
}

void CallPlayStateListeners(ProjektInfo* pi, int event) {
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IPlayStateListener::*op)(ProjektInfo*) = nullptr;
    switch (event) {
    case kPlayStateStarting: op = &IPlayStateListener::OnPlaybackStarting; break;
    case kPlayStateStopped: op = &IPlayStateListener::OnPlaybackStopped; break;
    case kPlayStateEvent28: op = &IPlayStateListener::OnPlayStateEvent28; break;
    default: return;
    }
    accu->ForEachPlayStateListener([&](IPlayStateListener* l) { (l->*op)(pi); });
}

void CallMarkerListeners(ProjektInfo* pi, MarkerListEntry* mle, int event) {
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IMarkerListener::*op)(ProjektInfo*, MarkerListEntry*) = nullptr;
    switch (event) {
    case 0: op = &IMarkerListener::OnMarkerAdded; break;
    case 1: op = &IMarkerListener::OnMarkerRemoved; break;
    case 3: op = &IMarkerListener::OnMarkerMoved; break;
    case 4: op = &IMarkerListener::OnMarkerEvent4; break;
    case 17: op = &IMarkerListener::OnMarkerEvent17; break;
    case 18: op = &IMarkerListener::OnMarkerEvent18; break;
    default: return;
    }
    accu->ForEachMarkerListener([&](IMarkerListener* l) { (l->*op)(pi, mle); });
}

// Play start: the reactions of the other subsystems, in this order.
void PlaybackStartingFollowUps(ProjektInfo* pi) {
    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    fu.MultiTrackPlayStart(pi);
    fu.ResetTransportShuttle();
    // The second argument is 4 for a surround project and 0 otherwise. pi may be null here, so the
    // model has to accept the question for a null project.
    fu.NotifyEffectsRackPlayState(1, ProgramEventModel().IsSurroundProjekt(pi) ? 4 : 0, 0);
    fu.SetTrimEditorPlayState(1);
    fu.SongWizardPlayStart();
    fu.SetSmartPreviewActive(1);
    if (fu.IsDVLivePlayerActive()) fu.RecordFeatureUse("MODULES", "RealtimeDVPlayoutSessions", 1, 1, 6);
    fu.FrameCacheSetPlaying(1, 0);
    fu.NotifyDiscMakerMonitor(pi, kPlayStateStarting);
}

// Play stop: the reactions of the other subsystems, in this order.
void PlaybackStoppedFollowUps(ProjektInfo* pi) {
    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    fu.MultiTrackPlayStop(pi);
    fu.NotifyEffectsRackPlayState(0, 0, 0);
    fu.SendMachineControlStop(pi);
    fu.FinishFrameCachePreparation(pi, 0, 0);
    fu.SetTrimEditorPlayState(0);
    fu.SongWizardPlayStop();
    // Comes before the optional redraw, so the redraw follows the attempt to restore the position.
    // The result is not used: the remaining steps run either way.
    fu.RestorePositionAfterPlay(pi);
    fu.ResetTransportShuttle();
    fu.EndEffectPreviewState(pi);
    fu.NotifyDeviceTransferPlayState(kPlayStateStopped, pi);
    if (fu.IsRedrawAfterStopSet()) fu.RedrawArrangement(pi, 0);
    fu.ReportPlaybackStopToMainFrame(0, 0);
    fu.FrameCacheSetPlaying(0, 0);
    fu.ClearProjectWindowPlayMarks();
    fu.SetSmartPreviewActive(0);
    // The suppression question applies to the stop alone; the start, event 28 and other play state
    // events reach the monitor without it.
    if (!fu.IsDiscMakerNotifySuppressed()) fu.NotifyDiscMakerMonitor(pi, kPlayStateStopped);
}

}  // namespace

void EnableProgramBroadcasts(bool enabled) {
    // Without a listener set the call has no effect, and the setting is not kept for a set that
    // appears later.
    if (CGeneralProgramListenerAccu* accu = Accu()) accu->SetEnabled(enabled);
}

void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event) {
    // The lookup needs an object to search with. It may find no project, and the null then goes on
    // to the listeners.
    if (pi == nullptr && ple != nullptr) pi = ProgramEventModel().FindVirtualProjektOfObject(ple);
    BroadcastObjectEventHeldBy(pi, ple, event);
}

void BroadcastObjectEventHeldBy(ProjektInfo* pi, PlayListEntry* ple, int event) {
    // Listeners run first: on a removal before the frame cache drops the object, and on event 10
    // before the object takes its private MIDI copy. ple therefore has to stay valid after the
    // last listener returns.
    CallObjectListeners(pi, ple, event);

    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    switch (event) {
    case kObjectEventRemoved:
        fu.CloseDynamicFxDialogFor(pi, ple);
        fu.NotifyRecorderOfObject(ple);
        fu.FrameCacheDropObject(ple, 0);
        fu.FrameCacheDropObject(ple, 1);
        break;
    case kObjectEventMidiChanged:
        if (ple != nullptr) ProgramEventModel().TakePrivateMidiCopy(ple);
        break;
    case kObjectEventGeometryChanged:
        fu.NotifyDynamicFxDialogObject(ple);
        fu.UpdateStructureViewObject(ple);
        break;
    default:
        break;
    }
}

void BroadcastObjectParameterEvent(ProjektInfo* pi, PlayListEntry* ple, int event, int value) {
    // Done before the listener set is fetched, and repeated here because parameter events do not
    // pass through BroadcastObjectEvent.
    if (pi == nullptr && ple != nullptr) pi = ProgramEventModel().FindVirtualProjektOfObject(ple);
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IObjectListener::*op)(ProjektInfo*, PlayListEntry*, int) = nullptr;
    switch (event) {
    case 30: op = &IObjectListener::OnObjectParameter30; break;
    case 31: op = &IObjectListener::OnObjectParameter31; break;
    case 32: op = &IObjectListener::OnObjectParameter32; break;
    case 33: op = &IObjectListener::OnObjectParameter33; break;
    case 34: op = &IObjectListener::OnObjectParameter34; break;
    case 35: op = &IObjectListener::OnObjectParameter35; break;
    default: return;
    }
    accu->ForEachObjectListener([&](IObjectListener* l) { (l->*op)(pi, ple, value); });
}

// The list is returned by value, so a listener that changes the selection does not disturb the
// loop. It holds bare pointers, so an object further down has to stay alive until its turn.
void BroadcastObjectEventAll(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // Selected objects (flag bit 0), taken before the first broadcast runs.
    for (PlayListEntry* ple : ProgramEventModel().ObjectsWithFlags(pi, 0x1))
        BroadcastObjectEvent(pi, ple, kObjectEventMidiChanged);
}

void BroadcastProjectEvent(ProjektInfo* pi, ProjektInfo* other, int event, int value) {
    IProgramEventModel& model = ProgramEventModel();
    // Event 24 with a null project ends here, while event 37 goes on with one. The test of the
    // other project below applies to 37 and 38 as well.
    if (event != 37 && event != 38) {
        if (pi == nullptr || !(model.IsVirtualProjekt(pi) || model.IsWaveProjekt(pi))) return;
    }
    if (other != nullptr && !model.IsVirtualProjekt(other)) return;

    // The range test that follows needs the three position codes to stay consecutive: 43, 44 and
    // 45.
    CallProjectListeners(pi, event);
    // The play position, the range's length and the redraw reach the position
    // listeners with the value they were given.
    if (event >= kPositionEventPlayPosition && event <= kPositionEventRedraw)
        if (CGeneralProgramListenerAccu* accu = Accu()) accu->BroadcastPositionEvent(event, pi, value);

    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    switch (event) {
    case kProjectEventRemoved:
        model.MarkDiscProjectChanged(pi);
        break;
    case 20:
    case 21:
    case 22:
        fu.TakeOverMidiData(pi, other);
        break;
    case kProjectEventVideoFormat:
        fu.ApplyProjectVideoFormat(pi);
        break;
    case kProjectEventLoaded:
    case 25:
        // Events 24 and 25 call different listener methods but share these steps, with the views
        // and bin windows refreshed before the readers are opened again.
        fu.RefreshProjectViews(pi, 0);
        fu.RefreshProjectBinWindows();
        model.ReopenLinkedPictureReaders(pi);
        break;
    case 29:
        fu.SmartPreviewTakeProject(pi);
        // With value 2 the smart preview takes the project but the mixer is not told; a value of
        // 0, for instance, reaches both.
        if (value != 2) fu.MixerTakeProject(pi);
        break;
    default:
        break;
    }
}

void BroadcastProjectEventWrap(ProjektInfo* pi, ProjektInfo* other, int event, int value) {
    BroadcastProjectEvent(pi, other, event, value);
}

void BroadcastPlayState(ProjektInfo* pi, int event) {
    // A project that is not loaded ends everything, the message to the main window included. The
    // default model answers false for any project, so with it a broadcast goes on for a null pi
    // alone.
    if (pi != nullptr && !ProgramEventModel().IsLoadedProjekt(pi)) return;

    CallPlayStateListeners(pi, event);

    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    if (event == kPlayStateStarting || event == kPlayStateStopped) fu.NotifyVideoModePlayState(pi, event);
    // Without a project there is no view to ask for its play-state interface.
    if (pi != nullptr) fu.NotifyViewPlayStateSink(pi, event);

    switch (event) {
    case kPlayStateStarting:
        PlaybackStartingFollowUps(pi);
        break;
    case kPlayStateStopped:
        PlaybackStoppedFollowUps(pi);
        break;
    case kPlayStateEvent28:
        fu.NotifyDeviceTransferPlayState(kPlayStateEvent28, pi);
        fu.NotifyDiscMakerMonitor(pi, kPlayStateEvent28);
        break;
    default:
        // An event such as 7 calls no play state listener, yet it reaches the monitor and the main
        // window message below.
        fu.NotifyDiscMakerMonitor(pi, event);
        break;
    }
    // Posted last, so the window handles it after the follow-ups above have been called.
    fu.PostToMainWindow(kPlayStateChangedMessage);
}

void BroadcastMarkerEvent(ProjektInfo* pi, MarkerListEntry* mle, int event) {
    CallMarkerListeners(pi, mle, event);

    IProgramEventFollowUps& fu = ProgramEventFollowUps();
    switch (event) {
    case kMarkerEventAdded:
    case kMarkerEventRemoved:
    case kMarkerEventMoved:
    case 17: {
        // Beat and harmony entries do not change the arranger's cursor shape.
        const int32_t kind = mle != nullptr ? ProgramEventModel().MarkerKind(mle) : 0;
        // A null marker counts as kind 0, so the cursor is refreshed. These 17 and 18 are marker
        // kinds and not event numbers: event 17 for a marker of kind 3 does refresh the cursor,
        // event 0 for one of kind 17 does not.
        if (kind != 17 && kind != 18) fu.RefreshArrangerCursor();
        break;
    }
    case kMarkerEventHitTest:
        fu.ShowMarkerInStructureView(mle);
        break;
    default:
        break;
    }
}

void BroadcastApplicationState(int event) {
    CGeneralProgramListenerAccu* accu = Accu();
    if (accu == nullptr) return;
    void (IApplicationStateListener::*op)() = nullptr;
    // Numbers outside this list, such as 50, reach no listener.
    switch (event) {
    case 48: op = &IApplicationStateListener::OnApplicationEvent48; break;
    case 49: op = &IApplicationStateListener::OnApplicationEvent49; break;
    case 51: op = &IApplicationStateListener::OnSettingsChanged; break;
    case 52: op = &IApplicationStateListener::OnApplicationEvent52; break;
    default: return;
    }
    accu->ForEachApplicationStateListener([&](IApplicationStateListener* l) { (l->*op)(); });
}

void SendMachineControlPosition(ProjektInfo* pi, int32_t position) {
    // No filter applies here: project and position go on as given, a null project included, with
    // the flag fixed at 0.
    ProgramEventFollowUps().LocateMachineControl(pi, position, 0);
}
