// Track curves following the faders and the edits made on them: the volume
// curve's stored levels over many fader moves, points read without a level,
// the filter curve's offset, the balance curve left alone, range removal,
// redundant points, deleting the selection, inverting, and automation
// recording in normal progress, after a wrap and after a seek.

#include "model/markers/track_curve_levels.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/memory/list_access.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"

namespace track_curve_levels_test {

using Points = std::vector<std::pair<int32_t, int32_t>>;

class TrackCurveLevels : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams v = VirtualParams("CurveLevels.VIP");
        v.pp_TrackCount = 3;
        v.pp_Rate = 48000;
        pi_ = CreateProjekt(&v, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Size = 480000;
        track_ = GetTrack(pi_, 0);
        partner_ = GetTrack(pi_, 1);
        hidden_ = GetTrack(pi_, 2);
        ASSERT_NE(hidden_, nullptr);
        track_->si_TrackFlags |= kTrackEffectsOn;
        partner_->si_TrackFlags |= kTrackEffectsOn;
        hidden_->si_TrackFlags &= ~kTrackEffectsOn;
    }
    static Points Of(SampleInfo* track, int32_t id) {
        Points out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        EXPECT_EQ(int32_t(out.size()), track->si_TrackCurves[id].tec_PointCount);
        return out;
    }
    // A point as a project file gives it: appended, without a stored level.
    static void AddAsRead(SampleInfo* track, int32_t id, int32_t position, int32_t value) {
        RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
        ASSERT_NE(p, nullptr);
        TrackEffectCurve& curve = track->si_TrackCurves[id];
        ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
    }
    void Fill(SampleInfo* track, int32_t id, const Points& points) {
        for (const auto& [at, value] : points) ASSERT_NE(InsertTrackCurveNode(track, at, value, id), nullptr);
    }

    ProjektInfo* pi_ = nullptr;
    SampleInfo* track_ = nullptr;
    SampleInfo* partner_ = nullptr;
    SampleInfo* hidden_ = nullptr;
};

TEST_F(TrackCurveLevels, TheVolumeCurveFollowsTheFaderWithoutDrift) {
    track_->si_Mix.tms_Volume = 0;
    Fill(track_, 0, {{1000, 0}, {2000, -32768}, {3000, 16000}, {4000, 32767}});
    TrackVolumeChanged(track_, 0, 32767, 0);
    const Points up = Of(track_, 0);
    EXPECT_EQ(up[0].second, 32767);  // a point at the fader's level rides with it
    EXPECT_EQ(up[1].second, -32768);
    EXPECT_EQ(up[3].second, 32767);  // clamped

    // A hundred moves of the fader and back give the first values exactly.
    for (int i = 0; i < 100; ++i) TrackVolumeChanged(track_, (i * 977) % 65535 - 32768, (i * 613) % 65535 - 32768, 0);
    TrackVolumeChanged(track_, 1, 0, 0);
    EXPECT_EQ(Of(track_, 0), (Points{{1000, 0}, {2000, -32768}, {3000, 16000}, {4000, 32767}}));

    // Points read from a file take their level from the old fader value.
    AddAsRead(partner_, 0, 500, 0);
    TrackVolumeChanged(partner_, 0, -16384, 0);
    EXPECT_NEAR(Of(partner_, 0)[0].second, -16384, 1);
    TrackVolumeChanged(partner_, -16384, 0, 0);
    EXPECT_EQ(Of(partner_, 0)[0].second, 0);

    // Hidden curves and the balance curve stay as they are.
    AddAsRead(hidden_, 0, 500, 100);
    TrackVolumeChanged(hidden_, 0, 32767, 0);
    EXPECT_EQ(Of(hidden_, 0), (Points{{500, 100}}));
    Fill(track_, 30, {{1000, -5000}, {2000, 7000}});
    TrackVolumeChanged(track_, -3000, 4000, 30);
    EXPECT_EQ(Of(track_, 30), (Points{{1000, -5000}, {2000, 7000}}));
}

TEST_F(TrackCurveLevels, TheFilterCurveKeepsItsOffsetFromTheBalance) {
    track_->si_Mix.tms_Pan = 100;
    Fill(track_, 1, {{1000, 500}, {2000, -500}});
    TrackVolumeChanged(track_, 100, 300, 1);
    EXPECT_EQ(Of(track_, 1), (Points{{1000, 300}, {2000, -700}}));
    RederiveBalanceCurve(track_, 300, 100, 1);
    EXPECT_EQ(Of(track_, 1), (Points{{1000, 500}, {2000, -500}}));
    AddAsRead(partner_, 1, 10, 50);
    RederiveBalanceCurve(partner_, 0, 20, 1);
    EXPECT_EQ(Of(partner_, 1), (Points{{10, 30}}));
}

