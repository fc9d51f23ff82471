// The paint pass of the tree-list control: background, header and items are
// drawn into a memory context of the control's size, clipped to the invalid
// rectangle, and copied to the window once.
#include <algorithm>
#include <cstring>

#include "engine/video/bitmaps/dc_layer.h"
#include "gui/treelist/QZTreeListCtrl.h"
#include "gui/treelist/treelist_label_wrap.h"
#include "gui/treelist/treelist_layout.h"
#include "gui/treelist/treelist_notifications.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace {

// Restores the clip a narrowing step changed.
class ClipScope {
public:
    // SaveDC stores the whole state of the context, not just the clip, so colours, modes and
    // objects selected inside the scope are undone as well. Scopes on one context must end in
    // reverse order, since restoring a level also discards those saved after it.
    explicit ClipScope(HDC dc) : dc_(dc), level_(::SaveDC(dc)) {}
    ~ClipScope() { ::RestoreDC(dc_, level_); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    HDC dc_;
    int level_;
};

// FillRect leaves out the right and bottom edges, so neighbouring rectangles can share a
// coordinate without overlapping.
void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

bool Intersects(const RECT& a, const RECT& b) {
    // Edges that merely touch do not count: 0 to 10 and 10 to 20 give false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// One pass validates the window, settles the layout, draws into the kept memory context and copies
// the invalid part over. If no surface can be made, the drawing is skipped, but EndPaint and the
// closing steps still run.
void CQZTreeListCtrl::OnPaintPass() {
    PAINTSTRUCT ps;
    HDC window = ::BeginPaint(m_hWnd, &ps);
    if (window == nullptr) return;
    // Sent before the layout is validated, so changes the receiver makes to the items are included
    // in this picture.
    Notify(kTLNPaintBegins, 0);
    ValidateLayout();
    const int width = areas_.control.right - areas_.control.left;
    const int height = areas_.control.bottom - areas_.control.top;
    // The memory context and its bitmap are kept from pass to pass while the
    // control keeps its size; every pass paints what its clip covers.
    if (paintSurface_.dc != nullptr && (paintSurface_.size.cx != width || paintSurface_.size.cy != height)) {
        // The bitmap has a fixed size, so a resized control needs a new one. At zero width or
        // height none is created again.
        DropPaintSurface();
    }
    if (paintSurface_.dc == nullptr && width > 0 && height > 0) {
        HDC memory = ::CreateCompatibleDC(window);
        // The bitmap is made compatible with the window and not with the new memory context, which
        // starts out with a monochrome bitmap and would yield a monochrome surface.
        HBITMAP bitmap = memory != nullptr ? ::CreateCompatibleBitmap(window, width, height) : nullptr;
        if (bitmap != nullptr) {
            paintSurface_.dc = memory;
            paintSurface_.bitmap = bitmap;
            // The bitmap selected before is remembered because ours must be deselected before it
            // can be deleted.
            paintSurface_.previous = ::SelectObject(memory, bitmap);
            paintSurface_.size = SIZE{width, height};
        } else if (memory != nullptr) {
            ::DeleteDC(memory);
        }
    }
    if (HDC memory = paintSurface_.dc; memory != nullptr) {
        ++paintPasses_;
        // The context survives the pass, so the font, clip and colours set from here on are saved
        // away and restored at the end. The surface bitmap was selected earlier and stays in
        // place.
        const int level = ::SaveDC(memory);
        if (font_ != nullptr) ::SelectObject(memory, font_->GetSafeHandle());
        ::SelectClipRgn(memory, nullptr);
        ::IntersectClipRect(memory, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        // The layers receive the full control rectangle, and the clip set just above limits the
        // work. Surface and window share coordinates, so the copy uses the same corner for source
        // and destination.
        PaintLayers(memory, RECT{0, 0, width, height});
        ::BitBlt(window, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, memory, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        // The band goes on the window over the new picture: nothing to erase.
        if ((style_ & 0x40000) != 0) DrawRubberBand(window, false);
        ::RestoreDC(memory, level);
    }
    ::EndPaint(m_hWnd, &ps);
    // Receivers called during the drawing may have changed the items, so the layout is settled
    // again before the closing notification.
    ValidateLayout();
    if ((exStyle_ & 0x20000) != 0) Notify(kTLNPaintDone, 0);
}

void CQZTreeListCtrl::DropPaintSurface() {
    // A null dc stands for no surface, which makes a second call harmless. Otherwise the old
    // bitmap goes back first, because GDI does not delete one that is still selected.
    if (paintSurface_.dc == nullptr) return;
    ::SelectObject(paintSurface_.dc, paintSurface_.previous);
    ::DeleteObject(paintSurface_.bitmap);
    ::DeleteDC(paintSurface_.dc);
    paintSurface_ = PaintSurface{};
}

// The sources are tried in a fixed order: the owner, then the background picture, then the plain
// colour.
void CQZTreeListCtrl::PaintBackground(HDC dc, const RECT& r) {
    ++backgroundPaints_;
    if ((style_ & kTLStyleOwnerBackground) != 0) {
        tagsTLCNDrawMessageData record;
        record.dc = dc;
        record.area = r;
        record.draw = r;
        record.flags = kTLDrawBackground;
        // The answer is ignored. With the owner style set the control paints no background of its
        // own, so the owner has to cover the area.
        Notify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&record));
    } else if (background_ != nullptr) {
        // biHeight is negative for a bitmap stored top row first, hence the absolute value as the
        // number of scan lines. The picture is copied pixel for pixel and not stretched.
        const BITMAPINFO* info = background_->GetHeader();
        ::SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left),
                            static_cast<DWORD>(r.bottom - r.top), 0, 0, 0,
                            static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), background_->GetBits(), info,
                            DIB_RGB_COLORS);
    } else {
        FillSolid(dc, r, bkColor_);
    }
}

