// CWnd: an object standing for a window. The thread's handle map ties each
// window to at most one permanent object (made by Create/CreateEx, Attach or
// SubclassWindow); every message of such a window goes through the object's
// WindowProc, then its message map, then DefWindowProc (the procedure it
// replaced when subclassed, else the system's). Control notifications
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, WM_MEASUREITEM, WM_DRAWITEM) are first
// offered back to the control's own object ("reflection").
//
// A window whose object is deleted while the window lives loses the object
// first (later messages get the default handling), then is destroyed.
// At WM_NCDESTROY the object lets go of its handle and PostNcDestroy runs
// last, so an object that deletes itself there is never touched again.
#pragma once

#include <functional>

#include "platform/afx/cmd_target.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/temp_map.h"
#include "platform/afx/text.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window.h"

class CDataExchange;

// The class CreateEx uses when given none: class style 0, no cursor, brush or icon.
inline constexpr const char* AFX_WND_CLASS = "AfxWnd";

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
    DECLARE_MESSAGE_MAP()
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent object of `hwnd`, else a temporary one (kept until the
    // thread's idle time); null for a null or destroyed window.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    static void DeleteTempMap();
    // Ties a window to this object without taking over its procedure. False
    // when this object already has a window or the window already has one.
    bool Attach(HWND hwnd);
    HWND Detach();
    // Ties the window to this object and routes its messages through it; the
    // old procedure becomes DefWindowProc. False as Attach, or when the
    // window's procedure cannot be taken over.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window its old procedure back and lets go of it.
    HWND UnsubclassWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // `className` null: AFX_WND_CLASS. A child's `menuOrId` is its id.
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    virtual BOOL DestroyWindow();

    // The chain every message takes: WindowProc -> OnWndMsg (the map) -> DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The message being handled, to the default handling.
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers `msg` to PreTranslateMessage of the permanent objects from its
    // window up the parents, stopping after `stop`; TRUE when one took it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this control sent its parent, offered back to it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers the message being handled to the object of `child`.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    virtual void PreSubclassWindow() {}
    virtual void PostNcDestroy() {}

    // Data exchange with the controls (dialogs): FALSE when a check failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange*) {}
    // Asks the update handlers of `target` for every child control's state.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);
    // Sends to every descendant (deep) or every child.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    // Tooltips for the child windows there are now: a tooltip control asks
    // this window for their texts (WM_NOTIFY TTN_NEEDTEXT from control id 0,
    // the tool window in idFrom), so ON_NOTIFY_EX(TTN_NEEDTEXT, 0, ...) answers
    // them. FALSE switches them off; FALSE answered when there is no window or
    // no tooltip control could be made.
    BOOL EnableToolTips(BOOL enable = TRUE);

    // Thin wrappers.
    LRESULT SendMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessage(m_hWnd, m, w, l); }
    BOOL PostMessage(UINT m, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessage(m_hWnd, m, w, l); }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    // The parent, else the main window: the owner of a modal dialog.
    static HWND GetSafeOwner(CWnd* parent);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void GetWindowText(CString& text) const;
    void SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
    void SetDlgItemText(int id, const char* text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void MoveWindow(const RECT& r, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }
    // Through SetWindowLongPtr (the window hears WM_STYLECHANGING and
    // WM_STYLECHANGED); non-zero `flags` then reposition the window in place
    // with them (SWP_FRAMECHANGED recomputes the frame). FALSE when nothing changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(const RECT* r = nullptr, void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, r, region, flags);
    }
    uintptr_t SetTimer(uintptr_t id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    BOOL KillTimer(uintptr_t id) { return ::KillTimer(m_hWnd, id); }

    // Handlers of the standard entries; each does the default handling.
    int OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
    void OnDestroy() { Default(); }
    void OnNcDestroy();
    void OnClose() { Default(); }
    void OnSize(UINT, int, int) { Default(); }
    void OnMove(int, int) { Default(); }
    void OnActivate(UINT, CWnd*, BOOL) { Default(); }
    void OnEnable(BOOL) { Default(); }
    void OnShowWindow(BOOL, UINT) { Default(); }
    void OnTimer(uintptr_t) { Default(); }
    BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    void OnPaint() { Default(); }
    void OnNcPaint() { Default(); }
    LRESULT OnNcHitTest(CPoint) { return Default(); }
    void OnNcMouseMove(UINT, CPoint) { Default(); }
    void OnNcLButtonDown(UINT, CPoint) { Default(); }
    void OnLButtonDown(UINT, CPoint) { Default(); }
    void OnLButtonUp(UINT, CPoint) { Default(); }
    void OnMouseMove(UINT, CPoint) { Default(); }
    BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
    void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
    void OnWindowPosChanging(WINDOWPOS*) { Default(); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    void OnChar(UINT, UINT, UINT) { Default(); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnSetFocus(CWnd*) { Default(); }
    void OnKillFocus(CWnd*) { Default(); }
    // Offers the item to the control it belongs to first.
    void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    // Offers the colours to the control first (ON_WM_CTLCOLOR_REFLECT there).
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);

    // The procedure of windows whose messages go through their objects.
    static LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    WNDPROC m_pfnSuper = nullptr;  // the procedure SubclassWindow replaced
    HWND m_hWndToolTip = nullptr;  // made by EnableToolTips, owned by the window
    void AttachTemporary(HWND hwnd) { m_hWnd = hwnd; }
    template <class T, class H>
    friend class afx_detail::TempMap;
    // Ends the object's tie to its window (map entry and procedure).
    void ForgetWindow();
    static LRESULT CallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs `make` so that the window it makes is tied to this object from its
    // first message on (or right after, for a class with its own procedure).
    BOOL CreateTied(const std::function<HWND()>& make);
};

// The nCtlColor of WM_CTLCOLOR* handlers.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// Entries of window messages, calling the handlers CWnd declares (or the
// class's own of the same name).
#define ON_WM_CREATE() \
    AFX_WM(WM_CREATE, *result = self->OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)); return true;)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, self->OnDestroy(); return true;)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, self->OnNcDestroy(); return true;)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, self->OnClose(); return true;)
