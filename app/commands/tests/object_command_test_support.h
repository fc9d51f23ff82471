/*
 * Lets a test send one command id or update request through the document's dispatch and read back,
 * as plain text, what reached the services behind it. The fakes append to a single list owned by
 * the fixture, so the order of calls across arranger, audio tools and views can be compared too.
 * What a fake answers is set in its public fields before the command is sent. The fixture installs
 * the fakes as the program's services in SetUp and removes them in TearDown; in between, Command
 * clears the list, dispatches, and leaves the result for Calls and Messages.
 */
#pragma once
// Shared by the tests of the object and audio command families: a real movie
// with objects of each material (the object query fixture), the document's
// command table reached as the framework reaches it, and recording fakes of
// the arranger's object commands, the audio tools, the playback engine and
// the views, which write every call they get into one list.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/arranger/object_command_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/views/view_services.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "gui/program/gui_app_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/cmd_target.h"

namespace object_command_test {

using document_command_test::RecordingCmdUI;

// Six significant digits without trailing zeros, where std::to_string would print 2.0 as
// "2.000000": 2.0 gives "2", and 1.0594 cubed gives "1.18899". Expected texts in tests should be
// built with this function too, so that both sides round alike.
inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Methods that act are recorded; plain queries such as CurrentTrack or IsTrimmerOpen answer from a
// field and leave no entry, so expected lists name actions only.
class RecordingObjectCommands : public IObjectCommandServices {
public:
    explicit RecordingObjectCommands(std::vector<std::string>& calls) : calls_(calls) {}
    bool OpenObjectProperties(ProjektInfo*, PlayListEntry*) override { return Note("OpenObjectProperties"); }
    // The value is written in decimal, so a colour of 0x123456 reads "ApplyToSelectedObjects 14
    // 1193046" when op is 14.
    bool ApplyToSelectedObjects(ProjektInfo*, int op, uint32_t value) override {
        return Note("ApplyToSelectedObjects " + std::to_string(op) + " " + std::to_string(value));
    }
    bool SetObjectHotspots(ProjektInfo*, int32_t at, bool selectedOnly) override {
        return Note("SetObjectHotspots " + std::to_string(at) + (selectedOnly ? " selected" : " all"));
    }
    bool SetSnapPoint(ProjektInfo*, PlayListEntry*, int32_t at) override {
        return Note("SetSnapPoint " + std::to_string(at));
    }
    bool DeleteSnapPoint(ProjektInfo*, PlayListEntry*) override { return Note("DeleteSnapPoint"); }
    // The object's start position identifies which object the command chose, so objects in a test
    // need different starts to be told apart. The object must not be null here.
    bool OpenVideoPluginSettings(ProjektInfo*, PlayListEntry* ple) override {
        return Note("OpenVideoPluginSettings " + std::to_string(ple->ple_StartZeit));
    }
    PlayListEntry* GetMarkedTransitionObject(ProjektInfo*) override { return markedTransition; }
    bool DeleteSnapPoints(ProjektInfo*, bool selectedOnly) override {
        return Note(selectedOnly ? "DeleteSnapPoints selected" : "DeleteSnapPoints all");
    }
    // The call is noted before the scripted answer is returned, so a refused trimmer still shows
    // up in the list.
    ObjectToolAnswer OpenTrimmer(ProjektInfo*, PlayListEntry*, UINT id) override {
        Note("OpenTrimmer " + std::to_string(id));
        return trimmer;
    }
    bool IsTrimmerOpen(ProjektInfo*) override { return trimmerOpen; }
    // One entry per call: with two objects selected, variant 3 is listed twice. The result says
    // whether the object changed, which decides if the command takes an undo step.
    bool ReplaceWithPoolVariant(ProjektInfo*, PlayListEntry*, int n) override {
        Note("ReplaceWithPoolVariant " + std::to_string(n));
        return poolChanges;
    }
    bool SwitchMulticamMode(ProjektInfo*, int mode) override {
        Note("SwitchMulticamMode " + std::to_string(mode));
        return multicamSwitches;
    }
    void LeaveMulticamMode(ProjektInfo*) override { Note("LeaveMulticamMode"); }
    int32_t CurrentTrack(ProjektInfo*) override { return currentTrack; }
    bool ToggleMulticamSource(ProjektInfo*, int32_t track) override {
        return Note("ToggleMulticamSource " + std::to_string(track));
    }
    bool IsMulticamSource(ProjektInfo*, int32_t track) override { return track == sourceTrack; }
    bool DvdAudioTrackHasName(ProjektInfo*, int32_t n) override { return n == namedDvdTrack; }
    bool SelectDvdAudioTrackForPlayback(ProjektInfo*, int32_t n) override {
        return Note("SelectDvdAudioTrackForPlayback " + std::to_string(n));
    }
    bool AssignDvdAudioTrack(ProjektInfo*, int32_t track, int32_t n) override {
        return Note("AssignDvdAudioTrack " + std::to_string(track) + " " + std::to_string(n));
    }
    bool ProcessProjectBlock(ProjektInfo*, UINT op, double parameter) override {
        return Note("ProcessProjectBlock " + std::to_string(op) + " " + Number(parameter));
    }
    int32_t CurveTrack(ProjektInfo*) override { return curveTrack; }
    // Only recorded: curveTrack keeps its value, so a later CurveTrack call still answers what the
    // test set.
    void SetCurveTrack(ProjektInfo*, int32_t track) override { Note("SetCurveTrack " + std::to_string(track)); }
    // The " curve n" part appears only when settings are passed, which separates the envelope
    // dialog's route ("GenerateCurveFromWave 0 curve 10") from the direct command
    // ("GenerateCurveFromWave 1").
    bool GenerateCurveFromWave(ProjektInfo*, int32_t track, const EnvelopeSettings* settings) override {
        return Note("GenerateCurveFromWave " + std::to_string(track) +
                    (settings != nullptr ? " curve " + std::to_string(settings->curve) : ""));
    }
    bool InvertTrackCurves(ProjektInfo*, int32_t track) override {
        return Note("InvertTrackCurves " + std::to_string(track));
    }
    bool ToggleObjectEffectCurve(ProjektInfo*, int32_t id) override {
        return Note("ToggleObjectEffectCurve " + std::to_string(id));
    }
    bool IsObjectCurveShown(ProjektInfo*, PlayListEntry*, int32_t id) override { return id == shownCurve; }
    bool ToggleTrackVolumeCurve(ProjektInfo*, int32_t track) override {
        return Note("ToggleTrackVolumeCurve " + std::to_string(track));
    }
    void BeginTransitionChange(ProjektInfo*) override { Note("BeginTransitionChange"); }
    void EndTransitionChange(ProjektInfo*) override { Note("EndTransitionChange"); }
    bool IsTransitionLengthOptionOn() override { return transitionLengthOption; }
    ObjectToolAnswer AlignAudioObjectsBySound(ProjektInfo*) override {
        Note("AlignAudioObjectsBySound");
        return align;
    }
    bool SetObjectChannelValue(ProjektInfo*, PlayListEntry* ple, float value) override {
        return Note("SetObjectChannelValue " + std::to_string(ple->ple_StartZeit) + " " + Number(value));
    }

