// The main frame's private messages, the end of the session for a restart,
// its window class, its command filter and its key pre-translation, on the
// real frame made from the generated skin on the headless screen.
#include "app/frame/main_frame_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_close.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_frame.h"
#include "core/log/tests/logger_test_support.h"
#include "core/system/system_info.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/app.h"
#include "platform/desktop/input.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"

namespace main_frame_test {
namespace {

std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(value));
    return text;
}

// Every part the table reaches, as one line per call.
class RecordingMessageServices : public IMainFrameMessageServices {
public:
    void Say(const std::string& what, WPARAM w, LPARAM l) { calls.push_back(what + " " + Hex(w) + " " + Hex(l)); }
    void RunBlankDiscAction(WPARAM w, LPARAM l) override { Say("blank-disc", w, l); }
    void RedrawObjectsOfMedia(WPARAM w, LPARAM l) override { Say("redraw-media", w, l); }
    void HandMediaTo3DHost(WPARAM w, LPARAM l) override { Say("3d-host", w, l); }
    void OnObjectEdit(uint32_t v, LPARAM l, bool top) override { Say(top ? "edit-top" : "edit", v, l); }
    void OnScannedPicture(WPARAM w, LPARAM l) override { Say("scanned", w, l); }
    void OnDiscBackup(int mode, WPARAM w, LPARAM l) override { Say("backup" + std::to_string(mode), w, l); }
    void LoadDiscProject(const char* path) override { Say(std::string("disc-project ") + path, 0, 0); }
    int OnDiscRestore(WPARAM w, LPARAM l) override {
        Say("restore", w, l);
        return restoreAnswer;
    }
    bool SaveMovieFile(ProjektInfo* movie) override {
        Say("save-movie", 0, reinterpret_cast<LPARAM>(movie));
        return writes;
    }
    void OnRequesterCallback(WPARAM w, LPARAM l) override { Say("requester", w, l); }
    void OnExport(WPARAM w, LPARAM l) override { Say("export", w, l); }
    void ShowTransitionError(int code) override { Say("transition-error", 0, static_cast<LPARAM>(code)); }
    LRESULT OnWidgetMessage(WPARAM w, LPARAM l) override {
        Say("widget", w, l);
        return 7;
    }
    void OnMixer(WPARAM w) override { Say("mixer", w, 0); }
    void OnHelpWizardLink(WPARAM w, LPARAM l) override { Say("help-link", w, l); }
    void OnHelpWizardToolTip(WPARAM w, LPARAM l) override { Say("help-tip", w, l); }
    void RunLinkAction(WPARAM w, LPARAM l) override { Say("link", w, l); }
    void OnMixerChannel(ProjektInfo* active, LPARAM l) override {
        Say("mixer-channel", reinterpret_cast<WPARAM>(active), l);
    }
    void ShowPlayLoad() override { Say("play-load", 0, 0); }
    void BroadcastOutputEnded(ProjektInfo* pi) override { Say("output-ended", reinterpret_cast<WPARAM>(pi), 0); }
    void OnNewsFeedEvent(WPARAM w, LPARAM l) override { Say("news", w, l); }
    void ReloadNewsFeed() override { Say("news-reload", 0, 0); }
    void StartUpdater(WPARAM w, LPARAM l) override { Say("updater", w, l); }
    void OnWaveOutDone(WPARAM w, LPARAM l) override { Say("wave-out", w, l); }
    void OnWaveInData(WPARAM w, LPARAM l) override { Say("wave-in", w, l); }
    void OnMidiSync(UINT m, WPARAM w, LPARAM l) override { Say("midi-" + Hex(m), w, l); }
    LRESULT OnProgramLink(ProgramLinkMessage which, WPARAM w, LPARAM l) override {
        Say(which == ProgramLinkMessage::Open ? "cm-open" : which == ProgramLinkMessage::Close ? "cm-close" : "cm-sync",
            w, l);
        return 5;
    }
    bool SaveProjectsForRestart(std::string* file) override {
        calls.push_back("restart-save");
        *file = savedFile;
        return saves;
    }
    void ReleaseImportReaderPool() override { calls.push_back("release-pool"); }
    void SaveUsageStatistics() override { calls.push_back("save-statistics"); }
    void UpdateRegisteredControls() override { calls.push_back("registered-controls"); }

