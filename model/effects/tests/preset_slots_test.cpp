// Preset slots: a slot taken off returns what the preset changed and keeps
// what the user changed since; copies of objects own deep copies of their
// slots; the project files' effect copy goes through the effect set.

#include "model/effects/preset_slots.h"

#include <gtest/gtest.h>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/effects/master_video_effects_services.h"

namespace preset_slot_test {

class PresetSlotTest : public ple_test::ObjectFixture {
protected:
    // A preset's effect set: read from an object that carries it.
    CVideoEffects PresetSet(int32_t value13, int32_t value15) {
        PlayListEntry* donor = AddObject(10000, 11000, 0);
        SFXSetValue(donor, 13, value13, 1);
        SFXSetValue(donor, 15, value15, 1);
        CVideoEffects set;
        set.ReadFromObject(donor, 0);
        return set;
    }
};

TEST_F(PresetSlotTest, UndoKeepsTheUsersLaterChanges) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    SFXSetValue(o, 13, 100, 1);
    const CVideoEffects preset = PresetSet(500, 600);
    ASSERT_TRUE(RecordPresetSlot(o, preset, "/presets/warm.ifx", 0x1));
    preset.AddToPLEVideoEffects(o);
    EXPECT_EQ(GetPresetSlotPath(o, 0x1), "/presets/warm.ifx");
    EXPECT_EQ(GetPresetSlotPath(o, 0), "");
    EXPECT_EQ(GetPresetSlotPath(nullptr, 0), "");
    o->ple_FXValues[15] = 650;  // the user changes one of the preset's values
    UndoPresetSlot(o, 0x1);
    EXPECT_EQ(o->ple_FXValues[13], 100);
    EXPECT_TRUE(SFXIsActive(o, 13));
    EXPECT_EQ(o->ple_FXValues[15], 650);
    EXPECT_FALSE(SFXIsActive(o, 15));  // the switch was the preset's
    EXPECT_EQ(GetPresetSlot(o, 0x1), nullptr);
}

TEST_F(PresetSlotTest, CopiesOfObjectsOwnTheirSlots) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    const CVideoEffects preset = PresetSet(500, 600);
    for (uint32_t flags : {0u, 0x1u, 0x2u}) ASSERT_TRUE(RecordPresetSlot(o, preset, "p.cfx", flags));
    PlayListEntry* copy = DuplicatePlayListEntry(o);
    ASSERT_NE(copy, nullptr);
    for (uint32_t flags : {0u, 0x1u, 0x2u}) {
        ASSERT_NE(GetPresetSlot(copy, flags), nullptr);
        EXPECT_NE(GetPresetSlot(copy, flags), GetPresetSlot(o, flags));
        EXPECT_NE(GetPresetSlot(copy, flags)->preset.get(), GetPresetSlot(o, flags)->preset.get());
        EXPECT_EQ(GetPresetSlot(copy, flags)->preset->Values()[13], 500);
    }
    UndoPresetSlot(copy, 0x2);
    ASSERT_NE(GetPresetSlot(o, 0x2), nullptr);
    EXPECT_EQ(GetPresetSlot(o, 0x2)->preset->Values()[13], 500);
    DeleteUnlinkedPlayListEntry(copy);
    PlayListEntry* other = AddObject(2000, 3000, 0);
    EXPECT_FALSE(CopyPresetSlot(other, AddObject(4000, 5000, 0), 0));
    EXPECT_TRUE(CopyPresetSlot(other, o, 0));
    EXPECT_EQ(GetPresetSlotPath(other, 0), "p.cfx");
}

TEST_F(PresetSlotTest, TheProjectFilesCopyTheWholeEffectSet) {
    PlayListEntry* from = AddObject(0, 1000, 0);
    PlayListEntry* to = AddObject(2000, 3000, 0);
    SFXSetValue(from, 12, 1234, 1);
    MasterEffectServices().CopyVideoEffectsBetweenObjects(to, from);
    EXPECT_EQ(to->ple_FXValues[12], 1234);
    EXPECT_TRUE(SFXIsActive(to, 12));
}

}  // namespace preset_slot_test
