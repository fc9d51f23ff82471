// The object dialog base as a real modal dialog over a real movie with real
// undo history: stepping along a track stops at both ends with the buttons
// following, the arranger seam is asked to follow, Cancel gives back the
// project byte for byte, OK records exactly one undo step, a
// multi-selection gets the settings in that one step, the step question
// answered Cancel stays where it was, and without project or object the
// navigation is off.
#include "gui/widgets/object_dialog/base_prev_next_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services_memory.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/program/dialog_template_writer.h"
#include "gui/templates/control_templates.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/arrangement/project_info.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/project_file.h"
#include "model/records/project_clock.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"

namespace base_prev_next_dialog_test {

using modal_script::Later;
using modal_script::Press;
using modal_script::Script;

int64_t FixedStamp() { return 1797498000; }

// Answers true to each request and keeps counts or positions, so a test can check how often the
// dialog asked, and for which positions in which order.
class RecordingArranger : public IObjectDialogArranger {
public:
    bool MarkSelectionChangesForRedraw(ProjektInfo*) override {
        ++selectionRedraws;
        return true;
    }
    bool DrawInvalidatedTracks(ProjektInfo*) override {
        ++trackRedraws;
        return true;
    }
    bool ScrollViewToPosition(ProjektInfo*, SampleViewRecord*, int32_t position) override {
        scrolls.push_back(position);
        return true;
    }
    bool DrawObjectFrame(PlayListEntry*, int32_t position) override {
        frames.push_back(position);
        return true;
    }
    int selectionRedraws = 0;
    int trackRedraws = 0;
    std::vector<int32_t> scrolls;
    std::vector<int32_t> frames;
};

// A derived dialog that edits the object's volume: its "setting" is the
// volume it last gave the current object; OK's multi-selection gives the
// same volume to the others.
class VolumeDialog : public CBasePrevNextDialog<> {
public:
    // Builds the template in memory with the control ids the base manages. The words live in a
    // member so that the pointer handed to InitModalIndirect stays valid for as long as the dialog
    // object does.
    VolumeDialog() {
        DialogTemplateWriter t(WS_POPUP | WS_VISIBLE | DS_MODALFRAME, 200, 80, "Object");
        t.Item(BS_PUSHBUTTON, 4, 4, 30, 12, kIdcPreviousObject, DialogTemplateWriter::kButton, "<-- [   ]");
        t.Item(BS_PUSHBUTTON, 40, 4, 30, 12, kIdcNextObject, DialogTemplateWriter::kButton, "[   ] -->");
        t.Item(BS_PUSHBUTTON, 76, 4, 60, 12, kIdcApplyFromPrevious, DialogTemplateWriter::kButton, "Apply from");
        t.Item(BS_PUSHBUTTON, 4, 20, 60, 12, kIdcApplyToAll, DialogTemplateWriter::kButton, "Apply to all");
        t.Item(ES_AUTOHSCROLL, 70, 20, 60, 12, kIdcObjectName, DialogTemplateWriter::kEdit, "");
        t.Item(BS_DEFPUSHBUTTON, 4, 60, 40, 14, IDOK, DialogTemplateWriter::kButton, "OK");
        t.Item(BS_PUSHBUTTON, 50, 60, 40, 14, IDCANCEL, DialogTemplateWriter::kButton, "Cancel");
        words_ = t.Words();
        InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data()));
    }
    // What the user sets in the dialog, applied at once as the derived dialogs do.
    void SetVolume(int32_t volume) {
        // Needs a current object, which is dereferenced here. Setting the changed flag matters as
        // much as the volume: IsObjectChanged reads it, and without it OnOK would not ask about
        // the other selected objects.
        volume_ = volume;
        ApplyToObject(CurrentObject());
        CurrentObject()->ple_Flags |= kObjectChangedFlag;
    }
    // Step has already made the found object current when it calls this, so the list shows the
    // objects arrived at, not the ones left.
    int RefreshFromObject(PlayListEntry* previous) override {
        refreshes.push_back(CurrentObject());
        return CBasePrevNextDialog::RefreshFromObject(previous);
    }
    // Going through SetVolume also stores the copied volume in volume_, so a later ApplyToObject
    // for the selection hands out the same value.
    void ApplyFromObject(PlayListEntry* source) override { SetVolume(source->ple_Volume); }
    void ApplyToObject(PlayListEntry* ple) override { ple->ple_Volume = volume_; }

    std::vector<PlayListEntry*> refreshes;

