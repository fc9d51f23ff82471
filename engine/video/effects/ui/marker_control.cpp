// The marker control's logic: rows, zoom, mouse, keys and key-frame commands.

#include "engine/video/effects/ui/marker_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/effects/range_objects.h"
#include "platform/base/clock.h"

namespace vidcraft::video::effects {

CTimeLineMarkerCtrl::CTimeLineMarkerCtrl(int width, int height) : width_(width), height_(height) {}

CTimeLineMarkerCtrl::~CTimeLineMarkerCtrl() {
    rows_.clear();
    queued_.clear();
    ReleaseSurface();
}

void CTimeLineMarkerCtrl::SetSkinSizes(int markerWidth, int positionerHeight, int cursorWidth, int cursorHeight) {
    layersStale_ = true;
    markerWidth_ = std::max(0, markerWidth);
    half_ = (markerWidth_ + 1) / 2;  // half the image, rounded up
    positionerHeight_ = std::max(0, positionerHeight);
    cursorWidth_ = std::max(0, cursorWidth);
    cursorHeight_ = std::max(0, cursorHeight);
}

// Stores the size without laying anything out; SetRange gives rows and header the new width.
void CTimeLineMarkerCtrl::SetClientSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    layersStale_ = true;
}

int CTimeLineMarkerCtrl::AvailableHeight() const { return std::max(0, height_ - TopOffset()); }

// Places a row below the given top, or at its index's equal share when there is none; a height of
// 0 or less also means the share. Three rows in 100 available pixels get 33 each, and the
// remaining pixel stays unused.
void CTimeLineMarkerCtrl::LayoutRow(size_t index, Row& row, int height, const int* top) {
    const int count = std::max<int>(1, static_cast<int>(rows_.size()));
    const int share = AvailableHeight() / count;
    row.view.x = half_;
    // Half a marker is kept free at both sides: a width of 200 and a marker width of 9 give half_
    // 5, so the row starts at 5 and is 190 wide.
    row.view.width = std::max(0, width_ - 2 * half_);
    row.view.y = top != nullptr ? *top : static_cast<int>(index) * share + TopOffset();
    row.view.height = height > 0 ? height : share;
}

void CTimeLineMarkerCtrl::ResetSpan(Row& row) {
    if (range_ == nullptr) return;
    row.view.first = range_->GetLocalStart();
    row.view.last = range_->GetLocalEnd();
}

// Stacks the new row directly under the previous one and shows the full local range. The rows
// already present keep their position and height, and null data is ignored.
void CTimeLineMarkerCtrl::AddRow(const std::shared_ptr<ITimeLineMarkerData>& data, int height) {
    if (!data) return;
    layersStale_ = true;
    data->SetRangeObject(range_);
    Row row;
    row.data = data;
    rows_.push_back(row);
    Row& added = rows_.back();
    if (height > 0) ownHeights_ = true;
    const int* top = nullptr;
    int below = 0;
    if (rows_.size() > 1) {
        const Row& previous = rows_[rows_.size() - 2];
        below = previous.view.y + previous.view.height;
        top = &below;
    }
    LayoutRow(rows_.size() - 1, added, height, top);
    ResetSpan(added);
}

// The pointer serves for comparison and is not dereferenced, so one that matches no row removes
// nothing. During DeleteSelectedMarkers the removal is merely queued, as rows_ must not shrink
// while row callbacks are running.
void CTimeLineMarkerCtrl::RemoveRow(ITimeLineMarkerData* data) {
    if (removalDeferred_) {
        queued_.push_back(data);
        return;
    }
    layersStale_ = true;
    std::erase_if(rows_, [data](const Row& r) { return r.data.get() == data; });
}

void CTimeLineMarkerCtrl::RemoveAllRows() {
    layersStale_ = true;
    rows_.clear();
    queued_.clear();
}

void CTimeLineMarkerCtrl::RemoveQueued() {
    std::vector<ITimeLineMarkerData*> queued;
    // The queue is emptied before the removals start, so the loop walks a list that RemoveRow
    // cannot append to.
    queued.swap(queued_);
    for (ITimeLineMarkerData* data : queued) RemoveRow(data);
}

