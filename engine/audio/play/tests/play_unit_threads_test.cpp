// The frame cache's worker asks which unit plays a project while the user
// interface thread starts and stops preview units: the question must never
// race the starts, and never mistake a preview for the project's playback.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/audio/play/tests/play_test_support.h"

namespace play_unit_threads_test {

bool SilentPreviewFill(PreviewFillRequest& r) {
    std::memset(r.buffer, 0, r.bytes);
    return true;
}

class PlayUnitThreads : public play_test::PlayFixture {};

TEST_F(PlayUnitThreads, LookupsWhilePreviewsStartAndStopSeeNoProjectUnit) {
    ProjektInfo* pi = RamProject(4096, 2);
    ASSERT_NE(pi, nullptr);
    // Unit 0 played the project as a project before: its kind is left at 1
    // when it closes, so a preview named after the same project could be
    // found by a lookup that sees the new project before the new kind.
    PlayUnit* pu = &PlayUnits()[0];
    ASSERT_TRUE(PreparePlayUnit(pu, pi, -1, nullptr));
    EXPECT_EQ(FindProjectPlayUnit(pi), pu);
    CloseWaveOut(pu);
    EXPECT_EQ(FindProjectPlayUnit(pi), nullptr);

    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    SetPreviewFillNow(41, &SilentPreviewFill);
    std::atomic<bool> done{false};
    std::atomic<int64_t> mistaken{0};
    std::atomic<int64_t> asked{0};
    // The test's own reset of the kind below is no start of the program's:
    // the worker holds still while it is written, so a lookup that read the
    // last preview's project before the stop never reads the reset kind.
    std::atomic<bool> hold{false}, held{false};
    std::thread worker([&] {
        while (!done.load()) {
            if (hold.load()) {
                held = true;
                continue;
            }
            held = false;
            if (FindProjectPlayUnit(pi) != nullptr) mistaken.fetch_add(1);
            asked.fetch_add(1);
        }
    });
    for (int i = 0; i < 40; ++i) {
        // Left closed as a project unit (no project, kind 1), then a preview
        // on the same project.
        held = false;
        hold = true;
        while (!held.load()) std::this_thread::yield();
        pu->pu_Kind = PU_KIND_PROJECT;
        hold = false;
        PreviewStart start;
        start.kind = 41;
        start.project = pi;
        std::string error;
        ASSERT_TRUE(StartPreviewPlaybackNow(start, error)) << error;
        StopPlaybackNow(0);
        CloseAllWaveOut();
    }
    done = true;
    worker.join();
    EXPECT_GT(asked.load(), 0);
    EXPECT_EQ(mistaken.load(), 0);
    EXPECT_EQ(FindProjectPlayUnit(pi), nullptr);
    SetPreviewFillNow(41, nullptr);
}

// What the frame cache's worker reads of the unit it found (the state, the
// rate and cursor for the play frame, the start, the loop) while the user
// interface thread prepares and closes the unit: every field is one atomic
// access (ThreadSanitizer reports the plain fields this test was written for).
TEST_F(PlayUnitThreads, TheFieldsTheCacheReadsAfterTheLookupAreWrittenAsOneAccessEach) {
    ProjektInfo* pi = RamProject(4096, 2);
    ASSERT_NE(pi, nullptr);
    PlayUnit* pu = &PlayUnits()[0];
    std::atomic<bool> done{false};
    std::atomic<int64_t> seen{0};
    std::thread worker([&] {
        while (!done.load()) {
            const PlayUnit* found = FindProjectPlayUnit(pi);
            if (found == nullptr) continue;
            int64_t sum = found->pu_State + found->pu_Rate + found->pu_Cursor + found->pu_StartParam;
            if ((found->pu_PlayModeAtStart & PLAY_MODE_ONCE) == 0) sum += found->pu_LoopEnd - found->pu_LoopStart;
            seen.fetch_add(sum != INT64_MIN ? 1 : 0);
        }
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(PreparePlayUnit(pu, pi, -1, nullptr));
        pu->pu_Cursor = i;
        pu->pu_LoopStart = i;
        pu->pu_LoopEnd = i + 100;
        CloseWaveOut(pu);
    }
    done = true;
    worker.join();
    EXPECT_EQ(FindProjectPlayUnit(pi), nullptr);
}

}  // namespace play_unit_threads_test
