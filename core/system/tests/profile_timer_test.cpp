/*
 * Checks ProfileTimer's measurements and the length limit of its name, using a clock that the test
 * moves by hand so that the times are exact.
 */
#include "core/system/profile_timer.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"

namespace {

// Switches back in the destructor, so later tests get the real clock even when this one returns
// early.
class VirtualClock {
public:
    VirtualClock() { plat::clock::UseVirtual(true); }
    ~VirtualClock() { plat::clock::UseVirtual(false); }
};

TEST(ProfileTimer, MeasuresMillisecondsOnTheProgramClock) {
    VirtualClock clock;
    ProfileTimer timer;
    timer.Init("render");
    EXPECT_EQ(timer.Stop(), -1.0);  // never started
    timer.Start();
    plat::clock::Advance(250);
    EXPECT_DOUBLE_EQ(timer.Stop(), 250.0);
    EXPECT_EQ(timer.Stop(), -1.0);  // a stopped timer is not running
    timer.Start();
    // No time has passed, yet the result is 0 and not -1: a running timer is told apart from a
    // stopped one.
    EXPECT_DOUBLE_EQ(timer.Stop(), 0.0);
}

TEST(ProfileTimer, NameIsCutAtTwentyBytesOnACharacterBoundary) {
    ProfileTimer timer;
    timer.Init("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(timer.Name(), "abcdefghijklmnopqrst");
    timer.Init("abcdefghijklmnopqrs\xC3\xA4xyz");  // 'ä' would straddle byte 20
    EXPECT_EQ(timer.Name(), "abcdefghijklmnopqrs");
    timer.Init(nullptr);
    EXPECT_EQ(timer.Name(), "");
}

}  // namespace
