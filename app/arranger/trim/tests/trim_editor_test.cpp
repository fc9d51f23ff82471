// The trim editor over a real movie: the model's moves, its undo history and
// its markers; only the arranger's neighbour search is answered by the test.

#include "app/arranger/trim/trim_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/arranger/trim/tests/trim_test_support.h"
#include "app/arranger/trim_editor_services.h"
#include "app/frame/main_frame_messages.h"
#include "model/editing/object_moves_engine.h"
#include "model/markers/cursor_entries.h"
#include "model/records/program_settings.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"
#include "platform/ui/messages.h"

namespace trim_editor_test {

using trim_test::TrimFixture;

// The edges a step leaves, in frames of the movie at 25 fps.
struct EdgeCase {
    // Serves twice in RunCases: as the trace shown with a failure and as the name of the case's
    // movie.
    const char* name;
    // Gets the fixture with a new movie and an editor without a target, so each case adds its
    // objects and calls SetTarget itself.
    std::function<void(TrimFixture&, CTrimEditor&)> run;
};

// Each case on a movie of its own, with a fresh editor.
template <size_t N>
void RunCases(TrimFixture& t, const EdgeCase (&cases)[N]) {
    // A failed ASSERT inside a case returns from that case's lambda only, so the loop goes on with
    // the next one; the ASSERT on the movie below leaves the whole loop.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        t.movie_ = t.CreateMovie(c.name);
        ASSERT_NE(t.movie_, nullptr);
        t.movie_->pi_FrameRate = 25.0;
        // The mouse mode outlives a case: one of them switches to the intelligent mode, and
        // without this reset the cases after it would start with that mode still on.
        SetMouseMode(MouseModeFromCommand(483));
        CTrimEditor editor;
        c.run(t, editor);
    }
}

