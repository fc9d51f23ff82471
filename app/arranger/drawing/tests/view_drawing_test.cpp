// Drawing the arranger's views on real DIB sections: a small movie of four
// tracks laid out in three views draws its tracks and objects into a memory
// context standing for the arranger window. Complete and quick drawings,
// the object cache, the re-entry guard with the paint it puts off, the
// marking of selection changes, the object zones and the loop passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_drawing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/track_controls.h"
#include "app/skin/frame_skin_elements.h"
#include "engine/video/bitmaps/cdib.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length_services.h"
#include "model/objects/object_queries_services.h"
#include "app/views/view_services.h"

namespace view_drawing_test {
namespace {

using projekt_test::ListItems;
using projekt_test::PlaceObject;

constexpr int32_t kRate = 48000;
using namespace view_layout_test;
constexpr int kWindowWidth = 1100, kWindowHeight = 900;

// The window the views draw into, and whether it hands out its context.
MemoryCanvas* g_window = nullptr;
bool g_windowAvailable = true;
HDC WindowDC(ProjektInfo*, int32_t) { return g_windowAvailable && g_window != nullptr ? g_window->dc() : nullptr; }
void ReleaseWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kWindowSource{WindowDC, ReleaseWindowDC};

std::vector<RECT> g_repaints;
void RecordRepaint(ProjektInfo*, int32_t, const RECT& r) { g_repaints.push_back(r); }

class ViewDrawing : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0x53, kDrawModeStoryboardWindow}, {0, kDrawModeUnused}}});
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 4;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kRate;
        movie_->pi_Size = kVisibleEnd;
        folder_ = TempFolder();
        ProjektParams w = WaveParams("media", folder_.c_str(), SI_FLAG_RAM, 1, 2 * kRate);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        tracks_ = ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        LayOutViews(3);
        window_ = std::make_unique<MemoryCanvas>(nullptr, kWindowWidth, kWindowHeight);
        ASSERT_NE(window_->dc(), nullptr);
        g_window = window_.get();
        g_windowAvailable = true;
        g_repaints.clear();
        SetViewDCSource(&kWindowSource);
        SetDeferredPaintHandler(RecordRepaint);
        ResetDrawingCounts();
    }
    void TearDown() override {
        SetDeferredPaintHandler(nullptr);
        SetViewDCSource(nullptr);
        g_window = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        window_.reset();
        SetDrawModeTable(savedTable_);
        ProjektFixture::TearDown();
    }

    void LayOutViews(int count) { view_layout_test::LayOutViews(movie_, tracks_, count); }
    ViewRect& Rect(int track, int view) { return tracks_[static_cast<size_t>(track)]->si_ViewRecords[view].svr_Rect; }

    PlayListEntry* Add(int track, int32_t start, int32_t length, COLORREF colour) {
        PlayListEntry* ple = PlaceObject(media_, tracks_[static_cast<size_t>(track)], start, length, 0);
        ple->ple_TempEndZeit = ple->ple_EndZeit;
        ple->ple_BackColor = colour;
        return ple;
    }
    // Three objects on track 0, one on track 1, none on tracks 2 and 3.
    void AddObjects() {
        a_ = Add(0, 0, 48000, RGB(200, 40, 40));
        b_ = Add(0, 96000, 48000, RGB(40, 200, 40));
        c_ = Add(0, 240000, 48000, RGB(40, 40, 200));
        d_ = Add(1, 24000, 48000, RGB(200, 200, 40));
    }
    // A window pixel inside the object's body in view 0 (above its label bar,
    // below the ruler the markers are drawn in at the first track's top).
    COLORREF BodyPixel(int track, const PlayListEntry* o) const {
        const int x = view_layout_test::kViewLeft + kHeader + (o->ple_StartZeit / 500) + 40;
        const int y = kTrackTop[0] + track * kTrackHeight + 30;
        return ::GetPixel(window_->dc(), x, y);
    }
    COLORREF WindowPixel(int x, int y) const { return ::GetPixel(window_->dc(), x, y); }
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kWindowHeight; y += 3)
            for (int x = 0; x < kWindowWidth; x += 3) pixels.push_back(WindowPixel(x, y));
        return pixels;
    }

    DrawModeTableWords savedTable_{};
    std::string folder_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* media_ = nullptr;
    std::vector<SampleInfo*> tracks_;
    std::unique_ptr<MemoryCanvas> window_;
    PlayListEntry *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
};

