// The document's object tools on a real movie through the document's
// command route: each command in each project state (no project, storyboard
// mode, playing, nothing selected, one selected audio object) gives the
// recorded calls of the arranger and the audio tools and the messages; the
// update entries read their state back. Then the real work the family does
// itself: the volume steps, the numbers asked for resample, pitch shift and
// transpose, the snap point at an object's start, refused trimmers, the
// multicam switch, sound-pool variants, the curve track's curves and the
// transition menu by its context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "app/commands/object_tool_commands.h"
#include "app/commands/tests/object_command_test_support.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_ui.h"
#include "gui/controls/colour_dialog_ui.h"
#include "engine/video/transitions/transition_commands.h"
#include "model/markers/play_cursor.h"
#include "model/markers/track_curve_edits.h"
#include "model/placement/target_track.h"
#include "model/records/program_settings.h"

namespace object_tool_commands_test {

using object_command_test::ObjectCommandFixture;
using object_command_test::RecordingCmdUI;

enum class State { kNoProject, kStoryboard, kPlaying, kNothingSelected, kOneObject };

const char* StateName(State state) {
    switch (state) {
        case State::kNoProject: return "no project";
        case State::kStoryboard: return "storyboard";
        case State::kPlaying: return "playing";
        case State::kNothingSelected: return "nothing selected";
        case State::kOneObject: return "one object";
    }
    return "?";
}

class ObjectToolCommands : public ObjectCommandFixture {
protected:
    void SetUp() override {
        ObjectCommandFixture::SetUp();
        settingsBefore_ = ProgramSettingsSnapshot();
        object_ = Add(0, 0, 10000, SI_FLAG_RAM);
        SetPlayCursorPosition(movie_, 5000, 0, 0);
        ASSERT_EQ(GetPlayCursorPosition(movie_), 5000);
    }
    void TearDown() override {
        CQzFileDialog::OnShown() = nullptr;
        {
            ProgramSettingsAccess settings;
            std::copy(std::begin(settingsBefore_.DrawModeTable), std::end(settingsBefore_.DrawModeTable),
                      settings->DrawModeTable);
        }
        ObjectCommandFixture::TearDown();
    }

    // Puts the movie into the state: the audio object [0, 10000) on track 0
    // is selected unless nothing is; the play cursor stays at 5000.
    void Enter(State state) {
        target.project = state == State::kNoProject ? nullptr : movie_;
        object_->ple_Flags &= ~PLE_SELECTED;
        if (state != State::kNothingSelected) Select(object_);
        playback.playing = state == State::kPlaying ? movie_ : nullptr;
        ProgramSettingsAccess settings;
        settings->DrawModeTable[0] = kDrawModeDefaultBit;
        settings->DrawModeTable[1] = kDrawModeShowsSlots;
        movie_->pi_DrawMode = state == State::kStoryboard ? 1 : 0;
    }

    // Each file dialog shown takes the next answer: a name typed and OK, or Cancel.
    void AnswerFileDialogs(std::vector<std::string> names) {
        CQzFileDialog::OnShown() = [this, names](CQzFileDialog& d) {
            CString title;
            d.GetWindowText(title);
            titles.push_back(title.str());
            const size_t n = shown++;
            if (n >= names.size() || names[n].empty()) {
                d.EndDialog(IDCANCEL);
                return;
            }
            d.SetDlgItemText(CFileDialog::IDC_FILENAME, names[n].c_str());
            d.SendMessage(WM_COMMAND, IDOK, 0);
            if (d.GetStartPosition() == nullptr) d.EndDialog(IDCANCEL);
        };
    }
    std::vector<std::string> titles;
    size_t shown = 0;

