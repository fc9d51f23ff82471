// Opening files through the program's file layer where the file system says
// no: read-only files, read-only volumes and a full disk, on real files.
#include "model/records/file_access.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/tests/file_access_test_support.h"

namespace file_access_test {
namespace {

// In a child: give up root (when we are root) for the user "nobody", who
// then owns the tree, so that file permissions apply as to any user.
bool BecomeOrdinaryUser(const std::string& tree, const std::string& file)
{
    // An ordinary user needs no change: files made by this process already belong to it and their
    // permission bits apply.
    if (::geteuid() != 0) {
        return true;
    }
    constexpr uid_t kNobody = 65534;
    // The order matters: chown, setgroups and setresgid all need root's rights, so the user id
    // goes last. Setting the real, effective and saved ids together leaves no way back to root.
    // The chain stops at the first refusal and gives false, which the caller reports as a skip.
    return ::chown(tree.c_str(), kNobody, kNobody) == 0 && ::chown(file.c_str(), kNobody, kNobody) == 0 &&
           ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}

TEST(FileOpen, ExistTestIsNotCountedButOpensAre)
{
    TempTree tree;
    const std::string path = tree.Write("clip.wav", "RIFF");
    // The count is shared by the whole process, so the test compares against its value at the
    // start and not against 0.
    const int32_t before = OpenFileCount.load();
    EXPECT_NE(FileOpen(path.c_str(), MMIO_EXIST, 0), nullptr);
    EXPECT_EQ(OpenFileCount.load(), before);
    HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(OpenFileCount.load(), before + 1);
    EXPECT_EQ(FileSeek(file, 2, 4), 0);  // not a mode: nothing moves
    // A move of 0 from the current position tells where the handle stands, so this confirms that
    // the refused seek above left it at the start.
    EXPECT_EQ(FileSeek(file, 0, FILE_SEEK_CURRENT), 0);
    EXPECT_EQ(FileClose(file), 0u);
    EXPECT_EQ(OpenFileCount.load(), before);
    EXPECT_EQ(FileOpen(nullptr, MMIO_READ, 0), nullptr);
}

TEST(FileOpen, WritingAReadOnlyFileMakesItWritable)
{
    TempTree tree;
    const std::string path = tree.Write("take.wav", "old data");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Giving up root cannot be undone, so it happens in a child and later tests keep their rights.
    // The child answers with a text: empty when all holds, "skip: ..." when the environment denies
    // the setup, otherwise what went wrong.
    VIDCRAFT_EXPECT_CHILD(RunInChild([&]() -> std::string {
        if (!BecomeOrdinaryUser(tree.Root(), path)) {
            return "skip: cannot give up root here";
        }
        HMMIO file = FileOpen(path.c_str(), MMIO_READWRITE, 0);
        if (file == nullptr) {
            return "the read-only file was not opened for writing";
        }
        // Checked while the handle is still open: it is the open itself that has to set the
        // owner's write bit, not a later write or close.
        if ((ModeOf(path) & S_IWUSR) == 0) {
            return "the read-only attribute is still set";
        }
        // Four bytes go over the start of the eight in "old data", giving "new!data" below. The
        // surviving tail shows that MMIO_READWRITE neither truncates the file nor starts at its
        // end.
        if (FileWriteData(file, "new!", 4, path.c_str(), 0) != 4 || FileClose(file) != 0) {
            return "the handle could not be written through";
        }
        if (ReadAll(path) != "new!data") {
            return "file holds " + ReadAll(path);
        }
        return {};
    }));
}

TEST(FileOpen, ReadingAReadOnlyFileLeavesItReadOnly)
{
    TempTree tree;
    const std::string path = tree.Write("take.wav", "data");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileClose(file), 0u);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_NE(FileOpen(path.c_str(), MMIO_EXIST, 0), nullptr);
    EXPECT_EQ(ModeOf(path), 0444u);
}

// A read-only file whose attribute cannot be cleared (it lies on a read-only
// mount): the write-open fails, it is not turned into a read-only handle.
TEST(FileOpen, WriteOpenThatStillFailsGivesNoHandle)
{
    TempTree tree;
    const std::string folder = tree.Folder("cd");
    const std::string path = tree.Write("cd/track.wav", "data");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    VIDCRAFT_EXPECT_CHILD(RunInChild([&]() -> std::string {
        // The namespace comes first so that the mounts stay out of the rest of the system. The
        // folder is then bound onto itself, because Linux applies the read-only flag to a bind
        // mount only in a second, remounting call. Such a mount refuses writes even to root, so no
        // change of user is needed here.
        if (!EnterPrivateMountNamespace() || ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return "skip: no private read-only mount here";
        }
        const int32_t before = OpenFileCount.load();
        if (HMMIO file = FileOpen(path.c_str(), MMIO_READWRITE, 0)) {
            FileClose(file);
            return "a handle came back for a file that cannot be written";
        }
        if (FileOpen((folder + "/new.wav").c_str(), MMIO_CREATE | MMIO_WRITE, 0) != nullptr) {
            return "a file was created on a read-only mount";
        }
        // Both failed opens must leave no trace: the count is back at its start and the attempt to
        // clear the attribute has not altered the mode.
        if (OpenFileCount.load() != before || ModeOf(path) != 0444) {
            return "count or attribute changed";
        }
        // Opened after the count check, since a successful open raises the count. It proves that
        // the refusal above concerned writing and not the file as a whole.
        HMMIO reader = FileOpen(path.c_str(), MMIO_READ, 0);
        if (reader == nullptr) {
            return "the file cannot even be read";
        }
        FileClose(reader);
        return {};
    }));
}

// A real RAM disk of 64 KiB in a mount namespace of the child's own.
TEST(FileWriteData, FullDiskIsAWriteErrorWithItsMessage)
{
    RequesterFixture fixture;
    TempTree tree;
    const std::string disk = tree.Folder("disk");
    VIDCRAFT_EXPECT_CHILD(RunInChild([&]() -> std::string {
        if (!EnterPrivateMountNamespace() ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            return "skip: no private mounts here";
        }
        const std::string path = disk + "/capture.avi";
        HMMIO file = FileOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE, 0);
        if (file == nullptr) {
            return "cannot create on the RAM disk";
        }
        // One MiB is sixteen times the size of the disk, so the write cannot complete however the
        // file system rounds its space.
        const std::string block(1 << 20, 'v');
        if (FileWriteData(file, block.data(), static_cast<int64_t>(block.size()), path.c_str(), 0) != -1) {
            return "a write beyond the disk without report did not give -1";
        }
        // The last argument is now 1: the failure is reported in a message box and the result is
        // the number of bytes that got through instead of -1. The first attempt may have filled
        // the disk already, so 0 is accepted too; only the full 1048576 would be wrong.
        const int64_t written = FileWriteData(file, block.data(), static_cast<int64_t>(block.size()), path.c_str(), 1);
        FileClose(file);
        if (written < 0 || written >= static_cast<int64_t>(block.size())) {
            return "with report the write gave " + std::to_string(written);
        }
        // Only the start of the message is compared, because the actual count after it depends on
        // the file system. Exactly one box must exist, which also shows that the write without
        // report stayed silent. The child checks this itself, as boxes recorded in it do not reach
        // its parent.
        const std::string expected = "Write error in file \n" + path + "\n Requested: 1048576 Actual: ";
        if (fixture.boxes.shown.size() != 1 || fixture.boxes.shown[0].text.rfind(expected, 0) != 0) {
            return "message: " + (fixture.boxes.shown.empty() ? std::string("none") : fixture.boxes.shown[0].text);
        }
        return {};
    }));
}

}  // namespace
}  // namespace file_access_test
