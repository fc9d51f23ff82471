// The preset slot lists of an object in files: LIST "cfxu"/"ifxu"/"pfxu"
// with the slot's record ("cfxs"/"ifxs"/"pfxs"), then the preset's effect
// set and the object's earlier set, each a LIST "vdfx".

#include <array>
#include <memory>
#include <new>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/effects/effect_set_snapshot.h"
#include "model/effects/preset_slots.h"
#include "model/projects/preset_slot_file_services.h"
#include "model/records/file_fields.h"

namespace {

// Indexed by PresetSlotIndex, so the order must match the slot numbers: flags 0x1 give index 1 and
// thus "ifxu" with the record "ifxs".
constexpr std::array<FOURCC, 3> kSlotLists = {mmioFOURCC('c', 'f', 'x', 'u'), mmioFOURCC('i', 'f', 'x', 'u'),
                                              mmioFOURCC('p', 'f', 'x', 'u')};
constexpr std::array<FOURCC, 3> kSlotRecords = {mmioFOURCC('c', 'f', 'x', 's'), mmioFOURCC('i', 'f', 'x', 's'),
                                                mmioFOURCC('p', 'f', 'x', 's')};

// Turns a record chunk's id back into its slot number, so "pfxs" gives 2; -1 marks a chunk that is
// no slot record.
int SlotOfRecord(FOURCC id) {
    for (size_t i = 0; i < kSlotRecords.size(); ++i) {
        if (kSlotRecords[i] == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int WritePresetSlot(const PlayListEntry* ple, plat::MmioFile& file, uint32_t flags) {
    if (ple == nullptr) return 0;
    const PresetSlot* slot = GetPresetSlot(ple, flags);
    if (slot == nullptr) return 1;
    // Checked before a chunk is created, so an incomplete slot leaves the file untouched.
    if (slot->preset == nullptr || slot->previous == nullptr) return 0;
    const int32_t index = PresetSlotIndex(flags);
    MMCKINFO list{};
    list.fccType = kSlotLists[static_cast<size_t>(index)];
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) return 0;
    const auto record = EncodePresetSlotRecord(slot->path);
    // The order matters to ReadPresetSlots: the record makes the slot that the sets are then
    // stored in, and the sets are told apart only by their position, preset first.
    if (!file_fields::WriteRecordChunk(file, kSlotRecords[static_cast<size_t>(index)], record.data(), record.size()) ||
        !WriteEffectSetSnapshot(*slot->preset, file) || !WriteEffectSetSnapshot(*slot->previous, file))
        return 0;
    return file.Ascend(&list, 0) == MMSYSERR_NOERROR ? 1 : 0;
}

int ReadPresetSlots(PlayListEntry* ple, plat::MmioFile& file, const MMCKINFO& list, uint32_t flags) {
    if (ple == nullptr) return 0;
    int setsRead = 0;
    MMCKINFO child{};
    while (file.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        const int recordSlot = SlotOfRecord(child.ckid);
        if (recordSlot >= 0 && child.cksize > 0) {
            std::array<uint8_t, kPresetSlotRecordSize> record{};
            int64_t got = 0;
            if (!file_fields::ReadChunkRecord(file, child, record.data(), record.size(), got)) return 0;
            auto* slot = new (std::nothrow) PresetSlot{};
            if (slot == nullptr) return 0;
            slot->path = DecodePresetSlotPath(record.data(), static_cast<size_t>(got));
            // The reference lets the old attachment be deleted and replaced in place; the object
            // holds the new slot from here on.
            ObjectAttachment*& place = ple->ple_Attachments[recordSlot];
            delete place;
            place = slot;
        } else if (child.ckid == FOURCC_LIST && child.fccType == kEffectSetListType) {
            PresetSlot* slot = GetPresetSlot(ple, flags);
            // Sets met before the chosen slot exists are passed over without being counted; once
            // two are stored, further ones are ignored.
            if (slot != nullptr && setsRead < 2) {
                auto set = std::make_unique<CVideoEffects>();
                if (!ReadEffectSetSnapshot(*set, file, child)) return 0;
                (setsRead == 0 ? slot->preset : slot->previous) = std::move(set);
                ++setsRead;
            }
        }
        // Leaves the child, whether it was read or not, so that the next Descend starts at the
        // following sibling.
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) return 0;
    }
    // A slot always has both sets: the defaults where the file had none, so
    // that the slot is written again as it was read.
    for (ObjectAttachment* place : ple->ple_Attachments) {
        // Every attachment is visited, not just the slot chosen by flags, because the record chunk
        // may have filled another one. The cast gives null for an empty place or another kind of
        // attachment.
        auto* slot = dynamic_cast<PresetSlot*>(place);
        if (slot == nullptr) continue;
        for (std::unique_ptr<CVideoEffects>* set : {&slot->preset, &slot->previous}) {
            // A set that was read stays as it is. A newly constructed one would be refused by
            // WriteEffectSetSnapshot as empty, so it is given the default info as well.
            if (*set != nullptr) continue;
            *set = std::make_unique<CVideoEffects>();
            (*set)->TakeSnapshotInfo(EffectSetInfo{});
        }
    }
    return 1;
}

IPresetSlotFileServices& EffectSetPresetSlotFiles() {
    struct Files : IPresetSlotFileServices {
        int WritePresetSlot(const PlayListEntry* ple, plat::MmioFile& file, uint32_t flags) override {
            // The leading :: picks the free function; without it the member would call itself
            // endlessly.
            return ::WritePresetSlot(ple, file, flags);
        }
        int ReadPresetSlots(PlayListEntry* ple, plat::MmioFile& file, const MMCKINFO& list, uint32_t flags) override {
            return ::ReadPresetSlots(ple, file, list, flags);
        }
    };
    static Files files;
    return files;
}
