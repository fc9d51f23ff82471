/*
 * Runs a multiple-document interface over ordinary child windows. One window procedure serves the
 * client, keeping the active child and the next child id for each client in a thread-local map.
 * The frame and child classes store no active child themselves; they send messages to the client
 * and ask it when they need to know. Creation runs from CMDIChildWnd::Create through WM_MDICREATE
 * to the child's OnCreate, so the frame's client must exist first. Clicks, keys, creation and
 * destruction that change the active child all end in Activate, which tells both children.
 */
#include "platform/afx/mdi.h"

#include <map>
#include <vector>

#include "platform/afx/app.h"
#include "platform/desktop/input.h"
#include "platform/desktop/menus.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

namespace {

// A child frame tells its client that it goes (however it is destroyed).
constexpr UINT kChildGoing = 0x036F;

// One record per client window, made on first use and dropped at WM_NCDESTROY. The active handle
// can outlive its window, so Activate and WM_MDIGETACTIVE check it with IsWindow before using it.
struct ClientState {
    HWND active = nullptr;
    UINT nextId = 0xFF00;
};
thread_local std::map<HWND, ClientState> t_clients;

// The client's children in z-order, top first.
std::vector<HWND> Children(HWND client) {
    std::vector<HWND> out;
    for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// Switches the client to `child`, or to no child when it is null. The same active child again is a
// no-op: nothing is sent and the z-order stays.
void Activate(HWND client, ClientState& state, HWND child) {
    if (state.active && !::IsWindow(state.active)) state.active = nullptr;
    if (child == state.active) return;
    const HWND old = state.active;
    // Stored before any message goes out, so a handler that asks for the active child gets the new
    // one, and one that activates the same child again returns at once instead of recursing.
    state.active = child;
    const auto wOld = reinterpret_cast<WPARAM>(old);
    const auto lNew = reinterpret_cast<LPARAM>(child);
    if (old) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_MDIACTIVATE, wOld, lNew);
    }
    // Checked again here because the old child's handlers have just run and may have destroyed the
    // new one.
    if (child && ::IsWindow(child)) {
        ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(child, WM_MDIACTIVATE, wOld, lNew);
    }
    (void)client;
}

// The next child to activate when `leaving` goes: the next one down, else none.
HWND NextAfter(HWND client, HWND leaving) {
    for (HWND c : Children(client))
        if (c != leaving && ::IsWindowVisible(c)) return c;
    return nullptr;
}

