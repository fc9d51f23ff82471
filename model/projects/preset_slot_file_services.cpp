/*
 * Keeps one process-wide pointer to the installed services and hands out a static default object
 * while that pointer is null.
 */
#include "model/projects/preset_slot_file_services.h"

#include <atomic>

#include "model/arrangement/play_list_entry.h"

namespace {

std::atomic<IPresetSlotFileServices*> g_installedPresetSlotFileServices{nullptr};

IPresetSlotFileServices& DefaultPresetSlotFileServices() {
    static IPresetSlotFileServices services;
    return services;
}

}  // namespace

// Flags and file go unused: a single non-null attachment of whatever kind answers 0, and an object
// with none answers 1.
int IPresetSlotFileServices::WritePresetSlot(const PlayListEntry* ple, plat::MmioFile& /*file*/, uint32_t /*flags*/) {
    if (ple == nullptr) return 0;
    for (const ObjectAttachment* slot : ple->ple_Attachments) {
        if (slot != nullptr) return 0;
    }
    return 1;
}

IPresetSlotFileServices& PresetSlotFileServices() {
    // Pairs with the release store below: a thread that sees the pointer also sees the object's
    // construction.
    IPresetSlotFileServices* installed = g_installedPresetSlotFileServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultPresetSlotFileServices();
}

void SetPresetSlotFileServices(IPresetSlotFileServices* services) {
    g_installedPresetSlotFileServices.store(services, std::memory_order_release);
}
