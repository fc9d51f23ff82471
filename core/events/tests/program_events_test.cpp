/*
 * Checks the program-wide broadcasts: which listener operation and which follow-ups an event leads
 * to, and in what order. The fixture installs a fake model and recording follow-ups as the ones
 * the broadcasts use, and withdraws them after each test. Fakes and recording listeners append
 * text to one shared log, so a test can register listeners, send events and compare the log, where
 * a missing, extra or misplaced step shows. The listener accumulator inside the fake model is the
 * real one, so the tests near the end can also check walks whose set changes under them.
 */
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/events/program_listener.h"

namespace {

// Core never looks inside the records; distinct addresses stand for them.
struct Fakes {
    // Indexes run from 0 to 3. In the fake model's initial sets project 0 is a virtual one and
    // project 1 a wave one; 2 and 3 are in neither, so project 3 serves as the one that is not
    // loaded.
    char projects[4];
    char objects[4];
    char markers[4];
};
Fakes g_fakes;
// The result may be compared and passed on but not read through: a slot is a single byte, not a
// record.
ProjektInfo* Project(int i) { return reinterpret_cast<ProjektInfo*>(&g_fakes.projects[i]); }
PlayListEntry* Object(int i) { return reinterpret_cast<PlayListEntry*>(&g_fakes.objects[i]); }
MarkerListEntry* Marker(int i) { return reinterpret_cast<MarkerListEntry*>(&g_fakes.markers[i]); }

using Log = std::vector<std::string>;

// Questions about projects and markers are answered from the public fields or by fixed rules and
// leave no trace in the log; calls that would change something, and the query for objects by flag,
// log themselves.
class FakeModel : public IProgramEventModel {
public:
    explicit FakeModel(Log& log) : log_(log) {}
    CGeneralProgramListenerAccu* ListenerAccu() override { return &accu; }
    ProjektInfo* FindVirtualProjektOfObject(PlayListEntry* ple) override {
        return ple == Object(0) ? Project(0) : nullptr;
    }
    bool IsLoadedProjekt(const ProjektInfo* pi) override { return IsVirtualProjekt(pi) || IsWaveProjekt(pi); }
    bool IsVirtualProjekt(const ProjektInfo* pi) override { return virtuals.count(pi) != 0; }
    bool IsWaveProjekt(const ProjektInfo* pi) override { return waves.count(pi) != 0; }
    // The project and the mask do not affect the answer, so the mask is logged to let a test check
    // what was asked for.
    std::vector<PlayListEntry*> ObjectsWithFlags(ProjektInfo*, uint32_t mask) override {
        log_.push_back("objects:" + std::to_string(mask));
        return {Object(0), Object(1)};
    }
    bool IsSurroundProjekt(const ProjektInfo* pi) override { return pi == surround; }
    int32_t MarkerKind(const MarkerListEntry* mle) override { return mle == Marker(1) ? 17 : mle == Marker(2) ? 18 : 1; }
    void MarkDiscProjectChanged(ProjektInfo*) override { log_.push_back("MarkDiscProjectChanged"); }
    void TakePrivateMidiCopy(PlayListEntry*) override { log_.push_back("TakePrivateMidiCopy"); }
    void ReopenLinkedPictureReaders(ProjektInfo*) override { log_.push_back("ReopenLinkedPictureReaders"); }

