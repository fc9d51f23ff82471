// Reading objects' chains for effect lists and effect items (see
// plugin_chain_queries.h).
#include "engine/video/vfx_chains/plugin_chain_queries.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "core/text/string_table.h"
#include "engine/video/effects/plugin_chain_access.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// The program's colour-correction plug-in.
constexpr GUID kColourCorrectionEffect{0xAADD9EAC, 0xE1AF, 0x4D05, {0x9A, 0xE3, 0xDB, 0xEC, 0xEB, 0x9A, 0xE1, 0x1C}};
// Passed to LoadStringLogged for the name that a recognised colour-correction entry shows in place
// of its file name.
constexpr long kColourCorrectionText = 8977;

VfxInstance* InstanceOf(const VideoPluginChainEntry* entry) { return static_cast<VfxInstance*>(entry->vfxInstance); }

// Compares all 16 bytes of the effect id. A null instance answers false, so an entry without an
// instance can be passed straight in.
bool IsColourCorrection(const VfxInstance* instance) {
    return instance != nullptr && std::memcmp(&instance->EffectId(), &kColourCorrectionEffect, sizeof(GUID)) == 0;
}

// The object's chain as the manager entry lists it for a caller (command 8).
template <class Walk>
void WithChainEntries(PlayListEntry* object, Walk walk) {
    // The walker returns true to go on and false to stop. It runs under the chain lock, so
    // pointers taken from an entry hold good only inside it, unless it takes a reference of its
    // own.
    VideoPluginManagerExecuteParams params;
    params.object = object;
    ExecuteVideoPluginManager(8, &params);
    // Owned from here on, so each return path deletes the connection. As the lock below is
    // declared later, it is released before the connection is destroyed.
    std::unique_ptr<VideoPluginTuvoConnection> connection(params.connection);
    if (connection == nullptr) return;
    // Held while the entries are read: no chain edit frees one under us.
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    for (VideoPluginChainEntry* entry : connection->GetChainEntries()) {
        if (!walk(entry)) return;
    }
}

class ChainAccess final : public vidcraft::video::effects::IPluginChainAccess {
public:
    // The plug-in comes back with a reference that the caller must release. Null means that the
    // chain has no colour-correction entry, or that the first one has no instance or no plug-in;
    // later entries are not tried.
    IUnknown* FindColourCorrectionInstance(PlayListEntry* object) override {
        IUnknown* found = nullptr;
        WithChainEntries(object, [&](VideoPluginChainEntry* entry) {
            if (entry->type != kVideoPluginColourCorrection) return true;
            VfxInstance* instance = InstanceOf(entry);
            if (instance != nullptr && instance->Plugin() != nullptr) {
                found = instance->Plugin();
                // Taken while the chain lock is still held, so an edit cannot drop the plug-in
                // between finding it and returning it.
                found->AddRef();
            }
            return false;  // the first kind-6 entry answers
        });
        return found;
    }

    // Gathers keys from all colour-correction entries, not just the first: two entries with three
    // parameters each give six keys, in chain order, with repeats kept. Entries without an
    // instance add nothing.
    std::vector<vidcraft::video::effects::PluginParameterKeys> ColourCorrectionParameters(
        PlayListEntry* object) override {
        std::vector<vidcraft::video::effects::PluginParameterKeys> keys;
        WithChainEntries(object, [&](VideoPluginChainEntry* entry) {
            const VfxInstance* instance = InstanceOf(entry);
            if (entry->type != kVideoPluginColourCorrection || instance == nullptr) return true;
            for (const GUID& parameter : instance->GetParameterIds()) {
                vidcraft::video::effects::PluginParameterKeys k;
                std::memcpy(k.plugin.data(), &instance->EffectId(), sizeof(GUID));
                std::memcpy(k.parameter.data(), &parameter, sizeof(GUID));
                keys.push_back(k);
            }
            return true;
        });
        return keys;
    }
};

ChainAccess g_access;

}  // namespace

// Walks the object's own list under the lock rather than asking the manager entry. The const_cast
// only lets the list helpers take the list; the walk changes nothing.
std::vector<std::string> VideoPluginChainDisplayNames(const PlayListEntry* ple) {
    std::vector<std::string> names;
    if (ple == nullptr) return names;
    auto* object = const_cast<PlayListEntry*>(ple);
    std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
    for (auto* e = ListFirstAs<VideoPluginChainEntry>(&object->ple_VideoPlugins); e != nullptr; e = ListNextAs(e)) {
        // A colour-correction entry whose instance is missing or has another effect id adds no
        // name. The result can therefore be shorter than the chain, and an index into it is not a
        // chain position.
        if (e->type != kVideoPluginColourCorrection) {
            names.emplace_back(e->name);
        } else if (IsColourCorrection(InstanceOf(e))) {
            names.push_back(LoadStringLogged(kColourCorrectionText));
        }
    }
    return names;
}

namespace {
class ChainNamer final : public IVideoPluginChainNamer {
public:
    std::vector<std::string> ChainNames(const PlayListEntry* ple) override { return VideoPluginChainDisplayNames(ple); }
};
ChainNamer g_namer;
}  // namespace

// Both seams receive the address of a static object, so no ownership passes and nothing has to be
// freed when they are set back to null.
void RegisterPluginChainQueries() {
    SetVideoPluginChainNamer(&g_namer);
    vidcraft::video::effects::SetPluginChainAccess(&g_access);
}

void UnregisterPluginChainQueries() {
    SetVideoPluginChainNamer(nullptr);
    vidcraft::video::effects::SetPluginChainAccess(nullptr);
}
