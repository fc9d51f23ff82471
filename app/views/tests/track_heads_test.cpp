// The heads of the visible tracks as the arranger window paints them: the
// frame picture and the switches where the layout put them, a hidden switch
// left out, the name below the switches, and nothing for a track the layout
// did not show.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/arranger/track_controls.h"
#include "app/skin/frame_skin_elements.h"
#include "app/views/track_heads.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "platform/gdi/gdi.h"

namespace track_heads_test {

constexpr COLORREF kFrame = RGB(200, 200, 210), kSolo = RGB(0, 160, 0), kMute = RGB(160, 0, 0);
constexpr COLORREF kGround = RGB(40, 40, 40);

constexpr int Red(COLORREF c) { return c & 0xFF; }
constexpr int Green(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int Blue(COLORREF c) { return (c >> 16) & 0xFF; }

std::unique_ptr<CLayerDIB> Solid(int width, int height, COLORREF colour) {
    auto picture = std::make_unique<CLayerDIB>();
    EXPECT_TRUE(picture->Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(Blue(colour)), p[1] = static_cast<uint8_t>(Green(colour)),
            p[2] = static_cast<uint8_t>(Red(colour));
        }
    return picture;
}

class TrackHeads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateSampleBase());
        ProjektParams params;
        params.Init();
        params.pp_FileName = "Heads";
        params.pp_TrackCount = 3;
        pi_ = CreateProjekt(&params, 0);
        ASSERT_NE(pi_, nullptr);
        skin_.elements["TRACK_FRAMEBKG"].states[kSkinUp] = Solid(100, 20, kFrame);
        skin_.elements["TRACK_SOLO"].states[kSkinUp] = Solid(10, 10, kSolo);
        skin_.elements["TRACK_MUTE"].states[kSkinUp] = Solid(10, 10, kMute);
        dc_ = ::CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 200;
        info.bmiHeader.biHeight = -200;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = ::SelectObject(dc_, bitmap_);
        const RECT all{0, 0, 200, 200};
        HBRUSH ground = ::CreateSolidBrush(kGround);
        ::FillRect(dc_, &all, ground);
        ::DeleteObject(ground);
    }
    void TearDown() override {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
        DeleteProjekt(pi_);
        ReleaseSampleBase();
    }
    // Lays the track out as the view's layout does: `top`, 60 pixels tall,
    // the head at x 10 with its solo switch at (14, top + 2) and its on/off
    // switch beside it (hidden when `muteHidden`).
    SampleInfo* Place(int index, int32_t top, bool shown, const char* name, bool muteHidden = false) {
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
        for (int i = 0; i < index; ++i) si = ListNextAs(si);
        si->si_ViewRecords[0].svr_Rect.Top = top;
        si->si_ViewRecords[0].svr_Rect.Height = 60;
        TrackControls* tc = GetTrackControls(pi_, si);
        tc->shown = shown;
        tc->areaOrigin = {10, top};
        tc->areaSize = {100, 20};
        tc->controls[kTrackSoloControl].rect = {14, top + 2, 24, top + 12};
        tc->controls[kTrackOnOff].rect = {26, top + 2, 36, muteHidden ? top + 2 : top + 12};
        std::strncpy(tc->controls[kTrackHead5].text, name, kControlTextSize - 1);
        return si;
    }
    // Whether any pixel of the rectangle is near black (drawn text).
    bool HasText(const RECT& r) const {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = ::GetPixel(dc_, x, y);
                if (Red(c) < 90 && Green(c) < 90 && Blue(c) < 90 && c != kGround) return true;
            }
        return false;
    }

    ProjektInfo* pi_ = nullptr;
    ArrangerSkin skin_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(TrackHeads, ShownTracksGetTheirFrameSwitchesAndNameTheOthersNothing) {
    pi_->pi_ViewFirstTrack[0] = 0;
    pi_->pi_ViewEndTrack[0] = 3;
    Place(0, 0, true, "Voice over");
    Place(1, 60, true, "", /*muteHidden=*/true);
    Place(2, 120, false, "Hidden");
    EXPECT_EQ(PaintTrackHeads(dc_, pi_, skin_), 2);

    // The first track: frame, both switches, and its name below them.
    EXPECT_EQ(::GetPixel(dc_, 80, 50), kFrame);  // the frame picture stretched to the track's height
    EXPECT_EQ(::GetPixel(dc_, 18, 6), kSolo);
    EXPECT_EQ(::GetPixel(dc_, 30, 6), kMute);
    EXPECT_TRUE(HasText(RECT{12, 14, 106, 32}));
    // The second: its hidden on/off switch shows the frame, it has no name.
    EXPECT_EQ(::GetPixel(dc_, 18, 66), kSolo);
    EXPECT_EQ(::GetPixel(dc_, 30, 66), kFrame);
    EXPECT_FALSE(HasText(RECT{12, 74, 106, 92}));
    // The third was not shown by the layout: the ground stays.
    EXPECT_EQ(::GetPixel(dc_, 80, 150), kGround);
    EXPECT_FALSE(HasText(RECT{12, 134, 106, 152}));
}

TEST_F(TrackHeads, OnlyTheVisibleRangeIsPaintedAndMissingPicturesAreLeftOut) {
    Place(0, 0, true, "First");
    Place(1, 60, true, "Second");
    Place(2, 120, true, "Third");
    // Pane 0 shows the second track only.
    pi_->pi_ViewFirstTrack[0] = 1;
    pi_->pi_ViewEndTrack[0] = 2;
    EXPECT_EQ(PaintTrackHeads(dc_, pi_, skin_), 1);
    EXPECT_EQ(::GetPixel(dc_, 80, 30), kGround);
    EXPECT_EQ(::GetPixel(dc_, 80, 100), kFrame);
    EXPECT_EQ(::GetPixel(dc_, 80, 150), kGround);

    // A skin without pictures still names the track; no context, no project: nothing.
    const ArrangerSkin bare;
    pi_->pi_ViewFirstTrack[0] = 2;
    pi_->pi_ViewEndTrack[0] = 3;
    EXPECT_EQ(PaintTrackHeads(dc_, pi_, bare), 1);
    EXPECT_EQ(::GetPixel(dc_, 80, 150), kGround);
    EXPECT_TRUE(HasText(RECT{12, 134, 106, 152}));
    EXPECT_EQ(PaintTrackHeads(nullptr, pi_, skin_), 0);
    EXPECT_EQ(PaintTrackHeads(dc_, nullptr, skin_), 0);
}

}  // namespace track_heads_test
