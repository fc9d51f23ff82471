/*
 * Turns the anchors of the current set into window rectangles by working on a map of stored
 * rectangles; the windows themselves are not moved here. AddAnchorWithRects seeds the map and
 * files the anchors, then ApplyToWindows yields final places or ComputeBounds measures the space
 * needed. Both walk the anchors by index and store each outcome before the next, so a reference
 * has to be placed ahead of the controls that hang on it. Both also leave the map changed, and
 * Reset is the way back to an empty one.
 */
#include "layout/calculators/layout_manager_main.h"

#include <cmath>

#include "gui/windows/window_anchoring.h"
#include "layout/calculators/layout_calculators.h"
#include "layout/layouts/layout.h"
#include "layout/windows/window_frame.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// An empty side is ignored, not merged. ComputeBounds starts from {0, 0, 0, 0}, and merging that
// with {10, 10, 210, 110} would wrongly stretch the bounds to the origin.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

CQZLayoutManagerMain::CQZLayoutManagerMain(CEmbeddedLayoutCalculator* calculator, CLayout* layout)
    : m_calculator(calculator), m_layout(layout) {
    // One record per anchor: the anchors are resolved here, never mirrored.
    SetRecordPlacement(false);
    SetRedraw(false);
}

void CQZLayoutManagerMain::Reset() {
    ClearCurrentSet();
    m_rects.clear();
}

CLayoutWnd* CQZLayoutManagerMain::LayoutWindowOf(const CWnd* window) const {
    if (window == nullptr || m_layout == nullptr) return nullptr;
    return FindLayoutWindowOfHandle(m_layout->GetManager(), window->m_hWnd);
}

// Both rectangles are stored even when AddAnchor then returns false; a null window is passed over
// by StoreRect.
bool CQZLayoutManagerMain::AddAnchorWithRects(uint32_t set, CWnd* reference, const RECT& referenceRect, CWnd* control,
                                              const RECT& controlRect, const _tLayoutAlignInfo& a) {
    StoreRect(reference, referenceRect);
    StoreRect(control, controlRect);
    return AddAnchor(set, reference, control, a.left, a.top, a.right, a.bottom, static_cast<uint32_t>(a.options),
                     a.offset[0], a.offset[1], a.offset[2], a.offset[3]);
}

void CQZLayoutManagerMain::StoreRect(CWnd* window, const RECT& rect) {
    if (window == nullptr) return;
    RECT r = rect;
    CLayoutWnd* lw = LayoutWindowOf(window);
    _tLayoutWindowInfo info;
    if (lw != nullptr && m_layout->GetWindowInfo(lw->GetLayoutID(), &info)) {
        const HWND hwnd = window->m_hWnd;
        if (info.aspectRatio != 0) {
            // The ratio is a rule for the content alone, so frame and window parts come off before
            // measuring and go back on in reverse order.
            RECT content = r;
            RemoveWindowFrame(hwnd, &content);
            lw->WindowToContentRect(content);
            // A content rectangle without height has no ratio to fix.
            const double ratio = RectHeight(content) > 0 ? static_cast<double>(RectWidth(content)) / RectHeight(content) : -1.0;
            if (ratio > 0 && std::fabs(ratio - info.aspectRatio) > 1e-6) {
                // Height, left and top stay and the width follows: content 600 x 300 with ratio
                // 1.5 becomes 450 x 300.
                content.right = content.left + static_cast<LONG>(std::lround(RectHeight(content) * info.aspectRatio));
                lw->ContentToWindowRect(content);
                AddWindowFrame(hwnd, &content);
                r = content;
            }
        }
        LayoutSize max;
        // The maximum is applied after the ratio and so has the last word. Left and top stay in
        // place.
        if (m_layout->GetMaxSize(lw->GetLayoutID(), &max, 0)) {
            if (RectWidth(r) > max.cx) r.right = r.left + max.cx;
            if (RectHeight(r) > max.cy) r.bottom = r.top + max.cy;
        }
    }
    m_rects[window] = r;
}

RECT CQZLayoutManagerMain::GetStoredRect(CWnd* window) const {
    const auto it = m_rects.find(window);
    return it != m_rects.end() ? it->second : RECT{0, 0, 0, 0};
}

RECT CQZLayoutManagerMain::Resolve(const QZLayoutAnchor& a, bool freeSidesStay) const {
    RECT rc = GetStoredRect(a.control);
    const RECT ref = GetStoredRect(a.reference);
    QZGuiAnchors codes{a.LeftCode(), a.TopCode(), a.RightCode(), a.BottomCode()};
    auto options = static_cast<int32_t>(a.options);
    // The record's link flags replace the anchor's own options here, and a side code of 0 leaves
    // that side free.
    if (freeSidesStay) {
        // A free side keeps the size: the window moves whole with its anchors.
        options = GetLinkFlags(a.control, a.reference);
        if ((options & QZGUI_SIZEX) == 0) codes.right = 0;
        if ((options & QZGUI_SIZEY) == 0) codes.bottom = 0;
    }
    const QZGuiOffsets offsets{a.offsets.left, a.offsets.top, a.offsets.right, a.offsets.bottom};
    // The centring is the layout's own (integer halves of the size difference).
    ComputeAnchoredRect(&rc, ref, codes, options & ~(LAYOUT_CENTERX | LAYOUT_CENTERY), offsets, nullptr);
    return rc;
}