    CGeneralProgramListenerAccu accu;
    // Null is in neither set, so IsLoadedProjekt(nullptr) is false; that a null project still goes
    // through in some broadcasts is decided by them and not here.
    std::set<const ProjektInfo*> virtuals{Project(0)};
    std::set<const ProjektInfo*> waves{Project(1)};
    const ProjektInfo* surround = nullptr;

private:
    Log& log_;
};

// Records every follow-up with its arguments that matter for the order.
class RecordingFollowUps : public IProgramEventFollowUps {
public:
    explicit RecordingFollowUps(Log& log) : log_(log) {}
    // The log shows whether project 0 arrived; null and every other project give the same (?).
    void CloseDynamicFxDialogFor(ProjektInfo* pi, PlayListEntry*) override {
        Add(std::string("CloseDynamicFxDialogFor") + (pi == Project(0) ? "(p0)" : "(?)"));
    }
    void NotifyRecorderOfObject(PlayListEntry*) override { Add("NotifyRecorderOfObject"); }
    void FrameCacheDropObject(PlayListEntry*, int index) override { Add("FrameCacheDropObject" + Arg(index)); }
    void NotifyDynamicFxDialogObject(PlayListEntry*) override { Add("NotifyDynamicFxDialogObject"); }
    void UpdateStructureViewObject(PlayListEntry*) override { Add("UpdateStructureViewObject"); }
    void ShowMarkerInStructureView(MarkerListEntry*) override { Add("ShowMarkerInStructureView"); }
    void TakeOverMidiData(ProjektInfo*, ProjektInfo*) override { Add("TakeOverMidiData"); }
    void ApplyProjectVideoFormat(ProjektInfo*) override { Add("ApplyProjectVideoFormat"); }
    void RefreshProjectViews(ProjektInfo*, int option) override { Add("RefreshProjectViews" + Arg(option)); }
    void RefreshProjectBinWindows() override { Add("RefreshProjectBinWindows"); }
    void SmartPreviewTakeProject(ProjektInfo*) override { Add("SmartPreviewTakeProject"); }
    void MixerTakeProject(ProjektInfo*) override { Add("MixerTakeProject"); }
    void NotifyVideoModePlayState(ProjektInfo*, int event) override { Add("NotifyVideoModePlayState" + Arg(event)); }
    void NotifyViewPlayStateSink(ProjektInfo*, int event) override { Add("NotifyViewPlayStateSink" + Arg(event)); }
    void MultiTrackPlayStart(ProjektInfo*) override { Add("MultiTrackPlayStart"); }
    void MultiTrackPlayStop(ProjektInfo*) override { Add("MultiTrackPlayStop"); }
    void ResetTransportShuttle() override { Add("ResetTransportShuttle"); }
    void NotifyEffectsRackPlayState(int on, int flags, int) override {
        Add("NotifyEffectsRackPlayState" + Arg(on) + Arg(flags));
    }
    void SetTrimEditorPlayState(int on) override { Add("SetTrimEditorPlayState" + Arg(on)); }
    void SongWizardPlayStart() override { Add("SongWizardPlayStart"); }
    void SongWizardPlayStop() override { Add("SongWizardPlayStop"); }
    void SetSmartPreviewActive(int on) override { Add("SetSmartPreviewActive" + Arg(on)); }
    // The queries answer from a flag and are not logged, so they do not show up in the expected
    // lists.
    bool IsDVLivePlayerActive() override { return dvLivePlayer; }
    void RecordFeatureUse(const char* section, const char* key, int, int, int) override {
        Add(std::string("RecordFeatureUse(") + section + "/" + key + ")");
    }
    void FrameCacheSetPlaying(int on, int index) override { Add("FrameCacheSetPlaying" + Arg(on) + Arg(index)); }
    void NotifyDiscMakerMonitor(ProjektInfo*, int event) override { Add("NotifyDiscMakerMonitor" + Arg(event)); }
    bool IsDiscMakerNotifySuppressed() override { return discMakerSuppressed; }
    void SendMachineControlStop(ProjektInfo*) override { Add("SendMachineControlStop"); }
    void FinishFrameCachePreparation(ProjektInfo*, int, int) override { Add("FinishFrameCachePreparation"); }
    bool RestorePositionAfterPlay(ProjektInfo*) override {
        Add("RestorePositionAfterPlay");
        return false;
    }
    void EndEffectPreviewState(ProjektInfo*) override { Add("EndEffectPreviewState"); }
    void NotifyDeviceTransferPlayState(int event, ProjektInfo*) override {
        Add("NotifyDeviceTransferPlayState" + Arg(event));
    }
    bool IsRedrawAfterStopSet() override { return redrawAfterStop; }
    void RedrawArrangement(ProjektInfo*, int) override { Add("RedrawArrangement"); }
    void ReportPlaybackStopToMainFrame(int, int) override { Add("ReportPlaybackStopToMainFrame"); }
    void ClearProjectWindowPlayMarks() override { Add("ClearProjectWindowPlayMarks"); }
    void PostToMainWindow(uint32_t message) override { Add("PostToMainWindow" + Arg(static_cast<int>(message))); }
    void RefreshArrangerCursor() override { Add("RefreshArrangerCursor"); }
    void LocateMachineControl(ProjektInfo*, int32_t position, int flag) override {
        Add("LocateMachineControl" + Arg(position) + Arg(flag));
    }

