// Ad detection on a real model movie whose frames the test draws: the
// black-frame thresholds (run lengths, run distances, the 10-second floor),
// black-bar growth up to 720 seconds, how few frames a black-bar search
// reads, stopping, the black-bar vote, and cutting with and without deleting.
#include "app/dialogs/commercials/cut_commercial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/dialogs/commercials/tests/commercial_test_support.h"
#include "model/editing/track_cutting.h"
#include "model/markers/commercial_markers.h"
#include "model/records/status_progress_ui.h"

namespace commercial_test {
namespace {


// Stops a run when a condition on the model holds, rather than after a fixed number of polls, so a
// test does not depend on how often the run asks.
class StopWhen : public ICommercialRunOwner {
public:
    explicit StopWhen(std::function<bool()> when) : when_(std::move(when)) {}
    bool PollStop() override { return ++polls, when_(); }
    int polls = 0;

private:
    std::function<bool()> when_;
};

using CutCommercialTest = MovieFixture;

// Covers the mode without black bars on one object, changing only the pattern of black frames. The
// run count checked for each case includes the run of 26 frames: it is recorded like the others
// and is left out only when blocks are formed.
TEST_F(CutCommercialTest, BlackFrameRunsFormBlocksByLengthAndDistance) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> runs;  // first frame, length
        MarkerList expected;                            // in media frames, turned into samples below
    };
    // Distance is measured from the last black frame of one run to the first of the next: {1000,
    // 5} ends at 1004, so a run starting at 4003 is 2999 away and joins, while one at 4004 is 3000
    // away and does not. END lies on the last black frame, 4003 + 4 = 4007. For the minimum
    // length, 1000 to 1250 is 250 frames or 10.00 s, and 1000 to 1249 is 249 frames or 9.96 s.
    const Case cases[] = {
        {"runs 2999 frames apart join", {{1000, 5}, {4003, 5}}, {{S, 1000}, {E, 4007}}},
        {"runs 3001 frames apart do not", {{1000, 5}, {4005, 5}}, {}},
        {"runs exactly 3000 apart stay single and short", {{1000, 5}, {4004, 5}}, {}},
        {"a run of 25 frames counts", {{1000, 25}, {2000, 5}}, {{S, 1000}, {E, 2004}}},
        {"a run of 26 frames is ignored", {{1000, 26}, {2000, 5}}, {}},
        {"a block of 10.00 s is marked", {{1000, 5}, {1246, 5}}, {{S, 1000}, {E, 1250}}},
        {"a block of 9.96 s is dropped", {{1000, 5}, {1245, 5}}, {}},
        {"a single run gives no block", {{1000, 5}}, {}},
        {"three close runs make one block", {{1000, 3}, {2000, 3}, {3000, 3}}, {{S, 1000}, {E, 3002}}},
    };
    // 240 seconds are 6000 frames, enough for the latest run in the table, which ends at frame
    // 4009.
    AddObject(0, Seconds(240), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames_.BlackRuns(c.runs);
        CCutCommercial cut;
        // The null track also exercises the fallback: nothing was selected by the test, so the
        // first track, which holds the object, is searched.
        ASSERT_TRUE(cut.InitSearch(arrangement_, nullptr, true, false, 35.0f));
        const int found = cut.Run();
        MarkerList expected;
        for (const auto& [kind, frame] : c.expected) expected.emplace_back(kind, Frames(frame));
        EXPECT_EQ(MarkersOf(media_), expected);
        EXPECT_EQ(found, static_cast<int>(expected.size() / 2));
        // The runs stay with the media project, the arrangement keeps no markers of the search.
        EXPECT_EQ(BlackFrameRuns(media_)->sl_Count, static_cast<int32_t>(c.runs.size()));
        EXPECT_EQ(MarkersOf(arrangement_), MarkerList{});
        // The cases share one media project, so its markers have to go before the next case
        // compares the full list.
        DeleteCommercialMarkers(media_, true);
    }
}