    PlayListEntry* object_ = nullptr;
    ProgramSettings settingsBefore_{};
};

TEST_F(ObjectToolCommands, CommandsByProjectState) {
    arranger.currentTrack = 2;
    arranger.curveTrack = 1;
    struct Row {
        UINT id;
        State state;
        const char* calls;
        const char* message;  // the start of the one message shown, or "" for none
    };
    const Row rows[] = {
        {33072, State::kNoProject, "", "Operation only possible for movies!"},
        {33072, State::kOneObject, "OpenObjectProperties", ""},
        {32988, State::kOneObject, "SetObjectHotspots 5000 selected", ""},
        {32988, State::kNothingSelected, "SetObjectHotspots 5000 all", ""},
        {34642, State::kOneObject, "SetSnapPoint 5000", ""},
        {34642, State::kNothingSelected, "", ""},
        {34642, State::kNoProject, "", ""},
        {34648, State::kOneObject, "DeleteSnapPoints selected", ""},
        {34641, State::kStoryboard, "DeleteSnapPoints all", ""},
        {34641, State::kNoProject, "", "Operation only possible for movies!"},
        {33148, State::kOneObject, "ProcessProjectBlock 34600 0", ""},
        {33148, State::kNoProject, "", ""},
        {32817, State::kNothingSelected, "ProcessProjectBlock 32817 0", ""},
        {33155, State::kOneObject, "ProcessProjectBlock 33155 0", ""},
        {33147, State::kOneObject, "RunGaterDialog; ProcessProjectBlock 33147 0", ""},
        {33147, State::kPlaying, "ToggleProjectPlayback; RunGaterDialog; ProcessProjectBlock 33147 0", ""},
        {36832, State::kOneObject, "SwitchMulticamMode 1", ""},
        {36833, State::kOneObject, "ToggleMulticamSource 2", ""},
        {34189, State::kOneObject, "ReplaceWithPoolVariant 1", ""},
        {34198, State::kOneObject, "ReplaceWithPoolVariant 10", ""},
        {34198, State::kNothingSelected, "", ""},
        {52451, State::kOneObject, "AssignDvdAudioTrack 2 0", ""},
        {52459, State::kOneObject, "AssignDvdAudioTrack 2 8", ""},
        {52463, State::kOneObject, "SelectDvdAudioTrackForPlayback 3", ""},
        {33187, State::kOneObject, "GenerateCurveFromWave 1", ""},
        {33188, State::kNoProject, "", ""},
        {33188, State::kOneObject, "InvertTrackCurves 1", ""},
        {33270, State::kOneObject, "RunEnvelopeDialog; SetCurveTrack 0; GenerateCurveFromWave 0 curve 10", ""},
        {33270, State::kNothingSelected, "RunEnvelopeDialog", ""},
        {33169, State::kNoProject, "ToggleMixerWindow", ""},
        {33516, State::kOneObject, "OpenTrimmer 33516", ""},
        {33402, State::kOneObject, "OpenTrimmer 33402", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + StateName(row.state));
        Enter(row.state);
        Command(row.id);
        EXPECT_EQ(Calls(), row.calls);
        EXPECT_EQ(Messages().rfind(row.message, 0), 0u) << Messages();
        if (row.message[0] == '\0') {
            EXPECT_EQ(Messages(), "");
        }
    }
}

TEST_F(ObjectToolCommands, UpdatesByProjectState) {
    struct Row {
        UINT id;
        State state;
        int enabled;  // -1: left as it was
        int checked;  // -1: not set
    };
    const Row rows[] = {
        {33051, State::kOneObject, 1, -1},        {33051, State::kNoProject, 0, -1},
        {34307, State::kStoryboard, 1, -1},       {32988, State::kNothingSelected, 1, -1},
        {32988, State::kNoProject, 0, -1},        {34642, State::kOneObject, 1, -1},
        {34642, State::kNoProject, 0, -1},        {34648, State::kNothingSelected, 0, -1},
        {34648, State::kOneObject, 1, -1},        {32807, State::kOneObject, 1, -1},
        {32816, State::kNoProject, 0, -1},        {33152, State::kNothingSelected, 1, -1},
        {33169, State::kNoProject, 1, 0},         {36832, State::kOneObject, 1, 0},
        {52463, State::kOneObject, 0, -1},        {34505, State::kOneObject, 0, -1},
        {33510, State::kOneObject, 0, -1},        {33267, State::kOneObject, 0, -1},
        {33402, State::kOneObject, -1, 0},        {33072, State::kNoProject, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " " + StateName(row.state));
        Enter(row.state);
        const RecordingCmdUI ui = Update(row.id);
        EXPECT_EQ(ui.enabled, row.enabled);
        EXPECT_EQ(ui.checked, row.checked);
    }
    // The computed states are left alone while the option bit is off.
    Enter(State::kOneObject);
    options.flags = 0;
    EXPECT_EQ(Update(33051).enabled, -1);
    EXPECT_EQ(Update(32988).enabled, -1);
    options.flags = kProgramOptionComputedStates;
    // The checks follow what the tools report.
    tools.mixerShown = true;
    arranger.trimmerOpen = true;
    arranger.namedDvdTrack = 3;
    arranger.transitionLengthOption = true;
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    EXPECT_EQ(Update(33169).checked, 1);
    EXPECT_EQ(Update(33402).checked, 1);
    EXPECT_EQ(Update(52463).enabled, 1);
    EXPECT_EQ(Update(52464).enabled, 0);
    EXPECT_EQ(Update(33510).enabled, 1);
    EXPECT_EQ(Update(36832).checked, 1);
    Select(Add(1, 0, 1000, SI_FLAG_PICTURE));
    EXPECT_EQ(Update(34505).enabled, 1);
}

TEST_F(ObjectToolCommands, VolumeStepsSetTheSelectedAudioObjectsInOneUndoStep) {
    PlayListEntry* video = Select(Add(1, 0, 10000, SI_FLAG_VIDEO));
    PlayListEntry* midi = Select(Add(2, 0, 10000, SI_FLAG_MIDI));
    Select(object_);
    const int32_t videoVolume = video->ple_Volume;
    struct Case {
        UINT id;
        int32_t volume;
    };
    // +20 dB is ten times full scale, 0 dB full scale, -6 dB about half.
    for (const Case& c : {Case{32807, 655350}, Case{32811, 0xFFFF}, Case{32813, 32845}}) {
        SCOPED_TRACE(c.id);
        object_->ple_Volume = 1;
        const int32_t undoSteps = movie_->pi_UndoCount;
        Command(c.id);
        EXPECT_EQ(object_->ple_Volume, c.volume);
        EXPECT_EQ(midi->ple_Volume, c.volume);
        EXPECT_EQ(video->ple_Volume, videoVolume);
        EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
    }
    // Setting the same volume again is no change and takes no undo step.
    const int32_t undoSteps = movie_->pi_UndoCount;
    Command(32813);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
    // The last step only says it is not there.
    Command(32816);
    EXPECT_EQ(Messages(), "Not yet implemented.");
    EXPECT_EQ(object_->ple_Volume, 32845);
}

TEST_F(ObjectToolCommands, ResamplePitchShiftAndTransposeSendWhatWasAsked) {
    Select(object_);
    // Resample starts at 100 %; 50 % plays twice as long.
    Answer("50");
    Command(33150);
    EXPECT_EQ(Calls(), "ProcessProjectBlock 33150 2");
    ASSERT_EQ(HeadlessSmallDialogBoxes().Shown().size(), 1u);
    Cancel();
    Command(33150);
    EXPECT_EQ(Calls(), "");

    // Three semitones up: the stored ratio 1.0594 cubed.
    Answer("3");
    Command(33152);
    EXPECT_EQ(Calls(), "ProcessProjectBlock 33152 " + object_command_test::Number(std::pow(1.0594, 3)));
    EXPECT_NEAR(object_tool_commands::PitchShiftFactor(3), 1.188995, 1e-6);
    // Beyond an octave the number is refused and asked again.
    Answer("13");
    Cancel();
    Command(33152);
    EXPECT_EQ(Calls(), "");
    EXPECT_NE(Messages().find("Please enter a number between -12 and 12!"), std::string::npos) << Messages();

    // MIDI transpose sends whole half-tones.
    PlayListEntry* midi = Select(Add(1, 0, 10000, SI_FLAG_MIDI));
    midi->ple_Transpose = 5;
    Answer("-7");
    Command(33153);
    EXPECT_EQ(Calls(), "ProcessProjectBlock 33153 -7");
}

// The grid point's own rule (an object alone at its start is refused, two
// there are not) is the arranger's: its tests run it on the real answers.
TEST_F(ObjectToolCommands, SnapPointAtAnObjectsStartIsRefused) {
    Select(object_);
    SetPlayCursorPosition(movie_, 0, 0, 0);
    Command(34642);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Messages().rfind("A snap point cannot be placed exactly at the beginning of an object.", 0), 0u)
        << Messages();
    Command(32988);
    EXPECT_EQ(Calls(), "SetObjectHotspots 0 selected");
}

