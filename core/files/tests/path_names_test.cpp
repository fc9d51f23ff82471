/*
 * Checks the rules for file names: which characters may not appear, how extensions are changed or
 * removed, and how long paths are shortened for a given width. The functions that change an
 * extension also clean the title, so one call may alter more than the ending. Many work in place
 * on the caller's buffer, and the tests check the text left there as well as the returned flag.
 * Letters outside ASCII are used throughout to show that UTF-8 sequences stay whole.
 */
#include "core/files/path_helpers_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/text/utf8.h"

namespace {

TEST(FileNameChars, InvalidCharacters)
{
    // Besides the punctuation, this covers control characters: 0x01, 0x1F and 0x7F.
    for (const char c : std::string("\"*/:<>?\\|\x01\x1F\x7F")) {
        EXPECT_TRUE(IsInvalidFileNameChar(c)) << static_cast<int>(c);
    }
    for (const char c : std::string("aZ09 ._-()'&,;=[]{}~")) {
        EXPECT_FALSE(IsInvalidFileNameChar(c)) << c;
    }
    // Bytes of UTF-8 sequences are never invalid.
    for (const char c : std::string("\xC3\xB1\x80\xFF")) {
        // Where char is signed these bytes are negative, so a plain test for values below 0x20
        // would take them for control characters. The casts print 0xC3 as 195 and not as -61.
        EXPECT_FALSE(IsInvalidFileNameChar(c)) << static_cast<int>(static_cast<unsigned char>(c));
    }

    // The dot is a valid character here, so the extension survives; CleanNameChars below removes
    // dots too.
    char text[] = "a<b>c:d\x01.wav";
    RemoveInvalidFileNameChars(text);
    EXPECT_STREQ(text, "abcd.wav");
    std::string s = "vi\xC3\xB1t|cl\xC3\xB6p?";
    RemoveInvalidFileNameChars(s);
    EXPECT_EQ(s, "vi\xC3\xB1tcl\xC3\xB6p");
    RemoveInvalidFileNameChars(static_cast<char*>(nullptr));  // does nothing
}

// The flag chooses between removing a bad character (true) and putting '_' in its place (false).
// The result is true only if the name needed no change.
TEST(FileNameChars, CleanNameChars)
{
    char removed[] = "a.b?c";
    EXPECT_FALSE(CleanNameChars(removed, true));
    EXPECT_STREQ(removed, "abc");

    char replaced[] = "a.b?c";
    EXPECT_FALSE(CleanNameChars(replaced, false));
    EXPECT_STREQ(replaced, "a_b_c");

    char clean[] = "abc";
    EXPECT_TRUE(CleanNameChars(clean, true));
    EXPECT_STREQ(clean, "abc");

    // One underscore stands for each bad character, so the length stays at ten.
    std::string all = "\\*\"/?:><|.";
    EXPECT_FALSE(CleanNameChars(all, false));
    EXPECT_EQ(all, "__________");
}

// With replace set to false an existing extension is kept, but the title is still cleaned. The dot
// may be left out of the new extension, an empty one removes the old, and separators come out as
// '/'.
TEST(FileNameExtension, ChangeExtension)
{
    struct Case {
        const char* path;
        const char* extension;
        bool replace;
        const char* expected;
    };
    const Case cases[] = {
        // ':' is taken out of titles on Linux too (see path_helpers_names.h).
        {"/x/my:clip.avi", ".WAV", true, "/x/myclip.WAV"},
        {"/x/my:clip.avi", ".WAV", false, "/x/myclip.avi"},
        {"/x/clip", ".WAV", false, "/x/clip.WAV"},  // no extension yet: it is given one
        {"/x/clip.avi", "WAV", true, "/x/clip.WAV"},
        {"/x/clip.avi", "", true, "/x/clip"},
        {"C:\\x\\clip.avi", ".WAV", true, "C:/x/clip.WAV"},
        {"/x/vi\xC3\xB1t?cl\xC3\xB6p.avi", ".WAV", true, "/x/vi\xC3\xB1tcl\xC3\xB6p.WAV"},
        {"clip.avi", ".mpg", true, "clip.mpg"},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        ASSERT_TRUE(ChangeExtension(buffer, c.extension, c.replace)) << c.path;
        EXPECT_STREQ(buffer, c.expected) << c.path;
    }
    EXPECT_EQ(ChangeExtensionStr("/x/my:clip.avi", ".WAV"), "/x/myclip.WAV");
}

TEST(FileNameExtension, LongerPathThatDoesNotFitLeavesTheBufferAlone)
{
    // 12 bytes hold "/x/clip.avi" (11 + terminator) but not "/x/clip.HDPX".
    const size_t size = 12;
    std::unique_ptr<char[]> buffer(new char[size]);
    std::strcpy(buffer.get(), "/x/clip.avi");
    EXPECT_FALSE(ChangeExtension(buffer.get(), size, ".HDPX", true));
    EXPECT_STREQ(buffer.get(), "/x/clip.avi");
    // The refused call left a usable path, and ".WAV" is as long as ".avi", so the result fills
    // the 12 bytes exactly.
    EXPECT_TRUE(ChangeExtension(buffer.get(), size, ".WAV", true));
    EXPECT_STREQ(buffer.get(), "/x/clip.WAV");
    // An unterminated buffer is refused, not read past its end.
    std::memset(buffer.get(), 'a', size);
    EXPECT_FALSE(ChangeExtension(buffer.get(), size, ".WAV", true));
}

// The function pointer type picks the overload that takes a pointer and a size. The expected texts
// fix the case as well: ".bmp" and ".jpg" are lower case, the others upper case.
TEST(FileNameExtension, SetExtensionFamily)
{
    using Setter = bool (*)(char*, size_t, bool);
    struct Case {
        Setter set;
        const char* extension;
    };
    const Case cases[] = {
        {SetExtensionHDP, ".HDP"}, {SetExtensionRAP, ".RAP"}, {SetExtensionWAV, ".WAV"},
        {SetExtensionMID, ".MID"}, {SetExtensionZUZ, ".ZUZ"}, {SetExtensionDIP, ".DIP"},
        {SetExtensionMPG, ".MPG"}, {SetExtensionAVI, ".AVI"}, {SetExtensionBMP, ".bmp"},
        {SetExtensionJPG, ".jpg"}, {SetExtensionTAK, ".TAK"}, {SetExtensionWX, ".WX"},
        {SetExtensionVOB, ".VOB"}, {SetExtensionEDL, ".EDL"}, {SetExtensionMVP, ".MVP"},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH] = "/p/take.tmp";
        ASSERT_TRUE(c.set(buffer, sizeof buffer, true));
        EXPECT_EQ(std::string(buffer), std::string("/p/take") + c.extension);
        // Without replace, the existing ".tmp" has to stay.
        char kept[MAX_PATH] = "/p/take.tmp";
        ASSERT_TRUE(c.set(kept, sizeof kept, false));
        EXPECT_STREQ(kept, "/p/take.tmp");
    }
    char array[MAX_PATH] = "/p/song";
    // Uses the overload that takes the size from the array. There is no extension to keep, so one
    // is added even with replace set to false.
    ASSERT_TRUE(SetExtensionZUZ(array, false));
    EXPECT_STREQ(array, "/p/song.ZUZ");
    EXPECT_EQ(GetProjectDocExtension(), ".ZUZ");
}