// The next paint pass with the layer style finds no layer and paints the background anew. Call it
// whenever the background's look or size changes.
void CQZTreeListCtrl::RefreshLayer() { backgroundLayer_.reset(); }

void CQZTreeListCtrl::PaintScrollAreas(HDC dc, const RECT& r) {
    constexpr DWORD kBars = kTLStyleStandardScrollBars | kTLStyleVScroll | kTLStyleHScroll | kTLStyleAutoScrollBars;
    const auto shown = [](const CQZ_ScrollBar& bar) { return bar.m_hWnd != nullptr && ::IsWindowVisible(bar.m_hWnd); };
    // All four scroll bar styles have to be set together, and both bar windows visible, before the
    // square where they meet is filled.
    if ((style_ & kBars) == kBars && (exStyle_ & 0x4) == 0 && shown(scrollBars_[0]) && shown(scrollBars_[1])) {
        // Takes its horizontal extent from the vertical bar and its vertical extent from the
        // horizontal one. Bars at x 183 to 200 and y 133 to 150 give 183, 133, 200, 150.
        const RECT square{areas_.vscroll.left, areas_.hscroll.top, areas_.vscroll.right, areas_.hscroll.bottom};
        FillSolid(dc, square, GetSysColor(COLOR_BTNFACE));
    }
    if (hotButton_ == kTLNoScrollButton) return;
    RECT button{0, 0, 0, 0};
    GetHotScrollButton(nullptr, &button);
    // Confines the owner or the picture to the button. The clip is back to its former state when
    // the method returns.
    ClipScope scope(dc);
    ::IntersectClipRect(dc, button.left, button.top, button.right, button.bottom);
    if ((style_ & kTLStyleOwnerBackground) != 0) {
        tagsTLCNDrawMessageData record;
        record.dc = dc;
        // The record gives both rectangles: area is the whole background, for aligning a picture,
        // and draw is the button to be painted.
        record.area = r;
        record.draw = button;
        record.flags = kTLDrawPressed;
        Notify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&record));
    } else if (buttonPressed_ && pressed_ != nullptr) {
        // The pressed picture under the narrowed clip: its part over the button.
        const BITMAPINFO* info = pressed_->GetHeader();
        ::SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.right - r.left),
                            static_cast<DWORD>(r.bottom - r.top), 0, 0, 0,
                            static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), pressed_->GetBits(), info,
                            DIB_RGB_COLORS);
    }
}

