// What a drag shows while it runs: the feedback texts and the frame each
// edit asks for, the marks in the ruler band over a kept picture of it, the
// position tooltip that is not shown again for the same text at the same
// point, and the big cursor that leaves the window's pixels exactly as they
// were when it moves on or goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/arranger/drawing/big_cursor.h"
#include "app/arranger/drawing/drag_feedback.h"
#include "app/arranger/drawing/object_move_marks.h"
#include "app/arranger/drawing/tests/view_canvas.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/timecode/position_text.h"
#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

namespace drag_feedback_test {
namespace {

using namespace view_layout_test;

// The canvas is larger than the tracks need, because the big cursor test compares all of it and so
// also notices pixels changed outside the track area.
constexpr int kFeedbackCanvasWidth = 1100, kFeedbackCanvasHeight = 500;

// Builds a three-track movie laid out on an off-screen canvas, plus a wave project whose objects
// the tests place on the tracks. Expected pixels are read from that canvas, and expected texts are
// built with the program's own position formatter.
class DragFeedback : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 3;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Size = kVisibleEnd;
        folder_ = TempFolder();
        ProjektParams w = WaveParams("take.wav", folder_.c_str(), SI_FLAG_RAM, 1, 200000);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        tracks_ = projekt_test::ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        LayOutViews(movie_, tracks_, 1);
        canvas_ = std::make_unique<view_canvas_test::ViewCanvas>(kFeedbackCanvasWidth, kFeedbackCanvasHeight);
        ASSERT_NE(canvas_->dc(), nullptr);
        // These two calls take no project, so what they clear could otherwise reach this test from
        // an earlier one.
        ForgetGridObjectBordersOffsets();
        ResetDragFeedback();
    }
    void TearDown() override {
        // Erasing puts the kept picture of the band back into the view, so it has to happen while
        // both the canvas and the movie still exist.
        EraseObjectBorderMarks(movie_);
        DestroyObjectMoveTooltip();
        // The windows belong to the tooltip test and are gone by now. The tip is destroyed first,
        // then its window pointers are cleared, so no later test meets them.
        SetObjectMoveTooltipWindows(nullptr, nullptr);
        canvas_.reset();
        ProjektFixture::TearDown();
    }
    PlayListEntry* Add(int track, int32_t start, int32_t length) {
        PlayListEntry* o = projekt_test::PlaceObject(media_, tracks_[static_cast<size_t>(track)], start, length, 0);
        // Both end fields get the same value, so an edit that reads either one sees the same end.
        o->ple_TempEndZeit = o->ple_EndZeit;
        return o;
    }
    std::vector<COLORREF> Pixels(const RECT& r) const { return canvas_->Pixels(r); }
    // Because the expected text comes from the same formatter, the tests check the prefix and the
    // chosen position, not how a position is written.
    std::string Pos(int32_t p) const { return FormatPositionText(movie_, p, 0, false); }

    std::string folder_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* media_ = nullptr;
    std::vector<SampleInfo*> tracks_;
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
};

