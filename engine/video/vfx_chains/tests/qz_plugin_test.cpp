/*
 * Checks how single-effect plug-ins, described by small text files, are probed, made, loaded and
 * run through QZ_Plugin. The tests write description files into a temporary plug-in folder and
 * then go through a VideoPluginManager, or call a QZ_Plugin directly. The effect itself lives in a
 * VfxInstance that the caller passes in with each call; the plug-in object forwards to it and has
 * neutral answers when there is none. The fixture must install the single-effect maker before a
 * manager is asked for such a plug-in, and it takes the maker away again afterwards.
 */
#include "engine/video/vfx_chains/qz_plugin.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"
#include "engine/video/vfx_modules/tests/vfx_test_support.h"

namespace qz_plugin_test {

std::string Description(const std::string& keys) { return "[Tovek VFX Plugin]\n" + keys; }

// The keys the usable descriptions share. CompatibleVersion and PluginType are left out on
// purpose, because each case appends its own values for them.
const std::string kSingle =
    "Version=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\nDisplayName=Soft Glow\n";

// The program's registry, making types 2 and 6 through the installed maker.
class QzPluginTest : public ::testing::Test {
protected:
    void SetUp() override { InstallVfxChainsServices({.singleEffectPluginMaker = &SingleEffectPlugins()}); }
    void TearDown() override {
        // An empty record puts the default services back, so the maker does not stay installed for
        // tests that run later in the same process.
        InstallVfxChainsServices({});
        ClearPluginParams();
        RestartModulePool();
    }
    VfxTestFolders dir_;
};

// A description passes with a CompatibleVersion of 0 or 1 but not 2, and only with the plug-in
// type SingleFx. A missing section line or a missing file is a plain refusal.
TEST_F(QzPluginTest, ProbingAcceptsOnlyUsableSingleEffectDescriptions) {
    struct Case {
        const char* file;
        std::string text;  // empty: the file does not exist
        bool accepted;
    };
    const Case cases[] = {
        {"glow.vsx", Description(kSingle + "CompatibleVersion=1\nPluginType=SingleFx\n"), true},
        {"older.vsx", Description(kSingle + "CompatibleVersion=0\nPluginType=SingleFx\n"), true},
        {"newer.vsx", Description(kSingle + "CompatibleVersion=2\nPluginType=SingleFx\n"), false},
        {"curl.vsx", Description(kSingle + "CompatibleVersion=1\nPluginType=Transition\n"), false},
        {"nosection.vsx", "CompatibleVersion=1\nPluginType=SingleFx\n", false},
        {"missing.vsx", "", false},
    };
    VideoPluginManager registry;
    for (const Case& c : cases) {
        const std::string path = dir_.Plugins() + "/" + c.file;
        if (!c.text.empty()) VfxTestFolders::Write(path, c.text);
        // Both texts start with a marker value, so an empty description afterwards proves that
        // probing wrote it and did not just leave the variable alone.
        std::string name = "before", description = "before";
        EXPECT_EQ(registry.ProbePlugin(path, kVideoPluginSingleEffect, &name, &description, 0, 0), c.accepted)
            << c.file;
        if (c.accepted) {
            EXPECT_EQ(name, "Soft Glow") << c.file;
            EXPECT_EQ(description, "") << c.file;
            EXPECT_EQ(registry.GetPluginName(c.file), "Soft Glow") << c.file;
        }
    }
}

// The last argument of these calls is the effect instance, here null throughout. Running, loading
// and freeing then count as done, so a chain can carry on, while the settings dialog reports false
// because there is nothing to set.
TEST_F(QzPluginTest, WithoutAnInstanceRunningSucceedsAndSettingsAreRefused) {
    QZ_Plugin plugin;
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(plugin.calculate(nullptr, nullptr, &data, 7, nullptr));
    EXPECT_FALSE(plugin.ShowPropertiesDialog(&data, nullptr, nullptr));
    EXPECT_TRUE(plugin.CreateNewDataInstance(&data, &size, nullptr));
    EXPECT_TRUE(plugin.LoadPlugin(&data, &size, nullptr, 25, 16, 16, nullptr, nullptr));
    EXPECT_TRUE(plugin.VideoResolutionChanged(nullptr, nullptr, nullptr, &data, nullptr));
    EXPECT_TRUE(plugin.freeEverything(&data));
    EXPECT_TRUE(plugin.DestroyDataInstance(&data));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(plugin.GetDescription(), "Undefined Description");
    EXPECT_EQ(plugin.GetAuthor(), "Unknown Author");
    EXPECT_EQ(plugin.getCurrentPropertyStateDescription(&data, nullptr), "Undefined State");
    // Nothing was read: the description path is still unset.
    EXPECT_EQ(plugin.DescriptionPath(), "");
}

TEST_F(QzPluginTest, BothTypesAreMadeAndOthersAreNot) {
    for (int32_t type : {kVideoPluginSingleEffect, kVideoPluginColourCorrection}) {
        VideoPlugin* plugin = MakeSingleEffectPlugin(type);
        EXPECT_NE(dynamic_cast<QZ_Plugin*>(plugin), nullptr) << type;
        // The maker hands over a newly made object, and its caller has to delete it.
        delete plugin;
    }
    EXPECT_EQ(MakeSingleEffectPlugin(kVideoPluginVirtualDub), nullptr);
}

TEST_F(QzPluginTest, FirstUserLoadsThePluginIntoItsInstance) {
    VfxTestFolders::Install(TEST_VFX_PLUGIN_MODULE, dir_.Plugins() + "/glow.so");
    const std::string good = VfxTestFolders::Write(dir_.Plugins() + "/glow.vsx",
                                                   Description(kSingle + "CompatibleVersion=1\nPluginType=SingleFx\n"));
    // This description is complete enough to be read, but it names a module that does not exist in
    // the folder, so the failure comes at loading and not at parsing.
    const std::string gone = VfxTestFolders::Write(dir_.Plugins() + "/gone.vsx",
                                                   Description("Interface=IQZVFXPlugin\nCreation=ComDll\nComDll=absent.dll\n"
                                                               "PluginType=SingleFx\n"));
    VideoPluginManager registry;
    VfxInstance first(nullptr), second(nullptr);
    void* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(registry.AcquirePlugin(kVideoPluginSingleEffect, "glow.vsx", good, &data, &size, 16, 16, &first));
    EXPECT_EQ(first.Description().PluginType, kVfxPluginSingleFx);
    EXPECT_STREQ(first.Description().DisplayName, "Soft Glow");
    // The second user shares the loaded plug-in object yet passes its own instance, and that
    // instance must receive the description as well.
    ASSERT_TRUE(registry.AcquirePlugin(kVideoPluginSingleEffect, "glow.vsx", good, &data, &size, 16, 16, &second));
    EXPECT_STREQ(second.Description().ComDll, "glow.dll");
    EXPECT_EQ(registry.GetPluginUsers("glow.vsx"), 2u);
    auto* plugin = dynamic_cast<QZ_Plugin*>(registry.FindPlugin("glow.vsx"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->DescriptionPath(), good);
    EXPECT_EQ(plugin->GetName(), "Soft Glow");
    // Two acquisitions need two releases; the counter stood at 2 before them.
    EXPECT_TRUE(registry.ReleasePlugin("glow.vsx", &data));
    EXPECT_TRUE(registry.ReleasePlugin("glow.vsx", &data));

    // A plug-in module that is not there: the registry drops the entry.
    VfxInstance third(nullptr);
    EXPECT_FALSE(registry.AcquirePlugin(kVideoPluginColourCorrection, "gone.vsx", gone, &data, &size, 16, 16, &third));
    EXPECT_FALSE(registry.IsRegistered("gone.vsx"));
}

TEST_F(QzPluginTest, RunningAndSettingsGoToTheEntrysInstance) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, true);
    ASSERT_NE(object, nullptr);
    {
        // The inner scope destroys the instance before the object it was constructed with is freed
        // below.
        VfxInstance instance(object);
        QZ_Plugin plugin;
        void* data = nullptr;
        // The instance gets the frame number; without frames its render fails, and so does the run.
        EXPECT_FALSE(plugin.calculate(nullptr, nullptr, &data, 7, &instance));
        EXPECT_EQ(instance.FrameNumber(), 7);
        EXPECT_TRUE(plugin.ShowPropertiesDialog(&data, nullptr, &instance));
    }
    FreePlayListEntry(object);
}

}  // namespace qz_plugin_test
