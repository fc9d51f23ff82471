/*
 * Checks the question functions that sit on top of the requester: which buttons they show, how a
 * press becomes the caller's answer, and when a stored answer replaces the question. Stored
 * answers are kept in the fake settings, where a test can read them or put them in beforehand. The
 * answer codes differ between the function families, so the second of two buttons is 0 in some and
 * 2 in others. A test queues a press or Escape, calls the function, then compares the result with
 * the shown requester and the settings.
 */
#include "core/dialogs/requester_questions.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs/requester_flex.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/text/md5.h"

namespace {

class QuestionsTest : public ::testing::Test {
protected:
    RequesterFixture env;

    // Gives an empty record when nothing was shown, so a test fails with a plain mismatch instead
    // of calling back() on an empty vector.
    ShownRequester Last()
    {
        const auto shown = env.ui().Shown();
        return shown.empty() ? ShownRequester{} : shown.back();
    }
};

TEST_F(QuestionsTest, RunRequesterPicksTheVariantFromLeadingButtons)
{
    EXPECT_EQ(RunRequester(0, "Text", "A", "B", "C", "D", 0, nullptr), 1);
    EXPECT_EQ(Last().variant, kReqVariantFourButtons);
    EXPECT_EQ(Last().buttons, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(Last().caption, "vidcraft");

    // Button 2 empty: one button, whatever follows.
    RunRequester(0, "Text", "A", "", "C", nullptr, 0, nullptr);
    EXPECT_EQ(Last().variant, kReqVariantOneButton);
    EXPECT_EQ(Last().buttons, std::vector<std::string>{"A"});

    // A null label ends the row of buttons just as the empty one above does, which leaves two.
    RunRequester(0, "Text", "A", "B", nullptr, nullptr, 0x40, nullptr);
    EXPECT_EQ(Last().variant, kReqVariantTwoButtons);
    EXPECT_EQ(Last().iconResource, kIconInformation);

    // The next four calls lack a text, a first button or a check box text. They give -1 and show
    // nothing, which the unchanged count proves.
    const size_t before = env.ui().Shown().size();
    EXPECT_EQ(RunRequester(0, "", "A", nullptr, nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(RunRequester(0, nullptr, "A", nullptr, nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(RunRequester(0, "Text", "", "B", nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(RunCheckRequester("Text", "", "A", nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(env.ui().Shown().size(), before);

    env.ui().Script(RequesterAction::Press(3, true));
    // A ticked check box adds 8 to the button number: 3 + 8 = 11.
    EXPECT_EQ(RunCheckRequester("Text", "Tick", "A", "B", "C", nullptr, 0), 11);
    EXPECT_EQ(Last().variant, kReqVariantCheckThreeButtons);
}

TEST_F(QuestionsTest, TwoButtonQuestions)
{
    EXPECT_EQ(AskTwoButtonsByIDs(1495, kStringYes, kStringNo), 1);  // default: button 1
    EXPECT_EQ(Last().buttons, (std::vector<std::string>{"Yes", "No"}));
    env.ui().Script(RequesterAction::Press(2));
    // This family answers 1 or 0, so the second button gives 0 and not its number 2.
    EXPECT_EQ(AskTwoButtonsByIDs(1495, kStringYes, kStringNo), 0);
    env.ui().Script(RequesterAction::Escape());
    // Escape counts as the second button, so the answer is 0 again.
    EXPECT_EQ(AskTwoButtons("Sure?", kStringYes, kStringNo, 0x20), 0);
    EXPECT_EQ(Last().iconResource, kIconQuestion);

    // A missing message text still tells which message was meant.
    AskTwoButtonsByIDs(999999, kStringYes, kStringNo);
    EXPECT_EQ(Last().text, "Error #999999");
}

TEST_F(QuestionsTest, ThreeButtonQuestionsAnswerOneFiveOrTwo)
{
    // The arguments come as first, cancel, second, but cancel is shown last. The answer follows
    // the meaning and not the position: 1 for the first, 5 for the second, 2 for cancel.
    EXPECT_EQ(AskThreeButtons("Save?", kStringYes, kStringCancel, kStringNo, 0), 1);
    EXPECT_EQ(Last().buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    env.ui().Script(RequesterAction::Press(2));
    EXPECT_EQ(AskThreeButtons("Save?", kStringYes, kStringCancel, kStringNo, 0), 5);
    env.ui().Script(RequesterAction::Press(3));
    EXPECT_EQ(AskThreeButtons("Save?", kStringYes, kStringCancel, kStringNo, 0), 2);
    // Escape is taken as cancel, which is 2 in this family.
    env.ui().Script(RequesterAction::Escape());
    EXPECT_EQ(AskThreeButtonsByIDs(1495, kStringYes, kStringCancel, kStringNo, nullptr), 2);
}

TEST_F(QuestionsTest, MainWindowQuestionsWithoutMainWindowTakeTheLastAnswer)
{
    // Without a main window no requester is opened and the second button's answer is returned.
    // That is 2 here, not 0 as in AskTwoButtonsByIDs.
    env.app.hasMainFrame = false;
    EXPECT_EQ(AskTwoButtonsByTextID(1495, kStringYes, kStringNo), 2);
    EXPECT_TRUE(env.ui().Shown().empty());
    env.app.hasMainFrame = true;
    EXPECT_EQ(AskTwoButtonsByTextID(1495, kStringYes, kStringNo), 1);
    EXPECT_EQ(Last().iconResource, kIconExclamation);
}

TEST_F(QuestionsTest, EscapeAnswersTheSecondButtonOfRememberedQuestions)
{
    env.ui().Script(RequesterAction::Escape());
    EXPECT_EQ(AskTwoButtonsRemembered("Replace?", kStringYes, kStringNo, "replaceKey", nullptr, 0), 2);
    // Escape came without a tick, so nothing is stored and the next call asks again.
    EXPECT_FALSE(env.app.Has("replaceKey"));

    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(AskTwoButtonsRemembered("Replace?", kStringYes, kStringNo, "replaceKey", nullptr, 0), 1);
    // The stored value is the button number plus 8 for the tick: 1 + 8 = 9.
    EXPECT_EQ(env.app.Hidden("replaceKey"), 9);
    const size_t shown = env.ui().Shown().size();
    // The stored 9 gives back answer 1. An unscripted question would answer 1 as well, so the
    // unchanged count below is what proves that nobody was asked.
    EXPECT_EQ(AskTwoButtonsRemembered("Replace?", kStringYes, kStringNo, "replaceKey", nullptr, 0), 1);
    EXPECT_EQ(env.ui().Shown().size(), shown);
    // The ...Or form gives the caller's value for a remembered answer.
    EXPECT_EQ(AskTwoButtonsRememberedOr("Replace?", kStringYes, kStringNo, 42, "replaceKey",
                                        nullptr, 0),
              42);
    // A question that is really asked gives the button number even in this form; 42 is kept for a
    // remembered answer.
    env.ui().Script(RequesterAction::Press(2));
    EXPECT_EQ(AskTwoButtonsRememberedOr("Other?", kStringYes, kStringNo, 42, "otherKey", nullptr, 0),
              2);
}

TEST_F(QuestionsTest, RememberedKeysFromPrefixAndNumber)
{
    // The key is the MD5 of the prefix with the decimal number behind it, minus sign included.
    EXPECT_EQ(MakeHiddenDialogKey("Clip", 12), MD5HexOf("Clip12"));
    EXPECT_EQ(MakeHiddenDialogKey("Clip", -3), MD5HexOf("Clip-3"));
    // A null prefix makes no key, whatever the number.
    EXPECT_EQ(MakeHiddenDialogKey(nullptr, 12), "");

    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(AskTwoButtonsRememberedByKey("Q?", kStringYes, kStringNo, "Clip", 12, nullptr, 0), 2);
    // Button 2 with the tick is stored as 2 + 8 = 10, under the hashed key.
    EXPECT_EQ(env.app.Hidden(MD5HexOf("Clip12")), 10);
    // Both forms build the same key from "Clip" and 12, so the answer stored above is found and
    // the caller's 7 comes back.
    EXPECT_EQ(AskTwoButtonsRememberedOrByKey("Q?", kStringYes, kStringNo, 7, "Clip", 12, nullptr, 0), 7);

    env.ui().Script(RequesterAction::Press(1, true));
    // A message has a single button, so a ticked message is stored as 1 + 8 = 9 and the second
    // call shows nothing.
    ShowMessageRememberedByKey("Note", kStringOK, true, "Note", 1, nullptr, 0);
    EXPECT_EQ(env.app.Hidden(MD5HexOf("Note1")), 9);
    const size_t shown = env.ui().Shown().size();
    ShowMessageRememberedByKey("Note", kStringOK, true, "Note", 1, nullptr, 0);
    EXPECT_EQ(env.ui().Shown().size(), shown);
    // Without the remember flag the message is always shown and nothing is kept.
    ShowMessageRemembered("Plain", kStringOK, false, "plainKey", nullptr, 0);
    EXPECT_EQ(env.ui().Shown().size(), shown + 1);
    EXPECT_EQ(Last().checkText, "");
    EXPECT_FALSE(env.app.Has("plainKey"));
}

TEST_F(QuestionsTest, ThreeButtonRememberedQuestions)
{
    // Without a key: the plain three-button question, no check box.
    EXPECT_EQ(AskThreeButtonsRemembered("Save?", kStringYes, kStringCancel, kStringNo, nullptr,
                                        nullptr, 0),
              1);
    EXPECT_EQ(Last().variant, kReqVariantThreeButtons);

    // With a key: first, cancel, second; Escape answers the cancel button.
    env.ui().Script(RequesterAction::Escape());
    EXPECT_EQ(AskThreeButtonsRemembered("Save?", kStringYes, kStringCancel, kStringNo, "saveKey",
                                        nullptr, 0),
              2);
    EXPECT_EQ(Last().buttons, (std::vector<std::string>{"Yes", "Cancel", "No"}));
    // Cancel sits in the middle here, so the second choice is button 3. Its code is still 5, as in
    // the plain question.
    env.ui().Script(RequesterAction::Press(3, true));
    EXPECT_EQ(AskThreeButtonsRemembered("Save?", kStringYes, kStringCancel, kStringNo, "saveKey",
                                        nullptr, 0),
              5);
    // The ticked press above was stored, so this call returns the caller's 99.
    EXPECT_EQ(AskThreeButtonsRememberedOr("Save?", kStringYes, kStringCancel, kStringNo, 99,
                                          "saveKey", nullptr, 0),
              99);
}

TEST_F(QuestionsTest, HiddenDialogYesNo)
{
    // These settings hold the bare button number, 1 for yes and 2 for no, without the 8 that the
    // remembered questions add.
    env.app.SetHidden("yesNo", 2);
    EXPECT_FALSE(AskHiddenDialogYesNo("Yes", "No", "Really?", "yesNo", false));
    env.app.SetHidden("yesNo", 1);
    EXPECT_TRUE(AskHiddenDialogYesNo("Yes", "No", "Really?", "yesNo", false));
    // Nothing is stored under this key; the last argument alone makes the answer yes without
    // asking.
    EXPECT_TRUE(AskHiddenDialogYesNo("Yes", "No", "Really?", "quietKey", true));
    EXPECT_TRUE(env.ui().Shown().empty());

    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_FALSE(AskHiddenDialogYesNo("Yes", "No", "Really?", "askKey", false));
    EXPECT_EQ(env.app.Hidden("askKey"), 2);
    EXPECT_EQ(Last().checkText, "Don't show this message again");

    // Escape with the tick set is remembered as no, so 2 is stored.
    env.ui().Script(RequesterAction::Escape(true));
    EXPECT_FALSE(AskHiddenDialogYesNo("Yes", "No", "Really?", "escKey", false));
    EXPECT_EQ(env.app.Hidden("escKey"), 2);

    // Yes without the tick answers true but leaves no setting behind.
    env.ui().Script(RequesterAction::Press(1));
    EXPECT_TRUE(AskHiddenDialogYesNo("Yes", "No", "Really?", "untickedKey", false));
    EXPECT_FALSE(env.app.Has("untickedKey"));

    // Without an application the answer is no, although yesNo still holds 1 and the last argument
    // is true.
    env.app.hasApplication = false;
    EXPECT_FALSE(AskHiddenDialogYesNo("Yes", "No", "Really?", "yesNo", true));
}

TEST_F(QuestionsTest, MessagesByIdentifier)
{
    ShowMessageID(1495, MB_OK);
    ASSERT_EQ(env.boxes.shown.size(), 1u);
    // ShowMessageID is given no file name, so the placeholder stays in the text.
    EXPECT_EQ(env.boxes.shown[0].text, "The file\n%s\nis already open! Please use a different name.");
    EXPECT_EQ(env.app.focusCount, 1);
    EXPECT_EQ(env.app.hint, "");

    // An unknown ID is shown by its number, and with a single OK button although MB_YESNO was
    // asked for.
    ShowMessageID(999999, MB_YESNO);
    ASSERT_EQ(env.boxes.shown.size(), 2u);
    EXPECT_EQ(env.boxes.shown[1].text, "Error #999999");
    EXPECT_EQ(env.boxes.shown[1].type, MB_OK);

    env.boxes.answer = 0;  // the box could not be shown
    ShowMessageID(1495, MB_OK);
    EXPECT_EQ(env.app.hint, "Katastrophe: Kein Speicher");
    // Cleared so that the next check can't pass on the hint left by ShowMessageID.
    env.app.hint.clear();
    EXPECT_EQ(ShowMessageText("plain", MB_OK), 0);
    EXPECT_EQ(env.app.hint, "Katastrophe: Kein Speicher");

    env.boxes.answer = IDNO;
    EXPECT_EQ(MessageBoxByID(1495, MB_YESNO, 5), IDNO);
    // FakeMessageBoxes records flags for skinned boxes and 0 for plain ones, so the 5 also tells
    // which of the two was used.
    EXPECT_EQ(env.boxes.shown.back().flags, 5u);
}

TEST_F(QuestionsTest, NoObjectSelectedNamesTheKind)
{
    // The text of the given string, "Yes", is put into the sentence as the kind of object.
    ShowNoObjectSelected(kStringYes);  // any loaded name will do
    ASSERT_EQ(env.boxes.shown.size(), 1u);
    EXPECT_EQ(env.boxes.shown[0].text,
              "No Yes object has been selected.\nTo use this function, a corresponding object has "
              "to be selected.");
}

// Worker threads may ask too: without a user interface every question is
// answered at once, and the record of what was shown stays whole.
TEST_F(QuestionsTest, WorkerThreadsAreAnsweredAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kQuestions = 50;
    // The workers count into this together, so it has to be atomic.
    std::atomic<int> firstAnswers{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&firstAnswers] {
            for (int i = 0; i < kQuestions; ++i) {
                // No answers are queued, so default button 1 replies and the function returns 1.
                if (AskTwoButtons("Go on?", kStringYes, kStringNo, 0) == 1) {
                    ++firstAnswers;
                }
            }
        });
    }
    // The totals are complete only after the joins: 4 threads with 50 questions make 200.
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(firstAnswers.load(), kThreads * kQuestions);
    EXPECT_EQ(env.ui().Shown().size(), static_cast<size_t>(kThreads * kQuestions));
}

}  // namespace
