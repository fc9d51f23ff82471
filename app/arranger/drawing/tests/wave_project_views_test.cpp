// The views of a real stereo wave project drawn into a memory canvas: the
// preview's two tracks of equal height 5 pixels apart with their waveforms,
// the tempo preview whose ruler stands above the control while a tempo
// dialog is open (and the dialog's beat grid), the redraw of only what
// changed, the colour bars' repeats, and the empty preview.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/drawing/wave_project_views.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"

namespace wave_project_views_test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kWave = RGB(0x00, 0x30, 0x90);
constexpr COLORREF kBeat = RGB(0xFF, 0x00, 0xFF);
constexpr int32_t kFrames = 4000;

class OpenTempoDialog : public ITempoPreviewServices {
public:
    bool IsTempoDialogOpen() override { return true; }
    bool DrawBeatGrid(HDC dc, ProjektInfo*, const ViewRect& r) override {
        ++grids;
        FillRectSolid(dc, RECT{r.Left + r.Width / 2, r.Top, r.Left + r.Width / 2 + 1, r.Top + r.Height}, kBeat);
        return true;
    }
    int grids = 0;
};

class WaveProjectViewsTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = WaveParams("Stereo.wav", "", SI_FLAG_RAM, 2, kFrames);
        wave_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(wave_, nullptr);
        for (auto* si = ListFirstAs<SampleInfo>(&wave_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
            VPointer* vp = CreateVPointer(si, 0, VP_WRITE, 2);
            for (int32_t i = 0; i < kFrames; ++i) WriteSampleFromFloat(vp, (i % 200 - 100) * 250.0f);
            FreeVPointer(vp);
        }
        FillRectSolid(canvas_.dc(), RECT{0, 0, canvas_.width(), canvas_.height()}, kWhite);
    }
    void TearDown() override {
        SetTempoPreviewServices(nullptr);
        ProjektFixture::TearDown();
    }
    int CountIn(const RECT& r, COLORREF colour) const {
        int n = 0;
        for (int y = std::max<int>(0, r.top); y < std::min<int>(canvas_.height(), r.bottom); ++y)
            for (int x = std::max<int>(0, r.left); x < std::min<int>(canvas_.width(), r.right); ++x)
                n += ::GetPixel(canvas_.dc(), x, y) == colour;
        return n;
    }
    SampleInfo* Track(int i) {
        auto* si = ListFirstAs<SampleInfo>(&wave_->pi_SampleInfoList);
        for (; si != nullptr && i > 0; --i) si = ListNextAs(si);
        return si;
    }

    ProjektInfo* wave_ = nullptr;
    MemoryCanvas canvas_{nullptr, 240, 160};
};

TEST_F(WaveProjectViewsTest, AStereoProjectShowsTwoEqualTracksFivePixelsApart) {
    const RECT control{10, 10, 210, 110};
    const std::vector<RECT> rects = LayoutPreviewTracks(control, 2);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].top, 10);
    EXPECT_EQ(rects[0].bottom, 60);
    EXPECT_EQ(rects[1].top, 65);
    EXPECT_EQ(rects[1].bottom, 115);
    EXPECT_EQ(rects[0].right - rects[0].left, 200);
    EXPECT_TRUE(LayoutPreviewTracks(control, 0).empty());

    ASSERT_EQ(DrawPreviewIntoRect(canvas_.dc(), wave_, control), 2);
    for (const RECT& r : rects) {
        EXPECT_GT(CountIn(r, kWave), 200) << r.top;            // the channel's waveform
        EXPECT_EQ(CountIn(r, kWhite), 0) << r.top;             // background and frame cover the track
    }
    EXPECT_EQ(CountIn(RECT{10, 60, 210, 65}, kWhite), 200 * 5);  // the gap stays untouched
    // Each track covers the whole project and is recorded as drawn.
    const ViewRect& v = Track(1)->si_ViewRecords[0].svr_Rect;
    EXPECT_EQ(v.StartSample, 0);
    EXPECT_EQ(v.EndSample, kFrames);
    EXPECT_EQ(v.DrawnEndSample, kFrames);

    // Only a changed track is drawn again.
    EXPECT_EQ(RedrawChangedWaveViews(canvas_.dc(), wave_), 0);
    FillRectSolid(canvas_.dc(), rects[0], kWhite);
    FillRectSolid(canvas_.dc(), rects[1], kWhite);
    Track(1)->si_ViewRecords[0].svr_Rect.StartSample = 2000;
    EXPECT_EQ(RedrawChangedWaveViews(canvas_.dc(), wave_), 1);
    EXPECT_EQ(CountIn(rects[0], kWave), 0);
    EXPECT_GT(CountIn(rects[1], kWave), 200);
}

