// The chains of arrangements, tracks and objects: default set-ups from the
// factory, replacement and release under the output lock, clones for copied
// objects, updates, reductions, resets, look-ups and the effect summary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/effect/effect_type_family.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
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

std::vector<IAudioEffect*> ChainMembersOf(IAudioEffect* chain) {
    std::vector<IAudioEffect*> members;
    for (int32_t i = 0; chain != nullptr && i < chain->GetEffectCount(); ++i) members.push_back(chain->GetEffectAt(i));
    return members;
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

    // The absent libraries logged since the last call, in order ("DSP_DLL_18.dll (Graph EQ)").
    std::vector<std::string> TakeAbsentLibraries() {
        static const std::string kStart = "Error message:\n\nCould not find: ";
        std::vector<std::string> absent;
        for (const std::string& line : trace_.Get()) {
            const size_t at = line.find(kStart);
            if (at == std::string::npos) continue;
            const size_t from = at + kStart.size();
            absent.push_back(line.substr(from, line.find(" - Effect", from) - from));
        }
        trace_.Clear();
        return absent;
    }

    TraceLines trace_;  // made before SetUp, so the master chains' reports are caught
    PlayListEntry* object_ = nullptr;
    IAudioEffectFactory* previousFactory_ = nullptr;
};

TEST_F(ChainsFixture, ObjectsGetTheDefaultRowsAndLibraryTypesAreReportedOnce) {
    // Without plug-in libraries every library type of the default rows is
    // logged once, and no message box is shown for an absent library (the
    // built-in effect takes its place where there is one): the arrangement's
    // master chains six, the first object five.
    const std::vector<std::string> master = {
        "DSP_DLL_18.dll (Graph EQ)",
        "DSP_DLL_14.dll (Param EQ)",
        "DSP_DLL_03.dll (MB Stereo Enhancer)",
        "DSP_DLL_02.dll (Multiband Dynamics (TQ))",
        "DSP_DLL_01.dll (Advanced Dynamics)",
        "DSP_DLL_01.dll (Advanced Dynamics)",
    };
    EXPECT_EQ(TakeAbsentLibraries(), master);
    EXPECT_TRUE(boxes_.texts.empty());
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    EXPECT_EQ(TakeAbsentLibraries(), (std::vector<std::string>{
                                         "DSP_DLL_15.dll (Invisible Resample)",
                                         "DSP_DLL_15.dll (Tempo-Pitch/Resample)",
                                         "DSP_DLL_04.dll (Declipper)",
                                         "DSP_DLL_07.dll (Denoiser/Dehisser/FFT Filter)",
                                         "DSP_DLL_08.dll (Denoiser/Dehisser/FFT Filter)",
                                     }));
    EXPECT_TRUE(boxes_.texts.empty());
    ASSERT_EQ(object_->ple_AudioFXChainCount, 2);
    // The library-only stereo enhancer (235) cannot be made here; the echo entry is built as 46.
    EXPECT_EQ(TypesOf(Slot(object_, 0)), (std::vector<int32_t>{156, 150, 15, 193, 203, 353, 120, 60, 84, 101}));
    EXPECT_EQ(TypesOf(Slot(object_, 1)), (std::vector<int32_t>{24, 46, 191}));
    PlayListEntry* second = AddObject(5000, 6000, 0);
    InitObjectAudioFX(nullptr, second, nullptr, -1);  // the project is found from the object
    EXPECT_EQ(TypesOf(Slot(second, 0)), TypesOf(Slot(object_, 0)));
    EXPECT_TRUE(TakeAbsentLibraries().empty());  // each library reported once, not per object
    EXPECT_TRUE(boxes_.texts.empty());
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

TEST_F(ChainsFixture, TracksGetTheirDefaultOrSurroundChain) {
    struct Case {
        int32_t channels;
        int32_t mode;
        std::vector<int32_t> ids;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {2, -1, {}, {84, 101, 24, 46}},
        // The surround set-up (102, 236) runs grouped; without the channel
        // grouper the factory makes none of it, so the chain stays empty.
        {6, -1, {}, {}},
        {2, 0, {}, {}},
        {2, 2, {193, 102, 84}, {193, 102}},
    };
    for (const Case& c : cases) {
        track_->si_Channels = c.channels;
        InitTrackAudioFX(movie_, track_, c.ids.empty() ? nullptr : c.ids.data(), c.mode);
        int32_t count = 0;
        IAudioEffect** slots = GetTrackAFXChains(track_, &count);
        ASSERT_EQ(count, 1) << c.mode;
        EXPECT_EQ(slots[0]->TestCapabilities(AFX_PROP_SUPPORT_CHANNEL_GROUPS), c.channels == 6);
        EXPECT_EQ(TypesOf(slots[0]), c.expected) << c.channels << "/" << c.mode;
    }
    track_->si_Channels = 1;
    // Keeping a type: a chain that holds effects stays, an empty one goes with the array.
    FreeTrackAudioFX(track_, 241);
    ASSERT_NE(track_->si_pTrackAudioFXChains, nullptr);
    InitTrackAudioFX(movie_, track_, nullptr, 0);
    FreeTrackAudioFX(track_, 241);
    EXPECT_EQ(track_->si_pTrackAudioFXChains, nullptr);
    EXPECT_EQ(track_->si_TrackAudioFXChainCount, 0);
}

TEST_F(ChainsFixture, NotAvailableMessagesAndApplyingObjectEffects) {
    TraceLines trace;
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    EXPECT_EQ(ShowFunctionNotAvailable(object_), IDOK);
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_EQ(boxes_.texts.back(), "Error #1957");
    PlayListEntry* other = AddObject(5000, 6000, 0);
    other->ple_Flags |= PLE_SELECTED;
    mediaTrack_->si_Flags |= SI_FLAG_SYNTH;
    EXPECT_FALSE(ApplyObjectAudioFX(movie_, object_, true));
    EXPECT_EQ(boxes_.texts.back(), "This function is not available for synthesizers.");
    EXPECT_EQ(other->ple_Flags & PLE_SELECTED, PLE_SELECTED);  // the selection is unchanged
    EXPECT_EQ(object_->ple_Flags & PLE_SELECTED, 0u);
    mediaTrack_->si_Flags &= ~SI_FLAG_SYNTH;

    // An object of no arrangement: nothing changes.
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    loose->ple_SampleInfo = mediaTrack_;
    InitObjectAudioFX(movie_, loose, nullptr, 0);
    EXPECT_FALSE(ApplyObjectAudioFX(movie_, loose, true));
    EXPECT_TRUE(HasLine(trace, "ApplyObjectAudioFX: the PLE is not in the VIP\n"));
    FreePlayListEntry(loose);
    EXPECT_FALSE(ApplyObjectAudioFX(media_, object_, true));  // not an arrangement
    EXPECT_NE(Slot(object_, 0), nullptr);
    // Rendered: the object alone is selected, the others are marked, the effects reset.
    EXPECT_TRUE(ApplyObjectAudioFX(movie_, object_, true));
    EXPECT_EQ(Slot(object_, 0), nullptr);
    EXPECT_EQ(object_->ple_Flags & PLE_SELECTED, PLE_SELECTED);
    EXPECT_EQ(other->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED), PLE_WAS_SELECTED);
}

