// Effect chains at the arrangement mixer: object, track and master chains
// heard through a play unit, the state the mixer brings a chain into, an
// object's effect tail after its end, and buffers with chains mixed without
// allocating.

#include "engine/audio/mixing/mixer_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_at_mixer.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/object_reading.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/tests/fake_audio_effect.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_effect_chains.h"

namespace mixfx_test {

// A scriptable effect for the mixer: a gain (parameter 1), or with a delay
// the input that many frames late (float), ringing on while its line holds
// sound. It counts its lock and unlock calls and keeps the formats, rate and
// play mode it computed in.
class ScriptedEffect : public audio_test::FakeAudioEffect {
public:
    explicit ScriptedEffect(float gain, int32_t delayFrames = 0)
        : FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr, 84),
          line_(static_cast<size_t>(delayFrames) * 2, 0.0f) {
        SetParameterValue(1, gain, false, false);
    }
    bool Lock(int32_t id, bool wait, const char* file, int line) override {
        ++locks;
        return FakeAudioEffect::Lock(id, wait, file, line);
    }
    bool Unlock(int32_t id) override {
        ++unlocks;
        return FakeAudioEffect::Unlock(id);
    }
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet* set) override {
        GetProperty(4, &inputFormat);
        GetProperty(5, &outputFormat);
        rate = GetInitData()->sampleRate;
        playMode = GetInitData()->playModes & 0xF0;
        if (line_.empty()) return FakeAudioEffect::UserCalc(data, bytes, set);
        auto* f = static_cast<float*>(data);
        for (int32_t i = 0; i < bytes / 4; ++i) {
            std::swap(f[i], line_[at_]);
            at_ = (at_ + 1) % line_.size();
        }
        return 0;
    }
    int32_t LocalPlayStop() override {
        std::fill(line_.begin(), line_.end(), 0.0f);
        return FakeAudioEffect::LocalPlayStop();
    }
    bool MayProcess() override {
        return line_.empty() || std::any_of(line_.begin(), line_.end(), [](float v) { return v != 0.0f; });
    }

    std::atomic<int> locks{0}, unlocks{0};
    int32_t inputFormat = 0, outputFormat = 0, rate = 0;
    uint32_t playMode = 0;

private:
    std::vector<float> line_;
    size_t at_ = 0;
};

class MixerEffectsTest : public arrmix_test::ArrangementMixerTest {
protected:
    void SetUp() override {
        ArrangementMixerTest::SetUp();
        hooks_.Install();
        tail_ = GetEffectTailFrames();
    }
    void TearDown() override {
        SetEffectTailFrames(tail_);
        for (PlayListEntry* ple : objects_) FreeObjectAudioFX(ple);
        for (SampleInfo* t : tracks_) FreeAllTrackAudioFX(t);
        for (ProjektInfo* pi : masters_) FreeMasterAudioFX(pi);
        hooks_.Remove();
        ArrangementMixerTest::TearDown();
    }

    // An arrangement (its master chains, made with the hooks, freed at the end).
    ProjektInfo* Arrangement(int32_t tracks, int32_t frames) {
        ProjektInfo* pi = MakeArrangement(tracks, frames);
        if (pi != nullptr) masters_.push_back(pi);
        return pi;
    }