    PlayListEntry* markedTransition = nullptr;
    ObjectToolAnswer trimmer = ObjectToolAnswer::kDone;
    ObjectToolAnswer align = ObjectToolAnswer::kDone;
    bool trimmerOpen = false;
    bool poolChanges = false;
    bool multicamSwitches = true;
    bool transitionLengthOption = false;
    // These are compared with or returned as indices and ids; -1 equals none that counts from 0,
    // so each query starts out as "none" until a test sets its field.
    int32_t currentTrack = -1;
    int32_t sourceTrack = -1;
    int32_t namedDvdTrack = -1;
    int32_t curveTrack = -1;
    int32_t shownCurve = -1;

private:
    // Returning true lets a bool method record and report success in one statement; methods with a
    // scripted result ignore it.
    bool Note(const std::string& call) {
        calls_.push_back(call);
        return true;
    }
    // A reference, not a copy: the list must outlive this object.
    std::vector<std::string>& calls_;
};

class RecordingAudioTools : public IAudioToolServices {
public:
    explicit RecordingAudioTools(std::vector<std::string>& calls) : calls_(calls) {}
    // The two flags are written without a gap: modules 3 and 7 with a = 1 and b = 0 give
    // "OpenObjectEffectRack 3 7 flags 10". A null object is accepted and shown in the text.
    bool OpenObjectEffectRack(ProjektInfo*, PlayListEntry* ple, std::span<const int> modules, int a,
                              int b) override {
        return Note("OpenObjectEffectRack" + List(modules) + " flags " + std::to_string(a) + std::to_string(b) +
                    (ple == nullptr ? " without object" : ""));
    }
    bool OpenMasterEffectRack(ProjektInfo*, std::span<const int> modules, int mode) override {
        return Note("OpenMasterEffectRack" + List(modules) + " mode " + std::to_string(mode));
    }
    bool OpenSurroundMasterRack(ProjektInfo*) override { return Note("OpenSurroundMasterRack"); }
    void CloseRack() override { Note("CloseRack"); }
    // With the default of 0, kind 0 counts as shown; a test that asks about that kind has to set
    // another value first.
    bool IsRackShown(int kind) override { return kind == rackShown; }
    bool IsRackOpen() override { return rackOpen; }
    void StepRackPitch(int step) override { Note("StepRackPitch " + std::to_string(step)); }
    bool SaveObjectAudioEffects(ProjektInfo*, PlayListEntry*) override { return Note("SaveObjectAudioEffects"); }
    int EffectMenuContext() override { return menuContext; }
    bool ApplyEffectMenuCommand(ProjektInfo*, UINT id) override {
        return Note("ApplyEffectMenuCommand " + std::to_string(id));
    }
    // Shares dialogsConfirm with RunEnvelopeDialog; false plays the user cancelling, and the
    // dialog is recorded either way.
    bool RunGaterDialog(ProjektInfo*) override {
        Note("RunGaterDialog");
        return dialogsConfirm;
    }
    bool ToggleMixerWindow() override { return Note("ToggleMixerWindow"); }
    bool IsMixerShown() override { return mixerShown; }
    // While muted is null, a null project compares equal and is reported as muted.
    bool IsMasterMuted(ProjektInfo* pi) override { return pi == muted; }
    bool ToggleMasterMute(ProjektInfo*) override { return Note("ToggleMasterMute"); }
    bool OpenFindBpmDialog(ProjektInfo*) override { return Note("OpenFindBpmDialog"); }
    bool OpenBpmWizard(ProjektInfo*, ProjektInfo*, int mode) override {
        return Note("OpenBpmWizard " + std::to_string(mode));
    }
    // The settings are left as the caller filled them, so a confirmed dialog continues with the
    // caller's own defaults.
    bool RunEnvelopeDialog(ProjektInfo*, EnvelopeSettings&) override {
        Note("RunEnvelopeDialog");
        return dialogsConfirm;
    }