// A maximised child covers the client's whole area with its frame outside
// it; when the client changes size it is fitted again.
void RefitMaximisedChildren(HWND client) {
    RECT area{};
    ::GetClientRect(client, &area);
    for (HWND c : Children(client)) {
        if (!::IsZoomed(c)) continue;
        const auto style = static_cast<DWORD>(::GetWindowLongPtr(c, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(c, GWL_EXSTYLE));
        // The client area is grown by the child's own frame, so the child's client area matches
        // it. With a 4-pixel border and a 20-pixel caption, an 800 by 600 area becomes {-4, -24,
        // 804, 604}.
        RECT place = area;
        ::AdjustWindowRectEx(&place, style, FALSE, exStyle);
        ::SetWindowPos(c, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Handles both requests from the frame and child classes and the client's own window messages.
// WM_MDIACTIVATE arriving here is a request naming the child in wParam; the notice sent to
// children under the same number carries old and new handles.
LRESULT ClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) RefitMaximisedChildren(hwnd);
            return 0;
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            ClientState& state = t_clients[hwnd];
            // Without creation parameters the default first id in ClientState stands.
            if (cs && cs->lpCreateParams)
                state.nextId = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)->idFirstChild;
            return 0;
        }
        case WM_NCDESTROY: t_clients.erase(hwnd); break;
        case WM_MDICREATE: {
            auto* mcs = reinterpret_cast<MDICREATESTRUCT*>(lParam);
            if (!mcs || !mcs->szClass) return 0;
            ClientState& state = t_clients[hwnd];
            RECT area{};
            ::GetClientRect(hwnd, &area);
            // Each CW_USEDEFAULT is replaced separately: the size becomes three quarters of the
            // client, so 800 wide gives 600, and the position becomes the top left corner.
            const int cx = mcs->cx == CW_USEDEFAULT ? area.right * 3 / 4 : mcs->cx;
            const int cy = mcs->cy == CW_USEDEFAULT ? area.bottom * 3 / 4 : mcs->cy;
            const int x = mcs->x == CW_USEDEFAULT ? 0 : mcs->x;
            const int y = mcs->y == CW_USEDEFAULT ? 0 : mcs->y;
            // For a WS_CHILD window the menu argument carries the child id. The MDICREATESTRUCT
            // itself is passed as the creation parameter, which is where CMDIChildWnd::OnCreate
            // finds the context.
            const HWND child = ::CreateWindowEx(0, mcs->szClass, mcs->szTitle, mcs->style | WS_CHILD | WS_CLIPSIBLINGS,
                                                x, y, cx, cy, hwnd,
                                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(state.nextId)),
                                                mcs->hOwner, mcs);
            if (!child) return 0;
            // The id advances once the child exists, so a failed creation uses none up: 0xFF00
            // goes to the first child, 0xFF01 to the next.
            ++t_clients[hwnd].nextId;
            // A child made hidden, as LoadFrame does, is not activated here; InitialUpdateFrame
            // does it later.
            if (::IsWindowVisible(child)) Activate(hwnd, t_clients[hwnd], child);
            return reinterpret_cast<LRESULT>(child);
        }
        case WM_MDIACTIVATE: {
            const auto child = reinterpret_cast<HWND>(wParam);
            // A window that is not a direct child of this client is ignored.
            if (::GetParent(child) == hwnd) Activate(hwnd, t_clients[hwnd], child);
            return 0;
        }
        case WM_MDIGETACTIVE: {
            ClientState& state = t_clients[hwnd];
            if (state.active && !::IsWindow(state.active)) state.active = nullptr;
            // The maximised flag is optional; with no active child it is set to false.
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = state.active && ::IsZoomed(state.active);
            return reinterpret_cast<LRESULT>(state.active);
        }
        case WM_MDIDESTROY: {
            const auto child = reinterpret_cast<HWND>(wParam);
            if (::GetParent(child) != hwnd) return 0;
            ClientState& state = t_clients[hwnd];
            // Activation moves on while the child still exists, so it still hears that it lost it.
            // The kChildGoing sent during the destruction then finds another child active and
            // changes nothing.
            if (state.active == child) Activate(hwnd, state, NextAfter(hwnd, child));
            ::DestroyWindow(child);
            return 0;
        }
        case WM_MDINEXT: {
            ClientState& state = t_clients[hwnd];
            HWND from = wParam ? reinterpret_cast<HWND>(wParam) : state.active;
            std::vector<HWND> order;
            for (HWND c : Children(hwnd))
                if (::IsWindowVisible(c)) order.push_back(c);
            // With fewer than two visible children there is nothing to switch to.
            if (order.size() < 2 || !from) return 0;
            if (lParam) {
                Activate(hwnd, state, order.back());  // the bottom one comes up
            } else {
                HWND next = nullptr;
                for (size_t i = 0; i < order.size(); ++i)
                    if (order[i] == from) next = order[(i + 1) % order.size()];
                // Sending the old child to the bottom makes repeated steps go round: A, B, C
                // becomes B, C, A. If it stayed second, the next step would return to A. The
                // backward step raises the bottom child, which undoes this.
                Activate(hwnd, state, next);
                ::SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
            return 0;
        }
        case kChildGoing: {
            const auto child = reinterpret_cast<HWND>(wParam);
            ClientState& state = t_clients[hwnd];
            // Catches a child destroyed directly rather than through WM_MDIDESTROY. It is still
            // listed among the children at this point, so NextAfter has to leave it out.
            if (state.active == child) Activate(hwnd, state, NextAfter(hwnd, child));
            return 0;
        }
        case WM_MDITILE: {
            std::vector<HWND> tiled;
            for (HWND c : Children(hwnd))
                if (::IsWindowVisible(c) && !::IsIconic(c)) tiled.push_back(c);
            if (tiled.empty()) return FALSE;
            RECT area{};
            ::GetClientRect(hwnd, &area);
            // Top of the z-order first, read along the columns (or the rows).
            const int n = static_cast<int>(tiled.size());
            // The smallest count whose square holds every window: 4 windows give 2 lines, 5 give
            // 3.
            int lines = 1;
            while (lines * lines < n) ++lines;
            const bool rows = wParam & MDITILE_HORIZONTAL;
            // `across` is the direction in which lines are stacked and `along` the one in which
            // windows follow each other within a line, so one loop serves both layouts.
            const int across = rows ? area.bottom : area.right;
            const int along = rows ? area.right : area.bottom;
            int at = 0;
            for (int line = 0; line < lines && at < n; ++line) {
                // The lines left share what is left, so every window is placed.
                const int inLine = (n - at + (lines - line) - 1) / (lines - line);
                // Each edge is computed from the whole length, so neighbours meet and rounding
                // leaves no gap: 800 over 3 lines splits at 266 and 533.
                const int a0 = across * line / lines, a1 = across * (line + 1) / lines;
                for (int k = 0; k < inLine; ++k, ++at) {
                    const int b0 = along * k / inLine, b1 = along * (k + 1) / inLine;
                    const HWND c = tiled[static_cast<size_t>(at)];
                    // Restored before it is placed, because a child still zoomed would be refitted
                    // to the whole client at the next WM_SIZE.
                    if (::IsZoomed(c)) ::ShowWindow(c, SW_RESTORE);
                    if (rows)
                        ::SetWindowPos(c, nullptr, b0, a0, b1 - b0, a1 - a0, SWP_NOZORDER | SWP_NOACTIVATE);
                    else
                        ::SetWindowPos(c, nullptr, a0, b0, a1 - a0, b1 - b0, SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            return TRUE;
        }
        case WM_MDIMAXIMIZE: ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED); return 0;
        case WM_MDIRESTORE: ::ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE); return 0;
        default: break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterClientClass() {
    // The static initialiser makes the registration run once, however many clients are created.
    static const bool done = plat::ui::RegisterWindowClass(MDI_CLIENT_CLASS, 0, ClientProc);
    (void)done;
}

}  // namespace

// A second call with a live client returns true and ignores idFirstChild. The window starts with
// no size and RecalcLayout then lays it out. `ccs` may live on the stack because the client reads
// it during creation.
bool CMDIFrameWnd::CreateClient(UINT idFirstChild) {
    if (::IsWindow(m_hWndMDIClient)) return true;
    RegisterClientClass();
    CLIENTCREATESTRUCT ccs{nullptr, idFirstChild};
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, MDI_CLIENT_CLASS, "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                       0, 0, 0, 0, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr,
                                       &ccs);
    RecalcLayout();
    return m_hWndMDIClient != nullptr;
}

