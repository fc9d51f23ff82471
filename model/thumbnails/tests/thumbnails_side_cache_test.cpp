// The side cache over its file access factories: purging and enumerating a
// folder's entries, changes made by another cache object or process while a
// cache file is open, and locks that cannot be had.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails_cache.h"
#include "model/thumbnails/thumbnails_cache_access.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_locked_file.h"
#include "platform/config/registry.h"
#include "platform/base/tests/file_bytes.h"

namespace side_cache_test {

std::string Bytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Tests of this fixture work in a temporary folder of their own, so cache files from one test
// cannot reach another. The helpers agree on one convention: object 1 of an entry holds the file
// name the entry is stored under, which lets Keys() check content as well as order.
class SideCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string, and folder_ is taken from it only afterwards. The added slash lets Path() join
        // names by plain concatenation.
        std::string templ = (std::filesystem::temp_directory_path() /
                             ("side-cache-" + std::to_string(getpid()) + "-XXXXXX"))
                                .string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ + "/";
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string Path(const std::string& name) const { return folder_ + name; }
    std::string CacheFile() const { return folder_ + "qzfilerelatedcache.qzc2"; }
    // The file's content is its own name, so its size is the name's length: "z.jpg" is 5 bytes,
    // which the stamp test relies on.
    void Media(const std::string& name) { std::ofstream(Path(name)) << name; }
    // Writes object 1 holding the name, and object 2.
    static void Store(CFileRelatedCacheObject& cache, const std::string& path, const std::string& name) {
        // SetFile makes the entry current, and both writes then go to it. A failed ASSERT leaves
        // Store() only; the calling test runs on.
        ASSERT_EQ(cache.SetFile(path.c_str()), 1) << name;
        ASSERT_EQ(cache.WriteObject(1, name.data(), static_cast<int32_t>(name.size()), 0,
                                    static_cast<int32_t>(name.size())),
                  1);
        ASSERT_EQ(cache.WriteObject(2, "st", 2, 0, 2), 1);
    }
    // Reads object 1 of the current entry, sized by GetObjectSize(). A failed read gives "-",
    // which no test stores as content.
    static std::string Object1(CFileRelatedCacheObject& cache) {
        std::string back(static_cast<size_t>(cache.GetObjectSize(1)), ' ');
        if (cache.ReadObject(1, back.data(), static_cast<int32_t>(back.size()), 0) != 1) return "-";
        return back;
    }
    // Collects keys until a find call returns 0. An entry deleted during the walk also returns 0,
    // so this helper would stop early there; it suits folders nobody changes meanwhile.
    std::vector<std::string> Keys(CFileRelatedCacheObject& cache, const std::string& folder) {
        std::vector<std::string> keys;
        std::string key;
        for (int more = cache.FindFirstEntry(folder.c_str(), nullptr, &key); more;
             more = cache.FindNextEntry(&key)) {
            keys.push_back(key);
            EXPECT_EQ(Object1(cache), key);  // the entry found is the current one
        }
        return keys;
    }
    std::string folder_;
};

