// Objects' chains of video plug-ins as stored: the LIST "vpli" of project
// files ("vdpf" headers and "vdpd" data) read into an object's chain, which
// written again must read back to the same bytes; and the same bytes as a
// ".vdp" preset file (RIFF "VDFP": header block, chain list) read for its
// header and loaded. Plug-ins are stand-ins registered from a plug-in folder
// of the fuzz temporary folder: no module is ever loaded here.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/video/vfx_chains/missing_video_plugin_search.h"
#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "fuzz/fuzz_target.h"
#include "model/arrangement/play_list_entry.h"

namespace fuzz_plugin_chain {

namespace plugin_chain_fuzz {

// Keeps no blocks of its own, as the maker's kinds: a stored block stays
// with its entry.
class StandIn final : public VideoPlugin {
public:
    bool calculate(IQZVideoFrame*, IQZVideoFrame*, void**, int32_t, void*) override { return true; }
    bool ShowPropertiesDialog(void**, HWND, void*) override { return true; }
    bool VideoResolutionChanged(const BitmapInfoHeader*, const BitmapInfoHeader*, const uint8_t*, void**,
                                void*) override {
        return true;
    }
    bool LoadPlugin(void**, int32_t*, void*, int32_t, int32_t, int32_t, void*, void*) override { return true; }
    bool freeEverything(void**) override { return true; }
    bool CreateNewDataInstance(void**, int32_t*, void*) override { return true; }
    bool DestroyDataInstance(void**) override { return true; }
    bool ProbeFile(const std::string&, std::string*, std::string*, int32_t, int32_t, void*) override { return true; }
};

VideoPlugin* MakeStandIn(int32_t type) {
    const bool known = type == kVideoPluginVirtualDub || type == kVideoPluginSingleEffect ||
                       type == kVideoPluginColourCorrection;
    return known ? new StandIn() : nullptr;
}

// Nothing outside the plug-in folder is searched.
class NoFinder final : public IMissingVideoPluginServices {
public:
    bool FindWithProjectFinder(const std::string&, const std::string&, std::string*) override { return false; }
    bool OpenOnlineVideoPlugins() override { return false; }
};

const std::string& PluginFolder() {
    static const std::string folder = [] {
        const std::string path = fuzz::TempFolder() + "/VideoPlugins";
        std::filesystem::create_directories(path);
        for (const char* name : {"a.vdf", "b.vdf", "color correction.vsx", "look.vsx"}) {
            std::ofstream(path + "/" + name) << "plug-in";
        }
        return path;
    }();
    return folder;
}

struct Object {
    Object() { ListInit(&ple.ple_VideoPlugins, &ple.ple_VideoPluginCount); }
    PlayListEntry ple{};
};

// The chain's list; the object's chain is emptied again.
std::vector<uint8_t> Written(VideoPluginTuvoConnection& connection, PlayListEntry* object) {
    std::vector<uint8_t> list = WriteVideoPluginChainList(object);
    connection.ResetChain(nullptr, true);
    return list;
}

}  // namespace plugin_chain_fuzz

static int FuzzOne(const uint8_t* data, size_t size) {
    using namespace plugin_chain_fuzz;
    NoFinder finder;
    SetMissingVideoPluginServices(&finder);
    SetVideoPluginSearchSettings({PluginFolder()}, true, false);
    {
        VideoPluginManager registry(MakeStandIn);
        Object first, second;
        VideoPluginTuvoConnection one(&first.ple, &registry), two(&second.ple, &registry);
        if (ReadVideoPluginChainList(data, size, one, (size & 1) != 0)) {
            const std::vector<uint8_t> list = Written(one, &first.ple);
            if (!ReadVideoPluginChainList(list.data(), list.size(), two, false)) std::abort();
            if (Written(two, &second.ple) != list) std::abort();
        }
        one.ResetChain(nullptr, true);

        const std::string path = fuzz::WriteTempFile("fuzzed.vdp", data, size);
        int32_t info[3] = {0, 0, 0};
        (void)ReadVideoPluginPresetInfo(path, info);
        (void)LoadVideoPluginPreset(path, one);
        one.ResetChain(nullptr, true);
    }
    ResetVideoPluginSearchSettings();
    SetMissingVideoPluginServices(nullptr);
    return 0;
}

// A chain of both kinds with instance blocks, written by the program's own
// writers as a project list and as a preset file.
static std::vector<std::string> FuzzSeeds() {
    using namespace plugin_chain_fuzz;
    SetVideoPluginSearchSettings({PluginFolder()}, true, false);
    std::vector<std::string> seeds;
    {
        VideoPluginManager registry(MakeStandIn);
        Object object;
        VideoPluginTuvoConnection connection(&object.ple, &registry);
        const struct {
            const char* name;
            int32_t type;
            int32_t size;
        } entries[] = {{"a.vdf", 1, 8}, {"look.vsx", 2, 5}, {"color correction.vsx", 6, 0}, {"b.vdf", 1, 0}};
        for (const auto& e : entries) {
            void* block = AllocateVideoPluginBlock(e.size);
            int32_t blockSize = e.size;
            if (block != nullptr) std::memset(block, 0x5A, static_cast<size_t>(e.size));
            connection.AddPlugin(e.name, PluginFolder() + "/" + e.name, e.type, &block, &blockSize, nullptr,
                                 e.type == 2 ? 0 : 1);
            if (block != nullptr) FreeVideoPluginBlock(block, e.size);
        }
        const std::vector<uint8_t> list = WriteVideoPluginChainList(&object.ple);
        seeds.emplace_back(list.begin(), list.end());
        const std::string preset = fuzz::TempFolder() + "/seed.vdp";
        if (SaveVideoPluginPreset(preset, &object.ple, 1920, 1080)) seeds.push_back(fuzz::ReadWholeFile(preset));
        std::filesystem::remove(preset);
        connection.ResetChain(nullptr, true);
    }
    ResetVideoPluginSearchSettings();
    return seeds;
}

}  // namespace fuzz_plugin_chain

VIDCRAFT_FUZZ_TARGET(plugin_chain)
