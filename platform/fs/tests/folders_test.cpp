/*
 * Checks creating, listing, deleting and renaming folders and files, with most attention to
 * symbolic links. Each test builds a small tree in its own TestFolder, runs one operation and then
 * looks at what still exists, including files outside the tree that a link points to. Failures are
 * checked by return value and often by errno. Touch makes the files, and the path queries from
 * file_info.h confirm the outcome.
 */
#include "platform/fs/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/fs/file.h"
#include "platform/fs/file_info.h"
#include "platform/fs/tests/test_folder.h"

namespace {

// The four bytes are what the listing test expects as the file's size.
void Touch(const std::string& path) {
    plat::File f = plat::File::Open(path, plat::kWrite | plat::kCreate);
    ASSERT_TRUE(f.IsOpen()) << path;
    ASSERT_EQ(f.Write("data", 4), 4);
}

TEST(Folders, CreateOneLevelOnly) {
    TestFolder tmp;
    int err = 0;
    EXPECT_FALSE(plat::CreateFolder(tmp.Path() + "/a/b", &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(plat::PathExists(tmp.Path() + "/a"));  // nothing created on the way
    EXPECT_TRUE(plat::CreateFolder(tmp.Path() + "/a", &err));
    EXPECT_TRUE(plat::CreateFolder(tmp.Path() + "/a", &err));  // existing is fine
    Touch(tmp.Path() + "/file");
    EXPECT_FALSE(plat::CreateFolder(tmp.Path() + "/file", &err));
    EXPECT_EQ(err, ENOTDIR);
}

TEST(Folders, CreateWithParents) {
    TestFolder tmp;
    // Doubled and trailing slashes must not count as empty folder names.
    EXPECT_TRUE(plat::CreateFolders(tmp.Path() + "/x//y/z/"));
    EXPECT_TRUE(plat::IsDirectory(tmp.Path() + "/x/y/z"));
    Touch(tmp.Path() + "/f");
    // A regular file in the middle of the path cannot become a parent folder.
    EXPECT_FALSE(plat::CreateFolders(tmp.Path() + "/f/sub"));
}

TEST(Folders, ListReportsLinksWithoutFollowingThem) {
    TestFolder tmp;
    ASSERT_TRUE(plat::CreateFolder(tmp.Path() + "/sub"));
    Touch(tmp.Path() + "/file");
    ASSERT_EQ(::symlink((tmp.Path() + "/sub").c_str(), (tmp.Path() + "/link").c_str()), 0);
    std::vector<plat::FolderEntry> entries;
    ASSERT_TRUE(plat::ListFolder(tmp.Path(), entries));
    // A folder is listed in no fixed order, so the entries are sorted before they are checked by
    // index.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "file");
    EXPECT_EQ(entries[0].size, 4);
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "link");
    EXPECT_TRUE(entries[1].isSymlink);
    // The link points to a folder but must not be reported as one; code that descends by isFolder
    // would otherwise walk out through it.
    EXPECT_FALSE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isFolder);
    int err = 0;
    EXPECT_FALSE(plat::ListFolder(tmp.Path() + "/missing", entries, &err));
    EXPECT_EQ(err, ENOENT);
}

// Regular files by the folder's own record: links, folders and pipes are
// left out; a folder with more entries than asked for gives nothing.
TEST(Folders, RegularFileNamesComeFromTheListingAlone) {
    TestFolder tmp;
    Touch(tmp.Path() + "/a.wav");
    Touch(tmp.Path() + "/b c.wav");
    ASSERT_TRUE(plat::CreateFolder(tmp.Path() + "/sub"));
    ASSERT_EQ(::symlink((tmp.Path() + "/a.wav").c_str(), (tmp.Path() + "/link.wav").c_str()), 0);
    ASSERT_EQ(::mkfifo((tmp.Path() + "/pipe").c_str(), 0644), 0);
    std::vector<std::string> names;
    // The limit counts every entry, not just the files returned: two files, a folder, a link and a
    // pipe make 5. With 4 the call fails although only two names would come back, and it empties
    // the list filled here.
    ASSERT_TRUE(plat::ListRegularFileNames(tmp.Path(), 5, names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b c.wav"}));
    EXPECT_FALSE(plat::ListRegularFileNames(tmp.Path(), 4, names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(plat::ListRegularFileNames(tmp.Path() + "/missing", 5, names));
    EXPECT_FALSE(plat::ListRegularFileNames("", 5, names));
}

TEST(Folders, TreeDeleteRemovesLinksNotTheirTargets) {
    TestFolder tmp;
    const std::string outside = tmp.Path() + "/outside";
    const std::string tree = tmp.Path() + "/tree";
    ASSERT_TRUE(plat::CreateFolders(outside + "/deep"));
    Touch(outside + "/keep.txt");
    Touch(outside + "/deep/keep2.txt");
    ASSERT_TRUE(plat::CreateFolders(tree + "/a/b"));
    Touch(tree + "/a/b/f1");
    Touch(tree + "/f2");
    // The tree gets three kinds of link: to a folder, to a file and to nothing. A deletion that
    // followed the first would empty the outside folder; one that stumbled over the last could not
    // remove the tree.
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/a/linkdir").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/keep.txt").c_str(), (tree + "/linkfile").c_str()), 0);
    ASSERT_EQ(::symlink("/nonexistent/dangling", (tree + "/dangling").c_str()), 0);

    EXPECT_TRUE(plat::DeleteFolderTree(tree));
    EXPECT_FALSE(plat::PathExists(tree));
    EXPECT_TRUE(plat::IsRegularFile(outside + "/keep.txt"));
    EXPECT_TRUE(plat::IsRegularFile(outside + "/deep/keep2.txt"));
}

TEST(Folders, TreeDeleteGivenALinkRemovesOnlyTheLink) {
    TestFolder tmp;
    const std::string target = tmp.Path() + "/target";
    ASSERT_TRUE(plat::CreateFolder(target));
    Touch(target + "/keep");
    ASSERT_EQ(::symlink(target.c_str(), (tmp.Path() + "/link").c_str()), 0);
    // The path given is itself a link, so the deletion must stop at it and not enter the target
    // folder.
    EXPECT_TRUE(plat::DeleteFolderTree(tmp.Path() + "/link"));
    EXPECT_TRUE(plat::IsRegularFile(target + "/keep"));
    // The target still exists, so a false answer here means that the link itself is gone.
    EXPECT_FALSE(plat::PathExists(tmp.Path() + "/link"));
}

TEST(Folders, TreeDeleteCanKeepDotFolders) {
    TestFolder tmp;
    const std::string tree = tmp.Path() + "/tree";
    ASSERT_TRUE(plat::CreateFolders(tree + "/.cache"));
    ASSERT_TRUE(plat::CreateFolders(tree + "/normal"));
    Touch(tree + "/.cache/c");
    Touch(tree + "/.dotfile");
    // False here does not mean that nothing was done: the rest is deleted, but the kept .cache
    // holds the tree's own folder in place, so the tree as a whole remains.
    EXPECT_FALSE(plat::DeleteFolderTree(tree, plat::TreeDelete::KeepDotFolders));
    EXPECT_TRUE(plat::IsRegularFile(tree + "/.cache/c"));
    EXPECT_FALSE(plat::PathExists(tree + "/normal"));
    EXPECT_FALSE(plat::PathExists(tree + "/.dotfile"));  // dot files are files: deleted
    EXPECT_TRUE(plat::DeleteFolderTree(tree));
    EXPECT_FALSE(plat::PathExists(tree));
    EXPECT_FALSE(plat::DeleteFolderTree(tree));  // nothing there
}

TEST(Folders, RenameAndDelete) {
    TestFolder tmp;
    const std::string a = tmp.Path() + "/a", b = tmp.Path() + "/b";
    Touch(a);
    Touch(b);
    int err = 0;
    // Without permission to replace, the rename must fail and leave a where it was.
    EXPECT_FALSE(plat::RenamePath(a, b, false, &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_TRUE(plat::PathExists(a));
    EXPECT_TRUE(plat::RenamePath(a, b, true, &err));
    EXPECT_FALSE(plat::PathExists(a));
    // The name a is free again after the previous rename, so the call succeeds even without
    // permission to replace.
    EXPECT_TRUE(plat::RenamePath(b, a, false, &err));
    EXPECT_TRUE(plat::DeleteFile(a, &err));
    EXPECT_FALSE(plat::DeleteFile(a, &err));
    EXPECT_EQ(err, ENOENT);
    ASSERT_TRUE(plat::CreateFolder(b));
    // The folder is empty, so the refusal is due to its type; RemoveFolder then accepts the same
    // path.
    EXPECT_FALSE(plat::DeleteFile(b, &err));  // folders are not files
    EXPECT_TRUE(plat::RemoveFolder(b, &err));
}

}  // namespace
