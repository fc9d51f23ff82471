// Overview data rebuilt over ranges, checked against peaks computed by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/projects/wave/overview_building.h"
#include "model/projects/wave/wave_project_writer.h"
#include "model/records/project_options.h"
#include "model/records/sample_info_services.h"

namespace overview_building_test {

std::vector<int16_t> Shorts(SampleInfo* si) {
    const std::vector<uint8_t> b = projekt_test::SampleBytes(si);
    std::vector<int16_t> v(b.size() / 2);
    std::memcpy(v.data(), b.data(), v.size() * 2);
    return v;
}

void SetShorts(SampleInfo* si, const std::vector<int16_t>& v) {
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
        std::memcpy(be->be_Memory, &v[static_cast<size_t>(be->be_FirstSample)], static_cast<size_t>(be->be_ByteCount));
}

// The peak of each whole group of 128 frames of each of `channels` interleaved channels.
std::vector<int16_t> HandPeaks(const std::vector<int16_t>& v, int channels) {
    std::vector<int16_t> out;
    const size_t frames = v.size() / channels;
    for (size_t g = 0; g + 128 <= frames; g += 128) {
        for (int c = 0; c < channels; ++c) {
            int hi = 0, lo = 0;
            for (size_t f = g; f < g + 128; ++f) {
                hi = std::max<int>(hi, v[f * channels + c]);
                lo = std::min<int>(lo, v[f * channels + c]);
            }
            out.push_back(static_cast<int16_t>(std::max(hi, std::min(-lo, 32767))));
        }
    }
    return out;
}

class OverviewBuilding : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetSampleInfoServices(&OverviewBuildingServices());
    }
    void TearDown() override {
        SetSampleInfoServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A 16-bit project in memory with its overviews.
    ProjektInfo* Make(const char* name, bool stereo, int32_t frames) {
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM | (stereo ? SI_FLAG_STEREO : 0u), 1, frames);
        p.sp_Bits = 16;
        return CreateProjekt(&p, 0);
    }
};

TEST_F(OverviewBuilding, BothLevelsOfARealWaveFileEqualPeaksComputedByHand) {
    // A stereo recording of 70000 frames with a -32768 in it, written as a wave file and opened from disk.
    ProjektInfo* rec = Make("Rec.WAV", true, 70000);
    ASSERT_NE(rec, nullptr);
    auto* si = ListFirstAs<SampleInfo>(&rec->pi_SampleInfoList);
    std::vector<int16_t> values(static_cast<size_t>(si->si_Size));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>((i * 7919 + (i % 2) * 555) % 60001 - 30000);
    values[1001] = -32768;
    SetShorts(si, values);
    ASSERT_TRUE(WriteWaveProjectFile(TempPath("Rec.wav"), rec));
    DeleteProjekt(rec);

    ProjektInfo* pi = OpenWaveFileAsProjekt(TempPath("Rec.wav"));
    ASSERT_NE(pi, nullptr);
    SampleInfo* disk = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // A fresh file has no overview file beside it: attaching one computes level 1.
    ASSERT_EQ(AttachOverviewsOfWaveProjekt(pi, disk), 1);
    ASSERT_NE(disk->si_Overview, nullptr);
    ASSERT_NE(disk->si_Overview->si_Overview, nullptr);
    EXPECT_EQ(BuildSubSampleDataForProjekt(pi, 0, pi->pi_Size), 1);
    ASSERT_TRUE(WriteAllPagesForPI(pi));  // the overview file is read back from disk
    const std::vector<int16_t> level1 = HandPeaks(values, 2);
    EXPECT_EQ(Shorts(disk->si_Overview), level1);
    EXPECT_EQ(level1[7], 32767);  // frame 500's -32768 counts as 32767
    EXPECT_EQ(Shorts(disk->si_Overview->si_Overview), HandPeaks(level1, 2));
    DeleteProjekt(pi);
}

TEST_F(OverviewBuilding, RangesReadOnlyTheirOwnElementsAndTheSwitchesStopEverything) {
    ProjektInfo* pi = Make("Edges.RAP", true, 1000);
    ASSERT_NE(pi, nullptr);
    SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    ASSERT_NE(si->si_Overview, nullptr);
    std::vector<int16_t> values(static_cast<size_t>(si->si_Size), 0);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i % 2 == 0 ? 100 + i : -(200 + static_cast<int>(i)));
    values[300] = 30000;  // just past the range of 300 elements: never read
    SetShorts(si, values);
    const std::vector<int16_t> sentinel(static_cast<size_t>(si->si_Overview->si_Size), 7);
    auto reset = [&] { SetShorts(si->si_Overview, sentinel); };

    struct Case {
        const char* what;
        int64_t first, count;
        std::vector<int16_t> front;  // the first four overview elements after the build
    } cases[] = {
        // 300 elements: a group of 128 frames and one of 22, a left and a right peak each.
        {"stereo range of 300", 0, 300, {354, 455, 398, 499}},
        {"odd start rounds down to the frame", 1, 299, {354, 455, 396, 497}},
        {"start past the end", 2000, 10, {7, 7, 7, 7}},
        {"empty range", 0, 0, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        EXPECT_EQ(BuildSubSampleData(si, c.first, c.count, false), 1);
        const std::vector<int16_t> ov = Shorts(si->si_Overview);
        EXPECT_EQ(std::vector<int16_t>(ov.begin(), ov.begin() + 4), c.front);
        EXPECT_TRUE(std::all_of(ov.begin() + 4, ov.end(), [](int16_t v) { return v == 7; }));
    }

    // Switched off for the program: nothing changes, and the answer is still 1.
    reset();
    const uint32_t options = GetProjektCreateOptions();
    SetProjektCreateOptions(options | kProjektOptionNoOverviews);
    EXPECT_EQ(BuildSubSampleData(si, 0, 300, false), 1);
    SetProjektCreateOptions(options);
    EXPECT_EQ(Shorts(si->si_Overview), sentinel);

    // From a position: nothing while 128 elements or fewer are left; the rest otherwise.
    BuildSubSampleDataFrom(si, si->si_Size - 100);
    EXPECT_EQ(Shorts(si->si_Overview), sentinel);
    BuildSubSampleDataFrom(si, 0);
    EXPECT_EQ(Shorts(si->si_Overview), HandPeaks(values, 2));
    // Growth reported through the services rebuilds from the old end.
    reset();
    EXPECT_EQ(SampleInfoServices().UpdateSubSampleDataFrom(si, 0), 1);
    EXPECT_EQ(Shorts(si->si_Overview), HandPeaks(values, 2));
    DeleteProjekt(pi);
}

}  // namespace overview_building_test
