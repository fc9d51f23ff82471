// Owner data records: owned copies and their release.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/effect/owner_data.h"
#include "engine/audio/tests/audio_test_support.h"

TEST(AudioOwnerData, CopiesOwnTheirBlockAndRefuseBadSizes) {
    audio_test::TraceLines trace;
    char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Static, so the lambda below can count without capturing anything.
    static int released = 0;
    AudioOwnerData original;
    original.kind = 3;
    original.data = block;
    original.size = 8;
    original.release = [](AudioOwnerData*) { ++released; };
    AudioOwnerData* copy = CopyOwnerData(&original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->data, static_cast<void*>(block));
    EXPECT_EQ(std::memcmp(copy->data, block, 8), 0);
    EXPECT_EQ(copy->owned, 1);
    // Takes the address of the pointer, so that it can set it to null as well.
    FreeOwnerData(&copy);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(released, 0);  // the owner's callback is for the owner's record only
    // A size of 0 refuses the clone even though data is set.
    original.size = 0;
    EXPECT_EQ(CopyOwnerData(&original), nullptr);
    EXPECT_TRUE(trace.Has("AEICloneSpecificData warning: this data can not be cloned because of invalid size"));
    // A plain copy of the record keeps the release callback, so freeing it runs the callback even
    // with null data, unlike the result of CopyOwnerData.
    auto* owners = new AudioOwnerData(original);
    owners->data = nullptr;
    FreeOwnerData(&owners);
    EXPECT_EQ(released, 1);
}
