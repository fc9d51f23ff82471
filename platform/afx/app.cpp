#include "platform/afx/app.h"

#include <utility>

#include <mutex>

#include "platform/afx/doctemplate.h"
#include "platform/afx/menu.h"
#include "platform/config/profile.h"
#include "platform/resources/resources.h"
#include "platform/ui/session_end.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_app = nullptr;
HINSTANCE g_resources = nullptr;
thread_local CWinThread* t_thread = nullptr;

std::mutex g_boxLock;
AfxMessageBoxHandler& BoxHandler() {
    static AfxMessageBoxHandler* h = new AfxMessageBoxHandler;
    return *h;
}

// The window the end of the session is told to: the application's main
// window as it is when the signal is handled.
HWND ApplicationMainWindow() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->GetMainWnd() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
    if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : templates_) delete t;
    if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) templates_.push_back(docTemplate);
}

CDocument* CWinApp::OnFileNew() { return templates_.empty() ? nullptr : templates_.front()->OpenDocumentFile(nullptr); }

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    if (!m_pszProfileName) return static_cast<UINT>(defaultValue);
    return GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) const {
    if (!m_pszProfileName) return CString(defaultValue);
    return CString(plat::ProfileGetString(m_pszProfileName, section ? section : "", entry ? entry : "",
                                          defaultValue ? defaultValue : ""));
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, entry, text);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    if (!m_pszProfileName) return FALSE;
    return WritePrivateProfileString(section, entry, value, m_pszProfileName);
}

CWinApp* AfxGetApp() { return g_app; }
CWinThread* AfxGetThread() { return t_thread ? t_thread : g_app; }

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetResourceHandle() { return g_resources; }
void AfxSetResourceHandle(HINSTANCE module) { g_resources = module; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg); }

BOOL CWinThread::PumpMessage() {
    const BOOL got = ::GetMessage(&m_msgCur, nullptr, 0, 0);
    if (got == 0) return FALSE;
    if (got < 0) return TRUE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    if (msg->message == WM_PAINT || msg->message == WM_TIMER) return FALSE;
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        const bool same = msg->message == lastMouseMessage_ && msg->pt.x == lastMouse_.x && msg->pt.y == lastMouse_.y;
        lastMouse_ = msg->pt;
        lastMouseMessage_ = msg->message;
        return !same;
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) {
        CWnd* main = GetMainWnd();
        if (main && ::IsWindow(main->m_hWnd) && ::IsWindowVisible(main->m_hWnd)) {
            ::SendMessage(main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
    } else {
        CWnd::DeleteTempMap();
        AfxDeleteTempGdiMaps();
        AfxDeleteTempMenus();
    }
    return count < 1;
}

int CWinThread::Run() {
    CWinThread* const outer = std::exchange(t_thread, this);
    // The application's loop hears the end of the session (SIGTERM, SIGHUP)
    // in its main window; a loop nested in it leaves the watch to it.
    const bool watching =
        this == g_app && !plat::ui::WatchingSessionEnd() && plat::ui::WatchSessionEnd(ApplicationMainWindow);
    bool idle = true;
    LONG idleCount = 0;
    int exitCode = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount == INT32_MAX ? idleCount : idleCount++)) idle = false;  // stays at the top
        bool quit = false;
        do {
            if (!PumpMessage()) {
                quit = true;
                break;
            }
            if (IsIdleMessage(&m_msgCur)) idle = true, idleCount = 0;
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
        if (quit) {
            // Watched through the exit: a signal during it is taken as the end under way.
            exitCode = ExitInstance();
            if (watching) plat::ui::StopWatchingSessionEnd();
            break;
        }
    }
    t_thread = outer;
    return exitCode;
}

void AfxSetMessageBoxHandler(AfxMessageBoxHandler handler) {
    std::lock_guard lk(g_boxLock);
    BoxHandler() = std::move(handler);
}

namespace {
std::mutex g_helpLock;
AfxHelpHandler& HelpHandler() {
    static AfxHelpHandler handler;
    return handler;
}
}  // namespace

void AfxSetHelpHandler(AfxHelpHandler handler) {
    std::lock_guard lk(g_helpLock);
    HelpHandler() = std::move(handler);
}

BOOL AfxCallHelp(DWORD_PTR data, UINT command) {
    AfxHelpHandler handler;
    {
        std::lock_guard lk(g_helpLock);
        handler = HelpHandler();
    }
    if (!handler) return FALSE;
    handler(data, command);
    return TRUE;
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) { AfxCallHelp(data, command); }

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
    AfxMessageBoxHandler handler;
    {
        std::lock_guard lk(g_boxLock);
        handler = BoxHandler();
    }
    if (!handler) return 0;  // no message boxes in this program: nothing was shown
    return handler(text ? text : "", type, helpId);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    if (!text.LoadString(stringId)) return 0;
    return AfxMessageBox(text, type, helpId ? helpId : stringId);
}
