// The time code edit on a head-less "Edit" window, bound to a loaded movie of
// 48000 samples and 30 frames per second at 120 quarter notes a minute: keys
// and characters scripted through the input queue and the message loop's
// PreTranslateMessage, as the user types them.

#include "gui/widgets/time_code/smpte_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "gui/widgets/time_code/time_code_edit_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/timecode/position_text.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/ui/beep.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"

namespace smpte_edit_test {

// Stands in for the dialog that owns the edits and records what they tell it: EN_CHANGE and
// EN_KILLFOCUS as counters, format changes as a list in order of arrival. Make clears the counters
// but not the list, so a test that checks formats clears it first.
class Parent : public CWnd {
public:
    int changes = 0;
    int killFocus = 0;
    std::vector<WPARAM> formats;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The control that sent the notification gets it back first. One that it handles itself
        // ends here and is not counted below.
        if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam))) return TRUE;
        // Only id 7, the edit under test, is counted, so the second control (id 8 or 9) can gain
        // and lose the focus without disturbing the counters.
        if (LOWORD(static_cast<DWORD>(wParam)) == 7) {
            if (HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) ++changes;
            if (HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS) ++killFocus;
        }
        return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kSmpteEditFormatChanged) formats.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class SmpteEdit : public ::testing::Test {
protected:
    // Builds the surroundings from the outside in: clock, control classes and input state, then
    // the project list, then the parent window that the edits need as their owner.
    void SetUp() override {
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(CreateSampleBase());
        // These rates give the numbers used throughout: 48000 / 30 = 1600 samples a frame, half a
        // second or 24000 samples a quarter note, and 4 x 24000 = 96000 samples a 4/4 bar.
        movie_.pi_Periods = 48000;
        movie_.pi_FrameRate = 30.0;
        movie_.pi_BPM = 120.0;
        movie_.pi_TickResolution = 96;
        movie_.pi_BarMeasures[0] = 4;
        movie_.pi_BarMeasures[1] = 4;
        // An edit made without an explicit format takes this one.
        movie_.pi_TimeDisplayFormat = TDF_SMPTE_30;
        SampleBase* root = GetSampleBase();
        // The list links the node inside movie_, a member of the fixture, so TearDown has to
        // unlink it before the sample base is released.
        ListAddTail(&root->sb_PLProjektList, &movie_.pi_Node, &root->sb_PLProjektCount, 0);
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        // The remembered values are shared by all edits and would otherwise carry over from the
        // test before.
        RecentTimeValues() = {};
        // Throws away beeps from earlier on, so that a test can count its own from zero.
        plat::ui::TakeBeeps();
    }
    // Undoes SetUp in reverse: the edits go before their parent window, and the movie leaves the
    // list before the sample base that holds the list is released.
    void TearDown() override {
        edit_.reset();
        other_.reset();
        parent_.DestroyWindow();
        SampleBase* root = GetSampleBase();
        ListRemove(&movie_.pi_Node, &root->sb_PLProjektCount, 0);
        ReleaseSampleBase();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    // Builds an edit from a design record, as a dialog would. The rectangle is given by its edges,
    // so 10 to 200 makes a control 190 wide, and y to y + 20 one 20 high.
    static std::unique_ptr<CSmpteEdit> Create(CWnd* parent, UINT id, int y) {
        auto edit = std::make_unique<CSmpteEdit>();
        QZEditDesign d;
        d.options = QZE_OPT_CREATE;
        d.designer[0] = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        d.designer[1] = 10, d.designer[2] = y, d.designer[3] = 200, d.designer[4] = y + 20;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_EQ(edit->Create(parent, id, &d), 1);
        return edit;
    }
    // A time code edit with id 7 and a second control to move the focus to.
    CSmpteEdit& Make(int64_t value, uint32_t flags = 0, int format = 0) {
        // Replacing the pointers destroys the edits of an earlier Make. A reference that Make
        // returned is therefore good only until the next call; tests that call it again go on with
        // the new reference or with edit_.
        edit_ = Create(&parent_, 7, 10);
        other_ = Create(&parent_, 8, 40);
        edit_->Init(&movie_, value, flags);
        // Format 0 means that the edit keeps the project's own format.
        if (format != 0) edit_->SetUnit(format);
        ::SetFocus(edit_->m_hWnd);
        Pump();
        // Cleared last, after the queue has run dry, so that notifications from creating, filling
        // and focusing the edit do not count.
        parent_.changes = 0;
        parent_.killFocus = 0;
        return *edit_;
    }
    // Runs the queue the way a message loop does: the PreTranslateMessage chain sees each message
    // first, and one that it takes is not dispatched. Characters that TranslateMessage makes from
    // keys are picked up by the same loop. The limit of 1000 keeps messages that post new ones
    // from hanging the test.
    void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (CWnd::WalkPreTranslateTree(parent_.m_hWnd, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Sends the key through the scripted input, so it reaches whichever window has the focus.
    // Type, in contrast, posts WM_CHAR straight to edit_ without any key message.
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    // The queue is emptied after each character, so each one acts on the text and selection that
    // the one before it left. The cast to unsigned char keeps characters above 127 from being
    // sign-extended in WPARAM.
    void Type(const std::string& text) {
        for (char c : text) {
            ::PostMessage(edit_->m_hWnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
            Pump();
        }
    }
    void Caret(int position) { edit_->SetSel(position, position); }
    std::string Text() const { return edit_->WindowText(); }
    std::pair<int, int> Selection() const {
        int start = 0, end = 0;
        edit_->GetSel(start, end);
        return {start, end};
    }
    // Fractions of a sample are cut off; Seconds(1.5) is exactly 72000.
    int64_t Seconds(double s) const { return static_cast<int64_t>(s * 48000); }
    // Good for the movie's 30 frames a second only: 48000 / 30 = 1600.
    int64_t Frames(int f) const { return f * 1600; }

    Parent parent_;
    // The braces zero whatever SetUp does not set.
    ProjektInfo movie_{};
    std::unique_ptr<CSmpteEdit> edit_;
    std::unique_ptr<CSmpteEdit> other_;
};

TEST_F(SmpteEdit, ShowsAndReadsEveryFormatOfTheBoundProject) {
    // The same 77 seconds in each format. At 2 seconds a bar they are 38.5 bars, which is the
    // third beat of bar 39 because bars and beats count from 1; at 30 frames a second they are
    // 2310 frames.
    const std::pair<int, const char*> shown[] = {
        {TDF_SAMPLES, "3.696.000"}, {TDF_MILLISECONDS, "77.000"},    {TDF_SMPTE, "00:01:17:00"},
        {TDF_BARS_BEATS, "039:03:000"}, {TDF_CD_MSF, "01:17:00"},   {TDF_SMPTE_MS, "00:01:17:000"},
        {TDF_FEET_FRAMES_40, "28+35"},  {TDF_FEET_FRAMES_16, "72+03"}, {TDF_SMPTE_24, "00:01:17:00"},
        {TDF_SMPTE_25, "00:01:17:00"},  {TDF_SMPTE_30, "00:01:17:00"}, {TDF_HMS, "00:01:17"},
        {TDF_SMPTE_HUNDREDTHS, "00:01:17:00"}, {TDF_VIDEO_FRAMES, "2.310"},
    };
    CSmpteEdit& edit = Make(Seconds(77));
    EXPECT_EQ(edit.GetUnit(), TDF_SMPTE_30) << "the project's format";
    for (const auto& [format, text] : shown) {
        edit.SetUnit(format);
        EXPECT_EQ(edit.GetUnit(), format);
        EXPECT_EQ(Text(), text) << format;
        EXPECT_EQ(edit.GetValue(), Seconds(77)) << format;
        // The text as typed or pasted is read back (frame counts have no reader).
        ::SetWindowText(edit.m_hWnd, text);
        Pump();
        EXPECT_EQ(edit.GetValue(), format == TDF_VIDEO_FRAMES ? 0 : Seconds(77)) << format;
        // Puts the 77 seconds back, so the next format starts from them and not from what was just
        // parsed.
        edit.ShowValue(Seconds(77));
    }
}

TEST_F(SmpteEdit, SwitchingTheUnitKeepsThePositionAndTellsTheParent) {
    CSmpteEdit& edit = Make(Seconds(1.5), 0, TDF_SAMPLES);
    // Make has already switched the format once, and that message would be counted too.
    parent_.formats.clear();
    edit.SetUnit(TDF_MILLISECONDS);
    EXPECT_EQ(Text(), "1.500");
    EXPECT_EQ(edit.GetValue(), Seconds(1.5));
    EXPECT_GE(parent_.changes, 1);
    EXPECT_EQ(parent_.formats, std::vector<WPARAM>{TDF_MILLISECONDS});
    // Formats without a text form are refused: the current one stays, nobody is told.
    for (int refused : {17, 21, 4, 0}) {
        edit.SetUnit(refused);
        EXPECT_EQ(edit.GetUnit(), TDF_MILLISECONDS) << refused;
    }
    // Still the single entry from the switch to milliseconds, after four refusals.
    EXPECT_EQ(parent_.formats.size(), 1u);
}

// Each case places the caret, presses one key and compares the text. The caret selects the field:
// in "00:00:05:29" the fields start at 0, 3, 6 and 9, so 10 lies in the frames and 7 in the
// seconds.
TEST_F(SmpteEdit, StepsTheFieldUnderTheCaretWithCarry) {
    struct Case {
        int format;
        uint32_t flags;
        int64_t value;
        int caret;
        int key;
        const char* text;
    };
    // Up and Down step by one, Page Up by ten (5 seconds become 15). Traced: 29 frames plus one
    // fill a second, so 05:29 becomes 06:00, while without carry the field stays at 29. 96000 x 2
    // is the first beat of bar 3, and one beat less is beat 4 of bar 2. On a CD a frame is 48000 /
    // 75 = 640 samples, so 59:74 plus one frame is a full minute.
    const Case cases[] = {
        // 30 frames a second: the frames field carries into the seconds, or stops.
        {TDF_SMPTE_30, 0, 48000 * 5 + 29 * 1600, 10, VK_UP, "00:00:06:00"},
        {TDF_SMPTE_30, SMPTEEDIT_FLG_NO_CARRY, 48000 * 5 + 29 * 1600, 10, VK_UP, "00:00:05:29"},
        {TDF_SMPTE_30, 0, 48000 * 6, 10, VK_DOWN, "00:00:05:29"},
        {TDF_SMPTE_30, 0, 48000 * 5, 7, VK_PRIOR, "00:00:15:00"},
        // Format 3 counts the bound project's frames.
        {TDF_SMPTE, 0, 48000 * 59 + 29 * 1600, 10, VK_UP, "00:01:00:00"},
        {TDF_SMPTE, 0, 48000 * 60, 10, VK_DOWN, "00:00:59:29"},
        // Bars, beats, ticks: the beat borrows from the bar; below the first beat is 0.
        {TDF_BARS_BEATS, 0, 96000 * 2, 5, VK_DOWN, "002:04:000"},
        {TDF_BARS_BEATS, 0, 96000 + 3 * 24000, 5, VK_UP, "003:01:000"},
        {TDF_BARS_BEATS, 0, 0, 5, VK_DOWN, "001:01:000"},
        // Samples: the group at 999 carries into the one to its left.
        {TDF_SAMPLES, 0, 1999, 4, VK_UP, "2.000"},
        {TDF_CD_MSF, 0, 48000 * 59 + 74 * 640, 7, VK_UP, "01:00:00"},
    };
    for (const Case& c : cases) {
        CSmpteEdit& edit = Make(c.value, c.flags, c.format);
        Caret(c.caret);
        Press(c.key);
        EXPECT_EQ(Text(), c.text) << c.format << " from " << c.value;
        // Holds even where the step changed nothing, as at 29 frames without carry or at the very
        // first beat.
        EXPECT_TRUE(edit.IsUserChanged());
        // The value must agree with the text: reading the expected text in the same format and
        // project gives the same position.
        EXPECT_EQ(edit.GetValue(), ParsePositionTextAs(c.format, &movie_, c.text, TIME_FULL)) << c.text;
    }
    // With negative values allowed the bar borrows below the first.
    CSmpteEdit& edit = Make(0, SMPTEEDIT_FLG_NEGATIVE, TDF_BARS_BEATS);
    Caret(5);
    Press(VK_DOWN);
    // One beat before zero is -24000. The text is a minus sign before the form of the positive
    // amount, and 24000 samples from the start is bar 1, beat 2.
    EXPECT_EQ(edit.GetValue(), -24000);
    EXPECT_EQ(Text(), "-001:02:000");
}

TEST_F(SmpteEdit, DigitsShiftInFromTheRight) {
    // The whole text selected: calculator entry, still wholly selected.
    CSmpteEdit& edit = Make(Seconds(42), 0, TDF_SMPTE_25);
    // With the whole text selected, the digits move through the fields from the right: 1, 12, 1:23
    // and then 12:34. Separators stay where they are.
    edit.SelectAll();
    Type("1234");
    EXPECT_EQ(Text(), "00:00:12:34");
    EXPECT_EQ(Selection(), std::make_pair(0, 11));
    // At least one notification for each of the four digits.
    EXPECT_GE(parent_.changes, 4);
    // The frames field is not limited to one second's worth: 34 x 1600 = 54400 samples are added
    // to 576000, which makes 630400.
    EXPECT_EQ(edit.GetValue(), Seconds(12) + Frames(34)) << "read in its own format";
    // A field: the first digit clears it, two digits fill it and the next is selected.
    Make(Seconds(42) + 3 * 1600, 0, TDF_SMPTE_30);
    // Position 4 lies in the minutes, characters 3 to 5, so only that field changes while 42
    // seconds and 3 frames stay.
    Caret(4);
    Type("5");
    EXPECT_EQ(Text(), "00:05:42:03");
    Type("9");
    EXPECT_EQ(Text(), "00:59:42:03");
    EXPECT_EQ(Selection(), std::make_pair(6, 8)) << "the seconds are next";
    Type("1");
    EXPECT_EQ(Text(), "00:59:01:03") << "the next field starts from 00";
    // Samples: the first group takes digits freely, the whole text is replaced.
    Make(1234, 0, TDF_SAMPLES);
    edit_->SelectAll();
    Type("77");
    EXPECT_EQ(Text(), "77");
    EXPECT_EQ(edit_->GetValue(), 77);
}

// The selection moves in whole fields, here 0-2, 3-5, 6-8 and 9-11, and stops at both ends instead
// of wrapping round.
TEST_F(SmpteEdit, ArrowsHomeAndEndSelectFields) {
    Make(Seconds(5), 0, TDF_SMPTE_30);  // "00:00:05:00", all selected
    const std::pair<int, std::pair<int, int>> steps[] = {
        {VK_LEFT, {9, 11}},  // all selected: the last field
        {VK_LEFT, {6, 8}},   {VK_LEFT, {3, 5}}, {VK_LEFT, {0, 2}},
        {VK_LEFT, {0, 2}},   // the first field stays
        {VK_END, {9, 11}},   {VK_RIGHT, {9, 11}},  // the last field stays
        {VK_HOME, {0, 2}},   {VK_RIGHT, {3, 5}},
    };
    for (const auto& [key, selection] : steps) {
        Press(key);
        EXPECT_EQ(Selection(), selection) << key;
    }
    edit_->SelectAll();
    Press(VK_RIGHT);
    EXPECT_EQ(Selection(), std::make_pair(0, 2)) << "all selected: the first field";
    // Delete zeroes the selected digits, Backspace shifts them right.
    edit_->SetSel(3, 8);
    Press(VK_DELETE);
    EXPECT_EQ(Text(), "00:00:00:00");
    ::SetWindowText(edit_->m_hWnd, "00:12:34:00");
    edit_->SetSel(3, 8);
    // The digits 1234 become 0123: the last one drops out, a zero comes in on the left and the
    // colon keeps its place. 01:23 is 83 seconds.
    Press(VK_BACK);
    EXPECT_EQ(Text(), "00:01:23:00");
    EXPECT_EQ(edit_->GetValue(), Seconds(83));
}

// A sign turns the typed time into an offset from the base value that the program set. The text
// then shows the offset, while GetValue returns the sum.
TEST_F(SmpteEdit, SignsMakeTheInputRelativeOrNegative) {
    CSmpteEdit& edit = Make(Seconds(5), 0, TDF_SMPTE_30);
    Type("+");
    EXPECT_EQ(Text(), "+00:00:05:00");
    EXPECT_TRUE(edit.IsRelative());
    EXPECT_EQ(edit.GetValue(), Seconds(10)) << "the base value plus 5 seconds";
    Type("+");
    EXPECT_EQ(Text(), "00:00:05:00");
    EXPECT_EQ(edit.GetValue(), Seconds(5));

    // '-' is refused (beep) without negatives or relative input.
    plat::ui::TakeBeeps();
    Type("-");
    EXPECT_EQ(Text(), "00:00:05:00");
    EXPECT_EQ(plat::ui::TakeBeeps(), std::vector<UINT>{MB_OK});

    CSmpteEdit& relative = Make(Seconds(20), SMPTEEDIT_FLG_RELATIVE, TDF_SMPTE_30);
    // Sets the base value from which the offsets below are counted.
    relative.SetValue(Seconds(20));
    relative.SelectAll();
    Type("-");
    EXPECT_EQ(Text(), "-00:00:20:00");
    // Typing over the whole selection replaces the digits but keeps the sign: 500 gives minus 5
    // seconds, and 20 - 5 = 15.
    relative.SelectAll();
    Type("500");
    EXPECT_EQ(Text(), "-00:00:05:00");
    EXPECT_EQ(relative.GetValue(), Seconds(15)) << "the base value minus 5 seconds";
}

TEST_F(SmpteEdit, RefusesWhatIsNotATimeAndKeepsTheTextShort) {
    CSmpteEdit& edit = Make(Seconds(5), 0, TDF_SMPTE_30);
    Type("a!?");
    EXPECT_EQ(Text(), "00:00:05:00");
    // One beep for each refused character.
    EXPECT_EQ(plat::ui::TakeBeeps().size(), 3u);
    // Negative values without SMPTEEDIT_FLG_NEGATIVE become 0; kSmpteNoValue is empty.
    edit.SetValue(-1);
    EXPECT_EQ(Text(), "00:00:00:00");
    edit.SetValue(kSmpteNoValue);
    EXPECT_EQ(Text(), "");
    // An empty text reads as 0, not as kSmpteNoValue.
    EXPECT_EQ(edit.GetValue(), 0);
    // The edit holds no more than 31 characters, typed or pasted.
    edit.Init(nullptr, Seconds(3), 0);
    ::SendMessage(edit.m_hWnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(std::string(40, '7').c_str()));
    EXPECT_LE(Text().size(), 31u);
    // Without a rate project nothing is shown and the text reads as 0.
    CSmpteEdit& unbound = *(other_ = Create(&parent_, 9, 70));
    unbound.Init(nullptr, Seconds(3), 0);
    EXPECT_EQ(unbound.WindowText(), "");
    ::SetWindowText(unbound.m_hWnd, "00:00:03:00");
    EXPECT_EQ(unbound.GetValue(), 0);
}

// Eleven values go into a list of ten, newest first: 1100 ends up at index 0, 200 at index 9, and
// 100 has dropped out.
TEST_F(SmpteEdit, KeepsTheLastTenChangedValues) {
    CSmpteEdit& edit = Make(0, 0, TDF_SAMPLES);
    for (int i = 1; i <= 11; ++i) {
        ::SetFocus(edit.m_hWnd);
        Pump();
        edit.SelectAll();
        Type(std::to_string(i * 100));
        ::SetFocus(other_->m_hWnd);  // focus loss commits and remembers
        Pump();
    }
    // A reference to the live list, so the checks further down see later changes without fetching
    // it again.
    RecentTimeValueList& recent = RecentTimeValues();
    ASSERT_EQ(recent.count, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(recent.values[i], (11 - i) * 100) << i;
    // A value already listed keeps its place.
    ::SetFocus(edit.m_hWnd);
    Pump();
    edit.SelectAll();
    // 500 already stands at index 6. Had it moved to the front, index 0 would no longer be 1100.
    Type("500");
    ::SetFocus(other_->m_hWnd);
    Pump();
    EXPECT_EQ(recent.values[0], 1100);
    EXPECT_EQ(recent.count, 10);
    // A value the program set is not the user's.
    edit.SetValue(123456);
    ::SetFocus(edit.m_hWnd);
    Pump();
    ::SetFocus(other_->m_hWnd);
    Pump();
    EXPECT_EQ(recent.values[0], 1100);
}

// Three ways of leaving an entry: Escape drops the typed digits and moves on, Enter can commit as
// a loss of focus does, or Enter can notify the parent and leave the focus where it is.
TEST_F(SmpteEdit, EnterAndEscapeFollowTheFlags) {
    CSmpteEdit& edit = Make(Seconds(5), 0, TDF_SMPTE_30);
    edit.SelectAll();
    Type("7");
    Press(VK_ESCAPE);
    EXPECT_EQ(Text(), "00:00:05:00") << "Escape shows the base value again";
    EXPECT_EQ(::GetFocus(), other_->m_hWnd) << "and moves the focus on";
    EXPECT_NE(edit.GetSmpteFlags() & SMPTEEDIT_FLG_ESCAPE_PRESSED, 0u);

    CSmpteEdit& commits = Make(Seconds(5), SMPTEEDIT_FLG_ENTER_COMMITS, TDF_SMPTE_30);
    Press(VK_RETURN);
    EXPECT_EQ(parent_.killFocus, 1);
    EXPECT_NE(commits.GetSmpteFlags() & SMPTEEDIT_FLG_ENTER_PRESSED, 0u);
    Make(Seconds(5), SMPTEEDIT_FLG_DIALOG_KEYS | SMPTEEDIT_FLG_NOTIFY_KEYS, TDF_SMPTE_30);
    Press(VK_RETURN);
    // With these flags Enter is reported as one EN_CHANGE. Make has cleared the counter, so
    // nothing else is in it.
    EXPECT_EQ(parent_.changes, 1);
    EXPECT_EQ(::GetFocus(), edit_->m_hWnd);
}

// The client x of a character of the edit's text.
int CharX(HWND edit, int index) {
    for (int x = 0; x < 190; ++x)
        if (LOWORD(static_cast<DWORD>(::SendMessage(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, 5)))) == index) return x;
    return -1;
}

// A captured mouse can be above the edit, where y is negative. The casts keep such a y within the
// high word: -10 becomes 0xFFF6 and leaves x untouched.
LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(static_cast<int16_t>(y))); }

TEST_F(SmpteEdit, DraggingOverAFieldCountsItWithCarry) {
    CSmpteEdit& edit = Make(Seconds(10), 0, TDF_SMPTE_30);
    // Character 7 lies in the seconds, characters 6 to 8. The edits made later have the same size
    // and format, so x serves them as well.
    const int x = CharX(edit.m_hWnd, 7);
    ASSERT_GE(x, 0);
    ::SendMessage(edit.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 10));
    ::SendMessage(edit.m_hWnd, WM_LBUTTONUP, 0, At(x, 10));
    EXPECT_EQ(Selection(), std::make_pair(0, 11)) << "the first click after the focus selects all";
    ::SendMessage(edit.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 10));
    ::SendMessage(edit.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(x, -10));
    EXPECT_EQ(Text(), "00:00:12:00") << "20 pixels up: two steps";
    ::SendMessage(edit.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x, -10));
    // The steps count from the value at the press, not from the last move: 10 + 20 = 30, although
    // the text already showed 12.
    EXPECT_EQ(Text(), "00:00:30:00") << "with Ctrl: twenty";
    ::SendMessage(edit.m_hWnd, WM_LBUTTONUP, 0, At(x, -10));
    EXPECT_EQ(::GetCapture(), nullptr);

    CSmpteEdit& carry = Make(Seconds(50), SMPTEEDIT_FLG_NOTIFY_BUTTONUP, TDF_SMPTE_30);
    ::SendMessage(carry.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 10));
    ::SendMessage(carry.m_hWnd, WM_LBUTTONUP, 0, At(x, 10));
    ::SendMessage(carry.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 10));
    ::SendMessage(carry.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(x, -10));
    // The carry starts the seconds at 00 instead of keeping the rest: 50 + 20 steps show 01:00 and
    // not 01:10. From here 8 pixels more are enough for the next step.
    EXPECT_EQ(Text(), "00:01:00:00") << "past 59 the minute goes up";
    ::SendMessage(carry.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(x, -18));
    EXPECT_EQ(Text(), "00:01:01:00") << "and the drag goes on from there";
    // Clears what the earlier click may have reported, so that only the release that ends the drag
    // is counted. With SMPTEEDIT_FLG_NOTIFY_BUTTONUP the parent hears of it as EN_KILLFOCUS.
    parent_.killFocus = 0;
    ::SendMessage(carry.m_hWnd, WM_LBUTTONUP, 0, At(x, -18));
    EXPECT_EQ(parent_.killFocus, 1);
    EXPECT_EQ(carry.GetValue(), Seconds(61));

    // The press that selected everything, moved away: the field under the mouse is dragged.
    Make(Seconds(10), 0, TDF_SMPTE_30);
    ::SendMessage(edit_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(x, 10));
    ::SendMessage(edit_->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(x, 9));
    // A move by a single pixel only selects the field and does not count yet. The next move, from
    // 9 to -7, covers 16 pixels and gives two steps.
    EXPECT_EQ(Selection(), std::make_pair(6, 8));
    ::SendMessage(edit_->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, At(x, -7));
    EXPECT_EQ(Text(), "00:00:12:00");
    ::SendMessage(edit_->m_hWnd, WM_LBUTTONUP, 0, At(x, -7));
}

