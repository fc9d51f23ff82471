#include "layout/docking/layout_dock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "layout/windows/layout_wnd.h"
#include "layout/windows/window_frame.h"
#include "platform/desktop/input.h"
#include "platform/ui/deferred_positions.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

constexpr _tLayoutWndID kMainFrame = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kMdiClient = LAYOUT_WINDOW_VISIBLE_MDICLIENT;
constexpr _tLayoutWndID kVideo = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kVideo2 = LAYOUT_WINDOW_VISIBLE_VIDEO2;

// The side table: a side, its opposite and its two perpendicular sides.
struct SideRow {
    int32_t side, opposite, across1, across2;
};
constexpr SideRow kSideTable[] = {
    {kSideLeft, kSideRight, kSideTop, kSideBottom},
    {kSideRight, kSideLeft, kSideTop, kSideBottom},
    {kSideTop, kSideBottom, kSideLeft, kSideRight},
    {kSideBottom, kSideTop, kSideLeft, kSideRight},
};

HWND HwndOf(const CLayoutWnd* w) { return w != nullptr ? w->GetLayoutHwnd() : nullptr; }

bool HasChildStyle(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0; }

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientScreenRectOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT WindowRectFromClient(HWND hwnd, RECT client) {
    AddWindowFrame(hwnd, &client);
    return client;
}

bool SameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A change of a relative rectangle: to the nearest integer (halves away from
// zero) once it is a whole pixel or more, else none.
double WholeChange(double change) { return std::fabs(change) >= 1.0 ? std::round(change) : 0.0; }

void Offset(RECT& r, LONG dx, LONG dy) {
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The parent a WS_CHILD window's rectangles are given in; null for others.
HWND ParentOfChild(HWND hwnd) { return HasChildStyle(hwnd) ? GetParent(hwnd) : nullptr; }

void ToScreen(HWND parent, RECT& r) {
    if (parent != nullptr) MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&r), 2);
}
void FromScreen(HWND parent, RECT& r) {
    if (parent != nullptr) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
}

}  // namespace

int32_t OppositeSide(int32_t side) {
    for (const SideRow& row : kSideTable)
        if (row.side == side) return row.opposite;
    return kNoSide;
}

std::array<int32_t, 4> SidesForSizingEdge(WPARAM edge) {
    switch (edge) {
        case WMSZ_LEFT: return {kSideLeft, kNoSide, kNoSide, kNoSide};
        case WMSZ_TOP: return {kSideTop, kNoSide, kNoSide, kNoSide};
        case WMSZ_RIGHT: return {kSideRight, kNoSide, kNoSide, kNoSide};
        case WMSZ_BOTTOM: return {kSideBottom, kNoSide, kNoSide, kNoSide};
        case WMSZ_TOPLEFT: return {kSideTop, kSideLeft, kNoSide, kNoSide};
        case WMSZ_TOPRIGHT: return {kSideTop, kSideRight, kNoSide, kNoSide};
        case WMSZ_BOTTOMLEFT: return {kSideBottom, kSideLeft, kNoSide, kNoSide};
        case WMSZ_BOTTOMRIGHT: return {kSideBottom, kSideRight, kNoSide, kNoSide};
        default: return {kNoSide, kNoSide, kNoSide, kNoSide};
    }
}

LONG& SideOf(RECT& r, int32_t side) {
    switch (side) {
        case kSideTop: return r.top;
        case kSideRight: return r.right;
        case kSideBottom: return r.bottom;
        default: return r.left;
    }
}
LONG SideOf(const RECT& r, int32_t side) { return SideOf(const_cast<RECT&>(r), side); }

// ---- the edge graph ----------------------------------------------------------

CLayoutDockInfo::DockEdges::DockEdges() {
    edges[0].side = kSideLeft;
    edges[1].side = kSideTop;
    edges[2].side = kSideRight;
    edges[3].side = kSideBottom;
}