    bool dvLivePlayer = false;
    bool discMakerSuppressed = false;
    bool redrawAfterStop = false;

private:
    static std::string Arg(int v) { return "(" + std::to_string(v) + ")"; }
    void Add(const std::string& s) { log_.push_back(s); }
    Log& log_;
};

// One listener of every family that writes "<name>:<operation>" to the log.
struct RecordingListener : IObjectListener, IProjectListener, IPlayStateListener, IMarkerListener,
                           IApplicationStateListener, IPositionListener, IQZVideoModeListener {
    // The name tells several listeners apart in one log: listener a writes a:stopped. Operations
    // not overridden here, such as OnObjectGeometryChanged, keep the interface's empty body and
    // leave no entry although the listener was called.
    RecordingListener(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnObjectRemoved(ProjektInfo* pi, PlayListEntry*) override {
        Add(std::string("removed") + (pi == Project(0) ? "(p0)" : "(?)"));
    }
    void OnObjectMidiChanged(ProjektInfo*, PlayListEntry*) override { Add("midi"); }
    void OnObjectChanged(ProjektInfo*, PlayListEntry*) override { Add("changed"); }
    void OnObjectParameter33(ProjektInfo*, PlayListEntry*, int v) override { Add("p33=" + std::to_string(v)); }
    void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int v) override { Add("p34=" + std::to_string(v)); }
    void OnProjectRemoved(ProjektInfo*) override { Add("projectRemoved"); }
    void OnProjectLoaded(ProjektInfo*) override { Add("loaded"); }
    void OnProjectEvent41(ProjektInfo*) override { Add("event41"); }
    // The entry is written before the hook runs, so whatever a broadcast made in the hook logs
    // comes after it. An empty hook is skipped, since calling an empty std::function throws.
    void OnPlaybackStarting(ProjektInfo*) override {
        Add("starting");
        if (onStarting) onStarting();
    }
    void OnPlaybackStopped(ProjektInfo*) override {
        Add("stopped");
        if (onStopped) onStopped();
    }
    void OnMarkerAdded(ProjektInfo*, MarkerListEntry*) override { Add("markerAdded"); }
    void OnMarkerEvent17(ProjektInfo*, MarkerListEntry*) override { Add("marker17"); }
    void OnSettingsChanged() override { Add("settings"); }
    void OnRangeInfoChanged(void*, int v) override { Add("range=" + std::to_string(v)); }
    // A null object adds a suffix, so an expected a:position=96000 also shows that the project was
    // passed along.
    void OnPlayPositionChanged(void* object, int v) override {
        Add("position=" + std::to_string(v) + (object != nullptr ? "" : " without project"));
    }
    void OnPositionEvent45(void*, int v) override { Add("redraw=" + std::to_string(v)); }
    void OnVideoModeEvent(void*) override { Add("videoMode"); }

    std::function<void()> onStarting;
    std::function<void()> onStopped;

private:
    void Add(const std::string& what) { log_.push_back(name_ + ":" + what); }
    Log& log_;
    std::string name_;
};

class ProgramEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The broadcasts take neither object as an argument, so both have to be in place before a
        // test sends its first event.
        SetProgramEventModel(&model_);
        SetProgramEventFollowUps(&followUps_);
    }
    // Both pointers lead to members of the fixture and must not outlast it. The test without a
    // model at the end also relies on none being left behind.
    void TearDown() override {
        SetProgramEventFollowUps(nullptr);
        SetProgramEventModel(nullptr);
    }
    // Must stay ahead of the two members below: they store a reference to it, so it has to be
    // constructed before them and destroyed after them.
    Log log_;
    FakeModel model_{log_};
    RecordingFollowUps followUps_{log_};
};

