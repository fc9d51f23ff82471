#include "engine/audio/effect_type_family.h"

int32_t CompoundOfPart(int32_t type) {
    if (type >= 200 && type <= 202) return 203;
    if (type >= 350 && type <= 352) return 353;
    if (type >= 360 && type <= 362) return 363;
    return 3;
}

int32_t FamilyOfType(int32_t type) {
    const int32_t compound = CompoundOfPart(type);
    if (compound != 3) return compound;
    if (type >= 211 && type <= 230) return 210;
    return 0;
}

bool TypeInFamily(int32_t type, int32_t family) {
    return family == 0 || type == family || FamilyOfType(type) == family;
}
