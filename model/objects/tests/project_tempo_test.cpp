// Tempo, the grid unit that follows it and the grid codes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/memory/entry_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/objects/project_tempo.h"

namespace {

using projekt_test::ProjektFixture;

class ProjektTempoTest : public ProjektFixture {
protected:
    // Passes on a null from CreateProjekt, so each test asserts the result before using it.
    ProjektInfo* NewVirtual(const char* name) {
        ProjektParams p = VirtualParams(name);
        return CreateProjekt(&p, 0);
    }
};

TEST_F(ProjektTempoTest, TempoMustBePositive) {
    ProjektInfo* pi = NewVirtual("t.VIP");
    ASSERT_NE(pi, nullptr);
    // NaN compares false with everything, so a check for "bpm <= 0" would let it through; only a
    // test that the tempo is above 0 refuses all three.
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(SetProjektTempo(pi, bad, false, false)) << bad;
        EXPECT_DOUBLE_EQ(pi->pi_BPM, 120.0);
    }
    EXPECT_FALSE(SetProjektTempo(nullptr, 100.0, false, false));
}

TEST_F(ProjektTempoTest, TempoSetsTheGridUnitAndTheInitialTempoOnce) {
    ProjektInfo* pi = NewVirtual("t.VIP");
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(SetProjektTempo(pi, 120.0, false, true));
    EXPECT_DOUBLE_EQ(pi->pi_BPMInitial, 120.0);
    // One beat in samples: 48000 * 60 / 120 = 24000. At 90 BPM below it is 48000 * 60 / 90 =
    // 32000.
    EXPECT_DOUBLE_EQ(pi->pi_SamplesPerUnit, 24000.0);  // a quarter bar at 48 kHz
    EXPECT_EQ(host_.gridRefreshes, 1);
    EXPECT_EQ(host_.redraws, 1);

    // A division of 0 is not usable, so setting the tempo has to put 4 in its place.
    pi->pi_GridDivision = 0;
    ASSERT_TRUE(SetProjektTempo(pi, 90.0, false, false));
    EXPECT_DOUBLE_EQ(pi->pi_BPM, 90.0);
    EXPECT_DOUBLE_EQ(pi->pi_BPMInitial, 120.0);  // already a valid tempo
    EXPECT_EQ(pi->pi_GridDivision, 4);
    EXPECT_DOUBLE_EQ(pi->pi_SamplesPerUnit, 32000.0);
    // Still 1: only the first call asked for a redraw with its last argument.
    EXPECT_EQ(host_.redraws, 1);
}

TEST_F(ProjektTempoTest, TempoOnlyWhenEmptyRefusesAProjectWithAudio) {
    ProjektInfo* pi = NewVirtual("t.VIP");
    ProjektParams w = WaveParams("a.wav", "", SI_FLAG_RAM, 1, 100);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(wave, nullptr);
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    auto* ple = static_cast<PlayListEntry*>(
        AllocElement(CommonEntryPool(), kPlayListEntryPoolClass, sizeof(PlayListEntry), __FILE__, __LINE__));
    ASSERT_NE(ple, nullptr);
    ple->ple_SampleInfo = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    ple->ple_Projekt = wave;
    // The object is built by hand from the pool, so its use of the sample must be counted by hand
    // too; deleting the arrangement gives it back, as the last check shows.
    ple->ple_SampleInfo->si_Users += 1;  // the object holds its sample
    ListAddTail(&track->si_PlayListEntryList, &ple->ple_Node, &track->si_PlayListEntryCount, kListLockGlobal);

    // The third argument makes the call refuse a project that holds audio, leaving the tempo
    // alone; without it the same tempo is accepted.
    EXPECT_FALSE(SetProjektTempo(pi, 100.0, true, false));
    EXPECT_DOUBLE_EQ(pi->pi_BPM, 120.0);
    ASSERT_TRUE(SetProjektTempo(pi, 100.0, false, false));
    EXPECT_DOUBLE_EQ(pi->pi_BPM, 100.0);
    EXPECT_DOUBLE_EQ(pi->pi_BPMInitial, 0.0);  // a project with audio keeps its initial tempo
    DeleteProjekt(pi);
    EXPECT_EQ(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList)->si_Users, 0);
}

TEST_F(ProjektTempoTest, GridUnitIndexAndCode) {
    ProjektInfo* pi = NewVirtual("g.VIP");
    ASSERT_NE(pi, nullptr);
    struct Case {
        int32_t rasterOn, gridMode, division, rasterUnit, index, code;
    };
    // With the grid on and mode 6, divisions 1 to 16 have an index each, while 32 and 64 share
    // index 7 and differ only in code. Otherwise the raster unit picks code 8 or 7, as for the
    // unlisted division 5. A rasterOn of 2 counts as off for the index (8) but not for the code
    // (8, where off gives 9).
    const Case cases[] = {
        {1, 6, 1, 1, 0, 0},  {1, 6, 2, 1, 1, 1},  {1, 6, 4, 1, 2, 2},   {1, 6, 6, 1, 3, 3},
        {1, 6, 8, 1, 4, 4},  {1, 6, 12, 1, 5, 5}, {1, 6, 16, 1, 6, 6},  {1, 6, 32, 1, 7, 10},
        {1, 6, 64, 1, 7, 11}, {1, 1, 4, 1, 7, 8}, {1, 1, 4, 2, 7, 7},   {0, 6, 4, 1, 8, 9},
        {0, 1, 4, 2, 8, 9},  {1, 6, 5, 2, 7, 7},  {2, 1, 4, 1, 8, 8},
    };
    for (const Case& c : cases) {
        pi->pi_RasterOn = c.rasterOn;
        pi->pi_GridMode = c.gridMode;
        pi->pi_GridDivision = c.division;
        pi->pi_RasterUnit = c.rasterUnit;
        EXPECT_EQ(GetGridUnitIndex(pi), c.index) << c.rasterOn << "/" << c.gridMode << "/" << c.division;
        EXPECT_EQ(GetGridUnitCode(pi), c.code) << c.rasterOn << "/" << c.gridMode << "/" << c.division;
    }
}

TEST_F(ProjektTempoTest, RefreshingTheGridOfNoProjectDoesNothing) {
    const int32_t before = host_.gridRefreshes;
    RefreshGridUnit(nullptr);
    EXPECT_EQ(host_.gridRefreshes, before);
}

}  // namespace
