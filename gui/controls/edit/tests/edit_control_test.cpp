// The numeric edit on a head-less "Edit" window: the bounds and their
// sentinel, the number format's check, reading in the C locale, keys, wheel
// and drags scripted through the input queue and the message loop's
// PreTranslateMessage, and the notifications with their reasons, delayed
// ones bundled by the update timer on the virtual clock.
#include "gui/controls/edit/edit_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/values/number_text.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/stock_object_switch.h"
#include "platform/text/nocase.h"
#include "platform/ui/update_region.h"
#include "platform/ui/message_queue.h"

namespace edit_control_test {

using Log = std::vector<std::string>;

// Records the edit's notifications that the edit did not take back itself.
class Parent : public CWnd {
public:
    // Holds what the reflection in OnCommand declined, in order of arrival; Take appends it after
    // the listener's entries.
    Log log;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // For a control's notification lParam is the control's window handle. Reflecting comes
        // first so the edit can take its own message; TRUE then ends the handling and nothing is
        // logged.
        if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam))) return TRUE;
        // The low word is the control id and the high word the notification code. 7 is the id Make
        // passes to Create, so edits created under 8 or 9 leave no trace here.
        if (LOWORD(static_cast<DWORD>(wParam)) == 7) {
            const auto code = HIWORD(static_cast<DWORD>(wParam));
            if (code == EN_CHANGE) log.push_back("EN_CHANGE");
            if (code == EN_KILLFOCUS) log.push_back("EN_KILLFOCUS");
        }
        // A logged notification is still reported as unhandled, so the recording does not alter
        // what the framework does next.
        return FALSE;
    }
};

// Writes down each change together with the reason the edit holds at the moment of the callback.
// The edit pointer must be set before a change can arrive, because OnEditChange dereferences it;
// Make does so before it registers the listener.
class Listener : public CQZ_EditListener {
public:
    Log log;
    CQZ_Edit* edit = nullptr;
    void OnEditChange(CQZ_Sender* s) override {
        // The text must match what the fixture's Change builds, for example "change 7 0" for id 7
        // and reason 0.
        log.push_back("change " + std::to_string(s->id) + " " + std::to_string(edit->lastChangeReason));
    }
};

// Two named values, as a value-name table would give them: -1 "Auto", 0 "Off".
class TwoNames : public IQZValueFormatter {
public:
    // Works on the number's text, whatever its format: "-1.00" becomes "Auto", while "1.00"
    // returns false and is left as it was, so the caller can show the plain number.
    bool FormatValueText(std::string& text) const override {
        double v = 0.0;
        if (!ReadNumberText(text.c_str(), &v) || (v != -1.0 && v != 0.0)) return false;
        text = v == -1.0 ? "Auto" : "Off";
        return true;
    }
    // The way back: a text that already reads as a number passes unaltered, a name in any letter
    // case becomes its number, and anything else returns false with the text untouched.
    bool ParseValueText(std::string& text) const override {
        double v = 0.0;
        if (ReadNumberText(text.c_str(), &v)) return true;
        if (plat::EqualsNoCase(text, "auto")) text = "-1";
        else if (plat::EqualsNoCase(text, "off")) text = "0";
        else return false;
        return true;
    }
};

// Gives each test a parent window and a virtual clock, and leaves the edit to Make so that each
// test can pick flags and bounds. Input is queued by the desktop helpers and has no effect on the
// edit until Pump runs; Take then returns what was told since the last call.
class NumericEdit : public ::testing::Test {
protected:
    Parent parent;
    Listener listener;
    TwoNames names;  // outlives the edit that may hold it
    std::unique_ptr<CQZ_Edit> edit;

