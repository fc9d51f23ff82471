#pragma once
// What setting and moving markers asks of the undo history above them: an undo
// step of the project once a marker changed. The model's index installs the undo
// history's answer (InstallModelServices); until then no step is taken and the
// call says so.

struct ProjektInfo;

class IMarkerUndoServices {
public:
    virtual ~IMarkerUndoServices() = default;
    // Records the project's current state as an undo step; null when none was taken.
    virtual ProjektInfo* CreateUndoSnapshot(ProjektInfo* /*pi*/) { return nullptr; }
};

// The installed services, or the defaults.
IMarkerUndoServices& MarkerUndoServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMarkerUndoServices(IMarkerUndoServices* services);
