// Envelope points and the small entry lists: creation defaults, copies,
// emptying whole lists back to the pool, sorted DSP markers and pool failures.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/entry_pool.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/arrangement/track_object_lists.h"
#include "model/markers/envelope_points.h"
#include "model/markers/peak_position_list.h"
#include "model/records/model_entry_pool.h"

namespace {

using projekt_test::ProjektFixture;

// The pool's own tally for one class of element. Tests read it before and after their work and
// compare the two, so they need not assume that the class starts out unused.
int32_t InUse(int32_t allocClass) { return CommonEntryPool()->Stats(allocClass).elementsInUse; }

class EnvelopeTest : public ProjektFixture {
protected:
    // Substring search over every message recorded so far, so a test can match just the part it
    // cares about, whatever the rest of the text or the order of the messages.
    bool BoxesMention(const std::string& text) const {
        for (const std::string& t : boxes_.texts) {
            if (t.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // A failed creation passes through as null, so the callers assert on the result before they
    // touch its lists.
    ProjektInfo* NewMovie() {
        ProjektParams v = VirtualParams("Movie");
        return CreateProjekt(&v, 0);
    }

    // Walks from head to tail and does not sort, so the vector shows the order the list really
    // has.
    static std::vector<uint32_t> MarkerPositions(ProjektInfo* pi) {
        std::vector<uint32_t> out;
        for (auto* m = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); m != nullptr; m = ListNextAs(m)) {
            out.push_back(m->dme_Position);
        }
        return out;
    }
};

TEST_F(EnvelopeTest, CreatedPointHasItsDefaultsAndInitPlacesNoHandle) {
    RubberListEntry* p = CreateRubberListEntry(__FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rle_Upper, 30000);
    EXPECT_EQ(p->rle_CurveParam, -1.0);
    EXPECT_EQ(p->rle_StartZeit, 0);
    EXPECT_EQ(p->rle_PointFlags, 0);
    EXPECT_EQ(p->rle_LinkPointer, nullptr);
    // A null successor shows the new point is on no list, which is why it can be freed below
    // without being unlinked.
    EXPECT_EQ(p->rle_Node.ln_Succ, nullptr);

    int marker = 0;
    // Nonzero values go in first so that a reset can be told from a field left alone: rle_State
    // goes from 5 to 0, while rle_Reserved stays at 77.
    p->rle_Reserved = 77;
    p->rle_State = 5;
    InitRubberListEntry(p, 1200, 15000, 256, 0.75, 9, &marker, 0.3);
    EXPECT_EQ(p->rle_StartZeit, 1200);
    EXPECT_EQ(p->rle_Upper, 15000);
    EXPECT_EQ(p->rle_PointFlags, 256);
    EXPECT_EQ(p->rle_ScaledLevel, 0.75);
    EXPECT_EQ(p->rle_LinkValue, 9);
    EXPECT_EQ(p->rle_LinkPointer, &marker);
    EXPECT_EQ(p->rle_CurveParam, 0.3);
    // InitRubberListEntry gets no rectangle from its caller; it fills all elements with -1 itself.
    for (int32_t v : p->rle_HandleRect) EXPECT_EQ(v, -1);
    EXPECT_EQ(p->rle_State, 0);
    EXPECT_EQ(p->rle_Reserved, 77) << "the reserved word is not the initialiser's";

    InitRubberListEntry(nullptr, 1, 2, 3, 4.0, 5, nullptr, 6.0);  // ignored
    FreeRubberListEntry(p);
}

TEST_F(EnvelopeTest, CopyEqualsItsSourceButForTheLinks) {
    const int32_t before = InUse(kRubberEntryPoolClass);
    TrackEffectCurve curve{};
    // curve{} only zeroes the memory; ListInit sets up the list head and its counter and has to
    // come before the first ListAddTail.
    ListInit(&curve.tec_Points, &curve.tec_PointCount);
    RubberListEntry* a = NewRubberListEntry(__FILE__, __LINE__, 10, 100, 512, 1.0, 3, nullptr, 0.5);
    RubberListEntry* b = NewRubberListEntry(__FILE__, __LINE__, 20, 200, 0, 0.5, 0, nullptr, -1.0);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    a->rle_Reserved = 42;
    ListAddTail(&curve.tec_Points, &a->rle_Node, &curve.tec_PointCount, kListLockGlobal);
    ListAddTail(&curve.tec_Points, &b->rle_Node, &curve.tec_PointCount, kListLockGlobal);

    // The source is linked at this point, with b after it, so the null links checked next must
    // come from the copying and not from the source.
    RubberListEntry* copy = CopyRubberListEntry(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rle_Node.ln_Succ, nullptr);
    EXPECT_EQ(copy->rle_Node.ln_Pred, nullptr);
    // Leaves out the ListNode at the front and compares all remaining bytes, the reserved word 42
    // included. A field added to the record later is covered without a change here, but the node
    // has to stay the first member.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(copy) + sizeof(ListNode),
                          reinterpret_cast<const char*>(a) + sizeof(ListNode), sizeof(RubberListEntry) - sizeof(ListNode)),
              0);
    EXPECT_EQ(CopyRubberListEntry(nullptr), nullptr);
    // The source list is untouched by the copy.
    EXPECT_EQ(curve.tec_PointCount, 2);
    EXPECT_EQ(ListFirstAs<RubberListEntry>(&curve.tec_Points), a);

