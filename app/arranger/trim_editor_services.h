#pragma once
// What the application's key filter asks of the arranger's trim editor: its
// keys while it is open. Until the trim editor is built and installs its own,
// the stand-in takes no key.

#include "platform/ui/ui_types.h"

class ITrimEditorServices {
public:
    virtual ~ITrimEditorServices() = default;
    // True when the open trim editor handled the key message.
    virtual bool HandleTrimEditorKeys(MSG* msg) = 0;
};

// The installed services, else the stand-in.
ITrimEditorServices& TrimEditorServices();
// Installs services (null restores the stand-in). The caller keeps ownership.
void SetTrimEditorServices(ITrimEditorServices* services);
