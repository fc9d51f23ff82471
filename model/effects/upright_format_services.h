#pragma once
// What the upright-format effects ask of the subsystems around the model:
// the program's portrait effect folder, the media size of an object (video
// engine), the effect-file attachment of the project files, linked-object
// deletion of the arranger, the wait cursor, change notification and the
// usage statistics. The owners install their implementation at start-up;
// until then, and in tests, the defaults answer as a program without those
// parts would: no folder, no media size, no effect file can be loaded.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

class IUprightFormatServices {
public:
    virtual ~IUprightFormatServices() = default;

    // The program's portrait effect folder (empty: none).
    virtual std::string PortraitEffectFolder() { return std::string(); }
    // The object's media size in pixels; false when no reader knows it.
    virtual bool GetObjectMediaSize(const PlayListEntry* /*ple*/, int32_t* /*width*/, int32_t* /*height*/) {
        return false;
    }
    // The size of the object's destination rectangle in the movie frame,
    // computed with the given geometry flags. The default turns the media
    // size by the rotation bits and fits it into the project's frame.
    virtual bool GetObjectDestSize(ProjektInfo* pi, const PlayListEntry* ple, uint32_t geometryFlags, int32_t* width,
                                   int32_t* height);
    // The path of the effect file attached to the object as its portrait
    // effect (empty: none or unknown).
    virtual std::string PortraitEffectPathOf(const PlayListEntry* /*ple*/) { return std::string(); }
    // Loads the effect file onto the object as its portrait effect; non-zero on success.
    virtual int LoadEffectFileOntoObject(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/, const char* /*path*/,
                                         uint32_t /*flags*/) {
        return 0;
    }
    // Frees the object's effect-file attachment (removal mode 3); 0 when it had none.
    virtual int RemoveObjectEffectFile(PlayListEntry* ple, int mode);
    // Deletes the objects linked to the object (the parts a ".CFX" effect made).
    virtual void DeleteLinkedObjects(PlayListEntry* /*ple*/) {}
    virtual void ShowWaitCursor(bool /*on*/) {}
    // Redraw bit, redraw, undo step, change count and object event of a changed object.
    virtual void NotifyObjectChanged(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // One use of a feature key in the usage statistics.
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/) {}
};

// The installed services, or the process-wide defaults.
IUprightFormatServices& UprightFormatServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetUprightFormatServices(IUprightFormatServices* services);
