/*
 * Tests the dialogs that ask for a number or a new name and the shutdown countdown, without a real
 * window. Answers are queued in the headless dialogs, an opening takes the next one, and an empty
 * queue means cancel. What was shown is recorded there, while message boxes are recorded in the
 * fixture. The countdown is tested in two ways: by calling its handlers on a fake window, and by
 * running DoModal while another thread moves the virtual clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace {

constexpr long kMissingString = 987654321;
constexpr long kSomeString = 7493;   // "PC is shutting down."

// The headless dialogs with a clean script, and message boxes recorded.
class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessSmallDialogBoxes().Reset();
        SetMessageBoxUi(&boxes);
    }
    void TearDown() override {
        SetMessageBoxUi(nullptr);
        // Must come before Reset, which empties the queue; after it the check could not fail. Each
        // test therefore has to use up its answers or reset the queue itself.
        EXPECT_EQ(HeadlessSmallDialogBoxes().PendingScript(), 0u) << "script not used up";
        HeadlessSmallDialogBoxes().Reset();
    }
    static void Script(SmallDialogAnswer answer) { HeadlessSmallDialogBoxes().Script(std::move(answer)); }
    static std::vector<ShownSmallDialog> Shown() { return HeadlessSmallDialogBoxes().Shown(); }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }

    FakeMessageBoxes boxes;
};

TEST_F(SmallDialogs, AskNumberWithoutValueAnswersFalseAtOnce) {
    Script(SmallDialogAnswer::Ok("5"));
    EXPECT_FALSE(AskNumber(nullptr, kSomeString, 0, 0, 0.0f, 10.0f));
    EXPECT_TRUE(Shown().empty());
    // The queued "5" was not taken because no dialog opened. Without this Reset TearDown would
    // report it.
    HeadlessSmallDialogBoxes().Reset();
}

TEST_F(SmallDialogs, CancelLeavesTheCallersValueUnchanged) {
    float value = 3.5f;
    // Nothing is queued, so the dialog opens once and is cancelled.
    EXPECT_FALSE(AskNumber(&value, kSomeString, kSomeString, kMissingString, 0.0f, 10.0f));
    EXPECT_EQ(value, 3.5f);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, kNumberTemplate);
    EXPECT_EQ(shown[0].caption, "PC is shutting down.");
    EXPECT_EQ(shown[0].text, "PC is shutting down.");
    EXPECT_EQ(shown[0].text2, "");   // a missing string gives an empty text
    EXPECT_EQ(shown[0].edit, "3.5");
    EXPECT_EQ(shown[0].result, IDCANCEL);
}

TEST_F(SmallDialogs, RejectedEntryThenCancelStillKeepsTheValue) {
    float value = 2.0f;
    // 20 is above the limit of 10, so a message names the range and the dialog opens again. That
    // second opening takes the Cancel.
    Script(SmallDialogAnswer::Ok("20"));
    Script(SmallDialogAnswer::Cancel());
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 1.0f, 10.0f));
    EXPECT_EQ(value, 2.0f);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Please enter a number between 1 and 10!");
}

TEST_F(SmallDialogs, OutOfRangeReopensWithTheOriginalValue) {
    float value = 2.0f;
    // Two entries outside 1 to 10 cause two messages and two more openings, three in all. The
    // rejected text isn't carried over to the next opening.
    Script(SmallDialogAnswer::Ok("20"));
    Script(SmallDialogAnswer::Ok("0.5"));
    Script(SmallDialogAnswer::Ok("7.25"));
    EXPECT_TRUE(AskNumber(&value, 0, 0, 0, 1.0f, 10.0f));
    EXPECT_EQ(value, 7.25f);
    EXPECT_EQ(BoxTexts().size(), 2u);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& s : shown) EXPECT_EQ(s.edit, "2") << "each opening shows the caller's value";
    EXPECT_EQ(shown[2].result, IDOK);
}

TEST_F(SmallDialogs, RangeLimitsAndAcceptance) {
    struct Case {
        // The limits themselves are accepted, as 0.5 and 3 show. A maximum below the minimum, as
        // in 5 and 1, turns the check off.
        float minimum, maximum;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {0.5f, 3.0f, "2.5", true},    {0.5f, 3.0f, "3", true},     {0.5f, 3.0f, "0.5", true},
        {0.5f, 3.0f, "3.01", false},  {1.0f, 10.0f, "-1", false},  {5.0f, 1.0f, "-1000", true},   // max < min: any
        {5.0f, 1.0f, "1e30", true},
    };
    for (const Case& c : cases) {
        float value = 1.0f;
        Script(SmallDialogAnswer::Ok(c.typed));
        // Ends the dialog that reopens after a rejected entry. After an accepted entry it stays in
        // the queue, so the Reset below removes it before the next case.
        Script(SmallDialogAnswer::Cancel());
        const bool result = AskNumber(&value, 0, 0, 0, c.minimum, c.maximum);
        EXPECT_EQ(result, c.accepted) << c.typed;
        EXPECT_EQ(value, c.accepted ? std::stof(c.typed) : 1.0f) << c.typed;
        HeadlessSmallDialogBoxes().Reset();
    }
}

TEST_F(SmallDialogs, TextThatIsNotANumberKeepsTheDialogOpen) {
    float value = 4.0f;
    // None of these gives a finite float: "5x" has text behind the number and "1e99" is too large.
    // Such an entry brings up no message box; the dialog just takes the next answer.
    for (const char* bad : {"abc", "", "5x", "nan", "inf", "1e99"}) Script(SmallDialogAnswer::Ok(bad));
    // Spaces around the number are allowed.
    Script(SmallDialogAnswer::Ok(" 6 "));
    EXPECT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_EQ(value, 6.0f);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SmallDialogs, OkWithoutTypingAcceptsTheShownValue) {
    float value = 0.125f;
    // Ok without a text confirms what the edit field shows, so 0.125 has to come through its text
    // form unchanged.
    Script(SmallDialogAnswer::Ok());
    EXPECT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 1.0f));
    EXPECT_EQ(value, 0.125f);
}

TEST_F(SmallDialogs, RangeMessagePrintsWholeLimitsWithoutDecimals) {
    // Whole limits lose their decimals and others get two. As floats, 2.0000001 is exactly 2 and
    // 1.005 lies slightly below its written value, hence "1.00". 3e9 is too large for a signed
    // 32-bit integer and must still print in full.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"}, {10.0f, "10"}, {0.25f, "0.25"}, {2.0f, "2"}, {0.5f, "0.50"}, {-3.0f, "-3"},
        {2.0000001f, "2"}, {1.005f, "1.00"}, {3e9f, "3000000000"},
    };
    for (const auto& [limit, text] : cases) EXPECT_EQ(FormatNumberLimit(limit), text) << limit;
    ShowNumberRangeError(0.25f, 2.0f);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "Please enter a number between 0.25 and 2!");
}

TEST_F(SmallDialogs, RenameAnswers) {
    Script(SmallDialogAnswer::Cancel());
    EXPECT_EQ(AskRename(nullptr, 0, "Clip 1"), "Clip 1");
    EXPECT_EQ(AskRename(nullptr, 0, nullptr), "");   // no script: cancelled
    Script(SmallDialogAnswer::Ok("Intro"));
    EXPECT_EQ(AskRename(nullptr, kSomeString, "Clip 1"), "Intro");
    Script(SmallDialogAnswer::Ok());
    EXPECT_EQ(AskRename(nullptr, 0, "Keep"), "Keep");
    // An empty name confirmed with OK is a valid answer; only Cancel brings back the old name.
    Script(SmallDialogAnswer::Ok(""));
    EXPECT_EQ(AskRename(nullptr, 0, "Gone"), "");

    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 5u);
    // Caption ID 0 gives the standard caption "Rename", while the third opening shows the text of
    // the string it was given.
    EXPECT_EQ(shown[0].caption, "Rename");
    EXPECT_EQ(shown[0].edit, "Clip 1");
    EXPECT_EQ(shown[2].caption, "PC is shutting down.");
}

// The countdown's window for driving its logic by hand.
class FakeCountDownWindow final : public ICountDownWindow {
public:
    bool LoadDialogLayout(const char* file, int option) override {
        layout = std::string(file) + "/" + std::to_string(option);
        return layoutLoads;
    }
    bool LoadCaptionFont(const char* font, const char* control, int, int) override {
        captionFont = std::string(font) + "/" + control;
        return fontLoads;
    }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    // The timer is only noted down and doesn't fire, so a test calls OnTimer itself after moving
    // the clock.
    bool StartTimer(uintptr_t id, UINT periodMs) override {
        timers[id] = periodMs;
        return true;
    }
    // Ends nothing, just keeps the result. Comparing the whole list also shows that the dialog was
    // ended once and not twice.
    void EndDialog(int result) override { results.push_back(result); }

    // Set this or `fontLoads` to false to make that step of OnInitDialog fail.
    bool layoutLoads = true;
    bool fontLoads = true;
    std::string layout, captionFont;
    std::map<int, std::string> texts;
    std::map<uintptr_t, UINT> timers;
    std::vector<int> results;
};

// Puts the virtual clock in place of the real one, so time passes only when a test advances it.
// The real clock is back before the base class cleans up.
class CountDown : public SmallDialogs {
protected:
    void SetUp() override {
        SmallDialogs::SetUp();
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        plat::clock::UseVirtual(false);
        SmallDialogs::TearDown();
    }
};

TEST_F(CountDown, RunsOutAfterTheWholeSecondsOnTheClock) {
    CCountDownTimerDlg dialog(kShutDownCountDownSeconds, nullptr);
    FakeCountDownWindow window;
    ASSERT_TRUE(dialog.OnInitDialog(window));
    EXPECT_EQ(window.layout, "CCountDownTimer.ini/1");
    EXPECT_EQ(window.captionFont, "qzgui4_0_caption/IDC_TITLE_CAPTION");
    EXPECT_EQ(window.texts[kCountDownTextId], "The computer will be shut down in 120 s.");
    EXPECT_EQ(window.texts[kCountDownRemainingId], "");
    EXPECT_EQ(window.timers[kCountDownTimerId], 500u);

    // The seconds left are rounded up: after 0.5 s there are 119.5 s left and 120 is shown, after
    // 1 s it is 119.
    plat::clock::Advance(500);
    EXPECT_TRUE(dialog.OnTimer(window, kCountDownTimerId));
    EXPECT_EQ(window.texts[kCountDownRemainingId], "120 s");
    plat::clock::Advance(500);
    dialog.OnTimer(window, kCountDownTimerId);
    EXPECT_EQ(window.texts[kCountDownRemainingId], "119 s");
    plat::clock::Advance(118999);   // 119.999 s in all
    dialog.OnTimer(window, kCountDownTimerId);
    EXPECT_EQ(window.texts[kCountDownRemainingId], "1 s");
    EXPECT_TRUE(window.results.empty());
    // One millisecond was left and still counted as 1 s; this step uses it up, and the next timer
    // call ends the dialog with IDOK.
    plat::clock::Advance(1);
    dialog.OnTimer(window, kCountDownTimerId);
    EXPECT_EQ(window.results, std::vector<int>{IDOK});

    EXPECT_FALSE(dialog.OnTimer(window, 1234)) << "other timers go to the default handling";
}

TEST_F(CountDown, ElapsedTimeIsRightAcrossTheTickWrap) {
    // Puts the tick count 2000 ms before its largest value, so the 4000 ms below carry it past
    // zero to 1999. Unsigned subtraction still gives 4000 ms elapsed, which leaves 5 - 4 = 1 s.
    plat::clock::Advance(0xFFFFFFFFu - plat::clock::TickCount() - 2000);
    CCountDownTimerDlg dialog(5, nullptr);
    FakeCountDownWindow window;
    ASSERT_TRUE(dialog.OnInitDialog(window));
    plat::clock::Advance(4000);   // the tick count wrapped meanwhile
    dialog.OnTimer(window, kCountDownTimerId);
    EXPECT_EQ(window.texts[kCountDownRemainingId], "1 s");
    plat::clock::Advance(1000);
    dialog.OnTimer(window, kCountDownTimerId);
    EXPECT_EQ(window.results, std::vector<int>{IDOK});
}

TEST_F(CountDown, WithoutLayoutOrFontItDoesNotStart) {
    // The first round takes away the layout and the second the font. Both must be loaded before a
    // text is set or the timer is started.
    for (int missing = 0; missing < 2; ++missing) {
        CCountDownTimerDlg dialog(10, nullptr);
        FakeCountDownWindow window;
        (missing == 0 ? window.layoutLoads : window.fontLoads) = false;
        EXPECT_FALSE(dialog.OnInitDialog(window));
        EXPECT_FALSE(dialog.IsStarted());
        EXPECT_TRUE(window.timers.empty());
        EXPECT_TRUE(window.texts.empty());
        // Cancel has to work on a dialog whose countdown didn't start, too.
        dialog.OnCancel(window);
        EXPECT_EQ(window.results, std::vector<int>{IDCANCEL});
    }
}

TEST_F(CountDown, HeadlessWithoutScriptCancelsAtOnce) {
    CCountDownTimerDlg dialog(kShutDownCountDownSeconds, nullptr);
    // Nobody moves the virtual clock here, so DoModal would hang if a missing answer didn't count
    // as cancel.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The computer will be shut down in 120 s.");
}

TEST_F(CountDown, HeadlessWithoutSkinWaitsOnlyForCancel) {
    HeadlessSmallDialogBoxes().SetSkinAvailable(false);
    // Ok normally lets the countdown run to its end. Without the skin it doesn't start, so IDOK
    // can't come from time running out and the result is IDCANCEL.
    Script(SmallDialogAnswer::Ok());
    CCountDownTimerDlg dialog(3, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Shown().at(0).text, "PC is shutting down.");
}

// Moves the virtual clock in 500 ms steps from another thread until stopped.
class ClockDriver {
public:
    // `each` is optional. It runs on the driver's own thread and gets the milliseconds moved so
    // far.
    explicit ClockDriver(std::function<void(DWORD)> each = {}) : each_(std::move(each)) {
        // Started in the constructor body, when the members that the thread reads have already
        // been built.
        thread_ = std::thread([this] {
            DWORD moved = 0;
            while (!stop_.load()) {
                plat::clock::Advance(500);
                moved += 500;
                if (each_) each_(moved);
                // A short real pause lets the dialog's thread see the new time. A countdown of 120
                // s takes 240 of these steps.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The thread uses this object's members, so it has to be joined before they are destroyed.
    ~ClockDriver() { Stop(); }
    void Stop() {
        stop_.store(true);
        // After the first join the thread is no longer joinable, so the destructor can follow an
        // explicit Stop.
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<void(DWORD)> each_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(CountDown, HeadlessRunEndsWithOkOnTheVirtualClock) {
    Script(SmallDialogAnswer::Ok());
    CCountDownTimerDlg dialog(kShutDownCountDownSeconds, nullptr);
    const DWORD start = plat::clock::TickCount();
    int result = 0;
    {
        // Has to run before DoModal, which blocks until the clock has moved far enough. The inner
        // block ends the driver before the checks below read the clock.
        ClockDriver driver;
        result = dialog.DoModal();
    }
    EXPECT_EQ(result, IDOK);
    // A lower bound, because the driver may take further steps between the end of the countdown
    // and its own stop.
    EXPECT_GE(plat::clock::TickCount() - start, 120000u);
    EXPECT_EQ(HeadlessSmallDialogBoxes().RunningCountDownWindow(), nullptr);
}

TEST_F(CountDown, HeadlessRunCanBeCancelledFromAnotherThread) {
    Script(SmallDialogAnswer::Ok());
    CCountDownTimerDlg dialog(kShutDownCountDownSeconds, nullptr);
    std::atomic<bool> posted{false};
    // Time moves only once the countdown runs, and stops 10 s in, so the
    // countdown cannot run out however slowly either thread is scheduled.
    std::thread user([&] {
        // Measured in real time, because the virtual clock stands still until the loop below moves
        // it. If no window appears, `posted` stays false and the test fails.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        HWND window = nullptr;
        // A handle other than null means that the countdown is running, so no virtual time is lost
        // before it starts.
        while ((window = HeadlessSmallDialogBoxes().RunningCountDownWindow()) == nullptr) {
            if (std::chrono::steady_clock::now() > limit) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // 20 steps of 500 ms make 10 s, far from the 120 s at which the dialog would end with
        // IDOK.
        for (int step = 0; step < 20; ++step) {
            plat::clock::Advance(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Posted instead of called directly, so the dialog handles the cancel on its own thread,
        // in its message loop.
        posted.store(PostMessage(window, WM_COMMAND, IDCANCEL, 0) != FALSE);
    });
    const int result = dialog.DoModal();
    // The thread uses `posted` by reference, so it has to finish before the value is checked and
    // the variable goes away.
    user.join();
    EXPECT_TRUE(posted.load());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(HeadlessSmallDialogBoxes().RunningCountDownWindow(), nullptr);
}

}  // namespace
