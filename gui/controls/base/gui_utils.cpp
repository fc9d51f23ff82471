/*
 * Forwards window and cache calls to the library's helpers under the names that callers use. The
 * one addition is a guard that turns a standard exception from a template build into false.
 */
#include "gui/controls/base/gui_utils.h"

#include <exception>

#include "gui/library/ini_reader_cache.h"
#include "gui/windows/dialog_font.h"
#include "gui/windows/window_anchoring.h"

UINT FindFreeControlId(HWND parent) { return FindFreeDlgItemId(parent); }

bool RescaleDialog(CWnd* dialog) { return RescaleDialogToReferenceUnits(dialog); }

bool RunDialogTemplateBuildSafely(const std::function<bool()>& build) {
    if (!build) return false;
    // Exceptions not derived from std::exception still pass through to the caller.
    try {
        return build();
    } catch (const std::exception&) {
        // The dialog then opens with the template it names itself.
        return false;
    }
}

bool BuildDialogTemplateWithForcedFontSafe(const char** templateName, HGLOBAL* templateHandle,
                                           const DLGTEMPLATE** templatePointer, const void** dialogInit,
                                           HGLOBAL* dialogInitResource) {
    // Capturing by reference is enough, as the build runs before this call returns.
    return RunDialogTemplateBuildSafely([&] {
        return BuildDialogTemplateWithForcedFont(templateName, templateHandle, templatePointer, dialogInit,
                                                 dialogInitResource);
    });
}

bool SetIniReaderCacheBudget(uint32_t bytes) { return SetIniReaderCacheLimit(bytes); }
