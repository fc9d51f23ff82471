// Peak scanning over real samples: signed 8-bit values, two-channel frames
// with and without the channels apart, the float pair that starts from the
// integer pair, a scan across a block boundary, and a scan that meets a page
// cut from its file.

#include "model/arrangement/sample_peaks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/sample_fixture.h"

namespace {

using sample_fixture::SampleFixture;

TEST(SamplePeaks, EightBitValuesAreSignedAndWidenThePairFound) {
    SampleFixture f;
    SampleInfo* si = f.Ram(8, {5, -128, 100, 127, -3});
    ASSERT_NE(si, nullptr);
    VPointer* vp = CreateByteVPointer(si, 0, VP_READ);
    ASSERT_NE(vp, nullptr);
    PeakPair pair;
    EXPECT_TRUE(ScanPeaks8(vp, 3, false, pair));
    EXPECT_EQ(pair.min, -128);
    EXPECT_EQ(pair.max, 100);
    EXPECT_EQ(pair.valuesRead, 3);
    // The next scan goes on where the pointer stands and keeps what it found.
    EXPECT_TRUE(ScanPeaks8(vp, 2, false, pair));
    EXPECT_EQ(pair.min, -128);
    EXPECT_EQ(pair.max, 127);
    // A count of 0 or less reads nothing and leaves the pair.
    PeakPair none{.min = 7, .max = 9};
    EXPECT_TRUE(ScanPeaks8(vp, 0, false, none));
    EXPECT_TRUE(ScanPeaks8(vp, -4, false, none));
    EXPECT_EQ(none.min, 7);
    EXPECT_EQ(none.max, 9);
    EXPECT_EQ(none.valuesRead, 0);
    FreeVPointer(vp);
}

TEST(SamplePeaks, TwoChannelFramesCountOneOrBothValues) {
    SampleFixture f;
    // Left values small, right values large.
    const std::vector<float> values{1, -900, 2, 800, -3, 700, 4, 600};
    struct Case {
        bool apart;
        int64_t start, count;
        int32_t min, max;
        int64_t read;
    } cases[] = {
        {true, 0, 5, -3, 2, 6},        // 3 frames, the left values only
        {true, 1, 5, -900, 800, 6},    // the right channel: one value later
        {false, 0, 5, -900, 800, 6},   // both values of 3 frames
        {false, 0, 1, -900, 1, 2},     // one frame rounds up to both its values
    };
    SampleInfo* si = f.Ram(16, values, true);
    ASSERT_NE(si, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "apart " << c.apart << " start " << c.start << " count " << c.count);
        VPointer* vp = CreateShortVPointer(si, c.start, VP_READ);
        ASSERT_NE(vp, nullptr);
        PeakPair pair;
        EXPECT_TRUE(ScanPeaks16(vp, c.count, c.apart, pair));
        EXPECT_EQ(pair.min, c.min);
        EXPECT_EQ(pair.max, c.max);
        EXPECT_EQ(pair.valuesRead, c.read);
        FreeVPointer(vp);
    }
}

TEST(SamplePeaks, FloatPairStartsFromTheIntegerPair) {
    SampleFixture f;
    SampleInfo* mono = f.Ram(32, {0.1f, 0.5f, 0.3f, 0.2f});
    ASSERT_NE(mono, nullptr);
    VPointer* vp = CreateFloatVPointer(mono, 0, VP_READ);
    ASSERT_NE(vp, nullptr);
    PeakPair pair;  // 0, 0: the column reaches the zero line
    EXPECT_TRUE(ScanPeaksFloat(vp, 4, false, pair));
    EXPECT_FLOAT_EQ(pair.floatMin, 0.0f);
    EXPECT_FLOAT_EQ(pair.floatMax, 0.5f);
    FreeVPointer(vp);

    SampleInfo* stereo = f.Ram(32, {-0.25f, 0.9f, 0.75f, -0.8f}, true);
    ASSERT_NE(stereo, nullptr);
    vp = CreateFloatVPointer(stereo, 0, VP_READ);
    PeakPair left;
    EXPECT_TRUE(ScanPeaksFloat(vp, 4, true, left));
    EXPECT_FLOAT_EQ(left.floatMin, -0.25f);
    EXPECT_FLOAT_EQ(left.floatMax, 0.75f);
    // Even a count of 0 delivers the float pair, from the integer one.
    PeakPair start{.min = -2, .max = 3};
    EXPECT_TRUE(ScanPeaksFloat(vp, 0, false, start));
    EXPECT_FLOAT_EQ(start.floatMin, -2.0f);
    EXPECT_FLOAT_EQ(start.floatMax, 3.0f);
    FreeVPointer(vp);
}

TEST(SamplePeaks, ScanCrossesBlockEndsAndStopsAtACutPage) {
    SampleFixture f;
    // 16-bit blocks hold 16384 values; the peaks sit just past each boundary.
    std::vector<float> values(16384 * 3, 0.0f);
    values[16384] = 1234;
    values[16384 * 2 + 1] = -4321;
    SampleInfo* ram = f.Ram(16, values);
    ASSERT_NE(ram, nullptr);
    VPointer* vp = CreateShortVPointer(ram, 16000, VP_READ);
    ASSERT_NE(vp, nullptr);
    PeakPair pair;
    EXPECT_TRUE(ScanPeaks16(vp, 16384 + 1000, false, pair));
    EXPECT_EQ(pair.max, 1234);
    EXPECT_EQ(pair.min, -4321);
    EXPECT_EQ(pair.valuesRead, 16384 + 1000);
    // A scan past the sample's end stops at the end.
    PeakPair tail;
    EXPECT_TRUE(ScanPeaks16(vp, 100000, false, tail));
    EXPECT_EQ(tail.valuesRead, 16384 * 3 - (16000 + 16384 + 1000));
    FreeVPointer(vp);

    // A file cut behind the sample's back: the scan stops at the lost page.
    SampleInfo* disk = f.Disk(16, values, "cut.raw");
    ASSERT_NE(disk, nullptr);
    ASSERT_EQ(::truncate(f.Path("cut.raw").c_str(), 40000), 0);
    vp = CreateShortVPointer(disk, 100, VP_READ);
    ASSERT_NE(vp, nullptr);
    PeakPair cut;
    EXPECT_FALSE(ScanPeaks16(vp, 40000, false, cut));
    EXPECT_EQ(cut.valuesRead, 16384 - 100);
    EXPECT_EQ(vp->vp_Cur, nullptr);
    // Later scans on the same pointer read nothing.
    EXPECT_FALSE(ScanPeaks16(vp, 10, false, cut));
    EXPECT_EQ(cut.valuesRead, 16384 - 100);
    FreeVPointer(vp);
}

}  // namespace
