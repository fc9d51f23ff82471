/*
 * Checks how a message box type is turned into a requester and how the pressed button is turned
 * back into an ID code. RequesterMessageBoxSpec works out the style, icon, default button and help
 * flag, and RequesterMessageBox shows the box and returns the answer. The tests queue an answer in
 * the headless user interface, make the call and read the newest record of what was shown. An
 * answer has to be queued before the call it is meant for; a call without one gets the default
 * button.
 */
#include "core/dialogs/requester_message_box.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs/tests/requester_test_support.h"

namespace {

// GoogleTest builds a new fixture for each test, so queued answers and shown requesters don't
// carry over from one test to the next.
class RequesterMessageBoxTest : public ::testing::Test {
protected:
    RequesterFixture env;
};

// Every button set: its buttons, the box's style, what each button and a
// refused close answer, and the icon of the type's icon bits.
TEST_F(RequesterMessageBoxTest, EachTypeShowsItsButtonsAndAnswers)
{
    struct Case {
        unsigned type;
        std::vector<std::string> buttons;
        // The values build on each other: 166 for two buttons, 166 + 512 = 678 for three, and 8192
        // more for the two sets without IDCANCEL, giving 8358 and 8870.
        uint32_t style;
        std::vector<int> answers;  // button 1, 2, 3
        int escapeAnswer;          // what Escape gives (the else answer when it is refused)
        uint32_t icon;
    };
    const Case cases[] = {
        {MB_OK, {"OK"}, 38, {IDOK}, IDOK, kIconExclamation},
        {MB_OKCANCEL | MB_ICONHAND, {"OK", "Cancel"}, 166, {IDOK, IDCANCEL}, IDCANCEL, kIconStop},
        {MB_ABORTRETRYIGNORE | MB_ICONQUESTION, {"Cancel", "Retry", "Ignore"}, 8870,
         {IDABORT, IDRETRY, IDIGNORE}, IDABORT, kIconQuestion},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, {"Yes", "No", "Cancel"}, 678, {IDYES, IDNO, IDCANCEL},
         IDCANCEL, kIconInformation},
        {MB_YESNO | MB_ICONWARNING, {"Yes", "No"}, 8358, {IDYES, IDNO}, IDNO, kIconExclamation},
        {MB_RETRYCANCEL, {"Retry", "Cancel"}, 166, {IDRETRY, IDCANCEL}, IDCANCEL, kIconExclamation},
        {0xE, {"OK"}, 38, {IDOK}, IDOK, kIconExclamation},  // an unknown set is MB_OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const RequesterBoxSpec spec = RequesterMessageBoxSpec(c.type, 0);
        EXPECT_EQ(spec.style, c.style);
        EXPECT_EQ(spec.icon, c.icon);
        EXPECT_FALSE(spec.help);
        for (size_t b = 0; b < c.answers.size(); ++b) {
            // Presses count buttons from 1, while `answers` is indexed from 0.
            env.ui().Script(RequesterAction::Press(static_cast<int>(b) + 1));
            EXPECT_EQ(RequesterMessageBox("Go on?", c.type, 0), c.answers[b]) << "button " << b + 1;
            const ShownRequester shown = env.ui().Shown().back();
            EXPECT_EQ(shown.buttons, c.buttons);
            EXPECT_EQ(shown.iconResource, c.icon);
            EXPECT_EQ(shown.text, "Go on?");
        }
        env.ui().Script(RequesterAction::Escape());
        EXPECT_EQ(RequesterMessageBox("Go on?", c.type, 0), c.escapeAnswer);
        // Nobody there: the default button answers.
        EXPECT_EQ(RequesterMessageBox("Go on?", c.type, 0), c.answers[0]);
    }
}

TEST_F(RequesterMessageBoxTest, YesNoQuestionWithSecondDefaultRefusesEnterAndEscape)
{
    const unsigned type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    const RequesterBoxSpec spec = RequesterMessageBoxSpec(type, 0);
    EXPECT_EQ(spec.defaultButton, 2);
    EXPECT_EQ(spec.style, 8358u | 0x100u);
    // No answer is queued, so default button 2 answers, which is IDNO in this set.
    EXPECT_EQ(RequesterMessageBox("Delete?", type, 0), IDNO);  // the default button
    EXPECT_NE(env.ui().Shown().back().style & kReqNoClosing, 0u);

    // A requester that refuses closing stays open for Enter and Escape.
    CReq requester(kReqNoClosing | (kReqDefaultButton1 << 1), "Delete?", "", {"Yes", "No", "", ""}, {},
                   MB_ICONQUESTION, kReqVariantTwoButtons, nullptr);
    EXPECT_FALSE(requester.OnOK().ends);
    EXPECT_FALSE(requester.OnCancel().ends);
    // A press on a button still gives its number, although Enter and Escape were refused.
    EXPECT_EQ(requester.OnButton(1).result, 1);

    // A default the set lacks falls back to button 1.
    EXPECT_EQ(RequesterMessageBoxSpec(MB_OKCANCEL | MB_DEFBUTTON3, 0).defaultButton, 1);
    // This set has a third button, so the same default flag holds here.
    EXPECT_EQ(RequesterMessageBoxSpec(MB_YESNOCANCEL | MB_DEFBUTTON3, 0).defaultButton, 3);
}

TEST_F(RequesterMessageBoxTest, HelpIdAddsAHelpButtonThatLeavesTheBoxOpen)
{
    // A help ID of -1 adds no button, just as 0 adds none in the first test.
    EXPECT_FALSE(RequesterMessageBoxSpec(MB_OK, -1).help);
    const RequesterBoxSpec spec = RequesterMessageBoxSpec(MB_OKCANCEL, 4711);
    EXPECT_TRUE(spec.help);
    EXPECT_EQ(spec.style, 166u | kBoxHelpButton);
    // Help is pressed: nothing ends it headless, so it is cancelled.
    env.ui().Script(RequesterAction::Press(3));
    EXPECT_EQ(RequesterMessageBox("Save?", MB_OKCANCEL, 4711), IDCANCEL);
    // Help comes after the set's own buttons, so with two of them it is button 3.
    const std::vector<std::string> buttons{"OK", "Cancel", "Help"};
    EXPECT_EQ(env.ui().Shown().back().buttons, buttons);
}

TEST_F(RequesterMessageBoxTest, CheckBoxAndOwnCaption)
{
    // The tick doesn't change the answer: the caller still gets plain IDOK.
    env.ui().Script(RequesterAction::Press(1, true));
    EXPECT_EQ(RequesterMessageBox("Done.", MB_OK, 0, true, "Export"), IDOK);
    const ShownRequester shown = env.ui().Shown().back();
    EXPECT_EQ(shown.checkText, "Don't show this message again");
    EXPECT_EQ(shown.caption, "Export");
    EXPECT_EQ(RequesterMessageBox("Done.", MB_OK, 0), IDOK);
    EXPECT_EQ(env.ui().Shown().back().caption, "vidcraft");
    // No button has the number -1, so the set's else answer is given, IDNO for MB_YESNO.
    EXPECT_EQ(RequesterMessageBoxAnswer(RequesterMessageBoxSpec(MB_YESNO, 0), -1), IDNO);
}

}  // namespace
