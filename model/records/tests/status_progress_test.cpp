/*
 * Checks progress reporting from the open call through moves to the close, as seen in the progress
 * record and in a headless status bar that counts what reaches it. The record and the bar are
 * shared by the whole process, so the fixture resets them around each test. Caption and size class
 * texts are checked directly from their inputs.
 */
#include "model/records/status_progress.h"

#include <gtest/gtest.h>

#include "model/records/status_progress_ui.h"

namespace status_progress_test {

class StatusProgress : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessStatusBar();
        StatusProgressRecord() = StatusProgressFields{};
    }
    // The default UI comes back before the close, so closing cannot call a UI object local to a
    // test that has ended.
    void TearDown() override {
        SetStatusProgressUi(nullptr);
        CloseStatusProgress();
        ResetHeadlessStatusBar();
    }
};

TEST_F(StatusProgress, OpenMoveCloseReachTheStatusBar) {
    OpenStatusProgressText(0, 100, "Saving", 0, 0, kProgressPlainCaption);
    EXPECT_TRUE(IsStatusProgressOpen());
    EXPECT_EQ(StatusProgressRecord().vp_ShowProgress, 1);
    SetStatusProgress(95, true);
    EXPECT_EQ(HeadlessStatusBar().position, 95);
    // A negative value advances by its magnitude, never past the end.
    SetStatusProgress(-10);
    // 95 + 10 would be 105; the position stops at the end value 100.
    EXPECT_EQ(StatusProgressRecord().vp_ProgPos, 100);
    // This is a copy, so it must be fetched again after the close to see the new state.
    StatusBarProgressState shown = HeadlessStatusBar();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.caption, "Saving");
    EXPECT_EQ(shown.end, 100);
    EXPECT_EQ(shown.pumps, 1);
    CloseStatusProgress();
    EXPECT_FALSE(IsStatusProgressOpen());
    shown = HeadlessStatusBar();
    EXPECT_FALSE(shown.shown);
    EXPECT_TRUE(shown.caption.empty());
    // Nothing moves while no progress is open.
    SetStatusProgress(5);
    EXPECT_EQ(HeadlessStatusBar().moves, shown.moves);
}

TEST_F(StatusProgress, ACallersOwnRecordFollowsTheProgress) {
    // The caller's record must outlive the progress, because closing still writes vp_ShowProgress
    // into it. From 10, a move of -3 gives 13, while the shared record stays at 0.
    StatusProgressFields own;
    OpenStatusProgressById(&own, 10, 20, 0, 0, 0, kProgressPlainCaption);
    SetStatusProgress(-3);
    EXPECT_EQ(own.vp_ProgPos, 13);
    EXPECT_EQ(StatusProgressRecord().vp_ProgPos, 0);
    CloseStatusProgress();
    EXPECT_EQ(own.vp_ShowProgress, 0);
}

TEST_F(StatusProgress, CaptionsByMode) {
    EXPECT_EQ(StatusProgressCaption("Copying", 2, 5, kProgressIndexOfCount), "Copying 2 of 5");
    // An index beyond the count, or a count of 0, drops the "n of m" part.
    EXPECT_EQ(StatusProgressCaption("Copying", 3, 2, kProgressIndexOfCount), "Copying");
    EXPECT_EQ(StatusProgressCaption("Copying", 1, 0, kProgressIndexOfCount), "Copying");
    EXPECT_EQ(StatusProgressCaption("Copying", 2, 5, kProgressPlainCaption), "Copying");
    // A quarter done in 30 s: 90 s to go.
    EXPECT_EQ(RemainingTimeCaption("Render", 30.0, 0, 100, 25), "Render, remaining time: 00:01:30");
    EXPECT_EQ(RemainingTimeCaption("Render", 3600.0, 0, 2, 1), "Render, remaining time: 01:00:00");
    EXPECT_EQ(RemainingTimeCaption("Render", 30.0, 0, 100, 0), "Render");  // nothing done yet
}

TEST_F(StatusProgress, WithoutAStatusBarNothingHappens) {
    struct NoBar : IStatusProgressUi {
        bool HasStatusBar() override { return false; }
    } noBar;
    SetStatusProgressUi(&noBar);
    OpenStatusProgressText(0, 10, "x", 0, 0, 0);
    EXPECT_FALSE(IsStatusProgressOpen());
    EXPECT_EQ(HeadlessStatusBar().opens, 0);
    // noBar lives only in this test, so it is unregistered before it goes out of scope.
    SetStatusProgressUi(nullptr);
}

// Each upper bound belongs to its own class: 1024 KB is still 500K-1M and 1025 starts the next.
// 9437184 is 9 * 1024 * 1024, exactly 9G.
TEST(SizeClass, BoundsAreInclusive) {
    const struct {
        int64_t kilobytes;
        const char* text;
    } cases[] = {
        {-5, "01 0K-3K"},      {0, "01 0K-3K"},         {3, "01 0K-3K"},        {4, "02 3K-100K"},
        {1024, "04 500K-1M"},  {1025, "05 1M-5M"},      {9437184, "18 5G-9G"},  {9437185, "19 >9G"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSizeClass(c.kilobytes), c.text) << c.kilobytes;
}

}  // namespace status_progress_test