TEST_F(ViewDrawing, ACompleteDrawingShowsTheTrackBackgroundAndEachObjectAtItsPlace) {
    AddObjects();
    ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[0], &Rect(0, 0), true, 0, 1, __FILE__, __LINE__), 1);
    EXPECT_EQ(BodyPixel(0, a_), RGB(200, 40, 40));
    EXPECT_EQ(BodyPixel(0, b_), RGB(40, 200, 40));
    EXPECT_EQ(BodyPixel(0, c_), RGB(40, 40, 200));
    // Between the objects the track's own colour; track 1 is not drawn yet.
    EXPECT_EQ(WindowPixel(view_layout_test::kViewLeft + kHeader + 150, kTrackTop[0] + 30), TrackBackgroundColor(movie_, tracks_[0], false));
    EXPECT_EQ(BodyPixel(1, d_), RGB(0, 0, 0));
    EXPECT_EQ(DrawingCounts().objectsDrawn, 3);
    EXPECT_EQ(DrawingCounts().dcsFetched, 1);
    EXPECT_EQ(DrawingCounts().dcsReleased, 1);
    EXPECT_EQ(Rect(0, 0).RedrawBits & kViewRectMustRedraw, 0);
    EXPECT_NE(TrackStoredBitmap(tracks_[0], 0), nullptr) << "the picture is kept for quick drawings";
}

TEST_F(ViewDrawing, BadArgumentsAnswerZeroAndAMissingContextIsLoggedAndSkipped) {
    AddObjects();
    ViewRect flat = Rect(0, 0);
    flat.Height = 0;
    EXPECT_EQ(DrawOneCompleteView(nullptr, nullptr, tracks_[0], &Rect(0, 0), false, 0, 1, __FILE__, __LINE__), 0);
    EXPECT_EQ(DrawOneCompleteView(nullptr, movie_, nullptr, &Rect(0, 0), false, 0, 1, __FILE__, __LINE__), 0);
    EXPECT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[0], nullptr, false, 0, 1, __FILE__, __LINE__), 0);
    EXPECT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[0], &flat, false, 0, 1, __FILE__, __LINE__), 0);

    g_windowAvailable = false;
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    EXPECT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[0], &Rect(0, 0), false, 0, 1, __FILE__, __LINE__), 1);
    const std::string text = trace.Text();
    EXPECT_NE(text.find("view_drawing.cpp("), std::string::npos) << text;
    EXPECT_NE(text.find("Kein DC bekommen in DrawOneCompleteView"), std::string::npos) << text;
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
    EXPECT_EQ(TrackStoredBitmap(tracks_[0], 0), nullptr);
}

TEST_F(ViewDrawing, ANestedCompleteDrawingAnswersOneAndDrawsNothing) {
    AddObjects();
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    {
        CompleteDrawingScope running("outer.cpp", 77);
        ASSERT_TRUE(running.owns());
        EXPECT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[0], &Rect(0, 0), false, 0, 1, "inner.cpp", 12), 1);
        EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
        EXPECT_EQ(DrawingCounts().dcsFetched, 0);
    }
    EXPECT_FALSE(IsCompleteDrawingActive());
    const std::string text = trace.Text();
    EXPECT_NE(text.find("inner.cpp(12): BAD:- DrawOneCompleteView called recursively from:"), std::string::npos)
        << text;
    EXPECT_NE(text.find("outer.cpp(77)"), std::string::npos) << text;
}