TEST(FileNameExtension, StripExtensionAndClean)
{
    char buffer[MAX_PATH];
    ASSERT_TRUE(StripExtensionAndClean(buffer, "/x/a:b.avi"));
    EXPECT_STREQ(buffer, "/x/ab");
    char own[MAX_PATH] = "/x/take*1.wav";
    // A null source means that the path already in the buffer is the one to work on.
    ASSERT_TRUE(StripExtensionAndClean(own, nullptr));
    EXPECT_STREQ(own, "/x/take1");
}

// An extension made up only of digits loses its dot and joins the title, so "take.001" becomes
// "take001". One letter among the digits, or no digit at all, leaves the path alone.
TEST(FileNameExtension, NumericExtensionJoinsTitle)
{
    struct Case {
        const char* path;
        const char* expected;
        bool changed;
    };
    const Case cases[] = {
        {"take.001", "take001", true},
        {"/rec/take.7", "/rec/take7", true},  // the folder stays
        {"take.mp3", "take.mp3", false},
        {"take.", "take.", false},
        {"take.1a", "take.1a", false},
        {"take", "take", false},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(JoinNumericExtensionToTitle(buffer), c.changed) << c.path;
        EXPECT_STREQ(buffer, c.expected);
    }
}

// The sub-folder goes between the folder and the title, and the extension is exchanged. An empty
// sub-folder adds no level, and a missing dot is supplied.
TEST(FileNameExtension, SiblingPath)
{
    EXPECT_EQ(MakeSiblingPath("/v/clip.avi", "Proxy", ".mpg"), "/v/Proxy/clip.mpg");
    EXPECT_EQ(MakeSiblingPath("/v/clip.avi", "", "wav"), "/v/clip.wav");
    EXPECT_EQ(MakeSiblingPath("C:\\v\\clip.avi", "_x", ".H0"), "C:/v/_x/clip.H0");
}

TEST(ShortenPath, MiddleFoldersGiveWay)
{
    // Ten folder levels below the root and a file name.
    std::string path;
    for (int level = 1; level <= 10; ++level) {
        path += "/folder" + std::to_string(level);
    }
    path += "/holiday.avi";
    // The full path has 93 characters. The result has 33, and keeping one more eight-character
    // level would make 41, just over the limit.
    const std::string shortened = ShortenPath(path, 40, false);
    EXPECT_LE(shortened.size(), 40u);
    EXPECT_EQ(shortened.substr(0, 1), "/");
    EXPECT_NE(shortened.find("/.../"), std::string::npos) << shortened;
    EXPECT_EQ(shortened.substr(shortened.size() - 12), "/holiday.avi");
    EXPECT_EQ(shortened, "/folder1/.../folder10/holiday.avi");

    // Only root and name left, and still too long: the last candidate.
    EXPECT_EQ(ShortenPath("/aaaa/bbbb/a-very-long-file-name.avi", 10, false), "/.../a-very-long-file-name.avi");
}

TEST(ShortenPath, CutShortAndUnchanged)
{
    // The dots count towards the limit: six characters of the path and "..." make nine.
    EXPECT_EQ(ShortenPath("/a/b/clip.avi", 9, true), "/a/b/c...");
    EXPECT_EQ(ShortenPath("/a/b/clip.avi", 40, false), "/a/b/clip.avi");
    EXPECT_EQ(ShortenPath("/a/b/", 40, false), "/a/b");  // trailing separator dropped
    EXPECT_EQ(ShortenPath("", 5, true), "");
    // The three dots are the shortest cut result, even under a limit of two.
    EXPECT_EQ(ShortenPath("/abcdef", 2, true), "...");
    // Characters, not bytes: a two-byte letter is never cut in half.
    const std::string cut = ShortenPath("/\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1", 5, true);
    EXPECT_EQ(cut, "/\xC3\xB1...");
    EXPECT_TRUE(plat::IsValidUtf8(cut));
}

}  // namespace
