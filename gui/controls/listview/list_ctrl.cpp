/*
 * Paints a list and its header from skin pictures and drives two scroll bars that stand outside
 * the window. Setup comes first: it stores the options, attaches the header, chooses the bars and
 * records the layout. SetBackground then cuts the pictures to size and makes the off-screen layer
 * that list and header share. Backgrounds, rows and titles are drawn into that layer rather than
 * the window, and TellDrawn hands it to the listeners. Scrolling, keys, clicks and item changes
 * end in a redraw, a bar update or both, with flags that stop echoes and nested calls.
 */
#include "gui/controls/listview/list_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gui/controls/base/gui_utils.h"
#include "gui/controls/simple_control.h"
#include "gui/library/library_settings.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_HeaderCtrl, CHeaderCtrl)
IMPLEMENT_DYNAMIC(CQZ_ListCtrl, CListCtrl)

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Posted to itself when items are going: the list is updated once they are gone.
constexpr UINT kItemsChangedMessage = WM_USER + 0x3A1;

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// RDW_UPDATENOW makes the erase and the paint happen before the call returns, which OnHScroll
// relies on when it compares told_ afterwards. A null window is ignored, so callers may pass a
// header that was not attached.
void Redraw(HWND hwnd) {
    if (hwnd != nullptr) ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

// A null window gives an empty rectangle, which the size checks treat like a window without area.
RECT ClientOf(HWND hwnd) {
    RECT r{0, 0, 0, 0};
    if (hwnd != nullptr) ::GetClientRect(hwnd, &r);
    return r;
}

// The placement of `picture` stretched to the window's client size into `target`.
bool CutToClient(CQZ_DIB& target, HWND window, const CQZ_DIBBase& picture, const RECT* placement,
                 const QZBitmapPlacement& options) {
    // The picture is cut to the client size at the time of this call. UpdateScrollBars may narrow
    // the window later, and the cut picture keeps its first size.
    const RECT client = ClientOf(window);
    if (Width(client) <= 0 || Height(client) <= 0) return false;
    return target.CopyFromScaled(picture, placement, &options.borders, Width(client), Height(client),
                                 options.centerMode, nullptr, 1) != 0;
}

}  // namespace

// --- the header ---

bool CQZ_HeaderCtrl::SetBackground(const CQZ_DIBBase* picture, const RECT* placement,
                                   const QZBitmapPlacement* options) {
    if (picture == nullptr || placement == nullptr || options == nullptr || m_hWnd == nullptr) return false;
    if (!CutToClient(background_, m_hWnd, *picture, placement, *options)) return false;
    // Set only after the cut succeeded. SetLayer and the layer painting in WindowProc both depend
    // on it.
    hasBackground_ = true;
    return true;
}

// The layer is borrowed: the list passes the address of its own layer_, which therefore has to
// outlive its use here. It is refused until a background is set, so SetBackground has to be called
// first.
bool CQZ_HeaderCtrl::SetLayer(CQZDCLayer* layer) {
    if (!hasBackground_) return false;
    layer_ = layer;
    return true;
}

// The offset is added to the item positions, so it is negative when the list is scrolled right:
// position 3 arrives as -30 and moves the titles 30 pixels left.
void CQZ_HeaderCtrl::SetScrollOffset(int x) {
    scrollOffset_ = x;
    Redraw(m_hWnd);
}

void CQZ_HeaderCtrl::SetTextOffset(const POINT* offset) {
    if (offset != nullptr) textOffset_ = *offset;
}

