// Thumbnail strips of video objects: where the thumbnails of a 10-second
// video stand at two zooms on a fixed ruler step, the step widened to the
// thumbnail width in the thumbnail-spaced draw mode, the objects that get no
// strip, and the pictures filling in through the frame worker: nothing is
// decoded while painting, an arriving frame draws its object alone again,
// and a real movie made here shows its own frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/video_thumbnails.h"
#include "app/arranger/drawing/time_grid.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "engine/video/cache/tests/worker_test_support.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/reader_pool.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/projects/project_close.h"
#include "platform/media/video_writer.h"

namespace video_thumbnails_test {

using projekt_test::ListItems;
using projekt_test::PlaceObject;
namespace vl = view_layout_test;

constexpr int32_t kRate = 48000;
// The double-speed effect (its header cannot join this folder's batches).
constexpr int32_t kDoubleSpeed = 57;

// The ruler's grid as the arranger's services give it: a fixed step.
class FixedGrid final : public IArrangerServices {
public:
    int32_t GetGridStep(ProjektInfo*) override { return step; }
    int32_t step = 100000;
};

// The window the views draw into.
MemoryCanvas* g_thumbWindow = nullptr;
HDC ThumbWindowDC(ProjektInfo*, int32_t) { return g_thumbWindow != nullptr ? g_thumbWindow->dc() : nullptr; }
void ReleaseThumbWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kThumbWindowSource{ThumbWindowDC, ReleaseThumbWindowDC};

class VideoThumbnails : public worker_test::WorkerFixture {
protected:
    void SetUp() override {
        WorkerFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x53 | kDrawModeThumbnailSpacedRuler, 0}, {0x101, 0},
                                             {0, kDrawModeUnused}}});
        SetArrangerServices(&grid_);
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 2;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = kRate;
        movie_->pi_Size = vl::kVisibleEnd;
        movie_->pi_TimeDisplayFormat = 1;  // milliseconds: the grid is not put on frames
        tracks_ = ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        clip_ = Video("clip", 64, 36, &reader_);
        ASSERT_NE(clip_, nullptr);
        clip_->pi_Periods = kRate;
        window_ = std::make_unique<MemoryCanvas>(nullptr, 1100, 200);
        g_thumbWindow = window_.get();
        SetViewDCSource(&kThumbWindowSource);
        ResetDrawingCounts();
        ResetThumbnailCounts();
    }
    void TearDown() override {
        SetViewDCSource(nullptr);
        g_thumbWindow = nullptr;
        if (movie_ != nullptr)
            for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        window_.reset();
        SetArrangerServices(nullptr);
        SetDrawModeTable(savedTable_);
        WorkerFixture::TearDown();
    }

    PlayListEntry* AddVideo(int track, int32_t start, int32_t length, ProjektInfo* media = nullptr) {
        PlayListEntry* o = PlaceObject(media != nullptr ? media : clip_, tracks_[size_t(track)], start, length, 0);
        o->ple_TempEndZeit = o->ple_EndZeit;
        o->ple_BackColor = RGB(200, 40, 40);
        return o;
    }
    // Track 0's area in one view of [from, to) samples over 960 pixels.
    ViewRect Area(int32_t from, int32_t to, int32_t height = vl::kTrackHeight) const {
        ViewRect whole;
        vl::FillViewRect(whole, 0, 0, vl::kHeader + vl::kAreaWidth, height, vl::kHeader, to, 0);
        whole.StartSample = from;
        ViewRect area;
        TrackAreaOfView(&area, &whole);
        return area;
    }
    static std::vector<int32_t> Places(const PlayListEntry* o) {
        const PleThumbnails& t = o->ple_Thumbnails;
        return std::vector<int32_t>(t.pt_Pixel, t.pt_Pixel + t.pt_Count);
    }
    // The window pixel 10 to the right of a thumbnail's left edge, in the
    // first view of the movie (500 samples a pixel from 0).
    COLORREF ThumbPixel(const PlayListEntry* o, int32_t place) const {
        return ::GetPixel(window_->dc(), vl::kViewLeft + vl::kHeader + o->ple_StartZeit / 500 + place + 10, vl::kTrackTop[0] + 20);
    }
    int DrawTrack(int track) {
        return DrawOneCompleteView(nullptr, movie_, tracks_[size_t(track)],
                                   &tracks_[size_t(track)]->si_ViewRecords[0].svr_Rect, true, 0, 1, __FILE__,
                                   __LINE__);
    }

    DrawModeTableWords savedTable_{};
    FixedGrid grid_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* clip_ = nullptr;
    worker_test::PatternReader* reader_ = nullptr;
    std::vector<SampleInfo*> tracks_;
    std::unique_ptr<MemoryCanvas> window_;
};

