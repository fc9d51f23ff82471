// The partner search of a dropped transition on real model projects: the
// outgoing and incoming objects over overlaps, gaps and nearby tracks, the
// audio partners that widen a side, strict drops, and the empty tracks moved
// into place (three at most, nothing changed otherwise).
#include "app/dialogs/transitions/transition_partners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_services.h"

namespace transition_partners_test {

// One list receives the calls of both service interfaces, so a test can check their order across
// the two as well as within each.
class Recorder : public IUndoServices, public IArrangerServices {
public:
    void MixerBeforeTrackChange(ProjektInfo*) override { calls.push_back("mixer begin"); }
    void MixerAfterTrackChange(ProjektInfo*) override { calls.push_back("mixer end"); }
    void RefreshProjectViews(ProjektInfo*) override { calls.push_back("views"); }
    void RedrawArrangement(ProjektInfo*, int) override { calls.push_back("redraw"); }
    std::vector<std::string> calls;
};

class TransitionPartnersTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetUndoServices(&recorder_);
        SetArrangerServices(&recorder_);
    }
    // The services were given a pointer to recorder_, a member of this fixture, so they are reset
    // while it still exists. Leaving them set would keep a dangling pointer for the next test.
    void TearDown() override {
        SetArrangerServices(nullptr);
        SetUndoServices(nullptr);
        QueryFixture::TearDown();
    }
    PlayListEntry* Video(int32_t track, int32_t start, int32_t end, int32_t group = 0) {
        return Add(track, start, end, SI_FLAG_VIDEO, group);
    }
    // Walks the list itself and ignores si_TrackNumber, so a test can compare the real order
    // before and after a move and check the numbers separately.
    std::vector<SampleInfo*> Tracks() {
        std::vector<SampleInfo*> out;
        for (auto* si = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            out.push_back(si);
        return out;
    }
    Recorder recorder_;
};

TEST_F(TransitionPartnersTest, ChoosingPrefersAnEdgeInTheWindowThenTheNearerEnd) {
    PlayListEntry* endsIn = Video(0, 0, 1000);
    PlayListEntry* startsIn = Video(1, 950, 3000);
    PlayListEntry* farEnd = Video(2, 0, 5000);
    PlayListEntry* nearEnd = Video(3, 0, 1500);
    // farEnd has its edges at 0 and 5000, both outside 900..1100, while endsIn ends at 1000, so
    // the second argument wins.
    EXPECT_EQ(ChooseTransitionCandidate(farEnd, endsIn, 900, 1100), endsIn);
    EXPECT_EQ(ChooseTransitionCandidate(endsIn, startsIn, 900, 1100), endsIn);  // the first one that fits
    EXPECT_EQ(ChooseTransitionCandidate(farEnd, startsIn, 900, 1100), startsIn);
    // Neither object has an edge in the window, so the distance of the ends to 1100 decides: 3900
    // for farEnd against 400 for nearEnd.
    EXPECT_EQ(ChooseTransitionCandidate(farEnd, nearEnd, 900, 1100), nearEnd);
    EXPECT_EQ(ChooseTransitionCandidate(nearEnd, nearEnd, 900, 1100), nearEnd);
}

