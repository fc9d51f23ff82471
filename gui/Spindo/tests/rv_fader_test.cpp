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
using spindo_test::PixelOf;
using spindo_test::Pump;
using spindo_test::RecordingOwner;
using spindo_test::Release;
using spindo_test::MoveTo;

// A 24-bit picture whose pixel (x, y), counted from the top, is (x, y, red) as blue, green, red.
std::unique_ptr<CDIB> PatternPicture(int width, int height, int red = 0x40) {
    auto picture = std::make_unique<CDIB>();
    EXPECT_TRUE(picture->Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(red);
        }
    return picture;
}

// The colour of PatternPicture's pixel (x, y).
COLORREF PatternColour(int x, int y, int red = 0x40) { return static_cast<COLORREF>(red | y << 8 | x << 16); }

// The owners set the public options directly and then repaint.
void Redraw(CWnd& window) {
    window.Invalidate(FALSE);
    UpdateWindow(window.GetSafeHwnd());
}
int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }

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

// The background is cut at the skin rectangle 4,4 (111 x 20): client pixel
// (x, y) shows the background's PatternColour(x + 4, y + 4).
TEST_F(FaderTest, AreaBackgroundFillsOnlyTheMarkedRange) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 100, 10, 20);  // the thumb sits at the right end
    const auto area = PatternPicture(300, 200, 0x80);
    fader_->LoadAreaBackgroundBitmap(area.get(), 4, 4, 115, 24);
    Redraw(*fader_);
    int painted = fader_->PaintCount();
    fader_->SetArea(20, 60, false);  // stored, not repainted
    Pump();
    EXPECT_EQ(fader_->PaintCount(), painted);
    fader_->SetArea(0, 0, true);
    fader_->SetArea(20, 60, true);
    Pump();
    EXPECT_EQ(fader_->PaintCount(), painted + 1);
    // The ends' centres 25 and 65 split the control and both pictures alike.
    EXPECT_EQ(PixelOf(*fader_, 10, 5), PatternColour(14, 9));
    EXPECT_EQ(PixelOf(*fader_, 24, 5), PatternColour(28, 9));
    EXPECT_EQ(PixelOf(*fader_, 25, 5), PatternColour(29, 9, 0x80));
    EXPECT_EQ(PixelOf(*fader_, 64, 5), PatternColour(68, 9, 0x80));
    EXPECT_EQ(PixelOf(*fader_, 65, 5), PatternColour(69, 9));
    painted = fader_->PaintCount();
    fader_->SetArea(20, 60, true);  // unchanged: no paint
    Pump();
    EXPECT_EQ(fader_->PaintCount(), painted);
    // An empty or reversed range draws the background whole.
    fader_->SetArea(60, 20, true);
    Pump();
    EXPECT_EQ(PixelOf(*fader_, 40, 5), PatternColour(44, 9));
    // Without its picture (a failed cut) the background is drawn whole too.
    fader_->LoadAreaBackgroundBitmap(area.get(), 250, 4, 400, 24);
    fader_->SetArea(20, 60, true);
    Pump();
    EXPECT_EQ(PixelOf(*fader_, 40, 5), PatternColour(44, 9));
}

TEST_F(FaderTest, BorderedBackgroundKeepsItsFrameUnscaled) {
    WriteSkin("[Win]\n");
    const RECT borders{10, 0, 10, 0};
    RV_FaderArea setup;
    setup.id = 9;
    setup.maximum = 100;
    setup.owner = owner_.GetSafeHwnd();
    setup.background = background_.get();
    setup.flags = kFaderHorizontal;
    setup.left = 4, setup.top = 4, setup.right = 115, setup.bottom = 24;  // a 111 x 20 picture ...
    struct Case {
        const RECT* borders;
        bool bordered;
    };
    for (const Case& c : {Case{&borders, true}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.bordered ? "bordered" : "plain");
        fader_ = std::make_unique<RV_Fader>();
        ASSERT_TRUE(fader_->Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 211, 20}, &owner_, 9));  // ... 211 wide
        fader_->CreateWithArea(setup, c.borders);
        EXPECT_EQ(fader_->HasBorderedBackground(), c.bordered);
        Redraw(*fader_);
        const bool leftKept = PixelOf(*fader_, 5, 5) == PatternColour(9, 9);
        const bool rightKept = PixelOf(*fader_, 205, 5) == PatternColour(109, 9);
        EXPECT_EQ(leftKept, c.bordered);
        EXPECT_EQ(rightKept, c.bordered);
        // The middle is stretched either way: column 105 shows a source column below 105.
        EXPECT_LT(BlueOf(PixelOf(*fader_, 105, 5)), 105);
        // The marked range's pieces keep the frame on their outer sides.
        const auto area = PatternPicture(300, 200, 0x80);
        fader_->LoadAreaBackgroundBitmap(area.get(), 4, 4, 115, 24);
        fader_->SetArea(20, 60, true);
        Redraw(*fader_);
        EXPECT_EQ(PixelOf(*fader_, 205, 5) == PatternColour(109, 9), c.bordered);
        EXPECT_EQ(RedOf(PixelOf(*fader_, 80, 5)), 0x80);
    }
}

