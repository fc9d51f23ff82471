// The private-profile functions on real files in a temporary folder.

#include "platform/config/profile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <thread>

#include "platform/base/hresult.h"
#include "platform/config/tests/config_test_support.h"

using config_test::ReadText;
using config_test::TempFolder;
using config_test::WriteText;

namespace {

// A literal with embedded terminators, without its own final one.
template <size_t N>
std::string L(const char (&s)[N]) {
    // The length is passed because building from the pointer alone would stop at the first
    // embedded terminator. L("k=v\0") gets an array of 5 and keeps 4 characters, the last of them
    // a terminator.
    return std::string(s, N - 1);
}

// Both the text and its order matter: the exact list lengths, the duplicate "dup" keys and the
// second "[alpha]" block far from the first are checked by the tests below. A new section or key
// here changes the numbers in the list test.
const char* const kFixture =
    "; settings written by hand\n"
    "[Alpha]\n"
    "Name = Value with spaces  \n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Mismatch=\"abc'\n"
    "Empty=\n"
    "NoEquals\n"
    "dup=first\n"
    "DUP=second\n"
    "Number=  42abc\n"
    "Neg=-17\n"
    "Plus=+8\n"
    "Big=4294967295\n"
    "Huge=99999999999\n"
    "Garbage=abc\n"
    "Float=12.5\n"
    "QInt=\"5\"\n"
    "[  Spaced Section  ]\n"
    "k=v\n"
    "[Empty]\n"
    "[alpha]\n"
    "later=yes\n"
    "dup=third\n";

// Reads one value through the C interface and checks the buffer rules on the way, so each test
// that uses it also tests the returned length and the bounds. The size must be at least 1: with 0
// nothing is written and strlen would find no terminator.
std::string Get(const char* section, const char* key, const char* def, const std::string& file,
                DWORD size = 256, DWORD* result = nullptr) {
    // One byte more than the function is told about; the '#' in it shows a write past the end.
    std::vector<char> buf(size + 1, '#');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file.c_str());
    if (result) *result = n;
    EXPECT_EQ(std::strlen(buf.data()), n) << "result must be the length of the text";
    EXPECT_EQ(buf[size], '#') << "no write past the buffer";
    return std::string(buf.data(), n);
}

// The list as the caller sees it: the whole returned range, terminators included.
std::string GetList(const char* section, const std::string& file, DWORD size, DWORD* result,
                    bool sectionLines = false) {
    // A null key asks for key names, and a null section as well for section names. The default "x"
    // would show up in the result if a list ever fell back to it.
    std::vector<char> buf(size + 1, '#');
    const DWORD n =
        sectionLines
            ? GetPrivateProfileSectionA(section, buf.data(), size, file.c_str())
            : GetPrivateProfileStringA(section, nullptr, "x", buf.data(), size, file.c_str());
    *result = n;
    EXPECT_EQ(buf[size], '#');
    // Two terminators end the list: the last string's and one more (a cut
    // list: two after the cut).
    EXPECT_LT(n, std::max<DWORD>(size, 1));
    // A buffer of size 0 has no room even for one terminator, and a buffer of size 1 has no room
    // for the second, hence the two separate conditions.
    if (size >= 1) {
        EXPECT_EQ(buf[n], '\0');
    }
    if (size >= 2) {
        // A complete list counts its last string's terminator in n, so the pair is at n-1 and n. A
        // list cut inside a string does not: with size 27 and n 25 the pair is at 25 and 26.
        EXPECT_TRUE((n > 0 && buf[n - 1] == '\0') || (n + 1 < size && buf[n + 1] == '\0'));
    }
    return std::string(buf.data(), n);
}

// Gives each test its own folder holding a fresh copy of the fixture text, so a test may rewrite
// or delete the file without touching the next one.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_.File("settings.ini");
        WriteText(file_, kFixture);
    }
    TempFolder dir_;
    std::string file_;
};

}  // namespace

