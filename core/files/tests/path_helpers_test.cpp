/*
 * Pins down how paths are split, joined and compared, mostly through tables of inputs and expected
 * results. Both '/' and '\' are read as separators, and rebuilt paths are written with '/'. The
 * buffer functions take either an array or a pointer with a size, and report a result that does
 * not fit as a failure instead of cutting it. ExactBuffer supplies buffers of a precise size for
 * those limits, while the string functions are checked by value.
 */
#include "core/files/path_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A heap buffer of exactly `size` bytes, so that AddressSanitizer sees any
// write past its end.
struct ExactBuffer {
    // Text is copied only if its terminator fits too. With no text given, the buffer starts as an
    // empty string followed by 'Z' bytes.
    explicit ExactBuffer(size_t n, const std::string& text = {}) : size(n), data(new char[n])
    {
        // Filled with a byte that is not zero, so that a forgotten terminator does not go
        // unnoticed.
        std::memset(data.get(), 'Z', n);
        if (text.size() < n) {
            std::memcpy(data.get(), text.c_str(), text.size() + 1);
        }
    }
    char* get() { return data.get(); }
    // Reads up to the first zero byte, so the buffer must hold a terminated string.
    std::string str() const { return data.get(); }
    size_t size;
    std::unique_ptr<char[]> data;
};

