// The marker control's painting: an off-screen surface of the client size,
// the rows drawn once into a cached layer, the positioner strip and the
// cursor drawn over them.

#include <algorithm>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/effects/range_objects.h"
#include "engine/video/effects/ui/marker_control.h"

namespace vidcraft::video::effects {

// The cached rows and strip hold pixels in the old colours, so the change must mark them stale.
// Without that, a fast redraw would go on copying the old colours.
void CTimeLineMarkerCtrl::SetPaintColours(const MarkerPaintColours& colours) {
    colours_ = colours;
    Invalidate();
}

// The rows layer is a copy of the whole client area, background included, so even this one colour
// makes it stale.
void CTimeLineMarkerCtrl::SetBackgroundColour(COLORREF colour) {
    colours_.background = colour;
    Invalidate();
}

// Reuses the surface while the client size is unchanged. Otherwise the old one is released before
// the size check, so an empty client ends with no surface and no layers.
bool CTimeLineMarkerCtrl::MakeSurface() {
    if (surface_ != nullptr && surfaceWidth_ == width_ && surfaceHeight_ == height_) return true;
    ReleaseSurface();
    if (width_ <= 0 || height_ <= 0) return false;
    surface_ = CreateCompatibleDC(nullptr);
    if (surface_ == nullptr) return false;
    surfaceBitmap_ = CreateCompatibleBitmap(surface_, width_, height_);
    if (surfaceBitmap_ == nullptr) {
        ReleaseSurface();
        return false;
    }
    // The DC's original bitmap is remembered because ReleaseSurface has to select it back before
    // it deletes ours.
    surfacePrevious_ = SelectObject(surface_, surfaceBitmap_);
    surfaceWidth_ = width_;
    surfaceHeight_ = height_;
    return true;
}

void CTimeLineMarkerCtrl::ReleaseSurface() {
    // The layers were copied from the surface being dropped. Without them the next Paint has to
    // draw the rows again, even after a fast-redraw request.
    rowsLayer_.reset();
    stripLayer_.reset();
    // GDI does not delete a bitmap that is still selected into a DC, so the original goes back in
    // first.
    if (surface_ != nullptr && surfacePrevious_ != nullptr) SelectObject(surface_, surfacePrevious_);
    if (surface_ != nullptr) DeleteDC(surface_);
    if (surfaceBitmap_ != nullptr) DeleteObject(surfaceBitmap_);
    surface_ = nullptr;
    surfaceBitmap_ = nullptr;
    surfacePrevious_ = nullptr;
    surfaceWidth_ = surfaceHeight_ = 0;
}

// The right and bottom edges are exclusive, as in FillRect: left 96 and right 105 colour 9
// columns. Empty or inverted rectangles draw nothing.
void CTimeLineMarkerCtrl::Fill(const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(surface_, &rect, brush);
    DeleteObject(brush);
}

void CTimeLineMarkerCtrl::VerticalLine(int x, int top, int bottom, int penStyle, COLORREF colour) {
    HPEN pen = CreatePen(penStyle, 1, colour);
    HGDIOBJ previous = SelectObject(surface_, pen);
    MoveToEx(surface_, x, top, nullptr);
    // LineTo leaves out its end point, so the line covers top to bottom - 1 and stays within a row
    // that ends at bottom.
    LineTo(surface_, x, bottom);
    SelectObject(surface_, previous);
    DeleteObject(pen);
}

// Paints from back to front: row background, range band, inner lines, then markers. It expects
// Paint to have set the row's y and height, and range_ must not be null when inner lines are on.
void CTimeLineMarkerCtrl::DrawRow(Row& row) {
    const TimeLineView& v = row.view;
    ITimeLineMarkerData& data = *row.data;
    Fill({v.x - half_, v.y, v.x + v.width + half_, v.y + v.height}, colours_.rowBackground);
    TimeLineMarker first;
    TimeLineMarker last;
    const bool any = data.GetFirst(&first) && data.GetLast(&last);
    if ((style_ & kMarkerRangeBackground) != 0 && any && data.HasRangeBackground()) {
        Fill({SampleToPixel(v, first.position), TopOffset(), SampleToPixel(v, last.position), height_},
             colours_.rangeBackground);
    }
    if ((style_ & kMarkerInnerLines) != 0) {
        const int32_t innerStart = range_->GetInnerStart();
        const int32_t innerEnd = range_->GetInnerEnd();
        // An inner bound equal to the range's own bound gets no line.
        if (innerStart != range_->GetLocalStart())
            VerticalLine(SampleToPixel(v, innerStart), v.y, v.y + v.height, PS_DOT, kMarkerInnerLineColour);
        if (innerEnd != range_->GetLocalEnd())
            VerticalLine(SampleToPixel(v, innerEnd), v.y, v.y + v.height, PS_DOT, kMarkerInnerLineColour);
    }
    if (!any) return;
    const int middle = v.x + v.width / 2;
    TimeLineMarker m = first;
    for (;;) {
        // Both ends of the visible span count as inside. Markers outside it are skipped but the
        // walk goes on, as later ones may be visible.
        if (m.position >= v.first && m.position <= v.last) {
            const int x = SampleToPixel(v, m.position);
            if (m.kind == TimeLineMarker::kKeyframe) {
                // The halves differ only for odd widths. With a width of 9 and half_ 5, a key
                // frame at x 100 starts at 96 left of the row's middle and at 95 from the middle
                // on.
                const int left = x - (x < middle ? markerWidth_ / 2 : half_);
                Fill({left, v.y, left + markerWidth_, v.y + v.height},
                     m.selected != 0 ? colours_.selectedMarker : colours_.marker);
            } else {
                const int left = x - markerWidth_ / 2;
                Fill({left, v.y, left + markerWidth_, v.y + v.height},
                     m.kind == TimeLineMarker::kStart ? colours_.startMarker : colours_.endMarker);
            }
        }
        // Stops after the last marker has been handled, or earlier if the data has no next one.
        if (m.SameAs(last) || !data.GetNext(&m)) break;
    }
}

void CTimeLineMarkerCtrl::DrawPositioner() {
    const RECT strip{0, 0, width_, std::min(positionerHeight_, height_)};
    if (fastRedraw_ && !layersStale_ && stripLayer_ != nullptr && stripLayer_->GetArea() != nullptr) {
        BitBlt(surface_, 0, 0, strip.right, strip.bottom, stripLayer_->GetDC(), 0, 0, SRCCOPY);
        return;
    }
    Fill({header_.x - half_, 0, header_.x + header_.width + half_, strip.bottom}, colours_.positioner);
    // Copied before Paint draws the cursor, so the cached strip carries no cursor image.
    KeepLayer(stripLayer_, strip);
}

// Both callers pass rectangles starting at 0,0, which is why right and bottom can serve as width
// and height in the copy.
void CTimeLineMarkerCtrl::KeepLayer(std::unique_ptr<CQZDCLayer>& layer, const RECT& rect) {
    const RECT* area = layer != nullptr ? layer->GetArea() : nullptr;
    if (area != nullptr && area->left == rect.left && area->top == rect.top && area->right == rect.right &&
        area->bottom == rect.bottom) {
        // The layer's bitmap starts at the surface's origin, as when it was made.
        BitBlt(layer->GetDC(), 0, 0, rect.right, rect.bottom, surface_, 0, 0, SRCCOPY);
        return;
    }
    layer = std::make_unique<CQZDCLayer>(surface_, rect, BYTE{255});
}

HDC CTimeLineMarkerCtrl::Paint() {
    if (!MakeSurface()) {
        // The request is used up even when nothing could be painted, so it can't affect a later
        // Paint.
        fastRedraw_ = false;
        return nullptr;
    }
    const RECT client{0, 0, width_, height_};
    Fill(client, colours_.background);
    // Lay out the visible rows one below the other.
    int smallestTop = height_;
    // Starting from the cursor's height keeps the cursor visible when no row is.
    int largestBottom = cursorHeight_;
    const int visible = static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.data->IsVisible(); }));
    // Hidden rows count in the division. A visible row also means rows_ is not empty, so there is
    // no division by zero.
    const int share = visible > 0 ? AvailableHeight() / static_cast<int>(rows_.size()) : 0;
    int next = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (!row.data->IsVisible()) continue;
        const int height = ownHeights_ ? row.view.height : share;
        // The first visible row keeps the place its index gives it, and later ones follow directly
        // below. With a share of 20, a strip of 10 and row 0 hidden, row 1 starts at 30 and row 2
        // at 50.
        row.view.y = next < 0 ? static_cast<int>(i) * share + TopOffset() : next;
        row.view.height = height;
        next = row.view.y + height;
        smallestTop = std::min(smallestTop, row.view.y);
        largestBottom = std::max(largestBottom, next);
    }
    // The margin leaves room for half a marker at either end: a width of 200 with half_ 5 gives a
    // time span from x 5, 190 wide.
    header_.x = half_;
    header_.width = std::max(0, width_ - 2 * half_);
    header_.y = 0;
    header_.height = height_;

    if (range_ != nullptr) {
        const bool editable = (style_ & kMarkerEditable) != 0;
        const bool cached = rowsLayer_ != nullptr && rowsLayer_->GetArea() != nullptr;
        // A stale cache is drawn anew even when only a fast redraw was asked
        // for; a control whose rows are not edited keeps its cache until then.
        if (!cached || layersStale_ || (editable && !fastRedraw_)) {
            for (Row& row : rows_) {
                if (row.data->IsVisible()) DrawRow(row);
            }
            // The copy must be taken before the cursor line, strip and cursor are drawn, or a
            // later fast redraw would bring back the cursor at its old position.
            KeepLayer(rowsLayer_, client);
        } else {
            BitBlt(surface_, 0, 0, width_, height_, rowsLayer_->GetDC(), 0, 0, SRCCOPY);
        }
        const int cursorX = SampleToPixel(header_, range_->GetCursor());
        if (editable && (style_ & kMarkerStartCursorLine) != 0 && visible > 0)
            VerticalLine(cursorX, smallestTop, largestBottom, PS_SOLID, colours_.startCursor);
        if ((style_ & kMarkerPositioner) != 0) DrawPositioner();
        // Centres the cursor on its time: at x 100 a width of 9 covers 96 to 104.
        const int left = cursorX - cursorWidth_ / 2;
        Fill({left, 0, left + cursorWidth_, largestBottom + 1}, colours_.cursor);
        // Reached only with a range. Without one just the background is painted and stale layers
        // stay stale.
        layersStale_ = false;
    }
    fastRedraw_ = false;
    return surface_;
}

}  // namespace vidcraft::video::effects
