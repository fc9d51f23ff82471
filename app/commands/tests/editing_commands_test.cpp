// The document's range, selection, clipboard and undo commands on a real
// movie, through the document's own route: one table of command x project
// state (no project, storyboard mode, nothing selected, one object, a
// protected project, a wave project) -> the arrangement's editing calls,
// the messages and the update state; then the follow-ups that the table
// cannot show (the range after a cut, undo steps, the surround question,
// the split's check mark).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/arranger_edit_services.h"
#include "app/commands/editing_commands.h"
#include "app/commands/tests/command_family_test_support.h"
#include "app/views/mode_drop_downs.h"
#include "core/dialogs/requester_ui.h"
#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"

namespace editing_commands_test {

using command_family_test::CallLog;
using command_family_test::CommandFamilyFixture;
using command_family_test::RecordingCmdUI;

// The arrangement's editing, recording each operation; every one succeeds.
class RecordingEdit : public IArrangerEditServices {
public:
    CallLog log;
    bool splitSurround = false;
    bool curvePointCurrent = false;
    int32_t trackCurvePoints = 0;
    int32_t objectCurvePoints = 0;

    bool CopyRangeToNewProject(ProjektInfo*) override { return Done("CopyRangeToNewProject"); }
    bool CutRangeToClip(ProjektInfo*) override { return Done("CutRangeToClip"); }
    bool DeleteRange(ProjektInfo*, long) override { return Done("DeleteRange"); }
    bool ExtractRange(ProjektInfo*) override { return Done("ExtractRange"); }
    bool PasteRangeAtStartMarker(ProjektInfo*, UINT) override { return Done("PasteRangeAtStartMarker"); }
    bool CopySelectedObjects(ProjektInfo*) override { return Done("CopySelectedObjects"); }
    bool CutSelectedObjects(ProjektInfo*) override { return Done("CutSelectedObjects"); }
    bool PasteObjects(ProjektInfo*, int32_t, int mode) override { return Done("PasteObjects:" + std::to_string(mode)); }
    bool DeleteSelectedObjects(ProjektInfo*, int mode) override {
        return Done("DeleteSelectedObjects:" + std::to_string(mode));
    }
    bool DuplicateSelectedObjects(ProjektInfo*) override { return Done("DuplicateSelectedObjects"); }
    bool SelectAllUnlockedObjects(ProjektInfo*) override { return Done("SelectAllUnlockedObjects"); }
    int32_t ApplyToTrackObjects(ProjektInfo*, int mode) override {
        return Done("ApplyToTrackObjects:" + std::to_string(mode)) ? 1 : 0;
    }
    void RenumberPastedGroups(ProjektInfo*) override { log.Add("RenumberPastedGroups"); }
    void MarkSelectionChangesForRedraw(ProjektInfo*) override { log.Add("MarkSelectionChangesForRedraw"); }
    bool BuildGroup(ProjektInfo*) override { return Done("BuildGroup"); }
    bool DissolveGroups(ProjektInfo*, int mode) override { return Done("DissolveGroups:" + std::to_string(mode)); }
    bool IsSplitSurroundSelection(ProjektInfo*) override { return splitSurround; }
    bool ExtractSurroundStereoTracks(ProjektInfo*) override { return Done("ExtractSurroundStereoTracks"); }
    int32_t FitLoopToPlayedPart(ProjektInfo*) override { return Done("FitLoopToPlayedPart") ? 1 : 0; }
    int32_t ResetLoopToMedia(ProjektInfo*) override { return Done("ResetLoopToMedia") ? 1 : 0; }
    int32_t SplitSelectedObjectsAt(ProjektInfo*, int32_t at) override {
        return Done("SplitSelectedObjectsAt:" + std::to_string(at)) ? 1 : 0;
    }
    bool IsTrackCurvePointCurrent(ProjektInfo*) override { return curvePointCurrent; }
    int32_t DeleteSelectedTrackCurvePoints(ProjektInfo*, int32_t curves) override {
        log.Add("DeleteSelectedTrackCurvePoints:" + std::to_string(curves));
        return trackCurvePoints;
    }
    int32_t DeleteSelectedObjectCurvePoints(ProjektInfo*) override {
        log.Add("DeleteSelectedObjectCurvePoints");
        return objectCurvePoints;
    }
    bool StoryboardDeleteSelection(ProjektInfo*) override { return Done("StoryboardDeleteSelection"); }
    bool StoryboardCutSelection(ProjektInfo*) override { return Done("StoryboardCutSelection"); }
    bool StoryboardCopySelection(ProjektInfo*) override { return Done("StoryboardCopySelection"); }
    bool StoryboardPaste(ProjektInfo*) override { return Done("StoryboardPaste"); }
    bool StoryboardClipboardHasEntries() override { return false; }

private:
    bool Done(const std::string& call) {
        log.Add(call);
        return true;
    }
};

enum class State { kNoProject, kStoryboard, kNothingSelected, kOneObject, kProtected, kCurvePoint, kWave };

const char* StateName(State s) {
    constexpr const char* kNames[] = {"no project", "storyboard", "nothing selected", "one object",
                                      "protected",  "curve point", "wave project"};
    return kNames[static_cast<int>(s)];
}

class EditingCommands : public CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        SetArrangerEditServices(&edit_);
        object_ = Add(0, 0, 3000, SI_FLAG_VIDEO);
    }
    void TearDown() override {
        SetArrangerEditServices(nullptr);
        SetCurrentCutCommand(0);
        CommandFamilyFixture::TearDown();
    }

    // The project of a state, with the range 1000..5000 where it has one.
    ProjektInfo* Enter(State state) {
        edit_.curvePointCurrent = state == State::kCurvePoint;
        edit_.trackCurvePoints = state == State::kCurvePoint ? 2 : 0;
        switch (state) {
            case State::kNoProject: return nullptr;
            case State::kWave: {
                ProjektInfo* wave = Media(SI_FLAG_RAM);
                wave->pi_RangeInfo.ri_Left = 1000;
                wave->pi_RangeInfo.ri_Right = 5000;
                return wave;
            }
            default: break;
        }
        movie_->pi_DrawMode = state == State::kStoryboard ? kStoryboardMode : 0;
        movie_->pi_Flags = state == State::kProtected ? movie_->pi_Flags | kProjectProtectedFlag
                                                      : movie_->pi_Flags & ~kProjectProtectedFlag;
        if (state == State::kNothingSelected) {
            object_->ple_Flags &= ~PLE_SELECTED;
            SetRange(movie_, 0, 0);
        } else {
            Select(object_);
            SetRange(movie_, 1000, 5000);
        }
        return movie_;
    }

    RecordingEdit edit_;
    PlayListEntry* object_ = nullptr;
};

