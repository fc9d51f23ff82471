#include "gui/treelist/treelist_header.h"

#include <algorithm>
#include <cstring>

#include "gui/treelist/treelist_layout.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

std::unique_ptr<CFont> MakeTreeListHeaderFont() {
    LOGFONT lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&lf)) return nullptr;
    return font;
}

CHeadCtrlEx::CHeadCtrlEx() : font_(MakeTreeListHeaderFont()) {}

CHeadCtrlEx::~CHeadCtrlEx() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CHeadCtrlEx::SetFont(CFont* font) {
    if (font == nullptr) return FALSE;
    font_.reset(font);
    return TRUE;
}

int CHeadCtrlEx::GetTotalWidth() const {
    if (m_hWnd == nullptr) return 0;
    const int count = GetItemCount();
    int width = 0;
    for (int i = 0; i < count; ++i) {
        HDITEM column{};
        column.mask = HDI_WIDTH;
        if (GetItem(i, &column)) width += column.cxy;
    }
    return width;
}

BOOL CHeadCtrlEx::SetSkinBitmapResource(UINT resource, int leftMargin, int rightMargin, int frames) {
    CQZ_DIB image;
    if (image.LoadFromResource(resource) == 0 || image.ConvertBitCount(24) == 0) return FALSE;
    return SetSkinBitmap(image.GetHeader(), image.GetBits(), leftMargin, rightMargin, frames);
}

BOOL CHeadCtrlEx::SetSkinBitmap(const BITMAPINFO* header, const void* bits, int leftMargin, int rightMargin,
                                int frames) {
    if (frames <= 0) return FALSE;
    if (header == nullptr || bits == nullptr) {
        flat_ = true;
        leftMargin_ = rightMargin_ = 2;
        frames_ = 3;
        return TRUE;
    }
    // Margins that leave nothing of the bitmap between them are ignored.
    if (leftMargin < 0 || rightMargin < 0 || leftMargin + rightMargin >= header->bmiHeader.biWidth) return FALSE;
    auto skin = std::make_unique<CQZ_DIB>();
    if (skin->CopyFromBitmapInfo(header, static_cast<const uint8_t*>(bits)) == 0) return FALSE;
    skin_ = std::move(skin);
    leftMargin_ = leftMargin;
    rightMargin_ = rightMargin;
    frames_ = frames;
    flat_ = false;
    return TRUE;
}

void CHeadCtrlEx::SetColumnState(int column, UINT state, int stateForAll) {
    const int count = m_hWnd != nullptr ? GetItemCount() : 0;
    if (column < 0 || column >= count) return;
    if (states_.size() < static_cast<size_t>(count)) states_.resize(static_cast<size_t>(count), 0);
    if (stateForAll >= 0) {
        std::fill(states_.begin(), states_.end(), static_cast<UINT>(stateForAll));
        InvalidateInParent();
    }
    if (states_[static_cast<size_t>(column)] != state) {
        states_[static_cast<size_t>(column)] = state;
        InvalidateInParent();
    }
}

int CHeadCtrlEx::FrameOf(int column) const {
    int frame = 0;
    if (column >= 0 && static_cast<size_t>(column) < states_.size()) {
        frame = static_cast<int>(std::min<UINT>(states_[static_cast<size_t>(column)],
                                                static_cast<UINT>(std::max(frames_ - 1, 0))));
    }
    if (pressedColumn_ < 0 && column == hotColumn_ && hoverState_ != -1) frame = hoverState_;
    if (pressedColumn_ >= 0 && column == pressedColumn_) frame = pressedState_;
    return frame;
}

