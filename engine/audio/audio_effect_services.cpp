/*
 * Keeps the effect factory pointer in one atomic and answers the other requests with fixed
 * results, without touching their arguments.
 */
#include "engine/audio/audio_effect_services.h"

#include <atomic>

namespace {
std::atomic<CreateAudioEffectFn> g_factory{nullptr};
}  // namespace

// The release store pairs with the acquire load below: a thread that gets the new pointer also
// sees what was written before it was installed.
void SetAudioEffectFactory(CreateAudioEffectFn factory) { g_factory.store(factory, std::memory_order_release); }
CreateAudioEffectFn GetAudioEffectFactory() { return g_factory.load(std::memory_order_acquire); }

int32_t LinkedObjectCount() { return 0; }

// With a count of 0 this gives 0; any other count would give -1, not done.
int32_t PropagateParameterChange(CAudioEffect*, int32_t, float, bool, int32_t) {
    return LinkedObjectCount() == 0 ? 0 : -1;
}
int32_t PropagateSwitchChange(CAudioEffect*, uint32_t) { return LinkedObjectCount() == 0 ? 0 : -1; }
int32_t PropagateCapabilityChange(CAudioEffect*, uint32_t, int32_t) { return LinkedObjectCount() == 0 ? 0 : -1; }

int32_t ReadEffectRiffSettings(CAudioEffect*, void*) { return -1; }
int32_t WriteEffectRiffSettings(CAudioEffect*, void*) { return -1; }
int32_t LoadEffectSettingsFromIni(CAudioEffect*, const char*, const char*) { return 0; }
int32_t SaveEffectSettingsToIni(CAudioEffect*, const char*, const char*) { return 0; }

bool TranslatePresetNameByFolderTables(const char*, char*, int32_t) { return false; }
