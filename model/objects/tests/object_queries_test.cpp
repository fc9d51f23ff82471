// Object queries: walks past linked parts, the project's extent, objects by
// position, kind and name, references to a wave project, counting and edges.

#include "model/objects/object_queries.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/node_list.h"
#include "model/objects/object_transition_bounds.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/project_options.h"

namespace {

using query_test::QueryFixture;

// The base fixture gives movie_ six tracks numbered from 0. Add reuses one media project per
// material, so objects of the same material share their media, even across movies.
class ObjectQueriesTest : public QueryFixture {
protected:
    // A test may leave pi_View pointing at shownView_, which is a plain int and no view. It is
    // cleared before the base teardown gets the movie, so nothing there can follow the pointer.
    void TearDown() override {
        movie_->pi_View = nullptr;
        QueryFixture::TearDown();
    }
    // Returns its argument so that it can wrap Add in one expression. It sets the flag and leaves
    // span and list place alone; ple must not be null.
    PlayListEntry* Linked(PlayListEntry* ple) {
        ple->ple_Flags2 |= PLE2_LINKED_PART;
        return ple;
    }
    // Its address serves as a non-null pi_View, which makes the movie count as shown. The value
    // itself plays no part.
    int shownView_ = 0;
};

TEST_F(ObjectQueriesTest, WalksStepOverAtMostTwoLinkedParts) {
    PlayListEntry* a = Add(0, 0, 100);
    PlayListEntry* l1 = Linked(Add(0, 100, 110));
    Linked(Add(0, 110, 120));
    PlayListEntry* b = Add(0, 120, 200);
    EXPECT_EQ(NextObjectSkipLinked(a), b);
    EXPECT_EQ(PrevObjectSkipLinked(b), a);
    EXPECT_EQ(NextObjectSkipLinked(b), nullptr);
    EXPECT_EQ(PrevObjectSkipLinked(a), nullptr);

    // Two linked parts are the limit of one step: from c the walk passes 10 to 20 and 20 to 30,
    // then returns the part at 30 although it is linked as well.
    PlayListEntry* c = Add(1, 0, 10);
    Linked(Add(1, 10, 20));
    Linked(Add(1, 20, 30));
    PlayListEntry* third = Linked(Add(1, 30, 40));
    EXPECT_EQ(NextObjectSkipLinked(c), third);  // a third linked part in a row is not skipped

    Linked(Add(2, 0, 10));
    PlayListEntry* d = Add(2, 10, 20);
    EXPECT_EQ(FirstObjectSkipLinked(Track(2)), d);
    EXPECT_EQ(FirstObjectSkipLinked(Track(5)), nullptr);
    // The walk may also start on a linked part. From l1 one more linked part lies ahead, so the
    // step still reaches b.
    EXPECT_EQ(NextObjectSkipLinked(l1), b);
}

TEST_F(ObjectQueriesTest, LastIndexAndNeighbourWalksSkipLinkedParts) {
    // Track 0: a, two linked parts, b, one linked part at the end.
    PlayListEntry* a = Add(0, 0, 100);
    PlayListEntry* l1 = Linked(Add(0, 100, 110));
    PlayListEntry* l2 = Linked(Add(0, 110, 120));
    PlayListEntry* b = Add(0, 120, 200);
    PlayListEntry* tail = Linked(Add(0, 200, 210));
    EXPECT_EQ(LastObjectSkipLinked(Track(0)), b);
    EXPECT_EQ(NextLinkedPart(a), l1);
    // These two queries look at the direct neighbour and do not search further: after l2 comes b,
    // which is not linked, so the result is null although tail follows later.
    EXPECT_EQ(NextLinkedPart(l2), nullptr);
    EXPECT_EQ(PrevLinkedPart(b), l2);
    EXPECT_EQ(PrevLinkedPart(a), nullptr);
    EXPECT_EQ(NextLinkedPart(b), tail);
    EXPECT_EQ(LastObjectSkipLinked(Track(5)), nullptr);
    EXPECT_EQ(LastObjectSkipLinked(nullptr), nullptr);

    // A track of only two linked parts has no first object.
    Linked(Add(1, 0, 10));
    Linked(Add(1, 10, 20));
    EXPECT_EQ(FirstObjectSkipLinked(Track(1)), nullptr);
    // Three linked parts in a row: the third is returned.
    PlayListEntry* first = Linked(Add(3, 0, 10));
    Linked(Add(3, 10, 20));
    PlayListEntry* third = Linked(Add(3, 20, 30));
    EXPECT_EQ(FirstObjectSkipLinked(Track(3)), third);
    // The limit of two holds backwards too: the parts at 20 and 10 are passed, and the one at 0 is
    // returned although it is linked.
    EXPECT_EQ(LastObjectSkipLinked(Track(3)), first);

    // Indexes past the end give the last object and its index.
    PlayListEntry* o[3] = {Add(2, 0, 10), Add(2, 10, 20), Add(2, 20, 30)};
    int32_t index = 1;
    EXPECT_EQ(ObjectAtIndexSkipLinked(Track(2), &index), o[1]);
    // The index is read and written: 5 is beyond the three objects, so the call returns the last
    // one and sets the index to 2.
    index = 5;
    EXPECT_EQ(ObjectAtIndexSkipLinked(Track(2), &index), o[2]);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(ObjectAtIndexSkipLinked(Track(2), nullptr), nullptr);
    index = 0;
    EXPECT_EQ(ObjectAtIndexSkipLinked(Track(5), &index), nullptr);
    index = 1;
    // Linked parts take no index: a is 0, l1 and l2 are passed over, and b is 1.
    EXPECT_EQ(ObjectAtIndexSkipLinked(Track(0), &index), b);
}

TEST_F(ObjectQueriesTest, ObjectAtDisplayPositionOfTheFirstTrack) {
    PlayListEntry* a = Add(0, 0, 100);
    Linked(Add(0, 100, 110));
    PlayListEntry* b = Add(0, 200, 300);
    // Starting from -1, a later value of 0 must have been written by the query.
    int32_t index = -1;
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 50, &index), a);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 250, &index), b);
    EXPECT_EQ(index, 1);  // the linked part is not counted
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 105), nullptr);  // only a linked part is there
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 150), nullptr);
    // The end is excluded: b covers 200 to 299.
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 300), nullptr);
    EXPECT_EQ(FindObjectAtDisplayPosition(nullptr, 0), nullptr);
}

