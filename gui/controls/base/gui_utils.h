#pragma once
// The library's plain window functions that controls, dialogs and the
// program call to create and place windows: thin entries over the window
// helpers. Moving a window's edges onto another's is AlignWindowToWindow of
// gui/windows/window_anchoring.h (no extra placement flags: pass 0); the
// library's settings are applied by InitGuiLibrary of gui/library.

#include <cstdint>
#include <functional>

#include "platform/afx/dialog.h"

// The first control id from 101 up that no child of the window uses;
// 0xE000 when 101 to 0xDFFF are all taken, 0 for a null window. Every child
// a control makes of its own takes its id from here.
UINT FindFreeControlId(HWND parent);
// The dialog and its children scaled to the reference dialog units; false without a window.
bool RescaleDialog(CWnd* dialog);
// BuildDialogTemplateWithForcedFont, answering false instead of letting an
// exception of the build out (a failed allocation, a malformed template).
bool BuildDialogTemplateWithForcedFontSafe(const char** templateName, HGLOBAL* templateHandle,
                                           const DLGTEMPLATE** templatePointer, const void** dialogInit,
                                           HGLOBAL* dialogInitResource);
// The guard itself, over any build: its answer, or false when it throws.
bool RunDialogTemplateBuildSafely(const std::function<bool()>& build);
// The INI reader cache's memory budget in bytes (its limit); false below the smallest limit or without a cache.
bool SetIniReaderCacheBudget(uint32_t bytes);
