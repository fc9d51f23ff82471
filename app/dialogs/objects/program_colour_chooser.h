#pragma once
// The program's colour chooser behind the skinned controls' chooser seam
// (gui/controls/colour_dialog_ui.h): the platform's colour dialog, whose 16
// custom colours are kept in the program's settings, section "Colors", keys
// "ColorDialog_SavedCustomColor0".."15" (white when absent). They are written
// back only when the user confirms a colour.

#include <cstdint>

#include "gui/controls/colour_dialog_ui.h"

class CProgramColourDialogUi : public IColourDialogUi {
public:
    int64_t ChooseColour(HWND owner, COLORREF initial, uint32_t flags) override;
};

// Puts the program's chooser behind the seam, and takes it away again.
void InstallProgramColourChooser();
void UninstallProgramColourChooser();

// Asks the installed chooser, fully opened, starting at the colour; the
// chosen colour, or the given one when the user cancels.
COLORREF ChooseColourWithSavedCustomColours(HWND owner, COLORREF colour);
