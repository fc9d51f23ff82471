// The surround record handed to channel groupers: filled from a set-up only
// when its version is known.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/audio/host/surround_setup.h"

namespace surround_setup_test {

TEST(SurroundSetup, ARecordOfVersion1000IsFilledWithTheSpeakers) {
    AfxSpeakerEntry speakers[kSurroundSpeakers] = {};
    for (int32_t i = 0; i < kSurroundSpeakers; ++i) {
        std::snprintf(speakers[i].name, sizeof speakers[i].name, "Speaker %d", i);
        speakers[i].value = 100 + i;
        speakers[i].code = 1 << (i % 18);
    }
    std::memset(speakers[7].name, 'x', sizeof speakers[7].name);  // no terminator of its own
    AfxSurroundInfo record;
    ASSERT_TRUE(CopySurroundSetup(speakers, &record));
    EXPECT_EQ(record.version, 1000);
    EXPECT_EQ(record.capacity, 32);
    EXPECT_EQ(record.headerA, 5);
    EXPECT_EQ(record.headerB, 1);
    EXPECT_STREQ(record.names[31], "Speaker 31");
    EXPECT_EQ(std::strlen(record.names[7]), 31u);
    EXPECT_EQ(record.values[3], 103);
    EXPECT_EQ(record.channelTable[17], 1 << 17);
    // The channel table is one run of 32 words after the values.
    EXPECT_EQ(reinterpret_cast<const char*>(&record.channelTable[0]) - reinterpret_cast<const char*>(&record),
              16 + 32 * 32 + 32 * 4);

    AfxSurroundInfo other;
    other.version = 999;
    EXPECT_FALSE(CopySurroundSetup(speakers, &other));
    EXPECT_EQ(other.headerA, 0);
    EXPECT_EQ(other.values[3], 0);
    EXPECT_FALSE(CopySurroundSetup(nullptr, &record));
    EXPECT_FALSE(CopySurroundSetup(speakers, nullptr));
}

}  // namespace surround_setup_test
