#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"

namespace {

// Records every message box instead of showing it.
class RecordingBoxes : public IMessageBoxUi {
public:
    RecordingBoxes() { SetMessageBoxUi(this); }
    ~RecordingBoxes() override { SetMessageBoxUi(nullptr); }
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        std::lock_guard<std::mutex> hold(lock);
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        std::lock_guard<std::mutex> hold(lock);
        texts.push_back(text);
        return IDOK;
    }
    std::mutex lock;
    std::vector<std::string> texts;
};

struct Counters {
    int64_t bytes[kMemTypeCount];
    int64_t blocks;
    static Counters Now() {
        Counters c{};
        for (int i = 0; i < kMemTypeCount; ++i) c.bytes[i] = MemTypeBytes[i].load();
        c.blocks = AllocationCount.load();
        return c;
    }
    bool operator==(const Counters& o) const {
        return blocks == o.blocks && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
    }
};

std::string LogText() {
    logger_test::WaitUntil([] { return GetGlobalLogger().GetPendingBytes() == 0; });
    return logger_test::ReadText(GetLogFile());
}

const char kAllocFailureText[] =
    "A memory allocation request failed. Maybe there is no memory available or an internal error has occurred.";

TEST(TrackedAlloc, ZeroAndNegativeSizesFailWithAReportAndNoCountChange) {
    struct Case {
        int64_t size;
        int32_t kind;
        const char* name;
    };
    const Case cases[] = {{0, ALLOCATION_ERROR_ZERO_SIZE, "ALLOCATION_ERROR_ZERO_SIZE"},
                          {-5, ALLOCATION_ERROR_NEGATIVE_SIZE, "ALLOCATION_ERROR_NEGATIVE_SIZE"}};
    for (const Case& c : cases) {
        RecordingBoxes boxes;
        const Counters before = Counters::Now();
        EXPECT_EQ(TrackedAlloc(c.size, 7), nullptr);
        EXPECT_TRUE(Counters::Now() == before);
        EXPECT_EQ(LastAllocationError.load(), c.kind);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], kAllocFailureText);
        const std::string log = LogText();
        EXPECT_NE(log.find("****** ALLOCATION FAILURE ******"), std::string::npos);
        EXPECT_NE(log.find(std::string("Error: ") + c.name), std::string::npos);
        EXPECT_NE(log.find("****** ALLOCATION FAILURE END ******"), std::string::npos);
    }
}

TEST(TrackedAlloc, FailureLogCarriesLengthTypeReportAndCallStack) {
    RecordingBoxes boxes;
    EXPECT_EQ(TrackedAlloc(-1234, 7), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Len:\t\t-1234\r\nType:\t\t7(PI)"), std::string::npos);
    EXPECT_NE(log.find("Sum:\t\t"), std::string::npos);
    EXPECT_NE(log.find("Call stack ("), std::string::npos);
}

TEST(TrackedAlloc, BadTypeStillHandsOutACountedBlock) {
    RecordingBoxes boxes;
    const Counters before = Counters::Now();
    void* block = TrackedAlloc(100, 60);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 100);
    Counters after = Counters::Now();
    EXPECT_EQ(after.blocks, before.blocks + 1);
    after.blocks = before.blocks;
    EXPECT_TRUE(after == before);  // no type counter moved
    EXPECT_EQ(LastAllocationError.load(), ALLOCATION_ERROR_BAD_MEMTYPE);
    EXPECT_EQ(boxes.texts.size(), 1u);
    TrackedFree(block, 100, 60);  // released, reported again, not uncounted
    EXPECT_EQ(AllocationCount.load(), before.blocks);
    EXPECT_EQ(boxes.texts.size(), 2u);
}

