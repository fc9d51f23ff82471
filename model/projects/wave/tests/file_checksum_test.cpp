// The media file checksum against the md5sum tool.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/projects/wave/file_checksum.h"

namespace file_checksum_test {

// Compares the checksum with an independent md5sum run over the same bytes. The folder carries the
// process id, so test programs running side by side do not share files.
class FileChecksumTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("file-checksum-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // md5sum of what the fingerprint digests: the size (64-bit little
    // endian), the first 1024 bytes and, beyond them, the last 1024.
    std::string ToolDigest(const std::string& bytes) const {
        std::string digested;
        for (int i = 0; i < 8; ++i) digested.push_back(static_cast<char>(static_cast<uint64_t>(bytes.size()) >> (8 * i)));
        digested += bytes.substr(0, 1024);
        // The tail never repeats bytes of the head: with 1025 bytes it starts at 1024 and has one
        // byte, with 2048 or more it is a full 1024, so 5000 bytes start it at 3976.
        if (bytes.size() > 1024) digested += bytes.substr(std::max<size_t>(1024, bytes.size() - 1024));
        const std::string input = Write("digested.bin", digested);
        std::string out;
        if (FILE* p = popen(("md5sum '" + input + "'").c_str(), "r")) {
            char line[128] = {};
            // md5sum prints 32 hex digits and then the file name. If the tool cannot be run, the
            // result has no such digits and the comparison fails.
            if (fgets(line, sizeof line, p) != nullptr) out.assign(line, 32);
            pclose(p);
        }
        return out;
    }
    static std::string Hex(const CFileChecksum& c) {
        std::string s;
        char two[3];
        for (uint8_t b : c.Bytes()) {
            std::snprintf(two, sizeof two, "%02x", b);
            s += two;
        }
        return s;
    }

    std::filesystem::path folder_;
};

TEST_F(FileChecksumTest, TheChecksumIsTheMd5OfSizeHeadAndTail) {
    // The sizes lie around 1024, where a tail first appears, and 2048, where it becomes full.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{1023}, size_t{1024}, size_t{1025}, size_t{2047},
                              size_t{2048}, size_t{2049}, size_t{100000}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // i * 131 alone repeats every 256 bytes; i / 256 shifts each such block, so byte 0 is 0
        // and byte 1024 is 4. A tail taken from a wrong offset therefore changes the digest.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 256);
        const std::string path = Write("media.bin", bytes);
        CFileChecksum c;
        ASSERT_EQ(c.Compute(path), S_OK);
        EXPECT_EQ(Hex(c), ToolDigest(bytes));
    }
}

TEST_F(FileChecksumTest, OnlySizeHeadAndTailCountAndANewChecksumEqualsOnlyANewOne) {
    // With 5000 bytes the tail begins at 3976: a change at 2500 goes unnoticed, one at 4000 does
    // not.
    std::string a(5000, 'a');
    std::string b = a;
    b[2500] = 'b';  // beyond the first and the last 1024 bytes
    std::string c = a;
    c[4000] = 'c';  // inside the last 1024
    CFileChecksum ca, cb, cc, fresh1, fresh2;
    ASSERT_EQ(ca.Compute(Write("a", a)), S_OK);
    ASSERT_EQ(cb.Compute(Write("b", b)), S_OK);
    ASSERT_EQ(cc.Compute(Write("c", c)), S_OK);
    EXPECT_TRUE(ca.Equals(cb));
    EXPECT_FALSE(ca.Equals(cc));
    EXPECT_TRUE(fresh1.Equals(fresh2));
    EXPECT_EQ(Hex(fresh1), "aa55aa55aa55aa55aa55aa55aa55aa55");
    EXPECT_FALSE(ca.Equals(fresh1));

    // A file that cannot be read fails and leaves the checksum as it was.
    EXPECT_EQ(cb.Compute((folder_ / "missing").string()), E_FAIL);
    // cb still holds the value of its earlier success, which equals that of ca.
    EXPECT_TRUE(cb.Equals(ca));
    EXPECT_EQ(fresh1.Compute(folder_.string()), E_FAIL);  // a folder
    const std::string pipe = (folder_ / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(fresh1.Compute(pipe), E_FAIL);  // never opened: no writer would come
    // Two failed attempts have not touched the starting value either.
    EXPECT_TRUE(fresh1.Equals(fresh2));
}

// Computing the same track twice must agree and two tracks must differ; a track whose file is
// missing fails like any other file.
TEST_F(FileChecksumTest, ACdTrackIsKnownByItsStatusNotItsBytes) {
    const std::string track = Write("Track01.cda", "track");
    CFileChecksum one, two, other;
    ASSERT_EQ(one.Compute(track), S_OK);
    ASSERT_EQ(two.Compute(track), S_OK);
    EXPECT_TRUE(one.Equals(two));
    ASSERT_EQ(other.Compute(Write("Track02.CDA", "other track")), S_OK);
    EXPECT_FALSE(one.Equals(other));
    EXPECT_EQ(other.Compute((folder_ / "Track03.cda").string()), E_FAIL);
}

}  // namespace file_checksum_test
