/*
 * Ties the effect hosts' records to the life of timeline objects: when the model copies or frees
 * an object's record, the hooks here do it for legacy effect data and plug-in instances. Records
 * arrive as untyped pointers, so the kind a hook is registered under must match the type it casts
 * to. Registration also installs the answer for the plug-ins' parent window, and unregistering
 * clears the same three entries.
 */
#include "engine/video/vfx_modules/vfx_object_hooks.h"

#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "engine/video/vfx_modules/vfx_plugin_objects.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/object_records.h"
#include "model/import/load_file_as_object_services.h"
#include "model/records/vfx_plugin_host.h"

namespace {

void* CopyEffectData(const void* record, int32_t /*count*/, uint32_t /*flags*/) {
    return CopyLegacyEffectData(static_cast<const LegacyEffectData*>(record));
}

void FreeEffectData(void* record, int32_t /*count*/) {
    DisposeLegacyEffectData(static_cast<LegacyEffectData*>(record));
}

// A copy of an object gets an instance of the same plug-in with the
// source's private settings.
void* CopyInstanceFor(void* holder, const void* record, uint32_t /*flags*/) {
    const auto* source = static_cast<const VfxInstance*>(record);
    // The constructor takes over the private settings, but the copy has no plug-in until Load
    // succeeds. A failed load yields null, so no instance without a plug-in is handed to the new
    // object.
    auto* copy = new VfxInstance(static_cast<PlayListEntry*>(holder), *source);
    if (!copy->Load(source->Description())) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void FreeInstance(void* record, int32_t /*count*/) {
    auto* instance = static_cast<VfxInstance*>(record);
    // Must come before the delete, while there is still an instance to pass the request on to its
    // plug-in.
    instance->CloseSettings();
    delete instance;
}

// The hook slots take no arguments, while the lock wants the place it is taken from; these two
// adapt one to the other.
void EnterVideoMode() { LockVideoMode(__FILE__, __LINE__); }
void LeaveVideoMode() { UnlockVideoMode(__FILE__, __LINE__); }

// The plug-in host's parent window: the plug-in manager's dialog while open, else the main frame.
IVfxParentWindowServices& PluginParentWindow() {
    class Answer final : public IVfxParentWindowServices {
    public:
        // Asked anew at each call, so the answer follows the manager dialog as it opens and
        // closes.
        void* ParentWindow() override { return VfxPluginParentWindow(); }
    };
    // Static because its address stays registered after the function returns.
    static Answer answer;
    return answer;
}

}  // namespace

void RegisterVfxObjectHooks() {
    ObjectRecordHooks hooks;
    // Effect data is copied from the record alone, so the plain copy slot is enough; the instance
    // below needs copyForHolder because it is bound to the object that will own it.
    hooks.copy = CopyEffectData;
    hooks.free = FreeEffectData;
    hooks.enterHolderLock = EnterVideoMode;
    hooks.leaveHolderLock = LeaveVideoMode;
    RegisterObjectRecordHooks(ObjectRecordKind::kVfxEffectData, hooks);
    ObjectRecordHooks instances;
    instances.copyForHolder = CopyInstanceFor;
    instances.free = FreeInstance;
    instances.enterHolderLock = EnterVideoMode;
    instances.leaveHolderLock = LeaveVideoMode;
    RegisterObjectRecordHooks(ObjectRecordKind::kVfxPluginInstance, instances);
    SetVfxParentWindowServices(&PluginParentWindow());
}

void UnregisterVfxObjectHooks() {
    RegisterObjectRecordHooks(ObjectRecordKind::kVfxEffectData, {});
    RegisterObjectRecordHooks(ObjectRecordKind::kVfxPluginInstance, {});
    SetVfxParentWindowServices(nullptr);
}

void SetUpVfxObjectData(PlayListEntry* ple) { SetUpLegacyEffectData(ple); }

namespace {
class LegacyEffectSetUp final : public IEffectObjectSetUp {
public:
    void SetUpEffectObject(PlayListEntry* ple) override { SetUpVfxObjectData(ple); }
};
}  // namespace

IEffectObjectSetUp& VfxObjectSetUp() {
    static LegacyEffectSetUp setUp;
    return setUp;
}