// Answers with whatever project the test puts into playing; with null it behaves like the default
// services.
struct Mixer : ITimeCodeEditServices {
    ProjektInfo* playing = nullptr;
    ProjektInfo* GetMixerPlayingProject() override { return playing; }
};

// A strip of 13 unit cells, 19 pixels wide and 12 high, cell k in red k x 10.
struct UnitStrip : ITimeCodeEditServices {
    HBITMAP strip = nullptr;
    UnitStrip() {
        HDC dc = CreateCompatibleDC(nullptr);
        strip = CreateCompatibleBitmap(dc, 13 * 19, 12);
        // A bitmap can be selected into only one device context at a time, so the constructor must
        // release the strip before the edit can draw from it.
        SelectObject(dc, strip);
        for (int k = 0; k < 13; ++k) {
            const RECT cell{k * 19, 0, k * 19 + 19, 12};
            HBRUSH brush = CreateSolidBrush(RGB(static_cast<uint8_t>(k * 10), 0, 0));
            FillRect(dc, &cell, brush);
            DeleteObject(brush);
        }
        DeleteDC(dc);  // lets the strip go
    }
    // The strip belongs to this object and the edit merely borrows it, so the services must be
    // uninstalled before the object goes.
    ~UnitStrip() override { DeleteObject(strip); }
    HBITMAP GetUnitStripBitmap() override { return strip; }
};

