// Arrangements on outputs of more than two channels: a play unit opens the
// arrangement with the channel count the project asks for, every track plays
// on the stereo pair of its index (no surround mix-down), the channels get
// their own meters, and routing every track to one output plays stereo.

#include "engine/audio/mixing/output_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"
#include "engine/audio/mixing/tests/playing_mix_fixture.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/play/tests/ring_test_support.h"
#include "engine/audio/play/ring_output.h"
#include "model/arrangement/project_mixer.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"

namespace outroute_test {

// Left and right of frame f of track t: distinct on every track, so that a
// track on the wrong pair shows.
int16_t TrackValue(int t, int64_t f, int side) {
    const int64_t v = (f * (31 + 17 * t) + 977 * t) % 4000;
    return static_cast<int16_t>(side == 0 ? v - 2000 + 100 * t : 1500 - v / 2 - 50 * t);
}

class OutputRoutingTest : public mixing_test::PlayingMixFixture {
protected:
    void SetUp() override {
        PlayingMixFixture::SetUp();
        InstallArrangementMixer();
    }

    // `tracks` stereo tracks, track t holding one object of TrackValue(t)
    // over the whole length.
    ProjektInfo* MakeArrangement(int32_t tracks, int32_t frames) {
        ProjektParams v = VirtualParams("routed");
        v.pp_TrackCount = tracks;
        v.pp_Rate = 48000;
        ProjektInfo* pi = CreateProjekt(&v, 0);
        if (pi == nullptr) return nullptr;
        pi->pi_Size = frames;
        pi->pi_RangeInfo.ri_Left = 0;
        pi->pi_RangeInfo.ri_Right = frames;
        auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        for (int t = 0; t < tracks; ++t, track = ListNextAs(track)) {
            SampleInfo* media = MakeMedia(16, 2, frames, [t](int64_t v) {
                return static_cast<float>(TrackValue(t, v / 2, static_cast<int>(v % 2)));
            });
            if (track == nullptr || media == nullptr || AddObjectOn(media, 0, frames, 0, track) == nullptr)
                return nullptr;
        }
        return pi;
    }
};

TEST(OutputPairTest, TracksTakeThePairOfTheirIndex) {
    const struct {
        int32_t track, channels, pair;
    } cases[] = {{0, 2, 0}, {3, 2, 0}, {0, 4, 0}, {1, 4, 1}, {2, 4, 0}, {5, 6, 2}, {6, 6, 0}, {7, 8, 3}, {-1, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(OutputPairOfTrack(c.track, c.channels), c.pair) << c.track << " on " << c.channels;
}

// Four tracks played through the play unit into a four-channel WAV file:
// channels 1/2 hold exactly tracks 0 and 2, channels 3/4 tracks 1 and 3, in
// both mixing formats. The master strip is stereo: its gains and EQ stay out
// of every pair.
TEST_F(OutputRoutingTest, FourTracksPlayOnTwoPairsOfAFourChannelDevice) {
    constexpr int32_t kFrames = 30000;
    ProjektInfo* pi = MakeArrangement(4, kFrames);
    ASSERT_NE(pi, nullptr);
    pi->pi_MasterChannel.mcr_GainLeft = 0.25f;
    pi->pi_MasterChannel.mcr_GainRight = 2.0f;
    pi->pi_MasterChannel.mcr_Bands[0] = EqBandRecord{6.0f, 1000.0f, 1.0f, 0};
    ASSERT_TRUE(SetArrangementOutputChannels(pi, 4));
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SCOPED_TRACE(format);
        SetInternalSampleFormat(format);
        SetOutputBitDepthFlags(16);
        const std::string file = PlayOnceIntoWavFile(pi, "pairs" + std::to_string(format) + ".wav");
        ASSERT_GE(file.size(), 24u);
        EXPECT_EQ(static_cast<uint8_t>(file[22]), 4);  // the format chunk's channel count
        const std::string data = play_test::WavData(file);
        ASSERT_GE(data.size(), static_cast<size_t>(kFrames) * 8);
        const auto* out = reinterpret_cast<const int16_t*>(data.data());
        for (int64_t f = 0; f < kFrames; ++f) {
            for (int channel = 0; channel < 4; ++channel) {
                const int pair = channel / 2;
                const int side = channel % 2;
                const int sum = TrackValue(pair, f, side) + TrackValue(pair + 2, f, side);
                ASSERT_NEAR(out[f * 4 + channel], sum, 1) << "frame " << f << " channel " << channel;
            }
        }
    }
}

// Routing every track to one output plays the arrangement in stereo with
// every track in it, also one numbered for another output; otherwise that
// track is left out.
TEST_F(OutputRoutingTest, AllTracksToOneOutputPlaysEveryTrackInStereo) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(3, 2000);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(SetArrangementOutputChannels(pi, 6));
    auto* third = ListNextAs(ListNextAs(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)));
    third->si_Mix.tms_OutputNumber = 1;
    for (bool allToOne : {true, false}) {
        SCOPED_TRACE(allToOne);
        SetRoutesAllTracksToOneOutput(pi, allToOne);
        EXPECT_EQ(GetArrangementOutputChannels(pi), allToOne ? 2 : 6);
        PlayUnit pu;
        pu.pu_Project = pi;
        pu.pu_Kind = PU_KIND_PROJECT;
        pu.pu_Channels = 2;
        pu.pu_BufferSamples = 256;
        pu.pu_TrackMix.assign(512, 0);
        pu.pu_LoopEnd = 2000;
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
        for (int f = 0; f < 256; ++f) {
            const int left = TrackValue(0, f, 0) + TrackValue(1, f, 0) + (allToOne ? TrackValue(2, f, 0) : 0);
            ASSERT_EQ(pu.pu_TrackMix[2 * f], left) << f;
        }
    }
}