TEST_F(EditingCommands, EachCommandByProjectState) {
    struct Row {
        UINT id;
        State state;
        const char* calls;    // the editing operations, in order
        int enabled;          // the update state (-1: left as it was)
        const char* message;  // part of the message shown, or ""
    };
    using enum State;
    const Row rows[] = {
        // The range: refused in a storyboard and for a protected project.
        {57635, kNoProject, "", 0, ""},
        {57635, kStoryboard, "", 0, ""},
        {57635, kOneObject, "CutRangeToClip", 1, ""},
        {57635, kProtected, "", 0, "Error #1584"},
        {57634, kStoryboard, "", 0, ""},
        {57634, kOneObject, "CopyRangeToNewProject", 1, ""},
        {57634, kNothingSelected, "CopyRangeToNewProject", 0, ""},
        {32978, kOneObject, "DeleteRange", 1, ""},
        {32978, kProtected, "", 0, "Error #1584"},
        {32979, kStoryboard, "", 0, ""},
        {32979, kOneObject, "ExtractRange", 1, ""},
        // Insert range: no clip project yet, so the entry is off; 34722 never inserts.
        {57637, kOneObject, "PasteRangeAtStartMarker", 0, ""},
        {57637, kStoryboard, "", 0, ""},
        {34722, kOneObject, "", 0, ""},
        {33035, kOneObject, "", 0, "physical projects"},
        {33035, kWave, "", 1, ""},
        {33054, kStoryboard, "", 0, ""},
        {33111, kNothingSelected, "", 0, ""},
        {33111, kOneObject, "", 1, ""},
        // The split at the range: only where a selected object spans the position.
        {33259, kOneObject, "SplitSelectedObjectsAt:1000 RenumberPastedGroups", 1, ""},
        {33260, kOneObject, "SplitSelectedObjectsAt:5000 RenumberPastedGroups", 0, ""},
        {33259, kNothingSelected, "SplitSelectedObjectsAt:0 RenumberPastedGroups", 0, ""},
        // Selection and objects: movies only.
        {33058, kNoProject, "", 0, ""},
        {33058, kOneObject, "SelectAllUnlockedObjects", 1, ""},
        {33059, kOneObject, "ApplyToTrackObjects:4 MarkSelectionChangesForRedraw", 1, ""},
        {33059, kWave, "", 0, "only possible for movies"},
        {32986, kOneObject, "ApplyToTrackObjects:5 MarkSelectionChangesForRedraw", 1, ""},
        {32987, kNothingSelected, "ApplyToTrackObjects:6 MarkSelectionChangesForRedraw", 1, ""},
        {33031, kOneObject, "DeleteSelectedObjects:0", 1, ""},
        {33057, kStoryboard, "", 0, ""},
        {33057, kOneObject, "ApplyToTrackObjects:10 RenumberPastedGroups MarkSelectionChangesForRedraw", 1, ""},
        {32983, kOneObject, "BuildGroup", 1, ""},
        {32984, kOneObject, "DissolveGroups:3", 1, ""},
        {34719, kOneObject, "FitLoopToPlayedPart", 1, ""},
        {34720, kOneObject, "ResetLoopToMedia", 1, ""},
        {33080, kOneObject, "DeleteSelectedTrackCurvePoints:1 DeleteSelectedObjectCurvePoints", 1, ""},
        // The object clipboard: the storyboard has its own.
        {32981, kNoProject, "", 0, ""},
        {32981, kStoryboard, "StoryboardCopySelection", 1, ""},
        {33486, kOneObject, "CopySelectedObjects", 1, ""},
        {32982, kStoryboard, "StoryboardCutSelection", 1, ""},
        {33485, kOneObject, "CutSelectedObjects", 1, ""},
        {32989, kStoryboard, "StoryboardDeleteSelection", 1, ""},
        {33120, kOneObject, "DeleteSelectedObjectCurvePoints DeleteSelectedObjects:1", 1, ""},
        // A track curve point under the mouse: its curves' selected points go, the objects stay.
        {33120, kCurvePoint, "DeleteSelectedTrackCurvePoints:119", 1, ""},
        {32985, kStoryboard, "StoryboardPaste", 0, ""},
        {33487, kOneObject, "PasteObjects:3", 1, ""},
        {33487, kNoProject, "", 0, ""},
        {33121, kStoryboard, "StoryboardCopySelection StoryboardPaste", 1, ""},
        {33121, kOneObject, "DuplicateSelectedObjects", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + " with " + StateName(row.state));
        ProjektInfo* pi = Enter(row.state);
        EXPECT_EQ(Update(row.id, pi).enabled, row.enabled);
        edit_.log.Clear();
        boxes_.texts.clear();
        EXPECT_TRUE(Command(row.id, pi));
        EXPECT_EQ(edit_.log.Line(), row.calls);
        if (row.message[0] == '\0')
            EXPECT_EQ(Messages(), "");
        else
            EXPECT_NE(Messages().find(row.message), std::string::npos) << Messages();
    }
    EXPECT_TRUE(commandServices_.notAvailable.empty());
}