#define ON_WM_SIZE() \
    AFX_WM(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return true;)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return true;)
#define ON_WM_ACTIVATE()                                                                          \
    AFX_WM(WM_ACTIVATE,                                                                           \
           self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),      \
                            HIWORD(wParam) != 0);                                                 \
           return true;)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return true;)
#define ON_WM_SHOWWINDOW() \
    AFX_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return true;)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, self->OnTimer(static_cast<uintptr_t>(wParam)); return true;)
#define ON_WM_ERASEBKGND() \
    AFX_WM(WM_ERASEBKGND, *result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return true;)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, self->OnPaint(); return true;)
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, self->OnNcPaint(); return true;)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, *result = self->OnNcHitTest(CPoint(lParam)); return true;)
#define ON_WM_NCMOUSEMOVE() \
    AFX_WM(WM_NCMOUSEMOVE, self->OnNcMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_NCLBUTTONDOWN() \
    AFX_WM(WM_NCLBUTTONDOWN, self->OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_LBUTTONDOWN() \
    AFX_WM(WM_LBUTTONDOWN, self->OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_LBUTTONUP() \
    AFX_WM(WM_LBUTTONUP, self->OnLButtonUp(static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_MOUSEMOVE() \
    AFX_WM(WM_MOUSEMOVE, self->OnMouseMove(static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_MOUSEWHEEL()                                                                                \
    AFX_WM(WM_MOUSEWHEEL,                                                                                 \
           *result = self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam)); \
           return true;)
#define ON_WM_GETMINMAXINFO() \
    AFX_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return true;)
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return true;)
#define ON_WM_KEYDOWN()                                                                                \
    AFX_WM(WM_KEYDOWN,                                                                                 \
           self->OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return true;)
#define ON_WM_CHAR() \
    AFX_WM(WM_CHAR, self->OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return true;)
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return true;)
#define ON_WM_SETFOCUS() \
    AFX_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)
#define ON_WM_KILLFOCUS() \
    AFX_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)
#define ON_WM_MEASUREITEM()                                                                            \
    AFX_WM(WM_MEASUREITEM,                                                                             \
           self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); \
           *result = TRUE; return true;)
#define ON_WM_DRAWITEM()                                                                            \
    AFX_WM(WM_DRAWITEM,                                                                             \
           self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));   \
           *result = TRUE; return true;)
// void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu) (include menu.h).
#define ON_WM_INITMENUPOPUP()                                                                              \
    AFX_WM(WM_INITMENUPOPUP,                                                                               \
           self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),       \
                                 HIWORD(lParam) != 0);                                                     \
           return true;)
// WM_CTLCOLOR* all come here with their kind: HBRUSH OnCtlColor(CDC*, CWnd*, UINT).
#define ON_WM_CTLCOLOR()                                                                                  \
    AFX_WM(AFX_WM_CTLCOLOR,                                                                               \
           *result = reinterpret_cast<LRESULT>(self->OnCtlColor(                                          \
               CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
               static_cast<UINT>(message)));                                                              \
           return true;)
