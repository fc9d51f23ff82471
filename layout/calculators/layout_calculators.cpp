#include "layout/calculators/layout_calculators.h"

#include <algorithm>
#include <unordered_set>

#include "layout/calculators/layout_manager_main.h"
#include "layout/layouts/layout.h"
#include "layout/windows/window_frame.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HMONITOR Primary() { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); }

bool IsRealWindow(const CLayoutWnd* w) { return w != nullptr && w->GetLayoutHwnd() != nullptr && IsWindow(w->GetLayoutHwnd()); }

// A stable topological order: `before[i]` lists the entries that go before
// entry i. The earliest entry whose predecessors are placed comes next; when
// a circle leaves none, the earliest entry left is taken, which cuts it.
std::vector<size_t> StableOrder(const std::vector<std::vector<size_t>>& before) {
    const size_t n = before.size();
    std::vector<bool> placed(n, false);
    std::vector<size_t> order;
    while (order.size() < n) {
        size_t pick = n;
        for (size_t i = 0; i < n && pick == n; ++i) {
            if (placed[i]) continue;
            const bool ready = std::all_of(before[i].begin(), before[i].end(), [&](size_t j) { return placed[j]; });
            if (ready) pick = i;
        }
        for (size_t i = 0; i < n && pick == n; ++i)
            if (!placed[i]) pick = i;
        placed[pick] = true;
        order.push_back(pick);
    }
    return order;
}

// Whether window `a` is a descendant of window `b` by parent windows.
bool IsDescendant(HWND a, HWND b) {
    if (a == nullptr || b == nullptr || a == b) return false;
    for (HWND p = GetParent(a); p != nullptr; p = GetParent(p))
        if (p == b) return true;
    return false;
}

}  // namespace

CLayoutCalculator* CLayout::CreateCalculator() {
    if (GetOptions() & LAYOUT_OPT_FREE) return new CFreeLayoutCalculator(this);
    return new CEmbeddedLayoutCalculator(this);
}

CEmbeddedLayoutCalculator::~CEmbeddedLayoutCalculator() { DestroyScreenWindow(); }

int32_t CFreeLayoutCalculator::Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra) {
    return CEmbeddedLayoutCalculator::Calculate(results, flags, previous, extra);
}

// ---- the calculation ----------------------------------------------------------------

int32_t CEmbeddedLayoutCalculator::Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t) {
    if ((flags & kCalcPrefillTryMaxSize) != 0) PrefillFromPositions(results);
    int32_t sizeState = kCalcSizeCheckDone;
    int32_t r = 0;
    m_order = GatherSortedWindowInfos();
    m_haveOrder = true;
    for (int iteration = 0; iteration < kMaxCalcIterations; ++iteration) {
        r = PlaceWindows(results, flags);
        if (r & kCalcCheckSizes) sizeState = CheckSizes(results, previous, sizeState, flags);
        if ((r & kCalcPassEnded) && (sizeState & kCalcSizeCheckDone)) break;
    }
    m_haveOrder = false;
    m_order.clear();
    return r | sizeState;
}

void CEmbeddedLayoutCalculator::PrefillFromPositions(LayoutResults* results) {
    ILayoutWndManager* manager = m_layout != nullptr ? m_layout->GetManager() : nullptr;
    if (results == nullptr || manager == nullptr) return;
    for (CLayoutWnd* w : manager->GetLayoutWindows()) {
        const _tLayoutWndID id = w->GetLayoutID();
        RECT r{};
        if ((m_layout->GetWindowFlags(id) & LAYOUT_WND_FLAG_TRY_MAX_SIZE) == 0 || !m_layout->GetWindowPosition(id, &r, 0))
            continue;
        // A position the window would change is not one it accepts.
        RECT checked = r;
        if (!m_layout->CheckWindowRect(id, &checked, 2)) (*results)[id] = r;
    }
}