TEST_F(CutCommercialTest, BlackBarBlocksGrowUpTo720Seconds) {
    // The scan samples at 1 + 15k seconds. The first ad span's samples run
    // from 901 to 1201 s, the second's from 1306 s: more than 90 s apart, so
    // two candidates, joined only while the whole stays within 720 s.
    struct Case {
        const char* name;
        double secondAdEnd;
        MarkerList expected;  // seconds
    };
    // The limit applies to the sampled positions, not to the refined edges. An ad up to 1630 s has
    // its last hit at 1621, and 1621 - 901 = 720 still joins, although the marked block is then
    // 730 s long. Up to 1645 s the last hit is 1636, and 1636 - 901 = 735 is too long, so both
    // candidates are refined and marked separately.
    const Case cases[] = {
        {"exactly 720 s joins", 1630, {{S, 900}, {E, 1630}}},
        {"735 s stays two blocks", 1645, {{S, 900}, {E, 1210}, {S, 1300}, {E, 1645}}},
    };
    AddObject(0, Seconds(3600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The film between 1210 and 1300 s leaves 105 s between the hits at 1201 and 1306, so the
        // two spans do not become one candidate in the first place.
        frames_.AdsIn({{900, 1210}, {1300, c.secondAdEnd}});
        CCutCommercial cut;
        ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
        EXPECT_EQ(cut.Run(), static_cast<int>(c.expected.size() / 2));
        MarkerList expected;
        for (const auto& [kind, s] : c.expected) expected.emplace_back(kind, Seconds(s));
        EXPECT_EQ(MarkersOf(media_), expected);
        EXPECT_EQ(MarkersOf(arrangement_), MarkerList{});
        DeleteCommercialMarkers(media_, true);
    }
}

// Checks cost as well as result: the search must find frame-exact edges while reading a small part
// of the movie.
TEST_F(CutCommercialTest, BlackBarSearchReadsAFrameEvery15SecondsAndRefinesOnlyTheEdges) {
    AddObject(0, Seconds(3600), 0);
    // Both edges fall between scan positions. The first hit is at 1801 s, 0.52 s after the start,
    // and the last at 2086 s, 14.2 s before the end, so the exact edges can only come from the
    // refinement.
    frames_.AdsIn({{1800.48, 2100.2}});
    // The status bar state is shared by the program, so what an earlier test left there must not
    // count as a caption of this run.
    ResetHeadlessStatusBar();
    std::vector<std::string> captions;
    // Reads the status bar at each frame request and keeps a caption only when it changes, which
    // gives the sequence of phases. The callback refers to the local list, so it must not be
    // called after this test ends.
    frames_.onRequest = [&captions](int) {
        const StatusBarProgressState bar = HeadlessStatusBar();
        if (bar.shown && (captions.empty() || captions.back() != bar.caption)) captions.push_back(bar.caption);
    };
    CCutCommercial cut;
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    EXPECT_EQ(cut.Run(), 1);
    // The status bar follows the scan, then each edge of the block; nothing is left showing.
    EXPECT_EQ(captions, (std::vector<std::string>{"Find commercials...", "Fine tuning: Ad block start position 1 of 1",
                                                  "Fine tuning: Ad block end position 1 of 1"}));
    EXPECT_FALSE(HeadlessStatusBar().shown);
    // Frame-exact edges: the first and the last ad frame (the end marker one frame after it).
    EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, Frames(45012)}, {E, Frames(52505)}}));
    // 240 scan frames, then at most 77 one-second and 51 frame steps per edge.
    EXPECT_GE(frames_.requests, 240);
    // The upper bound is 496 requests, against 90000 frames in the hour of video. A search that
    // went through the candidate frame by frame would far exceed it.
    EXPECT_LE(frames_.requests, 240 + 2 * (77 + 51));
}

// The ad is already running at the first scan position, 1 s, and there is no film before it to
// mark the change. START then has to land on position 0 rather than on the first hit.
TEST_F(CutCommercialTest, ABlockAtTheWorkingStartIsMarkedFromTheRequestedStart) {
    AddObject(0, Seconds(600), 0);
    frames_.AdsIn({{0, 100}});
    CCutCommercial cut;
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    EXPECT_EQ(cut.Run(), 1);
    EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, 0}, {E, Seconds(100)}}));
}

