#pragma once
// The object dialogs the document's commands and the arranger's mouse open:
// the object properties (Ctrl+E), the display duration of a picture and the
// length of an object's transition. The dialogs live above the arranger and
// install themselves at start-up; until then each opener answers false and
// names the missing dialog once in the log. User-interface thread only.

struct ProjektInfo;
struct PlayListEntry;

class IObjectDialogServices {
public:
    virtual ~IObjectDialogServices() = default;
    // True when the dialog was shown (whatever the user chose in it).
    virtual bool OpenObjectProperties(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool EditObjectLength(ProjektInfo* pi, PlayListEntry* ple);
    virtual bool EditTransitionLength(ProjektInfo* pi, PlayListEntry* ple);
};

// The installed services, else the defaults.
IObjectDialogServices& ObjectDialogServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectDialogServices(IObjectDialogServices* services);
