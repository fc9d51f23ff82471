#include "gui/program/number_dialog_window.h"

#include <string>

#include "gui/program/dialog_template_writer.h"

// Template 280: the caption control, the two texts, the edit and the buttons.
std::vector<uint16_t> NumberDialogTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 160, 80, "Numbers");
    t.Item(0, 4, 2, 150, 10, kTitleCaptionId, W::kStatic, "");
    t.Item(0, 8, 16, 140, 10, kNumberTextId, W::kStatic, "");
    t.Item(WS_TABSTOP | WS_BORDER, 8, 28, 80, 12, kNumberEditId, W::kEdit, "");
    t.Item(0, 8, 42, 140, 10, kNumberText2Id, W::kStatic, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 30, 60, 50, 14, IDOK, W::kButton, "OK");
    t.Item(WS_TABSTOP, 90, 60, 50, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CNumberDialogWindow::CNumberDialogWindow(CNumber& logic, CWnd* parent)
    : CQZTuvo_BeautyDialog(kNumberTemplate, parent, 0), logic_(logic) {}

INT_PTR CNumberDialogWindow::DoModal() {
    template_ = NumberDialogTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CNumberDialogWindow::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!logic_.m_caption.empty()) SetWindowText(logic_.m_caption.c_str());
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    SetDlgItemText(kNumberTextId, logic_.m_text.c_str());
    SetDlgItemText(kNumberText2Id, logic_.m_text2.c_str());
    SetDlgItemText(kNumberEditId, logic_.ValueText().c_str());
    if (onShown) onShown(*this);
    return TRUE;
}

void CNumberDialogWindow::OnOK() {
    CString text;
    if (CWnd* edit = GetDlgItem(kNumberEditId)) edit->GetWindowText(text);
    if (!logic_.TakeValueText(static_cast<const char*>(text))) return;  // not a number: stays open
    CQZTuvo_BeautyDialog::OnOK();
}