// A multichannel track is left out of a stereo output without a word; on four
// channels it would go through the surround panner, which is not there: the
// log says so once, however many buffers are mixed, and the other tracks play
// on their pairs.
TEST_F(OutputRoutingTest, AMultichannelTrackIsNotHeardAndSaysWhyOnce) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(3, 4000);
    ASSERT_NE(pi, nullptr);
    ListNextAs(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList))->si_Mix.tms_BusFlags |= kTrackIsMultichannel;
    mixing_test::LogWatch log;
    for (int32_t channels : {2, 4}) {
        SCOPED_TRACE(channels);
        PlayUnit pu;
        pu.pu_Project = pi;
        pu.pu_Kind = PU_KIND_PROJECT;
        pu.pu_Channels = channels;
        pu.pu_BufferSamples = 256;
        pu.pu_LoopEnd = 4000;
        for (int b = 0; b < 3; ++b) {
            pu.pu_TrackMix.assign(static_cast<size_t>(256 * channels), -5);
            const int64_t at = pu.pu_Position;
            ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
            for (int f = 0; f < 256; ++f) {
                for (int side = 0; side < 2; ++side) {
                    ASSERT_EQ(pu.pu_TrackMix[channels * f + side],
                              TrackValue(0, at + f, side) + TrackValue(2, at + f, side))
                        << f;
                    if (channels == 4) {
                        ASSERT_EQ(pu.pu_TrackMix[channels * f + 2 + side], 0) << f;
                    }
                }
            }
        }
        const auto notes = std::count_if(mixing_test::LoggedLines().begin(), mixing_test::LoggedLines().end(),
                                         [](const std::string& l) { return l.find("surround panner") != std::string::npos; });
        EXPECT_EQ(notes, channels == 2 ? 0 : 1);
    }
    EXPECT_TRUE(mixing_test::LogWatch::Logged("multichannel track 1 not heard"));
}

