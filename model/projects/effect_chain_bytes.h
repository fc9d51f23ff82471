#pragma once
// The effect chains of objects and of the master section as project files
// carry them (LIST "AUFX"): the audio engine reads a list into the live
// chains at load and writes the chains back at save. The head-less default
// reads and writes nothing and says so; the lists then stay kept bytes,
// written back unchanged.

#include "platform/riff/mmio_file.h"

struct PlayListEntry;
struct ProjektInfo;

class IEffectChainBytes {
public:
    virtual ~IEffectChainBytes() = default;
    // Reads the LIST "AUFX" the file is descended into (positioned past its
    // type) into the object's (or the master's) chains; false leaves them
    // unchanged and the caller keeps the bytes.
    virtual bool ReadObjectChains(plat::MmioFile& file, const MMCKINFO& list, ProjektInfo* vip, PlayListEntry* ple);
    virtual bool ReadMasterChains(plat::MmioFile& file, const MMCKINFO& list, ProjektInfo* pi);
    // Writes the chains as LIST "AUFX" (nothing for chains without effects);
    // false when not written.
    virtual bool WriteObjectChains(plat::MmioFile& file, PlayListEntry* ple);
    virtual bool WriteMasterChains(plat::MmioFile& file, ProjektInfo* pi);
    // Whether the chains are read and written here (false: kept bytes).
    virtual bool Available() const;
};

IEffectChainBytes& EffectChainBytes();
void SetEffectChainBytes(IEffectChainBytes* services);  // null: the default