TEST_F(ViewDrawing, APaintDuringACompleteDrawingIsPaintedAgainWhenTheDrawingEnds) {
    AddObjects();
    ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[1], &Rect(1, 0), false, 0, 1, __FILE__, __LINE__), 1);
    ResetDrawingCounts();
    {
        CompleteDrawingScope running(__FILE__, __LINE__);
        // The window asks for track 1 while the drawing runs: nothing is drawn yet.
        RedrawViewIntoDC(movie_, 0, window_->dc(), 1);
        EXPECT_EQ(DrawingCounts().quickCopies, 0);
        EXPECT_TRUE(g_repaints.empty()) << "not before the drawing ends";
    }
    EXPECT_GT(DrawingCounts().deferredPaints, 0);
    ASSERT_EQ(g_repaints.size(), 1u) << "view 0's put-off area is invalidated again";
    const RECT& again = g_repaints[0];
    EXPECT_EQ(again.left, view_layout_test::kViewLeft);
    EXPECT_EQ(again.top, kTrackTop[0]);
    EXPECT_EQ(again.bottom, kTrackTop[0] + 4 * kTrackHeight);
    EXPECT_NE(Rect(1, 0).RedrawBits & kViewRectMustRedraw, 0) << "the track stays marked";
    // The next drawing fills it.
    ::PatBlt(window_->dc(), 0, 0, kWindowWidth, kWindowHeight, BLACKNESS);
    DrawInvalidatedTracks(movie_);
    EXPECT_EQ(BodyPixel(1, d_), RGB(200, 200, 40));
}

TEST_F(ViewDrawing, AnUnchangedTrackIsCopiedFromKeptPixelsAndOnlyTheChangedObjectIsDrawn) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    const std::vector<uint32_t> first = Snapshot();
    EXPECT_EQ(DrawingCounts().objectsDrawn, 4 * 3) << "four objects in each of three views";

    // A second complete drawing draws nothing anew in view 0.
    ResetDrawingCounts();
    RedrawArrangement(movie_, 0);
    EXPECT_EQ(DrawingCounts().objectsCopied, 4);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 4 * 2) << "views 1 and 2 keep no pixels";
    EXPECT_EQ(Snapshot(), first);

    // A quick redraw copies the stored track pictures only.
    ResetDrawingCounts();
    RedrawAllViews(movie_, 2);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
    EXPECT_EQ(DrawingCounts().quickCopies, 4 * 3);
    EXPECT_EQ(DrawingCounts().dcsFetched, 3);
    EXPECT_EQ(DrawingCounts().dcsReleased, 3);
}

TEST_F(ViewDrawing, SelectingRedrawsThatObjectAndDeselectingDrawsItFresh) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    const COLORREF before = BodyPixel(0, b_);
    const std::vector<uint32_t> unselected = Snapshot();
    MarkSelectionChangesForRedraw(movie_);  // the drawn-as-selected bits settle

    ResetDrawingCounts();
    b_->ple_Flags |= PLE_SELECTED;
    MarkSelectionChangesForRedraw(movie_);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 1 + 3 * 2) << "view 0 draws b only; views 1 and 2 keep nothing";
    EXPECT_EQ(DrawingCounts().objectsCopied, 2);

    ResetDrawingCounts();
    b_->ple_Flags &= ~PLE_SELECTED;
    MarkSelectionChangesForRedraw(movie_);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 1 + 3 * 2);
    EXPECT_EQ(BodyPixel(0, b_), before);
    EXPECT_EQ(Snapshot(), unselected) << "drawn anew, not from the pixels kept while selected";
}

TEST_F(ViewDrawing, ALockChangeIsDrawnWithTheTracksNextDrawingNotAtOnce) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    MarkSelectionChangesForRedraw(movie_);
    ResetDrawingCounts();
    c_->ple_Flags |= 0x4;  // locked
    MarkSelectionChangesForRedraw(movie_);
    EXPECT_EQ(DrawingCounts().completeViews, 0);
    EXPECT_NE(c_->ple_Flags & kObjectSelectionChanged, 0u);
    DrawInvalidatedTracks(movie_);
    EXPECT_EQ(c_->ple_Flags & kObjectSelectionChanged, 0u);
    EXPECT_EQ(DrawingCounts().completeViews, 3) << "track 0 in each view";
}

