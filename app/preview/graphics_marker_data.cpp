/*
 * Shows the inner range of a range object as a start and an end marker on a time line and lets the
 * mouse move them. A press decides what is grabbed: one marker, or the whole range with Ctrl held.
 * Dragging moves the project's cursor entries and then reads the object again, so the markers
 * follow what the project accepted. Releasing the button clears the marker selection. Without a
 * range object a press grabs nothing.
 */
#include "app/preview/graphics_marker_data.h"

#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_state.h"

namespace {
constexpr int32_t kStartEntry = 1;  // the START cursor entry
constexpr int32_t kEndEntry = 2;    // the END cursor entry
}  // namespace

CGraphicsMarkerData::CGraphicsMarkerData() {
    start_.position = 0;
    start_.kind = TimeLineMarker::kStart;
    end_.position = 0;
    end_.kind = TimeLineMarker::kEnd;
}

void CGraphicsMarkerData::SetRangeObject(IRangeObject* range) {
    // An object of another type, like null, leaves object_ null. Refresh then returns early and
    // the markers keep their last positions.
    object_ = dynamic_cast<VIPRangeObject*>(range);
    range_ = object_;
    Refresh();
}

void CGraphicsMarkerData::Refresh() {
    if (object_ == nullptr) return;
    start_.position = object_->GetInnerStart();
    end_.position = object_->GetInnerEnd();
}

ProjektInfo* CGraphicsMarkerData::Project() const { return object_ != nullptr ? object_->GetProject() : nullptr; }

bool CGraphicsMarkerData::RangeValid() const {
    ProjektInfo* pi = Project();
    return pi != nullptr && ValidateRangeCursors(pi);
}

// The high bit means the key is down now; the mask drops the other bits.
bool CGraphicsMarkerData::CtrlHeld() { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

bool CGraphicsMarkerData::BetweenGrabZones(int x, const TimeLineView& view) const {
    // Strictly between the two grab zones. When the markers are less than two grab widths apart,
    // no pixel qualifies.
    return SampleToPixel(view, start_.position) + kRangeMarkerGrab < x &&
           x < SampleToPixel(view, end_.position) - kRangeMarkerGrab;
}

bool CGraphicsMarkerData::GetFirst(TimeLineMarker* out) {
    if (object_ == nullptr) return false;
    *out = start_;
    return true;
}

bool CGraphicsMarkerData::GetLast(TimeLineMarker* out) {
    if (object_ == nullptr) return false;
    *out = end_;
    return true;
}

bool CGraphicsMarkerData::GetNext(TimeLineMarker* marker) {
    // The sequence is start, then end; from any other marker it stops and leaves the argument
    // unchanged.
    if (!marker->SameAs(start_)) return false;
    *marker = end_;
    return true;
}

bool CGraphicsMarkerData::OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    // The comparisons are strict, so the view's top and bottom edge rows do not count.
    if (object_ == nullptr || !(view.y < pt.y && pt.y < view.y + view.height)) return false;
    const int startX = SampleToPixel(view, start_.position);
    const int endX = SampleToPixel(view, end_.position);
    // Remembered for OnButtonUp, which compares them to see whether the press moved anything.
    originStart_ = start_.position;
    originEnd_ = end_.position;
    rangeMove_ = false;
    ProjektInfo* pi = Project();
    if (pi != nullptr && (pi->pi_Flags & PI_FLAG_MARKERS_LOCKED) != 0) return false;
    // The start is tested first and wins when both markers are within reach.
    if (Near(pt.x, startX)) {
        start_.selected = 1;
        *out = start_;
        return true;
    }
    if (Near(pt.x, endX)) {
        end_.selected = 1;
        *out = end_;
        return true;
    }
    if (startX + kRangeMarkerGrab < pt.x && pt.x < endX - kRangeMarkerGrab && CtrlHeld() && RangeValid()) {
        *out = start_;
        rangeMove_ = true;
        rangeLength_ = end_.position - start_.position;
        // Keeps the pointer at the same distance from the start, so the range does not jump to it
        // on the first move.
        grabOffset_ = pt.x - startX;
        return true;
    }
    return false;
}

