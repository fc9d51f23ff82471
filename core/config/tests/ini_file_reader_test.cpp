/*
 * Tests the INI reader from parsing to saving. Text comes in through LoadFromMemory or Load, is
 * looked up by section and key, changed with SetString, WriteSection or MergeFrom, and written
 * back with Save. The expected values pin down the line rules, the return values for buffers that
 * are too small, include files with their limits, and the exact bytes of a saved file. The last
 * two tests make saving fail on a full or read-only disk and feed in randomly damaged files.
 */
#include "core/config/ini_file_reader.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/ini_file_test_support.h"

namespace ini_file_reader_test {

using file_access_test::EnterPrivateMountNamespace;
using file_access_test::RunInChild;
using ini_test::ReadAll;
using ini_test::TempFolder;

// The default text tells a missing key from an empty value. Values over 255 bytes would come back
// cut.
std::string Get(CQZIniFileReader& r, const char* section, const char* key, const char* def = "<default>")
{
    char buffer[256];
    r.GetString(section, key, def, buffer, sizeof buffer);
    return buffer;
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps \r\n and odd bytes as given, which the byte-for-byte comparisons need.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The zero-separated list as one text with "|" between the entries.
std::string Joined(const char* list, DWORD length)
{
    std::string out;
    // Steps over each entry and its zero, and stops at the length or at an empty entry, the double
    // zero that ends a list: "a\0b\0\0" gives "a|b".
    for (DWORD at = 0; at < length && list[at] != '\0'; at += static_cast<DWORD>(std::strlen(list + at)) + 1) {
        out += (out.empty() ? "" : "|") + std::string(list + at);
    }
    return out;
}

// One line for each rule: four comment styles, a key before the first header, a word without "=",
// quotes, blanks, numbers, and [Repeat] split by [Other].
constexpr const char* kFixture =
    "; comment\r\n"
    "   ;indented comment\r\n"
    "\t// slashes\r\n"
    "#hash\r\n"
    "before=1\r\n"
    "[Values]\r\n"
    "word\r\n"
    "q=\"\"\r\n"
    "quoted=\"a b\"\r\n"
    "n=12abc\r\n"
    "letters=abc\r\n"
    "big=99999999999\r\n"
    "neg= -5\r\n"
    "semi=a;b # c\r\n"
    " spaced key =  v  w  \r\n"
    "=nameless\r\n"
    "eq=a=b\r\n"
    "[Case]\r\n"
    "x=upper\r\n"
    "[Repeat]\r\n"
    "first=1\r\n"
    "[Other]\r\n"
    "o=1\r\n"
    "[Repeat]\r\n"
    "second=2\r\n";

TEST(IniFileReader, LooksUpByTheLineRules)
{
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(kFixture, std::strlen(kFixture)));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Values", "word", "word"},          // a line without "=" is key and value
        {"values", "WORD", "word"},          // names without regard to case
        {"Values", "q", ""},                 // two quotes: an empty value
        {"Values", "quoted", "a b"},         // quotes around a value go
        {"Values", "semi", "a;b # c"},       // ";" and "#" inside a value stay
        {"Values", "spaced key", "v  w"},    // blanks around the name and value go
        {"Values", "", "nameless"},          // a line that starts with "="
        {"Values", "eq", "a=b"},             // further "=" belong to the value
        {"Values", ";indented comment", "<default>"},
        {"Values", "// slashes", "<default>"},
        {"Values", "before", "<default>"},   // keys before the first header
        {"Repeat", "first", "1"},            // a header written twice is one section
        {"Repeat", "second", "2"},
        {"Missing", "x", "<default>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(r, c.section, c.key), c.value) << c.section << "/" << c.key;
    }
    char buffer[16];
    EXPECT_EQ(r.GetString("Values", "q", "d", buffer, sizeof buffer), 1u);  // the stored length minus one
    // The stored text has five characters with its quotes, so the result is 4 although three are
    // copied; it is not the copied length.
    EXPECT_EQ(r.GetString("Values", "quoted", "d", buffer, sizeof buffer), 4u);
    EXPECT_EQ(r.GetString("Values", "absent", nullptr, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");

    // Reads digits up to the first other character. Text without a number gives 0, not the
    // default, which is for absent keys.
    EXPECT_EQ(r.GetInt("Values", "n", 7), 12);
    EXPECT_EQ(r.GetInt("Values", "letters", 7), 0);
    EXPECT_EQ(r.GetInt("Values", "q", 7), 0);  // present, so not the default
    EXPECT_EQ(r.GetInt("Values", "absent", 7), 7);
    // Too large for an int, so it is held at the limit and doesn't wrap.
    EXPECT_EQ(r.GetInt("Values", "big", 7), INT_MAX);
    EXPECT_EQ(r.GetInt("Values", "neg", 7), -5);

    char names[256];
    const DWORD length = r.GetSectionNames(names, sizeof names);
    EXPECT_EQ(Joined(names, length), "Values|Case|Repeat|Other");  // the order of the file
    // Each name counts with its closing zero: 21 letters and 4 zeros make 25.
    EXPECT_EQ(length, std::strlen("Values") + std::strlen("Case") + std::strlen("Repeat") + std::strlen("Other") + 4);
    EXPECT_EQ(r.GetSectionNames(names, 10), 8u);  // too small: size - 2

    char section[64];
    // Filling the buffer first shows which bytes the call writes, and that the list brings its own
    // double zero.
    std::memset(section, 'x', sizeof section);
    // 7 and 8 characters with a zero each: 17, without the final zero of the list.
    EXPECT_EQ(r.GetSection("Repeat", section, sizeof section), std::strlen("first=1second=2") + 2);
    EXPECT_EQ(Joined(section, sizeof section), "first=1|second=2");
    std::memset(section, 'x', sizeof section);
    EXPECT_EQ(r.GetSection("Repeat", section, 8), 6u);  // too small: size - 2, buffer untouched
    EXPECT_EQ(section[0], 'x');
    EXPECT_EQ(r.GetSection("Missing", section, sizeof section), 0u);
}

TEST(IniFileReader, HeadersDifferingInCaseAreTwoSections)
{
    // The third block belongs to the first header, while [a] in between is a section of its own.
    const char* text = "[A]\nx=1\n[a]\nx=2\n[A]\ny=3\n";
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(text, std::strlen(text)));
    char names[64];
    EXPECT_EQ(Joined(names, r.GetSectionNames(names, sizeof names)), "A|a");
    char first[64];
    char value[64];
    ASSERT_TRUE(r.GetFirstKeyValue("A", first, value, sizeof value));  // the walk compares exactly
    EXPECT_STREQ(first, "x");
    EXPECT_STREQ(value, "1");
    // The walk goes on into the second [A] block and passes over [a].
    ASSERT_TRUE(r.GetNextKeyValue("A", first, value, sizeof value));
    EXPECT_STREQ(first, "y");
    EXPECT_FALSE(r.GetNextKeyValue("A", first, value, sizeof value));
    EXPECT_TRUE(r.GetFirstKeyValue("a", first, value, sizeof value));
    EXPECT_STREQ(value, "2");
    EXPECT_FALSE(r.GetFirstKeyValue("B", first, value, sizeof value));
}

TEST(IniFileReader, RemembersTheLastSectionByExactName)
{
    std::string text;
    // The value encodes its place, section x 10 + key, so k3 of S77 is 773 and a hit in a wrong
    // section shows.
    for (int s = 0; s < 200; ++s) {
        text += "[S" + std::to_string(s) + "]\n";
        for (int k = 0; k < 10; ++k) {
            text += "k" + std::to_string(k) + "=" + std::to_string(s * 10 + k) + "\n";
        }
    }
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(text.data(), text.size()));
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "k" + std::to_string(i % 10);
        ASSERT_EQ(r.GetInt("S77", key.c_str(), -1), 770 + i % 10);
    }
    // A thousand lookups in one section cost a single search, since the last section found is
    // remembered.
    EXPECT_EQ(r.SectionSearches(), 1u);
    // Names match without regard to case, but the remembered name is compared exactly.
    EXPECT_EQ(r.GetInt("s77", "k1", -1), 771);  // another spelling searches again
    EXPECT_EQ(r.SectionSearches(), 2u);
    // A change to the list of sections forgets the remembered one.
    ASSERT_TRUE(r.SetString("S5", nullptr, nullptr));
    EXPECT_EQ(r.GetInt("S6", "k0", -1), 60);  // a section after the removed one
    EXPECT_EQ(r.GetInt("S5", "k0", -1), -1);
}