// Pattern frames: blue = milliseconds / 40, green 0x40, red 0x80.
COLORREF PatternAt(int64_t ms) { return RGB(0x80, 0x40, int(ms / 40)); }

TEST_F(VideoThumbnails, TenSecondVideoAtTwoZooms) {
    // 10 s from 1 s; a 60-pixel track: pictures 48 high, round(48 x 16/9) + 1 = 86 wide.
    PlayListEntry* o = AddVideo(0, kRate, 10 * kRate);
    struct Case {
        const char* zoom;
        int32_t from, to;
        std::vector<int32_t> places;
        std::vector<int64_t> frameMs;
        uint32_t bits;
        int32_t timeFormat = 1;
    } cases[] = {
        // 1000 samples a pixel, the whole object: at its start, on the grid
        // from 200000 (not closer than a thumbnail to the start), the last
        // one ending at its end; the grid places under the last one are gone.
        {"whole object", 0, 960000, {0, 152, 252, 394}, {1, 3167, 5251, 8209},
         kThumbnailFirstAtStart | kThumbnailLastAtEnd},
        // 500 samples a pixel from 240000: the start lies left of the view,
        // so the grid place before the view reaches in with a negative offset.
        {"start cut off", 240000, 720000, {-80, 120, 320, 490}, {3167, 5251, 7334, 9105}, kThumbnailLastAtEnd},
        // Time shown in frames (1920 samples at 25 a second): the grid starts
        // on the frame nearest to 300000.
        {"frames", 240000, 720000, {-81, 119, 319, 490}, {3157, 5241, 7324, 9105}, kThumbnailLastAtEnd, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        movie_->pi_TimeDisplayFormat = c.timeFormat;
        const ViewRect area = Area(c.from, c.to);
        ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
        EXPECT_EQ(o->ple_Thumbnails.pt_Width, 86);
        EXPECT_EQ(Places(o), c.places);
        EXPECT_EQ(std::vector<int64_t>(o->ple_Thumbnails.pt_Frame, o->ple_Thumbnails.pt_Frame + o->ple_Thumbnails.pt_Count),
                  c.frameMs);
        EXPECT_EQ(o->ple_Flags3 & (kThumbnailFirstAtStart | kThumbnailLastAtEnd), c.bits);
    }
    // The frames are those the engine renders there: twice the media time
    // at double speed.
    movie_->pi_TimeDisplayFormat = 1;
    SFXSetActive(o, kDoubleSpeed);
    const ViewRect whole = Area(0, 960000);
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &whole, 0);
    EXPECT_EQ(o->ple_Thumbnails.pt_Frame[1], 6334);
    SFXSetPassive(o, kDoubleSpeed);
    // Zoomed far in on the middle: grid places only, never more than 32.
    grid_.step = 100;
    const ViewRect close = Area(300000, 310000);
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &close, 0);
    EXPECT_EQ(o->ple_Thumbnails.pt_Count, kPleThumbnailSlots);
    EXPECT_EQ(o->ple_Flags3 & (kThumbnailFirstAtStart | kThumbnailLastAtEnd), 0u);
}