// A stop keeps finished work: pairs already placed remain, but the temporary candidates in the
// arrangement are removed just as after a full run.
TEST_F(CutCommercialTest, StoppingReturnsMinusOneAndKeepsEarlierMarkers) {
    AddObject(0, Seconds(3600), 0);
    frames_.AdsIn({{900, 1210}, {1300, 1645}});
    // Becomes true once the first pair is in the media project, so the stop arrives after block
    // one of two is marked and before the second one is.
    StopWhen owner([&] { return MarkersOf(media_).size() >= 2; });
    CCutCommercial cut;
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    cut.SetOwner(&owner);
    EXPECT_EQ(cut.Run(), -1);
    EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, Seconds(900)}, {E, Seconds(1210)}}));
    EXPECT_EQ(MarkersOf(arrangement_), MarkerList{});
    // The requested range is still the whole movie after the stop, so the caller can go on using
    // it.
    EXPECT_EQ(cut.RequestedStart(), 0);
    EXPECT_EQ(cut.RequestedEnd(), Seconds(3600));

    // Stopped at once: nothing is marked, and a new run starts afresh.
    DeleteCommercialMarkers(media_, false);
    StopWhen now([] { return true; });
    // The owner is held as a plain pointer, so it has to stay alive for as long as a run may poll
    // it.
    cut.SetOwner(&now);
    EXPECT_EQ(cut.Run(), -1);
    EXPECT_EQ(MarkersOf(media_), MarkerList{});
    // Without an owner nobody is asked and the run goes to its end. It finds both blocks without
    // another InitSearch, so neither the stop nor old candidates may carry over from the run
    // before.
    cut.SetOwner(nullptr);
    EXPECT_EQ(cut.Run(), 2);
}

// Goes through the reasons for an empty result one at a time. They give 0, not -1, which is kept
// for a stop by the user.
TEST_F(CutCommercialTest, NothingToSearchGivesNothing) {
    CCutCommercial cut;
    // After a refused InitSearch the object has no project, and the calls below must still return
    // quietly with nothing done.
    EXPECT_FALSE(cut.InitSearch(nullptr, nullptr, true, true, 35.0f));
    EXPECT_EQ(cut.Run(), 0);
    EXPECT_FALSE(cut.RemoveCommercialMarkersInRange());
    cut.CutAtCommercialMarkers(true);

    // No video object in the range, no reader, or no frame at all.
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    EXPECT_EQ(cut.Run(), 0);
    AddObject(0, Seconds(600), 0);
    frames_.AdsIn({{100, 200}});
    // An ad is present in the frames at this point, so the 0 can only come from the missing
    // reader.
    frames_.reader = false;
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    EXPECT_EQ(cut.Run(), 0);
    frames_.reader = true;
    // The opposite case: the reader is there again, but each request for a frame comes back empty.
    frames_.look = [](ProjektInfo*, int32_t) { return Look::kMissing; };
    EXPECT_EQ(cut.Run(), 0);
    EXPECT_EQ(MarkersOf(media_), MarkerList{});
    EXPECT_EQ(MarkersOf(arrangement_), MarkerList{});
}

// Tests the vote right at its limit: 16 of 21 is 76.2 % and passes, 15 of 21 is 71.4 % and does
// not.
TEST_F(CutCommercialTest, TheBlackBarVoteNeedsThreeQuartersWithBars) {
    AddObject(0, Seconds(2000), 0);
    struct Case {
        const char* name;
        std::function<Look(ProjektInfo*, int32_t)> look;
        bool bars;
    };
    // 21 samples 100 s apart; 5 of them ad frames leave 16 of 21 with bars (>= 75 %), 6 leave 15.
    auto adsBefore = [](int32_t seconds) {
        // With 450 s the samples at 0, 100, 200, 300 and 400 s show the ad; with 550 s the one at
        // 500 s joins them.
        return [seconds](ProjektInfo*, int32_t frame) { return frame < seconds * 25 ? Look::kAd : Look::kFilm; };
    };
    // Frames that are black all over count for bars, and with no frame to judge the answer is
    // black bars as well.
    const Case cases[] = {
        {"letterboxed film", [](ProjektInfo*, int32_t) { return Look::kFilm; }, true},
        {"full-frame picture", [](ProjektInfo*, int32_t) { return Look::kAd; }, false},
        {"black frames count as bars", [](ProjektInfo*, int32_t) { return Look::kBlack; }, true},
        {"no frame at all", [](ProjektInfo*, int32_t) { return Look::kMissing; }, true},
        {"16 of 21 with bars", adsBefore(450), true},
        {"15 of 21 with bars", adsBefore(550), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames_.look = c.look;
        CCutCommercial cut;
        // Starts in the mode opposite to the expected one, so the vote has to change it; a call
        // that did nothing would fail each case.
        ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, !c.bars, 35.0f));
        cut.DetectBlackBars();
        EXPECT_EQ(cut.BlackBarMode(), c.bars);
    }
}

