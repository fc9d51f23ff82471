// An object's length set together with its partners on a real movie: the
// media edges move symmetrically as far as the media allows, the partners
// follow (one ending before the object only where the new end cuts into
// it), the objects behind it on its track move by the change, transitions
// too long for a shortened object are shrunk, and a change that would pass
// the arrangement's last position is refused untouched.
#include "app/arranger/editing/object_length_with_partners.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

#include "app/arranger/editing/object_move_group.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "engine/video/transitions/transition_commands.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_removal.h"

namespace object_length_with_partners_test {

using editing_test::EditingFixture;

// (start, end, start sample, end sample) of an object.
using Span = std::tuple<int32_t, int32_t, int32_t, int32_t>;
Span SpanOf(const PlayListEntry* o) { return {o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample, o->ple_EndSample}; }

class ObjectLengthWithPartners : public EditingFixture {
protected:
    // An object whose media window starts at `startSample`.
    PlayListEntry* At(int32_t track, int32_t start, int32_t end, int32_t startSample, uint32_t material,
                      int32_t group = 0) {
        PlayListEntry* o = Add(track, start, end, material, group);
        o->ple_StartSample = o->ple_OrigStartSample = startSample;
        o->ple_EndSample = o->ple_OrigEndSample = startSample + (end - start);
        return o;
    }
    std::vector<Span> All() {
        std::vector<Span> all;
        for (int32_t t = 0; t < kTrackCount; ++t)
            for (PlayListEntry* o : On(t)) all.push_back(SpanOf(o));
        return all;
    }
};

TEST_F(ObjectLengthWithPartners, LengtheningOpensTheMediaOnBothSidesAndMovesTheTrackBehind) {
    PlayListEntry* lead = At(0, 10000, 30000, 40000, SI_FLAG_VIDEO, 1);
    PlayListEntry* sound = At(1, 10000, 30000, 40000, SI_FLAG_RAM, 1);
    PlayListEntry* next = At(0, 30000, 40000, 0, SI_FLAG_VIDEO);
    PlayListEntry* nextSound = At(2, 30000, 40000, 0, SI_FLAG_RAM);
    PlayListEntry* other = At(3, 35000, 45000, 0, SI_FLAG_RAM);
    ASSERT_EQ(CollectMoveGroupObjects(lead, movie_), (std::vector<PlayListEntry*>{lead, sound}));

    const std::vector<Span> before = All();
    EXPECT_EQ(SetObjectLengthWithPartners(lead, 20000), 20000) << "its present length";
    EXPECT_EQ(All(), before);

    EXPECT_EQ(SetObjectLengthWithPartners(lead, 28000), 28000);
    EXPECT_EQ(SpanOf(lead), Span(10000, 38000, 36000, 64000)) << "half the change on each media edge";
    EXPECT_EQ(SpanOf(sound), Span(10000, 38000, 36000, 64000)) << "its sound with it";
    EXPECT_EQ(SpanOf(next), Span(38000, 48000, 0, 10000)) << "the track behind moves by the change";
    EXPECT_EQ(SpanOf(nextSound), Span(38000, 48000, 0, 10000)) << "with the sound lying under it";
    EXPECT_EQ(SpanOf(other), Span(35000, 45000, 0, 10000)) << "the rest of other tracks stays";

    EXPECT_EQ(SetObjectLengthWithPartners(lead, 20000), 20000);
    EXPECT_EQ(SpanOf(lead), Span(10000, 30000, 40000, 60000)) << "shrinking closes both edges again";
    EXPECT_EQ(SpanOf(next), Span(30000, 40000, 0, 10000));
}

TEST_F(ObjectLengthWithPartners, AMediaEdgeGivesWhatItHasAndTheOtherTakesTheRest) {
    // The media project holds 100000 frames.
    const struct {
        int32_t startSample, length, wantStartSample, wantEndSample, wantLength;
    } cases[] = {
        {40000, 28000, 36000, 64000, 28000},  // room on both sides
        {1000, 28000, 0, 28000, 28000},       // the start has 1000 left: the end takes 7000
        {78000, 28000, 72000, 100000, 28000}, // the end has 2000 left: the start takes 6000
        {0, 150000, 0, 100000, 100000},       // both at their limits: the whole media
    };
    for (const auto& c : cases) {
        PlayListEntry* o = At(3, 10000, 30000, c.startSample, SI_FLAG_VIDEO);
        EXPECT_EQ(SetObjectLengthWithPartners(o, c.length), c.wantLength) << c.startSample;
        EXPECT_EQ(SpanOf(o), Span(10000, 10000 + c.wantLength, c.wantStartSample, c.wantEndSample)) << c.startSample;
        DeleteProjectObject(movie_, o);
    }
}

TEST_F(ObjectLengthWithPartners, APartnerEndingBeforeTheObjectIsOnlyCutWhereTheNewEndReachesIt) {
    PlayListEntry* lead = At(0, 10000, 30000, 40000, SI_FLAG_VIDEO);
    PlayListEntry* title = At(1, 10000, 28000, 0, SI_FLAG_TITLE);  // an overlay ending 2000 early
    ASSERT_EQ(CollectMoveGroupObjects(lead, movie_), (std::vector<PlayListEntry*>{lead, title}));
    EXPECT_EQ(PartnerEndDelta(title, lead, 5000), 0);
    EXPECT_EQ(PartnerEndDelta(title, lead, -1000), 0);
    EXPECT_EQ(PartnerEndDelta(title, lead, -5000), -3000);
    EXPECT_EQ(PartnerEndDelta(lead, lead, -5000), -5000);

    EXPECT_EQ(SetObjectLengthWithPartners(lead, 26000), 26000);
    EXPECT_EQ(title->ple_EndZeit, 28000) << "not lengthened";
    EXPECT_EQ(SetObjectLengthWithPartners(lead, 19000), 19000);
    EXPECT_EQ(title->ple_EndZeit, 28000) << "the new end does not reach it";
    EXPECT_EQ(SetObjectLengthWithPartners(lead, 15000), 15000);
    EXPECT_EQ(title->ple_EndZeit, 25000) << "cut to the new end";
}

TEST_F(ObjectLengthWithPartners, AChangePastTheLastPositionIsRefusedUntouched) {
    PlayListEntry* first = At(0, 0, 20000, 40000, SI_FLAG_VIDEO);
    PlayListEntry* last = At(2, INT_MAX - 3000, INT_MAX - 2000, 0, SI_FLAG_RAM);
    const std::vector<Span> before = All();
    EXPECT_EQ(SetObjectLengthWithPartners(first, 22000), kGroupLengthTooLong);
    EXPECT_EQ(All(), before);
    EXPECT_EQ(SetObjectLengthWithPartners(first, 20500), 20500) << "what still fits is done";
    (void)last;
}

TEST_F(ObjectLengthWithPartners, NoObjectOrNoArrangementAnswersMinusOne) {
    EXPECT_EQ(SetObjectLengthWithPartners(nullptr, 1000), -1);
    EXPECT_EQ(ChangeGroupLength({}, 1000, movie_), -1);
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(loose, nullptr);
    loose->ple_EndZeit = 1000;
    EXPECT_EQ(SetObjectLengthWithPartners(loose, 2000), -1) << "in no arrangement";
    EXPECT_EQ(loose->ple_EndZeit, 1000);
    DeleteUnlinkedPlayListEntry(loose);
}

TEST_F(ObjectLengthWithPartners, ShrinkingBelowItsTransitionsShortensThemInProportion) {
    // Pictures crossfading: 2000 into the middle one, 4000 out of it.
    PlayListEntry* before = At(0, 0, 10000, 0, SI_FLAG_PICTURE);
    PlayListEntry* middle = At(0, 8000, 28000, 0, SI_FLAG_PICTURE);
    PlayListEntry* after = At(0, 24000, 40000, 0, SI_FLAG_PICTURE);
    ASSERT_EQ(GetIncomingTransitionLength(movie_, middle), 2000);
    ASSERT_EQ(GetObjectTransitionLength(movie_, middle), 4000);

    EXPECT_EQ(SetObjectLengthWithPartners(middle, 3000), 3000);
    EXPECT_EQ(middle->ple_EndZeit - middle->ple_StartZeit, 3000);
    EXPECT_EQ(GetIncomingTransitionLength(movie_, middle), 300) << "scaled by 3000/20000";
    EXPECT_EQ(GetObjectTransitionLength(movie_, middle), 600);
    EXPECT_EQ(before->ple_EndZeit - middle->ple_StartZeit, 300);
    EXPECT_EQ(middle->ple_EndZeit - after->ple_StartZeit, 600);
    EXPECT_EQ(after->ple_EndZeit - after->ple_StartZeit, 16000) << "the picture behind keeps its length";
}

}  // namespace object_length_with_partners_test
