#pragma once
// The library's dialog font: dialogs made from the program's templates can
// be given the library's face and size (always, never, or only on systems
// whose language is Chinese, Japanese or Korean), and a dialog whose dialog
// units do not come out at the reference size of 6 × 13 pixels per base unit
// is rescaled to it.

#include <cstdint>
#include <string>

#include "platform/afx/dialog.h"

// -1 never force the font, 0 force it when the system's language group is
// in the mask of languages, any other value always.
int32_t SetForcedDialogFontMode(int32_t mode);
int32_t GetForcedDialogFontMode();
void SetForcedDialogFont(const char* face, uint16_t size);
std::string GetForcedDialogFontFace();
uint16_t GetForcedDialogFontSize();
// Back to the start-up values: "Tahoma" 8, languages 2, mode 0.
void ResetForcedDialogFont();

// 2 when the system's language (LC_ALL, else LC_MESSAGES, else LANG) is
// Chinese, Japanese or Korean, else 1.
int GetSystemLanguageGroup();
// The outside font library this test stands for is not part of the system,
// so every face is usable.
bool IsFontFaceUsable(const char* face);

// A copy of a dialog template with its font set to the library's; `size` is
// the bytes the source may be read in. Empty when the template is malformed.
std::string CopyDialogTemplateWithFont(const DLGTEMPLATE* source, size_t size, const std::string& face,
                                       uint16_t points);
// When the library font is to be forced: loads the named dialog resource of
// the program, hands its copy with the library font over as the template
// handle (freed by FreeForcedDialogTemplate), the dialog-init data of the
// same name (or null), clears the name and answers true. False, nothing
// changed, when the font is not forced, the name is null or the resource is
// missing or malformed.
bool BuildDialogTemplateWithForcedFont(const char** templateName, HGLOBAL* templateHandle,
                                       const DLGTEMPLATE** templatePointer, const void** dialogInit,
                                       HGLOBAL* dialogInitResource);
// The same over a dialog object's own template places.
bool BuildDialogTemplateWithForcedFont(CDialog& dialog, HGLOBAL* dialogInitResource);
void FreeForcedDialogTemplate(HGLOBAL templateHandle);

// Scales the dialog and its children so that its dialog units come out at
// 6 × 13 pixels per base unit; false only without a window.
bool RescaleDialogToReferenceUnits(CWnd* dialog);
