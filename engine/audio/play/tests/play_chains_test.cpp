// The effect chains around a playback: the descriptions the master, track
// and object chains get, and a real play into a WAV file that starts every
// chain before the first buffer is mixed and stops it when the play ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "model/arrangement/arranger_services.h"
#include "model/soundtracks/surround_services.h"

namespace play_chains_test {

using play_test::EndWatcher;

// Remembers what it was told at its global start, and how far the unit was.
class StartWatch : public audio_test::FakeAudioEffect {
public:
    StartWatch() : FakeAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON) {}
    // Copies the description by value, so a test can still check it after the play has ended, and
    // notes the state of unit 0 before the fake does its own counting. The fake's result is passed
    // on, which lets a test make the start fail.
    int32_t UserGlobalPlayStart() override {
        seen = *GetInitData();
        unitStateAtStart = PlayUnits()[0].pu_State;
        return FakeAudioEffect::UserGlobalPlayStart();
    }
    AudioEffectInitData seen;
    uint32_t unitStateAtStart = 0;
};

class PlayChainsTest : public play_test::PlayFixture {
protected:
    void SetUp() override {
        // The hooks go in before the base setup and come out after the base teardown, so they
        // cover the whole life of the projects' chains.
        hooks_.Install();
        PlayFixture::SetUp();
    }
    void TearDown() override {
        PlayFixture::TearDown();  // the projects' chains are released through the hooks
        hooks_.Remove();
        // Ring use and float mode are global settings that the description test changes; left set,
        // they would alter the block sizes later tests see.
        SetRingOutputInUse(false);
        SetFloatEngineMode(0);
    }

    // An arrangement (mixed by a silent stand-in mixer) with a watched
    // effect in its first master slot and in its first track's chain.
    ProjektInfo* ArrangementWithChains(StartWatch*& master, StartWatch*& track, StartWatch** object = nullptr) {
        // Static because playbacks call the mixer after this function has returned.
        static struct Silent final : IArrangementMixer {
            bool MixIntoPlayBuffer(PlayUnit* pu) override { return SilentMixer(pu); }
        } silent;
        SetArrangementMixer(&silent);
        ProjektParams p = VirtualParams("arr");
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        pi->pi_Size = 20000;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        int32_t count = 0;
        // A track may have no chains yet. They must exist before the slots are fetched below, or
        // the lookup would give null.
        if (GetTrackAFXChains(si, &count) == nullptr) InitTrackAudioFX(pi, si, nullptr, 0);
        IAudioEffect** slots = GetMasterAFXChains(pi, &count);
        IAudioEffect** trackSlots = GetTrackAFXChains(si, &count);
        // Null tells the test that the setup failed; master and track are then left as the caller
        // passed them.
        if (slots == nullptr || slots[0] == nullptr || trackSlots == nullptr || trackSlots[0] == nullptr) return nullptr;
        master = new StartWatch;
        track = new StartWatch;
        // A negative result from AddEffect means the watch is not in the chain, and later counts
        // of its starts would mean nothing.
        if (slots[0]->AddEffect(master) < 0 || trackSlots[0]->AddEffect(track) < 0) return nullptr;
        if (object != nullptr) {
            // An object of a wave project on the track, its chains empty but for the watch.
            ProjektInfo* media = RamProject(20000, 2);
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            if (media == nullptr || ple == nullptr) return nullptr;
            // The object plays the first 10000 frames of the 20000 in its wave project, and refers
            // both to that project and to its sample.
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
            ple->ple_Projekt = media;
            ple->ple_StartZeit = 0;
            ple->ple_EndZeit = 10000;
            ple->ple_EndSample = ple->ple_OrigEndSample = 10000;
            // The object is put on the track first and given its chains afterwards; the watch then
            // goes into the first of them.
            InsertObjectSorted(ple, si, true);
            InitObjectAudioFX(pi, ple, nullptr, 0);
            IAudioEffect** objectSlots = GetObjectAFXChains(ple, &count);
            // The shared count now holds the number of the object's chains, overwriting the
            // track's.
            if (objectSlots == nullptr || count < 1 || objectSlots[0] == nullptr) return nullptr;
            *object = new StartWatch;
            if (objectSlots[0]->AddEffect(*object) < 0) return nullptr;
        }
        return pi;
    }

    // Silence up to the project's end.
    static bool SilentMixer(PlayUnit* pu) {
        std::fill(pu->pu_TrackMix.begin(), pu->pu_TrackMix.end(), int16_t{0});
        pu->pu_Position += pu->pu_BufferSamples;
        // Ends the play in the buffer that reaches the project's end. With buffers of 8192 frames
        // and a size of 20000 that is the third, at position 24576.
        if (pu->pu_Position >= pu->pu_Project->pi_Size) SetPlaybackEnded(pu);
        return true;
    }

