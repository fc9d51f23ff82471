// The markers in a view's ruler, drawn from the skin the build's generator
// writes: the hot spot of a picture, the kinds that show and the order they
// are drawn in, a view without a device context and the model's redraw
// reaching the drawing.

#include "app/views/markers/marker_drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/arranger/views/arranger_view_services.h"
#include "app/skin/marker_skin.h"
#include "app/skin/skin_colours.h"
#include "app/skin/skin_variants.h"
#include "app/views/view_layout.h"
#include "core/log/tests/logger_test_support.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/skin/main_screen_skin.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "engine/video/scenes/scene_markers.h"

namespace marker_drawing_test {
namespace {

constexpr int32_t kHeader = 100;
constexpr int32_t kAreaWidth = 1000;
constexpr int32_t kSamplesPerPixel = 500;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 60 | 160 << 8 | 80 << 16;   // the skin's start marker
constexpr COLORREF kRed = 200 | 40 << 8 | 40 << 16;     // its end marker

// A 24-bit picture on magenta with the given pixels painted black.
CLayerDIB Picture(int width, int height, std::initializer_list<std::pair<int, int>> painted) {
    CLayerDIB dib;
    EXPECT_TRUE(dib.Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = dib.GetPixelAddress(x, y);
            p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF;
        }
    for (auto [x, y] : painted) {
        uint8_t* p = dib.GetPixelAddress(x, y);
        p[0] = p[1] = p[2] = 0;
    }
    return dib;
}

TEST(MarkerHotSpot, TheLowestPaintedRowsRightMostColumnOrHalfTheWidth) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> painted;
        int expected;
    };
    const Case cases[] = {
        {"a stem at the left of the lowest row", {{0, 13}, {1, 13}, {9, 0}}, 1},
        {"the lowest painted row wins over wider rows above", {{11, 5}, {3, 12}}, 3},
        {"every pixel magenta", {}, 0},
        {"a painted right edge", {{11, 13}}, 11},
    };
    for (const Case& c : cases) {
        const CLayerDIB dib = Picture(12, 14, c.painted);
        EXPECT_EQ(ComputeMarkerHotSpot(dib), c.expected) << c.what;
    }
    CLayerDIB palette;
    ASSERT_TRUE(palette.Create(10, 4, 8, 256));
    EXPECT_EQ(ComputeMarkerHotSpot(palette), 5);
}