TEST_F(ObjectQueriesTest, ExtentOfVirtualAndWaveProjects) {
    movie_->pi_Size = 4444;
    EXPECT_EQ(GetEndOfLastObject(movie_, 1), 4444);
    // With no objects on the tracks the second argument decides: 1 gives the stored pi_Size, 0
    // gives an extent of 0.
    EXPECT_EQ(GetEndOfLastObject(movie_, 0), 0);
    EXPECT_EQ(GetStartOfFirstObject(movie_), 0);

    PlayListEntry* a = Add(2, 700, 5000);
    PlayListEntry* b = Add(2, 1000, 3000);  // overlaps a's end: a's own part ends at 1000
    Add(4, 500, 900);
    a->ple_TempEndZeit = b->ple_TempEndZeit = 0;  // stale working ends are recomputed
    // This is the largest of the working ends 1000, 3000 and 900. The stored end of a, 5000, must
    // not count, because b takes over at 1000.
    EXPECT_EQ(GetEndOfLastObject(movie_, 1), 3000);
    EXPECT_EQ(a->ple_TempEndZeit, 1000);
    // The earliest start over the tracks counts: 500 on track 4 comes before 700 on track 2.
    EXPECT_EQ(GetStartOfFirstObject(movie_), 500);

    ProjektInfo* wave = Media(SI_FLAG_RAM);
    // For a wave project the extent is its length in frames, here the 100000 that Media asks for,
    // even with 0 as second argument.
    EXPECT_EQ(GetEndOfLastObject(wave, 0), 100000);
    EXPECT_EQ(GetStartOfFirstObject(wave), 0);
    EXPECT_EQ(GetEndOfLastObject(nullptr, 1), 0);
}

