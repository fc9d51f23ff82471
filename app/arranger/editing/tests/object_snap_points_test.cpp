// Snap points, grid points, loop fitting and bar markers on a real movie
// through the document's commands with the arranger's answers installed:
// a snap point on an object and its partner, refused at the object's start;
// deleting one, the selected or all; the grid point's counting rule; the two
// loop fits on a table of loops; bar markers from DSP markers and from the
// media of the selected objects.
#include <gtest/gtest.h>

#include <string>

#include "app/arranger/editing/object_snap_points.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"

namespace object_snap_points_test {
namespace {

constexpr const char* kAtStartMessage = "A snap point cannot be placed exactly at the beginning of an object.";

class ObjectSnapPoints : public editing_test::EditingFixture {
protected:
    // A video on track 0 with its sound on track 1, grouped as a clip.
    void Clip(int32_t start, int32_t end) {
        video_ = Add(0, start, end, SI_FLAG_VIDEO, 5);
        audio_ = Add(1, start, end, SI_FLAG_RAM, 5);
    }
    int32_t Kind(int32_t kind, ProjektInfo* pi) {
        int32_t n = 0;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == kind) ++n;
        return n;
    }
    std::string MarkerPositions(int32_t kind, ProjektInfo* pi) {
        std::string s;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == kind) s += std::to_string(m->mle_StartSample) + " ";
        return s;
    }

    PlayListEntry* video_ = nullptr;
    PlayListEntry* audio_ = nullptr;
};

TEST_F(ObjectSnapPoints, SnapPointGoesOnTheObjectAndItsPartner) {
    Clip(10000, 50000);
    Select(video_);
    SetRange(movie_, 20000, 30000);  // the play cursor is the range start
    const int32_t steps = movie_->pi_UndoCount;
    Command(34642, movie_);
    EXPECT_TRUE(HasHotPointInside(video_));
    EXPECT_EQ(GetObjectHotPointPosition(video_), 20000);
    EXPECT_EQ(GetObjectHotPointPosition(audio_), 20000);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);  // one commit for both

    // Deleting it clears both, each with its own commit.
    Command(34643, movie_);
    EXPECT_EQ(video_->ple_HotOffset, 0);
    EXPECT_EQ(audio_->ple_HotOffset, 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 3);

    // From the sound the way up: its picture takes the snap point too.
    EXPECT_TRUE(SetSnapPoint(movie_, audio_, 30000));
    EXPECT_EQ(GetObjectHotPointPosition(video_), 30000);
    // An object of another group below is no partner.
    audio_->ple_GroupNumber = 6;
    EXPECT_TRUE(SetSnapPoint(movie_, video_, 40000));
    EXPECT_EQ(GetObjectHotPointPosition(audio_), 30000);
}

TEST_F(ObjectSnapPoints, HotPointOnlyInsideTheObject) {
    Clip(10000, 50000);
    EXPECT_FALSE(SetObjectHotPointAt(movie_, audio_, 50000, false));  // the end is outside
    EXPECT_FALSE(SetObjectHotPointAt(movie_, audio_, 9999, false));
    EXPECT_EQ(audio_->ple_HotOffset, 0);
    EXPECT_TRUE(SetObjectHotPointAt(movie_, audio_, 49999, false));
    EXPECT_EQ(GetObjectHotPointPosition(audio_), 49999);
    EXPECT_EQ(HotOffsetFromPosition(audio_, 49999), audio_->ple_HotOffset);

    // At the start the command says why it does nothing.
    EXPECT_FALSE(SetSnapPoint(movie_, video_, 10000));
    EXPECT_EQ(Messages().rfind(kAtStartMessage, 0), 0u) << Messages();
    EXPECT_EQ(video_->ple_HotOffset, 0);
}