    std::vector<std::string> calls;
    int restoreAnswer = 1;
    bool writes = true;
    bool saves = false;
    std::string savedFile;
};

class MainFrameMessages : public MainFrameWindowFixture<CMainFrame> {
protected:
    void SetUp() override {
        MainFrameWindowFixture::SetUp();
        SetMainFrameMessageServices(&services);
    }
    void TearDown() override {
        frame.reset();
        SetMainFrameMessageServices(nullptr);
        MainFrameWindowFixture::TearDown();
    }
    RecordingMessageServices services;
};

TEST_F(MainFrameMessages, EveryRowReachesItsPartWithItsArgumentsAndAnswer) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    static const char path[] = "/discs/Holiday.dpj";
    const UINT cmOpen = ProgramLinkMessageId(ProgramLinkMessage::Open);
    const UINT cmClose = ProgramLinkMessageId(ProgramLinkMessage::Close);
    const UINT cmSync = ProgramLinkMessageId(ProgramLinkMessage::Sync);
    ASSERT_TRUE(cmOpen >= 0xC000 && cmOpen != cmClose && cmClose != cmSync && cmOpen != cmSync)
        << cmOpen << " " << cmClose << " " << cmSync;
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        const char* call;  // "" : nothing reaches any part
    } rows[] = {
        {kFrameMsgBlankDiscAction, 1, 2, 0, "blank-disc 1 2"},
        {kFrameMsgMediaItemChanged, 3, 4, 0, "redraw-media 3 4"},
        {kFrameMsgMediaTo3DHost, 5, 6, 0, "3d-host 5 6"},
        {kFrameMsgObjectEdit, 0x80000012, 9, 0, "edit-top 12 9"},  // the top bit is a flag, not part of the value
        {kFrameMsgObjectEdit, 0x12, 9, 0, "edit 12 9"},
        {kFrameMsgScannedPicture, 1, 2, 0, "scanned 1 2"},
        {kFrameMsgDiscBackup, 3, 4, 0, "backup1 3 4"},
        {kFrameMsgLoadDiscProject, reinterpret_cast<WPARAM>(path), 0, 0, "disc-project /discs/Holiday.dpj 0 0"},
        {kFrameMsgLoadDiscProject, 0, 0, 0, ""},  // no file named
        {kFrameMsgDiscRestore, 5, 6, 0, "restore 5 6"},
        {kFrameMsgSaveTrackListMovie, 0, 0, 0, ""},  // no movie (the save has its own test)
        {kFrameMsgRequesterCallback, 1, 2, 0, "requester 1 2"},
        {kFrameMsgExport, 3, 4, 0, "export 3 4"},
        {kFrameMsgTransitionError, 1, -9, 0, "transition-error 0 fffffffffffffff7"},
        {kFrameMsgTransitionError, 2, -9, 0, ""},  // not the error notice
        {kFrameMsgTransitionError, 0, -9, 0, ""},
        {kFrameMsgWidget, 1, 2, 7, "widget 1 2"},
        {kFrameMsgMixer, 4, 5, 1, "mixer 4 0"},
        {kFrameMsgHelpWizardLink, 1, 2, 0, "help-link 1 2"},
        {kFrameMsgHelpWizardToolTip, 1, 0, 0, "help-tip 1 0"},
        {kFrameMsgLinkAction, 3, 4, 0, "link 3 4"},
        {kFrameMsgMixerChannel, 0, 8, 1, "mixer-channel 0 8"},  // no active project
        {kFrameMsgPlayLoadShown, 0, 0, 1, "play-load 0 0"},
        {kFrameMsgPlayStateEnded, 0x40, 0, 0, "output-ended 40 0"},
        {kFrameMsgPlayStateEnded, 0, 0x50, 0, "output-ended 50 0"},  // as the play units post it
        {kFrameMsgNewsFeedEvent, 1, 2, 0, "news 1 2"},
        {kFrameMsgNewsFeedReload, 1, 2, 0, "news-reload 0 0"},
        {kFrameMsgStartUpdater, 1, 2, 0, "updater 1 2"},
        {kFrameMsgWaveOutDone, 3, 4, 0, "wave-out 3 4"},
        {kFrameMsgWaveInData, 5, 6, 0, "wave-in 5 6"},
        {kFrameMsgMidiInData, 1, 2, 0, "midi-3c3 1 2"},
        {kFrameMsgMidiSyncA, 1, 2, 0, "midi-5158 1 2"},
        {kFrameMsgMidiSyncB, 1, 2, 0, "midi-515a 1 2"},
        {kFrameMsgMidiSyncC, 1, 2, 0, "midi-515c 1 2"},
        {kFrameMsgWaveOutOpen, 0, 0, 1, ""},
        {kFrameMsgWaveOutClose, 0, 0, 1, ""},
        {kFrameMsgMidiSyncAck, 0, 0, 1, ""},
        {kFrameMsgDeviceAck, 0, 0, 1, ""},
        {cmOpen, 1, 2, 5, "cm-open 1 2"},
        {cmClose, 3, 4, 5, "cm-close 3 4"},
        {cmSync, 5, 6, 5, "cm-sync 5 6"},
    };
    for (const auto& row : rows) {
        services.calls.clear();
        EXPECT_EQ(::SendMessage(frame->m_hWnd, row.message, row.wParam, row.lParam), row.answer) << Hex(row.message);
        const std::vector<std::string> expected =
            *row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{};
        EXPECT_EQ(services.calls, expected) << Hex(row.message);
    }
    // Every row the table binds is in the cases above.
    for (UINT message : MainFrameTableMessages())
        EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows), [&](const auto& r) { return r.message == message; }))
            << Hex(message);

    // The restore's 0 asks the frame to go back: it answers 1.
    services.restoreAnswer = 0;
    EXPECT_EQ(::SendMessage(frame->m_hWnd, kFrameMsgDiscRestore, 0, 0), 1);
    // A registered message of some other name is no row of the table.
    services.calls.clear();
    ::SendMessage(frame->m_hWnd, ::RegisterWindowMessage("SomeoneElsesMessage"), 0, 0);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(MainFrameMessages, WithoutTheirPartsTheRowsAnswerAsAProgramWithoutThem) {
    GenerateSkin();
    SetMainFrameMessageServices(nullptr);
    ASSERT_TRUE(Open());
    const HWND hwnd = frame->m_hWnd;
    // The mixer's and the link's rows answer as the table says, whatever is missing.
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgMixer, 1, 0), 1);
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgMixerChannel, 0, 0), 1);
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgDiscRestore, 0, 0), 0);  // no restore ran: nothing to go back from
    EXPECT_EQ(::SendMessage(hwnd, ProgramLinkMessageId(ProgramLinkMessage::Sync), 0, 0), 0);
    // A widget message without its requester shows nothing.
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgWidget, 0, 0), 0);
    EXPECT_TRUE(boxes.shown.empty());
    // The transition error is the program's own message.
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgTransitionError, 1, -9), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(::SendMessage(hwnd, kFrameMsgTransitionError, 3, -9), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // A missing part is named once in the log, however often its row comes.
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(::SendMessage(hwnd, kFrameMsgStartUpdater, 0, 0), 0);
    const std::string text = trace.Text();
    const std::string line = "the updater program is not part of this build";
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

// The track list's save: a movie is marked saved only when it was written,
// and a number that is not a loaded movie is never used.
TEST(MainFrameTrackListSave, MarksSavedOnlyWhatWasWritten) {
    ASSERT_TRUE(CreateSampleBase());
    ProjektInfo* movie = CreateProjektLike("Holiday", nullptr);
    ProjektInfo* other = CreateProjektLike("Gone", nullptr);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(other, nullptr);
    DeleteProjekt(other);  // its number now names no loaded movie
    RecordingMessageServices services;
    LRESULT answer = -1;

    SetChangeCount(movie, 3);
    services.writes = false;
    ASSERT_TRUE(DispatchMainFrameTableMessage(services, kFrameMsgSaveTrackListMovie, 0, reinterpret_cast<LPARAM>(movie),
                                              &answer));
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(GetChangeCount(movie), 3);  // the write failed: the changes stay to be asked about

    services.writes = true;
    EXPECT_TRUE(SaveTrackListMovie(services, reinterpret_cast<LPARAM>(movie)));
    EXPECT_EQ(GetChangeCount(movie), 0);

    services.calls.clear();
    char notAProject[sizeof(void*)] = {};
    for (LPARAM bad : {LPARAM{0}, reinterpret_cast<LPARAM>(other), reinterpret_cast<LPARAM>(notAProject)}) {
        EXPECT_FALSE(SaveTrackListMovie(services, bad));
        ASSERT_TRUE(DispatchMainFrameTableMessage(services, kFrameMsgSaveTrackListMovie, 0, bad, &answer));
        EXPECT_EQ(answer, 0);
    }
    EXPECT_TRUE(services.calls.empty());
    DeleteProjekt(movie);
    ReleaseSampleBase();
}

TEST_F(MainFrameMessages, ARestartForAnUpdateSavesTheProjectsAndRegistersTheSavedFile) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    const struct {
        bool saves;
        const char* file;
        const char* command;
    } cases[] = {
        {true, "/home/u/Movies/Holiday.MVP", "\"/home/u/Movies/Holiday.MVP\""},
        {false, "", ""},                            // nothing needed saving
        {true, "", ""},                             // saved, but no name reported
        {false, "/home/u/Movies/Half.MVP", ""},     // the save failed
    };
    for (const auto& c : cases) {
        services.calls.clear();
        services.saves = c.saves;
        services.savedFile = c.file;
        RegisterRestart("stale", 0);
        EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_QUERYENDSESSION, 0, 1), TRUE);
        std::string command;
        DWORD flags = 1;
        ASSERT_TRUE(GetRegisteredRestart(&command, &flags));
        EXPECT_EQ(command, c.command) << c.file;
        EXPECT_EQ(services.calls, std::vector<std::string>{"restart-save"});
    }
    // The restart's question is not the session end's: that one is still to come.
    EXPECT_EQ(frame->SessionEndQueries(), 0);
}