bool CLayoutDockInfo::IsSide(int32_t side) {
    return side == kSideLeft || side == kSideTop || side == kSideRight || side == kSideBottom;
}

const CLayoutDockInfo::DockEdges* CLayoutDockInfo::EdgesOf(_tLayoutWndID id) const {
    const auto it = m_windows.find(id);
    return it != m_windows.end() ? it->second.get() : nullptr;
}

bool CLayoutDockInfo::Connect(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB) {
    if (!IsSide(sideA) || !IsSide(sideB) || a == b) return false;
    for (const _tLayoutWndID id : {a, b})
        if (!m_windows.count(id)) m_windows[id] = std::make_unique<DockEdges>();
    DockInfo& e = m_windows[a]->Of(sideA);
    DockInfo& f = m_windows[b]->Of(sideB);
    if (IsConnected(a, sideA, b, sideB, 0, true)) return false;
    // At most one edge of each other window: an earlier join of these edges goes.
    if (const auto g = e.joined.find(b); g != e.joined.end()) g->second->joined.erase(a);
    if (const auto h = f.joined.find(a); h != f.joined.end()) h->second->joined.erase(b);
    e.joined[b] = &f;
    f.joined[a] = &e;
    return true;
}

bool CLayoutDockInfo::Disconnect(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB) {
    if (!IsSide(sideA) || !IsSide(sideB) || !IsConnected(a, sideA, b, sideB, 0, false)) return false;
    m_windows[a]->Of(sideA).joined.erase(b);
    m_windows[b]->Of(sideB).joined.erase(a);
    return true;
}

bool CLayoutDockInfo::IsConnected(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB,
                                  _tLayoutWndID excluded, bool search) const {
    if (!IsSide(sideA) || !IsSide(sideB)) return false;
    const auto ea = m_windows.find(a), eb = m_windows.find(b);
    if (ea == m_windows.end() || eb == m_windows.end()) return false;
    const DockInfo& e = ea->second->Of(sideA);
    const DockInfo* f = &eb->second->Of(sideB);
    if (const auto it = e.joined.find(b); it != e.joined.end() && it->second == f) return true;
    if (!search) return false;
    Visited visited;
    return IsConnectedFrom(a, sideA, b, sideB, excluded, visited);
}

bool CLayoutDockInfo::IsConnectedFrom(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB,
                                      _tLayoutWndID excluded, Visited& visited) const {
    visited.emplace_back(a, sideA);
    const auto ea = m_windows.find(a), eb = m_windows.find(b);
    if (ea == m_windows.end() || eb == m_windows.end()) return false;
    const DockInfo& e = ea->second->Of(sideA);
    const DockInfo* f = &eb->second->Of(sideB);
    if (const auto it = e.joined.find(b); it != e.joined.end() && it->second == f) return true;
    for (const auto& [n, edge] : e.joined) {
        if (n == b || n == excluded) continue;
        if (std::find(visited.begin(), visited.end(), std::make_pair(n, edge->side)) != visited.end()) continue;
        if (IsConnectedFrom(n, edge->side, b, sideB, a, visited)) return true;
    }
    return false;
}

// ---- the docking object --------------------------------------------------------

CLayoutDock::CLayoutDock(ILayoutWndManager* manager, const IDockingLayout* layout)
    : m_manager(manager), m_layout(layout) {}

std::vector<CLayoutWnd*> CLayoutDock::WindowsOfLayout() const {
    std::vector<CLayoutWnd*> out;
    if (m_manager == nullptr || m_layout == nullptr) return out;
    const _tLayoutWndID shown = m_layout->GetVisibleWindows();
    for (CLayoutWnd* w : m_manager->GetLayoutWindows())
        if ((w->GetLayoutID() & shown) != 0 && HwndOf(w) != nullptr) out.push_back(w);
    return out;
}

