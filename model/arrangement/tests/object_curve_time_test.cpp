// The time base of object curves: points hold curve time (media position x
// tempo factor), so a curve stays with the material when its object moves or
// is trimmed; arrangement positions are converted with the object. Also the
// block-edge reads of the audio engine and the sequential reads' memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/sample_base.h"

#include "model/arrangement/curve_values.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/records/effect_parameter_table.h"

namespace object_curve_time_test {

constexpr int32_t kWidth = 9;

class CurveTimeTest : public ple_test::ObjectFixture {
protected:
    // An object at arrangement 5000..9000 playing media from 1000.
    void SetUp() override {
        ObjectFixture::SetUp();
        ple_ = AddObject(5000, 9000, 1000);
        ASSERT_NE(ple_, nullptr);
    }
    void SetTempo(double tempo) {
        SetPlayListEntryTSPSResParams(ple_, tempo, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, media_);
    }
    std::vector<int32_t> Positions(int32_t id) {
        std::vector<int32_t> out;
        for (const CurvePoint& p : ORFXFindCurve(ple_, id)->oc_Points) out.push_back(p.Position);
        return out;
    }
    PlayListEntry* ple_ = nullptr;
};

TEST_F(CurveTimeTest, ConversionsGoThroughTheMediaPositionAndTheTempoFactor) {
    const struct {
        double factor;
        int32_t arrangement, curveTime;
    } cases[] = {
        {1.0, 5000, 1000},  {1.0, 4000, 0},        {1.0, 3000, -1000},
        {1.5, 5000, 1500},  {1.5, 6001, 3001},     // 2001 x 1.5 = 3001.5, truncated
        {1.0000005, 6001, 2001},                   // within 1e-6 of 1: no scaling
        {0.0, 6000, 0},                            // a zero factor multiplies ...
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(CurveTimeFromArrangement(ple_, c.factor, c.arrangement), c.curveTime);
    }
    // ... and is never divided by.
    EXPECT_EQ(MediaFromCurveTime(0.0, 700), 700);
    EXPECT_EQ(ArrangementFromCurveTime(ple_, 1.5, 1500), 5000);
    EXPECT_EQ(ArrangementFromCurveTime(ple_, 1.5, 3001), 6000);  // 2000.67 truncated to media 2000
    EXPECT_EQ(CurveTimeFromMedia(2.0, 1000), 2000);
    EXPECT_EQ(MediaFromCurveTime(2.0, 2001), 1000);

    SetTempo(1.5);
    EXPECT_DOUBLE_EQ(ObjectCurveTempoFactor(ple_), 1.5);
    EXPECT_EQ(CurveTimeFromArrangement(ple_, 5000), 1500);
    EXPECT_DOUBLE_EQ(ObjectCurveTempoFactor(nullptr), 1.0);
}

// The points keep their curve time when the object moves: the value follows
// the material. A trim of the start (arrangement and media start move
// together) leaves every value where it was in the arrangement.
TEST_F(CurveTimeTest, ValuesFollowTheMaterialWhenTheObjectMovesOrIsTrimmed) {
    for (double tempo : {1.0, 1.5}) {
        SCOPED_TRACE(tempo);
        ORFXFreeAllCurves(ple_);
        ple_->ple_StartZeit = 5000;
        ple_->ple_EndZeit = 9000;
        ple_->ple_StartSample = 1000;
        SetTempo(tempo);
        ORFXSetValueAt(ple_, kWidth, 6000, 100);
        ORFXSetValueAt(ple_, kWidth, 8000, 300);
        EXPECT_EQ(Positions(kWidth),
                  (std::vector<int32_t>{CurveTimeFromMedia(tempo, 2000), CurveTimeFromMedia(tempo, 4000)}));
        EXPECT_EQ(ORFXGetValueAt(ple_, 7000, kWidth), 200);
        ASSERT_NE(ORFXFindPointAt(ple_, kWidth, 8000), nullptr);

        ple_->ple_StartZeit += 10000;  // moved
        ple_->ple_EndZeit += 10000;
        EXPECT_EQ(ORFXGetValueAt(ple_, 17000, kWidth), 200);
        EXPECT_EQ(ORFXGetValueAt(ple_, 7000, kWidth), 100);  // before the object: the first value
        ASSERT_NE(ORFXFindPointAt(ple_, kWidth, 18000), nullptr);

        ple_->ple_StartZeit += 500;  // the start trimmed by 500
        ple_->ple_StartSample += 500;
        EXPECT_EQ(ORFXGetValueAt(ple_, 17000, kWidth), 200);
    }
}

// Values at an arrangement position, with the tempo factor given.
TEST_F(CurveTimeTest, ValueAtAnArrangementPosition) {
    ObjectCurve* c = ORFXFindOrCreateCurve(ple_, kWidth, nullptr, nullptr);
    AddCurvePoint(c, {1000, 10, 0, -1.0});
    AddCurvePoint(c, {2000, 30, 0, -1.0});
    // Arrangement 5000 is media 1000; at tempo 2 curve time 2000 is media 1000 too.
    const struct {
        double factor;
        int32_t at, value;
    } cases[] = {{1.0, 5500, 20}, {1.0, 0, 10}, {1.0, 9000, 30}, {2.0, 4500, 10}, {2.0, 4750, 20}, {2.0, 5000, 30}};
    for (const auto& k : cases) EXPECT_EQ(ObjectCurveValueAt(ple_, c, k.at, k.factor), k.value) << k.at;
    EXPECT_EQ(ORFXGetValueAt(ple_, 5000, 10), SFXGetDefaultValue(10, 0));  // no curve
    EXPECT_EQ(ORFXGetValueAt(ple_, 5000, 119), SFXGetDefaultValue(119, 0));
    EXPECT_EQ(ORFXGetValueAt(nullptr, 5000, kWidth), SFXGetDefaultValue(kWidth, 0));
}

// The reads at a block's start and end. A curve time of 0 or less is
// answered like any other time before the first point.
TEST_F(CurveTimeTest, BlockEdgeReads) {
    ObjectCurve* c = ORFXFindOrCreateCurve(ple_, kWidth, nullptr, nullptr);
    AddCurvePoint(c, {1000, 10, 0, -1.0});
    AddCurvePoint(c, {2000, 30, 0, -1.0});
    const int32_t none = SFXGetDefaultValue(kWidth, 0);
    const struct {
        int32_t time, atOrBefore, after;
    } cases[] = {
        {1500, 10, 30}, {1000, 10, 10}, {500, 10, 10}, {2000, 30, 30}, {2500, 30, 30}, {0, 10, 10}, {-5, none, 10},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ORFXValueAtOrBefore(ple_, kWidth, k.time), k.atOrBefore) << k.time;
        EXPECT_EQ(ORFXValueAfter(ple_, kWidth, k.time), k.after) << k.time;
    }
    EXPECT_EQ(ORFXValueAfter(ple_, 10, 1500), SFXGetDefaultValue(10, 0));
    EXPECT_EQ(ORFXValueAtOrBefore(nullptr, kWidth, 1500), none);
}

