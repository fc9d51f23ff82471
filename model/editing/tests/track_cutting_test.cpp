// Deleting, cutting and inserting whole tracks of a real arrangement: the
// marked range limited to the track list, mono pairs, solo and the mixer's
// special tracks kept last, the time cut with and without closing the gap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_cutting.h"
#include "model/markers/track_curve_edits.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/track_mix_state.h"

namespace {

// Records the track changes and answers whether the strip layout fits.
class RecordingMixer : public ITrackMixerServices {
public:
    // Begin and end calls may nest, so depth is back at 0 once each begin has met its end. begins
    // only grows and still tells afterwards whether a change took place.
    void MixerBeginTrackChange(ProjektInfo*) override { ++depth, ++begins; }
    void MixerEndTrackChange(ProjektInfo*) override { --depth; }
    bool MixerLayoutFits(ProjektInfo*) override { return layoutFits; }
    int depth = 0;
    int begins = 0;
    // True by default, so that a rebuild for a poor layout happens only where a test asks for it.
    bool layoutFits = true;
};

class TrackCuttingTest : public query_test::QueryFixture {
protected:
    // The base fixture goes first, because the tagging loop needs its arrangement's tracks.
    void SetUp() override {
        QueryFixture::SetUp();
        SetTrackMixerServices(&mixer_);
        // Tracks are told apart by a tag; new tracks carry none ('-').
        for (int32_t i = 0; i < kTrackCount; ++i) Track(i)->si_Colors[0] = static_cast<uint8_t>('A' + i);
    }
    // The mixer is unregistered before the base tears down, and before mixer_ itself dies with the
    // fixture, so no later call can reach a dead object.
    void TearDown() override {
        EXPECT_EQ(mixer_.depth, 0) << "every track change ends";
        SetTrackMixerServices(nullptr);
        QueryFixture::TearDown();
    }

    // The tags in track order, special kinds as lower-case letters: s the
    // special last track, 1 and 2 the numbered ones.
    std::string Order() {
        // Besides building the string, this checks the list itself: each si_TrackNumber against
        // its place, and the stored count against the number of tracks walked.
        std::string s;
        int32_t n = 0;
        for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++n) {
            EXPECT_EQ(t->si_TrackNumber, n) << "track numbers follow the order";
            const uint32_t kind = t->si_Mix.tms_BusFlags;
            // The special last kind is tested first, so a track carrying both kind bits would read
            // as 's'. Only the numbered kind shows its number, as a single digit.
            if ((kind & kTrackKindSpecialLast) != 0) s += 's';
            else if ((kind & kTrackKindNumbered) != 0) s += static_cast<char>('0' + t->si_Mix.tms_BusNumber);
            // A first colour byte of 255 is what marks a track as untagged here; the tags 'A'
            // onwards never reach it.
            s += t->si_Colors[0] == 255 ? '-' : static_cast<char>(t->si_Colors[0]);
        }
        EXPECT_EQ(n, movie_->pi_SampleInfoCount);
        return s;
    }
    // Both ends are inclusive track indices and are stored unchecked, so that tests can pass
    // negative, reversed or oversized ranges.
    void Mark(int32_t first, int32_t last) {
        movie_->pi_FirstMarkedTrack = first;
        movie_->pi_LastMarkedTrack = last;
    }
    // Sets only the channel data. The left and right pair flags are left to the code under test,
    // which ExpectPairFlags then checks.
    void MakeMono() {
        for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            t->si_Flags &= ~SI_FLAG_STEREO;
            t->si_Channels = 1;
        }
    }
    void MakeSpecial(int32_t track, uint32_t kind, int32_t number = 0) {
        Track(track)->si_Mix.tms_BusFlags |= kind;
        Track(track)->si_Mix.tms_BusNumber = number;
    }
    void ExpectPairFlags() {
        int32_t i = 0;
        // Both bits are masked together, so a track carrying both flags, or neither, fails as well
        // as one on the wrong side.
        for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++i)
            EXPECT_EQ(t->si_Flags & (kTrackPairLeft | kTrackPairRight), i % 2 == 0 ? kTrackPairLeft : kTrackPairRight)
                << "track " << i;
    }

    RecordingMixer mixer_;
};