int CMDIFrameWnd::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // Returning -1 from WM_CREATE makes the frame's creation fail, so a frame does not come up
    // without its client.
    return CreateClient() ? 0 : -1;
}

CWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    return FromHandle(reinterpret_cast<HWND>(
        ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized))));
}

// The base class gets the message first, so a key it translates never reaches the MDI keys. Ctrl
// together with Alt is left alone.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    if (CFrameWnd::PreTranslateMessage(msg)) return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    if (plat::desktop::MenuLoopOwner() != nullptr) return FALSE;  // an open menu takes the keys
    // The high bit of GetKeyState says the key is down; the low bit is only the toggle state.
    const auto held = [](int key) { return (::GetKeyState(key) & 0x8000) != 0; };
    if (!held(VK_CONTROL) || held(VK_MENU)) return FALSE;
    CWnd* child = MDIGetActive();
    if (child == nullptr) return FALSE;
    switch (msg->wParam) {
        case VK_F4:
            ::SendMessage(child->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        case VK_F6:
        case VK_TAB:
            ::SendMessage(m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(child->m_hWnd), held(VK_SHIFT) ? 1 : 0);
            return TRUE;
        default: return FALSE;
    }
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    if (child) ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    // Looks for an attached object without making a temporary one, since only the real child
    // object has the handlers to route to. A command the child does not take falls through to the
    // frame.
    CWnd* child = FromHandlePermanent(active);
    if (child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* frame, CCreateContext* context) {
    if (!frame) frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    // Refuses an object that already has a window, and a frame whose client has not been made yet.
    if (!frame || !::IsWindow(frame->m_hWndMDIClient) || m_hWnd) return FALSE;
    if (!className) className = AFX_WND_CLASS;
    CREATESTRUCT cs{};
    cs.lpszClass = className;
    cs.style = static_cast<LONG>(style);
    if (!PreCreateWindow(cs)) return FALSE;
    // PreCreateWindow may have changed the class and style, so both are read back from `cs`;
    // position and size come from `rect`. {10, 20, 310, 220} asks for x 10, y 20, 300 wide and 200
    // high. The context travels in lParam until OnCreate unpacks it.
    MDICREATESTRUCT mcs{cs.lpszClass, title, nullptr, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, static_cast<DWORD>(cs.style), reinterpret_cast<LPARAM>(context)};
    // The left edge alone decides this. The subtraction above would turn four CW_USEDEFAULT edges
    // into a width and height of zero.
    if (rect.left == CW_USEDEFAULT) mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;  // the client chooses
    const HWND client = frame->m_hWndMDIClient;
    return CreateTied([&] {
        return reinterpret_cast<HWND>(::SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    });
}

// Two steps up, since a child's parent is the client and the client's parent is the frame. Null
// when that window has no attached CMDIFrameWnd object.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    const HWND client = ::GetParent(m_hWnd);
    CWnd* frame = FromHandlePermanent(::GetParent(client));
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, frame);
}

