// The range commands through the document's command table on a real movie
// of three tracks: Copy and Paste, Cut, Delete and Extract move exactly the
// objects of the span, with its markers and curve points; every refusal
// leaves movie and clip as they were, and a clip that could not be filled
// never takes the old one's place. A wave project's samples move the same
// way, and one that cannot grow is back at its old length.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/arranger/editing/range_clipboard_commands.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/editing/wave_range_samples.h"
#include "core/memory/entry_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/object_records.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/projects/clips/clip_projects.h"
#include "model/records/rubber_list_entry.h"
#include "model/undo/undo_history.h"

namespace range_clipboard_commands_test {
namespace {

constexpr UINT kCopyRange = 57634;
constexpr UINT kCutRange = 57635;
constexpr UINT kPasteRange = 57637;
constexpr UINT kExtractRange = 32979;
constexpr UINT kDeleteRange = 32978;
constexpr uint32_t kLocked = 0x40;

// (track, start, end) of every object, track by track.
using Record = object_records_test::Record;

class RangeClipboard : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        movie_->pi_Size = 10000;
        // Three tracks: an object that only touches the range, one spanning
        // each of its ends, one inside it.
        Add(0, 0, 1000);
        Add(0, 1000, 3000);
        Add(1, 500, 2500);
        Add(2, 1200, 1800);
        Add(2, 5000, 6000);
        Marker(MARKER_SCENE, 1200);
        Marker(MARKER_SCENE, 7000);
        ASSERT_NE(InsertTrackCurveNode(Track(1), 1500, 100, 0), nullptr);
        SetRange(movie_, 1000, 2000);
    }
    void TearDown() override {
        CloseClipProjekt(FindClipProjekt(kClipVirtual));
        CloseClipProjekt(FindClipProjekt(kClipWave));
        EditingFixture::TearDown();
    }
    static std::vector<Record> Records(ProjektInfo* pi) { return object_records_test::Records(pi); }
    static std::vector<int32_t> Markers(ProjektInfo* pi, int32_t kind) {
        std::vector<int32_t> at;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == kind) at.push_back(m->mle_StartSample);
        return at;
    }
    static std::vector<int32_t> CurvePoints(ProjektInfo* pi, int32_t track) {
        std::vector<int32_t> at;
        SampleInfo* si = GetTrack(pi, track);
        for (auto* p = ListFirstAs<RubberListEntry>(&si->si_TrackCurves[0].tec_Points); p != nullptr; p = ListNextAs(p))
            at.push_back(p->rle_StartZeit);
        return at;
    }
    void Marker(int32_t kind, int32_t at) {
        CursorDescription d{at, at, 0x7FFF, -0x8000, nullptr};
        NewCursorEntry(movie_, kind, &d, nullptr);
    }
    // The play cursor (the range's start here) at a position, with a short range.
    void CursorAt(int32_t at) { SetRange(movie_, at, at + 10); }
    ProjektInfo* Clip() { return FindClipProjekt(kClipVirtual); }
};

TEST_F(RangeClipboard, CopyAndPasteOfAThreeTrackRange) {
    ASSERT_TRUE(Command(kCopyRange, movie_));
    ProjektInfo* clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->pi_Size, 1000);
    // Clipped to the span and moved to its start; the object that only touches it is left out.
    EXPECT_EQ(Records(clip), (std::vector<Record>{{0, 0, 1000}, {1, 0, 1000}, {2, 200, 800}}));
    EXPECT_EQ(Markers(clip, MARKER_SCENE), std::vector<int32_t>{200});
    EXPECT_EQ(CurvePoints(clip, 1), std::vector<int32_t>{500});
    EXPECT_EQ(Records(movie_).size(), 5u);  // a copy leaves the movie alone

    CursorAt(4000);
    const int32_t steps = movie_->pi_UndoCount;
    ASSERT_TRUE(Command(kPasteRange, movie_));
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    EXPECT_EQ(Records(movie_), (std::vector<Record>{{0, 0, 1000},
                                                    {0, 1000, 3000},
                                                    {0, 4000, 5000},
                                                    {1, 500, 2500},
                                                    {1, 4000, 5000},
                                                    {2, 1200, 1800},
                                                    {2, 4200, 4800},
                                                    {2, 6000, 7000}}));
    EXPECT_EQ(movie_->pi_Size, 11000);
    EXPECT_EQ(Markers(movie_, MARKER_SCENE), (std::vector<int32_t>{1200, 4200, 8000}));
    EXPECT_EQ(CurvePoints(movie_, 1), (std::vector<int32_t>{1500, 4500}));
    // The range the user had stays.
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, 4000);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample, 4010);
}