TEST_F(TrackCuttingTest, DeletingLimitsTheMarkedRangeToTheTrackList) {
    struct Case {
        int32_t first;
        int32_t last;
        const char* left;
    };
    // {1, 2} removes B and C. {3, 99} is cut down to 3..5 and leaves ABC, and {-4, 1} becomes 0..1
    // and leaves CDEF.
    const Case cases[] = {
        {1, 2, "ADEF"},     {3, 99, "ABC"},  // beyond the list: only existing tracks go
        {-4, 1, "CDEF"},
        {4, 2, "ABCDEF"},   {6, 9, "ABCDEF"},  // empty range and a range past the end do nothing
        {0, 5, ""},  // all
    };
    for (const Case& c : cases) {
        while (movie_->pi_SampleInfoCount < kTrackCount) ASSERT_NE(InsertTracks(movie_, kInsertAppend, 1), nullptr);
        // The refilled tracks come without tags and the survivors have moved up, so all six are
        // tagged anew before the next case.
        for (int32_t i = 0; i < kTrackCount; ++i) Track(i)->si_Colors[0] = static_cast<uint8_t>('A' + i);
        Mark(c.first, c.last);
        // The result is 1 even for the ranges that delete nothing; only the null project below
        // gives 0. The marks return to 0 in those cases too.
        EXPECT_EQ(CutSelectedTracks(movie_, true, false, false), 1);
        EXPECT_EQ(Order(), c.left) << c.first << ".." << c.last;
        EXPECT_EQ(movie_->pi_FirstMarkedTrack, 0);
        EXPECT_EQ(movie_->pi_LastMarkedTrack, 0);
        // A view must not reach past the shortened list. After the last case the list is empty, so
        // its end may be at most 0.
        for (int v = 0; v < kProjektViewCount; ++v) {
            EXPECT_LE(movie_->pi_ViewEndTrack[v], movie_->pi_SampleInfoCount);
        }
    }
    EXPECT_EQ(CutSelectedTracks(nullptr, true, false, false), 0);
}

TEST_F(TrackCuttingTest, MonoPairsStayPairsAfterInsertAndDelete) {
    MakeMono();
    Mark(3, 3);
    // With no flags set the new track goes behind the last marked one, here index 3. That makes
    // seven tracks, and the partner added at the end makes eight.
    SampleInfo* made = InsertTracks(movie_, 0, 1);
    ASSERT_NE(made, nullptr);
    // One track behind D makes the count odd: a partner is appended.
    EXPECT_EQ(Order(), "ABCD-EF-");
    ExpectPairFlags();
    // Deleting the last track of a pair at the end of the list.
    Mark(7, 7);
    CutSelectedTracks(movie_, true, false, false);
    // Removing index 7 leaves seven tracks, so a partner is appended again and the count returns
    // to 8. The comparison below leaves that new last track out.
    EXPECT_EQ(movie_->pi_SampleInfoCount, 8);
    EXPECT_EQ(Order().substr(0, 7), "ABCD-EF");
    ExpectPairFlags();
    // At the top a mono project gets a pair.
    InsertTracks(movie_, kInsertTop, 1);
    // One track was asked for but two are made, 8 + 2 = 10, so the pairs below keep their even and
    // odd places.
    EXPECT_EQ(movie_->pi_SampleInfoCount, 10);
    EXPECT_EQ(Order().substr(0, 3), "--A");
    ExpectPairFlags();
}

