// The arranger's off-screen surfaces on real DIB sections of the drawing
// layer: the bitmap count, the stored track bitmaps of each kind of
// drawing, the objects' kept pixels, and the small drawing helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/views/arranger_drawing_services.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/editing/project_length_services.h"

namespace {

// A marker colour: a pixel set to it and found again later proves that the same picture came
// through.
constexpr COLORREF kRed = RGB(255, 0, 0);

// A track's view record with a fixed position and a chosen view and size. A bitmap is matched
// against its width and height, so the position matters only to the clip tests, where Top = 20
// lies just below a canvas 20 rows high.
ViewRect TrackRect(int view, int width, int height) {
    ViewRect r{};
    r.Left = 10;
    r.Top = 20;
    r.Width = width;
    r.Height = height;
    r.Depth = kViewDepthView;
    r.ViewIndex = view;
    return r;
}

// Every test here is also a leak test: the counts of bitmaps and bytes noted at the start must be
// reached again once all views are freed.
class DrawingSurfaces : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The counts cover the whole program, so the tests look at the difference from these
        // starting values, never at the totals.
        startBytes_ = CountedBitmapBytes();
        startCount_ = CountedBitmapCount();
    }
    void TearDown() override {
        // Tests set a smaller view count, and freeing ignores views beyond it. Raising it to the
        // maximum lets the loop reach every view a test may have filled.
        movie_->pi_ViewCount = kProjektViewCount;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        EXPECT_EQ(CountedBitmapBytes(), startBytes_) << "every counted bitmap is gone";
        EXPECT_EQ(CountedBitmapCount(), startCount_);
        ObjectFixture::TearDown();
    }
    int64_t startBytes_ = 0, startCount_ = 0;
};

TEST_F(DrawingSurfaces, ACreateAndDeletePairLeavesTheByteCountAsItWas) {
    HBITMAP bitmap = CreateCompatibleBitmapCounted(nullptr, 30, 7);
    ASSERT_NE(bitmap, nullptr);
    // Four bytes a pixel: 30 * 7 * 4 = 840.
    EXPECT_EQ(CountedBitmapBytes() - startBytes_, 30 * 7 * 4);
    EXPECT_TRUE(BitmapMatchesRect(bitmap, TrackRect(0, 30, 7)));
    EXPECT_FALSE(BitmapMatchesRect(bitmap, TrackRect(0, 31, 7)));
    EXPECT_TRUE(DeleteBitmap(bitmap));
    EXPECT_EQ(CountedBitmapBytes(), startBytes_);
    EXPECT_TRUE(DeleteBitmap(nullptr)) << "no bitmap is nothing to delete";
    // A side of zero or less gives no bitmap, and nothing may be counted for it; the check in
    // TearDown would show it.
    EXPECT_EQ(CreateCompatibleBitmapCounted(nullptr, 0, 7), nullptr);
    EXPECT_EQ(CreateCompatibleBitmapCounted(nullptr, 7, -1), nullptr);
}

TEST_F(DrawingSurfaces, AResizedViewGetsANewStoredBitmapAtItsFullDrawingAndQuickDrawsRefuseTheOldSize) {
    const ViewRect small = TrackRect(0, 40, 10), large = TrackRect(0, 64, 10);
    // One state serves each prepare and its release in turn. A refused prepare has nothing to
    // release, so no release follows it.
    TrackDCState state;
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, small, kTrackDCStoredAsIs, nullptr, &state))
        << "a quick drawing needs a stored picture";
    EXPECT_EQ(TrackTempDC(track_), nullptr) << "a refusal leaves no context behind";

    // The full drawing makes the stored bitmap and draws into it.
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, small, kTrackDCStored, nullptr, &state));
    // While prepared, the track itself carries the context to draw into; the release takes it away
    // again.
    ASSERT_NE(TrackTempDC(track_), nullptr);
    ::SetPixel(TrackTempDC(track_), 3, 4, kRed);
    ReleaseTrackDC(track_, &state, false);
    EXPECT_EQ(TrackTempDC(track_), nullptr);
    HBITMAP stored = TrackStoredBitmap(track_, 0);
    // The bitmap outlives the release because the track now owns it for view 0.
    ASSERT_TRUE(BitmapMatchesRect(stored, small));

    // A quick drawing selects that picture as it is.
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, small, kTrackDCStoredAsIs, nullptr, &state));
    EXPECT_EQ(::GetPixel(TrackTempDC(track_), 3, 4), kRed);
    ReleaseTrackDC(track_, &state, false);
    EXPECT_EQ(TrackStoredBitmap(track_, 0), stored) << "kept, not deleted";

    // A working copy starts as the stored picture and goes with its release.
    const int64_t before = CountedBitmapBytes();
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, small, kTrackDCWorkingCopy, nullptr, &state));
    // The copy is a bitmap of its own, so temporary drawing, such as a hover or a cursor, cannot
    // spoil the stored picture.
    EXPECT_NE(state.bitmap, stored);
    EXPECT_EQ(::GetPixel(TrackTempDC(track_), 3, 4), kRed);
    ReleaseTrackDC(track_, &state, false);
    // The copy was counted while it lived, so an unchanged count shows that the release deleted
    // it.
    EXPECT_EQ(CountedBitmapBytes(), before);

    // The view grew: quick drawings refuse the old size, the full drawing replaces it.
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, large, kTrackDCStoredAsIs, nullptr, &state));
    // The stored picture is still 40 wide and the view is now 64. Each kind that relies on the
    // existing picture has to refuse, since it would otherwise show one of the wrong size.
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, large, kTrackDCStoredView0, nullptr, &state));
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, large, kTrackDCWorkingCopy, nullptr, &state));
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, large, kTrackDCStored, nullptr, &state));
    ReleaseTrackDC(track_, &state, false);
    EXPECT_TRUE(BitmapMatchesRect(TrackStoredBitmap(track_, 0), large));
    // Only the new bitmap remains, 64 * 10 * 4 = 2560 bytes; with the old one still there it would
    // be 1600 more.
    EXPECT_EQ(CountedBitmapBytes() - startBytes_, 64 * 10 * 4) << "the old bitmap was deleted";
}

