// The key-frame timeline's logic: styles, commands, keys, fader and tool tips.

#include <cmath>
#include <memory>

#include "engine/video/effects/tests/effect_test_support.h"
#include "engine/video/effects/ui/timeline_control.h"
#include "model/arrangement/object_curves.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

using namespace vidcraft::video::effects;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace timeline_control_test {

// The decimal cases are bit sums: 321 is 0x100 + 0x40 + 0x1, so rows A alone give 0x12F and the
// start cursor adds 0x400; 130 is 0x80 + 0x2; 235 holds both row bits, the click bit and the grid
// bit, which makes 0x1D0 | 0x200.
TEST(TimelineStyles, MarkerStyleFollowsTheTimelineStyle) {
    const struct {
        uint32_t timeline;
        uint32_t marker;
    } cases[] = {{0x1 | 0x2 | 0x20, 0x1D0}, {0x20, 0x150},         {0x1 | 0x2, 0x1AF}, {0x2, 0x80},
                 {0x1, 0x12F},             {0x4, 0},              {321, 0x12F | 0x400}, {130, 0x80 | 0x200},
                 {235, 0x1D0 | 0x200}};
    for (const auto& c : cases) EXPECT_EQ(MarkerStyleForTimeline(c.timeline), c.marker) << c.timeline;
}

// 449 and 450 sit on both sides of the width limit. The second case also has the zoom bit, which
// shows that key buttons win over zoom; without key buttons the width of 200 plays no part.
TEST(TimelineStyles, LayoutSetFollowsButtonsAndWidth) {
    EXPECT_EQ(TimelineLayoutSet(0x4, 449), 1);
    EXPECT_EQ(TimelineLayoutSet(0x4 | 0x40, 450), 0);
    EXPECT_EQ(TimelineLayoutSet(0x40, 200), 3);
    EXPECT_EQ(TimelineLayoutSet(0x1, 200), 2);
}

TEST(TimelineToolTips, WrappedAndCut) {
    // The first line breaks at the space after 42 characters. On the second line the count stands
    // at exactly 40 at the space after "selected", which is not yet more than 40, so the break
    // waits until after "object".
    const std::string wrapped = WrapTimelineToolTip(
        "Zooms in on the display of the progression so that the full length of the selected object is shown.");
    EXPECT_EQ(wrapped,
              "Zooms in on the display of the progression\nso that the full length of the selected object\nis shown.");
    // Without a space there is nowhere to break, so just the cut to the buffer size acts.
    EXPECT_EQ(WrapTimelineToolTip(std::string(300, 'x')).size(), kTimelineToolTipSize);
    CTimeLineCtrl timeline(300, 60);
    // The text has 44 characters, but its last space comes after 34, so it stays on one line.
    EXPECT_EQ(timeline.GetToolTipText(6888), "Sets a new keyframe at the current position.");
    EXPECT_EQ(timeline.GetToolTipText(8064), timeline.GetToolTipText(7031));
    EXPECT_TRUE(timeline.GetToolTipText(1234).empty());
}

// Only records what it is told. It sets no key frames itself, so a test that needs a marker must
// put the curve point there first.
class Listener : public CTimeLineCtrlListener {
public:
    void OnSetKeyframe(int32_t cursor) override { set.push_back(cursor); }
    void OnKeyframesDeleted(int32_t cursor) override { deleted.push_back(cursor); }
    void OnReset() override { ++resets; }
    void OnZoomChanged(double zoom, double scroll) override {
        lastZoom = zoom;
        lastScroll = scroll;
    }
    std::vector<int32_t> set;
    std::vector<int32_t> deleted;
    int resets = 0;
    double lastZoom = 0.0;
    double lastScroll = 0.0;
};

class Timeline : public effects_test::EffectFixture {
protected:
    // Both end fields move together, so the object has the same length of 60000 in the arrangement
    // and in its media. No range is set here: each test that needs one hands it over itself.
    void SetUp() override {
        EffectFixture::SetUp();
        effects_test::AddPlayRange(movie_, 90000);
        object_->ple_EndZeit = kStart + 60000;
        object_->ple_EndSample = kMediaStart + 60000;
        timeline_.AddListener(&listener_);
    }
    CTimeLineCtrl timeline_{310, 60};
    Listener listener_;
};

// OnCommand and OnKeyDown test the range themselves and do not ask IsEnabled. Reset has no such
// test, so its listeners are told even without a range.
TEST_F(Timeline, WithoutRangeCommandsAreDisabledAndDoNothing) {
    EXPECT_FALSE(timeline_.IsEnabled(kCmdSetKeyframe));
    timeline_.OnCommand(kCmdSetKeyframe);
    timeline_.OnCommand(kCmdDeleteKeyframes);
    timeline_.OnKeyDown(kTimelineKeyEnd);
    EXPECT_TRUE(listener_.set.empty());
    EXPECT_TRUE(listener_.deleted.empty());
    timeline_.OnCommand(kCmdReset);
    EXPECT_EQ(listener_.resets, 1);
}

// Each key starts from the cursor the key before it left, so the order counts. Right and Left both
// truncate, so a frame of fractional length could bring the cursor back a sample early.
TEST_F(Timeline, KeysMoveTheCursorByFrames) {
    timeline_.SetRangeObject(std::make_unique<PLERangeObject>(object_, movie_));
    EXPECT_TRUE(timeline_.IsEnabled(kCmdSetKeyframe));
    const double frame = FramesToSamples(movie_, 1.0);
    timeline_.OnKeyDown(kTimelineKeyEnd);
    const int32_t end = timeline_.Range()->GetGlobalEnd();
    EXPECT_EQ(GetPlayCursorPosition(movie_), static_cast<int32_t>(std::trunc(end - frame)));
    timeline_.OnKeyDown(kTimelineKeyHome);
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart);
    timeline_.OnKeyDown(kTimelineKeyRight);
    EXPECT_EQ(GetPlayCursorPosition(movie_), static_cast<int32_t>(std::trunc(kStart + frame)));
    timeline_.OnKeyDown(kTimelineKeyLeft);
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart);
}

