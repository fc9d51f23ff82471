#include "platform/afx/wnd.h"

#include <utility>

#include <unordered_map>

#include "platform/afx/app.h"
#include "platform/afx/dialog.h"
#include "platform/afx/menu.h"
#include "platform/afx/temp_map.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Longer than any class tree: a map chain past it has a loop.
constexpr int kMaxMapDepth = 64;

struct CurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ThreadWindows {
    std::unordered_map<HWND, CWnd*> permanent;
    afx_detail::TempMap<CWnd, HWND> temporary;
    CWnd* creating = nullptr;  // the object CreateEx is making a window for
    CurrentMessage current{};
    // Windows whose object went while another procedure was chained over
    // the framework's (a tool tip's subclass): their messages still reach
    // the procedure the object had replaced, up to WM_NCDESTROY.
    std::unordered_map<HWND, WNDPROC> orphaned;
};
thread_local ThreadWindows t_windows;

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    for (int depth = 0; map && depth < kMaxMapDepth; ++depth) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
        const AFX_MSGMAP* base = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
        if (base == map) break;
        map = base;
    }
    return nullptr;
}

bool CCmdTarget::DispatchRegisteredMessage(CCmdTarget* target, const AFX_MSGMAP* map, UINT message, WPARAM wParam,
                                           LPARAM lParam, LRESULT* result) {
    if (message < 0xC000 || message > 0xFFFF) return false;
    for (int depth = 0; map && depth < kMaxMapDepth; ++depth) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
            if (e->nMessage == AFX_REGISTERED_MESSAGE_ENTRY && e->pfn(target, message, wParam, lParam, result))
                return true;
        const AFX_MSGMAP* base = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr;
        if (base == map) break;
        map = base;
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI) {
        const UINT kind = HIWORD(static_cast<DWORD>(nCode));
        if (kind == WM_NOTIFY) message = WM_NOTIFY;
        code = LOWORD(static_cast<DWORD>(nCode));
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, code, nID);
    if (!e) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    LRESULT ignored = 0;
    // An update handler may leave the decision to the next target on the road.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        ui->m_bContinueRouting = false;
        e->pfn(this, message, nID, reinterpret_cast<LPARAM>(pExtra), &ignored);
        return !ui->m_bContinueRouting;
    }
    return e->pfn(this, message, nID, reinterpret_cast<LPARAM>(pExtra), &ignored);
}

void CCmdUI::Enable(BOOL on) {
    if (m_hMenu) {
        ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // A control losing the focus to disabling hands it on first.
        if (!on && ::GetFocus() == m_pOther->m_hWnd) ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(on);
    }
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check) {
    if (m_hMenu)
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

void CCmdUI::SetText(const char* text) {
    if (m_pOther && !m_hMenu) m_pOther->SetWindowText(text);
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
    if (!target) return false;
    m_bEnableChanged = false;
    m_bContinueRouting = false;
    const bool handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr) && !m_bContinueRouting;
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

CWnd::~CWnd() {
    if (!m_hWnd) return;
    const HWND hwnd = m_hWnd;
    const bool owned = FromHandlePermanent(hwnd) == this;
    ForgetWindow();
    if (owned && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    auto it = t_windows.permanent.find(hwnd);
    return it == t_windows.permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd)) return nullptr;
    if (CWnd* p = FromHandlePermanent(hwnd)) return p;
    return t_windows.temporary.Get(hwnd);
}

void CWnd::DeleteTempMap() { t_windows.temporary.Clear(); }

bool CWnd::Attach(HWND hwnd) {
    if (m_hWnd || !hwnd || !::IsWindow(hwnd) || FromHandlePermanent(hwnd)) return false;
    m_hWnd = hwnd;
    t_windows.permanent[hwnd] = this;
    t_windows.orphaned.erase(hwnd);
    return true;
}

HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    if (hwnd && FromHandlePermanent(hwnd) == this) t_windows.permanent.erase(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd) {
    if (!::IsWindow(hwnd)) return false;
    const auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hwnd, GWLP_WNDPROC));
    if (!old || old == &CWnd::AfxWndProc) return false;  // a procedure we cannot call on, or another object's
    if (!Attach(hwnd)) return false;
    PreSubclassWindow();
    m_pfnSuper = old;
    ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&CWnd::AfxWndProc));
    return true;
}

