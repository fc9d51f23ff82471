#pragma once
// A first-in, first-out queue of bytes in one growable circular buffer: the
// web stream reader keeps a stream's decoded sound in one, filled and drained
// in pieces of any size. No locking of its own: its users serialise calls.

#include <cstddef>
#include <cstdint>

class CRingBufferQueue {
public:
    CRingBufferQueue() = default;
    CRingBufferQueue(const CRingBufferQueue&) = delete;
    CRingBufferQueue& operator=(const CRingBufferQueue&) = delete;
    ~CRingBufferQueue();

    // Empties the queue and makes room for at least `bytes`; 0 for 0 bytes
    // or when the memory is not there.
    int Reserve(size_t bytes);
    // A new capacity keeping the queued bytes in order; 0 for 0, for less
    // than is queued, or when the memory is not there.
    int Resize(size_t capacity);
    // Appends the bytes, doubling the capacity as often as they need (a
    // queue never reserved grows straight to the length). 0 for no data or
    // no length (logged) or when the memory is not there.
    int WriteQueue(const void* data, size_t length);
    // Takes up to `length` bytes (fewer when fewer are queued; Count says how
    // many are there); 0 only for no buffer or no length (logged).
    int ReadQueue(void* buffer, size_t length);
    void Reset();

    size_t Capacity() const { return capacity_; }
    size_t Count() const { return count_; }

private:
    size_t capacity_ = 0;
    size_t count_ = 0;
    uint8_t* buffer_ = nullptr;
    size_t read_ = 0;   // offsets into the buffer
    size_t write_ = 0;
};