// The close of a session end for a restart; a busy disc module refuses it.
class RefusingCloseServices : public IMainFrameCloseServices {
public:
    bool IsDiscModuleBusy() override {
        ++asked;
        return true;
    }
    int asked = 0;
};

TEST_F(MainFrameMessages, TheSessionEndForARestartRunsTheClose) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    RefusingCloseServices close;
    SetMainFrameCloseServices(&close);
    EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_EQ(close.asked, 0);
    EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_ENDSESSION, TRUE, 1), 1);
    EXPECT_EQ(close.asked, 1);
    EXPECT_NE(frame->m_hWnd, nullptr);  // refused: the window stays
    SetMainFrameCloseServices(nullptr);
}

TEST_F(MainFrameMessages, TheWindowsEndReleasesThePoolStoresTheStatisticsAndWithdrawsTheFrame) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(frame->BecomeMainFrame());
    EXPECT_NE(ShortcutMainFrame(), nullptr);
    services.calls.clear();
    frame->DestroyWindow();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"release-pool", "save-statistics"}));
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_EQ(ShortcutMainFrame(), nullptr);
}

// The frame's own control asks its state along the frame's route.
class UpdatingFrame : public CMainFrame {
    DECLARE_MESSAGE_MAP()
public:
    void OnUpdateControl(CCmdUI* ui) {
        if (log != nullptr) log->push_back("frame-update " + std::to_string(ui->m_nID));
    }
    std::vector<std::string>* log = nullptr;
};
BEGIN_MESSAGE_MAP(UpdatingFrame, CMainFrame)
    ON_UPDATE_COMMAND_UI(4321, OnUpdateControl)
