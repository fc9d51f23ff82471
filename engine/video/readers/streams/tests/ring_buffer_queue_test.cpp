// The byte queue of stream sound: wrapping writes and reads, growth that keeps
// the order of wrapped bytes, and the refusals.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/video/readers/streams/ring_buffer_queue.h"

namespace ring_buffer_queue_test {

std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

std::vector<uint8_t> Drain(CRingBufferQueue& q) {
    std::vector<uint8_t> out(q.Count());
    if (!out.empty()) {
        EXPECT_EQ(q.ReadQueue(out.data(), out.size()), 1);
    }
    return out;
}

TEST(RingBufferQueue, AWriteWrapsAtTheEndOfTheBuffer) {
    CRingBufferQueue q;
    ASSERT_EQ(q.Reserve(128), 1);
    std::vector<uint8_t> skip(90);
    ASSERT_EQ(q.WriteQueue(Bytes(90, 0).data(), 90), 1);
    ASSERT_EQ(q.ReadQueue(skip.data(), 90), 1);  // both positions at 90
    const std::vector<uint8_t> data = Bytes(100, 7);
    ASSERT_EQ(q.WriteQueue(data.data(), data.size()), 1);  // 38 at the end, 62 at the start
    EXPECT_EQ(q.Capacity(), 128u);
    EXPECT_EQ(Drain(q), data);
    EXPECT_EQ(q.Count(), 0u);
}

TEST(RingBufferQueue, GrowingKeepsWrappedBytesInOrder) {
    // A full wrapped queue of 16 grown by writes of several sizes, and by Resize.
    for (size_t extra : {size_t{1}, size_t{5}, size_t{16}, size_t{40}}) {
        CRingBufferQueue q;
        ASSERT_EQ(q.Reserve(16), 1);
        std::vector<uint8_t> sink(10);
        ASSERT_EQ(q.WriteQueue(Bytes(10, 0).data(), 10), 1);
        ASSERT_EQ(q.ReadQueue(sink.data(), 10), 1);
        std::vector<uint8_t> expected = Bytes(16, 100);  // wraps after 6 bytes
        ASSERT_EQ(q.WriteQueue(expected.data(), 16), 1);
        const std::vector<uint8_t> more = Bytes(extra, 200);
        ASSERT_EQ(q.WriteQueue(more.data(), more.size()), 1);
        size_t capacity = 16;
        while (capacity < 16 + extra) capacity *= 2;
        EXPECT_EQ(q.Capacity(), capacity);
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(Drain(q), expected) << extra;
    }
    // Resize with a wrapped tail longer than the new room: part moves down.
    CRingBufferQueue q;
    ASSERT_EQ(q.Reserve(10), 1);
    std::vector<uint8_t> sink(3);
    ASSERT_EQ(q.WriteQueue(Bytes(3, 0).data(), 3), 1);
    ASSERT_EQ(q.ReadQueue(sink.data(), 3), 1);
    const std::vector<uint8_t> data = Bytes(10, 50);  // 7 at the end, 3 at the start
    ASSERT_EQ(q.WriteQueue(data.data(), 10), 1);
    ASSERT_EQ(q.Resize(12), 1);
    const std::vector<uint8_t> tail = Bytes(2, 90);
    ASSERT_EQ(q.WriteQueue(tail.data(), 2), 1);
    std::vector<uint8_t> all = data;
    all.insert(all.end(), tail.begin(), tail.end());
    EXPECT_EQ(Drain(q), all);
    // Shrinking keeps what is queued, never below it.
    ASSERT_EQ(q.WriteQueue(data.data(), 10), 1);
    EXPECT_EQ(q.Resize(9), 0);
    ASSERT_EQ(q.Resize(10), 1);
    EXPECT_EQ(Drain(q), data);
}

TEST(RingBufferQueue, ReadsTakeWhatIsThereAndBadCallsAreRefused) {
    CRingBufferQueue q;
    uint8_t out[8] = {};
    EXPECT_EQ(q.Reserve(0), 0);
    EXPECT_EQ(q.ReadQueue(out, 8), 1);  // nothing queued, nothing reserved
    // Never reserved: grows straight to the length.
    const std::vector<uint8_t> data = Bytes(5, 1);
    ASSERT_EQ(q.WriteQueue(data.data(), 5), 1);
    EXPECT_EQ(q.Capacity(), 5u);
    EXPECT_EQ(q.ReadQueue(out, 8), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), data);
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(q.WriteQueue(nullptr, 4), 0);
    EXPECT_EQ(q.WriteQueue(data.data(), 0), 0);
    EXPECT_EQ(q.ReadQueue(nullptr, 4), 0);
    EXPECT_EQ(q.ReadQueue(out, 0), 0);
    EXPECT_EQ(q.Resize(0), 0);
    // Reserve empties the queue and keeps a larger buffer.
    ASSERT_EQ(q.WriteQueue(data.data(), 5), 1);
    ASSERT_EQ(q.Reserve(3), 1);
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(q.Capacity(), 5u);
    ASSERT_EQ(q.Reserve(64), 1);
    EXPECT_EQ(q.Capacity(), 64u);
}

}  // namespace ring_buffer_queue_test
