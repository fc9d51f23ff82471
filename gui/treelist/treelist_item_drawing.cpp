// The tree-list view's item drawing: rows of the list and report modes, icon
// cells and detail cells, with tree lines, expanders, state images, selection
// fills (blended by their opacity), dotted focus frames, comment lines, report
// columns, insert markers and the marker glyph; and the drawn extent handed
// to the control for its hit test.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/video/bitmaps/blend_functions.h"
#include "gui/treelist/treelist_view.h"

namespace {
namespace drawing {

constexpr int kCellGap = 2;
constexpr int kTextGap = 3;
constexpr int kReportTextMargin = 3;

constexpr UINT kDrawSelected = 0x2;
constexpr UINT kDrawIconCell = 0x8;
constexpr UINT kDrawCutRow = 0x40;
constexpr UINT kDrawOddRow = 0x100;

constexpr UINT kStateSelected = 0x2;
constexpr UINT kStateExpanded = 0x4;
constexpr UINT kStateChecked = 0x20;
constexpr UINT kStatePartly = 0x80;
constexpr UINT kStateAltText = 0x100;

constexpr DWORD kViewExpanders = 0x8;
constexpr DWORD kViewTreeLines = 0x10;
constexpr DWORD kViewRootLines = 0x20;

constexpr DWORD kExAltRows = 0x100;
constexpr DWORD kExExtents = 0x800;
constexpr DWORD kExNoCellFrame = 0x800000;

// The view's own format bit: show the end of a text that does not fit.
constexpr UINT kFormatShowEnd = 0x80000000u;
constexpr UINT kCellFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int Text(HDC dc, const char* text, RECT* rect, UINT format) {
    return ::DrawText(dc, text, -1, rect, format & ~kFormatShowEnd);
}

RECT Measured(HDC dc, const char* text, const RECT& in, UINT format) {
    RECT r = in;
    Text(dc, text, &r, format | DT_CALCRECT);
    return r;
}

// Every second pixel from the smaller to the larger x, at least one.
void DottedRow(HDC dc, int x1, int x2, int y, COLORREF colour) {
    const int lo = std::min(x1, x2), hi = std::max(x1, x2);
    int x = lo;
    do {
        ::SetPixelV(dc, x, y, colour);
        x += 2;
    } while (x < hi);
}

// Starting at an odd y, so that the dots of neighbouring rows continue one another.
void DottedColumn(HDC dc, int x, int y1, int y2, COLORREF colour) {
    const int lo = std::min(y1, y2), hi = std::max(y1, y2);
    for (int y = (lo & 1) != 0 ? lo : lo + 1; y < hi; y += 2) ::SetPixelV(dc, x, y, colour);
}

void DottedFrame(HDC dc, const RECT& r, COLORREF colour) {
    colour &= 0xFFFFFF;
    DottedRow(dc, r.left, r.right, r.top, colour);
    DottedColumn(dc, r.left, r.top, r.bottom, colour);
    DottedRow(dc, r.left, r.right, r.bottom, colour);
    DottedColumn(dc, r.right, r.top, r.bottom, colour);
}

// An opaque fill without a brush object: the background colour through an
// empty opaque text, the context's background colour kept.
void FillOpaque(HDC dc, const RECT& r, COLORREF colour) {
    const COLORREF previous = ::SetBkColor(dc, colour & 0xFFFFFF);
    ::ExtTextOut(dc, r.left, r.top, ETO_OPAQUE, &r, "", 0, nullptr);
    ::SetBkColor(dc, previous);
}

// Map mode one unit per pixel while an icon draws.
void DrawIconAt(HDC dc, HICON icon, const RECT& r) {
    if (icon == nullptr) return;
    const int mode = ::SetMapMode(dc, MM_TEXT);
    ::DrawIconEx(dc, r.left, r.top, icon, Width(r), Height(r), 0, nullptr, DI_NORMAL);
    ::SetMapMode(dc, mode);
}

}  // namespace drawing
}  // namespace

CQZ_QZTLCViewItem* CQZ_QZTLCView::ItemOf(HTREEITEM element) const {
    if (control_ == nullptr || element == nullptr) return nullptr;
    return reinterpret_cast<CQZ_QZTLCViewItem*>(control_->GetItemData(element));
}

void CQZ_QZTLCView::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (control_ != nullptr && control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
}

