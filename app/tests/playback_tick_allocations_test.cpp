// The program's steady playback ticks allocate nothing: the program starts as
// a user starts it, a movie of a video clip made by ffmpeg and a WAV made here
// plays on the null sound device under the virtual clock, and every 20 ms the
// play position goes to the listeners, the frame cache renders ahead, the
// preview paints the cursor's frame, the transport bar, the time displays and
// the arranger's cursor follow. After the first ticks (see kWarmUpTicks)
// every tick is counted on every thread of the process.
//
// VIDCRAFT_TICK_ALLOCATIONS=trace prints a backtrace of every allocation a
// counted tick makes, to find where they come from.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "app/preview/play_position_display.h"
#include "app/preview/transport_commands.h"
#include "app/tests/quiet_tone.h"
#include "app/tests/running_program.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/frames/frame_allocator.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"
#include "model/markers/play_cursor.h"
#include "platform/base/tests/allocation_counter.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define VIDCRAFT_TICK_SANITIZER_STACKS 1
#endif
#endif
#ifndef VIDCRAFT_TICK_SANITIZER_STACKS
#include <execinfo.h>
#endif

namespace playback_tick_allocations_test {

// A second and a half: the sound device's buffers, the first frames and
// texts, and the frame allocator's pool growing to the number of pictures
// out at once (the movie reader's queue and the frame cache's render-ahead
// each hold theirs); from then on a decoded picture reuses a pooled frame.
// A busy machine may still let more pictures be out at once later: each
// frame the pool makes then is one record, counted apart (pool growth, not
// work of every tick).
constexpr int kWarmUpTicks = 75;
constexpr int kCountedTicks = 100;  // two seconds

std::mutex g_printing;  // one backtrace at a time, from whichever thread

void PrintAllocationSite(std::size_t size) {
    std::lock_guard<std::mutex> one(g_printing);
    std::fprintf(stderr, "-- allocation of %zu bytes during a steady tick:\n", size);
#ifdef VIDCRAFT_TICK_SANITIZER_STACKS
    __sanitizer_print_stack_trace();
#else
    void* frames[32];
    backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
#endif
}

class PlaybackTickAllocations : public app_test::RunningProgram {
protected:
    void SetUp() override {
        StartProgram("tickallocations");
        if (HasFatalFailure()) return;
        video_ = root_ + "/grey.mp4";
        const std::string make =
            "ffmpeg -v error -nostdin -y -f lavfi -i \"color=c=black:s=160x120:r=25:d=5,format=yuv420p,"
            "geq=lum='16+2*N':cb=128:cr=128\" -c:v libx264 -qp 0 -preset ultrafast -pix_fmt yuv420p '" +
            video_ + "'";
        haveVideo_ = std::system(make.c_str()) == 0;
        wave_ = root_ + "/tone.wav";
        app_test::WriteQuietStereoTone(wave_, 5);
        Run(100);  // the preview's monitor makes its mode after its creation
    }
    void TearDown() override {
        allocation_test::CountAllocationsEverywhere(false);
        allocation_test::WatchAllocations(nullptr);
        RunningProgram::TearDown();
    }
    void Run20ms() {
        plat::clock::Advance(20);
        PumpWaveOutDone(5);
        PumpQueue();
        // The display worker has presented the position the tick handed it.
        displayed_ = WaitForPlayDisplay(5000) && displayed_;
    }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20) Run20ms();
    }

    std::string video_, wave_;
    bool haveVideo_ = false;
    bool displayed_ = true;
};

TEST_F(PlaybackTickAllocations, SteadyTicksOfAVideoAndASoundAllocateNothing) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    ASSERT_NE(LoadFileAsObject(wave_.c_str(), wave_.c_str(), 2, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    TogglePlayback(movie_);
    ASSERT_TRUE(IsPlayingNow(movie_, 0));
    for (int tick = 0; tick < kWarmUpTicks; ++tick) Run20ms();
    const int64_t firstFrame = GetLastFrameNumber();
    const int32_t firstShown = ShownPlayingPosition();

    const char* trace = std::getenv("VIDCRAFT_TICK_ALLOCATIONS");
    if (trace != nullptr && std::strcmp(trace, "trace") == 0) allocation_test::WatchAllocations(&PrintAllocationSite);
    std::array<int64_t, kCountedTicks> perTick{};
    const int64_t framesBefore = FramesMadeByAllocator();
    for (int tick = 0; tick < kCountedTicks; ++tick) {
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocationsEverywhere(true);
        Run20ms();
        allocation_test::CountAllocationsEverywhere(false);
        perTick[tick] = allocation_test::CountedAllocations();
    }
    const int64_t poolGrowth = FramesMadeByAllocator() - framesBefore;
    allocation_test::WatchAllocations(nullptr);

    // The ticks counted were playback: the sound went on, the preview
    // presented later frames and the time display followed.
    ASSERT_TRUE(IsPlayingNow(movie_, 0));
    EXPECT_TRUE(displayed_);
    EXPECT_GE(GetLastFrameNumber(), firstFrame + 40);
    EXPECT_GT(ShownPlayingPosition(), firstShown + 48000);

    int64_t total = 0;
    std::string counts;
    for (int64_t n : perTick) {
        total += n;
        counts += std::to_string(n) + ' ';
    }
    // Nothing but the frame pool's growth, which stays well below a frame a
    // tick. Work done each tick counts a hundred.
    EXPECT_EQ(total - poolGrowth, 0) << "allocations per tick: " << counts << "(of them " << poolGrowth
                                     << " new frames of the frame pool)"
                                     << "\n(VIDCRAFT_TICK_ALLOCATIONS=trace prints where they come from)";
    EXPECT_LE(poolGrowth, kCountedTicks / 4);
}

}  // namespace playback_tick_allocations_test
