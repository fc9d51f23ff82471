/*
 * Pins down how paths are shortened for display, completed with a separator or extension, made
 * unique, translated and compared, and how disc title names are parsed. Text measuring is replaced
 * by a fixed width per character, so the expected results follow from counting characters. Tests
 * that need real files build them in a temporary tree. The others work on literals and small
 * buffers, some of them sized to reach the branches where a result has no room.
 */
#include "app/paths/path_names.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/files/tests/file_access_test_support.h"

namespace {

// Every character is ten units wide.
struct FixedMetrics : IPathTextMetrics {
    int TextWidth(const std::string& text) override { return static_cast<int>(text.size()) * 10; }
};

// Takes width and margin in characters and scales both by the ten units of FixedMetrics, so the
// cases read as character counts. The path is passed by value because CompactPath edits its
// argument in place.
std::string Compact(std::string path, int characters, int margin = 0) {
    FixedMetrics metrics;
    CompactPath(metrics, characters * 10, path, margin * 10);
    return path;
}

TEST(PathNames, CompactPathDropsMiddleFoldersUntilItFits) {
    const std::string path = "C:\\a\\b\\c\\d\\file.txt";  // 19 characters, five separators
    // The candidates in turn: C:\a\b\...\d\file.txt (21), C:\a\...\d\file.txt (19),
    // C:\a\...\file.txt (17), C:\...\file.txt (15).
    struct Case {
        int width;
        int margin;
        std::string expected;
    };
    // Limits of 18 and 17 give the same result because no candidate has 18 characters. In the last
    // case 21 less the margin of 3 leaves 18, so the path of 19 no longer fits and the candidate
    // of 17 is taken.
    const Case cases[] = {
        {19, 0, path},
        {18, 0, "C:\\a\\...\\file.txt"},
        {17, 0, "C:\\a\\...\\file.txt"},
        {16, 0, "C:\\...\\file.txt"},
        {3, 0, "C:\\...\\file.txt"},  // nothing fits: the last candidate
        {21, 3, "C:\\a\\...\\file.txt"},  // the margin counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(Compact(path, c.width, c.margin), c.expected);
    }
    EXPECT_EQ(Compact("/media/films/", 40), "/media/films");  // fits: only the separator goes
    EXPECT_EQ(Compact("x/very-long-name.mov", 3), "x/very-long-name.mov");  // one separator: stays
    // The result has 13 characters, one more than allowed: the shortest candidate is returned even
    // when it is too wide.
    EXPECT_EQ(Compact("/home/u/v/w/clip.mov", 12), "/.../clip.mov");
}

TEST(PathNames, CompactPathBufferRefusesAResultWithoutRoom) {
    FixedMetrics metrics;
    char buffer[32] = "/a/b/c/d/e/f/g/h/clip.mov";
    // 150 units are 15 characters, exactly the length of the result; keeping one more folder would
    // make it 17.
    EXPECT_TRUE(CompactPathBuffer(metrics, 150, buffer, sizeof buffer, 0));
    EXPECT_STREQ(buffer, "/a/.../clip.mov");
    // "/a/b" shortened to "/.../b" needs two more characters than the buffer has.
    char tight[5] = "/a/b";
    // A width of one character forces the shortening, so the refusal comes from the buffer size
    // and the old text must survive it.
    EXPECT_FALSE(CompactPathBuffer(metrics, 10, tight, sizeof tight, 0));
    EXPECT_STREQ(tight, "/a/b");
}

TEST(PathNames, AddBackslash) {
    // An empty text stays empty instead of becoming the root folder. The separator added is '/',
    // but a backslash already at the end counts as one. The string form and the buffer form must
    // agree on each case.
    const std::pair<std::string, std::string> cases[] = {{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"c:\\a\\", "c:\\a\\"}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        AddBackslashStr(text);
        EXPECT_EQ(text, out);
        char buffer[8] = {};
        std::strcpy(buffer, in.c_str());
        EXPECT_TRUE(AddBackslash(buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), out);
    }
    // Three bytes hold the two letters and the terminator, so a separator would need a fourth.
    char full[3] = "ab";
    EXPECT_FALSE(AddBackslash(full, sizeof full));  // no room: unchanged, never overrun
    EXPECT_STREQ(full, "ab");
    // A null buffer counts as success with nothing to do, unlike in AppendFileExtension below.
    EXPECT_TRUE(AddBackslash(nullptr, 0));
}

TEST(PathNames, AppendFileExtensionKeepsTheOldOneWhenThereIsRoom) {
    struct Case {
        const char* path;
        size_t size;
        const char* extension;
        HRESULT hr;
        const char* expected;
    };
    // The extension is normally added behind the old one, unless the path already ends in it,
    // whatever the case. With size 16, "c:\a\clip.avi.mpg" needs 18 bytes with its terminator, so
    // the old extension is replaced and 14 are enough. With size 10 even the replaced
    // "/v/clip.mpg" needs 12, so the call fails.
    const Case cases[] = {
        {"c:\\a\\clip.avi", 260, "mpg", S_OK, "c:\\a\\clip.avi.mpg"},
        {"c:\\a\\clip.avi", 260, "AVI", S_OK, "c:\\a\\clip.avi"},
        {"c:\\a\\clip.avi", 16, "mpg", S_OK, "c:/a/clip.mpg"},  // rebuilt with '/'
        {"/v/clip.avi", 260, ".mpg", S_OK, "/v/clip.avi.mpg"},
        {"/v/clip", 260, "mpg", S_OK, "/v/clip.mpg"},
        {"/v/clip.avi", 10, "mpg", E_FAIL, "/v/clip.avi"},  // not even replaced it fits: untouched
        {"/v/clip.avi", 260, "", E_FAIL, "/v/clip.avi"},
        {"", 260, "mpg", E_FAIL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.extension);
        char buffer[300] = {};
        std::strcpy(buffer, c.path);
        // The function is told c.size while the real buffer has 300 bytes, so the expected text
        // can always be compared in full.
        EXPECT_EQ(AppendFileExtension(buffer, c.size, c.extension), c.hr);
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[300] = "/v/clip";
    // Path, dot, extension and terminator need 8 + 1 + 257 + 1 = 267 bytes and would fit in 300,
    // so this refusal comes from the length of the extension, not from the buffer.
    EXPECT_EQ(AppendFileExtension(buffer, sizeof buffer, std::string(257, 'e').c_str()), E_FAIL);
    EXPECT_EQ(AppendFileExtension(nullptr, 260, "mpg"), E_FAIL);
    EXPECT_EQ(AppendFileExtension(buffer, sizeof buffer, nullptr), E_FAIL);
}

TEST(PathNames, TitleSetNames) {
    struct Case {
        const char* title;
        int result;
        long set;
        long part;
    };
    // Case does not matter, but the name must end after the part number: one with a further suffix
    // is refused, as is one without a part.
    const Case cases[] = {
        {"VTS_02_3", 1, 2, 3}, {"vts_01_1", 1, 1, 1}, {"vts_02_3_0A0B0C0D", 0, 0, 0},
        {"vts_02", 0, 0, 0},   {"clip", 0, 0, 0},     {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        char title[32];
        // Copied into a writable buffer because the parser lowers the text in place.
        std::strcpy(title, c.title);
        // Both start at 0, the value expected for a refused title, so the check holds whether the
        // parser clears them or leaves them alone.
        long set = 0;
        long part = 0;
        EXPECT_EQ(ParseVtsFileName(title, &set, &part), c.result);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(part, c.part);
    }
    char title[] = "VTS_05_2";
    EXPECT_EQ(ParseVtsFileName(title, nullptr, nullptr), 1);
    EXPECT_STREQ(title, "vts_05_2");  // lowered in place
    EXPECT_EQ(ParseVtsFileName(nullptr, nullptr, nullptr), 0);
}

TEST(PathNames, UniqueSuffixFromTheFilesTimeAndSize) {
    file_access_test::TempTree dir;
    const std::string file = dir.Write("clip.avi", std::string(0x12345, 'x'));
    const std::string suffix = MakeUniqueSuffix(file);
    // An underscore at 0, four hex digits at 1 to 4, and four for the size at 5 to 8. The size
    // 0x12345 shifted right by eight bits is 0x123, padded to "0123".
    ASSERT_EQ(suffix.size(), 9u);
    EXPECT_EQ(suffix[0], '_');
    EXPECT_EQ(suffix.substr(5), "0123");  // bits 8..23 of 0x12345
    EXPECT_EQ(suffix.find_first_not_of("0123456789ABCDEF", 1), std::string::npos);
    EXPECT_EQ(MakeUniqueSuffix(file), suffix);  // the same file, the same suffix
    // A missing file still gives a suffix, with a size part of zero; its time digits are not
    // checked.
    EXPECT_EQ(MakeUniqueSuffix(dir.Path("missing")).substr(5), "0000");

    // The suffix goes before the extension, or to the end of a name that has none.
    EXPECT_EQ(AddUniqueSuffixToPath(file), dir.Path("clip" + suffix + ".avi"));
    const std::string plain = dir.Write("take", "");
    EXPECT_EQ(AddUniqueSuffixToPath(plain), plain + MakeUniqueSuffix(plain));
}

TEST(PathNames, TranslatedNamesFromTheFolderBeside) {
    file_access_test::TempTree dir;
    dir.Folder("fx");
    dir.Folder("fx/Warm");
    const std::string clip = dir.Write("fx/glow.vfx", "x");
    const std::string other = dir.Write("fx/plain.vfx", "x");
    EXPECT_EQ(GetTranslatedName(clip), "glow");  // no translation.ini: the title
    dir.Write("fx/translation.ini", "[glow]\nname=Soft glow\n[Warm]\nname=Warm tones\n");
    EXPECT_EQ(GetTranslatedName(clip), "Soft glow");
    // The translation file has no section for this one, so its title is used.
    EXPECT_EQ(GetTranslatedName(other), "plain");
    // A folder is looked up by its own name in the translation file beside it, in fx, and not in
    // one inside it. The trailing separator does not hide the name.
    EXPECT_EQ(GetTranslatedName(dir.Path("fx/Warm/")), "Warm tones");
    // A file that does not exist gives an empty name, not its title.
    EXPECT_EQ(GetTranslatedName(dir.Path("fx/missing.vfx")), "");
    EXPECT_EQ(GetTranslatedName(""), "");
}

TEST(PathNames, SamePathOrDiscWithoutOpticalDrives) {
    EXPECT_TRUE(IsSamePathOrDisc("/media/a/VIDEO_TS/VTS_01_1.VOB", "/media/a/VIDEO_TS/VTS_01_1.VOB"));
    // Different places on ordinary volumes are different files, whatever the case.
    EXPECT_FALSE(IsSamePathOrDisc("/tmp/VIDEO_TS/VTS_01_1.VOB", "/var/VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_FALSE(IsSamePathOrDisc("/tmp/Clip.avi", "/tmp/clip.avi"));
    // Two empty paths are equal as texts but name no file, so they do not count as the same.
    EXPECT_FALSE(IsSamePathOrDisc("", ""));
}

}  // namespace