TEST_F(FaderTest, AreaFromTheBackgroundDrawsThePictureAtItsOwnSize) {
    for (uint32_t flag : {kFaderAreaFromBackground, 0u}) {
        SCOPED_TRACE(flag);
        Make("4,4,115,24", kFaderHorizontal | flag, 100, 0, 0, 10, 20);
        fader_->m_hideThumb = true;
        ::MoveWindow(fader_->GetSafeHwnd(), 0, 0, 211, 30, FALSE);  // larger than the 111 x 20 picture
        Redraw(*fader_);
        EXPECT_EQ(PixelOf(*fader_, 50, 5) == PatternColour(54, 9), flag != 0);
        EXPECT_EQ(PixelOf(*fader_, 110, 19) == PatternColour(114, 23), flag != 0);
    }
}

TEST_F(FaderTest, PassedPartAndBarPicturesFollowTheThumb) {
    Make("4,4,115,24", kFaderHorizontal, 100, 20, 50, 10, 20);  // centres: default 25, thumb 55
    fader_->m_hideThumb = true;
    fader_->m_passedPart = PatternPicture(111, 20, 0x80);
    Redraw(*fader_);
    EXPECT_EQ(PixelOf(*fader_, 30, 5), PatternColour(30, 5, 0x80));  // copied from its own corner, unscaled
    EXPECT_EQ(PixelOf(*fader_, 54, 5), PatternColour(54, 5, 0x80));
    EXPECT_EQ(PixelOf(*fader_, 55, 5), PatternColour(59, 9));
    fader_->m_passedPart.reset();

    // The bar picture's part between the default (25) and the thumb (75).
    fader_->m_levelBar = true;
    fader_->m_bar = PatternPicture(111, 20, 0xC0);
    fader_->SetPos(70, false);
    Redraw(*fader_);
    EXPECT_EQ(PixelOf(*fader_, 24, 5), PatternColour(28, 9));
    EXPECT_EQ(PixelOf(*fader_, 40, 5), PatternColour(40, 5, 0xC0));
    EXPECT_EQ(PixelOf(*fader_, 74, 5), PatternColour(74, 5, 0xC0));
    EXPECT_EQ(PixelOf(*fader_, 75, 5), PatternColour(79, 9));
    // Below the default the bar runs from the thumb up to the default.
    fader_->SetPos(10, false);  // centre 15
    Redraw(*fader_);
    EXPECT_EQ(PixelOf(*fader_, 14, 5), PatternColour(18, 9));
    EXPECT_EQ(PixelOf(*fader_, 20, 5), PatternColour(20, 5, 0xC0));
    EXPECT_EQ(PixelOf(*fader_, 25, 5), PatternColour(29, 9));

    // Caps of 4 around a middle stretched from a strip of 2: columns 0-3, 4-5, 6-9.
    auto caps = std::make_unique<CDIB>();
    ASSERT_TRUE(caps->Create(10, 20, 24, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = caps->GetPixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x * 20), p[1] = 0, p[2] = 0xC0;
        }
    fader_->m_bar = std::move(caps);
    fader_->m_barCapWidth = 4;
    fader_->m_barMiddleWidth = 2;
    fader_->SetPos(70, false);
    Redraw(*fader_);
    EXPECT_EQ(PixelOf(*fader_, 25, 5), RGB(0xC0, 0, 0));     // start cap at the default
    EXPECT_EQ(PixelOf(*fader_, 28, 5), RGB(0xC0, 0, 60));
    const int middle = BlueOf(PixelOf(*fader_, 50, 5));
    EXPECT_GE(middle, 80);
    EXPECT_LE(middle, 100);
    EXPECT_EQ(PixelOf(*fader_, 75, 5), RGB(0xC0, 0, 120));   // end cap at the thumb centre
    EXPECT_EQ(PixelOf(*fader_, 78, 5), RGB(0xC0, 0, 180));
    EXPECT_EQ(PixelOf(*fader_, 79, 5), PatternColour(83, 9));

    // A vertical bar runs along rows: from the default at the bottom (106) up to the thumb (55).
    Make("4,4,24,115", 0, 100, 0, 50, 20, 10);
    fader_->m_hideThumb = true;
    fader_->m_levelBar = true;
    fader_->m_bar = PatternPicture(20, 111, 0xC0);
    Redraw(*fader_);
    EXPECT_EQ(PixelOf(*fader_, 5, 54), PatternColour(9, 58));
    EXPECT_EQ(PixelOf(*fader_, 5, 80), PatternColour(5, 80, 0xC0));
    EXPECT_EQ(PixelOf(*fader_, 5, 105), PatternColour(5, 105, 0xC0));
}