TEST_F(EditingCommands, RangeEditsLeaveTheRangeOverTheContentAndMarkersFollowTheRange) {
    Add(1, 2000, 9000);
    for (UINT id : {57635u, 32978u}) {
        SCOPED_TRACE(id);
        Enter(State::kOneObject);
        Command(id, movie_);
        EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
        EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 9000);
    }
    // A refused cut (the arrangement's editing is absent) leaves the range alone.
    SetArrangerEditServices(nullptr);
    Enter(State::kOneObject);
    Command(57635, movie_);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 5000);

    // The range becomes a START and an END marker.
    auto count = [&](int32_t kind) {
        int n = 0;
        for (auto* mle = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); mle != nullptr; mle = ListNextAs(mle))
            n += mle->mle_Kind == kind;
        return n;
    };
    const int starts = count(MARKER_START);
    const int ends = count(MARKER_END);
    Command(33111, movie_);
    EXPECT_EQ(count(MARKER_START), starts + 1);
    EXPECT_EQ(count(MARKER_END), ends + 1);
}

TEST_F(EditingCommands, ObjectWalksTakeOneUndoStepOnlyWhenSomethingChanged) {
    Enter(State::kOneObject);
    const int32_t steps = movie_->pi_UndoCount;
    const int32_t changes = GetChangeCount(movie_);
    Command(32986, movie_);  // lock: marked changed as well
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    EXPECT_GT(GetChangeCount(movie_), changes);
    // The editing absent: the walk changes nothing, and no step is taken.
    SetArrangerEditServices(nullptr);
    Command(33059, movie_);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
}

