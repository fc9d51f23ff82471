/*
 * Checks that the splitter keeps a split size and an ordered list of files, each with a name and a
 * 64-bit value, and reports misuse through HRESULTs. Files are added first and then read back by
 * index until the list is cleared. The length passed to GetFileInfo works both ways: it gives the
 * room in the name buffer, and without a buffer it receives the size needed.
 */
#include "engine/video/export/export_file_splitter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace export_file_splitter_test {

using video_export::CExportFileSplitter;

TEST(ExportFileSplitter, KeepsTheSplitSizeAndTheFilesInOrder) {
    CExportFileSplitter splitter;
    uint64_t size = 1;
    EXPECT_EQ(splitter.GetSplitSize(&size), S_OK);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(splitter.GetSplitSize(nullptr), E_POINTER);
    // 4 << 30 is 2^32, one more than 32 bits can hold, so a shortened copy would read back as 0.
    EXPECT_EQ(splitter.SetSplitSize(uint64_t{4} << 30, 7), S_OK);
    EXPECT_EQ(splitter.GetSplitSize(&size), S_OK);
    EXPECT_EQ(size, uint64_t{4} << 30);
    EXPECT_EQ(splitter.FurtherValue(), 7u);

    const uint64_t big = uint64_t{5} << 32;
    EXPECT_EQ(splitter.AddFile("/v/clip.qzv", &big), S_OK);
    EXPECT_EQ(splitter.AddFile("/v/clip_001.qzv", nullptr), S_OK);
    EXPECT_EQ(splitter.AddFile(nullptr, &big), E_POINTER);
    EXPECT_EQ(splitter.AddFile("", &big), E_INVALIDARG);
    uint32_t count = 0;
    EXPECT_EQ(splitter.GetFileCount(&count), S_OK);
    EXPECT_EQ(count, 2u);

    uint64_t value = 1;
    uint32_t length = 0;
    // Without a name buffer the call reports the length including the closing zero, here 11 + 1 =
    // 12.
    EXPECT_EQ(splitter.GetFileInfo(0, &value, nullptr, &length), S_OK);
    EXPECT_EQ(value, big);
    EXPECT_EQ(length, std::strlen("/v/clip.qzv") + 1);
    char name[32];
    std::memset(name, 'x', sizeof name);
    length = sizeof name;
    EXPECT_EQ(splitter.GetFileInfo(1, &value, name, &length), S_OK);
    // A file added with a null value pointer reads back as 0, replacing the earlier value.
    EXPECT_EQ(value, 0u);
    EXPECT_STREQ(name, "/v/clip_001.qzv");

    splitter.ClearFiles();
    EXPECT_EQ(splitter.GetFileCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(splitter.GetFileInfo(0, &value, nullptr, &length), E_INVALIDARG);
}

TEST(ExportFileSplitter, NameCopiesStayInTheBuffer) {
    CExportFileSplitter splitter;
    ASSERT_EQ(splitter.AddFile("/v/clip.qzv", nullptr), S_OK);
    char name[8];
    std::memset(name, 'x', sizeof name);
    uint32_t length = 5;  // room for four characters and the zero
    EXPECT_EQ(splitter.GetFileInfo(0, nullptr, name, &length), S_OK);
    EXPECT_STREQ(name, "/v/c");
    // The cut name fills bytes 0 to 4, so byte 5 must be untouched.
    EXPECT_EQ(name[5], 'x');
    length = 0;
    EXPECT_EQ(splitter.GetFileInfo(0, nullptr, name, &length), S_OK);
    // With no room at all, not even a closing zero is written.
    EXPECT_EQ(name[0], '/');
    EXPECT_EQ(splitter.GetFileInfo(0, nullptr, name, nullptr), E_POINTER);
    EXPECT_EQ(splitter.GetFileInfo(1, nullptr, name, &length), E_INVALIDARG);
    EXPECT_EQ(splitter.GetFileCount(nullptr), E_POINTER);
}

}  // namespace export_file_splitter_test
