// A drag's steps with a kept selection: the transitions rebuilt only around
// the places each step touched give, step for step, what the whole rebuild
// gives, and a step leaves the pairs far from it alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/object_transitions.h"
#include "model/editing/tests/ripple_test_support.h"

namespace kept_selection_test {

// What a step may change of an object, in list order per track: place,
// working bounds, region lengths, media window and every flag (the join
// flags and redraw marks among them).
using ObjectState = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               int32_t, uint32_t, uint32_t, uint32_t, int32_t>;

class KeptSelectionTest : public ripple_test::RippleFixture {
protected:
    void SetUp() override {
        RippleFixture::SetUp();
        ResetMoveState();
        whole_ = CreateMovie("Whole");
        spans_ = CreateMovie("Spans");
        ASSERT_NE(whole_, nullptr);
        ASSERT_NE(spans_, nullptr);
    }
    void TearDown() override {
        ResetMoveState();
        RippleFixture::TearDown();
    }

    static void ClearRedrawMarks(ProjektInfo* pi) {
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                o->ple_Flags &= ~PLE_NEEDS_REDRAW;
        }
    }

    // flagMask: the flags of ple_Flags compared.
    std::vector<ObjectState> States(ProjektInfo* pi, uint32_t flagMask = ~0u) {
        std::vector<ObjectState> s;
        int32_t n = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                s.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, o->ple_TempEndZeit, o->ple_StartOffset,
                               o->ple_EndOffset, o->ple_TempStartOffset, o->ple_TempEndOffset, o->ple_StartSample,
                               o->ple_EndSample, o->ple_Flags & flagMask, o->ple_Flags2, o->ple_Flags3, o->ple_GroupNumber);
            EXPECT_TRUE(TrackObjectIndexMatchesList(t)) << "track " << n;
        }
        return s;
    }

    // The same arrangement in both movies: overlaps that are transitions,
    // touching and apart neighbours, video beside audio on one track (no
    // transition), a linked part in a transition, a long object under
    // several short ones and a group sharing its fades across two tracks;
    // the objects named by index are selected.
    std::vector<PlayListEntry*> Build(ProjektInfo* pi, const std::vector<int>& selected) {
        struct Spec {
            int32_t track, start, end;
            uint32_t material;
            bool linked;
        };
        static const Spec kSpecs[] = {
            {0, 0, 2000, SI_FLAG_RAM, false},         {0, 1500, 4000, SI_FLAG_RAM, false},
            {0, 4000, 6000, SI_FLAG_RAM, false},      {0, 7000, 9000, SI_FLAG_RAM, false},
            {0, 8500, 11000, SI_FLAG_RAM, false},     {0, 12000, 14000, SI_FLAG_RAM, false},
            {1, 0, 20000, SI_FLAG_VIDEO, false},      {1, 3000, 5000, SI_FLAG_VIDEO, false},
            {1, 4500, 8000, SI_FLAG_VIDEO, false},    {1, 4500, 5000, SI_FLAG_3D_EFFECT, true},
            {1, 9000, 10000, SI_FLAG_MIDI, false},    {1, 9500, 12000, SI_FLAG_VIDEO, false},
            {2, 1000, 3000, SI_FLAG_RAM, false},      {2, 2500, 6000, SI_FLAG_RAM, false},
            {2, 16000, 18000, SI_FLAG_RAM, false},
        };
        std::vector<PlayListEntry*> objects;
        for (const Spec& s : kSpecs) {
            PlayListEntry* o = Add(s.track, s.start, s.end, s.material, 0, pi);
            if (o != nullptr && s.linked) o->ple_Flags2 |= PLE2_LINKED_PART;
            objects.push_back(o);
        }
        // Two objects ending at 6000 on tracks 0 and 2 share their group's fades.
        for (int i : {2, 13}) {
            objects[static_cast<size_t>(i)]->ple_GroupNumber = 5;
            objects[static_cast<size_t>(i)]->ple_Flags2 |= PLE2_FADES_WITH_GROUP;
        }
        for (int i : selected) objects[static_cast<size_t>(i)]->ple_Flags |= PLE_SELECTED;
        return objects;
    }

    ProjektInfo* whole_ = nullptr;
    ProjektInfo* spans_ = nullptr;
};