TEST_F(ChainsFixture, SummaryNamesVisibleEffectsThatAreOn) {
    EXPECT_EQ(GetObjectEffectSummary(object_), "");
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    const auto add = [&](int32_t slot, int32_t type, uint32_t switches, uint32_t capabilities) {
        auto* e = new FakeAudioEffect(switches, AFX_PROPERTY_SUPPORT_SYNCHRON | capabilities, nullptr, type);
        ASSERT_EQ(Slot(object_, slot)->AddEffect(e), 0);
    };
    add(0, 157, 0, 0);             // the advanced pitch shifter has no short name
    add(0, 101, 0, 0);             // EQ
    add(0, 102, kSwitchOff, 0);    // off: not named
    add(1, 24, 0, AFX_PROP_INVISIBLE);  // invisible: not named
    add(1, 46, 0, 0);              // an echo variant: ECHO
    EXPECT_EQ(GetObjectEffectSummary(object_), "  EQ    ECHO");
    static char directX[4];
    object_->ple_DirectXPluginData = directX;
    EXPECT_EQ(GetObjectEffectSummary(object_), "  EQ    ECHO  DirectX");
    object_->ple_DirectXPluginData = nullptr;
}

TEST_F(ChainsFixture, EffectsAreFoundInTheirObjectsAndTracks) {
    std::snprintf(object_->ple_Name, sizeof object_->ple_Name, "Voice");
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    InitTrackAudioFX(movie_, track_, nullptr, -1);
    IAudioEffect* echo = Slot(object_, 1)->GetEffectAt(1);
    std::string name;
    EXPECT_EQ(FindObjectOfEffect(echo, movie_, &name), object_);
    EXPECT_EQ(name, "\"Voice\"");
    host_.current = movie_;
    EXPECT_EQ(FindObjectOfEffect(Slot(object_, 0), nullptr, nullptr), object_);  // a chain is in itself
    EXPECT_EQ(FindTrackOfEffect(echo, movie_), nullptr);
    IAudioEffect* trackEq = GetTrackAFXChains(track_, nullptr)[0]->GetEffectAt(1);
    EXPECT_EQ(FindTrackOfEffect(trackEq, nullptr), track_);
    trackEq->AddCapabilities(AFX_PROP_INVISIBLE);  // track searches pass over invisible members
    EXPECT_EQ(FindTrackOfEffect(trackEq, movie_), nullptr);
    host_.current = nullptr;
    EXPECT_EQ(GetObjectAFXChain(object_, -3), Slot(object_, 0));
    EXPECT_EQ(GetObjectAFXChain(object_, 2), nullptr);
    EXPECT_TRUE(IsEffectInChain(Slot(object_, 1), echo, 0));
    EXPECT_FALSE(IsEffectInChain(Slot(object_, 0), echo, 0));
}

