// The project files' chain lists through the chain storage (see
// plugin_chain_project_bytes.h).
#include "engine/video/vfx_chains/plugin_chain_project_bytes.h"

#include <memory>

#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "model/arrangement/play_list_entry.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/records/opaque_chunk.h"

namespace {

constexpr FOURCC kChainListType = mmioFOURCC('v', 'p', 'l', 'i');

// Takes ownership of the connection that the manager leaves in the parameters. The result is null
// when there is none, so callers must check it.
std::unique_ptr<VideoPluginTuvoConnection> ProjectConnectionFor(PlayListEntry* ple) {
    VideoPluginManagerExecuteParams params;
    params.object = ple;
    ExecuteVideoPluginManager(8, &params);
    return std::unique_ptr<VideoPluginTuvoConnection>(params.connection);
}

// Keeps no state between calls, which is why one shared instance can serve every project file.
class ProjectBytes final : public IVideoPluginChainBytes {
public:
    bool ReadObjectChain(const std::vector<uint8_t>& list, ProjektInfo* vip, PlayListEntry* ple,
                         bool makerOnly) override {
        if (ple == nullptr) return false;
        // The old chain goes first, so the list read below replaces it instead of adding to it. It
        // is gone even when the read then fails.
        ReleaseObjectVideoPluginChain(ple, 0);
        std::unique_ptr<VideoPluginTuvoConnection> connection = ProjectConnectionFor(ple);
        if (connection == nullptr) return false;
        connection->SetProject(vip);
        // The storage reads the list with its header, as it stands in a file.
        std::vector<uint8_t> whole;
        whole.reserve(list.size() + 12);
        // The size field of a LIST chunk counts the four bytes of the list type but not the eight
        // before them, and is stored low byte first. A list of 100 bytes gives 104 here and 112
        // bytes in all.
        const uint32_t size = static_cast<uint32_t>(list.size() + 4);
        const uint8_t header[12] = {'L', 'I', 'S', 'T', static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                    static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24),
                                    'v', 'p', 'l', 'i'};
        whole.insert(whole.end(), header, header + sizeof header);
        whole.insert(whole.end(), list.begin(), list.end());
        if (ReadVideoPluginChainList(whole.data(), whole.size(), *connection, makerOnly)) return true;
        // A damaged list leaves no half chain beside the bytes kept for it.
        connection->ResetChain(ple, true);
        return false;
    }

    bool WriteObjectChain(plat::MmioFile& file, PlayListEntry* ple) override {
        // An object without a chain writes nothing, and that counts as success.
        if (ple == nullptr || ple->ple_VideoPluginCount <= 0) return true;
        const std::vector<uint8_t> whole = WriteVideoPluginChainList(ple);
        // Fewer bytes than the header means there is no usable list; the check also keeps the
        // begin() + 12 below inside the buffer.
        if (whole.size() < 12) return false;
        OpaqueChunk chunk;
        chunk.id = FOURCC_LIST;
        chunk.listType = kChainListType;
        // The header is cut off because the chunk carries its id and list type in fields of their
        // own. From 112 bytes, 100 remain.
        chunk.data.assign(whole.begin() + 12, whole.end());
        return WriteOpaqueChunk(file, chunk);
    }

    bool Available() const override { return true; }
};

}  // namespace

IVideoPluginChainBytes& PluginChainProjectBytes() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static ProjectBytes bytes;
    return bytes;
}