// The folder runs up to and including the last separator, and the extension starts at the last dot
// of the name. A dot that opens the name does not count, and ".." is all title. For
// "/a\b/c.tar.gz" this gives "/a/b/", "c.tar" and ".gz".
TEST(PathSplit, PartsOfPaths)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* title;
        const char* extension;
    };
    const Case cases[] = {
        {"/a/b/clip.avi", "/a/b/", "clip", ".avi"},
        {"C:\\x\\a.wav", "C:/x/", "a", ".wav"},  // written on Windows: '\' separates
        {"/a\\b/c.tar.gz", "/a/b/", "c.tar", ".gz"},
        {"/a/b/", "/a/b/", "", ""},
        {"/", "/", "", ""},
        {"name", "", "name", ""},
        {"/home/u/.cache", "/home/u/", ".cache", ""},  // hidden names have no extension
        {"/a/.hidden.txt", "/a/", ".hidden", ".txt"},
        {"/a/..", "/a/", "..", ""},
        {"take.", "", "take", "."},
        {"/m/vi\xC3\xB1t.wav", "/m/", "vi\xC3\xB1t", ".wav"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPathParts(c.path);
        // The drive stays empty even for "C:\x\a.wav", whose "C:" becomes part of the folder
        // "C:/x/".
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.title, c.title) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

// Joining supplies what the parts lack: "/a/b", "clip" and "avi" gain a separator and a dot. An
// empty folder gains no separator, so a relative name stays relative.
TEST(PathSplit, PartsJoinedAgain)
{
    EXPECT_EQ(MakePathFromParts("", "/a/b/", "clip", ".avi"), "/a/b/clip.avi");
    EXPECT_EQ(MakePathFromParts("", "/a/b", "clip", "avi"), "/a/b/clip.avi");
    EXPECT_EQ(MakePathFromParts("", "", "clip", ".avi"), "clip.avi");
    EXPECT_EQ(MakePathFromParts("", "C:\\x\\", "clip", ""), "C:/x/clip");
    EXPECT_EQ(MakePathFromParts("", "/a/", "", ""), "/a/");
}

TEST(PathSplit, SplitPathIntoBuffers)
{
    char folder[MAX_PATH];
    char name[MAX_PATH];
    // Success is reported by returning the name buffer, failure by returning null.
    EXPECT_EQ(SplitPath("/v/x\\clip.avi", folder, name), name);
    EXPECT_STREQ(folder, "/v/x/");
    EXPECT_STREQ(name, "clip.avi");
    // A null folder buffer of size 0 means that the folder part is not wanted.
    EXPECT_EQ(SplitPathAlt("/v/a.wav", nullptr, 0, name, sizeof name), name);
    EXPECT_STREQ(name, "a.wav");
    EXPECT_EQ(SplitPath(nullptr, folder, name), nullptr);

    // A part that does not fit is an error, never a cut name.
    ExactBuffer small(5);
    // "clip.avi" needs nine bytes with its terminator, and the buffer has five.
    EXPECT_EQ(SplitPath("/v/clip.avi", folder, sizeof folder, small.get(), small.size), nullptr);
    EXPECT_EQ(small.str(), "");
}

// The path is taken as a folder throughout: "clip.avi" becomes its last level and gets a
// separator, while a path that already ends with one is not given a second.
TEST(PathSplit, WholePathAsFolder)
{
    PathParts parts;
    ASSERT_TRUE(SplitFolderPath("/a/clip.avi", parts));
    EXPECT_EQ(parts.folder, "/a/clip.avi/");
    EXPECT_EQ(parts.title, "");
    EXPECT_EQ(parts.extension, "");
    ASSERT_TRUE(SplitFolderPath("/a/b/", parts));
    EXPECT_EQ(parts.folder, "/a/b/");

    // A failed split must also clear the parts, which still hold "/a/b/" from the call before.
    EXPECT_FALSE(SplitFolderPath(nullptr, parts));
    EXPECT_EQ(parts.folder, "");
    // No fixed field here: a long path is split whole.
    ASSERT_TRUE(SplitFolderPath(("/" + std::string(400, 'f')).c_str(), parts));
    // The leading '/', 400 letters and the added separator make 402 characters, more than the 260
    // of MAX_PATH.
    EXPECT_EQ(parts.folder.size(), 402u);
}

// A null folder counts as an empty one, and a null name leaves just the folder. JoinPathInto takes
// the same parts in another order and must give the same result.
TEST(PathJoin, MakePathAddsOneSeparator)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b/", "x.wav", "/a/b/x.wav"},
        {"/a/b", "x.wav", "/a/b/x.wav"},
        {"", "x.wav", "/x.wav"},  // an empty folder still gets its separator
        {"C:\\a\\", "x.wav", "C:/a/x.wav"},
        {nullptr, "x.wav", "/x.wav"},
        {"/a/", nullptr, "/a/"},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        ASSERT_TRUE(MakePath(buffer, c.folder, c.name)) << c.expected;
        EXPECT_STREQ(buffer, c.expected);
        ASSERT_TRUE(JoinPathInto(c.folder, c.name, buffer));
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(PathJoin, MakePathThatDoesNotFitIsAnError)
{
    // One separator, 250 letters and another separator: 252 characters.
    const std::string folder = "/" + std::string(250, 'f') + "/";
    // 252 + 7 = 259 characters: fits a 260-byte field exactly.
    ExactBuffer fits(MAX_PATH);
    ASSERT_TRUE(MakePath(fits.get(), fits.size, folder.c_str(), "abc.wav"));
    EXPECT_EQ(fits.str().size(), 259u);

    ExactBuffer tooSmall(MAX_PATH, "old text");
    // 252 + 8 = 260 characters need 261 bytes with the terminator, one more than there is. The old
    // text is given up as well, so the caller finds an empty string.
    EXPECT_FALSE(MakePath(tooSmall.get(), tooSmall.size, folder.c_str(), "abcd.wav"));
    EXPECT_EQ(tooSmall.str(), "");  // never a shortened path
    EXPECT_FALSE(MakePath(nullptr, 0, "/a/", "b"));

    // The caller's buffer may be the folder itself.
    char buffer[MAX_PATH] = "/a/b";
    // The folder has to be read before the result is written over it.
    ASSERT_TRUE(MakePath(buffer, buffer, "c.wav"));
    EXPECT_STREQ(buffer, "/a/b/c.wav");
}

// Differs from MakePath at the edges: an empty folder adds no separator, and a null argument on
// either side gives an empty string instead of a partial path.
TEST(PathJoin, JoinPathStr)
{
    EXPECT_EQ(JoinPathStr("/a/", "b.wav"), "/a/b.wav");
    EXPECT_EQ(JoinPathStr("/a", "b.wav"), "/a/b.wav");
    EXPECT_EQ(JoinPathStr("", "b.wav"), "b.wav");  // a relative name stays relative
    EXPECT_EQ(JoinPathStr(nullptr, "b.wav"), "");
    EXPECT_EQ(JoinPathStr("/a/", nullptr), "");
    EXPECT_EQ(MakePathStr("/a", "b"), "/a/b");
}

// An existing '\' at the end counts as a separator, but the one appended is '/'.
TEST(PathJoin, AppendBackslash)
{
    // 259 characters in a 260-byte buffer: no room for separator and terminator.
    const std::string full(259, 'a');
    ExactBuffer buffer(MAX_PATH, full);
    // Unlike MakePath, a failure here leaves the buffer's text as it was.
    EXPECT_FALSE(AppendBackslash(buffer.get(), buffer.size));
    EXPECT_EQ(buffer.str(), full);

    // 258 characters, the separator and the terminator fill the 260 bytes exactly.
    ExactBuffer roomy(MAX_PATH, std::string(258, 'a'));
    EXPECT_TRUE(AppendBackslash(roomy.get(), roomy.size));
    EXPECT_EQ(roomy.str(), std::string(258, 'a') + "/");

    char text[MAX_PATH] = "/a\\";
    EXPECT_TRUE(AppendBackslash(text));
    EXPECT_STREQ(text, "/a\\");  // already ends with a separator
    char empty[MAX_PATH] = "";
    // An empty path is refused, since a separator added to it would turn it into the root.
    EXPECT_FALSE(AppendBackslash(empty));
    EXPECT_FALSE(AppendBackslash(nullptr, 10));

    std::string s = "/a";
    EXPECT_TRUE(AppendBackslash(s));
    EXPECT_EQ(s, "/a/");
    std::string none;
    EXPECT_FALSE(AppendBackslash(none));
}

// The name is appended to the folder already in the buffer. Separator and dot are added where they
// are missing, the extension keeps its case, and a null extension adds nothing.
TEST(PathJoin, AppendNameAndExtension)
{
    char buffer[MAX_PATH] = "/a";
    ASSERT_TRUE(AppendNameAndExtension(buffer, "take", "wav"));
    EXPECT_STREQ(buffer, "/a/take.wav");

    char folder[MAX_PATH] = "/a/";
    ASSERT_TRUE(AppendNameAndExtension(folder, "take", ".WAV"));
    EXPECT_STREQ(folder, "/a/take.WAV");

    char bare[MAX_PATH] = "/a/";
    ASSERT_TRUE(AppendNameAndExtension(bare, "take", nullptr));
    EXPECT_STREQ(bare, "/a/take");

    // "/abc/long.wav" is 13 characters and needs 14 bytes. The folder must survive the refusal,
    // with no half of the name appended.
    ExactBuffer small(12, "/abc/");
    EXPECT_FALSE(AppendNameAndExtension(small.get(), small.size, "long", ".wav"));
    EXPECT_EQ(small.str(), "/abc/");
}

// A null path gives an empty string, as does a part the path does not have: "clip.avi" has no
// folder. The extension comes back with its dot and in its own case.
TEST(PathNames, NameFolderAndExtension)
{
    EXPECT_EQ(GetFileNameOfPath("/a/b/clip.avi"), "clip.avi");
    EXPECT_EQ(FileNameOfPath("C:\\a\\clip.avi"), "clip.avi");
    EXPECT_EQ(GetFileNameOfPath(nullptr), "");
    EXPECT_EQ(GetFileNameOfPath(""), "");
    EXPECT_EQ(GetExtensionOfPath("/a/clip.AVI"), ".AVI");
    EXPECT_EQ(GetExtensionOfPath(nullptr), "");
    EXPECT_EQ(GetFolderOfPath("/a/b/clip.avi"), "/a/b/");
    EXPECT_EQ(GetFolderOfPath("clip.avi"), "");
    EXPECT_EQ(GetFolderOfPath(nullptr), "");

    char buffer[MAX_PATH];
    ASSERT_TRUE(CopyFileNameOfPath("/a/clip.avi", buffer));
    EXPECT_STREQ(buffer, "clip.avi");
    // The buffer still holds the name copied before, which is replaced and not appended to.
    ASSERT_TRUE(CopyNameAndExtension(buffer, "/a/take.wav"));
    EXPECT_STREQ(buffer, "take.wav");
    EXPECT_FALSE(CopyNameAndExtension(nullptr, 10, "/a/take.wav"));
    ASSERT_TRUE(CopyFolderOfPath("/a/b/clip.avi", buffer));
    EXPECT_STREQ(buffer, "/a/b/");

    ExactBuffer small(4);
    // "/a/b/" needs six bytes with its terminator, and the buffer has four.
    EXPECT_FALSE(CopyFolderOfPath("/a/b/clip.avi", small.get(), small.size));
    EXPECT_EQ(small.str(), "");
}

// Trailing separators are stripped in the caller's own text, so "/a/b//" becomes "/a/b" before "b"
// is found. The path must therefore be writable, which is why arrays are passed and not literals.
TEST(PathNames, LastPathComponent)
{
    char path[] = "/a/b//";
    char* last = GetLastPathComponent(path);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last, "b");
    EXPECT_STREQ(path, "/a/b");

    char lone[] = "abc";
    // Without a separator there is nothing to split off, so the answer is null and not the whole
    // text.
    EXPECT_EQ(GetLastPathComponent(lone), nullptr);
    char root[] = "/";
    // The text is changed even when the answer is null: stripping "/" leaves an empty string.
    EXPECT_EQ(GetLastPathComponent(root), nullptr);
    EXPECT_STREQ(root, "");
    EXPECT_EQ(GetLastPathComponent(nullptr), nullptr);
}