TEST_F(TrimFixture, StepsAgainstTheNeighbours) {
    const int32_t f = f_;
    const EdgeCase cases[] = {
        {"MOVEOUT later stops where the two touch, earlier is free",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // Of the 20 frames asked for, 10 are taken: the start goes from 90 to 100, where the
             // predecessor ends, and the length of 110 frames carries the end from 200 to 210.
             e.MoveOut(20);
             EXPECT_EQ(b->ple_StartZeit, a->ple_EndZeit);
             EXPECT_EQ(b->ple_EndZeit, 210 * f);  // a whole move
             // Earlier has no such stop here: 100 - 15 = 85, which opens an overlap of 15 frames.
             e.MoveOut(-15);
             EXPECT_EQ(b->ple_StartZeit, 85 * f);
         }},
        {"CHENDTRANS through black grows both fades by whole frames",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(100, 200);
             // The objects only touch at 100; a fade-out before the cut and a fade-in after it
             // give the transition of kind 4 asserted below.
             a->ple_EndOffset = 10 * f;
             b->ple_StartOffset = 10 * f;
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             ASSERT_EQ(e.Transition()->kind, 4);
             e.ChangeTransitionLength(2);
             EXPECT_EQ(a->ple_EndOffset, 12 * f);
             EXPECT_EQ(b->ple_StartOffset, 12 * f);
             e.ChangeTransitionLength(-3);
             EXPECT_EQ(a->ple_EndOffset, 9 * f);
             EXPECT_EQ(b->ple_StartOffset, 9 * f);
             // Room for less than a frame in the successor: nothing changes.
             b->ple_EndOffset = 100 * f - b->ple_StartOffset - f / 2;
             // The successor's fades take 9 and about 90.5 of its 100 frames, leaving half a
             // frame. A whole step does not fit, and the predecessor's fade must stay at 9 as well
             // although that object has room, so the two remain equal.
             e.ChangeTransitionLength(1);
             EXPECT_EQ(a->ple_EndOffset, 9 * f);
             EXPECT_EQ(b->ple_StartOffset, 9 * f);
             EXPECT_EQ(a->ple_EndZeit, 100 * f);  // the positions never move
             EXPECT_EQ(b->ple_StartZeit, 100 * f);
         }},
        {"CHENDTRANS on an overlap grows it on both sides and shrinks it to nothing at most",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // The step counts for each side: the overlap of 90-100 becomes 88-102, 4 frames
             // longer in all.
             e.ChangeTransitionLength(2);
             EXPECT_EQ(a->ple_EndZeit, 102 * f);
             EXPECT_EQ(b->ple_StartZeit, 88 * f);
             // The overlap is 14 frames, so 50 per side is far too much, and the shrinking ends
             // where the objects touch. Only the meeting of the edges is checked, not the frame it
             // happens at.
             e.ChangeTransitionLength(-50);
             EXPECT_EQ(a->ple_EndZeit, b->ple_StartZeit);
         }},
        {"CHENDIN moves the successor along and never cuts the predecessor below its transition "
         "object",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 30);
             PlayListEntry* b = t.Video(20, 120);
             // Lies on another track exactly over the overlap of frames 20-30; the assertion below
             // makes sure the editor has found it as the transition's middle.
             PlayListEntry* m = t.Add(2, 20 * f, 30 * f, SI_FLAG_3D_EFFECT);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             ASSERT_EQ(e.Transition()->middle, m);
             // The predecessor's end goes from 30 to 32 and the whole successor with it, so the
             // overlap stays at 10 frames.
             e.ChangeEndIn(2);
             EXPECT_EQ(a->ple_EndZeit, 32 * f);
             EXPECT_EQ(b->ple_StartZeit, 22 * f);
             EXPECT_EQ(b->ple_EndZeit, 122 * f);
             // Taking 40 frames from a predecessor of 32 would leave nothing, so it is stopped one
             // unit above the length of m. The last check compares the shifts of the two edges:
             // the successor must follow by the amount really taken, not by 40.
             e.ChangeEndIn(-40);
             EXPECT_EQ(a->ple_EndZeit - a->ple_StartZeit, m->ple_EndZeit - m->ple_StartZeit + 1);
             EXPECT_EQ(b->ple_StartZeit - 22 * f, a->ple_EndZeit - 32 * f);
         }},
        {"MOVETRANS moves the cut and keeps the overlap",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // Both edges of the overlap go 4 frames earlier, 90-100 to 86-96; the successor's end
             // stays at 200, so that object becomes 4 frames longer.
             e.MoveTransition(-4);
             EXPECT_EQ(a->ple_EndZeit, 96 * f);
             EXPECT_EQ(b->ple_StartZeit, 86 * f);
             EXPECT_EQ(b->ple_EndZeit, 200 * f);
         }},
        {"MOVESINGLE right pushes the objects in the way, the predecessor stays",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* p = t.Video(0, 50);
             PlayListEntry* o = t.Video(50, 100);
             PlayListEntry* n1 = t.Video(100, 150);
             PlayListEntry* n2 = t.Video(160, 200);
             PlayListEntry* far = t.Video(300, 320);
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             // The object's end goes to 120 and pushes n1 there, whose 50 frames then reach past
             // n2 at 160. So n2 moves too, by the full 20 frames and not just by the 10 that
             // overlap, which keeps the gap between them. The object at 300 is out of reach.
             e.MoveSingle(20);
             EXPECT_EQ(o->ple_StartZeit, 70 * f);
             EXPECT_EQ(n1->ple_StartZeit, 120 * f);
             EXPECT_EQ(n2->ple_StartZeit, 180 * f);
             EXPECT_EQ(far->ple_StartZeit, 300 * f);
             // The predecessor touched the object but does not follow, so a gap of 50-70 opens;
             // the intelligent mode changes this in a case below.
             EXPECT_EQ(p->ple_EndZeit, 50 * f);
         }},
        {"MOVESINGLE left takes the touching predecessor's end along",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* p = t.Video(0, 50);
             PlayListEntry* o = t.Video(50, 100);
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             // Going left would run over the predecessor, so its end is trimmed from 50 to 40 and
             // the two still touch.
             e.MoveSingle(-10);
             EXPECT_EQ(o->ple_StartZeit, 40 * f);
             EXPECT_EQ(p->ple_EndZeit, 40 * f);
         }},
        {"MOVESINGLE right with the intelligent mode on takes the predecessor's end along",
         [f](TrimFixture& t, CTrimEditor& e) {
             // Overrides the mode RunCases has set. With it on, a move to the right, which left
             // the predecessor alone above, must stretch it from 50 to 60.
             SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
             PlayListEntry* p = t.Video(0, 50);
             PlayListEntry* o = t.Video(50, 100);
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             e.MoveSingle(10);
             EXPECT_EQ(o->ple_StartZeit, 60 * f);
             EXPECT_EQ(p->ple_EndZeit, 60 * f);
         }},
        {"CHSTARTSINGLE and CHENDSINGLE trim the object's edges",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* o = t.Video(50, 100);
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             // Both steps are signed in the direction of the timeline, so +5 at the start and -5
             // at the end each shorten the object.
             e.ChangeSingleStart(5);
             e.ChangeSingleEnd(-5);
             EXPECT_EQ(o->ple_StartZeit, 55 * f);
             EXPECT_EQ(o->ple_EndZeit, 95 * f);
         }},
    };
    RunCases(*this, cases);
}

