/*
 * Checks that handles opened on one INI file work on a single copy in memory, and follows that
 * copy through sharing, saving, release and reload. Many tests set a value through one handle,
 * then look for it through another or read the file itself with the plat::Profile functions, which
 * tells a change in memory from one on disk. Tests that need files work in a TempFolder of their
 * own. The rest covers paths that cannot be loaded, typed values, writers in several threads and
 * the path hash.
 */
#include "core/config/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/ini_file_test_support.h"
#include "platform/config/profile.h"

namespace {

using ini_test::Exists;
using ini_test::ModeOf;
using ini_test::ReadAll;
using ini_test::TempFolder;

// With the default left empty, a missing key and an empty value look the same; tests that must
// tell them apart pass a text of their own.
std::string Text(CQZIniFile& ini, const char* section, const char* key, const char* def = "")
{
    return ini.GetStringText(section, key, def);
}

TEST(IniFile, HandlesOnOneFileShareOneCopy)
{
    TempFolder dir;
    dir.Folder("sub");
    const std::string path = dir.Path("sub/program.ini");
    CQZIniFile a;
    CQZIniFile b;
    CQZIniFile c;
    ASSERT_TRUE(a.Open(path.c_str()));
    // Other spellings of the same file: a redundant "./" and a link to the folder.
    ASSERT_EQ(::symlink(dir.Path("sub").c_str(), dir.Path("link").c_str()), 0);
    ASSERT_TRUE(b.Open((dir.Root() + "/sub/./program.ini").c_str()));
    // The path differs in text from the one a opened, so sharing the copy requires the link to be
    // resolved first.
    ASSERT_TRUE(c.Open(dir.Path("link/program.ini").c_str()));
    EXPECT_TRUE(Exists(path));  // created empty
    // Only the owner may read and write the new file.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(a.SharedObject(), b.SharedObject());
    EXPECT_EQ(a.SharedObject(), c.SharedObject());

    ASSERT_TRUE(a.SetString("Settings", "Volume", "7"));
    // Section and key names match without regard to case, unlike the file name at the end of this
    // test.
    EXPECT_EQ(b.GetInt("SETTINGS", "volume", 0), 7);
    EXPECT_EQ(c.GetInt("Settings", "Volume", 0), 7);
    // In memory only until saved.
    EXPECT_EQ(ReadAll(path), "");
    // Saving through b writes what a has set, because the change belongs to the copy and not to a
    // handle.
    ASSERT_TRUE(b.Save());
    EXPECT_EQ(plat::ProfileGetString(path, "Settings", "Volume", ""), "7");

    // A differently spelt name is another file here.
    CQZIniFile other;
    ASSERT_TRUE(other.Open(dir.Path("sub/PROGRAM.ini").c_str()));
    EXPECT_NE(other.SharedObject(), a.SharedObject());
}

TEST(IniFile, CopyWrittenBackWhenTheLastHolderGoesAndLoadedAnew)
{
    TempFolder dir;
    const std::string path = dir.Path("p.ini");
    // The test compares against a starting count, since copies held elsewhere in the process would
    // upset an absolute one.
    const int before = CountSharedIniCopies();
    {
        CQZIniFilePtr copy = GetSharedIniFile(path.c_str());
        ASSERT_TRUE(copy);
        EXPECT_EQ(CountSharedIniCopies(), before + 1);
        CQZIniFile handle;
        ASSERT_TRUE(handle.Open(path.c_str()));
        EXPECT_EQ(handle.SharedObject(), copy.get());
        // Nothing calls Save after this write: both holders end with the block, and that alone has
        // to bring k=1 to disk.
        ASSERT_TRUE(copy->WriteInt("S", "k", 1));
    }
    EXPECT_EQ(CountSharedIniCopies(), before);
    EXPECT_EQ(plat::ProfileGetInt(path, "S", "k", 0), 1);

    // Changed on disk while nobody holds it: the next request reads the file again.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "2", path.c_str()));
    CQZIniFilePtr again = GetSharedIniFile(path.c_str());
    ASSERT_TRUE(again);
    // The released copy held 1, so 2 can only come from a new read of the file.
    EXPECT_EQ(again->GetInt("S", "k", 0), 2);
}

TEST(IniFile, CopyOutlivesAClearWhileHeld)
{
    TempFolder dir;
    const std::string path = dir.Path("held.ini");
    CQZIniFile handle;
    ASSERT_TRUE(handle.Open(path.c_str()));
    ASSERT_TRUE(handle.WriteInt("S", "k", 5));
    ClearSharedIniFiles();  // writes back, keeps the held copy
    EXPECT_EQ(plat::ProfileGetInt(path, "S", "k", 0), 5);
    CQZIniFilePtr same = GetSharedIniFile(path.c_str());
    // A second object here would split later changes between two copies of one file, and the last
    // one saved could undo the other.
    EXPECT_EQ(same.get(), handle.SharedObject());
    EXPECT_EQ(same->GetInt("S", "k", 0), 5);
}

TEST(IniFile, FileThatCannotBeCreatedFallsBackToTheProfileFunctions)
{
    TempFolder dir;
    dir.Write("plain-file", "x");
    // A folder that cannot exist (its parent is a file): not even root can create it.
    const std::string path = dir.Path("plain-file/sub/x.ini");
    CQZIniFile ini;
    // Open reports success even without a copy behind it; IsLoaded is what tells the difference.
    ASSERT_TRUE(ini.Open(path.c_str()));
    EXPECT_TRUE(ini.IsNoWriteBack());
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(Text(ini, "S", "k", "dflt"), "dflt");
    EXPECT_FALSE(ini.SetString("S", "k", "v"));
    // Nothing waits to be written in this state, so Save succeeds although the SetString before it
    // failed.
    EXPECT_TRUE(ini.Save());
    EXPECT_FALSE(Exists(path));
    // Asking for the copy directly gives an empty pointer instead of a substitute, so such callers
    // have to test the result.
    EXPECT_FALSE(GetSharedIniFile(path.c_str()));
}

TEST(IniFile, ReadsThroughTheSubstituteWhenTheFileCannotBeLoaded)
{
    TempFolder dir;
    // A folder in place of the file: no copy can be loaded.
    const std::string path = dir.Folder("folder.ini");
    CQZIniFile ini;
    ASSERT_TRUE(ini.Open(path.c_str()));
    EXPECT_TRUE(ini.IsNoWriteBack());
    EXPECT_EQ(ini.GetInt("S", "k", 42), 42);
    EXPECT_TRUE(ini.Save());
}

TEST(IniFile, FileArgumentNamesAnotherFilesCopy)
{
    TempFolder dir;
    const std::string a = dir.Path("a.ini");
    const std::string b = dir.Path("b.ini");
    CQZIniFile ia;
    CQZIniFile ib;
    ASSERT_TRUE(ia.Open(a.c_str()));
    ASSERT_TRUE(ib.Open(b.c_str()));
    // The last argument sends this one write to the copy of b.ini. ib sees it without a save
    // because it holds that same copy, and a.ini stays without the key.
    ASSERT_TRUE(ia.SetString("S", "k", "for-b", b.c_str()));
    EXPECT_EQ(Text(ib, "S", "k"), "for-b");
    EXPECT_EQ(Text(ia, "S", "k", "none"), "none");
    EXPECT_EQ(ia.GetStringText("S", "k", "", a.c_str()), "");
}

TEST(IniFile, AttachSharedMakesAHandleOnTheSameCopy)
{
    TempFolder dir;
    const std::string path = dir.Path("att.ini");
    CQZIniFile a;
    ASSERT_TRUE(a.Open(path.c_str()));
    CQZIniFile b;
    b.AttachShared(a);
    EXPECT_EQ(b.SharedObject(), a.SharedObject());
    EXPECT_EQ(b.GetPath(), a.GetPath());
    ASSERT_TRUE(b.WriteInt("S", "n", 3));
    EXPECT_EQ(a.GetIntValue("S", "n", 0), 3);
}

TEST(IniFile, TypedValues)
{
    TempFolder dir;
    CQZIniFile ini;
    ASSERT_TRUE(ini.Open(dir.Path("typed.ini").c_str()));
    // 2^53 + 1 is the first whole number a double cannot hold; a detour through double would give
    // back 9007199254740992.
    const int64_t big = (int64_t{1} << 53) + 1;
    ASSERT_TRUE(ini.WriteInt64("N", "big", big));
    EXPECT_EQ(Text(ini, "N", "big"), "9007199254740993");
    EXPECT_EQ(ini.GetInt64("N", "big", 0), big);
    // INT64_MIN has no positive counterpart, so reading the digits first and negating afterwards
    // would overflow.
    ASSERT_TRUE(ini.WriteInt64("N", "min", INT64_MIN));
    EXPECT_EQ(ini.GetInt64("N", "min", 0), INT64_MIN);
    ASSERT_TRUE(ini.SetString("N", "bad", "abc"));
    ASSERT_TRUE(ini.SetString("N", "huge", "99999999999999999999"));
    // Text that is no number and a number beyond 64 bits both give the default, not 0 or the
    // nearest limit.
    EXPECT_EQ(ini.GetInt64("N", "bad", -7), -7);
    EXPECT_EQ(ini.GetInt64("N", "huge", -7), -7);
    EXPECT_EQ(ini.GetInt64("N", "missing", big), big);

    ASSERT_TRUE(ini.WriteDouble("N", "d", 0.5));
    EXPECT_EQ(Text(ini, "N", "d"), "0.500000");
    EXPECT_DOUBLE_EQ(ini.GetDouble("N", "d", 0), 0.5);
    EXPECT_DOUBLE_EQ(ini.GetDouble("N", "bad", 1.25), 1.25);
    EXPECT_DOUBLE_EQ(ini.GetDouble("N", "missing", 1.25), 1.25);

    ASSERT_TRUE(ini.WriteUInt("N", "u", 4294967295u));
    // The largest 32-bit value would come out as -1 if it were written as signed.
    EXPECT_EQ(Text(ini, "N", "u"), "4294967295");
    ASSERT_TRUE(ini.WriteInt("N", "i", -3));
    EXPECT_EQ(ini.GetIntValue("N", "i", 0), -3);
}

TEST(IniFile, ThreadsWritingDifferentKeysAllKeepTheirValues)
{
    TempFolder dir;
    const std::string path = dir.Path("threads.ini");
    constexpr int kThreads = 4;
    constexpr int kKeys = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Four handles meet in one copy here. The thread number is part of the key, so the 4 * 50
        // = 200 keys are all different and none may be lost.
        threads.emplace_back([&, t] {
            CQZIniFile ini;
            ASSERT_TRUE(ini.Open(path.c_str()));
            for (int k = 0; k < kKeys; ++k) {
                const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                ASSERT_TRUE(ini.WriteInt("S", key.c_str(), k));
                // Saves at k = 0, 10, 20, 30 and 40 fall between the other threads' writes; the
                // Save after the loop covers 41 to 49.
                if (k % 10 == 0) {
                    ini.Save();
                }
            }
            ini.Save();
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
            // No thread writes -1, so a lost key cannot pass for a stored value.
            EXPECT_EQ(plat::ProfileGetInt(path, "S", key, -1), k) << key;
        }
    }
}

TEST(IniFile, HashOfPathIgnoresCaseAndClearsTheTopBit)
{
    EXPECT_EQ(HashIniPath("/A/B.ini"), HashIniPath("/a/b.ini"));
    // Results stay at 0 or above even when a long path wraps the hash, which keeps -1 free for a
    // null path.
    EXPECT_GE(HashIniPath("/some/long/path/with/many/characters/to/wrap/the/hash.ini"), 0);
    EXPECT_EQ(HashIniPath(""), 5381);
    // Each character multiplies the hash by 33 and adds its code: 5381 * 33 + 97 = 177670.
    EXPECT_EQ(HashIniPath("a"), 5381 * 33 + 'a');
    EXPECT_EQ(HashIniPath(nullptr), -1);
}

}  // namespace
