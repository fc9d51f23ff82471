// The arranger's views of the four-track fixture movie as pictures: drawn
// headless into a memory context at two zooms and compared with golden
// pictures beside these tests, and the same state shown by a window on an
// X server, whose screenshot must equal the headless picture.
#include "platform/x11/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/arranger_skin_values.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/views/view_layout.h"
#include "model/editing/track_invalidation.h"
#include "model/media/tests/arrangement_fixture.h"
#include "platform/image/picture_file.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "platform/desktop/painting.h"
#include "platform/x11/tests/xvfb_server.h"
#include "app/arranger/drawing/tests/screen_reader.h"

namespace view_drawing_golden_test {
namespace {

constexpr int kWidth = 640, kHeight = 300;
// The first track starts below the ruler's rows, which the picture holds too.
constexpr int32_t kHeader = 100, kTrackHeight = 64, kTop = kRulerRows;
constexpr int kLabelRows = 13;       // text is drawn in the label band of each object
constexpr int kTextTolerance = 48;   // per channel, for anti-aliased glyph edges there

MemoryCanvas* g_canvas = nullptr;
HDC CanvasDC(ProjektInfo*, int32_t) { return g_canvas != nullptr ? g_canvas->dc() : nullptr; }
void ReleaseCanvasDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kCanvasSource{CanvasDC, ReleaseCanvasDC};

// The canvas as 0x00RRGGBB words, row by row.
std::vector<uint32_t> CanvasPixels(HDC dc) {
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            out.push_back(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        }
    return out;
}

bool InLabelBand(int y) {
    for (int t = 0; t < arrangement_test::kTrackCount; ++t) {
        const int bottom = kTop + (t + 1) * kTrackHeight;
        if (y >= bottom - kLabelRows - 1 && y < bottom) return true;
    }
    return false;
}

// Exact outside the label bands, within the tolerance inside them.
::testing::AssertionResult SamePicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = got[static_cast<size_t>(y) * kWidth + x], b = want[static_cast<size_t>(y) * kWidth + x];
            if (a == b) continue;
            int worst = 0;
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
            if (!InLabelBand(y) || worst > kTextTolerance)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << a << " not " << b;
        }
    return ::testing::AssertionSuccess();
}

// The golden picture, written when missing or when VIDCRAFT_UPDATE_GOLDEN=1.
::testing::AssertionResult MatchesGolden(const std::vector<uint32_t>& shot, const std::string& name) {
    const std::string path = std::string(VIDCRAFT_DRAWING_GOLDEN_FOLDER) + "/" + name;
    const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN");
    if ((update != nullptr && *update == '1') || !std::filesystem::exists(path)) {
        vidcraft::image::Picture p;
        p.width = kWidth, p.height = kHeight, p.layout = vidcraft::image::Layout::Bgra32;
        p.stride = static_cast<size_t>(kWidth) * 4;
        p.pixels.resize(p.stride * kHeight);
        for (size_t i = 0; i < shot.size(); ++i) {
            p.pixels[i * 4] = shot[i] & 0xFF, p.pixels[i * 4 + 1] = (shot[i] >> 8) & 0xFF;
            p.pixels[i * 4 + 2] = (shot[i] >> 16) & 0xFF, p.pixels[i * 4 + 3] = 0xFF;
        }
        if (vidcraft::image::SavePngFile(path, p) != vidcraft::image::Status::Ok)
            return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    vidcraft::image::Picture p;
    if (vidcraft::image::LoadPictureFile(path, {}, p) != vidcraft::image::Status::Ok || p.width != kWidth ||
        p.height != kHeight)
        return ::testing::AssertionFailure() << "cannot read " << path;
    const int bpp = p.BytesPerPixel();
    std::vector<uint32_t> want;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = p.Row(y);
        for (int x = 0; x < kWidth; ++x)
            want.push_back((row[x * bpp + 2] << 16) | (row[x * bpp + 1] << 8) | row[x * bpp]);
    }
    return SamePicture(shot, want) << " against " << path;
}

