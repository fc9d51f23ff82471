#pragma once
// The object's three effect preset slots (ple_Attachments): which preset file
// was applied as a preset, the effects it brought and the effects the object
// had before, so that the preset can be taken off again later while keeping
// what the user changed since. Slot 0: combined or title preset; 1: image
// effect preset; 2: portrait effect preset. Flags choose the slot: 0x1 slot 1,
// else 0x2 slot 2, else slot 0.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/arrangement/object_attachment.h"
#include "model/effects/effect_transfer_set.h"
#include "platform/riff/mmio_file.h"

struct PlayListEntry;

struct PresetSlot final : ObjectAttachment {
    PresetSlot() = default;
    PresetSlot(std::string slotPath, std::unique_ptr<CVideoEffects> slotPreset,
               std::unique_ptr<CVideoEffects> slotPrevious)
        : path(std::move(slotPath)), preset(std::move(slotPreset)), previous(std::move(slotPrevious)) {}
    // A deep copy of the path and both sets.
    ObjectAttachment* Clone() const override;

    std::string path;
    std::unique_ptr<CVideoEffects> preset;
    std::unique_ptr<CVideoEffects> previous;
};

int32_t PresetSlotIndex(uint32_t flags);
PresetSlot* GetPresetSlot(const PlayListEntry* ple, uint32_t flags);
// A new slot record: a copy of the preset's set and the object's set as it is
// now (the caller applies the preset afterwards); the former record is freed.
bool RecordPresetSlot(PlayListEntry* ple, const CVideoEffects& preset, const char* path, uint32_t flags);
// Takes the preset off: every effect value and switch still as the preset
// left it returns to the object's earlier one; then the slot is emptied.
void UndoPresetSlot(PlayListEntry* ple, uint32_t flags);
// A deep copy of the source's slot into the target's; false when the source has none.
bool CopyPresetSlot(PlayListEntry* target, const PlayListEntry* source, uint32_t flags);
void FreePresetSlot(PlayListEntry* ple, uint32_t flags);
// The slot's preset path, or an empty text when the object or the slot is missing.
const std::string& GetPresetSlotPath(const PlayListEntry* ple, uint32_t flags);

// The slot lists of an object file (preset_slot_file.cpp), as the object file
// asks for them (model/projects/preset_slot_file_services.h): flags choose the
// slot as the slot operations do (0x1 image, 0x2 portrait, else combined).
// Writes the slot's LIST "cfxu"/"ifxu"/"pfxu": 1 on success or for an empty
// slot, 0 on a failed write or when the slot lacks one of its sets.
int WritePresetSlot(const PlayListEntry* ple, plat::MmioFile& file, uint32_t flags);
// Reads a slot list the file is descended into: its record chunk makes the
// slot it names, its first LIST "vdfx" the slot's preset set and the second
// its previous set (of the slot the flags choose, when it exists). Afterwards
// no slot lacks its sets. 1, or 0 on a short read.
int ReadPresetSlots(PlayListEntry* ple, plat::MmioFile& file, const MMCKINFO& list, uint32_t flags);
// Both as the object file's services; the model's index installs them.
class IPresetSlotFileServices;
IPresetSlotFileServices& EffectSetPresetSlotFiles();