// Nine edits share six feedback types: trimming, rolling and dragging the content at the start all
// report the start position, while trimming and rolling at the end report the end.
TEST_F(DragFeedback, EachEditHasItsTypeTextAndFrame) {
    struct Edit {
        DragFeedbackEdit edit;
        int type;
    } const edits[] = {{DragFeedbackEdit::Volume, kFeedbackVolume},     {DragFeedbackEdit::TrimStart, kFeedbackStart},
                       {DragFeedbackEdit::ContentDrag, kFeedbackStart}, {DragFeedbackEdit::RollStart, kFeedbackStart},
                       {DragFeedbackEdit::TrimEnd, kFeedbackEnd},       {DragFeedbackEdit::RollEnd, kFeedbackEnd},
                       {DragFeedbackEdit::StartOffset, kFeedbackStartOffset},
                       {DragFeedbackEdit::EndOffset, kFeedbackEndOffset}, {DragFeedbackEdit::Move, kFeedbackMove}};
    for (const Edit& e : edits) EXPECT_EQ(DragFeedbackTypeFor(e.edit), e.type);

    // The object runs from 44100 for 88200, so its end is 44100 + 88200 = 132300, the number the
    // end and move texts below expect.
    PlayListEntry* o = Add(0, 44100, 88200);
    o->ple_StartOffset = 4410;
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, kFeedbackStart), "S: " + Pos(44100));
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, kFeedbackEnd), "E: " + Pos(132300));
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, kFeedbackStartOffset), "SO: " + Pos(4410));
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, kFeedbackMove), "S: " + Pos(44100) + " E: " + Pos(132300));
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, 6), "") << "no type above 5";
    EXPECT_EQ(FormatDragFeedbackText(movie_, nullptr, kFeedbackStart), "");

    // Unity shows 0 dB, half of it -6 dB, silence counts as the smallest step.
    struct Volume {
        // The value is 20 * log10(volume / 65536) in whole decibels: 16384 is a quarter, giving
        // -12.04 and so -12, and 0 is taken as 1, giving -96.3 and so -96.
        int32_t volume, db;
    } const volumes[] = {{65535, 0}, {65536, 0}, {32767, -6}, {16384, -12}, {0, -96}};
    for (const Volume& v : volumes) EXPECT_EQ(FeedbackVolumeDecibels(v.volume), v.db) << v.volume;
    o->ple_Volume = 32767;
    EXPECT_EQ(FormatDragFeedbackText(movie_, o, kFeedbackVolume), "V: -6 dB");

    // The frame of an end edit lies just before the end; an end offset of 0 shows that frame too.
    const int32_t beforeEnd = DragFeedbackFramePosition(movie_, o, kFeedbackEnd, 0);
    // With the end at 132300, the two bounds allow positions from 132201 to 132299.
    EXPECT_LT(beforeEnd, o->ple_EndZeit);
    EXPECT_GT(beforeEnd, o->ple_EndZeit - 100);
    EXPECT_EQ(DragFeedbackFramePosition(movie_, o, kFeedbackEndOffset, 0), beforeEnd);
    // An end offset counts back from the end, 132300 - 1000 = 131300, while the start offset below
    // counts forward from the start, 44100 + 4410 = 48510.
    o->ple_EndOffset = 1000;
    EXPECT_EQ(DragFeedbackFramePosition(movie_, o, kFeedbackEndOffset, 0), o->ple_EndZeit - 1000);
    EXPECT_EQ(DragFeedbackFramePosition(movie_, o, kFeedbackStartOffset, 0), 44100 + 4410);
    EXPECT_EQ(DragFeedbackFramePosition(movie_, o, kFeedbackMove, 0), -1) << "a move shows no frame unless asked";
    EXPECT_EQ(DragFeedbackFramePosition(movie_, o, kFeedbackMove, kFeedbackShowFrame), 44100);

    // Switching the preview off must stop only the frame; the text is still made and recorded.
    SetPreviewOptionWord(0);
    EXPECT_TRUE(IsFramePreviewOff());
    ShowDragFeedback(movie_, tracks_[0], o, kFeedbackStart, 0);
    EXPECT_EQ(LastDragFeedback().text, "S: " + Pos(44100));
    EXPECT_EQ(LastDragFeedback().frames, 0) << "the frame preview is off";
    // The option word belongs to no project and would outlast this movie, so it is put back by
    // hand. The checks above are not fatal, so this line runs even after one has failed.
    SetPreviewOptionWord(kPreviewFramesWhileDragging);
}

TEST_F(DragFeedback, MarksStandInTheBandAboveTheFirstTrackAndTheEndPutsItBack) {
    // Without the two skin keys: from 15 to 2 pixels above the first track, 5 left of it to 6 right of its end.
    const RECT band = ObjectBorderMarkBand(movie_);
    const int32_t top = kTrackTop[0];
    EXPECT_EQ(band.left, kViewLeft + kHeader - 5);
    EXPECT_EQ(band.top, top - 18);
    // The band starts 5 pixels left of the track area and is 11 wider than it, which leaves 6
    // pixels beyond its right end.
    EXPECT_EQ(band.right, kViewLeft + kHeader - 5 + kAreaWidth + 11);
    EXPECT_EQ(band.bottom, top - 1);
    // Taken before the first mark, as the reference for the final comparison.
    const std::vector<COLORREF> before = Pixels(band);

    const int32_t x1 = ObjectBorderMarkX(movie_, 50000), x2 = ObjectBorderMarkX(movie_, 150000);
    EXPECT_EQ(x1, kViewLeft + kHeader + 100);
    ASSERT_TRUE(DrawObjectBorderMarks(movie_, 50000, -1, false));
    const COLORREF white = RGB(255, 255, 255);
    // The mark fills the rows from top - 15 to top - 3; row top - 2 is the first one it leaves
    // alone.
    EXPECT_EQ(::GetPixel(canvas_->dc(), x1, top - 15), white);
    EXPECT_EQ(::GetPixel(canvas_->dc(), x1, top - 3), white);
    EXPECT_NE(::GetPixel(canvas_->dc(), x1, top - 2), white) << "the line ends 2 pixels above the track";
    EXPECT_NE(::GetPixel(canvas_->dc(), x2, top - 8), white) << "end -1: only the start mark";

    // No erase comes between the two calls: drawing new marks must itself remove the earlier ones,
    // or a drag would leave a trail in the band.
    ASSERT_TRUE(DrawObjectBorderMarks(movie_, 60000, 150000, false));
    EXPECT_NE(::GetPixel(canvas_->dc(), x1, top - 8), white) << "the earlier mark is gone";
    EXPECT_EQ(::GetPixel(canvas_->dc(), ObjectBorderMarkX(movie_, 60000), top - 8), white);
    EXPECT_EQ(::GetPixel(canvas_->dc(), x2, top - 8), white);

    EraseObjectBorderMarks(movie_);
    EXPECT_EQ(Pixels(band), before) << "the band is as it was";
}