// The header counts in global time while the rows count in local time. Without a range its old
// span stays.
void CTimeLineMarkerCtrl::HeaderToRange() {
    header_.x = half_;
    header_.y = 0;
    header_.width = std::max(0, width_ - 2 * half_);
    header_.height = height_;
    if (range_ == nullptr) return;
    header_.first = range_->GetGlobalStart();
    header_.last = range_->GetGlobalEnd();
}

// Restacks the rows from the top with the heights they already have and hands them the new range.
// ResetSpan returns them to the full range, so a zoom set earlier is lost and SetZoom has to
// follow.
void CTimeLineMarkerCtrl::SetRange(IRangeObject* range) {
    range_ = range;
    int top = TopOffset();
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const int height = row.view.height;
        LayoutRow(i, row, height, &top);
        top += row.view.height;
        ResetSpan(row);
        row.data->SetRangeObject(range_);
    }
    HeaderToRange();
    Invalidate();
}

// The zoom is the visible fraction of the local range and scroll divides the hidden rest between
// both ends. For 0 to 1000 with zoom 0.25 and scroll 0.5, 750 is hidden and 375 to 625 is shown;
// scroll 0 shows 0 to 250, scroll 1 shows 750 to 1000.
void CTimeLineMarkerCtrl::SetZoom(float zoom, float scroll, bool redraw) {
    if (range_ == nullptr) return;
    const int32_t start = range_->GetLocalStart();
    const int32_t end = range_->GetLocalEnd();
    const double span = static_cast<double>(end) - start;
    // Halving, truncating and doubling makes the hidden length even, so a scroll of 0.5 splits it
    // into whole units.
    const double hidden = 2.0 * std::trunc(span * (1.0 - zoom) / 2.0);
    const auto first = static_cast<int32_t>(std::trunc(start + hidden * scroll));
    const auto last = static_cast<int32_t>(std::trunc(end - hidden * (1.0 - scroll)));
    for (Row& row : rows_) {
        row.view.first = first;
        row.view.last = last;
    }
    header_.first = range_->LocalToGlobal(first);
    // The end is shifted by the same amount as the start rather than converted separately, so the
    // header spans exactly the same length as the rows.
    header_.last = static_cast<int32_t>(static_cast<int64_t>(last) + (header_.first - first));
    Invalidate();
    if (redraw) Invalidate();
}

// Reads the zoom back from the first row, which suffices because SetZoom gives the rows one common
// span: 375 to 625 of 0 to 1000 yields 0.25. No range, no rows or an empty range counts as
// unzoomed.
double CTimeLineMarkerCtrl::GetZoom() const {
    if (range_ == nullptr || rows_.empty()) return 1.0;
    const double span = static_cast<double>(range_->GetLocalEnd()) - range_->GetLocalStart();
    if (span <= 0.0) return 1.0;
    return (static_cast<double>(rows_.front().view.last) - rows_.front().view.first) / span;
}

// Hidden rows keep their height but add nothing to the sum.
int CTimeLineMarkerCtrl::FitHeight() const {
    int sum = 0;
    for (const Row& row : rows_) {
        if (row.data->IsVisible()) sum += row.view.height;
    }
    return sum + ((style_ & kMarkerPositioner) != 0 ? positionerHeight_ : 1);
}

void CTimeLineMarkerCtrl::RefreshRows() {
    layersStale_ = true;
    for (Row& row : rows_) row.data->Refresh();
}

void CTimeLineMarkerCtrl::RequestFastRedraw() {
    fastRedraw_ = true;
    ++redraws_;
}

void CTimeLineMarkerCtrl::ClearCurrentMarker() {
    layersStale_ = true;
    currentMarker_ = 0;
    for (Row& row : rows_) row.data->ClearSelection();
}

// Asks the rows from the top and stops at the first that can select a marker. The position kept in
// currentMarker_ is the row's local time, not the global one.
bool CTimeLineMarkerCtrl::SelectFirstMarker() {
    for (Row& row : rows_) {
        row.data->Refresh();
        TimeLineMarker m;
        if (row.data->SelectFirst(&m)) {
            currentMarker_ = m.position;
            hasCurrentMarker_ = true;
            RedrawNow();
            return true;
        }
    }
    return false;
}

