// The document's audio commands on a real movie through the document's
// command route: each command in each project state gives the recorded
// calls of the audio tools and the arranger and the messages, and the update
// entries read their state back. Then what the family does itself: pitch
// steps clamped at an octave, the rack modules the material offers, the
// channel values by track, muting audio objects, the master mute of every
// movie, the track curves and the length limit of module 19.
#include <gtest/gtest.h>

#include <string>

#include "app/commands/audio_object_commands.h"
#include "app/commands/tests/object_command_test_support.h"
#include "app/views/view_project_ops.h"
#include "core/memory/eff_flags.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_mixer.h"
#include "model/markers/track_curve_edits.h"
#include "model/soundtracks/surround_services.h"
#include "model/views/mouse_mode.h"

namespace audio_object_commands_test {

using object_command_test::ObjectCommandFixture;
using object_command_test::RecordingCmdUI;

enum class AudioState { kNoProject, kPlaying, kNothingSelected, kOneObject };

// Names the state in the trace of a failing table row. The switch has no default, so a compiler
// can warn about an enumerator added without a name; a value outside the enumerators ends at "?".
const char* AudioStateName(AudioState state) {
    switch (state) {
        case AudioState::kNoProject: return "no project";
        case AudioState::kPlaying: return "playing";
        case AudioState::kNothingSelected: return "nothing selected";
        case AudioState::kOneObject: return "one object";
    }
    return "?";
}

// Holds the object shared by the tests and restores the mouse mode, which one test changes through
// a global setter.
class AudioObjectCommands : public ObjectCommandFixture {
protected:
    // The base SetUp comes first because Add places the object in the movie it prepares. Add takes
    // the track, the start, the end and the material, so the object covers 0 to 10000 on track 0.
    void SetUp() override {
        ObjectCommandFixture::SetUp();
        object_ = Add(0, 0, 10000, SI_FLAG_RAM);
        mouseModeBefore_ = GetMouseMode();
    }
    // The mouse mode goes back before the base class takes its own state down, so a test that
    // switched to stretching does not affect the next one.
    void TearDown() override {
        SetMouseMode(mouseModeBefore_);
        ObjectCommandFixture::TearDown();
    }
    // Sets project, selection and playback anew on each call, so table rows can follow in any
    // order. The object stays selected in kNoProject and kPlaying too: a command that does nothing
    // without a project does so although an object is selected.
    void Enter(AudioState state) {
        target.project = state == AudioState::kNoProject ? nullptr : movie_;
        // Clears the selection left by the previous row; without this, kNothingSelected would
        // still see the object selected.
        object_->ple_Flags &= ~PLE_SELECTED;
        if (state != AudioState::kNothingSelected) Select(object_);
        playback.playing = state == AudioState::kPlaying ? movie_ : nullptr;
    }
    // The getter fills tempo and pitch together; the tempo is dropped here.
    double PitchOf(const PlayListEntry* ple) {
        double tempo = 0, pitch = 0;
        GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
        return pitch;
    }