    static bool GloballyPlaying(IAudioEffect* e) { return (e->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0; }

private:
    chains_test::ChainHooks hooks_;
};

TEST_F(PlayChainsTest, ChainsStartBeforeTheFirstBufferAndStopWhenThePlayEnds) {
    StartWatch* master = nullptr;
    StartWatch* track = nullptr;
    StartWatch* object = nullptr;
    ProjektInfo* pi = ArrangementWithChains(master, track, &object);
    ASSERT_NE(pi, nullptr);
    SelectDefaultPlayMode(pi);
    UseWavFileDevice("chains.wav");
    int32_t count = 0;
    IAudioEffect* masterChain = GetMasterAFXChains(pi, &count)[0];
    IAudioEffect* trackChain = GetTrackAFXChains(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), &count)[0];
    EXPECT_FALSE(GloballyPlaying(masterChain));

    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    // The same expectations hold at all three levels: one start each, made while the unit was
    // prepared but not yet mixing.
    for (StartWatch* e : {master, track, object}) {
        EXPECT_EQ(e->globalStarts, 1);
        EXPECT_EQ(e->unitStateAtStart, PU_STATE_PREPARED);  // not one buffer mixed yet
        // Mirrors the fallback in the descriptions: a project without a rate is described with
        // 48000.
        EXPECT_EQ(e->seen.sampleRate, pi->pi_Periods > 0 ? pi->pi_Periods : 48000);
    }
    EXPECT_TRUE(GloballyPlaying(masterChain));
    EXPECT_TRUE(GloballyPlaying(trackChain));
    // The stream as the master mixes it: 16-bit stereo frames of the "StudioBuffer" length.
    EXPECT_EQ(master->seen.maxBlockBytes, 4 * ProgramSettingsSnapshot().StudioBuffer);
    // The owner value tells the levels apart: 0 for the master, 3 for a track and 4 for an object,
    // as in the table of the description test.
    EXPECT_EQ(master->seen.ownerValue, 0);
    EXPECT_EQ(track->seen.ownerValue, 3);
    EXPECT_EQ(object->seen.ownerValue, 4);
    // The object's first chain takes the formats of the object's material.
    SampleInfo* firstTrack = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    PlayListEntry* ple = ListFirstAs<PlayListEntry>(&firstTrack->si_PlayListEntryList);
    int32_t input = 0, output = 0, chainInput = 0, chainOutput = 0;
    // The expected formats are asked from the object itself and then compared with properties 4
    // and 5 of its chain, so the test does not fix their values.
    ASSERT_EQ(GetObjectProcessingFormat(ple, &input, &output), 0);
    IAudioEffect* objectChain = GetObjectAFXChains(ple, &count)[0];
    objectChain->GetProperty(4, &chainInput);
    objectChain->GetProperty(5, &chainOutput);
    EXPECT_EQ(chainInput, input);
    EXPECT_EQ(chainOutput, output);
    EXPECT_TRUE(PlayEngineNotices().empty());

    EndWatcher w;
    ASSERT_TRUE(w.WaitForEnd(5000));
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    // One stop for the one start, so the end of the play must not stop a chain twice.
    for (StartWatch* e : {master, track, object}) EXPECT_EQ(e->globalStops, 1);
    EXPECT_FALSE(GloballyPlaying(masterChain));
    EXPECT_FALSE(GloballyPlaying(trackChain));

    // Another play starts them again; a prime that never plays stops them on close.
    ASSERT_EQ(StartPlayback(pi, 1, 0), 1);
    EXPECT_EQ(master->globalStarts, 2);
    // The second start only primed the unit, so no end of play occurs; closing the output has to
    // balance the start, bringing the stops to 2.
    CloseAllWaveOut();
    EXPECT_EQ(master->globalStops, 2);
    EXPECT_FALSE(GloballyPlaying(masterChain));
}

