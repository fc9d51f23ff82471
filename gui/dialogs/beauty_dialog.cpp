#include "gui/dialogs/beauty_dialog.h"

IMPLEMENT_DYNAMIC(CQZ_BeautyDialog, CDialog)

void CQZ_BeautyDialog::ApplyDesign(const QZDialogDesignRecord& record) {
    design_ = record;
    hasDesign_ = true;
}

LRESULT CQZ_BeautyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) ApplyLayout(LOWORD(lParam), HIWORD(lParam));
    return result;
}

void CQZ_BeautyDialog::PostNcDestroy() {
    Reset();
    CDialog::PostNcDestroy();
}
