// The grid and the ruler band as drawn into memory contexts: the grid lines
// the draw mode hides, the grid under a track drawn by the views, the band
// at each time format against golden pictures beside these tests, the
// marker strip drawn over the band, and the model's ruler questions
// answered by the current view.

#include "app/arranger/drawing/ruler_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/tests/grid_test_support.h"
#include "app/arranger/drawing/time_grid.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/views/ruler_scale_services.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/views/markers/marker_drawing.h"
#include "app/views/view_layout.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/timecode/time_units.h"
#include "model/undo/range_list.h"
#include "platform/image/picture_file.h"

namespace ruler_drawing_test {
namespace {

using grid_test::kRate;
constexpr int kWidth = 640, kRulerHeight = 30, kHeader = 40;
constexpr COLORREF kGrid = RGB(0xC0, 0xC0, 0xC0);

MemoryCanvas* g_canvas = nullptr;
HDC CanvasDC(ProjektInfo*, int32_t) { return g_canvas != nullptr ? g_canvas->dc() : nullptr; }
void KeepCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kCanvasSource{CanvasDC, KeepCanvasDC};

// Columns of the row that show the colour.
int ColumnsOf(HDC dc, int y, int from, int to, COLORREF colour) {
    int n = 0;
    for (int x = from; x < to; ++x) n += ::GetPixel(dc, x, y) == colour ? 1 : 0;
    return n;
}

// The canvas against a golden picture: every channel within 48 (glyph edges
// of another FreeType), written when missing or with VIDCRAFT_UPDATE_GOLDEN=1.
::testing::AssertionResult CanvasMatches(const MemoryCanvas& canvas, const std::string& name) {
    const std::string path = std::string(VIDCRAFT_DRAWING_GOLDEN_FOLDER) + "/" + name;
    const int w = canvas.width(), h = canvas.height();
    vidcraft::image::Picture shot;
    shot.width = w, shot.height = h, shot.layout = vidcraft::image::Layout::Bgra32;
    shot.stride = static_cast<size_t>(w) * 4;
    shot.pixels.assign(shot.stride * h, 0xFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ::GetPixel(canvas.dc(), x, y);
            uint8_t* p =
                &shot.pixels[static_cast<size_t>(y) * shot.stride + static_cast<size_t>(x) * 4];
            p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF;
        }
    const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
    if ((update != nullptr && update[0] == '1') || !std::filesystem::exists(path))
        return vidcraft::image::SavePngFile(path, shot) == vidcraft::image::Status::Ok
                   ? ::testing::AssertionSuccess() << "wrote " << path
                   : ::testing::AssertionFailure() << "could not write " << path;
    vidcraft::image::Picture want;
    if (vidcraft::image::LoadPictureFile(path, {}, want) != vidcraft::image::Status::Ok ||
        want.width != w || want.height != h)
        return ::testing::AssertionFailure() << "cannot read " << path;
    const int bpp = want.BytesPerPixel();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a =
                &shot.pixels[static_cast<size_t>(y) * shot.stride + static_cast<size_t>(x) * 4];
            const uint8_t* b = want.Row(y) + x * bpp;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 48)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " differs from " << path;
        }
    return ::testing::AssertionSuccess();
}

class RulerDrawing : public grid_test::GridProjectFixture {
protected:
    void SetUp() override {
        GridProjectFixture::SetUp();
        pi_->pi_ViewCount = 1;
        pi_->pi_ViewFirstTrack[0] = 0;
        pi_->pi_ViewEndTrack[0] = 1;
        pi_->pi_CurrentView = 0;
        savedTable_ = GetDrawModeTable();
        SetDrawMode(0);
        Show(10 * kRate);
    }
    void TearDown() override {
        SetViewDCSource(nullptr);
        g_canvas = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(pi_, v);
        SetSeparatePlayCursorMode(pi_, false);
        SetDrawModeTable(savedTable_);
        GridProjectFixture::TearDown();
    }
    void SetDrawMode(uint32_t first) {
        SetDrawModeTable(DrawModeTableWords{
            {{first, 0}, {0x101, 0}, {0, kDrawModeUnused}, {0, kDrawModeUnused}}});
        pi_->pi_DrawMode = 0;
    }
    // The track fills the view under the ruler band: its header, then the time.
    void Show(int32_t end) {
        view_layout_test::FillViewRect(Track()->si_ViewRecords[0].svr_Rect, 0, kRulerHeight, kWidth,
                                       64, kHeader, end, 0);
    }
    SampleInfo* Track() const { return GetTrack(pi_, 0); }
    ViewRect Area() const {
        ViewRect area;
        TrackAreaOfView(&area, &Track()->si_ViewRecords[0].svr_Rect);
        return area;
    }