TEST_F(ViewDrawing, MarkPlayListDrawsOneObjectInPlaceAndALinkedPartOnlyLogs) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    ResetDrawingCounts();
    a_->ple_BackColor = RGB(10, 10, 10);
    MarkPlayList(movie_, tracks_[0], a_, &Rect(0, 0));
    EXPECT_EQ(DrawingCounts().objectsDrawn, 1);
    EXPECT_EQ(DrawingCounts().completeViews, 0);
    EXPECT_EQ(BodyPixel(0, a_), RGB(10, 10, 10));
    EXPECT_EQ(BodyPixel(0, b_), RGB(40, 200, 40));

    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    b_->ple_Flags2 |= PLE2_LINKED_PART;
    ResetDrawingCounts();
    MarkPlayList(movie_, tracks_[0], b_, &Rect(0, 0));
    EXPECT_EQ(DrawingCounts().objectsDrawn + DrawingCounts().completeViews + DrawingCounts().dcsFetched, 0);
    EXPECT_NE(trace.Text().find("IsSingleTrackTransitionPLE(PLE) is true in MarkPlayList"), std::string::npos);
}

TEST_F(ViewDrawing, NoRedrawBitDrawsNothingButEachViewsContextIsFetchedAndReleased) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    ResetDrawingCounts();
    EXPECT_EQ(DrawInvalidatedTracks(movie_), 3);
    EXPECT_EQ(DrawingCounts().completeViews, 0);
    EXPECT_EQ(DrawingCounts().dcsFetched, 3);
    EXPECT_EQ(DrawingCounts().dcsReleased, 3);
}

TEST_F(ViewDrawing, AProjectWithoutTracksAndObjectsOfNoLengthDrawNothing) {
    ProjektParams m = VirtualParams("Empty");
    m.pp_TrackCount = 0;
    ProjektInfo* empty = CreateProjekt(&m, 0);
    ASSERT_NE(empty, nullptr);
    RedrawArrangement(empty, 0);
    EXPECT_EQ(RedrawAllViews(empty, 1), 0);
    EXPECT_EQ(DrawingCounts().dcsFetched, 0);

    Add(2, 100000, 0, RGB(1, 2, 3));
    ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[2], &Rect(2, 0), false, 0, 1, __FILE__, __LINE__), 1);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
}

// The heads of view 0's tracks are drawn with their tracks, over the picture
// that covered their place: once per track each time it is shown, whether
// drawn completely or copied from its kept picture, never in the other
// views; the window's own head painting then finds nothing left to draw.
ArrangerSkin* g_headSkin = nullptr;
const ArrangerSkin* HeadSkin() { return g_headSkin; }

