/*
 * Checks a fader control from its geometry functions up to its drawn pixels. One test calls the
 * geometry functions directly; the others share a fixture that creates a real window under a
 * recording owner, feeds it pointer and key input, and compares the value, the thumb position and
 * the notifications the owner saw. Make() has to run before the fader is used, and a second call
 * replaces the fader and empties the record. The pointer helpers take screen coordinates, 20 more
 * than the client ones, while messages sent directly carry client coordinates.
 */
#include "gui/Spindo/tq_fader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/kit_control_base.h"
#include "gui/Spindo/kit_playback.h"
#include "gui/Spindo/tests/kit_playback_fake.h"
#include "gui/Spindo/tests/kit_test_support.h"

namespace tq_fader_test {

using spindo_test::MoveTo;
using spindo_test::PixelOf;
using spindo_test::Press;
using spindo_test::Pump;
using spindo_test::Release;

constexpr int kId = 31;

TEST(TqFaderGeometry, ThumbPlacesAndEmptyRanges) {
    // Vertical cases run upwards over 120 - 20 = 100 free pixels, so 0 of 50 has its centre at 110
    // and 50 of 50 at 10.
    struct Case {
        int w, h;
        bool horizontal;
        int16_t tw, th, value, max;
        // The thumb's centre along the fader's axis. Value 35 of 70 covers 35 of the 100 - 30 = 70
        // free pixels, so the thumb starts at 35 and its centre is 35 + 15 = 50. Across the axis
        // it is centred: (20 - 18) / 2 = 1.
        int16_t position;
        RECT thumb;
    } cases[] = {
        {100, 20, true, 30, 18, 35, 70, 50, {35, 1, 65, 19}},
        {100, 20, true, 30, 18, 70, 70, 85, {70, 1, 100, 19}},
        {100, 20, true, 30, 18, 5, 0, 15, {0, 1, 30, 19}},       // maximum 0: the minimum position
        {20, 120, false, 10, 20, 0, 50, 110, {5, 100, 15, 120}},  // the maximum is at the top
        {20, 120, false, 10, 20, 50, 50, 10, {5, 0, 15, 20}},
        {20, 120, false, 10, 20, 7, 0, 10, {5, 0, 15, 20}},
        {100, 10, true, 30, 18, 0, 70, 15, {0, 0, 30, 10}},  // kept inside the client height
    };
    for (const Case& c : cases) {
        const TqFaderGeometry g = TqFaderThumbGeometry(c.w, c.h, c.horizontal, c.tw, c.th, c.value, c.max, 0);
        EXPECT_EQ(g.position, c.position) << c.value << "/" << c.max;
        EXPECT_EQ(g.thumb.left, c.thumb.left) << c.value << "/" << c.max;
        EXPECT_EQ(g.thumb.top, c.thumb.top) << c.value << "/" << c.max;
        EXPECT_EQ(g.thumb.right, c.thumb.right) << c.value << "/" << c.max;
        EXPECT_EQ(g.thumb.bottom, c.thumb.bottom) << c.value << "/" << c.max;
    }
    // Coinciding positions: the horizontal value stays, the vertical one is the range.
    const TqFaderGeometry narrow = TqFaderThumbGeometry(30, 20, true, 30, 18, 4, 10, 0);
    // The thumb fills the whole 30 pixels, so there is no travel to derive a value from and the
    // current value, the last argument, comes back.
    EXPECT_EQ(TqFaderValueAt(narrow, true, 10, 0, 4), 4);
    const TqFaderGeometry flat = TqFaderThumbGeometry(20, 20, false, 10, 20, 4, 10, 0);
    EXPECT_EQ(TqFaderValueAt(flat, false, 10, 0, 4), 10);
}

// Also records the fader's own notifications.
class FaderOwner : public spindo_test::RecordingOwner {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Relies on the message numbers: the vertical notification must lie between the horizontal
        // and the released one to be recorded here.
        if (message >= kMsgTqFaderHorizontal && message <= kMsgTqFaderReleased) seen.push_back({message, wParam, lParam});
        return RecordingOwner::WindowProc(message, wParam, lParam);
    }
};