// One level takes away the last folder: "/a/b/" becomes "/a/", then "/", and a third level fails.
// The relative "a/b/" already fails at two levels, because nothing would be left. Level counts
// below one are refused.
TEST(PathFolders, ParentFolder)
{
    struct Case {
        const char* folder;
        int levels;
        const char* expected;  // null: false
    };
    const Case cases[] = {
        {"/a/b/", 1, "/a/"},
        {"/a/b/", 2, "/"},
        {"/a/b/", 3, nullptr},  // the root has no parent
        {"/a/b", 1, "/a/"},
        {"C:\\a\\b\\", 1, "C:/a/"},
        {"a/b/", 1, "a/"},
        {"a/b/", 2, nullptr},
        {"/", 1, nullptr},
        {"", 1, nullptr},
        {"/a/b/", 0, nullptr},
        {"/a/b/", -1, nullptr},
        {nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Starts with old text, so that the failing cases prove that the buffer is cleared.
        char buffer[MAX_PATH] = "stale";
        const bool ok = GetParentFolder(c.folder, buffer, c.levels);
        // A std::string must not be built from a null pointer, and one case has a null folder.
        const std::string label = std::string(c.folder != nullptr ? c.folder : "(null)") + " levels " +
                                  std::to_string(c.levels);
        if (c.expected == nullptr) {
            EXPECT_FALSE(ok) << label;
            EXPECT_STREQ(buffer, "") << label;
        } else {
            EXPECT_TRUE(ok) << label;
            EXPECT_STREQ(buffer, c.expected) << label;
        }
    }
    // The parent "/ab/" needs five bytes, and the buffer has three.
    ExactBuffer small(3);
    EXPECT_FALSE(GetParentFolder("/ab/c/", small.get(), small.size, 1));
}

// Level 0 is the folder that holds the file, and higher levels count upwards from there. From
// "/a/b/", three levels would go past the root, so that call fails.
TEST(PathFolders, FolderOfPathUp)
{
    char buffer[MAX_PATH];
    ASSERT_TRUE(GetFolderOfPathUp("/a/b/c.wav", buffer, 0));
    EXPECT_STREQ(buffer, "/a/b/");
    ASSERT_TRUE(GetFolderOfPathUp("/a/b/c.wav", buffer, 1));
    EXPECT_STREQ(buffer, "/a/");
    EXPECT_FALSE(GetFolderOfPathUp("/a/b/c.wav", buffer, 3));
    EXPECT_FALSE(GetFolderOfPathUp("", buffer, 0));
    EXPECT_FALSE(GetFolderOfPathUp(nullptr, buffer, 0));
}

// Depth 0 names the last folder and negative depths go towards the root, so -1 of "/a/b/" is "a".
// At -2 only the root is left, which has no name. Positive depths are refused, and repeated
// separators at the end count as one.
TEST(PathFolders, FolderNameAtDepth)
{
    struct Case {
        const char* folder;
        int depth;
        const char* expected;  // null: false
    };
    const Case cases[] = {
        {"/a/b/", 0, "b"},
        {"/a/b/", -1, "a"},
        {"/a/b/", -2, nullptr},
        {"/a/b", 0, "b"},
        {"C:\\a\\b\\\\", 0, "b"},
        {"C:\\a/b/", -1, "a"},
        {"a/b/", -1, "a"},
        {"/", 0, nullptr},
        {"", 0, nullptr},
        {"/a/b/", 1, nullptr},
    };
    for (const Case& c : cases) {
        // Not initialized, so it is read only after a success; these cases do not say what a
        // failure leaves in it.
        char buffer[MAX_PATH];
        const bool ok = GetFolderNameAtDepth(c.folder, buffer, c.depth);
        if (c.expected == nullptr) {
            EXPECT_FALSE(ok) << c.folder << " " << c.depth;
        } else {
            EXPECT_TRUE(ok) << c.folder << " " << c.depth;
            EXPECT_STREQ(buffer, c.expected) << c.folder << " " << c.depth;
        }
    }
    char buffer[MAX_PATH];
    // For a file the count starts at the folder holding it, so "kick.wav" itself is not a level. A
    // bare file name has no such folder and fails.
    ASSERT_TRUE(GetFolderNameOfFile("/media/Drums/kick.wav", buffer, 0));
    EXPECT_STREQ(buffer, "Drums");
    ASSERT_TRUE(GetFolderNameOfFile("/media/Drums/kick.wav", buffer, -1));
    EXPECT_STREQ(buffer, "media");
    EXPECT_FALSE(GetFolderNameOfFile("kick.wav", buffer, 0));
    EXPECT_FALSE(GetFolderNameOfFile("", buffer, 0));
}

// The extension decides where the name comes from: a .syn file gives its own title, a .MID file
// the fixed name "Midi", and the .wav file the folder it lies in.
TEST(PathFolders, GroupNameOfFile)
{
    char buffer[MAX_PATH];
    ASSERT_TRUE(GetGroupNameOfFile("/sounds/Piano.syn", buffer));
    EXPECT_STREQ(buffer, "Piano");
    ASSERT_TRUE(GetGroupNameOfFile("/songs/tune.MID", buffer));
    EXPECT_STREQ(buffer, "Midi");
    ASSERT_TRUE(GetGroupNameOfFile("/loops/Drums/kick.wav", buffer));
    EXPECT_STREQ(buffer, "Drums");
    EXPECT_FALSE(GetGroupNameOfFile(nullptr, buffer));
}

TEST(PathCompare, ExtensionsIgnoreCaseFileNamesDoNot)
{
    EXPECT_TRUE(HasExtension("/a/b.WAV", ".wav"));
    EXPECT_TRUE(HasExtension("/a/b.wav", ".WAV"));
    EXPECT_FALSE(HasExtension("/a/b.wav", ".mp3"));
    EXPECT_FALSE(HasExtension("/a/.wav", ".wav"));  // a hidden file without extension
    EXPECT_FALSE(HasExtension(nullptr, ".wav"));

    // The folder's closing separator and the kind of separator do not count as a difference.
    EXPECT_EQ(ComparePaths("a.wav", "/x/", "a.wav", "/x"), 0);
    EXPECT_EQ(ComparePaths("a.wav", "\\x\\", "a.wav", "/x/"), 0);
    // Linux file names differ by case: these are two files.
    EXPECT_NE(ComparePaths("a.wav", "/x/", "A.wav", "/x/"), 0);
    // The sign gives an order, so the result can serve for sorting as well as for equality.
    EXPECT_LT(ComparePaths("a.wav", "/x/", "b.wav", "/x/"), 0);
    EXPECT_GT(ComparePaths("b.wav", "/x/", "a.wav", "/x/"), 0);
}

}  // namespace
