// The video and picture object commands on a real movie through the
// document's dispatch: the dialogs and effect pages by the state of the
// selection (what the video tools and the explorer were asked, and which
// message was shown), the exclusive effect groups, quarter turns, the single
// effect switches, the beat offsets, the effect clipboard, backgrounds, the
// panorama's question, and the update states of the family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/tests/media_command_test_support.h"
#include "core/dialogs/requester_ui.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "fx/effect_pages_services.h"
#include "fx/video_tools_services.h"
#include "model/arrangement/object_effects.h"
#include "model/effects/effect_transfer.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_kinds.h"

namespace video_object_commands_test {

using media_command_test::RecordingCmdUI;

// The video tools and the explorer's pages as they were asked.
class VideoTools : public IVideoToolServices, public IEffectPagesServices {
public:
    // Each tool call leaves one word in the shared list and reports success. The arguments are
    // dropped, so a test sees which tools ran, in what order and how often, but not for which
    // object.
    bool OpenVideoCleaningDialog(ProjektInfo*, PlayListEntry*) override { return Call("cleaning"); }
    bool OpenSceneDetection(ProjektInfo*, PlayListEntry*) override { return Call("scenes"); }
    bool OpenImageStabilizer(ProjektInfo*, PlayListEntry*) override { return Call("stabilizer"); }
    bool OpenKeyFrameAnimation(ProjektInfo*, PlayListEntry*) override { return Call("key frames"); }
    bool RunPanoramaTool(ProjektInfo*) override { return Call("panorama"); }
    bool CreateStillFrame(ProjektInfo*, PlayListEntry*) override { return Call("still frame"); }
    bool BuildFrameTable(PlayListEntry*) override { return Call("frame table"); }
    // Call runs first and returns true, so the request is recorded even when zoomChanges makes the
    // answer false. Preset 1 is recorded as "zoom 1".
    bool ApplyZoomPreset(ProjektInfo*, PlayListEntry*, int preset) override {
        return Call("zoom " + std::to_string(preset)) && zoomChanges;
    }
    // The state queries answer from fields and record nothing, so an update between two commands
    // does not disturb the expected calls.
    bool IsZoomPreset(const PlayListEntry*, int preset) override { return preset == zoomPresetInEffect; }
    bool ApplyMotionEffect(ProjektInfo*, PlayListEntry*, int n) override {
        return Call("move " + std::to_string(n)) && zoomChanges;
    }
    bool Toggle16to9(ProjektInfo*, PlayListEntry*) override { return Call("16:9"); }
    int GetVideoStreamState(PlayListEntry*) override { return streamState; }
    bool SaveObjectVideoEffects(ProjektInfo*, PlayListEntry*) override { return Call("save ifx"); }

    void SetExplorerPagesActive(bool) override { Call("pages active"); }
    bool ExplorerHandleCommand(unsigned command) override { return Call("explorer " + std::to_string(command)); }
    bool OpenEffectSubPage(const char* name) override { return Call(std::string("page ") + name); }
    bool RunEffectPageButton(unsigned command) override { return Call("button " + std::to_string(command)); }

    // The constant true lets an override return the call directly or join it with a further
    // condition.
    bool Call(std::string what) {
        calls.push_back(std::move(what));
        return true;
    }
    std::vector<std::string> calls;
    bool zoomChanges = true;
    // With -1 no preset counted from zero is in effect, so the zoom commands come up unchecked
    // unless a test sets another value.
    int zoomPresetInEffect = -1;
    int streamState = 0;
};

// One recorder stands in for both service interfaces, so calls to the video tools and to the
// effect pages land in a single list and their order against each other can be checked.
class VideoObjectCommands : public media_command_test::CommandFixture {
protected:
    // The base fixture is set up first, then the recorder is installed. The services hold a plain
    // pointer to a member of this fixture, which TearDown takes back before the fixture is
    // destroyed.
    void SetUp() override {
        CommandFixture::SetUp();
        SetVideoToolServices(&tools);
        SetEffectPagesServices(&tools);
        requesters_.Reset();
    }
    // The effect clipboard is not a member of the fixture, so it is emptied here; otherwise a
    // copied effect would reach the next test, and the paste command would start enabled there.
    // The services are withdrawn before the base fixture is torn down.
    void TearDown() override {
        ClearVideoEffectClipboard();
        SetEffectPagesServices(nullptr);
        SetVideoToolServices(nullptr);
        CommandFixture::TearDown();
    }
    // The focus and the selected flags are cleared together, since commands may go by either one.
    // The objects stay on their tracks, so a test that adds one per row collects them in the
    // movie.
    void DeselectAll() {
        services_.focus = nullptr;
        for (int32_t t = 0; t < kTrackCount; ++t)
            for (auto* ple = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs(ple))
                ple->ple_Flags &= ~PLE_SELECTED;
    }
    // The word a "no object selected" message names.
    bool NamesWord(long wordId) const {
        // Exactly one box must have been shown. The word is only searched for within the text,
        // because the message is built around it.
        return boxes_.texts.size() == 1 && boxes_.texts[0].find(LoadStringTemp(wordId)) != std::string::npos;
    }