std::unique_ptr<CDIB> Solid(int w, int h, COLORREF colour) {
    auto picture = std::make_unique<CDIB>();
    // EXPECT rather than ASSERT, because ASSERT_* can only be used in functions returning void.
    EXPECT_TRUE(picture->Create(w, h, 24, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            // A 24-bit bitmap stores blue, green, red, while a COLORREF has red in its lowest
            // byte, hence the reversed shifts.
            p[0] = static_cast<uint8_t>(colour >> 16), p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        }
    return picture;
}

// In COLORREF order these are a dull brown, a green and a blue, distinct enough for one pixel to
// tell which picture was drawn.
constexpr COLORREF kBackground = 0x203040, kThumb = 0x00C000, kDefaultThumb = 0xC00000;

class TqFaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(owner_.Make()); }
    void TearDown() override {
        // The fader goes first: it was given the owner's address and is a window below it.
        fader_.reset();
        owner_.DestroyWindow();
    }
    // A fader at client (and screen) 20,20: horizontal 100 x 20 (position =
    // 15 + value with maximum 70), vertical 20 x 120.
    void Make(uint32_t flags, int16_t max, int16_t defaultValue, int16_t initial) {
        fader_ = std::make_unique<TQ_Fader>();
        // A failed ASSERT leaves only Make(), not the test that called it.
        ASSERT_TRUE(CreateKitWindow(*fader_, kId, &owner_, kKitControlStyle));
        const bool horizontal = (flags & kTqFaderHorizontal) != 0;
        ::MoveWindow(fader_->GetSafeHwnd(), 20, 20, horizontal ? 100 : 20, horizontal ? 20 : 120, FALSE);
        fader_->Setup(kId, max, defaultValue, 0, initial, &owner_, Solid(30, 18, kThumb), Solid(30, 18, kDefaultThumb),
                      Solid(100, 20, kBackground), flags);
        // Parks the pointer off the fader and drops whatever creation and setup reported, so that
        // a test sees only its own notifications.
        MoveTo(300, 250);
        Pump();
        owner_.seen.clear();
    }
    // The lParams of one notification in order of arrival, which are the reported values; the
    // wParam has to be the fader's id each time.
    std::vector<LPARAM> Values(UINT message) const {
        std::vector<LPARAM> out;
        for (const auto& s : owner_.Of(message)) {
            EXPECT_EQ(s.wParam, static_cast<WPARAM>(kId));
            out.push_back(s.lParam);
        }
        return out;
    }

    // Declared first and so destroyed last: the input set-up outlives the windows that use it.
    spindo_test::ScopedKitInput input_;
    FaderOwner owner_;
    std::unique_ptr<TQ_Fader> fader_;
};

TEST_F(TqFaderTest, SetValueClampsToTheRangeAndReportsChangesOnly) {
    Make(kTqFaderHorizontal, 70, 35, 10);
    fader_->SetValue(200, true);
    EXPECT_EQ(fader_->GetValue(), 70);
    EXPECT_EQ(fader_->GetThumbPosition(), 85);
    fader_->SetValue(70, true);  // unchanged: nothing
    fader_->SetValue(-5, true);  // below the minimum: the minimum
    EXPECT_EQ(fader_->GetValue(), 0);
    // With false as second argument the value changes silently, so 12 is missing from the list
    // below.
    fader_->SetValue(12, false);
    EXPECT_EQ(Values(kMsgTqFaderHorizontal), (std::vector<LPARAM>{70, 0}));
    Make(0, 50, 0, 60);  // vertical; an initial value beyond the maximum is kept in range
    EXPECT_EQ(fader_->GetValue(), 50);
    fader_->SetValue(20, true);
    EXPECT_EQ(Values(kMsgTqFaderVertical), (std::vector<LPARAM>{20}));
}