private:
    std::vector<uint16_t> words_;
    int32_t volume_ = 0;
};

// Gives each test a project with pictures a_, b_ and c_ on track 0, a picture on track 1, one undo
// snapshot and a recording arranger. Tests call Init first, post the user's input from a Script,
// and check the results after DoModal returns.
class ObjectDialog : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetProjectClock(&FixedStamp);  // two saves of one state give the same bytes
        ASSERT_TRUE(InitGuiLibraryObject());
        InMemoryAppServices().SetHasApplication(true);  // the questions are asked
        SetObjectDialogArranger(&arranger_);
        // Three pictures on track 0 with a sound in between, which the picture kind skips.
        a_ = Add(0, 0, 1000, SI_FLAG_PICTURE);
        Add(0, 1000, 2000, SI_FLAG_RAM);
        b_ = Add(0, 2000, 3000, SI_FLAG_PICTURE);
        c_ = Add(0, 3000, 4000, SI_FLAG_PICTURE);
        // Same kind, but on another track: a step along track 0 must not reach it, while a group
        // or a multi-selection can.
        other_ = Add(1, 0, 4000, SI_FLAG_PICTURE);
        movie_->pi_Size = 100000;  // the span the snapshots copy
        // With this entry in the history the dialog finds a snapshot of the opening state; the
        // test with an emptied history covers the other case.
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, so it has to be reset before the
        // fixture is destroyed.
        SetObjectDialogArranger(nullptr);
        SetProjectClock(nullptr);
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        QueryFixture::TearDown();
    }
    // Returns the bytes of a fresh save, so two project states can be compared as a whole. A
    // failed save marks the test as failed but does not stop it.
    std::string Saved(const char* name) {
        const std::string path = TempPath(name);
        std::string error;
        EXPECT_TRUE(SaveProjectFile(movie_, path, 0, &error)) << error;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Equal files, or where they first differ.
    static ::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
        if (a == b) return ::testing::AssertionSuccess();
        // Counts the equal leading bytes: "abcd" against "abXd" gives 2. If one string is the
        // beginning of the other, the count stops at the shorter length.
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                             << at;
    }
    // The enabled state of previous, next and "apply from previous", read inside the loop.
    struct Buttons {
        BOOL previous, next, applyFrom, applyAll;
        // Lets a test compare a whole sequence of button states with one EXPECT_EQ.
        bool operator==(const Buttons&) const = default;
    };
    // Posts the reading instead of doing it at once, so it sees the buttons after the presses
    // posted before it. The vector is captured by reference and must outlive the dialog's loop.
    static void Look(HWND d, std::vector<Buttons>& seen) {
        Later::Post([d, &seen] {
            auto on = [d](int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)); };
            seen.push_back({on(kIdcPreviousObject), on(kIdcNextObject), on(kIdcApplyFromPrevious), on(kIdcApplyToAll)});
        });
    }

    // Owns the message window that the static Later::Post sends to, so it must exist before a
    // script posts anything.
    Later later_;
    RecordingArranger arranger_;
    PlayListEntry* a_ = nullptr;
    PlayListEntry* b_ = nullptr;
    PlayListEntry* c_ = nullptr;
    PlayListEntry* other_ = nullptr;
};

