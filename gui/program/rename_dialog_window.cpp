/*
 * Builds the rename dialog's template in memory, opens it modally and carries the name between the
 * edit and the logic object. DoModal makes the template, OnInitDialog fills the controls, and OnOK
 * hands the text back.
 */
#include "gui/program/rename_dialog_window.h"

#include <string>

#include "gui/program/dialog_template_writer.h"

std::vector<uint16_t> RenameDialogTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 180, 64, "Rename");
    t.Item(0, 0, 0, 180, 64, kRenameBackgroundId, W::kStatic, "", false);
    t.Item(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 20, 164, 12, kRenameEditId, W::kEdit, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 42, 50, 14, IDOK, W::kButton, "OK");
    t.Item(WS_TABSTOP, 100, 42, 50, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CRenameDialogWindow::CRenameDialogWindow(CRenameDlg& logic, CWnd* parent)
    : CQZTuvo_BeautyDialog(kRenameTemplate, parent, 0), logic_(logic) {}

INT_PTR CRenameDialogWindow::DoModal() {
    // Kept in a member because InitModalIndirect is given only a pointer: the words must still
    // exist when the base DoModal creates the window from them.
    template_ = RenameDialogTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CRenameDialogWindow::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(CRenameDlg::kLayoutFile, true)) return TRUE;  // the dialog is ending
    const std::string caption = logic_.CaptionText();
    if (!caption.empty()) SetWindowText(caption.c_str());
    SetDlgItemText(kRenameEditId, logic_.m_name.c_str());
    if (CWnd* edit = GetDlgItem(kRenameEditId)) edit->SetFocus();
    if (onShown) onShown(*this);
    return FALSE;  // the focus is in the edit
}

void CRenameDialogWindow::OnOK() {
    CString text;
    if (CWnd* edit = GetDlgItem(kRenameEditId)) edit->GetWindowText(text);
    // The logic gets the text before the base OnOK ends the dialog; if there is no edit, it gets
    // an empty string.
    logic_.OnOK(static_cast<const char*>(text));
    CQZTuvo_BeautyDialog::OnOK();
}
