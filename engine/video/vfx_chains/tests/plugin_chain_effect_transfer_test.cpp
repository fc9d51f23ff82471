// Copied video effect sets and effect files carry the objects' plug-in
// chains, with the real test filters: pasted entries are the target's own
// (own data, own plug-in users) and come after the target's entries; an
// effect file brings only the program's own kinds and replaces the chain.
#include "engine/video/vfx_chains/plugin_chain_effect_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/vfx_chains/plugin_chain_project_bytes.h"
#include "engine/video/vfx_chains/qz_plugin.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/tests/vfx_test_support.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/effects/effect_transfer.h"
#include "model/effects/effect_transfer_services.h"
#include "model/objects/object_queries.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/video_plugin_chain_bytes.h"

namespace plugin_chain_effect_transfer_test {

using chain_test_support::PluginFolder;
using chain_test_support::TestFrame;

// Drives plug-in chains along two routes between a source and a target object: through the video
// effect clipboard, and through an effect file written to disk and loaded again. The fixture
// installs the plug-in manager and the service tables that the copy, paste and load calls rely on,
// and takes them away once the objects are gone. Tests fill chains from test plug-ins, move them,
// then judge the result by entry names in list order, by the manager's user count for a plug-in,
// and in two tests by a rendered frame. The user counts are the evidence of ownership, since each
// chain entry or clipboard copy of a filter holds one user.
std::vector<std::string> NamesOf(PlayListEntry* ple) {
    std::vector<std::string> names;
    for (auto* e = ListFirstAs<VideoPluginChainEntry>(&ple->ple_VideoPlugins); e != nullptr; e = ListNextAs(e))
        names.emplace_back(e->name);
    return names;
}

class ChainsTravelWithEffects : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        SetVideoPluginManagerEntryRegistry(&manager_);
        InstallVfxChainsServices({.singleEffectPluginMaker = &SingleEffectPlugins()});
        RegisterVideoPluginChainHooks();
        SetVideoPluginChainBytes(&PluginChainProjectBytes());
        SetEffectTransferServices(&PluginChainEffectTransfer());
        ObjectFixture::SetUp();
        mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
        source_ = AddObject(0, 4000, 0);
        target_ = AddObject(4000, 8000, 0);
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use both
        // objects without checking them; TearDown still runs.
        ASSERT_NE(source_, nullptr);
        ASSERT_NE(target_, nullptr);
    }
    void TearDown() override {
        // The clipboard holds plug-in users of its own, so it has to be emptied before the counts
        // below can reach zero. The registry and hooks stay installed until the objects have let
        // go of their chains.
        ClearVideoEffectClipboard();
        ObjectFixture::TearDown();  // frees the objects, and with them their chains
        EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 0u);
        EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 0u);
        SetEffectTransferServices(nullptr);
        SetVideoPluginChainBytes(nullptr);
        UnregisterVideoPluginChainHooks();
        InstallVfxChainsServices({});
        SetVideoPluginManagerEntryRegistry(nullptr);
        ClearPluginParams();
        RestartModulePool();
    }

    bool AddFilter(PlayListEntry* ple, const std::string& kind) {
        // A loaded filter's file is never written over.
        std::string path = plugins_.Path() + "/" + kind + ".vdf";
        if (!std::filesystem::exists(path)) path = plugins_.Add(kind);
        void* data = nullptr;
        int32_t size = 0;
        // The null block and zero size add the filter without stored settings. A filter joins at
        // the end of the chain, so the last name proves that this call added it; the empty check
        // comes first because back() needs an element.
        return AddVideoPluginFromChunk(movie_, ple, kind + ".vdf", path, kVideoPluginVirtualDub, &data, &size, 1) &&
               !NamesOf(ple).empty() && NamesOf(ple).back() == kind + ".vdf";
    }
    // One of our own single-effect plug-ins (kind 6) with its settings.
    bool AddOwnPlugin(PlayListEntry* ple) {
        VfxTestFolders::Install(TEST_VFX_PLUGIN_MODULE, vfx_.Plugins() + "/glow.so");
        const std::string description = VfxTestFolders::Write(
            plugins_.Path() + "/glow.vsx",
            "[Tovek VFX Plugin]\nVersion=3\nInterface=IQZVFXPlugin\nCreation=ComDll\nComDll=glow.dll\n"
            "DisplayName=Soft Glow\nCompatibleVersion=1\nPluginType=SingleFx\n");
        void* data = nullptr;
        int32_t size = 0;
        // Entries of this kind are placed ahead of the filters, so the new name is last only while
        // the chain holds no filter. Call this before AddFilter: with "invert.vdf" already there,
        // the last name would be that one and the result false.
        return AddVideoPluginFromChunk(movie_, ple, "glow.vsx", description, kVideoPluginColourCorrection, &data,
                                       &size, 1) &&
               !NamesOf(ple).empty() && NamesOf(ple).back() == "glow.vsx";
    }
    // The copy names its object, but the paste is given just the project and finds its target by
    // the selection flag. The flag is cleared whether or not the paste worked, so the target is
    // not left selected for a later one.
    bool CopyAndPaste(PlayListEntry* from, PlayListEntry* to) {
        if (!CopyVideoEffects(from)) return false;
        to->ple_Flags |= PLE_SELECTED;
        const bool pasted = PasteVideoEffects(movie_);
        to->ple_Flags &= ~PLE_SELECTED;
        return pasted;
    }
    // Whether the object's chain inverts a frame when run at the source stage.
    bool RendersInverted(PlayListEntry* ple) {
        TestFrame frame(8, 4);
        // The frame is both input and output of the render call, so the original pixels must be
        // copied first.
        const std::vector<uint8_t> before = frame.Pixels();
        if (!RenderObjectVideoPlugins(&frame, &frame, ple, 0, kStageSource)) return false;
        for (int32_t y = 0; y < 4; ++y) {
            // A row has 8 pixels of 3 bytes, so 24 bytes are compared and whatever the stride adds
            // after them is ignored. A byte of 10 must have become 245.
            for (int32_t x = 0; x < 8 * 3; ++x) {
                const size_t at = static_cast<size_t>(y * frame.Stride() + x);
                if (frame.Pixels()[at] != static_cast<uint8_t>(255 - before[at])) return false;
            }
        }
        return true;
    }

    VideoPluginManager manager_;
    VfxTestFolders vfx_;
    PluginFolder plugins_;
    PlayListEntry* source_ = nullptr;
    PlayListEntry* target_ = nullptr;
};

