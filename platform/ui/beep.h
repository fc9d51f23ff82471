// The warning sound. MessageBeep asks for it (the type is a message box's
// icon type, 0 the plain "OK" sound, 0xFFFFFFFF the simple beep); every call
// is recorded (the headless screen's only answer, which tests read), and a
// screen back-end that has a bell rings it.
#pragma once

#include <vector>

#include "platform/ui/ui_types.h"

BOOL MessageBeep(UINT type);

namespace plat::ui {

// The back-end's bell (X11: the server's), null for none.
void SetBell(void (*ring)(UINT type));
// The types asked for since the last call, oldest first (the latest 64).
std::vector<UINT> TakeBeeps();

}  // namespace plat::ui