bool CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    if (!m_pfnSuper) return nullptr;
    if (::IsWindow(m_hWnd)) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::ForgetWindow() {
    if (m_pfnSuper && ::IsWindow(m_hWnd)) {
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == &CWnd::AfxWndProc)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<intptr_t>(m_pfnSuper));
        else
            t_windows.orphaned[m_hWnd] = m_pfnSuper;
    }
    m_pfnSuper = nullptr;
    Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = AFX_WND_CLASS;
    return TRUE;
}

namespace {

void RegisterFrameworkClass() {
    static const bool done = [] {
        plat::ui::RegisterWindowClass(AFX_WND_CLASS, 0, &CWnd::AfxWndProc);
        return true;
    }();
    (void)done;
}

}  // namespace

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param) {
    if (m_hWnd) return FALSE;
    RegisterFrameworkClass();
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    return CreateTied([&] {
        return ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    });
}

BOOL CWnd::CreateTied(const std::function<HWND()>& make) {
    CWnd* const outer = std::exchange(t_windows.creating, this);
    const HWND hwnd = make();
    const bool claimed = t_windows.creating != this;
    t_windows.creating = outer;
    if (hwnd && !claimed) {
        // A class of its own procedure: the object takes the window over now.
        if (!SubclassWindow(hwnd)) Attach(hwnd);
    }
    return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& r,
                    CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (!wnd && t_windows.creating) {
        // The first message of a window CreateEx is making ties it to its object.
        wnd = std::exchange(t_windows.creating, nullptr);
        wnd->Attach(hwnd);
    }
    if (!wnd) {
        const auto orphan = t_windows.orphaned.find(hwnd);
        if (orphan == t_windows.orphaned.end()) return ::DefWindowProc(hwnd, message, wParam, lParam);
        const WNDPROC super = orphan->second;
        if (message == WM_NCDESTROY) t_windows.orphaned.erase(orphan);
        return ::CallWindowProc(super, hwnd, message, wParam, lParam);
    }
    return CallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT CWnd::CallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nested messages (a handler sending another) each see their own.
    const CurrentMessage outer = t_windows.current;
    t_windows.current = {hwnd, message, wParam, lParam};
    // The object may be gone after this call (PostNcDestroy deleting it).
    const LRESULT r = wnd->WindowProc(message, wParam, lParam);
    t_windows.current = outer;
    return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP) AfxMenuLoopFilter(message == WM_ENTERMENULOOP);
    if (message == WM_INITMENUPOPUP || message == WM_EXITMENULOOP)
        afx_detail::NoteMenuLoopMessage(m_hWnd, message, wParam);
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const CurrentMessage& m = t_windows.current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
        r = handled ? 0 : r;
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &r);
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const UINT kind = message - WM_CTLCOLORMSGBOX;
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), AFX_WM_CTLCOLOR, 0, 0)) {
            handled = e->pfn(this, kind, wParam, lParam, &r);
        } else if (HBRUSH b = OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                         FromHandle(reinterpret_cast<HWND>(lParam)), kind)) {
            r = reinterpret_cast<LRESULT>(b);
            handled = TRUE;
        }
    } else if (message == WM_NCDESTROY && !FindMessageEntry(GetMessageMap(), WM_NCDESTROY, 0, 0)) {
        OnNcDestroy();  // the object may be gone now
        *result = 0;
        return TRUE;
    } else if (message >= 0xC000 && message <= 0xFFFF &&
               DispatchRegisteredMessage(this, GetMessageMap(), message, wParam, lParam, &r)) {
        handled = TRUE;
    } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0)) {
        handled = e->pfn(this, message, wParam, lParam, &r);
    } else if (message == WM_DRAWITEM && afx_detail::DrawMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) {
        // A menu item: drawn by the menu's object.
        handled = TRUE;
        r = TRUE;
    } else if (message == WM_MEASUREITEM || message == WM_DRAWITEM) {
        // No handler of its own: the control the item belongs to gets it.
        handled = ReflectLastMsg(::GetDlgItem(m_hWnd, static_cast<int>(wParam)), &r);
    }
    if (handled) *result = r;
    return handled;
}

