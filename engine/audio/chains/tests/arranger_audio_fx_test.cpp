// The chains of arrangements, tracks and objects: default set-ups from the
// factory, replacement and release under the output lock, clones for copied
// objects, updates, reductions, resets, look-ups and the effect summary.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_eff_chain.h"
#include "engine/audio/audio_effect_factory.h"
#include "engine/audio/audio_effect_services.h"
#include "engine/audio/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/dsp_plugin_loader.h"
#include "engine/audio/effect_type_family.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/tests/fake_audio_effect.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_effect_chains.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace arranger_fx_test {
namespace {

using audio_test::FakeAudioEffect;
using audio_test::TraceLines;

std::vector<int32_t> TypesOf(IAudioEffect* chain) {
    std::vector<int32_t> types;
    for (int32_t i = 0; chain != nullptr && i < chain->GetEffectCount(); ++i)
        types.push_back(chain->GetEffectAt(i)->GetEffectType());
    return types;
}

IAudioEffect* Member(IAudioEffect* chain, int32_t type) {
    for (int32_t i = 0; chain != nullptr && i < chain->GetEffectCount(); ++i)
        if (chain->GetEffectAt(i)->GetEffectType() == type) return chain->GetEffectAt(i);
    return nullptr;
}

bool HasLine(const TraceLines& trace, const std::string& text) {
    for (const std::string& line : trace.Get())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// An arrangement with one track and an audio object on it; the chain hooks
// are installed and no DSP plug-in library can be found.
class ChainsFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        previousFactory_ = GetAudioEffectFactory();
        InstallAudioEffectFactory();  // clones of chains go through the factory
        RegisterArrangerAudioFx();
        UnloadDspPlugins();
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");  // missing: every library type is reported once
        ObjectFixture::SetUp();
        object_ = AddObject(0, 4000, 0);
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        ObjectFixture::TearDown();  // the projects' chains go through the hooks
        UnregisterArrangerAudioFx();
        UnloadDspPlugins();
        SetDspPluginFolder("");
        FailChainArrayAllocationsForTest(false);
        SetAudioEffectFactory(previousFactory_);
    }
    IAudioEffect* Slot(PlayListEntry* ple, int32_t i) {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        return slots != nullptr && i < count ? slots[i] : nullptr;
    }

    PlayListEntry* object_ = nullptr;
    CreateAudioEffectFn previousFactory_ = nullptr;
};

TEST_F(ChainsFixture, ObjectsGetTheDefaultRowsAndLibraryTypesAreReportedOnce) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    ASSERT_EQ(object_->ple_AudioFXChainCount, 2);
    // The library-only stereo enhancer (235) cannot be made here; the echo entry is built as 46.
    EXPECT_EQ(TypesOf(Slot(object_, 0)), (std::vector<int32_t>{156, 150, 15, 193, 203, 353, 120, 60, 84, 101}));
    EXPECT_EQ(TypesOf(Slot(object_, 1)), (std::vector<int32_t>{24, 46, 191}));
    const size_t reports = boxes_.texts.size();
    EXPECT_TRUE(BoxesMention("Could not find: DSP_DLL_15.dll (Tempo-Pitch/Resample)."));
    PlayListEntry* second = AddObject(5000, 6000, 0);
    InitObjectAudioFX(nullptr, second, nullptr, -1);  // the project is found from the object
    EXPECT_EQ(TypesOf(Slot(second, 0)), TypesOf(Slot(object_, 0)));
    EXPECT_EQ(boxes_.texts.size(), reports);  // each library reported once, not per object
}

TEST_F(ChainsFixture, ModesGiveEmptyChainsOrChainsOfTheFirstIds) {
    struct Case {
        int32_t mode;
        std::vector<int32_t> ids;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {0, {}, {}},
        {1, {102, 84}, {102}},
        {2, {84, 101, 24}, {84, 101}},
    };
    for (const Case& c : cases) {
        InitObjectAudioFX(movie_, object_, c.ids.empty() ? nullptr : c.ids.data(), c.mode);
        for (int32_t slot : {0, 1}) {
            ASSERT_NE(Slot(object_, slot), nullptr) << c.mode;
            EXPECT_EQ(Slot(object_, slot)->GetEffectKind(), kEffectKindChain);
            EXPECT_EQ(TypesOf(Slot(object_, slot)), c.expected) << c.mode << " slot " << slot;
        }
    }
    EXPECT_NE(Slot(object_, 0), Slot(object_, 1));  // one list, two chains
    InitObjectAudioFX(movie_, object_, nullptr, 3);  // a count without a list: empty slots
    EXPECT_EQ(Slot(object_, 0), nullptr);
    EXPECT_EQ(object_->ple_AudioFXChainCount, 2);
}