TEST_F(ViewDrawing, TrackHeadsAreDrawnOnceWithEachTrackShownInTheFirstView) {
    constexpr COLORREF kFrame = RGB(200, 200, 210);
    ArrangerSkin skin;
    auto frame = std::make_unique<CLayerDIB>();
    ASSERT_TRUE(frame->Create(kHeader, kTrackHeight, 24, 0));
    for (int y = 0; y < kTrackHeight; ++y)
        for (int x = 0; x < kHeader; ++x) {
            uint8_t* p = frame->GetPixelAddress(x, y);
            p[0] = 210, p[1] = 200, p[2] = 200;  // blue, green, red
        }
    skin.elements["TRACK_FRAMEBKG"].states[kSkinUp] = std::move(frame);
    for (int t = 0; t < 4; ++t) {
        TrackControls* tc = GetTrackControls(movie_, tracks_[static_cast<size_t>(t)]);
        ASSERT_NE(tc, nullptr);
        tc->shown = true;
        tc->areaOrigin = {view_layout_test::kViewLeft, Rect(t, 0).Top};
        tc->areaSize = {kHeader, kTrackHeight};
    }
    AddObjects();
    const int headX = view_layout_test::kViewLeft + 10, headY = kTrackTop[0] + kTrackHeight + 30;

    // Without a skin the view drawing leaves the heads to the window.
    RedrawViewTracks(movie_, 0, kViewDrawChanged);
    EXPECT_EQ(DrawingCounts().headersDrawn, 0);
    EXPECT_NE(WindowPixel(headX, headY), kFrame);

    g_headSkin = &skin;
    SetTrackHeaderSkinSource(HeadSkin);
    struct Case {
        const char* what;
        int view;
        bool invalidate;
        int64_t heads;
    } cases[] = {{"complete drawing of view 0", 0, true, 4},
                 {"copies from the kept pictures of view 0", 0, false, 4},
                 {"view 1", 1, true, 0},
                 {"view 2", 2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.invalidate) InvalidateAllTracks(movie_, c.view);
        ::PatBlt(window_->dc(), 0, 0, kWindowWidth, kWindowHeight, BLACKNESS);
        ResetDrawingCounts();
        RedrawViewTracks(movie_, c.view, kViewDrawChanged);
        EXPECT_EQ(DrawingCounts().headersDrawn, c.heads);
        EXPECT_EQ(WindowPixel(headX, headY) == kFrame, c.view == 0);
    }
    // The heads drawn with their tracks are not drawn again; one marked as
    // changed since is.
    EXPECT_EQ(DrawMarkedTrackHeaders(window_->dc(), movie_, skin), 0);
    tracks_[2]->si_RedrawFlags |= SI_REDRAW_HEADER;
    EXPECT_EQ(DrawMarkedTrackHeaders(window_->dc(), movie_, skin), 1);
    EXPECT_EQ(DrawMarkedTrackHeaders(window_->dc(), movie_, skin), 0);
    SetTrackHeaderSkinSource(nullptr);
    g_headSkin = nullptr;
}

TEST_F(ViewDrawing, ScrollingShowsKeptPicturesFirstAndTheCompleteDrawingFollows) {
    AddObjects();
    RedrawArrangement(movie_, 0);
    ResetDrawingCounts();
    RedrawChangedViews(movie_, 1, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 0) << "nothing changed";
    // View 0's track 1 scrolls by four pixels: its object moves left.
    Rect(1, 0).StartSample += 2000;
    Rect(1, 0).EndSample += 2000;
    RedrawChangedViews(movie_, 0, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 1);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0) << "the fast pass places the kept object pixels";
    EXPECT_EQ(DrawingCounts().objectsCopied, 1);
    EXPECT_EQ(WindowPixel(view_layout_test::kViewLeft + kHeader + 24000 / 500 - 4 + 40, kTrackTop[0] + kTrackHeight + 20),
              RGB(200, 200, 40));
    // The deferred pass draws the track completely once, and then nothing more.
    RedrawChangedViews(movie_, 1, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 2);
    RedrawChangedViews(movie_, 1, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 2);
}

TEST_F(ViewDrawing, TheProgramsRedrawRequestsReachTheDrawingOnceItIsInstalled) {
    AddObjects();
    InstallArrangerServices();
    InstallArrangerDrawing();
    SetViewDCSource(&kWindowSource);  // the test's window in place of the arranger window's
    ArrangerServices().RedrawArrangement(movie_, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 4 * 3);
    EXPECT_EQ(BodyPixel(0, a_), RGB(200, 40, 40));

    // A changed object is drawn by whichever of the model's seams asks.
    ResetDrawingCounts();
    a_->ple_Flags |= PLE_NEEDS_REDRAW;
    ObjectQueryServices().DrawInvalidatedTracks(movie_);
    EXPECT_EQ(DrawingCounts().completeViews, 3) << "track 0 in each view";
    ResetDrawingCounts();
    b_->ple_Flags |= PLE_NEEDS_REDRAW;
    ProjectLengthServices().DrawInvalidatedTracks(movie_);
    EXPECT_EQ(DrawingCounts().completeViews, 3);
    ResetDrawingCounts();
    Rect(2, 0).ForceRedraw = 1;
    ProjectViewServices().RedrawChangedViews(movie_, 1, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 1);

    // Freeing an object's drawing gives its kept pixels back.
    const int64_t bytes = CountedBitmapBytes();
    ASSERT_NE(a_->ple_TempBitmap, nullptr);
    ArrangerServices().ReleaseObjectBitmap(a_->ple_TempBitmap);
    a_->ple_TempBitmap = nullptr;
    EXPECT_LE(CountedBitmapBytes(), bytes);
    UninstallArrangerDrawing();
    UninstallArrangerServices();
    ResetDrawingCounts();
    ArrangerServices().RedrawArrangement(movie_, 0);
    EXPECT_EQ(DrawingCounts().completeViews, 0) << "without the drawing nothing is drawn";
}