TEST_F(TrackCuttingTest, SoloSilencesEveryOtherTrack) {
    Track(2)->si_TrackFlags |= kTrackStateSolo;
    // This track starts with a leftover silenced bit. Its own solo must clear that bit, not merely
    // avoid setting it.
    Track(4)->si_TrackFlags |= kTrackStateSilencedBySolo | kTrackStateSolo;
    UpdateTrackPairsAndSolo(movie_);
    for (int32_t i = 0; i < kTrackCount; ++i)
        EXPECT_EQ((Track(i)->si_TrackFlags & kTrackStateSilencedBySolo) != 0, i != 2 && i != 4) << i;
    // Clearing the solo bits by hand leaves the other tracks silenced. The insertion that follows
    // has to recompute the state, and the last loop includes the new track.
    Track(2)->si_TrackFlags &= ~kTrackStateSolo;
    Track(4)->si_TrackFlags &= ~kTrackStateSolo;
    Mark(0, 0);
    InsertTracks(movie_, 0, 1);  // through the program's own path
    for (int32_t i = 0; i < movie_->pi_SampleInfoCount; ++i)
        EXPECT_EQ(Track(i)->si_TrackFlags & kTrackStateSilencedBySolo, 0u) << i;
}

TEST_F(TrackCuttingTest, SpecialTracksStayLast) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> specials;  // track, number (0: the special last track)
        uint32_t flags;
        int32_t count;
        int32_t markFirst;
        int32_t markLast;
        const char* order;
    };
    // In the last case B is the special last track, A has number 2 and D number 1. The plain
    // tracks C, E and F keep their order, the new track follows them, then come D, A and B. In the
    // second case the marked track is F, yet the new track still lands above both specials.
    const Case cases[] = {
        {"append above the specials", {{4, 1}, {5, 0}}, kInsertAppend, 2, 0, 0, "ABCD--1EsF"},
        {"behind a marked special", {{4, 1}, {5, 0}}, 0, 1, 5, 5, "ABCD-1EsF"},
        {"two numbered and the last", {{3, 1}, {4, 2}, {5, 0}}, kInsertAppend, 1, 0, 0, "ABC-1D2EsF"},
        {"a new numbered special", {{5, 0}}, kInsertAppend | kInsertAsNumberedSpecial, 1, 0, 0, "ABCDE1-sF"},
        {"out of place specials move", {{1, 0}, {0, 2}, {3, 1}}, kInsertAppend, 1, 0, 0, "CEF-1D2AsB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an untouched arrangement, so the fixture is cycled by hand. The calls
        // stay paired with the framework's own, and the depth check runs once per case.
        TearDown();
        SetUp();
        for (const auto& [track, number] : c.specials)
            MakeSpecial(track, number == 0 ? kTrackKindSpecialLast : kTrackKindNumbered, number);
        Mark(c.markFirst, c.markLast);
        EXPECT_NE(InsertTracks(movie_, c.flags, c.count), nullptr);
        EXPECT_EQ(Order(), c.order);
    }
}

TEST_F(TrackCuttingTest, AFittingMixerLayoutWithTracksInPlaceIsLeftAlone) {
    MakeSpecial(5, kTrackKindSpecialLast);
    KeepSpecialTracksLast(movie_);
    // F is already last and the layout fits, so not even an empty track change may be opened.
    EXPECT_EQ(mixer_.begins, 0);
    mixer_.layoutFits = false;
    KeepSpecialTracksLast(movie_);
    EXPECT_EQ(mixer_.begins, 1) << "an unfitting layout is rebuilt";
    EXPECT_EQ(Order(), "ABCDEsF");
}