// The one listener comes first and the nineteen follow-ups after it, in an order the test pins
// entry by entry. The 6 in four of them is the event number of the stop, handed on.
TEST_F(ProgramEventsTest, PlaybackStopCallsListenersThenFollowUpsInOrder) {
    RecordingListener a(log_, "a");
    model_.accu.AddPlayStateListener(&a);
    followUps_.redrawAfterStop = true;
    BroadcastPlayState(Project(0), kPlayStateStopped);
    const Log expected = {"a:stopped",
                          "NotifyVideoModePlayState(6)",
                          "NotifyViewPlayStateSink(6)",
                          "MultiTrackPlayStop",
                          "NotifyEffectsRackPlayState(0)(0)",
                          "SendMachineControlStop",
                          "FinishFrameCachePreparation",
                          "SetTrimEditorPlayState(0)",
                          "SongWizardPlayStop",
                          "RestorePositionAfterPlay",
                          "ResetTransportShuttle",
                          "EndEffectPreviewState",
                          "NotifyDeviceTransferPlayState(6)",
                          "RedrawArrangement",
                          "ReportPlaybackStopToMainFrame",
                          "FrameCacheSetPlaying(0)(0)",
                          "ClearProjectWindowPlayMarks",
                          "SetSmartPreviewActive(0)",
                          "NotifyDiscMakerMonitor(6)",
                          "PostToMainWindow(1171)"};
    EXPECT_EQ(log_, expected);

    // Without the redraw flag and with the disc maker's notification suppressed.
    log_.clear();
    followUps_.redrawAfterStop = false;
    followUps_.discMakerSuppressed = true;
    BroadcastPlayState(Project(0), kPlayStateStopped);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "RedrawArrangement"), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "NotifyDiscMakerMonitor(6)"), 0);
    // Leaving a step out does not cut the sequence short: the message to the main window is still
    // last.
    EXPECT_EQ(log_.back(), "PostToMainWindow(1171)");
}

TEST_F(ProgramEventsTest, PlaybackStartFollowUpsInOrder) {
    // With a surround project and an active DV live player the effects rack is expected to get
    // flags 4 and the playout session to be recorded. No listener is registered, so the log holds
    // follow-ups only.
    model_.surround = Project(0);
    followUps_.dvLivePlayer = true;
    BroadcastPlayState(Project(0), kPlayStateStarting);
    // Unlike for the stop, the list has no NotifyDeviceTransferPlayState, and the shuttle is reset
    // early, before the effects rack hears of the start.
    const Log expected = {"NotifyVideoModePlayState(5)",
                          "NotifyViewPlayStateSink(5)",
                          "MultiTrackPlayStart",
                          "ResetTransportShuttle",
                          "NotifyEffectsRackPlayState(1)(4)",
                          "SetTrimEditorPlayState(1)",
                          "SongWizardPlayStart",
                          "SetSmartPreviewActive(1)",
                          "RecordFeatureUse(MODULES/RealtimeDVPlayoutSessions)",
                          "FrameCacheSetPlaying(1)(0)",
                          "NotifyDiscMakerMonitor(5)",
                          "PostToMainWindow(1171)"};
    EXPECT_EQ(log_, expected);
}

TEST_F(ProgramEventsTest, OtherPlayStatesAndProjectsThatAreNotLoaded) {
    BroadcastPlayState(Project(1), kPlayStateEvent28);  // a wave project counts as loaded
    EXPECT_EQ(log_, (Log{"NotifyViewPlayStateSink(28)", "NotifyDeviceTransferPlayState(28)",
                         "NotifyDiscMakerMonitor(28)", "PostToMainWindow(1171)"}));
    log_.clear();
    // 7 is not an operation of the play state family, yet a loaded project still gets the general
    // follow-ups; the device transfer, which is told of 6 and 28, is not told of this one.
    BroadcastPlayState(Project(0), 7);
    EXPECT_EQ(log_, (Log{"NotifyViewPlayStateSink(7)", "NotifyDiscMakerMonitor(7)", "PostToMainWindow(1171)"}));
    log_.clear();
    BroadcastPlayState(nullptr, 7);  // a null project goes on, without a view to ask
    EXPECT_EQ(log_, (Log{"NotifyDiscMakerMonitor(7)", "PostToMainWindow(1171)"}));
    log_.clear();
    // Registered only for the last case, so the empty log there rules out a listener call as well
    // as a follow-up.
    RecordingListener a(log_, "a");
    model_.accu.AddPlayStateListener(&a);
    BroadcastPlayState(Project(3), kPlayStateStopped);  // not loaded: nothing at all
    EXPECT_TRUE(log_.empty());
}

