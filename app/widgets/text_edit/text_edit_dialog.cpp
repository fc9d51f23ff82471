/*
 * Runs a one-line rename dialog whose template is built in memory. DoModal creates the template,
 * OnInitDialog loads the layout and caption font before copying the stored text, label and title
 * into the controls, and OnOK reads the edit back. text_ is the copy that outlives the window, so
 * SetText works before DoModal and GetText after it.
 */
#include "app/widgets/text_edit/text_edit_dialog.h"

#include "gui/program/dialog_template_writer.h"

std::vector<uint16_t> ZazuEditTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 200, 70, "Rename DVD audio track");
    t.Item(0, 0, 0, 200, 70, kZazuEditFrameId, W::kStatic, "", false);
    t.Item(0, 4, 2, 190, 10, kTitleCaptionId, W::kStatic, "");
    t.Item(SS_CENTER, 8, 16, 184, 10, kZazuEditLabelId, W::kStatic, "New name:");
    t.Item(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 8, 28, 184, 12, kZazuEditTextId, W::kEdit, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 44, 48, 50, 14, IDOK, W::kButton, "OK");
    t.Item(WS_TABSTOP, 104, 48, 50, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CZazuEditDlg::CZazuEditDlg(CWnd* parent) : CQZTuvo_BeautyDialog(kZazuEditTemplate, parent, 0) {}

std::function<void(CZazuEditDlg&)>& CZazuEditDlg::OnShown() {
    // Allocated once and not freed, so the hook stays valid even while other statics are destroyed
    // at exit.
    static std::function<void(CZazuEditDlg&)>* shown = new std::function<void(CZazuEditDlg&)>;
    return *shown;
}

INT_PTR CZazuEditDlg::DoModal() {
    // Kept in a member because InitModalIndirect takes only a pointer to these words, which must
    // last until the base DoModal has created the window.
    template_ = ZazuEditTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

void CZazuEditDlg::SetText(const std::string& text, bool selectAll) {
    text_ = text;
    selectAll_ = selectAll;
    if (m_hWnd != nullptr) SetDlgItemText(kZazuEditTextId, text_.c_str());
}

std::string CZazuEditDlg::GetText() {
    if (m_hWnd != nullptr) {
        if (CWnd* edit = GetDlgItem(kZazuEditTextId)) {
            CString text;
            edit->GetWindowText(text);
            text_ = static_cast<const char*>(text);
        }
    }
    return text_;
}

BOOL CZazuEditDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return FALSE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return FALSE;
    SetDlgItemText(kZazuEditTextId, text_.c_str());
    if (!m_label.empty()) SetDlgItemText(kZazuEditLabelId, m_label.c_str());
    if (!m_title.empty()) SetWindowText(m_title.c_str());
    BOOL defaultFocus = TRUE;
    if (selectAll_) {
        if (CWnd* edit = GetDlgItem(kZazuEditTextId)) {
            edit->SetFocus();
            edit->SendMessage(EM_SETSEL, 0, -1);
            edit->SendMessage(EM_SCROLLCARET);
            // FALSE tells the dialog manager that the focus was set here; TRUE would let it set
            // its own default.
            defaultFocus = FALSE;
        }
    }
    if (OnShown()) OnShown()(*this);
    return defaultFocus;
}

void CZazuEditDlg::OnOK() {
    // Called for its side effect: text_ must be refreshed while the edit still exists.
    GetText();
    CQZTuvo_BeautyDialog::OnOK();
}
