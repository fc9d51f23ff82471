/*
 * Checks CStringPath, which holds a path as parts and rebuilds the whole after a setter succeeds.
 * A path whose last name has no extension is taken as a folder, both when it is first given and
 * after a later change. Setters that break a length limit return 0 and keep the old value. The
 * last test covers the localized variant, which offers no display names but still answers for its
 * folder.
 */
#include "core/files/path_helpers_string_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// There is no look at the disk here: the missing extension alone makes "clip" the last folder, so
// the title is empty.
TEST(StringPath, NameWithoutExtensionIsAFolder)
{
    CStringPath path("/Media/clip");
    EXPECT_EQ(path.Path(), "/Media/clip/");
    EXPECT_EQ(path.GetFolderOnly(), "/Media/clip/");
    EXPECT_EQ(path.GetFolder(), "/Media/clip/");
    EXPECT_EQ(path.GetTitle(), "");
    EXPECT_EQ(path.GetExtension(), "");
    EXPECT_EQ(path.GetDrive(), "");
}

TEST(StringPath, PartsOfAFilePath)
{
    CStringPath path("C:\\Media\\clip.avi");
    EXPECT_EQ(path.Path(), "C:/Media/clip.avi");  // written with '/'
    EXPECT_EQ(path.GetFolder(), "C:/Media/");
    EXPECT_EQ(path.GetFileName(), "clip.avi");
    EXPECT_EQ(path.GetTitle(), "clip");
    EXPECT_EQ(path.GetExtension(), ".avi");

    CStringPath empty;
    EXPECT_TRUE(empty.IsEmpty());
    empty = "/a/b.wav";
    EXPECT_EQ(empty.GetFileName(), "b.wav");
    // The cast selects the constructor for C strings; null is accepted and gives an empty path.
    CStringPath fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
}

TEST(StringPath, SettersRebuildThePath)
{
    CStringPath path("/media/clip.avi");
    EXPECT_EQ(path.SetTitle("take"), 1);
    EXPECT_EQ(path.Path(), "/media/take.avi");
    EXPECT_EQ(path.SetFileName("song.wav"), 1);
    EXPECT_EQ(path.Path(), "/media/song.wav");
    // Only the folder of the argument is used: "x.mp3" is dropped and the path keeps "song.wav".
    EXPECT_EQ(path.SetFolder("/other/place/x.mp3"), 1);  // drive and folder of the path given
    EXPECT_EQ(path.Path(), "/other/place/song.wav");
    EXPECT_TRUE(path.AppendFolder("sub"));
    EXPECT_EQ(path.Path(), "/other/place/sub/song.wav");
    // The closing separator is optional, and exactly one ends up in the path.
    EXPECT_TRUE(path.AppendFolder("deeper/"));
    EXPECT_EQ(path.GetFolder(), "/other/place/sub/deeper/");
    EXPECT_FALSE(path.AppendFolder(nullptr));

    // A file name without extension makes the path a folder, as any such path.
    EXPECT_EQ(path.SetFileName("readme"), 1);
    EXPECT_EQ(path.Path(), "/other/place/sub/deeper/readme/");
}

TEST(StringPath, DrivesDoNotExist)
{
    CStringPath path("/media/clip.avi");
    EXPECT_EQ(path.SetDrive(""), 1);
    EXPECT_EQ(path.Path(), "/media/clip.avi");
    // Only the empty drive is accepted; any letter is refused and the path stays as it was.
    EXPECT_EQ(path.SetDrive("D:"), 0);
    EXPECT_EQ(path.Path(), "/media/clip.avi");
}

TEST(StringPath, LimitsOfTheParts)
{
    CStringPath path("/media/clip.avi");
    EXPECT_EQ(path.SetTitle(std::string(255, 't').c_str()), 1);
    EXPECT_EQ(path.SetTitle(std::string(256, 't').c_str()), 0);
    EXPECT_EQ(path.GetTitle(), std::string(255, 't'));

    // Title and extension are limited separately, so 255 letters and ".wav" still pass.
    EXPECT_EQ(path.SetFileName((std::string(255, 'n') + ".wav").c_str()), 1);
    EXPECT_EQ(path.SetFileName((std::string(256, 'n') + ".wav").c_str()), 0);
    // The dot counts as part of the extension: with 255 letters it makes 256 characters, one too
    // many.
    EXPECT_EQ(path.SetFileName(("n." + std::string(255, 'e')).c_str()), 0);
    EXPECT_EQ(path.GetTitle(), std::string(255, 'n'));

    const std::string longFolder = "/" + std::string(253, 'f') + "/";  // 255 characters
    EXPECT_EQ(path.SetFolder(longFolder.c_str()), 1);
    EXPECT_EQ(path.GetFolder(), longFolder);
    // One letter more than the folder above makes 256 characters.
    EXPECT_EQ(path.SetFolder(("/" + std::string(254, 'f') + "/").c_str()), 0);
    EXPECT_EQ(path.SetFolder(("/" + std::string(259, 'f')).c_str()), 0);
    EXPECT_EQ(path.GetFolder(), longFolder);

    // Appending beyond the folder part's 255 characters changes nothing.
    CStringPath deep(("/" + std::string(250, 'd') + "/x.wav").c_str());
    const std::string before = deep.Path();
    // "abcd" and its separator would make 257 characters. "ab" further down makes exactly 255 and
    // is accepted.
    EXPECT_FALSE(deep.AppendFolder("abcd"));
    EXPECT_EQ(deep.Path(), before);
    EXPECT_TRUE(deep.AppendFolder("ab"));
}

// The argument decides whether blanks around the name are trimmed. A bare file name and a file in
// the root have no folder name, which gives an empty string.
TEST(StringPath, LastFolderName)
{
    EXPECT_EQ(CStringPath("/a/ b /x.wav").GetLastFolderName(true), "b");
    EXPECT_EQ(CStringPath("/a/ b /x.wav").GetLastFolderName(false), " b ");
    EXPECT_EQ(CStringPath("/a/b/").GetLastFolderName(false), "b");
    EXPECT_EQ(CStringPath("x.wav").GetLastFolderName(false), "");
    EXPECT_EQ(CStringPath("/x.wav").GetLastFolderName(false), "");
}

TEST(StringPath, CopiesAreIndependent)
{
    CStringPath a("/a/one.wav");
    CStringPath b = a;
    b.SetTitle("two");
    EXPECT_EQ(a.Path(), "/a/one.wav");
    EXPECT_EQ(b.Path(), "/a/two.wav");
}

TEST(LocalizedPath, FoldersHaveNoOtherDisplayName)
{
    // An empty display name means that there is none, so a caller has to fall back on the real
    // folder name.
    CQzLocalizedPath path("/home/user/Videos/");
    path.LoadShellFunction();
    EXPECT_EQ(path.GetLocalizedPath(), "");
    EXPECT_EQ(path.GetLocalizedFolderName(), "");
    EXPECT_EQ(path.GetFolder(), "/home/user/Videos/");
}

}  // namespace