void CQZLayoutManagerMain::ApplyToWindows(LayoutResults* results) {
    QZLayoutAnchor a;
    std::vector<CWnd*> controls;
    // A control with several anchors starts each one from the rectangle its previous anchor
    // stored.
    for (size_t i = 0; GetAnchor(GetCurrentSet(), i, &a); ++i) {
        if (a.reference == nullptr || a.control == nullptr) continue;
        RECT rc = Resolve(a, false);
        const RECT ref = GetStoredRect(a.reference);
        const auto options = static_cast<int32_t>(a.options);
        if (options & LAYOUT_CENTERX) {
            // The width is taken before left changes. A width of 400 on a reference from 0 to 1280
            // gives left (1280 - 400) / 2 = 440 and right 840.
            const int32_t w = RectWidth(rc);
            rc.left = ref.left + (RectWidth(ref) - w) / 2;
            rc.right = rc.left + w;
        }
        if (options & LAYOUT_CENTERY) {
            const int32_t h = RectHeight(rc);
            rc.top = ref.top + (RectHeight(ref) - h) / 2;
            rc.bottom = rc.top + h;
        }
        if (options & LAYOUT_OBSERVE_WORKAREA) {
            MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
            // A rectangle that touches no monitor gets none here and stays as it is. One that fits
            // the work area is not moved either; only an oversized direction is replaced.
            if (HMONITOR m = MonitorFromRect(&rc, MONITOR_DEFAULTTONULL); m != nullptr && GetMonitorInfo(m, &info)) {
                if (RectWidth(rc) > RectWidth(info.rcWork)) rc.left = info.rcWork.left, rc.right = info.rcWork.right;
                if (RectHeight(rc) > RectHeight(info.rcWork)) rc.top = info.rcWork.top, rc.bottom = info.rcWork.bottom;
            }
        }
        // Comes last and overrides whatever the steps above worked out. The virtual screen's
        // origin can be negative, so right and bottom are counted from it.
        if (options & LAYOUT_MAX_SCREEN) {
            rc.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
            rc.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
            rc.right = rc.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
            rc.bottom = rc.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        }
        StoreRect(a.control, rc);
        StoreRect(a.reference, ref);
        controls.push_back(a.control);
    }
    // Without results the call still updates the stored rectangles.
    if (results == nullptr) return;
    // Results are filled only after the whole walk, so a control listed twice gets its final
    // rectangle both times. Entries for other windows are left alone.
    for (CWnd* control : controls) {
        CLayoutWnd* lw = LayoutWindowOf(control);
        if (lw == nullptr) continue;
        RECT r = GetStoredRect(control);
        RemoveWindowFrame(control->m_hWnd, &r);
        (*results)[lw->GetLayoutID()] = r;
    }
}

int32_t CQZLayoutManagerMain::GetLinkFlags(CWnd* control, CWnd* reference) const {
    CLayoutWnd* c = LayoutWindowOf(control);
    CLayoutWnd* r = LayoutWindowOf(reference);
    _tLayoutWindowInfo info;
    // A return of 0 means no link was found as well as no options; Resolve then frees the right
    // and bottom sides.
    if (c == nullptr || r == nullptr || !m_layout->GetWindowInfo(c->GetLayoutID(), &info)) return 0;
    for (int i = 0; i < std::min(info.alignCount, kMaxLayoutEntries); ++i) {
        const _tLayoutAlignInfo& e = info.align[i];
        // The first entry that names the reference decides; later ones for the same reference are
        // not looked at.
        if (e.refWindow != r->GetLayoutID()) continue;
        int32_t options = e.options;
        _tLayoutWindowInfo refInfo;
        bool referenceAnchored = false;
        if (m_layout->GetWindowInfo(r->GetLayoutID(), &refInfo))
            for (int j = 0; j < std::min(refInfo.alignCount, kMaxLayoutEntries) && !referenceAnchored; ++j)
                referenceAnchored = refInfo.align[j].refWindow != 0;
        // A reference anchored only to 0 counts as not anchored. Its right and bottom edges then
        // must not stretch the control.
        if (!referenceAnchored) {
            if (e.right & QZGUI_RIGHT) options &= ~QZGUI_SIZEX;
            if (e.bottom & QZGUI_BOTTOM) options &= ~QZGUI_SIZEY;
        }
        return options;
    }
    return 0;
}

RECT CQZLayoutManagerMain::ComputeBounds() {
    QZLayoutAnchor a;
    for (size_t i = 0; GetAnchor(GetCurrentSet(), i, &a); ++i) {
        if (a.reference == nullptr || a.control == nullptr) continue;
        const RECT ref = GetStoredRect(a.reference);
        StoreRect(a.control, Resolve(a, true));
        StoreRect(a.reference, ref);
    }
    RECT bounds{0, 0, 0, 0};
    for (const auto& [window, rect] : m_rects) {
        CLayoutWnd* lw = LayoutWindowOf(window);
        _tLayoutWindowInfo info;
        if (lw == nullptr || !m_layout->GetWindowInfo(lw->GetLayoutID(), &info)) continue;
        bool anchored = false, sizing = false;
        for (int i = 0; i < std::min(info.alignCount, kMaxLayoutEntries); ++i) {
            if (info.align[i].refWindow == 0) continue;
            anchored = true;
            sizing = sizing || (info.align[i].options & (QZGUI_SIZEX | QZGUI_SIZEY)) != 0;
        }
        LayoutSize min;
        // A window that sizes with its reference has no smallest size of its own unless the record
        // gives one, so without a minimum it is left out. If no window qualifies, the bounds stay
        // empty.
        if (!anchored || (sizing && !m_layout->GetMinSize(lw->GetLayoutID(), &min, 0))) continue;
        bounds = Union(bounds, rect);
    }
    return bounds;
}

}  // namespace layout
