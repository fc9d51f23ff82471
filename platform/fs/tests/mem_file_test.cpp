/*
 * Checks a memory file's cursor and length rules as one running scenario: the length and position
 * left by a step are what the next one starts from, so the calls cannot be reordered freely. An
 * error object is then built directly and its fields are read back.
 */
#include "platform/fs/mem_file.h"

#include <gtest/gtest.h>

#include <string>

namespace mem_file_test {

TEST(MemFile, WritesGrowReadsClipAndBadSeeksThrow) {
    plat::MemFile f;
    f.Seek(4);
    f.Write("ab", 2);  // the gap before is zero-filled
    EXPECT_EQ(f.GetLength(), 6);
    EXPECT_EQ(f.GetPosition(), 6);
    // Length 6 less 3 puts the position at 3, where the last zero of the gap sits before "ab".
    f.Seek(-3, SEEK_END);
    char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(f.Read(buffer, 8), 3);  // clipped at the end
    EXPECT_EQ(std::string(buffer, 3), std::string("\0ab", 3));
    EXPECT_EQ(f.Read(buffer, 8), 0);
    f.Seek(100);
    EXPECT_EQ(f.Read(buffer, 8), 0);  // past the end: nothing, no growth
    EXPECT_EQ(f.GetLength(), 6);
    f.SetLength(2);
    EXPECT_EQ(f.GetPosition(), 100);
    f.Seek(0);
    EXPECT_EQ(f.Read(buffer, 8), 2);
    try {
        // 2 - 3 would be -1, so the position must stay at 2.
        f.Seek(-3, SEEK_CUR);
        ADD_FAILURE() << "a seek before the start";
    } catch (const plat::FileError& e) {
        EXPECT_EQ(e.Kind(), plat::FileErrorKind::BadSeek);
    }
    EXPECT_EQ(f.GetPosition(), 2);
    EXPECT_THROW(f.SetLength(-1), plat::FileError);

    const plat::FileError e(plat::FileErrorKind::LockViolation, plat::kSystemErrorLockViolation, "/a/b");
    EXPECT_EQ(e.SystemError(), 33);
    EXPECT_EQ(e.Path(), "/a/b");
    EXPECT_NE(std::string(e.what()).find("/a/b"), std::string::npos);
}

}  // namespace mem_file_test