CLayoutWnd* CLayoutDock::WindowOfId(_tLayoutWndID id) const {
    CLayoutWnd* w = FindLayoutWindow(m_manager, id);
    return HwndOf(w) != nullptr ? w : nullptr;
}

bool CLayoutDock::CanPair(const CLayoutWnd* a, const CLayoutWnd* b) const {
    if (a == nullptr || b == nullptr) return false;
    const _tLayoutWndID x = a->GetLayoutID(), y = b->GetLayoutID();
    // Windows of one ID share their edges in the graph: they never pair.
    if (x == y) return false;
    return !((x == kMdiClient && y == kMainFrame) || (x == kMainFrame && y == kMdiClient));
}

void CLayoutDock::SetLink(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB, bool join) {
    if (join)
        m_dockInfo.Connect(a, sideA, b, sideB);
    else
        m_dockInfo.Disconnect(a, sideA, b, sideB);
}

int32_t CLayoutDock::FindLinkedSide(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b) const {
    for (const int32_t s : {kSideLeft, kSideRight, kSideTop, kSideBottom})
        if (m_dockInfo.IsConnected(a, sideA, b, s, 0, true)) return s;
    return kNoSide;
}

bool CLayoutDock::IsEdgeAnchored(int32_t side, _tLayoutWndID id) const {
    return m_dockInfo.IsConnected(kMdiClient, side, id, side, 0, true) ||
           m_dockInfo.IsConnected(kMainFrame, side, id, side, 0, true);
}

bool CLayoutDock::IsEdgeFixed(int32_t side, _tLayoutWndID id) const {
    if (IsEdgeAnchored(side, id)) return true;
    // Preview monitors keep their picture size: an edge resting against an
    // anchored monitor is fixed too.
    for (const _tLayoutWndID monitor : {kVideo, kVideo2})
        if (m_dockInfo.IsConnected(id, side, monitor, OppositeSide(side), 0, true) && IsEdgeAnchored(side, monitor))
            return true;
    return false;
}

void CLayoutDock::UpdateAdjacency(CLayoutWnd* window, const RECT& r) {
    if (m_layout == nullptr || m_manager == nullptr || window == nullptr) return;
    const _tLayoutWndID allowed = m_layout->GetAllowedWindows(), shown = m_layout->GetVisibleWindows();
    const _tLayoutWndID id = window->GetLayoutID();
    if ((allowed & id) == 0) return;
    for (CLayoutWnd* w : m_manager->GetLayoutWindows()) {
        if (w == window || (allowed & w->GetLayoutID()) == 0 || !CanPair(window, w) || HwndOf(w) == nullptr) continue;
        const RECT o = WindowRectOf(HwndOf(w));
        const _tLayoutWndID other = w->GetLayoutID();
        const bool bothShown = (shown & id) != 0 && (shown & other) != 0;
        for (const SideRow& row : kSideTable) {
            const bool overlap = std::min(SideOf(r, row.across2), SideOf(o, row.across2)) -
                                     std::max(SideOf(r, row.across1), SideOf(o, row.across1)) >
                                 0;
            const bool may = overlap && bothShown;
            const int32_t s = row.side, op = row.opposite;
            SetLink(id, s, other, op, may && SideOf(r, s) == SideOf(o, op));
            SetLink(id, s, other, s, may && SideOf(r, s) == SideOf(o, s));
            SetLink(id, op, other, s, may && SideOf(r, op) == SideOf(o, s));
            SetLink(id, op, other, op, may && SideOf(r, op) == SideOf(o, op));
        }
    }
}

void CLayoutDock::RebuildAdjacency() {
    if (m_manager == nullptr) return;
    for (CLayoutWnd* w : m_manager->GetLayoutWindows())
        if (const HWND h = HwndOf(w)) UpdateAdjacency(w, WindowRectOf(h));
}