TEST_F(ObjectSnapPoints, DeletingSelectedOrAllSnapPoints) {
    PlayListEntry* a = Select(Add(2, 0, 1000));
    PlayListEntry* b = Add(3, 0, 1000);
    SetObjectHotPointAt(movie_, a, 500, false);
    SetObjectHotPointAt(movie_, b, 500, false);
    const int32_t steps = movie_->pi_UndoCount;
    Command(34648, movie_);
    EXPECT_EQ(a->ple_HotOffset, 0);
    EXPECT_GT(b->ple_HotOffset, 0);
    Command(34641, movie_);
    EXPECT_EQ(b->ple_HotOffset, 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
    Command(34641, movie_);  // nothing left: no commit
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
}

TEST_F(ObjectSnapPoints, GridPointCountsTheObjectsAtTheCursor) {
    struct Case {
        const char* what;
        bool selectFirst, selectSecond;
        int32_t secondStart;
        int32_t cursor;
        int32_t mediaStart;  // the media sample both objects start at
        bool firstSet, secondSet, message;
    };
    const Case cases[] = {
        {"two selected at their starts: both, no message", true, true, 1000, 1000, 700, true, true, false},
        {"one alone at its start: the message", false, false, 5000, 1000, 700, false, false, true},
        {"inside both, none selected: both", false, false, 1000, 1500, 0, true, true, false},
        {"selected ones there: only they", true, false, 1000, 1500, 0, true, false, false},
        {"one selected at its start, one other: the message", true, false, 500, 1000, 700, false, false, true},
        // An offset of 0 would read as no snap point at all.
        {"at their starts on media sample 0: none, the message", true, true, 1000, 1000, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayListEntry* first = Add(2, 1000, 3000);
        PlayListEntry* second = Add(3, c.secondStart, 3000);
        for (PlayListEntry* o : {first, second}) o->ple_StartSample = o->ple_OrigStartSample = c.mediaStart;
        if (c.selectFirst) Select(first);
        if (c.selectSecond) Select(second);
        boxes_.texts.clear();
        SetRange(movie_, c.cursor, c.cursor + 100);
        Command(32988, movie_);
        EXPECT_EQ(first->ple_HotOffset > 0, c.firstSet);
        EXPECT_EQ(second->ple_HotOffset > 0, c.secondSet);
        if (c.firstSet) {
            EXPECT_EQ(GetObjectHotPointPosition(first), c.cursor);
        }
        EXPECT_EQ(!Messages().empty(), c.message) << Messages();
        DeleteTrackObject(Track(2), first);
        DeleteTrackObject(Track(3), second);
    }
}

TEST_F(ObjectSnapPoints, LoopFitting) {
    const int32_t media = Media(SI_FLAG_RAM)->pi_Size;
    ASSERT_EQ(media, 100000);
    struct Case {
        const char* what;
        UINT command;
        int32_t loopStart, loopEnd, start, end;
        bool changed;
        int32_t loopStartAfter, loopEndAfter, startAfter, endAfter;
    };
    const Case cases[] = {
        {"fit: folded into the first pass", 34719, 0, 100000, 250000, 290000, true, 50000, 90000, 50000, 90000},
        {"fit: end past the media", 34719, 0, 100000, 180000, 260000, true, 80000, 100000, 80000, 160000},
        {"fit: too short a loop", 34719, 0, 100000, 250000, 255000, false, 0, 100000, 250000, 255000},
        {"fit: loop not the whole media", 34719, 0, 50000, 250000, 290000, false, 0, 50000, 250000, 290000},
        {"reset: back into the loop's first pass", 34720, 50000, 90000, 130000, 170000, true, 0, 100000, 50000, 90000},
        {"reset: already the whole media", 34720, 0, 100000, 130000, 170000, false, 0, 100000, 130000, 170000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayListEntry* o = Select(Add(1, 0, 40000));
        o->ple_Flags |= PLE_LOOP_ON;
        o->ple_OrigLoopStart = o->ple_LoopStart = c.loopStart;
        o->ple_OrigLoopEnd = o->ple_LoopEnd = c.loopEnd;
        o->ple_OrigStartSample = o->ple_StartSample = c.start;
        o->ple_OrigEndSample = o->ple_EndSample = c.end;
        const int32_t steps = movie_->pi_UndoCount;
        Command(c.command, movie_);
        EXPECT_EQ(movie_->pi_UndoCount, steps + (c.changed ? 1 : 0));
        EXPECT_EQ(o->ple_LoopStart, c.loopStartAfter);
        EXPECT_EQ(o->ple_LoopEnd, c.loopEndAfter);
        EXPECT_EQ(o->ple_StartSample, c.startAfter);
        EXPECT_EQ(o->ple_EndSample, c.endAfter);
        DeleteTrackObject(Track(1), o);
    }
}

TEST_F(ObjectSnapPoints, BarMarkersFromDspMarkersAndFromTheMedia) {
    ProjektInfo* media = Media(SI_FLAG_RAM);
    struct Dsp {
        uint32_t bits, position;
    };
    for (const Dsp d : {Dsp{0x1, 1000}, Dsp{0x2, 2000}, Dsp{0x3, 50000}, Dsp{0x4, 60000}}) {
        DspMarkerEntry* e = CreateDspMarkerEntry(__FILE__, __LINE__);
        ASSERT_NE(e, nullptr);
        e->dme_KindBits = d.bits;
        e->dme_Position = d.position;
        InsertDspMarkerSorted(media, e);
    }
    EXPECT_EQ(CreateBeatMarkersFromDsp(media), 4);
    EXPECT_EQ(MarkerPositions(kMarkerBpmBar, media), "1000 50000 ");
    EXPECT_EQ(MarkerPositions(kMarkerBpmQuarter, media), "2000 50000 ");
    EXPECT_TRUE(HasBarMarkers(media));
    EXPECT_FALSE(HasBarMarkers(movie_));

    // The selected object shows the media's bars that fall inside it.
    PlayListEntry* o = Select(Add(1, 10000, 40000));
    Add(2, 0, 100000);  // not selected: nothing of it
    EXPECT_EQ(RebuildBeatMarkers(movie_), 1);
    EXPECT_EQ(MarkerPositions(kMarkerBpmBar, movie_), "11000 ");
    o->ple_StartSample = 40000;  // now the media's 50000 lies inside, its 1000 before
    EXPECT_EQ(RebuildBeatMarkers(movie_), 1);
    EXPECT_EQ(MarkerPositions(kMarkerBpmBar, movie_), "20000 ");
    EXPECT_EQ(DeleteBeatMarkers(movie_), 1);
    EXPECT_EQ(Kind(kMarkerBpmBar, movie_), 0);
}

}  // namespace
}  // namespace object_snap_points_test