TEST(IniFileReader, ReadsTextFromMemoryByItsLineEnds)
{
    // A lone \r and a lone \n both end a line.
    const char* text = "[S]\rk=1\nlast=no end";
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(text, std::strlen(text)));
    EXPECT_EQ(Get(r, "S", "k"), "1");
    EXPECT_EQ(Get(r, "S", "last"), "no end");  // the text after the last line end
    EXPECT_EQ(r.GetPath(), "");
    EXPECT_FALSE(r.Save());  // nothing changed, and no path
    // A failed load also drops the text loaded before, so the old keys are gone.
    EXPECT_FALSE(r.LoadFromMemory(nullptr, 4));
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(Get(r, "S", "k"), "<default>");
    // A zero ends the text before its length.
    const char withZero[] = "[S]\nk=2\0[T]\nt=1\n";
    // The length given covers [T] as well, yet reading ends at the zero after k=2.
    ASSERT_TRUE(r.LoadFromMemory(withZero, sizeof withZero));
    EXPECT_EQ(Get(r, "S", "k"), "2");
    EXPECT_FALSE(r.HasSection("T"));
    EXPECT_TRUE(r.HasSection("s"));
}

TEST(IniFileReader, IgnoresLinesTooLongToHoldAKey)
{
    // The "=" at character 10,239 or later: the line is not a key.
    // The piece after it holds the line end alone: an empty line.
    std::string late(CQZIniFileReader::kMaxLine - 1, 'a');
    // The "=" stands at index kMaxLine - 1, just past what one piece of a line can hold.
    late += "=\n";
    std::string early = "k=" + std::string(100, 'v') + "\n";
    const std::string text = "[S]\n" + late + early;
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(text.data(), text.size()));
    char names[64];
    char section[256];
    EXPECT_EQ(Joined(names, r.GetSectionNames(names, sizeof names)), "S");
    // "k=" and 100 letters are 102 characters, and the entry's zero makes 103; the long line adds
    // nothing.
    EXPECT_EQ(r.GetSection("S", section, sizeof section), early.size() - 1 + 1);  // only "k=…"
    // A value longer than the buffer is cut with its terminator.
    char small[8];
    // Returns the full length of 100, not the 7 copied, so a caller can tell that the value was
    // cut.
    EXPECT_EQ(r.GetString("S", "k", "", small, sizeof small), 100u);
    EXPECT_STREQ(small, "vvvvvvv");
}