    void SetUp() override {
        // Comes before any window exists, so that timers started later run on the clock the tests
        // advance by hand.
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        // The edit goes first, while its parent window and the formatter it may hold still exist.
        edit.reset();
        parent.DestroyWindow();
        // Clears held keys and the pointer state, which would otherwise carry over into the next
        // test.
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // A numeric edit at (10, 10) with bounds [min, max] and step 1.
    void Make(uint32_t flags = 0, float minimum = -50.0f, float maximum = 50.0f, bool numeric = true) {
        // On a second call the new edit is built before the assignment destroys the old one. The
        // listener's pointer refers to the old edit until it is set again below.
        edit = std::make_unique<CQZ_Edit>();
        QZEditDesign d;
        d.options = QZE_OPT_CREATE | QZE_OPT_INIT;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        d.designer[1] = 10, d.designer[2] = 10, d.designer[3] = 110, d.designer[4] = 30;
        // Without QZE_FLOAT_EDIT the same record makes a plain text edit; the step and the bounds
        // are still filled in.
        d.flags = (numeric ? QZE_FLOAT_EDIT : 0) | flags;
        d.step = 1.0f, d.minimum = minimum, d.maximum = maximum;
        ASSERT_EQ(edit->Create(&parent, 7, &d), 1);
        // Set before the listener is registered, since the callback reads the reason through this
        // pointer.
        listener.edit = edit.get();
        edit->AddListenerForEvents(&listener, CQZ_EditListener::kChange);
        ::SetFocus(edit->m_hWnd);
        // Creation and the focus change may leave messages behind. They are handled here and the
        // logs cleared, so a test starts with empty logs and a focused edit.
        Pump();
        listener.log.clear();
        parent.log.clear();
    }
    // The program's loop: PreTranslateMessage first, then translated and dispatched.
    void Pump() {
        MSG msg{};
        // The limit of 1000 messages ends the loop even if a window keeps posting to itself;
        // otherwise it stops when the queue is empty.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            // True means the message was consumed before dispatch, so it must not be translated or
            // dispatched as well.
            if (CWnd::WalkPreTranslateTree(parent.m_hWnd, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Queues the key going down and up, then handles both. A modifier that a test pressed
    // beforehand stays down throughout, because it is released only after Press returns.
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    // Replaces the whole text at once through the window, without keystrokes, so neither the
    // keyboard path nor a commit is involved.
    void Type(const std::string& text) {
        ::SetWindowText(edit->m_hWnd, text.c_str());
        Pump();
    }
    // Empties both logs and puts the listener's entries before the parent's. Order is therefore
    // kept within each log, but a comparison says nothing about the order between listener and
    // parent.
    Log Take() {
        Log all = listener.log;
        all.insert(all.end(), parent.log.begin(), parent.log.end());
        listener.log.clear();
        parent.log.clear();
        return all;
    }
    static std::string Change(uint32_t reason) { return "change 7 " + std::to_string(reason); }
    // A step that rewrote the text: the window's own change (told with the
    // reason in force then), then the step's notification.
    static Log Stepped(uint32_t before, uint32_t reason) {
        // Two changes reach the listener and two EN_CHANGE reach the parent: one pair from the
        // text being rewritten, one from the step. The first entry carries the old reason when the
        // text is set before the reason is.
        return Log{Change(before), Change(reason), "EN_CHANGE", "EN_CHANGE"};
    }
};

TEST(EditNumberModel, BoundsHonourTheSentinelAndTheNewEditsZeroBounds) {
    // The edit has no window here; clamping and formatting work on its fields alone.
    CQZ_Edit fresh(nullptr, QZE_FLOAT_EDIT);
    EXPECT_EQ(fresh.Clamp(12.5), 0.0) << "a new edit's bounds 0 and 0 are in force";
    EXPECT_EQ(fresh.Clamp(-3.0), 0.0);
    struct Case {
        float minimum, maximum;
        double in, out;
    } cases[] = {
        {kEditNoBound, kEditNoBound, -1e9, -1e9},
        {kEditNoBound, 10.0f, -1e9, -1e9},
        {kEditNoBound, 10.0f, 10.0, 10.0},
        {kEditNoBound, 10.0f, 11.0, 10.0},
        {99999.0f, kEditNoBound, 5.0, 99999.0},  // 99999 is a real bound
        {-5.0f, 5.0f, -7.0, -5.0},
        {-5.0f, 5.0f, 4.5, 4.5},
    };
    // One edit serves all rows, so each row sets both bounds and does not depend on the one
    // before.
    for (const Case& c : cases) {
        fresh.SetMinValue(c.minimum);
        fresh.SetMaxValue(c.maximum);
        // With no minimum and a maximum of 10, -1e9 passes unchanged while 11 comes back as 10. A
        // value equal to the bound is kept.
        EXPECT_EQ(fresh.Clamp(c.in), c.out) << c.minimum << " " << c.maximum << " " << c.in;
    }
}

TEST(EditNumberModel, FormatsTakeExactlyOneFloatingConversion) {
    // 600 characters with a single valid %f, so the length alone is the reason for refusing it.
    const std::string tooLong = "%f" + std::string(598, 'x');
    // The rows fail for different reasons: a wrong type, two conversions, none at all, a
    // conversion cut off at the end, or a width taken from an extra argument as in "%*f". With one
    // double passed to the formatter, each of those would print nonsense or read an argument that
    // is not there.
    for (const char* refused : {"%s", "%n", "%f%f", "%d", "", "abc", "%.3", "%lld", "%*f", "%f %", tooLong.c_str()}) {
        // A new edit for each row, so the format compared afterwards is the default and not one
        // left by an earlier row.
        CQZ_Edit edit(nullptr, QZE_FLOAT_EDIT);
        EXPECT_FALSE(edit.SetFormat(refused)) << refused;
        EXPECT_EQ(edit.GetFormat(), "%.2f") << "the previous format stays for " << refused;
    }
    CQZ_Edit edit(nullptr, QZE_FLOAT_EDIT);
    EXPECT_FALSE(edit.SetFormat(nullptr));
    // The l modifier changes nothing for a printf f conversion, so "%.3lf" fits a double, unlike
    // "%lld" above.
    ASSERT_TRUE(edit.SetFormat("%.3lf"));
    EXPECT_EQ(edit.FormatValue(1.5), "1.500");
    // "%%" prints a percent sign and takes no argument, so it does not count as a conversion: 2.25
    // gives "% 2.25".
    ASSERT_TRUE(edit.SetFormat("%% %g"));
    EXPECT_EQ(edit.FormatValue(2.25), "% 2.25");
    // Width 8 with zero padding applies to the number alone: "3.14" becomes "00003.14", then the
    // unit follows.
    ASSERT_TRUE(edit.SetFormat("%08.2f dB"));
    EXPECT_EQ(edit.FormatValue(3.14159), "00003.14 dB");
}

TEST(EditNumberModel, NumbersAreReadAndWrittenInTheCLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer it returned.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A setlocale call that fails leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    CQZ_Edit edit(nullptr, QZE_FLOAT_EDIT);
    // The German locale writes a decimal comma, so a plain printf would give "1,50" here.
    EXPECT_EQ(edit.FormatValue(1.5), "1.50");
    double v = 0.0;
    EXPECT_TRUE(ReadNumberText("2.75", &v));
    EXPECT_EQ(v, 2.75);
    // The locale belongs to the whole process. The checks above are EXPECTs, so a failed one still
    // gets as far as this restore.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST_F(NumericEdit, TypedTextIsReadAsDoubleAndBadTextKeepsTheValue) {
    Make(0, kEditNoBound, kEditNoBound);
    Type("12345.67");
    // The nearest float is about 12345.66992, so an exact match shows that no float lies on the
    // way.
    EXPECT_EQ(edit->GetValue(), 12345.67) << "read as a double, not a float";
    edit->CommitValue();
    EXPECT_EQ(edit->GetStoredValue(), 12345.67);
    EXPECT_EQ(edit->WindowText(), "12345.67");

    // Each text lacks a digit where a number must start; "e5" is an exponent without a mantissa.
    // The loop relies on 12345.67 having been committed above.
    for (const char* bad : {"", "abc", "-", ".", "e5"}) {
        Type(bad);
        EXPECT_EQ(edit->GetValue(), 12345.67) << bad;
        edit->CommitValue();
        EXPECT_EQ(edit->GetStoredValue(), 12345.67) << "a text that does not parse leaves the value: " << bad;
    }

    // A placeholder text stands for the stored value, unclamped.
    edit->SetMaxValue(10.0f);
    // The maximum is already 10, yet 500 is stored and read back whole, because a value set with
    // its own text skips the clamping.
    edit->SetValue(500.0, "many");
    EXPECT_EQ(edit->WindowText(), "many");
    EXPECT_EQ(edit->GetValue(), 500.0);
    edit->CommitValue();
    EXPECT_EQ(edit->GetStoredValue(), 500.0);
    EXPECT_EQ(edit->WindowText(), "many");

    // Commit clamps and rewrites with the format.
    Type("77");
    // 77 is over the maximum of 10, so 10 is stored and the default "%.2f" writes it as "10.00".
    edit->CommitValue();
    EXPECT_EQ(edit->GetStoredValue(), 10.0);
    EXPECT_EQ(edit->WindowText(), "10.00");
}

TEST_F(NumericEdit, KeysStepClampAndNotifyWithTheirReasons) {
    Make();
    edit->SetValue(0.0);
    Pump();
    // Drops the changes told while the starting value was set, so that the first comparison holds
    // one step only.
    Take();
    struct Step {
        int key;
        bool control;
        const char* text;
        uint32_t reason;
    } steps[] = {
        {VK_UP, false, "1.00", kEditReasonUp},
        {VK_UP, false, "2.00", kEditReasonUp},
        {VK_DOWN, false, "1.00", kEditReasonDown},
        {VK_PRIOR, false, "11.00", kEditReasonPage},
        {VK_NEXT, false, "1.00", kEditReasonPage},
        {VK_HOME, true, "50.00", kEditReasonPage},
        {VK_UP, false, "50.00", kEditReasonUp},  // held at the maximum
        {VK_END, true, "-50.00", kEditReasonPage},
        {VK_NEXT, false, "-50.00", kEditReasonPage},
    };
    // Each row starts from the value the row before left, so the order matters. A page is ten
    // steps, 1 to 11 and back; Control with Home goes to the maximum and with End to the minimum.
    for (const Step& s : steps) {
        if (s.control) plat::desktop::Key(VK_CONTROL, true);
        Press(s.key);
        if (s.control) plat::desktop::Key(VK_CONTROL, false);
        EXPECT_EQ(edit->WindowText(), s.text) << s.key;
        // A step held at a bound still rewrites the text and notifies in full, as 50.00 after Up
        // does. The first entry has the typing reason because a key press puts that in force
        // before the step sets its own.
        EXPECT_EQ(Take(), Stepped(kEditReasonTyping, s.reason)) << s.key;
    }
    // No commit was called: stepping stores the value as well as the text.
    EXPECT_EQ(edit->GetStoredValue(), -50.0);

    // Control and Shift pick the coarse and the fine step.
    plat::desktop::Key(VK_CONTROL, true);
    // Control makes the step ten times as large: -50 plus 10 is -40.
    Press(VK_UP);
    plat::desktop::Key(VK_CONTROL, false);
    EXPECT_EQ(edit->WindowText(), "-40.00");
    plat::desktop::Key(VK_SHIFT, true);
    // Shift makes it a tenth: -40 plus 0.1 is -39.90.
    Press(VK_UP);
    plat::desktop::Key(VK_SHIFT, false);
    EXPECT_EQ(edit->WindowText(), "-39.90");
    Take();

    // Escape, and Home without Control, are not the edit's: only the typing reason.
    Press(VK_ESCAPE);
    Press(VK_HOME);
    // The last step left the Up reason, so the two keys did reach the edit; they reset the reason
    // without touching text or value.
    EXPECT_EQ(edit->lastChangeReason, kEditReasonTyping);
    EXPECT_EQ(edit->WindowText(), "-39.90");
    EXPECT_EQ(Take(), Log{});
}

TEST_F(NumericEdit, BoundsNotInForceLeaveCtrlHomeAndEndToTheWindow) {
    // With both bounds set to the sentinel there is no maximum or minimum to jump to.
    Make(0, kEditNoBound, kEditNoBound);
    edit->SetValue(3.0);
    Pump();
    Take();
    for (int key : {VK_HOME, VK_END}) {
        plat::desktop::Key(VK_CONTROL, true);
        Press(key);
        plat::desktop::Key(VK_CONTROL, false);
        EXPECT_EQ(edit->WindowText(), "3.00");
    }
    // Neither the reason's listeners nor the parent hear anything, since the text was not
    // rewritten.
    EXPECT_EQ(Take(), Log{});
}

TEST_F(NumericEdit, ArrowsWithoutNotifyChangeTheTextSilentlyAndCommasBecomePoints) {
    Make(QZE_NO_NOTIFY_UP_DOWN);
    edit->SetValue(1.0);
    Pump();
    Take();
    Press(VK_UP);
    EXPECT_EQ(edit->WindowText(), "2.00");
    EXPECT_EQ(Take(), (Log{Change(kEditReasonTyping), "EN_CHANGE"})) << "only the window's own change";

    ::SendMessage(edit->m_hWnd, EM_SETSEL, 0, -1);
    // Posted rather than sent, so the characters pass through PreTranslateMessage in Pump. The
    // whole text was selected just before, so the first one replaces "2.00".
    for (char c : {'3', ',', '5'}) ::PostMessage(edit->m_hWnd, WM_CHAR, static_cast<WPARAM>(c), 0);
    Pump();
    EXPECT_EQ(edit->WindowText(), "3.5");
    EXPECT_EQ(edit->lastChangeReason, kEditReasonTyping);
    Press(VK_RETURN);
    EXPECT_EQ(edit->lastChangeReason, kEditReasonEnter);
    // Enter commits by itself; no CommitValue call is needed.
    EXPECT_EQ(edit->GetStoredValue(), 3.5);
    EXPECT_NE(edit->GetFlags() & QZE_ENTER_PRESSED, 0u);
    // Only the Enter reason is counted, because typing and the rewriting of "3.5" leave their own
    // entries in the log.
    const Log typed = Take();
    EXPECT_EQ(std::count(typed.begin(), typed.end(), Change(kEditReasonEnter)), 0)
        << "Enter notifies only with QZE_NOTIFY_ENTER";
}

TEST_F(NumericEdit, EnterNotifiesWhenAskedAndDisabledMessagesSpareTheParent) {
    Make(QZE_NOTIFY_ENTER | QZE_SEND_KILLFOCUS_ON_CHANGE);
    // "4" differs from its formatted form "4.00", so the commit on Enter has something to rewrite
    // and the window's own change appears.
    Type("4");
    Take();
    // The focus stays in the edit: EN_KILLFOCUS comes from QZE_SEND_KILLFOCUS_ON_CHANGE and
    // follows the EN_CHANGE of the notification.
    Press(VK_RETURN);
    // The commit rewrites "4" as "4.00", then Enter is told.
    EXPECT_EQ(Take(), (Log{Change(kEditReasonTyping), Change(kEditReasonEnter), "EN_CHANGE", "EN_CHANGE",
                           "EN_KILLFOCUS"}));

    edit->SetFlags(QZE_FLOAT_EDIT | QZE_DISABLE_MESSAGES, 0);
    Press(VK_UP);
    // The listener hears both the rewriting and the step, while both EN_CHANGE entries are missing
    // from the parent's log.
    EXPECT_EQ(Take(), (Log{Change(kEditReasonTyping), Change(kEditReasonUp)}));
}

TEST_F(NumericEdit, WheelAndVerticalDragStepTheValue) {
    Make();
    edit->SetValue(0.0);
    Pump();
    Take();
    // Places the pointer over the edit for the wheel, and sets the height, y 20, from which the
    // drag below is measured.
    plat::desktop::MouseMove(50, 20);
    plat::desktop::MouseWheel(WHEEL_DELTA);
    Pump();
    EXPECT_EQ(edit->WindowText(), "1.00");
    // No key has been pressed since Make, so the reason in force while the text is rewritten is
    // still 0.
    EXPECT_EQ(Take(), Stepped(0, kEditReasonWheel));
    plat::desktop::MouseWheel(-WHEEL_DELTA);
    Pump();
    EXPECT_EQ(edit->WindowText(), "0.00");
    Take();

    // Every 10 pixels upward add a step: 9 add none, 25 add two.
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    // The capture is what brings the edit the later moves, which go above and below its window.
    EXPECT_EQ(::GetCapture(), edit->m_hWnd);
    // From y 20 to 11 is 9 pixels, one short of a step.
    plat::desktop::MouseMove(50, 11);
    Pump();
    EXPECT_EQ(edit->WindowText(), "0.00");
    EXPECT_EQ(Take(), Log{});
    // 25 pixels above the press gives two steps; the remaining 5 add nothing.
    plat::desktop::MouseMove(50, -5);
    Pump();
    EXPECT_EQ(edit->WindowText(), "2.00");
    EXPECT_EQ(edit->lastChangeReason, kEditReasonDrag);
    // Unlike with keys and the wheel, the drag reason is already in force when the text is
    // rewritten, so both entries carry it.
    EXPECT_EQ(Take(), Stepped(kEditReasonDrag, kEditReasonDrag));
    // y 45 is 25 pixels below the press, which gives two steps under the starting 0. Counting the
    // 50 pixels from the last move as five steps would give -3.00 instead.
    plat::desktop::MouseMove(50, 45);
    Pump();
    EXPECT_EQ(edit->WindowText(), "-2.00");
    Take();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(edit->lastChangeReason, 0u) << "a release resets the reason";
    EXPECT_EQ(edit->GetStoredValue(), -2.0);
}

TEST_F(NumericEdit, TheDialogsForwardedWheelFocusesFirstAndStepsOnlyThen) {
    Make();
    edit->SetValue(0.0);
    Pump();
    // The edit has the focus from Make. The result 1 says that it took the message, even though it
    // makes no step.
    EXPECT_EQ(::SendMessage(edit->m_hWnd, kEditForwardedWheel, static_cast<WPARAM>(WHEEL_DELTA), 0), 1);
    EXPECT_EQ(edit->WindowText(), "0.00") << "a focused edit leaves it to its own wheel";
    ::SetFocus(parent.m_hWnd);
    Pump();
    // The delta travels in the low word: -120 becomes 65416 through uint16_t, and the edit has to
    // read it as signed again to step down by one.
    EXPECT_EQ(::SendMessage(edit->m_hWnd, kEditForwardedWheel, static_cast<WPARAM>(static_cast<uint16_t>(-WHEEL_DELTA)), 0),
              1);
    // Focus and step both happen inside the one SendMessage; no Pump lies between the call and
    // these checks.
    EXPECT_EQ(::GetFocus(), edit->m_hWnd);
    EXPECT_EQ(edit->WindowText(), "-1.00");
    EXPECT_EQ(edit->lastChangeReason, kEditReasonWheel);
    CQZ_Edit text;
    QZEditDesign d;
    d.options = QZE_OPT_CREATE;
    d.designer[0] = WS_CHILD;
    ASSERT_EQ(text.Create(&parent, 9, &d), 1);
    EXPECT_EQ(::SendMessage(text.m_hWnd, kEditForwardedWheel, static_cast<WPARAM>(WHEEL_DELTA), 0), 0)
        << "a text edit does not take it";
}

TEST_F(NumericEdit, DelayedUpdatesBundleABurstIntoOneNotification) {
    Make(QZE_USE_TIMER_FOR_UPDATES);
    edit->SetValue(0.0);
    Pump();
    // Lets a timer started by the setup run out first, so that its notification is not counted
    // with the burst.
    plat::clock::Advance(100);
    Pump();
    Take();
    // Presses at 0, 20 and 40, with the clock at 60 when the loop ends. The notification must
    // still be pending then.
    for (int i = 0; i < 3; ++i) {
        Press(VK_UP);
        plat::clock::Advance(20);
        Pump();
    }
    const Log burst = Take();
    // The text changes at once on each press and the window tells that with the typing reason, so
    // the check counts the Up entries alone instead of expecting an empty log.
    EXPECT_EQ(std::count(burst.begin(), burst.end(), Change(kEditReasonUp)), 0) << "no notification within the burst";
    // The clock is now at 110, 70 after the last press, and the timer has fired: three steps, one
    // notification.
    plat::clock::Advance(50);
    Pump();
    EXPECT_EQ(Take(), (Log{Change(kEditReasonUp), "EN_CHANGE"}));
    plat::clock::Advance(200);
    Pump();
    EXPECT_EQ(Take(), Log{}) << "the timer ran once";
    EXPECT_EQ(edit->WindowText(), "3.00");
}

TEST_F(NumericEdit, SetTextReformatsShortNumbersAndHighPrecisionKeepsTypedDigits) {
    Make(QZE_HIGH_PRECISION, kEditNoBound, kEditNoBound);
    edit->SetFlags(QZE_FLOAT_EDIT | QZE_HIGH_PRECISION, QZE_XFLG_FORMATSETTEXT);
    ::SetWindowText(edit->m_hWnd, "2.5");
    EXPECT_EQ(edit->WindowText(), "2.50");
    ::SetWindowText(edit->m_hWnd, "many");
    EXPECT_EQ(edit->WindowText(), "many") << "a text that is no number passes";
    // 512 characters, the shortest length that is over the limit. It is a valid number, so only
    // its length keeps it from being reformatted.
    const std::string longText = "7" + std::string(511, '0');
    ::SetWindowText(edit->m_hWnd, longText.c_str());
    EXPECT_EQ(edit->WindowText(), longText) << "a text over 511 characters is never reformatted";

    // Takes the reformatting of set texts away again; otherwise "1.23456" would be rewritten
    // before the commit could show what high precision does.
    edit->SetFlags(QZE_FLOAT_EDIT | QZE_HIGH_PRECISION, 0);
    Type("1.23456");
    edit->CommitValue();
    EXPECT_EQ(edit->GetStoredValue(), 1.23456);
    EXPECT_EQ(edit->WindowText(), "1.23456") << "neither parsing nor clamping changed it";
    edit->SetMaxValue(1.0f);
    // 3.14159 is over the new maximum of 1, so the typed digits no longer stand for the stored
    // value and the format is used.
    Type("3.14159");
    edit->CommitValue();
    EXPECT_EQ(edit->WindowText(), "1.00") << "clamping rewrites it";
}

class FocusListener : public CQZ_EditListener {
public:
    Log log;
    void OnEditValueSet(CQZ_Sender*) override { log.push_back("value set"); }
    void OnEditKillFocus(CQZ_Sender*) override { log.push_back("kill focus"); }
};

TEST_F(NumericEdit, FocusLossCommitsAndATemporaryEditCloses) {
    Make(QZE_FLG_TEMPEDIT);
    FocusListener focus;
    // The mask asks for these two callbacks only; changes still go to the fixture's own listener.
    edit->AddListenerForEvents(&focus, CQZ_EditListener::kValueSet | CQZ_EditListener::kKillFocus);
    Type("7");
    // Setting the text may already have reported a value, so the log is emptied to leave the focus
    // loss alone in it.
    focus.log.clear();
    Take();
    ::SetFocus(parent.m_hWnd);
    Pump();
    EXPECT_EQ(edit->GetStoredValue(), 7.0);
    EXPECT_EQ(edit->m_hWnd, nullptr) << "a temporary edit destroys its window when it loses the focus";
    // Only the committed text's own WM_SETTEXT and EN_CHANGE: no focus-loss
    // callbacks and no change notification of its own.
    EXPECT_EQ(focus.log, Log{"value set"}) << "a temporary edit only closes";
    const Log told = Take();
    // rfind at position 0 is a test for the prefix, so it counts the listener's entries whatever
    // their reason. The parent's entries begin with "EN_".
    EXPECT_EQ(std::count_if(told.begin(), told.end(), [](const std::string& e) { return e.rfind("change", 0) == 0; }),
              1);
}

TEST_F(NumericEdit, CreateRefusesWhatItCannotUseAndKeepsTheFormatOnABadOne) {
    CQZ_Edit lone;
    QZEditDesign d;
    d.options = QZE_OPT_SUBCLASS;
    EXPECT_EQ(lone.Create(nullptr, 7, &d), 0);
    EXPECT_EQ(lone.Create(&parent, 7, nullptr), 0);
    // The parent has no child with id 99, so there is no window to take over.
    EXPECT_EQ(lone.Create(&parent, 99, &d), 0) << "no item to subclass";
    // The failed calls leave the edit without a window, and the same object is used for a
    // successful Create below.
    EXPECT_EQ(lone.m_hWnd, nullptr);

    // A bad format in the record keeps the default.
    d.options = QZE_OPT_CREATE | QZE_OPT_FORMATSTRING;
    d.designer[0] = WS_CHILD;
    // printf turns "%%s" into "%s", the string conversion that the format check refuses.
    std::snprintf(d.text, sizeof d.text, "%%s");
    ASSERT_EQ(lone.Create(&parent, 8, &d), 1);
    EXPECT_EQ(lone.GetFormat(), "%.2f");

}

TEST_F(NumericEdit, AFormatterShowsNamedValuesAndReadsTypedNamesBack) {
    Make();
    // The call returns the formatter it replaces: null here, and the address of names when it is
    // taken away at the end.
    EXPECT_EQ(edit->SetValueFormatter(&names), nullptr);
    // The value is first written by the number format as "-1.00" and then offered to the
    // formatter, which makes "Auto" of it.
    edit->SetValue(-1.0);
    EXPECT_EQ(edit->WindowText(), "Auto");
    EXPECT_EQ(std::string(edit->GetText()), "-1") << "read back through the formatter";
    EXPECT_EQ(edit->GetValue(), -1.0);

    // The typed name is turned into "0" in any letter case, stored as 0 and shown again in the
    // formatter's own spelling.
    Type("oFF");
    Press(VK_RETURN);
    EXPECT_EQ(edit->GetStoredValue(), 0.0);
    EXPECT_EQ(edit->WindowText(), "Off") << "the committed number is shown by its name";
    Press(VK_UP);
    EXPECT_EQ(edit->WindowText(), "1.00") << "a value without a name shows as a number";
    // From 1 to 0 and on to -1: the second step starts while the window shows "Off", so a step
    // works from the value behind a name.
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(edit->WindowText(), "Auto");
    EXPECT_EQ(edit->GetStoredValue(), -1.0);

    // Neither a name nor a number: the value stays.
    Type("banana");
    edit->CommitValue();
    EXPECT_EQ(edit->GetValue(), -1.0);
    EXPECT_EQ(edit->GetStoredValue(), -1.0);
    // The formatter refuses this text, so it is returned as typed, although the value stays at -1.
    EXPECT_EQ(std::string(edit->GetText()), "banana");

    // The control base's text property goes through the formatter both ways.
    CQZ_ControlBase& base = *edit;
    base.SetText(CString("0"));
    EXPECT_EQ(edit->WindowText(), "Off");
    EXPECT_EQ(std::string(base.GetText()), "0");

    EXPECT_EQ(edit->SetValueFormatter(nullptr), &names);
    edit->SetValue(-1.0);
    EXPECT_EQ(edit->WindowText(), "-1.00");
}

// The buffer form never splits a character, and takes the formatter's
// number only when it made one.
TEST_F(NumericEdit, GetTextBufCutsAtACharacterBoundaryAndCopiesTheFormattersNumber) {
    Make();
    // The literal is split before the e because a hex escape takes every hex digit that follows,
    // and e is one.
    Type("Gr\xC3\xBC\xC3\x9F" "e");  // 7 bytes, two of them two-byte characters
    struct Case {
        int size;
        int length;
        const char* text;
    } cases[] = {{1, 0, ""}, {3, 2, "Gr"}, {4, 2, "Gr"}, {5, 4, "Gr\xC3\xBC"}, {8, 7, "Gr\xC3\xBC\xC3\x9F" "e"}};
    // The size includes the terminating null. Size 4 leaves room for 3 bytes, "Gr" and half of the
    // next character, so 2 are copied; size 5 takes that character whole, and size 8 just fits all
    // 7 bytes.
    for (const Case& c : cases) {
        char buffer[16];
        // Filled with a visible character, so a missing terminator would show up in the string
        // comparison.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(edit->GetTextBuf(buffer, c.size), c.length) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    char untouched[4] = {'#', '#', '#', '\0'};
    // With size 0 there is no room even for the null, so the buffer is left alone.
    EXPECT_EQ(edit->GetTextBuf(untouched, 0), 0);
    EXPECT_EQ(edit->GetTextBuf(nullptr, 4), 0);
    EXPECT_STREQ(untouched, "###");

    // A long text ending in a three-byte character that does not fit.
    const std::string longText = std::string(509, 'x') + "\xE2\x82\xAC";
    Type(longText);
    std::vector<char> big(512, '#');
    // 509 bytes and a three-byte character make 512, but only 511 fit beside the null. Two of its
    // bytes would have room, so the whole character is dropped.
    EXPECT_EQ(edit->GetTextBuf(big.data(), 512), 509);
    EXPECT_EQ(std::string(big.data()), std::string(509, 'x'));

    edit->SetValueFormatter(&names);
    Type("Auto");
    char buffer[16];
    // The result counts "Auto", 4 bytes, while the buffer holds "-1", so it must not be taken as
    // the length of what was copied.
    EXPECT_EQ(edit->GetTextBuf(buffer, sizeof buffer), 4) << "the length of the window text";
    EXPECT_STREQ(buffer, "-1");
    Type("none");
    EXPECT_EQ(edit->GetTextBuf(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "none") << "no number made: the window text stays";
}

TEST_F(NumericEdit, FontsComeFromTheRecordAndAReplacedFontIsDeleted) {
    // Created by hand rather than through Make, because the font has to be in the record before
    // Create.
    edit = std::make_unique<CQZ_Edit>();
    QZEditDesign d;
    d.options = QZE_OPT_CREATE | QZE_OPT_FONTINDIRECT;
    d.designer[0] = WS_CHILD | WS_VISIBLE;
    d.designer[3] = 100, d.designer[4] = 20;
    d.font.lfHeight = -20;
    std::snprintf(d.font.lfFaceName, sizeof d.font.lfFaceName, "Arial");
    ASSERT_EQ(edit->Create(&parent, 7, &d), 1);
    const HGDIOBJ first = reinterpret_cast<HGDIOBJ>(edit->SendMessage(WM_GETFONT));
    LOGFONT shown{};
    ASSERT_NE(::GetObject(first, sizeof shown, &shown), 0);
    EXPECT_EQ(shown.lfHeight, -20);

    LOGFONT other = d.font;
    other.lfHeight = -14;
    // Counted while the first font is alive. The same count after the change means one font was
    // made and one deleted.
    const size_t objects = plat::gdi::LiveObjectCount();
    ASSERT_TRUE(edit->SetFontIndirect(other));
    const HGDIOBJ second = reinterpret_cast<HGDIOBJ>(edit->SendMessage(WM_GETFONT));
    ASSERT_NE(::GetObject(second, sizeof shown, &shown), 0);
    EXPECT_EQ(shown.lfHeight, -14);
    // GetObject returns 0 for a handle that no longer exists, which is how the deletion is seen.
    EXPECT_EQ(::GetObject(first, sizeof shown, &shown), 0) << "the font it replaced is deleted";
    EXPECT_EQ(plat::gdi::LiveObjectCount(), objects);

    ASSERT_TRUE(edit->SetDefaultGuiFont());
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(edit->SendMessage(WM_GETFONT)), ::GetStockObject(DEFAULT_GUI_FONT));
    edit->DestroyWindow();
    EXPECT_EQ(::GetObject(second, sizeof shown, &shown), 0) << "the edit's own font goes with its window";
    CQZ_Edit windowless;
    // Without a window there is nothing to set a font on, and the call says so by returning false.
    EXPECT_FALSE(windowless.SetDefaultGuiFont());

    CQZ_Edit stock;
    // Asks for the stock font through the record at creation; the font description still in the
    // record is not used.
    d.options = QZE_OPT_CREATE | QZE_OPT_SET_DEFAULT_GUI_FONT;
    ASSERT_EQ(stock.Create(&parent, 8, &d), 1);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(stock.SendMessage(WM_GETFONT)), ::GetStockObject(DEFAULT_GUI_FONT));
}

// QZE_ERASE_BKGND fills the client area with the background colour, when
// there is one; without the flag or the colour the window erases as it would.
TEST_F(NumericEdit, EraseBackgroundFillsWithTheBackgroundColour) {
    const COLORREF green = RGB(0, 128, 0);
    struct Case {
        uint32_t flags;
        COLORREF background;
        bool filled;
    } cases[] = {{QZE_ERASE_BKGND, green, true}, {0, green, false}, {QZE_ERASE_BKGND, kEditNoColor, false}};
    for (const Case& c : cases) {
        // Each row replaces the edit of the row before, whose window goes with it, so id 7 is free
        // again.
        edit = std::make_unique<CQZ_Edit>();
        QZEditDesign d;
        d.options = QZE_OPT_CREATE | QZE_OPT_INITFLAGS | QZE_OPT_CUSTOMCOLORS;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        d.designer[3] = 40, d.designer[4] = 20;
        d.flags = c.flags;
        d.backgroundColor = c.background, d.textColor = RGB(255, 255, 255), d.dialogColor = kEditNoColor;
        ASSERT_EQ(edit->Create(&parent, 7, &d), 1);
        // The text colour is set in every row, yet the result follows the background colour alone.
        EXPECT_EQ(edit->HasCustomColors(), c.background != kEditNoColor);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 40, 20);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all{0, 0, 40, 20};
        // Black is painted first, so a green pixel can only have come from the erase message.
        HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
        ::FillRect(dc, &all, black);
        ::DeleteObject(black);
        // Sent with the memory context as its target, so the result can be read without the window
        // being painted on a screen.
        edit->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        EXPECT_EQ(::GetPixel(dc, 20, 10) == green, c.filled) << c.flags << " " << c.background;
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
}

// The update timer of a text edit tells its listeners and parent as the
// numeric edit's does.
TEST_F(NumericEdit, ATextEditsDelayedUpdateNotifiesWhenItsTimerFires) {
    Make(QZE_NOTIFY_ENTER | QZE_USE_TIMER_FOR_UPDATES, 0.0f, 0.0f, false);
    for (int i = 0; i < 3; ++i) {
        Press(VK_RETURN);
        plat::clock::Advance(20);
        Pump();
    }
    // The log is fully empty, unlike in the numeric burst: Enter in a text edit rewrites no text,
    // so the window has no change of its own to tell.
    EXPECT_EQ(Take(), Log{});
    plat::clock::Advance(50);
    Pump();
    // Three presses of Enter end in one notification, with the reason of the last one.
    EXPECT_EQ(Take(), (Log{Change(kEditReasonEnter), "EN_CHANGE"}));
    plat::clock::Advance(200);
    Pump();
    EXPECT_EQ(Take(), Log{});
}

// A like-static edit shows its frame while hovered or focused: the hover
// takes the capture, leaving the client area or losing the capture ends it.
TEST_F(NumericEdit, ALikeStaticEditShowsItsFrameWhileHoveredOrFocused) {
    Make(QZE_LIKE_STATIC, 0.0f, 0.0f, false);
    // Reads the runtime flags anew on each call, so the same check can be repeated after every
    // input.
    const auto frame = [&] { return (edit->GetRuntimeFlags() & QZE_RUNTIME_HAS_EDITFRAME) != 0; };
    const auto hovered = [&] { return (edit->GetRuntimeFlags() & QZE_RUNTIME_MOUSE_ON_EDIT) != 0; };
    EXPECT_TRUE(frame()) << "focused";
    ::SetFocus(parent.m_hWnd);
    Pump();
    EXPECT_FALSE(frame());

    plat::desktop::MouseMove(50, 20);
    Pump();
    EXPECT_TRUE(hovered());
    EXPECT_TRUE(frame());
    // While the edit holds the capture it also receives moves outside its client area, which is
    // how it learns that the pointer has left.
    EXPECT_EQ(::GetCapture(), edit->m_hWnd);
    // This point is outside the edit; the move still goes to it because of the capture, and it
    // then ends the hover and gives the capture up.
    plat::desktop::MouseMove(200, 100);
    Pump();
    EXPECT_FALSE(hovered());
    EXPECT_FALSE(frame());
    EXPECT_EQ(::GetCapture(), nullptr);

    plat::desktop::MouseMove(60, 20);
    Pump();
    ASSERT_EQ(::GetCapture(), edit->m_hWnd);
    ::SetCapture(parent.m_hWnd);
    Pump();
    EXPECT_FALSE(hovered()) << "the capture went to another window";
    ::ReleaseCapture();
}

TEST_F(NumericEdit, GeometryIsKeptFromMovesAndAnOwnerDrawnBorderGrowsTheWindow) {
    Make();
    edit->SetPosition(20, 40);
    edit->SetSize(80, 24);
    EXPECT_EQ(edit->GetPosition(), (CQZPoint<int>{20, 40}));
    EXPECT_EQ(edit->GetSize(), (CQZSize<int>{80, 24}));
    // With QZE_XFLG_NOBORDERRESIZE the border takes its room from the inside, so the window keeps
    // its rectangle.
    edit->SetFlags(QZE_FLOAT_EDIT | QZE_BORDER_OWNERDRAWN, QZE_XFLG_NOBORDERRESIZE);
    EXPECT_EQ(edit->GetPosition(), (CQZPoint<int>{20, 40})) << "fitted inside the window";
    EXPECT_EQ(edit->GetSize(), (CQZSize<int>{80, 24}));
    // The same border without that flag goes around the window: 20 - 3 = 17 and 40 - 3 = 37 for
    // the corner, 80 + 6 = 86 and 24 + 6 = 30 for the size.
    edit->SetFlags(QZE_FLOAT_EDIT | QZE_BORDER_OWNERDRAWN, 0);
    EXPECT_EQ(edit->GetPosition(), (CQZPoint<int>{17, 37})) << "the border indent of 3 on every side";
    EXPECT_EQ(edit->GetSize(), (CQZSize<int>{86, 30}));
}

// Backspace with QZE_XFLG_FIXSMEAREDCHARS repaints the whole edit, even when
// there was nothing to delete.
TEST_F(NumericEdit, BackspaceRepaintsTheWholeEditWhenAskedTo) {
    // The first round, without the flag, is the counterpart: an empty edit then has nothing to
    // repaint.
    for (const uint32_t extended : {0u, QZE_XFLG_FIXSMEAREDCHARS}) {
        Make(0, 0.0f, 0.0f, false);
        edit->SetFlags(0, extended);
        Type("");
        ::ValidateRect(edit->m_hWnd, nullptr);
        // Sent directly, so the update region can be read before any pumping could paint the
        // window and clear it.
        edit->SendMessage(WM_CHAR, '\b');
        RECT invalid{}, client{};
        ::GetClientRect(edit->m_hWnd, &client);
        // FALSE leaves the background unerased, so asking for the region does not itself set off
        // an erase.
        const bool any = ::GetUpdateRect(edit->m_hWnd, &invalid, FALSE) != FALSE;
        EXPECT_EQ(any, extended != 0) << extended;
        if (extended != 0) {
            EXPECT_EQ(invalid.left, client.left);
            EXPECT_EQ(invalid.top, client.top);
            EXPECT_EQ(invalid.right, client.right);
            EXPECT_EQ(invalid.bottom, client.bottom);
        }
    }
}

TEST_F(NumericEdit, WithoutTheStockFontTheDefaultGuiFontIsRefusedAndTheFontKept) {
    Make();
    LOGFONT description{};
    description.lfHeight = -20;
    std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "Arial");
    HFONT own = ::CreateFontIndirect(&description);
    // Set by plain message instead of SetFontIndirect, so the font stays the test's own and the
    // test has to delete it.
    edit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
    // The switch affects the whole process, so it is turned back right after the call under test,
    // with no ASSERT between that could leave early.
    plat::gdi::SetStockObjectAbsent(DEFAULT_GUI_FONT, true);
    EXPECT_FALSE(edit->SetDefaultGuiFont());
    plat::gdi::SetStockObjectAbsent(DEFAULT_GUI_FONT, false);
    EXPECT_EQ(reinterpret_cast<HFONT>(edit->SendMessage(WM_GETFONT)), own);
    // The edit goes before the font is deleted, so no window is left using a font that is gone.
    edit.reset();
    ::DeleteObject(own);
}

}  // namespace edit_control_test