TEST_F(ObjectQueriesTest, ObjectAtTrackPositionUsesHalfOpenWorkingSpans) {
    PlayListEntry* a = Add(1, 0, 100);
    PlayListEntry* b = Add(1, 100, 200);
    struct Case {
        int32_t position;
        PlayListEntry* expected;
    };
    // The pairs 99 and 100, and 199 and 200, pin down the half-open rule: a position where two
    // objects meet belongs to the later one, so no position has two owners.
    const Case cases[] = {{-1, nullptr}, {0, a}, {99, a}, {100, b}, {199, b}, {200, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(FindObjectAtTrackPosition(movie_, c.position, 1), c.expected) << c.position;
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 50, 0), nullptr);
    // Track numbers run from 0 to kTrackCount - 1, so this one is just past the end and must give
    // null.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 50, kTrackCount), nullptr);
    EXPECT_EQ(FindObjectAtTrackPosition(nullptr, 50, 1), nullptr);

    // With the kind query the working end belongs to the object.
    EXPECT_EQ(FindObjectAtPositionOfKind(movie_, 200, kMaterialAudio), b);
    EXPECT_EQ(FindObjectAtPositionOfKind(movie_, 200, kMaterialVideoFile), nullptr);
    PlayListEntry* video = Add(3, 150, 300, SI_FLAG_VIDEO);
    // At 150 the audio object b on track 1 also covers the position, so the kind is what selects
    // the video on track 3.
    EXPECT_EQ(FindObjectAtPositionOfKind(movie_, 150, kMaterialVideoFile), video);
    EXPECT_EQ(FindObjectAtPositionOfKind(Media(SI_FLAG_RAM), 150, kMaskAny), nullptr);
}

TEST_F(ObjectQueriesTest, NearestAndSpanQueries) {
    PlayListEntry* o0 = Add(0, 0, 900);
    PlayListEntry* o1 = Add(0, 1000, 1900);
    PlayListEntry* o2 = Add(0, 2000, 2900, SI_FLAG_VIDEO);
    PlayListEntry* o3 = Add(0, 3000, 3900);
    // Distance is measured to the object's start: from 1400 it is 400 to o1 and 600 to o2.
    EXPECT_EQ(FindNearestObjectOnTrack(Track(0), 1400, false, kMaskAny), o1);
    EXPECT_EQ(FindNearestObjectOnTrack(Track(0), 1500, false, kMaskAny), o1);        // a tie goes to the earlier
    // The start of o2 is only 100 away but has the wrong kind. Of the audio objects, o1 is 900
    // away and o3 1100.
    EXPECT_EQ(FindNearestObjectOnTrack(Track(0), 1900, false, kMaterialAudio), o1);  // the video is skipped
    EXPECT_EQ(FindNearestObjectOnTrack(Track(0), 9999, false, kMaskAny), o3);
    Linked(o3);
    // The third argument leaves linked parts out, so o3 drops out and o2 is the nearest one left.
    EXPECT_EQ(FindNearestObjectOnTrack(Track(0), 9999, true, kMaskAny), o2);
    EXPECT_EQ(FindNearestObjectOnTrack(nullptr, 0, false, kMaskAny), nullptr);

    EXPECT_EQ(FindObjectInSpan(movie_, Track(0), 950, 1000), nullptr);  // the gap
    // The span's end is excluded, so 1000 just misses o1, while 1001 overlaps it by one frame.
    EXPECT_EQ(FindObjectInSpan(movie_, Track(0), 950, 1001), o1);
    o1->ple_Flags |= PLE_DISABLED;
    EXPECT_EQ(FindObjectInSpan(movie_, Track(0), 950, 2500), o2);
    // The span 800 to 2500 shares 100 with o0, 900 with o1 and 500 with o2. Without the disabled
    // o1, o2 has the largest share; once o1 is enabled again it wins.
    EXPECT_EQ(FindLargestOverlapInSpan(Track(0), 800, 2500, kMaskAny), o2);  // o1 disabled
    o1->ple_Flags &= ~PLE_DISABLED;
    EXPECT_EQ(FindLargestOverlapInSpan(Track(0), 800, 2500, kMaskAny), o1);
    EXPECT_EQ(FindLargestOverlapInSpan(Track(0), 800, 2500, kMaterialVideoFile), o2);
    EXPECT_EQ(FindLargestOverlapInSpan(Track(0), 950, 990, kMaskAny), nullptr);
    // The end must lie strictly after the position: o0 ends at exactly 900 and is passed over, but
    // at 899 it is still found.
    EXPECT_EQ(FindObjectEndingAfter(movie_, Track(0), 900), o1);
    EXPECT_EQ(FindObjectEndingAfter(movie_, Track(0), 899), o0);
    EXPECT_EQ(FindAudioObjectInSpan(Track(0), 1900, 3000), nullptr);  // o1 ends at 1900, o3 starts at 3000
    // o3 still carries the linked mark set above and is found all the same. The video o2, which
    // lies inside the span, is passed over.
    EXPECT_EQ(FindAudioObjectInSpan(Track(0), 1900, 3001), o3);
}

