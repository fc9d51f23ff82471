/*
 * Ties documents, views and frame windows together: their lifetimes, the route of commands, the
 * layout of a frame and the questions asked on closing. Creating a frame makes the view and adds
 * it to the document; InitialUpdateFrame then activates the view and sends the first update. A
 * command goes to the active view, that view's document, the frame and at last the thread's
 * object. Destroying a frame takes its views along, and a document with m_bAutoDelete goes with
 * its last view, so code that closes something must not touch the document afterwards.
 */
#include "platform/afx/frame.h"

#include <algorithm>

#include "platform/afx/app.h"
#include "platform/afx/archive.h"
#include "platform/afx/controlbar.h"
#include "platform/afx/doctemplate.h"
#include "platform/afx/menu.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resources.h"
#include "platform/base/dialog_results.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

CDocument::~CDocument() {
    // Without this, a view that outlives the document would call RemoveView on a dead object from
    // its destructor.
    for (CView* v : views_) v->m_pDocument = nullptr;
}

void CDocument::SetPathName(const char* path) {
    m_strPathName = path ? path : "";
    // Either separator counts, and the later one wins: for "C:\a/b.txt" they are at 2 and 4, so
    // the title is "b.txt". With no separator both searches give -1 and Mid(0) keeps the whole
    // name.
    const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
    SetTitle(m_strPathName.Mid(slash + 1));
}

void CDocument::AddView(CView* view) {
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
    // A view belongs to one document at a time. Leaving the old one may delete that document if
    // this was its last view.
    if (view->m_pDocument) view->m_pDocument->RemoveView(view);
    views_.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    view->m_pDocument = nullptr;
    // The last view to leave deletes the document, so callers must not use it after this call. The
    // template's list is cleared first because the destructor does not do it.
    if (views_.empty() && m_bAutoDelete) {
        if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
        delete this;
    }
}

BOOL CDocument::OnNewDocument() {
    m_bModified = false;
    m_strPathName.Empty();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    try {
        // Declared inside the try block, the archive is destroyed before the file it works on,
        // also when Serialize throws.
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
    } catch (const CException&) {
        return FALSE;
    }
    m_bModified = false;
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    try {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Closed inside the try block, so a CException raised here also fails the save and
        // m_bModified stays as it was.
        ar.Close();
    } catch (const CException&) {
        return FALSE;
    }
    m_bModified = false;
    return TRUE;
}

// Gathers the direct parent windows of the views, each once: two views in the same frame give one
// entry. OnClose relies on this when it compares the size with 1 to recognise the last frame.
std::vector<HWND> CDocument::FrameWindows() const {
    std::vector<HWND> frames;
    for (CView* v : views_) {
        HWND frame = ::GetParent(v->m_hWnd);
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
    return frames;
}

// The handles are collected before the first window goes, and the loop then touches no member,
// which keeps it valid even when the document is deleted on the way. IsWindow skips a frame that
// went along with an earlier one.
void CDocument::OnCloseDocument() {
    // Each frame goes once, however many of the views it holds; the document
    // may be gone after the last one.
    for (HWND frame : FrameWindows())
        if (::IsWindow(frame)) ::DestroyWindow(frame);
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    for (HWND other : FrameWindows())
        if (!frame || other != frame->m_hWnd) return TRUE;  // another frame keeps showing it
    return SaveModified();
}

// TRUE means that closing may go on: nothing was changed, the save succeeded, or the user gave up
// the changes. A failed save answers FALSE and so keeps the document open.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty()) name = "Untitled";
    CString question;
    question.Format("Save changes to %s?", name.GetString());
    switch (AfxMessageBox(question, AFX_MB_YESNOCANCEL | AFX_MB_ICONEXCLAMATION)) {
        case IDYES: return DoFileSave();
        case IDNO: return TRUE;
        default: return FALSE;  // Cancel, or no message box to ask with
    }
}

BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty()) return FALSE;
    return OnSaveDocument(m_strPathName);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    // This may delete the document, so nothing may follow it.
    OnCloseDocument();
}

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    // A copy: a view may leave the document from its OnUpdate.
    const std::vector<CView*> views = views_;
    // A view that left since the copy was taken may already be deleted; it is looked up by its
    // pointer value before it is called. A null sender updates every view still attached.
    for (CView* v : views)
        if (v != sender && std::find(views_.begin(), views_.end(), v) != views_.end()) v->OnUpdate(sender, hint, hintObject);
}

CView::~CView() {
    // As the last view of an m_bAutoDelete document, this one deletes the document here.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    if (m_hWnd) Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers come before the document's, so a view can take over a command that
    // both know.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*) {
    // In a frame that is still hidden IsWindowVisible is false, so activating a view before the
    // frame is shown does not move the focus.
    if (activate && activateView == this && m_hWnd && ::IsWindowVisible(m_hWnd)) SetFocus();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::PostNcDestroy() {
    // Views made by CreateView end here: the destructor then detaches them from their document.
    if (m_bAutoDelete) delete this;
}

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* const old = m_pViewActive;
    // Stored before the views are told, so their handlers already see the new active view. If the
    // old view's handler activates yet another one, the test below drops the message to `view`,
    // which is no longer current.
    m_pViewActive = view;
    if (notify && view != old) {
        if (old) old->OnActivateView(FALSE, view, old);
        if (view && m_pViewActive == view) view->OnActivateView(TRUE, view, old);
    }
    RecalcLayout();
}