void CQZ_QZTLCView::SetInsertMarkers(CQZ_QZTLCViewItem* before, CQZ_QZTLCViewItem* after) {
    insertBefore_ = before != nullptr ? before->GetElement() : nullptr;
    insertAfter_ = after != nullptr ? after->GetElement() : nullptr;
    if (control_ != nullptr && control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
}

void CQZ_QZTLCView::AddMarkedItem(CQZ_QZTLCViewItem* item) {
    if (item != nullptr) {
        marked_.push_back(item);
        return;
    }
    if (marked_.empty()) return;
    marked_.clear();
    if (control_ != nullptr && control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
}

void CQZ_QZTLCView::SetItemStateImages(int enable, CImageList* list, int mode, int x, int y, int alignment) {
    const int count = list != nullptr && list->GetSafeHandle() != nullptr ? list->GetImageCount() : 0;
    if (enable == 0 || count <= 1) {
        stateImageMode_ = 0;
        for (StateImages& s : stateImages_) s = StateImages{};
        if (control_ != nullptr && control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
        return;
    }
    int w = 0, h = 0;
    ::ImageList_GetIconSize(list->GetSafeHandle(), &w, &h);
    RECT r{x, y, x + w, y + h};
    switch (alignment) {
        case 1: r = drawing::Moved(r, 0, -h / 2); break;
        case 2: r = drawing::Moved(r, 0, -h); break;
        case 3: r = drawing::Moved(r, -w, 0); break;
        case 4: r = drawing::Moved(r, -w, -h / 2); break;
        case 5: r = drawing::Moved(r, -w, -h); break;
        case 6: r = drawing::Moved(r, -w / 2, -h / 2); break;
        default: break;
    }
    const bool all = stateImageMode_ == 0;
    for (int m = 0; m < 9; ++m) {
        if (!all && m != mode) continue;
        StateImages& s = stateImages_[m];
        s.checked.reset(::ImageList_GetIcon(list->GetSafeHandle(), 0, ILD_NORMAL));
        s.unchecked.reset(::ImageList_GetIcon(list->GetSafeHandle(), 1, ILD_NORMAL));
        s.partly.reset(count >= 3 ? ::ImageList_GetIcon(list->GetSafeHandle(), 2, ILD_NORMAL) : nullptr);
        s.rect = r;
        s.alignment = alignment;
    }
    stateImageMode_ = enable;
    if (control_ != nullptr && control_->m_hWnd != nullptr) control_->Invalidate(FALSE);
}

void CQZ_QZTLCView::SetExpanderImages(bool enable, CImageList* list) {
    collapsed_.reset();
    expanded_.reset();
    expanderRect_ = RECT{0, 0, 0, 0};
    if (!enable || list == nullptr || list->GetSafeHandle() == nullptr || list->GetImageCount() < 2) return;
    int w = 0, h = 0;
    ::ImageList_GetIconSize(list->GetSafeHandle(), &w, &h);
    collapsed_.reset(::ImageList_GetIcon(list->GetSafeHandle(), 0, ILD_NORMAL));
    expanded_.reset(::ImageList_GetIcon(list->GetSafeHandle(), 1, ILD_NORMAL));
    const int left = (indent_ - w) / 2;
    expanderRect_ = RECT{left, 0, left + w, h};
}

bool CQZ_QZTLCView::ShowsStateImage(CQZ_QZTLCViewItem* item, UINT state, bool*) {
    if (item == nullptr || stateImageMode_ == 0) return false;
    if (stateImageMode_ == 2 &&
        (viewMode_ == kQZTLCViewCells || viewMode_ == kQZTLCViewCellColumns || viewMode_ == kQZTLCViewGroups) &&
        (state & (drawing::kStateChecked | drawing::kStatePartly)) == 0) {
        return false;
    }
    // The item answers whether it shows one; the checked flag stays the element's.
    return item->ShowsStateImage(nullptr);
}

bool CQZ_QZTLCView::IsItemAltColor(CQZ_QZTLCViewItem* item) {
    if (control_ == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    return (control_->GetItemState(item->GetElement()) & drawing::kStateAltText) != 0;
}

void CQZ_QZTLCView::BeginItemExtent(CQZ_QZTLCViewItem* item) {
    if (control_ == nullptr || (control_->GetExStyle() & drawing::kExExtents) == 0) return;
    if (item == nullptr) {
        extent_ = RECT{0, 0, 0, 0};
        return;
    }
    if (item->GetElement() != nullptr) control_->SetItemInnerRect(item->GetElement(), &extent_);
}

void CQZ_QZTLCView::AddItemExtent(const RECT& r) {
    if (control_ == nullptr || (control_->GetExStyle() & drawing::kExExtents) == 0) return;
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (extent_.right <= extent_.left || extent_.bottom <= extent_.top) {
        extent_ = r;
        return;
    }
    extent_ = RECT{std::min(extent_.left, r.left), std::min(extent_.top, r.top), std::max(extent_.right, r.right),
                   std::max(extent_.bottom, r.bottom)};
}

void CQZ_QZTLCView::AddTextExtent(HDC dc, const char* text, UINT format, const RECT& rect) {
    if (control_ == nullptr || (control_->GetExStyle() & drawing::kExExtents) == 0) return;
    if (text == nullptr || *text == '\0') return;
    AddItemExtent(drawing::Measured(dc, text, rect, format));
}

void CQZ_QZTLCView::BlendFill(HDC dc, const RECT& r, COLORREF colour) const {
    const BYTE opacity = static_cast<BYTE>(colour >> 24);
    const AlphaBlendProc blend = GetAlphaBlendProc();
    const int w = drawing::Width(r), h = drawing::Height(r);
    if (opacity == 255 || blend == nullptr) {
        drawing::FillOpaque(dc, r, colour);
        return;
    }
    if (w <= 0 || h <= 0) return;
    // The colour in a surface of the rectangle's size laid over what is there
    // with opacity / 255. (A layer mirroring the context from its origin
    // would copy every pixel above and left of the row, twice, for each row.)
    const HDC surface = ::CreateCompatibleDC(dc);
    const HBITMAP pixels = ::CreateCompatibleBitmap(dc, w, h);
    if (surface == nullptr || pixels == nullptr) {
        if (pixels != nullptr) ::DeleteObject(pixels);
        if (surface != nullptr) ::DeleteDC(surface);
        drawing::FillOpaque(dc, r, colour);
        return;
    }
    const HGDIOBJ old = ::SelectObject(surface, pixels);
    drawing::FillOpaque(surface, RECT{0, 0, w, h}, colour);
    blend(dc, r.left, r.top, w, h, surface, 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, opacity, 0});
    ::SelectObject(surface, old);
    ::DeleteObject(pixels);
    ::DeleteDC(surface);
}

COLORREF CQZ_QZTLCView::RowTextColor(UINT state) const {
    const COLORREF inactive = colors_[kQZTLCColorInactiveText];
    return inactive != kQZTLCColorNone && (state & drawing::kStateAltText) != 0 ? inactive : colors_[kQZTLCColorText];
}

void CQZ_QZTLCView::DrawMarkerGlyph(HDC dc, const POINT* points, int count, COLORREF pen,
                                    const COLORREF* brush) const {
    const HPEN line = ::CreatePen(PS_SOLID, 1, pen & 0xFFFFFF);
    const HGDIOBJ oldPen = ::SelectObject(dc, line);
    HBRUSH fill = brush != nullptr ? ::CreateSolidBrush(*brush & 0xFFFFFF) : nullptr;
    const HGDIOBJ oldBrush = fill != nullptr ? ::SelectObject(dc, fill) : nullptr;
    ::Polygon(dc, points, count);  // without a brush of its own, the context's current one fills it
    if (fill != nullptr) {
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(fill);
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(line);
}

// The marker glyph of the cells at the icon's centre (o, w), in the selection colour.
void CQZ_QZTLCView::DrawCellMarkerGlyph(HDC dc, const RECT& icon, COLORREF pen) const {
    const int o = (icon.left + icon.right) / 2, w = (icon.top + icon.bottom) / 2;
    const POINT p[] = {{o, w},         {o + 8, w},     {o + 6, w - 2}, {o + 10, w - 6},
                       {o + 6, w - 10}, {o + 2, w - 6}, {o, w - 8},     {o, w}};
    const COLORREF brush = colors_[kQZTLCColorSelectedBackground];
    DrawMarkerGlyph(dc, p, 8, pen, &brush);
}

RECT CQZ_QZTLCView::StateImageRect(int left, int top, int right, int bottom) const {
    const StateImages& s = stateImages_[std::clamp(viewMode_, 0, 8)];
    const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    POINT anchor{left, top};
    switch (s.alignment) {
        case 1: anchor = POINT{left, middleY}; break;
        case 2: anchor = POINT{left, bottom}; break;
        case 3: anchor = POINT{right, top}; break;
        case 4: anchor = POINT{right, middleY}; break;
        case 5: anchor = POINT{right, bottom}; break;
        case 6: anchor = POINT{middleX, middleY}; break;
        default: break;
    }
    return drawing::Moved(s.rect, anchor.x, anchor.y);
}

int CQZ_QZTLCView::DrawStateImage(HDC dc, int left, int top, int right, int bottom, bool checked, bool partly) {
    const StateImages& s = stateImages_[std::clamp(viewMode_, 0, 8)];
    const RECT r = StateImageRect(left, top, right, bottom);
    HICON icon = checked ? s.checked.get() : s.unchecked.get();
    if (partly && s.partly != nullptr) icon = s.partly.get();
    drawing::DrawIconAt(dc, icon, r);
    AddItemExtent(r);
    return drawing::kCellGap + drawing::Width(r);
}

int CQZ_QZTLCView::DrawTreeLines(HDC dc, const RECT& row, CQZ_QZTLCViewItem* item, int x) {
    const HTREEITEM element = item != nullptr ? item->GetElement() : nullptr;
    if (control_ == nullptr || element == nullptr) return 0;
    int levels = 0;
    for (HTREEITEM p = control_->GetParentItem(element); p != nullptr; p = control_->GetParentItem(p)) ++levels;
    if ((viewStyle_ & drawing::kViewRootLines) != 0) ++levels;
    const int indent = indent_;
    const int a = x + levels * indent;
    const int middle = (row.top + row.bottom) / 2;
    if ((viewStyle_ & drawing::kViewTreeLines) != 0) {
        const COLORREF line = colors_[kQZTLCColorLine] & 0xFFFFFF;
        HTREEITEM e = element;
        for (int k = 0; k < levels && e != nullptr; ++k) {
            const int lineX = a - indent / 2 - k * indent;
            if (control_->GetNextSiblingItem(e) != nullptr) {
                drawing::DottedColumn(dc, lineX, row.top, row.bottom, line);
            } else if (k == 0) {
                drawing::DottedColumn(dc, lineX, row.top, middle, line);
            }
            e = control_->GetParentItem(e);
        }
        if (row.left < a) drawing::DottedRow(dc, a - indent / 2, a, middle, line);
    }
    const UINT state = control_->GetItemState(element);
    if ((viewStyle_ & drawing::kViewExpanders) != 0 && item->HasExpander() && (state & (0x1 | 0x2 | 0x4 | 0x10)) != 0) {
        RECT r = drawing::Moved(expanderRect_, a - indent, 0);
        r = drawing::Moved(r, 0, row.top + (drawing::Height(row) - drawing::Height(expanderRect_)) / 2 - r.top);
        drawing::DrawIconAt(dc, (state & drawing::kStateExpanded) != 0 ? expanded_.get() : collapsed_.get(), r);
        AddItemExtent(r);
    }
    return levels * indent;
}

HRESULT CQZ_QZTLCView::DrawItem(tagsTLCNDrawMessageData* record) {
    if (record == nullptr || record->size != sizeof(tagsTLCNDrawMessageData)) return E_FAIL;
    if (viewMode_ < kQZTLCViewList || viewMode_ >= kQZTLCViewGroupsMeasured) return E_FAIL;
    CQZ_QZTLCViewItem* item = ItemOf(record->item);
    if (item == nullptr) return E_FAIL;
    const HDC dc = record->dc;
    const int mapMode = ::SetMapMode(dc, MM_TEXT);
    const RECT& r = record->draw;
    switch (viewMode_) {
        case kQZTLCViewList:
        case kQZTLCViewListVariable: DrawListItem(dc, r, record->flags, item, false); break;
        case kQZTLCViewReport:
        case kQZTLCViewReportVariable: DrawListItem(dc, r, record->flags, item, true); break;
        case kQZTLCViewCells:
        case kQZTLCViewCellColumns: DrawIconItem(dc, r, record->flags, item); break;
        case kQZTLCViewDetailCells: DrawDetailsItem(dc, r, record->flags, item); break;
        default:
            if ((record->flags & drawing::kDrawIconCell) != 0) {
                DrawIconItem(dc, r, record->flags, item);
            } else {
                DrawListItem(dc, r, record->flags, item, false);
            }
            break;
    }
    if (mapMode != 0) ::SetMapMode(dc, mapMode);
    return 0;
}

int CQZ_QZTLCView::DrawListItem(HDC dc, const RECT& rect, UINT flags, CQZ_QZTLCViewItem* item, bool columns) {
    if ((flags & drawing::kDrawCutRow) != 0 || control_ == nullptr || item == nullptr) return 0;
    BeginItemExtent(nullptr);
    const HTREEITEM element = item->GetElement();
    const UINT state = element != nullptr ? control_->GetItemState(element) : 0;
    RECT row = rect;
    row.right = items_.right;
    const int frameRight = outer_.right - outer_.left;
    const bool selected = (flags & drawing::kDrawSelected) != 0;
    int x = row.left;

    if (selected) {
        COLORREF colour = colors_[active_ ? kQZTLCColorSelectedBackground : kQZTLCColorSelectedPassive];
        item->GetBackgroundColor(&colour, true);
        RECT fill{row.left - 1, row.top, std::max(row.right, frameRight), row.bottom};
        BlendFill(dc, fill, colour);
        AddItemExtent(fill);
        ::SetBkColor(dc, colour & 0xFFFFFF);
        ::SetTextColor(dc, colors_[kQZTLCColorSelectedText] & 0xFFFFFF);
        ::SetBkMode(dc, (colour >> 24) == 255 ? OPAQUE : TRANSPARENT);
    } else {
        COLORREF colour = colors_[kQZTLCColorBackground];
        if (item->GetBackgroundColor(&colour, false)) {
            drawing::FillOpaque(dc, RECT{row.left, row.top, std::max(row.right, frameRight), row.bottom}, colour);
        }
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RowTextColor(state) & 0xFFFFFF);
        if ((control_->GetExStyle() & drawing::kExAltRows) != 0 && (flags & drawing::kDrawOddRow) != 0) {
            BlendFill(dc, RECT{row.left - 1, row.top, row.right, row.bottom}, colors_[kQZTLCColorAlternativeBackground]);
            const COLORREF inactive = colors_[kQZTLCColorInactiveText];
            ::SetTextColor(dc, (inactive != kQZTLCColorNone && (state & drawing::kStateAltText) != 0
                                    ? inactive
                                    : colors_[kQZTLCColorAlternativeText]) &
                                   0xFFFFFF);
        }
    }

    x += DrawTreeLines(dc, row, item, x);
    bool checked = (state & drawing::kStateChecked) != 0;
    if (ShowsStateImage(item, state, &checked)) {
        x += DrawStateImage(dc, x, row.top, row.right, row.bottom - 1, checked, (state & drawing::kStatePartly) != 0);
    }
    RECT icon{x, row.top, row.right, row.bottom - 1};
    if (item->DrawIcon(dc, x, row.top, row.right, row.bottom - 1, 0, &icon)) {
        x += drawing::Width(icon) + drawing::kTextGap;
        AddItemExtent(icon);
    }

    CHeaderCtrl* header = columns ? control_->GetHeaderCtrl() : nullptr;
    auto headerRect = [&](int index) {
        RECT r{0, 0, 0, 0};
        header->GetItemRect(index, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        if (header->m_hWnd != nullptr && control_->m_hWnd != nullptr) {
            ::MapWindowPoints(header->m_hWnd, control_->m_hWnd, corners, 2);
        }
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    const int h = textHeight_;
    const bool focusRow = selected && active_ && element != nullptr && element == focus_;
    int focusEnd = x;
    const std::string& text = item->GetText();
    if (!text.empty()) {
        RECT tr{x, row.top, row.right, row.bottom};
        UINT format = item->GetTextFormat();
        if (format == 0) format = drawFormat_;
        format |= DT_NOPREFIX;
        const bool focused = focusRow && (format & (DT_CENTER | DT_RIGHT)) == 0;
        if (focused) {
            const RECT m = drawing::Measured(dc, text.c_str(), tr, format | DT_NOCLIP);
            tr.right = tr.left + drawing::Width(m);
            format |= DT_NOCLIP;
            focusEnd = m.right + 3;
        } else {
            if (header != nullptr && header->GetItemCount() > 1) tr.right = headerRect(1).right - drawing::kReportTextMargin;
            if ((format & drawing::kFormatShowEnd) != 0 && drawing::Width(drawing::Measured(dc, text.c_str(), tr, format)) > drawing::Width(tr)) {
                RECT dots = tr;
                const UINT left = format & ~(DT_CENTER | DT_RIGHT);
                drawing::Text(dc, "...", &dots, left);
                tr.left = drawing::Measured(dc, "...", tr, left).right + 2;
                format = (format | DT_RIGHT) & ~DT_CENTER;
            }
        }
        if (static_cast<double>(drawing::Height(row)) >= 3.5 * h) {
            tr.top = row.top;
            drawing::Text(dc, text.c_str(), &tr, format);
            AddTextExtent(dc, text.c_str(), format, tr);
            const COLORREF textColour = ::GetTextColor(dc);
            ::SetTextColor(dc, colors_[kQZTLCColorComment] & 0xFFFFFF);
            tr.right = row.right;
            tr.top += 3 * h / 2;
            if (const char* comment = item->GetComment(); comment != nullptr) {
                drawing::Text(dc, comment, &tr, DT_NOPREFIX | DT_NOCLIP);
            }
            ::SetTextColor(dc, textColour);
        } else {
            tr.top = (row.top + row.bottom - h) / 2 - 1;
            drawing::Text(dc, text.c_str(), &tr, format);
            AddTextExtent(dc, text.c_str(), format, tr);
        }
        item->Rect() = tr;
        if (focusRow && colors_[kQZTLCColorDottedFrame] != kQZTLCColorNone) {
            drawing::DottedFrame(dc, RECT{row.left, row.top - 1, tr.right + 3, row.bottom - 1}, colors_[kQZTLCColorDottedFrame]);
        }
    }

    if (header != nullptr) {
        const int count = header->GetItemCount();
        std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
        if (count > 0) header->GetOrderArray(order.data(), count);
        const int top = drawing::Height(row) < 2 * h ? (row.top + row.bottom - h) / 2 - 1 : row.top;
        for (int position = 2; position < count; ++position) {
            HDITEM column{};
            column.mask = HDI_LPARAM;
            header->GetItem(order[static_cast<size_t>(position)], &column);
            const RECT c = headerRect(order[static_cast<size_t>(position)]);
            if (c.left <= focusEnd) continue;
            RECT cell{c.left, top, c.right, row.bottom};
            const int key = static_cast<int>(column.lParam);
            DrawCell(dc, &cell, key, item);
        }
    }

    const int b = row.bottom, t = row.top;
    const COLORREF pen = ::GetTextColor(dc);
    if (element != nullptr && element == insertBefore_) {
        const POINT p[] = {{row.left, b - 1}, {x + 7, b - 1},  {x + 2, b - 6},  {x + 4, b - 6},  {x + 4, b - 11},
                           {x + 10, b - 11}, {x + 10, b - 6}, {x + 12, b - 6}, {x + 7, b - 1}, {row.right, b - 1}};
        DrawMarkerGlyph(dc, p, 10, pen, nullptr);
    } else if (element != nullptr && element == insertAfter_) {
        const POINT p[] = {{row.left, t + 1}, {x + 7, t + 1},  {x + 2, t + 6},  {x + 4, t + 6},  {x + 4, t + 11},
                           {x + 10, t + 11}, {x + 10, t + 6}, {x + 12, t + 6}, {x + 7, t + 1}, {row.right, t + 1}};
        DrawMarkerGlyph(dc, p, 10, pen, nullptr);
    } else if (std::find(marked_.begin(), marked_.end(), item) != marked_.end()) {
        const POINT p[] = {{x - 10, t + 10}, {x - 2, t + 10}, {x - 4, t + 8}, {x, t + 4},
                           {x - 4, t},       {x - 8, t + 4},  {x - 10, t + 2}, {x - 10, t + 10}};
        DrawMarkerGlyph(dc, p, 8, pen, nullptr);
    }
    item->DrawOverlay(dc, rect.left, rect.top, rect.right, rect.bottom, viewMode_);
    BeginItemExtent(item);
    return 0;
}

int CQZ_QZTLCView::DrawIconItem(HDC dc, const RECT& cell, UINT flags, CQZ_QZTLCViewItem* item) {
    if (control_ == nullptr || item == nullptr) return 0;
    BeginItemExtent(nullptr);
    const HTREEITEM element = item->GetElement();
    const UINT state = element != nullptr ? control_->GetItemState(element) : 0;
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    RECT fill{cell.left + 1, cell.top + 1, cell.right, cell.bottom};
    RECT tr = drawing::Moved(cellTextRect_, cx, cy);
    const std::string& text = item->GetText();
    UINT format = drawing::kCellFormat;
    if ((flags & drawing::kDrawSelected) != 0) {
        ::SetTextColor(dc, colors_[kQZTLCColorSelectedText] & 0xFFFFFF);
        ::SetBkMode(dc, TRANSPARENT);
        RECT box = tr;
        if (!text.empty()) {
            tr.bottom += drawing::Height(cell);
            box = drawing::Measured(dc, text.c_str(), tr, format);
        }
        const int w = drawing::Width(box);
        box = RECT{tr.left + (drawing::Width(tr) - w) / 2 - 2, box.top - 2, tr.left + (drawing::Width(tr) - w) / 2 + w + 2, box.bottom + 2};
        fill.bottom = std::max(fill.bottom, box.bottom);
        if (colors_[kQZTLCColorSelectedTextBackground] == kQZTLCColorNone) {
            BlendFill(dc, fill, colors_[active_ ? kQZTLCColorSelectedBackground : kQZTLCColorSelectedPassive]);
            AddItemExtent(fill);
        } else {
            BlendFill(dc, box, colors_[kQZTLCColorSelectedTextBackground]);
            AddItemExtent(box);
        }
        if (active_ && element != nullptr && element == focus_) drawing::DottedFrame(dc, box, colors_[kQZTLCColorDottedFrame]);
    } else {
        ::SetTextColor(dc, RowTextColor(state) & 0xFFFFFF);
        ::SetBkMode(dc, TRANSPARENT);
        format |= DT_END_ELLIPSIS;
        tr.bottom -= 3;
    }
    const RECT iconRect = drawing::Moved(cellIcon_, cx, cy);
    RECT drawn = iconRect;
    item->DrawIcon(dc, iconRect.left, iconRect.top, iconRect.right, iconRect.bottom, 0, &drawn);
    AddItemExtent(drawn);
    if ((control_->GetExStyle() & drawing::kExNoCellFrame) == 0) {
        const HPEN light = ::CreatePen(PS_SOLID, 1, colors_[kQZTLCColorFrame] & 0xFFFFFF);
        const HPEN shadow = ::CreatePen(PS_SOLID, 1, colors_[kQZTLCColorFrameShadow] & 0xFFFFFF);
        const HGDIOBJ old = ::SelectObject(dc, light);
        ::MoveToEx(dc, fill.left, fill.bottom - 1, nullptr);
        ::LineTo(dc, fill.left, fill.top);
        ::LineTo(dc, fill.right - 1, fill.top);
        ::SelectObject(dc, shadow);
        ::LineTo(dc, fill.right - 1, fill.bottom - 1);
        ::LineTo(dc, fill.left, fill.bottom - 1);
        ::SelectObject(dc, old);
        ::DeleteObject(light);
        ::DeleteObject(shadow);
    }
    bool checked = (state & drawing::kStateChecked) != 0;
    if (ShowsStateImage(item, state, &checked)) {
        DrawStateImage(dc, cell.left, cell.top, cell.right, cell.bottom, checked, (state & drawing::kStatePartly) != 0);
    }
    if (!text.empty()) {
        drawing::Text(dc, text.c_str(), &tr, format);
        AddTextExtent(dc, text.c_str(), format, tr);
    }
    item->Rect() = tr;

    const COLORREF pen = ::GetTextColor(dc);
    const int l = cell.left, r = cell.right, t = cell.top, b = cell.bottom, m = t + (b - t) / 2;
    if (element != nullptr && element == insertBefore_) {
        const POINT p[] = {{r, t + 1},      {r, m},          {r - 5, m - 5}, {r - 5, m - 3}, {r - 10, m - 3},
                           {r - 10, m + 3}, {r - 5, m + 3}, {r - 5, m + 5}, {r, m},          {r, b - 1}};
        DrawMarkerGlyph(dc, p, 10, pen, nullptr);
    } else if (element != nullptr && element == insertAfter_) {
        const POINT p[] = {{l, t + 1},      {l, m},          {l + 5, m - 5}, {l + 5, m - 3}, {l + 10, m - 3},
                           {l + 10, m + 3}, {l + 5, m + 3}, {l + 5, m + 5}, {l, m},          {l, b - 1}};
        DrawMarkerGlyph(dc, p, 10, pen, nullptr);
    } else if (std::find(marked_.begin(), marked_.end(), item) != marked_.end()) {
        DrawCellMarkerGlyph(dc, iconRect, pen);
    }
    item->DrawOverlay(dc, cell.left, cell.top, cell.right, cell.bottom, viewMode_);
    BeginItemExtent(item);
    return 0;
}

int CQZ_QZTLCView::DrawDetailsItem(HDC dc, const RECT& rect, UINT flags, CQZ_QZTLCViewItem* item) {
    if (control_ == nullptr || item == nullptr) return 0;
    BeginItemExtent(nullptr);
    const HTREEITEM element = item->GetElement();
    const UINT state = element != nullptr ? control_->GetItemState(element) : 0;
    RECT cell = rect;
    bool checked = (state & drawing::kStateChecked) != 0;
    if (ShowsStateImage(item, state, &checked)) {
        cell.left += DrawStateImage(dc, cell.left, cell.top, cell.right, cell.bottom, checked,
                                    (state & drawing::kStatePartly) != 0);
    }
    cell.right -= 1;
    const CSize small = control_->GetImageSize(FALSE);
    const RECT iconRect{cell.left, cell.top, cell.left + small.cx, cell.top + small.cy};
    RECT drawn = iconRect;
    int textLeft = cell.left;
    if (item->DrawIcon(dc, iconRect.left, iconRect.top, iconRect.right, iconRect.bottom, 0, &drawn)) {
        textLeft = drawn.right + drawing::kTextGap;
        AddItemExtent(drawn);
    }
    const std::string& text = item->GetText();
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    RECT tr = drawing::Measured(dc, text.c_str(), RECT{textLeft, cell.top, cell.right - 2, cell.bottom}, format);
    const RECT selection{tr.left - 2, cell.top, tr.right + 2, cell.bottom};
    const bool selected = (flags & drawing::kDrawSelected) != 0;
    if (!selected) {
        ::SetTextColor(dc, RowTextColor(state) & 0xFFFFFF);
        ::SetBkMode(dc, TRANSPARENT);
    } else {
        ::SetTextColor(dc, colors_[kQZTLCColorSelectedText] & 0xFFFFFF);
        BlendFill(dc, selection, colors_[active_ ? kQZTLCColorSelectedBackground : kQZTLCColorSelectedPassive]);
        AddItemExtent(selection);
    }
    if (!text.empty()) {
        drawing::Text(dc, text.c_str(), &tr, format);
        AddTextExtent(dc, text.c_str(), format, tr);
    }
    item->Rect() = tr;
    if (selected && active_ && element != nullptr && element == focus_) {
        drawing::DottedFrame(dc, RECT{selection.left, selection.top, selection.right - 1, selection.bottom - 1},
                    colors_[kQZTLCColorDottedFrame]);
    }
    if (std::find(marked_.begin(), marked_.end(), item) != marked_.end()) {
        DrawCellMarkerGlyph(dc, iconRect, ::GetTextColor(dc));
    }
    item->DrawOverlay(dc, rect.left, rect.top, rect.right, rect.bottom, viewMode_);
    BeginItemExtent(item);
    return 0;
}

bool CQZ_QZTLCView::HitStateImage(CQZ_QZTLCViewItem* item, int x, int y) {
    if (control_ == nullptr || item == nullptr || item->GetElement() == nullptr) return false;
    RECT r{0, 0, 0, 0};
    if (!control_->GetItemRect(item->GetElement(), &r, FALSE)) return false;
    RECT icon = StateImageRect(r.left, r.top, r.right, r.bottom);
    if ((viewStyle_ & drawing::kViewExpanders) != 0) icon = drawing::Moved(icon, indent_, 0);
    return drawing::Inside(icon, x - items_.left, y - items_.top);
}

bool CQZ_QZTLCView::DrawCell(HDC dc, RECT* rect, int key, CQZ_QZTLCViewItem* item) {
    if (item == nullptr || rect == nullptr) return false;
    if (columnDrawer_) return columnDrawer_(dc, rect, key, item);
    return item->DrawColumn(dc, *rect, key);
}