END_MESSAGE_MAP()

TEST_F(MainFrameMessages, TheIdleUpdateRefreshesTheRegisteredControlsFirst) {
    GenerateSkin();
    auto made = std::make_unique<UpdatingFrame>();
    made->log = &services.calls;
    frame = std::move(made);
    ASSERT_TRUE(frame->LoadFrame());
    CWnd control;
    ASSERT_TRUE(control.Create(nullptr, "control", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), frame.get(), 4321));
    services.calls.clear();
    ::SendMessage(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"registered-controls", "frame-update 4321"}));
    control.DestroyWindow();
}

TEST(MainWindowClass, IsTheProgramFilesNameWithoutExtensionOrForbiddenCharacters) {
    const struct {
        const char* original;
        const char* name;
    } cases[] = {
        {"vidcraft", "MainWindow_vidcraft"},
        {"vidcraft.exe", "MainWindow_vidcraft"},
        {"vid:craft?.exe", "MainWindow_vidcraft"},
        {"", "MainWindow_"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeMainWindowClassName(c.original), c.name) << c.original;
    EXPECT_EQ(MainWindowClassName(), "MainWindow_vidcraft");
}

TEST(MainWindowClass, ARefusedRegistrationIsTracedAndTheFrameworksClassStays) {
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    CREATESTRUCT cs{};
    cs.lpszClass = "FrameworksClass";
    EXPECT_FALSE(UseMainWindowClass(cs, ""));  // the window layer refuses an empty name
    EXPECT_STREQ(cs.lpszClass, "FrameworksClass");
    // A class of that name is registered once and then used as it is.
    const std::string name = "MainWindow_classtest";
    for (int i = 0; i < 2; ++i) {
        cs.lpszClass = "FrameworksClass";
        EXPECT_TRUE(UseMainWindowClass(cs, name));
        EXPECT_EQ(cs.lpszClass, name);
    }
    plat::ui::UnregisterWindowClass(name.c_str());

    const std::string text = trace.Text();
    EXPECT_NE(text.find("MAINFRM("), std::string::npos) << text;
    EXPECT_NE(text.find("): ERROR: AfxRegisterClass failed!"), std::string::npos) << text;
}

// The help wizard's request that the menu bar forget its open menu: with
// wParam 1 the open menu's loop ends with nothing chosen; with 0 it stays
// open and the keys that follow still choose from it.
TEST_F(MainFrameMessages, TheHelpWizardClosesAnOpenMenuOnlyWhenAsked) {
    GenerateSkin();
    CWinApp app;
    MenuFrame* shown = OpenShown<MenuFrame>();
    ASSERT_NE(shown, nullptr);
    MenuFrame& main = *shown;
    const struct {
        WPARAM close;
        std::vector<UINT> chosen;
    } cases[] = {{1, {}}, {0, {57644}}};
    for (const auto& c : cases) {
        main.commands.clear();
        // The Edit menu opens; in its loop the request comes, then Down, Down, Enter.
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, WM_COMMAND, 5820, 0));
        ASSERT_TRUE(::PostMessage(frame->m_hWnd, kFrameMsgMenuBarForget, c.close, 0));
        for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
        }
        Pump();
        EXPECT_EQ(main.commands, c.chosen) << c.close;
        EXPECT_EQ(frame->MenuBar().Current(), -1);
    }
    frame.reset();  // before the application
}

