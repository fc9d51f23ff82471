// Project file names: parts of a path, part numbers, variant (backup, audio
// project, place-holder) names within the path limit, free numbered names.

#include "model/media/project_file_name.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/arrangement/tests/project_test_support.h"

namespace project_file_name_test {

// Checks CProjectFileName by building names from literal paths and comparing their pieces and the
// names derived from them as strings. The parsing and variant cases are plain text work, while the
// search for a free numbered name runs in a fixture with a temporary folder, because there files
// and loaded projects decide the result. The variant and free-name methods write to an output
// string and return a bool, so the result is asserted before that string is compared.
TEST(ProjectFileName, PartsAndExtensionQuestions) {
    const CProjectFileName n("/video/Urlaub 2026/holiday.zuz");
    EXPECT_EQ(n.Folder(), "/video/Urlaub 2026/");
    EXPECT_EQ(n.Title(), "holiday");
    EXPECT_EQ(n.Extension(), ".zuz");
    EXPECT_TRUE(n.HasExtension(".ZUZ"));
    EXPECT_TRUE(n.IsProjectDocument());
    EXPECT_TRUE(CProjectFileName("C:\\old\\film.ZU_").IsProjectDocument());
    EXPECT_EQ(CProjectFileName("C:\\old\\film.ZU_").Title(), "film");
    EXPECT_TRUE(CProjectFileName("a.ZU_").IsBackupExtension());
    EXPECT_TRUE(CProjectFileName("a.dip").IsDiscOrMovieProject());
    EXPECT_TRUE(CProjectFileName("a.t3d").IsEffectFile());
    EXPECT_TRUE(CProjectFileName("a.mpg").IsMediaFile());
    EXPECT_FALSE(CProjectFileName("a.alb").IsMediaFile());
    EXPECT_EQ(CProjectFileName::FromParts("/v", "a.wav").Path(), "/v/a.wav");
    EXPECT_TRUE(CProjectFileName::FromParts("", "a.wav").IsEmpty());
}

// A part number is an underscore and two digits at the end, with a title before them: clip_03
// gives 3, but clip_3 and _07 give 0. A title whose last word is track gives 0 as well, as in
// disc1 track_05, whereas mytrack_05 gives 5.
TEST(ProjectFileName, PartNumbers) {
    const std::pair<const char*, int32_t> cases[] = {
        {"clip_03", 3}, {"clip_3", 0}, {"track_05", 0}, {"disc1 track_05", 0}, {"mytrack_05", 5}, {"ab_07", 7},
        {"_07", 0}, {"clip_x7", 0}};
    for (const auto& [title, part] : cases)
        EXPECT_EQ(CProjectFileName(std::string("/v/") + title + ".HDP").GetPartNumber(), part) << title;
    const CProjectFileName n("/v/clip.HDP");
    EXPECT_EQ(n.MakePartName(3, 4), "/v/clip_03.HDP");
    // With one part in total the name stays unnumbered.
    EXPECT_EQ(n.MakePartName(3, 1), "/v/clip.HDP");
}

TEST(ProjectFileName, VariantNamesStayInsideThePathLimit) {
    std::string out;
    const CProjectFileName movie("/video/Holiday.ZUZ");
    ASSERT_TRUE(movie.MakeVariantName(out, 0, CProjectFileName::kBackup, CProjectFileName::kBackupExtension));
    EXPECT_EQ(out, "/video/Holiday_BAK.ZU_");
    // The MPG's extension moves into the title, the WAV's below does not: clip.MPG gives
    // clip_mpg.HDP, take.WAV gives take.HDP.
    ASSERT_TRUE(CProjectFileName("/m/clip.MPG").MakeVariantName(out, 0, 3, CProjectFileName::kAudioProject));
    EXPECT_EQ(out, "/m/clip_mpg.HDP");
    ASSERT_TRUE(CProjectFileName("/m/take.WAV").MakeVariantName(out, 0, 3, CProjectFileName::kAudioProject));
    EXPECT_EQ(out, "/m/take.HDP");
    // Extension 0 keeps the file's own .WAV, and the other folder gets its missing slash.
    ASSERT_TRUE(CProjectFileName("/m/a.WAV").MakeVariantName(out, 3, 7, 0, "/other"));
    EXPECT_EQ(out, "/other/a_plhld.WAV");
    // A '%' in the user's title stays text in a numbered backup name.
    ASSERT_TRUE(CProjectFileName("/v/100%s%n.ZUZ").MakeVariantName(out, 0, CProjectFileName::kNumberedBackup,
                                                                   CProjectFileName::kBackupExtension, "", 7));
    EXPECT_EQ(out, "/v/100%s%n_BAK7.ZU_");
    // 259 characters fit, 260 do not (and leave the output alone).
    const std::string folder = "/" + std::string(250, 'f') + "/";  // 252
    out = "unchanged";
    EXPECT_TRUE(CProjectFileName(folder + "ab.wav").MakeVariantName(out, 0, 0, 0));
    EXPECT_EQ(out.size(), 258u);
    // 252 + 7 = 259 characters, the longest path accepted; abcd.wav makes 260.
    EXPECT_TRUE(CProjectFileName(folder + "abc.wav").MakeVariantName(out, 0, 0, 0));
    out = "unchanged";
    EXPECT_FALSE(CProjectFileName(folder + "abcd.wav").MakeVariantName(out, 0, 0, 0));
    EXPECT_EQ(out, "unchanged");
}

class ProjectFileNameFiles : public projekt_test::ProjektFixture {};

TEST_F(ProjectFileNameFiles, FreeNumberedNamesSkipTakenParts) {
    const std::string x = TempPath("x.HDP");
    std::string out;
    ASSERT_TRUE(CProjectFileName(x).MakeFreeNumberedName(out, 0));
    EXPECT_EQ(out, x);  // without looking at the disk
    std::ofstream(TempPath("x_01.HDP")) << "part";
    // No x.HDP was written, but x_01.HDP counts as a part of it, so the search goes on to x_001.
    ASSERT_TRUE(CProjectFileName(x).MakeFreeNumberedName(out, 2));
    EXPECT_EQ(out, TempPath("x_001.HDP"));
    std::ofstream(TempPath("x_001_02.HDP")) << "part";
    ASSERT_TRUE(CProjectFileName(x).MakeFreeNumberedName(out, 2));
    EXPECT_EQ(out, TempPath("x_002.HDP"));
    // A loaded project's path counts as taken too.
    ProjektParams p = VirtualParams("y.ZUZ");
    // The parameters hold a bare pointer into this string, so it must outlive the CreateProjekt
    // call.
    const std::string folder = TempFolder();
    p.pp_DirName = folder.c_str();
    ASSERT_NE(CreateProjekt(&p, 0), nullptr);
    ASSERT_TRUE(CProjectFileName(TempPath("y.ZUZ")).MakeFreeNumberedName(out, 1));
    EXPECT_EQ(out, TempPath("y_001.ZUZ"));
}

TEST(ProjectFileName, CapitalizeAndStrip) {
    CProjectFileName n("/v/\xC3\xA4pfel_.wav");
    // The first letter takes two bytes in UTF-8, so C3 A4 has to become C3 84 as a whole.
    n.CapitalizeTitle();
    EXPECT_EQ(n.Title(), "\xC3\x84pfel_");
    n.StripTrailingUnderscore();
    EXPECT_EQ(n.Path(), "/v/\xC3\x84pfel.wav");
    CProjectFileName digit("/v/1abc.wav");
    digit.CapitalizeTitle();
    EXPECT_EQ(digit.Title(), "1abc");
}

}  // namespace project_file_name_test