TEST_F(RangeClipboard, CutMovesTheSpanIntoTheClipAndClosesTheGap) {
    ASSERT_TRUE(Command(kCutRange, movie_));
    EXPECT_EQ(Records(Clip()), (std::vector<Record>{{0, 0, 1000}, {1, 0, 1000}, {2, 200, 800}}));
    EXPECT_EQ(Records(movie_), (std::vector<Record>{{0, 0, 1000}, {0, 1000, 2000}, {1, 500, 1000},
                                                    {1, 1000, 1500}, {2, 4000, 5000}}));
    EXPECT_EQ(movie_->pi_Size, 9000);
    // Scene markers of the span go with it; the one behind moves up.
    EXPECT_EQ(Markers(movie_, MARKER_SCENE), std::vector<int32_t>{6000});
    EXPECT_EQ(CurvePoints(movie_, 1), std::vector<int32_t>{});
}

TEST_F(RangeClipboard, DeleteLeavesALockedTrackAndTheLengthAlone) {
    Track(2)->si_TrackFlags |= kLocked;
    ASSERT_TRUE(Command(kDeleteRange, movie_));
    EXPECT_EQ(Records(movie_), (std::vector<Record>{{0, 0, 1000}, {0, 1000, 2000}, {1, 500, 1000},
                                                    {1, 1000, 1500}, {2, 1200, 1800}, {2, 5000, 6000}}));
    EXPECT_EQ(movie_->pi_Size, 10000);
    // The handler's range: the whole content afterwards.
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
}

TEST_F(RangeClipboard, ExtractKeepsOnlyTheSpan) {
    ASSERT_TRUE(Command(kExtractRange, movie_));
    EXPECT_EQ(Records(movie_), (std::vector<Record>{{0, 0, 1000}, {1, 0, 1000}, {2, 200, 800}}));
    EXPECT_EQ(movie_->pi_Size, 1000);
    EXPECT_EQ(Markers(movie_, MARKER_SCENE), std::vector<int32_t>{200});
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 1000);
}

TEST_F(RangeClipboard, ARangeOfNoLengthDoesNothingAndSaysNothing) {
    SetRange(movie_, 1500, 1500);
    const std::vector<Record> before = Records(movie_);
    for (int (*command)(ProjektInfo*) : {&CopyRangeToNewProject, &ExtractRange}) EXPECT_EQ(command(movie_), 0);
    EXPECT_EQ(CutRange(movie_), nullptr);
    EXPECT_EQ(DeleteRange(movie_, 0), 0);
    EXPECT_EQ(Records(movie_), before);
    EXPECT_EQ(Clip(), nullptr);
    EXPECT_EQ(Messages(), "");
}

