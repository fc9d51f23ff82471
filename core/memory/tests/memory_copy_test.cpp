#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory_copy.h"
#include "core/memory/processor_features.h"

namespace {

struct Routine {
    const char* name;
    CopyRoutine copy;
};

const Routine kRoutines[] = {
    {"CopyMemoryFast", CopyMemoryFast},
    {"CopyMemoryWords", CopyMemoryWords},
    {"CopyBlocks16Streaming", CopyBlocks16Streaming},
    {"CopyBlocks16StreamingPrefetch", CopyBlocks16StreamingPrefetch},
    {"CopyMemoryAmd", CopyMemoryAmd},
    {"CopyMemorySse", CopyMemorySse},
};

// Sizes around every threshold of the routines: 16-byte blocks, 32/64-byte
// pieces, 4 KiB blocks, the 32 KiB / 64 KiB / 197 KiB steps of the AMD copy and
// the 256 KiB streaming threshold.
const size_t kSizes[] = {0,     1,     3,     15,    16,     17,     31,     63,     64,     65,    1000,
                         4095,  4097,  32769, 65535, 65536,  65537,  201727, 201729, 262143, 262144,
                         262145, 300001, 1244160};

// Copies into a destination surrounded by guard bytes, at source and
// destination offsets 0..3 from 16-byte alignment, and checks every byte.
void CheckRoutine(const Routine& r) {
    for (size_t size : kSizes) {
        // The source bytes, made once for the size: a fresh copy for every offset.
        std::vector<unsigned char> pattern(size + 64);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 131 + 7);
        for (size_t srcOff : {0u, 1u, 8u}) {
            for (size_t dstOff : {0u, 1u, 3u, 8u}) {
                std::vector<unsigned char> src = pattern;
                std::vector<unsigned char> dst(size + 64, 0xEE);
                const size_t s0 = (16 - reinterpret_cast<uintptr_t>(src.data()) % 16) % 16 + srcOff;
                const size_t d0 = (16 - reinterpret_cast<uintptr_t>(dst.data()) % 16) % 16 + dstOff;
                r.copy(dst.data() + d0, src.data() + s0, size);
                ASSERT_EQ(std::memcmp(dst.data() + d0, src.data() + s0, size), 0)
                    << r.name << " size " << size << " src+" << srcOff << " dst+" << dstOff;
                for (size_t i = 0; i < d0; ++i) ASSERT_EQ(dst[i], 0xEE) << r.name << " wrote before";
                for (size_t i = d0 + size; i < dst.size(); ++i) ASSERT_EQ(dst[i], 0xEE) << r.name << " wrote after";
            }
        }
    }
}

class MemoryCopy : public ::testing::Test {
protected:
    void TearDown() override { ResetProcessorFeatures(); }
};

TEST_F(MemoryCopy, EveryRoutineCopiesExactlyTheGivenBytes) {
    for (const Routine& r : kRoutines) CheckRoutine(r);
}

// The 16-byte block copies used to leave the bytes past the last whole block
// alone; a picture of 720 x 576 x 3 + 5 bytes must come out whole.
TEST_F(MemoryCopy, BlockCopiesIncludeTheTail) {
    const size_t size = 720 * 576 * 3 + 5;
    std::vector<unsigned char> src(size, 0xAB), dst(size, 0);
    CopyBlocks16Streaming(dst.data(), src.data(), size);
    EXPECT_EQ(dst[size - 1], 0xAB);
    std::fill(dst.begin(), dst.end(), 0);
    CopyBlocks16StreamingPrefetch(dst.data(), src.data(), 7);  // smaller than one block
    EXPECT_EQ(std::memcmp(dst.data(), src.data(), 7), 0);
}

TEST_F(MemoryCopy, WithoutStreamingStoresThePlainPathsCopyAlike) {
    SetProcessorFeatures({0, 0, 0, 0, 0});
    EXPECT_FALSE(IsStreamingEnabled());
    EXPECT_FALSE(IsMmxEnabled());
    for (const Routine& r : kRoutines) CheckRoutine(r);
}

TEST_F(MemoryCopy, ZeroFillClearsAMisalignedRegionExactly) {
    for (bool streaming : {true, false}) {
        if (!streaming) SetProcessorFeatures({0, 0, 0, 0, 0});
        for (size_t size : {size_t{300000}, size_t{262143}, size_t{33}}) {
            std::vector<unsigned char> buffer(size + 64, 0x5A);
            unsigned char* start = buffer.data() + 16 - reinterpret_cast<uintptr_t>(buffer.data()) % 16 + 5;
            ZeroMemoryFast(start, size);
            for (size_t i = 0; i < size; ++i) ASSERT_EQ(start[i], 0) << size << " at " << i;
            EXPECT_EQ(start[-1], 0x5A);
            EXPECT_EQ(start[size], 0x5A);
        }
    }
    ZeroMemoryFast(nullptr, 100);  // nothing happens
}

TEST_F(MemoryCopy, CodesChooseTheRoutine) {
    EXPECT_EQ(CopyRoutineForCode(1), &CopyMemoryAmd);
    EXPECT_EQ(CopyRoutineForCode(2), &CopyMemoryWords);
    EXPECT_EQ(CopyRoutineForCode(3), &CopyBlocks16Streaming);
    EXPECT_EQ(CopyRoutineForCode(4), &CopyBlocks16StreamingPrefetch);
    EXPECT_EQ(CopyRoutineForCode(5), &CopyMemorySse);
    EXPECT_EQ(CopyRoutineForCode(0), &CopyMemoryFast);
    EXPECT_EQ(CopyRoutineForCode(-1), &CopyMemoryFast);
    EXPECT_EQ(CopyRoutineForCode(9), &CopyMemoryFast);
}

TEST_F(MemoryCopy, StartUpBenchmarkPicksACodeAndLeavesNoCountedMemory) {
    EXPECT_GE(BenchmarkCopyRoutine("memcpy:                  ", CopyMemoryWords, 4096, 2), 0.0);
    EXPECT_LT(BenchmarkCopyRoutine("none", nullptr, 4096, 2), 0.0);
    const int code = FindFastestCopyRoutine(65536, 2);
    EXPECT_TRUE(code == 0 || code == 1) << code;
    RunCopyBenchmark();
    const int chosen = FastestCopyRoutine.load();
    EXPECT_TRUE(chosen == 0 || chosen == 1) << chosen;
    FastestCopyRoutine.store(-1);
}

}  // namespace
