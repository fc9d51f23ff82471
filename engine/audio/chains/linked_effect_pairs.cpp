/*
 * Turns one entry number of a combined preset list into settings for two effects. The row tables
 * are built at compile time; CombinedPresetTable selects one by family or type, and
 * ApplyCombinedPreset looks the same entry up for each effect in that effect's own table. The two
 * sides therefore stay in step through the shared index alone. LinkedPartnerType defines the
 * pairing in one direction, from the reverb family or 238 to its partner, and the partner search
 * and the copying of the off switch build on it.
 */
#include "engine/audio/chains/linked_effect_pairs.h"

#include <array>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"

namespace linked_effect_pairs {

constexpr uint32_t kSwitchOffBit = 0x2;
constexpr int32_t kReverbFamily = 21;
constexpr int32_t kEchoFamily = 40;
constexpr int32_t kMultibandDynamics = 238;
constexpr int32_t kAdvancedDynamics2 = 400;
constexpr int32_t kPairRows = 25;
constexpr int32_t kDynamicsRows = 26;

using Table25 = std::array<CombinedPresetRow, kPairRows>;
using Table26 = std::array<CombinedPresetRow, kDynamicsRows>;

// Rows 0..6 on with their own preset number; the rest off with preset 0.
constexpr Table25 MakeReverbTable() {
    Table25 t{};
    for (int32_t i = 0; i < kPairRows; ++i) t[i] = i < 7 ? CombinedPresetRow{1, 0, i} : CombinedPresetRow{0, 0, 0};
    return t;
}

// Rows 0..6 on and bypassed, keeping their preset; the rest off with preset 0.
constexpr Table25 MakeEchoTable() {
    Table25 t{};
    for (int32_t i = 0; i < kPairRows; ++i) t[i] = i < 7 ? CombinedPresetRow{1, 1, -1} : CombinedPresetRow{0, 0, 0};
    return t;
}

// Row and preset number are the same here, so entry 12 applies preset 12 with the effect on and
// not bypassed.
constexpr Table26 MakeMultibandTable() {
    Table26 t{};
    for (int32_t i = 0; i < kDynamicsRows; ++i) t[i] = CombinedPresetRow{1, 0, i};
    return t;
}

// Rows 0..15 preset 4, bypassed in rows 6, 8-11, 13 and 14; rows 16..25 presets 5..14.
constexpr Table26 MakeAdvancedTable() {
    Table26 t{};
    for (int32_t i = 0; i < kDynamicsRows; ++i) {
        const bool bypass = i == 6 || (i >= 8 && i <= 11) || i == 13 || i == 14;
        t[i] = i < 16 ? CombinedPresetRow{1, bypass ? 1 : 0, 4} : CombinedPresetRow{1, 0, i - 11};
    }
    return t;
}

constexpr Table25 kReverbTable = MakeReverbTable();
constexpr Table25 kEchoTable = MakeEchoTable();
constexpr Table26 kMultibandTable = MakeMultibandTable();
constexpr Table26 kAdvancedTable = MakeAdvancedTable();

// Needs an entry of 0 or more: only the upper bound is tested here, and ApplyCombinedPreset turns
// negative entries away first.
void ApplyRow(IAudioEffect* effect, int32_t entry) {
    int32_t rows = 0;
    const CombinedPresetRow* table = CombinedPresetTable(DefaultFamilyOf(effect->GetEffectType()), &rows);
    if (table == nullptr || entry >= rows) return;
    const CombinedPresetRow& row = table[entry];
    effect->SetOn(row.on != 0, 0, false);
    effect->SetBypass(row.bypass != 0, 0, false);
    // A preset of -1 keeps the current one. Entry 3 gives a reverb its preset 3, while the echo is
    // switched on and bypassed with its preset unchanged.
    if (row.preset >= 0) effect->ApplyPreset(row.preset, 0, 0);
}

}  // namespace linked_effect_pairs

using namespace linked_effect_pairs;

int32_t LinkedPartnerType(int32_t type) {
    if (DefaultFamilyOf(type) == kReverbFamily) return kEchoFamily;
    if (type == kMultibandDynamics) return kAdvancedDynamics2;
    return 0;
}

const CombinedPresetRow* CombinedPresetTable(int32_t familyOrType, int32_t* rows) {
    const CombinedPresetRow* table = nullptr;
    int32_t n = 0;
    switch (familyOrType) {
    case kReverbFamily: table = kReverbTable.data(); n = kPairRows; break;
    case kEchoFamily: table = kEchoTable.data(); n = kPairRows; break;
    case kMultibandDynamics: table = kMultibandTable.data(); n = kDynamicsRows; break;
    case kAdvancedDynamics2: table = kAdvancedTable.data(); n = kDynamicsRows; break;
    default: break;
    }
    // An unknown family still writes 0, so a caller that passes rows gets a defined count along
    // with the null table.
    if (rows != nullptr) *rows = n;
    return table;
}

IAudioEffect* FindLinkedPartner(IAudioEffect* effect, IAudioEffect* chain) {
    if (effect == nullptr || chain == nullptr) return nullptr;
    const int32_t partnerType = LinkedPartnerType(effect->GetEffectType());
    return partnerType == 0 ? nullptr : chain->FindFirstEff(partnerType, 0x08);
}

void CopyOffSwitchToPartner(IAudioEffect* effect, IAudioEffect* chain, IAudioEffect* partner) {
    if (effect == nullptr) return;
    if (partner == nullptr) partner = FindLinkedPartner(effect, chain);
    if (partner == nullptr) return;
    const uint32_t off = effect->GetSwitches() & kSwitchOffBit;
    // The bit is copied both ways, set or cleared: an effect with 0x42 turns a partner's 0x9 into
    // 0xB, and an effect with 0x40 turns 0xB back into 0x9.
    partner->SetSwitches((partner->GetSwitches() & ~kSwitchOffBit) | off, true);
}

void ApplyCombinedPreset(int32_t entry, IAudioEffect* effect, IAudioEffect* partner, int32_t flag) {
    if (effect == nullptr) return;
    // The order of the arguments matters: swapped, the pair is not recognised, and only the first
    // effect is changed, by the path for a single effect below.
    if (partner != nullptr &&
        LinkedPartnerType(effect->GetEffectType()) == DefaultFamilyOf(partner->GetEffectType())) {
        if (entry < 0) return;
        ApplyRow(effect, entry);
        ApplyRow(partner, entry);
        return;
    }
    if ((effect->GetSwitches() & kSwitchOffBit) != 0) effect->SetSwitches(effect->GetSwitches() & ~kSwitchOffBit, true);
    effect->ApplyPreset(entry, 0, flag);
}
