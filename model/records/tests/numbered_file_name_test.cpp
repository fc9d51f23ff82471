/*
 * Checks how a wanted path becomes one that no file occupies yet, using real files in a temporary
 * folder made before each test and removed after it. The tests create the occupying files
 * themselves, then compare the returned path or the refusal.
 */
#include "model/records/numbered_file_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "model/records/tests/support/riff_fixture.h"

namespace numbered_file_name_test {

class NumberedFileName : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/vidcraft-nfn-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string In(const std::string& name) const { return folder_ + "/" + name; }
    std::string folder_;
};

TEST_F(NumberedFileName, PlainNameFirstThenNumbers) {
    std::string out;
    ASSERT_TRUE(MakeNumberedFreeFileName(out, In("Movie.mvp"), nullptr, false));
    EXPECT_EQ(out, In("Movie.mvp"));
    ASSERT_TRUE(MakeNumberedFreeFileName(out, In("Movie.mvp"), nullptr, true));
    EXPECT_EQ(out, In("Movie000.mvp"));
    riff_fixture::WriteBytes(In("Movie.mvp"), "x");
    riff_fixture::WriteBytes(In("Movie001.mvp"), "x");
    // Numbering after the plain name starts at 001: Movie000.mvp is free here, yet 002 is
    // expected.
    ASSERT_TRUE(MakeNumberedFreeFileName(out, In("Movie.mvp"), nullptr, false));
    EXPECT_EQ(out, In("Movie002.mvp"));
    ASSERT_TRUE(MakeNumberedTakFileName(out, In("Movie.mvp")));
    EXPECT_EQ(out, In("Movie.tak"));
}

TEST_F(NumberedFileName, AllThousandNamesTaken) {
    riff_fixture::WriteBytes(In("T.tak"), "x");
    // T.tak plus T001 to T999 makes the thousand names; a failed search must leave the output
    // string alone.
    for (int i = 1; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "T%03d.tak", i);
        riff_fixture::WriteBytes(In(name), "x");
    }
    std::string out = "unchanged";
    EXPECT_FALSE(MakeNumberedTakFileName(out, In("T.wav")));
    EXPECT_EQ(out, "unchanged");
}

}  // namespace numbered_file_name_test