TEST_F(VideoThumbnails, ThumbnailSpacedRulerStepsAtLeastOneThumbnail) {
    PlayListEntry* o = AddVideo(0, kRate, 10 * kRate);
    grid_.step = 30000;  // 30 pixels at 1000 samples a pixel: thumbnails would overlap
    const ViewRect area = Area(0, 960000);
    tracks_[0]->si_ViewRecords[0].svr_Rect = area;
    movie_->pi_ViewFirstTrack[0] = 0;
    movie_->pi_ViewEndTrack[0] = 1;
    struct Case {
        int32_t drawMode;
        std::vector<int32_t> places;
    } cases[] = {
        {0, {0, 102, 132, 162, 192, 222, 252, 282, 394}},
        // The widest thumbnail of the view is 86 + 1 pixels: the step grows to 90000.
        {1, {0, 132, 222, 394}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawMode);
        movie_->pi_DrawMode = c.drawMode;
        ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
        EXPECT_EQ(Places(o), c.places);
    }
    EXPECT_EQ(MaxThumbnailWidth(movie_, 0, 0), 87);
    EXPECT_DOUBLE_EQ(MaxThumbnailSampleSpan(movie_, area, 0), 87000.0);
    // The grid asks the same span through the answer the program installs.
    EXPECT_EQ(ThumbnailGridSpans().WidestThumbnailSpan(movie_, area), 87000);
    // A view without video objects has no widest thumbnail.
    o->ple_StartZeit = 2000000;
    o->ple_EndZeit = o->ple_TempEndZeit = 2100000;
    EXPECT_EQ(MaxThumbnailWidth(movie_, 0, 0), kNoThumbnailWidth);
    EXPECT_GT(MaxThumbnailSampleSpan(movie_, area, 0), 0.0);
    EXPECT_EQ(ThumbnailGridSpans().WidestThumbnailSpan(movie_, area), 0);
}

TEST_F(VideoThumbnails, ObjectsThatGetNoStrip) {
    ProjektInfo* blind = Video("blind");
    auto* record = static_cast<MediaInfoRecord*>(blind->pi_MediaInfo);
    record->reader->Release();
    record->reader = nullptr;  // a video whose file could not be opened
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("sound", folder.c_str(), SI_FLAG_RAM, 1, 10 * kRate);
    ProjektInfo* sound = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(sound, nullptr);
    struct Case {
        const char* what;
        ProjektInfo* media;
        int32_t height;
        int flags;
        int32_t width;
    } cases[] = {
        {"video without a reader", blind, 60, 0, 0},
        {"sound", sound, 60, 0, 0},
        {"no room above the label bar", nullptr, 12, 0, 0},
        {"one row of picture", nullptr, 13, 0, 3},
        {"no label bar", nullptr, 12, kThumbnailNoLabelBar, 22},
    };
    int32_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at += 1000000;  // each case an object of its own, alone in its view
        PlayListEntry* o = AddVideo(0, at, 2 * kRate, c.media);
        const ViewRect area = Area(at, at + 480000, c.height);
        ViewRect r;
        ASSERT_TRUE(GetView(&r, &area, o, tracks_[0], movie_, 0));
        EXPECT_EQ(ThumbnailWidth(o, r, c.flags), c.width);
        ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, c.flags);
        EXPECT_EQ(o->ple_Thumbnails.pt_Count > 0, c.width > 0);
        // Nothing is cached yet: nothing painted, and only a strip asks.
        ResetThumbnailCounts();
        MemoryCanvas canvas(nullptr, 200, 60);
        ViewRect media = r;
        media.Left = media.Top = 0;
        media.Height = c.height - ((c.flags & kThumbnailNoLabelBar) != 0 ? 0 : kObjectLabelBarHeight);
        EXPECT_EQ(DrawVideoThumbnails(canvas.dc(), movie_, media, o, c.flags), 0);
        EXPECT_EQ(ThumbnailCounts().asked > 0, c.width > 0);
    }
    EXPECT_EQ(ThumbnailWidth(nullptr, Area(0, 1), 0), 0);
}