TEST_F(RangeClipboard, ACopyOrCutThatCannotFillItsClipKeepsThePreviousClipAndTheMovie) {
    ASSERT_EQ(CopyRangeToNewProject(movie_), 1);
    ProjektInfo* previous = Clip();
    const std::vector<Record> clipBefore = Records(previous);
    const std::vector<Record> movieBefore = Records(movie_);
    const int32_t movies = GetSampleBase()->sb_PLProjektCount;
    const struct {
        const char* what;
        bool (*run)(ProjektInfo*);
    } cases[] = {
        {"copy", [](ProjektInfo* pi) { return CopyRangeToNewProject(pi) != 0; }},
        {"cut", [](ProjektInfo* pi) { return CutRange(pi) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The curve point of the span cannot be copied.
        SetRange(movie_, 1400, 2600);
        FailPointAllocationAfter(0);
        EXPECT_FALSE(c.run(movie_));
        FailPointAllocationAfter(-1);
        EXPECT_EQ(Clip(), previous);
        EXPECT_EQ(Records(Clip()), clipBefore);
        EXPECT_EQ(Records(movie_), movieBefore);
        EXPECT_EQ(movie_->pi_Size, 10000);
        EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, movies);  // the clip being built is gone
    }
    // Pasting gives what the earlier copy took.
    CursorAt(9000);
    ASSERT_EQ(PasteRange(movie_, kPasteRangeCommand, kPasteUndoStep), 1);
    EXPECT_EQ(Records(movie_).size(), movieBefore.size() + clipBefore.size());
}

TEST_F(RangeClipboard, APasteOverAnEmptyRangeLeavesTheWholeContentSelected) {
    ASSERT_EQ(CopyRangeToNewProject(movie_), 1);
    FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample = 3000;
    FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample = 3000;
    movie_->pi_RangeInfo.ri_Left = movie_->pi_RangeInfo.ri_Right = 3000;
    ASSERT_EQ(PasteRange(movie_, kPasteRangeCommand, 0), 1);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, 0);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample, 7000);
    EXPECT_EQ(PasteRange(movie_, kCopyRange, 0), 0);  // only Paste's own command
}

