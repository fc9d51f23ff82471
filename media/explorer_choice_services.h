#pragma once
// What the document's insert-mode commands ask of the media explorer: the
// files chosen there for inserting, applying them to a movie in an insert
// mode, and where its insert-mode button is. Until the explorer is built and
// installs its own, the stand-ins answer as a program without it (nothing
// chosen, nothing applied, no button) with one log line at first use.

#include "platform/ui/ui_types.h"

struct ProjektInfo;

class IExplorerChoiceServices {
public:
    virtual ~IExplorerChoiceServices() = default;
    virtual bool HasChosenFiles() = 0;
    // Puts the chosen files into the movie in the insert mode; how many were put in.
    virtual int ApplyChosenFiles(ProjektInfo* pi, int mode) = 0;
    // The screen rectangle of the explorer's control with the id; false without one.
    virtual bool GetControlRect(UINT id, RECT& rect) = 0;
};

// The installed services, else the stand-ins.
IExplorerChoiceServices& ExplorerChoiceServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetExplorerChoiceServices(IExplorerChoiceServices* services);
