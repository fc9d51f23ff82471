#pragma once
// What the application asks of the arranger at start-up and exit. The
// arranger is not built yet: until it installs its own, the stand-ins answer
// as a program without it (nothing announced to partner programs, an empty
// queue of deferred messages), with one log line at first use.

#include "platform/ui/ui_types.h"

// One message kept back during start-up: sent once the program runs.
struct DeferredMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class IArrangerStartServices {
public:
    virtual ~IArrangerStartServices() = default;
    // Tells the partner programs that the program opened (its main window's handle) or closes.
    virtual void AnnounceProgramOpen(HWND mainFrame) = 0;
    virtual void AnnounceProgramClose() = 0;
    // The oldest deferred message into `message`; false when the queue is empty.
    virtual bool TakeDeferredMessage(DeferredMessage& message) = 0;
};

// The installed services, else the stand-ins.
IArrangerStartServices& ArrangerStartServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetArrangerStartServices(IArrangerStartServices* services);