TEST_F(SideCacheTest, PurgingDropsTheEntriesOfMissingFilesOnly) {
    // Each case stores the same four entries, creates just the media files listed as present,
    // purges, and then compares the cache file's bytes and its remaining entries.
    struct Case {
        const char* what;
        std::vector<std::string> present;  // media files on disk
        std::vector<std::string> kept;     // entries left, in file order
        bool rewritten;                    // the file was compacted
    } cases[] = {
        {"all present", {"a.jpg", "b.jpg", "A.jpg", "gone.jpg"}, {"a.jpg", "b.jpg", "A.jpg", "gone.jpg"}, false},
        // Names are exact: "a.jpg" on disk keeps no entry of "A.jpg".
        {"some gone", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, true},
        {"all gone", {}, {}, true},
    };
    for (const Case& c : cases) {
        // Without a fresh folder, the cache file and media files of the case before would carry
        // over.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
        {
            // The inner scope destroys this object before the file's bytes are taken as the
            // reference.
            CFileRelatedCacheObject cache;
            for (const char* name : {"a.jpg", "b.jpg", "A.jpg", "gone.jpg"})
                Store(cache, Path(name), name);
            // One object grew: dead bytes a purge that changes nothing keeps.
            ASSERT_EQ(cache.SetFile(Path("b.jpg").c_str()), 1);
            // Object 2 of "b.jpg" goes from 2 to 5 bytes, which is why its size is expected to be
            // 5 further down and 2 for the others.
            ASSERT_EQ(cache.WriteObject(2, "stamp", 5, 0, 5), 1);
        }
        // Media files come after the entries: storing an entry does not need the file it is named
        // after to exist.
        for (const std::string& name : c.present) Media(name);
        const std::string before = Bytes(CacheFile());
        CFileRelatedCacheObject cache;
        // The folder is given without its last slash.
        EXPECT_EQ(cache.PurgeFolder(folder_.substr(0, folder_.size() - 1).c_str()), 1) << c.what;
        // Works in both directions: with nothing to drop, the file must stay identical byte for
        // byte, dead bytes included; otherwise it must differ.
        EXPECT_EQ(Bytes(CacheFile()) != before, c.rewritten) << c.what;
        if (c.rewritten) {
            EXPECT_EQ(cache.DeadBytes(), 0) << c.what;
        }
        // A second object reads the result, so the check does not lean on what the purging object
        // holds in memory.
        CFileRelatedCacheObject reader;
        EXPECT_EQ(Keys(reader, folder_), c.kept) << c.what;
        for (const std::string& name : c.kept) {
            ASSERT_EQ(reader.SetFile(Path(name).c_str()), 1);
            // Object 2 must survive the compaction along with object 1, at its latest size.
            EXPECT_EQ(reader.GetObjectSize(2), name == "b.jpg" ? 5 : 2) << c.what << name;
        }
    }
    CFileRelatedCacheObject cache;
    EXPECT_EQ(cache.PurgeFolder(""), 0);
    EXPECT_EQ(cache.PurgeFolder(nullptr), 0);
}

TEST_F(SideCacheTest, EnumerationWalksTheEntriesInFileOrder) {
    CFileRelatedCacheObject cache;
    // A marker value that shows whether a find call that comes up empty writes to the key.
    std::string key = "untouched";
    // A folder whose cache file has no entries yet.
    EXPECT_EQ(cache.FindFirstEntry(folder_.c_str(), nullptr, &key), 0);
    EXPECT_EQ(key, "untouched");
    EXPECT_EQ(cache.FindNextEntry(&key), 0);

    // Stored in reverse alphabetical order, so a walk that sorted its keys would fail the next
    // check.
    for (const char* name : {"z.png", "m.png", "a.png"}) Store(cache, Path(name), name);
    EXPECT_EQ(Keys(cache, folder_), (std::vector<std::string>{"z.png", "m.png", "a.png"}));
    // After the last entry, and without a first, there is no next.
    EXPECT_EQ(cache.FindNextEntry(&key), 0);
    // An entry removed during the walk is reported as gone; the walk goes on.
    ASSERT_EQ(cache.FindFirstEntry(folder_.c_str(), nullptr, nullptr), 1);
    // The walk stands on "z.png" while a second object removes the entry after it.
    CFileRelatedCacheObject other;
    ASSERT_EQ(other.DeleteEntry(Path("m.png").c_str()), 1);
    // Returns 0 although the walk is not over, yet still names the lost entry in key. The
    // following call moves on to "a.png", so a 0 alone does not mean the end.
    EXPECT_EQ(cache.FindNextEntry(&key), 0);
    EXPECT_EQ(key, "m.png");
    EXPECT_EQ(cache.FindNextEntry(&key), 1);
    EXPECT_EQ(key, "a.png");
    // A folder path that names no folder has no cache.
    EXPECT_EQ(cache.FindFirstEntry("", nullptr, &key), 0);
}

TEST_F(SideCacheTest, ChangesOfAnotherCacheObjectAreSeenByAnOpenOne) {
    CFileRelatedCacheObject reader, writer;
    ASSERT_EQ(reader.SetFile(Path("x.jpg").c_str()), 1);
    // SetFile also succeeds for a path without an entry; IsNewEntry() is what tells the two apart.
    EXPECT_TRUE(reader.IsNewEntry());
    // The reader already has the cache file in use here, so finding "y.jpg" next means it noticed
    // the writer's change.
    Store(writer, Path("y.jpg"), "y.jpg");
    ASSERT_EQ(reader.SetFile(Path("y.jpg").c_str()), 1);
    EXPECT_FALSE(reader.IsNewEntry());
    EXPECT_EQ(Object1(reader), "y.jpg");

    // A file damaged behind the open cache's back: no read follows the
    // damage, and the next write starts the file afresh.
    std::filesystem::resize_file(CacheFile(), 200);
    EXPECT_EQ(reader.ReadObject(1, nullptr, 0, 0), 0);
    ASSERT_EQ(reader.WriteObject(1, "new", 3, 0, 3), 1);
    // A fresh object proves that the new content reached the disk and not just the reader's
    // memory.
    CFileRelatedCacheObject check;
    ASSERT_EQ(check.SetFile(Path("y.jpg").c_str()), 1);
    EXPECT_EQ(Object1(check), "new");
}

