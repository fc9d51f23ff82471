#pragma once
// What the skinned dialogs and the main screen's modes ask of the preview:
// the main preview graphics window (to keep it below a dialog, or to hide
// it for the disc screen). The layout's options and the explorer keep the
// dialogs' own answers.

#include "gui/widgets/skin_dialog/skin_dialog.h"

class PreviewSkinDialogServices : public ISkinDialogServices {
public:
    HWND GetMainGraphicsWindow() override;
};
PreviewSkinDialogServices& ProgramPreviewSkinDialogServices();
