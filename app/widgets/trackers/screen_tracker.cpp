/*
 * Lets the user drag out a capture area on a screen-wide window, holding its proportions and
 * optionally snapping it to a size list. The window turns mouse messages into tracker calls: a
 * press starts Track, whose callback reshapes each step, while painting and cursor choice ask the
 * tracker for its handles. SetMediaSubtype fills the size list from a table, SetAspectRatio then
 * rescales and trims it, and both the snapped drag and Refit read it. Widths and heights include
 * the frame, so the ratio arithmetic here takes 6 off first and adds it back.
 */
#include "app/widgets/trackers/screen_tracker.h"

#include <cmath>

#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window.h"

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Entries must ascend, because SnapToSizeList takes the first and last as its limits. Each
// includes the frame: 326 x 246 stands for a captured 320 x 240.
const std::vector<CaptureSize>& StandardSizes() {
    static const std::vector<CaptureSize> sizes = {{326, 246}, {454, 342}, {486, 366},   {646, 486},
                                                   {774, 582}, {806, 606}, {1030, 774}, {1286, 1030}};
    return sizes;
}

const std::vector<CaptureSize>& Mpeg2Sizes() {
    static const std::vector<CaptureSize> sizes = {{358, 294}, {726, 582}};
    return sizes;
}

// Negative on an axis where a monitor lies left of or above the primary one, whose corner is (0,
// 0).
POINT VirtualOrigin() { return POINT{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)}; }

}  // namespace

bool SnapToSizeList(const std::vector<CaptureSize>& list, int w, int h, int* outW, int* outH) {
    if (list.empty()) return false;
    CaptureSize chosen = list.front();
    const CaptureSize& last = list.back();
    // One side below the smallest entry is enough to give that entry, even if the other side is
    // large.
    if (w < list.front().width || h < list.front().height) {
        chosen = list.front();
    } else if (w > last.width || h > last.height || (w == last.width && h == last.height)) {
        chosen = last;
    } else {
        // Finds the first entry that exceeds the request in either direction; it and the one
        // before are the candidates.
        size_t i = 0;
        while (i < list.size() && !(list[i].width > w || list[i].height > h)) ++i;
        if (i == 0) i = 1;
        if (i >= list.size()) i = list.size() - 1;
        // Only the width decides, and a tie goes to the larger entry: 390 x 300 lies 64 from both
        // 326 and 454, so it becomes 454 x 342.
        chosen = w - list[i - 1].width >= list[i].width - w ? list[i] : list[i - 1];
    }
    *outW = chosen.width;
    *outH = chosen.height;
    return true;
}

int TrackKeepAspectSnapped(int handle, const CQuadrangle& previous, CQuadrangle& q, void* user, bool firstStep) {
    auto* tracker = static_cast<CQuadrangleScreenTracker*>(user);
    if (tracker == nullptr || tracker->GetSizeList().empty()) {
        q = previous;
        // Not 0, which would hand the step to the tracker's own adjustment.
        return -1;
    }
    // The size from the aspect ratio, as the aspect step computes it, then snapped.
    const int draggedHeight = q.y3 - q.y0;
    // The ratio is applied to a copy, so that q still holds the dragged shape when
    // PlaceAspectShape fixes its opposite corner or side. Only the width is taken from the copy;
    // the height is the dragged one.
    CQuadrangle sized = q;
    if (TrackKeepAspect(handle, previous, sized, tracker, firstStep) == 0) return 0;
    int w = 0, h = 0;
    SnapToSizeList(tracker->GetSizeList(), sized.x1 - sized.x0, draggedHeight, &w, &h);
    return PlaceAspectShape(handle, q, w, h, tracker);
}

// ---- the pop-up ----

CScreenTrackerWnd::CScreenTrackerWnd(CQuadrangleScreenTracker* tracker, CWnd* owner, CWnd* parent)
    : CTrackerWnd(WS_POPUP, tracker, owner), tracker_(tracker), parent_(parent) {}

bool CScreenTrackerWnd::Create() {
    const POINT origin = VirtualOrigin();
    const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    CWnd* owner = parent_ != nullptr ? parent_ : Owner();
    if (!RegisterTrackerClass()) return false;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "QzTrackerWnd", "Screen capturing", WS_POPUP, origin.x, origin.y,
                  cx, cy, owner != nullptr ? owner->m_hWnd : nullptr, nullptr))
        return false;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