void CMDIChildWnd::MDIActivate() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// The same view is passed as both the activated and the deactivated one, so it must rely on
// `activate` to tell gain from loss.
void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
    Default();
    if (CView* view = GetActiveView()) view->OnActivateView(activate, view, view);
}

// Serves both WM_CHILDACTIVATE and WM_MOUSEACTIVATE, so a click inside a child activates it.
// Default still supplies the answer to the message.
LRESULT CMDIChildWnd::OnChildActivate(WPARAM, LPARAM) {
    MDIActivate();
    return Default();
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    const CString title = TitleFromResource(resourceId);
    const CRect place(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // Made hidden: the initial update shows and activates it.
    return Create(nullptr, title, style & ~WS_VISIBLE, place, DYNAMIC_DOWNCAST(CMDIFrameWnd, parent), context);
}

int CMDIChildWnd::OnCreate(CREATESTRUCT* cs) {
    const auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
    return CreateWithContext(mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr, cs);
}

// The client must be told before the default handling, while the child is still a window that can
// receive its deactivation messages.
void CMDIChildWnd::OnDestroy() {
    ::SendMessage(::GetParent(m_hWnd), kChildGoing, reinterpret_cast<WPARAM>(m_hWnd), 0);
    Default();
}

void CMDIChildWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    CFrameWnd::InitialUpdateFrame(document, makeVisible);
    // Activation follows the base update. It is needed because WM_MDICREATE skipped the hidden
    // child; with makeVisible false the active child does not change here.
    if (makeVisible) MDIActivate();
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MDIACTIVATE()
    ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivate)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnChildActivate)
END_MESSAGE_MAP()