std::vector<CEmbeddedLayoutCalculator::_tSortInfo> CEmbeddedLayoutCalculator::GatherSortedWindowInfos() const {
    std::vector<_tSortInfo> infos;
    ILayoutWndManager* manager = m_layout != nullptr ? m_layout->GetManager() : nullptr;
    if (manager == nullptr) return infos;
    for (CLayoutWnd* w : manager->GetLayoutWindows()) {
        _tSortInfo s;
        if (!m_layout->GetWindowInfo(w->GetLayoutID(), &s.info)) continue;
        s.layout = m_layout;
        s.window = w;
        const auto same = std::find_if(infos.begin(), infos.end(), [&](const _tSortInfo& o) { return o.info.id == s.info.id; });
        if (same != infos.end())
            *same = s;
        else
            infos.push_back(s);
    }
    // The order of the pairs by the first rule that decides: the dependency
    // graph, then parent windows, then anchored before free windows.
    const CLayoutDependencyGraph& graph = m_layout->GetDependencyGraph();
    const size_t n = infos.size();
    // Every window placed (directly or through others) relative to each one.
    std::vector<std::unordered_set<_tLayoutWndID>> below(n);
    for (size_t y = 0; y < n; ++y) {
        using Node = CLayoutDependencyGraph::CDependencyGraphNode;
        const Node* start = graph.Root()->FindNode(infos[y].info.id, true);
        std::vector<const Node*> open{start};
        std::unordered_set<const Node*> seen{start};
        while (start != nullptr && !open.empty()) {
            const Node* node = open.back();
            open.pop_back();
            for (const auto& [key, child] : node->children) {
                below[y].insert(key);
                if (seen.insert(child).second) open.push_back(child);
            }
        }
    }
    std::vector<std::vector<size_t>> before(n);
    for (size_t x = 0; x < n; ++x) {
        for (size_t y = 0; y < n; ++y) {
            if (x == y) continue;
            const _tLayoutWndID ix = infos[x].info.id, iy = infos[y].info.id;
            const bool xOnY = below[y].count(ix) != 0, yOnX = below[x].count(iy) != 0;
            if (xOnY != yOnX) {
                if (xOnY) before[x].push_back(y);
                continue;
            }
            const HWND hx = infos[x].window->GetLayoutHwnd(), hy = infos[y].window->GetLayoutHwnd();
            if (IsDescendant(hx, hy)) {
                before[x].push_back(y);
                continue;
            }
            if (IsDescendant(hy, hx)) continue;
            if (infos[x].info.alignCount == 0 && infos[y].info.alignCount > 0) before[x].push_back(y);
        }
    }
    std::vector<_tSortInfo> sorted;
    for (size_t i : StableOrder(before)) sorted.push_back(infos[i]);
    return sorted;
}

RECT CEmbeddedLayoutCalculator::GetAnchorRect(const LayoutResults* results, CLayoutWnd* layoutWindow, HWND hwnd,
                                              const CLayout* layout) {
    RECT r{0, 0, 0, 0};
    bool found = false;
    if (layoutWindow != nullptr && layout != nullptr) {
        const _tLayoutWndID id = layoutWindow->GetLayoutID();
        if (results != nullptr && results->count(id) != 0) {
            r = results->at(id);
            found = true;
        } else {
            found = layout->GetWindowPosition(id, &r, 0);
        }
        if (found) AddWindowFrame(hwnd, &r);
    }
    if (!found || AllZero(r)) {
        r = RECT{0, 0, 0, 0};
        if (hwnd != nullptr) GetWindowRect(hwnd, &r);
    }
    // Nothing to go by: a one-pixel rectangle, never all zero.
    if (AllZero(r)) r = RECT{0, 0, 1, 1};
    return r;
}

