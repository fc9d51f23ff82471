/*
 * Checks that at least one processor is reported and that the feature answers fit together: the
 * x86-64 baseline is there, and AVX2, SSE4.2 and SSE4.1 each come with the level below that is
 * checked here.
 */
#include "platform/base/cpu.h"

#include <gtest/gtest.h>

namespace {

TEST(Cpu, FeaturesAreConsistent) {
    EXPECT_GE(plat::CpuCount(), 1u);
#if defined(__x86_64__)
    // Every x86-64 processor has these.
    EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::MMX));
    EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::SSE));
    EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::SSE2));
#endif
    // A later level implies the earlier ones.
    if (plat::CpuHas(plat::CpuFeature::AVX2)) {
        EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::AVX));
    }
    if (plat::CpuHas(plat::CpuFeature::SSE42)) {
        EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::SSE41));
    }
    if (plat::CpuHas(plat::CpuFeature::SSE41)) {
        EXPECT_TRUE(plat::CpuHas(plat::CpuFeature::SSSE3));
    }
}

}  // namespace