TEST_F(ObjectQueriesTest, ObjectsByNameAndByMedia) {
    PlayListEntry* a = Add(0, 0, 10);
    PlayListEntry* b = Add(2, 0, 10);
    std::strcpy(b->ple_Name, "Interview");
    EXPECT_EQ(FindObjectByNameIn(movie_, "INTERVIEW"), b);
    // This search covers one track, and b lies on track 2; the call before it covers the whole
    // project and ignores case.
    EXPECT_EQ(FindObjectByName(Track(0), "Interview"), nullptr);
    EXPECT_EQ(FindObjectByNameIn(movie_, ""), nullptr);  // unnamed objects do not match an empty name

    ProjektInfo* second = CreateMovie("Second", 2);
    PlayListEntry* c = Add(1, 0, 10, SI_FLAG_RAM, 0, second);
    ProjektInfo* audio = Media(SI_FLAG_RAM);
    // Null starts the walk, and passing the last result continues it: through the tracks of the
    // first movie, then into the second project, until null ends it.
    EXPECT_EQ(FindNextObjectUsing(audio, nullptr), a);
    EXPECT_EQ(FindNextObjectUsing(audio, a), b);
    EXPECT_EQ(FindNextObjectUsing(audio, b), c);
    EXPECT_EQ(FindNextObjectUsing(audio, c), nullptr);
    EXPECT_EQ(FindNextObjectUsing(Media(SI_FLAG_TITLE), nullptr), nullptr);
}

TEST_F(ObjectQueriesTest, ProjectsReferringToAWaveProject) {
    ProjektInfo* title = Media(SI_FLAG_TITLE);
    ProjektInfo* video = Media(SI_FLAG_VIDEO);
    // Preset to a value that is not expected back, so that the -1 after a failed search must have
    // been written by the call.
    int kind = 99;
    EXPECT_EQ(FindProjektReferringTo(title, &kind), nullptr);
    EXPECT_EQ(kind, -1);

    Add(1, 0, 10, SI_FLAG_TITLE);
    EXPECT_EQ(FindProjektReferringTo(title, &kind), movie_);
    EXPECT_EQ(kind, kReferByObject);

    // An entry of a track's further list.
    PlayListEntry* entry = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(entry, nullptr);
    entry->ple_Projekt = video;
    SampleInfo* track = Track(4);
    // The entry goes into the track's second list and not among its objects, so the reference is
    // reported as kReferByTrackEntry.
    ListAddTail(&track->si_TrackEntryList2, &entry->ple_Node, &track->si_TrackEntryCount2, 0);
    EXPECT_EQ(FindProjektReferringTo(video, &kind), movie_);
    EXPECT_EQ(kind, kReferByTrackEntry);
    SampleInfo* found = nullptr;
    EXPECT_EQ(FindVirtualProjektOfEntry(entry, &found), movie_);
    EXPECT_EQ(found, track);
    // Unlinking has to come before freeing, or the list would keep a dead node. It also removes
    // this reference to video, so the later search can succeed only through the undo snapshot.
    ListRemove(&entry->ple_Node, &track->si_TrackEntryCount2, 0);
    FreePlayListEntry(entry);
    EXPECT_EQ(FindVirtualProjektOfEntry(nullptr, &found), nullptr);
    // found still held the track from the call before, so a failed search must reset it to null.
    EXPECT_EQ(found, nullptr);

    // An object kept only in an undo snapshot.
    ProjektInfo* snapshot = CreateMovie("Snapshot", 1);
    ASSERT_NE(snapshot, nullptr);
    Add(0, 0, 10, SI_FLAG_VIDEO, 0, snapshot);
    SampleBase* root = GetSampleBase();
    // The snapshot moves from the program's project list to the movie's undo list. Left in the
    // first list, it would be found as an ordinary project with an object. The search reports the
    // movie that owns the snapshot.
    ListRemove(&snapshot->pi_Node, &root->sb_PLProjektCount, 0);
    ListAddTail(&movie_->pi_UndoPIList, &snapshot->pi_Node, &movie_->pi_UndoCount, 0);
    EXPECT_EQ(FindProjektReferringTo(video, &kind), movie_);
    EXPECT_EQ(kind, kReferByUndoSnapshot);
    // Taken off the undo list first, so that neither the list nor its count still includes the
    // project once it is deleted.
    ListRemove(&snapshot->pi_Node, &movie_->pi_UndoCount, 0);
    DeleteProjekt(snapshot);
}

