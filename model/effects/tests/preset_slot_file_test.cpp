// Preset slot lists in files: every slot comes back as a real slot with both
// effect sets and their key-frame curves, and is written again to the same
// bytes; damaged lists fail or fall back to defaults without losing a slot.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/effects/effect_set_snapshot.h"
#include "model/effects/preset_slots.h"
#include "model/projects/object_file.h"
#include "model/projects/preset_slot_file_services.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/tests/support/effect_set_sentinels.h"
#include "model/records/tests/support/riff_fixture.h"

namespace preset_slot_file_test {

using riff_fixture::Chunk;
using riff_fixture::Form;
using riff_fixture::List;

constexpr FOURCC kTestForm = mmioFOURCC('T', 'E', 'S', 'T');

// A set with the sentinel record and two curves of its own: one built-in
// effect with two points, one plug-in parameter curve with keys.
std::unique_ptr<CVideoEffects> SetWithCurves(int32_t seed) {
    auto set = std::make_unique<CVideoEffects>();
    EffectSetInfo info = effect_set_sentinels::Sentinels();
    info.values[3] = seed;
    set->TakeSnapshotInfo(info);
    ObjectCurve* a = ORFXCreateCurve(RFX_BRIGHTNESS, nullptr, nullptr);
    a->oc_Flags = CURVE_SMOOTH;
    AddCurvePoint(a, {100 + seed, 7, 1, 0.0});
    AddCurvePoint(a, {900 + seed, -7, 2, 1.0});
    set->AppendCurve(a);
    const uint8_t plugin[16] = {0xAB, static_cast<uint8_t>(seed)}, param[16] = {0xCD, 2};
    ObjectCurve* b = ORFXCreateCurve(FX_GENERAL_VFX_PLUGIN_EFFECT, plugin, param);
    AddCurvePoint(b, {500, 3, 0, -1.0});  // a place not yet computed stays as it is
    set->AppendCurve(b);
    return set;
}

void ExpectSameSet(const CVideoEffects& a, const CVideoEffects& b) {
    EXPECT_EQ(a.SnapshotInfo(), b.SnapshotInfo());
    ASSERT_EQ(a.Curves().size(), b.Curves().size());
    for (size_t i = 0; i < a.Curves().size(); ++i) EXPECT_TRUE(SameCurve(*a.Curves()[i], *b.Curves()[i])) << i;
}

class PresetSlotFileTest : public ple_test::ObjectFixture {
protected:
    // The object file reaches the slots through the model's seam, as the program wires it.
    void SetUp() override {
        ObjectFixture::SetUp();
        SetPresetSlotFileServices(&EffectSetPresetSlotFiles());
    }
    void TearDown() override {
        SetPresetSlotFileServices(nullptr);
        ObjectFixture::TearDown();
    }

    // Saves the object as the one object list of RIFF "TEST": SaveObjectInFile's answer.
    int SaveObject(PlayListEntry* ple, const std::string& path) {
        const PhysicalProjectTable sources = {media_};
        auto file = plat::MmioFile::Open(path, MMIO_WRITE | MMIO_CREATE);
        MMCKINFO form{};
        form.fccType = kTestForm;
        if (file == nullptr || file->CreateChunk(&form, MMIO_CREATERIFF) != MMSYSERR_NOERROR) return -1;
        const int saved = SaveObjectInFile(movie_, track_, ple, path, *file, 0, sources);
        if (file->Ascend(&form, 0) != MMSYSERR_NOERROR || file->Close() != MMSYSERR_NOERROR) return -1;
        return saved;
    }
    // Reads the file's first list back as an unlinked object; null when refused.
    PlayListEntry* LoadObject(const std::string& path) {
        const PhysicalProjectTable sources = {media_};
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        MMCKINFO form{}, list{};
        if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR ||
            file->Descend(&list, &form, 0) != MMSYSERR_NOERROR)
            return nullptr;
        ObjectLoadContext context;
        context.sources = &sources;
        return LoadObjectFromFile(path, *file, list, nullptr, movie_, -1, context);
    }

