// Frames, documents and views in their single-document form. Commands sent
// to a frame go to its active view first, then the view's document, then the
// frame itself, then the thread's object; update requests follow the same
// route. RecalcLayout gives the view (id AFX_IDW_PANE_FIRST) the frame's
// whole client area and runs whenever the frame is sized.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/resources/resources.h"

class CDocument;
class CDocTemplate;
class CMenu;
class CFrameWnd;
class CView;

// What a frame made by a document template needs to make its view.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

inline constexpr UINT WM_INITIALUPDATE = 0x0364;

inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Frames keep the floating windows they own (mini frames with MFS_SYNCACTIVE)
// drawn in step with themselves: WM_FLOATSTATUS (wParam the FS_ bits) tells a
// floating window that its frame became active or inactive, enabled or
// disabled; FS_SYNCACTIVE asks whether it follows its frame (non-zero: yes).
// While WF_STAYACTIVE is set in a frame's m_nFlags its caption stays drawn
// active (WM_NCACTIVATE is taken as TRUE).
inline constexpr UINT WM_FLOATSTATUS = 0x036D;
inline constexpr WPARAM FS_SHOW = 0x01;
inline constexpr WPARAM FS_HIDE = 0x02;
inline constexpr WPARAM FS_ACTIVATE = 0x04;
inline constexpr WPARAM FS_DEACTIVATE = 0x08;
inline constexpr WPARAM FS_ENABLE = 0x10;
inline constexpr WPARAM FS_DISABLE = 0x20;
inline constexpr WPARAM FS_SYNCACTIVE = 0x40;
inline constexpr UINT WF_STAYACTIVE = 0x20;
inline constexpr DWORD MFS_SYNCACTIVE = 0x100;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
    DECLARE_MESSAGE_MAP()
public:
    ~CDocument() override;
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, from its file name, the title.
    virtual void SetPathName(const char* path);
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Whether `frame` may close: yes while another frame still shows the
    // document, else as SaveModified answers.
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    // A modified document asks whether to save its changes: Yes saves (FALSE
    // when that fails), No lets it go unsaved, Cancel keeps it. Without a
    // message box there is no answer, and the document is kept.
    virtual BOOL SaveModified();
    // Saves under the document's path; FALSE without one (there is no file
    // name to write to) or when writing fails.
    virtual BOOL DoFileSave();
    // File Close: after SaveModified, the document closes with its frames.
    void OnFileClose();
    // The frames that show the document's views, each once.
    std::vector<HWND> FrameWindows() const;

    void AddView(CView* view);
    // A document made by a template goes with its last view.
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return views_; }
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // A new, empty document: not modified.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; FALSE (the document unchanged as far
    // as Serialize left it) when the file cannot be opened or read.
    virtual BOOL OnOpenDocument(const char* path);
    // Writes the file through Serialize; FALSE when it cannot be written.
    virtual BOOL OnSaveDocument(const char* path);
    // Closes the frames of its views (and with them the document, when a
    // template made it).
    virtual void OnCloseDocument();
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    CDocTemplate* m_pDocTemplate = nullptr;
    bool m_bAutoDelete = false;

protected:
    CString m_strTitle;
    CString m_strPathName;
    bool m_bModified = false;

private:
    std::vector<CView*> views_;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    // Draws the view; called by OnPaint with the paint context.
    virtual void OnDraw(CDC* dc) = 0;
    // A change of the document: the default repaints the whole view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnPaint();
    // The frame's active view changes (or its frame becomes the active MDI
    // child or stops being it): `activate` says whether this view gains it.
    // The default gives the view the keyboard focus when it gains.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    // Once, when its frame is first shown by a template: the default is OnUpdate.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // Views a frame made delete themselves with their window.
    void PostNcDestroy() override;
    bool m_bAutoDelete = false;

protected:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    CView* GetActiveView() const { return m_pViewActive; }
    // The views hear the change (OnActivateView) when `notify`.
    void SetActiveView(CView* view, BOOL notify = TRUE);
    CDocument* GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }
    virtual void RecalcLayout();
    // Active view (and its document), the frame, then the thread's object
    // (a child frame stops before it: its parent frame goes on).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    // WM_CLOSE: the active document may refuse (CanCloseFrame); the
    // application's main window first asks about every modified document and
    // closes them all. Then the window goes.
    void OnClose();
    // In the application's context-help mode a command asks for its help
    // (the command id plus HID_BASE_COMMAND) instead of running, and ends the mode.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // ID_CONTEXT_HELP: the application's context-help mode begins.
    void OnContextHelp();
    // Key messages become commands through the frame's accelerator table
    // (not while a menu is open: the menu takes the keys).
    BOOL PreTranslateMessage(MSG* msg) override;
    // The frame's accelerator table (null: none); whoever sets it frees it.
    HACCEL m_hAccelTable = nullptr;

    // Makes the frame window, its title the first part of string
    // `resourceId`; with a context it makes the context's view too.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    // WM_CREATE: makes the view of the context (FALSE fails the creation).
    virtual BOOL OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
    // A new view of the context's class as child `id`, added to its document.
    CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    // Makes the document's view in this frame active, gives every view its
    // initial update, and shows the frame when asked.
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    int OnCreate(CREATESTRUCT* cs);
    // A menu about to open takes its items' states along the frame's route;
    // with m_bAutoMenuEnable, items nobody handles are greyed.
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    bool m_bAutoMenuEnable = true;
    // Frames a template made delete themselves with their window.
    void PostNcDestroy() override;
    bool m_bAutoDelete = false;
    UINT m_nIDHelp = 0;

    // The activation of floating windows. The frame a window belongs to:
    // itself when it is a child, else the top of its chain of owner frames.
    CFrameWnd* GetTopLevelFrame();
    // WM_NCACTIVATE, drawn active while WF_STAYACTIVE is set.
    LRESULT OnNcActivateMessage(WPARAM active, LPARAM);
    // After the default handling: the frame stays drawn active when the
    // window becoming active is the frame or one of its floating windows
    // that follows it (FS_SYNCACTIVE), and its floating windows hear so.
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnEnable(BOOL enable);
    // Sends WM_FLOATSTATUS(`status`) to every window the frame owns; with
    // FS_ACTIVATE or FS_DEACTIVATE the frame's own caption follows.
    void NotifyFloatingWindows(WPARAM status);
    UINT m_nFlags = 0;

protected:
    // The first part (up to a line break) of string `resourceId`.
    static CString TitleFromResource(UINT resourceId);
    // The WM_CREATE work with the context the creation carried.
    int CreateWithContext(CCreateContext* context, CREATESTRUCT* cs);
    CView* m_pViewActive = nullptr;
};
