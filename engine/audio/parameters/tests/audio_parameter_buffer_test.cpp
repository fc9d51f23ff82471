// Parameter buffers: sizes, initial data, offsets (computed in 64 bits), growth.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/audio/parameters/audio_parameter_buffer.h"
#include "engine/audio/memory/tests/audio_test_support.h"

// Ten floats with four initial values make a 40-byte block whose last 24 bytes must be zero, both
// after construction and after a reset.
TEST(AudioParameterBuffer, InitialDataFillsTheFrontAndResetsRestoreIt) {
    audio_test::PoisonedAudioMemory poison;  // the rest must be zero, not whatever was there
    const float init[4] = {1, 2, 3, 4};
    CAudioParameterFloatBuffer b(101, 7, "Curve", 10, init, 4, 0);
    ASSERT_EQ(b.BufferSize(false), 40);
    EXPECT_EQ(b.ElementCount(false), 10);
    EXPECT_EQ(b.ElementType(), kParameterBufferFloat);
    // Filled with -1 so that elements GetBufferData failed to write would show.
    std::vector<float> v(10, -1.0f);
    EXPECT_EQ(b.GetBufferData(v.data(), 40, 0, 4), 40);
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
    const float nine = 9;
    // Offset 1 times unit 4 is byte 4, so the second element becomes 9; the reset below must bring
    // back 2.
    EXPECT_EQ(b.SetBufferData(&nine, 4, 1, 4, false, false), 4);
    EXPECT_EQ(b.ResetToInitData(), 0);  // zeros were filled behind the initial data
    b.GetBufferData(v.data(), 40, 0, 4);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_STREQ(b.GetName(), "Curve");
    // With zero elements the constructor returns before it allocates, and the null name must come
    // back as null rather than as an empty string.
    CAudioParameterByteBuffer unnamed(101, 8, nullptr, 0, nullptr, 3, 0);
    EXPECT_EQ(unnamed.GetName(), nullptr);
    EXPECT_EQ(unnamed.BufferSize(false), 0);
    EXPECT_EQ(unnamed.DecrementUseCount(), 0);  // stays at 0
}

// Runs reads and writes against one 40-byte block, checking the copied byte count, the trace line
// and that the block keeps its size.
TEST(AudioParameterBuffer, OffsetsAreBoundedByTheBlock) {
    audio_test::TraceLines trace;
    CAudioParameterFloatBuffer b(101, 7, "Curve", 10, nullptr, 0, 0);
    char out[64] = {};
    const char in[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // In a case, copied is the expected return value and line the expected trace text, null when
    // nothing may be traced.
    struct Case {
        const char* name;
        bool set;
        int32_t length, offset, unit;
        int32_t copied;
        const char* line;
    };
    // Offsets are in units of 4 bytes: 20 is byte 80, past the end, while 9 is byte 36 and leaves
    // room for 4 of the 8 bytes. 0x40000000 times 4 is 2 to the power of 32, which would wrap to 0
    // in 32 bits and look like a valid offset.
    const Case cases[] = {
        {"read past the end", false, 8, 20, 4, 0, "CAudioParameterBuffer::GetBufferData: the offset bigger"},
        {"write across the end", true, 8, 9, 4, 4, nullptr},
        {"write past the end", true, 8, 11, 4, 0, "CAudioParameterBuffer::SetBufferData: the offset is bigger"},
        {"write offset overflowing 32 bits", true, 8, INT_MAX, 4, 0, "CAudioParameterBuffer::SetBufferData overflow"},
        {"read offset overflowing 32 bits", false, 8, 0x40000000, 4, 0, "CAudioParameterBuffer::GetBufferData overflow"},
        {"negative write offset counts as 0", true, 8, -3, 4, 8, "CAudioParameterBuffer::SetBufferData invalid parameter"},
        {"null destination", false, 0, 0, 4, 0, "CAudioParameterBuffer::GetBufferData invalid parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line traced by an earlier case could satisfy or spoil the check of this
        // one.
        trace.Clear();
        // A length of 0 stands for the null destination in the read cases.
        const int32_t got = c.set ? b.SetBufferData(in, c.length, c.offset, c.unit, false, false)
                                  : b.GetBufferData(c.length > 0 ? out : nullptr, c.length, c.offset, c.unit);
        EXPECT_EQ(got, c.copied);
        if (c.line != nullptr) {
            EXPECT_TRUE(trace.Has(c.line));
        } else {
            // A write cut short at the end is normal behaviour and must stay silent.
            EXPECT_TRUE(trace.Get().empty());
        }
        // Holds for the writes too, because resize is off and 8 bytes are fewer than 40.
        EXPECT_EQ(b.BufferSize(false), 40);
    }
    EXPECT_EQ(b.SetBufferData(nullptr, 8, 0, 1, false, false), 0);
    // More elements than 0x7FFFFFFF bytes hold: no data.
    EXPECT_EQ(CAudioParameterFloatBuffer(1, 1, "x", INT_MAX / 4 + 1, nullptr, 0, 0).BufferSize(false), 0);
}

// Takes the data from 40 to 48, back to 40 and then to 8 bytes, with a pending write in between
// that must not touch it.
TEST(AudioParameterBuffer, GrowthKeepsTheFrontAndPendingDataIsSeparate) {
    const float init[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CAudioParameterFloatBuffer b(101, 7, "Curve", 10, init, 10, 0);
    // Two more floats than the block holds, so it is remade with 48 bytes and a zero tail.
    const float* grown = reinterpret_cast<const float*>(b.EnsureCount(12, false));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(b.BufferSize(false), 48);
    EXPECT_EQ(grown[9], 10.0f);
    EXPECT_EQ(grown[11], 0.0f);
    EXPECT_EQ(b.EnsureCount(0, false), reinterpret_cast<const char*>(grown));
    // Shrinking remakes the block as well, so grown must not be read after this.
    EXPECT_EQ(b.ChangeBufferSizeBytes(-8, false), 40);
    EXPECT_FALSE(b.HasPendingData());
    const char text[] = "pending";
    // Eight bytes cover the seven letters and the terminator; this first pending write creates the
    // pending buffer.
    EXPECT_EQ(b.SetBufferData(text, 8, 0, 1, false, true), 8);
    EXPECT_TRUE(b.HasPendingData());
    EXPECT_EQ(std::memcmp(b.Data(true), text, 8), 0);
    EXPECT_EQ(b.BufferSize(false), 40);
    b.FreePendingData();
    EXPECT_FALSE(b.HasPendingData());
    EXPECT_EQ(b.SetBufferData(text, 8, 0, 1, true, false), 8);  // resize: remade with 8 bytes, front kept
    EXPECT_EQ(b.BufferSize(false), 8);
    // Replaces the 40-byte initial data, so its size must follow the new length.
    EXPECT_EQ(b.SetBufferInitData(text, 4), 4);
    EXPECT_EQ(b.InitSize(), 4);
}