LRESULT CScreenTrackerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CQuadrangleScreenTracker* tracker = tracker_;
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            HBRUSH hatch = ::CreateHatchBrush(HS_FDIAGONAL, RGB(0, 0, 0));
            if (hatch == nullptr) return 0;
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            ::FillRect(dc, &client, hatch);
            ::DeleteObject(hatch);
            // Handles are filled after the hatch so that they lie on top of it.
            COLORREF fill = 0, second = 0;
            tracker->GetColors(&fill, &second);
            HBRUSH brush = ::CreateSolidBrush(fill);
            const uint32_t mask = tracker->IsLocked() ? 0 : tracker->GetHandleMask(tracker->IsRubberBand());
            for (int h = 0; h < 8; ++h)
                if ((mask & (1u << h)) != 0) {
                    const RECT r = tracker->GetHandleRect(h);
                    ::FillRect(dc, &r, brush);
                }
            ::DeleteObject(brush);
            return 1;
        }
        case WM_SETCURSOR: {
            POINT p{};
            ::GetCursorPos(&p);
            const POINT origin = VirtualOrigin();
            // Screen to client coordinates: with an origin of -1920, a cursor at -100 is at 1820
            // in the pop-up. The origin is never positive, so the tests skip only a zero shift.
            if (origin.x < 0) p.x -= origin.x;
            if (origin.y < 0) p.y -= origin.y;
            if (HCURSOR cursor = tracker->GetHandle(tracker->HitTestHandles(p.x, p.y))) ::SetCursor(cursor);
            return TRUE;
        }
        case WM_LBUTTONDOWN: {
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            CWnd* dragOwner = parent_ != nullptr ? parent_ : this;
            if (tracker->GetKeepAspect()) {
                // Has to come before Track, since PlaceAspectShape centres side drags on the
                // anchor.
                tracker->SetAnchor(at);
                tracker->Track(dragOwner, at.x, at.y, 10,
                               tracker->GetSnapToSizes() ? TrackKeepAspectSnapped : TrackKeepAspect, tracker);
            } else {
                tracker->Track(dragOwner, at.x, at.y, 2, TrackKeepMinSize, tracker);
            }
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        case WM_LBUTTONUP:
            // SetAnchor takes a point only while no anchor is valid, so this lets the next press
            // set its own.
            tracker->SetAnchorValid(false);
            return CWnd::DefWindowProc(message, wParam, lParam);
        default:
            // Goes straight to CWnd, so CTrackerWnd's own message handling does not run for this
            // pop-up.
            return CWnd::WindowProc(message, wParam, lParam);
    }
}

// ---- the tracker ----

CQuadrangleScreenTracker::CQuadrangleScreenTracker(void* captureSettings, CWnd* redrawWindow)
    : CQuadrangleTracker(WS_CHILD, nullptr), captureSettings_(captureSettings), redrawWindow_(redrawWindow) {
    // Set directly, without SetAspectRatio, so the list starts as the unscaled table and no Refit
    // runs.
    aspect_ = 1.33;
    keepAspect_ = true;
    SetMediaSubtype(GUID{});
}

void CQuadrangleScreenTracker::SetMediaSubtype(const GUID& subtype) {
    subtype_ = subtype;
    sizes_ = subtype == kMpeg2VideoSubtype ? Mpeg2Sizes() : StandardSizes();
}

double CQuadrangleScreenTracker::SetAspectRatio(double ratio) {
    const double previous = aspect_;
    aspect_ = ratio;
    // Reloads the whole table, since an earlier ratio may have trimmed the list.
    SetMediaSubtype(subtype_);
    const int right = ::GetSystemMetrics(SM_CXSCREEN), bottom = ::GetSystemMetrics(SM_CYSCREEN);  // the desktop
    for (size_t i = 0; i < sizes_.size(); ++i) {
        // The height stays and the width follows: at ratio 2, 1286 x 1030 becomes 1024 * 2 + 6 =
        // 2054 wide. On a 1920-pixel screen that passes the limit of 1926, so this entry and any
        // after it go. The list can end up empty.
        sizes_[i].width = Round((sizes_[i].height - kScreenTrackerFrame) * ratio) + kScreenTrackerFrame;
        if (sizes_[i].width > right + kScreenTrackerFrame || sizes_[i].height > bottom + kScreenTrackerFrame) {
            sizes_.resize(i);
            break;
        }
    }
    Refit();
    return previous;
}

void CQuadrangleScreenTracker::SetKeepAspect(bool keep) {
    keepAspect_ = keep;
    Refit();
}

