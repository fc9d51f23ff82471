#pragma once
// What the document's display and screen commands ask of the arranger: its
// mouse operation state (the state a movie's timeline mouse works in) and
// the variants of sound pool objects. The arranger is not built yet: until
// it installs its own, the stand-ins answer as a program without it (no
// mouse operation state is known, no object is a sound pool item, nothing
// is replaced), each named once in the log at its first use. Tests install
// a recording fake. User-interface thread only.

struct ProjektInfo;

class IArrangerDisplayServices {
public:
    virtual ~IArrangerDisplayServices() = default;
    // The arranger's mouse operation state; -1 while no arranger keeps one.
    virtual int MouseOperationState();
    virtual void SetMouseOperationState(int state);
    // Whether the project's current object is an item of a sound pool with
    // at least one variant.
    virtual bool IsSoundPoolItemObject(ProjektInfo* pi);
    // Replaces the current object by the next (+1) or previous (-1) variant
    // of its sound pool item, wrapping at both ends.
    virtual void StepSoundPoolVariant(ProjektInfo* pi, int step);

protected:
    // Logs "<what> is not available" once per name.
    static void NotJoined(const char* what);
};

// The installed services, else the stand-ins.
IArrangerDisplayServices& ArrangerDisplayServices();
// Null restores the stand-ins. The caller keeps ownership.
void SetArrangerDisplayServices(IArrangerDisplayServices* services);