TEST_F(DrawingSurfaces, KindThreeDrawsOnlyTheFirstViewAndOutsideViewsAreRefused) {
    // Three views make 0 to 2 valid, so index 3 below is the first one outside.
    movie_->pi_ViewCount = 3;
    const ViewRect second = TrackRect(1, 20, 5);
    TrackDCState state;
    // View 1 gets a matching stored picture first. The refusal of the view 0 kind further down can
    // then only come from the view's index, not from a missing bitmap.
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, second, kTrackDCStored, nullptr, &state));
    ReleaseTrackDC(track_, &state, false);
    EXPECT_TRUE(PrepareTrackDC(movie_, track_, second, kTrackDCStoredAsIs, nullptr, &state));
    ReleaseTrackDC(track_, &state, false);
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, second, kTrackDCStoredView0, nullptr, &state));
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, TrackRect(3, 20, 5), kTrackDCStored, nullptr, &state));
    EXPECT_FALSE(PrepareTrackDC(movie_, track_, TrackRect(-1, 20, 5), kTrackDCStored, nullptr, &state));
    EXPECT_FALSE(PrepareTrackDC(nullptr, track_, second, kTrackDCStored, nullptr, &state));
}

TEST_F(DrawingSurfaces, AnObjectKeepsThePixelsOfItsLastPictureUntilViewZeroIsFreed) {
    movie_->pi_ViewCount = 2;
    PlayListEntry* object = AddObject(0, 1000, 0);
    ASSERT_NE(object, nullptr);
    const ViewRect rect = TrackRect(0, 12, 6);
    ObjectDCState state;
    // With false the picture must be rebuilt from kept pixels, with true a new one may be started.
    EXPECT_FALSE(PrepareObjectDC(object, rect, nullptr, false, &state)) << "nothing kept to rebuild from";
    ASSERT_TRUE(PrepareObjectDC(object, rect, nullptr, true, &state));
    ::SetPixel(static_cast<HDC>(object->ple_TempDC), 11, 5, kRed);
    // Passing true keeps the pixels with the object before the bitmap goes. The marked pixel (11,
    // 5) is the last one of the 12 x 6 picture, so a row or column lost in keeping or rebuilding
    // would show.
    ReleaseObjectDC(object, &state, true);
    EXPECT_EQ(object->ple_TempDC, nullptr);
    ASSERT_NE(ObjectSavedBits(object), nullptr);
    EXPECT_EQ(SavedBitsWidth(ObjectSavedBits(object)), 12);
    EXPECT_EQ(SavedBitsHeight(ObjectSavedBits(object)), 6);

    ASSERT_TRUE(PrepareObjectDC(object, rect, nullptr, false, &state));
    EXPECT_EQ(::GetPixel(static_cast<HDC>(object->ple_TempDC), 11, 5), kRed) << "rebuilt from the kept pixels";
    ReleaseObjectDC(object, &state, false);
    // The kept pixels still exist here but are not counted as a bitmap, so the byte count is back
    // at its start.
    EXPECT_EQ(CountedBitmapBytes(), startBytes_);

    // Freeing view 1 keeps the objects' pixels; view 0 frees them; others are ignored.
    FreeViewBitmaps(movie_, 1);
    EXPECT_NE(ObjectSavedBits(object), nullptr);
    // With two views, index 5 is outside and must free nothing.
    FreeViewBitmaps(movie_, 5);
    FreeViewBitmaps(movie_, 0);
    EXPECT_EQ(ObjectSavedBits(object), nullptr);

    object->ple_Flags4 |= 0x20000;
    // A new picture is allowed here by true, so the refusal comes from the flag and not from the
    // pixels just freed.
    EXPECT_FALSE(PrepareObjectDC(object, rect, nullptr, true, &state)) << "an object marked to keep no picture";
}

