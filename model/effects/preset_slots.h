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