void CQZTreeListCtrl::ApplyWindowRegion(HDC dc) {
    // The region is built on the first pass that needs it and reused until DropWindowRegion.
    if (windowRegion_ == nullptr) {
        if ((exStyle_ & 0x80) != 0) {
            windowRegion_ = ::CreateRectRgn(0, 0, 0, 0);
            // The receiver fills the empty region through its handle. If it stays empty, the
            // intersection below is empty too, and nothing drawn afterwards in the pass appears.
            Notify(kTLNFillRegion, reinterpret_cast<LPARAM>(windowRegion_));
        } else {
            windowRegion_ = ::CreateRoundRectRgn(areas_.region.left, areas_.region.top, areas_.region.right,
                                                 areas_.region.bottom, regionCorner_.cx, regionCorner_.cy);
        }
        if (windowRegion_ == nullptr) return;
        ++regionBuilds_;
    }
    // GetClipRgn copies into an existing region, so an empty one has to be created first.
    HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means a clip is set. It is intersected with the region so that the invalid
    // rectangle still limits the drawing. SelectClipRgn copies what it is given, so the temporary
    // can be deleted and windowRegion_ stays the control's own.
    if (::GetClipRgn(dc, clip) == 1) {
        ::CombineRgn(clip, clip, windowRegion_, RGN_AND);
        ::SelectClipRgn(dc, clip);
    } else {
        ::SelectClipRgn(dc, windowRegion_);
    }
    ::DeleteObject(clip);
}

// Frees the cached region, and the next ApplyWindowRegion builds a new one. Needed when the areas
// or the corner size change.
void CQZTreeListCtrl::DropWindowRegion() {
    if (windowRegion_ != nullptr) ::DeleteObject(windowRegion_);
    windowRegion_ = nullptr;
}

void CQZTreeListCtrl::OnSized() {
    if ((exStyle_ & 0x80000) != 0 && m_hWnd != nullptr) {
        // The client rectangle less the square where the two bars meet.
        RECT client;
        GetClientRect(&client);
        const int w = areas_.vscroll.right - areas_.vscroll.left, h = areas_.hscroll.bottom - areas_.hscroll.top;
        HRGN shape = ::CreateRectRgnIndirect(&client);
        // In a client area of 200 by 150 with bars 17 wide, the corner cut away runs from 183, 133
        // to 200, 150.
        HRGN corner = ::CreateRectRgn(client.right - w, client.bottom - h, client.right, client.bottom);
        ::CombineRgn(shape, shape, corner, RGN_DIFF);
        ::DeleteObject(corner);
        ::SetWindowRgn(m_hWnd, shape, TRUE);  // the window owns it now
    }
    Notify(kTLNSized, 0);
    // The layer and the region were made for the old size, so both are dropped and rebuilt by the
    // next pass that needs them.
    RefreshLayer();
    DropWindowRegion();
}

