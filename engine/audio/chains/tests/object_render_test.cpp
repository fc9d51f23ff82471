// Rendering an object's effects into its sample memory, and preparing a
// chain for a running playback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/tests/audio_test_support.h"
#include "engine/audio/tests/fake_audio_effect.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/wave_data_file.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/chains/tests/render_test_support.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace object_render_test {
namespace {

using audio_test::FakeAudioEffect;

// The record of a running synchronous playback in stereo float.
AudioEffectInitData PlaybackRecord(int32_t maxBlockBytes) {
    AudioEffectInitData record;
    record.playModes = kPlayModeSynchron;
    record.maxBlockBytes = maxBlockBytes;
    record.minBlockBytes = 4;
    record.sampleRate = 48000;
    record.formatBytes = (kFormatStereoFloat << 24) | 1;
    return record;
}

using render_test::kFrames;
using render_test::RenderFixture;

// Each element width: the sample holds the gain's product within one step,
// and the effects that were rendered are reset.
TEST_F(RenderFixture, ApplyingRendersTheEffectsIntoEightSixteenBitAndFloatSamples) {
    const struct {
        int32_t bits;
        float step;
    } widths[] = {{8, 1.0f}, {16, 1.0f}, {32, 1.0f / 32768.0f}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.bits);
        PlayListEntry* ple = MakeObject(w.bits);
        ASSERT_NE(ple, nullptr);
        ASSERT_EQ(sample_->si_Size, 2 * kFrames);
        ASSERT_TRUE(ApplyObjectAudioFX(movie_, ple, true));
        EXPECT_EQ(GetObjectAFXChain(ple, 0), nullptr);  // the effects were reset
        EXPECT_NE(ple->ple_Flags & PLE_SELECTED, 0u);
        const std::vector<float> now = Read();
        ASSERT_EQ(now.size(), original_.size());
        int bad = 0;
        for (size_t i = 0; i < now.size(); ++i)
            if (std::fabs(now[i] - original_[i] * 0.5f) > w.step) ++bad;
        EXPECT_EQ(bad, 0);
        EXPECT_FALSE(IsOfflineFXRunning());
    }
}

// A file-backed wave project: the rendered sound ends up in its file.
TEST_F(RenderFixture, RenderingChangesTheWaveFile) {
    PlayListEntry* ple = MakeObject(16, SI_FLAG_DISK | SI_FLAG_WAVFILE);
    ASSERT_NE(ple, nullptr);
    ASSERT_TRUE(ApplyObjectAudioFX(movie_, ple, true));
    ASSERT_NE(sample_->si_Extension, nullptr);
    const std::string path = sample_->si_Extension->fsi_Name;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    std::vector<unsigned char> bytes;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    // The data holds the halved ramp as little-endian 16-bit values.
    const auto at = static_cast<size_t>(sample_->si_Extension->fsi_DataOffset) - 8;
    ASSERT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 4), "data");
    ASSERT_LE(at + 8 + original_.size() * 2, bytes.size());
    int bad = 0;
    for (size_t i = 0; i < original_.size(); ++i) {
        const auto v = static_cast<int16_t>(bytes[at + 8 + 2 * i] | bytes[at + 9 + 2 * i] << 8);
        if (std::fabs(v - original_[i] * 0.5f) > 1.0f) ++bad;
    }
    EXPECT_EQ(bad, 0);
}

// A render over part of the sample leaves the rest alone; bad arguments
// write nothing.
TEST_F(RenderFixture, RenderingCoversOnlyTheAskedRange) {
    PlayListEntry* ple = MakeObject(16);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(RenderSampleWithObjectEffects(nullptr, 0, 48000, ple, 0, 10), 0);
    EXPECT_EQ(RenderSampleWithObjectEffects(sample_, 0, 0, ple, 0, 10), 0);
    EXPECT_EQ(RenderSampleWithObjectEffects(sample_, 0, 48000, ple, kFrames, 10), 0);
    EXPECT_EQ(RenderSampleWithObjectEffects(sample_, -1, 48000, ple, 0, 10), 0);
    EXPECT_EQ(Read(), original_);
    EXPECT_EQ(RenderSampleWithObjectEffects(sample_, 100, 48000, ple, 100, 50), 50);
    const std::vector<float> now = Read();
    EXPECT_EQ(now[199], original_[199]);
    EXPECT_NEAR(now[200], original_[200] * 0.5f, 1.0f);
    EXPECT_NEAR(now[299], original_[299] * 0.5f, 1.0f);
    EXPECT_EQ(now[300], original_[300]);
    // The chain's rate is restored and it no longer plays.
    EXPECT_EQ(GetObjectAFXChain(ple, 0)->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
}

// Chains that cannot change the sound (empty, or whose only effect is
// bypassed) copy the asked range as it is, here to another place.
TEST_F(RenderFixture, ChainsThatLeaveTheSoundCopyTheElementsAsTheyAre) {
    for (int32_t bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        PlayListEntry* ple = MakeObject(bits);
        ASSERT_NE(ple, nullptr);
        FreeObjectAudioFX(ple);
        InitObjectAudioFX(movie_, ple, nullptr, 0);
        gain_ = new FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 84);
        gain_->SetParameterValue(1, 0.5f, false, false);
        gain_->SetBypass(true, 0, false);
        GetObjectAFXChain(ple, 0)->AddEffect(gain_);
        EXPECT_EQ(RenderSampleWithObjectEffects(sample_, 1000, 48000, ple, 100, 50), 50);
        std::vector<float> expected = original_;
        std::copy(original_.begin() + 200, original_.begin() + 300, expected.begin() + 2000);
        EXPECT_EQ(Read(), expected);
        // Switched on, the gain renders again.
        gain_->SetBypass(false, 0, false);
        EXPECT_EQ(RenderSampleWithObjectEffects(sample_, 0, 48000, ple, 0, 60), 60);
        EXPECT_NEAR(Read()[100], original_[100] * 0.5f, bits == 32 ? 1e-4f : 1.0f);
    }
}