// Section and key names match without regard to case or outer blanks, one matching pair of quotes
// is taken off a value, and the first of several equal keys wins. "later" is found although it
// stands in the second "[alpha]" block.
TEST_F(Profile, WindowsReadRules) {
    struct Case {
        const char* section;
        const char* key;
        // A null default reads as an empty text. Trailing blanks of a default are dropped but
        // leading ones stay: "def  " gives "def", "  dflt" stays as it is.
        const char* def;
        const char* expected;
    } cases[] = {
        {"Alpha", "Name", "d", "Value with spaces"},
        {"ALPHA", "NAME", "d", "Value with spaces"},
        {"Alpha", "Quoted", "d", "  padded  "},
        {"Alpha", "Single", "d", "x"},
        {"Alpha", "Mismatch", "d", "\"abc'"},
        {"Alpha", "Empty", "d", ""},
        {"Alpha", "NoEquals", "d", ""},
        {"Alpha", "dup", "d", "first"},
        {"alpha", "later", "d", "yes"},
        {"Spaced Section", "k", "d", "v"},
        {"  Spaced Section ", " K ", "d", "v"},
        {"Empty", "x", "def  ", "def"},
        {"Missing", "x", nullptr, ""},
        {"Alpha", "missing", "  dflt", "  dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key, c.def, file_), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(plat::ProfileGetString(file_, "alpha", "single", "d"), "x");
    // The C++ function hands the default back unchanged, trailing blanks included, unlike the C
    // function in the table above.
    EXPECT_EQ(plat::ProfileGetString(file_, "alpha", "nothing", "as given  "), "as given  ");
}

// Parsing skips leading blanks, takes a sign and stops at the first character that is no digit, so
// "42abc" gives 42 and "12.5" gives 12. An empty value gives the default 7, but a text without
// digits gives 0. "Huge" is held at the largest value; plain wrapping would give 1215752191.
TEST_F(Profile, IntegerValues) {
    struct Case {
        const char* key;
        UINT expected;
    } cases[] = {
        {"Number", 42},        {"Neg", static_cast<UINT>(-17)},
        {"Plus", 8},           {"Big", 4294967295u},
        {"Huge", 0xFFFFFFFFu}, {"Garbage", 0},
        {"Float", 12},         {"QInt", 5},
        {"Empty", 7},          {"NoEquals", 7},
        {"Missing", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("Alpha", c.key, 7, file_.c_str()), c.expected) << c.key;
    // The C function returns the same value unsigned, as 4294967279; this one keeps the sign.
    EXPECT_EQ(plat::ProfileGetInt(file_, "Alpha", "Neg", 0), -17);
    // The default takes the same unsigned form when the file is missing, so -1 arrives as
    // 0xFFFFFFFF.
    EXPECT_EQ(GetPrivateProfileIntA("Alpha", "x", -1, dir_.File("none.ini").c_str()), 0xFFFFFFFFu);
}

// A value that does not fit is cut to size-1 characters plus a terminator, and the result is the
// cut length. "Value with spaces" has 17 characters: size 18 holds it all, size 17 leaves 16.
TEST_F(Profile, ValueBufferTooSmall) {
    DWORD n = 0;
    EXPECT_EQ(Get("Alpha", "Name", "", file_, 5, &n), "Valu");
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(Get("Alpha", "Name", "", file_, 18, &n), "Value with spaces");
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(Get("Alpha", "Name", "", file_, 17, &n), "Value with space");
    EXPECT_EQ(n, 16u);
    // The default is cut by the same rule as a stored value.
    EXPECT_EQ(Get("Alpha", "Missing", "default", file_, 4, &n), "def");
    EXPECT_EQ(Get("Alpha", "Name", "", file_, 1, &n), "");
    char untouched = '#';
    // Get cannot be used for size 0, so the call is made directly; the buffer must stay as it was.
    EXPECT_EQ(GetPrivateProfileStringA("Alpha", "Name", "", &untouched, 0, file_.c_str()), 0u);
    EXPECT_EQ(untouched, '#');
}

// Lists are strings that each end in a terminator, with one more after the last. They are cut to
// size-2 rather than size-1, because a cut list also has to end in two terminators.
TEST_F(Profile, Lists) {
    DWORD n = 0;
    // The lengths 6, 15 and 6 add up to 27, so 28 is the smallest buffer that holds the list. The
    // second "[alpha]" adds no name.
    const std::string names = L("Alpha\0Spaced Section\0Empty\0");
    EXPECT_EQ(GetList(nullptr, file_, 28, &n), names);
    EXPECT_EQ(n, 27u);
    // One short: cut to size-2, two terminators, size-2.
    EXPECT_EQ(GetList(nullptr, file_, 27, &n), names.substr(0, 25));
    EXPECT_EQ(n, 25u);
    // The cut at 8-2 = 6 falls just behind the terminator of "Alpha", so the result looks like a
    // complete list of one name.
    EXPECT_EQ(GetList(nullptr, file_, 8, &n), L("Alpha\0"));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(GetList(nullptr, file_, 2, &n), "");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(GetList(nullptr, file_, 1, &n), "");
    EXPECT_EQ(n, 0u);
    std::vector<char> buf(64);
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf.data(), 64, file_.c_str()), 27u);
    EXPECT_EQ(std::string(buf.data(), 27), names);

    // Key names of both "alpha" blocks, each once.
    EXPECT_EQ(GetList("ALPHA", file_, 4096, &n),
              L("Name\0Quoted\0Single\0Mismatch\0Empty\0NoEquals\0dup\0Number\0Neg\0Plus\0Big\0"
                "Huge\0Garbage\0Float\0QInt\0later\0"));
    EXPECT_EQ(GetList("Alpha", file_, 8, &n), L("Name\0Q"));
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(GetList("Empty", file_, 16, &n), "");
    EXPECT_EQ(n, 0u);
    // A missing section gives an empty list, not the default that GetList passes.
    EXPECT_EQ(GetList("Missing", file_, 16, &n), "");

    EXPECT_EQ(GetList("Spaced Section", file_, 64, &n, true), L("k=v\0"));
    // Whole lines come back with the blanks around the name and value removed but with their
    // quotes kept. Repeated keys all appear, unlike in the list of names, and a line without an
    // equals sign stays without one.
    EXPECT_EQ(
        GetList("alpha", file_, 4096, &n, true),
        L("Name=Value with spaces\0Quoted=\"  padded  \"\0Single='x'\0Mismatch=\"abc'\0Empty=\0"
          "NoEquals\0dup=first\0DUP=second\0Number=42abc\0Neg=-17\0Plus=+8\0Big=4294967295\0"
          "Huge=99999999999\0Garbage=abc\0Float=12.5\0QInt=\"5\"\0later=yes\0dup=third\0"));
    // Section lines follow the size-2 rule too: 10 leaves 8 characters, here in the middle of a
    // value.
    EXPECT_EQ(GetList("alpha", file_, 10, &n, true), "Name=Val");
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(GetList("Empty", file_, 10, &n, true), "");
    EXPECT_EQ(n, 0u);
}

TEST_F(Profile, MissingAndUnreadableFiles) {
    const std::string missing = dir_.File("missing.ini");
    EXPECT_EQ(Get("S", "k", "def", missing), "def");
    // Checked directly after the read, before another call can set a different error.
    EXPECT_EQ(plat::GetLastError(), ERROR_FILE_NOT_FOUND);
    // Starts at a value other than 0, so the check below shows that the call really returned 0.
    DWORD n = 7;
    EXPECT_EQ(GetList(nullptr, missing, 16, &n), "");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Get("S", "k", "def", dir_.Path()), "def");  // a folder
    EXPECT_EQ(Get("S", "k", "def", ""), "def");
    // A null buffer is answered with 0 even though a size of 10 is claimed.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "def", nullptr, 10, file_.c_str()), 0u);
}

