/*
 * Builds and frees the record describing one frame of an effect object. Building checks the path,
 * allocates zeroed memory, initialises the object's module data, then fills in data, instance,
 * module, place and direction. The record borrows what it points to, so freeing it leaves the
 * object's data and plug-in instance alone.
 */
#include "engine/video/vfx_modules/legacy_effect_call.h"

#include <cstring>

#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/vfx_modules/transition_direction.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "engine/video/vfx_modules/vfx_media.h"
#include "model/arrangement/play_list_entry.h"

LegacyEffectCall* BuildLegacyEffectCall(PlayListEntry* ple, int32_t position, int32_t track) {
    if (ple == nullptr) return nullptr;
    const std::string path = VfxMediaPath(ple->ple_Projekt);
    // The 260 characters include the terminator, so 259 is the longest path that passes.
    if (path.size() >= static_cast<size_t>(kLegacyCallPathSize)) return nullptr;  // never a cut path
    void* block = TrackedAlloc(sizeof(LegacyEffectCall), kVfxMemType);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, sizeof(LegacyEffectCall));
    auto* call = static_cast<LegacyEffectCall*>(block);
    std::memcpy(call->path, path.c_str(), path.size() + 1);

    InitLegacyEffect(ple);
    call->data = static_cast<LegacyEffectData*>(ple->ple_pEffectData);
    if (auto* instance = static_cast<VfxInstance*>(ple->ple_VfxPluginInstance)) {
        call->instance = instance;
        instance->SetFramePosition(position);
    }
    if (call->data != nullptr) {
        // Times become relative to the object: position 500 in an object from 400 to 1000 gives
        // position 100 and length 600.
        call->data->position = position - ple->ple_StartZeit;
        call->data->length = ple->ple_EndZeit - ple->ple_StartZeit;
    }
    if (VfxMediaRecord* media = VfxMediaOfObject(ple)) {
        call->module = media->pi_VfxModule.IsLoaded() ? static_cast<void*>(&media->pi_VfxModule) : nullptr;
        call->entry = media->pi_VfxEntry;
    }
    call->track = track;
    call->start = ple->ple_StartZeit;
    call->end = ple->ple_EndZeit;
    AutoSetTransitionDirection(ple);
    call->direction = GetTransitionDirection(ple);
    for (int32_t& side : call->rect) side = -1;
    return call;
}

void FreeLegacyEffectCall(LegacyEffectCall* call) {
    if (call == nullptr) return;
    call->instance = nullptr;
    TrackedFree(call, sizeof(LegacyEffectCall), kVfxMemType);
}

// With flags 3, bits 0x01 and 0x02 answer true and 0x04 false.
bool HasLegacyEffectFlag(const LegacyEffectCall* call, uint32_t bit) {
    return call != nullptr && call->data != nullptr && (call->data->capabilityFlags & bit) != 0;
}