TEST_F(Timeline, SetAndDeleteKeyframeCommandsReachTheListeners) {
    timeline_.SetRangeObject(std::make_unique<PLERangeObject>(object_, movie_));
    auto row = std::make_shared<CTimeLineKeyframesFX>(RFX_BRIGHTNESS, nullptr, nullptr);
    ASSERT_TRUE(timeline_.AddMarkerData(row, 0));
    EXPECT_FALSE(timeline_.AddMarkerData(nullptr, 0));
    // The command only tells the listeners and then selects a marker at the cursor, so the point
    // must exist before it runs.
    ORFXSetValueAt(object_, RFX_BRIGHTNESS, kStart + 2000, 500);
    SetPlayCursorPosition(movie_, kStart + 2000, 0, 0);
    timeline_.OnCommand(kCmdSetKeyframe);
    EXPECT_EQ(listener_.set, (std::vector<int32_t>{kStart + 2000}));
    EXPECT_TRUE(timeline_.MarkerControl().HasCurrentMarker());
    timeline_.OnCommand(kCmdDeleteKeyframes);
    EXPECT_EQ(listener_.deleted, (std::vector<int32_t>{kStart + 2000}));
    // The deleted point was the curve's only one, and the curve is gone with it.
    EXPECT_EQ(ORFXFindCurve(object_, RFX_BRIGHTNESS), nullptr);
}

TEST_F(Timeline, FaderZoomsAndTellsTheListeners) {
    timeline_.SetRangeObject(std::make_unique<PLERangeObject>(object_, movie_));
    timeline_.AddMarkerData(std::make_shared<CTimeLineKeyframesFX>(RFX_BRIGHTNESS, nullptr, nullptr), 0);
    // Knob 50 of 100 gives zoom 0.5, position 100 gives scroll 1.0. The listener gets these
    // doubles as computed, while the marker control is handed floats and is compared with a
    // tolerance.
    timeline_.OnFaderMoved(50, 100, 100);
    EXPECT_EQ(listener_.lastZoom, 0.5);
    EXPECT_EQ(listener_.lastScroll, 1.0);
    EXPECT_NEAR(timeline_.MarkerControl().GetZoom(), 0.5, 0.01);
}

TEST_F(Timeline, ClickKeepsTheCursorWithItsStyle) {
    timeline_.SetRangeObject(std::make_unique<PLERangeObject>(object_, movie_));
    SetPlayCursorPosition(movie_, kStart, 0, 0);
    timeline_.SetStyle(0x1 | 0x2 | 0x20);
    // With 0x20 in the style the click leaves the cursor at kStart; the same click without that
    // bit moves it.
    timeline_.OnMarkerClicked(kStart + 3000);
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart);
    timeline_.SetStyle(0x1);
    timeline_.OnMarkerClicked(kStart + 3000);
    EXPECT_EQ(GetPlayCursorPosition(movie_), kStart + 3000);
}

TEST_F(Timeline, ControlsFollowTheStyle) {
    timeline_.SetStyle(0x4 | 0x40 | 0x1);
    // Controls start out hidden and SetStyle keeps that state, so they must be shown explicitly
    // before the style's own choice can be seen.
    timeline_.ShowControls(false);
    EXPECT_TRUE(timeline_.IsShown(kCmdSetKeyframe));
    EXPECT_TRUE(timeline_.IsShown(kFaderId));
    timeline_.SetStyle(0x1);
    timeline_.ShowControls(false);
    EXPECT_FALSE(timeline_.IsShown(kCmdSetKeyframe));
    EXPECT_FALSE(timeline_.IsShown(kCmdReset));
    EXPECT_FALSE(timeline_.IsShown(kFaderId));
}

}  // namespace timeline_control_test
