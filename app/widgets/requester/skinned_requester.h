#pragma once
// The requester window: every message and question of the program in the
// program's skin. A caption with its own close button, the icon, the message,
// the "Don't show this message again" box and up to four buttons, sized from
// the texts and the six offsets of "CReqQZGUI.ini" (section
// "QZGUIRequester"). The requester's logic (CReq) decides what is shown and
// what every button answers; this window shows it and hands the user's
// actions to it. A requester asked for on another thread is shown by the main
// window (message 0x41A, RunRequesterCopy).

#include <functional>
#include <thread>

#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/message_box_ui.h"
#include "gui/program/tuvo_beauty_dialog.h"

// The main window's message for a requester of another thread (lParam the
// CReq); its answer is RunRequesterCopy's.
inline constexpr UINT kRequesterForOtherThread = 0x41A;

class CReqQZGUI : public CQZTuvo_BeautyDialog {
public:
    static constexpr UINT kTemplate = 168;
    static constexpr const char* kLayoutFile = "CReqQZGUI.ini";

    explicit CReqQZGUI(CReq& logic, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape go to the requester's logic whichever control has the
    // focus: Enter answers with the default button, and neither ends a
    // requester that refuses closing.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Whether the layout file was applied (the template look and the default
    // offsets stay without it).
    bool SkinApplied() const { return skinApplied_; }
    CReq& Logic() { return logic_; }

    // Called once the window is laid out (for scripted input).
    std::function<void(CReqQZGUI&)> onShown;

    // The offsets are read while the layout file is.
    void OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record, CQZIniFileReader* reader) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowControls();
    void SetTexts();
    void Layout();
    void CenterOverMainWindow();
    void Answer(const ReqAnswer& answer);
    void ReadCheckBox();

    CReq& logic_;
    bool skinApplied_ = false;
    bool lockTimer_ = false;
    HICON icon_ = nullptr;
};

// Shows a copy of the requester on this (the user-interface) thread and hands
// its answer and check box back; 2 without a requester.
LRESULT RunRequesterCopy(CReq* requester);

// The program's requesters and message boxes behind the core seams. On the
// user-interface thread the requester window runs; on another thread it is
// sent to the main window and the caller waits for the answer; without a
// display, or on another thread without a main window, the headless
// requesters answer at once (scripted or default), so nothing ever blocks on
// a window nobody sees; message boxes then give their default button, as
// without a user interface.
class ProgramRequesterUi final : public IRequesterUi, public IMessageBoxUi {
public:
    ProgramRequesterUi();

    int RunRequesterDialog(CReq& requester) override;
    void OpenHelpTopic(int32_t topic) override;
    // Flags other than 0 and -1 add the check box; no help id.
    int ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned flags) override;
    // The framework's box: the requester with the caption.
    int ShowPlainMessageBox(const std::string& text, const std::string& caption, unsigned type) override;

    // The thread whose requesters are shown here (the one that made this object by default).
    void SetUiThread(std::thread::id id) { uiThread_ = id; }
    // Whether windows can be shown (by default: the display is connected).
    void SetShowsWindows(std::function<bool()> shows) { showsWindows_ = std::move(shows); }
    // The main window (by default the application's).
    void SetMainWindow(std::function<HWND()> mainWindow) { mainWindow_ = std::move(mainWindow); }
    // Given to every requester window once it is up (for scripted input).
    std::function<void(CReqQZGUI&)> onShown;

private:
    // Whether a box can be shown to a user from this thread.
    bool BoxesShowHere() const;

    std::thread::id uiThread_;
    std::function<bool()> showsWindows_;
    std::function<HWND()> mainWindow_;
};

// The program's one requester user interface.
ProgramRequesterUi& ProgramRequesters();
