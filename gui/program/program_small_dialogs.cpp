/*
 * Runs each small dialog as a modal window that lives on the stack around the core's dialog
 * object, and returns DoModal's result as an int. The hooks are copied in before DoModal, because
 * that call returns only after the dialog has closed.
 */
#include "gui/program/program_small_dialogs.h"

namespace {

CWnd* ParentWindow(SmallDialogParent parent) {
    return parent != nullptr ? CWnd::FromHandle(static_cast<HWND>(parent)) : nullptr;
}

}  // namespace

int ProgramSmallDialogsUi::RunNumberDialog(CNumber& dialog) {
    CNumberDialogWindow window(dialog);
    window.onShown = onNumberShown;
    return static_cast<int>(window.DoModal());
}

int ProgramSmallDialogsUi::RunRenameDialog(CRenameDlg& dialog) {
    CRenameDialogWindow window(dialog, ParentWindow(dialog.m_parent));
    window.onShown = onRenameShown;
    return static_cast<int>(window.DoModal());
}

int ProgramSmallDialogsUi::RunCountDownDialog(CCountDownTimerDlg& dialog) {
    CCountDownDialogWindow window(dialog, ParentWindow(dialog.Parent()));
    window.onShown = onCountDownShown;
    window.onTick = onCountDownTick;
    return static_cast<int>(window.DoModal());
}
