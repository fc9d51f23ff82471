// The docking object of a layout with LAYOUT_OPT_DOCKING. It keeps a graph of
// the window edges that touch or line up, and uses it while the user moves and
// sizes layout windows: a moved window snaps to nearby edges, a dragged edge
// snaps and pushes or pulls the edges joined with it (Ctrl: the neighbours
// stay; Shift: no docking), a program request for a new size grows a window on
// its free sides and shifts its neighbours, floating windows inside the main
// frame move with it, and those inside the MDI client are laid out again
// proportionally when it changes size. The moves of one step go out in one
// deferred window-position batch.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "layout/records/layout_records.h"
#include "layout/windows/layout_dock_sink.h"
#include "layout/windows/layout_wnd_manager.h"

namespace layout {

// Window sides as the docking object codes them; kNoSide is no side.
inline constexpr int32_t kSideLeft = 0;
inline constexpr int32_t kSideTop = 4;
inline constexpr int32_t kSideRight = 8;
inline constexpr int32_t kSideBottom = 12;
inline constexpr int32_t kNoSide = 0xFFF;

// The opposite of a side; kNoSide for anything that is not a side.
int32_t OppositeSide(int32_t side);
// The sides a WM_SIZING edge code moves (left/right first, then top/bottom),
// the others kNoSide; four times kNoSide for an unknown code.
std::array<int32_t, 4> SidesForSizingEdge(WPARAM edge);
// A rectangle's coordinate of a side.
LONG& SideOf(RECT& rect, int32_t side);
LONG SideOf(const RECT& rect, int32_t side);

// What the docking object asks of its layout: the windows it shows, allows
// and has maximised.
class IDockingLayout {
public:
    virtual ~IDockingLayout() = default;
    virtual _tLayoutWndID GetVisibleWindows() const = 0;
    virtual _tLayoutWndID GetAllowedWindows() const = 0;
    virtual _tLayoutWndID GetMaximizedWindows() const = 0;
};

// The edge graph: which edges of which windows are joined. A join is
// symmetric, and an edge is joined with at most one edge of each other window.
class CLayoutDockInfo {
public:
    struct DockInfo {
        int32_t side = kNoSide;
        std::map<_tLayoutWndID, DockInfo*> joined;
    };
    // The four edges of one window: left, top, right, bottom.
    struct DockEdges {
        DockEdges();
        DockInfo edges[4];
        DockInfo& Of(int32_t side) { return edges[side / 4]; }
    };

    // True when a new join was made.
    bool Connect(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB);
    // True when a direct join was removed.
    bool Disconnect(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB);
    // Whether the edges are joined directly, or (with search) through a chain of
    // joined edges that does not pass `excluded`. Each edge is visited at most
    // once in one query, so a closed chain ends.
    bool IsConnected(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB, _tLayoutWndID excluded,
                     bool search) const;
    // The edges of a window joined with anything, for inspection.
    const DockEdges* EdgesOf(_tLayoutWndID id) const;

private:
    using Visited = std::vector<std::pair<_tLayoutWndID, int32_t>>;
    bool IsConnectedFrom(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB, _tLayoutWndID excluded,
                         Visited& visited) const;
    static bool IsSide(int32_t side);

    std::map<_tLayoutWndID, std::unique_ptr<DockEdges>> m_windows;
};

class CLayoutDock : public ILayoutDock {
public:
    // An attached window: the dragged window's side, the window and its side
    // joined with it.
    struct tTempDockInfo {
        int32_t side = kNoSide;
        CLayoutWnd* window = nullptr;
        int32_t attachedSide = kNoSide;
    };
    struct CDblRect {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    using Sides = std::array<int32_t, 4>;

    CLayoutDock(ILayoutWndManager* manager, const IDockingLayout* layout);

    // Takes the present arrangement: last client rectangles and positions,
    // rectangles relative to the MDI client, the edge graph.
    void CaptureLayout();
    // Drops what was kept about a window that goes away, so a window made
    // later at the same address starts afresh.
    void ForgetWindow(const CLayoutWnd* window);

