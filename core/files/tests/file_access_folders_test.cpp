/*
 * Checks creating, testing and deleting folders on real directory trees, with most weight on what
 * must not be touched. Creation works on a caller's buffer and rewrites the path in it, so the
 * tests look at the buffer as well as the disk. Deletion is run against symbolic links, read-only
 * files and dot folders, and the tests then read back the files that have to survive.
 */
#include "core/files/file_access_folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>

#include "core/files/file_access_info.h"
#include "core/files/tests/file_access_test_support.h"
#include "platform/base/wintypes.h"
#include "platform/fs/file_info.h"

namespace {

using namespace file_access_test;

TEST(CreateFolder, OneLevelOnlyAndNormalisedInPlace)
{
    TempTree tree;
    // A writable buffer with room to spare is needed, because CreateFolder turns '\' into '/' and
    // appends the closing separator in place.
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s/Media", tree.Root().c_str());
    EXPECT_NE(CreateFolder(path), 0);
    EXPECT_EQ(std::string(path), tree.Root() + "/Media/");
    EXPECT_TRUE(plat::IsDirectory(tree.Path("Media")));
    // An existing folder answers its directory bit.
    EXPECT_EQ(CreateFolder(path), static_cast<int>(FILE_ATTRIBUTE_DIRECTORY));

    // The parent is missing: nothing is created.
    std::snprintf(path, sizeof path, "%s/a/b/", tree.Root().c_str());
    // Only the last level may be made: for a/b/ the folder a is missing, so the call answers 0 and
    // a is not made either.
    EXPECT_EQ(CreateFolder(path), 0);
    EXPECT_FALSE(plat::PathExists(tree.Path("a")));

    // Written with '\' separators (a path from a file made on Windows).
    std::snprintf(path, sizeof path, "%s\\Clips", tree.Root().c_str());
    EXPECT_NE(CreateFolder(path), 0);
    EXPECT_EQ(std::string(path), tree.Root() + "/Clips/");
    EXPECT_TRUE(plat::IsDirectory(tree.Path("Clips")));
}

TEST(CreateFolder, NoRoomForTheSeparatorIsAnError)
{
    TempTree tree;
    const std::string wanted = tree.Path("x");
    const size_t size = wanted.size() + 1;  // exactly the text, no room for '/'
    // The heap block ends right after the terminating zero, so a separator written without
    // checking the size would land outside the allocation, where a memory checker can see it.
    std::unique_ptr<char[]> buffer(new char[size]);
    std::memcpy(buffer.get(), wanted.c_str(), size);
    EXPECT_EQ(CreateFolder(buffer.get(), size), 0);
    // A refused call leaves the text as it was, without half a change.
    EXPECT_EQ(std::string(buffer.get()), wanted);
    EXPECT_FALSE(plat::PathExists(wanted));
    EXPECT_EQ(CreateFolder(nullptr, 10), 0);
}

TEST(CreateFolder, FolderOfAFilePath)
{
    TempTree tree;
    char folder[MAX_PATH] = "";
    // The file take.wav does not exist and is not needed: only the part of the path before it is
    // used, and the buffer receives that folder.
    EXPECT_NE(CreateFolderOfPath(tree.Path("Audio/take.wav").c_str(), folder), 0);
    EXPECT_EQ(std::string(folder), tree.Root() + "/Audio/");
    EXPECT_TRUE(plat::IsDirectory(tree.Path("Audio")));

    // An existing folder in the buffer is kept.
    char kept[MAX_PATH];
    std::snprintf(kept, sizeof kept, "%s/Audio/", tree.Root().c_str());
    // The buffer names an existing folder, so the file's path is ignored and Video is not made.
    EXPECT_NE(EnsureFolderOfPath(tree.Path("Video/clip.avi").c_str(), kept), 0);
    EXPECT_EQ(std::string(kept), tree.Root() + "/Audio/");
    EXPECT_FALSE(plat::PathExists(tree.Path("Video")));

    // A missing one is replaced by the file's folder, which is made.
    char replaced[MAX_PATH];
    std::snprintf(replaced, sizeof replaced, "%s/Gone/", tree.Root().c_str());
    EXPECT_NE(EnsureFolderOfPath(tree.Path("Video/clip.avi").c_str(), replaced), 0);
    EXPECT_EQ(std::string(replaced), tree.Root() + "/Video/");
    EXPECT_TRUE(plat::IsDirectory(tree.Path("Video")));
}

TEST(FolderEmpty, EntriesHiddenOrNot)
{
    TempTree tree;
    const std::string folder = tree.Folder("f");
    EXPECT_TRUE(IsFolderEmpty(folder.c_str()));
    // An entry whose name starts with a dot still makes the folder count as not empty.
    tree.Write("f/.hidden", "x");
    EXPECT_FALSE(IsFolderEmpty(folder.c_str()));
    // True does not prove that the folder exists: a missing one also counts as empty, while a null
    // path answers false.
    EXPECT_TRUE(IsFolderEmpty(tree.Path("missing").c_str()));  // cannot be listed
    EXPECT_FALSE(IsFolderEmpty(nullptr));
}

TEST(DeleteFolderTree, LinksPointingOutsideSurvive)
{
    TempTree tree;
    // Outside the tree that is deleted: a folder and a file with content.
    const std::string outside = tree.Folder("outside");
    const std::string precious = tree.Write("outside/precious.wav", "keep me");
    const std::string outsideFile = tree.Write("outside.txt", "keep me too");

    const std::string doomed = tree.Folder("doomed");
    tree.Folder("doomed/sub");
    tree.Write("doomed/sub/a.wav", "a");
    tree.Write("doomed/.hidden", "h");
    // On Linux removing a file needs write permission on its folder, not on the file, so mode 0444
    // must not stop the deletion.
    const std::string readOnly = tree.Write("doomed/sub/ro.wav", "r");
    ::chmod(readOnly.c_str(), 0444);
    ASSERT_EQ(::symlink(outside.c_str(), tree.Path("doomed/sub/link-to-folder").c_str()), 0);
    ASSERT_EQ(::symlink(outsideFile.c_str(), tree.Path("doomed/link-to-file").c_str()), 0);
    // This link has no target, so a check that follows links would take it for missing. If it were
    // skipped, doomed would not be empty and could not be removed.
    ASSERT_EQ(::symlink("/nowhere/at/all", tree.Path("doomed/dangling").c_str()), 0);

    DeleteFolderTree((doomed + "/").c_str());
    EXPECT_FALSE(plat::PathExists(doomed));
    EXPECT_EQ(ReadAll(precious), "keep me");
    EXPECT_EQ(ReadAll(outsideFile), "keep me too");
    EXPECT_TRUE(plat::IsDirectory(outside));
}

TEST(DeleteFolderTree, FolderGivenThroughALinkLosesOnlyTheLink)
{
    TempTree tree;
    const std::string target = tree.Folder("target");
    const std::string inside = tree.Write("target/clip.avi", "video");
    const std::string link = tree.Path("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    // The trailing separator would make the system follow the link.
    DeleteFolderTree((link + "/").c_str());
    // The target folder still exists, so a false answer can only mean that the link itself is
    // gone.
    EXPECT_FALSE(plat::PathExists(link));
    EXPECT_EQ(ReadAll(inside), "video");
}

TEST(DeleteFolderTree, DotFoldersStayAndSoDoesTheFolder)
{
    TempTree tree;
    const std::string folder = tree.Folder("project");
    // The dot folder is kept with its content, and because it stays, project is not empty and has
    // to stay too. The exception is for folders: the file doomed/.hidden in the test above is
    // deleted with the rest.
    tree.Folder("project/.cache");
    const std::string cached = tree.Write("project/.cache/thumb.bmp", "t");
    tree.Folder("project/render");
    tree.Write("project/render/part.avi", "p");
    tree.Write("project/notes.txt", "n");

    DeleteFolderTree(folder.c_str());
    EXPECT_TRUE(plat::IsDirectory(folder));
    EXPECT_EQ(ReadAll(cached), "t");
    EXPECT_FALSE(plat::PathExists(tree.Path("project/render")));
    EXPECT_FALSE(plat::PathExists(tree.Path("project/notes.txt")));

    // Null, empty and missing paths have no result to compare; the test passes when the calls
    // simply return.
    DeleteFolderTree(nullptr);
    DeleteFolderTree("");
    DeleteFolderTree(tree.Path("missing").c_str());
}

}  // namespace
