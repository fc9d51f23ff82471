// The duration dialog as a real modal window in the shipped skin over a real
// movie, opened by the document's commands: a picture of 25 seconds opens
// with twenty, a typed length goes to the picture in one undo step, a typed
// zero puts the slider at its first step and the edit at one frame, a
// length of none or past the timeline is refused with a beep, "Apply
// to all" gives every picture of the first track the length without the
// multi-selection question, Cancel leaves the movie as it was, and the
// transition's length opens under its own title.
#include "app/arranger/dialogs/ui/object_length_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/ui/tests/object_dialog_window_fixture.h"
#include "platform/ui/beep.h"

namespace object_length_dialog_test {

namespace ids = object_dialog_ids;

constexpr int32_t kSecond = 48000;

class ObjectLengthWindow : public object_dialog_window_test::ObjectDialogWindowFixture {
protected:
    bool Run(UINT command, std::function<void(CObjectLengthDlg&)> user, int last) {
        return RunCommand<CObjectLengthDlg>(command, user, last);
    }
    static int32_t Length(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }
};

TEST_F(ObjectLengthWindow, ALongPictureOpensWithTwentySecondsAndTakesTheTypedLength) {
    PlayListEntry* picture = Current(Add(0, 0, 25 * kSecond, SI_FLAG_PICTURE));
    const int32_t undo = movie_->pi_UndoCount;
    int64_t opened = 0;
    long maximum = 0;
    ASSERT_TRUE(Run(
        33509,
        [&](CObjectLengthDlg& d) {
            opened = d.Length();
            maximum = d.SliderMaximum();
            d.Edit().SetValue(3 * kSecond);
        },
        IDOK));
    EXPECT_EQ(opened, 20 * kSecond);
    EXPECT_EQ(maximum, 5000);
    EXPECT_EQ(title_, "Display duration for the current object");
    EXPECT_EQ(Length(picture), 3 * kSecond);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(ObjectLengthWindow, ATypedZeroPutsTheSliderAtItsFirstStep) {
    Current(Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE));
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);  // as the insertion's own step leaves it
    int64_t corrected = -1;
    long position = -1;
    ASSERT_TRUE(Run(
        33509,
        [&](CObjectLengthDlg& d) {
            d.Edit().SetValue(0);
            d.SliderFromEdit();
            corrected = d.Length();
            position = d.Slider().GetScaledPos();
        },
        IDCANCEL));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(corrected, kSecond / 25) << "one frame";
    // Cancel gives the movie back from the opening's restore point: its objects are new.
    ASSERT_EQ(On(0).size(), 1u);
    EXPECT_EQ(Length(On(0).front()), 5 * kSecond) << "Cancel: as it was";
}

TEST_F(ObjectLengthWindow, ALengthTheTimelineCannotHoldIsRefusedWithABeepLikeZero) {
    // OK and "Apply to all" with a length of none or beyond the timeline's
    // positions: a warning beep each, the dialog stays, nothing changes.
    Current(Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE));
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);  // as the insertion's own step leaves it
    const int32_t undo = movie_->pi_UndoCount;
    std::vector<UINT> beeps;
    plat::ui::TakeBeeps();
    ASSERT_TRUE(Run(
        33509,
        [&](CObjectLengthDlg& d) {
            for (const int64_t length : {int64_t{0}, int64_t{INT32_MAX} + 1, int64_t{99} * 3600 * kSecond}) {
                d.Edit().SetValue(length);
                ::SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                ::SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(ids::kApplyToAll, BN_CLICKED), 0);
            }
            beeps = plat::ui::TakeBeeps();
        },
        IDCANCEL));
    EXPECT_EQ(beeps.size(), 6u) << "a beep for each refused OK and Apply to all";
    ASSERT_EQ(On(0).size(), 1u);
    EXPECT_EQ(Length(On(0).front()), 5 * kSecond);
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(ObjectLengthWindow, ApplyToAllGivesEveryPictureTheLengthWithoutTheQuestion) {
    PlayListEntry* first = Current(Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE));
    PlayListEntry* second = Select(Add(0, 5 * kSecond, 9 * kSecond, SI_FLAG_PICTURE));
    const int32_t undo = movie_->pi_UndoCount;
    ASSERT_TRUE(Run(33509, [](CObjectLengthDlg& d) { d.Edit().SetValue(2 * kSecond); }, ids::kApplyToAll));
    EXPECT_EQ(Length(first), 2 * kSecond);
    EXPECT_EQ(Length(second), 2 * kSecond);
    EXPECT_TRUE(HeadlessRequesters().Shown().empty()) << "no multi-selection question";
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(ObjectLengthWindow, OkGivesTheOtherSelectedPicturesTheLengthWhenTheUserSaysSo) {
    PlayListEntry* first = Current(Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE));
    PlayListEntry* second = Select(Add(1, 10 * kSecond, 14 * kSecond, SI_FLAG_PICTURE));
    HeadlessRequesters().Script(RequesterAction::Press(1));  // "Change all selected"
    size_t others = 0;
    ASSERT_TRUE(Run(
        33509,
        [&](CObjectLengthDlg& d) {
            others = d.SelectionMap().size();
            d.Edit().SetValue(3 * kSecond);
        },
        IDOK));
    EXPECT_EQ(others, 1u);
    EXPECT_EQ(Length(first), 3 * kSecond);
    EXPECT_EQ(Length(second), 3 * kSecond);
}

TEST_F(ObjectLengthWindow, TheTransitionLengthOpensUnderItsTitleAndAVideoIsNoPicture) {
    Current(Add(0, 0, 5 * kSecond, SI_FLAG_VIDEO));
    EXPECT_FALSE(Run(33509, nullptr, IDCANCEL)) << "not a still picture";
    ASSERT_TRUE(Run(33510, nullptr, IDCANCEL));
    EXPECT_EQ(title_, "Set transition duration");
}

}  // namespace object_length_dialog_test
