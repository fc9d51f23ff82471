// Numbered names of new files against real files in a temporary folder and
// the loaded movies: the trailing number's rule, the "name*extension" clash,
// the first renumbering, and the end after the last attempt.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/commands/document_queries.h"
#include "app/commands/numbered_file_names.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace numbered_file_names_test {

class NumberedFileNames : public ple_test::ObjectFixture {
protected:
    std::string Folder() const { return TempFolder() + "/"; }
    void Touch(const std::string& name) const { std::ofstream(Folder() + name) << "x"; }
};

TEST(NumberedFileNameRule, TheTrailingNumberGrowsAtItsOwnWidth) {
    const std::pair<const char*, const char*> cases[] = {
        {"take", "take1"},       {"take9", "take10"},       {"take09", "take10"},   {"take0099", "take0100"},
        {"7", "8"},              {"", "1"},                 {"a1234567", "a1234568"}, {"a0000001", "a000002"},
        {"x99999999999999999999999", "x9223372036854775807"},
    };
    for (const auto& [title, next] : cases) EXPECT_EQ(RenumberFileTitle(title), next) << title;
}

TEST_F(NumberedFileNames, FilesOfTheNameWithAnyTailAndLoadedMoviesClash) {
    // clip.avi does not exist, but clip1.avi matches clip*.avi and clip1*.avi.
    Touch("clip1.avi");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "clip.avi", {}), Folder() + "clip2.avi");
    // The extension in any case; the name exactly.
    Touch("Shot.AVI");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "Shot.avi", {}), Folder() + "Shot1.avi");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "shot.avi", {}), Folder() + "shot.avi");
    // A loaded movie's title clashes in any case, only while movies are checked.
    EXPECT_EQ(MakeNumberedFileName(Folder() + "MOVIE.avi", {}), Folder() + "MOVIE1.avi");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "MOVIE.avi", {.checkMovies = false}), Folder() + "MOVIE.avi");
    // Without the file test the files do not count.
    EXPECT_EQ(MakeNumberedFileName(Folder() + "clip.avi", {.checkFiles = false}), Folder() + "clip.avi");
    // A free name still gets a number with the renumber-first flag; the name alone on request.
    EXPECT_EQ(MakeNumberedFileName(Folder() + "free.wav", {.renumberFirst = true}), Folder() + "free1.wav");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "clip.avi", {.nameOnly = true}), "clip2.avi");
}

TEST_F(NumberedFileNames, AfterTheLastAttemptTheLastCandidateIsGiven) {
    for (int i = 1; i <= kNumberedFileNameAttempts; ++i) Touch("run" + std::to_string(i) + ".wav");
    EXPECT_EQ(MakeNumberedFileName(Folder() + "run.wav", {}), Folder() + "run1000.wav");
}

TEST_F(NumberedFileNames, AResultLongerThanTheFieldIsRefused) {
    const std::string longName(kNumberedFileNameMax, 'n');
    EXPECT_EQ(MakeNumberedFileName(Folder() + longName + ".wav", {}), "");
}

TEST_F(NumberedFileNames, MaterialFlagOfAWaveProjectOrOfTheSelectedObjectsMedia) {
    EXPECT_FALSE(HasMaterialFlag8(nullptr, false));
    media_->pi_Flags |= kMaterialFlag8;
    EXPECT_TRUE(HasMaterialFlag8(media_, true));
    // The arrangement: only through its first selected object, and never when excluded.
    EXPECT_FALSE(HasMaterialFlag8(movie_, false));
    PlayListEntry* ple = AddObject(0, 1000, 0);
    ASSERT_NE(ple, nullptr);
    ple->ple_Flags |= PLE_SELECTED;
    EXPECT_TRUE(HasMaterialFlag8(movie_, false));
    EXPECT_FALSE(HasMaterialFlag8(movie_, true));
    media_->pi_Flags &= ~kMaterialFlag8;
    EXPECT_FALSE(HasMaterialFlag8(movie_, false));

    int out = 5;
    EXPECT_FALSE(QueryAlwaysFalse(nullptr, nullptr, &out));
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(QueryAlwaysFalse(&out, &out));
}

}  // namespace numbered_file_names_test