    VideoTools tools;
};

TEST_F(VideoObjectCommands, DialogsAndPagesByTheSelection) {
    // The values do double duty: they index the materials below and give each kind its own track
    // and time. kTitle is 3, so a title goes onto track 3 from 3000 to 3900.
    enum State { kNothing, kPicture, kVideo, kTitle };
    struct Row {
        UINT id;
        State state;
        std::vector<std::string> calls;
        long message;  // shown by id; 0: none
        long word;     // the word of the "no object selected" message; 0: none
    };
    // A command appears once for each selection that changes its outcome. 35317 with a video still
    // names the word of 7578, as with nothing selected, because the panorama wants pictures. The
    // page commands need no selection and make two calls, the explorer command before the sub
    // page.
    const Row rows[] = {
        {32824, kNothing, {}, 1946, 0},
        {33370, kNothing, {}, 2023, 0},
        {33370, kTitle, {"cleaning"}, 0, 0},
        {33346, kNothing, {}, 0, 1899},
        {33346, kVideo, {"scenes"}, 0, 0},
        {34306, kNothing, {}, 0, 1899},
        {34306, kPicture, {}, 0, 0},
        {34662, kNothing, {}, 0, 1899},
        {35317, kNothing, {}, 0, 7578},
        {35317, kVideo, {}, 0, 7578},
        {33351, kNothing, {}, 7191, 0},
        {33351, kPicture, {"save ifx"}, 0, 0},
        {33502, kNothing, {}, 6413, 0},
        {33502, kTitle, {}, 6413, 0},  // zoom sections are for video and pictures
        {33503, kPicture, {"zoom 1"}, 0, 0},
        {33517, kNothing, {}, 6414, 0},
        {33522, kTitle, {"move 5"}, 0, 0},
        {36844, kNothing, {}, 0, 0},
        {36844, kVideo, {"still frame"}, 0, 0},
        {33438, kNothing, {}, 0, 0},
        {34313, kPicture, {"key frames"}, 0, 0},
        {33477, kPicture, {}, 0, 0},  // the stabiliser takes video files only
        {33477, kVideo, {"stabilizer"}, 0, 0},
        {34978, kPicture, {}, 0, 0},
        {34978, kVideo, {"16:9"}, 0, 0},
        {36871, kNothing, {"explorer 1394", "page IDC_BUTTON_SM_BRIGHTNESS_SUB_PAGE"}, 0, 0},
        {36872, kNothing, {"explorer 1394", "page IDC_BUTTON_SM_3DDIST_SUB_PAGE"}, 0, 0},
        {52605, kNothing, {"button 52605"}, 0, 0},
    };
    // The order must match State. The leading 0 is a filler for kNothing, where no object is
    // added.
    const uint32_t materials[] = {0, SI_FLAG_PICTURE, SI_FLAG_VIDEO, SI_FLAG_TITLE};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " in state " + std::to_string(r.state));
        // The movie and the recorders are shared by all rows, so calls, messages and selection are
        // cleared before each one. Without this a row would also see what the rows before it left
        // behind.
        tools.calls.clear();
        boxes_.texts.clear();
        DeselectAll();
        if (r.state != kNothing) Current(Add(r.state, 1000 * r.state, 1000 * r.state + 900, materials[r.state]));
        // True is expected even where the command does nothing or just shows a message. It says
        // that the command was handled, not that a tool ran.
        EXPECT_TRUE(Run(r.id));
        EXPECT_EQ(tools.calls, r.calls);
        if (r.message != 0) {
            EXPECT_EQ(Messages(), std::vector<std::string>{Message(r.message)});
        }
        if (r.word != 0) {
            EXPECT_TRUE(NamesWord(r.word)) << (Messages().empty() ? "" : Messages()[0]);
        }
        // A row without message and word must stay silent. 34306 with a picture, for example,
        // expects neither a tool call nor a box.
        if (r.message == 0 && r.word == 0) {
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(VideoObjectCommands, FrameTablesForEverySelectedVideoAndTheMarkerDisplayOption) {
    Select(Add(1, 0, 1000, SI_FLAG_VIDEO));
    Select(Add(2, 0, 1000, SI_FLAG_VIDEO));
    Select(Add(3, 0, 1000, SI_FLAG_PICTURE));
    Add(4, 0, 1000, SI_FLAG_VIDEO);  // not selected
    // Of the three selected objects the picture is passed over, and the unselected video on track
    // 4 is left out as well. The recorder does not keep the object, so the two equal entries are
    // the proof that two videos were taken.
    EXPECT_TRUE(Run(35092));
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"frame table", "frame table"}));

    // The flags are read rather than assumed, and the whole word is compared. This shows that the
    // first run changes bit 0x4000 and no other, and that the second run restores the starting
    // value.
    const int32_t flags = ProgramSettingsSnapshot().Flags;
    EXPECT_TRUE(Run(33347));
    EXPECT_EQ(ProgramSettingsSnapshot().Flags, flags ^ 0x4000);
    EXPECT_EQ(arranger.markerDraws, 1);
    EXPECT_TRUE(Run(33347));
    EXPECT_EQ(ProgramSettingsSnapshot().Flags, flags);
}

