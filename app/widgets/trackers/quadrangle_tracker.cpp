/*
 * Shows an adjustable quadrangle over an owner window and lets the mouse drag its corners, sides
 * or whole shape. The picture is a separate window cut by a region to a thin outline and handle
 * squares, so each redraw sets a new region and then repaints. A drag starts with a hit test and
 * runs in its own message loop while the owner holds the capture. Each mouse step changes the
 * shape, passes it to a callback or to the built-in size and aspect rules, and draws it. The
 * quadrangle, the track flags and the anchor are state shared by these steps, with the shape in
 * the owner's client coordinates.
 */
#include "app/widgets/trackers/quadrangle_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/geometry/object_geometry.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/resources/resources.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kTrackerClass = "QzTrackerWnd";

// Halves round away from zero: 12.5 gives 13 and -12.5 gives -13.
int RoundToInt(double v) { return static_cast<int>(std::lround(v)); }

bool IsXIndex(int index) { return index % 2 == 0; }

// The value a value's minimum distance is measured from, and whether the
// value is the one that lies after it when the shape is not flipped.
int OppositeIndex(int index, bool* after) {
    // The two values of a pair belong to one side of the shape: x0 and x1 to the top, x2 and x3 to
    // the bottom, y0 and y3 to the left, y1 and y2 to the right.
    switch (index) {
        case 0: *after = false; return 2;  // x0 before x1
        case 2: *after = true; return 0;
        case 4: *after = true; return 6;   // x2 after x3
        case 6: *after = false; return 4;
        case 1: *after = false; return 7;  // y0 above y3
        case 7: *after = true; return 1;
        case 3: *after = false; return 5;  // y1 above y2
        case 5: *after = true; return 3;
        default: *after = false; return -1;
    }
}

// Adds the squares of the present handles to the region in place and returns the same handle, so
// its ownership does not change.
HRGN HandleRegion(CQuadrangleTracker& tracker, HRGN region) {
    const uint32_t mask = tracker.GetHandleMask(tracker.IsRubberBand());
    for (int h = 0; h < 8; ++h) {
        if ((mask & (1u << h)) == 0) continue;
        const RECT r = tracker.GetHandleRect(h);
        HRGN square = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ::CombineRgn(region, region, square, RGN_OR);
        ::DeleteObject(square);
    }
    return region;
}

}  // namespace

bool CTrackerWnd::RegisterTrackerClass() {
    // The registration is tried once per process, and a failure is remembered like a success.
    static const bool registered =
        plat::ui::RegisterWindowClass(kTrackerClass, CS_HREDRAW | CS_VREDRAW, ::DefWindowProc, 0, 0,
                                      reinterpret_cast<intptr_t>(::LoadCursor(nullptr, IDC_ARROW)));
    return registered;
}

// The system profile's "oleinplaceborderwidth" of section "windows": this
// build has no system profile, so the handles keep their 4 pixels.
int GetTrackerHandleSize() { return 4; }

// ---- the tracker window ----