class ViewDrawingGolden : public arrangement_test::ArrangementFixture {
protected:
    void SetUp() override {
        ArrangementFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0x53, kDrawModeStoryboardWindow}, {0, kDrawModeUnused}}});
        canvas_ = std::make_unique<MemoryCanvas>(nullptr, kWidth, kHeight);
        ASSERT_NE(canvas_->dc(), nullptr);
        g_canvas = canvas_.get();
        SetViewDCSource(&kCanvasSource);
        // Distinct colours per kind of material.
        video_->ple_BackColor = RGB(70, 110, 170);
        picture_->ple_BackColor = RGB(90, 160, 90);
        audio_->ple_BackColor = RGB(200, 150, 60);
        title_->ple_BackColor = RGB(170, 80, 150);
        std::snprintf(video_->ple_Name, sizeof video_->ple_Name, "clip");
        std::snprintf(picture_->ple_Name, sizeof picture_->ple_Name, "still");
        std::snprintf(audio_->ple_Name, sizeof audio_->ple_Name, "tone");
        std::snprintf(title_->ple_Name, sizeof title_->ple_Name, "title");
    }
    void TearDown() override {
        SetViewDCSource(nullptr);
        g_canvas = nullptr;
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        canvas_.reset();
        SetDrawModeTable(savedTable_);
        ArrangementFixture::TearDown();
    }
    // View 0 shows the four tracks over [0, end) samples.
    void LayOut(int32_t end) {
        movie_->pi_ViewCount = 1;
        movie_->pi_ViewFirstTrack[0] = 0;
        movie_->pi_ViewEndTrack[0] = arrangement_test::kTrackCount;
        for (int t = 0; t < arrangement_test::kTrackCount; ++t)
            view_layout_test::FillViewRect(Track(t)->si_ViewRecords[0].svr_Rect, 0, kTop + t * kTrackHeight, kWidth,
                                           kTrackHeight, kHeader, end, 0);
    }
    std::vector<uint32_t> DrawHeadless() {
        ::PatBlt(canvas_->dc(), 0, 0, kWidth, kHeight, BLACKNESS);
        RedrawArrangement(movie_, 0);
        return CanvasPixels(canvas_->dc());
    }

    DrawModeTableWords savedTable_{};
    std::unique_ptr<MemoryCanvas> canvas_;
};

TEST_F(ViewDrawingGolden, TheFixtureMovieAtTwoZoomsMatchesItsGoldenPictures) {
    // The closer view shows the title selected.
    struct Zoom {
        int32_t end;
        bool titleSelected;
        const char* golden;
    } zooms[] = {{4 * arrangement_test::kRate, false, "fixture_four_seconds.png"},
                 {arrangement_test::kRate, true, "fixture_one_second.png"}};
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.golden);
        LayOut(z.end);
        if (z.titleSelected) title_->ple_Flags |= PLE_SELECTED;
        const std::vector<uint32_t> shot = DrawHeadless();
        EXPECT_TRUE(MatchesGolden(shot, z.golden));
        // Drawn again from the kept pixels, the picture does not change.
        EXPECT_TRUE(SamePicture(DrawHeadless(), shot));
    }
}

// With a skin's glass shading every object's media part runs from light at
// its top to dark at its bottom, over the wave too.
TEST_F(ViewDrawingGolden, TheShadedFixtureMovieMatchesItsGoldenPicture) {
    ArrangerSkinValues shaded;
    shaded.shading = ObjectShadingKeys{96, 48, 16, 0, -24, -64, 8, 8};
    UseArrangerSkinValues(shaded);
    LayOut(4 * arrangement_test::kRate);
    const std::vector<uint32_t> shot = DrawHeadless();
    ForgetArrangerSkinValues();
    EXPECT_TRUE(MatchesGolden(shot, "fixture_four_seconds_shaded.png"));
}