TEST_F(ProgramEventsTest, ProjectEventsNeedALoadedProjectExcept37And38) {
    RecordingListener a(log_, "a");
    model_.accu.AddProjectListener(&a);
    BroadcastProjectEvent(Project(3), nullptr, kProjectEventLoaded, 0);
    BroadcastProjectEvent(nullptr, nullptr, kProjectEventLoaded, 0);
    // Project 1 is loaded, but as a wave project and not a virtual one, so it is refused as the
    // other project and the event goes nowhere.
    BroadcastProjectEvent(Project(0), Project(1), 20, 0);  // the other project must be a loaded virtual one
    EXPECT_TRUE(log_.empty());
    BroadcastProjectEvent(Project(3), nullptr, 37, 0);
    BroadcastProjectEvent(nullptr, nullptr, 38, 0);
    EXPECT_TRUE(log_.empty());  // they go on, but no operation and no follow-up belongs to them

    BroadcastProjectEvent(Project(1), nullptr, kProjectEventLoaded, 0);
    EXPECT_EQ(log_, (Log{"a:loaded", "RefreshProjectViews(0)", "RefreshProjectBinWindows",
                         "ReopenLinkedPictureReaders"}));
    log_.clear();
    BroadcastProjectEvent(Project(0), nullptr, kProjectEventRemoved, 0);
    EXPECT_EQ(log_, (Log{"a:projectRemoved", "MarkDiscProjectChanged"}));
    log_.clear();
    BroadcastProjectEventWrap(Project(0), Project(0), 21, 0);
    BroadcastProjectEvent(Project(0), nullptr, kProjectEventVideoFormat, 0);
    BroadcastProjectEvent(Project(0), nullptr, 29, 1);
    BroadcastProjectEvent(Project(0), nullptr, 29, 2);
    // The four events are checked as one run. Listener a is registered but adds nothing: 21 and 29
    // have no operation in the project family, and the recorder does not override the one for the
    // video format.
    EXPECT_EQ(log_, (Log{"TakeOverMidiData", "ApplyProjectVideoFormat", "SmartPreviewTakeProject",
                         "MixerTakeProject", "SmartPreviewTakeProject"}));
}

// The play position, the range's length and the redraw go on to the position
// listeners with the value the broadcast was given.
TEST_F(ProgramEventsTest, PositionEventsOfAProjectCarryTheirValue) {
    RecordingListener a(log_, "a");
    model_.accu.AddPositionListener(&a);
    model_.accu.AddProjectListener(&a);
    BroadcastProjectEvent(Project(0), nullptr, kPositionEventPlayPosition, 96000);
    BroadcastProjectEvent(Project(0), nullptr, kPositionEventRangeChanged, 4800);
    BroadcastProjectEvent(Project(0), nullptr, kPositionEventRedraw, 12);
    BroadcastProjectEvent(Project(3), nullptr, kPositionEventPlayPosition, 1);  // not loaded: nothing
    EXPECT_EQ(log_, (Log{"a:position=96000", "a:range=4800", "a:redraw=12"}));
    log_.clear();
    // These events have no follow-ups, so switched off they leave the log empty, unlike the object
    // events in the next test.
    EnableProgramBroadcasts(false);
    BroadcastProjectEvent(Project(0), nullptr, kPositionEventPlayPosition, 5);
    EnableProgramBroadcasts(true);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ProgramEventsTest, ObjectEvents) {
    RecordingListener a(log_, "a");
    model_.accu.AddObjectListener(&a);
    // A missing project is looked up from the object.
    BroadcastObjectEvent(nullptr, Object(0), kObjectEventRemoved);
    EXPECT_EQ(log_, (Log{"a:removed(p0)", "CloseDynamicFxDialogFor(p0)", "NotifyRecorderOfObject",
                         "FrameCacheDropObject(0)", "FrameCacheDropObject(1)"}));
    // A caller that knows no project holds the object: null is passed on as is.
    log_.clear();
    BroadcastObjectEventHeldBy(nullptr, Object(0), kObjectEventRemoved);
    EXPECT_EQ(log_, (Log{"a:removed(?)", "CloseDynamicFxDialogFor(?)", "NotifyRecorderOfObject",
                         "FrameCacheDropObject(0)", "FrameCacheDropObject(1)"}));
    // Disabled: no listener, the follow-ups still run.
    log_.clear();
    EnableProgramBroadcasts(false);
    BroadcastObjectEvent(Project(0), Object(0), kObjectEventRemoved);
    EXPECT_EQ(log_.front(), "CloseDynamicFxDialogFor(p0)");
    // The four follow-ups alone; a listener call would have made it five and come first.
    EXPECT_EQ(log_.size(), 4u);
    EnableProgramBroadcasts(true);

    log_.clear();
    BroadcastObjectEvent(Project(0), Object(1), kObjectEventGeometryChanged);
    BroadcastObjectEvent(Project(0), Object(1), 2);  // no operation, no follow-up
    BroadcastObjectParameterEvent(Project(0), Object(1), 33, 7);
    BroadcastObjectParameterEvent(Project(0), Object(1), 34, 8);
    // 36 lies just past the parameter operations 30 to 35, so its value 9 must not turn up.
    BroadcastObjectParameterEvent(Project(0), Object(1), 36, 9);
    EXPECT_EQ(log_, (Log{"NotifyDynamicFxDialogObject", "UpdateStructureViewObject", "a:p33=7", "a:p34=8"}));

    // Every selected object gets event 10, each with its MIDI follow-up.
    log_.clear();
    BroadcastObjectEventAll(Project(0));
    // Mask 1 is what the broadcast asks the model for. The two objects it returns are finished one
    // after the other, listener and then MIDI copy, and not all listeners first.
    EXPECT_EQ(log_, (Log{"objects:1", "a:midi", "TakePrivateMidiCopy", "a:midi", "TakePrivateMidiCopy"}));
}