TEST_F(ChainsFixture, EffectsAreAddedWhereTheDefaultSetUpPutsThem) {
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    IAudioEffect* chain = Slot(object_, 0);
    struct Step {
        int32_t type;
        std::vector<int32_t> expected;
    };
    const Step steps[] = {
        {101, {101}},
        {84, {84, 101}},                  // before the first default member after its place
        {150, {150, 84, 101}},            // tempo and pitch before the first effect
        {156, {156, 150, 84, 101}},       // the invisible resampler at the front
        {24, {156, 150, 24, 84, 101}},    // outside the object row: after the tempo effect
        {201, {156, 150, 24, 84, 203, 101}},  // a part comes with its compound
    };
    for (const Step& step : steps) {
        IAudioEffect* added = AddEffectAtDefaultPlace(chain, step.type, kChainKindObject, 1);
        ASSERT_NE(added, nullptr) << step.type;
        EXPECT_EQ(added->GetEffectType(), step.type);
        EXPECT_EQ(TypesOf(chain), step.expected) << step.type;
    }
    // Only the chosen variant of the compound is visible.
    IAudioEffect* compound = Member(chain, 203);
    for (int32_t part : {200, 201, 202})
        EXPECT_EQ(Member(compound, part)->TestCapabilities(AFX_PROP_INVISIBLE), part != 201) << part;
    EXPECT_EQ(AddEffectAtDefaultPlace(chain, 202, kChainKindObject, 1), Member(compound, 202));
    EXPECT_FALSE(Member(compound, 202)->TestCapabilities(AFX_PROP_INVISIBLE));

    // An object without chains gets them from the effect asked for.
    PlayListEntry* fresh = AddObject(5000, 6000, 0);
    IAudioEffect** slots = nullptr;
    IAudioEffect* dehisser = GetOrCreateObjectEffect(fresh, 351, true, &slots, movie_);
    ASSERT_NE(dehisser, nullptr);
    EXPECT_EQ(dehisser->GetEffectType(), 351);
    EXPECT_EQ(slots, GetObjectAFXChains(fresh, nullptr));
    EXPECT_EQ(TypesOf(slots[0]), std::vector<int32_t>{353});
    EXPECT_EQ(GetOrCreateObjectEffect(fresh, 351, false, nullptr, movie_), dehisser);
}

