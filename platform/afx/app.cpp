/*
 * Runs a thread's message loop and gives the application its document commands, recent files,
 * profile settings, message boxes and help. Run calls OnIdle while the queue is empty and
 * PumpMessage for each message; menu commands come back through the message map, and those that
 * open files end in the first template. The application object registers itself on construction
 * and Run records its own object per thread, which is how the Afx accessors find them. The
 * message-box and help handlers each have a mutex and are copied out under it before being called.
 */
#include "platform/afx/app.h"

#include <utility>

#include <mutex>

#include "platform/afx/doctemplate.h"
#include "platform/afx/mdi.h"
#include "platform/afx/menu.h"
#include "platform/afx/recent_files.h"
#include "platform/afx/common_dialogs/file_dialog.h"
#include "platform/config/profile.h"
#include "platform/resources/resources.h"
#include "platform/ui/session_end.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_app = nullptr;
HINSTANCE g_resources = nullptr;
// Set only while Run is active on the thread; otherwise AfxGetThread falls back to g_app.
thread_local CWinThread* t_thread = nullptr;

std::mutex g_boxLock;
// The handler is allocated once and not deleted, so it still exists while static objects are
// destroyed at exit. Hold g_boxLock while using the reference.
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
    // The first object constructed stays the application; a later one does not replace it.
    if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
    // The list and the templates are deleted here, so they must come from new and have no other
    // owner.
    delete m_pRecentFileList;
    for (CDocTemplate* t : templates_) delete t;
    if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) templates_.push_back(docTemplate);
}

// A null path asks the template for a new document instead of a file.
CDocument* CWinApp::OnFileNew() { return templates_.empty() ? nullptr : templates_.front()->OpenDocumentFile(nullptr); }

CString CWinApp::DocumentFilter() const {
    CString filter;
    if (!templates_.empty()) {
        CString name, ext;
        templates_.front()->GetDocString(name, CDocTemplate::filterName);
        templates_.front()->GetDocString(ext, CDocTemplate::filterExt);
        // The star is put before the extension, so the template must supply it with its dot:
        // ".vcc" becomes "*.vcc".
        if (!name.IsEmpty() && !ext.IsEmpty()) filter.Format("%s|*%s|", name.GetString(), ext.GetString());
    }
    // The double bar ends the filter list.
    filter += "All files (*.*)|*.*||";
    return filter;
}

bool CWinApp::PromptOpenFileName(CString& path, const CString& filter) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, GetMainWnd());
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return !path.IsEmpty();
}

void CWinApp::OnFileOpen() {
    CString path;
    if (!PromptOpenFileName(path, DocumentFilter())) return;
    OpenDocumentFile(path);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    // The check for templates also protects the front() call below.
    if (!path || !*path || templates_.empty()) return nullptr;
    for (CDocTemplate* t : templates_)
        for (CDocument* d : t->Documents()) {
            if (d->GetPathName() != path) continue;
            const std::vector<HWND> frames = d->FrameWindows();
            if (!frames.empty()) {
                // An MDI child is activated through its own object; a frame without one, or of
                // another kind, is activated by handle.
                auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(frames.front()));
                if (child)
                    child->MDIActivate();
                else
                    ::SetActiveWindow(frames.front());
            }
            // A document without frames is still returned, so the same path is not opened twice.
            return d;
        }
    CDocument* document = templates_.front()->OpenDocumentFile(path);
    if (document) AddToRecentFileList(path);
    return document;
}

void CWinApp::OnAppExit() {
    // Posted, so the command handler returns before the window starts to close.
    if (CWnd* main = GetMainWnd(); main && main->m_hWnd) main->PostMessage(WM_CLOSE);
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : templates_) {
        // Iterates over a copy, because SaveModified may change the template's own list.
        const std::vector<CDocument*> documents = t->Documents();
        for (CDocument* d : documents)
            if (!d->SaveModified()) return FALSE;
    }
    return TRUE;
}

