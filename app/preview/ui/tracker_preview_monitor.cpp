/*
 * Keeps a quadrangle tracker window over the preview monitor's picture and turns mouse presses
 * into edits of its shape. The mode word decides whether a tracker exists, whether it is shown and
 * where a rubber band may start; style and mode are stored here, so they outlast the tracker.
 * WindowProc fits the tracker to the client area and hands button presses to TrackPress. That runs
 * the drag, settles on the new or the old shape, and then reports either a changed shape or a
 * plain click.
 */
#include "app/preview/ui/tracker_preview_monitor.h"

#include "app/preview/ui/graphics_window.h"
#include "core/log/logger.h"
#include "platform/afx/app.h"
#include "platform/ui/cursors.h"
#include "platform/ui/window.h"

namespace {

// The halves are signed 16-bit values. A mouse captured by the window can be left of it: a low
// word of 0xFFFB must come out as -5, not as 65531.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The rubber band's cursor: the program's resource, else a cross.
HCURSOR BandCursor() {
    if (HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kRubberBandCursorId))) return own;
    return ::LoadCursor(nullptr, IDC_CROSS);
}

}  // namespace

CTrackerPreviewMonitor::CTrackerPreviewMonitor(int32_t startMode) : CPreviewMonitor(startMode) {}

// The tracker goes first, while the monitor and its listener bases still exist.
CTrackerPreviewMonitor::~CTrackerPreviewMonitor() { tracker_.reset(); }

void CTrackerPreviewMonitor::MakeTracker() {
    if (tracker_ != nullptr) return;
    tracker_ = std::make_unique<CMonitorTracker>();
    if (m_hWnd != nullptr && !tracker_->CreateTrackerWnd(this)) {
        TraceAtLoggerLevel("Preview monitor: the tracker's window could not be made; no tracker");
        // A failed tracker is dropped again, so the monitor behaves as if none had been asked for
        // and the tracker calls answer false.
        tracker_.reset();
        return;
    }
    // The style may have been set while there was no tracker; a new one picks up the stored values
    // here.
    ApplyStyle();
    PlaceTracker();
}

void CTrackerPreviewMonitor::ApplyStyle() {
    if (tracker_ == nullptr) return;
    // A size of 0, the style's default, leaves the tracker the handle size it already has.
    if (style_.handleSize > 0) tracker_->SetHandleSize(style_.handleSize);
    tracker_->SetColors(style_.colour, style_.colour);
    tracker_->ShowTrackerWnd(Shown());
}

