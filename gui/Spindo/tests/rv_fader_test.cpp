#include "gui/Spindo/rv_fader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/ui/window_tree.h"

namespace {

using spindo_test::Press;
using spindo_test::Pump;
using spindo_test::RecordingOwner;
using spindo_test::Release;
using spindo_test::MoveTo;

// A 24-bit picture whose pixel (x, y), counted from the top, is (x, y, 0x40) as blue, green, red.
std::unique_ptr<CDIB> PatternPicture(int width, int height) {
    auto picture = std::make_unique<CDIB>();
    EXPECT_TRUE(picture->Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x40;
        }
    return picture;
}

WPARAM Scroll(int code, int pos) { return static_cast<WPARAM>(code | pos << 16); }

class FaderTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
        background_ = PatternPicture(300, 200);
        thumbs_ = PatternPicture(300, 200);
    }
    void TearDown() override {
        fader_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A fader at the skin rectangle (client rectangle left+4.., top+4..).
    void Make(const std::string& rect, uint32_t flags, int maximum, int defaultValue, int initial, int thumbWidth,
              int thumbHeight) {
        WriteSkin("[Win]\nrcFader=" + rect + "\n");
        fader_ = std::make_unique<RV_Fader>();
        ASSERT_TRUE(CreateFaderFromSkin(*fader_, "rcFader", 7, maximum, defaultValue, initial, thumbWidth,
                                        thumbHeight, flags, &owner_, "Win", background_.get(), thumbs_.get(),
                                        nullptr));
        Pump();
        owner_.seen.clear();
    }
    RECT Screen() const {
        RECT r{};
        fader_->GetWindowRect(&r);
        return r;
    }

    spindo_test::ScopedKitInput input_;
    RecordingOwner owner_;
    std::unique_ptr<CDIB> background_, thumbs_;
    std::unique_ptr<RV_Fader> fader_;
};

TEST_F(FaderTest, GeometryFollowsTheTrackEnds) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);  // 111 x 20
    EXPECT_EQ(fader_->LowestCentre(), 5);
    EXPECT_EQ(fader_->HighestCentre(), 106);
    EXPECT_EQ(fader_->CentreOf(50), 55);
    RECT thumb = fader_->ThumbRect();
    EXPECT_EQ(thumb.left, 50);
    EXPECT_EQ(thumb.right, 60);
    // A vertical fader has its maximum at the top.
    Make("4,4,24,115", 0, 100, 0, 100, 20, 10);
    EXPECT_EQ(fader_->ThumbRect().top, 0);
    EXPECT_EQ(fader_->CentreOf(0), fader_->HighestCentre());
}

TEST_F(FaderTest, SetPosIgnoresOutsideValuesAndStepByClamps) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    for (int value : {-1, 101, 50}) fader_->SetPos(value, true);
    EXPECT_TRUE(owner_.seen.empty());
    EXPECT_EQ(fader_->GetPos(), 50);
    fader_->SetPos(60, true);
    ASSERT_EQ(owner_.seen.size(), 2u);
    EXPECT_EQ(owner_.seen[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(owner_.seen[0].wParam, Scroll(0, 60));
    EXPECT_EQ(owner_.seen[0].lParam, reinterpret_cast<LPARAM>(fader_->GetSafeHwnd()));
    EXPECT_EQ(owner_.seen[1].message, kMsgFaderHorzPos);
    EXPECT_EQ(owner_.seen[1].wParam, 7u);
    EXPECT_EQ(owner_.seen[1].lParam, 60);
    fader_->StepBy(1000);
    EXPECT_EQ(fader_->GetPos(), 100);
    fader_->StepBy(-1000);
    EXPECT_EQ(fader_->GetPos(), 0);
    owner_.seen.clear();
    fader_->StepBy(-1);  // already at the end: nothing
    EXPECT_TRUE(owner_.seen.empty());
}

TEST_F(FaderTest, WheelMessageStepsByTenOrByOneWithShift) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    const HWND h = fader_->GetSafeHwnd();
    EXPECT_EQ(SendMessage(h, kMsgWheel, 0, 0), 1);
    EXPECT_EQ(fader_->GetPos(), 50);
    SendMessage(h, kMsgWheel, 0xFF88, 0);  // -120
    EXPECT_EQ(fader_->GetPos(), 40);
    SendMessage(h, kMsgWheel, 120, 0);
    EXPECT_EQ(fader_->GetPos(), 50);
    plat::desktop::Key(VK_SHIFT, true);
    Pump();
    SendMessage(h, kMsgWheel, 0xFF88, 0);
    EXPECT_EQ(fader_->GetPos(), 49);
    plat::desktop::Key(VK_SHIFT, false);
    Pump();
    fader_->SetPos(95, false);
    SendMessage(h, kMsgWheel, 120, 0);
    EXPECT_EQ(fader_->GetPos(), 100);  // clamped
}

