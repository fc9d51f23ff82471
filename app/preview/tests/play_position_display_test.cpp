// The play position shown while a project plays, on a real play unit (the
// null device, the virtual clock) with views that record what they are
// asked: the line moves from where it was drawn, the followers hear each
// position, the view pages on and scrolls to a position outside it unless
// the mouse is held, and after the stop the line goes back to the play cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preview/play_position_display.h"
#include "app/preview/tests/transport_test_support.h"
#include "app/preview/transport_commands.h"
#include "engine/audio/play/play_transport.h"
#include "model/arrangement/arranger_services.h"
#include "model/markers/play_cursor.h"
#include "platform/ui/input_state.h"

namespace {

class RecordingViews : public IArrangerServices {
public:
    void RedrawPlayCursor(ProjektInfo*, int32_t newPos, int32_t oldPos) override { lines.push_back({newPos, oldPos}); }
    bool ViewFollowsCursor() override { return follows; }
    bool GetCurrentViewRange(ProjektInfo*, int32_t* start, int32_t* end) override {
        *start = viewStart;
        *end = viewStart + viewWidth;
        return true;
    }
    void ScrollViewToPosition(ProjektInfo*, int32_t position, int anchor) override {
        scrolls.push_back(position);
        EXPECT_EQ(anchor, 0);
        viewStart = position;
    }
    std::vector<std::pair<int32_t, int32_t>> lines;
    std::vector<int32_t> scrolls;
    bool follows = true;
    int32_t viewStart = 0;
    int32_t viewWidth = 24000;
};

class Follower : public PlayPositionListener {
public:
    void OnPlayPositionChanged(ProjektInfo*, int32_t position) override { heard.push_back(position); }
    std::vector<int32_t> heard;
};

class PlayPositionDisplay : public preview_test::TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        SetArrangerServices(&views);
        plat::ui::ResetKeyState();
    }
    void TearDown() override {
        StopPlaybackNow(0);
        ShowStoppedPosition();
        plat::ui::ResetKeyState();
        SetArrangerServices(nullptr);
        TransportFixture::TearDown();
    }
    // 20 ms heartbeats of the main frame while playing.
    static void Beat(int count) {
        for (int i = 0; i < count; ++i) {
            Run(20);
            FollowPlayingPosition();
        }
    }
    RecordingViews views;
};

TEST_F(PlayPositionDisplay, TheLineAndTheFollowersFollowTheSoundAndGoBackToThePlayCursorAfterTheStop) {
    ProjektInfo* pi = Shown();
    Follower follower;
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    Beat(10);
    ASSERT_GE(views.lines.size(), 5u);
    // The first line has nothing to erase; each later one erases the one before.
    EXPECT_EQ(views.lines.front().second, -1);
    for (size_t i = 1; i < views.lines.size(); ++i) EXPECT_EQ(views.lines[i].second, views.lines[i - 1].first);
    EXPECT_EQ(follower.heard.back(), views.lines.back().first);
    EXPECT_EQ(ShownPlayingPosition(), views.lines.back().first);
    // Nothing new heard, nothing drawn again.
    const size_t drawn = views.lines.size();
    FollowPlayingPosition();
    EXPECT_EQ(views.lines.size(), drawn);

    const int32_t last = ShownPlayingPosition();
    ASSERT_TRUE(StopPlaybackForEdit(pi, 0));  // the moved play cursor redraws itself too
    const size_t beforeStop = views.lines.size();
    ShowStoppedPosition();
    const int32_t stopped = GetPlayCursorPosition(pi);
    EXPECT_EQ(views.lines.back(), std::make_pair(stopped, last));
    EXPECT_EQ(follower.heard.back(), stopped);
    EXPECT_EQ(ShownPlayingPosition(), -1);
    // Once only.
    ShowStoppedPosition();
    EXPECT_EQ(views.lines.size(), beforeStop + 1);
}

TEST_F(PlayPositionDisplay, TheViewPagesOnAndJumpsToAPositionOutsideItUnlessTheMouseIsHeld) {
    ProjektInfo* pi = Shown();
    ShowPlayingPosition(pi, 12000);
    EXPECT_TRUE(views.scrolls.empty());
    ShowPlayingPosition(pi, 19000);  // past three quarters: the next page
    EXPECT_EQ(views.scrolls, std::vector<int32_t>{24000});
    ShowPlayingPosition(pi, 90000);  // far beyond: a tenth of the width before it
    EXPECT_EQ(views.scrolls.back(), 90000 - 2400);
    plat::ui::SetKeyDown(VK_LBUTTON, true);
    ShowPlayingPosition(pi, 1000);
    EXPECT_EQ(views.scrolls.size(), 2u);
    plat::ui::SetKeyDown(VK_LBUTTON, false);
    views.follows = false;
    ShowPlayingPosition(pi, 2000);
    EXPECT_EQ(views.scrolls.size(), 2u);
}

TEST_F(PlayPositionDisplay, AnotherProjectsPlaybackTakesItsLineAwayFirst) {
    ProjektInfo* first = Shown();
    ProjektInfo* second = RamProject(96000, 2, 48000);
    ASSERT_NE(second, nullptr);
    ShowPlayingPosition(first, 4800);
    ShowPlayingPosition(second, 9600);
    ASSERT_EQ(views.lines.size(), 3u);
    EXPECT_EQ(views.lines[1], std::make_pair(GetPlayCursorPosition(first), 4800));
    EXPECT_EQ(views.lines[2], std::make_pair(9600, -1));
    // No project, no position: nothing.
    ShowPlayingPosition(nullptr, 100);
    ShowPlayingPosition(second, -1);
    EXPECT_EQ(views.lines.size(), 3u);
}

}  // namespace
