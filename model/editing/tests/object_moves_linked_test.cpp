// Object moves: flag bits spread to linked partners, the redraw of changed
// tracks, and the media offset against an object's position.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/editing/object_moves.h"
#include "model/editing/track_invalidation.h"
#include "model/editing/tests/ripple_test_support.h"
#include "model/records/project_services.h"

namespace {

// The bit the spreading tests pass in and read back through Marked. They count on Add leaving it
// unset, since an object that is not reached must read as unmarked.
constexpr uint32_t kMark = 0x4000000;

// Snaps to a grid of 1000 samples.
class GridArranger : public IArrangerServices {
public:
    // The rounding picks the direction: 1.0 goes up, 0.0 goes down and any other value goes to the
    // nearest point. 2300 gives 3000, 2000 and 2000 in that order. Integer division cuts towards
    // zero, so this holds for positions from 0 on only.
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double rounding, int) override {
        if (rounding == 1.0) return (position + 999) / 1000 * 1000;
        if (rounding == 0.0) return position / 1000 * 1000;
        return (position + 500) / 1000 * 1000;
    }
};

// Counts the zooms to the whole project, so that a test can tell this answer to a longer
// arrangement from a plain redraw.
class RecordingViews : public IProjectServices {
public:
    void ZoomViewToProject(ProjektInfo*, bool) override { ++zooms; }
    int zooms = 0;
};

// The counterpart for redraws. Neither counter is reset between moves, so expected values add up
// over a test.
class RecordingRedraws : public IArrangerServices {
public:
    void RedrawArrangement(ProjektInfo*, int) override { ++redraws; }
    int redraws = 0;
};

class LinkedObjectsTest : public ripple_test::RippleFixture {
protected:
    void SetUp() override {
        RippleFixture::SetUp();
    }
    // The services are held as plain pointers to locals of a test or to grid_. They are taken out
    // before the base class tears down, also for a test that leaves its own installed.
    void TearDown() override {
        SetProjectServices(nullptr);
        SetArrangerServices(nullptr);
        RippleFixture::TearDown();
    }
    static bool Marked(const PlayListEntry* ple) { return (ple->ple_Flags & kMark) != 0; }

    // The tracks marked for redraw in every view (and changed), in order;
    // the marks are taken off again.
    std::vector<SampleInfo*> TakeInvalidated() {
        std::vector<SampleInfo*> marked;
        for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            bool all = (t->si_RedrawFlags & SI_REDRAW_CHANGED) != 0;
            for (SampleViewRecord& r : t->si_ViewRecords) {
                // A view without the mark rules the track out, but the loop still goes on to clear
                // the remaining views. Otherwise an old mark could show up in the next call.
                all = all && (r.svr_Rect.RedrawBits & kViewRectMustRedraw) != 0;
                r.svr_Rect.RedrawBits = 0;
            }
            if (all) marked.push_back(t);
            t->si_RedrawFlags &= ~SI_REDRAW_CHANGED;
        }
        return marked;
    }
    // Sets only the counter and no redraw mark, so a mark found later comes from the call under
    // test.
    static void MarkChanged(SampleInfo* track) { track->si_ChangeCount[0] = 1; }
    GridArranger grid_;
};

