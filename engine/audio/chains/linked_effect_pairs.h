#pragma once
// Linked effect pairs: the effects rack treats the reverb family with the
// echo family, and the multiband dynamics (238) with the second advanced
// dynamics (400), as one unit with a single preset list. Entry n of that
// combined list sets both effects from fixed rows: on or off, bypassed or
// not, and which of its own presets to apply.

#include <cstdint>

class IAudioEffect;

struct CombinedPresetRow {
    int32_t on;      // non-zero: switch on, zero: switch off
    int32_t bypass;  // non-zero: bypass on
    int32_t preset;  // the effect's own preset to apply; -1 none
};

// The partner of an effect type: family 40 for the reverb family (21), 400
// for 238; 0 for every other type.
int32_t LinkedPartnerType(int32_t type);
// The rows of a family or type (25 for 21 and 40, 26 for 238 and 400); null
// and 0 rows for anything else.
const CombinedPresetRow* CombinedPresetTable(int32_t familyOrType, int32_t* rows);
// The chain's effect of the partner type (FindFirstEff with option 0x08);
// null for null arguments or an effect without a partner type.
IAudioEffect* FindLinkedPartner(IAudioEffect* effect, IAudioEffect* chain);
// Gives the partner (found in the chain when none is given) the effect's off
// switch, keeping its other switches.
void CopyOffSwitchToPartner(IAudioEffect* effect, IAudioEffect* chain, IAudioEffect* partner);
// With a partner of the pair: both effects take the entry's row of their own
// table (an entry beyond a table leaves that effect alone; a negative entry
// changes nothing). Without one: an effect that is switched off is switched
// on and the entry applied as its own preset, the flag passed on.
void ApplyCombinedPreset(int32_t entry, IAudioEffect* effect, IAudioEffect* partner, int32_t flag);