// Each case builds its objects on a fresh movie, then drops on a track and window.
TEST_F(TransitionPartnersTest, TheSearchFollowsOverlapsGapsAndTrackDistances) {
    // The tracks are expected apart from the objects because a rejected drop returns null objects
    // but still reports the tracks the search had settled on.
    struct Expect {
        int outgoing, incoming;  // index into the case's objects, -1 none
        int32_t outgoingTrack, incomingTrack;
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 3>> videos;  // track, start, end
        int32_t drop, w0, w1;
        bool strict;
        Expect expect;
    };
    // In "three tracks apart" the tracks 0 and 3 differ by 3, more than the 2 allowed without an
    // audio partner. In "single outgoing on track 2" the missing side counts as track -1, which
    // again gives 3. "A drop far from both" fails because track 4 lies beyond last + 1 = 2. In
    // "strict next to them" the drop on track 1 hits the incoming track itself, with no track of
    // its own between the two sides.
    const Case cases[] = {
        {"overlapping on one track", {{1, 0, 1000}, {1, 800, 2000}}, 1, 790, 1010, false, {0, 1, 1, 1, true}},
        {"one object ending in the window", {{0, 0, 1000}}, 0, 900, 1100, false, {0, -1, 0, -1, true}},
        {"one object starting in the window", {{1, 1000, 2000}}, 1, 900, 1100, false, {-1, 0, -1, 1, true}},
        {"a gap between neighbours", {{0, 0, 1000}, {0, 1200, 2000}}, 0, 950, 1250, false, {0, 1, 0, 0, true}},
        {"neighbour tracks", {{0, 0, 1000}, {1, 900, 2000}}, 1, 900, 1000, false, {0, 1, 0, 1, true}},
        {"three tracks apart", {{0, 0, 1000}, {3, 900, 2000}}, 1, 900, 1000, false, {-1, -1, 0, 3, false}},
        {"single outgoing on track 2", {{2, 0, 1000}}, 2, 900, 1100, false, {-1, -1, 2, -1, false}},
        {"a drop far from both", {{0, 0, 1000}, {1, 900, 2000}}, 4, 900, 1000, false, {-1, -1, 0, 1, false}},
        {"strict on the shared track", {{1, 0, 1000}, {1, 800, 2000}}, 1, 790, 1010, true, {0, 1, 1, 1, true}},
        {"strict between the tracks", {{0, 0, 1000}, {2, 900, 2000}}, 1, 900, 1000, true, {0, 1, 0, 2, true}},
        {"strict next to them", {{0, 0, 1000}, {1, 900, 2000}}, 1, 900, 1000, true, {-1, -1, 0, 1, false}},
        {"nothing in the window", {{0, 0, 500}}, 0, 900, 1000, false, {-1, -1, -1, -1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The objects of the previous case would take part in the next search, so each case starts
        // on a new movie.
        DeleteProjekt(movie_);
        movie_ = CreateMovie("Movie");
        std::vector<PlayListEntry*> objects;
        for (const auto& v : c.videos) objects.push_back(Video(v[0], v[1], v[2]));
        TransitionPartners found;
        EXPECT_EQ(FindTransitionPartners(movie_, c.drop, c.w0, c.w1, c.strict, &found), c.expect.accepted);
        // Turns a case's index into the object built for it, and -1 into null, so found and
        // missing sides are compared the same way.
        auto object = [&](int index) { return index < 0 ? nullptr : objects[static_cast<size_t>(index)]; };
        EXPECT_EQ(found.outgoing, object(c.expect.outgoing));
        EXPECT_EQ(found.incoming, object(c.expect.incoming));
        EXPECT_EQ(found.outgoingTrack, c.expect.outgoingTrack);
        EXPECT_EQ(found.incomingTrack, c.expect.incomingTrack);
        // The confirmed tracks follow the plain ones only on an accepted drop; otherwise they keep
        // their default of -1.
        EXPECT_EQ(found.confirmedOutgoingTrack, c.expect.accepted ? c.expect.outgoingTrack : -1);
        EXPECT_EQ(found.confirmedIncomingTrack, c.expect.accepted ? c.expect.incomingTrack : -1);
    }
}

TEST_F(TransitionPartnersTest, MarkedAndAudioObjectsAreNeverCandidates) {
    PlayListEntry* marked = Video(0, 0, 1000);
    // The mark alone rules this object out: it ends at 1000, inside the window 900..1100, and
    // would otherwise be a lone outgoing object.
    marked->ple_ExtFlags |= kTransitionMark;
    Add(0, 900, 2000, SI_FLAG_RAM);  // audio
    TransitionPartners found;
    EXPECT_FALSE(FindTransitionPartners(movie_, 0, 900, 1100, false, &found));
    EXPECT_EQ(found.outgoing, nullptr);
    EXPECT_EQ(found.incoming, nullptr);
    EXPECT_EQ(found.outgoingTrack, -1);
    // Bad input finds nothing and leaves a cleared record.
    found.outgoingTrack = 7;
    EXPECT_FALSE(FindTransitionPartners(nullptr, 0, 0, 10, false, &found));
    EXPECT_EQ(found.outgoingTrack, -1);
    EXPECT_FALSE(FindTransitionPartners(movie_, -1, 900, 1100, false, &found));
    EXPECT_FALSE(FindTransitionPartners(movie_, 0, 900, 1100, false, nullptr));
}

TEST_F(TransitionPartnersTest, AnAudioPartnerWidensTheOutgoingSideAndItsReach) {
    // Picture and sound share group 5 while the next object has no group, so the outgoing side
    // reaches one track further, to track 1. The sound also raises the allowed distance from 2 to
    // 3, which the tracks 0 and 3 need.
    PlayListEntry* video = Video(0, 0, 1000, 5);
    PlayListEntry* sound = Add(1, 0, 1000, SI_FLAG_RAM, 5);
    PlayListEntry* next = Video(3, 900, 2000);
    TransitionPartners found;
    // Three tracks apart is within reach with the partner.
    ASSERT_TRUE(FindTransitionPartners(movie_, 2, 900, 1000, false, &found));
    EXPECT_EQ(found.outgoing, video);
    EXPECT_EQ(found.outgoingPartner, sound);
    EXPECT_EQ(found.outgoingLastTrack, 1);
    EXPECT_EQ(found.incoming, next);
    EXPECT_EQ(found.incomingLastTrack, 3);
    // The partnered incoming side covers its partner's track too.
    DeleteProjekt(movie_);
    movie_ = CreateMovie("Movie");
    Video(0, 0, 1000);
    // Here the partner belongs to the incoming object and shares its group 8, so that side covers
    // the tracks 1 and 2.
    PlayListEntry* grouped = Video(1, 900, 2000, 8);
    Add(2, 900, 2000, SI_FLAG_RAM, 8);
    ASSERT_TRUE(FindTransitionPartners(movie_, 1, 900, 1000, false, &found));
    EXPECT_EQ(found.incoming, grouped);
    EXPECT_NE(found.incomingPartner, nullptr);
    EXPECT_EQ(found.incomingLastTrack, 2);
}

TEST_F(TransitionPartnersTest, TheViewWidensTheDropByFivePixels) {
    PlayListEntry* out = Video(0, 0, 1000);
    PlayListEntry* in = Video(0, 1040, 2000);
    const TransitionDropView view{0, 10000, 1000};  // 10 samples a pixel: 50 samples either side
    TransitionPartners found;
    // The window becomes 970..1070: the first object ends at 1000, after 970, and the second
    // starts at 1040, before 1070, so both are candidates.
    EXPECT_TRUE(FindTransitionPartnersAt(movie_, &view, 1020, 0, 0, &found));
    EXPECT_EQ(found.outgoing, out);
    EXPECT_EQ(found.incoming, in);
    EXPECT_TRUE(HasTransitionPartners(movie_, &view, 1020, 0, 0, true));
    // Without a view the drop point alone touches neither object.
    EXPECT_FALSE(HasTransitionPartners(movie_, nullptr, 1020, 0, 0, false));
    // A sound between them on the track (never a candidate): not neighbours any more.
    Add(0, 1010, 1030, SI_FLAG_RAM);
    EXPECT_TRUE(HasTransitionPartners(movie_, &view, 1020, 0, 0, false));
    EXPECT_FALSE(HasTransitionPartners(movie_, &view, 1020, 0, 0, true));
}

TEST_F(TransitionPartnersTest, TrackSpansFollowGroups) {
    // The group has members on tracks 0 and 2 only, yet the span is 3, since it is counted from
    // the first to the last track, including the ones between.
    PlayListEntry* grouped = Video(0, 0, 1000, 3);
    Add(2, 0, 1000, SI_FLAG_RAM, 3);
    PlayListEntry* alone = Video(4, 0, 1000);
    int32_t first = 0, last = 0;
    EXPECT_EQ(GetObjectTrackSpan(movie_, grouped, &first, &last), 3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(GetObjectTrackSpan(movie_, alone, &first, &last), 1);
    EXPECT_EQ(first, 4);
    // An object of another project is not met in movie_, so first is -1 and last is -2, which
    // makes the count -2 - (-1) + 1 = 0.
    ProjektInfo* other = CreateMovie("Other");
    PlayListEntry* elsewhere = Add(0, 0, 10, SI_FLAG_VIDEO, 0, other);
    EXPECT_EQ(GetObjectTrackSpan(movie_, elsewhere, &first, &last), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -2);
    DeleteProjekt(other);
}

TEST_F(TransitionPartnersTest, EmptyTracksMoveIntoPlaceAtMostThree) {
    PlayListEntry* a = Video(0, 0, 1000);
    PlayListEntry* b = Video(1, 900, 2000);
    Video(2, 0, 500);
    const std::vector<SampleInfo*> before = Tracks();
    // The first blocked track is 1 and b spans one track, so the number of tracks to move is 1 +
    // target - 1: four for target 4, two for target 2.
    const int32_t blocked[] = {1};
    // Four tracks to move: refused, nothing changed.
    EXPECT_FALSE(MakeTracksForTransition(movie_, blocked, 1, a, 0, 1, b, 4));
    EXPECT_EQ(Tracks(), before);
    EXPECT_TRUE(recorder_.calls.empty());
    // Bad input.
    EXPECT_FALSE(MakeTracksForTransition(nullptr, blocked, 1, a, 0, 1, b, 2));
    EXPECT_FALSE(MakeTracksForTransition(movie_, nullptr, 0, a, 0, 1, b, 2));
    EXPECT_FALSE(MakeTracksForTransition(movie_, blocked, 1, a, 2, 1, b, 2));  // low limit not below the target
    // A first blocked track of 0 has no track before it to insert behind, so it is refused even
    // though the needed track is 0 as well.
    const int32_t atZero[] = {0};
    EXPECT_FALSE(MakeTracksForTransition(movie_, atZero, 1, a, 0, 0, b, 2));
    EXPECT_EQ(Tracks(), before);
    EXPECT_TRUE(recorder_.calls.empty());

    // Two tracks: the last two move, last first, behind track 0.
    ASSERT_TRUE(MakeTracksForTransition(movie_, blocked, 1, a, 0, 1, b, 2));
    const std::vector<SampleInfo*> after = Tracks();
    // Old track 5 goes behind track 0 first, then old track 4 goes to the same place and pushes it
    // back, so the two keep their order as 4, 5.
    const std::vector<SampleInfo*> expected = {before[0], before[4], before[5], before[1], before[2], before[3]};
    EXPECT_EQ(after, expected);
    EXPECT_EQ(movie_->pi_SampleInfoCount, 6);
    // Each track's number is its new place, as the ripple and the views look tracks up by it.
    for (int32_t i = 0; i < static_cast<int32_t>(after.size()); ++i) EXPECT_EQ(after[i]->si_TrackNumber, i) << i;
    // The mixer is told before and after the change, and the views are refreshed only once the new
    // order stands.
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"mixer begin", "mixer end", "views", "redraw"}));

    // Tracks to move that hold objects, or a transition in the project: refused.
    recorder_.calls.clear();
    // After the move the last two places are 4 and 5. Place 4 is old track 2 with its object, and
    // place 5 now gets one too, so neither may be moved.
    Video(5, 0, 100);
    EXPECT_FALSE(MakeTracksForTransition(movie_, blocked, 1, a, 0, 1, b, 2));
    // A single marked object anywhere in the project is enough for HasTransitionObjects, and
    // MakeTracksForTransition asks that before it looks at tracks.
    Video(1, 3000, 4000)->ple_ExtFlags |= kTransitionMark;
    EXPECT_TRUE(HasTransitionObjects(movie_));
    EXPECT_FALSE(MakeTracksForTransition(movie_, blocked, 1, a, 0, 1, b, 2));
    EXPECT_TRUE(recorder_.calls.empty());
}

}  // namespace transition_partners_test