// ---- object zones, volume and loops ----

struct ZoneCase {
    int32_t height;
    int32_t lengthSamples;
    bool fadeHandles, trimZones, volumeHandle;
};

TEST_F(ViewDrawing, ObjectZonesFollowTheObjectsSize) {
    const ZoneCase cases[] = {
        {60, 48000, true, true, true},   // a full object
        {25, 48000, true, true, true},   // just tall enough for everything
        {24, 48000, false, true, false}, // trim zones only
        {60, 5000, false, false, false}, // 10 pixels wide: no zones at all
    };
    PlayListEntry* o = Add(3, 48000, 48000, RGB(1, 1, 1));
    for (const ZoneCase& c : cases) {
        o->ple_EndZeit = o->ple_TempEndZeit = o->ple_StartZeit + c.lengthSamples;
        o->ple_EndSample = c.lengthSamples;
        ViewRect area{};
        TrackAreaOfView(&area, &Rect(3, 0));
        area.Height = c.height;
        ObjectHandles h;
        ComputeObjectHandles(&h, o, area, tracks_[3], movie_);
        const std::string what = "height " + std::to_string(c.height) + " length " + std::to_string(c.lengthSamples);
        EXPECT_EQ(h.Has(kHandleFadeIn), c.fadeHandles) << what;
        EXPECT_EQ(h.Has(kHandleFadeOut), c.fadeHandles) << what;
        EXPECT_EQ(h.Has(kHandleLeftTrim), c.trimZones) << what;
        EXPECT_EQ(h.Has(kHandleRightTrim), c.trimZones) << what;
        EXPECT_EQ(h.Has(kHandleVolume), c.volumeHandle) << what;
        if (c.volumeHandle) {
            const RECT& in = h.r[kHandleFadeInCurve];
            const RECT& out = h.r[kHandleFadeOutCurve];
            EXPECT_GE(out.left - in.right, 12) << what << ": curve handles stay apart";
        }
    }
}

TEST_F(ViewDrawing, UnityVolumeIsTheTopRowAndSilenceTheBottom) {
    PlayListEntry* o = Add(3, 0, 48000, RGB(1, 1, 1));
    o->ple_Volume = 0xFFFF;
    EXPECT_EQ(VolumeToPixel(o, 10, 50), 10);
    o->ple_Volume = 0;
    EXPECT_EQ(VolumeToPixel(o, 10, 50), 50);
    o->ple_Volume = 0x8000;
    EXPECT_EQ(VolumeToPixel(o, 10, 50), 30);
}