TEST_F(FaderTest, DraggingBeyondTheEndsReportsTopAndBottom) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    const RECT s = Screen();
    Press(s.left + 55, s.top + 10);  // on the thumb
    ASSERT_EQ(owner_.Of(kMsgFaderDragBegin).size(), 1u);
    EXPECT_EQ(owner_.seen.front().message, kMsgFaderDragBegin);
    owner_.seen.clear();
    MoveTo(s.left + 55 + 70, s.top + 10);  // 19 past the high end
    ASSERT_EQ(owner_.Of(WM_HSCROLL).size(), 1u);
    EXPECT_EQ(owner_.Of(WM_HSCROLL)[0].wParam, Scroll(kScrollTop, 100));
    EXPECT_EQ(owner_.Of(kMsgFaderHorzPos)[0].lParam, 100);
    // Back by 10: still beyond the end, the thumb stays.
    MoveTo(s.left + 115, s.top + 10);
    EXPECT_EQ(fader_->GetPos(), 100);
    // Back past the point where the end was reached.
    MoveTo(s.left + 55, s.top + 10);
    EXPECT_EQ(fader_->GetPos(), 50);
    owner_.seen.clear();
    MoveTo(s.left - 100, s.top + 10);
    EXPECT_EQ(owner_.Of(WM_HSCROLL).back().wParam, Scroll(kScrollBottom, 0));
    owner_.seen.clear();
    Release();
    // The parent (the owner here) gets the thumb position, the owner 1233, then the posted release.
    ASSERT_EQ(owner_.Numbers(), (std::vector<UINT>{WM_HSCROLL, kMsgFaderDragEnd, WM_LBUTTONUP}));
    EXPECT_EQ(owner_.seen[0].wParam, Scroll(4, 0));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FaderTest, VerticalDragDownLowersTheValue) {
    Make("4,4,24,115", 0, 100, 0, 100, 20, 10);
    const RECT s = Screen();
    Press(s.left + 10, s.top + 5);
    MoveTo(s.left + 10, s.top + 5 + 101);  // the whole track
    EXPECT_EQ(fader_->GetPos(), 0);
    EXPECT_EQ(owner_.Of(WM_VSCROLL).back().wParam, Scroll(0, 0));
    EXPECT_EQ(owner_.Of(kMsgFaderVertPos).back().lParam, 0);
    Release();
}

TEST_F(FaderTest, StepwiseNotificationSendsOneMessagePerUnit) {
    Make("4,4,105,24", kFaderHorizontal | kFaderStepwise, 100, 0, 10, 1, 20);  // 101 wide: one pixel per unit
    ASSERT_EQ(fader_->CentreOf(10), 10);
    const RECT s = Screen();
    Press(s.left + 10, s.top + 10);
    owner_.seen.clear();
    MoveTo(s.left + 13, s.top + 10);
    const std::vector<spindo_test::Sent> steps = owner_.Of(kMsgFaderHorzPos);
    ASSERT_EQ(steps.size(), 3u);
    for (const auto& m : steps) EXPECT_EQ(m.lParam, 13);
    EXPECT_TRUE(owner_.Of(WM_HSCROLL).empty());
    Release();
}

