#include <gtest/gtest.h>

#include <thread>

#include "platform/base/thread_priority.h"

namespace thread_priority_test {

// Each step on a fresh thread, so the test process keeps its own priority.
// Lowering is always allowed; going back up may be refused without the right
// to raise priorities, and then the thread keeps what it had.
TEST(ThreadPriority, StepsMapOntoNiceAndIdleScheduling) {
    struct Case {
        int first;
        int second;
    };
    const Case cases[] = {
        {plat::THREAD_PRIORITY_BELOW_NORMAL, plat::THREAD_PRIORITY_IDLE},
        {plat::THREAD_PRIORITY_IDLE, plat::THREAD_PRIORITY_NORMAL},
        {plat::THREAD_PRIORITY_BELOW_NORMAL, plat::THREAD_PRIORITY_NORMAL},
        {7, plat::THREAD_PRIORITY_BELOW_NORMAL},  // an unknown value counts as normal
    };
    for (const Case& c : cases) {
        int afterFirst = 99, afterSecond = 99;
        bool firstOk = false, secondOk = false;
        std::thread([&] {
            firstOk = plat::SetCurrentThreadPriority(c.first);
            afterFirst = plat::CurrentThreadPriority();
            secondOk = plat::SetCurrentThreadPriority(c.second);
            afterSecond = plat::CurrentThreadPriority();
        }).join();
        const int firstStep = c.first == 7 ? plat::THREAD_PRIORITY_NORMAL : c.first;
        EXPECT_TRUE(firstOk) << c.first;
        EXPECT_EQ(afterFirst, firstStep) << c.first;
        EXPECT_EQ(afterSecond, secondOk ? c.second : firstStep) << c.first << " -> " << c.second;
    }
}

}  // namespace thread_priority_test