void CQuadrangleScreenTracker::Refit() {
    CQuadrangle q = quadrangle_;
    int w = q.x1 - q.x0, h = q.y3 - q.y0;
    if (w == 0 || h == 0 || aspect_ <= 0) return;
    const int heightBefore = h;
    // Shrinks the side that is too long for the ratio: 406 x 406 at 1.33 keeps its width and gets
    // a height of 400 / 1.33 + 6, rounded to 307.
    if (aspect_ >= static_cast<double>(w) / h)
        h = Round((w - kScreenTrackerFrame) / aspect_) + kScreenTrackerFrame;
    else
        w = Round(aspect_ * (h - kScreenTrackerFrame)) + kScreenTrackerFrame;
    // Snaps with the height from before the fit, as the drag callback does. An empty list leaves w
    // and h as fitted.
    if (snap_) SnapToSizeList(sizes_, w, heightBefore, &w, &h);
    // The left corners' x and the top corners' y stay; the right and bottom sides move.
    q.x1 = q.x0 + w, q.x2 = q.x3 + w;
    q.y3 = q.y0 + h, q.y2 = q.y1 + h;
    SetQuadrangle(q, true);
}

int CQuadrangleScreenTracker::HitTestHandles(int x, int y) {
    if (locked_) return -1;
    // A cheap rejection first, with the same margins as the handle test below.
    RECT r = GetTrueRect();
    r.left -= 6, r.top -= 6, r.right += 12, r.bottom += 12;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
    const uint32_t mask = GetHandleMask(rubberBand_);
    // Handles are tested before the inside, which they overlap, and corners before sides, so a
    // corner wins where two grab areas meet.
    for (int h = 0; h < 8; ++h)
        if ((mask & (1u << h)) != 0 && HitsHandle(h, x, y, 6, 12)) return h;
    CQuadrangle grown = quadrangle_;
    grown.Inflate(5, 5, 5, 5, 5, 5, 5, 5);
    POINT corners[4];
    grown.ToPoints(corners, 4);
    HRGN inside = ::CreatePolygonRgn(corners, 4, ALTERNATE);
    const bool in = inside != nullptr && ::PtInRegion(inside, x, y);
    if (inside != nullptr) ::DeleteObject(inside);
    return in ? kHandleInside : -1;
}

bool CQuadrangleScreenTracker::CreateTrackerWndWithParent(CWnd* owner, CWnd* parent) {
    DestroyTrackerWnd();
    auto* window = new CScreenTrackerWnd(this, owner, parent);
    // The tracker takes the window only once it exists; on failure it is deleted here, and the
    // previous one is already gone.
    if (!window->Create()) {
        delete window;
        return false;
    }
    SetTrackerWnd(window, owner);
    return true;
}

// The 6-pixel band of the outline: 3 pixels on either side of it.
HRGN CQuadrangleScreenTracker::OutlineRegion(const CQuadrangle& shape) {
    CQuadrangle outer = shape.OutlineQuad(), inner = outer;
    outer.Inflate(3, 3, 3, 3, 3, 3, 3, 3);
    inner.Deflate(3, 3, 3, 3, 3, 3, 3, 3);
    return QuadRingRegion(outer, inner);
}

// Expects an existing window_. After SetWindowRgn succeeds the system owns the region, so it must
// not be used or deleted afterwards.
void CQuadrangleScreenTracker::ApplyRegion(HRGN region) {
    if (!locked_) {
        const uint32_t mask = GetHandleMask(rubberBand_);
        for (int h = 0; h < 8; ++h) {
            if ((mask & (1u << h)) == 0) continue;
            const RECT r = GetHandleRect(h);
            // Three pixels wider than the painted handle on each side, so a hatched rim shows
            // around it.
            HRGN square = ::CreateRectRgn(r.left - 3, r.top - 3, r.right + 3, r.bottom + 3);
            ::CombineRgn(region, region, square, RGN_OR);
            ::DeleteObject(square);
        }
    }
    ::SetWindowRgn(window_->m_hWnd, region, TRUE);
    ::RedrawWindow(window_->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CQuadrangleScreenTracker::RedrawOwner(CWnd* owner) {
    // The handle check below matters because RedrawWindow takes a null handle to mean the desktop.
    CWnd* target = redrawWindow_ != nullptr ? redrawWindow_ : owner;
    if (target != nullptr && target->m_hWnd != nullptr)
        ::RedrawWindow(target->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}
