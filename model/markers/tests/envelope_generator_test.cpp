// The envelope generator's rhythmic pattern: periods and levels from the
// settings, the four shapes, the shift, and the pattern written into a
// track's edited curve and into an object's edited curve (in curve time).

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/envelope_generator.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"

namespace envelope_generator_test {

using Points = std::vector<EnvelopeGeneratorPoint>;

TEST(EnvelopeGenerator, PeriodsAndLevels) {
    EXPECT_EQ(RhythmicPeriod(48000, 120.0, 3), 96000);  // a whole note
    EXPECT_EQ(RhythmicPeriod(44100, 120.0, 0), 11025);  // an eighth
    EXPECT_EQ(RhythmicPeriod(44100, 0.0, 0), 0);
    EXPECT_EQ(RhythmicPeriod(44100, 120.0, 4), 0);
    EXPECT_EQ(RhythmicLevel(100), 31767);  // 64535, not 65535
    EXPECT_EQ(RhythmicLevel(0), -32768);
    EXPECT_EQ(RhythmicLevel(50), -501);
}

TEST(EnvelopeGenerator, ShapesOfOnePeriod) {
    const int32_t lo = RhythmicLevel(0), hi = RhythmicLevel(100);
    EnvelopeGeneratorSettings s;
    const struct {
        int32_t shape, atMinimum, atMaximum;
        Points points;
    } cases[] = {
        {0, 0, 0, {{0, hi}, {99, lo}}},
        {0, 10, 20, {{0, hi}, {19, hi}, {90, lo}, {99, lo}}},  // f = 9, g = 19, h = 71
        {1, 0, 0, {{0, lo}, {99, hi}}},
        {2, 0, 0, {{0, lo}, {48, lo}, {49, hi}, {99, hi}}},  // a square: the jump after the middle
        {3, 10, 20, {{0, lo}, {9, lo}, {44, hi}, {63, hi}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        s.shape = c.shape;
        s.atMinimum = c.atMinimum;
        s.atMaximum = c.atMaximum;
        EXPECT_EQ(RhythmicEnvelopePoints(s, 100, 100), c.points);
    }
    // Periods follow while their start lies before the end; a shift of -50
    // starts half a period early.
    s = EnvelopeGeneratorSettings{};
    s.shift = -50;
    EXPECT_EQ(RhythmicEnvelopePoints(s, 100, 151), (Points{{-50, hi}, {49, lo}, {50, hi}, {149, lo}, {150, hi}, {249, lo}}));
    EXPECT_TRUE(RhythmicEnvelopePoints(s, 0, 1000).empty());
}

class EnvelopeGeneratorFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_BPM = 120.0;
        movie_->pi_Size = 200000;
        track_->si_TrackFlags |= kTrackEffectsOn;
    }
    void TearDown() override {
        FreeTrackCurves(track_);
        ObjectFixture::TearDown();
    }
    std::vector<int32_t> TrackPositions(int32_t id) {
        std::vector<int32_t> out;
        for (auto* p = ListFirstAs<RubberListEntry>(&track_->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.push_back(p->rle_StartZeit);
        return out;
    }
};

TEST_F(EnvelopeGeneratorFixture, ATrackCurveIsFilledOverTheArrangement) {
    EnvelopeGeneratorSettings s;
    EXPECT_FALSE(GenerateTrackEnvelope(movie_, track_, s));  // no edited curve: unchanged
    SetEditedTrackCurve(track_, 0);
    InsertTrackCurveNode(track_, 5000, 100, 0);
    InsertTrackCurveNode(track_, 250000, 100, 0);  // beyond the project: kept
    s.shift = -50;
    ASSERT_TRUE(GenerateTrackEnvelope(movie_, track_, s));
    // Whole notes of 96000 from -48000: the point before 0 lands at 0.
    EXPECT_EQ(TrackPositions(0), (std::vector<int32_t>{0, 47999, 48000, 143999, 144000, 239999, 250000}));
}

TEST_F(EnvelopeGeneratorFixture, AnObjectCurveIsFilledInCurveTime) {
    PlayListEntry* o = AddObject(10000, 110000, 1000);
    SetPlayListEntryTSPSResParams(o, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
    EnvelopeGeneratorSettings s;
    s.noteValue = 1;  // quarters of 24000
    EXPECT_FALSE(GenerateObjectEnvelope(movie_, o, s));  // no edited curve
    ORFXSetValueAt(o, 12, 20000, 5);
    ASSERT_TRUE(ORFXSelectCurve(o, 12));
    ASSERT_TRUE(GenerateObjectEnvelope(movie_, o, s));
    std::vector<int32_t> at;
    for (const CurvePoint& p : ORFXFindCurve(o, 12)->oc_Points) at.push_back(ArrangementFromCurveTime(o, p.Position));
    // Each period's last point (23999 in) comes back a sample early: curve time truncates.
    EXPECT_EQ(at, (std::vector<int32_t>{10000, 33998, 34000, 57998, 58000, 81998, 82000, 105998, 106000, 129998}));
    EXPECT_EQ(ORFXGetValueAt(o, 10000, 12), RhythmicLevel(100));
}

}  // namespace envelope_generator_test