// Rows are searched from the top here too, so this finds the last marker of the first row that has
// one, not the latest marker across the rows.
bool CTimeLineMarkerCtrl::SelectLastMarker() {
    for (Row& row : rows_) {
        row.data->Refresh();
        TimeLineMarker m;
        if (row.data->SelectLast(&m)) {
            currentMarker_ = m.position;
            hasCurrentMarker_ = true;
            RedrawNow();
            return true;
        }
    }
    return false;
}

// Asks the first row alone. The current marker is dropped beforehand, so a miss leaves none, and
// the redraw happens in either case.
bool CTimeLineMarkerCtrl::SelectMarkerAt(int32_t global) {
    currentMarker_ = 0;
    hasCurrentMarker_ = false;
    bool found = false;
    if (!rows_.empty() && range_ != nullptr) {
        ITimeLineMarkerData& row = *rows_.front().data;
        row.Refresh();
        TimeLineMarker m;
        m.position = range_->GlobalToLocal(global);
        if (row.SelectAt(&m)) {
            currentMarker_ = m.position;
            hasCurrentMarker_ = true;
            found = true;
        }
    }
    RedrawNow();
    return found;
}

void CTimeLineMarkerCtrl::DeleteSelectedMarkers() {
    if (range_ == nullptr || !hasCurrentMarker_) return;
    // From here on RemoveRow queues its request, while the copied rows keep their data alive
    // through the shared pointers.
    removalDeferred_ = true;
    // A copy: a row's deletion may make its owner remove rows (queued meanwhile).
    const std::vector<Row> rows = rows_;
    for (const Row& row : rows) {
        if (row.data->IsExclusiveB()) continue;
        row.data->Refresh();
        // The selected markers are gathered before the first deletion, so the walk does not step
        // through a row that is changing under it.
        std::vector<TimeLineMarker> selected;
        TimeLineMarker m;
        TimeLineMarker last;
        if (row.data->GetFirst(&m) && row.data->GetLast(&last)) {
            for (int guard = 0; guard < 1000000; ++guard) {
                if (m.selected != 0) selected.push_back(m);
                const int32_t at = m.position;
                // A successor that does not lie later in time also ends the walk, which keeps a
                // row with repeated or unordered positions from looping.
                if (m.SameAs(last) || !row.data->GetNext(&m) || m.position <= at) break;
            }
        }
        for (const TimeLineMarker& s : selected) row.data->Delete(s);
    }
    // Has to be cleared before RemoveQueued, otherwise RemoveRow would put the same requests back
    // into the queue.
    removalDeferred_ = false;
    RemoveQueued();
    RefreshRows();
    Invalidate();
}

// Steps from the selected marker of the first row that has one. If no row has a selection, it
// looks for a neighbour of the play cursor in the rows that are step targets. When neither finds
// anything, the cursor is set to where it already stood.
void CTimeLineMarkerCtrl::StepMarker(bool next) {
    if (range_ == nullptr) return;
    int32_t t = range_->GetCursor();
    bool done = false;
    for (Row& row : rows_) {
        row.data->Refresh();
        TimeLineMarker m;
        TimeLineMarker last;
        bool sawSelected = false;
        if (row.data->GetFirst(&m) && row.data->GetLast(&last)) {
            for (int guard = 0; guard < 1000000; ++guard) {
                if (m.selected != 0) {
                    sawSelected = true;
                    break;
                }
                const int32_t at = m.position;
                if (m.SameAs(last) || !row.data->GetNext(&m) || m.position <= at) break;
            }
        }
        if (!sawSelected) {
            row.data->ClearSelection();
            continue;
        }
        // Cleared before the search so that the old marker does not stay selected beside its
        // neighbour; m still holds its position.
        row.data->ClearSelection();
        TimeLineMarker found;
        const bool ok = next ? row.data->SelectNextAfter(&found, m.position)
                             : row.data->SelectPrevBefore(&found, m.position);
        if (ok) {
            t = range_->LocalToGlobal(found.position);
        } else {
            // At the end of the row there is no neighbour, so the old marker is selected again and
            // the cursor goes to it.
            row.data->SelectAt(&m);
            t = range_->LocalToGlobal(m.position);
        }
        // Set even without a neighbour, so the search from the cursor below does not run as well.
        done = true;
        break;
    }
    if (!done) {
        for (Row& row : rows_) {
            if (!row.data->IsStepTarget()) continue;
            row.data->Refresh();
            TimeLineMarker found;
            const int32_t local = range_->GlobalToLocal(range_->GetCursor());
            const bool ok = next ? row.data->SelectNextAfter(&found, local) : row.data->SelectPrevBefore(&found, local);
            if (ok) {
                t = range_->LocalToGlobal(found.position);
                break;
            }
        }
    }
    range_->SetCursor(t, false, false, false);
    RedrawNow();
}

