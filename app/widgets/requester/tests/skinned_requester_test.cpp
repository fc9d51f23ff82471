// The requester as a real window in the shipped skin, behind the core's
// message box and question functions: the buttons, default, icon and close
// button of a box, the offsets of the skin (and the defaults without it),
// the texts widening the window, a worker thread's requester shown by the
// main window or answered headless, and remembered answers in the program's
// own settings file.
#include "app/widgets/requester/skinned_requester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/config/app_services_ini.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/dialogs/remembered_questions.h"
#include "core/dialogs/requester_message_box.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/desktop/controls.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace skinned_requester_test {

constexpr int kButton1 = 197, kButton2 = 399, kButton3 = 834, kClose = 4283, kText = 371, kCheck = 1026;

std::string ShippedData() {
    std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
    data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
    return data;
}

// A click of the mouse in the middle of a control, as the queue delivers it.
void Click(HWND dialog, int id) {
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr);
    RECT r{};
    ::GetClientRect(button, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(button, WM_LBUTTONUP, 0, at);
}

void Key(HWND dialog, UINT key) {
    HWND focus = ::GetFocus();
    ::PostMessage(focus != nullptr ? focus : dialog, WM_KEYDOWN, key, 0);
    ::PostMessage(focus != nullptr ? focus : dialog, WM_KEYUP, key, 0);
}

ReqRect RectIn(HWND dialog, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Shown by its style (the dialog itself is shown only after its initialisation).
bool Visible(HWND dialog, int id) { return (::GetWindowLongPtr(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

class SkinnedRequester : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("VIDCRAFT_DATA_DIR", ShippedData().c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&ui());
        ui().SetShowsWindows([] { return true; });
        ui().SetUiThread(std::this_thread::get_id());
        ui().SetMainWindow([this] { return main_; });
        SetRequesterUi(&ui());
        HeadlessRequesters().Reset();
    }
    void TearDown() override {
        ui().onShown = nullptr;
        SetRequesterUi(nullptr);
        SetMessageBoxUi(nullptr);
        HeadlessRequesters().Reset();
        if (main_ != nullptr) ::DestroyWindow(main_);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    static ProgramRequesterUi& ui() { return ProgramRequesters(); }

    HWND main_ = nullptr;
};

TEST_F(SkinnedRequester, YesNoQuestionShowsItsButtonsAndRefusesEnterEscapeAndClosing) {
    bool shown = false;
    ui().onShown = [&](CReqQZGUI& window) {
        shown = true;
        const HWND d = window.m_hWnd;
        EXPECT_TRUE(window.SkinApplied());
        EXPECT_EQ(window.Logic().Spacing().border, 12);  // the shipped skin's offsets
        EXPECT_EQ(window.Logic().Spacing().subline, 8);
        CString text;
        window.GetDlgItem(kButton1)->GetWindowText(text);
        EXPECT_STREQ(text, "Yes");
        window.GetDlgItem(kButton2)->GetWindowText(text);
        EXPECT_STREQ(text, "No");
        EXPECT_TRUE(Visible(d, kButton1));
        EXPECT_TRUE(Visible(d, kButton2));
        EXPECT_FALSE(Visible(d, kButton3));
        EXPECT_FALSE(Visible(d, kCheck));
        EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(d, kButton2), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
        EXPECT_EQ(::GetWindowLongPtr(::GetDlgItem(d, kButton1), GWL_STYLE) & 0xF, BS_PUSHBUTTON);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, kClose)));
        EXPECT_EQ(window.Logic().IconResource(), 32514u);  // the question icon
        // Laid out with the skin's offsets: the text after the icon, the
        // buttons from the right edge, the frame the whole client area.
        const int iconWidth = ::GetSystemMetrics(SM_CXICON);
        EXPECT_EQ(RectIn(d, kText).left, 12 + iconWidth + 10);
        RECT client{};
        ::GetClientRect(d, &client);
        EXPECT_EQ(RectIn(d, kButton2).right, client.right - 8);
        EXPECT_EQ(RectIn(d, kButton1).right, RectIn(d, kButton2).left - 4);
        EXPECT_EQ(RectIn(d, 4285).Width(), client.right);
        // Enter (No is the default), Escape and closing would all answer No.
        Key(d, VK_RETURN);
        Key(d, VK_ESCAPE);
        ::PostMessage(d, WM_CLOSE, 0, 0);
        Click(d, kButton1);
    };
    EXPECT_EQ(ShowMessageBox("Delete the object?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0), IDYES);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
}

TEST_F(SkinnedRequester, OkCancelEndsWithCancelForTheCloseButtonEscapeAndClosing) {
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        int answer;
    };
    const Case cases[] = {
        {"close button", [](HWND d) { Click(d, kClose); }, IDCANCEL},
        {"Escape", [](HWND d) { Key(d, VK_ESCAPE); }, IDCANCEL},
        {"WM_CLOSE", [](HWND d) { ::PostMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL},
        {"Enter", [](HWND d) { Key(d, VK_RETURN); }, IDOK},
        {"OK", [](HWND d) { Click(d, kButton1); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().onShown = [&](CReqQZGUI& window) {
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window.m_hWnd, kClose)));
            c.act(window.m_hWnd);
            Click(window.m_hWnd, kButton2);  // ends it should the action be lost
        };
        EXPECT_EQ(ShowMessageBox("Save the changes?", MB_OKCANCEL, 0), c.answer);
    }
}

TEST_F(SkinnedRequester, WithoutItsSkinFileTheTemplateLookAndDefaultOffsetsStay) {
    ::setenv("VIDCRAFT_DATA_DIR", "/nonexistent-vidcraft-data", 1);
    int shown = 0;
    ui().onShown = [&shown](CReqQZGUI& window) {
        ++shown;
        EXPECT_FALSE(window.SkinApplied());
        const ReqSpacing defaults;
        EXPECT_EQ(window.Logic().Spacing().border, defaults.border);
        EXPECT_EQ(window.Logic().Spacing().inset, defaults.inset);
        RECT client{};
        ::GetClientRect(window.m_hWnd, &client);
        EXPECT_EQ(RectIn(window.m_hWnd, kButton1).right, client.right - defaults.subline);
        Click(window.m_hWnd, kButton1);
    };
    EXPECT_EQ(ShowMessage("Rendering finished."), IDOK);
    EXPECT_EQ(shown, 1);  // no message about the skin: it would need a requester itself
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
}

TEST_F(SkinnedRequester, LongTextsAndMoreButtonsWidenTheRequester) {
    std::vector<int> widths;
    ui().onShown = [&](CReqQZGUI& window) {
        RECT client{};
        ::GetClientRect(window.m_hWnd, &client);
        widths.push_back(client.right);
        Click(window.m_hWnd, kButton1);
    };
    ShowMessage("Done.");
    ShowMessage("The export could not be written because the disc is full: please choose another folder.");
    ShowMessageBox("Done.", MB_YESNOCANCEL, 0);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[0]);
}