void CEmbeddedLayoutCalculator::ChooseAnchor(const _tLayoutWindowInfo& record, _tLayoutAlignInfo& anchor) {
    ILayoutWndManager* manager = m_layout->GetManager();
    const CLayoutWnd* w = FindLayoutWindow(manager, record.id);
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    const HMONITOR monitor = IsRealWindow(w) ? MonitorFromWindow(w->GetLayoutHwnd(), MONITOR_DEFAULTTONULL) : nullptr;
    if (monitor != nullptr && GetMonitorInfo(monitor, &info)) {
        for (int i = 0; i < std::min(record.alignScreenResCount, kMaxLayoutEntries); ++i) {
            const _tLayoutAlignInfo& e = record.alignScreenRes[i];
            if (e.number == anchor.number &&
                (e.screenResX == RectWidth(info.rcMonitor) || e.screenResY == RectHeight(info.rcMonitor))) {
                anchor = e;
                break;
            }
        }
    }
    if (anchor.refWindow != 0 && (m_layout->GetVisibleWindows() & anchor.refWindow) == 0) {
        for (int i = 0; i < std::min(record.alignAlternateCount, kMaxLayoutEntries); ++i) {
            if (record.alignAlternate[i].number == anchor.number) {
                anchor = record.alignAlternate[i];
                break;
            }
        }
    }
}

CWnd* CEmbeddedLayoutCalculator::CreateScreenWindow(CLayoutWnd* window, bool useWorkArea, bool ownMonitor) {
    HMONITOR monitor = nullptr;
    if (ownMonitor) {
        monitor = IsRealWindow(window) ? MonitorFromWindow(window->GetLayoutHwnd(), MONITOR_DEFAULTTOPRIMARY) : Primary();
    } else {
        monitor = plat::ui::NearestOtherMonitor(Primary());
        if (monitor == nullptr) monitor = Primary();
    }
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    if (!GetMonitorInfo(monitor, &info)) GetMonitorInfo(Primary(), &info);
    const RECT r = useWorkArea ? info.rcWork : info.rcMonitor;
    auto screen = std::make_unique<CWnd>();
    if (!screen->CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, r.left, r.top, RectWidth(r), RectHeight(r), nullptr, nullptr))
        return nullptr;
    MoveWindow(screen->m_hWnd, r.left, r.top, RectWidth(r), RectHeight(r), FALSE);
    m_screen = std::move(screen);
    return m_screen.get();
}

void CEmbeddedLayoutCalculator::DestroyScreenWindow() {
    if (m_screen && m_screen->m_hWnd != nullptr) m_screen->DestroyWindow();
    m_screen.reset();
}

int32_t CEmbeddedLayoutCalculator::PlaceWindows(LayoutResults* results, int32_t flags) {
    ILayoutWndManager* manager = m_layout != nullptr ? m_layout->GetManager() : nullptr;
    if (manager == nullptr || FindLayoutWindow(manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME) == nullptr) return kCalcPassEnded;
    const std::vector<_tSortInfo> order = m_haveOrder ? m_order : GatherSortedWindowInfos();
    CQZLayoutManagerMain anchors(this, m_layout);
    for (const _tSortInfo& sorted : order) {
        // The records as they are now (a pass marks windows calculated).
        _tSortInfo s = sorted;
        if (!m_layout->GetWindowInfo(s.info.id, &s.info)) continue;
        CLayoutWnd* w = s.window;
        const _tLayoutWndID id = s.info.id;
        if (!IsRealWindow(w)) continue;
        if (id == LAYOUT_WINDOW_VISIBLE_MAINFRAME ? (flags & kCalcNotMainFrame) != 0 : (flags & kCalcOnlyMainFrame) != 0)
            continue;
        const HWND hwnd = w->GetLayoutHwnd();
        bool calculated = false;
        if (s.info.isFirstCalculated && (s.info.flags & LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT)) {
            RECT saved{0, 0, 0, 0};
            if (!m_layout->GetWindowPosition(id, &saved, 0)) saved = RECT{0, 0, 0, 0};
            if (results != nullptr) (*results)[id] = saved;
            calculated = true;
        } else {
            for (int i = 0; i < std::min(s.info.alignCount, kMaxLayoutEntries); ++i) {
                // A fresh anchor manager for each entry.
                anchors.Reset();
                _tLayoutAlignInfo anchor = s.info.align[i];
                ChooseAnchor(s.info, anchor);
                CWnd* reference = nullptr;
                CLayoutWnd* referenceWindow = nullptr;
                if (anchor.refWindow == 0) {
                    // The first screen anchor of the run decides the screen.
                    reference = m_screen ? m_screen.get()
                                         : CreateScreenWindow(w, (anchor.options & LAYOUT_CENTER_SCREEN) == 0,
                                                              (s.info.flags & LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR) == 0);
                } else {
                    referenceWindow = FindLayoutWindow(manager, anchor.refWindow);
                    if (IsRealWindow(referenceWindow)) reference = referenceWindow->GetLayoutCWnd();
                }
                if (reference == nullptr) continue;
                const RECT controlRect = GetAnchorRect(results, w, hwnd, m_layout);
                const RECT referenceRect = GetAnchorRect(results, referenceWindow, reference->m_hWnd, m_layout);
                anchors.AddAnchorWithRects(0, reference, referenceRect, w->GetLayoutCWnd(), controlRect, anchor);
                anchors.ApplyToWindows(results);
                calculated = true;
            }
        }
        if (!calculated) continue;
        m_layout->SetWindowFlags(id, m_layout->GetWindowFlags(id) | LAYOUT_WND_FLAG_CALCULATED);
        if (results != nullptr && results->count(id) != 0) {
            RECT r = results->at(id);
            AddWindowFrame(hwnd, &r);
            w->ApplyCalculatedRect(r);
        }
    }
    DestroyScreenWindow();
    return kCalcPassEnded | kCalcCheckSizes;
}

