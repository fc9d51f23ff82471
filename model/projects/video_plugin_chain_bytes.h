#pragma once
// The video plug-in chains of objects as project files carry them (LIST
// "vpli"): the plug-in code adds each stored entry to the object's live chain
// at load and writes the live chain at save. The head-less default reads and
// writes nothing and says so; the lists then stay kept bytes, written back
// unchanged, so nothing is lost without the plug-in code.

#include <cstdint>
#include <vector>

#include "platform/riff/mmio_file.h"

struct PlayListEntry;
struct ProjektInfo;

class IVideoPluginChainBytes {
public:
    virtual ~IVideoPluginChainBytes() = default;
    // Releases the object's chain and adds the entries of the list whose
    // bytes (after its type) are given. `makerOnly`: only the program's own
    // plug-in kinds. False when the list is not well formed: the object then
    // carries no chain and the caller keeps the bytes.
    virtual bool ReadObjectChain(const std::vector<uint8_t>& list, ProjektInfo* vip, PlayListEntry* ple,
                                 bool makerOnly);
    // Writes the chain as LIST "vpli" (nothing for an object without
    // entries); false when not written.
    virtual bool WriteObjectChain(plat::MmioFile& file, PlayListEntry* ple);
    // Whether chains are read and written here (false: kept bytes).
    virtual bool Available() const;
};

IVideoPluginChainBytes& VideoPluginChainBytes();
void SetVideoPluginChainBytes(IVideoPluginChainBytes* services);  // null: the default