TEST_F(ChainsTravelWithEffects, PastedChainIsTheTargetsOwnAndOutlivesTheSource) {
    ASSERT_TRUE(AddFilter(source_, "invert"));
    ASSERT_TRUE(CopyAndPaste(source_, target_));
    ASSERT_EQ(NamesOf(target_), (std::vector<std::string>{"invert.vdf"}));
    EXPECT_EQ(target_->ple_VideoPluginCount, 1);
    EXPECT_EQ(target_->ple_VideoPluginStages & kStageSource, kStageSource);
    auto* mine = ListFirstAs<VideoPluginChainEntry>(&target_->ple_VideoPlugins);
    auto* theirs = ListFirstAs<VideoPluginChainEntry>(&source_->ple_VideoPlugins);
    // Equal names alone would also fit a shared entry; different addresses show that the paste
    // made a new one.
    EXPECT_NE(mine, theirs);
    EXPECT_TRUE(RendersInverted(target_));

    // The clipboard's copy is its own: it stays for the next paste whatever
    // became of the source's chain, and holds one user until it goes.
    const uint32_t users = manager_.GetPluginUsers("invert.vdf");
    ReleaseObjectVideoPluginChain(source_, 1);
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), users - 1);
    // CopyAndPaste would first copy the source again, whose chain is now empty; selecting by hand
    // pastes what the clipboard still holds.
    target_->ple_Flags |= PLE_SELECTED;
    ASSERT_TRUE(PasteVideoEffects(movie_));
    EXPECT_EQ(NamesOf(target_), (std::vector<std::string>{"invert.vdf", "invert.vdf"}));
    const uint32_t pasted = manager_.GetPluginUsers("invert.vdf");
    ClearVideoEffectClipboard();
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), pasted - 1);
    ReleaseObjectVideoPluginChain(target_, 1);
    // The clipboard gave up one user and the target's two entries the others: 3 - 1 - 2 = 0.
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), pasted - 3);
}

