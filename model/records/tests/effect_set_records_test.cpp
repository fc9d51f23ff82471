#include "model/records/effect_set_records.h"

#include <gtest/gtest.h>

#include "model/records/file_fields.h"
#include "model/records/tests/support/effect_set_sentinels.h"

namespace effect_set_records_test {

using file_fields::GetF32;
using file_fields::GetI32;
using file_fields::GetU32;

using effect_set_sentinels::Sentinels;

// Offsets pinned independently of the decoder; the reserved word stays 0.
TEST(EffectSetInfo, GoldenOffsetsAndRoundTrip) {
    const EffectSetInfo r = Sentinels();
    const auto b = EncodeEffectSetInfo(r);
    EXPECT_EQ(GetI32(&b[4]), 3);
    EXPECT_EQ(GetU32(&b[8]), 0xA0000001u);
    EXPECT_EQ(GetU32(&b[16]), 0xC0000003u);
    EXPECT_EQ(GetI32(&b[24]), 0x24);
    EXPECT_EQ(GetI32(&b[36]), 71);
    EXPECT_EQ(GetF32(&b[40]), 1.25f);
    EXPECT_EQ(GetI32(&b[44]), 4400);
    EXPECT_EQ(GetI32(&b[112]), 4417);
    EXPECT_EQ(GetU32(&b[116]), 0u);
    EXPECT_EQ(GetU32(&b[120]), 0x12001200u);
    EXPECT_EQ(GetU32(&b[148]), 0x00400040u);
    EXPECT_EQ(GetI32(&b[152]), 15200);
    EXPECT_EQ(GetI32(&b[624]), 15318);
    EXPECT_EQ(DecodeEffectSetInfo(b.data(), b.size()), r);
}

// Short records keep what they hold and leave the rest at the defaults
// (version 1, no selected curve, everything else 0); extra bytes are ignored.
TEST(EffectSetInfo, ShortAndLongRecords) {
    const EffectSetInfo full = Sentinels();
    const auto b = EncodeEffectSetInfo(full);
    std::vector<uint8_t> longer(b.begin(), b.end());
    longer.resize(kEffectSetInfoSize + 7, 0xFF);

    const EffectSetInfo none = DecodeEffectSetInfo(b.data(), 0);
    EXPECT_EQ(none, EffectSetInfo{});
    EXPECT_EQ(none.version, 1);
    EXPECT_EQ(none.selectedCurve, -1);
    EXPECT_EQ(DecodeEffectSetInfo(nullptr, 628), EffectSetInfo{});

    // 152 bytes: the flags and both sets, every effect value 0.
    EffectSetInfo head = DecodeEffectSetInfo(b.data(), 152);
    EXPECT_TRUE(head.active.Equals(full.active));
    EXPECT_TRUE(head.curves.Equals(full.curves));
    EXPECT_EQ(head.selectedCurve, 71);
    for (int32_t v : head.values) EXPECT_EQ(v, 0);

    // One byte short: the last value is partly default (its high byte 0).
    const EffectSetInfo almost = DecodeEffectSetInfo(b.data(), kEffectSetInfoSize - 1);
    EXPECT_EQ(almost.values[117], full.values[117]);
    EXPECT_EQ(almost.values[118], full.values[118] & 0x00FFFFFF);

    // One byte: only the version's low byte.
    const uint8_t two[] = {2};
    EXPECT_EQ(DecodeEffectSetInfo(two, 1).version, 2);

    EXPECT_EQ(DecodeEffectSetInfo(longer.data(), longer.size()), full);
}

TEST(PresetSlotRecord, PathFieldAndCutting) {
    const auto b = EncodePresetSlotRecord("/home/u/Presets/Warm.cfx");
    EXPECT_EQ(GetI32(b.data()), 1);
    EXPECT_EQ(DecodePresetSlotPath(b.data(), b.size()), "/home/u/Presets/Warm.cfx");
    EXPECT_EQ(DecodePresetSlotPath(b.data(), 4), "");
    EXPECT_EQ(DecodePresetSlotPath(b.data(), 10), "/home/");

    // 258 ASCII bytes and then a two-byte character: it does not fit whole
    // before the terminator, so it is left out rather than split.
    const std::string tooLong = std::string(258, 'a') + "\xC3\xA4" + "b";
    const auto cut = EncodePresetSlotRecord(tooLong);
    EXPECT_EQ(cut[4 + 258], 0);
    EXPECT_EQ(DecodePresetSlotPath(cut.data(), cut.size()), std::string(258, 'a'));
}

}  // namespace effect_set_records_test
