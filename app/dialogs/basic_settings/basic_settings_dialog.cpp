/*
 * Shows the two behaviour sets as radio buttons, fills in the product's name and stores the picked
 * set on OK. Opening reads the stored set into choice_ and checks the matching radio; OK reads the
 * radios back into choice_ and passes the set to StoreBasicSet. Cancel has no handler here, so the
 * settings stay as they were.
 */
#include "app/dialogs/basic_settings/basic_settings_dialog.h"

#include <cstdio>

#include "app/dialogs/basic_settings/basic_settings.h"
#include "app_dialogs_resource_ids.h"
#include "model/arrangement/sample_base.h"
#include "model/records/program_settings.h"
#include "platform/desktop/controls.h"

namespace ids = app_dialogs_ids;

namespace {

constexpr const char* kMakerName = "Tovek";

std::string DialogItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

}  // namespace

std::string BasicSettingsProductName(const std::string& productName) {
    std::string name = productName;
    // Searches from the start after each removal, so a name formed by joining the remains is
    // removed as well. "Tovek Lumora" leaves " Lumora", whose leading blank is cut below; a
    // trailing blank stays.
    for (size_t at = name.find(kMakerName); at != std::string::npos; at = name.find(kMakerName))
        name.erase(at, std::char_traits<char>::length(kMakerName));
    const size_t first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first);
}

CSwitchBasicSettingsDialog::CSwitchBasicSettingsDialog(CWnd* parent) : CQZTuvo_BeautyDialog(kTemplate, parent, 0) {}

BOOL CSwitchBasicSettingsDialog::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    SampleBase* root = GetSampleBase();
    const std::string product = BasicSettingsProductName(root != nullptr ? root->sb_ProgramText : "");
    SetDlgItemText(ids::IDC_BASIC_DEFAULT, product.c_str());
    // The keyboard line's "%s" names the product; the template's text is the pattern.
    const std::string pattern = DialogItemText(m_hWnd, ids::IDC_BASIC_NEW_KEYS);
    std::string keys;
    const size_t at = pattern.find("%s");
    // Only the first "%s" is replaced, by plain text joining, so percent signs in the product name
    // or pattern are never read as formats. A pattern without it is shown unchanged.
    keys = at == std::string::npos ? pattern : pattern.substr(0, at) + product + pattern.substr(at + 2);
    SetDlgItemText(ids::IDC_BASIC_NEW_KEYS, keys.c_str());

    int set;
    {
        ProgramSettingsAccess settings;
        set = settings->BasicSetting;
    }
    choice_ = set == kBasicSetDefault ? kChoiceDefault : kChoiceOld;
    ::CheckRadioButton(m_hWnd, ids::IDC_BASIC_OLD, ids::IDC_BASIC_DEFAULT,
                       choice_ == kChoiceDefault ? ids::IDC_BASIC_DEFAULT : ids::IDC_BASIC_OLD);
    return TRUE;
}

void CSwitchBasicSettingsDialog::OnOK() {
    choice_ = ::IsDlgButtonChecked(m_hWnd, ids::IDC_BASIC_DEFAULT) == BST_CHECKED ? kChoiceDefault : kChoiceOld;
    // Stored before the base class ends the dialog, since ChooseBasicSettings reads the settings
    // as soon as DoModal returns IDOK.
    StoreBasicSet(choice_ == kChoiceDefault ? kBasicSetDefault : kBasicSetOld);
    CQZTuvo_BeautyDialog::OnOK();
}
