#pragma once
// What the removal of objects asks of virtual clips: an object that belongs
// to a virtual clip carries the clip's shared record, and it goes through
// the clip's own removal, which may take further objects of its track with
// it. The owner of the clips installs its answers at start-up; until then,
// and in tests, no object belongs to a clip (this build gives objects no
// clip records), so every object is deleted on its own.

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

class IVirtualClipServices {
public:
    virtual ~IVirtualClipServices() = default;
    // Whether the object carries a virtual clip's shared record.
    virtual bool BelongsToVirtualClip(const PlayListEntry* /*ple*/) { return false; }
    // The clip's removal of the object from the track of the project (it
    // may remove further objects of the track). The default deletes the
    // object alone (DeleteTrackObject).
    virtual void RemoveObjectOfVirtualClip(SampleInfo* track, PlayListEntry* ple, ProjektInfo* pi);
};

// The installed services, or the process-wide defaults.
IVirtualClipServices& VirtualClipServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetVirtualClipServices(IVirtualClipServices* services);