// Draws separators and titles into the shared layer; the background must be there already.
// WindowProc has checked that layer_ is set before it calls this.
bool CQZ_HeaderCtrl::PaintIntoLayer() {
    HDC dc = layer_->GetDC();
    if (dc == nullptr) return false;
    LOGFONT lf{};
    lf.lfHeight = 14;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = GetGuiLibraryCharset();
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = ::CreateFontIndirect(&lf);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    // Summed up anew at each paint. Items whose data or rectangle cannot be read are skipped and
    // do not count.
    totalWidth_ = 0;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        HDITEM item{};
        // The order is fetched for the separators below. The buffer holds 256 characters with the
        // terminator, so a longer title is cut at 255.
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(sizeof text);
        RECT r{};
        if (!GetItem(i, &item) || !GetItemRect(i, &r)) continue;
        totalWidth_ += item.cxy;
        // The separator stands at an item's left edge, two pixels wide and starting three pixels
        // down. The item displayed first, with order 0, gets none.
        if (item.iOrder != 0) FillColour(dc, RECT{r.left + scrollOffset_, r.top + 3, r.left + scrollOffset_ + 2, r.bottom}, colour_);
        if (i == count - 1)
            FillColour(dc, RECT{r.right + scrollOffset_, r.top + 3, r.right + scrollOffset_ + 2, r.bottom}, colour_);
        // The text offset shifts both edges, so the title keeps the item's full width for the
        // ellipsis and moves as a whole.
        RECT t{r.left + scrollOffset_ + textOffset_.x, r.top + textOffset_.y, r.right + scrollOffset_ + textOffset_.x,
               r.bottom + textOffset_.y};
        ::DrawText(dc, text, -1, &t, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    return true;
}

LRESULT CQZ_HeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && hasBackground_ && layer_ != nullptr && layer_->IsValid()) {
        PAINTSTRUCT paint{};
        ::BeginPaint(m_hWnd, &paint);
        // BeginPaint sends WM_ERASEBKGND when an erase is pending, so the background reaches the
        // layer before the titles. The paint context itself stays unused, but the BeginPaint and
        // EndPaint pair validates the window; without it WM_PAINT would keep coming.
        PaintIntoLayer();
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        if (!hasBackground_) return 0;
        if (layer_ != nullptr && layer_->IsValid()) {
            const RECT client = ClientOf(m_hWnd);
            // The header picture goes to the layer's top left corner, as the header lies at the
            // top of the list's client area and both use the same coordinates there.
            background_.DrawPart(CDC::FromHandle(layer_->GetDC()), 0, 0, Width(client), Height(client), 0, 0);
        }
        return 1;
    }
    return CHeaderCtrl::WindowProc(message, wParam, lParam);
}

// --- the list ---

CQZ_ListCtrl::CQZ_ListCtrl() = default;

// The window is destroyed here, while the members its message handling uses still exist. Only the
// list's own bars are deleted; bars given to Setup are held as plain pointers and stay with their
// owner.
CQZ_ListCtrl::~CQZ_ListCtrl() {
    if (m_hWnd != nullptr) DestroyWindow();
    ownVertical_.reset();
    ownHorizontal_.reset();
}