TEST(IniFileReader, CutsAValueAtACharacterBoundary)
{
    const std::string text = "[S]\nk=\xC3\xA9\xC3\xA9\n";  // two two-byte characters
    CQZIniFileReader r;
    ASSERT_TRUE(r.LoadFromMemory(text.data(), text.size()));
    // Room for three bytes and the zero. Three bytes would end in the middle of the second
    // character, so two are kept.
    char buffer[4];
    r.GetString("S", "k", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "\xC3\xA9");
}

TEST(IniFileReader, LoadsIncludesFromTheTopFilesFolder)
{
    TempFolder tree;
    const std::string top = tree.Root() + "/skin";
    ::mkdir(top.c_str(), 0755);
    ::mkdir((top + "/other").c_str(), 0755);
    // The word is matched without regard to case, blanks in the name are dropped, so "sub dir.ini"
    // opens subdir.ini, and a backslash separates folders. A missing include doesn't make the load
    // fail.
    WriteText(top + "/main.ini",
              "[Main]\r\nm=1\r\n$INCLUDE < sub dir.ini >\r\nafter=1\r\n$include<other\\nested.ini>\r\n"
              "$include<missing.ini>\r\n$include<broken.ini\r\n");
    WriteText(top + "/subdir.ini", "[Sub]\r\ns=1\r\n");
    // Asks for leaf.ini from inside other/. The name is resolved from the top file's folder, so
    // the copy beside this file is the wrong one.
    WriteText(top + "/other/nested.ini", "[Nested]\r\n$include<leaf.ini>\r\n");
    // Without a header, its key falls into [Nested], the section open at the include.
    WriteText(top + "/leaf.ini", "leaf=top folder\r\n");
    WriteText(top + "/other/leaf.ini", "leaf=wrong folder\r\n");
    WriteText(top + "/latin1.ini", "[L]\r\nname=caf\xE9\r\n");

    CQZIniFileReader r;
    ASSERT_TRUE(r.Load((top + "/main.ini").c_str()));
    EXPECT_EQ(r.GetPath(), top + "/main.ini");
    EXPECT_EQ(Get(r, "Main", "m"), "1");
    EXPECT_EQ(Get(r, "Sub", "s"), "1");
    EXPECT_EQ(Get(r, "Sub", "after"), "1");  // the included file's section goes on
    EXPECT_EQ(Get(r, "Main", "after"), "<default>");
    EXPECT_EQ(Get(r, "Nested", "leaf"), "top folder");
    // A line that only starts like an include is an ordinary line.
    EXPECT_EQ(Get(r, "Nested", "$include<broken.ini"), "$include<broken.ini");

    // A lone E9 byte is not valid UTF-8, so the file is converted, and é comes out as two bytes.
    ASSERT_TRUE(r.Load((top + "/latin1.ini").c_str()));
    EXPECT_EQ(Get(r, "L", "name"), "caf\xC3\xA9");  // not UTF-8: read as CP1252

    // Failing to load clears the file loaded before, including its path.
    EXPECT_FALSE(r.Load((top + "/absent.ini").c_str()));
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(r.GetPath(), "");
    EXPECT_EQ(Get(r, "L", "name"), "<default>");
}