// The note is kept per project: two arrangements played in turn are each
// told once, however often they take turns.
TEST_F(OutputRoutingTest, EveryProjectHearsOfItsMultichannelTrackOnce) {
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* first = MakeArrangement(2, 4000);
    ProjektInfo* second = MakeArrangement(2, 4000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (ProjektInfo* pi : {first, second})
        ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_Mix.tms_BusFlags |= kTrackIsMultichannel;
    mixing_test::LogWatch log;
    for (ProjektInfo* pi : {first, second, first, second}) {
        PlayUnit pu;
        pu.pu_Project = pi;
        pu.pu_Kind = PU_KIND_PROJECT;
        pu.pu_Channels = 4;
        pu.pu_BufferSamples = 256;
        pu.pu_LoopEnd = 4000;
        pu.pu_TrackMix.assign(256 * 4, 0);
        ASSERT_EQ(FillArrangementBuffer(&pu, -1), 1);
    }
    const auto notes = std::count_if(mixing_test::LoggedLines().begin(), mixing_test::LoggedLines().end(),
                                     [](const std::string& l) { return l.find("surround panner") != std::string::npos; });
    EXPECT_EQ(notes, 2);
}

// A six-channel unit mixed while playing, forwards and backwards: each pair
// carries its track, the master slots of the six channels take each
// channel's peak (the master strip with its gains stays out), nothing is
// allocated, and odd or oversized channel counts are refused.
TEST_F(OutputRoutingTest, SixChannelsGetTheirTracksAndTheirOwnMeters) {
    ProjektInfo* pi = MakeArrangement(3, 20000);
    ASSERT_NE(pi, nullptr);
    pi->pi_MasterChannel.mcr_GainLeft = 0.25f;
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(testing::Message() << format << (backwards ? " backwards" : " forwards"));
            SetInternalSampleFormat(format);
            SetProjectPlayMode(pi, backwards ? PLAY_MODE_BACKWARDS : 0);
            PlayUnit pu;
            pu.pu_Project = pi;
            pu.pu_Kind = PU_KIND_PROJECT;
            pu.pu_State = PU_STATE_PLAYING;
            pu.pu_Channels = 6;
            pu.pu_BufferSamples = 3000;  // three pieces of six channels
            pu.pu_TrackMix.assign(3000 * 6, -5);
            pu.pu_LoopEnd = 20000;
            pu.pu_Position = backwards ? 3100 : 100;
            for (auto& slot : pi->pi_MasterChannel.mcr_Peaks) slot[2] = -1;
            allocation_test::ResetCountedAllocations();
            allocation_test::CountAllocations(true);
            const int filled = FillArrangementBuffer(&pu, 2);
            allocation_test::CountAllocations(false);
            ASSERT_EQ(filled, 1);
            EXPECT_EQ(allocation_test::CountedAllocations(), 0);
            EXPECT_EQ(pu.pu_Position, backwards ? 100 : 3100);
            int32_t peaks[6] = {};
            for (int f = 0; f < 3000; ++f) {
                for (int c = 0; c < 6; ++c) {
                    const int16_t want = TrackValue(c / 2, backwards ? 3099 - f : 100 + f, c % 2);
                    ASSERT_NEAR(pu.pu_TrackMix[6 * f + c], want, 1) << f << " " << c;
                    peaks[c] = std::max(peaks[c], std::abs(int32_t{want}));
                }
            }
            for (int c = 0; c < 6; ++c) EXPECT_NEAR(pi->pi_MasterChannel.mcr_Peaks[c][2], peaks[c], 1) << c;
            for (int32_t channels : {3, 10}) {
                pu.pu_Channels = channels;
                EXPECT_EQ(FillArrangementBuffer(&pu, -1), 0) << channels;
            }
        }
    }
    SetProjectPlayMode(pi, 0);
    ClearPeakPositions();
}

// With a headroom shift of two bits a 24-bit device hears the shifted mix
// with the bits that a 16-bit output drops: a 16-bit mix of v gives v · 64
// exactly, a float mix v / 4 at 24 bits (one step of rounding).
TEST_F(OutputRoutingTest, AShiftedMixKeepsItsLowBitsOnA24BitDevice) {
    constexpr int32_t kFrames = 12000;
    ProjektInfo* pi = MakeArrangement(1, kFrames);
    ASSERT_NE(pi, nullptr);
    pi->pi_ShiftBits = 2;
    for (int format : {kInternalFormat16Bit, kInternalFormatFloat}) {
        SCOPED_TRACE(format);
        SetInternalSampleFormat(format);
        SetOutputBitDepthFlags(0);  // 24-bit output
        int32_t bytesPerSample = 0;
        const std::string data =
            play_test::WavData(PlayOnceIntoWavFile(pi, "shifted" + std::to_string(format) + ".wav", &bytesPerSample));
        ASSERT_EQ(bytesPerSample, 3);
        ASSERT_GE(data.size(), static_cast<size_t>(kFrames) * 6);
        const auto* b = reinterpret_cast<const uint8_t*>(data.data());
        for (int64_t v = 0; v < int64_t{kFrames} * 2; ++v) {
            const uint8_t* p = b + 3 * v;
            const int32_t got = static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8;
            const int32_t want = TrackValue(0, v / 2, static_cast<int>(v % 2)) * 64;
            ASSERT_NEAR(got, want, format == kInternalFormat16Bit ? 0 : 1) << v;
        }
    }
}

