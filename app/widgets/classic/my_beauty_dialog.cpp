#include "app/widgets/classic/my_beauty_dialog.h"

#include "model/views/program_dialog_colors.h"

BEGIN_MESSAGE_MAP(CMyBeautyDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMyBeautyDialog::CMyBeautyDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent),
      savedDialogColor_(GetProgramDialogColor()),
      savedFieldColor_(GetProgramFieldColor()) {
    SetProgramDialogColor(kDialogColor);
    SetProgramFieldColor(kFieldColor);
    dialogBrush_.CreateSolidBrush(kDialogColor);
    fieldBrush_.CreateSolidBrush(kFieldColor);
}

CMyBeautyDialog::~CMyBeautyDialog() {
    SetProgramDialogColor(savedDialogColor_);
    SetProgramFieldColor(savedFieldColor_);
}

BOOL CMyBeautyDialog::OnEraseBkgnd(CDC* dc) {
    RECT client{};
    GetClientRect(&client);
    CBrush brush;
    brush.CreateSolidBrush(GetProgramDialogColor());
    dc->FillRect(&client, &brush);
    return TRUE;
}

HBRUSH CMyBeautyDialog::OnCtlColor(CDC* dc, CWnd* /*control*/, UINT kind) {
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(GetProgramFieldColor());
        return static_cast<HBRUSH>(fieldBrush_.GetSafeHandle());
    }
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkColor(GetProgramDialogColor());
    return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
}
