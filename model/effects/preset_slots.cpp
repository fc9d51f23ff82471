// Effect preset slots of objects.

#include "model/effects/preset_slots.h"

#include <new>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

// 0x1 is tested first and wins: flags 0x3 give 1, 0x2 gives 2 and 0x4 gives 0.
int32_t PresetSlotIndex(uint32_t flags) { return (flags & 0x1) ? 1 : (flags & 0x2) ? 2 : 0; }

PresetSlot* GetPresetSlot(const PlayListEntry* ple, uint32_t flags) {
    return ple != nullptr ? dynamic_cast<PresetSlot*>(ple->ple_Attachments[PresetSlotIndex(flags)]) : nullptr;
}

ObjectAttachment* PresetSlot::Clone() const {
    auto* copy = new (std::nothrow) PresetSlot{};
    if (copy == nullptr) return nullptr;
    copy->path = path;
    if (preset != nullptr) copy->preset = std::make_unique<CVideoEffects>(*preset);
    if (previous != nullptr) copy->previous = std::make_unique<CVideoEffects>(*previous);
    return copy;
}

void FreePresetSlot(PlayListEntry* ple, uint32_t flags) {
    if (ple == nullptr) return;
    ObjectAttachment*& slot = ple->ple_Attachments[PresetSlotIndex(flags)];
    delete slot;
    slot = nullptr;
}

// The new record is complete before the old one is freed, so preset and path may come from the
// very slot being replaced.
bool RecordPresetSlot(PlayListEntry* ple, const CVideoEffects& preset, const char* path, uint32_t flags) {
    if (ple == nullptr) return false;
    auto* slot = new (std::nothrow) PresetSlot{};
    if (slot == nullptr) return false;
    slot->preset = std::make_unique<CVideoEffects>(preset);
    slot->previous = std::make_unique<CVideoEffects>();
    slot->previous->ReadFromObject(ple, 0);
    if (path != nullptr) slot->path = path;
    FreePresetSlot(ple, flags);
    ple->ple_Attachments[PresetSlotIndex(flags)] = slot;
    return true;
}

// Values and switches are judged separately, by comparing the object with the preset's set. If a
// value was 10 and the preset brought 50, an object still at 50 returns to 10, while one the user
// moved to 70 keeps 70.
void UndoPresetSlot(PlayListEntry* ple, uint32_t flags) {
    PresetSlot* slot = GetPresetSlot(ple, flags);
    if (slot == nullptr) return;
    if (slot->preset != nullptr && slot->previous != nullptr && !slot->preset->IsEmpty() &&
        !slot->previous->IsEmpty()) {
        const CVideoEffects& applied = *slot->preset;
        const CVideoEffects& before = *slot->previous;
        for (int32_t id = 0; id < kEffectIdCount; ++id) {
            if (ple->ple_FXValues[id] == applied.Values()[id]) ple->ple_FXValues[id] = before.Values()[id];
            const CEffFlags bit = CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id));
            // Equal also covers off and off, so an effect that was on before and is off in the
            // preset's set is switched on again.
            if (ple->ple_ActiveFXFlags.Intersects(bit) == applied.ActiveFlags().Intersects(bit)) {
                if (before.ActiveFlags().Intersects(bit)) {
                    ple->ple_ActiveFXFlags.Include(bit);
                } else {
                    ple->ple_ActiveFXFlags.Exclude(bit);
                }
            }
        }
    }
    // Runs even when nothing was restored. It deletes the slot that applied and before refer to,
    // so it must come last.
    FreePresetSlot(ple, flags);
}

bool CopyPresetSlot(PlayListEntry* target, const PlayListEntry* source, uint32_t flags) {
    const PresetSlot* from = GetPresetSlot(source, flags);
    if (target == nullptr || from == nullptr) return false;
    // Cloning before freeing keeps the target's slot when the clone fails, and lets source and
    // target be the same object.
    ObjectAttachment* copy = from->Clone();
    if (copy == nullptr) return false;
    FreePresetSlot(target, flags);
    target->ple_Attachments[PresetSlotIndex(flags)] = copy;
    return true;
}

const std::string& GetPresetSlotPath(const PlayListEntry* ple, uint32_t flags) {
    // Static, so that the returned reference outlives the call. A reference to a slot's own path
    // ends with that slot.
    static const std::string kNone;
    const PresetSlot* slot = GetPresetSlot(ple, flags);
    return slot != nullptr ? slot->path : kNone;
}
