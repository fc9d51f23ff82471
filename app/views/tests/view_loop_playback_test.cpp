// The view's loop command on a real play unit (the null device, the virtual
// clock): the marked range plays round and round until the stop command.
#include <gtest/gtest.h>

#include "app/preview/tests/preview_test_support.h"
#include "app/views/view_keys.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/markers/cursor_entries.h"
#include "platform/base/clock.h"

namespace view_loop_playback_test {

class ViewLoopPlayback : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetPreviewHostServices(&host);
        SetPlaybackServices(&PlaybackEngineServices());
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    }
    void TearDown() override {
        SetPlaybackServices(nullptr);
        SetPreviewHostServices(nullptr);
        ResetPreviewFileModel();
        PlayFixture::TearDown();
    }
    preview_test::RecordingPreviewHost host;
};

TEST_F(ViewLoopPlayback, TheLoopCommandReplaysTheMarkedRangeUntilStop) {
    ProjektInfo* pi = RamProject(96000, 2, 48000);
    ASSERT_NE(pi, nullptr);
    host.mainPreview = pi;  // shown: its playback is the arrangement's
    ASSERT_NE(SetCursorEntry(pi, nullptr, MARKER_START, 0, 0), nullptr);
    ASSERT_NE(SetCursorEntry(pi, nullptr, MARKER_END, 0, 0), nullptr);
    const int32_t start = 4800, end = 14400;  // 200 ms
    MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_END, nullptr), end, 0, 0, nullptr);
    MoveCursorEntry(pi, FindCursorEntry(pi, MARKER_START, nullptr), start, 0, MCE_START_ALONE, nullptr);
    // Last played once through: the loop command clears that.
    SetProjectPlayMode(pi, kPlayModeOnce);
    ASSERT_TRUE(OnViewPlaybackCommand(pi, kCommandLoopPlayback));
    ASSERT_TRUE(IsPlaying(pi, 0));
    for (int lap = 0; lap < 3; ++lap) {
        for (int t = 0; t < 20; ++t) {
            plat::clock::Advance(10);
            PumpWaveOutDone(1);
        }
        const int32_t heard = GetAudiblePlayPosition();
        EXPECT_GE(heard, start) << lap;
        EXPECT_LT(heard, end) << lap;
        ASSERT_TRUE(IsPlaying(pi, 0)) << lap;
    }
    ASSERT_TRUE(OnViewPlaybackCommand(pi, kCommandStopPlayback));
    EXPECT_FALSE(IsPlaying(nullptr, 0));
}

}  // namespace view_loop_playback_test