bool CGraphicsMarkerData::OnButtonUp(TimeLineMarker*, TimeLinePoint, const TimeLineView&) {
    if (object_ == nullptr) return false;
    start_.selected = 0;
    end_.selected = 0;
    if (start_.position != originStart_ || end_.position != originEnd_) Refresh();
    return false;
}

bool CGraphicsMarkerData::OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    const int32_t s = PixelToSample(view, pt.x);
    // Only the pointer must lie in the visible span; in a range move the computed start may still
    // fall before it.
    if (s < view.first || s > view.last) return false;
    ProjektInfo* pi = Project();
    if (rangeMove_) {
        const double span = static_cast<double>(view.last) - view.first;
        // With the view at x 0, width 500 and samples 0..1000, a pointer at 120 grabbed 20 pixels
        // in gives 100 * 1000 / 500 = 200 as the new start.
        const double along = view.width > 0 ? (pt.x - grabOffset_ - view.x) * span / view.width : 0.0;
        const auto start = static_cast<int32_t>(view.first + static_cast<int64_t>(along));
        start_.position = start;
        // The length taken at the press is reused, so a range of 300 now starting at 200 ends at
        // 500.
        end_.position = start + rangeLength_;
        *out = start_;
        if (pi != nullptr) {
            MoveCursorEntry(pi, FindCursorEntry(pi, kStartEntry, nullptr), start_.position, -1,
                            MCE_NO_MARKER_REDRAW | MCE_EXTERNAL_VIDEO_MODE, nullptr);
            MoveCursorEntry(pi, FindCursorEntry(pi, kEndEntry, nullptr), end_.position, -1, MCE_NO_PREVIEW, nullptr);
        }
    } else if (start_.selected != 0) {
        start_.position = s;
        *out = start_;
        if (pi != nullptr)
            MoveCursorEntry(pi, FindCursorEntry(pi, kStartEntry, nullptr), s, -1,
                            MCE_START_ALONE | MCE_EXTERNAL_VIDEO_MODE, nullptr);
    } else if (end_.selected != 0) {
        end_.position = s;
        *out = end_;
        if (pi != nullptr)
            MoveCursorEntry(pi, FindCursorEntry(pi, kEndEntry, nullptr), s, -1,
                            MCE_START_ALONE | MCE_EXTERNAL_VIDEO_MODE, nullptr);
    } else {
        return false;
    }
    // The markers show where the entries really went (snapped, held to the project).
    Refresh();
    return true;
}

bool CGraphicsMarkerData::OnDoubleClick(TimeLineMarker*, TimeLinePoint, const TimeLineView&) {
    ProjektInfo* pi = Project();
    // OnButtonUp leaves rangeMove_ set, so this asks whether the latest press grabbed the whole
    // range.
    if (!rangeMove_ || pi == nullptr) return false;
    ToggleWholeProjectRange(pi);
    return true;
}

void CGraphicsMarkerData::UpdateCursor(TimeLinePoint pt, const TimeLineView& view) {
    if (Near(pt.x, SampleToPixel(view, start_.position)) || Near(pt.x, SampleToPixel(view, end_.position)))
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    else if (BetweenGrabZones(pt.x, view) && CtrlHeld() && object_ != nullptr && RangeValid())
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

// Uses the same grab zones as OnButtonDown but selects nothing and does not look at the marker
// lock.
bool CGraphicsMarkerData::HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    if (!(view.y < pt.y && pt.y < view.y + view.height)) return false;
    if (Near(pt.x, SampleToPixel(view, start_.position))) {
        *out = start_;
        return true;
    }
    if (Near(pt.x, SampleToPixel(view, end_.position))) {
        *out = end_;
        return true;
    }
    return false;
}

bool CGraphicsMarkerData::HasRangeBackground() { return object_ != nullptr && RangeValid(); }
