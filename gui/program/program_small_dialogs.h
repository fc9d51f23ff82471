#pragma once
// The program's answer to the core's small dialogs: the number entry, the
// renaming and the shut-down countdown open as skinned windows on the
// program's dialog base. A parent is the parent window's handle.

#include <functional>

#include "core/dialogs/small_dialogs_ui.h"
#include "gui/program/countdown_dialog_window.h"
#include "gui/program/number_dialog_window.h"
#include "gui/program/rename_dialog_window.h"

class ProgramSmallDialogsUi final : public ISmallDialogsUi {
public:
    int RunNumberDialog(CNumber& dialog) override;
    int RunRenameDialog(CRenameDlg& dialog) override;
    int RunCountDownDialog(CCountDownTimerDlg& dialog) override;

    // Each called once its window is up (for scripted input).
    std::function<void(CNumberDialogWindow&)> onNumberShown;
    std::function<void(CRenameDialogWindow&)> onRenameShown;
    std::function<void(CCountDownDialogWindow&)> onCountDownShown;
    std::function<void(CCountDownDialogWindow&)> onCountDownTick;
};