TEST_F(DragFeedback, TheTooltipIsNotShownAgainForTheSameTextAtTheSamePoint) {
    CWnd owner, view;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 1200, 600, nullptr, nullptr));
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_CHILD, 0, 80, 1150, 500, owner.m_hWnd, nullptr));
    SetObjectMoveTooltipWindows(view.m_hWnd, &owner);
    // The first call creates the tip, whose height is not yet known, so its point may still change
    // with the next call. That is why the second call's answer is not checked.
    EXPECT_TRUE(ShowObjectMoveTooltip(movie_, 50000));
    ASSERT_NE(ObjectMoveTooltip(), nullptr);
    // Once the tip has a height it stands that high above the track.
    ShowObjectMoveTooltip(movie_, 50000);
    EXPECT_EQ(LastObjectMoveTooltipText(), FormatTimecode(movie_, 50000, 0, 4));
    const POINT first = LastObjectMoveTooltipPoint();
    EXPECT_FALSE(ShowObjectMoveTooltip(movie_, 50000)) << "the same text at the same point does not flicker";
    // A new position changes both the text and the point, so the tip is shown again.
    EXPECT_TRUE(ShowObjectMoveTooltip(movie_, 150000));
    EXPECT_GT(LastObjectMoveTooltipPoint().x, first.x) << "the tip follows the position";
    // Hiding must also forget the last text and point; otherwise the next call would take the tip
    // for one still on the screen.
    HideObjectMoveTooltip();
    EXPECT_TRUE(ShowObjectMoveTooltip(movie_, 150000)) << "after hiding it shows again";
    // The tip goes before the windows it was set up with.
    DestroyObjectMoveTooltip();
    view.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(DragFeedback, TheBigCursorLeavesThePixelsAsTheyWereWhenItMovesOnOrGoes) {
    const RECT area = BigCursorTrackArea(movie_);
    EXPECT_EQ(area.left, kViewLeft + kHeader);
    EXPECT_EQ(area.top, kTrackTop[0]);
    EXPECT_EQ(area.bottom, kTrackTop[0] + 3 * kTrackHeight);
    const RECT whole{0, 0, kFeedbackCanvasWidth, kFeedbackCanvasHeight};
    const std::vector<COLORREF> before = Pixels(whole);

    CBigCursor cursor;
    // Each of the three rectangles measures 120 x 50, so the cursor can keep the frame it built
    // for the first one.
    ASSERT_TRUE(cursor.DrawInView(movie_, 200, 30, 320, 80));
    EXPECT_TRUE(cursor.IsShown());
    EXPECT_NE(Pixels(whole), before) << "the frame is drawn at once";
    // Old and new place share x 230 to 320 and y 60 to 80. The old pixels must be put back before
    // the new background is saved, or part of the old frame would be saved with it and return at
    // the erase.
    ASSERT_TRUE(cursor.DrawInView(movie_, 230, 60, 350, 110));  // overlapping the old place
    ASSERT_TRUE(cursor.DrawInView(movie_, 400, 90, 520, 140));
    EXPECT_EQ(cursor.FrameBuilds(), 1) << "a drag at one size builds its frame once";
    // Half the width of 120, as a negative offset.
    EXPECT_EQ(cursor.HotSpot().x, -60);
    cursor.EraseInView(movie_);
    EXPECT_FALSE(cursor.IsShown());
    EXPECT_EQ(Pixels(whole), before) << "every place it was is restored exactly";

    // Held to the track area: nothing above the first track.
    ASSERT_TRUE(cursor.DrawInView(movie_, 200, 0, 320, 50));
    EXPECT_EQ(cursor.Rect().top, kTrackTop[0]);
    cursor.EraseInView(movie_);
    EXPECT_EQ(Pixels(whole), before);
}

TEST_F(DragFeedback, ASmallFrameHasOnePixelEdgesALargeOneFourPixelCorners) {
    CBigCursor small, large;
    ASSERT_TRUE(small.BuildFrame(canvas_->dc(), 0, 0, 6, 5));
    ASSERT_TRUE(large.BuildFrame(canvas_->dc(), 0, 0, 20, 10));
    // The frame's pixels lie row by row without padding, so (x, y) is found at y * width + x.
    auto at = [](const CBigCursor& c, int x, int y) { return c.FramePixels()[static_cast<size_t>(y * c.Size().cx + x)]; };
    const uint32_t middleSmall = at(small, 2, 2);
    EXPECT_NE(at(small, 0, 2), middleSmall) << "an edge pixel";
    EXPECT_EQ(at(small, 1, 1), middleSmall) << "one pixel in is the middle";
    // (3, 3) is the last pixel of the corner and (4, 4) the first one beyond it.
    EXPECT_EQ(at(large, 3, 3), at(large, 0, 0)) << "a 4 x 4 corner";
    EXPECT_NE(at(large, 4, 4), at(large, 0, 0));
    EXPECT_NE(at(large, 10, 0), at(large, 0, 0)) << "the edge differs from the corner";
    // In a frame 10 high, borders of four pixels leave only rows 4 and 5 for the middle, which has
    // the same colour at either size.
    EXPECT_EQ(at(large, 10, 5), middleSmall);
}

}  // namespace
}  // namespace drag_feedback_test