TEST_F(VideoObjectCommands, TheVideoControllerCountsItsUse) {
    Current(Add(1, 0, 1000, SI_FLAG_VIDEO));
    // The count is compared with its earlier value, since uses counted before this test may
    // already be in it.
    const int64_t before = vidcraft::FeatureUseCount("MODULES", "OpenVideoEffectPage_BUTTON");
    EXPECT_TRUE(Run(32824));
    EXPECT_EQ(vidcraft::FeatureUseCount("MODULES", "OpenVideoEffectPage_BUTTON"), before + 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VideoObjectCommands, AnExclusiveGroupKeepsOneEffectAndThePickedActiveOneSwitchesItOff) {
    PlayListEntry* a = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    PlayListEntry* b = Select(Add(2, 0, 1000, SI_FLAG_VIDEO));
    PlayListEntry* sound = Select(Add(3, 0, 1000, SI_FLAG_RAM));
    // Two objects change below, yet the count may rise by one step only, so a single undo covers
    // the whole selection.
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_TRUE(Run(33444));  // effect 42
    for (PlayListEntry* ple : {a, b}) EXPECT_TRUE(SFXIsActive(ple, 42));
    EXPECT_FALSE(SFXIsActive(sound, 42));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);  // one notification for all
    EXPECT_EQ(Update(33444).checked, 1);
    // The pick clears the effect in force before the new one counts: 42 goes off, 44 comes on, and
    // the check mark moves from 33444 to 33446.
    EXPECT_TRUE(Run(33446));  // effect 44 in place of 42
    EXPECT_FALSE(SFXIsActive(a, 42));
    EXPECT_TRUE(SFXIsActive(a, 44));
    EXPECT_EQ(Update(33444).checked, 0);
    EXPECT_EQ(Update(33446).checked, 1);
    EXPECT_TRUE(Run(33446));  // the active one picked: the group is off
    // The whole range 42 to 46 is checked, so that switching off neither leaves an effect behind
    // nor moves on to a neighbour.
    for (int32_t effect = 42; effect <= 46; ++effect) EXPECT_FALSE(SFXIsActive(a, effect)) << effect;
    // The false colours are a group of their own.
    EXPECT_TRUE(Run(33450));
    // Effect 34 lies outside 42 to 46, so it has to be checked apart from the group above.
    EXPECT_TRUE(SFXIsActive(a, 34));
    EXPECT_EQ(Update(33450).checked, 1);
    EXPECT_EQ(Update(33449).checked, 0);
}

TEST_F(VideoObjectCommands, QuarterTurnsAddUpModuloFour) {
    PlayListEntry* picture = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    // The low two bits hold the number of quarter turns. Four runs give 1, 2, 3 and then 0, so the
    // fourth must wrap around to the upright position.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(Run(33584));
        EXPECT_EQ(picture->ple_GeometryFlags & 3, static_cast<uint32_t>(i % 4)) << i;
    }
    // The loop ended at 0, so 33586 adds two quarters and gives 2. 33585 then goes one quarter
    // back, which is the same as adding three: 2 + 3 = 5, and 5 modulo 4 is 1.
    EXPECT_TRUE(Run(33586));
    EXPECT_EQ(picture->ple_GeometryFlags & 3, 2u);
    EXPECT_TRUE(Run(33585));
    EXPECT_EQ(picture->ple_GeometryFlags & 3, 1u);
    // A title is not turned.
    PlayListEntry* title = Current(Add(2, 0, 1000, SI_FLAG_TITLE));
    // The picture leaves the selection, so the title stands alone when the command runs.
    picture->ple_Flags &= ~PLE_SELECTED;
    EXPECT_TRUE(Run(33584));
    EXPECT_EQ(title->ple_GeometryFlags & 3, 0u);
}