void CHeadCtrlEx::InvalidateInParent() {
    if (m_hWnd == nullptr) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    RECT r;
    GetWindowRect(&r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(parent, &tl);
    ::ScreenToClient(parent, &br);
    const RECT inParent{tl.x, tl.y, br.x, br.y};
    ::InvalidateRect(parent, &inParent, TRUE);
}

void CHeadCtrlEx::DrawItemBackground(CDC* dc, const RECT& rect, int frame) {
    if (dc == nullptr) return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (skin_ != nullptr) {
        const int bitmapHeight = std::abs(skin_->GetHeight());
        const int band = bitmapHeight / std::max(frames_, 1);
        if (band <= 0) return;
        // Frame f is the band f from the top (the bottom-up rows from height -
        // band x (f + 1)); StretchDIBits counts source rows from the top.
        const int sourceY = band * frame;
        const int skinWidth = skin_->GetWidth();
        const int oldMode = ::SetStretchBltMode(*dc, COLORONCOLOR);
        auto piece = [&](int x, int w, int sourceX, int sourceW) {
            if (w <= 0 || sourceW <= 0) return;
            ::StretchDIBits(*dc, x, rect.top, w, height, sourceX, sourceY, sourceW, band, skin_->GetBits(),
                            skin_->GetHeader(), DIB_RGB_COLORS, SRCCOPY);
        };
        if (width > leftMargin_ + rightMargin_) {
            piece(rect.left, leftMargin_, 0, leftMargin_);
            piece(rect.right - rightMargin_, rightMargin_, skinWidth - rightMargin_, rightMargin_);
            piece(rect.left + leftMargin_, width - leftMargin_ - rightMargin_, leftMargin_,
                  skinWidth - leftMargin_ - rightMargin_);
        } else if (leftMargin_ + rightMargin_ > 0) {
            // Too narrow for the middle: each cap takes its share of the width.
            const int left = width * leftMargin_ / (leftMargin_ + rightMargin_);
            piece(rect.left, left, 0, leftMargin_);
            piece(rect.left + left, width - left, skinWidth - rightMargin_, rightMargin_);
        }
        ::SetStretchBltMode(*dc, oldMode);
        return;
    }
    if (flat_) {
        RECT r = rect;
        ::FillRect(*dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DrawEdge(*dc, &r, EDGE_RAISED, BF_RECT);
        return;
    }
    dc->FillSolidRect(rect.right - 1, rect.top, 1, height, lineColors_[0]);
    dc->FillSolidRect(rect.left, rect.bottom - 1, width, 1, lineColors_[1]);
}

void CHeadCtrlEx::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || m_hWnd == nullptr) return;
    const int column = static_cast<int>(item->itemID);
    if (column < 0 || column >= GetItemCount()) return;
    char text[257] = {};
    HDITEM info{};
    info.mask = HDI_TEXT;
    info.pszText = text;
    info.cchTextMax = 256;
    GetItem(column, &info);
    CDC* dc = CDC::FromHandle(item->hDC);
    const int frame = FrameOf(column);
    DrawItemBackground(dc, item->rcItem, frame);
    const RECT& r = item->rcItem;
    if (r.right - r.left <= 10) return;
    RECT textRect{r.left + leftMargin_, r.top, r.right - rightMargin_, r.bottom};
    const bool arrow = flat_ && (frame == 1 || frame == 2);
    if (arrow) textRect.right -= 10;
    HGDIOBJ oldFont = font_ != nullptr ? ::SelectObject(item->hDC, font_->m_hObject) : nullptr;
    const int oldMode = ::SetBkMode(item->hDC, TRANSPARENT);
    if (shadow_) {
        RECT shadowRect = textRect;
        shadowRect = TLOffsetRect(shadowRect, 1, 1);
        ::SetTextColor(item->hDC, shadowColor_);
        ::DrawText(item->hDC, text, -1, &shadowRect, textFormat_);
    }
    ::SetTextColor(item->hDC, textColor_);
    ::DrawText(item->hDC, text, -1, &textRect, textFormat_);
    if (arrow) {
        RECT measured = textRect;
        ::DrawText(item->hDC, text, -1, &measured, textFormat_ | DT_CALCRECT);
        const int x = std::min(measured.right, textRect.right) + 2;
        const int y = (measured.top + measured.bottom) / 2;
        POINT points[3];
        if (frame == 1) points[0] = {x, y}, points[1] = {x + 8, y}, points[2] = {x + 4, y + 4};
        else points[0] = {x + 4, y}, points[1] = {x + 8, y + 4}, points[2] = {x, y + 4};
        const COLORREF shade = ::GetSysColor(COLOR_BTNSHADOW);
        HPEN pen = ::CreatePen(PS_SOLID, 1, shade);
        HBRUSH brush = ::CreateSolidBrush(shade);
        HGDIOBJ oldPen = ::SelectObject(item->hDC, pen);
        HGDIOBJ oldBrush = ::SelectObject(item->hDC, brush);
        ::Polygon(item->hDC, points, 3);
        ::SelectObject(item->hDC, oldPen);
        ::SelectObject(item->hDC, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    }
    ::SetBkMode(item->hDC, oldMode);
    if (oldFont != nullptr) ::SelectObject(item->hDC, oldFont);
}

void CHeadCtrlEx::PaintItems(CDC* dc, int dx, int dy) {
    if (dc == nullptr || m_hWnd == nullptr) return;
    POINT cursor;
    RECT window;
    GetWindowRect(&window);
    if (!::GetCursorPos(&cursor) || !TLPtInRect(window, cursor)) hotColumn_ = -1;
    const int count = GetItemCount();
    int right = dx;
    for (int order = 0; order < count; ++order) {
        const int column = OrderToIndex(order);
        RECT r;
        if (!GetItemRect(column, &r)) continue;
        r = TLOffsetRect(r, dx, dy);
        right = std::max<int>(right, r.right);
        DRAWITEMSTRUCT record{};
        record.CtlType = ODT_HEADER;
        record.CtlID = static_cast<UINT>(GetDlgCtrlID());
        record.itemID = static_cast<UINT>(column);
        record.itemAction = ODA_DRAWENTIRE;
        record.hwndItem = m_hWnd;
        record.hDC = *dc;
        record.rcItem = r;
        DrawItem(&record);
    }
    RECT client;
    GetClientRect(&client);
    if (fillRest_ && right < client.right + dx) {
        DrawItemBackground(dc, RECT{right, dy, client.right + dx, client.bottom + dy}, 0);
    }
}

LRESULT CHeadCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
            InvalidateInParent();
            return 0;
        }
        case WM_PRINTCLIENT: {
            // The control's paint pass asks for the header's picture.
            CDC dc;
            dc.AttachTemporary(reinterpret_cast<HDC>(wParam));
            PaintItems(&dc, 0, 0);
            dc.AttachTemporary(nullptr);
            return 0;
        }
        case WM_MOUSEMOVE: {
            HDHITTESTINFO hit{};
            hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int column = HitTest(&hit);
            hotColumn_ = (column < 0 || (hit.flags & (HHT_ONDIVOPENED | HHT_NOWHERE)) != 0) ? -1 : column;
            break;
        }
        case WM_LBUTTONDOWN: pressedColumn_ = hotColumn_; break;
        case WM_LBUTTONUP: {
            const LRESULT result = CHeadCtrlBase::WindowProc(message, wParam, lParam);
            pressedColumn_ = -1;
            return result;
        }
        case WM_KEYDOWN:
            if (HWND parent = ::GetParent(m_hWnd)) {
                ::SendMessage(parent, WM_KEYDOWN, wParam, static_cast<LPARAM>((lParam & 0xFFFF) | ((lParam >> 16) << 16)));
            }
            break;
        case WM_RBUTTONUP: {
            HWND parent = ::GetParent(m_hWnd);
            if (parent == nullptr) return 0;
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ClientToScreen(m_hWnd, &p);
            ::ScreenToClient(parent, &p);
            return ::SendMessage(parent, WM_RBUTTONUP, wParam, MAKELPARAM(p.x, p.y));
        }
        default: break;
    }
    return CHeadCtrlBase::WindowProc(message, wParam, lParam);
}
