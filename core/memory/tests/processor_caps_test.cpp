#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/processor_features.h"

namespace {

CpuIdAnswers CapsAnswers(const char* vendor, int family, uint32_t features) {
    CpuIdAnswers a;
    a.present = true;
    std::memcpy(a.vendor, vendor, 12);
    a.signature = static_cast<uint32_t>(family) << 8 | 0x53;  // model 5, stepping 3
    a.featureFlags = features;
    return a;
}

constexpr uint32_t kMmxBit = 1u << 23, kSseBit = 1u << 25, kSse2Bit = 1u << 26;

TEST(ProcessorCaps, NamesAndVendorsFromTheIdentification) {
    struct Case {
        const char* vendor;
        int family;
        uint32_t features;
        const char* name;
        int amd, amdFamily6, extended;
    };
    const Case cases[] = {
        {"GenuineIntel", 6, kMmxBit, "Pentium II", 0, 0, 0},
        {"AuthenticAMD", 6, kMmxBit | kSseBit, "Pentium III", 1, 1, 0},  // the name ignores the vendor
        {"authenticamd", 15, 0, "Pentium 4", 1, 0, 1},                 // vendor compared without case
        {"GenuineIntel", 15, kSse2Bit, "Pentium 4", 0, 0, 0},
        {"GenuineIntel", 5, 0, "Pentium", 0, 0, 0},
        {"GenuineIntel", 7, 0, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProcessorCaps caps{};
        CpuInfo info;
        DetectProcessor(caps, info, CapsAnswers(c.vendor, c.family, c.features));
        EXPECT_STREQ(info.name, c.name) << c.vendor << " " << c.family;
        EXPECT_EQ(info.family, c.family);
        EXPECT_EQ(info.model, 5);
        EXPECT_EQ(info.stepping, 3);
        EXPECT_EQ(caps.amd, c.amd) << c.vendor;
        EXPECT_EQ(caps.amdFamily6, c.amdFamily6);
        EXPECT_EQ(info.extended, c.extended);
    }
}

TEST(ProcessorCaps, ExtendedBitOnlyWhenTheExtendedFunctionExists) {
    CpuIdAnswers a = CapsAnswers("GenuineIntel", 15, 0);
    a.extendedFlags = 1u << 29;
    a.highestExtended = 0x80000000u;
    ProcessorCaps caps{};
    CpuInfo info;
    DetectProcessor(caps, info, a);
    EXPECT_EQ(info.extended, 0);
    a.highestExtended = 0x80000008u;
    DetectProcessor(caps, info, a);
    EXPECT_EQ(info.extended, 1);
}

TEST(ProcessorCaps, NoIdentificationGivesFamily4AndNoFeatures) {
    ProcessorCaps caps{};
    caps.amd = caps.extended = 1;
    InitProcessorCaps(caps, CpuIdAnswers{});
    CpuInfo info;
    DetectProcessor(caps, info, CpuIdAnswers{});
    EXPECT_EQ(info.family, 4);
    EXPECT_STREQ(info.name, "x486");
    EXPECT_EQ(caps.mmx, 0);
    EXPECT_EQ(caps.sse, 0);
    EXPECT_EQ(caps.amd, 0);
    EXPECT_EQ(caps.extended, 0);
}

TEST(ProcessorCaps, SseUnusableWhenTheSystemDoesNotSaveItsRegisters) {
    ProcessorCaps caps{};
    InitProcessorCaps(caps, CapsAnswers("GenuineIntel", 6, kMmxBit | kSseBit | kSse2Bit), false);
    EXPECT_EQ(caps.sse, 1);
    EXPECT_EQ(caps.sseUsable, 0);
    EXPECT_EQ(caps.sse2, 1);
    SetProcessorCaps(caps);
    EXPECT_TRUE(HasMMX());
    EXPECT_FALSE(HasUsableSSE());
    EXPECT_FALSE(HasUsableSSE2());
    ResetProcessorCaps();
#if defined(__x86_64__)
    // Every x86-64 processor has MMX, SSE and SSE2.
    EXPECT_TRUE(HasMMX());
    EXPECT_TRUE(HasUsableSSE2());
#endif
}

}  // namespace
