// Zip archives: a packed folder unpacks to the same files, archives of the
// zip/unzip programs are read and ours are read by them, and an archive that
// would write outside its target folder is refused before anything is written.

#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/zip/info_zip.h"
#include "platform/base/tests/file_bytes.h"

namespace zip_archive_test {

namespace fs = std::filesystem;

// A fresh temporary folder for one test, removed with all its contents when the test's scope ends,
// also when an ASSERT leaves the test early.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and path_
        // is set only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "vidcraft-zip-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Folder() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Makes missing parent folders first, so tests can name nested files directly. The temporary
// stream closes at the end of the statement, so the bytes are on file when the function returns.
void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Lists folders as well as files, relative to the given folder and sorted for comparison. A folder
// that does not exist gives an empty list, because the iterator then starts at its end; the checks
// on failed unpackings rely on that.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec))
        out.push_back(fs::relative(it->path(), folder).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// An archive with entries under any names, as a hostile packer makes them;
// `link` marks an entry as a Unix symbolic link whose data is its target.
struct RawEntry {
    std::string name;
    std::string data;
    bool link = false;
};

// Calls the zip library directly, because ZipFolder takes its names from real files and leaves
// links out, so it could not produce these entries. It returns void because ASSERT macros need
// that, and a failed one leaves only this function, not the calling test.
void WriteRawArchive(const std::string& path, const std::vector<RawEntry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const RawEntry& e : entries) {
        zip_fileinfo zi{};
        // The Unix file mode sits in the upper 16 bits of the external attributes. The reader
        // looks there for the link type, but only when the "made by" value below names a Unix host
        // (3 in its high byte).
        zi.external_fa = static_cast<uLong>((e.link ? S_IFLNK | 0777 : S_IFREG | 0644)) << 16;
        ASSERT_EQ(zipOpenNewFileInZip4_64(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                          -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8 | 20,
                                          0, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Gives the same bytes on every run: 0, then 7919 >> 3 = 989, cut to 221, then 187, and so on. The
// pattern repeats after 2048 bytes, which also lets the deflating packers shrink it.
std::string Binary(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

TEST(ZipArchive, AFolderUnpacksToTheSameFiles) {
    Folder tmp;
    const std::string src = tmp.Path() + "/Backup";
    Write(src + "/Movie.ZUZ", "project");
    Write(src + "/empty.wav", "");
    Write(src + "/clip.mpg", Binary(3 * 1024 * 1024 + 17));  // several blocks, not a multiple
    Write(src + "/OriginalPictures/photo.jpg", Binary(5000));
    fs::create_symlink(src + "/Movie.ZUZ", src + "/link.ZUZ");  // links are not packed
    const std::string archive = tmp.Path() + "/Backup.ZIP";
    // Default options carry no patterns, which selects every regular file.
    ASSERT_TRUE(plat::ZipFolder(src, archive, {}));

    std::vector<plat::ZipEntry> entries;
    ASSERT_TRUE(plat::ListZipEntries(archive, entries));
    std::vector<std::string> names;
    for (const plat::ZipEntry& e : entries) {
        names.push_back(e.name);
        EXPECT_EQ(e.method, 0u) << e.name;  // stored as media are
        EXPECT_EQ(e.size, e.compressedSize) << e.name;
    }
    // The order is by byte value, so names with a capital come before those in lower case: M, O,
    // c, e.
    EXPECT_EQ(names, (std::vector<std::string>{"Movie.ZUZ", "OriginalPictures/photo.jpg", "clip.mpg", "empty.wav"}));

    const std::string out = tmp.Path() + "/Backup00";
    std::vector<std::string> extracted;
    std::string error;
    ASSERT_TRUE(plat::UnzipArchive(archive, out, &extracted, &error)) << error;
    // Extraction follows the order of the archive's directory, and no folder appears in the list
    // because only written files are reported.
    EXPECT_EQ(extracted, names);
    for (const std::string& n : names) EXPECT_EQ(Read(out + "/" + n), Read(src + "/" + n)) << n;
    EXPECT_FALSE(fs::exists(out + "/link.ZUZ"));

    // The unzip program agrees, and the deflating packer's archives are read.
    EXPECT_EQ(std::system(("unzip -tqq '" + archive + "'").c_str()), 0);
    const std::string theirs = tmp.Path() + "/theirs.zip";
    // Level 9 makes zip deflate what it can, so this covers the decompressing path that the stored
    // archive above does not reach. Both commands must be installed for the test to pass.
    ASSERT_EQ(std::system(("cd '" + src + "' && zip -qr9 '" + theirs + "' Movie.ZUZ clip.mpg OriginalPictures").c_str()), 0);
    // The same vector can be passed again because UnzipArchive clears it first.
    ASSERT_TRUE(plat::UnzipArchive(theirs, tmp.Path() + "/theirs", &extracted, &error)) << error;
    EXPECT_EQ(Read(tmp.Path() + "/theirs/clip.mpg"), Read(src + "/clip.mpg"));
    EXPECT_EQ(Read(tmp.Path() + "/theirs/OriginalPictures/photo.jpg"), Read(src + "/OriginalPictures/photo.jpg"));
}

TEST(ZipArchive, PatternsAndAnArchiveInsideItsOwnFolder) {
    Folder tmp;
    Write(tmp.Path() + "/a.ZUZ", "a");
    Write(tmp.Path() + "/b.wav", "b");
    Write(tmp.Path() + "/noext", "c");
    CInfoZip zip;
    ASSERT_EQ(zip.LoadZipDll(), 1);
    zip.SetRootFolder(tmp.Path());
    const char* all[] = {"*.*"};
    const std::string inside = tmp.Path() + "/self.zip";
    ASSERT_TRUE(zip.Zip(inside.c_str(), all, 1)) << zip.LastError();
    std::vector<plat::ZipEntry> entries;
    ASSERT_TRUE(plat::ListZipEntries(inside, entries));
    ASSERT_EQ(entries.size(), 3u);  // "*.*" takes names without a dot; not the archive itself
    // Sorted order is a.ZUZ, b.wav, noext, so the name without a dot is last.
    EXPECT_EQ(entries[2].name, "noext");

    const char* waves[] = {"*.wav"};
    const std::string only = tmp.Path() + "/only.zip";
    // self.zip now lies in the same folder too, but the pattern leaves it out along with the
    // others.
    ASSERT_TRUE(zip.Zip(only.c_str(), waves, 1));
    ASSERT_TRUE(plat::ListZipEntries(only, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "b.wav");

    // An archive that cannot be written leaves nothing and says why.
    EXPECT_FALSE(zip.Zip((tmp.Path() + "/missing/x.zip").c_str(), all, 1));
    EXPECT_FALSE(zip.LastError().empty());
    // With a count of 0 the call fails on the missing patterns before ZipFolder runs, so only.zip
    // from above is not touched.
    EXPECT_FALSE(zip.Zip(only.c_str(), all, 0));
    EXPECT_FALSE(fs::exists(tmp.Path() + "/missing"));
}

// Each case puts one bad entry between two others. The good entry before it shows that nothing is
// unpacked ahead of the refusal, and the test fails if any file or folder besides the archive
// turns up.
TEST(ZipArchive, EntriesLeavingTheFolderAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        RawEntry bad;
    };
    // The names cover both separators, since backslashes are turned into slashes before the check.
    // The link has a harmless name and is refused for its type instead: were it created, the
    // following escape/passwd would be written through it into /etc. The last name, "./", has no
    // step left once the dot is dropped.
    const Case cases[] = {
        {"parent step", {"../evil.txt", "x"}},
        {"parent step inside", {"sub/../../evil.txt", "x"}},
        {"backslash parent", {"..\\evil.txt", "x"}},
        {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive letter", {"C:\\evil.txt", "x"}},
        {"link out", {"escape", "/etc", true}},
        {"only dots", {"./", ""}},
    };
    for (const Case& c : cases) {
        Folder tmp;
        const std::string archive = tmp.Path() + "/hostile.zip";
        WriteRawArchive(archive, {{"good.txt", "fine"}, c.bad, {"escape/passwd", "x"}});
        // Two levels that do not exist yet, so creating the target too early would show up as
        // "out".
        const std::string target = tmp.Path() + "/out/deep";
        std::string error;
        CInfoZip zip;
        EXPECT_FALSE(zip.Unzip(archive.c_str(), target.c_str())) << c.what;
        // The word comes from the name check in UnzipArchive, so this tells a refusal apart from
        // an archive that merely failed to open or read.
        EXPECT_NE(zip.LastError().find("refused"), std::string::npos) << c.what << ": " << zip.LastError();
        EXPECT_EQ(zip.GetExtractedCount(), 0) << c.what;
        EXPECT_FALSE(fs::exists(tmp.Path() + "/out")) << c.what;  // not even the target folder
        EXPECT_FALSE(fs::exists(tmp.Path() + "/out/evil.txt")) << c.what;
        EXPECT_EQ(FilesBelow(tmp.Path()), std::vector<std::string>{"hostile.zip"}) << c.what;
    }

    std::string relative;
    // After the backslashes are turned the steps are a, ".", b, an empty one and c.txt; the dot
    // and the empty step are dropped.
    EXPECT_EQ(plat::CheckZipEntryName("a\\.\\b//c.txt", &relative), "");
    EXPECT_EQ(relative, "a/b/c.txt");  // written on Windows: still inside
    EXPECT_EQ(plat::CheckZipEntryName("..a/b..", &relative), "");  // dots inside a name are fine
}

// Every failure here must leave the target as it was before the call, apart from the target folder
// itself, which may have been created and stays.
TEST(ZipArchive, DamagedArchivesFailAndLeaveNothing) {
    Folder tmp;
    const std::string src = tmp.Path() + "/src";
    Write(src + "/1.txt", "first file");
    Write(src + "/2.bin", Binary(4096));
    const std::string archive = tmp.Path() + "/a.zip";
    ASSERT_TRUE(plat::ZipFolder(src, archive, {}));
    const std::string bytes = Read(archive);

    // A changed byte in the second file's data: the CRC check fails, and the
    // first file, already written, is removed again.
    std::string flipped = bytes;
    // The files are stored uncompressed, so a piece of the second file can be found literally in
    // the archive. Changing a byte there leaves the headers and sizes intact, and only the
    // checksum can notice.
    const size_t at = flipped.find(Binary(4096).substr(100, 32));
    ASSERT_NE(at, std::string::npos);
    flipped[at] = static_cast<char>(flipped[at] ^ 0x55);
    Write(tmp.Path() + "/flipped.zip", flipped);
    std::string error;
    EXPECT_FALSE(plat::UnzipArchive(tmp.Path() + "/flipped.zip", tmp.Path() + "/o1", nullptr, &error));
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
    EXPECT_TRUE(FilesBelow(tmp.Path() + "/o1").empty());

    // Cut short, empty, or not an archive at all.
    for (const std::string& cut : {bytes.substr(0, bytes.size() / 2), std::string(), std::string("PK\x05\x06")}) {
        Write(tmp.Path() + "/cut.zip", cut);
        std::vector<plat::ZipEntry> entries;
        EXPECT_FALSE(plat::ListZipEntries(tmp.Path() + "/cut.zip", entries));
        EXPECT_FALSE(plat::UnzipArchive(tmp.Path() + "/cut.zip", tmp.Path() + "/o2", nullptr, &error));
        EXPECT_TRUE(FilesBelow(tmp.Path() + "/o2").empty());
    }

    // A file already in the target is never replaced; the unpacking fails.
    Write(tmp.Path() + "/o3/2.bin", "mine");
    EXPECT_FALSE(plat::UnzipArchive(archive, tmp.Path() + "/o3", nullptr, &error));
    EXPECT_EQ(Read(tmp.Path() + "/o3/2.bin"), "mine");
    // 1.txt sorts first and was already unpacked when 2.bin was found to exist, so it has been
    // removed again. The existing 2.bin was never recorded as created and therefore survives the
    // clean-up.
    EXPECT_EQ(FilesBelow(tmp.Path() + "/o3"), std::vector<std::string>{"2.bin"});
}

// A fixed-seed mutation run: changed bytes, cut tails and swapped names never
// write outside the target, and a failed unpacking leaves no file behind.
TEST(ZipArchive, MutatedArchivesStayInsideTheTarget) {
    Folder tmp;
    const std::string src = tmp.Path() + "/src";
    Write(src + "/Movie.MVP", Binary(700));
    Write(src + "/OriginalPictures/a.jpg", Binary(300));
    const std::string good = tmp.Path() + "/good.zip";
    ASSERT_TRUE(plat::ZipFolder(src, good, {}));
    // The second seed is deflated, so edits also hit compressed data and not just stored bytes and
    // headers.
    plat::ZipFolderOptions deflate;
    deflate.level = 6;
    ASSERT_TRUE(plat::ZipFolder(src, tmp.Path() + "/packed.zip", deflate));
    const std::string seeds[] = {Read(good), Read(tmp.Path() + "/packed.zip")};
    // The generator is defined exactly by the C++ standard, so a failing round number points to
    // the same bytes on every run.
    std::minstd_rand random(20261217);
    const std::string base = tmp.Path() + "/run";
    for (int i = 0; i < 400; ++i) {
        // Even rounds start from the stored archive, odd ones from the deflated one.
        std::string bytes = seeds[i % 2];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % bytes.size();
            switch (random() % 3) {
                case 0: bytes[at] = static_cast<char>(random()); break;
                // At least one byte is kept, since the next edit takes a remainder by the size and
                // would otherwise divide by zero.
                case 1: bytes.resize(std::max<size_t>(at, 1)); break;
                // Overwrites three bytes with a parent step, which may land in a stored name. Near
                // the end fewer are replaced and the data grows: at the last of 10 bytes one is
                // replaced by three, giving 12.
                default: bytes.replace(at, std::min<size_t>(3, bytes.size() - at), "../"); break;
            }
        }
        fs::create_directories(base);
        Write(base + "/in.zip", bytes);
        std::vector<std::string> extracted;
        // Either result is acceptable, as an edit may hit a field that does not matter; the checks
        // below hold for both.
        const bool ok = plat::UnzipArchive(base + "/in.zip", base + "/target", &extracted);
        for (const std::string& name : FilesBelow(base)) {
            ASSERT_TRUE(name == "in.zip" || name.rfind("target", 0) == 0) << i << ": " << name;
        }
        // After a failure only folders may remain below the target.
        if (!ok) {
            for (const std::string& name : FilesBelow(base + "/target"))
                ASSERT_TRUE(fs::is_directory(base + "/target/" + name)) << i << ": " << name;
        }
        // A reported name is already in its cleaned relative form, so it must pass the same check
        // again.
        for (const std::string& name : extracted) ASSERT_EQ(plat::CheckZipEntryName(name), "") << i;
        // Each round starts from an empty base, otherwise files of an earlier success would make
        // later unpackings fail as already existing.
        fs::remove_all(base);
    }
}

}  // namespace zip_archive_test