// The object of the other media project comes last and also contains the media seconds of the
// block, but its project has no markers. It must stay in one piece and may only move as a whole.
TEST_F(CutCommercialTest, CuttingSplitsAtTheMarkersAndDeletionClosesTheGap) {
    ProjektInfo* other = NewMedia("holiday.mpg");
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 3>> objects;  // start, length, media start (seconds); last one is `other`
        std::pair<int32_t, int32_t> block;            // media seconds of START and END
        bool deleteBlocks;
        std::vector<std::array<int32_t, 3>> expected;  // start, end, media start (seconds)
    };
    // In the second case the 100 s block goes, the rest of the first object moves from 200 to 100,
    // and the last object from 600 to 500. In the third the block crosses the joint at 300 s: the
    // first object loses its last 50 s, the second its first 50 s, so it now begins at media
    // second 350 and lies at 250 to 500.
    const Case cases[] = {
        {"split only", {{0, 600, 0}, {600, 300, 0}}, {100, 200}, false,
         {{0, 100, 0}, {100, 200, 100}, {200, 600, 200}, {600, 900, 0}}},
        {"deleted and later objects move left", {{0, 600, 0}, {600, 300, 0}}, {100, 200}, true,
         {{0, 100, 0}, {100, 500, 200}, {500, 800, 0}}},
        {"a block over two objects of one file", {{0, 300, 0}, {300, 300, 300}, {600, 300, 0}}, {250, 350}, true,
         {{0, 250, 0}, {250, 500, 350}, {500, 800, 0}}},
    };
    // The cases share the track and the media project, so each one first empties the track and
    // replaces the markers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList)) DeleteTrackObject(track_, o);
        for (size_t i = 0; i < c.objects.size(); ++i) {
            const auto& [start, length, mediaStart] = c.objects[i];
            AddObject(Seconds(start), Seconds(length), Seconds(mediaStart), i + 1 == c.objects.size() ? other : media_);
        }
        DeleteCommercialMarkers(media_, true);
        // The flag chooses the kind: true places a START, false an END.
        AddCommercialMarker(media_, Seconds(c.block.first), true);
        AddCommercialMarker(media_, Seconds(c.block.second), false);
        CCutCommercial cut;
        ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
        cut.CutAtCommercialMarkers(c.deleteBlocks);
        std::vector<Piece> expected;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto& [start, end, mediaStart] = c.expected[i];
            expected.push_back({Seconds(start), Seconds(end), Seconds(mediaStart),
                                i + 1 == c.expected.size() ? other : media_});
        }
        EXPECT_EQ(Pieces(), expected);
        // Deleting shortens the movie, and the end of the working range has to follow: 900 - 100 =
        // 800 s in both deleting cases. Otherwise the range would reach past the material that is
        // left.
        if (c.deleteBlocks) {
            EXPECT_EQ(cut.WorkingEnd(), Seconds(900 - (c.block.second - c.block.first)));
        }
        // The markers stay in the media; cutting never removes them.
        EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, Seconds(c.block.first)}, {E, Seconds(c.block.second)}}));
    }
}