// A track showing fade lines draws them on its objects: up from the media
// part's bottom across the fade-in to the volume level, along it, and down
// across the fade-out. On a track whose objects follow their volume the
// level is the object's (lowered) top. Other tracks show no lines.
TEST_F(ViewDrawing, FadeAndVolumeLinesShowTheObjectsFadesAndLevel) {
    constexpr COLORREF kBody = RGB(30, 60, 90);
    struct Case {
        const char* what;
        uint32_t trackFlags;
        bool lines;
        bool levelAtTop;
    } cases[] = {{"plain track", 0, false, false},
                 {"fade lines", kTrackShowsFadeLines, true, false},
                 {"fade lines, objects following their volume",
                  kTrackShowsFadeLines | kTrackObjectsFollowTheirVolume, true, true}};
    // 96 pixels wide at 500 samples a pixel, 24-pixel fades, half volume.
    PlayListEntry* o = Add(3, 48000, 48000, kBody);
    o->ple_ForeColor = kBody;  // the (silent) waveform out of sight, and its shadow off
    SetArrangerDisplayOptions(kArrangerNoShading);
    o->ple_FadeIn = o->ple_FadeOut = 12000;
    o->ple_Volume = 0x8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tracks_[3]->si_TrackFlags = c.trackFlags;
        o->ple_Flags |= PLE_NEEDS_REDRAW;
        ::PatBlt(window_->dc(), 0, 0, kWindowWidth, kWindowHeight, BLACKNESS);
        ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[3], &Rect(3, 0), false, 0, 1, __FILE__, __LINE__), 1);
        ViewRect area{}, r{};
        TrackAreaOfView(&area, &Rect(3, 0));
        ASSERT_TRUE(GetView(&r, &area, o, tracks_[3], movie_, 0));
        const int bottom = r.Height - kObjectLabelBarHeight - 1;
        // The rows of a column inside the body (outline left out, and in
        // the middle column the volume handle's picture at the top) that
        // are not the body's colour.
        constexpr int kBelowHandle = 12;
        auto marks = [&](int column) {
            std::vector<int> rows;
            for (int y = column == 48 ? kBelowHandle : 1; y < bottom; ++y)
                if (WindowPixel(r.Left + column, r.Top + y) != kBody) rows.push_back(y);
            return rows;
        };
        const int level = c.levelAtTop ? 0 : VolumeToPixel(o, 0, bottom);
        if (!c.lines) {
            for (int column : {12, 48, 84}) EXPECT_TRUE(marks(column).empty()) << column;
            continue;
        }
        if (c.levelAtTop) {
            EXPECT_GT(r.Top, area.Top) << "the object's top follows its volume";
            EXPECT_TRUE(marks(48).empty()) << "the level line is the outline at the top";
        } else {
            EXPECT_EQ(marks(48), std::vector<int>{level}) << "the level line in the middle";
        }
        // Halfway through each fade the line is halfway between bottom and level.
        for (int column : {12, 84}) {
            const std::vector<int> rows = marks(column);
            ASSERT_FALSE(rows.empty()) << column;
            EXPECT_NEAR(rows.front(), (bottom + level) / 2, 2) << column;
            EXPECT_LE(rows.back() - rows.front(), 2) << column;
        }
    }
    SetArrangerDisplayOptions(0);
}

TEST_F(ViewDrawing, ALoopShorterThanTwoFramesIsDrawnAsOnePass) {
    PlayListEntry* o = Add(3, 0, 48000, RGB(1, 1, 1));
    o->ple_Flags |= PLE_LOOP_ON;
    ViewRect media{};
    media.Width = 960;
    media.Height = 40;
    media.StartSample = 0;
    media.EndSample = 48000;
    o->ple_LoopStart = 0;
    o->ple_LoopEnd = 1000;  // shorter than two frames at 25 fps (3840 samples)
    EXPECT_EQ(LoopPassCount(media, o, movie_), 1);
    o->ple_LoopEnd = 12000;  // four passes of a quarter each
    EXPECT_EQ(LoopPassCount(media, o, movie_), 4);
    RECT pass{};
    ASSERT_TRUE(LoopPassRect(&pass, media, o, 1));
    EXPECT_EQ(pass.left, 240);
    EXPECT_EQ(pass.right, 480);
    EXPECT_FALSE(LoopPassRect(&pass, media, o, 4));
    o->ple_LoopEnd = 0;
    EXPECT_TRUE(LoopPassRect(&pass, media, o, 0));
    EXPECT_FALSE(LoopPassRect(&pass, media, o, 1)) << "an empty loop has one pass";
    // Drawing such objects keeps to the object.
    ASSERT_EQ(DrawOneCompleteView(nullptr, movie_, tracks_[3], &Rect(3, 0), false, 0, 1, __FILE__, __LINE__), 1);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 1);
}

}  // namespace
}  // namespace view_drawing_test