TEST_F(WaveProjectViewsTest, TheTempoPreviewDrawsItsRulerAboveTheControlWhileATempoDialogIsOpen) {
    const RECT control{20, 40, 220, 140};
    const RECT above{control.left, control.top - kTempoRulerAbove, control.right, control.top};
    // Without a tempo dialog: the plain wave view, nothing above the control but paper.
    ASSERT_EQ(DrawTempoPreviewIntoRect(canvas_.dc(), wave_, control), 2);
    EXPECT_EQ(CountIn(above, kRulerBackground), 0);
    EXPECT_GT(CountIn(control, kWave), 200);

    OpenTempoDialog dialog;
    SetTempoPreviewServices(&dialog);
    FillRectSolid(canvas_.dc(), RECT{0, 0, canvas_.width(), canvas_.height()}, kWhite);
    const int32_t format = wave_->pi_TimeDisplayFormat;
    ASSERT_EQ(DrawTempoPreviewIntoRect(canvas_.dc(), wave_, control), 2);
    EXPECT_GT(CountIn(above, kRulerBackground), 0);  // the ruler reaches above the control's top
    EXPECT_EQ(CountIn(RECT{0, 0, 240, control.top - kTempoRulerAbove}, kRulerBackground), 0);
    EXPECT_EQ(dialog.grids, 2);                       // the dialog's beat grid stands in for the grid
    EXPECT_GT(CountIn(control, kBeat), 0);
    EXPECT_EQ(wave_->pi_TimeDisplayFormat, format);  // the time format is put back
}

TEST_F(WaveProjectViewsTest, ColourBarsRepeatAndAnEmptyPreviewShowsTwoFrames) {
    ViewRect r{};
    r.Left = 0;
    r.Top = 0;
    r.Width = 32 * 5;
    r.Height = 20;
    r.TopValue = 32767;
    r.BottomValue = -32768;
    r.EndSample = kFrames;
    r.Depth = 2;
    r.Origin = 1;
    ASSERT_EQ(DrawColourBarTrack(canvas_.dc(), wave_, Track(0), &r, true, 2), 1);
    // 32 bars of 5 pixels: bar 16 repeats bar 0, bar 1 differs (read on the top row, inside the frame).
    const COLORREF bar0 = ::GetPixel(canvas_.dc(), 2, 1), bar1 = ::GetPixel(canvas_.dc(), 7, 1);
    const COLORREF bar16 = ::GetPixel(canvas_.dc(), 16 * 5 + 2, 1);
    EXPECT_EQ(bar0, bar16);
    EXPECT_NE(bar0, bar1);

    FillRectSolid(canvas_.dc(), RECT{0, 0, canvas_.width(), canvas_.height()}, kWhite);
    EXPECT_EQ(DrawPreviewIntoRect(canvas_.dc(), nullptr, RECT{0, 0, 100, 100}), 0);
    EXPECT_EQ(::GetPixel(canvas_.dc(), 50, 0), RGB(0, 0, 0));    // the upper frame
    EXPECT_EQ(::GetPixel(canvas_.dc(), 50, 50), RGB(0, 0, 0));   // the lower frame's top
    EXPECT_EQ(::GetPixel(canvas_.dc(), 50, 25), kWhite);
}

}  // namespace
}  // namespace wave_project_views_test
