/*
 * Tests two separate things: the listing of content folders that qualify for shortcuts, and the
 * check whether a wave project repeats a file the movie already uses. The first fixture works on a
 * configuration manager and real folders on disk. The second builds wave projects in a temporary
 * folder, where the order of creation matters because the check is given a count of earlier
 * projects.
 */
#include "app/paths/content_shortcuts.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/clips/clip_projects.h"

namespace content_shortcuts_test {

class ContentShortcuts : public config_test::ConfigEnvironment {
protected:
    config_test::OwnConfigManager config;
};

TEST_F(ContentShortcuts, SpecialFoldersAreListedButGetNoShortcutWithoutAnIconLocation) {
    EXPECT_EQ(CreateContentFolderShortcuts(), 0);  // no content folder: nothing
    std::string content = config.manager.GetContentFolder();
    ASSERT_FALSE(content.empty());
    if (content.back() != '/') content += '/';
    std::filesystem::create_directories(content + "_Templates");
    std::filesystem::create_directories(content + "_Backgrounds");
    std::filesystem::create_directories(content + "Music");
    std::ofstream(content + "_notes.txt") << "a file, not a folder";
    // "Music" lacks the leading underscore and "_notes.txt" is a file, so neither may appear. The
    // result is expected in alphabetical order, although "_Templates" was created first.
    const std::vector<std::string> expected{content + "_Backgrounds/", content + "_Templates/"};
    EXPECT_EQ(ListContentShortcutFolders(), expected);

    const std::string userData = config.manager.GetUserDataFolder();
    // The folder must exist, or the directory iterator below would throw.
    std::filesystem::create_directories(userData);
    // Two folders are now listed, yet the count stays 0 and no ".LNK" file may appear in the user
    // data folder.
    EXPECT_EQ(CreateContentFolderShortcuts(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(userData))
        EXPECT_NE(entry.path().extension(), ".LNK") << entry.path();
}

class DuplicateSources : public projekt_test::ProjektFixture {
protected:
    ProjektInfo* Wave(const char* name) {
        const std::string folder = TempFolder() + "/";  // the parameters point into it
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_RAM, 1, 1000);
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    }
};

TEST_F(DuplicateSources, AnEarlierSourceOfTheSameFileIsADuplicate) {
    // The order of creation gives the wave projects the positions 0 to 3, which the counts in the
    // table refer to: a count of 2 covers "take.WAV" and "other.WAV", the two made before the
    // second "take.WAV".
    ProjektInfo* first = Wave("take.WAV");
    ProjektInfo* unused = Wave("other.WAV");
    ProjektInfo* second = Wave("take.WAV");
    ProjektInfo* otherCase = Wave("TAKE.WAV");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(otherCase, nullptr);
    ProjektParams movieParams = VirtualParams("movie.ZUZ");
    ProjektInfo* movie = CreateProjekt(&movieParams, 0);
    // The movie uses just the first copy. The second is a duplicate because it names the same
    // file, not because it is placed itself.
    projekt_test::PlaceObject(first, ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList), 0, 100, 0);
    ASSERT_TRUE(ProjektUsesSource(movie, first));

    struct Case {
        const char* what;
        const ProjektInfo* wave;
        int count;
        bool duplicate;
    };
    const Case cases[] = {
        {"the used first copy is among the earlier ones", second, 2, true},
        {"none earlier", second, 0, false},
        {"a count at the number of wave projects", second, 4, false},
        {"a negative count", second, -1, false},
        {"names that differ in case are other files", otherCase, 3, false},
        {"a file the movie does not use", unused, 1, false},
    };
    // The case's text is printed on failure, since the loop shares one line for the whole table.
    for (const Case& c : cases) EXPECT_EQ(IsDuplicateSourceProject(movie, c.wave, c.count), c.duplicate) << c.what;
    EXPECT_FALSE(IsDuplicateSourceProject(nullptr, second, 2));
    EXPECT_FALSE(IsDuplicateSourceProject(movie, movie, 2));  // not an audio project
}

}  // namespace content_shortcuts_test