bool CLayoutDock::RelativeToMdiClient(const RECT& windowRect, CDblRect* out) const {
    CLayoutWnd* mdi = WindowOfId(kMdiClient);
    if (mdi == nullptr) return false;
    RECT v = windowRect;
    FromScreen(HwndOf(mdi), v);
    *out = CDblRect{double(v.left), double(v.top), double(v.right), double(v.bottom)};
    return true;
}

bool CLayoutDock::GetRelativeRect(CLayoutWnd* window, CDblRect* out) const {
    const auto it = m_relativeRects.find(window);
    if (it == m_relativeRects.end()) return false;
    if (out != nullptr) *out = it->second;
    return true;
}

void CLayoutDock::CaptureLayout() {
    if (m_manager == nullptr) return;
    // Taken afresh: nothing stays of windows that went away since.
    m_lastClientRects.clear();
    m_lastPositions.clear();
    m_relativeRects.clear();
    m_dockInfo = CLayoutDockInfo();
    for (CLayoutWnd* w : m_manager->GetLayoutWindows()) {
        const HWND h = HwndOf(w);
        if (h == nullptr) continue;
        const RECT client = ClientScreenRectOf(h);
        m_lastClientRects[w] = client;
        m_lastPositions[w] = POINT{client.left, client.top};
        CDblRect relative;
        if (RelativeToMdiClient(WindowRectFromClient(h, client), &relative)) m_relativeRects[w] = relative;
    }
    RebuildAdjacency();
}

void CLayoutDock::ForgetWindow(const CLayoutWnd* window) {
    CLayoutWnd* key = const_cast<CLayoutWnd*>(window);
    m_lastClientRects.erase(key);
    m_lastPositions.erase(key);
    m_relativeRects.erase(key);
}

void CLayoutDock::BeginDrag(CLayoutWnd* window, WPARAM, LPARAM) {
    const HWND h = HwndOf(window);
    if (h == nullptr) return;
    m_dragStartRect = WindowRectOf(h);
    GetCursorPos(&m_dragStartCursor);
    m_firstSizingStep = true;
    m_attached.clear();
}

void CLayoutDock::EndDrag(CLayoutWnd*, WPARAM, LPARAM) {}

LRESULT CLayoutDock::OnMoving(CLayoutWnd* window, WPARAM, RECT* proposed) {
    const HWND h = HwndOf(window);
    if (h == nullptr || proposed == nullptr) return 0;
    if (m_layout == nullptr || window->GetLayoutID() == kMainFrame || ShiftDown()) return 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT r = m_dragStartRect;
    Offset(r, cursor.x - m_dragStartCursor.x, cursor.y - m_dragStartCursor.y);
    SnapMovingRect(window, r);
    FromScreen(ParentOfChild(h), r);
    *proposed = r;
    return 0;
}

bool CLayoutDock::SnapMovingRect(CLayoutWnd* window, RECT& rect) const {
    const RECT given = rect;
    bool matched = false;
    for (CLayoutWnd* w : WindowsOfLayout()) {
        if (w == window || !CanPair(window, w)) continue;
        const RECT o = WindowRectOf(HwndOf(w));
        for (const SideRow& row : kSideTable) {
            const LONG at = SideOf(given, row.side);
            LONG to;
            if (std::abs(SideOf(o, row.opposite) - at) < m_snapDistance)
                to = SideOf(o, row.opposite);
            else if (std::abs(SideOf(o, row.side) - at) < m_snapDistance)
                to = SideOf(o, row.side);
            else
                continue;
            SideOf(rect, row.side) = to;
            SideOf(rect, row.opposite) = SideOf(given, row.opposite) + (to - at);
            matched = true;
        }
    }
    return matched;
}