CQZ_Sender CQZ_ListCtrl::Sender() const {
    return CQZ_Sender(const_cast<CQZ_ListCtrl*>(this), m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

// Without a window only the options are stored and the answer is still true, so Setup has to be
// called again once the window exists. With a window it attaches the header, chooses both bars,
// records the layout and does a first bar update.
bool CQZ_ListCtrl::Setup(uint32_t options, CQZ_ScrollBar* vertical, CQZ_ScrollBar* horizontal) {
    options_ = options;
    if (m_hWnd == nullptr) return true;
    if ((options & QZLC_OPT_SKINNED) != 0) {
        const DWORD style = GetStyle();
        if ((style & LVS_REPORT) == 0 || (style & LVS_OWNERDRAWFIXED) == 0)
            ModifyStyle(0x200, LVS_REPORT | LVS_OWNERDRAWFIXED);
        // The header is attached once. A handle that already belongs to a permanent CWnd is left
        // alone, because a window can have only one such object; this also makes a second Setup
        // harmless here.
        HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
        if (header != nullptr && header_.m_hWnd == nullptr && CWnd::FromHandlePermanent(header) == nullptr)
            header_.SubclassWindow(header);
    }
    // Read again, because the skinned branch may just have changed the style.
    const DWORD style = GetStyle();
    hasHeader_ = (style & LVS_NOCOLUMNHEADER) == 0;
    // The view is a number under a mask, not a set of bits: LVS_ICON is 0, so it can only be
    // recognised by comparing the masked value.
    const DWORD view = style & LVS_TYPEMASK;
    iconView_ = view == LVS_ICON || view == LVS_SMALLICON;
    ::InitializeFlatSB(m_hWnd);
    ::FlatSB_EnableScrollBar(m_hWnd, SB_BOTH, ESB_DISABLE_BOTH);

    RECT w{};
    ::GetWindowRect(m_hWnd, &w);
    // The bars are siblings of the list, so their strips are worked out in the parent's
    // coordinates. For a list at (20, 20, 220, 120) the vertical strip starts at x = 220 and the
    // horizontal one at y = 120, both outside the window.
    ScreenToParentClient(this, &w);
    const RECT verticalStrip{w.right, w.top, w.right + kListCtrlBarThickness, w.bottom};
    const RECT horizontalStrip{w.left, w.bottom, w.right, w.bottom + kListCtrlBarThickness};
    HWND parentWindow = ::GetParent(m_hWnd);
    CWnd* parent = parentWindow != nullptr ? CWnd::FromHandle(parentWindow) : nullptr;
    // Makes the list's own bar once; a later Setup keeps it. If the window cannot be created the
    // object remains without a handle, which is why later code checks the bar's m_hWnd as well as
    // the pointer.
    const auto own = [&](std::unique_ptr<CQZ_ScrollBar>& bar, const RECT& strip, DWORD barStyle) {
        if (bar || parent == nullptr) return;
        bar = std::make_unique<CQZ_ScrollBar>();
        if (bar->CreateEx(0, "ScrollBar", nullptr, barStyle, strip, parent, FindFreeControlId(parentWindow)))
            bar->Init(QZSB_FLAG_USEQZCONTROLS);
    };
    // A bar given from outside replaces the list's own (which goes) and is shown on its strip.
    const auto take = [&](uint32_t bit, CQZ_ScrollBar* bar, std::unique_ptr<CQZ_ScrollBar>& mine, const RECT& strip,
                          DWORD barStyle) -> CQZ_ScrollBar* {
        if ((options & bit) == 0 || bar == nullptr) {
            own(mine, strip, barStyle);
            return mine.get();
        }
        mine.reset();
        if (bar->m_hWnd != nullptr)
            ::SetWindowPos(bar->m_hWnd, nullptr, strip.left, strip.top, Width(strip), Height(strip),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        bar->Show(SW_SHOW);
        return bar;
    };
    verticalBar_ = take(QZLC_OPT_OWN_VBAR, vertical, ownVertical_, verticalStrip, 0x50000001);
    horizontalBar_ = take(QZLC_OPT_OWN_HBAR, horizontal, ownHorizontal_, horizontalStrip, 0x50000000);
    // From here on the bars send their scroll messages to this window, where WindowProc handles
    // them as WM_VSCROLL and WM_HSCROLL.
    if (verticalBar_ != nullptr) verticalBar_->SetOwnerWindow(m_hWnd);
    if (horizontalBar_ != nullptr) horizontalBar_->SetOwnerWindow(m_hWnd);
    // The full rectangle, in parent coordinates. UpdateScrollBars places the window by it and not
    // by where the window stands at that moment.
    normal_ = w;
    UpdateScrollBars(false);
    return true;
}

// Cuts the picture for the list (which 0) or its header (which 1); other values answer false. It
// works only after Setup with QZLC_OPT_SKINNED and with a window in place.
bool CQZ_ListCtrl::SetBackground(int which, const CQZ_DIBBase* picture, const RECT* placement,
                                 const QZBitmapPlacement* options) {
    if ((options_ & QZLC_OPT_SKINNED) == 0 || picture == nullptr || placement == nullptr || options == nullptr ||
        m_hWnd == nullptr)
        return false;
    if (which == 1) {
        if (header_.m_hWnd == nullptr || !header_.SetBackground(picture, placement, options)) return false;
        MakeLayer();
        // The header accepts the layer only once its own background is set, which the call above
        // has done.
        header_.SetLayer(&layer_);
        return true;
    }
    if (which != 0 || !CutToClient(background_, m_hWnd, *picture, placement, *options)) return false;
    // The picture's pixels are decoded once into a context the cells are copied from.
    backgroundSurface_.Release();
    HDC dc = ::GetDC(m_hWnd);
    // The height of a DIB can be negative to mark its row order, so the surface is sized by the
    // absolute value.
    backgroundSurface_.Recreate(dc, RECT{0, 0, background_.GetWidth(), std::abs(background_.GetHeight())}, 255, false);
    ::ReleaseDC(m_hWnd, dc);
    if (!backgroundSurface_.IsValid()) return false;
    background_.Draw(CDC::FromHandle(backgroundSurface_.GetDC()), 0, 0);
    // Set last, once the decoded surface is valid. DrawBackgroundPart reads from that surface
    // without a check of its own and relies on its callers having tested this flag.
    hasBackground_ = true;
    MakeLayer();
    return true;
}

// The layer is made once, with the client size at the first call. Further calls return at once, so
// list and header go on sharing the same one.
void CQZ_ListCtrl::MakeLayer() {
    if (layer_.IsValid() || m_hWnd == nullptr) return;
    HDC dc = ::GetDC(m_hWnd);
    layer_.Recreate(dc, ClientOf(m_hWnd), 255, false);
    ::ReleaseDC(m_hWnd, dc);
}

// The answer is 0 without a header and also while it is not visible. Callers then treat the whole
// client area as room for rows.
int CQZ_ListCtrl::HeaderHeight() const {
    if (!hasHeader_ || header_.m_hWnd == nullptr || !::IsWindowVisible(header_.m_hWnd)) return 0;
    RECT r{};
    ::GetWindowRect(header_.m_hWnd, &r);
    return Height(r);
}

// Copies the window's scroll state into the bars, then shows or hides the vertical one depending
// on whether the rows fit. Forcing it clears noUpdate_ for later calls too, not just for this one.
void CQZ_ListCtrl::UpdateScrollBars(bool force) {
    if (force) noUpdate_ = false;
    if (noUpdate_ || m_hWnd == nullptr) return;
    // Setting a bar can send a scroll message back. While this flag is set WindowProc does not act
    // on a WM_VSCROLL, which would otherwise scroll the list again.
    updating_ = true;
    const int count = GetItemCount();
    int rowHeight = 0;
    if (count > 0) {
        RECT row{};
        // The first row stands for all of them, and its height is multiplied by the row count
        // below. An empty list keeps a height of 0.
        GetItemRect(0, &row, LVIR_BOUNDS);
        rowHeight = Height(row);
        if (iconView_ && verticalBar_ != nullptr) verticalBar_->SetLineSteps(1, rowHeight);
        if (horizontalBar_ != nullptr) horizontalBar_->SetLineSteps(Width(row), 1);
    }
    const auto mirror = [&](int kind, CQZ_ScrollBar* bar, int* last) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // When minimum and maximum are equal there is nothing to scroll, and both the bar and the
        // remembered position keep their former values.
        if (!::GetScrollInfo(m_hWnd, kind, &info) || info.nMax == info.nMin) return;
        if (bar != nullptr && bar->m_hWnd != nullptr) bar->SetScrollInfo(&info, FALSE);
        *last = info.nPos;
    };
    mirror(SB_VERT, verticalBar_, &lastVertical_);
    mirror(SB_HORZ, horizontalBar_, &lastHorizontal_);
    const bool both = verticalBar_ != nullptr && horizontalBar_ != nullptr;
    if (both) horizontalBar_->Show(SW_HIDE);
    // Thirty rows of 18 pixels need 540. With a client height of 300 and a header of 20 there are
    // 280 available, so the vertical bar is needed.
    const int needed = count * rowHeight;
    const int available = Height(ClientOf(m_hWnd)) - HeaderHeight();
    if (needed > available) {
        if (both && verticalBar_->m_hWnd != nullptr) {
            RECT barRect{};
            ::GetWindowRect(verticalBar_->m_hWnd, &barRect);
            // The bar takes its width from the list's right side. With normal_ from 0 to 200 and a
            // bar of 15, the list gets 0 to 185 and the bar 185 to 200. Both are derived from
            // normal_, so repeated updates do not shrink the list further.
            const int barWidth = Width(barRect);
            ::SetWindowPos(m_hWnd, nullptr, normal_.left, normal_.top, Width(normal_) - barWidth, Height(normal_),
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::SetWindowPos(verticalBar_->m_hWnd, nullptr, normal_.right - barWidth, normal_.top, barWidth,
                           Height(normal_), SWP_NOZORDER | SWP_NOACTIVATE);
            verticalBar_->Show(SW_SHOW);
        }
    } else {
        ::SetWindowPos(m_hWnd, nullptr, normal_.left, normal_.top, Width(normal_), Height(normal_),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        if (verticalBar_ != nullptr) verticalBar_->Show(SW_HIDE);
    }
    updating_ = false;
}

// Draws the rows in view directly, without waiting for a paint message.
void CQZ_ListCtrl::RedrawVisible() {
    if (m_hWnd == nullptr) return;
    const int count = GetItemCount();
    if (count <= 0) return;
    const int top = GetTopIndex();
    // The last row is limited by the count: top row 8, five rows per page and ten rows in all give
    // min(13, 10) - 1 = 9. A page of 0 rows puts it before the top row, and nothing is drawn.
    const int last = std::min(top + GetCountPerPage(), count) - 1;
    if (last < top) return;
    DrawRows(top, last);
}

// Fills a draw request for each row and passes it to DrawItem. While drawing_ is set, DrawItem
// draws the row; without it the call would lead back to RedrawVisible.
void CQZ_ListCtrl::DrawRows(int first, int last) {
    drawing_ = true;
    pageTold_ = false;
    for (int row = first; row <= last; ++row) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
        item.itemID = static_cast<UINT>(row);
        item.itemAction = ODA_DRAWENTIRE;
        // Only the focus is passed on. DrawItem asks the window itself whether the row is
        // selected.
        item.itemState = (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0 ? ODS_FOCUS : 0;
        item.hwndItem = m_hWnd;
        item.hDC = layer_.GetDC();
        GetItemRect(row, &item.rcItem, LVIR_BOUNDS);
        DrawItem(&item);
    }
    // The header paints into the same layer, so it is refreshed before the listeners hear of a run
    // shorter than a page.
    Redraw(header_.m_hWnd);
    // A full page told its listeners already; a shorter run is told here, once.
    if (!pageTold_) TellDrawn();
    drawing_ = false;
}

// Adds up the column widths in index order, starting from the row's left edge. With a left edge of
// -10 and widths 50, 80 and 60, column 2 runs from 120 to 180.
RECT CQZ_ListCtrl::CellRect(int row, int column) const {
    RECT bounds{};
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    for (int k = 0; k < column; ++k) left += GetColumnWidth(k);
    return RECT{left, bounds.top, left + GetColumnWidth(column), bounds.bottom};
}

// Source and target use the same coordinates, so the picture stays in place while the rows scroll
// over it.
void CQZ_ListCtrl::DrawBackgroundPart(HDC dc, const RECT& r) {
    ::BitBlt(dc, r.left, r.top, Width(r), Height(r), backgroundSurface_.GetDC(), r.left, r.top, SRCCOPY);
}

void CQZ_ListCtrl::DrawCellText(HDC dc, int row, int column, const RECT& cell, COLORREF colour) {
    // The font set by SetRowFont comes first, then the window's font, then the stock GUI font.
    HFONT font = font_.m_hObject != nullptr ? static_cast<HFONT>(font_)
                                            : reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The former font is selected back at the end, because SetRowFont may delete font_ later and a
    // font must not be selected in a context when it is deleted.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    const CString text = GetItemText(row, column);
    RECT r{cell.left + textOffset_.x, cell.top + textOffset_.y, cell.right + textOffset_.x, cell.bottom + textOffset_.y};
    ::DrawText(dc, text.GetString(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

// Serves two callers. For a request from the window it starts a redraw of the visible rows; for
// one from DrawRows, marked by drawing_, it draws that row's cells into the layer.
void CQZ_ListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr) return;
    if (!drawing_) {
        // The window asks for rows: the list draws every visible row itself, once per paint.
        if (painting_ && paintRedrawn_) return;
        // During WM_PAINT the first request redraws the page and the following ones return above.
        // Outside a paint the flag stays false, so each request starts a redraw.
        paintRedrawn_ = painting_;
        RedrawVisible();
        return;
    }
    if (!hasBackground_) return;
    const int row = static_cast<int>(item->itemID);
    HDC dc = layer_.GetDC();
    if (item->CtlType == ODT_LISTVIEW && row >= 0 && hasHeader_ && header_.m_hWnd != nullptr && dc != nullptr) {
        const RECT client = ClientOf(m_hWnd);
        const int columns = header_.GetItemCount();
        const bool selected = IsItemSelected(m_hWnd, row);
        const int previous = lastSelected_;
        for (int k = 0; k < columns; ++k) {
            const RECT cell = CellRect(row, k);
            // A row that would be cut by the lower edge is left out entirely.
            if (cell.bottom > client.bottom) continue;
            // Copying the background first removes the text drawn there before, since DrawCellText
            // draws with a transparent background.
            DrawBackgroundPart(dc, cell);
            if (!selected) {
                DrawCellText(dc, row, k, cell, kListCtrlRowTextColor);
            } else {
                FillColour(dc, cell, highlightColor_);
                DrawCellText(dc, row, k, cell, highlightTextColor_);
                if (previous >= 0 && previous != row && previous < GetItemCount()) {
                    const RECT old = CellRect(previous, k);
                    // The earlier row is touched only while it lies wholly between the header and
                    // the lower edge. Above that it would paint over the header's part of the
                    // layer.
                    if (old.bottom <= client.bottom && old.top >= HeaderHeight()) {
                        DrawBackgroundPart(dc, old);
                        DrawCellText(dc, previous, k, old, highlightColor_);
                    }
                }
                if (k == columns - 1) lastSelected_ = row;
            }
        }
    }
    // After a page's worth of drawn rows the listeners are told here, and pageTold_ keeps DrawRows
    // from telling them again at its end.
    if (++drawnRows_ >= GetCountPerPage()) {
        ::InvalidateRect(header_.m_hWnd, nullptr, TRUE);
        TellDrawn();
        drawnRows_ = 0;
        if (drawing_) pageTold_ = true;
    }
}

// A listener may cause a redraw that leads back here; notifying_ ends that nested call. told_
// counts only the notices that are passed on, which lets OnHScroll see whether its redraw produced
// one. The sender is a local object, so listeners can use its address only during the call.
void CQZ_ListCtrl::TellDrawn() {
    if (notifying_) return;
    ++told_;
    notifying_ = true;
    CQZ_Sender sender = Sender();
    NotifyEach(CQZ_ListCtrlListener::kDrawn, [&](CQZ_ListCtrlListener& l) { l.OnListCtrlDrawn(&sender, &layer_); });
    notifying_ = false;
}

void CQZ_ListCtrl::SetItemSelected(HWND list, int row, bool select) {
    LVITEM item{};
    item.state = select ? 0xFF : 0;
    // The mask limits the change to the selection bit. The other bits in state have no effect, so
    // the focus stays as it was.
    item.stateMask = LVIS_SELECTED;
    ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool CQZ_ListCtrl::IsItemSelected(HWND list, int row) {
    return ::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
}

void CQZ_ListCtrl::SetTextOffset(const POINT* offset) {
    if (offset != nullptr) textOffset_ = *offset;
}

void CQZ_ListCtrl::SetHeaderTextOffset(const POINT* offset) {
    if (hasHeader_) header_.SetTextOffset(offset);
}

void CQZ_ListCtrl::SetHeaderTextColor(COLORREF colour) {
    if (hasHeader_) header_.SetColor(colour);
}

bool CQZ_ListCtrl::SetRowFont(const LOGFONT& font) {
    // The old font goes before the new one is made. If that fails font_ is empty and DrawCellText
    // falls back to the window's font.
    font_.DeleteObject();
    return font_.CreateFontIndirect(&font);
}

// Runs after the base class has handled the key, so it sees the new position and focus. If neither
// differs from the remembered values there is nothing to redraw.
void CQZ_ListCtrl::OnKeyDown() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    if (info.nPos == lastVertical_ && focused == focusedRow_) return;
    // The bar's echo of this step, if it sends one while it is updated, is swallowed.
    keyScroll_ = true;
    RedrawVisible();
    UpdateScrollBars(false);
    keyScroll_ = false;
    focusedRow_ = focused;
    lastVertical_ = info.nPos;
}

// Takes a thumb position from the skinned bar and scrolls the list to it. Dragging can repeat a
// position, and a repeated one is ignored.
void CQZ_ListCtrl::OnVScroll(int position) {
    if (position == lastVertical_) return;
    // Scroll expects pixels. Outside the icon views a position is a row index and is multiplied by
    // the row height: from row 3 to row 7 with rows of 18 pixels makes 72. In the icon views it is
    // taken as pixels already.
    const int step = IconView() ? 1 : [&] {
        RECT row{};
        GetItemRect(0, &row, LVIR_BOUNDS);
        return Height(row);
    }();
    // From where the list stands: the window's own scrolling may have moved it already.
    const int from = IconView() ? lastVertical_ : GetTopIndex();
    Scroll(CSize(0, (position - from) * step));
    RedrawVisible();
    lastVertical_ = position;
}

// One horizontal position stands for 10 pixels. List and header are moved separately, as the
// header draws its titles with an offset of its own.
void CQZ_ListCtrl::OnHScroll(int position) {
    if (position == lastHorizontal_ || !hasHeader_ || header_.m_hWnd == nullptr) return;
    if (position > lastHorizontal_) {
        // With a client width of 200, position 15 and columns of 340 in all, 200 + 150 reaches
        // past 340, so a step further right is refused. Steps to the left are not checked here.
        int total = 0;
        for (int k = 0; k < header_.GetItemCount(); ++k) total += GetColumnWidth(k);
        // Right only while columns are hidden past the right edge.
        if (Width(ClientOf(m_hWnd)) + 10 * lastHorizontal_ >= total) return;
    }
    Scroll(CSize(10 * (position - lastHorizontal_), 0));
    lastHorizontal_ = position;
    header_.SetScrollOffset(-10 * position);
    // The redraw tells the listeners of the page it draws; otherwise they hear it here.
    const int before = told_;
    Redraw(m_hWnd);
    if (told_ == before) TellDrawn();
}

// Erases into the layer instead of the given context. When the list is not skinned or has no
// picture, handled stays false and the base class erases the window.
LRESULT CQZ_ListCtrl::OnEraseBackground(HDC dc, bool* handled) {
    *handled = false;
    if ((options_ & QZLC_OPT_SKINNED) == 0 || !hasBackground_) return 0;
    *handled = true;
    (void)dc;
    const RECT client = ClientOf(m_hWnd);
    const int top = HeaderHeight();
    // Only the part below the header is restored; the header puts back its own strip when it is
    // redrawn next.
    if (layer_.IsValid())
        DrawBackgroundPart(layer_.GetDC(), RECT{0, top, client.right, client.bottom});
    Redraw(header_.m_hWnd);
    // With rows present the notice comes from drawing them. An empty list draws none, so its
    // listeners are told here.
    if (GetItemCount() == 0) TellDrawn();
    return 1;
}

LRESULT CQZ_ListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    if (draw == nullptr) return 0;
    // Kept in a member because the stages before and after an item's painting arrive as separate
    // messages.
    bool& selected = customDrawSelected_;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the control would send no stages for the single items.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        selected = IsItemSelected(m_hWnd, static_cast<int>(draw->nmcd.dwItemSpec));
        if (selected) {
            draw->clrText = selectedTextColor_;
            draw->clrTextBk = selectedBackgroundColor_;
        }
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT:
        if (selected) SetItemSelected(m_hWnd, static_cast<int>(draw->nmcd.dwItemSpec), true);
        return 0;
    default:
        return 0;
    }
}

// The bars come first, because their update can change the window's width, and the rows are then
// drawn for the new layout.
void CQZ_ListCtrl::AfterItemsChanged() {
    UpdateScrollBars(false);
    RedrawVisible();
}

// Handles the list's own notifications when the parent reflects them. TRUE with the answer in
// result ends the handling here; other codes go to the base class.
BOOL CQZ_ListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && lParam != 0) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT answer = 0;
        bool handled = true;
        switch (header->code) {
        case NM_CUSTOMDRAW:
            if ((options_ & QZLC_OPT_SKINNED) == 0) return CListCtrl::OnChildNotify(message, wParam, lParam, result);
            answer = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            break;
        case LVN_INSERTITEM:
            // This notice comes after the row has been inserted, so the count is already right and
            // nothing has to be posted.
            AfterItemsChanged();
            break;
        case LVN_DELETEITEM:
        case LVN_DELETEALLITEMS:
            // Told before the rows go: the list is updated once they are gone.
            ::PostMessage(m_hWnd, kItemsChangedMessage, 0, 0);
            break;
        case NM_CLICK: {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            // A click beside the rows carries the index -1 and leaves the focus where it was.
            if (click->iItem >= 0) SetItemState(click->iItem, LVIS_FOCUSED, LVIS_FOCUSED);
            UpdateScrollBars(false);
            RedrawVisible();
            break;
        }
        default:
            handled = false;
            break;
        }
        if (handled) {
            if (result != nullptr) *result = answer;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CQZ_ListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCALCSIZE:
        return 0;  // no border and no bars of its own: the window is all client
    case WM_MOUSEWHEEL: {
        // The base class scrolls first. Bars and layer are then brought in line with where the
        // list has arrived.
        const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        UpdateScrollBars(false);
        RedrawVisible();
        return r;
    }
    case WM_KEYDOWN: {
        const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        OnKeyDown();
        return r;
    }
    case WM_ERASEBKGND: {
        bool handled = false;
        const LRESULT r = OnEraseBackground(reinterpret_cast<HDC>(wParam), &handled);
        if (handled) return r;
        break;
    }
    case WM_VSCROLL: {
        const UINT code = LOWORD(static_cast<DWORD>(wParam));
        const bool thumb = code == SB_THUMBPOSITION || code == SB_THUMBTRACK;
        // The skinned bar's thumb position is its own: the window's bar knows nothing of it.
        const LRESULT r = thumb ? 0 : CListCtrl::WindowProc(message, wParam, lParam);
        if (keyScroll_ || updating_) {
            // The flag covers a single message: the first echo clears it, and the next scroll
            // message is handled as usual.
            keyScroll_ = false;
            return r;
        }
        if (thumb) {
            OnVScroll(static_cast<int>(HIWORD(static_cast<DWORD>(wParam))));
        } else {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_POS;
            ::GetScrollInfo(m_hWnd, SB_VERT, &info);
            // For line and page steps the base class has already moved the list, so only the bars
            // and the layer have to follow, and only if the position really changed.
            if (info.nPos != lastVertical_) {
                lastVertical_ = info.nPos;
                RedrawVisible();
                UpdateScrollBars(false);
            }
        }
        return r;
    }
    case WM_HSCROLL: {
        const UINT code = LOWORD(static_cast<DWORD>(wParam));
        // Horizontal messages do not reach the base class; the new position is worked out here.
        // Codes not listed keep the present position, and OnHScroll then returns without doing
        // anything.
        int position = lastHorizontal_;
        // Line steps change the position by one, page steps by a tenth of the client width and at
        // least by one: a width of 200 gives 20 positions, which are 200 pixels. Steps to the left
        // stop at 0.
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) position = HIWORD(static_cast<DWORD>(wParam));
        else if (code == SB_LINERIGHT) position = lastHorizontal_ + 1;
        else if (code == SB_LINELEFT) position = std::max(0, lastHorizontal_ - 1);
        else if (code == SB_PAGERIGHT) position = lastHorizontal_ + std::max(1, Width(ClientOf(m_hWnd)) / 10);
        else if (code == SB_PAGELEFT) position = std::max(0, lastHorizontal_ - std::max(1, Width(ClientOf(m_hWnd)) / 10));
        OnHScroll(position);
        return 0;
    }
    case WM_PAINT: {
        // The base class asks DrawItem for the rows one at a time during this call. The two flags
        // let the first request draw the page and the others pass.
        painting_ = true;
        paintRedrawn_ = false;
        const LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
        painting_ = false;
        return r;
    }
    case kItemsChangedMessage:
        // Arrives from the queue after a deletion has finished, so the count and the rows read
        // here are the remaining ones.
        AfterItemsChanged();
        return 0;
    default:
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}