TEST(IniFileReader, StopsIncludingAtTheFifthLevel)
{
    TempFolder tree;
    const std::string self = tree.Root() + "/self.ini";
    WriteText(self, "[S]\nk=1\n$include<self.ini>\n");
    CQZIniFileReader r;
    ASSERT_TRUE(r.Load(self.c_str()));
    char section[256];
    const DWORD length = r.GetSection("S", section, sizeof section);
    // The top file and five levels of includes give six copies of the key. One is added to the
    // length to take in the list's last zero.
    EXPECT_EQ(Joined(section, length + 1), "k=1|k=1|k=1|k=1|k=1|k=1");  // read six times

    // A chain one level too deep: the sixth file is never read.
    for (int level = 0; level <= 6; ++level) {
        // l0 is the top file, so l5 is the fifth level and the include of l6 in it is not
        // followed.
        WriteText(tree.Root() + "/l" + std::to_string(level) + ".ini",
                  "[L" + std::to_string(level) + "]\nk=1\n$include<l" + std::to_string(level + 1) + ".ini>\n");
    }
    ASSERT_TRUE(r.Load((tree.Root() + "/l0.ini").c_str()));
    EXPECT_TRUE(r.HasSection("L5"));
    EXPECT_FALSE(r.HasSection("L6"));
}

// A file that includes itself four times would be read 1,365 times over its
// five levels (and a larger count of includes grows by its fifth power): a
// load reads 256 files at most, in their order, and the rest stay unread.
TEST(IniFileReader, ALoadReadsAtMostItsBudgetOfFiles)
{
    TempFolder tree;
    const std::string self = tree.Root() + "/self.ini";
    // Four includes per file would give 1 + 4 + 16 + 64 + 256 + 1024 = 1365 files without the
    // budget.
    WriteText(self, "[S]\nk=1\n$include<self.ini>\n$include<self.ini>\n$include<self.ini>\n$include<self.ini>\n");
    CQZIniFileReader r;
    ASSERT_TRUE(r.Load(self.c_str()));
    std::vector<char> section(64 * 1024);
    const DWORD length = r.GetSection("S", section.data(), static_cast<DWORD>(section.size()));
    // A buffer that is too small returns its size minus 2, so this rules out comparing a list that
    // was never filled in.
    ASSERT_LT(length + 2, section.size());
    std::string expected;
    for (int i = 0; i < CQZIniFileReader::kMaxFilesPerLoad; ++i) expected += i == 0 ? "k=1" : "|k=1";
    EXPECT_EQ(Joined(section.data(), length + 1), expected);
}

