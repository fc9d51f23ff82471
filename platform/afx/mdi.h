// Multiple-document frames: an MDI frame holds an MDI client window (class
// "MDIClient", made by CreateClient and kept filling the frame's client area),
// whose children are the document frames. One child is active at a time;
// activating another sends WM_MDIACTIVATE to the one losing it, then to the
// one gaining it (wParam the child deactivated, lParam the child activated).
// Commands go to the active child frame's route (view, document, child) first,
// then the MDI frame, then the application.
#pragma once

#include "platform/afx/frame.h"

inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_MDICREATE = 0x0220;
inline constexpr UINT WM_MDIDESTROY = 0x0221;
inline constexpr UINT WM_MDIRESTORE = 0x0223;
inline constexpr UINT WM_MDINEXT = 0x0224;
inline constexpr UINT WM_MDIMAXIMIZE = 0x0225;
inline constexpr UINT WM_MDITILE = 0x0226;
inline constexpr UINT WM_MDIGETACTIVE = 0x0229;
// WM_MDITILE's wParam: side by side, or one above the other.
inline constexpr WPARAM MDITILE_VERTICAL = 0x0000;
inline constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
inline constexpr const char* MDI_CLIENT_CLASS = "MDIClient";

// WM_CREATE of the client: ids of the children start at idFirstChild.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};
// WM_MDICREATE: the child to make (lpCreateParams of its creation points here).
struct MDICREATESTRUCT {
    const char* szClass;
    const char* szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    HWND m_hWndMDIClient = nullptr;
    // Makes the client (also done at WM_CREATE); false when it cannot be made.
    bool CreateClient(UINT idFirstChild = 0xFF00);
    // The active child window (and whether it is maximised), null for none.
    CWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    void MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
    // Tiles the visible children that are not minimised over the client: a
    // maximised one is restored first. MDITILE_VERTICAL puts them in columns,
    // MDITILE_HORIZONTAL in rows.
    void MDITile(WPARAM type = MDITILE_VERTICAL) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, type, 0); }
    void OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
    void OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }
    // The active child frame's route first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int OnCreate(CREATESTRUCT* cs);
    // The frame's accelerators, then the MDI keys: Ctrl+F4 closes the active
    // child (as its system menu's close), Ctrl+F6 and Ctrl+Tab bring the next
    // child up, with Shift the previous one.
    BOOL PreTranslateMessage(MSG* msg) override;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
    DECLARE_MESSAGE_MAP()
public:
    using CFrameWnd::Create;  // the base forms stay callable beside this class's own
    // Made through the frame's client (WM_MDICREATE); `frame` null: the main window.
    BOOL Create(const char* className, const char* title, DWORD style, const RECT& rect,
                CMDIFrameWnd* frame = nullptr, CCreateContext* context = nullptr);
    // Through the main window's client.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible) override;
    int OnCreate(CREATESTRUCT* cs);
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize() { ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
    void MDIRestore() { ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
    // Handler of ON_WM_MDIACTIVATE: activate says whether this child gains
    // it. The active view hears it (OnActivateView).
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    // However the child goes, its client hands activation on first.
    void OnDestroy();
    LRESULT OnChildActivate(WPARAM, LPARAM);
};

#define ON_WM_MDIACTIVATE()                                                                                   \
    AFX_WM(WM_MDIACTIVATE,                                                                                    \
           self->OnMDIActivate(reinterpret_cast<HWND>(lParam) == self->m_hWnd,                                \
                               CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),                              \
                               CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));                             \
           return true;)
