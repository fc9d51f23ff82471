#pragma once
// The renaming dialog's window on the program's dialog base: its layout from
// the skin, the title from its logic's caption, the name in its edit, and OK
// handing the edit's text to the logic.

#include <functional>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "gui/program/tuvo_beauty_dialog.h"

// The hidden background control of template 203.
inline constexpr int kRenameBackgroundId = 1226;

// Template 203 in memory: the edit, the hidden background, OK and Cancel.
std::vector<uint16_t> RenameDialogTemplate();

class CRenameDialogWindow : public CQZTuvo_BeautyDialog {
public:
    explicit CRenameDialogWindow(CRenameDlg& logic, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Called once the window is up (for scripted input).
    std::function<void(CRenameDialogWindow&)> onShown;

private:
    CRenameDlg& logic_;
    std::vector<uint16_t> template_;
};