TEST_F(TqFaderTest, DraggingStopsAtTheEndsAndReportsTheRelease) {
    Make(kTqFaderHorizontal, 70, 35, 10);
    // Value 10 puts the centre at 15 + 10 = 25, so the press grabs the thumb in its middle and the
    // value then follows the pointer exactly: 45 - 15 = 30.
    Press(20 + 25, 30);  // on the thumb at position 25
    EXPECT_TRUE(fader_->IsDragging());
    MoveTo(20 + 45, 30);
    EXPECT_EQ(fader_->GetValue(), 30);
    MoveTo(400, 30);  // far beyond the right end
    EXPECT_EQ(fader_->GetValue(), 70);
    EXPECT_EQ(fader_->GetThumbPosition(), 85);
    MoveTo(0, 30);  // and beyond the left end
    EXPECT_EQ(fader_->GetValue(), 0);
    EXPECT_EQ(fader_->GetThumbPosition(), 15);
    Release();
    EXPECT_FALSE(fader_->IsDragging());
    EXPECT_EQ(Values(kMsgTqFaderHorizontal), (std::vector<LPARAM>{30, 70, 0}));
    // The release is reported once, with the final value.
    EXPECT_EQ(Values(kMsgTqFaderReleased), (std::vector<LPARAM>{0}));
}

TEST_F(TqFaderTest, OnePerStepSendsOneMessagePerUnitWithTheNewValue) {
    Make(kTqFaderHorizontal | kTqFaderEveryStep, 70, 35, 10);
    Press(20 + 25, 30);
    MoveTo(20 + 21, 30);
    Release();
    // From 10 down to 6 are four units, hence four messages, but each carries the final 6 and not
    // 9, 8, 7, 6.
    EXPECT_EQ(Values(kMsgTqFaderHorizontal), (std::vector<LPARAM>{6, 6, 6, 6}));
}

TEST_F(TqFaderTest, ClicksBesideTheThumbStepAndStopAtTheRange) {
    Make(kTqFaderHorizontal, 70, 35, 10);
    Press(20 + 80, 30);  // right of the thumb at 25
    Release();
    // A click beside the thumb moves the value by 2 towards the click.
    EXPECT_EQ(fader_->GetValue(), 12);
    // Moves the test clock on so that the next press does not count as a double click.
    plat::clock::Advance(1000);
    Press(20 + 2, 30);  // left of it (the thumb spans 12..42 now)
    Release();
    EXPECT_EQ(fader_->GetValue(), 10);
    Make(0, 50, 0, 49);  // vertical: a click below lowers, above raises
    plat::clock::Advance(1000);
    Press(30, 20 + 110);
    Release();
    EXPECT_EQ(fader_->GetValue(), 47);
    plat::clock::Advance(1000);
    fader_->SetValue(1, false);  // the thumb spans 98..118
    owner_.seen.clear();
    // A step of 2 from value 1 would give -1. Such a step is dropped whole, not shortened to reach
    // 0, and nothing is reported.
    Press(30, 20 + 119);  // one below 0: ignored
    Release();
    EXPECT_EQ(fader_->GetValue(), 1);
    EXPECT_TRUE(Values(kMsgTqFaderVertical).empty());
    // Beside the thumb (left of its 5..15) but within half its height of its
    // position: the value is reported unchanged.
    plat::clock::Advance(1000);
    Press(20 + 2, 20 + 108);
    Release();
    EXPECT_EQ(Values(kMsgTqFaderVertical), (std::vector<LPARAM>{1}));
}