// --- the command filter and the keys --------------------------------------------------

constexpr WORD kUndo = 33070;      // Edit menu, edit screen: Ctrl+Z
constexpr WORD kBurnDisc = 34411;  // the burn screen's File menu only
constexpr WORD kZoomIn = 33325;    // in no menu the main window shows: a shortcut of the table alone
constexpr WORD kShowHelp = 57670;

class MainFrameKeys : public MainFrameMessages {
protected:
    void SetUp() override {
        MainFrameMessages::SetUp();
        ClearShortcutLookup();
        plat::desktop::ResetInput();
        GenerateSkin();
        main = OpenShown<MenuFrame>();
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(frame->BecomeMainFrame());
        // The settings' table as the start-up loads it into the frame.
        ShortcutTable& table = ShortcutMainFrame()->GetShortcutTable();
        ASSERT_FALSE(table.empty());
        RebuildShortcutLookup(table.size(), table.data());
        ::SetActiveWindow(frame->m_hWnd);
    }
    void TearDown() override {
        frame.reset();
        ClearShortcutLookup();
        plat::desktop::ResetInput();
        MainFrameMessages::TearDown();
    }
    // The key with the held ones, through the loop's pre-translation as the application runs it.
    void PressControl(WORD key) { Press({VK_CONTROL}, key); }
    void Press(std::initializer_list<int> held, WORD key) {
        for (int k : held) plat::desktop::Key(k, true);
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        for (int k : held) plat::desktop::Key(k, false);
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    MenuFrame* main = nullptr;
};

TEST_F(MainFrameKeys, AShortcutBecomesACommandExceptWhileTypingIntoAnEditField) {
    EXPECT_EQ(ShortcutMainFrame()->GetFrameWindow(), frame->m_hWnd);
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    CWnd panel;
    ASSERT_TRUE(panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame.get(), 300));
    const HWND edit = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, panel.m_hWnd,
                                       reinterpret_cast<HMENU>(301), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);

    ::SetFocus(panel.m_hWnd);
    PressControl('Z');
    EXPECT_EQ(main->commands, std::vector<UINT>{kUndo});

    // The same key typed into the edit field stays there.
    main->commands.clear();
    ::SetFocus(edit);
    ASSERT_EQ(::GetFocus(), edit);
    ::SetWindowText(edit, "abc");
    PressControl('Z');
    EXPECT_TRUE(main->commands.empty());
    ::DestroyWindow(edit);
    panel.DestroyWindow();
}