TEST_F(VideoObjectCommands, TheSingleSwitchesOfTheCurrentPicture) {
    PlayListEntry* picture = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    // Each switch brings its own way to read the state back from the object, because deinterlacing
    // is a bit in the interlace mode while the other two are effects.
    struct Switch {
        UINT id;
        bool (*on)(const PlayListEntry*);
    };
    const Switch switches[] = {
        {36867, [](const PlayListEntry* p) { return (GetObjectInterlaceMode(p) & kInterlaceDeinterlace) != 0; }},
        {36868, [](const PlayListEntry* p) { return SFXIsActive(p, 77); }},
        {36869, [](const PlayListEntry* p) { return SFXIsActive(p, 84); }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.id);
        // The count is taken anew for each switch, so every one must draw exactly one preview
        // frame by itself when switched on.
        const int frames = arranger.previewFrames;
        EXPECT_TRUE(Run(s.id));
        EXPECT_TRUE(s.on(picture));
        EXPECT_NE(picture->ple_Flags & PLE_NEEDS_REDRAW, 0u);
        EXPECT_EQ(arranger.previewFrames, frames + 1);
        RecordingCmdUI ui = Update(s.id);
        EXPECT_EQ(ui.enabled, 1);
        EXPECT_EQ(ui.checked, 1);
        // The second run must undo the first, which also leaves the picture unchanged for the next
        // switch.
        EXPECT_TRUE(Run(s.id));
        EXPECT_FALSE(s.on(picture));
        EXPECT_EQ(Update(s.id).checked, 0);
    }
    // The interlace word keeps its field order.
    SetObjectDeinterlace(picture, false);
    // The whole value is compared here, whereas the switch above looked at a single bit.
    EXPECT_EQ(GetObjectInterlaceMode(picture), kInterlaceProgressive);
}

TEST_F(VideoObjectCommands, BeatOffsetsSwitchBetweenOneBeatAndNone) {
    movie_->pi_BPM = 120.0;
    PlayListEntry* ple = Current(Add(1, 0, 100000, SI_FLAG_VIDEO));
    // At 120 beats a minute a beat lasts half a second. Its length in samples is asked from the
    // movie, so the test does not depend on a particular sample rate.
    const int32_t beat = static_cast<int32_t>(GetBeatLengthSamples(movie_, 0));
    // With a beat of zero the switched on and switched off offsets would be equal and the checks
    // below would prove nothing, so the test stops here.
    ASSERT_GT(beat, 0);
    EXPECT_TRUE(Run(33284));
    EXPECT_EQ(ple->ple_StartOffset, beat);
    EXPECT_EQ(ple->ple_EndOffset, beat);
    RecordingCmdUI on = Update(33284);
    EXPECT_EQ(on.enabled, 1);
    EXPECT_EQ(on.checked, 1);
    ple->ple_EndOffset = 0;  // either offset counts
    EXPECT_EQ(Update(33284).checked, 1);
    // The start offset alone still counts as on, so this run clears both offsets instead of
    // filling the end offset again.
    EXPECT_TRUE(Run(33284));
    EXPECT_EQ(ple->ple_StartOffset, 0);
    EXPECT_EQ(ple->ple_EndOffset, 0);
    // With nothing selected the command is disabled and loses its check mark.
    ple->ple_Flags &= ~PLE_SELECTED;
    RecordingCmdUI off = Update(33284);
    EXPECT_EQ(off.enabled, 0);
    EXPECT_EQ(off.checked, 0);
}

TEST_F(VideoObjectCommands, CopiedEffectsGoOntoTheSelection) {
    PlayListEntry* from = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    SFXSetActive(from, 77);
    // Paste is disabled while the clipboard is empty, and enabled once the copy command has run.
    EXPECT_EQ(Update(36784).enabled, 0);
    EXPECT_TRUE(Run(36783));
    EXPECT_EQ(Update(36784).enabled, 1);
    PlayListEntry* to = Add(2, 0, 1000, SI_FLAG_VIDEO);
    // The source leaves the selection before the paste, so the video is the target. Effect 77 must
    // arrive there although it was copied from a picture.
    from->ple_Flags &= ~PLE_SELECTED;
    Current(to);
    EXPECT_TRUE(Run(36784));
    EXPECT_TRUE(SFXIsActive(to, 77));
}