void CWnd::OnNcDestroy() {
    // The thread's main window going ends the thread's loop.
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
        thread->m_pMainWnd = nullptr;
        if (thread->InRun()) ::PostQuitMessage(0);
    }
    const HWND hwnd = m_hWnd;
    WNDPROC super = m_pfnSuper;
    ForgetWindow();
    // The default handling of the procedure this object replaced still runs.
    if (super && ::IsWindow(hwnd)) ::CallWindowProc(super, hwnd, WM_NCDESTROY, 0, 0);
    PostNcDestroy();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const auto control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (control) {
        if (ReflectLastMsg(control)) return TRUE;  // the control took its own notification
    } else {
        code = CN_COMMAND;  // menus and accelerators
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    if (hdr->hwndFrom && ReflectLastMsg(hdr->hwndFrom, result)) return TRUE;
    AFX_NOTIFY notify{result, hdr};
    // The id of the control that sent it: a tooltip control (id 0) reports
    // for all its tools, so ON_NOTIFY_EX(TTN_NEEDTEXT, 0, ...) takes them all.
    const auto id = static_cast<UINT>(::IsWindow(hdr->hwndFrom) ? ::GetDlgCtrlID(hdr->hwndFrom) : hdr->idFrom);
    (void)wParam;
    return OnCmdMsg(id, AfxNotifyCode(hdr->code), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd) return FALSE;
    const CurrentMessage m = t_windows.current;
    LRESULT ignored = 0;
    return wnd->OnChildNotify(m.message, m.wParam, m.lParam, result ? result : &ignored);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT key = message;
    UINT code = 0;
    if (message == WM_COMMAND) {
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY) {
        code = reinterpret_cast<NMHDR*>(lParam)->code & 0xFFFF;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        key = AFX_WM_CTLCOLOR;
        lParam = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);  // the kind, to CtlColor
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + key, code, 0);
    if (!e) return FALSE;
    LRESULT r = 0;
    if (!e->pfn(this, WM_REFLECT_BASE + key, wParam, lParam, &r)) return FALSE;
    *result = r;
    return TRUE;
}

void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if (!ReflectLastMsg(::GetDlgItem(m_hWnd, id))) Default();
    (void)item;
}

void CWnd::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (afx_detail::DrawMenuItem(item)) return;
    if (!ReflectLastMsg(::GetDlgItem(m_hWnd, id))) Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* control, UINT) {
    LRESULT r = 0;
    if (control && ReflectLastMsg(control->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND h = msg ? msg->hwnd : nullptr; h; h = ::GetParent(h)) {
        if (CWnd* wnd = FromHandlePermanent(h); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
        if (h == stop) break;
    }
    return FALSE;
}

HWND CWnd::GetSafeOwner(CWnd* parent) {
    if (parent && ::IsWindow(parent->m_hWnd)) return parent->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    return main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
}

void CWnd::GetWindowText(CString& text) const {
    const int n = ::GetWindowTextLength(m_hWnd);
    char* p = text.GetBuffer(n + 1);
    text.ReleaseBuffer(::GetWindowText(m_hWnd, p, n + 1));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD before = GetStyle();
    const DWORD after = (before & ~remove) | add;
    if (after == before) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<intptr_t>(after));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD before = GetExStyle();
    const DWORD after = (before & ~remove) | add;
    if (after == before) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<intptr_t>(after));
    if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessage(child, message, wParam, lParam);
        if (deep && ::IsWindow(child)) FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        if (!state.m_nID) continue;
        state.m_pOther = FromHandle(child);
        char cls[16] = {};
        ::GetClassName(child, cls, sizeof cls);
        // Only buttons go grey for want of a handler: labels and edits have none.
        state.DoUpdate(target, disableIfNoHandler && std::string_view(cls) == "Button");
    }
}

BOOL CWnd::EnableToolTips(BOOL enable) {
    if (!::IsWindow(m_hWnd)) return FALSE;
    if (!::IsWindow(m_hWndToolTip)) {
        if (!enable) return FALSE;
        plat::desktop::RegisterStandardControls();
        m_hWndToolTip = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, m_hWnd, nullptr,
                                         nullptr, nullptr);
        if (!m_hWndToolTip) return FALSE;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            TOOLINFO tool{sizeof(TOOLINFO), TTF_IDISHWND | TTF_SUBCLASS, m_hWnd, reinterpret_cast<UINT_PTR>(child),
                          {}, nullptr, LPSTR_TEXTCALLBACK, 0};
            ::SendMessage(m_hWndToolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    ::SendMessage(m_hWndToolTip, TTM_ACTIVATE, static_cast<WPARAM>(enable), 0);
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
