/*
 * Drives the track and master stages of the mixer with short synthetic buffers and compares the
 * samples, states and meters they leave with values worked out by hand or by a reference
 * calculation. Tests that mix build a small Arrangement, set its track and master records
 * directly, then call one stage or the whole strip. A track passes through MixTrackChannel into a
 * target buffer, which the master processing then changes in place. The sample format, AUX buses,
 * clip counts and peak positions are shared state outside the arrangement, so tests clear or set
 * what their expectations depend on before they run the stage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <vector>

#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/mixing/master_channel.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/silence.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"
#include "platform/base/tests/allocation_counter.h"
#include "engine/audio/mixing/track_channels.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"

namespace channels_test {

using mixing_test::Arrangement;
using mixing_test::LogWatch;

// Steady-state amplitude of a sine of `hz` through `run` (stereo float buffer).
template <class Run>
double SineGain(double hz, int32_t rate, Run run, float amplitude = 0.1f) {
    // At 48000 Hz this is 200 ms, long enough for the first half to absorb the start-up of a
    // filter.
    constexpr int kFrames = 9600;
    std::vector<float> b(2 * kFrames);
    // Both channels get the same sine, so measuring the left one alone is enough later.
    for (int f = 0; f < kFrames; ++f)
        b[2 * f] = b[2 * f + 1] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * f / rate));
    run(b.data(), kFrames);
    double peak = 0;
    // Only the second half counts, which keeps the filter's transient out of the peak.
    for (int f = kFrames / 2; f < kFrames; ++f) peak = std::max(peak, std::fabs(double{b[2 * f]}));
    // Dividing by the input amplitude gives a ratio, and an untouched buffer gives exactly 1.0
    // when a sample falls on the crest. At 48000 Hz a 1000 Hz sine has 48 samples a cycle and
    // peaks on the twelfth.
    return peak / amplitude;
}

TEST(MixerRecords, DefaultsAndLookups) {
    LogWatch watch;
    Arrangement arr({1, 2});
    const TrackMixState& mono = arr.track(0)->si_Mix;
    EXPECT_EQ(mono.tms_Flags, kTrackMixPairFlag);
    EXPECT_EQ(mono.tms_Mode, 2);
    EXPECT_EQ(mono.tms_Volume, 0x7FFF);
    // The mono track starts at the far left end of the pan range, whereas the stereo track checked
    // next starts in the middle.
    EXPECT_EQ(mono.tms_Pan, -0x8000);
    EXPECT_EQ(arr.track(1)->si_Mix.tms_Pan, 0);
    EXPECT_EQ(arr.pi()->pi_MasterChannel.mcr_GainLeft, 1.0f);
    EXPECT_EQ(arr.pi()->pi_MasterChannel.mcr_GainRight, 1.0f);

    EXPECT_EQ(GetMasterChannelRecord(arr.pi(), 0), &arr.pi()->pi_MasterChannel);
    // Index 0xFFFF is a second name for the master record; index 1 and a null project give null.
    EXPECT_EQ(GetMasterChannelRecord(arr.pi(), 0xFFFF), &arr.pi()->pi_MasterChannel);
    EXPECT_EQ(GetMasterChannelRecord(arr.pi(), 1), nullptr);
    EXPECT_EQ(GetMasterChannelRecord(nullptr, 0), nullptr);

    EXPECT_EQ(GetMixTrackPtr(arr.pi(), 1), &arr.track(1)->si_Mix);
    // The log must still be empty here, so that the three lines counted below come from the three
    // failing lookups and not from the valid one.
    EXPECT_TRUE(mixing_test::LoggedLines().empty());
    for (int32_t bad : {2, -1}) EXPECT_EQ(GetMixTrackPtr(arr.pi(), bad), nullptr);
    EXPECT_EQ(GetMixTrackPtr(nullptr, 0), nullptr);
    EXPECT_EQ(mixing_test::LoggedLines().size(), 3u);
    EXPECT_TRUE(LogWatch::Logged("GetMixTrackPtr fails!"));
    EXPECT_EQ(GetAuxBusBuffer(2), nullptr);

    // The default frequency depends on the band's position alone: the last two of five bands share
    // 5000 Hz, and asking for three bands later gives the third the same 10000 Hz.
    EqBandRecord bands[5];
    InitEqBandDefaults(bands, 5);
    const float want[5] = {100, 1000, 10000, 5000, 5000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bands[i].eb_Frequency, want[i]);
        EXPECT_EQ(bands[i].eb_Gain, 0.0f);
        EXPECT_EQ(bands[i].eb_Param, 1.0f);
    }
    InitEqBandDefaults(bands, 3);
    EXPECT_EQ(bands[2].eb_Frequency, 10000.0f);
}

// |H| of the resonator at `hz` (the analytic response, for the filter tests).
double ResonatorResponse(const ResonatorCoefficients& k, double hz, int32_t rate) {
    // Evaluates b0 / (1 + a1·z⁻¹ + a2·z⁻²) on the unit circle, where z⁻¹ is cos w − i·sin w. The
    // real and imaginary parts of the denominator are summed separately, and hypot gives its
    // magnitude.
    const double w = 2 * std::numbers::pi * hz / rate;
    const double re = 1 + k.rc_A1 * std::cos(w) + k.rc_A2 * std::cos(2 * w);
    const double im = -k.rc_A1 * std::sin(w) - k.rc_A2 * std::sin(2 * w);
    return k.rc_B0 / std::hypot(re, im);
}

TEST(TrackFilters, ResonatorCoefficients) {
    struct Case {
        int32_t rate;
        float f, b;
        double a1, a2, b0;
    };
    // Hand-computed from a2 = e^(−2πb/fs), a1 = −4·a2/(1 + a2)·cos(2πf/fs) and b0.
    for (const Case& c : {Case{48000, 1000, 500, -1.9180230, 0.9366460, 0.0484597},
                          Case{44100, 5000, 2500, -1.2468645, 0.7003398, 0.4853205}}) {
        // For the first case a2 = e^(−0.06545) = 0.93665, and a1 = −4 · 0.93665 / 1.93665 ·
        // cos(7.5°) = −1.91802.
        ResonatorCoefficients k{};
        SetResonatorCoefficients(&k, c.rate, c.f, c.b);
        EXPECT_EQ(k.rc_Frequency, c.f);
        EXPECT_EQ(k.rc_Bandwidth, c.b);
        EXPECT_NEAR(k.rc_A1, c.a1, 1e-6);
        EXPECT_NEAR(k.rc_A2, c.a2, 1e-6);
        EXPECT_NEAR(k.rc_B0, c.b0, 1e-6);
    }
    // A rate of 0 would divide by zero in the exponent, so the call must leave the record as it
    // was; the five distinct values make a write to the last field visible.
    ResonatorCoefficients untouched{1, 2, 3, 4, 5};
    SetResonatorCoefficients(&untouched, 0, 1000, 500);
    EXPECT_EQ(untouched.rc_B0, 5.0f);
}

// The filter curves follow their value and the rate of the project being
// mixed, also when no project plays (a mixdown).
TEST(TrackFilters, CurveCutoffAtTheMixedProjectsRate) {
    LogWatch watch;
    SetInternalSampleFormat(kInternalFormatFloat);
    Arrangement arr({2});
    arr.Curve(0, kCurveSmoothFilter, {{0, 0}});  // level 8192: 10^(2·0.5 + 2) = 1000 Hz, bandwidth 500
    // Confirms the precondition of the test: the rate can only come from the project handed in,
    // since none is playing.
    ASSERT_EQ(GetPlayingProjectNow(), nullptr);
    const auto gain = [&](double hz) {
        // Each measurement starts from a cleared filter, otherwise the ringing of the previous
        // frequency or rate would leak into it.
        arr.track(0)->si_Mix.tms_SmoothFilter = FilterState{};
        return SineGain(hz, 48000, [&](float* b, int frames) {
            // Feeds the sine in pieces of 1024 frames, the last one 384, so the filter state has
            // to carry across calls. The offset is doubled because the buffer is interleaved
            // stereo, while the position counts frames.
            for (int done = 0; done < frames; done += 1024)
                ApplyTrackProcessingFloat(arr.pi(), arr.track(0), done, b + 2 * done, std::min(1024, frames - done));
        });
    };
    ResonatorCoefficients k{};
    SetResonatorCoefficients(&k, 48000, 1000, 500);
    EXPECT_NEAR(gain(1000), ResonatorResponse(k, 1000, 48000), 0.05);  // 5.69 at the centre
    EXPECT_LT(gain(12000), 0.05);
    // At half the rate the 1000 Hz sine is 500 Hz to the filter.
    arr.pi()->pi_Periods = 24000;
    // The samples stay the same and only the project's rate changes, so the expected coefficients
    // are recomputed for 24000 Hz.
    SetResonatorCoefficients(&k, 24000, 1000, 500);
    EXPECT_NEAR(gain(1000), ResonatorResponse(k, 500, 24000), 0.05);
    // Without a rate the filter does nothing.
    arr.pi()->pi_Periods = 0;
    // Exact equality works because a 12000 Hz sine at 48000 Hz has a sample on its crest in each
    // cycle.
    EXPECT_EQ(gain(12000), 1.0);
}

// With drive 1 the gain A is 10 and the threshold about 1036, so 500 is simply multiplied to 5000
// while 20000 lies in the compressed part. With drive 0 nothing is bent, even above the knee of
// about 10362.
TEST(TrackFilters, DistortionAndInvertedLeft) {
    struct Case {
        float in;
        double drive;
        float out;
    };
    // Hand-computed: A = 10^d, knee 10^-0.5 · 32768, threshold knee / A.
    for (const Case& c : {Case{5000, 0, 5000}, Case{20000, 0, 20000}, Case{500, 1, 5000}, Case{20000, 1, 29358.5f},
                          Case{-20000, 1, -29358.5f}, Case{32768, 1, 32767}, Case{3000, 0.5, 9486.83f}})
        EXPECT_NEAR(DistortSample(c.in, c.drive), c.out, 0.5) << c.in << " at " << c.drive;

    SetInternalSampleFormat(kInternalFormat16Bit);
    LogWatch watch;
    Arrangement arr({2});
    // Inversion and distortion act on the same buffer here, so the left result shows the drive
    // with its sign turned and the right one the drive alone.
    arr.track(0)->si_TrackFlags |= kTrackInvertLeft;
    arr.Curve(0, kCurveDistortion, {{0, 32767}});  // level 16383: drive just below 1
    std::vector<int16_t> b = {500, 500, -32768, 20000};
    ApplyTrackProcessing16(arr.pi(), arr.track(0), 0, b.data(), 2);
    EXPECT_NEAR(b[0], -4999, 1);  // 500 × 10^(16383/16384)
    EXPECT_NEAR(b[1], 4999, 1);
    // The negative of −32768 does not fit into 16 bits, so the inverted full-scale sample has to
    // end at 32767.
    EXPECT_EQ(b[2], 32767);
    EXPECT_NEAR(b[3], 29358, 3);
}

TEST(AuxSends, LevelsAndCurvesAddIntoTheBuses) {
    LogWatch watch;
    Arrangement arr({2, 2, 2});
    constexpr int kFrames = 240;
    std::vector<float> a(2 * kFrames, 0.5f), b(2 * kFrames, -0.25f);
    // Sends add to what a bus already holds, so both buses are emptied before the first track
    // sends.
    ClearAuxBus(0, kFrames);
    ClearAuxBus(1, kFrames);
    arr.track(0)->si_Mix.tms_SendLevels[0] = 0.5f;
    arr.track(1)->si_Mix.tms_SendLevels[0] = 1.0f;
    arr.track(1)->si_Mix.tms_SendLevels[1] = 0.0f;  // off, and no curve: nothing
    // This track has no fixed level set here and reaches the second bus by its curve. The curve is
    // twice as long as the buffer, so the ramp is only half way up when the buffer ends.
    arr.Curve(2, kCurveAuxSend1, {{0, -32768}, {480, 32767}});
    SendToAuxBusesFloat(arr.pi(), arr.track(0), 0, a.data(), kFrames);
    SendToAuxBusesFloat(arr.pi(), arr.track(1), 0, b.data(), kFrames);
    SendToAuxBusesFloat(arr.pi(), arr.track(2), 0, a.data(), kFrames);
    const auto* bus0 = static_cast<const float*>(GetAuxBusBuffer(0));
    const auto* bus1 = static_cast<const float*>(GetAuxBusBuffer(1));
    const double scale = 32768.0 / 32767.0;
    // Track 0 adds about 0.25 and track 1 about −0.25, so the sum is 0. A send that replaced the
    // bus contents would leave −0.25 instead.
    EXPECT_NEAR(bus0[0], 0.5 * 0.5 * scale - 0.25 * scale, 1e-6);
    EXPECT_NEAR(bus0[2 * kFrames - 1], 0.5 * 0.5 * scale - 0.25 * scale, 1e-6);
    // Curve 5: level 0 at 0 up to 8191 (value −1) at 240 frames, ÷ 16384.
    EXPECT_NEAR(bus1[0], 0.0, 1e-7);
    // Frame 120 is the middle of the ramp: half of 8191 / 16384, times the input 0.5, is about
    // 0.125.
    EXPECT_NEAR(bus1[2 * 120], 0.5 * (8191.0 / 16384) * 0.5, 1e-5);
    EXPECT_NEAR(bus1[2 * 120 + 1], bus1[2 * 120], 1e-7);

    // The master's "no AUX sends" flag stops every send.
    arr.pi()->pi_MasterChannel.mcr_Flags |= kMasterNoAuxSends;
    // Were the flag ignored, this repeated send would lift the bus by another 0.25.
    SendToAuxBusesFloat(arr.pi(), arr.track(0), 0, a.data(), kFrames);
    EXPECT_NEAR(bus0[0], 0.5 * 0.5 * scale - 0.25 * scale, 1e-6);
}

TEST(AuxSends, CurveSendsFollowEachSegmentInsideTheBuffer) {
    LogWatch watch;
    Arrangement arr({2}, 48000, 200);  // the project ends inside the buffer
    // The level rises from 0 to full and falls back to 0 within 160 frames. One straight ramp
    // between the buffer's two ends would stay at 0 throughout, so the checks at frames 60 and 140
    // prove that each segment is followed.
    arr.Curve(0, kCurveAuxSend0, {{0, -32768}, {120, 32767}, {160, -32768}});
    std::vector<float> b(2 * 240, 0.5f);
    ClearAuxBus(0, 240);
    SendToAuxBusesFloat(arr.pi(), arr.track(0), 0, b.data(), 240);
    const auto* bus = static_cast<const float*>(GetAuxBusBuffer(0));
    const double top = 16383.0 / 16384;
    EXPECT_NEAR(bus[2 * 60], 0.5 * top / 2, 1e-3);  // halfway up the first segment
    EXPECT_NEAR(bus[2 * 140], 0.5 * top / 2, 1e-3);  // halfway down the second
    EXPECT_NEAR(bus[2 * 180], 0.0, 1e-6);            // after the last point, to the project's end
    EXPECT_NEAR(bus[2 * 220], 0.0, 1e-6);            // beyond the end: the end value
}

TEST(AuxSends, SixteenBitSendsSaturateAndCount) {
    LogWatch watch;
    Arrangement arr({2, 2});
    std::vector<int16_t> loud = {30000, -30000, 100, 200};
    ClearAuxBus(0, 2);
    // Clip counts are shared by the 16-bit kernels and would otherwise include clips from earlier
    // tests.
    SampleKernels16::ResetClipCounts();
    for (int t = 0; t < 2; ++t) {
        arr.track(t)->si_Mix.tms_SendLevels[0] = 1.0f;
        SendToAuxBuses16(arr.pi(), arr.track(t), 0, loud.data(), 2);
    }
    const auto* bus = static_cast<const int16_t*>(GetAuxBusBuffer(0));
    // The first send leaves 30000 and the second would make 60000, which is held at the limit.
    // Only that second send clips, hence one count for each channel, while the quiet frame doubles
    // exactly to 200 and 400.
    EXPECT_EQ(bus[0], 32767);
    EXPECT_EQ(bus[1], -32768);
    EXPECT_EQ(bus[2], 200);
    EXPECT_EQ(bus[3], 400);
    EXPECT_EQ(SampleKernels16::GetClipCounts().left, 1u);
    EXPECT_EQ(SampleKernels16::GetClipCounts().right, 1u);
}

TEST(AuxSends, SixteenBitCurveSendsRamp) {
    LogWatch watch;
    Arrangement arr({2});
    arr.Curve(0, kCurveAuxSend0, {{0, -32768}, {480, 32767}});  // level 0 at 0, 8191 at 240
    std::vector<int16_t> b(2 * 240, 10000);
    ClearAuxBus(0, 240);
    SendToAuxBuses16(arr.pi(), arr.track(0), 0, b.data(), 240);
    const auto* bus = static_cast<const int16_t*>(GetAuxBusBuffer(0));
    EXPECT_EQ(bus[0], 0);
    // In integers this is 81910000 / 32768 = 2499.
    EXPECT_NEAR(bus[2 * 120], 10000 * 8191 / 32768, 1);  // halfway: half of 8191 / 16384
    EXPECT_EQ(bus[2 * 120 + 1], bus[2 * 120]);
    // The last frame is one step short of the ramp's end, so it may not exceed 4999, the value for
    // the full 8191.
    EXPECT_LE(bus[2 * 239], 10000 * 8191 / 16384);
    EXPECT_GT(bus[2 * 239], bus[2 * 120]);
}

// Prepares 16-bit mixing with a playing stereo unit and empty meters for the strip tests. Peak
// positions are cleared both before and after, since they outlive a test and would change the
// counts in the next one.
class ChannelStripTest : public testing::Test {
protected:
    void SetUp() override {
        SetInternalSampleFormat(kInternalFormat16Bit);
        SampleKernels16::ResetClipCounts();
        ClearPeakPositions();
        pu_.pu_State = PU_STATE_PLAYING;
        pu_.pu_Channels = 2;
    }
    void TearDown() override { ClearPeakPositions(); }
    LogWatch watch_;
    PlayUnit pu_;
};

TEST_F(ChannelStripTest, BusTrackTakesItsBusWithPanAndVolume) {
    Arrangement arr({2});
    TrackMixState& mix = arr.track(0)->si_Mix;
    mix.tms_BusFlags = kTrackIsBus;
    // Bus numbers on a track start at 1 while buffer indexes start at 0, so bus 2 is read from
    // buffer 1 below.
    mix.tms_BusNumber = 2;
    mix.tms_Pan = -16384;  // right × 0.5
    mix.tms_Volume = 0;    // 32768 / 65535
    auto* bus = static_cast<int16_t*>(GetAuxBusBuffer(1));
    for (int i = 0; i < 16; ++i) bus[i] = 1000;
    // An empty work buffer proves that the sound comes from the bus, and the 10 in the target
    // proves that the strip adds to it.
    std::vector<int16_t> work(16, 0), target(16, 10);
    TrackChannelPass pass;
    pass.pu = &pu_;
    pass.frames = 8;
    pass.meterIndex = 3;
    EXPECT_TRUE(MixTrackChannel(arr.pi(), arr.track(0), 0, work.data(), target.data(), pass));
    // Volume 0 is the middle of the signed range and halves the signal; the pan then halves the
    // right side again, giving 250.
    EXPECT_EQ(work[0], 500);  // 1000 × 32768 / 65535, truncated
    EXPECT_EQ(work[1], 250);
    EXPECT_EQ(target[0], 510);
    EXPECT_EQ(target[1], 260);
    // The peaks are taken after volume and pan, and go into the slot chosen by meterIndex.
    EXPECT_EQ(mix.tms_Peaks[3][0], 500);
    EXPECT_EQ(mix.tms_Peaks[3][1], 250);
    EXPECT_EQ(PeakPositionCount(), 1);
    // Four frames are too few to measure.
    mix.tms_Peaks[3][0] = 0;
    pass.frames = 4;
    MixTrackChannel(arr.pi(), arr.track(0), 0, work.data(), target.data(), pass);
    // The zero written before the call must survive, and no second position may be queued,
    // although the track is still mixed.
    EXPECT_EQ(mix.tms_Peaks[3][0], 0);
    EXPECT_EQ(PeakPositionCount(), 1);
}

TEST_F(ChannelStripTest, SilentTracksAndClippedMeters) {
    Arrangement arr({2});
    TrackMixState& mix = arr.track(0)->si_Mix;
    std::vector<int16_t> work(2 * 64, 0), target(2 * 64, 0);
    TrackChannelPass pass;
    pass.pu = &pu_;
    pass.frames = 64;
    pass.meterIndex = 0;
    // A buffer of zeros makes the strip report that nothing was mixed and mark the track silent;
    // the next buffer with sound has to clear that mark.
    EXPECT_FALSE(MixTrackChannel(arr.pi(), arr.track(0), 5, work.data(), target.data(), pass));
    EXPECT_NE(mix.tms_Flags & kTrackMixSilent, 0u);
    // Sound again, with a clip on the right from the object mix.
    work.assign(work.size(), 300);
    std::vector<int16_t> loud(4, 32000);
    // Adding 32000 to 32000 overflows 16 bits and raises the shared clip count. The strip picks
    // this up and shows the clip mark, although its own samples are only 300.
    SampleKernels16::MixStereo16(loud.data(), loud.data() + 2, 1, 0, false);
    EXPECT_TRUE(MixTrackChannel(arr.pi(), arr.track(0), 5, work.data(), target.data(), pass));
    EXPECT_EQ(mix.tms_Flags & kTrackMixSilent, 0u);
    EXPECT_EQ(mix.tms_Peaks[0][0], kClippedPeak);
    EXPECT_EQ(mix.tms_Peaks[0][1], kClippedPeak);
    EXPECT_EQ(target[0], 300);
    PeakPosition q[3];
    // The largest possible time takes everything queued, oldest first. Room for three entries
    // would reveal a surplus one.
    ASSERT_EQ(TakePeakPositions(INT64_MAX, q, 3), 2);  // the silent buffer is metered too
    EXPECT_EQ(q[0].pp_Left, 0);
    // The meter code is the track number passed to MixTrackChannel.
    EXPECT_EQ(q[1].pp_MeterCode, 5);
    // The queued position keeps the measured 300, unlike the track's peak field, which holds the
    // clip mark.
    EXPECT_EQ(q[1].pp_Left, 300);
}

TEST_F(ChannelStripTest, MonoPairsAddThroughTheRightTrack) {
    struct Case {
        bool leftOn, rightOn;
        int16_t wantLeft, wantRight;
    };
    // Covers each combination of the two halves being on or off; a half that is off must become 0
    // without touching the other.
    for (const Case& c : {Case{true, true, 700, 900}, Case{false, true, 0, 900}, Case{true, false, 700, 0},
                          Case{false, false, 0, 0}}) {
        // A fresh arrangement for each case brings back the pair flags that the previous case
        // cleared.
        Arrangement arr({1, 1});
        arr.track(0)->si_Flags |= kTrackPairLeft;
        arr.track(1)->si_Flags |= kTrackPairRight;
        if (!c.leftOn) arr.track(0)->si_Mix.tms_Flags &= ~kTrackMixPairFlag;
        if (!c.rightOn) arr.track(1)->si_Mix.tms_Flags &= ~kTrackMixPairFlag;
        std::vector<int16_t> work = {700, 900, 700, 900}, target(4, 0);
        TrackChannelPass pass;
        pass.frames = 2;
        // The left track of a pair adds nothing by itself. Its sound waits in the shared work
        // buffer until the right track's call adds both sides, so the left track must be mixed
        // first and the buffer kept between the calls.
        EXPECT_FALSE(MixTrackChannel(arr.pi(), arr.track(0), 0, work.data(), target.data(), pass));
        EXPECT_EQ(target[0], 0);
        MixTrackChannel(arr.pi(), arr.track(1), 1, work.data(), target.data(), pass);
        EXPECT_EQ(target[2], c.wantLeft) << c.leftOn << c.rightOn;
        EXPECT_EQ(target[3], c.wantRight) << c.leftOn << c.rightOn;
    }
}

TEST(MasterEq, BandsShapeTheMasterAtTheProjectRate) {
    LogWatch watch;
    SetInternalSampleFormat(kInternalFormatFloat);
    Arrangement arr({2});
    MixerChannelRecord& master = arr.pi()->pi_MasterChannel;
    InitEqBandDefaults(master.mcr_Bands, kMasterEqBands);
    const auto gain = [&](double hz) {
        // The filters are recursive, so states left by one measurement would colour the next.
        for (auto& s : master.mcr_BandStates) s = FilterState{};
        return SineGain(hz, 48000, [&](float* b, int frames) { ProcessMasterChannelFloat(arr.pi(), b, frames, 8); });
    };
    EXPECT_EQ(gain(1000), 1.0);  // every band off: untouched
    master.mcr_Bands[1].eb_Gain = 6.0f;  // a peak band at 1000 Hz
    // A gain of 6 dB is a factor of about 1.995 at the band's centre, while a tone a decade lower
    // passes nearly unchanged.
    EXPECT_NEAR(gain(1000), std::pow(10.0, 6.0 / 20), 0.02);
    EXPECT_NEAR(gain(100), 1.0, 0.05);
    master.mcr_Flags |= kMasterNoTrackChains;
    // The flag skips the master's bands too, so the tone comes out exactly as it went in despite
    // the 6 dB band.
    EXPECT_EQ(gain(1000), 1.0);
    // The band must run again for the NaN check that follows.
    master.mcr_Flags &= ~kMasterNoTrackChains;

    // A state poisoned with NaN is reset before the band runs.
    master.mcr_BandStates[1].fs_Y1[0] = std::numeric_limits<float>::quiet_NaN();
    // A recursive filter feeds its old outputs back, so a NaN left in the state would spoil each
    // later sample; even the first output must be finite.
    std::vector<float> b(2 * 64, 0.1f);
    ProcessMasterChannelFloat(arr.pi(), b.data(), 64, 8);
    for (float v : b) EXPECT_TRUE(std::isfinite(v));

    // A low pass (kind 4) runs at any gain for the other users of the bands.
    EqBandRecord lowPass{0.0f, 1000.0f, 0.707f, kEqLowPass};
    FilterState state{};
    // The tone lies a decade above the 1000 Hz corner, so little of it should remain although the
    // band's gain is 0.
    const double high = SineGain(10000, 48000, [&](float* s, int frames) {
        ProcessEqBandsFloat(&lowPass, &state, 1, s, frames, 48000);
    });
    EXPECT_LT(high, 0.05);
    EXPECT_TRUE(IsEqBandStateInvalid(&master.mcr_BandStates[1]) == false);
}

TEST(MasterEq, SixteenBitBandsAndOutputGain) {
    LogWatch watch;
    SampleKernels16::ResetClipCounts();
    EqBandRecord off[3];
    InitEqBandDefaults(off, 3);
    FilterState states[3]{};
    std::vector<int16_t> b = {1000, -1000, 20000, 30000};
    ProcessEqBands16(off, states, 3, b.data(), 2, 48000);  // every band off, no output gain
    EXPECT_EQ(b, (std::vector<int16_t>{1000, -1000, 20000, 30000}));
    // A tiny output gain counts as none, so the samples are left alone instead of going through
    // the scaling and its rounding.
    ProcessEqBands16(off, states, 3, b.data(), 2, 48000, false, 0.00005f);  // below the threshold
    EXPECT_EQ(b[0], 1000);
    ProcessEqBands16(off, states, 3, b.data(), 2, 48000, false, 6.0f);  // × 10^0.3, saturated
    // The gain is a 16.16 fixed-point factor, cut to 130759 for 6 dB.
    const auto g = static_cast<int64_t>(std::pow(10.0, 0.3) * 65535.1);
    EXPECT_EQ(b[0], (1000 * g) >> 16);  // 1995
    // The shift rounds downwards, so −1995.2 becomes −1996 while the positive sample becomes 1995.
    EXPECT_EQ(b[1], (-1000 * g) >> 16);
    EXPECT_EQ(b[2], 32767);
    EXPECT_EQ(b[3], 32767);
    // Only the second frame overflows, once on each side.
    EXPECT_EQ(SampleKernels16::GetClipCounts().left, 1u);
    EXPECT_EQ(SampleKernels16::GetClipCounts().right, 1u);
}

// The track EQ leaves out what changes nothing (bands at 0 dB, and the
// silence flush that the chains step has just done): its samples and filter
// states equal, bit for bit, the full pass of every band after the flush, in
// both formats, with the bands flat, one on, and all on; a buffer with
// sub-threshold values, a NaN and a stretch of silence shows a missed flush.
TEST(TrackEq, LeavesOutOnlyWhatChangesNothing) {
    LogWatch watch;
    Arrangement arr({2});
    SampleInfo* track = arr.track(0);
    constexpr int kFrames = 600;
    std::vector<float> source(2 * kFrames);
    for (int i = 0; i < 2 * kFrames; ++i)
        source[i] = i < 300 ? 1e-20f : 0.3f * static_cast<float>(std::sin(0.05 * i)) + (i % 7 == 0 ? 1e-16f : 0.0f);
    // An odd index puts the NaN into the right channel, in the middle of the sine.
    source[777] = std::numeric_limits<float>::quiet_NaN();
    const float gainSets[][kTrackEqBands] = {{0, 0, 0}, {0, 3.5f, 0}, {-4, 2, 6}};
    for (int format : {kInternalFormatFloat, kInternalFormat16Bit}) {
        SetInternalSampleFormat(format);
        for (const auto& gains : gainSets) {
            SCOPED_TRACE(testing::Message() << format << " " << gains[0] << " " << gains[1] << " " << gains[2]);
            EqBandRecord bands[kTrackEqBands];
            InitEqBandDefaults(bands, kTrackEqBands);
            // The reference bands and the track get the same gains and cleared states, so any
            // later difference comes from the processing.
            for (int b = 0; b < kTrackEqBands; ++b) {
                bands[b].eb_Gain = gains[b];
                track->si_Mix.tms_EqGains[b] = gains[b];
                track->si_Mix.tms_EqStates[b] = FilterState{};
            }
            FilterState wantStates[kTrackEqBands]{};
            // Twice: the second buffer starts from the states the first left.
            for (int pass = 0; pass < 2; ++pass) {
                if (format == kInternalFormatFloat) {
                    std::vector<float> want = source, got = source;
                    // The reference flushes small values itself before the filters, because the
                    // track path does this in its chains step.
                    CheckSilenceAndSetZeroQuick(want.data(), 2 * kFrames);
                    ProcessEqBandsFloat(bands, wantStates, kTrackEqBands, want.data(), kFrames, 48000, true);
                    ApplyTrackEffectChainsFloat(arr.pi(), track, got.data(), kFrames);
                    // Comparing bytes is stricter than comparing values: it tells 0 from −0, and
                    // it lets equal NaNs match, which == would not.
                    ASSERT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(float)), 0) << pass;
                } else {
                    std::vector<int16_t> want(2 * kFrames), got;
                    // The NaN becomes 0 first, since converting it to an integer is undefined. The
                    // sine reaches about 9000, well inside the 16-bit range.
                    for (int i = 0; i < 2 * kFrames; ++i)
                        want[i] = static_cast<int16_t>(std::isnan(source[i]) ? 0 : source[i] * 30000);
                    got = want;
                    ProcessEqBands16(bands, wantStates, kTrackEqBands, want.data(), kFrames, 48000, true);
                    ApplyTrackEffectChains16(arr.pi(), track, got.data(), kFrames);
                    ASSERT_EQ(want, got) << pass;
                }
                // A state that differs may be heard only in a later buffer, so the states are
                // compared after each pass as well as the samples.
                for (int b = 0; b < kTrackEqBands; ++b)
                    ASSERT_EQ(std::memcmp(&wantStates[b], &track->si_Mix.tms_EqStates[b], sizeof(FilterState)), 0)
                        << "band " << b;
            }
        }
    }
}

TEST(MixingPath, AllocatesNothing) {
    LogWatch watch;
    SetInternalSampleFormat(kInternalFormatFloat);
    // One stereo track and a mono pair, so that both ways through the strip are covered.
    Arrangement arr({2, 1, 1});
    arr.track(1)->si_Flags |= kTrackPairLeft;
    arr.track(2)->si_Flags |= kTrackPairRight;
    // The curves end at 4096, so the counted buffers run both along them and past their last
    // point.
    for (int32_t id : {kCurveSmoothFilter, kCurveDistortion, kCurveAuxSend0}) arr.Curve(0, id, {{0, 0}, {4096, 1000}});
    arr.track(0)->si_Mix.tms_SendLevels[1] = 0.5f;
    arr.track(0)->si_Mix.tms_EqGains[1] = 3.0f;
    arr.pi()->pi_MasterChannel.mcr_Bands[0] = EqBandRecord{4.0f, 200.0f, 1.0f, kEqLowShelf};
    arr.pi()->pi_MasterChannel.mcr_GainLeft = 0.8f;
    PlayUnit pu;
    pu.pu_State = PU_STATE_PLAYING;
    pu.pu_Channels = 2;
    pu.pu_Project = arr.pi();
    // The buffers are made before counting starts, as their own memory would otherwise be counted.
    std::vector<float> work(2 * 1024), target(2 * 1024);
    const auto buffer = [&](int64_t position) {
        // Tracks add into the target, so it has to be emptied before each buffer.
        std::fill(target.begin(), target.end(), 0.0f);
        for (int t = 0; t < 3; ++t) {
            for (size_t i = 0; i < work.size(); ++i) work[i] = 0.1f * static_cast<float>(std::sin(0.01 * i + t));
            TrackChannelPass pass{&pu, position, 1024, 1, 1.0};
            MixTrackChannel(arr.pi(), arr.track(t), t, work.data(), target.data(), pass);
        }
        ProcessMasterChannel(&pu, target.data(), nullptr, 1024, 1, 60);
    };
    buffer(0);  // first use of the locks and pools
    // Drops the positions of the warm-up buffer, so that the later check sees only those from the
    // counted ones.
    ClearPeakPositions();
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    // Seven buffers, from 1024 to 7168, follow the first without a gap.
    for (int64_t p = 1024; p < 8 * 1024; p += 1024) buffer(p);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    // Shows that metering really ran while allocations were counted, so the zero covers that step
    // too.
    EXPECT_GT(PeakPositionCount(), 0);
    ClearPeakPositions();
}

}  // namespace channels_test