TEST_F(ChainsFixture, MasterChainsAreBuiltWithTheArrangementAndReplacedWhole) {
    ProjektParams v = VirtualParams("Mastered");
    ProjektInfo* pi = CreateProjekt(&v, 0);
    ASSERT_NE(pi, nullptr);
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    ASSERT_EQ(count, 2);
    // Library-only 235 is left out on this system.
    EXPECT_EQ(TypesOf(slots[0]), (std::vector<int32_t>{84, 101, 102, 238, 400, 401}));
    EXPECT_EQ(TypesOf(slots[1]), (std::vector<int32_t>{24, 46, 190}));
    IAudioEffect* old0 = slots[0]->AddRefOrClone(0);
    IAudioEffect* old1 = slots[1]->AddRefOrClone(0);
    InitMasterAudioFX(pi);
    EXPECT_NE(slots[0], old0);
    EXPECT_NE(slots[1], old1);
    EXPECT_EQ(old0->GetRefCount(), 1);  // the slot's reference was dropped
    EXPECT_EQ(old1->GetRefCount(), 1);
    old0->Release(false);
    old1->Release(false);
    EXPECT_EQ(GetMasterAFXChains(media_, &count), nullptr);  // a wave project has no master section
    EXPECT_EQ(count, 0);
    DeleteProjekt(pi);
}

TEST_F(ChainsFixture, NullRecordsAndAllocationFailuresAnswerNeutrally) {
    TraceLines trace;
    BuildMasterAudioFX(nullptr);
    EXPECT_TRUE(HasLine(trace, "InitMasterAudioFX: NULL pointer parameter\n"));
    InitObjectAudioFX(movie_, nullptr, nullptr, -1);
    InitTrackAudioFX(movie_, nullptr, nullptr, -1);
    FreeTrackAudioFX(nullptr, 0);
    EXPECT_TRUE(UpdateMasterAudioChain(nullptr));
    EXPECT_FALSE(UpdateObjectAudioChain(nullptr, movie_));
    EXPECT_EQ(ReduceMasterChainsToDefaults(nullptr), -1);
    EXPECT_EQ(ReduceObjectChainsToDefaults(nullptr), -1);
    EXPECT_EQ(ReduceObjectChainsToDefaults(object_), -1);  // no chains yet
    EXPECT_EQ(CompactObjectChains(nullptr), -1);
    EXPECT_EQ(CompactObjectChains(object_), 0);
    EXPECT_EQ(CountObjectEffects(object_), 0);
    EXPECT_EQ(ResetMasterTempoAlgorithm(nullptr), 0);
    EXPECT_EQ(GetObjectAFXChain(nullptr, 0), nullptr);
    EXPECT_EQ(ShowFunctionNotAvailable(nullptr), 0);
    EXPECT_FALSE(ApplyObjectAudioFX(nullptr, object_, true));
    EXPECT_FALSE(IsReverbOrEchoActive(nullptr));
    EXPECT_EQ(GetObjectEffectSummary(nullptr), "");
    EXPECT_EQ(GetOrCreateObjectEffect(object_, 101, false, nullptr, movie_), nullptr);
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);  // a look-up without create makes nothing

    FailChainArrayAllocationsForTest(true);
    trace.Clear();
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);
    EXPECT_EQ(object_->ple_AudioFXChainCount, 0);
    EXPECT_TRUE(HasLine(trace, "InitObjectAudioFX:fatal error, no memory available\n"));
    ProjektInfo bare{};
    bare.pi_Type = PI_TYPE_VIRTUAL;
    BuildMasterAudioFX(&bare);
    EXPECT_EQ(bare.pi_pMasterAudioFXChains, nullptr);
    EXPECT_EQ(bare.pi_MasterAudioFXChainCount, 0);
    EXPECT_TRUE(HasLine(trace, "InitMasterAudioFX:fatal error, no memory available\n"));
    InitTrackAudioFX(movie_, track_, nullptr, -1);
    EXPECT_EQ(track_->si_pTrackAudioFXChains, nullptr);
    EXPECT_TRUE(HasLine(trace, "InitTrackAudioFX:fatal error, no memory available\n"));
}