// A render that cannot happen resets nothing.
TEST_F(RenderFixture, AFailedRenderKeepsTheEffects) {
    PlayListEntry* ple = MakeObject(16);
    ASSERT_NE(ple, nullptr);
    ProjektInfo* realSource = ple->ple_Projekt;
    ple->ple_Projekt = nullptr;
    IAudioEffect* main = GetObjectAFXChain(ple, 0);
    EXPECT_FALSE(ApplyObjectAudioFX(movie_, ple, true));
    EXPECT_EQ(GetObjectAFXChain(ple, 0), main);
    ple->ple_Projekt = realSource;
    EXPECT_EQ(Read(), original_);
    EXPECT_FALSE(ApplyObjectAudioFX(nullptr, ple, true));
    EXPECT_FALSE(ApplyObjectAudioFX(movie_, nullptr, true));
}

// A chain made while playback runs joins it: started with the playback's
// record, its members too.
TEST(PrepareChain, AChainJoinsARunningPlayback) {
    CAudioEffChain chain(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON, nullptr);
    auto* member = new FakeAudioEffect();
    chain.AddEffect(member);
    AudioEffectInitData record = PlaybackRecord(4096);
    EXPECT_FALSE(PrepareChainForPlaying(nullptr, &record));
    EXPECT_FALSE(PrepareChainForPlaying(&chain, nullptr));
    EXPECT_FALSE(PrepareChainForPlaying(member, &record));  // not a chain
    ASSERT_TRUE(PrepareChainForPlaying(&chain, &record));
    EXPECT_NE(chain.GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_NE(member->GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    int32_t format = 0;
    chain.GetProperty(5, &format);
    EXPECT_EQ(format, kFormatStereoFloat);
    std::vector<float> block(512, 1.0f);
    member->SetParameterValue(1, 2.0f, false, false);
    EXPECT_EQ(chain.DoEffect(block.data(), 2048, 2048, nullptr, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(block[3], 2.0f);
    // Another block size restarts it.
    record.maxBlockBytes = 8192;
    ASSERT_TRUE(PrepareChainForPlaying(&chain, &record));
    EXPECT_EQ(chain.GetInitData()->maxBlockBytes, 8192);
    chain.LocalPlayStop();
    chain.GlobalPlayStop();
}

// The temporary file exists, private to the user, before its name is handed out.
TEST(TempFileName, TheFileIsMadeExclusivelyBeforeItsNameIsReturned) {
    std::string a;
    std::string b;
    ASSERT_TRUE(MakeTempFileName(&a));
    ASSERT_TRUE(MakeTempFileName(&b));
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string base = a.substr(a.find_last_of('/') + 1);
    EXPECT_EQ(base.rfind("TUV", 0), 0u);
    EXPECT_EQ(base.substr(base.size() - 4), ".tmp");
    std::remove(a.c_str());
    std::remove(b.c_str());
    EXPECT_FALSE(MakeTempFileName(nullptr));
}

// The audio thread runs the object's main chain block by block inside the
// output lock while the user-interface thread changes the object's tempo a
// thousand times (making and switching the container). ASan reports any
// member used after release.
TEST_F(RenderFixture, PlaybackRunsTheChainWhileTheTempoChanges) {
    PlayListEntry* ple = MakeObject(16);
    ASSERT_NE(ple, nullptr);
    IAudioEffect* main = GetObjectAFXChain(ple, 0);
    AudioEffectInitData record = PlaybackRecord(2048);
    ASSERT_TRUE(PrepareChainForPlaying(main, &record));
    chains_test::ChainPlayer audio(ple);
    for (int i = 0; i < 1000; ++i)
        SetObjectTSPSResParams(ple, 1.0 + (i % 7) * 0.05, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1, movie_);
    audio.Stop(100);
    main->LocalPlayStop();
    main->GlobalPlayStop();
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 1.25f);
}

}  // namespace
}  // namespace object_render_test