TEST_F(ObjectQueriesTest, FirstObjectsOfAKind) {
    EXPECT_EQ(FindFirstAudioObject(movie_), nullptr);
    PlayListEntry* title = Add(3, 0, 100, SI_FLAG_TITLE, 5);
    PlayListEntry* picture = Add(2, 50, 100, SI_FLAG_PICTURE);
    PlayListEntry* video = Add(4, 0, 100, SI_FLAG_VIDEO);
    PlayListEntry* audio = Add(5, 0, 100, SI_FLAG_RAM);
    EXPECT_EQ(FindFirstAudioObject(movie_), audio);
    EXPECT_EQ(FindFirstVideoFileObject(movie_), video);
    EXPECT_EQ(FindFirstVideoOrPictureObject(movie_), picture);
    // The lower track wins over the earlier start: the picture begins at 50 on track 2, while the
    // title and the video begin at 0 on tracks 3 and 4.
    EXPECT_EQ(FindFirstVisualObject(movie_), picture);
    SampleInfo* track = nullptr;
    EXPECT_EQ(GetFirstObject(movie_, &track), picture);
    EXPECT_EQ(track, Track(2));

    EXPECT_EQ(FindTitleObjectOfGroup(movie_, 5), nullptr);  // only for a shown project
    movie_->pi_View = &shownView_;
    EXPECT_EQ(FindTitleObjectOfGroup(movie_, 5), title);
    EXPECT_EQ(FindTitleObjectOfGroup(movie_, 0), nullptr);
    EXPECT_EQ(FindTitleObjectOfGroup(movie_, 6), nullptr);
}

TEST_F(ObjectQueriesTest, FirstTitleIsTheOneUnderTheOpeningObject) {
    Add(2, 10, 50, SI_FLAG_TITLE);  // earliest title, not under the opening object
    // With no opening object on the first track, the search still returns a title.
    EXPECT_NE(FindFirstTitleObject(movie_), nullptr);
    PlayListEntry* opening = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* under = Add(1, 200, 400, SI_FLAG_TITLE);
    // The title on track 1 is preferred although the one on track 2 starts earlier, at 10 against
    // 200.
    EXPECT_EQ(FindFirstTitleObject(movie_), under);
    opening->ple_StartZeit = 5;  // the first object no longer opens the movie
    // With the first object starting at 5 and not 0, the preference is gone and the earliest
    // title, at 10, is returned.
    EXPECT_EQ(FindFirstTitleObject(movie_)->ple_StartZeit, 10);
    EXPECT_EQ(FindFirstTitleObject(nullptr), nullptr);
}

