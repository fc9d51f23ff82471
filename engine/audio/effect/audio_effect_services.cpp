#include "engine/audio/effect/audio_effect_services.h"

#include <atomic>

#include "engine/audio/effect/audio_effect.h"

namespace {
std::atomic<CreateAudioEffectFn> g_factory{nullptr};
std::atomic<int32_t> g_linkedObjects{0};
std::atomic<const LinkedEditHandlers*> g_linkedHandlers{nullptr};

// The handlers when a change of the effect is to pass on, else null.
const LinkedEditHandlers* LinkedHandlersFor(CAudioEffect* effect) {
    if (effect == nullptr || g_linkedObjects.load(std::memory_order_acquire) <= 0) return nullptr;
    if (!effect->TestSwitches(kSwitchLinkedEdit)) return nullptr;
    return g_linkedHandlers.load(std::memory_order_acquire);
}
}  // namespace

void SetAudioEffectFactory(CreateAudioEffectFn factory) { g_factory.store(factory, std::memory_order_release); }
CreateAudioEffectFn GetAudioEffectFactory() { return g_factory.load(std::memory_order_acquire); }

int32_t LinkedObjectCount() { return g_linkedObjects.load(std::memory_order_acquire); }
void SetLinkedObjectCount(int32_t count) { g_linkedObjects.store(count < 0 ? 0 : count, std::memory_order_release); }
void SetLinkedEditHandlers(const LinkedEditHandlers* handlers) {
    g_linkedHandlers.store(handlers, std::memory_order_release);
}

int32_t PropagateParameterChange(CAudioEffect* effect, int32_t id, float previous, float now, bool announce,
                                 int32_t code) {
    const LinkedEditHandlers* h = LinkedHandlersFor(effect);
    if (h == nullptr || h->parameter == nullptr) return 0;
    return h->parameter(effect, id, previous, now, announce, code);
}
int32_t PropagateSwitchChange(CAudioEffect* effect, uint32_t changedBits) {
    const LinkedEditHandlers* h = LinkedHandlersFor(effect);
    if (h == nullptr || h->switches == nullptr) return 0;
    return h->switches(effect, effect->GetSwitches() & changedBits, changedBits);
}
int32_t PropagateCapabilityChange(CAudioEffect* effect, uint32_t bits, int32_t added) {
    const LinkedEditHandlers* h = LinkedHandlersFor(effect);
    if (h == nullptr || h->capabilities == nullptr) return 0;
    return h->capabilities(effect, bits, added);
}

bool TranslatePresetNameByFolderTables(const char*, char*, int32_t) { return false; }