// Each step draws over the one before: background, scroll areas, optional fill, the owner's
// addition, header, items. The window region narrows the clip after the scroll areas, so those and
// the background are not cut by it.
void CQZTreeListCtrl::PaintLayers(HDC dc, const RECT& r) {
    // Background: with style 0x8000000 painted once into the layer, then
    // copied from it until the layer is refreshed.
    if ((style_ & kTLStyleBackgroundLayer) != 0) {
        if (backgroundLayer_ == nullptr) {
            auto layer = std::make_unique<CQZDCLayer>();
            layer->Recreate(dc, r, 255, false);
            // If the layer cannot be made, backgroundLayer_ stays null, the background is painted
            // directly and the next pass tries again.
            if (layer->IsValid()) {
                // Painted for the whole rectangle, not just the invalid part, because later passes
                // copy other parts from it.
                PaintBackground(layer->GetDC(), r);
                backgroundLayer_ = std::move(layer);
            }
        }
        if (backgroundLayer_ != nullptr) {
            ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backgroundLayer_->GetDC(), r.left, r.top,
                     SRCCOPY);
        } else {
            PaintBackground(dc, r);
        }
    } else {
        PaintBackground(dc, r);
    }
    PaintScrollAreas(dc, r);
    if ((exStyle_ & 0x40) != 0) ApplyWindowRegion(dc);
    // Covers the background just painted with the plain colour, within the region if one was
    // applied.
    if ((exStyle_ & 0x2000) != 0) FillSolid(dc, r, bkColor_);
    // Lets the owner add to the finished background before the header and items go on top.
    if ((exStyle_ & 0x400000) != 0) {
        tagsTLCNDrawMessageData record;
        record.dc = dc;
        record.area = r;
        record.draw = r;
        record.flags = kTLDrawBackground;
        Notify(kTLNBackgroundErased, reinterpret_cast<LPARAM>(&record));
    }
    // Header: it prints itself into a context of its own size, copied to its
    // place; its own WM_PAINT only asks the control to repaint.
    RECT clip;
    ::GetClipBox(dc, &clip);
    if ((style_ & kTLStyleHeader) != 0 && !headerHidden_ && header_.m_hWnd != nullptr &&
        Intersects(areas_.header, clip)) {
        // Both rectangles are in screen coordinates, so their difference is the header's place in
        // the control. A header at 110, 60 in a control at 100, 50 is copied to 10, 10.
        RECT hw, cw;
        header_.GetWindowRect(&hw);
        GetWindowRect(&cw);
        const int w = hw.right - hw.left, h = hw.bottom - hw.top;
        // An empty header gets no context, and the null handles then skip the remaining steps.
        HDC print = w > 0 && h > 0 ? ::CreateCompatibleDC(dc) : nullptr;
        HBITMAP bits = print != nullptr ? ::CreateCompatibleBitmap(dc, w, h) : nullptr;
        if (bits != nullptr) {
            HGDIOBJ old = ::SelectObject(print, bits);
            // SendMessage returns once the header has drawn itself, so the copy below finds a
            // complete picture.
            header_.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(print), PRF_CLIENT);
            ClipScope scope(dc);
            ::IntersectClipRect(dc, areas_.header.left, areas_.header.top, areas_.header.right, areas_.header.bottom);
            ::BitBlt(dc, hw.left - cw.left, hw.top - cw.top, w, h, print, 0, 0, SRCCOPY);
            ::SelectObject(print, old);
        }
        // The context is freed even if creating its bitmap failed. The bitmap was deselected
        // above, as its deletion requires.
        if (bits != nullptr) ::DeleteObject(bits);
        if (print != nullptr) ::DeleteDC(print);
    }
    PaintItems(dc);
}