// Follows one file through creation, change, deletion and section replacement. Each step builds on
// the text left by the one before, so the order of the calls matters.
TEST_F(Profile, WriteRoundTrips) {
    const std::string file = dir_.File("new.ini");
    ASSERT_TRUE(WritePrivateProfileStringA("Video", "Width", "720", file.c_str()));
    EXPECT_EQ(ReadText(file), "[Video]\nWidth=720\n");
    ASSERT_TRUE(WritePrivateProfileStringA("video", "Height", "576", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Audio", "Rate", "48000", file.c_str()));
    // A replaced key takes the spelling of the new call, "width", and keeps its place, while the
    // section header keeps the spelling it was created with.
    ASSERT_TRUE(WritePrivateProfileStringA("VIDEO", "width", "1920", file.c_str()));
    EXPECT_EQ(ReadText(file), "[Video]\nwidth=1920\nHeight=576\n[Audio]\nRate=48000\n");
    EXPECT_EQ(GetPrivateProfileIntA("Video", "Width", 0, file.c_str()), 1920u);
    // The value is stored with its outer blanks, which reading then removes. The inner quotes stay
    // because they do not enclose the whole value.
    EXPECT_TRUE(plat::ProfileWriteString(file, "Audio", "Name", " spaced \"quoted\" "));
    EXPECT_EQ(plat::ProfileGetString(file, "audio", "name", ""), "spaced \"quoted\"");

    // A null value deletes the key; a null key, further down, deletes the section with its header.
    ASSERT_TRUE(WritePrivateProfileStringA("Video", "Height", nullptr, file.c_str()));
    EXPECT_EQ(Get("Video", "Height", "gone", file), "gone");
    ASSERT_TRUE(
        WritePrivateProfileStringA("Video", "Height", nullptr, file.c_str()));  // absent: fine
    ASSERT_TRUE(WritePrivateProfileStringA("Video", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(ReadText(file), "[Audio]\nRate=48000\nName= spaced \"quoted\" \n");

    // Replaces all lines of the section, so "Name" is gone afterwards. The written \0 and the
    // literal's own terminator together form the double terminator that ends the list.
    ASSERT_TRUE(WritePrivateProfileSectionA("Audio", "Rate=44100\0Bits=16\0", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileSectionA("Paths", "Temp=/tmp\0", file.c_str()));
    EXPECT_EQ(ReadText(file), "[Audio]\nRate=44100\nBits=16\n[Paths]\nTemp=/tmp\n");

    // Deleting from a file that does not exist creates nothing.
    const std::string none = dir_.File("none.ini");
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, none.c_str()));
    EXPECT_NE(::access(none.c_str(), F_OK), 0);
}

TEST_F(Profile, WritesKeepTheRestOfTheFile) {
    // Holds what a careless rewrite would lose: a byte order mark, CR LF line ends, comments,
    // blank lines, blanks around an equals sign and a last line without an end.
    const std::string text =
        "\xEF\xBB\xBF; Program settings\r\n"
        "\r\n"
        "[General]\r\n"
        "; the language of the menus\r\n"
        "Language = de   ; not a comment\r\n"
        "Volume=3\r\n"
        "\r\n"
        "; window places\r\n"
        "[Window]\r\n"
        "Left=10";
    const std::string file = dir_.File("keep.ini");
    WriteText(file, text);
    ASSERT_TRUE(WritePrivateProfileStringA("general", "Volume", "4", file.c_str()));
    // The new key goes behind the last key of its section and before the blank line, so the
    // comment above "[Window]" stays with that section. It takes the file's CR LF line end.
    ASSERT_TRUE(WritePrivateProfileStringA("General", "Theme", "dark", file.c_str()));
    // "Left=10" has no line end and must be given one first, or both keys would share a line.
    ASSERT_TRUE(WritePrivateProfileStringA("Window", "Top", "20", file.c_str()));
    EXPECT_EQ(ReadText(file),
              "\xEF\xBB\xBF; Program settings\r\n"
              "\r\n"
              "[General]\r\n"
              "; the language of the menus\r\n"
              "Language = de   ; not a comment\r\n"
              "Volume=4\r\n"
              "Theme=dark\r\n"
              "\r\n"
              "; window places\r\n"
              "[Window]\r\n"
              "Left=10\r\n"
              "Top=20\r\n");
    // A semicolon begins a comment only at the start of a line; inside a value it is plain text.
    EXPECT_EQ(Get("General", "Language", "", file), "de   ; not a comment");
}

// Names or values that would read back as a different structure, such as a line break in a value
// or an equals sign in a key, fail with ERROR_INVALID_PARAMETER. The file must be unchanged at the
// end, so no refused call may write a part of its data.
TEST_F(Profile, WritesThatWouldBreakTheFileAreRefused) {
    const std::string before = ReadText(file_);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Alpha", "k", "two\nlines"}, {"Alpha", "k", "cr\r"}, {"Alpha", "a=b", "v"},
        {"Alpha", "[x]", "v"},        {"Alpha", ";c", "v"},   {"Alpha", "  ", "v"},
        {"Al]pha", "k", "v"},         {"Al\npha", "k", "v"},  {nullptr, "k", "v"},
        {"[Alpha", "k", "v"},         {" ", "k", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, file_.c_str())) << c.key;
        EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The first entry is valid, but one bad entry refuses the whole list, so "ok=1" is not written
    // either.
    EXPECT_FALSE(WritePrivateProfileSectionA("Alpha", "ok=1\0[Inject]\0", file_.c_str()));
    EXPECT_FALSE(WritePrivateProfileSectionA("Alpha", "ok=1\0bad\nline\0", file_.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", nullptr));
    // Missing folders on a given path are not created, unlike the settings folder used for bare
    // file names.
    EXPECT_FALSE(
        WritePrivateProfileStringA("S", "k", "v", dir_.File("no/such/folder.ini").c_str()));
    EXPECT_EQ(ReadText(file_), before);
    // With all three names null the call asks for a flush and succeeds, although a null section
    // with a key is refused above.
    EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, file_.c_str()));  // flush
}

TEST_F(Profile, FileNamesWithoutFolderLiveInTheSettingsFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv need not survive the setenv that follows.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    // The configuration folder does not exist yet, so this write has to create the whole chain of
    // folders.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", "bare.ini"));
    const std::string expected = dir_.File("config/Tovek/vidcraft/bare.ini");
    EXPECT_EQ(plat::ProfilePath("bare.ini"), expected);
    EXPECT_EQ(ReadText(expected), "[S]\nk=v\n");
    struct stat st {};
    ASSERT_EQ(::stat(dir_.File("config/Tovek/vidcraft").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Get("S", "k", "", "bare.ini"), "v");
    // Backslashes are folder separators.
    ::mkdir(dir_.File("sub").c_str(), 0700);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "w", (dir_.Path() + "\\sub\\x.ini").c_str()));
    EXPECT_EQ(ReadText(dir_.File("sub/x.ini")), "[S]\nk=w\n");
    // A variable that was not set before is removed again, since set but empty is a different
    // state.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// The permissions survive a write, and a write through a symbolic link changes the file it points
// to while the link stays a link.
TEST_F(Profile, ReplacedFileKeepsModeAndSymbolicLink) {
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Alpha", "Name", "x", file_.c_str()));
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const std::string link = dir_.File("link.ini");
    ASSERT_EQ(::symlink(file_.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileStringA("Alpha", "Name", "through link", link.c_str()));
    // lstat describes the link itself; stat would follow it and report the regular file.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Get("Alpha", "Name", "", file_), "through link");
    // No temporary file is left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
        entries += e.exists() ? 1 : 0;
    // Just settings.ini and link.ini.
    EXPECT_EQ(entries, 2);
}

TEST_F(Profile, ReadsUseTheInMemoryCopyUntilTheFileChanges) {
    EXPECT_EQ(Get("Alpha", "Neg", "", file_), "-17");
    // Taken after the first read, which may load the file; the hundred reads that follow must not
    // raise it.
    const uint64_t reads = plat::ProfileDiskReads();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Get("alpha", "neg", "", file_), "-17");
    EXPECT_EQ(plat::ProfileDiskReads(), reads);

    // Our own write installs the new copy without reading the file again.
    ASSERT_TRUE(WritePrivateProfileStringA("Alpha", "Neg", "-18", file_.c_str()));
    // Counted after the write, since the write itself may read the file; only the read that
    // follows has to do without.
    const uint64_t afterWrite = plat::ProfileDiskReads();
    EXPECT_EQ(Get("alpha", "neg", "", file_), "-18");
    EXPECT_EQ(plat::ProfileDiskReads(), afterWrite);

    // Another program replacing the file is noticed, as is one rewriting it in place.
    const std::string other = dir_.File("other.tmp");
    WriteText(other, "[Alpha]\nNeg=1\n");
    // The rename puts a different file under the same name, while the WriteText below changes the
    // contents of the existing one. Both must make the copy in memory outdated.
    ASSERT_EQ(::rename(other.c_str(), file_.c_str()), 0);
    EXPECT_EQ(Get("Alpha", "Neg", "", file_), "1");
    WriteText(file_, "[Alpha]\nNeg=22\n");
    EXPECT_EQ(Get("Alpha", "Neg", "", file_), "22");
    ASSERT_EQ(::unlink(file_.c_str()), 0);
    EXPECT_EQ(Get("Alpha", "Neg", "gone", file_), "gone");
}

TEST_F(Profile, HostileFilesAreReadWithoutHarm) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage += static_cast<char>(rng() % 256);
    const std::string bin = dir_.File("garbage.ini");
    WriteText(bin, garbage);
    DWORD n = 0;
    // Sizes 1 and 2 leave no room for list text, and 3 leaves room for one character. Most results
    // are not compared; the checks inside GetList and Get do the work.
    for (DWORD size : {1u, 2u, 3u, 100u, 70000u}) {
        GetList(nullptr, bin, size, &n);
        std::vector<char> buf(size);
        GetPrivateProfileSectionA("x", buf.data(), size, bin.c_str());
        Get("[", "=", "d", bin, size);
    }
    // A write keeps every byte it does not change.
    ASSERT_TRUE(WritePrivateProfileStringA("Added", "k", "v", bin.c_str()));
    // The new section goes to the end, so the old bytes must be an unchanged prefix of the file.
    EXPECT_EQ(ReadText(bin).substr(0, garbage.size()), garbage);
    EXPECT_EQ(Get("Added", "k", "", bin), "v");

    // A 10 MB line, and a last line without line end.
    const std::string longValue(10 * 1024 * 1024, 'x');
    const std::string huge = dir_.File("huge.ini");
    WriteText(huge, "[S]\nlong=" + longValue + "\nlast=end");
    EXPECT_EQ(Get("S", "long", "", huge, 10, &n), "xxxxxxxxx");
    EXPECT_EQ(n, 9u);
    // The C++ function has no caller's buffer to fit, so it returns the value in full length.
    EXPECT_EQ(plat::ProfileGetString(huge, "S", "long", "").size(), longValue.size());
    EXPECT_EQ(Get("S", "last", "", huge), "end");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "after", "1", huge.c_str()));
    EXPECT_EQ(ReadText(huge), "[S]\nlong=" + longValue + "\nlast=end\nafter=1\n");

    // Beyond the size limit: read as missing, never overwritten.
    const std::string big = dir_.File("big.ini");
    WriteText(big, "[S]\nk=v\n");
    // Extends the file with zero bytes, so the valid section at its start is still there and only
    // the size can make the read fail.
    ASSERT_EQ(::truncate(big.c_str(), 65 * 1024 * 1024), 0);
    EXPECT_EQ(Get("S", "k", "def", big), "def");
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "w", big.c_str()));
    struct stat st {};
    ASSERT_EQ(::stat(big.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 65 * 1024 * 1024);
}