    PlayListEntry* object_ = nullptr;
    uint32_t mouseModeBefore_ = 0;
};

// Each row enters its state, sends one command and compares the whole call log, so an additional
// or reordered call fails as well.
TEST_F(AudioObjectCommands, CommandsByProjectState) {
    struct Row {
        UINT id;
        AudioState state;
        const char* calls;
        const char* message;  // the start of the one message shown, or "" for none
    };
    // Calls are joined by "; " in the order they were made. While the movie plays, 33425 and 34177
    // toggle the playback before they open their window; 33425 on a stopped movie opens it
    // directly. Rows with an empty call and an empty message pin down that the command does
    // nothing visible in that state.
    const Row rows[] = {
        {33352, AudioState::kOneObject, "OpenObjectEffectRack 1 flags 00", ""},
        {33352, AudioState::kNothingSelected, "OpenObjectEffectRack 1 flags 00 without object", ""},
        {33352, AudioState::kNoProject, "", ""},
        {33335, AudioState::kOneObject, "OpenObjectEffectRack 1 4 9 10 11 flags 10", ""},
        {34397, AudioState::kOneObject, "OpenObjectEffectRack 2 flags 11", ""},
        {33365, AudioState::kOneObject, "OpenObjectEffectRack 7 flags 10", ""},
        {33315, AudioState::kOneObject, "OpenObjectEffectRack 3 4 9 5 1 flags 00", ""},
        {33315, AudioState::kNothingSelected, "", ""},
        {33357, AudioState::kOneObject, "OpenObjectEffectRack 5 flags 00", ""},
        {33317, AudioState::kNothingSelected, "OpenMasterEffectRack 1 3 4 mode 0", ""},
        {33317, AudioState::kNoProject, "", ""},
        {34724, AudioState::kOneObject, "OpenMasterEffectRack 2 9 12 8 mode 2", ""},
        {33332, AudioState::kOneObject, "OpenMasterEffectRack 1 4 9 10 11 mode 0", ""},
        {33358, AudioState::kOneObject, "OpenMasterEffectRack 8 mode 0", ""},
        {33364, AudioState::kOneObject, "OpenMasterEffectRack 5 mode 0", ""},
        {33362, AudioState::kOneObject, "", ""},
        {33416, AudioState::kOneObject, "", ""},
        {33425, AudioState::kPlaying, "ToggleProjectPlayback; OpenFindBpmDialog", ""},
        {33425, AudioState::kOneObject, "OpenFindBpmDialog", ""},
        {33625, AudioState::kOneObject, "OpenBpmWizard 0", ""},
        {33625, AudioState::kNothingSelected, "", "No Audio object has been selected."},
        {34177, AudioState::kPlaying, "ToggleProjectPlayback; OpenBpmWizard 1", ""},
        {34177, AudioState::kNothingSelected, "", "Error #5637"},
        {33348, AudioState::kOneObject, "", "The object does not contain any audio effects."},
        {33348, AudioState::kNothingSelected, "", ""},
        {36827, AudioState::kOneObject, "AlignAudioObjectsBySound", ""},
        {33439, AudioState::kOneObject, "ToggleObjectEffectCurve 0", ""},
        {36851, AudioState::kOneObject, "ToggleObjectEffectCurve 1", ""},
        {36854, AudioState::kOneObject, "ToggleObjectEffectCurve 5", ""},
        {35316, AudioState::kOneObject, "ToggleObjectEffectCurve 30", ""},
        {35316, AudioState::kNoProject, "", ""},
        {35231, AudioState::kOneObject, "ToggleTrackVolumeCurve 0", ""},
        {33325, AudioState::kOneObject, "", ""},  // the objects' pitch only in the stretching mouse mode
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + AudioStateName(row.state));
        Enter(row.state);
        Command(row.id);
        EXPECT_EQ(Calls(), row.calls);
        // Finding the text at position 0 is a prefix test, so a row may give just the beginning of
        // a long message.
        EXPECT_EQ(Messages().rfind(row.message, 0), 0u) << Messages();
        // An empty prefix matches any text, so rows without a message need this exact comparison
        // to catch an unexpected one.
        if (row.message[0] == '\0') {
            EXPECT_EQ(Messages(), "");
        }
    }
}

