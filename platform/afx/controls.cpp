#include "platform/afx/controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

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