// The target's own entries stay first; a set without a chain leaves the
// target's chain alone.
TEST_F(ChainsTravelWithEffects, PastingAppendsAfterTheTargetsOwnChain) {
    ASSERT_TRUE(AddFilter(target_, "passthrough"));
    ASSERT_TRUE(CopyAndPaste(source_, target_));
    EXPECT_EQ(NamesOf(target_), (std::vector<std::string>{"passthrough.vdf"}));

    // The next copy takes the place of the earlier set without a chain, so one "invert.vdf"
    // arrives.
    ASSERT_TRUE(AddFilter(source_, "invert"));
    ASSERT_TRUE(CopyAndPaste(source_, target_));
    EXPECT_EQ(NamesOf(target_), (std::vector<std::string>{"passthrough.vdf", "invert.vdf"}));
    EXPECT_EQ(target_->ple_VideoPluginCount, 2);
    // Still one user after two pastes: the target's own entry was neither duplicated nor added
    // anew.
    EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 1u);
    EXPECT_TRUE(RendersInverted(target_));
}

TEST_F(ChainsTravelWithEffects, EffectFileReplacesTheChainWithTheProgramsOwnKinds) {
    // The program's own plug-in has to go in first, as AddOwnPlugin expects its entry to be the
    // last one.
    ASSERT_TRUE(AddOwnPlugin(source_));
    ASSERT_TRUE(AddFilter(source_, "invert"));
    const std::string path = TempPath("glow.ifx");
    ASSERT_TRUE(WriteObjectEffectsFileAt(movie_, track_, source_, path, kVideoEffectsHeaderId, 0, "glow"));

    ASSERT_TRUE(AddFilter(target_, "passthrough"));
    std::string error;
    ASSERT_TRUE(LoadEffectFileIntoObject(target_, path, false, &error)) << error;
    // Both filters are absent for different reasons: "invert.vdf" was in the source's chain but is
    // not a kind the load accepts, and "passthrough.vdf" belonged to the chain that was replaced.
    EXPECT_EQ(NamesOf(target_), (std::vector<std::string>{"glow.vsx"}));
    EXPECT_EQ(manager_.GetPluginUsers("passthrough.vdf"), 0u);
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 1u);  // the source's only
    auto* entry = ListFirstAs<VideoPluginChainEntry>(&target_->ple_VideoPlugins);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, kVideoPluginColourCorrection);
    ASSERT_NE(entry->vfxInstance, nullptr);

    // A file that brings none of our kinds leaves the target's chain as it was.
    ReleaseObjectVideoPluginChain(source_, 1);
    ASSERT_TRUE(AddFilter(source_, "invert"));
    const std::string foreign = TempPath("invert.ifx");
    ASSERT_TRUE(WriteObjectEffectsFileAt(movie_, track_, source_, foreign, kVideoEffectsHeaderId, 0, "inv"));
    ASSERT_TRUE(LoadEffectFileIntoObject(target_, foreign, false, &error)) << error;
    // The load succeeds, yet finding no acceptable entry is not treated as an empty chain that
    // would replace the target's.
    EXPECT_EQ(NamesOf(target_), (std::vector<std::string>{"glow.vsx"}));
}

}  // namespace plugin_chain_effect_transfer_test
