#pragma once
// "Basic settings": the user picks the earlier product line's set or the
// program's own. The radio of the stored set is checked when it opens (the
// old radio for any set that is not the default one); OK stores the chosen
// set with its flags, Cancel changes nothing.

#include <string>

#include "gui/program/tuvo_beauty_dialog.h"

class CSwitchBasicSettingsDialog : public CQZTuvo_BeautyDialog {
public:
    static constexpr UINT kTemplate = 8699;
    static constexpr const char* kLayoutFile = "CSwitchBasicSettingsDialog.ini";
    enum Choice { kChoiceOld = 0, kChoiceDefault = 1 };

    explicit CSwitchBasicSettingsDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int Choice() const { return choice_; }

private:
    int choice_ = kChoiceOld;
};

// The program's name as the default set's radio and keyboard line show it:
// the product name without the maker's name, leading blanks trimmed.
std::string BasicSettingsProductName(const std::string& productName);
