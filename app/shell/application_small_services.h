#pragma once
// Small program-wide services of the application: switching off the
// ghosting of windows that stop answering, the RAS proxy library loaded
// beside the program, the image library's error handling, the program's
// short name, the date keyword texts of the online services, the test of
// edit windows, the level value and a dialog item's text. Each answers what
// this system really does: what Linux lacks is said so, never pretended.

#include <string>

#include "model/records/program_settings.h"
#include "platform/ui/ui_types.h"

namespace plat {
class Module;
}

// The window system here never replaces a window that stops answering with a
// ghost, so there is nothing to switch off: always false (nothing switched).
bool DisableWindowsGhosting();

// Loads the RAS proxy library "jxrashlp" from the program's folder (after the
// start-up hint "Initializing RAS proxy"); null when it is absent, which is
// the normal state of this build and logged once. None of its functions is
// called. FreeRasProxyLibrary unloads it; nothing when none is loaded.
const plat::Module* LoadRasProxyLibrary();
void FreeRasProxyLibrary();
bool IsRasProxyLibraryLoaded();

// The image library's error handling chosen by the settings ("IplDebug"):
// "IplErrMode" 1 asks for mode 2, 2 for mode 1, any other value keeps the
// library's default (0); a non-zero "InstallErrHandler" asks for the error
// report box. The image functions of this build report every error through
// their status result and have no error mode or handler to switch, so the
// choice is kept (GetIplErrorHandling), logged, and changes nothing else.
struct IplErrorHandling {
    int errorMode = 0;  // 0: the library's default
    bool reportHandler = false;
};
IplErrorHandling SetIplErrorHandling(const ProgramSettings& settings);
IplErrorHandling GetIplErrorHandling();

// A copy of the program's short name ("Web"/"ProgramTextShort" of the
// installation settings, read into the root record by the settings load);
// empty before the root record exists.
std::string GetProgramTextShort();

// The date keyword evaluator's text of a name type (0..56: months, short
// months, holidays): string 7651 + index, lower-cased, into the buffer with a
// terminator. 1 when copied; 0 for the index -7651, a missing or empty
// string, or a buffer too small for it (the buffer then unchanged).
int LoadDateKeywordText(int index, char* buffer, size_t size);

// True when the window's class is "Edit", "RichEdit" or "MixerEdit", compared
// without case (at most 256 characters of the class name read).
bool IsEditWindow(HWND window);

// The program's level never rises above 0, so this is always false.
bool IsLevelAtLeast255();

// Before the outside 3D title editor opens: the main window (`frame`, or the
// program's main window when null) goes to the top of the window order as a
// top-most window, shown but neither moved nor sized, is redrawn at once and
// is then made an ordinary window again. Nothing without a main window.
void RefreshMainFrameOnTop(HWND frame = nullptr);

// Sends the text to the dialog's item; false without a dialog or item, or
// when the item refused it.
bool SetDialogItemText(HWND dialog, int item, const std::string& text);