// Erases the background into a bitmap and reads pixels back. The red value names the cell: red 60
// is cell 6, red 120 cell 12.
TEST_F(SmpteEdit, TheUnitIconAreaIsFilledAndShowsTheFormatsCell) {
    CSmpteEdit& edit = Make(Seconds(1), 0, TDF_SAMPLES);
    RECT client{};
    ::GetClientRect(edit.m_hWnd, &client);
    RECT text{};
    ::SendMessage(edit.m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    EXPECT_LE(text.right, client.right - 19) << "the text keeps clear of the icon";
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, target);
    const int middle = client.bottom / 2;
    ::SendMessage(edit.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetPixel(dc, client.right - 3, middle), RGB(0xF0, 0xF0, 0xF0)) << "no strip: the area filled";
    UnitStrip strip;
    SetTimeCodeEditServices(&strip);
    ::SendMessage(edit.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // 10 pixels from the right edge is about the middle of the 19 pixel wide icon.
    EXPECT_EQ(GetPixel(dc, client.right - 10, middle), RGB(60, 0, 0)) << "samples: cell 6";
    edit.SetUnit(TDF_HMS);
    ::SendMessage(edit.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetPixel(dc, client.right - 10, middle), RGB(120, 0, 0)) << "hours, minutes, seconds: cell 12";
    // strip is a local variable, and the installed pointer would outlive it into TearDown.
    SetTimeCodeEditServices(nullptr);
    // The old bitmap goes back first, because GDI cannot delete one that is still selected.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST_F(SmpteEdit, AFieldSelectedShowsTheUpDownCursor) {
    CSmpteEdit& edit = Make(Seconds(5), 0, TDF_SMPTE_30);
    POINT inside{20, 5};
    ::ClientToScreen(edit.m_hWnd, &inside);
    ::SetCursorPos(inside.x, inside.y);
    // WM_SETCURSOR carries no coordinates, so the result depends on where SetCursorPos has put the
    // mouse and on the current selection.
    const auto shown = [&] {
        ::SendMessage(edit.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit.m_hWnd), HTCLIENT);
        return plat::res::CursorShape(::GetCursor());
    };
    EXPECT_EQ(shown(), 32512) << "the whole text selected: the arrow";
    edit.SetSel(6, 8);
    EXPECT_EQ(shown(), 32645) << "a field selected: up and down";
    RECT client{};
    ::GetClientRect(edit.m_hWnd, &client);
    POINT icon{client.right - 5, 5};
    ::ClientToScreen(edit.m_hWnd, &icon);
    ::SetCursorPos(icon.x, icon.y);
    EXPECT_EQ(shown(), 32512) << "over the unit icon: the arrow";
}

