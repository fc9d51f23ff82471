/*
 * Checks how large a file may become, how much space is free and what the user is asked before a
 * write. The limits come from a setting or from the kind of file system, the free space from a
 * source that a test can replace, and the questions go to a fixture that plays scripted answers.
 * Most tests use the machine's real volumes, so they compare with values read at run time or only
 * with bounds. The last one mounts a tiny disk in a child process to see a copy really run out of
 * room.
 */
#include "core/files/file_system_limits.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/file_access_copy.h"
#include "core/files/file_access_info.h"
#include "core/files/tests/file_access_test_support.h"
#include "platform/base/hresult.h"
#include "platform/fs/volume.h"

namespace {

using namespace file_access_test;

TEST(FileSizeLimits, PerFileSystemKind)
{
    // The first two limits stay a little below the round sizes: 2139095040 is 2040 MiB, 8 MiB
    // short of 2 GiB, and 4278190080 is 4080 MiB, 16 MiB short of 4 GiB. The third is exactly 1
    // TiB. Any other kind answers 0.
    EXPECT_EQ(GetMaxFileSizeForFileSystem(1), 2139095040);
    EXPECT_EQ(GetMaxFileSizeForFileSystem(2), 4278190080);
    EXPECT_EQ(GetMaxFileSizeForFileSystem(3), 1099511627776);
    EXPECT_EQ(GetMaxFileSizeForFileSystem(4), 0);
    EXPECT_EQ(GetMaxFileSizeForFileSystem(0), 0);
    EXPECT_EQ(GetMaxFileSizeForFileSystem(-1), 0);

    struct Case {
        const char* fsType;
        int kind;
    };
    // The type name is matched without regard to case (VFAT). Linux, network and RAM file systems
    // share the NTFS kind, and a type that is not known, or an empty one, gives 0.
    const Case cases[] = {
        {"vfat", kFileSystemFat32}, {"msdos", kFileSystemFat32}, {"VFAT", kFileSystemFat32},
        {"ntfs3", kFileSystemNtfs}, {"ntfs", kFileSystemNtfs},   {"ext4", kFileSystemNtfs},
        {"xfs", kFileSystemNtfs},   {"btrfs", kFileSystemNtfs},  {"exfat", kFileSystemNtfs},
        {"tmpfs", kFileSystemNtfs}, {"nfs4", kFileSystemNtfs},   {"cifs", kFileSystemNtfs},
        {"iso9660", 0},             {"proc", 0},                 {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystemKindOf(c.fsType), c.kind) << c.fsType;
    }
}

TEST(FileSizeLimits, SettingOverridesTheVolume)
{
    RequesterFixture fixture;
    TempTree tree;
    // With neither a setting nor a path there is nothing to derive a limit from, and the answer is
    // 0.
    EXPECT_EQ(GetMaxFileSizeForPath(0, nullptr), 0);

    fixture.app.settings[{"Video", "MaxFileSizeInMegaByte"}] = "700";
    // The setting is in units of 1048576 bytes: 700 * 1048576 = 734003200.
    EXPECT_EQ(GetMaxFileSizeForPath(0, tree.Root().c_str()), 734003200);

    // Without the setting: the limit of the volume's file system.
    fixture.app.settings.erase({"Video", "MaxFileSizeInMegaByte"});
    plat::VolumeInfo info;
    ASSERT_TRUE(plat::GetVolumeInfo(tree.Root(), info));
    const int kind = FileSystemKindOf(info.fsType);
    // The temporary folder may lie on any file system, so the expected value is worked out from
    // the volume found. An unknown kind falls back to 2139095040, not to the 0 that
    // GetMaxFileSizeForFileSystem gives for it.
    const int64_t expected = kind != 0 ? GetMaxFileSizeForFileSystem(kind) : 2139095040;
    EXPECT_EQ(GetMaxFileSizeForPath(0, tree.Path("new-file.avi").c_str()), expected) << info.fsType;
}

TEST(FreeSpace, OfPathsAndDrives)
{
    TempTree tree;
    EXPECT_GT(GetFreeDiskSpaceOfPath(tree.Root().c_str()), 0);
    // A file that does not exist yet: the space where it would be written.
    EXPECT_GT(GetFreeDiskSpaceOfPath(tree.Path("later/clip.avi").c_str()), 0);
    EXPECT_GT(GetFreeDiskSpace(tree.Path("clip.avi").c_str()), 0);
    // Failure looks different in the two functions: GetFreeDiskSpaceOfPath answers 0, as for a
    // full disk, while GetFreeDiskSpace answers -1.
    EXPECT_EQ(GetFreeDiskSpaceOfPath(nullptr), 0);
    EXPECT_EQ(GetFreeDiskSpaceOfPath(""), 0);
    EXPECT_EQ(GetFreeDiskSpace(nullptr), -1);

    const std::vector<std::string> roots = GetDriveRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    // A set drops repeated entries, so equal sizes mean that no root is listed twice.
    EXPECT_EQ(std::set<std::string>(roots.begin(), roots.end()).size(), roots.size());
    // Drive numbers start at 1 here: 1 is accepted, while 0 and the number of roots plus 1 are out
    // of range.
    EXPECT_GT(GetFreeDiskSpaceOfDrive(1), 0);
    EXPECT_EQ(GetFreeDiskSpaceOfDrive(0), -1);
    EXPECT_EQ(GetFreeDiskSpaceOfDrive(static_cast<int>(roots.size()) + 1), -1);
    EXPECT_FALSE(IsCdromDrive(-1));
    EXPECT_FALSE(IsCdromDrive(static_cast<int>(roots.size())));
}

// A volume whose free space the test sets.
class FixedFreeSpace : public IFreeSpaceSource {
public:
    // The object installs itself as a plain pointer and takes itself out again when destroyed, so
    // it must outlive every query made through it. Only one can be active at a time, as a second
    // would replace the first.
    FixedFreeSpace() { SetFreeSpaceSource(this); }
    ~FixedFreeSpace() override { SetFreeSpaceSource(nullptr); }
    bool GetFreeSpace(const std::string& path, plat::FreeSpace& out) override
    {
        asked.push_back(path);
        out.availableToUser = forUser;
        out.totalFree = total;
        // The numbers are filled in even when answers is false, so a caller that ignored the
        // result would return 1000 or 5000 and fail the test.
        return answers;
    }
    uint64_t forUser = 1000;
    uint64_t total = 5000;  // reserved blocks included
    bool answers = true;
    std::vector<std::string> asked;
};

TEST(FreeSpace, EveryQuestionGoesToTheInstalledSource)
{
    RequesterFixture fixture;
    TempTree tree;
    FixedFreeSpace disk;
    // The same disk gives two answers: GetFreeDiskSpaceOfPath reports what the user may write
    // (1000), the other two report all free blocks (5000).
    EXPECT_EQ(GetFreeDiskSpaceOfPath(tree.Root().c_str()), 1000);
    EXPECT_EQ(GetFreeDiskSpace(tree.Path("clip.avi").c_str()), 5000);
    EXPECT_EQ(GetFreeDiskSpaceOfDrive(1), 5000);
    // The limit is inclusive: needing 1000 with 1000 available is enough and asks nothing, while
    // 1001 fails with one requester although 5000 blocks are free in total.
    EXPECT_EQ(CheckFreeDiskSpace(tree.Root().c_str(), 1000), 1);
    EXPECT_TRUE(fixture.ui().Shown().empty());
    // What the user may write counts, not the reserved blocks.
    EXPECT_EQ(CheckFreeDiskSpace(tree.Root().c_str(), 1001), 0);
    EXPECT_EQ(fixture.ui().Shown().size(), 1u);
    EXPECT_EQ(disk.asked.front(), tree.Root());

    disk.answers = false;
    EXPECT_EQ(GetFreeDiskSpaceOfPath(tree.Root().c_str()), 0);
    EXPECT_EQ(GetFreeDiskSpace(tree.Path("clip.avi").c_str()), -1);
}

TEST(DriveKinds, RootsAndOrdinaryFolders)
{
    TempTree tree;
    const std::string file = tree.Write("clip.avi", "x");
    EXPECT_TRUE(IsValidDriveRoot("/"));
    EXPECT_FALSE(IsValidDriveRoot(tree.Root().c_str()));  // a folder, not a mount point
    // Paths written with drive letters are not roots on this platform, and neither is the relative
    // path ".".
    EXPECT_FALSE(IsValidDriveRoot("C:\\x"));
    EXPECT_FALSE(IsValidDriveRoot("1:"));
    EXPECT_FALSE(IsValidDriveRoot("."));
    EXPECT_FALSE(IsValidDriveRoot(nullptr));

    EXPECT_TRUE(IsOnSystemDrive("/"));
    EXPECT_FALSE(IsOnSystemDrive(nullptr));
    EXPECT_FALSE(IsCdromPath(file.c_str()));
    EXPECT_FALSE(IsCdromPath(nullptr));

    // Not on a network volume: the read-only flag is left alone.
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(ClearReadOnlyOnNetworkFile(file.c_str()));
    EXPECT_EQ(ModeOf(file) & 0222, 0u);
    EXPECT_FALSE(ClearReadOnlyOnNetworkFile(tree.Path("missing").c_str()));
}

TEST(CheckFreeDiskSpace, EnoughSpaceAsksNothing)
{
    RequesterFixture fixture;
    TempTree tree;
    EXPECT_EQ(CheckFreeDiskSpace(tree.Root().c_str(), 1), 1);
    EXPECT_TRUE(fixture.ui().Shown().empty());
    // A null or empty path answers 0, the same as too little space.
    EXPECT_EQ(CheckFreeDiskSpace(nullptr, 1), 0);
    EXPECT_EQ(CheckFreeDiskSpace("", 1), 0);
}

TEST(CheckFreeDiskSpace, TooLittleSpaceAsksUntilCancelled)
{
    RequesterFixture fixture;
    TempTree tree;
    // Far more than any disk of the machine holds.
    const int64_t needed = GetFreeDiskSpaceOfPath(tree.Root().c_str()) + (int64_t{1} << 50);
    // The answers have to be queued before the call, which returns only when the dialogue is over.
    // Press(1) makes it measure again, the space is still short, so it asks a second time and
    // Press(2) ends it with 0.
    fixture.ui().Script(RequesterAction::Press(1));  // "Continue": look again
    fixture.ui().Script(RequesterAction::Press(2));  // "Cancel"
    EXPECT_EQ(CheckFreeDiskSpace(tree.Root().c_str(), needed), 0);

    const std::vector<ShownRequester> shown = fixture.ui().Shown();
    // One requester for each measurement: the first and the one after "Continue".
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    EXPECT_NE(shown[0].text.find("Not enough free space available on drive /"), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find(" is required."), std::string::npos);
    EXPECT_NE(shown[0].text.find("click \"Continue\"."), std::string::npos);
}

TEST(CheckFreeDiskSpace, WithoutAnAnswerItDoesNotLoop)
{
    RequesterFixture fixture;
    TempTree tree;
    // The free space measured now plus 2^50 bytes, so space released by other programs during the
    // test cannot make the request succeed.
    const int64_t needed = GetFreeDiskSpaceOfPath(tree.Root().c_str()) + (int64_t{1} << 50);
    // No answer is scripted, and that must count as a cancel. If it counted as "Continue", the
    // space would be measured and the question asked forever.
    EXPECT_EQ(CheckFreeDiskSpace(tree.Root().c_str(), needed), 0);
    EXPECT_EQ(fixture.ui().Shown().size(), 1u);
}

TEST(CheckWriteTarget, ExistingFileIsOverwrittenOnlyWhenTheUserSaysSo)
{
    RequesterFixture fixture;
    TempTree tree;
    // The result is true when the file must not be written. A new file gives false without a
    // question.
    EXPECT_FALSE(CheckWriteTarget(tree.Path("new.avi").c_str()));
    EXPECT_TRUE(fixture.ui().Shown().empty());

    const std::string existing = tree.Write("old.avi", "x");
    fixture.ui().Script(RequesterAction::Press(1));
    EXPECT_FALSE(CheckWriteTarget(existing.c_str()));  // "Overwrite"
    // Cancelling and getting no answer both return true, so the existing file is given up only
    // after an explicit "Overwrite".
    fixture.ui().Script(RequesterAction::Press(2));
    EXPECT_TRUE(CheckWriteTarget(existing.c_str()));  // "Cancel"
    EXPECT_TRUE(CheckWriteTarget(existing.c_str()));  // nobody answers: not overwritten

    const std::vector<ShownRequester> shown = fixture.ui().Shown();
    // Three questions for the three calls on old.avi; new.avi added none.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "The file\n '" + existing + "'  already exists!\nOverwrite?");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Overwrite", "Cancel"}));
    EXPECT_EQ(shown[0].iconResource, kIconExclamation);
}

// A real, tiny RAM disk of 64 KiB, mounted in a mount namespace of the child's
// own: the free space and drive kind the program sees, and a copy that runs
// out of room.
TEST(TinyDisk, FullDiskSeenAndCopyLeavesNoPartialFile)
{
    TempTree tree;
    const std::string disk = tree.Folder("disk");
    const std::string source = tree.Write("source.avi", std::string(1 << 20, 'v'));
    // The lambda runs in a forked child, where a failed EXPECT would not reach the parent's test
    // result. Problems are therefore returned as text, and the macro turns them into a failure or
    // a skip.
    VIDCRAFT_EXPECT_CHILD(RunInChild([&]() -> std::string {
        if (!EnterPrivateMountNamespace() ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            return "skip: no private mounts here";
        }
        if (!IsValidDriveRoot(disk.c_str()) || !IsValidDriveRoot((disk + "/").c_str())) {
            return "the RAM disk is not a valid drive root";
        }
        const int64_t free = GetFreeDiskSpaceOfPath(disk.c_str());
        // At most 65536 bytes can be free on a 64 KiB disk. A larger number would mean that the
        // disk below the mount point was measured.
        if (free <= 0 || free > 65536) {
            return "free space " + std::to_string(free);
        }
        if (IsRemovablePath(disk.c_str()) || IsCdromPath(disk.c_str())) {
            return "a RAM disk taken for a removable or optical drive";
        }
        const std::string existing = disk + "/target.avi";
        {
            // The inner block closes the stream, so "old" is in the file before the copy starts.
            std::ofstream out(existing);
            out << "old";
        }
        if (CopyFileWithProgress(source.c_str(), existing.c_str(), nullptr, nullptr, nullptr, 0)) {
            return "a 1 MiB copy onto a 64 KiB disk succeeded";
        }
        // Read before ListFolder runs, since a later call could replace the error of the copy.
        if (plat::GetLastError() != ERROR_DISK_FULL) {
            return "error " + std::to_string(plat::GetLastError());
        }
        std::vector<plat::FolderEntry> entries;
        plat::ListFolder(disk, entries);
        // Exactly one entry that still reads "old" shows both things: no partial file was left,
        // and the earlier target was not lost to the failed copy.
        if (entries.size() != 1 || ReadAll(existing) != "old") {
            return "the failed copy left " + std::to_string(entries.size()) + " entries";
        }
        // An empty text is the report that everything passed.
        return {};
    }));
}

}  // namespace
