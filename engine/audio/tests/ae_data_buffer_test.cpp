// Effect data buffers: both states, reads across the wrap, invalidation (also
// stretched), returns, rewinds and markers. Fresh audio blocks are poisoned, so
// a read of bytes that were never validated shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/audio/memory/ae_data_buffer.h"
#include "engine/audio/tests/audio_test_support.h"

namespace {
// The factor 7 makes the pattern repeat only after 256 bytes, so data that is shifted or joined in
// the wrong order does not match: bytes 0, 1 and 37 are 1, 8 and 4.
unsigned char StreamByte(int i) { return static_cast<unsigned char>(i * 7 + 1); }

// Writes the stream bytes [from, from + n) through request and validate.
char* WriteStream(CAEDataBuffer& b, int from, int n) {
    // The bytes written here stay outside the stream until ValidateBuffer takes the same pointer.
    // Null is passed on to the caller, with nothing written through it.
    char* at = b.RequestBuffer(n, 0);
    if (at == nullptr) return nullptr;
    for (int i = 0; i < n; ++i) at[i] = static_cast<char>(StreamByte(from + i));
    EXPECT_EQ(b.ValidateBuffer(at, n), n);
    return at;
}

// The ASSERTs leave only this helper, not the calling test, so after a failure the caller runs on.
// A null p fails even for n = 0.
void ExpectStream(const char* p, int from, int n) {
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(static_cast<unsigned char>(p[i]), StreamByte(from + i)) << "stream byte " << from + i;
    }
}

// Block of 220 bytes: 200 written, 100 read and released. Linear, 100 bytes
// free in front of the kept bytes and 20 at the tail.
struct GapBuffer {
    // Declared before b, so the hook is in place when b allocates its block and is removed only
    // after b is destroyed.
    audio_test::PoisonedAudioMemory poison;
    CAEDataBuffer b;
    char* start = nullptr;
    GapBuffer() {
        // Nothing is validated yet, so the request inside WriteStream is expected to give this
        // same address; the tests compare against it as the block start.
        start = b.RequestBuffer(200, 220);
        WriteStream(b, 0, 200);
        ExpectStream(b.GetDataPointer(100), 0, 100);
        EXPECT_EQ(b.Invalidate(100, nullptr, 1), 100);
    }
};

TEST(AEDataBuffer, MemoryIsCountedUnderTypeThirtyTwoAndFreedWithItsSize) {
    const int64_t before = MemTypeBytes[kAudioMemType].load();
    {
        CAEDataBuffer b(4096);
        EXPECT_EQ(b.GetCapacity(), 4096);
        EXPECT_EQ(MemTypeBytes[kAudioMemType].load(), before + 4096);
    }
    EXPECT_EQ(MemTypeBytes[kAudioMemType].load(), before);
    EXPECT_EQ(AllocAudioMemory(0), nullptr);
    void* p = AllocAudioMemory(16);
    FreeAudioMemory(p, 0);  // size 0 frees nothing
    // The block is still counted, so it has to be freed again with its true size, which the caller
    // must keep.
    EXPECT_EQ(MemTypeBytes[kAudioMemType].load(), before + 16);
    FreeAudioMemory(p, 16);
    FreeAudioMemory(nullptr, 16);
    EXPECT_EQ(MemTypeBytes[kAudioMemType].load(), before);
}

TEST(AEDataBuffer, RequestWrapsOnlyIntoAGapLargerThanTheRequest) {
    {
        GapBuffer g;
        EXPECT_EQ(g.b.RequestBuffer(60, 0), g.start);  // wraps to the block start
    }
    {
        GapBuffer g;
        // The kept 100 bytes move to the block start and the new room follows at offset 100; 100 +
        // 100 fits in 220, so the block does not grow. Pointers taken earlier into the kept bytes
        // are stale after this.
        char* at = g.b.RequestBuffer(100, 0);  // exactly the gap: reorganise instead
        EXPECT_EQ(at, g.start + 100);
        EXPECT_EQ(g.b.GetCapacity(), 220);
        ExpectStream(g.b.GetDataPointer(100), 100, 100);
    }
    {
        // Nothing kept and room enough: the block start again, whatever the positions.
        audio_test::PoisonedAudioMemory poison;
        CAEDataBuffer b;
        char* first = WriteStream(b, 0, 64);
        b.GetDataPointer(40);
        EXPECT_EQ(b.Invalidate(-1, nullptr, 1), 40);
        b.GetDataPointer(24);
        b.Invalidate(24, nullptr, 1);
        EXPECT_EQ(b.RequestBuffer(64, 0), first);
        EXPECT_EQ(b.GetWritten(), 0);  // all released: the stream counters restart
    }
}

