#pragma once
// What splitting an object asks of the stretch code above the arrangement: the
// repair of each part's unstretched positions (start, end and loop before the
// tempo factor) after its stretched ones were cut. The model's index installs
// the stretch code's answer (InstallModelServices); until then the parts keep
// the unstretched positions of the whole object and the repair says it was
// not done.

struct PlayListEntry;
struct ProjektInfo;

class IObjectSplitServices {
public:
    virtual ~IObjectSplitServices() = default;
    // Recomputes every unstretched value of the object that does not match its
    // stretched one at the factor; false when not done.
    virtual bool RepairObjectOriginalPositions(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/, double /*factor*/) {
        return false;
    }
};

// The installed services, or the defaults.
IObjectSplitServices& ObjectSplitServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetObjectSplitServices(IObjectSplitServices* services);