TEST_F(PlayChainsTest, AJumpStopsTheMasterAndTrackChainsLocallyOnly) {
    StartWatch* master = nullptr;
    StartWatch* track = nullptr;
    ProjektInfo* pi = ArrangementWithChains(master, track);
    ASSERT_NE(pi, nullptr);
    SelectDefaultPlayMode(pi);
    // The null sink needs no device and no file, as this test drives the mix preparation by hand.
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 1, 0), 1);
    int32_t count = 0;
    IAudioEffect* masterChain = GetMasterAFXChains(pi, &count)[0];
    IAudioEffect* trackChain = GetTrackAFXChains(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), &count)[0];
    // Puts the chains into local play by hand, because otherwise there would be no local state for
    // the jump to end.
    for (IAudioEffect* chain : {masterChain, trackChain}) ASSERT_EQ(chain->LocalPlayStart(0), 0);
    ASSERT_NE(masterChain->GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
    // A restart request moves the position back to the range start.
    PlayUnit* pu = &PlayUnits()[0];
    pu->pu_Flags |= PU_FLAG_JUMP_TO_START;
    // Acts on the jump flag: the chains leave local play, since the sound is no longer continuous,
    // but stay globally started for the buffers that follow.
    PrepareMixBuffer(pu);
    for (IAudioEffect* chain : {masterChain, trackChain}) {
        EXPECT_EQ(chain->GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
        EXPECT_TRUE(GloballyPlaying(chain));
    }
    // The effect inside the chain is told too, exactly once, and sees no global stop.
    EXPECT_EQ(master->localStops, 1);
    EXPECT_EQ(master->globalStops, 0);
}

TEST_F(PlayChainsTest, ARefusingChainIsReportedAndThePlayGoesOn) {
    StartWatch* master = nullptr;
    StartWatch* track = nullptr;
    ProjektInfo* pi = ArrangementWithChains(master, track);
    ASSERT_NE(pi, nullptr);
    // Set before the start, so that the track chain refuses while the master chain accepts.
    track->globalStartResult = -3;
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    // One notice for the one refusing chain; the start above still returned 1 and the master chain
    // was started.
    ASSERT_EQ(PlayEngineNotices().size(), 1u);
    EXPECT_NE(PlayEngineNotices()[0].find("effect chain"), std::string::npos);
    EXPECT_EQ(master->globalStarts, 1);
    StopPlaybackNow(0);
    EXPECT_EQ(master->globalStops, 1);
}

TEST_F(PlayChainsTest, DescriptionsOfMasterTrackAndObject) {
    {
        // The access object is confined to this block, so it is gone before the functions under
        // test read the settings.
        ProgramSettingsAccess access;
        access->StudioBuffer = 16384;
        access->StudioBufferDirectSound = 400;
    }
    ProjektInfo* pi = RamProject(100, 2);
    ASSERT_NE(pi, nullptr);
    // Bare track records outside the project; the channel count is the one field set on them.
    SampleInfo stereo{};
    stereo.si_Channels = 2;
    SampleInfo six{};
    six.si_Channels = 6;
    // One case: the modes and track to set up, then the expected description. The block size is
    // bytes per frame times frames, so 16-bit stereo gives 4 * 16384 = 65536, and the ring case
    // uses the shorter buffer of 400 frames for 1600.
    struct Row {
        const char* name;
        int32_t floatMode;
        bool ring;
        bool surround;
        int which;  // 0 master, 1 stereo track, 2 5.1 track, 3 object
        uint32_t playModes;
        int32_t bufferBytes, preRoll, channels, level, mode;
    };
    const Row rows[] = {
        {"master 16-bit", 0, false, false, 0, 0x10, 4 * 16384, 800, 1, 0, 6},
        {"master float", 2, false, false, 0, 0x10, 8 * 16384, 1600, 1, 0, 7},
        {"master on the ring, short buffer", 0, true, false, 0, 0x10, 4 * 400, 0, 1, 0, 6},
        {"stereo track 16-bit", 0, false, false, 1, 0x80, 4 * 16384, -1, 1, 3, 6},
        {"stereo track float", 2, false, false, 1, 0x80, 8 * 16384, -1, 1, 3, 7},
        {"5.1 track of a 5.1 project", 2, false, true, 2, 0x880, 4 * 16384, -1, 6, 3, 5},
        {"5.1 track 16-bit", 0, false, true, 2, 0x880, 2 * 16384, -1, 6, 3, 4},
        {"5.1 track of a stereo project", 0, false, false, 2, 0x880, 2 * 16384, -1, 1, 3, 4},
        {"object 16-bit", 0, false, false, 3, 0x10, 4 * 16384, 0, 1, 4, 6},
        {"object float", 2, false, false, 3, 0x10, 8 * 16384, 0, 1, 4, 7},
    };
    for (const Row& row : rows) {
        // The three modes are set anew for each row, so no row depends on the one before it.
        SetFloatEngineMode(row.floatMode);
        SetRingOutputInUse(row.ring);
        SetSurroundActive(pi, row.surround);
        AudioEffectInitData d;
        switch (row.which) {
        case 0: InitMasterPlayFormat(&d, pi); break;
        case 1: InitTrackPlayFormat(&d, pi, &stereo); break;
        case 2: InitTrackPlayFormat(&d, pi, &six); break;
        default: InitObjectPlayFormat(&d, pi); break;
        }
        EXPECT_EQ(d.playModes, row.playModes) << row.name;
        EXPECT_EQ(d.maxBlockBytes, row.bufferBytes) << row.name;
        EXPECT_EQ(d.minBlockBytes, row.preRoll) << row.name;
        EXPECT_EQ(d.option, row.channels) << row.name;
        EXPECT_EQ(d.ownerValue, row.level) << row.name;
        // The mode sits in the top byte of formatBytes: a mode of 6 means a value of the form 0x06
        // followed by three other bytes.
        EXPECT_EQ((d.formatBytes >> 24) & 0xFF, row.mode) << row.name;
        // Six is expected for the six-channel track even in a stereo project; the other
        // descriptions leave the field at 0.
        EXPECT_EQ(d.reserved, row.which == 2 ? 6 : 0) << row.name;
        EXPECT_EQ(d.sampleRate, 44100) << row.name;
        EXPECT_EQ(d.keepWord, 1) << row.name;
    }
    // A project without a sample rate: the default rate.
    pi->pi_Periods = 0;
    AudioEffectInitData d;
    InitMasterPlayFormat(&d, pi);
    EXPECT_EQ(d.sampleRate, 48000);
    // A null project is allowed here and gets the same default rate as one whose rate is 0.
    InitObjectPlayFormat(&d, nullptr);
    EXPECT_EQ(d.sampleRate, 48000);
}

}  // namespace play_chains_test