// Checks the update entries without running the commands. The value -1 means the entry never set
// that property, which differs from setting it to 0: 33317 without a project is disabled and
// explicitly unchecked, while 33352 leaves its check alone.
TEST_F(AudioObjectCommands, UpdatesByProjectState) {
    struct Row {
        UINT id;
        AudioState state;
        int enabled;  // -1: left as it was
        int checked;  // -1: not set
    };
    const Row rows[] = {
        {33352, AudioState::kOneObject, 1, -1},       {33352, AudioState::kNothingSelected, 0, -1},
        {33352, AudioState::kNoProject, 0, -1},       {33336, AudioState::kOneObject, 0, -1},
        {33317, AudioState::kOneObject, 1, 0},        {33317, AudioState::kNoProject, 0, 0},
        {34963, AudioState::kNoProject, 1, 0},        {35147, AudioState::kOneObject, 1, -1},
        {35147, AudioState::kNothingSelected, 0, -1}, {33472, AudioState::kNothingSelected, 1, -1},
        {33472, AudioState::kNoProject, 0, -1},       {33322, AudioState::kOneObject, 0, -1},
        {36827, AudioState::kNoProject, 1, -1},       {33296, AudioState::kOneObject, 1, -1},
        {33296, AudioState::kNoProject, 0, -1},       {33439, AudioState::kOneObject, 1, 0},
        {35231, AudioState::kOneObject, 1, 0},        {35232, AudioState::kOneObject, 0, -1},
        {33325, AudioState::kPlaying, 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + AudioStateName(row.state));
        Enter(row.state);
        const RecordingCmdUI ui = Update(row.id);
        EXPECT_EQ(ui.enabled, row.enabled);
        EXPECT_EQ(ui.checked, row.checked);
    }
    // The last table row left the movie playing, so the state is entered again before the checks
    // that depend on the tools and the arranger.
    Enter(AudioState::kOneObject);
    // With the master rack shown, 33317 is checked but 34724 is not, although both open a master
    // rack: the check tells the two apart.
    tools.rackShown = kRackShownMaster;
    EXPECT_EQ(Update(33317).checked, 1);
    EXPECT_EQ(Update(34724).checked, 0);
    // Curve 0 is the one 33439 toggles, and 35316 toggles curve 30, so just the first entry is
    // checked.
    arranger.shownCurve = 0;
    EXPECT_EQ(Update(33439).checked, 1);
    EXPECT_EQ(Update(35316).checked, 0);
    // The track curve check: 2 for the balance curve, 1 for the volume curve.
    SetEditedTrackCurve(Track(0), 30);
    EXPECT_EQ(Update(36777).checked, 2);
    SetEditedTrackCurve(Track(0), 0);
    EXPECT_EQ(Update(35231).checked, 1);
}

TEST_F(AudioObjectCommands, PitchStepsStopAtAnOctaveWithoutAnUndoStep) {
    // The pitch commands change objects in the stretching mode alone; in another mode 33325 does
    // nothing, as its row in the command table shows.
    SetMouseMode(MouseModeFromCommand(485));  // stretching
    Select(object_);
    // Starting at 11, one step up lands exactly on the limit of 12, so the first command still
    // counts as a change and the second one meets the clamp.
    SetPlayListEntryTSPSResParams(object_, 1.0, 11, 515, movie_);
    int32_t undoSteps = movie_->pi_UndoCount;
    Command(33325);
    EXPECT_EQ(PitchOf(object_), 12);
    EXPECT_NE(object_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
    // At +12 a step up changes nothing and takes no undo step.
    undoSteps = movie_->pi_UndoCount;
    // The change count is compared along with the undo count, so a clamped step must not mark the
    // movie as changed either.
    const int32_t changes = movie_->pi_ChangeCount;
    Command(33325);
    EXPECT_EQ(PitchOf(object_), 12);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
    EXPECT_EQ(movie_->pi_ChangeCount, changes);
    // The same at -12 going down.
    SetPlayListEntryTSPSResParams(object_, 1.0, -12, 515, movie_);
    // Read again after the pitch was set directly, so the comparison measures the command alone.
    undoSteps = movie_->pi_UndoCount;
    Command(33326);
    EXPECT_EQ(PitchOf(object_), -12);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
    // With the rack open the step goes to the rack and the objects keep theirs.
    tools.rackOpen = true;
    Command(33325);
    EXPECT_EQ(Calls(), "StepRackPitch 1");
    // A step up applied to the object would have given -11; the unchanged -12 shows that the rack
    // alone received it.
    EXPECT_EQ(PitchOf(object_), -12);
}

// Asks the offering rule directly for pairs of material and module, then runs one refused command.
// The two materials differ: a synthesizer gets the equalizer but not the denoiser, while MIDI gets
// the time processor but not the equalizer.
TEST_F(AudioObjectCommands, RackModulesFollowTheMaterial) {
    struct Case {
        uint32_t material;
        int module;
        bool offered;
    };
    const Case cases[] = {
        {SI_FLAG_RAM, kRackDenoiser, true},    {SI_FLAG_SYNTH, kRackDenoiser, false},
        {SI_FLAG_SYNTH, kRackDehisser, false}, {SI_FLAG_SYNTH, kRackModule19, false},
        {SI_FLAG_SYNTH, kRackEqualizer, true}, {SI_FLAG_MIDI, kRackTimeProcessor, true},
        {SI_FLAG_MIDI, kRackEqualizer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.material) + " module " + std::to_string(c.module));
        // A new object per case keeps the material of one case from reaching the next.
        PlayListEntry* ple = Add(3, 0, 100, c.material);
        EXPECT_EQ(audio_object_commands::IsRackModuleOffered(ple, c.module), c.offered);
    }
    // The denoiser on a synthesizer says so and opens nothing.
    Select(Add(1, 0, 10000, SI_FLAG_SYNTH));
    Command(33336);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Messages(), "This function is not available for synthesizers.");
}