void CQZTreeListCtrl::PaintItems(HDC dc) {
    // Undoes the items clip and the text settings made by the row and cell painters.
    ClipScope scope(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::IntersectClipRect(dc, areas_.items.left, areas_.items.top, areas_.items.right, areas_.items.bottom);
    // The walk below sets these marks again through NoteVisibleRow, which compares each row with
    // the ones seen so far and so needs them to start as null.
    topRow_ = aboveTop_ = bottomRow_ = nullptr;
    if (viewMode_ == 0) {
        PaintRows(dc, root_.get(), 0);
    } else if (viewMode_ == 1) {
        // Top-level items only, from the last to the first; shown bits are not consulted.
        for (TreeElement* e = root_->children.tail; e != nullptr; e = e->prev) {
            ++rowCounter_;
            paintDepth_ = 0;
            PaintCell(dc, e);
        }
    } else if (viewMode_ == 3) {
        PaintGroups(dc, root_.get(), 0);
    } else {
        // Any other view mode draws no items and records an error.
        RecordError(E_FAIL, __LINE__);
    }
    // Starting from -1 makes the first row of the next pass number 0. A depth of 255 marks the
    // time outside a pass, which is why the row walks limit theirs to 254.
    rowCounter_ = -1;
    paintDepth_ = 255;
}

void CQZTreeListCtrl::PaintRows(HDC dc, TreeElement* parent, int depth) {
    for (TreeElement* e = parent->children.head; e != nullptr; e = e->next) {
        // A hidden item takes its whole subtree with it, expanded or not, and does not use up a
        // row number.
        if ((e->state & kTreeItemShown) == 0) continue;
        // Rows outside the view are counted too, so the even and odd stripes do not swap while
        // scrolling.
        ++rowCounter_;
        paintDepth_ = static_cast<BYTE>(std::min(depth, 254));
        // The real depth is passed on, not the limited one, because the tree lines count ancestors
        // with it.
        PaintRow(dc, e, depth);
        if ((e->state & kTreeItemExpanded) != 0) PaintRows(dc, e, depth + 1);
    }
}

void CQZTreeListCtrl::PaintGroups(HDC dc, TreeElement* parent, int depth) {
    // Two levels are drawn: rows, then their children as cells; deeper ones are counted.
    for (TreeElement* e = parent->children.tail; e != nullptr; e = e->prev) {
        // An expanded first row with three cells takes number 0 and its cells 1 to 3, so the next
        // row is number 4.
        ++rowCounter_;
        paintDepth_ = static_cast<BYTE>(std::min(depth, 254));
        if (depth == 0) PaintRow(dc, e, 0);
        else if (depth == 1) PaintCell(dc, e);
        if ((e->state & kTreeItemExpanded) != 0) PaintGroups(dc, e, depth + 1);
    }
}

// Keeps the first and last visible row up to date and tells the painters whether to go on. It runs
// before their clip test, so rows in view that need no repainting are still recorded.
bool CQZTreeListCtrl::NoteVisibleRow(TreeElement* item) {
    const int v = scroll_.y;
    // Rectangles are in content coordinates. Scrolled to 100 with 200 pixels of height, a row
    // starting at 300 is at 200 and out, while one from 90 to 110 starts at -10 and becomes
    // aboveTop_.
    if (item->rect.bottom - v < 0 || item->rect.top - v >= ItemsHeight()) return false;
    if (item->rect.top - v < 0) {
        aboveTop_ = item;
    } else if (topRow_ == nullptr || item->rect.top <= topRow_->rect.top) {
        topRow_ = item;
    }
    // Comparing positions instead of relying on the visiting order makes this work for the walks
    // that run from the last item to the first.
    if (bottomRow_ == nullptr || item->rect.top >= bottomRow_->rect.top) bottomRow_ = item;
    return true;
}

void CQZTreeListCtrl::PaintCell(HDC dc, TreeElement* item) {
    if (!NoteVisibleRow(item)) return;
    if (item->rect.right < scroll_.x || item->rect.left >= ItemsWidth() + scroll_.x) return;
    const int x = areas_.items.left - scroll_.x + item->rect.left;
    const int y = areas_.items.top - scroll_.y + item->rect.top;
    const int cellWidth = item->rect.right - item->rect.left;
    // Centres the icon: in a cell 100 wide a 32 pixel icon starts at x + 34.
    const int boxLeft = x + cellWidth / 2 - iconSize_.cx / 2;
    const RECT box{boxLeft, y, boxLeft + iconSize_.cx, y + iconSize_.cy};
    RECT clip;
    if (::GetClipBox(dc, &clip) == NULLREGION || !Intersects(box, clip)) return;
    ++rowsPainted_;
    const bool selected = (item->state & kTreeItemSelected) != 0;
    tagsTLCNDrawMessageData record;
    record.dc = dc;
    record.draw = box;
    record.item = HandleOfTreeElement(item);
    // A selected cell with an odd row number gets 0x8 | 0x100 | 0x2 = 0x10A.
    record.flags = 0x8u | (rowCounter_ % 2 == 0 ? 0x80u : 0x100u) | (selected ? 0x2u : 0x1u);
    // The owner draws icon and label itself; nothing below runs, whatever it answers.
    if ((style_ & kTLStyleOwnerDraw) != 0) {
        Notify(kTLNDrawItem, reinterpret_cast<LPARAM>(&record));
        return;
    }
    const bool system = (style_ & kTLStyleSystemSelection) != 0;
    const int o = system ? 10 : 0;
    DrawListImage(dc, 0, selected ? item->selectedImage : item->image, box.left, box.top + o);
    const int cellBottom = areas_.items.top - scroll_.y + item->rect.bottom;
    // The label starts 2 pixels under the icon, which sits 10 lower with system selection colours.
    // A 32 pixel icon puts it at y + 34 or y + 44.
    RECT label{x, y + iconSize_.cy + o + 2, x + cellWidth, cellBottom};
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX;
    const TreeListLabelMeasure measure = MeasureOfContext(dc);
    std::string text;
    if (selected) {
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, system ? GetSysColor(COLOR_HIGHLIGHT) : selectedBkColor_);
        ::SetTextColor(dc, system ? GetSysColor(COLOR_HIGHLIGHTTEXT) : bkColor_);
        // Wrapped for the cell's width whatever its height, then measured and
        // made exactly one cell wide.
        label.right += 1;
        label.bottom += 1;
        // The height limit of 1000 in place of the cell's own lets a selected label show more of
        // its text.
        text = WrapLabelText(measure, cellWidth, 1000, item->text, false);
        RECT measured = label;
        ::DrawText(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        // Only the measured height is taken over, so the label may reach below the cell. Its width
        // is put back to the cell's.
        label.bottom = measured.bottom;
        label.left = x;
        label.right = x + cellWidth;
        // Opaque text colours just the background behind the characters, so the full label
        // rectangle is filled first.
        if (system) FillSolid(dc, label, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, (item->state & kTreeItemAltText) != 0 ? altTextColor_ : textColor_);
        // Leaves 3 pixels free on both sides, 94 for text in a cell of 100. Unlike a selected
        // label, this one is wrapped for the height left in the cell.
        label.left += 3;
        label.right -= 3;
        text = WrapLabelText(measure, label.right - label.left, label.bottom - label.top, item->text, true);
    }
    ::DrawText(dc, text.c_str(), -1, &label, format);
}

void CQZTreeListCtrl::PaintRow(HDC dc, TreeElement* item, int depth) {
    if (!NoteVisibleRow(item)) return;
    const int v = scroll_.y;
    const int left = areas_.items.left - scroll_.x;
    // The row starts at the left edge of the content, not at the item's own left, so the indent
    // belongs to it. Scrolled right by 30, it begins 30 pixels left of the items area.
    const RECT row{left, areas_.items.top + item->rect.top - v, left + item->rect.right,
                   areas_.items.top + item->rect.bottom - v};
    RECT clip;
    if (::GetClipBox(dc, &clip) == NULLREGION || !Intersects(row, clip)) return;
    ++rowsPainted_;
    tagsTLCNDrawMessageData record;
    record.dc = dc;
    record.draw = row;
    record.item = HandleOfTreeElement(item);
    // The owner receives just the part inside the items area, with a flag for each side cut. A
    // right edge of 500 in an area ending at 400 becomes 400 with 0x20 set.
    if ((exStyle_ & 0x200000) != 0) {
        if (record.draw.right > areas_.items.right) {
            record.draw.right = areas_.items.right;
            record.flags |= 0x20;
        }
        if (record.draw.bottom > areas_.items.bottom) {
            record.draw.bottom = areas_.items.bottom;
            record.flags |= 0x40;
        }
    }
    record.flags |= (rowCounter_ % 2 == 0 ? 0x80u : 0x100u);
    record.flags |= (item->state & kTreeItemSelected) != 0 ? 0x2u : 0x1u;
    if ((style_ & kTLStyleOwnerDraw) != 0) {
        Notify(kTLNDrawItem, reinterpret_cast<LPARAM>(&record));
        return;
    }
    // The default drawing gets the uncut row and relies on the clip set in PaintItems.
    DrawRowDefault(dc, item, row, depth);
}

// Every second pixel of a line: vertical lines on odd y values.
void CQZTreeListCtrl::DrawDottedLine(HDC dc, int x0, int y0, int x1, int y1) {
    if (x0 == x1) {
        // Setting the lowest bit rounds an even start up, so 4 to 10 gives dots at 5, 7 and 9.
        // Lines of adjoining rows thus stay in step whatever their start; the end is left out.
        for (int y = y0 | 1; y < y1; y += 2) ::SetPixel(dc, x0, y, treeLineColor_);
    } else {
        for (int x = x0 | 1; x < x1; x += 2) ::SetPixel(dc, x, y0, treeLineColor_);
    }
}

void CQZTreeListCtrl::DrawListImage(HDC dc, int list, int index, int x, int y) {
    const CImageList* images = images_[list];
    // List 2, the state images, falls back to the built-in set when the control was given none.
    if (list == 2 && images == nullptr) images = builtInStates_.get();
    // A negative index means no image, so callers can pass an item's -1 unchecked.
    if (images == nullptr || images->GetSafeHandle() == nullptr || index < 0) return;
    ::ImageList_Draw(images->GetSafeHandle(), index, dc, x, y, ILD_TRANSPARENT);
}

// Works from left to right: x moves past each slot that is used, and the text takes what remains.
void CQZTreeListCtrl::DrawRowDefault(HDC dc, TreeElement* item, const RECT& row, int depth) {
    int x = row.left + item->rect.left;
    const int y = row.top;
    const int rowHeight = item->rect.bottom - item->rect.top;
    const bool selected = (item->state & kTreeItemSelected) != 0;
    const bool system = (style_ & kTLStyleSystemSelection) != 0;
    if ((style_ & 0x1000000) != 0 && selected) {
        // The fill runs under the whole item, including the slots for button and images, and stops
        // at the items area.
        const RECT fill{x, y, std::min<int>(x + item->rect.right - item->rect.left, areas_.items.right),
                        std::min<int>(y + rowHeight, areas_.items.bottom)};
        FillSolid(dc, fill, selectedBkColor_);
    }
    // Lines and buttons are placed by the general row height, while the text box uses the item's
    // own.
    const int h = RowHeight(nullptr);
    if ((style_ & kTLStyleTreeLines) != 0) {
        // With h = 20 the upright line runs from y to y + 11, where the branch goes right to x +
        // 17. The lower half is drawn only if another sibling follows.
        DrawDottedLine(dc, x + 10, y, x + 10, y + h / 2 + 1);
        DrawDottedLine(dc, x + 10, y + h / 2 + 1, x + 17, y + h / 2 + 1);
        if (item->next != nullptr) DrawDottedLine(dc, x + 10, y + h / 2 + 1, x + 10, y + h);
        const TreeElement* ancestor = item->parent;
        // Each ancestor with a later sibling needs its line carried through this row, n indents to
        // the left. The depth limit ends the loop before the invisible root.
        for (int n = 1; n <= depth && ancestor != nullptr; ++n, ancestor = ancestor->parent) {
            if (ancestor->next != nullptr) DrawDottedLine(dc, x - n * indent_ + 10, y, x - n * indent_ + 10, y + h);
        }
    }
    if ((style_ & kTLStyleExpanders) != 0) {
        bool button = item->children.head != nullptr;
        if (!button && (style_ & kTLStyleChildrenOnDemand) != 0) {
            // With children on demand an empty item may still have some, so the answer decides: 0
            // means no button. It is asked again whenever the row is drawn.
            button = Notify(kTLNHasButton, reinterpret_cast<LPARAM>(HandleOfTreeElement(item))) != 0;
        }
        // State images: 1 collapsed button, 2 expanded, 3 checked, 4 unchecked.
        if (button) DrawListImage(dc, 2, (item->state & kTreeItemExpanded) != 0 ? 2 : 1, x + 2, y + h / 2 - 8);
    }
    // The slot is reserved even without a button, which keeps the texts of one level aligned.
    if ((style_ & (kTLStyleExpanders | kTLStyleTreeLines)) != 0) x += stateSlotWidth_;
    // An item with neither check bit gets no box and no space for one.
    if ((style_ & kTLStyleCheckBoxes) != 0 && (item->state & (kTreeItemChecked | kTreeItemUnchecked)) != 0) {
        DrawListImage(dc, 2, (item->state & kTreeItemChecked) != 0 ? 3 : 4, x + 2, y + h / 2 - 8);
        x += stateSlotWidth_;
    }
    int gap = 0;
    const int image = selected ? item->selectedImage : item->image;
    if (image != -1) {
        DrawListImage(dc, selected ? 1 : 0, image, x, y);
        // A 16 pixel image moves the text by 17, or by 21 with system selection colours. Without
        // an image there is no gap.
        gap = smallImageSize_.cx + (system ? 5 : 1);
    }
    COLORREF text = (item->state & kTreeItemAltText) != 0 ? altTextColor_ : textColor_;
    if (selected) {
        COLORREF back = selectedBkColor_;
        if (system) {
            back = GetSysColor(COLOR_HIGHLIGHT);
            // System colours replace the alternative text colour too; with the control's own
            // selection colours an item marked for it keeps it.
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if ((item->state & kTreeItemAltText) == 0) {
            text = bkColor_;
        }
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, back);
    } else if (background_ != nullptr) {
        ::SetBkMode(dc, TRANSPARENT);
    } else {
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, bkColor_);
    }
    ::SetTextColor(dc, text);
    // The own text ends at the second header column with a header.
    const bool columns = (style_ & kTLStyleHeader) != 0;
    RECT box{x + gap, y, columns ? GetColumnsWidth(2) - scroll_.x : areas_.items.right, y + rowHeight};
    // The owner is asked first, and the control draws the text itself when the answer is 0.
    if (!DrawTextByOwner(dc, item, 1, item->text, textFormat_, box)) ::DrawText(dc, item->text, -1, &box, textFormat_);
    if (!columns || columnText_ == nullptr || header_.m_hWnd == nullptr) return;
    const LPARAM data = GetItemData(HandleOfTreeElement(item));
    const int count = header_.GetItemCount();
    // Item data is what the callback looks its texts up by, so an item without any gets no further
    // columns.
    if (data == 0 || count <= 2) return;
    for (int p = 2; p < count; ++p) {
        HDITEM column{};
        column.mask = HDI_LPARAM;
        // p counts in display order, which the user may have changed, so it is turned into the
        // header's index before the column is read.
        if (!header_.GetItem(header_.OrderToIndex(p), &column)) continue;
        char key[24];
        // The callback identifies a column by its number as text: an lParam of 7 becomes "7".
        std::snprintf(key, sizeof key, "%d", static_cast<int>(column.lParam));
        char cell[1024] = {};
        UINT format = 0x800;
        columnText_(data, cell, static_cast<int>(sizeof cell), key, &format);
        // Ends the text even if the callback filled the buffer to its last byte. The buffer starts
        // zeroed, so a callback that writes nothing leaves an empty cell.
        cell[sizeof cell - 1] = '\0';
        // Keeps 8 pixels free before the next column: one from 200 to 300 gives its text 200 to
        // 292 when not scrolled.
        RECT cellBox{GetColumnsWidth(p) - scroll_.x, y, GetColumnsWidth(p + 1) - 8 - scroll_.x, y + rowHeight};
        if (!DrawTextByOwner(dc, item, p, cell, format, cellBox)) ::DrawText(dc, cell, -1, &cellBox, format);
    }
}

