// Pasting a clip project into the tracks of a movie: every object of the clip
// lands on the track paired with its own, or nothing is pasted at all.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/import/virtual_clip_stand_ins.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

class PasteIntoTracksTest : public query_test::QueryFixture {
protected:
    Spans ObjectsOn(int32_t track) {
        Spans spans;
        SampleInfo* t = GetTrack(movie_, track);
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }
};

TEST_F(PasteIntoTracksTest, AClipTrackWithObjectsBeyondTheLastTrackRefusesThePaste) {
    ProjektInfo* clip = CreateMovie("Clip", 3);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(Add(0, 100, 600, SI_FLAG_RAM, 0, clip), nullptr);
    ASSERT_NE(Add(2, 100, 400, SI_FLAG_RAM, 0, clip), nullptr);
    const int32_t last = kTrackCount - 1;
    const int32_t changes = GetChangeCount(movie_);

    // From the second-to-last track the clip's third track has nowhere to go.
    EXPECT_FALSE(PasteProjectIntoTracks(movie_, 5000, last - 1, clip));
    for (int32_t t = 0; t < kTrackCount; ++t) EXPECT_TRUE(ObjectsOn(t).empty()) << "track " << t;
    EXPECT_EQ(GetChangeCount(movie_), changes);

    // From the first track everything fits.
    EXPECT_TRUE(PasteProjectIntoTracks(movie_, 5000, 0, clip));
    EXPECT_EQ(ObjectsOn(0), (Spans{{5000, 5500}}));
    EXPECT_EQ(ObjectsOn(2), (Spans{{5000, 5300}}));
}

TEST_F(PasteIntoTracksTest, EmptyClipTracksBeyondTheLastTrackLoseNothing) {
    ProjektInfo* clip = CreateMovie("Clip", 3);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(Add(0, 0, 300, SI_FLAG_RAM, 0, clip), nullptr);
    EXPECT_TRUE(PasteProjectIntoTracks(movie_, 1000, kTrackCount - 1, clip));
    EXPECT_EQ(ObjectsOn(kTrackCount - 1), (Spans{{1000, 1300}}));
}

// The third copy cannot be made: nothing is pasted, nothing is left over
// (the objects made so far are freed with their media lock), the movie's
// change count stays; with copies working again the paste is whole.
TEST_F(PasteIntoTracksTest, ACopyThatFailsPastesNothing) {
    ProjektInfo* clip = CreateMovie("Clip", 2);
    ASSERT_NE(clip, nullptr);
    PlayListEntry* first = Add(0, 100, 600, SI_FLAG_RAM, 0, clip);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Add(0, 700, 900, SI_FLAG_RAM, 0, clip), nullptr);
    ASSERT_NE(Add(1, 100, 400, SI_FLAG_RAM, 0, clip), nullptr);
    const int32_t users = first->ple_SampleInfo->si_Users;
    const int32_t changes = GetChangeCount(movie_);
    static int copies;
    copies = 0;
    SetPasteObjectCopyForTests([](const PlayListEntry* o) { return ++copies == 3 ? nullptr : DuplicatePlayListEntry(o); });
    EXPECT_FALSE(PasteProjectIntoTracks(movie_, 5000, 0, clip));
    SetPasteObjectCopyForTests(nullptr);
    EXPECT_EQ(copies, 3);
    EXPECT_TRUE(ObjectsOn(0).empty());
    EXPECT_TRUE(ObjectsOn(1).empty());
    EXPECT_EQ(first->ple_SampleInfo->si_Users, users);
    EXPECT_EQ(GetChangeCount(movie_), changes);

    EXPECT_TRUE(PasteProjectIntoTracks(movie_, 5000, 0, clip));
    EXPECT_EQ(ObjectsOn(0), (Spans{{5000, 5500}, {5600, 5800}}));
    EXPECT_EQ(ObjectsOn(1), (Spans{{5000, 5300}}));
}

}  // namespace
