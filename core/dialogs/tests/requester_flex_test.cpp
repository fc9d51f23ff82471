/*
 * Drives CFlexReq from its setters to the answer, with a fake application holding the remembered
 * settings and a scripted user interface in place of the dialog. A test queues an action with
 * Script, calls ShowDialog or DoModal, then looks at Shown to see what would have appeared. Two
 * numberings meet here: scripted presses and stored answers count buttons from 1, with 8 added for
 * a tick, while ShowDialog returns an index from 0, 4 for cancelled, or -1 when nothing could be
 * shown.
 */
#include "core/dialogs/requester_flex.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/dialogs/tests/requester_test_support.h"

namespace {

// The test framework builds a new fixture for each test, so stored answers, scripted actions and
// shown requesters do not carry over from one test to the next.
class FlexReqTest : public ::testing::Test {
protected:
    RequesterFixture env;

    // Has no check box yet; tests add one with SetCheckMode. The style can mark buttons as not to
    // be remembered or choose the main window route.
    CFlexReq TwoButtons(uint32_t style = 0)
    {
        CFlexReq req(nullptr, 2);
        req.SetText("Keep the clip?");
        req.SetButtonText(0, "Yes");
        req.SetButtonText(1, "No");
        req.SetStyle(style);
        return req;
    }
};

TEST_F(FlexReqTest, RememberedAnswerIsGivenWithoutShowing)
{
    env.app.SetHidden("clipKey", 10);  // ticked, second button
    CFlexReq req = TwoButtons();
    ASSERT_TRUE(req.SetCheckMode(kCheckRemember, "clipKey"));
    // The stored 10 is 8 + 2, the ticked second button, which ShowDialog returns as index 1.
    EXPECT_EQ(req.ShowDialog(), 1);
    EXPECT_TRUE(req.WasAnsweredFromSetting());
    EXPECT_TRUE(req.IsChecked());
    EXPECT_TRUE(env.ui().Shown().empty());
}

TEST_F(FlexReqTest, NeverRememberedButtonForgetsTheStoredAnswer)
{
    env.app.SetHidden("clipKey", 10);
    CFlexReq req = TwoButtons(kReqNeverRemember1 << 1);  // 0x40000: button 2 is never remembered
    req.SetCheckMode(kCheckRemember, "clipKey");
    // The stored answer belongs to the excluded button 2, so it must be erased and the requester
    // shown. This press has no tick, so nothing new is stored afterwards and the erased state
    // stays visible to the check below.
    env.ui().Script(RequesterAction::Press(1));
    EXPECT_EQ(req.ShowDialog(), 0);
    EXPECT_FALSE(req.WasAnsweredFromSetting());
    EXPECT_EQ(env.app.Hidden("clipKey"), kNoRememberedAnswer);
    // ASSERT, because indexing an empty list on the next check would be undefined behaviour.
    ASSERT_EQ(env.ui().Shown().size(), 1u);
    // The remember box carries the standard text.
    EXPECT_EQ(env.ui().Shown()[0].checkText, "Don't show this message again");
}

TEST_F(FlexReqTest, TickedAnswerIsRememberedAndUsedNextTime)
{
    CFlexReq req = TwoButtons();
    req.SetCheckMode(kCheckRemember, "clipKey");
    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(req.ShowDialog(), 0);
    EXPECT_TRUE(req.IsChecked());
    // Button 1 with a tick is stored as 1 + 8 = 9.
    EXPECT_EQ(env.app.Hidden("clipKey"), 9);

    CFlexReq again = TwoButtons();
    again.SetCheckMode(kCheckRemember, "clipKey");
    EXPECT_EQ(again.ShowDialog(), 0);
    EXPECT_TRUE(again.WasAnsweredFromSetting());
    // The count is still 1: the second requester took its answer from the setting without being
    // shown.
    EXPECT_EQ(env.ui().Shown().size(), 1u);
}

TEST_F(FlexReqTest, UntickedOrExcludedAnswersAreNotRemembered)
{
    CFlexReq req = TwoButtons(kReqNeverRemember1);  // button 1 never remembered
    req.SetCheckMode(kCheckRemember, "clipKey");
    // Storing needs both a tick and a button that is not excluded. The first run has the tick on
    // the excluded button 1, the second presses the allowed button 2 without a tick, so the key is
    // not written either time.
    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(req.ShowDialog(), 0);
    env.ui().Script(RequesterAction::Press(2));
    EXPECT_EQ(req.ShowDialog(), 1);
    EXPECT_FALSE(env.app.Has("clipKey"));

    // A cancelled but ticked requester is remembered as 14.
    CFlexReq cancelled = TwoButtons();
    cancelled.SetCheckMode(kCheckRemember, "cancelKey");
    env.ui().Script(RequesterAction::Escape(true));
    EXPECT_EQ(cancelled.ShowDialog(), 4);
    EXPECT_EQ(env.app.Hidden("cancelKey"), 14);
}

TEST_F(FlexReqTest, WithoutTheApplicationNothingIsReadOrStored)
{
    env.app.hasApplication = false;
    // If this 9 were used, the answer would be index 0. Pressing button 2 below gives 1, which
    // shows that the stored value was ignored.
    env.app.SetHidden("clipKey", 9);
    CFlexReq req = TwoButtons();
    req.SetCheckMode(kCheckRemember, "clipKey");
    int32_t value = 0;
    EXPECT_FALSE(req.ReadRememberedAnswer(&value));
    EXPECT_EQ(value, kNoRememberedAnswer);
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(req.ShowDialog(), 1);
    // The value is looked up in the fake directly, which does not raise the read counter checked
    // next.
    EXPECT_EQ(env.app.Hidden("clipKey"), 9);
    EXPECT_EQ(env.app.reads, 0);
    EXPECT_EQ(env.app.writes, 0);
}

TEST_F(FlexReqTest, EscapeWithoutCancelButtonAnswersFour)
{
    CFlexReq req = TwoButtons();
    env.ui().Script(RequesterAction::Escape());
    EXPECT_EQ(req.ShowDialog(), 4);
    ASSERT_EQ(env.ui().Shown().size(), 1u);
    // The dialog itself reports kReqResultCancelled; ShowDialog turns that into 4, one past the
    // highest button index.
    EXPECT_EQ(env.ui().Shown()[0].result, kReqResultCancelled);
    EXPECT_EQ(env.ui().Shown()[0].variant, kReqVariantTwoButtons);
}

TEST_F(FlexReqTest, PlainCheckBoxReportsItsState)
{
    CFlexReq req = TwoButtons();
    req.SetCheckMode(kCheckPlain);
    req.SetCheckText("Apply to all");
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(req.ShowDialog(), 1);
    EXPECT_TRUE(req.IsChecked());
    EXPECT_EQ(env.ui().Shown()[0].checkText, "Apply to all");
    EXPECT_EQ(env.ui().Shown()[0].variant, kReqVariantCheckTwoButtons);
    // Without a check text the requester is not shown.
    CFlexReq bare = TwoButtons();
    bare.SetCheckMode(kCheckPlain);
    // A plain check box has no standard text to fall back on, unlike the remember box, so a
    // missing text stops the requester.
    EXPECT_EQ(bare.ShowDialog(), -1);
}

TEST_F(FlexReqTest, TextsAreLiteralUnlessArgumentsAreGiven)
{
    CFlexReq req(nullptr, 1);
    req.SetText("50%");
    // The text and the button label contain percent signs on purpose: if they went through a
    // formatter, "%s" would read an argument that does not exist.
    req.SetButtonText(0, "100%s");
    req.DoModal();
    ASSERT_EQ(env.ui().Shown().size(), 1u);
    EXPECT_EQ(env.ui().Shown()[0].text, "50%");
    EXPECT_EQ(env.ui().Shown()[0].buttons, std::vector<std::string>{"100%s"});

    req.SetTextF("%d%% of %s", 50, "clip.avi");
    char buffer[32];
    ASSERT_TRUE(req.GetText(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "50% of clip.avi");

    req.SetTextID(5643, "video");
    ASSERT_TRUE(req.GetText(buffer, sizeof buffer) == false);  // longer than 32
    std::vector<char> large(200);
    ASSERT_TRUE(req.GetText(large.data(), static_cast<int32_t>(large.size())));
    EXPECT_STREQ(large.data(), "No video object has been selected.\nTo use this function, a "
                               "corresponding object has to be selected.");
    // Without arguments the loaded text is not formatted, so its "%s" is still there.
    req.SetTextID(5643);  // no arguments: the place stays as it is
    ASSERT_TRUE(req.GetText(large.data(), static_cast<int32_t>(large.size())));
    EXPECT_EQ(std::string(large.data()).substr(0, 6), "No %s ");

    // An unknown id clears the text instead of keeping the previous one.
    req.SetTextID(999999);  // missing: no text, so nothing can be shown
    EXPECT_FALSE(req.GetText(large.data(), static_cast<int32_t>(large.size())));
    EXPECT_EQ(req.ShowDialog(), -1);
}

TEST_F(FlexReqTest, LongTextsAreCutAt3999WithoutSplittingACharacter)
{
    CFlexReq req;
    req.SetText(std::string(5000, 'a'));
    // The buffer is larger than the limit, so the measured length is that of the stored text and
    // not of a shortened copy.
    std::vector<char> buffer(5000);
    ASSERT_TRUE(req.GetText(buffer.data(), 5000));
    EXPECT_EQ(std::strlen(buffer.data()), 3999u);

    // "ä" (two bytes) at 3998..3999 does not fit whole: the cut goes before it.
    req.SetText(std::string(3998, 'a') + "\xc3\xa4" + "tail");
    ASSERT_TRUE(req.GetText(buffer.data(), 5000));
    EXPECT_EQ(std::strlen(buffer.data()), 3998u);

    req.SetTextF("%s", std::string(4500, 'b').c_str());
    ASSERT_TRUE(req.GetText(buffer.data(), 5000));
    EXPECT_EQ(std::strlen(buffer.data()), 3999u);
}

TEST_F(FlexReqTest, GetTextCopiesWithinTheGivenSize)
{
    CFlexReq req(nullptr, 2);
    req.SetText("abcdef");
    char buffer[8];
    // The filler makes a write past the sixth byte visible. With size 6 the text fits but its
    // terminator does not, so a caller that wants a C string must pass at least the length plus
    // one.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(req.GetText(buffer, 6));  // exactly the length: no terminator
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(buffer[6], '#');
    EXPECT_FALSE(req.GetText(buffer, 5));
    EXPECT_FALSE(req.GetText(buffer, 0));
    EXPECT_FALSE(req.GetText(nullptr, 8));
    EXPECT_TRUE(req.GetText(buffer, 7));
    EXPECT_STREQ(buffer, "abcdef");

    req.SetButtonText(1, "No");
    EXPECT_TRUE(req.GetButtonText(1, buffer, 8));
    EXPECT_STREQ(buffer, "No");
    EXPECT_FALSE(req.GetButtonText(2, buffer, 8));  // beyond the button count
    EXPECT_FALSE(req.GetButtonText(0, buffer, 8));  // never set
    EXPECT_FALSE(req.GetCheckText(buffer, 8));
}

TEST_F(FlexReqTest, SettersRefuseWhatDoesNotFit)
{
    CFlexReq req;
    // A count above four is refused and the old count stays; there is no clamping to the nearest
    // valid value.
    req.SetButtonCount(5);
    EXPECT_EQ(req.GetButtonCount(), 1);
    req.SetButtonCount(3);
    EXPECT_EQ(req.GetButtonCount(), 3);
    // The remember mode needs a key to store under. Without one the call fails and the mode stays
    // as it was.
    EXPECT_FALSE(req.SetCheckMode(kCheckRemember, ""));
    EXPECT_EQ(req.GetCheckModeValue(), kCheckNone);
    EXPECT_FALSE(req.SetCheckMode(3));
    EXPECT_TRUE(req.SetCheckMode(kCheckPlain));
    // Both start at -1 so that the values written by GetCheckMode can be told apart from untouched
    // ones.
    int32_t mode = -1;
    int32_t value = -1;
    EXPECT_TRUE(req.GetCheckMode(&mode, 0, &value));
    EXPECT_EQ(mode, kCheckPlain);
    EXPECT_EQ(value, 0);
    // With three buttons the valid indexes are 0 to 2, so index 3 has no effect a caller can read
    // back.
    req.SetButtonText(3, "ignored");
    char buffer[16];
    EXPECT_FALSE(req.GetButtonText(3, buffer, sizeof buffer));
    req.Reset();
    EXPECT_EQ(req.GetButtonCount(), 1);
    EXPECT_EQ(req.GetCheckModeValue(), kCheckNone);
    EXPECT_EQ(req.GetKey(), "");
}

TEST_F(FlexReqTest, MainWindowRouteNeedsAMainWindow)
{
    CFlexReq req = TwoButtons(kReqViaMainWindow);
    env.app.hasMainFrame = false;
    EXPECT_EQ(req.DoModal(), -1);
    EXPECT_TRUE(env.ui().Shown().empty());
    // The main window is looked for when the requester is run, not when the style is set, so the
    // same object works once a main window exists.
    env.app.hasMainFrame = true;
    env.ui().Script(RequesterAction::Press(2));
    EXPECT_EQ(req.DoModal(), 1);
    EXPECT_EQ(ShowFlexReq(nullptr), -1);
}

TEST_F(FlexReqTest, HelpTopicButtonKeepsTheDialogOpen)
{
    CFlexReq req = TwoButtons();
    // Index 1 is button 2, the one pressed below; the non-zero value turns it into a help button.
    req.SetButtonValue(1, 77);
    env.ui().Script(RequesterAction::Press(2));
    // A help button does not answer; nobody is there to press another, so headless cancels.
    EXPECT_EQ(req.ShowDialog(), 4);
}

}  // namespace