TEST_F(TrackCuttingTest, CuttingARangeClosesTheGapOnlyForAllTracks) {
    Add(0, 0, 1000);
    Add(0, 3000, 4000);
    Add(1, 3000, 4000);
    movie_->pi_Size = 4000;
    movie_->pi_RangeInfo.ri_Left = 1000;
    movie_->pi_RangeInfo.ri_Right = 2000;
    Mark(0, 0);
    const int32_t undoBefore = movie_->pi_UndoCount;
    // Only track 0 is marked, so only its later object moves up by the 1000 cut out, from 3000 to
    // 2000. Track 1 keeps its object at 3000.
    CutSelectedTracks(movie_, false, true, true);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_StartZeit, 0);
    EXPECT_EQ(reinterpret_cast<PlayListEntry*>(ListLast(&Track(0)->si_PlayListEntryList))->ple_StartZeit, 2000);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList)->ple_StartZeit, 3000);
    EXPECT_EQ(movie_->pi_Size, 4000) << "some tracks only: the project keeps its length";
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);

    // This cut works on the result of the first one. With all tracks taking part the project
    // shrinks too: 4000 - 500 = 3500, and track 1's object goes from 3000 to 2500.
    movie_->pi_RangeInfo.ri_Left = 500;
    movie_->pi_RangeInfo.ri_Right = 1000;
    Mark(0, 99);  // beyond the list: all tracks
    CutSelectedTracks(movie_, false, true, false);
    EXPECT_EQ(movie_->pi_Size, 3500);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList)->ple_StartZeit, 2500);
    // Cutting time empties a stretch of the tracks but removes none of them.
    EXPECT_EQ(movie_->pi_SampleInfoCount, kTrackCount);
}

TEST_F(TrackCuttingTest, InsertingWithContentCopiesTheMarkedTracksIntoOneUndoStep) {
    Add(1, 0, 1000);
    Add(1, 2000, 3000);
    Add(2, 500, 1500);
    movie_->pi_Size = 3000;
    // The views start out showing the whole list, so showing the two new tracks has to move each
    // view's end from 6 to 8.
    for (int v = 0; v < kProjektViewCount; ++v) {
        movie_->pi_ViewFirstTrack[v] = 0;
        movie_->pi_ViewEndTrack[v] = kTrackCount;
    }
    Mark(1, 2);
    const int32_t undoBefore = movie_->pi_UndoCount;
    // A count of 0 means as many new tracks as are marked, here two. They go behind index 2, and
    // the first of them is returned.
    SampleInfo* first = InsertTracks(movie_, kInsertCopyContent | kInsertShowInViews | kInsertWithUndo, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Order(), "ABC--DEF");
    EXPECT_EQ(first, Track(3));
    auto starts = [](SampleInfo* t) {
        std::vector<int32_t> v;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            v.push_back(o->ple_StartZeit);
        return v;
    };
    EXPECT_EQ(starts(Track(3)), (std::vector<int32_t>{0, 2000}));
    EXPECT_EQ(starts(Track(4)), (std::vector<int32_t>{500}));
    EXPECT_EQ(starts(Track(1)), (std::vector<int32_t>{0, 2000})) << "the originals stay";
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);
    for (int v = 0; v < kProjektViewCount; ++v) EXPECT_EQ(movie_->pi_ViewEndTrack[v], kTrackCount + 2) << v;
    EXPECT_EQ(movie_->pi_FirstMarkedTrack, 1) << "inserting keeps the marked range";
}

// The points of a track's curve as position:value.
std::vector<std::string> CurvePoints(SampleInfo* track, int32_t id) {
    std::vector<std::string> points;
    for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr; p = ListNextAs(p))
        points.push_back(std::to_string(p->rle_StartZeit) + ":" + std::to_string(p->rle_Upper));
    // The stored point count is kept apart from the list, so each reading of a curve also checks
    // that the two agree.
    EXPECT_EQ(static_cast<size_t>(track->si_TrackCurves[id].tec_PointCount), points.size());
    return points;
}

