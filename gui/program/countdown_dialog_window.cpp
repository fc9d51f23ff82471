#include "gui/program/countdown_dialog_window.h"

#include <string>

#include "gui/program/dialog_template_writer.h"

std::vector<uint16_t> CountDownDialogTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 170, 70, "Countdown timer");
    t.Item(0, 4, 2, 160, 10, kTitleCaptionId, W::kStatic, "");
    t.Item(0, 8, 18, 154, 10, kCountDownTextId, W::kStatic, "PC is shutting down.");
    t.Item(0, 8, 32, 154, 10, kCountDownRemainingId, W::kStatic, "");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 50, 50, 14, IDCANCEL, W::kButton, "Cancel");
    return t.Words();
}

CCountDownDialogWindow::CCountDownDialogWindow(CCountDownTimerDlg& logic, CWnd* parent)
    : CQZTuvo_BeautyDialog(kCountDownTemplate, parent, 0), logic_(logic), window_(*this) {}

INT_PTR CCountDownDialogWindow::DoModal() {
    template_ = CountDownDialogTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CCountDownDialogWindow::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // Without its layout or caption font the countdown never starts.
    logic_.OnInitDialog(window_);
    if (onShown) onShown(*this);
    return TRUE;
}

void CCountDownDialogWindow::OnOK() {}

void CCountDownDialogWindow::OnCancel() { logic_.OnCancel(window_); }

LRESULT CCountDownDialogWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && logic_.OnTimer(window_, static_cast<uintptr_t>(wParam))) {
        if (onTick) onTick(*this);
        return 0;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}

bool CCountDownDialogWindow::Window::LoadDialogLayout(const char* file, int option) {
    return owner_.CQZTuvo_BeautyDialog::LoadDialogLayout(file, option != 0);
}

bool CCountDownDialogWindow::Window::LoadCaptionFont(const char* font, const char* control, int option1,
                                                     int option2) {
    return owner_.LoadCaptionBitmapFont(control, font, option1 != 0, option2 != 0);
}

void CCountDownDialogWindow::Window::SetItemText(int id, const std::string& text) {
    owner_.SetDlgItemText(id, text.c_str());
}

bool CCountDownDialogWindow::Window::StartTimer(uintptr_t id, UINT periodMs) {
    return owner_.m_hWnd != nullptr && ::SetTimer(owner_.m_hWnd, id, periodMs, nullptr) != 0;
}

void CCountDownDialogWindow::Window::EndDialog(int result) {
    if (owner_.m_hWnd != nullptr) ::KillTimer(owner_.m_hWnd, kCountDownTimerId);
    owner_.EndDialog(result);
}
