#include "gui/program/number_dialog_window.h"

#include <string>

namespace {

constexpr uint16_t kCaptionControlId = 7900;  // IDC_TITLE_CAPTION

void Dword(std::vector<uint16_t>& words, uint32_t v) {
    words.push_back(static_cast<uint16_t>(v));
    words.push_back(static_cast<uint16_t>(v >> 16));
}

void Text(std::vector<uint16_t>& words, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) words.push_back(static_cast<uint8_t>(*p));
    words.push_back(0);
}

// One item: style, box in dialog units, id, a predefined class and a title.
void Item(std::vector<uint16_t>& words, uint32_t style, short x, short y, short cx, short cy, uint16_t id,
          uint16_t classAtom, const char* title) {
    if (words.size() % 2 != 0) words.push_back(0);  // items start on a 32-bit boundary
    Dword(words, WS_CHILD | WS_VISIBLE | style);
    Dword(words, 0);
    for (short v : {x, y, cx, cy}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(id);
    words.push_back(0xFFFF);
    words.push_back(classAtom);
    Text(words, title);
    words.push_back(0);  // no creation data
}

}  // namespace

// Template 280: the caption control, the two texts, the edit and the buttons.
std::vector<uint16_t> NumberDialogTemplate() {
    constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
    std::vector<uint16_t> words;
    Dword(words, WS_POPUP | WS_VISIBLE);
    Dword(words, 0);
    words.push_back(6);
    for (short v : {short(0), short(0), short(160), short(80)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    Text(words, "Numbers");
    Item(words, 0, 4, 2, 150, 10, kCaptionControlId, kStatic, "");
    Item(words, 0, 8, 16, 140, 10, kNumberTextId, kStatic, "");
    Item(words, WS_TABSTOP | WS_BORDER, 8, 28, 80, 12, kNumberEditId, kEdit, "");
    Item(words, 0, 8, 42, 140, 10, kNumberText2Id, kStatic, "");
    Item(words, WS_TABSTOP | BS_DEFPUSHBUTTON, 30, 60, 50, 14, IDOK, kButton, "OK");
    Item(words, WS_TABSTOP, 90, 60, 50, 14, IDCANCEL, kButton, "Cancel");
    return words;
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

int ProgramSmallDialogsUi::RunNumberDialog(CNumber& dialog) {
    CNumberDialogWindow window(dialog);
    window.onShown = onNumberShown;
    return static_cast<int>(window.DoModal());
}
