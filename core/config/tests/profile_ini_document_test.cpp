/*
 * Checks the INI document that is read from a file or from text in memory, edited there, and
 * merged into its file on saving. Edits mark the document as modified; Save applies them to the
 * file as it stands by then and clears the mark. The platform's profile functions act as a second
 * reader to compare with and as the other program writing to the same file.
 */
#include "core/config/profile_ini_document.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/ini_file_test_support.h"
#include "platform/config/profile.h"

namespace {

using ini_test::ReadAll;
using ini_test::TempFolder;

std::string Get(ProfileIniDocument& r, const char* section, const char* key, const char* def = "")
{
    char buffer[256];
    r.GetString(section, key, def, buffer, sizeof buffer);
    return buffer;
}

// The double-zero-terminated list as one text with '|' between the items.
std::string ListText(const char* buffer, DWORD length)
{
    // The list has zeros between its items, so the text is built from the returned length:
    // "Paths", "Numbers" and their two zeros make 14 characters and give "Paths|Numbers|".
    std::string out(buffer, length);
    for (char& c : out) {
        if (c == '\0') {
            c = '|';
        }
    }
    return out;
}

TEST(ProfileIniDocument, ReadsLikeTheProfileFunctions)
{
    TempFolder dir;
    // Each odd detail here is a case: the blank after Videos, the quoted blanks, a second [paths]
    // in other case, a number followed by a letter, one beyond 32 bits and an empty value.
    const std::string text =
        "; comment\n[Paths]\nVideo = /home/u/Videos \nQuoted=\"  a b  \"\n[paths]\nvideo=second\n"
        "[Numbers]\nneg=-12x\nbig=99999999999\nempty=\n";
    const std::string path = dir.Write("a.ini", text);
    ProfileIniDocument r;
    ASSERT_TRUE(r.Load(path.c_str()));
    for (const char* key : {"Video", "VIDEO", "video"}) {
        // The first of two sections with the same name wins, so "second" is not found, and the
        // blank at the end of the line is dropped.
        EXPECT_EQ(Get(r, "PATHS", key), "/home/u/Videos");
        char buffer[256];
        GetPrivateProfileStringA("PATHS", key, "", buffer, sizeof buffer, path.c_str());
        EXPECT_EQ(Get(r, "PATHS", key), buffer);
    }
    // Quotes are taken off, but they keep the blanks inside them.
    EXPECT_EQ(Get(r, "Paths", "Quoted"), "  a b  ");
    // A default loses its trailing blanks too, just as an unquoted value does.
    EXPECT_EQ(Get(r, "Paths", "missing", "def  "), "def");
    // Reading stops at the first character that is no digit: "-12x" gives -12.
    EXPECT_EQ(r.GetInt("Numbers", "neg", 5), -12);
    EXPECT_EQ(r.GetInt("Numbers", "empty", 5), 5);
    EXPECT_EQ(r.GetInt("Numbers", "missing", 5), 5);
    // The value does not fit 32 bits, so the test asks for the same answer as the profile function
    // instead of a fixed number.
    EXPECT_EQ(r.GetInt("Numbers", "big", 5),
              static_cast<int>(GetPrivateProfileIntA("Numbers", "big", 5, path.c_str())));

    char small[4];
    // Four bytes hold three characters and the terminator; the result counts only the characters.
    EXPECT_EQ(r.GetString("Paths", "Video", "", small, sizeof small), 3u);
    EXPECT_STREQ(small, "/ho");

    char list[128];
    // [paths] is not listed again, because it counts as the same section as [Paths].
    EXPECT_EQ(ListText(list, r.GetSectionNames(list, sizeof list)), "Paths|Numbers|");
    EXPECT_EQ(ListText(list, r.GetString("Numbers", nullptr, nullptr, list, sizeof list)), "neg|big|empty|");
    EXPECT_EQ(ListText(list, r.GetSection("Numbers", list, sizeof list)), "neg=-12x|big=99999999999|empty=|");
}

TEST(ProfileIniDocument, NotLoadedGivesDefaultsAndRefusesWrites)
{
    ProfileIniDocument r;
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(Get(r, "S", "k", "d"), "d");
    EXPECT_FALSE(r.SetString("S", "k", "v"));
    EXPECT_FALSE(r.Save());
    EXPECT_FALSE(r.Load("/nonexistent-folder-for-vidcraft/x.ini"));
    EXPECT_FALSE(r.IsLoaded());
}

TEST(ProfileIniDocument, RefusesTextThatWouldBreakTheFile)
{
    ProfileIniDocument r;
    // Even empty text makes the document loaded. Without this call the writes below would be
    // refused for that reason and not for their content.
    r.LoadFromMemory("", 0);
    // Stored as it is, this value would be read back as a new section with a key of its own. A '='
    // in a key or a ']' in a section name would likewise end the name too early.
    EXPECT_FALSE(r.SetString("S", "k", "one\n[Injected]\nx=1"));
    EXPECT_FALSE(r.SetString("S", "a=b", "v"));
    EXPECT_FALSE(r.SetString("S]", "k", "v"));
    EXPECT_FALSE(r.SetString("S", "", "v"));
    // A refused write leaves no trace, neither the modified mark nor an empty section S.
    EXPECT_FALSE(r.IsModified());
    char list[64];
    EXPECT_EQ(r.GetSectionNames(list, sizeof list), 0u);
}

TEST(ProfileIniDocument, EditsSectionsAndWalksKeys)
{
    ProfileIniDocument r;
    const char text[] = "[UserDirectories]\nanna=/a\nbert=/b\n[Other]\nx=1\n";
    r.LoadFromMemory(text, std::strlen(text));
    char key[64];
    char value[64];
    // One size serves both buffers, so key and value need the same room.
    ASSERT_TRUE(r.GetFirstKeyValue("UserDirectories", key, value, sizeof key));
    EXPECT_STREQ(key, "anna");
    EXPECT_STREQ(value, "/a");
    ASSERT_TRUE(r.GetNextKeyValue("UserDirectories", key, value, sizeof key));
    EXPECT_STREQ(key, "bert");
    EXPECT_FALSE(r.GetNextKeyValue("UserDirectories", key, value, sizeof key));
    EXPECT_FALSE(r.GetFirstKeyValue("Missing", key, value, sizeof key));

    EXPECT_TRUE(r.SetString("Other", "x", nullptr));  // deletes the key
    EXPECT_EQ(Get(r, "Other", "x", "gone"), "gone");
    // The pairs end at a double zero: the literal spells out the first and the language adds the
    // second.
    EXPECT_TRUE(r.WriteSection("Other", "p=1\0q=2\0"));
    char list[64];
    EXPECT_EQ(ListText(list, r.GetSection("Other", list, sizeof list)), "p=1|q=2|");
    EXPECT_TRUE(r.SetString("UserDirectories", nullptr, nullptr));  // deletes the section
    EXPECT_EQ(ListText(list, r.GetSectionNames(list, sizeof list)), "Other|");
    EXPECT_TRUE(r.IsModified());
}

TEST(ProfileIniDocument, SaveKeepsWhatAnotherWriterChangedMeanwhile)
{
    TempFolder dir;
    const std::string path = dir.Write("m.ini", "[A]\nkeep=1\nmine=old\n[Gone]\nz=1\n");
    ProfileIniDocument r;
    ASSERT_TRUE(r.Load(path.c_str()));
    ASSERT_TRUE(r.SetString("A", "mine", "new"));
    ASSERT_TRUE(r.SetString("Gone", nullptr, nullptr));
    // Another program writes other keys after this document was read.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "theirs", "2", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("B", "other", "3", path.c_str()));
    // Writing the document out plainly would lose theirs=2 and section B, and reading the file
    // again would lose mine=new, so Save has to join the two.
    ASSERT_TRUE(r.Save());
    EXPECT_FALSE(r.IsModified());
    // False means nothing to write here, but a document that is not loaded gives it as well;
    // IsModified tells whether changes are still waiting.
    EXPECT_FALSE(r.Save());  // nothing left to write

    EXPECT_EQ(plat::ProfileGetString(path, "A", "mine", ""), "new");
    EXPECT_EQ(plat::ProfileGetString(path, "A", "theirs", ""), "2");
    EXPECT_EQ(plat::ProfileGetString(path, "A", "keep", ""), "1");
    EXPECT_EQ(plat::ProfileGetString(path, "B", "other", ""), "3");
    EXPECT_EQ(plat::ProfileGetString(path, "Gone", "z", "none"), "none");
    // The saved document is the merged one.
    EXPECT_EQ(Get(r, "B", "other"), "3");
}

TEST(ProfileIniDocument, MergeFromCopiesEveryKey)
{
    ProfileIniDocument a;
    ProfileIniDocument b;
    const char ta[] = "[S]\nx=1\ny=2\n";
    const char tb[] = "[S]\ny=20\n[T]\nz=3\n";
    a.LoadFromMemory(ta, std::strlen(ta));
    b.LoadFromMemory(tb, std::strlen(tb));
    // Where both have a key, the argument wins: y goes from 2 to 20, x stays because b lacks it,
    // and section T is added.
    ASSERT_TRUE(a.MergeFrom(b));
    EXPECT_EQ(Get(a, "S", "x"), "1");
    EXPECT_EQ(Get(a, "S", "y"), "20");
    EXPECT_EQ(Get(a, "T", "z"), "3");
    EXPECT_TRUE(a.IsModified());
}

}  // namespace