TEST_F(ObjectQueriesTest, CountingByStateAndKind) {
    PlayListEntry* audio = Add(0, 0, 1000);
    PlayListEntry* disabled = Add(0, 1000, 2000);
    disabled->ple_Flags |= PLE_DISABLED;
    Add(1, 0, 1000, SI_FLAG_MIDI);
    Add(1, 1000, 2000, SI_FLAG_SYNTH);
    // The fake service denies music data for the media held in silentMedia and for no other, so
    // changing this pointer changes which objects are silent.
    services_.silentMedia = Media(SI_FLAG_3D_EFFECT);
    Add(2, 0, 100, SI_FLAG_3D_EFFECT);
    PlayListEntry* video = Add(3, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* muted = Add(4, 500, 1500, SI_FLAG_VIDEO);
    muted->ple_Flags |= PLE_MUTED;
    EXPECT_EQ(CountAudibleObjects(movie_), 3);  // audio, MIDI, synthesizer
    services_.silentMedia = Media(SI_FLAG_RAM);
    EXPECT_EQ(CountAudibleObjects(movie_), 2);  // the music data calls the audio silent
    EXPECT_EQ(CountAudibleObjects(Media(SI_FLAG_RAM)), 0);
    // Seven objects were placed and one is disabled. A muted object still counts as enabled.
    EXPECT_EQ(CountEnabledObjects(movie_), 6);
    EXPECT_EQ(CountEnabledObjects(nullptr), 0);

    EXPECT_EQ(CountVideoObjectsAt(movie_, 999), 1);
    EXPECT_EQ(CountVideoObjectsAt(movie_, 1000), 0);     // end excluded; the muted one does not count
    // Both neighbours of a cut count here: audio, MIDI and the first video end at 1000, while the
    // disabled object and the synthesizer start there. The muted video spans it, which makes 6.
    EXPECT_EQ(CountObjectsAtPosition(movie_, 1000), 6);  // end included
    Select(audio);
    Select(video);
    EXPECT_EQ(CountSelectedObjectsAt(movie_, 1000, 0), 2);
    // With 0x1 the end no longer belongs to the object. Both selected objects end at 1000, so the
    // count falls from 2 to 0, while at 500 both are still inside.
    EXPECT_EQ(CountSelectedObjectsAt(movie_, 1000, 0x1), 0);
    EXPECT_EQ(CountSelectedObjectsAt(movie_, 500, 0x1), 2);

    EXPECT_EQ(CountPlainVideoObjects(movie_), 2);
    video->ple_CollageSlot = 1;
    muted->ple_KeyingFlags |= kKeyingBackgroundLayer;
    // A collage slot or the background layer mark is enough to disqualify a video; each of the two
    // objects has one of them.
    EXPECT_EQ(CountPlainVideoObjects(movie_), 0);
}

TEST_F(ObjectQueriesTest, SmartPreviewCountsDisabledObjectsToo) {
    ProjektInfo* smart = CreateMovie("SMART.prv", 1);
    ASSERT_NE(smart, nullptr);
    Add(0, 0, 10, SI_FLAG_RAM, 0, smart)->ple_Flags |= PLE_DISABLED;
    Add(0, 10, 20, SI_FLAG_RAM, 0, smart);
    // An ordinary movie would give 1 here, since disabled objects are left out. This project is
    // set apart by its name.
    EXPECT_EQ(CountEnabledObjects(smart), 2);
}

TEST_F(ObjectQueriesTest, VisibleVisualObjectsOfTheFirstTrack) {
    Add(0, 0, 10, SI_FLAG_VIDEO);
    Add(0, 10, 20, SI_FLAG_PICTURE);
    Linked(Add(0, 20, 30, SI_FLAG_VIDEO));
    Add(0, 30, 40, SI_FLAG_VIDEO | SI_FLAG_3D_EFFECT);
    Add(0, 40, 50, SI_FLAG_TITLE);  // not video or picture
    PlayListEntry* border = Add(0, 50, 60, SI_FLAG_PICTURE);
    // The picture is excluded because of its source path, which lies in the Borders folder; its
    // material and flags are those of an ordinary picture.
    std::strcpy(border->ple_SourceFileName, "C:\\Program\\Borders\\frame.png");
    PlayListEntry* layer = Add(0, 60, 70, SI_FLAG_PICTURE);
    layer->ple_KeyingFlags = kKeyingBackgroundLayer;
    Add(1, 0, 10, SI_FLAG_VIDEO);                     // not the first track
    EXPECT_EQ(CountVisibleVisualObjects(movie_), 0);  // not shown
    movie_->pi_View = &shownView_;
    // What remains is the video at 0 and the picture at 10. The others on the track each fail for
    // a single reason, so a broken condition raises the count.
    EXPECT_EQ(CountVisibleVisualObjects(movie_), 2);
}

TEST_F(ObjectQueriesTest, EdgesForSnapping) {
    movie_->pi_Size = 10;
    // The result is signed, edge minus position: 0 - 3 gives -3, a move to the left.
    EXPECT_EQ(NearestEdge(movie_, 3, 0), -3);  // position 0 is an edge of an empty project
    movie_->pi_Size = 100000;

    PlayListEntry* a = Add(1, 1000, 2000);
    a->ple_HotOffset = 300;                 // hot point at 1300
    PlayListEntry* b = Add(1, 1900, 2600);  // cuts a: a's end is no snap edge
    // Add sets the working end to the object's own end, so the cut at b's start is entered by
    // hand.
    a->ple_TempEndZeit = 1900;
    EXPECT_EQ(NearestEdge(movie_, 1290, 0), 10);
    // 1900 - 1980 is -80. The stored end of a, 2000, would be nearer at +20 and must not win.
    EXPECT_EQ(NearestEdge(movie_, 1980, 0), -80);  // b's start, not a's cut end
    EXPECT_EQ(NearestEdge(movie_, 2590, 0), 10);
    b->ple_Flags |= PLE_SELECTED;
    // Objects carrying the given flags are left out, as when they are being dragged. The hot point
    // gives 1300 - 2590; a's cut end at 1900 would be nearer but is still no edge.
    EXPECT_EQ(NearestEdge(movie_, 2590, PLE_SELECTED), -1290);  // b excluded: a's hot point
    a->ple_StoredBytes[0] |= kStoredByteNoSnap;
    EXPECT_EQ(NearestEdge(movie_, 2590, PLE_SELECTED), -2590);  // only position 0 is left

    EXPECT_EQ(DistanceToNextEdge(Track(1), 1100), 200);
    // Only edges strictly after the position count, so the hot point at 1300 is passed and the
    // next is 1900. The no-snap mark on a, still set, does not affect these distances.
    EXPECT_EQ(DistanceToNextEdge(Track(1), 1300), 600);
    EXPECT_EQ(DistanceToNextEdge(Track(1), 2600), 0);
    EXPECT_EQ(DistanceToPrevEdge(Track(1), 1100), -100);
    // A result of 0 means that no edge lies further that way, so callers cannot read it as a
    // distance. Position 0 is not an edge for this query.
    EXPECT_EQ(DistanceToPrevEdge(Track(1), 1000), 0);
    Add(3, 1150, 1160);
    // The smallest distance over the tracks wins: 1150 on track 3 is 50 away, the hot point on
    // track 1 is 200 away.
    EXPECT_EQ(MinDistanceToNextEdge(movie_, 1100), 50);
    EXPECT_EQ(MinDistanceToPrevEdge(movie_, 1170), -10);
    EXPECT_EQ(MinDistanceToNextEdge(movie_, 5000), 0);
    EXPECT_EQ(MinDistanceToPrevEdge(movie_, 500), 0);
}

TEST_F(ObjectQueriesTest, RebuildingOverviewsOfSelectedAudio) {
    PlayListEntry* selected = Select(Add(0, 0, 1000));
    PlayListEntry* sameMedia = Add(2, 0, 1000);
    PlayListEntry* other = Add(3, 0, 1000, SI_FLAG_MIDI);
    // The redraw flags are cleared so that one found set later must come from the rebuild.
    selected->ple_Flags &= ~PLE_NEEDS_REDRAW;
    sameMedia->ple_Flags &= ~PLE_NEEDS_REDRAW;
    other->ple_Flags &= ~PLE_NEEDS_REDRAW;

    services_.linkedTracks = true;  // the track synchronisation takes the command
    RebuildSelectedOverviews(movie_);
    EXPECT_EQ(selected->ple_SampleInfo->si_Overview, nullptr);
    EXPECT_EQ(services_.trackRedraws, 0);

    services_.linkedTracks = false;
    // Overviews are switched off for the whole program, yet the rebuild must still make one, so it
    // has to lift the option for its own work and restore it afterwards.
    SetProjektCreateOptions(kProjektOptionNoOverviews);
    RebuildSelectedOverviews(movie_);
    EXPECT_NE(selected->ple_SampleInfo->si_Overview, nullptr);
    // This object is not selected but shows the same media, so its drawing is out of date as well.
    EXPECT_NE(sameMedia->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(other->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(services_.trackRedraws, 1);
    EXPECT_EQ(GetProjektCreateOptions(), kProjektOptionNoOverviews);  // the program option is back
    // The option is global and would otherwise carry over into later tests.
    SetProjektCreateOptions(0);
}

}  // namespace
