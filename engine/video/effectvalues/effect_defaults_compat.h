#pragma once
// The effect default values of older projects: the backward-compatibility
// table `sfxInfo` (85 rows with group rows 200 to 207) that the resize and
// position arithmetic and the conversion of older projects read. It is its
// own encoding, beside the model's effect parameter table, never derived
// from it (Zoom -26215 here is factor 1 on the old level scale, where the
// model's table has 0).

#include <cstdint>
#include <functional>
#include <string>

namespace bwds_compat {

struct SfxInfoRow {
    int32_t group;     // effect number of the parent group, -1 for a top group
    int32_t effectId;  // effect number (ListNumber), or a group number 200..207
    int32_t nameId;    // string id, -1 for none
    int32_t value;     // default value
};

int32_t GetSfxInfoRowCount();  // 85
const SfxInfoRow& GetSfxInfoRow(int32_t row);
// The first row, in table order, of the effect number; -1 when none.
int32_t FindSfxInfoRow(int32_t effectId);
// The default of the effect's row; without a row a warning goes to the trace
// and `none` is returned. The one-argument form passes 0.
int32_t SFXGetDefaultValue(int32_t effectId, int32_t none);
int32_t SFXGetDefaultValue(int32_t effectId);

// Tests listen to the trace lines of this table.
void SetCompatTraceSink(std::function<void(const std::string&)> sink);

}  // namespace bwds_compat