// The tracker covers the whole client area, so it must be placed again after the monitor is sized.
void CTrackerPreviewMonitor::PlaceTracker() {
    if (tracker_ == nullptr || m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    tracker_->MoveTrackerWnd(client);
}

uint32_t CTrackerPreviewMonitor::SetTrackerMode(uint32_t mode) {
    const uint32_t previous = mode_;
    mode_ = mode;
    if (mode == 0) {
        tracker_.reset();
        return previous;
    }
    // The cursor bits alone make no tracker, but they keep an existing one: going from mode 0x3 to
    // 0x18 hides the tracker without deleting it, and the shape stays readable.
    if ((mode & (kTrackerModeRubberBand | kTrackerModeShown | kTrackerModeRubberBandInside)) != 0) MakeTracker();
    if (tracker_ != nullptr) tracker_->ShowTrackerWnd(Shown());
    return previous;
}

void CTrackerPreviewMonitor::SetTrackerStyle(int32_t a, int32_t b, int32_t further, int32_t handleSize, COLORREF colour) {
    style_ = TrackerStyle{a, b, further, handleSize, colour};
    ApplyStyle();
}

bool CTrackerPreviewMonitor::SetTrackerBounds(const RECT& bounds) {
    bounds_ = bounds;
    if (tracker_ == nullptr) return false;
    ApplyStyle();
    return true;
}

bool CTrackerPreviewMonitor::SetQuadrangle(const CQuadrangle& shape, bool redraw) {
    if (tracker_ == nullptr) return false;
    tracker_->SetQuadrangle(shape, redraw && Shown());
    return true;
}

// On false the caller's quadrangle is left untouched.
bool CTrackerPreviewMonitor::GetQuadrangle(CQuadrangle* out) const {
    if (tracker_ == nullptr || out == nullptr) return false;
    *out = tracker_->GetQuadrangle();
    return true;
}

bool CTrackerPreviewMonitor::GetTrackerClientRect(RECT* out) const {
    if (m_hWnd == nullptr || out == nullptr) return false;
    return ::GetClientRect(m_hWnd, out) != FALSE;
}

double CTrackerPreviewMonitor::SetTrackerAspect(double aspect) {
    if (tracker_ == nullptr) return kNoTrackerAspect;
    return tracker_->SetAspectRatio(aspect);
}

void CTrackerPreviewMonitor::SetPipetteMode(bool on) {
    pipette_ = on;
    // The arrow comes back at once instead of waiting for the next mouse move.
    if (!on && AfxGetMainWnd() != nullptr) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CTrackerPreviewMonitor::SetCursorMode(bool on) {
    cursorMode_ = on;
    if (!on && AfxGetMainWnd() != nullptr) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CTrackerPreviewMonitor::SetClickPointMode(bool on) { clickPoint_ = on; }

// Takes a HitTest result: -1 lies off the shape, 0 to kHandleInside is a part of it. The band's
// cursor has to match the place where TrackPress would start a band, so both use the same
// condition. The second branch uses tracker_ unchecked; a caller must have one.
void CTrackerPreviewMonitor::SetCursorForHit(int hit) {
    const bool band = (mode_ & kTrackerModeRubberBand) && (mode_ & kTrackerModeBandCursor) &&
                      (hit == -1 || (hit == kHandleInside && (mode_ & kTrackerModeRubberBandInside)));
    if (band) {
        ::SetCursor(BandCursor());
    } else if (hit >= 0 && hit <= kHandleInside) {
        if (HCURSOR c = tracker_->GetHandle(hit)) ::SetCursor(c);
    }
}

bool CTrackerPreviewMonitor::TrackPress(POINT p) {
    if (tracker_ == nullptr) return false;
    // A hidden tracker is not tested, so a press anywhere counts as outside and can start a rubber
    // band.
    const int hit = Shown() ? tracker_->HitTest(p.x, p.y) : -1;
    const CQuadrangle before = tracker_->GetQuadrangle();
    const bool allowed = EditingAllowed();
    TrackerOwnerDrag drag{this, static_cast<CTrackerOwnerListenerAccu*>(this)};
    bool changed = false;
    // With the inside bit set, a press within the shape starts a new band instead of moving the
    // shape; without it the press falls to the move branch below.
    const bool bandHere = hit == -1 || (hit == kHandleInside && (mode_ & kTrackerModeRubberBandInside));
    if ((mode_ & kTrackerModeRubberBand) && allowed && bandHere) {
        if (mode_ & kTrackerModeBandCursor) ::SetCursor(BandCursor());
        if (tracker_->TrackRubberBand(this, p.x, p.y, false, TrackerOwnerDragCallback, &drag)) {
            // A band no larger than the tracker's minimum is no new shape.
            const RECT box = tracker_->GetQuadrangle().GetBoundingRect();
            const SIZE least = tracker_->GetMinSize();
            // Both sides must exceed the minimum: with a least size of 8 by 8, a band of 40 by 8
            // is no change.
            changed = box.right - box.left > least.cx && box.bottom - box.top > least.cy;
        }
    } else if (Shown() && allowed && hit >= 0) {
        SetCursorForHit(hit);
        changed = tracker_->Track(this, p.x, p.y, 0, TrackerOwnerDragCallback, &drag);
    }
    const CQuadrangle after = changed ? tracker_->GetQuadrangle() : before;
    // The drag may have left a rejected shape in the tracker; setting the chosen one puts the old
    // shape back in that case.
    tracker_->SetQuadrangle(after, Shown());
    CQZ_Sender sender(this, 0);
    RECT client{};
    GetTrackerClientRect(&client);
    // Listeners hear of a change before the parent window does. Without a change, a press outside
    // or inside the shape is passed on as a click, while one on a handle is reported to nobody.
    if (changed) {
        NotifyTrackerChanged(&sender, before, after, 0);
        if (const HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, kMonitorTrackerChangedMessage, 0, 0);
    } else if (hit == -1 || hit == kHandleInside) {
        NotifyOwnerClick(&sender, p, client);
    }
    return changed;
}

LRESULT CTrackerPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
            // -1 from WM_CREATE ends the window's creation, so nothing more is set up.
            if (r == -1) return r;
            ModifyStyle(0, WS_CLIPSIBLINGS);
            // A mode set before the window existed makes its tracker now.
            if (mode_ != 0) SetTrackerMode(mode_);
            return r;
        }
        case WM_SIZE: {
            const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
            PlaceTracker();
            CQZ_Sender sender(this, 0);
            NotifyOwnerSize(&sender, LOWORD(lParam), HIWORD(lParam));
            return r;
        }
        case WM_MOVE: {
            const LRESULT r = CPreviewMonitor::WindowProc(message, wParam, lParam);
            PlaceTracker();
            return r;
        }
        case WM_DESTROY:
            // WM_DESTROY reaches the monitor before its child windows are destroyed, so the
            // tracker is released while its window still exists. The mode word stays.
            tracker_.reset();
            break;
        case WM_LBUTTONDOWN:
            if (tracker_ != nullptr) TrackPress(PointOf(lParam));
            break;  // and on to the parent
        case WM_MOUSEMOVE:
            // Shown() also guarantees the tracker that the hit test and SetCursorForHit need.
            if (Shown() && (mode_ & kTrackerModeKeepCursor) == 0) {
                const POINT p = PointOf(lParam);
                SetCursorForHit(tracker_->HitTest(p.x, p.y));
            }
            break;
        case WM_LBUTTONUP: {
            const POINT p = PointOf(lParam);
            const HWND parent = ::GetParent(m_hWnd);
            if (clickPoint_) {
                // Stored before the message goes out, so the parent can read LastClick() while
                // handling it. With both modes on, the parent gets both messages, the click point
                // first.
                lastClick_ = p;
                if (parent != nullptr) ::SendMessage(parent, kMonitorClickPointMessage, 0, lParam);
            }
            if (pipette_) {
                lastClick_ = p;
                if (parent != nullptr) ::SendMessage(parent, kMonitorPipetteMessage, 0, lParam);
                CQZ_Sender sender(this, 0);
                NotifyPipettePick(&sender, p.x, p.y);
            }
            break;
        }
        default: break;
    }
    // Create, size and move have called the base themselves and returned; the other messages get
    // there from here, after the monitor's own work.
    return CPreviewMonitor::WindowProc(message, wParam, lParam);
}

CTrackerPreviewMonitor* GetMainTrackerMonitor() {
    CGraphics* main = FindGraphicsWindow(kGraphicsRoleMainWindow);
    // The cast also gives null when the main window's monitor is of another kind.
    return main != nullptr ? dynamic_cast<CTrackerPreviewMonitor*>(main->GetMonitor()) : nullptr;
}
