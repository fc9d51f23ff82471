#pragma once
// "Output arrangement...": the user chooses where the preview and the main
// window go over the monitors. The dialog opens on the arrangement chosen
// last (or the one the windows stand in now); arrangements this system
// cannot give are greyed with the reason below them. OK applies the choice
// through the layout presets once the dialog has closed and remembers it;
// Cancel changes nothing.

#include "platform/afx/dialog.h"

// The main window's command that opens the dialog.
inline constexpr UINT kOutputArrangementCommand = 36890;

class COutputArrangementDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 9761;

    explicit COutputArrangementDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The arrangement checked at OK (or at the start), -1 for none.
    int Choice() const { return choice_; }

private:
    void OnChoice(UINT id);
    void ShowReason();

    int choice_ = -1;
};

// Runs the dialog modally over `parent` and applies the choice after OK:
// IDOK when the arrangement was applied, IDCANCEL when the user cancelled
// or the arrangement could not be applied (said in the log and a message).
INT_PTR RunOutputArrangementDialog(CWnd* parent);