TEST_F(VideoThumbnails, DraggedSelectedObjectKeepsItsThumbnailsInPlace) {
    PlayListEntry* o = AddVideo(0, kRate, 10 * kRate);
    const ViewRect area = Area(0, 960000);
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
    const std::vector<int32_t> before = Places(o);
    o->ple_Flags |= PLE_SELECTED;
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
    // Moved by 37 pixels: the places inside the object stay where they were.
    o->ple_StartZeit += 37000;
    o->ple_EndZeit = o->ple_TempEndZeit = o->ple_EndZeit + 37000;
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
    EXPECT_EQ(Places(o), before);
    EXPECT_NE(o->ple_Flags3 & kThumbnailPhaseKept, 0u);
    // Dropped and deselected: back on the grid, and the object is drawn again.
    o->ple_Flags &= ~(PLE_SELECTED | PLE_NEEDS_REDRAW);
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
    EXPECT_EQ(Places(o), (std::vector<int32_t>{0, 115, 215, 394}));
    EXPECT_EQ(o->ple_Flags3 & kThumbnailPhaseKept, 0u);
    EXPECT_NE(o->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

// The first view shows 500 samples a pixel; a 5-second object from 24000 has
// thumbnails at 0 (frame 0), 152 (1584 ms) and 394 (4105 ms).
TEST_F(VideoThumbnails, FramesFillInAsTheyArriveAndRedrawOnlyTheirObject) {
    vl::LayOutViews(movie_, tracks_, 1);
    PlayListEntry* o = AddVideo(0, 24000, 5 * kRate);
    PlayListEntry* neighbour = AddVideo(0, 360000, 24000, Video("silent"));  // no reader: no strip
    static_cast<MediaInfoRecord*>(neighbour->ple_Projekt->pi_MediaInfo)->reader->Release();
    static_cast<MediaInfoRecord*>(neighbour->ple_Projekt->pi_MediaInfo)->reader = nullptr;

    // Threading switched off: painting must not read, so nothing is shown.
    SetThreading(0);
    ASSERT_EQ(DrawTrack(0), 1);
    EXPECT_EQ(reader_->reads.load(), 0);
    EXPECT_EQ(ThumbnailCounts().queued, 0);
    EXPECT_EQ(ThumbPixel(o, 152), RGB(200, 40, 40));
    SetThreading(kThreadingDefaultFlags);

    ResetThumbnailCounts();
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    ASSERT_EQ(DrawTrack(0), 1);
    EXPECT_EQ(ThumbnailCounts().asked, 3);
    EXPECT_EQ(ThumbnailCounts().queued, 3);
    // Until the cache answers each place shows what the object drew there.
    for (int32_t place : {0, 152, 394}) EXPECT_EQ(ThumbPixel(o, place), RGB(200, 40, 40)) << place;

    const ArrangerDrawingCounts before = DrawingCounts();
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 3; }));
    PumpFor(50);
    EXPECT_EQ(ThumbnailCounts().arrived, 3);
    EXPECT_EQ(reader_->reads.load(), 3);
    // Each arrival drew its object alone; the neighbour came from its kept pixels.
    EXPECT_EQ(DrawingCounts().objectsDrawn - before.objectsDrawn, 3);
    EXPECT_EQ(DrawingCounts().objectsCopied - before.objectsCopied, 3);
    EXPECT_EQ(ThumbPixel(o, 0), PatternAt(1));
    EXPECT_EQ(ThumbPixel(o, 152), PatternAt(1584));
    EXPECT_EQ(ThumbPixel(o, 394), PatternAt(4105));

    // Drawn again: every frame comes from the cache, nothing is read or queued.
    ResetThumbnailCounts();
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    ASSERT_EQ(DrawTrack(0), 1);
    EXPECT_EQ(ThumbnailCounts().painted, 3);
    EXPECT_EQ(ThumbnailCounts().queued, 0);
    EXPECT_EQ(reader_->reads.load(), 3);
}