TEST(TrackedAlloc, ZeroFilledTypesComeBackCleared) {
    // Type 16 has no name but is one of the zero-filled types; 300,000 bytes takes the streaming fill.
    for (int64_t size : {int64_t{100}, int64_t{300000}}) {
        auto* block = static_cast<unsigned char*>(TrackedAlloc(size, 16));
        ASSERT_NE(block, nullptr);
        bool allZero = true;
        for (int64_t i = 0; i < size; ++i) allZero = allZero && block[i] == 0;
        EXPECT_TRUE(allZero) << size;
        TrackedFree(block, size, 16);
    }
}

TEST(TrackedAlloc, FreeRestoresTheTypeCounter) {
    const int64_t before = MemTypeBytes[7].load();
    void* block = TrackedAlloc(100, 7);
    EXPECT_EQ(MemTypeBytes[7].load(), before + 100);
    TrackedFree(block, 100, 7);
    EXPECT_EQ(MemTypeBytes[7].load(), before);
}

TEST(TrackedAlloc, BadFreesAreReportedAndNeverRelease) {
    RecordingBoxes boxes;
    void* block = TrackedAlloc(64, 12);
    const Counters before = Counters::Now();
    TrackedFree(block, 0, 12);    // kind 4: kept
    TrackedFree(block, -8, 12);   // kind 8: kept
    TrackedFree(nullptr, 64, 12); // kind 2
    EXPECT_TRUE(Counters::Now() == before);
    EXPECT_EQ(LastAllocationError.load(), ALLOCATION_ERROR_NULL_POINTER);
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[0],
              "Memory deallocation failed. Maybe system resources are low or an internal error has occurred.");
    EXPECT_NE(LogText().find("****** DEALLOCATION FAILURE ******"), std::string::npos);
    TrackedFree(block, 64, 12);
}

// Counters are updated from every thread: after many alloc/free cycles they
// must be back exactly where they started.
TEST(TrackedAlloc, CountersReturnToStartAfterThreadedCycles) {
    const Counters before = Counters::Now();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            struct Block {
                void* p;
                int64_t size;
                int32_t type;
            };
            std::vector<Block> live;
            for (int i = 0; i < 4000; ++i) {
                const Block b{nullptr, 16 + (i * 37 + t) % 500, (i + t) % kMemTypeCount};
                live.push_back({TrackedAlloc(b.size, b.type), b.size, b.type});
                if (live.size() > 20) {
                    TrackedFree(live.front().p, live.front().size, live.front().type);
                    live.erase(live.begin());
                }
            }
            for (const Block& b : live) TrackedFree(b.p, b.size, b.type);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(Counters::Now() == before);
}

// A block taken on one thread and released on another, by threads that have
// ended, still leaves the counters where they were.
TEST(TrackedAlloc, CountsOfEndedThreadsStayInTheSums) {
    const Counters before = Counters::Now();
    void* block = nullptr;
    std::thread([&block] { block = TrackedAlloc(5000, 11); }).join();
    EXPECT_EQ(MemTypeBytes[11].load(), before.bytes[11] + 5000);
    EXPECT_EQ(AllocationCount.load(), before.blocks + 1);
    std::thread([block] { TrackedFree(block, 5000, 11); }).join();
    EXPECT_TRUE(Counters::Now() == before);
    EXPECT_EQ(MemTypeBytes[-1].load(), 0);
    EXPECT_EQ(MemTypeBytes[56].load(), 0);
}

TEST(TrackedAlloc, CountedMallocFeedsTheMallocFreeCounter) {
    const int64_t before = MemTypeBytes[36].load();
    void* block = CountedMalloc(1000, __FILE__, __LINE__);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(CountedMemSize(block), 1000u);
    EXPECT_EQ(MemTypeBytes[36].load(), before + static_cast<int64_t>(CountedMemSize(block)));
    CountedFree(block);
    EXPECT_EQ(MemTypeBytes[36].load(), before);
    EXPECT_EQ(CountedMemSize(nullptr), 0u);
    CountedFree(nullptr);
}