TEST_F(DrawingSurfaces, FreeingAViewDeletesEveryTracksStoredBitmapOfThatViewOnly) {
    movie_->pi_ViewCount = 2;
    TrackDCState state;
    for (int v = 0; v < 2; ++v) {
        ASSERT_TRUE(PrepareTrackDC(movie_, track_, TrackRect(v, 8, 8), kTrackDCStored, nullptr, &state));
        ReleaseTrackDC(track_, &state, false);
    }
    FreeViewBitmaps(movie_, 1);
    EXPECT_EQ(TrackStoredBitmap(track_, 1), nullptr);
    EXPECT_NE(TrackStoredBitmap(track_, 0), nullptr);
    // Without a project the call has to return without doing anything.
    FreeViewBitmaps(nullptr, 0);
}

// Installed, the project length's freeing of a view's bitmaps is the
// drawing's; without a main frame the window's drawing draws nothing.
// Uninstalled, both are the defaults again.
TEST_F(DrawingSurfaces, TheInstalledDrawingFreesTheViewBitmapsTheProjectLengthAsksFor) {
    TrackDCState state;
    // A stored bitmap has to exist first, so that the same service call can be seen to leave it
    // alone before installing and to free it afterwards.
    ASSERT_TRUE(PrepareTrackDC(movie_, track_, TrackRect(0, 8, 8), kTrackDCStored, nullptr, &state));
    ReleaseTrackDC(track_, &state, false);
    EXPECT_EQ(ArrangerDrawingServices().DrawViewsIntoDC(nullptr, movie_), 0) << "the stand-in draws nothing";
    ProjectLengthServices().FreeViewBitmaps(movie_, 0);
    EXPECT_NE(TrackStoredBitmap(track_, 0), nullptr) << "the default frees nothing";

    InstallArrangerDrawing();
    EXPECT_EQ(ArrangerDrawingServices().DrawViewsIntoDC(nullptr, movie_), 0) << "no main frame, no skin";
    ProjectLengthServices().FreeViewBitmaps(movie_, 0);
    EXPECT_EQ(TrackStoredBitmap(track_, 0), nullptr);
    // The services are shared by the whole program, so the defaults are put back for the tests
    // that follow.
    UninstallArrangerDrawing();
    EXPECT_NE(&ProjectLengthServices(), nullptr);
}

// ---- the helpers, on a plain memory context ----

class DrawingHelpers : public testing::Test {
protected:
    // Must stay declared before dc_, which is initialised from it; members are set up in the order
    // of their declaration.
    MemoryCanvas canvas_{nullptr, 60, 20};
    HDC dc_ = canvas_.dc();
};

TEST_F(DrawingHelpers, ClipTestsAnswerTheIntersectionOrFalse) {
    ASSERT_NE(dc_, nullptr);
    RECT both{};
    // The canvas covers 0 to 60 by 0 to 20, so {50, 10, 80, 30} is cut to {50, 10, 60, 20}.
    EXPECT_TRUE(IntersectWithClipBox(dc_, RECT{50, 10, 80, 30}, &both));
    EXPECT_EQ(both.left, 50);
    EXPECT_EQ(both.right, 60);
    EXPECT_EQ(both.bottom, 20);
    // Right and bottom edges are exclusive: a rectangle starting at x = 60 has no pixel in common
    // with the canvas.
    EXPECT_FALSE(IntersectWithClipBox(dc_, RECT{60, 0, 70, 5}, &both)) << "touching is not meeting";
    EXPECT_FALSE(IntersectWithClipBox(nullptr, RECT{0, 0, 5, 5}, &both));
    ViewRect inside = TrackRect(0, 5, 5);
    // Moved up into the canvas, it covers x 10 to 15 and y 0 to 5. Without this line it would
    // start at row 20, the case refused at the end.
    inside.Top = 0;
    EXPECT_TRUE(IntersectViewRectWithClipBox(dc_, inside, nullptr));
    EXPECT_FALSE(IntersectViewRectWithClipBox(dc_, TrackRect(0, 5, 5), nullptr)) << "below the context";
}