    // The copy was never put on the curve, so FreeRubberList cannot reach it. Without this call
    // the in-use count would end one above its starting value.
    FreeRubberListEntry(copy);
    FreeRubberList(&curve);
    EXPECT_EQ(curve.tec_PointCount, 0);
    EXPECT_TRUE(ListIsEmpty(&curve.tec_Points));
    EXPECT_EQ(InUse(kRubberEntryPoolClass), before);

    // An empty curve stays valid and empty; it can take points again.
    FreeRubberList(&curve);
    EXPECT_EQ(curve.tec_PointCount, 0);
    RubberListEntry* again = CreateRubberListEntry(__FILE__, __LINE__);
    ListAddTail(&curve.tec_Points, &again->rle_Node, &curve.tec_PointCount, kListLockGlobal);
    EXPECT_EQ(curve.tec_PointCount, 1);
    FreeRubberList(&curve);
    EXPECT_EQ(InUse(kRubberEntryPoolClass), before);
}

TEST_F(EnvelopeTest, FreeTrackCurvesEmptiesEveryCurveOfTheTrack) {
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    auto* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
    ASSERT_NE(track, nullptr);
    const int32_t before = InUse(kRubberEntryPoolClass);
    // Takes the first two curves, one in the middle and the last valid index, so a loop that stops
    // short of either end of the array would leave points behind.
    for (int32_t c : {0, 1, 57, kEffectIdCount - 1}) {
        TrackEffectCurve& curve = track->si_TrackCurves[c];
        for (int32_t i = 0; i < 3; ++i) {
            RubberListEntry* p = NewRubberListEntry(__FILE__, __LINE__, i * 100, 30000, 0, 1.0, 0, nullptr, -1.0);
            ASSERT_NE(p, nullptr);
            ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, kListLockGlobal);
        }
    }
    // Four curves with three points each make 12 elements.
    EXPECT_EQ(InUse(kRubberEntryPoolClass), before + 12);
    FreeTrackCurves(track);
    EXPECT_EQ(InUse(kRubberEntryPoolClass), before);
    // Looks at all curves of the track, also those that never got a point: freeing must leave them
    // valid and empty too.
    for (const TrackEffectCurve& curve : track->si_TrackCurves) {
        EXPECT_EQ(curve.tec_PointCount, 0);
        EXPECT_TRUE(ListIsEmpty(&curve.tec_Points));
    }
    FreeTrackCurves(nullptr);
    FreeRubberList(nullptr);
}