// Reads remember the last segment; rising, falling and random orders, and a
// curve changed between reads, all give a fresh search's answer.
TEST_F(CurveTimeTest, RememberedSegmentNeverChangesAnAnswer) {
    ObjectCurve* c = ORFXFindOrCreateCurve(ple_, kWidth, nullptr, nullptr);
    for (int32_t i = 0; i < 200; ++i) AddCurvePoint(c, {i * 100, (i * 7919) % 2000 - 1000, 0, -1.0});
    AddCurvePoint(c, {5000, 5, 0, -1.0});  // a step: two points at one time
    const auto fresh = [&](int32_t t) {
        const std::vector<CurvePoint>& p = c->oc_Points;
        if (t <= p.front().Position) return p.front().Level;
        if (t >= p.back().Position) return p.back().Level;
        size_t i = 0;
        while (p[i + 1].Position <= t) ++i;
        const int64_t span = int64_t{p[i + 1].Position} - p[i].Position;
        return static_cast<int32_t>(p[i].Level + (int64_t{p[i + 1].Level} - p[i].Level) * (t - p[i].Position) / span);
    };
    std::vector<int32_t> times;
    for (int32_t t = -50; t < 20100; t += 37) times.push_back(t);
    for (int32_t t : times) ASSERT_EQ(CurveValueAt(c, t, 0), fresh(t)) << t;
    std::reverse(times.begin(), times.end());
    for (int32_t t : times) ASSERT_EQ(CurveValueAt(c, t, 0), fresh(t)) << t;
    std::shuffle(times.begin(), times.end(), std::mt19937(7));
    for (int32_t t : times) ASSERT_EQ(CurveValueAt(c, t, 0), fresh(t)) << t;
    // A point moved under a remembered segment.
    EXPECT_EQ(CurveValueAt(c, 150, 0), fresh(150));
    c->oc_Points[1].Position = 190;
    EXPECT_EQ(CurveValueAt(c, 150, 0), fresh(150));
    EXPECT_EQ(CurveValueAt(c, 195, 0), fresh(195));
}