    // The effect added to the object's main chain, the track's chain or the
    // project's main master chain (each made when missing).
    ScriptedEffect* OnObject(ProjektInfo* pi, PlayListEntry* ple, ScriptedEffect* e) {
        if (GetObjectAFXChain(ple, 0) == nullptr) InitObjectAudioFX(pi, ple, nullptr, -1);
        objects_.push_back(ple);
        return Add(GetObjectAFXChain(ple, 0), e);
    }
    ScriptedEffect* OnTrack(ProjektInfo* pi, SampleInfo* track, ScriptedEffect* e) {
        int32_t count = 0;
        if (GetTrackAFXChains(track, &count) == nullptr) InitTrackAudioFX(pi, track, nullptr, 0);
        tracks_.push_back(track);
        return Add(GetTrackAFXChains(track, &count)[0], e);
    }
    ScriptedEffect* OnMaster(ProjektInfo* pi, ScriptedEffect* e) {
        int32_t count = 0;
        if (GetMasterAFXChains(pi, &count) == nullptr) BuildMasterAudioFX(pi);
        return Add(GetMasterAFXChains(pi, &count)[0], e);
    }
    // An arrangement of `frames` frames (float mixing, the mixer installed)
    // with one object [0, 1000) of 8000 left, -4000 right whose chain delays
    // it by 300 frames; null when it cannot be made.
    PlayListEntry* DelayedObject(int32_t frames, ProjektInfo** arrangement) {
        SetInternalSampleFormat(kInternalFormatFloat);
        InstallArrangementMixer();
        ProjektInfo* pi = *arrangement = Arrangement(1, frames);
        if (pi == nullptr) return nullptr;
        SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t v) { return v % 2 == 0 ? 8000.0f : -4000.0f; });
        PlayListEntry* ple = AddObjectOn(media, 0, 1000, 0, Track(pi, 0));
        if (ple == nullptr || OnObject(pi, ple, new ScriptedEffect(1.0f, 300)) == nullptr) return nullptr;
        return ple;
    }
    // `buffers` buffers of the unit, one after the other.
    static std::vector<int16_t> Hear(PlayUnit& pu, int buffers) {
        std::vector<int16_t> heard;
        for (int b = 0; b < buffers; ++b) {
            if (FillArrangementBuffer(&pu, -1) != 1) ADD_FAILURE() << "buffer " << b;
            heard.insert(heard.end(), pu.pu_TrackMix.begin(), pu.pu_TrackMix.end());
        }
        return heard;
    }
    static ScriptedEffect* Add(IAudioEffect* chain, ScriptedEffect* e) {
        if (chain == nullptr || chain->AddEffect(e) < 0) return nullptr;
        return e;
    }

    chains_test::ChainHooks hooks_;
    std::vector<PlayListEntry*> objects_;
    std::vector<SampleInfo*> tracks_;
    std::vector<ProjektInfo*> masters_;
    int32_t tail_ = 0;
};

// Left and right values of the test media, on the 16-bit scale.
double DryValue(int64_t v) { return v % 2 == 0 ? 12000.0 - static_cast<double>(v % 4000) : -6000.0 + (v % 3000); }

// Gains on the object, its track and the master are each heard, and all three
// multiply, through a play unit into the WAV-file device in both mixing
// formats; every effect computed in place in the mixer's format at the
// project's rate, with its lock given back each time.
TEST_F(MixerEffectsTest, ObjectTrackAndMasterChainsAreHeardThroughAPlayUnit) {
    InstallArrangementMixer();
    constexpr int32_t kFrames = 24000;
    ProjektInfo* pi = Arrangement(1, kFrames);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, kFrames, [](int64_t v) { return static_cast<float>(DryValue(v)); });
    PlayListEntry* ple = AddObjectOn(media, 0, kFrames, 0, Track(pi, 0));
    ASSERT_NE(ple, nullptr);
    ScriptedEffect* object = OnObject(pi, ple, new ScriptedEffect(1.0f));
    ScriptedEffect* track = OnTrack(pi, Track(pi, 0), new ScriptedEffect(1.0f));
    ScriptedEffect* master = OnMaster(pi, new ScriptedEffect(1.0f));
    ASSERT_TRUE(object != nullptr && track != nullptr && master != nullptr);
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = kFrames;
    const struct {
        const char* name;
        float object, track, master;
    } cases[] = {{"object", 0.5f, 1, 1}, {"track", 1, 0.5f, 1}, {"master", 1, 1, 0.5f}, {"all", 0.5f, 0.75f, 0.5f}};
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SetInternalSampleFormat(format);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == kInternalFormatFloat ? " float" : " 16-bit"));
            object->SetParameterValue(1, c.object, false, false);
            track->SetParameterValue(1, c.track, false, false);
            master->SetParameterValue(1, c.master, false, false);
            const std::string data =
                PlayIntoWavFile(pi, std::string("chains-") + c.name + std::to_string(format) + ".wav");
            ASSERT_GE(data.size(), static_cast<size_t>(kFrames) * 4);
            const auto* out = reinterpret_cast<const int16_t*>(data.data());
            const double gain = double{c.object} * c.track * c.master;
            for (int64_t v = 0; v < int64_t{kFrames} * 2; ++v)
                ASSERT_NEAR(out[v], DryValue(v) * gain, 2.0) << "value " << v;
            const int32_t code = format == kInternalFormatFloat ? kFormatStereoFloat : kFormatStereo16;
            for (ScriptedEffect* e : {object, track, master}) {
                EXPECT_EQ(e->inputFormat, code);
                EXPECT_EQ(e->outputFormat, code);
                EXPECT_EQ(e->rate, 48000);
                EXPECT_EQ(e->playMode, kPlayModeSynchron);
                EXPECT_GT(e->locks.load(), 0);
                EXPECT_EQ(e->locks.load(), e->unlocks.load());
            }
        }
    }
    SetProjectPlayMode(pi, 0);
}