// Each object but the stranger is tied to the video in a different way: the same span on the next
// track, a chapter id, a link number, a group, or the link number of a partner.
TEST_F(LinkedObjectsTest, FlagsSpreadToPartnersLinksAndGroup) {
    PlayListEntry* video = Add(1, 1000, 3000, SI_FLAG_VIDEO, 7);
    PlayListEntry* audio = Add(2, 1000, 3000, SI_FLAG_RAM);
    PlayListEntry* chapterPartner = Add(0, 5000, 6000, SI_FLAG_TITLE);
    PlayListEntry* partnerLink = Add(5, 8000, 9000, SI_FLAG_MIDI);
    PlayListEntry* ownLink = Add(4, 9000, 9500, SI_FLAG_RAM);
    PlayListEntry* groupMate = Add(3, 1200, 2900, SI_FLAG_PICTURE, 7);
    PlayListEntry* stranger = Add(0, 0, 500, SI_FLAG_VIDEO);
    SetObjectChapterId(video, 12);
    chapterPartner->ple_PartnerKind = 4;
    SetObjectChapterId(chapterPartner, 12);
    // Number 9 joins the chapter partner and partnerLink but not the video, so partnerLink is
    // reached only if the spread goes on from a partner to that partner's own number.
    chapterPartner->ple_LinkNumber = 9;
    partnerLink->ple_LinkNumber = 9;
    video->ple_LinkNumber = 11;
    ownLink->ple_LinkNumber = 11;

    SetFlagsOnLinkedObjects(movie_, video, kMark, true);
    for (PlayListEntry* o : {video, audio, chapterPartner, partnerLink, ownLink, groupMate})
        EXPECT_TRUE(Marked(o)) << o->ple_StartZeit;
    EXPECT_FALSE(Marked(stranger));

    // Clearing reaches the partners, not the link number list nor the group.
    ClearFlagsOnLinkedObjects(movie_, video, kMark, true);
    // partnerLink is cleared through number 9 of the chapter partner, while number 11, the video's
    // own, is not followed.
    for (PlayListEntry* o : {video, audio, chapterPartner, partnerLink}) EXPECT_FALSE(Marked(o));
    EXPECT_TRUE(Marked(ownLink));
    EXPECT_TRUE(Marked(groupMate));

    // The bit is off the video by now, so the check below shows that without a project not even
    // the object itself is marked.
    SetFlagsOnLinkedObjects(nullptr, video, kMark, true);
    SetFlagsOnLinkedObjects(movie_, nullptr, kMark, true);
    EXPECT_FALSE(Marked(video));
}

TEST_F(LinkedObjectsTest, CoveredTitleCountsOnlyWithoutChapterPartnerAndPartnersOnly) {
    PlayListEntry* video = Add(1, 1000, 3000, SI_FLAG_VIDEO);
    // Lies wholly inside the video's span, two tracks away, with no id, number or group in common.
    PlayListEntry* title = Add(3, 1500, 2500, SI_FLAG_TITLE);
    // Chapter id 0 pairs with nothing, not even another object without a chapter.
    PlayListEntry* noChapter = Add(0, 6000, 7000, SI_FLAG_TITLE);
    noChapter->ple_PartnerKind = 4;
    // With true as the last argument the covered title is left out; with false it is taken in, for
    // setting and for clearing alike.
    SetFlagsOnLinkedObjects(movie_, video, kMark, true);
    EXPECT_FALSE(Marked(title));
    EXPECT_FALSE(Marked(noChapter));
    SetFlagsOnLinkedObjects(movie_, video, kMark, false);
    EXPECT_TRUE(Marked(title));
    ClearFlagsOnLinkedObjects(movie_, video, kMark, false);
    EXPECT_FALSE(Marked(title));
    EXPECT_FALSE(Marked(video));
}