TEST_F(ProgramEventsTest, MarkerApplicationPositionAndVideoModeEvents) {
    RecordingListener a(log_, "a");
    model_.accu.AddMarkerListener(&a);
    model_.accu.AddApplicationStateListener(&a);
    model_.accu.AddPositionListener(&a);
    model_.accu.AddVideoModeListener(&a);
    BroadcastMarkerEvent(Project(0), Marker(0), kMarkerEventAdded);
    BroadcastMarkerEvent(Project(0), Marker(1), 17);  // a beat entry: listeners only
    // OnMarkerMoved is not overridden in the recorder, so the listener leaves no entry for this
    // event.
    BroadcastMarkerEvent(Project(0), Marker(2), kMarkerEventMoved);  // a harmony entry
    BroadcastMarkerEvent(Project(0), Marker(0), kMarkerEventHitTest);
    BroadcastMarkerEvent(Project(0), Marker(0), 19);
    EXPECT_EQ(log_, (Log{"a:markerAdded", "RefreshArrangerCursor", "a:marker17", "ShowMarkerInStructureView"}));

    log_.clear();
    BroadcastApplicationState(51);
    // 50 has no operation in the application family (48, 49, 51 and 52), and 46 and 2 below fall
    // outside the ranges 43 to 45 and 0 to 1, so three of these calls leave nothing in the log.
    BroadcastApplicationState(50);
    model_.accu.BroadcastPositionEvent(44, nullptr, 12);
    model_.accu.BroadcastPositionEvent(46, nullptr, 12);
    model_.accu.BroadcastVideoModeEvent(1, nullptr);
    model_.accu.BroadcastVideoModeEvent(2, nullptr);
    SendMachineControlPosition(Project(0), 4800);
    EXPECT_EQ(log_, (Log{"a:settings", "a:range=12", "a:videoMode", "LocateMachineControl(4800)(0)"}));
}