// ---- the size check ---------------------------------------------------------------

bool CEmbeddedLayoutCalculator::FindTooSmall(const LayoutResults& results) const {
    for (const auto& [id, r] : results) {
        LayoutSize min;
        if (m_layout->GetMinSize(id, &min, 0) && (RectWidth(r) < min.cx || RectHeight(r) < min.cy)) return true;
    }
    return false;
}

int32_t CEmbeddedLayoutCalculator::CheckSizes(LayoutResults* results, const CLayout* previous, int32_t sizeState,
                                              int32_t flags) {
    if (results == nullptr || m_layout == nullptr || m_layout->GetManager() == nullptr) return kCalcPassEnded;
    if ((m_layout->GetOptions() & LAYOUT_OPT_CHECK_WINDOW_SIZES) == 0) return kCalcSizesFit | kCalcSizeCheckDone;
    int32_t code = kCalcSizesFit;
    if (FindTooSmall(*results)) {
        // Coming from a free layout (or from none) a layout never asks to become free again.
        const bool previousFree = previous != nullptr && (previous->GetOptions() & LAYOUT_OPT_FREE) != 0;
        if ((flags & kCalcMayBecomeFree) && !previousFree && (m_layout->GetOptions() & LAYOUT_OPT_FORCE_FREE))
            code = kCalcBecomeFree;
        else
            code = (sizeState & kCalcPhaseMask) != 0 ? (sizeState & kCalcPhaseMask) : kCalcPhaseConstrain;
    }
    return ApplyPhase(code, results, previous);
}

