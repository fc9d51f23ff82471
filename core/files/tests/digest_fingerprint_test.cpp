/*
 * Tests MD5FileFingerprint against digests computed in memory. The expected input is the file size
 * as eight bytes, the first 1024 bytes, and up to 1024 bytes from the end that the head has not
 * covered. Further tests pin down which changes go unnoticed, that the file position survives, and
 * which error codes come back.
 */
#include "core/files/file_fingerprint.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/system/tests/system_info_test_support.h"

namespace {

class FileFingerprint : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder_.Path() + "/" + name;
        plat::File file = plat::File::Open(path, plat::kWrite | plat::kCreate);
        // EXPECT is used because the ASSERT macros need a function returning void.
        EXPECT_TRUE(file.IsOpen());
        if (!bytes.empty()) {
            EXPECT_EQ(file.Write(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
        }
        return path;
    }

    static std::string Fingerprint(plat::File& file) {
        uint8_t digest[kMD5DigestSize] = {};
        EXPECT_EQ(MD5FileFingerprint(file, digest), S_OK);
        // The length is passed explicitly, since a digest may contain zero bytes that would end a
        // C string early.
        return std::string(reinterpret_cast<const char*>(digest), kMD5DigestSize);
    }
    std::string FingerprintOf(const std::string& path) {
        plat::File file = plat::File::Open(path, plat::kRead);
        EXPECT_TRUE(file.IsOpen());
        return Fingerprint(file);
    }

    system_info_test::TempFolder folder_{"vidcraft-fingerprint"};
};

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    // i * 7 alone repeats every 256 bytes, so blocks 1024 apart would look alike. The i / 251 term
    // breaks that: byte 0 is 0 and byte 1024 is 4, which exposes a read from the wrong offset.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::string DigestOf(const std::vector<uint8_t>& bytes) {
    MD5Context context;
    MD5Init(context);
    MD5Update(context, bytes.data(), bytes.size());
    uint8_t digest[kMD5DigestSize];
    MD5Final(digest, context);
    return std::string(reinterpret_cast<const char*>(digest), kMD5DigestSize);
}

TEST_F(FileFingerprint, CoversSizeHeadAndTail) {
    // Above 1024 bytes the tail starts at the later of 1024 and size - 1024, so no byte is
    // digested twice: 1500 leaves a tail of 476, and 5000 starts its tail at 3976.
    const struct {
        size_t size;
        size_t head, tailFrom, tail;  // digested: 8 size bytes + head + tail from tailFrom
    } cases[] = {
        {0, 0, 0, 0},          {1, 1, 0, 0},       {1000, 1000, 0, 0},   {1024, 1024, 0, 0},
        {1025, 1024, 1024, 1}, {1500, 1024, 1024, 476}, {2048, 1024, 1024, 1024}, {5000, 1024, 3976, 1024},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> content = Pattern(c.size);
        const std::string path = Write("file" + std::to_string(c.size), content);
        std::vector<uint8_t> sequence;
        // Lowest byte first: 5000 is 0x1388 and gives 0x88, 0x13 and six zeros.
        for (int i = 0; i < 8; ++i) sequence.push_back(static_cast<uint8_t>(static_cast<uint64_t>(c.size) >> (8 * i)));
        sequence.insert(sequence.end(), content.begin(), content.begin() + static_cast<long>(c.head));
        sequence.insert(sequence.end(), content.begin() + static_cast<long>(c.tailFrom),
                        content.begin() + static_cast<long>(c.tailFrom + c.tail));
        ASSERT_EQ(sequence.size(), 8 + c.head + c.tail);
        EXPECT_EQ(FingerprintOf(path), DigestOf(sequence)) << c.size;
    }
}

TEST_F(FileFingerprint, SeesEndsButNotTheMiddle) {
    std::vector<uint8_t> content = Pattern(5000);
    const std::string original = FingerprintOf(Write("a", content));
    content[2500] ^= 0xFF;  // the middle is not read
    EXPECT_EQ(FingerprintOf(Write("b", content)), original);
    content[4999] ^= 0xFF;
    EXPECT_NE(FingerprintOf(Write("c", content)), original);
    content = Pattern(5000);
    content[0] ^= 1;
    EXPECT_NE(FingerprintOf(Write("d", content)), original);
    // Same ends, other size.
    content = Pattern(5000);
    // The size grows to 5001 while the first and last 1024 bytes stay equal, so only the size
    // bytes can change the digest.
    content.insert(content.begin() + 2500, 0);
    EXPECT_NE(FingerprintOf(Write("e", content)), original);
}

TEST_F(FileFingerprint, RestoresThePosition) {
    const std::string path = Write("file", Pattern(3000));
    plat::File file = plat::File::Open(path, plat::kRead);
    // A position that is neither the start nor the end of a block shows up both a rewind to 0 and
    // a missing restore.
    ASSERT_EQ(file.Seek(1234, SEEK_SET), 1234);
    Fingerprint(file);
    EXPECT_EQ(file.Tell(), 1234);
}

TEST_F(FileFingerprint, FailsWhenTheFileCannotBeRead) {
    const std::string path = Write("file", Pattern(1500));
    uint8_t digest[kMD5DigestSize];
    plat::File closed;
    EXPECT_EQ(MD5FileFingerprint(closed, digest), E_FAIL);
    // Opening without kCreate must keep the 1500 bytes; an emptied file would need no read and
    // would give S_OK instead.
    plat::File writeOnly = plat::File::Open(path, plat::kWrite);
    ASSERT_TRUE(writeOnly.IsOpen());
    EXPECT_EQ(MD5FileFingerprint(writeOnly, digest), E_FAIL);
    // An empty file needs no read: its fingerprint is the digest of its size.
    plat::File empty = plat::File::Open(Write("empty", {}), plat::kWrite);
    EXPECT_EQ(MD5FileFingerprint(empty, digest), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(digest), kMD5DigestSize), DigestOf(std::vector<uint8_t>(8, 0)));
    // The file is readable here, so the null digest is the only possible cause of the error.
    plat::File readable = plat::File::Open(path, plat::kRead);
    EXPECT_EQ(MD5FileFingerprint(readable, nullptr), E_POINTER);
}

}  // namespace
