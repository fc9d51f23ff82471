// Tempo and pitch of objects and arrangements through the tempo/pitch
// container of their main chain; MIDI, synthesizer and video objects keep
// theirs in their own data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_services.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/tests/audio_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_info.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/editing/object_stretch.h"

namespace tempo_pitch_test {
namespace {

using audio_test::TraceLines;

bool Logged(const TraceLines& trace, const std::string& text) {
    for (const std::string& line : trace.Get())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class TempoFixture : public chains_test::ChainsObjectFixture {
protected:
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        object_ = AddObject(0, 4000, 0);
        ASSERT_NE(object_, nullptr);
    }
    IAudioEffect* Main() { return GetObjectAFXChain(object_, 0); }
    IAudioEffect* Container() { return Main() != nullptr ? Main()->FindFirstEff(150, 0x40) : nullptr; }
    IAudioEffect* Member(int32_t type) {
        IAudioEffect* c = Container();
        for (int32_t i = 0; c != nullptr && i < c->GetEffectCount(); ++i)
            if (c->GetEffectAt(i)->GetEffectType() == type) return c->GetEffectAt(i);
        return nullptr;
    }

    PlayListEntry* object_ = nullptr;
};

// Setting a user tempo of 1.25 on a plain audio object makes its chains, puts
// the container into the main chain, switches its tempo-pitch effect on and
// shortens the object to 4000 / 1.25 samples.
TEST_F(TempoFixture, TempoOfAnObjectLivesInTheContainerAndDrivesItsLength) {
    ASSERT_EQ(object_->ple_pAudioFXChains, nullptr);
    SetObjectPlaySpeed(object_, nullptr, 1.25, movie_);
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Main()->GetEffectAt(1)->GetEffectType(), 150);  // after the invisible resampler, as the set-up puts it
    IAudioEffect* tp = Member(148);
    ASSERT_NE(tp, nullptr);
    EXPECT_FLOAT_EQ(tp->GetParameterValue(0), 1.25f);
    EXPECT_TRUE(tp->IsOn());
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_TOTAL_FACTORS, movie_), 1.25f);
    EXPECT_EQ(object_->ple_EndZeit - object_->ple_StartZeit, 3200);
    EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(object_), 0);  // automatic

    // A copy of the object carries the same tempo in its own chains.
    PlayListEntry* copy = AddObject(5000, 6000, 0);
    CopyObjectAudioFX(copy, object_, 4);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(copy, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
    EXPECT_NE(GetObjectAFXChain(copy, 0), Main());

    // Back to 1: the effect switches off and the reading is neutral again.
    SetObjectPlaySpeed(object_, nullptr, 1.0, movie_);
    EXPECT_FALSE(tp->IsOn());
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_TOTAL_FACTORS, movie_), 1.0f);
    EXPECT_EQ(object_->ple_EndZeit - object_->ple_StartZeit, 4000);
}

// Neutral values on an object without chains make none; bad values change nothing.
TEST_F(TempoFixture, NeutralAndBadValuesLeaveTheObjectAlone) {
    EXPECT_FALSE(SetObjectTSPSResParams(object_, 1.0000005, 0.0000005, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_));
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);
    ASSERT_TRUE(SetObjectTSPSResParams(object_, 1.5, 2.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double tempo, pitch;
    } bad[] = {{0.0, 0.0}, {-1.25, 0.0}, {nan, 0.0}, {inf, 0.0}, {1.25, nan}};
    for (const auto& b : bad) {
        EXPECT_FALSE(SetObjectTSPSResParams(object_, b.tempo, b.pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_));
        EXPECT_FALSE(SetVIPTSPSResParams(movie_, b.tempo, b.pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1));
        SetPlayListEntryTSPSResParams(object_, b.tempo, b.pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_);
    }
    double tempo = 0.0;
    double pitch = 0.0;
    EXPECT_TRUE(GetObjectTSPSResParams(object_, &tempo, &pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_));
    EXPECT_DOUBLE_EQ(tempo, 1.5);
    EXPECT_DOUBLE_EQ(pitch, 2.0);
    EXPECT_FALSE(SetObjectTSPSResParams(nullptr, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_));
    EXPECT_FALSE(GetObjectTSPSResParams(nullptr, &tempo, &pitch, TSPS_RES_FLAG_TOTAL_FACTORS, movie_));
    EXPECT_EQ(tempo, 1.0);
    // Near-neutral values are stored exactly.
    SetObjectTSPSResParams(object_, 1.0000005, 0.0000005, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_);
    EXPECT_EQ(Member(148)->GetParameterValue(0), 1.0f);
    EXPECT_EQ(Member(148)->GetParameterValue(1), 0.0f);
    EXPECT_FALSE(Member(148)->IsOn());
}