TEST_F(EditingCommands, UndoAndRedoWalkTheHistoryAndSayWhenThereIsNoStep) {
    // A new movie: both entries stay enabled, and the commands say there is no step.
    EXPECT_EQ(Update(33070, movie_).enabled, 1);
    EXPECT_EQ(Update(33071, movie_).enabled, 1);
    Command(33070, movie_);
    Command(33071, movie_);
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(boxes_.texts[0], "\"Undo\" is no longer possible!");
    EXPECT_EQ(boxes_.texts[1], "\"Restore\" is no longer possible!");
    EXPECT_EQ(Update(33070, nullptr).enabled, 0);

    // Two steps: undo goes back to the first state, redo forward again.
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Add(2, 0, 500);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    boxes_.texts.clear();
    Command(33070, movie_);
    EXPECT_EQ(movie_->pi_UndoPos, 1);
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 0);
    Command(33071, movie_);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 1);
    EXPECT_TRUE(boxes_.texts.empty());
}

// What undo asks of the video side: the media readers reopened.
class ReaderFollowUps : public IProgramEventFollowUps {
public:
    std::vector<std::string> reopened;
    void ReopenMediaReader(ProjektInfo*, SampleInfo*, const std::string& path, uint32_t, const GUID& subtype) override {
        reopened.push_back(path + (subtype == kMediaSubtypeRGB24 ? " RGB24" : " other"));
    }
};

TEST_F(EditingCommands, UndoReopensTheReaderOfAnAudioObjectsVideoPartner) {
    // A video with its sound below it in one group; the sound is marked as
    // one that needs its partner's reader after undo.
    PlayListEntry* video = Add(0, 10000, 20000, SI_FLAG_VIDEO, 7);
    PlayListEntry* sound = Add(1, 10000, 20000, SI_FLAG_RAM, 7);
    ASSERT_NE(video, nullptr);
    sound->ple_Flags |= 0x80000000u;
    ReaderFollowUps followUps;
    SetProgramEventFollowUps(&followUps);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Add(2, 0, 500);
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    Command(33070, movie_);
    SetProgramEventFollowUps(nullptr);
    const ProjektInfo* media = Media(SI_FLAG_VIDEO);
    ASSERT_EQ(followUps.reopened.size(), 1u);
    EXPECT_EQ(followUps.reopened[0], MakePathStr(media->pi_DirName, media->pi_FileName) + " RGB24");
}

TEST_F(EditingCommands, UngroupAsksBeforeSplittingASurroundObject) {
    Enter(State::kOneObject);
    edit_.splitSurround = true;
    HeadlessRequesterUi& requesters = requesters_;
    requesters.Script(RequesterAction::Press(2));  // No: nothing happens
    Command(32984, movie_);
    EXPECT_EQ(edit_.log.Line(), "");
    requesters.Script(RequesterAction::Press(1));  // Yes: the stereo tracks, then the groups
    Command(32984, movie_);
    EXPECT_EQ(edit_.log.Line(), "ExtractSurroundStereoTracks DissolveGroups:3");
    EXPECT_EQ(requesters.Shown().size(), 2u);
}

TEST_F(EditingCommands, SplitObjectsIsTheCutOfASceneAndChecksWhenItIsTheCutCommand) {
    Enter(State::kOneObject);
    SetCurrentCutCommand(33060);
    EXPECT_EQ(Update(33060, movie_).checked, 1);
    SetCurrentCutCommand(33484);
    EXPECT_EQ(Update(33060, movie_).checked, 0);
    EXPECT_EQ(Update(33060, nullptr).enabled, 0);
    // The command runs the cut scene's row of the table, never a stand-in of its own.
    EXPECT_TRUE(Command(33060, movie_));
    for (const auto& [id, family] : commandServices_.notAvailable) EXPECT_NE(id, 33060u);
}

TEST_F(EditingCommands, ComputedStatesFollowTheOptionBit) {
    Enter(State::kOneObject);
    options_.flags = 0;
    // Gated rules leave the entry; the object rules and the split still answer.
    for (UINT id : {57635u, 57634u, 33059u, 33111u}) EXPECT_EQ(Update(id, movie_).enabled, -1) << id;
    EXPECT_EQ(Update(32981, movie_).enabled, 1);
    EXPECT_EQ(Update(33259, movie_).enabled, 1);
    // A storyboard refusal does not depend on the bit.
    movie_->pi_DrawMode = kStoryboardMode;
    EXPECT_EQ(Update(57635, movie_).enabled, 0);
}

}  // namespace editing_commands_test
