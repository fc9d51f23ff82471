/*
 * Closes the main window and leaves a helper process behind that starts the program again. The
 * request first checks what can fail harmlessly, then sends the close, and starts the helper only
 * when the window is gone. Window lookup and helper start go through a replaceable services
 * object, so both can be substituted without touching the sequence.
 */
#include "app/frame/program_restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log/logger.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/fs/process.h"
#include "platform/ui/window.h"

namespace {
IProgramRestartServices g_defaultRestart;
IProgramRestartServices* g_restart = nullptr;
}  // namespace

HWND IProgramRestartServices::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

pid_t IProgramRestartServices::StartHelper(pid_t waitFor, const std::string& program,
                                           const std::vector<std::string>& argv) {
    return plat::StartAfterProcessEnds(waitFor, program, argv);
}

// Chosen anew at each call; a replacement must stay alive while a restart request is using it.
IProgramRestartServices& ProgramRestartServices() { return g_restart != nullptr ? *g_restart : g_defaultRestart; }
void SetProgramRestartServices(IProgramRestartServices* services) { g_restart = services; }

bool RequestProgramRestart(const std::vector<std::string>& arguments, int mode) {
    IProgramRestartServices& services = ProgramRestartServices();
    // Read before the close: if the path is unknown, the user still has the program open.
    const std::string program = plat::RunningProgramPath();
    if (program.empty()) {
        TraceLine("Restart: the program's own path cannot be read; nothing restarts\n");
        return false;
    }
    const HWND main = services.MainWindow();
    if (main == nullptr || !::IsWindow(main)) {
        TraceLine("Restart: there is no main window to close; nothing restarts\n");
        return false;
    }
    ::SendMessage(main, WM_CLOSE, 0, 0);
    // SendMessage returns only after the close was handled, so a window that still exists means
    // the close was refused.
    if (::IsWindow(main)) {
        TraceLine("Restart: the program was not closed; nothing restarts\n");
        return false;
    }
    // The program's path goes first because argv[0] names the program by convention; the caller's
    // arguments follow from argv[1].
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The helper waits for this very process, so the restart happens only once the caller lets it
    // end. On failure the window is already closed.
    if (services.StartHelper(::getpid(), program, argv) <= 0) {
        TraceLine("Restart: the helper could not be started (%s)\n", std::strerror(errno));
        return false;
    }
    TraceLine("Restart: the program starts again once it has ended (mode %d)\n", mode);
    return true;
}