// The sound of a recording lies on the track below its video, in the video's
// group: the cut splits it with the video, and deleting a block deletes its
// sound too, the later sound moving left with its video.
TEST_F(CutCommercialTest, TheBlocksSoundIsSplitAndDeletedWithIt) {
    // The sound needs a track below the video, and one is added only if the arrangement has none.
    if (ListNextAs(track_) == nullptr) {
        ASSERT_NE(InsertTracks(arrangement_, 0, 1), nullptr);
    }
    SampleInfo* below = ListNextAs(track_);
    ASSERT_NE(below, nullptr);
    ProjektParams w = WaveParams("recording.wav", "", SI_FLAG_RAM, 1, kRate * 10);
    w.pp_Rate = kRate;
    ProjektInfo* sound = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
    ASSERT_NE(sound, nullptr);
    sound->pi_Size = Seconds(4 * 3600);
    // Gives the sound pieces in whole seconds, the same form as the video pieces, so both can be
    // compared with one expected list. The division loses nothing here because the positions in
    // this test are whole seconds.
    auto soundPieces = [&] {
        std::vector<std::array<int32_t, 3>> out;  // start, end, media start (seconds)
        for (auto* o = ListFirstAs<PlayListEntry>(&below->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back({o->ple_StartZeit / kRate, o->ple_EndZeit / kRate, o->ple_StartSample / kRate});
        return out;
    };
    for (bool deleteBlocks : {false, true}) {
        SCOPED_TRACE(deleteBlocks ? "deleted" : "split only");
        for (SampleInfo* t : {track_, below})
            while (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)) DeleteTrackObject(t, o);
        PlayListEntry* video = AddObject(0, Seconds(600), 0);
        PlayListEntry* later = AddObject(Seconds(600), Seconds(300), Seconds(600));
        // Two different groups side by side show that the cut handles only the clip that holds the
        // block, and that the later clip keeps its number.
        video->ple_GroupNumber = 7;
        later->ple_GroupNumber = 8;
        // Each sound copies start, length, media start and group number from its video; the shared
        // number is what ties the two together.
        for (PlayListEntry* v : {video, later}) {
            PlayListEntry* s = projekt_test::PlaceObject(sound, below, v->ple_StartZeit, v->ple_EndZeit - v->ple_StartZeit,
                                                         v->ple_StartSample);
            s->ple_TempEndZeit = s->ple_EndZeit;
            s->ple_GroupNumber = v->ple_GroupNumber;
        }
        DeleteCommercialMarkers(media_, true);
        AddCommercialMarker(media_, Seconds(100), true);
        AddCommercialMarker(media_, Seconds(200), false);
        CCutCommercial cut;
        ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
        cut.CutAtCommercialMarkers(deleteBlocks);
        std::vector<std::array<int32_t, 3>> videoPieces;
        for (const Piece& p : Pieces()) videoPieces.push_back({p.start / kRate, p.end / kRate, p.mediaStart / kRate});
        // One list serves both tracks: if the sound were left unsplit, or did not move left by the
        // deleted 100 s, it would no longer lie under its video.
        const std::vector<std::array<int32_t, 3>> expected =
            deleteBlocks ? std::vector<std::array<int32_t, 3>>{{0, 100, 0}, {100, 500, 200}, {500, 800, 600}}
                         : std::vector<std::array<int32_t, 3>>{{0, 100, 0}, {100, 200, 100}, {200, 600, 200}, {600, 900, 600}};
        EXPECT_EQ(videoPieces, expected);
        EXPECT_EQ(soundPieces(), expected);
        // Each piece of the clip is a group of its own, its video and its sound together.
        std::vector<int32_t> groups;
        auto* s = ListFirstAs<PlayListEntry>(&below->si_PlayListEntryList);
        // Walks both tracks in step, so the first video piece is compared with the first sound
        // piece, and so on.
        for (auto* v = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList); v != nullptr && s != nullptr;
             v = ListNextAs(v), s = ListNextAs(s)) {
            EXPECT_EQ(v->ple_GroupNumber, s->ple_GroupNumber);
            groups.push_back(v->ple_GroupNumber);
        }
        // Sorting puts equal numbers next to each other and unique drops the repeats, so a shorter
        // list means that two pieces still share a group.
        std::vector<int32_t> distinct = groups;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(distinct.size(), groups.size());
        // The left part of a split keeps the old number 7 and the parts to its right get new ones;
        // the later clip, which was not cut, is still 8.
        EXPECT_EQ(groups.front(), 7);
        EXPECT_EQ(groups.back(), 8);
    }
}

