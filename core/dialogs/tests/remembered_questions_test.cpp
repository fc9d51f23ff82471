/*
 * Checks questions whose answer can be kept for next time, and the message boxes beside them. A
 * question offering this builds a key from its number or name and a digest of its texts, and looks
 * the key up in the application's store. A stored 1 or 2 answers it without a box; otherwise the
 * box is shown, and a ticked answer is written under that key. The fixture scripts the box and
 * counts the reads and writes, so the tests can also show that nothing happened.
 */
#include "core/dialogs/remembered_questions.h"

#include <string>

#include <gtest/gtest.h>

#include "core/dialogs/requester_questions.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/messages/message_box_ui.h"
#include "core/text/md5.h"

namespace {

class RememberedTest : public ::testing::Test {
protected:
    RequesterFixture env;

    ShownRequester Last()
    {
        const auto shown = env.ui().Shown();
        return shown.empty() ? ShownRequester{} : shown.back();
    }
};

TEST_F(RememberedTest, KeyIsDialogNumberAndDigestOfPrefixAndText)
{
    // 188 is 0xbc, written with four hex digits; after the star come the first eight digits of the
    // MD5 of prefix and text joined together.
    EXPECT_EQ(MakeRememberedQuestionKey(188, "Tovek", "abc"), "0x00bc*97470ae4");
    // The first seven characters, "0x00bc*", are skipped to leave the digest alone.
    EXPECT_EQ(MakeRememberedQuestionKey(188, "Tovek", "abc").substr(7), MD5HexOf("Tovekabc").substr(0, 8));
    // Numbers above four hex digits are written in full rather than cut, so they cannot share a
    // key with a smaller number.
    EXPECT_EQ(MakeRememberedQuestionKey(0x12345, "x", "y").substr(0, 8), "0x12345*");  // a number, never a pointer
    // A question named by a text: the name in place of the number, the same digest.
    EXPECT_EQ(MakeRememberedQuestionKeyOfName("ExportDone", "Tovek", "abc"), "ExportDone*97470ae4");
    EXPECT_EQ(MakeRememberedQuestionKeyOfName("", "Tovek", "abc"), "*97470ae4");
}

TEST_F(RememberedTest, AnswerIsRememberedWhenTicked)
{
    const std::string key = MakeRememberedQuestionKey(188, "Tovek", "Delete the take?");
    // Presses the second button with the check box ticked; the tick is what gets the answer
    // stored.
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(AskReqRemembered("Delete the take?", "Yes", "No", kAskOfferRemember, 188, false), 2);
    EXPECT_EQ(Last().checkText, "Don't show this message again");
    EXPECT_EQ(Last().iconResource, kIconExclamation);
    EXPECT_EQ(env.app.Hidden(key), 2);

    // Remembered: at once, 0 for a stored second answer, or the stored value with bit 3.
    const size_t shown = env.ui().Shown().size();
    // The same answer came back as 2 when it was pressed but comes back as 0 when remembered.
    // Callers must take both as the second button, or pass kAskStoredValue.
    EXPECT_EQ(AskReqRemembered("Delete the take?", "Yes", "No", kAskOfferRemember, 188, false), 0);
    EXPECT_EQ(AskReqRemembered("Delete the take?", "Yes", "No", kAskOfferRemember | kAskStoredValue,
                               188, false),
              2);
    // An unchanged count proves that both answers came without a box.
    EXPECT_EQ(env.ui().Shown().size(), shown);

    env.app.SetHidden(key, 1);
    EXPECT_EQ(AskReqRemembered("Delete the take?", "Yes", "No", kAskOfferRemember, 188, false), 1);
}

TEST_F(RememberedTest, QuietOrUnofferedQuestions)
{
    // The last argument makes the question quiet: it gives the first answer and shows nothing.
    EXPECT_EQ(AskReqRemembered("Q?", "Yes", "No", kAskOfferRemember, 188, true), 1);
    EXPECT_TRUE(env.ui().Shown().empty());

    // Without the offer there is no box and nothing is read or kept.
    const int readsBefore = env.app.reads;
    env.ui().Script(RequesterAction::Press(2));
    EXPECT_EQ(AskReqRemembered("Q?", "Yes", "No", 0, 188, false), 2);
    EXPECT_EQ(Last().checkText, "");
    EXPECT_EQ(Last().variant, kReqVariantTwoButtons);
    EXPECT_EQ(env.app.reads, readsBefore);
    EXPECT_EQ(env.app.writes, 0);

    // Values other than 1 and 2 remember nothing.
    env.app.SetHidden(MakeRememberedQuestionKey(188, "Tovek", "Odd?"), 7);
    env.ui().Script(RequesterAction::Escape());
    EXPECT_EQ(AskReqRemembered("Odd?", "Yes", "No", kAskOfferRemember, 188, false), 2);
}

TEST_F(RememberedTest, WithCaptionTheDigestCoversTheCaption)
{
    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(AskReqRememberedWithCaption("Range check", "Export all?", "Range", "All", 559), 1);
    EXPECT_EQ(Last().caption, "Range check");
    EXPECT_EQ(Last().checkText, "Don't show this message again");
    // The caption takes the place of the usual prefix in the digest, so the same text under
    // another caption is a separate question with its own answer.
    EXPECT_EQ(env.app.Hidden(MakeRememberedQuestionKey(559, "Range check", "Export all?")), 1);
    EXPECT_FALSE(env.app.Has(MakeRememberedQuestionKey(559, "Tovek", "Export all?")));

    const size_t shown = env.ui().Shown().size();
    EXPECT_EQ(AskReqRememberedWithCaption("Range check", "Export all?", "Range", "All", 559), 1);
    EXPECT_EQ(env.ui().Shown().size(), shown);
}

TEST_F(RememberedTest, QuestionsOfTheCoreFunctions)
{
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_FALSE(AskRememberedQuestion("Caption", "Go on?", "Yes", "No"));
    EXPECT_FALSE(AskRememberedQuestion("Caption", "Go on?", "Yes", "No"));  // remembered second
    EXPECT_EQ(env.ui().Shown().size(), 1u);
    EXPECT_TRUE(AskRememberedQuestion("Caption", "Other?", "Yes", "No"));

    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(AskRememberedByIDs(1495, kStringYes, kStringNo, kAskOfferRemember), 1);
    // The key uses the text as loaded, with its %s not filled in, and the number 188 rather than
    // the string id 1495.
    const std::string key = MakeRememberedQuestionKey(
        188, "Tovek", "The file\n%s\nis already open! Please use a different name.");
    EXPECT_EQ(env.app.Hidden(key), 1);

    env.app.hasApplication = false;
    const size_t shown = env.ui().Shown().size();
    // Without an application this function answers false and shows no box, whereas
    // AskReqRemembered still asks, as the next test shows.
    EXPECT_FALSE(AskRememberedQuestion("Caption", "Other?", "Yes", "No"));
    EXPECT_EQ(env.ui().Shown().size(), shown);
}

TEST_F(RememberedTest, WithoutApplicationNothingIsRemembered)
{
    env.app.hasApplication = false;
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(AskReqRemembered("Q?", "Yes", "No", kAskOfferRemember, 188, false), 2);
    // The question has to be scripted again: the tick had nowhere to be stored, so the box comes
    // back.
    env.ui().Script(RequesterAction::Press(2, true));
    EXPECT_EQ(AskReqRemembered("Q?", "Yes", "No", kAskOfferRemember, 188, false), 2);
    EXPECT_EQ(env.ui().Shown().size(), 2u);
    EXPECT_EQ(env.app.writes, 0);
}

TEST_F(RememberedTest, MessageBoxAnswersAreNeverZero)
{
    // Each row gives the button set, the raw answer of the box and the result. An answer that is 0
    // or not in the set is replaced by one that is: 99 from Yes/No/Cancel becomes IDCANCEL, and 0
    // from Yes/No becomes IDNO.
    const struct {
        uint32_t type;
        int given;
        int expected;
    } table[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OK, IDNO, IDOK},
        {MB_OKCANCEL, 0, IDCANCEL},
        {MB_OKCANCEL, IDOK, IDOK},
        {MB_ABORTRETRYIGNORE, 0, IDABORT},
        {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
        {MB_YESNOCANCEL, IDNO, IDNO},
        {MB_YESNOCANCEL, 99, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0, IDNO},
        {MB_YESNO, IDYES, IDYES},
        {MB_RETRYCANCEL, IDRETRY, IDRETRY},
        {MB_RETRYCANCEL, IDOK, IDCANCEL},
    };
    for (const auto& row : table) {
        env.boxes.answer = row.given;
        EXPECT_EQ(ShowReqMessageBox("Text", row.type, 0), row.expected)
            << "type " << row.type << " given " << row.given;
    }
}

TEST_F(RememberedTest, MessageBoxByIdentifier)
{
    env.boxes.answer = IDYES;
    EXPECT_EQ(ShowReqMessageBoxByID(1495, MB_YESNO, -1), IDYES);
    EXPECT_EQ(env.boxes.shown.back().text, "The file\n%s\nis already open! Please use a different name.");
    // An id without a text still shows a box, with the number in the message.
    EXPECT_EQ(ShowReqMessageBoxByID(999999, MB_YESNO, 0), IDYES);
    EXPECT_EQ(env.boxes.shown.back().text, "Error #999999");
    EXPECT_EQ(ShowReqMessageBox(nullptr, MB_OK, 0), IDOK);
    EXPECT_EQ(env.boxes.shown.back().text, "");
}

TEST_F(RememberedTest, HeadlessMessageBoxGivesTheDefaultButton)
{
    // With no UI set, the default button is the answer: No for MB_DEFBUTTON2, and otherwise the
    // first button, Yes.
    SetMessageBoxUi(nullptr);
    EXPECT_EQ(ShowReqMessageBox("Text", MB_YESNO | MB_DEFBUTTON2, 0), IDNO);
    EXPECT_EQ(ShowReqMessageBox("Text", MB_YESNOCANCEL, 0), IDYES);
}

}  // namespace
