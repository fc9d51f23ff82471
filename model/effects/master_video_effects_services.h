#pragma once
// What the master video effects ask of the parts around the model: the
// picture loader, the project files' effect copy and restore state, and the
// effect code that renders. The owners install their implementation at
// start-up; until then, and in tests, the defaults answer as a program
// without those parts would: pictures go through the project loader (which
// has no picture reader yet), effects are copied through CVideoEffects, no movie is being
// restored, and no effect is rendered (E_NOTIMPL).

#include <cstdint>

#include "platform/base/hresult.h"

struct ProjektInfo;
struct PlayListEntry;

class IMasterEffectServices {
public:
    virtual ~IMasterEffectServices() = default;

    // The picture file loaded as a wave project through the project loader, or null.
    virtual ProjektInfo* LoadMasterPicture(const char* path);
    // The project files' copy of an object's complete video effect set (CVideoEffects).
    virtual void CopyVideoEffectsBetweenObjects(PlayListEntry* target, PlayListEntry* source);
    // The movie is being restored from a backup or loaded from its file
    // (its length is then not updated while the master object is inserted).
    virtual bool IsMovieBeingRestored(const ProjektInfo* /*movie*/) { return false; }
    // The effect code applies the object's render effects to the frame; its
    // HRESULT. Without the effect code the frame is left as it is: E_NOTIMPL.
    virtual int32_t ApplyRenderEffects(PlayListEntry* /*ple*/, void* /*frame*/, void* /*frameBits*/,
                                       const void* /*frameFormat*/, const int32_t* /*rect*/, uint32_t /*flags*/) {
        return E_NOTIMPL;
    }
};

// The installed services, or the process-wide defaults.
IMasterEffectServices& MasterEffectServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetMasterEffectServices(IMasterEffectServices* services);
