/*
 * Lays a dialog and its single edit over a given rectangle and hands the typed text back through
 * EditTextInPlace when the dialog ends with OK.
 */
#include "app/dialogs/objects/edit_in_place_dialog.h"

#include "app_dialogs_resource_ids.h"

namespace ids = app_dialogs_ids;

CEditDialog::CEditDialog(std::string text, const RECT& rectangle, CFont* font, CWnd* parent)
    : CDialog(kTemplate, parent), text_(std::move(text)), rectangle_(rectangle), font_(font) {}

BOOL CEditDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const int width = rectangle_.right - rectangle_.left;
    const int height = rectangle_.bottom - rectangle_.top;
    ::MoveWindow(m_hWnd, rectangle_.left, rectangle_.top, width, height, FALSE);
    edit_.SubclassDlgItem(ids::IDC_EDIT_IN_PLACE_TEXT, this);
    ::MoveWindow(edit_.m_hWnd, 0, 0, width, height, TRUE);
    edit_.SetWindowText(text_.c_str());
    // Only the pointer to the font is kept, so the caller's font must outlive the dialog.
    if (font_ != nullptr) edit_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_->GetSafeHandle()), TRUE);
    return TRUE;
}

void CEditDialog::OnOK() {
    CString text;
    edit_.GetWindowText(text);
    // The text is copied while the edit window still exists; Text() is read after DoModal, when
    // the window is gone.
    text_ = static_cast<const char*>(text);
    CDialog::OnOK();
}

bool EditTextInPlace(std::string& text, const RECT& rectangle, CFont* font) {
    CEditDialog dialog(text, rectangle, font);
    if (dialog.DoModal() != IDOK) return false;
    text = dialog.Text();
    return true;
}