// Decides which rows sit out a mouse action. A hit on an exclusive B row shuts out the A rows and
// the reverse; if neither kind was hit, the B rows sit out. Ctrl lifts the rule.
bool CTimeLineMarkerCtrl::Skipped(ITimeLineMarkerData& row, bool ctrl) const {
    if (ctrl) return false;
    return (row.IsExclusiveA() && hitExclusiveB_) || (row.IsExclusiveB() && hitExclusiveA_) ||
           (row.IsExclusiveB() && !hitExclusiveA_ && !hitExclusiveB_);
}

bool CTimeLineMarkerCtrl::OnCursorHandle(TimeLinePoint pt) const {
    if (range_ == nullptr || (style_ & kMarkerPositioner) == 0) return false;
    const int x = SampleToPixel(header_, range_->GetCursor());
    // The handle is centred on the cursor's pixel and its right edge is excluded: at x 100 with a
    // width of 9 it covers 96 to 104.
    const int left = x - cursorWidth_ / 2;
    return pt.x >= left && pt.x < left + cursorWidth_ && pt.y >= 0 && pt.y < cursorHeight_;
}

int32_t CTimeLineMarkerCtrl::HeaderTime(TimeLinePoint pt) const {
    // A pointer beyond either edge gives the first or last visible time. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    return std::clamp(PixelToSample(header_, pt.x), header_.first, std::max(header_.first, header_.last));
}

// The cursor handle takes precedence over markers lying under it. If the control is not editable,
// neither drag flag is set, and the release then moves the cursor to the pointer.
void CTimeLineMarkerCtrl::OnLButtonDown(TimeLinePoint pt) {
    if (range_ == nullptr) return;
    if (OnCursorHandle(pt)) {
        positionerDrag_ = true;
    } else if ((style_ & kMarkerEditable) != 0) {
        markerMouse_ = true;
        const bool ctrl = parent_ != nullptr && parent_->IsCtrlDown();
        bool keepSelection = false;
        hitExclusiveA_ = hitExclusiveB_ = false;
        // A first pass finds what lies under the pointer before any selection changes, since
        // Skipped needs the exclusive flags for the pass below. Pressing an already selected
        // marker keeps the selection, so several markers can be dragged together.
        if (!ctrl) {
            for (Row& row : rows_) {
                if (!row.data->IsVisible()) continue;
                TimeLineMarker hit;
                if (!row.data->HitTest(&hit, pt, row.view)) continue;
                keepSelection = hit.selected != 0;
                hitExclusiveB_ = row.data->IsExclusiveB();
                hitExclusiveA_ = row.data->IsExclusiveA();
                break;
            }
        }
        for (Row& row : rows_) {
            if (!row.data->IsVisible() || Skipped(*row.data, ctrl)) continue;
            row.data->Refresh();
            if (!ctrl && !keepSelection) row.data->ClearSelection();
            TimeLineMarker m;
            // The press is offered to further rows after one has taken it; if several take it, the
            // last one's position becomes the current marker.
            if (row.data->OnButtonDown(&m, pt, row.view)) {
                dragStarted_ = true;
                hasCurrentMarker_ = true;
                currentMarker_ = m.position;
                pressTime_ = plat::clock::TickCount();
                if (parent_ != nullptr) parent_->OnMarkerPressed(range_->LocalToGlobal(m.position));
            }
        }
    }
    captured_ = true;
    Invalidate();
}

