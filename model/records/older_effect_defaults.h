#pragma once
// The effect defaults of older versions: an effect tree of 85 rows (groups
// 200..207 and the effects under them) with the value each effect started
// from. Objects of older files whose switched-off effects still hold these
// values are moved to today's defaults.

#include <cstdint>

struct OlderEffectRow {
    int32_t Group;     // the parent group's number, -1 for a top-level group
    int32_t EffectId;  // an effect id, or a group number 200..207
    int32_t StringId;  // the name's string, -1 without one
    int32_t DefaultValue;
};

inline constexpr int32_t kOlderEffectRowCount = 85;
const OlderEffectRow* OlderEffectRows();

// The first row of the number in table order, -1 when none (effect 36 stands
// in two rows; the first one counts).
int32_t FindOlderEffectRow(int32_t effectId);
// The older default of an effect; false (and *value untouched) when the
// older table does not know it.
bool GetOldEffectDefault(int32_t effectId, int32_t* value);