TEST_F(VideoThumbnails, OneArrivingFrameDrawsOneObject) {
    vl::LayOutViews(movie_, tracks_, 1);
    PlayListEntry* o = AddVideo(0, 24000, 30000);  // narrower than a thumbnail: one place
    AddVideo(0, 120000, 48000, Video("other"));
    AddVideo(1, 24000, 48000, Video("below"));
    // Only this object's frame arrives (it is asked for first): the others' readers wait.
    for (ProjektInfo* media : media_)
        if (media != clip_) static_cast<worker_test::PatternReader*>(GetProjektReader(media))->gated = true;
    ASSERT_EQ(DrawTrack(0), 1);
    ASSERT_EQ(DrawTrack(1), 1);
    ASSERT_EQ(o->ple_Thumbnails.pt_Count, 1);
    const ArrangerDrawingCounts before = DrawingCounts();
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 1; }));
    EXPECT_EQ(DrawingCounts().objectsDrawn - before.objectsDrawn, 1);
    EXPECT_EQ(ThumbPixel(o, 0), PatternAt(1));
    for (ProjektInfo* media : media_) {
        auto* reader = static_cast<worker_test::PatternReader*>(GetProjektReader(media));
        reader->gated = false;
        reader->gate.Set();
    }
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 3; }));
}

TEST_F(VideoThumbnails, AFrameTwoObjectsShowIsReadOnceAndDrawsBoth) {
    vl::LayOutViews(movie_, tracks_, 1);
    PlayListEntry* upper = AddVideo(0, 24000, 30000);
    PlayListEntry* lower = AddVideo(1, 24000, 30000);
    ASSERT_EQ(DrawTrack(0), 1);
    ASSERT_EQ(DrawTrack(1), 1);
    EXPECT_EQ(ThumbnailCounts().queued, 1);  // the lower one waits for the upper one's job
    const ArrangerDrawingCounts before = DrawingCounts();
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 2; }));
    PumpFor(50);
    EXPECT_EQ(reader_->reads.load(), 1);
    EXPECT_EQ(DrawingCounts().objectsDrawn - before.objectsDrawn, 2);
    EXPECT_EQ(ThumbPixel(upper, 0), PatternAt(1));
    EXPECT_EQ(::GetPixel(window_->dc(), vl::kViewLeft + vl::kHeader + 48 + 10, vl::kTrackTop[0] + vl::kTrackHeight + 20),
              PatternAt(1));
    (void)lower;
}

// A movie encoded here through the media layer (frame n grey 5n, 25 frames a
// second, 2 s), opened as the program opens a file.
class RealMovieThumbnails : public VideoThumbnails {
protected:
    ProjektInfo* OpenGreyMovie() {
        const std::string path = TempPath("grey.avi");
        if (!WriteGreyMovie(path)) return nullptr;
        SetReaderPoolOwnerThread();
        if (CreateFileImportController() == nullptr) return nullptr;
        GUID readerClass = GUID_NULL;
        if (GetFileImportController()->FindImportModule(path, &readerClass, 0) <= 0) return nullptr;
        std::string error;
        ProjektInfo* movie = CreateMediaFileProject(path, movie_, readerClass, -1, false, nullptr, &error);
        EXPECT_NE(movie, nullptr) << error;
        return movie;
    }
    // The arrangement goes first (its object holds the movie's samples), then the movie and its reader.
    void CloseGreyMovie(ProjektInfo* movie) {
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        DeleteProjekt(movie_);
        movie_ = nullptr;
        ReleaseProjectPictures(movie);
        CloseProjekt(movie);
        ReleaseAllReaders();
        ReleaseFileImportController();
    }
    static void ExpectGrey(COLORREF c, int grey, int32_t place) {
        EXPECT_NEAR(int(c & 0xFF), grey, 12) << place;
        EXPECT_NEAR(int((c >> 16) & 0xFF), grey, 12) << place;
    }

private:
    static bool WriteGreyMovie(const std::string& path) {
        plat::media::VideoWriter writer;
        plat::media::VideoWriteOptions options;
        options.container = "avi";
        options.codec = "mjpeg";
        options.width = 64;
        options.height = 36;
        if (writer.Open(path, options)) return false;
        std::vector<uint8_t> bgra(64 * 36 * 4);
        for (int n = 0; n < 50; ++n) {
            for (size_t i = 0; i < bgra.size(); i += 4) {
                bgra[i] = bgra[i + 1] = bgra[i + 2] = static_cast<uint8_t>(5 * n);
                bgra[i + 3] = 255;
            }
            if (writer.WriteFrame(bgra.data(), 64 * 4)) return false;
        }
        return !writer.Finish();
    }
};

