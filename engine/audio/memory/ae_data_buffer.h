#pragma once
// `CAEDataBuffer`: the first-in-first-out byte store of one channel that an
// effect with latency, an asynchronous or a stretching effect keeps its input
// in, with stream markers (`TAEMarker`) that travel with the bytes.
//
// The producer requests room, writes, optionally adds markers and validates;
// the consumer brackets one processing call with BeginCycle/EndCycle, takes a
// contiguous run of unread bytes with GetDataPointer and releases what it no
// longer needs with Invalidate. Read bytes stay until invalidated, so that a
// consumer can give a tail back (ReturnUnread) or start over (Rewind).
//
// The block is either linear (kept bytes [B + gap, write)) or wrapped (older
// upper region [write + gap, dataEnd), newer lower region [B, write)).
// Stream counters are 64 bits: a buffer that never drains completely keeps
// counting for as long as playback runs.
//
// A buffer has no lock of its own: its owner effect's lock guards it; the
// marker list takes its own list lock.

#include <cstdint>

#include "engine/audio/memory/mr_list.h"

// One stream marker, 160 bytes, passed in arrays.
struct TAEMarker {
    int32_t kind;          // kAEMarker*
    int32_t zero0;
    int64_t position;      // byte offset in the stream (see AddMarkers/GetMarkers)
    int64_t zero1;
    int64_t value;         // second value, passed through unchanged
    char name[30];         // kind 32 only: at most 29 characters and a zero
    char zero2[98];
};
static_assert(sizeof(TAEMarker) == 160);

inline constexpr int32_t kAEMarkerBeat = 1;
inline constexpr int32_t kAEMarkerDataEnd = 2;
inline constexpr int32_t kAEMarkerLoopEnd = 4;
inline constexpr int32_t kAEMarkerBar = 8;
inline constexpr int32_t kAEMarkerQuarter = 16;
inline constexpr int32_t kAEMarkerNamed = 32;
inline constexpr int32_t kAEMarkerOther = 0x8000;

// "Beat", "Data end", "Loop end", "Bar", "Quar", the record's own name for a
// named marker; null for any other kind and for a null record.
const char* GetAEMarkerKindName(const TAEMarker* marker);

// The stretch record of Invalidate: a factor and an exactness flag.
struct AEStretch {
    float factor;
    uint8_t exact;
};

inline constexpr uint32_t kAEStatusCreated = 1;
inline constexpr uint32_t kAEStatusRewound = 4;
inline constexpr uint32_t kAEStatusUnderrun = 8;
inline constexpr uint32_t kAECycleCounting = 4;

class CAEDataBuffer {
public:
    // A nonzero initial size allocates the first block.
    explicit CAEDataBuffer(int initialSize = 0);
    ~CAEDataBuffer();
    CAEDataBuffer(const CAEDataBuffer&) = delete;
    CAEDataBuffer& operator=(const CAEDataBuffer&) = delete;

    // Frees the block; counters and markers stay.
    void FreeMemory();
    // Frees the block, restarts the counters and deletes the markers.
    void Reset();

    // A write position with at least `size` free bytes behind it (nothing is
    // reserved), or null. preferredSize asks for more room when the block must grow.
    char* RequestBuffer(int size, int preferredSize);
    // Commits bytes written at the write position; returns how many.
    int ValidateBuffer(char* pointer, int length);
    // 0; -3 for a null source or length <= 0; -2 when not all bytes were taken.
    int WriteData(const char* source, int length);
    // A contiguous run of `length` unread bytes, now read; null when not possible
    // (too few unread bytes also set kAEStatusUnderrun).
    char* GetDataPointer(int length);
    // Releases kept bytes (-1: exactly the read bytes), stretched by the record's
    // factor in whole frames of frameBytes. Returns the bytes released.
    int Invalidate(int length, const AEStretch* stretch, int frameBytes);
    // Gives back the tail of the last handed-out block from `pointer` on.
    // 0, -8 (null pointer or length <= 0), -4 (no block), -3 (pointer outside
    // the last block), -1 (last block outside the memory block).
    int ReturnUnread(char* pointer, int length);
    // Makes every kept byte unread again; returns how many were read.
    int Rewind();

    int GetUnreadCount() const;
    int GetReadCount() const;
    int BeginCycle();
    int EndCycle();
    int GetCycleValidated() const;

    // Adds markers for the block at writePointer (before it is validated);
    // positions are relative to that block. Returns how many were added.
    int AddMarkers(char* writePointer, const TAEMarker* markers, int count, double factor);
    // The markers of the last handed-out block, relative to its start; returns
    // how many match (may exceed max; out may be null to ask for the count).
    int GetMarkers(char* blockPointer, TAEMarker* out, int max);

    uint32_t GetStatus() const { return status_; }
    int GetCapacity() const { return capacity_; }
    int64_t GetWritten() const { return written_; }
    int64_t GetRead() const { return read64_; }
    double GetStretchRemainder() const { return stretchRemainder_; }
    int GetMarkerCount() const { return markers_ == nullptr ? 0 : static_cast<int>(markers_->GetCount()); }

private:
    struct Regions {
        int upperUnread = 0, lowerUnread = 0, upperRead = 0, lowerRead = 0;
    };
    bool Linear() const { return write_ == dataEnd_; }
    bool ReadInUpper() const { return !Linear() && read_ > write_; }
    Regions Sizes() const;
    int Kept() const;
    char* End() const { return data_ + capacity_; }
    int TailRoom() const { return data_ == nullptr ? 0 : static_cast<int>(End() - dataEnd_); }
    int Reorganize(int minSize);
    void ClearLastBlock() {
        lastBlock_ = nullptr;
        lastBlockLength_ = 0;
    }
    void DeleteMarkers();

    char* data_ = nullptr;
    int capacity_ = 0;
    int freeGap_ = 0;
    char* write_ = nullptr;
    char* read_ = nullptr;
    char* dataEnd_ = nullptr;
    char* lastBlock_ = nullptr;
    int lastBlockLength_ = 0;
    int64_t written_ = 0;
    int64_t read64_ = 0;
    CMRList<TAEMarker>* markers_ = nullptr;
    int64_t keptStart_ = 0;
    uint32_t cycleState_ = 0;
    int cycleValidated_ = -1;
    uint32_t status_ = kAEStatusCreated;
    double stretchRemainder_ = 0.0;
};
