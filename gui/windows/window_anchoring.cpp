/*
 * Places windows relative to other windows, either by aligning chosen edges or by anchor rules
 * with offsets, percentages and centring. Rectangles are worked out in screen coordinates and
 * turned into the parent's client coordinates just before the window is moved. The two anchoring
 * entry points differ in the reference rectangle they fetch and the window they repaint; both hand
 * over to one routine, which applies the pure rectangle calculation. Two further functions walk
 * child or sibling windows, to find an unused control id and to cut covered areas out of a clip
 * region. No state is kept between calls.
 */
#include "gui/windows/window_anchoring.h"

#include <cmath>
#include <vector>

#include "gui/windows/safe_windows.h"

namespace {

// p percent of the extent, rounded half away from zero.
int32_t Percent(int32_t p, int32_t extent) {
    // 50 percent of 201 is 100.5 and gives 101; with -50 percent the result is -101.
    const float value = static_cast<float>(p) * 0.01f * static_cast<float>(extent);
    return static_cast<int32_t>(std::lround(value));
}

// Compares the whole value and does not test a bit, so a percent anchor combined with another flag
// does not count as one.
bool IsPercent(int32_t anchor, int32_t percentBit) { return anchor == percentBit; }

// One edge anchor: the reference edge minus the offset; the opposite edge
// follows unless the size flag is set.
void ApplyEdge(int32_t anchor, int32_t offset, int32_t flags, const RECT& ref, LONG& edge, LONG& opposite) {
    LONG target = 0;
    int32_t sizeFlag = 0;
    switch (anchor) {
        case QZGUI_LEFT: target = ref.left; sizeFlag = QZGUI_SIZEX; break;
        case QZGUI_RIGHT: target = ref.right; sizeFlag = QZGUI_SIZEX; break;
        case QZGUI_TOP: target = ref.top; sizeFlag = QZGUI_SIZEY; break;
        case QZGUI_BOTTOM: target = ref.bottom; sizeFlag = QZGUI_SIZEY; break;
        // Zero, percent anchors and combined values leave the rectangle alone.
        default: return;
    }
    // The offset is subtracted for all four edges, so a positive one moves left or up: right edge
    // 300 with offset 10 gives 290.
    target -= offset;
    // The opposite edge is shifted before edge is overwritten, because the distance is measured
    // from the old position.
    if ((flags & sizeFlag) == 0) opposite += target - edge;
    edge = target;
}

// One direction's percent rules; true when one applied.
bool ApplyPercent(LONG& low, LONG& high, int32_t lowAnchor, int32_t highAnchor, int32_t lowOffset,
                  int32_t highOffset, int32_t flags, int32_t percentBit, int32_t sizeFlag, LONG origin,
                  int32_t extent) {
    const bool lowPct = IsPercent(lowAnchor, percentBit);
    const bool highPct = IsPercent(highAnchor, percentBit);
    // Both edges are placed independently here, so the size follows from the reference. Other
    // flags may be set alongside the size flag.
    if (lowPct && highPct && (flags & sizeFlag) != 0) {
        low = origin + Percent(lowOffset, extent);
        high = origin + Percent(highOffset, extent);
        return true;
    }
    // Needs exactly this flag: adding QZGUI_REPAINT, for instance, skips the block and the edge is
    // handled by the moving rules below.
    if (flags == sizeFlag) {
        if (lowPct && highAnchor == 0) {
            // The percentage sets the size here, measured back from the fixed right or bottom
            // edge. With right at 100, 10 percent of 200 puts left at 80.
            low = high - Percent(lowOffset, extent);
            return true;
        }
        if (highPct && lowAnchor == 0) {
            high = low + Percent(highOffset, extent);
            return true;
        }
    }
    // When both anchors are percentages but the size flag is missing, the low edge wins and
    // highOffset is ignored.
    if (lowPct) {
        const LONG width = high - low;
        low = origin + Percent(lowOffset, extent);
        high = low + width;
        return true;
    }
    if (highPct) {
        const LONG width = high - low;
        high = origin + Percent(highOffset, extent);
        low = high - width;
        return true;
    }
    return false;
}

void RectToParent(const CWnd* window, RECT* rect) { ScreenToParentClientSafe(window, rect); }

// Expects ref in screen coordinates, like the window's own rectangle. The area to repaint is given
// in invalidateIn, which may be null.
void Anchor(CWnd* window, const RECT& ref, const QZGuiAnchors& anchors, int32_t flags, const QZGuiOffsets& offsets,
            UINT extraFlags, const POINT* centerOffset, HWND invalidateIn) {
    RECT rc;
    ::GetWindowRect(window->m_hWnd, &rc);
    // The old place is remembered for repainting the ground the window leaves behind.
    RECT old = rc;
    ComputeAnchoredRect(&rc, ref, anchors, flags, offsets, centerOffset);
    const bool percent = anchors.left == QZGUI_PERCENT_WIDTH || anchors.right == QZGUI_PERCENT_WIDTH ||
                         anchors.top == QZGUI_PERCENT_HEIGHT || anchors.bottom == QZGUI_PERCENT_HEIGHT;
    UINT posFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    // SetWindowPos may change the size only if a size flag or a percent anchor was given;
    // otherwise just the position counts.
    if ((flags & (QZGUI_SIZEX | QZGUI_SIZEY)) == 0 && !percent) posFlags |= SWP_NOSIZE;
    // SetWindowPos expects a child's position in its parent's client coordinates.
    RectToParent(window, &rc);
    ::SetWindowPos(window->m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   posFlags | extraFlags);
    if ((flags & QZGUI_REPAINT) != 0) {
        if (invalidateIn != nullptr) {
            POINT corners[2] = {{old.left, old.top}, {old.right, old.bottom}};
            ::ScreenToClient(invalidateIn, &corners[0]);
            ::ScreenToClient(invalidateIn, &corners[1]);
            const RECT inParent{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            ::InvalidateRect(invalidateIn, &inParent, TRUE);
        }
        ::InvalidateRect(window->m_hWnd, nullptr, TRUE);
    }
}

}  // namespace

void AlignWindowToWindow(CWnd* window, const CWnd* reference, int32_t referenceEdges, int32_t ownEdges, bool stretch,
                         const POINT* offset, UINT extraFlags) {
    // Nothing is moved unless both windows exist.
    if (!IsWindowSafe(window) || !IsWindowSafe(reference)) return;
    RECT w, r;
    ::GetWindowRect(window->m_hWnd, &w);
    ::GetWindowRect(reference->m_hWnd, &r);
    const LONG ox = offset != nullptr ? offset->x : 0;
    const LONG oy = offset != nullptr ? offset->y : 0;
    // Moves one edge to value; without stretch its opposite follows.
    auto move = [stretch](LONG& edge, LONG& opposite, LONG value) {
        // Must come before the assignment, since value - edge needs the old edge.
        if (!stretch) opposite += value - edge;
        edge = value;
    };
    if (ownEdges & QZGUI_LEFT) {
        // If the reference mask names both left and right, left is used; top likewise goes before
        // bottom.
        if (referenceEdges & QZGUI_LEFT) move(w.left, w.right, r.left + ox);
        else if (referenceEdges & QZGUI_RIGHT) move(w.left, w.right, r.right + ox);
    }
    if (ownEdges & QZGUI_RIGHT) {
        // On right and bottom edges the offset is taken away, so a positive one points inwards:
        // with offset 5, a right edge at 150 gives 145. Without stretch this step also shifts the
        // left edge, so the right one wins when both are asked for.
        if (referenceEdges & QZGUI_LEFT) move(w.right, w.left, r.left - ox);
        else if (referenceEdges & QZGUI_RIGHT) move(w.right, w.left, r.right - ox);
    }
    if (ownEdges & QZGUI_TOP) {
        if (referenceEdges & QZGUI_TOP) move(w.top, w.bottom, r.top + oy);
        else if (referenceEdges & QZGUI_BOTTOM) move(w.top, w.bottom, r.bottom + oy);
    }
    if (ownEdges & QZGUI_BOTTOM) {
        if (referenceEdges & QZGUI_TOP) move(w.bottom, w.top, r.top - oy);
        else if (referenceEdges & QZGUI_BOTTOM) move(w.bottom, w.top, r.bottom - oy);
    }
    RectToParent(window, &w);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | extraFlags;
    if (!stretch) flags |= SWP_NOSIZE;
    ::SetWindowPos(window->m_hWnd, nullptr, w.left, w.top, w.right - w.left, w.bottom - w.top, flags);
    // Either mask can carry the repaint flag, each for its own window.
    if (ownEdges & QZGUI_REPAINT) ::InvalidateRect(window->m_hWnd, nullptr, TRUE);
    if (referenceEdges & QZGUI_REPAINT) ::InvalidateRect(reference->m_hWnd, nullptr, TRUE);
}

void ComputeAnchoredRect(RECT* rc, const RECT& ref, const QZGuiAnchors& anchors, int32_t flags,
                         const QZGuiOffsets& offsets, const POINT* centerOffset) {
    if (rc == nullptr) return;
    const int32_t width = ref.right - ref.left;
    const int32_t height = ref.bottom - ref.top;
    // A percent rule that applies in one direction switches off the plain edge anchors in both.
    const bool horizontal = ApplyPercent(rc->left, rc->right, anchors.left, anchors.right, offsets.left,
                                         offsets.right, flags, QZGUI_PERCENT_WIDTH, QZGUI_SIZEX, ref.left, width);
    const bool vertical = ApplyPercent(rc->top, rc->bottom, anchors.top, anchors.bottom, offsets.top, offsets.bottom,
                                       flags, QZGUI_PERCENT_HEIGHT, QZGUI_SIZEY, ref.top, height);
    if (!horizontal && !vertical) {
        // Each edge's opposite is the edge of the same direction.
        ApplyEdge(anchors.left, offsets.left, flags, ref, rc->left, rc->right);
        ApplyEdge(anchors.top, offsets.top, flags, ref, rc->top, rc->bottom);
        // Right and bottom come last; without a size flag they move the whole rectangle again and
        // so override left and top.
        ApplyEdge(anchors.right, offsets.right, flags, ref, rc->right, rc->left);
        ApplyEdge(anchors.bottom, offsets.bottom, flags, ref, rc->bottom, rc->top);
    }
    if ((flags & (QZGUI_CENTERX | QZGUI_CENTERY)) != 0) {
        // Centring starts from the rectangle as the anchors left it. A 0 to 20 span in a 0 to 100
        // reference moves by 50 - 10 = 40.
        LONG dx = (ref.left + ref.right) / 2 - (rc->left + rc->right) / 2;
        LONG dy = (ref.top + ref.bottom) / 2 - (rc->top + rc->bottom) / 2;
        if (centerOffset != nullptr) {
            dx += centerOffset->x;
            dy += centerOffset->y;
        }
        if (flags & QZGUI_CENTERX) {
            rc->left += dx;
            rc->right += dx;
        }
        if (flags & QZGUI_CENTERY) {
            rc->top += dy;
            rc->bottom += dy;
        }
    }
}

void AnchorWindowToWindow(CWnd* window, const CWnd* reference, const QZGuiAnchors& anchors, int32_t flags,
                          const QZGuiOffsets& offsets, UINT extraFlags, const POINT* centerOffset) {
    if (!IsWindowSafe(window) || !IsWindowSafe(reference)) return;
    RECT ref;
    ::GetWindowRect(reference->m_hWnd, &ref);
    // The area left behind is repainted in the window's parent, as the reference may be any other
    // window.
    Anchor(window, ref, anchors, flags, offsets, extraFlags, centerOffset, ::GetParent(window->m_hWnd));
}

void AnchorWindowToClientArea(CWnd* window, const CWnd* reference, const QZGuiAnchors& anchors, int32_t flags,
                              const QZGuiOffsets& offsets, UINT extraFlags, const POINT* centerOffset) {
    if (!IsWindowSafe(window) || !IsWindowSafe(reference)) return;
    RECT ref;
    ::GetClientRect(reference->m_hWnd, &ref);
    // GetClientRect starts at 0, 0, so the corners are mapped to the screen to match what Anchor
    // compares them with.
    POINT corners[2] = {{ref.left, ref.top}, {ref.right, ref.bottom}};
    ::ClientToScreen(reference->m_hWnd, &corners[0]);
    ::ClientToScreen(reference->m_hWnd, &corners[1]);
    ref = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Here the reference itself is repainted, not the window's parent.
    Anchor(window, ref, anchors, flags, offsets, extraFlags, centerOffset, reference->m_hWnd);
}

UINT FindFreeDlgItemId(HWND parent) {
    if (parent == nullptr) return 0;
    // One walk over the children marks the taken identifiers.
    std::vector<bool> taken(kNoFreeDlgItemId, false);
    // Visits direct children only; ids used deeper down are not considered.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Negative ids and those past the range are skipped, as they would index outside the
        // vector.
        if (id >= 0 && static_cast<UINT>(id) < kNoFreeDlgItemId) taken[static_cast<size_t>(id)] = true;
    }
    for (UINT id = kFirstFreeDlgItemId; id < kNoFreeDlgItemId; ++id) {
        if (!taken[id]) return id;
    }
    // A full range is reported with the end marker, which is different from the 0 for a missing
    // parent.
    return kNoFreeDlgItemId;
}

// The context's origin must be the window's upper left corner, because siblings are cut out
// relative to it.
bool ExcludeContainedSiblingsFromClip(HDC dc, HWND window) {
    if (dc == nullptr || window == nullptr) return false;
    RECT r;
    ::GetWindowRect(window, &r);
    // Starts at the first sibling in the z-order, so windows above and below are both visited.
    for (HWND sibling = ::GetWindow(window, GW_HWNDFIRST); sibling != nullptr;
         sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling == window || !::IsWindowVisible(sibling)) continue;
        RECT s;
        ::GetWindowRect(sibling, &s);
        // Touching edges count as contained, so a sibling of the very same size cuts out the whole
        // window. One that reaches outside is left in the clip.
        if (s.left >= r.left && s.top >= r.top && s.right <= r.right && s.bottom <= r.bottom) {
            ::ExcludeClipRect(dc, s.left - r.left, s.top - r.top, s.right - r.left, s.bottom - r.top);
        }
    }
    // True means the walk was done, even if no sibling was cut out.
    return true;
}
