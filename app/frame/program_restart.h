#pragma once
// The restart of the program: the main window is closed the user's way (a
// changed movie is asked about, playback stops the close), and only when it
// went does a helper process wait for this process to end and start the
// program again. A close that was refused restarts nothing.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

class IProgramRestartServices {
public:
    virtual ~IProgramRestartServices() = default;
    // The window whose close ends the program (the application's main window).
    virtual HWND MainWindow();
    // The helper that waits for `waitFor` and then runs `program` with `argv`; its pid or -1.
    virtual pid_t StartHelper(pid_t waitFor, const std::string& program, const std::vector<std::string>& argv);
};

IProgramRestartServices& ProgramRestartServices();
// Null restores the defaults. The caller keeps ownership.
void SetProgramRestartServices(IProgramRestartServices* services);

// Closes the main window and, once it is gone, has the program started again
// with `arguments` after this process ended. `mode` 1 is a restart after an
// update, 0 any other (both restart the same way here). False when the
// window stayed or no helper could be started (logged).
bool RequestProgramRestart(const std::vector<std::string>& arguments, int mode);