// Each change is saved and compared byte for byte: the lines keep their places.
TEST(IniFileReader, SavesChangesOnTheirLines)
{
    struct Case {
        // name labels a failure. A null key removes the section, and a null value removes the key.
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // The "changed value" case shows two more rules: the key keeps its spelling in the file
    // although it was set as "A", and the comment line is not written back.
    const Case cases[] = {
        {"new section after one empty line", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "U", "c", "3",
         "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n\r\n[U]\r\nc=3\r\n"},
        {"new key in a section without keys", "[S]\r\n[T]\r\nb=2\r\n", "S", "a", "1", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"new key after the section's last", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "a2", "x",
         "[S]\r\na=1\r\na2=x\r\n\r\n[T]\r\nb=2\r\n"},
        {"removed section", "[S]\r\na=1\r\n[T]\r\nb=2\r\n", "S", nullptr, nullptr, "[T]\r\nb=2\r\n"},
        {"removed key", "[S]\r\na=1\r\nz=2\r\n[T]\r\nb=2\r\n", "S", "a", nullptr, "[S]\r\nz=2\r\n[T]\r\nb=2\r\n"},
        {"changed value", "; note\r\n[S]\r\na=1\r\n", "S", "A", "\"two\"", "[S]\r\na=\"two\"\r\n"},
        {"a header written twice keeps its later block", "[S]\r\na=1\r\n[T]\r\nb=2\r\n[S]\r\nc=3\r\n", "T", "b", "9",
         "[S]\r\na=1\r\n[T]\r\nb=9\r\n[S]\r\nc=3\r\n"},
    };
    for (const Case& c : cases) {
        TempFolder tree;
        const std::string path = tree.Root() + "/layout.ini";
        WriteText(path, c.before);
        CQZIniFileReader r;
        ASSERT_TRUE(r.Load(path.c_str())) << c.name;
        EXPECT_EQ(r.SetString(c.section, c.key, c.value), TRUE) << c.name;
        EXPECT_TRUE(r.IsModified());
        ASSERT_TRUE(r.Save()) << c.name;
        EXPECT_FALSE(r.IsModified());
        EXPECT_EQ(ReadAll(path), c.after) << c.name;
        // Save returns false when there is nothing to write, so false alone does not mean an
        // error.
        EXPECT_FALSE(r.Save()) << "nothing left to write";
    }

    // The example of a document whose last key stands on line 7.
    TempFolder tree;
    const std::string path = tree.Root() + "/seven.ini";
    // Empty lines inside [B] keep their places, and the new section follows the last key after one
    // empty line.
    WriteText(path, "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\nc=2\r\n");
    CQZIniFileReader r;
    ASSERT_TRUE(r.Load(path.c_str()));
    ASSERT_TRUE(r.SetString("N", "k", "v"));
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(ReadAll(path), "[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\nc=2\r\n\r\n[N]\r\nk=v\r\n");
}

TEST(IniFileReader, RefusesChangesThatWouldReadBackDifferently)
{
    CQZIniFileReader r;
    // Works before any load; the refusals change nothing.
    EXPECT_EQ(r.SetString("S", "k", "v"), TRUE);
    // Written out, the line break would turn the rest of the name into a header of its own.
    EXPECT_EQ(r.SetString("S", "k\n[Injected]", "v"), FALSE);
    // This would read back as key "a" with value "b=v".
    EXPECT_EQ(r.SetString("S", "a=b", "v"), FALSE);
    EXPECT_EQ(r.SetString("S", " [T]", "v"), FALSE);
    EXPECT_EQ(r.SetString("S", "k", "v\r\n[Injected]\r\nx=1"), FALSE);
    // Removing what isn't there is reported as FALSE too.
    EXPECT_EQ(r.SetString("Missing", nullptr, nullptr), FALSE);
    EXPECT_EQ(r.SetString("Missing", "k", nullptr), FALSE);
    EXPECT_EQ(r.SetString("S", "absent", nullptr), FALSE);
    EXPECT_FALSE(r.HasSection("Injected"));

    // Together with the literal's own zero the list ends in two zeros, as a section list must.
    const char list[] = "a=1\0b=2\0noequals\0c=3\0";
    EXPECT_FALSE(r.WriteSection("W", list));  // stops at the entry without "="
    // Entries before the bad one are not undone, so the section exists although the call failed.
    EXPECT_TRUE(r.HasSection("W"));
    r.LoadFromMemory("", 0);  // loading keeps the changed mark
    EXPECT_TRUE(r.IsModified());
}

TEST(IniFileReader, MergesAnotherReadersKeys)
{
    const char* a = "[S]\nk=1\n";
    const char* b = "[S]\nk=\"2\"\nnew=3\n[T]\nt=4\n";
    CQZIniFileReader first;
    CQZIniFileReader second;
    first.LoadFromMemory(a, std::strlen(a));
    second.LoadFromMemory(b, std::strlen(b));
    // Keys of the other reader win: k goes from 1 to "2", and new and the whole of [T] are added.
    EXPECT_TRUE(first.MergeFrom(second));
    EXPECT_EQ(Get(first, "S", "k"), "2");
    EXPECT_EQ(Get(first, "S", "new"), "3");
    EXPECT_EQ(Get(first, "T", "t"), "4");
    char first_key[16];
    char value[16];
    // The walk returns the text as stored, with quotes, while Get above returned 2 without them.
    ASSERT_TRUE(first.GetFirstKeyValue("S", first_key, value, sizeof value));
    EXPECT_STREQ(value, "\"2\"");  // stored values keep their quotes
}

// A save that cannot be written leaves the old file as it was.
TEST(IniFileReader, AFailedSaveKeepsTheOldFile)
{
    TempFolder tree;
    const std::string disk = tree.Root() + "/disk";
    ::mkdir(disk.c_str(), 0700);
    // Mounting happens in a child with its own mount namespace, so the test process doesn't see
    // the small disk. The child answers with a text: empty for success, otherwise what went wrong
    // or why it can't run.
    VIDCRAFT_EXPECT_CHILD(RunInChild([&]() -> std::string {
        if (!EnterPrivateMountNamespace() || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            return "skip: no private mounts here";
        }
        const std::string path = disk + "/skin.ini";
        const std::string original = "[S]\r\nk=1\r\n";
        WriteText(path, original);
        CQZIniFileReader r;
        if (!r.Load(path.c_str())) {
            return "load failed";
        }
        // 12 x 8000 = 96,000 bytes don't fit on a disk of 64 KB.
        for (int i = 0; i < 12; ++i) {
            r.SetString("S", ("big" + std::to_string(i)).c_str(), std::string(8000, 'x').c_str());
        }
        if (r.Save()) {
            return "a save larger than the disk succeeded";
        }
        // The changes must still be marked as unsaved, so a later Save can try again.
        if (ReadAll(path) != original || !r.IsModified()) {
            return "the full disk changed the file or forgot the changes";
        }
        // The same disk is now made read-only; loading still works, and the save has to fail
        // without touching the file.
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return "skip: cannot remount read-only";
        }
        CQZIniFileReader small;
        small.Load(path.c_str());
        small.SetString("S", "k", "2");
        if (small.Save()) {
            return "a save into a read-only folder succeeded";
        }
        return ReadAll(path) == original ? "" : "the read-only folder's file changed";
    }));
}