TEST_F(TqFaderTest, DoubleClickOnTheThumbTogglesWithTheValueHeldBefore) {
    Make(kTqFaderHorizontal, 70, 35, 20);
    const HWND h = fader_->GetSafeHwnd();
    SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(35, 10));  // on the thumb at 35
    EXPECT_EQ(fader_->GetValue(), 35);
    // The first double click moved the value to the default 35 and the thumb to 50; this one
    // brings back the 20 held before.
    SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 10));  // on the thumb at the default
    EXPECT_EQ(fader_->GetValue(), 20);
    SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(95, 10));  // beside it: a page step
    EXPECT_EQ(fader_->GetValue(), 22);
    EXPECT_EQ(Values(kMsgTqFaderHorizontal), (std::vector<LPARAM>{35, 20, 22}));
    fader_->m_doubleClickDisabled = true;
    // Value 22 has its centre at 37, so this hits the thumb and only the flag prevents the toggle.
    SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(37, 10));
    EXPECT_EQ(fader_->GetValue(), 22);
}

TEST_F(TqFaderTest, MaximumZeroKeepsTheThumbAtTheMinimum) {
    Make(kTqFaderHorizontal, 0, 0, 0);
    EXPECT_EQ(fader_->GetThumbPosition(), 15);
    Press(20 + 15, 30);
    MoveTo(20 + 60, 30);
    MoveTo(20 + 90, 30);
    Release();
    // With maximum 0 a step of 2 is already out of range, and SetValue(5) is clamped to the 0 it
    // holds, so neither reports anything.
    Press(20 + 90, 30);  // a page step would leave the range
    Release();
    fader_->SetValue(5, true);
    EXPECT_EQ(fader_->GetValue(), 0);
    EXPECT_EQ(fader_->GetThumbPosition(), 15);
    EXPECT_TRUE(Values(kMsgTqFaderHorizontal).empty());
    Make(0, 0, 0, 0);
    Press(30, 20 + 10);
    MoveTo(30, 20 + 80);
    Release();
    // Without a range the vertical thumb rests at the top, half its height of 20 from the edge,
    // even after the drag.
    EXPECT_EQ(fader_->GetThumbPosition(), 10);
}

TEST_F(TqFaderTest, DrawsTheBackgroundAndTheThumbOfTheValue) {
    Make(kTqFaderHorizontal, 70, 35, 10);
    EXPECT_EQ(PixelOf(*fader_, 5, 0), kBackground);
    EXPECT_EQ(PixelOf(*fader_, 10, 10), kThumb);  // thumb 10..40
    EXPECT_EQ(PixelOf(*fader_, 45, 10), kBackground);
    fader_->SetValue(35, false);  // at the default: the default-value thumb
    // Value 35 moves the thumb to 35..65, so the two probed pixels swap roles.
    EXPECT_EQ(PixelOf(*fader_, 45, 10), kDefaultThumb);
    EXPECT_EQ(PixelOf(*fader_, 10, 10), kBackground);
    // Stretched: the background fills a larger client.
    Make(kTqFaderHorizontal | kTqFaderStretch, 70, 35, 70);
    ::MoveWindow(fader_->GetSafeHwnd(), 20, 20, 150, 30, TRUE);
    Pump();
    // Row 28 lies below the 20 rows of the background picture, so only stretching can colour it.
    EXPECT_EQ(PixelOf(*fader_, 5, 28), kBackground);
    EXPECT_EQ(PixelOf(*fader_, 130, 15), kThumb);
}

TEST_F(TqFaderTest, SpaceStopsThePlayingProject) {
    spindo_test::FakePlayback playback;
    ResetPlaybackToggleGuard();
    Make(kTqFaderHorizontal, 70, 35, 10);
    const HWND h = fader_->GetSafeHwnd();
    playback.playing = spindo_test::SomeProject();
    // Bit 30 of the lParam says the key was already down, which marks an automatic repeat; it must
    // not stop playback.
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));
    EXPECT_EQ(playback.stops, 0);
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(playback.stops, 1);
    SendMessage(h, WM_KEYUP, VK_SPACE, 1);
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 1);  // nothing plays now
    EXPECT_EQ(playback.stops, 1);
}

}  // namespace tq_fader_test