// Guide check: the whole factor over several tempo/pitch effects, the first
// container alone with USER_DEFINED, and the flag warnings.
TEST_F(TempoFixture, ChainFactorsMultiplyTemposAndAddPitches) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    UpdateObjectAudioChain(object_, movie_);
    IAudioEffect* main = Main();
    ASSERT_NE(Container(), nullptr);
    IAudioEffect* tp = Member(148);
    tp->SetParameterValue(0, 1.1f, false, false);
    tp->SetParameterValue(1, 2.0f, false, false);
    tp->SetOn(true, 0, false);
    IAudioEffect* extra = CreateAudioEffect(149, nullptr, 0, nullptr);
    extra->SetParameterValue(0, 0.9f, false, false);
    extra->SetParameterValue(1, -0.5f, false, false);
    main->AddEffect(extra);
    IAudioEffect* bypassed = CreateAudioEffect(148, nullptr, 0, nullptr);
    bypassed->SetParameterValue(0, 3.0f, false, false);
    bypassed->SetBypass(true, 0, false);
    main->AddEffect(bypassed);

    double tempo = 0.0;
    double pitch = 0.0;
    EXPECT_TRUE(GetPlayListEntryPitchFactor(main, &tempo, &pitch, TSPS_RES_FLAG_TOTAL_FACTORS));
    EXPECT_NEAR(tempo, 0.99, 1e-6);
    EXPECT_NEAR(pitch, 1.5, 1e-6);
    EXPECT_TRUE(GetPlayListEntryPitchFactor(main, &tempo, &pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT));
    EXPECT_NEAR(tempo, 1.1, 1e-6);
    EXPECT_NEAR(pitch, 2.0, 1e-6);
    // The bypassed effect counts only when inactive ones are asked for.
    GetPlayListEntryPitchFactor(main, &tempo, nullptr, TSPS_RES_FLAG_TOTAL_FACTORS | TSPS_RES_FLAG_INCLUDE_INACTIVE);
    EXPECT_NEAR(tempo, 0.99 * 3.0, 1e-5);

    TraceLines trace;
    GetPlayListEntryPitchFactor(main, &tempo, nullptr,
                                TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION);
    EXPECT_NEAR(tempo, 1.1, 1e-6);  // the container is read
    EXPECT_TRUE(Logged(trace, "flag TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION is ignored because "
                              "TSPS_RES_FLAG_USER_DEFINED_EFFECT is set"));

    // A chain without a container cannot take the user's tempo.
    IAudioEffect* bare[1] = {CreateAudioEffect(1, nullptr, 0, nullptr)};
    EXPECT_FALSE(SetAFXChainTSPSResParams(bare, 1.25, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1));
    EXPECT_TRUE(Logged(trace, "SetAFXChainTSPSResParams warning: effect is not available, skip\n"));
    EXPECT_EQ(bare[0]->GetEffectCount(), 0);
    bare[0]->Release(false);
}

