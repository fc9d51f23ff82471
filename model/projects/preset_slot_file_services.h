#pragma once
// What the object file asks of the effect sets above it: writing and reading
// the object's preset slot lists, LIST "cfxu"/"ifxu"/"pfxu" (the slots and
// their effect sets are the effect code's, model/effects/preset_slots.h). The
// model's index installs the effect sets' answer (InstallModelServices); until
// then an object without slots writes nothing and succeeds, and any slot to be
// written or read is an error, since nothing here knows the effect sets.

#include <cstdint>

#include "platform/riff/mmio_file.h"

struct PlayListEntry;

class IPresetSlotFileServices {
public:
    virtual ~IPresetSlotFileServices() = default;
    // Writes the slot the flags choose (0x1 image, 0x2 portrait, else
    // combined): 1 on success or for an empty slot, 0 on a failed write or
    // when the slot lacks one of its sets.
    virtual int WritePresetSlot(const PlayListEntry* ple, plat::MmioFile& file, uint32_t flags);
    // Reads a slot list the file is descended into: its record chunk makes the
    // slot it names, its first LIST "vdfx" the slot's preset set and the second
    // its previous set. Afterwards no slot lacks its sets. 1, or 0 on a short read.
    virtual int ReadPresetSlots(PlayListEntry* /*ple*/, plat::MmioFile& /*file*/, const MMCKINFO& /*list*/,
                                uint32_t /*flags*/) {
        return 0;
    }
};

// The installed services, or the defaults.
IPresetSlotFileServices& PresetSlotFileServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetPresetSlotFileServices(IPresetSlotFileServices* services);