TEST_F(LinkedObjectsTest, ReinsertOnTheFirstTrackTakesThePartnersAlong) {
    // Shares group 3 with the edited object, so a move that followed the group would wrongly drag
    // it along.
    PlayListEntry* head = Add(0, 0, 1000, SI_FLAG_VIDEO, 3);
    PlayListEntry* headSound = Add(1, 0, 1000, SI_FLAG_RAM, 3);
    PlayListEntry* edited = Add(0, 1000, 2000, SI_FLAG_VIDEO, 3);
    PlayListEntry* sound = Add(1, 1000, 2000, SI_FLAG_RAM);
    PlayListEntry* next = Add(0, 2000, 3000, SI_FLAG_VIDEO);
    PlayListEntry* nextSound = Add(1, 2000, 3000, SI_FLAG_RAM);
    EXPECT_TRUE(ReinsertObject(movie_, edited, 500));
    // The group part before the edited object stays with its sound.
    EXPECT_EQ(head->ple_StartZeit, 0);
    EXPECT_EQ(headSound->ple_StartZeit, 0);
    EXPECT_EQ(edited->ple_StartZeit, 1500);
    EXPECT_EQ(sound->ple_StartZeit, 1500);
    EXPECT_EQ(next->ple_StartZeit, 2500);
    EXPECT_EQ(nextSound->ple_StartZeit, 2500);
    // Nothing was selected before the call, so no selection may be left behind by it.
    for (PlayListEntry* o : {head, headSound, edited, sound, next, nextSound})
        EXPECT_EQ(o->ple_Flags & PLE_SELECTED, 0u);

    // On another track only the object and what follows it on its track move.
    PlayListEntry* upper = Add(2, 0, 1000, SI_FLAG_VIDEO);
    // Has the same span as the object above it, as the sounds have on the first two tracks, yet it
    // must stay at 0.
    PlayListEntry* below = Add(3, 0, 1000, SI_FLAG_RAM);
    EXPECT_TRUE(ReinsertObject(movie_, upper, 400));
    EXPECT_EQ(upper->ple_StartZeit, 400);
    EXPECT_EQ(below->ple_StartZeit, 0);
}

TEST_F(LinkedObjectsTest, ChangedTracksAreRedrawnOnceAndCleared) {
    // Takes off whatever the setup has marked, so that the comparison sees only the marks of the
    // call below.
    TakeInvalidated();
    MarkChanged(Track(1));
    MarkChanged(Track(3));
    InvalidateChangedTracks(movie_);
    EXPECT_EQ(TakeInvalidated(), (std::vector<SampleInfo*>{Track(1), Track(3)}));
    EXPECT_FALSE(HasTrackChanges(Track(1)));
    EXPECT_FALSE(HasTrackChanges(Track(3)));
    // The first call has used up the change counts, so a second one finds nothing to redraw.
    InvalidateChangedTracks(movie_);
    EXPECT_TRUE(TakeInvalidated().empty());
    // Every move ends with it.
    PlayListEntry* ple = Add(2, 1000, 2000);
    // Adding the object may have marked tracks as well, so the marks are emptied again before the
    // move.
    TakeInvalidated();
    MarkChanged(Track(2));
    EXPECT_EQ(MoveObject(movie_, 500, 0, ple, 16), 500);
    EXPECT_EQ(TakeInvalidated(), std::vector<SampleInfo*>{Track(2)});
    EXPECT_FALSE(HasTrackChanges(Track(2)));
}

TEST_F(LinkedObjectsTest, LengthUpdateZoomsOutAfterAMoveLaterElseRedraws) {
    RecordingViews views;
    RecordingRedraws redraws;
    SetProjectServices(&views);
    SetArrangerServices(&redraws);
    PlayListEntry* ple = Add(2, 1000, 2000);
    EXPECT_EQ(MoveObject(movie_, 500, 0, ple, 16 | kMoveUpdateLength), 500);
    EXPECT_EQ(views.zooms, 1);
    EXPECT_EQ(redraws.redraws, 0);
    // Moving back from 1500 to 1300 leaves the zoom count at 1 and asks for one redraw instead.
    EXPECT_EQ(MoveObject(movie_, -200, 0, ple, 16 | kMoveUpdateLength), -200);
    EXPECT_EQ(views.zooms, 1);
    EXPECT_EQ(redraws.redraws, 1);
    // Both recorders die with the test body, before TearDown runs, so their pointers must not
    // outlast it.
    SetProjectServices(nullptr);
    SetArrangerServices(nullptr);
}