// However a chain was left (started by play start to pull its input,
// stopped, or never started) the mixer starts it in place and the object is
// heard through it; a chain switched off leaves the object dry.
TEST_F(MixerEffectsTest, TheMixerBringsAnObjectChainIntoPlayInPlace) {
    InstallArrangementMixer();
    ProjektInfo* pi = Arrangement(1, 1000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t v) { return v % 2 == 0 ? 16000.0f - v : -8000.0f + v; });
    PlayListEntry* ple = AddObjectOn(media, 0, 1000, 0, Track(pi, 0));
    ASSERT_NE(ple, nullptr);
    ASSERT_NE(OnObject(pi, ple, new ScriptedEffect(0.5f)), nullptr);
    IAudioEffect* chain = GetObjectAFXChain(ple, 0);
    auto dry = [](int64_t f, int side) { return side == 0 ? 16000.0 - 2 * f : -8000.0 + 2 * f + 1; };
    enum class Left { ByPlayStart, Stopped, Off };
    const struct {
        const char* name;
        Left left;
        double gain;
    } cases[] = {{"play start", Left::ByPlayStart, 0.5}, {"stopped", Left::Stopped, 0.5}, {"off", Left::Off, 1.0}};
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SetInternalSampleFormat(format);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(format));
            if (c.left == Left::ByPlayStart) {
                ASSERT_TRUE(StartEffectChainsForPlay(pi, kChainStartNoSynth));
            }
            if (c.left == Left::Stopped) StopEffectChainsForPlay(pi, 0);
            if (c.left == Left::Off) chain->SetOn(false, 1, false);
            PlayUnit pu;
            ReadyUnit(pu, pi, 256, 100, 0, 1000);
            ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
            for (int f = 0; f < 256; ++f)
                for (int side = 0; side < 2; ++side)
                    ASSERT_NEAR(pu.pu_TrackMix[2 * f + side], dry(100 + f, side) * c.gain, 1.0) << f << " " << side;
            chain->SetOn(true, 1, false);
        }
    }
    StopEffectChainsForPlay(pi, 0);
}