    int rackShown = 0;
    bool rackOpen = false;
    int menuContext = 0;
    bool dialogsConfirm = true;
    bool mixerShown = false;
    ProjektInfo* muted = nullptr;

private:
    // Each number brings its own leading space, so an empty span adds nothing to the call's name.
    static std::string List(std::span<const int> modules) {
        std::string text;
        for (int m : modules) text += " " + std::to_string(m);
        return text;
    }
    bool Note(const std::string& call) {
        calls_.push_back(call);
        return true;
    }
    std::vector<std::string>& calls_;
};

// The views' playback toggle stops the fake playback and is recorded.
class RecordingViews : public IProjectViewServices {
public:
    RecordingViews(std::vector<std::string>& calls, spindo_test::FakePlayback& playback) : calls_(calls), playback_(playback) {}
    // Stops in every case and never starts, whatever the arguments, so a command that halts
    // playback first finds nothing playing when it goes on.
    void ToggleProjectPlayback(ProjektInfo*, int) override {
        calls_.push_back("ToggleProjectPlayback");
        playback_.playing = nullptr;
    }

private:
    std::vector<std::string>& calls_;
    spindo_test::FakePlayback& playback_;
};

// The document's target as the framework routes to it, over the fixture's movie.
class MovieTarget : public CCmdTarget {
public:
    // Null stands for a document without a project; SetUp points it at the fixture's movie.
    ProjektInfo* project = nullptr;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        return DispatchDocumentCommand(nullptr, project, id, code, extra, info);
    }
};