// Listeners that change the set while a broadcast walks it.
TEST_F(ProgramEventsTest, ListenersMayRegisterAndUnregisterDuringABroadcast) {
    CGeneralProgramListenerAccu& accu = model_.accu;
    RecordingListener a(log_, "a"), b(log_, "b"), c(log_, "c"), late(log_, "late");
    for (RecordingListener* l : {&a, &b, &c}) accu.AddPlayStateListener(l);
    // Whoever is called first removes itself, adds a newcomer, and broadcasts again.
    bool nested = false;
    // Each of the three runs this at its own turn. Which is first depends on their addresses, so
    // the test does not assume an order; the nested flag gives the inner broadcast to the first
    // alone. Adding late again at the later turns changes nothing, as a set keeps it once.
    auto firstCalled = [&](RecordingListener* self) {
        accu.RemovePlayStateListener(self);
        accu.AddPlayStateListener(&late);
        if (!nested) {
            nested = true;
            // Sent as a start and not as another stop, so that the inner walk does not run the
            // onStopped hooks again and its entries can be counted apart from the outer ones.
            BroadcastPlayState(nullptr, kPlayStateStarting);
        }
    };
    a.onStopped = [&] { firstCalled(&a); };
    b.onStopped = [&] { firstCalled(&b); };
    c.onStopped = [&] { firstCalled(&c); };
    BroadcastPlayState(nullptr, kPlayStateStopped);
    const auto count = [&](const std::string& s) { return std::count(log_.begin(), log_.end(), s); };
    // Each of the three was called once by the outer walk (the first removed
    // itself but the others were still registered); the newcomer waited.
    EXPECT_EQ(count("a:stopped") + count("b:stopped") + count("c:stopped"), 3);
    EXPECT_EQ(count("a:stopped"), 1);
    EXPECT_EQ(count("b:stopped"), 1);
    EXPECT_EQ(count("c:stopped"), 1);
    EXPECT_EQ(count("late:stopped"), 0);
    // The nested broadcast saw the set as it was then: not the one that left.
    EXPECT_EQ(count("late:starting"), 1);
    EXPECT_EQ(count("a:starting") + count("b:starting") + count("c:starting"), 2);

    // A listener that removes another one that has not been called yet: that one is skipped.
    log_.clear();
    // The three have already removed themselves, so for them this just returns false; late is the
    // one that still has to go.
    for (RecordingListener* l : {&a, &b, &c, &late}) accu.RemovePlayStateListener(l);
    a.onStopped = b.onStopped = c.onStopped = nullptr;
    for (RecordingListener* l : {&a, &b, &c}) accu.AddPlayStateListener(l);
    auto removeOthers = [&](RecordingListener* self) {
        for (RecordingListener* l : {&a, &b, &c})
            if (l != self) accu.RemovePlayStateListener(l);
    };
    a.onStopped = [&] { removeOthers(&a); };
    b.onStopped = [&] { removeOthers(&b); };
    c.onStopped = [&] { removeOthers(&c); };
    BroadcastPlayState(nullptr, kPlayStateStopped);
    // Whichever is first in address order removes the other two, so the sum is 1 for every layout.
    EXPECT_EQ(count("a:stopped") + count("b:stopped") + count("c:stopped"), 1);
}

// More listeners than a walk copies onto the stack: the same rules hold. The
// first one called takes every other one out of the set and frees it; none
// of those is called afterwards (AddressSanitizer would see it).
TEST_F(ProgramEventsTest, ALargeSetIsWalkedWithTheSameRules) {
    // Forty listeners exceed the 32 that fit in the stack array, so this walk reads from the
    // thread's list.
    CGeneralProgramListenerAccu& accu = model_.accu;
    struct Freer : IPositionListener {
        void OnRangeInfoChanged(void*, int) override { run(this); }
        std::function<void(Freer*)> run;
    };
    std::vector<std::unique_ptr<Freer>> listeners;
    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        listeners.push_back(std::make_unique<Freer>());
        listeners.back()->run = [&](Freer* self) {
            ++calls;
            // On the second broadcast the other entries are already null: removing null finds
            // nothing and resetting an empty pointer does nothing.
            for (auto& l : listeners) {
                // The caller spares itself, since its own function object is running at this
                // moment.
                if (l.get() == self) continue;
                // Unregister first, then free: the walk decides by looking up the address, so a
                // freed listener that was still in the set would be called.
                accu.RemovePositionListener(l.get());
                l.reset();
            }
        };
        accu.AddPositionListener(listeners.back().get());
    }
    accu.BroadcastPositionEvent(44, nullptr, 1);
    EXPECT_EQ(calls, 1);
    accu.BroadcastPositionEvent(44, nullptr, 2);
    EXPECT_EQ(calls, 2);
}

// A plain TEST without the fixture, so no model is installed; the follow-ups are, to show that
// they stay silent as well.
TEST(ProgramEventsWithoutModel, NothingIsLoadedAndNoListenerIsCalled) {
    Log log;
    RecordingFollowUps followUps(log);
    SetProgramEventFollowUps(&followUps);
    BroadcastProjectEvent(Project(0), nullptr, kProjectEventLoaded, 0);
    BroadcastPlayState(Project(0), kPlayStateStopped);
    EnableProgramBroadcasts(false);
    BroadcastObjectEvent(nullptr, Object(0), 54);
    // The follow-ups are a local object, so they are withdrawn before they go out of scope.
    SetProgramEventFollowUps(nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace
