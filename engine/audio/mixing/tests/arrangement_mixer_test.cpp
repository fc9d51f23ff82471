// The arrangement mixer on its own (one buffer at a time, with short loops,
// reverse play and the end of a range played once) and through the play
// unit's pump: three tracks of WAV objects played into a WAV file equal the
// offline sum, and on the null device the play position moves by exactly
// the frames delivered.

#include "engine/audio/mixing/arrangement_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/audio/sample_conversion.h"
#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/object_render.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/mixing/peak_meter.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/mixing/tests/playing_mix_fixture.h"
#include "engine/audio/play/mixdown_pull.h"
#include "engine/audio/play/play_chains.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "model/arrangement/object_effects.h"
#include "model/media/wave_file_open.h"
#include "model/records/program_settings.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"

namespace arrmix_test {

// The left value of frame f of the ramp media below.
int16_t RampLeft(int64_t f) { return static_cast<int16_t>(f * 10); }

// Checks the wrap inside one buffer frame by frame. The buffer is longer than the loop, so the
// mixer has to pass the loop's edge several times in a single call.
TEST_F(ArrangementMixerTest, ShortRangesRepeatForwardsAndBackwardsInBothFormats) {
    ProjektInfo* pi = MakeArrangement(1, 1000);
    ASSERT_NE(pi, nullptr);
    ASSERT_EQ(Track(pi, 0)->si_Channels, 2);
    // Left: 10 × frame; right: the negative.
    SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t v) {
        // The generator is called with a running value number, not a frame: even numbers are left,
        // odd ones right. The largest value, 9990, still fits 16 bits.
        return static_cast<float>(v % 2 == 0 ? RampLeft(v / 2) : -RampLeft(v / 2));
    });
    ASSERT_NE(AddObjectOn(media, 0, 1000, 0, Track(pi, 0)), nullptr);
    struct Case {
        int format;
        bool backwards;
        int64_t endPosition;
    };
    // Loop [0, 100), buffer 256, start at 30: forwards 30..99, 0..99, 0..85;
    // backwards 29..0, 99..0, 99..0, 99..74.
    const Case cases[] = {
        {kInternalFormatFloat, false, 86},
        {kInternalFormat16Bit, false, 86},
        {kInternalFormatFloat, true, 74},
        {kInternalFormat16Bit, true, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format == kInternalFormatFloat ? "float" : "16-bit") +
                     (c.backwards ? " backwards" : " forwards"));
        SetInternalSampleFormat(c.format);
        SetProjectPlayMode(pi, c.backwards ? PLAY_MODE_BACKWARDS : 0);
        PlayUnit pu;
        // ReadyUnit fills the mix buffer with -7, which is no multiple of 10, so a frame the mixer
        // failed to write cannot pass as ramp data.
        ReadyUnit(pu, pi, 256, 30, 0, 100);
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
        // Forwards, 30 + 256 = 286 leaves 86 after two wraps. Backwards, 30 - 256 = -226 comes
        // back to 74 after three.
        EXPECT_EQ(pu.pu_Position, c.endPosition);
        EXPECT_EQ(pu.pu_EndStage, 0);
        for (int f = 0; f < 256; ++f) {
            // A remainder is negative for a negative left side in C++, hence the added 100:
            // backwards, frame 30 gives -1, then 99. Starting at position 30, the first frame
            // heard backwards is 29.
            const int64_t heard = c.backwards ? ((29 - f) % 100 + 100) % 100 : (30 + f) % 100;
            ASSERT_EQ(pu.pu_TrackMix[2 * f], RampLeft(heard)) << "frame " << f;
            ASSERT_EQ(pu.pu_TrackMix[2 * f + 1], -RampLeft(heard)) << "frame " << f;
        }
    }
    SetProjectPlayMode(pi, 0);
}

// A range played once must stop at its end instead of wrapping: the position rests on 100 and the
// end stage becomes 1.
TEST_F(ArrangementMixerTest, ARangePlayedOnceEndsTheMaterialWithSilence) {
    SetInternalSampleFormat(kInternalFormatFloat);
    ProjektInfo* pi = MakeArrangement(1, 1000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t) { return 16384.0f; });
    ASSERT_NE(AddObjectOn(media, 0, 1000, 0, Track(pi, 0)), nullptr);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    PlayUnit pu;
    ReadyUnit(pu, pi, 256, 0, 0, 100);
    ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
    EXPECT_EQ(pu.pu_EndStage, 1);
    EXPECT_EQ(pu.pu_Position, 100);
    // Although the object goes on to frame 1000, the range's end cuts it off at 100. The other 156
    // frames must be written as zeros, since the buffer starts out filled with -7.
    for (int f = 0; f < 256; ++f) ASSERT_EQ(pu.pu_TrackMix[2 * f], f < 100 ? 16384 : 0) << f;
    SetProjectPlayMode(pi, 0);
}

// Both tracks play the same constant 1000, so the mixed value divided by 1000 is the number of
// tracks that took part.
TEST_F(ArrangementMixerTest, MutedTracksAndWrongProjectsAreLeftOut) {
    mixing_test::LogWatch log;
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(2, 1000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 1000, [](int64_t) { return 1000.0f; });
    ASSERT_NE(AddObjectOn(media, 0, 1000, 0, Track(pi, 0)), nullptr);
    ASSERT_NE(AddObjectOn(media, 0, 1000, 0, Track(pi, 1)), nullptr);
    struct Case {
        uint32_t flags0, flags1;
        int16_t expected;
    };
    for (const Case& c :
         {Case{0, 0, 2000}, Case{1, 0, 1000}, Case{1 | 4, 0x10, 1000}, Case{1, 1, 0}}) {
        Track(pi, 0)->si_TrackFlags = c.flags0;
        Track(pi, 1)->si_TrackFlags = c.flags1;
        PlayUnit pu;
        ReadyUnit(pu, pi, 64, 0, 0, 1000);
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
        // Index 10 is the left value of frame 5; the media is constant, so one value is enough.
        EXPECT_EQ(pu.pu_TrackMix[10], c.expected) << c.flags0 << " " << c.flags1;
    }
    PlayUnit wave;
    // A unit that points at a media project instead of an arrangement must be refused with 0 and a
    // log line.
    ReadyUnit(wave, lastMedia_, 64, 0, 0, 1000);
    EXPECT_EQ(FillArrangementBuffer(&wave, -1), 0);
    EXPECT_TRUE(log.Logged("not an arrangement"));
    PlayUnit small;
    ReadyUnit(small, pi, 64, 0, 0, 1000);
    // The mix buffer was sized for 64 frames, so claiming 65 would write past its end; the call
    // has to refuse this as it does a null unit.
    small.pu_BufferSamples = 65;
    EXPECT_EQ(FillArrangementBuffer(&small, -1), 0);
    EXPECT_EQ(FillArrangementBuffer(nullptr, -1), 0);
}

// Separates two levels: track meters show the sound before the master gains, master meters the
// sound after them. The gains themselves must act in both passes.
TEST_F(ArrangementMixerTest, MasterGainsApplyWhetherPlayingOrMixingDownAndMetersFollowPlayback) {
    SetInternalSampleFormat(kInternalFormatFloat);
    ProjektInfo* pi = MakeArrangement(1, 10000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media = MakeMedia(16, 2, 10000, [](int64_t) { return 16384.0f; });
    ASSERT_NE(AddObjectOn(media, 0, 10000, 0, Track(pi, 0)), nullptr);
    pi->pi_MasterChannel.mcr_GainLeft = 0.5f;
    // Clears the flag that would keep the master silent outside an export, so both passes have
    // sound to measure.
    pi->pi_MasterChannel.mcr_Flags &= ~kMasterMutedUnlessExport;
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing ? "playing" : "mixdown");
        // With -1 put in beforehand, the exact 0 expected of the third master slot below proves
        // that the fill wrote it.
        for (auto& slot : pi->pi_MasterChannel.mcr_Peaks) slot[3] = -1;
        Track(pi, 0)->si_Mix.tms_Peaks[3][0] = Track(pi, 0)->si_Mix.tms_Peaks[3][1] = 0;
        PlayUnit pu;
        ReadyUnit(pu, pi, 512, 0, 0, 10000);
        if (playing) pu.pu_State = PU_STATE_PLAYING;
        // The second argument selects the meter slot, which is why the checks below read index 3.
        ASSERT_EQ(FillArrangementBuffer(&pu, 3), 1);
        // Only the left gain is 0.5, so 16384 becomes 8192 at index 100, the left value of frame
        // 50, while the right value beside it stays whole.
        EXPECT_EQ(pu.pu_TrackMix[100], 8192);
        EXPECT_EQ(pu.pu_TrackMix[101], 16384);
        // The track meters are the track's own level; the master's only while playing.
        EXPECT_NEAR(Track(pi, 0)->si_Mix.tms_Peaks[3][0], 16384, 1);
        EXPECT_NEAR(Track(pi, 0)->si_Mix.tms_Peaks[3][1], 16384, 1);
        EXPECT_NEAR(pi->pi_MasterChannel.mcr_Peaks[0][3], playing ? 8192 : 0, 1);
        EXPECT_NEAR(pi->pi_MasterChannel.mcr_Peaks[1][3], playing ? 16384 : 0, 1);
        EXPECT_EQ(pi->pi_MasterChannel.mcr_Peaks[2][3], 0);
    }
    ClearPeakPositions();
}

// The export pulls its sound through the mixdown: an object's pan lowers one
// side there as it does in playback, in both mixing formats.
TEST_F(ArrangementMixerTest, TheExportsMixdownHearsTheObjectsPan) {
    InstallArrangementMixer();
    // A pan lowers the opposite side in a straight line and leaves its own side at full level: at
    // 0.5 the left side gets 16384 × (1 - 0.5) = 8192.
    const struct {
        float pan;
        int left, right;
    } cases[] = {{-1.0f, 16384, 0}, {1.0f, 0, 16384}, {0.5f, 8192, 16384}, {0.0f, 16384, 16384}};
    for (const int32_t format : {kInternalFormat16Bit, kInternalFormatFloat}) {
        SetInternalSampleFormat(format);
        ProjektInfo* pi = MakeArrangement(1, 9600);
        ASSERT_NE(pi, nullptr);
        pi->pi_MasterChannel.mcr_Flags &= ~kMasterMutedUnlessExport;
        SampleInfo* media = MakeMedia(16, 2, 9600, [](int64_t) { return 16384.0f; });
        PlayListEntry* object = AddObjectOn(media, 0, 9600, 0, Track(pi, 0));
        ASSERT_NE(object, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", pan " << c.pan);
            object->ple_Pan = c.pan;
            PullMixdown mix;
            // The project's 9600 frames make five buffers of 1920, so both pulls below stay inside
            // the object.
            ASSERT_TRUE(mix.Open(pi, 0, 9600, 1920));
            mix.Next(1920);  // the first frame's sound
            const int16_t* s = mix.Next(1920);
            ASSERT_NE(s, nullptr);
            // The media is constant, so the largest magnitude on each side is that side's gain
            // times 16384, whatever its sign.
            int left = 0, right = 0;
            for (int32_t f = 0; f < 1920; ++f) {
                left = std::max(left, std::abs(int{s[2 * f]}));
                right = std::max(right, std::abs(int{s[2 * f + 1]}));
            }
            EXPECT_NEAR(left, c.left, 2);
            EXPECT_NEAR(right, c.right, 2);
        }
        object->ple_Pan = 0.0f;
    }
}

// Two mono tracks flagged as a left and right pair have to land in one stereo mix, each on its own
// side.
TEST_F(ArrangementMixerTest, AMonoPairFillsOneChannelEach) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(2, 1000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* left = Track(pi, 0);
    SampleInfo* right = Track(pi, 1);
    for (SampleInfo* t : {left, right}) {
        // MakeArrangement creates stereo tracks, so the channel count is changed and the mix state
        // set up again before anything is mixed.
        t->si_Channels = 1;
        InitTrackMixState(&t->si_Mix, false);
    }
    left->si_Flags |= kTrackPairLeft;
    right->si_Flags |= kTrackPairRight;
    // The two sides differ in size and sign, so swapped channels, a side leaking into the other or
    // a pair added twice would each give a wrong number.
    ASSERT_NE(
        AddObjectOn(MakeMedia(16, 1, 1000, [](int64_t) { return 3000.0f; }), 0, 1000, 0, left),
        nullptr);
    ASSERT_NE(
        AddObjectOn(MakeMedia(16, 1, 1000, [](int64_t) { return -5000.0f; }), 0, 1000, 0, right),
        nullptr);
    struct Case {
        uint32_t leftFlags, rightFlags;
        int16_t l, r;
    };
    // A muted side stays silent; the pair is added once, by its right track.
    for (const Case& c : {Case{0, 0, 3000, -5000}, Case{1, 0, 0, -5000}, Case{0, 1, 3000, 0}}) {
        left->si_TrackFlags = c.leftFlags;
        right->si_TrackFlags = c.rightFlags;
        PlayUnit pu;
        ReadyUnit(pu, pi, 64, 0, 0, 1000);
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
        // Indexes 20 and 21 are the left and right values of frame 10.
        EXPECT_EQ(pu.pu_TrackMix[20], c.l) << c.leftFlags << c.rightFlags;
        EXPECT_EQ(pu.pu_TrackMix[21], c.r) << c.leftFlags << c.rightFlags;
    }
}

TEST_F(ArrangementMixerTest, FillingABufferAllocatesNothing) {
    ProjektInfo* pi = MakeArrangement(3, 20000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media =
        MakeMedia(16, 2, 20000, [](int64_t v) { return static_cast<float>(v % 3000); });
    for (int32_t t = 0; t < 3; ++t)
        ASSERT_NE(AddObjectOn(media, t * 100, 20000, 0, Track(pi, t)), nullptr);
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SetInternalSampleFormat(format);
        PlayUnit pu;
        // From 19000, 1000 frames reach the range's end and the other 4000 come from its start.
        // ReadyUnit itself allocates the mix buffer, so it has to run before counting begins.
        ReadyUnit(pu, pi, 5000, 19000, 0, 20000);  // two pieces and a wrap
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        // The result is kept and checked after counting stops, so that whatever the test macros
        // allocate is not charged to the mixer.
        const int done = FillArrangementBuffer(&pu, 0);
        allocation_test::CountAllocations(false);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0) << format;
    }
}

// Left and right values of the three sources.
int16_t SourceValue(int track, int64_t v) {
    // The number v counts interleaved values, as in the media. The peaks 7999, 5999 and 4499 add
    // up to 18497, so the three tracks together stay within 16 bits.
    switch (track) {
        case 0: return static_cast<int16_t>((v * 37) % 16000 - 8000);
        case 1: return static_cast<int16_t>((v * 101) % 12000 - 6000);
        default:
            return static_cast<int16_t>(v % 2 == 0 ? (v * 13) % 9000 - 4500
                                                   : 3000 - (v * 7) % 6000);
    }
}

// Compares the whole path, from source files through the play unit to the output file, with a sum
// worked out independently from the same formulas.
TEST_F(ArrangementMixerTest, ThreeTracksPlayIntoAWavFileAsTheirSum) {
    InstallArrangementMixer();
    constexpr int32_t kFrames = 96000;  // two seconds
    ProjektInfo* pi = MakeArrangement(3, kFrames);
    ASSERT_NE(pi, nullptr);
    struct Placed {
        int32_t mediaFrames, start, end, mediaStart;
    };
    // The objects overlap in part: two tracks sound from 1000, all three from 30000 to 50000, then
    // two again. The media are long enough: the third object reads frames 500 to 66500 of 70000.
    const Placed placed[3] = {
        {kFrames, 0, kFrames, 0}, {60000, 1000, 50000, 0}, {70000, 30000, kFrames, 500}};
    for (int t = 0; t < 3; ++t) {
        std::vector<double> values(static_cast<size_t>(placed[t].mediaFrames) * 2);
        for (size_t v = 0; v < values.size(); ++v)
            values[v] = SourceValue(t, static_cast<int64_t>(v));
        ProjektInfo* wave = OpenWaveFileAsProjekt(
            WriteWave("source" + std::to_string(t) + ".wav", 16, false, 2, values));
        ASSERT_NE(wave, nullptr);
        SampleInfo* media = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
        ASSERT_NE(
            AddObjectOn(media, placed[t].start, placed[t].end, placed[t].mediaStart, Track(pi, t)),
            nullptr);
    }
    pi->pi_Size = kFrames;
    // The range spans the arrangement, so one pass of playback covers every frame compared below.
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = kFrames;
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SCOPED_TRACE(format);
        SetInternalSampleFormat(format);
        const std::string data = PlayIntoWavFile(pi, "arrangement" + std::to_string(format) + ".wav");
        // A frame takes 4 bytes, two channels of 16 bits. The file may run longer than the
        // arrangement, and the check after the loop requires zeros there.
        ASSERT_GE(data.size(), static_cast<size_t>(kFrames) * 4);
        const auto* out = reinterpret_cast<const int16_t*>(data.data());
        int worst = 0;
        for (int64_t f = 0; f < kFrames; ++f) {
            for (int c = 0; c < 2; ++c) {
                int sum = 0;
                for (int t = 0; t < 3; ++t) {
                    // An object's end is exclusive. At frame 30000, left, the tracks give 4000,
                    // -4000 and -500; the third reads media frame 500, value number 1000.
                    if (f >= placed[t].start && f < placed[t].end)
                        sum += SourceValue(t, (f - placed[t].start + placed[t].mediaStart) * 2 + c);
                }
                // The sum is clamped as 16-bit output would be, and one step of difference is
                // allowed for rounding in the mix.
                const int diff = std::abs(out[f * 2 + c] - std::clamp(sum, -32768, 32767));
                worst = std::max(worst, diff);
                ASSERT_LE(diff, 1) << "frame " << f << " channel " << c;
            }
        }
        EXPECT_LE(worst, 1);
        EXPECT_EQ(data.find_first_not_of('\0', static_cast<size_t>(kFrames) * 4),
                  std::string::npos);
    }
    SetProjectPlayMode(pi, 0);
}

// Shows that precision finer than 16 bits survives from the float media to the device.
TEST_F(ArrangementMixerTest, AFloatMixReachesA24BitDeviceAtFullDepth) {
    SetInternalSampleFormat(kInternalFormatFloat);
    InstallArrangementMixer();
    SetOutputBitDepthFlags(0);  // 24-bit output
    constexpr int32_t kFrames = 20000;
    ProjektInfo* pi = MakeArrangement(1, kFrames);
    ASSERT_NE(pi, nullptr);
    const auto value = [](int64_t v) {
        // Values run from -0.15 to just under 0.15 in steps of 3.0e-6, about a tenth of a 16-bit
        // step, so a 16-bit stage on the way would lose detail.
        return static_cast<float>((v * 7919) % 100000) * 3.0e-6f - 0.15f;
    };
    ASSERT_NE(AddObjectOn(MakeMedia(32, 2, kFrames, value), 0, kFrames, 0, Track(pi, 0)), nullptr);
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = kFrames;
    int32_t bytesPerSample = 0;
    const std::string data = play_test::WavData(PlayOnceIntoWavFile(pi, "deep.wav", &bytesPerSample));
    // The file must hold 3 bytes per sample, since the decoding below steps through it in threes.
    ASSERT_EQ(bytesPerSample, 3);
    ASSERT_GE(data.size(), static_cast<size_t>(kFrames) * 6);
    std::vector<float> floats(static_cast<size_t>(kFrames) * 2);
    for (size_t v = 0; v < floats.size(); ++v) floats[v] = value(static_cast<int64_t>(v));
    std::vector<uint8_t> expected(floats.size() * 3);
    // The expected bytes come from the same float-to-24-bit conversion applied directly to the
    // source values, so what is compared is the path in between.
    FloatTo24Samples(expected.data(), floats.data(), 0, 0, static_cast<int>(floats.size()));
    int belowSixteenBits = 0;
    for (size_t v = 0; v < floats.size(); ++v) {
        const auto* b = reinterpret_cast<const uint8_t*>(data.data()) + 3 * v;
        // Joins three little-endian bytes, then shifts up and down by 8 to extend the sign: FF FF
        // FF becomes FFFFFF00 and then -1.
        const int32_t got =
            static_cast<int32_t>(static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) << 8) >> 8;
        const uint8_t* e = expected.data() + 3 * v;
        const int32_t want =
            static_cast<int32_t>(static_cast<uint32_t>(e[0] | e[1] << 8 | e[2] << 16) << 8) >> 8;
        ASSERT_LE(std::abs(got - want), 1) << v;
        // The first byte holds the 8 bits below 16-bit precision. A 16-bit mix moved up would
        // leave it 0, so more than half of the 40000 values must have it set.
        if (b[0] != 0) ++belowSixteenBits;
    }
    EXPECT_GT(belowSixteenBits, kFrames);  // not a 16-bit mix shifted up
    SetProjectPlayMode(pi, 0);
}

TEST_F(ArrangementMixerTest, OnTheNullDeviceThePositionMovesByTheFramesDelivered) {
    SetInternalSampleFormat(kInternalFormatFloat);
    InstallArrangementMixer();
    ProjektInfo* pi = MakeArrangement(1, 480000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* media =
        MakeMedia(16, 2, 480000, [](int64_t v) { return static_cast<float>(v % 5000); });
    ASSERT_NE(AddObjectOn(media, 0, 480000, 0, Track(pi, 0)), nullptr);
    pi->pi_Size = 480000;
    SetProjectPlayMode(pi, 5);
    // The virtual clock is switched on before playback starts, so time moves only by the Advance
    // calls below.
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    PlayUnit& pu = PlayUnits()[0];
    // Starting playback already sends four buffers of 4096 frames, before the clock has moved at
    // all.
    EXPECT_EQ(pu.pu_SentFrames, 4 * 4096);
    // Position and sent frames can be equal only because playback starts at 0 and has not wrapped.
    EXPECT_EQ(pu.pu_Position, pu.pu_SentFrames);
    // Twenty steps of 100 ms are 96000 frames at 48 kHz, far less than the 480000 of the
    // arrangement, so the end is not reached and the equality must hold after every pump.
    for (int i = 0; i < 20; ++i) {
        plat::clock::Advance(100);
        PumpWaveOutDone(10);
        EXPECT_EQ(pu.pu_Position, pu.pu_SentFrames);
        EXPECT_EQ(pu.pu_MixedSamples, pu.pu_SentFrames);
    }
    // Guards against a pump that does nothing: the checks in the loop would also pass if no buffer
    // had followed the first four.
    EXPECT_GT(pu.pu_SentFrames, 4 * 4096);
    EXPECT_TRUE(PlayEngineNotices().empty());
    StopPlaybackNow(0);
    SetProjectPlayMode(pi, 0);
}

}  // namespace arrmix_test