TEST_F(SideCacheTest, ALockThatCannotBeHadFailsTheOperationAndLosesNothing) {
    {
        CFileRelatedCacheObject cache;
        Store(cache, Path("a.jpg"), "a.jpg");
    }
    // Both pipes are made before the fork so that the two processes share them: one byte up says
    // the lock attempt is done, one byte down lets the child go.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(CacheFile().c_str(), O_RDWR);
        // Zero initialization matters: the range starts at l_start 0, and open file description
        // locks require l_pid to be 0. With this length the lock covers bytes 0 to 0x7FFFFFFF.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 0x80000000LL;
        const bool held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
        char c;
        // The child reports even when it did not get the lock, so the parent is not left waiting;
        // the exit status carries the outcome. It then blocks in read, holding the lock until the
        // parent writes.
        const bool told = ::write(toParent[1], "h", 1) == 1 && ::read(toChild[0], &c, 1) == 1;
        // _exit skips destructors and the test framework, so the child neither removes the shared
        // folder in TearDown nor runs the remaining tests a second time.
        _exit(held && told ? 0 : 1);
    }
    char c;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    // Declared before the cache that is given its address, so it is destroyed after it.
    CLockedWriteThroughCacheFileFactory impatient(50);
    CFileRelatedCacheObject cache(&impatient);
    EXPECT_EQ(cache.SetFile(Path("a.jpg").c_str()), 0);
    // Must fail as well after the failed SetFile; the last check of this test shows that "lost"
    // never replaced the stored name.
    EXPECT_EQ(cache.WriteObject(1, "lost", 4, 0, 4), 0);
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    // Waiting for the child to end means its descriptor is closed and its lock gone before the
    // retry below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
    // The same object recovers: an earlier lock failure does not stop it from opening the entry
    // later.
    ASSERT_EQ(cache.SetFile(Path("a.jpg").c_str()), 1);
    EXPECT_EQ(Object1(cache), "a.jpg");
}

TEST_F(SideCacheTest, TheSimpleFactoryWritesTheSameFile) {
    // Lives outside the block so that it outlasts the cache object using it.
    CFileRelatedCacheObject_SimpleFileAccess simple;
    {
        CFileRelatedCacheObject cache(&simple);
        Store(cache, Path("a.jpg"), "a.jpg");
        ASSERT_EQ(cache.WriteObject(1, "grown", 5, 5, 10), 1);  // moves to the end
        // The old copy stays behind as dead space: its 5 data bytes and 12 more, 17 in all.
        EXPECT_EQ(cache.DeadBytes(), 12 + 5);
        Store(cache, Path("b.jpg"), "b.jpg");
        EXPECT_EQ(cache.DeleteEntry(Path("b.jpg").c_str()), 1);
    }
    // Bytes 8 to 11 are compared with themselves and so left open; the other twelve are fixed. The
    // explicit lengths are needed because the literals contain zero bytes, which would end the
    // strings early.
    EXPECT_EQ(Bytes(CacheFile()).substr(0, 16),
              std::string("\x10\0\0\0\x01\0\0\0", 8) + Bytes(CacheFile()).substr(8, 4) +
                  std::string("\x10\0\0\0", 4));
    // Built without a factory, this object must read what the simple one wrote, including the
    // first 5 bytes kept when the object grew and the removal of "b.jpg".
    CFileRelatedCacheObject locked;
    ASSERT_EQ(locked.SetFile(Path("a.jpg").c_str()), 1);
    EXPECT_EQ(Object1(locked), std::string("a.jpg") + "grown");
    ASSERT_EQ(locked.SetFile(Path("b.jpg").c_str()), 1);
    EXPECT_TRUE(locked.IsNewEntry());
}