// On the six-channel null device the play position moves by exactly the
// frames delivered, as on a stereo one.
TEST_F(OutputRoutingTest, ASixChannelNullDeviceKeepsThePositionWithTheFramesDelivered) {
    SetInternalSampleFormat(kInternalFormatFloat);
    ProjektInfo* pi = MakeArrangement(2, 480000);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(SetArrangementOutputChannels(pi, 6));
    EXPECT_FALSE(SetArrangementOutputChannels(pi, 5));
    EXPECT_FALSE(SetArrangementOutputChannels(pi, 10));
    SetProjectPlayMode(pi, 5);
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    PlayUnit& pu = PlayUnits()[0];
    EXPECT_EQ(pu.pu_Channels, 6);
    for (int i = 0; i < 10; ++i) {
        plat::clock::Advance(100);
        PumpWaveOutDone(10);
        EXPECT_EQ(pu.pu_Position, pu.pu_SentFrames);
    }
    EXPECT_GT(pu.pu_SentFrames, 4 * 4096);
    EXPECT_TRUE(PlayEngineNotices().empty());
    StopPlaybackNow(0);
    SetProjectPlayMode(pi, 0);
}

// The low-latency ring on a four-channel device: what passes under the play
// cursor is the mix, frame for frame, each pair holding its two tracks, in
// both mixing formats, across many turns of the ring.
class RingRoutingTest : public OutputRoutingTest {
protected:
    void SetUp() override {
        OutputRoutingTest::SetUp();
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        SetRingOutputHooks(ring_test::StandInRingHooks(&ring_, &timer_));
        ASSERT_TRUE(UseDirectSoundOutput());
    }
    void TearDown() override {
        AbortPlaybackNow();
        CloseAllWaveOut();
        UseWaveOutOutput();
        SetRingOutputHooks({});
        OutputRoutingTest::TearDown();
    }

    ring_test::RingState ring_;
    ring_test::TimerState timer_;
};

TEST_F(RingRoutingTest, TheRingOnAFourChannelDeviceSoundsTheMix) {
    constexpr int32_t kFrames = 60000;
    ProjektInfo* pi = MakeArrangement(4, kFrames);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(SetArrangementOutputChannels(pi, 4));
    SetOutputBitDepthFlags(16);
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SCOPED_TRACE(format);
        SetInternalSampleFormat(format);
        ring_ = {};
        SetProjectPlayMode(pi, 0);
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        const PlayUnit& pu = PlayUnits()[0];
        ASSERT_TRUE(pu.pu_UseDirectSound);
        ASSERT_EQ(pu.pu_Channels, 4);
        ASSERT_TRUE(timer_.running);
        int64_t elapsedMs = 0, played = 0;
        ring_test::RunRing(ring_, timer_, 1000, 48000, elapsedMs, played);
        EXPECT_EQ(pu.pu_RingLateWrites, 0);
        ASSERT_EQ(ring_.align, 8u);
        const int64_t heard = static_cast<int64_t>(ring_.heard.size() / 8);
        ASSERT_GE(heard, 40000);
        const auto* out = reinterpret_cast<const int16_t*>(ring_.heard.data());
        for (int64_t f = 0; f < heard; ++f) {
            for (int channel = 0; channel < 4; ++channel) {
                const int pair = channel / 2, side = channel % 2;
                const int sum = TrackValue(pair, f, side) + TrackValue(pair + 2, f, side);
                ASSERT_NEAR(out[f * 4 + channel], sum, 1) << "frame " << f << " channel " << channel;
            }
        }
        StopPlaybackNow(0);
    }
}

}  // namespace outroute_test
