// The older effect record "oeff": the writer's fields at their offsets, and
// records of older versions switching effects on and converting their
// position fields.

#include "model/projects/object_effect_record.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"

namespace object_effect_record_test {

using file_fields::GetI32;
using file_fields::GetU32;
using file_fields::PutI32;
using file_fields::PutU32;

class ObjectEffectRecordTest : public ple_test::ObjectFixture {};

TEST_F(ObjectEffectRecordTest, WriterFieldsAtTheirOffsets) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    for (int i = 0; i < kPleKeyingParamCount; ++i) o->ple_KeyingParams[i] = 100 + i;
    o->ple_EffectFlagsB = 0x2000;
    SFXSetValue(o, RFX_BRIGHTNESS, 16384, 1);  // on: 16384 * 1000 / 32768
    SFXSetValue(o, 23, -16384, 1);             // emboss: -16384 * 500 / 32768 + 500
    o->ple_FXValues[15] = 9999;                // contrast off: written as 0
    SFXSetActive(o, 42);                       // kept as bit 0x2 of word 0
    SFXSetActive(o, 19);                       // blur: bit 0x800 of word 2
    o->ple_FXValues[19] = 0;
    for (int i = 0; i < 4; ++i) o->ple_FXValues[FX_CROP + i] = 40 + i;
    o->ple_GeometryFlags = 0x1012;

    const auto r = EncodeFileEffects(o, false);
    const uint8_t* p = r.data();
    EXPECT_EQ(GetU32(p + 0), 0x4000000u | 0x2u);  // no mix effect: the added mix marks it
    EXPECT_EQ(GetU32(p + 4), 0x2000u);
    EXPECT_EQ(GetU32(p + 8), 0x800u);
    for (size_t at : {12u, 16u, 20u, 24u}) EXPECT_EQ(GetI32(p + at), -1) << at;
    EXPECT_EQ(GetI32(p + 28), 5);
    EXPECT_EQ(GetI32(p + 32), 200);
    EXPECT_EQ(GetI32(p + 40), 100);
    EXPECT_EQ(GetI32(p + 60), 105);
    EXPECT_EQ(GetI32(p + 72), 500);
    EXPECT_EQ(GetI32(p + 76), 0);
    EXPECT_EQ(GetI32(p + 88), 250);
    EXPECT_EQ(GetI32(p + 96), 500);  // blur on at 0: (0 * 25 / 32768 + 25) * 20
    EXPECT_EQ(GetI32(p + 144), 106);
    EXPECT_EQ(GetI32(p + 148), 107);
    EXPECT_EQ(GetI32(p + 152), 112);  // parameters 12 to 15
    EXPECT_EQ(GetI32(p + 168), 108);  // parameters 8 to 11
    EXPECT_EQ(GetU32(p + 184), o->ple_ActiveFXFlags.GetDWord(0));
    EXPECT_EQ(GetU32(p + 200), 0x1012u);
    EXPECT_EQ(GetI32(p + 204), 40);
    EXPECT_EQ(GetI32(p + 216), 43);
    EXPECT_EQ(GetI32(p + 220), kFileEffectsVersion);
    EXPECT_EQ(GetI32(p + 228), 116);
    EXPECT_EQ(GetI32(p + 232), 117);

    // With a keying mix effect nothing is added; stripping takes the mix bits out.
    o->ple_KeyingFlags = 0x40000000 | 0x8000;
    o->ple_EffectFlagsC = 0x1000;
    EXPECT_EQ(GetU32(EncodeFileEffects(o, false).data()), 0x40000000u | 0x8000u | 0x2u);
    const auto stripped = EncodeFileEffects(o, true);
    EXPECT_EQ(GetU32(stripped.data()), (0x40000000u | 0x8000u | 0x2u) & 0x99FF83FFu);
    EXPECT_EQ(GetU32(stripped.data() + 8), 0x800u);
}

// Records of older versions, one table: the effects they switch on, the
// values they start with and the converted positions.
TEST_F(ObjectEffectRecordTest, OlderRecordsSwitchEffectsOnAndConvertPositions) {
    struct Case {
        const char* name;
        uint32_t word0, word2;
        int32_t version;
        int32_t oldX, oldY, oldW, oldH;
        PreviewSize preview;
        std::vector<std::pair<int32_t, int32_t>> onWithValue;  // effect id, value
        std::vector<int32_t> off;
    };
    const Case cases[] = {
        {"bits_of_word_0", 0x2 | 0x10000, 0, 9, -1, -1, -1, -1, {640, 480},
         {{42, SFXGetDefaultValue(42)}, {29, SFXGetDefaultValue(29)}}, {43, RFX_WIDTH}},
        {"distortions_start_values", 0, 0x2 | 0x10, 9, -1, -1, -1, -1, {640, 480}, {{22, 12}, {16, 14000}}, {21}},
        // 320 of 640 pixels wide: (320 * 65535 / 640) - 32768.
        {"size_and_position", 0, 0, 9, 250, 100, 500, -1, {640, 480},
         {{RFX_WIDTH, -1}, {RFX_X_POSITION, -1}, {RFX_Y_POSITION, -3278}}, {RFX_HEIGHT}},
        {"positions_without_preview_passed_over", 0, 0, 9, 250, 100, 500, 500, {0, 0}, {},
         {RFX_WIDTH, RFX_HEIGHT, RFX_X_POSITION, RFX_Y_POSITION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayListEntry* o = AddObject(0, 1000, 0);
        auto r = EncodeFileEffects(o, false);
        PutU32(r.data() + 0, c.word0);
        PutU32(r.data() + 8, c.word2);
        PutI32(r.data() + 12, c.oldX);
        PutI32(r.data() + 16, c.oldY);
        PutI32(r.data() + 20, c.oldW);
        PutI32(r.data() + 24, c.oldH);
        PutI32(r.data() + 220, c.version);
        o->ple_FXValues[RFX_BRIGHTNESS] = 777;
        EXPECT_EQ(ApplyFileEffects(o, r.data(), c.preview), c.version);
        for (const auto& [id, value] : c.onWithValue) {
            EXPECT_TRUE(SFXIsActive(o, id)) << id;
            EXPECT_EQ(o->ple_FXValues[id], value) << id;
        }
        for (int32_t id : c.off) EXPECT_FALSE(SFXIsActive(o, id)) << id;
        EXPECT_EQ(o->ple_FXValues[RFX_BRIGHTNESS], 0);  // "oefa" brings the real value
        EXPECT_EQ(o->ple_KeyingFlags, c.word0);
    }
}

TEST_F(ObjectEffectRecordTest, VersionZeroIgnoresTheLastSwitchWord) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    auto r = EncodeFileEffects(o, false);
    for (size_t at : {184u, 188u, 192u, 196u}) PutU32(r.data() + at, 0x80000001u);
    PutI32(r.data() + 220, 0);
    ApplyFileEffects(o, r.data(), {});
    EXPECT_EQ(o->ple_ActiveFXFlags.GetDWord(2), 0x80000001u);
    EXPECT_EQ(o->ple_ActiveFXFlags.GetDWord(3), 0u);
    PutI32(r.data() + 220, 1);
    ApplyFileEffects(o, r.data(), {});
    EXPECT_EQ(o->ple_ActiveFXFlags.GetDWord(3), 0x80000001u);
}

}  // namespace object_effect_record_test