bool CLayoutDock::OnSizing(CLayoutWnd* window, WPARAM edge, RECT* proposed) {
    const HWND h = HwndOf(window);
    if (h == nullptr || proposed == nullptr) return false;
    const bool shift = ShiftDown(), control = ControlDown();
    if (m_layout == nullptr || window->GetLayoutID() == kMainFrame || shift) return true;
    const Sides sides = SidesForSizingEdge(edge);
    const HWND parent = ParentOfChild(h);
    RECT r = *proposed;
    ToScreen(parent, r);
    if (!control && m_firstSizingStep) {
        CollectTempDockInfo(window, sides, m_attached);
        m_firstSizingStep = false;
    }
    SnapSizingEdges(window, sides, r);
    if (!control) ApplyDockInfo(window, r, sides, m_attached);
    FromScreen(parent, r);
    *proposed = r;
    return true;
}

bool CLayoutDock::SnapSizingEdges(CLayoutWnd* window, const Sides& sides, RECT& rect) const {
    bool changed = false;
    const std::vector<CLayoutWnd*> windows = WindowsOfLayout();
    for (const SideRow& row : kSideTable) {
        for (const int32_t given : sides) {
            if (given != row.side) continue;
            LONG best = m_snapDistance, target = SideOf(rect, row.side);
            for (CLayoutWnd* w : windows) {
                if (w == window || !CanPair(window, w)) continue;
                bool skip = false;
                for (const tTempDockInfo& a : m_attached)
                    if (a.side == row.side && (a.window == w || !CanPair(w, a.window))) skip = true;
                if (skip) continue;
                const RECT o = WindowRectOf(HwndOf(w));
                const LONG d1 = std::abs(SideOf(rect, row.side) - SideOf(o, row.opposite));
                const LONG d2 = std::abs(SideOf(rect, row.side) - SideOf(o, row.side));
                const LONG d = std::min(d1, d2);
                if (d < best) {
                    best = d;
                    target = d1 <= d2 ? SideOf(o, row.opposite) : SideOf(o, row.side);
                }
            }
            if (target != SideOf(rect, row.side)) {
                SideOf(rect, row.side) = target;
                changed = true;
            }
        }
    }
    return changed;
}

void CLayoutDock::CollectTempDockInfo(CLayoutWnd* window, const Sides& sides, std::vector<tTempDockInfo>& out) const {
    out.clear();
    if (window == nullptr || m_layout == nullptr) return;
    const _tLayoutWndID maximized = m_layout->GetMaximizedWindows();
    for (CLayoutWnd* w : WindowsOfLayout()) {
        if (w == window || w->GetLayoutID() == kMdiClient || (maximized & w->GetLayoutID()) != 0) continue;
        for (const int32_t k : sides) {
            if (k == kNoSide) continue;
            const int32_t d = FindLinkedSide(window->GetLayoutID(), k, w->GetLayoutID());
            if (d != kNoSide) out.push_back(tTempDockInfo{k, w, d});
        }
    }
}

