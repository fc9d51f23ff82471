#pragma once
// The plug-in scan's probe over the plug-in registry: a candidate file is
// loaded through the registry's rules (only from inside the plug-in folders)
// and listed when it answers as a plug-in of its type.

#include <cstdint>
#include <string>

#include "engine/video/vfx_ui/plugin_scan.h"

class VideoPluginTuvoConnection;

namespace vidcraft::video::vfx {

class RegistryVideoPluginProbe final : public IVideoPluginProbe {
public:
    // Probes through the connection (and so at its object's source size).
    explicit RegistryVideoPluginProbe(VideoPluginTuvoConnection& connection) : connection_(connection) {}
    bool ProbePluginFile(const std::string& path, int32_t type, std::string& displayName) override;

private:
    VideoPluginTuvoConnection& connection_;
};

// The program's probe: the program's registry, no object bound. It lives
// until the program ends.
IVideoPluginProbe& ProgramVideoPluginProbe();

}  // namespace vidcraft::video::vfx