TEST_F(EnvelopeTest, EmptyPoolReportsTheCallerAndGivesNull) {
    // Pools whose classes were fixed to a smaller element can give none of these records.
    EntryPool small;
    // The first request settles the element size of a class. The records asked for below need more
    // than these 8 bytes, so each later request fails although the pool itself still works.
    for (int32_t c : {kRubberEntryPoolClass, kDspMarkerPoolClass, kPeakPositionPoolClass}) {
        ASSERT_NE(small.Alloc(c, 8, __FILE__, __LINE__, 1), nullptr);
    }
    SetModelEntryPool(&small);
    // Invented file names and line numbers show that the message carries the place handed in by
    // the caller, not a place inside the creating function.
    RubberListEntry* point = CreateRubberListEntry("curve.cpp", 11);
    RubberListEntry* made = NewRubberListEntry("curve.cpp", 12, 1, 2, 3, 4.0, 5, nullptr, 6.0);
    DspMarkerEntry* marker = CreateDspMarkerEntry("tempo.cpp", 21);
    PeakPositionListEntry* peak = CreatePeakPositionListEntry("play.cpp", 31);
    // Takes the small pool out of use before the checks and before it goes out of scope; the model
    // must not keep a pointer to a local.
    SetModelEntryPool(nullptr);

    EXPECT_EQ(point, nullptr);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(marker, nullptr);
    EXPECT_EQ(peak, nullptr);
    EXPECT_TRUE(BoxesMention("List error in CreateRubberListEntry"));
    EXPECT_TRUE(BoxesMention("File: curve.cpp\nLine: 11"));
    EXPECT_TRUE(BoxesMention("File: tempo.cpp\nLine: 21"));
    // This text has no "Create" in front of the record's name, unlike the one for curve points;
    // the test matches it as it is.
    EXPECT_TRUE(BoxesMention("List error in PeakPositionListEntry"));
    EXPECT_TRUE(BoxesMention("File: play.cpp\nLine: 31"));
}

TEST_F(EnvelopeTest, DspMarkersSortByUnsignedPositionNewestFirstAmongEquals) {
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    const int32_t before = InUse(kDspMarkerPoolClass);
    std::vector<DspMarkerEntry*> made;
    // 0x80000000 would be negative as a signed number and sort to the front, so its place at the
    // end proves an unsigned comparison. The 5 comes last to force an insertion at the head, and
    // the two 20s give a tie.
    for (uint32_t pos : {10u, 30u, 20u, 20u, 0x80000000u, 5u}) {
        DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->dme_KindBits, 0u);
        EXPECT_EQ(m->dme_Position, 0u);
        m->dme_Position = pos;
        m->dme_KindBits = DSP_MARKER_BEAT;
        EXPECT_EQ(InsertDspMarkerSorted(movie, m), 1);
        made.push_back(m);
    }
    EXPECT_EQ(movie->pi_DspMarkerCount, 6);
    EXPECT_EQ(MarkerPositions(movie), (std::vector<uint32_t>{5, 10, 20, 20, 30, 0x80000000u}));
    // The second marker at 20 went in front of the first.
    auto* first20 = ListNextAs(ListNextAs(ListFirstAs<DspMarkerEntry>(&movie->pi_DspMarkerList)));
    EXPECT_EQ(first20, made[3]);
    EXPECT_EQ(ListNextAs(first20), made[2]);

    DspMarkerEntry* spare = CreateDspMarkerEntry(__FILE__, __LINE__);
    // Returns 0 when refused and leaves the marker with the caller, so spare has to be freed by
    // hand below.
    EXPECT_EQ(InsertDspMarkerSorted(nullptr, spare), 0);
    EXPECT_EQ(InsertDspMarkerSorted(movie, nullptr), 0);
    EXPECT_EQ(movie->pi_DspMarkerCount, 6);
    FreeDspMarkerEntry(spare);

    // From here on the pointers in made refer to returned elements and must not be followed.
    FreeDspMarkerList(&movie->pi_DspMarkerList, &movie->pi_DspMarkerCount);
    EXPECT_EQ(movie->pi_DspMarkerCount, 0);
    EXPECT_EQ(InUse(kDspMarkerPoolClass), before);
    // Deleting a project with markers returns them as well.
    DspMarkerEntry* left = CreateDspMarkerEntry(__FILE__, __LINE__);
    InsertDspMarkerSorted(movie, left);
    DeleteProjekt(movie);
    EXPECT_EQ(InUse(kDspMarkerPoolClass), before);
}

