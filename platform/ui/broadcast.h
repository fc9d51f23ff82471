// Messages to all top-level windows of the program (what a broadcast reaches
// here: there are no other programs' windows in this window tree). Each
// window that exists when the call starts gets the message once; message-only
// windows and child windows get none.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat::ui {

// Posts the message to each top-level window; the number it was posted to.
int PostToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam);
// Sends the message to each top-level window in turn, waiting at most
// `timeoutMs` for a window of another thread (one of the calling thread is
// called at once); the number of windows that answered in time.
int SendToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs);

}  // namespace plat::ui
