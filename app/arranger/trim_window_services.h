#pragma once
// What the document's trim commands and the arranger's double click on a cut
// ask of the trim window: open it for an object (the cut trimmer 33402 or
// the object trimmer 33516), or close it when it is open; whether it is open.
// Until the trim window installs its own, the stand-in opens nothing and
// says so once in the log. User-interface thread only.

#include <cstdint>

#include "app/arranger/object_command_services.h"

class ITrimWindowServices {
public:
    virtual ~ITrimWindowServices() = default;
    virtual ObjectToolAnswer OpenTrimWindow(ProjektInfo* pi, PlayListEntry* object, int32_t command) = 0;
    virtual bool IsTrimWindowOpen() = 0;
};

// The installed services, else the stand-in.
ITrimWindowServices& TrimWindowServices();
// Installs services (null restores the stand-in). The caller keeps ownership.
void SetTrimWindowServices(ITrimWindowServices* services);