class MarkerDrawing : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        char pattern[] = "/tmp/vidcraft-markers-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        data_ = pattern;
        setenv("VIDCRAFT_DATA_DIR", data_.c_str(), 1);
        const std::string source = VIDCRAFT_SKIN_SOURCE_FOLDER;
        std::string error;
        ASSERT_TRUE(vidcraft::skin::WriteMainScreenSkin(source + "/mainscreen_artwork.txt", source + "/surface.ini",
                                                        source + "/install.cfg", data_, {}, &error))
            << error;
        ForgetSkinTables();
        ForgetMarkerSkin();
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(dc_, kHeader + kAreaWidth, 200);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, kHeader + kAreaWidth, 200};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
        FreeMarkerDrawingBuffers();
        ForgetMarkerSkin();
        ForgetSkinTables();
        unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(data_);
        ProjektFixture::TearDown();
    }
    void AddTimelineKeys(const std::string& lines) {
        const std::string path = data_ + "/Bitmaps/Default/surface.ini";
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("[TIMELINE]\n");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 11, lines);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ForgetSkinTables();
        ForgetMarkerSkin();
    }
    // A project of one track whose view 0 shows 1,000 pixels, 500 samples
    // each, below the ruler's rows at the top of the device context.
    ProjektInfo* MakeProject(bool movie) {
        waveFolder_ = TempFolder();
        ProjektParams params =
            movie ? VirtualParams("Movie") : WaveParams("wave", waveFolder_.c_str(), SI_FLAG_RAM, 1, 48000);
        ProjektInfo* pi = CreateProjekt(&params, movie ? 0 : CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        pi->pi_ViewCount = 1;
        pi->pi_ViewFirstTrack[0] = 0;
        pi->pi_ViewEndTrack[0] = 1;
        auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        ViewRect& r = track->si_ViewRecords[0].svr_Rect;
        r = ViewRect{};
        r.Width = kHeader + kAreaWidth;
        r.Top = kRulerRows;
        r.Height = 100;
        r.EndSample = kAreaWidth * kSamplesPerPixel;
        r.HeaderWidth = kHeader;
        r.Depth = kViewDepthView;
        r.Origin = kViewOriginWindow;
        return pi;
    }
    static MarkerListEntry* Add(ProjektInfo* pi, int32_t kind, int32_t pixel, const char* name = "") {
        const int32_t position = pixel * kSamplesPerPixel;
        const CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        return NewCursorEntry(pi, kind, &d, nullptr);
    }
    // The colour a marker drawn with its hot spot at the pixel shows in its flag.
    COLORREF FlagAt(int pixel) const { return GetPixel(dc_, kHeader + pixel + 4, 2 + 3); }

    std::string data_;
    std::string waveFolder_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(MarkerDrawing, KindsShowInTheirSkinAndStartLiesOnTop) {
    ProjektInfo* movie = MakeProject(true);
    ASSERT_NE(movie, nullptr);
    FreeCursorList(&movie->pi_CursorList, &movie->pi_CursorCount);
    Add(movie, MARKER_CHAPTER, 200, "Chapter");
    Add(movie, MARKER_START, 200);
    Add(movie, MARKER_END, 600);
    Add(movie, 30, 800);  // takes kind 0's appearance, which the skin gives a picture here
    AddTimelineKeys("MarkerBitmap_00=MarkerEnd.bmp\n");

    EXPECT_EQ(DrawMarkers(movie, dc_, -1, 0, 0), 0);
    EXPECT_EQ(FlagAt(200), kGreen);  // START over the chapter marker at the same place
    // END's stem is its right edge: the hot spot 11 puts the flag left of the pixel.
    EXPECT_EQ(GetPixel(dc_, kHeader + 600 - 11 + 4, 5), kRed);
    EXPECT_EQ(GetPixel(dc_, kHeader + 800 - 11 + 4, 5), kWhite);  // kind 30 is not drawn
    // The ruler is 30 pixels high; nothing below it is touched.
    EXPECT_EQ(GetPixel(dc_, kHeader + 201, 40), kWhite);

    SIZE size{};
    int hot = -1;
    MarkerListEntry* start = ListFirstAs<MarkerListEntry>(&movie->pi_CursorList);
    while (start != nullptr && start->mle_Kind != MARKER_START) start = ListNextAs(start);
    ASSERT_TRUE(GetMarkerSize(start, &size, &hot));
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 14);
    EXPECT_EQ(hot, 1);
}

TEST_F(MarkerDrawing, ChapterAndJumpMarkersShowOnlyInAMovie) {
    ProjektInfo* wave = MakeProject(false);
    ASSERT_NE(wave, nullptr);
    Add(wave, MARKER_CHAPTER, 300, "Chapter");
    Add(wave, MARKER_POSITION, 500, "Jump");
    EXPECT_EQ(DrawMarkers(wave, dc_, 0, 0, 0), 0);
    EXPECT_EQ(FlagAt(300), kWhite);
    EXPECT_EQ(GetPixel(dc_, kHeader + 500 - 6 + 2, 5), kWhite);

    ProjektInfo* movie = MakeProject(true);
    Add(movie, MARKER_CHAPTER, 300, "Chapter");
    Add(movie, MARKER_POSITION, 500, "Jump");
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    EXPECT_NE(FlagAt(300), kWhite);
    EXPECT_NE(GetPixel(dc_, kHeader + 500 - 6 + 2, 5), kWhite);
    // The chapter's label follows its picture (text offset 14) in the kind's colour.
    int inked = 0;
    for (int x = kHeader + 300 - 1 + 14; x < kHeader + 300 + 80; ++x)
        for (int y = 2; y < 2 + 14; ++y) inked += GetPixel(dc_, x, y) != kWhite ? 1 : 0;
    EXPECT_GT(inked, 10);
}