TEST_F(FaderTest, DoubleClickTogglesDefaultAndRememberedValue) {
    Make("4,4,115,24", kFaderHorizontal, 100, 20, 70, 10, 20);
    auto doubleClickThumb = [&] {
        const RECT s = Screen();
        const int x = s.left + fader_->CentreOf(fader_->GetPos());
        for (int i = 0; i < 2; ++i) {
            Press(x, s.top + 10);
            Release();
        }
    };
    doubleClickThumb();
    EXPECT_EQ(fader_->GetPos(), 20);
    doubleClickThumb();
    EXPECT_EQ(fader_->GetPos(), 70);
    EXPECT_EQ(owner_.Of(WM_LBUTTONDBLCLK).size(), 2u);  // passed on to the parent
}

TEST_F(FaderTest, ThinThumbIsHitThreePixelsBeyondItsEnds) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 4, 20);
    // The thumb rectangle is kept 8 pixels long: 53..61 around centre 55.
    const RECT thumb = fader_->ThumbRect();
    ASSERT_EQ(thumb.left, 53);
    ASSERT_EQ(thumb.right, 61);
    EXPECT_TRUE(fader_->HitThumb(thumb.left - 3, 10));
    EXPECT_TRUE(fader_->HitThumb(thumb.right + 2, 10));
    EXPECT_FALSE(fader_->HitThumb(thumb.left - 4, 10));
    EXPECT_FALSE(fader_->HitThumb(thumb.right + 3, 10));
    // A 10-pixel thumb is hit only inside.
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    EXPECT_FALSE(fader_->HitThumb(fader_->ThumbRect().left - 1, 10));
}

TEST_F(FaderTest, PressBesideTheThumbPagesTowardsIt) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    const RECT s = Screen();
    Press(s.left + 100, s.top + 10);
    Release();
    EXPECT_EQ(fader_->GetPos(), 60);
    Press(s.left + 2, s.top + 10);
    Release();
    EXPECT_EQ(fader_->GetPos(), 50);
}

TEST_F(FaderTest, KeysGoToTheParentExceptAutoRepeat) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 50, 10, 20);
    const HWND h = fader_->GetSafeHwnd();
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));
    SendMessage(h, WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(owner_.Numbers(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

TEST_F(FaderTest, EachChangePaintsOnceAndTheBackgroundIsCutAtTheSkinRect) {
    Make("44,24,155,44", kFaderHorizontal, 100, 0, 50, 10, 20);
    UpdateWindow(fader_->GetSafeHwnd());
    const int painted = fader_->PaintCount();
    EXPECT_GE(painted, 1);
    Pump();
    EXPECT_EQ(fader_->PaintCount(), painted);  // nothing changed: no paint
    fader_->SetPos(10, false);
    Pump();
    EXPECT_EQ(fader_->PaintCount(), painted + 1);
    // Left of the thumb the background shows the picture at the skin rectangle.
    HDC dc = GetDC(fader_->GetSafeHwnd());
    const COLORREF at = GetPixel(dc, 30, 3);
    ReleaseDC(fader_->GetSafeHwnd(), dc);
    EXPECT_EQ(at, static_cast<COLORREF>(0x40 | (24 + 3) << 8 | (44 + 30) << 16));
}

TEST_F(FaderTest, MissingPicturesLeaveAUsableFader) {
    WriteSkin("[Win]\nrcFader=4,4,115,24\n");
    RV_Fader fader;
    ASSERT_TRUE(CreateFaderFromSkin(fader, "rcFader", 3, 100, 0, 50, 10, 20, kFaderHorizontal, &owner_, "Win",
                                    nullptr, nullptr, nullptr));
    UpdateWindow(fader.GetSafeHwnd());
    fader.SetPos(70, true);
    EXPECT_EQ(fader.GetPos(), 70);
    // Without its key the fader stays a 1 x 1 window, not set up.
    RV_Fader unplaced;
    EXPECT_FALSE(CreateFaderFromSkin(unplaced, "rcMissing", 4, 100, 0, 50, 10, 20, kFaderHorizontal, &owner_, "Win",
                                     background_.get(), thumbs_.get(), nullptr));
    RECT r{};
    unplaced.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    EXPECT_EQ(unplaced.GetRangeMax(), 0);
}

}  // namespace