TEST_F(DrawingHelpers, ALineOfOnePointDrawsThatPixel) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, kRed);
    // The previous pen is kept so that this one can be taken out of the context before it is
    // deleted.
    HGDIOBJ old = ::SelectObject(dc_, pen);
    // GDI's own line leaves out its end point and would draw nothing from a point to itself; this
    // helper has to add that pixel.
    DrawLineInclusive(dc_, 5, 5, 5, 5);
    EXPECT_EQ(::GetPixel(dc_, 5, 5), kRed);
    EXPECT_NE(::GetPixel(dc_, 5, 6), kRed);
    ::SelectObject(dc_, old);
    ::DeleteObject(pen);
}

TEST_F(DrawingHelpers, ATextTooWideForItsRectangleIsShortenedWithDotsAndTheRectangleTakesItsExtent) {
    ::SetTextColor(dc_, RGB(255, 255, 255));
    ::SetBkMode(dc_, TRANSPARENT);
    // Only the left half of the canvas, so text running over the edge lands in the right half,
    // where the loop finds it.
    RECT rect{0, 0, 30, 20};
    ASSERT_TRUE(DrawTextFitted(dc_, "A long object name", &rect, 0));
    EXPECT_LE(rect.right, 30);
    EXPECT_GT(rect.bottom, 0);
    bool inked = false, outside = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // The untouched canvas is black and the text is drawn without a background, so any
            // other colour is part of a letter.
            if (::GetPixel(dc_, x, y) == 0) continue;
            (x < 30 ? inked : outside) = true;
        }
    EXPECT_TRUE(inked);
    EXPECT_FALSE(outside) << "nothing drawn beyond the rectangle";

    RECT centred{0, 0, 60, 20};
    ASSERT_TRUE(DrawTextFitted(dc_, "ab", &centred, 0x2));
    EXPECT_LT(centred.right, 60);
    // Centred in 60 pixels, the text ends at 30 plus half its width, which lies between the two
    // bounds.
    EXPECT_GT(centred.right, 30) << "a text that fits is centred";
    EXPECT_FALSE(DrawTextFitted(dc_, nullptr, &centred, 0));
}

TEST_F(DrawingHelpers, AShortenedTextKeepsWholeUtf8Characters) {
    // Names in any language: the cut goes back over whole characters.
    const char* names[] = {"\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage", "\xE6\x98\xA0\xE5\x83\x8F\xE3\x81\xAE\xE7\xB7\xA8\xE9\x9B\x86",
                           "\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xAC\xF0\x9F\x8E\xAC"};
    for (const char* name : names)
        for (int width = 0; width <= 80; width += 3) {
            // Widths run from 0 to 78 in steps of 3, so the cut falls at many different places
            // within each name.
            bool shortened = false;
            const std::string shown = FitTextToWidth(dc_, name, width, &shortened);
            for (size_t i = 0; i < shown.size();) {
                const auto lead = static_cast<unsigned char>(shown[i]);
                // The first byte tells the length of a character: 0xC3 starts one of two bytes,
                // 0xE6 one of three, 0xF0 one of four.
                const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
                // A byte of the form 10xxxxxx only continues a character; finding one here means
                // the cut left a piece of a character behind.
                ASSERT_NE(lead & 0xC0, 0x80) << name << " at width " << width << " starts inside a character";
                ASSERT_LE(i + length, shown.size()) << name << " at width " << width;
                for (size_t k = 1; k < length; ++k) ASSERT_EQ(static_cast<unsigned char>(shown[i + k]) & 0xC0, 0x80);
                i += length;
            }
            // A shortened text must keep at least its three dots, even at width 0; with fewer
            // characters substr would throw.
            if (shortened) EXPECT_EQ(shown.substr(shown.size() - 3), "...");
            else EXPECT_EQ(shown, name);
        }
}

TEST_F(DrawingHelpers, SkinFontRecordsFollowTheirStyle) {
    LOGFONT bold{}, italic{};
    // Style 2 gives weight 700 upright, style 1 gives italic at weight 500.
    MakeArrangerSkinLogFont(&bold, 11, "Sans", 2);
    MakeArrangerSkinLogFont(&italic, 9, "", 1);
    // A negative height asks for the size of the characters themselves, without the font's
    // internal leading.
    EXPECT_EQ(bold.lfHeight, -11);
    EXPECT_EQ(bold.lfWeight, 700);
    EXPECT_EQ(bold.lfItalic, 0);
    EXPECT_STREQ(bold.lfFaceName, "Sans");
    EXPECT_EQ(italic.lfWeight, 500);
    EXPECT_EQ(italic.lfItalic, 1);
    EXPECT_NE(italic.lfFaceName[0], '\0') << "the program's default face";
    EXPECT_EQ(italic.lfPitchAndFamily, 34);
}

}  // namespace