bool CLayoutDock::ApplyDockInfo(CLayoutWnd* window, const RECT& rect, const Sides& sides,
                                const std::vector<tTempDockInfo>& attached) const {
    if (HwndOf(window) == nullptr || m_layout == nullptr || m_manager == nullptr) return false;
    std::vector<tTempPos> moves;
    const auto entryOf = [&moves](CLayoutWnd* w) -> tTempPos* {
        for (tTempPos& m : moves)
            if (m.window == w) return &m;
        return nullptr;
    };
    bool moved = false;
    for (const int32_t k : sides) {
        if (k == kNoSide) continue;
        for (const tTempDockInfo& a : attached) {
            if (a.side != k || HwndOf(a.window) == nullptr) continue;
            tTempPos* entry = entryOf(a.window);
            if (entry == nullptr) {
                moves.push_back(tTempPos{a.window, WindowRectOf(HwndOf(a.window))});
                entry = &moves.back();
            }
            MINMAXINFO info{};
            SendMessage(HwndOf(a.window), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            const LONG minWidth = info.ptMinTrackSize.x, minHeight = info.ptMinTrackSize.y;
            RECT& w = entry->rect;
            const LONG at = SideOf(rect, k);
            switch (a.attachedSide) {
                case kSideLeft: w.left = std::min(at, w.right - minWidth); break;
                case kSideTop: w.top = std::min(at, w.bottom - minHeight); break;
                case kSideRight: w.right = std::max(at, w.left + minWidth); break;
                case kSideBottom: w.bottom = std::max(at, w.top + minHeight); break;
                default: break;
            }
            moved = true;
        }
    }
    if (tTempPos* own = entryOf(window))
        own->rect = rect;
    else
        moves.push_back(tTempPos{window, rect});
    ApplyDockMoves(moves, true);
    return moved;
}

bool ApplyDockMoves(const std::vector<tTempPos>& moves, bool trace) {
    HDWP batch = BeginDeferWindowPos(static_cast<int>(moves.size()));
    if (batch == nullptr) return false;
    for (const tTempPos& m : moves) {
        const HWND h = HwndOf(m.window);
        RECT r = m.rect;
        FromScreen(ParentOfChild(h), r);
        batch = DeferWindowPos(batch, h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                               SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        if (batch == nullptr) {
            // The failed batch is gone with nothing of it applied.
            if (trace)
                TraceLine("%s(%ld): ERROR: DeferWindowPos returns %08lx\n", "layout_dock", static_cast<long>(__LINE__),
                          static_cast<unsigned long>(plat::GetLastError()));
            return false;
        }
    }
    return EndDeferWindowPos(batch) != FALSE;
}

CLayoutDock::Sides CLayoutDock::PlanResize(CLayoutWnd* window, RECT* rect, LayoutSize size) const {
    Sides free{kNoSide, kNoSide, kNoSide, kNoSide};
    if (window == nullptr || rect == nullptr) return free;
    const _tLayoutWndID id = window->GetLayoutID();
    const bool leftFree = !IsEdgeFixed(kSideLeft, id), rightFree = !IsEdgeFixed(kSideRight, id);
    const bool topFree = !IsEdgeFixed(kSideTop, id), bottomFree = !IsEdgeFixed(kSideBottom, id);
    // How far the low and high edge go out: a fixed edge stays unless both are.
    const auto split = [](LONG grow, bool lowFree, bool highFree) -> std::pair<LONG, LONG> {
        if (!lowFree && highFree) return {0, grow};
        if (lowFree && !highFree) return {grow, 0};
        return {grow / 2, grow / 2};
    };
    const auto [l, r] = split(size.cx - (rect->right - rect->left), leftFree, rightFree);
    const auto [t, b] = split(size.cy - (rect->bottom - rect->top), topFree, bottomFree);
    rect->left -= l;
    rect->right += r;
    rect->top -= t;
    rect->bottom += b;
    free[0] = leftFree ? kSideLeft : kNoSide;
    free[1] = topFree ? kSideTop : kNoSide;
    free[2] = rightFree ? kSideRight : kNoSide;
    free[3] = bottomFree ? kSideBottom : kNoSide;
    return free;
}

void CLayoutDock::ResizeInDock(CLayoutWnd* window, LayoutSize size) {
    const HWND h = HwndOf(window);
    if (h == nullptr) return;
    RECT r = WindowRectOf(h);
    const Sides free = PlanResize(window, &r, size);
    std::vector<tTempDockInfo> attached;
    CollectTempDockInfo(window, free, attached);
    for (const tTempDockInfo& a : attached) {
        const _tLayoutWndID id = a.window->GetLayoutID();
        if (id == kVideo || id == kVideo2 || IsEdgeAnchored(OppositeSide(a.attachedSide), id)) continue;
        RECT r2 = WindowRectOf(HwndOf(a.window));
        const LONG shift = SideOf(r, a.side) - SideOf(r2, a.attachedSide);
        if (shift == 0) continue;
        SideOf(r2, a.attachedSide) += shift;
        SideOf(r2, OppositeSide(a.attachedSide)) += shift;
        const Sides free2 = PlanResize(a.window, &r2, LayoutSize{r2.right - r2.left, r2.bottom - r2.top});
        std::vector<tTempDockInfo> second;
        CollectTempDockInfo(a.window, free2, second);
        ApplyDockInfo(a.window, r2, free2, second);
    }
    ApplyDockInfo(window, r, free, attached);
}

void CLayoutDock::OnWindowMoved(CLayoutWnd* window, WPARAM, LPARAM lParam) {
    const HWND h = HwndOf(window);
    if (h == nullptr) return;
    const RECT client = ClientScreenRectOf(h);
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const auto last = m_lastPositions.find(window);
    if (last != m_lastPositions.end() && last->second.x == p.x && last->second.y == p.y) return;
    const auto lastClient = m_lastClientRects.find(window);
    if (lastClient == m_lastClientRects.end() || SameSize(lastClient->second, client)) {
        // Moved without resizing: the floating windows on the main frame go
        // along, and child windows moved with their parent.
        if (last != m_lastPositions.end()) MainFrameMoved(window, last->second, p);
        m_lastClientRects[window] = client;
        for (CLayoutWnd* w : WindowsOfLayout())
            if (w != window && HasChildStyle(HwndOf(w))) m_lastClientRects[w] = ClientScreenRectOf(HwndOf(w));
    }
    const RECT windowRect = WindowRectFromClient(h, client);
    CDblRect v;
    if (RelativeToMdiClient(windowRect, &v)) {
        const auto stored = m_relativeRects.find(window);
        if (stored != m_relativeRects.end()) {
            CDblRect& d = stored->second;
            const double dx = WholeChange(v.left - d.left), dy = WholeChange(v.top - d.top);
            d.left += dx, d.right += dx, d.top += dy, d.bottom += dy;
        } else {
            m_relativeRects[window] = v;
        }
    }
    UpdateAdjacency(window, windowRect);
    m_lastPositions[window] = p;
}

void CLayoutDock::OnWindowSized(CLayoutWnd* window, WPARAM, LPARAM) {
    const HWND h = HwndOf(window);
    if (h == nullptr) return;
    const RECT client = ClientScreenRectOf(h);
    const auto last = m_lastClientRects.find(window);
    if (last != m_lastClientRects.end() && SameRect(last->second, client)) return;
    const RECT old = last != m_lastClientRects.end() ? last->second : client;
    MdiClientSized(window, old, client);
    m_lastClientRects[window] = client;
    const RECT windowRect = WindowRectFromClient(h, client);
    CDblRect v;
    if (RelativeToMdiClient(windowRect, &v)) {
        const auto stored = m_relativeRects.find(window);
        if (stored != m_relativeRects.end()) {
            CDblRect& d = stored->second;
            d.right += WholeChange((v.right - v.left) - (d.right - d.left));
            d.bottom += WholeChange((v.bottom - v.top) - (d.bottom - d.top));
        } else {
            m_relativeRects[window] = v;
        }
    }
    UpdateAdjacency(window, windowRect);
}

void CLayoutDock::MainFrameMoved(CLayoutWnd* window, POINT oldPosition, POINT newPosition) {
    const HWND h = HwndOf(window);
    if (h == nullptr || window->GetLayoutID() != kMainFrame) return;
    RECT client{};
    GetClientRect(h, &client);
    const RECT oldClient{oldPosition.x, oldPosition.y, oldPosition.x + client.right, oldPosition.y + client.bottom};
    const LONG dx = newPosition.x - oldPosition.x, dy = newPosition.y - oldPosition.y;
    std::vector<tTempPos> moves;
    for (CLayoutWnd* w : WindowsOfLayout()) {
        const HWND o = HwndOf(w);
        if (w == window || HasChildStyle(o)) continue;
        RECT r = WindowRectOf(o);
        if (!Inside(r, oldClient)) continue;
        Offset(r, dx, dy);
        moves.push_back(tTempPos{w, r});
    }
    if (!moves.empty()) ApplyDockMoves(moves, false);
}

void CLayoutDock::MdiClientSized(CLayoutWnd* window, const RECT& oldClient, const RECT& newClient) {
    if (HwndOf(window) == nullptr || window->GetLayoutID() != kMdiClient) return;
    CLayoutWnd* main = WindowOfId(kMainFrame);
    CLayoutWnd* mdi = WindowOfId(kMdiClient);
    if (main == nullptr || mdi == nullptr) return;
    const HWND mdiHwnd = HwndOf(mdi);
    const auto lastClientOf = [this](CLayoutWnd* w) {
        const auto it = m_lastClientRects.find(w);
        return it != m_lastClientRects.end() ? it->second : ClientScreenRectOf(HwndOf(w));
    };
    const RECT mdiRect = WindowRectFromClient(mdiHwnd, lastClientOf(mdi));
    std::vector<tTempPos> moves;
    for (CLayoutWnd* w : WindowsOfLayout()) {
        const HWND o = HwndOf(w);
        if (w == main || w == mdi || HasChildStyle(o)) continue;
        const RECT r = WindowRectOf(o);
        if (Inside(r, mdiRect)) moves.push_back(tTempPos{w, r});
    }
    const LONG oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
    const LONG newW = newClient.right - newClient.left, newH = newClient.bottom - newClient.top;
    // Nothing to lay out from or onto a client of no size.
    if (moves.empty() || oldW <= 0 || oldH <= 0 || newW <= 0 || newH <= 0) return;
    const double sx = double(oldW) / double(newW), sy = double(oldH) / double(newH);
    // The MDI client's own window rectangle in its client coordinates.
    RECT mdiSelf = WindowRectFromClient(mdiHwnd, newClient);
    FromScreen(mdiHwnd, mdiSelf);

    struct Placed {
        _tLayoutWndID id;
        RECT rect;
    };
    // One pass along an axis: low and high are left/right or top/bottom.
    const auto pass = [&](int32_t low, int32_t high, double scale) {
        std::vector<tTempPos*> order;
        for (tTempPos& m : moves) order.push_back(&m);
        std::stable_sort(order.begin(), order.end(),
                         [low](const tTempPos* a, const tTempPos* b) { return SideOf(a->rect, low) < SideOf(b->rect, low); });
        std::vector<Placed> placed{{kMdiClient, mdiSelf}};
        for (tTempPos* m : order) {
            const auto stored = m_relativeRects.find(m->window);
            if (stored == m_relativeRects.end()) continue;
            CDblRect& d = stored->second;
            double& dLow = low == kSideLeft ? d.left : d.top;
            double& dHigh = low == kSideLeft ? d.right : d.bottom;
            const _tLayoutWndID id = m->window->GetLayoutID();
            double newLow = dLow / scale;
            for (const Placed& p : placed) {
                if (m_dockInfo.IsConnected(id, low, p.id, low, 0, true)) {
                    newLow = SideOf(p.rect, low);
                    break;
                }
                if (m_dockInfo.IsConnected(id, low, p.id, high, 0, true)) {
                    newLow = SideOf(p.rect, high);
                    break;
                }
            }
            double newHigh = (dHigh - dLow) / scale + newLow;
            for (const Placed& p : placed)
                if (m_dockInfo.IsConnected(id, high, p.id, high, 0, true)) {
                    newHigh = SideOf(p.rect, high);
                    break;
                }
            dLow = newLow;
            dHigh = newHigh;
            RECT r{LONG(std::lround(d.left)), LONG(std::lround(d.top)), LONG(std::lround(d.right)),
                   LONG(std::lround(d.bottom))};
            placed.push_back(Placed{id, r});
            ToScreen(mdiHwnd, r);
            m->rect = r;
        }
    };
    if (oldW != newW) pass(kSideLeft, kSideRight, sx);
    if (oldH != newH) pass(kSideTop, kSideBottom, sy);
    ApplyDockMoves(moves, false);
}

}  // namespace layout