// Starts from a marker in the arrangement instead of going through the whole range. Either end of
// the pair must be enough to find the block and its other end.
TEST_F(CutCommercialTest, TheArrangersMarkerCutsItsOneBlockFromEitherEnd) {
    ProjektInfo* other = NewMedia("holiday.mpg");
    ASSERT_NE(other, nullptr);
    for (const int32_t kind : {MARKER_COMM_START, MARKER_COMM_END}) {
        SCOPED_TRACE(kind);
        while (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList)) DeleteTrackObject(track_, o);
        DeleteCommercialMarkers(media_, true);
        DeleteCommercialMarkers(arrangement_, true);
        // Arrangement and media positions are equal for this object, since it starts at 0 in both.
        // The copies placed below can therefore use the media seconds directly.
        AddObject(0, Seconds(600), 0);
        AddObject(Seconds(600), Seconds(300), 0, other);
        AddCommercialMarker(media_, Seconds(100), true);
        AddCommercialMarker(media_, Seconds(200), false);
        // A second complete pair that must be left alone; a cut going through all markers would
        // split here too.
        AddCommercialMarker(media_, Seconds(400), true);
        AddCommercialMarker(media_, Seconds(450), false);
        // The arrangement's copy of the first block's START or END.
        const int32_t at = kind == MARKER_COMM_START ? Seconds(100) : Seconds(200);
        AddCommercialMarker(arrangement_, at, kind == MARKER_COMM_START);
        // The search looks for markers after the given position, so it begins one sample earlier
        // to find the one lying exactly there.
        MarkerListEntry* copy = FindNextMarkerOfKind(arrangement_, at - 1, kind);
        ASSERT_NE(copy, nullptr);
        CCutCommercial cut;
        ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
        // The tail from media second 200 moves to 100 and stays whole, although the second pair at
        // 400 to 450 lies inside it.
        EXPECT_TRUE(cut.CutAdBlockAtMarker(copy, true));
        // Only that block went; the second pair stays uncut.
        EXPECT_EQ(Pieces(), (std::vector<Piece>{{0, Seconds(100), 0, media_},
                                                {Seconds(100), Seconds(500), Seconds(200), media_},
                                                {Seconds(500), Seconds(800), 0, other}}));
    }
    // Not a commercial marker: nothing is cut.
    CCutCommercial cut;
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, true, true, 35.0f));
    // A MID marker only notes a candidate position and belongs to no pair, so there is no block to
    // derive from it. It is fetched by its kind, so a copy left from the loop above is not picked
    // up instead.
    AddCommercialMidMarker(arrangement_, Seconds(300));
    EXPECT_FALSE(cut.CutAdBlockAtMarker(FindNextMarkerOfKind(arrangement_, 0, MARKER_COMM_MID), true));
}

// The range comes from the arrangement's START and END markers, 300 to 500 s. The object begins at
// 0 in both media and movie, so the pair at 400 to 450 lies inside the range and the one at 100 to
// 150 outside.
TEST_F(CutCommercialTest, RemovingMarkersTakesOnlyPairsInTheRange) {
    AddObject(0, Seconds(600), 0);
    AddCommercialMarker(media_, Seconds(100), true);
    AddCommercialMarker(media_, Seconds(150), false);
    AddCommercialMarker(media_, Seconds(400), true);
    AddCommercialMarker(media_, Seconds(450), false);
    CursorDescription start{Seconds(300), Seconds(300), 0x7FFF, -0x8000, ""};
    CursorDescription end{Seconds(500), Seconds(500), 0x7FFF, -0x8000, ""};
    NewCursorEntry(arrangement_, MARKER_START, &start, nullptr);
    NewCursorEntry(arrangement_, MARKER_END, &end, nullptr);
    CCutCommercial cut;
    // With the whole-movie flag off, the START and END markers set the range, so they have to
    // exist before this call.
    ASSERT_TRUE(cut.InitSearch(arrangement_, track_, false, true, 35.0f));
    EXPECT_TRUE(cut.RemoveCommercialMarkersInRange());
    EXPECT_EQ(MarkersOf(media_), (MarkerList{{S, Seconds(100)}, {E, Seconds(150)}}));
    EXPECT_EQ(cut.RequestedStart(), Seconds(300));
    // The only pair in the range is gone, so the second call has nothing to delete and says so;
    // the pair outside does not count.
    EXPECT_FALSE(cut.RemoveCommercialMarkersInRange());
}

}  // namespace
}  // namespace commercial_test
