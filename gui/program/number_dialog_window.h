#pragma once
// The number entry's window on the program's dialog base: its layout and
// caption font from the skin, the texts of its logic, and OK taking the
// edit's text only when it is a number.

#include <functional>
#include <vector>

#include "core/dialogs/small_dialogs.h"
#include "gui/program/tuvo_beauty_dialog.h"

// The number entry's dialog template (280) in memory: the caption control,
// the two texts, the edit, OK and Cancel.
std::vector<uint16_t> NumberDialogTemplate();

class CNumberDialogWindow : public CQZTuvo_BeautyDialog {
public:
    static constexpr const char* kLayoutFile = "CNumber.ini";

    explicit CNumberDialogWindow(CNumber& logic, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Called once the window is up (for scripted input).
    std::function<void(CNumberDialogWindow&)> onShown;

private:
    CNumber& logic_;
    std::vector<uint16_t> template_;
};