// Guide check: algorithm codes to parameter 3 and back; resample mode.
TEST_F(TempoFixture, AlgorithmCodesSwitchTheContainerMode) {
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    UpdateObjectAudioChain(object_, movie_);
    IAudioEffect* container = Container();
    ASSERT_NE(container, nullptr);
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(object_, &count);
    // Resample mode with the resampler on.
    ASSERT_TRUE(SetObjectTSPSResParams(object_, 0.8, 0.0,
                                       TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_FORCE_RESAMPLE | 1, movie_));
    EXPECT_EQ(container->GetParameterValue(5), 1.0f);
    EXPECT_TRUE(Member(149)->IsOn());
    EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(object_), 1);
    TraceLines trace;
    EXPECT_TRUE(SetAFXChainTSPSResAlgorithm(slots, 4096, 0));
    EXPECT_EQ(container->GetParameterValue(5), 0.0f);
    EXPECT_TRUE(Logged(trace, "resample effect on/off state was corrected\n"));
    EXPECT_FALSE(Member(149)->IsOn());
    EXPECT_EQ(Member(148)->GetParameterValue(3), 9.0f);

    Member(148)->SetParameterValue(0, 1.2f, false, false);
    Member(148)->SetOn(true, 0, false);
    const struct {
        int32_t code;
        float value;
    } table[] = {{2, 0}, {4, 2}, {8, 1}, {16, 4}, {32, 3}, {128, 7}, {512, 5}, {1024, 6}, {2048, 8}, {4096, 9}};
    for (const auto& row : table) {
        SetAFXChainTSPSResAlgorithm(slots, row.code, 0);
        EXPECT_EQ(Member(148)->GetParameterValue(3), row.value) << row.code;
        EXPECT_EQ(GetAFXChainTSPSResAlgorithm(slots[0]), row.code == 2 ? 0 : row.code) << row.code;
    }
    EXPECT_FALSE(SetAFXChainTSPSResAlgorithm(slots, 3, 0));  // not a code
    EXPECT_FALSE(SetAFXChainTSPSResAlgorithm(slots, -1, 0));
    EXPECT_TRUE(Logged(trace, "SetAFXChainTSPSResAlgorithm warning: effect is not available, skip\n"));
    EXPECT_EQ(Member(148)->GetParameterValue(3), 9.0f);
}

