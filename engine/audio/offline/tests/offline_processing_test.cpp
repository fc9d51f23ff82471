// Normalising, reversing, surround, splitting stereo and the peak search on
// wave projects in RAM and backed by WAV files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "engine/audio/offline/normalise.h"
#include "engine/audio/offline/peak_search.h"
#include "engine/audio/offline/stereo_split.h"
#include "engine/audio/offline/tests/offline_test_support.h"
#include "engine/audio/offline/wave_edits.h"
#include "engine/audio/offline/wave_processing.h"
#include "model/editing/wave_processing_services.h"
#include "model/objects/object_queries.h"
#include "model/projects/wave/overview_building.h"

namespace offline_processing_test {

using offline_test::OfflineFixture;

class OfflineProcessing : public OfflineFixture {};

TEST_F(OfflineProcessing, PeakOfRangeByElementWidth) {
    ProjektInfo* bytes = MakeWave<int8_t>({{3, -128, 5}}, 1, 8, "b.wav");
    ProjektInfo* shorts = MakeWave<int16_t>({{100, -32768, 7}}, 1, 16, "s.wav");
    ProjektInfo* floats = MakeWave<float>({{0.25f, -3.75f, 1.5f}}, 1, 24, "f.wav");
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(shorts, nullptr);
    ASSERT_NE(floats, nullptr);
    struct Case {
        SampleInfo* si;
        int64_t first;
        int64_t count;
        int32_t peak;
    };
    const Case cases[] = {
        {Channel(bytes), 0, 3, 128},      // -128 counts negated
        {Channel(shorts), 0, 3, 32767},   // -32768 counts as 32767
        {Channel(shorts), 2, 1, 7},
        {Channel(floats), 0, 3, 3},       // truncated toward zero
        {Channel(shorts), 0, 0, 0},       // no elements
        {Channel(shorts), 1, 1000, 32767} // clamped to the sample's end
    };
    for (const Case& c : cases) EXPECT_EQ(PeakOfRange(c.si, c.first, c.count, 1, 1), c.peak) << c.first;
    // The float search keeps the fraction that the integer search cuts off: these elements give
    // 3.75 here and 3 in the table.
    EXPECT_FLOAT_EQ(FloatPeakOfRange(Channel(floats), 0, 3, 1, 1), 3.75f);
}

TEST_F(OfflineProcessing, PeakOfAWholeFileBackedSampleReadsExactlyItsElements) {
    // Several pages of a file-backed sample; the loudest value is the last one.
    std::vector<int16_t> values(70001, 10);
    // With the peak in the last element and 10 everywhere else, a walk that stopped one element
    // early would report 10.
    values.back() = -20000;
    ProjektInfo* pi = WaveFile("long.wav", values, 1);
    ASSERT_NE(pi, nullptr);
    SampleInfo* si = Channel(pi);
    ASSERT_EQ(si->si_Size, 70001);
    EXPECT_EQ(PeakOfRange(si, 0, si->si_Size, 1, 1), 20000);
    EXPECT_EQ(statusBar_.captions.back(), "Searching for maximum");
    EXPECT_EQ(statusBar_.lastEnd, si->si_Size);
    EXPECT_EQ(statusBar_.lastPosition, si->si_Size);
    EXPECT_EQ(si->si_PointerCount, 0);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(OfflineProcessing, ChannelPeaksOfLongRangesGoThroughTheOverview) {
    std::vector<int16_t> lr(200000);
    // Frame f has its left value at 2 * f and its right value at 2 * f + 1, so this background
    // never exceeds 498 on the left or 499 on the right.
    for (size_t i = 0; i < lr.size(); ++i) lr[i] = static_cast<int16_t>(i % 500);
    lr[2 * 50000] = 12000;          // left, in the middle
    lr[2 * 5 + 1] = 9000;           // right, in the head
    lr[2 * 99999 + 1] = -20000;     // right, in the tail
    // The options value 0 replaces the helper's default CPO_NO_OVERVIEWS, because the test needs
    // si_Overview to exist.
    ProjektInfo* pi = MakeWave<int16_t>({lr}, 2, 16, "peaks.wav", 0);
    ASSERT_NE(pi, nullptr);
    SampleInfo* si = Channel(pi);
    ASSERT_NE(si->si_Overview, nullptr);
    // The overview has to be built after MakeWave has written the samples, since the peaks of long
    // ranges are expected to come from it.
    ASSERT_EQ(BuildSubSampleDataForProjekt(pi, 0, pi->pi_Size), 1);
    struct Case {
        int64_t first;
        int64_t end;
        int32_t selection;
        float peak;
    };
    // Ranges count frames and leave out the end: frames 3 to 99998 miss the -20000 in frame 99999,
    // so the right peak is the 9000 of frame 5. Frames 0 to 99 cover elements 0 to 199, whose
    // largest left value is 198. Selection 0 gives the same peak as both channel flags together.
    const Case cases[] = {
        {0, 100000, kPeakLeftChannel, 12000},
        {0, 100000, kPeakRightChannel, 20000},
        {0, 100000, 0, 20000},
        {0, 100000, kPeakLeftChannel | kPeakRightChannel, 20000},
        {3, 99999, kPeakRightChannel, 9000},  // short of the tail
        {0, 100, kPeakLeftChannel, 198},      // read directly
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetChannelPeak(si, c.first, c.end, c.selection, false), c.peak) << c.end << " " << c.selection;
    EXPECT_FLOAT_EQ(GetChannelPeak(si, 0, 100000, 0, true), 20000.0f / 32768.0f);
    float left = 0;
    float right = 0;
    ASSERT_TRUE(GetStereoPeaks(si, 0, 100000, &left, &right, false));
    EXPECT_FLOAT_EQ(left, 12000);
    EXPECT_FLOAT_EQ(right, 20000);
    ProjektInfo* mono = MakeWave<float>({{0.5f, -0.25f}}, 1, 24, "m.wav");
    EXPECT_FALSE(GetStereoPeaks(Channel(mono), 0, 2, &left, &right, false));
    // Without scaling to 1.0, a float peak is multiplied by 8388607, so 0.5 comes back as
    // 4194303.5.
    EXPECT_FLOAT_EQ(GetChannelPeak(Channel(mono), 0, 2, 0, false), 0.5f * 8388607.0f);
}

TEST_F(OfflineProcessing, NormalisingDoublesAPeakOf16256) {
    // The target peak is 32512, exactly twice 16256, so the values double without rounding, down
    // to -1 becoming -2.
    ProjektInfo* pi = MakeWave<int16_t>({{16256, -16256, 100, -1, 0}}, 1, 16);
    ASSERT_NE(pi, nullptr);
    const int32_t changes = GetChangeCount(pi);
    EXPECT_TRUE(NormaliseProject(pi));
    EXPECT_EQ(Values<int16_t>(Channel(pi)), (std::vector<int16_t>{32512, -32512, 200, -2, 0}));
    EXPECT_GT(GetChangeCount(pi), changes);
}

TEST_F(OfflineProcessing, NormalisingScalesEveryChannelToTheCommonPeak) {
    // Two channel samples: the louder one sets the factor for both.
    ProjektInfo* pi = MakeWave<int16_t>({{8128, 10}, {16256, -16256}}, 1, 16);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(NormaliseProject(pi));
    // The second sample's peak of 16256 gives the factor 2. Scaled by its own peak of 8128, the
    // first sample would reach 32512 and the balance would be lost.
    EXPECT_EQ(Values<int16_t>(Channel(pi, 0)), (std::vector<int16_t>{16256, 20}));
    EXPECT_EQ(Values<int16_t>(Channel(pi, 1)), (std::vector<int16_t>{32512, -32512}));
}

TEST_F(OfflineProcessing, NormalisingEightBitReaches127) {
    ProjektInfo* pi = MakeWave<int8_t>({{64, -64, 1}}, 1, 8);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(NormaliseProject(pi));
    // The factor is 127 / 64, about 1.98. The peaks land on 127 and -127, and the 1 stays 1
    // because the fraction is cut off, not rounded up to 2.
    EXPECT_EQ(Values<int8_t>(Channel(pi)), (std::vector<int8_t>{127, -127, 1}));
}

TEST_F(OfflineProcessing, NormalisingFloatUsesItsOwnFullScale) {
    // Float and 24-bit samples peak near 1.0: an integer peak would be 0.
    ProjektInfo* pi = MakeWave<float>({{0.5f, -0.25f, 0.0f}}, 1, 24);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(NormaliseProject(pi));
    const std::vector<float> v = Values<float>(Channel(pi));
    // The factor is 1.984375, so 0.5 becomes 0.9921875 and -0.25 becomes -0.49609375.
    EXPECT_FLOAT_EQ(v[0], 32512.0f / 32768.0f);
    EXPECT_FLOAT_EQ(v[1], -32512.0f / 65536.0f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
}

TEST_F(OfflineProcessing, SilenceIsLeftAloneAndNotSaved) {
    ProjektInfo* ram = MakeWave<int16_t>({{0, 0, 0}}, 1, 16);
    ProjektInfo* file = WaveFile("quiet.wav", std::vector<int16_t>(64, 0), 1);
    ASSERT_NE(ram, nullptr);
    ASSERT_NE(file, nullptr);
    const auto written = std::filesystem::last_write_time(TempPath("quiet.wav"));
    for (ProjektInfo* pi : {ram, file}) {
        const int32_t changes = GetChangeCount(pi);
        // A peak of 0 gives no factor to scale by, so the call returns false and the change count
        // stays as it was, in RAM and on disk alike.
        EXPECT_FALSE(NormaliseProject(pi));
        EXPECT_EQ(GetChangeCount(pi), changes);
    }
    EXPECT_EQ(std::filesystem::last_write_time(TempPath("quiet.wav")), written);
}

TEST_F(OfflineProcessing, NormalisingAFileBackedProjectRewritesItsWaveFile) {
    std::vector<int16_t> values(40000);
    // The ramp stays between -8128 and 8128, so the single 16256 at index 123 is the peak and the
    // factor is exactly 2. The expected data is then a plain doubling that still fits in 16 bits.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(static_cast<int>(i % 16257) - 8128);
    values[123] = 16256;
    ProjektInfo* pi = WaveFile("song.wav", values, 2);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(NormaliseProject(pi));
    std::vector<int16_t> expected = values;
    for (int16_t& v : expected) v = static_cast<int16_t>(v * 2);
    EXPECT_EQ(WavValues(TempPath("song.wav")), expected);
}

TEST_F(OfflineProcessing, ObjectVolumeFollowsThePeakOfItsMediaRange) {
    // The object covers elements 1 to 3, whose peak is 16384. The two 30000s lie just outside, so
    // a search one element too wide on either side would give a lower volume.
    ProjektInfo* wave = MakeWave<int16_t>({{30000, 100, 16384, -200, 30000}}, 1, 16);
    ProjektParams vp = VirtualParams("arr.ZUZ");
    ProjektInfo* arrangement = CreateProjekt(&vp, 0);
    ASSERT_NE(arrangement, nullptr);
    PlayListEntry* ple = projekt_test::PlaceObject(wave, Channel(arrangement), 0, 3, 1);
    ple->ple_Flags |= PLE_SELECTED;
    host_.current = arrangement;
    const std::vector<int16_t> before = Values<int16_t>(Channel(wave));
    EXPECT_TRUE(NormaliseObjectVolume(wave));
    // The integer quotient is 131066; a peak of 30000 would give 71579. The sample values
    // themselves must not change.
    EXPECT_EQ(ple->ple_Volume, 2147385345 / 16384);
    EXPECT_EQ(Values<int16_t>(Channel(wave)), before);
}

TEST_F(OfflineProcessing, ReversingAStereoRangeKeepsTheSides) {
    // Left values count up, right values count down.
    std::vector<int16_t> lr;
    for (int16_t f = 0; f < 8; ++f) {
        lr.push_back(f);
        lr.push_back(static_cast<int16_t>(-100 - f));
    }
    ProjektInfo* pi = MakeWave<int16_t>({lr}, 2, 16);
    ASSERT_NE(pi, nullptr);
    // The range [2, 7) covers five frames. Frames 2 and 6 trade places, as do 3 and 5, while frame
    // 4 is the middle and stays. Frames 0, 1 and 7 lie outside the range.
    pi->pi_RangeInfo.ri_Left = 2;
    pi->pi_RangeInfo.ri_Right = 7;
    EXPECT_TRUE(ReverseRange(pi));
    EXPECT_EQ(Values<int16_t>(Channel(pi)), (std::vector<int16_t>{0, -100, 1, -101, 6, -106, 5, -105, 4, -104, 3,
                                                                  -103, 2, -102, 7, -107}));
    pi->pi_RangeInfo.ri_Right = 2;  // empty
    EXPECT_FALSE(ReverseRange(pi));
}

TEST_F(OfflineProcessing, ReversingAcrossPagesOfAFileBackedProject) {
    std::vector<int16_t> values(50001);
    // The values run from -25000 to 25000 without repeats, so an element in the wrong place can't
    // go unnoticed.
    std::iota(values.begin(), values.end(), static_cast<int16_t>(-25000));
    ProjektInfo* pi = WaveFile("rev.wav", values, 1);
    ASSERT_NE(pi, nullptr);
    pi->pi_RangeInfo.ri_Left = 1;
    pi->pi_RangeInfo.ri_Right = pi->pi_Size;
    ASSERT_TRUE(ReverseRange(pi));
    std::reverse(values.begin() + 1, values.end());
    EXPECT_EQ(WavValues(TempPath("rev.wav")), values);
    EXPECT_EQ(statusBar_.captions.back(), "Reversing...");
}

// Stereo frames across the pages of a file: ranges of odd and even lengths,
// starting on and off a page, against turning the frames around in memory.
TEST_F(OfflineProcessing, ReversingStereoRangesAcrossPagesMatchesTurningTheFrames) {
    // The lengths are 40001, 40000, 39987, 7, 2 and 1. In the last range nothing is swapped, yet
    // ReverseRange returns true because the range isn't empty.
    const struct {
        int32_t left, right;
    } ranges[] = {{0, 40001}, {1, 40001}, {3, 39990}, {16383, 16390}, {0, 2}, {12345, 12346}};
    for (const auto& range : ranges) {
        std::vector<int16_t> values(2 * 40001);
        // Steps of 7 cut to 16 bits repeat only after 65536 elements, so neighbouring frames and
        // the two sides of a frame differ.
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i * 7 - 30000);
        const std::string name = "rev" + std::to_string(range.left) + "_" + std::to_string(range.right) + ".wav";
        ProjektInfo* pi = WaveFile(name.c_str(), values, 2);
        ASSERT_NE(pi, nullptr);
        pi->pi_RangeInfo.ri_Left = range.left;
        pi->pi_RangeInfo.ri_Right = range.right;
        ASSERT_EQ(ReverseRange(pi), range.right - range.left >= 1) << name;
        // The reference swaps frame by frame from both ends and stops when the indices meet, so
        // the middle frame of an odd length stays.
        for (int32_t a = range.left, b = range.right - 1; a < b; ++a, --b) {
            std::swap(values[2 * size_t(a)], values[2 * size_t(b)]);
            std::swap(values[2 * size_t(a) + 1], values[2 * size_t(b) + 1]);
        }
        EXPECT_EQ(WavValues(TempPath(name.c_str())), values) << name;
    }
}

TEST_F(OfflineProcessing, SurroundTakesTheMidAndItsNegation) {
    ProjektInfo* split = MakeWave<int16_t>({{1000, -32768}, {3001, -32768}}, 1, 16);
    ProjektInfo* stereo = MakeWave<int16_t>({{500, 9, -32768, 3}}, 2, 16, "st.wav");
    ProjektInfo* floats = MakeWave<float>({{0.5f}, {0.5f}}, 1, 24, "fl.wav");
    ASSERT_TRUE(MakeSurround(split));
    // (1000 + 3001) / 2 is cut to 2000, and the right side gets -2000. For -32768 the negation
    // would be 32768, one above the 16-bit maximum, so it is limited to 32767.
    EXPECT_EQ(Values<int16_t>(Channel(split, 0)), (std::vector<int16_t>{2000, -32768}));
    EXPECT_EQ(Values<int16_t>(Channel(split, 1)), (std::vector<int16_t>{-2000, 32767}));
    ASSERT_TRUE(MakeSurround(stereo));
    EXPECT_EQ(Values<int16_t>(Channel(stereo)), (std::vector<int16_t>{500, -500, -32768, 32767}));
    // Float projects are refused in words, not silently skipped.
    EXPECT_FALSE(MakeSurround(floats));
    EXPECT_EQ(boxes_.texts.size(), 1u);
}

TEST_F(OfflineProcessing, SplittingNumbersTakenNamesAndSeparatesTheSides) {
    std::vector<int16_t> lr;
    for (int16_t f = 0; f < 1000; ++f) {
        lr.push_back(f);
        lr.push_back(static_cast<int16_t>(-f));
    }
    ProjektInfo* pi = WaveFile("take.wav", lr, 2);
    ASSERT_NE(pi, nullptr);
    // A loaded project already has the left name.
    ProjektInfo* taken = MakeWave<int16_t>({{1}}, 1, 16, "take_Left.WAV");
    ASSERT_NE(taken, nullptr);
    ProjektInfo* left = nullptr;
    ProjektInfo* right = nullptr;
    // Frames 10 to 19 are split, since the end is left out. The left name is taken and gets a 1
    // added, while the right name is free and stays without a number.
    ASSERT_TRUE(SplitStereo(pi, 10, 20, false, false, false, &left, &right));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_STREQ(left->pi_FileName, "take_Left1.WAV");
    EXPECT_STREQ(right->pi_FileName, "take_Right.WAV");
    EXPECT_EQ(left->pi_Size, 10);
    std::vector<int16_t> l(10);
    std::vector<int16_t> r(10);
    std::iota(l.begin(), l.end(), static_cast<int16_t>(10));
    for (int i = 0; i < 10; ++i) r[static_cast<size_t>(i)] = static_cast<int16_t>(-(10 + i));
    EXPECT_EQ(Values<int16_t>(Channel(left)), l);
    EXPECT_EQ(Values<int16_t>(Channel(right)), r);
    EXPECT_EQ(WavValues(TempPath("take_Left1.WAV")), l);
    EXPECT_EQ(WavValues(TempPath("take_Right.WAV")), r);
}

TEST_F(OfflineProcessing, SplittingRefusesMonoAndStopsWhenCancelled) {
    ProjektInfo* mono = MakeWave<int16_t>({{1, 2, 3}}, 1, 16, "mono.wav");
    EXPECT_FALSE(SplitStereo(mono, 0, 3, false, false, true, nullptr, nullptr));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "Cannot split Channels in a mono project!");

    ProjektInfo* stereo = MakeWave<int16_t>({{1, 2, 3, 4}}, 2, 16, "st.wav");
    ProjektInfo* left = MakeWave<int16_t>({{0, 0}}, 1, 16, "l.wav");
    ProjektInfo* right = MakeWave<int16_t>({{0, 0}}, 1, 16, "r.wav");
    // With the flag off, Deinterleave returns 0. The flag isn't local to the test, so it must be
    // true again before the next call, which then completes with 1.
    OfflineRunFlag().store(false);
    EXPECT_EQ(Deinterleave(Channel(stereo), Channel(left), Channel(right), 0, 0, 2, 1, 1), 0);
    OfflineRunFlag().store(true);
    EXPECT_EQ(Deinterleave(Channel(stereo), Channel(left), Channel(right), 0, 0, 2, 1, 1), 1);
    EXPECT_EQ(Values<int16_t>(Channel(left)), (std::vector<int16_t>{1, 3}));
    // A count of 0 also returns 0 with the run flag on, so 0 doesn't only stand for a cancelled
    // run.
    EXPECT_EQ(Deinterleave(Channel(stereo), Channel(left), Channel(right), 0, 0, 0, 1, 1), 0);
}

TEST_F(OfflineProcessing, CommandsReachTheEngineOnlyOnceInstalled) {
    ProjektInfo* pi = MakeWave<int16_t>({{16256}}, 1, 16);
    SetWaveProcessingServices(nullptr);
    EXPECT_FALSE(WaveProcessingServices().NormaliseProject(pi));
    EXPECT_EQ(Values<int16_t>(Channel(pi)), (std::vector<int16_t>{16256}));
    SetWaveProcessingServices(&OfflineWaveProcessing());
    EXPECT_TRUE(WaveProcessingServices().NormaliseProject(pi));
    // The installed services outlive the test, so they are reset here to keep the engine from
    // answering in tests that run later.
    SetWaveProcessingServices(nullptr);
    EXPECT_EQ(Values<int16_t>(Channel(pi)), (std::vector<int16_t>{32512}));
}

}  // namespace offline_processing_test