    // Writes the object's three slot lists into RIFF "TEST".
    std::string WriteSlots(PlayListEntry* o, const char* name) {
        const std::string path = TempPath(name);
        auto file = plat::MmioFile::Open(path, MMIO_WRITE | MMIO_CREATE);
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return {};
        MMCKINFO form{};
        form.fccType = kTestForm;
        EXPECT_EQ(file->CreateChunk(&form, MMIO_CREATERIFF), MMSYSERR_NOERROR);
        for (uint32_t flags : {0u, 1u, 2u}) EXPECT_EQ(WritePresetSlot(o, *file, flags), 1) << flags;
        EXPECT_EQ(file->Ascend(&form, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(file->Close(), MMSYSERR_NOERROR);
        return riff_fixture::ReadBytes(path);
    }

    // Reads every list of the file's form onto the object as the object
    // reader does; false as soon as one list fails.
    bool ReadSlots(PlayListEntry* o, const std::string& bytes, const char* name) {
        const std::string path = TempPath(name);
        if (!riff_fixture::WriteBytes(path, bytes)) return false;
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        MMCKINFO form{};
        if (file == nullptr || file->Descend(&form, nullptr, 0) != MMSYSERR_NOERROR) return false;
        MMCKINFO list{};
        bool ok = true;
        while (ok && file->Descend(&list, &form, 0) == MMSYSERR_NOERROR) {
            const uint32_t flags = list.fccType == mmioFOURCC('i', 'f', 'x', 'u')   ? 1
                                   : list.fccType == mmioFOURCC('p', 'f', 'x', 'u') ? 2
                                                                                     : 0;
            ok = ReadPresetSlots(o, *file, list, flags) == 1 && file->Ascend(&list, 0) == MMSYSERR_NOERROR;
        }
        return ok;
    }

    void PutSlot(PlayListEntry* o, uint32_t flags, const char* path, int32_t seed) {
        auto* slot = new PresetSlot{path, SetWithCurves(seed), SetWithCurves(seed + 50)};
        FreePresetSlot(o, flags);
        o->ple_Attachments[PresetSlotIndex(flags)] = slot;
    }
};

TEST_F(PresetSlotFileTest, EverySlotWithItsCurvesComesBackAndRewritesTheSameBytes) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    PutSlot(o, 0, "/presets/combined.cfx", 1);
    PutSlot(o, 1, "/presets/bild.ifx", 2);
    PutSlot(o, 2, "/presets/hochkant/ü.ifx", 3);
    const std::string first = WriteSlots(o, "slots_a.riff");
    EXPECT_NE(first.find("orup"), std::string::npos);

    PlayListEntry* back = AddObject(2000, 3000, 0);
    ASSERT_TRUE(ReadSlots(back, first, "slots_in.riff"));
    for (uint32_t flags : {0u, 1u, 2u}) {
        SCOPED_TRACE(flags);
        const PresetSlot* want = GetPresetSlot(o, flags);
        const PresetSlot* got = GetPresetSlot(back, flags);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->path, want->path);
        ASSERT_NE(got->preset, nullptr);
        ASSERT_NE(got->previous, nullptr);
        ExpectSameSet(*want->preset, *got->preset);
        ExpectSameSet(*want->previous, *got->previous);
    }
    EXPECT_EQ(WriteSlots(back, "slots_b.riff"), first);
}

// The object writer and reader carry the slots as part of the object list.
TEST_F(PresetSlotFileTest, ObjectListsCarryTheirSlots) {
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    PlayListEntry* o = AddObject(0, 1000, 0);
    PutSlot(o, 0, "c.cfx", 5);
    PutSlot(o, 2, "p.ifx", 6);
    const std::string a = TempPath("obj_a.riff"), b = TempPath("obj_b.riff");
    ASSERT_EQ(SaveObject(o, a), 1);
    PlayListEntry* back = LoadObject(a);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetPresetSlot(back, 1), nullptr);
    for (uint32_t flags : {0u, 2u}) {
        ASSERT_NE(GetPresetSlot(back, flags), nullptr);
        ExpectSameSet(*GetPresetSlot(o, flags)->preset, *GetPresetSlot(back, flags)->preset);
        ExpectSameSet(*GetPresetSlot(o, flags)->previous, *GetPresetSlot(back, flags)->previous);
    }
    ASSERT_EQ(SaveObject(back, b), 1);
    EXPECT_EQ(riff_fixture::ReadBytes(a), riff_fixture::ReadBytes(b));
    DeleteUnlinkedPlayListEntry(back);
}

// Without the effect sets behind the seam an object's slots are an error both
// ways, never silently left out of the file or skipped when read; an object
// without slots needs no effect sets.
TEST_F(PresetSlotFileTest, WithoutTheEffectSetsSlotsAreRefusedNotDropped) {
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    PlayListEntry* o = AddObject(0, 1000, 0);
    PutSlot(o, 0, "c.cfx", 5);
    PlayListEntry* plain = AddObject(2000, 3000, 0);
    const std::string withSlot = TempPath("with_slot.riff"), without = TempPath("without.riff");
    ASSERT_EQ(SaveObject(o, withSlot), 1);

    SetPresetSlotFileServices(nullptr);
    EXPECT_EQ(SaveObject(o, TempPath("refused.riff")), 0);
    EXPECT_EQ(LoadObject(withSlot), nullptr);
    ASSERT_EQ(SaveObject(plain, without), 1);
    PlayListEntry* back = LoadObject(without);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ple_EndZeit - back->ple_StartZeit, 1000);
    DeleteUnlinkedPlayListEntry(back);
}