void CFrameWnd::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    // Bars first, in the order they were made (a new child goes below its siblings).
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    // Each visible bar cuts its strip off what is left of the client area. With a height of 400, a
    // top bar of 30 and a bottom bar of 20, the bars go to y 0 and y 380, and the pane gets 30 to
    // 380. The min() keeps a bar from being taller than the space left.
    for (auto it = children.begin(); it != children.end(); ++it) {
        auto* bar = DYNAMIC_DOWNCAST(CControlBar, FromHandlePermanent(*it));
        if (!bar || !::IsWindowVisible(*it)) continue;
        const int h = std::min(bar->FixedHeight(), client.Height());
        const bool bottom = bar->m_dwStyle & CBRS_BOTTOM;
        const int y = bottom ? client.bottom - h : client.top;
        ::SetWindowPos(*it, nullptr, client.left, y, client.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (bottom)
            client.bottom -= h;
        else
            client.top += h;
    }
    // The child with the first pane id fills the rest; failing that, the active view does,
    // provided it is a direct child of this frame.
    HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
    if (!pane && m_pViewActive && ::GetParent(m_pViewActive->m_hWnd) == m_hWnd) pane = m_pViewActive->m_hWnd;
    if (!pane) return;
    ::SetWindowPos(pane, nullptr, client.left, client.top, client.Width(), client.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view, and through it the document, is asked before the frame, so the most
    // specific handler wins.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (GetStyle() & WS_CHILD) return FALSE;  // a child frame: its parent frame goes on
    CWinThread* thread = AfxGetThread();
    return thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Asks first and destroys last, since any refusal must leave everything open. The main window
// needs the consent of all documents and closes them too; another frame that is the last one of
// its document lets OnCloseDocument destroy it, and returns at once because this object may be
// gone by then.
void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(m_hWnd)) return;  // a document took the window along
    } else if (document && document->m_bAutoDelete && document->FrameWindows().size() == 1) {
        // The document's last frame: the document closes, and its frame with it.
        document->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    // FALSE passes the message on; only keyboard messages can be accelerators.
    if (msg == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    // An open menu takes the keys itself.
    if (plat::desktop::MenuLoopOwner() != nullptr) return FALSE;
    return m_hAccelTable != nullptr && ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg) != 0;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    CWinApp* app = AfxGetApp();
    const UINT id = LOWORD(wParam);
    // In help mode the next command is explained instead of run, and the mode ends with it. lParam
    // 0 marks a menu or accelerator command, so notifications from controls still work;
    // ID_CONTEXT_HELP itself passes through to its handler.
    if (app && app->m_bHelpMode && lParam == 0 && id != 0 && id != ID_CONTEXT_HELP) {
        app->m_bHelpMode = FALSE;
        app->WinHelp(HID_BASE_COMMAND + id, HELP_CONTEXT);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnContextHelp() {
    if (CWinApp* app = AfxGetApp()) app->m_bHelpMode = TRUE;
}

void CFrameWnd::OnSize(UINT type, int, int) {
    Default();
    // A minimized frame has no client area worth dividing; restoring it sends another WM_SIZE.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The frame's child controls take their states along the frame's route.
    UpdateDialogControls(this, TRUE);
    return 0;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    const CString title = TitleFromResource(resourceId);
    // The context travels as the creation parameter and comes back in OnCreate as lpCreateParams.
    return CreateEx(0, nullptr, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    parent ? parent->m_hWnd : nullptr, nullptr, context);
}

CString CFrameWnd::TitleFromResource(UINT resourceId) {
    CString title;
    if (resourceId && title.LoadString(resourceId)) {
        // Keeps the part before the first line break: "Main\nDoc" gives "Main". Resource id 0 or a
        // missing string gives an empty title.
        const int cut = title.Find('\n');
        if (cut >= 0) title.Truncate(cut);
    }
    return title;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) { return CreateWithContext(static_cast<CCreateContext*>(cs->lpCreateParams), cs); }

int CFrameWnd::CreateWithContext(CCreateContext* context, CREATESTRUCT* cs) {
    if (Default() == -1) return -1;
    // Answering -1 to WM_CREATE makes the window's creation fail, so a view that cannot be made
    // also fails LoadFrame. No context or no view class counts as success, and the frame simply
    // has no view.
    return OnCreateClient(cs, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
    if (!context || !context->m_pNewViewClass) return TRUE;
    return CreateView(context) != nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    CObject* made = context->m_pNewViewClass->CreateObject();
    CView* view = DYNAMIC_DOWNCAST(CView, made);
    if (!view) {
        delete made;
        return nullptr;
    }
    if (!view->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id)) {
        delete view;
        return nullptr;
    }
    // Set after the window exists; before that the failure path above owns the view and deletes
    // it. AddView comes last, so a view that failed never reaches the document.
    view->m_bAutoDelete = true;
    if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    // Picks the document's first view that sits directly in this frame, unless a view is active
    // already. The document may have views in other frames, which must not become active here.
    if (!m_pViewActive && document) {
        for (CView* v : document->Views())
            if (::GetParent(v->m_hWnd) == m_hWnd) {
                SetActiveView(v);
                break;
            }
    }
    // Sent before the frame is shown, so the views are prepared when they first paint. The layout
    // runs again at the end because RecalcLayout skips bars that are not visible, and in a hidden
    // frame none of them are.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (makeVisible) ShowWindow(SW_SHOW);
    RecalcLayout();
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL systemMenu) {
    // The system menu belongs to the window itself and holds no commands of the route.
    if (systemMenu || !popup) return;
    AfxUpdateMenuItems(popup->m_hMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

// Climbs the chain of owners and keeps the last CFrameWnd met, passing over owners that are not
// frames. A child frame answers itself. The limit of 64 steps ends the walk whatever the chain
// looks like.
CFrameWnd* CFrameWnd::GetTopLevelFrame() {
    if (GetStyle() & WS_CHILD) return this;
    CFrameWnd* top = this;
    int depth = 0;
    for (HWND owner = ::GetWindow(m_hWnd, GW_OWNER); owner && depth < 64;
         owner = ::GetWindow(owner, GW_OWNER), ++depth)
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(owner))) top = frame;
    return top;
}

LRESULT CFrameWnd::OnNcActivateMessage(WPARAM active, LPARAM lParam) {
    // The flag set by OnActivate overrides the message, so the caption stays active while a
    // floating window has the activation.
    if (m_nFlags & WF_STAYACTIVE) active = TRUE;
    // The floating windows are drawn as their frame is: a window of another
    // program taking the activation from one of them leaves both inactive.
    if (!(GetStyle() & WS_CHILD)) NotifyFloatingWindows(active ? FS_ACTIVATE : FS_DEACTIVATE);
    return DefWindowProc(WM_NCACTIVATE, active, lParam);
}

// Decides whether the activation stays within the top frame and its floating windows. If the main
// frame loses it to its own floating frame, `gaining` is that frame; a nonzero answer to
// FS_SYNCACTIVE sets WF_STAYACTIVE. The last message then carries FALSE, as top is this window,
// but OnNcActivateMessage turns it into TRUE. If another program takes over, `other` is null, the
// flag is cleared and the caption goes inactive.
void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL) {
    Default();
    // The default handling may have destroyed the window.
    if (!::IsWindow(m_hWnd)) return;
    CFrameWnd* top = GetTopLevelFrame();
    CWnd* gaining = state == WA_INACTIVE ? other : this;
    bool stay = false;
    if (gaining && gaining->m_hWnd) {
        if (gaining == top) {
            stay = true;
        } else if (auto* frame = dynamic_cast<CFrameWnd*>(gaining)) {
            stay = frame->GetTopLevelFrame() == top && gaining->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0;
        } else if (::GetAncestor(gaining->m_hWnd, GA_ROOTOWNER) == top->m_hWnd) {
            // Another floating window of the frame (a dialog of its own) that follows it.
            stay = gaining->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0;
        }
    }
    if (stay)
        top->m_nFlags |= WF_STAYACTIVE;
    else
        top->m_nFlags &= ~WF_STAYACTIVE;
    top->NotifyFloatingWindows(stay ? FS_ACTIVATE : FS_DEACTIVATE);
    // The frame's caption follows: WF_STAYACTIVE keeps it active while the
    // activation stays with the frame or its floating windows.
    if (::IsWindow(top->m_hWnd))
        top->SendMessage(WM_NCACTIVATE, stay && top != this && top->IsWindowEnabled() ? TRUE : FALSE);
}

void CFrameWnd::OnEnable(BOOL enable) {
    Default();
    // Floating windows follow the frame, so they cannot be used while it is disabled, provided
    // they act on the message.
    if (!(GetStyle() & WS_CHILD)) NotifyFloatingWindows(enable ? FS_ENABLE : FS_DISABLE);
}

void CFrameWnd::NotifyFloatingWindows(WPARAM status) {
    // Windows owned by this frame, through their chain of owners, gathered
    // first: a handler may change the z-order or destroy a window.
    std::vector<HWND> floating;
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        int depth = 0;
        // Indirect ownership counts: a window owned by a floating window of this frame is gathered
        // too. The break adds it once, and the depth limit bounds the climb.
        for (HWND owner = ::GetWindow(h, GW_OWNER); owner && depth < 64; owner = ::GetWindow(owner, GW_OWNER), ++depth)
            if (owner == m_hWnd) {
                floating.push_back(h);
                break;
            }
    }
    // An earlier handler may have destroyed a later window of the list, hence the test before each
    // send.
    for (HWND h : floating)
        if (::IsWindow(h)) ::SendMessage(h, WM_FLOATSTATUS, status, 0);
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_CLOSE()
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()