// Stretching to the object spreads the points over the media range in curve time.
TEST_F(CurveTimeTest, RescaleToTheObjectSpreadsOverTheMediaInCurveTime) {
    SetTempo(2.0);
    ObjectCurve* fit = ORFXFindOrCreateCurve(ple_, kWidth, nullptr, nullptr);
    fit->oc_Flags |= CURVE_FIT_TO_OBJECT;
    AddCurvePoint(fit, {0, 1, 0, 0.0});
    AddCurvePoint(fit, {0, 2, 0, 0.25});
    AddCurvePoint(fit, {0, 3, 0, -1.0});  // never placed: one media length before the start
    ObjectCurve* kept = ORFXFindOrCreateCurve(ple_, 10, nullptr, nullptr);
    AddCurvePoint(kept, {77, 1, 0, 0.5});
    ASSERT_TRUE(RescaleObjectCurves(ple_, kRescaleToObject));
    // Media 1000..5000: 1000 + 4000 x place, times 2.
    EXPECT_EQ(Positions(kWidth), (std::vector<int32_t>{-6000, 2000, 4000}));
    EXPECT_EQ(Positions(10), (std::vector<int32_t>{77}));
    ORFXSetValueAt(ple_, 11, 7000, 1);  // arrangement 7000 = media 3000: half-way
    EXPECT_DOUBLE_EQ(ORFXFindCurve(ple_, 11)->oc_Points[0].Param, 0.5);
}

struct CurveEventLog : IObjectListener {
    void OnObjectParameter33(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(33, id); }
    void OnObjectParameter34(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(34, id); }
    void OnObjectParameter35(ProjektInfo*, PlayListEntry*, int id) override { events.emplace_back(35, id); }
    std::vector<std::pair<int, int>> events;
};

// Switching a curve on and off is announced with its effect id, once per
// change; a value set announces the points (34). Ids outside 0..118 do nothing.
TEST_F(CurveTimeTest, SwitchesAndPointChangesAreAnnouncedWithTheEffectId) {
    CurveEventLog log;
    GetSampleBase()->sb_ListenerAccu->AddObjectListener(&log);
    ORFXSetActive(ple_, kWidth, true);
    ORFXSetActive(ple_, kWidth, true);  // already on: nothing
    ORFXSetValueAt(ple_, 80, 6000, 500);  // switches 80 on, then the points
    ORFXSetActive(ple_, kWidth, false);
    ORFXSetActive(ple_, kWidth, false);
    ORFXSetActive(ple_, 119, true);
    ORFXSetActive(ple_, -1, false);
    GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&log);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, int>>{{33, kWidth}, {33, 80}, {34, 80}, {35, kWidth}}));
}

// An engine thread reads the curve once per frame while the user interface
// thread inserts, moves and deletes points: every read sees a whole list
// (ThreadSanitizer configuration: label concurrency).
TEST(ObjectCurveThreads, TheEngineReadsWhileTheUserInterfaceEdits) {
    PlayListEntry ple{};
    ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
    ple.ple_StartZeit = 0;
    ple.ple_EndZeit = 480000;
    ple.ple_StartSample = 0;
    ple.ple_EndSample = 480000;
    for (int32_t i = 0; i <= 100; ++i) ORFXInsertPoint(&ple, kWidth, i * 4800, 100);
    std::atomic<bool> done{false};
    std::atomic<int64_t> reads{0};
    std::atomic<bool> wrong{false};
    std::thread engine([&] {
        for (int32_t t = 0; !done.load(std::memory_order_relaxed); t = (t + 1920) % 480000) {
            // Every level ever stored is 100 or 300: a read between them is a torn list.
            const int32_t v = ORFXGetValueAt(&ple, t, kWidth);
            if (v < 100 || v > 300) wrong.store(true);
            reads.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 300; ++round) {
        const int32_t at = (round * 7919) % 480000;
        ORFXSetValueAt(&ple, kWidth, at, 300);
        ORFXInsertPoint(&ple, kWidth, (at + 2400) % 480000, 100);
        ORFXDeletePointsInRange(&ple, kWidth, at - 1000, at + 1000);
        ObjectCurve* c = ORFXFindCurve(&ple, kWidth);
        ORFXRemovePoint(c, ORFXFirstPoint(c));
        ORFXInsertPoint(&ple, kWidth, 0, 100);
    }
    while (reads.load() < 1000) std::this_thread::yield();
    done.store(true);
    engine.join();
    EXPECT_FALSE(wrong.load());
    ORFXFreeAllCurves(&ple);
}

}  // namespace object_curve_time_test
