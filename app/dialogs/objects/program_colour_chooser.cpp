/*
 * Shows the platform's colour dialog with custom colours read from the settings, and stores them
 * again after a confirmed choice. Callers reach it through the installed chooser, so installation
 * has to come before the first request meant for it.
 */
#include "app/dialogs/objects/program_colour_chooser.h"

#include <string>

#include "core/messages/app_services.h"
#include "platform/afx/common_dialogs/color_dialog.h"

namespace {

constexpr const char* kColoursSection = "Colors";
constexpr int kCustomColourCount = 16;
constexpr int kAbsentCustomColour = 0xFFFFFF;

std::string CustomColourKey(int index) { return "ColorDialog_SavedCustomColor" + std::to_string(index); }

}  // namespace

int64_t CProgramColourDialogUi::ChooseColour(HWND owner, COLORREF initial, uint32_t flags) {
    COLORREF custom[kCustomColourCount];
    for (int i = 0; i < kCustomColourCount; ++i)
        custom[i] = static_cast<COLORREF>(AppServices().GetIniInt(kColoursSection, CustomColourKey(i), kAbsentCustomColour));
    CColorDialog dialog(initial, flags);
    dialog.m_cc.hwndOwner = owner;
    dialog.m_cc.rgbResult = initial;
    // The dialog edits this array in place, so it must live until the write-back below.
    dialog.m_cc.lpCustColors = custom;
    // The 64-bit result keeps -1 apart from every COLORREF, white included.
    if (dialog.DoModal() != IDOK) return -1;
    for (int i = 0; i < kCustomColourCount; ++i)
        AppServices().WriteIniInt(kColoursSection, CustomColourKey(i), static_cast<int>(custom[i]), nullptr);
    return dialog.GetColor();
}

void InstallProgramColourChooser() {
    // Static, because the pointer handed over must outlast this call.
    static CProgramColourDialogUi chooser;
    SetColourDialogUi(&chooser);
}

void UninstallProgramColourChooser() { SetColourDialogUi(nullptr); }

COLORREF ChooseColourWithSavedCustomColours(HWND owner, COLORREF colour) {
    const int64_t chosen = GetColourDialogUi().ChooseColour(owner, colour, CC_FULLOPEN | CC_RGBINIT | CC_ANYCOLOR);
    return chosen < 0 ? colour : static_cast<COLORREF>(chosen);
}
