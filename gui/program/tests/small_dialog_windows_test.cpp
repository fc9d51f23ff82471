// The renaming and shut-down countdown windows end to end: the core's
// AskRename and countdown run through the program's small-dialog user
// interface and open skinned from the shipped skin; the countdown runs on
// the virtual clock.
#include "gui/program/program_small_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "core/text/text_helpers.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/base/clock.h"

namespace small_dialog_windows_test {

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

std::string ItemText(CWnd& window, int id) {
    CString text;
    if (CWnd* item = window.GetDlgItem(id)) item->GetWindowText(text);
    return static_cast<const char*>(text);
}

// Runs a step once the dialog's modal loop is going (the window shown), from
// a one-shot timer of the dialog.
std::function<void()>& PendingStep() {
    static std::function<void()> step;
    return step;
}

void RunPendingStep(HWND hwnd, UINT, uintptr_t id, DWORD) {
    ::KillTimer(hwnd, id);
    auto step = std::move(PendingStep());
    PendingStep() = nullptr;
    if (step) step();
}

void Later(CWnd& window, std::function<void()> step) {
    PendingStep() = std::move(step);
    ::SetTimer(window.m_hWnd, 0x7E57, 1, RunPendingStep);
}

// A click of the mouse in the middle of a dialog's button, as the queue
// delivers it; a Cancel after it, so that a lost click cannot leave the
// dialog open for ever.
void Click(CWnd& window, int id) {
    HWND button = ::GetDlgItem(window.m_hWnd, id);
    ASSERT_NE(button, nullptr);
    RECT r{};
    ::GetClientRect(button, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(button, WM_LBUTTONUP, 0, at);
    ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class SmallDialogWindows : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes_);
        SetSmallDialogsUi(&ui_);
    }
    void TearDown() override {
        SetSmallDialogsUi(nullptr);
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
        plat::clock::UseVirtual(false);
    }
    ProgramSmallDialogsUi ui_;
    Boxes boxes_;
};

TEST_F(SmallDialogWindows, RenameShowsTheNameAndTakesTheTypedOneOnOk) {
    int shown = 0;
    ui_.onRenameShown = [&shown](CRenameDialogWindow& window) {
        ++shown;
        EXPECT_EQ(ItemText(window, kRenameEditId), "Old name");
        CString title;
        window.GetWindowText(title);
        EXPECT_STREQ(static_cast<const char*>(title), "Rename");  // caption id 0 keeps the template's
        // The layout dressed the edit from its template; a click on OK takes its text.
        EXPECT_NE(CWnd::FromHandlePermanent(::GetDlgItem(window.m_hWnd, kRenameEditId)), nullptr);
        window.SetDlgItemText(kRenameEditId, "New name");
        Later(window, [&window] {
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(window.m_hWnd, kRenameEditId));
            Click(window, IDOK);
        });
    };
    EXPECT_EQ(AskRename(nullptr, 0, "Old name"), "New name");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(SmallDialogWindows, RenameCancelledKeepsTheNameAndTheCaptionIdNamesTheTitle) {
    std::string title;
    ui_.onRenameShown = [&title](CRenameDialogWindow& window) {
        CString text;
        window.GetWindowText(text);
        title = static_cast<const char*>(text);
        window.SetDlgItemText(kRenameEditId, "typed");
        Click(window, IDCANCEL);
    };
    EXPECT_EQ(AskRename(nullptr, kStringNumberRange, "Kept"), "Kept");
    EXPECT_EQ(title, LoadStringTemp(kStringNumberRange));
    // No name: an empty edit, and an empty name back.
    ui_.onRenameShown = [](CRenameDialogWindow& window) {
        EXPECT_EQ(ItemText(window, kRenameEditId), "");
        ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    EXPECT_EQ(AskRename(nullptr, 0, nullptr), "");
}

TEST_F(SmallDialogWindows, WithoutTheirLayoutsBothShowTheMessageAndEnd) {
    ::setenv("VIDCRAFT_DATA_DIR", "/nonexistent-vidcraft-data", 1);
    EXPECT_EQ(AskRename(nullptr, 0, "Kept"), "Kept");
    CCountDownTimerDlg countdown(5, nullptr);
    EXPECT_EQ(countdown.DoModal(), IDCANCEL);
    EXPECT_FALSE(countdown.IsStarted());
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_NE(boxes_.texts[0].find("Bitmaps/qzgui.4.0/CCursorName.ini"), std::string::npos) << boxes_.texts[0];
    EXPECT_NE(boxes_.texts[1].find("Bitmaps/qzgui.4.0/CCountDownTimer.ini"), std::string::npos) << boxes_.texts[1];
}

TEST_F(SmallDialogWindows, TheCountdownShowsTheSecondsLeftAndEndsWithOkWhenItRunsOut) {
    plat::clock::UseVirtual(true);
    const DWORD start = plat::clock::TickCount();
    std::vector<std::string> remaining;
    std::string text;
    ui_.onCountDownShown = [&text](CCountDownDialogWindow& window) {
        text = ItemText(window, kCountDownTextId);
        EXPECT_EQ(ItemText(window, kCountDownRemainingId), "");
        plat::clock::Advance(kCountDownTimerMs);
    };
    ui_.onCountDownTick = [&remaining](CCountDownDialogWindow& window) {
        remaining.push_back(ItemText(window, kCountDownRemainingId));
        plat::clock::Advance(kCountDownTimerMs);
    };
    CCountDownTimerDlg countdown(kShutDownCountDownSeconds, nullptr);
    EXPECT_EQ(countdown.DoModal(), IDOK);
    EXPECT_EQ(text, "The computer will be shut down in 120 s.");
    ASSERT_GE(remaining.size(), 3u);
    EXPECT_EQ(remaining[0], "120 s");  // half a second in
    EXPECT_EQ(remaining[1], "119 s");
    EXPECT_EQ(remaining[remaining.size() - 2], "1 s");
    EXPECT_GE(plat::clock::TickCount() - start, 120000u);
    EXPECT_LT(plat::clock::TickCount() - start, 121000u);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(SmallDialogWindows, EnterNeverEndsTheCountdownButCancelDoes) {
    plat::clock::UseVirtual(true);
    int ticks = 0;
    ui_.onCountDownShown = [](CCountDownDialogWindow& window) {
        // Enter, as the dialog manager sends it, then a click on Cancel.
        ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        plat::clock::Advance(kCountDownTimerMs);
    };
    ui_.onCountDownTick = [&ticks](CCountDownDialogWindow& window) {
        if (++ticks == 3) Click(window, IDCANCEL);
        else plat::clock::Advance(kCountDownTimerMs);
    };
    CCountDownTimerDlg countdown(kShutDownCountDownSeconds, nullptr);
    EXPECT_EQ(countdown.DoModal(), IDCANCEL);
    EXPECT_EQ(ticks, 3);
}

}  // namespace small_dialog_windows_test
