#include "gui/controls/listbox/list_box.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "gui/controls/base/gui_utils.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/controls.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CQZ_ListBox, CListBox)

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    if (HWND parent = ::GetParent(window)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

CQZ_ListBox::CQZ_ListBox()
    : selectedTextColor_(::GetSysColor(COLOR_HIGHLIGHTTEXT)), selectedBackgroundColor_(::GetSysColor(COLOR_HIGHLIGHT)) {}

CQZ_ListBox::~CQZ_ListBox() {
    if (m_hWnd != nullptr) DestroyWindow();
    if (font_ != nullptr) ::DeleteObject(font_);
    if (backgroundBrush_ != nullptr) ::DeleteObject(backgroundBrush_);
    vertical_.reset();
    horizontal_.reset();
}

void CQZ_ListBox::PreSubclassWindow() {
    // The rows are drawn here, so they must be owner-drawn and keep their texts.
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE,
                       static_cast<intptr_t>(GetStyle() | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS));
}

int CQZ_ListBox::ApplyListBoxTemplate(CWnd* dialog, UINT id, const QZListBoxDesign* record) {
    // Nothing to apply is no failure (the callers' long-standing answer).
    if (dialog == nullptr || dialog->m_hWnd == nullptr || record == nullptr) return 1;
    const QZListBoxDesign& d = *record;
    const uint32_t o = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZL_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZL_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr || !CListBox::Create(d.designer[0], rect, dialog, id)) return 0;
    }
    if (m_hWnd == nullptr) return 0;
    if ((o & QZL_OPT_INIT) != 0) SetListFlags(d.flags);
    if ((o & QZL_OPT_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOACTIVATE | SWP_NOZORDER);
    if ((o & QZL_OPT_SETCOLOR) != 0)
        SetListColors(d.textColor, d.backgroundColor, d.selectedTextColor, d.backgroundSelectedColor);
    if ((o & QZL_OPT_SETFONT) != 0) SetListFont(d.font);
    if ((o & QZL_OPT_SETITEMHEIGHT) != 0)
        SendMessage(LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(static_cast<uint32_t>(d.itemHeight) & 0xFFFF));
    if ((o & QZL_OPT_HIDE_SCROLLBARS) != 0) {
        ::InitializeFlatSB(m_hWnd);
        if ((flags_ & QZL_FLG_QZ_VSCROLLBAR) != 0) ::FlatSB_EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
        if ((flags_ & QZL_FLG_QZ_HSCROLLBAR) != 0) ::FlatSB_EnableScrollBar(m_hWnd, SB_HORZ, ESB_DISABLE_BOTH);
    }
    if ((o & QZL_OPT_QZSCROLLBARS) != 0) {
        if ((flags_ & QZL_FLG_QZ_VSCROLLBAR) != 0 && !CreateSkinnedBar(dialog, true, d.vScrollBar)) return 0;
        if ((flags_ & QZL_FLG_QZ_HSCROLLBAR) != 0 && !CreateSkinnedBar(dialog, false, d.hScrollBar)) return 0;
        // SBS_TOPALIGN made the horizontal bar as high as the system's bars: both go to their strips.
        PlaceBars();
        // The list's frame is taken again, now without a non-client area.
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        UpdateListScrollBars();
    }
    return 1;
}

RECT CQZ_ListBox::BarRect(bool vertical) const {
    const RECT w = RectInParent(m_hWnd);
    // A list at the very end of the coordinate range gets a bar that ends there too.
    const auto beyond = [](LONG edge) {
        return static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(edge) + kListBoxBarThickness, INT32_MAX));
    };
    if (vertical) return RECT{w.right, w.top, beyond(w.right), w.bottom};
    return RECT{w.left, w.bottom, w.right, beyond(w.bottom)};
}

bool CQZ_ListBox::CreateSkinnedBar(CWnd* dialog, bool vertical, const QZScrollBarDesign* design) {
    if (design == nullptr) return false;
    QZScrollBarDesign copy = *design;
    copy.options = (copy.options & ~(QZSB_OPT_SUBCLASS | QZSB_OPT_MOVEWINDOW)) | QZSB_OPT_CREATE;
    const RECT r = BarRect(vertical);
    // A bar of the dialog is its child whatever its template's style says.
    copy.designer[0] = vertical ? (copy.designer[0] | WS_CHILD) : (WS_CHILD | WS_VISIBLE | SBS_TOPALIGN);
    copy.designer[1] = static_cast<uint32_t>(r.left);
    copy.designer[2] = static_cast<uint32_t>(r.top);
    copy.designer[3] = static_cast<uint32_t>(r.right);
    copy.designer[4] = static_cast<uint32_t>(r.bottom);
    std::unique_ptr<CQZ_ScrollBar>& bar = vertical ? vertical_ : horizontal_;
    bar = std::make_unique<CQZ_ScrollBar>();
    if (bar->Create(dialog, FindFreeControlId(dialog->m_hWnd), &copy) != 1) {
        bar.reset();
        return false;
    }
    bar->SetOwnerWindow(m_hWnd);
    return true;
}