// The marked tracks' effect curves lose the cut range, and with the gap
// closed their later points move up; other tracks' curves stay.
TEST_F(TrackCuttingTest, CuttingARangeCutsTheMarkedTracksEffectCurves) {
    struct Case {
        bool closeGap;
        std::vector<std::string> marked;
    };
    // The cut includes its left edge but not its right: the points at 1000 and 1999 go, those at
    // 999 and 2000 stay. Closing the gap moves the last one from 2000 to 1000.
    const Case cases[] = {{true, {"0:10", "999:11", "1000:14"}}, {false, {"0:10", "999:11", "2000:14"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeGap ? "closing the gap" : "leaving the gap");
        for (int32_t t : {0, 1}) {
            // The second case reuses the same tracks, so the points left by the first must go
            // before the curves are filled again.
            ClearTrackCurve(Track(t), 5);
            ClearTrackCurve(Track(t), 118);
            for (auto [at, value] : {std::pair{0, 10}, {999, 11}, {1000, 12}, {1999, 13}, {2000, 14}})
                ASSERT_NE(InsertTrackCurveNode(Track(t), at, value, 5), nullptr);
            ASSERT_NE(InsertTrackCurveNode(Track(t), 1500, 7, 118), nullptr);
        }
        movie_->pi_Size = 4000;
        movie_->pi_RangeInfo.ri_Left = 1000;
        movie_->pi_RangeInfo.ri_Right = 2000;
        Mark(0, 0);
        CutSelectedTracks(movie_, false, c.closeGap, false);
        EXPECT_EQ(CurvePoints(Track(0), 5), c.marked);
        EXPECT_TRUE(CurvePoints(Track(0), 118).empty()) << "every curve of the track is cut";
        EXPECT_EQ(CurvePoints(Track(1), 5), (std::vector<std::string>{"0:10", "999:11", "1000:12", "1999:13", "2000:14"}));
        EXPECT_EQ(CurvePoints(Track(1), 118), (std::vector<std::string>{"1500:7"}));
    }
    // The left edge lies behind the right one here, which counts as empty even with closing the
    // gap asked for.
    EXPECT_EQ(CutTrackCurveRange(Track(1), 2000, 1000, true), 0) << "an empty range cuts nothing";
    EXPECT_EQ(CurvePoints(Track(1), 5).size(), 5u);
}

// Inserted copies of marked tracks carry their own copies of the curves.
TEST_F(TrackCuttingTest, InsertingWithContentCopiesTheEffectCurves) {
    // The later point is inserted first; the curve, and so its copy, must still read in order of
    // position.
    for (auto [at, value] : {std::pair{300, -5}, {100, 20}}) ASSERT_NE(InsertTrackCurveNode(Track(1), at, value, 3), nullptr);
    Track(1)->si_TrackCurves[3].tec_Flags = 0x21;
    ASSERT_NE(InsertTrackCurveNode(Track(2), 50, 1, 3), nullptr);
    movie_->pi_Size = 3000;
    Mark(1, 2);
    ASSERT_NE(InsertTracks(movie_, kInsertCopyContent, 0), nullptr);
    EXPECT_EQ(Order(), "ABC--DEF");
    EXPECT_EQ(CurvePoints(Track(3), 3), (std::vector<std::string>{"100:20", "300:-5"}));
    EXPECT_EQ(Track(3)->si_TrackCurves[3].tec_Flags, 0x21u);
    EXPECT_EQ(CurvePoints(Track(4), 3), (std::vector<std::string>{"50:1"}));
    // The copies are the new tracks' own.
    ClearTrackCurve(Track(3), 3);
    EXPECT_EQ(CurvePoints(Track(1), 3), (std::vector<std::string>{"100:20", "300:-5"}));
    // Without content the new tracks start with empty curves.
    Mark(1, 1);
    // One marked track gives one new track at index 2. The old track there, whose curve has a
    // point at 50, moves to index 3, so the empty curve below is the new track's.
    ASSERT_NE(InsertTracks(movie_, 0, 0), nullptr);
    EXPECT_TRUE(CurvePoints(Track(2), 3).empty());
}

}  // namespace