TEST_F(LinkedObjectsTest, MediaOffsetSlidesTheMediaAgainstThePosition) {
    PlayListEntry* ple = Add(2, 1000, 3000);
    ple->ple_StartSample = 1000;
    ple->ple_EndSample = 3000;
    // A zero offset, no project and no object must each leave everything as it was.
    const ripple_test::Snapshot before = Take(~0u);
    OffsetObjectMedia(movie_, 0, ple);
    OffsetObjectMedia(nullptr, 400, ple);
    OffsetObjectMedia(movie_, 400, nullptr);
    EXPECT_EQ(Take(~0u), before);
    EXPECT_EQ(ple->ple_StartSample, 1000);

    // The window 1000 to 3000 goes back by 400 to 600 to 2600: its length stays 2000 and the
    // object keeps its place.
    OffsetObjectMedia(movie_, 400, ple);
    EXPECT_EQ(ple->ple_StartZeit, 1000);
    EXPECT_EQ(ple->ple_StartSample, 600);
    EXPECT_EQ(ple->ple_EndSample, 2600);
    // A reversed object plays its media backwards: the media slides the other way.
    SFXSetActive(ple, kFxIdReverse);
    // The same offset now adds 400, which brings the window back to 1000 to 3000.
    OffsetObjectMedia(movie_, 400, ple);
    EXPECT_EQ(ple->ple_StartSample, 1000);
    EXPECT_EQ(ple->ple_EndSample, 3000);
    EXPECT_EQ(ple->ple_StartZeit, 1000);
}

TEST_F(LinkedObjectsTest, MediaOffsetMovesAJoinedLinkedPairOnTheGrid) {
    // Ends at 1000, exactly where the object starts. This contact is what makes the offset move
    // both objects instead of sliding the media.
    PlayListEntry* part = Add(2, 0, 1000);
    part->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* ple = Add(2, 1000, 3000);
    // A start other than 0 that has to survive all three moves, as proof that the media did not
    // slide.
    ple->ple_StartSample = 500;
    // Without a grid the pair moves by the offset itself.
    OffsetObjectMedia(movie_, 400, ple);
    EXPECT_EQ(part->ple_StartZeit, 400);
    EXPECT_EQ(ple->ple_StartZeit, 1400);
    EXPECT_EQ(ple->ple_StartSample, 500);

    // With a grid of 1000 the start lands on the nearest grid point...
    SetArrangerServices(&grid_);
    // 1400 plus 200 is 1600, and the nearest point is 2000. The pair therefore moves by 600, not
    // 200, which takes the part from 400 to 1000.
    OffsetObjectMedia(movie_, 200, ple);
    EXPECT_EQ(ple->ple_StartZeit, 2000);
    EXPECT_EQ(part->ple_StartZeit, 1000);
    // ...and when that falls short of the offset, on the next one up.
    OffsetObjectMedia(movie_, 300, ple);
    EXPECT_EQ(ple->ple_StartZeit, 3000);
    EXPECT_EQ(part->ple_StartZeit, 2000);
    EXPECT_EQ(ple->ple_StartSample, 500);
}

TEST_F(LinkedObjectsTest, MediaOffsetMovesAFollowingLinkedPart) {
    PlayListEntry* ple = Add(2, 1000, 3000);
    // The mirrored case: the linked part starts at 3000, where the object ends.
    PlayListEntry* part = Add(2, 3000, 4000);
    part->ple_Flags2 |= PLE2_LINKED_PART;
    ple->ple_StartSample = 500;
    OffsetObjectMedia(movie_, 300, ple);
    EXPECT_EQ(ple->ple_StartZeit, 1300);
    EXPECT_EQ(part->ple_StartZeit, 3300);
    EXPECT_EQ(ple->ple_StartSample, 500);
    // A linked part that does not touch the object is no join: the media slides.
    part->ple_StartZeit += 100;
    part->ple_EndZeit += 100;
    // The working end is set by hand along with the end, so that the two agree as they do for a
    // part that was moved.
    part->ple_TempEndZeit = part->ple_EndZeit;
    OffsetObjectMedia(movie_, 300, ple);
    EXPECT_EQ(ple->ple_StartZeit, 1300);
    // 500 less the offset of 300, while the object stays at 1300.
    EXPECT_EQ(ple->ple_StartSample, 200);
}

}  // namespace