TEST_F(VideoObjectCommands, ThePanoramaAsksBeforeItRunsWithOnePicture) {
    PlayListEntry* first = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    // The answer has to be queued before the command runs, because the question comes up inside
    // it. The number is the place of the button counted from 1, so 2 picks the second entry of the
    // list checked below.
    requesters_.Script(RequesterAction::Press(2));  // Cancel
    EXPECT_TRUE(Run(35317));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    const ShownRequester asked = requesters_.Shown()[0];
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{LoadStringTemp(1633), LoadStringTemp(1583)}));
    // A remaining placeholder would mean that the number was not put into the text.
    EXPECT_EQ(asked.text.find("%d"), std::string::npos);
    EXPECT_TRUE(tools.calls.empty());

    requesters_.Script(RequesterAction::Press(1));  // Continue
    EXPECT_TRUE(Run(35317));
    EXPECT_EQ(tools.calls, std::vector<std::string>{"panorama"});

    Select(Add(2, 0, 1000, SI_FLAG_PICTURE));  // two: no question
    EXPECT_TRUE(Run(35317));
    // Shown() keeps adding up: the cancelled and the continued question make two. It stays at two
    // here, so the third run asked nothing, while the tool calls rose from one to two.
    EXPECT_EQ(requesters_.Shown().size(), 2u);
    EXPECT_EQ(tools.calls.size(), 2u);
    (void)first;
}

TEST_F(VideoObjectCommands, SetAsBackgroundFlipsTheMarkOfTheSelection) {
    PlayListEntry* picture = Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
    EXPECT_EQ(Update(35226).checked, 0);
    EXPECT_EQ(Update(35224).enabled, 1);
    EXPECT_TRUE(Run(35226));
    EXPECT_TRUE(IsBackgroundObject(picture));
    // A marked object keeps the command enabled and shows the mark as a check.
    RecordingCmdUI ui = Update(35226);
    EXPECT_EQ(ui.enabled, 1);
    EXPECT_EQ(ui.checked, 1);
    EXPECT_EQ(Update(35224).enabled, 0);  // a background gets no background design
}

TEST_F(VideoObjectCommands, UpdateStatesOfTheFamily) {
    // kNoProject hands a null movie to the update handler, while the other two pass the real one
    // and differ in the selection.
    enum State { kNoProject, kNothingSelected, kPicture };
    struct Row {
        UINT id;
        State state;
        int enabled;  // -1: left as it was
        int checked;
    };
    // Most rows touch the enabled state alone. 36844 stays enabled even without a project, and
    // 33502 sets just the check mark, so its enabled value remains -1.
    const Row rows[] = {
        {33370, kNoProject, 0, -1},       {33370, kNothingSelected, 0, -1}, {33370, kPicture, 1, -1},
        {34310, kNothingSelected, 0, -1}, {34310, kPicture, 0, -1},         {36844, kNoProject, 1, -1},
        {35317, kNothingSelected, 0, -1}, {35317, kPicture, 1, -1},         {33584, kNoProject, 0, -1},
        {33584, kPicture, 1, -1},         {36868, kNothingSelected, 1, 0},  {33438, kPicture, 1, -1},
        {33346, kPicture, 1, -1},         {33477, kPicture, 1, -1},         {35110, kNothingSelected, 0, -1},
        {35225, kPicture, 0, -1},         {35228, kPicture, 0, -1},         {36787, kPicture, 1, -1},
        {33502, kPicture, -1, 0},         {34979, kPicture, -1, 0},         {35176, kPicture, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " in state " + std::to_string(r.state));
        // Pictures from earlier rows remain in the movie, so they are deselected to keep
        // kNothingSelected true to its name.
        DeselectAll();
        if (r.state == kPicture) Current(Add(1, 0, 1000, SI_FLAG_PICTURE));
        RecordingCmdUI ui = Update(r.id, r.state == kNoProject ? nullptr : movie_);
        EXPECT_EQ(ui.enabled, r.enabled);
        EXPECT_EQ(ui.checked, r.checked);
    }
    // An effect on the current picture offers "All effects off"; without the option bit nothing is set.
    PlayListEntry* picture = Current(Add(2, 0, 1000, SI_FLAG_PICTURE));
    // The same command was disabled for a plain picture in the table, so the active effect is what
    // enables it.
    SFXSetActive(picture, 77);
    EXPECT_EQ(Update(34310).enabled, 1);
    options.flags = 0;
    // The value is -1 and not 0: the handler leaves the item alone instead of disabling it.
    EXPECT_EQ(Update(34310).enabled, -1);
}

}  // namespace video_object_commands_test