// Mutations of a file with includes: every answer stays in bounds.
TEST(IniFileReader, SurvivesMutatedFiles)
{
    TempFolder tree;
    const std::string path = tree.Root() + "/top.ini";
    // Includes the top file again, so even an undamaged round runs into the include limits.
    WriteText(tree.Root() + "/inc.ini", "[Inc]\r\ni=1\r\n$include<top.ini>\r\n");
    const std::string seed = std::string(kFixture) + "$include<inc.ini>\r\n[Tail]\r\nt=\"x\"\r\n";
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Needs a text that isn't empty, since a remainder by zero is undefined; the check at
            // the end of the loop puts a "[" back.
            const size_t at = random() % text.size();
            // Characters with a meaning to the parser. The written \0 belongs to the pool; sizeof
            // pool - 1 leaves out just the one the compiler adds.
            static const char pool[] = "[]=;#/\"\r\n\t <>$\\ab\0";
            switch (random() % 3) {
            case 0: text[at] = pool[random() % (sizeof pool - 1)]; break;
            case 1: text.insert(at, 1, pool[random() % (sizeof pool - 1)]); break;
            // Near the end of the text, erase removes what is left and no more.
            default: text.erase(at, 1 + random() % 4); break;
            }
            if (text.empty()) {
                text = "[";
            }
        }
        WriteText(path, text);
        CQZIniFileReader r;
        ASSERT_TRUE(r.Load(path.c_str()));
        char names[512];
        const DWORD length = r.GetSectionNames(names, sizeof names);
        ASSERT_LE(length, sizeof names);
        for (const char* name = names; name < names + length && *name != '\0'; name += std::strlen(name) + 1) {
            char entries[512];
            const DWORD size = r.GetSection(name, entries, sizeof entries);
            ASSERT_LE(size, sizeof entries);
            // Too small for the default text, so cutting is exercised on damaged input as well.
            char small[3];
            r.GetString(name, "k", "default", small, sizeof small);
            r.GetInt(name, "n", 0);
        }
        // This change is also what makes the Save below return true, whatever the damage has done
        // to [Tail].
        r.SetString("Values", "added", "1");
        r.SetString("Tail", nullptr, nullptr);
        ASSERT_TRUE(r.Save());
        CQZIniFileReader again;
        ASSERT_TRUE(again.Load(path.c_str()));
        // The damage may have removed the [Values] header; the key must be found after a reload
        // either way.
        EXPECT_EQ(Get(again, "Values", "added"), "1") << round;
    }
}

}  // namespace ini_file_reader_test
