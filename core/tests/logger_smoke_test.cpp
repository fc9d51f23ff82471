/*
 * Checks that a new logger has level 5, shuts down with 0 and then refuses a write with -3.
 */
#include <gtest/gtest.h>

#include "core/logger.h"

TEST(LoggerSmoke, ConstructsAndShutsDown) {
    CLogger logger;
    EXPECT_EQ(logger.GetLevel(), 5);
    EXPECT_EQ(logger.Shutdown(), 0);
    EXPECT_EQ(logger.WriteTextAtLevel(5, "x"), -3);
}