// Two processes add keys to one file at the same time, each to its own section and both to
// "Common". If a write were based on an outdated copy, it would drop keys of the other process,
// and the loop at the end would miss them.
TEST_F(Profile, WritersInTwoProcessesKeepEachOthersChanges) {
    // Each of the 600 writes is synced; what is checked is what the other
    // process sees, so the file lies where a sync costs nothing.
    const config_test::TempFolder memory(TestFolder::Place::Memory);
    const std::string file = memory.File("shared.ini");
    WriteText(file, "; shared\n[Common]\nkeep=1\n");
    // Two children with 150 rounds of two writes each make the 600 writes.
    constexpr int kWrites = 150;
    const bool ok = config_test::RunInChildren(2, [&](int child) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = config_test::KeyName("p", child, i);
            if (!WritePrivateProfileStringA(child ? "B" : "A", key.c_str(),
                                            std::to_string(i).c_str(), file.c_str()))
                return false;
            if (!WritePrivateProfileStringA("Common", key.c_str(), "x", file.c_str())) return false;
        }
        return true;
    });
    ASSERT_TRUE(ok);
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = config_test::KeyName("p", child, i);
            // A lost key gives the default -1, which as 4294967295 equals none of the expected
            // numbers.
            EXPECT_EQ(GetPrivateProfileIntA(child ? "B" : "A", key.c_str(), -1, file.c_str()),
                      static_cast<UINT>(i));
            EXPECT_EQ(Get("Common", key.c_str(), "", file), "x");
        }
    EXPECT_EQ(Get("Common", "keep", "", file), "1");
    // rfind with position 0 can match only at the start, so this checks that the original lines
    // still open the file.
    EXPECT_EQ(ReadText(file).rfind("; shared\n[Common]\nkeep=1\n", 0), 0u);
}

TEST_F(Profile, WritersInTwoThreadsKeepEachOthersChanges) {
    // Synced writes again, checked only by what the other thread sees.
    const config_test::TempFolder memory(TestFolder::Place::Memory);
    const std::string file = memory.File("threads.ini");
    // Each thread reads its key back at once, so a copy in memory that lacks the thread's own
    // finished write fails here, before the final count.
    auto writer = [&](int t) {
        for (int i = 0; i < 50; ++i) {
            const std::string key = config_test::KeyName("t", t, i);
            EXPECT_TRUE(WritePrivateProfileStringA("S", key.c_str(), "v", file.c_str()));
            EXPECT_EQ(Get("S", key.c_str(), "", file), "v");
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    DWORD n = 0;
    const std::string keys = GetList("S", file, 4096, &n);
    // Each name in the list ends with one terminator, so their count is the number of keys: 2
    // times 50. The 4096 bytes must hold all the names, or the cut list would count too few.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), '\0'), 100);
}