TEST_F(EnvelopeTest, AscendingMarkersCostOneComparisonEach) {
    // Observable as order: each new marker lands at the tail.
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    // Positions 0 to 990 in steps of 10 give the 100 markers counted at the end.
    for (uint32_t pos = 0; pos < 1000; pos += 10) {
        DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
        m->dme_Position = pos;
        InsertDspMarkerSorted(movie, m);
        // ListLast gives a plain node; the cast relies on the node being at the very start of the
        // entry.
        EXPECT_EQ(reinterpret_cast<DspMarkerEntry*>(ListLast(&movie->pi_DspMarkerList)), m);
    }
    EXPECT_EQ(movie->pi_DspMarkerCount, 100);
}

TEST_F(EnvelopeTest, PeakPositionEntryDefaults) {
    const int32_t before = InUse(kPeakPositionPoolClass);
    PeakPositionListEntry* e = CreatePeakPositionListEntry(__FILE__, __LINE__);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ppe_FirstValue, 0);
    // The one default here that is not zero, so a cleared pool element alone is not enough:
    // creation has to write it.
    EXPECT_EQ(e->ppe_SecondValue, 30000);
    EXPECT_EQ(e->ppe_DuePosition, 0);
    EXPECT_EQ(e->ppe_Payload, 0);
    EXPECT_EQ(e->ppe_Tag, 0);
    FreePeakPositionListEntry(e);
    FreePeakPositionListEntry(nullptr);
    EXPECT_EQ(InUse(kPeakPositionPoolClass), before);
}

TEST_F(EnvelopeTest, FreeObjectListDropsEachUseOfTheMediaAndTracksInUse) {
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(IsAnyTrackInUse(nullptr));
    ProjektParams empty = VirtualParams("Empty");
    empty.pp_TrackCount = 0;
    ProjektInfo* noTracks = CreateProjekt(&empty, 0);
    ASSERT_NE(noTracks, nullptr);
    EXPECT_FALSE(IsAnyTrackInUse(noTracks));
    EXPECT_FALSE(IsAnyTrackInUse(movie));

    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("media", folder.c_str(), SI_FLAG_RAM, 1, 4000);
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(media, nullptr);
    auto* channel = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    // Read after both projects and the media exist, so that only the three objects made below can
    // change the count.
    const int32_t objectsBefore = InUse(kPlayListEntryPoolClass);

    NodeList list;
    int32_t count = 0;
    ListInit(&list, &count);
    for (int i = 0; i < 3; ++i) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(ple, nullptr);
        // Each lock adds one user to the channel, so three objects on the same channel give 3.
        // FreeObjectList has to undo the lock as well as return the object, or the media would
        // stay in use for good.
        ple->ple_SampleInfo = LockSample(channel);
        ListAddTail(&list, &ple->ple_Node, &count, kListLockGlobal);
    }
    EXPECT_EQ(channel->si_Users, 3);
    EXPECT_TRUE(IsAnyTrackInUse(media));

    FreeObjectList(&list, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ListIsEmpty(&list));
    EXPECT_EQ(channel->si_Users, 0);
    EXPECT_FALSE(IsAnyTrackInUse(media));
    EXPECT_EQ(InUse(kPlayListEntryPoolClass), objectsBefore);
}

}  // namespace