int32_t CEmbeddedLayoutCalculator::ApplyPhase(int32_t phase, LayoutResults* results, const CLayout*) {
    if (results == nullptr) return kCalcSizesFit | kCalcSizeCheckDone;
    switch (phase) {
        case kCalcBecomeFree:
            return kCalcBecomeFree | kCalcSizeCheckDone;
        case kCalcPhaseConstrain: {
            bool changed = false;
            for (auto& [id, r] : *results) {
                RECT c = r;
                if (m_layout->CheckWindowRect(id, &c, 0) && !Same(c, r)) {
                    r = c;
                    changed = true;
                }
            }
            return changed ? kCalcPhaseConstrain : kCalcPhaseLastRect;
        }
        case kCalcPhaseLastRect:
            for (auto& [id, r] : *results) {
                RECT c = r;
                if (m_layout->GetWindowPosition(id, &c, kLayoutPosKeepAspect | kLayoutPosLastRect)) r = c;
            }
            return kCalcPhaseDefaultFitted;
        case kCalcPhaseDefaultFitted:
            for (auto& [id, r] : *results) {
                RECT c = r;
                if (m_layout->GetDefaultPosition(id, &c, kLayoutPosKeepAspect)) r = c;
            }
            return kCalcPhaseOtherLayouts;
        case kCalcPhaseOtherLayouts: {
            ILayoutWndManager* manager = m_layout->GetManager();
            const std::vector<CLayoutWnd*> windows = manager->GetLayoutWindows();
            LayoutResults candidates;
            for (CLayout* other : manager->GetLayouts()) {
                if (other == m_layout) continue;
                const bool linked = std::any_of(windows.begin(), windows.end(), [&](const CLayoutWnd* w) {
                    return (other->GetWindowFlags(w->GetLayoutID()) & LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE) != 0;
                });
                if (!linked) continue;
                for (const auto& [id, r] : *results) {
                    RECT c{};
                    if (!other->GetWindowPosition(id, &c, 0)) continue;
                    const auto it = candidates.find(id);
                    if (it == candidates.end())
                        candidates[id] = c;
                    else if (RectWidth(c) < RectWidth(it->second) && RectHeight(c) < RectHeight(it->second))
                        it->second = c;
                }
            }
            for (const auto& [id, c] : candidates) (*results)[id] = c;
            return kCalcPhaseDefault;
        }
        case kCalcPhaseDefault:
            for (auto& [id, r] : *results) {
                RECT c = r;
                if (m_layout->GetDefaultPosition(id, &c, 0)) r = c;
            }
            return kCalcSizesFit;
        default:
            return kCalcSizesFit | kCalcSizeCheckDone;
    }
}

// ---- bounds -------------------------------------------------------------------------

RECT CEmbeddedLayoutCalculator::GetBoundingRect() {
    ILayoutWndManager* manager = m_layout != nullptr ? m_layout->GetManager() : nullptr;
    if (manager == nullptr) return RECT{0, 0, 0, 0};
    CQZLayoutManagerMain anchors(this, m_layout);
    // A layout rectangle at its minimum size, at its top-left corner.
    auto atMinimum = [&](CLayoutWnd* lw, HWND hwnd) {
        RECT r = GetAnchorRect(nullptr, lw, hwnd, m_layout);
        LayoutSize min;
        if (lw != nullptr && m_layout->GetMinSize(lw->GetLayoutID(), &min, 0)) {
            r.right = r.left + min.cx;
            r.bottom = r.top + min.cy;
        }
        return r;
    };
    for (const _tSortInfo& s : GatherSortedWindowInfos()) {
        if (!IsRealWindow(s.window)) continue;
        for (int i = 0; i < std::min(s.info.alignCount, kMaxLayoutEntries); ++i) {
            _tLayoutAlignInfo anchor = s.info.align[i];
            ChooseAnchor(s.info, anchor);
            CLayoutWnd* referenceWindow = anchor.refWindow != 0 ? FindLayoutWindow(manager, anchor.refWindow) : nullptr;
            CWnd* reference = nullptr;
            if (anchor.refWindow == 0)
                reference = m_screen ? m_screen.get()
                                     : CreateScreenWindow(s.window, (anchor.options & LAYOUT_CENTER_SCREEN) == 0,
                                                          (s.info.flags & LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR) == 0);
            else if (IsRealWindow(referenceWindow))
                reference = referenceWindow->GetLayoutCWnd();
            if (reference == nullptr) continue;
            anchors.AddAnchorWithRects(0, reference, atMinimum(referenceWindow, reference->m_hWnd), s.window->GetLayoutCWnd(),
                                       atMinimum(s.window, s.window->GetLayoutHwnd()), anchor);
        }
    }
    const RECT bounds = anchors.ComputeBounds();
    DestroyScreenWindow();
    return bounds;
}

}  // namespace layout