// The length is varied through the sample rate instead of the media. Integer division gives 100000
// / 30 = 3333, and 100000 samples at that rate last just over 30 s, so the command is refused.
// 100000 / 29 = 3448 gives just over 29 s, which is accepted.
TEST_F(AudioObjectCommands, ModuleNineteenRefusesMediaOfThirtySecondsOrMore) {
    Select(object_);
    // Kept so that the media gets its own rate back at the end.
    const int32_t rate = object_->ple_SampleInfo->si_Rate;
    // 100000 samples: 30 s at this rate, 29 s one sample rate up.
    object_->ple_SampleInfo->si_Rate = 100000 / 30;
    Command(33562);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Messages(), "Maximum length of 30 seconds.");
    object_->ple_SampleInfo->si_Rate = 100000 / 29;
    Command(33562);
    EXPECT_EQ(Calls(), "OpenObjectEffectRack 19 flags 10");
    object_->ple_SampleInfo->si_Rate = rate;
}

// The first number in each recorded call is the start of the object, which identifies it: 0, 100,
// 200 and 300 lie on tracks 0 to 3. The second number is the value, which alternates from track to
// track.
TEST_F(AudioObjectCommands, ChannelValuesAlternateByTrack) {
    Select(object_);  // track 0, starts at 0
    // Track 2, for example, gets an object from 200 to 250.
    for (int32_t track : {1, 2, 3}) Select(Add(track, track * 100, track * 100 + 50));
    Select(Add(4, 400, 450, SI_FLAG_VIDEO));  // not audio: left out
    Command(33296);
    EXPECT_EQ(Calls(),
              "SetObjectChannelValue 0 0; SetObjectChannelValue 100 1; SetObjectChannelValue 200 0; "
              "SetObjectChannelValue 300 1");
    // The same selection with the other command: tracks 0 and 2 get 0.5 and tracks 1 and 3 get 0,
    // where 33296 gave 0 and 1.
    Command(33298);
    EXPECT_EQ(Calls(),
              "SetObjectChannelValue 0 0.5; SetObjectChannelValue 100 0; SetObjectChannelValue 200 0.5; "
              "SetObjectChannelValue 300 0");
}

// Three objects separate the conditions: selected audio is muted, while selected video and
// unselected audio keep their flags.
TEST_F(AudioObjectCommands, MutingTogglesTheSelectedAudioObjectsOnly) {
    Select(object_);
    PlayListEntry* video = Select(Add(1, 0, 10000, SI_FLAG_VIDEO));
    PlayListEntry* other = Add(2, 0, 10000);
    const int32_t changes = movie_->pi_ChangeCount;
    Command(35147);
    EXPECT_NE(object_->ple_Flags & PLE_MUTED, 0u);
    EXPECT_EQ(video->ple_Flags & PLE_MUTED, 0u);
    EXPECT_EQ(other->ple_Flags & PLE_MUTED, 0u);
    EXPECT_GT(movie_->pi_ChangeCount, changes);
    EXPECT_GT(services_.trackRedraws, 0);
    // The second run takes the mute off again, so the command toggles and does not merely set the
    // flag.
    Command(35147);
    EXPECT_EQ(object_->ple_Flags & PLE_MUTED, 0u);
}