// One step of a scripted drag: the option word set (-1: a whole move) and the deltas.
struct Step {
    int word;
    int32_t time, tracks;
};

struct Drag {
    const char* name;
    std::vector<int> selected;
    int reference;
    std::vector<Step> steps;
};

TEST_F(KeptSelectionTest, EveryStepGivesWhatTheWholeRebuildGives) {
    const Drag drags[] = {
        {"one object over its neighbours and back",
         {2},
         2,
         {{-1, 300, 0}, {-1, -700, 0}, {-1, -1500, 0}, {-1, -2200, 0}, {-1, 4000, 0}, {-1, 3000, 0}, {-1, 900, 0}}},
        {"two objects on two tracks, then a track change",
         {3, 13},
         3,
         {{-1, 250, 0}, {-1, -1800, 0}, {-1, 0, 1}, {-1, 600, 0}, {-1, -5000, 0}, {-1, 7000, 0}}},
        {"video past audio under a long object", {7}, 7, {{-1, 2000, 0}, {-1, 3500, 0}, {-1, -6000, 0}, {-1, 1200, 0}}},
        {"a trim of the end into the next and out again", {0}, 0, {{1, 800, 0}, {1, 1500, 0}, {1, -2600, 0}}},
        {"a trim of the start out of the one before and back",
         {4},
         4,
         {{0, 600, 0}, {0, -300, 0}, {0, 1400, 0}, {0, -1500, 0}}},
        {"a trim of a long object's start past the short ones on it",
         {6},
         6,
         {{0, 100, 0}, {0, 3400, 0}, {0, 1500, 0}, {0, -4500, 0}}},
        {"a roll of a cut between touching objects", {2}, 2, {{2, 400, 0}, {2, -900, 0}, {2, 300, 0}}},
        {"a transition that a group sharing its fades follows",
         {12},
         12,
         {{-1, 200, 0}, {-1, -600, 0}, {-1, 2500, 0}, {-1, -1500, 0}}},
        {"a selection holding a linked part", {8, 9}, 8, {{-1, 300, 0}, {-1, -400, 0}, {-1, 2000, 0}}},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        ResetMoveState();
        for (ProjektInfo* pi : {whole_, spans_}) {
            for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
                while (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)) DeleteTrackObject(t, o);
            }
        }
        const std::vector<PlayListEntry*> a = Build(whole_, drag.selected);
        const std::vector<PlayListEntry*> b = Build(spans_, drag.selected);
        for (ProjektInfo* pi : {whole_, spans_}) {
            // Settled before the drag (the linked part under the long object
            // wanders once per pass until it is in front), so that the steps
            // after the first rebuild only around their places.
            for (int pass = 0; pass < 4 && ReorderLinkedParts(pi) != 0; ++pass) {
            }
            UpdateProjectTransitions(pi, false);
        }
        ASSERT_EQ(States(whole_), States(spans_));
        MoveSelectionKeep keep;
        int n = 0;
        const int64_t spanRebuildsBefore = SpanTransitionRebuildCount();
        for (const Step& s : drag.steps) {
            SCOPED_TRACE(n++);
            ResetMoveState();
            if (s.word >= 0) SetMoveOptionWord(s.word, 1);
            // The marks of the step before drawn: each step's own marks are compared.
            ClearRedrawMarks(whole_);
            ClearRedrawMarks(spans_);
            int32_t ta = s.time, tra = s.tracks, tb = s.time, trb = s.tracks;
            const bool movedA = MoveObjects(whole_, whole_, &ta, &tra, a[static_cast<size_t>(drag.reference)],
                                            nullptr, 0);
            const bool movedB = MoveObjects(spans_, spans_, &tb, &trb, b[static_cast<size_t>(drag.reference)],
                                            nullptr, 0, &keep);
            EXPECT_EQ(movedA, movedB);
            EXPECT_EQ(std::tie(ta, tra), std::tie(tb, trb));
            ASSERT_EQ(States(whole_, ~PLE_NEEDS_REDRAW), States(spans_, ~PLE_NEEDS_REDRAW));
            // The redraw marks: every object the bounded step marked the whole
            // rebuild marked too. The whole one marks more only where it marks
            // whenever it runs, the edit or none: a pair whose overlap is not
            // its working offset (a part inside the object before). An idle
            // whole rebuild shows those, and changes nothing else.
            const std::vector<ObjectState> marksWhole = States(whole_, PLE_NEEDS_REDRAW);
            const std::vector<ObjectState> marksSpans = States(spans_, PLE_NEEDS_REDRAW);
            const std::vector<ObjectState> before = States(whole_, ~PLE_NEEDS_REDRAW);
            ClearRedrawMarks(whole_);
            UpdateProjectTransitions(whole_, false);
            ASSERT_EQ(States(whole_, ~PLE_NEEDS_REDRAW), before);
            const std::vector<ObjectState> marksIdle = States(whole_, PLE_NEEDS_REDRAW);
            for (size_t i = 0; i < marksWhole.size(); ++i) {
                const uint32_t w = std::get<10>(marksWhole[i]), b = std::get<10>(marksSpans[i]);
                if (w != b) EXPECT_TRUE(b == 0 && std::get<10>(marksIdle[i]) != 0) << "object " << i;
            }
        }
        // Every drag but the one whose selection holds a linked part (never
        // kept: the rebuild may delete one) had steps of the bounded kind.
        EXPECT_EQ(SpanTransitionRebuildCount() > spanRebuildsBefore, (drag.selected != std::vector<int>{8, 9}));
    }
}

