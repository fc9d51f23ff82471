// The engine's whole-frame workers: a team's jobs run side by side, a later
// team reuses the threads, and two teams at once never wait for each other.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/video/render/render_workers.h"

namespace render_workers_test {

using vidcraft::video::render::RenderWorkerTeam;
using vidcraft::video::render::RenderWorkerThreads;

// Jobs that wait until `expected` of them run at once (or give up after a
// few seconds, so that a fault fails instead of hanging).
struct Meeting {
    explicit Meeting(int n) : expected(n) {}
    static void Job(void* self) { static_cast<Meeting*>(self)->Arrive(); }
    void Arrive() {
        std::unique_lock<std::mutex> hold(lock);
        ++arrived;
        changed.notify_all();
        if (!changed.wait_for(hold, std::chrono::seconds(5), [&] { return arrived >= expected; })) ++late;
    }
    const int expected;
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    int late = 0;
};

TEST(RenderWorkers, ConcurrencyATeamRunsSideBySideAndTheNextReusesItsThreads) {
    {
        Meeting meeting(3);
        RenderWorkerTeam team(3, &Meeting::Job, &meeting);
        team.Join();
        EXPECT_EQ(meeting.arrived, 3);
        EXPECT_EQ(meeting.late, 0) << "the three jobs ran side by side";
    }
    const int threads = RenderWorkerThreads();
    EXPECT_GE(threads, 3);
    for (int run = 0; run < 5; ++run) {
        Meeting meeting(2);
        {
            RenderWorkerTeam team(2, &Meeting::Job, &meeting);
        }  // the team's end waits for its jobs
        EXPECT_EQ(meeting.arrived, 2);
        EXPECT_EQ(meeting.late, 0);
    }
    EXPECT_EQ(RenderWorkerThreads(), threads) << "later teams start no thread";
}

// The first team's jobs wait for the second team's: they can only all
// return when both teams run at once.
TEST(RenderWorkers, ConcurrencyTwoTeamsAtOnceNeverWaitForEachOther) {
    // More jobs than the threads started so far: the teams need new ones.
    const int threads = RenderWorkerThreads();
    const int firstCount = threads / 2 + 2;
    Meeting meeting(threads + 4);
    RenderWorkerTeam first(firstCount, &Meeting::Job, &meeting);
    RenderWorkerTeam second(meeting.expected - firstCount, &Meeting::Job, &meeting);
    first.Join();
    second.Join();
    EXPECT_EQ(meeting.arrived, meeting.expected);
    EXPECT_EQ(meeting.late, 0);
}

}  // namespace render_workers_test
