#pragma once
// The program's own skinned dialog base: the program's colours and caption
// font height (which the dialog's control template may change), the layout
// loader that finds the dialog's layout under the program folder and
// reports a failed load with the program's message, the bitmap caption
// font, the built-in control names behind the designer's registry, and the
// re-parenting of modal dialogs over floating layout windows.

#include <cstdint>
#include <string>

#include "gui/dialogs/beauty_dialog.h"

class CQZTuvo_BeautyDialog : public CQZ_BeautyDialog, public CQZ_BeautyDialogDesignerListener {
public:
    CQZTuvo_BeautyDialog();
    CQZTuvo_BeautyDialog(UINT templateId, CWnd* parent, DWORD initOptions);
    ~CQZTuvo_BeautyDialog() override;

    INT_PTR DoModal() override;

    // Loads "<program folder><folder><fileName>" through the designer. A
    // relative folder, or the folder built from it, over 259 bytes is a load
    // error (never cut). On failure: the program's message unless quiet, and
    // with endDialogOnFailure the dialog ends with IDCANCEL.
    bool LoadDialogLayout(const char* fileName, bool endDialogOnFailure, const char* folder = "Bitmaps\\qzgui.4.0\\",
                          bool quiet = false);
    // Draws the caption in the bitmap font "<fonts folder><fontName>" into the
    // named control. True without a font when the control is missing or
    // disabled; a font that cannot be applied shows the message (never
    // suppressed) and ends the dialog when asked.
    bool LoadCaptionBitmapFont(const char* controlName, const char* fontName = "qzgui4_0_caption",
                               bool endDialogOnFailure = true, bool useDialogTitle = true);
    void ShowLayoutLoadError(const char* folder, const char* fileName);

    // The designer's registry, then the built-in table when the dialog has a
    // child with that id; -1 otherwise.
    int GetControlId(const char* name) override;

    COLORREF DiagramFontColor() const { return diagramFontColor_; }
    COLORREF DiagramGridBackgroundColor() const { return diagramGridBackgroundColor_; }
    COLORREF DiagramGridColor() const { return diagramGridColor_; }
    COLORREF DiagramWaveColor() const { return diagramWaveColor_; }
    COLORREF CaptionFontColor() const { return captionFontColor_; }
    COLORREF CaptionFontInactiveColor() const { return captionFontInactive_; }
    int32_t CaptionFontHeight() const { return captionFontHeight_; }

    // The listeners hear of the [dialog] section; then each template file it
    // names becomes its skin variant for the current skin when one exists
    // (the application's SelectSkinFile), the relative folder of the name as
    // read kept in front.
    void OnDesignerLayoutFolder(CQZ_Sender* sender, QZDialogLayoutInfo* record, CQZIniFileReader* reader) override;

    // The control template's [initialization] overrides the colours and height.
    void qzbddTemplateFilesLoaded(CQZ_Sender* sender, void* layoutReader, void* controlTemplateFile,
                                  void* dialogControlTemplateFile) override;

private:
    void SetDefaults();

    COLORREF diagramFontColor_ = RGB(0, 0, 0);
    COLORREF diagramGridBackgroundColor_ = RGB(21, 29, 50);
    COLORREF diagramGridColor_ = RGB(51, 96, 155);
    COLORREF diagramWaveColor_ = RGB(250, 19, 9);
    COLORREF captionFontColor_ = RGB(95, 104, 117);
    COLORREF captionFontInactive_ = RGB(187, 187, 187);
    int32_t captionFontHeight_ = 17;
    std::string layoutFolder_;  // of the layout being loaded
};
