// The head-less answers: effect chain lists stay kept bytes.

#include "model/projects/effect_chain_bytes.h"

#include <atomic>

namespace {

// Null while nothing is installed. The pointer is not owned and nothing here deletes it, so an
// installed object must stay alive for as long as callers may still use it.
std::atomic<IEffectChainBytes*> g_installed{nullptr};

IEffectChainBytes& DefaultServices() {
    static IEffectChainBytes services;
    return services;
}

}  // namespace

bool IEffectChainBytes::ReadObjectChains(plat::MmioFile&, const MMCKINFO&, ProjektInfo*, PlayListEntry*) { return false; }
bool IEffectChainBytes::ReadMasterChains(plat::MmioFile&, const MMCKINFO&, ProjektInfo*) { return false; }
bool IEffectChainBytes::WriteObjectChains(plat::MmioFile&, PlayListEntry*) { return false; }
bool IEffectChainBytes::WriteMasterChains(plat::MmioFile&, ProjektInfo*) { return false; }
bool IEffectChainBytes::Available() const { return false; }

IEffectChainBytes& EffectChainBytes() {
    IEffectChainBytes* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

// The release store pairs with the acquire load in EffectChainBytes(): a thread that sees the new
// pointer also sees the object as it was built before the call.
void SetEffectChainBytes(IEffectChainBytes* services) { g_installed.store(services, std::memory_order_release); }