TEST_F(SmpteEdit, ThePlayingProjectsRatesWaitForTheMixer) {
    CSmpteEdit& edit = Make(Seconds(2), SMPTEEDIT_FLG_PLAYING_PROJECT, TDF_SMPTE_30);
    EXPECT_EQ(Text(), "") << "nothing plays until the mixer says so";
    Mixer mixer;
    mixer.playing = &movie_;
    SetTimeCodeEditServices(&mixer);
    // Installing the services only stores a pointer and tells the edit nothing. The value has to
    // be shown again before the mixer's project is used.
    edit.ShowValue(Seconds(2));
    EXPECT_EQ(Text(), "00:00:02:00");
    SetTimeCodeEditServices(nullptr);
}

// One notch is 120: it adds a second, with Ctrl ten (6 to 16), and the forwarded -120 takes one
// off again.
TEST_F(SmpteEdit, TheWheelStepsTheFieldAndADoubleClickClearsTheValue) {
    CSmpteEdit& edit = Make(Seconds(5), 0, TDF_SMPTE_30);
    Caret(7);
    ::SendMessage(edit.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(Text(), "00:00:06:00");
    ::SendMessage(edit.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    EXPECT_EQ(Text(), "00:00:16:00");
    // The skinned dialog's forwarded wheel carries the delta alone.
    ::SendMessage(edit.m_hWnd, kEditForwardedWheel, static_cast<WPARAM>(static_cast<uint16_t>(-120)), 0);
    EXPECT_EQ(Text(), "00:00:15:00");
    EXPECT_TRUE(edit.IsUserChanged());

    ::SendMessage(edit.m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 5));
    ::SetFocus(other_->m_hWnd);
    Pump();
    EXPECT_EQ(Text(), "00:00:00:00") << "a double click, then Tab away: 0";
    EXPECT_EQ(edit.GetValue(), 0);
}

// Lists the command ids in menu order, so that a test can compare the contents and the order in
// one go.
std::vector<UINT> Commands(HMENU popup) {
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
    return ids;
}

// The zeroed buffer makes the result an empty string if no item has this command.
std::string ItemText(HMENU popup, UINT command) {
    char text[64] = {};
    GetMenuString(popup, command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(SmpteEdit, TheUnitsMenuChecksTheFormatAndOffersThePlayingProjectsPresets) {
    CSmpteEdit& edit = Make(Seconds(60), 0, TDF_SMPTE_25);
    HMENU menu = edit.CreateUnitsMenu();
    ASSERT_NE(menu, nullptr) << "POPUP_UNITS is one of the program's resources";
    HMENU popup = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuItemCount(popup), 13) << "every format with a text, formats 17 and 21 left out";
    EXPECT_NE(GetMenuState(popup, 33044, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(popup, 33045, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // GetMenuState returns 0xFFFFFFFF for an item that is not in the menu.
    EXPECT_EQ(GetMenuState(popup, 34353, MF_BYCOMMAND), 0xFFFFFFFFu);
    // The menu belongs to the caller, who has to destroy it.
    DestroyMenu(menu);
    edit.HandleCommand(33159);
    EXPECT_EQ(edit.GetUnit(), TDF_CD_MSF);
    EXPECT_EQ(Text(), "01:00:00");

    Mixer mixer;
    mixer.playing = &movie_;
    SetTimeCodeEditServices(&mixer);
    CSmpteEdit& playing = Make(0, SMPTEEDIT_FLG_PLAYING_PROJECT, TDF_SMPTE_30);
    menu = playing.CreateUnitsMenu();
    ASSERT_NE(menu, nullptr);
    const std::vector<UINT> ids = Commands(GetSubMenu(menu, 0));
    // 13 formats, one entry after them and the five presets make 19. It is an ASSERT because the
    // next check steps back five from the end and needs that many entries.
    ASSERT_EQ(ids.size(), 19u);
    EXPECT_EQ(std::vector<UINT>(ids.end() - 5, ids.end()), (std::vector<UINT>{50020, 50021, 50022, 50023, 50024}));
    DestroyMenu(menu);
    playing.HandleCommand(50022);  // two frames at 30 a second
    // 2 x 1600 samples.
    EXPECT_EQ(playing.GetValue(), 3200);
    EXPECT_TRUE(playing.IsUserChanged());
    playing.SetUnit(TDF_BARS_BEATS);
    playing.HandleCommand(50034);  // a beat of a 4/4 bar at 120
    EXPECT_EQ(playing.GetValue(), 24000);
    SetTimeCodeEditServices(nullptr);

    // Edits for a time of day or for bars offer no choice of unit and return null instead of an
    // empty menu.
    for (uint32_t flags : {SMPTEEDIT_FLG_TIME_OF_DAY, SMPTEEDIT_FLG_BARS}) {
        CSmpteEdit& none = Make(0, flags);
        EXPECT_EQ(none.CreateUnitsMenu(), nullptr) << flags;
    }
}

TEST_F(SmpteEdit, TheEditMenuOffersTheRememberedValuesButTheCurrentOne) {
    RecentTimeValueList& recent = RecentTimeValues();
    // The list is filled directly: one value to offer, the edit's current one, and 90000 seconds,
    // which is 25 hours.
    recent.values[0] = Seconds(3), recent.values[1] = Seconds(2), recent.values[2] = Seconds(90000);
    recent.count = 3;
    CSmpteEdit& edit = Make(Seconds(2), 0, TDF_SMPTE_30);
    HMENU menu = edit.CreateEditMenu();
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    // A command id is 2928 plus the index in the list, not in the menu. Index 1, the current 2
    // seconds, is left out, so 2929 is missing and 90000 seconds keep 2930.
    EXPECT_EQ(Commands(popup), (std::vector<UINT>{kSmpteCmdUndo, kSmpteCmdSelectAll, 0xFFFFFFFFu, 2928, 2930}));
    EXPECT_EQ(ItemText(popup, 2928), "00:00:03:00");
    DestroyMenu(menu);
    edit.HandleCommand(2928);
    EXPECT_EQ(Text(), "00:00:03:00");
    edit.HandleCommand(kSmpteCmdUndo);
    EXPECT_EQ(Text(), "00:00:02:00") << "the base value stayed";

    CSmpteEdit& clock = Make(Seconds(2), SMPTEEDIT_FLG_TIME_OF_DAY, TDF_MILLISECONDS);
    menu = clock.CreateEditMenu();
    ASSERT_NE(menu, nullptr);
    popup = GetSubMenu(menu, 0);
    // Only the first value is left: 2 seconds is the current value again, and 25 hours is too long
    // for a time of day.
    EXPECT_EQ(Commands(popup), (std::vector<UINT>{kSmpteCmdUndo, kSmpteCmdSelectAll, 0xFFFFFFFFu, 2928}))
        << "a time of day never reaches 24 hours";
    EXPECT_EQ(ItemText(popup, 2928), "3.000 ms");
    DestroyMenu(menu);
}

}  // namespace smpte_edit_test