// The audio object shows its tone: a band of the content colour in nearly
// every column, about as tall as the tone's level makes it, centred in the
// media part; the video object above shows no wave.
TEST_F(ViewDrawingGolden, TheAudioObjectShowsItsWaveformAndOtherObjectsDoNot) {
    LayOut(4 * arrangement_test::kRate);
    const std::vector<uint32_t> shot = DrawHeadless();
    const COLORREF c = static_cast<COLORREF>(audio_->ple_ForeColor & 0xFFFFFF);
    const uint32_t wave = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    auto band = [&](int x, int top, int bottom, int* first, int* last) {
        *first = -1, *last = -1;
        for (int y = top; y < bottom; ++y)
            if (shot[static_cast<size_t>(y) * kWidth + x] == wave) {
                if (*first < 0) *first = y;
                *last = y;
            }
        return *first >= 0;
    };
    // The object covers the first two of four seconds: columns 100 .. 370.
    const int top = kTop + kTrackHeight, mediaBottom = top + kTrackHeight - kLabelRows;
    const int middle = (top + mediaBottom) / 2;
    int withWave = 0, columns = 0;
    for (int x = kHeader + 8; x < kHeader + (kWidth - kHeader) / 2 - 8; ++x, ++columns) {
        int first, last;
        if (!band(x, top, mediaBottom, &first, &last)) continue;
        ++withWave;
        // A level of 12000 of 32767: about a third of the half height each way.
        EXPECT_LE(first, middle - 5) << x;
        EXPECT_GE(last, middle + 5) << x;
        EXPECT_GE(first, top + 5) << x;
        EXPECT_LE(last, mediaBottom - 5) << x;
    }
    EXPECT_GE(withWave, columns - 2);
    // Nothing of the wave beyond the object's end, nor on the video track.
    int first, last;
    for (int x = kHeader + (kWidth - kHeader) / 2 + 4; x < kWidth; x += 7)
        EXPECT_FALSE(band(x, top, mediaBottom, &first, &last)) << x;
    for (int x = kHeader + 8; x < kWidth; x += 7) EXPECT_FALSE(band(x, kTop, kTop + kTrackHeight, &first, &last)) << x;
}

// A window on the X server paints the same views through its paint message.
ProjektInfo* g_shown = nullptr;
LRESULT ViewsWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all{0, 0, kWidth, kHeight};
        HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        ::FillRect(dc, &all, black);
        if (g_shown != nullptr) RedrawViewIntoDC(g_shown, 0, dc, 1);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, w, l);
}

TEST_F(ViewDrawingGolden, AWindowOnTheScreenShowsTheHeadlessPicture) {
    plat::x11::testing::XvfbServer server{800, 600, false, 24};
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    LayOut(4 * arrangement_test::kRate);
    const std::vector<uint32_t> headless = DrawHeadless();
    // The window draws completely, not from the pictures kept for the canvas.
    for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
    InvalidateAllTracks(movie_, -1);

    ASSERT_TRUE(plat::x11::Connect(server.display().c_str())) << plat::x11::LastMessage();
    drawing_test::ScreenReader screen(server.display());
    ASSERT_TRUE(screen.ok());
    plat::ui::RegisterWindowClass("ArrangerViewsTest", 0, ViewsWindow);
    g_shown = movie_;
    HWND hwnd = CreateWindowEx(0, "ArrangerViewsTest", "views", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    std::vector<uint32_t> shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        plat::x11::Pump();
        screen.Sync();
        shot = screen.Pixels(hwnd, kWidth, kHeight);
        if (!shot.empty() && SamePicture(shot, headless)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(SamePicture(shot, headless)) << "the screenshot equals the headless picture";
    g_shown = nullptr;
    DestroyWindow(hwnd);
    plat::x11::Disconnect();
    plat::ui::UnregisterWindowClass("ArrangerViewsTest");
}

}  // namespace
}  // namespace view_drawing_golden_test
