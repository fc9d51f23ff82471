#pragma once
// An effect set record with a distinct value in every field, for the tests
// of the record and of the files that carry it.

#include "model/records/effect_set_records.h"

namespace effect_set_sentinels {

inline EffectSetInfo Sentinels() {
    EffectSetInfo r;
    r.version = 1;
    r.curveCount = 3;
    r.flagsA = 0xA0000001;
    r.flagsB = 0xB0000002;
    r.flagsC = 0xC0000003;
    r.value6 = 66;
    r.preprocessFlags = 0x24;
    r.fadeIn = 2800;
    r.fadeOut = 3200;
    r.selectedCurve = 71;
    r.timeStretch = 1.25f;
    for (size_t i = 0; i < r.mix.size(); ++i) r.mix[i] = 4400 + static_cast<int32_t>(i);
    r.active = CEffFlags(0x12001200, 0x12101210, 0x12201220, 0x00300030);
    r.curves = CEffFlags(0x13601360, 0x13701370, 0x13801380, 0x00400040);
    for (size_t i = 0; i < r.values.size(); ++i) r.values[i] = 15200 + static_cast<int32_t>(i);
    return r;
}

}  // namespace effect_set_sentinels