    DrawModeTableWords savedTable_{};
};

// Grid lines, and the labels in the band, are left out in draw modes with
// bit 0x8 or with the storyboard's 0x100; the band's ticks stay.
TEST_F(RulerDrawing, DrawModesWithBitEightOrTheStoryboardHideTheGridLines) {
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    MemoryCanvas canvas(nullptr, kWidth, 100);
    ASSERT_NE(canvas.dc(), nullptr);
    ViewRect area = Area();
    area.Top = kRulerHeight, area.Height = 60;
    const RECT band{area.Left, 0, area.Left + area.Width, kRulerHeight};
    const struct {
        uint32_t mode;
        bool lines;
    } cases[] = {
        {0, true}, {kDrawModeNoGridLines, false}, {kDrawModeStoryboard, false}, {0x10000, true}};
    for (const auto& c : cases) {
        SetDrawMode(c.mode);
        ::PatBlt(canvas.dc(), 0, 0, kWidth, 100, BLACKNESS);
        DrawGrid(canvas.dc(), pi_, area, &band, 0, RGB(0, 0, 0));
        const int lines = ColumnsOf(canvas.dc(), 70, area.Left, kWidth, kGrid);
        // Text pixels: anything but the black background and the label lines.
        int labelRows = 0;
        for (int y = kRulerHeight - 13; y < kRulerHeight - 4; ++y)
            labelRows +=
                area.Width - ColumnsOf(canvas.dc(), y, area.Left, kWidth, RGB(0, 0, 0)) - lines;
        EXPECT_EQ(lines > 0, c.lines) << "mode " << c.mode << ": " << lines << " line columns";
        EXPECT_EQ(labelRows > 0, c.lines) << "mode " << c.mode << ": labels";
        EXPECT_GT(ColumnsOf(canvas.dc(), kRulerHeight - 2, area.Left, kWidth, kGrid), 0)
            << "ticks stay";
    }
    // One line per labelled step: ten seconds in steps of one second.
    SetDrawMode(0);
    ::PatBlt(canvas.dc(), 0, 0, kWidth, 100, BLACKNESS);
    DrawGrid(canvas.dc(), pi_, area, nullptr, 0, 0);
    EXPECT_EQ(ColumnsOf(canvas.dc(), 70, 0, kWidth, kGrid), 10);
    EXPECT_EQ(ColumnsOf(canvas.dc(), kRulerHeight - 2, 0, kWidth, kGrid), 0)
        << "no band without a ruler";
}

// The views draw the grid over a track once the project shows its grid.
TEST_F(RulerDrawing, TheViewsDrawTheGridWhenTheProjectShowsIt) {
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    MemoryCanvas canvas(nullptr, kWidth, 100);
    g_canvas = &canvas;
    SetViewDCSource(&kCanvasSource);
    // The play cursor's line stands beyond the view's end, off the grid's columns.
    pi_->pi_RangeInfo.ri_Left = 20 * kRate;
    for (int shown : {0, 1}) {
        pi_->pi_GridShown = shown;
        Track()->si_ViewRecords[0].svr_Rect.ForceRedraw = 1;
        ::PatBlt(canvas.dc(), 0, 0, kWidth, 100, BLACKNESS);
        RedrawArrangement(pi_, 0);
        EXPECT_EQ(ColumnsOf(canvas.dc(), kRulerHeight + 32, kHeader, kWidth, kGrid),
                  shown != 0 ? 10 : 0)
            << "grid shown " << shown;
    }
}

// The band at each time format, with the START-END range and its length
// and one numbered range; LOOK at them when they change.
TEST_F(RulerDrawing, TheRulerAtEachTimeFormatMatchesItsGoldenPicture) {
    SetSeparatePlayCursorMode(pi_, true);
    SetRange(2 * kRate, 6 * kRate);
    const std::string shortName = GetRangeShortName(1);
    const RangeDescription range{7 * kRate, 9 * kRate, "Intro", shortName.c_str()};
    ASSERT_NE(NewRangeEntry(pi_, &range), nullptr);
    InstallRulerDrawing();
    const struct {
        int format;
        const char* golden;
    } cases[] = {{TDF_SAMPLES, "ruler_samples.png"},  {TDF_MILLISECONDS, "ruler_milliseconds.png"},
                 {TDF_SMPTE_25, "ruler_smpte25.png"}, {TDF_SMPTE_2997, "ruler_smpte2997.png"},
                 {TDF_BARS_BEATS, "ruler_bars.png"},  {TDF_VIDEO_FRAMES, "ruler_frames.png"}};
    for (const auto& c : cases) {
        pi_->pi_TimeDisplayFormat = c.format;
        MemoryCanvas canvas(nullptr, kWidth, kRulerHeight);
        ::PatBlt(canvas.dc(), 0, 0, kWidth, kRulerHeight, WHITENESS);
        RulerScaleServices().DrawScale(canvas.dc(), pi_, 0, RECT{kHeader, 0, kWidth, kRulerHeight},
                                       POINT{0, 0}, 0);
        EXPECT_TRUE(CanvasMatches(canvas, c.golden)) << c.golden;
    }
    UninstallRulerDrawing();
}