TEST(AEDataBuffer, ReadsAcrossTheWrapComeBackContiguousInOrder) {
    struct Case {
        const char* name;
        int firstRead;  // read and released from the upper region after the wrap
        int length;
    };
    // Each case starts with upper bytes 100 to 199 and lower bytes 200 to 259. Reading 110 needs
    // 10 lower bytes, which fit in the tail of 20; reading 150 needs 50, which do not; with 90
    // released, reading 30 joins 10 upper and 20 lower bytes.
    const Case cases[] = {
        {"tail room takes the lower bytes", 0, 110},
        {"reorganise when the tail is too small", 0, 150},
        {"upper rest fits the gap", 90, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GapBuffer g;
        char* lower = g.b.RequestBuffer(60, 0);
        ASSERT_EQ(lower, g.start);
        for (int i = 0; i < 60; ++i) lower[i] = static_cast<char>(StreamByte(200 + i));
        ASSERT_EQ(g.b.ValidateBuffer(lower, 60), 60);
        EXPECT_EQ(g.b.GetUnreadCount(), 160);
        if (c.firstRead > 0) {
            ExpectStream(g.b.GetDataPointer(c.firstRead), 100, c.firstRead);
            EXPECT_EQ(g.b.Invalidate(c.firstRead, nullptr, 1), c.firstRead);
        }
        const int from = 100 + c.firstRead;
        ExpectStream(g.b.GetDataPointer(c.length), from, c.length);
        // Unread part of the 100 + 60 bytes: 50, 10 and 40 for the three cases. It must not be 0,
        // since a zero length read returns null.
        const int rest = 160 - c.firstRead - c.length;
        EXPECT_EQ(g.b.GetUnreadCount(), rest);
        ExpectStream(g.b.GetDataPointer(rest), from + c.length, rest);
        // Rewind takes back the bytes read since the last release, so both reads count, and the
        // whole range can then be read in one piece.
        EXPECT_EQ(g.b.Rewind(), c.length + rest);
        ExpectStream(g.b.GetDataPointer(c.length + rest), from, c.length + rest);
    }
}

TEST(AEDataBuffer, ValidationCommitsOnlyAtTheWritePositionAndOnlyTheRoom) {
    audio_test::TraceLines trace;
    CAEDataBuffer b;
    char* at = b.RequestBuffer(32, 0);
    // A pointer that is not the write position commits nothing and leaves no trace line, and the
    // same holds for null.
    EXPECT_EQ(b.ValidateBuffer(at + 1, 8), 0);
    EXPECT_EQ(b.ValidateBuffer(nullptr, 8), 0);
    EXPECT_TRUE(trace.Get().empty());
    // Asking for 40 with room for 32 commits 32 and reports it, rather than refusing the call.
    EXPECT_EQ(b.ValidateBuffer(at, 40), 32);
    EXPECT_TRUE(trace.Has("CAEDataBuffer::ValidateBuffer error: you can not validate more bytes"));
    EXPECT_EQ(b.GetWritten(), 32);
    EXPECT_EQ(b.RequestBuffer(0, 0), nullptr);
    // WriteData answers with a status, not a byte count: 0 is success, -3 a null source or zero
    // length.
    EXPECT_EQ(b.WriteData(nullptr, 4), -3);
    EXPECT_EQ(b.WriteData("abcd", 0), -3);
    EXPECT_EQ(b.WriteData("abcd", 4), 0);
    EXPECT_EQ(b.GetUnreadCount(), 36);
}

TEST(AEDataBuffer, UnderrunSetsItsBitAndRewindClearsIt) {
    audio_test::TraceLines trace;
    CAEDataBuffer empty;
    EXPECT_EQ(empty.GetDataPointer(4), nullptr);  // no block
    EXPECT_EQ(empty.GetCycleValidated(), -1);
    CAEDataBuffer b;
    WriteStream(b, 0, 16);
    EXPECT_EQ(b.GetDataPointer(0), nullptr);
    EXPECT_TRUE(trace.Has("CAEDataBuffer::GetDataPointer warning: zero length buffer requested"));
    // One byte too many gives nothing at all and leaves the read position alone: the next read
    // still starts at byte 0.
    EXPECT_EQ(b.GetDataPointer(17), nullptr);
    EXPECT_NE(b.GetStatus() & kAEStatusUnderrun, 0u);
    ExpectStream(b.GetDataPointer(10), 0, 10);
    EXPECT_EQ(b.Rewind(), 10);
    EXPECT_EQ(b.GetStatus() & kAEStatusUnderrun, 0u);
    EXPECT_NE(b.GetStatus() & kAEStatusRewound, 0u);
    b.EndCycle();
    EXPECT_EQ(b.GetStatus() & kAEStatusRewound, 0u);
    ExpectStream(b.GetDataPointer(16), 0, 16);
}

TEST(AEDataBuffer, InvalidateReleasesReadBytesAndStretchesByWholeFrames) {
    audio_test::TraceLines trace;
    CAEDataBuffer b;
    WriteStream(b, 0, 40);
    b.GetDataPointer(12);
    EXPECT_EQ(b.Invalidate(-1, nullptr, 1), 12);  // exactly the read bytes
    EXPECT_EQ(b.GetUnreadCount(), 28);
    EXPECT_TRUE(trace.Get().empty());
    b.GetDataPointer(8);
    const AEStretch half{0.5f, 0};
    EXPECT_EQ(b.Invalidate(10, &half, 4), 4);  // 5 bytes -> one frame, 1.0 carried
    EXPECT_DOUBLE_EQ(b.GetStretchRemainder(), 1.0);
    // Of the 8 bytes read, 4 are released; the carried byte still counts as read until it
    // completes a frame.
    EXPECT_EQ(b.GetReadCount(), 4);
    EXPECT_EQ(b.Invalidate(6, &half, 4), 4);  // 3 + 1 carried -> one frame
    EXPECT_DOUBLE_EQ(b.GetStretchRemainder(), 0.0);
    // Releasing unread bytes warns and moves the read position past them.
    EXPECT_EQ(b.Invalidate(10, nullptr, 1), 10);
    EXPECT_TRUE(trace.Has("CAEDataBuffer::Invalidate warning: some of the data"));
    // 12 + 4 + 4 bytes were released before and 10 unread ones now, so reading resumes at 30.
    ExpectStream(b.GetDataPointer(10), 30, 10);
    // A one-frame loss of an inexact stretch keeps that frame.
    CAEDataBuffer c;
    WriteStream(c, 0, 16);
    c.GetDataPointer(8);
    trace.Clear();
    const AEStretch exact{1.0f, 1};
    // 12 is one 4-byte frame more than the 8 bytes read, so only 8 are released and bytes 8 to 11
    // survive.
    EXPECT_EQ(c.Invalidate(12, &exact, 4), 8);
    EXPECT_TRUE(trace.Has("CAEDataBuffer::Invalidate warning: one sample of the data"));
    ExpectStream(c.GetDataPointer(8), 8, 8);
}

TEST(AEDataBuffer, ReturnUnreadGivesBackTheTailOfTheLastBlock) {
    CAEDataBuffer none;
    char dummy = 0;
    EXPECT_EQ(none.ReturnUnread(&dummy, 1), -4);
    CAEDataBuffer b;
    WriteStream(b, 0, 32);
    char* block = b.GetDataPointer(20);
    EXPECT_EQ(b.ReturnUnread(nullptr, 4), -8);
    EXPECT_EQ(b.ReturnUnread(block + 16, 0), -8);
    // Offset 21 lies past the end of the 20-byte block; 16 + 4 ends exactly on it and is accepted.
    EXPECT_EQ(b.ReturnUnread(block + 21, 4), -3);
    EXPECT_EQ(b.ReturnUnread(block + 16, 4), 0);
    EXPECT_EQ(b.GetRead(), 16);
    EXPECT_EQ(b.GetUnreadCount(), 16);
    ExpectStream(b.GetDataPointer(16), 16, 16);
}

TAEMarker Marker(int32_t kind, int64_t position) {
    TAEMarker m{};
    m.kind = kind;
    m.position = position;
    return m;
}

TEST(AEDataBuffer, MarkersFollowTheLoopEndAndDataEndRules) {
    audio_test::TraceLines trace;
    CAEDataBuffer b;
    char* at = b.RequestBuffer(100, 0);
    const TAEMarker first[] = {Marker(kAEMarkerLoopEnd, 10), Marker(kAEMarkerBeat, 10), Marker(kAEMarkerBeat, 10),
                               Marker(kAEMarkerBar, 5), Marker(kAEMarkerBar, 5), Marker(0x40, 1)};
    // Markers go in before ValidateBuffer, while the pointer is still the write position;
    // validating moves that position, so each later batch needs a fresh request.
    EXPECT_EQ(b.AddMarkers(at + 1, first, 6, 1.0), 0);  // not the write position
    EXPECT_EQ(b.AddMarkers(at, first, 0, 1.0), 0);
    // The second beat and the second bar repeat an earlier kind and position, and kind 0x40 is not
    // taken.
    EXPECT_EQ(b.AddMarkers(at, first, 6, 1.0), 3);  // loop end, one beat, one bar
    b.ValidateBuffer(at, 100);
    TAEMarker named = Marker(kAEMarkerNamed, 2);
    std::memset(named.name, 'x', sizeof named.name);  // unterminated from outside
    const TAEMarker second[] = {named, Marker(kAEMarkerDataEnd, 3), Marker(kAEMarkerBeat, 4)};
    at = b.RequestBuffer(50, 0);
    EXPECT_EQ(b.AddMarkers(at, second, 3, 1.0), 3);  // the closing test is made once per call
    b.ValidateBuffer(at, 50);
    at = b.RequestBuffer(10, 0);
    EXPECT_EQ(b.AddMarkers(at, second + 2, 1, 1.0), 0);  // closed after a data end
    EXPECT_EQ(b.GetMarkerCount(), 6);

    char* older = b.GetDataPointer(100);
    char* block = b.GetDataPointer(50);
    EXPECT_EQ(b.GetMarkers(older, nullptr, 0), 0);
    EXPECT_TRUE(trace.Has("CAEDataBuffer::GetMarkers: only markers belonging to the last data buffer"));
    ASSERT_EQ(b.GetMarkers(block, nullptr, 0), 3);
    // Two slots for three markers: the return value is the number available, not the number
    // copied, so a caller must limit its loop to its own array.
    TAEMarker out[2];
    EXPECT_EQ(b.GetMarkers(block, out, 2), 3);
    // Positions come back relative to the block: stream position 100 + 2 becomes 2, since this
    // block starts at 100.
    EXPECT_EQ(out[0].position, 2);
    EXPECT_EQ(std::strlen(out[0].name), 29u);
    EXPECT_STREQ(GetAEMarkerKindName(&out[1]), "Data end");
    EXPECT_EQ(GetAEMarkerKindName(nullptr), nullptr);
    const TAEMarker other = Marker(kAEMarkerOther, 0);
    EXPECT_EQ(GetAEMarkerKindName(&other), nullptr);
    // Markers of released bytes go at the next invalidation.
    b.Invalidate(100, nullptr, 1);
    // The call before released the bytes of the first batch; this one drops its three markers, so
    // 3 of 6 remain.
    b.Invalidate(10, nullptr, 1);
    EXPECT_EQ(b.GetMarkerCount(), 3);
    b.Reset();
    EXPECT_EQ(b.GetMarkerCount(), 0);
}

TEST(AEDataBuffer, MarkerPositionsScaleByTheFactor) {
    CAEDataBuffer b;
    WriteStream(b, 0, 100);
    char* at = b.RequestBuffer(10, 0);
    const TAEMarker beat = Marker(kAEMarkerBeat, 1);
    // The factor divides only the base, not the marker's own offset: 100 / 2 + 1 = 51.
    EXPECT_EQ(b.AddMarkers(at, &beat, 1, 2.0), 1);  // base 100 / 2
    b.ValidateBuffer(at, 10);
    b.GetDataPointer(40);
    char* block = b.GetDataPointer(20);
    TAEMarker out{};
    ASSERT_EQ(b.GetMarkers(block, &out, 1), 1);
    EXPECT_EQ(out.position, 51 - 40);
}
}  // namespace