// The guard allows one attempt more than there were documents, so one that stays in the list
// cannot loop for ever: three documents give at most four attempts.
void CWinApp::CloseAllDocuments(BOOL) {
    for (CDocTemplate* t : templates_) {
        // Each close may take documents out of the list: the first one left, each time.
        for (size_t guard = t->Documents().size() + 1; !t->Documents().empty() && guard > 0; --guard)
            t->Documents().front()->OnCloseDocument();
    }
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList) m_pRecentFileList->Add(path);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList || id < ID_FILE_MRU_FILE1 || id > ID_FILE_MRU_LAST) return FALSE;
    // Command ids map straight to entries: 0xE112 gives index 2.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // Held as a separate string, since opening the file can reorder the list. A failed open adds
    // nothing to it, so the index still fits for Remove.
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
    if (!cmdUI) return;
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(cmdUI);
    else
        cmdUI->Enable(FALSE);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    // The result is unsigned: a default of -1 comes back as 0xFFFFFFFF, and callers expecting
    // negatives must cast to int.
    if (!m_pszProfileName) return static_cast<UINT>(defaultValue);
    return GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) const {
    if (!m_pszProfileName) return CString(defaultValue);
    return CString(plat::ProfileGetString(m_pszProfileName, section ? section : "", entry ? entry : "",
                                          defaultValue ? defaultValue : ""));
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    // Numbers are stored as decimal text, so both write functions share one path and one check for
    // the profile name.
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

// Run calls this right after WM_QUIT was retrieved into m_msgCur, so wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg); }

BOOL CWinThread::PumpMessage() {
    const BOOL got = ::GetMessage(&m_msgCur, nullptr, 0, 0);
    if (got == 0) return FALSE;
    // A failed GetMessage retrieved nothing to dispatch; TRUE keeps the loop from taking it for
    // WM_QUIT.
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
        // A repeat of the same message at the same point, say WM_MOUSEMOVE twice at (40, 20), does
        // not restart idle work. Crossing between client and non-client area changes the message
        // and does count.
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
        // Pointers to temporary window, GDI or menu objects must not be kept beyond the handler
        // that got them: they go here.
        CWnd::DeleteTempMap();
        AfxDeleteTempGdiMaps();
        AfxDeleteTempMenus();
    }
    // Count 0 answers TRUE and so brings the call with count 1, which answers FALSE and ends the
    // idle period.
    return count < 1;
}

int CWinThread::Run() {
    // The outer loop's object is restored at the end, so nested loops leave AfxGetThread right for
    // their caller.
    CWinThread* const outer = std::exchange(t_thread, this);
    // A count, not a flag: InRun stays true when a nested Run on this object returns.
    ++runDepth_;
    // The application's loop hears the end of the session (SIGTERM, SIGHUP)
    // in its main window; a loop nested in it leaves the watch to it.
    const bool watching =
        this == g_app && !plat::ui::WatchingSessionEnd() && plat::ui::WatchSessionEnd(ApplicationMainWindow);
    bool idle = true;
    LONG idleCount = 0;
    int exitCode = 0;
    for (;;) {
        // Once OnIdle answers FALSE, this loop is skipped and PumpMessage blocks in GetMessage
        // until something arrives.
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount == INT32_MAX ? idleCount : idleCount++)) idle = false;  // stays at the top
        bool quit = false;
        do {
            if (!PumpMessage()) {
                quit = true;
                break;
            }
            // A key press, for instance, restarts idle work at count 0, which refreshes the
            // command states; a timer or paint message does not.
            if (IsIdleMessage(&m_msgCur)) idle = true, idleCount = 0;
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
        if (quit) {
            // Watched through the exit: a signal during it is taken as the end under way.
            exitCode = ExitInstance();
            if (watching) plat::ui::StopWatchingSessionEnd();
            break;
        }
    }
    --runDepth_;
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
    // Copied under the lock and called outside it, so a handler may install another or ask for
    // help again without deadlocking.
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
        // Copied for the same reason: a box may stay open long, and its handler may show another.
        handler = BoxHandler();
    }
    if (!handler) return 0;  // no message boxes in this program: nothing was shown
    return handler(text ? text : "", type, helpId);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    // A string that cannot be loaded gives 0, the same answer as having no handler.
    if (!text.LoadString(stringId)) return 0;
    // Without a help id, the string's own id serves as one.
    return AfxMessageBox(text, type, helpId ? helpId : stringId);
}