TEST_F(RangeClipboard, RefusalsShowTheirMessageAndChangeNothing) {
    ASSERT_EQ(CopyRangeToNewProject(movie_), 1);
    ProjektInfo* clip = Clip();
    clip->pi_RangeInfo = movie_->pi_RangeInfo;
    clip->pi_RangeInfo.ri_Left = 0;
    clip->pi_RangeInfo.ri_Right = 500;
    const std::vector<Record> inClip = Records(clip);
    struct Case {
        const char* what;
        bool (*run)(ProjektInfo*);
        const char* message;
    } cases[] = {
        {"copy inside the clip", [](ProjektInfo* pi) { return CopyRangeToNewProject(pi) != 0; }, "copied into clip"},
        {"cut inside the clip", [](ProjektInfo* pi) { return CutRange(pi) != nullptr; }, "cut out of clip"},
        {"paste into the clip", [](ProjektInfo* pi) { return InsertClipProject(pi, 1, 0) != 0; }, "inserted into clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.texts.clear();
        EXPECT_FALSE(c.run(clip));
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
        EXPECT_EQ(Clip(), clip);
        EXPECT_EQ(Records(clip), inClip);
    }
    // A paste that would take the movie past 2^30 samples.
    movie_->pi_Size = (1 << 30) - 10;
    const std::vector<Record> before = Records(movie_);
    boxes_.texts.clear();
    EXPECT_EQ(InsertClipProject(movie_, 1, 0), 0);
    EXPECT_NE(Messages().find("Maximum zoom level!"), std::string::npos);
    EXPECT_EQ(Records(movie_), before);
    EXPECT_EQ(movie_->pi_Size, (1 << 30) - 10);
    // No clip at all.
    CloseClipProjekt(clip);
    boxes_.texts.clear();
    EXPECT_EQ(InsertClipProject(movie_, 1, 0), 0);
    EXPECT_NE(Messages().find("The clipboard is empty!"), std::string::npos);
}

class WaveRangeClipboard : public RangeClipboard {
protected:
    void SetUp() override {
        RangeClipboard::SetUp();
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("stereo", folder.c_str(), SI_FLAG_RAM, 2, 1000);
        wave_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(wave_, nullptr);
        // Channel c holds 1000 * c + the frame number.
        for (int32_t c = 0; c < 2; ++c) {
            SampleInfo* si = GetTrack(wave_, c);
            VPointer* vp = CreateVPointer(si, 0, VP_WRITE, si->si_MemBytesPerSample);
            ASSERT_NE(vp, nullptr);
            for (int32_t i = 0; i < 1000; ++i) WriteSampleFromFloat(vp, static_cast<float>(1000 * c + i));
            FreeVPointer(vp);
        }
    }
    std::vector<int32_t> Values(int32_t channel, int32_t from, int32_t count) {
        SampleInfo* si = GetTrack(wave_, channel);
        std::vector<int32_t> out;
        VPointer* vp = CreateVPointer(si, from, VP_READ, si->si_MemBytesPerSample);
        for (int32_t i = 0; vp != nullptr && i < count; ++i) out.push_back(static_cast<int32_t>(ReadSampleAsFloat(vp)));
        if (vp != nullptr) FreeVPointer(vp);
        return out;
    }
    ProjektInfo* wave_ = nullptr;
};

TEST_F(WaveRangeClipboard, CopiedSamplesArePastedAtTheCursorAndTheRestMovesUp) {
    SetRange(wave_, 100, 110);
    ASSERT_EQ(CopyRangeToNewProject(wave_), 1);
    ASSERT_NE(FindClipProjekt(kClipWave), nullptr);
    SetRange(wave_, 50, 60);
    ASSERT_EQ(InsertClipProject(wave_, 1, 0), 1);
    EXPECT_EQ(wave_->pi_Size, 1010);
    EXPECT_EQ(GetTrack(wave_, 1)->si_Size, 1010);
    EXPECT_EQ(Values(0, 48, 14), (std::vector<int32_t>{48, 49, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 50,
                                                       51}));
    EXPECT_EQ(Values(1, 1008, 2), (std::vector<int32_t>{1998, 1999}));
    // Deleting the pasted span gives the samples back.
    SetRange(wave_, 50, 60);
    ASSERT_EQ(DeleteRange(wave_, 0), 1);
    EXPECT_EQ(wave_->pi_Size, 1000);
    EXPECT_EQ(Values(0, 48, 4), (std::vector<int32_t>{48, 49, 50, 51}));
}

TEST_F(WaveRangeClipboard, APasteIntoAProjectThatCannotGrowLeavesItsLength) {
    // Long enough that growing takes new sample blocks.
    ASSERT_TRUE(SetWaveProjectLength(wave_, 40000));
    SetRange(wave_, 0, 30000);
    ASSERT_EQ(CopyRangeToNewProject(wave_), 1);
    SetRange(wave_, 500, 510);
    // The first channel gets its new blocks, the second none.
    FailPoolAllocationAfter(kBlockEntryPoolClass, 2);
    EXPECT_EQ(InsertClipProject(wave_, 1, 0), 0);
    FailPoolAllocationAfter(kBlockEntryPoolClass, -1);
    EXPECT_EQ(wave_->pi_Size, 40000);
    EXPECT_EQ(GetTrack(wave_, 0)->si_Size, 40000);
    EXPECT_EQ(GetTrack(wave_, 1)->si_Size, 40000);
    EXPECT_EQ(Values(0, 499, 3), (std::vector<int32_t>{499, 500, 501}));
}

TEST_F(WaveRangeClipboard, SamplesThatObjectsPlayAreNotCut) {
    SampleInfo* left = GetTrack(wave_, 0);
    PlayListEntry* o = Add(3, 0, 400);
    // The object plays frames 300 .. 700 of the wave project's left channel.
    UnLockSample(o->ple_SampleInfo);
    o->ple_SampleInfo = LockSample(left);
    o->ple_Projekt = wave_;
    o->ple_StartSample = 300;
    o->ple_EndSample = 700;
    SetRange(wave_, 600, 800);
    boxes_.texts.clear();
    EXPECT_EQ(CutRange(wave_), nullptr);
    EXPECT_EQ(DeleteRange(wave_, 0), 0);
    EXPECT_NE(Messages().find("The samples of this range are used"), std::string::npos);
    // Extract would remove what the object plays before or behind the range.
    for (const auto& [start, end, message] : {std::tuple{400, 500, "before the range"}, std::tuple{0, 400, "behind"}}) {
        SetRange(wave_, start, end);
        boxes_.texts.clear();
        EXPECT_EQ(ExtractRange(wave_), 0);
        EXPECT_NE(Messages().find(message), std::string::npos) << Messages();
    }
    EXPECT_EQ(wave_->pi_Size, 1000);
    // Deleting before the object moves its media positions with the samples.
    SetRange(wave_, 100, 200);
    ASSERT_EQ(DeleteRange(wave_, 0), 1);
    EXPECT_EQ(o->ple_StartSample, 200);
    EXPECT_EQ(o->ple_EndSample, 600);
    EXPECT_EQ(Values(0, 200, 2), (std::vector<int32_t>{300, 301}));
}

}  // namespace
}  // namespace range_clipboard_commands_test