TEST_F(ChainsFixture, DefaultFamiliesAndTypes) {
    const std::pair<int32_t, int32_t> families[] = {{0, 80},    {20, 80},   {21, 21},   {39, 21},  {40, 40},
                                                    {59, 40},   {60, 80},   {99, 80},   {100, 100}, {211, 211},
                                                    {220, 211}, {221, 221}, {230, 221}, {231, 231}};
    for (const auto& [type, family] : families) EXPECT_EQ(DefaultFamilyOf(type), family) << type;
    struct Case {
        int32_t type;
        int32_t kind;
        bool expected;
    };
    const Case cases[] = {
        {191, 0, true}, {201, 0, true}, {351, 0, true}, {361, 0, false}, {190, 0, false},
        {401, 6, true}, {202, 6, false}, {24, 3, true}, {46, 3, false}, {101, 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDefaultEffectType(c.type, c.kind), c.expected) << c.type << "/" << c.kind;
    int32_t length = 0;
    EXPECT_NE(DefaultEffectOfKind(7, &length), nullptr);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(DefaultEffectOfKind(6, &length), nullptr);
    EXPECT_EQ(length, 0);

    // A default effect that is on counts only while the chain itself is on and not bypassed.
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    IAudioEffect* chain = Slot(object_, 0);
    auto* eq = new FakeAudioEffect(kSwitchOff, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 101);
    chain->AddEffect(eq);
    EXPECT_FALSE(HasActiveDefaultEffect(chain, kChainKindTrack));
    eq->SetOn(true, 0, false);
    EXPECT_TRUE(HasActiveDefaultEffect(chain, kChainKindTrack));
    EXPECT_FALSE(HasActiveDefaultEffect(chain, 5));  // a kind without a list
    chain->SetBypass(true, 1, false);
    EXPECT_FALSE(HasActiveDefaultEffect(chain, kChainKindTrack));
    chain->SetBypass(false, 1, false);
    EXPECT_FALSE(IsReverbOrEchoActive(chain));
    chain->AddEffect(new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 46));
    EXPECT_TRUE(IsReverbOrEchoActive(chain));
}

TEST_F(ChainsFixture, ResetFreesTheChainsAndKeepsTheTempoFactors) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    SetPlayListEntryTSPSResParams(object_, 0.5, 3.0, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 1, movie_);
    SetPlayListEntryTSPSResParams(object_, 1.25, 3.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_);
    object_->ple_Volume = 0x4000;
    ObjectCurve* curve = ORFXCreateCurve(70, nullptr, nullptr);
    ASSERT_NE(curve, nullptr);
    ORFXInsertCurve(object_, curve);
    ORFXInsertCurve(object_, ORFXCreateCurve(12, nullptr, nullptr));
    Slot(object_, 1)->AddEffect(new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 190));
    ResetObjectAudioFX(object_, nullptr, true, true);
    // The kept factors need the tempo effects: the chains come back with the
    // default set-up only (the fixture's extra effects are gone).
    for (int32_t i = 0; i < 2; ++i) {
        for (IAudioEffect* m : ChainMembersOf(Slot(object_, i))) {
            bool inRow = false;
            for (const int32_t* t = DefaultObjectRow(i); *t != 0; ++t)
                inRow = inRow || *t == m->GetEffectType() || EffectTypeMatches(m->GetEffectType(), DefaultFamilyOf(*t));
            EXPECT_TRUE(inRow) << m->GetEffectType();
        }
    }
    EXPECT_EQ(object_->ple_Volume, 0xFFFF);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_), 0.5f);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
    double pitch = 1.0;
    GetPlayListEntryTSPSResParams(object_, nullptr, &pitch);
    EXPECT_EQ(pitch, 0.0);
    EXPECT_EQ(ORFXFindCurve(object_, 70), nullptr);
    EXPECT_NE(ORFXFindCurve(object_, 12), nullptr);  // other curves stay
    EXPECT_NE(object_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // Only selected objects are reset through the selection.
    PlayListEntry* other = AddObject(5000, 6000, 0);
    InitObjectAudioFX(movie_, other, nullptr, 0);
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    object_->ple_Flags |= PLE_SELECTED;
    ResetSelectedObjectsAudioFX(nullptr, movie_, false, true);
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);
    EXPECT_NE(other->ple_pAudioFXChains, nullptr);
}

// The audio thread processes the object's main chain block by block, reading
// the slot inside the output lock, while the user-interface thread rebuilds
// and frees the object's chains. ASan reports any chain used after release.
TEST_F(ChainsFixture, PlaybackNeverMeetsAReleasedChain) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            EnterAudioEngineLock();
            if (IAudioEffect* chain = GetObjectAFXChain(object_, 0)) {
                for (int32_t i = 0; i < chain->GetEffectCount(); ++i) {
                    IAudioEffect* m = chain->GetEffectAt(i);
                    if (m != nullptr && m->IsOn()) m->GetParameterValueByIndex(0);
                }
                chain->IsOn();
            }
            LeaveAudioEngineLock();
            ++blocks;
        }
    });
    const int32_t one[] = {101};
    for (int i = 0; i < 150; ++i) {
        switch (i % 3) {
        case 0: InitObjectAudioFX(movie_, object_, nullptr, -1); break;
        case 1: InitObjectAudioFX(movie_, object_, one, 1); break;
        default: FreeObjectAudioFX(object_); break;
        }
    }
    while (blocks.load() < 100) std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);  // the last step freed them
}

}  // namespace
}  // namespace arranger_fx_test
