/*
 * Hands the legacy effect data of arrangement objects to the object record code as a set of hooks,
 * with the video mode lock as the holder's lock.
 */
#include "engine/video/vfx/modules/vfx_object_hooks.h"

#include "engine/video/vfx/modules/legacy_effects.h"
#include "engine/video/vfx/modules/vfx_host_services.h"
#include "model/arrangement/object_records.h"

namespace {

// A record is one LegacyEffectData, so count and flags have no use here.
void* CopyEffectData(const void* record, int32_t /*count*/, uint32_t /*flags*/) {
    return CopyLegacyEffectData(static_cast<const LegacyEffectData*>(record));
}

void FreeEffectData(void* record, int32_t /*count*/) {
    DisposeLegacyEffectData(static_cast<LegacyEffectData*>(record));
}

// File and line name this wrapper, not the code that takes the holder lock.
void EnterVideoMode() { LockVideoMode(__FILE__, __LINE__); }
void LeaveVideoMode() { UnlockVideoMode(__FILE__, __LINE__); }

}  // namespace

void RegisterVfxObjectHooks() {
    ObjectRecordHooks hooks;
    hooks.copy = CopyEffectData;
    hooks.free = FreeEffectData;
    hooks.enterHolderLock = EnterVideoMode;
    hooks.leaveHolderLock = LeaveVideoMode;
    RegisterObjectRecordHooks(ObjectRecordKind::kVfxEffectData, hooks);
}

void UnregisterVfxObjectHooks() { RegisterObjectRecordHooks(ObjectRecordKind::kVfxEffectData, {}); }

void SetUpVfxObjectData(PlayListEntry* ple) { SetUpLegacyEffectData(ple); }
