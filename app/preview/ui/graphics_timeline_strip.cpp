/*
 * Hosts a time line control inside a small child dialog and keeps it in step with a project.
 * CreateStrip makes the window, and the dialog's initialisation builds the control, loads the skin
 * and then applies the project remembered so far. From then on WindowProc hands mouse, size and
 * paint messages to the marker control, while Follow compares the project's range, length and
 * cursor with the values last shown and invalidates the window only on a difference.
 */
#include "app/preview/ui/graphics_timeline_strip.h"

#include <algorithm>

#include "app/preview/ui/graphics_window.h"
#include "core/log/logger.h"
#include "engine/video/effects/range_objects.h"
#include "model/markers/cursor_entries.h"
#include "platform/afx/wnd.h"

using vidcraft::video::effects::CTimeLineCtrl;

namespace {

// The marker row fills the strip; the positioner strip over it is this high.
constexpr int kStripPositionerHeight = 5;
constexpr int kStripMarkerWidth = 9;
constexpr int kStripCursorWidth = 7;

// The signed casts matter while the mouse is captured: a point 5 pixels left of the strip arrives
// as 65531 and has to be read as -5.
TimeLinePoint StripPointOf(LPARAM lParam) {
    return TimeLinePoint{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

CGraphicsTimeLineStrip::CGraphicsTimeLineStrip(std::shared_ptr<CGraphicsMarkerData> markers)
    : CQZTuvo_BeautyDialog(kGraphicsTimeLineTemplateId, nullptr, 0), markers_(std::move(markers)) {}

// The marker data is shared with the owner, so the time line drops it first. The window is
// destroyed here, while timeline_ still exists, because WindowProc uses it for messages sent
// during destruction.
CGraphicsTimeLineStrip::~CGraphicsTimeLineStrip() {
    if (timeline_ != nullptr) timeline_->RemoveAllMarkerData();
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CGraphicsTimeLineStrip::CreateStrip(CWnd* parent, const RECT& rect) {
    // Refuses a second window on the same object, and null markers, which RangeMoved dereferences
    // without a check.
    if (parent == nullptr || parent->m_hWnd == nullptr || markers_ == nullptr || m_hWnd != nullptr) return false;
    // Stored before Create, since OnInitDialog runs inside that call and takes the time line's
    // size from it.
    made_ = rect;
    if (!Create(kGraphicsTimeLineTemplateId, parent)) return false;
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, static_cast<intptr_t>(kGraphicsTimeLineId));
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    return true;
}

BOOL CGraphicsTimeLineStrip::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    const int width = std::max(0, static_cast<int>(made_.right - made_.left));
    const int height = std::max(0, static_cast<int>(made_.bottom - made_.top));
    timeline_ = std::make_unique<CTimeLineCtrl>(width, height);
    timeline_->SetStyle(kGraphicsTimeLineStyle);
    auto& marker = timeline_->MarkerControl();
    marker.SetSkinSizes(kStripMarkerWidth, kStripPositionerHeight, kStripCursorWidth, kStripPositionerHeight);
    // Loaded before the colours are set, as GetBackgroundColor is read for them just below.
    skinned_ = LoadDialogLayout(kGraphicsTimeLineLayoutFile, false, kGraphicsLayoutFolder, true);
    if (!skinned_)
        TraceAtLoggerLevel("Preview window: the time line strip's layout \"%s\" did not load, the strip stays plain",
                           kGraphicsTimeLineLayoutFile);
    // The row and the space around it in the layout's colour: the markers,
    // the range and the cursor stand out against the band.
    vidcraft::video::effects::MarkerPaintColours colours;
    colours.background = GetBackgroundColor();
    colours.rowBackground = GetBackgroundColor();
    marker.SetPaintColours(colours);
    timeline_->AddMarkerData(markers_, 0);
    timeline_->ShowControls(false);
    // Applies a project given before the time line existed; until then ShowProject could only
    // remember it.
    ShowProject(project_);
    return TRUE;
}

void CGraphicsTimeLineStrip::ShowProject(ProjektInfo* pi) {
    if (timeline_ == nullptr) {
        project_ = pi;
        return;
    }
    // The range object is the measure of what is shown, not project_. No range together with a
    // null project counts as the same, so repeated calls rebuild nothing.
    const bool same = timeline_->Range() != nullptr ? timeline_->Range()->GetProject() == pi : pi == nullptr;
    project_ = pi;
    if (same) return;
    timeline_->SetRangeObject(pi != nullptr ? std::make_unique<VIPRangeObject>(pi) : nullptr);
    // Records the new length so that RangeMoved does not report the change of project as a move.
    lengthShown_ = timeline_->Range() != nullptr ? timeline_->Range()->GetGlobalEnd() : 0;
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// A changed project length counts as a move too, because it alters the scale even when both In and
// Out points stay.
bool CGraphicsTimeLineStrip::RangeMoved() {
    if (project_ == nullptr || timeline_ == nullptr || timeline_->Range() == nullptr) return false;
    return GetStartCursorPos(project_) != markers_->StartMarker().position ||
           GetEndCursorPos(project_) != markers_->EndMarker().position ||
           timeline_->Range()->GetGlobalEnd() != lengthShown_;
}

bool CGraphicsTimeLineStrip::Follow() {
    if (m_hWnd == nullptr || timeline_ == nullptr || timeline_->Range() == nullptr) return false;
    auto& marker = timeline_->MarkerControl();
    // A press held on a marker is the user's: the drag re-reads on its own.
    if (marker.IsCaptured()) return false;
    bool redraw = false;
    if (RangeMoved()) {
        timeline_->Refresh();
        // Without this update a length change would look new on each call and cause endless
        // repaints.
        lengthShown_ = timeline_->Range()->GetGlobalEnd();
        redraw = true;
    }
    // The play cursor moved: only the cursor is drawn anew over the kept rows.
    if (const int32_t cursor = timeline_->Range()->GetCursor(); cursor != cursorShown_) {
        cursorShown_ = cursor;
        // A full refresh already covers the cursor, so the fast redraw is asked for only when
        // nothing else changed.
        if (!redraw) marker.RequestFastRedraw();
        redraw = true;
    }
    if (redraw) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return redraw;
}

void CGraphicsTimeLineStrip::Resize(int width, int height) {
    // A size that comes before OnInitDialog has built the time line is ignored; made_ supplies the
    // first one.
    if (timeline_ == nullptr) return;
    auto& marker = timeline_->MarkerControl();
    marker.SetClientSize(width, height);
    // The rows are laid out again over the new size.
    marker.SetRange(timeline_->Range());
}

void CGraphicsTimeLineStrip::Paint() {
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint run even without a surface; otherwise the area would stay invalid
    // and WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HDC surface = timeline_ != nullptr ? timeline_->MarkerControl().Paint() : nullptr;
    if (surface != nullptr)
        ::BitBlt(dc, 0, 0, client.right, client.bottom, surface, 0, 0, SRCCOPY);
    else if (HBRUSH brush = ::CreateSolidBrush(GetBackgroundColor())) {
        ::FillRect(dc, &client, brush);
        ::DeleteObject(brush);
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CGraphicsTimeLineStrip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent while the window is being created, before the time line exists, go straight to
    // the dialog.
    if (timeline_ != nullptr) {
        auto& marker = timeline_->MarkerControl();
        switch (message) {
            case WM_PAINT: Paint(); return 0;
            // Reports the background as erased, since Paint covers the whole client area and
            // erasing first would flicker.
            case WM_ERASEBKGND: return 1;
            case WM_SIZE:
                Resize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
                // Leaves the switch so that the dialog also handles the new size.
                break;
            case WM_LBUTTONDOWN:
                ::SetCapture(m_hWnd);
                marker.OnLButtonDown(StripPointOf(lParam));
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
                return 0;
            case WM_MOUSEMOVE:
                marker.OnMouseMove(StripPointOf(lParam));
                // Plain hovering repaints nothing; only a drag does.
                if (marker.IsCaptured()) ::InvalidateRect(m_hWnd, nullptr, FALSE);
                return 0;
            case WM_LBUTTONUP:
                // The marker gets its release before the capture is given up. ReleaseCapture sends
                // WM_CAPTURECHANGED at once, and that case would deliver a second release if the
                // marker still held the press.
                marker.OnLButtonUp(StripPointOf(lParam));
                if (::GetCapture() == m_hWnd) ::ReleaseCapture();
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
                return 0;
            case WM_LBUTTONDBLCLK:
                marker.OnLButtonDblClk(StripPointOf(lParam));
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
                return 0;
            case WM_CAPTURECHANGED:
                // A capture taken away ends the press as a release where it was.
                if (marker.IsCaptured() && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                    // This message carries a window handle, not a point, so the position is taken
                    // from the cursor.
                    POINT p{};
                    ::GetCursorPos(&p);
                    ::ScreenToClient(m_hWnd, &p);
                    marker.OnLButtonUp(TimeLinePoint{p.x, p.y});
                    ::InvalidateRect(m_hWnd, nullptr, FALSE);
                }
                break;
            default: break;
        }
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}