TEST_F(SkinnedRequester, RunRequesterCopyWithoutRequesterAnswersTwo) { EXPECT_EQ(RunRequesterCopy(nullptr), 2); }

// The main window of the program as far as the requester needs it: it shows
// a requester of another thread (message 0x41A) on its own thread.
LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRequesterForOtherThread) return RunRequesterCopy(reinterpret_cast<CReq*>(lParam));
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Dispatches this thread's messages until the answer is there (5 s at most).
template <class T>
bool PumpUntil(std::future<T>& answer) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > until) return false;
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return true;
}

TEST_F(SkinnedRequester, AWorkerThreadsRequesterIsShownByTheMainWindow) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("RequesterTestMain", 0, &MainProc) ||
                plat::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    main_ = ::CreateWindowEx(0, "RequesterTestMain", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(main_, nullptr);
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id shownOn;
    ui().onShown = [&](CReqQZGUI& window) {
        shownOn = std::this_thread::get_id();
        Click(window.m_hWnd, kButton2);
    };
    std::future<int> answer =
        std::async(std::launch::async, [] { return ShowMessageBox("Overwrite the file?", MB_YESNO, 0); });
    ASSERT_TRUE(PumpUntil(answer));
    EXPECT_EQ(answer.get(), IDNO);
    EXPECT_EQ(shownOn, uiThread);
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
}