// The content moves and the single object's fades: the material under edges
// that stay, limited by the media's ends; fades by whole frames.
TEST_F(TrimFixture, ContentMovesAndFadeSteps) {
    const int32_t f = f_;
    const EdgeCase cases[] = {
        {"MOVECONTOUT slides the successor's media under the cut, clamped by the media's ends",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);  // media frames [100, 210) of 500
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // A slide moves both media edges alike: [100, 210) becomes [103, 213).
             e.MoveOutContent(3, false);
             EXPECT_EQ(b->ple_StartSample, 103 * f);
             EXPECT_EQ(b->ple_EndSample, 213 * f);
             EXPECT_EQ(b->ple_StartZeit, 90 * f);  // the position stays
             EXPECT_EQ(b->ple_EndZeit, 200 * f);
             // Only 103 frames lie before the media range, so the slide ends at 0 and the range
             // keeps its 110 frames instead of being cut.
             e.MoveOutContent(-200, false);
             EXPECT_EQ(b->ple_StartSample, 0);
             EXPECT_EQ(b->ple_EndSample, 110 * f);
             // The range [0, 110) can go 390 frames later before its end meets the media's end at
             // 500.
             e.MoveOutContent(1000, false);
             EXPECT_EQ(b->ple_EndSample, 500 * f);
             EXPECT_EQ(b->ple_StartSample, 390 * f);
             EXPECT_EQ(a->ple_EndZeit, 100 * f);  // the predecessor is not touched
         }},
        {"MOVECONTSTARTOUT moves the successor's first frame and keeps its last one",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);
             PlayListEntry* c = t.Video(250, 300);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // With the last media frame held, a first frame 4 later leaves 106 frames. The start
             // stays at 90, so it is the end that comes in, from 200 to 196.
             e.MoveOutContent(4, true);
             EXPECT_EQ(b->ple_StartSample, 104 * f);
             EXPECT_EQ(b->ple_EndSample, 210 * f);
             EXPECT_EQ(b->ple_StartZeit, 90 * f);
             EXPECT_EQ(b->ple_EndZeit, 196 * f);
             // Earlier: the media's start would allow 104 frames, the next object 54.
             e.MoveOutContent(-200, true);
             EXPECT_EQ(b->ple_EndZeit, c->ple_StartZeit);
             // The smaller limit wins: 196 + 54 reaches the next object at 250, and the same 54
             // frames take the media start from 104 to 50.
             EXPECT_EQ(b->ple_StartSample, 50 * f);
             EXPECT_EQ(b->ple_EndSample, 210 * f);
             EXPECT_EQ(c->ple_StartZeit, 250 * f);
         }},
        {"MOVECONTSINGLE slides the object's media, its position stays",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* o = t.Video(50, 100);  // media frames [100, 150)
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             e.MoveSingleContent(2);
             EXPECT_EQ(o->ple_StartSample, 102 * f);
             EXPECT_EQ(o->ple_EndSample, 152 * f);
             // From [102, 152) there are 348 frames left up to 500, so the range stops at [450,
             // 500) with its 50 frames whole.
             e.MoveSingleContent(1000);
             EXPECT_EQ(o->ple_EndSample, 500 * f);
             EXPECT_EQ(o->ple_StartSample, 450 * f);
             EXPECT_EQ(o->ple_StartZeit, 50 * f);
             EXPECT_EQ(o->ple_EndZeit, 100 * f);
         }},
        {"CHFADEINSINGLE and CHFADEOUTSINGLE by whole frames within the object",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* o = t.Video(0, 20);
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             e.ChangeSingleFadeIn(3);
             e.ChangeSingleFadeOut(-4);  // the fade-out's start earlier: longer
             EXPECT_EQ(o->ple_StartOffset, 3 * f);
             EXPECT_EQ(o->ple_EndOffset, 4 * f);
             // The object has 20 frames and the fade-out takes the last 4, so the fade-in is held
             // at 16 and the two meet without crossing.
             e.ChangeSingleFadeIn(100);  // up to the fade-out's start
             EXPECT_EQ(o->ple_StartOffset, 16 * f);
             // A positive step moves the fade-out's start later, so the fade gets shorter, from 4
             // frames to 3.
             e.ChangeSingleFadeOut(1);
             EXPECT_EQ(o->ple_EndOffset, 3 * f);
             e.ChangeSingleFadeIn(-100);
             EXPECT_EQ(o->ple_StartOffset, 0);
             EXPECT_EQ(o->ple_TempStartOffset, 0);
             // Part of a frame closes to nothing; room of less than a frame stays unused.
             o->ple_StartOffset = f / 2;
             // Half a frame is less than the step, so the fade closes to 0 and does not go
             // negative.
             e.ChangeSingleFadeIn(-1);
             EXPECT_EQ(o->ple_StartOffset, 0);
             o->ple_EndOffset = 20 * f - f / 2;
             // The fade-out leaves about half a frame before its start, less than one step, so the
             // fade-in stays at 0 instead of taking the rest.
             e.ChangeSingleFadeIn(1);
             EXPECT_EQ(o->ple_StartOffset, 0);
             EXPECT_EQ(o->ple_StartZeit, 0);  // the edges never move
             EXPECT_EQ(o->ple_EndZeit, 20 * f);
         }},
        {"a locked object keeps its fades",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* o = t.Video(0, 20);
             // The flag goes on before SetTarget, which still accepts the object: the lock stops
             // the fade steps, not the choice of target.
             o->ple_Flags |= kObjectFlagLocked;
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             e.ChangeSingleFadeIn(2);
             e.ChangeSingleFadeOut(-2);
             EXPECT_EQ(o->ple_StartOffset, 0);
             EXPECT_EQ(o->ple_EndOffset, 0);
         }},
        {"the content moves and fades of the other trimmer do nothing",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);
             PlayListEntry* b = t.Video(90, 200);
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // This step and the next belong to the object trimmer, so at the cut they must leave
             // the successor's media start and fade as built.
             e.MoveSingleContent(2);
             e.ChangeSingleFadeIn(2);
             EXPECT_EQ(b->ple_StartSample, 100 * f);
             EXPECT_EQ(b->ple_StartOffset, 0);
             // The same editor becomes the object trimmer, and the rule is checked the other way
             // round with a step of the cut trimmer.
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandObjectTrimmer, true));
             e.MoveOutContent(2, false);
             EXPECT_EQ(b->ple_StartSample, 100 * f);
         }},
    };
    RunCases(*this, cases);
}