bool CQZTreeListCtrl::DrawTextByOwner(HDC dc, TreeElement* item, int column, const char* text, UINT format,
                                      const RECT& box) {
    // Items without the custom draw bit cost no notification; the caller draws them.
    if ((item->state & kTreeItemCustomDraw) == 0) return false;
    tagsTLCNDrawMessageData record;
    record.dc = dc;
    // These fields share their memory with area, so a receiver must look for flag 0x200 before
    // reading either. The text pointer is the caller's and holds during the call only.
    record.textFields.column = column;
    record.textFields.text = text;
    record.textFields.format = format;
    record.textFields.reserved = 0;
    record.draw = box;
    record.item = HandleOfTreeElement(item);
    if ((exStyle_ & 0x200000) != 0) {
        if (record.draw.right > areas_.items.right) {
            record.draw.right = areas_.items.right;
            record.flags |= kTLDrawCutRight;
        }
        if (record.draw.bottom > areas_.items.bottom) {
            record.draw.bottom = areas_.items.bottom;
            record.flags |= kTLDrawCutBottom;
        }
    }
    // A normal item in an even row gives 0x80 | 0x200 | 0x1 = 0x281, before any cut flags.
    record.flags |= (rowCounter_ % 2 == 0 ? 0x80u : 0x100u) | kTLDrawText;
    record.flags |= (item->state & kTreeItemSelected) != 0 ? 0x2u : 0x1u;
    // A non-zero answer means the owner has drawn the text, and the caller then leaves it alone.
    return Notify(kTLNDrawItemText, reinterpret_cast<LPARAM>(&record)) != 0;
}

void CQZTreeListCtrl::DrawImage(HDC dc, CImageList* list, int index, int x, int y, int width, int height) {
    if (dc == nullptr || list == nullptr || list->GetSafeHandle() == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return;
    }
    // Going through an icon allows drawing at any width and height, since DrawIconEx scales. The
    // icon is a new object that has to be destroyed below.
    HICON icon = ::ImageList_GetIcon(list->GetSafeHandle(), index, 0);
    if (icon == nullptr) return;
    // In MM_TEXT one unit is one pixel, so position and size are taken as pixels. A result of 0
    // means the call failed and there is no mode to put back.
    const int mode = ::SetMapMode(dc, MM_TEXT);
    ::DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
    if (mode != 0) ::SetMapMode(dc, mode);
    ::DestroyIcon(icon);
}
