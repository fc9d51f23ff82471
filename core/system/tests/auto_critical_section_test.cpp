#include "core/system/auto_critical_section.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

// Whether another thread could take the lock right now.
bool FreeForOthers(plat::RecursiveLock& lock) {
    return std::async(std::launch::async, [&] {
               if (!lock.TryEnter(__FILE__, __LINE__)) return false;
               lock.Leave();
               return true;
           }).get();
}

TEST(AutoCriticalSection, HoldsForItsScopeAndRecordsTheCaller) {
    plat::RecursiveLock lock;
    {
        CAutoCriticalSection hold(&lock);
        EXPECT_TRUE(hold.IsHeld());
        EXPECT_TRUE(lock.IsHeldByCurrentThread());
        EXPECT_NE(std::string(lock.Holder().file).find("auto_critical_section_test.cpp"), std::string::npos);
        EXPECT_FALSE(FreeForOthers(lock));
        {
            CAutoCriticalSection nested(&lock);  // re-entry by the same thread
            EXPECT_EQ(lock.Depth(), 2);
        }
        EXPECT_EQ(lock.Depth(), 1);
    }
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(AutoCriticalSection, LockUnlockAndAttach) {
    plat::RecursiveLock first;
    plat::RecursiveLock second;
    CAutoCriticalSection hold(&first, false);
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_TRUE(FreeForOthers(first));
    hold.Lock();
    hold.Lock();  // already held: no second entry
    EXPECT_EQ(first.Depth(), 1);
    hold.Unlock();
    hold.Unlock();  // not held: nothing
    EXPECT_TRUE(FreeForOthers(first));

    hold.Lock();
    hold.Attach(&second, true);  // leaves the first, takes the second
    EXPECT_TRUE(FreeForOthers(first));
    EXPECT_FALSE(FreeForOthers(second));
    hold.Attach(nullptr, true);  // nothing to take
    EXPECT_FALSE(hold.IsHeld());
    EXPECT_TRUE(FreeForOthers(second));
}

}  // namespace