// The marker strip draws its markers over the ruler's band; without the
// ruler drawing the strip is a plain white background.
TEST_F(RulerDrawing, TheMarkerStripDrawsOverTheRulerBand) {
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    MemoryCanvas canvas(nullptr, kWidth, 100);
    RECT ruler{};
    ASSERT_TRUE(GetRulerRect(pi_, 0, 0, &ruler));
    // The band is the rows kept above the track, wider than its time area
    // by the skin's grid offset (15 pixels each side unless the skin says).
    EXPECT_EQ(ruler.bottom, Area().Top);
    EXPECT_EQ(ruler.bottom - ruler.top, kRulerRows);
    EXPECT_EQ(ruler.left, Area().Left - 15);
    EXPECT_EQ(ruler.right, Area().Left + Area().Width + 15);
    // Asked for the view's own rectangle: the time area itself.
    RECT own{};
    ASSERT_TRUE(GetRulerRect(pi_, 0, kMarkerDrawInViewRect, &own));
    EXPECT_EQ(own.left, Area().Left);
    EXPECT_EQ(own.right, Area().Left + Area().Width);
    const int mid = (ruler.top + ruler.bottom) / 2;
    for (bool installed : {false, true}) {
        if (installed) InstallRulerDrawing();
        ::PatBlt(canvas.dc(), 0, 0, kWidth, 100, BLACKNESS);
        DrawMarkersInView(canvas.dc(), pi_, 0, 1, 0);
        // The band's columns on the canvas.
        const int from = std::max(0, static_cast<int>(ruler.left)), to = std::min(kWidth, static_cast<int>(ruler.right));
        const int white = ColumnsOf(canvas.dc(), mid, from, to, RGB(0xFF, 0xFF, 0xFF));
        const int band = ColumnsOf(canvas.dc(), mid, from, to, kRulerBackground);
        EXPECT_EQ(white == to - from, !installed);
        EXPECT_EQ(band > 0, installed);
    }
    UninstallRulerDrawing();
}

// The model's ruler questions: the current view's units, its basic step
// and its grid step, as the step lengths of the cursor keys use them.
TEST_F(RulerDrawing, TheModelsRulerQuestionsAnswerFromTheCurrentView) {
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    InstallArrangerServices();
    IArrangerServices& arranger = ArrangerServices();
    int32_t units[3] = {};
    EXPECT_FALSE(arranger.GetRulerScale(pi_, units)) << "before the ruler drawing joins";
    EXPECT_EQ(arranger.GetGridStep(pi_), 1);
    InstallRulerDrawing();
    ASSERT_TRUE(arranger.GetRulerScale(pi_, units));
    GridSteps steps;
    ASSERT_TRUE(GetGridSteps(nullptr, pi_, Area(), 0, &steps));
    EXPECT_EQ(units[1], kRate);
    EXPECT_EQ(units[2], static_cast<int32_t>(steps.minor[0]));
    EXPECT_EQ(units[0], static_cast<int32_t>(steps.minor[1]));
    EXPECT_EQ(arranger.GetGridStep(pi_), kRate);
    EXPECT_EQ(arranger.GetViewBasicStep(pi_), 10 * kRate / (kWidth - kHeader));
    EXPECT_EQ(GetStepLength(pi_, 5), kRate);
    EXPECT_EQ(GetStepLength(pi_, 3), units[0]);
    pi_->pi_RasterOn = 1;
    EXPECT_EQ(GetNudgeStep(pi_, false), kRate);
    // The frame zoom measures the ruler's labels.
    EXPECT_GT(ArrangerViewServices().RulerLabelWidth(pi_, "00:00:000"), 30);
    EXPECT_EQ(ArrangerViewServices().FormatPositionText(pi_, 3 * kRate), "00:03:00");
    // A project without a view has no ruler.
    Track()->si_ViewRecords[0].svr_Rect.Width = 0;
    EXPECT_FALSE(arranger.GetRulerScale(pi_, units));
    EXPECT_EQ(arranger.GetViewBasicStep(pi_), 1);
    UninstallRulerDrawing();
    UninstallArrangerServices();
    EXPECT_EQ(ArrangerViewServices().RulerLabelWidth(pi_, "00:00:000"), 0);
}

}  // namespace
}  // namespace ruler_drawing_test
