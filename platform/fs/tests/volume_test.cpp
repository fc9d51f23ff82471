/*
 * Tests how a path is traced to its volume and what is then known about it. The mount table is
 * checked against a fixed sample text, so those results do not depend on the machine; the volume
 * and free space tests ask the real system and therefore check only relations that hold on
 * different setups. Serial numbers, link names and marked folders use made-up identities and fresh
 * folders. Marks are state of the whole process, so the test that sets them also removes them.
 */
#include "platform/fs/volume.h"
#include "platform/fs/volume_marks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/fs/mount_table.h"
#include "platform/fs/tests/test_folder.h"

namespace {

// Sample lines in the form of /proc/self/mountinfo. The "\\040" is an octal escape for a space,
// and the number of fields before the lone "-" varies from none to two.
const char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
    "40 22 0:35 / /tmp rw shared:9 - tmpfs tmpfs rw,size=100k\n"
    "41 22 8:17 / /media/usb\\040stick rw,nosuid master:3 shared:12 - vfat /dev/sdb1 rw\n"
    "42 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
    "43 22 0:50 / /mnt/share rw - cifs //server/share rw\n"
    "44 22 0:51 / /home/u/remote rw - fuse.sshfs u@host: rw\n"
    "garbage line without fields\n"
    "45 22 8:2 /sub /srv/bind rw - ext4 /dev/sda2 rw\n"
    "46 40 0:60 / /tmp rw - ramfs none rw\n";  // mounted on top of the first /tmp

TEST(MountTable, ParsesFieldsAndEscapes) {
    const auto mounts = plat::ParseMountInfo(kMountInfo);
    // Ten lines less the garbage one.
    ASSERT_EQ(mounts.size(), 9u);  // the garbage line is skipped
    EXPECT_EQ(mounts[0].major, 8u);
    EXPECT_EQ(mounts[0].minor, 2u);
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/sda2");
    EXPECT_EQ(mounts[3].mountPoint, "/media/usb stick");  // optional fields before "-" skipped
    EXPECT_EQ(mounts[3].fsType, "vfat");
    EXPECT_EQ(mounts[5].source, "//server/share");
}

TEST(MountTable, FindsTheMountOfAPath) {
    const auto mounts = plat::ParseMountInfo(kMountInfo);
    // The numbers are the device a stat of the path would report. They cannot settle the mount
    // alone: "/" and "/srv/bind" are both 8:2, so the path has to decide between them.
    struct Case {
        const char* path;
        unsigned major, minor;
        const char* mountPoint;
        const char* fsType;
    } cases[] = {
        {"/home/u/file", 8, 2, "/", "ext4"},
        {"/tmp/x", 0, 60, "/tmp", "ramfs"},  // the mount on top wins
        {"/tmpfoo", 8, 2, "/", "ext4"},      // a prefix must end at a '/'
        {"/media/usb stick/a", 8, 17, "/media/usb stick", "vfat"},
        {"/media/cdrom", 11, 0, "/media/cdrom", "iso9660"},
        {"/srv/bind/x", 8, 2, "/srv/bind", "ext4"},
        {"/mnt/share/dir/f", 0, 50, "/mnt/share", "cifs"},
    };
    for (const Case& c : cases) {
        const plat::MountEntry* m = plat::FindMountFor(mounts, c.path, c.major, c.minor);
        // Stops here on null, before m is used below.
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->mountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(m->fsType, c.fsType) << c.path;
    }
    // Mount points start at '/', so a relative path lies under none, even though 8:2 is in the
    // table.
    EXPECT_EQ(plat::FindMountFor(mounts, "relative", 8, 2), nullptr);
}

TEST(Volume, KindAndLimitOfFileSystemTypes) {
    using K = plat::VolumeKind;
    // Disk types such as ext4 and vfat give Unknown, because the type does not tell a fixed disk
    // from a stick.
    const std::pair<const char*, K> kinds[] = {
        {"iso9660", K::Optical}, {"udf", K::Optical},        {"nfs", K::Network},
        {"nfs4", K::Network},    {"cifs", K::Network},       {"smb3", K::Network},
        {"sshfs", K::Network},   {"fuse.sshfs", K::Network}, {"tmpfs", K::Ram},
        {"ramfs", K::Ram},       {"ext4", K::Unknown},       {"vfat", K::Unknown},
    };
    for (auto& [type, kind] : kinds) EXPECT_EQ(plat::VolumeKindOfFileSystem(type), kind) << type;
    // 2^32 - 1 bytes, the largest size a 32-bit field holds; exfat, despite its name, is not held
    // to it.
    EXPECT_EQ(plat::MaxFileSizeOfFileSystem("vfat"), 4294967295);
    EXPECT_EQ(plat::MaxFileSizeOfFileSystem("msdos"), 4294967295);
    EXPECT_EQ(plat::MaxFileSizeOfFileSystem("ext4"), INT64_MAX);
    EXPECT_EQ(plat::MaxFileSizeOfFileSystem("exfat"), INT64_MAX);
}

TEST(Volume, TempFolderIsASaneVolume) {
    TestFolder tmp;
    plat::VolumeInfo info;
    ASSERT_TRUE(plat::GetVolumeInfo(tmp.Path(), info));
    // The temporary folder may be on various kinds of volume, so only the implausible ones are
    // ruled out: optical, missing and unknown.
    EXPECT_TRUE(info.kind == plat::VolumeKind::Fixed || info.kind == plat::VolumeKind::Ram ||
                info.kind == plat::VolumeKind::Removable || info.kind == plat::VolumeKind::Network)
        << static_cast<int>(info.kind) << " " << info.fsType;
    EXPECT_FALSE(info.fsType.empty());
    EXPECT_GT(info.maxFileSize, 0);
    // The mount point is found for the resolved path, so a temporary folder reached through a link
    // must be resolved before the comparison.
    char* real = ::realpath(tmp.Path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string realPath = real;
    std::free(real);
    EXPECT_EQ(realPath.compare(0, info.mountPoint.size(), info.mountPoint), 0)
        << info.mountPoint << " " << realPath;

    // A path that does not exist yet belongs to the volume it would be made on.
    plat::VolumeInfo future;
    ASSERT_TRUE(plat::GetVolumeInfo(tmp.Path() + "/not/yet/made.wav", future));
    EXPECT_EQ(future.mountPoint, info.mountPoint);
}

TEST(Volume, FreeSpaceOfTempFolder) {
    TestFolder tmp;
    plat::FreeSpace space;
    // Starts at -1 to show that success sets it to 0.
    int err = -1;
    ASSERT_TRUE(plat::GetFreeSpace(tmp.Path(), space, &err));
    EXPECT_EQ(err, 0);
    EXPECT_GT(space.totalSize, 0u);
    EXPECT_GT(space.totalFree, 0u);
    // The file system may hold back blocks for the superuser, so the user's share can be smaller
    // than what is free.
    EXPECT_LE(space.availableToUser, space.totalFree);
    EXPECT_LE(space.totalFree, space.totalSize);
    plat::FreeSpace nested;
    ASSERT_TRUE(plat::GetFreeSpace(tmp.Path() + "/missing/file", nested));
    // Only the total is compared, since other programs can change the free space between the two
    // calls.
    EXPECT_EQ(nested.totalSize, space.totalSize);
}

}  // namespace

namespace volume_identity_test {

TEST(VolumeIdentity, SerialNumbersFromUuidOrLabel) {
    struct Case {
        const char* uuid;
        const char* label;
        bool known;
        uint32_t serial;  // 0: a hash, checked for stability only
    } cases[] = {
        {"ABCD-1234", "", true, 0xABCD1234u},        // FAT
        {"1a2b-3c4d", "DISC", true, 0x1A2B3C4Du},    // the UUID wins over the label
        {"0123456789ABCDEF", "", true, 0x89ABCDEFu}, // NTFS: the low half
        {"2023-05-17-10-22-33-00", "", true, 0},     // ISO 9660 date stamp
        {"ABCD-12345", "", true, 0},                 // not a FAT serial
        {"", "HOLIDAY_2024", true, 0},
        {"", "", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 7 while the second variable starts at 0, so their equality also shows that the
        // output is overwritten when the function returns false.
        uint32_t serial = 7;
        EXPECT_EQ(plat::VolumeSerialFromIdentity(c.uuid, c.label, serial), c.known) << c.uuid << c.label;
        // A hashed serial has no expected number here; the repeated call below checks it.
        if (c.serial != 0) {
            EXPECT_EQ(serial, c.serial) << c.uuid;
        }
        uint32_t again = 0;
        plat::VolumeSerialFromIdentity(c.uuid, c.label, again);
        EXPECT_EQ(serial, again) << c.uuid << c.label;
    }
    // Two date stamps one second apart, then the first one's text again as a label.
    uint32_t a = 0, b = 0, l = 0;
    plat::VolumeSerialFromIdentity("2023-05-17-10-22-33-00", "", a);
    plat::VolumeSerialFromIdentity("2023-05-17-10-22-34-00", "", b);
    plat::VolumeSerialFromIdentity("", "2023-05-17-10-22-33-00", l);
    EXPECT_NE(a, b);
    EXPECT_NE(a, l);  // a label never passes for the same text as UUID
}

TEST(VolumeIdentity, LinksNameTheDeviceWhenItCannotBeProbed) {
    TestFolder tmp;
    const std::string device = tmp.Path() + "/sr0";  // a blank stand-in: nothing to probe
    { std::ofstream(device) << std::string(4096, '\0'); }
    const std::string links = tmp.Path() + "/disk";
    std::filesystem::create_directories(links + "/by-uuid");
    std::filesystem::create_directories(links + "/by-label");
    std::filesystem::create_symlink(device, links + "/by-uuid/2023-05-17-10-22-33-00");
    // Points to a file that does not exist, so it resolves to nothing and cannot match the device.
    std::filesystem::create_symlink(tmp.Path() + "/other", links + "/by-label/OTHER");
    // The link name holds a literal backslash, x, 2, 0, which must come back as a space.
    std::filesystem::create_symlink(device, links + "/by-label/My\\x20Disc");
    std::string uuid, label;
    ASSERT_TRUE(plat::GetVolumeIdentity(device, uuid, label, links));
    EXPECT_EQ(uuid, "2023-05-17-10-22-33-00");
    EXPECT_EQ(label, "My Disc");
    // Both strings still hold the last result here, so this also checks that a failure clears
    // them.
    EXPECT_FALSE(plat::GetVolumeIdentity(tmp.Path() + "/missing", uuid, label, links));
    EXPECT_TRUE(uuid.empty() && label.empty());
    // The OTHER link has this very target, but the path does not exist, and the lookup ends before
    // the links are searched.
    EXPECT_FALSE(plat::GetVolumeIdentity(tmp.Path() + "/other", uuid, label, links));
}

}  // namespace volume_identity_test

namespace marked_volume_test {

TEST(MarkedVolume, AFolderStandsInForADriveUntilUnmarked) {
    TestFolder tmp;
    const std::string disc = tmp.Path() + "/disc";
    const std::string inner = disc + "/inner";
    std::filesystem::create_directories(inner + "/VIDEO_TS");
    // Only a folder that exists can be marked.
    EXPECT_FALSE(plat::MarkFolderAsVolume(tmp.Path() + "/missing", plat::VolumeKind::Optical, "udf"));
    ASSERT_TRUE(plat::MarkFolderAsVolume(disc, plat::VolumeKind::Optical, "iso9660"));
    // Marks may be nested: inner lies within the marked disc.
    ASSERT_TRUE(plat::MarkFolderAsVolume(inner, plat::VolumeKind::Removable, "vfat"));

    plat::VolumeInfo info;
    ASSERT_TRUE(plat::GetVolumeInfo(disc + "/Content.plv", info));  // not there yet: its folder counts
    EXPECT_EQ(info.kind, plat::VolumeKind::Optical);
    EXPECT_EQ(info.mountPoint, std::filesystem::canonical(disc).string());
    ASSERT_TRUE(plat::GetVolumeInfo(inner + "/VIDEO_TS", info));  // the innermost mark wins
    EXPECT_EQ(info.kind, plat::VolumeKind::Removable);
    // The limit follows from the type given with the mark, "vfat", not from the file system that
    // really holds the folder.
    EXPECT_EQ(info.maxFileSize, int64_t{0xFFFFFFFF});
    ASSERT_TRUE(plat::GetVolumeInfo(disc + "x", info));  // a neighbour with the same prefix is not inside
    EXPECT_NE(info.mountPoint, std::filesystem::canonical(disc).string());
    EXPECT_EQ(plat::MarkedVolumeFolders().size(), 2u);

    // The marks would outlive the folder and this test, so both are taken back.
    plat::UnmarkFolderAsVolume(inner);
    plat::UnmarkFolderAsVolume(disc);
    EXPECT_TRUE(plat::MarkedVolumeFolders().empty());
    // With no marks left, the answer comes from the real mount again.
    ASSERT_TRUE(plat::GetVolumeInfo(inner, info));
    EXPECT_NE(info.kind, plat::VolumeKind::Optical);
}

}  // namespace marked_volume_test