TEST_F(AudioObjectCommands, TheMasterMuteWalksEveryMovieWithAMasterChannel) {
    ProjektInfo* second = CreateMovie("Second");
    ProjektInfo* third = CreateMovie("Third");
    ASSERT_NE(third, nullptr);
    // Gives the first two movies a master channel where they have none, so that exactly these two
    // can be muted.
    for (ProjektInfo* pi : {movie_, second}) {
        if (GetMasterMixerChannel(pi, 0) == nullptr) {
            ASSERT_NE(CreateMasterMixerChannel(pi, -1), nullptr);
        }
    }
    // The third movie must lack the channel whether or not it was created with one; the check
    // after this confirms it before the command runs.
    FreeMasterMixerChannel(third, 1);
    ASSERT_EQ(GetMasterMixerChannel(third, 0), nullptr);
    // Every movie is switched on its own, from any document; one without the channel is skipped.
    target.project = nullptr;
    // Three movies are open and two have the channel, so two toggles are expected, even with no
    // project in the target.
    Command(34963);
    EXPECT_EQ(Calls(), "ToggleMasterMute; ToggleMasterMute");
    target.project = movie_;
    // A menu item shows the mute with check 2, a button with 1.
    tools.muted = movie_;
    EXPECT_EQ(Update(34963).checked, 1);
    // Built by hand because the menu handle has to be in place before DoUpdate runs the entry.
    RecordingCmdUI menuItem(34963);
    menuItem.m_hMenu = reinterpret_cast<HMENU>(1);
    menuItem.DoUpdate(&target, true);
    EXPECT_EQ(menuItem.checked, 2);
}

// Puts one point into curve 0 and one into curve 30 of the active track, then switches on effect 0
// alone. A reset must empty the curve whose effect is on and leave the other one untouched.
TEST_F(AudioObjectCommands, TrackCurveResetsOnlyASwitchedOnCurve) {
    SampleInfo* track = Track(GetActiveTrackNumber(movie_));
    ASSERT_NE(InsertTrackCurveNode(track, 100, 10, 0), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track, 100, 10, 30), nullptr);
    Command(35232);  // the volume effect is off: the points stay
    EXPECT_EQ(track->si_TrackCurves[0].tec_PointCount, 1);
    // From here on the reset of curve 0 is available, while entry 36776 remains disabled because
    // no other effect was switched on.
    track->si_EffectFlags.Include(CEffFlags::FromFlagNumber(0));
    EXPECT_EQ(Update(35232).enabled, 1);
    EXPECT_EQ(Update(36776).enabled, 0);
    const int32_t undoSteps = movie_->pi_UndoCount;
    Command(35232);
    EXPECT_EQ(track->si_TrackCurves[0].tec_PointCount, 0);
    EXPECT_EQ(track->si_TrackCurves[30].tec_PointCount, 1);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1) << "the reset is one undo step";
    EXPECT_NE(track->si_RedrawFlags & SI_REDRAW_CHANGED, 0u) << "and the track is drawn again";
    // The effect is still on, but the curve has no points left, so this run must not add an undo
    // step.
    Command(35232);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1) << "an empty curve: nothing to reset";
}

// Checks both ends of the undo rule: no step when no selected object qualifies, and a single step
// for the whole command when several do.
TEST_F(AudioObjectCommands, ResettingEffectChainsTakesOneUndoStepForTheSelectedAudioObjects) {
    Select(Add(1, 0, 10000, SI_FLAG_VIDEO));
    int32_t undoSteps = movie_->pi_UndoCount;
    Command(33350);  // only a video object selected: nothing to reset
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
    Select(object_);
    Select(Add(2, 0, 10000, SI_FLAG_MIDI));
    // Taken after the objects were added and selected, so the difference of one belongs to the
    // command. Video, RAM and MIDI objects are selected at this point.
    undoSteps = movie_->pi_UndoCount;
    Command(33350);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
}

// Goes through the channel count of the media: with 1 the entry is disabled, with 2 it is enabled.
// The count returns to 1 before the command itself is sent.
TEST_F(AudioObjectCommands, StereoSplitIsOfferedForAStereoObject) {
    Select(object_);
    EXPECT_EQ(Update(33322).enabled, 0);  // mono media
    object_->ple_SampleInfo->si_Channels = 2;
    EXPECT_EQ(Update(33322).enabled, 1);
    // With the option bits cleared the entry sets nothing, so the result is -1 although the object
    // is still stereo.
    options.flags = 0;  // the option gate leaves the entry alone
    EXPECT_EQ(Update(33322).enabled, -1);
    object_->ple_SampleInfo->si_Channels = 1;
    // A mono object is not split.
    Command(33322);
    EXPECT_EQ(Calls(), "");
    // The count still equals the number of tracks the fixture set up, so the refused split added
    // no track.
    EXPECT_EQ(movie_->pi_SampleInfoCount, kTrackCount);
}

}  // namespace audio_object_commands_test
