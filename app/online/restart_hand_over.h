#pragma once
// The hand-over of the program to the restart program of the online
// services (the outside program that installs an update and starts the
// editor again). It talks to the program as a partner with the commands
// below; the partner messaging (app/arranger/partners) calls these for a
// window that enters and for command 616. No restart program exists in this
// build: no restart is pending, so an entering window hears nothing, and a
// hand-over request is answered by a log line and "not handed over" (the
// partner's command answers 0), so the program never closes its main window
// for a partner that is not there.

#include <cstdint>

#include "platform/ui/ui_types.h"

// Partner commands of the restart program's hand-over.
inline constexpr uint32_t kRestartPartnerWaiting = 613;   // the own main window, to the waiting partner
inline constexpr uint32_t kRestartModulePath = 614;       // the program's module path
inline constexpr uint32_t kRestartQueuedEntry = 615;      // one queued entry
inline constexpr uint32_t kRestartHandOverRequest = 616;  // the partner asks for the hand-over
inline constexpr uint32_t kRestartProcessId = 617;        // the program's process id
inline constexpr uint32_t kRestartQueuedEntriesEnd = 619; // after the last queued entry

class IRestartHandOverServices {
public:
    virtual ~IRestartHandOverServices() = default;
    // While the hand-over waits for its partner: tells that window the
    // program's main window (command 613). False when nothing was sent.
    virtual bool NotifyRestartProgramPartner(HWND partner);
    // The answer to command 616: the module path, the queued entries and
    // the process id go to the partner and the main window closes. False,
    // with the window left open, when nothing was handed over.
    virtual bool HandOverToRestartProgram(HWND partner);
};

// The installed services, else the answers of a build without the restart program.
IRestartHandOverServices& RestartHandOverServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetRestartHandOverServices(IRestartHandOverServices* services);