// The displays' values and their differences, and the typed set forms.
TEST_F(TrimFixture, ReadOutsDifferencesAndSetForms) {
    const int32_t f = f_;
    using V = TrimValue;
    const EdgeCase cases[] = {
        {"at a cut",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* a = t.Video(0, 100);   // media frames [100, 200)
             PlayListEntry* b = t.Video(90, 200);  // media frames [100, 210)
             t.Cut(a, b);
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             // The predecessor's end is read in its media, 200, while its place on the timeline is
             // 100.
             EXPECT_EQ(e.Value(V::kEndIn), 200 * f);
             EXPECT_EQ(e.Value(V::kTransitionStart), 90 * f);
             EXPECT_EQ(e.Value(V::kTransitionEnd), 100 * f);
             EXPECT_EQ(e.Value(V::kOutStart), 90 * f);
             EXPECT_EQ(e.Value(V::kOutLocalStart), 100 * f);
             // A value the current trimmer does not have reads -1, while its difference, as the
             // next check shows, reads 0.
             EXPECT_EQ(e.Value(V::kStart), -1) << "the object trimmer's";
             EXPECT_EQ(e.Difference(V::kFadeIn), 0);
             // The predecessor's media end typed: its end moves, the successor follows.
             EXPECT_TRUE(e.SetValue(V::kEndIn, 205 * f));
             // The typed 205 is 5 more than the media end of 200, and the same 5 frames show on
             // the timeline: the end goes from 100 to 105 and the successor's start from 90 to 95.
             EXPECT_EQ(a->ple_EndZeit, 105 * f);
             EXPECT_EQ(b->ple_StartZeit, 95 * f);
             EXPECT_EQ(e.Difference(V::kEndIn), 5 * f);
             EXPECT_EQ(e.Difference(V::kOutStart), 5 * f);
             // The successor's start typed past the touching point is not stopped there.
             EXPECT_TRUE(e.SetValue(V::kOutStart, 120 * f));
             // The predecessor ends at 105, where MoveOut would have stopped; the typed 120 leaves
             // a gap of 15 frames.
             EXPECT_EQ(b->ple_StartZeit, 120 * f);
             EXPECT_TRUE(e.SetValue(V::kOutLocalStart, 130 * f));
             EXPECT_EQ(b->ple_StartSample, 130 * f);
             EXPECT_EQ(b->ple_StartZeit, 120 * f);
             EXPECT_EQ(e.Difference(V::kOutLocalStart), 30 * f);
             // Shown only, of the other trimmer, or negative: refused, nothing moves.
             EXPECT_FALSE(e.SetValue(V::kTransitionStart, 0));
             EXPECT_FALSE(e.SetValue(V::kFadeIn, 0));
             // The two refusals above use 0, a number other values accept, so they turn on the
             // kind of value; this one turns on the sign.
             EXPECT_FALSE(e.SetValue(V::kOutStart, -1));
             EXPECT_EQ(b->ple_StartZeit, 120 * f);
             // New references start the differences again at zero; kept ones do not.
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, false));
             // The start is at 120 and the reference noted by the first SetTarget is still 90,
             // hence 30.
             EXPECT_EQ(e.Difference(V::kOutStart), 30 * f);
             // With true the present values become the references, so 120 is compared with 120.
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, true));
             EXPECT_EQ(e.Difference(V::kOutStart), 0);
         }},
        {"of one object",
         [f](TrimFixture& t, CTrimEditor& e) {
             PlayListEntry* o = t.Video(50, 100);  // media frames [100, 150)
             o->ple_StartOffset = 3 * f;
             ASSERT_TRUE(e.SetTarget(t.movie_, o, kCommandObjectTrimmer, true));
             EXPECT_EQ(e.Value(V::kLocalStart), 100 * f);
             EXPECT_EQ(e.Value(V::kLocalEnd), 150 * f);
             EXPECT_EQ(e.Value(V::kFadeIn), 3 * f);
             EXPECT_EQ(e.Value(V::kOutStart), -1);
             EXPECT_TRUE(e.SetValue(V::kLocalStart, 110 * f));
             // Trimming the media start from 100 to 110 takes the timeline start along by the same
             // 10 frames, 50 to 60.
             EXPECT_EQ(o->ple_StartZeit, 60 * f);
             EXPECT_TRUE(e.SetValue(V::kLocalEnd, 10000 * f));  // the media's end limits it
             EXPECT_EQ(o->ple_EndSample, 500 * f);
             EXPECT_TRUE(e.SetValue(V::kStart, 0));
             EXPECT_EQ(o->ple_StartZeit, 0);
             // Measured from the 50 at SetTarget, not from the 60 reached in between. The move to
             // 0 leaves the media start alone, so the local start still shows just the 10 frames
             // of the trim.
             EXPECT_EQ(e.Difference(V::kStart), -50 * f);
             EXPECT_EQ(e.Difference(V::kLocalStart), 10 * f);
             EXPECT_FALSE(e.SetValue(V::kFadeOut, f));
         }},
    };
    RunCases(*this, cases);
}