// The settings live in each user's store; the machine's store only gives
// the values a user has not got yet.
TEST_F(SideCacheTest, SettingsAreTheUsersWithTheMachinesAsDefaults) {
    const std::string root = Path("registry");
    std::filesystem::create_directory(root);
    plat::SetRegistryRootForTests(root);
    const char* key = "SOFTWARE\\Tovek\\Common\\ThumbnailCache\\";
    // Opens the key anew at each call, so it shows what the functions under test have just stored.
    auto user = [&] { return plat::RegistryKey::Open(plat::Hive::CurrentUser, key, false); };
    struct Case {
        const char* what;
        // The dword values are hexadecimal: 00000040 is a size of 64.
        std::string machine;  // the machine store's lines for the key
        std::vector<std::pair<std::string, DWORD>> userBefore;
        ThumbnailCacheSettings expected;
        std::vector<std::pair<std::string, DWORD>> userAfter;  // 0xFFFFFFFF: absent
    } cases[] = {
        {"nothing stored", "", {}, {true, 2, 48, 75},
         {{"Enabled", 1}, {"Format", 2}, {"Size", 48}, {"JpgQuality", 75}}},
        {"machine defaults", "\"Size\"=dword:00000040\n\"Format\"=dword:00000001\n", {{"Format", 2}},
         {true, 2, 64, 75}, {{"Format", 2}, {"Size", 64}, {"JpgQuality", 75}}},
        {"switched off", "\"Size\"=dword:00000040\n", {{"Enabled", 0}}, {false, 2, 48, 75},
         {{"Enabled", 0}, {"Format", 0xFFFFFFFF}, {"Size", 0xFFFFFFFF}, {"JpgQuality", 0xFFFFFFFF}}},
        {"off by the machine", "\"Enabled\"=dword:00000000\n", {}, {false, 2, 48, 75},
         {{"Enabled", 0}, {"Size", 0xFFFFFFFF}}},
        {"out of range", "", {{"Size", 0}, {"JpgQuality", 101}}, {true, 2, 48, 75},
         {{"Size", 0}, {"JpgQuality", 101}}},
    };
    // In "machine defaults" the user's Format 2 beats the machine's 1, while the missing Size is
    // taken as 64 and copied to the user. Once Enabled is 0, the other values are neither read nor
    // copied: "switched off" reports 48 despite the machine's 64. Values out of range, such as
    // quality 101, yield the built-in default but stay stored as they are.
    for (const Case& c : cases) {
        std::filesystem::remove(root + "/registry-user.ini");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the settings are read.
        std::ofstream(root + "/registry-machine.ini")
            << "[Software\\Tovek\\Common\\ThumbnailCache]\n" << c.machine;
        // Skipped for an empty list, so those cases begin without a user store and the read itself
        // has to create it.
        if (!c.userBefore.empty()) {
            auto k = plat::RegistryKey::Open(plat::Hive::CurrentUser, key, true);
            ASSERT_TRUE(k) << c.what;
            for (const auto& [name, value] : c.userBefore) k->SetDword(name, value);
        }
        // This read also writes: it fills in the user's store, which the loop over userAfter
        // checks.
        const ThumbnailCacheSettings s = ReadThumbnailCacheSettings();
        EXPECT_EQ(s.enabled, c.expected.enabled) << c.what;
        EXPECT_EQ(s.format, c.expected.format) << c.what;
        EXPECT_EQ(s.size, c.expected.size) << c.what;
        EXPECT_EQ(s.jpegQuality, c.expected.jpegQuality) << c.what;
        auto k = user();
        ASSERT_TRUE(k) << c.what;
        for (const auto& [name, value] : c.userAfter) {
            // An absent value turns into the marker 0xFFFFFFFF, so one comparison covers both
            // stored and missing values. Names a case does not list go unchecked.
            EXPECT_EQ(k->GetDword(name).value_or(0xFFFFFFFF), value) << c.what << " " << name;
        }
    }

    // The disc cache: on unless set off, and a folder of the user's own.
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the text getenv returned. The old pointer is later only
    // compared with null, which tells an unset variable from an empty one.
    const std::string savedCache = oldCache != nullptr ? oldCache : "";
    setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    EXPECT_TRUE(IsCDCacheEnabled());
    // Asking whether the cache is enabled stores the default; value_or(0) makes a missing value
    // fail here.
    EXPECT_EQ(user()->GetDword("CD-Cache-enabled").value_or(0), 1u);
    const std::string folder = GetCDCacheFolder();
    EXPECT_EQ(folder, Path("cache/Tovek/Common/CD-Cache/"));
    EXPECT_EQ(user()->GetString("CD-Cache").value_or(""), folder);
    // Masked to the permission bits, the folder must be open to its owner and to nobody else.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // A stored folder that is gone is made again where the user's cache is.
    user()->SetString("CD-Cache", Path("nowhere"));
    EXPECT_EQ(GetCDCacheFolder(), folder);
    user()->SetDword("CD-Cache-enabled", 0);
    EXPECT_FALSE(IsCDCacheEnabled());
    std::string cdFile;
    CFileRelatedCacheObjectForCDMedia program;
    // With the disc cache switched off just above, no file path is given out.
    EXPECT_FALSE(program.GetCDCacheFilePath(cdFile, "CD-7"));
    if (oldCache != nullptr) {
        setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }

    // No store to be had: caching is off.
    std::ofstream(Path("plain")) << "x";
    // The root lies below a regular file, so no folder can be created there.
    plat::SetRegistryRootForTests(Path("plain/registry"));
    EXPECT_FALSE(ReadThumbnailCacheSettings().enabled);
    EXPECT_FALSE(IsCDCacheEnabled());
    // The root is set for the whole process, so it must not go on pointing into a folder that
    // TearDown removes.
    plat::SetRegistryRootForTests("");
}

