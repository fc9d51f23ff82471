// The head-less answers: plug-in chain lists stay kept bytes.

#include "model/projects/video_plugin_chain_bytes.h"

#include <atomic>

namespace {

// Null stands for the default services.
std::atomic<IVideoPluginChainBytes*> g_installedVideoPluginChainBytes{nullptr};

IVideoPluginChainBytes& DefaultVideoPluginChainBytes() {
    // Made on first use; it holds no state, so all callers can share it.
    static IVideoPluginChainBytes services;
    return services;
}

}  // namespace

bool IVideoPluginChainBytes::ReadObjectChain(const std::vector<uint8_t>&, ProjektInfo*, PlayListEntry*, bool) {
    return false;
}
bool IVideoPluginChainBytes::WriteObjectChain(plat::MmioFile&, PlayListEntry*) { return false; }
bool IVideoPluginChainBytes::Available() const { return false; }

IVideoPluginChainBytes& VideoPluginChainBytes() {
    // Pairs with the release store below, so a thread that sees the pointer also sees the object
    // behind it fully built.
    IVideoPluginChainBytes* installed = g_installedVideoPluginChainBytes.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultVideoPluginChainBytes();
}

// Stores just the pointer; the object must outlive its use.
void SetVideoPluginChainBytes(IVideoPluginChainBytes* services) {
    g_installedVideoPluginChainBytes.store(services, std::memory_order_release);
}