TEST_F(ObjectToolCommands, OnlyTheObjectTrimmerSaysItRefusedTheObject) {
    Select(object_);
    struct Case {
        UINT id;
        ObjectToolAnswer answer;
        const char* message;
    };
    const Case cases[] = {{33516, ObjectToolAnswer::kRefused, "No video or VFX object selected."},
                          {33516, ObjectToolAnswer::kNotAvailable, ""},
                          {33402, ObjectToolAnswer::kRefused, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        arranger.trimmer = c.answer;
        Command(c.id);
        EXPECT_EQ(Messages(), c.message);
    }
}

TEST_F(ObjectToolCommands, MulticamModeSwitchesOrLeavesWithOneUndoStep) {
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    int32_t undoSteps = movie_->pi_UndoCount;
    Command(36832);
    EXPECT_EQ(Calls(), "LeaveMulticamMode") << "the mode bit is the one the rest of the program reads";
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);

    // Switching on that the arranger refuses (too few source tracks) takes no step.
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    arranger.multicamSwitches = false;
    undoSteps = movie_->pi_UndoCount;
    Command(36832);
    EXPECT_EQ(Calls(), "SwitchMulticamMode 1");
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
}

TEST_F(ObjectToolCommands, PoolVariantsMarkTheMovieOnlyWhenAnObjectChanged) {
    Select(object_);
    Select(Add(1, 0, 1000));
    for (bool changes : {false, true}) {
        SCOPED_TRACE(changes);
        arranger.poolChanges = changes;
        const int32_t undoSteps = movie_->pi_UndoCount;
        const int32_t changeCount = movie_->pi_ChangeCount;
        Command(34191);
        EXPECT_EQ(Calls(), "ReplaceWithPoolVariant 3; ReplaceWithPoolVariant 3");
        EXPECT_EQ(movie_->pi_UndoCount, undoSteps + (changes ? 1 : 0));
        EXPECT_EQ(movie_->pi_ChangeCount > changeCount, changes);
    }
}

