// The thread and application objects: a thread's message loop with idle
// processing (PumpMessage, OnIdle) and its main window; the application's
// resource handle; AfxMessageBox and the help, which go through seams the
// program installs (without them nothing is shown: 0 / FALSE).
#pragma once

#include <functional>

#include <vector>

#include "platform/afx/wnd.h"

class CDocTemplate;
class CDocument;

// Help commands and the base of the context ids made from resource ids.
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr DWORD_PTR HID_BASE_RESOURCE = 0x00020000;
inline constexpr DWORD_PTR HID_BASE_COMMAND = 0x00010000;

// The framework's own commands.
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;  // the recent files: 16 commands
inline constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
inline constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;

// The message-box flags the framework's own questions use.
inline constexpr UINT AFX_MB_YESNOCANCEL = 0x3;
inline constexpr UINT AFX_MB_ICONEXCLAMATION = 0x30;

class CRecentFileList;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur{};

    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    virtual BOOL InitInstance() { return FALSE; }
    virtual int ExitInstance();
    // The loop: idle processing while nothing waits, then the messages;
    // ends with ExitInstance's answer once WM_QUIT comes.
    virtual int Run();
    // One message: PreTranslateMessage, else translated and dispatched.
    // FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Offers the message to the windows' objects from its window up.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Idle work, called with a growing count while the queue stays empty:
    // count 0 updates the main window's command states, count 1 throws away
    // the temporary objects. TRUE asks for another call.
    virtual BOOL OnIdle(LONG count);
    // FALSE for messages that do not end an idle period (painting, timers,
    // pointer moves that did not move).
    virtual BOOL IsIdleMessage(MSG* msg);
    // Whether the thread's loop (Run) is running: the main window going
    // ends it then (WM_QUIT is posted at the window's WM_NCDESTROY).
    bool InRun() const { return runDepth_ > 0; }

private:
    int runDepth_ = 0;
    POINT lastMouse_{-1, -1};
    UINT lastMouseMessage_ = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()
public:
    // There is one application object; it becomes AfxGetApp().
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    const char* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The INI file of the profile functions; without one they read the
    // defaults and write nothing (FALSE).
    const char* m_pszProfileName = nullptr;

    // Templates the application owns; OnFileNew opens a new document of the first.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<CDocTemplate*>& DocTemplates() const { return templates_; }
    CDocument* OnFileNew();
    // File Open: asks for a file with the first template's filter, then
    // opens it (OpenDocumentFile). Nothing when no file is chosen.
    void OnFileOpen();
    // A document of that path already open comes to the front; otherwise the
    // first template opens the file. A file opened enters the recent list.
    virtual CDocument* OpenDocumentFile(const char* path);
    // The file dialog of File Open: false when nothing was chosen.
    virtual bool PromptOpenFileName(CString& path, const CString& filter);
    // The filter of the first template ("Clips (*.vcc)|*.vcc|All files (*.*)|*.*||").
    CString DocumentFilter() const;
    // App Exit: the main window is asked to close (WM_CLOSE, posted).
    void OnAppExit();
    // Each modified document asks (SaveModified); FALSE once one refuses.
    virtual BOOL SaveAllModified();
    // Closes every document of every template.
    virtual void CloseAllDocuments(BOOL endSession);

    // The recent-file list (owned; null: none). Its commands open an entry
    // (an entry that cannot be opened leaves the list); its first command's
    // menu item shows the entries.
    CRecentFileList* m_pRecentFileList = nullptr;
    virtual void AddToRecentFileList(const char* path);
    virtual BOOL OnOpenRecentFile(UINT id);
    void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

    // The context-help mode: the next command asks for its help instead.
    BOOL m_bHelpMode = FALSE;

    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = "") const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);

    // Opens the help for `data` (a topic or context id, by `command`) through
    // the program's help handler; nothing happens without one.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

private:
    std::vector<CDocTemplate*> templates_;
};

CWinApp* AfxGetApp();
// The object of the calling thread's loop; the application's on its thread.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// The resource set templates, strings and cursors are loaded from (null: all sets).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// Shows `text` with the buttons and icon of `type` (the message-box flags);
// answers the button chosen, 0 when no message box could be shown.
int AfxMessageBox(const char* text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = 0, UINT helpId = 0);
using AfxMessageBoxHandler = std::function<int(const char* text, UINT type, UINT helpId)>;
// The program's message boxes; an empty handler takes it out again.
void AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);

using AfxHelpHandler = std::function<void(DWORD_PTR data, UINT command)>;
// The program's help; an empty handler takes it out again.
void AfxSetHelpHandler(AfxHelpHandler handler);
// Gives the request to the help handler; FALSE when there is none.
BOOL AfxCallHelp(DWORD_PTR data, UINT command);