bool CTrackerWnd::Create() {
    if (owner_ == nullptr || owner_->m_hWnd == nullptr || !RegisterTrackerClass()) return false;
    RECT r{};
    ::GetClientRect(owner_->m_hWnd, &r);
    // The window is made as large as the owner's client area, first in screen coordinates, which
    // suit a window without a parent.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(owner_->m_hWnd, nullptr, corners, 2);
    HWND parent = nullptr;
    // With the child style the window becomes a sibling of the owner under the same parent, so its
    // position must be converted to that parent's coordinates.
    if ((style_ & WS_CHILD) != 0 && ::GetParent(owner_->m_hWnd) != nullptr) {
        parent = ::GetParent(owner_->m_hWnd);
        ::MapWindowPoints(nullptr, parent, corners, 2);
    }
    if (!CreateEx(0, kTrackerClass, "", style_, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                  corners[1].y - corners[0].y, parent, nullptr))
        return false;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

// The outline comes from the shape last given to Draw, the handle squares from the tracker's
// present quadrangle; Draw is therefore called with the present one.
void CTrackerWnd::Paint(HDC dc) {
    const CQuadrangle outline = tracker_->LastDrawn().OutlineQuad();
    POINT points[5];
    // The fifth point repeats the first and closes the line.
    outline.ToPoints(points, 5);
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::SetROP2(dc, R2_COPYPEN);
    ::Polyline(dc, points, 5);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    COLORREF fill = 0, second = 0;
    tracker_->GetColors(&fill, &second);
    HBRUSH brush = ::CreateSolidBrush(fill);
    // A locked tracker shows no handles, in step with ApplyRegion, which then leaves their squares
    // out of the region.
    const uint32_t mask = tracker_->IsLocked() ? 0 : tracker_->GetHandleMask(tracker_->IsRubberBand());
    for (int h = 0; h < 8; ++h) {
        if ((mask & (1u << h)) == 0) continue;
        const RECT r = tracker_->GetHandleRect(h);
        ::FillRect(dc, &r, brush);
    }
    ::DeleteObject(brush);
}

LRESULT CTrackerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Mouse points arrive in this window's client coordinates, while the owner and the tracker's
    // shape use the owner's.
    const auto toOwner = [&](LPARAM at) {
        POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ::MapWindowPoints(m_hWnd, owner_ != nullptr ? owner_->m_hWnd : nullptr, &p, 1);
        return MAKELPARAM(p.x, p.y);
    };
    switch (message) {
        case WM_ERASEBKGND:
            // The whole picture is painted while erasing, into the device context that comes in
            // wParam; the redraw in ApplyRegion asks for an erase for this reason. TRUE says that
            // the background is done.
            Paint(reinterpret_cast<HDC>(wParam));
            return TRUE;
        case WM_SETCURSOR: {
            POINT p{};
            ::GetCursorPos(&p);
            ::ScreenToClient(m_hWnd, &p);
            const int handle = tracker_->HitTestHandles(p.x, p.y);
            // Outside the shape, or when locked, the hit test gives -1, for which there is no
            // cursor; the owner then chooses one.
            if (HCURSOR cursor = tracker_->GetHandle(handle)) {
                ::SetCursor(cursor);
                return TRUE;
            }
            return owner_ != nullptr ? ::SendMessage(owner_->m_hWnd, message, wParam, lParam) : FALSE;
        }
        case WM_MOUSEMOVE:
            if (owner_ != nullptr) ::SendMessage(owner_->m_hWnd, message, wParam, toOwner(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (owner_ != nullptr && tracker_->GetKeepAspect()) {
                const LPARAM at = toOwner(lParam);
                // The anchor must be set before the drag starts, because PlaceAspectShape centres
                // the shape on it when a side handle is pulled.
                tracker_->SetAnchor(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
                const bool changed = tracker_->Track(owner_, GET_X_LPARAM(at), GET_Y_LPARAM(at), 10, TrackKeepAspect,
                                                     tracker_);
                return changed ? 0 : E_FAIL;
            }
            // Without a kept aspect no drag starts here; the press is handed to the owner in its
            // own coordinates.
            if (owner_ != nullptr) ::SendMessage(owner_->m_hWnd, message, wParam, toOwner(lParam));
            return 0;
        case WM_LBUTTONUP:
            // TrackHandle posts this message here when a drag ends by releasing the button.
            // Dropping the anchor lets the next press set a new one.
            tracker_->SetAnchorValid(false);
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the tracker ----

CQuadrangleTracker::CQuadrangleTracker(DWORD windowStyle, CWnd* defaultOwner)
    : handleSize_(GetTrackerHandleSize()), windowStyle_(windowStyle), defaultOwner_(defaultOwner) {
    // Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom
    // and left sides, and 8 takes the move cursor. Handles opposite each other share a shape.
    const char* shapes[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                             IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
    for (int i = 0; i < 9; ++i) cursors_[i] = ::LoadCursor(nullptr, shapes[i]);
}

CQuadrangleTracker::~CQuadrangleTracker() { DestroyTrackerWnd(); }

// Stores the ratio of width to height and returns the former one. The shape itself is not touched
// until SetKeepAspect or a drag applies the ratio.
double CQuadrangleTracker::SetAspectRatio(double ratio) {
    const double previous = aspect_;
    aspect_ = ratio;
    return previous;
}

// The first anchor wins: later calls are ignored until SetAnchorValid(false) releases it, so the
// point stays fixed during a drag.
void CQuadrangleTracker::SetAnchor(POINT anchor) {
    if (anchorValid_) return;
    anchor_ = anchor;
    anchorValid_ = true;
}

// Either pointer may be null when that colour is not wanted.
void CQuadrangleTracker::GetColors(COLORREF* handles, COLORREF* second) const {
    if (handles != nullptr) *handles = colors_[0];
    if (second != nullptr) *second = colors_[1];
}

void CQuadrangleTracker::SetColors(COLORREF handles, COLORREF second) {
    colors_[0] = handles;
    colors_[1] = second;
}

HCURSOR CQuadrangleTracker::GetHandle(int index) const { return index >= 0 && index <= 8 ? cursors_[index] : nullptr; }

void CQuadrangleTracker::SetHandle(int index, HCURSOR cursor) {
    if (index >= 0 && index <= 8) cursors_[index] = cursor;
}

// Gives the square of a handle in the coordinates of the quadrangle. Corner squares lie inside an
// unflipped rectangle; side squares are centred on their side. With size 4 and the rectangle (0,
// 0, 100, 50), handle 1 starts at (96, 0), handle 4 at (48, 0) and handle 5 at (96, 23).
RECT CQuadrangleTracker::GetHandleRect(int handle) {
    const int s = handleSize_;
    const CQuadrangle& q = quadrangle_;
    int x = 0, y = 0;
    switch (handle) {
        case 0: x = q.x0, y = q.y0; break;
        case 1: x = q.x1 - s, y = q.y1; break;
        case 2: x = q.x2 - s, y = q.y2 - s; break;
        case 3: x = q.x3, y = q.y3 - s; break;
        case 4: x = q.x0 + (q.x1 - q.x0 - s) / 2, y = q.y0 + (q.y1 - q.y0) / 2; break;
        case 5: x = q.x1 - s + (q.x2 - q.x1) / 2, y = q.y1 + (q.y2 - q.y1 - s) / 2; break;
        // This side runs from right to left, so the difference is negative, and subtracting the
        // size still centres the square: 100 + (0 - 100 - 4) / 2 = 48, level with handle 4.
        case 6: x = q.x2 + (q.x3 - q.x2 - s) / 2, y = q.y2 - s + (q.y3 - q.y2) / 2; break;
        case 7: x = q.x3 + (q.x0 - q.x3) / 2, y = q.y3 + (q.y0 - q.y3 - s) / 2; break;
        default: return RECT{0, 0, 0, 0};
    }
    return RECT{x, y, x + s, y + s};
}

// Bit h stands for handle h. The corners are present except during a rubber band drag, while side
// handles need room between the corners: with size 4 the top and bottom ones appear from a width
// of 17, since 17 - 12 = 5.
uint32_t CQuadrangleTracker::GetHandleMask(bool rubberBand) {
    if (rubberBand) return 0;
    const RECT b = quadrangle_.GetBoundingRect();
    uint32_t mask = 0xF;
    if (std::abs(b.right - b.left) - 3 * handleSize_ >= 5) mask |= (1u << 4) | (1u << 6);
    if (std::abs(b.bottom - b.top) - 3 * handleSize_ >= 5) mask |= (1u << 5) | (1u << 7);
    return mask;
}

// The handle squares can stick out of a small or flipped shape. At a width of 2 and size 4, the
// square of handle 1 begins 2 pixels left of x0, so the bounding rectangle alone would miss it.
RECT CQuadrangleTracker::GetTrueRect() {
    RECT r = quadrangle_.GetBoundingRect();
    const uint32_t mask = GetHandleMask(rubberBand_);
    for (int h = 0; h < 8; ++h) {
        if ((mask & (1u << h)) == 0) continue;
        const RECT s = GetHandleRect(h);
        r.left = std::min(r.left, s.left), r.top = std::min(r.top, s.top);
        r.right = std::max(r.right, s.right), r.bottom = std::max(r.bottom, s.bottom);
    }
    return r;
}

int CQuadrangleTracker::HitTest(int x, int y) {
    const RECT r = GetTrueRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
    return HitTestHandles(x, y);
}

// Gives the handle under the point, kHandleInside within the shape, or -1 outside it or when
// locked. The squares are tested before the inside, since they mostly lie within the shape and
// would otherwise not be found. Where squares overlap the lower index wins, so corners go before
// sides.
int CQuadrangleTracker::HitTestHandles(int x, int y) {
    const RECT r = GetTrueRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom || locked_) return -1;
    const uint32_t mask = GetHandleMask(rubberBand_);
    for (int h = 0; h < 8; ++h)
        if ((mask & (1u << h)) != 0 && HitsHandle(h, x, y, 0, 0)) return h;
    POINT corners[4];
    quadrangle_.ToPoints(corners, 4);
    HRGN inside = ::CreatePolygonRgn(corners, 4, ALTERNATE);
    const bool in = inside != nullptr && ::PtInRegion(inside, x, y);
    if (inside != nullptr) ::DeleteObject(inside);
    return in ? kHandleInside : -1;
}

// Lists up to four values that a handle moves, as two pairs, with -1 for an unused place. For a
// rectangle the neighbouring corners must follow: handle 0 then moves x0, y0, x3 and y1, otherwise
// just x0 and y0. The inside takes the set of handle 0, but a move shifts the whole shape by
// Offset instead.
CQuadrangleTracker::Modify CQuadrangleTracker::GetModifyPointers(int handle, uint32_t flags) const {
    const bool rect = (flags & TRACK_RECTANGLE) != 0;
    Modify m;
    // Indices into x0, y0, x1, y1, x2, y2, x3, y3.
    switch (handle == kHandleInside ? 0 : handle) {
        case 0: m = {{0, 1, rect ? 6 : -1, rect ? 3 : -1}}; break;
        case 1: m = {{2, 3, rect ? 4 : -1, rect ? 1 : -1}}; break;
        case 2: m = {{4, 5, rect ? 2 : -1, rect ? 7 : -1}}; break;
        case 3: m = {{6, 7, rect ? 0 : -1, rect ? 5 : -1}}; break;
        // A side of a rectangle moves across its own direction alone, here y0 and y1; in a free
        // quadrangle both its ends also move along it.
        case 4: m = {{rect ? -1 : 0, 1, rect ? -1 : 2, 3}}; break;
        case 5: m = {{2, rect ? -1 : 3, 4, rect ? -1 : 5}}; break;
        case 6: m = {{rect ? -1 : 4, 5, rect ? -1 : 6, 7}}; break;
        case 7: m = {{6, rect ? -1 : 7, 0, rect ? -1 : 1}}; break;
        default: break;
    }
    return m;
}

// Moves one value away from its opposite until the minimum distance is reached; the opposite
// stays. With a minimum of 20, x0 = 10 and x1 = 15, x1 becomes 30.
void CQuadrangleTracker::AdjustToMinSize(CQuadrangle& q, int index) {
    bool after = false;
    const int opposite = OppositeIndex(index, &after);
    if (opposite < 0) return;
    int32_t* v = q.Values();
    const int minimum = IsXIndex(index) ? minSize_.cx : minSize_.cy;
    const int d = after ? v[index] - v[opposite] : v[opposite] - v[index];  // positive when not flipped
    // When flipping is allowed the distance counts on both sides; otherwise a flipped value counts
    // as too near and is brought back.
    const int e = allowInvert_ ? std::abs(d) : d;
    if (e >= minimum) return;
    const bool normalSide = !allowInvert_ || d >= 0;
    // A flipped value is kept on its flipped side: with x0 = 10, x1 = 5 and a minimum of 20, x1
    // becomes -10 when flipping is allowed and 30 when it is not.
    const bool placeAfter = after == normalSide;
    v[index] = placeAfter ? v[opposite] + minimum : v[opposite] - minimum;
}

// Applies the ratio to upright rectangles and to ratios from 0.1 to 10; other input is left as it
// is. With a valid anchor the drag rule does the work, otherwise the shape is fitted from its top
// left corner.
void CQuadrangleTracker::AdjustAspect(int handle, CQuadrangle& q) {
    if (!q.IsRectangle() || aspect_ < 0.1 || aspect_ > 10.0) return;
    if (anchorValid_) {
        TrackKeepAspect(handle, q, q, this, false);
        return;
    }
    const RECT b = q.GetBoundingRect();
    const DibRect fitted = FitRectToAspect(DibRect{b.left, b.top, b.right, b.bottom}, aspect_,
                                           kFitFill | kFitAlignLeft | kFitAlignTop);
    // An empty result of the fitting is dropped, so the shape cannot collapse here.
    if (fitted.right > fitted.left && fitted.bottom > fitted.top)
        q.SetRect(fitted.left, fitted.top, fitted.right, fitted.bottom);
}

void CQuadrangleTracker::AdjustHandle(int handle, CQuadrangle& q, uint32_t flags) {
    if (handle == kHandleInside) return;
    // PlaceAspectShape reads the flags back from the tracker, so they must be stored before the
    // aspect is adjusted.
    trackFlags_ = flags;
    const Modify m = GetModifyPointers(handle, flags);
    // A rectangle can be out of square after the first pair. If handle 2 has x2 pushed out to the
    // minimum while x1 still lags, AdjustAspect returns at once; the second pair brings x1 along,
    // and then the ratio is applied.
    for (int pair = 0; pair < 2; ++pair) {
        for (int k = 0; k < 2; ++k)
            if (m.index[pair * 2 + k] >= 0) AdjustToMinSize(q, m.index[pair * 2 + k]);
        AdjustAspect(handle, q);
    }
}

// Stores the setting, then fits the present shape to the ratio and shows it, for either value of
// keep. An empty shape or a ratio not above zero leaves the shape alone.
void CQuadrangleTracker::SetKeepAspect(bool keep) {
    keepAspect_ = keep;
    CQuadrangle q = quadrangle_;
    const int width = q.x1 - q.x0, height = q.y3 - q.y0;
    if (width == 0 || height == 0 || aspect_ <= 0) return;
    // The fit shrinks one dimension: 100 by 100 becomes 100 by 50 at a ratio of 2, and 50 by 100
    // at 0.5.
    if (aspect_ >= static_cast<double>(width) / height) {
        const int h = RoundToInt(width / aspect_);
        q.y3 = q.y0 + h, q.y2 = q.y1 + h;
    } else {
        const int w = RoundToInt(aspect_ * height);
        q.x1 = q.x0 + w, q.x2 = q.x3 + w;
    }
    SetQuadrangle(q, true);
}

// Replaces the present window: the old one goes first, even if the new one then cannot be made.
bool CQuadrangleTracker::CreateTrackerWnd(CWnd* owner) {
    DestroyTrackerWnd();
    if (owner == nullptr) return false;
    auto* window = new CTrackerWnd(windowStyle_, this, owner);
    if (!window->Create()) {
        delete window;
        return false;
    }
    // The fields are set after the creation has succeeded, so window_ does not point to a deleted
    // object after a failure.
    window_ = window;
    owner_ = owner;
    return true;
}

void CQuadrangleTracker::DestroyTrackerWnd() {
    if (window_ == nullptr) return;
    // The system window goes before the object, because messages sent during its destruction still
    // reach the object's WindowProc.
    if (window_->m_hWnd != nullptr) window_->DestroyWindow();
    delete window_;
    window_ = nullptr;
}

// Keeps the window when the owner stays the same and a window exists; otherwise a new one is made.
void CQuadrangleTracker::SetOwner(CWnd* current, CWnd* owner) {
    if (current != owner || window_ == nullptr) CreateTrackerWnd(owner);
}

// Sets the shape and draws it. The first call makes the window over the default owner; without any
// owner or window the shape is merely stored.
void CQuadrangleTracker::SetQuadrangle(const CQuadrangle& shape, bool show) {
    quadrangle_ = shape;
    if (owner_ == nullptr) {
        if (defaultOwner_ == nullptr) return;
        CreateTrackerWnd(defaultOwner_);
    }
    if (window_ == nullptr) return;
    ShowTrackerWnd(show);
    Draw(quadrangle_, nullptr, owner_);
}

void CQuadrangleTracker::ShowTrackerWnd(bool show) {
    // The wish is remembered even without a window. An existing one is shown without being
    // activated, so the keyboard focus stays where it is.
    visible_ = show;
    if (window_ == nullptr || window_->m_hWnd == nullptr) return;
    if ((::IsWindowVisible(window_->m_hWnd) != FALSE) != show)
        ::ShowWindow(window_->m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CQuadrangleTracker::MoveTrackerWnd(const RECT& ownerClient) {
    ownerClient_ = ownerClient;
    if (window_ == nullptr || window_->m_hWnd == nullptr || owner_ == nullptr) return;
    // The rectangle comes in the owner's client coordinates and must be given in those of the
    // tracker window's parent; a null parent stands for the screen.
    POINT corners[2] = {{ownerClient.left, ownerClient.top}, {ownerClient.right, ownerClient.bottom}};
    ::MapWindowPoints(owner_->m_hWnd, ::GetParent(window_->m_hWnd), corners, 2);
    ::MoveWindow(window_->m_hWnd, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y,
                 TRUE);
}

// Cuts the inner shape out of the outer one; the caller owns the result. If the outer region
// cannot be made an empty one is returned, and without the inner one the outer shape stays whole.
HRGN QuadRingRegion(const CQuadrangle& outer, const CQuadrangle& inner) {
    POINT o[4], i[4];
    outer.ToPoints(o, 4);
    inner.ToPoints(i, 4);
    HRGN region = ::CreatePolygonRgn(o, 4, ALTERNATE);
    if (region == nullptr) return ::CreateRectRgn(0, 0, 0, 0);
    if (HRGN hole = ::CreatePolygonRgn(i, 4, ALTERNATE)) {
        ::CombineRgn(region, region, hole, RGN_DIFF);
        ::DeleteObject(hole);
    }
    return region;
}

// The ring is one pixel wide: for the rectangle (10, 10, 20, 20) the outline is (9, 9, 20, 20) and
// the hole (10, 10, 19, 19).
HRGN CQuadrangleTracker::OutlineRegion(const CQuadrangle& shape) {
    const CQuadrangle outline = shape.OutlineQuad();
    CQuadrangle inner = outline;
    inner.Deflate(1, 1, 1, 1, 1, 1, 1, 1);
    return QuadRingRegion(outline, inner);
}

// Takes over the region, and needs an existing window, which Draw checks. Points outside the
// region do not belong to the window, so a press within the outline, away from the handles, goes
// to the window below.
void CQuadrangleTracker::ApplyRegion(HRGN region) {
    if (!locked_) HandleRegion(*this, region);
    ::SetWindowRgn(window_->m_hWnd, region, FALSE);  // the window owns the region now
    ::RedrawWindow(window_->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// Repaints the owner and its children before returning, so the traces of the former outline are
// gone after each step.
void CQuadrangleTracker::RedrawOwner(CWnd* owner) {
    if (owner != nullptr && owner->m_hWnd != nullptr)
        ::RedrawWindow(owner->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

void CQuadrangleTracker::Draw(const CQuadrangle& shape, CDC* /*dc*/, CWnd* owner) {
    // Must be stored before the region is applied, because that repaints at once and Paint reads
    // this shape.
    lastDrawn_ = shape;
    if (window_ == nullptr || window_->m_hWnd == nullptr) return;
    ApplyRegion(OutlineRegion(shape));
    RedrawOwner(owner);
}

// The margins widen the square, whose right and bottom edges are excluded: a square from 10 to 14
// with margins of 2 is hit from 8 to 15.
bool CQuadrangleTracker::HitsHandle(int handle, int x, int y, int growLeftTop, int growRightBottom) {
    const RECT s = GetHandleRect(handle);
    return x >= s.left - growLeftTop && x < s.right + growRightBottom && y >= s.top - growLeftTop &&
           y < s.bottom + growRightBottom;
}

// Starts a drag at the point and returns whether the shape changed. A miss returns before the
// flags are touched; on a hit they must be set first, because TrackHandle chooses the moved values
// by them.
bool CQuadrangleTracker::Track(CWnd* owner, int x, int y, uint32_t flags, QuadrangleTrackCallback callback,
                               void* user) {
    const int handle = HitTestHandles(x, y);
    if (handle < 0) return false;
    trackFlags_ = flags;
    allowInvert_ = (flags & TRACK_ALLOW_INVERT) != 0;
    return TrackHandle(handle, owner, x, y, callback, user);
}

// Runs the drag to its end before returning, with messages fetched here instead of in the caller's
// loop. Returns true when the shape differs from the one at the start.
bool CQuadrangleTracker::TrackHandle(int handle, CWnd* owner, int x, int y, QuadrangleTrackCallback callback,
                                     void* user) {
    if (owner == nullptr || owner->m_hWnd == nullptr) return false;
    const HWND held = ::GetCapture();
    if (held != nullptr && held != owner->m_hWnd) return false;  // another window holds the mouse
    SetOwner(owner_, owner);
    ::SetCapture(owner->m_hWnd);
    ::UpdateWindow(owner->m_hWnd);
    const CQuadrangle saved = quadrangle_;
    const Modify m = GetModifyPointers(handle, trackFlags_);
    // The distance from each moved value to the pressed point keeps the shape from jumping. A
    // press at x = 98 on a value of 100 gives -2, so moving to 110 gives 112.
    int offsets[4] = {};
    for (int k = 0; k < 4; ++k)
        if (m.index[k] >= 0) offsets[k] = (IsXIndex(m.index[k]) ? x : y) - quadrangle_.Values()[m.index[k]];
    HDC dc = ::GetDC(owner->m_hWnd);
    POINT last{x, y};
    bool moved = false, firstStep = true, changedBefore = false;
    UINT ending = WM_LBUTTONUP;
    MSG msg{};
    for (;;) {
        // Checked before each message, since a dispatched message may have led another window to
        // take the capture.
        if (::GetCapture() != owner->m_hWnd) {  // the capture went elsewhere: end without change
            quadrangle_ = saved;
            moved = false;
            break;
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop ends on it
            quadrangle_ = saved;
            moved = false;
            break;
        }
        bool cancel = false, leave = false;
        // Input goes to the owner, which holds the capture; what other
        // windows get (the tracker window's own end of a drag) is theirs.
        const UINT kind = msg.hwnd == owner->m_hWnd || msg.message == WM_ACTIVATE ? msg.message : WM_NULL;
        switch (kind) {
            case WM_ACTIVATE:
                Redraw();
                break;
            case WM_KEYDOWN:
                if (msg.wParam == VK_ESCAPE) {
                    cancel = true;
                    ending = WM_KEYDOWN;
                }
                break;  // other keys are dropped
            case WM_RBUTTONDOWN:
                cancel = true;
                ending = WM_RBUTTONDOWN;
                break;
            case WM_MOUSEMOVE:
            // The release is handled like a move, so its position still enters the shape.
            case WM_LBUTTONUP: {
                const POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                const CQuadrangle previous = quadrangle_;
                if (handle == kHandleInside) {
                    quadrangle_.Offset(at.x - last.x, at.y - last.y);
                } else {
                    // The values are computed from the mouse position and not from the previous
                    // step, so corrections by the minimum size or the ratio do not add up during
                    // the drag.
                    for (int k = 0; k < 4; ++k)
                        if (m.index[k] >= 0)
                            quadrangle_.Values()[m.index[k]] = (IsXIndex(m.index[k]) ? at.x : at.y) - offsets[k];
                }
                last = at;
                // A result of 0 leaves the shape to AdjustHandle; any other says that the callback
                // has applied its own rules, which then stand.
                const int handled =
                    callback != nullptr ? callback(handle, previous, quadrangle_, user, rubberBand_ && firstStep) : 0;
                if (handled == 0) AdjustHandle(handle, quadrangle_, trackFlags_);
                finishing_ = msg.message == WM_LBUTTONUP;
                const bool changed = quadrangle_ != previous;
                if (changed) {
                    // From the second change of a drag on, this flag is set while
                    // OnChangedQuadrangle runs; after a move it is cleared again before drawing.
                    if (changedBefore) changedInStep_ = true;
                    changedBefore = true;
                    OnChangedQuadrangle(previous);
                    // A release does not count as a move. If no mouse move changed the shape, the
                    // saved one is put back after the loop.
                    if (msg.message == WM_MOUSEMOVE) moved = true;
                }
                if (msg.message == WM_LBUTTONUP) {
                    leave = true;
                } else if (changed) {
                    changedInStep_ = false;
                    Draw(quadrangle_, nullptr, owner);
                }
                break;
            }
            default:
                ::DispatchMessage(&msg);
                break;
        }
        firstStep = false;
        if (cancel) {
            if (moved) {
                finishing_ = changedInStep_ = true;
                Draw(quadrangle_, nullptr, owner);
            }
            quadrangle_ = saved;
            moved = false;
            leave = true;
        }
        if (leave) break;
    }
    // The owner held the capture, so the tracker window did not see the end of the drag. The
    // posted message tells it, and a release there frees the anchor.
    if (window_ != nullptr && window_->m_hWnd != nullptr) ::PostMessage(window_->m_hWnd, ending, 0, 0);
    ::ReleaseDC(owner->m_hWnd, dc);
    // The capture is given up only while the owner still holds it, so another window that took it
    // keeps it.
    if (::GetCapture() == owner->m_hWnd) ::ReleaseCapture();
    if (!moved) quadrangle_ = saved;
    trackFlags_ = 0;
    finishing_ = false;
    return quadrangle_ != saved;
}

// Lets the user draw a new rectangle from the pressed point. It starts empty and handle 2, the
// bottom right corner, is dragged, with x1 and y3 following because of the rectangle flag. A
// cancelled or unchanged drag brings back the old shape, and the tracker window is hidden
// afterwards in both cases.
bool CQuadrangleTracker::TrackRubberBand(CWnd* owner, int x, int y, bool allowInvert,
                                         QuadrangleTrackCallback callback, void* user) {
    const CQuadrangle old = quadrangle_;
    ShowTrackerWnd(false);
    quadrangle_ = CQuadrangle(x, y, x, y);
    // Set before the drag, because it removes the handles from the mask and marks the first step
    // for the callback.
    rubberBand_ = true;
    allowInvert_ = allowInvert;
    trackFlags_ = TRACK_RECTANGLE | (allowInvert ? TRACK_ALLOW_INVERT : 0);
    ShowTrackerWnd(true);
    const bool changed = TrackHandle(2, owner, x, y, callback, user);
    rubberBand_ = false;
    ShowTrackerWnd(false);
    if (!changed) quadrangle_ = old;
    return changed;
}

// ---- the drag callbacks ----

int TrackKeepMinSize(int /*handle*/, const CQuadrangle& previous, CQuadrangle& q, void* user, bool /*firstStep*/) {
    auto* tracker = static_cast<CQuadrangleTracker*>(user);
    const SIZE minimum = tracker != nullptr ? tracker->GetMinSize() : SIZE{20, 20};
    // A step that makes an axis too small is undone for that axis alone. With a minimum of 20 and
    // x from 10 to 30, a move of the right side to 25 restores 30, while y may still change. A
    // flipped axis has a negative size and is undone too.
    if (q.x2 - q.x3 < minimum.cx) q.x0 = previous.x0, q.x1 = previous.x1, q.x2 = previous.x2, q.x3 = previous.x3;
    if (q.y3 - q.y0 < minimum.cy) q.y0 = previous.y0, q.y1 = previous.y1, q.y2 = previous.y2, q.y3 = previous.y3;
    return 1;
}

// Derives one dimension from the other by the ratio and has the shape placed for the handle.
// Returning 0 for an empty shape or an unusable ratio passes the step on to AdjustHandle.
int TrackKeepAspect(int handle, const CQuadrangle& /*previous*/, CQuadrangle& q, void* user, bool /*firstStep*/) {
    auto* tracker = static_cast<CQuadrangleTracker*>(user);
    int width = q.x1 - q.x0, height = q.y3 - q.y0;
    const double r = tracker != nullptr ? tracker->GetAspectRatio() : 1.0;
    if (width == 0 || height == 0 || r <= 0) return 0;
    // Pulling the top or bottom changes the height, so the width follows; for the left and right
    // sides it is the other way round.
    if (handle == 4 || handle == 6) {
        width = RoundToInt(r * height);
    } else if (handle == 5 || handle == 7) {
        height = RoundToInt(width / r);
    } else if (r <= static_cast<double>(width) / height) {
        height = RoundToInt(width / r);
    } else {
        width = RoundToInt(r * height);
    }
    return PlaceAspectShape(handle, q, width, height, tracker);
}

// Puts a shape of the given size where the dragged handle requires it. Negative sizes, as a
// flipped shape gives, and unknown handles return 0 with the shape unchanged.
int PlaceAspectShape(int handle, CQuadrangle& q, int width, int height, CQuadrangleTracker* tracker) {
    const double r = tracker != nullptr ? tracker->GetAspectRatio() : 1.0;
    if (width < 0 || height < 0) return 0;
    POINT anchor = tracker != nullptr ? tracker->GetAnchor() : POINT{0, 0};
    const int originX = ::GetSystemMetrics(SM_XVIRTUALSCREEN), originY = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    // A screen to the left of or above the main one gives a negative origin, by which the anchor
    // is moved: with an origin of -1920, x = 100 becomes 2020.
    if (originX < 0) anchor.x -= originX;
    if (originY < 0) anchor.y -= originY;
    const int left = q.x0, top = q.y0, right = q.x1, bottom = q.y3;
    switch (handle) {
        // A corner handle leaves the opposite corner in place; here the right and bottom sides
        // stay and the other two are measured from them.
        case 0: q.SetRect(right - width, bottom - height, right, bottom); break;
        case 1: q.SetRect(left, bottom - height, left + width, bottom); break;
        case 2: q.SetRect(left, top, left + width, top + height); break;
        case 3: q.SetRect(right - width, top, right, top + height); break;
        // A side handle keeps the opposite side and centres the other direction on the anchor.
        // With the anchor at 50 and a width of 25 the shape runs from 37 to 62, so rounding does
        // not change its width.
        case 4: q.SetRect(anchor.x - RoundToInt(width / 2.0), bottom - height, anchor.x - RoundToInt(width / 2.0) + width, bottom); break;
        case 5: q.SetRect(left, anchor.y - RoundToInt(height / 2.0), left + width, anchor.y - RoundToInt(height / 2.0) + height); break;
        case 6: q.SetRect(anchor.x - RoundToInt(width / 2.0), top, anchor.x - RoundToInt(width / 2.0) + width, top + height); break;
        case 7: q.SetRect(right - width, anchor.y - RoundToInt(height / 2.0), right, anchor.y - RoundToInt(height / 2.0) + height); break;
        default: return 0;
    }
    if (tracker != nullptr && (tracker->GetTrackFlags() & TRACK_KEEP_INSIDE) != 0 && tracker->GetTrackerWnd() != nullptr &&
        tracker->GetTrackerWnd()->m_hWnd != nullptr) {
        RECT w{};
        ::GetWindowRect(tracker->GetTrackerWnd()->m_hWnd, &w);
        // Only the size of the tracker window serves as the limit, since the shape's coordinates
        // count from 0.
        const int W = w.right - w.left, H = w.bottom - w.top;
        if (q.x0 < 0) {
            q.x0 = q.x3 = 0;
            // After each cut the other dimension is computed anew to keep the ratio. At a ratio of
            // 2, x from -10 to 90 becomes 0 to 90 and the height 45.
            const int h = RoundToInt((q.x1 - q.x0) / r);
            // Handle 0 moves the top, so the bottom side stays in place; for the other handles the
            // top side stays.
            if (handle == 0) q.y0 = q.y1 = q.y3 - h; else q.y3 = q.y2 = q.y0 + h;
        }
        if (q.x1 > W) {
            q.x1 = q.x2 = W;
            const int h = RoundToInt((q.x1 - q.x0) / r);
            if (handle == 1) q.y0 = q.y1 = q.y3 - h; else q.y3 = q.y2 = q.y0 + h;
        }
        // The vertical limits come after the horizontal ones and work on the heights just
        // computed.
        if (q.y3 > H) {
            q.y3 = q.y2 = H;
            const int wd = RoundToInt((q.y3 - q.y0) * r);
            // Handle 3 moves the left side, so the right one stays: with H = 100, y0 = 60 and a
            // ratio of 2 the width becomes 80, measured back from x1.
            if (handle == 3) q.x0 = q.x3 = q.x1 - wd; else q.x1 = q.x2 = q.x0 + wd;
        }
        if (q.y0 < 0) {
            q.y0 = q.y1 = 0;
            const int wd = RoundToInt((q.y3 - q.y0) * r);
            if (handle == 0) q.x0 = q.x3 = q.x1 - wd; else q.x1 = q.x2 = q.x0 + wd;
        }
    }
    return 1;
}
