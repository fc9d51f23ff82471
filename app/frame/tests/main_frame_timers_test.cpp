// The main frame's timer work, one tick at a time, with the parts around it
// recorded: which steps each timer runs, the time-code watchdog and the
// autosave's conditions. The frame's own timers on the virtual clock are in
// main_frame_test.cpp.
#include "app/frame/main_frame_timers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx/frame.h"
#include "platform/ui/timers.h"

namespace main_frame_timers_test {

class RecordingTimerServices : public IMainFrameTimerServices {
public:
    uint32_t Now() override { return now; }
    void ShuttleTick() override { steps += "shuttle "; }
    void PreviewTick() override { steps += "preview "; }
    bool HasNewsFeed() override { return newsFeed; }
    void StartNewsFeed() override { steps += "news "; }
    bool IsPlaybackRunning() override { return playing; }
    bool IsRecordingRunning() override { return recording; }
    bool IsDiscMakerBusy() override { return discBusy; }
    void FollowPlayPosition() override { steps += "follow "; }
    bool RangeViewActionPending() override { return rangePending; }
    void RunRangeViewAction() override { steps += "range "; }
    void StopTimeCodeSync() override { steps += "stopsync "; }
    void AutosaveTick(uint32_t at) override { steps += "autosave@" + std::to_string(at) + " "; }

    uint32_t now = 1000;
    bool newsFeed = false, playing = false, recording = false, discBusy = false, rangePending = false;
    std::string steps;
};

class MainFrameTimers : public testing::Test {
protected:
    void TearDown() override { MainFrameTimeCode() = TimeCodeWatch{}; }
    RecordingTimerServices services;
};

TEST_F(MainFrameTimers, EachTimerRunsItsStepsInOrder) {
    const struct {
        UINT id;
        bool playing, rangePending;
        bool endsThere;
        const char* steps;
    } cases[] = {
        {kHeartbeatTimerId, false, false, false, "shuttle autosave@1000 "},
        {kHeartbeatTimerId, true, true, false, "shuttle follow range "},
        // The preview timer never reaches the shared steps and ends the message.
        {kPreviewTimerId, true, true, true, "shuttle preview "},
        // Without a news feed the five-minute timer runs the shared steps.
        {kNewsFeedTimerId, false, false, false, "shuttle autosave@1000 "},
        {kNewsFeedTimerId, true, false, false, "shuttle follow "},
    };
    for (const auto& c : cases) {
        services.steps.clear();
        services.playing = c.playing;
        services.rangePending = c.rangePending;
        EXPECT_EQ(RunMainFrameTimer(c.id, nullptr, services), c.endsThere) << c.id;
        EXPECT_EQ(services.steps, c.steps) << c.id;
    }
}

TEST_F(MainFrameTimers, AutosaveWaitsWhilePlayingRecordingOrMakingADisc) {
    const struct {
        bool playing, recording, disc, autosave;
    } cases[] = {{false, false, false, true}, {true, false, false, false}, {false, true, false, false},
                 {false, false, true, false}};
    for (const auto& c : cases) {
        services.steps.clear();
        services.playing = c.playing, services.recording = c.recording, services.discBusy = c.disc;
        RunMainFrameTimer(kHeartbeatTimerId, nullptr, services);
        EXPECT_EQ(services.steps.find("autosave") != std::string::npos, c.autosave)
            << c.playing << c.recording << c.disc;
    }
}

// The news feed's timer ends itself once the feed is there, and still runs
// the shared steps on that tick.
TEST_F(MainFrameTimers, TheNewsFeedTimerEndsOnceTheFeedStarts) {
    CFrameWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    ASSERT_EQ(::SetTimer(window.m_hWnd, kNewsFeedTimerId, 300000, nullptr), kNewsFeedTimerId);
    // Without the feed the timer stays.
    EXPECT_FALSE(RunMainFrameTimer(kNewsFeedTimerId, window.m_hWnd, services));
    EXPECT_EQ(services.steps, "shuttle autosave@1000 ");
    services.steps.clear();
    services.newsFeed = true;
    EXPECT_FALSE(RunMainFrameTimer(kNewsFeedTimerId, window.m_hWnd, services));
    EXPECT_EQ(services.steps, "shuttle news autosave@1000 ");
    EXPECT_FALSE(::KillTimer(window.m_hWnd, kNewsFeedTimerId));
    window.DestroyWindow();
    CWnd::DeleteTempMap();
}

TEST_F(MainFrameTimers, TheTimeCodeWatchdogActsAfterHalfASecondOfSilence) {
    const struct {
        uint8_t flags;
        uint32_t last, now;
        bool playing;
        bool autosave;
        uint8_t flagsAfter;
        bool stopped;
    } cases[] = {
        // Slave: a silence of 501 ms stops the sync; 500 ms does not.
        {kTimeCodeSlave, 1000, 1500, false, true, kTimeCodeSlave, false},
        {kTimeCodeSlave, 1000, 1501, false, true, kTimeCodeSlave, true},
        {kTimeCodeSlave, 1000, 1501, true, true, kTimeCodeSlave, true},
        // Received only: kept while playing, and that tick's autosave waits.
        {kTimeCodeReceiving, 1000, 2000, true, false, kTimeCodeReceiving, false},
        {kTimeCodeReceiving, 1000, 2000, false, true, 0, false},
        // Across the wrap of the tick counter.
        {kTimeCodeReceiving, 0xFFFFFF00u, 0x00000100u, false, true, 0, false},
        {kTimeCodeReceiving, 0xFFFFFF00u, 0x000000F4u, false, true, kTimeCodeReceiving, false},
        // No time code: nothing to watch.
        {0, 0, 100000, false, true, 0, false},
    };
    for (const auto& c : cases) {
        services.steps.clear();
        TimeCodeWatch watch{c.flags, c.last, 77};
        EXPECT_EQ(WatchTimeCode(watch, c.now, c.playing, services), c.autosave) << c.now;
        EXPECT_EQ(watch.flags, c.flagsAfter) << c.now;
        EXPECT_EQ(services.steps == "stopsync ", c.stopped) << c.now;
        if (c.flags == kTimeCodeReceiving && c.flagsAfter == 0) {
            EXPECT_EQ(watch.lastValue, 0);
        }
    }
}

// A received time code that falls silent during playback skips the
// autosave of the tick; once playback stops the state is cleared.
TEST_F(MainFrameTimers, ASilentTimeCodeDuringPlaybackSkipsTheAutosave) {
    MainFrameTimeCode() = TimeCodeWatch{kTimeCodeReceiving, 0, 5};
    services.now = 2000;
    services.recording = true;
    RunMainFrameTimer(kHeartbeatTimerId, nullptr, services);
    EXPECT_EQ(services.steps, "shuttle ");
    services.recording = false;
    services.steps.clear();
    RunMainFrameTimer(kHeartbeatTimerId, nullptr, services);
    EXPECT_EQ(services.steps, "shuttle autosave@2000 ");
    EXPECT_EQ(MainFrameTimeCode().flags, 0);
}

}  // namespace main_frame_timers_test