TEST_F(PresetSlotFileTest, SlotCurvesReachTheObjectWhenThePresetIsApplied) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    PutSlot(o, 1, "p.ifx", 4);
    PlayListEntry* back = AddObject(0, 1000, 0);
    ASSERT_TRUE(ReadSlots(back, WriteSlots(o, "apply.riff"), "apply_in.riff"));
    GetPresetSlot(back, 1)->preset->AddToPLEVideoEffects(back);
    const ObjectCurve* curve = ORFXFindCurve(back, RFX_BRIGHTNESS);
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(SameCurve(*curve, *GetPresetSlot(o, 1)->preset->Curves()[0]));
}

TEST_F(PresetSlotFileTest, SlotWithoutOneOfItsSetsIsNotWritten) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    o->ple_Attachments[0] = new PresetSlot{"p.cfx", SetWithCurves(1), nullptr};
    auto file = plat::MmioFile::Open(TempPath("lacking.riff"), MMIO_WRITE | MMIO_CREATE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(WritePresetSlot(o, *file, 0), 0);
    EXPECT_EQ(WritePresetSlot(o, *file, 1), 1);  // an empty slot writes nothing and succeeds
    file->Close();
}

// Damaged and unusual slot lists, one table: what the read answers and
// which slots exist afterwards.
TEST_F(PresetSlotFileTest, DamagedAndUnusualLists) {
    const auto rec = [](const std::string& path) {
        const auto r = EncodePresetSlotRecord(path);
        return std::string(r.begin(), r.end());
    };
    const auto vdfx = [](int32_t value0) {
        EffectSetInfo info;
        info.values[0] = value0;
        const auto b = EncodeEffectSetInfo(info);
        return List("vdfx", Chunk("vdsi", std::string(b.begin(), b.end())));
    };
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        bool slot0;            // slot 0 exists afterwards
        int32_t presetValue0;  // of slot 0's preset set, when it exists
        int32_t previousValue0;
    };
    const Case cases[] = {
        {"whole", List("cfxu", Chunk("cfxs", rec("a.cfx")) + vdfx(11) + vdfx(22)), true, true, 11, 22},
        {"third_set_passed_over", List("cfxu", Chunk("cfxs", rec("a.cfx")) + vdfx(11) + vdfx(22) + vdfx(33)), true,
         true, 11, 22},
        {"record_only_gets_default_sets", List("cfxu", Chunk("cfxs", rec("a.cfx"))), true, true, 0, 0},
        {"one_set_the_other_default", List("cfxu", Chunk("cfxs", rec("a.cfx")) + vdfx(11)), true, true, 11, 0},
        {"empty_record_makes_no_slot", List("cfxu", Chunk("cfxs", "") + vdfx(11) + vdfx(22)), true, false, 0, 0},
        {"unknown_chunk_passed_over", List("cfxu", Chunk("cfxs", rec("a.cfx")) + Chunk("zzzz", "x") + vdfx(11) + vdfx(22)),
         true, true, 11, 22},
        {"short_record_keeps_the_path_it_has", List("cfxu", Chunk("cfxs", rec("a.cfx").substr(0, 6)) + vdfx(11)), true,
         true, 11, 0},
        // The record claims 264 bytes but the file ends inside it.
        {"truncated_record", List("cfxu", Chunk("cfxs", rec("a.cfx").substr(0, 40), 264)), false, false, 0, 0},
        {"truncated_set", List("cfxu", Chunk("cfxs", rec("a.cfx")) +
                                           List("vdfx", Chunk("vdsi", std::string(100, '\1'), 628))),
         false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayListEntry* o = AddObject(0, 1000, 0);
        EXPECT_EQ(ReadSlots(o, Form("TEST", c.body), c.name), c.ok);
        const PresetSlot* slot = GetPresetSlot(o, 0);
        EXPECT_EQ(slot != nullptr, c.slot0);
        if (slot == nullptr || !c.ok) continue;
        ASSERT_NE(slot->preset, nullptr);
        ASSERT_NE(slot->previous, nullptr);
        EXPECT_EQ(slot->preset->Values()[0], c.presetValue0);
        EXPECT_EQ(slot->previous->Values()[0], c.previousValue0);
        // Whatever was read is written again.
        auto file = plat::MmioFile::Open(TempPath(std::string(c.name) + ".out"), MMIO_WRITE | MMIO_CREATE);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(WritePresetSlot(o, *file, 0), 1);
        file->Close();
    }
}

}  // namespace preset_slot_file_test