// Once the first step has brought the transitions up to date, a later step
// reads neither the pairs far from it nor the rest of the selection's
// project: a pair made stale on purpose far away stays as it was, where a
// step without a kept selection rebuilds it.
TEST_F(KeptSelectionTest, ALaterStepLeavesFarPairsAlone) {
    const std::vector<PlayListEntry*> o = Build(spans_, {0});
    MoveSelectionKeep keep;
    int32_t time = 0, tracks = 0;
    // The linked part of track 1 lies under the long object there: the first
    // whole passes move it twice, and only then are the transitions settled.
    for (int step = 0; step < 3; ++step) {
        time = 100;
        ASSERT_TRUE(MoveObjects(spans_, spans_, &time, &tracks, o[0], nullptr, 0, &keep));
        EXPECT_EQ(keep.settled, step == 2) << step;
    }
    ASSERT_NE(o[4]->ple_Flags & PLE_JOINED_PREV, 0u);
    o[4]->ple_Flags &= ~PLE_JOINED_PREV;  // the pair at 8500 on track 0, far from the step
    time = 100;
    ASSERT_TRUE(MoveObjects(spans_, spans_, &time, &tracks, o[0], nullptr, 0, &keep));
    EXPECT_EQ(o[4]->ple_Flags & PLE_JOINED_PREV, 0u);
    time = 100;
    ASSERT_TRUE(MoveObjects(spans_, spans_, &time, &tracks, o[0], nullptr, 0));
    EXPECT_NE(o[4]->ple_Flags & PLE_JOINED_PREV, 0u);
}