TEST_F(SkinnedRequester, AWorkerWithoutDisplayOrMainWindowGetsTheHeadlessAnswerAtOnce) {
    bool windowShown = false;
    ui().onShown = [&](CReqQZGUI&) { windowShown = true; };
    for (bool display : {false, true}) {  // with a display but no main window yet
        SCOPED_TRACE(display);
        ui().SetShowsWindows([display] { return display; });
        HeadlessRequesters().Script(RequesterAction::Press(2));
        std::future<int> question = std::async(std::launch::async, [] {
            return AskReqRemembered("Overwrite the file?", "Overwrite", "Keep", 0, kRememberedByIdsDialog, false);
        });
        ASSERT_EQ(question.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(question.get(), 2);  // the scripted answer
        // A message box gives its default button, as without a user interface.
        std::future<int> box = std::async(std::launch::async, [] {
            return ShowMessageBox("Overwrite the file?", MB_YESNO | MB_DEFBUTTON2, 0);
        });
        ASSERT_EQ(box.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(box.get(), IDNO);
    }
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 2u);
}

// Remembered answers in the program's own settings file.
class RememberedInProfile : public config_test::ConfigEnvironment {
protected:
    RememberedInProfile() {
        SetAppServices(&services);
        ::setenv("VIDCRAFT_DATA_DIR", ShippedData().c_str(), 1);
        InitGuiLibraryObject();
        ProgramRequesters().SetShowsWindows([] { return true; });
        ProgramRequesters().SetUiThread(std::this_thread::get_id());
        SetRequesterUi(&ProgramRequesters());
    }
    ~RememberedInProfile() override {
        ProgramRequesters().onShown = nullptr;
        SetRequesterUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        SetAppServices(nullptr);
    }
    config_test::OwnConfigManager factory;
    CProgramIniAppServices services;
};

TEST_F(RememberedInProfile, ATickedAnswerIsStoredAndGivenBackWithAndWithoutFlagBit3) {
    int shown = 0;
    bool tick = true;
    ProgramRequesters().onShown = [&](CReqQZGUI& window) {
        ++shown;
        EXPECT_TRUE(Visible(window.m_hWnd, kCheck));
        CString text;
        window.GetDlgItem(kCheck)->GetWindowText(text);
        EXPECT_STREQ(text, "Don't show this message again");
        if (tick) ::CheckDlgButton(window.m_hWnd, kCheck, BST_CHECKED);
        Click(window.m_hWnd, kButton2);
    };
    const char* question = "Replace the clip in every project?";
    EXPECT_EQ(AskReqRemembered(question, "Yes", "No", kAskOfferRemember, kRememberedByIdsDialog, false), 2);
    EXPECT_EQ(shown, 1);
    // The next asks return at once: 0 for a stored second answer, 2 as stored with bit 3.
    EXPECT_EQ(AskReqRemembered(question, "Yes", "No", kAskOfferRemember, kRememberedByIdsDialog, false), 0);
    EXPECT_EQ(AskReqRemembered(question, "Yes", "No", kAskOfferRemember | kAskStoredValue, kRememberedByIdsDialog,
                               false),
              2);
    EXPECT_EQ(shown, 1);

    // Unticked: asked every time, nothing stored.
    tick = false;
    const char* other = "Close the preview?";
    EXPECT_EQ(AskReqRemembered(other, "Yes", "No", kAskOfferRemember, kRememberedByIdsDialog, false), 2);
    EXPECT_EQ(AskReqRemembered(other, "Yes", "No", kAskOfferRemember, kRememberedByIdsDialog, false), 2);
    EXPECT_EQ(shown, 3);

    // In the file once the settings are written back.
    const std::string path = factory.manager.GetUserIniPath();
    factory.manager.Reset();
    const std::string key = MakeRememberedQuestionKey(kRememberedByIdsDialog, kRememberedQuestionPrefix, question);
    EXPECT_EQ(key.substr(0, 7), "0x00bc*");
    EXPECT_EQ(plat::ProfileGetString(path, "Hidden Dialogs", key.c_str(), ""), "2");
    const std::string otherKey = MakeRememberedQuestionKey(kRememberedByIdsDialog, kRememberedQuestionPrefix, other);
    EXPECT_EQ(plat::ProfileGetString(path, "Hidden Dialogs", otherKey.c_str(), "<none>"), "<none>");
    // A new start reads it back.
    EXPECT_EQ(AskReqRemembered(question, "Yes", "No", kAskOfferRemember | kAskStoredValue, kRememberedByIdsDialog,
                               false),
              2);
    EXPECT_EQ(shown, 3);
}

}  // namespace skinned_requester_test
