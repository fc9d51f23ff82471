/*
 * Keeps bytes in a malloc'd ring described by a read offset, a write offset and a count. Writes
 * and reads copy at most two pieces, one up to the buffer end and one from its start, and growing
 * lays wrapped bytes out anew so that they stay in order. Equal offsets mean either empty or full,
 * so count_ decides which. Both offsets stay below the capacity once there is a buffer.
 */
#include "engine/video/readers/streams/ring_buffer_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log/logger.h"

CRingBufferQueue::~CRingBufferQueue() { std::free(buffer_); }

int CRingBufferQueue::Reserve(size_t bytes) {
    if (bytes == 0) return 0;
    if (buffer_ == nullptr) {
        buffer_ = static_cast<uint8_t*>(std::malloc(bytes));
        if (buffer_ == nullptr) return 0;
        capacity_ = bytes;
    }
    // Emptied before resizing, so nothing queued needs moving; a buffer already larger is kept.
    Reset();
    return capacity_ < bytes ? Resize(bytes) : 1;
}

int CRingBufferQueue::Resize(size_t capacity) {
    if (capacity == 0 || capacity < count_) return 0;
    if (capacity < capacity_) {
        // Shrinking: the queued bytes first move to the buffer start, so the
        // cut end holds none of them.
        std::rotate(buffer_, buffer_ + read_, buffer_ + capacity_);
        read_ = 0;
        write_ = count_;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(buffer_, capacity));
    // realloc leaves the old block valid on failure, so the queue keeps its bytes and its
    // capacity.
    if (grown == nullptr) return 0;
    buffer_ = grown;
    const size_t old = capacity_;
    capacity_ = capacity;
    // When growing, this also covers bytes that end exactly at the old end: write_ then moves from
    // 0 to the old capacity.
    if (read_ + count_ <= old) {
        write_ = (read_ + count_) % capacity_;
        return 1;
    }
    // Grown with wrapped bytes: the head at the buffer start follows the old
    // end as far as the new room allows; the rest moves down to the start.
    const size_t wrapped = read_ + count_ - old;
    // Growing from 10 to 12 with read_ at 3 and 10 queued: 3 bytes are wrapped, 2 go to offsets 10
    // and 11, and 1 moves to offset 0, so write_ becomes 1.
    const size_t appended = std::min(wrapped, capacity_ - old);
    std::memcpy(buffer_ + old, buffer_, appended);
    std::memmove(buffer_, buffer_ + appended, wrapped - appended);
    write_ = wrapped > appended ? wrapped - appended : old + appended;
    if (write_ == capacity_) write_ = 0;
    return 1;
}

int CRingBufferQueue::WriteQueue(const void* data, size_t length) {
    if (data == nullptr || length == 0) {
        TraceAtLoggerLevel("bad parameter to WriteQueue\n");
        return 0;
    }
    if (capacity_ - count_ < length) {
        size_t grown = capacity_;
        if (grown == 0) grown = length;
        while (grown < count_ + length) grown *= 2;
        if (!Resize(grown)) {
            TraceAtLoggerLevel("cannot realloc buffer\n");
            return 0;
        }
    }
    const size_t first = std::min(length, capacity_ - write_);
    std::memcpy(buffer_ + write_, data, first);
    std::memcpy(buffer_, static_cast<const uint8_t*>(data) + first, length - first);
    write_ = first < length ? length - first : write_ + first;
    if (write_ == capacity_) write_ = 0;
    count_ += length;
    return 1;
}

int CRingBufferQueue::ReadQueue(void* buffer, size_t length) {
    if (buffer == nullptr || length == 0) {
        TraceAtLoggerLevel("bad parameter in ReadQueue\n");
        return 0;
    }
    const size_t n = std::min(length, count_);
    const size_t first = std::min(n, capacity_ - read_);
    // Skipped when nothing is queued, as buffer_ may still be null.
    if (n > 0) {
        std::memcpy(buffer, buffer_ + read_, first);
        std::memcpy(static_cast<uint8_t*>(buffer) + first, buffer_, n - first);
    }
    read_ = first < n ? n - first : read_ + first;
    if (read_ == capacity_) read_ = 0;
    count_ -= n;
    return 1;
}

void CRingBufferQueue::Reset() {
    count_ = 0;
    read_ = write_ = 0;
}