// Which object before the edited one the object trimmer's range takes in.
TEST_F(TrimFixture, ThePrecedingObjectSearch) {
    const int32_t f = f_;
    struct Case {
        const char* name;
        // Builds the neighbours of the object on track 2 at [100, 200) frames;
        // answers the one expected (null: none).
        std::function<PlayListEntry*(TrimFixture&)> build;
    };
    // A lower track number lies higher: the cases speak of track 1 as above and track 3 as below
    // the object on track 2. leftOut marks an object as not in the storyboard, which makes it a
    // second choice for the search.
    const auto video = [f](TrimFixture& t, int32_t track, int32_t from, int32_t to, bool leftOut = false) {
        PlayListEntry* o = t.Add(track, from * f, to * f, SI_FLAG_VIDEO);
        if (leftOut) o->ple_Flags5 |= PLE5_NOT_IN_STORYBOARD;
        return o;
    };
    const Case cases[] = {
        {"the touching object before it on its track wins",
         [&](TrimFixture& t) {
             // Holds the start at 100 as well, so it would be found if the touching object on
             // track 2 did not come first.
             video(t, 1, 50, 150);
             return video(t, 2, 0, 100);
         }},
        {"else the one above that holds its start",
         [&](TrimFixture& t) {
             // Ends 10 frames before 100, so it does not touch and the search turns to the other
             // tracks, where track 1 is preferred to track 3.
             video(t, 2, 0, 90);
             video(t, 3, 50, 150);
             return video(t, 1, 50, 150);
         }},
        {"two above loses to one below",
         [&](TrimFixture& t) {
             video(t, 0, 50, 150);
             return video(t, 3, 80, 100);  // ending at the start still holds it
         }},
        {"two above without one below",
         [&](TrimFixture& t) { return video(t, 0, 50, 150); }},
        {"one kept out of the storyboard only when nothing else is found",
         [&](TrimFixture& t) {
             // Above normally beats below; here the mark makes it lose to the plain object on
             // track 3.
             video(t, 1, 50, 150, true);
             return video(t, 3, 50, 150);
         }},
        {"of the kept-out ones: above, below, then two above",
         [&](TrimFixture& t) {
             // Among marked objects the order of the tracks still counts, so one below is
             // preferred to two above.
             video(t, 0, 50, 150, true);
             return video(t, 3, 50, 150, true);
         }},
        {"no audio, no object starting with it, none that ended before",
         [&](TrimFixture& t) -> PlayListEntry* {
             // Spans the start at 100 on the track above, where a video object would be found, but
             // this one is audio.
             t.Add(1, 50 * f, 150 * f, SI_FLAG_RAM);
             video(t, 1, 100, 150);
             // The object ending at exactly 100 in a case above still counted; this one ends a
             // frame earlier and does not.
             video(t, 3, 0, 99);
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movie_ = CreateMovie(c.name);
        ASSERT_NE(movie_, nullptr);
        PlayListEntry* expected = c.build(*this);
        // Added after the neighbours, at the place the builders assume: track 2, from frame 100.
        PlayListEntry* o = Add(2, 100 * f, 200 * f, SI_FLAG_VIDEO);
        EXPECT_EQ(FindPrecedingObject(movie_, o), expected);
    }

    // The object trimmer's START and END take the found object's fade in:
    // a second before its fade-out and after its end.
    movie_ = CreateMovie("range");
    movie_->pi_FrameRate = 25.0;
    PlayListEntry* before = video(*this, 1, 50, 150);
    before->ple_EndOffset = 10 * f;
    PlayListEntry* o = Add(2, 100 * f, 200 * f, SI_FLAG_VIDEO);
    movie_->pi_Size = 400 * f;
    Markers(0, 400 * f);
    CTrimEditor editor;
    ASSERT_TRUE(editor.SetTarget(movie_, o, kCommandObjectTrimmer, true));
    // 25 frames, one second, before the edited object's start at 100.
    EXPECT_EQ(GetStartCursorPos(movie_), 75 * f);
    // 25 frames after the found object's end at 150, not after the edited object's own end at 200.
    EXPECT_EQ(GetEndCursorPos(movie_), 175 * f);
}

// What a rendered preview depends on: after noting it, each change the
// render reads asks for a new render, and nothing else does.
TEST_F(TrimFixture, ChangesThatAskForANewRender) {
    struct Case {
        const char* name;
        bool cut;  // at the cut, else the object trimmer of the successor
        std::function<void(TrimFixture&, CTrimEditor&, PlayListEntry*, PlayListEntry*)> change;
        bool changed;
    };
    const int32_t f = f_;
    const Case cases[] = {
        {"nothing", true, [](TrimFixture&, CTrimEditor&, PlayListEntry*, PlayListEntry*) {}, false},
        {"a selection", true,
         [](TrimFixture&, CTrimEditor&, PlayListEntry* a, PlayListEntry*) { a->ple_Flags ^= PLE_SELECTED; }, false},
        {"START", true, [f](TrimFixture& t, CTrimEditor&, PlayListEntry*, PlayListEntry*) { t.Markers(f, 300 * f); },
         true},
        {"a fade through black", true,
         [](TrimFixture&, CTrimEditor& e, PlayListEntry*, PlayListEntry*) { e.ChangeTransitionLength(1); }, true},
        {"the successor's media", true,
         [](TrimFixture&, CTrimEditor& e, PlayListEntry*, PlayListEntry*) { e.MoveOutContent(1, false); }, true},
        {"the predecessor's media end alone", true,
         [](TrimFixture&, CTrimEditor&, PlayListEntry* a, PlayListEntry*) { a->ple_EndSample -= 1; }, true},
        {"another target", true,
         [](TrimFixture& t, CTrimEditor& e, PlayListEntry*, PlayListEntry* b) {
             // The target is the same cut and its references are kept, yet setting it again must
             // drop what was noted about the last render.
             ASSERT_TRUE(e.SetTarget(t.movie_, b, kCommandCutTrimmer, false));
         },
         true},
        {"the object's fade-out", false,
         [](TrimFixture&, CTrimEditor& e, PlayListEntry*, PlayListEntry*) { e.ChangeSingleFadeOut(-1); }, true},
        {"the object's tempo factor", false,
         [](TrimFixture&, CTrimEditor&, PlayListEntry*, PlayListEntry* b) { b->ple_TempoFactor *= 2; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movie_ = CreateMovie(c.name);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Size = 400 * f;
        Markers(0, 300 * f);
        // The objects touch at 100, and the same pair serves both trimmers: the cut between them,
        // or b alone.
        PlayListEntry* a = Video(0, 100);
        PlayListEntry* b = Video(100, 200);
        a->ple_EndOffset = 5 * f;  // a fade through black at the cut
        b->ple_StartOffset = 5 * f;
        Cut(a, b);
        CTrimEditor e;
        ASSERT_TRUE(e.SetTarget(movie_, b, c.cut ? kCommandCutTrimmer : kCommandObjectTrimmer, true));
        // No snapshot has been taken, so a render is due even though nothing was edited.
        EXPECT_TRUE(e.IsTransitionChanged() || e.IsObjectChanged()) << "nothing rendered yet";
        // Both notes are taken whichever trimmer is open, because the final check joins the two
        // answers with an or, and a missing note could make an unchanged case look changed.
        e.SnapshotTransition();
        e.SnapshotObject();
        // Both answers must be false first; one that was already true would pass for the effect of
        // the change.
        ASSERT_FALSE(e.IsTransitionChanged());
        ASSERT_FALSE(e.IsObjectChanged());
        c.change(*this, e, a, b);
        // Tells that one of the two checks answered, not which; for the cases marked false neither
        // may.
        EXPECT_EQ(e.IsTransitionChanged() || e.IsObjectChanged(), c.changed);
    }
}

TEST_F(TrimFixture, OkKeepsOneUndoStepAndCloseRollsBackBothRestoringTheMarkers) {
    Video(0, 100);
    PlayListEntry* b = Video(90, 200);
    Cut(On(1)[0], b);
    movie_->pi_Size = 400 * f_;
    Markers(0, 200 * f_);
    ASSERT_EQ(GetStartCursorPos(movie_), 0);
    ASSERT_EQ(GetEndCursorPos(movie_), 200 * f_);

    // OK comes first and its pass ends by undoing the step, so the close pass starts from the same
    // positions and markers.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "close");
        // The objects are looked up by track in each pass and after each action, so the test does
        // not rely on a record keeping its address through open, undo or close.
        Cut(On(1)[0], On(1)[1]);
        ASSERT_EQ(OpenTrimEditor(movie_, On(1)[1], kCommandCutTrimmer), TrimOpenResult::kOpened);
        // START and END went to a second around the cut [90, 100].
        EXPECT_EQ(GetStartCursorPos(movie_), 90 * f_ - movie_->pi_Periods);
        EXPECT_EQ(GetEndCursorPos(movie_), 100 * f_ + movie_->pi_Periods);
        // Uses 5 of the 10 overlapping frames, so the step is not cut short at the touching point.
        CurrentTrimEditor()->MoveOut(5);
        EXPECT_EQ(On(1)[1]->ple_StartZeit, 95 * f_);
        CloseTrimEditor(ok);
        EXPECT_FALSE(IsTrimEditorOpen());
        // The markers come back with the closing itself, for OK too, before any undo is called.
        EXPECT_EQ(GetStartCursorPos(movie_), 0);
        EXPECT_EQ(GetEndCursorPos(movie_), 200 * f_);
        if (ok) {
            EXPECT_EQ(On(1)[1]->ple_StartZeit, 95 * f_);
            UndoProjekt(movie_);
            EXPECT_EQ(movie_->pi_UndoPos, 1);  // one step back
        }
        // After the undo of OK, and after close: as it was, markers too.
        EXPECT_EQ(On(1)[1]->ple_StartZeit, 90 * f_);
        EXPECT_EQ(GetStartCursorPos(movie_), 0);
        EXPECT_EQ(GetEndCursorPos(movie_), 200 * f_);
    }
}

TEST_F(TrimFixture, RefusedTargetsShowTheirMessageAndLeaveNoEditor) {
    PlayListEntry* lone = Video(0, 100);
    // Drops messages left from before, so the count of two below stands for the two refused opens
    // alone.
    boxes_.texts.clear();
    const int32_t start = lone->ple_StartZeit;
    EXPECT_EQ(OpenTrimEditor(movie_, lone, kCommandCutTrimmer), TrimOpenResult::kNoNeighbour);
    EXPECT_FALSE(IsTrimEditorOpen());
    EXPECT_EQ(OpenTrimEditor(movie_, nullptr, kCommandObjectTrimmer), TrimOpenResult::kNoObject);
    EXPECT_FALSE(IsTrimEditorOpen());
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(boxes_.texts[0], "There are no fade effects to the left of the selected object.");
    EXPECT_EQ(boxes_.texts[1], "No video or VFX object selected.");
    EXPECT_EQ(lone->ple_StartZeit, start);
    EXPECT_EQ(On(1)[0], lone) << "a refused open leaves the objects' records where they are";
    // Without an editor the seams answer "not mine".
    MSG key{nullptr, WM_KEYDOWN, 'B', 0, 0, {0, 0}};
    // B is a key an open editor takes, as the next test shows, so the refusal comes from there
    // being no editor.
    EXPECT_FALSE(HandleTrimEditorKeys(&key));
    EXPECT_FALSE(
        OnRetargetTrimEditorMessage(kCommandObjectTrimmer, reinterpret_cast<LPARAM>(lone)));
    EXPECT_EQ(ResetTrimEditorHelpState(), 0);
}

TEST_F(TrimFixture, OpenEditorClearsTheDynamicFrameCacheAndTakesItsKeysAndRetargets) {
    // Turned on first, so that the 0 while the editor is open and the 1 after closing can be told
    // from a setting that was not touched.
    ProgramSettingsAccess()->UseDynamicFrameCache = 1;
    PlayListEntry* a = Video(0, 100);
    PlayListEntry* b = Video(90, 200);
    PlayListEntry* c = Video(200, 300);
    Cut(a, b);
    ASSERT_EQ(OpenTrimEditor(movie_, b, kCommandCutTrimmer), TrimOpenResult::kOpened);
    EXPECT_EQ(ProgramSettingsSnapshot().UseDynamicFrameCache, 0);
    // The intelligent mode is on while the editor is open and must be off again after it closes.
    EXPECT_TRUE(IsMouseModeActive(kMouseModeIntelligent, movie_));

    // B steps the successor out by one frame (through the application's key
    // filter seam), a held key's repeats do nothing, other keys pass on.
    MSG key{nullptr, WM_KEYDOWN, 'B', 0, 0, {0, 0}};
    EXPECT_TRUE(TrimEditorServices().HandleTrimEditorKeys(&key));
    EXPECT_EQ(b->ple_StartZeit, 91 * f_);
    // Bit 30 of a key message's lParam says the key was already down, which marks a repeat.
    key.lParam = 0x40000000;
    // The repeat is still reported as taken, so it is not passed on, but the start stays at 91.
    EXPECT_TRUE(HandleTrimEditorKeys(&key));
    EXPECT_EQ(b->ple_StartZeit, 91 * f_);
    // A new message, so the repeat bit is gone and the refusal is due to the key alone.
    key = MSG{nullptr, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
    EXPECT_FALSE(HandleTrimEditorKeys(&key));

    // The main frame's message 1037 makes it the object trimmer of another object.
    LRESULT answer = 0;
    // The wParam carries the trimmer's command joined with the flag for noting new references, the
    // lParam the object's address.
    EXPECT_TRUE(DispatchMainFrameTableMessage(
        MainFrameMessageServices(), kMessageRetargetTrimEditor,
        kCommandObjectTrimmer | kRetargetRecordReferences, reinterpret_cast<LPARAM>(c), &answer));
    EXPECT_EQ(CurrentTrimEditor()->GetMode(), 1);
    EXPECT_EQ(CurrentTrimEditor()->Object(), c);
    // An object that left the movie before the message came is not used.
    PlayListEntry* other = Add(2, 0, 10 * f_, SI_FLAG_VIDEO, 0, CreateMovie("Other"));
    EXPECT_FALSE(RetargetTrimEditor(kCommandObjectTrimmer, other, true));
    EXPECT_EQ(CurrentTrimEditor()->Object(), c);
    key = MSG{nullptr, WM_KEYDOWN, 'N', 0, 0, {0, 0}};
    EXPECT_TRUE(HandleTrimEditorKeys(&key));  // the object's end one frame back
    EXPECT_EQ(c->ple_EndZeit, 299 * f_);

    CurrentTrimEditor()->helpPending = true;
    // The result is 0 with and without an editor, so the cleared field is what shows that the call
    // did something.
    EXPECT_EQ(ResetTrimEditorHelpState(), 0);
    EXPECT_FALSE(CurrentTrimEditor()->helpPending);

    CloseTrimEditor(true);
    // The message still holds the N that was taken a moment ago; with the editor closed it must
    // pass on.
    EXPECT_FALSE(TrimEditorServices().HandleTrimEditorKeys(&key));
    EXPECT_EQ(ProgramSettingsSnapshot().UseDynamicFrameCache, 1);
    EXPECT_FALSE(IsMouseModeActive(kMouseModeIntelligent, movie_));
}

}  // namespace trim_editor_test