void CQZ_ListBox::PlaceBars() {
    for (const bool vertical : {true, false}) {
        CQZ_ScrollBar* bar = GetScrollBar(vertical);
        if (bar == nullptr || bar->m_hWnd == nullptr) continue;
        const RECT r = BarRect(vertical);
        ::SetWindowPos(bar->m_hWnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOACTIVATE | SWP_NOZORDER);
    }
}

void CQZ_ListBox::SetListColors(COLORREF text, COLORREF background, COLORREF selectedText,
                                COLORREF selectedBackground) {
    textColor_ = text;
    backgroundColor_ = background;
    selectedTextColor_ = selectedText;
    selectedBackgroundColor_ = selectedBackground;
    if (backgroundBrush_ != nullptr) ::DeleteObject(backgroundBrush_);
    backgroundBrush_ = nullptr;
}

bool CQZ_ListBox::SetListFont(const LOGFONT& font) {
    HFONT made = ::CreateFontIndirect(&font);
    if (made == nullptr) return false;
    if (font_ != nullptr) ::DeleteObject(font_);
    font_ = made;
    return true;
}

bool CQZ_ListBox::SetListFlags(uint32_t flags) {
    flags_ = flags;
    return true;
}

HBRUSH CQZ_ListBox::BackgroundBrush() {
    if (backgroundBrush_ == nullptr) backgroundBrush_ = ::CreateSolidBrush(backgroundColor_);
    return backgroundBrush_;
}

void CQZ_ListBox::UpdateListScrollBars() {
    if (m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if ((flags_ & QZL_FLG_QZ_VSCROLLBAR) != 0 && vertical_ && vertical_->m_hWnd != nullptr) {
        const int count = GetCount();
        const int top = static_cast<int>(SendMessage(LB_GETTOPINDEX));
        int page = 1;
        if (count > 0) {
            const int itemHeight = static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(top)));
            page = itemHeight > 0 ? Height(client) / itemHeight : 1;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = count - 1;
        info.nPage = static_cast<UINT>(std::max(page, 0));
        info.nPos = top;
        vertical_->SetScrollInfo(&info, TRUE);
    }
    if ((flags_ & QZL_FLG_QZ_HSCROLLBAR) != 0 && horizontal_ && horizontal_->m_hWnd != nullptr) {
        HDC dc = ::GetDC(m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(DEFAULT_GUI_FONT));
        int widest = 0;
        for (int i = 0, n = GetCount(); i < n; ++i) {
            CString text;
            GetText(i, text);
            SIZE size{};
            ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest));
        SCROLLINFO now{};
        now.cbSize = sizeof now;
        now.fMask = SIF_POS;
        horizontal_->GetScrollInfo(&now, SIF_POS);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = widest;
        info.nPage = static_cast<UINT>(std::max(Width(client), 0));
        info.nPos = now.nPos;
        horizontal_->SetScrollInfo(&info, TRUE);
    }
}

void CQZ_ListBox::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || static_cast<int>(item->itemID) < 0 || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    HGDIOBJ oldFont = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
    CString text;
    GetText(static_cast<int>(item->itemID), text);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? selectedBackgroundColor_ : backgroundColor_;
    const COLORREF oldText = ::SetTextColor(dc, selected ? selectedTextColor_ : textColor_);
    const COLORREF oldBack = ::SetBkColor(dc, back);
    HBRUSH fill = ::CreateSolidBrush(back);
    ::FillRect(dc, &item->rcItem, fill);
    ::DeleteObject(fill);
    RECT r = item->rcItem;
    ::DrawText(dc, text, text.GetLength(), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
}

BOOL CQZ_ListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result != nullptr) *result = TRUE;
        return TRUE;
    }
    if (message == WM_CTLCOLORLISTBOX) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, textColor_);
        ::SetBkColor(dc, backgroundColor_);
        if (result != nullptr) *result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == LBN_SELCHANGE) {
        UpdateListScrollBars();
        // True keeps the notification from the parent.
        return (flags_ & QZL_FLG_REFLECT_TO_PARENT) != 0 ? TRUE : FALSE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CQZ_ListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (dc != nullptr) {
                RECT client{};
                ::GetClientRect(m_hWnd, &client);
                HBRUSH fill = ::CreateSolidBrush(backgroundColor_);
                ::FillRect(dc, &client, fill);
                ::DeleteObject(fill);
            }
            UpdateListScrollBars();
            return TRUE;
        }
        case WM_STYLECHANGING:
            // A style set later (a layout's, over a subclassed item) keeps the rows drawn here.
            if (static_cast<int>(wParam) == GWL_STYLE && lParam != 0)
                reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
            break;
        case WM_NCCALCSIZE:
            // The skinned bars stand in for the system ones: no non-client area.
            if (HasBars()) return 0;
            break;
        case WM_SIZE: {
            PlaceBars();
            UpdateListScrollBars();
            break;
        }
        default: break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
