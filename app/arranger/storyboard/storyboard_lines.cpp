// The multi-line storyboard's geometry (see the header).

#include "app/arranger/storyboard/storyboard_lines.h"

#include <algorithm>
#include <cmath>

// Plain arithmetic for the storyboard's cells, without any window or project. The base size comes
// from the slide picture and the content height, a cell width can be worked out for another
// height, and a cell is then cut into frame, picture and name. StoryboardLinesFor fixes the wrap
// once, and its result answers both ways: from index to rectangle, and from point to slot or drop
// boundary.
StoryboardCellSize StoryboardBaseCellSize(int32_t slideWidth, int32_t slideHeight, int32_t contentHeight) {
    const double sw = slideWidth > 0 && slideHeight > 0 ? slideWidth : 100.0;
    const double sh = slideWidth > 0 && slideHeight > 0 ? slideHeight : 1.0;
    const double ratio = sw > 0 && sh > 0 ? sw / sh : -1.0;
    const double c = contentHeight - 1;
    // A row costs the slide height plus one pixel, rounded to the nearest count. A 160 by 120
    // slide in 400 pixels gives 399 / 121, so 3 rows, each (399 - 3) / 3 = 132 high and 176 wide.
    const int32_t rows = std::max<int32_t>(1, static_cast<int32_t>(std::lround(c / (sh + 1))));
    StoryboardCellSize size;
    // A window too low for one row still gets cells of one pixel, never negative ones.
    size.height = std::max(1, static_cast<int32_t>(std::floor((c - rows) / rows)));
    size.width = std::max(1, static_cast<int32_t>(std::floor(size.height * ratio)));
    return size;
}

int32_t StoryboardCellWidthFor(int32_t height, const RECT& thumb, int32_t slideWidth, int32_t slideHeight) {
    double x = 4.0 / 3.0;
    if (slideWidth > 0 && slideHeight > 0) {
        const double w = slideWidth - thumb.left - thumb.right;
        const double h = slideHeight - thumb.top - thumb.bottom;
        // Borders that leave no picture area: the cell is the borders alone.
        if (w < 1 || h < 1) return thumb.right + thumb.left;
        x = w / h;
    }
    return static_cast<int32_t>(std::lround((height - thumb.bottom - thumb.top) * x)) + thumb.right + thumb.left;
}

namespace {

RECT Shrunk(const RECT& r, const RECT& by) {
    return RECT{r.left + by.left, r.top + by.top, r.right - by.right, r.bottom - by.bottom};
}

}  // namespace

StoryboardSlotRects StoryboardSlotRectsFor(const RECT& cell, const RECT& thumb, const RECT& text, double aspect) {
    StoryboardSlotRects out;
    out.frame = RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
    out.inner = RECT{cell.left + 2, cell.top + 2, cell.right - 1, cell.bottom - 1};
    out.pictureArea = Shrunk(out.inner, thumb);
    out.text = Shrunk(out.inner, text);
    out.picture = out.pictureArea;
    const int32_t w = out.pictureArea.right - out.pictureArea.left;
    const int32_t h = out.pictureArea.bottom - out.pictureArea.top;
    if (aspect > 0 && w > 0 && h > 0) {
        int32_t fw = w, fh = static_cast<int32_t>(std::lround(w / aspect));
        // Width is tried first; in a 200 by 100 area at 4:3 the height of 150 is too much, so the
        // picture becomes 133 by 100.
        if (fh > h) fh = h, fw = static_cast<int32_t>(std::lround(h * aspect));
        out.picture.left += (w - fw) / 2;
        out.picture.top += (h - fh) / 2;
        out.picture.right = out.picture.left + fw;
        out.picture.bottom = out.picture.top + fh;
    }
    return out;
}

StoryboardLines StoryboardLinesFor(int32_t count, StoryboardCellSize cell, int32_t areaWidth) {
    StoryboardLines lines;
    lines.cellWidth = std::max(1, cell.width);
    lines.cellHeight = std::max(1, cell.height);
    lines.perLine = std::max(1, areaWidth / lines.cellWidth);
    lines.lines = count <= 0 ? 0 : (count + lines.perLine - 1) / lines.perLine;
    return lines;
}

RECT StoryboardLines::CellRect(int32_t index) const {
    const int32_t col = index % perLine, row = index / perLine;
    return RECT{col * cellWidth, row * cellHeight, (col + 1) * cellWidth, (row + 1) * cellHeight};
}

int32_t StoryboardLines::SlotAt(POINT p, int32_t count) const {
    // Tested before dividing, since -5 / 100 truncates to 0 and would hit the first cell.
    if (p.x < 0 || p.y < 0) return -1;
    const int32_t col = p.x / cellWidth, row = p.y / cellHeight;
    if (col >= perLine) return -1;
    const int32_t index = row * perLine + col;
    return index < count ? index : -1;
}

int32_t StoryboardLines::BoundaryAt(POINT p, int32_t count) const {
    if (count <= 0) return 0;
    // The lines must have been built from a positive count too, or the upper bound would be -1,
    // below the lower one.
    const int32_t row = std::clamp<int32_t>(p.y / cellHeight, 0, lines - 1);
    // Half a cell is added, so the right half of a cell names the boundary behind it. Column
    // perLine is allowed: it equals the first index of the next line.
    const int32_t col = std::clamp<int32_t>((p.x + cellWidth / 2) / cellWidth, 0, perLine);
    return std::clamp(row * perLine + col, 0, count);
}