TEST_F(MainFrameKeys, TheMenuBarSeesTheKeysBeforeTheShortcuts) {
    CWnd panel;
    ASSERT_TRUE(panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame.get(), 300));
    ::SetFocus(panel.m_hWnd);
    // Alt alone highlights the first menu button; Escape ends the highlight
    // (and goes on to its shortcut).
    for (const auto& [key, highlighted] : {std::pair<int, int>{VK_MENU, 0}, {VK_ESCAPE, -1}}) {
        Press({}, static_cast<WORD>(key));
        EXPECT_EQ(frame->MenuBar().GetHighlighted(), highlighted) << key;
    }
    panel.DestroyWindow();
}

TEST_F(MainFrameKeys, AShortcutTheScreenDoesNotOfferIsSwallowedWhileItsMenuItemRuns) {
    const struct {
        WORD command;
        WORD source;  // 1: a shortcut, 0: a menu
        bool runs;
    } cases[] = {
        {kBurnDisc, 1, false},  // another screen's menu
        {kZoomIn, 1, true},     // no menu entry: the table's shortcut runs on every screen
        {kUndo, 1, true},
        {kBurnDisc, 0, true},   // the filter judges shortcuts only
        {kZoomIn, 0, true},
    };
    for (const auto& c : cases) {
        main->commands.clear();
        EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_COMMAND, (WPARAM{c.source} << 16) | c.command, 0), 0);
        EXPECT_EQ(main->commands, c.runs ? std::vector<UINT>{c.command} : std::vector<UINT>{}) << c.command;
    }
    EXPECT_TRUE(boxes.shown.empty());  // a refused shortcut says nothing
}

TEST_F(MainFrameKeys, TheShortcutMapsEndWithTheFrameSoALaterFrameIsNotGatedByThem) {
    ASSERT_FALSE(CommandStateMap().empty());
    ASSERT_FALSE(ShortcutLookup().empty());
    frame.reset();
    EXPECT_EQ(ShortcutMainFrame(), nullptr);
    EXPECT_TRUE(CommandStateMap().empty());
    EXPECT_TRUE(ShortcutLookup().empty());
    // A second frame runs the other screen's shortcut until its own maps are made.
    main = OpenShown<MenuFrame>();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(frame->BecomeMainFrame());
    ::SendMessage(frame->m_hWnd, WM_COMMAND, (WPARAM{1} << 16) | kBurnDisc, 0);
    EXPECT_EQ(main->commands, std::vector<UINT>{kBurnDisc});
}

TEST_F(MainFrameKeys, ShowHelpIsLeftToTheActiveHelpWizard) {
    CWnd wizard;
    ASSERT_TRUE(wizard.CreateEx(0, nullptr, "help", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, frame->m_hWnd, nullptr));
    frame->SetHelpWizardWindow(wizard.m_hWnd);
    ::SetActiveWindow(wizard.m_hWnd);
    ASSERT_EQ(::GetActiveWindow(), wizard.m_hWnd);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, kShowHelp, 0);
    EXPECT_TRUE(main->commands.empty());
    ::SetActiveWindow(frame->m_hWnd);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, kShowHelp, 0);
    EXPECT_EQ(main->commands, std::vector<UINT>{kShowHelp});
    frame->SetHelpWizardWindow(nullptr);
    wizard.DestroyWindow();
}

}  // namespace
}  // namespace main_frame_test

namespace main_frame_test {
namespace {

// The object commands' keys of the built-in table reach the frame's command
// route: Ctrl+D duplicates the selected objects.
TEST_F(MainFrameKeys, TheDuplicateKeyBecomesTheDuplicateCommand) {
    constexpr UINT kDuplicateObjects = 33121;
    CWnd panel;
    ASSERT_TRUE(panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame.get(), 300));
    ::SetFocus(panel.m_hWnd);
    PressControl('D');
    EXPECT_EQ(main->commands, std::vector<UINT>{kDuplicateObjects});
    panel.DestroyWindow();
}

}  // namespace
}  // namespace main_frame_test