// A kept selection that no longer stands (an object deselected behind the
// holder's back, a keep of another project) is read afresh, not trusted.
TEST_F(KeptSelectionTest, AKeptSelectionThatNoLongerStandsIsReadAfresh) {
    const std::vector<PlayListEntry*> o = Build(spans_, {2, 5});
    MoveSelectionKeep keep;
    int32_t time = 100, tracks = 0;
    ASSERT_TRUE(MoveObjects(spans_, spans_, &time, &tracks, o[2], nullptr, 0, &keep));
    ASSERT_EQ(keep.selected.size(), 2u);
    o[5]->ple_Flags &= ~PLE_SELECTED;
    time = 100;
    ASSERT_TRUE(MoveObjects(spans_, spans_, &time, &tracks, o[2], nullptr, 0, &keep));
    EXPECT_EQ(keep.selected.size(), 1u);
    EXPECT_EQ(o[5]->ple_StartZeit, 12100);  // moved by the first step only
    EXPECT_EQ(o[2]->ple_StartZeit, 4200);

    const std::vector<PlayListEntry*> other = Build(whole_, {1});
    time = 100;
    ASSERT_TRUE(MoveObjects(whole_, whole_, &time, &tracks, other[1], nullptr, 0, &keep));
    EXPECT_EQ(keep.pi, whole_);
    EXPECT_EQ(keep.selected.size(), 1u);
    EXPECT_EQ(other[1]->ple_StartZeit, 1600);
    EXPECT_EQ(o[2]->ple_StartZeit, 4200);
}

// A list the caller keeps (a gesture's ripple) moved step by step through
// kept buffers gives, step for step, what the move without them gives: the
// same places and working bounds, with runs behind a point, a sparse list
// and one crossing its neighbours.
TEST_F(KeptSelectionTest, AListMovedThroughKeptBuffersGivesWhatTheOneOffMoveGives) {
    struct ListMove {
        const char* name;
        std::vector<int> members;
        std::vector<int32_t> steps;
    };
    const ListMove moves[] = {
        {"what lies behind a point on three tracks", {3, 4, 5, 11, 14}, {300, -1200, 2500, -800, -4000}},
        {"a sparse list", {1, 5, 8}, {700, -300, -2600, 5000}},
        {"one object over its neighbours", {2}, {-1500, -2400, 6000}},
    };
    MoveListScratch scratch;
    for (const ListMove& m : moves) {
        SCOPED_TRACE(m.name);
        for (ProjektInfo* pi : {whole_, spans_}) {
            for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
                while (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)) DeleteTrackObject(t, o);
            }
        }
        const std::vector<PlayListEntry*> a = Build(whole_, {});
        const std::vector<PlayListEntry*> b = Build(spans_, {});
        for (ProjektInfo* pi : {whole_, spans_}) {
            for (int pass = 0; pass < 4 && ReorderLinkedParts(pi) != 0; ++pass) {
            }
            UpdateProjectTransitions(pi, false);
        }
        auto members = [](ProjektInfo* pi, const std::vector<PlayListEntry*>& objects, const std::vector<int>& which) {
            std::vector<MoveMember> list;
            for (int i : which) {
                PlayListEntry* o = objects[static_cast<size_t>(i)];
                for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
                    if (TrackObjectPlace(t, o) >= 0) list.push_back(MoveMember{t, o});
            }
            return list;
        };
        const std::vector<MoveMember> listA = members(whole_, a, m.members);
        const std::vector<MoveMember> listB = members(spans_, b, m.members);
        ASSERT_EQ(listA.size(), m.members.size());
        ASSERT_EQ(States(whole_), States(spans_));
        int n = 0;
        for (int32_t step : m.steps) {
            SCOPED_TRACE(n++);
            int32_t ta = step, tb = step, none = 0;
            ASSERT_TRUE(MoveObjectsOf(whole_, listA, whole_, &ta, &none, nullptr, nullptr, kMoveSelectedReal));
            ASSERT_TRUE(
                MoveObjectsOf(spans_, listB, spans_, &tb, &none, nullptr, nullptr, kMoveSelectedReal, &scratch));
            EXPECT_EQ(ta, tb);
            ASSERT_EQ(States(whole_, ~PLE_NEEDS_REDRAW), States(spans_, ~PLE_NEEDS_REDRAW));
        }
    }
}

}  // namespace kept_selection_test