TEST_F(TrackCurveLevels, RangesRedundantPointsAndPairs) {
    struct Case {
        int32_t a, b;
        Points left;
    } cases[] = {
        {2000, 4000, {{1000, 1}, {4000, 4}, {5000, 5}}},  // a <= p < b
        {4000, 2000, {{1000, 1}, {2000, 2}, {5000, 5}}},  // b < p <= a
        {3000, 3000, {{1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {5000, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        ClearTrackCurve(track_, 8);
        Fill(track_, 8, {{1000, 1}, {2000, 2}, {3000, 3}, {4000, 4}, {5000, 5}});
        RemoveTrackPointsInRange(track_, c.a, c.b, 8);
        EXPECT_EQ(Of(track_, 8), c.left);
    }
    AddAsRead(hidden_, 8, 2500, 1);
    EXPECT_EQ(RemoveTrackPointsInRange(hidden_, 0, 9000, 8), 0);

    ClearTrackCurve(track_, 8);
    Fill(track_, 8, {{1000, 7}, {2000, 7}, {2500, 8}});
    RubberListEntry* last = InsertTrackCurveNode(track_, 3000, 7, 8);
    EXPECT_FALSE(RemoveRedundantPoint(track_, last, 8));  // 8 before it
    RubberListEntry* third = InsertTrackCurveNode(track_, 1500, 7, 8);
    EXPECT_FALSE(RemoveRedundantPoint(track_, last, 8));
    EXPECT_TRUE(RemoveRedundantPoint(track_, ListNextAs(third), 8));  // 1000, 1500, 2000 all 7
    EXPECT_EQ(Of(track_, 8), (Points{{1000, 7}, {2000, 7}, {2500, 8}, {3000, 7}}));
    EXPECT_FALSE(RemoveRedundantPoint(partner_, last, 8));  // not that track's point

    RubberListEntry* pair = InsertTrackCurvePair(track_, partner_, -40, 123, 9);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(Of(track_, 9), (Points{{0, 123}}));
    EXPECT_EQ(Of(partner_, 9), (Points{{0, 123}}));
    EXPECT_EQ(InsertTrackCurvePair(hidden_, partner_, 10, 1, 9), nullptr);
    EXPECT_EQ(InsertTrackCurvePair(track_, nullptr, 10, 1, 119), nullptr);
}

TEST_F(TrackCurveLevels, DeletingTheSelectionMarksOnlyTheTracksItChanged) {
    Fill(track_, 0, {{1000, 1}, {2000, 2}, {3000, 3}});
    Fill(partner_, 0, {{1000, 1}});
    AddAsRead(hidden_, 0, 1000, 1);
    auto* second = ListNextAs(ListFirstAs<RubberListEntry>(&track_->si_TrackCurves[0].tec_Points));
    second->rle_State |= kTrackCurvePointSelected;
    ListFirstAs<RubberListEntry>(&hidden_->si_TrackCurves[0].tec_Points)->rle_State |= kTrackCurvePointSelected;
    partner_->si_ChangeCount[0] = partner_->si_ChangeCount[1] = 1;

    EXPECT_EQ(DeleteSelectedTrackPoints(pi_, 0), 1);
    EXPECT_EQ(Of(track_, 0), (Points{{1000, 1}, {3000, 3}}));
    EXPECT_EQ(Of(hidden_, 0).size(), 1u);
    EXPECT_EQ(track_->si_ChangeCount[0], 1);
    EXPECT_EQ(partner_->si_ChangeCount[0], 0);
    EXPECT_EQ(hidden_->si_ChangeCount[0], 0);
    EXPECT_EQ(DeleteSelectedTrackPoints(pi_, 0), 0);
    EXPECT_EQ(track_->si_ChangeCount[0], 0);
}

TEST_F(TrackCurveLevels, InvertingNegatesEveryCurveOfTheTrack) {
    Fill(track_, 0, {{1000, -32768}, {2000, 100}});
    Fill(track_, 70, {{1000, 32767}});
    EXPECT_EQ(InvertTrackCurves(track_), 3);
    EXPECT_EQ(Of(track_, 0), (Points{{1000, 32767}, {2000, -100}}));
    EXPECT_EQ(Of(track_, 70), (Points{{1000, -32767}}));
    EXPECT_EQ(InvertTrackCurves(nullptr), 0);
}

TEST_F(TrackCurveLevels, AutomationReplacesWhatPlaybackPassedAndSkipsSeeks) {
    const TrackAutomationPlayback play{1024, 4096, 10000, 100000};
    Fill(track_, 0, {{20000, 1}, {20600, 2}, {25000, 3}, {30000, 4}});
    // Normal progress from 20000 to 20800: the points after 20000 up to
    // 100 ms later (25600) go, and one point stands at 20800.
    EXPECT_TRUE(WriteTrackAutomation(play, pi_, track_, 500, 20000, 20800, 0));
    EXPECT_EQ(Of(track_, 0), (Points{{20000, 1}, {20800, 500}, {30000, 4}}));
    // The same value again makes the middle point redundant.
    EXPECT_TRUE(WriteTrackAutomation(play, pi_, track_, 500, 20800, 21600, 0));
    EXPECT_TRUE(WriteTrackAutomation(play, pi_, track_, 500, 21600, 22400, 0));
    EXPECT_EQ(Of(track_, 0), (Points{{20000, 1}, {20800, 500}, {22400, 500}, {30000, 4}}));

    // Too small a step, a jump forward and a seek back outside the range write nothing.
    EXPECT_FALSE(WriteTrackAutomation(play, pi_, track_, 9, 22400, 22500, 0));
    EXPECT_FALSE(WriteTrackAutomation(play, pi_, track_, 9, 22400, 22400 + 8 * 1024, 0));
    EXPECT_FALSE(WriteTrackAutomation(play, pi_, track_, 9, 22400, 5000, 0));
    EXPECT_FALSE(WriteTrackAutomation(play, pi_, hidden_, 9, 20000, 20800, 0));

    // Playback wrapped from the range's end to its start: the points from
    // the start to here go, and the value stands at the start and here.
    Fill(track_, 0, {{99000, 7}});
    EXPECT_TRUE(WriteTrackAutomation(play, pi_, track_, -200, 99500, 12000, 0));
    EXPECT_EQ(Of(track_, 0), (Points{{10000, -200}, {12000, -200}, {20000, 1}, {20800, 500}, {22400, 500},
                                     {30000, 4}, {99000, 7}}));
}

}  // namespace track_curve_levels_test
