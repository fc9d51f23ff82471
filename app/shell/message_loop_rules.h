#pragma once
// The application's rules for the framework's message loop, called from the
// application object's overrides of the loop's hooks: when the main frame's
// idle work may run, which messages do not end an idle phase, what happens
// around each pumped message (the error trail emptied, an escaping error
// reported while the loop goes on), in which order a keyboard message is
// offered to the transport, the mixer's edit fields, the recording window and
// the trim editor, and the handler that writes the crash log when a fatal
// signal ends the program. All but the crash handler run on the
// user-interface thread.

#include <functional>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

namespace vidcraft::shell {

// The main frame's idle work (reloading changed media, closing the devices of
// stopped play units). The main frame installs it when it is made and removes
// it (empty) when it goes; without it there is no idle work to run.
void SetMainFrameIdleWork(std::function<void()> work);

// After the framework's idle processing (its result given): runs the main
// frame's idle work once per idle phase (count 0) when nothing plays,
// records, exports or burns and neither arrow key (Left, Right) is held, and
// answers the framework's result.
BOOL RunApplicationIdle(LONG count, BOOL frameworkResult);

// Whether the message ends an idle phase: a cursor question, a hit test or a
// timer never does; anything else as the framework judged it.
bool IsApplicationIdleMessage(const MSG& msg, bool frameworkResult);

// Pumps one message through the framework. After a normal return the error
// trail is emptied, so that a report lists only what went wrong while one
// message was handled. An error object of the program (CInfoException, the
// framework-style and window-layer exceptions) or a std::exception that
// escapes the handling is reported through the troubleshooting report and the
// loop goes on (TRUE). Anything else is left to end the program.
BOOL PumpApplicationMessage(const std::function<BOOL()>& frameworkPump);

// Offers a message before the framework translates it: 1 when the transport,
// the recording window's hot key or the trim editor took it; 0 for a key
// message to one of the mixer's edit fields (class "MixerEdit", any case),
// which then gets every key untranslated; -1 to leave it to the framework's
// own pre-translation.
int RouteApplicationKey(MSG& msg);

// Installs the handler of fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT): it writes the crash log (CrashLogPath) and ends the process by
// the signal. The plug-in fault guard is installed on top of it, so a fault
// inside a guarded call of foreign code still ends only that call. Once per
// process; later calls do nothing.
void InstallCrashHandler();
// The same with the log at `logPath`; false (and nothing installed) for a
// path that cannot be held.
bool InstallCrashHandlerAt(const std::string& logPath);
// "crash.log" in the user's configuration folder of the program.
std::string CrashLogPath();

}  // namespace vidcraft::shell