class ObjectCommandFixture : public query_test::QueryFixture {
protected:
    // The base comes first because it provides movie_, used below. The computed-states option is
    // switched on since update handlers otherwise leave an entry's enabled state alone.
    void SetUp() override {
        QueryFixture::SetUp();
        SetObjectCommandServices(&arranger);
        SetAudioToolServices(&tools);
        SetProjectViewServices(&views);
        options.flags = kProgramOptionComputedStates;
        SetGuiAppServices(&options);
        HeadlessSmallDialogBoxes().Reset();
        target.project = movie_;
        // A range over the whole movie: its start is the play cursor.
        movie_->pi_Size = 1000000;
        ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_START, 0, 0), nullptr);
        ASSERT_NE(SetCursorEntry(movie_, nullptr, MARKER_END, 1000000, 0), nullptr);
    }
    // The services are global pointers to members of this fixture, so they are reset before those
    // members are destroyed; otherwise they would dangle into the next test.
    void TearDown() override {
        HeadlessSmallDialogBoxes().Reset();
        SetGuiAppServices(nullptr);
        SetProjectViewServices(nullptr);
        SetAudioToolServices(nullptr);
        SetObjectCommandServices(nullptr);
        QueryFixture::TearDown();
    }

    // The command through the document's route; the calls and messages it caused.
    void Command(UINT id) {
        // Both lists start empty, so Calls and Messages describe the latest command alone. A
        // failed assertion leaves only this function, and the test body carries on.
        calls.clear();
        boxes_.texts.clear();
        ASSERT_TRUE(target.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    }
    // The framework's update of one entry (as menus and tool bars do it).
    RecordingCmdUI Update(UINT id) {
        // Does not clear the recorded calls, unlike Command.
        RecordingCmdUI ui(id);
        ui.DoUpdate(&target, true);
        return ui;
    }
    // Joined in call order, as in "RunGaterDialog; ProcessProjectBlock 33147 0"; no calls give an
    // empty string.
    std::string Calls() const {
        std::string text;
        for (const std::string& c : calls) text += (text.empty() ? "" : "; ") + c;
        return text;
    }
    std::string Messages() const {
        std::string text;
        for (const std::string& m : boxes_.texts) text += (text.empty() ? "" : "; ") + m;
        return text;
    }
    // Must be scripted before the command that opens the box. Answers are used in turn: "13"
    // followed by Cancel covers a refused number and the box that asks again.
    static void Answer(const char* number) { HeadlessSmallDialogBoxes().Script(SmallDialogAnswer::Ok(number)); }
    static void Cancel() { HeadlessSmallDialogBoxes().Script(SmallDialogAnswer::Cancel()); }

    // Declaration order matters: the list is constructed before the fakes that hold references to
    // it and destroyed after them, and playback likewise precedes views.
    std::vector<std::string> calls;
    RecordingObjectCommands arranger{calls};
    RecordingAudioTools tools{calls};
    spindo_test::FakePlayback playback;  // installed while it lives
    RecordingViews views{calls, playback};
    document_command_test::OptionFlags options;
    MovieTarget target;
};

}  // namespace object_command_test