TEST_F(ObjectDialog, SteppingWalksTheKindAlongTheTrackAndStopsAtBothEnds) {
    VolumeDialog dialog;
    // Options 0 leave out the undo frame and the multi-selection, so no step question interrupts
    // the presses.
    dialog.Init(movie_, a_, kMaterialVisual, 0);
    // Init alone determines the track; the dialog window does not exist yet.
    ASSERT_EQ(dialog.Track(), Track(0));
    std::vector<Buttons> seen;
    Script script({[&](HWND d) {
        Look(d, seen);  // at opening, on the first picture
        Press(d, kIdcPreviousObject);  // nothing before it
        Look(d, seen);
        Press(d, kIdcNextObject);  // over the sound to b
        Look(d, seen);
        Press(d, kIdcNextObject);  // c, the last
        Look(d, seen);
        Press(d, kIdcNextObject);  // nothing after it
        Look(d, seen);
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Columns are previous, next, apply from previous, apply to all. Row 2 equals row 1 because
    // nothing lies before a_. From row 3 on there is a previous object to copy from, and row 5
    // equals row 4 because the step beyond c_ finds nothing.
    const std::vector<Buttons> expected{{FALSE, TRUE, FALSE, TRUE},
                                        {FALSE, TRUE, FALSE, TRUE},
                                        {TRUE, TRUE, TRUE, TRUE},
                                        {TRUE, FALSE, TRUE, TRUE},
                                        {TRUE, FALSE, TRUE, TRUE}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog.CurrentObject(), c_);
    // The last press found no object, and Step changes previous_ only when it finds one, so b_ is
    // still remembered.
    EXPECT_EQ(dialog.PreviousObject(), b_);
    // Neither the opening nor the two presses at the ends refresh the dialog.
    EXPECT_EQ(dialog.refreshes, (std::vector<PlayListEntry*>{b_, c_}));
    // Only the new object is selected; the arranger and the preview followed each step.
    EXPECT_TRUE(IsSelectedObject(c_));
    EXPECT_FALSE(IsSelectedObject(a_) || IsSelectedObject(b_) || IsSelectedObject(other_));
    // One for each of the two steps that found an object; the presses at the ends add none.
    EXPECT_EQ(arranger_.selectionRedraws, 2);
    // These are the start positions of b_ and c_.
    EXPECT_EQ(arranger_.frames, (std::vector<int32_t>{2000, 3000}));
    EXPECT_EQ(arranger_.scrolls, (std::vector<int32_t>{2000, 3000}));
}

TEST_F(ObjectDialog, StepSelectsTheNewObjectWithItsGroupAndApplyFromPreviousCopiesItsSettings) {
    // The two objects lie on different tracks, so selecting the group has to look beyond the
    // dialog's own track.
    b_->ple_GroupNumber = 7;
    other_->ple_GroupNumber = 7;
    a_->ple_Volume = 333;
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, 0);
    Script script({[&](HWND d) {
        Press(d, kIdcNextObject);
        // After the step a_ is the previous object, so its volume 333 goes to b_.
        Press(d, kIdcApplyFromPrevious);
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(IsSelectedObject(b_));
    EXPECT_TRUE(IsSelectedObject(other_));  // same group
    EXPECT_EQ(b_->ple_Volume, 333);
    // The first entry comes from the step; the second from ApplyFromPrevious, which refreshes
    // again after copying so the controls show the new values.
    EXPECT_EQ(dialog.refreshes, (std::vector<PlayListEntry*>{b_, b_}));
}

TEST_F(ObjectDialog, CancelGivesBackTheProjectAsItWasAtOpeningByteForByte) {
    // Saved before the dialog opens, as the state Cancel has to bring back.
    const std::string before = Saved("before.ZUZ");
    const int32_t undoCount = movie_->pi_UndoCount;
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogUndoFrame);
    Script script({[&](HWND d) {
        // Posted in turn with the presses, so 100 goes to a_, 200 to b_ and 300 to c_. Calling
        // SetVolume directly here would change a_ three times before the first step ran.
        Later::Post([&] { dialog.SetVolume(100); });
        Press(d, kIdcNextObject);
        Later::Post([&] {
            dialog.SetVolume(200);
            // A derived dialog's own undo step while the dialog is open.
            CreateUndoSnapshot(movie_);
        });
        Press(d, kIdcNextObject);
        Later::Post([&] { dialog.SetVolume(300); });
        Press(d, IDCANCEL);
    }});
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(SameBytes(Saved("after.ZUZ"), before));
    // The snapshot made while the dialog was open must be gone too, otherwise the count would be
    // one higher.
    EXPECT_EQ(movie_->pi_UndoCount, undoCount);
}

TEST_F(ObjectDialog, OkRecordsExactlyOneUndoStepThatUndoesTheWholeDialog) {
    const std::string before = Saved("before.ZUZ");
    const int32_t undoCount = movie_->pi_UndoCount;
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogUndoFrame);
    Script script({[&](HWND d) {
        Later::Post([&] { dialog.SetVolume(100); });
        Press(d, kIdcNextObject);
        Later::Post([&] {
            dialog.SetVolume(200);
            // This extra snapshot must not survive as a step of its own: the count below rises by
            // 1, not by 2.
            CreateUndoSnapshot(movie_);
        });
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(movie_->pi_UndoCount, undoCount + 1);
    EXPECT_EQ(a_->ple_Volume, 100);
    EXPECT_EQ(b_->ple_Volume, 200);
    // TakeSnapshot marked the opening snapshot as taken; OK has to release that mark.
    EXPECT_FALSE(IsUndoSnapshotTaken(dialog.UndoSnapshot()));
    // One undo has to take back both changes, 100 on a_ and 200 on b_, although a snapshot was
    // made between them.
    UndoProjekt(movie_);
    EXPECT_TRUE(SameBytes(Saved("undone.ZUZ"), before));
}

TEST_F(ObjectDialog, AnEmptyHistoryGetsTheOpeningStateSoCancelStillRestores) {
    // With no snapshot to hold on to, the dialog has to make its own at opening, before the first
    // volume change.
    DeleteAllUndoSnapshots(movie_);
    ASSERT_EQ(GetCurrentUndoSnapshot(movie_), nullptr);
    const std::string before = Saved("before.ZUZ");
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogUndoFrame);
    Script script({[&](HWND d) {
        Later::Post([&] { dialog.SetVolume(100); });
        Press(d, IDCANCEL);
    }});
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(SameBytes(Saved("after.ZUZ"), before));
}

TEST_F(ObjectDialog, AMultiSelectionGetsTheSettingsInTheOneUndoStep) {
    for (PlayListEntry* ple : {a_, b_, c_, other_}) Select(ple);
    // Not candidates: a grouped linked copy, and a selected sound for the picture kind.
    PlayListEntry* linked = Select(Add(2, 0, 1000, SI_FLAG_PICTURE, 9));
    // Set before Init, which builds the selection map once; a later change of the flag would not
    // take the object out of the map.
    linked->ple_Flags2 |= PLE2_LINKED_COPY;
    PlayListEntry* sound = Select(Add(3, 0, 1000, SI_FLAG_RAM));
    const int32_t undoCount = movie_->pi_UndoCount;
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogUndoFrame | kObjectDialogMultiSelection);
    // a_ is missing although it is selected, because it is the current object. Comparing as sets
    // keeps the track order out of the check.
    EXPECT_EQ(std::set<PlayListEntry*>(dialog.SelectionMap().begin(), dialog.SelectionMap().end()),
              (std::set<PlayListEntry*>{b_, c_, other_}));
    // The answer is queued before DoModal, since the question comes up inside the dialog's loop.
    // Buttons count from 1.
    requesters_.Script(RequesterAction::Press(1));  // "Change all selected"
    Script script({[&](HWND d) {
        Later::Post([&] { dialog.SetVolume(555); });
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const auto shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("\"Change all selected\""), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Change all selected", "Change currently selected object"}));
    // a_ got 555 from SetVolume when the user set it; the other three get it from OnOK through
    // ApplyToObject, which also needs them marked as changed.
    for (PlayListEntry* ple : {a_, b_, c_, other_}) {
        EXPECT_EQ(ple->ple_Volume, 555);
        EXPECT_NE(ple->ple_Flags & kObjectChangedFlag, 0u);
    }
    EXPECT_NE(linked->ple_Volume, 555);
    EXPECT_NE(sound->ple_Volume, 555);
    // OnOK asks for the redraw once after its loop, not once per object.
    EXPECT_EQ(arranger_.trackRedraws, 1);
    EXPECT_EQ(movie_->pi_UndoCount, undoCount + 1);
}

TEST_F(ObjectDialog, AnUnchangedObjectOrTheSecondAnswerChangesNoOtherObject) {
    // Clearing the flag makes IsObjectChanged answer false for a_ until SetVolume sets it again.
    for (PlayListEntry* ple : {a_, b_, c_}) Select(ple)->ple_Flags &= ~kObjectChangedFlag;
    {
        // Nothing changed: no question.
        VolumeDialog dialog;
        dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogMultiSelection);
        Script script({[](HWND d) { Press(d, IDOK); }});
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(requesters_.Shown().empty());
    }
    {
        VolumeDialog dialog;
        // A new dialog on the same objects: Init fills the selection map afresh, and this time a
        // change is made before OK.
        dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogMultiSelection);
        requesters_.Script(RequesterAction::Press(2));  // the current object only
        Script script({[&](HWND d) {
            Later::Post([&] { dialog.SetVolume(77); });
            Press(d, IDOK);
        }});
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    // One question over both dialogs shows that the first one asked nothing.
    EXPECT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(a_->ple_Volume, 77);
    EXPECT_NE(b_->ple_Volume, 77);
    EXPECT_NE(c_->ple_Volume, 77);
}

TEST_F(ObjectDialog, TheStepQuestionAnsweredCancelStaysAndToNextObjectDropsTheSelection) {
    for (PlayListEntry* ple : {a_, b_, c_}) Select(ple);
    VolumeDialog dialog;
    dialog.Init(movie_, a_, kMaterialVisual, kObjectDialogMultiSelection);
    // The answers are used in this order: the first step is refused, the second goes ahead.
    requesters_.Script(RequesterAction::Press(2));  // "Cancel"
    requesters_.Script(RequesterAction::Press(1));  // "To next object"
    size_t afterCancel = 0;
    PlayListEntry* currentAfterCancel = nullptr;
    Script script({[&](HWND d) {
        Press(d, kIdcNextObject);
        // Runs between the two presses, so it catches the state the refused step left behind;
        // after DoModal the second step would have replaced it.
        Later::Post([&] {
            afterCancel = dialog.SelectionMap().size();
            currentAfterCancel = dialog.CurrentObject();
        });
        Press(d, kIdcNextObject);
        Later::Post([&] { dialog.SetVolume(9); });
        Press(d, IDOK);
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // b_ and c_; the current object a_ is not in the map.
    EXPECT_EQ(afterCancel, 2u);
    EXPECT_EQ(currentAfterCancel, a_);
    const auto shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 2u);  // both step questions; OK no longer asks
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"To next object", "Cancel"}));
    EXPECT_EQ(dialog.CurrentObject(), b_);
    // Agreeing to the step empties the map. That is why OK asks nothing although b_ was changed,
    // and why c_ keeps its volume.
    EXPECT_TRUE(dialog.SelectionMap().empty());
    EXPECT_FALSE(IsSelectedObject(a_) || IsSelectedObject(c_));
    EXPECT_NE(c_->ple_Volume, 9);
}

TEST_F(ObjectDialog, WithoutProjectOrObjectTheNavigationIsOffAndDoesNothing) {
    struct Case {
        bool project, object;
    };
    for (const Case& k : {Case{false, true}, Case{true, false}}) {
        // The label names what is missing: a case with a project is the one without an object.
        SCOPED_TRACE(k.project ? "no object" : "no project");
        VolumeDialog dialog;
        // The undo frame is requested on purpose, so taking the snapshot at opening and restoring
        // it on Cancel both run without a project in one case and without an object in the other.
        dialog.Init(k.project ? movie_ : nullptr, k.object ? a_ : nullptr, kMaterialVisual, kObjectDialogUndoFrame);
        std::vector<Buttons> seen;
        Script script({[&](HWND d) {
            Look(d, seen);
            Press(d, kIdcNextObject);
            Press(d, kIdcPreviousObject);
            Press(d, kIdcApplyFromPrevious);
            Look(d, seen);
            Press(d, IDCANCEL);
        }});
        ASSERT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(dialog.refreshes.empty());
        EXPECT_EQ(dialog.CurrentObject(), k.object ? a_ : nullptr);
        EXPECT_TRUE(arranger_.frames.empty());
        // Both looks, before and after the presses, must show the four buttons disabled.
        EXPECT_EQ(seen, (std::vector<Buttons>(2, Buttons{FALSE, FALSE, FALSE, FALSE})));
    }
}

TEST_F(ObjectDialog, TheDefaultArrangerAnswersThatNothingWasDrawn) {
    SetObjectDialogArranger(nullptr);
    // a_ is a real object, so the false comes from the default arranger and not from the null
    // check.
    EXPECT_FALSE(ShowObjectStartFrame(a_));
    EXPECT_FALSE(ScrollToObject(movie_, a_));
    EXPECT_FALSE(ObjectDialogArranger().DrawInvalidatedTracks(movie_));
}

}  // namespace base_prev_next_dialog_test
