/*
 * Holds one program-wide list of effect types and tells whether an effect matches it, by its own
 * type or by family. A 0 in the list is a free place, and an empty list means that there is no
 * filter. The version words and the flag setter do not use the list.
 */
#include "engine/audio/files/effect_type_filter.h"

#include <vector>

#include "engine/audio/effect/audio_effect_interface.h"

namespace {

// Filled, used and cleared by the rack on the user-interface thread only.
std::vector<int32_t>& Filter() {
    static std::vector<int32_t> entries;
    return entries;
}

constexpr uint32_t kEffectsStateFlag = 0x800000;

}  // namespace

// The result lies inside its own family, so applying the function again changes nothing: 46 gives
// 40, and 40 gives 40.
int32_t EffectTypeGroup(int32_t type) {
    if (type >= 20 && type <= 38) return 24;
    if (type >= 40 && type <= 58) return 40;
    if (type >= 60 && type <= 78) return 60;
    if (type >= 80 && type <= 98) return 84;
    if (type >= 120 && type <= 138) return 120;
    return 0;
}

void AddEffectTypeToFilter(int32_t type, int32_t capacity) {
    if (capacity <= 0) return;
    std::vector<int32_t>& entries = Filter();
    // New places are filled with 0, meaning free; going from 4 to 2 drops the last two entries.
    if (entries.size() != static_cast<size_t>(capacity)) entries.resize(static_cast<size_t>(capacity), 0);
    for (int32_t e : entries)
        if (e == type) return;
    for (int32_t& e : entries) {
        if (e == 0) {
            e = type;
            return;
        }
    }
}

void ClearEffectTypeFilter() {
    Filter().clear();
    Filter().shrink_to_fit();
}

bool IsEffectTypeFilterSet() { return !Filter().empty(); }

bool IsEffectInFilter(IAudioEffect* effect, int32_t* group) {
    if (effect == nullptr) return false;
    const int32_t type = effect->GetEffectType();
    const int32_t family = EffectTypeGroup(type);
    // Written before the filter is looked at, and left alone outside the families, so callers
    // should set it beforehand.
    if (family != 0 && group != nullptr) *group = family;
    if (type == 0 || !IsEffectTypeFilterSet()) return true;
    for (int32_t e : Filter()) {
        if (e == 0) continue;
        // Family 0 must not be compared, or all types outside the families would match each other.
        // A listed 30 accepts a 24, as both give 24.
        if (e == type || (family != 0 && EffectTypeGroup(e) == family)) return true;
    }
    return false;
}

uint32_t GetAFXFormatVersion() { return 0x0D250000; }
uint32_t GetAFXTempoAdaptionVersion() { return 0x0D240103; }

bool SetEffectsStateFlag(IAudioEffect** effects, int32_t count, bool set) {
    if (effects == nullptr || effects[0] == nullptr || count <= 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (effects[i] == nullptr) continue;
        if (set)
            effects[i]->SetStateFlags(kEffectsStateFlag);
        else
            effects[i]->ClearStateFlags(kEffectsStateFlag);
    }
    return true;
}
