// The names of movie and movie project files: numbering against the files in
// the target folder (real files in a temporary tree) and against the loaded
// movies, folders that follow their names, and the names that stop at 99.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/movies/movie_names.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/base/clock.h"

namespace movie_file_names_test {

namespace fs = std::filesystem;

class MovieFileNames : public projekt_test::ProjektFixture {
protected:
    void TearDown() override {
        for (ProjektInfo* pi : shown_) pi->pi_View = nullptr;
        ProjektFixture::TearDown();
    }
    // A loaded movie of that file name in the folder; shown ones get a
    // stand-in view, changed ones a change.
    ProjektInfo* Movie(const char* name, const std::string& folder = "", bool shown = true, bool changed = true) {
        ProjektParams p = VirtualParams(name);
        p.pp_DirName = folder.c_str();
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        if (shown) {
            pi->pi_View = &view_;
            shown_.push_back(pi);
        }
        if (changed) SetChangeCount(pi, 1);
        return pi;
    }
    // An empty file under the temporary folder.
    void Touch(const std::string& relative) {
        const fs::path path = fs::path(TempFolder()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "";
    }
    std::string Folder(const std::string& relative = "") const {
        std::string f = (fs::path(TempFolder()) / relative).string();
        if (f.back() != '/') f += '/';
        return f;
    }

    int view_ = 0;
    std::vector<ProjektInfo*> shown_;
};

TEST_F(MovieFileNames, FilesInTheFolderNumberTheNameExactlyButTheExtensionInAnyCase) {
    const struct {
        std::vector<const char*> files;
        const char* base;
        const char* expected;
    } cases[] = {
        {{}, "Holiday", "Holiday"},
        {{"Holiday.ZUZ"}, "Holiday", "Holiday - 02"},
        {{"Holiday.ZUZ", "Holiday - 02.ZUZ"}, "Holiday", "Holiday - 03"},
        {{"Holiday.zuz"}, "Holiday", "Holiday - 02"},       // the extension in another case
        {{"holiday.ZUZ"}, "Holiday", "Holiday"},            // another title: another file
        {{"Holiday.ZUZ.bak", "Holiday"}, "Holiday", "Holiday"},
        {{"Holiday - 04.ZUZ"}, "Holiday - 04", "Holiday - 05"},  // on from its own number
        {{"Holiday - 00.ZUZ"}, "Holiday - 00", "Holiday - 02"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string sub = "case" + std::to_string(round++);
        for (const char* file : c.files) Touch(sub + "/" + file);
        std::string folder = Folder(sub);
        fs::create_directories(folder);
        EXPECT_EQ(MakeUniqueFileName(false, c.base, folder, ".ZUZ"), c.expected) << sub;
        EXPECT_EQ(folder, Folder(sub));
    }
    // Without a folder there is nothing to compare with.
    std::string none;
    EXPECT_EQ(MakeUniqueFileName(false, "Holiday", none, ".ZUZ"), "Holiday");
}

TEST_F(MovieFileNames, NumbersStopAt99WithTheLastNameTried) {
    Touch("full/Holiday.ZUZ");
    for (int n = 2; n <= 99; ++n) Touch("full/Holiday - " + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".ZUZ");
    std::string folder = Folder("full");
    EXPECT_EQ(MakeUniqueFileName(false, "Holiday", folder, ".ZUZ"), "Holiday - 99");
    std::string again = Folder("full");
    EXPECT_EQ(MakeUniqueFileName(false, "Holiday - 99", again, ".ZUZ"), "Holiday - 99");
}

TEST_F(MovieFileNames, AFolderThatFollowsItsNameIsRenumberedBesideIt) {
    Touch("Holiday/Holiday.ZUZ");
    std::string folder = Folder("Holiday");
    EXPECT_EQ(MakeMovieFileName(false, false, "Holiday", folder), "Holiday - 02");
    EXPECT_EQ(folder, Folder("Holiday - 02"));
    EXPECT_TRUE(fs::is_directory(folder));

    // The folder for the next name cannot be made (a file stands where its
    // parent would be): the empty folder ends the numbering.
    Touch("inside/Take/Take.ZUZ");
    Touch("inside/Take - 02");
    std::string blockedFolder = Folder("inside/Take");
    EXPECT_EQ(MakeUniqueFileName(true, "Take", blockedFolder, ".ZUZ"), "Take - 02");
    EXPECT_EQ(blockedFolder, "");
    Touch("blocked");
    const std::string blockedParent = Folder("blocked/deeper");
    EXPECT_EQ(CreateSubfolderPath(blockedParent, "Take"), "");
    EXPECT_EQ(CreateSubfolderPath(Folder(), "../escape"), "");
    EXPECT_EQ(CreateSubfolderPath(Folder(), "made"), Folder("made"));
    EXPECT_TRUE(fs::is_directory(Folder("made")));
}

TEST_F(MovieFileNames, LoadedMoviesNumberANewMovieFilePastTheirNumbers) {
    const std::string folder = Folder("new");
    fs::create_directories(folder);
    // The only shown movie, empty and unchanged, is replaced and does not count.
    Movie("Trip.ZUZ", "/elsewhere/", true, false);
    std::string where = folder;
    EXPECT_EQ(MakeMovieFileName(true, true, "Trip", where), "Trip");
    // With a change it does.
    SetChangeCount(shown_.back(), 1);
    EXPECT_EQ(MakeMovieFileName(true, true, "Trip", where), "Trip - 02");
    Movie("Trip - 04.ZUZ", "/elsewhere/", false);  // not shown: only the highest number counts it
    EXPECT_EQ(MakeMovieFileName(true, true, "Trip", where), "Trip - 05");
    EXPECT_EQ(MakeMovieFileName(true, true, "Trip - 02", where), "Trip - 02");  // no movie has that title
    // A file of the new number in the folder moves it on.
    Touch("new/Trip - 05.ZUZ");
    EXPECT_EQ(MakeMovieFileName(true, true, "Trip", where), "Trip - 06");
    EXPECT_EQ(MakeMovieFileName(false, true, "Trip", where), "Trip");
    EXPECT_TRUE(IsNameOfShownProject("trip", false));
    EXPECT_FALSE(IsNameOfShownProject("Trip - 04", false));
    EXPECT_TRUE(IsNameOfShownProject("Trip - 04", true));
}

TEST_F(MovieFileNames, MovieProjectsAreNumberedPastTheDiscProjectInUseAndDatedByDefault) {
    const std::string folder = Folder("discs");
    fs::create_directories(folder);
    ProjektInfo* disc = Movie("Disc.MVP", folder, false, false);
    host_.disc = disc;
    std::string where = folder;
    // No movie of the disc project holds anything yet: the name stays.
    ProjektInfo* movie = Movie("Film.ZUZ", folder, true, false);
    EXPECT_EQ(MakeMovieProjectFileName("Disc", where), "Disc");
    SetChangeCount(movie, 1);
    EXPECT_EQ(MakeMovieProjectFileName("disc", where), "disc - 02");
    EXPECT_EQ(MakeMovieProjectFileName("Other", where), "Other");
    Touch("discs/Other.MVP");
    EXPECT_EQ(MakeMovieProjectFileName("Other", where), "Other - 02");

    plat::clock::UseVirtual(true);
    plat::clock::SetVirtualLocalTime({2007, 3, 1, 5, 12, 0, 0, 0});
    std::string today = folder;
    EXPECT_EQ(DefaultMovieProjectName("", today), "2007-03-05");
    EXPECT_EQ(DefaultMovieProjectName("Named", today), "Named");
    plat::clock::UseVirtual(false);
}

TEST_F(MovieFileNames, NumberingAgainstLoadedMoviesEndsAndKeepsTheLastName) {
    const std::string folder = Folder();
    Movie("Untitled.ZUZ", folder);
    Movie("Untitled.ZUZ", "/other/");
    char name[64] = "Untitled.ZUZ";
    EXPECT_TRUE(NumberAgainstLoadedProjects(name, sizeof name, folder.c_str(), nullptr));
    EXPECT_STREQ(name, "Untitled - 02.ZUZ");
    // The same name in another folder, the project left out and one kept out
    // of the recent files are no clash.
    char other[64] = "Untitled.ZUZ";
    EXPECT_TRUE(NumberAgainstLoadedProjects(other, sizeof other, "/third/", nullptr));
    EXPECT_STREQ(other, "Untitled.ZUZ");
    ProjektInfo* own = Movie("Own.ZUZ", folder);
    char same[64] = "Own.ZUZ";
    EXPECT_TRUE(NumberAgainstLoadedProjects(same, sizeof same, folder.c_str(), own));
    EXPECT_STREQ(same, "Own.ZUZ");
    own->pi_State |= PI_STATE_NO_RECENT_FILE;
    EXPECT_TRUE(NumberAgainstLoadedProjects(same, sizeof same, folder.c_str(), nullptr));
    EXPECT_STREQ(same, "Own.ZUZ");
    // A numbered name that does not fit keeps the last one that did.
    char tight[14] = "Untitled.ZUZ";
    EXPECT_FALSE(NumberAgainstLoadedProjects(tight, sizeof tight, folder.c_str(), nullptr));
    EXPECT_STREQ(tight, "Untitled.ZUZ");

    // Every number taken: the loop ends after 99 with the last name.
    for (int n = 2; n <= 99; ++n) {
        const std::string numbered = "Untitled - " + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".ZUZ";
        Movie(numbered.c_str(), folder, false);
    }
    char full[64] = "Untitled.ZUZ";
    EXPECT_FALSE(NumberAgainstLoadedProjects(full, sizeof full, folder.c_str(), nullptr));
    EXPECT_STREQ(full, "Untitled - 99.ZUZ");
}

TEST_F(MovieFileNames, AMovieOfADiscMenuProjectIsNamedAfterTheDiscProject) {
    ProjektInfo* disc = Movie("Trip.MVP", Folder("trip"), false, false);
    fs::create_directories(Folder("trip"));
    ProjektInfo* menu = Movie("Menu.ZUZ", Folder(), false, false);
    char name[64] = "Beach.ZUZ";
    char folder[256] = "/given";
    // Not a disc-menu project, or no disc project: nothing is filled.
    EXPECT_FALSE(MovieNameInDiscProject(menu, name, sizeof name, folder, sizeof folder));
    menu->pi_State |= 0x40000;
    EXPECT_FALSE(MovieNameInDiscProject(menu, name, sizeof name, folder, sizeof folder));
    host_.disc = disc;
    ASSERT_TRUE(MovieNameInDiscProject(menu, name, sizeof name, folder, sizeof folder));
    EXPECT_STREQ(name, "Trip Beach.ZUZ");
    EXPECT_EQ(std::string(folder), Folder("trip"));
    // A file of that name moves it on; a buffer too small is left as it was.
    Touch("trip/Trip Beach.ZUZ");
    char again[64] = "Beach.ZUZ";
    ASSERT_TRUE(MovieNameInDiscProject(menu, again, sizeof again, folder, sizeof folder));
    EXPECT_STREQ(again, "Trip Beach - 02.ZUZ");
    char tight[8] = "Beach";
    EXPECT_FALSE(MovieNameInDiscProject(menu, tight, sizeof tight, folder, sizeof folder));
    EXPECT_STREQ(tight, "Beach");
    SetProjectSavedFlag(menu, 1);
    EXPECT_FALSE(MovieNameInDiscProject(menu, again, sizeof again, folder, sizeof folder));
}

}  // namespace movie_file_names_test