TEST_F(RealMovieThumbnails, StripShowsTheMoviesOwnFrames) {
    ProjektInfo* movie = OpenGreyMovie();
    ASSERT_NE(movie, nullptr);
    vl::LayOutViews(movie_, tracks_, 1);
    // 2 s from 0: thumbnails at 0 (frame 0) and ending at the end, at 106 (1105 ms, frame 27).
    PlayListEntry* o = AddVideo(0, 0, 2 * kRate, movie);
    ASSERT_EQ(DrawTrack(0), 1);
    EXPECT_EQ(Places(o), (std::vector<int32_t>{0, 106}));
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 2; }));
    for (auto [place, grey] : {std::pair{0, 0}, std::pair{106, 135}}) ExpectGrey(ThumbPixel(o, place), grey, place);
    CloseGreyMovie(movie);
}

// The 2 s movie looped over 5 s: one strip per pass, each starting with the
// movie's first frame and ending flush with its pass (500 samples a pixel,
// passes at 0, 192 and 384 pixels; a thumbnail is 86 wide).
TEST_F(RealMovieThumbnails, LoopedMovieStartsEveryPassWithItsFirstFrame) {
    ProjektInfo* movie = OpenGreyMovie();
    ASSERT_NE(movie, nullptr);
    vl::LayOutViews(movie_, tracks_, 1);
    PlayListEntry* o = AddVideo(0, 0, 5 * kRate, movie);
    o->ple_Flags |= PLE_LOOP_ON;
    o->ple_LoopStart = o->ple_OrigLoopStart = 0;
    o->ple_LoopEnd = o->ple_OrigLoopEnd = 2 * kRate;
    ASSERT_EQ(DrawTrack(0), 1);
    EXPECT_EQ(Places(o), (std::vector<int32_t>{0, 106, 192, 298, 384, 394}));
    const PleThumbnails& t = o->ple_Thumbnails;
    EXPECT_EQ(std::vector<int64_t>(t.pt_Frame, t.pt_Frame + t.pt_Count),
              (std::vector<int64_t>{1, 1105, 1, 1105, 1, 105}));
    EXPECT_EQ(o->ple_Flags3 & (kThumbnailFirstAtStart | kThumbnailLastAtEnd),
              kThumbnailFirstAtStart | kThumbnailLastAtEnd);
    ASSERT_TRUE(PumpUntil([] { return ThumbnailCounts().arrived >= 3; }));
    PumpFor(50);
    // The pictures: each full pass starts black (frame 0) and ends near frame 27.
    for (auto [place, grey] : {std::pair{0, 0}, std::pair{106, 135}, std::pair{192, 0}, std::pair{298, 135}})
        ExpectGrey(ThumbPixel(o, place), grey, place);

    // A loop shorter than two frames is one pass, as the object's drawing counts it.
    o->ple_LoopEnd = o->ple_OrigLoopEnd = 1000;
    const ViewRect area = Area(0, 480000);
    ComputeThumbnailPositions(nullptr, movie_, tracks_[0], &area, 0);
    EXPECT_EQ(Places(o).front(), 0);
    EXPECT_EQ(Places(o).back(), 480 - 86);
    EXPECT_LE(Places(o).size(), 4u);
    CloseGreyMovie(movie);
}

}  // namespace video_thumbnails_test
