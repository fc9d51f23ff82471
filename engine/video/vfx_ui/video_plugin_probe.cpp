/*
 * Answers the plug-in scan's question whether a file is a plug-in by asking a registry connection,
 * and hands out one shared probe for the whole program.
 */
#include "engine/video/vfx_ui/video_plugin_probe.h"

#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"

namespace vidcraft::video::vfx {

bool RegistryVideoPluginProbe::ProbePluginFile(const std::string& path, int32_t type, std::string& displayName) {
    std::string name, description;  // the description is not kept
    // On failure displayName keeps what the caller put there.
    if (!connection_.ProbePluginFile(path, type, &name, &description)) return false;
    displayName = name;
    return true;
}

IVideoPluginProbe& ProgramVideoPluginProbe() {
    static VideoPluginTuvoConnection connection(nullptr, &GetVideoPluginManager());
    static RegistryVideoPluginProbe probe(connection);
    return probe;
}

}  // namespace vidcraft::video::vfx