TEST_F(SideCacheTest, ObjectsLargerThanACacheFileHoldsAreRefused) {
    CFileRelatedCacheObject cache;
    Store(cache, Path("a.jpg"), "a.jpg");
    // Adding 12, the extra bytes seen per dead object in the simple factory test, overflows 32
    // bits for the first size and gives exactly INT32_MAX for the second. Both must be refused.
    for (int32_t size : {INT32_MAX, INT32_MAX - 12}) {
        ASSERT_EQ(cache.SetFile(Path("b.jpg").c_str()), 1);
        // Just one byte is supplied; it is the announced total size that has to be refused.
        EXPECT_EQ(cache.WriteObject(1, "b", 1, 0, size), 0) << size;
        // Growing an existing object that far fails the same way.
        ASSERT_EQ(cache.SetFile(Path("a.jpg").c_str()), 1);
        EXPECT_EQ(cache.WriteObject(1, "a", 1, 0, size), 0) << size;
    }
    // A refused write must not have enlarged the file towards the announced size.
    EXPECT_LT(std::filesystem::file_size(CacheFile()), 100000u);
    CFileRelatedCacheObject check;
    ASSERT_EQ(check.SetFile(Path("a.jpg").c_str()), 1);
    EXPECT_EQ(Object1(check), "a.jpg");
    EXPECT_EQ(check.GetObjectSize(2), 2);
    ASSERT_EQ(check.SetFile(Path("b.jpg").c_str()), 1);
    // The refused write left no object 1 behind; a missing object has size 0, and the entry still
    // accepts a normal write.
    EXPECT_EQ(check.GetObjectSize(1), 0);
    ASSERT_EQ(check.WriteObject(1, "fine", 4, 0, 4), 1);
    EXPECT_EQ(Object1(check), "fine");
}

TEST_F(SideCacheTest, StampsTakeTheCreationTimeWhenTheWriteTimeIsZero) {
    Media("z.jpg");
    CQzFileDateSizeInfoObject stamp;
    ASSERT_TRUE(stamp.ReadFromFiles(Path("z.jpg")));
    // The first element is the access time, left alone by UTIME_OMIT; the second sets the write
    // time to 0, the start of 1970.
    const struct timespec zero[2] = {{0, UTIME_OMIT}, {0, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("z.jpg").c_str(), zero, 0), 0);
    CQzFileDateSizeInfoObject again;
    ASSERT_TRUE(again.ReadFromFiles(Path("z.jpg")));
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    const uint64_t time = (uint64_t{again.media.timeHigh} << 32) | again.media.timeLow;
    struct statx sx {};
    ASSERT_EQ(::statx(AT_FDCWD, Path("z.jpg").c_str(), 0, STATX_BTIME, &sx), 0);
    // Some file systems report no creation time, and then there is nothing to fall back on to
    // check.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        // This constant is 1970-01-01 in 100-nanosecond steps since 1601: 11644473600 seconds
        // times 10000000.
        EXPECT_NE(time, 116444736000000000ull) << "the zero write time was taken";
    }
    EXPECT_EQ(again.media.sizeLow, 5u);
    // A missing file makes the call fail and also clears the stamp the object held from the read
    // before.
    EXPECT_FALSE(again.ReadFromFiles(Path("none.jpg")));
    EXPECT_TRUE(again.IsEmpty());
}

}  // namespace side_cache_test