// Dragging the cursor handle moves the play cursor at once and clears the marker selection.
// Otherwise the marker rows follow the pointer, provided that a press had begun on the markers.
void CTimeLineMarkerCtrl::OnMouseMove(TimeLinePoint pt) {
    if (!OnCursorHandle(pt)) {
        for (Row& row : rows_) row.data->UpdateCursor(pt, row.view);
    }
    if (range_ == nullptr) return;
    if (positionerDrag_) {
        const int32_t t = HeaderTime(pt);
        range_->SetCursor(t, true, false, false);
        if (parent_ != nullptr) parent_->OnCursorDragged(t);
        ClearCurrentMarker();
        RedrawNow();
        return;
    }
    if (!markerMouse_ || !hasCurrentMarker_) return;
    // Movement shortly after the press is ignored, so a slightly shaky click does not shift a
    // marker. The unsigned 32-bit difference stays right when the tick counter wraps.
    if (dragStarted_ && static_cast<uint32_t>(plat::clock::TickCount() - pressTime_) > kMarkerDragDelayMs) {
        for (Row& row : rows_) {
            if (!row.data->IsVisible() || Skipped(*row.data, false)) continue;
            TimeLineMarker m;
            if (row.data->OnDrag(&m, pt, row.view)) {
                if (parent_ != nullptr) parent_->OnMarkerDragged(m.position);
                moved_ = true;
            }
        }
    }
    RefreshRows();
    RedrawNow();
}

// Ends one of three actions: a drag of the cursor handle, a press that a marker row took, or a
// click on empty space, which moves the cursor there and shows its frame.
void CTimeLineMarkerCtrl::OnLButtonUp(TimeLinePoint pt) {
    if (range_ != nullptr) {
        if (positionerDrag_) {
            const int32_t t = HeaderTime(pt);
            range_->SetCursor(t, false, false, true);
            if (parent_ != nullptr) parent_->OnCursorSet(t);
            ClearCurrentMarker();
        } else if (markerMouse_ && dragStarted_) {
            for (Row& row : rows_) {
                if (Skipped(*row.data, false)) continue;
                TimeLineMarker m;
                row.data->OnButtonUp(&m, pt, row.view);
            }
            // Reported just when a row accepted a move, so a plain click on a marker does not
            // count as a finished drag.
            if (moved_ && parent_ != nullptr) parent_->OnDragFinished();
            moved_ = false;
        } else {
            const int32_t t = HeaderTime(pt);
            range_->SetCursor(t, false, false, true);
            range_->ShowFrameAtCursor();
            if (parent_ != nullptr) parent_->OnCursorSet(t);
        }
    }
    markerMouse_ = positionerDrag_ = dragStarted_ = false;
    // Reset after the rows have had their button-up, because Skipped still reads these flags in
    // that loop.
    hitExclusiveA_ = hitExclusiveB_ = false;
    RefreshRows();
    captured_ = false;
    Invalidate();
}

// Offers the double click to the visible rows without stopping at the first hit and without the
// exclusive rule.
void CTimeLineMarkerCtrl::OnLButtonDblClk(TimeLinePoint pt) {
    for (Row& row : rows_) {
        if (!row.data->IsVisible()) continue;
        TimeLineMarker m;
        row.data->OnDoubleClick(&m, pt, row.view);
    }
}

// Delete works with or without Ctrl, whereas C and V need it, so the plain letters pass on. A
// handled key counts as consumed even if the page had nothing to delete, copy or paste.
bool CTimeLineMarkerCtrl::PreTranslateKeyDown(int key, bool ctrl, IKeyframeClipboardPage* page) {
    if (page == nullptr) return false;
    if (key == kMarkerKeyDelete) {
        page->DeleteKeyframes();
        return true;
    }
    if (ctrl && key == kMarkerKeyC) {
        page->CopyKeyframes();
        return true;
    }
    if (ctrl && key == kMarkerKeyV) {
        page->PasteKeyframes();
        return true;
    }
    return false;
}

}  // namespace vidcraft::video::effects
