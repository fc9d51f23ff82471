/*
 * Keeps the process-wide effect factory and linked editing services and hands changes of an effect
 * on to the latter. The Propagate functions share one gate, LinkedEditingFor, which needs an
 * effect, at least one linked object and the linked edit switch. If the gate is closed they answer
 * 0 without calling anything. The installed objects are held as plain pointers and are not deleted
 * here, so they must outlive their use.
 */
#include "engine/audio/effect/audio_effect_services.h"

#include <atomic>

#include "engine/audio/effect/audio_effect.h"

namespace {
std::atomic<IAudioEffectFactory*> g_factory{nullptr};
std::atomic<int32_t> g_linkedObjects{0};
ILinkedEditServices g_noLinkedEditing;
// Starts at the default object and is never set to null, so no caller has to test for missing
// services.
std::atomic<ILinkedEditServices*> g_linkedEditing{&g_noLinkedEditing};

// The linked editing when a change of the effect is to pass on, else null.
ILinkedEditServices* LinkedEditingFor(CAudioEffect* effect) {
    if (effect == nullptr || g_linkedObjects.load(std::memory_order_acquire) <= 0) return nullptr;
    if (!effect->TestSwitches(kSwitchLinkedEdit)) return nullptr;
    return g_linkedEditing.load(std::memory_order_acquire);
}
}  // namespace

int32_t ILinkedEditServices::ParameterChanged(CAudioEffect*, int32_t, float, float, bool, int32_t) { return 0; }
int32_t ILinkedEditServices::SwitchesChanged(CAudioEffect*, uint32_t, uint32_t) { return 0; }
int32_t ILinkedEditServices::CapabilitiesChanged(CAudioEffect*, uint32_t, int32_t) { return 0; }

void SetAudioEffectFactory(IAudioEffectFactory* factory) { g_factory.store(factory, std::memory_order_release); }
IAudioEffectFactory* GetAudioEffectFactory() { return g_factory.load(std::memory_order_acquire); }

int32_t LinkedObjectCount() { return g_linkedObjects.load(std::memory_order_acquire); }
void SetLinkedObjectCount(int32_t count) { g_linkedObjects.store(count < 0 ? 0 : count, std::memory_order_release); }
void SetLinkedEditServices(ILinkedEditServices* services) {
    g_linkedEditing.store(services != nullptr ? services : &g_noLinkedEditing, std::memory_order_release);
}

int32_t PropagateParameterChange(CAudioEffect* effect, int32_t id, float previous, float now, bool announce,
                                 int32_t code) {
    ILinkedEditServices* linked = LinkedEditingFor(effect);
    return linked != nullptr ? linked->ParameterChanged(effect, id, previous, now, announce, code) : 0;
}
int32_t PropagateSwitchChange(CAudioEffect* effect, uint32_t changedBits) {
    ILinkedEditServices* linked = LinkedEditingFor(effect);
    // Bits that are in the mask but not in the values were switched off: with switches 0x45 and
    // changed bits 0x42, the services get 0x40, so 0x2 went off.
    return linked != nullptr ? linked->SwitchesChanged(effect, effect->GetSwitches() & changedBits, changedBits) : 0;
}
int32_t PropagateCapabilityChange(CAudioEffect* effect, uint32_t bits, int32_t added) {
    ILinkedEditServices* linked = LinkedEditingFor(effect);
    return linked != nullptr ? linked->CapabilitiesChanged(effect, bits, added) : 0;
}

bool TranslatePresetNameByFolderTables(const char*, char*, int32_t) { return false; }
