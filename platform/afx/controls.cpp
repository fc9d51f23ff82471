#include "platform/afx/controls.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// An item's text by its length and text messages (LB_ or CB_).
void ItemText(const CWnd& list, UINT lengthMessage, UINT textMessage, int index, CString& text) {
    const LRESULT n = list.SendMessage(lengthMessage, static_cast<WPARAM>(index));
    if (n < 0) {
        text.Empty();
        return;
    }
    char* p = text.GetBuffer(static_cast<int>(n) + 1);
    const LRESULT got = list.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(p));
    text.ReleaseBuffer(got < 0 ? 0 : static_cast<int>(got));
}

}  // namespace

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CListBox::GetText(int index, CString& text) const { ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index, text); }

void CComboBox::GetLBText(int index, CString& text) const {
    ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, text);
}

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled) {
    CBitmap* const targets[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
    const UINT ids[] = {normal, selected, focus, disabled};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        targets[i]->DeleteObject();
        if (ids[i] && !targets[i]->LoadBitmap(ids[i])) ok = false;
    }
    return ok && m_bitmap.GetSafeHandle() ? TRUE : FALSE;
}

void CBitmapButton::SizeToContent() {
    BITMAP info{};
    if (!m_hWnd || !m_bitmap.GetSafeHandle() || !::GetObject(m_bitmap, sizeof info, &info)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item) return;
    CBitmap* shown = &m_bitmap;
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle()) shown = &m_bitmapSel;
    else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle()) shown = &m_bitmapFocus;
    else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle()) shown = &m_bitmapDisabled;
    if (!shown->GetSafeHandle()) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return;
    CBitmap* old = memory.SelectObject(shown);
    const RECT& r = item->rcItem;
    dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    if (old) memory.SelectObject(old);
}

BOOL CScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
    if (!info || !m_hWnd) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
    if (!info) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CScrollBar::GetScrollLimit() const {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info)) return 0;
    return info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
}