TEST_F(ObjectToolCommands, TheCurveTracksCurvesAreShownHiddenAndErased) {
    SampleInfo* track = Track(1);
    // Without a curve track nothing happens.
    Command(52045);
    EXPECT_EQ(GetEditedTrackCurve(track), -1);

    arranger.curveTrack = 1;
    Command(52045);
    EXPECT_EQ(GetEditedTrackCurve(track), 5);
    EXPECT_EQ(Update(52045).checked, 1);
    EXPECT_EQ(Update(52046).checked, 0);
    Command(52046);
    EXPECT_EQ(GetEditedTrackCurve(track), 6);
    Command(52046);
    EXPECT_EQ(GetEditedTrackCurve(track), -1);
    EXPECT_EQ(Update(52046).checked, 0);

    // Erasing takes the points of curve 0 and one undo step; an empty curve none.
    ASSERT_NE(InsertTrackCurveNode(track, 100, 10, 0), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track, 200, 20, 0), nullptr);
    ASSERT_NE(InsertTrackCurveNode(track, 200, 20, 30), nullptr);
    int32_t undoSteps = movie_->pi_UndoCount;
    Command(33189);
    EXPECT_EQ(track->si_TrackCurves[0].tec_PointCount, 0);
    EXPECT_EQ(track->si_TrackCurves[30].tec_PointCount, 1);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps + 1);
    undoSteps = movie_->pi_UndoCount;
    Command(33189);
    EXPECT_EQ(movie_->pi_UndoCount, undoSteps);
}

TEST_F(ObjectToolCommands, TheTransitionRangeFollowsTheEffectMenuContext) {
    Select(object_);
    // An audio effect menu applies its preset.
    for (int context : {16, 17, 27, 28}) {
        tools.menuContext = context;
        Command(50007);
        EXPECT_EQ(Calls(), "ApplyEffectMenuCommand 50007") << context;
    }
    // The transition menu brackets its change, in every case.
    tools.menuContext = 48;
    Command(50001);
    EXPECT_EQ(Calls(), "BeginTransitionChange; EndTransitionChange");
    object_->ple_Flags &= ~PLE_SELECTED;
    Command(50001);
    EXPECT_EQ(Calls(), "BeginTransitionChange; EndTransitionChange");
    // No menu context: nothing.
    tools.menuContext = 0;
    Command(50001);
    EXPECT_EQ(Calls(), "");
}

