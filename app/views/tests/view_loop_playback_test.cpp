// The view's loop command on a real play unit (the null device, the virtual
// clock): the marked range plays round and round until the stop command.
#include <gtest/gtest.h>

#include "app/preview/tests/transport_test_support.h"
#include "app/views/view_keys.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/markers/cursor_entries.h"
#include "platform/base/clock.h"

namespace view_loop_playback_test {

using ViewLoopPlayback = preview_test::TransportFixture;

TEST_F(ViewLoopPlayback, TheLoopCommandReplaysTheMarkedRangeUntilStop) {
    ProjektInfo* pi = Shown();
    ASSERT_NE(pi, nullptr);
    const int32_t start = 4800, end = 14400;  // 200 ms
    MarkRange(pi, start, end);
    // Last played once through: the loop command clears that.
    SetProjectPlayMode(pi, kPlayModeOnce);
    ASSERT_TRUE(OnViewPlaybackCommand(pi, kCommandLoopPlayback));
    ASSERT_TRUE(IsPlaying(pi, 0));
    for (int lap = 0; lap < 3; ++lap) {
        Run(200);
        const int32_t heard = GetAudiblePlayPosition();
        EXPECT_GE(heard, start) << lap;
        EXPECT_LT(heard, end) << lap;
        ASSERT_TRUE(IsPlaying(pi, 0)) << lap;
    }
    ASSERT_TRUE(OnViewPlaybackCommand(pi, kCommandStopPlayback));
    EXPECT_FALSE(IsPlaying(nullptr, 0));
}

}  // namespace view_loop_playback_test
