/*
 * Turns the first settings table of an effect file into calls on an audio object. The table is
 * read before the object is touched, then record 0 drives one effect and record 1 the gains.
 */
#include "engine/audio/objects/effect_tables.h"

#include <cstdint>

#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/objects/audio_object.h"

namespace {

// The parameter or channel a table pair names.
int32_t PairTarget(uint32_t reference, uint32_t position) {
    // 0x10000002 gives 2 at any position; a plain 7 in the first pair gives 0.
    return static_cast<int32_t>((reference & 0x10000000u) != 0 ? reference & 0x0FFFFFFFu : position);
}

}  // namespace

bool ApplyEffectTablesToAudioObject(const char* path, CAudioObject* object) {
    if (path == nullptr || *path == '\0' || object == nullptr) return false;
    EffectTable table;
    const bool found = ReadFirstEffectTable(path, &table);
    if (!found || table.entries.empty()) return false;
    constexpr double kFull = 4294967296.0;  // 2^32: a fraction never reaches the maximum
    const EffectSetEntry& effect = table.entries[0];
    // Binding comes first, since an unbound index refuses the calls below.
    object->BindEffects(kAudioIndexTempo, false);
    object->SetEffectExtra(kAudioIndexTempo, effect.menuIndex == 3 ? 169 : static_cast<int32_t>(effect.menuIndex));
    for (uint32_t j = 0; j < effect.pairCount; ++j) {
        const int32_t parameter = PairTarget(effect.pairs[2 * j], j);
        int32_t index = 0;
        float min = 0, max = 0;
        // A skipped pair still counts, so later positions keep their meaning.
        if (object->GetEffectParameterRange({kAudioIndexTempo, parameter, &index, &min, &max}) == 0) continue;
        // 0x80000000 is 0.5, so a range of 0.25..4 gives 2.125.
        const double value = min + effect.pairs[2 * j + 1] / kFull * (max - min);
        object->SetEffectParameter(kAudioIndexTempo, parameter, static_cast<float>(value), 1);
    }
    if (table.entries.size() > 1) {
        const EffectSetEntry& gains = table.entries[1];
        for (uint32_t j = 0; j < gains.pairCount; ++j)
            object->SetChannelGain(PairTarget(gains.pairs[2 * j], j),
                                   static_cast<float>(gains.pairs[2 * j + 1] / kFull * 4.5));
    }
    // Also true when pairs were skipped or gains refused.
    return true;
}