// Objects without chains: video keeps its factor in ple_TempoFactor, MIDI in
// ple_BPM against the arrangement's tempo.
TEST_F(TempoFixture, VideoMidiAndSynthObjectsKeepTheirOwnTempo) {
    struct Restore {
        SampleInfo* track;
        uint32_t flags;
        ~Restore() { track->si_Flags = flags; }
    } restore{mediaTrack_, mediaTrack_->si_Flags};
    const uint32_t material = restore.flags;
    mediaTrack_->si_Flags = (material & ~0x8003u) | SI_FLAG_VIDEO;  // video material: no chains
    ASSERT_FALSE(CanCarryObjectChains(object_));
    EXPECT_TRUE(SetObjectTSPSResParams(object_, 1.25, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_));
    EXPECT_FLOAT_EQ(object_->ple_TempoFactor, 1.25f);
    EXPECT_EQ(object_->ple_pAudioFXChains, nullptr);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(object_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
    EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(object_), 8);

    mediaTrack_->si_Flags = material | SI_FLAG_MIDI;
    object_->ple_BPM = 140.0f;
    movie_->pi_BPMInitial = 0.0;
    movie_->pi_BPM = 100.0;
    double tempo = 0.0;
    GetObjectTSPSResParams(object_, &tempo, nullptr, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    EXPECT_NEAR(tempo, 1.4, 1e-6);
    GetObjectTSPSResParams(object_, &tempo, nullptr, TSPS_RES_FLAG_TOTAL_FACTORS, movie_);
    EXPECT_NEAR(tempo, 1.4 * 100.0 / 120.0, 1e-6);
    // Setting the user's tempo 1.2 gives 120 BPM against the reference 100.
    EXPECT_TRUE(SetObjectTSPSResParams(object_, 1.2, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x04, movie_));
    EXPECT_FLOAT_EQ(object_->ple_BPM, 120.0f);
    // An invalid reference refuses the change.
    movie_->pi_BPM = 0.0;
    TraceLines trace;
    EXPECT_FALSE(SetObjectTSPSResParams(object_, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x04, movie_));
    EXPECT_TRUE(Logged(trace, "PLE - invalid reference tempo\n"));
    EXPECT_FLOAT_EQ(object_->ple_BPM, 120.0f);
}

// The arrangement's tempo and pitch: master main chain.
TEST_F(TempoFixture, ArrangementTempoAndPitchLiveInTheMasterChain) {
    EXPECT_FLOAT_EQ(GetVIPTempoFactor(nullptr, TSPS_RES_FLAG_TOTAL_FACTORS), 1.0f);
    EXPECT_TRUE(SetVIPTSPSResParams(movie_, 1.1, -2.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1));
    EXPECT_FLOAT_EQ(GetVIPTempoFactor(movie_, TSPS_RES_FLAG_TOTAL_FACTORS), 1.1f);
    EXPECT_FLOAT_EQ(GetVIPPitchShift(movie_, TSPS_RES_FLAG_USER_DEFINED_EFFECT), -2.0f);
    // The same value again with TEMPO_ONLY changes nothing.
    EXPECT_FALSE(SetVIPTSPSResParams(movie_, 1.1, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x04 | 1));
    int32_t count = 0;
    IAudioEffect** master = GetMasterAFXChains(movie_, &count);
    ASSERT_NE(master, nullptr);
    SetAFXChainTSPSResAlgorithm(master, 32, 0);
    EXPECT_EQ(GetVIPTSPSResAlgorithm(movie_), 32);
}

// The stretch ratio: the arrangement's tempo over the source's, times the
// source's realtime adaption.
TEST_F(TempoFixture, StretchRatioFollowsTheTemposOfArrangementAndSource) {
    const struct {
        double vipBpm, vipInitial, srcBpm, srcInitial, srcRealtime, srcMultiple;
        double ratio;
    } cases[] = {
        {120, 0, 100, 0, 0, 1, 1.0},          // no valid arrangement start tempo: no ratio
        {120, 100, 0, 100, 0, 1, 1.2},        // source start tempo
        {120, 100, 0, 100, 0, 0, 1.2},        // multiple 0 counts as 1
        {120, 100, 0, 100, 0, 2, 0.6},        // the source is played at twice its tempo
        {120, 100, 150, 0, 0, 1, 0.8},        // the source's tempo when it has no start tempo
        {120, 100, 0, 0, 0, 1, 1.2},          // nothing in the source: the arrangement's start tempo
        {120, 100, 100, 0, 150, 1, 0.8 * 1.5},  // realtime adaption on top
    };
    for (const auto& c : cases) {
        movie_->pi_BPM = c.vipBpm;
        movie_->pi_BPMInitial = c.vipInitial;
        media_->pi_BPM = c.srcBpm;
        media_->pi_BPMInitial = c.srcInitial;
        media_->pi_BPMAdaptRealtime = c.srcRealtime;
        media_->pi_BPMMultipleToVIP = c.srcMultiple;
        EXPECT_NEAR(GetObjectStretchRatio(object_, movie_), c.ratio, 1e-9)
            << c.vipBpm << " " << c.vipInitial << " " << c.srcBpm << " " << c.srcInitial << " " << c.srcRealtime;
    }
    EXPECT_EQ(media_->pi_BPMMultipleToVIP, 1.0);  // the last case kept its multiple
    media_->pi_BPMMultipleToVIP = 0.0;
    GetObjectStretchRatio(object_, movie_);
    EXPECT_EQ(media_->pi_BPMMultipleToVIP, 1.0);
    EXPECT_EQ(GetObjectStretchRatio(nullptr, movie_), 1.0);
}

TEST_F(TempoFixture, BeatSyncAndProcessingFormats) {
    EXPECT_FALSE(IsTempoPitchBeatSyncOn(object_));
    EXPECT_FALSE(SetTempoPitchBeatSync(object_, true));  // no chains: nothing to set
    InitObjectAudioFX(movie_, object_, nullptr, -1);
    UpdateObjectAudioChain(object_, movie_);
    ASSERT_TRUE(SetTempoPitchBeatSync(object_, true));
    EXPECT_TRUE(IsTempoPitchBeatSyncOn(object_));
    SetTempoPitchBeatSync(object_, false);
    EXPECT_FALSE(IsTempoPitchBeatSyncOn(object_));

    int32_t in = 0;
    int32_t out = 0;
    EXPECT_EQ(GetObjectProcessingFormat(nullptr, &in, &out), -2);
    EXPECT_EQ(GetObjectProcessingFormat(object_, &in, nullptr), -4);
    const int32_t mode = FloatEngineMode();
    SetFloatEngineMode(0);
    EXPECT_EQ(GetObjectProcessingFormat(object_, &in, &out), 0);
    EXPECT_EQ(in, 6);
    EXPECT_EQ(out, 6);
    SetFloatEngineMode(1);
    GetObjectProcessingFormat(object_, &in, &out);
    EXPECT_EQ(out, 7);
    SetFloatEngineMode(mode);
}

// An effect from an older file goes into the container, replacing its member.
TEST_F(TempoFixture, OlderTempoEffectsGoIntoTheContainer) {
    InitObjectAudioFX(movie_, object_, nullptr, 0);  // empty chains: no set-up of their own
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(object_, &count);
    IAudioEffect* old = CreateAudioEffect(149, nullptr, 0, nullptr);
    old->SetParameterValue(0, 1.0000004f, false, false);
    old->SetParameterValue(1, 3.0f, false, false);
    EXPECT_FALSE(InsertTempoPitchEffect(nullptr, slots, count));
    EXPECT_FALSE(InsertTempoPitchEffect(old, nullptr, count));
    ASSERT_TRUE(InsertTempoPitchEffect(old, slots, count));
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(Member(149), old);
    EXPECT_EQ(Container()->GetParameterValue(5), 1.0f);  // resample mode
    EXPECT_EQ(old->GetParameterValue(0), 1.0f);
    EXPECT_EQ(Container()->GetEffectCount(), 2);  // replaced, not added
    old->Release(false);  // the container holds its own reference
}

// An old dynamics effect that is on hands over to its successor in the master.
TEST_F(TempoFixture, OldNoiseReductionEffectsMoveToTheirSuccessors) {
    int32_t count = 0;
    IAudioEffect** master = GetMasterAFXChains(movie_, &count);
    ASSERT_NE(master, nullptr);
    IAudioEffect* main = master[0];
    IAudioEffect* old = CreateAudioEffect(237, nullptr, 0, nullptr);
    ASSERT_NE(old, nullptr);
    main->AddEffect(old);
    old->SetOn(true, 0, false);
    EXPECT_FALSE(SyncNoiseReductionEffects(nullptr, 6));
    EXPECT_FALSE(SyncNoiseReductionEffects(main, 0));  // not in an object's set-up
    EXPECT_TRUE(old->IsOn());
    ASSERT_TRUE(SyncNoiseReductionEffects(main, 6));
    IAudioEffect* successor = main->FindFirstEff(400, 0x40);
    ASSERT_NE(successor, nullptr);
    EXPECT_TRUE(successor->IsOn());
    EXPECT_FALSE(old->IsOn());
    EXPECT_TRUE(old->TestCapabilities(0x80));
    EXPECT_FALSE(SyncNoiseReductionEffects(main, 6));  // moved once
    // The project-wide call: the master has its chains, the object too.
    InitObjectAudioFX(movie_, object_, nullptr, 0);
    EXPECT_TRUE(SyncProjectNoiseReduction(movie_, nullptr, object_));
    PlayListEntry* bare = AddObject(5000, 6000, 0);
    EXPECT_FALSE(SyncProjectNoiseReduction(nullptr, nullptr, bare));
}

}  // namespace
}  // namespace tempo_pitch_test
