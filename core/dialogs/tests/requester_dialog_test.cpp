/*
 * Exercises CReq by calling its handlers directly, so no real window is needed. MakeReq builds a
 * requester with a check box and four buttons; tests that need another shape construct one
 * themselves. Buttons are numbered from 1, a tick adds 8 to the result, and an answer closes the
 * dialog only when its ends flag is set. Where the user interface or the application is involved,
 * a test installs a local fake through a global setter and puts nullptr back before the fake goes
 * out of scope.
 */
#include "core/dialogs/requester_dialog.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs/tests/requester_test_support.h"

namespace {

// The blanks around "Yes" give the trimming test something to remove. Topics are indexed from 0
// while buttons are numbered from 1, so topics[1] belongs to button 2; a topic of 0 means the
// button answers normally.
CReq MakeReq(uint32_t style, std::array<int32_t, 4> topics = {})
{
    return CReq(style, "Text", "Check", {" Yes ", "No", "Maybe", "Later"}, topics, 0,
                kReqVariantCheckFourButtons, nullptr);
}

TEST(Requester, VariantsShowTheirParts)
{
    const uint32_t base = kReqPartIcon | kReqPartText;
    const struct {
        // The variant numbers do not rise with the button count: 2864 has two buttons while 2872
        // has one. The mapping therefore has to be a lookup, not arithmetic on the number.
        int32_t variant;
        uint32_t parts;
    } table[] = {
        {2872, base | kReqPartButton1},
        {12345, base | kReqPartButton1},
        {2864, base | kReqPartButton1 | kReqPartButton2},
        {2875, base | kReqPartButton1 | kReqPartButton2 | kReqPartButton3},
        {2877, base | kReqPartButton1 | kReqPartButton2 | kReqPartButton3 | kReqPartButton4},
        {2873, base | kReqPartCheck | kReqPartButton1},
        {2874, base | kReqPartCheck | kReqPartButton1 | kReqPartButton2},
        {2876, base | kReqPartCheck | kReqPartButton1 | kReqPartButton2 | kReqPartButton3},
        {2878, base | kReqPartCheck | kReqPartButton1 | kReqPartButton2 | kReqPartButton3 |
                   kReqPartButton4},
    };
    for (const auto& row : table) {
        EXPECT_EQ(CReq::VisiblePartsOfVariant(row.variant), row.parts) << row.variant;
    }
}

TEST(Requester, IconFromTheIconStyle)
{
    EXPECT_EQ(CReq::IconResourceOfStyle(0x10), kIconStop);
    EXPECT_EQ(CReq::IconResourceOfStyle(0x20), kIconQuestion);
    EXPECT_EQ(CReq::IconResourceOfStyle(0x30), kIconExclamation);
    EXPECT_EQ(CReq::IconResourceOfStyle(0x40), kIconInformation);
    // A style without icon bits falls back to the exclamation icon, the same one 0x30 selects.
    EXPECT_EQ(CReq::IconResourceOfStyle(0), kIconExclamation);
    EXPECT_EQ(CReq::IconResourceOfStyle(0x123), kIconQuestion);  // only bits 0xF0 count
}

TEST(Requester, PreparationTrimsButtonTexts)
{
    CReq req = MakeReq(0);
    req.PrepareForDisplay();
    EXPECT_EQ(req.ButtonText(0), "Yes");
    // After preparation the object must agree with the static lookups for the variant and style it
    // was built with.
    EXPECT_EQ(req.VisibleParts(), CReq::VisiblePartsOfVariant(kReqVariantCheckFourButtons));
    EXPECT_EQ(req.IconResource(), kIconExclamation);
}

TEST(Requester, ButtonsAnswerTheirNumberPlusEightWhenTicked)
{
    CReq req = MakeReq(0);
    EXPECT_EQ(req.OnButton(2).result, 2);
    EXPECT_TRUE(req.OnButton(2).ends);
    // A click on the label toggles the tick. After the first click button 4 answers 4 + 8 = 12;
    // after the second, button 1 answers plain 1 again.
    req.OnCheckLabelClicked();
    EXPECT_TRUE(req.IsChecked());
    EXPECT_EQ(req.OnButton(4).result, 12);
    req.OnCheckLabelClicked();
    EXPECT_EQ(req.OnButton(1).result, 1);
    // With four buttons, number 5 is out of range and must leave the dialog open.
    EXPECT_FALSE(req.OnButton(5).ends);
}

TEST(Requester, EnterAnswersTheDefaultButtonOnly)
{
    CReq none = MakeReq(0);
    EXPECT_FALSE(none.OnOK().ends);
    // The default-button flags are consecutive bits, so shifting the first by one place selects
    // button 2. With no such flag set, Enter ends nothing.
    CReq second = MakeReq(kReqDefaultButton1 << 1);
    EXPECT_EQ(second.DefaultButton(), 2);
    const ReqAnswer answer = second.OnOK();
    EXPECT_TRUE(answer.ends);
    EXPECT_EQ(answer.result, 2);
}

TEST(Requester, EscapeAnswersTheCancelButtonOrSix)
{
    CReq none = MakeReq(0);
    EXPECT_EQ(none.OnCancel().result, kReqResultCancelled);
    // The tick is added to a cancelled answer as well: 6 + 8 = 14.
    none.SetChecked(true);
    EXPECT_EQ(none.OnCancel().result, kReqResultCancelled + kReqResultTicked);
    // 0x400 makes button 2 the cancel button, so Escape returns that button's number instead of
    // the general cancelled result.
    CReq second = MakeReq(0x400);
    EXPECT_EQ(second.CancelButton(), 2);
    EXPECT_EQ(second.OnCancel().result, 2);
}

// Records the help topics a requester asks for.
class HelpRecorder final : public IRequesterUi {
public:
    int RunRequesterDialog(CReq&) override { return -1; }
    void OpenHelpTopic(int32_t topic) override { topics.push_back(topic); }
    std::vector<int32_t> topics;
};

TEST(Requester, AButtonWithAHelpTopicOpensItAndStays)
{
    HelpRecorder recorder;
    SetRequesterUi(&recorder);
    CReq req = MakeReq(0, {0, 4711, 0, 0});
    EXPECT_FALSE(req.OnButton(2).ends);
    EXPECT_EQ(recorder.topics, std::vector<int32_t>{4711});
    EXPECT_TRUE(req.OnButton(1).ends);
    // The setter holds a pointer to a local object, so it must be cleared before the test returns.
    // The checks above use EXPECT, which carries on after a failure; an ASSERT would return early
    // and skip this reset.
    SetRequesterUi(nullptr);
}

// Logs each call in order, so a test can compare the whole sequence and not just the outcome.
class FakeWindow final : public IRequesterWindow {
public:
    bool IsEscapeDown() override
    {
        events.push_back("escape?");
        // The decrement happens after the comparison: a start value of 2 reports the key as down
        // twice, then as released from the third poll on.
        return escapeHeldPolls-- > 0;
    }
    void SleepMs(int ms) override { events.push_back("sleep " + std::to_string(ms)); }
    void DropPendingMessages() override { events.push_back("drop"); }
    void KillLockTimer() override { events.push_back("kill"); }
    int escapeHeldPolls = 0;
    std::vector<std::string> events;
};

TEST(Requester, InputLockIgnoresEscapeUntilTheKeyIsReleased)
{
    // DoModal disables input before the window exists; FinishInit keeps it so.
    CReq locked(kReqInputLock, "Text", "", {"OK", "", "", ""}, {}, 0, kReqVariantOneButton, nullptr);
    FakeAppServices app;
    SetAppServices(&app);
    // Stands in for the dialog loop: DoModal calls RunRequesterDialog, which looks at the
    // requester in the middle of its run. The flags start at the opposite of what is expected, so
    // the test also fails if DoModal does not get here.
    class Capture final : public IRequesterUi {
    public:
        int RunRequesterDialog(CReq& r) override
        {
            enabledAtStart = r.IsInputEnabled();
            startsTimer = r.FinishInit();
            cancelIgnored = !r.OnCancel().ends;
            FakeWindow window;
            window.escapeHeldPolls = 2;
            // The timer handler must kill its timer, poll until Escape is up, and drop the queued
            // messages before input is enabled. A key press left over from before would otherwise
            // cancel the requester at once.
            r.OnLockTimer(window);
            events = window.events;
            const ReqAnswer answer = r.OnCancel();
            return answer.ends ? answer.result : -1;
        }
        void OpenHelpTopic(int32_t) override {}
        bool enabledAtStart = true;
        bool startsTimer = false;
        bool cancelIgnored = false;
        std::vector<std::string> events;
    } capture;
    SetRequesterUi(&capture);
    EXPECT_EQ(locked.DoModal(), kReqResultCancelled);
    EXPECT_FALSE(capture.enabledAtStart);
    EXPECT_TRUE(capture.startsTimer);
    EXPECT_TRUE(capture.cancelIgnored);
    EXPECT_EQ(capture.events, (std::vector<std::string>{"kill", "escape?", "sleep 20", "escape?",
                                                        "sleep 20", "escape?", "drop"}));
    SetRequesterUi(nullptr);
    SetAppServices(nullptr);
}

TEST(Requester, SpacingFromTheSkinKeepsDefaultsForMissingKeys)
{
    CReq req = MakeReq(0);
    // The inset of 0 is present in the map and must be taken as a value; only absent keys keep the
    // default that is passed in.
    std::map<std::string, int> skin = {{"offsetBorder", 20}, {"offsetInset", 0}};
    std::vector<std::string> sections;
    req.OnDesignerSkinIniRead([&](const std::string& section, const std::string& key, int def) {
        sections.push_back(section);
        auto it = skin.find(key);
        return it == skin.end() ? def : it->second;
    });
    EXPECT_EQ(req.Spacing().border, 20);
    EXPECT_EQ(req.Spacing().inset, 0);
    EXPECT_EQ(req.Spacing().margin, 12);
    EXPECT_EQ(req.Spacing().titleOffset, 5);
    EXPECT_EQ(req.Spacing().buttonGap, 3);
    EXPECT_EQ(req.Spacing().subline, 5);
    // Six spacing values are read, each from the same section.
    EXPECT_EQ(sections, std::vector<std::string>(6, "QZGUIRequester"));
}

TEST(Requester, LayoutTextKeepsTheWrappedMessageAndTheUnwrappedCheckText)
{
    FixedFont font;
    // At 7 pixels a character the message is 1400 pixels long, well over the 560 limit, so it has
    // to be broken.
    CReq req(0, std::string(200, 'x'), std::string(100, 'c'), {"OK", "", "", ""}, {}, 0,
             kReqVariantCheckOneButton, nullptr);
    ReqTextGeometry geometry;
    geometry.dialogWindowWidth = 100;
    geometry.hasCheckBox = true;
    geometry.hasCheckLabel = true;
    geometry.checkLabel = {20, 0, 100, 13};
    const ReqTextLayout layout = req.LayoutText(geometry, font, font, font);
    ASSERT_TRUE(layout.laidOut);
    EXPECT_EQ(req.Text(), layout.text);
    EXPECT_NE(req.Text().find("\r\n"), std::string::npos);
    // The wrapped check lines belong to the layout result; the requester keeps its own check text
    // without line breaks.
    EXPECT_EQ(req.CheckText(), std::string(100, 'c'));
}

TEST(Requester, CaptionIsTheProgramNameUnlessGiven)
{
    FakeAppServices app;
    SetAppServices(&app);
    CReq req = MakeReq(0);
    EXPECT_EQ(req.Caption(), "vidcraft");
    req.SetCaption("Own caption");
    EXPECT_EQ(req.Caption(), "Own caption");
    SetAppServices(nullptr);
}

}  // namespace