// An object whose delay still holds sound at its end rings out for the
// effect-tail length: the delayed sound runs past the object's end, then its
// chain stops. Without a tail the sound ends with the object.
TEST_F(MixerEffectsTest, AnObjectsEffectsRingOutAfterItsEnd) {
    ProjektInfo* pi = nullptr;
    PlayListEntry* ple = DelayedObject(8000, &pi);
    ASSERT_NE(ple, nullptr);
    IAudioEffect* chain = GetObjectAFXChain(ple, 0);
    for (int32_t tail : {500, 0}) {
        SCOPED_TRACE(tail);
        SetEffectTailFrames(tail);
        PlayUnit pu;
        ReadyUnit(pu, pi, 256, 0, 0, 8000);
        const std::vector<int16_t> heard = Hear(pu, 8);
        const int64_t soundEnd = tail > 0 ? 1300 : 1000;
        for (int64_t f = 0; f < 2048; ++f) {
            const bool sounds = f >= 300 && f < soundEnd;
            ASSERT_EQ(heard[2 * f], sounds ? 8000 : 0) << f;
            ASSERT_EQ(heard[2 * f + 1], sounds ? -4000 : 0) << f;
        }
        EXPECT_EQ(chain->GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
    }
}

// Played backwards an object's effects get no tail: the delayed sound stops
// at the object's end however long the tail is, and its chain stops there.
TEST_F(MixerEffectsTest, ReversePlayGivesAnObjectNoEffectTail) {
    ProjektInfo* pi = nullptr;
    PlayListEntry* ple = DelayedObject(8000, &pi);
    ASSERT_NE(ple, nullptr);
    SetEffectTailFrames(500);
    SetProjectPlayMode(pi, PLAY_MODE_BACKWARDS);
    PlayUnit pu;
    // The second buffer mixes [0, 2048) forward and turns it round.
    ReadyUnit(pu, pi, 2048, 4096, 0, 8000);
    const std::vector<int16_t> heard = Hear(pu, 2);
    SetProjectPlayMode(pi, 0);
    for (int64_t a = 0; a < 2048; ++a) {
        const int64_t f = 2048 + 2047 - a;
        const bool sounds = a >= 300 && a < 1000;
        ASSERT_EQ(heard[2 * f], sounds ? 8000 : 0) << a;
        ASSERT_EQ(heard[2 * f + 1], sounds ? -4000 : 0) << a;
    }
    EXPECT_EQ(GetObjectAFXChain(ple, 0)->GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
}

// An object at tempo 0.5 reads half the source frames per buffer, at 2 twice
// as many: each frame is the source at that share of its position (between
// two source frames, linearly). Back at 1 it reads straight again.
TEST_F(MixerEffectsTest, AnObjectsTempoSetsHowFastItsSourceIsRead) {
    InstallArrangementMixer();
    ProjektInfo* pi = Arrangement(1, 4000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 4000, [](int64_t v) { return v % 2 == 0 ? (v / 2) * 4.0f : -1000.0f; });
    PlayListEntry* ple = AddObjectOn(media, 0, 4000, 0, Track(pi, 0));
    ASSERT_NE(ple, nullptr);
    objects_.push_back(ple);
    for (double tempo : {0.5, 2.0, 1.0}) {
        ASSERT_TRUE(SetObjectTSPSResParams(ple, tempo, 0.0,
                                           TSPS_RES_FLAG_USER_DEFINED_EFFECT | TSPS_RES_FLAG_SWITCH_ON_OFF, pi));
        ASSERT_NEAR(GetObjectTempoFactors(ple, nullptr), tempo, 1e-6);
        for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
            SCOPED_TRACE(std::to_string(tempo) + " " + std::to_string(format));
            SetInternalSampleFormat(format);
            PlayUnit pu;
            ReadyUnit(pu, pi, 256, 101, 0, 4000);
            ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
            for (int f = 0; f < 256; ++f) {
                ASSERT_NEAR(pu.pu_TrackMix[2 * f], (101 + f) * tempo * 4.0, 1.0) << f;
                ASSERT_EQ(pu.pu_TrackMix[2 * f + 1], -1000) << f;
            }
        }
    }
}

// A wrap of the play range starts the effects afresh: a delay heard in the
// range does not carry its sound over the jump back to the range's start.
TEST_F(MixerEffectsTest, AWrapOfTheRangeClearsWhatTheEffectsHeld) {
    ProjektInfo* pi = nullptr;
    ASSERT_NE(DelayedObject(4000, &pi), nullptr);
    PlayUnit pu;
    ReadyUnit(pu, pi, 500, 0, 0, 600);  // the range [0, 600) wraps inside the second buffer
    const std::vector<int16_t> heard = Hear(pu, 3);
    for (int64_t f = 0; f < 1500; ++f) {
        const bool sounds = f % 600 >= 300;  // each pass: 300 frames of delay, then the object
        ASSERT_EQ(heard[2 * f], sounds ? 8000 : 0) << f;
    }
}

// With a gain in every object chain, every track chain and the master, a
// buffer (after the first, which starts the chains) allocates nothing.
TEST_F(MixerEffectsTest, BuffersWithChainsAllocateNothing) {
    InstallArrangementMixer();
    ProjektInfo* pi = Arrangement(3, 20000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 20000, [](int64_t v) { return static_cast<float>(v % 3000); });
    for (int32_t t = 0; t < 3; ++t) {
        PlayListEntry* ple = AddObjectOn(media, t * 100, 20000, 0, Track(pi, t));
        ASSERT_NE(ple, nullptr);
        ASSERT_NE(OnObject(pi, ple, new ScriptedEffect(0.5f)), nullptr);
        ASSERT_NE(OnTrack(pi, Track(pi, t), new ScriptedEffect(0.5f)), nullptr);
    }
    ScriptedEffect* master = OnMaster(pi, new ScriptedEffect(0.5f));
    ASSERT_NE(master, nullptr);
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SetInternalSampleFormat(format);
        PlayUnit pu;
        ReadyUnit(pu, pi, 5000, 5000, 0, 20000);  // two pieces
        ASSERT_EQ(FillArrangementBuffer(&pu, 0), 1);
        const int before = master->calcCalls.load();
        ReadyUnit(pu, pi, 5000, 5000, 0, 20000);
        if (format == kInternalFormat16Bit) ReadyUnit(pu, pi, 5000, 19000, 0, 20000);  // a wrap
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        const int done = FillArrangementBuffer(&pu, 0);
        allocation_test::CountAllocations(false);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(master->calcCalls.load(), before + 2);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0) << format;
    }
}

}  // namespace mixfx_test
