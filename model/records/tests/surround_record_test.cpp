/*
 * Pins the byte layout of the surround record and its reading from chunks of differing length. One
 * test encodes a record with distinct values and reads them back at fixed offsets; the other
 * decodes prefixes of an encoded record into a fresh one. Files depend on these offsets, so a
 * changed number here means a changed format.
 */
#include "model/records/surround_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/records/file_fields.h"

namespace surround_record_test {

using file_fields::GetF32;
using file_fields::GetI32;

// The layout pinned by offsets: fixed channel order and speaker angles, names
// cut to 99 bytes, the word at 3620 zero.
TEST(SurroundRecord, GoldenOffsets) {
    SurroundRecord r;
    r.head = {1, 2, 3, 4, 5};
    r.panA[0] = 11;
    r.panB[31] = -7;
    r.word276 = 276;
    r.valueC[1] = 33;
    r.word408 = 408;
    r.names[0] = std::string(150, 'n');
    r.names[31] = "Sprecher";
    r.words3612 = {3612, 3616};
    r.words3624 = {3624, 3628};
    r.valueD[0] = 44;
    r.valueE[31] = 55;
    const auto bytes = EncodeSurroundRecord(r);
    const uint8_t* p = bytes.data();
    EXPECT_EQ(GetI32(p + 16), 5);
    EXPECT_EQ(GetI32(p + 20), 11);
    EXPECT_EQ(GetI32(p + 148 + 31 * 4), -7);
    // The two 32-entry arrays before it end here: 20 + 128 = 148 and 148 + 128 = 276.
    EXPECT_EQ(GetI32(p + 276), 276);
    EXPECT_EQ(GetI32(p + 284), 33);
    EXPECT_EQ(GetI32(p + 408), 408);
    // 99 characters and a terminating zero fill one 100-byte name slot, so name 31 starts at 412 +
    // 3100.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(p + 412)), 99u);
    EXPECT_STREQ(reinterpret_cast<const char*>(p + 412 + 31 * 100), "Sprecher");
    EXPECT_EQ(GetI32(p + 3612), 3612);
    EXPECT_EQ(GetI32(p + 3620), 0);
    EXPECT_EQ(GetI32(p + 3628), 3628);
    EXPECT_EQ(GetI32(p + 3632), 44);
    EXPECT_EQ(GetI32(p + 3760 + 31 * 4), 55);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetI32(p + 3888 + 4 * i), i);
    const float angles[] = {-30.0f, 30.0f, -110.0f, 110.0f, 0.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetF32(p + 4016 + 4 * i), angles[i]);
    EXPECT_STREQ(reinterpret_cast<const char*>(p + 4272), "5_1 ITU");
    // An empty layout name is written empty.
    r.layoutName.clear();
    EXPECT_EQ(EncodeSurroundRecord(r)[4272], 0);
}

TEST(SurroundRecord, ShortChunksReadOverTheWritersDefaults) {
    SurroundRecord original;
    original.panA.fill(9);
    original.words3624 = {1, 2};
    const auto bytes = EncodeSurroundRecord(original);
    // The lengths include an empty chunk, one byte short of 4372, and 5000, which is capped to the
    // buffer so that the decoder cannot read past it.
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{148}, uint64_t{4371}, uint64_t{4372}, uint64_t{5000}}) {
        SurroundRecord read;
        DecodeSurroundRecord(bytes.data(), std::min<uint64_t>(n, bytes.size()), read);
        // panA[0] occupies bytes 20 to 23, so it is read only once 24 bytes are there;
        // words3624[0] likewise needs 3628.
        EXPECT_EQ(read.panA[0], n >= 24 ? 9 : 0) << n;
        EXPECT_EQ(read.layoutName, "5_1 ITU") << n;
        EXPECT_EQ(read.words3624[0], n >= 3628 ? 1 : 0) << n;
        if (n >= 4372) {
            EXPECT_EQ(read, original);
        }
    }
}

}  // namespace surround_record_test
