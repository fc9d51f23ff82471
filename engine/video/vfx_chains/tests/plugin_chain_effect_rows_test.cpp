// The effect view's plug-in rows come from the object's chain: a parameter of
// its colour-correction entry with key frames shows a row, and the row goes
// with the entry.
#include <gtest/gtest.h>

#include <string>

#include "engine/video/effects/ui/tests/effect_view_test_support.h"
#include "engine/video/vfx_chains/plugin_chain_queries.h"
#include "engine/video/vfx_chains/qz_plugin.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/tests/vfx_test_support.h"

namespace plugin_chain_effect_rows_test {

using chain_test_support::PluginFolder;
using namespace vidcraft::video::effects;

class ChainEffectRows : public effect_view_test_support::ViewFixture {
protected:
    void SetUp() override {
        SetVideoPluginManagerEntryRegistry(&manager_);
        InstallVfxChainsServices({.singleEffectPluginMaker = &SingleEffectPlugins()});
        RegisterVideoPluginChainHooks();
        RegisterPluginChainQueries();
        ViewFixture::SetUp();
    }
    void TearDown() override {
        ViewFixture::TearDown();  // frees the object and its chain
        UnregisterPluginChainQueries();
        UnregisterVideoPluginChainHooks();
        InstallVfxChainsServices({});
        SetVideoPluginManagerEntryRegistry(nullptr);
        ClearPluginParams();
        RestartModulePool();
    }

    VideoPluginManager manager_;
    VfxTestFolders vfx_;
    PluginFolder plugins_;
};

TEST_F(ChainEffectRows, AnimatedParametersOfTheColourEntryGetRows) {
    VfxTestFolders::Install(TEST_VFX_PLUGIN_MODULE, vfx_.Plugins() + "/glow.so");
    const std::string description = VfxTestFolders::Write(
        plugins_.Path() + "/glow.vsx",
        "[Tovek VFX Plugin]\nVersion=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\n"
        "DisplayName=Soft Glow\nCompatibleVersion=1\nPluginType=SingleFx\n");
    void* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(AddVideoPluginFromChunk(movie_, long_, "glow.vsx", description, kVideoPluginColourCorrection, &data,
                                        &size, 1));
    const auto parameters = EffectViewUi().ColourCorrectionParameters(long_);
    ASSERT_FALSE(parameters.empty());
    const auto& p = parameters.front();
    const std::string name = ::PluginFxItem(long_, p.plugin.data(), p.parameter.data()).GetName();
    ASSERT_FALSE(name.empty());

    // An unchanged parameter shows no row; one with key frames does.
    view_->RebuildRows();
    EXPECT_EQ(List().FindByText(name), nullptr);
    ::PluginFxItem item(long_, p.plugin.data(), p.parameter.data());
    const double value = 0.5;
    ::EffectValueRecord record;
    record.position = effect_view_test_support::kLongStart + 1000;
    record.value = &value;
    record.force = true;
    item.SetValueAt(record);
    view_->RebuildRows();
    EXPECT_NE(List().FindByText(name), nullptr);

    // Without the entry its parameters have no rows, whatever curves remain.
    ReleaseObjectVideoPluginChain(long_, 1);
    view_->RebuildRows();
    EXPECT_EQ(List().FindByText(name), nullptr);
}

}  // namespace plugin_chain_effect_rows_test
