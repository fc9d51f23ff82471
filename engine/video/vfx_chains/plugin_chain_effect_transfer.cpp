// Video effect sets carry plug-in chains (see plugin_chain_effect_transfer.h).
#include "engine/video/vfx_chains/plugin_chain_effect_transfer.h"

#include <memory>
#include <new>

#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "model/arrangement/play_list_entry.h"
#include "model/effects/effect_transfer_services.h"

namespace {

// The set's chain lives on an object record of its own that belongs to no
// track and plays no media.
struct CarriedChain {
    CarriedChain() { ListInit(&holder.ple_VideoPlugins, &holder.ple_VideoPluginCount); }
    PlayListEntry holder{};
};

std::unique_ptr<VideoPluginTuvoConnection> ConnectionFor(PlayListEntry* ple) {
    VideoPluginManagerExecuteParams params;
    params.object = ple;
    ExecuteVideoPluginManager(8, &params);
    return std::unique_ptr<VideoPluginTuvoConnection>(params.connection);
}

bool AppendChain(PlayListEntry* source, PlayListEntry* target) {
    std::unique_ptr<VideoPluginTuvoConnection> connection = ConnectionFor(target);
    return connection != nullptr && connection->AppendChainFrom(source);
}

void FreeCarried(CarriedChain* carried) {
    if (carried == nullptr) return;
    ReleaseObjectVideoPluginChain(&carried->holder, 1);
    delete carried;
}

// A copy of the source's chain, or null when it has no entries (or no memory).
CarriedChain* Carry(PlayListEntry* source) {
    if (source == nullptr || source->ple_VideoPluginCount <= 0) return nullptr;
    auto* carried = new (std::nothrow) CarriedChain();
    if (carried == nullptr) return nullptr;
    if (!AppendChain(source, &carried->holder) || carried->holder.ple_VideoPluginCount <= 0) {
        FreeCarried(carried);
        return nullptr;
    }
    return carried;
}

class ChainTransfer final : public IEffectTransferServices {
public:
    void* ReadEffectExtras(const PlayListEntry* ple) override { return Carry(const_cast<PlayListEntry*>(ple)); }
    void* CopyEffectExtras(const void* extras) override {
        const auto* carried = static_cast<const CarriedChain*>(extras);
        return carried != nullptr ? Carry(const_cast<PlayListEntry*>(&carried->holder)) : nullptr;
    }
    void FreeEffectExtras(void* extras) override { FreeCarried(static_cast<CarriedChain*>(extras)); }
    // The object's own entries stay; the set's come after them.
    void ApplyEffectExtras(const void* extras, PlayListEntry* ple) override {
        const auto* carried = static_cast<const CarriedChain*>(extras);
        if (carried == nullptr || ple == nullptr) return;
        AppendChain(const_cast<PlayListEntry*>(&carried->holder), ple);
    }
};

}  // namespace

IEffectTransferServices& PluginChainEffectTransfer() {
    static ChainTransfer transfer;
    return transfer;
}
