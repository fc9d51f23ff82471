// What effect lists and effect items read of an object's chain: the names in
// the object's effect text, and the colour-correction entries' instance and
// parameters through the effect code's default services.
#include "engine/video/vfx_chains/plugin_chain_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/ui/effect_view_ui.h"
#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/qz_plugin.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/tests/vfx_test_support.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"

namespace plugin_chain_queries_test {

using chain_test_support::PluginFolder;
using namespace vidcraft::video::effects;

class PluginChainQueries : public ::testing::Test {
protected:
    void SetUp() override {
        ListInit(&object_.ple_VideoPlugins, &object_.ple_VideoPluginCount);
        SetVideoPluginManagerEntryRegistry(&manager_);
        InstallVfxChainsServices({.singleEffectPluginMaker = &SingleEffectPlugins()});
        RegisterPluginChainQueries();
    }
    void TearDown() override {
        VideoPluginTuvoConnection(&object_, &manager_).ResetChain(nullptr, true);
        UnregisterPluginChainQueries();
        InstallVfxChainsServices({});
        SetVideoPluginManagerEntryRegistry(nullptr);
        ClearPluginParams();
        RestartModulePool();
    }
    VideoPluginChainEntry* Add(const std::string& name, const std::string& path, int32_t type) {
        void* data = nullptr;
        int32_t size = 0;
        return VideoPluginTuvoConnection(&object_, &manager_).AddPlugin(name, path, type, &data, &size, nullptr, 1);
    }
    // The effect test plug-in described as a single-effect plug-in in the search folder.
    VideoPluginChainEntry* AddColourEntry() {
        VfxTestFolders::Install(TEST_VFX_PLUGIN_MODULE, vfx_.Plugins() + "/glow.so");
        const std::string description = VfxTestFolders::Write(
            plugins_.Path() + "/glow.vsx",
            "[Tovek VFX Plugin]\nVersion=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\n"
            "DisplayName=Soft Glow\nCompatibleVersion=1\nPluginType=SingleFx\n");
        return Add("glow.vsx", description, kVideoPluginColourCorrection);
    }

    VfxTestFolders vfx_;
    PluginFolder plugins_;
    VideoPluginManager manager_;
    PlayListEntry object_{};
};

TEST_F(PluginChainQueries, TheEffectTextListsTheChainAfterTheEffects) {
    ASSERT_NE(Add("invert.vdf", plugins_.Add("invert"), kVideoPluginVirtualDub), nullptr);
    ASSERT_NE(Add("passthrough.vdf", plugins_.Add("passthrough"), kVideoPluginVirtualDub), nullptr);
    SFXSetActive(&object_, 19);  // blur
    const std::string blur = "  " + GetEffectDisplayName(19, false);
    EXPECT_EQ(DescribeObjectEffects(&object_), blur + "  invert.vdf  passthrough.vdf");
    UnregisterPluginChainQueries();
    EXPECT_EQ(DescribeObjectEffects(&object_), blur);
}

// A colour-correction entry whose plug-in is not the program's colour
// correction shows no name, yet its instance and parameters are what the
// effect items and the effect view's rows work on.
TEST_F(PluginChainQueries, ColourCorrectionEntriesGiveTheirInstanceAndParameters) {
    ASSERT_NE(Add("invert.vdf", plugins_.Add("invert"), kVideoPluginVirtualDub), nullptr);
    EXPECT_EQ(EffectUiServices().FindColourCorrectionInstance(&object_), nullptr);
    EXPECT_TRUE(EffectViewUi().ColourCorrectionParameters(&object_).empty());

    VideoPluginChainEntry* colour = AddColourEntry();
    ASSERT_NE(colour, nullptr);
    auto* instance = static_cast<VfxInstance*>(colour->vfxInstance);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->Plugin(), nullptr);
    // Kind 6 goes to the head of the chain.
    EXPECT_EQ(VideoPluginChainDisplayNames(&object_), (std::vector<std::string>{"invert.vdf"}));

    IUnknown* found = EffectUiServices().FindColourCorrectionInstance(&object_);
    EXPECT_EQ(found, static_cast<IUnknown*>(instance->Plugin()));
    if (found != nullptr) found->Release();

    const auto parameters = EffectViewUi().ColourCorrectionParameters(&object_);
    ASSERT_EQ(parameters.size(), instance->GetParameterIds().size());
    ASSERT_FALSE(parameters.empty());
    for (size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(std::memcmp(parameters[i].plugin.data(), &instance->EffectId(), 16), 0) << i;
        EXPECT_EQ(std::memcmp(parameters[i].parameter.data(), &instance->GetParameterIds()[i], 16), 0) << i;
    }

    // A copied chain gets an instance of its own for the copy's object.
    PlayListEntry copy{};
    CopyVideoPluginChain(&object_, &copy);
    ASSERT_EQ(copy.ple_VideoPluginCount, 2);
    auto* copied = static_cast<VfxInstance*>(ListFirstAs<VideoPluginChainEntry>(&copy.ple_VideoPlugins)->vfxInstance);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, instance);
    EXPECT_EQ(copied->Object(), &copy);
    ReleaseObjectVideoPluginChain(&copy, 1);
    EXPECT_EQ(copy.ple_VideoPluginCount, 0);

    UnregisterPluginChainQueries();
    EXPECT_EQ(EffectUiServices().FindColourCorrectionInstance(&object_), nullptr);
    EXPECT_TRUE(EffectViewUi().ColourCorrectionParameters(&object_).empty());
}

// Stored colour corrections come before the other plug-ins in their stored
// order, so a chain list read and written again is the same list. Each one
// at the head turned two of them round with every load.
TEST_F(PluginChainQueries, StoredColourCorrectionsKeepTheirOrderThroughALoad) {
    auto names = [](PlayListEntry& object) {
        std::vector<std::string> out;
        for (auto* e = ListFirstAs<VideoPluginChainEntry>(&object.ple_VideoPlugins); e != nullptr; e = ListNextAs(e))
            out.emplace_back(e->name);
        return out;
    };
    ASSERT_NE(Add("invert.vdf", plugins_.Add("invert"), kVideoPluginVirtualDub), nullptr);
    ASSERT_NE(AddColourEntry(), nullptr);
    const std::string second = VfxTestFolders::Write(
        plugins_.Path() + "/glow2.vsx",
        "[Tovek VFX Plugin]\nVersion=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\n"
        "DisplayName=Soft Glow\nCompatibleVersion=1\nPluginType=SingleFx\n");
    ASSERT_NE(Add("glow2.vsx", second, kVideoPluginColourCorrection), nullptr);
    EXPECT_EQ(names(object_), (std::vector<std::string>{"glow.vsx", "glow2.vsx", "invert.vdf"}));

    const std::vector<uint8_t> list = WriteVideoPluginChainList(&object_);
    PlayListEntry loaded{};
    ListInit(&loaded.ple_VideoPlugins, &loaded.ple_VideoPluginCount);
    VideoPluginTuvoConnection into(&loaded, &manager_);
    ASSERT_TRUE(ReadVideoPluginChainList(list.data(), list.size(), into, false));
    EXPECT_EQ(names(loaded), names(object_));
    EXPECT_EQ(WriteVideoPluginChainList(&loaded), list);
    into.ResetChain(nullptr, true);
}

}  // namespace plugin_chain_queries_test