TEST(MemTypeNames, NamesAndBufferLimit) {
    char buffer[64];
    GetMemTypeName(7, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "PI");
    GetMemTypeName(36, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "malloc/free");
    GetMemTypeName(15, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "name n.a.");
    std::strcpy(buffer, "untouched");
    GetMemTypeName(7, buffer, 63);
    EXPECT_STREQ(buffer, "untouched");
    GetMemTypeName(7, nullptr, 64);
}

TEST(MemoryReport, LengthQueryThenFullReportEndingWithSum) {
    EXPECT_EQ(BuildMemoryReport(nullptr, nullptr, 3), 0);
    int32_t length = 0;
    ASSERT_EQ(BuildMemoryReport(nullptr, &length, 3), 1);
    ASSERT_GT(length, 0);
    std::vector<char> buffer(static_cast<size_t>(length), '\x7f');
    ASSERT_EQ(BuildMemoryReport(buffer.data(), &length, 3), 1);
    const std::string report(buffer.data());
    EXPECT_EQ(report.rfind("Base:\t\t", 0), 0u);
    EXPECT_NE(report.find("\r\nPI:\t\t"), std::string::npos);
    EXPECT_NE(report.find("\r\n\r\n"), std::string::npos);  // separator rows are empty lines
    EXPECT_NE(report.find("Video:\t\t"), std::string::npos);
    EXPECT_NE(report.find("(0/0)"), std::string::npos);       // no video pool yet
    EXPECT_NE(report.find("TLS:\t\t"), std::string::npos);
    EXPECT_NE(report.find("QZGUI:\t\t0\r\n"), std::string::npos);
    const size_t sum = report.rfind("Sum:\t\t");
    ASSERT_NE(sum, std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
    EXPECT_EQ(report.find("\r\n", sum), report.size() - 2);
    EXPECT_LT(report.size(), static_cast<size_t>(length));
}

TEST(MemoryReport, SumCountsTypesWithoutNameAndGroupsThousands) {
    auto sumOf = [] {
        int32_t length = 0;
        BuildMemoryReport(nullptr, &length, 3);
        std::vector<char> buffer(static_cast<size_t>(length));
        BuildMemoryReport(buffer.data(), &length, 3);
        std::string r(buffer.data());
        return r.substr(r.rfind("Sum:\t\t") + 6);
    };
    // Type 15 has no row but enters the sum.
    const std::string without = sumOf();
    void* block = TrackedAlloc(1234567, 15);
    const std::string withExtra = sumOf();
    TrackedFree(block, 1234567, 15);
    EXPECT_NE(withExtra, without);
    EXPECT_EQ(sumOf(), without);
    EXPECT_NE(withExtra.find('.'), std::string::npos);
}

TEST(MemoryReport, SmallBufferIsCutAndTerminated) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    int32_t length = sizeof buffer;
    EXPECT_EQ(BuildMemoryReport(buffer, &length, 3), 1);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
    EXPECT_GT(length, 16);
}

TEST(MemoryReport, OutsideFiguresComeFromTheirSources) {
    MemoryReportSources sources;
    sources.videoPoolTotalBytes = [] { return int64_t{2000000}; };
    sources.videoPoolBytesInUse = [] { return int64_t{1500}; };
    sources.guiAllocatedBytes = [] { return int64_t{4096}; };
    sources.videoCacheEntries = [] { return int32_t{7}; };
    SetMemoryReportSources(sources);
    int32_t length = 0;
    BuildMemoryReport(nullptr, &length, 3);
    std::vector<char> buffer(static_cast<size_t>(length));
    BuildMemoryReport(buffer.data(), &length, 3);
    SetMemoryReportSources({});
    const std::string report(buffer.data());
    EXPECT_NE(report.find("(2.000.000/1.500)"), std::string::npos);
    EXPECT_NE(report.find("(7)"), std::string::npos);
    EXPECT_NE(report.find("QZGUI:\t\t4.096\r\n"), std::string::npos);
}

}  // namespace