TEST_F(ChainsFixture, CopiedObjectsGetTheirOwnClonedChains) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(copy, nullptr);
    CopyPlayListEntry(copy, object_, 0);
    ASSERT_EQ(copy->ple_AudioFXChainCount, 2);
    for (int32_t slot : {0, 1}) {
        ASSERT_NE(Slot(copy, slot), nullptr);
        EXPECT_NE(Slot(copy, slot), Slot(object_, slot));
        EXPECT_EQ(TypesOf(Slot(copy, slot)), TypesOf(Slot(object_, slot)));
        EXPECT_NE(Slot(copy, slot)->GetEffectAt(0), Slot(object_, slot)->GetEffectAt(0));
    }
    FreePlayListEntry(copy);  // releases only the copies
    EXPECT_EQ(Slot(object_, 0)->GetRefCount(), 1);
    // A chain that cannot be copied leaves the copy without chains.
    IAudioEffect* slots[2] = {Slot(object_, 0), nullptr};
    FailChainArrayAllocationsForTest(true);
    EXPECT_EQ(CloneChainArray(slots, 2, 4), nullptr);
}

TEST_F(ChainsFixture, UpdateCreatesMissingDefaultsAndReportsOnlyRealChanges) {
    TraceLines trace;
    EXPECT_TRUE(UpdateObjectAudioChain(object_, nullptr));
    EXPECT_EQ(TypesOf(Slot(object_, 0)), (std::vector<int32_t>{156, 150, 15, 193, 203, 353, 120, 60, 84, 101}));
    EXPECT_FALSE(HasLine(trace, "CONFIGURATION WAS CHANGED"));
    // A loaded chain with a member missing and two out of order.
    const int32_t loaded[] = {24, 191, 40};
    InitObjectAudioFX(movie_, object_, loaded, 3);
    trace.Clear();
    EXPECT_TRUE(UpdateObjectAudioChain(object_, movie_));
    EXPECT_EQ(TypesOf(Slot(object_, 1)), (std::vector<int32_t>{24, 46, 191}));
    EXPECT_TRUE(HasLine(trace, "--> OBJECT CHAIN CONFIGURATION WAS CHANGED\n"));
    // Reduction keeps the default families and drops the others.
    const int32_t extra[] = {101, 241, 84};
    InitObjectAudioFX(movie_, object_, extra, 3);
    IAudioEffect* stray = new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 81);
    Slot(object_, 1)->AddEffect(stray);
    // 241 is library-only (never made); slot 1 drops 101, 84 and the fake compressor.
    EXPECT_EQ(ReduceObjectChainsToDefaults(object_), 3);
    EXPECT_EQ(TypesOf(Slot(object_, 0)), (std::vector<int32_t>{101, 84}));
    EXPECT_EQ(TypesOf(Slot(object_, 1)), std::vector<int32_t>{});
}

TEST_F(ChainsFixture, MasterUpdateAndTempoAlgorithmReset) {
    TraceLines trace;
    ProjektParams v = VirtualParams("Mastered");
    ProjektInfo* pi = CreateProjekt(&v, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(UpdateMasterAudioChain(pi));
    EXPECT_FALSE(HasLine(trace, "MASTER CHAIN CONFIGURATION WAS CHANGED"));
    int32_t count = 0;
    IAudioEffect** slots = GetMasterAFXChains(pi, &count);
    // Tempo effects with algorithms 2 and 4 become 3 and 1; others stay.
    for (float algorithm : {2.0f, 4.0f}) {
        IAudioEffect* tempo = CreateAudioEffect(148, nullptr, 0, nullptr);
        ASSERT_NE(tempo, nullptr);
        tempo->SetParameterValue(3, algorithm, false, false);
        slots[algorithm == 2.0f ? 0 : 1]->AddEffect(tempo);
    }
    EXPECT_EQ(ResetMasterTempoAlgorithm(pi), 2);
    EXPECT_EQ(Member(slots[0], 148)->GetParameterValue(3), 3.0f);
    EXPECT_EQ(Member(slots[1], 148)->GetParameterValue(3), 1.0f);
    EXPECT_EQ(ResetMasterTempoAlgorithm(pi), 0);
    DeleteProjekt(pi);
}

}  // namespace
}  // namespace arranger_fx_test