TEST_F(ObjectToolCommands, ATransitionTemplateOverwritesAFileOnlyWhenTheUserSaysSo) {
    Select(object_);
    const std::string existing = TempPath("cut.TRP");
    FILE* file = std::fopen(existing.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("kept", file);
    std::fclose(file);

    // Cancel on the question asks for another name; Cancel there ends it.
    requesters_.Script(RequesterAction::Press(2));
    AnswerFileDialogs({existing, ""});
    Command(34213);
    EXPECT_EQ(shown, 2u);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0], "Save as template...");
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text.rfind("The file\n '", 0), 0u) << requesters_.Shown()[0].text;
    EXPECT_EQ(Calls(), "");

    // Overwrite writes it inside one transition change.
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(1));
    shown = 0;
    AnswerFileDialogs({existing});
    Command(34213);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(Calls(), "BeginTransitionChange; EndTransitionChange");

    // Without an object nothing is asked.
    object_->ple_Flags &= ~PLE_SELECTED;
    shown = 0;
    Command(34213);
    EXPECT_EQ(shown, 0u);
}

TEST_F(ObjectToolCommands, ObjectColoursComeFromTheColourDialog) {
    Select(object_);
    CHeadlessColourDialogUi& chooser = GetHeadlessColourDialogUi();
    chooser.Clear();
    chooser.Script(0x123456);
    Command(33051);
    EXPECT_EQ(Calls(), "ApplyToSelectedObjects 14 1193046");
    chooser.Script(0x10);
    Command(33055);
    EXPECT_EQ(Calls(), "ApplyToSelectedObjects 18 16");
    chooser.Script(-1);  // cancelled
    Command(33051);
    EXPECT_EQ(Calls(), "");
    ASSERT_EQ(chooser.Requests().size(), 3u);
    EXPECT_NE(chooser.Requests()[0].flags & CC_FULLOPEN, 0u);
    chooser.Clear();
}

TEST_F(ObjectToolCommands, EffectSettingsOpenForTheObjectThatCarriesThem) {
    // A plain cut: the settings belong to the object after it.
    PlayListEntry* next = Add(0, 10000, 20000, SI_FLAG_VIDEO);
    Select(object_);
    Command(33403);
    EXPECT_EQ(Calls(), "OpenVideoPluginSettings 10000");
    // An object whose media keeps its own settings (a 3D effect) takes them.
    PlayListEntry* effect = Select(Add(1, 0, 5000, SI_FLAG_3D_EFFECT));
    object_->ple_Flags &= ~PLE_SELECTED;
    Command(33403);
    EXPECT_EQ(Calls(), "OpenVideoPluginSettings 0");
    // A split mark is cleared and the object before it taken (then the one after that).
    effect->ple_Flags &= ~PLE_SELECTED;
    next->ple_Flags |= 0x80000000u;
    arranger.markedTransition = next;
    Command(33403);
    EXPECT_EQ(Calls(), "OpenVideoPluginSettings 10000");
    EXPECT_EQ(next->ple_Flags & 0x80000000u, 0u);
    // Nothing to open without an object.
    arranger.markedTransition = nullptr;
    Command(33403);
    EXPECT_EQ(Calls(), "");
}

TEST_F(ObjectToolCommands, TheTransitionMenuSetsTheCutBeforeTheObjectOrInAStoryboardTheObjectItself) {
    // Three video objects in a row on the first track, the middle one
    // selected, at plain cuts; the menu's second entry is the crossfade.
    struct Row {
        PlayListEntry* first;
        PlayListEntry* middle;
    };
    auto row = [this](int32_t start) {
        PlayListEntry* first = Add(0, start, start + 10000, SI_FLAG_VIDEO);
        PlayListEntry* middle = Select(Add(0, start + 10000, start + 20000, SI_FLAG_VIDEO));
        Add(0, start + 20000, start + 30000, SI_FLAG_VIDEO);
        return Row{first, middle};
    };
    tools.menuContext = 48;
    const Row storyboard = row(100000);
    const int32_t cut = GetObjectTransitionKind(storyboard.middle, nullptr);

    // In a storyboard the selected object's own cut.
    Enter(State::kStoryboard);
    object_->ple_Flags &= ~PLE_SELECTED;
    Command(50001);
    const int32_t crossfade = GetObjectTransitionKind(storyboard.middle, nullptr);
    EXPECT_NE(crossfade, cut);
    EXPECT_EQ(GetObjectTransitionKind(storyboard.first, nullptr), cut);

    // In the arrangement the cut in front of it.
    storyboard.middle->ple_Flags &= ~PLE_SELECTED;
    const Row arrangement = row(200000);
    Enter(State::kNothingSelected);
    Command(50001);
    EXPECT_EQ(GetObjectTransitionKind(arrangement.first, nullptr), crossfade);
    EXPECT_EQ(GetObjectTransitionKind(arrangement.middle, nullptr), cut);
}

}  // namespace object_tool_commands_test