    void BeginDrag(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) override;
    void EndDrag(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMoving(CLayoutWnd* window, WPARAM wParam, RECT* proposed) override;
    bool OnSizing(CLayoutWnd* window, WPARAM edge, RECT* proposed) override;
    void OnWindowMoved(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) override;
    void OnWindowSized(CLayoutWnd* window, WPARAM wParam, LPARAM lParam) override;
    // Gives the window the window size `size`, growing it on its free sides
    // and shifting the windows attached there.
    void ResizeInDock(CLayoutWnd* window, LayoutSize size);

    // The steps, open for the preview monitor and the tests.
    // Grows `rect` to `size` on the free sides (fixed ones stay, both fixed or
    // both free share the growth); the free sides, kNoSide for fixed ones.
    Sides PlanResize(CLayoutWnd* window, RECT* rect, LayoutSize size) const;
    bool SnapMovingRect(CLayoutWnd* window, RECT& rect) const;
    bool SnapSizingEdges(CLayoutWnd* window, const Sides& sides, RECT& rect) const;
    void CollectTempDockInfo(CLayoutWnd* window, const Sides& sides, std::vector<tTempDockInfo>& out) const;
    bool ApplyDockInfo(CLayoutWnd* window, const RECT& rect, const Sides& sides,
                       const std::vector<tTempDockInfo>& attached) const;
    void UpdateAdjacency(CLayoutWnd* window, const RECT& windowRect);
    void RebuildAdjacency();
    bool IsEdgeAnchored(int32_t side, _tLayoutWndID id) const;
    bool IsEdgeFixed(int32_t side, _tLayoutWndID id) const;
    int32_t FindLinkedSide(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b) const;

    const CLayoutDockInfo& GetDockInfo() const { return m_dockInfo; }
    CLayoutDockInfo& GetDockInfo() { return m_dockInfo; }
    const std::vector<tTempDockInfo>& GetAttachedWindows() const { return m_attached; }
    bool GetRelativeRect(CLayoutWnd* window, CDblRect* out) const;
    int32_t GetSnapDistance() const { return m_snapDistance; }

private:
    // The registered windows whose ID the layout shows, in list order.
    std::vector<CLayoutWnd*> WindowsOfLayout() const;
    CLayoutWnd* WindowOfId(_tLayoutWndID id) const;
    bool CanPair(const CLayoutWnd* a, const CLayoutWnd* b) const;
    void SetLink(_tLayoutWndID a, int32_t sideA, _tLayoutWndID b, int32_t sideB, bool join);
    // A window's rectangle in the MDI client's client coordinates.
    bool RelativeToMdiClient(const RECT& windowRect, CDblRect* out) const;
    void MainFrameMoved(CLayoutWnd* window, POINT oldPosition, POINT newPosition);
    void MdiClientSized(CLayoutWnd* window, const RECT& oldClient, const RECT& newClient);

    ILayoutWndManager* m_manager;
    const IDockingLayout* m_layout;
    int32_t m_snapDistance = 20;
    CLayoutDockInfo m_dockInfo;
    RECT m_dragStartRect{};
    POINT m_dragStartCursor{};
    bool m_firstSizingStep = false;
    std::vector<tTempDockInfo> m_attached;
    std::map<CLayoutWnd*, POINT> m_lastPositions;
    std::map<CLayoutWnd*, RECT> m_lastClientRects;
    std::map<CLayoutWnd*, CDblRect> m_relativeRects;
};

// One window move of a batch: the window and its window rectangle in screen
// coordinates.
struct tTempPos {
    CLayoutWnd* window = nullptr;
    RECT rect{};
};
// Applies the moves in one deferred batch (no z-order change, no
// activation); a failed entry ends the batch, traced when `trace` is set.
// False when the batch failed.
bool ApplyDockMoves(const std::vector<tTempPos>& moves, bool trace);

}  // namespace layout
