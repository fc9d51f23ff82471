// The progress dialog as a real window in the shipped skin: Begin's divisor
// and range on the bar, the texts on the virtual clock, the pump that keeps
// the thread's windows painted but drops input that is not the dialog's,
// Cancel raised once per request, the detail line, and the failures that
// leave no window and the owner as it was.
#include "app/widgets/progress/progress_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/afx/app.h"
#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/ui/window.h"

namespace progress_dialog_test {

// Stands in for the program's message boxes: it records each text and answers IDOK at once, so no
// test waits for a user.
class Boxes : public IMessageBoxUi {
public:
    std::vector<std::string> texts;
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
};

// Gives each test the shipped skin, recorded message boxes and a virtual clock. The dialogs are
// locals of the test bodies, so their windows are gone before TearDown shuts the GUI library down.
class ProgressDialog : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        // Strips the skin's subfolder by length alone, without comparing it, so the configured
        // path has to end in exactly this suffix.
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        // A failure here leaves SetUp early and skips the test body, but GoogleTest still calls
        // TearDown.
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes_);
        // Time now moves only through Advance, which makes the remaining times exact.
        plat::clock::UseVirtual(true);
    }
    void TearDown() override {
        plat::clock::UseVirtual(false);
        // boxes_ dies with the fixture, so the registered pointer must not outlive it.
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    static std::string Text(HWND dialog, int id) {
        char text[256] = {};
        ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    static std::string Caption(HWND dialog) {
        char text[256] = {};
        ::GetWindowText(dialog, text, sizeof text);
        return text;
    }
    static int BarPos(HWND dialog) { return static_cast<int>(::SendMessage(::GetDlgItem(dialog, 1014), PBM_GETPOS, 0, 0)); }
    static int BarHigh(HWND dialog) {
        // With FALSE, PBM_GETRANGE returns the upper limit.
        return static_cast<int>(::SendMessage(::GetDlgItem(dialog, 1014), PBM_GETRANGE, FALSE, 0));
    }
    Boxes boxes_;
};

// The range is wider than 32,768, so the divisor is 10,000,000 / 1000 = 10,000. The bar then ends
// at 1000, and position 5,000,000 lands on 500.
TEST_F(ProgressDialog, BeginDividesLargeRangesForTheBar) {
    CProgressDlg1 dialog(0);
    ASSERT_EQ(dialog.Begin("Loading", 0, 10'000'000), S_OK);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_TRUE(boxes_.texts.empty());  // the layout and font loaded
    EXPECT_EQ(Caption(dialog.m_hWnd), "Loading");
    EXPECT_EQ(dialog.PositionDivisor(), 10'000);
    EXPECT_EQ(BarHigh(dialog.m_hWnd), 1000);
    EXPECT_EQ(dialog.SetProgress(5'000'000), S_OK);
    EXPECT_EQ(BarPos(dialog.m_hWnd), 500);
    // A second Begin reuses the open window and must replace both the divisor and the range.
    EXPECT_EQ(dialog.Begin(nullptr, 0, 100), S_OK);
    EXPECT_EQ(dialog.PositionDivisor(), 1);
    EXPECT_EQ(BarHigh(dialog.m_hWnd), 100);
    EXPECT_EQ(Caption(dialog.m_hWnd), "Loading");  // null keeps the caption
    // OnInitDialog hides the detail line, and Begin does not bring it back.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, 9129)));
}

TEST_F(ProgressDialog, TextsShowPercentageAndRemainingTime) {
    CProgressDlg1 dialog(0);
    // Set before Create, because OnInitDialog already builds the first caption from it.
    dialog.SetCaptionFormat("%d%c done");
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(Caption(dialog.m_hWnd), "0% done");
    dialog.SetRange(0, 100);
    struct Step {
        DWORD advanceMs;
        int32_t position;
        const char* text;
        const char* caption;
    };
    // The advances add up to 3, 50 and 100 seconds. In the last step 150 wraps to 50 percent at
    // 100 seconds, so the estimated total is 200 and 100 seconds remain, shown as 00:01:40.
    const Step steps[] = {
        {0, 0, " 0 %", "0% done"},  // 0 %: the template's text stays
        {3000, 3, "3%", "3% done"},
        {47000, 50, "50% (00:00:50)", "50% done"},  // the remaining time equals the elapsed time
        {50000, 100, "100% (00:00:00)", "100% done"},
        {0, 150, "50% (00:01:40)", "50% done"},  // 150 of 0 to 100 shows 50 %
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        plat::clock::Advance(s.advanceMs);
        dialog.SetPos(s.position);
        EXPECT_EQ(Text(dialog.m_hWnd, 1015), s.text);
        EXPECT_EQ(Caption(dialog.m_hWnd), s.caption);
    }
}

TEST_F(ProgressDialog, CancelPressedTwiceIsReportedOnce) {
    CProgressDlg1 dialog(0);
    ASSERT_EQ(dialog.Begin("Export", 0, 100), S_OK);
    // Both commands wait in the queue until CheckCancel pumps them together; they set the same
    // flag, so the second call finds it cleared.
    for (int i = 0; i < 2; ++i) ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.CheckCancel());
    EXPECT_FALSE(dialog.CheckCancel());
    // Escape is a Cancel too; Enter closes nothing.
    ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Continue returns 1 to go on and 0 to stop; the empty OnOK leaves the flag alone.
    EXPECT_EQ(dialog.Continue(), 1);
    ::PostMessage(::GetDlgItem(dialog.m_hWnd, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(dialog.Continue(), 0);
    EXPECT_NE(dialog.m_hWnd, nullptr);  // the window stays open
    // End only posts the close, so the window still exists until the next pump.
    EXPECT_EQ(dialog.End(), S_OK);
    dialog.CheckCancel();  // the pump closes it
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// A floating window of the program beside the dialog: it counts what it gets.
struct Floating {
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN) ++input;
        if (message == WM_TIMER) ++timers;
        // BeginPaint validates the window. Without it Windows would keep producing WM_PAINT, and
        // the dialog's pump would never find the queue empty.
        if (message == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps{};
            ::BeginPaint(hwnd, &ps);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Static because a window procedure has no object to keep them in. They outlast a test, so one
    // that reads them has to reset them first.
    static int input, timers, paints;
};
int Floating::input = 0;
int Floating::timers = 0;
int Floating::paints = 0;

// Two tests call this and the class stays registered for the process, so an existing class counts
// as success.
void RegisterFloating() {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("ProgressTestFloating", 0, &Floating::Proc) ||
                plat::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(ProgressDialog, ThePumpDropsInputForOtherWindowsButPaintsThem) {
    RegisterFloating();
    const HWND floating = ::CreateWindowEx(0, "ProgressTestFloating", "Explorer", WS_POPUP | WS_VISIBLE, 300, 300, 80,
                                           60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(floating, nullptr);
    CProgressDlg1 dialog(0);
    ASSERT_EQ(dialog.Begin("Loading", 0, 100), S_OK);
    // Reset only after Begin, whose own SetPos has already pumped messages and may have painted
    // the floating window.
    Floating::input = Floating::timers = Floating::paints = 0;
    ::PostMessage(floating, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessage(floating, WM_KEYDOWN, 'A', 0);
    ::PostMessage(floating, WM_TIMER, 7, 0);
    ::InvalidateRect(floating, nullptr, TRUE);
    // The user's click on Cancel reaches the dialog.
    const HWND cancel = ::GetDlgItem(dialog.m_hWnd, IDCANCEL);
    ::PostMessage(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::PostMessage(cancel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // One pump handles everything posted above. The button and key messages are input for a window
    // that is neither the dialog nor its child, so they are dropped; the timer and the paint go
    // through.
    dialog.SetPos(10);
    EXPECT_EQ(Floating::input, 0);
    EXPECT_EQ(Floating::timers, 1);
    EXPECT_EQ(Floating::paints, 1);
    // The click was handled during SetPos, and the flag stays raised until someone asks for it.
    EXPECT_TRUE(dialog.CheckCancel());
    dialog.DestroyWindow();
    ::DestroyWindow(floating);
}

TEST_F(ProgressDialog, TheDetailLineGrowsTheWindowOnceAndShrinksItBack) {
    CProgressDlg1 dialog(0);
    EXPECT_FALSE(dialog.SetDetailText("x"));  // no window: no detail line
    ASSERT_TRUE(dialog.Create(nullptr));
    auto height = [&] {
        RECT r{};
        ::GetWindowRect(dialog.m_hWnd, &r);
        return r.bottom - r.top;
    };
    RECT line{};
    ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, 9129), &line);
    // The line is measured while hidden, as it keeps its rectangle. The window should grow by
    // exactly this height.
    const int start = height(), grown = start + (line.bottom - line.top);
    // An empty text for a hidden line changes nothing, yet the result is true because the control
    // exists.
    EXPECT_TRUE(dialog.SetDetailText(""));
    EXPECT_EQ(height(), start);
    EXPECT_TRUE(dialog.SetDetailText("clip1.mpg"));
    EXPECT_EQ(height(), grown);
    // The line is already visible, so only its text changes; growing again here would add the
    // height twice.
    EXPECT_TRUE(dialog.SetDetailText("clip2.mpg"));
    EXPECT_EQ(height(), grown);
    EXPECT_EQ(Text(dialog.m_hWnd, 9129), "clip2.mpg");
    // Null counts as empty: it hides the line and takes back the added height.
    EXPECT_TRUE(dialog.SetDetailText(nullptr));
    EXPECT_EQ(height(), start);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, 9129)));
}

TEST_F(ProgressDialog, WithoutAWindowBeginFailsAndTheRestDoNothing) {
    RegisterFloating();
    const HWND owner = ::CreateWindowEx(0, "ProgressTestFloating", "Main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The template cannot be found: no window.
    const HINSTANCE before = AfxGetResourceHandle();
    // From here to the restore below the checks are EXPECT, not ASSERT: an early return would
    // leave the false handle in place for later tests.
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x7777)));
    // Both states matter: a failed Create must neither leave an enabled owner disabled nor enable
    // one that was disabled before.
    for (const BOOL enabled : {TRUE, FALSE}) {
        ::EnableWindow(owner, enabled);
        CProgressDlg1 dialog(0);
        CWnd* ownerObject = CWnd::FromHandle(owner);
        EXPECT_FALSE(dialog.Create(ownerObject));
        EXPECT_EQ(::IsWindowEnabled(owner) != FALSE, enabled != FALSE);
    }
    CProgressDlg1 dialog(0);
    // Begin tries to make the window and is the one call that reports the failure. The others
    // return their normal results, so an operation can run on without a display.
    EXPECT_EQ(dialog.Begin("Loading", 0, 100), E_FAIL);
    EXPECT_EQ(dialog.SetText("Other"), S_OK);
    EXPECT_EQ(dialog.SetProgress(50), S_OK);
    EXPECT_EQ(dialog.End(), S_OK);
    EXPECT_EQ(dialog.Abort(), S_OK);
    EXPECT_EQ(dialog.Continue(), 1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    AfxSetResourceHandle(before);
    ::DestroyWindow(owner);
}

TEST_F(ProgressDialog, TheProgramsSeamHandsOutTheDialog) {
    ProgramProgressUi ui;
    std::unique_ptr<CUserInterfaceCallback> progress = ui.CreateProgress(0);
    ASSERT_EQ(progress->Begin("Unzipping files...", 0, 100), S_OK);
    // The cast only borrows the object to reach its window; progress remains the owner.
    auto* dialog = dynamic_cast<CProgressDlg1*>(progress.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Caption(dialog->m_hWnd), "Unzipping files...");
    // The letters are single bytes, so the cut needs no step back and leaves exactly 1023.
    EXPECT_EQ(progress->ShowMessageBox(std::string(2000, 'x').c_str()), S_OK);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0].size(), 1023u);
    // Null returns before any box is shown, so the count stays at one.
    EXPECT_EQ(progress->ShowMessageBox(nullptr), S_OK);
    EXPECT_EQ(boxes_.texts.size(), 1u);
}

}  // namespace progress_dialog_test