TEST_F(MarkerDrawing, PeakKeysAndTheSkinVariantsColour) {
    AddTimelineKeys("MarkerPeak_05=-3\nMarkerPeak_06=4\nMarkerColor_06_SKIN01=0,255,0\n");
    SetSkinNumber(1);
    ProjektInfo* movie = MakeProject(true);
    MarkerDrawInfo info;
    EXPECT_EQ(info.Init(nullptr), E_POINTER);
    EXPECT_EQ(info.GetRow(), 1);
    EXPECT_EQ(info.GetPeak(), kMarkerPeakFromBitmap);
    ASSERT_EQ(info.Init(Add(movie, MARKER_POSITION, 10)), 0);
    EXPECT_EQ(info.hotSpot, 12 - 3);
    ASSERT_EQ(info.Init(Add(movie, MARKER_CHAPTER, 20)), 0);
    EXPECT_EQ(info.hotSpot, 4);
    EXPECT_EQ(info.colour, 0x00FF00u);
    SetSkinNumber(0);
}

// A scene marker shows when at least two of its three differences exceed its
// factor times the mean of its references (never less than 15), and never
// while the display switch hides scene markers.
TEST_F(MarkerDrawing, SceneMarkersShowOnlyWhereTheSensitivityAcceptsTheCut) {
    AddTimelineKeys("MarkerBitmap_04=MarkerChapter.bmp\n");
    ProjektInfo* movie = MakeProject(true);
    ASSERT_NE(movie, nullptr);
    FreeCursorList(&movie->pi_CursorList, &movie->pi_CursorCount);
    struct Case {
        int pixel;
        int32_t red, green, blue, mean;
        double factor;
        bool shown;
    } const cases[] = {
        {100, 30, 30, 0, 20, 1.0, true},    // two over 20
        {200, 30, 10, 10, 20, 1.0, false},  // one over
        {300, 20, 20, 0, 20, 1.0, false},   // equal is not over
        {400, 16, 16, 16, 10, 1.0, true},   // 10 is raised to 15
        {500, 15, 15, 15, 10, 1.0, false},
        {600, 30, 30, 0, 20, 2.0, false},   // a stricter sensitivity: 40
    };
    for (const Case& c : cases) {
        const int32_t at = c.pixel * kSamplesPerPixel;
        ASSERT_NE(NewSceneMarker(movie, at, c.red, c.mean, c.green, c.mean, c.blue, c.mean, c.factor, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    for (const Case& c : cases) EXPECT_EQ(FlagAt(c.pixel) != kWhite, c.shown) << c.pixel;

    const int32_t flags = ProgramSettingsSnapshot().Flags;
    {
        ProgramSettingsAccess settings;
        settings->Flags = flags | kFlagsHideSceneMarkers;
    }
    const RECT all{0, 0, kHeader + kAreaWidth, 200};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    {
        ProgramSettingsAccess settings;
        settings->Flags = flags;
    }
    for (const Case& c : cases) EXPECT_EQ(FlagAt(c.pixel), kWhite) << c.pixel;
}

// A hidden chapter takes its kind's hidden colour, a marker flagged for it
// kind 19's picture, and a range marker a bar to the next marker of its kind,
// from the view's left edge when it starts before the view.
TEST_F(MarkerDrawing, RangesHiddenChaptersAndTheUnknownKindsPicture) {
    AddTimelineKeys("MarkerBitmap_19=MarkerEnd.bmp\nMarkerColorHidden_06=0,0,255\n");
    ProjektInfo* movie = MakeProject(true);
    ASSERT_NE(movie, nullptr);
    FreeCursorList(&movie->pi_CursorList, &movie->pi_CursorCount);

    MarkerListEntry* chapter = Add(movie, MARKER_CHAPTER, 50, "Chapter");
    MarkerDrawInfo info;
    ASSERT_EQ(info.Init(chapter), 0);
    const COLORREF shown = info.colour;
    chapter->mle_ChapterVisibility = MLE_CHAPTER_HIDDEN;
    ASSERT_EQ(info.Init(chapter), 0);
    EXPECT_EQ(info.colour, 0xFF0000u);
    EXPECT_NE(shown, 0xFF0000u);

    MarkerListEntry* jump = Add(movie, MARKER_POSITION, 800, "Jump");
    jump->mle_DisplayFlags = MLE_DISPLAY_UNKNOWN_PICTURE;
    ASSERT_EQ(info.Init(jump), 0);
    EXPECT_EQ(info.bitmap, GetMarkerAppearance(MARKER_UNKNOWN).bitmap.get());
    EXPECT_EQ(info.hotSpot, 11);  // the end picture's stem

    Add(movie, MARKER_COMM_START, 200, "")->mle_RangeFlags = MLE_RANGE_MARKER;
    Add(movie, MARKER_COMM_START, 500, "");
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    EXPECT_EQ(GetPixel(dc_, kHeader + 800 - 11 + 4, 5), kRed);
    for (int x : {200, 300, 450}) EXPECT_EQ(GetPixel(dc_, kHeader + x, 5), 0u) << x;
    EXPECT_EQ(GetPixel(dc_, kHeader + 650, 5), kWhite);

    // The view scrolled to pixel 300: the range starts before it and still shows.
    auto* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
    ViewRect& r = track->si_ViewRecords[0].svr_Rect;
    r.StartSample = 300 * kSamplesPerPixel;
    r.EndSample = r.StartSample + kAreaWidth * kSamplesPerPixel;
    const RECT all{0, 0, kHeader + kAreaWidth, 200};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    for (int x : {1, 100, 180}) EXPECT_EQ(GetPixel(dc_, kHeader + x, 5), 0u) << x;
    EXPECT_EQ(GetPixel(dc_, kHeader + 400, 5), kWhite);
}

// A picture that does not load ends the table there: the kinds before it
// keep their pictures, the failed and later kinds have none, and labels still
// follow their rules.
TEST_F(MarkerDrawing, AFailedPictureLeavesLaterKindsWithoutPictures) {
    AddTimelineKeys("MarkerBitmap_06=nothing.bmp\n");
    EXPECT_EQ(LoadMarkerSkin(), E_FAIL);
    ProjektInfo* movie = MakeProject(true);
    FreeCursorList(&movie->pi_CursorList, &movie->pi_CursorCount);
    Add(movie, MARKER_START, 100);
    Add(movie, MARKER_CHAPTER, 300, "Chapter");
    Add(movie, MARKER_COMM_START, 600, "Ad");
    EXPECT_EQ(DrawMarkers(movie, dc_, 0, 0, 0), 0);
    EXPECT_EQ(FlagAt(100), kGreen);
    EXPECT_EQ(GetPixel(dc_, kHeader + 300 + 4, 5), kWhite);  // no chapter picture
    EXPECT_EQ(GetPixel(dc_, kHeader + 600 + 4, 5), kWhite);  // nor an ad-break one
    int inked = 0;
    for (int x = kHeader + 300; x < kHeader + 300 + 60; ++x)
        for (int y = 0; y < 30; ++y) inked += GetPixel(dc_, x, y) != kWhite ? 1 : 0;
    EXPECT_GT(inked, 10);  // the chapter's label
}

TEST_F(MarkerDrawing, RefusalsDrawNothing) {
    ProjektInfo* movie = MakeProject(true);
    Add(movie, MARKER_START, 100);
    // A context whose clip box is empty: 1.
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    SelectClipRgn(dc_, empty);
    EXPECT_EQ(DrawMarkers(movie, dc_, -1, 0, 0), 1);
    SelectClipRgn(dc_, nullptr);
    DeleteObject(empty);
    // Neither a wave nor a virtual project: its type.
    movie->pi_Type = PI_TYPE_TITLE;
    EXPECT_EQ(DrawMarkers(movie, dc_, -1, 0, 0), PI_TYPE_TITLE);
    movie->pi_Type = PI_TYPE_VIRTUAL;
    EXPECT_EQ(FlagAt(100), kWhite);
}

// The model's redraw goes to the views; a project without a window has no
// device context and says so.
TEST_F(MarkerDrawing, TheModelsRedrawReachesTheViewsWithoutAContextTraced) {
    ProjektInfo* movie = MakeProject(true);
    InstallArrangerServices();
    InstallMarkerDrawing();
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    ArrangerServices().DrawMarkers(movie);
    const std::string text = trace.Text();
    UninstallMarkerDrawing();
    UninstallArrangerServices();
    EXPECT_NE(text.find("Kein pDc in DrawMarkerInOneView"), std::string::npos) << text;
}

}  // namespace
}  // namespace marker_drawing_test
