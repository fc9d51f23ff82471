/*
 * Maps effect type numbers to compounds, families and search filters through fixed ranges. The
 * family lookup builds on the compound lookup, and the membership test builds on the family
 * lookup.
 */
#include "engine/audio/effect/effect_type_family.h"

int32_t CompoundOfPart(int32_t type) {
    if (type >= 200 && type <= 202) return 203;
    if (type >= 350 && type <= 352) return 353;
    if (type >= 360 && type <= 362) return 363;
    return 3;
}

int32_t FamilyOfType(int32_t type) {
    const int32_t compound = CompoundOfPart(type);
    // 3 means no compound here, so it must not be passed on as a family.
    if (compound != 3) return compound;
    if (type >= 211 && type <= 230) return 210;
    return 0;
}

bool TypeInFamily(int32_t type, int32_t family) {
    return family == 0 || type == family || FamilyOfType(type) == family;
}

// A group filter need not match its own number: filter 80 accepts 81 and 236 but not 80, while
// filter 40 accepts 40.
bool EffectTypeMatches(int32_t type, int32_t filter) {
    const auto in = [type](int32_t low, int32_t high) { return type >= low && type <= high; };
    switch (filter) {
    case 0: return true;
    case 4: return false;
    case 20: return in(22, 58);
    case 21: return in(22, 38);
    case 40: return in(40, 58);
    case 60: return in(60, 78);
    case 80: return in(81, 98) || type == 236;
    case 100: return in(101, 118);
    case 120: return in(120, 138);
    case 140: return in(140, 169);
    case 170: return in(171, 188) || type == 235;
    case 211: return in(212, 219);
    case 221: return in(222, 229);
    default: return type == filter;
    }
}
