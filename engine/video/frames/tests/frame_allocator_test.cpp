// The default frame allocator's reservations: frames set aside by several
// users add up, so that all of them holding their frames at once makes none.

#include <gtest/gtest.h>

#include <vector>

#include "engine/video/frames/frame_allocator.h"
#include "platform/base/tests/allocation_counter.h"

namespace {

// A shape no other test of the program uses, so that the pool starts empty of it.
VideoFrameFormat OddRgb24() {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, 322, 178, -1);
    return f;
}

}  // namespace

TEST(FrameAllocator, ReservationsOfSeveralUsersAddUpAndTheirFramesAllocateNothing) {
    const VideoFrameFormat format = OddRgb24();
    // Two readers setting aside three frames each, the second after the first
    // gave its frames back: six frames, not three.
    ASSERT_TRUE(ReserveVideoFrames(format, 3));
    ASSERT_TRUE(ReserveVideoFrames(format, 3));
    std::vector<IQZVideoFrame*> held;
    held.reserve(6);
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 0; i < 6; ++i) held.push_back(AllocVideoFrame(format, 0, "test"));
    for (IQZVideoFrame* frame : held)
        if (frame != nullptr) frame->Release();
    allocation_test::CountAllocations(false);
    for (IQZVideoFrame* frame : held) EXPECT_NE(frame, nullptr);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    // Released, the count goes back: a new reservation of three makes none
    // (six are pooled), and an impossible format is refused.
    ReleaseVideoFrameReservation(format, 3);
    ReleaseVideoFrameReservation(format, 3);
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    EXPECT_TRUE(ReserveVideoFrames(format, 3));
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    ReleaseVideoFrameReservation(format, 3);
    VideoFrameFormat bad = format;
    bad.subtype = GUID_NULL;
    EXPECT_FALSE(ReserveVideoFrames(bad, 3));
    EXPECT_FALSE(ReserveVideoFrames(format, 0));
}