TEST_F(FaderTest, StretchedThumbIsCopiedOrDrawnInThreeSlices) {
    thumbs_ = PatternPicture(300, 200, 0x90);
    struct Case {
        uint32_t flags;
        int rightColumn;  // the thumb picture's column at the thumb's last pixel
    };
    // The thumb is the whole 111 x 20 source; a 20-pixel thumb at centre 55 spans 45..65.
    for (const Case& c : {Case{0, 19}, Case{kFaderThreeSliceThumb, 110},
                          Case{kFaderThreeSliceThumb | kFaderSmoothThumb, 110}}) {
        SCOPED_TRACE(c.flags);
        Make("4,4,115,24", kFaderHorizontal | kFaderStretchedThumb | c.flags, 100, 0, 50, 20, 20);
        Redraw(*fader_);
        EXPECT_EQ(PixelOf(*fader_, 44, 5), PatternColour(48, 9));  // the background beside it
        EXPECT_EQ(PixelOf(*fader_, 45, 5), PatternColour(4, 9, 0x90));
        EXPECT_EQ(PixelOf(*fader_, 48, 5), PatternColour(7, 9, 0x90));
        EXPECT_EQ(PixelOf(*fader_, 64, 5), PatternColour(c.rightColumn + 4, 9, 0x90));
        EXPECT_EQ(PixelOf(*fader_, 65, 5), PatternColour(69, 9));
        if (c.flags != 0) {
            // The middle 103 columns squeezed into 12.
            const int middle = BlueOf(PixelOf(*fader_, 55, 5));
            EXPECT_GT(middle, 20);
            EXPECT_LT(middle, 100);
        }
    }
}

TEST_F(FaderTest, TransparentFaderShowsTheParentBeyondAPictureSizedArea) {
    Make("4,4,115,24", kFaderHorizontal, 100, 0, 0, 10, 20);
    HDC dc = GetDC(owner_.GetSafeHwnd());
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    const RECT all{0, 0, 400, 300};
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(owner_.GetSafeHwnd(), dc);
    for (uint32_t transparent : {kFaderTransparent, 0u}) {
        SCOPED_TRACE(transparent);
        // A 50 x 10 background in the 111 x 20 fader: the area ends one pixel beyond it.
        fader_->Setup(7, 100, 0, 0, owner_.GetSafeHwnd(), background_.get(), thumbs_.get(),
                      kFaderHorizontal | kFaderAreaFromBackground | transparent, 4, 4, 54, 14, 10, 20);
        fader_->m_hideThumb = true;
        Redraw(*fader_);
        EXPECT_EQ(PixelOf(*fader_, 20, 5), PatternColour(24, 9));
        EXPECT_EQ(PixelOf(*fader_, 80, 15) == RGB(0, 255, 0), transparent != 0);
    }
}

}  // namespace
