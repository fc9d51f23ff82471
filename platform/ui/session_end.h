// The end of the user's session. Linux sends no session-end message: SIGTERM
// (the session manager, systemd or `kill` ending the program) and SIGHUP (the
// login session or terminal going away) stand for it; there is no session
// manager client.
//
// While watched, either signal asks the main window WM_QUERYENDSESSION and
// then tells it WM_ENDSESSION with wParam TRUE when it agreed (FALSE when it
// refused), lParam 0, both sent on the watching thread from its message loop
// (the signal handler only writes one byte to a pipe; a reader thread wakes
// the loop). An agreed end then asks that loop to end (PostQuitMessage(0)),
// so that the program's normal exit runs; signals that come after it are
// ignored. A refused end leaves the program running, and a later signal asks
// again. Signals that come while an end is waiting or being handled count once.
//
// The main window is whatever the source names when the signal is handled
// (the application's main window as it is then, never a handle kept from
// earlier). When it names none, nobody can be asked: a line goes to standard
// error and the signal takes the action it had before the watch (normally:
// the program ends at once). A signal that was ignored when the watch
// began (SIGHUP under nohup) stays ignored.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat::ui {

using MainWindowSource = HWND (*)();

// Starts watching on the calling thread. False, with a line on standard
// error, when another watch runs or the handlers, the pipe or the reader
// cannot be set up (nothing is changed then).
bool WatchSessionEnd(MainWindowSource mainWindow);
// Ends the watch of the calling thread: the signals' earlier actions come
// back. Nothing for another thread or without a watch.
void StopWatchingSessionEnd();
bool WatchingSessionEnd();

}  // namespace plat::ui
