// Access rights of the configuration code's folders and files, and the
// program file's own path.

#include "core/config/security_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/config/program_folders.h"
#include "core/files/tests/file_access_test_support.h"

namespace {

using file_access_test::TempTree;

// Uses lstat, so a link reports its own mode and not its target's. On failure it returns
// mode_t(-1), which no result masked with 07777 can equal, so a missing file fails the comparison
// in the caller.
mode_t PermissionsOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return static_cast<mode_t>(-1);
    return st.st_mode & 07777;
}

TEST(CSecurityAttributes, EveryKnownGroupBuildsPrivateModesAndOthersNone) {
    // Whatever group a caller names, nothing becomes reachable by other users.
    for (int kind : {kSecurityGroupEveryone, kSecurityGroupLocalUsers, kSecurityGroupCreatorOwner,
                     kSecurityGroupAdministrators, kSecurityGroupLocalSystem}) {
        SCOPED_TRACE(kind);
        const CSecurityAttributes access(kind, kSecurityAccessAll, kSecuritySetAccess,
                                         kSecurityInheritAll);
        EXPECT_FALSE(access.HasNoDescriptor());
        // ASSERT rather than EXPECT, because the next two lines dereference this pointer.
        ASSERT_NE(access.GetSecurityAttributes(), nullptr);
        EXPECT_EQ(access.GetSecurityAttributes()->folderMode, 0700u);
        EXPECT_EQ(access.GetSecurityAttributes()->fileMode, 0600u);
        EXPECT_EQ(FolderModeOf(&access), 0700u);
        EXPECT_EQ(FileModeOf(&access), 0600u);
    }
    // Numbers outside the known groups leave the object without a descriptor, yet the two mode
    // functions must still answer 0700 and 0600.
    for (int kind : {-1, 5, 1000}) {
        SCOPED_TRACE(kind);
        const CSecurityAttributes unknown(kind, kSecurityAccessAll, kSecuritySetAccess,
                                          kSecurityInheritAll);
        EXPECT_TRUE(unknown.HasNoDescriptor());
        EXPECT_EQ(unknown.GetSecurityAttributes(), nullptr);
        // Callers creating with no descriptor still get the private modes.
        EXPECT_EQ(FolderModeOf(&unknown), 0700u);
        EXPECT_EQ(FileModeOf(&unknown), 0600u);
        // The folder exists, so the false result comes from the lacking descriptor and not from a
        // bad path.
        EXPECT_FALSE(unknown.ApplyToObject("/tmp"));
    }
    EXPECT_EQ(FolderModeOf(nullptr), 0700u);
    EXPECT_EQ(FileModeOf(nullptr), 0600u);
}

TEST(CSecurityAttributes, ApplyingTakesRightsFromGroupAndOthersOnly) {
    TempTree tree;
    const CSecurityAttributes access(kSecurityGroupLocalUsers, kSecurityAccessAll,
                                     kSecuritySetAccess, kSecurityInheritAll);
    const std::string file = tree.Write("Default.ini", "[A]\nb=1\n");
    // chmod fixes the starting mode exactly, whatever the umask did when the file was created.
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    EXPECT_TRUE(access.ApplyToObject(file.c_str()));
    EXPECT_EQ(PermissionsOf(file), 0600u);

    // The owner's own rights are never widened: a read-only copy stays read-only.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(access.ApplyToObject(file.c_str()));
    // 0444 with the group and other bits cleared is 0400. Code that simply set the mode to 0600
    // would pass the check above but fail here.
    EXPECT_EQ(PermissionsOf(file), 0400u);

    const std::string folder = tree.Folder("Shared");
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_TRUE(access.ApplyToObject(folder.c_str()));
    // The owner's execute bit has to survive: a folder cut to the file mode 0600 could no longer
    // be entered.
    EXPECT_EQ(PermissionsOf(folder), 0700u);
}

TEST(CSecurityAttributes, ApplyingRefusesMissingNamesAndLinks) {
    TempTree tree;
    const CSecurityAttributes access(kSecurityGroupLocalUsers, kSecurityAccessAll,
                                     kSecuritySetAccess, kSecurityInheritAll);
    EXPECT_FALSE(access.ApplyToObject(nullptr));
    EXPECT_FALSE(access.ApplyToObject(""));
    EXPECT_FALSE(access.ApplyToObject(tree.Path("missing.ini").c_str()));

    // A link is not followed: the file it points to keeps its mode.
    const std::string target = tree.Write("target.ini", "x");
    // 0644 carries rights that applying would take away, so a followed link would show up as 0600
    // in the last check.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    const std::string link = tree.Path("link.ini");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(access.ApplyToObject(link.c_str()));
    EXPECT_EQ(PermissionsOf(target), 0644u);
}

TEST(GetModuleLongPath, NamesTheRunningProgramFile) {
    const std::string path = GetModuleLongPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    char exe[4096];
    // readlink writes no terminating zero and returns the length, hence the string is built from n
    // below.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Stops on -1, which the cast to size_t would turn into a huge length.
    ASSERT_GT(n, 0);
    EXPECT_EQ(path, std::string(exe, static_cast<size_t>(n)));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
